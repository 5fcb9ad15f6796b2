#!/usr/bin/python3
"""Writes the block seeds of the drawing_geometry fuzz target into
corpus/drawing_geometry/: AutoCAD 2000 drawings whose model space shows
blocks nested three deep, an arrayed reference, a block that shows itself,
a dimension with its block, and references that lack their subclass marker.
Each takes the header, tables and objects of entity-kinds-r2000.dxf and
adds its own blocks and entities; run it again after changing that seed."""

import pathlib

HERE = pathlib.Path(__file__).resolve().parent / "corpus" / "drawing_geometry"
FRAME = HERE / "entity-kinds-r2000.dxf"


def pairs_of(text):
    lines = text.split("\n")
    return [(lines[i].strip(), lines[i + 1]) for i in range(0, len(lines) - 1, 2)]


def dxf(pairs):
    return "".join(f"{code:>3}\n{value}\n" for code, value in pairs)


class Seed:
    def __init__(self):
        self.handle = 0x1000
        self.records = []
        self.blocks = []
        self.entities = []

    def next_handle(self):
        self.handle += 1
        return f"{self.handle:X}"

    def block(self, name, contents):
        record = self.next_handle()
        self.records += [("0", "BLOCK_RECORD"), ("5", record), ("330", "9"), ("100", "AcDbSymbolTableRecord"),
                         ("100", "AcDbBlockTableRecord"), ("2", name)]
        self.blocks += [("0", "BLOCK"), ("5", self.next_handle()), ("330", record), ("100", "AcDbEntity"),
                        ("8", "0"), ("100", "AcDbBlockBegin"), ("2", name), ("70", "1" if name.startswith("*") else "0"),
                        ("10", "0.0"), ("20", "0.0"), ("30", "0.0"), ("3", name), ("1", "")]
        for entity in contents:
            self.blocks += self.owned(entity, record)
        self.blocks += [("0", "ENDBLK"), ("5", self.next_handle()), ("330", record), ("100", "AcDbEntity"),
                        ("8", "0"), ("100", "AcDbBlockEnd")]

    def model(self, entity):
        self.entities += self.owned(entity, "17")

    def owned(self, entity, owner):
        return [entity[0], ("5", self.next_handle()), ("330", owner)] + entity[1:]

    def write(self, name):
        out = []
        section = table = None
        for code, value in pairs_of(FRAME.read_text(encoding="latin-1")):
            if code == "2" and out and out[-1] == ("0", "SECTION"):
                section = value
            if code == "2" and out and out[-1] == ("0", "TABLE"):
                table = value
            if section == "ENTITIES" and (code, value) not in (("2", "ENTITIES"), ("0", "ENDSEC")):
                continue
            if (code, value) == ("0", "ENDTAB") and table == "BLOCK_RECORD":
                out += self.records
            if (code, value) == ("0", "ENDSEC") and section == "BLOCKS":
                out += self.blocks
            if (code, value) == ("0", "ENDSEC") and section == "ENTITIES":
                out += self.entities
            if out and out[-1] == ("9", "$HANDSEED") and code == "5":
                value = f"{self.handle + 1:X}"
            out.append((code, value))
            if (code, value) == ("0", "ENDSEC"):
                section = None
        (HERE / name).write_bytes(dxf(out).encode("latin-1"))


def line(start, end, layer="0"):
    return [("0", "LINE"), ("100", "AcDbEntity"), ("8", layer), ("100", "AcDbLine"),
            ("10", str(start[0])), ("20", str(start[1])), ("30", "0.0"),
            ("11", str(end[0])), ("21", str(end[1])), ("31", "0.0")]


def circle(center, radius):
    return [("0", "CIRCLE"), ("100", "AcDbEntity"), ("8", "0"), ("100", "AcDbCircle"),
            ("10", str(center[0])), ("20", str(center[1])), ("30", "0.0"), ("40", str(radius))]


def insert(name, at, scale=1.0, marker="AcDbBlockReference", array=None, layer="0"):
    pairs = [("0", "INSERT"), ("100", "AcDbEntity"), ("8", layer)]
    if marker:
        pairs.append(("100", marker))
    pairs += [("2", name), ("10", str(at[0])), ("20", str(at[1])), ("30", "0.0"),
              ("41", str(scale)), ("42", str(scale)), ("43", str(scale)), ("50", "15.0")]
    if array:
        pairs += [("70", str(array[0])), ("71", str(array[1])), ("44", "12.0"), ("45", "7.0")]
    return pairs


def dimension(name):
    return [("0", "DIMENSION"), ("100", "AcDbEntity"), ("8", "0"), ("100", "AcDbDimension"), ("2", name),
            ("3", "Standard"), ("10", "30.0"), ("20", "20.0"), ("30", "0.0"), ("11", "75.0"), ("21", "20.0"),
            ("31", "0.0"), ("70", "32"), ("71", "5"), ("1", "<>"), ("100", "AcDbAlignedDimension"),
            ("13", "30.0"), ("23", "30.0"), ("33", "0.0"), ("14", "120.0"), ("24", "30.0"), ("34", "0.0"),
            ("50", "0.0"), ("100", "AcDbRotatedDimension")]


def main():
    nested = Seed()
    nested.block("INNER", [line((0, 0), (4, 0)), circle((2, 2), 1.5)])
    nested.block("MIDDLE", [line((0, 0), (0, 6)), insert("INNER", (1, 1), 0.5)])
    nested.block("OUTER", [circle((0, 0), 8), insert("MIDDLE", (3, 3), 2.0)])
    nested.model(insert("OUTER", (10, 10)))
    nested.write("nested-blocks-r2000.dxf")

    arrays = Seed()
    arrays.block("CELL", [line((0, 0), (10, 0)), circle((5, 3), 2)])
    arrays.model(insert("CELL", (0, 0), marker="AcDbMInsertBlock", array=(4, 3)))
    arrays.write("arrayed-reference-r2000.dxf")

    itself = Seed()
    itself.block("SELF", [line((0, 0), (10, 10)), insert("SELF", (10, 10), 0.5)])
    itself.model(insert("SELF", (0, 0)))
    itself.write("block-shows-itself-r2000.dxf")

    dimensioned = Seed()
    dimensioned.block("*D1", [line((30, 30), (120, 30)), line((30, 20), (30, 32)), line((120, 20), (120, 32))])
    dimensioned.model(dimension("*D1"))
    dimensioned.write("dimension-block-r2000.dxf")

    unmarked = Seed()
    unmarked.block("LEAF", [line((0, 0), (3, 3))])
    unmarked.block("BRANCH", [line((0, 0), (5, 0)), insert("LEAF", (5, 0), marker=None)])
    unmarked.model(insert("BRANCH", (0, 0)))
    unmarked.model(insert("LEAF", (20, 0), marker=None))
    unmarked.write("reference-without-subclass-marker-r2000.dxf")


if __name__ == "__main__":
    main()
