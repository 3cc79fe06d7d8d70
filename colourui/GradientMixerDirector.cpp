/*
 * Builds the mixer's window around a single pane and then mostly stands between the rest of the
 * program and that pane. Loads and questions are handed to the pane behind a null check, so
 * without a pane they do nothing or give an empty answer. The window and supervisor hooks send
 * commands up the supervisor chain, but only while the application reports that it is running.
 * Whether the window is visible is asked of the window at each call and not stored.
 */
#include "colourui/GradientMixerDirector.h"

#include "colour/Paint.h"
#include "document/DocWindowSide.h"
#include "framework/Application.h"
#include "framework/Desktop.h"
#include "framework/DragEntries.h"
#include "framework/Window.h"
#include "inspector/LiveWindow.h"

SPIRELLE_REGISTER_CLASS(XGradientMixerDirector, CDirector)

XGradientMixerDirector* gGradientMixer = nullptr;

namespace {
constexpr int32_t kTitle = 1;
constexpr int32_t kFirstSide = 200;
constexpr int32_t kWindowStyle = 9;
}  // namespace

XGradientMixerDirector::XGradientMixerDirector(CBureaucrat* supervisor, int32_t embedded)
    : CDirector(supervisor, true) {
  const CWindowKind kind = gApplication != nullptr ? gApplication->GetLookVariant() : kWindowKindFloatingPanel;
  // The 200 by 200 size is only a start: FitWindowToPane, called once the pane exists, replaces it
  // with the size the pane worked out in its own constructor.
  auto* window = new CWindow(IntRect{0, 0, kFirstSide, kFirstSide}, kind, false, kSizeLimitsNone, false, this,
                             kWindowStyle);
  window->SetTitleFromResource(kGradientMixerStrings, kTitle);
  itsPane = new XGradientMixerPane(embedded, window, this, kFirstSide, kFirstSide, 0, 0, kSizeScrollsWithContent,
                                   kSizeStretches);
  FitWindowToPane();
}

XGradientMixerDirector::~XGradientMixerDirector() {
  // Cleared only while it points here, so destroying another instance leaves the registered mixer
  // in place.
  if (gGradientMixer == this) gGradientMixer = nullptr;
}

bool XGradientMixerDirector::WindowShown() {
  CWindow* window = GetWindow();
  return window != nullptr && window->IsNSWindowVisible();
}

void XGradientMixerDirector::SendUp(CommandNumber command) {
  if (CBureaucrat* supervisor = GetSupervisor()) supervisor->DoCommand(command);
}

bool XGradientMixerDirector::IsFrontmost() {
  CWindow* window = GetWindow();
  if (window == nullptr || gDesktop == nullptr) return false;
  CWindow* top = gDesktop->GetTopWindow(true);
  if (top == nullptr) return false;
  // The window of the live pane counts as the mixer too when it is on top, but the mixer's own
  // window must still be visible and not in the Dock.
  const bool ours = top == window || (gLivePane != nullptr && gLivePane->GetWindow() == top);
  return ours && window->IsNSWindowVisible() && !window->IsMiniaturized();
}

void XGradientMixerDirector::PrepareWindow(CWindow* window) {
  CDirector::PrepareWindow(window);
  if (window == nullptr) return;
  for (const char* type : {kPaintDragType, kDragTypeColor}) window->AddDragType(type);
}

void XGradientMixerDirector::SelectWindow() {
  // Read before the base call, which may bring the window up; afterwards a first showing could not
  // be told from a plain selection.
  const bool wasShown = WindowShown();
  CDirector::SelectWindow();
  if (gApplication != nullptr && gApplication->IsRunning() && !wasShown) SendUp(kGradientChanged);
}

void XGradientMixerDirector::CloseWindow(CWindow* window) {
  if (gApplication != nullptr && gApplication->IsRunning()) SendUp(kGradientGuidesOff);
  CDirector::CloseWindow(window);
}

void XGradientMixerDirector::SupervisorWillChange(CBureaucrat* newSupervisor) {
  // Goes out before the base call, while SendUp still reaches the supervisor being left.
  // SupervisorChanged does the reverse and announces to the new one.
  if (gApplication != nullptr && gApplication->IsRunning()) SendUp(kGradientGuidesOff);
  CDirector::SupervisorWillChange(newSupervisor);
}

void XGradientMixerDirector::SupervisorChanged() {
  CDirector::SupervisorChanged();
  if (gApplication != nullptr && gApplication->IsRunning()) SendUp(kGradientChanged);
}

void XGradientMixerDirector::FitWindowToPane() {
  CWindow* window = GetWindow();
  if (window == nullptr || itsPane == nullptr) return;
  // The limits go first, so that the size asked for next is held against the pane's present width.
  window->SetSizeLimits(10, 10, itsPane->GetPaneWidth(), 32000);
  window->SizeWindow(itsPane->GetPaneWidth(), itsPane->GetPaneHeight(), false, 0, 1, 1);
  // The collapsed flag goes with the full size.
  itsPane->ClearCollapsed();
}

void XGradientMixerDirector::ResetFromColour(const xColorObj* colour) {
  if (itsPane != nullptr) itsPane->ResetFromColour(colour);
}

void XGradientMixerDirector::SetGradient(const xGradientObj* gradient, int32_t source) {
  if (itsPane != nullptr) itsPane->SetGradient(gradient, source);
}

void XGradientMixerDirector::CopyGradientTo(xGradientObj* out) {
  if (itsPane != nullptr) itsPane->CopyGradientTo(out);
}

void XGradientMixerDirector::CopyGradientToPaint(xGradient_or_xColor* paint, int32_t flag) {
  if (itsPane != nullptr) itsPane->CopyGradientToPaint(paint, flag);
}

void XGradientMixerDirector::GetPreviousName(xCFStringHandler* out) {
  if (itsPane != nullptr) itsPane->GetPreviousName(out);
}

// Without a pane the answer is 0, which stands for lengths, not percentages.
int32_t XGradientMixerDirector::GetShowsPercent() { return itsPane != nullptr ? itsPane->itsPercent : 0; }

void XGradientMixerDirector::SetShowsPercent(int32_t flag) {
  if (itsPane != nullptr) itsPane->SetShowsPercent(flag);
}

// A hidden window has no guides, whatever the pane's own flags say; the pane does not check this
// itself.
bool XGradientMixerDirector::AreGuidesShown() { return WindowShown() && itsPane != nullptr && itsPane->AreGuidesShown(); }

bool XGradientMixerDirector::IsSwatchLinkActive() {
  return WindowShown() && itsPane != nullptr && itsPane->IsSwatchLinkActive();
}

void XGradientMixerDirector::TakeSwatchRename(const xGradient_or_xColor* paint, const xCFStringHandler* name) {
  if (itsPane != nullptr) itsPane->TakeSwatchRename(paint, name);
}

void XGradientMixerDirector::ApplyAppearance() {
  if (itsPane != nullptr) itsPane->ApplyAppearance();
}
