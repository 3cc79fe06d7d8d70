#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
#include <string>

#include "OutputTestSupport.h"
#include "colour/ColorObj.h"
#include "colour/Gradient.h"
#include "colour/Paint.h"
#include "elements/Element.h"
#include "foundation/AppCore.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"
#include "host/UnicodeString.h"
#include "output/PathOutput.h"
#include "tests/elements/ElementTestKinds.h"

using namespace output_test;

namespace {

const std::string kPenAI = "1 w\r0 i\r0 D\r0 j\r0 J\r3.8637 M\r";
const std::string kPenPDF = "1 w\r0 i\r0 j\r0 J\r3.8637 M\r";
const std::string kOutlinePenAI = "0 w\r0 i\r0 D\r0 j\r0 J\r3.8637 M\r";
const std::string kOutlinePenPDF = "0 w\r0 i\r0 j\r0 J\r3.8637 M\r";

xColorObj CMYK(double c, double m, double y, double k) {
  xColorObj color;
  color.SetCMYK(0, nullptr, nullptr, c, m, y, k);
  return color;
}

xColorObj Spot(const char* name, ColorModelCode model, double tint) {
  xColorObj color;
  if (model == kColorModelCMYK)
    color.SetCMYK(1, name, nullptr, 0.1, 0.2, 0.3, 0.4);
  else if (model == kColorModelRGB)
    color.SetRGB(1, name, nullptr, 0.1, 0.2, 0.3);
  else
    color.SetLab(1, name, nullptr, 50, 0, 0);
  color.itsTint = tint;
  return color;
}

void SetPaint(xGradient_or_xColor** slot, const xColorObj& color) {
  if (!*slot) *slot = new xGradient_or_xColor();
  (*slot)->SetColor(&color);
}

xPaintStyleObject PaintOf(int32_t type, const xColorObj& stroke, const xColorObj& fill) {
  xPaintStyleObject pen;
  pen.itsPaintType = type;
  SetPaint(&pen.itsStrokePaint, stroke);
  SetPaint(&pen.itsFillPaint, fill);
  return pen;
}

// The paint of the paths just emitted, written without an element (so any
// gradient spans the page of 200 by 100).
class Painter {
 public:
  Painter() { lists.usedColors = &colors, lists.usedGradients = &gradients; }
  ~Painter() {
    colors.DeleteAll();
    gradients.DeleteAll();
  }
  std::string operator()(PathOutputMode mode, const xPaintStyleObject& paint, int32_t closed = 0,
                         PathPaintKind kind = PaintPlain, bool replace = false) {
    MemoryStream s;
    PathOutputTarget target(mode, s.get(), &pane);
    target.Lists() = lists;
    target.Settings().replaceGradientsWithSpots = replace;
    target.EmitPaint(nullptr, closed, kind, mode, &paint);
    return s.Text();
  }
  CApplicationCore app;
  RecordingPane pane{200, 100};
  CPtrArray<xColorObj> colors;
  CPtrArray<xGradientObj> gradients;
  ExportLists lists;
};

xGradientObj* NamedGradient(const char* name, GradientType type, double angle) {
  auto* g = new xGradientObj();
  const xColorObj black = CMYK(0, 0, 0, 1);
  g->SetDefaultFromColor(&black, false);
  g->itsType = type;
  g->itsAngle = angle;
  g->itsName = new xCFStringHandler();
  g->itsName->SetCFString(host::UnicodeString::FromUTF8(name));
  return g;
}

// A number as "%.4f" with trailing zeros and point dropped.
std::string Trimmed(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%.4f", v);
  std::string t = text;
  while (t.back() == '0') t.pop_back();
  if (t.back() == '.') t.pop_back();
  return t == "-0" ? "0" : t;
}

}  // namespace

