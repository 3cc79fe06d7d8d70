#include "document/LayerRecords.h"

#include <cstdint>
#include <vector>

#include "colour/Paint.h"
#include "colour/PaintStyle.h"
#include "elements/Element.h"
#include "elements/ImageRef.h"
#include "foundation/ClassInfo.h"
#include "foundation/Prefetch.h"
#include "images/PlacedImage.h"

namespace {

// Each element's place among those written, by its address: one open-
// addressed table (at least twice the elements, so probes stay short)
// instead of a node per element. An element listed twice keeps its first
// place.
class PlaceTable {
 public:
  explicit PlaceTable(const std::vector<XElement*>& elements) : itsElements(elements) {
    size_t size = 16;
    while (size < 2 * elements.size()) size <<= 1;
    itsSlots.assign(size, Slot{});
    itsMask = size - 1;
    for (size_t i = 0; i < elements.size(); ++i) {
      const XElement* e = elements[i];
      if (e == nullptr) continue;
      size_t slot = Hash(e) & itsMask;
      while (itsSlots[slot].element != nullptr && itsSlots[slot].element != e) slot = (slot + 1) & itsMask;
      if (itsSlots[slot].element == nullptr)
        itsSlots[slot] = Slot{e, static_cast<int64_t>(i)};
      else
        itsRepeats = true;
    }
  }

  // Find, asking first whether the element is the one at the place guessed:
  // the links of a layer's elements mostly name the element written next or
  // one written just before, which the list (read in order) has at hand,
  // where a probe of the table is a miss in memory of its own. With an
  // element listed twice only the table knows which place is its first.
  int64_t FindNear(const XElement* e, size_t guess, size_t otherGuess) const {
    if (e != nullptr && !itsRepeats) {
      if (guess < itsElements.size() && itsElements[guess] == e) return static_cast<int64_t>(guess);
      if (otherGuess < itsElements.size() && itsElements[otherGuess] == e) return static_cast<int64_t>(otherGuess);
    }
    return Find(e);
  }

  // The element's place; -1 for one not written (and for null).
  int64_t Find(const XElement* e) const {
    if (e == nullptr) return -1;
    for (size_t slot = Hash(e) & itsMask;; slot = (slot + 1) & itsMask) {
      const Slot& s = itsSlots[slot];
      if (s.element == e) return s.place;
      if (s.element == nullptr) return -1;
    }
  }

 private:
  struct Slot {
    const XElement* element = nullptr;
    int64_t place = 0;
  };

  static size_t Hash(const XElement* e) {
    uint64_t x = reinterpret_cast<uintptr_t>(e);
    x ^= x >> 33;
    x *= 0xFF51AFD7ED558CCDull;
    x ^= x >> 33;
    return static_cast<size_t>(x);
  }

