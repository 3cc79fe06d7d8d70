/*
 * Keeps a stack of stripe panes in step with the stripes of a font element. ShowStripes loads an
 * element into the panes and ApplyStripes writes them back, pairing pane and stripe by position,
 * so the order of itsStripePanes is the order the element gets. Edits arrive in DoCommand, which
 * asks the inspector for an apply instead of touching an element itself. The pane array is shared
 * with the list view, and a change to it is followed by an arrange. Panes removed by the user are
 * parked and deleted later from a timer.
 */
#include "tools/RefractionFontDirector.h"

#include "element_kinds/RefractionFont.h"
#include "framework/Application.h"
#include "framework/Desktop.h"
#include "framework/EventTimer.h"
#include "framework/Window.h"
#include "inspector/ElemDialoging.h"
#include "inspector/LiveWindow.h"
#include "tools/RefractionFontCommands.h"
#include "tools/RefractionFontList.h"
#include "tools/RefractionFontPane.h"
#include "widgets/DecorativePanes.h"
#include "widgets/IconTextButton.h"
#include "widgets/ScrollPane.h"

SPIRELLE_REGISTER_CLASS(XRefractionFontDirector, CDirector)

XRefractionFontDirector* gRefractionFontDirector = nullptr;

using namespace refraction_font;

namespace {

// The colour pasteboard's and the paints' drag types the window takes.
constexpr const char* kPaintDragType = "com.morvanta.VUduriri.gradient-or-color";
constexpr const char* kColourDragType = "public.color";

// Gives null both for a null element and for one of another kind, so callers handle the two alike.
XRefractionFontObject* AsFont(XElement* element) { return dynamic_cast<XRefractionFontObject*>(element); }

// The timer hands back the pointer given to SetCallback in the constructor, which is why the cast
// names exactly this class.
void DeleteRemovedSoon(void* director, int32_t, XEventTimer*) {
  static_cast<XRefractionFontDirector*>(director)->DeleteRemovedPanes();
}

}  // namespace

XRefractionFontDirector::XRefractionFontDirector(CBureaucrat* supervisor) : CDirector(supervisor, true) {
  // The global stays null during construction, so the free functions at the end of the file report
  // no window until whoever makes the director assigns it.
  gRefractionFontDirector = nullptr;
  itsSwitchingTarget = 0;
  auto* window = new CWindow(IntRect{0, 0, 10, 10}, kWindowKindFloatingPanel, false, kSizeLimitsNone, false, this,
                             kWindowFlagCloseBox | kWindowFlagCollapseBox);
  window->SetTitleFromResource(kTexts, kTitleItem);

  // A pane made only to learn the natural width.
  int32_t w = 10;
  {
    auto* probe = new XRefractionFontPane(nullptr, window, window, 100, 10, 0, 0, kSizeFollowsLeft, kSizeFollowsTop);
    w = probe->GetWidth();
    delete probe;
  }
  if (w < 11) w = 10;

  // The box starts at -1 and is 2 wider than the content, so its left and right border columns
  // fall just outside a window w wide; the scroll pane at 1 inside it then lands at the window's
  // 0.
  itsFrameBox = new XDottedLineBox(window, this, w + 2, 12, -1, -1, kSizeStretches, kSizeStretches);
  itsFrameBox->SetMouseSensitive(true);
  itsScrollPane = new CScrollPane(itsFrameBox, this, w, 10, 1, 1, kSizeStretches, kSizeStretches, false, true, 0, 1,
                                  false);
  itsStripeList = new XRefractionFontListPane(itsScrollPane, this, w, 10, 0, 0, kSizeScrollsWithContent,
                                              kSizeStretches, kCmdStripesDropped);
  itsScrollPane->SetPanorama(itsStripeList);
  itsScrollPane->SetScrollUnits(30, 19);
  itsStripeList->FitToEnclosureInterior(true, true);
  itsStripeList->SetBox(itsFrameBox);

  itsStripePanes = new CPtrArray<XRefractionFontPane>(10, true);
  // The list works on this same array, not on one of its own, so it has to be given null before
  // the array is deleted, as the destructor does.
  itsStripeList->SetRowPanes(itsStripePanes);
  XRefractionFontPane* first = NewPane(w);
  // One pane without a stripe stands in the window until an element is shown.
  first->ShowStripe(nullptr, 1, false);
  itsStripePanes->Append(first);
  itsStripeList->ArrangeRows();

  itsPaneWidth = w;
  itsMinContentHeight = first->GetHeight() + kExtraWindowHeight;
  // SetWindowSize reads the pane width and the minimum height, so both have to be set before this
  // call.
  SetWindowSize();
  itsDeleteTimer = new XEventTimer(false);
  itsDeleteTimer->SetCallback(this, DeleteRemovedSoon, 0);
  // The link is published last because ShowStripes and ApplyStripes use the list and the pane
  // array without waiting for them to be built.
  inspector::SetRefractionFontLink(this);
}

