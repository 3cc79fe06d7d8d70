// The element inspector's window: its building, its three widths and the
// collapsed state, tab switching, the tab buttons' titles and icons by
// kind, and what the window answers the chain of command.
#include <algorithm>
#include <initializer_list>

#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"
#include "foundation/Toolbox.h"
#include "framework/Application.h"
#include "framework/Bartender.h"
#include "framework/Desktop.h"
#include "framework/DragEntries.h"
#include "framework/PopupMenu.h"
#include "framework/Window.h"
#include "colour/Paint.h"
#include "document/DocWindowSide.h"
#include "elements/Element.h"
#include "elements/Setka.h"
#include "inspector/ElemDialoging.h"
#include "inspector/InspectorCommands.h"
#include "inspector/InspectorShell.h"
#include "inspector/LiveText.h"
#include "inspector/LiveWindow.h"
#include "elements/Setka.h"
#include "inspector/SetkaList.h"
#include "inspector/SetkaTabs.h"
#include "inspector/TabGeneral.h"
#include "inspector/TabGlobCoord.h"
#include "inspector/TabPath.h"
#include "inspector/TabSpecial.h"
#include "widgets/ArrowPopupPane.h"
#include "widgets/ControlMetrics.h"
#include "widgets/DecorativePanes.h"
#include "widgets/IconTextButton.h"
#include "widgets/PlacardIconButton.h"
#include "widgets/ScrollPane.h"

using namespace inspector_commands;

namespace {

// Texts: the window's title when the menu has none (2405/1), the tab
// buttons' titles, the steps field's live title and help (2406/9), the setka
// buttons' help (2022/25 to 27).
constexpr int32_t kWindowTitleTexts = 2405;
constexpr int32_t kGeneralTexts = 2403;
constexpr int32_t kGlobCoordTexts = 2401;
constexpr int32_t kGlobCoordTitle = 1;
constexpr int32_t kGlobCoordCutTitle = 21;
constexpr int32_t kSpecialTexts = 2400;
constexpr int32_t kPathTexts = 2413;
constexpr int32_t kStepsTexts = 2406;
constexpr int32_t kStepsTitle = 9;
constexpr int32_t kUndoTexts = 2022;
// Icons of the tab buttons, the steps field and the setka buttons.
constexpr int32_t kGeneralIcon = 815;
constexpr int32_t kGlobCoordIcon = 6121;
constexpr int32_t kGlobCoordCutIcon = 6122;
constexpr int32_t kSpecialIcon = 6127;
constexpr int32_t kPathIcon = 6120;
constexpr int32_t kStepsIcon = 14001;
constexpr int32_t kNoKindIcon = 5121;
// The pop-up menu of the tab bar.
constexpr int16_t kInspectorMenu = 304;

// The tab buttons' strip: 280 pixels from x 3, y 2, the buttons 1 apart.
constexpr int32_t kStripWidth = 280;
constexpr int32_t kStripLeft = 3;
constexpr int32_t kStripTop = 2;
constexpr int32_t kStripGap = 1;
constexpr int32_t kTabButtonStartWidth = 80;
constexpr int32_t kSetkaTabWidth = 200;
constexpr int32_t kSeparatorWidth = 3;
constexpr int32_t kSetkaListWidth = 90;
constexpr int32_t kStepsFieldWidth = 60;
constexpr int32_t kStepsIconWidth = 21;
// Option held: the application collapses its floating windows too.
constexpr uint32_t kOptionBit = 2048;

int32_t ScrollBarWidthFor(int32_t controlSize) {
  // The small size counts as regular.
  return GetScrollBarWidth(controlSize == kControlSizeMini ? kControlSizeMini : 0);
}

// The right edge of a pane in its encloser.
int32_t RightOf(const CPane* pane) {
  int32_t h = 0, v = 0;
  pane->GetPosition(&h, &v);
  return h + pane->GetWidth();
}

void MoveTo(CPane* pane, int32_t h, int32_t v) { pane->MoveTo(h, v, true); }

// Only the last edge of the rectangle is given a change, so the pane grows or shrinks by the
// difference and keeps its position and height. An equal width sends no size change at all.
void SetWidth(CPane* pane, int32_t width) {
  if (pane->GetWidth() != width) pane->ChangeSize(IntRect{0, 0, 0, width - pane->GetWidth()}, true);
}

}  // namespace

