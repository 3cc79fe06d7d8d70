// Documents with elements through the native text and back: a document of
// layers of bases (a free path among them), curves, cuts (one tiled), a
// group and a clipped group with setka series is written
// whole, read into a fresh document, compared element by element (classes,
// parameters, links, setka order), recalculated to the same segments and
// written again to the same bytes. Damaged layers (records beyond their
// count) are refused; a layer of a kind the factory cannot make is left out;
// a layer copied through its records links only within itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "DocfileTestSupport.h"
#include "RoundTripLayers.h"
#include "colour/PaintStyle.h"
#include "docfile/DocumentFile.h"
#include "docfile/DocumentText.h"
#include "docfile/ElementRecords.h"
#include "document/Doc.h"
#include "document/GodFather.h"
#include "document/LayerRecords.h"
#include "element_kinds/Cut.h"
#include "element_kinds/Group.h"
#include "element_kinds/RefractionFont.h"
#include "images/ImageTransferRecord.h"
#include "images/PlacedImage.h"
#include "elements/Base.h"
#include "elements/CurveElement.h"
#include "elements/ElementAngles.h"
#include "elements/ElementDifference.h"
#include "elements/ElementTrees.h"
#include "elements/Setka.h"
#include "foundation/BlockPool.h"
#include "foundation/Errors.h"
#include "foundation/PooledBlocks.h"
#include "foundation/PtrArray.h"
#include "geometry/CompoundSpline.h"
#include "geometry/SplinePoints.h"
#include "tests/framework/AppFixture.h"

using namespace docfile_test;

namespace {

std::vector<PathSegment> Segments(const XElement* e) {
  std::vector<PathSegment> out;
  for (const CompoundSplineObject* c = e->itsSplines.head; c != nullptr; c = c->itsNext) {
    for (const SplinePoints* p = c->itsFirstPath; p != nullptr; p = p->itsNext) {
      const PathSegment* s = p->GetSegments(1);
      out.insert(out.end(), s, s + p->GetSegmentCount(1));
    }
  }
  return out;
}

bool SameSegments(const std::vector<PathSegment>& a, const std::vector<PathSegment>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    for (auto m : {&PathSegment::p0, &PathSegment::p1, &PathSegment::p2, &PathSegment::p3})
      if (!((a[i].*m).x == (b[i].*m).x && (a[i].*m).y == (b[i].*m).y)) return false;
  return true;
}

// The same segments in any order: the pieces of a cut's member come from
// jobs taken in as they finish, so two recalculations may list them in
// different orders.
bool SameSegmentsInAnyOrder(std::vector<PathSegment> a, std::vector<PathSegment> b) {
  auto key = [](const PathSegment& q) {
    return std::make_tuple(q.p0.x, q.p0.y, q.p1.x, q.p1.y, q.p2.x, q.p2.y, q.p3.x, q.p3.y);
  };
  auto less = [&](const PathSegment& u, const PathSegment& v) { return key(u) < key(v); };
  std::sort(a.begin(), a.end(), less);
  std::sort(b.begin(), b.end(), less);
  return SameSegments(a, b);
}

// Segments in the same order whose points differ by at most the tolerance.
bool NearSegments(const std::vector<PathSegment>& a, const std::vector<PathSegment>& b, double tolerance) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    for (auto m : {&PathSegment::p0, &PathSegment::p1, &PathSegment::p2, &PathSegment::p3})
      if (std::fabs((a[i].*m).x - (b[i].*m).x) > tolerance || std::fabs((a[i].*m).y - (b[i].*m).y) > tolerance)
        return false;
  return true;
}

// The element is a free-path base or stands on one.
bool OnFreePath(const XElement* e) {
  for (; e != nullptr; e = e->itsAncestor)
    if (e->TypeC == kKindBasePath) return true;
  return false;
}

