/*
 * Turns the desktop's colours and a control's state into theme colours, and paints buttons, boxes,
 * scroll bars, sliders and frames with them. A painter takes an AppearanceState, usually begun by
 * FillAppearanceStateForPane and completed by the caller. Bezel painters pass it to
 * MakeBevelColors, aim a BevelRecord at the resulting set and hand that record to a shape
 * function; simpler painters ask GetThemeColor directly. Theme colours come from
 * ComputeThemeColor, which reads base colours from one shared cache that is refilled on the first
 * lookup after MarkSystemColorsStale. InstallAppearanceModule publishes the colour functions to
 * the framework.
 */
#include "widgets/Appearance.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <vector>

#include "foundation/AppCore.h"
#include "foundation/AppServices.h"
#include "framework/Pane.h"
#include "framework/View.h"
#include "platform/DrawingPrimitives.h"
#include "platform/RectConversions.h"
#include "widgets/ControlMetrics.h"

namespace {

using host::SystemColor;

// The fallback of the theme lookups: GetThemeColor writes it before it looks at the state or the
// id, and a Recipe starts from it unless a case sets another start.
constexpr ThemeRGBA kWhite{1, 1, 1, 1};
constexpr ThemeRGBA kBlack{0, 0, 0, 1};

// The desktop's named colours, read in full on the first lookup after each
// stale mark. No lock: the cache lives on the main thread.
struct SystemColorCache {
  // Entries belong to the dark flag of the state that caused the last refresh and are not kept per
  // appearance. An entry that cannot be read keeps its former value, which is opaque black before
  // the first successful read.
  ThemeRGBA entries[host::kSystemColorCount];
  bool stale = true;
  SystemColorCache() {
    for (ThemeRGBA& entry : entries) entry = kBlack;
  }
};
SystemColorCache gCache;

// All four parts at exactly zero is the mark for "paint nothing" in a bevel's face, highlight and
// shadow. Opaque black has alpha 1 and transparent white has colour parts of 1, so neither counts
// as unset.
bool IsAllZero(const ThemeRGBA& c) { return c.red == 0 && c.green == 0 && c.blue == 0 && c.alpha == 0; }

bool Retina(const AppearanceState& s) { return s.backingScale > 1; }

// A negative d shrinks the rectangle about its centre: {10, 10, 20, 20} by -0.5 gives {10.5, 10.5,
// 19, 19}. Sizes are not held at zero, so shrinking by more than half a side leaves a negative
// width or height.
host::Rect Grown(const host::Rect& r, double d) { return {r.x - d, r.y - d, r.width + 2 * d, r.height + 2 * d}; }

ThemeRGBA WithAlpha(ThemeRGBA c, double alpha) {
  c.alpha = alpha;
  return c;
}

// The recipe every theme colour follows: a start, then lighten, then darken,
// then a final alpha or a fade.
struct Recipe {
  ThemeRGBA start = kWhite;
  double lighten = 0;
  double darken = 0;
  double alpha = -1;  // the final alpha when not negative
  double fade = 0;
};

// The alpha must come after the shading, because LightenColor on pure white and DarkenColor on
// pure black change the alpha instead of the colour, and a final alpha has to win over that.
// Example: opaque black lightened by 0.15 gives a grey of 0.15 with alpha 1.
ThemeRGBA Apply(const Recipe& r) {
  ThemeRGBA c = r.start;
  if (r.lighten > 0) LightenColor(&c, c, r.lighten);
  if (r.darken > 0) DarkenColor(&c, c, r.darken);
  if (r.alpha >= 0) c.alpha = r.alpha;
  if (r.fade > 0) {
    ClampColor(&c);
    c.alpha *= 1 - r.fade;
  }
  ClampColor(&c);
  return c;
}

ThemeRGBA Base(SystemColor base, const AppearanceState& s) {
  // GetSystemBaseColor leaves its output alone when the index is out of range, so white is what
  // the recipe then starts from.
  ThemeRGBA c = kWhite;
  GetSystemBaseColor(base, &c, &s);
  return c;
}

// An alpha chosen by state (and value): the states 0, 1, 2, 6 for value 0
// and value 1; false for any other state.
bool AlphaByState(const AppearanceState& s, const double v0[4], const double v1[4], double* alpha) {
  // The tables' column order is disabled, enabled, pressed, hovered; it differs from the order in
  // MakeThemeColorSet, so the two must not share tables. On false the alpha is untouched and the
  // callers keep the start colour's own alpha, which is opaque for ink.
  int column;
  switch (s.controlState) {
    case kStateDisabled: column = 0; break;
    case kStateEnabled: column = 1; break;
    case kStatePressed: column = 2; break;
    case kStateHovered: column = 3; break;
    default: return false;
  }
  *alpha = s.value == 1 ? v1[column] : v0[column];
  return true;
}

// A fixed grey level by state and value: S1 V0, S1 V1, S6 V0, S6 V1, S2 V0,
// S2 V1, S0 V0, S0 V1, light then dark.
struct GreyRow {
  double light[8];
  double dark[8];
};
// Rows stand in id order, because FixedGrey finds its row as id - 521. Inserting or removing a row
// in the middle would shift the greys of the ids after it.
constexpr GreyRow kGreys[7] = {
    {{0.3, 0.15, 0.15, 0.15, 0, 0, 0.5, 0.5}, {0.7, 0.85, 0.85, 0.85, 1, 1, 0.4, 0.4}},              // 521
    {{0.3, 0.92, 0.15, 0.92, 0, 1, 0.5, 0.5}, {0.7, 0.92, 0.85, 0.92, 1, 1, 0.4, 0.5}},              // 522
    {{0.37, 0.3, 0.3, 0.25, 0.15, 0.15, 0.6, 0.5}, {0.7, 0.85, 0.85, 0.85, 1, 1, 0.4, 0.4}},         // 523
    {{0.45, 0.15, 0.3, 0.15, 0.2, 0, 0.7, 0.5}, {0.7, 0.85, 0.85, 0.85, 1, 1, 0.4, 0.4}},            // 524
    {{0.6, 0.87, 0.35, 0.87, 0.25, 0.87, 0.7, 0.55}, {0.7, 0.87, 0.85, 0.87, 1, 0.87, 0.4, 0.8}},    // 525
    {{0.3, 0.3, 0.15, 0.15, 0, 0, 0.5, 0.5}, {0.8, 0.8, 0.9, 0.9, 1, 1, 0.6, 0.6}},                  // 526
    {{0.15, 0.97, 0.15, 0.97, 0.15, 0.97, 0.4, 0.3}, {0.85, 0.97, 0.85, 0.97, 0.85, 0.97, 0.7, 0.8}}, // 527
};

// A column is the state's pair plus the value, with values other than 1 counted as 0. Pressed with
// value 1 gives 4 + 1 = 5; a state outside the four gives -1, which must be tested before
// indexing.
int StateColumn(const AppearanceState& s) {
  const int v = s.value == 1 ? 1 : 0;
  switch (s.controlState) {
    case kStateEnabled: return 0 + v;
    case kStateHovered: return 2 + v;
    case kStatePressed: return 4 + v;
    case kStateDisabled: return 6 + v;
    default: return -1;
  }
}

// The id must lie in 521 to 527, which is not checked here; the switch in ComputeThemeColor
// ensures it. Example: id 522, light, pressed, value 1 reads row 1, column 5, a grey of 1, while
// value 0 reads column 4, a grey of 0. On false the output is untouched.
bool FixedGrey(ThemeColorId id, const AppearanceState& s, ThemeRGBA* out) {
  const int column = StateColumn(s);
  if (column < 0) return false;
  const GreyRow& row = kGreys[id - 521];
  const double g = s.dark ? row.dark[column] : row.light[column];
  *out = {g, g, g, 1};
  return true;
}

// The value matters in one place, the enabled state in dark mode, where value 1 takes the brighter
// red of the hovered state. Light mode darkens on press from 1 to 0.88, dark mode brightens on
// press to 1.
bool FixedRed(const AppearanceState& s, ThemeRGBA* out) {
  const ThemeRGBA bright{1, 0.25, 0.25, 1};
  const ThemeRGBA mid{0.88, 0.22, 0.22, 1};
  const ThemeRGBA high{0.95, 0.24, 0.24, 1};
  switch (s.controlState) {
    case kStateEnabled:
      *out = !s.dark ? bright : (s.value == 1 ? high : mid);
      return true;
    case kStateHovered:
      *out = high;
      return true;
    case kStatePressed:
      *out = s.dark ? bright : mid;
      return true;
    case kStateDisabled:
      *out = s.dark ? ThemeRGBA{0.6, 0.15, 0.15, 1} : ThemeRGBA{0.98, 0.6, 0.6, 1};
      return true;
    default:
      return false;
  }
}

// The theme colour, or false for an id that has none.
bool ComputeThemeColor(ThemeColorId id, const AppearanceState& s, ThemeRGBA* out) {
  // A case normally just fills the recipe, and Apply at the end turns it into the colour. The
  // fixed greys and the fixed red write the output themselves and return early, so settings made
  // to the recipe there would have no effect. An unknown id returns false before anything is
  // written.
  const bool dark = s.dark != 0;
  const int st = s.controlState;
  const bool v1 = s.value == 1;
  const ThemeRGBA ink = dark ? kWhite : kBlack;  // the alpha-only ids start here
  Recipe r;
  double a = 0;
  switch (id) {
    case 100: r.start = Base(SystemColor::kControlText, s); break;
    case 101:
    case 105: r.start = Base(SystemColor::kDisabledControlText, s); break;
    case 102: r.start = Base(SystemColor::kAlternateSelectedControlText, s); break;
    case 103: r.start = Base(SystemColor::kSelectedControlText, s); break;
    case 104: r.start = Base(SystemColor::kLabel, s); break;
    case 106: r.start = Base(SystemColor::kText, s); break;
    case 107: r.start = Base(SystemColor::kSelectedText, s); break;
    case 108: r.start = Base(SystemColor::kTextBackground, s); break;
    case 109: r.start = Base(SystemColor::kSelectedTextBackground, s); break;
    case 110: r.start = kBlack; r.alpha = 0.9; break;
    case 111: r.start = kWhite; r.alpha = 0.95; break;
    case 112: r.start = Base(SystemColor::kPlaceholderText, s); break;
    case 113: r.start = Base(SystemColor::kLink, s); break;
    case 114: r.start = Base(SystemColor::kSelectedMenuItemText, s); break;
    case 200: {
      r.start = Base(SystemColor::kControl, s);
      // The amount goes to lighten in dark mode and to darken in light mode, so a pressed or
      // switched-on control moves away from its surroundings in both. With a base grey of 0.8 in
      // light mode, value 1 at rest (0.6) gives 0.32 and a press (0.7) gives 0.24; k = 0 leaves
      // the base as it is.
      double k = 0;
      if (st == kStatePressed)
        k = v1 ? (dark ? 0.8 : 0.7) : 0.15;
      else if (v1)
        k = 0.6;
      (dark ? r.lighten : r.darken) = k;
      break;
    }
    case 201: r.start = Base(SystemColor::kControl, s); r.alpha = 0.5; break;
    case 202:
      r.start = Base(SystemColor::kAccent, s);
      if (st == kStatePressed) r.darken = 0.15;
      break;
    case 300:
      if (dark) {
        r.start = Base(SystemColor::kControlBackground, s);
        r.alpha = 0.34;
      } else {
        r.start = Base(SystemColor::kGrid, s);
        // The line is darkened twice as much on a high-density screen, where ButtonRecord makes it
        // half a unit wide instead of one.
        r.darken = Retina(s) ? 0.1 : 0.05;
      }
      break;
    case 301:
      r.start = Base(dark ? SystemColor::kControlBackground : SystemColor::kGrid, s);
      r.alpha = dark ? 0.25 : 0.75;
      break;
    case 302:
      // Starts from the finished colour of id 530, not from a desktop colour, so a change to 530
      // shows here too. In light mode 530 is a grey of 0.95: at rest it is lightened by 0.5 to
      // 0.975, and when pressed it is darkened by 0.15 to 0.8075. The nesting ends because 530
      // calls no other id.
      ComputeThemeColor(530, s, &r.start);
      if (st == kStatePressed)
        (dark ? r.lighten : r.darken) = 0.15;
      else if (!dark)
        r.lighten = 0.5;
      if (st == kStateDisabled) r.alpha = 0.75;
      break;
    case 303:
      r.start = Base(SystemColor::kGrid, s);
      if (st == kStateDisabled) r.alpha = 0.75;
      break;
    case 304:
      r.start = Base(SystemColor::kGrid, s);
      if (!dark) r.darken = 0.13;
      if (st == kStateDisabled) r.alpha = 0.75;
      break;
    case 305:
    case 309: {
      r.start = Base(SystemColor::kControl, s);
      // At rest with value 0 the dark face is the plain base colour, while the light one is
      // already darkened by 0.1. Turning the value on adds more than a press alone does, 0.25
      // against 0.15, and both together give 0.35.
      double k;
      if (st == kStatePressed)
        k = v1 ? 0.35 : 0.15;
      else
        k = v1 ? 0.25 : (dark ? 0 : 0.1);
      (dark ? r.lighten : r.darken) = k;
      break;
    }
    case 306:
    case 310:
      r.start = Base(SystemColor::kControl, s);
      r.alpha = 0.5;
      if (v1) (dark ? r.lighten : r.darken) = 0.25;
      break;
    case 307:
    case 311:
      if (dark) {
        r.start = Base(SystemColor::kControlBackground, s);
        r.alpha = 0.34;
      } else {
        r.start = Base(SystemColor::kGrid, s);
        r.darken = Retina(s) ? 0.2 : 0.15;
      }
      break;
    case 308:
    case 312:
      if (dark) {
        r.start = Base(SystemColor::kControlBackground, s);
        r.alpha = 0.25;
      } else {
        r.start = Base(SystemColor::kGrid, s);
        r.darken = 0.05;
        r.alpha = 0.75;
      }
      break;
    case 313:
    case 314: {
      // The columns follow AlphaByState: disabled, enabled, pressed, hovered. With value 0 the
      // first two are 0, so nothing shows at rest, and in light mode hovering gives black at 0.13
      // and a press black at 0.20. A state outside the four leaves the ink opaque.
      static constexpr double kL0[4] = {0, 0, 0.20, 0.13}, kL1[4] = {0.10, 0.15, 0.15, 0.15};
      static constexpr double kD0[4] = {0, 0, 0.20, 0.13}, kD1[4] = {0.13, 0.20, 0.20, 0.20};
      r.start = ink;
      if (AlphaByState(s, dark ? kD0 : kL0, dark ? kD1 : kL1, &a)) r.alpha = a;
      break;
    }
    case 315:
      switch (st) {
        case kStateDisabled: r.start = ink; r.alpha = v1 ? 0.15 : 0; break;
        // The one state that does not start from ink in both values: with value 0 dark mode uses
        // black at 0.05 and light mode white at 0.5, the opposite of the ink. With value 1 it is
        // the ink again, at 0.20 or 0.15.
        case kStateEnabled:
          if (dark)
            r.start = v1 ? WithAlpha(kWhite, 0.20) : WithAlpha(kBlack, 0.05);
          else
            r.start = v1 ? WithAlpha(kBlack, 0.15) : WithAlpha(kWhite, 0.5);
          break;
        case kStatePressed: r.start = ink; r.alpha = dark ? 0.20 : 0.15; break;
        case kStateHovered: r.start = ink; r.alpha = v1 ? (dark ? 0.20 : 0.15) : 0.08; break;
        default: break;
      }
      break;
    case 316:
      // An unknown state leaves the recipe at its defaults, which gives opaque white.
      if (st != kStateDisabled && st != kStateEnabled && st != kStatePressed && st != kStateHovered) break;
      r.start = ink;
      r.alpha = st == kStateDisabled ? 0.25 : 0.5;
      break;
    case 400:
    case 401: {
      static constexpr double kA[4] = {0.4, 0.9, 1, 0.9};
      r.start = id == 400 ? kBlack : kWhite;
      if (AlphaByState(s, kA, kA, &a)) r.alpha = a;
      break;
    }
    case 500: r.start = ink; r.alpha = 0.1; break;
    case 501: r.start = ink; r.alpha = st == kStateDisabled ? 0.05 : (dark ? 0.15 : 0.20); break;
    case 502: {
      static constexpr double kL0[4] = {0, 0, 0.15, 0.08}, kL1[4] = {0.05, 0.11, 0.15, 0.11};
      static constexpr double kD0[4] = {0, 0, 0.20, 0.08}, kD1[4] = {0.05, 0.13, 0.20, 0.13};
      r.start = ink;
      if (AlphaByState(s, dark ? kD0 : kL0, dark ? kD1 : kL1, &a)) r.alpha = a;
      break;
    }
    case 503: {
      static constexpr double kL0[4] = {0, 0, 0.15, 0.08}, kL1[4] = {0.13, 0.34, 0.25, 0.25};
      static constexpr double kD0[4] = {0, 0, 0.20, 0.08}, kD1[4] = {0.13, 0.34, 0.34, 0.34};
      r.start = ink;
      if (AlphaByState(s, dark ? kD0 : kL0, dark ? kD1 : kL1, &a)) r.alpha = a;
      break;
    }
    case 504:
      r.start = kBlack;
      r.alpha = dark ? (st == kStateDisabled ? 0.45 : 0.6) : 0.03;
      break;
    case 505:
    case 506:
      // A press looks the same for both ids and in both appearances: the accent colour darkened by
      // 0.15 at half alpha. Below it the ids differ in alpha alone, and a state that is not
      // disabled, enabled or hovered keeps the alpha of the desktop colour.
      if (st == kStatePressed) {
        r.start = Base(SystemColor::kAccent, s);
        r.darken = 0.15;
        r.alpha = 0.5;
        break;
      }
      r.start = Base(dark ? SystemColor::kControlBackground : SystemColor::kGrid, s);
      if (st == kStateDisabled) {
        r.alpha = (id == 506 && dark) ? 0.34 : 0.5;
      } else if (st == kStateEnabled || st == kStateHovered) {
        if (id == 505)
          r.alpha = dark ? 0.75 : (Retina(s) ? 0.95 : 0.8);
        else
          r.alpha = dark ? 0.5 : 0.6;
      }
      break;
    case 507: r.start = Base(SystemColor::kGrid, s); break;
    case 508:
      ComputeThemeColor(530, s, &r.start);
      if (!dark) r.lighten = 0.75;
      break;
    case 509:
      // The appearances build on different ids. Dark takes 530, a grey of 0.15, down to 0.1275;
      // light takes the ink of 510 and multiplies its alpha, so 0.22 at rest becomes 0.198 and
      // 0.49 when pressed becomes 0.441.
      if (dark) {
        ComputeThemeColor(530, s, &r.start);
        r.darken = 0.15;
      } else {
        ComputeThemeColor(510, s, &r.start);
        r.alpha = r.start.alpha * 0.9;
      }
      break;
    case 510:
      r.start = ink;
      if (st == kStatePressed || st == kStateHovered)
        r.alpha = dark ? 0.51 : 0.49;
      else
        r.alpha = dark ? 0.32 : 0.22;
      break;
    case 511:
      r.start = ink;
      r.alpha = st == kStateDisabled ? 0.13 : (dark ? 0.23 : 0.30);
      break;
    case 512:
      r.start = ink;
      if (dark)
        r.alpha = st == kStateDisabled ? 0.05 : 0.23;
      else
        r.alpha = st == kStateDisabled ? (Retina(s) ? 0.30 : 0.25) : 0.30;
      break;
    case 513:
      // The darkening of white gives the grey directly, since white times (1 - k) is 1 - k. Dark
      // mode has 0.45 when disabled and 0.775 at rest or hovered; light mode has 0.95 when
      // disabled and plain white at rest; a press gives 0.9 in both.
      r.start = kWhite;
      if (st == kStateDisabled)
        r.darken = dark ? 0.55 : 0.05;
      else if (st == kStatePressed)
        r.darken = 0.1;
      else if (dark && (st == kStateEnabled || st == kStateHovered))
        r.darken = 0.225;
      break;
    case 514:
    case 515:
      r.start = Base(dark ? SystemColor::kControl : SystemColor::kTertiaryLabel, s);
      if (id == 514)
        r.alpha = st == kStateDisabled ? 0.5 : 0.6;
      else
        r.alpha = st == kStateDisabled ? 0.2 : 0.3;
      break;
    case 516:
      r.start = Base(SystemColor::kAccent, s);
      r.alpha = st == kStateDisabled ? 0.7 : 0.8;
      break;
    case 517:
      r.start = Base(SystemColor::kAccent, s);
      r.alpha = st == kStateDisabled ? 0.75 : 0.85;
      break;
    case 518:
      r.start = Base(SystemColor::kControlText, s);
      r.alpha = st == kStatePressed ? (dark ? 0.6 : 0.8) : (dark ? 0.8 : 0.6);
      break;
    case 519:
    case 520:
      r.start = ink;
      r.alpha = st == kStateDisabled ? (dark ? 0.08 : 0.1) : (dark ? 0.13 : 0.2);
      break;
    case 521: case 522: case 523: case 524: case 525: case 526: case 527:
      // A state without a column gives white and still counts as found, so GetThemeColor does not
      // beep for it. The false answer is kept for unknown ids.
      if (!FixedGrey(id, s, out)) *out = kWhite;
      return true;
    case 528:
    case 530:
      // The light branch relies on the recipe starting at white, so it comes out at a grey of
      // 0.95. Dark mode must name black as its start, and lightening that gives 0.15. Ids 302, 508
      // and 509 build on this colour.
      if (dark) {
        r.start = kBlack;
        r.lighten = 0.15;
      } else {
        r.darken = 0.05;
      }
      break;
    case 529:
      if (dark) {
        r.start = kBlack;
        r.lighten = 0.13;
      } else {
        r.darken = 0.07;
      }
      break;
    case 531: r.start = Base(SystemColor::kWhite, s); break;
    case 532: r.start = Base(SystemColor::kAlternatingRow1, s); break;
    case 533: r.start = Base(SystemColor::kAlternatingRow2, s); break;
    case 534: r.start = Base(SystemColor::kSelectedControl, s); break;
    case 535: r.start = Base(SystemColor::kSelectedContent, s); break;
    case 536: r.start = Base(SystemColor::kUnemphasizedSelectedContent, s); break;
    case 537: r.start = Base(SystemColor::kHighlight, s); break;
    case 538: r.start = Base(SystemColor::kKeyboardFocus, s); break;
    case 539:
      r.start = Base(SystemColor::kAccent, s);
      (dark ? r.lighten : r.darken) = dark ? 0.5 : 0.4;
      break;
    case 540:
      if (!FixedRed(s, out)) *out = kWhite;
      return true;
    default:
      return false;
  }
  *out = Apply(r);
  return true;
}

void SetFill(host::GraphicsContext* context, const ThemeRGBA& c) {
  context->SetFillColor(host::RGBA{c.red, c.green, c.blue, c.alpha});
}
void SetStroke(host::GraphicsContext* context, const ThemeRGBA& c) {
  context->SetStrokeColor(host::RGBA{c.red, c.green, c.blue, c.alpha});
}

// Beginning a new path drops whatever was being built in the context. The line is centred on the
// coordinates, so callers that want a one-unit line to fill a single row of units pass positions
// half a unit inside it.
void StrokeSegment(host::GraphicsContext* context, double x0, double y0, double x1, double y1) {
  context->BeginPath();
  context->MoveTo(x0, y0);
  context->LineTo(x1, y1);
  context->StrokePath();
}

// The clip is narrowed and stays narrowed until the graphics state is restored, so the caller has
// to save the state first and restore it before drawing outside the outline.
void ClipToRounded(host::GraphicsContext* context, int style, double radius, const host::Rect& rect) {
  context->BeginPath();
  AddRoundedRectToPath(context, style, radius, rect);
  context->ClosePath();
  context->Clip();
}

void StrokeRounded(host::GraphicsContext* context, int style, double radius, const host::Rect& rect) {
  context->BeginPath();
  AddRoundedRectToPath(context, style, radius, rect);
  context->ClosePath();
  context->StrokePath();
}

// A base shaded by an amount: lightened for k > 0, darkened by -k otherwise.
ThemeRGBA Shade(const ThemeRGBA& base, double k) {
  // On a grey of 0.8, k = 0.15 gives 0.83 and k = -0.2 gives 0.64. Zero takes the darkening
  // branch, which then does no more than clamp the colour.
  ThemeRGBA c = base;
  if (k > 0)
    LightenColor(&c, base, k);
  else
    DarkenColor(&c, base, -k);
  return c;
}

// The record the button painters fill: line width, outset and radius by the
// backing scale, the colours aimed at the set's slots.
BevelRecord ButtonRecord(const host::Rect& rect, const BevelColors& set, const AppearanceState& s) {
  // The record keeps pointers into the set and no copies, so the set must live until the last
  // drawing from the record. The outset places the ring's centre line so that its stroke ends
  // inside the rect: with the left edge at 10, a one-unit line at 10.5 covers 10 to 11, and a
  // half-unit line at 10.75 covers 10.5 to 11, one device column at scale 2.
  BevelRecord record;
  record.rect = rect;
  record.cornerStyle = 1;
  record.lineWidth = Retina(s) ? 0.5 : 1;
  record.outset = Retina(s) ? -0.75 : -0.5;
  record.radius = 4;
  record.ring1 = &set.ring1;
  record.ring2 = &set.ring2;
  record.ring3 = &set.ring3;
  record.highlight = &set.highlight;
  record.shadow = &set.shadow;
  record.face = &set.face;
  record.startAmount = set.startAmount;
  record.endAmount = set.endAmount;
  record.systemVersion = s.systemVersion;
  record.dark = s.dark;
  record.backingScale = s.backingScale;
  return record;
}

// The face ramp, highlight and shadow of a bevel (step 3 of DrawBevel); the
// caller saved the state.
void DrawBevelFace(host::GraphicsContext* context, const BevelRecord& record, const host::Rect& r) {
  // Without a face nothing at all is drawn here: the highlight and the shadow depend on it as
  // well.
  if (record.face == nullptr || IsAllZero(*record.face)) return;
  const double lw = record.lineWidth;
  // The inner edge of the ring's stroke, half a line inside its centre line. The corner radius
  // shrinks with it and by a further half unit, so a radius of 4 with a one-unit line gives 3; it
  // is held at zero, and square corners stay square.
  const host::Rect r2 = Grown(r, -lw / 2);
  double inner = record.radius == 0 ? 0 : std::max(0.0, record.radius - lw / 2 - 0.5);
  context->SaveGState();
  ClipToRounded(context, record.cornerStyle, inner, r2);
  // A face rect given by the caller moves the ramp and the highlight's ends, but the fill is still
  // clipped to the inner outline.
  const host::Rect faceRect = record.faceRect != nullptr ? *record.faceRect : r2;
  DrawShadedBar(context, record.face, kRampDownY, 0, record.startAmount, record.endAmount, faceRect);
  // The clip has to go before the two lines are drawn, because the shadow lies below the clipped
  // area and would be cut off.
  context->RestoreGState();
  if (lw <= 0) return;
  context->SetLineWidth(lw);
  if (record.highlight != nullptr && !IsAllZero(*record.highlight)) {
    SetStroke(context, *record.highlight);
    const double y = r2.y + r2.height - lw;
    StrokeSegment(context, faceRect.x, y, faceRect.x + faceRect.width, y);
  }
  if (record.shadow != nullptr && !IsAllZero(*record.shadow)) {
    SetStroke(context, *record.shadow);
    // The coordinates grow upwards, so this is below the face, on the ring's outer edge. With a
    // one-unit line and the ring's centre at 10.5, the face begins at 11 and the shadow is centred
    // on 10.
    const double y = r2.y - lw;
    // Corner style 1 rounds both sides, 2 the left and 3 the right. The shadow stops short by the
    // radius on a rounded side so that it does not stick out under the curve; with other styles it
    // runs the full width.
    const bool roundsLeft = record.cornerStyle == 1 || record.cornerStyle == 2;
    const bool roundsRight = record.cornerStyle == 1 || record.cornerStyle == 3;
    const double x0 = r2.x + (roundsLeft ? record.radius : 0);
    const double x1 = r2.x + r2.width - (roundsRight ? record.radius : 0);
    StrokeSegment(context, x0, y, x1, y);
  }
}

void FillAppearanceHook(AppearanceState* state, CPane* pane) { FillAppearanceStateForPane(state, pane); }
// Unlike GetThemeColor, this answers an unknown id with false, leaves the output as it was and
// does not beep, so a caller can try an id and keep its own colour.
bool ThemeColorHook(ThemeColorId id, ThemeRGBA* out, const AppearanceState& state) {
  if (out == nullptr) return false;
  ThemeRGBA c;
  if (!ComputeThemeColor(id, state, &c)) return false;
  *out = c;
  return true;
}
bool BackgroundHook(int32_t kind, ThemeRGBA* out, const AppearanceState& state) {
  return GetBackgroundKindColor(kind, out, &state);
}
void LightenHook(ThemeRGBA* out, const ThemeRGBA& colour, double amount) { LightenColor(out, colour, amount); }

}  // namespace

