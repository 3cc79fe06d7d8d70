// The element factory: classes by kind code and by class name, and elements
// built from records with their setkas and links (the layer or the result
// element, the setkas' order, link numbers that name nothing or would close
// a loop, owners outside the array, the undo steps).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "document/ElementFactory.h"
#include "document/GodFather.h"
#include "document/UndoObject.h"
#include "element_kinds/Cut.h"
#include "element_kinds/Group.h"
#include "element_kinds/LineSet.h"
#include "element_kinds/RefractionFont.h"
#include "element_kinds/TextObject.h"
#include "element_kinds/TextOnCurve.h"
#include "elements/Base.h"
#include "elements/CurveElement.h"
#include "elements/ElementFactory.h"
#include "elements/ElementRecord.h"
#include "elements/ElementWalks.h"
#include "elements/ImageRef.h"
#include "elements/Setka.h"
#include "foundation/PtrArray.h"
#include "images/ImageCommon.h"
#include "images/ImageGroup.h"
#include "images/ImageMerge.h"
#include "images/ImageTransferRecord.h"
#include "images/PlacedImage.h"
#include "images/ScreenObject.h"
#include "tests/document/DocFixture.h"

namespace {

using doc_test::DocTest;
using doc_test::TestDoc;

ElementTransferRecord Record(ElementTypeCode kind, int64_t ancestor = -1) {
  ElementTransferRecord r;
  InitElementTransferRecord(&r);
  r.TypeC = kind;
  r.itsAncestor.number = ancestor;
  return r;
}

SetkaTransferRecord Setka(int64_t host, int32_t num) {
  SetkaTransferRecord r;
  InitSetkaTransferRecord(&r);
  r.itsHost.number = host;
  r.Num = num;
  return r;
}

// Builds without a document; the caller owns the result (and through a
// layer, every element).
XElement* Build(const std::vector<ElementTransferRecord>& records, const std::vector<SetkaTransferRecord>& setkas,
                int32_t mode, XElement** first = nullptr, XElement** last = nullptr) {
  return CreateElementsFromRecords(nullptr, records, setkas, {}, false, false, mode, first, last);
}

TEST(ElementFactory, CopiesAreOfExactlyTheClassWithoutTheKind) {
  InstallDocumentElementFactory();
  XCut cut;
  cut.SetType(kKindCutFrame3);
  std::unique_ptr<XElement> copy(CreateElementOfSameClass(&cut));
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->GetClassInfo() == &XCut::sClassInfo);
  EXPECT_EQ(copy->TypeC, XCut().TypeC);
  EXPECT_NE(copy->TypeC, kKindCutFrame3);

  struct Row {
    XElement* element;
    const ClassInfo* expected;
  };
  XCurve curve;
  XBase base;
  XGroupObject group;
  XGodFather layer;
  XElement plain;
  XImageCommon image;  // a class without a row
  XScreenObject screen;
  XImageGroup imageGroup;
  XImageMerge imageMerge;
  const Row rows[] = {{&curve, &XCurve::sClassInfo},        {&base, &XBase::sClassInfo},
                      {&group, &XGroupObject::sClassInfo}, {&layer, &XGodFather::sClassInfo},
                      {&plain, &XElement::sClassInfo},     {&image, nullptr},
                      {&screen, &XScreenObject::sClassInfo}, {&imageGroup, &XImageGroup::sClassInfo},
                      {&imageMerge, &XImageMerge::sClassInfo}};
  for (const Row& row : rows) {
    std::unique_ptr<XElement> made(CreateElementOfSameClass(row.element));
    if (row.expected == nullptr) {
      EXPECT_EQ(made, nullptr) << row.element->GetClassInfo()->name;
    } else {
      ASSERT_NE(made, nullptr);
      EXPECT_TRUE(made->GetClassInfo() == row.expected) << row.element->GetClassInfo()->name;
    }
  }
  EXPECT_EQ(CreateElementOfSameClass(nullptr), nullptr);
}

