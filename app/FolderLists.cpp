/*
 * Draws and edits a one-column list of file or folder records held in an array that the caller
 * supplies through SetItems. Clicks, arrow keys, drops and the remove command all end in
 * SelectIndex, which reports changes to the supervisor through the numbers set by SetCommands. The
 * array counts from one and the selection from zero, with -1 for none, so code crossing between
 * them adds or subtracts one. Insertion, removal and reordering clear the selection before
 * touching the array, because the index would otherwise point at a different row. The second class
 * reuses this for template folders by overriding the tests and names.
 */
#include "app/FolderLists.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "foundation/AppServices.h"
#include "foundation/DataFile.h"
#include "foundation/FileSystemObject.h"
#include "foundation/OfferedItems.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"
#include "framework/DragEntries.h"
#include "framework/EventModifiers.h"
#include "framework/FolderInfo.h"
#include "host/Bundle.h"
#include "host/Graphics.h"
#include "host/ResourcesDir.h"
#include "host/Text.h"
#include "images/PlacedImage.h"
#include "output/PaletteImport.h"
#include "widgets/Appearance.h"
#include "widgets/ControlMetrics.h"
#include "widgets/FloatingHelper.h"
#include "widgets/ListPanorama.h"
#include "widgets/ScrollPane.h"

namespace {

// Built on the first call and returned by reference, so that SetFolderListPlaces can overwrite it.
// Without a resources folder the templates path stays empty too, instead of becoming "/Templates".
FolderListPlaces& Places() {
  static FolderListPlaces places = [] {
    FolderListPlaces p;
    p.applicationFolder = host::ResourcesDir();
    if (!p.applicationFolder.empty()) p.builtInTemplates = p.applicationFolder + "/Templates";
    return p;
  }();
  return places;
}

// What the registry holds for a dragged row: the entry and its list, both
// compared with what the list holds, never followed on their own.
struct DraggedFolderRow {
  const XFolderInfo* entry;
  const XSwatchPalettesList* list;
};

constexpr int32_t kRow = kFolderListRowHeight;
constexpr int32_t kCheckBoxSide = 12;
constexpr int32_t kIconSide = 16;
constexpr int32_t kNameGap = 8;
constexpr int32_t kMarkerBand = 5;

}  // namespace

// Replaces all three places at once: a field left empty switches that place off, even where the
// default had found one.
void SetFolderListPlaces(const FolderListPlaces& places) {
  Places() = places;
}
const FolderListPlaces& GetFolderListPlaces() {
  return Places();
}

// Compares text only and does not touch the disk. The character after the prefix must be a slash,
// so "/a/bc" is not inside "/a/b", while "/a/b/c" is. An empty path or folder answers false, which
// makes an unset place match nothing.
bool PathIsInside(const std::string& path, const std::string& folder) {
  if (path.empty() || folder.empty()) return false;
  std::string f = folder;
  while (f.size() > 1 && f.back() == '/') f.pop_back();
  if (path == f) return true;
  return path.size() > f.size() && path.compare(0, f.size(), f) == 0 && path[f.size()] == '/';
}

// ---------------------------------------------------------------------------
// XSwatchPalettesList

SPIRELLE_REGISTER_CLASS(XSwatchPalettesList, CPanorama, CDragObject)

XSwatchPalettesList::XSwatchPalettesList(CView* scrollPane, CBureaucrat* supervisor, int32_t width,
                                         int32_t height, int32_t h, int32_t v, int32_t horizontalSizing,
                                         int32_t verticalSizing)
    : CPanorama(scrollPane, supervisor, width, height, h, v, horizontalSizing, verticalSizing) {
  // One vertical scroll step is one row. A parent that is not a scroll pane is left alone.
  if (auto* scroll = dynamic_cast<CScrollPane*>(scrollPane)) scroll->SetScrollUnits(10, kRow);
  SetMouseSensitive(true);
  SetClickTakesTarget(true);
  SetIsTabTarget(true);
  // Its own rows are taken back, every move brings the position, and
  // dropped items come one at a time, the last dragged first.
  SetDragRoles(true, true, kDragOptionDropsOnSelf | kDragOptionTracksPosition);
  SetDropsItemByItem(true);
  // The drop point is looked up afresh for each item. With A, B and C dropped on the upper half of
  // a row, C goes in first and slides under the pointer, then B lands above C and A above B,
  // giving A, B, C.
  SetDropsInReverseOrder(true);
  AddDragType(kFolderListDragType);
}

XSwatchPalettesList::~XSwatchPalettesList() = default;

