#!/usr/bin/python3
"""Draws the pictures of the channel game (the food network): the depot with its road and
conveyor hall, the conveyor ways, turntables, doors, the car, the food cans, the feeding
chutes and their animals, the start screen, the signs of the map and help buttons, the
score board, and the game's help picture.

Run from anywhere: /usr/bin/python3 tools/make_channel_images.py (Debian's python3-pil).
The outputs are committed. Where the pictures stand is written in content/screens/channel.lua;
the sizes of the ways here must match the network described there.
"""
import math
import os
import sys

from PIL import Image, ImageDraw

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_scene_images import INK, canvas, font, gradient, help_page, save  # noqa: E402

DIR = "scenes/channel/"
BELT = 18  # the width of a conveyor way
BELT_DARK = (70, 72, 80, 255)
BELT_LIGHT = (120, 124, 134, 255)


def belt(length, vertical):
    """A conveyor way: a dark belt between light rails, with cross slats."""
    w, h = (BELT, length) if vertical else (length, BELT)
    img = canvas(w, h)
    d = ImageDraw.Draw(img)
    d.rectangle([0, 0, w - 1, h - 1], fill=BELT_DARK)
    if vertical:
        d.line([(0, 0), (0, h - 1)], fill=BELT_LIGHT, width=3)
        d.line([(w - 1, 0), (w - 1, h - 1)], fill=BELT_LIGHT, width=3)
        for y in range(4, h, 10):
            d.line([(3, y), (w - 4, y)], fill=(95, 98, 108, 255), width=2)
    else:
        d.line([(0, 0), (w - 1, 0)], fill=BELT_LIGHT, width=3)
        d.line([(0, h - 1), (w - 1, h - 1)], fill=BELT_LIGHT, width=3)
        for x in range(4, w, 10):
            d.line([(x, 3), (x, h - 4)], fill=(95, 98, 108, 255), width=2)
    return img


def background():
    img = gradient(1024, 768, (150, 200, 120), (110, 165, 85))
    d = ImageDraw.Draw(img)
    # The road the car comes along, and the three loading bays on its lower edge.
    d.rectangle([0, 52, 1023, 136], fill=(110, 110, 115, 255))
    for x in range(0, 1024, 60):
        d.rectangle([x, 92, x + 30, 96], fill=(235, 235, 220, 255))
    for i, x in enumerate((352, 512, 672)):
        d.rectangle([x - 34, 120, x + 34, 146], fill=(200, 170, 90, 255), outline=INK, width=2)
        d.text((x, 133), str(i + 1), font=font(16), fill=INK, anchor="mm")
    # The conveyor hall.
    d.rounded_rectangle([230, 140, 798, 584], radius=16, fill=(205, 195, 175, 255),
                        outline=(95, 70, 45, 255), width=6)
    for y in range(160, 580, 40):
        d.line([(240, y), (788, y)], fill=(195, 184, 163, 255), width=1)
    # The enclosures the feeding chutes lead to.
    # The monkey's (x 272), the penguin's (x 392) and the lion's (x 512).
    for centre, colour in ((272, (150, 190, 110)), (392, (190, 220, 245)), (512, (215, 185, 120))):
        d.rounded_rectangle([centre - 58, 596, centre + 58, 740], radius=12, fill=colour + (255,),
                            outline=(95, 70, 45, 255), width=4)
    # The score board's post.
    d.rectangle([904, 280, 916, 420], fill=(120, 85, 50, 255))
    return img


def turntable(points_right=False):
    """A turntable; its arrow shows where it sends the cans, and the picture turns a
    quarter clockwise with it: down, then left (or right, then down)."""
    img = canvas(48, 48)
    d = ImageDraw.Draw(img)
    d.ellipse([1, 1, 46, 46], fill=(160, 60, 40, 255), outline=INK, width=3)
    d.ellipse([8, 8, 39, 39], fill=(215, 120, 60, 255))
    arrow = [(24, 38), (34, 24), (28, 24), (28, 10), (20, 10), (20, 24), (14, 24)]
    if points_right:
        arrow = [(y, 48 - x) for x, y in arrow]
    d.polygon(arrow, fill=(250, 235, 200, 255), outline=INK)
    return img


