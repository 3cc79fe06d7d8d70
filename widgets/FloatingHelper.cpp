/*
 * Shows one small tip window near the pointer, holding a text, a paint (a colour or a gradient) or
 * a list of files. The Show functions compare the request with the kept copies, position and
 * source; a real change goes through LayOut, which rebuilds the panes and sizes the still hidden
 * window, and a timer then places and shows it. A mouse move marks the tip for hiding, and the
 * later check hides it unless a Show call has cleared the mark in between. The installed helper is
 * reached through gFloatingHelper, which the hook functions at the end test for null before use.
 */
#include "widgets/FloatingHelper.h"

#include <algorithm>
#include <cstdlib>

#include "colour/ColorObj.h"
#include "colour/Gradient.h"
#include "foundation/StringHandler.h"
#include "framework/ImageWrappers.h"
#include "framework/Application.h"
#include "framework/ViewBridge.h"
#include "framework/Window.h"
#include "framework/WindowBridge.h"
#include "widgets/Appearance.h"
#include "widgets/ControlMetrics.h"
#include "widgets/ColorPatch.h"
#include "widgets/DecorativePanes.h"
#include "widgets/IconTextButton.h"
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

// Null and an empty string count as the same thing, so callers may pass either for "no text".
bool IsEmptyText(const xCFStringHandler* text) { return text == nullptr || text->IsEmpty(); }

// Fits a label to its text. The measured width is the text's truncated
// toward zero, and a label exactly that wide cuts its own text in the middle
// (it falls short by a fraction of a pixel), so a tip's label takes one
// pixel more.
void FitLabel(XStringText* label) {
  // The fit must follow SetText, because it measures the text now in the label. A text measured at
  // 50 gets a width of 51; one with no measured width passes -1 instead of a width of 1.
  label->FitSizeToText(false, label->GetTextWidth() > 0 ? label->GetTextWidth() + 1 : -1);
}

bool SameText(const xCFStringHandler* a, const xCFStringHandler* b) {
  // Two empty texts are equal and an empty one never equals a filled one. Past this line neither
  // pointer is null, which the comparison below depends on.
  if (IsEmptyText(a) || IsEmptyText(b)) return IsEmptyText(a) == IsEmptyText(b);
  return a->IsEqualTo(b);
}

// A paint object with neither a colour nor a gradient is as empty as a null pointer.
bool IsEmptyPaint(const xGradient_or_xColor* paint) {
  return paint == nullptr || (paint->itsColor == nullptr && paint->itsGradient == nullptr);
}

bool IsEmptyList(const CPtrArray<CFileSystemObject>* files) { return files == nullptr || files->GetCount() == 0; }

// Compares position by position, so the same files in another order count as different. Items are
// numbered from 1, and a null list matches an empty one.
bool SameFiles(const CPtrArray<CFileSystemObject>* a, const CPtrArray<CFileSystemObject>& b) {
  const int32_t n = a != nullptr ? a->GetCount() : 0;
  if (n != b.GetCount()) return false;
  for (int32_t i = 1; i <= n; ++i) {
    const CFileSystemObject* x = a->GetItem(i);
    const CFileSystemObject* y = b.GetItem(i);
    // The conditional covers the whole "or" test: if either item is null, they differ unless both
    // are; DiffersFrom runs only on two real items.
    if (x == nullptr || y == nullptr ? x != y : x->DiffersFrom(y)) return false;
  }
  return true;
}

// Strings of the stop rows: the word separator, the brackets and the
// percent sign.
constexpr int32_t kSeparatorList = 3002;
constexpr int32_t kWordSeparator = 5;
constexpr int32_t kOpenBracket = 3;
constexpr int32_t kCloseBracket = 4;
constexpr int32_t kPercentSign = 7;
// Icons are this big; the gap between a row's patch, icon and text.
constexpr int32_t kIconSize = 16;
constexpr int32_t kRowGapH = 3;
constexpr uint16_t kSmallAdornment = 8;

// Shared by all helpers. While it is null, page-relative gradients show their stops as lengths.
XFloatingHelper::ShowsPercentQuery gShowsPercent = nullptr;

}  // namespace

// The look must be chosen before BuildHelpWindow runs, since the margins, shadow and colours are
// picked by it. The callback receives this object as its user data, which OnTimer casts back.
XFloatingHelper::XFloatingHelper() : CDirector(gApplication, false), XEventTimer(false) {
  SetCallback(this, &XFloatingHelper::OnTimer, 0);
  itsLookMode = UseOwnControlDrawing() ? kLookOwn : kLookSystem;
  BuildHelpWindow();
}