// ---------------------------------------------------------------------------
// Kinds

bool IsCutOrFrameKind(int32_t kind) { return kind >= 3001 && kind <= 3999; }

// The curve kinds are looked up first, then the kind ranges, then the fallback. The flag second
// affects curve kinds alone: kind 2 gives 5411 with it and 5211 without, while kind 2001 gives
// 5631 either way.
int32_t InspectorKindIcon(int32_t kind, bool second) {
  // The curve kinds show which base they hang from; the rest their kind.
  struct CurveIcons {
    int32_t kind, withSecond, without;
  };
  static constexpr CurveIcons kCurves[] = {
      {2, 5411, 5211}, {3, 5421, 5221}, {4, 5481, 5121}, {5, 5121, 5291}, {6, 5431, 5231}, {7, 5461, 5261},
      {8, 5471, 5271}, {9, 5121, 5281}, {19, 5441, 5241}, {21, 5451, 5251}, {22, 5463, 5263},
  };
  if (kind == 1 || (kind >= 10 && kind <= 18) || kind == 20 || kind == 99) return second ? 5401 : 5201;
  for (const CurveIcons& c : kCurves)
    if (c.kind == kind) return second ? c.withSecond : c.without;
  struct KindIcon {
    int32_t first, last, icon;
  };
  // Both ends of a range belong to it, so 1102 and 1103 share 5621 and 3201 to 3206 share 5701.
  // The ranges do not overlap, which is why their order is free; a new range has to keep that or
  // be placed with care.
  static constexpr KindIcon kKinds[] = {
      {101, 101, 5101},   {103, 103, 5131},   {903, 903, 5111},   {904, 904, 1253},   {950, 950, 5141},
      {1100, 1100, 5601}, {1101, 1101, 5611}, {1102, 1103, 5621}, {2000, 2000, 5691}, {2001, 2001, 5631},
      {2002, 2002, 5641}, {3001, 3001, 5711}, {3101, 3101, 5711}, {3002, 3002, 5741}, {3010, 3010, 5731},
      {3011, 3011, 5721}, {3201, 3206, 5701}, {5000, 5000, 5681}, {5100, 5100, 5671}, {6000, 6000, 5801},
      {6100, 6100, 5811}, {6200, 6200, 5821},
  };
  for (const KindIcon& k : kKinds)
    if (kind >= k.first && kind <= k.last) return k.icon;
  // A kind in neither table, such as 102, gets the same icon the General button shows when nothing
  // is inspected.
  return kNoKindIcon;
}

// ---------------------------------------------------------------------------
// Building

