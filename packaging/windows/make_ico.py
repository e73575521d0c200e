#!/usr/bin/env python3
"""Writes a Windows icon (.ico) holding the given PNG pictures as they are, one entry each:
   make_ico.py OUTPUT.ico PICTURE.png...
Windows (Vista and later) reads PNG-compressed entries of an icon at every size, so the
program's hicolor pictures go in unchanged. Each picture's size comes from its own header."""
import struct
import sys

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


def png_size(data, name):
    """Width and height from the IHDR chunk, which must come first."""
    if data[:8] != PNG_SIGNATURE or data[12:16] != b"IHDR":
        sys.exit("make_ico.py: %s is no PNG picture" % name)
    width, height = struct.unpack(">II", data[16:24])
    if not (0 < width <= 256 and 0 < height <= 256):
        sys.exit("make_ico.py: %s is %d x %d; an icon entry is at most 256 x 256"
                 % (name, width, height))
    return width, height


def main(output, pictures):
    entries = []
    for name in pictures:
        with open(name, "rb") as f:
            data = f.read()
        entries.append((png_size(data, name), data))
    # Smallest first; a size given twice is kept once.
    entries = sorted(dict(entries).items())
    offset = 6 + 16 * len(entries)
    directory = struct.pack("<HHH", 0, 1, len(entries))
    for (width, height), data in entries:
        # 256 is written as 0; planes 1, 32 bits per pixel.
        directory += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32,
                                 len(data), offset)
        offset += len(data)
    with open(output, "wb") as f:
        f.write(directory + b"".join(data for _, data in entries))


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit("usage: make_ico.py OUTPUT.ico PICTURE.png...")
    main(sys.argv[1], sys.argv[2:])
