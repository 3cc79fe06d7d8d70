#include "document/UpdatePassPending.h"

#include "elements/Element.h"
#include "elements/ElementWalks.h"

namespace pending_engine {

namespace {

bool RecalcsAsGroup(const XElement* e) { return e->IsContainer() && !e->IsImageGroup() && !e->IsImageMerge(); }

bool IsAnyGroup(const XElement* e) { return e->IsGroup() || e->IsImageGroup() || e->IsImageMerge(); }

}  // namespace

void MarkChanged(XElement* element, int32_t mode) {
  if (element == nullptr) return;
  if (mode == 1) {
    if (RecalcsAsGroup(element))
      MarkGroupForRecalc(element);
    else
      element->MarkForRecalc();
    return;
  }
  if (RecalcsAsGroup(element))
    MarkGroupForRecalc(element);
  else
    element->MarkForRecalcAndPropagate();
  if (element->IsCut()) element->MarkForRedrawWithMembers();
  if (element->IsRasterImage()) {
    element->MarkForRebuildFromHere();
    element->MarkRebuildsForRedraw();
    // The key object of an image merge also has the merge update its
    // resolution: that step comes with the image merge.
  } else {
    element->NotifyGroupParentRebuild();
  }
}

void MarkGroupForRecalc(XElement* element) {
  if (element == nullptr || !element->IsContainer()) return;
  element->MarkForRecalc();
  XElement* layer = element->GetLayer();
  if (layer != nullptr) layer->ForEachUnder([](XElement* x) { x->MarkForRecalc(); }, element);
}

void UpdateGroupSummariesUpwards(XElement* element) {
  // A damaged file may link the group parents in a loop: the walk ends on it.
  WalkLink(element, &XElement::itsGroupParent, [](XElement* e) {
    if (IsAnyGroup(e)) UpdateSummariesInLayer(e->GetLayer());
    return true;
  });
}

void UpdateSummariesInLayer(XElement* layer) {
  if (layer != nullptr) layer->ForEachFromHereInDrawingOrder([](XElement* x) { x->UpdateSummaries(); });
}

void InvalidateImagesInLayer(XElement*) {}

void InvalidateImagesUpwards(XElement*) {}

bool IsLayerPreviewReady(XElement*) { return true; }

bool AnyThumbnailMissingUp(const XElement*) { return false; }

}  // namespace pending_engine
