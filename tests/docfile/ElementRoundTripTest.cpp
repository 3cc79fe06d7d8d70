// Elements through their text and back: a layer of bases of every kind,
// curves of every kind on them, a cut and a group with a member, each with
// parameters of its own, is filled into records (links numbered by the
// records' places), written as an element block, read back into fresh
// elements of the same classes whose links are resolved from the numbers;
// every element compares equal to its original and recalculates to the same
// segments, bit for bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "DocfileTestSupport.h"
#include "colour/Paint.h"
#include "colour/PaintStyle.h"
#include "docfile/ElementRecords.h"
#include "element_kinds/BasePath.h"
#include "element_kinds/Cut.h"
#include "element_kinds/Group.h"
#include "elements/Base.h"
#include "elements/CurveElement.h"
#include "elements/ElementAngles.h"
#include "elements/ElementDifference.h"
#include "elements/ElementKinds.h"
#include "elements/ElementWalks.h"
#include "elements/Recalc.h"
#include "foundation/MemBlock.h"
#include "geometry/CompoundSpline.h"
#include "geometry/SplinePoints.h"
#include "tests/elements/ElementTestKinds.h"

using docfile_test::MemoryText;

namespace {

// A fresh element of the class the original has.
XElement* NewOfSameClass(const XElement* e) {
  if (IsKindOf<XCut>(e)) return new XCut();
  if (IsKindOf<XGroupObject>(e)) return new XGroupObject();
  if (IsKindOf<XBase>(e)) return new XBase();
  if (IsKindOf<XCurve>(e)) return new XCurve();
  if (e->IsLayer()) return new element_test_kinds::Layer();
  return new XElement();
}

// Values that the text's ten decimals carry exactly.
void SetCommonParameters(XElement* e, int i, bool lineWidth = true) {
  e->RotationGrad = 5 + i;
  e->StartT = 2.5;
  e->DeltaT = 90;
  e->RealPovorotGrad = 3 * i;
  e->RealRastX = 95;
  e->RealSdvX = 0.5 * i;
  e->LineWidthModParams.IsLW = lineWidth ? 1 : 0;
  e->LineWidthModParams.LWpA = 0.25;
  e->LineWidthModParams.LWpF = 3;
  e->LineWidthModParams.LWpPhGrad = 30;
  e->itsPaintStyle->itsThickness = 0.25 + i / 64.0;
  e->itsPaintStyle->itsStrokePaint->SetStandardColor(kPresetCMYKHalfBlack);
  SyncAngleCompanions(e);
}

XCustomBasePath* MakeFreePath() {
  InstallCustomBasePathServices();
  auto* points = static_cast<XBasePathPoint*>(NewClearedBlock(3 * sizeof(XBasePathPoint)));
  const PathPoint anchors[3] = {{-30, 0}, {0, 25.5}, {30, -4}};
  for (int i = 0; i < 3; ++i) {
    points[i].p = anchors[i];
    points[i].in = {anchors[i].x - 6, anchors[i].y + 2};
    points[i].out = {anchors[i].x + 6, anchors[i].y - 2};
    points[i].C = 0;
  }
  auto* path = new XCustomBasePath(points, 3, 0);
  path->UpdateLengths();
  // The running positions as the text carries them exactly (measured ones
  // keep only their ten decimals through a file).
  points[1].T = 0.5;
  return path;
}

std::vector<PathSegment> Segments(const XElement* e) {
  std::vector<PathSegment> out;
  for (const CompoundSplineObject* c = e->itsSplines.head; c != nullptr; c = c->itsNext) {
    for (const SplinePoints* p = c->itsFirstPath; p != nullptr; p = p->itsNext) {
      const int32_t n = p->GetSegmentCount(1);
      const PathSegment* s = p->GetSegments(1);
      out.insert(out.end(), s, s + n);
    }
  }
  return out;
}

bool SameSegments(const std::vector<PathSegment>& a, const std::vector<PathSegment>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    for (auto m : {&PathSegment::p0, &PathSegment::p1, &PathSegment::p2, &PathSegment::p3}) {
      if (!((a[i].*m).x == (b[i].*m).x && (a[i].*m).y == (b[i].*m).y)) return false;
    }
  }
  return true;
}

