/*
 * Holds a paint that is a colour, a gradient or nothing, and serves lists and drags of such
 * paints. The setters drop the other kind, while CopyFrom mirrors whatever its source holds. Most
 * queries ask the colour first and turn to the gradient only when there is no colour. The list
 * functions store named copies, never the caller's paint. A drag offers a copy through the
 * registry and passes round a small record that finds it again.
 */
#include "colour/Paint.h"

#include <cstring>
#include <memory>

#include "colour/Gradient.h"
#include "foundation/AppServices.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"

namespace {

// Resource strings of the paint labels.
constexpr int32_t kColorStrings = 5001;
constexpr int32_t kUnnamedColorLabel = 27;
constexpr int32_t kGradientStrings = 5002;
// Stored by EnsureName as the gradient's real name, whereas the unnamed label below is only shown
// by GetLabel and never stored.
constexpr int32_t kDefaultGradientName = 21;
constexpr int32_t kUnnamedGradientLabel = 24;

}  // namespace

xGradient_or_xColor::xGradient_or_xColor() = default;

xGradient_or_xColor::xGradient_or_xColor(const xGradient_or_xColor* other, bool unlocked) {
  CopyFrom(other, unlocked);
}

xGradient_or_xColor::~xGradient_or_xColor() {
  delete itsGradient;
  // The colour lives either in the room inside this object or on the heap, and only the latter may
  // be deleted.
  if (itsColor != &itsColorRoom) delete itsColor;
}

// Uses the built-in room when there is no colour yet, so no allocation is needed; a colour already
// present is kept with its values for the caller to overwrite.
xColorObj* xGradient_or_xColor::EnsureColor() {
  if (itsColor == nullptr) itsColor = &itsColorRoom;
  return itsColor;
}

void xGradient_or_xColor::DisposeColor() {
  if (itsColor == &itsColorRoom)
    itsColorRoom.SetStandardColor(kPresetGrayBlack);  // lets go of the names
  else
    delete itsColor;
  // Null is what marks the paint as having no colour; the room itself stays ready for the next
  // EnsureColor.
  itsColor = nullptr;
}

void xGradient_or_xColor::DisposeGradient() {
  delete itsGradient;
  itsGradient = nullptr;
}

// A null source empties the paint. Existing gradient and colour objects are reused, not replaced.
void xGradient_or_xColor::CopyFrom(const xGradient_or_xColor* other, bool unlocked) {
  if (other == this) return;
  if (other != nullptr && other->itsGradient != nullptr) {
    if (itsGradient == nullptr) itsGradient = new xGradientObj();
    // The gradient's flag means locked, the opposite of this one, hence the negation.
    itsGradient->CopyFrom(other->itsGradient, !unlocked);
  } else {
    DisposeGradient();
  }
  if (other != nullptr && other->itsColor != nullptr)
    EnsureColor()->CopyFrom(other->itsColor);
  else
    DisposeColor();
}

// Both parts must agree, and a part present on one side only makes the paints unequal.
bool xGradient_or_xColor::IsEqual(const xGradient_or_xColor* other, bool compareNames) const {
  if (other == nullptr) return false;
  if (itsColor != nullptr) {
    if (!itsColor->IsEqual(other->itsColor, compareNames)) return false;
  } else if (other->itsColor != nullptr) {
    return false;
  }
  if (itsGradient != nullptr) return itsGradient->IsEqual(other->itsGradient, compareNames);
  return other->itsGradient == nullptr;
}

void xGradient_or_xColor::SetStandardColor(PresetColor index) {
  DisposeGradient();
  EnsureColor()->SetStandardColor(index);
}

// Null leaves the paint with neither colour nor gradient.
void xGradient_or_xColor::SetColor(const xColorObj* color) {
  DisposeGradient();
  if (color != nullptr)
    EnsureColor()->CopyFrom(color);
  else
    DisposeColor();
}

