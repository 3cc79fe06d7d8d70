// The effective paint style of an element and the colour searches over it.
#include "elements/EffectivePaint.h"

#include <atomic>

#include "colour/ColorObj.h"
#include "colour/Gradient.h"
#include "colour/Paint.h"
#include "colour/PaintStyle.h"
#include "elements/Element.h"
#include "elements/Marks.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"

namespace {

// Null until InstallPaintSharingQuery stores a function. The acquire load in Shares pairs with the
// release store there, so a thread that sees the new function also sees whatever was written
// before it was installed.
std::atomic<PaintSharingQuery> gPaintSharingQuery{nullptr};

// The pointer is loaded once into a local, so the null test and the call use the same function
// even if another one is installed in between.
bool Shares(const XElement* element, PaintSharing what) {
  const PaintSharingQuery query = gPaintSharingQuery.load(std::memory_order_acquire);
  return element != nullptr && query != nullptr && query(element, what);
}

// The question asked through the group's own operation, so that a kind that
// answers it for itself is heard.
bool SharesPart(const XElement* group, PaintSharing what) {
  // There is no default case, so a new PaintSharing value needs a case here; until then it falls
  // through to the false at the end and counts as not shared.
  switch (what) {
    case PaintSharing::kStrokeAttributes:
      return group->SharesStrokeAttributes();
    case PaintSharing::kStrokeColor:
      return group->SharesStrokeColor();
    case PaintSharing::kFillAttributes:
      return group->SharesFillAttributes();
    case PaintSharing::kFillColor:
      return group->SharesFillColor();
    case PaintSharing::kStrokeStyle:
      return group->SharesStrokeStyle();
  }
  return false;
}

// The walk begins at the parent, so a group's own switches do not count for the group itself. The
// callback answers true to go on; a non-null result means that some parent, at any depth, shares
// the part and stopped the walk.
bool GroupParentShares(const XElement* element, PaintSharing what) {
  return WalkLink(static_cast<const XElement*>(element->itsGroupParent), &XElement::itsGroupParent,
                  [&](const XElement* p) { return !SharesPart(p, what); }) != nullptr;
}

bool IsStroking(PenPaintType type) {
  return type == kPaintStroke || type == kPaintFillAndStroke;
}
bool IsFilling(PenPaintType type) {
  return type == kPaintFill || type == kPaintFillAndStroke;
}

// The fill part of a paint type replaced by the group's.
PenPaintType WithFillOf(PenPaintType type, PenPaintType group) {
  // Only the fill half changes. A kPaintStroke member in a kPaintFill group becomes
  // kPaintFillAndStroke: the group's missing stroke does not take the member's stroke away.
  if (IsFilling(group)) {
    if (type == kPaintNothing) return kPaintFill;
    if (type == kPaintStroke) return kPaintFillAndStroke;
  } else if (group == kPaintNothing || group == kPaintStroke) {
    // The group does not fill, so the member loses its fill: kPaintFillAndStroke becomes
    // kPaintStroke.
    if (type == kPaintFill) return kPaintNothing;
    if (type == kPaintFillAndStroke) return kPaintStroke;
  }
  // Reached when the fill half already agrees, or when either type is none of the four plain ones;
  // the member's type then stays as it is.
  return type;
}

// The stroke part of a paint type replaced by the group's.
PenPaintType WithStrokeOf(PenPaintType type, PenPaintType group) {
  // The mirror of WithFillOf: a kPaintFill member in a kPaintStroke group becomes
  // kPaintFillAndStroke, and the fill half is left alone.
  if (IsStroking(group)) {
    if (type == kPaintNothing) return kPaintStroke;
    if (type == kPaintFill) return kPaintFillAndStroke;
  } else if (group == kPaintNothing || group == kPaintFill) {
    if (type == kPaintStroke) return kPaintNothing;
    if (type == kPaintFillAndStroke) return kPaintFill;
  }
  return type;
}

// Overwrites in the style only the parts whose switch is on in this group; the others keep what
// the element or an inner group gave them.
void MergeOneGroup(xPaintStyleObject* style, const XElement* group) {
  const xPaintStyleObject* own = group->itsPaintStyle;
  // A group without a style of its own imposes nothing, whatever its switches say.
  if (own == nullptr) return;
  const bool fillAttributes = SharesPart(group, PaintSharing::kFillAttributes);
  const bool strokeAttributes = SharesPart(group, PaintSharing::kStrokeAttributes);
  if (fillAttributes && strokeAttributes) {
    // With both halves shared the type is taken over whole, including values that WithFillOf and
    // WithStrokeOf would not carry across.
    style->itsPaintType = own->itsPaintType;
  } else if (fillAttributes) {
    style->itsPaintType = WithFillOf(style->itsPaintType, own->itsPaintType);
  } else if (strokeAttributes) {
    style->itsPaintType = WithStrokeOf(style->itsPaintType, own->itsPaintType);
  }
  if (fillAttributes) {
    style->itsOverprintFill = own->itsOverprintFill;
    style->itsFillRule = own->itsFillRule;
  }
  if (strokeAttributes) style->itsOverprintStroke = own->itsOverprintStroke;
  // The colour has its own switch, apart from the attributes: a member can take the group's fill
  // paint and still keep its own paint type, so the new paint may not be drawn at all.
  if (SharesPart(group, PaintSharing::kFillColor)) {
    style->ReplacePaint(&style->itsFillPaint, own->itsFillPaint);
  }
  if (SharesPart(group, PaintSharing::kStrokeColor)) {
    style->ReplacePaint(&style->itsStrokePaint, own->itsStrokePaint);
  }
  // With a group thickness of 2, a member of 0.5 becomes 2, while one of exactly 0.001 keeps its
  // thickness and takes only the other fields. An inner group that hands down 0.001 likewise keeps
  // the thicknesses of outer groups out.
  if (SharesPart(group, PaintSharing::kStrokeStyle)) {
    style->itsFlatness = own->itsFlatness;
    style->itsFlag = own->itsFlag;
    style->itsLineJoin = own->itsLineJoin;
    style->itsLineCap = own->itsLineCap;
    style->itsMiterLimit = own->itsMiterLimit;
    // The hairline of clip and keyed copies stays a hairline.
    if (style->itsThickness != 0.001) style->itsThickness = own->itsThickness;
  }
}

// The process plates of one paint: colours only.
int32_t PlatesOf(const xGradient_or_xColor* paint) {
  // The gradient is tested before the colour, so a paint that holds both counts as a gradient and
  // adds no plates.
  if (paint == nullptr || paint->itsGradient != nullptr || paint->itsColor == nullptr) return 0;
  return paint->itsColor->GetUsedPlates(0);
}

void CollectSpotsOf(const xGradient_or_xColor* paint, CPtrArray<xColorObj>* list, bool toCMYK) {
  if (paint == nullptr) return;
  if (paint->itsGradient != nullptr) {
    paint->itsGradient->CollectSpotColors(list, toCMYK);
  } else if (paint->itsColor != nullptr && paint->itsColor->IsSpot() != 0) {
    paint->itsColor->AddSpotCopyToList(list, toCMYK);
  }
}

// Type 0 takes any paint, 1 spot colours, 2 gradients; an unknown type matches nothing, so no
// swatch is made. The paint must not be null, which AddPaintToSwatches checks first.
bool IsOfSwatchType(const xGradient_or_xColor* paint, int32_t type) {
  switch (type) {
    case 0:
      return true;
    case 1:
      return paint->IsSpotColor();
    case 2:
      return paint->GetGradientPlacement() != 0;
    default:
      return false;
  }
}

}  // namespace