def return_hatch():
    """Where a can sent back to the car goes: a hatch with a turning-back arrow."""
    img = canvas(48, 48)
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([2, 2, 45, 45], radius=8, fill=(90, 90, 100, 255), outline=INK, width=3)
    d.arc([10, 10, 38, 38], 200, 520, fill=(240, 200, 60, 255), width=4)
    d.polygon([(8, 20), (18, 14), (18, 26)], fill=(240, 200, 60, 255))
    return img


def door():
    img = canvas(44, 60)
    d = ImageDraw.Draw(img)
    d.rectangle([0, 0, 43, 59], fill=(150, 110, 70, 255), outline=INK, width=3)
    for y in range(8, 56, 10):
        d.line([(4, y), (39, y)], fill=(120, 85, 50, 255), width=3)
    return img


def car():
    img = canvas(130, 64)
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([0, 6, 88, 50], radius=6, fill=(240, 240, 235, 255), outline=INK, width=3)
    d.text((44, 28), "ZOO FOOD", font=font(12), fill=(40, 110, 50, 255), anchor="mm")
    d.rounded_rectangle([88, 18, 126, 50], radius=8, fill=(60, 130, 70, 255), outline=INK, width=3)
    d.rectangle([104, 24, 120, 36], fill=(190, 225, 240, 255))
    for x in (22, 66, 108):
        d.ellipse([x - 11, 42, x + 11, 63], fill=(40, 40, 40, 255))
        d.ellipse([x - 4, 49, x + 4, 57], fill=(170, 170, 170, 255))
    return img


def food(kind):
    """A can with the label of its food: 1 fish, 2 bananas, 3 meat."""
    img = canvas(18, 18)
    d = ImageDraw.Draw(img)
    colour = {1: (70, 130, 200, 255), 2: (235, 200, 40, 255), 3: (200, 60, 50, 255)}[kind]
    d.rounded_rectangle([1, 1, 16, 16], radius=4, fill=colour, outline=INK, width=2)
    if kind == 1:
        d.polygon([(4, 9), (9, 6), (13, 9), (9, 12)], fill=(240, 240, 250, 255))
        d.polygon([(13, 9), (15, 6), (15, 12)], fill=(240, 240, 250, 255))
    elif kind == 2:
        d.arc([4, 2, 14, 14], 40, 160, fill=(120, 80, 20, 255), width=3)
    else:
        d.ellipse([5, 5, 12, 12], fill=(250, 210, 200, 255))
        d.line([(11, 11), (15, 15)], fill=(250, 240, 230, 255), width=2)
    return img


def chute():
    img = canvas(48, 48)
    d = ImageDraw.Draw(img)
    d.ellipse([2, 2, 45, 45], fill=(60, 50, 40, 255), outline=INK, width=3)
    d.ellipse([12, 12, 35, 35], fill=(25, 20, 15, 255))
    return img


def animal(kind, eating):
    img = canvas(110, 100)
    d = ImageDraw.Draw(img)
    mouth = (200, 40, 40, 255)
    if kind == 1:  # a penguin, for the fish
        d.ellipse([30, 20, 80, 98], fill=(30, 30, 40, 255))
        d.ellipse([40, 36, 70, 94], fill=(245, 245, 250, 255))
        d.ellipse([38, 4, 72, 38], fill=(30, 30, 40, 255))
        d.ellipse([48, 14, 54, 20], fill=(250, 250, 250, 255))
        beak = [(55, 22), (72, 26), (55, 30)] if not eating else [(55, 18), (74, 16), (60, 24), (74, 32), (55, 30)]
        d.polygon(beak, fill=(240, 160, 30, 255))
    elif kind == 2:  # a monkey, for the bananas
        d.ellipse([28, 40, 82, 98], fill=(130, 85, 45, 255))
        d.ellipse([30, 6, 80, 52], fill=(130, 85, 45, 255))
        d.ellipse([20, 16, 36, 32], fill=(150, 105, 60, 255))
        d.ellipse([74, 16, 90, 32], fill=(150, 105, 60, 255))
        d.ellipse([40, 18, 70, 48], fill=(225, 190, 150, 255))
        d.ellipse([46, 24, 51, 29], fill=INK)
        d.ellipse([59, 24, 64, 29], fill=INK)
        if eating:
            d.ellipse([48, 34, 62, 46], fill=mouth)
        else:
            d.arc([48, 32, 62, 42], 20, 160, fill=INK, width=2)
    else:  # a lion, for the meat
        d.ellipse([20, 2, 90, 72], fill=(190, 120, 40, 255))
        d.ellipse([32, 14, 78, 60], fill=(235, 185, 90, 255))
        d.ellipse([30, 56, 80, 98], fill=(235, 185, 90, 255))
        d.ellipse([44, 28, 50, 34], fill=INK)
        d.ellipse([60, 28, 66, 34], fill=INK)
        if eating:
            d.ellipse([46, 40, 64, 56], fill=mouth)
        else:
            d.line([(48, 46), (62, 46)], fill=INK, width=2)
    return img