void XElemDialoging::BuildWindow() {
  // The order of building matters, because later steps measure what earlier ones made: the tab
  // width comes from the fitted buttons, the medium width from the General setka tab, and the
  // steps field's place from the setka tab beside the second element tab. Without an application
  // the small control size is used.
  const int32_t cs = itsControlSize = gApplication != nullptr ? gApplication->GetControlSize() : kControlSizeSmall;
  const int32_t barHeight = GetTabBarHeight(cs);
  const int32_t s = ScrollBarWidthFor(cs);

  // The window, titled as the application's menu item.
  const CWindowKind kind = gApplication != nullptr ? gApplication->GetLookVariant() : kWindowKindFloatingPanel;
  auto* window = new CWindow(IntRect{0, 0, 10, 10}, kind, false, kSizeLimitsNone, false, this,
                             kWindowFlagCloseBox | kWindowFlagCollapseBox);
  xCFStringHandler title;
  title.SetEmptyString();
  if (gBartender != nullptr) gBartender->GetCommandTitle(kShowInspector, &title);
  if (title.IsEmpty())
    window->SetTitleFromResource(kWindowTitleTexts, 1);
  else
    window->SetTitle(&title);

  itsTabBar = new XPane(window, this, 10, barHeight, 0, -1, kSizeFollowsLeft, kSizeFollowsTop);
  itsTabBar->SetMouseSensitive(true);

  // The content is sized for seven rows of edit fields with the six spacings between them, plus a
  // margin and the icon buttons' offset.
  const int32_t content = 7 * GetEditTextHeight(cs) + 6 * GetRowSpacing(cs) + GetPaneMarginV(cs) +
                          GetIconButtonOffset(cs);
  // This is the last pixel row of the bar, where the shadowed line is drawn. Collapse uses the
  // same number as the window height, so a collapsed window ends just above the line.
  itsTabBarBottom = barHeight - 1;
  itsWindowHeight = itsTabBarBottom + content + GetPaneMarginV(cs);

  // The tab buttons, fitted to their titles, then sharing the strip.
  const bool mini = cs == kControlSizeMini;
  const int32_t buttonHeight = mini ? barHeight : barHeight - 3;
  // The title is item 1 of the given list. Start width and position are placeholders: the width is
  // fitted here and the place is set once all four widths are known.
  auto tabButton = [&](int32_t list, CommandNumber command, int32_t icon) -> XButton* {
    XButton* b = nullptr;
    if (mini)
      b = new XPNGGradientIconButton(itsTabBar, this, list, 1, command, icon, icon, icon, icon, kTabButtonStartWidth,
                                     buttonHeight, 10, 10, kSizeFollowsLeft, kSizeFollowsTop);
    else
      b = new XPlacardIconButton(itsTabBar, this, kButtonToggle, kBezelFlat, list, 1, command, icon, icon, icon,
                                 icon, kTabButtonStartWidth, buttonHeight, 10, 10, kSizeFollowsLeft,
                                 kSizeFollowsTop, false, false, false, false, false);
    b->FitWidthToTitle(false);
    return b;
  };
  itsGeneralButton = tabButton(kGeneralTexts, kGeneralTab, kGeneralIcon);
  itsGlobCoordButton = tabButton(kGlobCoordTexts, kGlobCoordTab, kGlobCoordIcon);
  itsSpecialButton = tabButton(kSpecialTexts, kSpecialTab, kSpecialIcon);
  itsPathButton = tabButton(kPathTexts, kPathTab, kPathIcon);
  XButton* buttons[4] = {itsGeneralButton, itsGlobCoordButton, itsSpecialButton, itsPathButton};
  int32_t fitted = 0;
  for (XButton* b : buttons) fitted += b->GetWidth();
  // The spare width is shared equally and rounded towards zero. With fitted widths 60, 60, 60 and
  // 59 the sum is 239, so each of the first three grows by (279 - 239) / 4 = 10. Titles wider than
  // the strip make the share negative and the buttons shrink.
  const int32_t grow = (kStripWidth - 1 - fitted) / 4;
  int32_t x = kStripLeft;
  for (int32_t i = 0; i < 3; ++i) {
    SetWidth(buttons[i], buttons[i]->GetWidth() + grow);
    MoveTo(buttons[i], x, kStripTop);
    x += buttons[i]->GetWidth() + kStripGap;
  }
  // The last button takes whatever remains, which absorbs the rounding and the gaps. In the
  // example x has reached 3 + 3 * 71 = 216, so it becomes 283 - 216 = 67 wide and ends exactly at
  // the strip's right edge.
  SetWidth(itsPathButton, kStripLeft + kStripWidth - x);
  MoveTo(itsPathButton, x, kStripTop);
  itsPathButtonNarrowWidth = itsPathButton->GetWidth();
  // In the wide bar the pop-up moves to the far right, and this button grows by a scroll bar's
  // width to fill the place it leaves.
  itsPathButtonWideWidth = itsPathButtonNarrowWidth + s;
  const int32_t r = RightOf(itsPathButton) + 1;

  itsTabLine = new XShadowedLine(itsTabBar, this, 10, 1, 0, 0, itsTabBarBottom, kSizeFollowsLeft, kSizeFollowsTop);

  // The element tabs, in this order, below the bar.
  const int32_t tabTop = barHeight + 3;
  // The extra scroll bar width right of the buttons is where the pop-up sits in the narrow bar.
  // With s = 15, r is 284 and the tabs are 299 wide.
  const int32_t tabWidth = r + s;
  const int32_t tabHeight = content + GetPaneMarginV(cs) - 4;
  itsGeneralTab = new XTabGeneral(window, this, tabWidth, tabHeight, 0, tabTop, kSizeScrollsWithContent,
                                  kSizeScrollsWithContent);
  itsGlobCoordTab = new XTabGlobCoord(window, this, tabWidth, tabHeight, 0, tabTop, kSizeScrollsWithContent,
                                      kSizeScrollsWithContent);
  itsPathTab = new XTabPath(window, this, tabWidth, tabHeight, 0, tabTop, kSizeScrollsWithContent,
                            kSizeScrollsWithContent);
  itsSpecialTab = new XTabSpecial(window, this, tabWidth, tabHeight, 0, tabTop, kSizeScrollsWithContent,
                                  kSizeScrollsWithContent);

  // The separator and the setka tabs, each paired with its element tab.
  const int32_t separatorX = tabWidth - 1;
  // The separator starts on the element tabs' last pixel column, and the setka tabs in turn start
  // on the separator's last column. With tabs 299 wide these are x 298 and x 300.
  itsSetkaSeparator = new XThemeSeparator(window, this, kSeparatorWidth, tabHeight - 2 * GetPaneMarginV(cs),
                                          separatorX, tabTop + GetPaneMarginV(cs), kSizeFollowsLeft,
                                          kSizeFollowsTop);
  const int32_t setkaX = separatorX + kSeparatorWidth - 1;
  // The link is stored in the element tab. ShowOnlyTab works on element tabs and does not name the
  // setka tabs, so a new pair has to be joined here.
  auto setkaTab = [&](auto* tab, XElTab* paired) {
    paired->itsSubPane = tab;
    return tab;
  };
  itsSetkaGeneralTab = setkaTab(new XSeTabGeneral(window, this, kSetkaTabWidth, tabHeight, setkaX, tabTop,
                                                  kSizeScrollsWithContent, kSizeScrollsWithContent),
                                itsGeneralTab);
  // The General setka tab widens itself to its widest changer; the other
  // three, and the window's medium width, follow the width it turned out.
  const int32_t setkaWidth = itsSetkaGeneralTab->GetWidth();
  itsSetkaGlobCoordTab = setkaTab(new XSeTabGlobCoord(window, this, setkaWidth, tabHeight, setkaX, tabTop,
                                                      kSizeScrollsWithContent, kSizeScrollsWithContent),
                                  itsGlobCoordTab);
  itsSetkaPathTab = setkaTab(new XSeTabPath(window, this, setkaWidth, tabHeight, setkaX, tabTop,
                                            kSizeScrollsWithContent, kSizeScrollsWithContent),
                             itsPathTab);
  itsSetkaSpecialTab = setkaTab(new XSeTabSpecial(window, this, setkaWidth, tabHeight, setkaX, tabTop,
                                                  kSizeScrollsWithContent, kSizeScrollsWithContent),
                                itsSpecialTab);

  // The bar and its line reach over the setka tabs.
  const int32_t medium = separatorX + setkaWidth + kSeparatorWidth - 1;
  SetWidth(itsTabBar, medium);
  SetWidth(itsTabLine, medium);

  itsMenuPopup = new XArrowPopupPane(kInspectorMenu, kMenuBelowButton, kArrowDown, 0, kArrowAlone, false, itsTabBar,
                                     this, kButtonPush, kBezelFlat, 0, 0, 0, 0, 0, 0, 0, s - 1, barHeight - 3, 10,
                                     10, kSizeFollowsLeft, kSizeFollowsTop, 0, 0, false, false, cs);
  // The menu pointer is tested because the pane may have none to give.
  if (CPopupMenu* menu = itsMenuPopup->GetMenu()) menu->SetShowsChecks(false);

  // The setka list in its framed box right of the bar.
  itsSetkaListBox = new XThemeListBox(window, this, kSetkaListWidth, itsWindowHeight, itsTabBar->GetWidth(), 0,
                                      kSizeFollowsLeft, kSizeFollowsTop);
  itsSetkaListBox->SetMouseSensitive(true);
  itsSetkaScroller = new CScrollPane(itsSetkaListBox, this, kSetkaListWidth, itsWindowHeight, 0, 0, kSizeStretches,
                                     kSizeStretches, false, true, 0, 0, false);
  // The list is narrower than its box by a scroll bar's width, so that the bar does not cover the
  // names.
  itsSetkaList = new XSeStringTable(itsSetkaScroller, this, kSetkaListWidth - s, itsWindowHeight);
  itsSetkaScroller->SetPanorama(itsSetkaList);

  // The widths and the pop-up's two places.
  itsNarrowWidth = std::max(tabWidth, r);
  itsMediumWidth = medium;
  itsWideWidth = itsMediumWidth + kSetkaListWidth;
  itsPopupLeftWide = itsMediumWidth - s;
  itsPopupLeftNarrow = itsNarrowWidth - s;
  itsPopupTop = kStripTop;

  // The steps field and its icon, lined up with the setka tabs' values.
  itsStepsField = NewLiveText(itsTabBar, kStepsFieldWidth, kStepsTexts, kStepsTitle, cs);
  // The limits replace the default range NewLiveText has set: at least one step, at most
  // kMaxSetkaSteps, whole numbers, and no empty entry.
  itsStepsField->SetRange(0, 0, 1, kMaxSetkaSteps);
  itsStepsField->SetIntegerOnly(true);
  itsStepsField->SetRequiresDigits(true);
  // A live text field starts out with kInspectorApply as its command; the steps field must send
  // its own instead.
  itsStepsField->SetButtonCommand(kSetkaSteps);
  // The sum is the setka tabs' left edge plus the margin plus the offset of their value column.
  // The final 1 is the column the separator shares with those tabs.
  const int32_t stepsX = separatorX + kSeparatorWidth + GetPaneMarginH(cs) +
                         itsSetkaGlobCoordTab->GetValueColumnOffset() - 1;
  itsStepsField->PlaceWithButton(stepsX, GetIconButtonOffset(cs) + 3, false);
  const int32_t iconRight = stepsX - 2 - GetSmallGapH(cs);
  itsStepsIcon = new XIconTextButton(itsTabBar, this, kButtonPush, kBezelNone, 0, 0, 0, kStepsIcon, kStepsIcon,
                                     kStepsIcon, kStepsIcon, kStepsIconWidth, barHeight, iconRight - kStepsIconWidth,
                                     0, kSizeFollowsLeft, kSizeFollowsTop, 0, 0, false, false, cs);
  itsStepsIcon->SetHelpTextFromResource(kStepsTexts, kStepsTitle);

  // The three setka buttons, centred between the steps field and the pop-up.
  const int32_t side = barHeight - 3;
  // Three square buttons with a one pixel gap between neighbours: a bar height of 23 gives sides
  // of 20 and a group of 62.
  const int32_t groupWidth = 3 * side + 2;
  const int32_t spaceLeft = RightOf(itsStepsField) + GetSmallGapH(cs);
  // Half of the leftover space goes on the left. With free space from 400 to 485 and a group of
  // 62, the first button starts at 400 + 23 / 2 = 411.
  x = spaceLeft + (itsPopupLeftWide - spaceLeft - groupWidth) / 2;
  // The helper captures x by reference and moves it on after each button, so the order of the
  // calls below is the order on screen. Each button uses two neighbouring icons, for instance
  // 13901 and 13902.
  auto setkaButton = [&](CommandNumber command, int32_t icon, int32_t help) {
    auto* b = new XIconTextButton(itsTabBar, this, kButtonPush, kBezelFlat, 0, 0, command, icon, icon + 1, icon,
                                  icon + 1, side, side, x, kStripTop, kSizeFollowsLeft, kSizeFollowsTop, 0, 0, false,
                                  false, cs);
    b->SetHelpTextFromResource(kUndoTexts, help);
    x += side + 1;
    return b;
  };
  itsAddSetkaButton = setkaButton(kAddSetka, 13901, 25);
  itsRemoveSetkaButton = setkaButton(kRemoveSetka, 13911, 26);
  itsExpandSetkaButton = setkaButton(kExpandSetka, 13921, 27);

  // Wide, expanded, General tab shown.
  MoveTo(itsMenuPopup, itsPopupLeftWide, itsPopupTop);
  itsStepsIcon->Show();
  SetWidth(itsPathButton, itsPathButtonWideWidth);
  // The upper limit is the wide, expanded size, so the smaller sizes all fit within it. It has to
  // be set from the final widths, before the window is sized.
  window->SetSizeLimits(10, 10, itsWideWidth, itsWindowHeight);
  SizeWindowTo(itsWideWidth, itsWindowHeight);
  // The state fields are set by hand to match the geometry just built. ShowSetkaArea and
  // HideSetkaArea return early on the basis of itsSetkaAreaShown, so a value that disagreed with
  // the screen would make them skip needed work.
  itsSetkaAreaShown = 1;
  itsCollapsed = 0;
  itsSpecialSection = kSpecialSectionFrequencyModulation;
  gInspectedKind = kNothingInspectedKind;
  ShowOnlyTab(itsGeneralButton);
  itsSpecialTab->SelectSection(itsSpecialSection);
}

