// Bases that loop: a curve that is its own ancestor, two curves that are each
// other's ancestor, two curves that are each other's directive. Made in
// memory (the record reader never makes one), each is reported by the
// consistency check and recalculates as an error instead of recursing without
// end; the walks over the bases are bounded.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "elements/Base.h"
#include "elements/CurveElement.h"
#include "elements/ElementKinds.h"
#include "elements/ElementWalks.h"
#include "elements/Recalc.h"
#include "foundation/Errors.h"
#include "tests/elements/ElementTestKinds.h"

namespace {

template <class F>
int32_t ThrownCode(F&& f) {
  try {
    f();
  } catch (int32_t code) {
    return code;
  }
  return 0;
}

class BaseLoops : public element_test_kinds::NamedLayer {
 protected:
  XBase* MakeCircle(const std::string& name) {
    XBase* base = Make<XBase>(name);
    base->SetKindCode(kKindBaseCircle);
    base->Width = 80;
    base->Height = 80;
    return base;
  }
  XCurve* MakeCurve(const std::string& name, XElement* base) {
    XCurve* curve = Make<XCurve>(name, base);
    curve->SetKindCode(kKindCurveCycl);
    curve->Freq = 5;
    return curve;
  }
};

struct LoopCase {
  const char* name;
  // Closes the loop over the curves a and b (links set by hand, without
  // back-links) and lists the curves on it.
  std::function<std::vector<XCurve*>(XCurve* a, XCurve* b)> close;
};

TEST_F(BaseLoops, LoopsMadeInMemoryAreReportedAndRecalculateAsErrors) {
  const LoopCase cases[] = {
      {"self-ancestor",
       [](XCurve* a, XCurve*) {
         a->itsAncestor = a;
         return std::vector<XCurve*>{a};
       }},
      {"two curves, each the other's ancestor",
       [](XCurve* a, XCurve* b) {
         a->itsAncestor = b;
         b->itsAncestor = a;
         return std::vector<XCurve*>{a, b};
       }},
      {"two curves, each the other's directive",
       [](XCurve* a, XCurve* b) {
         a->itsDirective = b;
         b->itsDirective = a;
         return std::vector<XCurve*>{a, b};
       }},
      {"a second base that leads back",
       [](XCurve* a, XCurve* b) {
         a->itsAncestor2 = b;
         b->itsDirective = a;
         return std::vector<XCurve*>{a, b};
       }},
  };
  for (const LoopCase& c : cases) {
    SCOPED_TRACE(c.name);
    XBase* base = MakeCircle("base");
    XCurve* a = MakeCurve("a", base);
    XCurve* b = MakeCurve("b", base);
    XCurve* above = MakeCurve("above", base);  // a curve built on the loop, not in it
    EXPECT_TRUE(a->Check1Object());
    EXPECT_EQ(CountBasePaths(a, kMaxBasePaths), 3);  // a, the base, the layer

    const std::vector<XCurve*> loop = c.close(a, b);
    above->itsDirective = a;
    for (XCurve* x : loop) {
      EXPECT_FALSE(x->Check1Object());
      EXPECT_TRUE(StandsOnBaseLoop(x));
    }
    EXPECT_TRUE(base->Check1Object());
    EXPECT_TRUE(above->Check1Object());
    EXPECT_FALSE(layer.CheckObjectsFromHere());
    EXPECT_EQ(CountBasePaths(above, kMaxBasePaths), -1);

    // The scratch buffers of an evaluation end on the loop.
    XElement_RecalcMemoryBuffers buffers;
    buffers.PrepareFor(above, 1);
    EXPECT_EQ(ThrownCode([&] {
                double out[4];
                above->EvaluateCurve(out, kSidePlain, nullptr, 0.5);
              }),
              kParameterError);
    for (XCurve* x : {a, b, above}) {
      // The curves on the loop or built on it fail; one beside it does not.
      const bool sound = x == b && loop.size() == 1;
      x->NeedsRecalc = 1;
      EXPECT_EQ(x->UpdateIfNeeded(false), 0);
      EXPECT_EQ(GetRecalcError(x), sound ? kRecalcDone : kRecalcSamplingError);
      EXPECT_EQ(x->GetSplineCount() == 0, !sound);
    }
    // The base beneath is sound and recalculates.
    EXPECT_EQ(base->RecalcCurveItself(base, 1, false), kRecalcDone);
    EXPECT_GT(base->GetSplineCount(), 0);

    // The hand-made links go before the elements do.
    for (XCurve* x : {a, b, above}) {
      x->itsAncestor = base;
      x->itsAncestor2 = nullptr;
      x->itsDirective = nullptr;
    }
    EXPECT_TRUE(layer.CheckObjectsFromHere());
    EXPECT_EQ(a->RecalcCurveItself(a, 1, false), kRecalcDone);
  }
}

// Two curves on two bases, each level built on both curves of the level
// below: the ways up double with every level. The evaluation of a graph of
// bases beyond kMaxBasePaths ways is refused.
TEST_F(BaseLoops, TheWaysUpThroughTheBasesAreCountedAndBounded) {
  std::vector<XElement*> level = {MakeCircle("b1"), MakeCircle("b2")};
  // A base: itself and the layer.
  int64_t ways = 2;
  EXPECT_EQ(CountBasePaths(level[0], kMaxBasePaths), ways);
  int n = 0;
  while (ways <= kMaxBasePaths) {
    std::vector<XElement*> next;
    for (int k = 0; k < 2; ++k) {
      auto* curve = new XCurve();
      names[curve] = "c" + std::to_string(n++);
      curve->SetKindCode(kKindCurveSup);
      curve->AttachToAncestor(level[0], level[1]);
      next.push_back(curve);
    }
    level = next;
    ways = 1 + 2 * ways;
    EXPECT_EQ(CountBasePaths(level[0], kMaxBasePaths), ways <= kMaxBasePaths ? ways : kMaxBasePaths + 1);
  }
  // 5, 11, 23, 47, 95, 191 and then 383 ways: the last level is refused.
  EXPECT_EQ(n, 14);
  EXPECT_EQ(level[0]->RecalcCurveItself(level[0], 1, false), kRecalcSamplingError);
  EXPECT_EQ(level[0]->GetSplineCount(), 0);
  EXPECT_TRUE(level[0]->Check1Object());
}

// A chain far deeper than any tree walk goes is counted without recursion.
TEST(BaseChains, ALongChainIsCountedWithoutRecursion) {
  std::vector<XCurve> chain(30000);
  for (size_t i = 0; i + 1 < chain.size(); ++i) chain[i].itsAncestor = &chain[i + 1];
  EXPECT_EQ(CountBasePaths(&chain[0], kMaxBasePaths), kMaxBasePaths + 1);
  EXPECT_FALSE(StandsOnBaseLoop(&chain[0]));
  EXPECT_TRUE(BasesReach(&chain[0], &chain.back()));
  chain.back().itsAncestor = &chain[0];
  EXPECT_TRUE(StandsOnBaseLoop(&chain[500]));
  for (XCurve& x : chain) x.itsAncestor = nullptr;
}

}  // namespace

