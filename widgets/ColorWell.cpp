#include "widgets/ColorWell.h"

#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "colour/ColorObj.h"
#include "colour/Gradient.h"
#include "foundation/MemBlock.h"
#include "framework/AppearanceServices.h"
#include "framework/DragEntries.h"
#include "framework/EventModifiers.h"
#include "host/Graphics.h"
#include "platform/RectConversions.h"
#include "widgets/Appearance.h"
#include "widgets/ControlMetrics.h"

SPIRELLE_REGISTER_CLASS(XColorWell, XThemeImageWell, CDragObject)

namespace {

// Theme colours of the swatch border: white (dark look) and black.
constexpr ThemeColorId kBorderWhite = 401;
constexpr ThemeColorId kBorderBlack = 400;
constexpr uint8_t kDragOptionBits = 4 | 8 | 16;
// A gradient fills the swatch's path with the even-odd rule.
constexpr int32_t kEvenOddFill = 1;

host::RGBA ToRGBA(const ThemeRGBA& c) { return host::RGBA{c.red, c.green, c.blue, c.alpha}; }

ThemeRGBA FromColour16(const RGBColor16& c) { return ThemeRGBA{c.red / 65535.0, c.green / 65535.0, c.blue / 65535.0, 1}; }

host::Rect Inset(const host::Rect& r, double d) { return host::Rect{r.x + d, r.y + d, r.width - 2 * d, r.height - 2 * d}; }

}  // namespace

ThemeRGBA FillPaintSwatch(host::GraphicsContext* c, const xGradient_or_xColor* paint, const host::Rect& rect,
                          double darken, ShadingCache* cache) {
  ThemeRGBA filled{0, 0, 0, 0};
  if (paint->itsColor != nullptr) {
    RGBAColor screen{0, 0, 0, 1};
    paint->itsColor->GetScreenRGBA(&screen, false);
    filled = screen;
    if (darken > 0) DarkenColor(&filled, screen, darken);
    c->SetFillColor(ToRGBA(filled));
    c->FillRect(rect);
  } else if (paint->itsGradient != nullptr) {
    const xGradientObj* gradient = paint->itsGradient;
    auto draw = [&](host::GraphicsContext& into) {
      into.SaveGState();
      into.BeginPath();
      into.AddRect(rect);
      gradient->Draw(rect, false, &into, kEvenOddFill, cache);
      into.RestoreGState();
    };
    // A gradient's many stops make each pixel dear; a well redraws the same
    // swatch over the same face again and again, so its pixels are kept with
    // the samples they came from and served while the swatch lies on whole
    // pixels of a plain face.
    const host::AffineTransform t = c->GetUserSpaceToDeviceTransform();
    const bool wholePixels = t.b == 0 && t.c == 0 && std::fabs(t.a) == 1 && std::fabs(t.d) == 1 &&
                             t.tx == std::floor(t.tx) && t.ty == std::floor(t.ty);
    if (cache == nullptr || !wholePixels) {
      draw(*c);
      return filled;
    }
    gradient->KeepShadingSamplesCurrent(cache);
    if (cache->swatch == nullptr) cache->swatch = std::make_shared<host::KeptOpaqueDrawing>();
    const std::shared_ptr<host::KeptOpaqueDrawing> kept = cache->swatch;
    // The clip is cut to the whole pixels the swatch marks (under a unit
    // scale and a whole-pixel shift they lie on whole user units), so that
    // only they must be plain: the swatch's border just outside is not.
    const double x0 = std::floor(rect.x), y0 = std::floor(rect.y);
    c->SaveGState();
    c->ClipToRect(host::Rect{x0, y0, std::ceil(rect.x + rect.width) - x0, std::ceil(rect.y + rect.height) - y0});
    const std::array<double, 4> key{rect.x, rect.y, rect.width, rect.height};
    c->DrawKeptOverOpaque(kept.get(), rect, key, draw);
    c->RestoreGState();
  }
  return filled;
}

XColorWell::XColorWell(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h, int32_t v,
                       int32_t horizontalSizing, int32_t verticalSizing, int32_t dragOption)
    : XThemeImageWell(enclosure, supervisor, width, height, h, v, 1, horizontalSizing, verticalSizing) {
  itsPaint = new xGradient_or_xColor;
  itsPaint->SetStandardColor(kPresetCMYKPaperWhite);
  InitPaintDragRecord(&itsDragRecord);
  SetMouseSensitive(true);
  SetClickTakesTarget(true);
  SetDragRoles(true, true, dragOption != 0 ? kDragOptionBits : 0);
}

