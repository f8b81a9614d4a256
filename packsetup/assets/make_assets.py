#!/usr/bin/env python3
"""Stand-ins for packsetup's look, made at build time when the real files are
not in this folder: the background picture, the window icon and the skin.

Usage: make_assets.py picture|icon|skin OUTPUT
Needs ImageMagick's convert and the WenQuanYi fonts."""
import os
import random
import struct
import subprocess
import sys
import tempfile
import zlib

FONT = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc"
GOLD = "#d9b866"


def run(*args):
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL)


def make_picture(out):
    """230 x 460, progressive JFIF, three components: night sky over ink-wash
    hills, meteor streaks, the game's name in gold at the top."""
    with tempfile.TemporaryDirectory() as tmp:
        png = os.path.join(tmp, "p.png")
        streaks = []
        rnd = random.Random(11)
        for _ in range(7):
            x = rnd.randint(20, 260)
            y = rnd.randint(-20, 120)
            length = rnd.randint(40, 110)
            streaks += ["-stroke", "rgba(220,200,150,%.2f)" % rnd.uniform(0.25, 0.6),
                        "-strokewidth", "1", "-draw",
                        "line %d,%d %d,%d" % (x, y, x - length, y + length // 2)]
        run("convert", "-seed", "5", "-size", "230x460",
            # deep blue-black sky, lighter towards the middle
            "gradient:#1a2840-#080b12",
            "(", "-size", "230x460", "plasma:#2a3550-#0a0d14", "-blur", "0x6", ")",
            "-compose", "soft-light", "-composite", "-compose", "over",
            # fine grain
            "(", "-size", "230x460", "xc:gray50", "+noise", "Gaussian", "-colorspace", "gray",
            "-blur", "0x0.6", "-level", "35%,65%", ")", "-compose", "overlay", "-composite", "-compose", "over",
            # distant hills
            "-fill", "rgba(14,20,30,0.85)", "-stroke", "none",
            "-draw", "path 'M 0,330 Q 40,290 80,315 T 150,300 T 230,320 L 230,460 L 0,460 Z'",
            "-fill", "rgba(8,11,18,0.9)",
            "-draw", "path 'M 0,380 Q 60,345 115,372 T 230,360 L 230,460 L 0,460 Z'",
            *streaks,
            # a bright meteor with its glow
            "(", "-size", "230x460", "xc:none", "-stroke", "rgba(255,236,180,0.9)", "-strokewidth", "2",
            "-draw", "line 210,18 128,62", "-blur", "0x2", ")", "-compose", "screen", "-composite", "-compose", "over",
            "-stroke", "rgba(255,246,220,1)", "-strokewidth", "1", "-draw", "line 210,18 140,56",
            # the title with a shadow
            "-stroke", "none", "-font", FONT, "-gravity", "north",
            "-fill", "rgba(0,0,0,0.8)", "-pointsize", "34", "-annotate", "+2+40", "流星蝴蝶剑",
            "-fill", GOLD, "-annotate", "+0+38", "流星蝴蝶剑",
            "-fill", "rgba(200,190,160,0.8)", "-pointsize", "12", "-annotate", "+0+82", "资 料 片   ·   任 务 包",
            "-fill", "rgba(217,184,102,0.55)", "-draw", "rectangle 40,100 190,100",
            "-gravity", "south", "-fill", "rgba(200,190,160,0.55)", "-pointsize", "11",
            "-annotate", "+0+12", "安装后请启动游戏",
            # darker corners
            "(", "-size", "230x460", "radial-gradient:white-gray45", "-level", "0%,75%", ")",
            "-compose", "multiply", "-composite",
            "-alpha", "off", "-type", "TrueColor", png)
        run("convert", png, "-strip", "-colorspace", "sRGB", "-type", "TrueColor",
            "-interlace", "JPEG", "-quality", "90", "-sampling-factor", "2x2,1x1,1x1", "jpg:" + out)


def make_icon(out):
    """One 64 x 64 image at 24 bits per pixel: a gold meteor on a dark round."""
    with tempfile.TemporaryDirectory() as tmp:
        png = os.path.join(tmp, "i.png")
        run("convert", "-size", "64x64", "xc:none",
            "-fill", "#0d1524", "-stroke", GOLD, "-strokewidth", "6", "-draw", "roundrectangle 4,4 59,59 12,12",
            "-stroke", GOLD, "-strokewidth", "1", "-fill", GOLD, "-font", FONT, "-pointsize", "38",
            "-gravity", "center", "-annotate", "+0+2", "剑", png)
        rgba = subprocess.run(["convert", png, "-depth", "8", "rgba:-"], check=True,
                              stdout=subprocess.PIPE).stdout
    side = 64
    assert len(rgba) == side * side * 4
    xor = bytearray()
    mask = bytearray()
    for y in reversed(range(side)):  # bottom-up rows
        bits = 0
        row_mask = bytearray()
        for x in range(side):
            r, g, b, a = rgba[(y * side + x) * 4:(y * side + x) * 4 + 4]
            if a < 128:
                r = g = b = 0
                bits |= 0x80 >> (x % 8)
            xor += bytes((b, g, r))
            if x % 8 == 7:
                row_mask.append(bits)
                bits = 0
        mask += row_mask  # 8 bytes a row, already a multiple of 4
    header = struct.pack("<IiiHHIIiiII", 40, side, side * 2, 1, 24, 0, len(xor) + len(mask), 0, 0, 0, 0)
    image = header + bytes(xor) + bytes(mask)
    icondir = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", side, side, 0, 0, 1, 24, len(image), 6 + 16)
    with open(out, "wb") as f:
        f.write(icondir + entry + image)


def make_skin(out):
    """Dark steel buttons with a gold rim, in the skin format of platform/skin."""
    def rgb(h):
        return bytes.fromhex(h.lstrip("#"))

    def section(tag, data):
        return struct.pack("<HH", tag, len(data)) + data

    states = [
        # face top, face bottom, border, highlight, text, text shadow
        ("#323846", "#191d26", "#8c7443", "#4d5568", "#ecdcaa", "#05070b"),  # normal
        ("#434b5e", "#232835", "#d4b061", "#68728a", "#fff1c8", "#05070b"),  # hot
        ("#14171e", "#272c38", "#b89550", "#10131a", "#d9c48e", "#000000"),  # pressed
        ("#2a2d33", "#202227", "#4f4f52", "#35383f", "#74767c", "#101114"),  # disabled
    ]
    sections = []
    for i, colours in enumerate(states):
        sections.append(section(1, bytes([i]) + b"".join(rgb(c) for c in colours)))
    sections.append(section(2, bytes([4, 1]) + rgb("#e8cf8a") + bytes([4])))
    # active caption top, bottom, inactive top, bottom, active title, inactive title, frame, glyphs
    caption = ("#2b3140", "#151922", "#23262d", "#1a1c21", "#ecdcaa", "#8d8a80", "#8c7443", "#d9c48e")
    sections.append(section(4, b"".join(rgb(c) for c in caption)))
    rnd = random.Random(3)
    side = 64
    shades = bytes(max(0, min(255, int(128 + rnd.gauss(0, 22) + 10 * ((x + y) % 8 == 0))))
                   for y in range(side) for x in range(side))
    sections.append(section(3, struct.pack("<HHB", side, side, 40) + shades))
    payload = b"".join(sections)
    header = b"SKNF" + struct.pack("<HHII", 1, len(sections), len(payload), zlib.crc32(payload) & 0xFFFFFFFF)
    with open(out, "wb") as f:
        f.write(header + payload)


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in ("picture", "icon", "skin"):
        sys.exit(__doc__)
    kind, out = sys.argv[1:]
    tmp = out + ".tmp"
    {"picture": make_picture, "icon": make_icon, "skin": make_skin}[kind](tmp)
    os.replace(tmp, out)


if __name__ == "__main__":
    main()