SwatchDocument::~SwatchDocument() = default;

// Replaces any earlier function; installing null brings back the answer false for every question
// asked through Shares.
void InstallPaintSharingQuery(PaintSharingQuery query) {
  gPaintSharingQuery.store(query, std::memory_order_release);
}

bool XElement::SharesStrokeAttributes() const {
  return Shares(this, PaintSharing::kStrokeAttributes);
}
bool XElement::SharesStrokeColor() const {
  return Shares(this, PaintSharing::kStrokeColor);
}
bool XElement::SharesFillAttributes() const {
  return Shares(this, PaintSharing::kFillAttributes);
}
bool XElement::SharesFillColor() const {
  return Shares(this, PaintSharing::kFillColor);
}
bool XElement::SharesStrokeStyle() const {
  return Shares(this, PaintSharing::kStrokeStyle);
}

// Tells whether the element's own part is overridden from above, which is why the replacing and
// swatch operations below skip such a part.
bool XElement::GetGroupSharingStrokeAttributes() const {
  return GroupParentShares(this, PaintSharing::kStrokeAttributes);
}
bool XElement::GetGroupSharingStrokeColor() const {
  return GroupParentShares(this, PaintSharing::kStrokeColor);
}
bool XElement::GetGroupSharingFillAttributes() const {
  return GroupParentShares(this, PaintSharing::kFillAttributes);
}
bool XElement::GetGroupSharingFillColor() const {
  return GroupParentShares(this, PaintSharing::kFillColor);
}
bool XElement::GetGroupSharingStrokeStyle() const {
  return GroupParentShares(this, PaintSharing::kStrokeStyle);
}

