#!/usr/bin/python3
"""Draws the pictures of the scripted screens: the TV studio that celebrates the player's
milestones (the studio, its presenter, the on-air sign, the spotlight, the camera, the
trophy, the light on the speaker and the skip button) and the cutscenes (the intro's arrival at the zoo gate, the
outro's evening, the intermezzo's stage, the tour bus, the director and the player's rank
figures).

Run from the repository root: /usr/bin/python3 tools/make_scripted_images.py (Debian's
python3-pil). The outputs are committed. Where the pictures stand is written in the screen
styles (content/screens/tv_studio.lua, intro.lua, outro.lua, intermezzo_first.lua).
"""
from PIL import ImageDraw, ImageFilter
import math
import random

# The drawing helpers of the scene pictures (same content folder).
from make_scene_images import canvas, font, gradient, save

INK = (40, 30, 20, 255)
RANKS = 7


# ---- people ------------------------------------------------------------------------------------

def person(w, h, coat, hair, skin=(240, 200, 160, 255), extra=None):
    """A standing figure: body, head, hair and a smile; `extra` draws what it holds."""
    img = canvas(w, h)
    d = ImageDraw.Draw(img)
    cx = w // 2
    d.rounded_rectangle([cx - 50, 105, cx + 50, h - 1], radius=30, fill=coat, outline=INK, width=3)
    d.polygon([(cx - 14, 105), (cx + 14, 105), (cx, 140)], fill=(245, 240, 230, 255))
    d.ellipse([cx - 40, 25, cx + 40, 105], fill=skin, outline=INK, width=3)
    d.chord([cx - 42, 18, cx + 42, 80], 180, 360, fill=hair, outline=INK, width=2)
    d.ellipse([cx - 20, 58, cx - 12, 66], fill=INK)
    d.ellipse([cx + 12, 58, cx + 20, 66], fill=INK)
    d.arc([cx - 17, 68, cx + 17, 92], 20, 160, fill=INK, width=3)
    if extra:
        extra(d, cx, h)
    return img


def presenter():
    def microphone(d, cx, h):
        d.line([(cx + 38, 170), (cx + 58, 130)], fill=(60, 60, 70, 255), width=6)
        d.ellipse([cx + 50, 112, cx + 70, 134], fill=(90, 90, 100, 255), outline=INK, width=2)
    return person(150, 260, (170, 40, 60, 255), (90, 50, 20, 255), extra=microphone)


def director():
    def clipboard(d, cx, h):
        d.rectangle([cx - 70, 150, cx - 30, 200], fill=(200, 160, 100, 255), outline=INK, width=2)
        d.rectangle([cx - 64, 158, cx - 36, 194], fill=(250, 250, 245, 255))
        for y in (166, 176, 186):
            d.line([(cx - 60, y), (cx - 40, y)], fill=(120, 120, 130, 255), width=2)
    return person(160, 250, (50, 90, 150, 255), (30, 20, 20, 255), extra=clipboard)


def rank_figure(n):
    """The player at rank n: the keeper's cap and a badge with the number."""
    def badge(d, cx, h):
        d.ellipse([cx - 22, 150, cx + 22, 194], fill=(230, 180, 40, 255), outline=(110, 70, 0, 255), width=3)
        d.text((cx, 173), str(n), font=font(26), fill=(90, 40, 0, 255), anchor="mm")
    img = person(150, 240, (60, 110, 60, 255), (170, 130, 70, 255), extra=badge)
    d = ImageDraw.Draw(img)
    d.rectangle([28, 14, 122, 30], fill=(170, 130, 70, 255), outline=INK, width=2)
    return img


# ---- the TV studio ---------------------------------------------------------------------------------

