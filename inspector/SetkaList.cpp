/*
 * Shows an inspector's setkas as a scrolled list of rows and turns mouse, keys and drags into
 * changes of that list. It keeps no rows itself: the owner answers which setka lies at a y, where
 * a row's top is, which is current and what its neighbours are. A drag offers a token for the
 * current setka; while it hovers, FindDropPlace picks a target row and a side, itsDropTarget and
 * itsDropAbove hold them for drawing, and DropItem works the place out afresh before moving. The
 * lock stops renaming, deleting and dragging, but not selecting.
 */
#include "inspector/SetkaList.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "colour/SwatchWidgets.h"
#include "elements/Setka.h"
#include "framework/DragEntries.h"
#include "framework/EventModifiers.h"
#include "host/Graphics.h"
#include "inspector/ElemDialoging.h"
#include "inspector/InspectorCommands.h"
#include "foundation/StringHandler.h"
#include "framework/PopupMenu.h"
#include "host/Text.h"
#include "widgets/Appearance.h"
#include "widgets/ArrowPopupPane.h"
#include "widgets/ControlMetrics.h"
#include "widgets/DialogTextWButton.h"
#include "widgets/ListPanorama.h"
#include "widgets/PopupPanes.h"

SPIRELLE_REGISTER_CLASS(XSeStringTable, CPanorama, CDragObject)

XSeStringTable::XSeStringTable(CView* enclosure, XElemDialoging* owner, int32_t width, int32_t height)
    : CPanorama(enclosure, owner, width, height, 0, 0, kSizeStretches, kSizeStretches), itsOwner(owner) {
  SetMouseSensitive(true);
  SetDragRoles(true, true, kSetkaDragOptions);
  AddDragType(kSetkaDragType);
  itsContentWidth = width;
  const int32_t cs = owner != nullptr ? owner->itsControlSize : 0;
  itsControlSize = cs;
  const int32_t fieldHeight = GetEditTextHeight(cs);
  // Uses the same box as the name in DrawRow, a small gap plus 5 in from each side, so the text
  // keeps its place when editing starts. With a width of 200 and a gap of 4 the field is 182 wide
  // and begins at 9. The floor of 20 keeps the width positive in a very narrow list.
  const int32_t fieldWidth = std::max(20, itsContentWidth - 2 * GetSmallGapH(cs) - 10);
  itsNameField = new XDialogTextWButton(this, this, fieldWidth, fieldHeight, GetSmallGapH(cs) + 5,
                                        (kSetkaRowHeight - fieldHeight) / 2, kSizeFollowsLeft, kSizeFollowsTop, false, 255, 0, 1);
  itsNameField->SetButtonCommand(kSetkaRenameDone);
  itsNameField->SetReturnSendsCommand(true);
  itsNameField->Hide();
  itsContextPopup = new XContextualPopupPane(kSetkaContextMenuId, this, this);
  itsContextPopup->SetCurrentItem(0);
  if (CPopupMenu* menu = itsContextPopup->GetMenu()) menu->SetShowsChecks(false);
  itsContextPopup->Hide();
}

XSeStringTable::~XSeStringTable() { ReleaseDragImage(); }

// Stores the flag as 0 or 1 and redraws nothing. The event and drag methods read it on each call,
// so a change takes effect at the next click, key or drag step.
void XSeStringTable::SetLocked(bool locked) {
  if ((itsLocked != 0) != locked) itsLocked = locked ? 1 : 0;
}

void XSeStringTable::HideNameField() {
  if (itsNameField != nullptr) itsNameField->Hide();
}

void XSeStringTable::InvalidateRow(const GSetka* setka) {
  if (setka == nullptr || itsOwner == nullptr || !IsShownOnScreen()) return;
  const int32_t top = itsOwner->GetSetkaRowTop(setka);
  // IntRect's fields run top, left, bottom, right, whereas SetIntRect takes left, top, right,
  // bottom. A row at 38 gives {38, 0, 57, width}.
  InvalidatePaneRect(IntRect{top, 0, top + itsRowHeight, itsContentWidth});
}

void XSeStringTable::ChangeSize(const IntRect& change, bool refresh) {
  CPanorama::ChangeSize(change, refresh);
  // Read after the base call, since GetWidth gives the new width once the panorama has been
  // resized. Row drawing, the drop mark and the drag image all measure from this copy.
  itsContentWidth = GetWidth();
}

