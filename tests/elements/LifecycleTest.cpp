// How an element is attached and deleted, and how one element takes over
// another's values: the copy operations, AssignFrom's copy modes and the
// back-links restored after undo.
#include <gtest/gtest.h>

#include <memory>

#include "ElementTestKinds.h"
#include "colour/PaintStyle.h"
#include "elements/Base.h"
#include "elements/Element.h"
#include "elements/ElementCopy.h"
#include "elements/ElementDifference.h"
#include "elements/ImageRef.h"
#include "foundation/PtrArray.h"

using namespace element_test_kinds;

namespace {

int gCurvesDeleted = 0;

class CountedCurve : public XCurve {
 public:
  ~CountedCurve() override { ++gCurvesDeleted; }
};

using LifecycleTest = NamedLayer;

TEST_F(LifecycleTest, DeletingABaseDeletesTheCurvesBuiltOnItAndEveryoneForgetsThem) {
  XCurve* a = Make("A");
  XBase* base = Make<XBase>("S");
  CountedCurve* c1 = Make<CountedCurve>("1", base);
  CountedCurve* c2 = Make<CountedCurve>("2", base);
  XCurve* b = Make("B");
  ASSERT_EQ(Chain(), "A S B 1 2");
  // Elements that know the curves: a directed element, image exception and
  // image reference partners.
  XCurve* directed = Make("D");
  directed->itsDirective = c1;
  c1->AddDirectedElement(directed);
  a->AddImageException(c2);
  c2->AddImageException(a);
  b->AddImageReference(c1, 5);
  c1->AddImageReference(b, 5);

  gCurvesDeleted = 0;
  delete base;
  EXPECT_EQ(gCurvesDeleted, 2);
  EXPECT_EQ(Chain(), "A B D");
  EXPECT_EQ(layer.itsDependants->GetCount(), 3);
  EXPECT_EQ(directed->itsDirective, nullptr);
  EXPECT_FALSE(a->HasImageException(c2));
  EXPECT_EQ(b->FindImageReference(5), nullptr);
  EXPECT_TRUE(layer.CheckObjectsFromHere());
}

TEST_F(LifecycleTest, DeletingAContainerReleasesItsMaskAndItsMembers) {
  Group* outer = Make<Group>("o");
  Group* g = MakeIn<Group>("g", outer);
  XCurve* mask = MakeIn("m", g);
  XCurve* other = MakeIn("x", g);
  ASSERT_EQ(Chain(), "m x g o");
  mask->SetClippingMaskMode(1, nullptr);
  delete g;
  EXPECT_EQ(Chain(), "m x o");
  EXPECT_EQ(mask->IsClippingMask, 0);
  // The members left behind stay in the outer group.
  EXPECT_EQ(mask->itsGroupParent, outer);
  EXPECT_EQ(other->itsGroupParent, outer);
}

TEST_F(LifecycleTest, AttachingTakesTheAncestorsPanesAndTheGroupOfThePlaceBefore) {
  XGPane* const canvas = reinterpret_cast<XGPane*>(0x3000);
  Group* g = Make<Group>("g");
  XBase* base = MakeIn<XBase>("S", g);
  Make("T");
  ASSERT_EQ(Chain(), "S g T");
  base->itsCanvas = canvas;
  // The first curve on a base is drawn right after it, inside its group.
  XCurve* first = Make("1", base);
  EXPECT_EQ(Chain(), "S 1 g T");
  EXPECT_EQ(first->itsGroupParent, g);
  EXPECT_EQ(first->GetCanvas(), canvas);
  EXPECT_EQ(first->GetSupervisor(), base);
  XCurve* second = Make("2", base);
  EXPECT_EQ(Chain(), "S 1 2 g T");
  // A second base: the curve between two bases keeps it.
  XBase* other = Make<XBase>("O");
  XCurve between;
  between.AttachToAncestor(other, base);
  EXPECT_EQ(between.itsAncestor2, base);
  EXPECT_EQ(other->itsDependants->GetItem(1), &between);
  other->RemoveDependant(&between);
  between.UnlinkFromDrawingChain(nullptr);
  between.ClearLinks();
  (void)second;
}

// A source element with every kind of link, and a target that copies it.
class AssignFixture : public NamedLayer {
 protected:
  void SetUp() override {
    g = Make<Group>("g");
    ancestor = MakeIn<XBase>("S", g);
    directive = Make("D");
    partner = Make("P");
    font = Make<Font>("F");
    source = Make("E", ancestor);
    source->itsDirective = directive;
    directive->AddDirectedElement(source);
    source->AddImageException(partner);
    partner->AddImageException(source);
    source->AddImageReference(partner, 2);
    partner->AddImageReference(source, 2);
    source->AddImageReference(font, 3);
    font->AddImageReference(source, 3);
    follower = Make("f");
    source->AddDirectedElement(follower);
    follower->itsDirective = source;
    source->SetClippingMaskMode(1, nullptr);
    source->Freq = 17;
  }

