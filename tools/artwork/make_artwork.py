#!/usr/bin/env python3
"""Draws the program's pictures and writes them as PNG files.

    python3 tools/artwork/make_artwork.py [pictures folder] [icons folder]
        (default: src/resources and packaging/icons)

Standard library only. The small pictures are pixel art built from exact
pixel masks (a shape, then a one-pixel outline around it), so they stay crisp
at 21 x 21; the tool and connection pictures are drawn again at twice the
size ("@2x", the same shapes worked out at that resolution) for displays at
200 %, where a picture the toolkit stretches would be blurred. The About picture is drawn
at four times its size and averaged down, to 222 x 222 and to 444 x 444.
Running it again gives byte-identical files.
"""
import math
import os
import struct
import sys
import zlib

# ---------------------------------------------------------------------------
# PNG output


def write_png(path, width, height, pixels):
    """pixels: list of rows of (r, g, b, a)."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for r, g, b, a in row:
            raw += bytes((r, g, b, a))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


# ---------------------------------------------------------------------------
# Pixel canvas and masks (sets of (x, y) pixels)
#
# The small pictures are drawn in their own pixels (21 x 21, 28 x 28) and,
# for displays at 200 %, drawn again with K = 2 device pixels to each of them:
# the shapes are worked out again at that resolution (round edges finer, a
# one-pixel outline two pixels wide), not magnified. Masks hold device pixels;
# coordinates given to the helpers below are the picture's own.

CLEAR = (0, 0, 0, 0)
K = 1  # device pixels per picture pixel, each way


def drawn_at(k, draw):
    """The picture that draw() makes, drawn at k device pixels a pixel."""
    global K
    K = k
    try:
        return draw()
    finally:
        K = 1


def px(mask):
    """A set of the picture's own pixels as device pixels."""
    return {(x * K + dx, y * K + dy) for x, y in mask for dx in range(K) for dy in range(K)}


def centre(i):
    """The centre of device pixel i in the picture's own pixels."""
    return (i + 0.5) / K - 0.5


class Canvas:
    def __init__(self, w, h, fill=CLEAR, k=None):
        # k: device pixels per pixel of the picture (K while one is drawn).
        self.k = K if k is None else k
        self.w, self.h = w * self.k, h * self.k
        self.p = [[fill for _ in range(self.w)] for _ in range(self.h)]

    def set(self, x, y, c):
        """Colours one device pixel."""
        if 0 <= x < self.w and 0 <= y < self.h:
            if len(c) == 3:
                c = (c[0], c[1], c[2], 255)
            self.p[y][x] = c

    def put(self, x, y, c):
        """Colours one pixel of the picture."""
        for dy in range(self.k):
            for dx in range(self.k):
                self.set(x * self.k + dx, y * self.k + dy, c)

    def fill(self, mask, c):
        for x, y in mask:
            self.set(x, y, c)

    def shape(self, mask, c, outline=None):
        """Fills mask and rings it with a one-pixel outline."""
        if outline is not None:
            self.fill(ring(mask), outline)
        self.fill(mask, c)

    def save(self, path):
        write_png(path, self.w, self.h, self.p)


def rect(x0, y0, x1, y1):
    return {(x, y) for x in range(x0 * K, (x1 + 1) * K) for y in range(y0 * K, (y1 + 1) * K)}


def around(lo, hi):
    """Device pixels that may hold points between lo and hi (picture's own)."""
    return range(int(lo * K) - K, int((hi + 1) * K) + K)


def disc(cx, cy, r):
    """Pixels whose centres lie within r of (cx, cy)."""
    out = set()
    for y in around(cy - r, cy + r):
        for x in around(cx - r, cx + r):
            if (centre(x) - cx) ** 2 + (centre(y) - cy) ** 2 <= r * r:
                out.add((x, y))
    return out


def seg_dist(px, py, x0, y0, x1, y1):
    dx, dy = x1 - x0, y1 - y0
    l2 = dx * dx + dy * dy
    t = 0 if l2 == 0 else max(0.0, min(1.0, ((px - x0) * dx + (py - y0) * dy) / l2))
    return math.hypot(px - (x0 + t * dx), py - (y0 + t * dy))


