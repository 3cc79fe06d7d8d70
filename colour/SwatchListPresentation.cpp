// How a swatch list is shown in its list widget: the grid and list
// geometry, drawing ranges, the selection and the states of the action
// pop-up's commands, the in-place name field, and switching and collapsing
// the views.
#include <algorithm>

#include "colour/ColorObj.h"
#include "colour/Paint.h"
#include "colour/SwatchList.h"
#include "colour/SwatchWidgets.h"
#include "foundation/PtrArray.h"

namespace {

// Titles of the copy and delete commands: without a name, and the word
// before a swatch's name.
constexpr int32_t kSwatchTitleList = 2005;
constexpr int32_t kCopyTitleUnnamed = 18, kCopyTitleNamed = 19;
constexpr int32_t kDeleteTitleUnnamed = 20, kDeleteTitleNamed = 21;
constexpr int32_t kWordSeparatorList = 3002, kWordSeparator = 5;
// The name field's room beside a row: the swatch before it, the buttons
// after it.
constexpr int32_t kNameFieldInset = 26;
constexpr int32_t kNameFieldRoom = 47;

}  // namespace

// ---------------------------------------------------------------------------
// Geometry

namespace {

// The 1-based place of the paint in the visible list, 0 when absent.
int32_t PlaceOf(const XColorsDoc_MixIn* list, const xGradient_or_xColor* paint) {
  // Compares addresses, not contents: an equal paint that is not itself an entry gives 0. The
  // count and entries are those of the visible list, so places shift with the filter.
  if (paint == nullptr) return 0;
  const int32_t count = list->GetSwatchCount();
  for (int32_t i = 1; i <= count; ++i)
    if (list->GetSwatchAt(i) == paint) return i;
  return 0;
}

}  // namespace

void XColorsDoc_MixIn::GetSwatchGridPosition(const xGradient_or_xColor* paint, IntPoint* point) const {
  if (point == nullptr) return;
  *point = IntPoint{};
  const int32_t count = GetSwatchCount();
  if (itsListOptions.ViewType != kSwatchGridView || count == 0 || itsColorsList == nullptr) return;
  // At least 1, because the size is a divisor here and below.
  const int32_t s = std::max(itsColorsList->GetTileSize(), 1);
  // At least one column, however narrow the widget.
  const int32_t n = std::max((itsColorsList->GetFrameWidth() - 1) / s, 1);
  if (paint == nullptr) {
    const int32_t i = count;
    // One row more than the last swatch's row index, plus 1. Example: 7 swatches in 5 columns of
    // 20 give v = 20 x (6 / 5 + 1) + 1 = 41 and h = 20 x (6 mod 5) = 20. UpdateListBounds uses v
    // as the bottom.
    point->v = s * ((i - 1) / n + 1) + 1;
    point->h = s * ((i - 1) % n);
    return;
  }
  const int32_t i = PlaceOf(this, paint);
  // The point stays (0, 0), which is also the origin of the first cell; a caller that must tell
  // the two apart has to ask ContainsSwatch.
  if (i == 0) return;
  point->v = s * ((i - 1) / n);
  point->h = s * ((i - 1) % n);
}

xGradient_or_xColor* XColorsDoc_MixIn::SwatchAtGridPosition(const IntPoint& point) const {
  // Negative points are turned away first, since integer division rounds towards zero and would
  // put v = -5 into row 0.
  if (itsListOptions.ViewType != kSwatchGridView || itsColorsList == nullptr || point.v < 0 || point.h < 0)
    return nullptr;
  const int32_t s = std::max(itsColorsList->GetTileSize(), 1);
  const int32_t n = std::max((itsColorsList->GetFrameWidth() - 1) / s, 1);
  // Computed in 64 bits, as rows times columns may exceed 32. Example: size 20, 5 columns, v 25
  // and h 45 give 5 x 1 + 2 + 1 = 8. The size and columns must be worked out as in
  // GetSwatchGridPosition, or clicks and cells drift apart.
  const int64_t index = int64_t(n) * (point.v / s) + point.h / s + 1;
  if (index < 1 || index > GetSwatchCount()) return nullptr;
  return GetSwatchAt(int32_t(index));
}

