#!/usr/bin/python3
"""Checks that the render command's preview draws what the library prints.

The Windows build's sample_pages_printed test prints each sheet of the
sample palette through Wine's spooler and leaves, in its output folder, page
1 of each as SHEET-page1.png (100 dpi, anti-aliased) with the tool's
arguments for that sheet in SHEET.args, one a line, and the palette it
printed, sample.pal. This check draws the same page with the native tool's
render command into SHEET-preview.png beside it and compares the two; given
the Windows tool too, it draws the page with that one's render (the
library's own drawing at 600 dpi, averaged down) into SHEET-windows.png and
compares that as well, and makes the sheet's PDF with it, SHEET-windows.pdf,
which poppler must read as many pages as the native render draws, page 1
with the printed page's swatches. The comparison:

- the swatches: the same number in each row, every edge within
  EDGE_TOLERANCE pixels, every colour within COLOUR_TOLERANCE levels;
- the ink of every text cell: the names above each row of swatches and the
  captions below it, one cell per tile from its left edge to the next
  tile's, and the footer below the grid, each within INK_TOLERANCE of the
  printed page's ink.

Both pages draw the same Liberation Serif outlines (Wine stands it in for
Times New Roman), so the ink differs only by rasterisation and Wine's whole
pixel font sizes; the end of a name showing where print covers it with the
next name's white cells, a missing caption or a shifted row does not pass.
The Windows render's bitmap has the same outlines, drawn by Wine at 600 dpi
without smoothing. The PDF's pages are images, which poppler scales with a
filter of its own: their text is not compared.

    /usr/bin/python3 preview_matches_print.py NATIVE_TINTPAL PRINT_PAGES_DIR \
        [WINE_RUN WINDOWS_TINTPAL]

WINE_RUN runs a Windows program in the prepared Wine prefix
(cmake/wine-run.sh). Exits 1 if a sheet differs or is missing. Needs
python3-numpy, python3-pil and poppler-utils.
"""
import glob
import os
import re
import subprocess
import sys

import numpy as np
from PIL import Image

# Swatch edges: both pages are anti-aliased, so an edge falls in the same
# pixel or the next.
EDGE_TOLERANCE = 1
# Colours: Wine's PostScript gives each channel as a fraction with two
# decimals, 1.3 levels at most from the record's value.
COLOUR_TOLERANCE = 2
# Ink of a text cell, relative to the printed cell's: room for what cairo
# and ghostscript make of the same outlines at 100 dpi (up to 8 % on the
# sample palette), not for the end of a name, two glyphs or more, showing
# where print covers it.
INK_TOLERANCE = 0.15
# Absolute slack in pixels of full ink for nearly empty cells.
INK_SLACK = 2.0
# The smallest swatch side in pixels (the smallest tile is 11 mm); the logo
# in the footer is lower.
MIN_SWATCH = 30
# A channel above this is paper, not swatch.
PAPER = 250


def load(path):
    return np.asarray(Image.open(path).convert("RGB"), dtype=np.int16)


def runs(flags, min_length):
    """(start, end) of each run of True at least min_length long."""
    found, start = [], None
    for i, flag in enumerate(list(flags) + [False]):
        if flag and start is None:
            start = i
        elif not flag and start is not None:
            if i - start >= min_length:
                found.append((start, i))
            start = None
    return found


def swatches(page):
    """The swatches, row by row: (left, top, right, bottom, colour) with the
    bounds exclusive at the right and bottom, around the pixels of one
    colour."""
    height, width, _ = page.shape
    centre = page[1:-1, 1:-1]
    uniform = (centre < PAPER).any(axis=2)
    for dy in (-1, 0, 1):
        for dx in (-1, 0, 1):
            neighbour = page[1 + dy:height - 1 + dy, 1 + dx:width - 1 + dx]
            uniform &= (np.abs(neighbour - centre) <= 1).all(axis=2)
    # Core pixels, whose eight neighbours have their colour: one pixel in
    # from the swatch's fully covered edge.
    core = np.zeros((height, width), bool)
    core[1:-1, 1:-1] = uniform
    rows = []
    for top, bottom in runs(core.sum(axis=1) >= MIN_SWATCH, MIN_SWATCH):
        columns = core[top:bottom].sum(axis=0) >= (bottom - top) / 2
        row = []
        for left, right in runs(columns, MIN_SWATCH):
            colour = np.median(page[top:bottom, left:right].reshape(-1, 3), axis=0)
            row.append((left - 1, top - 1, right + 1, bottom + 1, tuple(int(c) for c in colour)))
        rows.append(row)
    return rows