void ClearTrackDrawInfo(TrackDrawInfo* info) {
  // Both rects get a size of -1 at 1, 1. ScrollBarGeometry grows by one unit on each side, which
  // makes such a rect {0, 0, 1, 1}.
  if (info == nullptr) return;
  *info = TrackDrawInfo{0, 0, 1, 0, {1, 1, -1, -1}, {1, 1, -1, -1}};
}

// The whole state is reset first, so control state, value and the default flag must be set after
// this call, not before it. A null pane is allowed and gives the default state with the system
// version filled in, which MakeThemeColorSet uses.
void FillAppearanceStateForPane(AppearanceState* state, CPane* pane) {
  if (state == nullptr) return;
  *state = AppearanceState{};
  state->systemVersion = gSystemVersion;
  if (pane == nullptr) return;
  state->windowActive = pane->IsEnabledAndActive() ? 1 : 0;
  state->dark = pane->IsDarkAppearance() ? 1 : 0;
  const double scale = pane->GetBackingScaleFactor();
  // A scale that is zero or negative is taken as 1, so the drawing code can compare the scale
  // without checking it.
  state->backingScale = scale > 0 ? scale : 1;
}

// Nothing is read here; the next GetSystemBaseColor does that. Several marks in a row therefore
// cost one refresh.
void MarkSystemColorsStale() { gCache.stale = true; }
bool AreSystemColorsStale() { return gCache.stale; }