bool InTiledCut(const XElement* e) {
  const auto* cut = dynamic_cast<const XCut*>(e->itsGroupParent);
  return cut != nullptr && cut->TilesActive != 0;
}

// Every element of the layers recalculated.
void Recalculate(XDoc* doc) {
  for (int32_t l = 1; l <= doc->itsLayers->GetCount(); ++l) {
    XGodFather* layer = doc->itsLayers->GetItem(l);
    layer->ForEachDependantThenSelf([](XElement* x) { x->MarkForRecalc(); });
    ASSERT_EQ(layer->UpdateLayerIfNeeded(false), 0);
  }
}

std::vector<XElement*> Collected(const XElement* layer) {
  ElementExportLists lists;
  layer->CollectForExport(&lists, kExportTree);
  return lists.elements;
}

class DocumentFileTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    InstallNativeDocumentFile();
  }
  void TearDown() override {
    InstallLayerRecordServices(LayerRecordServices{});
    ResetDocumentFileServices();
    AppTest::TearDown();
  }
  static std::string Text(const XDoc* doc) {
    MemoryText out;
    WriteDocumentText(&out.stream, doc, nullptr, 0, 0);
    return out.Written();
  }
  static NativeBodyResult Read(XDoc* doc, const std::string& text) {
    MemoryText in(text);
    return ReadDocumentBody(doc, &in.stream);
  }
  // Layers of the given seeds (MakeLayer) appended to the document.
  static void AddLayers(XDoc* doc, std::initializer_list<int> seeds) {
    for (int seed : seeds) {
      XGodFather* layer = MakeLayer(seed);
      layer->SetDocument(doc);
      doc->itsLayers->Append(layer);
    }
  }
};

