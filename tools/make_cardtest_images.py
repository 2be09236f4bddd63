#!/usr/bin/python3
"""Draws the pictures of the sample card test: the two tests' tables, the slots of the five
animal homes with their boards, marks and labels, the animal cards, the entry and final
screens, the buttons, the joker cards of the cheats and the tooltip, and the card test's
help picture.

Run from anywhere: /usr/bin/python3 tools/make_cardtest_images.py (Debian's python3-pil).
The outputs are committed. Where the pictures stand is written in the style
(content/screens/cardtest.lua), not here; the sizes below are what the style expects.
"""
import math
import os
import sys

from PIL import Image, ImageDraw

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_scene_images import canvas, font, gradient, save  # noqa: E402

INK = (60, 40, 20, 255)
WHITE = (255, 255, 255, 255)

# The five homes of the slots 1 to 5: board colours, top and bottom.
HOMES = {
    1: ("savannah", (235, 200, 110), (200, 150, 70)),
    2: ("polar", (225, 240, 250), (160, 200, 230)),
    3: ("jungle", (90, 160, 80), (40, 100, 45)),
    4: ("water", (110, 180, 230), (40, 100, 170)),
    5: ("aviary", (190, 225, 250), (130, 180, 220)),
}
SLOT_W, SLOT_H = 150, 200
BOARD_W, BOARD_H = 176, 276
CARD_W, CARD_H = 130, 180


# ---- tables and screens ------------------------------------------------------------------------

def table(accent):
    """The exam table: green baize under a wooden bar that carries the round's hint."""
    img = gradient(1024, 768, (45, 110, 65), (25, 75, 45))
    d = ImageDraw.Draw(img)
    for y in range(64, 768, 6):
        d.line([(0, y), (1024, y)], fill=(40, 100, 58, 255))
    d.rectangle([0, 0, 1023, 62], fill=(120, 80, 45, 255))
    d.rectangle([0, 58, 1023, 64], fill=accent)
    d.rounded_rectangle([170, 10, 854, 52], radius=12, fill=(235, 215, 170, 255), outline=INK, width=2)
    # The shelf the cards wait on, and the corner of the jokers.
    d.rounded_rectangle([140, 452, 884, 660], radius=18, fill=(30, 85, 50, 255), outline=accent, width=4)
    d.rounded_rectangle([8, 452, 132, 660], radius=14, outline=(200, 180, 120, 255), width=3)
    return img


def shade():
    return Image.new("RGBA", (1024, 768), (0, 0, 0, 110))


def entry_panel():
    """The exam room: a board on the wall where the entry screens stand."""
    img = gradient(1024, 768, (205, 180, 140), (150, 115, 80))
    d = ImageDraw.Draw(img)
    for x in range(0, 1024, 48):
        d.line([(x, 0), (x, 768)], fill=(185, 158, 118, 255), width=2)
    d.rectangle([0, 660, 1023, 767], fill=(110, 70, 40, 255))
    d.rounded_rectangle([212, 96, 812, 640], radius=22, fill=(60, 40, 25, 255))
    d.rounded_rectangle([226, 110, 798, 626], radius=16, fill=(245, 235, 205, 255), outline=(150, 110, 60, 255), width=4)
    return img


def certificate():
    """The final screen: the keeper's certificate with a ring where the new rank appears."""
    img = gradient(1024, 768, (90, 60, 40), (60, 40, 25))
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([172, 80, 852, 690], radius=10, fill=(250, 240, 210, 255), outline=(180, 140, 60, 255), width=8)
    d.rounded_rectangle([196, 104, 828, 666], radius=6, outline=(200, 160, 80, 255), width=3)
    for k in range(12):
        a = k * math.pi / 6
        x, y = 512 + 80 * math.cos(a), 330 + 80 * math.sin(a)
        d.ellipse([x - 14, y - 14, x + 14, y + 14], fill=(240, 200, 80, 255))
    d.ellipse([432, 250, 592, 410], fill=(250, 215, 90, 255), outline=(180, 130, 40, 255), width=5)
    d.ellipse([462, 280, 562, 380], fill=(250, 240, 210, 255))
    for dx in (-1, 1):
        d.polygon([(512 + dx * 30, 400), (512 + dx * 70, 520), (512 + dx * 45, 505), (512 + dx * 20, 530)],
                  fill=(190, 50, 45, 255))
    return img


