"""Reads glyph advances and outlines straight from a font file with fontTools,
for comparison with the program's own glyph layout.

Usage: glyph_reference.py FONT SIZE TEXT
Prints "ascender A", then for each character of TEXT in order, laid out one
after the other from pen x 0 with the baseline at y = -A (y up, points):
"glyph START END" followed by one "point X Y" per end point of every outline
segment (quadratic segments are split at their implied on-curve points).
Kerning is not applied: the pen advances by the nominal advance only.
"""
import sys

from fontTools.pens.basePen import BasePen
from fontTools.ttLib import TTFont


class EndPoints(BasePen):
    def __init__(self, glyphset, scale, dx, dy):
        super().__init__(glyphset)
        self.points = []
        self.scale, self.dx, self.dy = scale, dx, dy

    def _add(self, pt):
        self.points.append((pt[0] * self.scale + self.dx, pt[1] * self.scale + self.dy))

    def _moveTo(self, pt):
        self._add(pt)

    def _lineTo(self, pt):
        self._add(pt)

    def _curveToOne(self, p1, p2, p3):
        self._add(p3)

    def _qCurveToOne(self, p1, p2):
        self._add(p2)


def main():
    path, size, text = sys.argv[1], float(sys.argv[2]), sys.argv[3]
    font = TTFont(path)
    upem = font["head"].unitsPerEm
    scale = size / upem
    os2 = font["OS/2"]
    use_typo = bool(os2.fsSelection & (1 << 7))
    ascender = (os2.sTypoAscender if use_typo else font["hhea"].ascent) * scale
    print("ascender %.12f" % ascender)
    cmap = font.getBestCmap()
    glyphset = font.getGlyphSet()
    pen_x = 0.0
    for ch in text:
        name = cmap[ord(ch)]
        advance = font["hmtx"][name][0] * scale
        print("glyph %.12f %.12f" % (pen_x, pen_x + advance))
        pen = EndPoints(glyphset, scale, pen_x, -ascender)
        glyphset[name].draw(pen)
        for x, y in pen.points:
            print("point %.12f %.12f" % (x, y))
        pen_x += advance


if __name__ == "__main__":
    main()
