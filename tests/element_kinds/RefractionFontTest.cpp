// The refraction font: stripe defaults, copies and comparison, the stripe
// list, records with masks resolved, masks as image references, the colour
// operations over the stripe paints, and the lines and frames of a request.
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "colour/ColorObj.h"
#include "colour/Paint.h"
#include "colour/PaintStyle.h"
#include "element_kinds/Group.h"
#include "element_kinds/LineSet.h"
#include "element_kinds/RefractionFont.h"
#include "elements/CurveElement.h"
#include "elements/ElementKinds.h"
#include "elements/ElementRecord.h"
#include "foundation/ClassInfo.h"
#include "foundation/PtrArray.h"
#include "geometry/CompoundSpline.h"
#include "geometry/ImageSampling.h"
#include "geometry/ImageWidths.h"
#include "geometry/PathSegment.h"
#include "geometry/SplinePoints.h"
#include "tests/element_kinds/CutTestHelpers.h"

namespace {

constexpr double kStripeHeight = 0.8503937007874015;  // 0.3 mm
constexpr double kDistance = 0.31181102362204727;     // 0.11 mm
constexpr double kWidth = 0.15590551181102363;        // 0.055 mm

std::unique_ptr<xGradient_or_xColor> SpotPaint(const char* ink) {
  xColorObj colour;
  colour.SetCMYK(1, ink, nullptr, 0, 1, 0, 0);
  auto paint = std::make_unique<xGradient_or_xColor>();
  paint->SetColor(&colour);
  return paint;
}

TEST(RefractionFont, ANewFontHasOneDefaultStripe) {
  XRefractionFontObject font;
  EXPECT_EQ(font.TypeC, kKindRefractionFont);
  EXPECT_TRUE(font.IsRefractionFont());
  EXPECT_EQ(font.Width, 100);
  EXPECT_EQ(font.LinesDetails, 0.1);
  EXPECT_EQ(font.DoCropStripe, 0);
  ASSERT_NE(font.itsPaintStyle, nullptr);
  EXPECT_EQ(font.itsPaintStyle->itsLineCap, 0);
  EXPECT_DOUBLE_EQ(font.itsPaintStyle->itsThickness, kWidth);
  ASSERT_NE(font.itsStripes, nullptr);
  ASSERT_EQ(font.itsStripes->GetCount(), 1);
  const XRefractionFontStripe* s = font.GetStripe(1);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->IsActive, 1);
  EXPECT_DOUBLE_EQ(s->StripeHeight, kStripeHeight);
  EXPECT_DOUBLE_EQ(s->DistanceBetween, kDistance);
  EXPECT_EQ(s->Angle, 45);
  EXPECT_EQ(s->StrokeType, 1);
  EXPECT_EQ(s->StrokePerCentage, 50);
  EXPECT_DOUBLE_EQ(s->StrokeWidth, kWidth);
  EXPECT_EQ(s->StrokeOverride, 0);
  EXPECT_EQ(s->IsActive_In, 0);
  EXPECT_DOUBLE_EQ(s->DistanceBetween_In, kDistance);
  EXPECT_EQ(s->Angle_In, 25);
  EXPECT_EQ(s->StrokeType_In, 1);
  EXPECT_EQ(s->StrokePerCentage_In, 50);
  EXPECT_DOUBLE_EQ(s->StrokeWidth_In, kWidth);
  EXPECT_EQ(s->MaskObj, nullptr);
  ASSERT_NE(s->StrokeColor, nullptr);
  ASSERT_NE(s->StrokeColor_In, nullptr);
  double total = 0;
  EXPECT_EQ(font.GetActiveStripeHeights(&total), 1);
  EXPECT_DOUBLE_EQ(total, kStripeHeight);
  // The stripe step: the one stripe, not cropped, covers the 100-point
  // square (grown by half the 0.055 mm pen) with 45-degree lines 0.11 mm
  // apart, 2 floor(reach / d) + 1 = 455 of them with the reach
  // (50 + 0.0275 mm) sqrt 2, and one compound of frames.
  EXPECT_EQ(font.RecalcCurveItself(nullptr, 0, false), 0);
  EXPECT_EQ(font.GetSplineCount(), 456);
  EXPECT_FALSE(font.HasStrokeOverride());
}

TEST(RefractionFont, GetStripeAnswersOnlyInsideTheList) {
  XRefractionFontObject font;
  font.itsStripes->Append(new XRefractionFontStripe());
  EXPECT_EQ(font.GetStripe(0), nullptr);
  EXPECT_EQ(font.GetStripe(-1), nullptr);
  EXPECT_EQ(font.GetStripe(3), nullptr);
  EXPECT_NE(font.GetStripe(2), nullptr);
  font.ClearLinks();
  EXPECT_EQ(font.itsStripes, nullptr);
  EXPECT_EQ(font.GetStripe(1), nullptr);
  double total = 5;
  EXPECT_EQ(font.GetActiveStripeHeights(&total), 0);
  EXPECT_EQ(total, 0);
}

