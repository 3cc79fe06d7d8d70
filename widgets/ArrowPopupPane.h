#pragma once
// XArrowPopupPane: the toolkit's pop-up button. An icon-and-text button
// with a small pop-up arrow (or the action image) that owns a pop-up menu
// built from the "PopUpMenus" description and shows it when clicked, keeps
// track of the current item, forwards the menu-editing operations to its
// menu and sends the command of the chosen item through its own chain. The
// value pop-ups of the inspectors derive from it. Every menu operation does
// nothing (answers 0 or false) without a menu: subclasses may drop it or
// replace it with a shared one.
#include <cstdint>

#include "colour/SwatchWidgets.h"
#include "widgets/IconTextButton.h"

class CPopupMenu;

// Where the menu opens: over the button, right of it, below it.
enum : int32_t { kMenuOverButton = 0, kMenuRightOfButton = 1, kMenuBelowButton = 2 };

class XArrowPopupPane : public XIconTextButton, public SwatchCommandMenu {
  SPIRELLE_CLASS_INFO
 public:
  XArrowPopupPane(int16_t menuId, int32_t menuPlacement, uint16_t arrowOrientation, uint16_t arrowSize,
                  int32_t arrowPlacement, bool menuFont, CView* enclosure, CBureaucrat* supervisor,
                  int16_t buttonKind, int32_t bezelMode, int32_t titleList, int32_t titleItem, CommandNumber command,
                  int32_t normalIcon, int32_t highlightedIcon, int32_t checkedIcon, int32_t checkedHighlightedIcon,
                  int32_t width, int32_t height, int32_t h, int32_t v, int32_t horizontalSizing,
                  int32_t verticalSizing, int32_t themeCode, uint16_t adornment, bool rounded, bool iconAboveTitle,
                  int32_t controlSize);
  ~XArrowPopupPane() override;

  // ---- Own operations.
  virtual bool FindMenuCommand(int32_t command);
  void SetMenuItemTitleFromResource(int32_t command, int32_t listId, int32_t item) override;
  void SetMenuItemTitle(int32_t command, const xCFStringHandler* title) override;
  virtual void GetMenuItemTitle(int32_t command, xCFStringHandler* title);
  void EnableMenuCommand(int32_t command, bool enabled) override;
  virtual void EnableMenuItem(int32_t index, bool enabled);
  virtual void SetMenuItemImage(int32_t command, int32_t imageId);
  virtual bool IsMenuCommandChecked(int32_t command);
  void CheckMenuCommand(int32_t command) override;
  void UncheckMenuCommand(int32_t command) override;
  virtual void UncheckAllItems();
  virtual void SelectItemByCommand(int32_t command);
  virtual void SetCurrentItem(int32_t index);
  virtual void SelectItemByTitle(const xCFStringHandler* title);
  virtual int32_t GetCurrentItem();
  virtual int32_t GetCheckedItem();
  virtual int32_t GetCurrentCommand();
  // The action (gear) image tinted in the colour, size points square, as
  // the button's title image.
  virtual void SetActionImage(const RGBColor16& tint, double size);
  virtual void RemoveMenuCommand(int32_t command);
  // Inserts after the item at the index (0: at the top; beyond the end: at
  // the end).
  virtual void InsertMenuItemFromResource(int32_t command, int32_t listId, int32_t item, int32_t afterIndex);
  virtual void InsertMenuItem(int32_t command, const xCFStringHandler* title, int32_t afterIndex);
  virtual void InsertMenuSeparator(int32_t afterIndex);
  virtual int32_t CountMenuItems();

  // ---- Overrides.
  void DrawContent(const IntRect& rect) override;
  void DoClick(const IntPoint& point, const EventModifiers* modifiers) override;

  CPopupMenu* GetMenu() const { return itsMenu; }
  int32_t GetMenuPlacement() const { return itsMenuPlacement; }
  // The origin of the rectangle the menu opens at, in the pane's frame with
  // y upward from its bottom-left corner (9 right of the left edge, or of
  // the right edge; 1 up, or below the pane).
  void GetMenuOrigin(double* x, double* y);

 protected:
  // Subclasses that share a menu replace it (the old one is theirs to
  // delete).
  void ReplaceMenu(CPopupMenu* menu, bool owned);

  int32_t itsMenuPlacement;
  int32_t itsCurrentItem = 0;
  CPopupMenu* itsMenu = nullptr;
  bool itsOwnsMenu = true;
};
