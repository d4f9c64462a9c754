#!/usr/bin/env bash
# Prints each sheet of the sample palette through Wine's spooler, counts the
# pages that ghostscript finds in the PostScript, and renders page 1 to PNG.
#   render_pages.sh WINE_RUN PRINT_SAMPLE_EXE OUTPUT_DIR
set -euo pipefail
wine_run=$1 sample=$2 out=$3
mkdir -p "$out"
rm -f "$out"/*.ps "$out"/*.png

# sheet, records, pages expected at 203 x 266 mm (96, 70 and 182 tiles a page)
checks=("palette 200 3" "large 71 2" "similar 183 2")
status=0
for check in "${checks[@]}"; do
    read -r sheet records expected <<<"$check"
    ps="$out/$sheet.ps"
    "$wine_run" "$sample" "Z:${ps//\//\\}" "$sheet" "$records"
    pages=$(gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=bbox "$ps" 2>&1 | grep -c '^%%BoundingBox' || true)
    gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r100 -dFirstPage=1 -dLastPage=1 -o "$out/$sheet-page1.png" "$ps"
    echo "$sheet: $pages pages (expected $expected), page 1 in $out/$sheet-page1.png"
    if [[ $pages != "$expected" || ! -s "$out/$sheet-page1.png" ]]; then status=1; fi
done
exit $status