TEST(RefractionFont, CopiesNeverLeaveAnEmptyList) {
  XRefractionFontObject source;
  source.itsStripes->GetItem(1)->Angle = 10;
  source.LinesDetails = 0.7;
  source.DoCropStripe = 1;
  XRefractionFontObject target;
  target.CopyStripesFrom(&source);
  EXPECT_EQ(target.GetStripe(1)->Angle, 10);
  EXPECT_EQ(target.LinesDetails, 0.7);
  EXPECT_EQ(target.DoCropStripe, 1);

  source.itsStripes->DeleteAll();  // empty list
  target.CopyStripesFrom(&source);
  ASSERT_EQ(target.itsStripes->GetCount(), 1);
  EXPECT_EQ(target.GetStripe(1)->Angle, 45);

  source.ClearLinks();  // no list
  target.GetStripe(1)->Angle = 3;
  target.CopyStripesFrom(&source);
  ASSERT_EQ(target.itsStripes->GetCount(), 1);
  EXPECT_EQ(target.GetStripe(1)->Angle, 45);

  // Another class: nothing changes.
  target.GetStripe(1)->Angle = 3;
  XLineSetObject lines;
  target.CopyStripesFrom(&lines);
  EXPECT_EQ(target.GetStripe(1)->Angle, 3);
}

TEST(RefractionFontStripe, MirroredCopyAndReset) {
  XRefractionFontStripe a;
  XRefractionFontStripe m;
  m.CopyFromMirrored(&a);
  EXPECT_EQ(m.Angle, -45);
  EXPECT_EQ(m.Angle_In, -25);
  m.Angle = 45;
  m.Angle_In = 25;
  EXPECT_TRUE(m.IsEqual(&a));
  m.Reset();
  EXPECT_EQ(m.StripeHeight, 0);
  EXPECT_EQ(m.IsActive, 1);
  EXPECT_EQ(m.StrokeType, 1);
  EXPECT_EQ(m.StrokePerCentage, 50);
  EXPECT_EQ(m.Angle, 0);
}

TEST(RefractionFontStripe, ComparisonLooksAtTheLeadingValueOnly) {
  XRefractionFontStripe a, b;
  EXPECT_FALSE(a.IsEqual(nullptr));
  b.StrokeWidth = 9;  // type 1: the percentage leads
  EXPECT_TRUE(a.IsEqual(&b));
  a.StrokeType = b.StrokeType = 0;
  EXPECT_FALSE(a.IsEqual(&b));
  XRefractionFontStripe c, d;
  d.StrokePerCentage_In = 10;
  EXPECT_FALSE(c.IsEqual(&d));
  c.StrokeType_In = d.StrokeType_In = 0;
  EXPECT_TRUE(c.IsEqual(&d));  // the width leads now
  XElement mask;
  XRefractionFontStripe e, f;
  f.MaskObj = &mask;
  EXPECT_TRUE(e.IsEqual(&f));
  auto spot = SpotPaint("Ink");
  f.StrokeColor->CopyFrom(spot.get(), false);
  EXPECT_FALSE(e.IsEqual(&f));
  f.Angle_In = 1;
  f.StrokeColor->CopyFrom(nullptr, false);
  EXPECT_FALSE(e.IsEqual(&f));
}

TEST(RefractionFont, FontsCompareByTheirStripes) {
  XRefractionFontObject a, b;
  EXPECT_TRUE(a.CompareParameters(&b, nullptr));
  b.GetStripe(1)->Angle = 1;
  EXPECT_FALSE(a.CompareParameters(&b, nullptr));
  b.GetStripe(1)->Angle = 45;
  b.itsStripes->Append(new XRefractionFontStripe());
  EXPECT_FALSE(a.CompareParameters(&b, nullptr));
  a.ClearLinks();
  EXPECT_FALSE(a.CompareParameters(&b, nullptr));
  b.ClearLinks();
  EXPECT_TRUE(a.CompareParameters(&b, nullptr));
  XRefractionFontObject c, d;
  d.DoCropStripe = 1;
  EXPECT_FALSE(c.CompareParameters(&d, nullptr));
}

