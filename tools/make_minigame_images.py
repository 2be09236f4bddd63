#!/usr/bin/python3
"""Draws the pictures of the sample minigames: the scene jigsaw (two pictures cut into
six pieces each, the table and the rotate button), the memory game (the card's back,
face and shadow and six pictures), the guessing game (covers, three hidden pictures cut
into tiles, the grid and the tile shadow), the developer test screens, and the help
picture of each game.

Run from the repository root: /usr/bin/python3 tools/make_minigame_images.py (Debian's
python3-pil). The outputs are committed. Where the pictures stand is written in the
styles (content/screens/*.lua), not here.
"""
from PIL import Image, ImageDraw, ImageOps
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_scene_images import canvas, font, gradient, save, INK  # noqa: E402

BROWN = (90, 60, 30, 255)


def help_picture(title, lines):
    img = canvas(800, 520)
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([0, 0, 799, 519], radius=30, fill=(250, 240, 210, 245), outline=(120, 80, 40, 255), width=6)
    d.text((400, 60), title, font=font(40), fill=BROWN, anchor="mm")
    for i, line in enumerate(lines):
        d.text((400, 150 + 38 * i), line, font=font(22), fill=BROWN, anchor="mm")
    return img


# ---- animals drawn for the pictures ------------------------------------------------------------

def giraffe(d, x, y, s):
    body = (230, 170, 60, 255)
    d.ellipse([x, y, x + 120 * s, y + 60 * s], fill=body, outline=INK, width=2)
    for lx in (10, 30, 80, 100):
        d.rectangle([x + lx * s, y + 45 * s, x + (lx + 10) * s, y + 120 * s], fill=body, outline=INK, width=2)
    d.polygon([(x + 95 * s, y + 15 * s), (x + 115 * s, y + 5 * s), (x + 150 * s, y - 100 * s),
               (x + 135 * s, y - 105 * s)], fill=body, outline=INK)
    d.ellipse([x + 130 * s, y - 125 * s, x + 175 * s, y - 95 * s], fill=body, outline=INK, width=2)
    d.ellipse([x + 152 * s, y - 117 * s, x + 158 * s, y - 111 * s], fill=INK)
    for sx, sy in [(20, 15), (50, 25), (80, 12), (40, 40), (70, 38), (120, -40), (128, -75)]:
        d.ellipse([x + sx * s, y + sy * s, x + (sx + 12) * s, y + (sy + 10) * s], fill=(150, 90, 30, 255))


def zebra(d, x, y, s):
    d.ellipse([x, y, x + 130 * s, y + 65 * s], fill=(245, 245, 245, 255), outline=INK, width=2)
    for lx in (12, 32, 88, 108):
        d.rectangle([x + lx * s, y + 50 * s, x + (lx + 10) * s, y + 115 * s], fill=(245, 245, 245, 255), outline=INK, width=2)
    d.polygon([(x + 105 * s, y + 10 * s), (x + 125 * s, y + 15 * s), (x + 165 * s, y - 30 * s),
               (x + 150 * s, y - 45 * s)], fill=(245, 245, 245, 255), outline=INK)
    d.ellipse([x + 145 * s, y - 55 * s, x + 190 * s, y - 20 * s], fill=(245, 245, 245, 255), outline=INK, width=2)
    for k in range(7):
        sx = x + (14 + 16 * k) * s
        d.line([(sx, y + 4 * s), (sx + 8 * s, y + 60 * s)], fill=INK, width=max(2, int(5 * s)))
    d.ellipse([x + 168 * s, y - 45 * s, x + 174 * s, y - 39 * s], fill=INK)


def penguin(d, x, y, s):
    d.ellipse([x, y, x + 70 * s, y + 110 * s], fill=(30, 30, 40, 255))
    d.ellipse([x + 12 * s, y + 20 * s, x + 58 * s, y + 105 * s], fill=(250, 250, 250, 255))
    d.ellipse([x + 10 * s, y - 35 * s, x + 60 * s, y + 15 * s], fill=(30, 30, 40, 255))
    d.ellipse([x + 22 * s, y - 22 * s, x + 30 * s, y - 14 * s], fill=(255, 255, 255, 255))
    d.ellipse([x + 40 * s, y - 22 * s, x + 48 * s, y - 14 * s], fill=(255, 255, 255, 255))
    d.polygon([(x + 30 * s, y - 8 * s), (x + 40 * s, y - 8 * s), (x + 35 * s, y + 2 * s)], fill=(250, 160, 30, 255))
    d.ellipse([x + 8 * s, y + 100 * s, x + 32 * s, y + 115 * s], fill=(250, 160, 30, 255))
    d.ellipse([x + 38 * s, y + 100 * s, x + 62 * s, y + 115 * s], fill=(250, 160, 30, 255))


