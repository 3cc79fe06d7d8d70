/*
 * Shows an array of items as rows and keeps a selection over it. Items are found through display
 * indexes, which PositionOf maps to 1-based array positions, forward or reversed; heights come row
 * by row from GetItemRowHeight, so drawing, clicks and scrolling all rest on the same walk. Clicks
 * and keys go through SelectOnly, SelectIndex, ToggleSelection or ExtendSelectionTo, which change
 * itsSelection, then call SelectionChanged and ask for a redraw. Selection entries are opaque
 * here: subclass hooks make, compare and release them. One timer and itsPendingItem carry a click
 * on an already selected row until it is either called off or acted on.
 */
#include "widgets/ListPanorama.h"

#include <algorithm>

#include "foundation/PtrArray.h"
#include "framework/EventModifiers.h"
#include "framework/EventTimer.h"
#include "framework/Window.h"
#include "platform/DrawingPrimitives.h"
#include "widgets/Appearance.h"
#include "widgets/ControlMetrics.h"
#include "widgets/ScrollPane.h"

SPIRELLE_REGISTER_CLASS(XListPanorama, CPanorama, CDragObject)

ListColumnsSide::~ListColumnsSide() = default;

namespace {

constexpr double kSelectionShadeActive = 0.1;
constexpr double kSelectionShadeInactive = 0.025;

// The timer hands back the plain pointer given to SetCallback in the constructor. The list has
// several bases, so the cast must name the same type that was passed in there.
void OnClickTimer(void* data, int32_t, XEventTimer*) { static_cast<XListPanorama*>(data)->ClickTimerFired(); }

}  // namespace

XListPanorama::XListPanorama(CView* scrollPane, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h,
                             int32_t v, int32_t horizontalSizing, int32_t verticalSizing)
    : CPanorama(scrollPane, supervisor, width, height, h, v, horizontalSizing, verticalSizing) {
  // The second unit, 19, equals the default itsRowHeight. SetRowHeight changes only the field, so
  // a list with other row heights keeps scrolling in these units unless its owner sets them too.
  if (auto* pane = dynamic_cast<CScrollPane*>(scrollPane)) pane->SetScrollUnits(10, 19);
  SetMouseSensitive(true);
  SetClickTakesTarget(true);
  SetIsTabTarget(true);
  itsClickTimer = new XEventTimer(true);
  itsClickTimer->SetCallback(this, &OnClickTimer, 0);
  itsClickTimer->Install(0, -1, kListClickDelay);
}

// The timer holds a raw pointer to this list, so it goes first. The qualified call runs the empty
// base hook, because the subclass part is already destroyed here; a subclass that stores selection
// entries must release them in its own destructor.
XListPanorama::~XListPanorama() {
  delete itsClickTimer;
  itsClickTimer = nullptr;
  XListPanorama::DeleteSelectionArray();
}

// ---------------------------------------------------------------------------
// Items and rows

int32_t XListPanorama::CountItems() const { return itsItems != nullptr ? itsItems->GetCount() : 0; }

// Any display order other than 1 reverses the array. With five items, index 0 is position 1 in
// forward order and position 5 in reverse. Position 0 means no row, which is free for that use
// because the array counts from 1.
int32_t XListPanorama::PositionOf(int32_t index) const {
  const int32_t count = CountItems();
  if (index < 0 || index >= count) return 0;
  return itsDisplayOrder == 1 ? index + 1 : count - index;
}

void XListPanorama::SetCommands(int32_t first, int32_t second, int32_t third) {
  itsCommands[0] = first, itsCommands[1] = second, itsCommands[2] = third;
}

void XListPanorama::SetItems(CVoidPtrArray* items) {
  // A delayed click belongs to the items it was made on.
  DisarmClickTimer();
  // The selection is left as it is, so entries of the old items may remain until PruneSelection or
  // a new selection removes them. The result of SortItems is not needed, since the redraw follows
  // in either case.
  itsItems = items;
  AdjustBoundsToItems();
  SortItems();
  Refresh();
}

