#!/usr/bin/env python3
"""Writes sample-palette.csv: a sample Tintmatch palette in the current CSV
layout, with invented colour names.

Three combinations of settings (printer, substrate, resolution, ink type,
paper type, mode):
  125, 1, 2, 1, 0, 1   200 colours (three palette-sheet pages; from record
                       100 on some names carry the "Tintmatch LX" edition)
  125, 3, 2, 4, 1, 1    71 colours (ink type 4: the large-tile sheet)
  200, 1, 1, 1, 0, 1    30 colours
and a few deliberate problems for `tintpal info` to find: two colours that
repeat an earlier colour of the same settings, and a record of type 7.

    python3 make_sample_palette.py     writes sample-palette.csv here
"""
import colorsys
import os

HEADER = ("PRINTER,SUBSTRATE,RESOLUTION,INKTYPE,PAPERTYPE,MODE,TYPE,Reserved1,Reserved2,Reserved3,NAME,"
          "SEQUENCE,RED,GREEN,BLUE,ColorModel,Output1,Output2,Output3,Output4,Output5,Output6,Output7,Output8")

ADJECTIVES = ["Harbour", "Quarry", "Meadow", "Ember", "Glacier", "Orchard", "Canyon", "Lagoon", "Thistle",
              "Cinder", "Saffron", "Juniper", "Marble", "Pebble", "Tidal", "Velvet", "Willow", "Amber",
              "Basalt", "Coral"]
# The colour word follows the hue, from red round to rose.
HUE_WORDS = ["Red", "Orange", "Gold", "Lime", "Green", "Cyan", "Blue", "Indigo", "Violet", "Rose"]


def colour(i, count):
    """Input RGB and output values: a hue wheel in rings of falling
    lightness; outputs 1-3 the swatch's RGB, 4-6 ink amounts."""
    hue = (i % 25) / 25.0
    ring = i // 25
    r, g, b = colorsys.hls_to_rgb(hue, 0.35 + 0.08 * (ring % 6), 0.85 - 0.05 * (ring % 4))
    rgb = [round(v * 255) for v in (r, g, b)]
    cyan, magenta, yellow = (255 - v for v in rgb)
    black = min(cyan, magenta, yellow)
    inputs = [(v + 17 * (i % 3) + count) % 256 for v in rgb]
    return inputs, rgb + [black, (cyan - black) // 2, (yellow - black) // 2, 0, 0]


def name(i, edition):
    hue_word = HUE_WORDS[(i % 25) * len(HUE_WORDS) // 25]
    base = f"{ADJECTIVES[(i * 7 + i // 25) % len(ADJECTIVES)]} {hue_word} {100 + i}"
    return f"Tintmatch LX {base}" if edition else base


def lines():
    combinations = [((125, 1, 2, 1, 0, 1), 200), ((125, 3, 2, 4, 1, 1), 71), ((200, 1, 1, 1, 0, 1), 30)]
    sequence = 0
    for number, (settings, count) in enumerate(combinations):
        printed = []
        for i in range(count):
            inputs, outputs = colour(i + 40 * number, count)
            edition = number == 0 and i >= 100 and i % 10 == 0
            kind = 1 if i % 9 == 0 else 2
            if number == 0 and i in (150, 170):
                inputs = printed[i - 120]  # repeats an earlier colour: it can never answer
            if number == 2 and i == 29:
                kind = 7  # neither a standard (1) nor a custom (2) colour
            printed.append(inputs)
            sequence += 1
            fields = list(settings) + [kind, 0, 0, 0, name(i + 40 * number, edition), sequence] + inputs + [4] + outputs
            yield ",".join(str(f) for f in fields)


def main():
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "sample-palette.csv")
    with open(path, "wb") as out:
        out.write((HEADER + "\r\n").encode("ascii"))
        for line in lines():
            out.write((line + "\n").encode("ascii"))


if __name__ == "__main__":
    main()
