// Stripe lines made again over what the font kept of its last lines: the
// kept compounds and paths carry whatever a drawing, a cutting or an earlier
// request left on them, and the result must be, field by field and segment
// by segment, what a font making its first lines gives; through line counts
// that grow and shrink, every angle class, the full flag, the second pen, a
// missing pen, image-driven widths and one-line distances. The kept items
// never show in the spline list, and a copy of the font starts without any.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <set>
#include <vector>

#include "colour/ColorObj.h"
#include "colour/Gradient.h"
#include "colour/Paint.h"
#include "colour/PaintStyle.h"
#include "element_kinds/RefractionFont.h"
#include "elements/ElementCopy.h"
#include "foundation/MemBlock.h"
#include "foundation/PtrArray.h"
#include "geometry/CompoundSpline.h"
#include "geometry/CurveData.h"
#include "geometry/SplinePoints.h"
#include "tests/element_kinds/KeptSplineChecks.h"

namespace {

std::vector<CompoundSplineObject*> Compounds(const XElement& element) {
  std::vector<CompoundSplineObject*> out;
  for (CompoundSplineObject* c = element.itsSplines.head; c != nullptr; c = c->itsNext) out.push_back(c);
  return out;
}

// A kept pen is also left holding only paints of its own, as a new one does.
void ExpectSamePen(const xPaintStyleObject* a, const xPaintStyleObject* b) {
  kept_splines::ExpectSamePen(a, b);
  if (a == nullptr || b == nullptr) return;
  EXPECT_TRUE(a->HoldsOnlyOwnPaints());
  EXPECT_TRUE(b->HoldsOnlyOwnPaints());
}

bool SameRect(const xBoundsRect& a, const xBoundsRect& b) {
  return std::memcmp(&a, &b, sizeof(xBoundsRect)) == 0;
}

void ExpectSameNumismatics(const XNumismaticParams& a, const XNumismaticParams& b) {
  EXPECT_EQ(a.IsNumismatics, b.IsNumismatics);
  EXPECT_EQ(a.NumType, b.NumType);
  EXPECT_EQ(a.NumOffset, b.NumOffset);
  EXPECT_EQ(a.NumLineWidth, b.NumLineWidth);
  EXPECT_EQ(a.NumTolerance, b.NumTolerance);
  EXPECT_EQ(a.NumAngleType, b.NumAngleType);
  EXPECT_EQ(a.NumAngleRad, b.NumAngleRad);
  EXPECT_EQ(a.NumAngleGrad, b.NumAngleGrad);
  EXPECT_EQ(a.NumStartType, b.NumStartType);
  EXPECT_EQ(a.NumStartWidth, b.NumStartWidth);
  EXPECT_EQ(a.NumStartSize, b.NumStartSize);
  EXPECT_EQ(a.NumEndType, b.NumEndType);
  EXPECT_EQ(a.NumEndWidth, b.NumEndWidth);
  EXPECT_EQ(a.NumEndSize, b.NumEndSize);
  EXPECT_EQ(a.NumIgnoreWidth, b.NumIgnoreWidth);
  EXPECT_EQ(a.NumFlatWidth, b.NumFlatWidth);
  EXPECT_EQ(a.NumSampleSize, b.NumSampleSize);
  EXPECT_EQ(a.NumAllowNegativeStroke, b.NumAllowNegativeStroke);
}

void ExpectSamePath(const SplinePoints* p, const SplinePoints* q) {
  EXPECT_EQ(p->GetPathKind(), q->GetPathKind());
  EXPECT_EQ(p->GetWidthMode(), q->GetWidthMode());
  EXPECT_EQ(p->GetPenThickness(), q->GetPenThickness());
  ExpectSamePen(p->GetPen(), q->GetPen());
  ExpectSameNumismatics(p->GetNumismaticParams(), q->GetNumismaticParams());
  const ZRangeRecord& r = p->GetRangeRecord();
  const ZRangeRecord& s = q->GetRangeRecord();
  EXPECT_EQ(r.cachedFrom, s.cachedFrom);
  EXPECT_EQ(r.cachedTo, s.cachedTo);
  EXPECT_EQ(r.cachedAnswer, s.cachedAnswer);
  EXPECT_EQ(r.from, s.from);
  EXPECT_EQ(r.to, s.to);
  EXPECT_EQ(r.rangeCount, s.rangeCount);
  EXPECT_EQ(r.step, s.step);
  EXPECT_EQ(r.rangeFlag, s.rangeFlag);
  EXPECT_EQ(r.stripeNumber, s.stripeNumber);
  EXPECT_EQ(r.ranges, nullptr);
  EXPECT_EQ(s.ranges, nullptr);
  EXPECT_EQ(p->GetCurveDataObject(2), nullptr);  // no work buffer
  EXPECT_EQ(q->GetCurveDataObject(2), nullptr);
  const CurveDataObject* cp = p->GetCurveDataObject(1);
  const CurveDataObject* cq = q->GetCurveDataObject(1);
  ASSERT_NE(cp, nullptr);
  ASSERT_NE(cq, nullptr);
  const CurveDataBlock& a = *cp->GetCurveData();
  const CurveDataBlock& b = *cq->GetCurveData();
  EXPECT_TRUE(SameRect(a.pathBounds, b.pathBounds));
  EXPECT_TRUE(SameRect(a.strokeBounds, b.strokeBounds));
  EXPECT_TRUE(SameRect(a.rotatedPathBounds, b.rotatedPathBounds));
  EXPECT_TRUE(SameRect(a.rotatedOutlineBounds, b.rotatedOutlineBounds));
  EXPECT_TRUE(SameRect(a.localBounds, b.localBounds));
  EXPECT_TRUE(SameRect(a.controlBounds, b.controlBounds));
  EXPECT_EQ(a.pathBoundsValid, b.pathBoundsValid);
  EXPECT_EQ(a.strokeBoundsValid, b.strokeBoundsValid);
  EXPECT_EQ(a.controlBoundsValid, b.controlBoundsValid);
  EXPECT_EQ(a.closed, b.closed);
  ASSERT_EQ(a.count, 1);
  ASSERT_EQ(b.count, 1);
  EXPECT_EQ(GetBlockSize(a.segments), GetBlockSize(b.segments));
  EXPECT_EQ(std::memcmp(a.segments, b.segments, sizeof(PathSegment)), 0);
}

// Every compound field a new compound sets, and every path.
void ExpectSameLines(const XRefractionFontObject& reused, const XRefractionFontObject& fresh) {
  const auto a = Compounds(reused), b = Compounds(fresh);
  ASSERT_EQ(a.size(), b.size());
  EXPECT_EQ(reused.itsSplines.tail, a.empty() ? nullptr : a.back());
  for (size_t i = 0; i < a.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(a[i]->itsMode, b[i]->itsMode);
    EXPECT_EQ(a[i]->itsKey, b[i]->itsKey);
    EXPECT_EQ(a[i]->GetOwner(), &reused);
    EXPECT_EQ(b[i]->GetOwner(), &fresh);
    EXPECT_EQ(a[i]->itsPrevious, i == 0 ? nullptr : a[i - 1]);
    EXPECT_EQ(a[i]->itsSourceElement, b[i]->itsSourceElement);
    EXPECT_EQ(a[i]->itsClipper, b[i]->itsClipper);
    EXPECT_EQ(a[i]->itsJobState, b[i]->itsJobState);
    EXPECT_EQ(a[i]->itsJobArgument, b[i]->itsJobArgument);
    EXPECT_EQ(a[i]->itsEmitted, b[i]->itsEmitted);
    EXPECT_EQ(a[i]->itsDataBlock, nullptr);
    EXPECT_EQ(b[i]->itsDataBlock, nullptr);
    ExpectSamePen(a[i]->itsPen, b[i]->itsPen);
    ASSERT_EQ(a[i]->GetPathCount(), 1);
    ASSERT_EQ(b[i]->GetPathCount(), 1);
    ASSERT_EQ(a[i]->itsFirstPath, a[i]->itsLastPath);
    ExpectSamePath(a[i]->itsFirstPath, b[i]->itsFirstPath);
  }
}

std::unique_ptr<xGradient_or_xColor> RGBPaint(double r, double g, double b) {
  auto paint = std::make_unique<xGradient_or_xColor>();
  xColorObj color;
  color.SetRGB(0, nullptr, nullptr, r, g, b);
  paint->SetColor(&color);
  return paint;
}

// What drawing, cutting, image-driven widths and frames may leave on the
// kept compounds and paths: all of it must go.
void Soil(XRefractionFontObject* font, XElement* other, const xPaintStyleObject* gradientPen) {
  static const char kBytes[4] = {1, 2, 3, 4};
  SizedBlock block = NewBlock(4);
  std::memcpy(block, kBytes, 4);
  ZRangeRecord ranges{};
  CopyZRange(&ranges, nullptr);
  ranges.ranges = new CPtrArray<ZRangeElement>(10);
  ranges.ranges->Append(new ZRangeElement(0.1, 0.4));
  ranges.ranges->Append(new ZRangeElement(0.6, 0.9));
  ranges.stripeNumber = 3;
  int32_t n = 0;
  for (CompoundSplineObject* c : Compounds(*font)) {
    c->itsMode = n % 3 == 0 ? kCompoundOutlineFill : kCompoundSaveState;
    c->itsKey = 9;
    c->itsSourceElement = other;
    c->itsClipper = other;
    c->itsJobState = kCompoundJobDone;
    c->itsJobArgument = 3;
    c->itsEmitted = 1;
    c->SetDataBlock(block);
    c->itsPen->SetUnlockedCopies(true);
    c->itsPen->itsLineJoin = 2;
    if (n % 4 == 1) c->itsPen->TakePaint(&c->itsPen->itsFillPaint, RGBPaint(0, 1, 0).release());
    for (SplinePoints* p = c->itsFirstPath; p != nullptr; p = p->itsNext) {
      p->SetPathKind(55);
      p->SetWidthMode(kWidthModeSides);
      p->SetParametersFromElement(other, &ranges);
      p->AllocateBuffer(2, 3);
      p->SetSegmentCount(1, 2);
      if (n % 2 == 0) p->SetPaintStyle(gradientPen);
      auto* pen = const_cast<xPaintStyleObject*>(p->GetPen());  // the test's own paths
      pen->SetUnlockedCopies(true);
      if (n % 5 == 2) pen->TakePaint(&pen->itsStrokePaint, RGBPaint(1, 1, 0).release());
      if (n % 3 == 1) {  // a segment array of another size
        p->AttachSegments(1, static_cast<PathSegment*>(NewClearedBlock(3 * sizeof(PathSegment))), 3);
      }
    }
    if (n % 7 == 3) {  // a second path: deleted when the compound is taken
      auto extra = std::make_unique<SplinePoints>(other, 2, 4, nullptr);
      c->AppendPath(extra.release());
    }
    ++n;
  }
  ranges.ranges->DeleteAll();
  delete ranges.ranges;
  DisposeBlock(block);
}

struct Step {
  double angle;
  double distance;
  int32_t full;
  int32_t pen;  // 0 none, 1 pen 1, 2 pen 2 through the second-pen switch
  bool widths;
  double hx;
  bool frames;
};

TEST(RefractionFontReuse, LinesMadeOverKeptOnesAreTheLinesOfAFirstRequest) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Step steps[] = {
      {45, 0.3, 0, 1, false, 10, false},   {0, 2.0, 0, 2, false, 10, true},   // fewer after more
      {90, 0.25, 1, 1, true, 8, false},    {-45, 0.5, 1, 2, false, 10, true},  // more after fewer
      {30, 0.0, 1, 1, false, 10, false},   // one line
      {-45, -1.0, 0, 0, false, 10, false},  // the lines of 1, stepping the other way
      {60, nan, 1, 1, false, 10, false},   // none (the centre line's point is not a number)
      {0, 0.2, 0, 0, true, 12, false},     {45, 0.15, 1, 2, true, 6, false},
      {90, 3.0, 0, 1, false, 10, false},
  };
  xPaintStyleObject pen1;
  pen1.itsThickness = 0.15;
  const auto red = RGBPaint(1, 0, 0);
  pen1.SetStrokePaint(red.get(), true);
  xPaintStyleObject pen2;
  pen2.itsThickness = 0.4;
  pen2.itsLineCap = 2;
  xGradientObj gradient;
  xGradient_or_xColor gradientPaint;
  gradientPaint.SetGradient(&gradient);
  pen2.SetStrokePaint(&gradientPaint, true);
  xPaintStyleObject gradientPen;
  gradientPen.SetFillPaint(&gradientPaint, true);