// Fills the caller's style and leaves the element's own untouched. An element without a style
// keeps what the caller passed in as the base, and the group parts are still laid over it.
void XElement::GetEffectivePaintStyle(xPaintStyleObject* style) const {
  if (style == nullptr) return;
  if (itsPaintStyle != nullptr) style->CopyFrom(itsPaintStyle);
  MergeSharedGroupPaint(style, itsGroupParent);
}

// The walk includes the given group and goes outwards to the end, so the outermost sharing group
// wins: a red member in a blue inner group and a green outer one, both sharing their fill colour,
// comes out green.
void MergeSharedGroupPaint(xPaintStyleObject* style, const XElement* group) {
  if (style == nullptr) return;
  WalkLink(group, &XElement::itsGroupParent, [&](const XElement* g) {
    MergeOneGroup(style, g);
    return true;
  });
}

// A group that shares its stroke colour but not its stroke attributes can colour members that
// stroke while its own paint type has no stroke, so its paint must still count. Once an outer
// group dictates the stroke colour, this group's paint no longer reaches the members and is not
// forced.
bool IsStrokePaintForced(const XElement* element) {
  return element->IsGroup() && !element->GetGroupSharingStrokeColor() && !element->SharesStrokeAttributes() &&
         element->SharesStrokeColor();
}

bool IsFillPaintForced(const XElement* element) {
  return element->IsGroup() && !element->GetGroupSharingFillColor() && !element->SharesFillAttributes() &&
         element->SharesFillColor();
}

// Works on the element's own style, not the effective one: a paint imposed by a group is left
// alone here, since it has to be replaced in the group that owns it.
int32_t XElement::ReplacePaintIfEqual(const xGradient_or_xColor* oldPaint,
                                      const xGradient_or_xColor* newPaint) {
  xPaintStyleObject* own = itsPaintStyle;
  if (own == nullptr) return 0;
  const bool strokeDictated = GetGroupSharingStrokeColor();
  const bool fillDictated = GetGroupSharingFillColor();
  if (strokeDictated && fillDictated) return 0;
  int32_t result = 0;
  const bool forceStroke = IsStrokePaintForced(this);
  const bool forceFill = IsFillPaintForced(this);
  if (!strokeDictated && own->IsStrokeEqual(oldPaint, forceStroke))
    result = own->SetStrokePaint(newPaint, forceStroke);
  if (!fillDictated && own->IsFillEqual(oldPaint, forceFill)) result = own->SetFillPaint(newPaint, forceFill);
  if (result == 1 || result == 2) ReapplyPaintStyle();
  return result;
}

