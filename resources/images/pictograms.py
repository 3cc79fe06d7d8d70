"""The pictograms of the document window's buttons and lists.

Each picture is a short list of shapes drawn on a 16-unit grid (y down) in
one of a few inks, rendered with 4 x 4 samples per pixel at any size, so the
1x and 2x files come from the same drawing. Inks:

    "ink"     the pictogram's lines (dark grey; light grey when dark)
    "accent"  what the button adds or acts on (blue)
    "paper"   the fill of sheets and outlined shapes
    "soft"    secondary lines (mid grey)
    "red"     removing marks

The pressed variant of a button draws the same shapes with the ink turned to
the accent colour, so a highlighted tool reads at a glance. Dark variants
are light-on-dark.
"""
import math

# ---------------------------------------------------------------------------
# Inks per look.

PALETTES = {
    # (dark, pressed)
    (False, False): {"ink": (45, 45, 50), "accent": (30, 105, 210), "paper": (255, 255, 255),
                     "soft": (135, 135, 140), "red": (200, 40, 40)},
    (False, True): {"ink": (20, 75, 170), "accent": (10, 50, 130), "paper": (225, 236, 252),
                    "soft": (90, 125, 185), "red": (170, 30, 30)},
    (True, False): {"ink": (228, 228, 232), "accent": (110, 170, 255), "paper": (72, 72, 78),
                    "soft": (160, 160, 166), "red": (255, 110, 100)},
    (True, True): {"ink": (140, 195, 255), "accent": (230, 242, 255), "paper": (40, 70, 120),
                   "soft": (120, 160, 215), "red": (255, 140, 130)},
}


# ---------------------------------------------------------------------------
# Shapes: each is (ink, bbox, inside(x, y)) in grid units.

def _seg_dist2(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    l2 = dx * dx + dy * dy
    t = 0.0 if l2 == 0 else max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / l2))
    qx, qy = ax + t * dx - px, ay + t * dy - py
    return qx * qx + qy * qy


def polyline(points, width=1.5, ink="ink", closed=False):
    pts = list(points) + ([points[0]] if closed else [])
    segs = list(zip(pts, pts[1:]))
    h = width / 2.0
    h2 = h * h
    xs = [p[0] for p in pts]
    ys = [p[1] for p in pts]
    box = (min(xs) - h, min(ys) - h, max(xs) + h, max(ys) + h)

    def inside(x, y):
        for (ax, ay), (bx, by) in segs:
            if _seg_dist2(x, y, ax, ay, bx, by) <= h2:
                return True
        return False
    return (ink, box, inside)


def line(x0, y0, x1, y1, width=1.5, ink="ink"):
    return polyline([(x0, y0), (x1, y1)], width, ink)


def fill(points, ink="ink"):
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    box = (min(xs), min(ys), max(xs), max(ys))
    n = len(points)

    def inside(x, y):
        c = False
        j = n - 1
        for i in range(n):
            xi, yi = points[i]
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                c = not c
            j = i
        return c
    return (ink, box, inside)


def box(x0, y0, x1, y1, ink="ink"):
    return (ink, (x0, y0, x1, y1), lambda x, y: x0 <= x <= x1 and y0 <= y <= y1)


def frame(x0, y0, x1, y1, width=1.0, ink="ink"):
    """A rectangle's outline lying inside the given edges."""
    w = width

    def inside(x, y):
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return False
        return x < x0 + w or x > x1 - w or y < y0 + w or y > y1 - w
    return (ink, (x0, y0, x1, y1), inside)


def disc(cx, cy, r, ink="ink"):
    return (ink, (cx - r, cy - r, cx + r, cy + r), lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r)


def ring(cx, cy, r, width=1.5, ink="ink"):
    h = width / 2.0
    return (ink, (cx - r - h, cy - r - h, cx + r + h, cy + r + h),
            lambda x, y: abs(math.hypot(x - cx, y - cy) - r) <= h)


def arc(cx, cy, r, a0, a1, width=1.5, ink="ink", steps=40):
    """Degrees, counter-clockwise on screen (y down means angles go clockwise
    in the picture; we pass them as drawn: 0 right, 90 down)."""
    pts = [(cx + r * math.cos(math.radians(a0 + (a1 - a0) * k / steps)),
            cy + r * math.sin(math.radians(a0 + (a1 - a0) * k / steps))) for k in range(steps + 1)]
    return polyline(pts, width, ink)


def region(x0, y0, x1, y1, test, ink="ink"):
    """Any shape given by its test over a bounding box."""
    return (ink, (x0, y0, x1, y1), test)


def handle(cx, cy, size=3.0, ink="accent"):
    """A small filled square handle."""
    h = size / 2.0
    return box(cx - h, cy - h, cx + h, cy + h, ink)


def arrow_head(tx, ty, dx, dy, size=3.5, ink="ink"):
    """A filled triangle with its tip at (tx, ty) pointing along (dx, dy)."""
    l = math.hypot(dx, dy)
    ux, uy = dx / l, dy / l
    bx, by = tx - ux * size, ty - uy * size
    px, py = -uy * size * 0.6, ux * size * 0.6
    return fill([(tx, ty), (bx + px, by + py), (bx - px, by - py)], ink)


def plus_badge(cx=12.5, cy=3.5, ink="accent"):
    """The "new" mark: a small plus over a paper ground."""
    return [disc(cx, cy, 3.4, "paper"), line(cx - 2.4, cy, cx + 2.4, cy, 1.6, ink),
            line(cx, cy - 2.4, cx, cy + 2.4, 1.6, ink)]


def render(shapes, size, dark, pressed, width=None):
    """RGBA rows of a width x size picture (square unless a width is
    given; the grid is centred across a wider picture): a list of tuples."""
    inks = PALETTES[(dark, pressed)]
    scale = size / 16.0
    width = size if width is None else width
    shift = (width - size) / 2.0
    n = 4
    out = []
    # Shapes' boxes in pixels, widened by a pixel for the samples.
    prepared = []
    for ink, (bx0, by0, bx1, by1), test in shapes:
        prepared.append((inks[ink], int(math.floor(bx0 * scale + shift)) - 1, int(math.floor(by0 * scale)) - 1,
                         int(math.ceil(bx1 * scale + shift)) + 1, int(math.ceil(by1 * scale)) + 1, test))
    for j in range(size):
        for i in range(width):
            live = [p for p in prepared if p[1] <= i <= p[3] and p[2] <= j <= p[4]]
            if not live:
                out.append((0, 0, 0, 0))
                continue
            r = g = b = 0.0
            hits = 0
            for sj in range(n):
                y = (j + (sj + 0.5) / n) / scale
                for si in range(n):
                    x = (i - shift + (si + 0.5) / n) / scale
                    colour = None
                    for ink, _, _, _, _, test in live:
                        if test(x, y):
                            colour = ink
                    if colour is not None:
                        r += colour[0]
                        g += colour[1]
                        b += colour[2]
                        hits += 1
            if hits == 0:
                out.append((0, 0, 0, 0))
            else:
                out.append((int(round(r / hits)), int(round(g / hits)), int(round(b / hits)),
                            int(round(255 * hits / (n * n)))))
    return out