void XSeStringTable::ScrollBy(bool refresh, bool flag1, bool flag2, double dh, double dv) {
  // Making the list the command target takes that role from the field. It happens before the base
  // scrolls, while the rows still stand where the field was placed.
  if (itsNameField != nullptr && gCommandTarget == itsNameField) BecomeTarget();
  CPanorama::ScrollBy(refresh, flag1, flag2, dh, dv);
}

namespace {
host::RGBA H(const ThemeRGBA& c) { return host::RGBA{c.red, c.green, c.blue, c.alpha}; }
// Turns four edges into an origin and a size: left 0, top 19, right 200, bottom 38 becomes x 0, y
// 19, 200 wide and 19 high.
host::Rect R(const IntRect& r) {
  return host::Rect{double(r.left), double(r.top), double(r.right - r.left), double(r.bottom - r.top)};
}
constexpr double kSetkaNameFontSize = 11;
}  // namespace

void XSeStringTable::DrawContent(const IntRect& rect) {
  ListDrawing drawing;
  if (!BeginListDrawing(this, rect, &drawing)) return;
  const IntRect& area = drawing.area;
  // Row numbers count from 1 at the top. An area from 40 to 80 asks for rows 40 / 19 + 1 = 3 to 80
  // / 19 + 1 = 5. Clamping at 0 keeps an area that starts above the content from giving a row
  // number below 1.
  if (itsOwner != nullptr)
    itsOwner->DrawSetkaRows(std::max(0, area.top) / itsRowHeight + 1, std::max(0, area.bottom) / itsRowHeight + 1,
                            drawing.context, &drawing.colours, &drawing.table);
  // Drawn after the rows, because each row fills its background and would cover the mark.
  DrawDropMark(drawing.context, &drawing.colours);
  EndListDrawing(this, &drawing);
}

void XSeStringTable::DrawRow(GSetka* setka, bool dragImage, host::GraphicsContext* context,
                             const ListColorTable* colours, const ThemeColorTable* table) {
  if (setka == nullptr || context == nullptr || colours == nullptr || table == nullptr || itsOwner == nullptr) return;
  if (!dragImage && !IsShownOnScreen()) return;
  // A drag image has its own origin, so its row starts at 0 wherever the row stands in the list.
  // It is also exempt from the visibility tests and is drawn unselected, though the dragged setka
  // is the current one.
  const int32_t top = dragImage ? 0 : itsOwner->GetSetkaRowTop(setka);
  IntRect row;
  SetIntRect(row, 0, top, itsContentWidth, top + itsRowHeight);
  if (!dragImage && !IntersectsDrawable(row)) return;
  const bool selected = !dragImage && setka == itsOwner->GetCurrentSetka();
  ThemeRGBA ink = table->text;
  if (selected) {
    DrawShadedBar(context, &colours->selection, 1, 0, colours->selectionShade[0], colours->selectionShade[1], R(row));
    ink = colours->selectedText;
  } else {
    context->SetFillColor(H(table->textBackground));
    context->FillRect(R(row));
    context->SetLineWidth(1);
    if (dragImage) {
      ThemeRGBA frame{0.5, 0.5, 0.5, 1};
      context->SetStrokeColor(H(frame));
      context->StrokeRect(host::Rect{row.left + 0.5, row.top + 0.5, row.right - row.left - 1.0, row.bottom - row.top - 1.0});
    } else {
      // The cell's top edge, the list's line faded.
      ThemeRGBA line;
      FadeColor(&line, ThemeRGBA{0.5, 0.5, 0.5, 1}, 0.75);
      context->SetStrokeColor(H(line));
      context->BeginPath();
      context->MoveTo(row.left, row.top + 0.5);
      context->LineTo(row.right, row.top + 0.5);
      context->StrokePath();
    }
  }
  xCFStringHandler name;
  setka->GetName(&name);
  const int32_t gap = GetSmallGapH(itsControlSize);
  const int32_t width = itsContentWidth - 2 * gap - 10;
  // Comes after the background, so a setka without a name, or a list too narrow for text, still
  // shows its bar or line.
  if (name.IsEmpty() || width < 11) return;
  const host::Rect box{5.0 + gap, double(top), double(width), double(itsRowHeight)};
  // The clip has to end with this name: without the saved state it would also cut off the rows and
  // the drop mark drawn later in the same context.
  context->SaveGState();
  context->ClipToRect(box);
  host::DrawText(*context, name.GetCFString(), host::Font::System(kSetkaNameFontSize), width, host::kTruncateNone, 1,
                 box, host::kTextFlushLeft, host::kTextFlushMiddle, H(ink));
  context->RestoreGState();
}

