// The document's element factory by kind code and by class, and the building
// of linked elements from transfer records.
#include "document/ElementFactory.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "colour/PaintStyle.h"
#include "document/Doc.h"
#include "document/GodFather.h"
#include "document/UndoObject.h"
#include "element_kinds/BasePath.h"
#include "element_kinds/Cut.h"
#include "element_kinds/Group.h"
#include "element_kinds/TextObject.h"
#include "element_kinds/TextOnCurve.h"
#include "element_kinds/LineSet.h"
#include "element_kinds/RefractionFont.h"
#include "elements/Base.h"
#include "elements/CurveElement.h"
#include "elements/CurveFunctions.h"
#include "elements/DeferredSummaries.h"
#include "elements/Element.h"
#include "elements/ListRowsStamp.h"
#include "elements/ElementFactory.h"
#include "elements/ElementRecord.h"
#include "elements/ElementWalks.h"
#include "elements/Setka.h"
#include "foundation/Prefetch.h"
#include "foundation/PtrArray.h"
#include "images/ImageGroup.h"
#include "images/ImageMerge.h"
#include "images/ImageTransferRecord.h"
#include "images/SetkaKindFields.h"
#include "images/LineSetLevels.h"
#include "images/PlacedImage.h"
#include "images/ScreenObject.h"

namespace {

// The undo step of an element rebuilt from a record (list 2022).
constexpr int32_t kStepElementFromRecord = 6;

template <class T>
XElement* Make() {
  return new T();
}

struct ClassRow {
  const char* name;
  XElement* (*make)();
};

// The classes by name, in the order they are tested.
constexpr ClassRow kClassRows[] = {
    {"XCurve", &Make<XCurve>},         {"XBase", &Make<XBase>},           {"XCut", &Make<XCut>},
    {"XGroupObject", &Make<XGroupObject>}, {"XGodFather", &Make<XGodFather>}, {"XElement", &Make<XElement>},
    {"XTextObject", &Make<XTextObject>},   {"XTextOnCurve", &Make<XTextOnCurve>},
    {"XLineSetObject", &Make<XLineSetObject>}, {"XRefractionFontObject", &Make<XRefractionFontObject>},
    {"XImage", &Make<XImage>},
    {"XImageGroup", &Make<XImageGroup>},       {"XImageMerge", &Make<XImageMerge>},
    {"XScreenObject", &Make<XScreenObject>},
};

// The element that takes the record's data: a placed image (no other
// element has image data), through its SetDataBuffers.
void GiveImageData(XElement* owner, const ImageTransferRecord& record) {
  if (owner == nullptr || !owner->IsPlacedImage()) return;
  XImage* image = CheckedCast<XImage>(owner);
  if (image != nullptr) image->SetDataBuffers(&record);
}

// The element at a record's owner position; null outside the array and for
// a position whose record made no element.
XElement* OwnerAt(const std::vector<XElement*>& made, const ElementRecordLink& host) {
  if (host.element != nullptr) return host.element;
  if (host.number < 0 || host.number >= static_cast<int64_t>(made.size())) return nullptr;
  return made[static_cast<size_t>(host.number)];
}

// The elements that took an element of the array as their ancestor, by its
// position, in the order they were resolved.
using DependantsByPosition = std::vector<std::vector<XElement*>>;

// The drawing chain among the elements being built, as a forest of
// positions: each position's root is the element its chain of next-drawn
// links ends at (or leaves the array from). A next-drawn link from the
// element at i (still the end of its own chain) to the one at t closes a
// loop exactly when t's chain ends at i.
class ChainEnds {
 public:
  static constexpr size_t kNone = static_cast<size_t>(-1);

  explicit ChainEnds(size_t count) : itsParent(count), itsNext(count, kNone) {
    for (size_t i = 0; i < count; ++i) itsParent[i] = i;
  }
  size_t EndOf(size_t i) {
    while (itsParent[i] != i) {
      itsParent[i] = itsParent[itsParent[i]];
      i = itsParent[i];
    }
    return i;
  }
  // The element at i (the end of its own chain) now draws the one at t next,
  // whose chain ends at end: i's chain ends there too.
  void Link(size_t i, size_t t, size_t end) {
    itsParent[i] = end;
    itsNext[i] = t;
  }
  // The position the element at i draws next (kNone: none among the made).
  size_t NextOf(size_t i) const { return itsNext[i]; }

