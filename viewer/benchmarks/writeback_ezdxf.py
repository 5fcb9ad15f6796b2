#!/usr/bin/python3
"""Does what Sheetglass's write-back mode does, with ezdxf (an outside DXF
library), as the benchmark's yardstick: reads the drawing, writes every
"tag=value" of the ini's section "CADWriteDwgData" into the attributes of
that tag (without case) and saves the drawing in place.
    writeback_ezdxf.py DRAWING INI"""

import configparser
import sys

import ezdxf


def main():
    drawing, ini = sys.argv[1], sys.argv[2]
    values = configparser.ConfigParser(interpolation=None, delimiters=("=",))
    values.optionxform = str
    values.read(ini, encoding="utf-8")
    wanted = {tag.upper(): value.replace("\\u003d", "=") for tag, value in values["CADWriteDwgData"].items()}
    doc = ezdxf.readfile(drawing)
    for layout in list(doc.layouts) + list(doc.blocks):
        for reference in layout.query("INSERT"):
            for attribute in reference.attribs:
                value = wanted.get(attribute.dxf.tag.upper())
                if value is not None:
                    attribute.dxf.text = value
    doc.saveas(drawing)
    return 0


if __name__ == "__main__":
    sys.exit(main())
