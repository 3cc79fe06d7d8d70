/*
 * Turns a number format and a pixel length into evenly spaced ticks and draws them with labels
 * along one edge of a pane. Configure stores the format and has ComputeQuillRulerScale work out
 * the interval count, spacing, label step and remainder; drawing and labelling only read that
 * stored scale. The constructor runs Configure once for the first range, and a later format or
 * length takes effect only through another call. Clicks are separate from this: they send a
 * command to the supervisor when one is set.
 */
#include "tools/QuillRuler.h"

#include <cmath>
#include <numbers>

#include "foundation/StringHandler.h"
#include "framework/EventModifiers.h"
#include "host/Graphics.h"
#include "platform/ATSUITextHandler.h"
#include "widgets/Appearance.h"

SPIRELLE_REGISTER_CLASS(XQuillRuler, XPane)

namespace {

// The primes the coarsening tries, in order (the 50 up to 229).
constexpr int32_t kPrimes[50] = {2,   3,   5,   7,   11,  13,  17,  19,  23,  29,  31,  37,  41,
                                 43,  47,  53,  59,  61,  67,  71,  73,  79,  83,  89,  97,  101,
                                 103, 107, 109, 113, 127, 131, 137, 139, 149, 151, 157, 163, 167,
                                 173, 179, 181, 191, 193, 197, 199, 211, 223, 227, 229};
constexpr double kMinimumSpacing = 10;
// A spacing that coarsening leaves between this and kMinimumSpacing is kept; below this the inner
// ticks are dropped.
constexpr double kCollapseSpacing = 3;
constexpr double kLabelPoints = 7.5;
constexpr double kTickLength = 5;
constexpr double kHalfTickLength = 3;

host::RGBA ToRGBA(const ThemeRGBA& c) { return host::RGBA{c.red, c.green, c.blue, c.alpha}; }

}  // namespace

QuillRulerScale ComputeQuillRulerScale(const NumberFormat& format, double length) {
  QuillRulerScale s;
  double L = length;
  double unit = 0;
  int32_t k = 0, m = 0;
  const bool twoLevel = !format.decimalMode && format.twoLevel;
  if (format.decimalMode) {
    s.count = 10;
    s.valueStep = 10;
  } else {
    s.count = format.rangeMaximum - format.rangeMinimum;
    s.valueStep = 1;
    if (twoLevel) {
      k = format.rangeMaximum - format.rangeMinimum + 1;
      m = format.secondMaximum - format.secondMinimum;
      // Each first-level step spans m + 1 units, and m units are left over at the end. Ranges 0 to
      // 9 and 0 to 4 give k = 10, m = 4 and 49 units; over 490 pixels a unit is 10, so L drops to
      // 450, the spacing is 50 and the remainder 40.
      const double units = static_cast<double>(m + 1) * k - 1;
      unit = units > 0 ? L / units : 0;
      L -= m * unit;
    }
  }
  // A range of no steps still draws one interval.
  if (s.count < 1) s.count = 1;
  s.spacing = L / s.count;
  double gathered = 1;
  // Each pass merges intervals by a prime factor of the count, so count times gathered stays the
  // starting count and the ticks still fill L. 255 steps over 256 pixels go to 85, 51 and then 17
  // intervals, ending 15 steps and about 15.06 pixels apart.
  while (s.spacing < kMinimumSpacing) {
    int32_t p = 0;
    for (int32_t prime : kPrimes)
      if (s.count % prime == 0) {
        p = prime;
        break;
      }
    // No listed prime divides a count such as 1 or 233, so nothing more can be merged and the
    // spacing stays below the minimum.
    if (p == 0) break;
    if (p <= gathered) {
      s.count /= p;
      s.spacing *= p;
      s.valueStep *= p;
      gathered *= p;
    } else {
      // A prime larger than the gathered factor replaces it instead of multiplying it, which keeps
      // the steps finer: 85 intervals of 3 become 51 of 5, not 17 of 15.
      s.count = static_cast<int32_t>(std::trunc(s.count * gathered / p));
      s.spacing = s.spacing / gathered * p;
      s.valueStep = s.valueStep / gathered * p;
      gathered = p;
    }
    if (s.count < 1) break;
  }
  // One interval takes the whole length: 233 steps over 466 pixels are 2 pixels apart and become a
  // single interval of 466 with step 233.
  if (s.spacing < kCollapseSpacing || s.count < 1) {
    const int32_t n = s.count < 1 ? 1 : s.count;
    s.spacing *= n;
    s.valueStep *= n;
    s.count = 1;
  }
  if (twoLevel) s.remainder = unit * (static_cast<double>(m + 1) * k - 1) - s.spacing * s.count;
  return s;
}

XQuillRuler::XQuillRuler(CView* enclosure, CBureaucrat* supervisor, int32_t startOffset, int32_t orientation,
                         int32_t rangeMinimum, double length, int32_t rangeMaximum, int32_t width, int32_t height,
                         int32_t h, int32_t v, int32_t horizontalSizing, int32_t verticalSizing)
    : XPane(enclosure, supervisor, width, height, h, v, horizontalSizing, verticalSizing),
      itsOrientation(orientation),
      itsStartOffset(startOffset) {
  InitNumberFormat(&itsFormat);
  itsFormat.rangeMinimum = rangeMinimum;
  itsFormat.rangeMaximum = rangeMaximum;
  itsFormat.secondMinimum = rangeMinimum;
  itsFormat.secondMaximum = rangeMaximum;
  // The copy keeps Configure from being handed its own itsFormat as the source to copy from.
  NumberFormat own = itsFormat;
  Configure(&own, length);
  SetClickTakesTarget(true);
  SetMouseSensitive(false);
}

