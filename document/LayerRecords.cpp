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

struct LayerRecordSource::Places {
  std::unordered_map<const XElement*, int64_t> map;
};

LayerRecordSource::LayerRecordSource(const XElement* from, int32_t collectMode, bool fillAll)
    : itsPlaces(new Places), itsFillAll(fillAll) {
  if (from == nullptr) return;
  from->CollectForExport(&itsLists, collectMode);
  itsPlaces->map.reserve(itsLists.elements.size());
  for (size_t i = 0; i < itsLists.elements.size(); ++i)
    itsPlaces->map.emplace(itsLists.elements[i], static_cast<int64_t>(i));
}

LayerRecordSource::~LayerRecordSource() { delete itsPlaces; }

ElementExportCounts LayerRecordSource::Counts() const {
  return {static_cast<int32_t>(itsLists.elements.size()), static_cast<int32_t>(itsLists.setkas.size()),
          static_cast<int32_t>(itsLists.images.size())};
}

void LayerRecordSource::FillElement(size_t i, ElementTransferRecord* record) const {
  ElementTransferRecord& r = *record;
  const Places& places = *itsPlaces;
  InitElementTransferRecord(&r);
  itsLists.elements[i]->FillElementRecord(&r, itsFillAll);
  for (ElementRecordLink* link :
       {&r.itsAncestor, &r.itsAncestor2, &r.itsDirective, &r.itsNextDrawn, &r.itsGroupParent})
    Number(places.map, link);
  for (ElementRecordLink& link : r.itsImageExceptions) Number(places.map, &link);
  for (ElementRecordImageReference& ref : r.itsImageReferences) Number(places.map, &ref.element);
  // A refraction font's stripe masks: the element becomes its place (a
  // mask outside what is written is no mask).
  for (RefractionFontStripeRecord& stripe : r.itsStripes) {
    if (stripe.MaskElement == nullptr) continue;
    const auto at = places.map.find(stripe.MaskElement);
    stripe.MaskObj = at != places.map.end() ? at->second : 0;
    stripe.MaskElement = nullptr;
  }
}

void LayerRecordSource::FillSetkas(std::vector<SetkaTransferRecord>* out) const {
  out->clear();
  out->resize(itsLists.setkas.size());
  for (size_t i = 0; i < itsLists.setkas.size(); ++i) {
    SetkaTransferRecord& r = (*out)[i];
    InitSetkaTransferRecord(&r);
    itsLists.setkas[i]->FillSetkaRecord(&r);
    Number(itsPlaces->map, &r.itsHost);
  }
}

void LayerRecordSource::FillImages(std::vector<ImageTransferRecord>* out) const {
  // A placed image fills its data buffers and its file's references in.
  out->clear();
  out->resize(itsLists.images.size());
  for (size_t i = 0; i < itsLists.images.size(); ++i) {
    ImageTransferRecord& r = (*out)[i];
    InitImageTransferRecord(&r);
    if (const auto* image = CheckedCast<const XImage>(itsLists.images[i])) image->GetDataBuffers(&r);
    r.itsHost.element = itsLists.images[i];
    Number(itsPlaces->map, &r.itsHost);
  }
}

void FillLayerRecords(const XElement* from, int32_t collectMode, bool fillAll, LayerTransferRecords* out) {
  if (out == nullptr) return;
  out->elements.clear();
  out->setkas.clear();
  out->images.clear();
  if (from == nullptr) return;
  const LayerRecordSource source(from, collectMode, fillAll);
  out->elements.resize(source.Counts().elements);
  for (size_t i = 0; i < out->elements.size(); ++i) source.FillElement(i, &out->elements[i]);
  source.FillSetkas(&out->setkas);
  source.FillImages(&out->images);
}
