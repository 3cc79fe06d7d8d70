/*
 * Holds the state of one layer: seven byte flags, three owned colours and an owned name. Reset
 * gives every field a value and makes the objects that are missing; CopyFrom and IsDifferent then
 * work field by field on two such objects, and the accessors pass copies in and out, so a caller
 * never gets hold of an owned pointer through them. A change of the expanded flag also calls
 * NoteListRowsChanged, because kept list rows depend on it. The colour helpers take the slot by
 * reference, as they may have to fill or empty it.
 */
#include "document/LayerInfo.h"

#include "colour/ColorObj.h"
#include "document/StandardColors.h"
#include "elements/ListRowsStamp.h"
#include "foundation/StringHandler.h"

SPIRELLE_REGISTER_CLASS(XLayerInfoObj)

namespace {

// Makes the slot mirror the source, including its absence: a null source deletes the held colour.
// A colour already held is overwritten in place, so its address stays the same.
void CopyColorInto(xColorObj*& slot, const xColorObj* colour) {
  if (colour == nullptr) {
    delete slot;
    slot = nullptr;
  } else if (slot != nullptr) {
    slot->CopyFrom(colour);
  } else {
    slot = new xColorObj(*colour);
  }
}

// The slot is null when the constructor comes here, so the colour is made before the default is
// written into it.
void ResetColor(xColorObj*& slot, StandardColorKind kind) {
  if (slot == nullptr) slot = new xColorObj();
  SetStandardColorDefault(slot, kind);
}

// Two missing colours are equal and one missing colour is a difference; IsEqual is reached only
// with both present.
bool ColorsDiffer(const xColorObj* a, const xColorObj* b) {
  if (a == nullptr || b == nullptr) return (a == nullptr) != (b == nullptr);
  return !a->IsEqual(b, false);
}

// When no colour is held, the caller's object keeps what it had, so it should be initialised
// beforehand.
void GetColor(const xColorObj* held, xColorObj* out) {
  if (out != nullptr && held != nullptr) out->CopyFrom(held);
}

// Unlike CopyColorInto, a null source leaves the held colour alone, so the public setters cannot
// remove a colour.
void SetColor(xColorObj*& held, const xColorObj* colour) {
  if (colour == nullptr) return;
  if (held == nullptr) held = new xColorObj();
  held->CopyFrom(colour);
}

}  // namespace

// Reset tests the owned pointers, which works here because their declarations start them at null.
// The flags have no initialisers and get their first values from Reset.
XLayerInfoObj::XLayerInfoObj() { Reset(); }

XLayerInfoObj::~XLayerInfoObj() {
  delete itsLiveColor;
  delete itsSelectionColor;
  delete itsSecondarySelectionColor;
  delete itsName;
}

void XLayerInfoObj::Reset() {
  // A layer's expansion lays out its list rows: kept row tables follow the
  // counter (noted here always: the constructor comes here first).
  NoteListRowsChanged();
  itsExpanded = 0;
  itsVisible = 1;
  itsPreview = 1;
  itsEnabled = 1;
  itsPrinting = 1;
  itsDimmed = 0;
  itsHasMultiLayerMasks = 0;
  ResetColor(itsLiveColor, kStandardLayerLiveColor);
  ResetColor(itsSelectionColor, kStandardLayerSelectionColor);
  ResetColor(itsSecondarySelectionColor, kStandardLayerSecondarySelectionColor);
  if (itsName == nullptr) itsName = new xCFStringHandler();
  itsName->SetResString(kLayerNamesList, kLayerBaseNameItem);
  itsName->AppendSpace();
  itsName->AppendCString("1");
}

void XLayerInfoObj::CopyFrom(const XLayerInfoObj* other) {
  if (other == nullptr || other == this) return;
  // The comparison has to come before the assignment below, after which the two flags are always
  // equal.
  if (itsExpanded != other->itsExpanded) NoteListRowsChanged();
  itsExpanded = other->itsExpanded;
  itsVisible = other->itsVisible;
  itsPreview = other->itsPreview;
  itsEnabled = other->itsEnabled;
  itsPrinting = other->itsPrinting;
  itsDimmed = other->itsDimmed;
  itsHasMultiLayerMasks = other->itsHasMultiLayerMasks;
  CopyColorInto(itsLiveColor, other->itsLiveColor);
  CopyColorInto(itsSelectionColor, other->itsSelectionColor);
  CopyColorInto(itsSecondarySelectionColor, other->itsSecondarySelectionColor);
  if (itsName == nullptr) itsName = new xCFStringHandler();
  itsName->Assign(other->itsName);
}