// Without a colour the target keeps its old value, so callers must check IsColor or fill it
// beforehand.
void xGradient_or_xColor::CopyColorTo(xColorObj* color) const {
  if (color != nullptr && itsColor != nullptr) color->CopyFrom(itsColor);
}

// The colour goes in either case, so a null gradient leaves an empty paint.
void xGradient_or_xColor::SetGradient(const xGradientObj* gradient) {
  if (gradient != nullptr) {
    if (itsGradient == nullptr) itsGradient = new xGradientObj();
    itsGradient->CopyFrom(gradient, true);
  } else {
    DisposeGradient();
  }
  DisposeColor();
}

void xGradient_or_xColor::CopyGradientTo(xGradientObj* gradient) const {
  if (gradient != nullptr && itsGradient != nullptr) gradient->CopyFrom(itsGradient, true);
}

void xGradient_or_xColor::ResetGradient(const xColorObj* color, bool keep) {
  if (itsGradient == nullptr) itsGradient = new xGradientObj();
  itsGradient->ResetStops(color, keep);  // before the colour goes: it may be ours
  DisposeColor();
}

void xGradient_or_xColor::MakeReplacementSpot(xColorObj* color) const {
  if (itsGradient != nullptr) itsGradient->MakeReplacementSpot(color);
}

// Looks for the text within the name GetName gives, so a spot name without a swatch name is not
// found. An empty text matches nothing.
bool xGradient_or_xColor::HasName(const xCFStringHandler* text) const {
  if (IsNameEmpty(text)) return false;
  xCFStringHandler name;
  GetName(&name);
  return !name.IsEmpty() && name.Contains(text, true, 0);
}

// A colour without a swatch name gives an empty result; the gradient's name is not tried in its
// place.
void xGradient_or_xColor::GetName(xCFStringHandler* out) const {
  if (out == nullptr) return;
  out->Clear();
  if (itsColor != nullptr) {
    if (itsColor->itsSwatchName != nullptr) out->Assign(itsColor->itsSwatchName);
  } else if (itsGradient != nullptr && itsGradient->itsName != nullptr) {
    out->Assign(itsGradient->itsName);
  }
}

void xGradient_or_xColor::GetSwatchOrSpotName(xCFStringHandler* out) const {
  if (out == nullptr) return;
  out->Clear();
  if (itsColor != nullptr) {
    if (!IsNameEmpty(itsColor->itsSwatchName))
      out->Assign(itsColor->itsSwatchName);
    else if (itsColor->itsIsSpot != 0 && itsColor->itsSpotName != nullptr)
      out->Assign(itsColor->itsSpotName);
  } else if (itsGradient != nullptr && itsGradient->itsName != nullptr) {
    out->Assign(itsGradient->itsName);
  }
}

// A spot name stands for the colour only at full tint: an unnamed spot at tint 0.5 gets the
// unnamed label, or nothing without useDefault, though GetSwatchOrSpotName would still give its
// spot name. The flag has no effect on gradients, which get their unnamed label regardless.
void xGradient_or_xColor::GetLabel(xCFStringHandler* out, bool useDefault) const {
  if (out == nullptr) return;
  out->Clear();
  if (itsColor != nullptr) {
    if (!IsNameEmpty(itsColor->itsSwatchName))
      out->Assign(itsColor->itsSwatchName);
    else if (itsColor->itsIsSpot != 0 && itsColor->itsTint == 1 && !IsNameEmpty(itsColor->itsSpotName))
      out->Assign(itsColor->itsSpotName);
    else if (useDefault)
      out->AppendResString(kColorStrings, kUnnamedColorLabel);
  } else if (itsGradient != nullptr) {
    if (!IsNameEmpty(itsGradient->itsName))
      out->Assign(itsGradient->itsName);
    else
      out->AppendResString(kGradientStrings, kUnnamedGradientLabel);
  }
}

