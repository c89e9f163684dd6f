#!/usr/bin/env python3
"""Draws the world map "Globe.gif": the whole globe on the linear extent -180..180 by
90..-90, one pixel per degree, as a graticule every 15 degrees over the sea, with the
equator and the prime meridian marked. Usage: make_globe.py <output file>."""

import struct
import sys

WIDTH, HEIGHT = 360, 180
SEA, LINE, AXIS = 0, 1, 2
PALETTE = [(198, 224, 240), (150, 170, 190), (200, 60, 60)]
CODE_SIZE = 7  # codes of 8 bits: literals 0..127, clear 128, end 129


def pixel(x, y):
    longitude, latitude = x - 180, 90 - y
    if longitude == 0 or latitude == 0:
        return AXIS
    if longitude % 15 == 0 or latitude % 15 == 0:
        return LINE
    return SEA


def image_data():
    """The pixels as 8-bit codes, a clear code before every 120 literals, so that the
    decoder's table never needs a ninth bit."""
    clear, end = 1 << CODE_SIZE, (1 << CODE_SIZE) + 1
    codes = []
    pixels = [pixel(x, y) for y in range(HEIGHT) for x in range(WIDTH)]
    for start in range(0, len(pixels), 120):
        codes.append(clear)
        codes.extend(pixels[start:start + 120])
    codes.append(end)
    data = bytes(codes)
    blocks = b"".join(bytes([len(data[i:i + 255])]) + data[i:i + 255] for i in range(0, len(data), 255))
    return bytes([CODE_SIZE]) + blocks + b"\x00"


def main():
    table = b"".join(bytes(colour) for colour in PALETTE)
    table += b"\x00" * (3 * 128 - len(table))
    gif = b"GIF89a" + struct.pack("<HHBBB", WIDTH, HEIGHT, 0xF6, 0, 0) + table
    gif += b"," + struct.pack("<HHHHB", 0, 0, WIDTH, HEIGHT, 0) + image_data() + b";"
    with open(sys.argv[1], "wb") as out:
        out.write(gif)


if __name__ == "__main__":
    main()