int32_t XSwatchPalettesList::CountItems() const {
  return itsItems != nullptr ? itsItems->GetCount() : 0;
}

// A zero in the leave or selection slot means that nothing is sent. The remove number works the
// other way round: it is not sent to the supervisor but recognised when it arrives in DoCommand.
void XSwatchPalettesList::SetCommands(int32_t leave, int32_t selection, int32_t third, int32_t remove) {
  itsCommands[0] = leave;
  itsCommands[1] = selection;
  itsCommands[2] = third;
  itsCommands[3] = remove;
}

// The drop target points at an entry of the previous array, so it is dropped. The selection index
// and the bounds are not touched here.
void XSwatchPalettesList::SetItems(CPtrArray<XFolderInfo>* items) {
  itsItems = items;
  itsDropTarget = nullptr;
}

// Turns the array's one-based position into a row number; an entry that is not listed gives -1.
int32_t XSwatchPalettesList::IndexOfItem(const XFolderInfo* item) {
  if (item == nullptr || itsItems == nullptr) return -1;
  return itsItems->GetIndexOf(item) - 1;
}

// Negative positions count as the first row. With three rows, v = 60 gives 60 / 19 = 3, which is
// past the end: clamping answers the last entry, otherwise there is none.
XFolderInfo* XSwatchPalettesList::ItemAtPoint(int32_t v, bool clamp) {
  const int32_t count = CountItems();
  if (count == 0) return nullptr;
  // A position up to 19 lies in the first row.
  const int32_t index = v <= kRow ? 0 : v / kRow;
  if (index < count) return itsItems->GetItem(index + 1);
  return clamp ? itsItems->GetItem(count) : nullptr;
}

// A null item stands for the last row. An entry that is not listed, or an empty list, gives 0 and
// not a negative top.
int32_t XSwatchPalettesList::GetItemTop(const XFolderInfo* item, int32_t* height) {
  if (height != nullptr) *height = kRow;
  int32_t index = IndexOfItem(item);
  if (item == nullptr) index = CountItems() - 1;
  return kRow * std::max(index, 0);
}

// The height follows the number of rows, so this must run after each insertion or removal; five
// rows give 95. Unchanged bounds are not set again.
void XSwatchPalettesList::AdjustBoundsToItems() {
  const IntRect bounds = GetBounds();
  const int32_t height = kRow * CountItems();
  if (bounds.bottom - bounds.top == height && bounds.right - bounds.left == GetWidth()) return;
  SetBounds(IntRect{0, 0, height, GetWidth()});
}

// The range test also covers an index left over from a longer array and the case of no array at
// all.
XFolderInfo* XSwatchPalettesList::GetSelectedItem() {
  if (itsSelection < 0 || itsSelection >= CountItems()) return nullptr;
  return itsItems->GetItem(itsSelection + 1);
}

void XSwatchPalettesList::RefreshRow(int32_t index) {
  if (index < 0) return;
  InvalidatePaneRect(IntRect{kRow * index, 0, kRow * index + kRow, GetWidth()});
}

// The order matters to the supervisor: the leave command goes out while the old row is still
// selected, the selection command once the new one is. Going from row 2 to row 5 sends the first
// with 2 selected, then scrolls, repaints both rows and sends the second with 5. Choosing the
// current row again sends nothing. The upper end is not checked, so callers pass a valid row.
void XSwatchPalettesList::SelectIndex(int32_t index, bool leave, bool notify) {
  if (index == itsSelection || (index < 0 && itsSelection < 0)) return;
  if (index < -1) index = -1;
  if (itsSelection >= 0 && leave && itsCommands[0] != 0 && itsSupervisor != nullptr)
    itsSupervisor->DoCommand(itsCommands[0]);
  const int32_t old = itsSelection;
  itsSelection = index;
  if (index != -1) RevealSelection();
  RefreshRow(old);
  RefreshRow(index);
  if (notify && itsCommands[1] != 0 && itsSupervisor != nullptr) itsSupervisor->DoCommand(itsCommands[1]);
}

// Scrolls no further than needed. With 0 to 100 visible, row 6 spans 114 to 133 and the list moves
// by 33. In a pane lower than one row the smaller distance wins, which puts the row's top at the
// upper edge.
void XSwatchPalettesList::RevealSelection() {
  if (itsSelection < 0) return;
  const IntRect visible = GetVisibleRect();
  const int32_t top = kRow * itsSelection, bottom = top + kRow;
  int32_t dv = 0;
  if (top < visible.top)
    dv = top - visible.top;
  else if (bottom > visible.bottom && visible.bottom > visible.top)
    dv = std::min(bottom - visible.bottom, top - visible.top);
  if (dv != 0) ScrollBy(true, false, false, 0, dv);
}

