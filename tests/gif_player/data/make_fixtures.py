#!/usr/bin/env python3
"""Writes the tiny hand-made GIF fixtures of the GIF player tests (run from this folder).

Pixel data is LZW-coded the simplest valid way: a clear code before every two literal
codes keeps the code width at its minimum, so no encoder library is needed."""
import struct

PALETTE = [(0, 0, 0), (255, 0, 0), (0, 255, 0), (0, 0, 255)]


def lzw(indices, min_code_size=2):
    clear, eoi, width = 1 << min_code_size, (1 << min_code_size) + 1, min_code_size + 1
    codes = []
    for i in range(0, len(indices), 2):
        codes.append(clear)
        codes.extend(indices[i:i + 2])
    codes.append(eoi)
    bits, nbits, out = 0, 0, bytearray()
    for code in codes:
        bits |= code << nbits
        nbits += width
        while nbits >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            nbits -= 8
    if nbits:
        out.append(bits & 0xFF)
    blocks = bytearray([min_code_size])
    for i in range(0, len(out), 255):
        chunk = out[i:i + 255]
        blocks += bytes([len(chunk)]) + chunk
    return bytes(blocks + b"\0")


def gif(width, height, frames):
    """frames: list of dicts with rect (x, y, w, h), pixels, delay (1/100 s), and optionally
    disposal (giflib's DISPOSE_*) and transparent (a colour index)."""
    out = bytearray(b"GIF89a" + struct.pack("<HHBBB", width, height, 0xF1, 0, 0))
    for r, g, b in PALETTE:
        out += bytes([r, g, b])
    for f in frames:
        x, y, w, h = f["rect"]
        packed = (f.get("disposal", 0) << 2) | (1 if "transparent" in f else 0)
        out += b"\x21\xF9\x04" + bytes([packed]) + struct.pack("<H", f.get("delay", 0))
        out += bytes([f.get("transparent", 0), 0])
        out += b"\x2C" + struct.pack("<HHHHB", x, y, w, h, 0)
        out += lzw(f["pixels"])
    return bytes(out + b"\x3B")


def write(name, data):
    with open(name, "wb") as f:
        f.write(data)


full = (0, 0, 4, 4)
two_frames = gif(4, 4, [dict(rect=full, pixels=[1] * 16, delay=0),
                        dict(rect=full, pixels=[2] * 16, delay=20)])
write("two_frames.gif", two_frames)
write("three_frames.gif", gif(4, 4, [dict(rect=full, pixels=[1] * 16, delay=1),
                                      dict(rect=full, pixels=[2] * 16, delay=5),
                                      dict(rect=full, pixels=[3] * 16, delay=2)]))
write("still.gif", gif(4, 4, [dict(rect=full, pixels=[3] * 16, delay=0)]))
# Cut inside the second frame's pixel data.
write("truncated.gif", two_frames[:len(two_frames) - 8])
write("not_a_gif.gif", b"This is a text file, not a picture.\n")
# A valid header, then an image whose LZW data starts with a code no table holds.
header = two_frames[:13 + 12]
write("corrupt.gif", header + b"\x2C" + struct.pack("<HHHHB", 0, 0, 4, 4, 0)
      + bytes([2, 2, 0xFF, 0xFF, 0]) + b"\x3B")
write("no_frames.gif", header + b"\x3B")
# 12000 x 12000 pixels x 2 frames x 4 bytes is about 1.1 GiB of decoded frames.
write("too_large.gif", gif(12000, 12000, [dict(rect=(0, 0, 2, 1), pixels=[1, 2]),
                                          dict(rect=(0, 0, 2, 1), pixels=[2, 1])]))
