#!/usr/bin/python3
"""Draws the map screen's images: the main menu (sky, gate, signpost, decorations), the zoo
map (sky, grounds, one enclosure per location, animals, the player's panel, buttons, the
minigame and card-test icons, tooltips, the tip bubble), the rank avatars, the guides, the
gameplay icons of the locations, and the loading and help pictures.

Run from the repository root: /usr/bin/python3 tools/make_map_images.py (Debian's
python3-pil and fonts-dejavu-core). The outputs are committed. Drawing is deterministic.
"""
from PIL import Image, ImageDraw, ImageFilter, ImageFont
import math
import os
import random

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")
FONT_DIR = "/usr/share/fonts/truetype/dejavu/"
MENU = "map_menu/images/"
MAP = "map_menu/map/images/"
ICONS = "map_menu/icons/images/"
AVATARS = "map_menu/avatars/images/"

WOOD = (150, 104, 58, 255)
WOOD_DARK = (96, 62, 30, 255)
WOOD_LIGHT = (196, 150, 92, 255)
CREAM = (252, 244, 218, 255)
INK = (70, 45, 20, 255)


def font(size, bold=True):
    return ImageFont.truetype(FONT_DIR + ("DejaVuSans-Bold.ttf" if bold else "DejaVuSans.ttf"), size)


def save(img, path):
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    img.save(full, optimize=True)


def canvas(w, h):
    return Image.new("RGBA", (w, h), (0, 0, 0, 0))


def brighter(img, amount=40):
    """The over look of a button: the same picture, lighter."""
    out = img.copy()
    px = out.load()
    for y in range(out.height):
        for x in range(out.width):
            r, g, b, a = px[x, y]
            px[x, y] = (min(255, r + amount), min(255, g + amount), min(255, b + amount), a)
    return out


def glow(img, colour=(255, 240, 150), radius=6):
    """A soft halo behind a picture's opaque parts."""
    pad = radius * 2
    out = canvas(img.width + 2 * pad, img.height + 2 * pad)
    alpha = img.split()[3]
    halo = Image.new("RGBA", img.size, colour + (255,))
    halo.putalpha(alpha)
    big = canvas(out.width, out.height)
    big.paste(halo, (pad, pad))
    big = big.filter(ImageFilter.GaussianBlur(radius))
    out = Image.alpha_composite(out, big)
    out.alpha_composite(img, (pad, pad))
    return out


