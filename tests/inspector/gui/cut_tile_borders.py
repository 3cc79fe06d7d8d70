#!/usr/bin/env python3
"""Writes CutTileBorders.inc: where the border of a tiled square cut lies on
the page in the three states of the cut window test, worked out here from the
tile mapping of the square cut, independently of the C++ code. Run it from
this folder and commit the output beside it.

The cut: side W, no own height (E = W), centre (CX, CY), no rotation, both
directions 0, the tile set's centre references 0 (its origin is the cut's
centre), no skew, no shift, no tile-set rotation. Tile (column c, row r) takes
a point (x, y) of tile (0, 0), in the cut's local frame, to
(c W + (x or -x), r E + (y or -y)), mirrored on odd columns and rows; the
tile set's scale then works about the origin: X = CX + px (CX + x' - CX),
Y = CY + py (CY + y' - CY), px and py the per cents over 100. The border
surrounds the union of all tiles.

Rows of the table: state, kind (0 on the border: ink expected; 1 clear of it
outside: no ink; 2 on the next state's border and clear outside this one: no
ink now, ink after the change), x, y (points, y up).
"""

W = 16.0
E = W
CX, CY = -40.0, 0.0
ROWS = 2
# (columns, per cent X) of the states: before, after the count is typed,
# after the per cent is typed.
STATES = [(4, 100.0), (6, 100.0), (6, 150.0)]
# How far outside the border a clear probe stands (points).
CLEAR = 6.0


def tile_corners(c, r, px, py):
    out = []
    for sx in (-1, 1):
        for sy in (-1, 1):
            x, y = sx * W / 2, sy * E / 2
            xm = x if c % 2 == 0 else -x
            ym = y if r % 2 == 0 else -y
            local = (c * W + xm, r * E + ym)
            out.append((CX + px / 100 * local[0], CY + py / 100 * local[1]))
    return out


def border(columns, px, py=100.0):
    xs, ys = [], []
    for r in range(ROWS):
        for c in range(columns):
            for x, y in tile_corners(c, r, px, py):
                xs.append(x)
                ys.append(y)
    return min(xs), max(xs), min(ys), max(ys)


def on_points(columns, px):
    left, right, bottom, top = border(columns, px)
    pts = []
    # The middle of every tile's outer edge: top and bottom per column,
    # left and right per row.
    pitch_x = (right - left) / columns
    pitch_y = (top - bottom) / ROWS
    for c in range(columns):
        x = left + (c + 0.5) * pitch_x
        pts += [(x, top), (x, bottom)]
    for r in range(ROWS):
        y = bottom + (r + 0.5) * pitch_y
        pts += [(left, y), (right, y)]
    return pts


def clear_points(columns, px):
    left, right, bottom, top = border(columns, px)
    mx, my = (left + right) / 2, (bottom + top) / 2
    return [(left - CLEAR, my), (right + CLEAR, my), (mx, top + CLEAR), (mx, bottom - CLEAR),
            (right + CLEAR, bottom + 2), (right + CLEAR, top - 2)]


def outside(box, p, margin):
    left, right, bottom, top = box
    return p[0] < left - margin or p[0] > right + margin or p[1] < bottom - margin or p[1] > top + margin


def main():
    lines = ["// Written by cut_tile_borders.py; do not edit."]
    for k, (columns, px) in enumerate(STATES):
        for p in on_points(columns, px):
            lines.append("{%d, 0, %.6f, %.6f}," % (k, p[0], p[1]))
        for p in clear_points(columns, px):
            lines.append("{%d, 1, %.6f, %.6f}," % (k, p[0], p[1]))
        if k + 1 < len(STATES):
            box = border(columns, px)
            for p in on_points(*STATES[k + 1]):
                if outside(box, p, CLEAR):
                    lines.append("{%d, 2, %.6f, %.6f}," % (k, p[0], p[1]))
    with open("CutTileBorders.inc", "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