XRefractionFontDirector::~XRefractionFontDirector() {
  // Both pointers are cleared only if they still name this director, so another one that has taken
  // its place stays registered.
  if (inspector::GetRefractionFontLink() == this) inspector::SetRefractionFontLink(nullptr);
  if (gRefractionFontDirector == this) gRefractionFontDirector = nullptr;
  // The timer goes first, since its callback holds this director; the panes it would have deleted
  // are then deleted directly.
  delete itsDeleteTimer;
  itsDeleteTimer = nullptr;
  DeleteRemovedPanes();
  // The list deletes the panes with the window; the emptied array is ours.
  if (itsStripeList != nullptr) itsStripeList->SetRowPanes(nullptr);
  if (itsStripePanes != nullptr) itsStripePanes->DeleteAll();
  delete itsStripePanes;
  itsStripePanes = nullptr;
}

// The position and the height of 10 are placeholders; code that adds a pane arranges the rows
// afterwards.
XRefractionFontPane* XRefractionFontDirector::NewPane(int32_t width) {
  return new XRefractionFontPane(this, itsStripeList, itsStripeList, width, 10, 0, 0, kSizeScrollsWithContent,
                                 kSizeScrollsWithContent);
}

CBureaucrat* XRefractionFontDirector::GetInspector() { return gElementInspector; }

void XRefractionFontDirector::SetWindowSize() {
  CWindow* window = GetWindow();
  if (window == nullptr) return;
  // Equal minimum and maximum widths fix the window's width, leaving only its height to the user.
  window->SetSizeLimits(itsPaneWidth, itsMinContentHeight, itsPaneWidth, -1);
  window->SizeWindow(itsPaneWidth, itsMinContentHeight, false, 0, -1, -1);
}

void XRefractionFontDirector::DeleteRemovedPanes() {
  while (itsRemovedPanes.GetCount() > 0) {
    XRefractionFontPane* pane = itsRemovedPanes.GetItem(1);
    // The pane leaves the array before it is deleted, so the array holds no pointer to a deleted
    // pane.
    itsRemovedPanes.RemoveAt(1);
    delete pane;
  }
}

