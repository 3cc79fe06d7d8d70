// The wells' drawing byte for byte against a plain drawing of what they
// show, written here from their parts: the appearance's frame drawn
// directly, the swatch's border, the swatch (its colour's screen value, or
// the gradient drawn without any kept samples or pictures), the empty swatch
// when not live, and the drop ring. Each case is drawn twice through the
// view tree (a kept picture is made on the first and may serve on the
// second) over an opaque background and over a half-transparent one, with
// one well against the bitmap's corner.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

#include "colour/ColorObj.h"
#include "colour/Gradient.h"
#include "colour/Paint.h"
#include "tests/framework/AppFixture.h"
#include "tests/framework/ViewTestSupport.h"
#include "widgets/Appearance.h"
#include "widgets/Color2Well.h"
#include "widgets/ColorWell.h"
#include "widgets/ControlMetrics.h"

namespace {

constexpr int kWidth = 160, kHeight = 90;

host::Rect Inset(const host::Rect& r, double d) { return host::Rect{r.x + d, r.y + d, r.width - 2 * d, r.height - 2 * d}; }
host::RGBA ToRGBA(const ThemeRGBA& c) { return host::RGBA{c.red, c.green, c.blue, c.alpha}; }

xColorObj RGB(double r, double g, double b) {
  xColorObj c;
  c.SetRGB(0, nullptr, nullptr, r, g, b);
  return c;
}

// The plain drawing of one swatch: a colour filled (darkened by half when
// pressed), a gradient through its own drawing with no cache, or the empty
// swatch.
void PlainSwatch(host::GraphicsContext* c, const xGradient_or_xColor* paint, const host::Rect& r, bool live,
                 bool darken, bool dark) {
  if (!live) {
    c->SetFillColor(dark ? host::RGBA{0, 0, 0, 0.25} : host::RGBA{1, 1, 1, 0.25});
    c->FillRect(r);
  } else if (paint->itsColor != nullptr) {
    RGBAColor screen{0, 0, 0, 1};
    paint->itsColor->GetScreenRGBA(&screen, false);
    ThemeRGBA fill = screen;
    if (darken) DarkenColor(&fill, screen, 0.5);
    c->SetFillColor(ToRGBA(fill));
    c->FillRect(r);
  } else {
    c->SaveGState();
    c->BeginPath();
    c->AddRect(r);
    paint->itsGradient->Draw(r, false, c, 1, nullptr);
    c->RestoreGState();
  }
}

void PlainBorder(host::GraphicsContext* c, const ThemeRGBA& colour, const host::Rect& r, bool dashed) {
  static const double kDash[2] = {3, 3};
  c->SaveGState();
  if (dashed) c->SetLineDash(0, kDash, 2);
  c->SetLineWidth(1);
  c->SetStrokeColor(ToRGBA(colour));
  c->StrokeRect(r);
  c->RestoreGState();
}

void PlainRing(host::GraphicsContext* c, const ThemeRGBA& colour, const host::Rect& r) {
  c->SaveGState();
  c->SetLineWidth(2);
  c->SetStrokeColor(ToRGBA(colour));
  c->StrokeRect(Inset(r, 0.5));
  c->RestoreGState();
}

class WellDrawingTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    InstallAppearanceModule();
    root = std::make_unique<TestRootView>(kWidth, kHeight);
  }
  void TearDown() override {
    root.reset();
    AppTest::TearDown();
  }

  std::unique_ptr<host::Bitmap> Background(bool opaque) {
    auto bitmap = host::Bitmap::Create(kWidth, kHeight,
                                       opaque ? host::PixelLayout::kOpaqueRGB : host::PixelLayout::kPremultipliedARGB);
    bitmap->Fill(opaque ? host::RGBA{0.93, 0.93, 0.93, 1} : host::RGBA{0.3 * 0.5, 0.2 * 0.5, 0.1 * 0.5, 0.5});
    return bitmap;
  }
  std::unique_ptr<host::Bitmap> ThroughViews(bool opaque) {
    auto bitmap = Background(opaque);
    host::GraphicsContext c{*bitmap};
    root->Draw(MakeRect(0, 0, kWidth, kHeight), &c);
    c.Flush();
    return bitmap;
  }
  // The frame and the swatch's border of a well, as the plain drawing
  // gives them; answers the border's rectangle.
  host::Rect PlainFrame(host::GraphicsContext* c, XColorWell* well, bool live, ThemeRGBA* border, ThemeRGBA* ring) {
    AppearanceState look{};
    FillAppearanceStateForPane(&look, well);
    GetThemeColor(535, ring, &look);
    IntRect f;
    well->GetFrame(&f);
    const host::Rect frame = InWindow(well, f);
    look.controlState = well->GetWellState();
    DrawImageWellFrame(c, Inset(frame, GetImageWellThickness()), &look, nullptr);
    look.controlState = live ? 1 : 0;
    GetThemeColor(root->dark ? 401 : 400, border, &look);
    return Inset(frame, GetWellContentInset() - 0.5);
  }
  // A colour well as the plain drawing gives it: frame, border, swatch and,
  // when ringed, the drop ring, inside the well's drawable rectangle.
  void PlainColourWell(host::GraphicsContext* c, XColorWell* well, bool live, bool darken, bool dark, bool ringed) {
    ThemeRGBA border, ring;
    c->SaveGState();
    c->ClipToRect(InWindow(well, well->GetDrawableRect()));
    const host::Rect b = PlainFrame(c, well, live, &border, &ring);
    PlainBorder(c, border, b, false);
    const host::Rect s = Inset(b, 1);
    PlainSwatch(c, well->GetPaintObject(), s, live, darken, dark);
    if (ringed) PlainRing(c, ring, s);
    c->RestoreGState();
  }
  static bool SameBytes(const host::Bitmap& a, const host::Bitmap& b) {
    for (int y = 0; y < kHeight; ++y)
      if (std::memcmp(a.GetData() + y * a.GetStride(), b.GetData() + y * b.GetStride(), size_t(kWidth) * 4) != 0)
        return false;
    return true;
  }
  // A pane's rectangle in the window's drawing coordinates (y up).
  static host::Rect InWindow(CPane* pane, const IntRect& r) {
    const IntRect w = pane->PaneToWindowRect(r);
    return host::Rect{double(w.left), double(kHeight - w.bottom), double(w.right - w.left), double(w.bottom - w.top)};
  }
  // Draws through the views twice and compares both with the plain drawing.
  void Check(const std::function<void(host::GraphicsContext*)>& plain) {
    for (bool opaque : {true, false}) {
      SCOPED_TRACE(opaque ? "opaque" : "half-transparent");
      auto expected = Background(opaque);
      {
        host::GraphicsContext c{*expected};
        plain(&c);
        c.Flush();
      }
      for (int round = 0; round < 2; ++round) {
        auto drawn = ThroughViews(opaque);
        EXPECT_TRUE(SameBytes(*drawn, *expected)) << "round " << round;
      }
    }
  }

  std::unique_ptr<TestRootView> root;
};

