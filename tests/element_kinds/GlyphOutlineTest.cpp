// The glyph outline values: contours, glyphs, lines and sets, built by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "element_kinds/GlyphOutline.h"
#include "foundation/MemBlock.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

XOutlinePoint Pt(double x, double y, double inX, double inY, double outX, double outY) {
  return XOutlinePoint{{x, y}, {inX, inY}, {outX, outY}, -1};
}

// Straight pieces: handles on their anchors.
XOutlinePoint Corner(double x, double y) {
  return Pt(x, y, x, y, x, y);
}

XGlyphPath* Contour(const std::vector<XOutlinePoint>& points) {
  auto* block =
      static_cast<XOutlinePoint*>(NewBlock(static_cast<int64_t>(points.size() * sizeof(XOutlinePoint))));
  for (size_t i = 0; i < points.size(); ++i) block[i] = points[i];
  return new XGlyphPath(block, static_cast<int32_t>(points.size()));
}

// A glyph with one rectangular contour from (x0, y0) to (x1, y1).
XGlyph* Box(double x0, double y0, double x1, double y1, double start, double end) {
  auto* g = new XGlyph();
  g->AddPath(Contour({Corner(x0, y0), Corner(x1, y0), Corner(x1, y1), Corner(x0, y1), Corner(x0, y0)}));
  g->SetGlyphInfo(kGlyphOutline, start, end, 8);
  return g;
}

XGlyph* Marker(int32_t kind, double start, double end) {
  auto* g = new XGlyph();
  g->SetGlyphInfo(kind, start, end, 8);
  return g;
}

// A line of k boxes of width 10 and the line-end marker.
XGlyphsLine* Line(int32_t k, double lowestY = 0) {
  auto* line = new XGlyphsLine();
  for (int32_t i = 0; i < k; ++i)
    line->AddGlyph(Box(10 * i, lowestY, 10 * i + 8, lowestY + 6, 10 * i, 10 * i + 10));
  line->AddGlyph(Marker(kGlyphLineEnd, 10 * k, 10 * k));
  line->itsAscender = 8;
  line->itsDescender = -2;
  line->itsXHeight = 5;
  line->itsWidth = 10 * k;
  return line;
}

}  // namespace

TEST(GlyphOutline, ClassRecords) {
  XGlyphPath path(nullptr, 0);
  XGlyph glyph;
  XGlyphsLine line;
  XGlyphsSet set;
  EXPECT_STREQ(path.GetClassInfo()->name, "XGlyphPath");
  EXPECT_STREQ(glyph.GetClassInfo()->name, "XGlyph");
  EXPECT_STREQ(line.GetClassInfo()->name, "XGlyphsLine");
  EXPECT_STREQ(set.GetClassInfo()->name, "XGlyphsSet");
  EXPECT_EQ(line.itsBounds.top, 1);
  EXPECT_EQ(line.itsBounds.bottom, -1);
}

TEST(GlyphOutline, ContourBoundsAreFlattenedAndCached) {
  // A hump from (0, 0) to (10, 0) peaking at 7.5.
  std::unique_ptr<XGlyphPath> hump(Contour({Pt(0, 0, 0, 0, 0, 10), Pt(10, 0, 10, 10, 10, 0)}));
  xBoundsRect r{1, 1, -1, -1};
  hump->GetBounds(&r);
  const int32_t steps = hump->itsPoints[1].steps;
  EXPECT_GT(steps, 0);
  ASSERT_EQ(steps % 2, 0);
  EXPECT_NEAR(r.bottom, 7.5, 1e-12);
  EXPECT_NEAR(r.top, 0, 1e-12);
  EXPECT_NEAR(r.right, 10, 1e-12);
  // Again, from the kept step count: the same rectangle.
  xBoundsRect again{1, 1, -1, -1};
  hump->GetBounds(&again);
  EXPECT_EQ(again.bottom, r.bottom);
  EXPECT_EQ(again.right, r.right);
  EXPECT_EQ(hump->itsPoints[1].steps, steps);
  // United with what the rectangle held.
  xBoundsRect wide{-5, -5, 1, 1};
  hump->GetBounds(&wide);
  EXPECT_EQ(wide.top, -5);
  EXPECT_NEAR(wide.bottom, 7.5, 1e-12);

  // One record adds nothing, whatever the rectangle held.
  std::unique_ptr<XGlyphPath> dot(Contour({Corner(50, 50)}));
  xBoundsRect kept{2, 3, 4, 5};
  dot->GetBounds(&kept);
  EXPECT_EQ(kept.top, 2);
  EXPECT_EQ(kept.right, 5);
}

