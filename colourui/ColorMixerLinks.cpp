/*
 * Connects the program's mixer hooks to the two global mixers. Three adapter objects and a few
 * free functions receive the calls, look at gColorMixer or gGradientMixer each time and forward to
 * whichever is there. They keep no state of their own, so one installation serves a mixer that is
 * made later. The two Make functions set the global first and install the links afterwards, and
 * RemoveColorMixerLinks takes the adapters out again.
 */
#include "colourui/ColorMixerLinks.h"

#include "canvas/CanvasHandles.h"
#include "colour/ColorObj.h"
#include "colour/ColorSpaceSet.h"
#include "colour/Gradient.h"
#include "colour/Paint.h"
#include "colour/SwatchWidgets.h"
#include "colourui/ColorMixerDirector.h"
#include "colourui/GradientMixerDirector.h"
#include "document/DocColours.h"
#include "elements/Element.h"
#include "framework/Application.h"
#include "framework/Window.h"
#include "widgets/FloatingHelper.h"

namespace {

bool MixerWindowShown() {
  CWindow* window = gColorMixer != nullptr ? gColorMixer->GetWindow() : nullptr;
  return window != nullptr && window->IsNSWindowVisible();
}

// With select false the mixer's colour changes but its window is not brought forward. A null
// colour is ignored, so callers may pass what they have without testing it.
void ShowInMixer(const xColorObj* colour, bool select) {
  if (gColorMixer == nullptr || colour == nullptr) return;
  gColorMixer->ShowColor(colour);
  if (select) gColorMixer->SelectWindow();
}

// mixerExists is written even when the result is null, which lets the caller tell a missing mixer
// from a mixer that has no icon for this model.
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
  // When the result is false, out has not been touched.
  bool GetColorMixerColor(xColorObj* out) const override {
    if (gColorMixer == nullptr || out == nullptr) return false;
    gColorMixer->GetColor(out);
    return true;
  }
  void ColorSwatchRenamed(const xGradient_or_xColor* oldSwatch, const xCFStringHandler* newName) override {
    if (gColorMixer != nullptr) gColorMixer->SwatchRenamed(oldSwatch, newName);
  }
  bool GradientMixerExists() const override { return gGradientMixer != nullptr; }
  void GradientSwatchRenamed(const xGradient_or_xColor* oldSwatch, const xCFStringHandler* newName) override {
    if (gGradientMixer != nullptr) gGradientMixer->TakeSwatchRename(oldSwatch, newName);
  }
  // A gradient takes precedence over a colour: a paint with a gradient fails here when there is no
  // gradient mixer, even if the colour mixer exists. True means that a mixer took the paint and
  // its window was selected.
  bool OpenPaintInMixer(const xGradient_or_xColor* paint) override {
    if (paint == nullptr) return false;
    if (paint->itsGradient != nullptr) {
      if (gGradientMixer == nullptr) return false;
      gGradientMixer->SetGradient(paint->itsGradient, 0);
      gGradientMixer->SelectWindow();
      return true;
    }
    if (paint->itsColor == nullptr || gColorMixer == nullptr) return false;
    ShowInMixer(paint->itsColor, true);
    return true;
  }
};

class MixerDocumentLinks : public DocColourMixers {
 public:
  // A mixer code other than the two known ones counts as a mixer that does not exist.
  bool MixerExists(int32_t mixer) override {
    if (mixer == kGradientMixer) return gGradientMixer != nullptr;
    return mixer == kColorMixer && gColorMixer != nullptr;
  }
  // The document keeps its swatch in step (566, 673) only while the
  // mixer's window shows and its auto-update (the gradient's link) holds.
  bool IsShowingPaint(int32_t mixer) override {
    if (mixer == kGradientMixer) return gGradientMixer != nullptr && gGradientMixer->IsSwatchLinkActive();
    return mixer == kColorMixer && gColorMixer != nullptr && gColorMixer->IsSwatchAutoUpdateActive();
  }
  void GetPaint(int32_t mixer, xGradient_or_xColor* out) override {
    // Without the mixer asked for, out stays as the caller prepared it.
    if (mixer == kGradientMixer && gGradientMixer != nullptr) gGradientMixer->CopyGradientToPaint(out, 0);
    if (mixer == kColorMixer && gColorMixer != nullptr) gColorMixer->GetPaint(out);
  }
  // The name sent with the update, or the paint's own name.
  void GetPaintName(int32_t mixer, xCFStringHandler* out) override {
    if (out == nullptr) return;
    // Cleared before the mixers are looked at, so a missing mixer yields an empty name and not the
    // caller's earlier text.
    out->Clear();
    if (mixer == kGradientMixer && gGradientMixer != nullptr) {
      gGradientMixer->GetPreviousName(out);
      if (out->IsEmpty()) {
        xGradientObj gradient;
        gGradientMixer->CopyGradientTo(&gradient);
        if (gradient.itsName != nullptr) out->Assign(gradient.itsName);
      }
      return;
    }
    if (mixer != kColorMixer || gColorMixer == nullptr) return;
    // The sent name has to win: after a rename the colour already carries the new name, while the
    // pane's SendSwatchUpdate has kept the former one. An empty sent name means that the name did
    // not change, and the colour's own is used.
    gColorMixer->GetSentSwatchName(out);
    if (!out->IsEmpty()) return;
    xColorObj colour;
    gColorMixer->GetColor(&colour);
    if (colour.itsSwatchName != nullptr) out->Assign(colour.itsSwatchName);
  }
  // A caller gets a usable colour either way, since CMYK black stands in for the missing mixer.
  void GetColor(xColorObj* out) override {
    if (out == nullptr) return;
    if (gColorMixer != nullptr)
      gColorMixer->GetColor(out);
    else
      out->SetStandardColor(kPresetCMYKBlack);
  }
  void FollowSwatch(const xGradient_or_xColor* swatch) override {
    if (swatch == nullptr) return;
    if (swatch->itsGradient != nullptr) {
      // Shown without being sent back as a swatch change.
      if (gGradientMixer != nullptr && gGradientMixer->GetPane() != nullptr)
        gGradientMixer->GetPane()->ShowGradientQuietly(swatch->itsGradient);
      return;
    }
    if (gColorMixer == nullptr || swatch->itsColor == nullptr) return;
    // The last false is notify. With true, ShowColor would end in SendSwatchUpdate and return the
    // change to the document it came from. The first false keeps the swatch's components
    // unrounded.
    if (XColorMixerPane* pane = gColorMixer->GetPane()) pane->ShowColor(swatch->itsColor, false, false);
  }
};

