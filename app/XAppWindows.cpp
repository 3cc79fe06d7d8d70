// The application's windows as a whole: a settings change handed to every
// window, the floating windows placed from their saved placements, the front
// document, the active director, and the file type of a file without one.
#include <cstring>

#include "app/XApp.h"
#include "canvas/Canvas.h"
#include "colourui/ColorMixerDirector.h"
#include "colourui/ColorMixerPane.h"
#include "colourui/GradientMixerDirector.h"
#include "colourui/GradientMixerPane.h"
#include "colourui/SwatchPaletteDirector.h"
#include "colour/SwatchWidgets.h"
#include "document/AppSettings.h"
#include "document/Doc.h"
#include "document/SettingsText.h"
#include "docwindow/DocSizeDPane.h"
#include "foundation/FileSystemObject.h"
#include "foundation/PtrArray.h"
#include "framework/Decorator.h"
#include "framework/Desktop.h"
#include "framework/Window.h"
#include "inspector/ElemDialoging.h"
#include "inspector/LiveWindow.h"
#include "inspector/PathPane.h"
#include "tools/ImageKorrector.h"
#include "tools/RefractionFontDirector.h"
#include "tools/ScreeningExpertDirector.h"
#include "widgets/FloatingHelper.h"
#include "widgets/Rulers.h"

namespace {

// The native document's type code, and the names of its two extensions.
constexpr uint32_t kNativeTypeCode = 0x53504631;  // 'SPF1'
constexpr uint32_t kUnknownTypeCode = 0x3F3F3F3F;  // '????'
constexpr int32_t kDocumentNames = 2006;
constexpr int32_t kFirstNativeExtension = 14, kSecondNativeExtension = 16;
// The document layer redrawn at once after a colour change.
constexpr int32_t kRedrawWholeDocumentLayer = 3;
// Centring codes of the floating windows (left edge, bottom; right edge,
// top) and the place of the inspector beside the live value window.
constexpr int32_t kAtLeft = 1, kAtBottom = 4, kAtRight = 3, kAtTop = 2, kDivisor = 2;
constexpr int32_t kAboveLeftsAligned = 2, kLeftTopsAligned = 4;

CWindow* WindowOf(CDirector* director) { return director != nullptr ? director->GetWindow() : nullptr; }

// A window never placed before is only positioned (it keeps its shown
// state: the floating windows start hidden); one placed before takes its
// saved placement whole.
void Finish(CDirector* director, CWindowPlacement* placement) {
  if (director == nullptr || director->GetWindow() == nullptr || placement == nullptr) return;
  if (placement->positionInitialized) director->SetWindowPlacement(placement);
}

}  // namespace

// ---------------------------------------------------------------------------
// Settings changes

void XApp::DistributeSettingsChanges(const SettingsChangeNotice& notice) {
  if (notice.Has(kNoticeTemplateFolders)) LoadTemplatesSets();
  if (notice.Has(kNoticeEditors)) ReleaseEditorsIcons();
  if (notice.Has(kNoticeColours) && gColorMixer != nullptr) gColorMixer->BuildModelIcons();
  bool any = false;
  for (int32_t flag : {kNoticeColours, kNoticeUnits, kNoticePageSizes, kNoticeStrokes, kNoticeGridBehind,
                       kNoticeTemplateFolders, kNoticeEditors})
    any = any || notice.Has(flag);
  if (any) {
    for (CPtrArray<CDirector>* list : {GetDirectorList(), GetFloatingDirectorList()})
      for (int32_t i = 1; list != nullptr && i <= list->GetCount(); ++i)
        ApplySettingsChangeToDirector(list->GetItem(i), notice);
  }
  ScanSwatchPalettes();
}

