/*
 * Runs the colour mixer window: it builds the eight colour model icons, creates the window and its
 * pane, and fits the window to the pane. Calls for showing, reading and renaming colours are
 * passed on to the pane, and are ignored while there is none. The icons belong to the director and
 * are redrawn in place, so pointers handed out earlier remain usable.
 */
#include "colourui/ColorMixerDirector.h"

#include "colour/Paint.h"
#include "document/DocWindowSide.h"
#include "framework/Application.h"
#include "framework/DragEntries.h"
#include "framework/ImageWrappers.h"
#include "framework/Window.h"
#include "host/Graphics.h"

SPIRELLE_REGISTER_CLASS(XColorMixerDirector, CDirector)

XColorMixerDirector* gColorMixer = nullptr;
// Read each time an icon is built, so a change shows only after BuildModelIcons or BuildModelIcon
// runs again.
bool XColorMixerDirector::gDrawsDarkIcons = true;

namespace {

constexpr int32_t kTitle = 1;
// Icon ids of the process and spot icons, by model.
constexpr int32_t kProcessIconIds[4] = {6101, 6102, 6103, 6104};
constexpr int32_t kSpotIconIds[4] = {6109, 6110, 6111, 6112};
// Kinds of the blank variants: light, dark.
constexpr int32_t kLightKind = 1;
constexpr int32_t kDarkKind = 2;

// Process and spot icons alternate: model 0 takes slots 0 and 1, model 3 takes 6 and 7.
size_t IconIndex(ColorModelCode model, int32_t spot) { return size_t(model) * 2 + (spot != 0 ? 1 : 0); }

host::RGBA Screen(const xColorObj& c) {
  RGBAColor s{0, 0, 0, 1};
  c.GetScreenRGBA(&s, false);
  return host::RGBA{s.red, s.green, s.blue, s.alpha};
}

xColorObj CMYK(double c, double m, double y, double k) {
  xColorObj o;
  o.SetCMYK(0, nullptr, nullptr, c, m, y, k);
  return o;
}

xColorObj RGB(double r, double g, double b) {
  xColorObj o;
  o.SetRGB(0, nullptr, nullptr, r, g, b);
  return o;
}

}  // namespace

XColorMixerDirector::XColorMixerDirector(CBureaucrat* supervisor, const MixerModelButtons& buttons, bool optionsPopup,
                                         int32_t controlSize)
    : CDirector(supervisor, true) {
  // The icons are built before the pane, so GetModelIcon can already supply them while the pane is
  // being constructed.
  BuildModelIcons();
  const CWindowKind kind = gApplication != nullptr ? gApplication->GetLookVariant() : kWindowKindFloatingPanel;
  // The 10 by 10 frame is only a start; SizeWindowToPane gives the real size once the pane exists.
  auto* window = new CWindow(IntRect{0, 0, 10, 10}, kind, false, kSizeLimitsNone, false, this, 9);
  window->SetTitleFromResource(kMixerStrings, kTitle);
  itsPane = new XColorMixerPane(window, this, buttons, optionsPopup, controlSize);
  SizeWindowToPane();
}

XColorMixerDirector::~XColorMixerDirector() {
  // Only the director that the global points to clears it, so destroying another one leaves the
  // current mixer registered.
  if (gColorMixer == this) gColorMixer = nullptr;
}

void XColorMixerDirector::PrepareWindow(CWindow* window) {
  CDirector::PrepareWindow(window);
  // Colours and paints may be dropped on the pane's well.
  if (window == nullptr) return;
  for (const char* type : {kPaintDragType, kDragTypeColor}) window->AddDragType(type);
}

void XColorMixerDirector::RefreshModelIcons() {
  if (itsPane != nullptr) itsPane->UpdateModelIcons();
}

void XColorMixerDirector::BuildModelIcons() {
  for (ColorModelCode model = 0; model < 4; ++model)
    for (int32_t spot : {0, 1}) BuildModelIcon(model, spot);
}

void XColorMixerDirector::BuildModelIcon(ColorModelCode model, int32_t spot) {
  // This check guards the id tables and the icon slots, which have entries for models 0 to 3 only.
  if (model < 0 || model > 3) return;
  const host::Rect size{0, 0, double(kIconSide), double(kIconSide)};
  const int32_t id = spot != 0 ? kSpotIconIds[model] : kProcessIconIds[model];
  auto drawn = std::make_unique<XCachedCGImage>(id, nullptr, &size);
  DrawModelIcon(drawn.get(), model, spot, false);
  if (gDrawsDarkIcons) DrawModelIcon(drawn.get(), model, spot, true);
  std::unique_ptr<XCachedCGImage>& kept = itsIcons[IconIndex(model, spot)];
  // A kept icon takes the new drawing in place, so that every button
  // showing it shows the new one.
  if (kept == nullptr)
    kept = std::move(drawn);
  else
    kept->CopyFrom(drawn.get());
}

