#!/usr/bin/python3
"""Draws the add-in's toolbar bitmaps and writes them into Solidbridge.json.

Bitmap 113 is the small strip (96 x 16, six 16 x 16 images), bitmap 112 the
large one (156 x 26, six 26 x 26 images), in button order: log in, log out,
edit the model's data, open from the server, save to the server, about. They
are 24-bit BMP files; the light grey background is the toolbar's mask colour.

    toolbar_bitmaps.py            rewrite the bitmaps in Solidbridge.json
    toolbar_bitmaps.py --check    exit 1 when Solidbridge.json is not current
    toolbar_bitmaps.py --preview DIR   also write the strips, eight times
                                       enlarged, as PNG files to look at
"""
import base64
import json
import math
import pathlib
import struct
import sys
import zlib

HERE = pathlib.Path(__file__).resolve().parent
RESOURCES = HERE / "Solidbridge.json"

MASK = (192, 192, 192)
BLUE = (30, 90, 200)
GREY = (110, 110, 110)
GREEN = (30, 150, 60)
RED = (200, 40, 40)
ORANGE = (235, 140, 30)
DARK = (40, 40, 40)
WHITE = (255, 255, 255)
CLOUD = (120, 170, 230)


def inside_circle(u, v, cu, cv, r):
    return (u - cu) ** 2 + (v - cv) ** 2 <= r * r


def person(u, v, colour):
    if inside_circle(u, v, 0.45, 0.28, 0.18):
        return colour
    if v >= 0.55 and inside_circle(u, v, 0.45, 0.95, 0.36):
        return colour
    return None


def log_in(u, v):
    if 0.68 <= u <= 0.96 and 0.62 <= v <= 0.74 or 0.76 <= u <= 0.88 and 0.54 <= v <= 0.82:
        return GREEN
    return person(u, v, BLUE)


def log_out(u, v):
    if 0.64 <= u <= 0.96 and 0.62 <= v <= 0.74:
        return RED
    return person(u, v, GREY)


def edit(u, v):
    along = (u + (1 - v)) / 2          # 0 at the bottom left, 1 at the top right
    across = abs(u - (1 - v)) / math.sqrt(2)
    if across <= 0.11 and 0.12 <= along <= 0.9:
        return DARK if along < 0.24 else ORANGE
    return None


def cloud(u, v):
    return (inside_circle(u, v, 0.32, 0.5, 0.2) or inside_circle(u, v, 0.58, 0.4, 0.26)
            or inside_circle(u, v, 0.78, 0.55, 0.17) or (0.3 <= u <= 0.8 and 0.5 <= v <= 0.72))


def arrow(u, t):
    """An arrow along the image's middle; t runs from its tail (0) to its tip (1)."""
    if 0 <= t <= 0.6 and abs(u - 0.5) <= 0.07:
        return True
    return 0.5 <= t <= 1 and abs(u - 0.5) <= 0.26 * (1 - t) / 0.5


def open_from_server(u, v):
    if arrow(u, (v - 0.35) / 0.63):
        return GREEN
    return CLOUD if cloud(u, v) else None


def save_to_server(u, v):
    if arrow(u, (0.98 - v) / 0.76):
        return GREEN
    return CLOUD if cloud(u, v) else None


def about(u, v):
    if not inside_circle(u, v, 0.5, 0.5, 0.46):
        return None
    if inside_circle(u, v, 0.5, 0.28, 0.08) or (abs(u - 0.5) <= 0.07 and 0.42 <= v <= 0.78):
        return WHITE
    return BLUE


IMAGES = [log_in, log_out, edit, open_from_server, save_to_server, about]


def strip(size):
    """Rows top to bottom of the six images side by side."""
    rows = []
    for y in range(size):
        row = []
        for image in IMAGES:
            for x in range(size):
                colour = image((x + 0.5) / size, (y + 0.5) / size)
                row.append(colour or MASK)
        rows.append(row)
    return rows


def bmp(rows):
    height, width = len(rows), len(rows[0])
    stride = (width * 3 + 3) & ~3
    pixels = bytearray()
    for row in reversed(rows):
        line = bytearray()
        for r, g, b in row:
            line += bytes((b, g, r))
        pixels += line + bytes(stride - len(line))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    return header + info + bytes(pixels)


def png(rows):
    raw = b"".join(b"\x00" + bytes(c for pixel in row for c in pixel) for row in rows)
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    header = struct.pack(">IIBBBBB", len(rows[0]), len(rows), 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b"")


def main(arguments):
    strips = {"113": strip(16), "112": strip(26)}
    resources = json.loads(RESOURCES.read_text(encoding="utf-8"))
    resources["bitmaps"] = {key: base64.b64encode(bmp(rows)).decode("ascii") for key, rows in strips.items()}
    text = json.dumps(resources, ensure_ascii=False, indent=2) + "\n"
    if "--preview" in arguments:
        folder = pathlib.Path(arguments[arguments.index("--preview") + 1])
        folder.mkdir(parents=True, exist_ok=True)
        for key, rows in strips.items():
            zoomed = [[pixel for pixel in row for _ in range(8)] for row in rows for _ in range(8)]
            (folder / f"toolbar-{key}.png").write_bytes(png(zoomed))
    if "--check" in arguments:
        current = RESOURCES.read_text(encoding="utf-8") == text
        print("Solidbridge.json is current" if current else "Solidbridge.json is not current: run toolbar_bitmaps.py")
        return 0 if current else 1
    RESOURCES.write_text(text, encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
