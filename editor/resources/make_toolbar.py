#!/usr/bin/env python3
"""Draws toolbar.bmp, the toolbar's pictures (bitmap 4028): fourteen pictures
of 16x16 pixels side by side, 224x16, 16 colours, on the light grey that the
toolbar shows as its face. Each picture is drawn below as rows of letters,
one letter a pixel, in layers: a later layer covers an earlier one wherever
it is not '.'. The same pictures for 125%, 150% and 200% go to
toolbar_20.bmp, toolbar_24.bmp and toolbar_32.bmp, each pixel of a drawing
widened to whole pixels (nearest neighbour: no blur). Run it again after
changing a drawing or adding a picture; the .bmp files are committed."""
import os
import struct
import sys

# The sixteen colours of the bitmap's palette (the standard 16-colour set),
# with the letter each drawing uses for it.
PALETTE = [
    ('k', (0x00, 0x00, 0x00)),  # black
    ('m', (0x80, 0x00, 0x00)),  # maroon
    ('G', (0x00, 0x80, 0x00)),  # green
    ('o', (0x80, 0x80, 0x00)),  # olive
    ('n', (0x00, 0x00, 0x80)),  # navy
    ('p', (0x80, 0x00, 0x80)),  # purple
    ('t', (0x00, 0x80, 0x80)),  # teal
    ('.', (0xC0, 0xC0, 0xC0)),  # light grey: the background, shown as the face colour
    ('g', (0x80, 0x80, 0x80)),  # grey
    ('r', (0xFF, 0x00, 0x00)),  # red
    ('l', (0x00, 0xFF, 0x00)),  # lime
    ('y', (0xFF, 0xFF, 0x00)),  # yellow
    ('b', (0x00, 0x00, 0xFF)),  # blue
    ('M', (0xFF, 0x00, 0xFF)),  # magenta
    ('c', (0x00, 0xFF, 0xFF)),  # cyan
    ('w', (0xFF, 0xFF, 0xFF)),  # white
]
INDEX = {letter: i for i, (letter, _) in enumerate(PALETTE)}

EMPTY = ['.' * 16] * 16

PAPER_CLIP = [
    "................",
    "........kkk.....",
    ".......k...k....",
    ".......k...k....",
    ".....k.k.k.k....",
    ".....k.k.k.k....",
    ".....k.k.k.k....",
    ".....k.k.k.k....",
    ".....k.k.k.k....",
    ".....k.k.k.k....",
    ".....k.k.k.k....",
    ".....k..k..k....",
    ".....k.....k....",
    ".....k.....k....",
    "......kkkkk.....",
    "................",
]

BLANK_PAGE = [
    "................",
    "...kkkkkkk......",
    "...kwwwwwkk.....",
    "...kwwwwwkwk....",
    "...kwwwwwkkkk...",
    "...kwwwwwwwwk...",
    "...kwwwwwwwwk...",
    "...kwwwwwwwwk...",
    "...kwwwwwwwwk...",
    "...kwwwwwwwwk...",
    "...kwwwwwwwwk...",
    "...kwwwwwwwwk...",
    "...kwwwwwwwwk...",
    "...kwwwwwwwwk...",
    "...kkkkkkkkkk...",
    "................",
]

OPEN_FOLDER = [
    "................",
    "................",
    "................",
    ".kkkkk..........",
    "kwooook.........",
    "kooooookkkkkk...",
    "kooooooooooook..",
    "kooooooooooook..",
    "koookkkkkkkkkkkk",
    "kookwyyyyyyyyyyk",
    "kokwyyyyyyyyyyk.",
    "kkwyyyyyyyyyyyk.",
    "kwyyyyyyyyyyyk..",
    "kkkkkkkkkkkkk...",
    "................",
    "................",
]

DISKETTE = [
    "................",
    ".kkkkkkkkkkkkkk.",
    ".knnwwwwwwwwnnk.",
    ".knnwggggggwnnk.",
    ".knnwwwwwwwwnnk.",
    ".knnwggggggwnnk.",
    ".knnwwwwwwwwnnk.",
    ".knnnnnnnnnnnnk.",
    ".knnnnnnnnnnnnk.",
    ".knnnggggggnnnk.",
    ".knnngkkgggnnnk.",
    ".knnngkkgggnnnk.",
    ".knnngkkgggnnnk.",
    ".knnnggggggnnnk.",
    ".kkkkkkkkkkkkkk.",
    "................",
]

