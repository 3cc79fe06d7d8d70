#include "colour/PaintStyle.h"

#include <bit>
#include <cstdint>

#include "colour/Gradient.h"
#include "colour/Paint.h"
#include "foundation/StringHandler.h"

namespace {

bool PaintsNoInk(const xGradient_or_xColor* paint) {
  return paint != nullptr && paint->itsColor != nullptr && paint->itsColor->IsUniformInkLevel(0);
}

// 2 when the new paint is of another kind than the old one, else 1.
int32_t KindOfChange(const xGradient_or_xColor* old, const xGradient_or_xColor* paint) {
  if ((old->itsColor != nullptr) != (paint->itsColor != nullptr)) return 2;
  const xGradientObj* a = old->itsGradient;
  const xGradientObj* b = paint->itsGradient;
  if (b == nullptr) return 1;
  if (a == nullptr || old->GetGradientPlacement() != paint->GetGradientPlacement()) return 2;
  if (a->itsIsPageRelative == 0) {
    const bool radialA = a->itsType != kGradientLinear, radialB = b->itsType != kGradientLinear;
    if (radialA != radialB) return 2;
    if (!radialA && a->itsAngle != b->itsAngle) return 2;
  }
  return 1;
}

// The common part of setting the stroke or the fill paint.
int32_t SetPaint(xGradient_or_xColor* slot, const xGradient_or_xColor* paint) {
  if (slot->IsEqual(paint, true)) return 0;
  const int32_t answer = KindOfChange(slot, paint);
  slot->CopyFrom(paint, false);
  return answer;
}

bool GetIfNamed(const xGradient_or_xColor* slot, const xCFStringHandler* name, xGradient_or_xColor* paint,
                bool applies) {
  if (!applies || slot == nullptr) return false;
  xCFStringHandler own;
  slot->GetName(&own);
  if (own.IsEmpty() || !own.IsEqualTo(name)) return false;
  if (paint != nullptr) paint->CopyFrom(slot, false);
  return true;
}

}  // namespace

xPaintStyleObject::xPaintStyleObject() {
  EnsurePaint(&itsStrokePaint)->SetStandardColor(kPresetGrayBlack);
  EnsurePaint(&itsFillPaint)->SetStandardColor(kPresetGrayBlack);
}

xPaintStyleObject::xPaintStyleObject(const xPaintStyleObject* other) {
  if (other != nullptr) CopyFrom(other);
}

xPaintStyleObject& xPaintStyleObject::operator=(const xPaintStyleObject& other) {
  CopyFrom(&other);
  return *this;
}

xPaintStyleObject::~xPaintStyleObject() {
  if (itsStrokePaint != &itsStrokeRoom) delete itsStrokePaint;
  if (itsFillPaint != &itsFillRoom) delete itsFillPaint;
}

xGradient_or_xColor* xPaintStyleObject::EnsurePaint(xGradient_or_xColor** field) {
  if (*field == nullptr) *field = RoomFor(field);
  return *field;
}

void xPaintStyleObject::DisposePaint(xGradient_or_xColor** field) {
  xGradient_or_xColor* room = RoomFor(field);
  if (*field == room)
    room->CopyFrom(nullptr, false);
  else
    delete *field;
  *field = nullptr;
}

void xPaintStyleObject::TakePaint(xGradient_or_xColor** field, xGradient_or_xColor* made) {
  if (made == *field) return;
  DisposePaint(field);
  *field = made;
}

void xPaintStyleObject::ReplacePaint(xGradient_or_xColor** field, const xGradient_or_xColor* source) {
  if (source == *field) return;
  DisposePaint(field);
  if (source != nullptr) EnsurePaint(field)->CopyFrom(source, itsUnlockedCopies);
}

void xPaintStyleObject::SetUnlockedCopies(bool flag) {
  itsUnlockedCopies = flag;
}

// A slot and a source that both hold no gradient reuse the slot's objects (a
// colour assigned in place equals a new copy field for field); anything else
// is made anew, in the room (an emptied room takes a copy as a new paint
// does).
void xPaintStyleObject::CopyPaintSlot(xGradient_or_xColor** field, const xGradient_or_xColor* source) {
  xGradient_or_xColor* slot = *field;
  if (slot != nullptr && source != nullptr && slot->itsGradient == nullptr && source->itsGradient == nullptr) {
    slot->CopyFrom(source, itsUnlockedCopies);
    return;
  }
  ReplacePaint(field, source);
}

