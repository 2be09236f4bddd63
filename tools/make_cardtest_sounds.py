#!/usr/bin/python3
"""Synthesises the card test's sounds: its buttons, a card taken, put into a slot and put
back on the table, and the end of a round passed or failed.

Run from anywhere: /usr/bin/python3 tools/make_cardtest_sounds.py. It uses the building
blocks of make_sounds.py; every sound is mono 22050 Hz and comes out byte for byte the same
on every run. The outputs are committed.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_sounds import concat, mix, noise, notes, silence, sweep, tone, write_wav  # noqa: E402


def cardtest_sounds():
    # A firm push on a big button.
    write_wav("sounds/cardtest/button.wav", mix(tone(220, 0.12, 0.5, 18, (1.0, 0.5)), noise(0.05, 0.3, 31, 0.4, 40)))
    # A card lifted off the table, laid into a slot, and slid back home.
    write_wav("sounds/cardtest/card_take.wav", mix(noise(0.08, 0.35, 32, 0.7, 25), sweep(500, 900, 0.08, 0.15, 20)))
    write_wav("sounds/cardtest/card_put.wav", concat(noise(0.03, 0.5, 33, 0.3, 50), tone(700, 0.06, 0.25, 40)))
    write_wav("sounds/cardtest/card_back.wav", mix(noise(0.25, 0.3, 34, 0.85, 8), sweep(600, 300, 0.25, 0.1, 6)))
    # A round passed: a rising fanfare; failed: a falling pair of low notes.
    write_wav("sounds/cardtest/round_passed.wav", notes([523, 659, 784, 1047], 0.11, 0.35, 5))
    write_wav("sounds/cardtest/round_failed.wav", concat(tone(330, 0.22, 0.4, 5, (1.0, 0.5)), silence(0.03),
                                                        tone(247, 0.35, 0.4, 4, (1.0, 0.5))))


if __name__ == "__main__":
    cardtest_sounds()