 private:
  std::vector<size_t> itsParent;
  std::vector<size_t> itsNext;
};

// Resolves every link number the element keeps, each to the element at that
// position, straight from the numbers (no search over the positions). A
// link that would close a loop loads as no link (the element's own
// resolution refuses it); the numbers that name no element stay for
// ClearLinkPointers.
//
// The element's resolution puts it at the front of its ancestor's
// dependants after searching that list: with thousands of dependants on one
// ancestor that is a search and a move of the whole list per element. While
// its ancestor is resolved the ancestor holds an empty scratch list instead;
// what lands there is noted for JoinDependants, which builds the real lists
// once. Nothing the resolution tests reads the dependants.
//
// Its test of the next-drawn link walks the whole chain from the element
// the link leads to; resolving a chain of thousands that way costs a walk
// per element. The next-drawn link is resolved here instead, with the same
// answer from the chains' ends (ChainEnds).
void ResolveLinks(size_t position, const std::vector<XElement*>& made, DependantsByPosition* dependants,
                  CPtrArray<XElement>* scratch, ChainEnds* chains, std::vector<int64_t>* numbersScratch) {
  XElement* element = made[position];
  ElementLinkNumbers* numbers = element->itsLinkNumbers;
  if (numbers == nullptr) return;
  auto at = [&](int64_t p) -> XElement* {
    return p >= 0 && p < static_cast<int64_t>(made.size()) ? made[static_cast<size_t>(p)] : nullptr;
  };
  // The numbers to resolve, each once; the ancestor's first. (The next
  // drawn element is taken just below.)
  std::vector<int64_t>& wanted = *numbersScratch;
  wanted.assign({numbers->itsAncestor, numbers->itsAncestor2, numbers->itsDirective, numbers->itsGroupParent});
  for (const auto& e : numbers->itsImageExceptions) {
    if (e.element == nullptr) wanted.push_back(e.number);
  }
  for (const auto& r : numbers->itsImageReferences) {
    if (r.element == nullptr) wanted.push_back(r.number);
  }
  for (int64_t p : numbers->itsKindNumbers) wanted.push_back(p);
  if (XElement* next = at(numbers->itsNextDrawn)) {
    const auto t = static_cast<size_t>(numbers->itsNextDrawn);
    numbers->itsNextDrawn = -1;
    const size_t end = chains->EndOf(t);
    if (end != position) {
      // (The list rows' change is noted once the links are all resolved.)
      element->itsNextDrawn = next;
      chains->Link(position, t, end);
    }
  }
  for (size_t i = 0; i < wanted.size(); ++i) {
    const int64_t p = wanted[i];
    XElement* target = at(p);
    if (target == nullptr) continue;
    bool seen = false;
    for (size_t j = 0; j < i && !seen; ++j) seen = wanted[j] == p;
    if (seen) continue;
    // (The element forgets its numbers once every one is resolved.)
    if (i != 0) {
      element->ResolveLinkNumber(p, target);
      continue;
    }
    CPtrArray<XElement>* kept = target->itsDependants;
    target->itsDependants = scratch;
    element->ResolveLinkNumber(p, target);
    target->itsDependants = kept;
    if (scratch->GetCount() > 0) {
      (*dependants)[static_cast<size_t>(p)].push_back(element);
      scratch->RemoveAt(1);
    }
  }
}

// The passes over the elements made walk thousands of them, each far from
// the last in memory and long out of the cache: each step asks for the
// lines of the fields its pass reads of the element kAhead steps before
// (walking from the last position back), so that they are at hand when its
// turn comes. (Hints only: nothing is read through them.)
constexpr size_t kAhead = 6;

template <class... Fields>
inline void PrefetchFields(const Fields*... fields) {
  (PrefetchLine(fields), ...);
}

// The element kAhead steps before position i (null at the front, or where
// the position holds none).
inline const XElement* AheadOf(const std::vector<XElement*>& made, size_t i) {
  return i < kAhead ? nullptr : made[i - kAhead];
}

// Resolving the links (the links themselves, the lists, the numbers) and
// what the same pass reads besides (the kind, the mask modes).
inline void PrefetchForLinks(const std::vector<XElement*>& made, size_t i) {
  const XElement* e = AheadOf(made, i);
  if (e == nullptr) return;
  PrefetchFields(&e->itsAncestor, &e->itsDependants, &e->itsImageExceptions, &e->itsLinkNumbers, &e->TypeC,
                 &e->IsClippingMask, &e->IsKeyObject);
}

// Restoring the back links (of the elements that have some, walked from
// the front: the one kAhead steps after position k).
inline void PrefetchForBackLinks(const std::vector<XElement*>& restoring, size_t k) {
  if (k + kAhead >= restoring.size()) return;
  const XElement* e = restoring[k + kAhead];
  PrefetchFields(&e->itsAncestor, &e->itsImageExceptions, &e->IsClippingMask, &e->IsKeyObject);
}

// Each element of the array gets the dependants that resolved to it, in the
// order that putting each at the front as it was resolved gives: the reverse
// of the resolution, before any the element had already.
void JoinDependants(const std::vector<XElement*>& made, const DependantsByPosition& dependants) {
  for (size_t i = 0; i < made.size(); ++i) {
    const std::vector<XElement*>& joined = dependants[i];
    if (joined.empty()) continue;
    XElement* ancestor = made[i];
    if (ancestor->itsDependants == nullptr) ancestor->itsDependants = new CPtrArray<XElement>(10, true);
    CPtrArray<XElement>* list = ancestor->itsDependants;
    if (list->GetCount() == 0) {
      list->SetCapacity(static_cast<int32_t>(joined.size()));
      for (size_t k = joined.size(); k-- > 0;) list->Append(joined[k]);
    } else {
      for (XElement* x : joined) {
        if (!list->Contains(x)) list->InsertAt(x, 1);
      }
    }
  }
}

// Whether the layer's drawing chain reaches every element made, and only
// those: then no element of its tree (all made here) is missing from it.
bool ChainHoldsEveryElement(const XElement* layer, const std::vector<XElement*>& made) {
  std::vector<const XElement*> sorted;
  sorted.reserve(made.size());
  for (const XElement* x : made) {
    if (x != nullptr) sorted.push_back(x);
  }
  std::sort(sorted.begin(), sorted.end());
  size_t reached = 0;
  for (const XElement* x = layer; x != nullptr; x = x->itsNextDrawn) {
    // An element from elsewhere, or a walk longer than the elements made:
    // the full comparison decides.
    if (++reached > sorted.size() || !std::binary_search(sorted.begin(), sorted.end(), x)) return false;
  }
  return reached == sorted.size();
}

// ChainHoldsEveryElement answered from the positions the next-drawn links
// were resolved to (no walk from element to element, each far from the last
// in memory), once every element is seen to hold exactly the link resolved
// for it. False when it cannot tell (a link set another way): the full test
// decides then. The elements are looked at one by one (Look, in any order)
// in the pass over them that Finish makes anyway; Holds then walks the
// positions alone.
class ChainOfPositionsCheck {
 public:
  void Look(const std::vector<XElement*>& made, const ChainEnds& chains, size_t i, const XElement* layer) {
    ++itsCount;
    if (made[i] == layer) itsLayerPosition = i;
    const size_t next = chains.NextOf(i);
    if (made[i]->itsNextDrawn != (next != ChainEnds::kNone ? made[next] : nullptr)) itsLinksMatch = false;
  }
  bool Holds(const ChainEnds& chains) const {
    if (!itsLinksMatch || itsLayerPosition == ChainEnds::kNone) return false;
    size_t reached = 0;
    for (size_t p = itsLayerPosition; p != ChainEnds::kNone; p = chains.NextOf(p)) {
      if (++reached > itsCount) return false;
    }
    return reached == itsCount;
  }