TEST(ElementFactory, KindsAndTheirClasses) {
  struct Row {
    ElementTypeCode kind;
    const ClassInfo* expected;  // null: unknown
  };
  const Row rows[] = {
      {1, &XCurve::sClassInfo},        {22, &XCurve::sClassInfo},      {99, &XCurve::sClassInfo},
      {23, nullptr},                   {101, &XBase::sClassInfo},      {950, &XBase::sClassInfo},
      {904, &XBase::sClassInfo},       {1000, &XGodFather::sClassInfo}, {1103, &XGroupObject::sClassInfo},
      {1104, nullptr},                 {3020, &XCut::sClassInfo},      {3206, &XCut::sClassInfo},
      {3003, nullptr},                 {2000, &XImage::sClassInfo},    {5000, &XTextObject::sClassInfo},
      {5100, &XTextOnCurve::sClassInfo}, {5001, nullptr},              {6000, &XLineSetObject::sClassInfo},
      {6100, &XRefractionFontObject::sClassInfo}, {6200, &XScreenObject::sClassInfo},
      {6201, nullptr},                 {0, nullptr},
      {2001, &XImageGroup::sClassInfo}, {2002, &XImageMerge::sClassInfo}, {2003, nullptr},
  };
  for (const Row& row : rows) {
    std::unique_ptr<XElement> made(NewElementOfKind(row.kind));
    EXPECT_EQ(made != nullptr, row.expected != nullptr) << row.kind;
    if (made != nullptr) {
      EXPECT_TRUE(made->GetClassInfo() == row.expected) << row.kind;
    }
    EXPECT_EQ(IsFactoryElementKind(row.kind), row.expected != nullptr) << row.kind;
  }
  std::vector<ElementTransferRecord> records;
  records.push_back(Record(102));
  EXPECT_FALSE(HasUnknownElementKind(records));
  records.push_back(Record(4242));
  EXPECT_TRUE(HasUnknownElementKind(records));
}

TEST(ElementFactory, ImageRecordsGoToTheirPlacedImages) {
  InstallDocumentElementFactory();
  std::vector<ElementTransferRecord> records;
  records.push_back(Record(kKindLayer));
  records.push_back(Record(kKindImage, 0));
  records.push_back(Record(102, 0));
  std::vector<ImageTransferRecord> images(3);
  const uint8_t grey[6] = {0, 50, 100, 150, 200, 250};
  for (size_t i = 0; i < images.size(); ++i) {
    InitImageTransferRecord(&images[i]);
    images[i].data = NewBlock(6);
    std::memcpy(images[i].data, grey, 6);
    images[i].dataLength = 6;
    images[i].rowBytes = 3;
    images[i].pixelSize = 8;
    images[i].pixelComponents = 1;
    images[i].colorSpace = 2;
    images[i].bounds = IntRect{0, 0, 2, 3};
    images[i].resolution = 300;
  }
  images[0].itsHost.number = 1;  // the placed image
  images[1].itsHost.number = 2;  // a base: no image data
  images[2].itsHost.number = 7;  // no such record
  std::unique_ptr<XElement> layer(
      CreateElementsFromRecords(nullptr, records, {}, images, false, false, kResultFirstElement, nullptr, nullptr));
  ASSERT_NE(layer, nullptr);
  ASSERT_NE(layer->itsDependants, nullptr);
  const auto* image = CheckedCast<const XImage>(layer->itsDependants->GetItem(1));
  ASSERT_NE(image, nullptr);
  ASSERT_TRUE(image->HasPixels());
  EXPECT_EQ(image->GetColumns(), 3);
  EXPECT_EQ(image->sourceResolution, 300);
  EXPECT_EQ(static_cast<const uint8_t*>(image->pixels)[4], 200);
}

TEST(ElementFactory, ALayerRecordAnywhereIsTheResult) {
  std::vector<ElementTransferRecord> records;
  records.push_back(Record(kKindBaseCircle, 2));
  records.push_back(Record(kKindCurveSin, 0));
  records.push_back(Record(kKindLayer));
  XElement *first = nullptr, *last = nullptr;
  std::unique_ptr<XElement> result(Build(records, {}, kResultFirstElement, &first, &last));
  ASSERT_NE(result, nullptr);
  EXPECT_TRUE(result->IsLayer());
  EXPECT_EQ(last, result.get());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->itsAncestor, result.get());
  ASSERT_NE(result->itsDependants, nullptr);
  EXPECT_EQ(result->itsDependants->GetCount(), 1);
  XElement* curve = first->itsDependants->GetItem(1);
  EXPECT_EQ(curve->itsAncestor, first);
  EXPECT_EQ(curve->TypeC, kKindCurveSin);
  // Both are in the layer's drawing chain.
  EXPECT_TRUE(first->IsInLayerChain());
  EXPECT_TRUE(curve->IsInLayerChain());
}

