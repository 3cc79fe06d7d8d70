/*
 * Builds the about box and the splash screen from one shared layout: a picture, a shadowed line,
 * up to three text lines, then scrolling credits or a status text. Each constructor makes its
 * window at a provisional size, lets the layout measure the picture and place the panes, and then
 * sizes the window to the resulting height and centres it. A second request for the about box
 * brings forward the one already in the application's director list. The splash window stays up
 * after its dialog has ended.
 */
#include "widgets/AboutBox.h"

#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"
#include "foundation/Threads.h"
#include "framework/AboutBoxHook.h"
#include "framework/Application.h"
#include "framework/Decorator.h"
#include "framework/ImageWrappers.h"
#include "framework/Window.h"
#include "framework/WindowBridge.h"
#include "widgets/DecorativePanes.h"
#include "widgets/StringText.h"

SPIRELLE_REGISTER_CLASS(XAboutBox, CDirector)
SPIRELLE_REGISTER_CLASS(XSplashScreen, CDialogDirector)

namespace {

// Every line moves down by this much; the first starts below the shadowed
// line with this margin.
constexpr int32_t kLineAdvance = 20;
constexpr int32_t kFirstLineMargin = 13;
constexpr int32_t kLineInset = 24;
constexpr int32_t kLastLineInset = 12;
constexpr int32_t kShadowedLineThickness = 4;
constexpr int32_t kAboutBottomMargin = 12;
constexpr int32_t kSplashBottomMargin = 32;

IntRect FirstContentRect() {
  IntRect r;
  SetIntRect(r, 200, 200, 500, 500);
  return r;
}

XCachedCGImage* ApplicationPicture(int32_t id) {
  return gApplication != nullptr ? gApplication->GetCachedImage(id) : nullptr;
}

// Both sizes stay 0 without an application or picture. Fractions are cut off, so 300.7 becomes
// 300. The width also becomes the window's width.
void PictureSize(int32_t* width, int32_t* height) {
  *width = 0;
  *height = 0;
  if (XCachedCGImage* image = ApplicationPicture(kAboutImageId)) {
    double w = 0, h = 0;
    image->GetSize(&w, &h);
    *width = static_cast<int32_t>(w);
    *height = static_cast<int32_t>(h);
  }
}

// The credits: the non-empty strings of items 7 to 10.
void FillCredits(XAutoScrollText* credits) {
  if (credits == nullptr) return;
  // Clearing first lets FillAboutText refill the same pane without doubling the credits.
  credits->ClearStrings();
  for (int32_t item = kAboutFirstCreditItem; item <= kAboutLastCreditItem; ++item) {
    // The text is loaded here only to test whether it is empty; the pane is given the list and
    // item numbers.
    xCFStringHandler text;
    text.SetResString(kAboutStringList, item);
    if (!text.IsEmpty()) credits->AddStringFromResource(kAboutStringList, item);
  }
}

}  // namespace