XColorWell::~XColorWell() {
  ForgetDraggedPaint(&itsDragRecord);
  ClearShadingCache(&itsShading);
  delete itsPaint;
}

// ---------------------------------------------------------------------------
// The paint

bool XColorWell::IsColor() const { return itsPaint->itsColor != nullptr; }

bool XColorWell::IsGradient() const { return itsPaint->itsGradient != nullptr; }

void XColorWell::SetColor(const xColorObj* colour, int32_t endTracking) {
  if (colour == nullptr) return;
  if (itsPaint->itsColor != nullptr && itsPaint->itsColor->IsEqual(colour, true)) return;
  if (itsGradientMode != 0)
    itsPaint->ResetGradient(colour, true);
  else
    itsPaint->SetColor(colour);
  if (endTracking != 0) SetHighlighted(false);
  Refresh();
}

void XColorWell::GetColor(xColorObj* out) const {
  if (out != nullptr) itsPaint->CopyColorTo(out);
}

void XColorWell::SetGradient(const xGradientObj* gradient, int32_t endTracking) {
  if (gradient == nullptr) return;
  if (itsPaint->itsGradient != nullptr && itsPaint->itsGradient->IsEqual(gradient, true)) return;
  itsPaint->SetGradient(gradient);
  if (endTracking != 0) SetHighlighted(false);
  Refresh();
}

void XColorWell::GetGradient(xGradientObj* out) const {
  if (out != nullptr) itsPaint->CopyGradientTo(out);
}

void XColorWell::SetPaint(const xGradient_or_xColor* paint, int32_t endTracking) {
  if (paint == nullptr) return;
  if (paint->itsColor != nullptr)
    SetColor(paint->itsColor, endTracking);
  else if (paint->itsGradient != nullptr)
    SetGradient(paint->itsGradient, endTracking);
}

bool XColorWell::GetPaint(xGradient_or_xColor* out) const {
  if (out == nullptr || out->IsEqual(itsPaint, false)) return false;
  out->CopyFrom(itsPaint, false);
  return true;
}

void XColorWell::SetEmptySwatchColor(const RGBColor16& colour, int32_t on) {
  if (on != 0) {
    itsEmptyDark = itsEmptyLight = FromColour16(colour);
  } else {
    itsEmptyDark = ThemeRGBA{0, 0, 0, 0.25};
    itsEmptyLight = ThemeRGBA{1, 1, 1, 0.25};
  }
}

// ---------------------------------------------------------------------------
// Drawing

void XColorWell::DrawWellContent() {
  host::GraphicsContext* c = BeginDrawing();
  if (c == nullptr) return;
  AppearanceState look{};
  FillAppearanceStateForPane(&look, this);
  ThemeColorTable table{};
  BuildThemeColors(&table, &look);
  const bool dark = table.dark != 0;
  const bool live = IsEnabled() && IsActive();
  const bool pressedOrHighlighted = IsHighlighted() || IsWellHighlighted();
  const bool ringed = IsWellHighlighted();
  const host::Rect r = Inset(GetFrameCGRect(), GetWellContentInset() - 0.5);
  const ThemeRGBA border = SwatchBorderColour(look, dark, live);
  // The swatch's fill as the drawing gives it: a colour's screen value,
  // darkened while pressed or offered a drop; none for a gradient.
  ThemeRGBA fill{0, 0, 0, 0};
  if (!live) {
    fill = dark ? itsEmptyDark : itsEmptyLight;
  } else if (itsPaint->itsColor != nullptr) {
    RGBAColor screen{0, 0, 0, 1};
    itsPaint->itsColor->GetScreenRGBA(&screen, false);
    fill = screen;
    if (pressedOrHighlighted) DarkenColor(&fill, screen, 0.5);
  }
  const bool gradient = live && itsPaint->itsColor == nullptr && itsPaint->itsGradient != nullptr;
  // The border, the swatch and the drop ring. On a kept picture's context
  // the gradient is drawn from its own samples (the same pixels as the
  // kept ones); on the window's, through the kept samples and swatch.
  auto draw = [&](host::GraphicsContext& into) {
    into.SetLineWidth(1);
    into.SetStrokeColor(ToRGBA(border));
    into.StrokeRect(r);
    const host::Rect s = Inset(r, 1);
    if (live)
      FillPaintSwatch(&into, itsPaint, s, pressedOrHighlighted ? 0.5 : 0, &into == c ? &itsShading : nullptr);
    else {
      // Disabled or inactive: the empty swatch, whatever the paint.
      into.SetFillColor(ToRGBA(fill));
      into.FillRect(s);
    }
    if (ringed) {
      into.SetLineWidth(2);
      into.SetStrokeColor(ToRGBA(table.theme535));
      into.StrokeRect(Inset(s, 0.5));
      into.SetLineWidth(1);
    }
  };
  // A well redraws the same content over the same face again and again:
  // it is kept as a picture of its pixels (served while the face under it
  // is one opaque colour). The picture is held in the shading cache, which
  // drops it with the gradient's samples, so that a picture of an older
  // gradient never serves; every other value it is drawn from is its key.
  if (gradient) itsPaint->itsGradient->KeepShadingSamplesCurrent(&itsShading);
  if (itsShading.swatch == nullptr) itsShading.swatch = std::make_shared<host::KeptOpaqueDrawing>();
  const std::shared_ptr<host::KeptOpaqueDrawing> kept = itsShading.swatch;
  const std::array<double, 20> key{r.x,          r.y,          r.width,          r.height,         border.red,
                                   border.green, border.blue,  border.alpha,     double(live),     double(gradient),
                                   fill.red,     fill.green,   fill.blue,        fill.alpha,       double(ringed),
                                   table.theme535.red, table.theme535.green, table.theme535.blue, table.theme535.alpha,
                                   double(pressedOrHighlighted)};
  c->DrawKeptOverOpaque(kept.get(), Inset(r, -1), key, draw);
  itsLastFill = gradient ? ThemeRGBA{0, 0, 0, 0} : fill;
  EndDrawing(c);
}