// The inverse of PositionOf: of five items, array position 5 is index 4 in forward order and index
// 0 in reverse. It looks for the item pointer itself, not for a match by IsSameItem.
int32_t XListPanorama::IndexOfItem(const void* item) {
  if (item == nullptr || itsItems == nullptr) return -1;
  const int32_t position = itsItems->GetIndexOf(item);
  if (position < 1) return -1;
  return itsDisplayOrder == 1 ? position - 1 : CountItems() - position;
}

void* XListPanorama::ItemAtIndex(int32_t index) {
  const int32_t position = PositionOf(index);
  return position > 0 ? itsItems->GetItem(position) : nullptr;
}

// Override this for rows of differing height. Hit testing, row tops, bounds and drawing all ask
// it, so it must give the same answer for an item until the bounds are adjusted again.
int32_t XListPanorama::GetItemRowHeight(const void*) { return GetRowHeight(); }
int32_t XListPanorama::GetRowHeight() { return itsRowHeight; }
void XListPanorama::SetRowHeight(int32_t height) { itsRowHeight = height; }

// Adds up the heights of the rows above the item. A null item stands for the last row shown; an
// item that is not found gives the height of all rows, with a row height of 0.
int32_t XListPanorama::GetItemTop(const void* item, int32_t* rowHeight) {
  if (rowHeight != nullptr) *rowHeight = 0;
  const int32_t count = CountItems();
  if (count == 0) return 0;
  if (item == nullptr) item = itsItems->GetItem(itsDisplayOrder == 1 ? count : 1);
  int32_t top = 0;
  for (int32_t index = 0; index < count; ++index) {
    const void* row = ItemAtIndex(index);
    if (row == nullptr) continue;
    const int32_t height = GetItemRowHeight(row);
    if (row == item) {
      if (rowHeight != nullptr) *rowHeight = height;
      return top;
    }
    top += height;
  }
  return top;
}

// Takes row heights off the distance until it falls within a row; a shared edge counts to the
// upper row. With three rows of 19, 19 gives index 0, 20 gives index 1, and 58 gives 3, the count,
// meaning below the last row. Callers must therefore check the result against the count.
int32_t XListPanorama::IndexAtPoint(int32_t v) {
  if (itsItems == nullptr) return -1;
  const int32_t count = CountItems();
  int32_t remaining = v;
  for (int32_t index = 0; index < count; ++index) {
    const void* row = ItemAtIndex(index);
    if (row == nullptr) continue;
    const int32_t height = GetItemRowHeight(row);
    if (height >= remaining) return index;
    remaining -= height;
  }
  return remaining > 0 ? count : -1;
}

// The same walk as IndexAtPoint, but a point below the last row gives null, or the last item when
// the caller asks for that.
void* XListPanorama::ItemAtPoint(int32_t v, bool fallBackToLast) {
  const int32_t count = CountItems();
  if (count == 0) return nullptr;
  int32_t remaining = v;
  for (int32_t index = 0; index < count; ++index) {
    void* row = ItemAtIndex(index);
    if (row == nullptr) continue;
    const int32_t height = GetItemRowHeight(row);
    if (height >= remaining) return row;
    remaining -= height;
  }
  return fallBackToLast ? ItemAtIndex(count - 1) : nullptr;
}

void XListPanorama::AdjustBoundsToItems() {
  int32_t last = 0;
  // Top of the last row plus its height is the height of all rows: three rows of 19 give 38 + 19 =
  // 57. If the last array slot is null, the top is already the full sum and the added height is 0.
  const int32_t height = GetItemTop(nullptr, &last) + last;
  int32_t width = height != 0 ? GetWidth() : 0;
  if (itsInfoBar != nullptr && itsInfoBar->CountColumns() > 0) {
    const int32_t n = itsInfoBar->CountColumns();
    // The right edge of the last column sets the width, with the bar's scroll offset added back. A
    // column at 150, 80 wide, gives 229 at offset 0; at 120 with offset 30 it gives 229 again, so
    // scrolling does not change the bounds.
    width = itsInfoBar->GetColumnLeft(n) + itsInfoBar->GetColumnWidth(n) - 1 + itsInfoBar->GetScrollOffset();
  }
  // Rectangles are written top, left, bottom, right, and points v before h. Unchanged bounds
  // return early, which also skips the window sizing below.
  const IntRect bounds{0, 0, height, width};
  const IntRect current = GetBounds();
  if (bounds.top == current.top && bounds.left == current.left && bounds.bottom == current.bottom &&
      bounds.right == current.right)
    return;
  SetBounds(bounds);
  if (itsConstrainWindow != 0) ConstrainWindowSize();
}