  // The width source and the font carry numismatics of their own, so that
  // the paths' copies of them tell which element they came from.
  XElement source;
  source.NumismaticParams.IsNumismatics = 1;
  source.NumismaticParams.NumLineWidth = 0.3;
  source.NumismaticParams.NumAngleGrad = 20;
  source.NumismaticParams.NumAngleRad = 20 * 0.017453292519943295;
  auto setUp = [&](XRefractionFontObject* font) {
    font->CenterX = 1;
    font->CenterY = -2;
    font->RotationCos = std::cos(0.2);
    font->RotationSin = std::sin(0.2);
    font->NumismaticParams.NumAngleGrad = 35;
    font->NumismaticParams.NumAngleRad = 35 * 0.017453292519943295;
  };
  auto request = [&](const Step& s) {
    StripeLineRequest r;
    r.pathKind = 1;
    r.hx = s.hx;
    r.hy = 10;
    r.full = s.full;
    r.bandTop = 3;
    r.bandBottom = -2;
    r.frameHeight = 4;
    r.frameStep = 5;
    r.angle = s.angle;
    r.distance = s.distance;
    r.pen1 = s.pen == 1 ? &pen1 : nullptr;
    r.pen2 = &pen2;
    r.secondPen = s.pen == 2 ? 1 : 0;
    r.noWidth = s.widths ? 0 : 1;
    r.widthMode = s.widths ? 1 : 0;
    r.widthSource = &source;
    return r;
  };

