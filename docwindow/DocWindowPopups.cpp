/*
 * Builds a document window's zoom field, its zoom pop-up and the swatch header's action pop-up,
 * and fills the swatch list's context menu. The build functions leave the new panes in the
 * document's own fields, where later code finds them. The context menu relies on that: it borrows
 * its titles from the action pop-up through the document's itsActionsPopup, so BuildSwatchActions
 * has to run before those titles can be found. The menu side is a single static object that is
 * installed and removed by pointer.
 */
#include "docwindow/DocWindowPopups.h"

#include <vector>

#include "docwindow/ColorsList.h"
#include "docwindow/DocWindowLayout.h"
#include "document/Doc.h"
#include "document/DocCommands.h"
#include "document/DocColours.h"
#include "foundation/StringHandler.h"
#include "framework/Application.h"
#include "framework/Bartender.h"
#include "framework/Pane.h"
#include "framework/PopupMenu.h"
#include "widgets/PopupPanes.h"
#include "widgets/ArrowPopupPane.h"
#include "widgets/DialogTextWButton.h"
#include "widgets/IconTextButton.h"

namespace docwindow {

namespace {

constexpr int32_t kBarTheme = 8;
constexpr int32_t kZoomPopupHelpList = 3001, kZoomPopupHelpItem = 4;
// Room for the longest zoom with its decimals and the per-cent sign.
constexpr int32_t kZoomFieldLength = 12;

// Both arrow pop-ups share this look and behaviour; callers choose only the menu, size, place and
// horizontal sizing. The enclosure and the document go to the pane's constructor.
XArrowPopupPane* MakePopup(int16_t menu, CView* enclosure, XDoc* doc, int32_t width, int32_t height, int32_t h,
                           int32_t v, int32_t horizontalSizing) {
  auto* popup = new XArrowPopupPane(menu, kMenuBelowButton, kArrowDown, 1, kArrowAlone, true, enclosure, doc,
                                    kButtonPush, kBezelNone, 0, 0, 0, 0, 0, 0, 0, width, height, h, v,
                                    horizontalSizing, kSizeScrollsWithContent, kBarTheme, 0, false, false,
                                    kControlSizeSmall);
  popup->SetMouseSensitive(true);
  return popup;
}

}  // namespace

void BuildZoomControls(XDoc* doc, CView* bar) {
  auto* field = new XDialogTextWButton(bar, doc, kZoomFieldWidth, GetEditTextHeight(kControlSizeSmall), kZoomFieldLeft,
                                       kZoomFieldTop, kSizeFollowsLeft, kSizeScrollsWithContent, false, kZoomFieldLength,
                                       kControlSizeSmall, 1);
  // A mistyped zoom goes back to the zoom shown, without an alert.
  field->SetQuietErrors(true);
  field->SetRevertOnError(true);
  field->SetPercentStyle(true);
  // The limits are read from the document here, so its minimum and maximum zoom must be set before
  // the controls are built.
  field->SetRange(0, 0, doc->itsMinZoom, doc->itsMaxZoom);
  field->SetButtonCommand(kDocCmdZoomField);
  field->SetReturnSendsCommand(true);
  field->SetArrowKeyCommand(kDocCmdZoomField, false);
  field->SetValue(true, 100);
  // Taken up once the window is active; until then it looks as it will.
  field->SetEnabled(false);
  field->SetDrawsEnabled(1);
  doc->itsPanes.zoomField = field;

  XArrowPopupPane* popup = MakePopup(kZoomPopupMenu, bar, doc, kZoomPopupSize, kZoomPopupSize, kZoomPopupLeft,
                                     kZoomPopupTop, kSizeFollowsLeft);
  popup->SetHelpTextFromResource(kZoomPopupHelpList, kZoomPopupHelpItem);
  doc->itsPanes.zoomPopup = popup;
}

XArrowPopupPane* BuildSwatchActions(XDoc* doc, CView* swatchHeader) {
  IntRect frame;
  swatchHeader->GetFrame(&frame);
  // The left edge is counted back from the header's right end: a header 200 wide puts the pop-up
  // at 200 - 16 = 184. kSizeFollowsRight is passed because the offset is measured from that end.
  XArrowPopupPane* popup =
      MakePopup(kSwatchActionsMenu, swatchHeader, doc, kSmallControlMetric - 1, kSwatchActionsHeight,
                (frame.right - frame.left) - kSwatchActionsFromRight, kSwatchActionsTop, kSizeFollowsRight);
  popup->SetCurrentItem(0);
  doc->itsActionsPopup = popup;
  return popup;
}

namespace {

class SwatchMenus : public DocSwatchMenuSide {
 public:
  XContextualPopupPane* MakeContextualPopup(CPane* pane, int32_t id) override {
    if (pane == nullptr) return nullptr;
    XContextualPopupPane* popup = nullptr;
    try {
      popup = new XContextualPopupPane(static_cast<int16_t>(id), pane, pane);
    } catch (...) {
      return nullptr;  // no such menu in the descriptions
    }
    if (CPopupMenu* menu = popup->GetMenu()) menu->SetShowsChecks(false);
    popup->Hide();
    return popup;
  }

  // Rebuilds the whole menu from the items given, in their order. A null pop-up or one without a
  // menu is left unfilled.
  void FillContextMenu(XContextualPopupPane* popup, const std::vector<SwatchMenuItem>& items) override {
    if (popup == nullptr) return;
    popup->Hide();
    CPopupMenu* menu = popup->GetMenu();
    if (menu == nullptr) return;
    // The same pop-up is filled again at each context click, so the old items go first; otherwise
    // they would pile up.
    menu->RemoveItemsFrom(1, -1);
    // The titles are the action pop-up's, over the list's own swatches.
    auto* list = dynamic_cast<XColorsList*>(popup->GetEnclosure());
    // Each link may be absent: the enclosure may be no colours list, the list may have no source,
    // or the source no action pop-up. The menu is then still filled, but only with separators and
    // the layers list command.
    auto* actionsPane = list != nullptr && list->GetSource() != nullptr
                            ? dynamic_cast<XArrowPopupPane*>(list->GetSource()->itsActionsPopup)
                            : nullptr;
    CPopupMenu* actions = actionsPane != nullptr ? actionsPane->GetMenu() : nullptr;
    for (const SwatchMenuItem& item : items) {
      xCFStringHandler title;
      // Command 0 stands for a separator, titled "-". It skips the title lookup and the enabling
      // below, which both go by command.
      if (item.command == 0) {
        title.SetCFString(host::UnicodeString::FromUTF8("-"));
        menu->InsertItem(0, &title, menu->CountItems(), 0, nullptr);
        continue;
      }
      if (item.command == kDocCmdShowLayersList) {
        if (gBartender != nullptr) gBartender->GetCommandTitle(item.command, &title);
      } else if (actions != nullptr) {
        actions->GetCommandTitle(item.command, &title);
      }
      // An item whose title was not found is left out instead of showing as a blank row.
      if (title.IsEmpty()) continue;
      menu->InsertItem(item.command, &title, menu->CountItems(), 0, nullptr);
      // Enabling goes by command number, so the item must already be in the menu.
      menu->SetCommandEnabled(item.command, item.enabled);
    }
  }
};

SwatchMenus gSwatchMenus;

}  // namespace

void InstallSwatchMenuSide() { InstallDocSwatchMenuSide(&gSwatchMenus); }
void UninstallSwatchMenuSide() { InstallDocSwatchMenuSide(nullptr); }

}  // namespace docwindow
