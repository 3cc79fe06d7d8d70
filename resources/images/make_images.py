#!/usr/bin/env python3
"""Draws the program's interface images and writes them as PNG files.

Images are named by number (the image id) in resources/PNG, with the
variants "(2x)" (double resolution) and "(d)" / "(2d)" (dark appearance)
where an image needs them. Run from anywhere:

    python3 resources/images/make_images.py

Only the Python standard library is used (zlib for the PNG stream).
"""
import math
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pictograms  # noqa: E402

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "PNG")


def write_png(path, width, height, pixel):
    """pixel(x, y) -> (r, g, b, a) with 0..255 components, x and y in 0..1."""
    rows = bytearray()
    for j in range(height):
        rows.append(0)  # no filter
        for i in range(width):
            # Sample at the pixel centre in unit coordinates.
            r, g, b, a = pixel((i + 0.5) / width, (j + 0.5) / height)
            rows += bytes((int(r), int(g), int(b), int(a)))

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


CLEAR = (0, 0, 0, 0)


def inside_disc(x, y, radius=0.46):
    return (x - 0.5) ** 2 + (y - 0.5) ** 2 <= radius * radius


def framed(fill, dark):
    """A square swatch with a one-pixel-like frame."""
    edge = (230, 230, 230, 255) if dark else (60, 60, 60, 255)

    def px(x, y):
        if x < 0.06 or x > 0.94 or y < 0.06 or y > 0.94:
            return edge
        return fill(x, y)
    return px


def spot(fill, dark):
    """A round swatch: spot colours are shown as discs."""
    edge = (230, 230, 230, 255) if dark else (60, 60, 60, 255)

    def px(x, y):
        if not inside_disc(x, y, 0.47):
            return CLEAR
        if not inside_disc(x, y, 0.40):
            return edge
        return fill(x, y)
    return px


def cmyk(x, y):
    if y < 0.5:
        return (0, 174, 239, 255) if x < 0.5 else (236, 0, 140, 255)
    return (255, 242, 0, 255) if x < 0.5 else (35, 31, 32, 255)


def rgb(x, y):
    if x < 1 / 3:
        return (230, 40, 40, 255)
    if x < 2 / 3:
        return (40, 180, 60, 255)
    return (40, 80, 230, 255)


def gray(x, y):
    v = int(20 + 215 * x)
    return (v, v, v, 255)


def lab(x, y):
    # a* runs across (green to magenta), b* down (blue to yellow).
    a = x * 2 - 1
    b = 1 - y * 2
    r = 128 + 90 * a + 40 * b
    g = 128 - 90 * a + 30 * b
    bl = 128 - 100 * b
    clamp = lambda v: max(0, min(255, v))
    return (clamp(r), clamp(g), clamp(bl), 255)


def placement(relative_to_page, dark):
    """Placement buttons: a dot centred on an object (a small square) or on
    the page (a sheet outline)."""
    ink = (225, 225, 225, 255) if dark else (40, 40, 40, 255)

    def px(x, y):
        if (x - 0.5) ** 2 + (y - 0.5) ** 2 < 0.012:
            return ink
        if relative_to_page:
            on_x = 0.18 <= x <= 0.82 and (abs(y - 0.08) < 0.06 or abs(y - 0.92) < 0.06)
            on_y = 0.02 <= y <= 0.98 and (abs(x - 0.18) < 0.06 or abs(x - 0.82) < 0.06)
        else:
            on_x = 0.26 <= x <= 0.74 and (abs(y - 0.26) < 0.06 or abs(y - 0.74) < 0.06)
            on_y = 0.26 <= y <= 0.74 and (abs(x - 0.26) < 0.06 or abs(x - 0.74) < 0.06)
        return ink if on_x or on_y else CLEAR
    return px


def globe(dark):
    """The global details row's mark: a globe, its rim, equator and one
    meridian drawn as thin lines."""
    ink = (225, 225, 225, 255) if dark else (70, 70, 70, 255)

    def px(x, y):
        dx, dy = x - 0.5, y - 0.5
        r = math.hypot(dx, dy)
        rim = abs(r - 0.4) < 0.05
        inside = r < 0.4
        equator = inside and abs(dy) < 0.04
        meridian = inside and abs(math.hypot(dx / 0.45, dy) - 0.4) < 0.045
        return ink if rim or equator or meridian else CLEAR
    return px