PRINTER = [
    "................",
    "....kkkkkkkk....",
    "....kwwwwwwk....",
    "....kwkkkkwk....",
    "....kwwwwwwk....",
    "..kkkkkkkkkkkk..",
    ".kwwwwwwwwwwwwk.",
    ".kggggggggggGgk.",
    ".kggggggggggggk.",
    ".kkkkkkkkkkkkkk.",
    "...kwwwwwwwwk...",
    "...kwkkkkkkwk...",
    "...kwwwwwwwwk...",
    "...kkkkkkkkkk...",
    "................",
    "................",
]

PAGE_WITH_LINES = [
    "................",
    ".kkkkkk.........",
    ".kwwwwkk........",
    ".kwwwwkwk.......",
    ".kwwwwkkkk......",
    ".kwwwwwwwk......",
    ".kwggggwwk......",
    ".kwwwwwwwk......",
    ".kwggggwwk......",
    ".kwwwwwwwk......",
    ".kwggggwwk......",
    ".kwwwwwwwk......",
    ".kwggggwwk......",
    ".kwwwwwwwk......",
    ".kkkkkkkkk......",
    "................",
]

MAGNIFIER = [
    "................",
    "................",
    "................",
    "................",
    "................",
    ".........kkk....",
    "........kccck...",
    ".......kcwccck..",
    ".......kcwccck..",
    ".......kccccck..",
    "........kccck...",
    ".........kkkm...",
    "...........mmm..",
    "............mmm.",
    ".............mm.",
    "................",
]

CROSS = [
    "................",
    "................",
    "..kkk......kkk..",
    "...kkk....kkk...",
    "....kkk..kkk....",
    ".....kkkkkk.....",
    "......kkkk......",
    "......kkkk......",
    ".....kkkkkk.....",
    "....kkk..kkk....",
    "...kkk....kkk...",
    "..kkk......kkk..",
    "................",
    "................",
    "................",
    "................",
]

BINOCULARS = [
    "................",
    "................",
    "..kkkk....kkkk..",
    "..kgwk....kgwk..",
    "..kggk....kggk..",
    ".kkkkkkkkkkkkkk.",
    ".kggggkggkggggk.",
    ".kggggkkkkggggk.",
    ".kggggk..kggggk.",
    ".kggggk..kggggk.",
    ".kkkkkk..kkkkkk.",
    ".kbbbbk..kbbbbk.",
    ".kbwbbk..kbwbbk.",
    ".kbbbbk..kbbbbk.",
    ".kkkkkk..kkkkkk.",
    "................",
]

SCISSORS = [
    "................",
    "...kg......gk...",
    "...kg......gk...",
    "....kg....gk....",
    "....kg....gk....",
    ".....kg..gk.....",
    "......kggk......",
    ".......kk.......",
    "......rkkr......",
    ".....r....r.....",
    "..rrrr....rrrr..",
    ".r...r....r...r.",
    ".r...r....r...r.",
    ".r...r....r...r.",
    "..rrr......rrr..",
    "................",
]

TWO_PAGES = [
    "................",
    ".kkkkkkkk.......",
    ".kwwwwwwk.......",
    ".kwggggwk.......",
    ".kwwwwwwk.......",
    ".kwggkkkkkkkkk..",
    ".kwwwkwwwwwwwk..",
    ".kwggkwgggggwk..",
    ".kwwwkwwwwwwwk..",
    ".kwggkwgggggwk..",
    ".kkkkkwwwwwwwk..",
    ".....kwgggggwk..",
    ".....kwwwwwwwk..",
    ".....kwgggwwwk..",
    ".....kkkkkkkkk..",
    "................",
]

CLIPBOARD = [
    "................",
    ".....kkkk.......",
    "..kkkgwwgkkk....",
    "..kookkkkook....",
    "..koooooooook...",
    "..kooookkkkkkkk.",
    "..kooookwwwwwwk.",
    "..kooookwggggwk.",
    "..kooookwwwwwwk.",
    "..kooookwggggwk.",
    "..kooookwwwwwwk.",
    "..kooookwggggwk.",
    "..kkkkkkwwwwwwk.",
    ".......kwwwwwwk.",
    ".......kkkkkkkk.",
    "................",
]

