#!/usr/bin/env python3
"""Draws the two logo bitmaps of the swatch pages' footer.

Both are 41 pixels high, 24 bits a pixel, 2834 pixels per metre, stored
bottom-up with the artwork upside down: printing draws them mirrored
vertically, so that they come out upright on the page. The plain logo is a
block of coloured dots and the word "Tintmatch" (266 pixels wide); the
edition logo adds " LX" (338 pixels wide).

    python3 make_logos.py        writes logo2001.bmp and logo2002.bmp here
"""
import os
import struct

HEIGHT = 41
PIXELS_PER_METRE = 2834
BACKGROUND = (255, 255, 255)
INK = (40, 40, 48)
SCALE = 4           # each glyph pixel is a 4 x 4 block
GLYPH_ADVANCE = 6   # glyph cells of 5 columns plus one column of space
TEXT_LEFT = 49
TEXT_TOP = 7

GLYPHS = {
    "T": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    "i": ["..#..", ".....", ".##..", "..#..", "..#..", "..#..", ".###."],
    "n": [".....", ".....", "#.##.", "##..#", "#...#", "#...#", "#...#"],
    "t": [".#...", ".#...", "####.", ".#...", ".#...", ".#..#", "..##."],
    "m": [".....", ".....", "##.#.", "#.#.#", "#.#.#", "#.#.#", "#.#.#"],
    "a": [".....", ".....", ".###.", "....#", ".####", "#...#", ".####"],
    "c": [".....", ".....", ".###.", "#....", "#....", "#...#", ".###."],
    "h": ["#....", "#....", "#.##.", "##..#", "#...#", "#...#", "#...#"],
    "L": ["#....", "#....", "#....", "#....", "#....", "#....", "#####"],
    "X": ["#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"],
    " ": ["....."] * 7,
}

# Three rows of three dots in process and spot colours.
DOT_COLOURS = [
    [(0, 160, 220), (220, 0, 130), (250, 210, 0)],
    [(230, 40, 40), (40, 170, 70), (40, 70, 200)],
    [(250, 130, 0), (130, 50, 160), (30, 30, 30)],
]
DOT_RADIUS = 5.5
DOT_PITCH = 14


def draw(width, text):
    """The artwork, top row first."""
    rows = [[BACKGROUND] * width for _ in range(HEIGHT)]
    for i, colours in enumerate(DOT_COLOURS):
        for j, colour in enumerate(colours):
            cx, cy = 6.5 + j * DOT_PITCH, 6.5 + i * DOT_PITCH
            for y in range(HEIGHT):
                for x in range(41):
                    if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= DOT_RADIUS ** 2:
                        rows[y][x] = colour
    for k, letter in enumerate(text):
        left = TEXT_LEFT + k * GLYPH_ADVANCE * SCALE
        for gy, line in enumerate(GLYPHS[letter]):
            for gx, cell in enumerate(line):
                if cell != "#":
                    continue
                for dy in range(SCALE):
                    for dx in range(SCALE):
                        rows[TEXT_TOP + gy * SCALE + dy][left + gx * SCALE + dx] = INK
    assert TEXT_LEFT + (len(text) * GLYPH_ADVANCE - 1) * SCALE <= width
    return rows


def bmp(rows):
    """A bottom-up 24-bit BMP whose first stored scan line is the artwork's
    top row, so that a viewer shows the artwork upside down."""
    width = len(rows[0])
    stride = (width * 3 + 3) & ~3
    pixels = b""
    for row in rows:
        line = b"".join(struct.pack("BBB", b, g, r) for (r, g, b) in row)
        pixels += line + b"\0" * (stride - len(line))
    info = struct.pack("<IiiHHIIiiII", 40, width, HEIGHT, 1, 24, 0, len(pixels),
                       PIXELS_PER_METRE, PIXELS_PER_METRE, 0, 0)
    header = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(pixels), 0, 0, 14 + len(info))
    return header + info + pixels


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for name, width, text in (("logo2001.bmp", 266, "Tintmatch"), ("logo2002.bmp", 338, "Tintmatch LX")):
        with open(os.path.join(here, name), "wb") as out:
            out.write(bmp(draw(width, text)))


if __name__ == "__main__":
    main()