// Failure gives an empty path, which PathIsInside treats as outside every folder.
std::string XSwatchPalettesList::PathOf(const CFileSystemObject* item) {
  if (item == nullptr) return std::string();
  xCFStringHandler path;
  if (item->GetPOSIXPath(&path, false) != 0) return std::string();
  return path.GetCFString().ToUTF8();
}

// Answers 0 for a usable file, -1 for one that is not a regular existing file, and otherwise the
// reader's own code. The alert has already been shown when a nonzero answer returns, so callers
// need not add one.
int32_t XSwatchPalettesList::ValidateNewItem(const CFileSystemObject* file) {
  // Only a regular file is read: a device or a pipe named by a drop could
  // feed the readers without end.
  if (file == nullptr || !file->Exists() || file->IsFolder() || !IsRegularFile(file)) {
    RunApplicationAlert(kAlertPaletteInvalid, nullptr, nullptr, nullptr, false, nullptr);
    return -1;
  }
  CDataFile data(file);
  const int32_t answer = ReadSwatchesFromFile(&data, nullptr, true);
  if (answer == kPaletteRead) return 0;
  // These three answers mean that the content is unsuitable and share one alert; other failures
  // get the unreadable alert.
  const bool invalid =
      answer == kPaletteNotRecognised || answer == kPaletteUnsupported || answer == kPaletteNothingRead;
  RunApplicationAlert(invalid ? kAlertPaletteInvalid : kAlertPaletteUnreadable, nullptr, nullptr, nullptr,
                      false, nullptr);
  return answer;
}

// The position is one-based and is clamped, so with four rows 0 becomes 1 and 99 becomes 5. A null
// file skips the duplicate search and is turned down by the validity test.
int32_t XSwatchPalettesList::InsertNewItem(const CFileSystemObject* file, int32_t position) {
  if (itsItems == nullptr) return 1;
  if (file != nullptr) {
    // Looking for a duplicate first spares reading a file that is already listed, and lets the
    // user see the existing row.
    const int32_t listed = FindIndexByKey(file, itsItems);
    if (listed > 0) {
      SelectIndex(listed - 1, true, true);
      RunApplicationAlert(ListedAlert(), nullptr, nullptr, nullptr, false, nullptr);
      return 2;
    }
  }
  const int32_t valid = ValidateNewItem(file);
  if (valid != 0) return valid;
  auto* entry = new XFolderInfo(file, itsFolderEntries ? kFolderInfoFolder : kFolderInfoFile, 0);
  // Zero means in use: DrawContent ticks the box for a flag of 0, so new entries start ticked.
  entry->SetMiscFlag(0);
  MakeUniqueFolderInfoName(entry, itsItems, !itsFolderEntries);
  // Inserting at or above the selected row would shift it down and leave the index on its
  // neighbour. Passing false for leave keeps the leave command from being sent.
  SelectIndex(-1, false, true);
  position = std::clamp(position, 1, CountItems() + 1);
  itsItems->InsertAt(entry, position);
  // The bounds must grow before SelectIndex scrolls to the new row, which may lie below the old
  // end.
  AdjustBoundsToItems();
  Refresh();
  SelectIndex(position - 1, true, true);
  return 0;
}

// A file that is already listed, including the selected entry's own, only moves the selection.
// Otherwise the record is overwritten in place, so its pointer and its row stay the same.
void XSwatchPalettesList::ReplaceSelectedItem(const CFileSystemObject* file) {
  if (file == nullptr || itsItems == nullptr) return;
  const int32_t listed = FindIndexByKey(file, itsItems);
  if (listed > 0) {
    SelectIndex(listed - 1, true, true);
    return;
  }
  XFolderInfo* selected = GetSelectedItem();
  if (selected == nullptr) return;
  // Kept across the copy and the refresh so that the row's in-use state survives the replacement.
  const int32_t flag = selected->GetMiscFlag();
  selected->CopyFrom(file);
  if (file->Exists()) selected->Refresh(true);
  selected->SetMiscFlag(flag);
  Refresh();
}

// An entry whose file no longer exists is not protected, so a dead row can still be removed.
int32_t XSwatchPalettesList::IsProtectedItem(const XFolderInfo* item) {
  if (item == nullptr || !item->Exists()) return 0;
  return PathIsInside(PathOf(item), Places().applicationFolder) ? 1 : 0;
}