def blue_overlay():
    return Image.new("RGBA", (1024, 768), (40, 90, 170, 150))


def start_button(state):
    fill = {"na": (70, 150, 70), "mo": (95, 180, 95), "down": (50, 120, 50)}[state]
    img = canvas(240, 80)
    d = ImageDraw.Draw(img)
    off = 3 if state == "down" else 0
    d.rounded_rectangle([0, off, 239, 79], radius=20, fill=fill + (255,), outline=INK, width=4)
    d.text((120, 40 + off), "START", font=font(34), fill=(255, 250, 230, 255), anchor="mm")
    return img


def sign(width):
    img = canvas(width, 90)
    d = ImageDraw.Draw(img)
    d.rectangle([width // 2 - 6, 60, width // 2 + 6, 89], fill=(120, 85, 50, 255))
    d.rounded_rectangle([0, 0, width - 1, 70], radius=10, fill=(170, 125, 75, 255), outline=INK, width=3)
    return img


def board():
    img = canvas(200, 130)
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([0, 0, 199, 129], radius=14, fill=(110, 75, 45, 255), outline=INK, width=5)
    d.line([(12, 64), (188, 64)], fill=(140, 100, 65, 255), width=2)
    return img


def heart():
    img = canvas(40, 40)
    d = ImageDraw.Draw(img)
    d.ellipse([3, 6, 21, 24], fill=(220, 50, 60, 255))
    d.ellipse([19, 6, 37, 24], fill=(220, 50, 60, 255))
    d.polygon([(4, 18), (36, 18), (20, 36)], fill=(220, 50, 60, 255))
    return img


def help_screen():
    img = help_page("The food network",
                    ["The car brings cans of food to the three bays;",
                     "they run along the belts to the animals.",
                     "Click a turntable to turn it: it sends the cans the other way",
                     "(a turntable busy with a can stays put). Left alone, they send",
                     "every can back to the car.",
                     "",
                     "Fish for the penguin, bananas for the monkey, meat for the lion.",
                     "A can for the wrong animal costs a life; the third ends the game.",
                     "Click anywhere to close this page."], first_y=130, size=19)
    # The three cans and their animals.
    for i in range(3):
        x = 250 + 150 * i
        img.alpha_composite(food(i + 1).resize((36, 36)), (x - 60, 465))
        img.alpha_composite(animal(i + 1, False).resize((55, 50)), (x - 10, 458))
    return img


def main():
    save(background(), DIR + "background.png")
    for length in (150, 120, 140, 70):
        save(belt(length, True), DIR + "belt_v%d.png" % length)
    for length in (161, 121):
        save(belt(length, False), DIR + "belt_h%d.png" % length)
    save(turntable(), DIR + "turntable.png")
    save(turntable(True), DIR + "turntable_right.png")
    save(return_hatch(), DIR + "return.png")
    save(door(), DIR + "door.png")
    save(car(), DIR + "car.png")
    for kind in (1, 2, 3):
        save(food(kind), DIR + "food%d.png" % kind)
        save(animal(kind, False), DIR + "animal%d.png" % kind)
        save(animal(kind, True), DIR + "animal%d_eating.png" % kind)
    save(chute(), DIR + "chute.png")
    save(blue_overlay(), DIR + "blue.png")
    for state in ("na", "mo", "down"):
        save(start_button(state), DIR + "start_%s.png" % state)
    save(sign(160), DIR + "sign.png")
    save(sign(84), DIR + "sign_help.png")
    save(board(), DIR + "board.png")
    save(heart(), DIR + "heart.png")
    save(help_screen(), "images/help_screen_channel.png")


if __name__ == "__main__":
    main()