TEST(RefractionFont, OnlyActiveStripesWithOwnPaintTakePart) {
  auto ink = SpotPaint("Ink");
  XRefractionFontObject font;
  XRefractionFontStripe* s = font.GetStripe(1);
  s->StrokeColor->CopyFrom(ink.get(), false);
  s->StrokeOverride = 2;  // own width only: no colour
  EXPECT_TRUE(font.HasStrokeOverride());
  EXPECT_EQ(font.FindStripeUsingColor(ink.get()), 0);
  s->StrokeOverride = 3;
  EXPECT_EQ(font.FindStripeUsingColor(ink.get()), 1);
  s->IsActive = 0;
  EXPECT_FALSE(font.HasStrokeOverride());
  EXPECT_EQ(font.FindStripeUsingColor(ink.get()), 0);
  // The inner side of an active stripe takes part, whatever IsActive_In says.
  s->IsActive = 1;
  s->StrokeOverride = 0;
  s->StrokeColor_In->CopyFrom(ink.get(), false);
  s->StrokeOverride_In = 1;
  s->IsActive_In = 0;
  EXPECT_EQ(font.FindStripeUsingColor(ink.get()), 1);
}

TEST(RefractionFont, ReplacingAStripePaintAndListingItsSpot) {
  auto ink = SpotPaint("Ink");
  auto other = SpotPaint("Other");
  XRefractionFontObject font;
  font.itsPaintStyle->itsPaintType = kPaintNothing;
  XRefractionFontStripe* s = font.GetStripe(1);
  s->StrokeColor->CopyFrom(ink.get(), false);
  s->StrokeOverride = 1;
  EXPECT_EQ(font.ReplacePaintIfEqual(ink.get(), other.get()), 1);
  EXPECT_TRUE(s->StrokeColor->IsEqual(other.get(), true));
  EXPECT_EQ(font.ReplacePaintIfEqual(ink.get(), other.get()), 0);

  CPtrArray<xColorObj> spots;
  font.CollectSpotColors(&spots, 1, false);
  EXPECT_EQ(spots.GetCount(), 1);
  spots.DeleteAll();
  s->IsActive = 0;
  font.CollectSpotColors(&spots, 1, false);
  EXPECT_EQ(spots.GetCount(), 0);
  spots.DeleteAll();
  // A process colour of a stripe counts for the plates.
  xColorObj magenta;
  magenta.SetCMYK(0, nullptr, nullptr, 0, 1, 0, 0);
  s->IsActive = 1;
  s->StrokeColor->SetColor(&magenta);
  EXPECT_EQ(font.GetUsedPlates() & 2, 2);
  s->StrokeOverride = 2;
  EXPECT_EQ(font.GetUsedPlates() & 2, 0);
}

TEST(RefractionFont, TheKernelGetsNoStripeMasks) {
  XRefractionFontObject font;
  XCurve curve;
  font.GetStripe(1)->MaskObj = &curve;
  const ImageSamplingServices& s = GetImageSamplingServices();
  ASSERT_NE(s.GetStripeMaskList, nullptr);
  EXPECT_EQ(s.GetStripeMaskList(&font, 1), nullptr);
  font.GetStripe(1)->MaskObj = nullptr;
}

// A layer with a curve and a refraction font.
class Layer : public XElement {
 public:
  bool IsLayer() const override { return true; }
};

class FontInLayer : public ::testing::Test {
 protected:
  void SetUp() override {
    curve = new XCurve();
    curve->AttachToAncestor(&layer, nullptr);
    font = new XRefractionFontObject();
    font->AttachToAncestor(&layer, nullptr);
  }
  Layer layer;
  XCurve* curve = nullptr;
  XRefractionFontObject* font = nullptr;
};

TEST_F(FontInLayer, MasksFollowTheImageReferences) {
  font->AddImageReference(curve, 1);
  EXPECT_EQ(font->GetStripe(1)->MaskObj, curve);
  font->RemoveImageReference(curve, 1);
  EXPECT_EQ(font->GetStripe(1)->MaskObj, nullptr);
  font->ToggleImageReference(curve, 1);
  EXPECT_EQ(font->GetStripe(1)->MaskObj, curve);
  font->ToggleImageReference(curve, 1);
  EXPECT_EQ(font->GetStripe(1)->MaskObj, nullptr);
  font->AddImageReference(curve, 7);  // no such stripe: the reference only
  EXPECT_EQ(font->GetStripe(1)->MaskObj, nullptr);
  font->RemoveImageReference(curve, 7);

  font->GetStripe(1)->MaskObj = curve;
  EXPECT_EQ(font->RelinkStripeMasks(), 1);
  EXPECT_TRUE(font->HasImageReference(curve, 1));
  EXPECT_TRUE(curve->HasImageReference(font, 1));
  EXPECT_TRUE(font->CheckObjectAndLinks());
  // Deleting the mask clears it.
  delete curve;
  curve = nullptr;
  EXPECT_EQ(font->GetStripe(1)->MaskObj, nullptr);
}