void RefreshSystemColorCache(const AppearanceState* state) {
  const bool dark = state != nullptr && state->dark != 0;
  for (int i = 0; i < host::kSystemColorCount; ++i) {
    host::RGBA c;
    // A colour that cannot be read keeps its former entry. The stale mark is cleared all the same,
    // so the reading is not tried again until the next mark. A null state reads the light colours.
    if (host::ReadSystemColor(static_cast<SystemColor>(i), dark, &c))
      gCache.entries[i] = ThemeRGBA{c.red, c.green, c.blue, c.alpha};
  }
  gCache.stale = false;
}

// The output is untouched when an argument is null or the index is out of range; the latter also
// beeps. The state's dark flag matters here just when the lookup causes a refresh, otherwise the
// cached entry is copied as it is.
void GetSystemBaseColor(SystemColor base, ThemeRGBA* out, const AppearanceState* state) {
  if (out == nullptr || state == nullptr) return;
  const int index = static_cast<int>(base);
  if (index < 0 || index >= host::kSystemColorCount) {
    Beep();
    return;
  }
  if (gCache.stale) RefreshSystemColorCache(state);
  *out = gCache.entries[index];
}

// With an output pointer the caller gets a usable colour in each case: white for a null state, and
// white with a beep for an unknown id.
void GetThemeColor(ThemeColorId id, ThemeRGBA* out, const AppearanceState* state) {
  if (out == nullptr) return;
  *out = kWhite;
  if (state == nullptr) return;
  ThemeRGBA c;
  if (ComputeThemeColor(id, *state, &c)) {
    *out = c;
  } else {
    Beep();
  }
}