# ---------------------------------------------------------------------------
# Pictograms of the tools and the things they make.

def arrow_pointer(hollow):
    outline = [(3.5, 1.5), (3.5, 13.5), (6.5, 10.8), (8.6, 15.0), (10.6, 14.1), (8.6, 9.9), (12.6, 9.9)]
    if not hollow:
        return [fill(outline)]
    return [fill(outline, "paper"), polyline(outline, 1.2, closed=True)]


def select_tool():
    return arrow_pointer(False)


def parameter_handles_tool():
    return arrow_pointer(True) + [handle(13, 3, 3.2)]


def range_handles_tool():
    return [arc(8, 9, 5.5, 160, 380, 1.5, "soft"), arc(8, 9, 5.5, 200, 340, 1.8),
            handle(8 + 5.5 * math.cos(math.radians(200)), 9 + 5.5 * math.sin(math.radians(200)), 3.2),
            handle(8 + 5.5 * math.cos(math.radians(340)), 9 + 5.5 * math.sin(math.radians(340)), 3.2)]


def base_line():
    return [line(3, 13, 13, 3, 1.6), disc(3, 13, 1.6, "accent"), disc(13, 3, 1.6, "accent")]


def base_circle():
    return [ring(8, 8, 5.5, 1.6), disc(8, 8, 1.1, "accent")]


def base_square():
    return [frame(2.5, 2.5, 13.5, 13.5, 1.6), disc(8, 8, 1.1, "accent")]


def spiral_points(cx=8, cy=8, turns=2.6, r_max=6.3):
    pts = []
    steps = 120
    for k in range(steps + 1):
        t = k / steps
        a = 2 * math.pi * turns * t
        r = 0.4 + (r_max - 0.4) * t
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def base_spiral():
    return [polyline(spiral_points(), 1.3)]


def bezier(p0, p1, p2, p3, steps=30):
    pts = []
    for k in range(steps + 1):
        t = k / steps
        u = 1 - t
        pts.append((u ** 3 * p0[0] + 3 * u * u * t * p1[0] + 3 * u * t * t * p2[0] + t ** 3 * p3[0],
                    u ** 3 * p0[1] + 3 * u * u * t * p1[1] + 3 * u * t * t * p2[1] + t ** 3 * p3[1]))
    return pts


def new_path_tool():
    curve = bezier((2.5, 13), (3, 3), (9, 14), (13.5, 3))
    return [polyline(curve, 1.4), frame(1, 11.5, 4, 14.5, 1.0, "accent"), frame(12, 1.5, 15, 4.5, 1.0, "accent"),
            handle(8, 8.6, 3.0)]


def split_path_tool():
    return [line(4.5, 2, 10.5, 11.5, 1.5), line(11.5, 2, 5.5, 11.5, 1.5),
            ring(4.5, 12.8, 2.1, 1.4, "accent"), ring(11.5, 12.8, 2.1, 1.4, "accent"), disc(8, 7.2, 0.9, "paper")]


def hatched(shape_test, x0, y0, x1, y1, spacing=2.5, width=0.9, angle=45, ink="accent"):
    """Parallel lines inside a region: the look of a cut's tiles."""
    a = math.radians(angle)
    ca, sa = math.cos(a), math.sin(a)
    half = width / 2.0

    def inside(x, y):
        if not shape_test(x, y):
            return False
        d = x * sa - y * ca
        m = d % spacing
        return m < half or m > spacing - half
    return region(x0, y0, x1, y1, inside, ink)


def in_polygon(points):
    return fill(points)[2]


def cut_line_tool():
    # A strip cut along a line: the line with its tiles on both sides.
    def strip(x, y):
        return abs((x - y) / math.sqrt(2)) <= 3.2 and 1 <= (x + y) / 2 <= 15
    return [hatched(strip, 0, 0, 16, 16, 2.4, 0.9, -45), line(2.5, 2.5, 13.5, 13.5, 1.7)]


def cut_square_tool():
    return [hatched(lambda x, y: 2.5 <= x <= 13.5 and 2.5 <= y <= 13.5, 2, 2, 14, 14), frame(2, 2, 14, 14, 1.4)]


TRIANGLE60 = [(8, 2), (14.5, 13.3), (1.5, 13.3)]
TRIANGLE90 = [(2.5, 2.5), (13.5, 13.5), (2.5, 13.5)]


def cut_triangle60_tool():
    return [hatched(in_polygon(TRIANGLE60), 1, 1, 15, 15), polyline(TRIANGLE60, 1.4, closed=True)]


def cut_triangle90_tool():
    return [hatched(in_polygon(TRIANGLE90), 1, 1, 15, 15), polyline(TRIANGLE90, 1.4, closed=True)]


def cut_frame_tool():
    def band(x, y):
        return 2 <= x <= 14 and 2 <= y <= 14 and not (5.5 <= x <= 10.5 and 5.5 <= y <= 10.5)
    return [hatched(band, 2, 2, 14, 14), frame(1.8, 1.8, 14.2, 14.2, 1.3), frame(5.2, 5.2, 10.8, 10.8, 1.2)]


def line_set():
    shapes = []
    for k, y0 in enumerate((4, 8, 12)):
        pts = [(1.5 + 13 * t / 30, y0 + 1.6 * math.sin(2 * math.pi * (t / 30) * 1.5 + k * 0.6)) for t in range(31)]
        shapes.append(polyline(pts, 1.3, "ink" if k != 1 else "accent"))
    return shapes


