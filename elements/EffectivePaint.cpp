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

std::atomic<PaintSharingQuery> gPaintSharingQuery{nullptr};
std::atomic<ReapplyPaintStyleFunction> gReapplyPaintStyle{nullptr};

bool Shares(const XElement* element, PaintSharing what) {
  const PaintSharingQuery query = gPaintSharingQuery.load(std::memory_order_acquire);
  return element != nullptr && query != nullptr && query(element, what);
}

bool GroupParentShares(const XElement* element, PaintSharing what) {
  for (const XElement* p = element->itsGroupParent; p != nullptr; p = p->itsGroupParent) {
    if (Shares(p, what)) return true;
  }
  return false;
}

// A new copy of the group's paint (made as the style makes its copies), or
// none when the group has none.
void ReplacePaint(xGradient_or_xColor** slot, const xGradient_or_xColor* source, bool unlocked) {
  xGradient_or_xColor* copy = source != nullptr ? new xGradient_or_xColor(source, unlocked) : nullptr;
  delete *slot;
  *slot = copy;
}

bool IsStroking(PenPaintType type) {
  return type == kPaintStroke || type == kPaintFillAndStroke;
}
bool IsFilling(PenPaintType type) {
  return type == kPaintFill || type == kPaintFillAndStroke;
}

// The fill part of a paint type replaced by the group's.
PenPaintType WithFillOf(PenPaintType type, PenPaintType group) {
  if (IsFilling(group)) {
    if (type == kPaintNothing) return kPaintFill;
    if (type == kPaintStroke) return kPaintFillAndStroke;
  } else if (group == kPaintNothing || group == kPaintStroke) {
    if (type == kPaintFill) return kPaintNothing;
    if (type == kPaintFillAndStroke) return kPaintStroke;
  }
  return type;
}

// The stroke part of a paint type replaced by the group's.
PenPaintType WithStrokeOf(PenPaintType type, PenPaintType group) {
  if (IsStroking(group)) {
    if (type == kPaintNothing) return kPaintStroke;
    if (type == kPaintFill) return kPaintFillAndStroke;
  } else if (group == kPaintNothing || group == kPaintFill) {
    if (type == kPaintStroke) return kPaintNothing;
    if (type == kPaintFillAndStroke) return kPaintFill;
  }
  return type;
}