// ---------------------------------------------------------------------------
// Widths and the collapsed state

void XElemDialoging::SizeWindowTo(int32_t width, int32_t height) {
  CWindow* window = GetWindow();
  if (window == nullptr) return;
  // Callers pass -1 for a dimension they do not mean to change, as the width changes do for the
  // height.
  window->SizeWindow(width, height, false, 0, -1, -1);
  // The panes clip to the window's new size at once, before the platform
  // reports the resize of the content (it may never report it for a window
  // that is not on screen).
  if (CPtrArray<CView>* subviews = window->GetSubviews())
    for (int32_t i = 1; i <= subviews->GetCount(); ++i)
      if (auto* pane = CheckedCast<CPane>(subviews->GetItem(i))) pane->AdjustToEnclosure(IntRect{}, false);
}

// Wide here means the medium window width, since the setka list stands beside the bar and not
// under it. Only the bar and its contents change; the caller sizes the window, and may want a
// different height at the same time.
void XElemDialoging::SetTabBarWide(bool wide) {
  const int32_t width = wide ? itsMediumWidth : itsNarrowWidth;
  SetWidth(itsTabBar, width);
  SetWidth(itsTabLine, width);
  SetWidth(itsPathButton, wide ? itsPathButtonWideWidth : itsPathButtonNarrowWidth);
  MoveTo(itsMenuPopup, wide ? itsPopupLeftWide : itsPopupLeftNarrow, itsPopupTop);
  if (wide)
    itsStepsIcon->Show();
  else
    itsStepsIcon->Hide();
}