// One colour well in each state: a colour and a gradient, live, pressed,
// with a drop pending, disabled, inactive, in the light and the dark look;
// one well against the bitmap's corner and one inside.
TEST_F(WellDrawingTest, ColourWellsInEveryStateGiveThePlainDrawingsBytes) {
  enum State { kLive, kPressed, kDrop, kDisabled, kInactive };
  struct Case {
    bool gradient;
    State state;
    bool dark;
  };
  const Case cases[] = {
      {false, kLive, false},     {true, kLive, false},    {false, kPressed, false}, {true, kPressed, false},
      {false, kDrop, false},     {true, kDrop, false},    {false, kDisabled, false}, {true, kDisabled, true},
      {true, kInactive, false},  {false, kLive, true},    {true, kLive, true},      {true, kDrop, true},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& k = cases[i];
    SCOPED_TRACE(i);
    root = std::make_unique<TestRootView>(kWidth, kHeight);
    root->dark = k.dark;
    auto* corner = new XColorWell(root.get(), nullptr, 46, 36, 0, 0, 0, 0, 0);
    auto* inside = new XColorWell(root.get(), nullptr, 61, 41, 70, 30, 0, 0, 0);
    const xColorObj colour = RGB(0.2, 0.55, 0.8);
    for (XColorWell* well : {corner, inside}) {
      well->itsGradientMode = k.gradient ? 1 : 0;
      well->SetColor(&colour, 0);
      if (k.state == kPressed) well->SetHighlighted(true);
      if (k.state == kDrop) well->SetWellHighlighted(true);
      if (k.state == kDisabled) well->SetEnabled(false);
    }
    if (k.state == kInactive) root->SetActive(false);
    ASSERT_EQ(corner->IsGradient(), k.gradient);
    const bool live = k.state != kDisabled && k.state != kInactive;
    Check([&](host::GraphicsContext* c) {
      for (XColorWell* well : {corner, inside})
        PlainColourWell(c, well, live, k.state == kPressed || k.state == kDrop, k.dark, k.state == kDrop);
    });
  }
}