ThemeRGBA XColorWell::SwatchBorderColour(const AppearanceState& look, bool dark, bool live) {
  ThemeRGBA border{0, 0, 0, 1};
  const WellRingColors& outer = GetOuterRing();
  if (outer.on != 0) {
    border = FromColour16(live ? outer.normal : outer.disabled);
  } else {
    AppearanceState state = look;
    state.controlState = live ? 1 : 0;
    GetThemeColor(dark ? kBorderWhite : kBorderBlack, &border, &state);
  }
  return border;
}

// ---------------------------------------------------------------------------
// The mouse

bool XColorWell::CanTrackMouse(const IntPoint&, const EventModifiers*) { return IsEnabled() && IsActive(); }

void XColorWell::DoPaneAction(const EventModifiers* modifiers) {
  if (modifiers != nullptr && modifiers->clickCount >= 2 && itsDoubleClickCommand != 0)
    DoCommand(itsDoubleClickCommand, nullptr);
}

void XColorWell::DoMouseMoved(const IntPoint& point, int32_t flag, const EventModifiers* modifiers) {
  XPane::DoMouseMoved(point, flag, modifiers);
  if (flag == 0 && IsEnabled() && IsActive()) ShowFloatingPaintTag(itsPaint, PaneToGlobalPoint(point), this);
}

// ---------------------------------------------------------------------------
// Dragging the paint

bool XColorWell::CanStartDrag(const IntPoint&, const EventModifiers*) { return IsEnabled() && IsActive(); }

bool XColorWell::ProvideDragData(DragSession* session, const IntPoint& point, const EventModifiers* modifiers) {
  return BeginPaintDrag(session, point, modifiers);
}

bool XColorWell::BeginPaintDrag(DragSession* session, const IntPoint& point, const EventModifiers*) {
  return BeginDragOfPaint(session, point, itsPaint);
}

