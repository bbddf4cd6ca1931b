#!/usr/bin/env python3
"""Writes the Windows programs' icon from the desktop entry's (packaging/tube.svg),
so that the two never disagree: the SVG's circles, stroked as it strokes them,
drawn at 16, 24, 32 and 48 pixels with their edges smoothed (16 samples a
pixel) into one .ico of 32-bit images.

Usage: tools/make-icon.py SVG OUTPUT.ico

The SVG is the house's own and holds nothing but stroked circles on a square
viewBox; anything else in it stops the tool with one line.
"""
import re
import struct
import sys

SIZES = (16, 24, 32, 48)
SAMPLES = 4  # a side: 16 samples a pixel


def circles(svg):
    """The viewBox's side and each circle as (cx, cy, r, half stroke, (r, g, b))."""
    box = re.search(r'viewBox="0 0 ([\d.]+) ([\d.]+)"', svg)
    if not box or box.group(1) != box.group(2):
        sys.exit("make-icon.py: the SVG has no square viewBox from 0 0")
    found = []
    for element in re.findall(r"<(circle|path|rect|ellipse|polygon|line|polyline|text|image)\b([^>]*)>", svg):
        name, attributes = element
        if name != "circle":
            sys.exit(f"make-icon.py: the SVG holds a {name}; only circles are drawn")
        value = dict(re.findall(r'([\w-]+)="([^"]*)"', attributes))
        colour = value.get("stroke", "")
        if not re.fullmatch(r"#[0-9a-fA-F]{6}", colour):
            sys.exit(f"make-icon.py: a circle's stroke is \"{colour}\", not #RRGGBB")
        rgb = tuple(int(colour[i : i + 2], 16) for i in (1, 3, 5))
        found.append((float(value["cx"]), float(value["cy"]), float(value["r"]),
                      float(value.get("stroke-width", "1")) / 2, rgb))
    if not found:
        sys.exit("make-icon.py: the SVG holds no circle")
    return float(box.group(1)), found


def image(side, rings, size):
    """size x size BGRA pixels, top row first: the rings over a clear ground."""
    scale = side / size
    rows = []
    for y in range(size):
        row = bytearray()
        for x in range(size):
            hits = [0] * len(rings)
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    px = (x + (sx + 0.5) / SAMPLES) * scale
                    py = (y + (sy + 0.5) / SAMPLES) * scale
                    # The last circle drawn is on top, as in the SVG.
                    for i in reversed(range(len(rings))):
                        cx, cy, r, half, _ = rings[i]
                        if abs(((px - cx) ** 2 + (py - cy) ** 2) ** 0.5 - r) <= half:
                            hits[i] += 1
                            break
            covered = sum(hits)
            if covered == 0:
                row += bytes(4)
                continue
            blue = sum(h * rings[i][4][2] for i, h in enumerate(hits)) // covered
            green = sum(h * rings[i][4][1] for i, h in enumerate(hits)) // covered
            red = sum(h * rings[i][4][0] for i, h in enumerate(hits)) // covered
            row += bytes((blue, green, red, 255 * covered // SAMPLES**2))
        rows.append(bytes(row))
    return rows


def entry(rows, size):
    """One image of the .ico: a BITMAPINFOHEADER of twice the height (the
    colours and the mask), the colours bottom row first, an empty mask."""
    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 32, 0, 0, 0, 0, 0, 0)
    mask_row = (size + 31) // 32 * 4
    return header + b"".join(reversed(rows)) + bytes(mask_row * size)


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: make-icon.py SVG OUTPUT.ico")
    with open(sys.argv[1], encoding="utf-8") as f:
        side, rings = circles(f.read())
    images = [entry(image(side, rings, size), size) for size in SIZES]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in zip(SIZES, images):
        out += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(sys.argv[2], "wb") as f:
        f.write(out + b"".join(images))


main()