 private:
  size_t itsCount = 0;
  size_t itsLayerPosition = ChainEnds::kNone;
  bool itsLinksMatch = true;
};

// What the layer's AppendMissingToChain does (every element of its tree not
// in its drawing chain appended, in the tree's order), with the chain walked
// once instead of once per element.
void AppendMissingToLayerChain(XElement* layer) {
  std::vector<const XElement*> inChain;
  layer->ForEachFromHereInDrawingOrder([&](XElement* x) { inChain.push_back(x); });
  std::sort(inChain.begin(), inChain.end());
  std::vector<XElement*> missing;
  layer->ForEachDependantThenSelf([&](XElement* x) {
    if (x != layer && !std::binary_search(inChain.begin(), inChain.end(), x)) missing.push_back(x);
  });
  // (The tree holds each element once.)
  for (XElement* x : missing) x->AppendToDrawingChain(nullptr);
}

}  // namespace

namespace {

// The maker of the kind's class; null for a kind the factory does not know.
XElement* (*MakerOfKind(ElementTypeCode kind))() {
  if ((kind >= kKindCurveSin && kind <= kKindCurveZtar) || kind == kKindCurveTest) return &Make<XCurve>;
  switch (kind) {
    case kKindBaseLine:
    case kKindBaseCircle:
    case kKindBaseSpiral:
    case kKindBaseSquare:
    case kKindBaseSpline:
    case kKindBasePath:
      return &Make<XBase>;
    case kKindLayer:
      return &Make<XGodFather>;
    case kKindLinesSet:
      return &Make<XLineSetObject>;
    case kKindRefractionFont:
      return &Make<XRefractionFontObject>;
    case kKindImage:
      return &Make<XImage>;
    case kKindGroupImage:
      return &Make<XImageGroup>;
    case kKindImageMerge:
      return &Make<XImageMerge>;
    case kKindGroup:
    case kKindCompoundPath:
    case kKindArtwork:
    case kKindPathsCollection:
      return &Make<XGroupObject>;
    case kKindCutSquare:
    case kKindCutLine:
    case kKindCutTriangle60:
    case kKindCutTriangle90:
    case kKindCutHex:
    case kKindCutSquare2:
      return &Make<XCut>;
    case kKindText:
      return &Make<XTextObject>;
    case kKindTextOnCurve:
      return &Make<XTextOnCurve>;
    case kKindScreenObject:
      return &Make<XScreenObject>;
    default:
      break;
  }
  if (kind >= kKindCutFrameFirst && kind <= kKindCutFrameLast) return &Make<XCut>;
  return nullptr;
}

}  // namespace