TEST(GlyphOutline, ContourComparisonAndCopy) {
  std::unique_ptr<XGlyphPath> a(Contour({Corner(0, 0), Corner(1, 0), Corner(1, 1)}));
  std::unique_ptr<XGlyphPath> b(Contour({Corner(0, 0), Corner(1, 0), Corner(1, 1.5)}));
  EXPECT_FALSE(a->IsEqual(b.get()));  // only the last record differs
  EXPECT_FALSE(a->IsEqual(nullptr));
  b->CopyFrom(a.get());
  EXPECT_NE(b->itsPoints, a->itsPoints);
  EXPECT_TRUE(a->IsEqual(b.get()));
  b->itsPoints[2].steps = 4;  // step counts take part
  EXPECT_FALSE(a->IsEqual(b.get()));
  XGlyphPath e1(nullptr, 0), e2(nullptr, 0);
  EXPECT_TRUE(e1.IsEqual(&e2));
  b->CopyFrom(&e1);
  EXPECT_EQ(b->GetCount(), 0);
}

TEST(GlyphOutline, MergeCoincidentPoints) {
  std::unique_ptr<XGlyphPath> c(
      Contour({Pt(0, 0, -1, 0, 1, 0), Pt(5, 0, 4, 0, 5, 0), Pt(5, 1e-11, 5, 0, 5, 2), Pt(5, 5, 5, 4, 5, 5)}));
  for (int32_t i = 0; i < 4; ++i) c->itsPoints[i].steps = 9;
  c->MergeCoincidentPoints();
  ASSERT_EQ(c->GetCount(), 3);
  EXPECT_EQ(c->itsPoints[0].steps, 9);  // the first record keeps its (unused) count
  const XOutlinePoint& merged = c->itsPoints[1];
  EXPECT_EQ(merged.anchor.y, 1e-11);
  EXPECT_EQ(merged.in.x, 4);
  EXPECT_EQ(merged.out.y, 2);
  EXPECT_EQ(merged.steps, -1);
  EXPECT_EQ(c->itsPoints[2].steps, -1);
}

TEST(GlyphOutline, NullComparisons) {
  XGlyph glyph;
  XGlyphsLine line;
  XGlyphsSet set;
  XGlyphPath path(nullptr, 0);
  EXPECT_TRUE(glyph.IsEqual(nullptr));
  EXPECT_TRUE(line.IsEqual(nullptr));
  EXPECT_TRUE(set.IsEqual(nullptr));
  EXPECT_FALSE(path.IsEqual(nullptr));
}

TEST(GlyphOutline, DeepCopiesCompareEqualAndStandAlone) {
  XGlyphsSet set;
  set.AddLine(Line(3));
  set.AddLine(Line(2, -12));
  set.GetBounds(nullptr, 0);
  XGlyphsSet copy(set);
  EXPECT_TRUE(copy.IsEqual(&set));
  EXPECT_TRUE(set.IsEqual(&copy));
  ASSERT_NE(copy.GetLine(1)->GetGlyph(1), set.GetLine(1)->GetGlyph(1));

  // A change deep in the original leaves the copy as it was.
  set.GetLine(2)->GetGlyph(1)->GetPath(1)->itsPoints[2].anchor.x += 1;
  EXPECT_FALSE(copy.IsEqual(&set));
  set.GetLine(2)->GetGlyph(1)->GetPath(1)->itsPoints[2].anchor.x -= 1;
  EXPECT_TRUE(copy.IsEqual(&set));

  // Glyph counts, contour counts, numbers and bounds all take part.
  XGlyph glyph(*set.GetLine(1)->GetGlyph(2));
  EXPECT_TRUE(glyph.IsEqual(set.GetLine(1)->GetGlyph(2)));
  glyph.AddPath(Contour({Corner(0, 0), Corner(1, 1)}));
  EXPECT_FALSE(glyph.IsEqual(set.GetLine(1)->GetGlyph(2)));
  XGlyph blank;
  blank.SetGlyphInfo(kGlyphBlank, 0, 10, 8);
  EXPECT_FALSE(blank.IsEqual(&glyph));  // the other has contours, this one none
  EXPECT_FALSE(glyph.IsEqual(&blank));  // the other has none, this one has
  XGlyph blank2;
  blank2.SetGlyphInfo(kGlyphBlank, 0, 10, 8);
  EXPECT_TRUE(blank.IsEqual(&blank2));
  blank2.SetGlyphCode(kGlyphLineEnd);
  EXPECT_FALSE(blank.IsEqual(&blank2));

  XGlyphsLine lineCopy;
  lineCopy.CopyFrom(set.GetLine(1));
  EXPECT_TRUE(lineCopy.IsEqual(set.GetLine(1)));
  lineCopy.itsBounds.right += 1;
  EXPECT_FALSE(lineCopy.IsEqual(set.GetLine(1)));
  copy.itsTop += 1;
  EXPECT_FALSE(copy.IsEqual(&set));

  set.Clear();
  EXPECT_EQ(set.GetLineCount(), 0);
  EXPECT_EQ(set.itsTop, 0);
}

