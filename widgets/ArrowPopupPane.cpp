/*
 * Opens a pop-up menu when the button is clicked and remembers which item was chosen. The choice
 * is kept twice, as itsCurrentItem and as the check mark inside the menu: SetCurrentItem writes
 * both, while DoClick reads the mark back once the menu has returned. A click runs from DoClick
 * through GetMenuOrigin, which says where to open, to the menu's PopUp, and ends in DoCommand with
 * the chosen command. Index 0 means no item and command 0 means no command throughout.
 */
#include "widgets/ArrowPopupPane.h"

#include "foundation/Errors.h"
#include "framework/Application.h"
#include "framework/ImageWrappers.h"
#include "framework/PopupMenu.h"
#include "framework/ViewBridge.h"

SPIRELLE_REGISTER_CLASS(XArrowPopupPane, XIconTextButton)

namespace {
// The rounded highlight's corner style of pop-up buttons.
constexpr int32_t kPopupCornerStyle = 4;
}  // namespace

XArrowPopupPane::XArrowPopupPane(int16_t menuId, int32_t menuPlacement, uint16_t arrowOrientation,
                                 uint16_t arrowSize, int32_t arrowPlacement, bool menuFont, CView* enclosure,
                                 CBureaucrat* supervisor, int16_t buttonKind, int32_t bezelMode, int32_t titleList,
                                 int32_t titleItem, CommandNumber command, int32_t normalIcon,
                                 int32_t highlightedIcon, int32_t checkedIcon, int32_t checkedHighlightedIcon,
                                 int32_t width, int32_t height, int32_t h, int32_t v, int32_t horizontalSizing,
                                 int32_t verticalSizing, int32_t themeCode, uint16_t adornment, bool rounded,
                                 bool iconAboveTitle, int32_t controlSize)
    : XIconTextButton(enclosure, supervisor, buttonKind, bezelMode, titleList, titleItem, command, normalIcon,
                      highlightedIcon, checkedIcon, checkedHighlightedIcon, width, height, h, v, horizontalSizing,
                      verticalSizing, themeCode, adornment, rounded, iconAboveTitle, controlSize),
      itsMenuPlacement(menuPlacement) {
  itsCornerStyle = kPopupCornerStyle;
  itsArrowOrientation = arrowOrientation;
  itsArrowSize = arrowSize;
  itsArrowPlacement = arrowPlacement;
  try {
    // itsOwnsMenu keeps its default of true, so the destructor deletes this menu; after a failed
    // construction it deletes a null pointer, which is harmless.
    itsMenu = new CPopupMenu(menuId, this, false);
  } catch (const CException&) {
    // No such menu in the description: the pane works without one.
    itsMenu = nullptr;
  }
  // The menu gets control size 0 when the title uses the system theme font and 1 for another font;
  // without menuFont it keeps the size it was made with.
  if (menuFont && itsMenu != nullptr)
    itsMenu->SetControlSize(GetThemeFont() == host::kThemeFontSystem ? 0 : 1);
  SetShowsArrow(true);
}

XArrowPopupPane::~XArrowPopupPane() {
  if (itsOwnsMenu) delete itsMenu;
  itsMenu = nullptr;
}

// Deletes the old menu only if this pane owned it, and takes the new one over when owned is true.
// The menu passed in must not be the one already owned here, since that one is deleted before the
// pointer is stored.
void XArrowPopupPane::ReplaceMenu(CPopupMenu* menu, bool owned) {
  if (itsOwnsMenu) delete itsMenu;
  itsMenu = menu;
  itsOwnsMenu = owned;
}

// ---------------------------------------------------------------------------
// Menu operations

bool XArrowPopupPane::FindMenuCommand(int32_t command) {
  return command != 0 && itsMenu != nullptr && itsMenu->FindItemByCommand(command) != 0;
}

void XArrowPopupPane::SetMenuItemTitleFromResource(int32_t command, int32_t listId, int32_t item) {
  if (itsMenu != nullptr) itsMenu->SetCommandTitleFromResource(command, listId, item);
}

void XArrowPopupPane::SetMenuItemTitle(int32_t command, const xCFStringHandler* title) {
  if (itsMenu != nullptr) itsMenu->SetCommandTitle(command, title);
}