def studio_background():
    img = gradient(1024, 768, (30, 35, 70), (60, 40, 90))
    d = ImageDraw.Draw(img)
    # The big screen behind the stage, with the zoo's paw.
    d.rounded_rectangle([312, 90, 712, 330], radius=14, fill=(20, 20, 30, 255), outline=(150, 150, 170, 255), width=6)
    inner = gradient(380, 220, (40, 120, 90), (20, 70, 60))
    img.paste(inner, (322, 100))
    d.ellipse([482, 190, 542, 250], fill=(240, 220, 120, 255))
    for dx, dy in ((-38, -30), (-14, -52), (14, -52), (38, -30)):
        d.ellipse([512 + dx - 13, 210 + dy - 13, 512 + dx + 13, 210 + dy + 13], fill=(240, 220, 120, 255))
    # Trusses with lamps.
    for y in (40, 52):
        d.line([(0, y), (1024, y)], fill=(120, 120, 130, 255), width=4)
    for x in range(0, 1024, 24):
        d.line([(x, 40), (x + 12, 52)], fill=(120, 120, 130, 255), width=2)
    for x in (120, 300, 724, 904):
        d.rectangle([x - 14, 52, x + 14, 80], fill=(50, 50, 60, 255), outline=(20, 20, 20, 255), width=2)
    # The stage and its floor.
    d.polygon([(0, 520), (1024, 520), (1024, 768), (0, 768)], fill=(90, 60, 40, 255))
    for x in range(-400, 1400, 80):
        d.line([(512 + (x - 512) * 0.4, 520), (x, 768)], fill=(70, 45, 30, 255), width=2)
    d.rectangle([0, 508, 1024, 522], fill=(160, 120, 70, 255))
    d.ellipse([232, 560, 792, 700], fill=(110, 75, 50, 255), outline=(170, 130, 80, 255), width=4)
    return img


def onair_sign():
    img = canvas(180, 60)
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([0, 0, 179, 59], radius=12, fill=(210, 30, 40, 255), outline=(80, 0, 0, 255), width=4)
    d.text((90, 31), "ON AIR", font=font(30), fill=(255, 240, 220, 255), anchor="mm")
    return img


def spotlight():
    img = canvas(360, 470)
    d = ImageDraw.Draw(img)
    d.polygon([(150, 0), (210, 0), (360, 470), (0, 470)], fill=(255, 240, 170, 70))
    return img.filter(ImageFilter.GaussianBlur(6))


def camera():
    img = canvas(170, 230)
    d = ImageDraw.Draw(img)
    for x0, x1 in ((85, 20), (85, 150), (85, 85)):
        d.line([(x0, 120), (x1, 229)], fill=(50, 50, 55, 255), width=6)
    d.rounded_rectangle([30, 40, 140, 110], radius=10, fill=(60, 60, 70, 255), outline=INK, width=3)
    d.rectangle([0, 55, 32, 95], fill=(40, 40, 45, 255), outline=INK, width=3)
    d.ellipse([120, 50, 132, 62], fill=(230, 40, 40, 255))
    return img


def trophy():
    img = canvas(120, 150)
    d = ImageDraw.Draw(img)
    gold, dark = (240, 190, 50, 255), (140, 90, 10, 255)
    d.arc([0, 10, 40, 60], 90, 270, fill=dark, width=6)
    d.arc([80, 10, 120, 60], 270, 90, fill=dark, width=6)
    d.chord([15, -40, 105, 90], 0, 180, fill=gold, outline=dark, width=3)
    d.rectangle([50, 90, 70, 120], fill=gold, outline=dark, width=2)
    d.rectangle([25, 120, 95, 149], fill=(90, 60, 30, 255), outline=dark, width=3)
    d.text((60, 44), "★", font=font(30), fill=(255, 250, 210, 255), anchor="mm")
    return img


def speaker_glow():
    """The light that falls on whoever is speaking."""
    img = canvas(240, 70)
    ImageDraw.Draw(img).ellipse([10, 10, 229, 59], fill=(255, 240, 170, 150))
    return img.filter(ImageFilter.GaussianBlur(7))


def skip_button():
    img = canvas(140, 44)
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([0, 0, 139, 43], radius=20, fill=(240, 230, 200, 230), outline=(80, 60, 30, 255), width=3)
    d.text((70, 23), "Skip »", font=font(22), fill=(80, 50, 20, 255), anchor="mm")
    return img


# ---- the cutscenes ---------------------------------------------------------------------------------

def sky_with_ground(top, bottom, ground, seed):
    img = gradient(1024, 768, top, bottom)
    # Light clouds, blended over the sky.
    clouds = canvas(1024, 768)
    c = ImageDraw.Draw(clouds)
    rng = random.Random(seed)
    for _ in range(6):
        x, y = rng.randint(0, 1024), rng.randint(40, 260)
        for k in range(4):
            c.ellipse([x + k * 30 - 40, y - 18 + (k % 2) * 6, x + k * 30 + 30, y + 22], fill=(255, 255, 255, 90))
    img.alpha_composite(clouds)
    d = ImageDraw.Draw(img)
    d.polygon([(0, 560)] + [(x, 540 + 18 * math.sin(x / 90.0)) for x in range(0, 1025, 32)] + [(1024, 768), (0, 768)],
              fill=ground)
    d.rectangle([0, 610, 1024, 680], fill=(180, 160, 120, 255))
    return img