bool GetBackgroundKindColor(int32_t kind, ThemeRGBA* out, const AppearanceState* state) {
  if (out == nullptr || state == nullptr) return false;
  ThemeColorId id;
  // Kinds that map to 528 and to 530 come out the same, since those ids share one recipe: 0.95 in
  // light mode and 0.15 in dark. Id 529 is a little darker, 0.93 and 0.13. An unknown kind returns
  // before the output is written.
  switch (kind) {
    case -101: case -102: id = 530; break;
    case -103: case -105: id = 528; break;
    case -104: case -106: id = 529; break;
    case -121: id = 531; break;
    case -122: id = 109; break;
    default: return false;
  }
  GetThemeColor(id, out, state);
  return true;
}

void MakeThemeColorSet(ThemeColorSet* set, ThemeColorId id, bool withDark) {
  if (set == nullptr) return;
  // This order is the index order of the set's last dimension and MakeThemeNSColorSet depends on
  // it through its slot table, so the two have to change together.
  static constexpr int32_t kStates[4] = {kStateEnabled, kStateHovered, kStatePressed, kStateDisabled};
  AppearanceState s;
  FillAppearanceStateForPane(&s, nullptr);
  set->hasDark = withDark;
  // Runs once for light and, with withDark, a second time for dark. Without it the dark entries
  // are not written, and hasDark tells readers not to use them.
  for (int dark = 0; dark <= (withDark ? 1 : 0); ++dark) {
    for (int value = 0; value < 2; ++value) {
      for (int i = 0; i < 4; ++i) {
        s.dark = dark;
        s.value = value;
        s.controlState = kStates[i];
        GetThemeColor(id, dark ? &set->dark[value][i] : &set->light[value][i], &s);
      }
    }
  }
}

void MakeThemeNSColorSet(xImageStateSet* set, ThemeColorId id, bool withDark) {
  if (set == nullptr) return;
  ThemeColorSet colours;
  MakeThemeColorSet(&colours, id, withDark);
  // Entry pairs by picture state: normal, pressed, third state, disabled;
  // the colour set's states are enabled, hovered, pressed, disabled.
  static constexpr int kColourSlot[4] = {0, 2, 1, 3};
  // Even entries are light and odd ones dark; the pair number holds the value and the picture
  // state. Example: entry 11 is dark, pair 5, so value 1 and picture state 1, which maps to colour
  // slot 2, pressed.
  for (int i = 0; i < 16; ++i) {
    const int pair = i / 2;
    const bool dark = i % 2 == 1;
    const int value = pair / 4;
    const int slot = kColourSlot[pair % 4];
    // The dark colours were not computed in this case, so the entry is made empty before they
    // could be read.
    if (dark && !withDark) {
      set->tints[size_t(i)].reset();
      continue;
    }
    const ThemeRGBA& c = dark ? colours.dark[value][slot] : colours.light[value][slot];
    set->tints[size_t(i)] = host::RGBA{c.red, c.green, c.blue, c.alpha};
  }
}

// ---- Colour arithmetic.

void ClampColor(ThemeRGBA* c) {
  if (c == nullptr) return;
  for (double* v : {&c->red, &c->green, &c->blue, &c->alpha}) *v = std::clamp(*v, 0.0, 1.0);
}

void LightenColor(ThemeRGBA* out, const ThemeRGBA& in, double k) {
  if (out == nullptr) return;
  // The input is copied first because callers pass the same colour as input and output, as Apply
  // does; without the copy a write to the output would change the values still to be read.
  const ThemeRGBA c = in;
  *out = c;
  if (k > 0) {
    // Pure white has no room to get lighter, so it becomes more opaque instead: white at alpha 0.5
    // with k = 0.5 gets alpha 0.75. Other colours move towards white and keep their alpha: 0.6
    // with k = 0.25 becomes 0.7. The test is exact, so 0.999 counts as an ordinary colour.
    if (c.red == 1 && c.green == 1 && c.blue == 1) {
      if (c.alpha < 1) out->alpha = c.alpha + (1 - c.alpha) * k;
    } else {
      out->red = c.red + (1 - c.red) * k;
      out->green = c.green + (1 - c.green) * k;
      out->blue = c.blue + (1 - c.blue) * k;
    }
  }
  ClampColor(out);
}

void DarkenColor(ThemeRGBA* out, const ThemeRGBA& in, double k) {
  if (out == nullptr) return;
  const ThemeRGBA c = in;
  *out = c;
  if (k > 0) {
    // The counterpart for pure black, which gains alpha instead of getting darker; this is how
    // alpha-only inks can still be strengthened. Other colours are scaled towards black and keep
    // their alpha: 0.8 with k = 0.25 becomes 0.6.
    if (c.red == 0 && c.green == 0 && c.blue == 0) {
      if (c.alpha < 1) out->alpha = c.alpha + (1 - c.alpha) * k;
    } else {
      out->red = c.red * (1 - k);
      out->green = c.green * (1 - k);
      out->blue = c.blue * (1 - k);
    }
  }
  ClampColor(out);
}

void FadeColor(ThemeRGBA* out, const ThemeRGBA& in, double k) {
  if (out == nullptr) return;
  *out = in;
  // Scales the alpha already there instead of replacing it: 0.8 faded by 0.25 gives 0.6. A k above
  // 1 makes it negative, and the clamp then brings it to zero.
  if (k > 0) out->alpha *= 1 - k;
  ClampColor(out);
}

bool IsColorLuminanceBelow(const ThemeRGBA& c, double level) {
  // The weights add up to 1, so white gives 1 and the level runs from 0 to 1. Against a level of
  // 0.5 pure green (0.59) is not below and pure blue (0.11) is. The alpha plays no part.
  return 0.3 * c.red + 0.59 * c.green + 0.11 * c.blue < level;
}

bool AreColorsClose(const ThemeRGBA& a, const ThemeRGBA& b, double tolerance) {
  // The comparison is strict and made part by part, so a tolerance of 0 answers false even for
  // equal colours, and a difference in alpha alone is enough to tell two colours apart.
  return std::fabs(a.red - b.red) < tolerance && std::fabs(a.green - b.green) < tolerance &&
         std::fabs(a.blue - b.blue) < tolerance && std::fabs(a.alpha - b.alpha) < tolerance;
}

// ---- Bevel colours.

void MakeBevelColors(BevelColors* set, const AppearanceState* state, int32_t bevelId, double startAmount,
                     double endAmount) {
  if (set == nullptr) return;
  // Each slot gets a value first, so an unknown bevel id or a null state still leaves a set that
  // can be drawn. Highlight and shadow begin at all zero, which DrawBevelFace skips.
  set->text = set->ring1 = set->ring2 = set->ring3 = kBlack;
  set->highlight = set->shadow = ThemeRGBA{0, 0, 0, 0};
  set->face = kWhite;
  set->startAmount = startAmount;
  set->endAmount = endAmount;
  if (state == nullptr) return;
  const AppearanceState& s = *state;
  const int st = s.controlState;
  const bool dark = s.dark != 0;
  auto theme = [&](ThemeColorId id) {
    ThemeRGBA c;
    GetThemeColor(id, &c, &s);
    return c;
  };
  auto shaded = [](ThemeRGBA c, double k) {
    if (k > 0) LightenColor(&c, c, k);
    if (k < 0) DarkenColor(&c, c, -k);
    return c;
  };
  // Decides about the highlight and shadow at the end. The cases 303 and 305 return before that
  // point and so have neither.
  bool buttonFamily = false;
  switch (bevelId) {
    case 100: case 101: case 102: case 200: case 201: case 302: case 304: {
      buttonFamily = true;
      bool accent = false;
      // A disabled button does not take the accent colour. Otherwise 100 takes it while pressed,
      // 101 and 201 when enabled, pressed or hovered, and 102 and 304 when their value is 1; 200
      // and 302 keep the plain face.
      if (st != kStateDisabled) {
        switch (bevelId) {
          case 100: accent = st == kStatePressed; break;
          case 101:
          case 201: accent = st == kStateEnabled || st == kStatePressed || st == kStateHovered; break;
          case 102:
          case 304: accent = s.value == 1; break;
          default: break;
        }
      }
      if (st == kStateDisabled) {
        set->text = theme(s.windowActive ? 100 : 101);
        set->ring1 = set->ring2 = set->ring3 = theme(301);
        set->face = theme(201);
      } else if (accent && !dark) {
        // In light mode the rings are made from the accent face itself, lighter at the top and
        // darker at the bottom. A dark accent button goes to the next branch instead and keeps the
        // neutral ring colour round its accent face.
        set->text = theme(102);
        set->face = theme(202);
        set->ring1 = shaded(set->face, 0.2);
        set->ring2 = set->face;
        set->ring3 = shaded(set->face, -0.2);
      } else {
        const ThemeRGBA ring = theme(300);
        set->text = theme(accent ? 102 : 100);
        set->face = theme(accent ? 202 : 200);
        // DrawBevel uses ring1 for the top, ring2 for the sides and ring3 for the bottom. Dark
        // mode darkens the top and, more strongly, the bottom; light mode lightens the top a
        // little and darkens the bottom.
        set->ring1 = dark ? shaded(ring, -0.1) : shaded(ring, 0.05);
        set->ring2 = ring;
        set->ring3 = dark ? shaded(ring, -0.2) : shaded(ring, -0.1);
      }
      break;
    }
    case 301: {
      buttonFamily = true;
      const ThemeRGBA ring = theme(st == kStateDisabled ? 308 : 307);
      if (dark) {
        set->ring1 = shaded(ring, -0.1);
        set->ring2 = ring;
        set->ring3 = shaded(ring, -0.2);
      } else {
        set->ring1 = set->ring2 = set->ring3 = ring;
      }
      set->face = theme(st == kStateDisabled ? 306 : 305);
      // In light mode these amounts replace the ones the caller passed; in dark mode the caller's
      // stay. The face is lightened little at the top and strongly at the bottom, with a gentler
      // range when disabled or switched on.
      if (!dark) {
        if (st == kStateDisabled || s.value == 1) {
          set->startAmount = 0.1;
          set->endAmount = 0.4;
        } else {
          set->startAmount = 0.05;
          set->endAmount = 0.6;
        }
      }
      break;
    }
    case 303:
      set->ring1 = theme(304);
      set->ring2 = set->ring3 = theme(303);
      set->face = theme(302);
      return;
    case 305:
      set->ring1 = theme(506);
      set->ring2 = theme(st == kStateDisabled ? 201 : 200);
      set->ring3 = theme(505);
      set->face = theme(504);
      // The caller's amounts are overruled, so the face is flat. DrawImageWellShape has a quicker
      // path for faces with both amounts at zero.
      set->startAmount = set->endAmount = 0;
      return;
    default:
      return;
  }
  if (buttonFamily) {
    // Light mode leaves the highlight all zero, and DrawBevelFace then draws no line for it. The
    // shadow exists in both appearances and is weaker when the control is disabled.
    if (dark)
      set->highlight = WithAlpha(kWhite, st == kStateDisabled ? 0.08 : 0.15);
    else
      set->highlight = ThemeRGBA{0, 0, 0, 0};
    set->shadow = WithAlpha(kBlack, st == kStateDisabled ? 0.03 : 0.05);
  }
}