TEST(PathPaint, OverprintPenAndPaintingOperatorsByPaintType) {
  Painter paint;
  const xColorObj k = CMYK(0.1, 0.2, 0.3, 0.4);
  struct Row {
    PathOutputMode mode;
    int32_t type;
    int32_t overStroke, overFill, fillRule;
    int32_t closed;
    PathPaintKind kind;
    std::string text;
  };
  const Row rows[] = {
      // No paint.
      {PathOutIllustrator, 0, 1, 1, 1, 0, PaintPlain, kPenAI + "1 XR\rn\r"},
      {PathOutIllustrator, 0, 1, 1, 1, 1, PaintPlain, kPenAI + "1 XR\rN\r"},
      {PathOutPDF, 0, 1, 1, 1, 1, PaintPlain, "/GSNn gs\r" + kPenPDF + "h n\r"},
      // Stroke: plain, as an outline (a fill that overprints as one), pen only.
      {PathOutIllustrator, 1, 1, 0, 1, 0, PaintPlain, "1 R\r" + kPenAI + "1 XR\r0.1 0.2 0.3 0.4 K\rS\r"},
      {PathOutIllustrator, 1, 1, 0, 1, 1, PaintPlain, "1 R\r" + kPenAI + "1 XR\r0.1 0.2 0.3 0.4 K\rs\r"},
      {PathOutIllustrator, 1, 1, 0, 1, 0, PaintWidthOutline,
       "1 R\r1 O\r" + kOutlinePenAI + "0 XR\r0.1 0.2 0.3 0.4 k\rf\r"},
      {PathOutIllustrator, 1, 1, 0, 1, 0, PaintPenOnly, "1 R\r" + kPenAI + "1 XR\r0.1 0.2 0.3 0.4 K\r"},
      {PathOutPDF, 1, 0, 1, 1, 0, PaintPlain, "/GSNn gs\r" + kPenPDF + "0.1 0.2 0.3 0.4 K\rS\r"},
      {PathOutPDF, 1, 1, 0, 1, 0, PaintPlain, "/GSYn gs\r" + kPenPDF + "0.1 0.2 0.3 0.4 K\rS\r"},
      {PathOutPDF, 1, 1, 0, 1, 0, PaintWidthOutline,
       "/GSNy gs\r" + kOutlinePenPDF + "0.1 0.2 0.3 0.4 k\rf\r"},
      // Fill: the operator by the closed flag (Illustrator) or the fill rule (PDF).
      {PathOutIllustrator, 2, 0, 1, 1, 0, PaintPlain, "1 O\r" + kPenAI + "1 XR\r0.1 0.2 0.3 0.4 k\rF\r"},
      {PathOutIllustrator, 2, 0, 0, 0, 1, PaintPlain, "0 O\r" + kPenAI + "0 XR\r0.1 0.2 0.3 0.4 k\rf\r"},
      {PathOutPDF, 2, 1, 0, 0, 0, PaintPlain, "/GSNn gs\r" + kPenPDF + "0.1 0.2 0.3 0.4 k\rf\r"},
      {PathOutPDF, 2, 0, 1, 1, 0, PaintPlain, "/GSNy gs\r" + kPenPDF + "0.1 0.2 0.3 0.4 k\rf*\r"},
      // Fill and stroke.
      {PathOutIllustrator, 3, 1, 0, 1, 1, PaintPlain,
       "1 R\r0 O\r" + kPenAI + "1 XR\r0.1 0.2 0.3 0.4 K\r0.1 0.2 0.3 0.4 k\rb\r"},
      {PathOutPDF, 3, 1, 1, 0, 0, PaintPlain,
       "/GSYy gs\r" + kPenPDF + "0.1 0.2 0.3 0.4 K\r0.1 0.2 0.3 0.4 k\rB\r"},
      {PathOutPDF, 3, 0, 1, 1, 1, PaintPlain,
       "/GSNy gs\r" + kPenPDF + "0.1 0.2 0.3 0.4 K\r0.1 0.2 0.3 0.4 k\rb*\r"},
      {PathOutPDF, 3, 1, 0, 1, 0, PaintPlain,
       "/GSYn gs\r" + kPenPDF + "0.1 0.2 0.3 0.4 K\r0.1 0.2 0.3 0.4 k\rB*\r"},
      // Clips.
      {PathOutIllustrator, 4, 1, 1, 1, 1, PaintPlain, kPenAI + "1 XR\rh W n\r"},
      {PathOutIllustrator, 5, 1, 1, 1, 0, PaintPlain, kPenAI + "0 XR\rH W n\r"},
      {PathOutPDF, 4, 1, 1, 1, 1, PaintPlain, kPenPDF + "h W* n\r"},
      {PathOutPDF, 4, 1, 1, 0, 0, PaintPlain, kPenPDF + "W n\r"},
      {PathOutPDF, 5, 1, 1, 1, 1, PaintPlain, kPenPDF + "h W n\r"},
      // Anything else: the pen alone.
      {PathOutIllustrator, 7, 1, 1, 1, 0, PaintPlain, kPenAI},
      {PathOutPDF, 6, 1, 1, 1, 0, PaintPlain, kPenPDF},
  };
  for (const Row& r : rows) {
    xPaintStyleObject pen = PaintOf(r.type, k, k);
    pen.itsOverprintStroke = r.overStroke;
    pen.itsOverprintFill = r.overFill;
    pen.itsFillRule = r.fillRule;
    EXPECT_EQ(paint(r.mode, pen, r.closed, r.kind), r.text)
        << "mode " << r.mode << " type " << r.type << " kind " << r.kind << " closed " << r.closed;
  }

  // Values are written as their absolute values.
  xPaintStyleObject odd = PaintOf(1, k, k);
  odd.itsThickness = -2;
  odd.itsLineJoin = -1;
  odd.itsOverprintStroke = -1;
  EXPECT_EQ(paint(PathOutIllustrator, odd),
            "1 R\r2 w\r0 i\r0 D\r1 j\r0 J\r3.8637 M\r1 XR\r0.1 0.2 0.3 0.4 K\rS\r");

  // A missing paint leaves the path unpainted.
  xPaintStyleObject bare;
  bare.itsPaintType = kPaintFill;
  bare.DisposePaint(&bare.itsFillPaint);
  EXPECT_EQ(paint(PathOutIllustrator, bare), "1 O\r" + kPenAI + "1 XR\r");

  // On screen the pane paints.
  paint(PathOutScreen, odd, 1, PaintWidthOutline);
  EXPECT_EQ(paint.pane.calls, "paint 1 1;");
}

