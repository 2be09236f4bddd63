#!/usr/bin/python3
"""Draws the pictures of the sample scenes: the shared HUD, avatars, cursors and gameplay
icons, the scenes' help picture, the statistic screen at the end of a scene, and each
scene's background, items, clickable parts and HUD icons.

Run from the repository root: /usr/bin/python3 tools/make_scene_images.py (Debian's
python3-pil). The outputs are committed. Where the pictures stand is written in the scene
styles (content/screens/*.lua), not here.
"""
from PIL import Image, ImageDraw, ImageFilter, ImageFont
import math
import os
import random

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
INK = (60, 40, 20, 255)


def save(img, path):
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    img.save(full, optimize=True)


def canvas(w, h):
    return Image.new("RGBA", (w, h), (0, 0, 0, 0))


def font(size):
    return ImageFont.truetype(FONT, size)


def gradient(w, h, top, bottom):
    img = Image.new("RGBA", (w, h))
    d = ImageDraw.Draw(img)
    for y in range(h):
        t = y / max(1, h - 1)
        d.line([(0, y), (w, y)], fill=tuple(int(top[i] + (bottom[i] - top[i]) * t) for i in range(3)) + (255,))
    return img


def silhouette(img, colour=(40, 40, 60, 255)):
    """The shape of a picture in one colour: its HUD icon."""
    out = Image.new("RGBA", img.size, colour)
    out.putalpha(img.getchannel("A").point(lambda a: 255 if a > 40 else 0))
    return out


# ---- the shared HUD ----------------------------------------------------------------------------

def hud_band():
    img = gradient(1024, 83, (150, 105, 60), (100, 65, 35))
    d = ImageDraw.Draw(img)
    d.rectangle([0, 0, 1023, 4], fill=(210, 170, 110, 255))
    for x in range(0, 1024, 64):
        d.line([(x, 6), (x + 40, 82)], fill=(125, 85, 48, 255), width=2)
    # The list of things to find sits on a lighter board.
    d.rounded_rectangle([330, 20, 1016, 79], radius=10, fill=(235, 215, 170, 255), outline=(90, 60, 30, 255), width=3)
    d.rounded_rectangle([4, 12, 120, 79], radius=10, fill=(120, 80, 45, 255))
    return img


def round_button(fill, symbol):
    img = canvas(48, 48)
    d = ImageDraw.Draw(img)
    d.ellipse([1, 1, 46, 46], fill=fill, outline=(50, 30, 10, 255), width=3)
    d.text((24, 25), symbol, font=font(26), fill=(255, 250, 235, 255), anchor="mm")
    return img


def star(size, fill, outline=(120, 80, 0, 255)):
    img = canvas(size, size)
    d = ImageDraw.Draw(img)
    c, r1, r2 = size / 2, size / 2 - 2, size / 5
    pts = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        r = r1 if i % 2 == 0 else r2
        pts.append((c + r * math.cos(a), c + r * math.sin(a)))
    d.polygon(pts, fill=fill, outline=outline)
    return img


def sad_star():
    img = star(40, (170, 170, 200, 255), (70, 70, 100, 255))
    d = ImageDraw.Draw(img)
    d.ellipse([14, 15, 17, 18], fill=INK)
    d.ellipse([23, 15, 26, 18], fill=INK)
    d.arc([14, 21, 26, 30], 200, 340, fill=INK, width=2)
    return img


def tip_window():
    """The tip bubble: dark, under the tip's white text."""
    img = canvas(230, 110)
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([0, 0, 229, 109], radius=16, fill=(70, 50, 30, 235), outline=(240, 210, 140, 255), width=3)
    return img


def tip_arrow():
    img = canvas(24, 24)
    ImageDraw.Draw(img).polygon([(0, 0), (23, 0), (12, 23)], fill=(240, 210, 140, 255), outline=(70, 50, 30, 255))
    return img


# ---- avatars, cursors, icons and help -------------------------------------------------------

def keeper():
    img = canvas(150, 220)
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([25, 95, 125, 219], radius=30, fill=(60, 110, 60, 255), outline=INK, width=3)
    d.rectangle([60, 95, 90, 150], fill=(230, 220, 190, 255))
    d.ellipse([35, 20, 115, 100], fill=(240, 200, 160, 255), outline=INK, width=3)
    d.ellipse([55, 50, 63, 58], fill=INK)
    d.ellipse([87, 50, 95, 58], fill=INK)
    d.arc([58, 62, 92, 86], 20, 160, fill=INK, width=3)
    d.rectangle([28, 14, 122, 30], fill=(170, 130, 70, 255), outline=INK, width=2)
    d.rectangle([48, 0, 102, 18], fill=(170, 130, 70, 255), outline=INK, width=2)
    return img


def rank_badge(n):
    img = canvas(60, 60)
    d = ImageDraw.Draw(img)
    d.ellipse([2, 2, 57, 57], fill=(200, 60, 50, 255), outline=(90, 20, 10, 255), width=3)
    d.text((30, 31), str(n), font=font(30), fill=(255, 240, 200, 255), anchor="mm")
    return img


