// The line steps that follow a recalculation: the refraction font's stripes
// stacked from its top and drawn in their bands (or across the element when
// not cropped) with their own pens, and the line set's sets of lines, both
// written by the shared stripe line writer. Expected lines are worked out
// here from the heights, angles and distances.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "colour/ColorObj.h"
#include "colour/Paint.h"
#include "colour/PaintStyle.h"
#include "element_kinds/LineSet.h"
#include "element_kinds/RefractionFont.h"
#include "elements/ElementRecord.h"
#include "elements/Recalc.h"
#include "foundation/PtrArray.h"
#include "geometry/CompoundSpline.h"
#include "geometry/PathSegment.h"
#include "geometry/SplinePoints.h"
#include "tests/element_kinds/CutTestHelpers.h"

namespace {

struct Piece {
  double x0, y0, x1, y1;
  double thickness;
  const SplinePoints* path;
};

// The open one-segment lines of the element (the frames are closed).
std::vector<Piece> LinePieces(const XElement& element) {
  std::vector<Piece> out;
  for (const cut_test::PathEntry& e : cut_test::Paths(element)) {
    if (e.mode == kCompoundKeyed) continue;
    EXPECT_EQ(e.path->GetSegmentCount(1), 1);
    const PathSegment& s = e.path->GetSegments(1)[0];
    out.push_back({s.p0.x, s.p0.y, s.p3.x, s.p3.y, e.path->GetPen()->itsThickness, e.path});
  }
  return out;
}

struct Frame {
  double top, bottom, left, right;
  int32_t paintType;
};

std::vector<std::vector<Frame>> FrameCompounds(const XElement& element) {
  std::vector<std::vector<Frame>> out;
  for (CompoundSplineObject* c = element.itsSplines.head; c; c = c->itsNext) {
    if (c->itsMode != kCompoundKeyed) continue;
    out.emplace_back();
    for (SplinePoints* p = c->itsFirstPath; p; p = p->itsNext) {
      const PathSegment* s = p->GetSegments(1);
      EXPECT_GE(p->GetSegmentCount(1), 4);
      // (x0, y0) -> (x1, y0) -> (x1, y1) -> (x0, y1)
      out.back().push_back({s[0].p0.y, s[1].p3.y, s[0].p0.x, s[0].p3.x, p->GetPen()->itsPaintType});
    }
  }
  return out;
}

// A font at the origin of 100 x 100 points with a pen of the thickness
// given and the stripes given (height, angle, distance; active).
struct StripeRow {
  double height, angle, distance;
  int32_t active;
};

std::unique_ptr<XRefractionFontObject> Font(const std::vector<StripeRow>& rows, int32_t crop, double pen) {
  auto font = std::make_unique<XRefractionFontObject>();
  font->CenterX = font->CenterY = 0;
  font->DoCropStripe = crop;
  font->itsPaintStyle->itsThickness = pen;
  font->itsStripes->DeleteAll();
  for (const StripeRow& row : rows) {
    auto* s = new XRefractionFontStripe();
    s->StripeHeight = row.height;
    s->Angle = row.angle;
    s->DistanceBetween = row.distance;
    s->IsActive = row.active;
    font->itsStripes->Append(s);
  }
  return font;
}

bool Near(double a, double b) { return std::fabs(a - b) < 1e-9; }

TEST(StripeStep, CroppedStripesStackFromTheTopEachInItsBand) {
  // Heights 10 (0 degrees, 1 apart), an inactive 5 and an active 0 (no
  // band), then 20 (90 degrees, 2 apart): bands [40, 50] and [20, 40].
  auto font = Font({{10, 0, 1, 1}, {5, 0, 1, 0}, {0, 45, 1, 1}, {20, 90, 2, 1}}, 1, 0.2);
  EXPECT_EQ(font->RecalcCurveItself(nullptr, 1, false), 0);
  const std::vector<Piece> lines = LinePieces(*font);
  std::vector<double> ys, xs;
  for (const Piece& p : lines) {
    EXPECT_EQ(p.path->GetPathKind(), 1);  // the recalculation's mode
    if (Near(p.y0, p.y1)) {
      // Horizontal: y = k inside (40, 50), across the element.
      EXPECT_TRUE(Near(std::min(p.x0, p.x1), -50) && Near(std::max(p.x0, p.x1), 50));
      ys.push_back(p.y0);
    } else {
      // Vertical: x = -2k inside (-50, 50), from 20 to 40.
      ASSERT_TRUE(Near(p.x0, p.x1));
      EXPECT_TRUE(Near(std::min(p.y0, p.y1), 20) && Near(std::max(p.y0, p.y1), 40));
      xs.push_back(p.x0);
    }
  }
  std::sort(ys.begin(), ys.end());
  std::sort(xs.begin(), xs.end());
  std::vector<double> wantY, wantX;
  for (int k = 41; k <= 49; ++k) wantY.push_back(k);
  for (int k = -24; k <= 24; ++k) wantX.push_back(2.0 * k);
  ASSERT_EQ(ys.size(), wantY.size());
  ASSERT_EQ(xs.size(), wantX.size());
  for (size_t i = 0; i < ys.size(); ++i) EXPECT_TRUE(Near(ys[i], wantY[i])) << ys[i];
  for (size_t i = 0; i < xs.size(); ++i) EXPECT_TRUE(Near(xs[i], wantX[i])) << xs[i];

  // One frame per stripe over its band, never painted.
  const auto frames = FrameCompounds(*font);
  ASSERT_EQ(frames.size(), 2u);
  const double tops[] = {50, 40}, bottoms[] = {40, 20};
  for (size_t i = 0; i < 2; ++i) {
    ASSERT_EQ(frames[i].size(), 1u);
    EXPECT_TRUE(Near(frames[i][0].top, tops[i]) && Near(frames[i][0].bottom, bottoms[i]));
    EXPECT_TRUE(Near(frames[i][0].left, -50) && Near(frames[i][0].right, 50));
    EXPECT_EQ(frames[i][0].paintType, kPaintNothing);
  }
}

TEST(StripeStep, UncroppedStripesCoverTheElementAndRepeatTheirFramesDownIt) {
  // Heights 30 and 20 (a stack of 50), 0 and 90 degrees, 10 apart, a pen of
  // 1: the lines cover the square grown by 0.5, 11 each way; the frames of
  // the first start at 50 and 0, those of the second at 20 and -30.
  auto font = Font({{30, 0, 10, 1}, {20, 90, 10, 1}}, 0, 1);
  font->RecalcCurveItself(nullptr, 1, false);
  int horizontal = 0, vertical = 0;
  for (const Piece& p : LinePieces(*font)) {
    if (Near(p.y0, p.y1)) {
      ++horizontal;
      EXPECT_TRUE(Near(std::fabs(p.x1 - p.x0), 101));
    } else {
      ++vertical;
      EXPECT_TRUE(Near(std::fabs(p.y1 - p.y0), 101));
    }
  }
  EXPECT_EQ(horizontal, 11);
  EXPECT_EQ(vertical, 11);
  const auto frames = FrameCompounds(*font);
  ASSERT_EQ(frames.size(), 2u);
  const std::vector<std::vector<double>> edges = {{50, 20, 0, -30}, {20, 0, -30, -50}};
  for (size_t i = 0; i < 2; ++i) {
    ASSERT_EQ(frames[i].size(), 2u);
    for (size_t j = 0; j < 2; ++j) {
      EXPECT_TRUE(Near(frames[i][j].top, edges[i][2 * j])) << i << j;
      EXPECT_TRUE(Near(frames[i][j].bottom, edges[i][2 * j + 1])) << i << j;
    }
  }
}

TEST(StripeStep, SidesDrawWithTheirOwnWidthAndPaintOrTheElementsPen) {
  // One cropped stripe of 10 at the top, 0 degrees 2 apart: y = 42 ... 48.
  auto font = Font({{10, 0, 2, 1}}, 1, 0.3);
  XRefractionFontStripe* s = font->GetStripe(1);
  // Width 25 % of the distance 2, paint of its own.
  s->StrokeOverride = 3;
  s->StrokeType = 1;
  s->StrokePerCentage = 25;
  s->StrokeWidth = 9;  // stale: the percentage leads
  xColorObj colour;
  colour.SetCMYK(1, "Stripe Ink", nullptr, 0, 1, 0, 0);
  s->StrokeColor->SetColor(&colour);
  // The inner side: vertical lines 5 apart in the same band, width given
  // but not overriding (the element's pen).
  s->IsActive_In = 1;
  s->Angle_In = 90;
  s->DistanceBetween_In = 5;
  s->StrokeOverride_In = 0;
  s->StrokeType_In = 0;
  s->StrokeWidth_In = 4;
  font->RecalcCurveItself(nullptr, 1, false);
  int outer = 0, inner = 0;
  for (const Piece& p : LinePieces(*font)) {
    if (Near(p.y0, p.y1)) {
      ++outer;
      EXPECT_TRUE(Near(p.thickness, 0.5));
      EXPECT_TRUE(p.path->GetPen()->itsStrokePaint->IsEqual(s->StrokeColor, true));
    } else {
      ++inner;
      EXPECT_TRUE(Near(p.thickness, 0.3));
      EXPECT_TRUE(Near(std::min(p.y0, p.y1), 40) && Near(std::max(p.y0, p.y1), 50));
    }
  }
  EXPECT_EQ(outer, 4);   // 42, 44, 46, 48
  EXPECT_EQ(inner, 19);  // x = 5k, |5k| < 50
  // The width only: the paint stays the element's.
  s->StrokeOverride = 2;
  s->IsActive_In = 0;
  font->DeleteSplines(false);
  font->RecalcCurveItself(nullptr, 1, false);
  const std::vector<Piece> widthOnly = LinePieces(*font);
  ASSERT_EQ(widthOnly.size(), 4u);
  for (const Piece& p : widthOnly) {
    EXPECT_TRUE(Near(p.thickness, 0.5));
    EXPECT_FALSE(p.path->GetPen()->itsStrokePaint != nullptr &&
                 p.path->GetPen()->itsStrokePaint->IsEqual(s->StrokeColor, true));
  }
}

TEST(StripeStep, TheUpdatePassAndAFontReadBackDrawTheSameLines) {
  auto font = Font({{12, 30, 1.5, 1}, {25, -60, 2.5, 1}}, 1, 0.2);
  font->CenterX = 7;
  font->CenterY = -3;
  font->MarkChanged(0);
  EXPECT_EQ(font->UpdateIfNeeded(false), 0);
  const std::vector<Piece> drawn = LinePieces(*font);
  ASSERT_GT(drawn.size(), 10u);
  // Through the record the native file reads and writes.
  ElementTransferRecord record;
  font->FillElementRecord(&record, true);
  XRefractionFontObject read;
  read.SetFromElementRecord(&record);
  read.MarkChanged(0);
  EXPECT_EQ(read.UpdateIfNeeded(false), 0);
  const std::vector<Piece> again = LinePieces(read);
  ASSERT_EQ(again.size(), drawn.size());
  for (size_t i = 0; i < drawn.size(); ++i) {
    EXPECT_EQ(again[i].x0, drawn[i].x0);
    EXPECT_EQ(again[i].y0, drawn[i].y0);
    EXPECT_EQ(again[i].x1, drawn[i].x1);
    EXPECT_EQ(again[i].y1, drawn[i].y1);
  }
  // A second pass makes the same lines again, not more.
  font->MarkChanged(0);
  font->UpdateIfNeeded(false);
  EXPECT_EQ(LinePieces(*font).size(), drawn.size());
}

TEST(StripeStep, TheElementsNewPaintReachesTheLinesButNeverTheFrames) {
  auto font = Font({{10, 0, 1, 1}, {20, 90, 2, 1}}, 1, 0.2);
  font->RecalcCurveItself(nullptr, 1, false);
  xColorObj red;
  red.SetRGB(0, nullptr, nullptr, 1, 0, 0);
  xGradient_or_xColor paint;
  paint.SetColor(&red);
  font->itsPaintStyle->SetStrokePaint(&paint, true);
  font->ReapplyPaintStyle();
  // (A repaint keeps every path's width: a new width recalculates.)
  const std::vector<Piece> lines = LinePieces(*font);
  ASSERT_EQ(lines.size(), 58u);
  for (const Piece& p : lines) {
    EXPECT_TRUE(Near(p.thickness, 0.2));
    EXPECT_TRUE(p.path->GetPen()->itsStrokePaint->IsEqual(&paint, true));
  }
  // And as a group repaints each member, through the engine's repaint.
  XElement* member = font.get();
  member->ApplyPaintStyleToSplines();
  const auto frames = FrameCompounds(*font);
  ASSERT_EQ(frames.size(), 2u);
  for (const auto& compound : frames)
    for (const Frame& f : compound) EXPECT_EQ(f.paintType, kPaintNothing);
}

TEST(StripeStep, LinesBeyondTheElementsBudgetAreLeftOutAndTheCurveReportedIncomplete) {
  // Cropped bands [40, 50] (0 degrees, 1 apart: at most 2 floor(5 / 1) + 2
  // = 12 lines, 9 made), [20, 40] (90 degrees, 2 apart: at most
  // 2 floor(50 / 2) + 2 = 52, 49 made) and [10, 20] (as the first, 9 made).
  auto font = Font({{10, 0, 1, 1}, {20, 90, 2, 1}, {10, 0, 1, 1}}, 1, 0.2);
  // Within 70 the first two fit (64), the third does not.
  EXPECT_EQ(font->MakeStripeLines(1, 70), kStripeLinesRefused);
  EXPECT_EQ(font->RecalcError, kRecalcPointLimit);
  EXPECT_EQ(LinePieces(*font).size(), 58u);
  EXPECT_EQ(FrameCompounds(*font).size(), 2u);
  // Within the element's own bound all three are made.
  font->DeleteSplines(false);
  EXPECT_EQ(font->RecalcCurveItself(nullptr, 1, false), kRecalcDone);
  EXPECT_EQ(font->RecalcError, kRecalcDone);
  EXPECT_EQ(LinePieces(*font).size(), 67u);
  // A request beyond what one request makes: nothing of it, reported.
  XRefractionFontStripe* s = font->GetStripe(2);
  s->DistanceBetween = 50.0 / 60000;  // 2 floor(50 / d) + 1 = 120,001 lines across
  font->DeleteSplines(false);
  EXPECT_EQ(font->RecalcCurveItself(nullptr, 1, false), kRecalcPointLimit);
  EXPECT_EQ(LinePieces(*font).size(), 18u);

  // The bound holds every line a request makes, cropped or not, at any angle.
  for (int32_t full : {0, 1})
    for (double angle : {0.0, 17.0, 45.0, 90.0, 133.0, -70.0}) {
      XRefractionFontObject one;
      one.CenterX = one.CenterY = 0;
      xPaintStyleObject pen;
      pen.itsThickness = 0.7;
      StripeLineRequest r;
      r.pathKind = 1;
      r.hx = 30;
      r.hy = 20;
      r.full = full;
      r.bandTop = 12.5;
      r.bandBottom = 3.25;
      r.angle = angle;
      r.distance = 0.9;
      r.pen1 = &pen;
      one.CreateStripeLines(&r);
      EXPECT_LE(double(one.GetSplineCount()), StripeLineBound(&r)) << full << " " << angle;
      EXPECT_GT(double(one.GetSplineCount()), StripeLineBound(&r) / 4) << full << " " << angle;
    }
}

// ---------------------------------------------------------------------------
// The line set's step

struct SetRow {
  double rotation, nextSet, nextGroup;
  std::vector<double> angles;  // the sets drawn, below 180
};

TEST(LineSetStep, EachDistinctAngleBelowAHalfTurnIsOneSetOfLines) {
  const SetRow rows[] = {
      {0, 90, 180, {0, 90}},   // 180 is 0 again
      {-45, 135, 315, {135}},  // all the same lines
      {30, 60, 390, {30, 60}},
  };
  for (const SetRow& row : rows) {
    XLineSetObject lines;
    lines.CenterX = lines.CenterY = 0;
    lines.LinesRotation_Initial_Auto = 0;
    lines.LinesRotation_NextSet_Auto = 0;
    lines.LinesRotation_NextGroup_Auto = 0;
    lines.LinesRotation = row.rotation;
    lines.LinesRotation_NextSet = row.nextSet;
    lines.LinesRotation_NextGroup = row.nextGroup;
    lines.LinesDistance = 10;
    lines.itsPaintStyle->itsThickness = 1;
    EXPECT_EQ(lines.RecalcCurveItself(nullptr, 1, false), 0);
    // Per set: the lines k s with |k| 10 below the reach of the square
    // grown by 0.5 across the lines, 50.5 (|sin a| + |cos a|).
    size_t want = 0;
    std::vector<double> seen;
    for (double a : row.angles) {
      const double r = a * M_PI / 180;
      want += 2 * static_cast<size_t>(std::floor(50.5 * (std::fabs(std::sin(r)) + std::fabs(std::cos(r))) / 10)) + 1;
    }
    const std::vector<Piece> pieces = LinePieces(lines);
    EXPECT_EQ(pieces.size(), want) << row.rotation;
    for (const Piece& p : pieces) {
      double a = std::atan2(p.y1 - p.y0, p.x1 - p.x0) * 180 / M_PI;
      a = std::fmod(a + 360, 180);
      if (a > 179.999) a = 0;
      EXPECT_TRUE(std::any_of(row.angles.begin(), row.angles.end(), [&](double w) { return std::fabs(w - a) < 1e-6; }))
          << row.rotation << " " << a;
      EXPECT_TRUE(Near(p.thickness, 1));
    }
  }
}

}  // namespace