  XRefractionFontObject reused;
  setUp(&reused);
  XElement stranger;
  size_t reusedCompounds = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(testing::Message() << "angle " << step.angle << " distance " << step.distance << " full "
                                    << step.full << " pen " << step.pen << " widths " << step.widths);
    const auto before = Compounds(reused);
    const std::set<const CompoundSplineObject*> kept(before.begin(), before.end());
    Soil(&reused, &stranger, &gradientPen);
    reused.DeleteSplines(false);
    EXPECT_EQ(reused.itsSplines.head, nullptr);
    EXPECT_EQ(reused.itsSplines.tail, nullptr);
    EXPECT_EQ(reused.GetSplineCount(), 0);
    const StripeLineRequest r = request(step);
    reused.CreateStripeLines(&r);

    XRefractionFontObject fresh;
    setUp(&fresh);
    fresh.CreateStripeLines(&r);
    if (step.frames) {
      EXPECT_NE(reused.MakeStripeFrames(&r, kPaintFill, 1), nullptr);
      EXPECT_NE(fresh.MakeStripeFrames(&r, kPaintFill, 1), nullptr);
    }
    const auto lines = Compounds(fresh);
    const size_t frames = step.frames ? 1 : 0;
    ASSERT_EQ(lines.size(), Compounds(reused).size());
    ASSERT_GE(lines.size(), frames);
    if (std::isnan(step.distance)) {
      EXPECT_EQ(lines.size(), 0u);
    } else if (step.distance == 0) {
      EXPECT_EQ(lines.size(), 1u);
    } else {
      EXPECT_GT(lines.size(), 1u);
    }
    // The lines' compounds and paths.
    XRefractionFontObject* sides[2] = {&reused, &fresh};
    if (frames != 0) {
      // The frame compounds (not compared here) come off both lists first.
      for (XRefractionFontObject* f : sides) f->RemoveSpline(f->itsSplines.tail);
    }
    ExpectSameLines(reused, fresh);
    size_t taken = 0;
    for (const CompoundSplineObject* c : Compounds(reused)) taken += kept.count(c);
    EXPECT_EQ(taken, std::min(kept.size(), lines.size() - frames));
    reusedCompounds += taken;
  }
  EXPECT_GT(reusedCompounds, 0u);
}

