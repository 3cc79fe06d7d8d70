/*
 * Builds the small view with a right-aligned label and a pop-up, and finds that pop-up again
 * later. The pop-up starts with the full menu and is cut down to the commands the caller passes,
 * so the menu decides the order and the array only filters it. No pointer to the pop-up is kept:
 * it is looked up again among the accessory's subviews.
 */
#include "docwindow/ExportAccessory.h"

#include <algorithm>

#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"
#include "framework/Pane.h"
#include "framework/PopupMenu.h"
#include "platform/ViewAccessory.h"
#include "widgets/ControlMetrics.h"
#include "widgets/PopupPanes.h"
#include "widgets/StringText.h"

namespace docwindow {

namespace {
constexpr int32_t kLabelWidth = 80;
constexpr int32_t kPopupWidth = 200;
constexpr int32_t kGap = 8;
}  // namespace

CView* MakeExportFormatsAccessory(CBureaucrat* supervisor, const xCFStringHandler* title, const int32_t* commands,
                                  int32_t count, int32_t chosenIndex) {
  auto* accessory = new CView_Accessory(supervisor, kExportAccessoryWidth, kExportAccessoryHeight);
  const int32_t textHeight = GetStaticTextHeight(1);
  const int32_t popupHeight = GetPopupButtonHeight(1);
  // Centres label, gap and pop-up as one block: (360 - 80 - 8 - 200) / 2 = 36, so the pop-up
  // starts at 124 and ends at 324, leaving 36 on the right too.
  const int32_t left = (kExportAccessoryWidth - kLabelWidth - kGap - kPopupWidth) / 2;
  auto* label = new XStringText(accessory, supervisor, kLabelWidth, textHeight, left,
                                (kExportAccessoryHeight - textHeight) / 2, kSizeFollowsLeft, kSizeFollowsTop, nullptr,
                                true, 1, 1);
  if (title != nullptr) label->SetText(title);
  label->SetAlignment(kAlignRight);
  auto* popup = new XNoTitlePopupPane(kExportFormatsMenuId, accessory, supervisor, kPopupWidth, popupHeight,
                                      left + kLabelWidth + kGap, (kExportAccessoryHeight - popupHeight) / 2, 0, 0, 1,
                                      kSizeFollowsLeft, kSizeFollowsTop);
  // With no commands the menu stays whole and nothing is selected here.
  if (CPopupMenu* menu = popup->GetMenu(); menu != nullptr && commands != nullptr && count > 0) {
    // Runs from the last item down, since a removal shifts the numbers of the items after it.
    for (int32_t i = menu->CountItems(); i >= 1; --i) {
      const int32_t command = menu->GetItemCommand(i);
      if (std::find(commands, commands + count, command) == commands + count) popup->RemoveMenuCommand(command);
    }
    const int32_t chosen = chosenIndex >= 0 && chosenIndex < count ? chosenIndex : 0;
    popup->SelectItemByCommand(commands[chosen]);
  }
  return accessory;
}

XNoTitlePopupPane* GetExportFormatsPopup(CView* accessory) {
  if (accessory == nullptr || accessory->GetSubviews() == nullptr) return nullptr;
  CPtrArray<CView>* views = accessory->GetSubviews();
  // Looks at direct subviews only, numbered from 1; the dynamic cast passes over the label.
  for (int32_t i = 1; i <= views->GetCount(); ++i)
    if (auto* popup = dynamic_cast<XNoTitlePopupPane*>(views->GetItem(i))) return popup;
  return nullptr;
}

}  // namespace docwindow