void XSwatchPalettesList::OpenItem(XFolderInfo*) {}

bool XSwatchPalettesList::DoCommand(CommandNumber command, void* argument) {
  // The test for 0 keeps an unset remove slot from matching command 0. A matching command counts
  // as handled even when the list is empty, nothing is selected or the entry is protected.
  if (command != 0 && command == itsCommands[3]) {
    if (CountItems() == 0) return true;
    XFolderInfo* selected = GetSelectedItem();
    if (selected == nullptr || IsProtectedItem(selected) != 0) return true;
    // The entry was fetched beforehand, because after this call GetSelectedItem answers null.
    SelectIndex(-1, false, true);
    // The array only lets go of the pointer; the entry itself is deleted here, so nobody else may
    // keep using it.
    itsItems->Remove(selected);
    delete selected;
    AdjustBoundsToItems();
    Refresh();
    // The selection command sent above went out while the entry was still listed. It is repeated
    // for an emptied list so that the supervisor can see the count of zero.
    if (CountItems() == 0 && itsCommands[1] != 0 && itsSupervisor != nullptr)
      itsSupervisor->DoCommand(itsCommands[1]);
    return true;
  }
  return CPanorama::DoCommand(command, argument);
}

void XSwatchPalettesList::DoKeyDown(KeyEventRecord* key, EventModifiers* modifiers) {
  if (key == nullptr || !IsEnabled() || !IsActive()) {
    CPanorama::DoKeyDown(key, modifiers);
    return;
  }
  const int32_t count = CountItems();
  switch (key->firstCharacter) {
    case 8:
    case kCharBackspace:
      // Goes through DoCommand so that the protection test applies to the keyboard as well.
      DoCommand(itsCommands[3]);
      return;
    case kCharUpArrow:
      // With nothing selected, the up arrow starts at the last row and the down arrow at the
      // first. At either end the key is swallowed without wrapping round.
      if (itsSelection < 0 && count > 0)
        SelectIndex(count - 1, true, true);
      else if (itsSelection > 0)
        SelectIndex(itsSelection - 1, true, true);
      return;
    case kCharDownArrow:
      if (itsSelection < 0 && count > 0)
        SelectIndex(0, true, true);
      else if (itsSelection >= 0 && itsSelection < count - 1)
        SelectIndex(itsSelection + 1, true, true);
      return;
    default:
      CPanorama::DoKeyDown(key, modifiers);
      return;
  }
}

void XSwatchPalettesList::DoClick(const IntPoint& point, const EventModifiers* modifiers) {
  const int32_t count = CountItems();
  if (count == 0) return;
  // The sign is tested before dividing because integer division rounds towards zero: -5 / 19 would
  // be 0 and hit the first row.
  int32_t clicked = point.v < 0 ? -1 : point.v / kRow;
  if (clicked >= count) clicked = -1;
  // A click on a disabled or inactive list clears the selection and does nothing else.
  if (!IsEnabled() || !IsActive()) {
    SelectIndex(-1, true, true);
    return;
  }
  // The zone runs from 6 up to but not including 16. A click there toggles the flag without
  // changing the selection, and for a missing file it is swallowed without effect.
  if (itsCheckBoxes && clicked >= 0 && point.h >= kFolderListBoxLeft && point.h < kFolderListBoxRight) {
    XFolderInfo* entry = itsItems->GetItem(clicked + 1);
    if (entry != nullptr && entry->Exists()) {
      entry->SetMiscFlag(entry->GetMiscFlag() == 0 ? 1 : 0);
      RefreshRow(clicked);
    }
    return;
  }
  // A double click opens the entry only if its row was selected before this click, so two quick
  // clicks on different rows open nothing.
  const int32_t before = itsSelection;
  SelectIndex(clicked, true, true);
  if (modifiers != nullptr && modifiers->clickCount >= 2 && itsSelection >= 0 && itsSelection == before)
    OpenItem(GetSelectedItem());
}

void XSwatchPalettesList::GetRowName(const XFolderInfo* item, xCFStringHandler* name) {
  item->GetShownNameForDisplay(name);
}

bool XSwatchPalettesList::ShowsApplicationMarker(const XFolderInfo* item) {
  return PathIsInside(PathOf(item), Places().applicationFolder);
}

int32_t XSwatchPalettesList::HelpTextOf(const XFolderInfo* item) {
  return ShowsApplicationMarker(item) ? kHelpBundledPalette : kHelpUserPalette;
}

