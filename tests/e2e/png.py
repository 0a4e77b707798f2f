"""A tiny PNG reader and writer for 8-bit, non-interlaced images, enough to turn the game's
font atlas into test fixtures of other channel counts and sizes, and to read the browsers'
screenshots, a few million samples each, in a fraction of a second."""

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


def _add_bytes(a, b, low):
    """Byte-wise sums modulo 256 of two rows held as big integers, in a few integer steps:
    the low seven bits of each byte added, the top bit put back without carrying on."""
    return ((a & low) + (b & low)) ^ ((a ^ b) & ~low)


def _unfilter(kind, row, previous, channels):
    """The row's samples from its filtered bytes (a bytearray, changed in place) and the row
    above. Up and Sub, the filters most encoders choose, work on whole rows as integers
    (Sub as a running sum in doubling steps); Average and Paeth go byte by byte."""
    n = len(row)
    if kind == 0:
        return
    if kind in (1, 2):
        low = int.from_bytes(b"\x7f" * n, "big")
        value = int.from_bytes(row, "big")
        if kind == 2:
            value = _add_bytes(value, int.from_bytes(previous, "big"), low)
        else:
            shift = channels
            while shift < n:
                value = _add_bytes(value, value >> (8 * shift), low)
                shift *= 2
        row[:] = value.to_bytes(n, "big")
    elif kind == 3:
        for i in range(n):
            left = row[i - channels] if i >= channels else 0
            row[i] = (row[i] + ((left + previous[i]) >> 1)) & 0xFF
    elif kind == 4:
        for i in range(min(channels, n)):
            row[i] = (row[i] + previous[i]) & 0xFF
        for i in range(channels, n):
            a, b, c = row[i - channels], previous[i], previous[i - channels]
            pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - c - c)
            row[i] = (row[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
    else:
        raise ValueError("unknown PNG filter %d" % kind)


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
        row = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        _unfilter(raw[y * (stride + 1)], row, previous, channels)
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
