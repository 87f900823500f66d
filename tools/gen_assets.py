#!/usr/bin/env python3
"""Writes Quillet's toolbar strip, icons and busy animation into resources/.

The build embeds the written files as they are, so this only needs to run
after the art below has been changed:

    python3 tools/gen_assets.py [--check] [output-directory]

--check writes nothing and fails if the files on disk differ from the art.

All pictures are ASCII grids, one character per pixel; the legend next to
each palette says which character is which colour.  Output is byte-for-byte
reproducible (no timestamps), so unchanged art gives unchanged files.
Standard library only.
"""

import math
import os
import struct
import sys

# --------------------------------------------------------------------------
# Toolbar strip (bitmap 101): 30 cells of 16 x 16, 4 bits per pixel.
#
# The program recolours magenta through CreateMappedBitmap, which rewrites
# colour-table entries, so the strip must stay a paletted BMP with this
# standard 16-colour table.
# --------------------------------------------------------------------------

VGA_PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]

# Character -> palette index.  '.' is magenta, the transparent background.
TOOL_LEGEND = {
    'K': 0,   # black
    'r': 1,   # dark red
    'g': 2,   # dark green
    'o': 3,   # olive
    'n': 4,   # navy
    'p': 5,   # purple
    't': 6,   # teal
    's': 7,   # silver
    'd': 8,   # gray
    'R': 9,   # red
    'G': 10,  # lime
    'Y': 11,  # yellow
    'B': 12,  # blue
    '.': 13,  # magenta = transparent
    'C': 14,  # cyan
    'W': 15,  # white
}

CELL = 16
CELL_COUNT = 30


def grid(text):
    """Turns a picture literal into a list of equal-length rows."""
    rows = [line.strip() for line in text.strip().splitlines()]
    width = len(rows[0])
    for row in rows:
        if len(row) != width:
            raise ValueError('ragged picture row: %r' % row)
    return rows


def flip_vertical(rows):
    return list(reversed(rows))


# Parts shared by several buttons.  Drawn over each other by compose().

RIBBON = grid('''
    KKKKKKK
    KCBBBnK
    KCBBBnK
    KCBBBnK
    KCBBBnK
    KCBBBnK
    KCBBBnK
    KCBBBnK
    KCBBBnK
    KCBKBnK
    KCK.KnK
    KK...KK
''')

ARROW_DOWN = grid('''
    ..KKK..
    ..KGK..
    ..KGK..
    KKKGKKK
    KGGGGGK
    .KGGGK.
    ..KGK..
    ...K...
''')
ARROW_UP = flip_vertical(ARROW_DOWN)

BAR = grid('''
    KKKKKKK
''')

SMALL_ARROW_DOWN = grid('''
    .KKK.
    .KGK.
    KKGKK
    KGGGK
    .KGK.
    ..K..
''')
SMALL_ARROW_UP = flip_vertical(SMALL_ARROW_DOWN)

CROSS = grid('''
    RR...RR
    RRR.RRR
    .RRRRR.
    ..RRR..
    .RRRRR.
    RRR.RRR
    RR...RR
''')

GLASS = grid('''
    ..KKKK.......
    .KWWCCK......
    KWWCCCCK.....
    KWCCCCCK.....
    KCCCCCCK.....
    KCCCCCCK.....
    .KCCCCKK.....
    ..KKKKKKK....
    .......KKK...
    ........KKK..
    .........KKK.
    ..........KK.
''')

SMALL_GLASS = grid('''
    .KKKK...
    KWWCCK..
    KWCCCK..
    KCCCCK..
    KCCCCK..
    .KKKKKK.
    .....KKK
    ......KK
''')

PAGE = grid('''
    KKKKKK..
    KWWWWKK.
    KWddWKWK
    KWWWWKKK
    KWddddWK
    KWWWWWWK
    KWddddWK
    KWWWWWWK
    KWdddWWK
    KKKKKKKK
''')

TEXT_PAGE = grid('''
    KKKKKKKKKKK
    KWWWWWWWWWK
    KWddddWWWWK
    KWWWWWWWWWK
    KWdddddWWWK
    KWWWWWWWWWK
    KWddddddddK
    KWWWWWWWWWK
    KWddddddddK
    KWWWWWWWWWK
    KWdddddWWWK
    KWWWWWWWWWK
    KKKKKKKKKKK
''')