XQuillRuler::~XQuillRuler() = default;

// The scale is recomputed on each call, but a redraw is requested only when the format changed; a
// caller that changes the length alone has to see to the redraw.
void XQuillRuler::Configure(const NumberFormat* format, double length) {
  const bool changed = CopyNumberFormat(&itsFormat, format);
  itsScale = ComputeQuillRulerScale(itsFormat, length);
  if (changed) Refresh();
}

void XQuillRuler::SetClickCommand(CommandNumber command) {
  itsClickCommand = command;
  SetMouseSensitive(command != 0);
}

void XQuillRuler::DoClick(const IntPoint&, const EventModifiers* modifiers) {
  if (itsClickCommand == 0 || !IsEnabledAndActive()) return;
  if (modifiers != nullptr && modifiers->clickCount > 0 && GetSupervisor() != nullptr)
    GetSupervisor()->DoCommand(itsClickCommand);
}

void XQuillRuler::GetTickLabel(int32_t i, xCFStringHandler* label) const {
  label->Clear();
  if (itsFormat.decimalMode) {
    label->AppendNumber(2, true, itsScale.valueStep * i);
    return;
  }
  if (i > itsFormat.rangeMaximum) return;
  // Labels count up from the range's minimum: with minimum 1 and step 5, tick 2 reads 11.
  label->AppendNumber(2, true, itsScale.valueStep * i + itsFormat.rangeMinimum);
}

void XQuillRuler::DrawContent(const IntRect&) {
  host::GraphicsContext* c = BeginDrawing();
  if (c == nullptr) return;
  AppearanceState look{};
  FillAppearanceStateForPane(&look, this);
  ThemeRGBA base{}, colour{};
  GetThemeColor(106, &base, &look);
  const double fade = (!IsEnabled() || !IsActive()) ? 0.75 : (IsDarkAppearance() ? 0.5 : 0.25);
  FadeColor(&colour, base, fade);
  const host::Rect frame = GetFrameCGRect();
  c->SaveGState();
  c->TranslateCTM(frame.x, frame.y);
  c->SetStrokeColor(ToRGBA(colour));
  c->SetLineWidth(1);
  const bool horizontal = itsOrientation == kQuillRulerHorizontal;
  const bool twoLevel = !itsFormat.decimalMode && itsFormat.twoLevel;
  const double start = itsStartOffset;
  // The half pixel centres a one-pixel line on a pixel row or column instead of letting it
  // straddle two.
  const double end = std::trunc(start + itsScale.count * itsScale.spacing + itsScale.remainder) + 0.5;
  const double base0 = horizontal ? frame.height - 0.5 : frame.width - 0.5;
  // The a values run along the ruler and the b values across it; swapping them here lets the same
  // calls serve both orientations.
  auto line = [&](double a0, double b0, double a1, double b1) {
    c->BeginPath();
    if (horizontal) {
      c->MoveTo(a0, b0);
      c->LineTo(a1, b1);
    } else {
      c->MoveTo(b0, a0);
      c->LineTo(b1, a1);
    }
    c->StrokePath();
  };
  line(std::trunc(start) + 0.5, base0, end, base0);
  XATSUITextHandler text;
  text.SetFontCode(XATSUITextHandler::kDefaultFontCode, kLabelPoints);
  text.SetRGBColor(0, colour.red, colour.green, colour.blue, colour.alpha);
  xCFStringHandler label;
  for (int32_t i = 0; i <= itsScale.count; ++i) {
    const double at = std::trunc(start + i * itsScale.spacing);
    line(at + 0.5, base0, at + 0.5, base0 - kTickLength);
    GetTickLabel(i, &label);
    if (!label.IsEmpty()) {
      text.SetText(&label);
      double w = 0, h = 0;
      text.GetTextSize(&w, &h);
      c->SaveGState();
      if (horizontal) {
        c->TranslateCTM(at - std::trunc(w * 0.5), kTickLength);
      } else {
        // Rotated a quarter turn: the labels read from bottom to top.
        c->TranslateCTM(kTickLength, at - std::trunc(w * 0.5) + 0.5);
        c->RotateCTM(std::numbers::pi / 2);
        // After the quarter turn the text's own y axis points towards smaller x, so moving by -h
        // puts the label's box on the larger-x side of the origin set above.
        c->TranslateCTM(0, -h);
      }
      text.Draw(c, 0, 0, 0);
      c->RestoreGState();
    }
    // A half tick stands between two ticks, so none follows the last one; two-level rulers go
    // without.
    if (i != itsScale.count && !twoLevel) {
      const double half = std::trunc(at + itsScale.spacing * 0.5) + 0.5;
      line(half, base0, half, base0 - kHalfTickLength);
    }
  }
  // The closing tick of a two-level ruler has no label; in the 490-pixel example it stands 40
  // pixels past the last labelled tick at 450.
  if (itsScale.remainder != 0) {
    const double last = start + itsScale.count * itsScale.spacing + itsScale.remainder + 0.5;
    line(last, base0, last, base0 - kTickLength);
  }
  c->RestoreGState();
  EndDrawing(c);
}
