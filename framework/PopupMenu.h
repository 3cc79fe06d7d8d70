#pragma once
// A pop-up or contextual menu that takes part in the chain of command: built
// from the "PopUpMenus" description, it asks its supervisor to enable and
// check its items just before it pops up, pops up over a rectangle of a
// view, keeps a radio-style or multiple-choice check state and answers the
// command number of the chosen item. Item indices are 1-based; every
// operation does nothing (answers 0, false or null) without a menu object.
// Main thread only; popping up runs a nested loop of the platform.
#include <cstdint>

#include "framework/Bureaucrat.h"

class XMacMenu;
class xCFStringHandler;
class NativeViewBridge;

class CPopupMenu : public CBureaucrat {
  SPIRELLE_CLASS_INFO
 public:
  // Throws -108 when the description gives no menu.
  CPopupMenu(int16_t menuId, CBureaucrat* supervisor, bool multiCheck);
  ~CPopupMenu() override;

  // frame: x, y, width, height in the view's y-down coordinates. Selection
  // mode 0 preselects item 1, -1 nothing, any other the first checked item
  // (item 1 when none). Answers the chosen item's command, 0 when dismissed.
  virtual int32_t PopUp(NativeViewBridge* view, const double frame[4], int32_t selectionMode, bool pullDown,
                        CPane* updateContext);
  virtual XMacMenu* GetMacMenu() const { return itsMenu; }
  virtual void MeasurePopUp(int32_t* width, int32_t* height) const;
  virtual int32_t CountItems() const;
  virtual void GetItemTitle(int32_t index, xCFStringHandler* title) const;
  virtual int32_t GetItemCommand(int32_t index) const;
  virtual int32_t GetFirstCheckedItem(int32_t n) const;
  virtual bool IsItemChecked(int32_t index) const;
  virtual bool IsCommandChecked(int32_t command) const;
  virtual bool SetShowsChecks(bool shows);
  virtual bool ShowsChecks() const { return itsShowsChecks; }
  virtual bool SetMultiCheck(bool multi);
  virtual bool IsMultiCheck() const { return itsMultiCheck; }
  // Stores the check-chosen flag (false: a chosen item's check is applied
  // twice).
  virtual bool SetPopUpFlag(bool checkChosen);
  virtual void SetControlSize(int16_t size);
  virtual int32_t FindItemWithTitle(const xCFStringHandler* title) const;
  virtual int32_t FindItemByCommand(int32_t command) const;
  virtual void CheckCommand(int32_t command, int32_t mode);
  // Multiple check: mode 1 toggles, 0 checks, other unchecks. Radio: mode 2
  // unchecks, other modes move the check here.
  virtual void CheckItem(int32_t index, int32_t mode);
  virtual void SetCommandImageId(int32_t command, int32_t imageId);
  virtual void SetCurrentItem(int32_t index);
  virtual bool HasCurrentItemMarking() const;
  virtual void SetItemEnabled(int32_t index, bool enabled);
  virtual void SetCommandEnabled(int32_t command, bool enabled);
  virtual void SetItemTitleFromResource(int32_t index, int32_t listId, int32_t stringIndex);
  virtual void SetItemTitle(int32_t index, const xCFStringHandler* title);
  virtual void SetCommandTitleFromResource(int32_t command, int32_t listId, int32_t stringIndex);
  virtual void SetCommandTitle(int32_t command, const xCFStringHandler* title);
  virtual void GetCommandTitle(int32_t command, xCFStringHandler* title) const;
  virtual void ReplaceInItemTitles(const xCFStringHandler* oldText, const xCFStringHandler* newText);
  // last -1: to the end.
  virtual void RemoveItemsFrom(int32_t first, int32_t last);
  virtual void RemoveCommandItem(int32_t command);
  virtual void AppendItemFromResource(int32_t command, int32_t listId, int32_t stringIndex, int32_t position,
                                      int32_t flag);
  // Title "-" makes a separator; index 0-based.
  virtual void InsertItem(int32_t command, const xCFStringHandler* title, int32_t index, int32_t flag,
                          void* data);
  virtual void AppendSeparator(int32_t position);
  virtual void UncheckAll();
  virtual void SetItemChecked(int32_t index, bool on);

  // Fields owners set after construction.
  void SetPrepareBeforePopUp(bool prepare) { itsPrepareBeforePopUp = prepare; }
  void SetNoPreselection(bool none) { itsNoPreselection = none; }
  bool HasNoPreselection() const { return itsNoPreselection; }

 private:
  XMacMenu* itsMenu = nullptr;
  bool itsPrepareBeforePopUp = true;
  bool itsNoPreselection = false;
  bool itsCheckChosen = true;
  bool itsMultiCheck = false;
  bool itsShowsChecks = true;
};