NEUTRAL = grid('''
    ................
    ................
    ................
    ................
    ................
    ................
    .......dd.......
    ......dddd......
    ......dddd......
    .......dd.......
    ................
    ................
    ................
    ................
    ................
    ................
''')

OPEN = grid('''
    ................
    ................
    ................
    .KKKK...........
    KooooK..........
    KoYYooKKKKKKK...
    KoYoooooooooK...
    KoYoooooooooK...
    KoYoKKKKKKKKKKK.
    KoYKYYYYYYYYYYK.
    KoYKYYYYYYYYYK..
    KoKYYYYYYYYYYK..
    KoKYYYYYYYYYK...
    KKYYYYYYYYYYK...
    KKKKKKKKKKKK....
    ................
''')

PRINT = grid('''
    ................
    ................
    ....KKKKKKKK....
    ....KWWWWWWK....
    ....KWddddWK....
    ....KWWWWWWK....
    ..KKKWddddWKKK..
    .KWWWWWWWWWWWWK.
    .KssssssssssssK.
    .KssssssssssGsK.
    .KddddddddddddK.
    .KKKKKKKKKKKKKK.
    ...KWWWWWWWWK...
    ...KWddddddWK...
    ...KKKKKKKKKK...
    ................
''')

COPY = grid('''
    ................
    .KKKKKK.........
    .KWWWWKK........
    .KWddWKWK.......
    .KWWWWKKK.......
    .KWddWKKKKKKK...
    .KWWWWKWWWWWKK..
    .KWddWKWddWWKWK.
    .KWWWWKWWWWWKKK.
    .KWddWKWddddWWK.
    .KWWWWKWWWWWWWK.
    .KKKKKKWddddWWK.
    ......KWWWWWWWK.
    ......KWddddWWK.
    ......KKKKKKKKK.
    ................
''')

RELOAD = grid('''
    ..........K.....
    .........KGK....
    ......KKKKGGK...
    ....KKGGGGGGGK..
    ...KGGGGGGGGGK..
    ..KGGGKKKKGGK...
    ..KGGK...KGKKK..
    .KGGK.....KKBBK.
    .KGGKK.....KBBK.
    ..KKKBK...KBBK..
    ...KBBKKKKBBBK..
    ..KBBBBBBBBBK...
    ..KBBBBBBBKK....
    ...KBBKKKK......
    ....KBK.........
    .....K..........
''')

ENVELOPE = grid('''
    ................
    ................
    ................
    .KKKKKKKKKKKKKK.
    .KdWWWWWWWWWWdK.
    .KWdWWWWWWWWdWK.
    .KWWdWWWWWWdWWK.
    .KWWWdWWWWdWWWK.
    .KWWWWdWWdWWWWK.
    .KWWWsWddWsWWWK.
    .KWWsWWWWWWsWWK.
    .KWsWWWWWWWWsWK.
    .KsWWWWWWWWWWsK.
    .KKKKKKKKKKKKKK.
    ................
    ................
''')


def compose(*layers):
    """Draws (part, x, y) layers in order onto an empty cell; '.' in a part
    leaves what is below it."""
    cell = [['.'] * CELL for _ in range(CELL)]
    for part, x0, y0 in layers:
        for dy, row in enumerate(part):
            for dx, ch in enumerate(row):
                if ch != '.':
                    cell[y0 + dy][x0 + dx] = ch
    return [''.join(row) for row in cell]


# Strip position -> picture.  Positions not listed show NEUTRAL.
TOOLBAR = {
    1: OPEN,
    4: PRINT,
    6: COPY,
    15: compose((RIBBON, 2, 1), (CROSS, 8, 8)),             # clear bookmarks
    16: compose((RIBBON, 1, 2), (ARROW_DOWN, 8, 4)),        # next bookmark
    17: compose((RIBBON, 1, 2), (ARROW_UP, 8, 4)),          # previous bookmark
    18: compose((TEXT_PAGE, 1, 2), (RIBBON, 7, 0)),         # toggle bookmark
    19: compose((GLASS, 1, 1)),                             # find
    20: compose((GLASS, 1, 2), (SMALL_ARROW_DOWN, 10, 1)),  # find next
    21: compose((GLASS, 1, 2), (SMALL_ARROW_UP, 10, 1)),    # find previous
    22: compose((RIBBON, 1, 2), (BAR, 8, 3), (ARROW_UP, 8, 5)),     # first
    23: compose((RIBBON, 1, 2), (ARROW_DOWN, 8, 3), (BAR, 8, 12)),  # last
    27: RELOAD,
    28: compose((PAGE, 0, 0), (PAGE, 3, 3), (SMALL_GLASS, 7, 7)),  # in files
    29: ENVELOPE,
}