TEST(PathPaint, ColourLinesByModelAndTarget) {
  Painter paint;
  for (const char* name : {"Silver", "Copper"}) {
    auto* other = new xColorObj(Spot(name, kColorModelCMYK, 1));
    paint.colors.Append(other);
  }
  paint.colors.Append(new xColorObj(Spot("Gold", kColorModelCMYK, 1)));
  const xColorObj gray = [] {
    xColorObj c;
    c.SetGray(0, nullptr, nullptr, 0.25);
    return c;
  }();
  const xColorObj rgb = [] {
    xColorObj c;
    c.SetRGB(0, nullptr, nullptr, 0.5, 0.25, 1);
    return c;
  }();
  struct Row {
    PathOutputMode mode;
    xColorObj color;
    std::string stroke;  // the stroke form, of a type 1 stroke
    std::string fill;    // the fill form, of a type 2 fill
  };
  const Row rows[] = {
      {PathOutIllustrator, Spot("Gold", kColorModelCMYK, 0.25), "0.1 0.2 0.3 0.4 (Gold) 0.75 X\r",
       "0.1 0.2 0.3 0.4 (Gold) 0.75 x\r"},
      {PathOutPDF, Spot("Gold", kColorModelCMYK, 0.25), "/CS3 CS 0.25 SCN\r", "/CS3 cs 0.25 scn\r"},
      // A spot missing from the used colours has no space to name: its
      // process values at its tint.
      {PathOutPDF, Spot("Lead", kColorModelCMYK, 0.5), "0.05 0.1 0.15 0.2 K\r", "0.05 0.1 0.15 0.2 k\r"},
      {PathOutIllustrator, rgb, "0.5 0.25 1 XA\r", "0.5 0.25 1 Xa\r"},
      {PathOutPDF, rgb, "0.5 0.25 1 RG\r", "0.5 0.25 1 rg\r"},
      {PathOutIllustrator, Spot("Teal", kColorModelRGB, 0.25), "0.1 0.2 0.3 (Teal) 0.75 1 XX\r",
       "0.1 0.2 0.3 (Teal) 0.75 1 Xx\r"},
      {PathOutPDF, Spot("Teal", kColorModelRGB, 0.25), "0.775 0.8 0.825 RG\r", "0.775 0.8 0.825 rg\r"},
      {PathOutIllustrator, gray, "0.25 G\r", "0.25 g\r"},
      {PathOutPDF, gray, "0.25 G\r", "0.25 g\r"},
  };
  for (const Row& r : rows) {
    const std::string stroke = paint(r.mode, PaintOf(kPaintStroke, r.color, r.color));
    const std::string fill = paint(r.mode, PaintOf(kPaintFill, r.color, r.color));
    EXPECT_NE(stroke.find(r.stroke), std::string::npos) << stroke;
    EXPECT_NE(fill.find(r.fill), std::string::npos) << fill;
  }
  // A Lab colour is written in its RGB form, which only colour management
  // gives (the application's colour set); without it the colour stays Lab
  // and no colour line is written.
  const xColorObj lab = Spot("Ink", kColorModelLab, 1);
  EXPECT_EQ(paint(PathOutIllustrator, PaintOf(kPaintStroke, lab, lab)), "1 R\r" + kPenAI + "1 XR\rS\r");
  EXPECT_EQ(paint(PathOutPDF, PaintOf(kPaintFill, lab, lab)), "/GSNy gs\r" + kPenPDF + "f*\r");
}