// ---- Drawing.

namespace {

// Whether whole units of the context fall on whole device pixels (no
// rotation or shear, whole scales and offsets), so that one-unit rows
// cover whole pixel rows.
bool RowsOnDevicePixels(const host::GraphicsContext* context) {
  const host::AffineTransform m = context->GetCTM();
  auto whole = [](double v) { return v == std::trunc(v); };
  return m.b == 0 && m.c == 0 && m.a != 0 && m.d != 0 && whole(m.a) && whole(m.d) && whole(m.tx) && whole(m.ty);
}

// Whether the y of the context falls on a device pixel's edge (with
// RowsOnDevicePixels: no rotation).
bool OnDevicePixel(const host::GraphicsContext* context, double y) {
  const double device = context->GetCTM().Apply(host::Point{0, y}).y;
  return device == std::trunc(device);
}

}  // namespace

void DrawShadedBar(host::GraphicsContext* context, const ThemeRGBA* base, int direction, int edges,
                   double startAmount, double endAmount, const host::Rect& rect) {
  if (context == nullptr || base == nullptr) return;
  context->SaveGState();
  context->SetLineWidth(1);
  // The shortcut for an unshaded bar fills the rect exactly as given. With edge lines asked for it
  // cannot be used, because the lines take one unit at each end.
  if (startAmount == 0 && endAmount == 0 && edges == 0) {
    SetFill(context, *base);
    context->FillRect(rect);
    context->RestoreGState();
    return;
  }
  // Directions outside the six known ones are laid out along y and count as not ramped, so they
  // get one flat colour.
  const bool alongX = direction >= kRampDownX && direction <= kRampMiddleX;
  const bool ramped = direction >= kRampDownY && direction <= kRampMiddleX;
  double s = alongX ? rect.x : rect.y;
  double extent = alongX ? rect.width : rect.height;
  if (edges == 1 || edges == 2) {
    // Example with a base grey of 0.5, start 0.2 and end 0: t is 0.6, its darker form d is 0.402,
    // the middle tone m is the base shaded by -0.1, so 0.45, and the light form l is 0.76.
    const ThemeRGBA t = Shade(*base, startAmount);
    ThemeRGBA d;
    DarkenColor(&d, t, 0.33);
    const ThemeRGBA m = Shade(*base, (endAmount - startAmount) / 2);
    ThemeRGBA l;
    LightenColor(&l, t, 0.4);
    const ThemeRGBA* first;
    const ThemeRGBA* second;
    // The first colour goes to the left or top edge, the second to the right or bottom one. Edge
    // kind 2 makes a difference just for the reversed ramps, where it gives a light and a dark
    // line.
    switch (direction) {
      case 0: case 3: first = &t; second = &m; break;
      case 2: case 5: first = &d; second = &d; break;
      case 1: case 4: first = edges == 2 ? &l : &m; second = edges == 2 ? &d : &t; break;
      default: first = &t; second = &t; break;
    }
    if (alongX) {
      SetStroke(context, *first);
      StrokeSegment(context, rect.x + 0.5, rect.y, rect.x + 0.5, rect.y + rect.height);
      SetStroke(context, *second);
      StrokeSegment(context, rect.x + rect.width - 0.5, rect.y, rect.x + rect.width - 0.5, rect.y + rect.height);
    } else {
      SetStroke(context, *first);
      StrokeSegment(context, rect.x, rect.y + rect.height - 0.5, rect.x + rect.width, rect.y + rect.height - 0.5);
      SetStroke(context, *second);
      StrokeSegment(context, rect.x, rect.y + 0.5, rect.x + rect.width, rect.y + 0.5);
    }
    // The two edge lines are taken out of the ramp, so the rows below do not paint over them.
    s += 1;
    extent -= 2;
  }
  // The ramp rows as the drawing primitives' twin lays them out, each filled
  // as a one-pixel rectangle.
  const double far = s + extent;
  // The step divides by extent - 2, so bars of two units or less have to be flat to avoid a
  // division by zero or a reversed ramp. A bar of 12 units from 0.1 to 0.6 gets a step of 0.05.
  const bool flat = !ramped || extent <= 2;
  const double step = flat ? 0 : (endAmount - startAmount) / (extent - 2);
  const double mid = std::trunc(s + extent / 2);
  if ((flat || startAmount == endAmount) && RowsOnDevicePixels(context)) {
    // Every row takes the same colour: one rectangle over the rows covers
    // each device pixel once with it, as the rows do, and gives the same
    // pixels for a fraction of the work.
    double low = std::trunc(far);
    // Repeats the steps of the row loop below to find the edge it would stop at, which can lie
    // under a fractional start: from 10.5 to 20.5 the rows run from 20 down to 10.
    for (double M = low; M > s; M -= 1) low = M - 1;
    const double high = std::trunc(far);
    if (high > low) {
      SetFill(context, Shade(*base, startAmount));
      if (alongX)
        context->FillRect(host::Rect{low, rect.y, high - low, rect.height});
      else
        context->FillRect(host::Rect{rect.x, low, rect.width, high - low});
    }
    context->RestoreGState();
    return;
  }
  // Goes from the far end, the top or right, to the near one; M is a row's far edge. For 0 to 12
  // with amounts 0.1 to 0.6, M = 12 comes one step before the start at 0.05, M = 11 has 0.1 and M
  // = 1 reaches 0.6.
  for (double M = std::trunc(far); M > s; M -= 1) {
    double amount = startAmount;
    if (!flat) {
      switch (direction % 3) {
        case 0: amount = startAmount + (far - M - 1) * step; break;
        case 1: amount = endAmount - (far - M - 1) * step; break;
        default:
          // The middle ramp has the end amount at both ends and the start amount in the middle, so
          // it covers the range twice at double step. With the same 12 units, mid is 6: M = 11 has
          // 0.6, M = 7 has 0.2, M = 6 has 0.1 and M = 1 is back at 0.6.
          amount = M > mid ? endAmount - (far - M - 1) * 2 * step : startAmount + (mid - M) * 2 * step;
          break;
      }
    }
    SetFill(context, Shade(*base, amount));
    if (alongX)
      context->FillRect(host::Rect{M - 1, rect.y, 1, rect.height});
    else
      context->FillRect(host::Rect{rect.x, M - 1, rect.width, 1});
  }
  context->RestoreGState();
}

void DrawBevel(host::GraphicsContext* context, const BevelRecord* record) {
  if (context == nullptr || record == nullptr) return;
  const BevelRecord& b = *record;
  const host::Rect r = Grown(b.rect, b.outset);
  context->SaveGState();
  if (b.clip != nullptr) context->ClipToRect(*b.clip);
  const double lw = b.lineWidth;
  if (lw > 0) {
    // One outline is stroked up to three times, each time clipped to the part that takes its
    // colour. The parts come from the rect grown by a line width, so no stroke is cut, and the top
    // and bottom parts are a line plus the radius high to hold the rounded corners: 1 + 4 = 5
    // units.
    const host::Rect band = Grown(b.rect, lw);
    const double bandH = lw + b.radius;
    const host::Rect top{band.x, band.y + band.height - bandH, band.width, bandH};
    const host::Rect bottom{band.x, band.y, band.width, bandH};
    context->SetLineWidth(lw);
    auto strokeIn = [&](const ThemeRGBA* colour, const host::Rect& clip) {
      if (colour == nullptr || clip.height <= 0) return;
      context->SaveGState();
      context->ClipToRect(clip);
      SetStroke(context, *colour);
      StrokeRounded(context, b.cornerStyle, b.radius, r);
      context->RestoreGState();
    };
    strokeIn(b.ring1, top);
    strokeIn(b.ring3, bottom);
    // The sides get what the top and bottom leave: a rect 20 high with a one-unit line has a band
    // of 22, and 12 remain. Where ring1 or ring3 is absent its part is not taken off, so ring2
    // colours it. On a low rect nothing may remain, and strokeIn then skips it.
    host::Rect rest = band;
    if (b.ring1 != nullptr) rest.height -= bandH;
    if (b.ring3 != nullptr) {
      rest.y += bandH;
      rest.height -= bandH;
    }
    strokeIn(b.ring2, rest);
  }
  DrawBevelFace(context, b, r);
  context->RestoreGState();
}

namespace {

void PaintButton(host::GraphicsContext* context, const host::Rect& rect, const AppearanceState* state,
                 int32_t bevelId, int cornerStyle, double radius) {
  if (context == nullptr || state == nullptr) return;
  // The record will point into this set, so it has to stay in scope until DrawBevel returns. The
  // amounts lighten the face by 0.03 at the top and fade to none at the bottom, unless the bevel
  // sets its own.
  BevelColors set;
  MakeBevelColors(&set, state, bevelId, 0.03, 0);
  BevelRecord record = ButtonRecord(rect, set, *state);
  record.cornerStyle = cornerStyle;
  record.radius = radius;
  DrawBevel(context, &record);
}

}  // namespace

void DrawPushButtonBezel(host::GraphicsContext* context, const host::Rect& rect, const AppearanceState* state) {
  if (state == nullptr) return;
  // The bezel is one unit wider on each side and sits one unit lower than the rect: {10, 10, 80,
  // 20} becomes {9, 8, 82, 21}, which spans 9 to 91 and 8 to 29.
  PaintButton(context, {rect.x - 1, rect.y - 2, rect.width + 2, rect.height + 1}, state,
              state->isDefault == 1 ? kBevelDefaultButton : kBevelPushButton, 1, 4);
}

void DrawGradientIconBezel(host::GraphicsContext* context, const host::Rect& rect, const AppearanceState* state) {
  if (state == nullptr) return;
  // Grows by a unit to the left and down while the right and top edges stay; on a high-density
  // screen the right edge moves out by 1.5 units more.
  host::Rect r{rect.x - 1, rect.y - 1, rect.width + 1, rect.height + 1};
  if (Retina(*state)) r.width += 1.5;
  PaintButton(context, r, state, kBevelGradientIcon, 4, 4);
}

void DrawSquareBezel(host::GraphicsContext* context, const host::Rect& rect, const AppearanceState* state) {
  PaintButton(context, rect, state, kBevelSquare, 4, 4);
}

void DrawRoundedBezel(host::GraphicsContext* context, const host::Rect& rect, int cornerStyle,
                      const AppearanceState* state) {
  PaintButton(context, rect, state, kBevelRounded, cornerStyle, 4);
}