XElement* NewElementOfKind(ElementTypeCode kind) {
  XElement* (*make)() = MakerOfKind(kind);
  return make != nullptr ? make() : nullptr;
}

// (Asked of every record of a file before it is read: no element is made.)
bool IsFactoryElementKind(ElementTypeCode kind) { return MakerOfKind(kind) != nullptr; }

bool HasUnknownElementKind(std::span<const ElementTransferRecord> records) {
  for (const ElementTransferRecord& record : records) {
    if (!IsFactoryElementKind(record.TypeC)) return true;
  }
  return false;
}

XElement* CreateElementOfSameClassByName(const XElement* element) {
  if (element == nullptr) return nullptr;
  const char* name = element->GetClassInfo()->name;
  for (const ClassRow& row : kClassRows) {
    if (std::strcmp(name, row.name) == 0) return row.make();
  }
  return nullptr;
}

void InstallDocumentElementFactory() {
  InstallElementFactory(&CreateElementOfSameClassByName);
  // The free paths of the bases it makes live in the path module, which
  // this names so that it is linked in and serves the engine.
  InstallCustomBasePathServices();
  // The setka laws that drive the images' and the texts' own fields.
  InstallSetkaKindFields();
  InstallImageMergeServices();
  // The image levels a line set collects come from the image subsystem.
  (void)LineSetImageLevelsInstalled();
}

void ElementsFromRecords::Add(XDoc* document, const ElementTransferRecord& record, bool recordUndo) {
  AddRecord(document, record, recordUndo, nullptr);
}

void ElementsFromRecords::AddTakingPen(XDoc* document, ElementTransferRecord* record, bool recordUndo) {
  if (record == nullptr) return;
  std::unique_ptr<xPaintStyleObject> pen = std::move(record->itsPaintStyle);
  AddRecord(document, *record, recordUndo, &pen);
}

