// Paint styles: defaults, copying between elements, setting paints and the
// paper-only test.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <utility>
#include <vector>

#include "colour/ColorObj.h"
#include "colour/Gradient.h"
#include "colour/Paint.h"
#include "colour/PaintStyle.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"

namespace {

void Colour(xGradient_or_xColor* paint, double k, const char* swatch) {
  xColorObj color;
  color.SetCMYK(0, nullptr, nullptr, 0, 0, 0, k);
  if (swatch != nullptr) color.SetSwatchNameC(swatch);
  paint->SetColor(&color);
}

void Gradient(xGradient_or_xColor* paint, GradientType type, int32_t pageRelative, double angle) {
  xGradientObj gradient;
  gradient.SetDefaultFromColor(nullptr, false);
  gradient.itsType = type;
  gradient.itsIsPageRelative = pageRelative;
  gradient.itsAngle = angle;
  paint->SetGradient(&gradient);
}

}  // namespace

TEST(PaintStyle, DefaultStyleStrokesInGrayBlack) {
  xPaintStyleObject style;
  EXPECT_EQ(style.itsPaintType, kPaintStroke);
  EXPECT_EQ(style.itsThickness, 1);
  EXPECT_EQ(style.itsMiterLimit, 3.863708);
  EXPECT_EQ(style.itsOverprintStroke, 1);
  EXPECT_EQ(style.itsOverprintFill, 1);
  EXPECT_EQ(style.itsFillRule, 1);
  EXPECT_EQ(style.itsLineJoin, 0);
  EXPECT_FALSE(style.itsUnlockedCopies);
  for (const xGradient_or_xColor* paint : {style.itsStrokePaint, style.itsFillPaint}) {
    ASSERT_NE(paint, nullptr);
    ASSERT_TRUE(paint->IsColor());
    EXPECT_EQ(paint->itsColor->GetModel(), kColorModelGray);
    EXPECT_EQ(paint->itsColor->itsComponents[3], 0);
  }
}