void XSwatchPalettesList::DoMouseMoved(const IntPoint& point, int32_t flag, const EventModifiers* modifiers) {
  CPanorama::DoMouseMoved(point, flag, modifiers);
  if (gFloatingHelper == nullptr || !IsActive() || !IsEnabled() || !IsMouseSensitive()) return;
  // Only the strip at the right end has help. In a pane 300 wide it starts at h = 280, and below
  // the last row the unclamped lookup finds no entry.
  XFolderInfo* item = point.h > GetWidth() - kFolderListMarkerZone ? ItemAtPoint(point.v, false) : nullptr;
  const int32_t help = item != nullptr ? HelpTextOf(item) : 0;
  if (help == 0) return;
  xCFStringHandler text;
  text.AppendResString(kFolderListHelpTexts, help);
  gFloatingHelper->ShowText(&text, PaneToGlobalPoint(point), this, nullptr);
}

void XSwatchPalettesList::DrawContent(const IntRect& rect) {
  ListDrawing drawing;
  // A failed start returns without EndListDrawing; every later path has to reach that call.
  if (!BeginListDrawing(this, rect, &drawing)) return;
  host::GraphicsContext* c = drawing.context;
  AppearanceState look;
  FillAppearanceStateForPane(&look, this);
  const bool live = IsEnabled() && IsActive();
  const int32_t count = CountItems();
  // Only rows touching the area are drawn: 40 to 100 gives rows 2 to 5. In an empty list the last
  // row is -1 and the loop does not run.
  const int32_t first = std::max(0, drawing.area.top / kRow);
  const int32_t last = std::min(count - 1, drawing.area.bottom / kRow);
  for (int32_t i = first; i <= last; ++i) {
    XFolderInfo* item = itsItems->GetItem(i + 1);
    if (item == nullptr) continue;
    // The drawing runs in the pane's own coordinates, y downward.
    const host::Rect band{0, double(kRow * i), double(GetWidth()), double(kRow)};
    const bool selected = i == itsSelection;
    if (selected) {
      DrawShadedBar(c, &drawing.colours.selection, 1, 1, drawing.colours.selectionShade[0],
                    drawing.colours.selectionShade[1],
                    host::Rect{band.x, band.y + 1, band.width, band.height - 1});
    } else {
      const ThemeRGBA& ground = i % 2 == 1 ? drawing.colours.colour2 : drawing.colours.colour1;
      c->SetFillColor(host::RGBA{ground.red, ground.green, ground.blue, ground.alpha});
      c->FillRect(band);
    }
    const bool exists = item->Exists();
    ThemeRGBA ink = selected ? drawing.colours.selectedText : drawing.table.text;
    if (!exists) ink.alpha *= 0.5;  // the dimmed variant
    const double L = band.x, R = band.x + band.width, B = band.y + band.height;
    double iconLeft = L + 5;
    if (itsCheckBoxes) {
      AppearanceState box = look;
      // The flag is inverted here: 0 draws a ticked box, anything else an empty one.
      box.value = item->GetMiscFlag() == 0 ? 1 : 0;
      if (!(live && exists)) box.controlState = 0;
      DrawCheckBoxSquare(c, host::Rect{L + 5, B - 15, kCheckBoxSide, kCheckBoxSide}, &box);
      iconLeft = L + 5 + kCheckBoxSide + GetLabelFieldGap(kControlSizeSmall);
    }
    item->DrawIcon(c, host::Rect{iconLeft, B - 18, kIconSide, kIconSide});
    // The marker: a ring, filled for the application's own entries.
    const host::Rect marker{R - 21, B - 17, kIconSide, kIconSide};
    c->SetStrokeColor(host::RGBA{ink.red, ink.green, ink.blue, ink.alpha});
    c->SetFillColor(host::RGBA{ink.red, ink.green, ink.blue, ink.alpha});
    c->BeginPath();
    c->AddEllipseInRect(host::Rect{marker.x + 3, marker.y + 3, marker.width - 6, marker.height - 6});
    c->SetLineWidth(1.5);
    if (ShowsApplicationMarker(item))
      c->FillPath();
    else
      c->StrokePath();
    xCFStringHandler name;
    GetRowName(item, &name);
    host::ThemeTextInfo info;
    info.fontId = host::kThemeFontLabel;
    info.truncationPosition = host::kTruncateMiddle;
    const double nameLeft = iconLeft + kIconSide + kNameGap;
    c->SetFillColor(host::RGBA{ink.red, ink.green, ink.blue, ink.alpha});
    // The name ends one gap before the marker. At a width of 300 without boxes it starts at 5 + 16
    // + 8 = 29 and may take 300 - 21 - 8 - 29 = 242; in a very narrow pane the width stops at 0.
    name.DrawInBox(c, &info, nameLeft, B - 10, std::max(0.0, R - 21 - kNameGap - nameLeft));
  }
  DrawInsertionMarker(c, drawing.colours);
  EndListDrawing(this, &drawing);
}