bool XColorWell::BeginDragOfPaint(DragSession* session, const IntPoint& point, const xGradient_or_xColor* paint) {
  if (session == nullptr || paint == nullptr) return false;
  BecomeTarget();
  ThemeColorTable table{};
  GetThemeColors(&table);
  // The previous drag's paint is forgotten; this one is registered.
  ForgetDraggedPaint(&itsDragRecord);
  SetPaintDragRecord(&itsDragRecord, paint);
  if (AddDragEntry(&session->entries, 0, nullptr, kPaintDragType, &itsDragRecord, sizeof itsDragRecord) == 0) {
    ForgetDraggedPaint(&itsDragRecord);
    InitPaintDragRecord(&itsDragRecord);
    return false;
  }
  const bool dark = table.dark != 0;
  const int32_t s = dark ? 12 : GetColorDragSwatchSize();
  IntRect image{point.v - s / 2, point.h - s / 2, point.v - s / 2 + s, point.h - s / 2 + s};
  host::GraphicsContext* c = BeginDragImage(image);
  if (c == nullptr) return true;
  host::Rect q{0, 0, double(s), double(s)};
  SnapCGRectToPixelCentres(&q, false, false, false);
  c->SetLineWidth(1);
  const WellRingColors& outer = GetOuterRing();
  c->SetStrokeColor(outer.on != 0 ? ToRGBA(FromColour16(outer.normal))
                                  : (dark ? host::RGBA{1, 1, 1, 0.5} : host::RGBA{0, 0, 0, 0.7}));
  c->StrokeRect(q);
  q = Inset(q, 1);
  if (dark) {
    const WellFill& fill = GetNormalFill();
    c->SetStrokeColor(fill.on != 0 ? ToRGBA(FromColour16(fill.colour)) : ToRGBA(table.textBackground));
    c->StrokeRect(q);
    q = Inset(q, 1);
  }
  FillPaintSwatch(c, paint, q, 0);
  EndDragImage(session, true, -s / 2, -s / 2);
  return true;
}

// ---------------------------------------------------------------------------
// Drops

bool XColorWell::CanAcceptDrop() { return IsEnabled() && IsActive(); }

const xGradient_or_xColor* XColorWell::RecordPaint(const DragEntryList* entries, int32_t item, int32_t* error) {
  void* block = nullptr;
  int64_t length = 0;
  *error = GetDragItemData(entries, item, 0, nullptr, kPaintDragType, nullptr, &length, &block);
  if (*error != 0 || block == nullptr) {
    if (*error == 0) *error = -1;
    return nullptr;
  }
  const xGradient_or_xColor* paint = length > 0 ? ReadDraggedPaint(block, size_t(length)) : nullptr;
  DisposeBlock(block);
  return paint;
}

bool XColorWell::CanAcceptPaintDrop(const DragEntryList* entries) {
  if (GetDragItemCount(entries) != 1) return false;
  xColorObj colour;
  if (GetDraggedPaint(entries, 1, &colour) == 0) {
    if (itsPaint->itsColor != nullptr) return !itsPaint->itsColor->IsEqual(&colour, true);
    return true;
  }
  if (itsColorsOnly != 0) return false;
  int32_t error = 0;
  const xGradient_or_xColor* paint = RecordPaint(entries, 1, &error);
  if (paint == nullptr) return false;
  if (paint->IsEqual(itsPaint, true)) return false;
  if (itsAcceptsGradients == 0 && paint->itsGradient != nullptr) return false;
  return true;
}

int16_t XColorWell::AcceptPaintDrop(const DragEntryList* entries, int32_t item, bool, const IntPoint&) {
  xColorObj colour;
  const int32_t colourError = GetDraggedPaint(entries, item, &colour);
  if (colourError == 0) {
    SetColor(&colour, 0);
    if (itsDropCommand != 0) DoCommand(itsDropCommand, nullptr);
    return 0;
  }
  if (itsColorsOnly != 0) return int16_t(colourError);
  int32_t error = 0;
  const xGradient_or_xColor* held = RecordPaint(entries, item, &error);
  if (error != 0) return int16_t(error);
  if (held == nullptr) return -1;
  // A copy: the registry may let its own go while the well changes.
  xGradient_or_xColor paint(held, false);
  SetPaint(&paint, 0);
  if (itsDropCommand != 0) DoCommand(itsDropCommand, nullptr);
  return 0;
}

int16_t XColorWell::ReceiveDropItem(const DragEntryList* entries, int32_t item, bool optionKey,
                                    const IntPoint& point) {
  return AcceptPaintDrop(entries, item, optionKey, point);
}

bool XColorWell::AcceptsDragEntries(const DragEntryList* entries) { return CanAcceptPaintDrop(entries); }

bool XColorWell::DragEntered(const DragEntryList*) { return ShowDropHighlight(); }

void XColorWell::DragExited(bool) { HideDropHighlight(); }

int32_t XColorWell::CanAcceptDragAnywhere(const DragEntryList*) { return 1; }

bool XColorWell::ShowDropHighlight() {
  SetWellHighlighted(true);
  Refresh();
  PassFlagToWindow(1);
  return true;
}

void XColorWell::HideDropHighlight() {
  SetWellHighlighted(false);
  Refresh();
  PassFlagToWindow(0);
}