void DrawPickerButtonBezel(host::GraphicsContext* context, const host::Rect& rect, const AppearanceState* state) {
  PaintButton(context, rect, state, kBevelSquare, 4, 4);
}

void DrawListHeaderShape(host::GraphicsContext* context, const BevelRecord* record, int32_t controlState) {
  if (context == nullptr || record == nullptr) return;
  const host::Rect& r = record->rect;
  context->SaveGState();
  if (record->face != nullptr && !IsAllZero(*record->face))
    DrawShadedBar(context, record->face, kRampDownY, 0, record->startAmount, record->endAmount, r);
  context->SetLineWidth(1);
  if (record->ring1 != nullptr) {
    SetStroke(context, *record->ring1);
    StrokeSegment(context, r.x, r.y + r.height - 0.5, r.x + r.width, r.y + r.height - 0.5);
  }
  // The line on the right edge separates this header from the next one, stops three units short at
  // both ends and is left out while the header is pressed.
  if (record->ring2 != nullptr && controlState != kStatePressed) {
    SetStroke(context, *record->ring2);
    StrokeSegment(context, r.x + r.width - 0.5, r.y + 3, r.x + r.width - 0.5, r.y + r.height - 3);
  }
  if (record->ring3 != nullptr) {
    SetStroke(context, *record->ring3);
    StrokeSegment(context, r.x, r.y + 0.5, r.x + r.width, r.y + 0.5);
  }
  context->RestoreGState();
}

void DrawListHeaderBezel(host::GraphicsContext* context, const host::Rect& rect, const AppearanceState* state) {
  if (context == nullptr || state == nullptr) return;
  BevelColors set;
  MakeBevelColors(&set, state, kBevelList, 0, 0);
  BevelRecord record = ButtonRecord(rect, set, *state);
  DrawListHeaderShape(context, &record, state->controlState);
}

void DrawListBoxShape(host::GraphicsContext* context, const BevelRecord* record) {
  if (context == nullptr || record == nullptr || record->ring1 == nullptr) return;
  context->SaveGState();
  context->SetLineWidth(1);
  SetStroke(context, *record->ring1);
  // Half a unit outside the rect puts the one-unit line against its edge without covering what is
  // inside.
  context->StrokeRect(Grown(record->rect, 0.5));
  context->RestoreGState();
}

void DrawListBoxFrame(host::GraphicsContext* context, const host::Rect& rect, const AppearanceState* state) {
  if (context == nullptr || state == nullptr) return;
  BevelColors set;
  MakeBevelColors(&set, state, kBevelList, 0, 0);
  BevelRecord record = ButtonRecord(rect, set, *state);
  DrawListBoxShape(context, &record);
}

void DrawCheckBoxShape(host::GraphicsContext* context, const BevelRecord* record) {
  if (context == nullptr || record == nullptr) return;
  const host::Rect r = Grown(record->rect, record->outset);
  context->SaveGState();
  // The face comes first and one ring in a single colour goes over it, so ring1 and ring3 of the
  // set are not used here. This is the reverse of DrawBevel, where the face follows the rings.
  DrawBevelFace(context, *record, r);
  if (record->ring2 != nullptr && record->lineWidth > 0) {
    context->SetLineWidth(record->lineWidth);
    SetStroke(context, *record->ring2);
    StrokeRounded(context, record->cornerStyle, record->radius, r);
  }
  context->RestoreGState();
}

namespace {

// The square of the rect's height at x + 1 that check boxes and radio
// buttons draw in.
host::Rect ControlSquare(const host::Rect& rect) { return {rect.x + 1, rect.y, rect.height, rect.height}; }

}  // namespace

void DrawCheckBoxSquare(host::GraphicsContext* context, const host::Rect& rect, const AppearanceState* state) {
  if (context == nullptr || state == nullptr) return;
  const AppearanceState& s = *state;
  BevelColors set;
  MakeBevelColors(&set, state, kBevelCheckBox, s.dark ? 0.03 : 0.15, 0);
  host::Rect square = ControlSquare(rect);
  if (s.dark)
    square = Grown(square, 1);
  else if (Retina(s))
    square = Grown(square, 0.5);
  BevelRecord record = ButtonRecord(square, set, s);
  record.cornerStyle = 1;
  record.radius = s.dark ? 4 : 3;
  DrawCheckBoxShape(context, &record);
  if (s.value != 1) return;
  // Takes back the growth of the square, so the mark stays nearly the same size. For a rect 14
  // high, light gives 14 - 5 = 9 and light on a high-density screen 15 - 6 = 9; dark gives 16 - 7
  // = 9 and dark on a high-density screen 16 - 8 = 8. Other values than 1 get no mark.
  const double shrink = 2.5 + (s.dark ? 1 : 0) + (Retina(s) ? 0.5 : 0);
  const host::Rect m = Grown(square, -shrink);
  context->SaveGState();
  context->SetLineWidth(1.5);
  SetStroke(context, set.text);
  context->BeginPath();
  context->MoveTo(m.x, m.y + m.height / 2);
  context->LineTo(m.x + m.width / 2 - 1, m.y + 1);
  context->LineTo(m.x + m.width, m.y + m.height - 0.5);
  context->StrokePath();
  context->RestoreGState();
}

void DrawRadioShape(host::GraphicsContext* context, const BevelRecord* record) {
  if (context == nullptr || record == nullptr) return;
  // The record's outset is not used; the ellipse is adjusted here instead. Dark mode moves it in
  // by half a line, so the stroke ends at the rect, and light mode on a high-density screen moves
  // it out by a quarter unit.
  host::Rect e = record->rect;
  if (record->dark)
    e = Grown(e, -record->lineWidth / 2);
  else if (record->backingScale > 1)
    e = Grown(e, 0.25);
  context->SaveGState();
  if (record->face != nullptr && !IsAllZero(*record->face)) {
    // The inner save keeps the clip to the face; the ring is stroked after it is restored, or its
    // outer half would be cut away.
    context->SaveGState();
    context->BeginPath();
    context->AddEllipseInRect(e);
    context->Clip();
    DrawShadedBar(context, record->face, kRampDownY, 0, record->startAmount, record->endAmount, e);
    context->RestoreGState();
  }
  if (record->ring2 != nullptr) {
    context->SetLineWidth(record->lineWidth);
    SetStroke(context, *record->ring2);
    context->BeginPath();
    context->AddEllipseInRect(e);
    context->StrokePath();
  }
  context->RestoreGState();
}

void DrawRadioButton(host::GraphicsContext* context, const host::Rect& rect, const AppearanceState* state) {
  if (context == nullptr || state == nullptr) return;
  const AppearanceState& s = *state;
  BevelColors set;
  MakeBevelColors(&set, state, kBevelCheckBox, 0.03, 0);
  const double grow = s.dark ? 2 : (Retina(s) ? 1.5 : 1);
  const host::Rect square = Grown(ControlSquare(rect), grow);
  BevelRecord record = ButtonRecord(square, set, s);
  DrawRadioShape(context, &record);
  if (s.value != 1) return;
  // The differences match those of the growth above, so the dot lies 4 units inside the original
  // square in each case: a rect 14 high gets a dot of 6.
  const double shrink = s.dark ? 6 : (Retina(s) ? 5.5 : 5);
  context->SaveGState();
  SetFill(context, set.text);
  context->FillEllipseInRect(Grown(square, -shrink));
  context->RestoreGState();
}

void DrawImageWellShape(host::GraphicsContext* context, const BevelRecord* record) {
  if (context == nullptr || record == nullptr) return;
  const host::Rect& r = record->rect;
  const double thickness = GetImageWellThickness(0);
  context->SaveGState();
  context->SetLineWidth(record->lineWidth);
  const host::Rect outer = Grown(r, thickness);
  // The outer ring's path is built once for its fill and its stroke.
  context->BeginPath();
  AddRoundedRectToPath(context, record->cornerStyle, 6, outer);
  context->ClosePath();
  if (record->ring2 != nullptr) SetFill(context, *record->ring2);
  if (record->ring1 != nullptr) SetStroke(context, *record->ring1);
  // Filling or stroking uses up the path, so when both colours are there they must be applied in
  // one call. With neither, the path is left and the next one replaces it.
  if (record->ring2 != nullptr && record->ring1 != nullptr)
    context->FillAndStrokePath();
  else if (record->ring2 != nullptr)
    context->FillPath();
  else if (record->ring1 != nullptr)
    context->StrokePath();
  const host::Rect inner = record->backingScale > 1 ? Grown(r, 0.5) : r;
  // The inner outline, the face's clip and the inset ring, built once.
  host::Path innerPath;
  AddRoundedRectToPath(&innerPath, record->cornerStyle, 4, inner);
  if (record->face != nullptr) {
    // At most half the height, so the middle part cannot become negative: a well 6 high has bands
    // of 3 and 3 with nothing between, one 20 high has 4, 4 and 12.
    const double band = std::min(4.0, inner.height / 2);
    const host::Rect top{inner.x, inner.y + inner.height - band, inner.width, band};
    const host::Rect bottom{inner.x, inner.y, inner.width, band};
    const host::Rect middle{inner.x, inner.y + band, inner.width, inner.height - 2 * band};
    if (record->startAmount == 0 && record->endAmount == 0 && RowsOnDevicePixels(context) &&
        OnDevicePixel(context, top.y) && OnDevicePixel(context, middle.y)) {
      // No shading: the three parts are one colour and meet on pixel
      // edges, so the face is one colour over the inner outline; filling
      // the outline gives the pixels of the face filled under it as a clip.
      SetFill(context, *record->face);
      context->BeginPath();
      context->AddPath(innerPath);
      context->ClosePath();
      context->FillPath();
    } else {
      context->SaveGState();
      context->BeginPath();
      context->AddPath(innerPath);
      context->ClosePath();
      context->Clip();
      // The shading starts with the start amount at the top and bottom edges and reaches the end
      // amount at the middle, which is therefore drawn with the end amount twice. The clip joins
      // the three parts into one rounded face.
      DrawShadedBar(context, record->face, kRampDownY, 0, record->startAmount, record->endAmount, top);
      DrawShadedBar(context, record->face, kRampUpY, 0, record->startAmount, record->endAmount, bottom);
      DrawShadedBar(context, record->face, kRampUpY, 0, record->endAmount, record->endAmount, middle);
      context->RestoreGState();
    }
  }
  if (record->ring3 != nullptr) {
    SetStroke(context, *record->ring3);
    context->BeginPath();
    context->AddPath(innerPath);
    context->ClosePath();
    context->StrokePath();
  }
  context->RestoreGState();
}