TEST(GlyphOutline, AdvanceWidthCountsTheLineEndForTracking) {
  // Three laid-out characters and the line-end marker.
  std::unique_ptr<XGlyphsLine> line(Line(3));
  ASSERT_EQ(line->GetGlyphCount(), 4);
  const double rotation = 30;
  const double expected =
      4 * 1.5 + 30 * std::cos(rotation * kPi / 180) + (8 - -2) * 3 * std::sin(rotation * kPi / 180);
  EXPECT_NEAR(line->GetAdvanceWidth(1.5, rotation), expected, 1e-12);
  EXPECT_NEAR(line->GetAdvanceWidth(0, -90), 30, 1e-12);  // |sin| and |cos|
  XGlyphsLine empty;
  EXPECT_EQ(empty.GetAdvanceWidth(5, 10), 0);

  XGlyphsSet set;
  EXPECT_EQ(set.GetMaxLineWidth(1, 0), 0);
  set.AddLine(Line(2));
  set.AddLine(Line(5));
  set.AddLine(Line(1));
  EXPECT_NEAR(set.GetMaxLineWidth(1, 0), 6 + 50, 1e-12);
}

TEST(GlyphOutline, BlockHeight) {
  XGlyphsSet set;
  EXPECT_EQ(set.GetBlockHeight(12), 0);
  set.AddLine(Line(2));
  for (double spacing : {0.0, 12.0, -4.0}) EXPECT_EQ(set.GetBlockHeight(spacing), -2 - 8) << spacing;
  set.AddLine(Line(1));
  set.AddLine(Line(1));
  EXPECT_EQ(set.GetBlockHeight(12), -2 * 12 - 8 + -2);
  double a = -1, d = -1, x = -1;
  set.GetFirstLineMetrics(&a, &d, &x);
  EXPECT_EQ(a, 8);
  EXPECT_EQ(d, -2);
  EXPECT_EQ(x, 5);
  set.GetFirstLineMetrics(nullptr, nullptr, nullptr);
  XGlyphsSet none;
  none.GetFirstLineMetrics(&a, nullptr, &x);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(x, 0);
}

TEST(GlyphOutline, GlyphsByIndexOverAllLines) {
  XGlyphsSet set;
  set.AddLine(Line(2));  // glyphs 1-3
  set.AddLine(Line(3));  // glyphs 4-7
  ASSERT_EQ(set.GetGlyphCount(), 7);
  EXPECT_EQ(set.GetGlyphAt(1), set.GetLine(1)->GetGlyph(1));
  EXPECT_EQ(set.GetGlyphAt(3)->itsKind, kGlyphLineEnd);
  EXPECT_EQ(set.GetGlyphAt(4), set.GetLine(2)->GetGlyph(1));
  EXPECT_EQ(set.GetGlyphAt(7), set.GetLine(2)->GetGlyph(4));
  EXPECT_EQ(set.GetGlyphAt(8), nullptr);
  EXPECT_EQ(set.GetGlyphAt(0), nullptr);
  EXPECT_EQ(set.GetLineOfGlyph(5), set.GetLine(2));
  EXPECT_EQ(set.GetLineOfGlyph(3), set.GetLine(1));
  EXPECT_EQ(set.GetLineOfGlyph(99), nullptr);
  EXPECT_EQ(set.GetLine(0), nullptr);
  EXPECT_EQ(set.GetLine(3), nullptr);
}

TEST(GlyphOutline, SetBoundsLowerEachLineAndSkipBlankLines) {
  XGlyphsSet set;
  set.AddLine(Line(2));  // boxes from y 0 to 6, x 0 to 18
  auto* blanks = new XGlyphsLine();
  blanks->AddGlyph(Marker(kGlyphBlank, 0, 10));
  blanks->AddGlyph(Marker(kGlyphLineEnd, 10, 10));
  set.AddLine(blanks);
  EXPECT_TRUE(IsBoundsRectEmpty(&blanks->itsBounds, 0));
  set.AddLine(Line(1));  // x 0 to 8
  const xBoundsRect& first = set.GetLine(1)->itsBounds;
  EXPECT_EQ(first.top, 0);
  EXPECT_EQ(first.bottom, 6);
  EXPECT_EQ(first.right, 18);

  // Line 3 (i = 2) is lowered by twice the spacing; the blank line adds
  // nothing.
  xBoundsRect r{1, 1, -1, -1};
  EXPECT_EQ(set.GetBounds(&r, 10), -20);
  EXPECT_EQ(r.top, -20);
  EXPECT_EQ(r.bottom, 6);
  EXPECT_EQ(r.right, 18);
  EXPECT_EQ(set.itsTop, -20);
  EXPECT_EQ(set.itsBottom, 6);
  // Without spacing every line stays where it is.
  EXPECT_EQ(set.GetBounds(nullptr, 0), 0);
  EXPECT_EQ(set.itsBottom, 6);
}