// With pen given, the record holds no pen and *pen is the record's own (null
// for DefaultRecordPen): the element takes it before its values are set,
// which then copy no pen. That is the pen copying the record's would have
// given: every field of a pen is copied, and the paints and colours the
// record's reading made copy to equal ones.
void ElementsFromRecords::AddRecord(XDoc* document, const ElementTransferRecord& record, bool recordUndo,
                                    std::unique_ptr<xPaintStyleObject>* pen) {
  if (itsMade.empty()) InstallDocumentElementFactory();
  if (itsRows == nullptr) itsRows = std::make_unique<ListRowsBatch>();
  if (itsNumbers == nullptr) itsNumbers = std::make_unique<LinkNumbersRoom>();
  // (The summaries a constructor makes for its defaults would be thrown
  // away: they are made from the record's values when first asked for.)
  XElement* element = nullptr;
  {
    DeferSummariesScope deferred;
    element = NewElementOfKind(record.TypeC);
  }
  itsMade.push_back(element);
  if (element == nullptr) return;
  if (record.TypeC == kKindLayer && document != nullptr) static_cast<XGodFather*>(element)->SetDocument(document);
  if (pen != nullptr) {
    if (*pen != nullptr) {
      delete element->itsPaintStyle;
      element->itsPaintStyle = pen->release();
    } else {
      // The class's own pen stays when it is the default one already (most
      // classes), so no pen is made or copied for most records.
      if (element->itsPaintStyle == nullptr) element->itsPaintStyle = new xPaintStyleObject();
      if (!IsDefaultRecordPen(*element->itsPaintStyle)) element->itsPaintStyle->CopyFrom(&DefaultRecordPen());
    }
  }
  {
    LinkNumbersRoom::Use numbers(itsNumbers.get());
    element->SetFromElementRecord(&record);
  }
  // What SetType does but the summaries, which are left to be made when
  // first asked for; no element class changes SetType.
  element->TypeC = record.TypeC;
  InstallCurveFunctionSet(&element->itsCurveFunctionSet, record.TypeC);
  if (document != nullptr) {
    element->itsCanvas = document->itsPanes.canvas;
    element->itsCellsPane = document->itsPanes.cellsPane;
    element->itsLayersList = document->itsPanes.layersList;
    if (recordUndo) {
      document->RecordUndoForElement(nullptr, kUndoLayerMember, kUndoStepNames, kStepElementFromRecord, element, 0,
                                     0, 0, 0);
    }
  }
  if (record.TypeC == kKindLayer) itsLayer = static_cast<XGodFather*>(element);
  // (The summaries state links, members and image data that Finish gives
  // the element; a document's elements are thousands, and a cells pane
  // shows a few of them at a time.)
  element->MarkSummariesPending();
}

void ElementsFromRecords::Reserve(size_t count) {
  itsMade.reserve(count);
}

ElementsFromRecords::~ElementsFromRecords() {
  // Elements never finished: each stands alone (no link was resolved).
  for (XElement* element : itsMade) delete element;
  itsRows.reset();
}

XElement* CreateElementsFromRecords(XDoc* document, std::span<const ElementTransferRecord> elements,
                                    std::span<const SetkaTransferRecord> setkas,
                                    std::span<const ImageTransferRecord> images, bool recordUndo, bool skipImages,
                                    int32_t resultMode, XElement** first, XElement** last) {
  ElementsFromRecords build;
  build.Reserve(elements.size());
  for (const ElementTransferRecord& record : elements) build.Add(document, record, recordUndo);
  return build.Finish(setkas, images, skipImages, resultMode, first, last);
}

