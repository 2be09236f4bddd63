#!/usr/bin/python3
"""Synthesises the map screen's sounds: the animals of the map and the main menu's monkey.

Run from anywhere: /usr/bin/python3 tools/make_map_sounds.py. It uses the building blocks of
make_sounds.py; every sound is mono 22050 Hz and comes out byte for byte the same on every
run. The outputs are committed.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_sounds import concat, mix, noise, silence, sweep, tone, write_wav  # noqa: E402


def map_sounds():
    # Wings beating past: three soft gusts.
    gust = mix(noise(0.09, 0.35, 21, 0.8, 18), sweep(220, 160, 0.09, 0.15, 18))
    write_wav("sounds/map/flying_bird.wav", concat(gust, silence(0.05), gust, silence(0.05), gust))
    # A long neck rising: a low, slow glide.
    write_wav("sounds/map/giraffe_head.wav", sweep(140, 230, 0.5, 0.4, 2))
    # A meerkat standing up: two quick squeaks.
    squeak = sweep(1800, 2600, 0.05, 0.3, 20)
    write_wav("sounds/map/suricate_standup.wav", concat(squeak, silence(0.04), squeak))
    # A parrot's call.
    write_wav("sounds/map/parrot_talk.wav", concat(sweep(900, 1500, 0.08, 0.45, 6),
                                                   sweep(1500, 700, 0.12, 0.45, 6),
                                                   silence(0.03), sweep(1000, 1400, 0.08, 0.4, 8)))
    # The monkey on the gate's wall chatters.
    write_wav("sounds/map/monkey.wav", concat(*[tone(f, 0.06, 0.4, 25, (1.0, 0.4))
                                                for f in (620, 740, 620, 860)]))


if __name__ == "__main__":
    map_sounds()