// ---- Dragging (source).

bool XSwatchPalettesList::CanStartDrag(const IntPoint& point, const EventModifiers*) {
  // A selected row is enough, even if the pointer is not over a row; ProvideDragData prefers the
  // selection in the same way.
  if (!IsEnabled() || !IsActive()) return false;
  return GetSelectedItem() != nullptr || ItemAtPoint(point.v, false) != nullptr;
}

bool XSwatchPalettesList::ProvideDragData(DragSession* session, const IntPoint& point,
                                          const EventModifiers*) {
  if (session == nullptr) return false;
  XFolderInfo* entry = GetSelectedItem();
  if (entry == nullptr) {
    entry = ItemAtPoint(point.v, false);
    if (entry == nullptr) return false;
    SelectIndex(IndexOfItem(entry), true, true);
  }
  // The offer holds the pair of pointers on this side, while the drag itself carries only the
  // small record with the token that finds it again.
  auto held = std::make_shared<DraggedFolderRow>(DraggedFolderRow{entry, this});
  OfferRecord record{};
  OfferItem(OfferedKind::kFolderListRow, std::shared_ptr<const void>(held, held.get()), this, &record);
  // A zero token means that nothing was offered, so no drag is started.
  if (record.token == 0) return false;
  return AddDragEntry(&session->entries, 0, nullptr, kFolderListDragType, &record, sizeof record) == 1;
}

// ---- Dropping (target).

XFolderInfo* XSwatchPalettesList::OwnEntryOf(const DragEntryList* entries, int32_t item) {
  const std::vector<uint8_t>* bytes = FindDragItemBytes(entries, item, kFolderListDragType);
  if (bytes == nullptr || itsItems == nullptr) return nullptr;
  const std::shared_ptr<const void> found =
      FindOfferedItem(bytes->data(), bytes->size(), OfferedKind::kFolderListRow);
  if (found == nullptr) return nullptr;
  // The cast relies on the lookup having asked for this kind of offer, the one ProvideDragData
  // makes.
  const auto* dragged = static_cast<const DraggedFolderRow*>(found.get());
  // A row from another list of the same program is refused here, since its entry belongs to that
  // list's array.
  if (dragged->list != this) return nullptr;
  // The entry is compared with this list's entries, not followed.
  for (int32_t i = 1; i <= itsItems->GetCount(); ++i)
    if (itsItems->GetItem(i) == dragged->entry) return itsItems->GetItem(i);
  return nullptr;
}

// One usable item is enough to accept the whole drag; ReceiveDropItem judges each item again when
// it is dropped.
bool XSwatchPalettesList::AcceptsDragEntries(const DragEntryList* entries) {
  const int32_t count = GetDragItemCount(entries);
  for (int32_t item = 1; item <= count; ++item) {
    if (OwnEntryOf(entries, item) != nullptr) return true;
    CFileSystemObject file;
    if (GetDraggedFile(entries, item, &file) != 0 || !file.Exists()) continue;
    // The entry kind has to match: a list of folders takes folders only, a list of files regular
    // files only.
    if (file.IsFolder() != itsFolderEntries || (!itsFolderEntries && !IsRegularFile(&file))) continue;
    if (itsItems == nullptr || FindIndexByKey(&file, itsItems) == 0) return true;
  }
  return false;
}

XFolderInfo* XSwatchPalettesList::DropTargetAt(const IntPoint& point, bool* upperHalf) {
  XFolderInfo* target = ItemAtPoint(point.v, true);
  if (target == nullptr) {
    *upperHalf = true;
    return nullptr;
  }
  // Offsets 0 to 8 of the 19 count as the upper half. A point below the last row is clamped to
  // that row and falls in its lower half, which means the end of the list.
  const int32_t top = GetItemTop(target, nullptr);
  *upperHalf = point.v - top < 9;
  return target;
}