void XFloatingHelper::SetGradientShowsPercentQuery(ShowsPercentQuery query) { gShowsPercent = query; }

// The timer stops first, so no tick can find a half-destroyed helper. The hooks are taken down
// only if this helper is the installed one; another helper's installation stays untouched.
XFloatingHelper::~XFloatingHelper() {
  Stop();
  delete itsShownText;
  itsShownText = nullptr;
  itsShownFiles.DeleteAll();
  if (gFloatingHelper == this) InstallFloatingHelperWindow(nullptr);
  Remove();
  delete itsWindow;
  itsWindow = nullptr;
}

// Takes effect at the next layout; a tip already laid out keeps its numbers. The decimals apply to
// percentages as well as lengths.
void XFloatingHelper::SetLengthFormat(int32_t unit, int32_t decimals) {
  itsLengthUnit = unit;
  itsDecimals = decimals;
}

// Runs from the constructor, and again from a Show function that finds no window, as after
// TearDown.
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
    // The content panes were created in the old window, so they go before it and leave null
    // pointers behind. The background and the main label are not deleted one by one, only their
    // pointers are reset.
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
  // The width of 1000 is provisional; FitSizeToText sets the real one once the label has its text.
  itsMainLabel = new XStringText(itsWindow, this, 1000, textHeight, 0, 0, kSizeFollowsLeft, kSizeFollowsTop, nullptr,
                                 true, kRegularSize, 1);
  itsMainLabel->Hide();
  xCFStringHandler empty;
  itsMainLabel->SetText(&empty);
  itsMainLabel->FitSizeToText(false, -1);
  // 5. The smallest window; shown once to be made, then hidden.
  const int32_t width = itsLeft + itsRight + kTextRoom;
  // Room for an empty tip only: 4 + 0 + 7 = 11 pixels wide in the own look, 1 + 1 + 7 = 9 in the
  // system look. LayOut sets the real size later.
  const int32_t height = textHeight + itsBottom;
  itsWindow->SetSizeLimits(width, height, width, height);
  itsWindow->SizeWindow(width, height, false, 0, -1, -1);
  itsMainLabel->Show();
  // A place far from ordinary pointer positions, so the next Show call counts as a move and lays
  // out the tip.
  itsLastPosition = IntPoint{-2000, -2000};
  itsWindow->Activate();
  itsWindow->HideWindow(1);
}

// Gives up the window but keeps the helper usable: the Show functions build a new window when
// itsWindow is null.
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

// Removes what one layout added and leaves the window, background and main label for the next. It
// may run repeatedly, since the pointers are reset and the lists emptied.
void XFloatingHelper::DeleteContentPanes() {
  delete itsSecondLabel;
  delete itsPictureButton;
  delete itsPatch;
  delete itsNameLabel;
  delete itsIconButton;
  delete itsDescriptionLabel;
  itsSecondLabel = nullptr;
  itsPictureButton = nullptr;
  itsPatch = nullptr;
  itsNameLabel = nullptr;
  itsIconButton = nullptr;
  itsDescriptionLabel = nullptr;
  for (XColorPatch* p : itsRowPatches) delete p;
  for (XIconTextButton* b : itsRowIcons) delete b;
  for (XStringText* l : itsRowLabels) delete l;
  itsRowPatches.clear();
  itsRowIcons.clear();
  itsRowLabels.clear();
  // The buttons were handed raw pointers to these images, so the images are freed only after the
  // buttons.
  itsImages.clear();
}

// Drops the copies of the content and the source, but touches neither the panes nor the window.
void XFloatingHelper::ClearContent() {
  delete itsShownText;
  itsShownText = nullptr;
  itsShownPaint.CopyFrom(nullptr, false);
  itsShownFiles.DeleteAll();
  itsContentHeight = 0;
  itsSource = nullptr;
}