// While the window is collapsed only the separator and the flag change. Expand later reads the
// flag and applies the bar and window width that were held back here.
void XElemDialoging::ShowSetkaArea() {
  if (itsSetkaAreaShown != 0) return;
  itsSetkaSeparator->Show();
  if (itsCollapsed == 0) {
    SetTabBarWide(true);
    SizeWindowTo(itsMediumWidth, -1);
  }
  itsSetkaAreaShown = 1;
}

// The list box goes as well, because it lies beyond the narrow width. The window then drops
// straight to narrow, without stopping at medium.
void XElemDialoging::HideSetkaArea() {
  if (itsSetkaAreaShown == 0) return;
  itsSetkaListBox->Hide();
  itsSetkaSeparator->Hide();
  if (itsCollapsed == 0) {
    SetTabBarWide(false);
    SizeWindowTo(itsNarrowWidth, -1);
  }
  itsSetkaAreaShown = 0;
}

// The box's own visibility serves as the state, so a repeated call does nothing. The window is
// widened before the box appears; when collapsed the width is left to Expand, which decides it by
// its own rule.
void XElemDialoging::ShowSetkaList() {
  if (itsSetkaListBox->IsVisible()) return;
  if (itsCollapsed == 0) SizeWindowTo(itsWideWidth, -1);
  itsSetkaListBox->Show();
}