void XListPanorama::ConstrainWindowSize() {
  CWindow* window = GetWindow();
  if (window == nullptr || itsInfoBar == nullptr) return;
  window->SetSizeLimits(100, 100, -1, -1);
  const IntRect bounds = GetBounds();
  const int32_t s = GetScrollBarWidth(0);
  // The standard size fits the content, counted as at least 100 each way, plus the scroll bars and
  // the header. For content 57 high, a scroll bar of 15 and a header of 17, the height is 100 - 1
  // + 15 + 17 = 131.
  window->SetStandardSize(std::max(bounds.right, 100) - 1 + s,
                          std::max(bounds.bottom, 100) - 1 + s + itsInfoBar->GetBarHeight());
}

void XListPanorama::InvalidateItem(void* item) {
  if (item == nullptr) return;
  int32_t height = 0;
  const int32_t top = GetItemTop(item, &height);
  int32_t frameWidth = 0, frameHeight = 0;
  GetFrameSize(&frameWidth, &frameHeight);
  // The rectangle starts at the scroll position and is one frame wide, so it covers the visible
  // part of the row however far the list is scrolled sideways.
  const int32_t left = GetPosition().h;
  InvalidatePaneRect(IntRect{top, left, top + height, left + frameWidth});
}

void XListPanorama::DrawCell(CPane*, void*, host::GraphicsContext*, int32_t, bool, int32_t, int32_t, int32_t) {}

// Scrolls the most recently added selected item into view by the shortest way. At position 0 with
// a frame of 100, a row from 114 to 133 is brought to the bottom edge by moving to 33; a row that
// starts above the position is brought to the top edge.
void XListPanorama::RevealSelection() {
  void* item = LastSelectedItem();
  if (item == nullptr) return;
  int32_t height = 0;
  const int32_t top = GetItemTop(item, &height);
  if (height == 0) return;
  IntRect aperture;
  GetAperture(&aperture);
  if (aperture.right <= aperture.left || aperture.bottom <= aperture.top) return;
  int32_t frameWidth = 0, frameHeight = 0;
  GetFrameSize(&frameWidth, &frameHeight);
  const IntPoint position = GetPosition();
  const int32_t v = position.v;
  const int32_t bottom = top + height;
  int32_t target = v;
  if (top >= v && bottom < v + frameHeight) return;
  target = top >= v ? bottom - frameHeight : top;
  // The point holds the new position, not a distance. A row that ends exactly at the frame's
  // bottom edge fails the visibility test above but yields the present position, so nothing
  // scrolls.
  if (target != v) ScrollByAndCalibrate(IntPoint{target, position.h}, true, false);
}

int32_t XListPanorama::GetSortColumn() { return itsInfoBar != nullptr ? itsInfoBar->GetSortColumnKind() : 0; }

// Stores the direction as the display order and redraws. The array is not touched; only the
// mapping between indexes and positions turns round, and the selection stays with its items.
void XListPanorama::SetSortAscending(int32_t direction) {
  if (direction == itsDisplayOrder) return;
  itsDisplayOrder = direction;
  Refresh();
}

void XListPanorama::SortAndRedraw() {
  if (SortItems()) Refresh();
}

// An override sorts the array and returns true when the rows must be redrawn; SortAndRedraw relies
// on that answer.
bool XListPanorama::SortItems() { return false; }

// ---------------------------------------------------------------------------
// Selection hooks (the subclass's storage)