TEST_F(FontInLayer, RestoringBackLinksDropsAMaskThatBecameUnusable) {
  font->GetStripe(1)->MaskObj = curve;
  font->RestoreBackLinks();
  EXPECT_EQ(font->GetStripe(1)->MaskObj, curve);
  EXPECT_TRUE(font->HasImageReference(curve, 1));
  font->RemoveAllImageReferences();
  font->GetStripe(1)->MaskObj = curve;
  // Now a member of a group: no mask any more.
  auto* group = new XGroupObject();
  group->AttachToAncestor(&layer, nullptr);
  curve->itsGroupParent = group;
  font->RestoreBackLinks();
  EXPECT_EQ(font->GetStripe(1)->MaskObj, nullptr);
  curve->itsGroupParent = nullptr;
}

TEST_F(FontInLayer, AMaskGoesThroughTheRecordsAndIsResolved) {
  font->GetStripe(1)->MaskObj = curve;
  font->itsStripes->Append(new XRefractionFontStripe());
  font->GetStripe(2)->Angle = -45;
  ElementTransferRecord record;
  InitElementTransferRecord(&record);
  font->FillElementRecord(&record, true);
  ASSERT_EQ(record.itsStripes.size(), 2u);
  EXPECT_EQ(record.itsStripes[0].MaskElement, curve);
  // As the layer's writer numbers it and a reader gives it back.
  record.itsStripes[0].MaskElement = nullptr;
  record.itsStripes[0].MaskObj = 4;
  record.itsStripes[1].MaskObj = 9;  // names no element
  XRefractionFontObject read;
  read.SetFromElementRecord(&record);
  ASSERT_EQ(read.itsStripes->GetCount(), 2);
  EXPECT_EQ(read.GetStripe(1)->MaskObj, nullptr);  // never a pointer made of a number
  EXPECT_EQ(read.GetStripe(1)->MaskNumber, 4);
  ASSERT_NE(read.itsLinkNumbers, nullptr);
  read.ResolveLinkNumber(4, curve);
  EXPECT_EQ(read.GetStripe(1)->MaskObj, curve);
  read.ClearLinkPointers();
  EXPECT_EQ(read.GetStripe(2)->MaskObj, nullptr);
  EXPECT_EQ(read.GetStripe(2)->MaskNumber, 0);
  EXPECT_EQ(read.GetStripe(2)->Angle, -45);
  read.GetStripe(1)->MaskObj = nullptr;
  EXPECT_TRUE(read.CompareParameters(font, nullptr));
  font->GetStripe(1)->MaskObj = nullptr;
}

// ---------------------------------------------------------------------------
// Lines and frames

struct Line {
  double x0, y0, x1, y1;
};

std::vector<Line> LinesOf(const XElement& element) {
  std::vector<Line> out;
  for (const cut_test::PathEntry& e : cut_test::Paths(element)) {
    EXPECT_EQ(e.path->GetSegmentCount(1), 1);
    const PathSegment& s = e.path->GetSegments(1)[0];
    out.push_back({s.p0.x, s.p0.y, s.p3.x, s.p3.y});
  }
  return out;
}

StripeLineRequest Request(double angle, double distance, int32_t full) {
  StripeLineRequest r;
  r.pathKind = 1;
  r.hx = 10;
  r.hy = 10;
  r.full = full;
  r.bandTop = 1;
  r.bandBottom = -1;
  r.angle = angle;
  r.distance = distance;
  return r;
}

TEST(StripeLines, HorizontalLinesCutToTheBandSkipItsEdges) {
  XRefractionFontObject font;
  font.CenterX = font.CenterY = 0;
  StripeLineRequest r = Request(0, 0.5, 0);
  EXPECT_EQ(font.CreateStripeLines(&r), 0);
  const std::vector<Line> lines = LinesOf(font);
  // k = 0, 1, -1: y = 0, 0.5, -0.5; y = +-1 lie on the band's edges.
  ASSERT_EQ(lines.size(), 3u);
  const double ys[] = {0, 0.5, -0.5};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_DOUBLE_EQ(lines[i].y0, ys[i]);
    EXPECT_DOUBLE_EQ(lines[i].y1, ys[i]);
    EXPECT_DOUBLE_EQ(lines[i].x0, -10);
    EXPECT_DOUBLE_EQ(lines[i].x1, 10);
  }
}