bool XLayerInfoObj::IsDifferent(const XLayerInfoObj* other) const {
  // False here does not mean equal: a caller that needs to know about a null layer must test for
  // it itself.
  if (other == nullptr) return false;
  if (itsEnabled != other->itsEnabled || itsPrinting != other->itsPrinting || itsDimmed != other->itsDimmed ||
      itsHasMultiLayerMasks != other->itsHasMultiLayerMasks || itsPreview != other->itsPreview ||
      itsVisible != other->itsVisible || itsExpanded != other->itsExpanded) {
    return true;
  }
  if (ColorsDiffer(itsLiveColor, other->itsLiveColor) || ColorsDiffer(itsSelectionColor, other->itsSelectionColor) ||
      ColorsDiffer(itsSecondarySelectionColor, other->itsSecondarySelectionColor)) {
    return true;
  }
  const bool emptyA = itsName == nullptr || itsName->IsEmpty();
  const bool emptyB = other->itsName == nullptr || other->itsName->IsEmpty();
  // With one name null and the other empty, both flags are true and the answer is false. IsEqualTo
  // is reached only when both names exist and have text.
  if (emptyA || emptyB) return emptyA != emptyB;
  return !itsName->IsEqualTo(other->itsName);
}

uint8_t XLayerInfoObj::IsExpanded() const { return itsExpanded; }
uint8_t XLayerInfoObj::IsEnabled() const { return itsEnabled; }
uint8_t XLayerInfoObj::IsVisible() const { return itsVisible; }
uint8_t XLayerInfoObj::IsPreview() const { return itsPreview; }
uint8_t XLayerInfoObj::IsPrinting() const { return itsPrinting; }
uint8_t XLayerInfoObj::IsDimmed() const { return itsDimmed; }
uint8_t XLayerInfoObj::HasMultiLayerMasks() const { return itsHasMultiLayerMasks; }
// The other flag setters only store. The bytes are compared as they are, so going from 1 to 2 also
// counts as a change.
void XLayerInfoObj::SetExpanded(uint8_t flag) {
  if (itsExpanded != flag) NoteListRowsChanged();
  itsExpanded = flag;
}
void XLayerInfoObj::SetEnabled(uint8_t flag) { itsEnabled = flag; }
void XLayerInfoObj::SetVisible(uint8_t flag) { itsVisible = flag; }
void XLayerInfoObj::SetPreview(uint8_t flag) { itsPreview = flag; }
void XLayerInfoObj::SetPrinting(uint8_t flag) { itsPrinting = flag; }
void XLayerInfoObj::SetDimmed(uint8_t flag) { itsDimmed = flag; }
void XLayerInfoObj::SetHasMultiLayerMasks(uint8_t flag) { itsHasMultiLayerMasks = flag; }

void XLayerInfoObj::GetLiveColor(xColorObj* out) const { GetColor(itsLiveColor, out); }
void XLayerInfoObj::GetSelectionColor(xColorObj* out) const { GetColor(itsSelectionColor, out); }
void XLayerInfoObj::GetSecondarySelectionColor(xColorObj* out) const { GetColor(itsSecondarySelectionColor, out); }
void XLayerInfoObj::SetLiveColor(const xColorObj* colour) { SetColor(itsLiveColor, colour); }
void XLayerInfoObj::SetSelectionColor(const xColorObj* colour) { SetColor(itsSelectionColor, colour); }
void XLayerInfoObj::SetSecondarySelectionColor(const xColorObj* colour) {
  SetColor(itsSecondarySelectionColor, colour);
}

void XLayerInfoObj::SetName(const xCFStringHandler* name) {
  if (name == nullptr) return;
  if (itsName == nullptr) itsName = new xCFStringHandler();
  itsName->Assign(name);
}

void XLayerInfoObj::GetName(xCFStringHandler* out, bool append) const {
  if (out == nullptr) return;
  // Without append, a missing name therefore leaves the caller's string empty rather than
  // unchanged.
  if (!append) out->Clear();
  if (itsName != nullptr) out->Append(itsName);
}