// The records of the elements, each link numbered by the linked element's
// place in the list (none for an element outside it).
std::vector<ElementTransferRecord> NumberedRecords(const std::vector<XElement*>& elements) {
  auto number = [&](ElementRecordLink* link) {
    const auto at = std::find(elements.begin(), elements.end(), link->element);
    link->number = link->element != nullptr && at != elements.end() ? at - elements.begin() : -1;
    link->element = nullptr;
  };
  std::vector<ElementTransferRecord> records(elements.size());
  for (size_t i = 0; i < elements.size(); ++i) {
    ElementTransferRecord& r = records[i];
    InitElementTransferRecord(&r);
    elements[i]->FillElementRecord(&r, true);
    for (ElementRecordLink* link : {&r.itsAncestor, &r.itsAncestor2, &r.itsDirective, &r.itsNextDrawn,
                                    &r.itsGroupParent})
      number(link);
    for (ElementRecordLink& link : r.itsImageExceptions) number(&link);
    for (ElementRecordImageReference& ref : r.itsImageReferences) number(&ref.element);
  }
  return records;
}

class ElementRoundTrip : public element_test_kinds::NamedLayer {};

TEST_F(ElementRoundTrip, EveryKindComesBackEqualAndRecalculatesTheSame) {
  std::vector<XElement*> elements = {&layer};
  std::vector<XElement*> computed;  // the elements whose segments are compared
  int i = 0;
  XBase* circle = nullptr;
  XBase* spiral = nullptr;
  for (ElementTypeCode kind : {kKindBaseLine, kKindBaseCircle, kKindBaseSpiral, kKindBaseSquare, kKindBasePath}) {
    XBase* base = Make<XBase>("base" + std::to_string(kind));
    base->SetKindCode(kind);
    base->Width = 80 + i;
    base->Height = 60 + i;
    base->CenterX = 2 * i;
    base->RBegin = 10;
    base->REnd = 40;
    if (kind == kKindBasePath) base->itsBasePath = MakeFreePath();
    SetCommonParameters(base, i++);
    elements.push_back(base);
    computed.push_back(base);
    if (kind == kKindBaseCircle) circle = base;
    if (kind == kKindBaseSpiral) spiral = base;
  }
  ASSERT_NE(circle, nullptr);
  ASSERT_NE(spiral, nullptr);
  for (ElementTypeCode kind = kKindCurveSin; kind <= kKindCurveZtar; ++kind) {
    XCurve* curve = nullptr;
    if (kind == kKindCurveSup) {
      // Curve-Sup blends two bases: on one it has nothing to blend.
      curve = new XCurve();
      names[curve] = "curve" + std::to_string(kind);
      curve->AttachToAncestor(circle, spiral);
    } else {
      curve = Make<XCurve>("curve" + std::to_string(kind), circle);
    }
    curve->SetKindCode(kind);
    curve->Freq = 5 + kind % 3;
    curve->RastX = 4 + 0.5 * (kind % 4);
    curve->RastY = 3;
    curve->Ratio = 40;
    curve->PhasaGrad = 12;
    SetCommonParameters(curve, i++);
    elements.push_back(curve);
    computed.push_back(curve);
  }
  // A curve on two bases.
  auto* between = new XCurve();
  names[between] = "between";
  between->AttachToAncestor(circle, elements[1]);
  between->SetKindCode(kKindCurveSin);
  between->Freq = 7;
  SetCommonParameters(between, i++);
  elements.push_back(between);
  computed.push_back(between);

  XCut* cut = Make<XCut>("cut");
  cut->SetKindCode(kKindCutHex);
  cut->Width = 50;
  cut->TilesActive = 1;
  cut->HorizontalTiles = 3;
  cut->VerticalTiles = 2;
  cut->TilesSetWidth = 12.5;
  cut->TilesActionClip = 1;
  SetCommonParameters(cut, i++, false);  // cuts and groups have no line-width modulation
  elements.push_back(cut);

  XGroupObject* group = Make<XGroupObject>("group");
  group->GroupHasSameStroke_1 = 1;
  group->GroupJoinOpenPathsDo = 1;
  group->GroupJoinOpenPathsType = 2;
  SetCommonParameters(group, i++, false);
  elements.push_back(group);
  XCurve* member = MakeIn<XCurve>("member", group);
  member->SetKindCode(kKindCurveStar);
  member->Freq = 9;
  SetCommonParameters(member, i++);
  elements.push_back(member);

  // To the text and back.
  const std::vector<ElementTransferRecord> records = NumberedRecords(elements);
  MemoryText out;
  WriteElementsBlock(&out.stream, records);
  MemoryText in(out.Written());
  std::vector<ElementTransferRecord> read(records.size());
  ASSERT_EQ(ReadElementsBlock(&in.stream, read, 5.5), static_cast<int32_t>(records.size()));

  std::vector<XElement*> fresh;
  for (size_t n = 0; n < elements.size(); ++n) {
    XElement* e = NewOfSameClass(elements[n]);
    e->SetFromElementRecord(&read[n]);
    e->SetType(read[n].TypeC);
    fresh.push_back(e);
  }
  for (XElement* e : fresh) {
    for (size_t n = 0; n < fresh.size(); ++n) e->ResolveLinkNumber(static_cast<int64_t>(n), fresh[n]);
    e->ClearLinkPointers();
  }
  std::unique_ptr<XElement> freshLayer(fresh[0]);  // owns every other fresh element

  // The fresh elements write the same records.
  const std::vector<ElementTransferRecord> again = NumberedRecords(fresh);
  for (size_t n = 0; n < records.size(); ++n) {
    MemoryText a, b;
    WriteElementRecord(&a.stream, records[n]);
    WriteElementRecord(&b.stream, again[n]);
    EXPECT_EQ(a.Written(), b.Written()) << Name(elements[n]);
  }

  for (size_t n = 1; n < elements.size(); ++n) {
    const XElement* a = elements[n];
    XElement* b = fresh[n];
    SCOPED_TRACE(Name(a));
    ElementDifference report;
    EXPECT_TRUE(a->CompareParameters(b, &report));
    EXPECT_EQ(b->TypeC, a->TypeC);
    // The links name the fresh counterparts.
    auto counterpart = [&](const XElement* x) -> const XElement* {
      const auto at = std::find(elements.begin(), elements.end(), x);
      return at != elements.end() ? fresh[static_cast<size_t>(at - elements.begin())] : nullptr;
    };
    EXPECT_EQ(b->itsAncestor, counterpart(a->itsAncestor));
    EXPECT_EQ(b->itsAncestor2, counterpart(a->itsAncestor2));
    EXPECT_EQ(b->itsNextDrawn, counterpart(a->itsNextDrawn));
    EXPECT_EQ(b->itsGroupParent, counterpart(a->itsGroupParent));
  }
  // The drawing chain is the same.
  std::string chain;
  for (const XElement* x = freshLayer->itsNextDrawn; x != nullptr && chain.size() < 4096; x = x->itsNextDrawn) {
    const auto at = std::find(fresh.begin(), fresh.end(), x);
    chain += (chain.empty() ? "" : " ") + Name(elements[static_cast<size_t>(at - fresh.begin())]);
  }
  EXPECT_EQ(chain, Chain());

  for (XElement* a : computed) {
    XElement* b = fresh[static_cast<size_t>(std::find(elements.begin(), elements.end(), a) - elements.begin())];
    SCOPED_TRACE(Name(a));
    const int32_t result = a->RecalcCurveItself(a, 1, false);
    EXPECT_EQ(b->RecalcCurveItself(b, 1, false), result);
    // Every row compares segments, not two empty lists.
    EXPECT_EQ(result, kRecalcDone);
    const std::vector<PathSegment> sa = Segments(a);
    EXPECT_FALSE(sa.empty());
    EXPECT_TRUE(SameSegments(sa, Segments(b)));
  }
}