TEST_F(DocumentFileTest, ThreeLayersComeBackElementByElementAndSaveToTheSameBytes) {
  XDoc original;
  AddLayers(&original, {0, 7, 14});
  const std::string text = Text(&original);
  // The layer's own record opens its element block; the first curve's
  // directive names the layer's first base, record 1.
  EXPECT_NE(text.find("%ElementsBegin"), std::string::npos);
  EXPECT_NE(text.find("%SetkasBegin"), std::string::npos);

  XDoc reopened;
  const NativeBodyResult result = Read(&reopened, text);
  EXPECT_EQ(result.layersRead, 3);
  EXPECT_EQ(result.layersRejected, 0);
  EXPECT_EQ(result.version, 5.5);
  ASSERT_EQ(reopened.itsLayers->GetCount(), 3);

  for (int32_t l = 1; l <= 3; ++l) {
    SCOPED_TRACE(l);
    XGodFather* a = original.itsLayers->GetItem(l);
    XGodFather* b = reopened.itsLayers->GetItem(l);
    const std::vector<XElement*> order = Collected(a);
    const std::vector<XElement*> fresh = Collected(b);
    ASSERT_EQ(fresh.size(), order.size());
    ASSERT_GT(order.size(), 28u);
    auto counterpart = [&](const XElement* x) -> const XElement* {
      const auto at = std::find(order.begin(), order.end(), x);
      return at != order.end() ? fresh[static_cast<size_t>(at - order.begin())] : nullptr;
    };
    for (size_t n = 1; n < order.size(); ++n) {
      SCOPED_TRACE(n);
      EXPECT_TRUE(fresh[n]->GetClassInfo() == order[n]->GetClassInfo());
      ElementDifference report;
      if (order[n]->TypeC == kKindBasePath) {
        // The file keeps ten decimals of the free path's points (compared
        // exactly in the second round below).
        const auto* p = dynamic_cast<const XBase*>(order[n]);
        const auto* q = dynamic_cast<const XBase*>(fresh[n]);
        ASSERT_EQ(q->GetBasePointCount(), p->GetBasePointCount());
        for (int32_t k = 0; k < p->GetBasePointCount(); ++k) {
          XBasePathPoint u{}, v{};
          p->GetBasePoint(k, &u);
          q->GetBasePoint(k, &v);
          EXPECT_NEAR(u.p.x, v.p.x, 1e-10);
          EXPECT_NEAR(u.p.y, v.p.y, 1e-10);
        }
      } else {
        EXPECT_TRUE(order[n]->CompareParameters(fresh[n], &report));
      }
      EXPECT_EQ(fresh[n]->itsAncestor, counterpart(order[n]->itsAncestor));
      EXPECT_EQ(fresh[n]->itsAncestor2, counterpart(order[n]->itsAncestor2));
      EXPECT_EQ(fresh[n]->itsDirective, counterpart(order[n]->itsDirective));
      EXPECT_EQ(fresh[n]->itsNextDrawn, counterpart(order[n]->itsNextDrawn));
      EXPECT_EQ(fresh[n]->itsGroupParent, counterpart(order[n]->itsGroupParent));
      EXPECT_EQ(fresh[n]->GetClippingMaskMode(), order[n]->GetClippingMaskMode());
      EXPECT_EQ(fresh[n]->GetClippingMask(), counterpart(order[n]->GetClippingMask()));
      const int32_t setkas = order[n]->itsSetkas != nullptr ? order[n]->itsSetkas->GetCount() : 0;
      ASSERT_EQ(fresh[n]->itsSetkas != nullptr ? fresh[n]->itsSetkas->GetCount() : 0, setkas);
      for (int32_t k = 1; k <= setkas; ++k)
        EXPECT_EQ(fresh[n]->itsSetkas->GetItem(k)->Num, order[n]->itsSetkas->GetItem(k)->Num);
    }
    for (size_t n = 1; n < order.size(); ++n) {
      order[n]->MarkForRecalc();
      fresh[n]->MarkForRecalc();
    }
    ASSERT_EQ(a->UpdateLayerIfNeeded(false), 0);
    ASSERT_EQ(b->UpdateLayerIfNeeded(false), 0);
    size_t compared = 0;
    for (size_t n = 1; n < order.size(); ++n) {
      SCOPED_TRACE(n);
      const std::vector<PathSegment> segments = Segments(order[n]);
      if (OnFreePath(order[n])) {
        // The path's positions along it ("%T:") are kept to ten decimals:
        // what stands on it moves by far less than a thousandth of a point.
        EXPECT_TRUE(NearSegments(segments, Segments(fresh[n]), 1e-6));
      } else if (InTiledCut(order[n])) {
        EXPECT_TRUE(SameSegmentsInAnyOrder(segments, Segments(fresh[n])));
      } else {
        EXPECT_TRUE(SameSegments(segments, Segments(fresh[n])));
      }
      if (!segments.empty()) ++compared;
    }
    EXPECT_GE(compared, 30u);
    // The clipped group came back clipped by its square.
    const auto clipped = std::find_if(fresh.begin(), fresh.end(),
                                      [](const XElement* x) { return x->GetClippingMask() != nullptr; });
    ASSERT_NE(clipped, fresh.end());
    EXPECT_EQ((*clipped)->GetClippingMask()->TypeC, kKindBaseSquare);
  }
  EXPECT_EQ(Text(&reopened), text);

  // A second round from the reopened document: every parameter and every
  // segment exactly as the first reopening gave them, and the same bytes.
  XDoc again;
  ASSERT_EQ(Read(&again, text).layersRead, 3);
  Recalculate(&again);
  for (int32_t l = 1; l <= 3; ++l) {
    SCOPED_TRACE(l);
    const std::vector<XElement*> first = Collected(reopened.itsLayers->GetItem(l));
    const std::vector<XElement*> second = Collected(again.itsLayers->GetItem(l));
    ASSERT_EQ(second.size(), first.size());
    for (size_t n = 1; n < first.size(); ++n) {
      SCOPED_TRACE(n);
      ElementDifference report;
      EXPECT_TRUE(first[n]->CompareParameters(second[n], &report));
      if (InTiledCut(first[n]))
        EXPECT_TRUE(SameSegmentsInAnyOrder(Segments(first[n]), Segments(second[n])));
      else
        EXPECT_TRUE(SameSegments(Segments(first[n]), Segments(second[n])));
    }
  }
  EXPECT_EQ(Text(&again), text);
}

