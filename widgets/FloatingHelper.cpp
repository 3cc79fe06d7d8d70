#include "widgets/FloatingHelper.h"

#include <algorithm>
#include <cstdlib>

#include "foundation/StringHandler.h"
#include "framework/Application.h"
#include "framework/ViewBridge.h"
#include "framework/Window.h"
#include "framework/WindowBridge.h"
#include "widgets/Appearance.h"
#include "widgets/ControlMetrics.h"
#include "widgets/DecorativePanes.h"
#include "widgets/StringText.h"
#include "widgets/WidgetPane.h"

SPIRELLE_REGISTER_CLASS(XFloatingHelper, CDirector)

XFloatingHelper* gFloatingHelper = nullptr;

namespace {

// Control sizes of the labels: the text, and the second line's small size.
constexpr int32_t kRegularSize = 0;
constexpr int32_t kSmallSize = 1;
// The text's place right of the left margin, and the room right of it.
constexpr int32_t kTextIndent = 3;
constexpr int32_t kTextRoom = 7;

ThemeRGBA Grey(double level) { return ThemeRGBA{level, level, level, 1}; }

bool IsEmptyText(const xCFStringHandler* text) { return text == nullptr || text->IsEmpty(); }

// Fits a label to its text. The measured width is the text's truncated
// toward zero, and a label exactly that wide cuts its own text in the middle
// (it falls short by a fraction of a pixel), so a tip's label takes one
// pixel more.
void FitLabel(XStringText* label) {
  label->FitSizeToText(false, label->GetTextWidth() > 0 ? label->GetTextWidth() + 1 : -1);
}

bool SameText(const xCFStringHandler* a, const xCFStringHandler* b) {
  if (IsEmptyText(a) || IsEmptyText(b)) return IsEmptyText(a) == IsEmptyText(b);
  return a->IsEqualTo(b);
}

}  // namespace

XFloatingHelper::XFloatingHelper() : CDirector(gApplication, false), XEventTimer(false) {
  SetCallback(this, &XFloatingHelper::OnTimer, 0);
  itsLookMode = UseOwnControlDrawing() ? kLookOwn : kLookSystem;
  BuildHelpWindow();
}

XFloatingHelper::~XFloatingHelper() {
  Stop();
  delete itsShownText;
  itsShownText = nullptr;
  if (gFloatingHelper == this) InstallFloatingHelperWindow(nullptr);
  Remove();
  delete itsWindow;
  itsWindow = nullptr;
}

void XFloatingHelper::SetLengthFormat(int32_t unit, int32_t decimals) {
  itsLengthUnit = unit;
  itsDecimals = decimals;
}

void XFloatingHelper::BuildHelpWindow() {
  // 1. Margins by look; nothing shown; no content; no old window.
  itsTop = 1;
  itsRowGap = 1;
  if (itsLookMode == kLookOwn) {
    itsBottom = 0, itsLeft = 4, itsRight = 0;
  } else {
    itsBottom = 1, itsLeft = 1, itsRight = 1;
  }
  itsShown = false;
  itsPendingHide = false;
  ClearContent();
  if (itsWindow != nullptr) {
    DeleteContentPanes();
    delete itsWindow;
    itsWindow = nullptr;
    itsBackground = nullptr;
    itsMainLabel = nullptr;
  }
  // 2. The window.
  // Borderless: a window manager frames nothing but the tip itself.
  itsWindow = new CWindow(IntRect{0, 0, 10, 10}, kWindowKindHelper, false, 0, false, this, kWindowFlagNoTitleBar);
  if (itsLookMode == kLookOwn) itsWindow->SetHasShadow(true);
  // 3. The background: a plain colour and a frame line.
  itsBackground = new XGradientPane(itsWindow, this, 10, 10, 0, 0, kSizeStretches, kSizeStretches);
  itsBackground->SetShadeStart(false, 0, 0);
  itsBackground->SetShadeEnd(false, 0, 0);
  itsBackground->SetShadeFlag(0);
  if (itsLookMode == kLookOwn) {
    const ThemeRGBA base = Grey(236 / 255.0), baseDark = Grey(50 / 255.0);
    const ThemeRGBA frame = Grey(240 / 255.0), frameDark = Grey(80 / 255.0);
    itsBackground->SetBaseColors(&base, &baseDark);
    itsBackground->SetFrameLine(&frame, &frameDark, true);
  } else {
    const ThemeRGBA base{1.0, 0.9971923399710079, 0.8250705729762722, 1};
    const ThemeRGBA frame = Grey(100 / 255.0);
    itsBackground->SetBaseColors(&base, &base);
    itsBackground->SetFrameLine(&frame, &frame, true);
  }
  // 4. The main label, empty and hidden.
  const int32_t textHeight = GetStaticTextHeight(kRegularSize);
  itsMainLabel = new XStringText(itsWindow, this, 1000, textHeight, 0, 0, kSizeFollowsLeft, kSizeFollowsTop, nullptr,
                                 true, kRegularSize, 1);
  itsMainLabel->Hide();
  xCFStringHandler empty;
  itsMainLabel->SetText(&empty);
  itsMainLabel->FitSizeToText(false, -1);
  // 5. The smallest window; shown once to be made, then hidden.
  const int32_t width = itsLeft + itsRight + kTextRoom;
  const int32_t height = textHeight + itsBottom;
  itsWindow->SetSizeLimits(width, height, width, height);
  itsWindow->SizeWindow(width, height, false, 0, -1, -1);
  itsMainLabel->Show();
  itsLastPosition = IntPoint{-2000, -2000};
  itsWindow->Activate();
  itsWindow->HideWindow(1);
}