void XSeStringTable::DoContextClick(const IntPoint& point, const EventModifiers& modifiers) {
  if (itsOwner == nullptr || !IsActive() || !IsEnabled()) return;
  GSetka* setka = itsOwner->GetSetkaAt(point.v);
  // The row under the mouse becomes current first, since the menu's commands act on the current
  // setka. A click off the rows leaves the selection alone, whereas DoClick passes the null on to
  // the owner.
  if (setka != nullptr && setka != itsOwner->GetCurrentSetka()) itsOwner->SetCurrentSetka(setka, true);
  XContextualPopupPane* popup = itsContextPopup;
  CPopupMenu* setkaMenu = itsOwner->itsMenuPopup != nullptr ? itsOwner->itsMenuPopup->GetMenu() : nullptr;
  if (popup == nullptr || setkaMenu == nullptr) return;
  popup->Hide();
  CPopupMenu* menu = popup->GetMenu();
  if (menu == nullptr) return;
  // Empties the menu; without this every context click would add the same commands again.
  menu->RemoveItemsFrom(1, -1);
  // The titles are those the inspector's setka pop-up gives the commands.
  const CommandNumber commands[] = {inspector_commands::kAddSetka, inspector_commands::kRemoveSetka, 0,
                                    inspector_commands::kExpandSetka};
  for (CommandNumber command : commands) {
    if (command == 0) {
      menu->AppendSeparator(9999);
      continue;
    }
    xCFStringHandler title;
    setkaMenu->GetCommandTitle(command, &title);
    // A command for which the setka pop-up has no title is left out of this menu.
    if (!title.IsEmpty()) menu->InsertItem(command, &title, 9999, 0, nullptr);
  }
  const bool unlocked = itsLocked == 0;
  // Asked after the selection above may have changed, so remove and expand are enabled for the
  // setka just clicked. Add needs no current setka, only an unlocked list.
  const bool withSetka = unlocked && itsOwner->GetCurrentSetka() != nullptr;
  popup->EnableMenuCommand(inspector_commands::kAddSetka, unlocked);
  popup->EnableMenuCommand(inspector_commands::kRemoveSetka, withSetka);
  popup->EnableMenuCommand(inspector_commands::kExpandSetka, withSetka);
  popup->MoveTo(point.h, point.v, false);
  popup->Show();
  popup->DoClick(point, &modifiers);
  if (gCommandTarget != popup && IsActive()) popup->BecomeTarget();
}

void XSeStringTable::DoClick(const IntPoint& point, const EventModifiers* modifiers) {
  if (itsOwner == nullptr || !IsEnabledAndActive()) return;
  GSetka* setka = itsOwner->GetSetkaAt(point.v);
  // The first click on another row, or any click in a locked list, just selects. In a double click
  // on a new row the first click makes it current, and the second, with a click count of 2, passes
  // this test and starts the rename. A click off the rows hands a null setka to the owner.
  if (itsLocked != 0 || setka == nullptr || setka != itsOwner->GetCurrentSetka()) {
    itsOwner->SetCurrentSetka(setka, true);
    return;
  }
  // A second click on the current row of an unlocked list renames it.
  if (modifiers != nullptr && modifiers->clickCount >= 2) itsOwner->BeginSetkaRename(point.v, point.h);
}

