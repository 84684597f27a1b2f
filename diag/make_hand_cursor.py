#!/usr/bin/env python3
"""Writes hand.cur, the 32 x 32 monochrome pointing hand of the link label.

The hand is drawn below as text: '#' black outline, '.' white fill, anything
else transparent. The index finger points up along the left edge, so that the
hot spot at the top-left corner (0, 0) sits at the fingertip. The .cur is
committed; run this script again only after changing the drawing.
"""
import struct
import sys

HAND = [
    "###                             ",
    "#..#                            ",
    "#...#                           ",
    " #...#                          ",
    "  #...#                         ",
    "   #...#                        ",
    "    #...#                       ",
    "     #...#                      ",
    "      #...###                   ",
    "       #.....##                 ",
    "        #......###              ",
    "        #..#....#.##            ",
    "   ##   #...#....#..#           ",
    "  #..#  #....#....#..#          ",
    "  #...# #..........#..#         ",
    "   #...##.............#         ",
    "    #...#.............#         ",
    "     #................#         ",
    "      #...............#         ",
    "       #.............#          ",
    "        #............#          ",
    "         #..........#           ",
    "          #.........#           ",
    "           #.......#            ",
    "            #######             ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
]


def masks():
    xor_rows, and_rows = [], []
    for line in reversed(HAND):  # DIB rows are stored bottom-up
        xor_bits = and_bits = 0
        for x, ch in enumerate(line.ljust(32)[:32]):
            bit = 1 << (31 - x)
            if ch == '.':
                xor_bits |= bit          # white
            elif ch != '#':
                and_bits |= bit          # transparent
        xor_rows.append(struct.pack('>I', xor_bits))
        and_rows.append(struct.pack('>I', and_bits))
    return b''.join(xor_rows), b''.join(and_rows)


def main(path):
    assert len(HAND) == 32 and all(len(r) <= 32 for r in HAND)
    xor_mask, and_mask = masks()
    header = struct.pack('<IiiHHIIiiII', 40, 32, 64, 1, 1, 0, len(xor_mask) + len(and_mask), 0, 0, 2, 0)
    palette = struct.pack('<II', 0x000000, 0xFFFFFF)
    image = header + palette + xor_mask + and_mask
    # ICONDIR (type 2: cursor), one entry whose planes/bit-count words hold the hot spot.
    directory = struct.pack('<HHH', 0, 2, 1)
    entry = struct.pack('<BBBBHHII', 32, 32, 0, 0, 0, 0, len(image), 6 + 16)
    with open(path, 'wb') as f:
        f.write(directory + entry + image)


if __name__ == '__main__':
    main(sys.argv[1] if len(sys.argv) > 1 else 'hand.cur')