class MixerCanvasLinks : public CanvasGradientMixer {
 public:
  bool IsEditingGradient() override { return gGradientMixer != nullptr && gGradientMixer->AreGuidesShown(); }
  void GetGradient(xGradientObj* out) override {
    if (gGradientMixer != nullptr) gGradientMixer->CopyGradientTo(out);
  }
  void SetGradient(const xGradientObj* gradient, int32_t mode) override {
    if (gGradientMixer != nullptr) gGradientMixer->SetGradient(gradient, mode);
  }
  bool HasColorMixer() override { return gColorMixer != nullptr; }
  void ShowColor(const xColorObj* color) override { ShowInMixer(color, false); }
  void SelectColorMixerWindow() override {
    if (gColorMixer != nullptr) gColorMixer->SelectWindow();
  }
};

bool GradientShowsPercent() { return gGradientMixer != nullptr && gGradientMixer->GetShowsPercent() != 0; }

bool CurrentColor(xColorObj* out) {
  if (gColorMixer == nullptr || out == nullptr) return false;
  gColorMixer->GetColor(out);
  return true;
}

// A colour is passed on just while the mixer's window is visible; a hidden mixer keeps the colour
// it had.
void PassColor(const xColorObj* colour) {
  if (MixerWindowShown()) ShowInMixer(colour, false);
}

// These have static storage, so the installed pointers stay valid while the program runs, and
// their addresses tell RemoveColorMixerLinks whether a hook is still ours.
MixerSwatchLinks gSwatchLinks;
MixerDocumentLinks gDocumentLinks;
MixerCanvasLinks gCanvasLinks;

}  // namespace

void InstallColorMixerLinks() {
  SetColorIconHooks(&MixerIcon, &CachedIcon);
  InstallSwatchMixers(&gSwatchLinks);
  InstallDocColourMixers(&gDocumentLinks);
  InstallCanvasGradientMixer(&gCanvasLinks);
  XFloatingHelper::SetGradientShowsPercentQuery(&GradientShowsPercent);
  ElementShellServices services;
  services.GetCurrentColor = &CurrentColor;
  services.PassColorToMixer = &PassColor;
  InstallElementShellServices(services);
}

void RemoveColorMixerLinks() {
  SetColorIconHooks(nullptr, &CachedIcon);
  // Each adapter is removed only if it is still the one installed, so a replacement put in by
  // other code survives this call.
  if (GetSwatchMixers() == &gSwatchLinks) InstallSwatchMixers(nullptr);
  if (GetDocColourMixers() == &gDocumentLinks) InstallDocColourMixers(nullptr);
  if (GetCanvasGradientMixer() == &gCanvasLinks) InstallCanvasGradientMixer(nullptr);
  XFloatingHelper::SetGradientShowsPercentQuery(nullptr);
}

void MakeApplicationColorMixer(CBureaucrat* application, int32_t controlSize) {
  if (gColorMixer != nullptr) return;
  // While the constructor runs gColorMixer is still null, so MixerIcon answers null to the pane
  // being built. That is why the icons are fetched again once the global and the links are set.
  gColorMixer = new XColorMixerDirector(application, kApplicationMixerButtons, true, controlSize);
  InstallColorMixerLinks();
  // The model icons exist now: the pane takes them.
  gColorMixer->RefreshModelIcons();
}

void MakeApplicationGradientMixer(CBureaucrat* application, int32_t embedded) {
  if (gGradientMixer != nullptr) return;
  gGradientMixer = new XGradientMixerDirector(application, embedded);
  // Installing again after the colour mixer has done so just sets the same hooks a second time.
  InstallColorMixerLinks();
}
