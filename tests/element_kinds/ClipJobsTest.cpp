// An element's compounds clipped by a clipper once per setka state of the
// clipper, through group copies of the clipper, as jobs on worker copies of
// the element (thread test), and the image-driven width jobs.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "colour/PaintStyle.h"
#include "element_kinds/Group.h"
#include "elements/CurveElement.h"
#include "elements/Setka.h"
#include "foundation/PtrArray.h"
#include "foundation/Threads.h"
#include "geometry/CompoundSpline.h"
#include "geometry/CurveData.h"
#include "geometry/SplinePoints.h"

namespace {

xPaintStyleObject Pen(int32_t paint) {
  xPaintStyleObject pen;
  pen.itsPaintType = paint;
  pen.itsThickness = 0.5;
  return pen;
}

// A straight open path of the element from (x, 0) to (x + 1, 0).
SplinePoints* LinePath(const XElement* element, const xPaintStyleObject& pen, double x) {
  auto* curve = new CurveDataObject();
  curve->AllocateSegments(1);
  PathSegment* s = curve->GetSegments();
  s[0] = PathSegment{};
  s[0].p0 = {x, 0}, s[0].p1 = {x + 0.25, 0}, s[0].p2 = {x + 0.75, 0}, s[0].p3 = {x + 1, 0};
  curve->SetSegmentCount(1);
  auto* path = new SplinePoints(element, 0, 1, &pen);
  path->SetMainCurve(curve, false);
  path->UpdateBounds(element, nullptr);
  return path;
}

CompoundSplineObject* CompoundOf(XElement* owner, const xPaintStyleObject& pen, double x,
                                 int32_t mode = kCompoundPlain) {
  auto* c = new CompoundSplineObject(&pen);
  c->itsMode = mode;
  if (mode != kCompoundSaveState && mode != kCompoundRestoreState) c->AppendPath(LinePath(owner, pen, x));
  owner->AppendSpline(c);
  return c;
}

std::vector<CompoundSplineObject*> Compounds(const XElement& e) {
  std::vector<CompoundSplineObject*> out;
  for (CompoundSplineObject* c = e.itsSplines.head; c; c = c->itsNext) out.push_back(c);
  return out;
}

GSetka* AddSetka(XElement* owner, int32_t num, int32_t law, double value) {
  auto* setka = new GSetka(owner);
  setka->Num = num;
  setka->Laws[law].T = kSetkaLawConstant;
  setka->Laws[law].Value = value;
  owner->itsSetkas->Append(setka);
  return setka;
}

// Records each state the clipping runs, with the step copy it is given.
class RecordingCurve : public XCurve {
 public:
  int32_t ClipSplinesByParallel(int32_t, XElement* clipper, XElement* stepCopy, CompoundSplineObject*,
                                CompoundSplineObject*, int32_t step) override {
    steps.push_back(step);
    copyIsGroup = copyIsGroup && stepCopy != nullptr && stepCopy->IsGroup() && stepCopy != clipper;
    shifts.push_back(stepCopy->RealSdvX);
    return step == stopAt ? 1 : 0;
  }
  std::vector<int32_t> steps;
  std::vector<double> shifts;
  bool copyIsGroup = true;
  int32_t stopAt = -1;
};

class ProcessorCount {
 public:
  explicit ProcessorCount(int32_t n) { SetProcessorCountOverride(n); }
  ~ProcessorCount() { SetProcessorCountOverride(0); }
};

TEST(ClipJobs, EveryStateOfTwoSetkasIsOneNumberedRunAndTheRangeTakesTheClipper) {
  XGroupObject clipper;
  AddSetka(&clipper, 2, kSetkaLawRealSdvX, 1);   // the inner loop: 3 states
  AddSetka(&clipper, 3, kSetkaLawRealSdvX, 10);  // the outer loop: 4 states
  RecordingCurve owner;
  const xPaintStyleObject stroke = Pen(kPaintStroke);
  CompoundSplineObject* a = CompoundOf(&owner, stroke, 0);
  CompoundSplineObject* b = CompoundOf(&owner, stroke, 2);

  CompoundSplineObject* position = nullptr;
  EXPECT_EQ(owner.ClipSplinesBy(0, &clipper, &position), 0);
  std::vector<int32_t> expected(12);
  for (int32_t i = 0; i < 12; ++i) expected[i] = i;
  EXPECT_EQ(owner.steps, expected);
  EXPECT_TRUE(owner.copyIsGroup);
  // Step numbers j + outer * 3: the copies carry the outer shift (10 per
  // outer state) plus the inner one (1 per inner state).
  for (int32_t i = 0; i < 12; ++i) EXPECT_DOUBLE_EQ(owner.shifts[i], 10 * (i / 3) + (i % 3)) << i;
  // The clipper itself is left as it was.
  EXPECT_EQ(clipper.RealSdvX, 0);
  EXPECT_EQ(a->itsClipper, &clipper);
  EXPECT_EQ(b->itsClipper, &clipper);
  EXPECT_EQ(position, nullptr);  // nothing was appended

  // A stop ends the series; the compounds keep no clipper.
  RecordingCurve stopped;
  stopped.stopAt = 4;
  CompoundSplineObject* c = CompoundOf(&stopped, stroke, 0);
  EXPECT_EQ(stopped.ClipSplinesBy(0, &clipper, nullptr), 1);
  EXPECT_EQ(stopped.steps, (std::vector<int32_t>{0, 1, 2, 3, 4}));
  EXPECT_EQ(c->itsClipper, nullptr);

  // Without setkas the clipper's one state runs on the clipper itself.
  XGroupObject plain;
  RecordingCurve once;
  CompoundOf(&once, stroke, 0);
  EXPECT_EQ(once.ClipSplinesBy(0, &plain, nullptr), 0);
  EXPECT_EQ(once.steps, (std::vector<int32_t>{0}));
  EXPECT_FALSE(once.copyIsGroup);  // the template, not a copy
}

// A clipper's setka of more steps than a setka makes clips the most states
// a setka makes, numbered from 0: the run beyond them would stop.
TEST(ClipJobs, AHugeStepCountClipsTheMostStatesASetkaMakes) {
  XGroupObject clipper;
  AddSetka(&clipper, INT32_MAX, kSetkaLawRealSdvX, 0.001);
  RecordingCurve owner;
  owner.stopAt = kMaxSetkaSteps;
  CompoundSplineObject* c = CompoundOf(&owner, Pen(kPaintStroke), 0);
  EXPECT_EQ(owner.ClipSplinesBy(0, &clipper, nullptr), 0);
  ASSERT_EQ(owner.steps.size(), static_cast<size_t>(kMaxSetkaSteps));
  EXPECT_EQ(owner.steps.front(), 0);
  EXPECT_EQ(owner.steps.back(), kMaxSetkaSteps - 1);
  EXPECT_EQ(c->itsClipper, &clipper);
  EXPECT_EQ(clipper.RealSdvX, 0);
}

// The x of the first point of every compound appended after the originals.
std::vector<double> AppendedStarts(const XElement& e, size_t originals) {
  std::vector<double> out;
  const std::vector<CompoundSplineObject*> all = Compounds(e);
  for (size_t i = originals; i < all.size(); ++i) {
    const CurveDataObject* curve = all[i]->itsFirstPath ? all[i]->itsFirstPath->GetCurveDataObject(1) : nullptr;
    out.push_back(curve && curve->HasSegments() ? curve->GetSegments()[0].p0.x : -1000);
  }
  return out;
}

class ClipJobThreads : public ::testing::TestWithParam<int32_t> {};

TEST_P(ClipJobThreads, EveryStateClipsEveryCompoundIntoTheElement) {
  ProcessorCount processors(GetParam());
  XGroupObject clipper;
  AddSetka(&clipper, 2, kSetkaLawRealSdvX, 100);  // states shifted by 0, 100, 200
  XCurve owner;
  const xPaintStyleObject stroke = Pen(kPaintStroke), clip = Pen(4);
  std::vector<CompoundSplineObject*> originals;
  for (int i = 0; i < 6; ++i) originals.push_back(CompoundOf(&owner, i == 2 ? clip : stroke, 2 * i));
  originals.push_back(CompoundOf(&owner, stroke, 0, kCompoundSaveState));

  CompoundSplineObject* position = nullptr;
  EXPECT_EQ(owner.ClipSplinesBy(0, &clipper, &position), 0);
  const std::vector<CompoundSplineObject*> all = Compounds(owner);
  ASSERT_EQ(all.size(), originals.size() * 4);
  for (size_t i = 0; i < originals.size(); ++i) {
    EXPECT_EQ(all[i], originals[i]);
    EXPECT_EQ(all[i]->itsClipper, &clipper);
  }
  EXPECT_EQ(position, all[originals.size()]);
  for (size_t i = originals.size(); i < all.size(); ++i) {
    EXPECT_EQ(all[i]->itsOwner, &owner);
    EXPECT_EQ(all[i]->itsSourceElement, &clipper);
  }
  // Every state's copies of every path, wherever their jobs ended.
  std::vector<double> starts = AppendedStarts(owner, originals.size());
  std::sort(starts.begin(), starts.end());
  std::vector<double> expected;
  for (int state = 0; state < 3; ++state) {
    expected.push_back(-1000);  // the marker's copy
    for (int i = 0; i < 6; ++i) expected.push_back(100 * state + 2 * i);
  }
  std::sort(expected.begin(), expected.end());
  ASSERT_EQ(starts.size(), expected.size());
  for (size_t i = 0; i < starts.size(); ++i) EXPECT_NEAR(starts[i], expected[i], 1e-9);
  // The clip-paint compound is clipped on this thread once the jobs before
  // it are in: within each state its copy follows the copies of the two
  // compounds before it.
  const size_t perState = originals.size();
  for (int state = 0; state < 3; ++state) {
    std::vector<double> block;
    for (size_t k = 0; k < perState; ++k) {
      const CompoundSplineObject* c = all[originals.size() + state * perState + k];
      if (c->itsPen->itsPaintType == 4) {
        EXPECT_GE(k, 2u);
        for (size_t m = 0; m < k; ++m) {
          const CompoundSplineObject* before = all[originals.size() + state * perState + m];
          const double x = before->itsFirstPath ? before->itsFirstPath->GetCurveDataObject(1)->GetSegments()[0].p0.x : -1;
          block.push_back(x - 100 * state);
        }
      }
    }
    EXPECT_NE(std::find(block.begin(), block.end(), 0.0), block.end()) << state;
    EXPECT_NE(std::find(block.begin(), block.end(), 2.0), block.end()) << state;
  }
}

INSTANTIATE_TEST_SUITE_P(Processors, ClipJobThreads, ::testing::Values(1, 4));

TEST(ClipJobs, CompoundsAlreadyClippedStayAsTheyAre) {
  XGroupObject clipper, other;
  XCurve owner;
  const xPaintStyleObject stroke = Pen(kPaintStroke);
  CompoundSplineObject* done = CompoundOf(&owner, stroke, 0);
  done->itsClipper = &other;
  EXPECT_EQ(owner.ClipSplinesBy(0, &clipper, nullptr), 0);
  EXPECT_EQ(Compounds(owner).size(), 1u);
  EXPECT_EQ(done->itsClipper, &other);
}

TEST(WidthJobs, EveryCompoundGetsItsWidthsOnAnyNumberOfThreads) {
  for (int32_t n : {1, 4}) {
    ProcessorCount processors(n);
    XCurve owner;
    const xPaintStyleObject stroke = Pen(kPaintStroke);
    std::vector<CompoundSplineObject*> compounds;
    for (int i = 0; i < 9; ++i) compounds.push_back(CompoundOf(&owner, stroke, i));
    EXPECT_FALSE(owner.RunSplineJobsParallel(0)) << n;
    for (CompoundSplineObject* c : compounds) {
      // Each compound's own job ran (and stays in the list).
      if (n > 1) {
        EXPECT_EQ(c->itsJobState, kCompoundJobDone);
      }
      EXPECT_EQ(c->itsOwner, &owner);
    }
    EXPECT_EQ(Compounds(owner).size(), 9u);
  }
}

}  // namespace