namespace {

// A ladder of elements, each on both elements of the level above: the roads
// up double with every level, the elements only add two.
TEST(BaseChains, DependingOnAnUnmarkedBaseIsFoundOnceThroughEveryRoad) {
  constexpr int kLevels = 80;
  std::vector<XElement> ladder(2 * kLevels);
  for (int i = 0; i + 1 < kLevels; ++i) {
    for (int k = 0; k < 2; ++k) {
      ladder[2 * i + k].itsAncestor = &ladder[2 * i + 2];
      ladder[2 * i + k].itsAncestor2 = &ladder[2 * i + 3];
    }
  }
  for (XElement& x : ladder) x.Mark = 1;
  EXPECT_FALSE(ladder[0].DependsOnUnmarked());
  ladder.back().Mark = 0;
  EXPECT_TRUE(ladder[0].DependsOnUnmarked());
  // A loop of marked elements ends too.
  ladder.back().Mark = 1;
  ladder.back().itsDirective = &ladder[0];
  EXPECT_FALSE(ladder[0].DependsOnUnmarked());
  // Its first road up meets the loop before the roads run out.
  EXPECT_EQ(CountBasePaths(&ladder[0], kMaxBasePaths), -1);
  for (XElement& x : ladder) x.ClearLinks();
}

}  // namespace