def plank(w, h, colour=WOOD):
    img = canvas(w, h)
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([0, 0, w - 1, h - 1], radius=10, fill=colour, outline=WOOD_DARK, width=3)
    rng = random.Random(w * 31 + h)
    for k in range(4):
        y = rng.randint(8, h - 8)
        d.line([(10, y), (w - 10, y + rng.randint(-2, 2))], fill=WOOD_DARK[:3] + (90,), width=1)
    for x in (12, w - 12):
        d.ellipse([x - 3, h // 2 - 3, x + 3, h // 2 + 3], fill=(70, 70, 70, 255))
    return img


def bubble_panel(w, h, fill=CREAM, outline=INK):
    img = canvas(w, h)
    ImageDraw.Draw(img).rounded_rectangle([0, 0, w - 1, h - 1], radius=14, fill=fill,
                                          outline=outline, width=3)
    return img


def star_points(cx, cy, r_out, r_in, n=5, rot=-math.pi / 2):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = rot + i * math.pi / n
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def star(size, fill=(255, 205, 40, 255), outline=(170, 110, 0, 255)):
    img = canvas(size, size)
    ImageDraw.Draw(img).polygon(star_points(size / 2, size / 2 + 1, size / 2 - 2, size / 4.6),
                                fill=fill, outline=outline)
    return img


def sky(w, h, top, bottom, seed):
    """A sky strip whose clouds wrap from the right edge to the left, so it tiles."""
    img = Image.new("RGBA", (w, h))
    d = ImageDraw.Draw(img)
    for y in range(h):
        t = y / max(1, h - 1)
        d.line([(0, y), (w, y)], fill=tuple(int(top[i] + (bottom[i] - top[i]) * t) for i in range(3)) + (255,))
    clouds = canvas(w, h)
    cd = ImageDraw.Draw(clouds)
    rng = random.Random(seed)
    for _ in range(9):
        cx, cy, s = rng.randint(0, w), rng.randint(20, h // 2), rng.randint(40, 90)
        for dx in (-w, 0, w):
            for k in range(5):
                ox, oy = rng.randint(-s, s), rng.randint(-s // 4, s // 4)
                cd.ellipse([cx + dx + ox - s // 2, cy + oy - s // 3, cx + dx + ox + s // 2, cy + oy + s // 3],
                           fill=(255, 255, 255, 200))
    clouds = clouds.filter(ImageFilter.GaussianBlur(3))
    return Image.alpha_composite(img, clouds)


def tree(d, x, y, s, leaf=(46, 120, 50, 255)):
    d.rectangle([x - s // 10, y, x + s // 10, y + s], fill=(105, 72, 40, 255))
    for ox, oy, r in ((0, -s // 3, s // 2), (-s // 3, 0, s // 3), (s // 3, 0, s // 3)):
        d.ellipse([x + ox - r, y + oy - r, x + ox + r, y + oy + r], fill=leaf)


# ---------------------------------------------------------------------------------------
# Figures

def keeper(w, h, shirt, hat=(150, 110, 60, 255), badge=None, beard=False, glasses=False):
    """A zoo keeper standing, facing the player."""
    img = canvas(w, h)
    d = ImageDraw.Draw(img)
    cx = w // 2
    head = w // 3
    d.rounded_rectangle([cx - w // 3, h // 2 - 4, cx + w // 3, h - 18], radius=12, fill=shirt)
    d.rectangle([cx - w // 5, h - 22, cx - 4, h - 2], fill=(60, 60, 80, 255))
    d.rectangle([cx + 4, h - 22, cx + w // 5, h - 2], fill=(60, 60, 80, 255))
    d.ellipse([cx - head // 2 - 6, h // 2 - head - 8, cx + head // 2 + 6, h // 2 + 4],
              fill=(240, 200, 160, 255), outline=INK, width=2)
    ey = h // 2 - head // 2 - 2
    for ex in (cx - head // 4, cx + head // 4):
        d.ellipse([ex - 3, ey - 3, ex + 3, ey + 3], fill=(40, 30, 20, 255))
        if glasses:
            d.ellipse([ex - 7, ey - 7, ex + 7, ey + 7], outline=(40, 40, 40, 255), width=2)
    d.arc([cx - 8, ey + 4, cx + 8, ey + 14], 20, 160, fill=INK, width=2)
    if beard:
        d.ellipse([cx - head // 2, ey + 8, cx + head // 2, h // 2 + 10], fill=(235, 235, 235, 255))
    top = h // 2 - head - 14
    d.rectangle([cx - head // 2 - 10, top + 8, cx + head // 2 + 10, top + 14], fill=hat)
    d.rectangle([cx - head // 2, top - 4, cx + head // 2, top + 10], fill=hat)
    if badge:
        colour, number = badge
        bx, by = cx + w // 6, h // 2 + 14
        d.ellipse([bx - 12, by - 12, bx + 12, by + 12], fill=colour, outline=INK, width=2)
        f = font(15)
        d.text((bx, by), str(number), font=f, fill=(255, 255, 255, 255), anchor="mm")
    return img


def animal_sign(kind, size):
    """A small animal picture for an enclosure or a decoration."""
    img = canvas(size, size)
    d = ImageDraw.Draw(img)
    s = size
    if kind == "ape":
        d.ellipse([s * .2, s * .35, s * .8, s * .95], fill=(110, 70, 40, 255))
        d.ellipse([s * .25, s * .05, s * .75, s * .55], fill=(110, 70, 40, 255))
        d.ellipse([s * .33, s * .2, s * .67, s * .5], fill=(220, 180, 140, 255))
        for ex in (.42, .58):
            d.ellipse([s * ex - 2, s * .28, s * ex + 2, s * .32], fill=(20, 20, 20, 255))
    elif kind == "elephant":
        d.ellipse([s * .15, s * .3, s * .85, s * .8], fill=(150, 150, 160, 255))
        d.ellipse([s * .05, s * .2, s * .4, s * .6], fill=(135, 135, 148, 255))
        d.rectangle([s * .25, s * .7, s * .35, s * .95], fill=(150, 150, 160, 255))
        d.rectangle([s * .65, s * .7, s * .75, s * .95], fill=(150, 150, 160, 255))
        d.line([(s * .15, s * .5), (s * .08, s * .85)], fill=(150, 150, 160, 255), width=max(2, s // 12))
    elif kind == "penguin":
        d.ellipse([s * .28, s * .15, s * .72, s * .95], fill=(30, 30, 40, 255))
        d.ellipse([s * .36, s * .35, s * .64, s * .9], fill=(245, 245, 245, 255))
        d.polygon([(s * .46, s * .3), (s * .54, s * .3), (s * .5, s * .38)], fill=(240, 160, 30, 255))
    elif kind == "zebra":
        d.ellipse([s * .15, s * .35, s * .8, s * .75], fill=(240, 240, 240, 255))
        for k in range(5):
            x = s * (.22 + .12 * k)
            d.line([(x, s * .37), (x + s * .05, s * .73)], fill=(20, 20, 20, 255), width=max(2, s // 20))
        d.ellipse([s * .68, s * .15, s * .95, s * .45], fill=(240, 240, 240, 255))
        for x in (.25, .7):
            d.rectangle([s * x, s * .7, s * x + s * .07, s * .95], fill=(240, 240, 240, 255))
    elif kind == "wolf":
        d.ellipse([s * .15, s * .35, s * .8, s * .75], fill=(120, 120, 120, 255))
        d.polygon([(s * .65, s * .45), (s * .95, s * .5), (s * .7, s * .25)], fill=(120, 120, 120, 255))
        d.polygon([(s * .7, s * .25), (s * .75, s * .1), (s * .8, s * .28)], fill=(100, 100, 100, 255))
        for x in (.25, .6):
            d.rectangle([s * x, s * .7, s * x + s * .07, s * .95], fill=(110, 110, 110, 255))
    elif kind == "monkey":
        d.ellipse([s * .25, s * .4, s * .75, s * .9], fill=(140, 90, 50, 255))
        d.ellipse([s * .28, s * .08, s * .72, s * .5], fill=(140, 90, 50, 255))
        d.ellipse([s * .1, s * .18, s * .3, s * .38], fill=(140, 90, 50, 255))
        d.ellipse([s * .7, s * .18, s * .9, s * .38], fill=(140, 90, 50, 255))
        d.ellipse([s * .36, s * .2, s * .64, s * .46], fill=(230, 190, 150, 255))
        for ex in (.44, .56):
            d.ellipse([s * ex - 2, s * .27, s * ex + 2, s * .31], fill=(20, 20, 20, 255))
    return img


def enclosure(w, h, ground, detail, seed):
    """A fenced enclosure seen from above at a slant: the location's map piece."""
    img = canvas(w, h)
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([6, 10, w - 7, h - 7], radius=28, fill=ground, outline=(90, 70, 40, 255), width=4)
    rng = random.Random(seed)
    detail(d, w, h, rng)
    # The fence posts.
    for x in range(16, w - 10, 22):
        d.rectangle([x, h - 20, x + 5, h - 5], fill=WOOD_DARK)
    d.line([(10, h - 14), (w - 10, h - 14)], fill=WOOD, width=3)
    return img


def rocks(d, w, h, rng):
    for _ in range(7):
        x, y, r = rng.randint(20, w - 40), rng.randint(20, h - 50), rng.randint(10, 22)
        d.ellipse([x, y, x + 2 * r, y + r * 1.4], fill=(130, 120, 110, 255), outline=(90, 80, 70, 255))
    tree(d, w - 40, 22, 40)


def pond(d, w, h, rng):
    d.ellipse([w * .45, h * .2, w * .9, h * .6], fill=(80, 150, 210, 255), outline=(40, 100, 160, 255), width=3)
    for _ in range(5):
        x, y = rng.randint(15, int(w * .4)), rng.randint(20, h - 50)
        d.ellipse([x, y, x + 16, y + 10], fill=(160, 130, 90, 255))


def ice(d, w, h, rng):
    d.polygon([(20, h - 40), (w * .3, h * .25), (w * .5, h * .55), (w * .7, h * .2), (w - 20, h - 40)],
              fill=(235, 245, 255, 255), outline=(160, 190, 220, 255))
    d.ellipse([w * .55, h * .55, w * .9, h * .8], fill=(90, 160, 220, 255))


def savannah(d, w, h, rng):
    for _ in range(30):
        x, y = rng.randint(12, w - 14), rng.randint(20, h - 30)
        d.line([(x, y), (x + rng.randint(-3, 3), y - 8)], fill=(170, 140, 40, 255), width=2)
    x = w * .7
    d.rectangle([x - 4, 30, x + 4, 70], fill=(105, 72, 40, 255))
    d.ellipse([x - 45, 12, x + 45, 42], fill=(80, 130, 40, 255))


def forest(d, w, h, rng):
    for _ in range(5):
        tree(d, rng.randint(30, w - 30), rng.randint(20, h - 70), rng.randint(30, 44), (30, 95, 45, 255))


LOCATIONS = [
    # key, position, size, ground, detail, animal
    ("apes", (60, 150), (230, 160), (120, 170, 80, 255), rocks, "ape"),
    ("elephants", (390, 130), (260, 170), (190, 165, 110, 255), pond, "elephant"),
    ("polaranimals", (690, 110), (250, 160), (200, 225, 240, 255), ice, "penguin"),
    ("africansavannah", (90, 380), (290, 170), (215, 190, 110, 255), savannah, "zebra"),
    ("beasts", (450, 400), (260, 170), (95, 140, 80, 255), forest, "wolf"),
]


# ---------------------------------------------------------------------------------------
# The main menu

def main_menu():
    save(sky(2048, 420, (110, 165, 230), (190, 220, 245), 3), MENU + "menu_sky.png")
    w, h = 1024, 768
    bg = canvas(w, h)
    d = ImageDraw.Draw(bg)
    d.ellipse([-300, 380, 600, 1000], fill=(96, 160, 76, 255))
    d.ellipse([380, 400, 1400, 1050], fill=(80, 144, 64, 255))
    d.rectangle([0, 600, w, h], fill=(88, 150, 70, 255))
    for x, y, s in ((60, 330, 70), (250, 360, 55), (820, 300, 80), (960, 350, 60)):
        tree(d, x, y, s)
    # The wall with the gate's arch, and the zoo's path behind the gate.
    for y in range(260, 630, 26):
        off = 0 if (y // 26) % 2 == 0 else 24
        for x in range(-off, w, 48):
            d.rectangle([x, y, x + 46, y + 24], fill=(170, 90, 60, 255), outline=(120, 60, 40, 255))
    d.rectangle([362, 300, 662, 632], fill=(120, 180, 90, 255))
    d.polygon([(470, 632), (554, 632), (530, 320), (494, 320)], fill=(220, 200, 150, 255))
    d.rectangle([340, 250, 372, 640], fill=(140, 75, 50, 255))
    d.rectangle([652, 250, 684, 640], fill=(140, 75, 50, 255))
    d.arc([340, 200, 684, 420], 180, 360, fill=(140, 75, 50, 255), width=30)
    d.polygon([(0, 632), (w, 632), (w, h), (0, h)], fill=(88, 150, 70, 255))
    d.polygon([(420, 768), (604, 768), (560, 632), (464, 632)], fill=(220, 200, 150, 255))
    save(bg.filter(ImageFilter.SMOOTH), MENU + "menu_background.png")

    # The gate's two wings, six frames each, from closed to wide open.
    for wing in ("left", "right"):
        for k in range(6):
            ww = max(10, int(150 * math.cos(k * math.pi / 12)))
            img = canvas(150, 330)
            dd = ImageDraw.Draw(img)
            x0 = 0 if wing == "left" else 150 - ww
            for bx in range(x0 + 6, x0 + ww - 4, 16):
                dd.rectangle([bx, 10, bx + 6, 328], fill=(60, 60, 70, 255))
            dd.rectangle([x0, 10, x0 + ww - 1, 22], fill=(70, 70, 80, 255))
            dd.rectangle([x0, 170, x0 + ww - 1, 182], fill=(70, 70, 80, 255))
            dd.rectangle([x0, 300, x0 + ww - 1, 312], fill=(70, 70, 80, 255))
            save(img, MENU + "gate_%s_%d.png" % (wing, k))

    sign = plank(420, 110, WOOD_LIGHT)
    save(sign, MENU + "title_sign.png")
    for name in ("play", "options", "exit", "credits"):
        p = plank(220, 56)
        save(p, MENU + "button_%s.png" % name)
        save(brighter(p, 35), MENU + "button_%s_over.png" % name)
    save(bubble_panel(220, 40, (255, 250, 230, 235)), MENU + "tooltip.png")
    banner = plank(360, 56, (120, 85, 50, 255))
    save(banner, MENU + "player_banner.png")
    save(plank(30, 330, WOOD_DARK), MENU + "signpost.png")
    for k in range(2):
        m = animal_sign("monkey", 80)
        if k == 1:
            md = ImageDraw.Draw(m)
            md.ellipse([62, 0, 80, 20], fill=(140, 90, 50, 255))
        save(m, MENU + "monkey_%d.png" % k)
    flag = canvas(60, 70)
    fd = ImageDraw.Draw(flag)
    fd.rectangle([4, 0, 8, 70], fill=(80, 60, 40, 255))
    fd.polygon([(8, 2), (58, 14), (8, 30)], fill=(230, 70, 60, 255))
    save(flag, MENU + "flag.png")


# ---------------------------------------------------------------------------------------
# The map

def map_background():
    w, h = 1024, 768
    bg = canvas(w, h)
    d = ImageDraw.Draw(bg)
    d.polygon([(0, 110), (180, 80), (420, 105), (700, 70), (1024, 100), (1024, h), (0, h)],
              fill=(112, 176, 84, 255))
    rng = random.Random(5)
    for _ in range(400):
        x, y = rng.randint(0, w), rng.randint(110, h)
        d.point((x, y), fill=(92, 150, 66, 255))
    path = (222, 200, 150, 255)
    d.line([(0, 350), (300, 340), (520, 370), (760, 330), (1024, 360)], fill=path, width=26)
    d.line([(400, 768), (420, 560), (380, 370)], fill=path, width=26)
    d.line([(760, 330), (820, 560), (1024, 620)], fill=path, width=22)
    d.ellipse([560, 600, 760, 700], fill=(90, 160, 215, 255), outline=(50, 110, 170, 255), width=3)
    for x, y, s in ((30, 120, 40), (980, 140, 40), (360, 600, 36), (950, 420, 50), (20, 600, 44),
                    (990, 700, 36), (330, 320, 44)):
        tree(d, x, y, s)
    save(bg.filter(ImageFilter.SMOOTH), MAP + "map_background.png")
    save(sky(2048, 160, (100, 160, 230), (200, 225, 250), 7), MAP + "map_sky.png")


def map_pieces():
    for key, _, (w, h), ground, detail, animal in LOCATIONS:
        piece = enclosure(w, h, ground, detail, len(key))
        save(piece, MAP + "piece_%s.png" % key)
        save(animal_sign(animal, 64), MAP + "animal_%s.png" % key)


def map_animals():
    bird = canvas(60, 30)
    bd = ImageDraw.Draw(bird)
    bd.polygon([(0, 10), (30, 18), (60, 10), (30, 28)], fill=(50, 50, 70, 255))
    save(bird, MAP + "bird_flying.png")
    giraffe = canvas(70, 150)
    gd = ImageDraw.Draw(giraffe)
    gd.rectangle([28, 40, 44, 150], fill=(230, 180, 60, 255))
    gd.ellipse([14, 10, 58, 50], fill=(230, 180, 60, 255))
    for x, y in ((32, 70), (36, 100), (30, 125), (24, 28)):
        gd.ellipse([x, y, x + 8, y + 8], fill=(150, 95, 30, 255))
    gd.line([(24, 12), (20, 0)], fill=(150, 95, 30, 255), width=3)
    gd.line([(46, 12), (50, 0)], fill=(150, 95, 30, 255), width=3)
    save(giraffe, MAP + "giraffe.png")
    meerkat = canvas(30, 60)
    md = ImageDraw.Draw(meerkat)
    md.ellipse([6, 14, 24, 60], fill=(200, 160, 110, 255))
    md.ellipse([7, 0, 23, 18], fill=(200, 160, 110, 255))
    md.ellipse([10, 5, 13, 8], fill=(20, 20, 20, 255))
    md.ellipse([17, 5, 20, 8], fill=(20, 20, 20, 255))
    save(meerkat, MAP + "meerkat.png")
    for k in range(2):
        parrot = canvas(44, 56)
        pd = ImageDraw.Draw(parrot)
        pd.ellipse([10, 14, 34, 50], fill=(220, 40, 40, 255))
        pd.ellipse([12, 2, 32, 22], fill=(220, 40, 40, 255))
        pd.polygon([(30, 10), (42, 14), (30, 18)], fill=(240, 200, 40, 255))
        if k == 0:
            pd.polygon([(12, 24), (0, 44), (16, 40)], fill=(40, 120, 220, 255))
        else:
            pd.polygon([(12, 24), (0, 8), (16, 20)], fill=(40, 120, 220, 255))
        save(parrot, MAP + "parrot_%d.png" % k)
    bush = canvas(160, 90)
    bd2 = ImageDraw.Draw(bush)
    for x, y, r in ((40, 55, 38), (85, 45, 44), (125, 58, 34)):
        bd2.ellipse([x - r, y - r, x + r, y + r], fill=(40, 110, 45, 255))
    save(bush, MAP + "bush.png")


def map_panel_and_buttons():
    save(plank(560, 70, WOOD_LIGHT), MAP + "info_panel.png")
    save(star(44), MAP + "icon_star.png")
    badge = canvas(44, 44)
    bdd = ImageDraw.Draw(badge)
    bdd.ellipse([2, 2, 42, 42], fill=(80, 150, 220, 255), outline=(30, 70, 130, 255), width=3)
    bdd.polygon([(13, 23), (19, 31), (32, 14), (35, 17), (19, 36), (10, 26)], fill=(255, 255, 255, 255))
    save(badge, MAP + "icon_rounds.png")
    # Tooltips: centred on the point given, so the visible box fills the lower right quarter.
    tip = canvas(440, 140)
    tip.alpha_composite(bubble_panel(220, 70, (255, 250, 230, 240)), (220, 70))
    save(tip, MAP + "counter_tooltip.png")
    # The tip bubble: the box above, the tail pointing down at the middle.
    bubble = canvas(240, 150)
    bd = ImageDraw.Draw(bubble)
    bd.polygon([(100, 100), (140, 100), (120, 150)], fill=(60, 110, 60, 245), outline=(250, 250, 250, 255))
    bd.rounded_rectangle([2, 2, 237, 106], radius=18, fill=(60, 110, 60, 245), outline=(250, 250, 250, 255), width=3)
    save(bubble, MAP + "tip_bubble.png")

    ret = plank(120, 56)
    rd = ImageDraw.Draw(ret)
    rd.polygon([(22, 28), (44, 12), (44, 44)], fill=CREAM)
    rd.rectangle([44, 22, 96, 34], fill=CREAM)
    save(ret, MAP + "button_return.png")
    save(brighter(ret), MAP + "button_return_over.png")
    helpb = canvas(56, 56)
    hd = ImageDraw.Draw(helpb)
    hd.ellipse([2, 2, 54, 54], fill=WOOD, outline=WOOD_DARK, width=3)
    hd.text((28, 28), "?", font=font(34), fill=CREAM, anchor="mm")
    save(helpb, MAP + "button_help.png")
    save(brighter(helpb), MAP + "button_help_over.png")
    save(bubble_panel(200, 40, (255, 250, 230, 235)), MAP + "button_tooltip.png")

    def kiosk(symbol):
        img = canvas(80, 80)
        d = ImageDraw.Draw(img)
        d.rounded_rectangle([2, 2, 77, 77], radius=16, fill=(250, 235, 190, 255), outline=WOOD_DARK, width=3)
        symbol(d)
        return img

    def cards(d):
        d.rounded_rectangle([14, 16, 40, 58], radius=4, fill=(220, 80, 80, 255), outline=INK, width=2)
        d.rounded_rectangle([36, 22, 62, 64], radius=4, fill=(80, 120, 220, 255), outline=INK, width=2)

    def tiles(d):
        for i in range(3):
            for j in range(3):
                c = (120, 180, 100, 255) if (i + j) % 2 else (200, 160, 90, 255)
                d.rectangle([14 + 18 * i, 14 + 18 * j, 30 + 18 * i, 30 + 18 * j], fill=c)
        d.text((40, 41), "?", font=font(22), fill=INK, anchor="mm")

    def jigsaw(d):
        d.rectangle([18, 22, 56, 60], fill=(90, 170, 220, 255), outline=INK, width=2)
        d.ellipse([30, 10, 44, 26], fill=(90, 170, 220, 255), outline=INK, width=2)
        d.ellipse([52, 34, 66, 48], fill=(250, 235, 190, 255), outline=INK, width=2)

    def pipes(d):
        d.line([(12, 40), (40, 40), (40, 16), (66, 16)], fill=(120, 120, 130, 255), width=8)
        d.line([(40, 40), (40, 64), (66, 64)], fill=(120, 120, 130, 255), width=8)
        d.ellipse([58, 8, 74, 24], fill=(240, 90, 60, 255))

    for name, symbol in (("pexeso", cards), ("recanimal", tiles), ("puzzle", jigsaw), ("channels", pipes)):
        k = kiosk(symbol)
        save(k, MAP + "minigame_%s.png" % name)
        save(brighter(k, 30), MAP + "minigame_%s_over.png" % name)

    school = canvas(110, 110)
    sd = ImageDraw.Draw(school)
    sd.rectangle([14, 44, 96, 104], fill=(240, 220, 170, 255), outline=WOOD_DARK, width=3)
    sd.polygon([(6, 48), (55, 8), (104, 48)], fill=(180, 60, 50, 255), outline=(110, 30, 20, 255))
    sd.rectangle([46, 70, 64, 104], fill=WOOD)
    sd.text((55, 36), "A+", font=font(18), fill=CREAM, anchor="mm")
    save(school, MAP + "card_test.png")
    save(brighter(school, 30), MAP + "card_test_over.png")
    save(star(30), MAP + "card_test_star.png")
    save(star(30, (255, 240, 120, 255)), MAP + "card_test_star_over.png")
    save(bubble_panel(240, 60, (255, 250, 230, 240)), MAP + "card_test_tooltip.png")


def avatars():
    colours = [(60, 130, 60), (60, 110, 170), (150, 70, 160), (200, 120, 40), (190, 50, 50),
               (40, 40, 40), (200, 170, 30)]
    for level, c in enumerate(colours, start=1):
        save(keeper(70, 110, (120, 160, 90, 255), badge=(c + (255,), level)), MAP + "avatar_rank%d.png" % level)
    save(keeper(110, 160, (70, 110, 60, 255), beard=True), AVATARS + "guide_keeper.png")
    save(keeper(110, 160, (200, 110, 60, 255), hat=(60, 90, 150, 255)), AVATARS + "guide_ranger.png")
    save(keeper(110, 160, (90, 90, 120, 255), hat=(40, 40, 40, 255), glasses=True), AVATARS + "guide_professor.png")


def gameplay_icons():
    def badge(colour, symbol):
        img = canvas(64, 64)
        d = ImageDraw.Draw(img)
        d.ellipse([2, 2, 61, 61], fill=colour, outline=(255, 255, 255, 255), width=4)
        symbol(d)
        return img

    def bin_(d):
        d.rectangle([20, 22, 44, 48], fill=(240, 240, 240, 255))
        d.rectangle([17, 17, 47, 22], fill=(240, 240, 240, 255))
        for x in (26, 32, 38):
            d.line([(x, 26), (x, 44)], fill=(120, 120, 120, 255), width=2)

    def list_(d):
        d.rectangle([20, 14, 44, 50], fill=(250, 250, 240, 255))
        for y in (22, 30, 38):
            d.line([(24, y), (40, y)], fill=(90, 90, 90, 255), width=2)

    def camera(d):
        d.rounded_rectangle([14, 22, 50, 46], radius=5, fill=(240, 240, 240, 255))
        d.ellipse([24, 26, 40, 42], fill=(60, 60, 70, 255))

    def apple(d):
        d.ellipse([18, 20, 46, 48], fill=(230, 60, 50, 255))
        d.line([(32, 20), (34, 12)], fill=(100, 70, 30, 255), width=3)

    for kind, colour, symbol in (("improper", (190, 120, 40, 255), bin_),
                                 ("inventory", (60, 140, 200, 255), list_),
                                 ("camshooting", (120, 90, 170, 255), camera),
                                 ("feeding", (70, 160, 70, 255), apple)):
        save(badge(colour, symbol), ICONS + "location_%s.png" % kind)


def loading_and_help():
    panel = canvas(600, 300)
    d = ImageDraw.Draw(panel)
    d.rounded_rectangle([0, 0, 599, 299], radius=30, fill=(250, 240, 210, 250), outline=INK, width=6)
    e = animal_sign("elephant", 160)
    panel.alpha_composite(e, (220, 50))
    save(panel, "images/loading_screen.png")
    save(star(40), "images/loading_progress.png")

    help_img = canvas(880, 620)
    d = ImageDraw.Draw(help_img)
    d.rounded_rectangle([0, 0, 879, 619], radius=30, fill=(250, 240, 210, 248), outline=INK, width=6)
    d.text((440, 50), "How to play on the zoo map", font=font(34), fill=INK, anchor="mm")
    rows = [
        ("location_inventory.png", "A glowing enclosure waits for you: click it to visit."),
        ("location_improper.png", "Each visit has a task: find, tidy up or collect."),
        (None, "A red pulse means your rank is too low: pass a card test."),
        (None, "Stars you earn pay for hints and card tests."),
        (None, "Minigames open as you finish more visits."),
    ]
    y = 130
    for icon, text in rows:
        if icon:
            help_img.alpha_composite(Image.open(os.path.join(ROOT, ICONS, icon)), (60, y - 32))
        else:
            help_img.alpha_composite(star(48), (68, y - 24))
        d.text((150, y), text, font=font(24, False), fill=INK, anchor="lm")
        y += 92
    d.text((440, 585), "Click anywhere to close", font=font(20, False), fill=(120, 90, 60, 255), anchor="mm")
    save(help_img, "images/help_screen_menu.png")

    field = canvas(360, 52)
    ImageDraw.Draw(field).rounded_rectangle([0, 0, 359, 51], radius=10, fill=(255, 255, 250, 255),
                                            outline=INK, width=3)
    save(field, "images/text_field.png")


if __name__ == "__main__":
    main_menu()
    map_background()
    map_pieces()
    map_animals()
    map_panel_and_buttons()
    avatars()
    gameplay_icons()
    loading_and_help()
