/*
 * Exercises CompoundSplineObject, a linked list of SplinePoints paths with a pen and a mode, and
 * the optional clipper, source element and owner that decide which paths it hands out. Tests build
 * paths with MakePath, link them in with AppendPath, and read the result back through Paths or the
 * compound's own queries. Output is checked without a device: EmitPaths drives a RecordingEmitter,
 * whose list of strings is compared with the expected order of calls. The fixture installs the
 * fake services before each test body runs. Many tests change one compound step by step, so later
 * expectations depend on the clipper, source or mode set earlier.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FakeServices.h"
#include "GeometryTestSupport.h"
#include "colour/Gradient.h"
#include "colour/Paint.h"
#include "colour/PaintStyle.h"
#include "foundation/Errors.h"
#include "foundation/MemBlock.h"
#include "foundation/PtrArray.h"
#include "geometry/CompoundSpline.h"
#include "geometry/PathEmitter.h"
#include "geometry/SplinePoints.h"

using namespace geometry_test;

namespace {

// The remaining pen fields keep their defaults, so a test that compares pens looks at thickness
// and paint type alone.
xPaintStyleObject Pen(double thickness, int32_t paintType) {
  xPaintStyleObject pen;
  pen.itsThickness = thickness;
  pen.itsPaintType = paintType;
  return pen;
}

// A free path of the kind through the points, one straight segment per step,
// bounded for the stand-in element.
SplinePoints* MakePath(int32_t kind, const std::vector<PathPoint>& points,
                       const xPaintStyleObject* pen = nullptr) {
  // Static storage keeps the element's address valid after this function has returned.
  static FakeElement element;
  // The unique_ptr frees the path if a step below throws; release() hands a plain pointer to the
  // caller once the path is complete.
  auto path = std::make_unique<SplinePoints>(nullptr, 0, kind, pen);
  auto* curve = new CurveDataObject();
  FillPolyline(*curve, points);
  path->SetMainCurve(curve, false);
  // Bounds come from the curve's points, so this has to follow SetMainCurve. The bounds tests read
  // them later without computing them again.
  path->UpdateBounds(AsElement(&element), nullptr);
  return path.release();
}

// For tests in which the kind matters and the shape does not: one segment from (0, 0) to (10, 0).
SplinePoints* MakePath(int32_t kind) {
  return MakePath(kind, {{0, 0}, {10, 0}});
}

// Follows itsNext from the head, so a broken forward link shows up as a wrong list. Back links and
// the tail pointer need checks of their own, and a looped list would keep this from returning.
std::vector<SplinePoints*> Paths(const CompoundSplineObject& c) {
  std::vector<SplinePoints*> out;
  for (SplinePoints* p = c.itsFirstPath; p; p = p->itsNext) out.push_back(p);
  return out;
}

// Stand-in element pointers for link checks: never dereferenced.
XElement* Fake(int i) {
  // Four bytes give four distinct addresses, so i must be 0 to 3. The same i gives the same
  // pointer each time, which is what the owner, source and clipper comparisons rely on.
  static char storage[4];
  return reinterpret_cast<XElement*>(&storage[i]);
}

// Records what a compound asks of its target, one entry per call.
class RecordingEmitter : public PathEmitter {
 public:
  // Draw mode and context are fixed here for the emitter's life, while the gradient setting is a
  // public field that a test may change before emitting.
  explicit RecordingEmitter(int32_t drawMode = 0, XGDrawContext* context = nullptr)
      : itsDrawMode(drawMode), itsContext(context) {}

  XGDrawContext* GetDrawContext() const override { return itsContext; }
  int32_t GetDrawMode() const override { return itsDrawMode; }
  int32_t GetOutputGradientSetting() const override { return itsGradientSetting; }
  void ResetScreenPath() override { calls.push_back("reset"); }
  void SaveScreenState() override { calls.push_back("save"); }
  void RestoreScreenState() override { calls.push_back("restore"); }
  void AIBeginGroup() override { calls.push_back("u"); }
  void AIEndGroup() override { calls.push_back("U"); }
  void AIBeginCompound() override { calls.push_back("*u"); }
  void AIEndCompound() override { calls.push_back("*U"); }
  void PSSaveGState() override { calls.push_back("q"); }
  void PSRestoreGState() override { calls.push_back("Q"); }
  int32_t EmitPath(SplinePoints* path, XElement*, XGPane*, int32_t, int32_t flag, bool several,
                   const xPaintStyleObject* workingPen, const xPaintStyleObject*) override {
    // An entry reads kind, flag, an optional "several" and the paint type of the working pen. Kind
    // 1 with flag 0, more than one path and paint type 3 gives "path1 f0 several t3".
    calls.push_back("path" + std::to_string(path->GetPathKind()) + " f" + std::to_string(flag) +
                    (several ? " several" : "") + " t" + std::to_string(workingPen->itsPaintType));
    // Overwritten by each path, so after a run it holds the thickness of the last one written.
    lastThickness = workingPen->itsThickness;
    // Each path counts as one, which makes the result of EmitPaths in these tests equal to the
    // number of path entries: two paths written as fill and again as stroke give 4.
    return 1;
  }
  void EmitPathPaint(XElement*, XGPane*, int32_t finalFlag, int32_t, const xPaintStyleObject* pen) override {
    calls.push_back("paint" + std::to_string(finalFlag) + " t" + std::to_string(pen->itsPaintType));
  }

  // Entries pile up over several EmitPaths calls. Tests therefore take a fresh emitter per check,
  // unless they want the order across calls.
  std::vector<std::string> calls;
  double lastThickness = 0;
  int32_t itsGradientSetting = 0;

 private:
  int32_t itsDrawMode;
  XGDrawContext* itsContext;
};

char gPaneStorage;
// A non-null pane that points at a single char. It carries no pane data, so it fits calls that
// test or pass on the pointer but not calls that read a pane through it.
XGPane* const kPane = reinterpret_cast<XGPane*>(&gPaneStorage);

class CompoundSplineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallFakeServices();
    CompoundSplineServices services;
    // Answers without looking at its argument, so even the addresses from Fake can be passed to
    // it.
    services.IsCut = [](const XElement*) { return false; };
    InstallCompoundSplineServices(services);
  }
};

}  // namespace

// The list is checked from both ends: forward through Paths, and through itsLastPath and
// itsPrevious, which a faulty removal could leave stale while the forward walk still looks right.
TEST_F(CompoundSplineTest, PathListKeepsHeadAndTailThroughRemovals) {
  CompoundSplineObject c;
  EXPECT_STREQ(c.GetClassInfo()->name, "CompoundSplineObject");
  SplinePoints* a = MakePath(1);
  SplinePoints* b = MakePath(2);
  SplinePoints* d = MakePath(3);
  c.AppendPath(a);
  c.AppendPath(b);
  c.AppendPath(d);
  c.AppendPath(b);  // appended again: moves to the tail instead of looping
  EXPECT_EQ(Paths(c), (std::vector<SplinePoints*>{a, d, b}));
  EXPECT_EQ(c.GetPathCount(), 3);

  // With false the path stays usable after it is unlinked; b goes into another compound a few
  // lines below.
  c.RemovePath(b, false);  // the tail: its predecessor becomes the tail
  EXPECT_EQ(c.itsLastPath, d);
  EXPECT_EQ(d->itsNext, nullptr);
  EXPECT_EQ(b->itsPrevious, nullptr);
  CompoundSplineObject other;
  other.AppendPath(b);
  c.RemovePath(b, true);  // not in this compound: nothing changes
  EXPECT_EQ(Paths(other), std::vector<SplinePoints*>{b});
  // Membership is a matter of which compound holds the path, not of whether the path is linked
  // somewhere.
  EXPECT_TRUE(other.ContainsPath(b));
  EXPECT_FALSE(c.ContainsPath(b));

  c.RemovePath(a, true);  // the head
  EXPECT_EQ(c.itsFirstPath, d);
  // Removing the last remaining path has to clear head and tail together, or a later append would
  // link behind a path that is gone.
  c.RemovePath(d, true);  // the only one
  EXPECT_EQ(c.itsFirstPath, nullptr);
  EXPECT_EQ(c.itsLastPath, nullptr);
  EXPECT_TRUE(c.IsEmpty());
}

TEST_F(CompoundSplineTest, KindSetsAndTheKindsOfPiecesAndCopies) {
  struct Row {
    int32_t kind;
    bool widthPainted, outline, category2, clonable, unjoinable, text;
    int32_t cutPiece, transformedCopy;
  };
  // The last two columns differ just for kinds 53 and 54: a cut piece of either becomes 2, while a
  // transformed copy becomes 55 or 56. Outline and category 2 agree in each row except 53, which
  // is an outline kind outside that category.
  const Row rows[] = {
      {1, true, true, true, true, false, false, 2, 2},
      {2, true, false, false, false, false, false, 2, 2},
      {3, false, false, false, false, false, false, 2, 2},
      {4, false, true, true, false, false, false, 2, 2},
      {13, true, false, false, false, false, false, 2, 2},
      {31, false, true, true, true, true, false, 32, 32},
      {32, false, false, false, false, true, false, 32, 32},
      {41, false, false, false, false, false, true, 2, 2},
      {42, false, true, true, false, false, true, 2, 2},
      {51, false, true, true, true, true, false, 52, 52},
      {52, false, false, false, false, true, false, 52, 52},
      {53, true, true, false, true, false, false, 2, 55},
      {54, true, false, false, false, false, false, 2, 56},
      {55, true, false, false, false, false, false, 2, 55},
      {56, true, false, false, false, false, false, 2, 56},
  };
  for (const Row& r : rows) {
    // Adds the kind to a failure message; otherwise a failing row could not be told from the
    // others in the loop.
    SCOPED_TRACE(r.kind);
    EXPECT_EQ(IsWidthPaintedPathKind(r.kind), r.widthPainted);
    EXPECT_EQ(IsOutlinePathKind(r.kind), r.outline);
    EXPECT_EQ(IsCategory2PathKind(r.kind), r.category2);
    EXPECT_EQ(IsClonablePathKind(r.kind), r.clonable);
    EXPECT_EQ(IsUnjoinablePathKind(r.kind), r.unjoinable);
    EXPECT_EQ(IsTextPathKind(r.kind), r.text);
    EXPECT_EQ(CutPieceKind(r.kind), r.cutPiece);
    EXPECT_EQ(TransformedCopyKind(r.kind), r.transformedCopy);
  }
}

TEST_F(CompoundSplineTest, SelectorsGateTheCompoundThenPickPaths) {
  CompoundSplineObject c;
  c.SetOwner(Fake(0));
  // Zero thickness on a path of a width-painted kind shows whether the pen passed to the query,
  // rather than the path's kind alone, decides if it is painted.
  const xPaintStyleObject zero = Pen(0, kPaintStroke);
  SplinePoints* wide = MakePath(2, {{0, 0}, {10, 0}}, &zero);
  SplinePoints* outline = MakePath(4);
  SplinePoints* seven = MakePath(7);
  c.AppendPath(wide);
  c.AppendPath(outline);
  c.AppendPath(seven);
  const xPaintStyleObject fill = Pen(1, kPaintFill);

  // Collects a whole selection by feeding each result back as the starting point of the next
  // search. It begins with null and ends when null comes back, so it also shows that a search
  // resumes behind the given path.
  auto all = [&](int32_t selector, const XElement* element) {
    std::vector<SplinePoints*> out;
    for (SplinePoints* p = c.NextPathFor(nullptr, selector, element, &fill); p;
         p = c.NextPathFor(p, selector, element, &fill)) {
      out.push_back(p);
    }
    return out;
  };
  using V = std::vector<SplinePoints*>;
  EXPECT_EQ(all(kSelectWidthPainted, nullptr), V{wide});
  EXPECT_EQ(all(kSelectOutline, nullptr), V{outline});
  EXPECT_EQ(all(kSelectUnclipped, nullptr), (V{wide, outline, seven}));
  // A selector that is a path kind picks the paths of exactly that kind.
  EXPECT_EQ(all(7, nullptr), V{seven});
  EXPECT_EQ(all(kSelectCutBorderPaths, nullptr), V{});  // mode 0
  EXPECT_EQ(all(kSelectOwnedBy, Fake(0)), (V{wide, outline, seven}));
  EXPECT_EQ(all(kSelectOwnedBy, Fake(1)), V{});
  EXPECT_EQ(all(kSelectClippedBy, Fake(1)), V{});
  // A fill-only pen paints even a path of zero width; a stroke pen does not.
  EXPECT_EQ(c.NextPathFor(nullptr, kSelectWidthPainted, nullptr, &zero), nullptr);

  // The selector that found nothing in mode 0 now yields the path of kind 2. The mode opens the
  // gate, and the path's kind still has to match.
  c.SetMode(kCompoundCutBorder);
  EXPECT_EQ(all(kSelectCutBorderPaths, nullptr), V{wide});
  c.itsSourceElement = Fake(2);
  EXPECT_EQ(all(kSelectOwnedBy, Fake(0)), V{});  // a source element takes the owner's place
  EXPECT_EQ(all(kSelectOwnedBy, Fake(2)), (V{wide, outline, seven}));
  // The source element stays set as well. With a clipper present the ordinary selectors give
  // nothing, and the paths are reached by naming that clipper.
  c.itsClipper = Fake(1);
  EXPECT_EQ(all(kSelectWidthPainted, nullptr), V{});
  EXPECT_EQ(all(kSelectOutline, nullptr), V{});
  EXPECT_EQ(all(kSelectUnclipped, nullptr), V{});
  EXPECT_EQ(all(kSelectClippedBy, Fake(1)), (V{wide, outline, seven}));
  EXPECT_EQ(all(7, nullptr), V{seven});  // plain kind selectors are not gated
}

// First each category is looked up with no gate in place, then the clipper and the source element
// are set in turn to see which categories each of them withholds.
TEST_F(CompoundSplineTest, CategoriesAreGatedByClipperAndSource) {
  CompoundSplineObject c;
  SplinePoints* text = MakePath(41);
  SplinePoints* three = MakePath(3);
  SplinePoints* outline = MakePath(11);
  c.AppendPath(text);
  c.AppendPath(three);
  c.AppendPath(outline);
  EXPECT_EQ(c.FindPathOfCategory(1, nullptr), three);
  EXPECT_EQ(c.FindPathOfCategory(2, nullptr), outline);
  EXPECT_EQ(c.FindPathOfCategory(3, nullptr), three);
  EXPECT_EQ(c.FindPathOfCategory(4, nullptr), text);
  EXPECT_EQ(c.FindPathOfCategory(5, text), nullptr);  // searched behind the given path
  // Starting behind three, category 0 arrives at outline, the next path in the list.
  EXPECT_EQ(c.FindPathOfCategory(0, three), outline);

  c.itsClipper = Fake(0);
  for (int32_t category : {0, 1, 7}) EXPECT_EQ(c.FindPathOfCategory(category, nullptr), nullptr) << category;
  EXPECT_EQ(c.FindPathOfCategory(3, nullptr), three);
  // The clipper is cleared before the source is set, so that a null result below can come from the
  // source element alone.
  c.itsClipper = nullptr;
  c.itsSourceElement = Fake(0);
  for (int32_t category : {2, 3, 5}) EXPECT_EQ(c.FindPathOfCategory(category, nullptr), nullptr) << category;
  EXPECT_EQ(c.FindPathOfCategory(4, nullptr), text);
  EXPECT_EQ(c.FindPathOfCategory(6, nullptr), text);
  EXPECT_EQ(c.FindPathOfCategory(1, nullptr), three);
}

TEST_F(CompoundSplineTest, PenOfAPathAndPaintStyleThatKeepsThicknessAndClipPaint) {
  const xPaintStyleObject border = Pen(3, kPaintFill);
  CompoundSplineObject c;
  c.AppendPath(MakePath(13, {{0, 0}, {1, 0}}, &border));
  // Called without an argument, the compound takes fill and thickness 3 from the pen of its own
  // path, and a path of kind 13 puts it in cut-border mode.
  c.TakePaintStyleOf();
  EXPECT_EQ(c.itsMode, kCompoundCutBorder);
  EXPECT_EQ(c.itsPen->itsPaintType, kPaintFill);
  EXPECT_EQ(c.itsPen->itsThickness, 3);

  // Paint type 4 has to survive a new paint style. The stroke pen brings thickness 5 and another
  // paint type, yet the compound keeps 4 and 0.25 and hands both down to its path, whose own pen
  // had thickness 3.
  c.itsPen->itsPaintType = 4;
  c.itsPen->itsThickness = 0.25;
  const xPaintStyleObject stroke = Pen(5, kPaintStroke);
  c.SetPaintStyle(&stroke);
  EXPECT_EQ(c.itsPen->itsPaintType, 4);
  EXPECT_EQ(c.itsPen->itsThickness, 0.25);
  EXPECT_EQ(c.itsFirstPath->GetPen()->itsPaintType, 4);
  EXPECT_EQ(c.itsFirstPath->GetPenThickness(), 0.25);

  // From an ordinary paint type the new one is taken over, so fill becomes stroke. The thickness
  // still stays at 0.25 instead of becoming 5.
  c.itsPen->itsPaintType = kPaintFill;
  c.SetPaintStyle(&stroke);
  EXPECT_EQ(c.itsPen->itsPaintType, kPaintStroke);
  EXPECT_EQ(c.itsPen->itsThickness, 0.25);
}

TEST_F(CompoundSplineTest, CopyModesChooseThePenAndThePaths) {
  const xPaintStyleObject pen = Pen(2, kPaintFillAndStroke);
  CompoundSplineObject source(&pen);
  // A mode other than plain on the source shows that the copy made below does not inherit it.
  source.SetMode(kCompoundKeyed);
  for (int32_t kind : {1, 31, 4, 53}) source.AppendPath(MakePath(kind));
  auto kinds = [](const CompoundSplineObject& c) {
    std::vector<int32_t> out;
    for (SplinePoints* p : Paths(c)) out.push_back(p->GetPathKind());
    return out;
  };
  using V = std::vector<int32_t>;

  // The second argument selects the copy mode and the third the kind the copies get. Mode 2 takes
  // the width-painted paths and replaces the source's pen of thickness 2 by one of 0.001 with
  // paint type 4.
  CompoundSplineObject clip(&source, 2, 9);
  EXPECT_EQ(clip.itsPen->itsPaintType, 4);
  EXPECT_EQ(clip.itsPen->itsThickness, 0.001);
  EXPECT_EQ(clip.itsMode, kCompoundPlain);
  EXPECT_EQ(kinds(clip), (V{9, 9}));  // the width-painted kinds 1 and 53, retyped

  // Mode 3 picks the same two paths as mode 2 but gives the copy a stroke pen.
  CompoundSplineObject strokes(&source, 3, 8);
  EXPECT_EQ(strokes.itsPen->itsPaintType, kPaintStroke);
  EXPECT_EQ(kinds(strokes), (V{8, 8}));

  // Mode 1 leaves out the unjoinable kind 31 and keeps the source's thickness. With 0 as the third
  // argument the copies keep their kinds.
  CompoundSplineObject joinable(&source, 1, 0);
  EXPECT_EQ(joinable.itsPen->itsThickness, 2);
  EXPECT_EQ(kinds(joinable), (V{1, 4, 53}));

  CompoundSplineObject all(&source, 0, 0);
  EXPECT_EQ(kinds(all), (V{1, 31, 4, 53}));
  EXPECT_TRUE(all.IsEqualPaths(&source));
  EXPECT_FALSE(joinable.IsEqualPaths(&source));
  // Equal paths but different objects: the copy has its own list and does not share nodes with the
  // source.
  EXPECT_NE(all.itsFirstPath, source.itsFirstPath);

  // A clipper on the source withholds its width-painted paths, so the same mode 2 copy that gave
  // two paths before is empty now.
  source.itsClipper = Fake(0);
  CompoundSplineObject none(&source, 2, 9);
  EXPECT_TRUE(none.IsEmpty());

  // Copying into itself copies what was there at the start, once.
  joinable.CopyPathsTo(&joinable, 0, 0);
  // The copies go to the tail of the list being walked. Unless the end is fixed beforehand, the
  // walk would keep meeting its own copies and not finish.
  EXPECT_EQ(kinds(joinable), (V{1, 4, 53, 1, 4, 53}));
}

TEST_F(CompoundSplineTest, BoundsFollowClipperSourceAndOwner) {
  CompoundSplineObject c;
  c.SetOwner(Fake(0));
  // An inverted rectangle, with top 1 beyond bottom -1, stands for empty. If top is still greater
  // than bottom after a call, nothing was added to it.
  xBoundsRect bounds{1, 1, -1, -1};
  c.GetPathBounds(&bounds);  // empty compound: unchanged
  EXPECT_GT(bounds.top, bounds.bottom);

  c.AppendPath(MakePath(1, {{0, 0}, {10, 5}}));
  c.AppendPath(MakePath(1, {{-3, 2}, {4, 8}}));
  // The union of (0, 0)-(10, 5) and (-3, 2)-(4, 8): left and bottom come from the second path, top
  // and right from the first.
  c.GetPathBounds(&bounds);
  EXPECT_EQ(bounds.left, -3);
  EXPECT_EQ(bounds.top, 0);
  EXPECT_EQ(bounds.right, 10);
  EXPECT_EQ(bounds.bottom, 8);

  xBoundsRect owned{1, 1, -1, -1};
  c.GetPathBoundsFor(Fake(0), &owned);
  EXPECT_EQ(owned.right, 10);
  // The source element takes the owner's place, so asking for the owner's bounds now leaves the
  // rectangle empty although the owner is still set.
  c.itsSourceElement = Fake(1);
  xBoundsRect notOwned{1, 1, -1, -1};
  c.GetPathBoundsFor(Fake(0), &notOwned);
  EXPECT_GT(notOwned.top, notOwned.bottom);

  c.itsClipper = Fake(2);
  // One rectangle passes through all four bounds calls, so the single check after them fails if
  // one of them lets a path through.
  xBoundsRect none{1, 1, -1, -1};
  c.GetPathBounds(&none);
  c.GetPaintBounds(&none);
  c.GetStrokeBounds(&none, 0);
  c.GetPathBoundsUnlessLinked(&none);
  EXPECT_GT(none.top, none.bottom);
  EXPECT_EQ(c.CountVisiblePaths(), 0);
  EXPECT_FALSE(c.HitTest(PathPoint{0, 0}, kPane));  // withheld before any hit test runs
  xBoundsRect linked{1, 1, -1, -1};
  // Fake(1) is the source element at this point and Fake(2) the clipper. Only the clipper counts
  // as a link here.
  EXPECT_FALSE(c.GetPathBoundsIfLinked(Fake(1), &linked));
  EXPECT_TRUE(c.GetPathBoundsIfLinked(Fake(2), &linked));
  EXPECT_EQ(linked.right, 10);
}

TEST_F(CompoundSplineTest, SegmentCountsOfTheSelectedPaths) {
  CompoundSplineObject c;
  c.AppendPath(MakePath(7, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}));
  c.AppendPath(MakePath(8, {{0, 0}, {1, 0}}));
  c.AppendPath(MakePath(7, {{0, 0}, {1, 0}, {2, 0}}));
  // Four, two and three points make 3 + 1 + 2 = 6 segments; the two paths of kind 7 alone give 3 +
  // 2 = 5.
  EXPECT_EQ(c.GetTotalSegmentCount(kSelectUnclipped, nullptr), 6);
  EXPECT_EQ(c.GetTotalSegmentCount(7, nullptr), 5);
  EXPECT_EQ(c.CountSegmentsBefore(4, false, 7, nullptr), -1);
  EXPECT_EQ(c.CountSegmentsBefore(2, true, kSelectUnclipped, nullptr), -1);  // stops at the first path
  // Ten lies beyond the total of six. The answer is 3 + 1 = 4, the segments of the paths ahead of
  // the last one.
  EXPECT_EQ(c.CountSegmentsBefore(10, true, kSelectUnclipped, nullptr), 4);
}

TEST_F(CompoundSplineTest, JoinOpenPathsClosesARingAndKeepsUnjoinablePaths) {
  CompoundSplineObject c;
  c.AppendPath(MakePath(1, {{0, 0}, {10, 0}}));
  c.AppendPath(MakePath(31, {{50, 50}, {60, 60}}));  // unjoinable: skipped
  c.AppendPath(MakePath(1, {{10, 0}, {10, 10}}));
  c.AppendPath(MakePath(1, {{10, 10}, {0, 0}}));
  c.AppendPath(MakePath(1, {{20, 0}, {30, 0}}));  // left open after the ring closed
  // Three paths run (0, 0) to (10, 0) to (10, 10) and back to (0, 0), so they merge into one
  // closed path of three segments. The five paths become three, and the unjoinable one keeps its
  // place behind the ring.
  EXPECT_TRUE(c.JoinOpenPaths(0, false));
  std::vector<SplinePoints*> paths = Paths(c);
  // ASSERT stops the test here, because the lines below index into the vector.
  ASSERT_EQ(paths.size(), 3u);
  EXPECT_EQ(paths[0]->GetSegmentCount(1), 3);
  EXPECT_NE(paths[0]->IsClosed(1), 0);
  EXPECT_EQ(paths[1]->GetPathKind(), 31);
  EXPECT_EQ(paths[2]->IsClosed(1), 0);
  // The ring got its widths and bounds again: the work buffer was rebuilt
  // (empty while numismatics is off) and the bounds are current.
  ASSERT_NE(paths[0]->GetCurveDataObject(2), nullptr);
  EXPECT_EQ(paths[0]->GetSegmentCount(2), 0);

  CompoundSplineObject single;
  single.AppendPath(MakePath(1, {{0, 0}, {5, 0}, {5, 5}}));
  EXPECT_FALSE(single.JoinOpenPaths(0, false));  // nothing joined, nothing to close
  EXPECT_TRUE(single.IsSingleOpenPath(1));
  // With true a path is closed even though its ends, (0, 0) and (5, 5), lie apart. With false the
  // same path was left open.
  EXPECT_TRUE(single.JoinOpenPaths(0, true));
  EXPECT_FALSE(single.IsSingleOpenPath(1));
}

TEST_F(CompoundSplineTest, EmitPathsWritesOneCompoundPathPerRun) {
  const xPaintStyleObject fillAndStroke = Pen(1, kPaintFillAndStroke);
  CompoundSplineObject c(&fillAndStroke);
  c.AppendPath(MakePath(1));
  c.AppendPath(MakePath(2));
  using V = std::vector<std::string>;

  RecordingEmitter none;
  EXPECT_EQ(c.EmitPaths(&none, nullptr, kOutputPDF, kSelectUnclipped, nullptr, 0), 0);  // no pane
  EXPECT_TRUE(none.calls.empty());

  RecordingEmitter pdf;
  // Both paths are written first and one paint call finishes them together, which is what makes
  // them a single compound path. In the entries t3 is fill and stroke, t2 fill and t1 stroke.
  EXPECT_EQ(c.EmitPaths(&pdf, kPane, kOutputPDF, kSelectUnclipped, nullptr, 0), 2);
  EXPECT_EQ(pdf.calls, (V{"path1 f0 several t3", "path2 f0 several t3", "paint0 t3"}));

  RecordingEmitter ai;
  c.EmitPaths(&ai, kPane, kOutputIllustrator, kSelectUnclipped, nullptr, 0);
  EXPECT_EQ(ai.calls, (V{"*u", "path1 f0 several t3", "path2 f0 several t3", "*U"}));

  RecordingEmitter fillOnly;
  // Selecting one path also drops "several" from the entry, and pass 1 reduces the fill-and-stroke
  // pen to its fill.
  c.EmitPaths(&fillOnly, kPane, kOutputPDF, 1, nullptr, 1);  // pass 1, one path selected
  EXPECT_EQ(fillOnly.calls, (V{"path1 f0 t2", "paint0 t2"}));

  RecordingEmitter nothingSelected;
  EXPECT_EQ(c.EmitPaths(&nothingSelected, kPane, kOutputPDF, 99, nullptr, 0), 0);
  EXPECT_TRUE(nothingSelected.calls.empty());  // no paint without a path

  // A gradient stroke is written apart from the fill while the output setting is 0.
  xGradientObj gradient;
  c.itsPen->itsStrokePaint->SetGradient(&gradient);
  RecordingEmitter separate;
  // Two paths are written for the fill and again for the stroke, hence 4. The outer "u" and "U"
  // hold the two compound paths together as one group.
  EXPECT_EQ(c.EmitPaths(&separate, kPane, kOutputIllustrator, kSelectUnclipped, nullptr, 0), 4);
  // Illustrator paths are painted as they are written: no paint follows them.
  EXPECT_EQ(separate.calls, (V{"u", "*u", "path1 f0 several t2", "path2 f0 several t2", "*U", "*u",
                               "path1 f1 several t1", "path2 f1 several t1", "*U", "U"}));
  RecordingEmitter separatePDF;
  // In PDF the fill is painted before the first stroke path is written, so the stroke lies on top;
  // flag 1 marks the stroke part.
  c.EmitPaths(&separatePDF, kPane, kOutputPDF, kSelectUnclipped, nullptr, 0);
  EXPECT_EQ(separatePDF.calls, (V{"path1 f0 several t2", "path2 f0 several t2", "paint0 t2",
                                  "path1 f1 several t1", "path2 f1 several t1", "paint1 t1"}));
  RecordingEmitter together;
  together.itsGradientSetting = 1;  // paths scanned: no side widths, no separate stroke
  c.EmitPaths(&together, kPane, kOutputIllustrator, kSelectUnclipped, nullptr, 0);
  EXPECT_EQ(together.calls.front(), "*u");
  // One compound with its two paths, so the gradient stroke went out along with the fill.
  EXPECT_EQ(together.calls.size(), 4u);
}

TEST_F(CompoundSplineTest, EmitPathsOnScreenUsesTheDrawModeAndTheDrawnArea) {
  using V = std::vector<std::string>;
  const xPaintStyleObject pen = Pen(2, kPaintFillAndStroke);
  CompoundSplineObject c(&pen);
  c.AppendPath(MakePath(1, {{0, 0}, {10, 0}}));
  c.itsFirstPath->SetWidthMode(2);

  FakeContext visible;  // document area (0, 0) - (100, 100)
  RecordingEmitter plain(0, AsContext(&visible));
  // Gapped side widths on screen: the fill, then the stroke with per-segment widths.
  EXPECT_EQ(c.EmitPaths(&plain, kPane, kOutputScreen, kSelectUnclipped, nullptr, 0), 2);
  EXPECT_EQ(plain.calls, (V{"reset", "path1 f0 t2", "paint0 t2", "reset", "path1 f2 t1", "paint0 t1"}));

  RecordingEmitter outline(5, AsContext(&visible));  // an outline pass: hairline, paint type 6
  c.EmitPaths(&outline, kPane, kOutputScreen, kSelectUnclipped, nullptr, 0);
  EXPECT_EQ(outline.calls, (V{"reset", "path1 f2 t6", "paint0 t6"}));
  // The outline pass puts its own hairline in place of the compound's thickness of 2.
  EXPECT_EQ(outline.lastThickness, 0.001);
  c.SetMode(kCompoundOutlineFill);
  RecordingEmitter noWidths(12, AsContext(&visible));  // width outlines left out
  c.EmitPaths(&noWidths, kPane, kOutputScreen, kSelectUnclipped, nullptr, 0);
  EXPECT_EQ(noWidths.calls, (V{"reset", "path1 f0 t2", "paint0 t2"}));

  FakeContext elsewhere;
  // The path lies between x 0 and 10, well outside this area, so the compound is skipped before
  // even a reset is sent.
  elsewhere.documentArea = xBoundsRect{500, 500, 600, 600};
  RecordingEmitter offScreen(0, AsContext(&elsewhere));
  EXPECT_EQ(c.EmitPaths(&offScreen, kPane, kOutputScreen, kSelectUnclipped, nullptr, 0), 0);
  EXPECT_TRUE(offScreen.calls.empty());
  RecordingEmitter clip(0, AsContext(&elsewhere));  // pass 3 draws without the area test
  c.EmitPaths(&clip, kPane, kOutputScreen, kSelectUnclipped, nullptr, 3);
  EXPECT_EQ(clip.calls, (V{"reset", "path1 f2 t4", "paint0 t4"}));

  CompoundSplineObject save;
  save.SetMode(kCompoundSaveState);
  CompoundSplineObject restore;
  restore.SetMode(kCompoundRestoreState);
  // One emitter takes all four calls, so the order can be compared. These compounds have no paths:
  // the mode alone produces the entry, in PDF form first and then in screen form.
  RecordingEmitter markers(0, AsContext(&visible));
  EXPECT_EQ(save.EmitPaths(&markers, kPane, kOutputPDF, kSelectUnclipped, nullptr, 0), 0);
  restore.EmitPaths(&markers, kPane, kOutputPDF, kSelectUnclipped, nullptr, 0);
  save.EmitPaths(&markers, kPane, kOutputScreen, kSelectUnclipped, nullptr, 0);
  restore.EmitPaths(&markers, kPane, kOutputScreen, kSelectUnclipped, nullptr, 0);
  EXPECT_EQ(markers.calls, (V{"q", "Q", "save", "restore"}));
}

// Each call lacks something it needs, an owner, an element, or a template and target. It has to
// answer false, null or 0 instead of going on without it.
TEST_F(CompoundSplineTest, MissingElementServicesAreReportedNotGuessed) {
  CompoundSplineObject c;
  c.AppendPath(MakePath(1));
  // Without an owner no path can be hit.
  EXPECT_FALSE(c.HitTest(PathPoint{0, 0}, kPane));
  // Without an element nothing is cloned and nothing is asked.
  EXPECT_EQ(c.CloneForElement(nullptr), nullptr);
  // A curve without template or target is dropped (and freed) at once.
  EXPECT_EQ(c.AddCurveAsPath(new CurveDataObject(), nullptr, 2, nullptr, nullptr, nullptr, nullptr, nullptr,
                             false, nullptr),
            0);
}

TEST_F(CompoundSplineTest, AddCurvesIntoACollectorTakesEachCurveOffTheList) {
  const xPaintStyleObject pen = Pen(1.5, kPaintStroke);
  CompoundSplineObject c;
  SplinePoints* templatePath = MakePath(31, {{0, 0}, {1, 1}}, &pen);
  c.AppendPath(templatePath);
  CompoundSplineObject collector;
  CPtrArray<CurveDataObject> curves;
  for (int i = 0; i < 2; ++i) {
    auto* curve = new CurveDataObject();
    // The curves lie at y = 0 and y = 1, so the order in which they arrive can be read from their
    // points.
    FillPolyline(*curve, {{0, double(i)}, {5, double(i)}});
    curves.Append(curve);
  }
  FakeElement target;
  // The new paths go to the collector while c supplies the template. Its kind 31 becomes 32
  // through CutPieceKind, and its pen gives the thickness 1.5.
  EXPECT_EQ(c.AddCurvesFromList(&curves, templatePath, CutPieceKind(31), nullptr, &collector, nullptr,
                                nullptr, const_cast<XElement*>(AsElement(&target)), false, nullptr),
            0);
  // An emptied list shows that the curves were handed over and can no longer be reached through it
  // as well.
  EXPECT_EQ(curves.GetCount(), 0);
  ASSERT_EQ(collector.GetPathCount(), 2);
  EXPECT_EQ(collector.itsFirstPath->GetPathKind(), 32);
  EXPECT_EQ(collector.itsFirstPath->GetPenThickness(), 1.5);  // the template's pen
  EXPECT_EQ(collector.itsLastPath->GetSegments(1)[0].p0.y, 1);
}