TEST_F(ElementRoundTrip, ALinkNumberThatNamesNoRecordLoadsAsNoLink) {
  MemoryText in(
      "\r%ElementsBegin\r%Element\r%TypeC: 102\r%ElementEnd\r%Element\r%TypeC: 2\r%itsAncestor: 0"
      "\r%itsAncestor2: 7\r%itsDirective: -3\r%itsImageException: 99\r%ElementEnd\r%ElementsEnd\r");
  std::vector<ElementTransferRecord> read(2);
  ASSERT_EQ(ReadElementsBlock(&in.stream, read, 5.5), 2);
  auto base = std::make_unique<XBase>();
  auto* curve = new XCurve();
  base->SetFromElementRecord(&read[0]);
  curve->SetFromElementRecord(&read[1]);
  for (XElement* e : {static_cast<XElement*>(base.get()), static_cast<XElement*>(curve)}) {
    e->ResolveLinkNumber(0, base.get());
    e->ResolveLinkNumber(1, curve);
    e->ClearLinkPointers();
  }
  EXPECT_EQ(curve->itsAncestor, base.get());
  EXPECT_EQ(curve->itsAncestor2, nullptr);
  EXPECT_EQ(curve->itsDirective, nullptr);
  EXPECT_EQ(curve->itsImageExceptions, nullptr);
  EXPECT_EQ(curve->itsLinkNumbers, nullptr);
}