TEST(PaintStyle, SetStrokePaintAnswersTheKindOfChange) {
  struct Case {
    const char* what;
    void (*before)(xGradient_or_xColor*);
    void (*after)(xGradient_or_xColor*);
    int32_t answer;
  };
  const Case cases[] = {
      {"equal paint", [](xGradient_or_xColor* p) { Colour(p, 1, "Black"); },
       [](xGradient_or_xColor* p) { Colour(p, 1, "Black"); }, 0},
      {"same colour, other swatch name", [](xGradient_or_xColor* p) { Colour(p, 1, "Black"); },
       [](xGradient_or_xColor* p) { Colour(p, 1, "Noir"); }, 1},
      {"other colour", [](xGradient_or_xColor* p) { Colour(p, 1, nullptr); },
       [](xGradient_or_xColor* p) { Colour(p, 0.5, nullptr); }, 1},
      {"gradient replaces colour", [](xGradient_or_xColor* p) { Colour(p, 1, nullptr); },
       [](xGradient_or_xColor* p) { Gradient(p, kGradientLinear, 0, 0); }, 2},
      {"colour replaces gradient", [](xGradient_or_xColor* p) { Gradient(p, kGradientLinear, 0, 0); },
       [](xGradient_or_xColor* p) { Colour(p, 1, nullptr); }, 2},
      {"object linear, other angle", [](xGradient_or_xColor* p) { Gradient(p, kGradientLinear, 0, 0); },
       [](xGradient_or_xColor* p) { Gradient(p, kGradientLinear, 0, 45); }, 2},
      {"object radial, other angle", [](xGradient_or_xColor* p) { Gradient(p, kGradientRadial, 0, 0); },
       [](xGradient_or_xColor* p) { Gradient(p, kGradientRadial, 0, 45); }, 1},
      {"object, other type", [](xGradient_or_xColor* p) { Gradient(p, kGradientLinear, 0, 0); },
       [](xGradient_or_xColor* p) { Gradient(p, kGradientRadial, 0, 0); }, 2},
      {"page, other angle", [](xGradient_or_xColor* p) { Gradient(p, kGradientLinear, 1, 0); },
       [](xGradient_or_xColor* p) { Gradient(p, kGradientLinear, 1, 45); }, 1},
      {"other placement", [](xGradient_or_xColor* p) { Gradient(p, kGradientLinear, 1, 0); },
       [](xGradient_or_xColor* p) { Gradient(p, kGradientLinear, 0, 0); }, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    xPaintStyleObject style;
    xGradient_or_xColor before, after;
    c.before(&before);
    c.after(&after);
    style.SetStrokePaint(&before, false);
    EXPECT_EQ(style.SetStrokePaint(&after, false), c.answer);
    EXPECT_TRUE(style.IsStrokeEqual(&after, false));
  }
}

TEST(PaintStyle, PaintsApplyOnlyToWhatIsPainted) {
  xPaintStyleObject style;  // stroke only
  xGradient_or_xColor grey;
  Colour(&grey, 0.5, "Grey");
  EXPECT_EQ(style.SetFillPaint(&grey, false), 0);
  EXPECT_FALSE(style.IsFillEqual(&grey, true));
  EXPECT_EQ(style.SetFillPaint(&grey, true), 1);
  EXPECT_FALSE(style.IsFillEqual(&grey, false));
  EXPECT_TRUE(style.IsFillEqual(&grey, true));
  EXPECT_EQ(style.SetStrokePaint(nullptr, true), 0);

  xCFStringHandler name;
  name.AppendCString("Grey");
  xGradient_or_xColor out;
  EXPECT_FALSE(style.GetFillIfNamed(&name, &out, false));
  EXPECT_TRUE(style.GetFillIfNamed(&name, &out, true));
  EXPECT_TRUE(out.IsEqual(&grey, true));
  EXPECT_FALSE(style.GetStrokeIfNamed(&name, nullptr, false));  // the stroke is unnamed
}

TEST(PaintStyle, PaintsOnlyPaper) {
  xPaintStyleObject style;
  xGradient_or_xColor white, black;
  Colour(&white, 0, nullptr);
  Colour(&black, 1, nullptr);
  style.SetStrokePaint(&white, false);
  EXPECT_TRUE(style.PaintsOnlyPaper());
  style.itsPaintType = kPaintFillAndStroke;
  style.SetFillPaint(&black, false);
  EXPECT_FALSE(style.PaintsOnlyPaper());
  style.SetFillPaint(&white, false);
  EXPECT_TRUE(style.PaintsOnlyPaper());
  Gradient(style.itsFillPaint, kGradientLinear, 0, 0);
  EXPECT_FALSE(style.PaintsOnlyPaper());
  style.itsPaintType = kPaintNothing;
  EXPECT_FALSE(style.PaintsOnlyPaper());
}

TEST(PaintStyle, CopyingBetweenElements) {
  xPaintStyleObject source;
  source.itsThickness = 0.25;
  source.itsLineJoin = 2;
  source.itsPaintType = kPaintFill;
  source.itsFlag = 7;
  Gradient(source.itsStrokePaint, kGradientRadial, 0, 0);
  source.DisposePaint(&source.itsFillPaint);

  xPaintStyleObject copy;
  copy.SetUnlockedCopies(true);
  copy.CopyFrom(&source);
  EXPECT_EQ(copy.itsThickness, 0.25);
  EXPECT_EQ(copy.itsLineJoin, 2);
  EXPECT_EQ(copy.itsPaintType, kPaintFill);
  EXPECT_EQ(copy.itsFlag, 7);
  EXPECT_EQ(copy.itsFillPaint, nullptr);  // missing in the source: missing here
  ASSERT_NE(copy.itsStrokePaint, nullptr);
  EXPECT_TRUE(copy.itsStrokePaint->IsEqual(source.itsStrokePaint, true));
  EXPECT_FALSE(copy.itsStrokePaint->itsGradient->itsStops->IsThreadSafe());  // unlocked copies
  EXPECT_TRUE(copy.itsUnlockedCopies);  // the flag is not copied

  xPaintStyleObject constructed(&source);
  EXPECT_FALSE(constructed.itsUnlockedCopies);
  EXPECT_TRUE(constructed.itsStrokePaint->itsGradient->itsStops->IsThreadSafe());
  constructed.CopyFrom(&constructed);  // onto itself: unchanged
  EXPECT_NE(constructed.itsStrokePaint, nullptr);
}

namespace {

// Every stored field and both paints (names included) of two pens agree.
void ExpectSamePen(const xPaintStyleObject& a, const xPaintStyleObject& b) {
  EXPECT_EQ(a.itsFlatness, b.itsFlatness);
  EXPECT_EQ(a.itsFlag, b.itsFlag);
  EXPECT_EQ(a.itsLineJoin, b.itsLineJoin);
  EXPECT_EQ(a.itsLineCap, b.itsLineCap);
  EXPECT_EQ(a.itsMiterLimit, b.itsMiterLimit);
  EXPECT_EQ(a.itsOverprintStroke, b.itsOverprintStroke);
  EXPECT_EQ(a.itsOverprintFill, b.itsOverprintFill);
  EXPECT_EQ(a.itsFillRule, b.itsFillRule);
  EXPECT_EQ(a.itsPaintType, b.itsPaintType);
  EXPECT_EQ(a.itsThickness, b.itsThickness);
  for (auto [pa, pb] :
       {std::pair{a.itsStrokePaint, b.itsStrokePaint}, std::pair{a.itsFillPaint, b.itsFillPaint}}) {
    ASSERT_EQ(pa == nullptr, pb == nullptr);
    if (pa != nullptr) {
      EXPECT_NE(pa, pb);  // never shared
      EXPECT_TRUE(pa->IsEqual(pb, true));
    }
  }
}

// A pen whose paints were made elsewhere: a named spot stroke and a gradient
// fill.
void GiveMadePaints(xPaintStyleObject* pen) {
  auto* stroke = new xGradient_or_xColor();
  xColorObj spot;
  spot.SetCMYK(1, "Gold", nullptr, 0, 0.2, 0.9, 0.1);
  spot.SetSwatchNameC("Gold swatch");
  stroke->SetColor(&spot);
  pen->TakePaint(&pen->itsStrokePaint, stroke);
  auto* fill = new xGradient_or_xColor();
  Gradient(fill, kGradientLinear, 1, 30);
  pen->TakePaint(&pen->itsFillPaint, fill);
  pen->itsPaintType = kPaintFillAndStroke;
  pen->itsThickness = 2.5;
  pen->itsLineCap = 1;
}

}  // namespace

// A new pen's paints and their colours live inside it; copies between pens
// whose paints sit in room and pens whose paints were made elsewhere agree
// field for field, never share a paint, and go without a leak or a double
// delete (ASan).
TEST(PaintStyle, CopiesBetweenPaintsInRoomAndPaintsMadeElsewhere) {
  xPaintStyleObject roomy;
  EXPECT_EQ(roomy.itsStrokePaint, &roomy.itsStrokeRoom);
  EXPECT_EQ(roomy.itsFillPaint, &roomy.itsFillRoom);
  EXPECT_EQ(roomy.itsStrokePaint->itsColor, &roomy.itsStrokeRoom.itsColorRoom);

  xPaintStyleObject made;
  GiveMadePaints(&made);
  const xGradient_or_xColor* madeStroke = made.itsStrokePaint;
  const xGradient_or_xColor* madeFill = made.itsFillPaint;

  roomy = made;  // into the room
  ExpectSamePen(roomy, made);
  EXPECT_EQ(roomy.itsStrokePaint, &roomy.itsStrokeRoom);
  EXPECT_EQ(roomy.itsFillPaint, &roomy.itsFillRoom);
  ASSERT_NE(roomy.itsFillPaint->itsGradient, nullptr);
  EXPECT_EQ(roomy.itsFillPaint->GetGradientPlacement(), 1);
  EXPECT_EQ(roomy.itsFillPaint->itsGradient->itsAngle, 30);

  // Changing the copy leaves the original.
  roomy.itsStrokePaint->itsColor->SetSwatchNameC("Other");
  roomy.itsFillPaint->itsGradient->itsAngle = 60;
  EXPECT_FALSE(made.itsStrokePaint->IsEqual(roomy.itsStrokePaint, true));
  EXPECT_EQ(made.itsFillPaint->itsGradient->itsAngle, 30);

  // And back: the colour paint made elsewhere is reused in place, the
  // gradient paint is made anew in the room.
  made.CopyFrom(&roomy);
  ExpectSamePen(made, roomy);
  EXPECT_EQ(made.itsStrokePaint, madeStroke);
  EXPECT_NE(made.itsFillPaint, madeFill);
  EXPECT_EQ(made.itsFillPaint, &made.itsFillRoom);

  // A default pen into both: black colours in place again.
  const xPaintStyleObject plain;
  roomy.CopyFrom(&plain);
  made.CopyFrom(&plain);
  ExpectSamePen(roomy, plain);
  ExpectSamePen(made, plain);
  EXPECT_EQ(roomy.itsFillPaint, &roomy.itsFillRoom);
  EXPECT_EQ(roomy.itsFillPaint->itsGradient, nullptr);

  // Copies constructed from each.
  xPaintStyleObject fromMade(made), fromNothing(static_cast<const xPaintStyleObject*>(nullptr));
  ExpectSamePen(fromMade, made);
  EXPECT_EQ(fromNothing.itsStrokePaint, nullptr);
  EXPECT_EQ(fromNothing.itsFillPaint, nullptr);
  fromNothing = made;
  ExpectSamePen(fromNothing, made);
  EXPECT_EQ(fromNothing.itsStrokePaint, &fromNothing.itsStrokeRoom);
}

// Replacing, taking and disposing a paint that sits in the room, and a
// gradient in the room taking the place of a colour.
TEST(PaintStyle, ReplacingAPaintThatSitsInTheRoom) {
  xPaintStyleObject pen;
  pen.itsPaintType = kPaintFillAndStroke;

  xGradient_or_xColor gradient;
  Gradient(&gradient, kGradientRadial, 0, 0);
  pen.ReplacePaint(&pen.itsFillPaint, &gradient);
  EXPECT_EQ(pen.itsFillPaint, &pen.itsFillRoom);
  EXPECT_EQ(pen.itsFillPaint->itsColor, nullptr);
  EXPECT_TRUE(pen.itsFillPaint->IsEqual(&gradient, true));
  EXPECT_TRUE(pen.itsFillPaint->itsGradient->itsStops->IsThreadSafe());  // locked, as copies are
  EXPECT_EQ(pen.SetFillPaint(&gradient, false), 0);

  // A colour replaces it in place; the kind of change is told.
  xGradient_or_xColor red;
  Colour(&red, 0.3, "Thirty");
  EXPECT_EQ(pen.SetFillPaint(&red, false), 2);
  EXPECT_EQ(pen.itsFillPaint, &pen.itsFillRoom);
  EXPECT_EQ(pen.itsFillPaint->itsGradient, nullptr);
  EXPECT_TRUE(pen.itsFillPaint->IsEqual(&red, true));

  // A paint made elsewhere takes the room's place; the room is emptied.
  auto* made = new xGradient_or_xColor(&gradient, false);
  pen.TakePaint(&pen.itsStrokePaint, made);
  EXPECT_EQ(pen.itsStrokePaint, made);
  EXPECT_EQ(pen.itsStrokeRoom.itsColor, nullptr);
  EXPECT_EQ(pen.itsStrokeRoom.itsGradient, nullptr);
  pen.TakePaint(&pen.itsStrokePaint, made);  // itself: kept, not deleted
  EXPECT_EQ(pen.itsStrokePaint, made);
  pen.ReplacePaint(&pen.itsStrokePaint, &red);  // the made one goes, a copy in the room
  EXPECT_EQ(pen.itsStrokePaint, &pen.itsStrokeRoom);
  EXPECT_TRUE(pen.itsStrokePaint->IsEqual(&red, true));

  // Disposed: null and an empty room; setting a paint brings the room back.
  pen.DisposePaint(&pen.itsFillPaint);
  EXPECT_EQ(pen.itsFillPaint, nullptr);
  EXPECT_EQ(pen.itsFillRoom.itsColor, nullptr);
  EXPECT_FALSE(pen.IsFillEqual(&red, true));
  EXPECT_EQ(pen.SetFillPaint(&gradient, true), 2);
  EXPECT_EQ(pen.itsFillPaint, &pen.itsFillRoom);
  EXPECT_TRUE(pen.IsFillEqual(&gradient, false));
  pen.ReplacePaint(&pen.itsFillPaint, nullptr);
  EXPECT_EQ(pen.itsFillPaint, nullptr);
  EXPECT_EQ(pen.EnsurePaint(&pen.itsFillPaint), &pen.itsFillRoom);
  EXPECT_FALSE(pen.itsFillPaint->IsColor());
  EXPECT_EQ(pen.itsFillPaint->itsGradient, nullptr);

  // A made paint left in the field goes with the pen.
  pen.TakePaint(&pen.itsFillPaint, new xGradient_or_xColor(&gradient, true));
}

// A pen assigned, copied and constructed onto itself keeps what it holds,
// whether its paints sit in the room or were made elsewhere.
TEST(PaintStyle, APenOntoItself) {
  for (bool madeElsewhere : {false, true}) {
    xPaintStyleObject pen;
    if (madeElsewhere) {
      GiveMadePaints(&pen);
    } else {
      Colour(pen.itsStrokePaint, 0.7, "Seventy");
      Gradient(pen.itsFillPaint, kGradientLinear, 0, 45);
    }
    const xPaintStyleObject before(pen);
    const xGradient_or_xColor* stroke = pen.itsStrokePaint;
    const xGradient_or_xColor* fill = pen.itsFillPaint;

    xPaintStyleObject& alias = pen;
    pen = alias;
    pen.CopyFrom(&pen);
    pen = std::move(alias);
    pen.ReplacePaint(&pen.itsFillPaint, pen.itsFillPaint);
    pen.TakePaint(&pen.itsStrokePaint, pen.itsStrokePaint);
    EXPECT_EQ(pen.itsStrokePaint, stroke) << madeElsewhere;
    EXPECT_EQ(pen.itsFillPaint, fill) << madeElsewhere;
    ExpectSamePen(pen, before);

    // Moved into a new pen: a copy, the source as it was.
    xPaintStyleObject moved(std::move(pen));
    ExpectSamePen(moved, before);
    ExpectSamePen(pen, before);
    EXPECT_EQ(moved.itsFillPaint, &moved.itsFillRoom);
  }
}

namespace {

bool SameDouble(double a, double b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

bool SameName(const xCFStringHandler* a, const xCFStringHandler* b) {
  if (IsNameEmpty(a) || IsNameEmpty(b)) return IsNameEmpty(a) && IsNameEmpty(b);
  return a->IsEqualTo(b);
}

// Two paints agree to the bit: both none, or the same kind with the same
// colour values (zeros' signs included) and names, or equal gradients.
bool SamePaint(const xGradient_or_xColor* a, const xGradient_or_xColor* b) {
  if (a == nullptr || b == nullptr) return a == nullptr && b == nullptr;
  if ((a->itsGradient == nullptr) != (b->itsGradient == nullptr)) return false;
  if (a->itsGradient != nullptr && !a->itsGradient->IsEqual(b->itsGradient, true)) return false;
  const xColorObj* x = a->itsColor;
  const xColorObj* y = b->itsColor;
  if (x == nullptr || y == nullptr) return x == nullptr && y == nullptr;
  for (int i = 0; i < 4; ++i)
    if (!SameDouble(x->itsComponents[i], y->itsComponents[i])) return false;
  return x->itsModel == y->itsModel && x->itsIsSpot == y->itsIsSpot && SameDouble(x->itsTint, y->itsTint) &&
         SameName(x->itsSpotName, y->itsSpotName) && SameName(x->itsSwatchName, y->itsSwatchName);
}

// Every stored field of two pens to the bit.
bool SamePenBits(const xPaintStyleObject& a, const xPaintStyleObject& b) {
  return SameDouble(a.itsFlatness, b.itsFlatness) && a.itsFlag == b.itsFlag &&
         a.itsLineJoin == b.itsLineJoin && a.itsLineCap == b.itsLineCap &&
         SameDouble(a.itsMiterLimit, b.itsMiterLimit) && a.itsOverprintStroke == b.itsOverprintStroke &&
         a.itsOverprintFill == b.itsOverprintFill && a.itsFillRule == b.itsFillRule &&
         a.itsPaintType == b.itsPaintType && SameDouble(a.itsThickness, b.itsThickness) &&
         SamePaint(a.itsStrokePaint, b.itsStrokePaint) && SamePaint(a.itsFillPaint, b.itsFillPaint);
}

using PenChange = void (*)(xPaintStyleObject*);

// Changes of a pen that each make it differ from a pen it was copied from: every
// field a copy takes, each paint's colour values and names, gradients, and
// paints or colours disposed.
const PenChange kPenChanges[] = {
    [](xPaintStyleObject* p) { p->itsFlatness = 0.5; },
    [](xPaintStyleObject* p) { p->itsFlatness = -0.0; },
    [](xPaintStyleObject* p) { p->itsFlag = 1; },
    [](xPaintStyleObject* p) { p->itsLineJoin = 2; },
    [](xPaintStyleObject* p) { p->itsLineCap = 1; },
    [](xPaintStyleObject* p) { p->itsMiterLimit = 10; },
    [](xPaintStyleObject* p) { p->itsOverprintStroke = 0; },
    [](xPaintStyleObject* p) { p->itsOverprintFill = 0; },
    [](xPaintStyleObject* p) { p->itsFillRule = 0; },
    [](xPaintStyleObject* p) { p->itsPaintType = kPaintFillAndStroke; },
    [](xPaintStyleObject* p) { p->itsThickness = 0.15000000000000002; },
    [](xPaintStyleObject* p) { p->itsThickness = -0.0; },
    [](xPaintStyleObject* p) { p->itsStrokePaint->itsColor->itsModel = kColorModelCMYK; },
    [](xPaintStyleObject* p) { p->itsStrokePaint->itsColor->itsIsSpot = 1; },
    [](xPaintStyleObject* p) { p->itsStrokePaint->itsColor->itsComponents[0] = 0.25; },
    [](xPaintStyleObject* p) { p->itsStrokePaint->itsColor->itsComponents[1] = -0.0; },
    [](xPaintStyleObject* p) { p->itsStrokePaint->itsColor->itsComponents[2] = 1; },
    [](xPaintStyleObject* p) { p->itsStrokePaint->itsColor->itsComponents[3] = 0.5; },
    [](xPaintStyleObject* p) { p->itsStrokePaint->itsColor->itsTint = 0.3; },
    [](xPaintStyleObject* p) { p->itsStrokePaint->itsColor->SetSpotNameC("Gold"); },
    [](xPaintStyleObject* p) { p->itsStrokePaint->itsColor->SetSwatchNameC("Ink"); },
    [](xPaintStyleObject* p) { Gradient(p->itsStrokePaint, kGradientLinear, 0, 45); },
    [](xPaintStyleObject* p) { p->DisposePaint(&p->itsStrokePaint); },
    [](xPaintStyleObject* p) { p->itsStrokePaint->DisposeColor(); },
    [](xPaintStyleObject* p) { p->itsFillPaint->itsColor->itsModel = kColorModelRGB; },
    [](xPaintStyleObject* p) { p->itsFillPaint->itsColor->itsComponents[3] = 0.75; },
    [](xPaintStyleObject* p) { p->itsFillPaint->itsColor->itsTint = -0.0; },
    [](xPaintStyleObject* p) { p->itsFillPaint->itsColor->SetSwatchNameC("Paper"); },
    [](xPaintStyleObject* p) { Gradient(p->itsFillPaint, kGradientLinear, 1, 30); },
    [](xPaintStyleObject* p) { p->DisposePaint(&p->itsFillPaint); },
    [](xPaintStyleObject* p) { p->itsFillPaint->DisposeColor(); },
};

}  // namespace

// A pen that already holds what it is given (as pens kept from the last
// computation mostly do) is left unwritten; one that differs from the source
// in any field, on either side, takes the source whole: each case against a
// pen constructed as a copy of the source.
TEST(PaintStyle, CopyingOntoAPenThatDiffersInAnyFieldTakesTheSource) {
  auto strokeColour = [](xPaintStyleObject* p) { return p->itsStrokePaint->itsColor; };
  xPaintStyleObject base;
  base.itsThickness = 0.15;
  int32_t checked = 0;
  for (const PenChange change : kPenChanges) {
    for (bool onKept : {false, true}) {
      xPaintStyleObject source(base), kept(base);
      change(onKept ? &kept : &source);
      ASSERT_FALSE(SamePenBits(kept, source)) << checked;
      EXPECT_FALSE(kept.CopyLeavesAsIs(&source)) << checked;
      kept.RenewFrom(&source);
      const xPaintStyleObject fresh(source);
      EXPECT_TRUE(SamePenBits(kept, fresh)) << checked << (onKept ? " on the kept pen" : " on the source");
      // The kept pen's paints in its rooms, as the fresh copy's.
      EXPECT_EQ(kept.itsStrokePaint == &kept.itsStrokeRoom, fresh.itsStrokePaint == &fresh.itsStrokeRoom);
      EXPECT_EQ(kept.itsFillPaint == &kept.itsFillRoom, fresh.itsFillPaint == &fresh.itsFillRoom);
      ++checked;
    }
  }
  EXPECT_EQ(checked, static_cast<int32_t>(2 * std::size(kPenChanges)));
  // The same values: nothing written, the paints stay in their rooms.
  xPaintStyleObject kept(base);
  const xPaintStyleObject source(base);
  EXPECT_TRUE(kept.CopyLeavesAsIs(&source));
  kept.RenewFrom(&source);
  EXPECT_TRUE(SamePenBits(kept, source));
  EXPECT_EQ(kept.itsStrokePaint, &kept.itsStrokeRoom);
  EXPECT_EQ(strokeColour(&kept), &kept.itsStrokeRoom.itsColorRoom);
}

namespace {

// A paint field that takes a paint made elsewhere with the same values.
void PaintElsewhere(xPaintStyleObject* p, xGradient_or_xColor** field) {
  auto* made = new xGradient_or_xColor();
  made->CopyFrom(*field, false);
  p->TakePaint(field, made);
}

// A paint in its room whose colour is made elsewhere with the same values.
void ColourElsewhere(xGradient_or_xColor* paint) {
  auto* made = new xColorObj();
  made->CopyFrom(paint->itsColor);
  paint->DisposeColor();
  paint->itsColor = made;
}

}  // namespace

// Which pens hold only their own paints, and that a pen whose paint or colour
// was made elsewhere is never taken as left as it is by a copy, even where
// the values are the source's: each state by hand, against the definitions
// (a paint none or in its room, its colour none or in the paint's room).
TEST(PaintStyle, OnlyPaintsAndColoursInTheirRoomsAreOwnAndLeftAsTheyAre) {
  using Change = void (*)(xPaintStyleObject*);
  struct Case {
    Change change;
    bool own;       // HoldsOnlyOwnPaints
    bool leftAsIs;  // CopyLeavesAsIs of the unchanged base
  };
  const Case cases[] = {
      {[](xPaintStyleObject*) {}, true, true},
      {[](xPaintStyleObject* p) { PaintElsewhere(p, &p->itsStrokePaint); }, false, false},
      {[](xPaintStyleObject* p) { PaintElsewhere(p, &p->itsFillPaint); }, false, false},
      {[](xPaintStyleObject* p) { ColourElsewhere(p->itsStrokePaint); }, false, false},
      {[](xPaintStyleObject* p) { ColourElsewhere(p->itsFillPaint); }, false, false},
      {[](xPaintStyleObject* p) { p->itsStrokePaint->DisposeColor(); }, true, false},
      {[](xPaintStyleObject* p) { p->DisposePaint(&p->itsFillPaint); }, true, false},
      {[](xPaintStyleObject* p) {
         p->DisposePaint(&p->itsStrokePaint);
         p->DisposePaint(&p->itsFillPaint);
       },
       true, false},
  };
  xPaintStyleObject base;
  base.itsThickness = 0.15;
  int32_t checked = 0;
  for (const Case& c : cases) {
    xPaintStyleObject kept(base);
    c.change(&kept);
    EXPECT_EQ(kept.HoldsOnlyOwnPaints(), c.own) << checked;
    EXPECT_EQ(kept.CopyLeavesAsIs(&base), c.leftAsIs) << checked;
    kept.RenewFrom(&base);
    const xPaintStyleObject fresh(base);
    EXPECT_TRUE(SamePenBits(kept, fresh)) << checked;
    ++checked;
  }
}

// A source pen's values taken once answer for every kept pen as the kept
// pen's own comparison with the source does: every change of the tables
// above on the kept pen, on the source, or on both alike (equal pens that a
// copy still writes, for names and gradients), a pen against itself, and
// names that are set but empty.
TEST(PaintStyle, TakenSourceValuesAnswerAsTheSourceItself) {
  // Besides the changes that make pens differ: none, names set but empty,
  // and paints or colours made elsewhere with the same values.
  const PenChange more[] = {
      [](xPaintStyleObject*) {},
      [](xPaintStyleObject* p) { p->itsStrokePaint->itsColor->SetSpotNameC(""); },
      [](xPaintStyleObject* p) { p->itsFillPaint->itsColor->SetSwatchNameC(""); },
      [](xPaintStyleObject* p) { PaintElsewhere(p, &p->itsStrokePaint); },
      [](xPaintStyleObject* p) { PaintElsewhere(p, &p->itsFillPaint); },
      [](xPaintStyleObject* p) { ColourElsewhere(p->itsStrokePaint); },
      [](xPaintStyleObject* p) { ColourElsewhere(p->itsFillPaint); },
  };
  std::vector<PenChange> changes(std::begin(kPenChanges), std::end(kPenChanges));
  changes.insert(changes.end(), std::begin(more), std::end(more));
  xPaintStyleObject base;
  base.itsThickness = 0.15;
  int32_t checked = 0, leftAsIs = 0;
  for (const PenChange change : changes) {
    for (int32_t where = 0; where < 4; ++where) {  // on the kept pen, the source, both, one pen alone
      xPaintStyleObject source(base), kept(base);
      if (where != 1) change(&kept);
      if (where == 1 || where == 2) change(&source);
      const xPaintStyleObject& from = where == 3 ? kept : source;
      const bool expected = kept.CopyLeavesAsIs(&from);
      EXPECT_EQ(PenRenewalSource(&from).LeavesAsIs(&kept), expected) << checked;
      leftAsIs += expected ? 1 : 0;
      ++checked;
    }
  }
  EXPECT_EQ(checked, static_cast<int32_t>(4 * changes.size()));
  // Both answers occur.
  EXPECT_GT(leftAsIs, 10);
  EXPECT_GT(checked - leftAsIs, 30);
  // No source: never left as it is.
  xPaintStyleObject kept(base);
  EXPECT_FALSE(PenRenewalSource(nullptr).LeavesAsIs(&kept));
}
