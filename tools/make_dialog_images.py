#!/usr/bin/python3
"""Draws the check boxes and the volume slider of the options and profile dialogs, in the
colours of the standard buttons.

Run from the repository root: /usr/bin/python3 tools/make_dialog_images.py (Debian's
python3-pil). The outputs are committed.
"""
from PIL import Image, ImageDraw
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")

GREEN_TOP = (120, 190, 90)
GREEN_BOTTOM = (60, 130, 50)
LIGHT_TOP = (160, 220, 120)
LIGHT_BOTTOM = (90, 160, 70)
BORDER = (30, 70, 25, 255)
BROWN = (120, 80, 40, 255)
CREAM = (255, 248, 225, 255)


def save(img, path):
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    img.save(full, optimize=True)


def gradient(w, h, top, bottom, radius):
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    grad = Image.new("RGBA", (w, h))
    gd = ImageDraw.Draw(grad)
    for y in range(h):
        t = y / max(1, h - 1)
        c = tuple(int(top[i] + (bottom[i] - top[i]) * t) for i in range(3)) + (255,)
        gd.line([(0, y), (w, y)], fill=c)
    mask = Image.new("L", (w, h), 0)
    ImageDraw.Draw(mask).rounded_rectangle([0, 0, w - 1, h - 1], radius=radius, fill=255)
    img.paste(grad, (0, 0), mask)
    return img


def checkbox(top, bottom, ticked):
    s = 36
    img = gradient(s, s, top, bottom, 8)
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([1, 1, s - 2, s - 2], radius=7, outline=BORDER, width=3)
    d.rounded_rectangle([8, 8, s - 9, s - 9], radius=4, fill=CREAM)
    if ticked:
        d.line([(11, 18), (16, 24), (26, 11)], fill=(40, 110, 45, 255), width=4, joint="curve")
    return img


def track():
    # As tall as the thumb, the bar in the middle: the slider stretches it over itself.
    w, h = 240, 32
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([0, 10, w - 1, 21], radius=5, fill=(210, 190, 150, 255),
                        outline=BROWN, width=2)
    return img


def thumb(top, bottom):
    w, h = 24, 32
    img = gradient(w, h, top, bottom, 7)
    ImageDraw.Draw(img).rounded_rectangle([1, 1, w - 2, h - 2], radius=6, outline=BORDER, width=3)
    return img


save(checkbox(GREEN_TOP, GREEN_BOTTOM, False), "buttons/checkbox.png")
save(checkbox(LIGHT_TOP, LIGHT_BOTTOM, False), "buttons/checkbox_over.png")
save(checkbox(GREEN_TOP, GREEN_BOTTOM, True), "buttons/checkbox_on.png")
save(checkbox(LIGHT_TOP, LIGHT_BOTTOM, True), "buttons/checkbox_on_over.png")
save(track(), "images/slider_track.png")
save(thumb(GREEN_TOP, GREEN_BOTTOM), "images/slider_thumb.png")
save(thumb(LIGHT_TOP, LIGHT_BOTTOM), "images/slider_thumb_over.png")