TEST(StripeLines, LinesOfAMovedFontAreTheClippedSegmentsWrittenOneByOne) {
  // A font under a real transform of every kind, rotated and off its
  // centre: each line equals what the line set's clip and segment writer
  // make of that line, k taken 0, 1, -1, 2, ..., to the bit.
  XRefractionFontObject font;
  font.CenterX = 2;
  font.CenterY = -1;
  font.RotationCos = std::cos(0.3);
  font.RotationSin = std::sin(0.3);
  font.RealRastX = 120;
  font.RealRastY = 85;
  font.RealSkewX = 10;
  font.RealSkewY = -5;
  font.RealPovorotCos = std::cos(0.7);
  font.RealPovorotSin = std::sin(0.7);
  font.RealSdvX = 3;
  font.RealSdvY = -4;
  font.GlobCenterType = 1;
  font.GlobCenterX = 5;
  font.GlobCenterY = -2;
  for (int32_t full : {0, 1}) {
    font.DeleteSplines(false);
    StripeLineRequest r = Request(35, 0.7, full);
    font.CreateStripeLines(&r);
    std::vector<PathSegment> expected;
    LineClipRecord c;
    const double a = 35 * 0.017453292519943295;
    c.dx = SnapToUnitValues(std::cos(a));
    c.dy = SnapToUnitValues(std::sin(a));
    const double sx = -0.7 * c.dy, sy = 0.7 * c.dx;  // the step between lines
    auto line = [&](double k) {
      c.hx = r.hx;
      c.hy = r.hy;
      c.px = k * sx;
      c.py = k * sy;
      if (!ClipLineToCenteredRect(&c)) return false;
      if (full == 0 && !ClipLineToBand(&c, r.bandTop, r.bandBottom)) return true;
      PathSegment s{};
      WriteClippedLineSegment(&font, &s, &c, nullptr);
      expected.push_back(s);
      return true;
    };
    if (line(0)) {
      for (int k = 1; line(k) && line(-k); ++k) {
      }
    }
    const std::vector<cut_test::PathEntry> paths = cut_test::Paths(font);
    ASSERT_EQ(paths.size(), expected.size()) << full;
    ASSERT_GT(paths.size(), 2u);
    for (size_t i = 0; i < paths.size(); ++i) {
      const PathSegment& s = paths[i].path->GetSegments(1)[0];
      const PathSegment& e = expected[i];
      EXPECT_TRUE(s.p0.x == e.p0.x && s.p0.y == e.p0.y && s.p1.x == e.p1.x && s.p1.y == e.p1.y &&
                  s.p2.x == e.p2.x && s.p2.y == e.p2.y && s.p3.x == e.p3.x && s.p3.y == e.p3.y)
          << "full " << full << " line " << i;
      // Its bounds are those the path's own bounds update makes.
      CurveDataObject* curve = paths[i].path->GetCurveDataObject(1);
      ASSERT_NE(curve, nullptr);
      const CurveDataBlock made = *curve->GetCurveData();
      curve->SetBoundsValid(false);
      curve->SetStrokeBoundsValid(false);
      const_cast<SplinePoints*>(paths[i].path)->UpdateBounds(&font, nullptr);  // the font is ours
      const CurveDataBlock& again = *curve->GetCurveData();
      for (auto [a, b] : {std::pair{made.pathBounds, again.pathBounds}, std::pair{made.localBounds, again.localBounds},
                          std::pair{made.strokeBounds, again.strokeBounds}}) {
        EXPECT_TRUE(a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom)
            << "full " << full << " line " << i;
      }
    }
  }
}

