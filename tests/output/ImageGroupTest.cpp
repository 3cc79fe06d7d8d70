// Image groups: the outlines of the members collected, joined, ordered and
// filled with the greys of the levels, then drawn through the real screen
// output into the 16-bit grey world and its transparency (OffscreenCanvas.h).
// Expected greys come from the levels: level i of n has the output i / (n - 1),
// the fill's lightness is 1 - that output, and the drawing holds 8 bits of it,
// so a density is 65535 - 257 x (the lightness in 8 bits) give or take one
// 8-bit step.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <fstream>
#include <functional>
#include <set>
#include <thread>
#include <vector>

#include "OffscreenCanvas.h"
#include "OutputTestSupport.h"
#include "colour/ColorObj.h"
#include "colour/Paint.h"
#include "elements/CurveElement.h"
#include "elements/Recalc.h"
#include "foundation/MemBlock.h"
#include "foundation/PtrArray.h"
#include "geometry/SplinePoints.h"
#include "images/ImageGroup.h"
#include "images/PixelAccess.h"
#include "images/ScreenObject.h"
#include "platform/OffscreenWorld.h"
#include "tests/elements/ElementTestKinds.h"
#include "tests/support/TempDir.h"

using namespace output_test;
using namespace element_test_kinds;

namespace {

// The distance of a cubic's control points from its ends, for a radius of 1, at which the curve
// closely follows a quarter circle. The helpers below scale it by r.
constexpr double kKappa = 0.5522847498307936;

// Four quarter arcs run from (r, 0) by way of (0, r) back to (r, 0), each starting exactly where
// the last one ended. The outermost points lie on the axes at a distance of r, so the path bounds
// are exactly -r to r both ways.
std::vector<PathSegment> Circle(double r) {
  const double k = kKappa * r;
  return {Cubic({r, 0}, {r, k}, {k, r}, {0, r}), Cubic({0, r}, {-k, r}, {-r, k}, {-r, 0}),
          Cubic({-r, 0}, {-r, -k}, {-k, -r}, {0, -r}), Cubic({0, -r}, {k, -r}, {r, -k}, {r, 0})};
}

// The upper and the lower half of a circle, each from left to right.
std::vector<PathSegment> UpperHalf(double r) {
  const double k = kKappa * r;
  return {Cubic({-r, 0}, {-r, k}, {-k, r}, {0, r}), Cubic({0, r}, {k, r}, {r, k}, {r, 0})};
}
// Both halves start at (-r, 0) and end at (r, 0). Closing them into one line therefore means
// running one of them backwards, not just appending it.
std::vector<PathSegment> LowerHalf(double r) {
  const double k = kKappa * r;
  return {Cubic({-r, 0}, {-r, -k}, {-k, -r}, {0, -r}), Cubic({0, -r}, {k, -r}, {r, -k}, {r, 0})};
}

// A closed rosette line r = base + a cos(7 t), as straight pieces.
std::vector<PathSegment> Rosette(double base, double a, double turn) {
  // 280 is a multiple of 7, so each of the seven petals gets 40 equal steps. The radius stays
  // between base - a and base + a, and turn shifts the petals round without changing that range.
  std::vector<PathSegment> s;
  const int n = 280;
  auto at = [&](int i) {
    const double t = 2 * M_PI * i / n;
    const double r = base + a * std::cos(7 * (t + turn));
    return PathPoint{r * std::cos(t), r * std::sin(t)};
  };
  // The last piece ends at at(n), which is computed from t = 2 pi and so meets at(0) only to
  // within rounding.
  for (int i = 0; i < n; ++i) s.push_back(Line(at(i), at(i + 1)));
  return s;
}

xPaintStyleObject StrokePen(double width) {
  xPaintStyleObject pen = Pen(width, kPaintStroke);
  xColorObj black;
  black.SetGray(0, nullptr, nullptr, 0);
  pen.itsStrokePaint->SetColor(&black);
  return pen;
}

// Lightness 0..1 as the 8-bit drawing holds it, as a 16-bit density.
int Density(double lightness) {
  // 257 * 255 is 65535, so lightness 0 gives 65535 and lightness 1 gives 0. A lightness of 2/3
  // becomes 170 in 8 bits, and the density is 65535 - 43690 = 21845.
  return 65535 - 257 * int(std::lround(lightness * 255));
}

// Holds one image group in a layer, with helpers to fill it with stroked curves and to read its
// pictures at document points. A rendering test makes members, calls Settle, recalculates, and
// calls PlaceWorld before it reads any pixel.
class ImageGroupTest : public NamedLayer {
 protected:
  void SetUp() override {
    offscreen_canvas::Install();
    offscreen_canvas::gStop = false;
    group = Make<XImageGroup>("G");
    group->itsCanvas = offscreen_canvas::kCanvas;
    group->Resolution = 144;  // two pixels a unit
  }
  // gStop is shared by all tests in the program. A failed ASSERT leaves the test body early, so
  // the flag is cleared here as well, or the next rendering would be stopped too.
  void TearDown() override { offscreen_canvas::gStop = false; }