// The name field is put away before the list that holds it disappears. After that the window gives
// up the list's width unless it is collapsed.
void XElemDialoging::HideSetkaList() {
  if (!itsSetkaListBox->IsVisible()) return;
  itsSetkaList->HideNameField();
  itsSetkaListBox->Hide();
  if (itsCollapsed == 0) SizeWindowTo(itsMediumWidth, -1);
}

// The buttons go off but the tabs stay visible inside the shortened window, which is how Expand
// finds the tab to mark again. itsSetkaAreaShown is left alone for the same reason, although the
// bar is drawn narrow. With applicationWide false, Option has no effect.
void XElemDialoging::Collapse(bool applicationWide) {
  for (XButton* b : {itsGeneralButton, itsGlobCoordButton, itsSpecialButton, itsPathButton}) {
    b->SetValue(0);
    b->Refresh();
  }
  if (itsSetkaAreaShown != 0) SetTabBarWide(false);
  SizeWindowTo(itsNarrowWidth, itsTabBarBottom);
  itsCollapsed = 1;
  // With the option key the application collapses its other floating
  // windows too.
  if (applicationWide && IsModifierDown(kOptionBit)) inspector::CollapseFloatingWindows();
}

// The way back from Collapse, also called by DoTabCommand when the window is already open. The
// buttons are derived from the visible tab, and the size from the setka state at this moment, so
// changes made while collapsed are picked up.
void XElemDialoging::Expand() {
  for (XButton* b : {itsGeneralButton, itsGlobCoordButton, itsSpecialButton, itsPathButton}) {
    b->SetValue(TabOfButton(b)->IsVisible() ? 1 : 0);
    b->Refresh();
  }
  // With no setka area the width stays as it is, since Collapse has already made the window
  // narrow.
  int32_t width = -1;
  if (itsSetkaAreaShown != 0) {
    SetTabBarWide(true);
    // With auto-hide off the list gets its room regardless of the count. With it on, two setkas
    // give the wide window, while one, none or a null list give the medium width.
    const bool list = itsAutoHideSetkaList == 0 || (itsSetkas != nullptr && itsSetkas->GetCount() > 1);
    width = list ? itsWideWidth : itsMediumWidth;
  }
  SizeWindowTo(width, itsWindowHeight);
  itsCollapsed = 0;
}

