/*
 * Runs a floating panel around a tone-curve editor and links it to the element inspector. An
 * image's curve is loaded into the editor, edits go to the inspector as commands, and the edited
 * curve can be written back into the image. Two flags keep this loop from feeding itself:
 * itsShowing swallows commands while a curve is being loaded, and itsForwarding blocks loading
 * while a command is with the inspector.
 */
#include "tools/ImageKorrector.h"

#include "framework/Application.h"
#include "framework/Desktop.h"
#include "framework/Window.h"
#include "images/CorrectionSpline.h"
#include "images/ImageCommon.h"
#include "inspector/ElemDialoging.h"
#include "inspector/LiveWindow.h"
#include "tools/CurvesAllPanes.h"
#include "tools/CurvesPane.h"
#include "tools/ToneCurveCommands.h"
#include "widgets/ControlMetrics.h"

SPIRELLE_REGISTER_CLASS(XImageKorrector, CDirector)

XImageKorrector* gImageKorrector = nullptr;

using namespace tone_curve;

namespace {

constexpr int32_t kWindowWidth = 400;
constexpr int32_t kEditorControlSize = 1;
constexpr int32_t kTitleItem = 1;

XImageCommon* AsImage(XElement* element) { return dynamic_cast<XImageCommon*>(element); }

}  // namespace

XImageKorrector::XImageKorrector(CBureaucrat* supervisor) : CDirector(supervisor, true) {
  gImageKorrector = nullptr;
  // Stays 1 while the editor is set up, so any command that reaches DoCommand meanwhile is not
  // forwarded.
  itsShowing = 1;
  auto* window = new CWindow(IntRect{0, 0, 10, 10}, kWindowKindFloatingPanel, false, kSizeLimitsNone, false, this,
                             kWindowFlagCloseBox | kWindowFlagCollapseBox);
  window->SetTitleFromResource(kCorrectorTexts, kTitleItem);
  const int32_t m = GetPaneMarginV(kEditorControlSize) - GetDialogMarginH(kEditorControlSize);
  const int32_t top = GetPaneMarginV(kEditorControlSize) - GetRowSpacing(kEditorControlSize) / 2;
  itsEditor = new XCurvesAllPanes(1, kOptionsMenu, true, false, false, false, window, this, 399 - 2 * m, 100, m, top,
                                  kSizeFollowsLeft, kSizeFollowsTop);
  itsEditor->itsChangeCommand = kCmdCorrectorChange;
  itsEditor->itsDragCommand = kCmdLiveDrag;
  itsEditor->GetGraph()->itsEndDragCommand = kCmdLiveDragEnd;
  itsContentHeight = itsEditor->GetHeight() + top + GetPaneMarginV(kEditorControlSize);
  window->SetSizeLimits(kWindowWidth, itsContentHeight, kWindowWidth, -1);
  window->SizeWindow(kWindowWidth, itsContentHeight, false, 0, -1, -1);
  NumberFormat format;
  InitNumberFormat(&format);
  format.decimalsKind = 4;
  format.suffixFlag = 1;
  itsEditor->SetValueFormat(&format);
  itsEditor->SetDisplayModes(0, 0, 0);
  itsShowing = 0;
  // Must be 0 before ClearElement, since loading the neutral curve returns early while it is set.
  itsForwarding = 0;
  ClearElement();
  inspector::SetImageCorrectorLink(this);
}

XImageKorrector::~XImageKorrector() {
  // Another corrector may have taken over the link since, so it is cleared only if it still points
  // here.
  if (inspector::GetImageCorrectorLink() == this) inspector::SetImageCorrectorLink(nullptr);
  if (gImageKorrector == this) gImageKorrector = nullptr;
}

CBureaucrat* XImageKorrector::GetInspector() { return gElementInspector; }