def toolbar_pixels():
    """Returns the strip as rows (top first) of palette indices."""
    rows = [[] for _ in range(CELL)]
    for position in range(CELL_COUNT):
        picture = TOOLBAR.get(position, NEUTRAL)
        if len(picture) != CELL or len(picture[0]) != CELL:
            raise ValueError('picture %d is not 16 x 16' % position)
        for y, row in enumerate(picture):
            rows[y].extend(TOOL_LEGEND[ch] for ch in row)
    return rows


def bitmap_info_header(width, height, bits, image_size, colours_used):
    return struct.pack('<IiiHHIIiiII', 40, width, height, 1, bits, 0,
                       image_size, 0, 0, colours_used, 0)


def palette_bytes(colours):
    return b''.join(struct.pack('<BBBB', b, g, r, 0) for r, g, b in colours)


def pack_rows(rows, bits):
    """Packs top-first rows of palette indices into bottom-up DIB rows,
    each padded to 4 bytes."""
    out = bytearray()
    for row in reversed(rows):
        line = bytearray()
        if bits == 8:
            line.extend(row)
        elif bits == 4:
            padded = list(row) + [0] * (len(row) % 2)
            for i in range(0, len(padded), 2):
                line.append(padded[i] << 4 | padded[i + 1])
        elif bits == 1:
            for i in range(0, len(row), 8):
                byte = 0
                for j, bit in enumerate(row[i:i + 8]):
                    byte |= bit << (7 - j)
                line.append(byte)
        line.extend(b'\0' * (-len(line) % 4))
        out.extend(line)
    return bytes(out)


def toolbar_bmp():
    rows = toolbar_pixels()
    width, height = len(rows[0]), len(rows)
    bits = pack_rows(rows, 4)
    info = (bitmap_info_header(width, height, 4, len(bits), 16)
            + palette_bytes(VGA_PALETTE))
    offset = 14 + len(info)
    header = struct.pack('<2sIHHI', b'BM', offset + len(bits), 0, 0, offset)
    return header + info + bits


# --------------------------------------------------------------------------
# Icons (quillet.ico = icon 103, logfile.ico = icon 192).
#
# Each size is written as a 32-bit image with alpha and as an 8-bit image
# for displays or callers that ask for fewer colours.
# --------------------------------------------------------------------------

ICON_LEGEND = {
    '.': (0, 0, 0, 0),
    's': (0, 0, 0, 56),          # soft drop shadow
    'K': (48, 48, 56, 255),      # outline
    'W': (255, 255, 255, 255),   # paper
    'w': (236, 238, 242, 255),   # paper shade
    'f': (206, 210, 218, 255),   # folded corner
    'd': (150, 154, 162, 255),   # plain text line
    'B': (40, 96, 208, 255),     # blue text line
    'R': (218, 40, 40, 255),     # red text line
    'O': (245, 140, 20, 255),    # orange text line
    'G': (40, 156, 64, 255),     # green text line
    'M': (96, 104, 124, 255),    # lens rim
    'm': (160, 168, 186, 255),   # lens rim highlight
    'C': (196, 228, 250, 255),   # glass
    'c': (240, 250, 255, 255),   # glass glint
    'H': (128, 76, 32, 255),     # handle
}