namespace {

// Shallow graphs (bases that stand on nothing), counted by hand: the
// element's own way plus one per base link, a base met twice counted twice,
// the element as its own base a loop; and the same shapes one level deeper,
// where every base's ways are added in.
TEST(BaseChains, ShallowAndDeeperGraphsAreCountedByHand) {
  struct Case {
    const char* name;
    int a1, a2, d;  // indices of the ancestor, second ancestor, directive (-1 none; 0 is the element)
    bool deeper;    // element 1 stands on element 4 (and element 4 on nothing)
    int64_t limit, expected;
  };
  const Case cases[] = {
      {"no base", -1, -1, -1, false, kMaxBasePaths, 1},
      {"one base", 1, -1, -1, false, kMaxBasePaths, 2},
      {"three bases", 1, 2, 3, false, kMaxBasePaths, 4},
      {"the same base twice", 1, 1, -1, false, kMaxBasePaths, 3},
      {"directive equal to the ancestor is one link", 1, -1, 1, false, kMaxBasePaths, 2},
      {"its own ancestor", 0, -1, -1, false, kMaxBasePaths, -1},
      {"its own directive after a base", 1, -1, 0, false, kMaxBasePaths, -1},
      {"one base deeper", 1, -1, -1, true, kMaxBasePaths, 3},
      {"two bases, one deeper", 1, 2, -1, true, kMaxBasePaths, 4},
      {"limit 2 with three bases", 1, 2, 3, false, 2, 3},
      {"limit 3 with three bases", 1, 2, 3, false, 3, 4},
      {"limit 0 with one base", 1, -1, -1, false, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<XElement> x(5);
    auto at = [&](int i) { return i < 0 ? nullptr : &x[static_cast<size_t>(i)]; };
    x[0].itsAncestor = at(c.a1);
    x[0].itsAncestor2 = at(c.a2);
    x[0].itsDirective = at(c.d);
    if (c.deeper) x[1].itsAncestor = &x[4];
    EXPECT_EQ(CountBasePaths(&x[0], c.limit), c.expected);
    for (XElement& e : x) e.itsAncestor = e.itsAncestor2 = e.itsDirective = nullptr;
  }
}

}  // namespace

namespace {

// Whether the bases of from lead to target, walked the plain way: recursion
// with a set of those met (no element is met twice, so loops end).
bool ReachesByRecursion(const XElement* from, const XElement* target, std::set<const XElement*>* met) {
  if (from == nullptr || !met->insert(from).second) return false;
  if (from == target) return true;
  const XElement* bases[] = {from->itsAncestor, from->itsAncestor2,
                             from->itsDirective != from->itsAncestor ? from->itsDirective : nullptr};
  for (const XElement* base : bases) {
    if (ReachesByRecursion(base, target, met)) return true;
  }
  return false;
}

// Random graphs of bases around the size where the walk leaves its arrays
// on the stack for a hash set (chains, ladders of shared bases, loops, a
// directive equal to the ancestor): every pair of elements is answered as
// the plain recursive walk answers it.
TEST(BaseChains, BasesReachAnswersAsAPlainWalkForGraphsOfEverySize) {
  std::mt19937 random(40);
  for (int size : {1, 2, 3, 8, 15, 16, 17, 18, 31, 33, 60}) {
    for (int round = 0; round < 12; ++round) {
      std::vector<XElement> x(static_cast<size_t>(size));
      auto pick = [&](int from) -> XElement* {
        // Mostly bases further down the list (chains and ladders), some
        // anywhere (loops), some none.
        const int roll = static_cast<int>(random() % 10);
        if (roll < 3) return nullptr;
        if (roll < 9 && from + 1 < size) return &x[static_cast<size_t>(from + 1 + static_cast<int>(random() % std::min(size - from - 1, 3)))];
        return &x[random() % static_cast<size_t>(size)];
      };
      for (int i = 0; i < size; ++i) {
        XElement& e = x[static_cast<size_t>(i)];
        e.itsAncestor = pick(i);
        e.itsAncestor2 = round % 3 == 0 ? nullptr : pick(i);
        e.itsDirective = round % 4 == 1 ? e.itsAncestor : pick(i);
      }
      for (int a = 0; a < size; ++a) {
        for (int b = 0; b < size; ++b) {
          std::set<const XElement*> met;
          const XElement* from = &x[static_cast<size_t>(a)];
          const XElement* target = &x[static_cast<size_t>(b)];
          ASSERT_EQ(BasesReach(from, target), ReachesByRecursion(from, target, &met))
              << "size " << size << " round " << round << " from " << a << " to " << b;
        }
      }
      for (XElement& e : x) e.itsAncestor = e.itsAncestor2 = e.itsDirective = nullptr;
    }
  }
}

}  // namespace
