#!/usr/bin/env python3
"""Draws the world map "Globe.gif": the whole globe on the linear extent -180..180 by
90..-90, four pixels per degree (1,440 x 720), with the coastlines of the World Vector
Shoreline at 1:1,000,000 (public domain, Debian's package xtide-coastline) over a
graticule every 15 degrees, the equator and the prime meridian marked.
Usage: make_globe.py <output file> [<shoreline file>]."""

import struct
import sys

SHORELINE = "/usr/share/xtide-wvs/wvs1.dat"
SCALE = 4
WIDTH, HEIGHT = 360 * SCALE, 180 * SCALE
SEA, LINE, AXIS, COAST = 0, 1, 2, 3
PALETTE = [(198, 224, 240), (150, 170, 190), (200, 60, 60), (70, 90, 40)]
CODE_SIZE = 7  # codes of 8 bits: literals 0..127, clear 128, end 129
BLOCK = 3072  # the shoreline file's physical record


def read_shoreline(path):
    """The shoreline's segments as lists of (longitude, latitude) in degrees.

    The file is organised by one-degree cells: a bit map tells which cells hold data, and
    the cell's first logical record starts its chain of records. A chain holds segments:
    a two-byte header (continuation bit, point count), a latitude and a longitude offset
    (absolute from the cell's corner, or relative for a continuation), then one byte of
    delta per coordinate. Each logical record ends with the byte position where its data
    ends (0 when full) and the three-byte number of the next record of the chain."""
    with open(path, "rb") as source:
        data = source.read()
    logrec = data[3]
    units = 3600.0 * data[5]
    south, north = data[6] * 256 + data[7], data[8] * 256 + data[9]
    west, east = data[10] * 256 + data[11], data[12] * 256 + data[13]
    if east < west:
        east += 360
    if south + north + west + east == 0:
        north, east = 180, 360
    wide = east - west
    offset = ((north - south) * wide - 1) // (logrec * 8) + 2
    per_block = BLOCK // logrec
    full = logrec - 4

    def start(record):
        return ((record - 1) // per_block) * BLOCK + ((record - 1) % per_block) * logrec

    segments = []
    for lat in range(south, north):
        for col in range(west, east):
            record = (lat - south) * wide + (col - west) + 1 + offset
            bit = record + logrec * 8 - (offset + 1)
            if not data[bit // 8] & (0x80 >> (bit % 8)):
                continue
            base, pos = start(record), 0

            def follow():
                nonlocal base, pos
                chained = data[base + pos + 1] * 65536 + data[base + pos + 2] * 256 + data[base + pos + 3]
                base, pos = start(chained), 0

            def step():
                nonlocal pos
                pos += 2
                if pos == full:
                    follow()

            lats = lons = 0
            current = []
            finished = False
            while not finished:
                head, second = data[base + pos], data[base + pos + 1]
                count = (head % 128) * 4 + second // 64 + 1
                continued = head >= 128
                dlat = ((second % 64) // 8) * 65536 if continued else 0
                dlon = (second % 8) * 65536 if continued else 0
                step()
                dlat += data[base + pos] * 256 + data[base + pos + 1]
                step()
                dlon += data[base + pos] * 256 + data[base + pos + 1]
                if continued:
                    lats += dlat - 262144
                    lons += dlon - 262144
                else:
                    lats = int(lat * units) + dlat
                    lons = int(col * units) + dlon
                pos += 2
                end = data[base + full]
                if end != 0 and pos + 1 > end:
                    break
                if pos == full and end == 0:
                    follow()
                    end = data[base + full]
                if not continued:
                    if len(current) > 1:
                        segments.append(current)
                    current = []
                current.append((lons / units - 180.0, lats / units - 90.0))
                finished = pos + 1 == end
                for _ in range(count - 1):
                    lats += data[base + pos] - 128
                    lons += data[base + pos + 1] - 128
                    current.append((lons / units - 180.0, lats / units - 90.0))
                    pos += 2
                    end = data[base + full]
                    if pos + 1 == end:
                        finished = True
                        break
                    if pos == full:
                        follow()
            if len(current) > 1:
                segments.append(current)
    return segments


def graticule(x, y):
    longitude, latitude = x / SCALE - 180, 90 - y / SCALE
    if longitude == 0 or latitude == 0:
        return AXIS
    if longitude % 15 == 0 or latitude % 15 == 0:
        return LINE
    return SEA


def place(longitude, latitude):
    x = min(max(int((longitude + 180.0) * SCALE), 0), WIDTH - 1)
    y = min(max(int((90.0 - latitude) * SCALE), 0), HEIGHT - 1)
    return x, y


def draw_coasts(pixels, segments):
    for segment in segments:
        x0, y0 = place(*segment[0])
        pixels[y0 * WIDTH + x0] = COAST
        for point in segment[1:]:
            x1, y1 = place(*point)
            # A segment crossing the date line is not drawn across the whole map.
            if abs(x1 - x0) < WIDTH // 2:
                steps = max(abs(x1 - x0), abs(y1 - y0))
                for i in range(1, steps + 1):
                    x = x0 + (x1 - x0) * i // steps
                    y = y0 + (y1 - y0) * i // steps
                    pixels[y * WIDTH + x] = COAST
            pixels[y1 * WIDTH + x1] = COAST
            x0, y0 = x1, y1


def image_data(pixels):
    """The pixels as 8-bit codes, a clear code before every 120 literals, so that the
    decoder's table never needs a ninth bit."""
    clear, end = 1 << CODE_SIZE, (1 << CODE_SIZE) + 1
    codes = bytearray()
    for start in range(0, len(pixels), 120):
        codes.append(clear)
        codes.extend(pixels[start:start + 120])
    codes.append(end)
    blocks = bytearray()
    for i in range(0, len(codes), 255):
        chunk = codes[i:i + 255]
        blocks.append(len(chunk))
        blocks.extend(chunk)
    return bytes([CODE_SIZE]) + bytes(blocks) + b"\x00"


def main():
    shoreline = sys.argv[2] if len(sys.argv) > 2 else SHORELINE
    try:
        segments = read_shoreline(shoreline)
    except OSError as error:
        sys.exit(f"make_globe: the coastlines are read from {shoreline} of Debian's package "
                 f"xtide-coastline: {error.strerror}")
    pixels = bytearray(graticule(x, y) for y in range(HEIGHT) for x in range(WIDTH))
    draw_coasts(pixels, segments)
    table = b"".join(bytes(colour) for colour in PALETTE)
    table += b"\x00" * (3 * 128 - len(table))
    gif = b"GIF89a" + struct.pack("<HHBBB", WIDTH, HEIGHT, 0xF6, 0, 0) + table
    gif += b"," + struct.pack("<HHHHB", 0, 0, WIDTH, HEIGHT, 0) + image_data(pixels) + b";"
    with open(sys.argv[1], "wb") as out:
        out.write(gif)


if __name__ == "__main__":
    main()