// Lays out again only when the text differs, the point moved more than kMoveSlack on either axis,
// or the source changed. The second line and the picture are not compared: a change in them alone
// does not rebuild the tip.
void XFloatingHelper::ShowText(const xCFStringHandler* text, const IntPoint& globalPoint, const void* source,
                               const xCFStringHandler* second, const XCGNSImage* picture) {
  if (itsWindow == nullptr) BuildHelpWindow();
  const bool differs = itsShownText == nullptr ? !IsEmptyText(text) : !SameText(text, itsShownText);
  bool moved = std::abs(globalPoint.v - itsLastPosition.v) > kMoveSlack ||
               std::abs(globalPoint.h - itsLastPosition.h) > kMoveSlack;
  // The source is only an identity: it is compared and stored, never dereferenced.
  if (source != itsSource) {
    itsSource = source;
    moved = true;
  }
  if (moved || differs) LayOut(globalPoint, text, second, picture, nullptr, nullptr);
  // An empty text has already hidden the old tip through LayOut. Returning here starts no timer
  // and leaves a pending hide in force.
  if (IsEmptyText(text)) return;
  // LayOut hides a visible tip and clears itsShown, so changed content waits out the delay again,
  // while an unchanged visible tip stays up without a timer.
  if (!itsShown) Install(0, kShowDelay, 0);
  // Cancels the hide noted by the last mouse move, which keeps the tip up while the pointer moves
  // slightly over the same source.
  itsPendingHide = false;
}

void XFloatingHelper::ShowPaint(const xGradient_or_xColor* paint, const IntPoint& globalPoint, const void* source) {
  if (itsWindow == nullptr) BuildHelpWindow();
  const bool differs = IsEmptyPaint(paint) ? !IsEmptyPaint(&itsShownPaint) : !paint->IsEqual(&itsShownPaint, true);
  bool moved = std::abs(globalPoint.v - itsLastPosition.v) > kMoveSlack ||
               std::abs(globalPoint.h - itsLastPosition.h) > kMoveSlack;
  if (source != itsSource) {
    itsSource = source;
    moved = true;
  }
  // An empty paint is passed on as null, so LayOut takes the text branch with no text. LayOutPaint
  // must not get one: it uses the gradient whenever the colour is null.
  if (moved || differs) LayOut(globalPoint, nullptr, nullptr, nullptr, IsEmptyPaint(paint) ? nullptr : paint, nullptr);
  // Nothing to describe: no tip (as for an empty text).
  if (IsEmptyPaint(paint)) return;
  if (!itsShown) Install(0, kShowDelay, 0);
  itsPendingHide = false;
}

void XFloatingHelper::ShowFileList(const CPtrArray<CFileSystemObject>* files, const IntPoint& globalPoint,
                                   const void* source) {
  if (itsWindow == nullptr) BuildHelpWindow();
  const bool differs = !SameFiles(files, itsShownFiles);
  bool moved = std::abs(globalPoint.v - itsLastPosition.v) > kMoveSlack ||
               std::abs(globalPoint.h - itsLastPosition.h) > kMoveSlack;
  if (source != itsSource) {
    itsSource = source;
    moved = true;
  }
  // As with paints, an empty list becomes null, and LayOut then clears the tip instead of laying
  // out zero rows.
  if (moved || differs) LayOut(globalPoint, nullptr, nullptr, nullptr, nullptr, IsEmptyList(files) ? nullptr : files);
  if (IsEmptyList(files)) return;
  if (!itsShown) Install(0, kShowDelay, 0);
  itsPendingHide = false;
}