void XSeStringTable::DoKeyDown(KeyEventRecord* key, EventModifiers* modifiers) {
  if (key == nullptr || itsOwner == nullptr) return;
  const uint16_t c = key->firstCharacter;
  GSetka* current = itsOwner->GetCurrentSetka();
  CPtrArray<GSetka>* setkas = itsOwner->GetSetkaCopies();
  const int32_t count = setkas != nullptr ? setkas->GetCount() : 0;
  if (c == kCharUpArrow || c == kCharDownArrow) {
    if (!IsEnabledAndActive() || count == 0) return;
    // Up: the row above, the next setka of the list; down the row below.
    GSetka* next = nullptr;
    // Item 1 is the bottom row and the last item the top one. With nothing current, Up enters at
    // the bottom and Down at the top. With items 1, 2, 3 and 2 current, Up goes to 3 and Down to
    // 1; a null neighbour leaves the selection as it is.
    if (current == nullptr)
      next = c == kCharUpArrow ? setkas->GetItem(1) : setkas->GetItem(count);
    else
      next = c == kCharUpArrow ? itsOwner->GetNextSetka(current) : itsOwner->GetPreviousSetka(current);
    if (next != nullptr) itsOwner->SetCurrentSetka(next, true);
    return;
  }
  if (c == 8 || c == kCharBackspace) {
    // The key is used up even when the list is locked, so it does not reach the panorama. Whether
    // there is a current setka to remove is left to whoever handles the command.
    if (itsLocked == 0 && IsEnabledAndActive()) DoCommand(inspector_commands::kRemoveSetka);
    return;
  }
  CPanorama::DoKeyDown(key, modifiers);
}

GSetka* XSeStringTable::FindDraggedSetka(const void* bytes, size_t length) const {
  // The record names a setka by a token this process handed out; the
  // setka itself is looked up among the owner's copies, never followed.
  auto held = FindOfferedItem(bytes, length, OfferedKind::kSetka);
  if (held == nullptr || itsOwner == nullptr) return nullptr;
  // The offered item is a pointer to a GSetka*, as ProvideDragRecord makes it, hence the double
  // pointer here; both places must agree on that type. A setka that has left the owner's copies
  // since the drag began fails HasSetka and gives null.
  auto* named = *static_cast<GSetka* const*>(held.get());
  return itsOwner->HasSetka(named) ? named : nullptr;
}

bool XSeStringTable::ProvideDragRecord(int32_t y, OfferRecord* record) {
  if (itsOwner == nullptr || itsLocked != 0 || record == nullptr) return false;
  // The current setka wins over the one under y, which counts only when nothing is current.
  GSetka* setka = itsOwner->GetCurrentSetka();
  if (setka == nullptr) {
    setka = itsOwner->GetSetkaAt(y);
    if (setka == nullptr) return false;
    // ProvideDragData draws the current setka as the drag image, so the one offered has to be made
    // current too.
    itsOwner->SetCurrentSetka(setka, true);
  }
  OfferItem(OfferedKind::kSetka, std::make_shared<GSetka*>(setka), this, record);
  return record->token != 0;
}

// Turns y into a row and a half of it, then drops the places that change nothing. Take setkas A,
// B, C with C on top and row tops 0, 19 and 38, dragging B. At y 40, the upper half of A, B
// already follows A: refused. At 50, the lower half, B goes below A. At 15, the lower half of C, B
// already precedes C: refused. The outputs are written only on success, so callers set them
// beforehand.
bool XSeStringTable::FindDropPlace(const void* bytes, size_t length, int32_t y, GSetka** target, bool* above) {
  if (itsOwner == nullptr || itsLocked != 0) return false;
  GSetka* dragged = FindDraggedSetka(bytes, length);
  if (dragged == nullptr) return false;
  CPtrArray<GSetka>* setkas = itsOwner->GetSetkaCopies();
  GSetka* t = itsOwner->GetSetkaAt(y);
  // Below the rows: the bottom row, the first setka of the list.
  if (t == nullptr && y >= 0 && setkas->GetCount() > 0) t = setkas->GetItem(1);
  if (t == nullptr || t == dragged) return false;
  // Half of 19 is 9 in whole numbers, so offsets 0 to 8 are the upper half and 9 to 18 the lower.
  const bool upper = y - itsOwner->GetSetkaRowTop(t) < itsRowHeight / 2;
  // Above T is after T in list order: nothing moves when it is there already.
  if (upper && itsOwner->GetNextSetka(t) == dragged) return false;
  if (!upper && itsOwner->GetPreviousSetka(t) == dragged) return false;
  *target = t;
  *above = upper;
  return true;
}

// With show false this merely invalidates the mark's present place; the stored side and target
// stay. Callers therefore use it before changing itsDropTarget, and again with true after.
void XSeStringTable::SetDropMark(bool show, bool above) {
  if (show) itsDropAbove = above ? 1 : 0;
  if (itsDropTarget != nullptr && itsOwner != nullptr) {
    const int32_t line = GetDropMarkLine();
    // Covers the ring with its stroke. Its centre is 1 below the line, its radius 3 and half the
    // pen 1, so it reaches from line - 3 to line + 5.
    InvalidatePaneRect(IntRect{line - 3, 3, line + 6, itsContentWidth - 3});
  }
}

