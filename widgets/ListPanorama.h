#pragma once
// XListPanorama: the toolkit's scrolling multi-column list. It shows a
// caller-owned array of items, one row per item (rows may differ in height),
// keeps a selection, answers clicks (shift, command, double and the delayed
// single click on a selected row), the arrow, Return, Enter and Delete keys,
// and draws rows with theme colours, alternate rows and a shaded selection
// bar. It knows nothing of its items: subclasses supply the selection
// entries, the cells, the sorting and the list commands through hooks.
//
// Display indexes run from 0 in the order rows are shown; the display order
// may reverse the array. Row lookups walk the rows from the top each time,
// so that they always follow the heights a subclass gives.
#include <cstdint>

#include "framework/DragObject.h"
#include "framework/Panorama.h"

class XEventTimer;
class CVoidPtrArray;
namespace host {
class GraphicsContext;
}

// The list commands of its keys and double click.
inline constexpr int32_t kListCommandDelete = 16001;
inline constexpr int32_t kListCommandOpen = 16002;
// The delay of the single click on a selected row.
inline constexpr double kListClickDelay = 0.5;

// What the list reads of its column header bar (the list info bar
// implements it): the columns in order, the sort column's kind, and the
// bar's horizontal scroll offset and height.
class ListColumnsSide {
 public:
  virtual ~ListColumnsSide();
  virtual int32_t CountColumns() = 0;
  // The column's header button (1-based), its left edge and width.
  virtual CPane* GetColumn(int32_t index) = 0;
  virtual int32_t GetColumnLeft(int32_t index) = 0;
  virtual int32_t GetColumnWidth(int32_t index) = 0;
  virtual int32_t GetSortColumnKind() = 0;
  virtual int32_t GetScrollOffset() = 0;
  virtual int32_t GetBarHeight() = 0;
};

// The opening that the drawing of a plain row list (one the pane draws row
// by row itself) shares: the look's list colours, the context saved and set
// to pane coordinates, clipped to the visible part of the update rectangle,
// and that part filled with the custom background when one is set, else the
// list background. EndListDrawing restores the context and ends drawing.
struct ListDrawing {
  host::GraphicsContext* context = nullptr;
  ListColorTable colours;
  ThemeColorTable table;
  IntRect area{0, 0, 0, 0};  // the drawn part of the update rectangle
};
// False, and nothing begun, when the pane has no context to draw into.
bool BeginListDrawing(CPanorama* pane, const IntRect& rect, ListDrawing* drawing);
void EndListDrawing(CPanorama* pane, ListDrawing* drawing);

class XListPanorama : public CPanorama, public CDragObject {
  SPIRELLE_CLASS_INFO
 public:
  XListPanorama(CView* scrollPane, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h, int32_t v,
                int32_t horizontalSizing, int32_t verticalSizing);
  ~XListPanorama() override;

  // ---- Overrides.
  void DoKeyDown(KeyEventRecord* key, EventModifiers* modifiers) override;
  void ChangeSize(const IntRect& change, bool refresh) override;
  void DrawContent(const IntRect& rect) override;
  void DoClick(const IntPoint& point, const EventModifiers* modifiers) override;

  // ---- Own operations.
  virtual void SetCommands(int32_t first, int32_t second, int32_t third);
  // Attaches the array (not owned); a delayed click pending on the old
  // items is forgotten.
  virtual void SetItems(CVoidPtrArray* items);
  virtual void AdjustBoundsToItems();
  virtual void ConstrainWindowSize();
  // The click rule: 1 when the click selected nothing new and may open.
  virtual int32_t ClickItemAt(const IntPoint& point, const EventModifiers* modifiers);
  virtual void InvalidateItem(void* item);
  virtual void DrawCell(CPane* column, void* item, host::GraphicsContext* context, int32_t rowEdge, bool selected,
                        int32_t a, int32_t b, int32_t c);
  virtual void RevealSelection();
  virtual int32_t GetSortColumn();
  virtual void SetSortAscending(int32_t direction);
  virtual void SortAndRedraw();
  virtual bool SortItems();
  virtual int32_t IndexOfItem(const void* item);
  virtual void* ItemAtIndex(int32_t index);
  virtual void* ItemAtPoint(int32_t v, bool fallBackToLast);
  virtual int32_t IndexAtPoint(int32_t v);
  virtual int32_t GetItemTop(const void* item, int32_t* rowHeight);
  virtual int32_t GetItemRowHeight(const void* item);
  virtual int32_t GetRowHeight();
  virtual void SetRowHeight(int32_t height);
  virtual void MakeSelectionArray();
  virtual void DeleteSelectionArray();
  virtual void* MakeSelectionEntry(void* item);
  virtual void DeleteSelectionEntry(void* entry);
  virtual bool IsSameItem(const void* item, const void* entry);
  virtual void DoListCommand(int32_t command);
  virtual void SelectionChanged();
  virtual void PruneSelection();
  virtual bool SelectIndex(int32_t index, bool reveal, bool exclusive);
  virtual bool SelectOnly(void* item, bool reveal);
  virtual bool ToggleSelection(void* item);
  virtual bool IsSelected(const void* item);
  virtual void AddToSelection(void* item);
  virtual void RemoveFromSelection(void* item);
  virtual void ExtendSelectionTo(void* item);
  virtual void SelectAll();
  virtual void CopySelectionFrom(XListPanorama* other);
  virtual int32_t FirstSelectedIndex();
  virtual int32_t LastSelectedIndex();
  virtual void* LastSelectedItem();
  virtual void* FindItemForEntry(const void* entry);
  virtual void ClickTimerFired();
  virtual void DrawAfterRows(host::GraphicsContext* context, ThemeColorTable* table);

  // ---- Fields owners set directly, and what tests read.
  ListColumnsSide* itsInfoBar = nullptr;
  int32_t itsMultipleSelection = 1;
  int32_t itsConstrainWindow = 0;
  int32_t itsDisplayOrder = 1;
  int32_t itsAlternateRows = 0;
  int32_t itsFillBackground = 0;

  CVoidPtrArray* GetItems() const { return itsItems; }
  CVoidPtrArray* GetSelection() const { return itsSelection; }
  bool IsClickTimerArmed() const { return itsTimerArmed != 0; }
  XEventTimer* GetClickTimer() const { return itsClickTimer; }
  int32_t GetCommand(int32_t which) const { return itsCommands[which]; }

 protected:
  int32_t CountItems() const;
  // The array position of a display index (1-based), 0 outside.
  int32_t PositionOf(int32_t index) const;
  void DisarmClickTimer();

  CVoidPtrArray* itsItems = nullptr;
  CVoidPtrArray* itsSelection = nullptr;
  int32_t itsCommands[3] = {0, 0, 0};
  XEventTimer* itsClickTimer = nullptr;
  int32_t itsTimerArmed = 0;
  void* itsPendingItem = nullptr;
  int32_t itsRowHeight = 19;
};