XElement* ElementsFromRecords::Finish(std::span<const SetkaTransferRecord> setkas,
                                      std::span<const ImageTransferRecord> images, bool skipImages,
                                      int32_t resultMode, XElement** first, XElement** last) {
  InstallDocumentElementFactory();
  if (first != nullptr) *first = nullptr;
  if (last != nullptr) *last = nullptr;
  // The elements are linked from here on: they are the result's now.
  std::vector<XElement*> made = std::move(itsMade);
  itsMade.clear();
  XGodFather* layer = itsLayer;
  itsLayer = nullptr;
  for (const SetkaTransferRecord& record : setkas) {
    XElement* owner = OwnerAt(made, record.itsHost);
    if (owner == nullptr) continue;
    auto* setka = new GSetka(record);
    setka->itsHost = owner;
    setka->itsHostNumber = -1;
    if (owner->itsSetkas == nullptr) owner->itsSetkas = new CPtrArray<GSetka>(10, true);
    owner->itsSetkas->InsertAt(setka, 1);
  }
  if (!skipImages) {
    for (const ImageTransferRecord& record : images) GiveImageData(OwnerAt(made, record.itsHost), record);
  }

  DependantsByPosition dependants(made.size());
  CPtrArray<XElement> scratch(1);
  ChainEnds chains(made.size());
  std::vector<int64_t> numbersScratch;
  // Each element's links are resolved, then the numbers of its that named
  // no element are dropped, in one pass over the elements: a resolution
  // reads and changes the links, lists and numbers of its own element alone
  // (and the dependants of the element it resolves to, which nothing here
  // reads), so once an element's own are resolved nothing after changes
  // them. The same pass notes what the steps after it need of each element
  // (its back links to restore, the first and last made, the elements left
  // without an ancestor, the drawing chain's check): nothing until the end
  // of Finish changes those either, and each pass over the elements fetches
  // most of them from memory again.
  XElement* firstMade = nullptr;
  XElement* lastMade = nullptr;
  std::vector<XElement*> orphans;
  std::vector<XElement*> restoring;
  ChainOfPositionsCheck chainCheck;
  for (size_t i = made.size(); i-- > 0;) {
    // (The link numbers lie one after another in the builder's room, in the
    // order of the positions: they need no asking ahead through their
    // elements, whose lines the asking would wait for.)
    PrefetchForLinks(made, i);
    XElement* element = made[i];
    if (element == nullptr) continue;
    ResolveLinks(i, made, &dependants, &scratch, &chains, &numbersScratch);
    element->ClearLinkPointers();
    // Whether its back links are restored at the end (in this order, last
    // element first; see there).
    if (element->HasBackLinksToRestore()) restoring.push_back(element);
    if (lastMade == nullptr) lastMade = element;
    firstMade = element;
    if (layer != nullptr) {
      if (element != layer && element->itsAncestor == nullptr) orphans.push_back(element);
      chainCheck.Look(made, chains, i, layer);
    }
  }
  NoteListRowsChanged();
  JoinDependants(made, dependants);
  // (Gathered from the last element back.)
  std::reverse(orphans.begin(), orphans.end());

  XElement* result = nullptr;
  if (layer != nullptr) {
    // An element whose ancestor loaded as no link stays in the layer as one
    // of its top-level elements: the layer owns every element it was read
    // with.
    // (They stand in no dependants list: each joins the layer's at its end
    // without a search of it.)
    for (XElement* element : orphans) {
      CPtrArray<XElement>* kept = layer->itsDependants;
      layer->itsDependants = &scratch;
      element->SetAncestor(layer);
      layer->itsDependants = kept;
      if (scratch.GetCount() > 0) scratch.RemoveAt(1);
    }
    if (!orphans.empty()) {
      if (layer->itsDependants == nullptr) layer->itsDependants = new CPtrArray<XElement>(10, true);
      layer->itsDependants->SetCapacity(layer->itsDependants->GetCount() + static_cast<int32_t>(orphans.size()));
      for (XElement* element : orphans) layer->itsDependants->Append(element);
    }
    if (!chainCheck.Holds(chains) && !ChainHoldsEveryElement(layer, made))
      AppendMissingToLayerChain(layer);
    result = layer;
  } else if (resultMode == kResultFirstElement) {
    result = firstMade;
  } else {
    // Those that resolved their ancestor stand in its dependants already.
    std::vector<const XElement*> joined;
    for (const std::vector<XElement*>& list : dependants) joined.insert(joined.end(), list.begin(), list.end());
    std::sort(joined.begin(), joined.end());
    for (XElement* element : made) {
      if (element != nullptr && element->itsAncestor != nullptr &&
          !std::binary_search(joined.begin(), joined.end(), element))
        element->itsAncestor->AddDependant(element);
    }
    result = lastMade;
  }
  // Every element's back links, last element first, as if each were asked;
  // those with none to restore when the links' pass looked are passed
  // over, for nothing since then gives them any that would change anything.
  // The steps after that pass (the orphans, the chain, the dependants) touch
  // none of the lists, links or modes RestoreBackLinks reads. The
  // restorations before an element's turn only ever add to another's image
  // exceptions (an element X tells each of its own, Y, about itself) or
  // image references (X tells each Y of its own, a refraction font or one
  // that is not told by a font, with X's number); they remove nothing, and
  // set a mask mode only on the element restoring (or clear the one it
  // replaces). So a passed-over Y, which is no screen or refraction font
  // (those always restore), could then only tell X of Y again: X has Y among
  // its exceptions, and (Y, the number) among its references, already, and
  // adding either again changes nothing (and Y, no font, tells no font of
  // its references at all).
  for (size_t k = 0; k < restoring.size(); ++k) {
    PrefetchForBackLinks(restoring, k);
    restoring[k]->RestoreBackLinks();
  }
  if (first != nullptr) *first = firstMade;
  if (last != nullptr) *last = lastMade;
  itsRows.reset();
  return result;
}