// Replaces the copies of all three kinds on each call, so at most the given content remains to
// compare with. A paint takes precedence over files, and files over text.
void XFloatingHelper::LayOut(const IntPoint& position, const xCFStringHandler* text, const xCFStringHandler* second,
                             const XCGNSImage* picture, const xGradient_or_xColor* paint,
                             const CPtrArray<CFileSystemObject>* files) {
  ++itsLayOuts;
  // 1. The copies, no old panes, no timer, nothing on screen.
  delete itsShownText;
  // The old copy is already deleted here, so the caller's text must not be itsShownText itself. An
  // empty text is kept as null, which LayOutText reads as "nothing to show".
  itsShownText = IsEmptyText(text) ? nullptr : new xCFStringHandler(*text);
  itsShownPaint.CopyFrom(paint, false);
  itsShownFiles.DeleteAll();
  if (files != nullptr)
    for (int32_t i = 1; i <= files->GetCount(); ++i)
      if (const CFileSystemObject* f = files->GetItem(i); f != nullptr) itsShownFiles.Append(new CFileSystemObject(f));
  DeleteContentPanes();
  Stop();
  if (itsShown && itsWindow != nullptr) {
    itsWindow->HideWindow(1);
    itsShown = false;
  }
  // Kept as given, before any fitting to the screen: the Show functions measure movement from it
  // and TimerTick starts from it.
  itsLastPosition = position;
  if (itsWindow == nullptr || itsMainLabel == nullptr) return;
  if (paint != nullptr)
    LayOutPaint();
  else if (files != nullptr)
    LayOutFiles();
  else
    LayOutText(second, picture);
  // 5. The window's size.
  const int32_t width = itsContentWidth + itsLeft + itsRight;
  const int32_t height = itsContentHeight + itsTop + itsBottom;
  IntRect content{0, 0, 0, 0};
  itsWindow->GetContentRect(&content);
  // Empty content gives a width of the margins alone, 0 + 4 + 0 = 4 in the own look. Once the
  // window is that wide, further empty layouts stop here; a tip with content is sized every time.
  if (width == content.right - content.left && itsContentHeight == 0) return;
  // The limits hold the window to a single size, so they change before the resize; otherwise the
  // previous tip's limits would still apply.
  itsWindow->SetSizeLimits(width, height, width, height);
  itsWindow->SizeWindow(width, height, false, 0, -1, -1);
}

void XFloatingHelper::LayOutText(const xCFStringHandler* second, const XCGNSImage* picture) {
  // The text, the second line below it in the small size, the picture
  // below both.
  const int32_t textHeight = GetStaticTextHeight(kRegularSize);
  xCFStringHandler empty;
  itsMainLabel->SetText(itsShownText != nullptr ? itsShownText : &empty);
  itsMainLabel->MoveTo(itsLeft + kTextIndent, itsTop, false);
  FitLabel(itsMainLabel);
  itsMainLabel->Show();
  // In the own look a label 50 wide gives 4 + 50 + 7 = 61, and LayOut adds margins of 4 + 0 for a
  // window of 65. The label spans 7 to 57, leaving 8 pixels to its right.
  itsContentWidth = itsShownText != nullptr ? itsLeft + itsMainLabel->GetWidth() + kTextRoom : 0;
  itsContentHeight = itsShownText != nullptr ? textHeight : 0;
  if (itsShownText == nullptr) return;
  if (!IsEmptyText(second)) {
    const int32_t smallHeight = GetStaticTextHeight(kSmallSize);
    itsSecondLabel = NewLabel(second, kSmallSize, itsLeft + kTextIndent, itsTop + itsContentHeight);
    itsContentWidth = std::max(itsContentWidth, itsLeft + itsSecondLabel->GetWidth() + kTextRoom);
    // One pixel less than the line's height is counted, so whatever follows sits a pixel closer.
    itsContentHeight += smallHeight - 1;
  }
  if (picture != nullptr) {
    int32_t w = 0, h = 0;
    picture->GetVariantSize(&w, &h, XCGNSImage::kBestKind);
    // A picture without a usable size adds neither a pane nor height.
    if (w > 0 && h > 0) {
      itsImages.push_back(std::make_unique<XCGNSImage>(picture));
      itsPictureButton = new XIconTextButton(itsWindow, this, kButtonInert, kBezelNone, 0, 0, 0, 0, 0, 0, 0, w, h,
                                             itsLeft + kTextIndent, itsTop + itsContentHeight + 3, kSizeFollowsLeft,
                                             kSizeFollowsTop, 0, kSmallAdornment, false, false, kRegularSize);
      itsPictureButton->SetMouseSensitive(false);
      // The raw pointer stays valid when itsImages grows, because the list moves the owning
      // pointers and not the images.
      XCGNSImage* kept = itsImages.back().get();
      itsPictureButton->InstallIcons(kept, kept, kept, kept);
      // The 3 pixels are the gap above the picture, matching the button's vertical position.
      itsContentHeight += h + 3;
      itsContentWidth = std::max(itsContentWidth, w + 6);
    }
  }
}

// The caller must store the returned button in a member that DeleteContentPanes deletes. The image
// stays owned elsewhere and must outlive the button.
XIconTextButton* XFloatingHelper::NewIconButton(int32_t iconId, XCGNSImage* image, int32_t size, int32_t h,
                                                int32_t v) {
  auto* button = new XIconTextButton(itsWindow, this, kButtonInert, kBezelNone, 0, 0, 0, iconId, 0, 0, 0, size, size,
                                     h, v, kSizeFollowsLeft, kSizeFollowsTop, 0, kSmallAdornment, false, false,
                                     kRegularSize);
  button->SetMouseSensitive(false);
  if (image != nullptr) button->InstallIcons(image, image, image, image);
  return button;
}