void XListPanorama::MakeSelectionArray() {}
// An override must leave itsSelection null or empty, because SelectOnly and others add to it
// straight afterwards. With the base hooks no selection array is ever made, so AddToSelection has
// no effect.
void XListPanorama::DeleteSelectionArray() {}
// Returning null refuses the item, and AddToSelection then appends nothing. Each entry made here
// is later handed to DeleteSelectionEntry when it is removed singly.
void* XListPanorama::MakeSelectionEntry(void*) { return nullptr; }
void XListPanorama::DeleteSelectionEntry(void*) {}
bool XListPanorama::IsSameItem(const void*, const void*) { return false; }
void XListPanorama::DoListCommand(int32_t) {}
void XListPanorama::SelectionChanged() {}
void XListPanorama::DrawAfterRows(host::GraphicsContext*, ThemeColorTable*) {}

// Entries need not be item pointers, so the way back to an item is a search with IsSameItem. Null
// means that no item of the list matches the entry any more.
void* XListPanorama::FindItemForEntry(const void* entry) {
  if (entry == nullptr || itsItems == nullptr) return nullptr;
  for (int32_t i = 1; i <= itsItems->GetCount(); ++i) {
    void* item = itsItems->GetItem(i);
    if (item != nullptr && IsSameItem(item, entry)) return item;
  }
  return nullptr;
}

void XListPanorama::PruneSelection() {
  if (itsSelection == nullptr) return;
  // The index stays put after a removal, because the next entry moves into the freed place: if the
  // second of three goes, the third becomes the second. Entries leave the array before they are
  // released. Neither SelectionChanged nor a redraw happens here; that is left to the caller.
  for (int32_t i = 1; i <= itsSelection->GetCount();) {
    void* entry = itsSelection->GetItem(i);
    if (FindItemForEntry(entry) == nullptr) {
      itsSelection->RemoveAt(i);
      DeleteSelectionEntry(entry);
    } else {
      ++i;
    }
  }
}

bool XListPanorama::IsSelected(const void* item) {
  if (item == nullptr || itsSelection == nullptr) return false;
  for (int32_t i = 1; i <= itsSelection->GetCount(); ++i)
    if (IsSameItem(item, itsSelection->GetItem(i))) return true;
  return false;
}

// Refuses null and items already selected, and in a list whose itsMultipleSelection is not 1, any
// item while another is selected. It sends no notice and does not redraw. New entries go to the
// end, which is what makes the last entry the anchor for ExtendSelectionTo and RevealSelection.
void XListPanorama::AddToSelection(void* item) {
  if (item == nullptr || IsSelected(item)) return;
  if (itsSelection == nullptr) MakeSelectionArray();
  if (itsSelection == nullptr) return;
  if (itsMultipleSelection != 1 && itsSelection->GetCount() > 0) return;
  if (void* entry = MakeSelectionEntry(item)) itsSelection->Append(entry);
}

void XListPanorama::RemoveFromSelection(void* item) {
  if (itsSelection == nullptr) return;
  for (int32_t i = 1; i <= itsSelection->GetCount(); ++i) {
    void* entry = itsSelection->GetItem(i);
    if (IsSameItem(item, entry)) {
      itsSelection->RemoveAt(i);
      DeleteSelectionEntry(entry);
      return;
    }
  }
}

bool XListPanorama::ToggleSelection(void* item) {
  if (item == nullptr) return false;
  if (IsSelected(item))
    RemoveFromSelection(item);
  else
    AddToSelection(item);
  SelectionChanged();
  InvalidateItem(item);
  return true;
}

// An index past the end means the last row. A negative one finds no item, so with exclusive set it
// clears the selection. An item that is already selected returns false and leaves the other
// selected rows alone, even when exclusive is set.
bool XListPanorama::SelectIndex(int32_t index, bool reveal, bool exclusive) {
  if (itsItems == nullptr) return false;
  const int32_t count = CountItems();
  if (index < 0) index = -1;
  if (index >= count) index = count - 1;
  void* item = ItemAtIndex(index);
  if (IsSelected(item)) return false;
  if (exclusive) DeleteSelectionArray();
  AddToSelection(item);
  if (reveal) RevealSelection();
  SelectionChanged();
  Refresh();
  return true;
}

