#!/usr/bin/python3
"""Writes the plot style tables the drawing kit ships: "acad.ctb" (every
colour plots as the object's own) and "monochrome.ctb" (every colour plots
black). The tables are our own, made here; run it again after a change and
commit what it writes. With --check it only tells whether the committed
files are what it would write (exit code 1 when not)."""
import struct
import sys
import zlib
from pathlib import Path

HERE = Path(__file__).resolve().parent
OBJECT_COLOR = 0xC3FFFFFF
BLACK = 0xC2000000
OBJECT_LINEWEIGHT = 255
# Millimetres, the usual line weights a plotter offers.
LINEWEIGHTS = [0.0, 0.05, 0.09, 0.10, 0.13, 0.15, 0.18, 0.20, 0.25, 0.30, 0.35, 0.40, 0.45, 0.50,
               0.53, 0.60, 0.65, 0.70, 0.80, 0.90, 1.00, 1.06, 1.20, 1.40, 1.58, 2.00, 2.11]


def signed(value):
    return value - (1 << 32) if value >= 1 << 31 else value


def style_lines(index, color, policy):
    name = f"Color_{index + 1}"
    return [
        f" {index}{{",
        f'  name="{name}',
        f'  localized_name="{name}',
        '  description="',
        f"  color={signed(color)}",
        f"  mode_color={signed(color)}",
        f"  color_policy={policy}",
        "  physical_pen_number=0",
        "  virtual_pen_number=0",
        "  screen=100",
        "  linepattern_size=0.5",
        "  linetype=31",
        "  adaptive_linetype=TRUE",
        f"  lineweight={OBJECT_LINEWEIGHT}",
        "  fill_style=73",
        "  end_style=4",
        "  join_style=5",
        " }",
    ]


def body(description, color, policy):
    lines = [f'description="{description}', "aci_table_available=TRUE", "scale_factor=1.0",
             "apply_factor=FALSE", "custom_lineweight_display_units=0", "aci_table{"]
    lines += [f' {i}="Color_{i + 1}' for i in range(255)]
    lines += ["}", "plot_style{"]
    for i in range(255):
        lines += style_lines(i, color, policy)
    lines += ["}", "custom_lineweight_table{"]
    lines += [f" {i}={w:.2f}" for i, w in enumerate(LINEWEIGHTS)]
    lines += ["}"]
    return ("\n".join(lines) + "\n").encode("utf-8")


def table_file(kind, text):
    header = f"PIAFILEVERSION_2.0,{kind},compress\r\npmzlibcodec".encode("ascii")
    assert len(header) == 48
    packed = zlib.compress(text, 9)
    return header + struct.pack("<III", zlib.adler32(packed), len(text), len(packed)) + packed


TABLES = {
    "acad.ctb": table_file("CTBVER1", body("Every colour plots as the object's own", OBJECT_COLOR, 1)),
    "monochrome.ctb": table_file("CTBVER1", body("Every colour plots black", BLACK, 1)),
}


def main():
    check = "--check" in sys.argv[1:]
    stale = []
    for name, content in TABLES.items():
        path = HERE / name
        if check:
            if not path.exists() or path.read_bytes() != content:
                stale.append(name)
        else:
            path.write_bytes(content)
    if stale:
        print("plot styles out of date: " + ", ".join(stale), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
