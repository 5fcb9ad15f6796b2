#!/usr/bin/env bash
# The demo's viewer step, on a copy of the viewer's title-block sheet: the
# staged Sheetglass writes 图号 and 名称 from an ini file written as Draftlink
# writes one (write-back mode, exit code 0), then dates and signs the design
# field (back mode, result file "true"); the staged Plotwright draws the
# result, which becomes "sheetglass-writeback.png" in the picture folder.
#   viewer_demo.sh STAGE_DIR WORK_DIR PICTURE_DIR
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
stage="$1"
work="$2"
pictures="$3"
programs="$stage/plugin/acad/common/writedwg"

say() { echo "demo: viewer: $*"; }
title_block() { /usr/bin/python3 "$here/../../platform/drawkit/tests/fixtures/check_drawing.py" inserts "$1" | grep MW_TITLE; }

drawing="$work/sheet.dwg"
cp "$here/../tests/fixtures/writeback.dxf" "$drawing"
say "before: $(title_block "$drawing")"

# As Draftlink writes it: the drawing's path with ".ini" appended.
printf '[CADWriteDwgData]\n图号=KP-2024-017\n名称=Shaft\n[CADWriteDwgBlock]\nTitle=MW_TITLE\n' > "$drawing.ini"
code=0
"$programs/Sheetglass" flag_writedata "$drawing" "$drawing.ini" || code=$?
say "write-back mode ended with exit code $code"
[ "$code" = 0 ] || exit 1

"$programs/Sheetglass" flag_back "$drawing" 设计 张三 20240315 ""
result="$(cat "$drawing.txt")"
say "back mode result file: $result"
[ "$result" = "true" ] || { say "the result file does not say true"; exit 1; }
say "after: $(title_block "$drawing")"
title_block "$drawing" | grep -q '图号=KP-2024-017 名称=Shaft 设计签名=张三 设计日期=2024.03.15' \
  || { say "the title block does not hold the values"; exit 1; }

pdf="$work/sheet.pdf"
QT_QPA_PLATFORM=offscreen "$programs/Plotwright" "$drawing" "$pdf" FALSE 420 297 \
  || { say "Plotwright could not draw the result"; exit 1; }
pdftoppm -r 60 -png -singlefile "$pdf" "$pictures/sheetglass-writeback"
say "picture: $pictures/sheetglass-writeback.png"