// Links that would close a loop of bases, as a damaged or crafted file
// holds them: the link that closes the loop loads as no link, so that every
// element passes the consistency check and recalculates.
TEST(ElementLinkLoops, TheLinkThatClosesALoopLoadsAsNoLink) {
  const std::string layer = "\r%Element\r%TypeC: 1000\r%ElementEnd";
  const std::string base = "\r%Element\r%TypeC: 102\r%itsAncestor: 0\r%Width: 80\r%Height: 80\r%ElementEnd";
  struct Case {
    const char* name;
    std::string records;
    int links;    // the base links the records hold
    int dropped;  // those left out
    int done;     // the elements that recalculate to segments
  };
  const Case cases[] = {
      {"a curve that is its own ancestor", layer + "\r%Element\r%TypeC: 2\r%itsAncestor: 1\r%ElementEnd", 1, 1,
       0},
      {"two curves, each the other's ancestor",
       layer + base + "\r%Element\r%TypeC: 2\r%itsAncestor: 3\r%ElementEnd" +
           "\r%Element\r%TypeC: 2\r%itsAncestor: 2\r%ElementEnd",
       3, 1, 1},
      {"two curves, each the other's directive",
       layer + base + "\r%Element\r%TypeC: 2\r%itsAncestor: 1\r%itsDirective: 3\r%ElementEnd" +
           "\r%Element\r%TypeC: 2\r%itsAncestor: 1\r%itsDirective: 2\r%ElementEnd",
       5, 1, 3},
      {"a curve on two bases, the second itself",
       layer + base + "\r%Element\r%TypeC: 4\r%itsAncestor: 1\r%itsAncestor2: 2\r%ElementEnd", 3, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryText in("\r%ElementsBegin" + c.records + "\r%ElementsEnd\r");
    std::vector<ElementTransferRecord> read;
    int32_t surplus = -1;
    const int32_t count = ReadElementsBlock(&in.stream, 16, &read, 5.5, &surplus);
    ASSERT_GT(count, 0);
    EXPECT_EQ(surplus, 0);
    std::vector<XElement*> fresh;
    for (const ElementTransferRecord& r : read) {
      XElement* e = r.TypeC == kKindLayer         ? new element_test_kinds::Layer()
                    : r.TypeC == kKindBaseCircle ? static_cast<XElement*>(new XBase())
                                                 : new XCurve();
      e->SetFromElementRecord(&r);
      e->SetType(r.TypeC);
      fresh.push_back(e);
    }
    for (XElement* e : fresh) {
      for (size_t n = 0; n < fresh.size(); ++n) e->ResolveLinkNumber(static_cast<int64_t>(n), fresh[n]);
      e->ClearLinkPointers();
    }
    int links = 0;
    for (const XElement* e : fresh) {
      for (const XElement* x : {e->itsAncestor, e->itsAncestor2, e->itsDirective}) links += x != nullptr ? 1 : 0;
      if (e->itsDirective != nullptr && e->itsDirective == e->itsAncestor) --links;
    }
    EXPECT_EQ(links, c.links - c.dropped);
    int done = 0;
    for (XElement* e : fresh) {
      EXPECT_TRUE(e->Check1Object());
      EXPECT_FALSE(StandsOnBaseLoop(e));
      if (e->IsLayer()) continue;
      e->NeedsRecalc = 1;
      EXPECT_EQ(e->UpdateIfNeeded(false), 0);
      if (GetRecalcError(e) == kRecalcDone && e->GetSplineCount() > 0) ++done;
    }
    EXPECT_EQ(done, c.done);
    EXPECT_TRUE(fresh[0]->CheckObjectsFromHere());
    // Each top of an ancestor tree owns the elements built on it.
    std::vector<XElement*> roots;
    for (XElement* e : fresh) {
      if (e->itsAncestor == nullptr) roots.push_back(e);
    }
    for (XElement* e : roots) delete e;
  }
}

// The drawing chain and the group tree of records end as well: a next link
// or a group parent that would lead back to the element loads as no link.
TEST(ElementLinkLoops, ChainsAndGroupParentsThatLoopLoadAsNoLink) {
  MemoryText in(
      "\r%ElementsBegin\r%Element\r%TypeC: 1000\r%itsNextDrawn: 1\r%ElementEnd"
      "\r%Element\r%TypeC: 1100\r%itsAncestor: 0\r%itsNextDrawn: 2\r%itsGroupParent: 2\r%ElementEnd"
      "\r%Element\r%TypeC: 1100\r%itsAncestor: 0\r%itsNextDrawn: 1\r%itsGroupParent: 1\r%ElementEnd"
      "\r%Element\r%TypeC: 102\r%itsAncestor: 0\r%itsNextDrawn: 3\r%itsGroupParent: 3\r%ElementEnd"
      "\r%ElementsEnd\r");
  std::vector<ElementTransferRecord> read;
  ASSERT_EQ(ReadElementsBlock(&in.stream, 4, &read, 5.5), 4);
  auto layer = std::make_unique<element_test_kinds::Layer>();
  std::vector<XElement*> fresh = {layer.get(), new element_test_kinds::Group(), new element_test_kinds::Group(),
                                  new XBase()};
  for (size_t n = 0; n < fresh.size(); ++n) fresh[n]->SetFromElementRecord(&read[n]);
  for (XElement* e : fresh) {
    for (size_t n = 0; n < fresh.size(); ++n) e->ResolveLinkNumber(static_cast<int64_t>(n), fresh[n]);
    e->ClearLinkPointers();
  }
  // Resolved in record order: 1 -> 2 is kept, 2 -> 1 would close the loop.
  EXPECT_EQ(fresh[0]->itsNextDrawn, fresh[1]);
  EXPECT_EQ(fresh[1]->itsNextDrawn, fresh[2]);
  EXPECT_EQ(fresh[2]->itsNextDrawn, nullptr);
  EXPECT_EQ(fresh[1]->itsGroupParent, fresh[2]);
  EXPECT_EQ(fresh[2]->itsGroupParent, nullptr);
  EXPECT_EQ(fresh[3]->itsNextDrawn, nullptr);
  EXPECT_EQ(fresh[3]->itsGroupParent, nullptr);
  for (XElement* e : fresh) {
    EXPECT_FALSE(RunsIntoLoop(e, &XElement::itsNextDrawn));
    EXPECT_FALSE(RunsIntoLoop(e, &XElement::itsGroupParent));
  }
}

}  // namespace
