// The screen object's colour operations: the enabled paints of its dot types
// count beside its own stroke and fill.
#include "colour/ColorObj.h"
#include "colour/Gradient.h"
#include "colour/Paint.h"
#include "elements/EffectivePaint.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"
#include "images/ScreenObject.h"

namespace {

// A paint counts only when it holds a colour or a gradient. Callers may therefore dereference it,
// but must still test which of the two it has.
bool Present(const xGradient_or_xColor* p) { return p != nullptr && (p->itsColor != nullptr || p->itsGradient != nullptr); }

// Calls fn for every enabled, present dot-type paint.
template <class F>
void ForEachDotPaint(const XScreenObject& screen, F fn) {
  for (const auto& d : screen.itsDotTypes) {
    // Within a dot type the start paint comes before the end paint. UsesColorName relies on this
    // order to settle which match is first.
    if (d->DoColor_Start == 1 && Present(d->FillColor_Start)) fn(d->FillColor_Start);
    if (d->DoColor_End == 1 && Present(d->FillColor_End)) fn(d->FillColor_End);
  }
}

}  // namespace

// Replaces the paint in the dot types first, then in the element's own stroke and fill through the
// base method. Disabled dot paints keep the old paint even when they are equal to it.
int32_t XScreenObject::ReplacePaintIfEqual(const xGradient_or_xColor* oldPaint, const xGradient_or_xColor* newPaint) {
  // An empty old paint can match no dot paint and a null new one cannot be copied, so both cases
  // go to the base method alone.
  if (!Present(oldPaint) || newPaint == nullptr) return XElement::ReplacePaintIfEqual(oldPaint, newPaint);
  bool dotChanged = false;
  for (const auto& d : itsDotTypes) {
    if (d->DoColor_Start == 1 && Present(d->FillColor_Start) && d->FillColor_Start->IsEqual(oldPaint, true)) {
      d->FillColor_Start->CopyFrom(newPaint, false);
      dotChanged = true;
    }
    if (d->DoColor_End == 1 && Present(d->FillColor_End) && d->FillColor_End->IsEqual(oldPaint, true)) {
      d->FillColor_End->CopyFrom(newPaint, false);
      dotChanged = true;
    }
  }
  const int32_t own = XElement::ReplacePaintIfEqual(oldPaint, newPaint);
  // The dots carry the dot types' paints: they are made again.
  if (dotChanged) MarkChanged(0);
  // The base result wins when it is not 0. If it is 0 but a dot paint changed, the answer is 1, so
  // the caller still learns of the change.
  return own != 0 ? own : (dotChanged ? 1 : 0);
}

XElement* XScreenObject::UsesColor(const xGradient_or_xColor* paint, const XElement* start, int32_t* state,
                                   int32_t scope) {
  // Scope 1 skips the drawable test. With a null state or a state of 0 the dot types are passed
  // over and the base search alone answers.
  if ((scope == 1 || IsDrawable(1, nullptr, 0)) && state != nullptr && *state != 0 &&
      FindDotTypeUsingPaint(paint) != 0) {
    return this;
  }
  return XElement::UsesColor(paint, start, state, scope);
}

XElement* XScreenObject::UsesColorName(const xCFStringHandler* name, xGradient_or_xColor* out, const XElement* start,
                                       int32_t* state) {
  if (name != nullptr && state != nullptr && *state != 0) {
    const xGradient_or_xColor* found = nullptr;
    ForEachDotPaint(*this, [&](const xGradient_or_xColor* p) {
      // The walk cannot be broken off, so later paints are ignored once one has matched.
      if (found != nullptr) return;
      xCFStringHandler own;
      p->GetName(&own);
      // A paint without a name is never a match, even if the name looked for is empty.
      if (own.GetLength() > 0 && p->HasName(name)) found = p;
    });
    if (found != nullptr) {
      if (out != nullptr) out->CopyFrom(found, false);
      return this;
    }
  }
  return XElement::UsesColorName(name, out, start, state);
}

int32_t XScreenObject::GetUsedPlates() const {
  // Plates are bits: dot paints giving 1 and 4 with a base result of 5 still give 5.
  int32_t plates = 0;
  ForEachDotPaint(*this, [&](const xGradient_or_xColor* p) {
    if (p->itsColor != nullptr) plates |= p->itsColor->GetUsedPlates(0);
  });
  return plates | XElement::GetUsedPlates();
}

void XScreenObject::CollectSpotColors(CPtrArray<xColorObj>* list, int32_t flag, bool toCMYK) const {
  XElement::CollectSpotColors(list, flag, toCMYK);
  if (list == nullptr) return;
  ForEachDotPaint(*this, [&](const xGradient_or_xColor* p) {
    if (p->itsColor != nullptr && p->itsColor->IsSpot() != 0) p->itsColor->AddSpotCopyToList(list, toCMYK);
    // Spot colours inside gradients are gathered only when flag is not 0.
    if (flag != 0 && p->itsGradient != nullptr) p->itsGradient->CollectSpotColors(list, toCMYK);
  });
}

void XScreenObject::CollectGradients(CPtrArray<xGradientObj>* list) const {
  XElement::CollectGradients(list);
  if (list == nullptr) return;
  ForEachDotPaint(*this, [&](const xGradient_or_xColor* p) {
    if (p->itsGradient != nullptr) p->itsGradient->AddCopyToList(list, true);
  });
}

bool XScreenObject::AddPaintsToSwatches(int32_t type, SwatchDocument* document) {
  bool any = false;
  for (const auto& d : itsDotTypes) {
    if (d->DoColor_Start == 1 && Present(d->FillColor_Start) && AddPaintToSwatches(type, document, d->FillColor_Start))
      any = true;
    if (d->DoColor_End == 1 && Present(d->FillColor_End) && AddPaintToSwatches(type, document, d->FillColor_End))
      any = true;
  }
  // The element's own stroke and fill are added as well, whatever the dot
  // types answered.
  const bool base = XElement::AddPaintsToSwatches(type, document);
  return any || base;
}
