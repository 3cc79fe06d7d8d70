// The update pass: the setka series of the rosette on the calling thread and
// on worker copies (segment for segment the same), setkas up the ancestor
// chain and nested setkas, stop requests and errors in the middle of a
// series, private copies of linked elements, the flags of one element and the
// passes over a layer.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ElementTestKinds.h"
#include "colour/PaintStyle.h"
#include "elements/Base.h"
#include "elements/CurveElement.h"
#include "elements/CurveFunctions.h"
#include "elements/Element.h"
#include "elements/ElementAngles.h"
#include "elements/ElementFactory.h"
#include "elements/ElementKinds.h"
#include "elements/ElementServices.h"
#include "elements/Recalc.h"
#include "elements/Setka.h"
#include "elements/SplineList.h"
#include "elements/UpdatePass.h"
#include "foundation/PtrArray.h"
#include "foundation/Threads.h"
#include "foundation/WorkerPool.h"
#include "geometry/CompoundSpline.h"
#include "geometry/SplinePoints.h"

namespace {

using element_test_kinds::NamedLayer;

constexpr double kPi = 3.141592653589793;

// Makes GetProcessorCount answer a count for one test.
class ProcessorCount {
 public:
  explicit ProcessorCount(int32_t count) { SetProcessorCountOverride(count); }
  ~ProcessorCount() { SetProcessorCountOverride(0); }
  ProcessorCount(const ProcessorCount&) = delete;
  ProcessorCount& operator=(const ProcessorCount&) = delete;
};

// An update lock that counts.
class CountingLock : public XThreadLocker {
 public:
  int32_t Lock() override {
    ++locks;
    return XThreadLocker::Lock();
  }
  int32_t Unlock() override {
    ++unlocks;
    return XThreadLocker::Unlock();
  }
  int locks = 0;
  int unlocks = 0;
};

// A document whose stop flag is asked through the element services: it
// answers "stop" from the given number of questions on.
std::atomic<int64_t> gStopQuestions{0};
std::atomic<int64_t> gStopAfter{-1};
char gCanvasTag;
char gDocumentTag;
XGPane* const kCanvas = reinterpret_cast<XGPane*>(&gCanvasTag);
CDocument* const kDocument = reinterpret_cast<CDocument*>(&gDocumentTag);

void InstallStoppingDocument() {
  ElementDocumentServices services;
  services.GetCanvasDocument = [](const XGPane* canvas) { return canvas == kCanvas ? kDocument : nullptr; };
  services.GetStopFlag = [](const CDocument* document) {
    if (document != kDocument) return false;
    const int64_t after = gStopAfter.load();
    return after >= 0 && gStopQuestions.fetch_add(1) >= after;
  };
  InstallElementDocumentServices(services);
}

class StopAfter {
 public:
  explicit StopAfter(int64_t questions) {
    InstallStoppingDocument();
    gStopQuestions = 0;
    gStopAfter = questions;
  }
  ~StopAfter() { gStopAfter = -1; }
};

// Counts the element copies the update pass makes; answers null for one
// class when asked.
std::atomic<int> gCopiesMade{0};
const ClassInfo* gRefusedClass = nullptr;

class CountingFactory {
 public:
  CountingFactory() {
    gCopiesMade = 0;
    gRefusedClass = nullptr;
    InstallElementFactory([](const XElement* element) -> XElement* {
      if (element->GetClassInfo() == gRefusedClass) return nullptr;
      ++gCopiesMade;
      if (element->GetClassInfo() == &XBase::sClassInfo) return new XBase();
      if (element->GetClassInfo() == &XCurve::sClassInfo) return new XCurve();
      return nullptr;
    });
  }
  ~CountingFactory() { InstallElementFactory(nullptr); }
};

// The rosette: a Curve-Cycl of Freq 4 with RastX = RastY = 10 on a
// Base-Circle of width 80. The base owns the curve.
struct Rosette {
  explicit Rosette(double freq = 4, double baseWidth = 80) {
    base = new XBase();
    base->SetKindCode(kKindBaseCircle);
    base->Width = baseWidth;
    base->Height = baseWidth;
    curve = new XCurve();
    curve->SetKindCode(kKindCurveCycl);
    curve->Freq = freq;
    curve->RastX = 10;
    curve->RastY = 10;
    curve->itsAncestor = base;
    base->itsDependants->Append(curve);
    curve->MarkForRecalc();
  }
  ~Rosette() { delete base; }
  Rosette(const Rosette&) = delete;
  Rosette& operator=(const Rosette&) = delete;