// For dragged row 2, dropping above row 3 or below row 1 gives the order that already stands, as
// does dropping on itself.
bool XSwatchPalettesList::MoveLeavesInPlace(const XFolderInfo* dragged, const XFolderInfo* target,
                                            bool above) {
  if (dragged == target) return true;
  const int32_t d = IndexOfItem(dragged), t = IndexOfItem(target);
  // Above the row just below it, or below the row just above it.
  return (above && t == d + 1) || (!above && t == d - 1);
}

bool XSwatchPalettesList::DragEntered(const DragEntryList*) {
  itsDropTarget = nullptr;
  itsMarkerAbove = false;
  return true;
}

void XSwatchPalettesList::DragExited(bool) {
  ShowInsertionMarker(false, false);
}

int32_t XSwatchPalettesList::CanAcceptDrag(const DragEntryList* entries, const IntPoint& point) {
  return DragMoved(entries, point);
}

// Moves the marker and answers 1 in every case; whether an item is really taken is decided at the
// drop. No marker is shown where an own row would stay in place.
int32_t XSwatchPalettesList::DragMoved(const DragEntryList* entries, const IntPoint& point) {
  bool above = true;
  XFolderInfo* target = DropTargetAt(point, &above);
  XFolderInfo* own = OwnEntryOf(entries, 1);
  if (target == nullptr || (own != nullptr && MoveLeavesInPlace(own, target, above))) {
    if (itsDropTarget != nullptr) ShowInsertionMarker(false, false);
    return 1;
  }
  // Below one row and above the next name the same line.
  auto line = [this](const XFolderInfo* t, bool a) { return kRow * IndexOfItem(t) + (a ? 0 : kRow); };
  // Below row 2 is 38 + 19 = 57 and above row 3 is 57 as well, so moving between those halves does
  // not repaint the marker.
  if (itsDropTarget != nullptr && line(itsDropTarget, itsMarkerAbove) == line(target, above)) return 1;
  // The old marker is hidden while its target and side are still stored, because they locate the
  // band to repaint. The new target must be set before the marker is shown, since
  // ShowInsertionMarker only stores the side.
  if (itsDropTarget != nullptr) ShowInsertionMarker(false, false);
  itsDropTarget = target;
  ShowInsertionMarker(true, above);
  return 1;
}

void XSwatchPalettesList::RefreshMarkerBand() {
  if (itsDropTarget == nullptr) return;
  const int32_t y = GetItemTop(itsDropTarget, nullptr) + (itsMarkerAbove ? 0 : kRow);
  InvalidatePaneRect(IntRect{y - kMarkerBand, 1, y + kMarkerBand, GetWidth() - 1});
}

void XSwatchPalettesList::ShowInsertionMarker(bool show, bool above) {
  if (show) {
    itsMarkerAbove = above;
    RefreshMarkerBand();
  } else {
    // Repaint first, then forget the target: without a target RefreshMarkerBand does nothing and
    // the old line would stay on screen.
    RefreshMarkerBand();
    itsDropTarget = nullptr;
  }
}

void XSwatchPalettesList::DrawInsertionMarker(host::GraphicsContext* context, const ListColorTable& colours) {
  if (itsDropTarget == nullptr || context == nullptr) return;
  // The line belongs to the gap between rows: the target's top when above it, one row height
  // further down when below.
  const int32_t y = GetItemTop(itsDropTarget, nullptr) + (itsMarkerAbove ? 0 : kRow);
  const host::Rect at{0, double(y - 2), double(GetWidth()), 0};
  const ThemeRGBA& m = colours.selection;
  context->SetStrokeColor(host::RGBA{m.red, m.green, m.blue, 1});
  context->SetLineWidth(2);
  context->BeginPath();
  context->AddEllipseInRect(host::Rect{at.x + 1, at.y - 3, 6, 6});
  context->MoveTo(at.x + 7, at.y);
  context->LineTo(at.x + at.width - 1, at.y);
  context->StrokePath();
}

