/*
 * Shows lists of page-size and stroke presets in sortable columns and builds the header bars above
 * them. The template holds the behaviour both lists share: drawing cells, keeping the selection,
 * adding, deleting and naming. Each pane supplies only its cell texts, sort kinds, commands and
 * default name. Pane and bar are tied by column kind, since the bar's columns decide what a cell
 * draws, where it is drawn and what the list is sorted by. The presets sit in a working list that
 * the pane changes but does not own, while the selection holds separate copies that the pane must
 * delete.
 */
#include "app/PresetListPanes.h"

#include <cmath>

#include "foundation/Numbers.h"
#include "host/Graphics.h"
#include "host/Text.h"
#include "widgets/ControlMetrics.h"
#include "widgets/ThemeButtonMetrics.h"

namespace {

int32_t TitleInset(int32_t controlSize) {
  int32_t horizontal = 0;
  GetTitleInset(controlSize, &horizontal, nullptr);
  return horizontal;
}

// The kind of the bar's column shown by the header button, and its left
// edge in the list's coordinates (the bar's columns move with its scroll
// offset).
bool ColumnPlace(ListColumnsSide* bar, CPane* column, int32_t* left, int32_t* width) {
  // Columns count from 1. On false, left and width stay untouched, so the caller must not use
  // them.
  if (bar == nullptr) return false;
  for (int32_t i = 1; i <= bar->CountColumns(); ++i) {
    if (bar->GetColumn(i) != column) continue;
    *left = bar->GetColumnLeft(i) + bar->GetScrollOffset();
    *width = bar->GetColumnWidth(i);
    return true;
  }
  return false;
}

}  // namespace

// ---------------------------------------------------------------------------
// The shared pane

template <class Preset>
PresetListPane<Preset>::PresetListPane(CView* scrollPane, CBureaucrat* supervisor, int32_t width,
                                       int32_t height, int32_t h, int32_t v, int32_t horizontalSizing,
                                       int32_t verticalSizing, int32_t controlSize, int32_t decimals)
    : XListPanorama(scrollPane, supervisor, width, height, h, v, horizontalSizing, verticalSizing),
      itsMeasureDecimals(decimals),
      itsControlSize(controlSize) {
  // At most one preset is selected.
  itsMultipleSelection = 0;
}

// The array has to go here, while this class's override can still be reached: once the base
// destructor runs, a virtual call no longer arrives at the code that knows the entries' type.
template <class Preset>
PresetListPane<Preset>::~PresetListPane() {
  // The entries are this pane's; the presets are the dialog's.
  DeleteSelectionArray();
}

// The Remove button takes the same path as the list's own delete command, so both leave the same
// selection and bounds behind.
template <class Preset>
bool PresetListPane<Preset>::DoCommand(CommandNumber command, void* argument) {
  if (command == RemoveCommand()) {
    DoListCommand(kListCommandDelete);
    return true;
  }
  return XListPanorama::DoCommand(command, argument);
}

// Draws one cell's text on a single line, shortened in the middle when too long. With a column at
// 100, 80 wide, and an inset of 5, the text starts at 104 and may take 70. The centre is cut to a
// whole number: a row edge of 38 gives 28.5, hence 28.
template <class Preset>
void PresetListPane<Preset>::DrawCell(CPane* column, void* item, host::GraphicsContext* context,
                                      int32_t rowEdge, bool, int32_t, int32_t, int32_t) {
  if (context == nullptr || item == nullptr || column == nullptr) return;
  int32_t left = 0, width = 0;
  if (!ColumnPlace(itsInfoBar, column, &left, &width)) return;
  const int32_t kind = static_cast<XSizerListButton*>(column)->GetColumnKind();
  xCFStringHandler text;
  bool isName = false;
  // False means the column kind is unknown to the pane. A preset without a name still returns true
  // and draws empty text.
  if (!CellText(kind, static_cast<const Preset*>(item), &text, &isName)) return;
  // The name keeps the pane's title inset; the lengths that of the regular
  // size.
  const int32_t inset = TitleInset(isName ? itsControlSize : kControlSizeRegular);
  host::ThemeTextInfo info;
  info.state = 1;
  info.fontId = host::kThemeFontLabel;
  info.horizontalFlush = host::kTextFlushLeft;
  info.verticalFlush = host::kTextFlushMiddle;
  info.truncationPosition = host::kTruncateMiddle;
  info.truncationMaxLines = 1;
  const double centre = std::trunc(rowEdge - 9.5);
  text.DrawInBox(context, &info, left + inset - 1, centre, width - 2 * inset);
}