  // A stroked curve member of the container with the path.
  XCurve* Member(const std::string& name, XElement* container, const std::vector<PathSegment>& segments,
                 bool closed, double width = 0.5) {
    return PaintedMember(name, container, segments, closed, StrokePen(width));
  }
  // A curve member painted with the pen.
  XCurve* PaintedMember(const std::string& name, XElement* container,
                        const std::vector<PathSegment>& segments, bool closed, const xPaintStyleObject& pen) {
    // Builds the element from the inside out: segments to path, path to compound, compound to
    // curve. release() gives up the smart pointer's hold on the path, and nothing here deletes the
    // path or the compound after they are appended.
    XCurve* e = MakeIn<XCurve>(name, container);
    e->itsPaintStyle->CopyFrom(&pen);
    auto* compound = new CompoundSplineObject(&pen);
    SplinePoints* path = MakePath(segments, closed, pen).release();
    path->SetPathKind(1);
    // The bounds are computed before the path is handed on, since the place and size of the
    // group's world come from its members' painted bounds, stroke width included.
    path->UpdateBounds(e, nullptr);
    path->ComputeStrokeBounds(0);
    compound->AppendPath(path);
    e->AppendSpline(compound);
    e->itsCanvas = offscreen_canvas::kCanvas;
    return e;
  }

  // Clears the pending flags along the layer's whole drawing chain, so freshly made elements count
  // as up to date. This also wipes what an earlier MarkForRecalc set, so a test that relies on
  // NeedsRecalc has to mark the group after settling.
  void Settle() {
    WalkLink(layer.itsNextDrawn, &XElement::itsNextDrawn, [](XElement* x) {
      x->NeedsRecalc = x->NeedsRebuild = x->NeedsRedraw = 0;
      return true;
    });
  }

  // The group's density at a document point (its pixels: 16-bit,
  // little-endian, the top row at the highest y).
  int DensityAt(double x, double y) const {
    // Needs left and top from PlaceWorld and a group that has pixels. With an extent of 30.25 at
    // 144, left is -61 and top is 61, so the point (25, 0.2) falls in column floor(50 + 61) = 111
    // and row floor(61 - 0.4) = 60.
    const double s = group->Resolution / 72;
    const int column = int(std::floor(x * s - left));
    const int row = int(std::floor(top - y * s));
    EXPECT_GE(column, 0);
    EXPECT_LT(column, group->GetColumns());
    EXPECT_GE(row, 0);
    EXPECT_LT(row, group->GetRows());
    const auto* p = static_cast<const uint8_t*>(group->pixels);
    return int(ReadLE16(p + int64_t(row) * group->pixelRowBytes + 2 * column));
  }
  // Uses the same mapping as DensityAt, but on a plane of one byte a pixel with its own row
  // length. 255 is untouched paper and 0 is fully painted.
  int TransparencyAt(double x, double y) const {
    const double s = group->Resolution / 72;
    const int column = int(std::floor(x * s - left));
    const int row = int(std::floor(top - y * s));
    const auto* t = static_cast<const uint8_t*>(group->transparency);
    return t[int64_t(row) * group->transparencyRowBytes + column];
  }
  // Where the world lies: the members' painted bounds in pixels, rounded
  // outward.
  void PlaceWorld(double extent) {
    // Works only for drawings centred on the origin. The extent is the largest radius plus half
    // the pen width: a circle of 30 with the 0.5 pen gives 30.25, hence 60.5 pixels, rounded out
    // to 61 on each side.
    const double s = group->Resolution / 72;
    left = std::floor(-extent * s);
    top = std::ceil(extent * s);
  }

  // Returns the lightness of the fills in list order, which is outermost first. Items count from
  // 1, and entries whose pen is not a plain fill, such as a mask's clip, are passed over, so an
  // index here need not match the item number.
  std::vector<double> FillGreys(ImageGroupOutlines* outlines) const {
    std::vector<double> greys;
    for (int32_t i = 1; i <= outlines->GetCount(); ++i) {
      const CompoundSplineObject* o = outlines->GetItem(i);
      if (o->itsPen->itsPaintType != kPaintFill) continue;
      greys.push_back(o->itsPen->itsFillPaint->itsColor->itsComponents[3]);
    }
    return greys;
  }