// False means that nothing changed. A click on one row of a multiple selection therefore keeps the
// whole selection, and ClickItemAt uses that answer to tell a fresh selection from a click on a
// selected row.
bool XListPanorama::SelectOnly(void* item, bool reveal) {
  if (item != nullptr) {
    if (IsSelected(item)) return false;
    DeleteSelectionArray();
    AddToSelection(item);
  } else {
    if (itsSelection == nullptr || itsSelection->GetCount() == 0) return false;
    DeleteSelectionArray();
  }
  if (reveal) RevealSelection();
  SelectionChanged();
  Refresh();
  return true;
}

// First means topmost in display order, not first added. Each row is checked against the selection
// entries, so the cost grows with rows times entries.
int32_t XListPanorama::FirstSelectedIndex() {
  const int32_t count = CountItems();
  if (count == 0 || itsSelection == nullptr || itsSelection->GetCount() == 0) return -1;
  for (int32_t index = 0; index < count; ++index)
    if (IsSelected(ItemAtIndex(index))) return index;
  return -1;
}

int32_t XListPanorama::LastSelectedIndex() {
  const int32_t count = CountItems();
  if (count == 0 || itsSelection == nullptr || itsSelection->GetCount() == 0) return -1;
  for (int32_t index = count - 1; index >= 0; --index)
    if (IsSelected(ItemAtIndex(index))) return index;
  return -1;
}

void* XListPanorama::LastSelectedItem() {
  if (itsSelection == nullptr || itsSelection->GetCount() == 0) return nullptr;
  return FindItemForEntry(itsSelection->GetItem(itsSelection->GetCount()));
}

void XListPanorama::ExtendSelectionTo(void* item) {
  const int32_t i = IndexOfItem(item);
  if (item == nullptr || i == -1) return;
  const int32_t first = FirstSelectedIndex(), last = LastSelectedIndex();
  if (first == -1 || last == -1) {
    AddToSelection(item);
    SelectionChanged();
    Refresh();
    return;
  }
  if (i == first || i == last) return;
  // The anchor is the item added last. With rows 3 to 5 selected, a click on 8 adds 6 to 8 and a
  // click on 1 adds 1 and 2. Between the ends the range runs from the anchor: with 2 and 9
  // selected and 9 added last, a click on 5 adds 5 to 8. The starting values 0 and -1 make an
  // empty range.
  const int32_t anchor = IndexOfItem(LastSelectedItem());
  int32_t from = 0, to = -1;
  if (i < first) {
    from = i, to = first - 1;
  } else if (i > last) {
    from = last + 1, to = i;
  } else if (i < anchor) {
    from = i, to = anchor - 1;
  } else if (i > anchor) {
    from = anchor + 1, to = i;
  }
  bool any = false;
  for (int32_t index = from; index <= to; ++index) {
    void* row = ItemAtIndex(index);
    if (row == nullptr) continue;
    any = true;
    AddToSelection(row);
  }
  if (any) {
    SelectionChanged();
    Refresh();
  }
}

void XListPanorama::SelectAll() {
  DeleteSelectionArray();
  bool any = false;
  for (int32_t index = 0; index < CountItems(); ++index) {
    void* item = ItemAtIndex(index);
    if (item == nullptr) continue;
    any = true;
    // In a list that allows a single selection, AddToSelection accepts the first row and refuses
    // the rest.
    AddToSelection(item);
  }
  if (any) {
    SelectionChanged();
    Refresh();
  }
}

void XListPanorama::CopySelectionFrom(XListPanorama* other) {
  DeleteSelectionArray();
  if (other != nullptr && other->itsSelection != nullptr && other->itsSelection != itsSelection &&
      other->itsSelection->GetCount() > 0) {
    // Entries belong to the list that made them, so each is turned back into an item by the other
    // list and this list makes its own entry for it. Entries whose item is gone give null, which
    // AddToSelection ignores.
    for (int32_t i = 1; i <= other->itsSelection->GetCount(); ++i)
      AddToSelection(other->FindItemForEntry(other->itsSelection->GetItem(i)));
  }
  SelectionChanged();
}

// ---------------------------------------------------------------------------
// Clicks and keys

void XListPanorama::DisarmClickTimer() {
  if (itsTimerArmed != 0 && itsClickTimer != nullptr) itsClickTimer->SetNextFireTime(-1);
  itsTimerArmed = 0;
  itsPendingItem = nullptr;
}