// Returns false and leaves the order alone when the bar's sort column has no sort kind, which
// includes a bar without a sort column.
template <class Preset>
bool PresetListPane<Preset>::SortItems() {
  if (itsInfoBar == nullptr || itsItems == nullptr) return false;
  const int32_t kind = SortKindOf(itsInfoBar->GetSortColumnKind());
  if (kind == 0) return false;
  return SortPresets(kind);
}

// An existing array is kept, so a repeated call neither loses nor leaks the entries in it.
template <class Preset>
void PresetListPane<Preset>::MakeSelectionArray() {
  if (itsSelection == nullptr) itsSelection = new CPtrArray<Preset>(10, true);
}

// Entries are deleted one by one as Preset objects before the array itself. Clearing the pointer
// makes a second call harmless and lets MakeSelectionArray start afresh.
template <class Preset>
void PresetListPane<Preset>::DeleteSelectionArray() {
  if (itsSelection == nullptr) return;
  for (int32_t i = 1; i <= itsSelection->GetCount(); ++i)
    delete static_cast<Preset*>(itsSelection->GetItem(i));
  delete itsSelection;
  itsSelection = nullptr;
}

// The entry is a copy that the selection owns, so it stays valid after the preset in the working
// list is deleted. It must be released through DeleteSelectionEntry or DeleteSelectionArray.
template <class Preset>
void* PresetListPane<Preset>::MakeSelectionEntry(void* item) {
  if (item == nullptr) return nullptr;
  auto* entry = new Preset();
  entry->CopyFrom(static_cast<const Preset*>(item));
  return entry;
}

template <class Preset>
void PresetListPane<Preset>::DeleteSelectionEntry(void* entry) {
  delete static_cast<Preset*>(entry);
}

// Compares contents, not addresses, because entries are copies. Two presets that do not differ
// therefore both match one entry. Null matches nothing, not even another null.
template <class Preset>
bool PresetListPane<Preset>::IsSameItem(const void* item, const void* entry) {
  return item != nullptr && entry != nullptr &&
         !static_cast<const Preset*>(item)->Differs(static_cast<const Preset*>(entry));
}

template <class Preset>
void PresetListPane<Preset>::DoListCommand(int32_t command) {
  if (command != kListCommandDelete) return;
  if (itsItems == nullptr || itsItems->GetCount() == 0 || itsSelection == nullptr ||
      itsSelection->GetCount() == 0)
    return;
  bool deleted = false;
  // Takes the first entry until none is left. The entry is dropped even when no preset matches it,
  // otherwise the loop would not end.
  while (itsSelection->GetCount() > 0) {
    void* entry = itsSelection->GetItem(1);
    if (void* preset = FindItemForEntry(entry)) {
      // The preset leaves the working list before it is deleted, so the list never holds a
      // dangling pointer. The entry is still needed for the lookup and goes last.
      itsItems->Remove(preset);
      delete static_cast<Preset*>(preset);
      deleted = true;
    }
    itsSelection->RemoveAt(1);
    DeleteSelectionEntry(entry);
  }
  if (!deleted) return;
  // The bounds follow the new item count before the redraw, and the supervisor hears of the change
  // only once list and selection agree.
  AdjustBoundsToItems();
  SortItems();
  Refresh();
  SelectionChanged();
}

// A command of 0 means none is set, and nothing is sent.
template <class Preset>
void PresetListPane<Preset>::SelectionChanged() {
  if (itsSupervisor != nullptr && itsCommands[1] != 0) itsSupervisor->DoCommand(itsCommands[1]);
}