namespace {
int32_t RowHeightOf(SwatchListWidget* widget) {
  // Without a widget, or with a smaller row height, the minimum of 20 applies, so callers can
  // divide by the result.
  return std::max(widget != nullptr ? widget->GetRowHeight() : 0, kSwatchMinimumRowHeight);
}
}  // namespace

int32_t XColorsDoc_MixIn::GetSwatchListOffset(const xGradient_or_xColor* paint) const {
  const int32_t count = GetSwatchCount();
  if (itsListOptions.ViewType != kSwatchListView || count == 0) return 0;
  const int32_t r = RowHeightOf(itsColorsList);
  int32_t rows = 0;
  for (int32_t i = 1; i <= count; ++i) {
    const xGradient_or_xColor* entry = GetSwatchAt(i);
    // Tested before the entry itself is counted, so the offset is the height of the rows above it:
    // the third swatch at row height 20 starts at 40.
    if (paint != nullptr && entry == paint) return r * rows;
    if (entry != nullptr) ++rows;
  }
  // Without a paint the loop finds no match and the full height is answered, 5 rows of 20 giving
  // 100. A paint that is not in the list ends here with 0, the same as the first row.
  return paint == nullptr ? r * count : 0;
}

xGradient_or_xColor* XColorsDoc_MixIn::SwatchAtListPosition(const IntPoint& point) const {
  if (itsListOptions.ViewType != kSwatchListView || point.v < 0) return nullptr;
  // Only v matters, so a point anywhere across the row hits it. Example: v 45 at row height 20
  // gives 45 / 20 + 1 = 3.
  const int32_t index = point.v / RowHeightOf(itsColorsList) + 1;
  if (index > GetSwatchCount()) return nullptr;
  return GetSwatchAt(index);
}

bool XColorsDoc_MixIn::UpdateListBounds() {
  if (itsColorsList == nullptr) return false;
  int32_t bottom = 0;
  if (itsListOptions.ViewType == kSwatchListView) {
    // Asking for the place of no paint gives the end of the list, here and in the grid branch; an
    // empty list has bottom 0 in both.
    bottom = GetSwatchListOffset(nullptr);
  } else {
    IntPoint end;
    GetSwatchGridPosition(nullptr, &end);
    bottom = end.v;
  }
  const int32_t right = itsColorsList->GetContentWidth();
  IntRect bounds;
  itsColorsList->GetListBounds(&bounds);
  // Equal bounds leave the widget alone, scroll position included.
  if (bounds.bottom == bottom && bounds.right == right) return false;
  itsColorsList->SetListBounds(IntRect{0, 0, bottom, right});
  itsColorsList->ScrollSelectionIntoView();
  return true;
}

void XColorsDoc_MixIn::DrawSwatchRange(int32_t first, int32_t last, void* drawing) {
  const int32_t count = GetSwatchCount();
  if ((first <= 0 && last <= 0) || itsColorsList == nullptr || count == 0) return;
  if (last == 0 || last < 0 || last > count) last = count;
  // Example with 10 swatches: (3, 0) draws 3 to 10, (-2, 4) draws 1 to 4, and (0, 0) has already
  // returned above. A first beyond the count draws nothing.
  first = std::max(first, 1);
  for (int32_t i = first; i <= last; ++i) {
    const xGradient_or_xColor* paint = GetSwatchAt(i);
    if (paint == nullptr) continue;
    if (itsListOptions.ViewType == kSwatchListView)
      itsColorsList->DrawSwatchRow(paint, i, drawing);
    else if (itsListOptions.ViewType == kSwatchGridView)
      itsColorsList->DrawSwatchTile(paint, i, false, drawing);
  }
}

// ---------------------------------------------------------------------------
// Selection

