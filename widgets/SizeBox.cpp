/*
 * Draws the box in one of three looks and keeps the records that choose among them. The setters
 * fill those records, and DrawContent reads them at the next drawing: the custom look comes first,
 * then the placard, and otherwise the gradient pane draws itself. GripState folds the enabled,
 * active and highlighted flags into one number that both colour pickers use, so the bevel and the
 * lines follow the same state.
 */
#include "widgets/SizeBox.h"

#include "platform/DrawingPrimitives.h"
#include "widgets/Appearance.h"
#include "widgets/Button.h"
#include "widgets/ControlMetrics.h"

SPIRELLE_REGISTER_CLASS(CSizeBox, XGradientPane)

CSizeBox::CSizeBox(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h, int32_t v,
                   int32_t horizontalSizing, int32_t verticalSizing)
    : XGradientPane(enclosure, supervisor, width, height, h, v, horizontalSizing, verticalSizing) {
  SetShadeStart(false, GetLightModeGray90(), 0);
  SetShadeEnd(false, GetLightModeGray90(), 0);
  SetBandMode(1, 1, false);
  SetShadeFlag(0);
  SetMouseSensitive(true);
}

CSizeBox::~CSizeBox() = default;

namespace {

// Switching a record off returns it to its defaults, so a colour and values passed with a false
// flag are dropped.
bool StoreGrip(SizeBoxGripColor* record, const RGBColor16& colour, bool enabled, double value1, double value2) {
  *record = enabled ? SizeBoxGripColor{1, colour, value1, value2} : SizeBoxGripColor{};
  return enabled;
}

bool StoreSet(SizeBoxGripColors* set, const RGBColor16& normal, const RGBColor16& pressed,
              const RGBColor16& disabled, bool enabled) {
  *set = enabled ? SizeBoxGripColors{1, normal, pressed, disabled} : SizeBoxGripColors{};
  return enabled;
}

}  // namespace

bool CSizeBox::SetGripColorA(const RGBColor16& c, bool on, double a, double b) {
  return StoreGrip(&itsGripColors[0], c, on, a, b);
}
bool CSizeBox::SetGripColorB(const RGBColor16& c, bool on, double a, double b) {
  return StoreGrip(&itsGripColors[1], c, on, a, b);
}
bool CSizeBox::SetGripColorC(const RGBColor16& c, bool on, double a, double b) {
  return StoreGrip(&itsGripColors[2], c, on, a, b);
}
bool CSizeBox::SetGripColorsA(const RGBColor16& n, const RGBColor16& p, const RGBColor16& d, bool on) {
  return StoreSet(&itsGripColorSets[0], n, p, d, on);
}
bool CSizeBox::SetGripColorsB(const RGBColor16& n, const RGBColor16& p, const RGBColor16& d, bool on) {
  return StoreSet(&itsGripColorSets[1], n, p, d, on);
}
bool CSizeBox::SetGripColorsC(const RGBColor16& n, const RGBColor16& p, const RGBColor16& d, bool on) {
  return StoreSet(&itsGripColorSets[2], n, p, d, on);
}
bool CSizeBox::SetGripColorsD(const RGBColor16& n, const RGBColor16& p, const RGBColor16& d, bool on) {
  return StoreSet(&itsGripColorSets[3], n, p, d, on);
}

bool CSizeBox::SetDrawsPlacard(bool on) {
  const int32_t value = on ? 1 : 0;
  if (value == itsDrawsPlacard) return false;
  itsDrawsPlacard = value;
  Refresh();
  return true;
}

int32_t CSizeBox::GripState() {
  // Disabled wins over pressed: a box that is highlighted but not active gives 2.
  if (!(IsEnabled() && IsActive())) return 2;
  return itsHighlighted != 0 ? 1 : 0;
}

const SizeBoxGripColor* CSizeBox::CurrentGripColor() {
  // Record A gates the other two: while it is off, B and C have no effect. While it is on, a state
  // whose own record is off falls back to A.
  if (itsGripColors[0].enabled == 0) return nullptr;
  const int32_t state = GripState();
  if (state == 2 && itsGripColors[2].enabled != 0) return &itsGripColors[2];
  if (state == 1 && itsGripColors[1].enabled != 0) return &itsGripColors[1];
  return &itsGripColors[0];
}

RGBColor16 CSizeBox::CurrentSetColor(const SizeBoxGripColors& set) {
  switch (GripState()) {
    case 2: return set.disabled;
    case 1: return set.pressed;
    default: return set.normal;
  }
}

void CSizeBox::DrawContent(const IntRect& rect) {
  // Only the first record and the first set switch the custom look on; the second set alone leaves
  // the placard or gradient.
  const bool custom = itsGripColors[0].enabled != 0 || itsGripColorSets[0].enabled != 0;
  if (!custom && itsDrawsPlacard == 0) {
    XGradientPane::DrawContent(rect);
    return;
  }
  host::GraphicsContext* c = BeginDrawing();
  if (c == nullptr) return;
  c->SaveGState();
  host::Rect f = GetFrameCGRect();
  c->ClipToRect(PaneToCocoaRect(rect));
  if (custom) {
    c->SetLineWidth(1);
    // Half a unit in, so that a line of width 1 fills whole units: a 15 by 15 frame at 0 becomes
    // 14 by 14 at 0.5.
    f = host::Rect{f.x + 0.5, f.y + 0.5, f.width - 1, f.height - 1};
    if (const SizeBoxGripColor* grip = CurrentGripColor()) {
      // The extra unit of height is for the bevel alone and is taken back, since the lines below
      // measure from the same rectangle.
      f.height += 1;
      DrawBevelFrame(c, grip->colour, 0, 0, grip->value1, grip->value2, f);
      f.height -= 1;
    }
    auto stroke = [&](const SizeBoxGripColors& set) {
      const RGBColor16 colour = CurrentSetColor(set);
      const ThemeRGBA t = ThemeRGBAFrom16(colour);
      c->SetStrokeColor(host::RGBA{t.red, t.green, t.blue, 1});
    };
    if (itsGripColorSets[0].enabled != 0) {
      stroke(itsGripColorSets[0]);
      c->BeginPath();
      c->MoveTo(f.x, f.y - 0.5);
      c->LineTo(f.x, f.y + f.height);
      c->MoveTo(f.x, f.y + f.height);
      c->LineTo(f.x + f.width, f.y + f.height);
      c->StrokePath();
    }
    if (itsGripColorSets[1].enabled != 0) {
      stroke(itsGripColorSets[1]);
      // Around the inset rectangle by one unit, which puts the line's centre half a unit outside
      // the frame (-0.5 for a frame at 0).
      c->StrokeRect(host::Rect{f.x - 1, f.y - 1, f.width + 2, f.height + 2});
    }
  } else {
    AppearanceState state;
    FillAppearanceState(&state, this);
    // Set after the general fill so that this value is the one the placard gets.
    state.controlState = (IsEnabled() && IsActive()) ? 1 : 0;
    DrawPlacard(c, f, &state);
  }
  c->RestoreGState();
  EndDrawing(c);
}