// The new preset starts as a copy of the selected one, or with the defaults of Preset when nothing
// is selected, and ends up as the sole selection. The working list takes the pointer, so it must
// not be deleted here.
template <class Preset>
void PresetListPane<Preset>::AddNewItem() {
  if (itsItems == nullptr) return;
  auto* preset = new Preset();
  if (const auto* selected = static_cast<const Preset*>(LastSelectedItem())) preset->CopyFrom(selected);
  xCFStringHandler name;
  if (preset->HasName()) name.Assign(preset->GetName());
  // The name is settled before the preset is appended; otherwise the search for a free name would
  // also meet the new preset itself.
  MakeUniqueName(&name);
  preset->SetName(&name);
  itsItems->Append(preset);
  AdjustBoundsToItems();
  SortAndRedraw();
  // Dropping the old selection first keeps to the one selected preset. It must not happen before
  // CopyFrom above, which still reads the selected item.
  DeleteSelectionArray();
  AddToSelection(preset);
  Refresh();
  SelectionChanged();
}

// Returns the first match as the list's own object, not a copy. A preset without a name counts as
// having an empty one, so an empty name finds it.
template <class Preset>
Preset* PresetListPane<Preset>::FindItemByName(const xCFStringHandler* name) {
  if (name == nullptr || itsItems == nullptr) return nullptr;
  for (int32_t i = 1; i <= itsItems->GetCount(); ++i) {
    auto* preset = static_cast<Preset*>(itsItems->GetItem(i));
    if (preset == nullptr) continue;
    const xCFStringHandler* own = preset->GetName();
    const bool same = own != nullptr ? own->IsEqualTo(name) : name->IsEmpty();
    if (same) return preset;
  }
  return nullptr;
}

template <class Preset>
void PresetListPane<Preset>::MakeUniqueName(xCFStringHandler* name) {
  if (name == nullptr) return;
  xCFStringHandler base;
  if (name->IsEmpty())
    base.AppendResString(kPreferencesDialogTexts, BaseNameItem());
  else
    base.Assign(name);
  // The number is appended even when the base itself is free.
  for (int32_t n = 1; n > 0; ++n) {
    // Each pass starts again from the base, so the numbers do not pile up: after 1 comes 2, not
    // 12. With 3 presets at most three candidates can be taken, so the loop ends by n = 4.
    name->Assign(&base);
    name->AppendNumber(0, false, n);
    if (FindItemByName(name) == nullptr) return;
  }
}

// Only the way lengths are written changes; the presets keep their values. Passing redraw as false
// lets a caller change unit and decimals together and refresh once.
template <class Preset>
void PresetListPane<Preset>::SetMeasureUnit(int32_t unit, bool redraw) {
  if (unit == itsMeasureUnit) return;
  itsMeasureUnit = unit;
  if (redraw) Refresh();
}

template <class Preset>
void PresetListPane<Preset>::SetMeasureDecimals(int32_t decimals, bool redraw) {
  if (decimals == itsMeasureDecimals) return;
  itsMeasureDecimals = decimals;
  if (redraw) Refresh();
}

// The template's bodies are in this file and the header declares these two instantiations extern,
// so a pane for another preset type needs a line in both places.
template class PresetListPane<XPageSize>;
template class PresetListPane<XStroke>;

// ---------------------------------------------------------------------------
// The two panes

SPIRELLE_REGISTER_CLASS(XPageSizesPane, XListPanorama)

XPageSizesPane::XPageSizesPane(CView* scrollPane, CBureaucrat* supervisor, int32_t width, int32_t height,
                               int32_t h, int32_t v, int32_t horizontalSizing, int32_t verticalSizing,
                               int32_t controlSize)
    : PresetListPane<XPageSize>(scrollPane, supervisor, width, height, h, v, horizontalSizing, verticalSizing,
                                controlSize, 2) {}

XPageSizesPane::~XPageSizesPane() = default;

// A result of 0 makes SortItems leave the list as it is.
int32_t XPageSizesPane::SortKindOf(int32_t columnKind) {
  switch (columnKind) {
    case kPageSizeColumnName:
      return kSortPresetsByName;
    case kPageSizeColumnWidth:
      return kSortPresetsBySize;
    case kPageSizeColumnHeight:
      return kSortPresetsByHeight;
    default:
      return 0;
  }
}

