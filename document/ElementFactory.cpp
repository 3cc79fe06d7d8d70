// The document's element factory by kind code and by class, and the building
// of linked elements from transfer records.
#include "document/ElementFactory.h"

#include <cstring>
#include <unordered_set>
#include <vector>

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
#include "elements/Element.h"
#include "elements/ElementFactory.h"
#include "elements/ElementRecord.h"
#include "elements/ElementWalks.h"
#include "elements/Setka.h"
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

// Resolves every link number the element keeps, each to the element at that
// position, straight from the numbers (no search over the positions). A
// link that would close a loop loads as no link (the element's own
// resolution refuses it); the numbers that name no element stay for
// ClearLinkPointers.
void ResolveLinks(XElement* element, const std::vector<XElement*>& made) {
  ElementLinkNumbers* numbers = element->itsLinkNumbers;
  if (numbers == nullptr) return;
  auto at = [&](int64_t p) -> XElement* {
    return p >= 0 && p < static_cast<int64_t>(made.size()) ? made[static_cast<size_t>(p)] : nullptr;
  };
  std::vector<int64_t> wanted = {numbers->itsAncestor, numbers->itsAncestor2, numbers->itsDirective,
                                 numbers->itsNextDrawn, numbers->itsGroupParent};
  for (const auto& e : numbers->itsImageExceptions) {
    if (e.element == nullptr) wanted.push_back(e.number);
  }
  for (const auto& r : numbers->itsImageReferences) {
    if (r.element == nullptr) wanted.push_back(r.number);
  }
  for (int64_t p : numbers->itsKindNumbers) wanted.push_back(p);
  for (size_t i = 0; i < wanted.size(); ++i) {
    const int64_t p = wanted[i];
    XElement* target = at(p);
    if (target == nullptr) continue;
    bool seen = false;
    for (size_t j = 0; j < i && !seen; ++j) seen = wanted[j] == p;
    if (seen) continue;
    // (The element forgets its numbers once every one is resolved.)
    element->ResolveLinkNumber(p, target);
  }
}

// What the layer's AppendMissingToChain does (every element of its tree not
// in its drawing chain appended, in the tree's order), with the chain walked
// once instead of once per element.
void AppendMissingToLayerChain(XElement* layer) {
  std::unordered_set<const XElement*> inChain;
  layer->ForEachFromHereInDrawingOrder([&](XElement* x) { inChain.insert(x); });
  layer->ForEachDependantThenSelf([&](XElement* x) {
    if (x == layer || inChain.count(x) != 0) return;
    x->AppendToDrawingChain(nullptr);
    inChain.insert(x);
  });
}

}  // namespace

XElement* NewElementOfKind(ElementTypeCode kind) {
  if ((kind >= kKindCurveSin && kind <= kKindCurveZtar) || kind == kKindCurveTest) return new XCurve();
  switch (kind) {
    case kKindBaseLine:
    case kKindBaseCircle:
    case kKindBaseSpiral:
    case kKindBaseSquare:
    case kKindBaseSpline:
    case kKindBasePath:
      return new XBase();
    case kKindLayer:
      return new XGodFather();
    case kKindLinesSet:
      return new XLineSetObject();
    case kKindRefractionFont:
      return new XRefractionFontObject();
    case kKindImage:
      return new XImage();
    case kKindGroupImage:
      return new XImageGroup();
    case kKindImageMerge:
      return new XImageMerge();
    case kKindGroup:
    case kKindCompoundPath:
    case kKindArtwork:
    case kKindPathsCollection:
      return new XGroupObject();
    case kKindCutSquare:
    case kKindCutLine:
    case kKindCutTriangle60:
    case kKindCutTriangle90:
    case kKindCutHex:
    case kKindCutSquare2:
      return new XCut();
    case kKindText:
      return new XTextObject();
    case kKindTextOnCurve:
      return new XTextOnCurve();
    case kKindScreenObject:
      return new XScreenObject();
    default:
      break;
  }
  if (kind >= kKindCutFrameFirst && kind <= kKindCutFrameLast) return new XCut();
  return nullptr;
}

bool IsFactoryElementKind(ElementTypeCode kind) {
  XElement* element = NewElementOfKind(kind);
  const bool known = element != nullptr;
  delete element;
  return known;
}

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

XElement* CreateElementsFromRecords(XDoc* document, std::span<const ElementTransferRecord> elements,
                                    std::span<const SetkaTransferRecord> setkas,
                                    std::span<const ImageTransferRecord> images, bool recordUndo, bool skipImages,
                                    int32_t resultMode, XElement** first, XElement** last) {
  InstallDocumentElementFactory();
  if (first != nullptr) *first = nullptr;
  if (last != nullptr) *last = nullptr;
  std::vector<XElement*> made(elements.size(), nullptr);
  XGodFather* layer = nullptr;
  for (size_t i = 0; i < elements.size(); ++i) {
    const ElementTransferRecord& record = elements[i];
    XElement* element = NewElementOfKind(record.TypeC);
    if (element == nullptr) continue;
    made[i] = element;
    if (record.TypeC == kKindLayer && document != nullptr) static_cast<XGodFather*>(element)->SetDocument(document);
    element->SetFromElementRecord(&record);
    element->SetType(record.TypeC);
    if (document != nullptr) {
      element->itsCanvas = document->itsPanes.canvas;
      element->itsCellsPane = document->itsPanes.cellsPane;
      element->itsLayersList = document->itsPanes.layersList;
      if (recordUndo) {
        document->RecordUndoForElement(nullptr, kUndoLayerMember, kUndoStepNames, kStepElementFromRecord, element,
                                       0, 0, 0, 0);
      }
    }
    if (record.TypeC == kKindLayer) layer = static_cast<XGodFather*>(element);
  }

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

  for (size_t i = made.size(); i-- > 0;) {
    if (made[i] != nullptr) ResolveLinks(made[i], made);
  }
  for (XElement* element : made) {
    if (element != nullptr) element->ClearLinkPointers();
  }
  for (size_t i = made.size(); i-- > 0;) {
    if (made[i] != nullptr) made[i]->UpdateSummaries();
  }

  XElement* firstMade = nullptr;
  XElement* lastMade = nullptr;
  for (XElement* element : made) {
    if (element == nullptr) continue;
    if (firstMade == nullptr) firstMade = element;
    lastMade = element;
  }
  XElement* result = nullptr;
  if (layer != nullptr) {
    // An element whose ancestor loaded as no link stays in the layer as one
    // of its top-level elements: the layer owns every element it was read
    // with.
    for (XElement* element : made) {
      if (element != nullptr && element != layer && element->itsAncestor == nullptr) element->SetAncestor(layer);
    }
    AppendMissingToLayerChain(layer);
    result = layer;
  } else if (resultMode == kResultFirstElement) {
    result = firstMade;
  } else {
    for (XElement* element : made) {
      if (element != nullptr && element->itsAncestor != nullptr) element->itsAncestor->AddDependant(element);
    }
    result = lastMade;
  }
  for (size_t i = made.size(); i-- > 0;) {
    if (made[i] != nullptr) made[i]->RestoreBackLinks();
  }
  if (first != nullptr) *first = firstMade;
  if (last != nullptr) *last = lastMade;
  return result;
}