// The writer asks the element's steps once; each segment it writes is the
// one WriteClippedLineSegment writes, to the last bit, whatever the kind (a
// group keeps its geometry about its reference centre, the font does not),
// the size scale (on either axis, or none, or a reference size of 0), the
// rotation, the centres, the real transform and the line (at 0, 90, 45 and
// -45 degrees, of no length, tiny and huge).
TEST(ClippedLineWriter, WritesTheSegmentsWriteClippedLineSegmentWrites) {
  constexpr double kDegreesToRadians = 0.017453292519943295;
  struct Placement {
    int32_t keepWidth, keepHeight;
    double width, originalWidth, height, originalHeight;
    double rotation;  // degrees
    double centreX, centreY, originalCentreX, originalCentreY;
    double rastX, rastY, skewX, skewY, povorot, shiftX, shiftY;
    double globalX, globalY;
  };
  const Placement placements[] = {
      {1, 1, 150, 100, 100, 100, 0, 0, 0, 3.3, -1.7, 100, 100, 0, 0, 0, 0, 0, 0, 0},
      {0, 1, 150, 100, 80, 80, 30, 12.5, -7, 3, 4, 120, 80, 10, -5, 45, 2, 3, 10, -20},
      {1, 0, 150, 100, 80, 30, 90, -1e-7, 3e-9, 0.1, -0.3, 100, 100, 0, 0, 90, 0, 0, 0.7, 0.3},
      {0, 0, 150, 0, 80, 40, -45, 1e9, -2e9, 1e8, 5e8, 3e-3, 250, 60, -60, -135, -1e6, 1e7, 3e8, -4e8},
      {0, 0, 1e-12, 3e-300, 7e12, 1e-9, 179, 1e-300, -1e-300, 0, 0, 1e5, 1e-5, 89, 0, 1, 0, 0, 0, 0},
  };
  struct Line {
    double angle, hx, hy, px, py;
  };
  const Line lines[] = {
      {0, 50, 50, 0, 3.5},       {90, 50, 20, -7.25, 0},   {45, 50, 50, 1e-7, -2e-7},
      {-45, 1e9, 1e9, 3e8, 1e8}, {45, 1e-9, 1e-9, 0, 0},   {30, 0, 0, 0, 0},
      {-45, 12, 0, 0, -1},       {0, 1e-300, 1e300, 0, 0}, {135, 50, 50, -0.0, 0.0},
  };
  XRefractionFontObject font;
  XGroupObject group;
  for (XElement* element : {static_cast<XElement*>(&font), static_cast<XElement*>(&group)}) {
    for (const Placement& p : placements) {
      element->IsOriginalWidth = p.keepWidth;
      element->IsOriginalHeight = p.keepHeight;
      element->Width = p.width;
      element->originalWidth = p.originalWidth;
      element->Height = p.height;
      element->originalHeight = p.originalHeight;
      element->RotationCos = std::cos(p.rotation * kDegreesToRadians);
      element->RotationSin = std::sin(p.rotation * kDegreesToRadians);
      element->CenterX = p.centreX;
      element->CenterY = p.centreY;
      element->originalCenterX = p.originalCentreX;
      element->originalCenterY = p.originalCentreY;
      element->RealRastX = p.rastX;
      element->RealRastY = p.rastY;
      element->RealSkewX = p.skewX;
      element->RealSkewY = p.skewY;
      element->RealPovorotCos = std::cos(p.povorot * kDegreesToRadians);
      element->RealPovorotSin = std::sin(p.povorot * kDegreesToRadians);
      element->RealSdvX = p.shiftX;
      element->RealSdvY = p.shiftY;
      element->GlobCenterType = 1;
      element->GlobCenterX = p.globalX;
      element->GlobCenterY = p.globalY;
      const ClippedLineWriter writer(element);
      // And random lines about the centres, at every scale.
      std::vector<Line> all(std::begin(lines), std::end(lines));
      std::mt19937 random(4619);
      std::uniform_real_distribution<double> unit(-1, 1);
      for (double scale : {1.0, 283.46, 1e-6, 1e7})
        for (int32_t i = 0; i < 50; ++i)
          all.push_back({180 * unit(random), scale * (unit(random) + 1), scale * (unit(random) + 1),
                         scale * unit(random), scale * unit(random)});
      for (const Line& l : all) {
        LineClipRecord c;
        c.dx = SnapToUnitValues(std::cos(l.angle * kDegreesToRadians));
        c.dy = SnapToUnitValues(std::sin(l.angle * kDegreesToRadians));
        c.hx = l.hx;
        c.hy = l.hy;
        c.px = l.px;
        c.py = l.py;
        if (!ClipLineToCenteredRect(&c)) c.t0 = c.t1 = 0.5;  // a line of no length
        PathSegment expected, written;
        std::memset(&expected, 0x5a, sizeof expected);
        std::memset(&written, 0xa5, sizeof written);
        WriteClippedLineSegment(element, &expected, &c, nullptr);
        writer.Write(&written, &c);
        EXPECT_EQ(std::memcmp(&expected, &written, offsetof(PathSegment, noWidth) + sizeof(int32_t)), 0)
            << element->IsGroup() << " " << p.rotation << " " << l.angle << " " << l.hx;
      }
    }
  }
}

TEST(StripeLines, TheFullRectangleEndsAtTheFirstLineOutside) {
  XRefractionFontObject font;
  font.CenterX = font.CenterY = 0;
  StripeLineRequest r = Request(0, 0.5, 1);
  font.CreateStripeLines(&r);
  // y = k / 2 for |k| < 20 (y = +-10 lies on the edge).
  EXPECT_EQ(LinesOf(font).size(), 39u);

  XRefractionFontObject vertical;
  vertical.CenterX = vertical.CenterY = 0;
  StripeLineRequest v = Request(90, 1, 1);
  v.hx = 2;
  vertical.CreateStripeLines(&v);
  const std::vector<Line> lines = LinesOf(vertical);
  // x = -k: 0, -1, 1; x = -2 is on the edge and ends the construction.
  ASSERT_EQ(lines.size(), 3u);
  const double xs[] = {0, -1, 1};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_DOUBLE_EQ(lines[i].x0, xs[i]);
    EXPECT_DOUBLE_EQ(lines[i].x1, xs[i]);
    EXPECT_DOUBLE_EQ(lines[i].y0, -10);
    EXPECT_DOUBLE_EQ(lines[i].y1, 10);
  }
}