TEST(ElementFactory, WithoutALayerTheModeChoosesTheResult) {
  std::vector<ElementTransferRecord> records;
  records.push_back(Record(kKindBaseLine));
  records.push_back(Record(kKindCurveCycl, 0));
  records.push_back(Record(kKindCurveSin, 0));
  {
    XElement* last = nullptr;
    std::unique_ptr<XElement> base(Build(records, {}, kResultFirstElement, nullptr, &last));
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->TypeC, kKindBaseLine);
    EXPECT_EQ(last->TypeC, kKindCurveSin);
  }
  XElement* first = nullptr;
  XElement* result = Build(records, {}, kResultLastElement, &first);
  std::unique_ptr<XElement> owner(first);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->TypeC, kKindCurveSin);
  // The dependants in the records' order, each once.
  ASSERT_NE(first->itsDependants, nullptr);
  ASSERT_EQ(first->itsDependants->GetCount(), 2);
  EXPECT_EQ(first->itsDependants->GetItem(1)->TypeC, kKindCurveCycl);
  EXPECT_EQ(first->itsDependants->GetItem(2), result);
}

TEST(ElementFactory, SetkasGoToTheFrontOfTheirOwnersList) {
  std::vector<ElementTransferRecord> records;
  records.push_back(Record(kKindLayer));
  records.push_back(Record(kKindBaseCircle, 0));
  std::vector<SetkaTransferRecord> setkas;
  setkas.push_back(Setka(1, 3));
  setkas.push_back(Setka(1, 5));
  setkas.push_back(Setka(7, 9));   // beyond the array
  setkas.push_back(Setka(-1, 9));  // no owner
  setkas.push_back(Setka(0, 2));   // the layer
  std::unique_ptr<XElement> layer(Build(records, setkas, kResultFirstElement));
  XElement* base = layer->itsDependants->GetItem(1);
  ASSERT_NE(base->itsSetkas, nullptr);
  ASSERT_EQ(base->itsSetkas->GetCount(), 2);
  EXPECT_EQ(base->itsSetkas->GetItem(1)->Num, 5);
  EXPECT_EQ(base->itsSetkas->GetItem(2)->Num, 3);
  EXPECT_EQ(base->itsSetkas->GetItem(1)->itsHost, base);
  EXPECT_EQ(base->itsSetkas->GetItem(1)->itsHostNumber, -1);
  ASSERT_NE(layer->itsSetkas, nullptr);
  EXPECT_EQ(layer->itsSetkas->GetCount(), 1);
}

TEST(ElementFactory, LinkNumbersThatNameNoElementAreNoLinks) {
  std::vector<ElementTransferRecord> records;
  records.push_back(Record(kKindLayer));
  records.push_back(Record(kKindBaseCircle, 0));
  records.push_back(Record(4242, 0));  // an unknown kind makes no element
  ElementTransferRecord curve = Record(kKindCurveSin, 1);
  curve.itsAncestor2.number = 57;
  curve.itsDirective.number = 2;
  curve.itsImageExceptions.push_back(ElementRecordLink{nullptr, 99});
  records.push_back(std::move(curve));
  XElement* last = nullptr;
  std::unique_ptr<XElement> layer(Build(records, {}, kResultFirstElement, nullptr, &last));
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->TypeC, kKindCurveSin);
  EXPECT_EQ(last->itsAncestor, layer->itsDependants->GetItem(1));
  EXPECT_EQ(last->itsAncestor2, nullptr);
  EXPECT_EQ(last->itsDirective, nullptr);
  EXPECT_EQ(last->itsImageExceptions, nullptr);
  EXPECT_EQ(last->itsLinkNumbers, nullptr);
}

