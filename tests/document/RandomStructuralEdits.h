// A reproducible run of random structural edits on a document with undo:
// new, deleted and merged layers, released elements, stacking order,
// parameter edits, duplicates and new elements on layers or on other
// elements, each recorded as the commands record it. Shared by the undo
// tests that compare the document by its links and by its native text.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "document/Doc.h"
#include "document/GodFather.h"
#include "document/UndoObject.h"
#include "elements/CurveElement.h"
#include "foundation/PtrArray.h"

namespace doc_test {

inline XCurve* AddCurveTo(XGodFather* layer, double width, XElement* ancestor = nullptr) {
  auto* curve = new XCurve();
  curve->AttachToAncestor(ancestor != nullptr ? ancestor : layer, nullptr);
  curve->Width = width;
  return curve;
}

// Every element but the layers, in each layer's drawing order.
inline std::vector<XElement*> ElementsOf(const XDoc* doc) {
  std::vector<XElement*> out;
  for (int32_t i = 1; i <= doc->itsLayers->GetCount(); ++i) {
    for (XElement* x = doc->itsLayers->GetItem(i)->itsNextDrawn; x != nullptr && out.size() < 10000;
         x = x->itsNextDrawn)
      out.push_back(x);
  }
  return out;
}

inline void RunRandomStructuralEdits(XDoc* doc, int edits, uint32_t seed) {
  std::mt19937 random(seed);
  auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };
  auto layers = [&] {
    std::vector<XGodFather*> out;
    for (int32_t i = 1; i <= doc->itsLayers->GetCount(); ++i) out.push_back(doc->itsLayers->GetItem(i));
    return out;
  };
  int32_t width = 100;
  for (int edit = 0; edit < edits; ++edit) {
    const std::vector<XElement*> all = ElementsOf(doc);
    const std::vector<XGodFather*> list = layers();
    XElement* some = all.empty() ? nullptr : all[pick(all.size())];
    switch (pick(all.size() > 60 ? 8 : 10) % 10) {
      case 0:
        doc->NewLayer();
        break;
      case 1:
        doc->SetCurrentLayer(list[pick(list.size())]);
        if (list.size() > 2) doc->DeleteCurrentLayer();
        break;
      case 2:
        doc->SetCurrentLayer(list[pick(list.size())]);
        if (list.size() > 3) doc->MergeLayerWithNeighbour();
        break;
      case 3:
        if (some != nullptr) {
          doc->SelectOnly(some);
          doc->SetCurrentLayer(static_cast<XGodFather*>(some->GetLayer()));
          doc->ReleaseSelectedElement();
        }
        break;
      case 4:
        if (some != nullptr) doc->ChangeStackingOrder(some, 1 + static_cast<int32_t>(pick(4)), true);
        break;
      case 5:
        if (some != nullptr) {
          doc->RecordUndoForElement(some, kUndoParameters, 2022, 2, some, 0, 0, 0, 0);
          some->Width = ++width;
        }
        break;
      case 6:
        if (some != nullptr) doc->DuplicateSelection(some, 1);
        break;
      default: {
        // A new element on a layer or on another element, recorded as the
        // creating commands record it.
        XGodFather* layer = list[pick(list.size())];
        XElement* ancestor = some != nullptr && pick(2) == 0 ? some : layer;
        XCurve* curve = AddCurveTo(layer, ++width, ancestor);
        doc->RecordUndoForElement(curve, kUndoElementCreated, 2022, 4, curve, 0, 0, 0, 0);
        break;
      }
    }
    ASSERT_FALSE(doc->IsChangeInProgress()) << edit;
  }
}

}  // namespace doc_test