QUILLET_32 = grid('''
    ................................
    ...KKKKKKKKKKKKKKK..............
    ...KWWWWWWWWWWWWWKK.............
    ...KWWWWWWWWWWWWWKfK............
    ...KWWWWWWWWWWWWWKffK...........
    ...KWWWWWWWWWWWWWKfffK..........
    ...KWWGGGGGGGWWWWKffffK.........
    ...KWWGGGGGGGWWWWKKKKKKK........
    ...KWWWWWWWWWWWWWWWWWWWKs.......
    ...KWWddddddddddddWWWWWKs.......
    ...KWWddddddddddddWWWWWKs.......
    ...KWWWWWWWWWWWWKKKKKKWKs.......
    ...KWWBBBBBBBBKKmmMMMMKKs.......
    ...KWWBBBBBBBKKmmmMMMMMKK.......
    ...KWWWWWWWWKKmmmKKKKMMMKK......
    ...KWWddddddKmmKccCCCKKMMKs.....
    ...KWWdddddKmmmKcCCCCCKMMMK.....
    ...KWWWWWWWKmmKCCCCCCCCKMMKs....
    ...KWWRRRRRKMMKCCCCCCCCKMMKs....
    ...KWWRRRRRKMMKCCCCCCCCKMMKs....
    ...KWWWWWWWKMMKCCCCCCCCKMMKs....
    ...KWWdddddKMMMKCCCCCCKMMMKs....
    ...KWWddddddKMMKKCCCCKKMMKss....
    ...KWWWWWWWWKKMMMKKKKMMMKKs.....
    ...KWWOOOOOOOKKMMMMMMMMKKHK.....
    ...KWWOOOOOOOWKKMMMMMMKKHHHK....
    ...KWWWWWWWWWWWWKKKKKKWKKHHHK...
    ...KWWWWWWWWWWWWWWWWWWWKsKHHHK..
    ...KWWWWWWWWWWWWWWWWWWWKs.KHHHK.
    ...KKKKKKKKKKKKKKKKKKKKKs..KHHKK
    ....sssssssssssssssssssss...KKKs
    .............................Kss
''')

QUILLET_16 = grid('''
    .KKKKKKKK.......
    .KWWWWWWKK......
    .KWWWWWWKfK.....
    .KWGGGGWKKKK....
    .KWWWWWWWWWK....
    .KWBBBBBBBWK....
    .KWWWWWWKKKK....
    .KWddddKcCCCK...
    .KWWWWKcCCCCCK..
    .KWRRRKCCCCCCK..
    .KWWWWKCCCCCCK..
    .KWOOOKCCCCCCK..
    .KWWWWWKCCCCKK..
    .KWWWWWWKKKKKHK.
    .KKKKKKKKKKK.KHK
    ..............KK
''')

LOGFILE_32 = grid('''
    ................................
    .....KKKKKKKKKKKKKKK............
    .....KWWWWWWWWWWWWWKK...........
    .....KWWWWWWWWWWWWWKfK..........
    .....KWWWWWWWWWWWWWKffK.........
    .....KWWWWWWWWWWWWWKfffK........
    .....KWWWWWWWWWWWWWKffffK.......
    .....KWWWWWWWWWWWWWKfffffK......
    .....KWWWWWWWWWWWWWKKKKKKKK.....
    .....KWWddddddddddddWWWWWWKs....
    .....KWWddddddddddddWWWWWWKs....
    .....KWWWWWWWWWWWWWWWWWWWWKs....
    .....KWWddddddddddddddddWWKs....
    .....KWWddddddddddddddddWWKs....
    .....KWWWWWWWWWWWWWWWWWWWWKs....
    .....KWWRRRRRRRRRRRRRRWWWWKs....
    .....KWWRRRRRRRRRRRRRRWWWWKs....
    .....KWWWWWWWWWWWWWWWWWWWWKs....
    .....KWWddddddddddddddddWWKs....
    .....KWWddddddddddddddddWWKs....
    .....KWWWWWWWWWWWWWWWWWWWWKs....
    .....KWWOOOOOOOOOOWWWWWWWWKs....
    .....KWWOOOOOOOOOOWWWWWWWWKs....
    .....KWWWWWWWWWWWWWWWWWWWWKs....
    .....KWWdddddddddddddddWWWKs....
    .....KWWdddddddddddddddWWWKs....
    .....KWWWWWWWWWWWWWWWWWWWWKs....
    .....KWWWWWWWWWWWWWWWWWWWWKs....
    .....KWWWWWWWWWWWWWWWWWWWWKs....
    .....KWWWWWWWWWWWWWWWWWWWWKs....
    .....KKKKKKKKKKKKKKKKKKKKKKs....
    ......ssssssssssssssssssssss....
''')