void XApp::ApplySettingsChangeToDirector(CDirector* director, const SettingsChangeNotice& notice) {
  if (director == nullptr) return;
  if (auto* document = dynamic_cast<XDoc*>(director)) {
    if (XDocSizeDPane* pane = document->itsPanes.pageSizePane; pane != nullptr && pane->IsVisible()) {
      SizePaneSettingsChange change;
      change.unitsChanged = notice.Has(kNoticeUnits);
      change.pageSizesChanged = notice.Has(kNoticePageSizes);
      change.strokesChanged = notice.Has(kNoticeStrokes);
      pane->ApplySettingsChange(change);
    }
    XGPane* canvas = document->itsPanes.canvas;
    if (notice.Has(kNoticeUnits)) {
      document->UpdateAllSummaries();
      if (document->itsPanes.rulers != nullptr && gAppSettings != nullptr)
        document->itsPanes.rulers->SetRulersUnit(gAppSettings->RulerUnits);
      if (canvas != nullptr) canvas->ForceRefresh();
    }
    if (notice.Has(kNoticeEditors)) document->UpdateEditorButtonIcon();
    if (notice.Has(kNoticeColours)) {
      if (canvas != nullptr) canvas->InvalidateDocumentLayer(kRedrawWholeDocumentLayer, 1);
      document->UpdateClosestSwatchButton();
    }
    if (notice.Has(kNoticeGridBehind) && canvas != nullptr)
      canvas->InvalidateDocumentLayer(kRedrawWholeDocumentLayer, 1);
    document->DropLayerCaches(false);
    return;
  }
  // (A new-document dialog refills its page sizes here, and the gradient
  // mixer refreshes its controls, once they exist.)
  if (director == gColorMixer) {
    if (notice.Has(kNoticeColours)) gColorMixer->RefreshModelIcons();
    return;
  }
  if (auto* palette = dynamic_cast<XColorPalleteDirector*>(director)) {
    if (notice.Has(kNoticeColours)) {
      if (palette->itsColorsList != nullptr) palette->itsColorsList->Redraw();
      palette->UpdateClosestSwatchButton();
    }
    return;
  }
  if (director == gElementInspector) {
    if (notice.Has(kNoticeUnits)) {
      gElementInspector->ApplyTabChange();
      gElementInspector->ShowCurrentSetka();
    }
    return;
  }
  if (director == gFloatingHelper && notice.Has(kNoticeUnits) && gAppSettings != nullptr)
    gFloatingHelper->SetLengthFormat(gAppSettings->Units, gAppSettings->Digits);
}

// ---------------------------------------------------------------------------
// The floating windows

void XApp::ArrangeFloatingWindows(int32_t reset) {
  if (reset != 0) {
    for (CWindowPlacement& placement : itsPlacements) settings_text::InitWindowLocation(&placement);
    settings_text::InitWindowLocation(&itsPathAttributesPlacement);
  }
  auto initialised = [this](int32_t row) { return itsPlacements[row].positionInitialized; };
  CWindow* live = WindowOf(gLiveDirector);
  if (live != nullptr) {
    if (!initialised(kRowLiveWindow) && gDecorator != nullptr)
      gDecorator->CenterWindow(live, kAtLeft, kAtBottom, kDivisor, false);
    Finish(gLiveDirector, &itsPlacements[kRowLiveWindow]);
  }
  if (CWindow* inspector = WindowOf(gElementInspector)) {
    if (!initialised(kRowInspector) && gDecorator != nullptr) {
      if (live != nullptr)
        gDecorator->PlaceRelativeTo(inspector, live, kAboveLeftsAligned, false);
      else
        gDecorator->CenterWindow(inspector, kAtLeft, kAtBottom, kDivisor, false);
    }
    if (itsPlacements[kRowInspector].collapsed && !gElementInspector->IsCollapsed()) gElementInspector->Collapse(false);
    Finish(gElementInspector, &itsPlacements[kRowInspector]);
  }
  CWindow* mixer = WindowOf(gColorMixer);
  bool mixerFresh = false;
  if (mixer != nullptr) {
    if (!initialised(kRowColorMixer) && gDecorator != nullptr) {
      gDecorator->CenterWindow(mixer, kAtRight, kAtTop, kDivisor, false);
      mixerFresh = true;
    }
    XColorMixerPane* pane = gColorMixer->GetPane();
    if (itsPlacements[kRowColorMixer].collapsed && pane != nullptr && !pane->IsCollapsed()) pane->Collapse(false);
    Finish(gColorMixer, &itsPlacements[kRowColorMixer]);
  }
  // The gradient mixer beside the colour mixer, or inside its frame when
  // there is no room beside it (it then anchors the windows below).
  CWindow* gradient = mixer != nullptr ? WindowOf(gGradientMixer) : nullptr;
  bool gradientInside = false, gradientBeside = false;
  if (gradient != nullptr) {
    if (!initialised(kRowGradientMixer) && gDecorator != nullptr) {
      gradientBeside = gDecorator->PlaceRelativeTo(gradient, mixer, kLeftTopsAligned, false);
      if (!gradientBeside) {
        gDecorator->PlaceInside(gradient, mixer, false);
        gradientInside = true;
      }
    } else {
      mixerFresh = false;
    }
    XGradientMixerPane* pane = gGradientMixer->GetPane();
    if (itsPlacements[kRowGradientMixer].collapsed && pane != nullptr && !pane->IsCollapsed()) pane->Collapse(false);
    Finish(gGradientMixer, &itsPlacements[kRowGradientMixer]);
  }
  // Two mixers freshly side by side with no path window to hold their
  // place: both start collapsed, and are remembered so.
  if (mixerFresh && gradientBeside && gPathDirector == nullptr) {
    if (XColorMixerPane* pane = gColorMixer->GetPane(); pane != nullptr && !pane->IsCollapsed()) pane->Collapse(false);
    if (XGradientMixerPane* pane = gGradientMixer->GetPane(); pane != nullptr && !pane->IsCollapsed())
      pane->Collapse(false);
    itsPlacements[kRowColorMixer].collapsed = true;
    itsPlacements[kRowGradientMixer].collapsed = true;
  }
  CWindow* anchor = gradientInside ? gradient : mixer;
  // The path window inside the mixers' anchor; the refraction-font window
  // inside the path window's, else the mixers'; the image corrector and the
  // screening expert inside the refraction-font window's, else the path
  // window's, else the mixers'. Without an anchor a window is left as it is.
  auto placeInside = [&](CDirector* director, int32_t row, CWindow* inside) {
    CWindow* window = WindowOf(director);
    if (window == nullptr || inside == nullptr) return;
    if (!initialised(row) && gDecorator != nullptr) gDecorator->PlaceInside(window, inside, false);
    Finish(director, &itsPlacements[row]);
  };
  CWindow* path = anchor != nullptr ? WindowOf(gPathDirector) : nullptr;
  placeInside(gPathDirector, kRowPathWindow, anchor);
  CWindow* refraction = WindowOf(gRefractionFontDirector);
  CWindow* fontAnchor = path != nullptr ? path : anchor;
  placeInside(gRefractionFontDirector, kRowRefractionFont, fontAnchor);
  if (fontAnchor == nullptr) refraction = nullptr;
  CWindow* toolAnchor = refraction != nullptr ? refraction : (path != nullptr ? path : anchor);
  placeInside(gImageKorrector, kRowImageKorrector, toolAnchor);
  placeInside(gScreeningExpert, kRowScreeningExpert, toolAnchor);
}