// Each click first calls off the delayed one, so the second click of a double click arrives before
// the selection is narrowed. A click below the rows clears the selection. Command and shift act
// only in lists with multiple selection, and never open anything.
int32_t XListPanorama::ClickItemAt(const IntPoint& point, const EventModifiers* modifiers) {
  DisarmClickTimer();
  if (!IsEnabled() || !IsActive()) return 0;
  void* item = ItemAtPoint(point.v, false);
  if (item == nullptr) {
    SelectOnly(nullptr, false);
    return 0;
  }
  if (modifiers != nullptr && itsMultipleSelection == 1) {
    if (modifiers->command != 0) {
      ToggleSelection(item);
      return 0;
    }
    if (modifiers->shift != 0) {
      ExtendSelectionTo(item);
      return 0;
    }
  }
  // A newly selected row ends the matter here; what follows concerns a row that was selected
  // before the click.
  if (SelectOnly(item, false)) return 0;
  if (modifiers == nullptr) return 1;
  if (modifiers->clickCount != 1) return 1;
  // A single click on a selected row waits half a second before ClickTimerFired narrows the
  // selection to that row. A second click in that time keeps all selected rows for the open
  // command.
  if (itsTimerArmed == 0 && itsClickTimer != nullptr) {
    itsClickTimer->SetNextFireTime(kListClickDelay);
    itsTimerArmed = 1;
    itsPendingItem = item;
  }
  return 0;
}

void XListPanorama::DoClick(const IntPoint& point, const EventModifiers* modifiers) {
  const int32_t answer = ClickItemAt(point, modifiers);
  if (answer == 1 && modifiers != nullptr && modifiers->clickCount > 1) DoListCommand(kListCommandOpen);
}

void XListPanorama::ClickTimerFired() {
  // The pending state is copied and cleared before any hook runs, so SelectionChanged finds the
  // timer disarmed. Below, IndexOfItem comes before IsSelected because IsSameItem may read the
  // item, which must first be known to be in the list.
  void* pending = itsPendingItem;
  itsTimerArmed = 0;
  if (itsClickTimer != nullptr) itsClickTimer->SetNextFireTime(-1);
  itsPendingItem = nullptr;
  // Only an item that is still one of the list's acts.
  if (itsSelection != nullptr && itsSelection->GetCount() > 1 && pending != nullptr && IndexOfItem(pending) != -1 &&
      IsSelected(pending)) {
    DeleteSelectionArray();
    AddToSelection(pending);
    SelectionChanged();
    Refresh();
  }
}

// The arrows move from the edge of the selection: with rows 2 to 4 selected, Up selects 1 and Down
// selects 5, and shift adds the row instead of replacing the selection. With nothing selected, Up
// starts at the last row and Down at the first. The keys handled here are used up even when the
// list is disabled or inactive.
void XListPanorama::DoKeyDown(KeyEventRecord* key, EventModifiers* modifiers) {
  if (key == nullptr) {
    CPanorama::DoKeyDown(key, modifiers);
    return;
  }
  const bool usable = IsEnabled() && IsActive();
  const bool shift = modifiers != nullptr && modifiers->shift != 0;
  const int32_t count = CountItems();
  switch (key->firstCharacter) {
    case kCharUpArrow:
      if (itsItems != nullptr && usable) {
        const int32_t f = FirstSelectedIndex();
        if (f >= 1 && f < count)
          SelectIndex(f - 1, true, !shift);
        else if (f == -1 && !shift && count > 0)
          SelectIndex(count - 1, true, true);
      }
      return;
    case kCharDownArrow:
      if (itsItems != nullptr && usable) {
        const int32_t l = LastSelectedIndex();
        if (l >= 0 && l < count - 1)
          SelectIndex(l + 1, true, !shift);
        else if (l == -1 && !shift && count > 0)
          SelectIndex(0, true, true);
      }
      return;
    case kCharEnter:
    case kCharReturn:
      if (usable) DoListCommand(kListCommandOpen);
      return;
    case 8:
      if (usable) DoListCommand(kListCommandDelete);
      return;
    case kCharBackspace:
      if (usable && modifiers != nullptr && modifiers->command != 0) DoListCommand(kListCommandDelete);
      return;
    default:
      // Other keys go straight to the bureaucrat's handling, past that of the panorama and the
      // pane.
      CBureaucrat::DoKeyDown(key, modifiers);
      return;
  }
}