// Two-paint wells: one part alone (the first, or the second in the first's
// place), and both parts (side by side with the second inset by the width's
// quarter, and stacked) with gradients and colours, and a switched-off
// dashed part.
TEST_F(WellDrawingTest, TwoPaintWellsGiveThePlainDrawingsBytes) {
  struct Case {
    int32_t mode;
    bool firstGradient, secondGradient, secondOff, stacked;
  };
  const Case cases[] = {
      {1, true, false, false, false}, {2, false, true, false, false}, {3, true, true, false, false},
      {3, false, true, true, false},  {3, true, false, false, true},  {3, true, true, true, true},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& k = cases[i];
    SCOPED_TRACE(i);
    root = std::make_unique<TestRootView>(kWidth, kHeight);
    auto* well = new XColor2Well(root.get(), nullptr, 60, 60, 0, 0, 0, 0);
    well->SetTwoPaintMode(k.mode);
    well->SetPartsEnabled(1, k.secondOff ? 0 : 1);
    well->itsStacked = k.stacked ? 1 : 0;
    const xColorObj first = RGB(0.9, 0.3, 0.1), second = RGB(0.1, 0.6, 0.3);
    well->itsGradientMode = k.firstGradient ? 1 : 0;
    well->SetColor(&first, 0);
    xGradient_or_xColor secondPaint;
    if (k.secondGradient) {
      xGradientObj g;
      g.SetDefaultFromColor(&second, false);
      secondPaint.SetGradient(&g);
    } else {
      secondPaint.SetColor(&second);
    }
    well->SetSecondPaint(&secondPaint);
    ASSERT_EQ(well->IsGradient(), k.firstGradient);
    Check([&](host::GraphicsContext* c) {
      ThemeRGBA border, ring;
      c->SaveGState();
      c->ClipToRect(InWindow(well, well->GetDrawableRect()));
      const host::Rect r = PlainFrame(c, well, true, &border, &ring);
      PlainBorder(c, border, r, false);
      host::Rect a = r, b = r;
      if (k.stacked) {
        a = host::Rect{r.x, r.y + r.height / 2, r.width, r.height / 2};
        b = host::Rect{r.x, r.y, r.width, r.height / 2};
      } else {
        const double q = double(int32_t(r.width / 4)) + 1;
        b = host::Rect{r.x + q, r.y + q, r.width - 2 * q, r.height - 2 * q};
      }
      PlainSwatch(c, k.mode == 2 ? well->GetSecondPaintObject() : well->GetPaintObject(), Inset(a, 1), true, false,
                  false);
      if (k.mode == 3) {
        PlainBorder(c, border, b, k.secondOff);
        PlainSwatch(c, well->GetSecondPaintObject(), Inset(b, 1), true, false, false);
      }
      c->RestoreGState();
    });
  }
}

// A well drawn once (its content kept as a picture) and then changed: the
// next drawings show the change, byte for byte as the plain drawing of the
// new state; a picture of the old paint, look or state never serves.
TEST_F(WellDrawingTest, AWellDrawnAgainShowsWhatChangedSinceItsLastDrawing) {
  enum Change { kOtherColour, kOtherGradient, kTurnedGradient, kAngle, kTurnedColour, kDisabled, kDark, kPressed,
                kDrop };
  struct Case {
    bool gradient;
    Change change;
  };
  const Case cases[] = {
      {false, kOtherColour}, {true, kOtherGradient}, {false, kTurnedGradient}, {true, kAngle},  {true, kTurnedColour},
      {false, kDisabled},    {true, kDisabled},      {false, kDark},           {true, kDark},   {false, kPressed},
      {false, kDrop},        {true, kDrop},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& k = cases[i];
    SCOPED_TRACE(i);
    root = std::make_unique<TestRootView>(kWidth, kHeight);
    auto* corner = new XColorWell(root.get(), nullptr, 46, 36, 0, 0, 0, 0, 0);
    auto* inside = new XColorWell(root.get(), nullptr, 61, 41, 70, 30, 0, 0, 0);
    const xColorObj before = RGB(0.2, 0.55, 0.8), after = RGB(0.7, 0.25, 0.1);
    for (XColorWell* well : {corner, inside}) {
      well->itsGradientMode = k.gradient ? 1 : 0;
      well->SetColor(&before, 0);
    }
    // Drawn over the opaque background, the one the check draws over first:
    // a picture kept from this drawing would serve there unless the change
    // reaches its key or drops it.
    ThroughViews(true);
    for (XColorWell* well : {corner, inside}) {
      switch (k.change) {
        case kOtherColour:
        case kOtherGradient:
          well->SetColor(&after, 0);
          break;
        case kTurnedGradient:
        case kAngle: {
          xGradientObj g;
          g.SetDefaultFromColor(&after, false);
          if (k.change == kAngle) {
            well->GetGradient(&g);
            g.itsAngle = 90;
          }
          well->SetGradient(&g, 0);
          break;
        }
        case kTurnedColour:
          well->itsGradientMode = 0;
          well->SetColor(&after, 0);
          break;
        case kDisabled:
          well->SetEnabled(false);
          break;
        case kDark:
          root->dark = true;
          break;
        case kPressed:
          well->SetHighlighted(true);
          break;
        case kDrop:
          well->SetWellHighlighted(true);
          break;
      }
    }
    ASSERT_EQ(corner->IsGradient(), k.change == kTurnedGradient || (k.gradient && k.change != kTurnedColour));
    const bool live = k.change != kDisabled, dark = k.change == kDark;
    const bool darken = k.change == kPressed || k.change == kDrop;
    Check([&](host::GraphicsContext* c) {
      for (XColorWell* well : {corner, inside}) PlainColourWell(c, well, live, darken, dark, k.change == kDrop);
    });
  }
}

}  // namespace