TEST(StripeLines, APenWidensTheFullRectangleAndADistanceOfZeroMakesOneLine) {
  XRefractionFontObject font;
  font.CenterX = font.CenterY = 0;
  xPaintStyleObject pen;
  pen.itsThickness = 2;  // half of it is added: y = +-10 now fits
  StripeLineRequest r = Request(0, 0.5, 1);
  r.pen1 = &pen;
  font.CreateStripeLines(&r);
  EXPECT_EQ(LinesOf(font).size(), 43u);  // |k| <= 21 (|y| < 11)

  for (double distance : {0.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    XRefractionFontObject once;
    once.CenterX = once.CenterY = 0;
    StripeLineRequest z = Request(30, distance, 1);
    once.CreateStripeLines(&z);
    EXPECT_LE(LinesOf(once).size(), 1u) << distance;
  }
}

// A negative distance steps the other way: the line through k s comes
// where that of -k comes for the distance's magnitude, so the same lines
// are made, each pair k, -k in the other order (y = 0, -0.5, 0.5, -1, ...).
TEST(StripeLines, ANegativeDistanceMakesTheLinesOfItsMagnitude) {
  for (const int32_t full : {1, 0}) {
    SCOPED_TRACE(full);
    XRefractionFontObject positive, negative;
    positive.CenterX = positive.CenterY = negative.CenterX = negative.CenterY = 0;
    StripeLineRequest p = Request(0, 0.5, full), n = Request(0, -0.5, full);
    if (full == 0) p.bandTop = n.bandTop = 4, p.bandBottom = n.bandBottom = -3;
    positive.CreateStripeLines(&p);
    negative.CreateStripeLines(&n);
    const std::vector<Line> a = LinesOf(positive), b = LinesOf(negative);
    // Full: |y| < 10, 39 lines; cut to the band: -3 < y < 4, 13 lines.
    ASSERT_EQ(a.size(), full != 0 ? 39u : 13u);
    ASSERT_EQ(b.size(), a.size());
    std::vector<double> ya, yb;
    for (size_t i = 0; i < a.size(); ++i) {
      ya.push_back(a[i].y0);
      yb.push_back(b[i].y0);
      EXPECT_EQ(b[i].y0, b[i].y1);
      EXPECT_EQ(b[i].x0, -10);
      EXPECT_EQ(b[i].x1, 10);
    }
    if (full != 0) {
      EXPECT_EQ(yb[1], -0.5);
      EXPECT_EQ(yb[2], 0.5);
    }
    std::sort(ya.begin(), ya.end());
    std::sort(yb.begin(), yb.end());
    EXPECT_EQ(ya, yb);
  }
}

// The lines of one request are bounded: a rectangle that holds more than
// kMaxStripeLines at the distance (of either sign) makes none, at once; one
// that holds tens of thousands is made whole. At angle 0 the lines are
// y = k d with |y| < 10: 2 x 10 / d of them, about.
TEST(StripeLines, ARequestOfMoreLinesThanTheBoundMakesNone) {
  for (const double distance : {1e-300, -1e-300, 1e-6, 2e-4 - 1e-12}) {
    SCOPED_TRACE(distance);
    XRefractionFontObject font;
    font.CenterX = font.CenterY = 0;
    StripeLineRequest r = Request(0, distance, 1);
    EXPECT_EQ(font.CreateStripeLines(&r), kStripeLinesRefused);
    EXPECT_EQ(font.GetSplineCount(), 0);
  }
  // d = 1 / 256: |k| < 2560, 5119 lines; at 20 degrees the reach across the
  // lines is 10 (cos 20 + sin 20) = 12.817, and a d of 12.817 / 20000 gives
  // 40,001 candidates, all made that meet the rectangle.
  XRefractionFontObject font;
  font.CenterX = font.CenterY = 0;
  StripeLineRequest r = Request(0, 1.0 / 256, 1);
  EXPECT_EQ(font.CreateStripeLines(&r), 0);
  EXPECT_EQ(LinesOf(font).size(), 5119u);
  XRefractionFontObject many;
  many.CenterX = many.CenterY = 0;
  const double reach = 10 * (std::cos(20 * 0.017453292519943295) + std::sin(20 * 0.017453292519943295));
  StripeLineRequest m = Request(20, reach / 20000, 1);
  EXPECT_EQ(many.CreateStripeLines(&m), 0);
  EXPECT_GT(many.GetSplineCount(), 39990);
  EXPECT_LE(many.GetSplineCount(), 40001);
}

TEST(StripeFrames, OneRectangleWithoutTheFullFlag) {
  XRefractionFontObject font;
  font.CenterX = font.CenterY = 0;
  StripeLineRequest r = Request(0, 1, 0);
  r.bandTop = 4;
  r.frameHeight = 3;
  CompoundSplineObject* frames = font.MakeStripeFrames(&r, kPaintFill, 0);
  ASSERT_NE(frames, nullptr);
  EXPECT_EQ(frames->itsMode, 3);
  std::vector<cut_test::PathEntry> paths = cut_test::Paths(font);
  ASSERT_EQ(paths.size(), 1u);
  const PathSegment* s = paths[0].path->GetSegments(1);
  EXPECT_DOUBLE_EQ(s[0].p0.x, -10);
  EXPECT_DOUBLE_EQ(s[0].p0.y, 4);
  EXPECT_DOUBLE_EQ(s[1].p3.x, 10);
  EXPECT_DOUBLE_EQ(s[1].p3.y, 1);

  // Not below -hy.
  XRefractionFontObject low;
  low.CenterX = low.CenterY = 0;
  r.bandTop = -8;
  low.MakeStripeFrames(&r, kPaintFill, 0);
  paths = cut_test::Paths(low);
  ASSERT_EQ(paths.size(), 1u);
  EXPECT_DOUBLE_EQ(paths[0].path->GetSegments(1)[1].p3.y, -10);

  // A band top not above -hy: none.
  XRefractionFontObject none;
  r.bandTop = -10;
  EXPECT_EQ(none.MakeStripeFrames(&r, kPaintFill, 0), nullptr);
  EXPECT_EQ(none.GetSplineCount(), 0);
}

TEST(StripeFrames, TheFullFlagRepeatsDownAndMarginsFollowThePen) {
  XRefractionFontObject font;
  font.CenterX = font.CenterY = 0;
  StripeLineRequest r = Request(0, 1, 1);
  r.bandTop = 10;
  r.frameHeight = 2;
  r.frameStep = 5;
  xPaintStyleObject pen;
  pen.itsThickness = 1;
  pen.itsLineCap = 2;
  r.pen1 = &pen;
  CompoundSplineObject* frames = font.MakeStripeFrames(&r, kPaintFill, 1);
  ASSERT_NE(frames, nullptr);
  const std::vector<cut_test::PathEntry> paths = cut_test::Paths(font);
  ASSERT_EQ(paths.size(), 4u);  // y = 10, 5, 0, -5
  EXPECT_EQ(font.GetSplineCount(), 1);
  const double c = 0.5 * 1.415;
  const PathSegment* s = paths[0].path->GetSegments(1);
  EXPECT_DOUBLE_EQ(s[0].p0.x, -10 - c);
  EXPECT_DOUBLE_EQ(s[0].p0.y, 10 + c);
  EXPECT_DOUBLE_EQ(s[1].p3.y, 8 - c);
  EXPECT_EQ(pen.itsThickness, 1);  // the pen is given back as it was

  // A step not above 0 makes one rectangle instead of looping.
  XRefractionFontObject once;
  once.CenterX = once.CenterY = 0;
  r.frameStep = 0;
  once.MakeStripeFrames(&r, kPaintFill, 0);
  EXPECT_EQ(cut_test::Paths(once).size(), 1u);
}

}  // namespace