namespace {

// The bits in which two numbers differ (none when they are the same to the
// bit): the field comparisons below or them together rather than branch on
// each, as almost every kept pen holds what it is given.
uint64_t BitsApart(double a, double b) {
  return std::bit_cast<uint64_t>(a) ^ std::bit_cast<uint64_t>(b);
}
uint64_t BitsApart(int32_t a, int32_t b) {
  return static_cast<uint32_t>(a ^ b);
}

// IsNameEmpty, its call made only for a name that is there.
bool NoName(const xCFStringHandler* name) {
  return name == nullptr || IsNameEmpty(name);
}

}  // namespace

void xPaintStyleObject::CopyFrom(const xPaintStyleObject* other) {
  if (other == nullptr || other == this) return;
  itsFlatness = other->itsFlatness;
  itsFlag = other->itsFlag;
  itsLineJoin = other->itsLineJoin;
  itsLineCap = other->itsLineCap;
  itsMiterLimit = other->itsMiterLimit;
  itsOverprintStroke = other->itsOverprintStroke;
  itsOverprintFill = other->itsOverprintFill;
  itsFillRule = other->itsFillRule;
  itsPaintType = other->itsPaintType;
  itsThickness = other->itsThickness;
  CopyPaintSlot(&itsStrokePaint, other->itsStrokePaint);
  CopyPaintSlot(&itsFillPaint, other->itsFillPaint);
}

void xPaintStyleObject::RenewFrom(const xPaintStyleObject* other) {
  if (other == nullptr || other == this || CopyLeavesAsIs(other)) return;
  CopyFrom(other);
}

PenRenewalSource::Paint PenRenewalSource::Take(const xGradient_or_xColor* paint) {
  Paint taken;
  if (paint == nullptr) return taken;
  taken.none = false;
  taken.gradient = paint->itsGradient != nullptr;
  const xColorObj* colour = paint->itsColor;
  if (colour == nullptr) return taken;
  taken.noColour = false;
  taken.named = !NoName(colour->itsSpotName) || !NoName(colour->itsSwatchName);
  taken.model = colour->itsModel;
  taken.isSpot = colour->itsIsSpot;
  taken.tint = colour->itsTint;
  for (int i = 0; i < 4; ++i) taken.components[i] = colour->itsComponents[i];
  return taken;
}

PenRenewalSource::PenRenewalSource(const xPaintStyleObject* source)
    : itsPen(source),
      itsFlatness(source != nullptr ? source->itsFlatness : 0),
      itsFlag(source != nullptr ? source->itsFlag : 0),
      itsLineJoin(source != nullptr ? source->itsLineJoin : 0),
      itsLineCap(source != nullptr ? source->itsLineCap : 0),
      itsMiterLimit(source != nullptr ? source->itsMiterLimit : 0),
      itsOverprintStroke(source != nullptr ? source->itsOverprintStroke : 0),
      itsOverprintFill(source != nullptr ? source->itsOverprintFill : 0),
      itsFillRule(source != nullptr ? source->itsFillRule : 0),
      itsPaintType(source != nullptr ? source->itsPaintType : 0),
      itsThickness(source != nullptr ? source->itsThickness : 0),
      itsStroke(source != nullptr ? Take(source->itsStrokePaint) : Paint{}),
      itsFill(source != nullptr ? Take(source->itsFillPaint) : Paint{}) {}

// Whether copying the source paint (as taken) into the field of a pen would
// leave the field and what it holds as they are: both null; or the field's
// paint in its room, neither paint with a gradient, and the colours both
// none or the field's in its own room with the source's values to the bit
// and no names on either side (a name is assigned anew, and an emptied
// name's room cleared). Anything else is left to the copy. Past the first
// test the slot is its room, and its fields are read through the room, whose
// address is the pen's own, so that they need not wait for the slot's
// pointer. (Inline: each pen asks it twice.)
[[gnu::always_inline]] inline bool PenRenewalSource::Leaves(const xGradient_or_xColor* slot,
                                                            const xGradient_or_xColor* room,
                                                            const Paint& source) {
  if (slot == nullptr || source.none) return slot == nullptr && source.none;
  if (slot != room || room->itsGradient != nullptr || source.gradient) return false;
  const xColorObj* mine = room->itsColor;
  if (mine == nullptr || source.noColour) return mine == nullptr && source.noColour;
  if (mine != &room->itsColorRoom) return false;
  mine = &room->itsColorRoom;
  if (mine->itsSpotName != nullptr || mine->itsSwatchName != nullptr || source.named) return false;
  // (Written out: as a loop it stayed one for the second paint.)
  const uint64_t apart = BitsApart(mine->itsModel, source.model) | BitsApart(mine->itsIsSpot, source.isSpot) |
                         BitsApart(mine->itsTint, source.tint) |
                         BitsApart(mine->itsComponents[0], source.components[0]) |
                         BitsApart(mine->itsComponents[1], source.components[1]) |
                         BitsApart(mine->itsComponents[2], source.components[2]) |
                         BitsApart(mine->itsComponents[3], source.components[3]);
  return apart == 0;
}

