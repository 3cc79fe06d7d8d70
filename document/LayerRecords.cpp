#include "document/LayerRecords.h"

#include <unordered_map>

#include "elements/Element.h"
#include "elements/ImageRef.h"
#include "foundation/ClassInfo.h"
#include "images/PlacedImage.h"

namespace {

using Places = std::unordered_map<const XElement*, int64_t>;

void Number(const Places& places, ElementRecordLink* link) {
  if (link->element == nullptr) return;
  const auto at = places.find(link->element);
  if (at == places.end()) return;
  link->number = at->second;
  link->element = nullptr;
}

}  // namespace

void FillLayerRecords(const XElement* from, int32_t collectMode, bool fillAll, LayerTransferRecords* out) {
  if (out == nullptr) return;
  out->elements.clear();
  out->setkas.clear();
  out->images.clear();
  if (from == nullptr) return;

  ElementExportLists lists;
  from->CollectForExport(&lists, collectMode);

  Places places;
  places.reserve(lists.elements.size());
  for (size_t i = 0; i < lists.elements.size(); ++i) places.emplace(lists.elements[i], static_cast<int64_t>(i));

  out->elements.resize(lists.elements.size());
  for (size_t i = 0; i < lists.elements.size(); ++i) {
    ElementTransferRecord& r = out->elements[i];
    InitElementTransferRecord(&r);
    lists.elements[i]->FillElementRecord(&r, fillAll);
    for (ElementRecordLink* link :
         {&r.itsAncestor, &r.itsAncestor2, &r.itsDirective, &r.itsNextDrawn, &r.itsGroupParent})
      Number(places, link);
    for (ElementRecordLink& link : r.itsImageExceptions) Number(places, &link);
    for (ElementRecordImageReference& ref : r.itsImageReferences) Number(places, &ref.element);
    // A refraction font's stripe masks: the element becomes its place (a
    // mask outside what is written is no mask).
    for (RefractionFontStripeRecord& stripe : r.itsStripes) {
      if (stripe.MaskElement == nullptr) continue;
      const auto at = places.find(stripe.MaskElement);
      stripe.MaskObj = at != places.end() ? at->second : 0;
      stripe.MaskElement = nullptr;
    }
  }

  out->setkas.resize(lists.setkas.size());
  for (size_t i = 0; i < lists.setkas.size(); ++i) {
    SetkaTransferRecord& r = out->setkas[i];
    InitSetkaTransferRecord(&r);
    lists.setkas[i]->FillSetkaRecord(&r);
    Number(places, &r.itsHost);
  }

  // A placed image fills its data buffers and its file's references in.
  out->images.resize(lists.images.size());
  for (size_t i = 0; i < lists.images.size(); ++i) {
    ImageTransferRecord& r = out->images[i];
    InitImageTransferRecord(&r);
    if (const auto* image = CheckedCast<const XImage>(lists.images[i])) image->GetDataBuffers(&r);
    r.itsHost.element = lists.images[i];
    Number(places, &r.itsHost);
  }
}
