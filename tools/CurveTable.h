// The point table of the tone-curve editor: one row per point of the curve
// (row number, input and output as per cent), a selection mirrored from the
// graph, an in-place cell editor, a context menu to delete a point or to
// insert one halfway to a neighbour, and the keys. It holds its own copy of
// the curve, which the editor keeps equal to the graph's.
//
// XCurveTablePane is the table, XCurveTableScrollPane the scroll pane around
// it (it tells the header when its vertical bar hides or shows) and
// XCurveTableInformPane the column header.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/ScaledNumbers.h"
#include "framework/Panorama.h"
#include "widgets/ScrollPane.h"
#include "widgets/WidgetPane.h"

class XContextualPopupPane;
class XCorrectionSpline;
class XIconTextButton;
class XQuillTextWApply;
class XCurveTablePane;

class XCurveTableInformPane : public XPane {
  SPIRELLE_CLASS_INFO
 public:
  XCurveTableInformPane(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h,
                        int32_t v, int32_t controlSize);
  ~XCurveTableInformPane() override;

  virtual void AdjustForScrollBar(bool hidden);
  void DoClick(const IntPoint& point, const EventModifiers* modifiers) override;

  void SetTable(XCurveTablePane* table) { itsTable = table; }
  int32_t GetNumberColumnEnd() const { return itsNumberEnd; }
  int32_t GetInputColumnEnd() const { return itsInputEnd; }
  int32_t GetOutputColumnEnd() const { return itsOutputEnd; }
  XIconTextButton* GetCornerButton() const { return itsCornerButton; }

 private:
  XCurveTablePane* itsTable = nullptr;
  XIconTextButton* itsNumberButton = nullptr;
  XIconTextButton* itsInputButton = nullptr;
  XIconTextButton* itsOutputButton = nullptr;
  XIconTextButton* itsCornerButton = nullptr;
  int32_t itsNumberEnd = 20;
  int32_t itsInputEnd = 0;
  int32_t itsOutputEnd = 0;
  int32_t itsBarHidden = 0;
};

class XCurveTableScrollPane : public CScrollPane {
  SPIRELLE_CLASS_INFO
 public:
  XCurveTableScrollPane(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h,
                        int32_t v, int32_t horizontalSizing, int32_t verticalSizing, XCurveTableInformPane* header);
  ~XCurveTableScrollPane() override;

  bool SetVerticalBarShown(bool hide) override;

 private:
  XCurveTableInformPane* itsHeader;
};

class XCurveTablePane : public CPanorama {
  SPIRELLE_CLASS_INFO
 public:
  XCurveTablePane(CScrollPane* scrollPane, int32_t width, int32_t height, int32_t h, int32_t v,
                  int32_t horizontalSizing, int32_t verticalSizing, int32_t controlSize);
  ~XCurveTablePane() override;

  virtual void SetFormats(const NumberFormat* xFormat, const NumberFormat* yFormat);
  virtual void SetCurve(const XCorrectionSpline* curve);
  virtual void GetCurve(XCorrectionSpline* curve);
  virtual void SetCommands(CommandNumber commit, CommandNumber selection);
  virtual void RefreshRows(int32_t from, int32_t to);
  virtual void UpdateBounds();
  virtual void ScrollToSelection();
  virtual void EndCellEdit();
  virtual void EditCell(int32_t row, int32_t column);
  virtual void PlaceCellEditor(bool selectAll);
  virtual int32_t GetSelectedRow() { return itsSelectedRow; }
  virtual void SelectRow(int32_t row, bool commit, bool notify, bool force, bool endEdit);
  virtual void SetSelectedValues(double x, double y);
  virtual bool GetSelectedPointValues(double* x, double* y, int32_t* endFlag);
  virtual void RemoveSelectedRow();
  virtual void InsertPointAt(double x, double y);
  virtual bool CanMovePointTo(int32_t row, double x);
  virtual int32_t RowAtPoint(int32_t v);

  void DoKeyDown(KeyEventRecord* key, EventModifiers* modifiers) override;
  bool DoCommand(CommandNumber command, void* argument = nullptr) override;
  void DoContextClick(const IntPoint& point, const EventModifiers& modifiers) override;
  void DrawContent(const IntRect& rect) override;
  void DoClick(const IntPoint& point, const EventModifiers* modifiers) override;
  void ScrollBy(bool refresh, bool flag1, bool flag2, double dh, double dv) override;

  void SetHeader(XCurveTableInformPane* header) { itsHeader = header; }
  const XCorrectionSpline* GetCurveRef() const { return itsCurve.get(); }
  XQuillTextWApply* GetCellEditor() const { return itsCellEditor; }
  XContextualPopupPane* GetContextPopup() const { return itsContextPopup; }
  int32_t GetEditedRow() const { return itsEditedRow; }
  int32_t GetEditedColumn() const { return itsEditedColumn; }
  int32_t GetRowHeight() const { return itsRowHeight; }
  // The next cell of the tab order from the edited one (row -1: leaves the
  // table); backward for shift-Tab.
  void NextTabCell(bool backward, int32_t* row, int32_t* column) const;

 private:
  bool HasCurve() const;
  void Send(CommandNumber command);
  void ApplyCell(bool endEdit);
  void ColumnBounds(int32_t* numberEnd, int32_t* inputEnd, int32_t* outputEnd) const;

  XCurveTableInformPane* itsHeader = nullptr;
  int32_t itsRowHeight;
  int32_t itsSelectedRow = -1;
  std::unique_ptr<XCorrectionSpline> itsCurve;
  CommandNumber itsCommitCommand = 0, itsSelectionCommand = 0;
  int32_t itsControlSize;
  int32_t itsFormatFlag = 0;
  NumberFormat itsXFormat, itsYFormat;
  XContextualPopupPane* itsContextPopup = nullptr;
  XQuillTextWApply* itsCellEditor = nullptr;
  int32_t itsEditedRow = -1;
  int32_t itsEditedColumn = 0;
};
