// The screening expert's dot-type rows and their list. A row
// (XScreenDotTypePane) shows one dot type of the screen object: its tone
// range in per cent, its start and end dot sizes, its shape, and its
// optional start and end paints; its add and remove buttons sit on its
// edges in the list. The list (XScreenDotTypeListPane) stacks the rows 8
// from its top, 2 apart, 8 below the last, and hands the rows' selection to
// the director. Row k always edits dot type k: the rows are views over the
// director's core, which keeps their values.
#pragma once

#include <cstdint>

#include <vector>

#include "foundation/PtrArray.h"
#include "framework/DragObject.h"
#include "tools/ScreeningExpertModel.h"
#include "widgets/WidgetPane.h"

class XScreeningExpertDirector;
class XLiveText;
class XCheckBox;
class XColorWell;
class XIconTextButton;
class XNoTitlePopupPane;
class XStringText;

namespace screening {
struct DotTypeRow;
}

class XScreenDotTypePane : public XPane, public CDragObject {
  SPIRELLE_CLASS_INFO
 public:
  // The list is encloser and supervisor; the row sizes itself.
  XScreenDotTypePane(XScreeningExpertDirector* director, CView* list, CBureaucrat* supervisor, int32_t width);
  ~XScreenDotTypePane() override;

  // The row's values into the controls (enabled by the row's state).
  virtual void ShowRowValues(const screening::DotTypeRow& row);
  // The controls into the row's values (shapes and paints included).
  virtual void ApplyToRow(screening::DotTypeRow* row);
  virtual void SetControlsEnabled(bool on);
  // The names and kind icons of the two paints, read from the wells.
  virtual void UpdatePaintLabels();
  virtual void PlaceRowButtons(bool refresh);
  virtual void ShowRemoveButton(bool on);

  bool DoCommand(CommandNumber command, void* argument = nullptr) override;
  bool BecomeTarget() override;
  void DrawContent(const IntRect& rect) override;
  void Offset(int32_t dh, int32_t dv, bool refresh) override;
  // A row is dragged within its list (the list decides where it goes).
  bool CanStartDrag(const IntPoint& point, const EventModifiers* modifiers) override;
  bool ProvideDragData(DragSession* session, const IntPoint& point, const EventModifiers* modifiers) override;
  void HideButtonsForDragImage();
  void RestoreButtonsAfterDragImage();

  void SetSelected(bool on);
  bool IsSelectedRow() const { return itsSelected != 0; }
  // Hides the row and its buttons (a row on its way out).
  void HideWithButtons();

  // ---- What tests and the director look at.
  XLiveText* GetStartField() const { return itsStartField; }
  XLiveText* GetEndField() const { return itsEndField; }
  XLiveText* GetStartSizeField() const { return itsStartSizeField; }
  XLiveText* GetEndSizeField() const { return itsEndSizeField; }
  XCheckBox* GetStartColourBox() const { return itsStartColourBox; }
  XCheckBox* GetEndColourBox() const { return itsEndColourBox; }
  XNoTitlePopupPane* GetShapePopup() const { return itsShapePopup; }
  XColorWell* GetStartWell() const { return itsStartWell; }
  XColorWell* GetEndWell() const { return itsEndWell; }
  XStringText* GetStartName() const { return itsStartName; }
  XStringText* GetEndName() const { return itsEndName; }
  XStringText* GetStartPlaceholder() const { return itsStartPlaceholder; }
  XStringText* GetEndPlaceholder() const { return itsEndPlaceholder; }
  XIconTextButton* GetAddButton() const { return itsAddButton; }
  XIconTextButton* GetRemoveButton() const { return itsRemoveButton; }