TEST(PathPaint, GradientsAsInstancesShadingsOrSpots) {
  Painter paint;
  // The export lists hold copies, as the export makes them.
  std::unique_ptr<xGradientObj> linear(NamedGradient("Blue", kGradientLinear, 0));
  std::unique_ptr<xGradientObj> radial(NamedGradient("Glow", kGradientRadial, 0));
  paint.gradients.Append(NamedGradient("Other", kGradientRadial, 45));
  paint.gradients.Append(new xGradientObj(linear.get(), false));
  paint.gradients.Append(new xGradientObj(radial.get(), false));

  auto withFill = [](int32_t type, const xGradientObj* g) {
    xPaintStyleObject pen = PaintOf(type, CMYK(0, 0, 0, 1), CMYK(0, 0, 0, 1));
    pen.itsFillPaint->SetGradient(g);
    return pen;
  };
  // Over the page of 200 by 100 centred on the origin, a linear gradient at
  // 0 degrees runs from (-100, 0) to (100, 0); a radial one is centred at
  // the origin with radius (200 + 100) / 4.
  EXPECT_EQ(paint(PathOutIllustrator, withFill(kPaintFill, linear.get())),
            "1 O\r" + kPenAI + "1 XR\rBb\r1 (Blue) -100 0 0 200 1 0 0 1 0 0 Bg\rF\r0 BB\r");
  EXPECT_EQ(paint(PathOutIllustrator, withFill(kPaintFill, radial.get()), 1),
            "1 O\r" + kPenAI + "1 XR\rBb\r0 0 0 0 Bh\r1 (Glow) 0 0 0 75 1 0 0 1 0 0 Bg\rf\r0 BB\r");
  EXPECT_EQ(
      paint(PathOutIllustrator, withFill(kPaintFillAndStroke, radial.get()), 0),
      "1 R\r1 O\r" + kPenAI + "1 XR\r0 0 0 1 K\rBb\r0 0 0 0 Bh\r1 (Glow) 0 0 0 75 1 0 0 1 0 0 Bg\rB\r1 BB\r");
  // PDF: clip, the shading mapped from its unit space, restore; a fill and
  // stroke paints no stroke here.
  EXPECT_EQ(paint(PathOutPDF, withFill(kPaintFill, linear.get())),
            "/GSNy gs\r" + kPenPDF + "q\rW* n\r200 0 0 -200 -100 0 cm\rBX /Sh2 sh EX Q\r");
  const std::string both = paint(PathOutPDF, withFill(kPaintFillAndStroke, radial.get()));
  EXPECT_EQ(both, "/GSYy gs\r" + kPenPDF + "0 0 0 1 K\rq\rW* n\r75 0 0 75 0 0 cm\rBX /Sh3 sh EX Q\r");

  // A turned radial gradient: the turn and scale about (8191, 8191).
  radial->itsAngle = 30;
  const double c = std::cos(std::numbers::pi / 6), s = std::sin(std::numbers::pi / 6);
  const std::string expected = "0 0 30 75 " + Trimmed(c) + " -0.5 0.5 " + Trimmed(c) + " " +
                               Trimmed(((1 - c) - s) * 8191) + " " + Trimmed(((s + 1) - c) * 8191) + " Bg\r";
  std::string text = paint(PathOutIllustrator, withFill(kPaintFill, radial.get()));
  EXPECT_NE(text.find(std::string("(Unknown Gradient) ") + expected), std::string::npos) << text;

  // Angles of 190 and -170 lay the same axis; the instance keeps 190. A
  // gradient missing from the list has no name and, in PDF, no shading: the
  // clipped area (the page here) is filled with its middle colour in CMYK.
  linear->itsAngle = 190;
  const std::string a = paint(PathOutIllustrator, withFill(kPaintFill, linear.get()));
  linear->itsAngle = -170;
  const std::string b = paint(PathOutIllustrator, withFill(kPaintFill, linear.get()));
  EXPECT_NE(a.find(" 190 "), std::string::npos) << a;
  EXPECT_NE(b.find(" -170 "), std::string::npos) << b;
  EXPECT_EQ(a.substr(0, a.find(" 190 ")), b.substr(0, b.find(" -170 ")));
  EXPECT_NE(a.find("(Unknown Gradient)"), std::string::npos);
  const std::string unlisted = paint(PathOutPDF, withFill(kPaintFill, linear.get()));
  EXPECT_EQ(unlisted.find("/Sh"), std::string::npos) << unlisted;
  EXPECT_NE(unlisted.find(" k\r-100 -50 200 100 re\rf\rQ\r"), std::string::npos) << unlisted;

  // With gradients replaced by spots: a spot fill.
  linear->itsAngle = 0;
  EXPECT_NE(paint(PathOutIllustrator, withFill(kPaintFill, linear.get()), 0, PaintPlain, true)
                .find("(Blue) 0 x\rF\r"),
            std::string::npos);
  const std::string spot = paint(PathOutPDF, withFill(kPaintFill, linear.get()), 0, PaintPlain, true);
  // The replacement spot is not among the used colours: process values.
  EXPECT_NE(spot.find("0 0 0 0.5 k\rf*\r"), std::string::npos) << spot;
  // Listed, it is named by its Separation space.
  xColorObj replacement;
  linear->MakeReplacementSpot(&replacement);
  paint.colors.Append(new xColorObj(replacement));
  const std::string listed = paint(PathOutPDF, withFill(kPaintFill, linear.get()), 0, PaintPlain, true);
  EXPECT_NE(listed.find("/CS1 cs 1 scn\rf*\r"), std::string::npos) << listed;
  paint.colors.DeleteAll();
  EXPECT_EQ(spot.find("sh "), std::string::npos);

  // A gradient stroke (written as an outline's fill in Illustrator).
  xPaintStyleObject stroke = PaintOf(kPaintStroke, CMYK(0, 0, 0, 1), CMYK(0, 0, 0, 1));
  stroke.itsStrokePaint->SetGradient(linear.get());
  EXPECT_EQ(paint(PathOutIllustrator, stroke, 0, PaintWidthOutline),
            "1 R\r1 O\r" + kOutlinePenAI + "0 XR\rBb\r1 (Blue) -100 0 0 200 1 0 0 1 0 0 Bg\rf\r0 BB\r");
  EXPECT_EQ(paint(PathOutPDF, stroke, 0, PaintWidthOutline),
            "/GSNy gs\r" + kOutlinePenPDF + "q\rW n\r200 0 0 -200 -100 0 cm\rBX /Sh2 sh EX Q\r");
}

