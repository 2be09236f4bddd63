#!/usr/bin/python3
"""Synthesises the sample content's sounds: short effect sounds and ambient sounds (WAV) and one
music track (OGG).

Run from anywhere: /usr/bin/python3 tools/make_sounds.py [part ...], the parts being effects,
music, ambience and voices (all of them when none is named). It needs sox (for the OGG encoding of
the music track). Every sound is mono 22050 Hz; the noise uses a fixed seed, so the WAV files come
out byte for byte the same on every run. The outputs are committed.
"""
import math
import os
import random
import struct
import subprocess
import tempfile

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")
RATE = 22050


def write_wav(path, samples):
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    data = b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s)) * 32767)) for s in samples)
    header = b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVEfmt "
    header += struct.pack("<IHHIIHH", 16, 1, 1, RATE, RATE * 2, 2, 16)
    header += b"data" + struct.pack("<I", len(data))
    with open(full, "wb") as f:
        f.write(header + data)
    return full


def frames(seconds):
    return int(seconds * RATE)


def envelope(i, n, attack=0.005, release=0.3):
    """A quick attack and an exponential-ish release, so nothing clicks."""
    t = i / RATE
    total = n / RATE
    a = min(1.0, t / attack) if attack > 0 else 1.0
    r = min(1.0, (total - t) / (release * total)) if release > 0 else 1.0
    return a * max(0.0, r)


def tone(freq, seconds, amp=0.5, decay=8.0, harmonics=(1.0,)):
    n = frames(seconds)
    out = []
    for i in range(n):
        t = i / RATE
        v = sum(h * math.sin(2 * math.pi * freq * (k + 1) * t) for k, h in enumerate(harmonics))
        out.append(amp * v * math.exp(-decay * t) * envelope(i, n, release=0.1))
    return out


def sweep(f0, f1, seconds, amp=0.5, decay=3.0):
    n = frames(seconds)
    out, phase = [], 0.0
    for i in range(n):
        f = f0 + (f1 - f0) * i / n
        phase += 2 * math.pi * f / RATE
        out.append(amp * math.sin(phase) * math.exp(-decay * i / RATE) * envelope(i, n))
    return out


def noise(seconds, amp, seed, smooth=0.0, decay=6.0):
    rng = random.Random(seed)
    n = frames(seconds)
    out, last = [], 0.0
    for i in range(n):
        last = smooth * last + (1 - smooth) * rng.uniform(-1, 1)
        out.append(amp * last * math.exp(-decay * i / RATE) * envelope(i, n))
    return out


def concat(*parts):
    out = []
    for p in parts:
        out.extend(p)
    return out


def mix(*parts):
    n = max(len(p) for p in parts)
    return [sum(p[i] for p in parts if i < len(p)) for i in range(n)]


def silence(seconds):
    return [0.0] * frames(seconds)


def notes(freqs, step, amp=0.4, decay=6.0):
    """Notes starting `step` seconds apart, each ringing on under the next."""
    voices = [silence(step * k) + tone(f, 0.35, amp, decay, (1.0, 0.3, 0.1))
              for k, f in enumerate(freqs)]
    return mix(*voices)


def effects():
    # Two takes of the main click, so the database draws between them.
    write_wav("sounds/click_1.wav", mix(noise(0.04, 0.5, 1, 0.3, 60), tone(1800, 0.04, 0.3, 60)))
    write_wav("sounds/click_2.wav", mix(noise(0.04, 0.5, 2, 0.3, 60), tone(1600, 0.04, 0.3, 60)))
    write_wav("sounds/click_soft.wav", tone(900, 0.06, 0.4, 50, (1.0, 0.2)))
    write_wav("sounds/book_click.wav", concat(noise(0.05, 0.5, 3, 0.6, 40), tone(600, 0.08, 0.3, 30)))
    write_wav("sounds/key_tick.wav", tone(2400, 0.025, 0.3, 120))
    write_wav("sounds/whoosh.wav", mix(noise(0.45, 0.4, 4, 0.85, 4), sweep(300, 1200, 0.45, 0.2, 4)))
    write_wav("sounds/found_chime.wav", notes([784, 988, 1175], 0.07))
    write_wav("sounds/animal_call.wav", concat(sweep(500, 800, 0.12, 0.5, 2), sweep(800, 450, 0.18, 0.5, 4)))
    write_wav("sounds/sparkle.wav", notes([2093, 2637, 3136, 2637], 0.04, 0.25, 14))
    write_wav("sounds/trash.wav", mix(sweep(400, 120, 0.3, 0.5, 5), noise(0.3, 0.2, 5, 0.9, 8)))
    write_wav("sounds/wrong.wav", tone(140, 0.25, 0.5, 6, (1.0, 0.5, 0.33, 0.25)))
    write_wav("sounds/pop.wav", sweep(300, 900, 0.07, 0.5, 20))
    write_wav("sounds/star.wav", notes([1319, 1760], 0.05, 0.35, 10))
    write_wav("sounds/hint_shimmer.wav", notes([1568, 1976, 2349, 1976, 1568, 1976], 0.08, 0.2, 5))
    write_wav("sounds/fireworks.wav", concat(noise(0.08, 0.6, 6, 0.2, 30), silence(0.1),
                                             noise(0.4, 0.35, 7, 0.7, 9)))
    write_wav("sounds/popup.wav", sweep(700, 1400, 0.09, 0.35, 15))
    # The TV studio's jingle as the broadcast goes on air.
    write_wav("sounds/studio_jingle.wav", notes([523, 659, 784, 1047, 784, 1047], 0.12, 0.35, 5))