# A screen of 1 MiB at 4 bytes a pixel and one frame of one pixel: one byte over a limit of
# 1 MiB, which the test sets.
write("just_over_limit.gif", gif(512, 512, [dict(rect=(0, 0, 1, 1), pixels=[1])]))
# A few hundred bytes that declare 4096 x 4096 pixels x 8 frames: each frame's pixel data
# holds two pixels.
write("claims_huge_frames.gif", gif(4096, 4096, [dict(rect=(0, 0, 4096, 4096), pixels=[1, 2])]
                                    * 8))
# Cut right after the screen description, which announces a colour table.
write("cut_after_screen.gif", two_frames[:13])
# No colour table for all frames; the first frame brings its own, the second has none.
no_table = bytearray(b"GIF89a" + struct.pack("<HHBBB", 4, 4, 0x70, 0, 0))
no_table += b"\x2C" + struct.pack("<HHHHB", 0, 0, 4, 4, 0x81)
for r, g, b in PALETTE:
    no_table += bytes([r, g, b])
no_table += lzw([1] * 16)
no_table += b"\x2C" + struct.pack("<HHHHB", 0, 0, 4, 4, 0) + lzw([2] * 16) + b"\x3B"
write("no_table_second_frame.gif", bytes(no_table))
# Partial frames between frames that stand alone, every disposal, and a frame half outside
# the screen: random access must composite each frame exactly as playing through does.
wide = (0, 0, 16, 8)
write("keyframes.gif", gif(16, 8, [
    dict(rect=wide, pixels=[(x // 4 + y) % 4 for y in range(8) for x in range(16)]),
    dict(rect=(3, 3, 2, 2), pixels=[2, 0, 2, 2], transparent=0, disposal=3),
    dict(rect=(8, 4, 2, 2), pixels=[3] * 4, disposal=2),
    dict(rect=wide, pixels=[1 + (x + y) % 3 for y in range(8) for x in range(16)],
         transparent=0),
    dict(rect=(14, 6, 4, 4), pixels=[0, 2, 0, 0, 3, 3, 0, 0] + [1] * 8, transparent=0),
]))
# A screen recording as many encoders write one: every frame the whole screen, though
# little changes. Frames 1-8 change a 2 x 2 block, nothing, one pixel (the rest
# transparent), everything, two 4 x 4 halves, one pixel once the frames since the last
# whole screen hold a screen's worth of pixels, and one pixel again.
def screen(changes, base):
    pixels = list(base)
    for (x, y), value in changes.items():
        pixels[y * 8 + x] = value
    return pixels


s0 = [1] * 32
s1 = screen({(1, 1): 2, (2, 1): 2, (1, 2): 2, (2, 2): 2}, s0)
s4 = [3] * 32
s5 = screen({(x, y): 2 for x in range(4) for y in range(4)}, s4)
s6 = screen({(x, y): 1 for x in range(4, 8) for y in range(4)}, s5)
s7 = screen({(7, 3): 0}, s6)
s8 = screen({(0, 0): 0}, s7)
whole = (0, 0, 8, 4)
write("recording.gif", gif(8, 4, [
    dict(rect=whole, pixels=s0), dict(rect=whole, pixels=s1), dict(rect=whole, pixels=s1),
    dict(rect=whole, pixels=[0] * 5 + [3] + [0] * 26, transparent=0),
    dict(rect=whole, pixels=s4), dict(rect=whole, pixels=s5), dict(rect=whole, pixels=s6),
    dict(rect=whole, pixels=s7), dict(rect=whole, pixels=s8),
]))
# Frames of no height, of no width and wholly off the screen between two whole frames: the
# first two hold only the end of their pixel data, and each shows the picture before it.
write("empty_frames.gif", gif(4, 4, [dict(rect=full, pixels=[1] * 16, delay=10),
                                      dict(rect=(1, 1, 4, 0), pixels=[], delay=10),
                                      dict(rect=(1, 1, 0, 2), pixels=[], delay=10),
                                      dict(rect=(8, 0, 2, 2), pixels=[3, 2, 1, 3], delay=10),
                                      dict(rect=full, pixels=[2] * 16, delay=20)]))