def cursor_arrow(fill):
    img = canvas(32, 32)
    ImageDraw.Draw(img).polygon([(5, 4), (5, 26), (11, 20), (15, 29), (19, 27), (15, 19), (23, 19)], fill=fill, outline=(20, 20, 20, 255))
    return img


def cursor_hand():
    img = canvas(32, 32)
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([7, 12, 27, 30], radius=6, fill=(250, 220, 180, 255), outline=(60, 40, 20, 255), width=2)
    d.rounded_rectangle([4, 3, 11, 20], radius=3, fill=(250, 220, 180, 255), outline=(60, 40, 20, 255), width=2)
    return img


def icon(kind):
    img = canvas(56, 56)
    d = ImageDraw.Draw(img)
    d.ellipse([1, 1, 54, 54], fill=(250, 240, 200, 255), outline=(120, 80, 40, 255), width=3)
    if kind == "find":
        d.ellipse([12, 10, 36, 34], outline=INK, width=4)
        d.line([(33, 31), (45, 45)], fill=INK, width=6)
    elif kind == "animals":
        for x, y in [(16, 18), (28, 12), (40, 18)]:
            d.ellipse([x - 5, y - 5, x + 5, y + 5], fill=INK)
        d.ellipse([17, 26, 39, 44], fill=INK)
    elif kind == "improper":
        d.rectangle([18, 18, 38, 44], fill=INK)
        d.rectangle([14, 13, 42, 17], fill=INK)
        d.rectangle([24, 9, 32, 13], fill=INK)
    elif kind == "camera":
        d.rounded_rectangle([10, 18, 46, 42], radius=5, fill=INK)
        d.ellipse([20, 22, 36, 38], fill=(250, 240, 200, 255))
    elif kind == "feed":
        d.polygon([(14, 40), (28, 12), (42, 40)], fill=(230, 120, 30, 255), outline=INK)
    else:
        d.text((28, 29), "?", font=font(30), fill=INK, anchor="mm")
    return img


def help_page(title, lines, first_y=150, size=22):
    """A help picture: a light page with a title and lines of text, 800 x 520."""
    img = canvas(800, 520)
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([0, 0, 799, 519], radius=30, fill=(250, 240, 210, 245), outline=(120, 80, 40, 255), width=6)
    d.text((400, 60), title, font=font(40), fill=(90, 60, 30, 255), anchor="mm")
    for i, line in enumerate(lines):
        d.text((400, first_y + 38 * i), line, font=font(size), fill=(90, 60, 30, 255), anchor="mm")
    return img


def help_screen():
    return help_page("How to play",
                     ["Find the things listed at the bottom of the screen",
                      "and click them in the picture.",
                      "",
                      "Litter goes into the bin: click it to pick it up,",
                      "then click the bin.",
                      "",
                      "The map button takes you back; your progress is kept.",
                      "Click anywhere to close this page."])


# ---- the elephants' yard -----------------------------------------------------------------------

def elephant(d, x, y, s, body=(150, 150, 160, 255)):
    d.ellipse([x, y, x + 160 * s, y + 100 * s], fill=body, outline=INK, width=3)
    for lx in (20, 50, 100, 130):
        d.rectangle([x + lx * s, y + 80 * s, x + (lx + 22) * s, y + 135 * s], fill=body, outline=INK, width=2)
    d.ellipse([x + 130 * s, y - 20 * s, x + 200 * s, y + 55 * s], fill=body, outline=INK, width=3)
    d.ellipse([x + 110 * s, y - 10 * s, x + 150 * s, y + 50 * s], fill=(170, 160, 170, 255), outline=INK, width=2)
    d.line([(x + 190 * s, y + 35 * s), (x + 205 * s, y + 90 * s), (x + 215 * s, y + 110 * s)], fill=body, width=int(14 * s))
    d.ellipse([x + 170 * s, y + 5 * s, x + 178 * s, y + 13 * s], fill=INK)


def elephants_background():
    img = gradient(1024, 700, (140, 200, 240), (210, 235, 250))
    d = ImageDraw.Draw(img)
    d.rectangle([0, 300, 1023, 699], fill=(214, 184, 130, 255))
    d.ellipse([-100, 250, 500, 380], fill=(120, 170, 90, 255))
    d.ellipse([600, 240, 1200, 370], fill=(110, 160, 80, 255))
    d.ellipse([430, 470, 800, 560], fill=(90, 160, 210, 255), outline=(70, 120, 160, 255), width=4)
    for x in (60, 240, 700, 980):
        d.rectangle([x - 10, 150, x + 10, 320], fill=(110, 80, 50, 255))
        d.ellipse([x - 70, 60, x + 70, 200], fill=(60, 130, 60, 255))
    rng = random.Random(7)
    for _ in range(120):
        x, y = rng.randrange(0, 1024), rng.randrange(330, 700)
        d.ellipse([x, y, x + 3, y + 2], fill=(190, 160, 110, 255))
    return img.filter(ImageFilter.SMOOTH)


def elephant_mother():
    """The herd's two grown elephants stand in the yard as sets of their own: the camera
    photographs them."""
    img = canvas(220, 160)
    elephant(ImageDraw.Draw(img), 2, 22, 1.0)
    return img