// The values a line's segment and bounds are made from: the element's
// placement and real transform, the global centre, the clip (distance,
// band, rectangle, angle) and the pen. Three stripes make a recalculation's
// lines, as a caller makes them.
struct LineInputs {
  double centreX = 1, centreY = -2, rotation = 0.2;
  double rastX = 110, rastY = 95, skewX = 5, skewY = 0, povorot = 0.1, sdvX = 3, sdvY = -1;
  int32_t globType = 0;
  double globX = 0, globY = 0;
  double distance = 0.3, bandShift = 0, hx = 10, angleNudge = 0;
  double thickness = 0.15, miterLimit = kDefaultMiterLimit, flatness = 0;
  int32_t join = 0, cap = 0, overprint = 1;
  bool pen = true;
};

void MakeLines(XRefractionFontObject* font, const LineInputs& in) {
  font->CenterX = in.centreX;
  font->CenterY = in.centreY;
  font->RotationCos = std::cos(in.rotation);
  font->RotationSin = std::sin(in.rotation);
  font->RealRastX = in.rastX;
  font->RealRastY = in.rastY;
  font->RealSkewX = in.skewX;
  font->RealSkewY = in.skewY;
  font->RealPovorotCos = std::cos(in.povorot);
  font->RealPovorotSin = std::sin(in.povorot);
  font->RealSdvX = in.sdvX;
  font->RealSdvY = in.sdvY;
  font->GlobCenterType = in.globType;
  font->GlobCenterX = in.globX;
  font->GlobCenterY = in.globY;
  xPaintStyleObject pen;
  pen.itsThickness = in.thickness;
  pen.itsLineJoin = in.join;
  pen.itsLineCap = in.cap;
  pen.itsMiterLimit = in.miterLimit;
  pen.itsFlatness = in.flatness;
  pen.itsOverprintStroke = in.overprint;
  const double angles[3] = {45, -45, 0};
  for (int i = 0; i < 3; ++i) {
    StripeLineRequest r;
    r.pathKind = 1;
    r.hx = in.hx;
    r.hy = 9;
    r.bandTop = 9 - 6 * i + in.bandShift;
    r.bandBottom = r.bandTop - 6;
    r.angle = angles[i] + in.angleNudge;
    r.distance = in.distance;
    r.pen1 = in.pen ? &pen : nullptr;
    font->CreateStripeLines(&r);
  }
}

