#!/usr/bin/python3
"""Writes the converter benchmark's dense drawing: 20 000 entities on a grid
(lines, circles, arcs, texts and hatches, solid and patterned), with ezdxf.
    make_dense_drawing.py OUTPUT.dxf"""
import sys

import ezdxf


def main(path):
    doc = ezdxf.new("R2018")
    msp = doc.modelspace()
    count = 0
    row = 0
    while count < 20000:
        for column in range(100):
            x, y = column * 20.0, row * 20.0
            kind = count % 10
            if kind < 3:
                msp.add_line((x, y), (x + 15, y + 10), dxfattribs={"color": 1 + count % 7})
            elif kind < 5:
                msp.add_circle((x + 8, y + 8), 6, dxfattribs={"color": 3})
            elif kind == 5:
                msp.add_arc((x + 8, y + 8), 7, 30, 240, dxfattribs={"color": 5})
            elif kind < 8:
                msp.add_text(f"T{count}", dxfattribs={"height": 3, "insert": (x + 1, y + 2), "color": 2})
            else:
                hatch = msp.add_hatch(color=4)
                if kind == 9:
                    hatch.set_pattern_fill("ANSI31", scale=0.5)
                hatch.paths.add_polyline_path([(x, y), (x + 12, y), (x + 12, y + 12), (x, y + 12)], is_closed=True)
            count += 1
            if count == 20000:
                break
        row += 1
    doc.saveas(path)


if __name__ == "__main__":
    main(sys.argv[1])