  XBase* base;
  XCurve* curve;
};

// The segments of each compound of an element, in list order.
using Segments = std::vector<PathSegment>;
std::vector<Segments> CompoundSegments(const XElement* element) {
  std::vector<Segments> out;
  for (const CompoundSplineObject* c = element->itsSplines.head; c != nullptr; c = c->itsNext) {
    Segments segments;
    for (const SplinePoints* p = c->itsFirstPath; p != nullptr; p = p->itsNext) {
      const PathSegment* s = p->GetSegments(1);
      segments.insert(segments.end(), s, s + p->GetSegmentCount(1));
    }
    out.push_back(segments);
  }
  return out;
}

// The same segments, point for point (computed the same way, so exactly).
void ExpectSameSegments(const Segments& a, const Segments& b, const std::string& what) {
  ASSERT_EQ(a.size(), b.size()) << what;
  for (size_t i = 0; i < a.size(); ++i) {
    const PathSegment& s = a[i];
    const PathSegment& t = b[i];
    const bool same = s.p0.x == t.p0.x && s.p0.y == t.p0.y && s.p1.x == t.p1.x && s.p1.y == t.p1.y &&
                      s.p2.x == t.p2.x && s.p2.y == t.p2.y && s.p3.x == t.p3.x && s.p3.y == t.p3.y;
    ASSERT_TRUE(same) << what << ", segment " << i;
  }
}

// The path of a rosette without setka, recalculated directly.
Segments PlainRosette(double freq, double baseWidth = 80, double phasa = 0) {
  Rosette r(freq, baseWidth);
  SetElementAngle(r.curve, ElementAngle::kPhasa, phasa);
  EXPECT_EQ(r.curve->RecalcCurveItself(r.curve, 1, false), kRecalcDone);
  std::vector<Segments> compounds = CompoundSegments(r.curve);
  return compounds.size() == 1 ? compounds[0] : Segments();
}

GSetka* AddSetka(XElement* owner, int32_t num, int32_t law, double value) {
  auto* setka = new GSetka(owner);
  setka->Num = num;
  setka->Laws[law].T = kSetkaLawConstant;
  setka->Laws[law].Value = value;
  owner->itsSetkas->Append(setka);
  return setka;
}

class SetkaSeries : public ::testing::TestWithParam<int32_t> {
 protected:
  void SetUp() override { SetProcessorCountOverride(GetParam()); }
  void TearDown() override { SetProcessorCountOverride(0); }
};

TEST_P(SetkaSeries, RosetteGivesOneCompoundPerStateAndComesBack) {
  Rosette r;
  AddSetka(r.curve, 3, kSetkaLawFreq, 1);
  auto* lock = new CountingLock();
  r.curve->itsUpdateLock = lock;
  ASSERT_EQ(r.curve->UpdateIfNeeded(false), 0);

  const std::vector<Segments> compounds = CompoundSegments(r.curve);
  ASSERT_EQ(compounds.size(), 4u);
  const size_t sizes[] = {32, 40, 48, 56};
  for (size_t k = 0; k < 4; ++k) {
    EXPECT_EQ(compounds[k].size(), sizes[k]);
    ExpectSameSegments(compounds[k], PlainRosette(4.0 + k), "state " + std::to_string(k));
  }
  EXPECT_EQ(r.curve->Freq, 4);
  EXPECT_NEAR(r.curve->Period, kPi / 4 / 4, 1e-15);
  EXPECT_EQ(r.curve->NeedsRecalc, 0);
  EXPECT_EQ(r.curve->RecalcError, kRecalcDone);
  EXPECT_EQ(r.curve->PointCount, 56);  // the last state's
  EXPECT_EQ(lock->locks, 1);
  EXPECT_EQ(lock->unlocks, 1);
}

TEST_P(SetkaSeries, SetkaOfTheBaseDrivesTheCurveBuiltOnIt) {
  Rosette r;
  AddSetka(r.base, 2, kSetkaLawWidth, 10);
  r.base->IsOriginalWidth = 1;
  ASSERT_EQ(r.curve->UpdateIfNeeded(false), 0);
  const std::vector<Segments> compounds = CompoundSegments(r.curve);
  ASSERT_EQ(compounds.size(), 3u);
  for (size_t k = 0; k < 3; ++k) {
    ExpectSameSegments(compounds[k], PlainRosette(4, 80.0 + 10 * k), "state " + std::to_string(k));
  }
  EXPECT_EQ(r.base->Width, 80);
  EXPECT_EQ(r.base->IsOriginalWidth, 1);
}

TEST_P(SetkaSeries, NestedSetkasMultiplyWithTheLastOutermost) {
  Rosette r;
  AddSetka(r.curve, 1, kSetkaLawPhasaGrad, 30);
  AddSetka(r.curve, 2, kSetkaLawFreq, 1);
  EXPECT_EQ(r.curve->GetSetkaStepCount(), 6);
  ASSERT_EQ(r.curve->UpdateIfNeeded(false), 0);
  const std::vector<Segments> compounds = CompoundSegments(r.curve);
  ASSERT_EQ(compounds.size(), 6u);
  for (size_t k = 0; k < 6; ++k) {
    const double freq = 4.0 + k / 2;
    const double phasa = (k % 2) * 30.0;
    ExpectSameSegments(compounds[k], PlainRosette(freq, 80, phasa), "state " + std::to_string(k));
  }
  EXPECT_EQ(r.curve->Freq, 4);
  EXPECT_EQ(r.curve->PhasaGrad, 0);
  EXPECT_EQ(r.curve->PhasaRad, 0);
}

TEST_P(SetkaSeries, StopInTheMiddleAnswersOneAndRestores) {
  Rosette r;
  r.curve->itsCanvas = kCanvas;
  r.base->itsCanvas = kCanvas;
  AddSetka(r.curve, 3, kSetkaLawFreq, 1);
  auto* lock = new CountingLock();
  r.curve->itsUpdateLock = lock;
  {
    // The first state asks 33 times (before it starts and after each of its
    // 32 segments); the stop comes during the second.
    StopAfter stop(40);
    EXPECT_EQ(r.curve->UpdateIfNeeded(true), 1);
  }
  EXPECT_EQ(r.curve->Freq, 4);
  EXPECT_NEAR(r.curve->Period, kPi / 4 / 4, 1e-15);
  EXPECT_EQ(r.curve->NeedsRecalc, 1);  // still pending
  EXPECT_EQ(lock->locks, 1);
  EXPECT_EQ(lock->unlocks, 1);

  // Without the stop the next update completes.
  ASSERT_EQ(r.curve->UpdateIfNeeded(true), 0);
  EXPECT_EQ(CompoundSegments(r.curve).size(), 4u);
}

// The period of Curve-Cycl, failing at Freq 6: the law that reaches 6 fails
// on the calling thread, in the middle of the series.
double FailingPeriod(const XElement* element) {
  if (element->Freq == 6) throw int32_t{-50};
  return PeriodQuarterPiPerFreq(element);
}

TEST_P(SetkaSeries, ErrorOfACurveFunctionRestoresAndUnlocks) {
  Rosette r;
  AddSetka(r.curve, 3, kSetkaLawFreq, 1);
  r.curve->itsCurveFunctionSet.Period = &FailingPeriod;
  auto* lock = new CountingLock();
  r.curve->itsUpdateLock = lock;
  EXPECT_THROW(r.curve->UpdateIfNeeded(false), int32_t);
  EXPECT_EQ(r.curve->Freq, 4);
  EXPECT_NEAR(r.curve->Period, kPi / 4 / 4, 1e-15);
  EXPECT_EQ(r.curve->NeedsRecalc, 1);
  EXPECT_EQ(lock->locks, 1);
  EXPECT_EQ(lock->unlocks, 1);

  r.curve->itsCurveFunctionSet.Period = &PeriodQuarterPiPerFreq;
  ASSERT_EQ(r.curve->UpdateIfNeeded(false), 0);
  EXPECT_EQ(CompoundSegments(r.curve).size(), 4u);
}

// The next parameter of Curve-Cycl, failing at Freq 6 while the curve is
// sampled (on a worker when there are copies).
double FailingNextParameter(const XElement* element, XElement_RecalcMemoryBuffers* buffers,
                            const LineWidthRecord* lineWidth, double t) {
  if (element->Freq == 6) throw int32_t{-50};
  return NextParameterCurve(element, buffers, lineWidth, t);
}

TEST_P(SetkaSeries, IncompleteStateIsReportedOnTheElement) {
  Rosette r;
  AddSetka(r.curve, 3, kSetkaLawFreq, 1);
  r.curve->itsCurveFunctionSet.NextParameter = &FailingNextParameter;
  ASSERT_EQ(r.curve->UpdateIfNeeded(false), 0);
  const std::vector<Segments> compounds = CompoundSegments(r.curve);
  ASSERT_EQ(compounds.size(), 3u);  // the state of Freq 6 has nothing to draw
  EXPECT_EQ(compounds[2].size(), 56u);
  EXPECT_EQ(r.curve->RecalcError, kRecalcSamplingError);
}

INSTANTIATE_TEST_SUITE_P(Threads, SetkaSeries, ::testing::Values(1, 4),
                         [](const auto& info) { return std::to_string(info.param) + "Threads"; });

// One series on one worker and on eight: the same bytes, and the pool makes
// no thread for the copies once it is there. The states are shared with the
// pool's workers: the calling thread evaluates fewer curve points than when
// it computes every state (a runner of the pool computes state after state,
// so there are fewer tasks than states).
TEST(SetkaWorkers, OneAndEightWorkersGiveTheSameBytesWithoutNewThreads) {
  auto series = [](int32_t workers) {
    ProcessorCount count(workers);
    Rosette r;
    AddSetka(r.curve, 39, kSetkaLawPhasaGrad, 1.5);
    AddSetka(r.curve, 2, kSetkaLawFreq, 1);
    EXPECT_EQ(r.curve->UpdateIfNeeded(false), 0);
    const std::vector<Segments> compounds = CompoundSegments(r.curve);
    EXPECT_EQ(compounds.size(), 120u);
    std::string bytes;
    for (const Segments& c : compounds) {
      bytes.append(std::to_string(c.size())).push_back(':');
      bytes.append(reinterpret_cast<const char*>(c.data()), c.size() * sizeof(PathSegment));
    }
    return bytes;
  };
  const int64_t beforeOne = GetCurvePointEvaluationCount();
  const std::string one = series(1);
  const int64_t allHere = GetCurvePointEvaluationCount() - beforeOne;
  series(8);  // the pool reaches its size
  const WorkerPoolStatistics before = GetWorkerPoolStatistics();
  const int64_t beforeEight = GetCurvePointEvaluationCount();
  EXPECT_EQ(series(8), one);
  EXPECT_LT(GetCurvePointEvaluationCount() - beforeEight, allHere);
  const WorkerPoolStatistics after = GetWorkerPoolStatistics();
  EXPECT_EQ(after.threadsCreated, before.threadsCreated);
  EXPECT_GE(after.tasksQueued - before.tasksQueued, 1);
}

// A setka of more steps than a setka makes (a count set elsewhere than
// through a file, which refuses it) runs as many states as the steps field
// allows, and no more: each state would be kept until memory ran out. The
// states are counted, not computed; the count beyond stops the series.
TEST(SetkaSeriesBound, AHugeStepCountRunsTheMostStatesASetkaMakes) {
  ProcessorCount count(1);
  struct CountingCurve : XCurve {
    int32_t RecalcCurveItself(const XElement*, int32_t, bool) override {
      return ++states > kMaxSetkaSteps ? kRecalcStopped : kRecalcDone;
    }
    int32_t states = 0;
  } curve;
  for (const int32_t num : {INT32_MAX, kMaxSetkaSteps, kMaxSetkaSteps - 1}) {
    SCOPED_TRACE(num);
    curve.itsSetkas->DeleteAll();
    AddSetka(&curve, num, kSetkaLawPhasaGrad, 0.5);
    EXPECT_EQ(curve.GetSetkaStepCount(), kMaxSetkaSteps);
    curve.states = 0;
    curve.MarkForRecalc();
    EXPECT_EQ(curve.UpdateIfNeeded(false), 0);
    EXPECT_EQ(curve.states, kMaxSetkaSteps);
    EXPECT_EQ(curve.PhasaGrad, 0);
  }
  // Two setkas multiply their own bounded counts.
  curve.itsSetkas->DeleteAll();
  AddSetka(&curve, 4, kSetkaLawPhasaGrad, 0.5);
  AddSetka(&curve, INT32_MAX, kSetkaLawFreq, 1);
  EXPECT_EQ(curve.GetSetkaStepCount(), 5 * kMaxSetkaSteps);
}

TEST(SetkaWorkers, CopiesOnlyWhereThePassAllowsThem) {
  ProcessorCount count(4);
  CountingFactory factory;
  {
    Rosette r;
    AddSetka(r.curve, 3, kSetkaLawFreq, 1);
    ASSERT_EQ(r.curve->UpdateIfNeeded(false), 0);
    EXPECT_EQ(gCopiesMade, 8);  // a copy of the curve and of its base per state
  }
  {
    // Without a setka every curve is computed on the calling thread.
    gCopiesMade = 0;
    Rosette r;
    ASSERT_EQ(r.curve->UpdateIfNeeded(false), 0);
    EXPECT_EQ(gCopiesMade, 0);
    EXPECT_EQ(CompoundSegments(r.curve).size(), 1u);
  }
  {
    // Inside an image group neither.
    gCopiesMade = 0;
    Rosette r;
    AddSetka(r.curve, 3, kSetkaLawFreq, 1);
    struct ImageGroup : XElement {
      bool IsContainer() const override { return true; }
      bool IsImageGroup() const override { return true; }
      bool IsRasterImage() const override { return true; }
    } group;
    r.curve->itsGroupParent = &group;
    ASSERT_EQ(r.curve->UpdateIfNeeded(false), 0);
    r.curve->itsGroupParent = nullptr;
    EXPECT_EQ(gCopiesMade, 0);
    EXPECT_EQ(CompoundSegments(r.curve).size(), 4u);
  }
  {
    // A class the factory cannot make is an error that leaves nothing
    // changed or running.
    gCopiesMade = 0;
    gRefusedClass = &XBase::sClassInfo;
    Rosette r;
    AddSetka(r.curve, 3, kSetkaLawFreq, 1);
    EXPECT_THROW(r.curve->UpdateIfNeeded(false), int32_t);
    EXPECT_EQ(r.curve->Freq, 4);
    EXPECT_EQ(r.curve->GetSplineCount(), 0);
  }
}

TEST(SetkaWorkers, PrivateCopiesOfLinkedElements) {
  Rosette r;
  auto* second = new XBase();
  second->SetKindCode(kKindBaseLine);
  r.base->itsDependants->Append(second);  // owned through the tree
  second->itsAncestor = r.base;
  auto* onCurve = new XCurve();
  onCurve->itsAncestor = r.curve;
  r.curve->itsDependants->Append(onCurve);
  onCurve->itsDirective = r.curve;
  onCurve->itsAncestor2 = second;

  XCurve copy;
  copy.AssignFrom(onCurve, 0, 3);
  copy.CopyLinkedForThread();
  // The directive is the ancestor: one copy for both.
  ASSERT_NE(copy.itsAncestor, nullptr);
  EXPECT_NE(copy.itsAncestor, r.curve);
  EXPECT_EQ(copy.itsDirective, copy.itsAncestor);
  EXPECT_EQ(copy.itsAncestor->Freq, 4);
  ASSERT_NE(copy.itsAncestor2, nullptr);
  EXPECT_NE(copy.itsAncestor2, second);
  EXPECT_EQ(copy.itsAncestor2->TypeC, kKindBaseLine);
  // The curve copy has a private copy of its own base in turn; a base has
  // none of its links copied.
  ASSERT_NE(copy.itsAncestor->itsAncestor, nullptr);
  EXPECT_NE(copy.itsAncestor->itsAncestor, r.base);
  EXPECT_EQ(copy.itsAncestor->itsAncestor->Width, 80);
  EXPECT_EQ(copy.itsAncestor2->itsAncestor, r.base);
  // The originals know nothing of the copies.
  EXPECT_EQ(r.curve->itsDependants->GetCount(), 1);
  EXPECT_EQ(r.base->itsDependants->GetCount(), 2);

  copy.ReleaseThreadCopies();
  EXPECT_EQ(copy.itsAncestor, nullptr);
  EXPECT_EQ(copy.itsAncestor2, nullptr);
  EXPECT_EQ(copy.itsDirective, nullptr);
  EXPECT_EQ(r.curve->itsAncestor, r.base);
}

// --- One element's flags, marking and paint.

class UpdateFlags : public NamedLayer {
 protected:
  UpdateFlags() {
    layer.visible = 1;
    base = Make<XBase>("b");
    curve = Make<XCurve>("c", base);
  }
  XBase* base;
  XCurve* curve;
};

TEST_F(UpdateFlags, RecalculatedElementIsDrawnAgain) {
  curve->MarkForRecalc();
  curve->NeedsRedraw = 1;
  curve->DrawState = 0;
  ASSERT_EQ(curve->UpdateIfNeeded(false), 0);
  EXPECT_EQ(curve->NeedsRecalc, 0);
  EXPECT_EQ(curve->NeedsRedraw, 0);
  EXPECT_EQ(curve->DrawState, 1);
  EXPECT_EQ(curve->GetSplineCount(), 1);

  // A redraw alone keeps the element's own compounds and drops what others
  // cut off it; the flag waits for the drawing.
  AppendNewCompoundSpline(curve, 0)->itsSourceElement = base;
  curve->itsSplines.head->itsClipper = base;
  curve->NeedsRedraw = 1;
  ASSERT_EQ(curve->UpdateIfNeeded(false), 0);
  ASSERT_EQ(curve->GetSplineCount(), 1);
  EXPECT_EQ(curve->itsSplines.head->itsClipper, nullptr);
  EXPECT_EQ(curve->NeedsRedraw, 1);
}

TEST_F(UpdateFlags, MemberOfAModifyingGroupWaitsForItsGroup) {
  struct Tiling : element_test_kinds::Cut {
    bool ModifiesMembers() const override { return true; }
  };
  auto* cut = Make<Tiling>("t");
  curve->UnlinkFromDrawingChain(nullptr);
  curve->InsertBeforeElement(cut, nullptr, true);
  ASSERT_EQ(curve->itsGroupParent, cut);
  curve->MarkForRecalc();
  curve->NeedsRedraw = 0;
  curve->DrawState = 0;
  ASSERT_EQ(curve->UpdateIfNeeded(false), 0);
  EXPECT_EQ(curve->NeedsRecalc, 0);
  EXPECT_EQ(curve->NeedsRedraw, 1);
  EXPECT_EQ(curve->DrawState, 0);
  EXPECT_EQ(curve->GetSplineCount(), 1);
}

TEST_F(UpdateFlags, AModifyingGroupClipsItsWaitingMembers) {
  struct Modifying : element_test_kinds::Group {
    bool ModifiesMembers() const override { return true; }
  };
  auto* group = Make<Modifying>("g");
  curve->UnlinkFromDrawingChain(nullptr);
  curve->InsertBeforeElement(group, nullptr, true);
  curve->MarkForRecalc();
  ASSERT_EQ(curve->UpdateIfNeeded(false), 0);
  ASSERT_EQ(curve->GetSplineCount(), 1);
  ASSERT_EQ(curve->NeedsRedraw, 1);  // waits for its group

  // The group's pass clips the member by the group (one state: the group
  // itself maps the copies), and the member is drawn again.
  group->NeedsRecalc = 0;
  group->NeedsRebuild = 0;
  group->NeedsRedraw = 0;
  ASSERT_EQ(group->UpdateIfNeeded(false), 0);
  ASSERT_EQ(curve->GetSplineCount(), 2);
  EXPECT_EQ(curve->itsSplines.head->itsClipper, group);
  EXPECT_EQ(curve->itsSplines.tail->itsSourceElement, group);
  EXPECT_EQ(curve->itsSplines.tail->itsOwner, curve);
  EXPECT_EQ(curve->NeedsRedraw, 0);
}

TEST_F(UpdateFlags, MarkingAContainerMarksItsMembers) {
  auto* group = Make<element_test_kinds::Group>("g");
  auto* member = MakeIn<XBase>("m", group);
  group->MarkGroupForRecalc();
  EXPECT_EQ(group->NeedsRecalc, 1);
  EXPECT_EQ(member->NeedsRecalc, 1);
  EXPECT_EQ(curve->NeedsRecalc, 0);
  curve->MarkGroupForRecalc();  // not a container
  EXPECT_EQ(curve->NeedsRecalc, 0);

  // Mode 1 marks the element alone; other modes also what depends on it.
  base->MarkChanged(1);
  EXPECT_EQ(base->NeedsRecalc, 1);
  EXPECT_EQ(curve->NeedsRecalc, 0);
  base->NeedsRecalc = 0;
  base->MarkChanged(0);
  EXPECT_EQ(base->NeedsRecalc, 1);
  EXPECT_EQ(curve->NeedsRecalc, 1);
}

TEST_F(UpdateFlags, PaintStyleReachesTheSplinesAgain) {
  curve->MarkForRecalc();
  ASSERT_EQ(curve->UpdateIfNeeded(false), 0);
  ASSERT_EQ(curve->GetSplineCount(), 1);
  curve->itsPaintStyle->itsLineJoin = 2;
  EXPECT_NE(curve->itsSplines.head->itsPen->itsLineJoin, 2);
  curve->ReapplyPaintStyle();
  EXPECT_EQ(curve->itsSplines.head->itsPen->itsLineJoin, 2);
}

// --- The passes over a layer.

std::vector<std::string>* gUpdateLog = nullptr;

template <class Kind>
class Logged : public Kind {
 public:
  int32_t UpdateIfNeeded(bool stopAllowed) override {
    if (gUpdateLog != nullptr) gUpdateLog->push_back(name);
    if (answer != 0) return answer;
    return Kind::UpdateIfNeeded(stopAllowed);
  }
  std::string name;
  int32_t answer = 0;
};

struct PlacedImage : element_test_kinds::Image {};
struct ImageMergeKind : element_test_kinds::ImageMerge {
  bool IsRasterImage() const override { return true; }
};
struct GroupKind : element_test_kinds::Group {};
struct CutKind : element_test_kinds::Cut {};

class LayerPass : public NamedLayer {
 protected:
  template <class Kind>
  Logged<Kind>* Add(const std::string& name, XElement* group = nullptr) {
    Logged<Kind>* x = group != nullptr ? MakeIn<Logged<Kind>>(name, group) : Make<Logged<Kind>>(name);
    x->name = name;
    x->NeedsRedraw = 1;
    return x;
  }

