#!/usr/bin/env python3
"""Draws the program's two icons and writes them as .ico files beside this script.

aplicacion.ico: the application icon, 32 x 32 in 256 colours (a disc with a rainbow sheen).
ventana.ico:    the main window's icon, 32 x 32 and 16 x 16 in the 16 standard colours.
Both show a compact disc with a green "play" arrow. Run it again after changing the drawing.
"""
import colorsys
import math
import struct
from pathlib import Path

# The 16 standard Windows colours (RGB).
VGA = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
       (0, 128, 128), (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
       (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255)]


def shape(x, y, size):
    """What lies at the pixel centre (x, y): None (transparent), or a part name and a value."""
    c = (size - 1) / 2
    dx, dy = x - c, y - c
    r = math.hypot(dx, dy) / (size / 32)
    # The play arrow in the lower right corner, over the disc.
    ax, ay = x / (size / 32), y / (size / 32)
    if 18 <= ax <= 30 and 17 <= ay <= 31 and abs(ay - 24) <= (30 - ax) * 0.6 + 0.3:
        edge = ax < 19 or abs(ay - 24) > (30 - ax) * 0.6 - 1.2
        return ("arrow_edge" if edge else "arrow", 0)
    if r > 15.6 or r < 2.6:
        return None
    if r > 14.6 or r < 3.6:
        return ("edge", 0)
    if r < 6.5:
        return ("hub", 0)
    return ("surface", math.atan2(dy, dx))


def colour_256(part, angle):
    if part == "edge":
        return (64, 64, 72)
    if part == "hub":
        return (224, 228, 236)
    if part == "arrow":
        return (40, 170, 60)
    if part == "arrow_edge":
        return (10, 90, 25)
    # A rainbow sheen that turns with the angle, brightest along one diagonal, in 96 steps.
    angle = round(angle / (2 * math.pi) * 96) * (2 * math.pi) / 96
    hue = (angle / (2 * math.pi)) % 1.0
    shine = 0.5 + 0.5 * math.cos(2 * (angle - math.pi / 4))
    r, g, b = colorsys.hsv_to_rgb(hue, 0.35 - 0.25 * shine, 0.78 + 0.22 * shine)
    return (round(r * 255), round(g * 255), round(b * 255))


def colour_16(part, angle):
    if part == "edge":
        return 8
    if part == "hub":
        return 15
    if part == "arrow":
        return 10
    if part == "arrow_edge":
        return 2
    shine = math.cos(2 * (angle - math.pi / 4))
    return 15 if shine > 0.75 else 14 if shine < -0.85 else 7


def bitmap(size, bpp, palette, index):
    """One icon image: header, palette, colour rows and the transparency mask, bottom-up."""
    def row_bytes(bits):
        return ((size * bits + 31) // 32) * 4

    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, bpp, 0,
                         (row_bytes(bpp) + row_bytes(1)) * size, 0, 0, len(palette), 0)
    pal = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette)
    xor, mask = b"", b""
    for y in reversed(range(size)):
        indices, bits = [], []
        for x in range(size):
            s = shape(x, y, size)
            indices.append(0 if s is None else index(*s))
            bits.append(1 if s is None else 0)
        if bpp == 8:
            row = bytes(indices)
        else:
            row = bytes((indices[i] << 4) | indices[i + 1] for i in range(0, size, 2))
        xor += row.ljust(row_bytes(bpp), b"\0")
        m = bytes(int("".join(map(str, bits[i:i + 8])), 2) for i in range(0, size, 8))
        mask += m.ljust(row_bytes(1), b"\0")
    return header + pal + xor + mask


def write_ico(path, images):
    """images: (size, colour count, bpp, data) for each picture."""
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, colours, bpp, data in images:
        out += struct.pack("<BBBBHHII", size, size, colours % 256, 0, 1, bpp, len(data), offset)
        offset += len(data)
    out += b"".join(d for *_, d in images)
    Path(path).write_bytes(out)


def main():
    here = Path(__file__).resolve().parent
    # 256 colours: collect the colours the drawing uses (far fewer than 256) into a palette.
    palette, lookup = [(0, 0, 0)], {}

    def index_256(part, angle):
        rgb = colour_256(part, angle)
        if rgb not in lookup:
            lookup[rgb] = len(palette)
            palette.append(rgb)
        return lookup[rgb]

    bitmap(32, 8, [(0, 0, 0)] * 256, index_256)  # the first pass fills the palette
    assert len(palette) <= 256
    full = palette + [(0, 0, 0)] * (256 - len(palette))
    write_ico(here / "aplicacion.ico", [(32, 256, 8, bitmap(32, 8, full, index_256))])
    write_ico(here / "ventana.ico", [(s, 16, 4, bitmap(s, 4, VGA, colour_16)) for s in (32, 16)])


if __name__ == "__main__":
    main()