// A document opened into the blocks that the one closed just before gave
// back (pens and link numbers included, each still holding the old one's
// bytes) is the document a fresh opening gives: parameters, links, and the
// bytes it saves to.
TEST_F(DocumentFileTest, ADocumentOpenedIntoBlocksJustGivenBackIsTheSame) {
  XDoc original;
  AddLayers(&original, {1, 6, 11});
  const std::string text = Text(&original);
  XDoc fresh;
  ASSERT_EQ(Read(&fresh, text).layersRead, 3);
  {
    // Another document of other values first fills the blocks.
    XDoc other;
    AddLayers(&other, {4, 15, 26});
    XDoc closed;
    ASSERT_EQ(Read(&closed, Text(&other)).layersRead, 3);
  }
  const int64_t reusedBefore = DocumentBlocks().GetStatistics().reused;
  XDoc reopened;
  ASSERT_EQ(Read(&reopened, text).layersRead, 3);
  if (DocumentBlocksPooled()) {
    EXPECT_GT(DocumentBlocks().GetStatistics().reused, reusedBefore + 90);
  }
  EXPECT_EQ(Text(&reopened), text);
  for (int32_t l = 1; l <= 3; ++l) {
    SCOPED_TRACE(l);
    const std::vector<XElement*> a = Collected(fresh.itsLayers->GetItem(l));
    const std::vector<XElement*> b = Collected(reopened.itsLayers->GetItem(l));
    ASSERT_EQ(b.size(), a.size());
    auto position = [](const std::vector<XElement*>& in, const XElement* x) {
      return std::find(in.begin(), in.end(), x) - in.begin();
    };
    for (size_t n = 1; n < a.size(); ++n) {
      SCOPED_TRACE(n);
      ElementDifference report;
      EXPECT_TRUE(b[n]->GetClassInfo() == a[n]->GetClassInfo());
      EXPECT_TRUE(a[n]->CompareParameters(b[n], &report));
      EXPECT_EQ(position(b, b[n]->itsAncestor), position(a, a[n]->itsAncestor));
      EXPECT_EQ(position(b, b[n]->itsDirective), position(a, a[n]->itsDirective));
      EXPECT_EQ(position(b, b[n]->itsNextDrawn), position(a, a[n]->itsNextDrawn));
      EXPECT_EQ(position(b, b[n]->itsGroupParent), position(a, a[n]->itsGroupParent));
    }
  }
}

TEST_F(DocumentFileTest, ALinkToTheLayersFirstRecordIsNumberedZeroAndComesBack) {
  // A link to the first collected element (the layer's own record when the
  // layer is collected whole; here the first base of a marked collection)
  // is 0, never "no link".
  std::unique_ptr<XGodFather> layer(MakeLayer(0));
  const std::vector<XElement*> order = Collected(layer.get());
  LayerTransferRecords records;
  FillLayerRecords(layer.get(), kExportTree, false, &records);
  ASSERT_EQ(records.elements.size(), order.size());
  EXPECT_EQ(records.elements[1].itsAncestor.number, 0);
  EXPECT_EQ(records.elements[1].itsAncestor.element, nullptr);
  for (const ElementTransferRecord& r : records.elements)
    for (const ElementRecordLink* link :
         {&r.itsAncestor, &r.itsAncestor2, &r.itsDirective, &r.itsNextDrawn, &r.itsGroupParent})
      EXPECT_EQ(link->element, nullptr);
  for (const SetkaTransferRecord& s : records.setkas) {
    EXPECT_EQ(s.itsHost.element, nullptr);
    EXPECT_GE(s.itsHost.number, 1);
  }
}