  void SetUp() override {
    gUpdateLog = &log;
    // The chain: image merge p1 group{p2} cut{p3}.
    p1 = Add<XElement>("p1");
    image = Add<PlacedImage>("image");
    group = Add<GroupKind>("group");
    p2 = Add<XElement>("p2", group);
    merge = Add<ImageMergeKind>("merge");
    cut = Add<CutKind>("cut");
    p3 = Add<XElement>("p3", cut);
  }
  void TearDown() override { gUpdateLog = nullptr; }

  std::vector<std::string> log;
  Logged<XElement>* p1;
  Logged<PlacedImage>* image;
  Logged<GroupKind>* group;
  Logged<XElement>* p2;
  Logged<ImageMergeKind>* merge;
  Logged<CutKind>* cut;
  Logged<XElement>* p3;
};

TEST_F(LayerPass, ImagesFirstThenContainersAfterTheirMembers) {
  ASSERT_EQ(Chain(), "image merge p1 p2 group p3 cut");
  ASSERT_EQ(p1->UpdateLayerIfNeeded(false), 0);
  EXPECT_EQ(log, (std::vector<std::string>{"image", "merge", "p1", "p2", "group", "p3", "cut"}));
  for (XElement* x : std::vector<XElement*>{p1, image, group, p2, merge, cut, p3}) {
    EXPECT_TRUE(x->NeedsNoUpdate()) << Name(x);
  }
}

TEST_F(LayerPass, AnAnswerOfOneEndsItsPassAndKeepsTheFlags) {
  image->answer = 1;
  p2->answer = 1;
  EXPECT_EQ(p1->UpdateLayerIfNeeded(false), 1);
  EXPECT_EQ(log, (std::vector<std::string>{"image", "merge", "p1", "p2"}));
  EXPECT_EQ(p3->NeedsRedraw, 1);
  EXPECT_EQ(p1->NeedsRedraw, 1);  // cleared only when every pass completes

  // A stop request ends the pass at once.
  log.clear();
  layer.itsCanvas = kCanvas;
  p1->itsCanvas = kCanvas;
  StopAfter stop(0);
  EXPECT_EQ(p1->UpdateLayerIfNeeded(true), 1);
  EXPECT_TRUE(log.empty());
}

TEST_F(LayerPass, GroupPassCoversItsMembersOnly) {
  EXPECT_EQ(group->UpdateImageGroupIfNeeded(false), 0);
  EXPECT_EQ(log, (std::vector<std::string>{"p2"}));
  log.clear();
  EXPECT_EQ(p1->UpdateImageGroupIfNeeded(false), 0);  // not a group
  EXPECT_TRUE(log.empty());
}

}  // namespace