void XListPanorama::ChangeSize(const IntRect& change, bool refresh) {
  CPane::ChangeSize(change, refresh);
  const IntRect bounds = GetBounds();
  int32_t frameWidth = 0, frameHeight = 0;
  GetFrameSize(&frameWidth, &frameHeight);
  const IntPoint old = GetPosition();
  // When the frame grows near the end, the position is pulled back so that no gap opens: content
  // of 500 in a frame of 250 allows at most 250, so 300 becomes 250. The lower limit is applied
  // last, because content smaller than the frame gives a negative value: 57 - 100 = -43 becomes 0.
  int32_t h = std::min(old.h, bounds.right - frameWidth);
  int32_t v = std::min(old.v, bounds.bottom - frameHeight);
  h = std::max(h, bounds.left);
  v = std::max(v, bounds.top);
  if (h != old.h || v != old.v) {
    ScrollByAndCalibrate(IntPoint{v, h}, false, false);
    Refresh();
  }
}

// ---------------------------------------------------------------------------
// Drawing

bool BeginListDrawing(CPanorama* pane, const IntRect& rect, ListDrawing* drawing) {
  if (pane == nullptr || drawing == nullptr) return false;
  drawing->context = pane->BeginDrawing();
  host::GraphicsContext* c = drawing->context;
  if (c == nullptr) return false;
  AppearanceState look{};
  FillAppearanceStateForPane(&look, pane);
  pane->BuildListColors(&drawing->colours, &drawing->table, &look);
  // The images of two pane points give both origin and scale. If (0,0) maps to (0,200) and (1,1)
  // to (1,199), the scale is 1 across and -1 down, so the caller can draw in pane coordinates
  // whichever way the context's axis runs.
  const host::Point p0 = pane->PaneToCocoaPoint(IntPoint{0, 0});
  const host::Point p1 = pane->PaneToCocoaPoint(IntPoint{1, 1});
  c->SaveGState();
  c->TranslateCTM(p0.x, p0.y);
  c->ScaleCTM(p1.x - p0.x, p1.y - p0.y);
  drawing->area = rect;
  IntRect visible;
  if (IntersectIntRects(drawing->area, pane->GetVisibleRect(), &visible)) drawing->area = visible;
  const IntRect& a = drawing->area;
  const host::Rect box{double(a.left), double(a.top), double(a.right - a.left), double(a.bottom - a.top)};
  c->ClipToRect(box);
  ThemeRGBA ground = drawing->table.textBackground;
  if (pane->itsThreeColors[1].enabled != 0) {
    const RGBColor16& custom = pane->itsThreeColors[1].colours[0];
    // Colour parts run from 0 to 65535 and the context takes 0 to 1; dividing by a floating-point
    // number keeps the fraction.
    ground = ThemeRGBA{custom.red / 65535.0, custom.green / 65535.0, custom.blue / 65535.0, 1};
  }
  c->SetFillColor(host::RGBA{ground.red, ground.green, ground.blue, ground.alpha});
  c->FillRect(box);
  return true;
}

// Call this only after BeginListDrawing returned true. The state is restored before the context is
// given up, and clearing the pointer makes a second call do nothing.
void EndListDrawing(CPanorama* pane, ListDrawing* drawing) {
  if (pane == nullptr || drawing == nullptr || drawing->context == nullptr) return;
  drawing->context->RestoreGState();
  pane->EndDrawing(drawing->context);
  drawing->context = nullptr;
}

