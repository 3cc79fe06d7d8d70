#include "inspector/SetkaList.h"

#include <algorithm>
#include <memory>

#include "colour/SwatchWidgets.h"
#include "elements/Setka.h"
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
#include "widgets/PopupPanes.h"

SPIRELLE_REGISTER_CLASS(XSeStringTable, CPanorama)

XSeStringTable::XSeStringTable(CView* enclosure, XElemDialoging* owner, int32_t width, int32_t height)
    : CPanorama(enclosure, owner, width, height, 0, 0, kSizeStretches, kSizeStretches), itsOwner(owner) {
  SetMouseSensitive(true);
  itsContentWidth = width;
  const int32_t cs = owner != nullptr ? owner->itsControlSize : 0;
  itsControlSize = cs;
  const int32_t fieldHeight = GetEditTextHeight(cs);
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

namespace {
host::RGBA H(const ThemeRGBA& c) { return host::RGBA{c.red, c.green, c.blue, c.alpha}; }
host::Rect R(const IntRect& r) {
  return host::Rect{double(r.left), double(r.top), double(r.right - r.left), double(r.bottom - r.top)};
}
constexpr double kSetkaNameFontSize = 11;
}  // namespace

void XSeStringTable::DrawContent(const IntRect& rect) {
  host::GraphicsContext* context = BeginDrawing();
  if (context == nullptr) return;
  AppearanceState look{};
  FillAppearanceStateForPane(&look, this);
  ListColorTable colours;
  ThemeColorTable table;
  BuildListColors(&colours, &table, &look);
  const host::Point p0 = PaneToCocoaPoint(IntPoint{0, 0});
  const host::Point p1 = PaneToCocoaPoint(IntPoint{1, 1});
  context->SaveGState();
  context->TranslateCTM(p0.x, p0.y);
  context->ScaleCTM(p1.x - p0.x, p1.y - p0.y);
  IntRect area = rect;
  IntRect visible;
  if (IntersectIntRects(area, GetVisibleRect(), &visible)) area = visible;
  context->ClipToRect(R(area));
  context->SetFillColor(H(table.textBackground));
  context->FillRect(R(area));
  if (itsOwner != nullptr)
    itsOwner->DrawSetkaRows(std::max(0, area.top) / itsRowHeight + 1, std::max(0, area.bottom) / itsRowHeight + 1,
                            context, &colours, &table);
  if (itsDropTarget != nullptr && itsOwner != nullptr) {
    const int32_t line = itsOwner->GetSetkaRowTop(itsDropTarget) + (itsDropAbove != 0 ? 0 : itsRowHeight) - 2;
    context->SetFillColor(H(colours.selection));
    context->FillRect(host::Rect{3.0, static_cast<double>(line), static_cast<double>(itsContentWidth - 6), 2.0});
  }
  context->RestoreGState();
  EndDrawing(context);
}

void XSeStringTable::DrawRow(GSetka* setka, bool dragImage, host::GraphicsContext* context,
                             const ListColorTable* colours, const ThemeColorTable* table) {
  if (setka == nullptr || context == nullptr || colours == nullptr || table == nullptr || itsOwner == nullptr) return;
  if (!dragImage && !IsShownOnScreen()) return;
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
  if (name.IsEmpty() || width < 11) return;
  const host::Rect box{5.0 + gap, double(top), double(width), double(itsRowHeight)};
  context->SaveGState();
  context->ClipToRect(box);
  host::DrawText(*context, name.GetCFString(), host::Font::System(kSetkaNameFontSize), width, host::kTruncateNone, 1,
                 box, host::kTextFlushLeft, host::kTextFlushMiddle, H(ink));
  context->RestoreGState();
}

void XSeStringTable::DoContextClick(const IntPoint& point, const EventModifiers& modifiers) {
  if (itsOwner == nullptr || !IsActive() || !IsEnabled()) return;
  GSetka* setka = itsOwner->GetSetkaAt(point.v);
  if (setka != nullptr && setka != itsOwner->GetCurrentSetka()) itsOwner->SetCurrentSetka(setka, true);
  XContextualPopupPane* popup = itsContextPopup;
  CPopupMenu* setkaMenu = itsOwner->itsMenuPopup != nullptr ? itsOwner->itsMenuPopup->GetMenu() : nullptr;
  if (popup == nullptr || setkaMenu == nullptr) return;
  popup->Hide();
  CPopupMenu* menu = popup->GetMenu();
  if (menu == nullptr) return;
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
    if (!title.IsEmpty()) menu->InsertItem(command, &title, 9999, 0, nullptr);
  }
  const bool unlocked = itsLocked == 0;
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
