#include "inspector/SetkaList.h"

#include <algorithm>
#include <memory>

#include "colour/SwatchWidgets.h"
#include "elements/Setka.h"
#include "framework/EventModifiers.h"
#include "host/Graphics.h"
#include "inspector/ElemDialoging.h"
#include "inspector/InspectorCommands.h"
#include "widgets/DialogTextWButton.h"

SPIRELLE_REGISTER_CLASS(XSeStringTable, CPanorama)

XSeStringTable::XSeStringTable(CView* enclosure, XElemDialoging* owner, int32_t width, int32_t height)
    : CPanorama(enclosure, owner, width, height, 0, 0, kSizeStretches, kSizeStretches), itsOwner(owner) {
  SetMouseSensitive(true);
  itsContentWidth = width;
  const int32_t cs = owner != nullptr ? owner->itsControlSize : 0;
  const int32_t fieldHeight = GetEditTextHeight(cs);
  const int32_t fieldWidth = std::max(20, itsContentWidth - 2 * GetSmallGapH(cs) - 10);
  itsNameField = new XDialogTextWButton(this, this, fieldWidth, fieldHeight, GetSmallGapH(cs) + 5,
                                        (kSetkaRowHeight - fieldHeight) / 2, kSizeFollowsLeft, kSizeFollowsTop, false, 255, 0, 1);
  itsNameField->SetButtonCommand(kSetkaRenameDone);
  itsNameField->SetReturnSendsCommand(true);
  itsNameField->Hide();
}

XSeStringTable::~XSeStringTable() = default;

void XSeStringTable::SetLocked(bool locked) {
  if ((itsLocked != 0) != locked) itsLocked = locked ? 1 : 0;
}

void XSeStringTable::HideNameField() {
  if (itsNameField != nullptr) itsNameField->Hide();
}

void XSeStringTable::InvalidateRow(const GSetka* setka) {
  if (setka == nullptr || itsOwner == nullptr || !IsShownOnScreen()) return;
  const int32_t top = itsOwner->GetSetkaRowTop(setka);
  InvalidatePaneRect(IntRect{top, 0, top + itsRowHeight, itsContentWidth});
}

void XSeStringTable::ChangeSize(const IntRect& change, bool refresh) {
  CPanorama::ChangeSize(change, refresh);
  itsContentWidth = GetWidth();
}

void XSeStringTable::DrawContent(const IntRect& rect) {
  host::GraphicsContext* context = BeginDrawing();
  if (context == nullptr) return;
  context->SetFillColor(host::RGBA{1, 1, 1, 1});
  context->FillRect(host::Rect{static_cast<double>(rect.left), static_cast<double>(rect.top),
                               static_cast<double>(rect.right - rect.left), static_cast<double>(rect.bottom - rect.top)});
  if (itsOwner != nullptr)
    itsOwner->DrawSetkaRows(rect.top / itsRowHeight + 1, (rect.bottom - 1) / itsRowHeight + 1, context);
  if (itsDropTarget != nullptr && itsOwner != nullptr) {
    const int32_t line = itsOwner->GetSetkaRowTop(itsDropTarget) + (itsDropAbove != 0 ? 0 : itsRowHeight) - 2;
    context->SetFillColor(host::RGBA{0.1, 0.3, 0.9, 1});
    context->FillRect(host::Rect{3.0, static_cast<double>(line), static_cast<double>(itsContentWidth - 6), 2.0});
  }
  EndDrawing(context);
}

void XSeStringTable::DoClick(const IntPoint& point, const EventModifiers* modifiers) {
  if (itsOwner == nullptr || !IsEnabledAndActive()) return;
  GSetka* setka = itsOwner->GetSetkaAt(point.v);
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
    if (current == nullptr)
      next = c == kCharUpArrow ? setkas->GetItem(1) : setkas->GetItem(count);
    else
      next = c == kCharUpArrow ? itsOwner->GetNextSetka(current) : itsOwner->GetPreviousSetka(current);
    if (next != nullptr) itsOwner->SetCurrentSetka(next, true);
    return;
  }
  if (c == 8 || c == kCharBackspace) {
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
  auto* named = *static_cast<GSetka* const*>(held.get());
  return itsOwner->HasSetka(named) ? named : nullptr;
}

bool XSeStringTable::ProvideDragRecord(int32_t y, OfferRecord* record) {
  if (itsOwner == nullptr || itsLocked != 0 || record == nullptr) return false;
  GSetka* setka = itsOwner->GetCurrentSetka();
  if (setka == nullptr) {
    setka = itsOwner->GetSetkaAt(y);
    if (setka == nullptr) return false;
    itsOwner->SetCurrentSetka(setka, true);
  }
  OfferItem(OfferedKind::kSetka, std::make_shared<GSetka*>(setka), this, record);
  return record->token != 0;
}

bool XSeStringTable::FindDropPlace(const void* bytes, size_t length, int32_t y, GSetka** target, bool* above) {
  if (itsOwner == nullptr || itsLocked != 0) return false;
  GSetka* dragged = FindDraggedSetka(bytes, length);
  if (dragged == nullptr) return false;
  CPtrArray<GSetka>* setkas = itsOwner->GetSetkaCopies();
  GSetka* t = itsOwner->GetSetkaAt(y);
  // Below the rows: the bottom row, the first setka of the list.
  if (t == nullptr && y >= 0 && setkas->GetCount() > 0) t = setkas->GetItem(1);
  if (t == nullptr || t == dragged) return false;
  const bool upper = y - itsOwner->GetSetkaRowTop(t) < itsRowHeight / 2;
  // Above T is after T in list order: nothing moves when it is there already.
  if (upper && itsOwner->GetNextSetka(t) == dragged) return false;
  if (!upper && itsOwner->GetPreviousSetka(t) == dragged) return false;
  *target = t;
  *above = upper;
  return true;
}

void XSeStringTable::SetDropMark(bool show, bool above) {
  if (show) itsDropAbove = above ? 1 : 0;
  if (itsDropTarget != nullptr && itsOwner != nullptr) {
    const int32_t line = itsOwner->GetSetkaRowTop(itsDropTarget) + (itsDropAbove != 0 ? 0 : itsRowHeight) - 2;
    InvalidatePaneRect(IntRect{line - 3, 3, line + 6, itsContentWidth - 3});
  }
}

void XSeStringTable::TrackDragInside(const void* bytes, size_t length, int32_t y) {
  GSetka* target = nullptr;
  bool above = false;
  if (!FindDropPlace(bytes, length, y, &target, &above)) {
    if (itsDropTarget != nullptr) {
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
  if (same(target, above)) return;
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
  DragExited();
  if (length != sizeof(OfferRecord)) return -1;
  GSetka* dragged = FindDraggedSetka(bytes, length);
  // A record of another process, or of a setka no longer ours: taken, and
  // nothing moves.
  if (dragged == nullptr) return 0;
  GSetka* target = nullptr;
  bool above = false;
  if (!FindDropPlace(bytes, length, y, &target, &above)) return -1;
  if (above)
    itsOwner->MoveSetkaAfter(dragged, target);
  else
    itsOwner->MoveSetkaBefore(dragged, target);
  Refresh();
  itsOwner->DoCommand(kInspectorApply);
  return 0;
}