def sheet(landscape, highlighted, dark):
    """Orientation buttons: a page with a folded top-right corner and three
    lines of text, upright (portrait) or lying (landscape); the highlighted
    picture fills the page with the accent tint and draws it darker."""
    if highlighted:
        ink = (240, 240, 240, 255) if dark else (20, 60, 140, 255)
        paper = (60, 110, 190, 255) if dark else (190, 215, 250, 255)
    else:
        ink = (215, 215, 215, 255) if dark else (70, 70, 70, 255)
        paper = (80, 80, 84, 255) if dark else (255, 255, 255, 255)
    # The page's box in unit coordinates (y down) and the fold's size.
    left, right, top, bottom = (0.06, 0.94, 0.22, 0.78) if landscape else (0.22, 0.78, 0.06, 0.94)
    fold = 0.22
    edge = 0.07

    def px(x, y):
        if not (left <= x <= right and top <= y <= bottom):
            return CLEAR
        # Cut off beyond the fold's diagonal, the diagonal itself drawn.
        beyond = (x - (right - fold)) + (top + fold - y)
        if beyond > fold + edge * 0.5:
            return CLEAR
        if beyond > fold - edge * 0.7:
            return ink
        if x < left + edge or x > right - edge or y < top + edge or y > bottom - edge:
            return ink
        # The fold's flap: its inner edges.
        if x >= right - fold and y <= top + fold and (abs(x - (right - fold)) < edge * 0.6 or abs(y - (top + fold)) < edge * 0.6):
            return ink
        # Three lines of text in the lower part of the page.
        inner_left, inner_right = left + 0.14, right - 0.14
        for k in range(3):
            ly = top + fold + 0.12 + k * 0.16 * (bottom - top) / 0.88
            if inner_left <= x <= inner_right and abs(y - ly) < 0.035 and ly < bottom - 0.1:
                return ink
        return paper
    return px


def images():
    models = [(6101, cmyk), (6102, rgb), (6103, gray), (6104, lab)]
    for number, fill in models:
        yield number, lambda dark, f=fill: framed(f, dark)
        yield number + 8, lambda dark, f=fill: spot(f, dark)
    yield 6118, lambda dark: placement(True, dark)
    yield 6119, lambda dark: placement(False, dark)
    yield 6141, globe
    # 11001 / 11002: portrait, normal and highlighted; 11011 / 11012 the same
    # for landscape.
    for number, landscape in ((11001, False), (11011, True)):
        for offset, highlighted in ((0, False), (1, True)):
            yield number + offset, lambda dark, l=landscape, h=highlighted: sheet(l, h, dark)


def write_buffer(path, width, height, buf):
    """buf: list of (r, g, b, a) rows by rows, 0..255."""
    it = iter(buf)
    write_png(path, width, height, lambda x, y: next(it))


def banner(width, height, dark, alternate):
    """The about and splash picture: a rosette of fine epitrochoid lines
    beside a soft band, in one colour per family of curves."""
    base = (38, 40, 46) if dark else (248, 248, 244)
    inks = [(70, 120, 190), (40, 150, 120), (170, 90, 60)]
    if alternate:
        inks = [(150, 70, 160), (60, 120, 190), (200, 140, 40)]
    cover = [[0.0] * width for _ in range(height)]
    owner = [[0] * width for _ in range(height)]
    scale = height / 140.0
    cx, cy = width * 0.5, height * 0.5
    for family, (big, small, arm) in enumerate(((34, 8, 20), (30, 6, 16), (25, 5, 12))):
        steps = int(9000 * scale)
        for i in range(steps):
            t = 2 * math.pi * 7 * i / steps
            r = (big + small) * scale
            x = cx + r * math.cos(t) - arm * scale * math.cos((big + small) / small * t)
            y = cy + r * math.sin(t) - arm * scale * math.sin((big + small) / small * t)
            xi, yi = int(x), int(y)
            if 0 <= xi < width and 0 <= yi < height:
                cover[yi][xi] = min(1.0, cover[yi][xi] + 0.35)
                owner[yi][xi] = family
    buf = []
    for j in range(height):
        for i in range(width):
            # a faint horizontal band of wavy lines across the picture
            wave = 0.5 + 0.5 * math.sin(i * 0.11 + 4 * math.sin(j * 0.05))
            band = 0.06 * wave if abs(j - cy) < height * 0.3 else 0.0
            c = cover[j][i]
            ink = inks[owner[j][i]]
            px = [base[k] * (1 - band) + inks[0][k] * band for k in range(3)]
            px = [px[k] * (1 - c) + ink[k] * c for k in range(3)]
            buf.append((int(px[0]), int(px[1]), int(px[2]), 255))
    return buf


def pictures():
    """The about picture (1) and the splash's alternate picture (2)."""
    for number, alternate in ((1, False), (2, True)):
        for suffix, factor, dark in (("", 1, False), ("(2x)", 2, False),
                                     ("(d)", 1, True), ("(2d)", 2, True)):
            w, h = 360 * factor, 140 * factor
            write_buffer(os.path.join(OUT, "%d%s.png" % (number, suffix)), w, h,
                         banner(w, h, dark, alternate))


def main():
    os.makedirs(OUT, exist_ok=True)
    pictures()
    for number, make in images():
        for suffix, size, dark in (("", 16, False), ("(2x)", 32, False),
                                   ("(d)", 16, True), ("(2d)", 32, True)):
            write_png(os.path.join(OUT, "%d%s.png" % (number, suffix)), size, size, make(dark))
    # The document window's button and list pictograms.
    for number, shapes, pressed, points in pictograms.pictures():
        w, h = points if isinstance(points, tuple) else (points, points)
        for suffix, factor, dark in (("", 1, False), ("(2x)", 2, False),
                                     ("(d)", 1, True), ("(2d)", 2, True)):
            write_buffer(os.path.join(OUT, "%d%s.png" % (number, suffix)), w * factor, h * factor,
                         pictograms.render(shapes, h * factor, dark, pressed, w * factor))


if __name__ == "__main__":
    main()