 private:
  XScreeningExpertDirector* itsDirector;
  XIconTextButton* itsAddButton = nullptr;
  XIconTextButton* itsRemoveButton = nullptr;
  XLiveText* itsStartField = nullptr;
  XLiveText* itsEndField = nullptr;
  XLiveText* itsStartSizeField = nullptr;
  XLiveText* itsEndSizeField = nullptr;
  XCheckBox* itsStartColourBox = nullptr;
  XCheckBox* itsEndColourBox = nullptr;
  XColorWell* itsStartWell = nullptr;
  XColorWell* itsEndWell = nullptr;
  XStringText* itsStartPlaceholder = nullptr;
  XStringText* itsEndPlaceholder = nullptr;
  XStringText* itsStartName = nullptr;
  XStringText* itsEndName = nullptr;
  XIconTextButton* itsStartIcon = nullptr;
  XIconTextButton* itsEndIcon = nullptr;
  XNoTitlePopupPane* itsShapePopup = nullptr;
  int32_t itsRowHeight = 10;
  int32_t itsSavedButtons[2] = {0, 0};
  bool itsStartIconShown = false;
  bool itsEndIconShown = false;
  int32_t itsSelected = 0;
  int32_t itsControlSize = 1;
};

class XScreenDotTypeListPane : public XPane, public CDragObject {
  SPIRELLE_CLASS_INFO
 public:
  XScreenDotTypeListPane(XScreeningExpertDirector* director, CView* encloser, CBureaucrat* supervisor,
                         int32_t width, int32_t h, int32_t v);
  ~XScreenDotTypeListPane() override;

  // The director's rows (not owned as a list; the director deletes them).
  void SetRowPanes(CPtrArray<XScreenDotTypePane>* rows) { itsRows = rows; }
  // Stacks the rows; the list grows to them.
  virtual void ArrangeRows();
  // 1-based index of the selected row, 0 when none.
  virtual int32_t GetSelectedRow();
  // Row n (1-based) becomes the command target and so the selected row.
  virtual void SelectRow(int32_t n);
  virtual int32_t IndexOfRow(const XScreenDotTypePane* row) const;

  // ---- Reordering by drag and drop: only a row of this very list, offered
  // by this process, is taken.
  std::vector<int32_t> RowHeights() const;
  // The dragged row's index (from 0) the bytes name, -1 for none.
  int32_t DraggedIndex(const std::vector<uint8_t>* bytes) const;
  virtual bool IsOwnRowDrag(const DragEntryList* entries);
  virtual int32_t TrackDrop(const DragEntryList* entries, const IntPoint& point);
  // 0 done or ignored, -1 when the item holds no row record.
  virtual int16_t DropRow(const DragEntryList* entries, int32_t item, const IntPoint& point);
  virtual void ShowInsertionMark(const screening::InsertionMark& mark);
  const screening::InsertionMark& GetInsertionMark() const { return itsMark; }

  bool AcceptsDragEntries(const DragEntryList* entries) override { return IsOwnRowDrag(entries); }
  bool DragEntered(const DragEntryList*) override {
    itsMark = screening::InsertionMark{};
    return true;
  }
  int32_t CanAcceptDrag(const DragEntryList* entries, const IntPoint& point) override {
    return TrackDrop(entries, point);
  }
  void DragExited(bool) override { ShowInsertionMark(screening::InsertionMark{}); }
  int16_t ReceiveDropItem(const DragEntryList* entries, int32_t item, bool, const IntPoint& point) override {
    ShowInsertionMark(screening::InsertionMark{});
    return DropRow(entries, item, point);
  }
  bool IsCurrentDragSource() override { return false; }
  bool TracksDropPosition() override { return true; }

  bool DoCommand(CommandNumber command, void* argument = nullptr) override;
  bool BecomeTarget() override;
  void DrawPane(const IntRect& rect) override;
  bool GetDrawBounds(IntRect* bounds) override;

 private:
  // The mark's line in list coordinates (0 without a mark).
  int32_t MarkLine(const screening::InsertionMark& mark, int32_t* width) const;
  void InvalidateMark(const screening::InsertionMark& mark);

  XScreeningExpertDirector* itsDirector;
  CPtrArray<XScreenDotTypePane>* itsRows = nullptr;
  screening::InsertionMark itsMark;
};