void XArrowPopupPane::GetMenuItemTitle(int32_t command, xCFStringHandler* title) {
  if (title == nullptr) return;
  // Clearing first gives the caller an empty title, not its old text, when there is no menu to
  // ask.
  title->Clear();
  if (itsMenu != nullptr) itsMenu->GetCommandTitle(command, title);
}

void XArrowPopupPane::EnableMenuCommand(int32_t command, bool enabled) {
  if (itsMenu != nullptr) itsMenu->SetCommandEnabled(command, enabled);
}

void XArrowPopupPane::EnableMenuItem(int32_t index, bool enabled) {
  // The index is narrowed to 16 bits, so it has to fit an int16_t.
  if (itsMenu != nullptr) itsMenu->SetItemEnabled(int16_t(index), enabled);
}

void XArrowPopupPane::SetMenuItemImage(int32_t command, int32_t imageId) {
  if (itsMenu != nullptr) itsMenu->SetCommandImageId(command, imageId);
}

bool XArrowPopupPane::IsMenuCommandChecked(int32_t command) {
  return itsMenu != nullptr && itsMenu->IsCommandChecked(command);
}

void XArrowPopupPane::CheckMenuCommand(int32_t command) {
  // Mark 0 sets a check and mark 2 removes it, here and in SetCurrentItem. itsCurrentItem stays as
  // it was until DoClick reads it anew from the marks.
  if (itsMenu != nullptr) itsMenu->CheckCommand(command, 0);
}

void XArrowPopupPane::UncheckMenuCommand(int32_t command) {
  if (itsMenu != nullptr) itsMenu->CheckCommand(command, 2);
}

void XArrowPopupPane::UncheckAllItems() {
  // Without this reset, a later SetCurrentItem with the same index would return early and leave
  // the item unchecked.
  itsCurrentItem = 0;
  if (itsMenu != nullptr) itsMenu->UncheckAll();
}

void XArrowPopupPane::SelectItemByCommand(int32_t command) {
  // A command that is not in the menu yields index 0, which removes the present check mark.
  SetCurrentItem(itsMenu != nullptr ? itsMenu->FindItemByCommand(command) : 0);
}

// Moves the check mark without sending a command. With item 2 checked, index 5 unchecks 2 and
// checks 5, while index 0 only unchecks 2.
void XArrowPopupPane::SetCurrentItem(int32_t index) {
  if (itsMenu == nullptr || index == itsCurrentItem) return;
  itsCurrentItem = index;
  // The old mark is looked up in the menu, not taken from itsCurrentItem, because CheckMenuCommand
  // can move marks without updating that field.
  const int32_t checked = GetCheckedItem();
  if (checked != 0) itsMenu->CheckItem(checked, 2);
  if (index != 0) itsMenu->CheckItem(index, 0);
}

void XArrowPopupPane::SelectItemByTitle(const xCFStringHandler* title) {
  if (title == nullptr) return;
  SetCurrentItem(itsMenu != nullptr ? itsMenu->FindItemWithTitle(title) : 0);
}

int32_t XArrowPopupPane::GetCurrentItem() { return itsCurrentItem; }

int32_t XArrowPopupPane::GetCheckedItem() { return itsMenu != nullptr ? itsMenu->GetFirstCheckedItem(1) : 0; }

int32_t XArrowPopupPane::GetCurrentCommand() {
  return itsMenu != nullptr && itsCurrentItem > 0 ? itsMenu->GetItemCommand(itsCurrentItem) : 0;
}

void XArrowPopupPane::SetActionImage(const RGBColor16& tint, double size) {
  const host::Rect box{0, 0, size, size};
  XCGNSImage image("action", &box);
  // Dividing by 65535 maps each 16-bit channel to 0..1: 65535 becomes exactly 1.0 and 13107
  // becomes 0.2. The tint is opaque.
  image.SetTintedVariant(host::RGBA{tint.red / 65535.0, tint.green / 65535.0, tint.blue / 65535.0, 1.0}, 4, false);
  SetTitleImages(&image, nullptr);
}