void XColorsDoc_MixIn::ScrollToSelectedSwatch() {
  if (itsColorsList != nullptr) itsColorsList->ScrollSelectionIntoView();
}

void XColorsDoc_MixIn::InvalidateSwatchCell(const xGradient_or_xColor* paint) {
  if (itsColorsList == nullptr || paint == nullptr) return;
  if (itsListOptions.ViewType == kSwatchListView)
    itsColorsList->InvalidateItemRow(paint);
  else if (itsListOptions.ViewType == kSwatchGridView)
    itsColorsList->InvalidateItemTile(paint);
}

void XColorsDoc_MixIn::RedrawSwatchList() {
  if (itsColorsList != nullptr) itsColorsList->Redraw();
}

void XColorsDoc_MixIn::SelectSwatch(xGradient_or_xColor* paint) {
  // Selecting the selected swatch again does nothing at all, so the command states below are not
  // refreshed by such a call.
  if (paint == itsSelectedSwatch) return;
  xGradient_or_xColor* old = itsSelectedSwatch;
  itsSelectedSwatch = paint;
  // The old swatch is still handed to the widget, so it must not have been deleted yet.
  // RebuildFilteredSwatches clears the selection before it deletes the copies for this reason.
  // Null is accepted for either swatch.
  InvalidateSwatchCell(old);
  InvalidateSwatchCell(paint);
  ScrollToSelectedSwatch();
  if (itsActionsPopup == nullptr) return;
  UpdateClosestSwatchButton();
  itsActionsPopup->EnableMenuCommand(kSwatchCmdFindFirstUser, false);
  itsActionsPopup->EnableMenuCommand(kSwatchCmdFindNextUser, false);
  itsActionsPopup->EnableMenuCommand(kSwatchCmdRemoveUnused, GetSwatchCount() > 0);
  const bool selected = paint != nullptr;
  itsActionsPopup->EnableMenuCommand(kSwatchCmdCopy, selected);
  itsActionsPopup->EnableMenuCommand(kSwatchCmdDelete, selected);
  // Null for a gradient or for no selection, which turns both conversion commands off through the
  // tests below.
  const xColorObj* colour = selected && paint->IsColor() ? paint->itsColor : nullptr;
  const bool spot = colour != nullptr && paint->IsSpotColor();
  const bool process = colour != nullptr && paint->IsProcessColor();
  // A process colour can be made spot, and so can a spot colour with a tint other than 1. A spot
  // colour at tint 1 is left with the process command only.
  itsActionsPopup->EnableMenuCommand(kSwatchCmdToSpot, process || (spot && colour->itsTint != 1));
  itsActionsPopup->EnableMenuCommand(kSwatchCmdToProcess, spot);
  for (SwatchControl* control : itsSelectionControls)
    if (control != nullptr) control->SetEnabled(selected);
  xCFStringHandler name;
  if (selected) paint->GetName(&name);
  // The name is empty both without a selection and for an unnamed swatch; the two cases share the
  // plain titles.
  if (name.IsEmpty()) {
    itsActionsPopup->SetMenuItemTitleFromResource(kSwatchCmdCopy, kSwatchTitleList, kCopyTitleUnnamed);
    itsActionsPopup->SetMenuItemTitleFromResource(kSwatchCmdDelete, kSwatchTitleList, kDeleteTitleUnnamed);
    return;
  }
  for (const auto& [command, item] : {std::pair{kSwatchCmdCopy, kCopyTitleNamed},
                                      std::pair{kSwatchCmdDelete, kDeleteTitleNamed}}) {
    // Built from the resource each time, so the name of the previous selection does not stay in
    // the title: the command's word, the separator, then the name.
    xCFStringHandler title;
    title.SetResString(kSwatchTitleList, item);
    title.AppendResString(kWordSeparatorList, kWordSeparator);
    title.Append(&name);
    itsActionsPopup->SetMenuItemTitle(command, &title);
  }
}

