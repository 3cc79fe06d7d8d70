#include "widgets/WaitSheet.h"

#include "widgets/ControlMetrics.h"

XWaitSheetContent::XWaitSheetContent(CView* windowRoot, int32_t messageList, int32_t messageItem) {
  const int32_t e = GetDialogMarginV(1);
  const int32_t f = GetDialogMarginH(1);
  const int32_t gap = GetGroupSpacingV(1);
  const int32_t t = GetStaticTextHeight(1);
  itsArrows = new XChasingArrows(windowRoot, windowRoot, kArrowsSide, kArrowsSide, (kWindowWidth - kArrowsSide) / 2,
                                 e, kSizeScrollsWithContent, kSizeScrollsWithContent);
  itsArrows->SetDrawKind(kArrowsByAppearance, ThemeRGBA{0, 0, 0, 1});
  itsMessage = new XStringText(windowRoot, windowRoot, kWindowWidth - 2 * f, t, f, e + kArrowsSide + gap,
                               kSizeStretches, kSizeScrollsWithContent, nullptr, true, 1, 1);
  itsMessage->SetTextFromResource(messageList, messageItem);
  itsMessage->SetAlignment(kAlignCentre);
  itsMessage->SetWrapToWidth(1);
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

void XWaitSheetContent::StartArrows() { itsTimer->RestartIfStopped(); }

void XWaitSheetContent::StopArrows() {
  itsTimer->Stop();
  itsArrows->Hide();
}

void XWaitSheetContent::StepArrows() {
  if (!itsArrows->IsVisible()) itsArrows->Show();
  itsArrows->Advance(-1, true);
}