def elephant_aunt():
    img = canvas(156, 112)
    elephant(ImageDraw.Draw(img), 2, 16, 0.7, (160, 155, 165, 255))
    return img


def elephant_calf():
    img = canvas(110, 80)
    d = ImageDraw.Draw(img)
    elephant(d, 4, 14, 0.45, (175, 165, 180, 255))
    return img


def bucket():
    img = canvas(50, 50)
    d = ImageDraw.Draw(img)
    d.polygon([(6, 12), (44, 12), (38, 48), (12, 48)], fill=(70, 120, 200, 255), outline=INK)
    d.arc([8, 0, 42, 24], 180, 360, fill=INK, width=3)
    return img


def peanut():
    img = canvas(40, 28)
    d = ImageDraw.Draw(img)
    d.ellipse([1, 3, 22, 25], fill=(200, 160, 100, 255), outline=INK, width=2)
    d.ellipse([16, 3, 38, 25], fill=(200, 160, 100, 255), outline=INK, width=2)
    return img


def feather(colour):
    img = canvas(24, 60)
    d = ImageDraw.Draw(img)
    d.ellipse([2, 0, 22, 50], fill=colour, outline=INK, width=2)
    d.line([(12, 4), (12, 59)], fill=INK, width=2)
    return img


def ball():
    img = canvas(50, 50)
    d = ImageDraw.Draw(img)
    d.ellipse([1, 1, 48, 48], fill=(220, 50, 50, 255), outline=INK, width=2)
    d.arc([8, -10, 42, 60], 80, 280, fill=(255, 240, 240, 255), width=5)
    return img


def brush():
    img = canvas(70, 30)
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([0, 2, 50, 16], radius=5, fill=(150, 90, 40, 255), outline=INK, width=2)
    for x in range(4, 50, 5):
        d.line([(x, 16), (x, 28)], fill=(60, 50, 40, 255), width=2)
    d.rectangle([50, 6, 69, 12], fill=(150, 90, 40, 255), outline=INK)
    return img


def drum():
    img = canvas(60, 56)
    d = ImageDraw.Draw(img)
    d.rectangle([4, 12, 55, 46], fill=(200, 40, 60, 255), outline=INK, width=2)
    d.ellipse([4, 2, 55, 22], fill=(240, 230, 210, 255), outline=INK, width=2)
    d.ellipse([4, 36, 55, 55], fill=(200, 40, 60, 255), outline=INK, width=2)
    for x in range(8, 56, 12):
        d.line([(x, 16), (x + 8, 44)], fill=(250, 210, 60, 255), width=2)
    return img


def hat():
    img = canvas(64, 40)
    d = ImageDraw.Draw(img)
    d.ellipse([0, 24, 63, 39], fill=(60, 60, 140, 255), outline=INK, width=2)
    d.rounded_rectangle([14, 2, 50, 32], radius=6, fill=(60, 60, 140, 255), outline=INK, width=2)
    d.rectangle([14, 22, 50, 28], fill=(230, 200, 60, 255))
    return img


# ---- the camera -------------------------------------------------------------------------------
# Authored about (400, 300): the viewfinder of 160 x 120, the camera's back around it, the
# battery below it.

SIGHT = (160, 120)


def camera_sight():
    img = canvas(*SIGHT)
    d = ImageDraw.Draw(img)
    w, h = SIGHT
    for x0, y0, dx, dy in [(2, 2, 1, 1), (w - 3, 2, -1, 1), (2, h - 3, 1, -1), (w - 3, h - 3, -1, -1)]:
        d.line([(x0, y0), (x0 + 22 * dx, y0)], fill=(255, 255, 255, 230), width=3)
        d.line([(x0, y0), (x0, y0 + 16 * dy)], fill=(255, 255, 255, 230), width=3)
    d.line([(w / 2 - 10, h / 2), (w / 2 + 10, h / 2)], fill=(255, 255, 255, 200), width=2)
    d.line([(w / 2, h / 2 - 10), (w / 2, h / 2 + 10)], fill=(255, 255, 255, 200), width=2)
    return img