// Existing panes are reused and only the difference is made or deleted: with one pane and three
// stripes, two panes are added and all three are then loaded. At least one pane remains even when
// the element is null, is of another kind or has no stripes.
void XRefractionFontDirector::ShowStripes(XElement* element) {
  XRefractionFontObject* font = AsFont(element);
  const int32_t n = font != nullptr && font->itsStripes != nullptr ? font->itsStripes->GetCount() : 0;
  // A field being edited resigns first, while its value command is still
  // swallowed and before its pane may go.
  if (itsStripeList != nullptr && itsStripeList->IsInCommandChain() && itsStripePanes->GetCount() > 0) {
    // The resigning field's command would otherwise ask for an apply while the panes still hold
    // the earlier stripes.
    itsSwitchingTarget = 1;
    itsStripeList->BecomeTarget();
    itsSwitchingTarget = 0;
  }
  bool changed = false;
  while (itsStripePanes->GetCount() < n) {
    itsStripePanes->Append(NewPane(100));
    changed = true;
  }
  // Surplus panes go from the end. With no font the last one is kept and emptied; a font with zero
  // stripes loses them all here and gets a fresh one below.
  while (itsStripePanes->GetCount() > n && itsStripePanes->GetCount() > 0 &&
         !(n == 0 && itsStripePanes->GetCount() == 1 && font == nullptr)) {
    XRefractionFontPane* pane = itsStripePanes->GetItem(itsStripePanes->GetCount());
    // Refreshed while it still has its place, so that the area it covered is redrawn.
    pane->Refresh();
    itsStripePanes->RemoveAt(itsStripePanes->GetCount());
    delete pane;
    changed = true;
  }
  if (itsStripePanes->GetCount() == 0) {
    itsStripePanes->Append(NewPane(100));
    changed = true;
  }
  const int32_t c = itsStripePanes->GetCount();
  for (int32_t i = 1; i <= c; ++i)
    itsStripePanes->GetItem(i)->ShowStripe(font != nullptr ? font->GetStripe(i) : nullptr, i, n >= 2);
  if (changed) ArrangeStripePanes();
}

// An element that is not a refraction font is left alone and gives false. Otherwise the stripe
// list is first brought to the pane count, with stripes added or deleted at the end, and then each
// pane writes into the stripe at its own position.
bool XRefractionFontDirector::ApplyStripes(XElement* element) {
  XRefractionFontObject* font = AsFont(element);
  if (font == nullptr) return false;
  const int32_t c = itsStripePanes->GetCount();
  bool changed = false;
  if (font->itsStripes == nullptr) font->itsStripes = new StripeList(10, true);
  StripeList* stripes = font->itsStripes;
  while (stripes->GetCount() < c) {
    stripes->Append(new XRefractionFontStripe());
    changed = true;
  }
  while (stripes->GetCount() > c) {
    XRefractionFontStripe* last = stripes->GetItem(stripes->GetCount());
    stripes->RemoveAt(stripes->GetCount());
    delete last;
    changed = true;
  }
  for (int32_t i = 1; i <= c; ++i) {
    XRefractionFontStripe* stripe = stripes->GetItem(i);
    // The copy holds the stripe as it was, so an apply that alters nothing can return false.
    XRefractionFontStripe before(*stripe);
    itsStripePanes->GetItem(i)->ApplyToStripe(stripe);
    // MaskObj is also compared by pointer, so exchanging the object counts as a change even if
    // IsEqual finds the stripes alike.
    if (!before.IsEqual(stripe) || before.MaskObj != stripe->MaskObj) changed = true;
  }
  return changed;
}

// Leaves a single pane with no stripe, not an empty list.
void XRefractionFontDirector::ClearStripes() { ShowStripes(nullptr); }

void XRefractionFontDirector::DuplicateStripePane(XRefractionFontPane* pane) {
  if (itsStripePanes->Contains(pane)) {
    XRefractionFontStripe source;
    XRefractionFontStripe mirrored;
    // The source is read from the pane, not from the element, so the copy takes the values the
    // pane holds now.
    pane->ApplyToStripe(&source);
    mirrored.CopyFromMirrored(&source);
    XRefractionFontPane* copy = NewPane(100);
    itsStripePanes->InsertAfter(copy, pane);
    copy->ShowStripe(&mirrored, itsStripePanes->GetIndexOf(pane), true);
    copy->BecomeTarget();
    // There are at least two panes now, so the original may be removed too.
    pane->ShowRemoveButton(true);
  }
  ArrangeStripePanes();
}