def zoo_gate(d, cx):
    d.rectangle([cx - 230, 300, cx - 190, 612], fill=(140, 100, 60, 255), outline=INK, width=3)
    d.rectangle([cx + 190, 300, cx + 230, 612], fill=(140, 100, 60, 255), outline=INK, width=3)
    d.rounded_rectangle([cx - 250, 260, cx + 250, 330], radius=16, fill=(60, 120, 60, 255), outline=INK, width=4)
    d.text((cx, 296), "ZOO", font=font(44), fill=(255, 240, 190, 255), anchor="mm")
    for x in range(cx - 180, cx + 190, 30):
        d.line([(x, 340), (x, 612)], fill=(90, 90, 90, 255), width=4)


def intro_background():
    img = sky_with_ground((250, 190, 140), (150, 200, 240), (80, 150, 70, 255), 3)
    zoo_gate(ImageDraw.Draw(img), 600)
    return img


def outro_background():
    img = sky_with_ground((60, 40, 110), (240, 130, 80), (50, 100, 50, 255), 4)
    d = ImageDraw.Draw(img)
    d.ellipse([760, 380, 900, 520], fill=(255, 210, 120, 255))
    zoo_gate(d, 400)
    rng = random.Random(5)
    for _ in range(40):
        x, y = rng.randint(0, 1024), rng.randint(0, 240)
        d.ellipse([x, y, x + 3, y + 3], fill=(255, 255, 230, 255))
    return img


def intermezzo_background():
    img = gradient(1024, 768, (40, 60, 110), (120, 70, 120))
    d = ImageDraw.Draw(img)
    d.rectangle([0, 560, 1024, 768], fill=(100, 70, 50, 255))
    d.rectangle([0, 548, 1024, 562], fill=(170, 130, 80, 255))
    for x in (0, 904):
        d.rectangle([x, 0, x + 120, 560], fill=(150, 30, 40, 255))
        for k in range(6):
            d.line([(x + 10 + k * 20, 0), (x + 10 + k * 20, 560)], fill=(110, 20, 30, 255), width=4)
    d.text((512, 120), "Promotion!", font=font(56), fill=(255, 230, 150, 255), anchor="mm")
    return img


def tour_bus():
    img = canvas(300, 150)
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([0, 10, 299, 120], radius=22, fill=(240, 200, 40, 255), outline=INK, width=4)
    for x in range(20, 260, 56):
        d.rounded_rectangle([x, 26, x + 44, 66], radius=6, fill=(170, 220, 250, 255), outline=INK, width=3)
    d.text((150, 92), "ZOO TOURS", font=font(22), fill=(90, 50, 10, 255), anchor="mm")
    for x in (60, 240):
        d.ellipse([x - 26, 100, x + 26, 149], fill=(40, 40, 40, 255), outline=INK, width=3)
        d.ellipse([x - 10, 116, x + 10, 134], fill=(180, 180, 180, 255))
    return img


def main():
    save(studio_background(), "scenes/tv_studio/background.png")
    save(presenter(), "scenes/tv_studio/presenter.png")
    save(onair_sign(), "scenes/tv_studio/onair.png")
    save(spotlight(), "scenes/tv_studio/spotlight.png")
    save(camera(), "scenes/tv_studio/camera.png")
    save(trophy(), "scenes/tv_studio/trophy.png")
    save(skip_button(), "scenes/tv_studio/skip.png")
    save(speaker_glow(), "scenes/tv_studio/speaker_glow.png")

    save(intro_background(), "scenes/cutscenes/intro_background.png")
    save(outro_background(), "scenes/cutscenes/outro_background.png")
    save(intermezzo_background(), "scenes/cutscenes/intermezzo_background.png")
    save(tour_bus(), "scenes/cutscenes/bus.png")
    save(director(), "scenes/cutscenes/director.png")
    for n in range(1, RANKS + 1):
        save(rank_figure(n), "scenes/cutscenes/rank%d.png" % n)


if __name__ == "__main__":
    main()