TEST(ElementFactory, LinksThatWouldCloseALoopAreNoLinks) {
  // A curve that is its own ancestor; two curves each other's ancestor; two
  // curves each other's directive; a curve whose second ancestor is its
  // dependant.
  struct Case {
    const char* what;
    std::vector<std::pair<int64_t, int64_t>> ancestors;   // element, ancestor
    std::vector<std::pair<int64_t, int64_t>> directives;  // element, directive
    std::vector<std::pair<int64_t, int64_t>> seconds;     // element, second ancestor
  };
  const Case cases[] = {
      {"self", {{1, 1}}, {}, {}},
      {"pair", {{1, 2}, {2, 1}}, {}, {}},
      {"directives", {{1, 0}, {2, 0}}, {{1, 2}, {2, 1}}, {}},
      {"second", {{1, 0}, {2, 1}}, {}, {{1, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<ElementTransferRecord> records;
    records.push_back(Record(kKindLayer));
    records.push_back(Record(kKindCurveCycl));
    records.push_back(Record(kKindCurveSin));
    for (auto [e, a] : c.ancestors) records[static_cast<size_t>(e)].itsAncestor.number = a;
    for (auto [e, d] : c.directives) records[static_cast<size_t>(e)].itsDirective.number = d;
    for (auto [e, s] : c.seconds) records[static_cast<size_t>(e)].itsAncestor2.number = s;
    XElement* first = nullptr;
    std::unique_ptr<XElement> layer(Build(records, {}, kResultFirstElement, &first));
    ASSERT_TRUE(layer->IsLayer());
    // No element reaches itself along its ancestors, second ancestors and
    // directives, and every element is held by the layer's tree.
    for (int32_t i = 1; i <= layer->itsDependants->GetCount(); ++i) {
      XElement* e = layer->itsDependants->GetItem(i);
      EXPECT_FALSE(StandsOnBaseLoop(e));
      EXPECT_EQ(e->GetLayer(), layer.get());
    }
    int32_t held = 0;
    layer->ForEachDependantThenSelf([&](XElement*) { ++held; });
    EXPECT_EQ(held, 3);
    EXPECT_TRUE(layer->CheckObjectsFromHere());
  }
}

TEST(ElementFactory, TheLoopTestFollowsEveryLinkOnce) {
  XCurve a, b, c;
  EXPECT_TRUE(BasesReach(&a, &a));
  EXPECT_FALSE(BasesReach(&b, &a));
  b.itsAncestor = &c;
  c.itsDirective = &a;
  EXPECT_TRUE(BasesReach(&b, &a));
  c.itsDirective = nullptr;
  c.itsAncestor2 = &b;  // a loop that does not pass a: the walk still ends
  EXPECT_FALSE(BasesReach(&b, &a));
  b.itsAncestor = nullptr;
  c.itsAncestor2 = nullptr;
  EXPECT_FALSE(BasesReach(&a, nullptr));
  EXPECT_FALSE(BasesReach(nullptr, &a));
}

// The links of elements built from records the way the resolution is first
// described: every element, last to first, offered every position, last to
// first, through the engine's own ResolveLinkNumber; then the numbers
// cleared, the layer's orphans and chain as the factory makes them, and the
// back links.
std::vector<XElement*> BuildByEveryPosition(const std::vector<ElementTransferRecord>& records) {
  std::vector<XElement*> made;
  for (const ElementTransferRecord& r : records) {
    XElement* e = NewElementOfKind(r.TypeC);
    e->SetFromElementRecord(&r);
    e->SetType(r.TypeC);
    made.push_back(e);
  }
  for (size_t i = made.size(); i-- > 0;) {
    for (size_t p = made.size(); p-- > 0;) made[i]->ResolveLinkNumber(static_cast<int64_t>(p), made[p]);
  }
  for (XElement* e : made) e->ClearLinkPointers();
  for (size_t i = 1; i < made.size(); ++i) {
    if (made[i]->itsAncestor == nullptr) made[i]->SetAncestor(made[0]);
  }
  made[0]->AppendMissingToChain();
  for (size_t i = made.size(); i-- > 0;) made[i]->RestoreBackLinks();
  return made;
}

// An element's position in the array (-1 none, -2 an element not in it).
int64_t PositionIn(const std::vector<XElement*>& made, const XElement* x) {
  if (x == nullptr) return -1;
  for (size_t i = 0; i < made.size(); ++i)
    if (made[i] == x) return static_cast<int64_t>(i);
  return -2;
}

// The factory's elements by record position: the layer holds every one
// (the test's records number them in their widths); the layer first.
std::vector<XElement*> MadeByRecordPosition(XElement* layer, size_t count) {
  std::vector<XElement*> made(count, nullptr);
  made[0] = layer;
  size_t held = 0;
  layer->ForEachDependantThenSelf([&](XElement* x) {
    ++held;
    if (x == layer) return;
    const auto position = static_cast<size_t>(x->Width);
    if (position < count)
      made[position] = x;
    else
      ADD_FAILURE() << "an element of width " << x->Width;
  });
  EXPECT_EQ(held, count);
  return made;
}

// Each element's links and dependants as positions in the array.
std::vector<std::vector<int64_t>> LinkPositions(const std::vector<XElement*>& made) {
  auto at = [&](const XElement* x) { return PositionIn(made, x); };
  std::vector<std::vector<int64_t>> out;
  for (const XElement* e : made) {
    std::vector<int64_t> row = {at(e->itsAncestor), at(e->itsAncestor2), at(e->itsDirective), at(e->itsNextDrawn),
                                at(e->itsGroupParent)};
    row.push_back(-100);
    for (int32_t k = 1; e->itsDependants != nullptr && k <= e->itsDependants->GetCount(); ++k)
      row.push_back(at(e->itsDependants->GetItem(k)));
    out.push_back(std::move(row));
  }
  return out;
}

TEST(ElementFactory, LinksResolvedFromTheNumbersEqualEveryPositionOfferedToEveryElement) {
  // Random layers of curves whose ancestors, second ancestors, directives
  // and drawing chain point anywhere, loops and numbers beyond the array
  // included; many elements stand on the layer itself.
  std::mt19937 random(7);
  for (int round = 0; round < 30; ++round) {
    SCOPED_TRACE(round);
    const int n = 2 + static_cast<int>(random() % 40);
    std::vector<ElementTransferRecord> records;
    records.push_back(Record(kKindLayer));
    auto any = [&](int64_t none) -> int64_t {
      const uint32_t r = random() % 4;
      if (r == 0) return none;
      if (r == 1) return 0;
      return static_cast<int64_t>(random() % static_cast<uint32_t>(n + 2));
    };
    for (int i = 1; i <= n; ++i) {
      ElementTransferRecord r = Record(i % 3 == 0 ? kKindBaseCircle : kKindCurveSin, any(0));
      r.Width = i;
      r.itsAncestor2.number = any(-1);
      r.itsDirective.number = any(-1);
      r.itsNextDrawn.number = random() % 2 == 0 ? (i < n ? i + 1 : -1) : any(-1);
      records.push_back(std::move(r));
    }
    records[0].itsNextDrawn.number = 1;
    std::vector<XElement*> reference = BuildByEveryPosition(records);
    std::unique_ptr<XElement> referenceLayer(reference[0]);
    XElement* last = nullptr;
    std::unique_ptr<XElement> layer(Build(records, {}, kResultFirstElement, nullptr, &last));
    ASSERT_TRUE(layer->IsLayer());
    const std::vector<XElement*> made = MadeByRecordPosition(layer.get(), records.size());
    EXPECT_EQ(LinkPositions(made), LinkPositions(reference));
  }
}

// The layer's drawing chain is told whole from the positions its links were
// resolved to; a chain that leaves elements out, or runs into a loop that
// was refused, still gets them appended as the full test gives.
TEST(ElementFactory, TheLayersChainWholeOrNotEqualsEveryPositionOfferedToEveryElement) {
  std::mt19937 random(11);
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE(round);
    const int n = 3 + static_cast<int>(random() % 30);
    // Which element the chain skips (0: none), and whether the last one
    // draws the first again (a loop, refused).
    const int skipped = round % 3 == 1 ? 1 + static_cast<int>(random() % static_cast<uint32_t>(n)) : 0;
    const bool loop = round % 3 == 2;
    std::vector<ElementTransferRecord> records;
    records.push_back(Record(kKindLayer));
    for (int i = 1; i <= n; ++i) {
      ElementTransferRecord r = Record(i % 4 == 1 ? kKindBaseCircle : kKindCurveSin, i % 4 == 1 ? 0 : (i - 1) / 4 * 4 + 1);
      r.Width = i;
      int next = i < n ? i + 1 : (loop ? 1 : -1);
      if (next == skipped) next = skipped < n ? skipped + 1 : -1;
      if (i != skipped) r.itsNextDrawn.number = next;
      records.push_back(std::move(r));
    }
    records[0].itsNextDrawn.number = skipped == 1 ? 2 : 1;
    std::vector<XElement*> reference = BuildByEveryPosition(records);
    std::unique_ptr<XElement> referenceLayer(reference[0]);
    std::unique_ptr<XElement> layer(Build(records, {}, kResultFirstElement, nullptr, nullptr));
    ASSERT_TRUE(layer->IsLayer());
    const std::vector<XElement*> made = MadeByRecordPosition(layer.get(), records.size());
    EXPECT_EQ(LinkPositions(made), LinkPositions(reference));
    size_t chained = 0;
    for (const XElement* x = layer.get(); x != nullptr && chained <= made.size(); x = x->itsNextDrawn) ++chained;
    EXPECT_EQ(chained, made.size());
  }
}

// Each element's back links as positions in the array: its image
// exceptions, its image references (position and number), the elements it
// directs, its clipping mask and key object with their modes.
std::vector<std::vector<int64_t>> BackLinkPositions(const std::vector<XElement*>& made) {
  auto at = [&](const XElement* x) { return PositionIn(made, x); };
  std::vector<std::vector<int64_t>> out;
  for (const XElement* e : made) {
    std::vector<int64_t> row = {-100};
    for (int32_t k = 1; e->itsImageExceptions != nullptr && k <= e->itsImageExceptions->GetCount(); ++k)
      row.push_back(at(e->itsImageExceptions->GetItem(k)));
    row.push_back(-101);
    for (int32_t k = 1; e->itsImageReferences != nullptr && k <= e->itsImageReferences->GetCount(); ++k) {
      row.push_back(at(e->itsImageReferences->GetItem(k)->element));
      row.push_back(e->itsImageReferences->GetItem(k)->number);
    }
    row.push_back(-102);
    for (int32_t k = 1; e->itsDirectedElements != nullptr && k <= e->itsDirectedElements->GetCount(); ++k)
      row.push_back(at(e->itsDirectedElements->GetItem(k)));
    row.insert(row.end(), {-103, at(e->itsClippingMask), e->IsClippingMask, at(e->itsKeyObject), e->IsKeyObject});
    out.push_back(std::move(row));
  }
  return out;
}

// The factory restores the back links of only the elements that have some
// when their links are resolved; every other one could gain, from the
// others' restoring, only what changes nothing. Random layers whose curves
// name image exceptions, image references (numbers shared or not, pairs
// both ways), directives and mask modes, each on few elements: the back
// links equal those of every element restored.
TEST(ElementFactory, BackLinksRestoredWhereThereAreSomeEqualEveryElementRestored) {
  std::mt19937 random(23);
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    const int n = 2 + static_cast<int>(random() % 30);
    std::vector<ElementTransferRecord> records;
    records.push_back(Record(kKindLayer));
    auto position = [&] { return static_cast<int64_t>(random() % static_cast<uint32_t>(n + 2)); };
    auto rarely = [&] { return random() % 5 == 0; };
    for (int i = 1; i <= n; ++i) {
      ElementTransferRecord r = Record(i % 3 == 1 ? kKindBaseCircle : kKindCurveSin, random() % 3 == 0 ? 0 : position());
      r.Width = i;
      r.itsNextDrawn.number = i < n ? i + 1 : -1;
      if (rarely()) r.itsDirective.number = position();
      if (rarely()) {
        for (int k = static_cast<int>(random() % 3); k >= 0; --k) r.itsImageExceptions.push_back({nullptr, position()});
      }
      if (rarely()) {
        for (int k = static_cast<int>(random() % 3); k >= 0; --k)
          r.itsImageReferences.push_back({{nullptr, position()}, 1 + static_cast<int32_t>(random() % 2)});
      }
      if (rarely()) r.IsClippingMask = 1 + static_cast<int32_t>(random() % 2);
      if (rarely()) r.IsKeyObject = 1 + static_cast<int32_t>(random() % 2);
      records.push_back(std::move(r));
    }
    records[0].itsNextDrawn.number = 1;
    std::vector<XElement*> reference = BuildByEveryPosition(records);
    std::unique_ptr<XElement> referenceLayer(reference[0]);
    std::unique_ptr<XElement> layer(Build(records, {}, kResultFirstElement, nullptr, nullptr));
    ASSERT_TRUE(layer->IsLayer());
    const std::vector<XElement*> made = MadeByRecordPosition(layer.get(), records.size());
    EXPECT_EQ(BackLinkPositions(made), BackLinkPositions(reference));
  }
}

// An element with none of the lists, links or modes has no back links to
// restore, and restoring them changes nothing; each one alone is some, as
// are a screen's and a refraction font's whatever their links.
TEST(ElementFactory, AnElementHasBackLinksToRestoreExactlyWhereRestoringThemTellsSomeone) {
  XGodFather layer;
  auto* plain = new XCurve();
  auto* other = new XCurve();
  plain->SetAncestor(&layer);
  other->SetAncestor(&layer);
  EXPECT_FALSE(plain->HasBackLinksToRestore());
  const auto before = BackLinkPositions({&layer, plain, other});
  plain->RestoreBackLinks();
  EXPECT_EQ(BackLinkPositions({&layer, plain, other}), before);

  const std::vector<std::function<void(XElement*, XElement*)>> alone = {
      [](XElement* e, XElement* o) { e->AddImageException(o); },
      [](XElement* e, XElement* o) { e->AddImageReference(o, 1); },
      [](XElement* e, XElement* o) { e->itsDirective = o; },
      [](XElement* e, XElement*) { e->IsClippingMask = 1; },
      [](XElement* e, XElement*) { e->IsKeyObject = 2; },
  };
  for (size_t k = 0; k < alone.size(); ++k) {
    SCOPED_TRACE(k);
    XGodFather host;
    auto* e = new XCurve();
    auto* o = new XCurve();
    e->SetAncestor(&host);
    o->SetAncestor(&host);
    alone[k](e, o);
    EXPECT_TRUE(e->HasBackLinksToRestore());
    const auto unrestored = BackLinkPositions({&host, e, o});
    e->RestoreBackLinks();
    EXPECT_NE(BackLinkPositions({&host, e, o}), unrestored);  // it told someone
  }
  XScreenObject screen;
  XRefractionFontObject font;
  EXPECT_TRUE(screen.HasBackLinksToRestore());
  EXPECT_TRUE(font.HasBackLinksToRestore());
}

class ElementFactoryDocTest : public DocTest {};

TEST_F(ElementFactoryDocTest, ADocumentGivesItsLayerAndRecordsEachElement) {
  TestDoc doc;
  std::vector<ElementTransferRecord> records;
  records.push_back(Record(kKindLayer));
  records.push_back(Record(kKindBaseCircle, 0));
  std::unique_ptr<XElement> layer(
      CreateElementsFromRecords(&doc, records, {}, {}, true, false, kResultFirstElement, nullptr, nullptr));
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(static_cast<XGodFather*>(layer.get())->itsDocument, &doc);
  ASSERT_EQ(doc.undoSteps.size(), 2u);
  for (const auto& step : doc.undoSteps) {
    EXPECT_EQ(step.kind, kUndoLayerMember);
    EXPECT_EQ(step.nameList, kUndoStepNames);
    EXPECT_EQ(step.nameItem, 6);
  }
  EXPECT_EQ(doc.undoSteps[0].element, layer.get());
  EXPECT_EQ(doc.undoSteps[1].element, layer->itsDependants->GetItem(1));
  // Without the flag nothing is recorded.
  doc.undoSteps.clear();
  std::unique_ptr<XElement> again(
      CreateElementsFromRecords(&doc, records, {}, {}, false, false, kResultFirstElement, nullptr, nullptr));
  EXPECT_TRUE(doc.undoSteps.empty());
}

}  // namespace
