#!/usr/bin/python3
"""Synthesises the channel game's sounds: the countdown's beep, the car arriving (a loop) and
stopping, an animal eating, a wrong feed, and a turntable turning or refusing to turn.

Run from anywhere: /usr/bin/python3 tools/make_channel_sounds.py. It uses the building blocks
of make_sounds.py; every sound is mono 22050 Hz and comes out byte for byte the same on every
run. The outputs are committed.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_sounds import concat, mix, noise, notes, silence, sweep, tone, write_wav  # noqa: E402


def channel_sounds():
    write_wav("sounds/channel/counter_beep.wav", tone(880, 0.15, 0.45, 10, (1.0, 0.3)))
    # An engine's hum that loops without a seam: whole periods of its tones, no fades.
    write_wav("sounds/channel/car_engine.wav",
              mix(tone(55, 0.4, 0.35, 0.0, (1.0, 0.5, 0.25)), noise(0.4, 0.05, 31, 0.95, 0.0)))
    write_wav("sounds/channel/car_stop.wav",
              concat(sweep(120, 60, 0.25, 0.4, 6), noise(0.12, 0.3, 32, 0.6, 20)))
    write_wav("sounds/channel/feeding.wav",
              concat(noise(0.05, 0.3, 33, 0.5, 30), silence(0.04), noise(0.05, 0.3, 34, 0.5, 30),
                     notes([988, 1319], 0.06, 0.3, 10)))
    write_wav("sounds/channel/feeding_wrong.wav",
              concat(tone(220, 0.15, 0.45, 8, (1.0, 0.6, 0.3)), tone(165, 0.3, 0.45, 6, (1.0, 0.6, 0.3))))
    write_wav("sounds/channel/turntable_spin.wav",
              mix(sweep(300, 600, 0.3, 0.3, 4), noise(0.3, 0.15, 35, 0.8, 6)))
    write_wav("sounds/channel/turntable_locked.wav", concat(tone(300, 0.06, 0.4, 30), silence(0.05),
                                                            tone(300, 0.06, 0.4, 30)))


if __name__ == "__main__":
    channel_sounds()