  // A copy that is no part of the document: it takes no back-links, and its
  // links are cleared before it goes.
  std::unique_ptr<XCurve> Detached() {
    auto copy = std::make_unique<XCurve>();
    copy->UndoCopy = 1;
    return copy;
  }
  static void Discard(std::unique_ptr<XCurve> copy) {
    copy->ClearLinks();
    copy->DeleteDependantsList();
  }

  Group* g = nullptr;
  XBase* ancestor = nullptr;
  XCurve* directive = nullptr;
  XCurve* partner = nullptr;
  Font* font = nullptr;
  XCurve* source = nullptr;
  XCurve* follower = nullptr;
};

TEST_F(AssignFixture, ModeFourCopiesParametersOnly) {
  XCurve* target = Make("T");
  XElement* linksBefore[] = {target->itsAncestor, target->itsNextDrawn, target->itsGroupParent};
  target->AssignFrom(source, kDependantsKeep, kCopyParametersOnly);
  EXPECT_EQ(target->Freq, 17);
  EXPECT_EQ(target->itsAncestor, linksBefore[0]);
  EXPECT_EQ(target->itsNextDrawn, linksBefore[1]);
  EXPECT_EQ(target->itsGroupParent, linksBefore[2]);
  EXPECT_EQ(target->itsDirective, nullptr);
  EXPECT_EQ(target->itsImageExceptions, nullptr);
  EXPECT_EQ(target->IsClippingMask, 0);
}

TEST_F(AssignFixture, AnUndoCopyTouchesNoOtherElementAndPutsBackRegistersAgain) {
  std::unique_ptr<XCurve> saved = Detached();
  saved->AssignFrom(source, kDependantsCopy, kCopyUndo);
  EXPECT_EQ(saved->itsAncestor, ancestor);
  EXPECT_EQ(saved->itsDirective, directive);
  EXPECT_EQ(saved->IsClippingMask, 1);
  EXPECT_EQ(g->itsClippingMask, source);  // not applied
  EXPECT_TRUE(saved->HasImageException(partner));
  EXPECT_FALSE(partner->HasImageException(saved.get()));
  EXPECT_FALSE(directive->itsDirectedElements->Contains(saved.get()));
  EXPECT_TRUE(saved->itsDirectedElements->Contains(follower));
  EXPECT_EQ(follower->itsDirective, source);
  EXPECT_EQ(saved->itsDependants->GetCount(), 0);

  // The element is taken out (the others forget it) and edited; putting the
  // copy back restores its values and registers it everywhere again.
  directive->RemoveDirectedElement(source);
  partner->RemoveImageException(source);
  partner->RemoveImageReference(source, 0);
  font->RemoveImageReference(source, 0);
  follower->itsDirective = nullptr;
  source->SetClippingMaskMode(0, nullptr);
  source->Freq = 3;
  source->AssignFrom(saved.get(), kDependantsKeep, kCopyRestore);
  EXPECT_EQ(source->Freq, 17);
  EXPECT_TRUE(directive->itsDirectedElements->Contains(source));
  EXPECT_TRUE(partner->HasImageException(source));
  EXPECT_TRUE(partner->HasImageReference(source, 2));
  EXPECT_TRUE(font->HasImageReference(source, 3));
  EXPECT_EQ(follower->itsDirective, source);
  EXPECT_EQ(g->itsClippingMask, source);
  EXPECT_EQ(source->IsClippingMask, 1);
  Discard(std::move(saved));
}

TEST_F(AssignFixture, ANewElementIsRegisteredWithoutMasksOrReferencesToFonts) {
  XCurve* copy = Make("N", ancestor);
  XElement* next = copy->itsNextDrawn;
  copy->AssignFrom(source, kDependantsKeep, kCopyNewElement);
  EXPECT_TRUE(directive->itsDirectedElements->Contains(copy));
  EXPECT_TRUE(partner->HasImageException(copy));
  EXPECT_TRUE(partner->HasImageReference(copy, 2));
  EXPECT_EQ(copy->FindImageReference(3), nullptr);  // the reference to the font is dropped
  EXPECT_FALSE(font->HasImageReference(copy, 3));
  EXPECT_EQ(copy->IsClippingMask, 0);
  EXPECT_EQ(g->itsClippingMask, source);
  EXPECT_EQ(follower->itsDirective, source);
  // The links came from the source: put the chain link back.
  copy->itsNextDrawn = next;
  source->itsNextDrawn = copy;
}

TEST_F(AssignFixture, CopiedParametersKeepTheirCompanionsInStep) {
  source->PovorotGrad = 90;  // companions left stale on purpose
  source->PovorotSin = 0.25;
  source->RealPovorotGrad = 180;
  source->LineWidthModParams.LWpPhGrad = 45;
  source->SymmetryParams.SymPhasaGrad_2 = 90;
  std::unique_ptr<XCurve> copy = Detached();
  copy->CopyParametersFrom(source, 0);
  EXPECT_EQ(copy->PovorotSin, 1.0);
  EXPECT_EQ(copy->PovorotCos, 0.0);
  EXPECT_EQ(copy->RealPovorotSin, 0.0);
  EXPECT_EQ(copy->RealPovorotCos, -1.0);
  EXPECT_DOUBLE_EQ(copy->LineWidthModParams.LWpPhRad, 0.78539816339744830962);
  EXPECT_EQ(copy->SymmetryParams.SymPhasaTurns_2, 0.25);
  EXPECT_EQ(copy->TypeC, source->TypeC);
  EXPECT_EQ(copy->itsCurveFunctionSet.WaveFormula, source->itsCurveFunctionSet.WaveFormula);
  EXPECT_EQ(copy->itsAncestor, nullptr);
  ElementDifference report;
  EXPECT_TRUE(copy->CompareParameters(source, &report));
  Discard(std::move(copy));
}

TEST_F(AssignFixture, RestoreBackLinksAfterTheElementWasTakenOut) {
  // Taken out: the others forget it, as undo does.
  directive->RemoveDirectedElement(source);
  partner->RemoveImageException(source);
  partner->RemoveImageReference(source, 2);
  font->RemoveImageReference(source, 3);
  g->itsClippingMask = nullptr;
  source->RestoreBackLinks();
  EXPECT_TRUE(directive->itsDirectedElements->Contains(source));
  EXPECT_TRUE(partner->HasImageException(source));
  EXPECT_TRUE(partner->HasImageReference(source, 2));
  // An element that is no refraction font does not tell the font it uses.
  EXPECT_FALSE(font->HasImageReference(source, 3));
  EXPECT_EQ(g->itsClippingMask, source);
  font->AddImageReference(source, 3);
}

}  // namespace