bool PenRenewalSource::LeavesAsIs(const xPaintStyleObject* kept) const {
  if (itsPen == nullptr) return false;
  const uint64_t apart =
      BitsApart(kept->itsFlatness, itsFlatness) | BitsApart(kept->itsFlag, itsFlag) |
      BitsApart(kept->itsLineJoin, itsLineJoin) | BitsApart(kept->itsLineCap, itsLineCap) |
      BitsApart(kept->itsMiterLimit, itsMiterLimit) |
      BitsApart(kept->itsOverprintStroke, itsOverprintStroke) |
      BitsApart(kept->itsOverprintFill, itsOverprintFill) | BitsApart(kept->itsFillRule, itsFillRule) |
      BitsApart(kept->itsPaintType, itsPaintType) | BitsApart(kept->itsThickness, itsThickness);
  return apart == 0 && Leaves(kept->itsStrokePaint, &kept->itsStrokeRoom, itsStroke) &&
         Leaves(kept->itsFillPaint, &kept->itsFillRoom, itsFill);
}

// The one rule of what a copy would leave as it is, whether the source is
// read at once or its values were taken for many pens.
bool xPaintStyleObject::CopyLeavesAsIs(const xPaintStyleObject* other) const {
  return PenRenewalSource(other).LeavesAsIs(this);
}

bool xPaintStyleObject::HoldsOnlyOwnPaints() const {
  // A paint in its room is read through the room (the pen's own address),
  // so that its colour pointer need not wait for the paint's pointer.
  auto own = [](const xGradient_or_xColor* paint, const xGradient_or_xColor* room) {
    const xColorObj* colour = room->itsColor;
    return paint == nullptr || (paint == room && (colour == nullptr || colour == &room->itsColorRoom));
  };
  return own(itsStrokePaint, &itsStrokeRoom) && own(itsFillPaint, &itsFillRoom);
}

bool xPaintStyleObject::PaintsOnlyPaper() const {
  switch (itsPaintType) {
    case kPaintStroke:
      return PaintsNoInk(itsStrokePaint);
    case kPaintFill:
      return PaintsNoInk(itsFillPaint);
    case kPaintFillAndStroke:
      return PaintsNoInk(itsStrokePaint) && PaintsNoInk(itsFillPaint);
    default:
      return false;
  }
}

bool xPaintStyleObject::IsStrokeEqual(const xGradient_or_xColor* paint, bool force) const {
  return (PaintsStroke() || force) && itsStrokePaint != nullptr && itsStrokePaint->IsEqual(paint, true);
}

bool xPaintStyleObject::IsFillEqual(const xGradient_or_xColor* paint, bool force) const {
  return (PaintsFill() || force) && itsFillPaint != nullptr && itsFillPaint->IsEqual(paint, true);
}

int32_t xPaintStyleObject::SetStrokePaint(const xGradient_or_xColor* paint, bool force) {
  if (paint == nullptr || !(PaintsStroke() || force)) return 0;
  return SetPaint(EnsurePaint(&itsStrokePaint), paint);
}

int32_t xPaintStyleObject::SetFillPaint(const xGradient_or_xColor* paint, bool force) {
  if (paint == nullptr || !(PaintsFill() || force)) return 0;
  return SetPaint(EnsurePaint(&itsFillPaint), paint);
}

bool xPaintStyleObject::GetStrokeIfNamed(const xCFStringHandler* name, xGradient_or_xColor* paint,
                                         bool force) const {
  return GetIfNamed(itsStrokePaint, name, paint, PaintsStroke() || force);
}

bool xPaintStyleObject::GetFillIfNamed(const xCFStringHandler* name, xGradient_or_xColor* paint, bool force) const {
  return GetIfNamed(itsFillPaint, name, paint, PaintsFill() || force);
}