LOGFILE_16 = grid('''
    ..KKKKKKKK......
    ..KWWWWWWKK.....
    ..KWWWWWWKfK....
    ..KWWWWWWKffK...
    ..KWdddddKKKKK..
    ..KWWWWWWWWWWK..
    ..KWRRRRRRRRWK..
    ..KWWWWWWWWWWK..
    ..KWdddddddWWK..
    ..KWWWWWWWWWWK..
    ..KWOOOOOOWWWK..
    ..KWWWWWWWWWWK..
    ..KWddddddddWK..
    ..KWWWWWWWWWWK..
    ..KWWWWWWWWWWK..
    ..KKKKKKKKKKKK..
''')


def icon_image_32(picture):
    """BITMAPINFOHEADER + BGRA + AND mask of one icon image."""
    size = len(picture)
    pixels = [[ICON_LEGEND[ch] for ch in row] for row in picture]
    colour = bytearray()
    for row in reversed(pixels):
        for r, g, b, a in row:
            colour.extend((b, g, r, a))
    mask = pack_rows([[1 if p[3] == 0 else 0 for p in row]
                      for row in pixels], 1)
    header = bitmap_info_header(size, size * 2, 32, len(colour) + len(mask), 0)
    return header + bytes(colour) + mask


def icon_image_8(picture):
    """The same picture as an 8-bit image; pixels less than half opaque
    become transparent."""
    size = len(picture)
    opaque = [[ICON_LEGEND[ch][3] >= 128 for ch in row] for row in picture]
    colours = [(0, 0, 0)]
    index = {}
    rows = []
    for y, row in enumerate(picture):
        indices = []
        for x, ch in enumerate(row):
            if not opaque[y][x]:
                indices.append(0)
                continue
            if ch not in index:
                index[ch] = len(colours)
                colours.append(ICON_LEGEND[ch][:3])
            indices.append(index[ch])
        rows.append(indices)
    colours += [(0, 0, 0)] * (256 - len(colours))
    bits = pack_rows(rows, 8)
    mask = pack_rows([[0 if o else 1 for o in row] for row in opaque], 1)
    header = bitmap_info_header(size, size * 2, 8, len(bits) + len(mask), 0)
    return header + palette_bytes(colours) + bits + mask


def icon_file(pictures):
    """Classic ICO container: 32-bit images first, then 8-bit ones."""
    images = [(len(p), 32, icon_image_32(p)) for p in pictures]
    images += [(len(p), 8, icon_image_8(p)) for p in pictures]
    out = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, bits, data in images:
        out += struct.pack('<BBBBHHII', size % 256, size % 256, 0, 0, 1, bits,
                           len(data), offset)
        offset += len(data)
    return out + b''.join(data for _, _, data in images)


# --------------------------------------------------------------------------
# Busy animation (AVI 206) for the animation control: uncompressed 8-bit
# frames, video only.  With ACS_TRANSPARENT the control treats the colour
# of the top-left pixel as transparent, so that pixel is always background.
# --------------------------------------------------------------------------

BUSY_SIZE = 20
BUSY_FRAMES = 8              # the dark head moves one dot per frame
BUSY_RADIUS = 7              # distance of dot centres from the middle
BUSY_MICROSECONDS = 100000   # 10 frames per second
BUSY_BACKGROUND = (192, 192, 192)
BUSY_HEAD = (24, 44, 104)    # leading dot, dark blue
BUSY_TAIL = (184, 190, 206)  # last dot of the trail, light gray-blue

# One dot of the wheel; every dot has this same shape.
BUSY_DOT = grid('''
    .##.
    ####
    ####
    .##.
''')


def busy_palette():
    """Index 0 is the background, then one shade per dot from head to tail."""
    colours = [BUSY_BACKGROUND]
    for i in range(BUSY_FRAMES):
        t = i / (BUSY_FRAMES - 1)
        colours.append(tuple(round(h + (e - h) * t)
                             for h, e in zip(BUSY_HEAD, BUSY_TAIL)))
    return colours