  const std::vector<XElement*>& itsElements;
  std::vector<Slot> itsSlots;
  size_t itsMask = 0;
  bool itsRepeats = false;  // some element is listed more than once
};

void Number(const PlaceTable& places, ElementRecordLink* link) {
  if (link->element == nullptr) return;
  const int64_t place = places.Find(link->element);
  if (place < 0) return;
  link->number = place;
  link->element = nullptr;
}

// The same, guessing the place first; answers the place found (-1: none).
int64_t NumberNear(const PlaceTable& places, ElementRecordLink* link, size_t guess, size_t otherGuess) {
  if (link->element == nullptr) return -1;
  const int64_t place = places.FindNear(link->element, guess, otherGuess);
  if (place < 0) return -1;
  link->number = place;
  link->element = nullptr;
  return place;
}

// The records are filled in the collection's order from elements far apart
// in memory and long out of the cache, each reached through the one before
// it in a chain (the element, its pen, the pen's paints): a record filled
// without asking ahead waits for each link of the chain in turn. Each fill
// asks for the element kElementAhead places on, the pen of the one
// kPenAhead places on (its element asked for before) and the paints of the
// one kPaintAhead places on. (Hints only: nothing is read through them but
// the pointers that lead to the next.)
constexpr size_t kElementAhead = 8;
constexpr size_t kPenAhead = 4;
constexpr size_t kPaintAhead = 2;

void PrefetchBlock(const void* at, size_t bytes) {
  const char* p = static_cast<const char*>(at);
  for (size_t offset = 0; offset < bytes; offset += 64) PrefetchLine(p + offset);
}

void PrefetchAhead(const std::vector<XElement*>& elements, size_t i) {
  const size_t n = elements.size();
  if (i + kElementAhead < n && elements[i + kElementAhead] != nullptr)
    PrefetchBlock(elements[i + kElementAhead], sizeof(XElement));
  if (i + kPenAhead < n && elements[i + kPenAhead] != nullptr) {
    if (const xPaintStyleObject* pen = elements[i + kPenAhead]->itsPaintStyle)
      PrefetchBlock(pen, sizeof(xPaintStyleObject));
  }
  if (i + kPaintAhead < n && elements[i + kPaintAhead] != nullptr) {
    if (const xPaintStyleObject* pen = elements[i + kPaintAhead]->itsPaintStyle) {
      for (const xGradient_or_xColor* paint : {pen->itsStrokePaint, pen->itsFillPaint})
        if (paint != nullptr) PrefetchBlock(paint, sizeof(xGradient_or_xColor));
    }
  }
}

}  // namespace

struct LayerRecordSource::Places {
  explicit Places(const std::vector<XElement*>& elements) : map(elements) {}
  PlaceTable map;
  // The place the last record's ancestor was found at: the guess for the
  // next record's ancestor and the other links (a base's curves follow it).
  mutable size_t lastAncestor = 0;
};

LayerRecordSource::LayerRecordSource(const XElement* from, int32_t collectMode, bool fillAll)
    : itsFillAll(fillAll) {
  if (from != nullptr) from->CollectForExport(&itsLists, collectMode);
  itsPlaces = new Places(itsLists.elements);
}

LayerRecordSource::~LayerRecordSource() { delete itsPlaces; }

ElementExportCounts LayerRecordSource::Counts() const {
  return {static_cast<int32_t>(itsLists.elements.size()), static_cast<int32_t>(itsLists.setkas.size()),
          static_cast<int32_t>(itsLists.images.size())};
}

void LayerRecordSource::FillElement(size_t i, ElementTransferRecord* record) const {
  ElementTransferRecord& r = *record;
  const Places& places = *itsPlaces;
  PrefetchAhead(itsLists.elements, i);
  InitElementTransferRecord(&r);
  itsLists.elements[i]->FillElementRecord(&r, itsFillAll);
  // (The next drawn is mostly the element written next; an element's
  // ancestor is mostly the last one's, or the last one itself for its
  // first dependant.)
  const size_t before = i > 0 ? i - 1 : 0;
  const int64_t ancestor = NumberNear(places.map, &r.itsAncestor, places.lastAncestor, before);
  if (ancestor >= 0) places.lastAncestor = static_cast<size_t>(ancestor);
  NumberNear(places.map, &r.itsNextDrawn, i + 1, before);
  for (ElementRecordLink* link : {&r.itsAncestor2, &r.itsDirective, &r.itsGroupParent})
    NumberNear(places.map, link, places.lastAncestor, before);
  for (ElementRecordLink& link : r.itsImageExceptions) Number(places.map, &link);
  for (ElementRecordImageReference& ref : r.itsImageReferences) Number(places.map, &ref.element);
  // A refraction font's stripe masks: the element becomes its place (a
  // mask outside what is written is no mask).
  for (RefractionFontStripeRecord& stripe : r.itsStripes) {
    if (stripe.MaskElement == nullptr) continue;
    const int64_t place = places.map.Find(stripe.MaskElement);
    stripe.MaskObj = place >= 0 ? place : 0;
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