def music():
    """Eight bars of a calm tune over a bass line, about 6.4 seconds."""
    beat = 0.4
    melody = [523, 659, 784, 659, 587, 698, 880, 698, 523, 659, 784, 1047, 988, 784, 659, 523]
    bass = [131, 131, 147, 147, 131, 131, 98, 131]
    n = frames(beat * len(melody))
    out = [0.0] * n
    for k, f in enumerate(melody):
        start = frames(beat * k)
        for i, v in enumerate(tone(f, beat * 1.5, 0.25, 3.0, (1.0, 0.25, 0.1))):
            if start + i < n:
                out[start + i] += v
    for k, f in enumerate(bass):
        start = frames(beat * 2 * k)
        for i, v in enumerate(tone(f, beat * 2, 0.3, 1.5, (1.0, 0.4))):
            if start + i < n:
                out[start + i] += v
    # Fade the last beat so the track ends quietly.
    tail = frames(beat)
    for i in range(tail):
        out[n - tail + i] *= 1 - i / tail
    with tempfile.TemporaryDirectory() as tmp:
        global ROOT
        saved, ROOT = ROOT, tmp
        wav = write_wav("theme.wav", out)
        ROOT = saved
        target = os.path.join(ROOT, "music", "zoo_theme.ogg")
        os.makedirs(os.path.dirname(target), exist_ok=True)
        subprocess.run(["sox", wav, "-C", "0", target], check=True)


def ambience():
    """Ambient sounds: a few bird calls (fired at random intervals) and a steady stream (looped)."""
    chirp = concat(sweep(2600, 3400, 0.06, 0.35, 10), silence(0.04), sweep(2800, 3600, 0.05, 0.3, 12))
    write_wav("sounds/ambient/birds_1.wav", concat(chirp, silence(0.18), chirp))
    write_wav("sounds/ambient/birds_2.wav", concat(sweep(1900, 2500, 0.12, 0.35, 6), silence(0.1),
                                                   sweep(2500, 1700, 0.16, 0.3, 6)))
    # No decay and only a short fade at both ends, so the loop does not pulse.
    n = frames(2.0)
    rng = random.Random(11)
    stream, last = [], 0.0
    for i in range(n):
        last = 0.92 * last + 0.08 * rng.uniform(-1, 1)
        stream.append(0.5 * last * min(1.0, i / 200, (n - i) / 200))
    write_wav("sounds/ambient/stream.wav", stream)


def voices():
    """The voice-overs of the dialogues: a presenter's cheerful babble, syllables of two
    formant-like partials gliding in pitch, with short pauses between the words."""
    rng = random.Random(21)
    out = []
    for word in range(7):
        for syllable in range(rng.randint(1, 3)):
            pitch = 180 + 40 * math.sin(word * 1.3 + syllable) + rng.uniform(-15, 15)
            n = frames(rng.uniform(0.12, 0.2))
            vowel = rng.choice(((700, 1200), (400, 2000), (600, 900), (300, 2300)))
            for i in range(n):
                t = i / RATE
                f = pitch * (1 + 0.15 * i / n)
                v = sum(math.sin(2 * math.pi * f * k * t) / k for k in range(1, 6))
                v *= 0.6 + 0.2 * math.sin(2 * math.pi * vowel[0] * t) + 0.2 * math.sin(2 * math.pi * vowel[1] * t)
                out.append(0.3 * v * envelope(i, n, 0.01, 0.4))
        out.extend(silence(rng.uniform(0.08, 0.16)))
    write_wav("sounds/scenes/vo/tv_studio/presenter_welcome.wav", out)


PARTS = {"effects": effects, "music": music, "ambience": ambience, "voices": voices}

if __name__ == "__main__":
    # With names (e.g. "voices"), only those parts are made; without, all of them.
    import sys
    for name in sys.argv[1:] or list(PARTS):
        PARTS[name]()