def refraction_font():
    # Horizontal lines that shift where they cross a letter A.
    letter = [(8, 1.5), (14, 14.5), (11.2, 14.5), (10, 11.3), (6, 11.3), (4.8, 14.5), (2, 14.5)]
    counter = [(8, 5.5), (9.3, 9.0), (6.7, 9.0)]
    in_letter = in_polygon(letter)
    in_counter = in_polygon(counter)

    def inside_a(x, y):
        return in_letter(x, y) and not in_counter(x, y)

    def lines(x, y):
        shift = 1.1 if inside_a(x, y) else 0.0
        m = (y + shift) % 2.8
        return m < 0.55 or m > 2.25
    return [region(0.5, 0.5, 15.5, 15.5, lambda x, y: lines(x, y) and not inside_a(x, y), "soft"),
            region(0.5, 0.5, 15.5, 15.5, lambda x, y: lines(x, y) and inside_a(x, y), "ink")]


def screen_object():
    shapes = []
    for row in range(4):
        for col in range(4):
            r = 0.45 + 0.42 * col + 0.08 * row
            shapes.append(disc(2.5 + 3.65 * col, 2.5 + 3.65 * row, min(r, 1.75), "ink" if row % 2 == 0 else "accent"))
    return shapes


def scale_tool():
    return [frame(1.5, 1.5, 14.5, 14.5, 1.0, "soft"), frame(1.5, 8, 8, 14.5, 1.4), line(7, 9, 12.2, 3.8, 1.4, "accent"),
            arrow_head(13.6, 2.4, 1, -1, 4.2, "accent")]


def skew_tool():
    para = [(5.5, 3), (14.5, 3), (10.5, 13), (1.5, 13)]
    return [polyline([(1.5, 3), (10.5, 3), (10.5, 13), (1.5, 13)], 1.0, "soft", closed=True),
            polyline(para, 1.5, closed=True), line(6, 0.9, 11, 0.9, 1.2, "accent"), arrow_head(14, 0.9, 1, 0, 3, "accent")]


def rotate_tool():
    return [arc(8, 8.5, 5.2, -60, 220, 1.7), arrow_head(8 + 5.2 * math.cos(math.radians(-60)) + 0.6,
                                                          8.5 + 5.2 * math.sin(math.radians(-60)) + 1.3,
                                                          -0.35, 1, 4.2), disc(8, 8.5, 1.3, "accent")]


def move_tool():
    return [line(8, 2.5, 8, 13.5, 1.5), line(2.5, 8, 13.5, 8, 1.5),
            arrow_head(8, 0.8, 0, -1, 3.6), arrow_head(8, 15.2, 0, 1, 3.6),
            arrow_head(0.8, 8, -1, 0, 3.6), arrow_head(15.2, 8, 1, 0, 3.6), disc(8, 8, 1.5, "accent")]


def measure_tool():
    shapes = [fill([(0.8, 10.5), (10.5, 0.8), (15.2, 5.5), (5.5, 15.2)], "paper"),
              polyline([(0.8, 10.5), (10.5, 0.8), (15.2, 5.5), (5.5, 15.2)], 1.2, closed=True)]
    for k in range(1, 6):
        # ticks along the upper-left edge, every other one longer
        t = k / 6.0
        x, y = 0.8 + 9.7 * t, 10.5 - 9.7 * t
        length = 2.6 if k % 2 == 0 else 1.6
        shapes.append(line(x, y, x + length * 0.707, y + length * 0.707, 1.0, "accent"))
    return shapes


def hand_tool():
    shapes = []
    for x, top in ((5, 3.5), (7.5, 2), (10, 2.5), (12.5, 4.5)):
        shapes.append(line(x, top, x, 10, 2.2))
    shapes.append(fill([(3.9, 8), (13.6, 8), (13.4, 12), (11.5, 15), (6, 15), (3.5, 12.5)]))
    shapes.append(line(4, 11.5, 1.8, 8.2, 2.2))
    return shapes


def magnifier(mark=None):
    shapes = [disc(6.5, 6.5, 4.5, "paper"), ring(6.5, 6.5, 4.5, 1.6), line(9.8, 9.8, 14.2, 14.2, 2.6)]
    if mark in ("plus", "minus"):
        shapes.append(line(4.3, 6.5, 8.7, 6.5, 1.4, "accent"))
    if mark == "plus":
        shapes.append(line(6.5, 4.3, 6.5, 8.7, 1.4, "accent"))
    if mark == "one":
        shapes.append(line(6.8, 3.9, 6.8, 9.1, 1.4, "accent"))
        shapes.append(line(6.8, 3.9, 5.3, 5.2, 1.2, "accent"))
    return shapes


# ---------------------------------------------------------------------------
# Header buttons.

def layer_sheets():
    return [fill([(1, 10), (8, 6.5), (15, 10), (8, 13.5)], "paper"), polyline([(1, 10), (8, 6.5), (15, 10), (8, 13.5)], 1.2, closed=True),
            polyline([(1, 7), (8, 3.5), (15, 7)], 1.2, "soft")]


def group_frame():
    return [frame(1.5, 3.5, 14.5, 14.5, 1.0, "soft"), disc(5.5, 9, 2.4, "accent"), frame(8.3, 6.6, 12.5, 11.3, 1.3)]


def wrap_in_cut():
    return cut_frame_tool()


def place_file():
    return [fill([(1.5, 3.5), (14.5, 3.5), (14.5, 13.5), (1.5, 13.5)], "paper"), frame(1.5, 3.5, 14.5, 13.5, 1.2),
            fill([(2.7, 12.3), (6.5, 7), (9, 10), (10.5, 8.5), (13.3, 12.3)], "accent"), disc(11, 6.3, 1.2, "accent")]


def letter_t():
    return [line(3, 3, 13, 3, 2.0), line(8, 3, 8, 14, 2.0), line(6, 14, 10, 14, 1.4)]


def trash():
    return [line(2, 4, 14, 4, 1.4), line(6, 2.2, 10, 2.2, 1.4), fill([(3.5, 5), (12.5, 5), (11.5, 15), (4.5, 15)], "paper"),
            polyline([(3.5, 5), (12.5, 5), (11.5, 15), (4.5, 15)], 1.2, closed=True),
            line(6.5, 7, 6.8, 13, 1.0, "soft"), line(9.5, 7, 9.2, 13, 1.0, "soft")]


def duplicate():
    return [fill([(1.5, 1.5), (10.5, 1.5), (10.5, 10.5), (1.5, 10.5)], "paper"), frame(1.5, 1.5, 10.5, 10.5, 1.2, "soft"),
            box(5.5, 5.5, 14.5, 14.5, "paper"), frame(5.5, 5.5, 14.5, 14.5, 1.3)]