def thick_line(x0, y0, x1, y1, width):
    out = set()
    r = width / 2.0
    for y in around(min(y0, y1) - r, max(y0, y1) + r):
        for x in around(min(x0, x1) - r, max(x0, x1) + r):
            if seg_dist(centre(x), centre(y), x0, y0, x1, y1) <= r:
                out.add((x, y))
    return out


def polyline(points, width):
    out = set()
    for a, b in zip(points, points[1:]):
        out |= thick_line(a[0], a[1], b[0], b[1], width)
    return out


def pixel_line(x0, y0, x1, y1):
    """A one-pixel line (Bresenham); finer, a pixel wide, at K > 1."""
    if K > 1:
        return thick_line(x0, y0, x1, y1, 1.0)
    out = set()
    dx, dy = abs(x1 - x0), -abs(y1 - y0)
    sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
    err = dx + dy
    while True:
        out.add((x0, y0))
        if x0 == x1 and y0 == y1:
            return out
        e2 = 2 * err
        if e2 >= dy:
            err += dy
            x0 += sx
        if e2 <= dx:
            err += dx
            y0 += sy


def grow(mask, steps):
    """mask and the pixels steps away from it, at most, along steps."""
    out = set(mask)
    for _ in range(K):
        edge = set()
        for x, y in out:
            for dx, dy in steps:
                edge.add((x + dx, y + dy))
        out |= edge
    return out


def ring(mask):
    """The pixels next to mask (8-neighbourhood) that are not in it: a
    picture pixel wide."""
    return grow(mask, [(dx, dy) for dx in (-1, 0, 1) for dy in (-1, 0, 1)]) - mask


def ring4(mask):
    """The pixels beside mask (4-neighbourhood): a thinner, rounder outline."""
    return grow(mask, ((1, 0), (-1, 0), (0, 1), (0, -1))) - mask


def glyph(rows, x0, y0, ch="#"):
    """Pixels of an ASCII drawing placed at (x0, y0)."""
    return px({(x0 + x, y0 + y) for y, row in enumerate(rows) for x, c in enumerate(row) if c == ch})


def curve(fn, x0, x1):
    """A connected one-pixel trace y = fn(x) for x in [x0, x1]; finer, a
    pixel wide, at K > 1."""
    if K > 1:
        steps = (x1 - x0) * K
        return polyline([(x0 + i / K, fn(x0 + i / K)) for i in range(steps + 1)], 1.0)
    out = set()
    prev = None
    for x in range(x0, x1 + 1):
        y = int(round(fn(x)))
        if prev is not None:
            out |= pixel_line(x - 1, prev, x, y)
        out.add((x, y))
        prev = y
    return out


# A 3 x 5 font for tiny lettering and a 5 x 7 font for the About picture.
FONT3 = {
    "A": ["###", "#.#", "###", "#.#", "#.#"],
    "B": ["##.", "#.#", "##.", "#.#", "##."],
    "C": ["###", "#..", "#..", "#..", "###"],
    "D": ["##.", "#.#", "#.#", "#.#", "##."],
    "E": ["###", "#..", "##.", "#..", "###"],
    "F": ["###", "#..", "##.", "#..", "#.."],
}