TEST_F(DocumentFileTest, EveryLinkIsNumberedWithThePlaceOfTheElementItNames) {
  // Each link's number is the place of the element it names in the
  // collection, found here by a search of the collection. The layers hold
  // links of every kind: ancestors that are and are not the last record's
  // (or the last record's ancestor), next-drawn links that are and are not
  // the next record (members drawn before their group), second ancestors,
  // directives and group parents.
  XDoc original;
  AddLayers(&original, {1, 6});
  for (int32_t l = 1; l <= 2; ++l) {
    SCOPED_TRACE(l);
    const XGodFather* layer = original.itsLayers->GetItem(l);
    const std::vector<XElement*> order = Collected(layer);
    LayerTransferRecords records;
    FillLayerRecords(layer, kExportTree, false, &records);
    ASSERT_EQ(records.elements.size(), order.size());
    auto place = [&](const XElement* x) -> int64_t {
      const auto at = std::find(order.begin(), order.end(), x);
      return x == nullptr || at == order.end() ? -1 : at - order.begin();
    };
    size_t nextIsNext = 0, nextElsewhere = 0, linksChecked = 0;
    for (size_t n = 0; n < order.size(); ++n) {
      SCOPED_TRACE(n);
      const XElement* e = order[n];
      const ElementTransferRecord& r = records.elements[n];
      const std::pair<const ElementRecordLink*, const XElement*> links[] = {
          {&r.itsAncestor, e->itsAncestor}, {&r.itsAncestor2, e->itsAncestor2}, {&r.itsDirective, e->itsDirective},
          {&r.itsNextDrawn, e->itsNextDrawn}, {&r.itsGroupParent, e->itsGroupParent}};
      for (const auto& [link, target] : links) {
        if (place(target) < 0) continue;
        EXPECT_EQ(link->number, place(target));
        EXPECT_EQ(link->element, nullptr);
        ++linksChecked;
      }
      if (const int64_t next = place(e->itsNextDrawn); next >= 0)
        ++(next == static_cast<int64_t>(n) + 1 ? nextIsNext : nextElsewhere);
    }
    EXPECT_GT(nextIsNext, 0u);
    EXPECT_GT(nextElsewhere, 0u);
    EXPECT_GT(linksChecked, 2 * order.size() - 4);
  }
}

TEST_F(DocumentFileTest, RecordsWrittenOneAtATimeAreTheBytesOfTheWholeArray) {
  // The save fills and writes each record in turn into one reused record;
  // the bytes must be those of the array that FillLayerRecords makes, for
  // layers of every kind, and the saved document must hold that block.
  XDoc original;
  AddLayers(&original, {1, 6, 11});
  const std::string document = Text(&original);
  for (int32_t l = 1; l <= 3; ++l) {
    SCOPED_TRACE(l);
    const XGodFather* layer = original.itsLayers->GetItem(l);
    LayerTransferRecords records;
    FillLayerRecords(layer, kExportTree, false, &records);
    ASSERT_GT(records.elements.size(), 2u);
    MemoryText whole;
    WriteElementsBlock(&whole.stream, records.elements);
    const LayerRecordSource source(layer, kExportTree, false);
    EXPECT_EQ(source.Counts().elements, records.Counts().elements);
    EXPECT_EQ(source.Counts().setkas, records.Counts().setkas);
    MemoryText streamed;
    WriteElementsBlock(&streamed.stream, records.elements.size(),
                       [&source](size_t i, ElementTransferRecord* r) { source.FillElement(i, r); });
    const std::string block = whole.Written();
    EXPECT_EQ(streamed.Written(), block);
    EXPECT_NE(document.find(block), std::string::npos);
  }
}