def small_curve():
    pts = []
    for k in range(161):
        t = 2 * math.pi * k / 160
        r = 4.3 + 1.6 * math.cos(5 * t)
        pts.append((7.5 + r * math.cos(t), 8.5 + r * math.sin(t)))
    return [polyline(pts, 1.2)]


def text_on_curve():
    return [arc(8, 20, 14, 236, 304, 1.5, "accent"), line(4.5, 3, 11.5, 3, 1.8), line(8, 3, 8, 10, 1.8)]


def hang_from_second():
    return [ring(5, 4.5, 3, 1.4), disc(11, 12, 2.8, "accent"), line(7, 6.8, 9.5, 9.7, 1.2, "soft"),
            arrow_head(10, 10.3, 1, 1.15, 3.0, "soft")]


def second_ancestor():
    return [ring(3.8, 3.8, 2.5, 1.3), ring(12.2, 3.8, 2.5, 1.3), disc(8, 12.3, 2.8, "accent"),
            line(5.3, 5.8, 7, 9.6, 1.1, "soft"), line(10.7, 5.8, 9, 9.6, 1.1, "soft")]


def directive(dropped):
    shapes = [ring(11.5, 8, 3.2, 1.4), line(1.5, 8, 6.8, 8, 1.5, "accent"), arrow_head(8.3, 8, 1, 0, 3.6, "accent")]
    if dropped:
        shapes += [line(1.5, 1.5, 14.5, 14.5, 1.6, "red"), line(14.5, 1.5, 1.5, 14.5, 1.6, "red")]
    return shapes


def export():
    return [polyline([(6, 4), (2, 4), (2, 14), (12, 14), (12, 10)], 1.3), line(6.5, 9.5, 13, 3, 1.5, "accent"),
            arrow_head(14.5, 1.5, 1, -1, 4.6, "accent")]


def save():
    return [polyline([(2, 9), (2, 14), (14, 14), (14, 9)], 1.4), line(8, 1.5, 8, 9.5, 1.6, "accent"),
            arrow_head(8, 12, 0, 1, 4.4, "accent")]


def page_size():
    return [fill([(4, 1.5), (12, 1.5), (12, 11), (4, 11)], "paper"), frame(4, 1.5, 12, 11, 1.2),
            line(4, 14, 12, 14, 1.0, "accent"), arrow_head(3.2, 14, -1, 0, 2.6, "accent"), arrow_head(12.8, 14, 1, 0, 2.6, "accent")]


def new_swatch():
    return [box(2, 4, 12, 14, "accent"), frame(2, 4, 12, 14, 1.0)] + plus_badge(12.5, 3.8)


def list_view():
    shapes = []
    for k in range(3):
        y = 3.5 + 4.5 * k
        shapes += [box(1.5, y - 1.5, 4.5, y + 1.5, "accent"), line(6.5, y, 14.5, y, 1.4)]
    return shapes


def grid_view():
    return [box(x, y, x + 5.5, y + 5.5, "ink" if (x + y) % 2 == 0 else "accent")
            for x in (2, 8.5) for y in (2, 8.5)]


# ---------------------------------------------------------------------------
# Information bar.

def corner_brackets(x0, y0, x1, y1, ink="accent", length=3.2, width=1.3):
    shapes = []
    for cx, cy, sx, sy in ((x0, y0, 1, 1), (x1, y0, -1, 1), (x0, y1, 1, -1), (x1, y1, -1, -1)):
        shapes.append(polyline([(cx + sx * length, cy), (cx, cy), (cx, cy + sy * length)], width, ink))
    return shapes


def fit_page():
    return [fill([(4.5, 3.5), (11.5, 3.5), (11.5, 12.5), (4.5, 12.5)], "paper"), frame(4.5, 3.5, 11.5, 12.5, 1.1)] + \
        corner_brackets(1, 1, 15, 15)


def fit_width():
    return [fill([(3.5, 2.5), (12.5, 2.5), (12.5, 13.5), (3.5, 13.5)], "paper"), frame(3.5, 2.5, 12.5, 13.5, 1.1),
            line(1, 8, 15, 8, 1.2, "accent"), arrow_head(0.3, 8, -1, 0, 3, "accent"), arrow_head(15.7, 8, 1, 0, 3, "accent")]


def fit_elements():
    return [ring(8, 8, 3.6, 1.4), disc(8, 8, 1.0)] + corner_brackets(1, 1, 15, 15)


def fit_selection():
    dash = []
    for k in range(4):
        a = 4.5 + 2 * k
        dash += [line(a, 4.5, a + 1, 4.5, 1.0), line(a, 11.5, a + 1, 11.5, 1.0),
                 line(4.5, a, 4.5, a + 1, 1.0), line(11.5, a, 11.5, a + 1, 1.0)]
    return dash + corner_brackets(1, 1, 15, 15)


def eye(open_iris):
    upper = arc(8, 14.5, 9.5, 223, 317, 1.4)
    lower = arc(8, 1.5, 9.5, 43, 137, 1.4)
    shapes = [region(1, 3, 15, 13, lambda x, y: math.hypot(x - 8, y - 14.5) <= 9.5 and math.hypot(x - 8, y - 1.5) <= 9.5,
                     "paper"), upper, lower]
    if open_iris:
        shapes += [disc(8, 8, 2.9, "accent"), disc(8, 8, 1.1, "ink")]
    else:
        shapes += [ring(8, 8, 2.4, 1.1, "soft")]
    return shapes


def placard_arrow(pointing_left):
    if pointing_left:
        return [fill([(11, 3), (11, 13), (4, 8)])]
    return [fill([(5, 3), (5, 13), (12, 8)])]


# ---------------------------------------------------------------------------
# Layers list switches and cut status.

def padlock():
    return [arc(8, 7, 3.2, 180, 360, 1.5), line(4.8, 7, 4.8, 8, 1.5), line(11.2, 7, 11.2, 8, 1.5),
            box(3, 8, 13, 14.5), disc(8, 11, 1.1, "paper")]


def pressed_switch():
    return [disc(8, 8, 4.2, "soft")]


def tiles_on():
    return [box(x, y, x + 4, y + 4, "accent" if (x + y) % 2 else "ink") for x in (2, 6.5, 11) for y in (2, 6.5, 11)
            if x < 14 and y < 14]


def net():
    shapes = []
    for k in (2.5, 6.2, 9.8, 13.5):
        shapes += [line(k, 1.5, k, 14.5, 1.0), line(1.5, k, 14.5, k, 1.0)]
    return shapes


