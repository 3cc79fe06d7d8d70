#include "colourui/ColorMixerLinks.h"

#include "canvas/CanvasHandles.h"
#include "colour/ColorObj.h"
#include "colour/ColorSpaceSet.h"
#include "colour/Gradient.h"
#include "colour/Paint.h"
#include "colour/SwatchWidgets.h"
#include "colourui/ColorMixerDirector.h"
#include "document/DocColours.h"
#include "elements/Element.h"
#include "framework/Application.h"
#include "framework/Window.h"

namespace {

bool MixerWindowShown() {
  CWindow* window = gColorMixer != nullptr ? gColorMixer->GetWindow() : nullptr;
  return window != nullptr && window->IsNSWindowVisible();
}

void ShowInMixer(const xColorObj* colour, bool select) {
  if (gColorMixer == nullptr || colour == nullptr) return;
  gColorMixer->ShowColor(colour);
  if (select) gColorMixer->SelectWindow();
}

XCachedCGImage* MixerIcon(ColorModelCode model, int32_t isSpot, bool* mixerExists) {
  if (mixerExists != nullptr) *mixerExists = gColorMixer != nullptr;
  return gColorMixer != nullptr ? gColorMixer->GetModelIcon(model, isSpot) : nullptr;
}

XCachedCGImage* CachedIcon(int32_t iconID) {
  return gApplication != nullptr ? gApplication->GetCachedImage(iconID) : nullptr;
}

class MixerSwatchLinks : public SwatchMixers {
 public:
  bool ColorMixerExists() const override { return gColorMixer != nullptr; }
  bool GetColorMixerColor(xColorObj* out) const override {
    if (gColorMixer == nullptr || out == nullptr) return false;
    gColorMixer->GetColor(out);
    return true;
  }
  void ColorSwatchRenamed(const xGradient_or_xColor* oldSwatch, const xCFStringHandler* newName) override {
    if (gColorMixer != nullptr) gColorMixer->SwatchRenamed(oldSwatch, newName);
  }
  bool GradientMixerExists() const override { return false; }
  void GradientSwatchRenamed(const xGradient_or_xColor*, const xCFStringHandler*) override {}
  bool OpenPaintInMixer(const xGradient_or_xColor* paint) override {
    if (paint == nullptr || paint->itsColor == nullptr || gColorMixer == nullptr) return false;
    ShowInMixer(paint->itsColor, true);
    return true;
  }
};

class MixerDocumentLinks : public DocColourMixers {
 public:
  bool MixerExists(int32_t mixer) override { return mixer == kColorMixer && gColorMixer != nullptr; }
  // The document keeps its swatch in step (566) only while the mixer's
  // window shows and its auto-update holds.
  bool IsShowingPaint(int32_t mixer) override {
    return mixer == kColorMixer && gColorMixer != nullptr && gColorMixer->IsSwatchAutoUpdateActive();
  }
  void GetPaint(int32_t mixer, xGradient_or_xColor* out) override {
    if (mixer == kColorMixer && gColorMixer != nullptr) gColorMixer->GetPaint(out);
  }
  // The name sent with the update, or the colour's own swatch name.
  void GetPaintName(int32_t mixer, xCFStringHandler* out) override {
    if (out == nullptr) return;
    out->Clear();
    if (mixer != kColorMixer || gColorMixer == nullptr) return;
    gColorMixer->GetSentSwatchName(out);
    if (!out->IsEmpty()) return;
    xColorObj colour;
    gColorMixer->GetColor(&colour);
    if (colour.itsSwatchName != nullptr) out->Assign(colour.itsSwatchName);
  }
  void GetColor(xColorObj* out) override {
    if (out == nullptr) return;
    if (gColorMixer != nullptr)
      gColorMixer->GetColor(out);
    else
      out->SetStandardColor(kPresetCMYKBlack);
  }
  void FollowSwatch(const xGradient_or_xColor* swatch) override {
    if (gColorMixer == nullptr || swatch == nullptr || swatch->itsColor == nullptr) return;
    if (XColorMixerPane* pane = gColorMixer->GetPane()) pane->ShowColor(swatch->itsColor, false, false);
  }
};

class MixerCanvasLinks : public CanvasGradientMixer {
 public:
  bool IsEditingGradient() override { return false; }
  void GetGradient(xGradientObj*) override {}
  void SetGradient(const xGradientObj*, int32_t) override {}
  bool HasColorMixer() override { return gColorMixer != nullptr; }
  void ShowColor(const xColorObj* color) override { ShowInMixer(color, false); }
  void SelectColorMixerWindow() override {
    if (gColorMixer != nullptr) gColorMixer->SelectWindow();
  }
};

bool CurrentColor(xColorObj* out) {
  if (gColorMixer == nullptr || out == nullptr) return false;
  gColorMixer->GetColor(out);
  return true;
}

void PassColor(const xColorObj* colour) {
  if (MixerWindowShown()) ShowInMixer(colour, false);
}

MixerSwatchLinks gSwatchLinks;
MixerDocumentLinks gDocumentLinks;
MixerCanvasLinks gCanvasLinks;

}  // namespace

void InstallColorMixerLinks() {
  SetColorIconHooks(&MixerIcon, &CachedIcon);
  InstallSwatchMixers(&gSwatchLinks);
  InstallDocColourMixers(&gDocumentLinks);
  InstallCanvasGradientMixer(&gCanvasLinks);
  ElementShellServices services;
  services.GetCurrentColor = &CurrentColor;
  services.PassColorToMixer = &PassColor;
  InstallElementShellServices(services);
}

void RemoveColorMixerLinks() {
  SetColorIconHooks(nullptr, &CachedIcon);
  if (GetSwatchMixers() == &gSwatchLinks) InstallSwatchMixers(nullptr);
  if (GetDocColourMixers() == &gDocumentLinks) InstallDocColourMixers(nullptr);
  if (GetCanvasGradientMixer() == &gCanvasLinks) InstallCanvasGradientMixer(nullptr);
}

void MakeApplicationColorMixer(CBureaucrat* application, int32_t controlSize) {
  if (gColorMixer != nullptr) return;
  gColorMixer = new XColorMixerDirector(application, kApplicationMixerButtons, true, controlSize);
  InstallColorMixerLinks();
  // The model icons exist now: the pane takes them.
  gColorMixer->RefreshModelIcons();
}