// ---------------------------------------------------------------------------
// Small operations of the application

int32_t XApp::GetFileTypeCode(const CFileSystemObject* file) {
  const int32_t framework = CApplication::GetFileTypeCode(file);
  if (framework != 0 && uint32_t(framework) != kUnknownTypeCode) return framework;
  if (file == nullptr) return framework;
  uint32_t type = 0;
  if (file->GetHFSType(&type) == 0 && type != 0 && type != kUnknownTypeCode) return int32_t(type);
  for (int32_t item : {kFirstNativeExtension, kSecondNativeExtension}) {
    xCFStringHandler extension;
    extension.SetResString(kDocumentNames, item);
    if (!extension.IsEmpty() && file->NameHasExtension(kDocumentNames, item, true)) return int32_t(kNativeTypeCode);
  }
  return framework;
}

bool XApp::ShowFrontDocument() {
  if (IsBusy() || gDesktop == nullptr) return false;
  // The top one on screen, else the first of the window list (a
  // miniaturised window is on no screen).
  CDirector* document = gDesktop->FindDirectorByClass("XDoc", false, true);
  if (document == nullptr) document = gDesktop->FindDirectorByClass("XDoc", false, false);
  CWindow* window = WindowOf(document);
  if (window == nullptr) return false;
  window->SetMiniaturized(false);
  window->Select();
  return true;
}

CDirector* XApp::GetActiveDirector(bool dirtyFirst, bool unused) {
  if (gDesktop != nullptr) {
    for (const char* name : {"XDoc", "XAppSettingsDirector", "XNewDocDirector_Templates"}) {
      if (dirtyFirst)
        if (CDirector* dirty = gDesktop->FindDirectorByClass(name, true, true)) return dirty;
      if (CDirector* top = gDesktop->FindDirectorByClass(name, false, true)) return top;
    }
  }
  return CApplication::GetActiveDirector(dirtyFirst, unused);
}