XElement* XElement::UsesColor(const xGradient_or_xColor* paint, const XElement* start, int32_t* state,
                              int32_t scope) {
  if (scope != 1 && !IsDrawable(1, nullptr, 0)) return nullptr;
  // While the state is 0 the search has not yet reached the start element. Elements are passed
  // over, the start included, and only those after it are compared. A null state compares from the
  // first element on.
  if (state != nullptr && *state == 0) {
    if (this == start) *state = 1;
    return nullptr;
  }
  xPaintStyleObject style;
  GetEffectivePaintStyle(&style);
  if (style.IsStrokeEqual(paint, IsStrokePaintForced(this)) ||
      style.IsFillEqual(paint, IsFillPaintForced(this))) {
    return this;
  }
  return nullptr;
}

XElement* XElement::UsesColorName(const xCFStringHandler* name, xGradient_or_xColor* out,
                                  const XElement* start, int32_t* state) {
  if (!IsDrawable(1, nullptr, 0)) return nullptr;
  if (state != nullptr && *state == 0) {
    if (this == start) *state = 1;
    return nullptr;
  }
  xPaintStyleObject style;
  GetEffectivePaintStyle(&style);
  // The stroke is tried first; the fill is tried only when the stroke does not match, so a stroke
  // match takes precedence.
  if (style.GetStrokeIfNamed(name, out, IsStrokePaintForced(this)) ||
      style.GetFillIfNamed(name, out, IsFillPaintForced(this))) {
    return this;
  }
  return nullptr;
}

// Returns the first match along the drawing chain, or null. With A, B, C, start B and state 0, A
// is skipped, B sets the state to 1 and is skipped too, and C is the first one compared. To find
// the next match, pass the last one as start with the state back at 0.
XElement* XElement::FindUsingColor(const xGradient_or_xColor* paint, const XElement* start, int32_t* state,
                                   int32_t scope) {
  return WalkLink(this, &XElement::itsNextDrawn,
                  [&](XElement* x) { return x->UsesColor(paint, start, state, scope) == nullptr; });
}

XElement* XElement::FindUsingColorName(const xCFStringHandler* name, xGradient_or_xColor* out,
                                       const XElement* start, int32_t* state) {
  return WalkLink(this, &XElement::itsNextDrawn,
                  [&](XElement* x) { return x->UsesColorName(name, out, start, state) == nullptr; });
}

int32_t XElement::GetUsedPlates() const {
  xPaintStyleObject style;
  GetEffectivePaintStyle(&style);
  int32_t plates = 0;
  // A paint that the effective paint type does not use adds no plates, even if the style holds it.
  if (style.PaintsStroke()) plates |= PlatesOf(style.itsStrokePaint);
  if (style.PaintsFill()) plates |= PlatesOf(style.itsFillPaint);
  return plates;
}

int32_t XElement::GetUsedPlatesFromHere() const {
  int32_t plates = 0;
  ForEachFromHereInDrawingOrder([&](XElement* x) { plates |= x->GetUsedPlates(); });
  return plates;
}

// The flag is not read here; CollectSpotColorsFromHere passes it on to each element.
void XElement::CollectSpotColors(CPtrArray<xColorObj>* list, int32_t /*flag*/, bool toCMYK) const {
  if (list == nullptr) return;
  xPaintStyleObject style;
  GetEffectivePaintStyle(&style);
  if (style.PaintsStroke()) CollectSpotsOf(style.itsStrokePaint, list, toCMYK);
  if (style.PaintsFill()) CollectSpotsOf(style.itsFillPaint, list, toCMYK);
}

void XElement::CollectSpotColorsFromHere(CPtrArray<xColorObj>* list, int32_t flag, bool toCMYK) const {
  ForEachFromHereInDrawingOrder([&](XElement* x) { x->CollectSpotColors(list, flag, toCMYK); });
}