def flamingo(d, x, y, s):
    pink = (245, 130, 160, 255)
    d.line([(x + 40 * s, y + 40 * s), (x + 40 * s, y + 130 * s)], fill=INK, width=max(2, int(3 * s)))
    d.line([(x + 50 * s, y + 40 * s), (x + 62 * s, y + 90 * s), (x + 45 * s, y + 100 * s)], fill=INK, width=max(2, int(3 * s)))
    d.ellipse([x, y, x + 90 * s, y + 50 * s], fill=pink, outline=INK, width=2)
    d.line([(x + 80 * s, y + 15 * s), (x + 95 * s, y - 40 * s), (x + 85 * s, y - 70 * s)], fill=pink, width=max(3, int(9 * s)))
    d.ellipse([x + 72 * s, y - 85 * s, x + 100 * s, y - 62 * s], fill=pink, outline=INK, width=2)
    d.polygon([(x + 98 * s, y - 76 * s), (x + 115 * s, y - 66 * s), (x + 98 * s, y - 66 * s)], fill=INK)


# ---- the scene jigsaw -------------------------------------------------------------------------

PUZZLE_W, PUZZLE_H = 420, 300
PIECE_COLS, PIECE_ROWS = 3, 2


def savannah():
    img = gradient(PUZZLE_W, PUZZLE_H, (120, 190, 240), (250, 230, 170))
    d = ImageDraw.Draw(img)
    d.ellipse([320, 20, 380, 80], fill=(255, 220, 90, 255))
    d.polygon([(0, 200), (120, 160), (260, 190), (420, 150), (420, 300), (0, 300)], fill=(200, 170, 80, 255))
    d.polygon([(0, 240), (200, 215), (420, 235), (420, 300), (0, 300)], fill=(170, 140, 60, 255))
    d.ellipse([230, 240, 400, 285], fill=(90, 150, 210, 255))
    d.rectangle([40, 110, 52, 215], fill=(110, 70, 40, 255))
    d.ellipse([0, 70, 95, 125], fill=(80, 140, 60, 255))
    giraffe(d, 120, 150, 0.8)
    zebra(d, 250, 175, 0.5)
    return img


def lake():
    img = gradient(PUZZLE_W, PUZZLE_H, (150, 200, 250), (230, 240, 250))
    d = ImageDraw.Draw(img)
    d.polygon([(0, 140), (80, 90), (170, 130), (260, 70), (420, 140), (420, 300), (0, 300)], fill=(120, 170, 110, 255))
    d.rectangle([0, 180, 420, 300], fill=(70, 130, 200, 255))
    for k in range(5):
        d.line([(20 + 80 * k, 230 + 8 * (k % 2)), (70 + 80 * k, 230 + 8 * (k % 2))], fill=(180, 210, 250, 255), width=3)
    flamingo(d, 60, 110, 0.9)
    flamingo(d, 200, 130, 0.7)
    flamingo(d, 300, 105, 0.85)
    return img


def grey(img):
    g = ImageOps.grayscale(img).convert("RGBA")
    # lighter, so the pieces stand out on it
    return Image.blend(g, Image.new("RGBA", g.size, (235, 235, 235, 255)), 0.45)


def pieces(img):
    w, h = PUZZLE_W // PIECE_COLS, PUZZLE_H // PIECE_ROWS
    out = []
    for r in range(PIECE_ROWS):
        for c in range(PIECE_COLS):
            piece = img.crop((c * w, r * h, (c + 1) * w, (r + 1) * h)).convert("RGBA")
            d = ImageDraw.Draw(piece)
            d.rectangle([0, 0, w - 1, h - 1], outline=(255, 255, 255, 200), width=2)
            out.append(piece)
    return out