// Answers 0 when the item was dealt with and -1 when it was refused. An own row is moved as the
// same record, so its flag and name stay; anything else must be a file and goes through
// InsertNewItem.
int16_t XSwatchPalettesList::ReceiveDropItem(const DragEntryList* entries, int32_t item, bool,
                                             const IntPoint& point) {
  bool above = true;
  XFolderInfo* target = DropTargetAt(point, &above);
  if (XFolderInfo* own = OwnEntryOf(entries, item)) {
    if (target == nullptr || MoveLeavesInPlace(own, target, above)) return 0;
    SelectIndex(-1, false, true);
    itsItems->Remove(own);
    // The target's position is read after the removal, which may have shifted it. Dragging A below
    // C in A, B, C, D leaves C at 2, so A goes in at 3 and the order becomes B, C, A, D.
    const int32_t t = itsItems->GetIndexOf(target);
    itsItems->InsertAt(own, above ? t : t + 1);
    SelectIndex(IndexOfItem(own), true, true);
    Refresh();
    return 0;
  }
  // Another process's record, or a token this list did not hand out: not
  // a file either, refused.
  CFileSystemObject file;
  if (GetDraggedFile(entries, item, &file) != 0) return -1;
  const int32_t position =
      target == nullptr ? CountItems() + 1 : itsItems->GetIndexOf(target) + (above ? 0 : 1);
  const int32_t answer = InsertNewItem(&file, position);
  Refresh();
  // An already listed file counts as handled, because its row was selected; other nonzero answers
  // become a refusal.
  return answer == 0 || answer == 2 ? 0 : -1;
}

// ---------------------------------------------------------------------------
// XTemplatesFoldersList

SPIRELLE_REGISTER_CLASS(XTemplatesFoldersList, XSwatchPalettesList)

XTemplatesFoldersList::XTemplatesFoldersList(CView* scrollPane, CBureaucrat* supervisor, int32_t width,
                                             int32_t height, int32_t h, int32_t v, int32_t horizontalSizing,
                                             int32_t verticalSizing)
    : XSwatchPalettesList(scrollPane, supervisor, width, height, h, v, horizontalSizing, verticalSizing) {
  // Inherited code reads this to choose the record kind, the items a drag may bring and how names
  // are made unique.
  itsFolderEntries = true;
}

XTemplatesFoldersList::~XTemplatesFoldersList() = default;

int32_t XTemplatesFoldersList::ValidateNewItem(const CFileSystemObject* file) {
  return file != nullptr && file->Exists() && file->IsFolder() ? 0 : -1;
}

int32_t XTemplatesFoldersList::IsProtectedItem(const XFolderInfo* item) {
  if (item == nullptr || !item->Exists() || !item->IsFolder()) return 0;
  const std::string path = PathOf(item);
  const FolderListPlaces& places = GetFolderListPlaces();
  // Being inside each other means being the same folder. The user's templates folder itself is
  // therefore protected, while folders within it can be removed; for the built-in folder the whole
  // tree is protected.
  return PathIsInside(path, places.builtInTemplates) ||
                 (!places.userTemplates.empty() && PathIsInside(places.userTemplates, path) &&
                  PathIsInside(path, places.userTemplates))
             ? 1
             : 0;
}

void XTemplatesFoldersList::OpenItem(XFolderInfo* item) {
  if (item == nullptr || !item->Exists()) return;
  // Other folders are ignored without a message. While no user folder is set, the test is false
  // and nothing opens.
  if (!PathIsInside(PathOf(item), GetFolderListPlaces().userTemplates)) return;
  OpenFileURL(item);
}

void XTemplatesFoldersList::GetRowName(const XFolderInfo* item, xCFStringHandler* name) {
  const std::string path = PathOf(item);
  const FolderListPlaces& places = GetFolderListPlaces();
  // The two-way test ignores a trailing slash on the stored place. Only the two top folders get a
  // name from the resources; folders within them show their own.
  if (!places.builtInTemplates.empty() && PathIsInside(path, places.builtInTemplates) &&
      PathIsInside(places.builtInTemplates, path))
    name->AppendResString(kFolderNames, kBuiltInTemplatesName);
  else if (!places.userTemplates.empty() && PathIsInside(path, places.userTemplates) &&
           PathIsInside(places.userTemplates, path))
    name->AppendResString(kFolderNames, kUserTemplatesName);
  else
    XSwatchPalettesList::GetRowName(item, name);
}

bool XTemplatesFoldersList::ShowsApplicationMarker(const XFolderInfo* item) {
  // Narrower than the inherited test: only the built-in templates tree counts, not the whole
  // application folder.
  return PathIsInside(PathOf(item), GetFolderListPlaces().builtInTemplates);
}

int32_t XTemplatesFoldersList::HelpTextOf(const XFolderInfo* item) {
  const std::string path = PathOf(item);
  const std::string& builtIn = GetFolderListPlaces().builtInTemplates;
  // The built-in folder itself answers 0, for which DoMouseMoved shows no help text.
  if (!builtIn.empty() && PathIsInside(path, builtIn) && PathIsInside(builtIn, path)) return 0;
  return PathIsInside(path, builtIn) ? kHelpInsideBuiltInTemplates : kHelpOtherTemplates;
}
