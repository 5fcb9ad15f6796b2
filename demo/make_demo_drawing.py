#!/usr/bin/python3
"""Makes the demo's assembly drawing with ezdxf, an outside DXF writer. Run
with /usr/bin/python3 (Debian's python3-ezdxf):

    /usr/bin/python3 make_demo_drawing.py FOLDER NAME

writes FOLDER/NAME.dwg (the drawing, AutoCAD 2018, saved as DXF as the
drawing kit keeps drawings) and FOLDER/NAME.dxf (its exchange copy in the
AutoCAD 2000 format). The drawing holds an A3 frame, the outline of a gear
pump, the title block ("QOX-TITLE" attributes) and one parts-list row per
part ("QOX-BOM" attributes); the values come from the command line's JSON on
standard input: {"title": {TAG: VALUE}, "parts": [{TAG: VALUE}]}."""

import json
import sys

import ezdxf


def define_blocks(doc):
    title = doc.blocks.new("QOX-TITLE")
    title.add_lwpolyline([(0, 0), (180, 0), (180, 40), (0, 40)], close=True)
    title.add_line((0, 20), (180, 20))
    for tag, position in [("DWGNO", (100, 25)), ("NAME", (5, 25)), ("REV", (160, 25)),
                          ("DOCNO", (100, 5)), ("DOCCLASS", (140, 5)), ("WEIGHT", (5, 5))]:
        attdef = title.add_attdef(tag, position, "", dxfattribs={"height": 3.5})
        attdef.dxf.prompt = tag
    row = doc.blocks.new("QOX-BOM")
    row.add_lwpolyline([(0, 0), (180, 0), (180, 8), (0, 8)], close=True)
    for tag, x in [("PARTNO", 2), ("NAME", 50), ("REV", 120), ("QTY", 140), ("REMARK", 155)]:
        row.add_attdef(tag, (x, 2), "", dxfattribs={"height": 3.0})


def draw(doc, values):
    space = doc.modelspace()
    space.add_lwpolyline([(0, 0), (420, 0), (420, 297), (0, 297)], close=True)
    space.add_lwpolyline([(25, 5), (415, 5), (415, 292), (25, 292)], close=True, dxfattribs={"const_width": 0.5})
    # The pump: housing, two gears and the shaft.
    space.add_lwpolyline([(60, 120), (220, 120), (220, 240), (60, 240)], close=True)
    space.add_circle((110, 180), 35)
    space.add_circle((170, 180), 35)
    space.add_line((30, 180), (250, 180), dxfattribs={"linetype": "CENTER"})
    title = space.add_blockref("QOX-TITLE", (235, 5))
    title.add_auto_attribs(values["title"])
    for index, part in enumerate(values["parts"]):
        row = space.add_blockref("QOX-BOM", (235, 45 + 8 * index))
        row.add_auto_attribs(part)


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: make_demo_drawing.py FOLDER NAME < values.json")
    folder, name = sys.argv[1], sys.argv[2]
    values = json.load(sys.stdin)
    doc = ezdxf.new("R2018", setup=True)
    define_blocks(doc)
    draw(doc, values)
    doc.saveas(f"{folder}/{name}.dwg")
    doc.saveas(f"{folder}/{name}.dxf")
    exchange = ezdxf.readfile(f"{folder}/{name}.dxf")
    exchange.dxfversion = "AC1015"
    exchange.saveas(f"{folder}/{name}.dxf")


if __name__ == "__main__":
    main()