// Like NewIconButton, hands over a pane the caller must store for DeleteContentPanes. The text is
// set before FitLabel, which measures it.
XStringText* XFloatingHelper::NewLabel(const xCFStringHandler* text, int32_t fontSize, int32_t h, int32_t v) {
  auto* label = new XStringText(itsWindow, this, 1000, GetStaticTextHeight(fontSize), h, v, kSizeFollowsLeft,
                                kSizeFollowsTop, nullptr, true, fontSize, 1);
  label->SetMouseSensitive(false);
  label->SetText(text);
  FitLabel(label);
  return label;
}

void XFloatingHelper::LayOutPaint() {
  itsMainLabel->Hide();
  const int32_t textHeight = GetStaticTextHeight(kRegularSize);
  const int32_t smallHeight = GetStaticTextHeight(kSmallSize);
  const xGradient_or_xColor& paint = itsShownPaint;
  // The first line: the patch, the icon (the gradient's or the colour's
  // model) and the name.
  const int32_t patchSide = textHeight - 2;
  itsPatch = new XColorPatch(itsWindow, this, patchSide, patchSide, itsLeft + 1, itsTop + 1, kSizeFollowsLeft,
                             kSizeFollowsTop, false, false);
  itsPatch->SetPaint(&paint);
  // With a text height of 16 in the own look, the patch is 14 wide and the icon starts at 4 + 1 +
  // 14 + 3 = 22.
  int32_t h = itsLeft + 1 + patchSide + kRowGapH;
  // Centres the icon on the line. With a text height below 16 the offset turns negative: for 13,
  // (13 - 16) / 2 is -1, a pixel above the line's top.
  const int32_t iconV = itsTop + (textHeight - kIconSize) / 2;
  if (paint.itsColor != nullptr)
    itsIconButton = NewIconButton(paint.itsColor->GetModelIconID(), paint.itsColor->GetModelIcon(), kIconSize, h, iconV);
  else
    itsIconButton = NewIconButton(paint.itsGradient->GetIconID(), paint.itsGradient->GetIcon(), kIconSize, h, iconV);
  h += kIconSize + kRowGapH;
  // The width without a name. Continuing the example, h is 22 + 16 + 3 = 41 and the content is 48
  // wide; a name 60 wide makes it 41 + 60 + 7 = 108.
  itsContentWidth = h + kTextRoom;
  xCFStringHandler name;
  paint.GetLabel(&name, false);
  if (!name.IsEmpty()) {
    itsNameLabel = NewLabel(&name, kRegularSize, h, itsTop);
    itsContentWidth = h + itsNameLabel->GetWidth() + kTextRoom;
  }
  itsContentHeight = textHeight;
  if (paint.itsColor != nullptr) {
    // The second line: the colour's component values.
    xCFStringHandler description;
    paint.itsColor->GetDescription(&description, false, false);
    itsDescriptionLabel = NewLabel(&description, kSmallSize, itsLeft + kTextIndent, itsTop + itsContentHeight);
    itsContentWidth = std::max(itsContentWidth, itsLeft + kTextIndent + itsDescriptionLabel->GetWidth() + kTextRoom);
    itsContentHeight += smallHeight - 1;
    // A plain colour ends here; the code below may therefore rely on the gradient being set.
    return;
  }
  // A row per stop: its patch, its model icon and its colour with the
  // position, a percentage of the ramp or a length along the page.
  const xGradientObj& gradient = *paint.itsGradient;
  const bool percent = gradient.itsIsPageRelative == 0 || (gShowsPercent != nullptr && gShowsPercent());
  // For a page width of 600, a stop at 0.25 reads 150 along the page, but 75 in a radial gradient,
  // whose length is half the width. As a percentage both read 25.
  const double length = gradient.itsPageWidth * (gradient.itsType == kGradientRadial ? 0.5 : 1.0);
  const int32_t rowSide = textHeight - 4;
  // With text heights of 16 and 13 the patch is 12 and the row max(14, 13) = 14. The patch then
  // sits 1 pixel down, the icon 1 pixel up and the label level with the row's top.
  const int32_t rowHeight = std::max(rowSide + 2, smallHeight);
  for (int32_t i = 1; i <= gradient.GetStopCount(); ++i) {
    const xGradientColorPoint* stop = gradient.GetStop(i);
    // Skipping leaves no blank row, since the height grows only at the end of the loop body.
    if (stop == nullptr) continue;
    const int32_t v = itsTop + itsContentHeight + itsRowGap;
    auto* patch = new XColorPatch(itsWindow, this, rowSide, rowSide, itsLeft + 2, v + (rowHeight - rowSide) / 2,
                                  kSizeFollowsLeft, kSizeFollowsTop, false, false);
    patch->SetColor(stop);
    itsRowPatches.push_back(patch);
    int32_t x = itsLeft + 2 + rowSide + kRowGapH;
    itsRowIcons.push_back(NewIconButton(stop->GetModelIconID(), stop->GetModelIcon(), kIconSize, x,
                                        v + (rowHeight - kIconSize) / 2));
    x += kIconSize + kRowGapH;
    xCFStringHandler text;
    stop->GetDescription(&text, false, false);
    text.AppendResString(kSeparatorList, kWordSeparator);
    text.AppendResString(kSeparatorList, kOpenBracket);
    if (percent) {
      text.AppendNumber(itsDecimals, true, stop->itsPosition * 100);
      text.AppendResString(kSeparatorList, kPercentSign);
    } else {
      text.AppendMeasure(itsLengthUnit, itsDecimals, true, true, stop->itsPosition * length);
    }
    text.AppendResString(kSeparatorList, kCloseBracket);
    XStringText* label = NewLabel(&text, kSmallSize, x, v + (rowHeight - smallHeight) / 2);
    itsRowLabels.push_back(label);
    itsContentWidth = std::max(itsContentWidth, x + label->GetWidth() + kTextRoom);
    // Each row counts the gap above it, the first included: three rows of 14 with a gap of 1 add
    // 45.
    itsContentHeight += rowHeight + itsRowGap;
  }
}