  XImageGroup* group = nullptr;
  // Pixel position of the world's left and top edges, measured from the document origin. Both stay
  // 0 until PlaceWorld is called, and must be set again when the extent or the resolution changes.
  double left = 0;
  double top = 0;
};

TEST_F(ImageGroupTest, Defaults) {
  XImageGroup fresh;
  EXPECT_EQ(fresh.TypeC, kKindGroupImage);
  EXPECT_TRUE(fresh.IsContainer());
  EXPECT_TRUE(fresh.IsImageGroup());
  EXPECT_EQ(fresh.Width, 100);
  EXPECT_EQ(fresh.Levels, 2);
  EXPECT_EQ(fresh.AutoLevels, 1);
  // SetUp replaces this with 144, so the pixel positions worked out in the other tests don't rest
  // on the default.
  EXPECT_EQ(fresh.Resolution, 288);
  EXPECT_EQ(fresh.DoAutoFill, 1);
  EXPECT_EQ(fresh.AutoFillZeroLevel, 0);
  EXPECT_EQ(fresh.AutoFillInUpDirection, 1);
  EXPECT_EQ(fresh.AutoFillBothDirections, 0);
  EXPECT_EQ(fresh.AutoFillPathsBackToFront, 1);
  EXPECT_EQ(fresh.DoAntiAlias, 0);
}

TEST_F(ImageGroupTest, ThreeConcentricCirclesFillWithLevelsTwoThreeFourOutermostFirst) {
  // Made innermost first: the ordering puts the enclosing ones first.
  Member("a", group, Circle(10), true);
  Member("b", group, Circle(20), true);
  Member("c", group, Circle(30), true);
  Settle();
  // The caller owns the returned list and frees it with DeleteImageGroupOutlines. Building it also
  // updates Levels, which is why the group can be checked before anything is rendered.
  ImageGroupOutlines* outlines = group->BuildOutlines(true);
  ASSERT_NE(outlines, nullptr);
  EXPECT_EQ(outlines->GetCount(), 3);
  // One level for each of the three fills and one for the bare paper, whose output is 0.
  EXPECT_EQ(group->Levels, 4);
  EXPECT_EQ(group->autoFillStepCount, 4);
  // Levels 2, 3, 4 of four: outputs 1/3, 2/3, 1.
  const std::vector<double> greys = FillGreys(outlines);
  ASSERT_EQ(greys.size(), 3u);
  EXPECT_NEAR(greys[0], 1 - 1.0 / 3, 1e-12);
  EXPECT_NEAR(greys[1], 1 - 2.0 / 3, 1e-12);
  EXPECT_NEAR(greys[2], 0, 1e-12);
  xBoundsRect first;
  SetBoundsRectEmpty(&first);
  outlines->GetItem(1)->GetPathBounds(&first);
  // These are the bounds of the line itself, 30, without the quarter unit that the pen adds on
  // each side.
  EXPECT_NEAR(first.right, 30, 1e-9);
  DeleteImageGroupOutlines(outlines);

  // Rendered: each band holds its grey; outside is paper and transparent.
  ASSERT_EQ(group->RecalcContainer(false), 0);
  ASSERT_TRUE(group->HasPixels());
  EXPECT_EQ(group->depth, 2);
  PlaceWorld(30.25);
  // The two sides are rounded outward separately, so the width is 2 * 61 = 122 pixels, not 121.
  // Width then becomes 122 * 72 / 144 = 61 units.
  EXPECT_EQ(group->GetColumns(), 2 * int(top));
  EXPECT_EQ(group->sourceResolution, 144);
  // The sample points lie well inside their bands, away from the circles, so no edge pixel is
  // read. Here the expected density is 21845, and 43690 in the next band.
  EXPECT_NEAR(DensityAt(25, 0.2), Density(1 - 1.0 / 3), 257);
  EXPECT_NEAR(DensityAt(-15.2, 0.2), Density(1 - 2.0 / 3), 257);
  EXPECT_NEAR(DensityAt(0.3, 5.1), Density(0), 257);
  // This corner is outside the largest circle but still inside the world, in column 1 and row 1,
  // so it reads real pixels of bare paper.
  EXPECT_EQ(DensityAt(-29.9, 29.9), 0);
  EXPECT_EQ(TransparencyAt(-29.9, 29.9), 255);
  EXPECT_EQ(TransparencyAt(25, 0.2), 0);
  // Levels follow the picture: three fills and the paper.
  EXPECT_EQ(group->Levels, 4);
  // The size follows the pixels; the reference centre is the bounds' centre.
  EXPECT_NEAR(group->Width, group->GetColumns() * 72.0 / 144, 1e-9);
  EXPECT_NEAR(group->originalCenterX, 0, 1e-9);
  // A second recalculation with pixels kept does nothing; a change of a
  // member throws the pixels away.
  EXPECT_EQ(group->RecalcContainer(false), 0);
  group->MarkForRecalc();
  EXPECT_FALSE(group->HasPixels());
}

TEST_F(ImageGroupTest, AClippingMaskClipsBothPictures) {
  Member("a", group, Circle(10), true);
  Member("b", group, Circle(20), true);
  Member("c", group, Circle(30), true);
  // The mask is a member like the others, with a radius between the two outer circles, so it cuts
  // through the outermost band.
  XCurve* mask = Member("m", group, Circle(25), true);
  Settle();
  group->SetClippingMask(mask, 1);
  ASSERT_EQ(group->GetClippingMask(), mask);
  ASSERT_EQ(mask->GetClippingMaskMode(), 1);
  ImageGroupOutlines* outlines = group->BuildOutlines(true);
  ASSERT_NE(outlines, nullptr);
  // The save marker, the mask's clip, the three lines, the restore marker.
  ASSERT_EQ(outlines->GetCount(), 6);
  EXPECT_EQ(outlines->GetItem(1)->itsMode, kCompoundSaveState);
  EXPECT_EQ(outlines->GetItem(2)->itsPen->itsPaintType, kOutlineMaskClip);
  EXPECT_EQ(outlines->GetItem(6)->itsMode, kCompoundRestoreState);
  // The mask clips but takes no fill, so it adds no level: the count is the same as for the three
  // circles alone.
  EXPECT_EQ(group->Levels, 4);
  DeleteImageGroupOutlines(outlines);

  ASSERT_EQ(group->RecalcContainer(false), 0);
  ASSERT_TRUE(group->HasPixels());
  // The mask does not shrink the world. Its size still follows the circle of radius 30, so the
  // point at 27.5 below lies within it.
  PlaceWorld(30.25);
  // Inside the mask the bands are as without it; beyond it nothing is drawn
  // in either picture.
  EXPECT_NEAR(DensityAt(22, 0.2), Density(1 - 1.0 / 3), 257);
  EXPECT_EQ(TransparencyAt(22, 0.2), 0);
  EXPECT_EQ(DensityAt(27.5, 0.2), 0);
  EXPECT_EQ(TransparencyAt(27.5, 0.2), 255);
}

TEST_F(ImageGroupTest, SixtyFourLevelsStayApartThroughTheRGBDrawing) {
  // 63 fills and the paper use up all 64 levels. Neighbouring levels are about four 8-bit steps
  // apart (255 / 63), so a tolerance of one step cannot hide two levels that have merged.
  for (int r = 1; r <= 63; ++r) Member("c" + std::to_string(r), group, Circle(r), true);
  Settle();
  ASSERT_EQ(group->RecalcContainer(false), 0);
  EXPECT_EQ(group->Levels, 64);
  PlaceWorld(63.25);
  // The band between radius k and k + 1 is the fill of circle k + 1, the
  // (64 - (k + 1))th outline from outside: level 63 - k, lightness k / 63.
  std::set<int> seen;
  // Starts one above the highest possible density, so the first and darkest band passes the strict
  // comparison. Going outwards, each band must then be lighter than the one before.
  int previous = 65536;
  for (int k = 0; k <= 62; ++k) {
    const int d = DensityAt(k + 0.5, 0.1);
    EXPECT_NEAR(d, Density(k / 63.0), 257) << k;
    EXPECT_LT(d, previous) << k;
    previous = d;
    seen.insert(d);
  }
  // One distinct value for each band. The paper, which is the 64th level, is not sampled.
  EXPECT_EQ(seen.size(), 63u);
}

TEST_F(ImageGroupTest, TwoMeetingArcsCloseAndALoneArcIsDropped) {
  // Only the outlines are built in this test and nothing is rendered, so there is no need for
  // Settle.
  Member("u", group, UpperHalf(10), false);
  Member("l", group, LowerHalf(10), false);
  ImageGroupOutlines* joined = group->BuildOutlines(true);
  ASSERT_NE(joined, nullptr);
  ASSERT_EQ(joined->GetCount(), 1);
  EXPECT_FALSE(joined->GetItem(1)->IsSingleOpenPath(0));
  EXPECT_EQ(group->Levels, 2);
  DeleteImageGroupOutlines(joined);

  // An arc of another group parent cannot join them: it goes.
  Group* inner = Make<Group>("H");
  // The new group is taken out of the drawing chain before it is inserted again, so that it isn't
  // linked in two places.
  inner->UnlinkFromDrawingChain(nullptr);
  inner->InsertBeforeElement(group, nullptr, true);
  Member("x", inner, UpperHalf(25), false);
  ImageGroupOutlines* outlines = group->BuildOutlines(true);
  ASSERT_NE(outlines, nullptr);
  ASSERT_EQ(outlines->GetCount(), 1);
  xBoundsRect bounds;
  SetBoundsRectEmpty(&bounds);
  outlines->GetItem(1)->GetPathBounds(&bounds);
  // The radii differ so that the bounds show which outline survived: 10 is the joined pair, while
  // the lone arc would give 25.
  EXPECT_NEAR(bounds.right, 10, 1e-9);
  DeleteImageGroupOutlines(outlines);
}

TEST_F(ImageGroupTest, TheSameLineTwiceIsOneOutline) {
  Member("a", group, Circle(10), true);
  Member("b", group, Circle(10), true);
  Member("c", group, Circle(5), true);
  ImageGroupOutlines* outlines = group->BuildOutlines(true);
  ASSERT_NE(outlines, nullptr);
  EXPECT_EQ(outlines->GetCount(), 2);
  // The repeated circle adds neither an outline nor a level: two fills and the paper.
  EXPECT_EQ(group->Levels, 3);
  DeleteImageGroupOutlines(outlines);
}

TEST_F(ImageGroupTest, FillGreysRunBothWaysOrWrap) {
  for (int r = 6; r >= 1; --r) Member("c" + std::to_string(r), group, Circle(r), true);
  // In this mode the Levels set by hand stay in force instead of following the number of outlines,
  // so six outlines have to share three fill levels.
  group->AutoLevels = kAutoLevelsEven;
  group->Levels = 4;  // levels 1..3 in use with AutoFillZeroLevel 0
  struct Case {
    int both;
    std::vector<int> indices;
  };
  // Running both ways, the sequence turns at either end without repeating the end level. Wrapping,
  // it goes from 3 back to 1 and not to 0, as the zero level is left out.
  for (const Case& c : {Case{1, {1, 2, 3, 2, 1, 2}}, Case{0, {1, 2, 3, 1, 2, 3}}}) {
    group->AutoFillBothDirections = c.both;
    ImageGroupOutlines* outlines = group->BuildOutlines(true);
    ASSERT_NE(outlines, nullptr);
    const std::vector<double> greys = FillGreys(outlines);
    ASSERT_EQ(greys.size(), 6u);
    for (size_t i = 0; i < greys.size(); ++i)
      EXPECT_NEAR(greys[i], 1 - c.indices[i] / 3.0, 1e-12) << c.both << i;
    DeleteImageGroupOutlines(outlines);
  }
  // Downwards from the top level, the paths taken last to first.
  group->AutoFillBothDirections = 0;
  group->AutoFillInUpDirection = 0;
  group->AutoFillPathsBackToFront = 0;
  ImageGroupOutlines* outlines = group->BuildOutlines(true);
  const std::vector<double> greys = FillGreys(outlines);
  // The innermost (last) outline gets level 3, the next 2, ...
  ASSERT_EQ(greys.size(), 6u);
  EXPECT_NEAR(greys[5], 0, 1e-12);
  EXPECT_NEAR(greys[4], 1 - 2 / 3.0, 1e-12);
  EXPECT_NEAR(greys[3], 1 - 1 / 3.0, 1e-12);
  // Counted from the innermost outline the levels are 3, 2, 1 and then 3 again, so the fourth one
  // from inside is black once more.
  EXPECT_NEAR(greys[2], 0, 1e-12);
  DeleteImageGroupOutlines(outlines);
}

TEST_F(ImageGroupTest, WithoutAutoFillTheMembersAreDrawnAsTheyAre) {
  // At two pixels a unit the stroke is 6 pixels wide, enough for some pixels to be covered
  // completely. Its outer edge lies at 20 + 1.5 = 21.5.
  Member("a", group, Circle(20), true, 3);
  Settle();
  group->DoAutoFill = 0;
  for (int antialias : {0, 1}) {
    group->DoAntiAlias = antialias;
    // Without this the second round would keep the pixels of the first, as a recalculation with
    // pixels present does nothing.
    group->MarkForRecalc();
    ASSERT_EQ(group->RecalcContainer(false), 0);
    ASSERT_TRUE(group->HasPixels());
    // Inside the circle: paper, not a fill.
    PlaceWorld(21.5);
    EXPECT_EQ(DensityAt(0.1, 0.1), 0);
    int between = 0;
    int full = 0;
    const auto* p = static_cast<const uint8_t*>(group->pixels);
    for (int r = 0; r < group->GetRows(); ++r)
      for (int c = 0; c < group->GetColumns(); ++c) {
        const uint32_t v = ReadLE16(p + int64_t(r) * group->pixelRowBytes + 2 * c);
        if (v == 65535) ++full;
        // Values between paper and full black can only come from partly covered edge pixels, so
        // they must appear with antialiasing and be absent without it.
        if (v != 0 && v != 65535) ++between;
      }
    EXPECT_GT(full, 0) << antialias;
    if (antialias == 1) {
      EXPECT_GT(between, 0);
    } else {
      EXPECT_EQ(between, 0);
    }
  }
}

TEST_F(ImageGroupTest, NoMembersOrOnlyInvisibleOnesGiveNoPixelsAndSizeZero) {
  ASSERT_EQ(group->RecalcContainer(false), 0);
  EXPECT_FALSE(group->HasPixels());
  // An empty group does not keep its old size or level count: all of them drop to 0.
  EXPECT_EQ(group->Width, 0);
  EXPECT_EQ(group->Height, 0);
  EXPECT_EQ(group->Levels, 0);
  XCurve* hidden = Member("h", group, Circle(10), true);
  hidden->visible = 0;
  Settle();
  group->MarkForRecalc();
  ASSERT_EQ(group->RecalcContainer(false), 0);
  EXPECT_FALSE(group->HasPixels());
  EXPECT_EQ(group->Width, 0);
  EXPECT_EQ(group->Height, 0);
}

TEST_F(ImageGroupTest, AStoppedRenderingKeepsNothing) {
  Member("a", group, Circle(10), true);
  Member("b", group, Circle(20), true);
  Settle();
  offscreen_canvas::gStop = true;
  // The answer 1 means stopped, and 0 means finished. A finished run may still have no pixels, as
  // for an empty group, so both the answer and HasPixels are checked.
  EXPECT_EQ(group->RecalcContainer(true), 1);
  EXPECT_FALSE(group->HasPixels());
  offscreen_canvas::gStop = false;
  // No new MarkForRecalc is needed: the stopped run left no pixels, so this call renders from the
  // start.
  EXPECT_EQ(group->RecalcContainer(true), 0);
  EXPECT_TRUE(group->HasPixels());
}

// The segments moved by (dx, dy).
std::vector<PathSegment> Shifted(std::vector<PathSegment> segments, double dx, double dy) {
  // Moves the control points along with the ends, so a cubic keeps its shape. The segments are
  // passed by value, so the caller's own list stays as it was.
  for (PathSegment& s : segments)
    for (PathPoint* p : {&s.p0, &s.p1, &s.p2, &s.p3}) p->x += dx, p->y += dy;
  return segments;
}

// A closed line through the points.
std::vector<PathSegment> Polygon(const std::vector<PathPoint>& points) {
  std::vector<PathSegment> s;
  // The remainder leads the last point back to the first, which closes the line. An empty list
  // gives no segments.
  for (size_t i = 0; i < points.size(); ++i) s.push_back(Line(points[i], points[(i + 1) % points.size()]));
  return s;
}

// Groups whose outlines are all plain colour fills are drawn once, into a
// premultiplied world; every byte of the pictures, their sizes and the levels
// must be those of the grey and the transparency drawn apart.
TEST_F(ImageGroupTest, PlainFillsDrawnOnceGiveTheBytesOfTheTwoDrawings) {
  auto filledPen = [](double r, double g, double b, int32_t rule) {
    xPaintStyleObject pen = Pen(0, kPaintFill);
    xColorObj colour;
    colour.SetRGB(0, nullptr, nullptr, r, g, b);
    pen.itsFillPaint->SetColor(&colour);
    pen.itsFillRule = rule;
    return pen;
  };
  auto star = [](double cx, double cy, double r, int points) {
    std::vector<PathPoint> p;
    for (int i = 0; i < points; ++i) {
      // Stepping by two goes round the circle twice and draws a line that crosses itself: five
      // points are visited as 0, 2, 4, 1, 3. The number of points must be odd, or only every other
      // one would be reached, each of them twice.
      const double a = 2 * M_PI * (i * 2 % points) / points;
      p.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return Polygon(p);
  };
  struct Case {
    const char* name;
    double resolution;
    std::function<void(XImageGroup*)> members;
  };
  const std::vector<Case> cases = {
      {"rosettes off the pixel grid", 300.7,
       [&](XImageGroup* g) {
         for (int i = 1; i <= 12; ++i)
           Member("r" + std::to_string(i), g, Shifted(Rosette(4 + 3 * i, 1.5, 0.02 * i), 0.137, -0.291),
                  true);
       }},
      {"slivers thinner than a pixel", 144,
       [&](XImageGroup* g) {
         Member("frame", g, Circle(30), true);
         for (int i = 0; i < 6; ++i) {
           // The widths run from 0.05 to 0.4 units, which is 0.1 to 0.8 pixels at this resolution,
           // so no sliver covers a full pixel across.
           const double t = 0.05 + 0.07 * i, x = -25 + 9 * i + 0.31 * i;
           Member("s" + std::to_string(i), g, Polygon({{x, -20}, {x + 4, 22}, {x + 4 + t, 22}, {x + t, -20}}),
                  true);
         }
       }},
      {"lines crossing themselves", 217,
       [&](XImageGroup* g) {
         Member("star", g, star(0.21, 0.43, 18, 7), true);
         Member("eight", g,
                {Cubic({0, 0}, {25, 25}, {25, -25}, {0, 0}), Cubic({0, 0}, {-25, 25}, {-25, -25}, {0, 0})},
                true);
         Member("small star", g, star(-3.3, 2.7, 6.5, 5), true);
       }},
      {"filled members in colour, both fill rules", 288,
       [&](XImageGroup* g) {
         PaintedMember("red", g, Circle(20), true, filledPen(0.9, 0.1, 0.2, 0));
         PaintedMember("star", g, star(0.4, -0.2, 17, 9), true, filledPen(0.2, 0.7, 0.3, 1));
         PaintedMember("wound", g, star(-0.6, 0.3, 11, 7), true, filledPen(0.1, 0.3, 0.8, 0));
         Member("line", g, Circle(24), true);
       }},
  };
  for (const Case& c : cases) {
    // Each case has its own group in the same layer, so members of earlier cases cannot affect its
    // picture or levels. The fixture's group is not used here.
    XImageGroup* g = Make<XImageGroup>(c.name);
    g->itsCanvas = offscreen_canvas::kCanvas;
    g->Resolution = c.resolution;
    c.members(g);
    Settle();
    struct Picture {
      std::vector<uint8_t> grey, transparency;
      int32_t greyRowBytes, transparencyRowBytes, levels, columns, rows;
    };
    // Index 0 holds the result of the two separate drawings, the reference, and index 1 that of
    // the single drawing.
    Picture pictures[2];
    for (int once = 0; once <= 1; ++once) {
      g->SetDrawsPlainFillsOnce(once == 1);
      g->MarkForRecalc();
      ASSERT_EQ(g->RecalcContainer(false), 0) << c.name;
      ASSERT_TRUE(g->HasPixels()) << c.name;
      ASSERT_NE(g->transparency, nullptr) << c.name;
      const auto* grey = static_cast<const uint8_t*>(g->pixels);
      const auto* transparency = static_cast<const uint8_t*>(g->transparency);
      Picture& p = pictures[once];
      // The bytes are copied because the next round's MarkForRecalc throws the group's pixels
      // away. The whole block is taken, so any padding at the row ends is compared as well.
      p.grey.assign(grey, grey + GetBlockSize(g->pixels));
      p.transparency.assign(transparency, transparency + GetBlockSize(g->transparency));
      p.greyRowBytes = g->pixelRowBytes;
      p.transparencyRowBytes = g->transparencyRowBytes;
      p.levels = g->Levels;
      p.columns = g->GetColumns();
      p.rows = g->GetRows();
      EXPECT_EQ(g->pixelLength, int64_t(p.rows) * p.greyRowBytes) << c.name;
      EXPECT_EQ(g->transparencyLength, int64_t(p.rows) * p.transparencyRowBytes) << c.name;
    }
    EXPECT_GT(pictures[0].rows, 20) << c.name;
    EXPECT_EQ(pictures[1].columns, pictures[0].columns) << c.name;
    EXPECT_EQ(pictures[1].rows, pictures[0].rows) << c.name;
    EXPECT_EQ(pictures[1].greyRowBytes, pictures[0].greyRowBytes) << c.name;
    EXPECT_EQ(pictures[1].transparencyRowBytes, pictures[0].transparencyRowBytes) << c.name;
    EXPECT_EQ(pictures[1].levels, pictures[0].levels) << c.name;
    EXPECT_TRUE(pictures[1].grey == pictures[0].grey) << c.name;
    EXPECT_TRUE(pictures[1].transparency == pictures[0].transparency) << c.name;
    // Both pictures hold paper and drawing.
    const std::set<uint8_t> alphas(pictures[1].transparency.begin(), pictures[1].transparency.end());
    // Guards against a match that proves nothing: two blank or two completely filled pictures
    // would also be equal.
    EXPECT_TRUE(alphas.count(0) == 1 && alphas.count(255) == 1) << c.name;
  }
}

TEST_F(ImageGroupTest, AResolutionBeyondTheWorldLimitKeepsNoPixelsAndSaysSo) {
  Member("a", group, Circle(10), true);
  Settle();
  // Three ways to be out of range: 1e7 asks for nearly three million columns, 1e300 gives sizes
  // beyond any integer type, and NaN makes every ordered comparison false, so a plain "greater
  // than the limit" test would let it through.
  for (double resolution : {1e7, 1e300, std::nan("")}) {
    group->Resolution = resolution;
    group->MarkForRecalc();
    // A refused size is not a stop, so the answer stays 0. The refusal shows only in
    // IsWorldTooLarge and the recalculation error.
    EXPECT_EQ(group->RecalcContainer(false), 0) << resolution;
    EXPECT_FALSE(group->HasPixels());
    EXPECT_TRUE(group->IsWorldTooLarge());
    EXPECT_EQ(GetRecalcError(group), kRecalcImageTooLarge);
  }
  // Members of no area give no picture and no error.
  group->Resolution = 144;
  group->MarkForRecalc();
  XCurve* point = group->GetFirstMemberOf(group) != nullptr
                      ? static_cast<XCurve*>(group->GetFirstMemberOf(group))
                      : nullptr;
  ASSERT_NE(point, nullptr);
  // Hides the circle, so the line of no length and no width added next is the only visible member.
  point->visible = 0;
  Member("p", group, {Line({5, 5}, {5, 5})}, false, 0);
  Settle();
  // The loop above left the error set. It is cleared by hand to show that an empty picture does
  // not raise it again.
  group->RecalcError = kRecalcDone;
  EXPECT_EQ(group->RecalcContainer(false), 0);
  EXPECT_FALSE(group->HasPixels());
  EXPECT_FALSE(group->IsWorldTooLarge());
  EXPECT_EQ(GetRecalcError(group), kRecalcDone);
  EXPECT_EQ(CheckImageWorldSize(0, 5), kWorldSizeEmpty);
  // About 67 million pixels pass, with one side at 32767. One pixel more on that side is refused
  // even for a single row.
  EXPECT_TRUE(IsImageWorldSizeAllowed(32767, 2048));
  EXPECT_FALSE(IsImageWorldSizeAllowed(32768, 1));
  // Each side is within its own limit here, so it is the total number of pixels that is refused.
  EXPECT_FALSE(IsImageWorldSizeAllowed(32767, 32767));
  EXPECT_FALSE(IsImageWorldSizeAllowed(0, 10));
}

TEST_F(ImageGroupTest, TheDirectWorldHoldsGreyAndAlphaWithoutPixels) {
  Member("a", group, Circle(10), true);
  Member("b", group, Circle(20), true);
  Settle();
  // The world belongs to the caller and is not stored in the group, which is why the group still
  // has no pixels afterwards.
  std::unique_ptr<u_XGWorld> world(group->MakeWorld(true));
  ASSERT_NE(world, nullptr);
  EXPECT_EQ(world->GetFormat(), kPixelGrayAlpha8);
  EXPECT_EQ(world->GetWidth(), 2 * int(std::ceil(20.25 * 2)));
  EXPECT_FALSE(group->HasPixels());
}

TEST_F(ImageGroupTest, AnAutoFilledRosetteGroupAsAPicture) {
  for (int i = 1; i <= 12; ++i)
    Member("r" + std::to_string(i), group, Rosette(4 + 3 * i, 1.5, 0.02 * i), true);
  Settle();
  group->Resolution = 288;
  ASSERT_EQ(group->RecalcContainer(false), 0);
  ASSERT_TRUE(group->HasPixels());
  EXPECT_EQ(group->Levels, 13);
  std::unique_ptr<u_XGWorld> world(group->MakeWorld(false));
  ASSERT_NE(world, nullptr);
  SizedBlock png = world->EncodeToData("public.png", 288);
  ASSERT_NE(png, nullptr);
  // The picture is written out to be looked at. The test checks only that the encoding succeeds,
  // not what the file holds.
  const auto path = testsupport::OutputDir() / "image-group-rosette.png";
  std::ofstream(path, std::ios::binary)
      .write(static_cast<const char*>(png), std::streamsize(GetBlockSize(png)));
  DisposeBlock(png);
}

}  // namespace

namespace {

// Where the group meets the screening and the document's recalculation.
class ImageGroupMeets : public ImageGroupTest {
 protected:
  // Ring i lies between the radii 2.5 + 3i and 5.5 + 3i, and the small turn from ring to ring
  // keeps neighbours from touching. The lines therefore nest cleanly, and count rings give count +
  // 1 levels.
  void Rosettes(int count) {
    for (int i = 1; i <= count; ++i)
      Member("r" + std::to_string(i), group, Rosette(4 + 3 * i, 1.5, 0.02 * i), true);
    Settle();
  }
};

TEST_F(ImageGroupMeets, ARosetteGroupUnderAScreenScreensIntoDots) {
  Rosettes(12);
  group->Resolution = 72;
  group->MarkForRecalc();
  ASSERT_EQ(group->UpdateIfNeeded(false), 0);
  ASSERT_TRUE(group->HasPixels());
  ASSERT_NE(group->GetGraySteps(), nullptr);

  XScreenObject* screen = Make<XScreenObject>("S");
  screen->Width = screen->originalWidth = 96;
  screen->Height = screen->originalHeight = 96;
  screen->CenterX = screen->CenterY = 0;
  screen->ScreenSpread = 2;
  screen->Screen_DitherType = 4;
  screen->itsDotTypes[0]->Size_Start = 0;
  screen->itsDotTypes[0]->Size_End = 4;
  ASSERT_EQ(screen->RunScreeningPass(96, 96, 4, nullptr, 5), 0);
  ASSERT_GT(screen->itsDots.size(), 100u);
  // The dark middle of the group gives heavier dots than its light rim.
  double middle = 0, rim = 0;
  int inMiddle = 0, onRim = 0;
  for (const ScreenDotResult& d : screen->itsDots) {
    const double r = std::hypot(d.x, d.y);
    // Within radius 8 the fills have outputs of 11/12 and 1. Between 36 and 40 there are only the
    // two outermost fills, 1/12 and 2/12, and some paper, so the required gap of 0.3 leaves ample
    // room for the spread of single dots.
    if (r < 8) middle += d.finalTone, ++inMiddle;
    if (r > 36 && r < 40) rim += d.finalTone, ++onRim;
  }
  // Both counts are divisors below, so an empty zone has to end the test here.
  ASSERT_GT(inMiddle, 0);
  ASSERT_GT(onRim, 0);
  EXPECT_GT(middle / inMiddle, rim / onRim + 0.3);
}

TEST_F(ImageGroupMeets, TheLayerUpdateRendersTheGroupOnAWorkerThread) {
  Rosettes(8);
  // Rosettes ends with Settle, which clears the flags, so the group must be marked again or the
  // layer's update would find nothing to do.
  group->MarkForRecalc();
  ASSERT_TRUE(group->NeedsRecalc != 0);
  // Starts at a value that is neither of the expected answers, 0 and 1, so a worker that stored
  // nothing would be noticed.
  std::atomic<int> answer{-1};
  std::thread worker([&] { answer = layer.UpdateLayerIfNeeded(true); });
  // The group is read only after the join, which makes everything the worker wrote visible to this
  // thread.
  worker.join();
  EXPECT_EQ(answer.load(), 0);
  ASSERT_TRUE(group->HasPixels());
  EXPECT_EQ(group->Levels, 9);
  ASSERT_NE(group->GetGraySteps(), nullptr);
  EXPECT_EQ(GetRecalcError(group), kRecalcDone);
  // A stop asked before the pass leaves the group to the next one.
  group->MarkForRecalc();
  offscreen_canvas::gStop = true;
  std::thread stopped([&] { answer = layer.UpdateLayerIfNeeded(true); });
  stopped.join();
  EXPECT_EQ(answer.load(), 1);
  EXPECT_FALSE(group->HasPixels());
}

}  // namespace