void XRefractionFontDirector::RemoveStripePane(XRefractionFontPane* pane) {
  // A pane already waiting for deletion is no longer in the array, so a second request for it ends
  // here and it is not parked twice.
  if (!itsStripePanes->Contains(pane)) return;
  pane->Refresh();
  itsStripePanes->Remove(pane);
  // The pane leaves the screen now and is deleted once the event that
  // removed it is over.
  pane->Hide();
  pane->GetAddButton()->Hide();
  pane->GetRemoveButton()->Hide();
  // The target moves to the list so that it does not stay within a pane about to be deleted.
  // Unlike in ShowStripes the flag is not set, so a value command from the resigning field still
  // leads to an apply, with this pane already out of the array.
  if (pane->IsInCommandChain() && itsStripeList != nullptr) itsStripeList->BecomeTarget();
  itsRemovedPanes.Append(pane);
  if (itsDeleteTimer != nullptr) itsDeleteTimer->Install(0, 0, -1);
  // The last remaining pane loses its remove button, which keeps the user from emptying the list.
  if (itsStripePanes->GetCount() == 1) itsStripePanes->GetItem(1)->ShowRemoveButton(false);
  ArrangeStripePanes();
}

// The window keeps nothing besides its placement, which the application
// stores and restores with the other floating windows' placements.
void XRefractionFontDirector::GetSavedState(void*) {}
void XRefractionFontDirector::SetSavedState(void*) {}
void XRefractionFontDirector::KindLayoutHook() {}

void XRefractionFontDirector::ArrangeStripePanes() {
  if (itsStripeList != nullptr) itsStripeList->ArrangeRows();
}

int32_t XRefractionFontDirector::GetSelectedStripeIndex() {
  return itsStripeList != nullptr ? itsStripeList->GetSelectedRow() : 0;
}

void XRefractionFontDirector::SelectStripe(int32_t n) {
  if (itsStripeList != nullptr) itsStripeList->SelectRow(n);
}

bool XRefractionFontDirector::IsFrontmost() {
  CWindow* window = GetWindow();
  if (window == nullptr || gDesktop == nullptr) return false;
  CWindow* top = gDesktop->GetTopWindow(true);
  // The window also counts as frontmost while the window on top is the one holding gLivePane; in
  // either case it must be visible and not minimised.
  if (top != window) {
    if (top == nullptr || gLivePane == nullptr || gLivePane->GetWindow() != top) return false;
  }
  return window->IsNSWindowVisible() && !window->IsMiniaturized();
}

void XRefractionFontDirector::PrepareWindow(CWindow* window) {
  if (window == nullptr) return;
  window->AddDragType(kStripePaneDragType);
  window->AddDragType(kPaintDragType);
  window->AddDragType(kColourDragType);
}

bool XRefractionFontDirector::DoCommand(CommandNumber command, void* argument) {
  CBureaucrat* inspector = GetInspector();
  switch (command) {
    case kCmdLiveDrag:
    case kCmdLiveDragEnd:
    case kCmdLiveFieldDone:
    case kCmdFieldButton:
      // Field commands are reduced to a plain apply without their argument. During a target switch
      // they are dropped, yet still reported as handled, so they travel no further.
      if (itsSwitchingTarget == 0 && inspector != nullptr) inspector->DoCommand(kCmdApplyStripes, nullptr);
      return true;
    case kCmdStripesDropped:
      // The panes are arranged before the apply, which reads them in their array order.
      ArrangeStripePanes();
      if (inspector != nullptr) inspector->DoCommand(kCmdApplyStripes, nullptr);
      return true;
    case kCmdApplyStripes:
    case kCmdSelectionChanged:
    case kCmdOverrideChanged:
      // These pass through unchanged, with their argument.
      if (inspector != nullptr) inspector->DoCommand(command, argument);
      return true;
    default:
      return CDirector::DoCommand(command, argument);
  }
}

namespace refraction_font {

// The destructor clears the global, so after the director is gone this gives false,
// GetChosenStripe gives 0 and ChooseStripe does nothing.
bool IsWindowOpen() {
  XRefractionFontDirector* d = gRefractionFontDirector;
  return d != nullptr && d->GetWindow() != nullptr && d->GetWindow()->IsNSWindowVisible();
}

int32_t GetChosenStripe() {
  return gRefractionFontDirector != nullptr ? gRefractionFontDirector->GetSelectedStripeIndex() : 0;
}

void ChooseStripe(int32_t number) {
  if (gRefractionFontDirector != nullptr) gRefractionFontDirector->SelectStripe(number);
}

}  // namespace refraction_font