def exam_seal():
    img = canvas(120, 120)
    d = ImageDraw.Draw(img)
    for k in range(16):
        a = k * math.pi / 8
        d.ellipse([60 + 48 * math.cos(a) - 10, 60 + 48 * math.sin(a) - 10,
                   60 + 48 * math.cos(a) + 10, 60 + 48 * math.sin(a) + 10], fill=(200, 60, 50, 255))
    d.ellipse([14, 14, 106, 106], fill=(220, 80, 60, 255), outline=(120, 30, 20, 255), width=3)
    d.polygon(star_points(60, 60, 30, 13), fill=(255, 220, 120, 255))
    return img


def ribbon():
    img = canvas(160, 100)
    d = ImageDraw.Draw(img)
    d.polygon([(0, 20), (160, 20), (140, 50), (160, 80), (0, 80), (20, 50)], fill=(70, 110, 190, 255))
    d.rectangle([20, 20, 140, 80], fill=(90, 140, 220, 255))
    for x in (50, 80, 110):
        d.polygon(star_points(x, 50, 14, 6), fill=(255, 220, 120, 255))
    return img


def star_points(cx, cy, outer, inner):
    pts = []
    for k in range(10):
        r = outer if k % 2 == 0 else inner
        a = -math.pi / 2 + k * math.pi / 5
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def star_icon():
    img = canvas(28, 28)
    ImageDraw.Draw(img).polygon(star_points(14, 14, 13, 6), fill=(255, 210, 60, 255), outline=(150, 100, 20, 255))
    return img


def transparent():
    return canvas(2, 2)


# ---- slots ---------------------------------------------------------------------------------------