void XFloatingHelper::TearDown() {
  DeleteContentPanes();
  Stop();
  itsShown = false;
  itsPendingHide = false;
  ClearContent();
  delete itsWindow;
  itsWindow = nullptr;
  itsBackground = nullptr;
  itsMainLabel = nullptr;
  itsLastPosition = IntPoint{-2000, -2000};
}

void XFloatingHelper::DeleteContentPanes() {
  delete itsSecondLabel;
  itsSecondLabel = nullptr;
}

void XFloatingHelper::ClearContent() {
  delete itsShownText;
  itsShownText = nullptr;
  itsContentHeight = 0;
  itsSource = nullptr;
}

void XFloatingHelper::ShowText(const xCFStringHandler* text, const IntPoint& globalPoint, const void* source,
                               const xCFStringHandler* second) {
  if (itsWindow == nullptr) BuildHelpWindow();
  const bool differs = itsShownText == nullptr ? !IsEmptyText(text) : !SameText(text, itsShownText);
  bool moved = std::abs(globalPoint.v - itsLastPosition.v) > kMoveSlack ||
               std::abs(globalPoint.h - itsLastPosition.h) > kMoveSlack;
  if (source != itsSource) {
    itsSource = source;
    moved = true;
  }
  if (moved || differs) LayOut(globalPoint, text, second);
  if (IsEmptyText(text)) return;
  if (!itsShown) Install(0, kShowDelay, 0);
  itsPendingHide = false;
}

void XFloatingHelper::LayOut(const IntPoint& position, const xCFStringHandler* text, const xCFStringHandler* second) {
  ++itsLayOuts;
  // 1. The copy, no old panes, no timer, nothing on screen.
  delete itsShownText;
  itsShownText = IsEmptyText(text) ? nullptr : new xCFStringHandler(*text);
  DeleteContentPanes();
  Stop();
  if (itsShown && itsWindow != nullptr) {
    itsWindow->HideWindow(1);
    itsShown = false;
  }
  itsLastPosition = position;
  if (itsWindow == nullptr || itsMainLabel == nullptr) return;
  // 2. The text, and the second line below it in the small size.
  const int32_t textHeight = GetStaticTextHeight(kRegularSize);
  xCFStringHandler empty;
  itsMainLabel->SetText(itsShownText != nullptr ? itsShownText : &empty);
  itsMainLabel->MoveTo(itsLeft + kTextIndent, itsTop, false);
  FitLabel(itsMainLabel);
  itsMainLabel->Show();
  itsContentWidth = itsShownText != nullptr ? itsLeft + itsMainLabel->GetWidth() + kTextRoom : 0;
  itsContentHeight = itsShownText != nullptr ? textHeight : 0;
  if (itsShownText != nullptr && !IsEmptyText(second)) {
    const int32_t smallHeight = GetStaticTextHeight(kSmallSize);
    itsSecondLabel = new XStringText(itsWindow, this, 1000, smallHeight, itsLeft + kTextIndent,
                                     itsTop + itsContentHeight, kSizeFollowsLeft, kSizeFollowsTop, nullptr, true,
                                     kSmallSize, 1);
    itsSecondLabel->SetText(second);
    FitLabel(itsSecondLabel);
    itsContentWidth = std::max(itsContentWidth, itsLeft + itsSecondLabel->GetWidth() + kTextRoom);
    itsContentHeight += smallHeight - 1;
  }
  // 5. The window's size.
  const int32_t width = itsContentWidth + itsLeft + itsRight;
  const int32_t height = itsContentHeight + itsTop + itsBottom;
  IntRect content{0, 0, 0, 0};
  itsWindow->GetContentRect(&content);
  if (width == content.right - content.left && itsContentHeight == 0) return;
  itsWindow->SetSizeLimits(width, height, width, height);
  itsWindow->SizeWindow(width, height, false, 0, -1, -1);
}