// Sets isName only for the name column, so the caller must start it at false. The text is added to
// out, which is expected to arrive empty.
bool XPageSizesPane::CellText(int32_t columnKind, const XPageSize* preset, xCFStringHandler* out,
                              bool* isName) {
  switch (columnKind) {
    case kPageSizeColumnName:
      *isName = true;
      if (preset->GetName() != nullptr) out->Assign(preset->GetName());
      return true;
    case kPageSizeColumnWidth:
      out->AppendMeasure(itsMeasureUnit, itsMeasureDecimals, true, true, preset->itsWidth);
      return true;
    case kPageSizeColumnHeight:
      out->AppendMeasure(itsMeasureUnit, itsMeasureDecimals, true, true, preset->itsHeight);
      return true;
    default:
      return false;
  }
}

SPIRELLE_REGISTER_CLASS(XStrokesPane, XListPanorama)

XStrokesPane::XStrokesPane(CView* scrollPane, CBureaucrat* supervisor, int32_t width, int32_t height,
                           int32_t h, int32_t v, int32_t horizontalSizing, int32_t verticalSizing,
                           int32_t controlSize)
    : PresetListPane<XStroke>(scrollPane, supervisor, width, height, h, v, horizontalSizing, verticalSizing,
                              controlSize, 4) {}

XStrokesPane::~XStrokesPane() = default;

int32_t XStrokesPane::SortKindOf(int32_t columnKind) {
  if (columnKind == kStrokeColumnName) return 1;   // by name
  if (columnKind == kStrokeColumnWidth) return 2;  // by weight
  return 0;
}

