"""A tiny PNG reader and writer for 8-bit, non-interlaced images, enough to turn the game's
font atlas into test fixtures of other channel counts and sizes."""

import struct
import zlib

SIGNATURE = b"\x89PNG\r\n\x1a\n"
# Colour type of each channel count: grey, grey and alpha, RGB, RGBA.
COLOUR_TYPES = {1: 0, 2: 4, 3: 2, 4: 6}
CHANNELS = {value: key for key, value in COLOUR_TYPES.items()}


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def header(width, height, channels):
    """The signature and IHDR chunk alone; the size may be anything, even absurd."""
    ihdr = struct.pack(">IIBBBBB", width, height, 8, COLOUR_TYPES[channels], 0, 0, 0)
    return SIGNATURE + chunk(b"IHDR", ihdr)


def encode(width, height, channels, pixels):
    """pixels: bytes of height rows of width * channels samples, top row first."""
    stride = width * channels
    raw = b"".join(b"\x00" + pixels[y * stride:(y + 1) * stride] for y in range(height))
    return header(width, height, channels) + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b"")


def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def decode(data):
    """Returns (width, height, channels, pixels) of an 8-bit, non-interlaced PNG."""
    if not data.startswith(SIGNATURE):
        raise ValueError("not a PNG")
    pos = len(SIGNATURE)
    idat = b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or interlace != 0 or colour not in CHANNELS:
                raise ValueError("only 8-bit non-interlaced grey/RGB(A) images are read")
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    channels = CHANNELS[colour]
    stride = width * channels
    raw = zlib.decompress(idat)
    out = bytearray()
    previous = bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        row = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = row[i - channels] if i >= channels else 0
            up = previous[i]
            up_left = previous[i - channels] if i >= channels else 0
            predictor = (0, left, up, (left + up) // 2, _paeth(left, up, up_left))[kind]
            row[i] = (row[i] + predictor) & 0xFF
        out += row
        previous = row
    return width, height, channels, bytes(out)


def convert(pixels, channels, wanted):
    """Converts RGB samples to grey (first channel), grey-alpha or RGBA (opaque alpha)."""
    if channels != 3:
        raise ValueError("only RGB sources are converted")
    rgb = [pixels[i:i + 3] for i in range(0, len(pixels), 3)]
    if wanted == 1:
        return bytes(p[0] for p in rgb)
    if wanted == 2:
        return b"".join(bytes((p[0], 255)) for p in rgb)
    if wanted == 4:
        return b"".join(p + b"\xff" for p in rgb)
    return pixels


def widen(width, height, channels, pixels, extra):
    """Adds extra black columns at the right of every row."""
    stride = width * channels
    pad = b"\x00" * (extra * channels)
    return b"".join(pixels[y * stride:(y + 1) * stride] + pad for y in range(height))