def preview_mark(on):
    return eye(on)


def link_mark(adding):
    shapes = [ring(5, 8, 3, 1.4), ring(11, 8, 3, 1.4)]
    if not adding:
        shapes.append(line(2, 14, 14, 2, 1.5, "red"))
    return shapes


def mask_mark(is_mask):
    shapes = [frame(2, 2, 14, 14, 1.2)]
    if is_mask:
        shapes.append(disc(8, 8, 4, "accent"))
    else:
        shapes.append(ring(8, 8, 4, 1.2, "accent"))
    return shapes


def clip_mark():
    return [frame(2, 2, 14, 14, 1.2, "soft"), box(5, 5, 11, 11, "accent"), line(1, 8, 15, 8, 1.0)]


def tile_mark():
    return [frame(x, y, x + 5, y + 5, 1.0) for x in (2, 9) for y in (2, 9)]


def direction_mark(horizontal, reversed_):
    if horizontal:
        base = [line(2, 8, 12, 8, 1.5)]
        head = arrow_head(2, 8, -1, 0, 4) if reversed_ else arrow_head(14, 8, 1, 0, 4)
    else:
        base = [line(8, 2, 8, 12, 1.5)]
        head = arrow_head(8, 2, 0, -1, 4) if reversed_ else arrow_head(8, 14, 0, 1, 4)
    return base + [head]


def modulation():
    pts = [(1.5 + 13 * t / 40, 8 + (1 + 4 * t / 40) * math.sin(2 * math.pi * 3 * t / 40)) for t in range(41)]
    return [polyline(pts, 1.3, "accent")]



# ---------------------------------------------------------------------------
# The element inspector's tab bar and the live value window.

def global_coordinates(tiled):
    """Axes, with a turned square on them, or a block of tiles for cuts."""
    shapes = [line(2, 14, 14, 14, 1.2), line(2, 14, 2, 2, 1.2)]
    if tiled:
        for x0 in (5, 10):
            for y0 in (4, 9):
                shapes.append(frame(x0, y0, x0 + 4, y0 + 4, 1.0, "accent"))
    else:
        shapes.append(polyline([(9, 4), (13, 8), (9, 12), (5, 8)], 1.2, "accent", closed=True))
    return shapes


def path_tab():
    curve = bezier((2, 13), (4, 2), (12, 14), (14, 3))
    return [polyline(curve, 2.2, "accent"), disc(2, 13, 1.3), disc(14, 3, 1.3)]


def steps_icon():
    """A staircase: the steps of a setka."""
    return [polyline([(2, 14), (2, 11), (6, 11), (6, 7.5), (10, 7.5), (10, 4), (14, 4)], 1.4, "accent")]


def setka_add():
    return [frame(2, 4, 10, 12, 1.0, "soft"), frame(4, 2, 12, 10, 1.0, "soft")] + plus_badge(12, 12)


def setka_remove():
    return [frame(2, 4, 10, 12, 1.0, "soft"), frame(4, 2, 12, 10, 1.0, "soft"),
            line(9, 12.5, 15, 12.5, 1.8, "red")]


def setka_expand():
    return [frame(1.5, 6, 6.5, 11, 1.0), frame(5.5, 6, 10.5, 11, 1.0, "soft"), frame(9.5, 6, 14.5, 11, 1.0, "accent"),
            arrow_head(14.5, 3, 1, 0, 3, "accent"), line(2, 3, 12, 3, 1.2, "accent")]


def live_arrow(pointing_left):
    """A range button's arrow: widen toward that end, or narrow from it."""
    if pointing_left:
        return [arrow_head(3, 8, -1, 0, 6, "ink"), line(9, 8, 13, 8, 1.6)]
    return [arrow_head(13, 8, 1, 0, 6, "ink"), line(3, 8, 7, 8, 1.6)]


def live_step(up):
    shapes = [line(4, 8, 12, 8, 1.8, "accent")]
    if up:
        shapes.append(line(8, 4, 8, 12, 1.8, "accent"))
    return shapes

def law_axes():
    """The corner of a graph: the step count runs right, the value up."""
    return [line(2, 14, 14.5, 14, 1.0, "soft"), line(2, 14, 2, 1.5, 1.0, "soft")]


def law_graph(value, from_start):
    """A setka law's pictogram: the value it gives over the steps, on the
    graph's corner; a law from the start marks the captured start value."""
    pts = [(3 + 11 * k / 40, 13 - 10 * value(k / 40)) for k in range(41)]
    shapes = law_axes() + [polyline(pts, 1.4, "accent")]
    if from_start:
        shapes.append(disc(pts[0][0], pts[0][1], 1.5, "ink"))
    return shapes


def constant_step():
    """The same step added at every copy: a staircase of equal steps."""
    pts = [(3, 13)]
    for k in range(4):
        x, y = 3 + 2.75 * (k + 1), 13 - 2.5 * (k + 1)
        pts += [(x, pts[-1][1]), (x, y)]
    return law_axes() + [polyline(pts, 1.3, "accent")]


def sine_added_up():
    """A sine added to the value at every copy: the running sum climbs in
    waves."""
    pts = [(3 + 11 * k / 40, 13 - 10 * (k / 40 * 0.7 + 0.15 * math.sin(2 * math.pi * 2 * k / 40)))
           for k in range(41)]
    return law_axes() + [polyline(pts, 1.4, "accent")]


# ---------------------------------------------------------------------------
# The table: image id -> (pictogram, size). Buttons given as a pair make
# their second id the pressed picture of the same drawing.

def with_badge(shapes):
    return shapes + plus_badge()


PAIRS = [
    # tool palette
    (4241, select_tool), (4231, parameter_handles_tool), (4251, range_handles_tool),
    (5105, base_line), (5125, base_circle), (5115, base_square), (5135, base_spiral),
    (5145, new_path_tool), (4301, split_path_tool),
    (5745, cut_line_tool), (5715, cut_square_tool), (5735, cut_triangle60_tool), (5725, cut_triangle90_tool),
    (5705, cut_frame_tool),
    (5805, line_set), (5815, refraction_font), (5825, screen_object),
    (4261, scale_tool), (4281, skew_tool), (4271, rotate_tool), (4291, move_tool),
    (4211, measure_tool), (4221, hand_tool), (4201, magnifier),
    # header bars
    (8001, lambda: with_badge(layer_sheets())), (8021, group_frame), (8031, wrap_in_cut),
    (8011, place_file), (8091, lambda: with_badge(letter_t())), (8071, lambda: with_badge(line_set())),
    (8073, lambda: with_badge(refraction_font())), (8075, lambda: with_badge(screen_object())),
    (10021, trash), (10011, duplicate),
    (8101, lambda: with_badge(base_circle())), (8111, lambda: with_badge(small_curve())), (8081, text_on_curve),
    (8121, hang_from_second), (8131, second_ancestor), (8141, lambda: directive(False)),
    (8151, lambda: directive(True)), (8211, export), (8201, save), (8221, page_size),
    (10001, new_swatch), (12001, list_view), (12011, grid_view),
    # information bar
    (4001, fit_page), (4011, fit_width), (4021, fit_elements), (4031, fit_selection),
    # the element inspector's setka buttons
    (13901, setka_add), (13911, setka_remove), (13921, setka_expand),
]