void xGradient_or_xColor::GetLabelOrDescription(xCFStringHandler* out, bool compact) const {
  if (out == nullptr) return;
  // Asked without the default, so that an unnamed colour comes back empty and its description can
  // take over.
  GetLabel(out, false);
  if (itsColor != nullptr && out->IsEmpty()) itsColor->GetDescription(out, false, compact);
}

void xGradient_or_xColor::SetName(const xCFStringHandler* text) {
  if (text == nullptr) return;
  if (itsColor != nullptr) {
    itsColor->SetSwatchName(text);
  } else if (itsGradient != nullptr) {
    if (itsGradient->itsName == nullptr) itsGradient->itsName = new xCFStringHandler();
    itsGradient->itsName->Assign(text);
  }
}

// Fills in a missing name only. The gradient goes first here, unlike in SetName, and a colour is
// named by its own description.
void xGradient_or_xColor::EnsureName() {
  if (itsGradient != nullptr) {
    if (IsNameEmpty(itsGradient->itsName)) {
      if (itsGradient->itsName == nullptr) itsGradient->itsName = new xCFStringHandler();
      itsGradient->itsName->Clear();
      itsGradient->itsName->AppendResString(kGradientStrings, kDefaultGradientName);
    }
  } else if (itsColor != nullptr && IsNameEmpty(itsColor->itsSwatchName)) {
    xCFStringHandler description;
    itsColor->GetDescription(&description, false, false);
    itsColor->SetSwatchName(&description);
  }
}

bool xGradient_or_xColor::IsColor() const { return itsColor != nullptr; }

bool xGradient_or_xColor::IsSpotColor() const { return itsColor != nullptr && itsColor->itsIsSpot != 0; }

// Not the negation of IsSpotColor: both are false for a paint without a colour.
bool xGradient_or_xColor::IsProcessColor() const { return itsColor != nullptr && itsColor->itsIsSpot == 0; }

// 0 without a gradient, 1 for page-relative, 2 for object-relative.
int32_t xGradient_or_xColor::GetGradientPlacement() const {
  if (itsGradient == nullptr) return 0;
  return itsGradient->itsIsPageRelative != 0 ? 1 : 2;
}

bool xGradient_or_xColor::GetColorLab(double* L, double* a, double* b) const {
  if (itsColor == nullptr) return false;
  itsColor->GetLab(L, a, b);
  return true;
}

int32_t xGradient_or_xColor::GetIconID() const {
  if (itsColor != nullptr) return itsColor->GetModelIconID();
  if (itsGradient != nullptr) return itsGradient->GetIconID();
  return 0;
}

XCachedCGImage* xGradient_or_xColor::GetIcon() const {
  if (itsColor != nullptr) return itsColor->GetModelIcon();
  if (itsGradient != nullptr) return itsGradient->GetIcon();
  return nullptr;
}

// ---------------------------------------------------------------------------
// Lists of paints

xGradient_or_xColor* AddPaintCopyToList(const xGradient_or_xColor* paint, CPtrArray<xGradient_or_xColor>* list,
                                        int32_t mode) {
  // Mode -1 appends without searching, 0 only searches, and any other value appends when no equal
  // entry is found. The result is the list's own entry, old or new.
  if (paint == nullptr || list == nullptr) return nullptr;
  if (mode != -1) {
    for (int32_t i = 1; i <= list->GetCount(); ++i) {
      xGradient_or_xColor* entry = list->GetItem(i);
      // Names count, so one colour under two names makes two entries.
      if (entry != nullptr && entry->IsEqual(paint, true)) return entry;
    }
    if (mode == 0) return nullptr;
  }
  auto* copy = new xGradient_or_xColor(paint, false);
  // The copy is named, leaving the caller's paint unchanged.
  copy->EnsureName();
  list->Append(copy);
  return copy;
}

