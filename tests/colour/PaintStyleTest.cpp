// Paint styles: defaults, copying between elements, setting paints and the
// paper-only test.
#include <gtest/gtest.h>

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
  delete source.itsFillPaint;
  source.itsFillPaint = nullptr;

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