// An identity curve is stored as no spline at all. If the editor is neutral and the image holds a
// real correction, the spline is deleted, the field becomes null and the result is true; if the
// image held only an identity spline, that is deleted too but the result is false.
bool XImageKorrector::CollectCorrection(XImageCommon* element) {
  if (element == nullptr) return false;
  XCorrectionSpline edited;
  itsEditor->GetCurve(&edited);
  // A reference to the image's own field, so the delete and the allocation below take effect in
  // the image.
  XCorrectionSpline*& own = element->CorrectionSpline_Original;
  if (edited.IsIdentity(-1, true)) {
    if (own == nullptr) return false;
    const bool changed = !own->IsIdentity(-1, true);
    delete own;
    own = nullptr;
    return changed;
  }
  // Compared before the copy, because afterwards the old curve is gone.
  const bool changed = edited.IsDifferent(own);
  if (own == nullptr) own = new XCorrectionSpline();
  own->CopyFrom(&edited, 0);
  return changed;
}

void XImageKorrector::ShowElementCorrection(XImageCommon* element) {
  // The inspector may call back here while handling a forwarded edit; reloading then would replace
  // the curve under the user's hand.
  if (itsForwarding != 0) return;
  itsShowing = 1;
  if (element != nullptr && element->CorrectionSpline_Original != nullptr) {
    itsEditor->SetCurve(element->CorrectionSpline_Original);
  } else {
    XCorrectionSpline neutral;
    itsEditor->SetCurve(&neutral);
  }
  itsShowing = 0;
}

int32_t XImageKorrector::CollectOtherSettings(XImageCommon*) { return 0; }

void XImageKorrector::EndShowing(XImageCommon*) {
  if (itsForwarding == 0) itsShowing = 0;
}

void XImageKorrector::KeepSettingsHook(void*) {}
void XImageKorrector::TakeSettingsHook(void*) {}

void XImageKorrector::ClearElement() {
  // The cast picks the XImageCommon overload; a bare nullptr would be ambiguous with the XElement
  // one.
  ShowElementCorrection(static_cast<XImageCommon*>(nullptr));
  EndShowing(static_cast<XImageCommon*>(nullptr));
  itsEditor->DisableEditing();
}

void XImageKorrector::EnableEditing() { itsEditor->EnableEditing(); }

// An element that is not an image becomes null here, so it shows the neutral curve and collects
// nothing.
void XImageKorrector::ShowElementCorrection(XElement* element) { ShowElementCorrection(AsImage(element)); }
void XImageKorrector::EndShowing(XElement* element) { EndShowing(AsImage(element)); }
bool XImageKorrector::CollectCorrection(XElement* element) { return CollectCorrection(AsImage(element)); }

bool XImageKorrector::IsFrontmost() {
  CWindow* window = GetWindow();
  if (window == nullptr || gDesktop == nullptr) return false;
  CWindow* top = gDesktop->GetTopWindow(true);
  // The panel also counts as frontmost when the window above it is the one holding the live pane.
  if (top != window) {
    if (top == nullptr || gLivePane == nullptr || gLivePane->GetWindow() != top) return false;
  }
  return window->IsNSWindowVisible() && !window->IsMiniaturized();
}

bool XImageKorrector::DoCommand(CommandNumber command, void* argument) {
  switch (command) {
    case kCmdLiveDrag:
    case kCmdLiveDragEnd:
    case kCmdLiveFieldDone:
    case kCmdCorrectorChange:
    case kCmdFieldButton:
      // The command is consumed even when it is not forwarded, so it never travels on to the base
      // class.
      if (itsShowing == 0) {
        itsForwarding = 1;
        if (CBureaucrat* inspector = GetInspector()) inspector->DoCommand(command, argument);
        itsForwarding = 0;
      }
      return true;
    default:
      return CDirector::DoCommand(command, argument);
  }
}

void XImageKorrector::UpdateMenus() {
  CDirector::UpdateMenus();
  if (itsEditor != nullptr) itsEditor->UpdateOptionsMenu();
}