void MergePaintLists(CPtrArray<xGradient_or_xColor>* destination, const CPtrArray<xGradient_or_xColor>* source,
                     int32_t mode) {
  // Merging a list into itself in mode -1 would append on each pass while the loop asks for the
  // count afresh, and so never end.
  if (destination == nullptr || source == nullptr || destination == source) return;
  for (int32_t i = 1; i <= source->GetCount(); ++i) AddPaintCopyToList(source->GetItem(i), destination, mode);
}

void CopyPaintList(CPtrArray<xGradient_or_xColor>* destination, const CPtrArray<xGradient_or_xColor>* source) {
  // A list copied onto itself would be emptied first: nothing to do.
  if (destination == nullptr || source == nullptr || destination == source) return;
  destination->DeleteAll();
  for (int32_t i = 1; i <= source->GetCount(); ++i) {
    const xGradient_or_xColor* entry = source->GetItem(i);
    // Null entries are dropped, so positions in the two lists may differ.
    if (entry == nullptr) continue;
    auto* copy = new xGradient_or_xColor(entry, false);
    copy->EnsureName();
    destination->Append(copy);
  }
}

// The search begins after start, so passing the last hit finds the next one: a start at index 3
// resumes at 4.
xGradient_or_xColor* FindPaintByName(const xCFStringHandler* name, const CPtrArray<xGradient_or_xColor>* list,
                                     const xGradient_or_xColor* start) {
  if (name == nullptr || list == nullptr) return nullptr;
  int32_t from = 1;
  if (start != nullptr) {
    const int32_t index = list->GetIndexOf(start);
    // Index 0 means start is not in the list; going on would search from the first entry again.
    if (index == 0) return nullptr;
    from = index + 1;
  }
  xCFStringHandler entryName;
  for (int32_t i = from; i <= list->GetCount(); ++i) {
    xGradient_or_xColor* entry = list->GetItem(i);
    if (entry == nullptr) continue;
    entry->GetName(&entryName);
    if (entryName.IsEqualTo(name)) return entry;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------
// Dragged paints

void InitPaintDragRecord(PaintDragRecord* record) {
  if (record == nullptr) return;
  record->token = 0;
  record->processID = GetOwnProcessID();
  record->kind = int32_t(OfferedKind::kPaint);
}

void SetPaintDragRecord(PaintDragRecord* record, const xGradient_or_xColor* paint) {
  // Done before the null check, so that a null paint still leaves a record with token 0 and not an
  // earlier offer's.
  InitPaintDragRecord(record);
  if (record == nullptr || paint == nullptr) return;
  // The registry gets its own copy, so later edits to the paint do not reach the drag; the
  // original's address goes along for IsDraggedPaintFrom.
  OfferItem(OfferedKind::kPaint, std::make_shared<const xGradient_or_xColor>(paint, false), paint, record);
}

// The result is borrowed: copy the paint to use it after the offer ends.
const xGradient_or_xColor* GetDraggedPaint(const PaintDragRecord* record) {
  // The registry keeps its copy alive until the offer is withdrawn or
  // pushed out.
  return static_cast<const xGradient_or_xColor*>(FindOfferedItem(record, OfferedKind::kPaint).get());
}

const xGradient_or_xColor* ReadDraggedPaint(const void* bytes, size_t length, PaintDragRecord* record) {
  PaintDragRecord read{};
  const bool sized = bytes != nullptr && length == sizeof read;
  // Copied out because the bytes need not be aligned for the record. With any other length the
  // record stays zeroed, is still handed back, and the result is null.
  if (sized) std::memcpy(&read, bytes, sizeof read);
  if (record != nullptr) *record = read;
  return sized ? GetDraggedPaint(&read) : nullptr;
}

bool IsDraggedPaintFrom(const PaintDragRecord* record, const xGradient_or_xColor* original) {
  return IsOfferedFrom(record, original);
}

void ForgetDraggedPaint(const PaintDragRecord* record) { WithdrawOffer(record); }