TEST_F(DocumentFileTest, ALayerWithARecordBeyondItsCountIsRefusedAsDamaged) {
  XDoc original;
  XGodFather* layer = MakeLayer(0);
  original.itsLayers->Append(layer);
  std::string text = Text(&original);
  // One record duplicated: the block holds one record more than the layer
  // announced.
  const size_t at = text.find("\r%Element\r", text.find("%ElementsBegin") + 1);
  const size_t next = text.find("%ElementEnd\r", at);
  ASSERT_NE(at, std::string::npos);
  ASSERT_NE(next, std::string::npos);
  const std::string record = text.substr(at, next + 12 - at);
  text.insert(at, record);
  XDoc reopened;
  try {
    Read(&reopened, text);
    ADD_FAILURE() << "a damaged layer was read";
  } catch (ErrorCode code) {
    EXPECT_EQ(code, kMalformedDataError);
  }
}

TEST_F(DocumentFileTest, ABlockWithoutItsLayerRecordOrWithTwoIsRefusedAsDamaged) {
  XDoc original;
  original.itsLayers->Append(MakeLayer(0));
  const std::string text = Text(&original);
  const size_t layerRecord = text.find("%TypeC: 1000\r");
  ASSERT_NE(layerRecord, std::string::npos);
  // The layer record's end lost: it runs into the next record, whose kind
  // replaces the layer's; and a second layer record in place of a curve's.
  std::string merged = text;
  merged.replace(merged.find("%ElementEnd\r", layerRecord), 11, "plementEnd");
  std::string twoLayers = text;
  twoLayers.replace(twoLayers.find("%TypeC: 1\r"), 10, "%TypeC: 1000\r");
  // A layer record standing on one of its own elements.
  std::string standing = text;
  standing.insert(layerRecord, "%itsAncestor: 1\r");
  for (const std::string& damaged : {merged, twoLayers, standing}) {
    XDoc reopened;
    try {
      Read(&reopened, damaged);
      ADD_FAILURE() << "a damaged layer was read";
    } catch (ErrorCode code) {
      EXPECT_EQ(code, kMalformedDataError);
    }
    EXPECT_EQ(reopened.itsLayers->GetCount(), 0);
  }
}

TEST_F(DocumentFileTest, ALayerOfAKindNotYetMadeIsLeftOutAndTheOthersOpen) {
  XDoc original;
  original.itsLayers->Append(MakeLayer(0));
  original.itsLayers->Append(MakeLayer(3));
  std::string text = Text(&original);
  // The first curve of the second layer becomes kind 4242.
  const size_t second = text.find("%LayerBegin", text.find("%LayerBegin") + 1);
  const size_t type = text.find("%TypeC: 1", second);
  ASSERT_NE(type, std::string::npos);
  text.replace(type, 9, "%TypeC: 4242");
  XDoc reopened;
  const NativeBodyResult result = Read(&reopened, text);
  EXPECT_EQ(result.layersRead, 1);
  EXPECT_EQ(result.layersRejected, 1);
  EXPECT_EQ(reopened.itsLayers->GetCount(), 1);
}

TEST_F(DocumentFileTest, ACopiedLayerLinksOnlyWithinItself) {
  XDoc doc;
  XGodFather* layer = MakeLayer(0);
  layer->SetDocument(&doc);
  doc.itsLayers->Append(layer);
  doc.SetCurrentLayer(layer);
  doc.DuplicateLayer(layer, true, layer, true);
  ASSERT_EQ(doc.itsLayers->GetCount(), 2);
  XGodFather* copy = doc.itsLayers->GetItem(1) == layer ? doc.itsLayers->GetItem(2) : doc.itsLayers->GetItem(1);
  const std::vector<XElement*> original = Collected(layer);
  const std::vector<XElement*> copied = Collected(copy);
  ASSERT_EQ(copied.size(), original.size());
  for (size_t n = 1; n < copied.size(); ++n) {
    SCOPED_TRACE(n);
    for (const XElement* linked : {copied[n]->itsAncestor, copied[n]->itsAncestor2, copied[n]->itsDirective,
                                   copied[n]->itsNextDrawn, copied[n]->itsGroupParent}) {
      if (linked == nullptr) continue;
      EXPECT_NE(std::find(copied.begin(), copied.end(), linked), copied.end());
    }
    ElementDifference report;
    EXPECT_TRUE(original[n]->CompareParameters(copied[n], &report));
  }
}