// A recalculation over the lines of the last one takes, for a line made
// from the very values of the last one, what that line came to; a line of
// which any value differs is made anew. Each case changes one value (most
// of them slightly, so that only some lines' ends move), makes the lines
// over those of the base values, then the base lines again over those.
TEST(RefractionFontReuse, LinesMadeAgainFollowEveryValueTheyAreMadeFrom) {
  struct Case {
    const char* name;
    void (*change)(LineInputs*);
  };
  const Case cases[] = {
      {"the same values", [](LineInputs*) {}},
      {"distance", [](LineInputs* in) { in->distance = 0.3000001; }},
      {"band", [](LineInputs* in) { in->bandShift = 1e-7; }},
      {"rectangle", [](LineInputs* in) { in->hx = 10.5; }},
      {"angle", [](LineInputs* in) { in->angleNudge = 1e-7; }},
      {"centre x", [](LineInputs* in) { in->centreX = 1.25; }},
      {"centre y", [](LineInputs* in) { in->centreY = -2.5; }},
      {"rotation", [](LineInputs* in) { in->rotation = 0.21; }},
      {"real scale x", [](LineInputs* in) { in->rastX = 111; }},
      {"real scale y", [](LineInputs* in) { in->rastY = 96; }},
      {"real skew x", [](LineInputs* in) { in->skewX = 6; }},
      {"real skew y", [](LineInputs* in) { in->skewY = 2; }},
      {"real rotation", [](LineInputs* in) { in->povorot = 0.12; }},
      {"real shift x", [](LineInputs* in) { in->sdvX = 3.5; }},
      {"real shift y", [](LineInputs* in) { in->sdvY = -1.5; }},
      {"global centre", [](LineInputs* in) {
         in->globType = 1;
         in->globX = 4;
         in->globY = 5;
       }},
      {"pen thickness", [](LineInputs* in) { in->thickness = 0.2; }},
      {"pen join", [](LineInputs* in) { in->join = 1; }},
      {"pen cap square", [](LineInputs* in) { in->cap = 2; }},
      {"pen cap round", [](LineInputs* in) { in->cap = 1; }},
      {"pen miter limit", [](LineInputs* in) { in->miterLimit = 2; }},
      {"pen flatness", [](LineInputs* in) { in->flatness = 0.5; }},
      {"pen overprint", [](LineInputs* in) { in->overprint = 0; }},
      {"no pen", [](LineInputs* in) { in->pen = false; }},
  };
  const LineInputs base;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LineInputs changed = base;
    c.change(&changed);
    XRefractionFontObject reused;
    MakeLines(&reused, base);
    ASSERT_GT(reused.GetSplineCount(), 100);
    for (const LineInputs* in : {static_cast<const LineInputs*>(&changed), &base}) {
      // Whatever the kept segments hold, every byte of them (padding too)
      // must come out as a new font's.
      for (CompoundSplineObject* k : Compounds(reused)) {
        PathSegment* segments = k->itsFirstPath->GetSegments(1);
        std::memset(static_cast<void*>(segments), 0x5a, sizeof(PathSegment));
      }
      reused.DeleteSplines(false);
      MakeLines(&reused, *in);
      XRefractionFontObject fresh;
      MakeLines(&fresh, *in);
      ExpectSameLines(reused, fresh);
    }
  }
}