SINGLES = [
    # information bar: zoom out, in and to 100
    (802, lambda: magnifier("minus")), (800, lambda: magnifier("plus")), (801, lambda: magnifier("one")),
    # layers list and element cells
    (3001, lambda: eye(True)), (2997, padlock), (3002, tiles_on), (3000, net),
    (2995, lambda: preview_mark(True)), (2994, lambda: preview_mark(False)),
    (2992, lambda: link_mark(True)), (2991, lambda: link_mark(False)),
    (2981, lambda: mask_mark(False)), (2982, lambda: mask_mark(True)),
    (14671, clip_mark), (14701, tile_mark), (14661, tile_mark),
    (14711, lambda: direction_mark(False, False)), (14721, lambda: direction_mark(True, False)),
    (14731, lambda: direction_mark(False, True)), (14741, lambda: direction_mark(True, True)),
    (13001, lambda: direction_mark(True, False)), (13011, lambda: direction_mark(True, True)),
    (13021, lambda: direction_mark(False, False)), (13031, lambda: direction_mark(False, True)),
    (6142, modulation),
    # the element inspector's tab bar
    # The General tab's button shows picture 815, the generic file of the
    # menus and file lists (drawn with the menu pictures below).
    (6121, lambda: global_coordinates(False)), (6122, lambda: global_coordinates(True)),
    (6127, modulation), (6120, path_tab), (14001, steps_icon),
    # the live value window's buttons: arrows left and right, step down and up
    (4510, lambda: live_arrow(True)), (4520, lambda: live_arrow(False)),
    (4530, lambda: live_step(False)), (4540, lambda: live_step(True)),
    # the setka value changer's law types: constant step, linear, square
    # root and sine from the start, sine added up
    (14201, constant_step), (14211, lambda: law_graph(lambda t: t, True)),
    (14221, lambda: law_graph(lambda t: math.sqrt(t), True)),
    (14231, lambda: law_graph(lambda t: 0.5 + 0.42 * math.sin(2 * math.pi * 1.5 * t), True)),
    (14241, sine_added_up),
]


# ---------------------------------------------------------------------------
# Element kinds (the layers list's rows and the element cells).

def curve_family(big, small, arm, lobes_scale=1.0):
    """A small roulette: a point on a circle of radius small rolling round
    one of radius big, arm from its centre, fitted in the picture."""
    pts = []
    steps = 240
    turns = small // math.gcd(int(big), int(small)) if isinstance(big, int) and isinstance(small, int) else 1
    for k in range(steps + 1):
        t = 2 * math.pi * turns * k / steps
        x = (big - small) * math.cos(t) + arm * math.cos((big - small) / small * t)
        y = (big - small) * math.sin(t) - arm * math.sin((big - small) / small * t)
        pts.append((x, y))
    extent = max(max(abs(x), abs(y)) for x, y in pts) or 1
    f = 6.2 * lobes_scale / extent
    return [polyline([(8 + x * f, 8 + y * f) for x, y in pts], 1.0)]


def lissajous(a, b, phase):
    pts = [(8 + 6 * math.sin(a * 2 * math.pi * k / 200 + phase), 8 + 6 * math.sin(b * 2 * math.pi * k / 200))
           for k in range(201)]
    return [polyline(pts, 1.0)]


def wave_curve(cycles, growth):
    pts = [(1.5 + 13 * k / 80, 8 + (2 + growth * k / 80) * math.sin(2 * math.pi * cycles * k / 80)) for k in range(81)]
    return [polyline(pts, 1.1)]


def second_base(shapes):
    """A curve drawn along a second base: the curve and the base's mark."""
    return shapes + [line(1.5, 14.5, 6.5, 14.5, 1.3, "accent"), handle(1.7, 14.5, 2.6), handle(6.3, 14.5, 2.6)]


CURVES = {
    5201: lambda: curve_family(5, 3, 2),
    5211: lambda: curve_family(7, 2, 1.6),
    5221: lambda: curve_family(8, 3, 4),
    5231: lambda: lissajous(3, 2, 0.5),
    5241: lambda: curve_family(9, 4, 1),
    5251: lambda: wave_curve(3, 3),
    5261: lambda: curve_family(6, 5, 3),
    5263: lambda: lissajous(5, 4, 0.3),
    5271: lambda: curve_family(12, 5, 5),
    5281: lambda: wave_curve(5, 0),
    5291: lambda: curve_family(11, 3, 3),
}
SECOND_BASE = {5401: 5201, 5411: 5211, 5421: 5221, 5431: 5231, 5441: 5241, 5451: 5251, 5461: 5261,
               5463: 5263, 5471: 5271, 5481: 5201}


def spline_kind():
    curve = bezier((2, 12), (4, 2), (12, 14), (14, 4))
    return [polyline(curve, 1.3), disc(2, 12, 1.4, "accent"), disc(8, 8.6, 1.4, "accent"), disc(14, 4, 1.4, "accent")]


def base_path_kind():
    return [polyline([(2, 13), (5, 4), (11, 6), (14, 13)], 1.3), handle(2, 13, 2.8), handle(5, 4, 2.8),
            handle(11, 6, 2.8), handle(14, 13, 2.8)]


def compound_path():
    def inside(x, y):
        return (2 <= x <= 14 and 2 <= y <= 14) and not ((x - 8) ** 2 + (y - 8) ** 2 <= 12)
    return [region(2, 2, 14, 14, inside, "accent"), frame(2, 2, 14, 14, 1.0)]


def artwork():
    return [fill([(2, 13), (8, 2.5), (14, 13)], "accent"), disc(10.5, 10.5, 3.3, "ink")]