def camera_mask():
    """The camera's back: a body with the viewfinder's hole, the shutter and two buttons."""
    img = canvas(320, 250)
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([0, 0, 319, 249], radius=28, fill=(45, 45, 55, 255), outline=(15, 15, 20, 255), width=4)
    d.rounded_rectangle([40, 12, 110, 30], radius=6, fill=(70, 70, 80, 255))
    d.ellipse([272, 18, 300, 46], fill=(190, 40, 40, 255), outline=(15, 15, 20, 255), width=2)
    for y in (120, 160):
        d.ellipse([282, y, 302, y + 20], fill=(90, 90, 100, 255))
    hole = (160 - SIGHT[0] // 2, 125 - SIGHT[1] // 2, 160 + SIGHT[0] // 2 - 1, 125 + SIGHT[1] // 2 - 1)
    d.rectangle([hole[0] - 4, hole[1] - 4, hole[2] + 4, hole[3] + 4], fill=(20, 20, 25, 255))
    d.rectangle(hole, fill=(0, 0, 0, 0))
    return img


def camera_lcd():
    img = Image.new("RGBA", SIGHT, (255, 255, 255, 90))
    ImageDraw.Draw(img).rectangle([0, 0, SIGHT[0] - 1, SIGHT[1] - 1], outline=(255, 255, 255, 255), width=3)
    return img


def camera_flash():
    return Image.new("RGBA", SIGHT, (255, 255, 250, 210))


def battery_status():
    img = canvas(45, 14)
    ImageDraw.Draw(img).rectangle([0, 0, 44, 13], fill=(90, 220, 90, 255))
    return img


def battery_frame():
    img = canvas(52, 18)
    d = ImageDraw.Draw(img)
    d.rectangle([0, 0, 47, 17], outline=(230, 230, 230, 255), width=2)
    d.rectangle([48, 5, 51, 12], fill=(230, 230, 230, 255))
    return img


# ---- the african savannah ----------------------------------------------------------------------

def savannah_background():
    img = gradient(1024, 700, (250, 200, 120), (250, 235, 190))
    d = ImageDraw.Draw(img)
    d.ellipse([760, 40, 880, 160], fill=(255, 240, 170, 255))
    d.rectangle([0, 300, 1023, 699], fill=(214, 180, 90, 255))
    d.ellipse([-150, 260, 450, 360], fill=(200, 165, 80, 255))
    d.ellipse([520, 250, 1200, 350], fill=(205, 170, 85, 255))
    d.ellipse([380, 520, 700, 600], fill=(110, 150, 190, 255), outline=(80, 110, 150, 255), width=4)
    for x, y, s in [(120, 300, 1.0), (620, 280, 0.8), (930, 320, 1.1)]:
        d.rectangle([x - 8 * s, y - 120 * s, x + 8 * s, y], fill=(110, 80, 50, 255))
        d.ellipse([x - 110 * s, y - 170 * s, x + 110 * s, y - 110 * s], fill=(90, 130, 60, 255))
    rng = random.Random(11)
    for _ in range(160):
        x, y = rng.randrange(0, 1024), rng.randrange(320, 700)
        d.line([(x, y), (x + rng.randrange(-3, 4), y - 8)], fill=(170, 140, 60, 255), width=2)
    return img.filter(ImageFilter.SMOOTH)


def zebra():
    img = canvas(130, 100)
    d = ImageDraw.Draw(img)
    body = (245, 245, 240, 255)
    d.ellipse([10, 20, 100, 70], fill=body, outline=INK, width=2)
    for lx in (20, 36, 70, 86):
        d.rectangle([lx, 60, lx + 9, 98], fill=body, outline=INK, width=2)
    d.polygon([(88, 30), (112, 4), (126, 14), (100, 46)], fill=body, outline=INK)
    for x in range(20, 100, 12):
        d.line([(x, 24), (x + 6, 66)], fill=INK, width=4)
    d.ellipse([112, 8, 117, 13], fill=INK)
    return img


def giraffe():
    img = canvas(110, 190)
    d = ImageDraw.Draw(img)
    body = (235, 190, 90, 255)
    d.ellipse([4, 100, 80, 150], fill=body, outline=INK, width=2)
    for lx in (10, 26, 54, 68):
        d.rectangle([lx, 138, lx + 8, 188], fill=body, outline=INK, width=2)
    d.polygon([(60, 110), (80, 20), (94, 24), (76, 118)], fill=body, outline=INK)
    d.ellipse([78, 4, 108, 30], fill=body, outline=INK, width=2)
    d.line([(88, 6), (86, 0)], fill=INK, width=3)
    d.line([(98, 6), (100, 0)], fill=INK, width=3)
    rng = random.Random(3)
    for _ in range(18):
        x, y = rng.randrange(14, 72), rng.randrange(106, 142)
        d.ellipse([x, y, x + 9, y + 7], fill=(150, 90, 40, 255))
    d.ellipse([96, 12, 100, 16], fill=INK)
    return img


def lion():
    img = canvas(140, 100)
    d = ImageDraw.Draw(img)
    body = (215, 160, 70, 255)
    d.ellipse([10, 36, 110, 80], fill=body, outline=INK, width=2)
    for lx in (20, 36, 80, 94):
        d.rectangle([lx, 70, lx + 10, 98], fill=body, outline=INK, width=2)
    d.ellipse([84, 6, 138, 62], fill=(150, 90, 40, 255), outline=INK, width=2)
    d.ellipse([96, 18, 128, 50], fill=body, outline=INK, width=2)
    d.ellipse([104, 28, 108, 32], fill=INK)
    d.ellipse([116, 28, 120, 32], fill=INK)
    d.line([(10, 50), (0, 30)], fill=INK, width=3)
    return img


def vegetables():
    img = canvas(56, 56)
    d = ImageDraw.Draw(img)
    d.polygon([(8, 20), (40, 14), (16, 52)], fill=(240, 130, 30, 255), outline=INK)
    for dx in (0, 8, 16):
        d.line([(34 + dx // 2, 14), (40 + dx, 2)], fill=(60, 150, 50, 255), width=4)
    d.ellipse([28, 26, 54, 52], fill=(90, 170, 70, 255), outline=INK, width=2)
    return img


def meat():
    img = canvas(56, 56)
    d = ImageDraw.Draw(img)
    d.ellipse([4, 10, 46, 44], fill=(190, 60, 60, 255), outline=INK, width=2)
    d.ellipse([14, 18, 30, 32], fill=(240, 200, 190, 255))
    d.rectangle([40, 22, 54, 30], fill=(245, 240, 230, 255), outline=INK)
    return img


# ---- the beasts' wood --------------------------------------------------------------------------

def beasts_background():
    img = gradient(1024, 700, (150, 190, 220), (200, 225, 235))
    d = ImageDraw.Draw(img)
    d.rectangle([0, 280, 1023, 699], fill=(90, 130, 70, 255))
    for x in range(-40, 1100, 110):
        h = 160 + (x * 37) % 90
        d.polygon([(x, 300), (x + 55, 300 - h), (x + 110, 300)], fill=(40, 90, 50, 255))
        d.rectangle([x + 48, 300, x + 62, 330], fill=(90, 60, 40, 255))
    for x, y, w in [(80, 560, 120), (600, 600, 150), (880, 480, 100)]:
        d.ellipse([x, y, x + w, y + w // 2], fill=(130, 130, 120, 255), outline=(80, 80, 75, 255), width=3)
    rng = random.Random(5)
    for _ in range(90):
        x, y = rng.randrange(0, 1024), rng.randrange(330, 700)
        d.ellipse([x, y, x + 6, y + 4], fill=(120, 160, 80, 255))
    return img.filter(ImageFilter.SMOOTH)


def four_legged(w, h, body, head_dx, ears=True):
    img = canvas(w, h)
    d = ImageDraw.Draw(img)
    d.ellipse([6, h * 0.3, w * 0.75, h * 0.75], fill=body, outline=INK, width=2)
    for lx in (0.12, 0.25, 0.5, 0.62):
        d.rectangle([w * lx, h * 0.65, w * lx + 8, h - 2], fill=body, outline=INK, width=2)
    hx = w * 0.62 + head_dx
    d.ellipse([hx, h * 0.12, hx + w * 0.3, h * 0.5], fill=body, outline=INK, width=2)
    if ears:
        d.polygon([(hx + 4, h * 0.2), (hx + 10, 0), (hx + 18, h * 0.16)], fill=body, outline=INK)
    d.ellipse([hx + w * 0.2, h * 0.25, hx + w * 0.2 + 4, h * 0.25 + 4], fill=INK)
    return img, d


def coyote():
    img, d = four_legged(120, 80, (190, 150, 100, 255), 0)
    d.line([(8, 36), (0, 20)], fill=INK, width=4)
    return img


def bear():
    img, d = four_legged(150, 110, (110, 75, 50, 255), 0, ears=False)
    d.ellipse([98, 6, 112, 18], fill=(110, 75, 50, 255), outline=INK)
    return img


def raccoon():
    img, d = four_legged(90, 60, (140, 140, 140, 255), 0)
    for x in range(4, 24, 6):
        d.line([(x, 20), (x + 2, 34)], fill=INK, width=3)
    d.rectangle([60, 14, 82, 20], fill=INK)
    return img


# ---- the polar animals' shore ------------------------------------------------------------------

def penguin(d, x, y, s):
    d.ellipse([x, y, x + 40 * s, y + 70 * s], fill=(30, 30, 40, 255))
    d.ellipse([x + 8 * s, y + 14 * s, x + 32 * s, y + 66 * s], fill=(245, 245, 250, 255))
    d.ellipse([x + 10 * s, y - 16 * s, x + 30 * s, y + 6 * s], fill=(30, 30, 40, 255))
    d.polygon([(x + 18 * s, y - 6 * s), (x + 28 * s, y - 3 * s), (x + 18 * s, y)], fill=(240, 160, 30, 255))


def polar_background():
    img = gradient(1024, 700, (170, 210, 245), (230, 245, 255))
    d = ImageDraw.Draw(img)
    d.rectangle([0, 360, 1023, 699], fill=(60, 120, 180, 255))
    d.polygon([(0, 300), (420, 280), (560, 420), (0, 470)], fill=(240, 248, 255, 255), outline=(170, 200, 230, 255))
    d.polygon([(520, 560), (1023, 470), (1023, 699), (460, 699)], fill=(235, 245, 255, 255), outline=(170, 200, 230, 255))
    d.polygon([(640, 330), (760, 120), (900, 340)], fill=(225, 240, 252, 255), outline=(170, 200, 230, 255))
    for x, y in [(90, 330), (150, 345), (220, 325), (700, 560), (780, 575)]:
        penguin(d, x, y, 1.0)
    # A polar bear resting on the floe.
    d.ellipse([280, 360, 430, 440], fill=(250, 248, 235, 255), outline=(150, 150, 140, 255), width=3)
    d.ellipse([400, 345, 460, 400], fill=(250, 248, 235, 255), outline=(150, 150, 140, 255), width=3)
    d.ellipse([440, 362, 448, 370], fill=INK)
    return img.filter(ImageFilter.SMOOTH)


def paper():
    img = canvas(60, 44)
    d = ImageDraw.Draw(img)
    d.polygon([(2, 10), (30, 0), (58, 8), (54, 40), (24, 43), (4, 36)], fill=(250, 250, 240, 255), outline=INK)
    for y in (14, 22, 30):
        d.line([(12, y), (46, y - 2)], fill=(150, 150, 170, 255), width=2)
    return img


def can():
    img = canvas(36, 54)
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([4, 4, 32, 50], radius=6, fill=(200, 30, 40, 255), outline=INK, width=2)
    d.rectangle([4, 20, 32, 32], fill=(240, 240, 240, 255))
    return img


def bottle():
    img = canvas(30, 70)
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([3, 24, 27, 68], radius=6, fill=(60, 160, 90, 220), outline=INK, width=2)
    d.rectangle([10, 2, 20, 26], fill=(60, 160, 90, 220), outline=INK, width=2)
    return img


def bag():
    img = canvas(56, 60)
    d = ImageDraw.Draw(img)
    d.polygon([(6, 16), (50, 16), (54, 58), (2, 58)], fill=(230, 220, 120, 230), outline=INK)
    d.arc([14, 0, 42, 30], 180, 360, fill=INK, width=3)
    return img


def trash_bin():
    img = canvas(80, 100)
    d = ImageDraw.Draw(img)
    d.polygon([(8, 20), (72, 20), (64, 98), (16, 98)], fill=(70, 140, 70, 255), outline=INK)
    for x in (28, 40, 52):
        d.line([(x, 30), (x - 2, 90)], fill=(40, 90, 40, 255), width=3)
    d.rounded_rectangle([2, 8, 78, 22], radius=4, fill=(60, 120, 60, 255), outline=INK, width=2)
    d.rectangle([30, 0, 50, 9], fill=(60, 120, 60, 255), outline=INK)
    return img


def fish(colour):
    """A fish of the polar shore's list: the keepers' count of the catch."""
    img = canvas(34, 20)
    d = ImageDraw.Draw(img)
    d.ellipse([1, 3, 25, 17], fill=colour, outline=INK, width=2)
    d.polygon([(24, 10), (33, 2), (33, 18)], fill=colour, outline=INK)
    d.ellipse([6, 7, 9, 10], fill=INK)
    return img


def sign():
    """The penguins' sign, blown into the water."""
    img = canvas(44, 56)
    d = ImageDraw.Draw(img)
    d.rectangle([19, 24, 25, 55], fill=(130, 90, 50, 255), outline=INK)
    d.rounded_rectangle([1, 1, 43, 27], radius=4, fill=(250, 240, 200, 255), outline=INK, width=2)
    penguin(d, 16, 9, 0.22)
    return img


def sign_place():
    """Where the sign belongs: the hole of its post on the floe."""
    img = canvas(44, 56)
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([1, 1, 43, 27], radius=4, outline=(150, 170, 200, 200), width=2)
    d.ellipse([14, 46, 30, 55], fill=(120, 140, 170, 220))
    return img


# ---- the statistic screen ----------------------------------------------------------------------

def statistic_veil():
    """The blue veil over the scene while the statistics show (the screen above the HUD)."""
    return Image.new("RGBA", (1024, 685), (20, 50, 110, 150))


def statistic_window():
    """A dark window, so that the award stars (drawn additively) glow on it."""
    img = canvas(440, 360)
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([0, 0, 439, 359], radius=24, fill=(34, 38, 72, 245), outline=(220, 180, 90, 255), width=5)
    d.rounded_rectangle([20, 14, 419, 64], radius=14, fill=(70, 64, 120, 255))
    d.rounded_rectangle([30, 178, 409, 344], radius=14, fill=(20, 22, 48, 255))
    return img


def toucan():
    img = canvas(130, 130)
    d = ImageDraw.Draw(img)
    d.line([(10, 118), (120, 118)], fill=(110, 80, 50, 255), width=8)
    d.ellipse([30, 40, 90, 116], fill=(30, 30, 35, 255))
    d.ellipse([44, 58, 72, 92], fill=(250, 240, 200, 255))
    d.ellipse([40, 18, 84, 60], fill=(30, 30, 35, 255))
    d.polygon([(78, 26), (128, 36), (118, 48), (78, 48)], fill=(250, 150, 30, 255), outline=INK)
    d.line([(80, 42), (120, 44)], fill=(220, 60, 40, 255), width=3)
    d.ellipse([62, 28, 72, 38], fill=(120, 200, 240, 255))
    d.ellipse([65, 31, 69, 35], fill=INK)
    d.line([(50, 116), (46, 124)], fill=(240, 160, 40, 255), width=3)
    d.line([(70, 116), (74, 124)], fill=(240, 160, 40, 255), width=3)
    return img


# ---- clickable parts ----------------------------------------------------------------------------

def bird():
    img = canvas(44, 32)
    d = ImageDraw.Draw(img)
    d.ellipse([6, 8, 34, 30], fill=(230, 90, 60, 255), outline=INK, width=2)
    d.ellipse([24, 2, 40, 18], fill=(230, 90, 60, 255), outline=INK, width=2)
    d.polygon([(39, 8), (44, 11), (39, 13)], fill=(250, 200, 40, 255))
    d.ellipse([31, 7, 34, 10], fill=INK)
    d.polygon([(8, 16), (0, 10), (6, 24)], fill=(180, 60, 40, 255))
    return img


def butterfly():
    img = canvas(44, 34)
    d = ImageDraw.Draw(img)
    for box in ([2, 2, 21, 18], [23, 2, 42, 18]):
        d.ellipse(box, fill=(240, 140, 220, 255), outline=INK, width=2)
    for box in ([6, 16, 21, 32], [23, 16, 38, 32]):
        d.ellipse(box, fill=(250, 200, 90, 255), outline=INK, width=2)
    d.line([(22, 4), (22, 32)], fill=INK, width=3)
    return img


def hidden_star(size=30):
    """A star tucked into a scene: a small bright star, found by the sharp-eyed."""
    return star(size, (255, 230, 90, 255), (170, 110, 0, 255))


# ---- the tutorial: the apes' island --------------------------------------------------------------

def ape(d, x, y, s, fur=(120, 80, 50, 255)):
    d.ellipse([x + 10 * s, y + 30 * s, x + 70 * s, y + 100 * s], fill=fur, outline=INK, width=2)
    d.ellipse([x + 18 * s, y, x + 62 * s, y + 42 * s], fill=fur, outline=INK, width=2)
    d.ellipse([x + 26 * s, y + 12 * s, x + 54 * s, y + 38 * s], fill=(230, 190, 150, 255))
    d.ellipse([x + 31 * s, y + 17 * s, x + 36 * s, y + 22 * s], fill=INK)
    d.ellipse([x + 44 * s, y + 17 * s, x + 49 * s, y + 22 * s], fill=INK)
    d.arc([x + 32 * s, y + 22 * s, x + 48 * s, y + 34 * s], 20, 160, fill=INK, width=2)
    d.line([(x + 68 * s, y + 60 * s), (x + 90 * s, y + 40 * s), (x + 86 * s, y + 20 * s)], fill=fur, width=max(2, int(8 * s)))


def apes_background():
    img = gradient(1024, 700, (150, 210, 235), (220, 240, 230))
    d = ImageDraw.Draw(img)
    d.rectangle([0, 330, 1023, 699], fill=(96, 150, 70, 255))
    d.ellipse([280, 250, 760, 420], fill=(120, 170, 80, 255))
    for x, h in ((80, 120), (330, 90), (620, 110), (900, 100)):
        d.rectangle([x - 12, h, x + 12, 360], fill=(110, 80, 50, 255))
        for dx, dy in ((-60, -10), (60, -10), (0, -40)):
            d.ellipse([x + dx - 60, h + dy - 30, x + dx + 60, h + dy + 40], fill=(50, 120, 60, 255))
    d.line([(80, 200), (330, 170)], fill=(140, 110, 60, 255), width=5)
    d.line([(620, 190), (900, 180)], fill=(140, 110, 60, 255), width=5)
    ape(d, 430, 260, 1.4)
    rng = random.Random(11)
    for _ in range(90):
        x, y = rng.randrange(0, 1024), rng.randrange(380, 700)
        d.line([(x, y), (x + 2, y - 6)], fill=(70, 120, 50, 255), width=2)
    return img.filter(ImageFilter.SMOOTH)


def monkey(fur):
    img = canvas(96, 104)
    ape(ImageDraw.Draw(img), 2, 2, 1.0, fur)
    return img


def banana():
    img = canvas(64, 40)
    d = ImageDraw.Draw(img)
    d.chord([2, -30, 62, 36], 20, 160, fill=(250, 220, 60, 255), outline=INK, width=2)
    d.rectangle([4, 8, 10, 14], fill=(120, 90, 40, 255))
    return img


def coconut():
    img = canvas(46, 46)
    d = ImageDraw.Draw(img)
    d.ellipse([2, 2, 44, 44], fill=(120, 80, 45, 255), outline=INK, width=2)
    for x, y in ((16, 14), (27, 14), (21, 24)):
        d.ellipse([x, y, x + 5, y + 5], fill=(60, 40, 20, 255))
    return img


def mango():
    img = canvas(44, 50)
    d = ImageDraw.Draw(img)
    d.ellipse([2, 8, 42, 48], fill=(240, 150, 50, 255), outline=INK, width=2)
    d.ellipse([20, 0, 36, 12], fill=(70, 150, 60, 255), outline=INK, width=1)
    return img


def main():
    save(hud_band(), "hud/band.png")
    save(round_button((70, 120, 200, 255), "?"), "hud/help.png")
    save(round_button((100, 160, 240, 255), "?"), "hud/help_mo.png")
    save(round_button((60, 150, 80, 255), "M"), "hud/map.png")
    save(round_button((90, 190, 110, 255), "M"), "hud/map_mo.png")
    save(star(46, (255, 210, 60, 255)), "hud/stars.png")
    save(star(46, (230, 220, 200, 160)), "hud/stars_empty.png")
    save(sad_star(), "hud/stars_sad.png")
    save(tip_window(), "hud/tip.png")
    save(tip_arrow(), "hud/tip_arrow.png")

    save(keeper(), "avatars/keeper.png")
    # The ranks a player reaches in the sample pack (a card test shows the next rank's).
    for n in (1, 2, 3):
        save(rank_badge(n), "avatars/rank%d.png" % n)

    save(cursor_arrow((255, 255, 255, 255)), "cursors/arrow.png")
    save(cursor_arrow((255, 230, 120, 255)), "cursors/click.png")
    save(cursor_hand(), "cursors/hand.png")
    save(Image.new("RGBA", (2, 2), (255, 0, 255, 255)), "cursors/hotspot.png")

    for kind in ("find", "animals", "improper", "camera", "feed", "other"):
        save(icon(kind), "icons/images/%s.png" % kind)

    save(help_screen(), "images/help_screen_game.png")

    save(statistic_veil(), "stat/bluebg.png")
    save(statistic_window(), "stat/window.png")
    save(toucan(), "stat/toucan.png")
    save(star(64, (255, 215, 70, 255), (170, 110, 0, 255)), "stat/awardstar.png")

    elephants = {"mother": elephant_mother(), "aunt": elephant_aunt(),
                 "calf": elephant_calf(), "bucket": bucket(), "peanut": peanut(),
                 "feather1": feather((240, 120, 160, 255)), "feather2": feather((120, 200, 240, 255)),
                 "feather3": feather((250, 220, 80, 255)), "ball": ball(), "brush": brush(),
                 "drum": drum(), "hat": hat()}
    save(elephants_background(), "scenes/elephants/background.png")
    for name, img in elephants.items():
        save(img, "scenes/elephants/%s.png" % name)
    for name in ("calf", "drum", "hat"):
        save(silhouette(elephants[name]), "scenes/elephants/%s_silhouette.png" % name)
    save(bird(), "scenes/elephants/bird.png")
    save(butterfly(), "scenes/elephants/butterfly.png")
    save(hidden_star(), "scenes/elephants/star.png")
    # The yard as the camera shows it outside the viewfinder, a quarter of its size.
    blurred = elephants_background().resize((256, 175)).filter(ImageFilter.GaussianBlur(3))
    save(blurred, "scenes/elephants/blurred.png")

    camera = {"sight": camera_sight(), "mask": camera_mask(), "lcd": camera_lcd(), "flash": camera_flash(),
              "battery": battery_status(), "battery_frame": battery_frame(),
              "default_blurred": Image.new("RGBA", (64, 48), (128, 128, 128, 255))}
    for name, img in camera.items():
        save(img, "scenes/camerahunt/%s.png" % name)

    savannah = {"zebra": zebra(), "giraffe": giraffe(), "lion": lion()}
    save(savannah_background(), "scenes/african_savannah/background.png")
    for name, img in savannah.items():
        save(img, "scenes/african_savannah/%s.png" % name)
    save(vegetables(), "scenes/african_savannah/food_vegetable.png")
    save(meat(), "scenes/african_savannah/food_meat.png")

    beasts = {"coyote": coyote(), "bear": bear(), "raccoon": raccoon()}
    save(beasts_background(), "scenes/beasts/background.png")
    for name, img in beasts.items():
        save(img, "scenes/beasts/%s.png" % name)

    apes = {"monkey6": monkey((120, 80, 50, 255)), "monkey2": monkey((150, 110, 70, 255)),
            "monkey4": monkey((90, 60, 40, 255)), "banana": banana(), "coconut": coconut(),
            "mango": mango(), "star4": hidden_star(), "star5": hidden_star()}
    save(apes_background(), "scenes/apes/background.png")
    for name, img in apes.items():
        save(img, "scenes/apes/%s.png" % name)
    for name in ("banana", "coconut", "mango"):
        save(silhouette(apes[name]), "scenes/apes/%s_silhouette.png" % name)

    polar = {"paper8": paper(), "can": can(), "bottle": bottle(), "bag": bag()}
    save(polar_background(), "scenes/polar_animals/background.png")
    save(trash_bin(), "scenes/polar_animals/trash.png")
    for name, img in polar.items():
        save(img, "scenes/polar_animals/%s.png" % name)
        save(silhouette(img), "scenes/polar_animals/%s_silhouette.png" % name)
    fish_colours = [(240, 140, 60, 255), (120, 170, 220, 255), (200, 200, 210, 255), (240, 200, 70, 255),
                    (150, 110, 200, 255), (90, 190, 150, 255), (230, 110, 130, 255), (170, 140, 100, 255),
                    (110, 130, 160, 255), (250, 170, 190, 255)]
    for i, colour in enumerate(fish_colours):
        save(fish(colour), "scenes/polar_animals/fish%d.png" % (i + 1))
    save(sign(), "scenes/polar_animals/sign.png")
    save(sign_place(), "scenes/polar_animals/sign_place.png")
    save(silhouette(sign()), "scenes/polar_animals/sign_silhouette.png")


if __name__ == "__main__":
    main()
