#!/usr/bin/python3
"""Draws the small white images the sample particle scripts use (the scripts tint them).

Run from the repository root: /usr/bin/python3 tools/make_particle_images.py (Debian's
python3-pil). The outputs, content/particleeffects/*.png, are committed.
"""
from PIL import Image, ImageDraw, ImageFilter
import math
import os
import random

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content",
                   "particleeffects")
SIZE = 64


def white_with_alpha(alpha):
    """A white image whose alpha channel is the given greyscale image."""
    img = Image.new("RGBA", alpha.size, (255, 255, 255, 0))
    img.putalpha(alpha)
    return img


def radial(falloff):
    a = Image.new("L", (SIZE, SIZE), 0)
    px = a.load()
    c = (SIZE - 1) / 2.0
    for y in range(SIZE):
        for x in range(SIZE):
            r = math.hypot(x - c, y - c) / c
            px[x, y] = max(0, min(255, int(round(255 * falloff(r)))))
    return a


def glow():
    # A soft round light: Gaussian falloff, gone at the edge.
    return white_with_alpha(radial(lambda r: math.exp(-4.5 * r * r) * max(0.0, 1 - r)))


def spark():
    # A bright core fading into a glow, with a thin four-point flare.
    a = radial(lambda r: min(1.0, max(0.0, 1 - r * 2.2) ** 1.5 + 0.45 * math.exp(-10 * r * r)))
    flare = Image.new("L", (SIZE, SIZE), 0)
    d = ImageDraw.Draw(flare)
    m = SIZE // 2
    d.line([(2, m), (SIZE - 3, m)], fill=140, width=2)
    d.line([(m, 2), (m, SIZE - 3)], fill=140, width=2)
    flare = flare.filter(ImageFilter.GaussianBlur(1.2))
    out = Image.new("L", a.size)
    out.putdata([min(255, p + q) for p, q in zip(a.getdata(), flare.getdata())])
    return white_with_alpha(out)


def star():
    # A five-pointed star with a slightly soft edge.
    big = SIZE * 4
    a = Image.new("L", (big, big), 0)
    d = ImageDraw.Draw(a)
    c = big / 2.0
    pts = []
    for i in range(10):
        r = c * (0.95 if i % 2 == 0 else 0.42)
        t = -math.pi / 2 + i * math.pi / 5
        pts.append((c + r * math.cos(t), c + r * math.sin(t)))
    d.polygon(pts, fill=255)
    a = a.resize((SIZE, SIZE), Image.LANCZOS).filter(ImageFilter.GaussianBlur(0.6))
    return white_with_alpha(a)


def puff():
    # A soft irregular cloud of overlapping blobs (fixed seed: the same image every run).
    rng = random.Random(7)
    a = Image.new("L", (SIZE, SIZE), 0)
    d = ImageDraw.Draw(a)
    for _ in range(9):
        r = rng.uniform(9, 16)
        x = rng.uniform(20, SIZE - 20)
        y = rng.uniform(20, SIZE - 20)
        d.ellipse([x - r, y - r, x + r, y + r], fill=int(rng.uniform(110, 170)))
    a = a.filter(ImageFilter.GaussianBlur(6))
    mask = radial(lambda r: max(0.0, 1 - r) ** 0.5)
    a.putdata([p * q // 255 for p, q in zip(a.getdata(), mask.getdata())])
    return white_with_alpha(a)


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, make in (("glow", glow), ("spark", spark), ("star", star), ("puff", puff)):
        make().save(os.path.join(OUT, name + ".png"), optimize=True)


if __name__ == "__main__":
    main()