void MergeOneGroup(xPaintStyleObject* style, const XElement* group) {
  const xPaintStyleObject* own = group->itsPaintStyle;
  if (own == nullptr) return;
  const bool fillAttributes = Shares(group, PaintSharing::kFillAttributes);
  const bool strokeAttributes = Shares(group, PaintSharing::kStrokeAttributes);
  if (fillAttributes && strokeAttributes) {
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
  if (Shares(group, PaintSharing::kFillColor)) {
    ReplacePaint(&style->itsFillPaint, own->itsFillPaint, style->itsUnlockedCopies);
  }
  if (Shares(group, PaintSharing::kStrokeColor)) {
    ReplacePaint(&style->itsStrokePaint, own->itsStrokePaint, style->itsUnlockedCopies);
  }
  if (Shares(group, PaintSharing::kStrokeStyle)) {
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

void InstallPaintSharingQuery(PaintSharingQuery query) {
  gPaintSharingQuery.store(query, std::memory_order_release);
}

void InstallReapplyPaintStyle(ReapplyPaintStyleFunction function) {
  gReapplyPaintStyle.store(function, std::memory_order_release);
}

void ReapplyPaintStyle(XElement* element) {
  const ReapplyPaintStyleFunction function = gReapplyPaintStyle.load(std::memory_order_acquire);
  if (function != nullptr && element != nullptr) function(element);
}

bool SharesStrokeAttributes(const XElement* element) {
  return Shares(element, PaintSharing::kStrokeAttributes);
}
bool SharesStrokeColor(const XElement* element) {
  return Shares(element, PaintSharing::kStrokeColor);
}
bool SharesFillAttributes(const XElement* element) {
  return Shares(element, PaintSharing::kFillAttributes);
}
bool SharesFillColor(const XElement* element) {
  return Shares(element, PaintSharing::kFillColor);
}
bool SharesStrokeStyle(const XElement* element) {
  return Shares(element, PaintSharing::kStrokeStyle);
}

bool GetGroupSharingStrokeAttributes(const XElement* element) {
  return GroupParentShares(element, PaintSharing::kStrokeAttributes);
}
bool GetGroupSharingStrokeColor(const XElement* element) {
  return GroupParentShares(element, PaintSharing::kStrokeColor);
}
bool GetGroupSharingFillAttributes(const XElement* element) {
  return GroupParentShares(element, PaintSharing::kFillAttributes);
}
bool GetGroupSharingFillColor(const XElement* element) {
  return GroupParentShares(element, PaintSharing::kFillColor);
}
bool GetGroupSharingStrokeStyle(const XElement* element) {
  return GroupParentShares(element, PaintSharing::kStrokeStyle);
}

void GetEffectivePaintStyle(const XElement* element, xPaintStyleObject* style) {
  if (style == nullptr || element == nullptr) return;
  if (element->itsPaintStyle != nullptr) style->CopyFrom(element->itsPaintStyle);
  MergeSharedGroupPaint(style, element->itsGroupParent);
}

void MergeSharedGroupPaint(xPaintStyleObject* style, const XElement* group) {
  if (style == nullptr) return;
  for (const XElement* g = group; g != nullptr; g = g->itsGroupParent) MergeOneGroup(style, g);
}

bool IsStrokePaintForced(const XElement* element) {
  return element->IsGroup() && !GetGroupSharingStrokeColor(element) && !SharesStrokeAttributes(element) &&
         SharesStrokeColor(element);
}

bool IsFillPaintForced(const XElement* element) {
  return element->IsGroup() && !GetGroupSharingFillColor(element) && !SharesFillAttributes(element) &&
         SharesFillColor(element);
}

int32_t ReplacePaintIfEqual(XElement* element, const xGradient_or_xColor* oldPaint,
                            const xGradient_or_xColor* newPaint) {
  xPaintStyleObject* own = element->itsPaintStyle;
  if (own == nullptr) return 0;
  const bool strokeDictated = GetGroupSharingStrokeColor(element);
  const bool fillDictated = GetGroupSharingFillColor(element);
  if (strokeDictated && fillDictated) return 0;
  int32_t result = 0;
  const bool forceStroke = IsStrokePaintForced(element);
  const bool forceFill = IsFillPaintForced(element);
  if (!strokeDictated && own->IsStrokeEqual(oldPaint, forceStroke))
    result = own->SetStrokePaint(newPaint, forceStroke);
  if (!fillDictated && own->IsFillEqual(oldPaint, forceFill)) result = own->SetFillPaint(newPaint, forceFill);
  if (result == 1 || result == 2) ReapplyPaintStyle(element);
  return result;
}

XElement* UsesColor(XElement* element, const xGradient_or_xColor* paint, const XElement* start,
                    int32_t* state, int32_t scope) {
  if (scope != 1 && !IsDrawable(element, 1, nullptr, 0)) return nullptr;
  if (state != nullptr && *state == 0) {
    if (element == start) *state = 1;
    return nullptr;
  }
  xPaintStyleObject style;
  GetEffectivePaintStyle(element, &style);
  if (style.IsStrokeEqual(paint, IsStrokePaintForced(element)) ||
      style.IsFillEqual(paint, IsFillPaintForced(element))) {
    return element;
  }
  return nullptr;
}

XElement* UsesColorName(XElement* element, const xCFStringHandler* name, xGradient_or_xColor* out,
                        const XElement* start, int32_t* state) {
  if (!IsDrawable(element, 1, nullptr, 0)) return nullptr;
  if (state != nullptr && *state == 0) {
    if (element == start) *state = 1;
    return nullptr;
  }
  xPaintStyleObject style;
  GetEffectivePaintStyle(element, &style);
  if (style.GetStrokeIfNamed(name, out, IsStrokePaintForced(element)) ||
      style.GetFillIfNamed(name, out, IsFillPaintForced(element))) {
    return element;
  }
  return nullptr;
}

XElement* FindUsingColor(XElement* element, const xGradient_or_xColor* paint, const XElement* start,
                         int32_t* state, int32_t scope) {
  for (XElement* x = element; x != nullptr; x = x->itsNextDrawn) {
    if (UsesColor(x, paint, start, state, scope) != nullptr) return x;
  }
  return nullptr;
}

XElement* FindUsingColorName(XElement* element, const xCFStringHandler* name, xGradient_or_xColor* out,
                             const XElement* start, int32_t* state) {
  for (XElement* x = element; x != nullptr; x = x->itsNextDrawn) {
    if (UsesColorName(x, name, out, start, state) != nullptr) return x;
  }
  return nullptr;
}

int32_t GetUsedPlates(const XElement* element) {
  xPaintStyleObject style;
  GetEffectivePaintStyle(element, &style);
  int32_t plates = 0;
  if (style.PaintsStroke()) plates |= PlatesOf(style.itsStrokePaint);
  if (style.PaintsFill()) plates |= PlatesOf(style.itsFillPaint);
  return plates;
}

int32_t GetUsedPlatesFromHere(const XElement* element) {
  int32_t plates = 0;
  for (const XElement* x = element; x != nullptr; x = x->itsNextDrawn) plates |= GetUsedPlates(x);
  return plates;
}

void CollectSpotColors(const XElement* element, CPtrArray<xColorObj>* list, int32_t /*flag*/, bool toCMYK) {
  if (list == nullptr) return;
  xPaintStyleObject style;
  GetEffectivePaintStyle(element, &style);
  if (style.PaintsStroke()) CollectSpotsOf(style.itsStrokePaint, list, toCMYK);
  if (style.PaintsFill()) CollectSpotsOf(style.itsFillPaint, list, toCMYK);
}

void CollectSpotColorsFromHere(const XElement* element, CPtrArray<xColorObj>* list, int32_t flag,
                               bool toCMYK) {
  for (const XElement* x = element; x != nullptr; x = x->itsNextDrawn)
    CollectSpotColors(x, list, flag, toCMYK);
}

void CollectGradients(const XElement* element, CPtrArray<xGradientObj>* list) {
  if (list == nullptr) return;
  xPaintStyleObject style;
  GetEffectivePaintStyle(element, &style);
  for (const xGradient_or_xColor* paint : {style.itsStrokePaint, style.itsFillPaint}) {
    if (paint != nullptr && paint->itsGradient != nullptr) paint->itsGradient->AddCopyToList(list, true);
  }
}

void CollectGradientsFromHere(const XElement* element, CPtrArray<xGradientObj>* list, bool single) {
  if (single) {
    CollectGradients(element, list);
    return;
  }
  for (const XElement* x = element; x != nullptr; x = x->itsNextDrawn) CollectGradients(x, list);
}

bool AddPaintToSwatches(XElement* element, int32_t type, SwatchDocument* document,
                        xGradient_or_xColor* paint) {
  if (document == nullptr || !document->HasColorList() || paint == nullptr) return false;
  if (!IsOfSwatchType(paint, type)) return false;
  xGradient_or_xColor copy(paint, false);
  xCFStringHandler name;
  copy.GetName(&name);
  if (name.IsEmpty()) {
    const xGradient_or_xColor* equal = document->FindSwatchEqualTo(&copy);
    if (equal != nullptr) {
      document->RecordUndoForElement(element, 38, 2022, 2);
      xCFStringHandler swatchName;
      equal->GetName(&swatchName);
      paint->SetName(&swatchName);
      ReapplyPaintStyle(element);
      return true;
    }
    copy.EnsureName();
    copy.GetName(&name);
  }
  const xGradient_or_xColor* named = document->FindSwatchNamed(&name);
  if (named != nullptr) {
    if (named->IsEqual(&copy, true)) return false;
    document->MakeUniqueSwatchName(&copy);
  }
  const int32_t index = document->AppendSwatch(&copy);
  document->RecordSwatchUndoAt(&copy, 1004, index, 0, 2412, 5);
  if (!paint->IsEqual(&copy, true)) {
    document->RecordUndoForElement(element, 38, 2022, 2);
    paint->CopyFrom(&copy, false);
    ReapplyPaintStyle(element);
  }
  return true;
}

bool AddPaintsToSwatchesFromHere(XElement* element, int32_t type, SwatchDocument* document) {
  bool any = false;
  for (XElement* x = element; x != nullptr; x = x->itsNextDrawn) {
    xPaintStyleObject* own = x->itsPaintStyle;
    if (own == nullptr) continue;
    if (!GetGroupSharingFillColor(x) && own->PaintsFill() &&
        AddPaintToSwatches(x, type, document, own->itsFillPaint)) {
      any = true;
    }
    if (!GetGroupSharingStrokeColor(x) && own->PaintsStroke() &&
        AddPaintToSwatches(x, type, document, own->itsStrokePaint)) {
      any = true;
    }
  }
  return any;
}