void DrawImageWellFrame(host::GraphicsContext* context, const host::Rect& rect, const AppearanceState* state,
                        host::KeptOpaqueDrawing* kept) {
  if (context == nullptr || state == nullptr) return;
  BevelColors set;
  MakeBevelColors(&set, state, kBevelImageWell, 0, 0);
  BevelRecord record = ButtonRecord(rect, set, *state);
  record.cornerStyle = 1;
  record.radius = 6;
  if (state->controlState == kStatePressed) record.lineWidth = 1.5;
  if (kept == nullptr) {
    DrawImageWellShape(context, &record);
    return;
  }
  // Every value the shape is drawn from: a kept picture of it serves while
  // they stay the same.
  const double thickness = GetImageWellThickness(0);
  // Ten plain values and five for each of four colours, 30 at most. Whatever else
  // DrawImageWellShape comes to read must be added here, or an outdated picture would be shown.
  // The radius, highlight and shadow are absent because the shape does not read them.
  std::array<double, 10 + 4 * 5> key{rect.x, rect.y, rect.width, rect.height, record.lineWidth,
                                      double(record.cornerStyle), record.startAmount, record.endAmount,
                                      record.backingScale, thickness};
  size_t length = 10;
  for (const ThemeRGBA* c : {record.ring1, record.ring2, record.ring3, record.face}) {
    // The flag in front of a colour tells an absent one from a present one, and the parts follow
    // just when there is a colour. That is why the length is counted and passed on instead of the
    // array's size.
    key[length++] = c != nullptr ? 1 : 0;
    if (c != nullptr)
      for (double v : {c->red, c->green, c->blue, c->alpha}) key[length++] = v;
  }
  // The outer ring's stroke reaches half the widest line past the grown
  // rectangle; a pixel more for its smoothed edge.
  const host::Rect area = Grown(rect, thickness + record.lineWidth + 1);
  context->DrawKeptOverOpaque(kept, area, std::span<const double>(key.data(), length),
                              [&](host::GraphicsContext& into) { DrawImageWellShape(&into, &record); });
}

void DrawPopupButton(host::GraphicsContext* context, const host::Rect& rect, const AppearanceState* state) {
  if (context == nullptr || state == nullptr) return;
  const AppearanceState& s = *state;
  BevelColors body;
  MakeBevelColors(&body, state, kBevelPopupBody, 0.15, 0);
  BevelColors cap;
  MakeBevelColors(&cap, state, kBevelPopupCap, 0.15, 0);
  const host::Rect bodyRect{rect.x, rect.y - 1, rect.width, rect.height + 1};
  BevelRecord bodyRecord = ButtonRecord(bodyRect, body, s);
  DrawBevel(context, &bodyRecord);
  // The modern cap: the right 15 units of the rect, lowered and narrowed.
  host::Rect capRect;
  // For the rect {0, 0, 100, 20} the body is {0, -1, 100, 21}, and the cap is {85, 2, 12, 15}, or
  // {84.5, 1.5, 13, 16} on a high-density screen.
  if (Retina(s))
    capRect = {rect.x + rect.width - 15 - 0.5, bodyRect.y + 2.5, 13, bodyRect.height - 5};
  else
    capRect = {rect.x + rect.width - 15, bodyRect.y + 3, 12, bodyRect.height - 6};
  if (s.dark) capRect = Grown(capRect, Retina(s) ? 0.5 : 1);
  // A disabled button has no cap, but the arrows are still drawn in the cap's text colour at the
  // same place, so the cap rect is needed in both cases.
  if (s.controlState != kStateDisabled) {
    BevelRecord capRecord = ButtonRecord(capRect, cap, s);
    capRecord.outset = 0;
    capRecord.radius = s.dark ? (Retina(s) ? 4 : 3) : (Retina(s) ? 3 : 2);
    DrawBevel(context, &capRecord);
  }
  // Two arrowheads, 4 wide and 2 high, stand 2 apart and are centred as a pair. For the cap {85,
  // 2, 12, 15}, x0 is 89 and y1 is 8.5: the lower one points down to 91, 6.5 and the upper one up
  // to 91, 12.5.
  const double e = 2;
  const double x0 = capRect.x + (capRect.width - 2 * e) / 2;
  const double y1 = capRect.y + (capRect.height - e) / 2;
  context->SaveGState();
  context->SetLineWidth(1.1);
  SetStroke(context, cap.text);
  context->BeginPath();
  context->MoveTo(x0, y1);
  context->LineTo(x0 + e, y1 - e);
  context->LineTo(x0 + 2 * e, y1);
  context->MoveTo(x0, y1 + e);
  context->LineTo(x0 + e, y1 + 2 * e);
  context->LineTo(x0 + 2 * e, y1 + e);
  context->StrokePath();
  context->RestoreGState();
}

namespace {

struct BarInsets {
  // DrawScrollBar uses a as the corner radius of the thumb. ScrollBarGeometry uses b and c as the
  // thumb's insets across the bar, b on the low side and c on the high side.
  double a, b, c;
};

BarInsets ScrollBarInsets(bool small, const AppearanceState& s) {
  const bool retina = Retina(s);
  if (small) {
    if (s.dark) return {3, 3, retina ? 3.0 : 2.0};
    return {3, retina ? 3.5 : 4, retina ? 3.5 : 3};
  }
  if (s.dark) return {4, 4, retina ? 4.0 : 3.0};
  return {4, retina ? 4.5 : 5, retina ? 4.5 : 4};
}

// The track and thumb after mirroring, growing and insetting.
void ScrollBarGeometry(const TrackDrawInfo& bar, const AppearanceState& s, host::Rect* trackOut,
                       host::Rect* thumbOut) {
  const BarInsets in = ScrollBarInsets(bar.small != 0, s);
  host::Rect track = bar.track;
  host::Rect thumb = bar.thumb;
  // A vertical bar's thumb comes in measured from the top, while drawing counts upwards, so it is
  // mirrored in the track: with a track from 0 to 100, a thumb at 10 and 20 high moves to 70. This
  // has to precede the growing, which would shift both rects.
  if (!bar.horizontal) thumb.y = track.y + track.height - (thumb.y + thumb.height - track.y);
  track = Grown(track, 1);
  thumb = Grown(thumb, 1);
  if (bar.horizontal) {
    track.height -= 1;
    thumb.x += 2;
    thumb.y += in.b;
    thumb.height -= 1 + in.b + in.c;
    thumb.width -= 4;
    // The thumb is kept at least as long as it is thick, and its centre stays put: 5 long at 10
    // and 8 thick becomes 8 long at 8.5.
    if (thumb.height > thumb.width) {
      const double cx = thumb.x + thumb.width / 2;
      thumb.width = thumb.height;
      thumb.x = cx - thumb.width / 2;
    }
  } else {
    track.x += 1;
    track.width -= 1;
    thumb.x += 1 + in.b;
    thumb.width -= 1 + in.b + in.c;
    thumb.y += 2;
    thumb.height -= 4;
    if (thumb.width > thumb.height) {
      const double cy = thumb.y + thumb.height / 2;
      thumb.height = thumb.width;
      thumb.y = cy - thumb.height / 2;
    }
  }
  if (Retina(s))
    SnapCGRectToHalfPixelCentres(&thumb, false, false, true);
  else
    SnapCGRectToPixelCentres(&thumb, false, false, false);
  // Comes last, since the minimum length and the snapping can both push the thumb past the track.
  // The low end is applied second, so a thumb longer than the track starts at the track's low
  // edge.
  if (bar.horizontal) {
    thumb.x = std::min(thumb.x, track.x + track.width - thumb.width);
    thumb.x = std::max(thumb.x, track.x);
  } else {
    thumb.y = std::min(thumb.y, track.y + track.height - thumb.height);
    thumb.y = std::max(thumb.y, track.y);
  }
  *trackOut = track;
  *thumbOut = thumb;
}

}  // namespace

// Goes through the same geometry as DrawScrollBar, so the answer fits what is on screen. It is the
// rect before light mode grows the outline by a quarter or half unit.
host::Rect ScrollBarThumbRect(const TrackDrawInfo& bar, const AppearanceState& state) {
  host::Rect track, thumb;
  ScrollBarGeometry(bar, state, &track, &thumb);
  return thumb;
}

void DrawScrollBar(host::GraphicsContext* context, const TrackDrawInfo* bar, const AppearanceState* state) {
  if (context == nullptr || bar == nullptr || state == nullptr) return;
  const AppearanceState& s = *state;
  ThemeRGBA line, track, outline, thumbColour;
  GetThemeColor(kThemeTrackLine, &line, state);
  GetThemeColor(kThemeTrack, &track, state);
  GetThemeColor(kThemeThumbOutline, &outline, state);
  GetThemeColor(kThemeThumb, &thumbColour, state);
  host::Rect trackRect, thumb;
  ScrollBarGeometry(*bar, s, &trackRect, &thumb);
  const double a = ScrollBarInsets(bar->small != 0, s).a;
  context->SaveGState();
  context->SetLineWidth(1);
  SetFill(context, track);
  context->FillRect(trackRect);
  SetStroke(context, line);
  context->StrokeRect(trackRect);
  // Thumb kinds from 2 up leave the track empty. Light mode fills a slightly larger thumb without
  // an outline; dark mode keeps the size and strokes the outline round it.
  if (bar->thumbKind < 2) {
    host::Rect outlineRect = thumb;
    if (!s.dark) outlineRect = Grown(outlineRect, Retina(s) ? 0.25 : 0.5);
    SetFill(context, thumbColour);
    context->BeginPath();
    AddRoundedRectToPath(context, 1, a, outlineRect);
    context->ClosePath();
    context->FillPath();
    if (s.dark) {
      context->SetLineWidth(Retina(s) ? 0.5 : 1);
      SetStroke(context, outline);
      StrokeRounded(context, 1, a, outlineRect);
    }
  }
  context->RestoreGState();
}

struct ScrollBarPicture::Kept {
  // What the drawn pixels depend on.
  int32_t horizontal = 0, small = 0, enabled = 0, thumbKind = 0;
  host::Rect track, thumb;  // the drawn track and the snapped thumb
  AppearanceState state;
  ThemeRGBA colours[4];
  host::AffineTransform device;
  // The picture and where it lies on the device.
  host::Image image;
  int32_t left = 0, top = 0, width = 0, height = 0;
};

// Both are defined here, after Kept, because destroying the owned record needs its complete type.
ScrollBarPicture::ScrollBarPicture() = default;
ScrollBarPicture::~ScrollBarPicture() = default;