// A refraction font's stripe mask is saved as the mask's place among the
// layer's records and comes back as the counterpart element.
TEST_F(DocumentFileTest, AStripeMaskComesBackAsTheSameElement) {
  XDoc original;
  XGodFather* layer = MakeLayer(0);
  layer->SetDocument(&original);
  original.itsLayers->Append(layer);
  auto* font = new XRefractionFontObject();
  font->AttachToAncestor(layer, nullptr);
  font->SetType(kKindRefractionFont);
  const std::vector<XElement*> before = Collected(layer);
  XElement* mask = before[3];
  ASSERT_NE(mask, font);
  font->GetStripe(1)->MaskObj = mask;
  font->RelinkStripeMasks();

  XDoc reopened;
  ASSERT_EQ(Read(&reopened, Text(&original)).layersRead, 1);
  const std::vector<XElement*> after = Collected(reopened.itsLayers->GetItem(1));
  ASSERT_EQ(after.size(), before.size());
  const size_t at = static_cast<size_t>(std::find(before.begin(), before.end(), font) - before.begin());
  ASSERT_LT(at, after.size());
  auto* fresh = CheckedCast<XRefractionFontObject>(after[at]);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->GetStripe(1)->MaskObj, after[3]);
}

// A placed image's stored pixels go into the layer's image block and come
// back to the reopened placed image unchanged.
TEST_F(DocumentFileTest, APlacedImagesDataComesBackWithIt) {
  XDoc original;
  XGodFather* layer = MakeLayer(0);
  layer->SetDocument(&original);
  original.itsLayers->Append(layer);
  auto* image = new XImage();
  image->AttachToAncestor(layer, nullptr);
  image->SetType(kKindImage);
  ImageTransferRecord stored;
  InitImageTransferRecord(&stored);
  const uint8_t grey[6] = {0, 40, 80, 120, 160, 250};
  stored.data = NewBlock(6);
  std::memcpy(stored.data, grey, 6);
  stored.dataLength = 6;
  stored.rowBytes = 3;
  stored.pixelSize = 8;
  stored.pixelComponents = 1;
  stored.colorSpace = 2;
  stored.bounds = IntRect{0, 0, 2, 3};
  stored.resolution = 100;
  ASSERT_EQ(image->SetDataBuffers(&stored), 0);
  FreeImageTransferRecord(&stored);

  const std::string text = Text(&original);
  EXPECT_NE(text.find("%Image"), std::string::npos);
  XDoc reopened;
  ASSERT_EQ(Read(&reopened, text).layersRead, 1);
  const std::vector<XElement*> after = Collected(reopened.itsLayers->GetItem(1));
  const XImage* fresh = nullptr;
  for (const XElement* e : after)
    if (const auto* i = CheckedCast<const XImage>(e)) fresh = i;
  ASSERT_NE(fresh, nullptr);
  ImageTransferRecord back;
  InitImageTransferRecord(&back);
  ASSERT_EQ(fresh->GetDataBuffers(&back), 0);
  ASSERT_EQ(back.dataLength, 6);
  EXPECT_EQ(std::memcmp(back.data, grey, 6), 0);
  EXPECT_EQ(back.rowBytes, 3);
  EXPECT_EQ(back.colorSpace, 2);
  EXPECT_EQ(back.bounds.bottom, 2);
  EXPECT_EQ(back.bounds.right, 3);
  FreeImageTransferRecord(&back);
}

}  // namespace