int32_t XSeStringTable::GetDropMarkLine() const {
  if (itsDropTarget == nullptr || itsOwner == nullptr) return 0;
  // For a target at 38 the line is 36 above it and 55 below it. Below the row at 19 it is also 19
  // + 19 - 2 = 36, so both names of one gap draw at one height.
  return itsOwner->GetSetkaRowTop(itsDropTarget) + (itsDropAbove != 0 ? 0 : itsRowHeight) - 2;
}

void XSeStringTable::DrawDropMark(host::GraphicsContext* context, const ListColorTable* colours) {
  if (context == nullptr || colours == nullptr || itsDropTarget == nullptr || itsOwner == nullptr) return;
  // The mark's box is 3 high from the line; the ring is centred 4 from its
  // left and 2 above its bottom, the line at the same height.
  const double left = 3, right = itsContentWidth - 3.0;
  const double y = GetDropMarkLine() + 3.0 - 2.0;
  context->SaveGState();
  context->SetLineWidth(2);
  context->SetStrokeColor(H(colours->selection));
  context->BeginPath();
  context->AddEllipseInRect(host::Rect{left + 4 - 3, y - 3, 6, 6});
  context->StrokePath();
  context->BeginPath();
  context->MoveTo(left + 7, y);
  // Starts at x 10, the right edge of the ring's path, which spans 4 to 10.
  context->LineTo(right - 1, y);
  context->StrokePath();
  context->RestoreGState();
}

void XSeStringTable::TrackDragInside(const void* bytes, size_t length, int32_t y) {
  GSetka* target = nullptr;
  bool above = false;
  if (!FindDropPlace(bytes, length, y, &target, &above)) {
    if (itsDropTarget != nullptr) {
      // Invalidate first, then clear: without a target SetDropMark does nothing and the old mark
      // would stay on screen.
      SetDropMark(false, false);
      itsDropTarget = nullptr;
    }
    return;
  }
  // Above T and below the setka after T name the same gap.
  auto same = [&](GSetka* t, bool a) {
    if (itsDropTarget == nullptr) return false;
    if (itsDropTarget == t && (itsDropAbove != 0) == a) return true;
    if (a && itsDropAbove == 0 && itsDropTarget == itsOwner->GetNextSetka(t)) return true;
    if (!a && itsDropAbove != 0 && itsDropTarget == itsOwner->GetPreviousSetka(t)) return true;
    return false;
  };
  // Crossing from one row to the next within the same gap ends here, so the mark is not redrawn.
  if (same(target, above)) return;
  // The old place is invalidated while the old target and side still stand; only then are the new
  // ones stored and their place invalidated.
  SetDropMark(false, false);
  itsDropTarget = target;
  SetDropMark(true, above);
}

void XSeStringTable::DragExited() {
  SetDropMark(false, false);
  itsDropTarget = nullptr;
}

int32_t XSeStringTable::DropItem(const void* bytes, size_t length, int32_t y) {
  if (itsOwner == nullptr || itsLocked != 0) return -1;
  // Clears the mark before the record is examined, so the refusals below leave none behind. The
  // place is worked out again from y and owes nothing to the mark.
  DragExited();
  if (length != sizeof(OfferRecord)) return -1;
  GSetka* dragged = FindDraggedSetka(bytes, length);
  // A record of another process, or of a setka no longer ours: taken, and
  // nothing moves.
  if (dragged == nullptr) return 0;
  GSetka* target = nullptr;
  bool above = false;
  if (!FindDropPlace(bytes, length, y, &target, &above)) return -1;
  // Rows run upwards in list order, so above the target means after it in the list.
  if (above)
    itsOwner->MoveSetkaAfter(dragged, target);
  else
    itsOwner->MoveSetkaBefore(dragged, target);
  Refresh();
  // Sent once the new order is in place, so that the owner applies the moved list.
  itsOwner->DoCommand(kInspectorApply);
  return 0;
}

// ---------------------------------------------------------------------------
// The drag mix-in.