def image_stack():
    return [frame(4.5, 1.5, 14.5, 10.5, 1.0, "soft")] + place_file_at(1.5, 5, 11.5, 14.5)


def place_file_at(x0, y0, x1, y1):
    w, h = x1 - x0, y1 - y0
    return [box(x0, y0, x1, y1, "paper"), frame(x0, y0, x1, y1, 1.1),
            fill([(x0 + 0.1 * w, y1 - 0.1 * h), (x0 + 0.4 * w, y0 + 0.4 * h), (x0 + 0.6 * w, y0 + 0.65 * h),
                  (x0 + 0.72 * w, y0 + 0.5 * h), (x1 - 0.1 * w, y1 - 0.1 * h)], "accent")]


def image_merge():
    return [box(1.5, 1.5, 10, 10, "accent"), box(6, 6, 14.5, 14.5, "soft"), frame(1.5, 1.5, 10, 10, 1.0),
            frame(6, 6, 14.5, 14.5, 1.0)]


KINDS = [
    (5101, base_line), (5111, base_square), (5121, base_circle), (5131, base_spiral), (5141, base_path_kind),
    (1253, spline_kind), (5601, group_frame), (5611, compound_path), (5621, artwork), (5631, image_stack),
    (5641, image_merge), (5691, place_file), (5711, cut_square_tool), (5741, cut_line_tool),
    (5731, cut_triangle60_tool), (5721, cut_triangle90_tool), (5701, cut_frame_tool), (5681, letter_t),
    (5671, text_on_curve), (5801, line_set), (5811, refraction_font), (5821, screen_object),
]


def kind_pictures():
    for number, make in KINDS:
        yield number, make()
    for number, make in CURVES.items():
        yield number, make()
    for number, curve in SECOND_BASE.items():
        yield number, second_base(CURVES[curve]())


# ---------------------------------------------------------------------------
# The path point editor's buttons.

PATH = [(1.5, 12), (5, 5), (11, 5), (14.5, 12)]


def path_with(mark_x, mark_y, extra):
    return [polyline(PATH, 1.3, "soft")] + [handle(x, y, 2.6, "ink") for x, y in PATH] + \
        [handle(mark_x, mark_y, 3.6, "accent")] + extra


def delete_point():
    return path_with(8, 5, [line(5.5, 11, 10.5, 11, 1.8, "red")])


def insert_point(before):
    x = 3.3 if before else 12.7
    return [polyline(PATH, 1.3, "soft"), handle(11, 5, 2.6), handle(5, 5, 2.6), handle(x, 8.5, 3.4, "accent"),
            line(5, 13, 11, 13, 1.6, "accent"), line(8, 10, 8, 16, 1.6, "accent")]


def subdivide():
    pts = []
    for (ax, ay), (bx, by) in zip(PATH, PATH[1:]):
        pts += [(ax, ay), ((ax + bx) / 2, (ay + by) / 2)]
    pts.append(PATH[-1])
    return [polyline(PATH, 1.3, "soft")] + [handle(x, y, 2.4, "accent" if k % 2 else "ink") for k, (x, y) in
                                            enumerate(pts)]


def path_start():
    shape = [(3, 3), (13, 3), (13, 13), (3, 13)]
    return [polyline(shape, 1.2, "soft", closed=True), handle(3, 3, 3.6, "accent"),
            line(5.5, 6, 10, 6, 1.4), arrow_head(12, 6, 1, 0, 3)]


def split_at_point():
    return [polyline([(1.5, 12), (5, 5), (7, 5)], 1.3, "soft"), polyline([(9, 5), (11, 5), (14.5, 12)], 1.3, "soft"),
            handle(7, 5, 2.8, "accent"), handle(9, 5, 2.8, "accent"), line(8, 8, 8, 15, 1.2, "red")]


def reverse_path():
    return [line(2, 5, 13, 5, 1.3), arrow_head(15, 5, 1, 0, 3.6, "accent"), line(3, 11, 14, 11, 1.3),
            arrow_head(1, 11, -1, 0, 3.6, "accent")]


def polar_mode():
    return [line(2, 13.5, 14, 13.5, 1.3), line(2, 13.5, 12, 3.5, 1.3), arc(2, 13.5, 7, -45, 0, 1.2, "accent"),
            disc(12, 3.5, 1.5, "accent")]


def cartesian_mode():
    return [line(2.5, 1.5, 2.5, 13.5, 1.3), line(2.5, 13.5, 14.5, 13.5, 1.3), disc(11, 5, 1.5, "accent"),
            line(11, 5, 11, 13, 1.0, "soft"), line(2.5, 5, 11, 5, 1.0, "soft")]


# ---------------------------------------------------------------------------
# Menu item pictures: the Window menu's marks (styles 0 to 4 of a window's
# item: plain, edited, miniaturised, current, current and edited) and a file
# that cannot be found (a recent file gone, a placed file missing).

def edited_mark():
    return [disc(8, 8, 2.6)]


def miniaturised_mark():
    return [fill([(8, 3.5), (12.5, 8), (8, 12.5), (3.5, 8)])]


def generic_file():
    """A sheet with its top-right corner folded and three lines of text."""
    outline = [(3.5, 1.5), (9.5, 1.5), (12.5, 4.5), (12.5, 14.5), (3.5, 14.5)]
    return [fill(outline, "paper"), polyline(outline, 1.0, closed=True),
            polyline([(9.5, 1.5), (9.5, 4.5), (12.5, 4.5)], 1.0),
            line(5.5, 7.5, 10.5, 7.5, 1.0, "soft"), line(5.5, 9.8, 10.5, 9.8, 1.0, "soft"),
            line(5.5, 12.1, 9, 12.1, 1.0, "soft")]


# The current window's item is checked by its state (the menu draws the
# check), so its pictures carry only what the check does not say: nothing,
# or the dot of unsaved changes. The plain item's empty picture keeps the
# titles aligned with the marked ones.
MENU = [
    (90, lambda: []), (91, edited_mark), (92, miniaturised_mark), (93, lambda: []), (94, edited_mark),
    (815, generic_file),
]


# The tone-curve editor's tools: move a point of the curve, add one, delete
# one.