namespace {

bool SameRect(const host::Rect& a, const host::Rect& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

bool SameColour(const ThemeRGBA& a, const ThemeRGBA& b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha;
}

// Compares the state field by field, so a new field that affects the drawing has to be added, or
// an old picture would be reused after it changes.
bool SameState(const AppearanceState& a, const AppearanceState& b) {
  return a.controlState == b.controlState && a.value == b.value && a.isDefault == b.isDefault &&
         a.windowActive == b.windowActive && a.systemVersion == b.systemVersion && a.dark == b.dark &&
         a.backingScale == b.backingScale;
}

bool WholePixelScale(double s) { return s == 1 || s == -1 || s == 2 || s == -2; }

}  // namespace

void ScrollBarPicture::Draw(host::GraphicsContext* context, const TrackDrawInfo* bar, const AppearanceState* state) {
  if (context == nullptr || bar == nullptr || state == nullptr) return;
  const host::AffineTransform device = context->GetUserSpaceToDeviceTransform();
  // A picture can stand in for the drawing just where its pixels land one to one: no rotation, a
  // scale of 1 or 2 with either sign, and whole offsets. Alpha, blend mode and shadow must be
  // plain too, since they would act on the picture as a whole. The offset limit keeps the later
  // conversion to 32-bit integers in range.
  const bool plain = device.b == 0 && device.c == 0 && WholePixelScale(device.a) && WholePixelScale(device.d) &&
                     device.tx == std::floor(device.tx) && device.ty == std::floor(device.ty) &&
                     std::fabs(device.tx) < 1e6 && std::fabs(device.ty) < 1e6 && context->GetAlpha() == 1 &&
                     context->GetBlendMode() == host::BlendMode::kNormal && !context->HasShadow();
  if (!plain) {
    DrawScrollBar(context, bar, state);
    return;
  }
  Kept key;
  key.horizontal = bar->horizontal;
  key.small = bar->small;
  key.enabled = bar->enabled;
  key.thumbKind = bar->thumbKind;
  ScrollBarGeometry(*bar, *state, &key.track, &key.thumb);
  key.state = *state;
  // The colours are looked up at each draw and compared as values, so a change of the desktop's
  // colours brings a new picture even when the state is the same.
  GetThemeColor(kThemeTrackLine, &key.colours[0], state);
  GetThemeColor(kThemeTrack, &key.colours[1], state);
  GetThemeColor(kThemeThumbOutline, &key.colours[2], state);
  GetThemeColor(kThemeThumb, &key.colours[3], state);
  key.device = device;
  Kept* kept = itsKept.get();
  // The first draw has nothing kept and counts as different. The transform's b and c need no
  // comparison, because both are zero whenever this point is reached.
  bool same = kept != nullptr && kept->horizontal == key.horizontal && kept->small == key.small &&
              kept->enabled == key.enabled && kept->thumbKind == key.thumbKind && SameRect(kept->track, key.track) &&
              SameRect(kept->thumb, key.thumb) && SameState(kept->state, key.state) &&
              kept->device.a == device.a && kept->device.d == device.d && kept->device.tx == device.tx &&
              kept->device.ty == device.ty;
  for (int i = 0; same && i < 4; ++i) same = SameColour(kept->colours[i], key.colours[i]);
  if (!same) {
    // Everything the bar paints lies within the track grown by the stroke
    // and the thumb's outline; two units and whole pixels round it.
    host::Rect area = Grown(key.track, 2);
    const host::Rect thumbArea = Grown(key.thumb, 2);
    const double x0 = std::min(area.x, thumbArea.x), y0 = std::min(area.y, thumbArea.y);
    const double x1 = std::max(area.x + area.width, thumbArea.x + thumbArea.width);
    const double y1 = std::max(area.y + area.height, thumbArea.y + thumbArea.height);
    // A negative scale swaps the two ends, hence the minimum and maximum below. With d = -2, ty =
    // 200 and y from -2 to 102 the ends are 204 and -4, so the top is -4 and the height 208.
    const double dx0 = device.a * x0 + device.tx, dx1 = device.a * x1 + device.tx;
    const double dy0 = device.d * y0 + device.ty, dy1 = device.d * y1 + device.ty;
    key.left = int32_t(std::floor(std::min(dx0, dx1)));
    key.top = int32_t(std::floor(std::min(dy0, dy1)));
    key.width = int32_t(std::ceil(std::max(dx0, dx1))) - key.left;
    key.height = int32_t(std::ceil(std::max(dy0, dy1))) - key.top;
    std::unique_ptr<host::Bitmap> bitmap =
        key.width > 0 && key.height > 0
            ? host::Bitmap::Create(key.width, key.height, host::PixelLayout::kPremultipliedARGB)
            : nullptr;
    if (bitmap == nullptr) {
      // With an empty area or no bitmap the old picture is dropped, since it no longer fits, and
      // the bar is drawn directly; the next call tries again.
      itsKept.reset();
      DrawScrollBar(context, bar, state);
      return;
    }
    {
      host::GraphicsContext picture(*bitmap, false);
      // The same scale as the target, shifted so that the area's corner becomes pixel 0, 0. The
      // shift is a whole number of pixels, so edges are smoothed as they would be on the target.
      picture.ConcatCTM(host::AffineTransform{device.a, 0, 0, device.d, device.tx - key.left, device.ty - key.top});
      DrawScrollBar(&picture, bar, state);
      // The drawing must be finished before the snapshot is taken, and the block ends the
      // context's use of the bitmap first.
      picture.Flush();
    }
    key.image = bitmap->Snapshot();
    itsKept = std::make_unique<Kept>(key);
    kept = itsKept.get();
  }
  // The device rectangle back in user space, for the picture to land on it
  // pixel for pixel.
  const double ux0 = (kept->left - device.tx) / device.a, ux1 = (kept->left + kept->width - device.tx) / device.a;
  const double uy0 = (kept->top - device.ty) / device.d, uy1 = (kept->top + kept->height - device.ty) / device.d;
  // With a negative scale the two ends come out in reverse order, so the smaller one and the
  // absolute size are passed to give a rect of positive size.
  context->DrawImage(kept->image, host::Rect{std::min(ux0, ux1), std::min(uy0, uy1), std::fabs(ux1 - ux0),
                                             std::fabs(uy1 - uy0)});
}

void DrawSliderTrack(host::GraphicsContext* context, const TrackDrawInfo* slider, const AppearanceState* state) {
  if (context == nullptr || slider == nullptr || state == nullptr) return;
  const AppearanceState& s = *state;
  ThemeRGBA trackColour, outline, face;
  GetThemeColor(kThemeSliderTrack, &trackColour, state);
  GetThemeColor(kThemeSliderThumbOutline, &outline, state);
  GetThemeColor(kThemeSliderThumbFace, &face, state);
  if (!slider->enabled) face = kBlack;
  context->SaveGState();
  // Leaves a thin groove in the slider's height: 15 units become 17, then 6, beginning 4 above the
  // lower edge and ending 5 below the upper one.
  host::Rect track = Grown(slider->track, 1);
  track.y += 5;
  track.height -= 11;
  context->SaveGState();
  ClipToRounded(context, 1, 2, track);
  SetFill(context, trackColour);
  context->FillRect(track);
  context->RestoreGState();
  if (slider->thumbKind < 2) {
    const host::Rect thumb = Grown(slider->thumb, slider->thumbKind == 10 ? -0.5 : -1);
    context->SaveGState();
    context->BeginPath();
    context->AddEllipseInRect(thumb);
    context->Clip();
    SetFill(context, face);
    // Filled 2 units larger than the clip, so the clip alone shapes the edge. The outline is
    // stroked after the restore because half of it lies outside the clip.
    context->FillEllipseInRect(Grown(thumb, 2));
    context->RestoreGState();
    context->SetLineWidth(Retina(s) ? 0.5 : 1);
    SetStroke(context, outline);
    context->BeginPath();
    context->AddEllipseInRect(thumb);
    context->StrokePath();
  }
  context->RestoreGState();
}

void DrawPlacard(host::GraphicsContext* context, const host::Rect& rect, const AppearanceState* state) {
  if (context == nullptr || state == nullptr) return;
  const double o = Retina(*state) ? 0.5 : 1;
  ThemeRGBA fill, line;
  // The same two colours as a scroll bar's track and line, so a placard beside a bar matches it in
  // each state and appearance.
  GetThemeColor(kThemeTrack, &fill, state);
  GetThemeColor(kThemeTrackLine, &line, state);
  context->SaveGState();
  SetFill(context, fill);
  context->FillRect({rect.x, rect.y - o, rect.width + o, rect.height + o});
  context->SetLineWidth(1);
  SetStroke(context, line);
  StrokeSegment(context, rect.x, rect.y + rect.height - o, rect.x, rect.y + rect.height + o);
  context->RestoreGState();
}

void DrawEditTextFrame(host::GraphicsContext* context, const host::Rect& rect, const AppearanceState* state) {
  if (context == nullptr || state == nullptr) return;
  ThemeRGBA frame;
  GetThemeColor(kThemeEditFrame, &frame, state);
  context->SaveGState();
  context->SetLineWidth(1);
  SetStroke(context, frame);
  context->StrokeRect(Grown(rect, 0.5));
  context->RestoreGState();
}

void DrawFocusRing(host::GraphicsContext* context, const host::Rect& rect, const AppearanceState* state) {
  if (context == nullptr || state == nullptr) return;
  ThemeRGBA focus;
  GetThemeColor(kThemeFocusRing, &focus, state);
  host::Rect r = rect;
  MakeCGRectIntegral(&r, false);
  // Half a unit inwards puts one-unit lines on whole units. For {10, 10, 50, 20} the rect becomes
  // {10.5, 10.5, 49, 19}; the first stroke, grown by 1, then covers 9 to 10 on the left, just
  // outside the original.
  r.x += 0.5;
  r.y += 0.5;
  r.width -= 1;
  r.height -= 1;
  context->SaveGState();
  context->SetLineWidth(1);
  SetStroke(context, WithAlpha(focus, 0.4));
  context->StrokeRect(Grown(r, 1));
  // Radius and alpha of the three outer rings, which fade and round off as they go out. In the
  // same example the last is grown by 4 and covers 6 to 7, so the whole focus ring needs 4 units
  // of free room round the rect.
  static constexpr double kRings[3][2] = {{1, 0.5}, {2, 0.35}, {3, 0.1}};
  for (int i = 0; i < 3; ++i) {
    SetStroke(context, WithAlpha(focus, kRings[i][1]));
    StrokeRounded(context, 1, kRings[i][0], Grown(r, 2 + i));
  }
  context->RestoreGState();
}

// The framework reaches the colour functions through this table. The Draw functions are not part
// of it, so their callers use them directly.
void InstallAppearanceModule() {
  AppearanceServices services;
  services.fillAppearanceState = &FillAppearanceHook;
  services.getThemeColor = &ThemeColorHook;
  services.getBackgroundKindColor = &BackgroundHook;
  services.lightenColor = &LightenHook;
  services.markSystemColorsStale = &MarkSystemColorsStale;
  services.makeThemeImageStateSet = &MakeThemeNSColorSet;
  services.useOwnControlDrawing = &UseOwnControlDrawing;
  InstallAppearanceServices(&services);
}