bool XSeStringTable::CanStartDrag(const IntPoint& point, const EventModifiers*) {
  if (itsOwner == nullptr || itsLocked != 0 || !IsEnabledAndActive()) return false;
  // While a name is being edited no drag begins.
  if (itsNameField != nullptr && gCommandTarget == itsNameField) return false;
  return itsOwner->GetCurrentSetka() != nullptr || itsOwner->GetSetkaAt(point.v) != nullptr;
}

bool XSeStringTable::ProvideDragData(DragSession* session, const IntPoint& point, const EventModifiers*) {
  if (session == nullptr) return false;
  OfferRecord record{};
  if (!ProvideDragRecord(point.v, &record)) return false;
  if (AddDragEntry(&session->entries, 0, nullptr, kSetkaDragType, &record, sizeof record) == 0) {
    // No drag will carry the token now, so the offer is taken back instead of being left standing.
    WithdrawOffer(&record);
    return false;
  }
  // The row as the image, held where the mouse grabbed it; a missing image
  // does not stop the drag.
  GSetka* setka = itsOwner->GetCurrentSetka();
  const int32_t top = itsOwner->GetSetkaRowTop(setka);
  const int32_t w = itsContentWidth, h = itsRowHeight;
  int32_t dh = point.h, dv = point.v - top;
  // The grabbed point can lie outside the current setka's row, since the current one is dragged
  // whichever row is under the mouse. For a row at 38, a grab at 45 gives 7; one at 10 falls back
  // to the middle, 9.
  if (point.v < top || point.v >= top + h) dv = h / 2;
  if (point.h < 0 || point.h >= w) dh = w / 2;
  IntRect image;
  SetIntRect(image, 0, 0, w, h);
  if (host::GraphicsContext* c = BeginDragImage(image)) {
    AppearanceState look{};
    FillAppearanceStateForPane(&look, this);
    ListColorTable colours;
    ThemeColorTable table;
    BuildListColors(&colours, &table, &look);
    c->SaveGState();
    // DrawRow expects y to grow downwards. In a context with y up, moving by h and flipping maps y
    // to h - y, so the row's top lands at the image's top.
    if (c->IsUserSpaceYUp()) {
      c->TranslateCTM(0, h);
      c->ScaleCTM(1, -1);
    }
    DrawRow(setka, true, c, &colours, &table);
    c->RestoreGState();
    EndDragImage(session, true, -dh, -dv);
  }
  return true;
}

bool XSeStringTable::AcceptsDragEntries(const DragEntryList* entries) {
  if (itsOwner == nullptr || itsLocked != 0) return false;
  const int32_t count = GetDragItemCount(entries);
  for (int32_t item = 1; item <= count; ++item) {
    // One usable record among the items is enough. Records that FindDraggedSetka cannot match to
    // the owner's copies do not count.
    const std::vector<uint8_t>* bytes = FindDragItemBytes(entries, item, kSetkaDragType);
    if (bytes != nullptr && FindDraggedSetka(bytes->data(), bytes->size()) != nullptr) return true;
  }
  return false;
}

bool XSeStringTable::DragEntered(const DragEntryList*) {
  if (itsOwner == nullptr || itsLocked != 0) return false;
  DragExited();
  itsDropAbove = 0;
  return true;
}

int32_t XSeStringTable::CanAcceptDrag(const DragEntryList* entries, const IntPoint& point) {
  if (itsOwner == nullptr || itsLocked != 0) return 0;
  const std::vector<uint8_t>* bytes = FindDragItemBytes(entries, 1, kSetkaDragType);
  // Without a readable record the mark stays as it is.
  if (bytes != nullptr) TrackDragInside(bytes->data(), bytes->size(), point.v);
  // Accepted even where nothing would move; there the mark is absent and DropItem refuses the
  // drop.
  return kDragAcceptGeneric;
}

void XSeStringTable::DragExited(bool) { DragExited(); }

int16_t XSeStringTable::ReceiveDropItem(const DragEntryList* entries, int32_t item, bool, const IntPoint& point) {
  const std::vector<uint8_t>* bytes = FindDragItemBytes(entries, item, kSetkaDragType);
  if (bytes == nullptr) {
    // DropItem, which otherwise clears the mark, is not reached on this path.
    DragExited();
    return -1;
  }
  return static_cast<int16_t>(DropItem(bytes->data(), bytes->size(), point.v));
}