void XElement::CollectGradients(CPtrArray<xGradientObj>* list) const {
  if (list == nullptr) return;
  xPaintStyleObject style;
  GetEffectivePaintStyle(&style);
  // Both paints are looked at whatever the paint type, so a gradient fill is collected even where
  // only the stroke is drawn.
  for (const xGradient_or_xColor* paint : {style.itsStrokePaint, style.itsFillPaint}) {
    if (paint != nullptr && paint->itsGradient != nullptr) paint->itsGradient->AddCopyToList(list, true);
  }
}

void XElement::CollectGradientsFromHere(CPtrArray<xGradientObj>* list, bool single) const {
  if (single) {
    CollectGradients(list);
    return;
  }
  ForEachFromHereInDrawingOrder([&](XElement* x) { x->CollectGradients(list); });
}

// Answers true when a swatch was added or the paint took over a swatch's name. The paint must
// belong to this element, because the undo record and the reapplied style are this element's.
bool XElement::AddPaintToSwatches(int32_t type, SwatchDocument* document, xGradient_or_xColor* paint) {
  if (document == nullptr || !document->HasColorList() || paint == nullptr) return false;
  if (!IsOfSwatchType(paint, type)) return false;
  // Naming is worked out on a copy, so the element's paint stays unchanged until its undo record
  // has been made.
  xGradient_or_xColor copy(paint, false);
  xCFStringHandler name;
  copy.GetName(&name);
  if (name.IsEmpty()) {
    // An unnamed paint that equals an existing swatch takes that swatch's name instead of adding a
    // second one. The undo record comes before SetName so that it is made while the old name is
    // still there.
    const xGradient_or_xColor* equal = document->FindSwatchEqualTo(&copy);
    if (equal != nullptr) {
      document->RecordUndoForElement(this, 38, 2022, 2);
      xCFStringHandler swatchName;
      equal->GetName(&swatchName);
      paint->SetName(&swatchName);
      ReapplyPaintStyle();
      return true;
    }
    copy.EnsureName();
    copy.GetName(&name);
  }
  const xGradient_or_xColor* named = document->FindSwatchNamed(&name);
  if (named != nullptr) {
    if (named->IsEqual(&copy, true)) return false;
    // The name is taken by a different paint, so the copy gets a free one; the element's paint
    // follows it further down.
    document->MakeUniqueSwatchName(&copy);
  }
  const int32_t index = document->AppendSwatch(&copy);
  // Recorded after the append, because the record needs the index that AppendSwatch answers.
  document->RecordSwatchUndoAt(&copy, 1004, index, 0, 2412, 5);
  // The copy may have been named or renamed above. The element is recorded and changed only if its
  // paint now differs from the copy.
  if (!paint->IsEqual(&copy, true)) {
    document->RecordUndoForElement(this, 38, 2022, 2);
    paint->CopyFrom(&copy, false);
    ReapplyPaintStyle();
  }
  return true;
}

bool XElement::AddPaintsToSwatches(int32_t type, SwatchDocument* document) {
  xPaintStyleObject* own = itsPaintStyle;
  if (own == nullptr) return false;
  bool any = false;
  // Tests the element's own paints, one after the other, so a match on the fill does not keep the
  // stroke from being added.
  if (!GetGroupSharingFillColor() && own->PaintsFill() && AddPaintToSwatches(type, document, own->itsFillPaint))
    any = true;
  if (!GetGroupSharingStrokeColor() && own->PaintsStroke() &&
      AddPaintToSwatches(type, document, own->itsStrokePaint))
    any = true;
  return any;
}

bool XElement::AddPaintsToSwatchesFromHere(int32_t type, SwatchDocument* document) {
  bool any = false;
  ForEachFromHereInDrawingOrder([&](XElement* x) {
    // The call comes first and the result is only noted, so an early success does not stop later
    // elements from being handled.
    if (x->AddPaintsToSwatches(type, document)) any = true;
  });
  return any;
}