int32_t BuildAboutLayout(CWindow* window, CBureaucrat* supervisor, bool plainBackground, bool withCredits,
                         int32_t w, int32_t pictureHeight, AboutLayoutPanes* panes) {
  AboutLayoutPanes built;
  int32_t contentW = 0, contentH = 0;
  window->GetWindowContentSize(&contentW, &contentH);
  if (plainBackground) {
    // One pixel larger than the content on every side, and stretching, because the caller resizes
    // the window after the layout.
    built.background = new XPane(window, supervisor, contentW + 2, contentH + 2, -1, -1, kSizeStretches,
                                 kSizeStretches);
  } else {
    auto* gradient = new XGradientPane(window, supervisor, contentW + 2, contentH + 2, -1, -1, kSizeStretches,
                                       kSizeStretches);
    ApplyGradientPaneLook(gradient);
    built.background = gradient;
  }
  CPane* bg = built.background;
  built.picture = new XPNGPlainPicture(ApplicationPicture(kAboutImageId), bg, supervisor, w, pictureHeight, 0, 0,
                                       kSizeFollowsLeft, kSizeFollowsTop);
  auto* line = new XShadowedLine(bg, supervisor, w, kShadowedLineThickness, 0, 0, pictureHeight, kSizeFollowsLeft,
                                 kSizeFollowsTop);
  const int32_t lineHeight = line->GetHeight();

  // Text 1 (2002/22), the version, and the link line (2002/5), hidden until
  // placed.
  built.lines[0] = NewStringText(bg, w - 2 * kLineInset, kAboutStringList, kAboutFirstLineItem, 0, 0,
                                 kAboutControlSize, kAlignLeft, false, kSizeFollowsLeft);
  // Made without a resource text. It stays empty, and so is skipped below, unless the application
  // supplies a version string.
  built.lines[1] = NewStringText(bg, w - 2 * kLineInset, 0, 0, 0, 0, kAboutControlSize, kAlignLeft, false,
                                 kSizeFollowsLeft);
  if (gApplication != nullptr && gApplication->GetVersionString() != nullptr)
    built.lines[1]->SetText(gApplication->GetVersionString());
  built.lines[2] = NewStringText(bg, w - 2 * kLineInset, kAboutStringList, kAboutLinkItem, 0, 0, kAboutControlSize,
                                 kAlignLeft, false, kSizeFollowsLeft);
  xCFStringHandler address;
  address.SetResString(kAboutStringList, kAboutLinkAddressItem);
  // The click command is set only when there is an address to open; otherwise the line merely gets
  // the link colours.
  if (address.IsEmpty()) {
    built.lines[2]->SetLinkColors(true);
  } else {
    built.lines[2]->SetLinkMode(true);
    built.lines[2]->SetClickCommand(kCommandOpenAboutLink);
  }
  for (XStringText* text : built.lines) text->Hide();

  if (withCredits) {
    built.credits = new XAutoScrollText(bg, supervisor, w - 2 * kLastLineInset, kLineAdvance, 0, 0,
                                        kAboutControlSize);
    built.credits->Hide();
    FillCredits(built.credits);
  } else {
    built.status = NewStringText(bg, w - 2 * kLastLineInset, kAboutStringList, kSplashStatusItem, 0, 0,
                                 kAboutControlSize, kAlignCentre, false, kSizeFollowsLeft);
    built.status->SetAlignment(kAlignCentre);
  }

  // Placing: empty lines leave no gap.
  int32_t v = pictureHeight + lineHeight + kFirstLineMargin;
  // An empty line is neither moved nor counted. If the middle one is empty, the third takes its
  // place at 237 instead of 257.
  for (XStringText* text : built.lines) {
    if (text->IsTextEmpty()) continue;
    text->MoveTo(kLineInset, v, false);
    v += kLineAdvance;
  }
  // Credits without strings take no height and stay hidden.
  if (built.credits != nullptr && !built.credits->HasNoStrings()) {
    built.credits->MoveTo(kLastLineInset, v, false);
    v += kLineAdvance;
  }
  if (built.status != nullptr) built.status->MoveTo(kLastLineInset, v, false);

  for (XStringText* text : built.lines)
    if (!text->IsTextEmpty()) text->Show();
  if (built.credits != nullptr && !built.credits->HasNoStrings()) {
    built.credits->Show();
    built.credits->RestartScrolling();
  }
  if (built.status != nullptr) built.status->Show();

  // Comes last because the look is applied to panes that must already exist.
  if (gApplication != nullptr && gApplication->UsesCustomLook()) {
    gApplication->ApplyCustomLook156(window);
    for (XStringText* text : built.lines) gApplication->ApplyLookToButton(text);
    if (built.credits != nullptr) gApplication->ApplyLookToButton(built.credits);
    if (built.status != nullptr) gApplication->ApplyLookToButton(built.status);
  }
  if (panes != nullptr) *panes = built;
  return v;
}

// ---------------------------------------------------------------------------
// The about box

XAboutBox::XAboutBox() : CDirector(gApplication, false) {
  // A failure leaves the box incomplete but existing: it closes like any
  // director window.
  try {
    const int32_t kind = (gApplication != nullptr && gApplication->AboutBoxIsPanel() != 0) ? kWindowKindFloatingPanel
                                                                                           : kWindowKindDialogLike;
    // The result is not kept: the window receives this director, and itsWindow is tested right
    // afterwards.
    new CWindow(FirstContentRect(), kind, false, kSizeLimitsNone, false, this, kWindowFlagCloseBox);
    if (itsWindow == nullptr) return;
    itsWindow->SetTitleFromResource(kAboutStringList, kAboutTitleItem);
    const int32_t height = BuildLayout(false);
    // The height is known only after the layout, and centring needs the final size.
    itsWindow->SizeWindow(pictureWidth, height, false, 0, -1, -1);
    // Centred with a third of the free height above.
    if (gDecorator != nullptr) gDecorator->CenterWindow(itsWindow, 0, 0, 3, false);
    itsWindow->Select();
  } catch (...) {
  }
}

XAboutBox::~XAboutBox() = default;