void XFloatingHelper::HideIfPending() {
  if (itsPendingHide) Hide();
}

void XFloatingHelper::Hide() {
  Stop();
  if (itsWindow != nullptr && itsShown) {
    LayOut(IntPoint{-2000, -2000}, nullptr, nullptr);
    itsWindow->HideWindow(1);
    itsShown = false;
  }
  delete itsShownText;
  itsShownText = nullptr;
  itsContentHeight = 0;
  itsSource = nullptr;
  itsPendingHide = false;
}

IntPoint XFloatingHelper::FitInArea(const IntPoint& position, int32_t width, int32_t height, const IntRect* visible) {
  IntPoint p = position;
  if (visible != nullptr) {
    if (p.v + height + kBelowPointer > visible->bottom) p.v = p.v - height - 18;
    if (p.h + width > visible->right) p.h = visible->right - width - 2;
  }
  p.v = std::max(p.v, -14);
  p.h = std::max(p.h, 2);
  return p;
}

void XFloatingHelper::FitOnScreen(IntPoint* position, int32_t width, int32_t height) {
  const int32_t screen = FindScreenAtGlobalPoint(*position);
  const auto& bridge = GetWindowBridgeServices();
  if (screen >= 0 && bridge.getScreens != nullptr) {
    const std::vector<NativeScreen> screens = bridge.getScreens();
    if (screen < int32_t(screens.size())) {
      const IntRect visible = CocoaScreenRectToGlobal(screens[size_t(screen)].visibleFrame);
      *position = FitInArea(*position, width, height, &visible);
      return;
    }
  }
  *position = FitInArea(*position, width, height, nullptr);
}

void XFloatingHelper::TimerTick() {
  if (itsWindow == nullptr) return;
  const int32_t width = itsContentWidth + itsLeft + itsRight;
  const int32_t height = itsContentHeight + itsTop + itsBottom;
  IntPoint p = itsLastPosition;
  FitOnScreen(&p, width, height);
  p.v += kBelowPointer;
  itsWindow->MoveWindowTo(p.h, p.v);
  itsWindow->ShowWindow();
  if (itsBackground != nullptr) itsBackground->Refresh();
  itsWindow->SizeWindow(width, height, false, 0, -1, -1);
  Stop();
  itsShown = true;
}

void XFloatingHelper::OnTimer(void* userData, int32_t, XEventTimer*) {
  if (auto* helper = static_cast<XFloatingHelper*>(userData); helper != nullptr) helper->TimerTick();
}

// ---------------------------------------------------------------------------
// Installing

namespace {

void ShowHelpTag(const xCFStringHandler* text, const IntPoint& point, CPane* pane) {
  if (gFloatingHelper != nullptr) gFloatingHelper->ShowText(text, point, pane, nullptr);
}

void ShowHoverHelp(const xCFStringHandler* text, const IntPoint& point, CPane* pane, const xCFStringHandler* second) {
  if (gFloatingHelper != nullptr) gFloatingHelper->ShowText(text, point, pane, second);
}

void NoteMouseMoved() {
  if (gFloatingHelper != nullptr) gFloatingHelper->MarkPendingHide();
}

void CheckMouseMoved() {
  if (gFloatingHelper != nullptr) gFloatingHelper->HideIfPending();
}

void Settle() {
  if (gFloatingHelper != nullptr) {
    gFloatingHelper->Hide();
    gFloatingHelper->ClearContent();
  }
  if (gHoveredPane != nullptr) gHoveredPane->SetMouseInside(false);
}

void Nothing() {}

}  // namespace

void InstallFloatingHelperWindow(XFloatingHelper* helper) {
  gFloatingHelper = helper;
  ViewEventHooks hooks;
  if (helper != nullptr) {
    FloatingHelperServices services;
    services.showHelpTag = &ShowHelpTag;
    services.showHoverHelp = &ShowHoverHelp;
    InstallFloatingHelper(&services);
    hooks.noteMouseMoved = &NoteMouseMoved;
    hooks.checkMouseMoved = &CheckMouseMoved;
    hooks.resetFloatingHelpers = &Settle;
  } else {
    InstallFloatingHelper(nullptr);
    hooks.noteMouseMoved = &Nothing;
    hooks.checkMouseMoved = &Nothing;
    hooks.resetFloatingHelpers = &Nothing;
  }
  InstallViewEventHooks(&hooks);
}
