#!/usr/bin/env python3
"""Turns the game's screenshots (24-bit BMP, as SDL saves them) into PNG files for viewing:
bmp2png.py FILE.bmp... writes FILE.png beside each."""
import struct
import sys
import zlib


def convert(source, target):
    data = open(source, 'rb').read()
    offset = struct.unpack('<I', data[10:14])[0]
    width, height = struct.unpack('<ii', data[18:26])
    bits = struct.unpack('<H', data[28:30])[0]
    if bits not in (24, 32):
        raise SystemExit(f'{source}: {bits}-bit BMP is not handled')
    step = bits // 8
    stride = (width * step + 3) & ~3
    rows = []
    for y in range(abs(height)):
        line = offset + (abs(height) - 1 - y if height > 0 else y) * stride
        pixels = bytearray()
        for x in range(width):
            b, g, r = data[line + step * x: line + step * x + 3]
            pixels += bytes((r, g, b))
        rows.append(b'\0' + bytes(pixels))

    def chunk(kind, body):
        return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body) & 0xFFFFFFFF)

    header = struct.pack('>IIBBBBB', width, abs(height), 8, 2, 0, 0, 0)
    png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) + chunk(b'IDAT', zlib.compress(b''.join(rows))) + chunk(b'IEND', b'')
    open(target, 'wb').write(png)


for name in sys.argv[1:]:
    convert(name, name[:-4] + '.png' if name.endswith('.bmp') else name + '.png')