def ink(page, left, top, right, bottom):
    """Sum of darkness, in pixels of full ink."""
    area = page[top:bottom, left:right].astype(float)
    luminance = 0.299 * area[..., 0] + 0.587 * area[..., 1] + 0.114 * area[..., 2]
    return float((1 - luminance / 255).sum())


def text_cells(rows, width, height):
    """(what, left, top, right, bottom) of the text between the swatches,
    from the printed page's swatches. The band between two rows of swatches
    holds the captions of the upper row and, below white, the names of the
    lower one: it is split at its middle. A partly covered pixel beside a
    swatch belongs to neither."""
    tops = [row[0][1] for row in rows]
    bottoms = [row[0][3] for row in rows]
    half = (tops[1] - bottoms[0]) // 2
    cells = []
    for r, row in enumerate(rows):
        lefts = [0] + [swatch[0] for swatch in row[1:]] + [width]
        for c in range(len(row)):
            cells.append(("name of row %d, column %d" % (r + 1, c + 1),
                          lefts[c], max(0, tops[r] - half), lefts[c + 1], tops[r] - 1))
            cells.append(("caption of row %d, column %d" % (r + 1, c + 1),
                          lefts[c], bottoms[r] + 1, lefts[c + 1], bottoms[r] + half))
    cells.append(("footer", 0, bottoms[-1] + half, width, height))
    return cells


def compare(printed, preview, text=True):
    """The differences found, as sentences, and the figures of the
    comparison: of the swatches, and unless told otherwise of the text."""
    if printed.shape != preview.shape:
        return ["the pages differ in size: %dx%d printed, %dx%d preview" %
                (printed.shape[1], printed.shape[0], preview.shape[1], preview.shape[0])], ""
    problems = []
    printed_rows, preview_rows = swatches(printed), swatches(preview)
    counts = [len(row) for row in printed_rows], [len(row) for row in preview_rows]
    if counts[0] != counts[1] or len(printed_rows) < 2:
        return ["swatches a row differ: printed %s, preview %s" % counts], ""
    edge = colour = 0
    for r, (printed_row, preview_row) in enumerate(zip(printed_rows, preview_rows)):
        for c, (a, b) in enumerate(zip(printed_row, preview_row)):
            moved = max(abs(a[i] - b[i]) for i in range(4))
            tinted = max(abs(a[4][i] - b[4][i]) for i in range(3))
            edge, colour = max(edge, moved), max(colour, tinted)
            if moved > EDGE_TOLERANCE or tinted > COLOUR_TOLERANCE:
                problems.append("swatch of row %d, column %d: printed %s, preview %s" %
                                (r + 1, c + 1, a, b))
    figures = "%d swatches, edges within %d px, colours within %d" % (sum(counts[0]), edge, colour)
    if not text:
        return problems, figures
    height, width = printed.shape[:2]
    worst, worst_cell = 0.0, ""
    cells = text_cells(printed_rows, width, height)
    for what, left, top, right, bottom in cells:
        a = ink(printed, left, top, right, bottom)
        b = ink(preview, left, top, right, bottom)
        relative = (b - a) / a if a else 0.0
        if abs(relative) > abs(worst):
            worst, worst_cell = relative, what
        if abs(b - a) > INK_TOLERANCE * a + INK_SLACK:
            problems.append("%s: ink %.1f printed, %.1f preview (%+.0f %%)" %
                            (what, a, b, 100 * relative))
    figures += "; %d text cells, largest ink difference %+.1f %% (%s)" % (len(cells), 100 * worst, worst_cell)
    return problems, figures