FONT5 = {
    "Q": [".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"],
    "U": ["#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "A": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "R": ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    "V": ["#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."],
    "I": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "#####"],
    "X": ["#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"],
    "D": ["####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."],
    "S": [".####", "#....", "#....", ".###.", "....#", "....#", "####."],
    "O": [".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "C": [".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."],
    "P": ["####.", "#...#", "#...#", "####.", "#....", "#....", "#...."],
    "E": ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    "L": ["#....", "#....", "#....", "#....", "#....", "#....", "#####"],
    "G": [".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"],
    "T": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    "W": ["#...#", "#...#", "#...#", "#.#.#", "#.#.#", "##.##", "#...#"],
    "H": ["#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "N": ["#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"],
    "M": ["#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"],
    "-": [".....", ".....", ".....", "#####", ".....", ".....", "....."],
    " ": [".....", ".....", ".....", ".....", ".....", ".....", "....."],
}


def text_mask(font, text, x0, y0, spacing=1):
    out = set()
    x = x0
    for ch in text:
        rows = font[ch]
        out |= glyph(rows, x, y0)
        x += len(rows[0]) + spacing
    return out


def text_width(font, text, spacing=1):
    return sum(len(font[c][0]) + spacing for c in text) - spacing


# ---------------------------------------------------------------------------
# Colours

INK = (38, 40, 48)            # outlines
STEEL_DARK = (92, 98, 110)
STEEL = (150, 156, 168)
STEEL_LIGHT = (204, 208, 216)
WHITE = (255, 255, 255)
BLUE_DARK = (22, 70, 150)
BLUE = (40, 112, 214)
BLUE_LIGHT = (132, 186, 255)
GLASS = (214, 234, 255)
RED = (224, 44, 44)
GREEN = (44, 176, 70)
LIME = (96, 236, 96)
YELLOW = (248, 212, 48)
PAPER = (250, 250, 244)
SCREEN = (18, 34, 28)

# ---------------------------------------------------------------------------
# The nine tool pictures, 21 x 21, transparent round the drawing.


def btn_camera():
    c = Canvas(21, 21)
    c.shape(rect(6, 4, 11, 6), STEEL_DARK, INK)           # viewfinder hump
    c.shape(rect(2, 4, 3, 5), RED, INK)                   # shutter release
    body = rect(1, 6, 19, 17)
    c.shape(body, STEEL_LIGHT, INK)
    c.fill(rect(1, 9, 19, 14), STEEL)                     # grip band
    c.fill(rect(15, 7, 17, 8), YELLOW)                    # flash window
    lens = disc(10, 11.5, 4.6)
    c.shape(lens, INK)
    c.fill(disc(10, 11.5, 3.6), STEEL_DARK)
    c.fill(disc(10, 11.5, 2.6), BLUE)
    c.fill(disc(10, 11.5, 1.4), BLUE_DARK)
    c.put(9, 10, WHITE)
    c.put(8, 11, BLUE_LIGHT)
    # keep the outline of the body closed over the grip band
    c.fill(ring(body) & rect(0, 0, 20, 20), INK)
    c.fill(ring(lens) - body, INK)
    return c


def btn_color():
    c = Canvas(21, 21)
    colours = [
        [(232, 48, 48), (250, 150, 30), (250, 222, 40)],
        [(60, 190, 70), (40, 200, 210), (50, 110, 230)],
        [(180, 70, 210), (255, 255, 255), (70, 70, 78)],
    ]
    c.fill(rect(1, 1, 19, 19), INK)
    for row in range(3):
        for col in range(3):
            x0, y0 = 2 + col * 6, 2 + row * 6
            c.fill(rect(x0, y0, x0 + 4, y0 + 4), colours[row][col])
            # a light top edge gives each block a little depth
            r, g, b = colours[row][col]
            hi = (min(255, r + 50), min(255, g + 50), min(255, b + 50))
            c.fill(rect(x0, y0, x0 + 4, y0), hi)
    return c


def btn_hdd():
    c = Canvas(21, 21)
    case = rect(2, 1, 18, 19)
    c.shape(case, STEEL, INK)
    c.fill(rect(3, 2, 17, 2), STEEL_LIGHT)
    for x, y in ((3, 2), (17, 2), (3, 18), (17, 18)):    # screws
        c.put(x, y, STEEL_DARK)
    platter = disc(10, 9, 6.4)
    c.shape(platter, (228, 230, 236), STEEL_DARK)
    c.fill(disc(10, 9, 5.0) - disc(10, 9, 4.2), (196, 200, 210))  # a track
    c.fill(disc(10, 9, 1.9), STEEL_DARK)
    c.put(10, 9, INK)
    c.put(7, 5, WHITE)
    c.put(6, 6, WHITE)
    arm = thick_line(15, 17, 12, 11, 1.6)
    c.fill(arm, INK)
    c.fill(disc(15, 17, 1.5), STEEL_DARK)
    c.put(15, 17, INK)
    c.fill(rect(4, 17, 5, 17), LIME)                      # activity light
    return c


def btn_help():
    c = Canvas(21, 21)
    face = disc(10, 10, 8.6)
    c.fill(ring4(face), BLUE_DARK)
    c.fill(face, BLUE)
    c.fill(face - disc(10.6, 10.6, 8.0), BLUE_LIGHT)  # rim light
    q = [
        ".#####.",
        "#######",
        "##...##",
        ".....##",
        "....###",
        "...###.",
        "..###..",
        "..##...",
        ".......",
        "..##...",
        "..##...",
    ]
    c.fill(glyph(q, 7, 5), WHITE)
    return c


def btn_info():
    c = Canvas(21, 21)
    face = disc(10, 10, 8.6)
    c.fill(ring4(face), (16, 50, 110))
    c.fill(face, BLUE_DARK)
    c.fill(disc(10, 10, 7.2), (244, 248, 255))
    i = [
        "..##..",
        "..##..",
        "......",
        ".###..",
        "..##..",
        "..##..",
        "..##..",
        "..##..",
        ".####.",
    ]
    c.fill(glyph(i, 8, 6), BLUE)
    return c


def magnifier(c, cx, cy, r, inside):
    """A lens at (cx, cy) with the handle to the lower right; inside(c, lens)
    draws what the glass shows."""
    handle = thick_line(cx + r * 0.72, cy + r * 0.72, 19, 19, 3.2)
    c.shape(handle, (120, 72, 36), INK)
    c.fill(thick_line(cx + r * 0.72, cy + r * 0.72, cx + r * 1.1, cy + r * 1.1, 3.2), STEEL_DARK)
    lens = disc(cx, cy, r)
    c.fill(disc(cx, cy, r + 1.2), INK)
    c.fill(lens, GLASS)
    inside(c, lens)
    c.fill(disc(cx, cy, r + 1.2) - disc(cx, cy, r + 0.2), INK)
    c.put(int(cx - r * 0.5), int(cy - r * 0.5), WHITE)
    c.put(int(cx - r * 0.5) + 1, int(cy - r * 0.5) - 1, WHITE)


def btn_lupe():
    c = Canvas(21, 21)
    c.shape(rect(1, 2, 17, 17), PAPER, STEEL)
    lettering = text_mask(FONT3, "ABC", 3, 4) | text_mask(FONT3, "DEF", 3, 11)
    lettering |= rect(12, 6, 15, 6) | rect(12, 13, 15, 13)
    c.fill(lettering, STEEL)

    def inside(c, lens):
        # the glass shows one letter larger than the lines around it
        c.fill(glyph(FONT5["A"], 6, 5) & lens, INK)
        c.fill(rect(12, 6, 15, 6) & lens, STEEL)

    magnifier(c, 8.5, 8.5, 5.6, inside)
    return c


def btn_lupe2():
    c = Canvas(21, 21)
    c.shape(rect(1, 2, 17, 17), PAPER, STEEL)
    c.fill(rect(3, 4, 3, 15) | rect(3, 15, 16, 15), STEEL_DARK)  # axes
    c.fill(curve(lambda x: 10 - 4 * math.sin((x - 4) * 2 * math.pi / 12.0), 4, 16), RED)

    def inside(c, lens):
        wave = polyline([(x / 2.0, 9 - 5 * math.sin((x / 2.0 - 3) * 2 * math.pi / 10.0))
                         for x in range(4, 30)], 1.8)
        c.fill(wave & lens, RED)
        c.fill(rect(2, 14, 16, 14) & lens, STEEL_DARK)

    magnifier(c, 8.5, 8.5, 5.6, inside)
    return c


def btn_vector():
    c = Canvas(21, 21)
    c.shape(rect(1, 2, 19, 18), SCREEN, INK)
    grid = px({(x, y) for x in (5, 10, 15) for y in range(3, 18) if y % 2 == 0})
    grid |= px({(x, 10) for x in range(2, 19) if x % 2 == 0})
    c.fill(grid, (44, 70, 60))
    solid = curve(lambda x: 7 - 3 * math.sin((x - 2) * 2 * math.pi / 16.0), 2, 18)
    c.fill(solid, LIME)
    for x in range(2, 19, 2):
        y = int(round(14 - 2.5 * math.sin((x - 2) * 2 * math.pi / 16.0)))
        c.put(x, y, YELLOW)
    return c


def btn_wrench():
    c = Canvas(21, 21)
    shaft = thick_line(4, 17, 13, 8, 3.4)
    head = disc(15, 6, 4.6)
    tail = disc(4, 17, 2.4)
    slot = thick_line(15.5, 5.5, 21, 0, 3.2) | disc(15.5, 5.5, 1.6)
    body = (shaft | head | tail) - slot
    c.shape(body, STEEL_LIGHT, INK)
    c.fill(thick_line(5, 15, 12, 8, 1.0) & body, WHITE)   # highlight along the shaft
    c.put(4, 17, INK)                                     # hanging hole
    c.fill(slot & rect(0, 0, 20, 20) & ring(body) - body, INK)
    return c


# ---------------------------------------------------------------------------
# Connection indicator, 28 x 28: two opposed white arrows on a square.

CONNECTION = {
    "conn_gray": ((150, 150, 156), (96, 96, 104)),
    "conn_green": ((40, 180, 64), (20, 110, 36)),
    "conn_red": ((220, 40, 40), (140, 20, 20)),
    "conn_yellow": ((240, 200, 30), (160, 124, 10)),
}


def connection(face, edge):
    c = Canvas(28, 28, (0, 0, 0, 0))
    square = rect(1, 1, 26, 26)
    c.fill(square, face)
    c.fill(ring(square) & rect(0, 0, 27, 27), edge)
    r, g, b = face
    c.fill(rect(1, 1, 26, 1) | rect(1, 1, 1, 26), (min(255, r + 60), min(255, g + 60), min(255, b + 60)))
    c.fill(rect(2, 26, 26, 26) | rect(26, 2, 26, 26), edge)
    right = rect(5, 9, 17, 10) | {(x, y) for x in around(18, 22) for y in around(5, 14)
                                  if 18 <= centre(x) < 23 and abs(centre(y) - 9.5) <= 22.5 - centre(x)}
    left = rect(10, 17, 22, 18) | {(x, y) for x in around(5, 9) for y in around(13, 22)
                                   if 4.5 < centre(x) < 10 and abs(centre(y) - 17.5) <= centre(x) - 4.5}
    c.fill(ring(right | left) & rect(2, 2, 25, 25), edge)
    c.fill(right | left, WHITE)
    return c


# ---------------------------------------------------------------------------
# The program icon, 32 x 32, in the sixteen standard colours.

VGA = {
    "k": (0, 0, 0), "m": (128, 0, 0), "g": (0, 128, 0), "o": (128, 128, 0),
    "n": (0, 0, 128), "p": (128, 0, 128), "t": (0, 128, 128), "s": (192, 192, 192),
    "d": (128, 128, 128), "r": (255, 0, 0), "l": (0, 255, 0), "y": (255, 255, 0),
    "b": (0, 0, 255), "f": (255, 0, 255), "a": (0, 255, 255), "w": (255, 255, 255),
}


def sysicon():
    c = Canvas(32, 32)
    body = rect(1, 4, 30, 27)
    c.shape(body, VGA["s"], VGA["k"])
    c.fill(rect(1, 4, 30, 4) | rect(1, 4, 1, 27), VGA["w"])
    c.fill(rect(2, 27, 30, 27) | rect(30, 5, 30, 27), VGA["d"])
    screen = rect(4, 7, 21, 24)
    c.fill(ring(screen), VGA["d"])
    c.fill(screen, VGA["k"])
    grid = px({(x, y) for x in (8, 12, 17) for y in range(8, 24, 2)})
    grid |= px({(x, 15) for x in range(5, 21, 2)})
    c.fill(grid, VGA["g"])
    c.fill(curve(lambda x: 12 - 4 * math.sin((x - 5) * 2 * math.pi / 16.0), 5, 20), VGA["l"])
    c.fill(curve(lambda x: 19 if (x // 4) % 2 else 22, 5, 20), VGA["a"])
    for cy, col in ((10, "r"), (16, "b")):               # channel knobs
        knob = disc(26, cy, 2.6)
        c.fill(ring4(knob), VGA["k"])
        c.fill(knob, VGA[col])
        c.put(26, cy - 1, VGA["w"])
    c.fill(rect(24, 21, 28, 24), VGA["d"])                # connector block
    c.fill(rect(25, 22, 25, 23) | rect(27, 22, 27, 23), VGA["y"])
    return c


# ---------------------------------------------------------------------------
# The desktop icon at the sizes the icon theme asks for, and as SVG. One scene
# on a 256-unit square drives both: the PNGs are drawn from it by
# supersampling, the SVG writes the same shapes out, so they cannot drift
# apart. The small sizes leave out the graticule, which would only be a blur.

ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)


def icon_scene():
    """(kind, geometry, colour, smallest size drawn at) in paint order."""
    dark = (30, 32, 38)
    scene = [
        ("rrect", (8, 36, 248, 220, 26), dark, 0),                 # outline
        ("rrect", (16, 44, 240, 212, 19), (200, 204, 212), 0),     # body
        ("rrect", (26, 54, 170, 202, 10), (40, 44, 52), 0),        # bezel
        ("rrect", (34, 62, 162, 194, 3), (6, 16, 10), 0),          # screen
    ]
    for i in range(1, 4):
        x = 34 + 128 * i // 4
        scene.append(("line", (((x, 62), (x, 194)), 3), (47, 90, 60), 48))
        y = 62 + 132 * i // 4
        scene.append(("line", (((34, y), (162, y)), 3), (47, 90, 60), 48))
    sine = [(x, 100 - 24 * math.sin((x - 42) * 2 * math.pi / 56.0)) for x in range(42, 155, 4)]
    scene.append(("line", (tuple(sine), 11), (60, 255, 90), 0))
    square = [(42, 176), (70, 176), (70, 146), (98, 146), (98, 176), (126, 176), (126, 146), (154, 146)]
    scene.append(("line", (tuple(square), 11), (0, 220, 255), 0))
    for cy, col in ((94, (230, 50, 50)), (146, (40, 110, 255))):  # channel knobs
        scene.append(("disc", (206, cy, 20), dark, 0))
        scene.append(("disc", (206, cy, 14), col, 0))
        scene.append(("disc", (201, cy - 6, 4), (255, 255, 255), 32))
    scene.append(("rrect", (188, 176, 224, 202, 4), (128, 128, 128), 22))  # connector
    for x in (197, 211):
        scene.append(("rrect", (x, 182, x + 6, 196, 1), (255, 230, 0), 22))
    return scene


def rrect_mask(x0, y0, x1, y1, rad, k):
    """Samples (k per scene unit) inside a rounded rectangle."""
    out = set()
    for y in range(int(y0 * k), int(math.ceil(y1 * k))):
        for x in range(int(x0 * k), int(math.ceil(x1 * k))):
            px, py = (x + 0.5) / k, (y + 0.5) / k
            cx = min(max(px, x0 + rad), x1 - rad)
            cy = min(max(py, y0 + rad), y1 - rad)
            if (px - cx) ** 2 + (py - cy) ** 2 <= rad * rad:
                out.add((x, y))
    return out


def scene_mask(kind, geo, k):
    """The samples a shape covers, k samples per scene unit."""
    if kind == "rrect":
        return rrect_mask(*geo, k)
    if kind == "disc":
        cx, cy, r = geo
        return disc(cx * k - 0.5, cy * k - 0.5, r * k)
    points, width = geo
    return polyline([(x * k - 0.5, y * k - 0.5) for x, y in points], width * k)


def app_icon(size):
    sub = 4 if size >= 64 else 8          # samples per pixel along each axis
    k = size * sub / 256.0
    c = Canvas(size, size)
    acc = [[[0.0, 0.0, 0.0, 0.0] for _ in range(size)] for _ in range(size)]
    for kind, geo, col, smallest in icon_scene():
        if size < smallest:
            continue
        cover = {}
        for x, y in scene_mask(kind, geo, k):
            if 0 <= x < size * sub and 0 <= y < size * sub:
                key = (x // sub, y // sub)
                cover[key] = cover.get(key, 0) + 1
        for (x, y), n in cover.items():
            a = n / float(sub * sub)
            px = acc[y][x]
            # "over" compositing with premultiplied colour
            for i in range(3):
                px[i] = col[i] * a + px[i] * (1 - a)
            px[3] = a + px[3] * (1 - a)
    for y in range(size):
        for x in range(size):
            r, g, b, a = acc[y][x]
            if a > 0:
                c.put(x, y, (int(round(r / a)), int(round(g / a)), int(round(b / a)), int(round(a * 255))))
    return c


def app_icon_svg():
    def hexcol(col):
        return "#%02x%02x%02x" % col

    out = ['<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">',
           "  <title>Quarvix</title>"]
    for kind, geo, col, _ in icon_scene():
        if kind == "rrect":
            x0, y0, x1, y1, r = geo
            out.append('  <rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="%s"/>'
                       % (x0, y0, x1 - x0, y1 - y0, r, hexcol(col)))
        elif kind == "disc":
            out.append('  <circle cx="%g" cy="%g" r="%g" fill="%s"/>' % (geo + (hexcol(col),)))
        else:
            points, width = geo
            pts = " ".join("%.2f,%.2f" % p for p in points)
            out.append('  <polyline points="%s" fill="none" stroke="%s" stroke-width="%g" '
                       'stroke-linecap="round" stroke-linejoin="round"/>' % (pts, hexcol(col), width))
    out.append("</svg>")
    return "\n".join(out) + "\n"


# ---------------------------------------------------------------------------
# The About picture, 222 x 222, drawn at four times the size and averaged.

S = 4


def about_pict(size=222):
    """size: 222, or 444 for displays at 200 % (the same drawing averaged
    over two by two of its samples instead of four by four)."""
    W = 222 * S
    big = [[(0, 0, 0)] * W for _ in range(W)]

    def blend(x, y, col, a=1.0):
        if 0 <= x < W and 0 <= y < W:
            r0, g0, b0 = big[y][x]
            big[y][x] = (r0 + (col[0] - r0) * a, g0 + (col[1] - g0) * a, b0 + (col[2] - b0) * a)

    # background: deep blue, lighter towards the top
    for y in range(W):
        t = y / (W - 1)
        col = (18 + 20 * (1 - t), 34 + 40 * (1 - t), 70 + 70 * (1 - t))
        row = big[y]
        for x in range(W):
            row[x] = col

    def fill_round_rect(x0, y0, x1, y1, rad, col):
        for y in range(y0, y1):
            for x in range(x0, x1):
                cx = min(max(x, x0 + rad), x1 - 1 - rad)
                cy = min(max(y, y0 + rad), y1 - 1 - rad)
                if (x - cx) ** 2 + (y - cy) ** 2 <= rad * rad:
                    blend(x, y, col)

    # instrument body and bezel
    fill_round_rect(14 * S, 22 * S, 208 * S, 172 * S, 14 * S, (30, 32, 38))
    fill_round_rect(16 * S, 24 * S, 206 * S, 170 * S, 12 * S, (200, 204, 212))
    fill_round_rect(22 * S, 30 * S, 160 * S, 132 * S, 6 * S, (40, 44, 52))
    sx0, sy0, sx1, sy1 = 27 * S, 35 * S, 155 * S, 127 * S
    for y in range(sy0, sy1):
        for x in range(sx0, sx1):
            big[y][x] = (6, 14, 10)
    # graticule: 8 x 6 divisions with dotted inner lines
    gw, gh = (sx1 - sx0), (sy1 - sy0)
    for i in range(9):
        x = sx0 + i * gw // 8
        for y in range(sy0, sy1):
            if i in (0, 8) or (y // S) % 3 == 0:
                for k in range(S // 2):
                    blend(x + k - (S // 2 if i == 8 else 0), y, (70, 90, 80), 0.9)
    for j in range(7):
        y = sy0 + j * gh // 6
        for x in range(sx0, sx1):
            if j in (0, 6) or (x // S) % 3 == 0:
                for k in range(S // 2):
                    blend(x, y + k - (S // 2 if j == 6 else 0), (70, 90, 80), 0.9)

    def trace(fn, col, width):
        pts = []
        for x in range(sx0, sx1, 2):
            pts.append((x, fn((x - sx0) / gw)))
        r = width / 2.0
        for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
            for y in range(int(min(y0, y1) - r) - 1, int(max(y0, y1) + r) + 2):
                if y < sy0 or y >= sy1:
                    continue
                for x in range(int(x0 - r) - 1, int(x1 + r) + 2):
                    if sx0 <= x < sx1 and seg_dist(x, y, x0, y0, x1, y1) <= r:
                        blend(x, y, col)

    mid = (sy0 + sy1) / 2
    trace(lambda t: mid - 0.6 * gh / 2 * math.sin(t * 2 * math.pi * 2) - gh * 0.12, (255, 40, 40), 2.6 * S)

    def square(t):
        ph = (t * 3) % 1.0
        edge = 0.04
        if ph < edge:
            v = ph / edge
        elif ph < 0.5:
            v = 1.0
        elif ph < 0.5 + edge:
            v = 1.0 - (ph - 0.5) / edge
        else:
            v = 0.0
        return mid + gh * 0.30 - v * gh * 0.22

    trace(square, (40, 140, 255), 2.6 * S)

    # knobs and buttons on the right of the screen
    def knob(cx, cy, rad, col):
        for y in range(int(cy - rad) - 2, int(cy + rad) + 3):
            for x in range(int(cx - rad) - 2, int(cx + rad) + 3):
                d = math.hypot(x - cx, y - cy)
                if d <= rad + S * 0.8:
                    blend(x, y, (30, 32, 38))
                if d <= rad:
                    shade = 0.75 + 0.25 * (-(x - cx) - (y - cy)) / (2 * rad)
                    blend(x, y, tuple(min(255, v * shade) for v in col))

    knob(178 * S, 50 * S, 11 * S, (255, 60, 60))
    knob(178 * S, 82 * S, 11 * S, (60, 150, 255))
    knob(178 * S, 114 * S, 8 * S, (90, 210, 90))
    for i, col in enumerate(((64, 128, 128), (100, 180, 180), (64, 128, 128))):
        x0 = (28 + i * 44) * S
        fill_round_rect(x0, 140 * S, x0 + 36 * S, 160 * S, 3 * S, (30, 32, 38))
        fill_round_rect(x0 + S, 141 * S, x0 + 35 * S, 159 * S, 3 * S, col)
    # probe connector
    fill_round_rect(166 * S, 140 * S, 192 * S, 160 * S, 10 * S, (30, 32, 38))
    fill_round_rect(168 * S, 142 * S, 190 * S, 158 * S, 8 * S, (214, 180, 60))

    # lettering below the instrument
    def lettering(text, y0, scale, col):
        w = text_width(FONT5, text) * scale
        x0 = (222 - w) // 2
        for x, y in text_mask(FONT5, text, 0, 0):
            for dy in range(scale * S):
                for dx in range(scale * S):
                    blend((x0 + x * scale) * S + dx, (y0 + y * scale) * S + dy, col)

    lettering("QUARVIX", 180, 3, (255, 255, 255))
    lettering("DIGITAL STORAGE OSCILLOSCOPE", 206, 1, (170, 200, 240))

    k = W // size                         # samples per pixel along each axis
    c = Canvas(size, size)
    for y in range(size):
        for x in range(size):
            acc = [0.0, 0.0, 0.0]
            for dy in range(k):
                row = big[y * k + dy]
                for dx in range(k):
                    p = row[x * k + dx]
                    acc[0] += p[0]
                    acc[1] += p[1]
                    acc[2] += p[2]
            n = k * k
            c.put(x, y, tuple(int(round(v / n)) for v in acc))
    return c


# ---------------------------------------------------------------------------

def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.join(here, "..", "..")
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "src", "resources")
    icons = sys.argv[2] if len(sys.argv) > 2 else os.path.join(root, "packaging", "icons")
    pictures = {
        "btn_camera": btn_camera, "btn_color": btn_color, "btn_hdd": btn_hdd,
        "btn_help": btn_help, "btn_info": btn_info, "btn_lupe": btn_lupe,
        "btn_lupe2": btn_lupe2, "btn_vector": btn_vector, "btn_wrench": btn_wrench,
        "sysicon": sysicon, "about_pict": about_pict,
    }
    for name, (face, edge) in CONNECTION.items():
        pictures[name] = (lambda f=face, e=edge: connection(f, e))
    for name in sorted(pictures):
        picture = pictures[name]()
        picture.save(os.path.join(out, name + ".png"))
        print("wrote", name + ".png")
        twice = None
        if name.startswith(("btn_", "conn_")):
            twice = drawn_at(2, pictures[name])
        elif name == "about_pict":
            twice = about_pict(444)
        if twice is not None:
            twice.save(os.path.join(out, name + "@2x.png"))
            print("wrote", name + "@2x.png")
    os.makedirs(icons, exist_ok=True)
    for size in ICON_SIZES:
        app_icon(size).save(os.path.join(icons, "quarvix-%d.png" % size))
        print("wrote", "quarvix-%d.png" % size)
    with open(os.path.join(icons, "quarvix.svg"), "w") as f:
        f.write(app_icon_svg())
    print("wrote quarvix.svg")


if __name__ == "__main__":
    main()
