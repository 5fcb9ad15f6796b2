#!/usr/bin/env bash
# The demo's converter step: the staged Plotwright converts a real AutoCAD
# 2000 drawing (the repository's example_2000.dwg) to an A3 PDF, as the
# viewer's PDF preview runs it; the result file must say "true", and the page
# becomes "plotwright.png" in the picture folder.
#   converter_demo.sh STAGE_DIR WORK_DIR PICTURE_DIR
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
stage="$1"
work="$2"
pictures="$3"

say() { echo "demo: converter: $*"; }

drawing="$work/example_2000.dwg"
pdf="$work/example_2000.pdf"
cp "$here/../../platform/drawkit/tests/fixtures/dwg/example_2000.dwg" "$drawing"
say "converting $(basename "$drawing") to an A3 PDF (420 x 297 mm, monochrome)"
if ! QT_QPA_PLATFORM=offscreen "$stage/plugin/acad/common/writedwg/Plotwright" "$drawing" "$pdf" TRUE 420 297; then
  say "Plotwright failed; its log:"
  iconv -f UTF-16 -t UTF-8 "$stage/plugin/acad/common/writedwg/Plotwright_log.txt" 2>/dev/null || true
  exit 1
fi
result="$(cat "$drawing.txt")"
say "result file: $result"
[ "$result" = "true" ] || { say "the result file does not say true"; exit 1; }
page="$(pdfinfo "$pdf" | sed -n 's/^Page size: *//p')"
say "PDF page: $page"
pdftoppm -r 50 -png -singlefile "$pdf" "$pictures/plotwright"
say "page picture: $pictures/plotwright.png"