void XFloatingHelper::LayOutFiles() {
  itsMainLabel->Hide();
  itsContentWidth = 0;
  itsContentHeight = 0;
  const int32_t textHeight = GetStaticTextHeight(kRegularSize);
  const int32_t rowHeight = std::max(textHeight, kIconSize);
  for (int32_t i = 1; i <= itsShownFiles.GetCount(); ++i) {
    // The rows are built from the copies, and LayOut copied only non-null entries, so no null test
    // is needed.
    const CFileSystemObject* file = itsShownFiles.GetItem(i);
    const int32_t v = itsTop + itsContentHeight;
    host::Image icon;
    file->GetIcon(&icon);
    XCGNSImage* image = nullptr;
    // Without an icon the image stays null and the button is left with kFileRowIcon alone.
    if (icon) {
      itsImages.push_back(std::make_unique<XCGNSImage>(icon, host::Image(), host::Image(), host::Image()));
      image = itsImages.back().get();
    }
    itsRowIcons.push_back(NewIconButton(kFileRowIcon, image, kIconSize, itsLeft + 1, v + (rowHeight - kIconSize) / 2));
    xCFStringHandler name;
    file->GetNameForDisplay(&name);
    const int32_t x = itsLeft + 1 + kIconSize + kRowGapH;
    XStringText* label = NewLabel(&name, kRegularSize, x, v + (rowHeight - textHeight) / 2);
    itsRowLabels.push_back(label);
    itsContentWidth = std::max(itsContentWidth, x + label->GetWidth() + kTextRoom);
    // Here the gap follows a row and the last row has none: two rows of 16 with a gap of 1 make
    // 33.
    itsContentHeight += rowHeight + (i < itsShownFiles.GetCount() ? itsRowGap : 0);
  }
}

void XFloatingHelper::HideIfPending() {
  if (itsPendingHide) Hide();
}

// Also cancels a tip still waiting for its delay, which is why the timer stops before the test for
// a visible one.
void XFloatingHelper::Hide() {
  Stop();
  if (itsWindow != nullptr && itsShown) {
    // Laying out nothing removes the panes and moves the remembered position far away, so the next
    // Show call does not take the old tip for current.
    LayOut(IntPoint{-2000, -2000}, nullptr, nullptr, nullptr, nullptr, nullptr);
    itsWindow->HideWindow(1);
    itsShown = false;
  }
  delete itsShownText;
  itsShownText = nullptr;
  itsContentHeight = 0;
  // Even if the tip was never shown, the next call from a non-null source now counts as a change
  // and lays out again.
  itsSource = nullptr;
  itsPendingHide = false;
}

