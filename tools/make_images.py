#!/usr/bin/python3
"""Draws the sample content's fixed images (cursors, standard buttons, title screen).

Run from the repository root: /usr/bin/python3 tools/make_images.py (Debian's python3-pil). The outputs are committed.
"""
from PIL import Image, ImageDraw
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")


def save(img, path):
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    img.save(full, optimize=True)


def cursor(fill, outline):
    # An arrow whose tip sits at (5, 4), the hot spot the game gives the platform.
    img = Image.new("RGBA", (32, 32), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    pts = [(5, 4), (5, 26), (11, 20), (15, 29), (19, 27), (15, 19), (23, 19)]
    d.polygon(pts, fill=fill, outline=outline)
    return img


def button(top, bottom, border):
    w, h = 200, 48
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    grad = Image.new("RGBA", (w, h))
    gd = ImageDraw.Draw(grad)
    for y in range(h):
        t = y / (h - 1)
        c = tuple(int(top[i] + (bottom[i] - top[i]) * t) for i in range(3)) + (255,)
        gd.line([(0, y), (w, y)], fill=c)
    mask = Image.new("L", (w, h), 0)
    ImageDraw.Draw(mask).rounded_rectangle([0, 0, w - 1, h - 1], radius=14, fill=255)
    img.paste(grad, (0, 0), mask)
    ImageDraw.Draw(img).rounded_rectangle([1, 1, w - 2, h - 2], radius=13, outline=border, width=3)
    return img


def panel(w, h):
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([0, 0, w - 1, h - 1], radius=24, fill=(250, 240, 210, 245),
                        outline=(120, 80, 40, 255), width=5)
    return img


def grandpa():
    # The zoo's old keeper, as a friendly round figure.
    img = Image.new("RGBA", (90, 120), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([15, 60, 75, 119], radius=18, fill=(70, 110, 60, 255))
    d.ellipse([20, 12, 70, 62], fill=(240, 200, 160, 255), outline=(120, 80, 40, 255), width=2)
    d.ellipse([18, 40, 72, 70], fill=(235, 235, 235, 255))
    d.ellipse([33, 30, 39, 36], fill=(40, 30, 20, 255))
    d.ellipse([51, 30, 57, 36], fill=(40, 30, 20, 255))
    d.rectangle([14, 6, 76, 16], fill=(150, 110, 60, 255))
    d.rectangle([26, 0, 64, 10], fill=(150, 110, 60, 255))
    return img


save(cursor((255, 255, 255, 255), (20, 20, 20, 255)), "images/cursor_sw.png")
save(cursor((255, 230, 120, 255), (60, 40, 10, 255)), "images/cursor_hw.png")
save(button((120, 190, 90), (60, 130, 50), (30, 70, 25, 255)), "buttons/stdbutton.png")
save(button((60, 130, 50), (120, 190, 90), (30, 70, 25, 255)), "buttons/stdbuttonclick.png")
save(button((160, 220, 120), (90, 160, 70), (40, 90, 30, 255)), "buttons/stdbuttonover.png")
save(panel(480, 300), "images/dialog_panel.png")
save(grandpa(), "images/grandpa.png")
