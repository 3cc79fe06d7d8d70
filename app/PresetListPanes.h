#pragma once
// The preferences dialog's sortable lists of page-size and stroke presets
// and their column-header bars. A pane shows the dialog's working list (not
// owned): cells with lengths in the chosen unit, one selected preset kept as
// a copy, sorting by the bar's sort column with the presets' stable pass
// sort, deletion of the selected preset (the tab's Remove button, Backspace,
// or Delete with Control), a new preset with a unique name, and lookup by
// name. The bars build their columns from the stored column ends (-1: the
// default layout) and report the ends back. Column dragging stays off.
#include <cstdint>

#include "document/Presets.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"
#include "widgets/ListColumns.h"

// Column kinds (also the headers' commands) and the resize commands.
inline constexpr int32_t kPageSizeColumnName = 12321;
inline constexpr int32_t kPageSizeColumnWidth = 12322;
inline constexpr int32_t kPageSizeColumnHeight = 12323;
inline constexpr CommandNumber kPageSizeNameResize = 12331;
inline constexpr CommandNumber kPageSizeWidthResize = 12332;
inline constexpr int32_t kStrokeColumnName = 12024;
inline constexpr int32_t kStrokeColumnWidth = 12025;
inline constexpr CommandNumber kStrokeNameResize = 12026;
// The tabs' Remove buttons.
inline constexpr CommandNumber kPageSizeRemoveCommand = 12302;
inline constexpr CommandNumber kStrokeRemoveCommand = 12020;
// The column titles and the default base names of new presets.
inline constexpr int32_t kPageSizeColumnTitles = 2016;
inline constexpr int32_t kStrokeColumnTitles = 2017;
inline constexpr int32_t kPreferencesDialogTexts = 2010;
inline constexpr int32_t kPageSizeBaseNameItem = 24;
inline constexpr int32_t kStrokeBaseNameItem = 42;

// What differs between the two panes, given by each.
template <class Preset>
class PresetListPane : public XListPanorama {
 public:
  PresetListPane(CView* scrollPane, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h,
                 int32_t v, int32_t horizontalSizing, int32_t verticalSizing, int32_t controlSize,
                 int32_t decimals);
  ~PresetListPane() override;

  // ---- Overrides.
  bool DoCommand(CommandNumber command, void* argument = nullptr) override;
  void DrawCell(CPane* column, void* item, host::GraphicsContext* context, int32_t rowEdge, bool selected,
                int32_t a, int32_t b, int32_t c) override;
  bool SortItems() override;
  void MakeSelectionArray() override;
  void DeleteSelectionArray() override;
  void* MakeSelectionEntry(void* item) override;
  void DeleteSelectionEntry(void* entry) override;
  bool IsSameItem(const void* item, const void* entry) override;
  // Deletes the selected preset (16001); every other list command, the
  // double click and Return among them, does nothing.
  void DoListCommand(int32_t command) override;
  // Sends the list's second command to the supervisor.
  void SelectionChanged() override;

  // ---- Own operations.
  virtual void AddNewItem();
  virtual Preset* FindItemByName(const xCFStringHandler* name);
  // The base (the text, or the default base name when empty) followed by
  // the first whole number 1, 2, ... that no preset has as its name.
  virtual void MakeUniqueName(xCFStringHandler* name);
  virtual void SetMeasureUnit(int32_t unit, bool redraw);
  virtual void SetMeasureDecimals(int32_t decimals, bool redraw);

  int32_t GetMeasureUnit() const { return itsMeasureUnit; }
  int32_t GetMeasureDecimals() const { return itsMeasureDecimals; }
  int32_t GetControlSize() const { return itsControlSize; }
  CPtrArray<Preset>* Presets() const { return static_cast<CPtrArray<Preset>*>(itsItems); }
  CPtrArray<Preset>* Selection() const { return static_cast<CPtrArray<Preset>*>(itsSelection); }

