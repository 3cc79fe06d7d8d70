/*
 * Builds a small progress window, arrows above a line of text, and keeps the arrows turning from a
 * repeating timer. The director creates the window, hands it to the content object, which adds the
 * panes and timer and works out the height, then sizes the window and redirects the ticks to
 * itself. Showing restarts a stopped timer on each call but attaches or selects the window only
 * once. Stopping halts the timer and hides the arrows, and the next tick after a restart shows
 * them again.
 */
#include "widgets/WaitSheet.h"

#include "framework/Application.h"
#include "framework/Decorator.h"
#include "framework/Document.h"
#include "framework/Window.h"
#include "widgets/ControlMetrics.h"

XWaitSheetContent::XWaitSheetContent(CView* windowRoot, int32_t messageList, int32_t messageItem) {
  const int32_t e = GetDialogMarginV(1);
  const int32_t f = GetDialogMarginH(1);
  const int32_t gap = GetGroupSpacingV(1);
  const int32_t t = GetStaticTextHeight(1);
  // The left edge is (350 - 32) / 2 = 159, which leaves 159 on both sides.
  itsArrows = new XChasingArrows(windowRoot, windowRoot, kArrowsSide, kArrowsSide, (kWindowWidth - kArrowsSide) / 2,
                                 e, kSizeScrollsWithContent, kSizeScrollsWithContent);
  itsArrows->SetDrawKind(kArrowsByAppearance, ThemeRGBA{0, 0, 0, 1});
  itsMessage = new XStringText(windowRoot, windowRoot, kWindowWidth - 2 * f, t, f, e + kArrowsSide + gap,
                               kSizeStretches, kSizeScrollsWithContent, nullptr, true, 1, 1);
  itsMessage->SetTextFromResource(messageList, messageItem);
  itsMessage->SetAlignment(kAlignCentre);
  itsMessage->SetWrapToWidth(1);
  // Margin, arrows, gap, text, margin. With a margin of 20, a gap of 8 and a text height of 16,
  // say, the message starts at 20 + 32 + 8 = 60 and the window is 96 high. A change to the layout
  // above has to be repeated here.
  itsWindowHeight = e + kArrowsSide + gap + t + e;
  itsTimer = new XEventTimer(true);
  itsTimer->SetCallback(this, &TimerTick, 0);
  itsTimer->Install(0, -1, kStepInterval);
}

XWaitSheetContent::~XWaitSheetContent() {
  // The timer goes first, so that no tick reaches panes being deleted.
  delete itsTimer;
}

void XWaitSheetContent::TimerTick(void* userData, int32_t, XEventTimer*) {
  if (userData != nullptr) static_cast<XWaitSheetContent*>(userData)->StepArrows();
}

bool XWaitSheetContent::ShowSheet() {
  const bool first = itsShownOnce == 0;
  itsShownOnce = 1;
  StartArrows();
  return first;
}

void XWaitSheetContent::SetMessageFromResource(int32_t list, int32_t item) {
  itsMessage->SetTextFromResource(list, item);
}

void XWaitSheetContent::SetMessageText(const xCFStringHandler* text) {
  if (text != nullptr) itsMessage->SetText(text);
}

void XWaitSheetContent::StartArrows() { itsTimer->RestartIfStopped(); }

void XWaitSheetContent::StopArrows() {
  // The timer stops before the arrows hide, because a tick leads to StepArrows, which shows hidden
  // arrows again.
  itsTimer->Stop();
  itsArrows->Hide();
}

void XWaitSheetContent::StepArrows() {
  if (!itsArrows->IsVisible()) itsArrows->Show();
  itsArrows->Advance(-1, true);
}

// ---- The director.

SPIRELLE_REGISTER_CLASS(XWaitSheetDirector, CDialogDirector)

XWaitSheetDirector::XWaitSheetDirector(CDocument* document, int32_t titleList, int32_t titleItem,
                                       int32_t messageList, int32_t messageItem)
    : CDialogDirector(gApplication), itsDocument(document) {
  // The height of 10 is provisional: the real one is known only once the content has been built,
  // and SizeWindow below applies it.
  const IntRect content{0, 0, 10, XWaitSheetContent::kWindowWidth};
  CWindow* window = document != nullptr
                        ? new CWindow(content, kWindowKindSheet, false, kSizeLimitsNone, false, this, 0)
                        : new CWindow(content, kWindowKindModal, false, kSizeLimitsNone, true, this, 0);
  window->SetTitleFromResource(titleList, titleItem);
  itsContent = new XWaitSheetContent(window, messageList, messageItem);
  window->SizeWindow(XWaitSheetContent::kWindowWidth, itsContent->GetWindowHeight(), false, 0, -1, -1);
  // The ticks step the arrows through the director (its StepArrows may be
  // overridden).
  itsContent->GetTimer()->SetCallback(this, &DirectorTick, 0);
}

void XWaitSheetDirector::DirectorTick(void* userData, int32_t, XEventTimer*) {
  if (userData != nullptr) static_cast<XWaitSheetDirector*>(userData)->StepArrows();
}

XWaitSheetDirector::~XWaitSheetDirector() {
  // The content's timer stops before the panes it steps go with the window.
  delete itsContent;
  itsContent = nullptr;
}

void XWaitSheetDirector::ShowSheet() {
  CWindow* window = GetWindow();
  // Leaving here keeps the first-show flag unset, so a later call that finds a window still
  // attaches or selects it.
  if (window == nullptr) return;
  if (!window->IsSheet() && gDecorator != nullptr) gDecorator->CenterWindow(window, 0, 0, 3, false);
  if (itsContent->ShowSheet()) {
    CWindow* parent = itsDocument != nullptr ? itsDocument->GetWindow() : nullptr;
    // If the document has no window to attach to, the sheet-kind window is selected like a plain
    // one.
    if (parent != nullptr && window->IsSheet())
      BeginSheet(parent);
    else
      window->Select();
  }
}

void XWaitSheetDirector::SetMessageFromResource(int32_t list, int32_t item) {
  itsContent->SetMessageFromResource(list, item);
}

void XWaitSheetDirector::StartArrows() { itsContent->StartArrows(); }
void XWaitSheetDirector::StopArrows() { itsContent->StopArrows(); }
void XWaitSheetDirector::StepArrows() { itsContent->StepArrows(); }

void XWaitSheetDirector::SetTitleText(const xCFStringHandler* title) {
  if (title != nullptr && GetWindow() != nullptr) GetWindow()->SetTitle(title);
}

void XWaitSheetDirector::SetMessageText(const xCFStringHandler* message) { itsContent->SetMessageText(message); }