TEST(PathPaint, ObjectGradientsSpanTheElementsPaths) {
  Painter paint;
  std::unique_ptr<xGradientObj> linear(NamedGradient("Blue", kGradientLinear, 0));
  paint.gradients.Append(new xGradientObj(linear.get(), false));

  // An element whose one path is the rectangle (-10, -5) .. (30, 15).
  XElement element;
  const xPaintStyleObject outline = Pen(1, kPaintStroke);
  element.AddSplinePoints(MakePath({Line({-10, -5}, {30, -5}), Line({30, -5}, {30, 15}),
                                    Line({30, 15}, {-10, 15}), Line({-10, 15}, {-10, -5})},
                                   true, outline)
                              .release());
  xPaintStyleObject pen = PaintOf(kPaintFill, CMYK(0, 0, 0, 1), CMYK(0, 0, 0, 1));
  pen.itsFillPaint->SetGradient(linear.get());
  auto write = [&](PathOutputMode mode) {
    MemoryStream s;
    PathOutputTarget target(mode, s.get(), &paint.pane);
    target.Lists() = paint.lists;
    target.EmitPaint(&element, 1, PaintPlain, mode, &pen);
    return s.Text();
  };
  // The axis runs across the rectangle through its middle: from (-10, 5) to
  // (30, 5), in PDF moved by half the page of 200 by 100.
  EXPECT_NE(write(PathOutIllustrator).find("Bb\r1 (Blue) -10 5 0 40 1 0 0 1 0 0 Bg\rf\r0 BB\r"),
            std::string::npos);
  EXPECT_NE(write(PathOutPDF).find("q\rW* n\r40 0 0 -40 90 55 cm\rBX /Sh1 sh EX Q\r"), std::string::npos);
  element.DeleteSplines(false);
}

