#!/usr/bin/env python3
"""Draws src/ambient/PetChristmas.png, the pet room's decor sheet (176 x 96).

The band from row 48 holds four 32 x 48 fireplace frames (x = 0, 32, 64, 96) that differ only
where the fire burns, then three 16 x 32 ornaments: the wreath hung above the fireplace
(x = 128) and the two stockings hung at the ends of the mantel (x = 144, 160). The rows above
48 are left empty. Run it again after changing the drawing; the room's golden hashes change too.
"""
import math
import os
import struct
import zlib

WIDTH, HEIGHT = 176, 96
BAND = 48
pixels = [[(0, 0, 0, 0)] * WIDTH for _ in range(HEIGHT)]


def put(x, y, rgb, alpha=255):
    if 0 <= x < WIDTH and 0 <= y < HEIGHT:
        pixels[y][x] = (*rgb, alpha)


def rect(x, y, w, h, rgb):
    for j in range(y, y + h):
        for i in range(x, x + w):
            put(i, j, rgb)


WOOD_TOP = (156, 104, 64)
WOOD = (112, 70, 42)
WOOD_SHADOW = (78, 48, 30)
STONE = (216, 202, 178)
STONE_DARK = (186, 170, 146)
STONE_EDGE = (150, 136, 118)
OPENING = (30, 22, 22)
BRICK = (66, 32, 28)
IRON = (44, 44, 50)
LOG = (98, 60, 36)
LOG_END = (156, 114, 72)
FLAME = [(214, 58, 24), (248, 136, 30), (255, 214, 86), (255, 246, 206)]


def fireplace(ox, frame):
    top = BAND + 22  # 26 rows, standing on the cut's last row
    rect(ox + 0, top + 0, 32, 1, WOOD_TOP)
    rect(ox + 0, top + 1, 32, 2, WOOD)
    rect(ox + 1, top + 3, 30, 1, WOOD_SHADOW)
    rect(ox + 2, top + 4, 28, 22, STONE)
    for j in range(4, 26):
        for i in range(2, 30):
            # Stone blocks: a darker joint every few rows and columns.
            if j % 5 == 3 or (i + (j // 5) * 3) % 7 == 0 and j % 5 != 4:
                put(ox + i, top + j, STONE_DARK)
    # The opening, arched, with its stone edge.
    for j in range(8, 26):
        inset = 2 if j == 8 else 1 if j == 9 else 0
        rect(ox + 7 + inset, top + j, 18 - 2 * inset, 1, STONE_EDGE)
    for j in range(9, 25):
        inset = 2 if j == 9 else 1 if j == 10 else 0
        rect(ox + 8 + inset, top + j, 16 - 2 * inset, 1, OPENING)
        for i in range(8 + inset, 24 - inset):
            if (i + 2 * j) % 6 == 0 and j < 20:
                put(ox + i, top + j, BRICK)
    # Logs on the grate.
    rect(ox + 10, top + 20, 12, 2, LOG)
    rect(ox + 9, top + 22, 14, 1, LOG)
    for i in (10, 21):
        put(ox + i, top + 20, LOG_END)
        put(ox + i, top + 21, LOG_END)
    rect(ox + 8, top + 23, 16, 1, IRON)
    put(ox + 9, top + 24, IRON)
    put(ox + 22, top + 24, IRON)
    rect(ox + 2, top + 25, 28, 1, STONE_DARK)
    # The fire, its own in every frame.
    for i in range(10, 22):
        height = 3 + round(3.2 * (1 + math.sin(i * 1.35 + frame * 1.7)) / 2 + 2.2 * (1 + math.cos(i * 0.7 - frame * 2.3)) / 2)
        height = min(height, 9)
        for k in range(height):
            row = top + 19 - k
            depth = height - k  # 1 at the flame's tip
            if depth <= 1:
                colour = FLAME[0]
            elif depth <= 3:
                colour = FLAME[1]
            elif abs(i - 15.5) < 4 and k < 3:
                colour = FLAME[3] if k == 0 and abs(i - 15.5) < 2 else FLAME[2]
            else:
                colour = FLAME[2] if k < 2 else FLAME[1]
            put(ox + i, row, colour)
    # A spark that rises frame by frame.
    put(ox + 13 + frame, top + 10 + (3 - frame), FLAME[2])


def wreath(ox):
    cx, cy = ox + 8, BAND + 12
    for j in range(-6, 7):
        for i in range(-6, 7):
            d = math.hypot(i, j)
            if 3.0 <= d <= 5.4:
                put(cx + i, cy + j, (36, 104, 48) if (i + j) % 3 else (26, 76, 34))
    for i, j in ((-4, -2), (3, -3), (4, 2), (-2, 4), (0, -5)):
        put(cx + i, cy + j, (206, 36, 44))
    rect(cx - 2, cy + 5, 5, 1, (190, 28, 40))
    put(cx - 1, cy + 6, (190, 28, 40))
    put(cx + 1, cy + 6, (190, 28, 40))
    put(cx - 2, cy + 7, (150, 20, 30))
    put(cx + 2, cy + 7, (150, 20, 30))


def stocking(ox, body, stripe, toe_left):
    x0, y0 = ox + 4, BAND + 4
    put(x0 + 2, y0, (120, 120, 120))  # the hook
    rect(x0, y0 + 1, 6, 3, (244, 244, 240))
    for j in range(4, 10):
        rect(x0 + 1, y0 + j, 4, 1, stripe if j % 3 == 0 else body)
    foot = range(x0 - 3, x0 + 5) if toe_left else range(x0 + 1, x0 + 9)
    for j in (10, 11):
        for i in foot:
            put(i, y0 + j, body)
    put(foot[0] if toe_left else foot[-1], y0 + 12 - 1, (244, 244, 240))


for f in range(4):
    fireplace(32 * f, f)
wreath(128)
stocking(144, (196, 34, 42), (240, 240, 236), False)
stocking(160, (44, 120, 58), (196, 34, 42), True)


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


raw = b"".join(b"\x00" + bytes(v for p in row for v in p) for row in pixels)
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 6, 0, 0, 0))
png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src", "ambient", "PetChristmas.png")
with open(out, "wb") as f:
    f.write(png)