// ---------------------------------------------------------------------------
// Tabs

XButton* XElemDialoging::ButtonOfCommand(CommandNumber command) const {
  switch (command) {
    case kGeneralTab:
    case kShowGeneralTab: return itsGeneralButton;
    case kGlobCoordTab:
    case kShowGlobCoordTab: return itsGlobCoordButton;
    case kSpecialTab:
    case kShowSpecialTab: return itsSpecialButton;
    case kPathTab: return itsPathButton;
    // A null result tells DoTabCommand that the command is not a tab command, and it then reports
    // it as not handled.
    default: return nullptr;
  }
}

// Anything that is not one of the first three buttons is taken for the path button, null included,
// so callers must pass one of the four.
CPane* XElemDialoging::TabOfButton(const XButton* button) const {
  if (button == itsGeneralButton) return itsGeneralTab;
  if (button == itsGlobCoordButton) return itsGlobCoordTab;
  if (button == itsSpecialButton) return itsSpecialTab;
  return itsPathTab;
}

void XElemDialoging::ShowOnlyTab(XButton* shown) {
  // The values are set outright and not toggled, so the outcome is the same whether the change
  // came from a click or from a menu command.
  for (XButton* b : {itsGeneralButton, itsGlobCoordButton, itsSpecialButton, itsPathButton}) {
    b->SetValue(b == shown ? 1 : 0);
    b->Refresh();
  }
  // Hidden first, so that the shown tab's setka tab is not hidden after it.
  for (XButton* b : {itsGeneralButton, itsGlobCoordButton, itsSpecialButton, itsPathButton})
    if (b != shown) TabOfButton(b)->Hide();
  TabOfButton(shown)->Show();
}

// The button has already toggled itself when its command arrives. Clicking the shown tab's button
// turns it off and collapses the window; clicking another, or any button of a collapsed window,
// turns it on, shows that tab and expands.
bool XElemDialoging::DoTabCommand(CommandNumber command) {
  XButton* button = ButtonOfCommand(command);
  if (button == nullptr) return false;
  // These commands do not depend on a button having toggled, so they show the tab whatever the
  // button's value is.
  const bool showOnly = command == kShowGeneralTab || command == kShowGlobCoordTab || command == kShowSpecialTab;
  const bool on = button->GetValue() != 0;
  // A field of the window holding an invalid entry keeps the tab as it is.
  if (!CBureaucrat::BecomeTarget()) {
    button->SetValue(TabOfButton(button)->IsVisible() ? 1 : 0);
    button->Refresh();
    return true;
  }
  if (on || showOnly) {
    ShowOnlyTab(button);
    if (command == kShowSpecialTab && itsInspectedElement != nullptr) {
      // The section of the first special part that is on.
      const XElement* e = itsInspectedElement;
      int32_t section = itsSpecialSection;
      // The order of the tests is the priority: an element with both frequency modulation and
      // symmetry opens at frequency modulation. If none is on, the section shown last stays.
      if (e->IsNumismaticsOn())
        section = kSpecialSectionNumismatics;
      else if (e->IsFrequencyModulationOn())
        section = kSpecialSectionFrequencyModulation;
      else if (e->IsLineWidthModulationOn())
        section = kSpecialSectionLineWidthModulation;
      else if (e->IsSymmetryOn())
        section = kSpecialSectionSymmetry;
      if (section != itsSpecialSection) {
        itsSpecialSection = section;
        itsSpecialTab->SelectSection(section);
      }
    }
    // The inspector took the target just to have the entry checked, and now passes it on to its
    // supervisor.
    if (itsSupervisor != nullptr) itsSupervisor->BecomeTarget();
    Expand();
  } else {
    Collapse(true);
  }
  return true;
}