// An object-relative linear gradient at 30 degrees on a member of a compound
// path: the box is the union of the members' paths measured in the frame
// turned by 30 degrees, its two corners turned back by 30 degrees about its
// centre, and the axis runs over that box.
TEST(PathPaint, AnObjectGradientAtAnAngleOnACompoundPath) {
  Painter paint;
  std::unique_ptr<xGradientObj> linear(NamedGradient("Blue", kGradientLinear, 30));
  paint.gradients.Append(new xGradientObj(linear.get(), false));

  // Two members side by side, together the rectangle (-10, -5) .. (10, 5),
  // drawn before their compound path.
  element_test_kinds::Layer layer;
  element_test_kinds::CompoundPath compound;
  XElement left, right;
  const xPaintStyleObject outline = Pen(1, kPaintStroke);
  auto rectangle = [&](XElement* e, double x0, double x1) {
    e->AddSplinePoints(MakePath({Line({x0, -5}, {x1, -5}), Line({x1, -5}, {x1, 5}), Line({x1, 5}, {x0, 5}),
                                 Line({x0, 5}, {x0, -5})},
                                true, outline)
                           .release());
  };
  rectangle(&left, -10, 0);
  rectangle(&right, 0, 10);
  layer.itsNextDrawn = &left;
  left.itsNextDrawn = &right;
  right.itsNextDrawn = &compound;
  for (XElement* e : {static_cast<XElement*>(&left), static_cast<XElement*>(&right),
                      static_cast<XElement*>(&compound)})
    e->itsAncestor = &layer;
  left.itsGroupParent = right.itsGroupParent = &compound;

  xPaintStyleObject pen = PaintOf(kPaintFill, CMYK(0, 0, 0, 1), CMYK(0, 0, 0, 1));
  pen.itsFillPaint->SetGradient(linear.get());
  auto write = [&](PathOutputMode mode) {
    MemoryStream s;
    PathOutputTarget target(mode, s.get(), &paint.pane);
    target.Lists() = paint.lists;
    target.EmitPaint(&left, 1, PaintPlain, mode, &pen);
    return s.Text();
  };
  // Measured at 30 degrees the rectangle spans half extents
  // a = 10 cos 30 + 5 sin 30 and b = 10 sin 30 + 5 cos 30 about (0, 0); the
  // corner (a, b) turned back lies at x = a cos 30 - b sin 30 = 5, so the box
  // has a half width of 5 and, marked, the axis a half length of 5 along
  // 30 degrees through (0, 0).
  const double c = std::cos(std::numbers::pi / 6), s = std::sin(std::numbers::pi / 6);
  const double a = 10 * c + 5 * s, b = 10 * s + 5 * c;
  const double half = a * c - b * s;
  EXPECT_NEAR(half, 5, 1e-12);
  const std::string ai = write(PathOutIllustrator);
  EXPECT_NE(ai.find("1 (Blue) " + Trimmed(-half * c) + " " + Trimmed(-half * s) + " 30 " + Trimmed(2 * half) +
                    " 1 0 0 1 0 0 Bg"),
            std::string::npos)
      << ai;
  // PDF: the axis from (x0, y0) to (x1, y1) moved by half the page of 200 by
  // 100 maps the shading's unit space.
  const double dx = 2 * half * c, dy = 2 * half * s;
  const std::string pdf = write(PathOutPDF);
  EXPECT_NE(pdf.find(Trimmed(dx) + " " + Trimmed(dy) + " " + Trimmed(dy) + " " + Trimmed(-dx) + " " +
                     Trimmed(100 - half * c) + " " + Trimmed(50 - half * s) + " cm"),
            std::string::npos)
      << pdf;

  left.DeleteSplines(false);
  right.DeleteSplines(false);
  for (XElement* e : {static_cast<XElement*>(&layer), static_cast<XElement*>(&left),
                      static_cast<XElement*>(&right), static_cast<XElement*>(&compound)})
    e->ClearLinks();
}