// Contour bounds grow with x and y side by side; they must be the rectangle
// of the flattened points taken one by one, to the bit: the forward
// differences written out here, each point through ExtendBoundsByPoint.
// Random curved contours at small and large offsets (rounding differs), a
// NaN anchor and a contour whose first point is the only one.
TEST(GlyphOutline, ContourBoundsAreThoseOfThePointsOneByOne) {
  uint32_t seed = 5;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return double(seed >> 8) / double(1 << 24);
  };
  auto plain = [](const std::vector<XOutlinePoint>& pts, xBoundsRect* r) {
    for (size_t i = 1; i < pts.size(); ++i) {
      const XOutlinePoint& a = pts[i - 1];
      const XOutlinePoint& b = pts[i];
      ExtendBoundsByPoint(r, a.anchor.x, a.anchor.y);
      const int32_t n = ChooseFlatteningSteps(a.anchor, a.out, b.in, b.anchor);
      if (n < 1) continue;
      const double h = 1.0 / n, h2 = h * h, h3 = h2 * h;
      const PathPoint p0 = a.anchor, p1 = a.out, p2 = b.in, p3 = b.anchor;
      const double cx = 3 * (p1.x - p0.x), cy = 3 * (p1.y - p0.y);
      const double bx = 3 * (p2.x - 2 * p1.x + p0.x), by = 3 * (p2.y - 2 * p1.y + p0.y);
      const double ax = p3.x - p0.x + 3 * (p1.x - p2.x), ay = p3.y - p0.y + 3 * (p1.y - p2.y);
      double d1x = ax * h3 + bx * h2 + cx * h, d1y = ay * h3 + by * h2 + cy * h;
      double d2x = 6 * ax * h3 + 2 * bx * h2, d2y = 6 * ay * h3 + 2 * by * h2;
      const double d3x = 6 * ax * h3, d3y = 6 * ay * h3;
      double x = p0.x, y = p0.y;
      for (int32_t k = 0; k < n; ++k) {
        x += d1x;
        y += d1y;
        d1x += d2x;
        d1y += d2y;
        d2x += d3x;
        d2y += d3y;
        ExtendBoundsByPoint(r, x, y);
      }
    }
  };
  // The points' rectangle united with the given one, as a contour's bounds are.
  auto expectedBounds = [&plain](const std::vector<XOutlinePoint>& pts) {
    xBoundsRect given{1, 1, -1, -1}, local{1, 1, -1, -1}, result;
    plain(pts, &local);
    if (IsBoundsRectEmpty(&local, 0)) return given;
    UnionBoundsRects(&local, &given, &result);
    return result;
  };
  auto same = [](const xBoundsRect& a, const xBoundsRect& b) {
    auto eq = [](double u, double v) { return (std::isnan(u) && std::isnan(v)) || u == v; };
    return eq(a.top, b.top) && eq(a.left, b.left) && eq(a.bottom, b.bottom) && eq(a.right, b.right);
  };
  for (double offset : {0.0, 1234.5678, -98765.4321}) {
    for (int c = 0; c < 40; ++c) {
      std::vector<XOutlinePoint> pts;
      const int count = 2 + c % 7;
      for (int i = 0; i < count; ++i) {
        pts.push_back(Pt(offset + 100 * next(), offset / 3 + 100 * next(), offset + 100 * next(),
                         offset / 3 + 100 * next(), offset + 100 * next(), offset / 3 + 100 * next()));
      }
      const xBoundsRect expected = expectedBounds(pts);
      xBoundsRect got{1, 1, -1, -1};
      std::unique_ptr<XGlyphPath> path(Contour(pts));
      path->GetBounds(&got);
      EXPECT_TRUE(same(got, expected)) << offset << " " << c;
    }
  }
  // A NaN anchor in the middle, and a NaN first anchor.
  for (int where : {0, 1}) {
    std::vector<XOutlinePoint> pts{Pt(0, 0, 0, 0, 1, 5), Pt(10, 3, 8, 9, 12, 1), Pt(20, -4, 18, -9, 20, -4)};
    pts[size_t(where)].anchor.y = std::nan("");
    const xBoundsRect expected = expectedBounds(pts);
    xBoundsRect got{1, 1, -1, -1};
    std::unique_ptr<XGlyphPath> path(Contour(pts));
    path->GetBounds(&got);
    EXPECT_TRUE(same(got, expected)) << where;
  }
}