void XColorsDoc_MixIn::UpdateClosestSwatchButton() {
  if (itsActionsPopup == nullptr) return;
  SwatchMixers* mixers = GetSwatchMixers();
  itsActionsPopup->EnableMenuCommand(kSwatchCmdClosestToMixer,
                                     GetSwatchCount() > 0 && mixers != nullptr && mixers->ColorMixerExists());
}

void XColorsDoc_MixIn::SelectClosestToMixerColor() {
  SwatchMixers* mixers = GetSwatchMixers();
  if (mixers != nullptr && mixers->ColorMixerExists()) {
    xColorObj colour;
    if (mixers->GetColorMixerColor(&colour)) {
      if (xGradient_or_xColor* found = FindClosestSwatch(&colour)) {
        // Expanded before the selection, because SelectSwatch scrolls to the swatch and needs the
        // pane open for that. A collapsed pane stays collapsed when no swatch is found.
        if (itsListOptions.IsCollapsed != 0) ExpandSwatchPane();
        SelectSwatch(found);
      }
    }
  }
  // Reached on every path, also without a mixer or a match, so the command does not stay checked.
  if (itsActionsPopup != nullptr) itsActionsPopup->UncheckMenuCommand(kSwatchCmdClosestToMixer);
}

// ---------------------------------------------------------------------------
// Renaming in place

bool XColorsDoc_MixIn::BeginSwatchRename(const IntPoint& point) {
  if (itsListOptions.ViewType != kSwatchListView || GetSwatchCount() == 0 || itsColorsList == nullptr) return false;
  SwatchNameField* field = itsColorsList->GetNameField();
  if (field == nullptr || point.v < 0) return false;
  const int32_t r = RowHeightOf(itsColorsList);
  const int32_t row = point.v / r;
  if (row + 1 > GetSwatchCount()) return false;
  xGradient_or_xColor* swatch = GetSwatchAt(row + 1);
  if (swatch == nullptr) return false;
  const int32_t g = GetSmallGapH(kControlSizeSmall);
  const int32_t e = GetEditTextHeight(kControlSizeSmall);
  const int32_t o = GetIconButtonOffset(kControlSizeSmall);
  const int32_t L = itsColorsList->GetContentWidth();
  // The swatch at the left and the buttons at the right do not start a rename. Example: with g 8
  // and L 200, h must lie from 35 to 165.
  if (!(point.h > g + kNameFieldInset && point.h < L - g - kNameFieldInset)) return false;
  // Top of the field within its row, about centred. Example: r 20, e 14 and o 0 give 10 - 7 + 0 -
  // 1 = 2, so offsets 3 to 15 count as the name.
  const int32_t t = r / 2 - e / 2 + o - 1;
  const int32_t offset = point.v - row * r;
  if (!(offset > t && offset < t + e)) return false;
  field->Hide();
  field->ResizeWidthBy(L - 2 * g - kNameFieldRoom, false);
  // Uses the same inset and top as the hit test above, so the field opens over the area that was
  // tested; change them together.
  field->PlaceWithButton(g + kNameFieldInset, row * r + t, false);
  xCFStringHandler name;
  swatch->GetName(&name);
  field->SetText(&name);
  field->Show();
  if (!field->IsTarget()) field->TakeTarget();
  // Set after the field is filled and shown, since a CommitSwatchRename run by one of the steps
  // above would clear it again.
  itsRenamingSwatch = swatch;
  return true;
}

// ---------------------------------------------------------------------------
// Views and collapsing