TEST(RefractionFontReuse, KeptLinesStayTheFontsOwnThroughCopiesAndOtherDeletions) {
  XRefractionFontObject font;
  font.CenterX = font.CenterY = 0;
  StripeLineRequest r;
  r.pathKind = 1;
  r.hx = r.hy = 10;
  r.full = 1;
  r.angle = 0;
  r.distance = 1;  // y = -9 .. 9: 19 lines
  font.CreateStripeLines(&r);
  ASSERT_EQ(font.GetSplineCount(), 19);
  font.DeleteSplines(false);
  EXPECT_EQ(font.GetSplineCount(), 0);
  EXPECT_EQ(font.GetSpareSplines().Count(), 19u);

  // A copy (as undo makes one, and as a new element) keeps nothing of them
  // and takes none.
  for (int32_t mode : {kCopyUndo, kCopyNewElement}) {
    XRefractionFontObject copy;
    copy.AssignFrom(&font, kDependantsNone, mode);
    EXPECT_EQ(copy.GetSpareSplines().Count(), 0u);
    EXPECT_EQ(copy.GetSplineCount(), 0);
    copy.CreateStripeLines(&r);
    EXPECT_EQ(copy.GetSplineCount(), 19);
    for (const CompoundSplineObject* c : Compounds(copy)) EXPECT_EQ(c->GetOwner(), &copy);
    EXPECT_EQ(font.GetSpareSplines().Count(), 19u);
  }

  // Fewer lines leave the rest kept; the selective deletion removes what
  // it always did and keeps nothing.
  r.distance = 4;  // y = -8 .. 8: 5 lines
  font.CreateStripeLines(&r);
  EXPECT_EQ(font.GetSplineCount(), 5);
  EXPECT_EQ(font.GetSpareSplines().Count(), 14u);
  XElement cutter;
  Compounds(font)[1]->itsSourceElement = &cutter;
  AppendNewCompoundSpline(&font, kCompoundPlain);  // empty
  font.DeleteSplines(true);
  EXPECT_EQ(font.GetSplineCount(), 4);
  EXPECT_EQ(font.GetSpareSplines().Count(), 14u);
  // Lines made again and again after deletions that leave a compound in the
  // list never hold more records than the most lines one construction made.
  EXPECT_EQ(font.GetLineRecordCount(), 19u);
  for (int i = 0; i < 4; ++i) {
    font.CreateStripeLines(&r);
    font.DeleteSplines(true);
  }
  EXPECT_EQ(font.GetLineRecordCount(), 19u);
  // Everything goes when the font does (the leak check sees to it).
}

}  // namespace