void XListPanorama::DrawContent(const IntRect& rect) {
  host::GraphicsContext* context = BeginDrawing();
  if (context == nullptr) return;
  ListColorTable colours;
  ThemeColorTable theme;
  AppearanceState look;
  FillAppearanceStateForPane(&look, this);
  BuildListColors(&colours, &theme, &look);
  const bool usable = IsEnabled() && IsActive();
  // The shade runs from darker to lighter by the same amount, and is four times weaker when the
  // list is disabled or inactive.
  colours.selectionShade[0] = usable ? -kSelectionShadeActive : -kSelectionShadeInactive;
  colours.selectionShade[1] = usable ? kSelectionShadeActive : kSelectionShadeInactive;
  context->SaveGState();
  const host::Rect clip = PaneToCocoaRect(rect);
  context->ClipToRect(clip);
  auto fill = [&](const ThemeRGBA& c, const host::Rect& r) {
    context->SetFillColor(host::RGBA{c.red, c.green, c.blue, c.alpha});
    context->FillRect(r);
  };
  if (itsThreeColors[1].enabled != 0) {
    const RGBColor16& c = itsThreeColors[1].colours[0];
    fill(ThemeRGBA{c.red / 65535.0, c.green / 65535.0, c.blue / 65535.0, 1}, clip);
  } else if (itsFillBackground == 1) {
    fill(theme.textBackground, clip);
  }
  const int32_t count = CountItems();
  if (count > 0) {
    const int32_t first = IndexAtPoint(rect.top), last = IndexAtPoint(rect.bottom);
    const int32_t left = GetPosition().h;
    // The first row's top is looked up once; the rows below follow it.
    int32_t nextTop = -1;
    // IndexAtPoint can answer -1 or the count, so both ends are limited here.
    for (int32_t index = std::max(first, 0); index <= last && index < count; ++index) {
      void* item = ItemAtIndex(index);
      if (item == nullptr) continue;
      int32_t height = 0;
      int32_t top = 0;
      if (nextTop < 0) {
        top = GetItemTop(item, &height);
      } else {
        top = nextTop;
        height = GetItemRowHeight(item);
      }
      nextTop = top + height;
      const host::Rect row = PaneToCocoaRect(IntRect{top, left, top + height, left + GetWidth()});
      // The first unit of each row is left unpainted, so the ground shows between rows: a row at
      // 19 with height 19 is painted from 20 to 38.
      const host::Rect painted{row.x, row.y + 1, row.width, row.height - 1};
      const bool selected = IsSelected(item);
      if (selected) {
        if (itsThreeColors[0].enabled != 0)
          DrawShadedBar(context, &theme.theme535, 1, 1, -0.1, 0.1, painted);
        else
          DrawShadedBar(context, &colours.selection, 1, 1, colours.selectionShade[0], colours.selectionShade[1],
                        painted);
      } else if (itsGradientSpecs[0].enabled != 0) {
        DrawBevelFrame(context, itsGradientSpecs[0].colour1, 0, 0, itsGradientSpecs[0].value1,
                       itsGradientSpecs[0].value2, painted);
      } else {
        // Stripes follow the display index, so they stay regular after sorting or reversing; odd
        // indexes take the second colour.
        fill(itsAlternateRows != 0 && index % 2 == 1 ? colours.colour2 : colours.colour1, painted);
      }
      ThemeRGBA ink = selected ? colours.selectedText : theme.text;
      // A custom text colour replaces the theme's ink on selected rows too, which is why such rows
      // get a different selection bar above.
      if (itsThreeColors[0].enabled != 0) {
        const RGBColor16& c = itsThreeColors[0].colours[0];
        ink = ThemeRGBA{c.red / 65535.0, c.green / 65535.0, c.blue / 65535.0, 1};
      }
      // The ink is set as the fill colour before the cells are drawn, so DrawCell can start from
      // it.
      context->SetFillColor(host::RGBA{ink.red, ink.green, ink.blue, 1});
      if (item != nullptr && itsInfoBar != nullptr) {
        const int32_t edge = int32_t(row.y + row.height);
        for (int32_t c = 1; c <= itsInfoBar->CountColumns(); ++c)
          DrawCell(itsInfoBar->GetColumn(c), item, context, edge, selected, 0, 0, 0);
      }
    }
  }
  // The row clip ends here, so DrawAfterRows may paint outside the update rectangle, but still
  // within the open drawing.
  context->RestoreGState();
  DrawAfterRows(context, &theme);
  EndDrawing(context);
}