void XColorsDoc_MixIn::ShowViewState(bool collapsed, bool updateButtons) {
  // The state comes as a parameter and not from IsCollapsed, because expanding and collapsing call
  // this before they change that flag. When collapsed, neither view is marked; when open, any type
  // other than the list shows as grid.
  const bool grid = !collapsed && itsListOptions.ViewType != kSwatchListView;
  const bool list = !collapsed && itsListOptions.ViewType == kSwatchListView;
  if (updateButtons) {
    if (itsGridViewButton != nullptr) itsGridViewButton->SetValue(grid ? 1 : 0);
    if (itsListViewButton != nullptr) itsListViewButton->SetValue(list ? 1 : 0);
  }
  if (itsActionsPopup == nullptr) return;
  if (grid)
    itsActionsPopup->CheckMenuCommand(kSwatchCmdGridView);
  else
    itsActionsPopup->UncheckMenuCommand(kSwatchCmdGridView);
  if (list)
    itsActionsPopup->CheckMenuCommand(kSwatchCmdListView);
  else
    itsActionsPopup->UncheckMenuCommand(kSwatchCmdListView);
}

void XColorsDoc_MixIn::SetView(int32_t viewType) {
  if (itsListOptions.IsCollapsed != 0) {
    // Stored before expanding, since ExpandSwatchPane marks the buttons and menu items from
    // ViewType.
    itsListOptions.ViewType = viewType;
    ExpandSwatchPane();
  } else if (itsListOptions.ViewType == viewType) {
    // Choosing the view that is shown collapses the pane.
    CollapseSwatchPane();
    return;
  } else {
    itsListOptions.ViewType = viewType;
    RememberSwatchPaneHeight();
    ShowViewState(false, true);
  }
  // The extent differs between the views, so the bounds are set before the redraw: 7 swatches of
  // size 20 in 5 columns end at 41, as rows of 20 at 140.
  UpdateListBounds();
  RedrawSwatchList();
}

void XColorsDoc_MixIn::SetGridView() { SetView(kSwatchGridView); }
void XColorsDoc_MixIn::SetListView() { SetView(kSwatchListView); }

void XColorsDoc_MixIn::ExpandSwatchPane() {
  if (itsListOptions.IsCollapsed == 0) return;
  ShowViewState(false, true);
  OnSwatchPaneExpanded();
  // Cleared last, so the owner's hook runs while the flag still says collapsed. CollapseSwatchPane
  // keeps the same order with its own hook.
  itsListOptions.IsCollapsed = 0;
}

void XColorsDoc_MixIn::CollapseSwatchPane() {
  if (itsListOptions.IsCollapsed != 0) return;
  ShowViewState(true, true);
  // Must come before the hook: once the owner has laid the window out again, the height read would
  // be that of the collapsed pane.
  RememberSwatchPaneHeight();
  OnSwatchPaneCollapsed();
  itsListOptions.IsCollapsed = 1;
}

void XColorsDoc_MixIn::RememberSwatchPaneHeight() { itsListOptions.LastListHeight = GetSwatchPaneHeight(); }

int32_t XColorsDoc_MixIn::UpdateForPaneHeight() {
  const int32_t height = GetSwatchPaneHeight();
  // Follows a height that has already changed, so the expand and collapse hooks are not called.
  // Example: with a minimum of 30, a height of 30 is collapsed and 31 is open. Nothing happens
  // when the flag already agrees.
  if (height > itsMinimumPaneHeight && itsListOptions.IsCollapsed != 0) {
    ShowViewState(false, true);
    itsListOptions.IsCollapsed = 0;
  } else if (height <= itsMinimumPaneHeight && itsListOptions.IsCollapsed == 0) {
    ShowViewState(true, true);
    itsListOptions.IsCollapsed = 1;
  }
  return height;
}

void XColorsDoc_MixIn::UpdateSwatchControls(bool updateButtons) {
  if (itsActionsPopup != nullptr) {
    if (itsListOptions.OpenOnStart != 0)
      itsActionsPopup->CheckMenuCommand(kSwatchCmdOpenOnStart);
    else
      itsActionsPopup->UncheckMenuCommand(kSwatchCmdOpenOnStart);
    itsActionsPopup->UncheckMenuCommand(kSwatchCmdClosestToMixer);
    UpdateClosestSwatchButton();
  }
  // Takes the view and the collapsed flag from the options as they stand, so call this after
  // changing the options directly.
  ShowViewState(itsListOptions.IsCollapsed != 0, updateButtons);
}