IntPoint XFloatingHelper::FitInArea(const IntPoint& position, int32_t width, int32_t height, const IntRect* visible) {
  IntPoint p = position;
  if (visible != nullptr) {
    // Near the bottom edge the tip flips above the pointer. With v 790, height 20 and a bottom at
    // 800, v becomes 790 - 20 - 18 = 752; TimerTick adds kBelowPointer afterwards, so the result
    // is not yet the final place.
    if (p.v + height + kBelowPointer > visible->bottom) p.v = p.v - height - 18;
    // With h 950, width 100 and a right edge at 1000, h becomes 898 and the tip ends 2 pixels
    // short of the edge.
    if (p.h + width > visible->right) p.h = visible->right - width - 2;
  }
  p.v = std::max(p.v, -14);
  // The lower bounds come last and win: a tip 1200 wide on that area would start at -202 and is
  // put at 2, keeping its beginning in view.
  p.h = std::max(p.h, 2);
  return p;
}

// Fits to the screen under the point. If no screen is found, the bridge offers no screen list or
// the index lies beyond it, only the lower bounds of FitInArea apply.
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
  // Works on a copy, so itsLastPosition keeps the pointer's position and the fitting does not
  // count as movement later.
  IntPoint p = itsLastPosition;
  FitOnScreen(&p, width, height);
  p.v += kBelowPointer;
  itsWindow->MoveWindowTo(p.h, p.v);
  itsWindow->ShowWindow();
  if (itsBackground != nullptr) itsBackground->Refresh();
  itsWindow->SizeWindow(width, height, false, 0, -1, -1);
  // One tick is enough, so the timer ends here. This is the only place that sets itsShown; until
  // then the Show functions keep installing the timer.
  Stop();
  itsShown = true;
}

void XFloatingHelper::OnTimer(void* userData, int32_t, XEventTimer*) {
  // The constructor passed an XFloatingHelper pointer, so the cast must name that same type: with
  // two base classes, a base's address may differ from the object's.
  if (auto* helper = static_cast<XFloatingHelper*>(userData); helper != nullptr) helper->TimerTick();
}

// ---------------------------------------------------------------------------
// Installing

namespace {

// The pane's address serves as the source, so moving to another pane rebuilds the tip even when
// the text is the same.
void ShowHelpTag(const xCFStringHandler* text, const IntPoint& point, CPane* pane) {
  if (gFloatingHelper != nullptr) gFloatingHelper->ShowText(text, point, pane, nullptr);
}

void ShowPaintTag(const xGradient_or_xColor* paint, const IntPoint& point, CPane* pane) {
  if (gFloatingHelper != nullptr) gFloatingHelper->ShowPaint(paint, point, pane);
}

void ShowHoverHelp(const xCFStringHandler* text, const IntPoint& point, CPane* pane, const xCFStringHandler* second) {
  if (gFloatingHelper != nullptr) gFloatingHelper->ShowText(text, point, pane, second);
}

void NoteMouseMoved() {
  if (gFloatingHelper != nullptr) gFloatingHelper->MarkPendingHide();
}

// Second half of the pair with NoteMouseMoved: a Show call made between the two clears the mark,
// and the tip stays.
void CheckMouseMoved() {
  if (gFloatingHelper != nullptr) gFloatingHelper->HideIfPending();
}

void Settle() {
  if (gFloatingHelper != nullptr) {
    gFloatingHelper->Hide();
    // Hide alone keeps the paint and file copies of a tip that was still waiting to appear; this
    // drops them too.
    gFloatingHelper->ClearContent();
  }
  if (gHoveredPane != nullptr) gHoveredPane->SetMouseInside(false);
}

void Nothing() {}

}  // namespace

// Takes no ownership: the helper must stay alive while installed, and its destructor calls this
// with null. With null, the three hooks become functions that do nothing.
void InstallFloatingHelperWindow(XFloatingHelper* helper) {
  gFloatingHelper = helper;
  ViewEventHooks hooks;
  if (helper != nullptr) {
    FloatingHelperServices services;
    services.showHelpTag = &ShowHelpTag;
    services.showHoverHelp = &ShowHoverHelp;
    services.showPaintTag = &ShowPaintTag;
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
