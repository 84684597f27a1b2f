#!/usr/bin/env python3
"""Draws vorkam.ico, the editor's icon: a sheet of paper with lines of text and
a pencil across its lower right corner, at 16x16 and 32x32 pixels and the
sizes they have at 125%, 150% and 200% (the small icon and the large one at
those scales), 32-bit with alpha. Run it again after changing the drawing; the .ico is committed."""
import struct
import sys

OUTLINE = (64, 64, 72, 255)
PAPER = (255, 255, 255, 255)
FOLD = (200, 204, 214, 255)
LINE = (40, 80, 170, 255)
WOOD = (240, 200, 90, 255)
WOOD_DARK = (190, 140, 40, 255)
LEAD = (40, 40, 40, 255)
ERASER = (220, 90, 90, 255)

# 16 and 32, and each at 125%, 150% and 200%.
SIZES = (16, 20, 24, 32, 40, 48, 64)


def draw(n):
    s = n / 32.0
    px = [[(0, 0, 0, 0)] * n for _ in range(n)]

    def put(x, y, c):
        if 0 <= x < n and 0 <= y < n:
            px[y][x] = c

    # The sheet, with its upper right corner folded.
    left, top, right, bottom = round(5 * s), round(2 * s), round(25 * s), round(29 * s)
    fold = max(3, round(7 * s))
    for y in range(top, bottom + 1):
        for x in range(left, right + 1):
            if x - left + (top + fold) - y > right - left:  # beyond the fold
                continue
            edge = x in (left, right) or y in (top, bottom) or x - (right - fold) == y - top
            put(x, y, OUTLINE if edge else PAPER)
    for i in range(fold + 1):  # the folded-over triangle
        for j in range(i + 1):
            put(right - fold + j, top + i, OUTLINE if j in (0, i) or i == fold else FOLD)
    # Lines of text.
    step = max(2, round(4 * s))
    y = top + fold + step // 2 + 1
    row = 0
    while y < bottom - step // 2:
        end = right - 2 - (round(6 * s) if row % 3 == 2 else 0)
        for x in range(left + 2, end):
            put(x, y, LINE)
        y += step
        row += 1
    # A pencil lying from the lower right corner up to the middle of the sheet.
    tip = 13 * s
    back = 30.5 * s
    half = 2.2 * s + 0.3
    for y in range(n):
        for x in range(n):
            along = (x + y) / 2.0 - tip          # distance from the tip, on the axis
            across = (x - y) / 1.0               # signed distance from the axis, x2
            length = back - tip
            if along < 0 or along > length:
                continue
            cone = 4.5 * s
            limit = half * min(1.0, along / cone) if along < cone else half
            if abs(across) > limit + 0.01:
                continue
            if along < cone * 0.4:
                colour = LEAD
            elif along < cone:
                colour = WOOD
            elif along > length - 3.5 * s:
                colour = ERASER
            elif across > half * 0.35:
                colour = WOOD_DARK
            else:
                colour = WOOD
            if along >= cone and abs(across) > limit - 0.8 and colour != ERASER:
                colour = OUTLINE if across < 0 else WOOD_DARK
            put(x, y, colour)
    return px


def dib(px):
    n = len(px)
    header = struct.pack('<IiiHHIIiiII', 40, n, 2 * n, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = b''.join(bytes((b, g, r, a)) for row in reversed(px) for (r, g, b, a) in row)
    mask_row = ((n + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(px):
        bits = bytearray(mask_row)
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + pixels + bytes(mask)


def main(path):
    images = [(n, dib(draw(n))) for n in SIZES]
    out = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for n, data in images:
        out += struct.pack('<BBBBHHII', n, n, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    for _, data in images:
        out += data
    with open(path, 'wb') as f:
        f.write(out)


if __name__ == '__main__':
    main(sys.argv[1] if len(sys.argv) > 1 else 'vorkam.ico')