// Draws one light or dark variant: coloured areas clipped to a square for process or a circle for
// spot, then an outline of the same shape. If no drawing context can be had, the variant stays
// blank.
void XColorMixerDirector::DrawModelIcon(XCGNSImage* image, ColorModelCode model, int32_t spot, bool dark) {
  if (image == nullptr) return;
  XNSImage* variant = image->CreateBlankVariant(kIconSide, kIconSide, dark ? kDarkKind : kLightKind);
  host::GraphicsContext* c = LockFocusOnNSImage(variant);
  if (c == nullptr) return;
  // Points from the bottom left: a picture's context is y-up.
  c->SaveGState();
  const host::Rect square{double(kIconInset), double(kIconInset), double(kIconContent), double(kIconContent)};
  // This second save holds the state without the clip, so that the clip can be dropped again
  // before the outline is drawn.
  c->SaveGState();
  c->BeginPath();
  if (spot != 0)
    c->AddEllipseInRect(square);
  else
    c->AddRect(square);
  c->Clip();
  auto fill = [&](const xColorObj& colour, double x, double y, double w, double h) {
    c->SetFillColor(Screen(colour));
    c->FillRect(host::Rect{x, y, w, h});
  };
  switch (model) {
    case kColorModelCMYK:
      // With y running upwards, black is at the bottom left, yellow at the bottom right, magenta
      // at the top right and cyan at the top left.
      fill(CMYK(0, 0, 0, 1), 3, 3, 5, 5);
      fill(CMYK(0, 0, 1, 0), 8, 3, 5, 5);
      fill(CMYK(0, 1, 0, 0), 8, 8, 5, 5);
      fill(CMYK(1, 0, 0, 0), 3, 8, 5, 5);
      break;
    case kColorModelRGB:
      fill(RGB(1, 0, 0), 3, 3, 3, 10);
      // Ten points do not divide by three, so the middle band takes the extra one: 3 + 4 + 3.
      fill(RGB(0, 1, 0), 6, 3, 4, 10);
      fill(RGB(0, 0, 1), 10, 3, 3, 10);
      break;
    case kColorModelGray:
      for (int32_t i = 0; i < 10; ++i) {
        xColorObj grey;
        grey.itsModel = kColorModelGray;
        grey.itsTint = 1;
        // Ten one-point columns step this component from 1 at the left down to 0.1 at the right.
        grey.itsComponents[3] = 1 - i / 10.0;
        fill(grey, 3 + i, 3, 1, 10);
      }
      break;
    default:
      for (int32_t i = 0; i < 10; ++i)
        for (int32_t j = 0; j < 10; ++j) {
          xColorObj lab;
          // At lightness 100, a rises upwards with j and b rises to the right with i, each from
          // -128 to 102.4 in steps of 25.6.
          lab.SetLab(0, nullptr, nullptr, 100, j * 25.6 - 128, i * 25.6 - 128);
          fill(lab, 3 + i, 3 + j, 1, 1);
        }
      break;
  }
  // A stroke is centred on its path, so with the clip still set the outer half of the 2-point line
  // would be cut off.
  c->RestoreGState();
  c->SetLineWidth(2);
  c->SetStrokeColor(dark ? host::RGBA{1, 1, 1, 0.5} : host::RGBA{0, 0, 0, 0.7});
  c->BeginPath();
  if (spot != 0)
    c->AddEllipseInRect(square);
  else
    c->AddRect(square);
  c->StrokePath();
  c->RestoreGState();
  UnlockFocusOnNSImage(variant, c);
  SetNSImageSize(variant, kIconSide, kIconSide);
}

// The director keeps ownership of the icon; a model outside 0 to 3 gives null.
XCachedCGImage* XColorMixerDirector::GetModelIcon(ColorModelCode model, int32_t spot) const {
  if (model < 0 || model > 3) return nullptr;
  return itsIcons[IconIndex(model, spot)].get();
}

void XColorMixerDirector::SizeWindowToPane() {
  CWindow* window = GetWindow();
  if (window == nullptr || itsPane == nullptr) return;
  window->SetSizeLimits(10, 10, itsPane->GetPaneWidth(), 32000);
  window->SizeWindow(itsPane->GetPaneWidth(), itsPane->GetFullHeight(), false, 0, 1, 1);
}

void XColorMixerDirector::ShowColor(const xColorObj* colour) {
  if (itsPane != nullptr) itsPane->ShowColor(colour, false, true);
}

void XColorMixerDirector::GetColor(xColorObj* out) {
  if (itsPane == nullptr || out == nullptr) return;
  // The controls are read first, so that the colour returned reflects what they hold now. GetPaint
  // does the same.
  itsPane->ReadControls();
  out->CopyFrom(&itsPane->GetColor());
}

void XColorMixerDirector::GetPaint(xGradient_or_xColor* out) {
  if (itsPane == nullptr || out == nullptr) return;
  itsPane->ReadControls();
  out->SetColor(&itsPane->GetColor());
}

void XColorMixerDirector::GetSentSwatchName(xCFStringHandler* name) {
  if (itsPane != nullptr) itsPane->GetSentSwatchName(name);
}

void XColorMixerDirector::SwatchRenamed(const xGradient_or_xColor* paint, const xCFStringHandler* name) {
  if (itsPane != nullptr) itsPane->SwatchRenamed(paint, name);
}

bool XColorMixerDirector::IsSwatchAutoUpdateActive() {
  CWindow* window = GetWindow();
  // The tests run in this order so that the window and pane are used only when they exist; a
  // hidden mixer counts as inactive whatever its pane says.
  return window != nullptr && window->IsNSWindowVisible() && itsPane != nullptr && itsPane->IsSwatchAutoUpdateActive();
}

void XColorMixerDirector::ApplyAppearance() {
  if (itsPane != nullptr) itsPane->ApplyAppearance();
}