def table_background():
    img = gradient(1024, 700, (150, 100, 60), (110, 70, 40))
    d = ImageDraw.Draw(img)
    for y in range(0, 700, 48):
        d.line([(0, y), (1024, y + 6)], fill=(125, 82, 48, 255), width=2)
    # the picture's frame, in the middle of the table (the picture spans 319..738 x 210..509)
    d.rounded_rectangle([305, 196, 752, 523], radius=12, fill=(80, 50, 30, 255), outline=(200, 160, 100, 255), width=4)
    return img


def rotate_button(fill, glow=False):
    img = canvas(64, 64)
    d = ImageDraw.Draw(img)
    if glow:
        d.ellipse([0, 0, 63, 63], fill=(255, 240, 150, 160))
    d.ellipse([6, 6, 57, 57], fill=fill, outline=INK, width=3)
    d.arc([16, 16, 47, 47], start=40, end=320, fill=(255, 255, 255, 255), width=5)
    d.polygon([(44, 12), (52, 26), (38, 26)], fill=(255, 255, 255, 255))
    return img


# ---- the memory game --------------------------------------------------------------------------

CARD_W, CARD_H = 90, 110


def card_back():
    stripes = Image.new("RGBA", (CARD_W, CARD_H), (60, 110, 190, 255))
    ds = ImageDraw.Draw(stripes)
    for k in range(-CARD_H, CARD_W, 14):
        ds.line([(k, 0), (k + CARD_H, CARD_H)], fill=(80, 130, 210, 255), width=4)
    shape = Image.new("L", (CARD_W, CARD_H), 0)
    ImageDraw.Draw(shape).rounded_rectangle([0, 0, CARD_W - 1, CARD_H - 1], radius=10, fill=255)
    img = canvas(CARD_W, CARD_H)
    img.paste(stripes, (0, 0), shape)
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([0, 0, CARD_W - 1, CARD_H - 1], radius=10, outline=(250, 250, 250, 255), width=4)
    cx, cy = CARD_W // 2, CARD_H // 2 + 6
    d.ellipse([cx - 16, cy - 8, cx + 16, cy + 20], fill=(250, 250, 250, 255))
    for px, py in [(-20, -14), (-8, -24), (8, -24), (20, -14)]:
        d.ellipse([cx + px - 6, cy + py - 7, cx + px + 6, cy + py + 7], fill=(250, 250, 250, 255))
    return img


def card_face():
    img = canvas(CARD_W, CARD_H)
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([0, 0, CARD_W - 1, CARD_H - 1], radius=10, fill=(252, 248, 235, 255), outline=(140, 110, 70, 255), width=3)
    return img


def card_shadow():
    img = canvas(CARD_W, CARD_H)
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([0, 0, CARD_W - 1, CARD_H - 1], radius=10, fill=(0, 0, 0, 90))
    return img


def card_picture(kind):
    img = canvas(CARD_W - 12, CARD_H - 12)
    d = ImageDraw.Draw(img)
    w, h = img.size
    if kind == "giraffe":
        giraffe(d, 2, 55, 0.42)
    elif kind == "zebra":
        zebra(d, 0, 50, 0.38)
    elif kind == "penguin":
        penguin(d, 20, 35, 0.5)
    elif kind == "flamingo":
        flamingo(d, 10, 45, 0.45)
    elif kind == "fish":
        d.ellipse([10, 35, 55, 65], fill=(250, 150, 40, 255), outline=INK, width=2)
        d.polygon([(52, 50), (70, 35), (70, 65)], fill=(250, 150, 40, 255), outline=INK)
        d.ellipse([18, 44, 24, 50], fill=INK)
        for k in range(3):
            d.arc([26 + 8 * k, 38, 38 + 8 * k, 62], start=300, end=60, fill=(200, 100, 20, 255), width=2)
    elif kind == "parrot":
        d.ellipse([20, 30, 58, 80], fill=(220, 40, 40, 255), outline=INK, width=2)
        d.ellipse([26, 14, 54, 42], fill=(220, 40, 40, 255), outline=INK, width=2)
        d.polygon([(50, 24), (64, 30), (50, 36)], fill=(250, 200, 40, 255), outline=INK)
        d.polygon([(24, 50), (10, 80), (34, 70)], fill=(40, 120, 220, 255), outline=INK)
        d.polygon([(34, 76), (30, 96), (46, 78)], fill=(40, 170, 60, 255), outline=INK)
        d.ellipse([40, 22, 46, 28], fill=INK)
    return img


