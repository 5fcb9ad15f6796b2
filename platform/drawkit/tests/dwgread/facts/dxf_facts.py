"""What ezdxf reads from a DXF drawing, as the sorted fact lines that
package_facts.mjs prints alike for a DWG drawing:

    dxf_facts.py DRAWING.dxf SECTION...
"""
import collections
import math
import sys

import ezdxf


def number(value):
    return float(f"{value:.6g}") if value else 0


def text(value):
    return str(int(value)) if float(value).is_integer() else str(value)


def all_entities(doc):
    for block in doc.blocks:
        for entity in block:
            yield entity


def facts(doc, section):
    if section == "entities":
        return [f"entity {e.dxftype()} {e.dxf.layer}" for e in all_entities(doc)]
    if section == "invisible":
        return [f"invisible {e.dxftype()}" for e in all_entities(doc) if e.dxf.get("invisible", 0)]
    if section == "hatches":
        return [f"hatch {e.dxf.pattern_name} lines={len(e.pattern.lines) if e.pattern else 0} "
                f"scale={text(number(e.dxf.pattern_scale))} angle={text(number(e.dxf.pattern_angle))}"
                for e in all_entities(doc) if e.dxftype() == "HATCH" and not e.dxf.solid_fill]
    if section == "layers":
        return [f"layer {layer.dxf.name} frozen={str(layer.is_frozen()).lower()} "
                f"locked={str(layer.is_locked()).lower()} off={str(layer.is_off()).lower()} "
                f"lineweight={layer.dxf.lineweight}" for layer in doc.layers]
    if section == "lineweights":
        return [f"lineweight {e.dxf.lineweight}" for e in all_entities(doc)]
    if section == "layouts":
        return [f"layout {layout.name} limits={text(number(layout.dxf.limmax[0] - layout.dxf.limmin[0]))}x"
                f"{text(number(layout.dxf.limmax[1] - layout.dxf.limmin[1]))}"
                for layout in doc.layouts if not layout.is_modelspace]
    raise SystemExit(f"unknown section {section}")


def main():
    doc = ezdxf.readfile(sys.argv[1])
    counted = collections.Counter(line for section in sys.argv[2:] for line in facts(doc, section))
    sys.stdout.write("".join(sorted(f"{line} x{count}\n" for line, count in counted.items())))


if __name__ == "__main__":
    main()