def busy_frame(frame):
    """Top-first rows of palette indices: a wheel of dots, dot k clockwise
    from the top, the darkest at k == frame and lighter ones trailing."""
    rows = [[0] * BUSY_SIZE for _ in range(BUSY_SIZE)]
    middle = (BUSY_SIZE - 1) / 2
    half = (len(BUSY_DOT) - 1) / 2
    for k in range(BUSY_FRAMES):
        angle = 2 * math.pi * k / BUSY_FRAMES - math.pi / 2
        # Snap to whole pixels so all dots keep the same crisp shape.
        left = round(middle + BUSY_RADIUS * math.cos(angle) - half)
        top = round(middle + BUSY_RADIUS * math.sin(angle) - half)
        shade = 1 + (frame - k) % BUSY_FRAMES
        for dy, line in enumerate(BUSY_DOT):
            for dx, ch in enumerate(line):
                if ch == '#':
                    rows[top + dy][left + dx] = shade
    if rows[0][0] != 0:
        raise ValueError('top-left pixel must stay background')
    return rows


def chunk(fourcc, data):
    return (fourcc + struct.pack('<I', len(data)) + data
            + b'\0' * (len(data) % 2))


def riff_list(fourcc, kind, body):
    return fourcc + struct.pack('<I', len(body) + 4) + kind + body


def busy_avi():
    palette = busy_palette()
    frames = [pack_rows(busy_frame(i), 8) for i in range(BUSY_FRAMES)]
    frame_size = len(frames[0])
    fps = 1000000 // BUSY_MICROSECONDS

    avih = struct.pack('<14I', BUSY_MICROSECONDS, frame_size * fps, 0,
                       0x10,  # AVIF_HASINDEX
                       BUSY_FRAMES, 0, 1, frame_size, BUSY_SIZE, BUSY_SIZE,
                       0, 0, 0, 0)
    strh = struct.pack('<4s4sIHHIIIIIIiI4h', b'vids', b'DIB ', 0, 0, 0, 0,
                       1, fps, 0, BUSY_FRAMES, frame_size, -1, 0,
                       0, 0, BUSY_SIZE, BUSY_SIZE)
    strf = (bitmap_info_header(BUSY_SIZE, BUSY_SIZE, 8, frame_size,
                               len(palette))
            + palette_bytes(palette))
    hdrl = riff_list(b'LIST', b'hdrl',
                     chunk(b'avih', avih)
                     + riff_list(b'LIST', b'strl',
                                 chunk(b'strh', strh) + chunk(b'strf', strf)))

    movi_body = b''
    index = b''
    for data in frames:
        # Offsets count from the 'movi' type word.
        index += struct.pack('<4sIII', b'00db', 0x10,  # AVIIF_KEYFRAME
                             4 + len(movi_body), len(data))
        movi_body += chunk(b'00db', data)
    body = hdrl + riff_list(b'LIST', b'movi', movi_body) + chunk(b'idx1', index)
    return riff_list(b'RIFF', b'AVI ', body)


def main():
    args = sys.argv[1:]
    check = '--check' in args
    args = [a for a in args if a != '--check']
    here = os.path.dirname(os.path.abspath(__file__))
    out_dir = args[0] if args else os.path.join(here, os.pardir, 'resources')
    outputs = {
        'toolbar.bmp': toolbar_bmp(),
        'quillet.ico': icon_file([QUILLET_32, QUILLET_16]),
        'logfile.ico': icon_file([LOGFILE_32, LOGFILE_16]),
        'busy.avi': busy_avi(),
    }
    if check:
        # Catches files edited by hand or art changed without regenerating.
        stale = []
        for name, data in outputs.items():
            path = os.path.join(out_dir, name)
            try:
                with open(path, 'rb') as f:
                    same = f.read() == data
            except OSError:
                same = False
            if not same:
                stale.append(os.path.normpath(path))
        for path in stale:
            print('%s differs from what gen_assets.py draws' % path)
        return 1 if stale else 0
    os.makedirs(out_dir, exist_ok=True)
    for name, data in outputs.items():
        path = os.path.join(out_dir, name)
        with open(path, 'wb') as f:
            f.write(data)
        print('%s: %d bytes' % (os.path.normpath(path), len(data)))
    return 0


if __name__ == '__main__':
    sys.exit(main())
