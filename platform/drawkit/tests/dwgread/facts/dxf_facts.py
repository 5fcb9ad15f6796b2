"""What ezdxf reads from a DXF drawing, as the sorted fact lines that
package_facts.mjs prints alike for a DWG drawing:

    dxf_facts.py DRAWING.dxf SECTION...
"""
import collections
import math
import sys

import ezdxf
from ezdxf.lldxf.tagger import ascii_tags_loader


def number(value):
    return float(f"{value:.6g}") if value else 0


def text(value):
    return str(int(value)) if float(value).is_integer() else str(value)


def turn(degrees):
    """An angle from 0 to 360, to a thousandth."""
    return text(round(round(degrees, 3) % 360, 3) % 360 + 0.0)


def all_entities(doc):
    for block in doc.blocks:
        for entity in block:
            yield entity


def hidden_handles(path):
    """The handles of entities whose common part says invisible (60 1), from
    ezdxf's tag reader: ezdxf names the edge flags of 3DFACE (70) with the
    same attribute name, so that its object model hides the 60."""
    hidden, handle, common = set(), None, False
    with open(path, encoding="utf-8", errors="surrogateescape") as stream:
        for tag in ascii_tags_loader(stream):
            if tag.code == 0:
                handle, common = None, False
            elif tag.code == 5:
                handle = tag.value
            elif tag.code == 100:
                common = tag.value == "AcDbEntity"
            elif tag.code == 60 and common and int(tag.value) == 1:
                hidden.add(handle)
    return hidden


def facts(doc, section):
    if section == "entities":
        return [f"entity {e.dxftype()} {e.dxf.layer}" for e in all_entities(doc)]
    if section == "invisible":
        hidden = hidden_handles(doc.filename)
        return [f"invisible {e.dxftype()}" for e in all_entities(doc) if e.dxf.handle in hidden]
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
    if section == "shapes":
        lines = []
        for e in all_entities(doc):
            if e.dxftype() == "LWPOLYLINE":
                lines.append(f"polyline closed={str(e.closed).lower()} vertices={len(e)}")
            elif e.dxftype() == "TEXT":
                lines.append(f"text rotation={turn(e.dxf.rotation)}")
            elif e.dxftype() == "MTEXT":
                lines.append(f"mtext rotation={turn(e.get_rotation())}")
        return lines
    if section == "layouts":
        sheets = [layout.dxf_layout.dxf for layout in doc.layouts if not layout.is_modelspace]
        return [f"layout {sheet.name} limits={text(number(sheet.limmax[0] - sheet.limmin[0]))}x"
                f"{text(number(sheet.limmax[1] - sheet.limmin[1]))}" for sheet in sheets]
    raise SystemExit(f"unknown section {section}")


def main():
    doc = ezdxf.readfile(sys.argv[1])
    counted = collections.Counter(line for section in sys.argv[2:] for line in facts(doc, section))
    sys.stdout.write("".join(sorted(f"{line} x{count}\n" for line, count in counted.items())))


if __name__ == "__main__":
    main()