def windows_path(path):
    """The path as a Windows program under Wine names it."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def report(name, problems, figures):
    """Prints a comparison's outcome; whether it passed."""
    print("%s: %s%s" % (name, "FAILED: " if problems else "", figures))
    for problem in problems[:20]:
        print("  " + problem)
    if len(problems) > 20:
        print("  and %d more" % (len(problems) - 20))
    return not problems


def render(command, output):
    """Runs a render command; its page count, or a sentence that says why it
    failed. An output of an earlier run is removed first."""
    if os.path.exists(output):
        os.remove(output)
    done = subprocess.run(command, capture_output=True, text=True, check=False)
    said = re.search(r"^tintpal: .*: (\d+) pages?", done.stderr, re.M)
    if done.returncode != 0 or not os.path.exists(output) or not said:
        return None, done.stderr.strip() or "render made no " + output
    return int(said.group(1)), ""


def check_windows_pdf(sheet, folder, windows, args, pages, printed):
    """The Windows render's PDF: the native render's page count, and page 1
    through poppler with the printed page's swatches. Whether it passed."""
    name = sheet + ", Windows PDF"
    pdf = os.path.join(folder, sheet + "-windows.pdf")
    count, why = render(windows + ["render", windows_path(os.path.join(folder, "sample.pal")), "-o",
                                   windows_path(pdf)] + args, pdf)
    if count is None:
        print("%s: FAILED: %s" % (name, why))
        return False
    info = subprocess.run(["pdfinfo", pdf], capture_output=True, text=True, check=False).stdout
    read = re.search(r"^Pages:\s+(\d+)$", info, re.M)
    if not read or int(read.group(1)) != pages or count != pages:
        print("%s: FAILED: poppler reads %s pages and render said %d; the native render draws %d" %
              (name, read.group(1) if read else "no", count, pages))
        return False
    base = os.path.join(folder, sheet + "-windows-pdf")
    subprocess.run(["pdftoppm", "-r", "100", "-f", "1", "-l", "1", "-singlefile", "-png", pdf, base],
                   check=False)
    if not os.path.exists(base + ".png"):
        print("%s: FAILED: poppler drew no page 1" % name)
        return False
    problems, figures = compare(printed, load(base + ".png"), text=False)
    return report(name, problems, "%d pages; page 1: %s" % (pages, figures))


def main(argv):
    if len(argv) not in (3, 5):
        print("usage: %s NATIVE_TINTPAL PRINT_PAGES_DIR [WINE_RUN WINDOWS_TINTPAL]" % argv[0], file=sys.stderr)
        return 2
    tool, folder = argv[1], argv[2]
    windows = argv[3:5]
    sheets = sorted(glob.glob(os.path.join(folder, "*.args")))
    if not sheets:
        print("no printed sheets in %s: the Windows build's sample_pages_printed test makes them" % folder)
        return 1
    failed = False
    for args_file in sheets:
        sheet = os.path.basename(args_file)[:-len(".args")]
        with open(args_file, encoding="utf-8") as lines:
            args = lines.read().splitlines()
        printed_png = os.path.join(folder, sheet + "-page1.png")
        if not os.path.exists(printed_png):
            print("%s: FAILED: no printed page %s" % (sheet, printed_png))
            failed = True
            continue
        printed = load(printed_png)
        preview_png = os.path.join(folder, sheet + "-preview.png")
        pages, why = render([tool, "render", os.path.join(folder, "sample.pal"), "-o", preview_png] + args,
                            preview_png)
        if pages is None:
            print("%s: FAILED: %s" % (sheet, why))
            failed = True
            continue
        failed |= not report(sheet, *compare(printed, load(preview_png)))
        if not windows:
            continue
        windows_png = os.path.join(folder, sheet + "-windows.png")
        count, why = render(windows + ["render", windows_path(os.path.join(folder, "sample.pal")), "-o",
                                       windows_path(windows_png)] + args, windows_png)
        if count is None:
            print("%s, Windows: FAILED: %s" % (sheet, why))
            failed = True
        else:
            failed |= not report(sheet + ", Windows", *compare(printed, load(windows_png)))
        failed |= not check_windows_pdf(sheet, folder, windows, args, pages, printed)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