void XElemDialoging::UpdateTitleAndIcon() {
  // The buttons do not exist before BuildWindow, so an early call is ignored.
  if (itsGeneralButton == nullptr) return;
  const bool inspecting = itsWorkingCopy != nullptr;
  const int32_t kind = gInspectedKind;
  // The second ancestor of the working copy selects between a curve kind's two icons. A kind of 2
  // with that ancestor shows 5411.
  const int32_t icon = inspecting ? InspectorKindIcon(kind, itsWorkingCopy->itsAncestor2 != nullptr) : kNoKindIcon;
  itsGeneralButton->SetIcons(icon, icon, icon, icon);
  itsGeneralIcon = icon;
  // For kinds 3001 to 3999 the second tab's button changes both title and icon: kind 3010 gives
  // title 21 and icon 6122, kind 101 gives title 1 and icon 6121.
  const bool cut = inspecting && IsCutOrFrameKind(kind);
  itsGlobCoordButton->SetTextFromResource(kGlobCoordTexts, cut ? kGlobCoordCutTitle : kGlobCoordTitle);
  const int32_t globIcon = cut ? kGlobCoordCutIcon : kGlobCoordIcon;
  itsGlobCoordButton->SetIcons(globIcon, globIcon, globIcon, globIcon);
  itsGlobCoordIcon = globIcon;
}

// The external-editor control of the General tab and the shell's search for
// editors come later; until then there is nothing to fill.
void XElemDialoging::UpdateExternalEditors() {}

// ---------------------------------------------------------------------------
// The chain of command

void XElemDialoging::SelectWindow() {
  CDirector::SelectWindow();
  // Selecting the window also opens it, so a collapsed inspector does not come forward as a bare
  // bar.
  if (itsCollapsed != 0) Expand();
}

// The live window counts as part of the inspector: with it on top, the inspector still reports
// itself as frontmost. Either window must also be visible and not miniaturized.
bool XElemDialoging::IsFrontmost() {
  if (gDesktop == nullptr) return false;
  CWindow* top = gDesktop->GetTopWindow(true);
  CWindow* live = gLivePane != nullptr ? gLivePane->GetWindow() : nullptr;
  if (top == nullptr || (top != GetWindow() && top != live)) return false;
  return top->IsVisible() && !top->IsMiniaturized();
}

bool XElemDialoging::CanCloseWindow() {
  // The window's panes answer to the inspector, not to the window: the
  // framework's test of the window's chain does not see its fields.
  auto* field = dynamic_cast<CView*>(gCommandTarget);
  // The special path applies when the target is a view in this window whose chain leads to the
  // inspector. All other cases go to the framework's own test.
  if (field == nullptr || field->GetWindow() != GetWindow() || !gCommandTarget->ChainContains(this))
    return CDirector::CanCloseWindow();
  CBureaucrat* next = itsSupervisor != nullptr ? itsSupervisor : this;
  // Moving the target to the supervisor makes the field check its entry. Success alone is not
  // enough; the target must really have left the field before the window may close.
  return next->BecomeTarget() && gCommandTarget != field;
}

// With no working copy there is no element for an entry to apply to, so entries are not checked.
bool XElemDialoging::ValidatesEntries() { return itsWorkingCopy != nullptr; }

void XElemDialoging::PrepareWindow(CWindow* window) {
  if (window == nullptr) return;
  // In-application types are held to this program by the host's drags.
  for (const char* type : {kDragTypeFileNames, kConvertedPathnameType, kSetkaDragType, kPaintDragType,
                           kDragTypeColor})
    window->AddDragType(type);
}