def tone_curve_tool(mark):
    curve = bezier((2, 14), (5, 4), (10, 12), (14, 2))
    shapes = [polyline(curve, 1.2, "soft"), disc(8, 8.3, 2.0, "accent")]
    if mark == "move":
        shapes += [line(8, 8.3, 8, 2.5, 1.1), arrow_head(8, 1, 0, -1, 3)]
    elif mark == "add":
        shapes += plus_badge(12.5, 12.5)
    elif mark == "delete":
        shapes += [line(10.5, 10.5, 14.5, 14.5, 1.4, "red"), line(14.5, 10.5, 10.5, 14.5, 1.4, "red")]
    return shapes


TONE_CURVE = [(500, lambda: tone_curve_tool("move")), (502, lambda: tone_curve_tool("add")),
              (504, lambda: tone_curve_tool("delete"))]


# The tone-curve graph's cursors (pictures 20904 to 20906 of cursors 904 to
# 906; the hot spot is the grid's point (7.5, 7.5)): move a point up or down,
# add a point, delete a point. Each line has a paper halo, so the cursor shows
# on the curve's ink as on the paper.

def haloed(x0, y0, x1, y1, width=1.2, ink="ink"):
    return [line(x0, y0, x1, y1, width + 2.0, "paper"), line(x0, y0, x1, y1, width, ink)]


def tone_curve_cursor(mark):
    c = 7.5
    if mark == "move":
        shapes = [disc(c, c, 3.4, "paper"), ring(c, c, 2.2, 1.3)]
        shapes += haloed(c, 4.8, c, 1.8) + haloed(c, 10.2, c, 13.2)
        shapes += [arrow_head(c, 0.6, 0, -1, 3.2), arrow_head(c, 14.4, 0, 1, 3.2)]
        return shapes
    shapes = haloed(c, 1.5, c, 13.5) + haloed(1.5, c, 13.5, c)
    if mark == "add":
        shapes += plus_badge(12.5, 12.5)
    else:
        shapes += [disc(12.5, 12.5, 3.4, "paper"), line(10.8, 10.8, 14.2, 14.2, 1.4, "red"),
                   line(14.2, 10.8, 10.8, 14.2, 1.4, "red")]
    return shapes


# The tone-curve table's mark of an input that cannot change (its first and
# last rows): a small padlock, 10 points square.

def fixed_input_mark():
    shackle = [(5.2, 8.5), (5.2, 5.0), (6.2, 3.2), (8.0, 2.4), (9.8, 3.2), (10.8, 5.0), (10.8, 8.5)]
    return [polyline(shackle, 1.8, "accent"), box(3.0, 8.0, 13.0, 14.5, "accent")]


FIXED_INPUT = [(197, fixed_input_mark)]


CURSORS = [(20904, lambda: tone_curve_cursor("move")), (20905, lambda: tone_curve_cursor("add")),
           (20906, lambda: tone_curve_cursor("delete"))]


EDITOR = [
    (15001, delete_point), (15011, lambda: insert_point(True)), (15021, lambda: insert_point(False)),
    (15031, subdivide), (15041, path_start), (15051, split_at_point), (15061, reverse_path),
    (15131, polar_mode), (15111, polar_mode), (15121, cartesian_mode), (15101, cartesian_mode),
]


# The Path tab's cap, join and fill-rule buttons: a wide stroke over its
# thin centre line (the path), drawn as each setting paints it.
def cap_picture(kind):
    shapes = []
    if kind == 0:
        shapes.append(box(2, 5, 10, 11))
    elif kind == 1:
        shapes += [box(2, 5, 10, 11), disc(10, 8, 3)]
    else:
        shapes.append(box(2, 5, 13, 11))
    shapes.append(line(1, 8, 10, 8, 1.0, "accent"))
    return shapes


def join_picture(kind):
    if kind == 0:
        outline = [(1, 14), (8, 2), (15, 14), (11.5, 14), (8, 8.5), (4.5, 14)]
        shapes = [fill(outline)]
    elif kind == 1:
        shapes = [polyline([(2.5, 14), (8, 5), (13.5, 14)], 3.6)]
    else:
        outline = [(1, 14), (6.3, 5.2), (9.7, 5.2), (15, 14), (11.5, 14), (8, 8.5), (4.5, 14)]
        shapes = [fill(outline)]
    shapes.append(polyline([(2.8, 14), (8, 5.6), (13.2, 14)], 1.0, "accent"))
    return shapes


def fill_rule_picture(even_odd):
    def inside(x, y):
        a = 2 <= x <= 11 and 2 <= y <= 11
        b = 5 <= x <= 14 and 5 <= y <= 14
        return (a != b) if even_odd else (a or b)
    return [region(1, 1, 15, 15, inside), frame(2, 2, 11, 11, 1.0), frame(5, 5, 14, 14, 1.0)]


PATH_TAB = [
    (14301, lambda: cap_picture(0)), (14311, lambda: cap_picture(1)), (14321, lambda: cap_picture(2)),
    (14331, lambda: join_picture(0)), (14341, lambda: join_picture(1)), (14351, lambda: join_picture(2)),
    (14361, lambda: fill_rule_picture(True)), (14371, lambda: fill_rule_picture(False)),
]


def pictures():
    """Yields (id, shapes, pressed, size in points) for every picture; the
    size is a side, or (width, height)."""
    for first, make in PAIRS:
        shapes = make()
        yield first, shapes, False, 16
        yield first + 1, shapes, True, 16
    for number, make in SINGLES:
        yield number, make(), False, 16
    # The pressed switches draw the pressed look of the switch.
    yield 2996, pressed_switch(), False, 16
    yield 2993, preview_mark(True), True, 16
    # The preview button: off, off pressed, on, on pressed.
    yield 4051, eye(False), False, 16
    yield 4052, eye(False), True, 16
    yield 4053, eye(True), False, 16
    yield 4054, eye(True), True, 16
    # The placard button's pictures: the layers list shown (hide it) or
    # hidden (show it).
    yield 6152, placard_arrow(True), False, 11
    yield 6153, placard_arrow(False), False, 11
    # The frame cut's tile-direction marks are 18 wide and 16 high.
    yield 14681, direction_mark(False, False), False, (18, 16)
    yield 14691, direction_mark(True, False), False, (18, 16)
    for number, shapes in kind_pictures():
        yield number, shapes, False, 16
    for number, make in EDITOR:
        yield number, make(), False, 16
    for number, make in TONE_CURVE:
        yield number, make(), False, 16
    for number, make in CURSORS:
        yield number, make(), False, 16
    for number, make in FIXED_INPUT:
        yield number, make(), False, 10
    for number, make in MENU:
        yield number, make(), False, 16
    for number, make in PATH_TAB:
        yield number, make(), False, 16