PEXESO_PICTURES = ("giraffe", "zebra", "penguin", "flamingo", "fish", "parrot")


# ---- the guessing game ------------------------------------------------------------------------

KUFR_ROWS, KUFR_COLS, TILE = 4, 5, 80


def kufr_picture(kind):
    w, h = KUFR_COLS * TILE, KUFR_ROWS * TILE
    img = gradient(w, h, (130, 200, 240), (240, 230, 190))
    d = ImageDraw.Draw(img)
    d.rectangle([0, 230, w, h], fill=(150, 190, 90, 255))
    if kind == 1:
        giraffe(d, 90, 150, 1.1)
    elif kind == 2:
        zebra(d, 70, 160, 1.1)
    else:
        d.rectangle([0, 210, w, h], fill=(235, 240, 250, 255))
        penguin(d, 160, 120, 1.2)
    return img


def cover(n):
    img = canvas(TILE, TILE)
    d = ImageDraw.Draw(img)
    shade = 150 + (n * 37) % 40
    d.rectangle([0, 0, TILE - 1, TILE - 1], fill=(shade, int(shade * 0.7), 60, 255))
    d.rectangle([5, 5, TILE - 6, TILE - 6], outline=(120, 80, 40, 255), width=3)
    d.text((TILE // 2, TILE // 2), "?", font=font(34), fill=(250, 230, 180, 255), anchor="mm")
    return img


def grid():
    w, h = KUFR_COLS * TILE, KUFR_ROWS * TILE
    img = canvas(w, h)
    d = ImageDraw.Draw(img)
    for c in range(KUFR_COLS + 1):
        x = min(c * TILE, w - 2)
        d.line([(x, 0), (x, h)], fill=(80, 50, 25, 255), width=4)
    for r in range(KUFR_ROWS + 1):
        y = min(r * TILE, h - 2)
        d.line([(0, y), (w, y)], fill=(80, 50, 25, 255), width=4)
    return img


def tile_shadow():
    img = canvas(TILE, TILE)
    ImageDraw.Draw(img).rectangle([0, 0, TILE - 1, TILE - 1], fill=(0, 0, 0, 100))
    return img


# ---- the developer test screens ----------------------------------------------------------------

def flag(stripes, vertical=False):
    img = canvas(120, 80)
    d = ImageDraw.Draw(img)
    n = len(stripes)
    for i, colour in enumerate(stripes):
        if vertical:
            d.rectangle([i * 120 // n, 0, (i + 1) * 120 // n, 79], fill=colour)
        else:
            d.rectangle([0, i * 80 // n, 119, (i + 1) * 80 // n], fill=colour)
    d.rectangle([0, 0, 119, 79], outline=INK, width=2)
    return img


def language_button(label, fill):
    img = canvas(150, 44)
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([0, 0, 149, 43], radius=12, fill=fill, outline=INK, width=3)
    d.text((75, 22), label, font=font(20), fill=(255, 255, 255, 255), anchor="mm")
    return img


def disk():
    img = canvas(40, 40)
    d = ImageDraw.Draw(img)
    d.ellipse([0, 0, 39, 39], fill=(230, 90, 60, 255), outline=INK, width=3)
    d.ellipse([14, 14, 25, 25], fill=(255, 230, 200, 255))
    return img


def parrot():
    img = canvas(120, 150)
    d = ImageDraw.Draw(img)
    d.ellipse([30, 40, 100, 130], fill=(40, 170, 60, 255), outline=INK, width=3)
    d.ellipse([40, 5, 95, 60], fill=(40, 170, 60, 255), outline=INK, width=3)
    d.polygon([(88, 25), (115, 38), (88, 48)], fill=(250, 200, 40, 255), outline=INK)
    d.ellipse([70, 20, 80, 30], fill=INK)
    d.polygon([(40, 80), (10, 140), (60, 115)], fill=(220, 50, 50, 255), outline=INK)
    return img


def avatar(fill, letter):
    img = canvas(100, 100)
    d = ImageDraw.Draw(img)
    d.ellipse([0, 0, 99, 99], fill=fill, outline=INK, width=3)
    d.text((50, 52), letter, font=font(48), fill=(255, 255, 255, 255), anchor="mm")
    return img


def test_background(top, bottom, caption):
    img = gradient(1024, 768, top, bottom)
    ImageDraw.Draw(img).text((512, 40), caption, font=font(30), fill=(255, 255, 255, 255), anchor="mm")
    return img


def main():
    # the scene jigsaw: scenes/puzzle_1/, a folder per picture set
    save(table_background(), "scenes/puzzle_1/table.png")
    save(rotate_button((70, 150, 90, 255)), "scenes/puzzle_1/rotate.png")
    save(rotate_button((90, 190, 110, 255), glow=True), "scenes/puzzle_1/rotate_mo.png")
    save(rotate_button((50, 120, 70, 255)), "scenes/puzzle_1/rotate_down.png")
    for number, picture in ((1, savannah()), (2, lake())):
        folder = "scenes/puzzle_1/set%02d/" % number
        save(picture, folder + "color.png")
        save(grey(picture), folder + "gray.png")
        for k, piece in enumerate(pieces(picture)):
            save(piece, folder + "piece%d.png" % k)
    save(help_picture("The scene puzzle", [
        "Click a piece to pick it up. Turn it upright with the",
        "right mouse button, the turn button or Space,",
        "then click where it belongs in the picture.",
        "",
        "A piece dropped in the wrong place costs a star.",
        "Click anywhere to close this page."]), "images/help_screen_puzzle_1.png")

    # the memory game
    save(card_back(), "scenes/pexeso/card_back.png")
    save(card_face(), "scenes/pexeso/card_face.png")
    save(card_shadow(), "scenes/pexeso/card_shadow.png")
    save(gradient(1024, 700, (90, 150, 90), (50, 100, 60)), "scenes/pexeso/background.png")
    for kind in PEXESO_PICTURES:
        save(card_picture(kind), "scenes/pexeso/%s.png" % kind)
    save(help_picture("The memory game", [
        "Turn two cards over: two cards that show",
        "the same animal stay face up.",
        "",
        "Find every pair. After twenty misses every",
        "fifth miss costs a star.",
        "Click anywhere to close this page."]), "images/help_screen_pexeso.png")

    # the guessing game
    save(gradient(1024, 700, (110, 90, 150), (60, 50, 100)), "scenes/kufr/background.png")
    save(grid(), "scenes/kufr/grid.png")
    save(tile_shadow(), "scenes/kufr/shadow.png")
    for t in range(1, KUFR_ROWS * KUFR_COLS + 1):
        save(cover(t), "scenes/kufr/tiles/top_%04d.png" % t)
    for p in (1, 2, 3):
        picture = kufr_picture(p)
        for t in range(KUFR_ROWS * KUFR_COLS):
            r, c = divmod(t, KUFR_COLS)
            tile = picture.crop((c * TILE, r * TILE, (c + 1) * TILE, (r + 1) * TILE))
            save(tile, "scenes/kufr/tiles/bottom_%02d_%04d.png" % (p, t + 1))
    save(help_picture("The guessing game", [
        "Lift covers to see part of the hidden animal,",
        "then click its name at the bottom.",
        "",
        "Four covers a round are free; after that every",
        "second one costs a star, and a wrong name three.",
        "Click anywhere to close this page."]), "images/help_screen_kufr.png")

    # the developer test screens
    save(test_background((70, 70, 90), (30, 30, 45), "Language test"), "scenes/performance/languages.png")
    save(test_background((60, 110, 80), (20, 50, 30), "Path and exchange test"), "scenes/performance/path.png")
    save(test_background((90, 70, 60), (40, 30, 25), "Plain scene"), "scenes/performance/plain.png")
    save(disk(), "scenes/performance/disk.png")
    save(parrot(), "scenes/performance/parrot.png")
    save(avatar((60, 120, 200, 255), "A"), "scenes/performance/avatar1.png")
    save(avatar((200, 90, 60, 255), "B"), "scenes/performance/avatar2.png")
    images = "map_menu/map/images/"
    save(flag([(0, 0, 0, 255), (220, 0, 0, 255), (255, 206, 0, 255)]), images + "language_german.png")
    save(flag([(1, 33, 105, 255), (255, 255, 255, 255), (200, 16, 46, 255)], vertical=True), images + "language_english.png")
    save(language_button("Deutsch", (90, 90, 110, 255)), images + "language_button_german.png")
    save(language_button("English", (90, 90, 110, 255)), images + "language_button_english.png")


if __name__ == "__main__":
    main()