int32_t XAboutBox::BuildLayout(bool plainBackground) {
  // Must run before the layout call, which takes both sizes by value.
  PictureSize(&pictureWidth, &pictureHeight);
  const int32_t v = BuildAboutLayout(itsWindow, this, plainBackground, true, pictureWidth, pictureHeight, &itsPanes);
  itsPicture = itsPanes.picture;
  itsCredits = itsPanes.credits;
  return v + kAboutBottomMargin;
}

// Fetches the picture again and refills the credits; the panes' places and the window's size stay
// as they were laid out.
void XAboutBox::SetPicture() {
  if (itsPicture != nullptr) itsPicture->SetImage(ApplicationPicture(kAboutImageId));
  FillAboutText();
}

void XAboutBox::FillAboutText() { FillCredits(itsCredits); }

XAboutBox* ShowAboutBox() {
  if (gApplication != nullptr) {
    if (CPtrArray<CDirector>* directors = gApplication->GetDirectorList()) {
      // The list counts from 1. A box found without a window is still returned, just not brought
      // forward, so no second one is made.
      for (int32_t i = 1; i <= directors->GetCount(); ++i) {
        if (auto* box = CheckedCast<XAboutBox>(directors->GetItem(i))) {
          if (box->GetWindow() != nullptr) box->GetWindow()->Select();
          return box;
        }
      }
    }
  }
  return new XAboutBox();
}

void InstallAboutBox() {
  InstallAboutBoxCommand([] { ShowAboutBox(); });
}

// ---------------------------------------------------------------------------
// The splash screen

XSplashScreen::XSplashScreen(bool select) : CDialogDirector(gApplication) {
  // A failure deletes what was built (the window with the director) and
  // passes the error to the maker, which then holds no splash screen.
  new CWindow(FirstContentRect(), kWindowKindSplash, false, kSizeLimitsNone, false, this, kWindowFlagNoTitleBar);
  if (itsWindow == nullptr) return;
  itsWindow->SetHasShadow(true);
  const int32_t height = BuildLayout(false);
  // Kept so that EndDialog can set the window back to this size.
  contentWidth = pictureWidth;
  contentHeight = height;
  itsWindow->SizeWindow(pictureWidth, height, false, 0, -1, -1);
  // Centred with a third of the free height above.
  if (gDecorator != nullptr) gDecorator->CenterWindow(itsWindow, 0, 0, 3, false);
  itsWindow->Refresh();
  RefreshNow();
  if (select) itsWindow->Select();
  RefreshNow();
  // Taken last, so the time counts from after the window was first drawn.
  createdAt = GetCurrentSeconds();
}

XSplashScreen::~XSplashScreen() = default;

void XSplashScreen::EndDialog() {
  // Unlike other dialogs, the window stays on screen: the application
  // deletes the splash when start-up ends.
  if (itsModalRunning != 0) {
    // The modal loop is stopped only if one is running and the bridge provides the service.
    const WindowBridgeServices& bridge = GetWindowBridgeServices();
    if (bridge.stopModal != nullptr) bridge.stopModal();
  }
  if (itsExtraPane != nullptr) itsExtraPane->Hide();
  if (itsWindow != nullptr) itsWindow->SizeWindow(contentWidth, contentHeight, true, 3, -1, -1);
  itsParentWindow = nullptr;
}

int32_t XSplashScreen::BuildLayout(bool plainBackground) {
  PictureSize(&pictureWidth, &pictureHeight);
  const int32_t v = BuildAboutLayout(itsWindow, this, plainBackground, false, pictureWidth, pictureHeight, &itsPanes);
  itsPicture = itsPanes.picture;
  itsStatusText = itsPanes.status;
  itsBackground = itsPanes.background;
  return v + kSplashBottomMargin;
}

void XSplashScreen::ShowMessage(int32_t listId, int32_t index) {
  if (itsStatusText != nullptr) {
    // Refreshed before and after the change, so the areas of both the old and the new text are
    // redrawn. RefreshNow then displays the message at once, without waiting for a later update.
    itsStatusText->Refresh();
    itsStatusText->SetTextFromResource(listId, index);
    itsStatusText->Refresh();
  }
  RefreshNow();
}

void XSplashScreen::RefreshNow() {
  if (itsWindow == nullptr) return;
  itsWindow->Refresh();
  itsWindow->DisplayWindow(false);
}

// Without the alternate image the present picture stays, and the answer is true in either case.
bool XSplashScreen::SetPicture() {
  if (XCachedCGImage* image = ApplicationPicture(kSplashAlternateImageId); image != nullptr && itsPicture != nullptr) {
    itsPicture->SetImage(image);
    itsPicture->Refresh();
  }
  return true;
}