namespace {

// The image-driven widths of the kernel take stripe lines through the
// line-set variant: with no masks (the kernel gets none) and no images the
// lines keep their main paths.
TEST_F(FontInLayer, StripeLinesKeepTheirMainPathsThroughTheLineSetWidths) {
  font->CenterX = font->CenterY = 0;
  font->GetStripe(1)->MaskObj = curve;
  StripeLineRequest r = Request(45, 2, 1);
  r.noWidth = 0;
  r.widthMode = 1;
  r.widthSource = font;
  font->CreateStripeLines(&r);
  const std::vector<cut_test::PathEntry> paths = cut_test::Paths(*font);
  ASSERT_GT(paths.size(), 3u);
  for (const cut_test::PathEntry& e : paths) {
    auto* path = const_cast<SplinePoints*>(e.path);
    EXPECT_EQ(path->GetWidthMode(), kWidthModeSidesGaps);
    const PathSegment before = path->GetSegments(1)[0];
    EXPECT_EQ(ChooseImageWidthVariant(path, font), ImageWidthVariant::kLineSet);
    EXPECT_EQ(path->CreateOfImageForElement(font, font, nullptr, false, false, nullptr), 0);
    ASSERT_EQ(path->GetSegmentCount(1), 1);
    EXPECT_EQ(path->GetSegments(1)[0].p0.x, before.p0.x);
    EXPECT_EQ(path->GetSegments(1)[0].p3.y, before.p3.y);
    EXPECT_EQ(path->GetSegmentCount(2), 0);  // no work buffer
  }
  font->GetStripe(1)->MaskObj = nullptr;
}

}  // namespace