ARROW_BACK = [
    "................",
    "................",
    "................",
    "......bbbbb.....",
    "....bbbbbbbbb...",
    "...bbb.....bbb..",
    "...bb.......bb..",
    ".bbbbbb.....bb..",
    "..bbbb......bb..",
    "...bb......bbb..",
    "..........bbb...",
    "........bbbb....",
    "......bbbb......",
    "................",
    "................",
    "................",
]

CALENDAR_LEAF = [
    "................",
    ".kkkkkkkkkk.....",
    ".krrrrrrrrk.....",
    ".krrrrrrrrk.....",
    ".kkkkkkkkkk.....",
    ".kwwwwwwwwk.....",
    ".kwgwgwgwgk.....",
    ".kwwwwwwwwk.....",
    ".kwgwgwgwgk.....",
    ".kwwwwwwwwk.....",
    ".kwgwgwgwgk.....",
    ".kwwwwwwwwk.....",
    ".kkkkkkkkkk.....",
    "................",
    "................",
    "................",
]

CLOCK = [
    "................",
    "................",
    "................",
    "................",
    "................",
    "................",
    "................",
    ".........nnnnn..",
    "........nwwwwwn.",
    ".......nwwwkwwwn",
    ".......nwwwkwwwn",
    ".......nwwwkkkwn",
    ".......nwwwwwwwn",
    ".......nwwwwwwwn",
    "........nwwwwwn.",
    ".........nnnnn..",
]


def recolour(drawing, mapping):
    return [''.join(mapping.get(ch, ch) for ch in row) for row in drawing]


# The pictures by image index, each as its layers.
PICTURES = [
    [PAPER_CLIP],                          # 0
    [BLANK_PAGE],                          # 1 New
    [OPEN_FOLDER],                         # 2 Open
    [DISKETTE],                            # 3 Save
    [PRINTER],                             # 4 Print
    [PAGE_WITH_LINES, MAGNIFIER],          # 5 a page under a magnifier
    [CROSS],                               # 6
    [BINOCULARS],                          # 7
    [SCISSORS],                            # 8 Cut
    [TWO_PAGES],                           # 9 Copy
    [CLIPBOARD],                           # 10 Paste
    [ARROW_BACK],                          # 11
    [recolour(BINOCULARS, {'g': 'n', 'b': 'c'})],  # 12 Find
    [CALENDAR_LEAF, CLOCK],                # 13 Time/Date
]

# The sizes drawn, in pixels, and the file of each.
SIZES = [(16, 'toolbar.bmp'), (20, 'toolbar_20.bmp'), (24, 'toolbar_24.bmp'), (32, 'toolbar_32.bmp')]


def compose(layers):
    out = [list(row) for row in EMPTY]
    for layer in layers:
        assert len(layer) == 16, 'a drawing has 16 rows'
        for y, row in enumerate(layer):
            assert len(row) == 16, 'row %d of a drawing is %d pixels wide' % (y, len(row))
            for x, ch in enumerate(row):
                assert ch in INDEX, 'unknown colour letter %r' % ch
                if ch != '.':
                    out[y][x] = ch
    return out


def scale(picture, size):
    """The 16x16 picture at size x size, each pixel from the one it covers."""
    return [[picture[y * 16 // size][x * 16 // size] for x in range(size)] for y in range(size)]


def pixels(size):
    """The whole strip at a size as rows of palette indexes, top row first."""
    pictures = [scale(compose(layers), size) for layers in PICTURES]
    return [[INDEX[ch] for picture in pictures for ch in picture[y]] for y in range(size)]


def bmp(rows):
    width, height = len(rows[0]), len(rows)
    stride = ((width * 4 + 31) // 32) * 4
    data = bytearray()
    for row in reversed(rows):  # bottom-up
        line = bytearray(stride)
        for x, index in enumerate(row):
            line[x // 2] |= index << (4 if x % 2 == 0 else 0)
        data += line
    palette = b''.join(bytes((b, g, r, 0)) for _, (r, g, b) in PALETTE)
    info = struct.pack('<IiiHHIIiiII', 40, width, height, 1, 4, 0, len(data), 0, 0, 16, 16)
    offset = 14 + len(info) + len(palette)
    header = struct.pack('<2sIHHI', b'BM', offset + len(data), 0, 0, offset)
    return header + info + palette + bytes(data)


def main(folder):
    for size, name in SIZES:
        with open(os.path.join(folder, name), 'wb') as f:
            f.write(bmp(pixels(size)))


if __name__ == '__main__':
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__)))
