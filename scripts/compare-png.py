#!/usr/bin/env python3
"""Frames of the main job against their references, with the standard library only.

    compare-png.py TOLERANCE FRAME REFERENCE [FRAME REFERENCE]...
        prints one line per pair: "matches" when every channel of every pixel is within
        TOLERANCE of the reference's, else the first pixel that is not (or why the pair could
        not be compared). Exits 1 when any pair differs.

Reads 8-bit greyscale, RGB and RGBA PNG files without interlacing (what the player and libpng's
simplified writer make); every other kind is reported as unreadable.
"""
import struct
import sys
import zlib

CHANNELS = {0: 1, 2: 3, 6: 4}


def unfilter(rows, width, channels):
    stride = width * channels
    previous = bytearray(stride)
    pixels = []
    for row in rows:
        kind, line = row[0], bytearray(row[1:])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + ((left + up) >> 1)) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                predictor = left if pa <= pb and pa <= pc else (up if pb <= pc else corner)
                line[i] = (line[i] + predictor) & 0xFF
        pixels.append(bytes(line))
        previous = line
    return pixels


def read_raw(path):
    """(header, filtered image data): the image header's fields and the decompressed scanlines,
    each with its filter byte; raises ValueError."""
    with open(path, "rb") as source:
        data = source.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG file")
    at, header, compressed = 8, None, b""
    while at + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            compressed += body
        elif kind == b"IEND":
            break
        at += 12 + length
    if header is None:
        raise ValueError("no image header")
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in CHANNELS or interlace != 0:
        raise ValueError("an 8-bit greyscale, RGB or RGBA image without interlacing was expected")
    raw = zlib.decompress(compressed)
    if len(raw) != (width * CHANNELS[colour] + 1) * height:
        raise ValueError("truncated image data")
    return header, raw


def to_rgba(raw_image):
    """(width, height, rows of RGBA bytes) of read_raw's answer."""
    header, raw = raw_image
    width, height, _, colour = header[:4]
    channels = CHANNELS[colour]
    stride = width * channels + 1
    rows = unfilter([raw[y * stride:(y + 1) * stride] for y in range(height)], width, channels)
    if channels == 4:
        return width, height, rows
    expanded = []
    for row in rows:
        out = bytearray()
        for x in range(width):
            pixel = row[x * channels:(x + 1) * channels]
            out += (pixel * 3 if channels == 1 else pixel) + b"\xff"
        expanded.append(bytes(out))
    return width, height, expanded


def compare(frame, reference, tolerance):
    try:
        frame_raw = read_raw(frame)
    except (OSError, ValueError, zlib.error) as error:
        return "%s: cannot read (%s)" % (frame, error)
    try:
        reference_raw = read_raw(reference)
    except (OSError, ValueError, zlib.error) as error:
        return "%s: cannot read the reference %s (%s)" % (frame, reference, error)
    # The same header and the same filtered scanlines are the same pixels: most frames are
    # written exactly as their reference was, and unfiltering in Python takes seconds a frame.
    if frame_raw == reference_raw:
        return None
    width, height, rows = to_rgba(frame_raw)
    ref_width, ref_height, ref_rows = to_rgba(reference_raw)
    if (width, height) != (ref_width, ref_height):
        return "%s: %dx%d, the reference %s is %dx%d" % (frame, width, height, reference, ref_width, ref_height)
    for y in range(height):
        if rows[y] == ref_rows[y]:
            continue
        for i, (a, b) in enumerate(zip(rows[y], ref_rows[y])):
            if abs(a - b) > tolerance:
                return "%s: pixel (%d, %d) differs from %s by more than %d" % (frame, i // 4, y, reference, tolerance)
    return None


def main(arguments):
    if len(arguments) < 3 or len(arguments) % 2 == 0:
        sys.stderr.write(__doc__)
        return 2
    tolerance = int(arguments[0])
    failed = False
    for frame, reference in zip(arguments[1::2], arguments[2::2]):
        problem = compare(frame, reference, tolerance)
        print("%s matches %s" % (frame, reference) if problem is None else problem)
        failed = failed or problem is not None
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