def home_picture(d, home, w, h, oy):
    """A small emblem of the home on its board, above the slot."""
    if home == "savannah":
        d.rectangle([w // 2 - 4, oy + 10, w // 2 + 4, oy + 30], fill=(110, 70, 40, 255))
        d.ellipse([w // 2 - 30, oy - 2, w // 2 + 30, oy + 16], fill=(80, 130, 50, 255))
    elif home == "polar":
        d.polygon([(w // 2 - 34, oy + 28), (w // 2 - 10, oy), (w // 2 + 4, oy + 12), (w // 2 + 34, oy + 28)],
                  fill=WHITE, outline=(120, 160, 200, 255))
    elif home == "jungle":
        for k in range(5):
            a = math.pi + k * math.pi / 4
            d.line([(w // 2, oy + 30), (w // 2 + 28 * math.cos(a), oy + 30 + 28 * math.sin(a))],
                   fill=(30, 120, 40, 255), width=7)
    elif home == "water":
        for k in range(3):
            y = oy + 6 + 10 * k
            d.arc([w // 2 - 36, y, w // 2, y + 12], 180, 360, fill=WHITE, width=3)
            d.arc([w // 2, y, w // 2 + 36, y + 12], 0, 180, fill=WHITE, width=3)
    else:
        d.arc([w // 2 - 30, oy, w // 2 + 30, oy + 56], 180, 360, fill=(90, 90, 100, 255), width=4)
        for x in range(w // 2 - 24, w // 2 + 30, 12):
            d.line([(x, oy + 6), (x, oy + 28)], fill=(90, 90, 100, 255), width=2)


def slot_board(n):
    home, top, bottom = HOMES[n]
    img = gradient(BOARD_W, BOARD_H, top, bottom)
    mask = Image.new("L", (BOARD_W, BOARD_H), 0)
    ImageDraw.Draw(mask).rounded_rectangle([0, 0, BOARD_W - 1, BOARD_H - 1], radius=18, fill=255)
    img.putalpha(mask)
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([0, 0, BOARD_W - 1, BOARD_H - 1], radius=18, outline=INK, width=3)
    return img


def slot_label():
    img = canvas(160, 40)
    ImageDraw.Draw(img).rounded_rectangle([0, 0, 159, 39], radius=10, fill=(245, 235, 205, 255), outline=INK, width=2)
    return img


def slot_frame(n):
    """Where a card goes: a dashed card outline with the home's emblem inside."""
    home = HOMES[n][0]
    img = canvas(SLOT_W, SLOT_H)
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([2, 2, SLOT_W - 3, SLOT_H - 3], radius=12, fill=(255, 255, 255, 60))
    for x in range(10, SLOT_W - 10, 16):
        d.line([(x, 3), (x + 8, 3)], fill=WHITE, width=3)
        d.line([(x, SLOT_H - 4), (x + 8, SLOT_H - 4)], fill=WHITE, width=3)
    for y in range(10, SLOT_H - 10, 16):
        d.line([(3, y), (3, y + 8)], fill=WHITE, width=3)
        d.line([(SLOT_W - 4, y), (SLOT_W - 4, y + 8)], fill=WHITE, width=3)
    home_picture(d, home, SLOT_W, SLOT_H, 80)
    return img


def mark(correct):
    img = canvas(56, 56)
    d = ImageDraw.Draw(img)
    d.ellipse([2, 2, 53, 53], fill=(60, 170, 70, 255) if correct else (200, 50, 40, 255), outline=WHITE, width=3)
    if correct:
        d.line([(15, 29), (25, 39), (42, 18)], fill=WHITE, width=6)
    else:
        d.line([(17, 17), (39, 39)], fill=WHITE, width=6)
        d.line([(39, 17), (17, 39)], fill=WHITE, width=6)
    return img


# ---- cards ---------------------------------------------------------------------------------------

def card_base(colour):
    img = canvas(CARD_W, CARD_H)
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([0, 0, CARD_W - 1, CARD_H - 1], radius=12, fill=(250, 245, 230, 255), outline=INK, width=3)
    d.rounded_rectangle([9, 9, CARD_W - 10, 132], radius=8, fill=colour)
    return img, d


def eyes(d, x, y, gap=14, r=4):
    for dx in (-gap // 2, gap // 2):
        d.ellipse([x + dx - r, y - r, x + dx + r, y + r], fill=(20, 20, 20, 255))


def lion(d):
    for k in range(14):
        a = k * math.pi / 7
        d.ellipse([65 + 38 * math.cos(a) - 16, 68 + 38 * math.sin(a) - 16,
                   65 + 38 * math.cos(a) + 16, 68 + 38 * math.sin(a) + 16], fill=(190, 100, 30, 255))
    d.ellipse([37, 40, 93, 96], fill=(240, 190, 90, 255))
    eyes(d, 65, 62, 18)
    d.polygon([(59, 74), (71, 74), (65, 82)], fill=(110, 60, 40, 255))


def penguin(d):
    d.ellipse([35, 22, 95, 126], fill=(30, 30, 40, 255))
    d.ellipse([46, 48, 84, 122], fill=WHITE)
    eyes(d, 65, 40, 16, 3)
    d.polygon([(58, 50), (72, 50), (65, 60)], fill=(250, 150, 40, 255))


def parrot(d):
    d.ellipse([38, 30, 92, 122], fill=(220, 40, 40, 255))
    d.ellipse([44, 66, 90, 112], fill=(60, 120, 220, 255))
    d.ellipse([50, 22, 86, 58], fill=(230, 50, 45, 255))
    d.polygon([(82, 36), (98, 44), (84, 54)], fill=(250, 220, 90, 255))
    eyes(d, 70, 36, 0, 4)


def crocodile(d):
    d.rounded_rectangle([14, 66, 116, 100], radius=16, fill=(70, 140, 60, 255))
    for x in range(30, 110, 12):
        d.polygon([(x, 66), (x + 6, 76), (x + 12, 66)], fill=WHITE)
    d.ellipse([26, 50, 46, 70], fill=(70, 140, 60, 255))
    d.ellipse([32, 56, 40, 64], fill=(20, 20, 20, 255))
    for x in range(50, 110, 16):
        d.ellipse([x, 94, x + 10, 104], fill=(50, 110, 45, 255))


def zebra(d):
    d.ellipse([40, 26, 90, 120], fill=WHITE, outline=(20, 20, 20, 255), width=2)
    for y in range(36, 110, 14):
        d.line([(44, y), (86, y + 6)], fill=(20, 20, 20, 255), width=5)
    d.polygon([(44, 30), (50, 12), (58, 30)], fill=(20, 20, 20, 255))
    d.polygon([(72, 30), (80, 12), (86, 30)], fill=(20, 20, 20, 255))
    d.ellipse([48, 92, 82, 122], fill=(80, 80, 80, 255))
    eyes(d, 65, 56, 22)


def seal(d):
    d.ellipse([20, 50, 110, 118], fill=(140, 150, 160, 255))
    d.ellipse([70, 30, 112, 72], fill=(150, 160, 170, 255))
    eyes(d, 92, 46, 14, 3)
    for dy in (-4, 0, 4):
        d.line([(98, 58 + dy), (120, 54 + 2 * dy)], fill=(40, 40, 40, 255), width=1)
    d.polygon([(40, 110), (26, 126), (56, 118)], fill=(120, 130, 140, 255))


def fish(d):
    d.ellipse([24, 48, 96, 104], fill=(250, 140, 40, 255))
    d.polygon([(92, 76), (116, 54), (116, 98)], fill=(240, 110, 30, 255))
    for x in (48, 64):
        d.line([(x, 52), (x, 100)], fill=WHITE, width=5)
    d.ellipse([32, 66, 42, 76], fill=(20, 20, 20, 255))


def toucan(d):
    d.ellipse([28, 44, 78, 124], fill=(25, 25, 30, 255))
    d.ellipse([38, 56, 64, 82], fill=WHITE)
    d.polygon([(62, 52), (114, 60), (62, 74)], fill=(250, 160, 30, 255))
    d.polygon([(62, 52), (96, 56), (62, 62)], fill=(250, 220, 60, 255))
    eyes(d, 52, 62, 0, 4)


ANIMALS = {
    "lion": ((235, 210, 140, 255), lion),
    "penguin": ((200, 225, 245, 255), penguin),
    "parrot": ((170, 215, 240, 255), parrot),
    "crocodile": ((140, 200, 130, 255), crocodile),
    "zebra": ((235, 210, 140, 255), zebra),
    "seal": ((200, 225, 245, 255), seal),
    "fish": ((120, 180, 230, 255), fish),
    "toucan": ((140, 200, 130, 255), toucan),
}


def card(name):
    colour, draw = ANIMALS[name]
    img, d = card_base(colour)
    draw(d)
    return img


def joker():
    """The cheat: a joker card that puts one wrong card right."""
    img = canvas(90, 120)
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([0, 0, 89, 119], radius=10, fill=(120, 60, 160, 255), outline=(250, 220, 120, 255), width=4)
    d.polygon(star_points(45, 52, 28, 12), fill=(255, 220, 90, 255))
    d.text((45, 98), "?", font=font(22), fill=WHITE, anchor="mm")
    return img


def badge():
    img = canvas(48, 48)
    ImageDraw.Draw(img).ellipse([1, 1, 46, 46], fill=(250, 220, 90, 255), outline=INK, width=3)
    return img


# ---- buttons -------------------------------------------------------------------------------------

def button(w, h, colour, edge):
    img = canvas(w, h)
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([0, 3, w - 1, h - 1], radius=h // 2 - 2, fill=edge)
    d.rounded_rectangle([0, 0, w - 1, h - 5], radius=h // 2 - 2, fill=colour, outline=edge, width=2)
    return img


def round_button(colour):
    img = canvas(60, 60)
    d = ImageDraw.Draw(img)
    d.ellipse([1, 1, 58, 58], fill=colour, outline=INK, width=3)
    # A folded map.
    d.polygon([(16, 20), (26, 16), (34, 20), (44, 16), (44, 40), (34, 44), (26, 40), (16, 44)], fill=(245, 235, 205, 255), outline=INK)
    d.line([(26, 16), (26, 40)], fill=INK, width=2)
    d.line([(34, 20), (34, 44)], fill=INK, width=2)
    return img


def wand():
    img = canvas(56, 56)
    d = ImageDraw.Draw(img)
    d.line([(10, 48), (38, 20)], fill=(60, 40, 30, 255), width=7)
    d.polygon(star_points(40, 17, 14, 6), fill=(255, 220, 90, 255), outline=INK)
    return img


def map_icon():
    img = round_button((120, 180, 110, 255)).resize((56, 56))
    return img


def tooltip():
    """The tooltip's panel in the lower right quarter: the set is placed by its centre, the
    text by its top left corner, and both then stand at the mouse."""
    img = canvas(560, 140)
    ImageDraw.Draw(img).rounded_rectangle([280, 70, 559, 139], radius=10, fill=(250, 240, 200, 235), outline=INK, width=2)
    return img


def help_screen():
    img = canvas(700, 480)
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([0, 0, 699, 479], radius=24, fill=(245, 235, 205, 245), outline=INK, width=4)
    # Card, arrow, slot: what a round asks for.
    base, cd = card_base((235, 210, 140, 255))
    lion(cd)
    img.alpha_composite(base, (90, 150))
    d.line([(250, 240), (400, 240)], fill=INK, width=8)
    d.polygon([(400, 222), (430, 240), (400, 258)], fill=INK)
    img.alpha_composite(slot_board(1).resize((150, 235)), (460, 120))
    img.alpha_composite(slot_frame(1).resize((120, 160)), (475, 150))
    img.alpha_composite(mark(True), (560, 110))
    return img


def main():
    save(table((230, 190, 90, 255)), "scenes/cardtest/table_001.png")
    save(table((120, 190, 240, 255)), "scenes/cardtest/table_002.png")
    save(shade(), "scenes/cardtest/shade.png")
    save(entry_panel(), "scenes/cardtest/entry_panel.png")
    save(certificate(), "scenes/cardtest/certificate.png")
    save(exam_seal(), "scenes/cardtest/exam_seal.png")
    save(ribbon(), "scenes/cardtest/round_ribbon.png")
    save(star_icon(), "scenes/cardtest/star.png")
    save(transparent(), "scenes/cardtest/none.png")
    for n in HOMES:
        save(slot_board(n), "scenes/cardtest/slot_board_%d.png" % n)
        save(slot_frame(n), "scenes/cardtest/slot_%d.png" % n)
    save(slot_label(), "scenes/cardtest/slot_label.png")
    save(mark(True), "scenes/cardtest/mark_correct.png")
    save(mark(False), "scenes/cardtest/mark_incorrect.png")
    for name in ANIMALS:
        save(card(name), "scenes/cardtest/card_%s.png" % name)
    save(joker(), "scenes/cardtest/joker.png")
    save(badge(), "scenes/cardtest/cheat_badge.png")
    save(button(220, 56, (90, 160, 80, 255), (40, 90, 40, 255)), "scenes/cardtest/finish.png")
    save(button(220, 56, (120, 195, 105, 255), (40, 90, 40, 255)), "scenes/cardtest/finish_over.png")
    save(button(220, 56, (60, 120, 55, 255), (30, 70, 30, 255)), "scenes/cardtest/finish_down.png")
    save(button(300, 56, (200, 140, 70, 255), (110, 70, 35, 255)), "scenes/cardtest/button.png")
    save(button(300, 56, (225, 170, 95, 255), (110, 70, 35, 255)), "scenes/cardtest/button_over.png")
    save(button(300, 56, (170, 115, 55, 255), (90, 55, 25, 255)), "scenes/cardtest/button_down.png")
    save(round_button((90, 150, 80, 255)), "scenes/cardtest/map.png")
    save(round_button((120, 190, 110, 255)), "scenes/cardtest/map_over.png")
    save(round_button((60, 110, 55, 255)), "scenes/cardtest/map_down.png")
    save(wand(), "scenes/cardtest/wand.png")
    save(map_icon(), "scenes/cardtest/map_icon.png")
    save(tooltip(), "map_menu/map/images/cardtest_tooltip.png")
    save(help_screen(), "images/help_screen_cardtest.png")


if __name__ == "__main__":
    main()