bool XStrokesPane::CellText(int32_t columnKind, const XStroke* preset, xCFStringHandler* out, bool* isName) {
  if (columnKind == kStrokeColumnName) {
    *isName = true;
    if (preset->GetName() != nullptr) out->Assign(preset->GetName());
    return true;
  }
  if (columnKind == kStrokeColumnWidth) {
    out->AppendMeasure(itsMeasureUnit, itsMeasureDecimals, true, true, preset->itsWeight);
    return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// The header bars

namespace {

// Neighbouring columns overlap by one point: a name column ending at 234 is 235 wide, and the next
// one has its left edge at 234. A resize command of 0 means none.
struct ColumnSpec {
  int32_t titleList, titleItem, kind, left, width, minimum, maximum;  // maximum -1: none
  CommandNumber resize;
  bool nextAbsorbs;
};

XSizerListButton* MakeColumn(XListInfoBar* bar, const ColumnSpec& s, int32_t height, int32_t inset) {
  auto* column = new XSizerListButton(bar, bar, bar, kButtonToggle, kBezelTheme, s.titleList, s.titleItem,
                                      s.kind, 0, 0, 0, 0, s.width, height, s.left, 0, kSizeFollowsLeft,
                                      kSizeFollowsTop, 0, kThemeListHeaderButton, 0, false);
  column->SetColumnKind(s.kind);
  column->SetTitleIndent(inset);
  column->SetSortDirection(kSortAscending);
  column->itsCanDrag = 0;
  column->itsMinimumWidth = s.minimum;
  column->itsMaximumWidth = s.maximum;
  column->itsResizeCommand = s.resize;
  column->itsNextColumnAbsorbs = s.nextAbsorbs ? 1 : 0;
  // The order of appending is the order in which the bar counts its columns, so callers make them
  // from left to right.
  bar->itsColumns->Append(column);
  return column;
}

// The untitled header at the bar's right end, above the vertical scroll
// bar.
void MakeFiller(XListInfoBar* bar, int32_t width, int32_t height, int32_t fillerSizing) {
  // Placed by the layout at the last column's right edge, W - S - 1.
  const int32_t s = GetScrollBarWidth(1) + 2;
  bar->itsFiller =
      new XIconTextButton(bar, bar, kButtonPush, kBezelTheme, 0, 0, 0, 0, 0, 0, 0, s, height, width - s, 0,
                          fillerSizing, kSizeFollowsTop, kThemeListHeaderButton, 0, false, false, 1);
}

}  // namespace

SPIRELLE_REGISTER_CLASS(XPageSizeInformPane, XListInfoBar)

XPageSizeInformPane::XPageSizeInformPane(int32_t nameEnd, int32_t widthEnd, CView* enclosure,
                                         CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h,
                                         int32_t v, int32_t horizontalSizing, int32_t verticalSizing,
                                         int32_t fillerSizing, int32_t controlSize)
    : XListInfoBar(enclosure, supervisor, width, height, h, v, horizontalSizing, verticalSizing) {
  itsClampToBar = 1;
  const int32_t W = width, S = GetScrollBarWidth(controlSize);
  const int32_t I = TitleInset(controlSize), A = I + 70;
  // The width column's end is settled first, since the default name end is measured back from it.
  // With W 400, S 15 and I 5, A is 75, b is 400 - 15 - 1 - 75 = 309 and a is 234. The columns then
  // start at 0, 234 and 309 with widths 235, 76 and 76, the last ending at 384, just before the
  // scroll bar's 15 points.
  int32_t b = widthEnd, a = nameEnd;
  if (b == -1) b = W - S - 1 - A;
  if (a == -1) a = b - A;
  itsNameColumn = MakeColumn(
      this,
      {kPageSizeColumnTitles, 1, kPageSizeColumnName, 0, a + 1, W / 3, W - 2 * A, kPageSizeNameResize, true},
      height, I);
  itsWidthColumn = MakeColumn(
      this, {kPageSizeColumnTitles, 2, kPageSizeColumnWidth, a, b - a + 1, A, -1, kPageSizeWidthResize, true},
      height, I);
  itsHeightColumn = MakeColumn(
      this, {kPageSizeColumnTitles, 3, kPageSizeColumnHeight, b, W - S - b, A, -1, 0, false}, height, I);
  MakeFiller(this, W, height, fillerSizing);
  // Comes last because the layout places the filler by the last column, so both must exist.
  LayoutColumns();
}

XPageSizeInformPane::~XPageSizeInformPane() = default;

// Undoes the constructor's a + 1: a width of 235 gives back 234. The -1 for a missing column reads
// as the default layout when passed in again.
int32_t XPageSizeInformPane::GetNameButtonEndPos() {
  return itsNameColumn != nullptr ? itsNameColumn->GetWidth() - 1 : -1;
}

// The column's position moves with scrolling, so the offset is added back to get the same end
// however far the bar is scrolled. With the left edge at 234 and a width of 76, the result is 309.
int32_t XPageSizeInformPane::GetWidthButtonEndPos() {
  if (itsWidthColumn == nullptr) return -1;
  int32_t left = 0, top = 0;
  itsWidthColumn->GetPosition(&left, &top);
  return left + GetScrollOffset() + itsWidthColumn->GetWidth() - 1;
}

SPIRELLE_REGISTER_CLASS(XStrokesInformPane, XListInfoBar)

XStrokesInformPane::XStrokesInformPane(int32_t nameEnd, CView* enclosure, CBureaucrat* supervisor,
                                       int32_t width, int32_t height, int32_t h, int32_t v,
                                       int32_t horizontalSizing, int32_t verticalSizing, int32_t fillerSizing,
                                       int32_t controlSize)
    : XListInfoBar(enclosure, supervisor, width, height, h, v, horizontalSizing, verticalSizing) {
  itsClampToBar = 1;
  const int32_t W = width, S = GetScrollBarWidth(controlSize);
  const int32_t I = TitleInset(controlSize);
  int32_t a = nameEnd;
  // With W 340, S 15 and I 5 the name ends at 340 - 15 - 1 - 5 - 115 = 204. The name column is
  // then 205 wide and the weight column 121, starting at 204. W / 3 is 113, so the name may be
  // sized from 113 to 227.
  if (a == -1) a = W - S - 1 - I - 115;
  itsNameColumn = MakeColumn(
      this, {kStrokeColumnTitles, 1, kStrokeColumnName, 0, a + 1, W / 3, W - W / 3, kStrokeNameResize, true},
      height, I);
  itsWidthColumn = MakeColumn(
      this, {kStrokeColumnTitles, 2, kStrokeColumnWidth, a, W - S - a, W / 3, -1, 0, false}, height, I);
  MakeFiller(this, W, height, fillerSizing);
  LayoutColumns();
}

XStrokesInformPane::~XStrokesInformPane() = default;

int32_t XStrokesInformPane::GetNameButtonEndPos() {
  return itsNameColumn != nullptr ? itsNameColumn->GetWidth() - 1 : -1;
}
