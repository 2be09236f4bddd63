#!/usr/bin/python3
"""Draws the speech-balloon pieces: a top, a middle piece that tiles vertically and a
bottom, each also as a variant with a tail (pointing up from the top piece, down from the
bottom piece) toward the speaker. A dark panel with a light rim, so that the dialogues'
white text reads on it.

Run from anywhere: /usr/bin/python3 tools/make_balloon_images.py (Debian's python3-pil).
The outputs under content/images/balloon/ are committed.
"""
from PIL import Image, ImageDraw, ImageFilter
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content",
                    "images", "balloon")

WIDTH = 480        # the dialogues' text is 435 wide
TOP_H = 36         # body rows of the top piece
MIDDLE_H = 16
BOTTOM_H = 20
TAIL_H = 20        # extra rows of the tailed variants
TAIL_X = 96        # where the tail meets the body, from the left edge
RADIUS = 18
RIM = 3
FILL = (28, 52, 58, 232)
RIM_COLOUR = (240, 226, 182, 255)
SS = 4             # supersampling for smooth edges


def balloon(tail_up, tail_down):
    """The whole balloon with its body TOP_H + MIDDLE_H * 4 + BOTTOM_H high, tails
    included, drawn large and scaled down."""
    body_h = TOP_H + MIDDLE_H * 4 + BOTTOM_H
    h = body_h + TAIL_H * 2
    # The outline as a mask: body and tails together; the rim is what an erosion by the
    # rim's width takes away, so it runs round the tails too.
    outer = Image.new("L", (WIDTH * SS, h * SS), 0)
    d = ImageDraw.Draw(outer)
    y0 = TAIL_H * SS
    y1 = (TAIL_H + body_h) * SS - 1
    d.rounded_rectangle([0, y0, WIDTH * SS - 1, y1], radius=RADIUS * SS, fill=255)
    if tail_up:
        d.polygon([(TAIL_X * SS, y0 + RADIUS * SS), ((TAIL_X + 34) * SS, y0 + RADIUS * SS),
                   ((TAIL_X - 10) * SS, 0)], fill=255)
    if tail_down:
        d.polygon([(TAIL_X * SS, y1 - RADIUS * SS), ((TAIL_X + 34) * SS, y1 - RADIUS * SS),
                   ((TAIL_X - 10) * SS, h * SS - 1)], fill=255)
    # Eroded with a clear margin round it, so the edges of the picture count as outside.
    pad = RIM * SS + 1
    padded = Image.new("L", (outer.width + 2 * pad, outer.height + 2 * pad), 0)
    padded.paste(outer, (pad, pad))
    inner = padded.filter(ImageFilter.MinFilter(2 * RIM * SS + 1)).crop(
        (pad, pad, pad + outer.width, pad + outer.height))
    big = Image.new("RGBA", (WIDTH * SS, h * SS), (0, 0, 0, 0))
    big.paste(Image.new("RGBA", big.size, RIM_COLOUR), (0, 0), outer)
    big.paste(Image.new("RGBA", big.size, FILL), (0, 0), inner)
    return big.resize((WIDTH, h), Image.LANCZOS)


def save(img, name):
    os.makedirs(ROOT, exist_ok=True)
    img.save(os.path.join(ROOT, name), optimize=True)


def main():
    plain = balloon(False, False)
    tailed = balloon(True, True)
    t = TAIL_H
    mid0 = t + TOP_H
    bottom0 = mid0 + MIDDLE_H * 4
    save(plain.crop((0, t, WIDTH, mid0)), "balloon_top.png")
    save(tailed.crop((0, 0, WIDTH, mid0)), "balloon_top_tail.png")
    # A middle row from between the rounded corners: it tiles without a seam.
    save(plain.crop((0, mid0 + MIDDLE_H, WIDTH, mid0 + 2 * MIDDLE_H)), "balloon_middle.png")
    save(plain.crop((0, bottom0, WIDTH, bottom0 + BOTTOM_H)), "balloon_bottom.png")
    save(tailed.crop((0, bottom0, WIDTH, bottom0 + BOTTOM_H + TAIL_H)),
         "balloon_bottom_tail.png")


if __name__ == "__main__":
    main()
