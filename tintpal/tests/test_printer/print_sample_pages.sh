#!/usr/bin/env bash
# Prints each sheet of the sample palette with the Windows tintpal tool
# through Wine's spooler, counts the pages ghostscript finds in the
# PostScript, and renders page 1 of each to PNG. SHEET.args keeps the tool's
# arguments for each sheet, one a line, so that the native render command
# can draw the same page (tools/tintpal/tests/preview_matches_print.py).
#   print_sample_pages.sh WINE_RUN TEST_PRINTER_EXE TINTPAL_EXE SAMPLE_CSV OUTPUT_DIR
set -euo pipefail
wine_run=$1 test_printer=$2 tool=$3 sample=$4 out=$5
mkdir -p "$out"
rm -f "$out"/*.ps "$out"/*.png "$out"/*.pal "$out"/*.args
windows() { echo "Z:${1//\//\\}"; }

"$wine_run" "$tool" import "$(windows "$sample")" "$(windows "$out/sample.pal")" --layout current

# sheet, options, pages expected at 203 x 266 mm: 200 records of the first
# settings at 96 and 182 tiles a page, 71 of ink type 4 at 70 a page.
checks=("palette||3" "large|--ink 4|2" "similar|--similar --channels 0,1,3 --channel-count 6|2")
status=0
for check in "${checks[@]}"; do
    IFS='|' read -r sheet options expected <<<"$check"
    ps="$out/$sheet.ps"
    printer="Sample pages $$ $sheet"
    "$wine_run" "$test_printer" add "$printer" "$(windows "$ps")"
    read -ra words <<<"$options"
    args=(--printer-name "$printer" "${words[@]}" --footer "Sample palette,Gloss 600 dpi")
    "$wine_run" "$tool" print "$(windows "$out/sample.pal")" "${args[@]}" || status=1
    printf '%s\n' "${args[@]}" >"$out/$sheet.args"
    "$wine_run" "$test_printer" remove "$printer"
    pages=$(gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=bbox "$ps" 2>&1 | grep -c '^%%BoundingBox' || true)
    # Anti-aliased, as the render command draws its PNG pages.
    gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r100 -dTextAlphaBits=4 -dGraphicsAlphaBits=4 \
        -dFirstPage=1 -dLastPage=1 -o "$out/$sheet-page1.png" "$ps"
    echo "$sheet: $pages pages (expected $expected), page 1 in $out/$sheet-page1.png"
    if [[ $pages != "$expected" || ! -s "$out/$sheet-page1.png" ]]; then status=1; fi
done
exit $status
