#!/usr/bin/env python3
"""Writes the test icon of the Windows shell tests: 32 x 32 pixels at 32 bits, a transparent
border two pixels wide, red above blue inside it. Rows in a .ico are stored bottom up, so a
picture that comes out with blue on top was read in the wrong row order."""
import struct
import sys

SIZE = 32
BORDER = 2


def pixel(x, y):
    """Blue, green, red, alpha of the pixel at (x, y), y counted from the top."""
    if x < BORDER or y < BORDER or x >= SIZE - BORDER or y >= SIZE - BORDER:
        return (0, 0, 0, 0)
    return (0, 0, 255, 255) if y < SIZE // 2 else (255, 0, 0, 255)


def main(path):
    colours = b"".join(
        bytes(pixel(x, y)) for y in reversed(range(SIZE)) for x in range(SIZE))
    # The AND mask: 1 where the picture is transparent, rows bottom up, each 4 bytes.
    mask = b""
    for y in reversed(range(SIZE)):
        bits = 0
        for x in range(SIZE):
            if pixel(x, y)[3] == 0:
                bits |= 1 << (SIZE - 1 - x)
        mask += struct.pack(">I", bits)
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 32, 0,
                         len(colours) + len(mask), 0, 0, 0, 0)
    image = header + colours + mask
    directory = struct.pack("<HHH", 0, 1, 1) + struct.pack(
        "<BBBBHHII", SIZE, SIZE, 0, 0, 1, 32, len(image), 6 + 16)
    with open(path, "wb") as f:
        f.write(directory + image)


if __name__ == "__main__":
    main(sys.argv[1])