void XArrowPopupPane::RemoveMenuCommand(int32_t command) {
  if (itsMenu != nullptr) itsMenu->RemoveCommandItem(command);
}

void XArrowPopupPane::InsertMenuItemFromResource(int32_t command, int32_t listId, int32_t item, int32_t afterIndex) {
  if (itsMenu != nullptr) itsMenu->AppendItemFromResource(command, listId, item, afterIndex, 0);
}

void XArrowPopupPane::InsertMenuItem(int32_t command, const xCFStringHandler* title, int32_t afterIndex) {
  if (itsMenu != nullptr) itsMenu->InsertItem(command, title, afterIndex, 0, nullptr);
}

void XArrowPopupPane::InsertMenuSeparator(int32_t afterIndex) {
  if (itsMenu != nullptr) itsMenu->AppendSeparator(afterIndex);
}

int32_t XArrowPopupPane::CountMenuItems() { return itsMenu != nullptr ? itsMenu->CountItems() : 0; }

// ---------------------------------------------------------------------------
// Drawing and clicking

void XArrowPopupPane::DrawContent(const IntRect&) {
  host::GraphicsContext* context = BeginDrawing();
  if (context == nullptr) return;
  ThemeColorTable table;
  AppearanceState look;
  FillAppearanceState(&look, this);
  // The table is built only for its dark flag; DrawButton is handed nothing but the context.
  BuildThemeColors(&table, &look);
  // Item pictures follow the pane's light or dark appearance.
  if (itsMenu != nullptr && itsMenu->HasCurrentItemMarking()) itsMenu->SetCurrentItem(table.dark != 0 ? 1 : 0);
  DrawButton(context);
  EndDrawing(context);
}

void XArrowPopupPane::GetMenuOrigin(double* x, double* y) {
  double ox = 9, oy = 1;
  if (itsMenuPlacement == kMenuBelowButton) {
    // The offset is negative because y points up from the pane's bottom edge: a pane 20 high gives
    // -21, one unit of gap below it.
    oy = -(GetHeight() + 1);
  } else if (itsMenuPlacement != kMenuOverButton) {
    // A placement other than over or below ends up here as right of the button; a width of 80
    // gives 89.
    ox = GetWidth() + 9;
  }
  if (x != nullptr) *x = ox;
  if (y != nullptr) *y = oy;
}

void XArrowPopupPane::DoClick(const IntPoint&, const EventModifiers* modifiers) {
  (void)modifiers;
  if (itsMenu == nullptr || !IsActive() || !IsEnabled()) return;
  // The busy state covers both the menu and the command, so a path added below must still reach
  // the SetBusy(false) at the end.
  if (gApplication != nullptr) gApplication->SetBusy(true);
  SetHighlighted(true);
  Refresh();
  int32_t command = 0;
  if (NativeViewBridge* view = GetNSView(); view != nullptr) {
    // The rectangle over the pane's frame, its origin as the placement
    // says, turned into the native view's y-down coordinates.
    const IntRect window = PaneToWindowRect(itsFrame);
    double ox = 0, oy = 0;
    GetMenuOrigin(&ox, &oy);
    const double width = window.right - window.left, height = window.bottom - window.top;
    // Flips y by measuring from the window rectangle's bottom. For a pane 20 high with its bottom
    // at 120, opening over it (oy 1) gives 120 - 1 - 20 = 99, and opening below it (oy -21) gives
    // 120 + 21 - 20 = 121.
    const double frame[4] = {window.left + ox, window.bottom - oy - height, width, height};
    command = itsMenu->PopUp(view, frame, 0, false, this);
  }
  const int32_t old = itsCurrentItem;
  itsCurrentItem = GetCheckedItem();
  // In a menu with a single check mark, an unchanged mark means the same item was picked again or
  // none was, so no command goes out.
  if (itsCurrentItem == old && itsMenu->ShowsChecks() && !itsMenu->IsMultiCheck()) command = 0;
  SetHighlighted(false);
  Refresh();
  // Sent only after itsCurrentItem is updated and the highlight is gone, so a handler that asks
  // for the current item gets the new choice.
  if (command != 0) DoCommand(command);
  if (gApplication != nullptr) gApplication->SetBusy(false);
}