 protected:
  // The pane's particulars: the sort kind of a column kind (0: none), the
  // text of a cell, the Remove command and the default base name.
  virtual int32_t SortKindOf(int32_t columnKind) = 0;
  virtual bool CellText(int32_t columnKind, const Preset* preset, xCFStringHandler* out, bool* isName) = 0;
  virtual CommandNumber RemoveCommand() = 0;
  virtual int32_t BaseNameItem() = 0;
  virtual bool SortPresets(int32_t kind) = 0;

  int32_t itsMeasureUnit = 1;  // points
  int32_t itsMeasureDecimals;
  int32_t itsControlSize;
};

extern template class PresetListPane<XPageSize>;
extern template class PresetListPane<XStroke>;

class XPageSizesPane : public PresetListPane<XPageSize> {
  SPIRELLE_CLASS_INFO
 public:
  // Two decimals, points.
  XPageSizesPane(CView* scrollPane, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h,
                 int32_t v, int32_t horizontalSizing, int32_t verticalSizing, int32_t controlSize);
  ~XPageSizesPane() override;

 protected:
  int32_t SortKindOf(int32_t columnKind) override;
  bool CellText(int32_t columnKind, const XPageSize* preset, xCFStringHandler* out, bool* isName) override;
  CommandNumber RemoveCommand() override { return kPageSizeRemoveCommand; }
  int32_t BaseNameItem() override { return kPageSizeBaseNameItem; }
  bool SortPresets(int32_t kind) override { return SortPageSizes(Presets(), kind, 1); }
};

class XStrokesPane : public PresetListPane<XStroke> {
  SPIRELLE_CLASS_INFO
 public:
  // Four decimals, points.
  XStrokesPane(CView* scrollPane, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h,
               int32_t v, int32_t horizontalSizing, int32_t verticalSizing, int32_t controlSize);
  ~XStrokesPane() override;

 protected:
  int32_t SortKindOf(int32_t columnKind) override;
  bool CellText(int32_t columnKind, const XStroke* preset, xCFStringHandler* out, bool* isName) override;
  CommandNumber RemoveCommand() override { return kStrokeRemoveCommand; }
  int32_t BaseNameItem() override { return kStrokeBaseNameItem; }
  bool SortPresets(int32_t kind) override { return SortStrokes(Presets(), kind, 1); }
};

// The header bars. nameEnd and widthEnd are the stored last points of the
// name and width columns, -1 for the default layout; the bar turns its
// resize limiting on and has no sort column.
class XPageSizeInformPane : public XListInfoBar {
  SPIRELLE_CLASS_INFO
 public:
  XPageSizeInformPane(int32_t nameEnd, int32_t widthEnd, CView* enclosure, CBureaucrat* supervisor,
                      int32_t width, int32_t height, int32_t h, int32_t v, int32_t horizontalSizing,
                      int32_t verticalSizing, int32_t fillerSizing, int32_t controlSize);
  ~XPageSizeInformPane() override;
  // The name column's width - 1; -1 without the column.
  int32_t GetNameButtonEndPos();
  // The width column's left edge + width - 1; -1 without the column.
  int32_t GetWidthButtonEndPos();

  XSizerListButton* itsNameColumn = nullptr;
  XSizerListButton* itsWidthColumn = nullptr;
  XSizerListButton* itsHeightColumn = nullptr;
};

class XStrokesInformPane : public XListInfoBar {
  SPIRELLE_CLASS_INFO
 public:
  XStrokesInformPane(int32_t nameEnd, CView* enclosure, CBureaucrat* supervisor, int32_t width,
                     int32_t height, int32_t h, int32_t v, int32_t horizontalSizing, int32_t verticalSizing,
                     int32_t fillerSizing, int32_t controlSize);
  ~XStrokesInformPane() override;
  int32_t GetNameButtonEndPos();

  XSizerListButton* itsNameColumn = nullptr;
  XSizerListButton* itsWidthColumn = nullptr;
};
