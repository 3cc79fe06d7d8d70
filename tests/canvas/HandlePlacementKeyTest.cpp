// The placement keeps what it was made from and is not made again while that
// holds: every kind of change a placement reads must still move the handles.
// Each row places the handles, makes one change, then asks for the handles
// (PlaceHandles) and for their area (GetHandlesArea) and compares both with
// a placement made afresh. Each change moves at least one handle, so a key
// that missed it would leave the old handles and fail the row.
#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <functional>
#include <string>
#include <vector>

#include "document/DocPanels.h"
#include "element_kinds/Cut.h"
#include "elements/BasePathServices.h"
#include "elements/ElementAngles.h"
#include "tests/canvas/CanvasTestSupport.h"
#include "tests/canvas/HandleTestSupport.h"

using namespace canvas_test;

namespace {

// The inspector of one element, with a transform centre it kept.
class KeyInspector : public handle_test::OneElementInspector {
 public:
  KeyInspector() { current = -1; }
  double centre[2] = {0, 0};
  // The working copy, when it is not the shown element itself.
  XElement* working = nullptr;
  XElement* GetWorkingElement(int32_t which) override {
    return which == 0 && working != nullptr ? working : OneElementInspector::GetWorkingElement(which);
  }
  bool GetSavedFrame(double out[2]) override {
    out[0] = centre[0];
    out[1] = centre[1];
    return true;
  }
};

// Everything a placement leaves in the handles.
struct Placed {
  int32_t placed = 0;
  std::vector<double> numbers;
  bool operator==(const Placed&) const = default;
};

Placed Read(const XGPane* pane) {
  Placed p;
  p.placed = pane->itsHandlesPlaced;
  for (int32_t k = 1; k <= kCanvasHandleCount; ++k) {
    const xBooper* h = pane->GetHandle(k);
    p.numbers.insert(p.numbers.end(), {static_cast<double>(h->kind), h->x, h->y, h->values[0], h->values[1],
                                       static_cast<double>(h->shown), static_cast<double>(h->enabled),
                                       h->extra[0], h->extra[1]});
  }
  return p;
}

class HandlePlacementKeyTest : public CanvasTest {
 public:
  void SetUp() override {
    CanvasTest::SetUp();
    InstallDocInspectorSide(&inspector);
    layer = AddLayer("one");
    doc->itsCurrentLayer = layer;
  }
  void TearDown() override {
    InstallDocInspectorSide(nullptr);
    CanvasTest::TearDown();
  }

  XBase* Circle(double cx, double cy, double size) {
    auto* e = Add(layer, new XBase());
    e->SetKindCode(kKindBaseCircle);
    e->CenterX = cx, e->CenterY = cy;
    e->Width = e->Height = size;
    Settle(e);
    return e;
  }

  // A base path of four points, the current one the second (of the class
  // given, a base by default).
  XBase* Path(XBase* made = nullptr) {
    auto* b = Add(layer, made != nullptr ? made : new XBase());
    b->SetKindCode(kKindBasePath);
    const double pts[4][2] = {{0, 0}, {40, 10}, {60, -20}, {20, -40}};
    for (const auto& p : pts) b->AppendBasePoint(p);
    b->DeleteBasePoint(0);  // drawing starts a path with its first point twice
    inspector.current = 1;
    Settle(b);
    return b;
  }

  // A rosette on a circle base, with an outline for the bounding handles and
  // a turned real transform (its global centre is the base's).
  XCurve* RosetteOnBase() {
    XCurve* rosette = AddRosette(layer, 60, 6, Pen(1, kPaintStroke, Grey(1), Grey(0)));
    SetElementAngle(rosette, ElementAngle::kRealPovorot, 30);
    rosette->RealRastX = 120;
    return rosette;
  }

  XCut* TileSet() {
    auto* cut = Add(layer, new XCut());
    cut->SetKindCode(kKindCutSquare);
    cut->CenterX = 10, cut->CenterY = 20;
    cut->Width = cut->Height = 30;
    cut->TilesActionTile = 1;
    Settle(cut);
    return cut;
  }

  XGPane* Pane() { return pane.get(); }

  // Asked again after a change: the area first (it places when the
  // placement is stale), then the handles; both must be those of a
  // placement made afresh, which is answered.
  Placed ExpectAskedAgainAsMadeAfresh() {
    IntRect area{1, 1, -1, -1};
    pane->GetHandlesArea(&area);
    pane->PlaceHandles();
    const Placed now = Read(pane.get());
    pane->PlaceHandlesNow();
    const Placed fresh = Read(pane.get());
    IntRect freshArea{1, 1, -1, -1};
    if (fresh.placed != 0)
      for (int32_t k = 1; k <= kCanvasHandleCount; ++k) pane->GetHandleRect(pane->GetHandle(k), &freshArea);
    EXPECT_TRUE(now == fresh);
    EXPECT_EQ(area.top, freshArea.top);
    EXPECT_EQ(area.left, freshArea.left);
    EXPECT_EQ(area.bottom, freshArea.bottom);
    EXPECT_EQ(area.right, freshArea.right);
    return fresh;
  }

  KeyInspector inspector;
  XGodFather* layer = nullptr;
  // An element a row makes before the shown one.
  XElement* spare = nullptr;
};

// Hidden, this handle also moves itself far off.
class HidingHandle : public xBooper {
 public:
  explicit HidingHandle(const xBooper& from) : xBooper(from) {}
  void SetShown(int32_t flag) override {
    xBooper::SetShown(flag);
    if (flag == 0) x = -1000;
  }
};

// A base that answers whether its path is closed in its own way (its
// answer is not among the base's own fields).
class OwnClosingBase : public XBase {
 public:
  bool IsBasePathClosed() const override { return closedHere != 0; }
  int64_t closedHere = 0;
};

struct Row {
  std::string name;
  // Builds the shown element and chooses the tool.
  std::function<XElement*(HandlePlacementKeyTest*)> build;
  int32_t tool;
  // The change, on the shown element.
  std::function<void(HandlePlacementKeyTest*, XElement*)> change;
  // False for a change of the handles themselves: placing again puts them
  // back where they were placed.
  bool movesPlacement = true;
};

std::vector<Row> ChangeRows() {
  auto circle = [](HandlePlacementKeyTest* t) -> XElement* { return t->Circle(10, 20, 80); };
  auto path = [](HandlePlacementKeyTest* t) -> XElement* { return t->Path(); };
  auto pathAtStart = [](HandlePlacementKeyTest* t) -> XElement* {
    XElement* e = t->Path();
    t->inspector.current = 0;
    return e;
  };
  auto rosette = [](HandlePlacementKeyTest* t) -> XElement* { return t->RosetteOnBase(); };
  auto tiles = [](HandlePlacementKeyTest* t) -> XElement* { return t->TileSet(); };
  auto base = [](XElement* e) { return static_cast<XBase*>(e); };
  return {
      {"size", circle, 5, [](HandlePlacementKeyTest*, XElement* e) { e->Width = 120; }},
      {"centre", circle, 5, [](HandlePlacementKeyTest*, XElement* e) { e->CenterY = -15; }},
      {"rotation", circle, 5,
       [](HandlePlacementKeyTest*, XElement* e) { SetElementAngle(e, ElementAngle::kRotation, 40); }},
      {"real shift", circle, 5, [](HandlePlacementKeyTest*, XElement* e) { e->RealSdvX = 12; }},
      {"real skew", circle, 5, [](HandlePlacementKeyTest*, XElement* e) { e->RealSkewX = 20; }},
      {"real scale", rosette, 21, [](HandlePlacementKeyTest*, XElement* e) { e->RealRastY = 150; }},
      {"real rotation", circle, 5,
       [](HandlePlacementKeyTest*, XElement* e) { SetElementAngle(e, ElementAngle::kRealPovorot, 25); }},
      {"own global centre", circle, 5,
       [](HandlePlacementKeyTest*, XElement* e) {
         SetElementAngle(e, ElementAngle::kRealPovorot, 25);
         e->GlobCenterType = 1;
         e->GlobCenterX = 50;
       }},
      {"range curve direction", circle, 6, [](HandlePlacementKeyTest*, XElement* e) { e->Reversed = 1; }},
      {"path point", path, 5,
       [base](HandlePlacementKeyTest*, XElement* e) {
         XBasePathPoint r{};
         base(e)->GetBasePoint(1, &r);
         r.p.x += 7;
         base(e)->SetBasePoint(1, &r);
       }},
      {"path point written through the records", path, 5,
       [base](HandlePlacementKeyTest*, XElement* e) {
         BasePathCall(&BasePathServices::GetPoints, base(e)->itsBasePath)[2].in.y -= 9;
       }},
      // At its first point a closed path shows the segment before it.
      {"path closed", pathAtStart, 5,
       [base](HandlePlacementKeyTest*, XElement* e) { base(e)->SetBasePathClosed(true); }},
      // The key reads a base's count and closing at once only when the
      // base is of the class itself.
      {"a base subclass's own closing",
       [](HandlePlacementKeyTest* t) -> XElement* {
         XElement* e = t->Path(new OwnClosingBase());
         t->inspector.current = 0;
         return e;
       },
       5, [](HandlePlacementKeyTest*, XElement* e) { static_cast<OwnClosingBase*>(e)->closedHere = 1; }},
      {"current path point", path, 5, [](HandlePlacementKeyTest* t, XElement*) { t->inspector.current = 2; }},
      {"tool", circle, 5,
       [](HandlePlacementKeyTest* t, XElement*) { t->Pane()->GetDocument()->itsTool = 23; }},
      {"zoom", circle, 5, [](HandlePlacementKeyTest* t, XElement*) { t->Pane()->itsZoom = 150; }},
      {"scroll", circle, 5, [](HandlePlacementKeyTest* t, XElement*) { t->Pane()->itsOriginX += 30; }},
      {"scroll down", circle, 5, [](HandlePlacementKeyTest* t, XElement*) { t->Pane()->itsOriginY -= 30; }},
      // The copy is made first: adding an element after the shown one
      // writes the shown one's drawing link.
      {"a working copy of its own",
       [](HandlePlacementKeyTest* t) -> XElement* {
         t->spare = t->Circle(-30, 0, 40);
         return t->Circle(10, 20, 80);
       },
       5, [](HandlePlacementKeyTest* t, XElement*) { t->inspector.working = t->spare; }},
      {"the shown element taken off the canvas", circle, 5,
       [](HandlePlacementKeyTest*, XElement* e) { e->itsCanvas = nullptr; }},
      {"transform centre", rosette, 21,
       [](HandlePlacementKeyTest* t, XElement*) { t->inspector.centre[0] = 33; }},
      {"outline", rosette, 21,
       [](HandlePlacementKeyTest*, XElement* e) {
         e->DeleteSplines(false);
         auto curve = canvas_test::Circle(0, 0, 90);
         GivePaths(e, curve.get(), Pen(1, kPaintStroke, Grey(1), Grey(0)));
       }},
      {"base's real transform", rosette, 21,
       [](HandlePlacementKeyTest*, XElement* e) { e->itsAncestor->RealSdvY = 25; }},
      {"base's size", rosette, 22,
       [](HandlePlacementKeyTest*, XElement* e) { e->itsAncestor->CenterX = -20; }},
      {"tile set size", tiles, 21, [](HandlePlacementKeyTest*, XElement* e) { e->Width = 50; }},
      {"tiles", tiles, 23,
       [](HandlePlacementKeyTest*, XElement* e) { static_cast<XCut*>(e)->HorizontalTiles = 5; }},
      {"pending recalculation", circle, 5, [](HandlePlacementKeyTest*, XElement* e) { e->NeedsRecalc = 1; }},
      {"layer locked", circle, 5, [](HandlePlacementKeyTest* t, XElement*) { t->layer->SetLayerEnabled(0); }},
      {"another element shown", circle, 5,
       [](HandlePlacementKeyTest* t, XElement*) { t->inspector.shown = t->Circle(-30, 0, 40); }},
      {"a handle moved by someone else", circle, 5,
       [](HandlePlacementKeyTest* t, XElement*) { t->Pane()->GetHandle(15)->x += 40; }, false},
      {"a handle hidden by someone else", circle, 5,
       [](HandlePlacementKeyTest* t, XElement*) { t->Pane()->GetHandle(15)->shown = 0; }, false},
      // The placement puts handle 1 on the set's rotation centre and hides
      // it under handle 2 (the centre): placing again puts it back.
      {"a hidden handle the placement wrote, moved by someone else", tiles, 21,
       [](HandlePlacementKeyTest* t, XElement*) {
         EXPECT_EQ(t->Pane()->GetHandle(1)->shown, 0) << "handle 1 is meant to be placed hidden";
         t->Pane()->GetHandle(1)->x += 40;
       },
       false},
      // Before the first handle the layout reaches, and after the last.
      {"a handle before those the layout uses, shown by someone else", circle, 5,
       [](HandlePlacementKeyTest* t, XElement*) {
         xBooper* h = t->Pane()->GetHandle(3);
         h->x = h->y = 5;
         h->SetShown(1);
       },
       false},
      {"a handle before those the layout uses, enabled by someone else", circle, 5,
       [](HandlePlacementKeyTest* t, XElement*) { t->Pane()->GetHandle(1)->enabled = 1; }, false},
      // A circle's layout places handles 11 to 33, never 35; placing hides
      // it again.
      {"a handle the layout does not use, shown by someone else", circle, 5,
       [](HandlePlacementKeyTest* t, XElement*) {
         xBooper* h = t->Pane()->GetHandle(35);
         h->x = h->y = 5;
         h->SetShown(1);
       },
       false},
      // Last: the pane keeps the handle put in place of its own (it deletes
      // it), and the key then compares the handles one by one.
      {"a handle put in place of the pane's own", circle, 5,
       [](HandlePlacementKeyTest* t, XElement*) {
         xBooper*& slot = t->Pane()->itsHandles[15 - 1];
         auto* other = new xBooper(*slot);
         other->x += 40;
         slot = other;
       },
       false},
      // A handle of another class that, hidden, also moves itself away, put
      // in place of one the circle's layout does not use before placing:
      // placing again moves it away again, though the layout never reaches
      // it.
      {"an unused handle of another class moved by someone else",
       [](HandlePlacementKeyTest* t) -> XElement* {
         xBooper*& slot = t->Pane()->itsHandles[35 - 1];
         slot = new HidingHandle(*slot);
         return t->Circle(10, 20, 80);
       },
       5, [](HandlePlacementKeyTest* t, XElement*) { t->Pane()->GetHandle(35)->x = 7; }, false},
  };
}

TEST_F(HandlePlacementKeyTest, EveryKindOfChangeMovesTheHandlesAndTheirArea) {
  for (const Row& row : ChangeRows()) {
    SCOPED_TRACE(row.name);
    // Each row on its own elements.
    layer->SetLayerEnabled(1);
    pane->itsZoom = 100;
    inspector.centre[0] = inspector.centre[1] = 0;
    inspector.working = nullptr;
    XElement* e = row.build(this);
    inspector.shown = e;
    doc->itsTool = row.tool;
    pane->PlaceHandles();
    const Placed before = Read(pane.get());
    ASSERT_EQ(pane->itsHandlesPlaced, 1);

    row.change(this, e);
    const Placed fresh = ExpectAskedAgainAsMadeAfresh();
    if (row.movesPlacement) {
      EXPECT_FALSE(fresh == before) << "the change moves no handle: the row proves nothing";
    }
  }
}

// The handles' area is worked out once for a placement and kept while the
// key holds: asked before a change (so that it is kept) and after it, it is
// the area of a placement made afresh.
TEST_F(HandlePlacementKeyTest, TheKeptAreaIsDroppedByEveryKindOfChange) {
  auto freshArea = [&] {
    pane->PlaceHandlesNow();
    IntRect r{1, 1, -1, -1};
    if (pane->itsHandlesPlaced != 0)
      for (int32_t k = 1; k <= kCanvasHandleCount; ++k) pane->GetHandleRect(pane->GetHandle(k), &r);
    return r;
  };
  auto expectSame = [](const IntRect& a, const IntRect& b) {
    EXPECT_EQ(a.top, b.top);
    EXPECT_EQ(a.left, b.left);
    EXPECT_EQ(a.bottom, b.bottom);
    EXPECT_EQ(a.right, b.right);
  };
  for (const Row& row : ChangeRows()) {
    SCOPED_TRACE(row.name);
    layer->SetLayerEnabled(1);
    pane->itsZoom = 100;
    inspector.centre[0] = inspector.centre[1] = 0;
    inspector.working = nullptr;
    XElement* e = row.build(this);
    inspector.shown = e;
    doc->itsTool = row.tool;
    pane->PlaceHandles();
    IntRect kept{1, 1, -1, -1}, again{1, 1, -1, -1};
    pane->GetHandlesArea(&kept);
    pane->GetHandlesArea(&again);
    expectSame(again, kept);

    row.change(this, e);
    // Asked twice: the first places again, the second finds that placement
    // current (and must not answer the area kept before the change).
    IntRect area{1, 1, -1, -1}, second{1, 1, -1, -1};
    pane->GetHandlesArea(&area);
    pane->GetHandlesArea(&second);
    const IntRect fresh = freshArea();
    expectSame(area, fresh);
    expectSame(second, fresh);
  }
  // The kept area is united into a rect that already holds some, as the
  // handles' areas one by one would be.
  XElement* e = Circle(10, 20, 80);
  inspector.shown = e;
  doc->itsTool = 5;
  pane->PlaceHandles();
  IntRect handles{1, 1, -1, -1};
  pane->GetHandlesArea(&handles);
  ASSERT_FALSE(IsIntRectEmpty(handles));
  IntRect wide{handles.top - 5, handles.left + 3, handles.bottom + 7, handles.right - 2};
  pane->GetHandlesArea(&wide);
  expectSame(wide, IntRect{handles.top - 5, handles.left, handles.bottom + 7, handles.right});
}

// With nothing placed (the element locked) every handle is one the
// placement did not reach: one shown by someone else is hidden again.
TEST_F(HandlePlacementKeyTest, WithNothingPlacedAHandleShownBySomeoneElseIsHiddenAgain) {
  XElement* e = Circle(10, 20, 80);
  inspector.shown = e;
  doc->itsTool = 5;
  layer->SetLayerEnabled(0);
  pane->PlaceHandles();
  ASSERT_EQ(pane->itsHandlesPlaced, 0);
  for (int32_t k : {1, 20, 35}) {
    SCOPED_TRACE(k);
    pane->GetHandle(k)->SetShown(1);
    pane->PlaceHandles();
    EXPECT_EQ(pane->GetHandle(k)->shown, 0);
    EXPECT_EQ(pane->GetHandle(k)->enabled, 0);
  }
}

// Every handle, whether the layout uses it or not, shown or hidden by
// someone else after a placement: asked for again, the handles and their
// area are those of a placement made afresh. The layouts reach different
// runs of handles (a circle's 11 to 33, a path's 26 to 33, a tile set's 1
// to 10, none for a locked element), so that every handle is in turn before
// the run, in it and after it.
TEST_F(HandlePlacementKeyTest, EveryHandleShownOrHiddenBySomeoneElseIsPutBack) {
  struct Layout {
    const char* name;
    std::function<XElement*()> build;
    int32_t tool;
    bool locked;
  } layouts[] = {{"circle", [&] { return static_cast<XElement*>(Circle(10, 20, 80)); }, 5, false},
                 {"path", [&] { return static_cast<XElement*>(Path()); }, 5, false},
                 {"tile set", [&] { return static_cast<XElement*>(TileSet()); }, 21, false},
                 {"locked circle", [&] { return static_cast<XElement*>(Circle(10, 20, 80)); }, 5, true}};
  for (const Layout& layout : layouts) {
    SCOPED_TRACE(layout.name);
    layer->SetLayerEnabled(1);
    inspector.shown = layout.build();
    doc->itsTool = layout.tool;
    layer->SetLayerEnabled(layout.locked ? 0 : 1);
    for (int32_t k = 1; k <= kCanvasHandleCount; ++k) {
      SCOPED_TRACE(k);
      pane->PlaceHandles();
      IntRect kept{1, 1, -1, -1};
      pane->GetHandlesArea(&kept);
      xBooper* h = pane->GetHandle(k);
      const int32_t shown = h->shown, enabled = h->enabled;
      if (h->shown != 0) {
        h->shown = 0;
      } else {
        h->x = h->y = 5;
        h->SetShown(1);
      }
      ExpectAskedAgainAsMadeAfresh();
      // (A handle the placement does not reach keeps the place it was
      // given: only its flags are put back.)
      EXPECT_EQ(h->shown, shown);
      EXPECT_EQ(h->enabled, enabled);
    }
  }
}

// The handles' area follows the element edited on the pane, not its working
// copy: a line cut shown takes the whole visible area whatever copy is
// worked on, a circle shown with a line cut as its copy only its handles'
// areas. Each asked twice: placing, then with the key held.
TEST_F(HandlePlacementKeyTest, TheAreaFollowsTheShownElementNotItsWorkingCopy) {
  auto* cut = new XCut();
  cut->SetKindCode(kKindCutLine);
  cut->Width = cut->Height = 40;
  cut->LineDefinedAs = 0;
  Add(layer, cut);
  Settle(cut);
  XElement* circle = Circle(10, 20, 80);
  IntRect aperture;
  pane->GetAperture(&aperture);
  const IntRect visible = pane->FrameToPanoramaRect(aperture);
  doc->itsTool = 5;
  auto expectArea = [&](const IntRect& want) {
    for (int i = 0; i < 2; ++i) {
      IntRect r{1, 1, -1, -1};
      pane->GetHandlesArea(&r);
      EXPECT_EQ(r.top, want.top);
      EXPECT_EQ(r.left, want.left);
      EXPECT_EQ(r.bottom, want.bottom);
      EXPECT_EQ(r.right, want.right);
    }
  };
  inspector.shown = cut;
  inspector.working = circle;
  pane->itsHandlesPlaced = 1;
  expectArea(visible);

  inspector.shown = circle;
  inspector.working = cut;
  pane->PlaceHandlesNow();
  ASSERT_EQ(pane->itsHandlesPlaced, 1);
  IntRect handles{1, 1, -1, -1};
  for (int32_t k = 1; k <= kCanvasHandleCount; ++k) pane->GetHandleRect(pane->GetHandle(k), &handles);
  ASSERT_FALSE(IsIntRectEmpty(handles));
  ASSERT_FALSE(handles.top == visible.top && handles.left == visible.left && handles.bottom == visible.bottom &&
               handles.right == visible.right);
  expectArea(handles);

  // Back to the line cut: the area kept for the circle is not answered.
  inspector.shown = cut;
  inspector.working = circle;
  expectArea(visible);
}

// A pane of another class may map document points in its own way: the key
// asks it, and a change of its own mapping moves the handles.
class ShiftedPane : public XGPane {
 public:
  using XGPane::XGPane;
  double shift = 0;
  void DocumentToView(double* vx, double* vy, double x, double y) const override {
    XGPane::DocumentToView(vx, vy, x, y);
    *vx += shift;
  }
};

TEST_F(HandlePlacementKeyTest, APaneOfAnotherClassIsAskedForItsMapping) {
  ShiftedPane shifted(root.get(), nullptr, 400, 300, 0, 0, 0, 0, 300, 200, 20, 10, doc.get(), nullptr);
  XElement* e = Circle(10, 20, 80);
  e->itsCanvas = &shifted;
  inspector.shown = e;
  doc->itsTool = 5;
  shifted.PlaceHandles();
  ASSERT_EQ(shifted.itsHandlesPlaced, 1);
  const Placed before = Read(&shifted);
  shifted.shift = 25;
  shifted.PlaceHandles();
  const Placed now = Read(&shifted);
  shifted.PlaceHandlesNow();
  const Placed fresh = Read(&shifted);
  EXPECT_FALSE(fresh == before) << "the shift moves no handle: the test proves nothing";
  EXPECT_TRUE(now == fresh);
  e->itsCanvas = pane.get();
}

// Whether a word of an element may be a pointer: near the heap, the stack,
// the program's code or its data (the element's own objects, its links, its
// class table, its function pointers). A pointer changed to anything else
// could not be followed; such words are left as they are.
bool MayBePointer(uint64_t w) {
  static const int kData = 0;
  static const auto* heap = new int(0);
  int local = 0;
  const uint64_t near[] = {reinterpret_cast<uintptr_t>(heap), reinterpret_cast<uintptr_t>(&local),
                           reinterpret_cast<uintptr_t>(&MayBePointer), reinterpret_cast<uintptr_t>(&kData)};
  constexpr uint64_t kReach = uint64_t{1} << 44;
  for (uint64_t p : near)
    if (w - p + kReach < 2 * kReach) return true;
  return false;
}

// The words of an element that hold its pointers (its supervisor, links,
// lists, pen, panes, pictures, summaries, lock and link numbers; a base's
// path): a null one is changed into a pointer to an element, never into a
// number.
std::vector<size_t> PointerWords(const XElement* e) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(e);
  std::vector<size_t> words{sizeof(void*)};  // the supervisor, after the class table
  for (const void* p : std::initializer_list<const void*>{
           &e->itsAncestor, &e->itsAncestor2, &e->itsDirective, &e->itsNextDrawn, &e->itsGroupParent,
           &e->itsSetkas, &e->itsDependants, &e->itsDirectedElements, &e->itsImageExceptions,
           &e->itsImageReferences, &e->itsClippingMask, &e->itsKeyObject, &e->itsPaintStyle, &e->itsCanvas,
           &e->itsCellsPane, &e->itsLayersList, &e->PreviewImage, &e->ListThumbnail, &e->ShortSummary,
           &e->LongSummary, &e->ExtraSummaryA, &e->ExtraSummaryB, &e->itsUpdateLock, &e->itsLinkNumbers})
    words.push_back(static_cast<size_t>(static_cast<const unsigned char*>(p) - bytes));
  if (const auto* base = dynamic_cast<const XBase*>(e))
    words.push_back(static_cast<size_t>(reinterpret_cast<const unsigned char*>(&base->itsBasePath) - bytes));
  return words;
}

// Every word of the shown element that is not written by other threads and
// not one of its pointers, changed one at a time: the handles and their area
// asked for again are those of a placement made afresh, whether the key
// held or not. (The key keeps only what the placement reads of some
// elements; a field it left out that the placement reads would leave the
// handles where they were.) A word the twin, a second element made alike,
// holds otherwise (the element's own objects) is left, and so is one that
// may be a pointer; a zero pointer word becomes the twin's address, and any
// other word is changed in each of its halves in turn. The count of changes
// the key held over is the answer.
int ExpectNoOtherWordMovesTheHandles(XGPane* pane, XElement* e, const XElement* twin, size_t size) {
  auto* bytes = reinterpret_cast<unsigned char*>(e);
  const auto* twinBytes = reinterpret_cast<const unsigned char*>(twin);
  const std::vector<size_t> pointers = PointerWords(e);
  const auto at = [bytes](const void* p) { return static_cast<size_t>(static_cast<const unsigned char*>(p) - bytes); };
  const size_t state = at(&e->NeedsRecalc), stateEnd = at(&e->DrawState) + sizeof e->DrawState;
  const size_t locks[2] = {at(e->itsSetkasRoom.LockWord()), at(e->itsDependantsRoom.LockWord())};
  auto shared = [&](size_t b) {
    if (b + 8 > state && b < stateEnd) return true;
    for (size_t lock : locks)
      if (b + 8 > lock && b < lock + CVoidPtrArray::kLockWordSize) return true;
    return false;
  };
  pane->PlaceHandlesNow();
  const Placed before = Read(pane);
  pane->PlaceHandles();
  int held = 0, changed = 0;
  auto changeAndAsk = [&](size_t b, uint64_t was, uint64_t now) {
    SCOPED_TRACE(testing::Message() << "the word at byte " << b << " made " << std::hex << now);
    std::memcpy(bytes + b, &now, 8);
    ++changed;
    IntRect area{1, 1, -1, -1};
    pane->GetHandlesArea(&area);
    pane->PlaceHandles();
    const bool holds = pane->itsPlacementKey.Matches(pane) && pane->itsPlacementKey.HandlesMatch(pane);
    const Placed asked = Read(pane);
    pane->PlaceHandlesNow();
    const Placed fresh = Read(pane);
    IntRect freshArea{1, 1, -1, -1};
    if (fresh.placed != 0)
      for (int32_t k = 1; k <= kCanvasHandleCount; ++k) pane->GetHandleRect(pane->GetHandle(k), &freshArea);
    EXPECT_TRUE(asked == fresh);
    if (asked.placed != 0) {
      EXPECT_EQ(area.top, freshArea.top);
      EXPECT_EQ(area.left, freshArea.left);
      EXPECT_EQ(area.bottom, freshArea.bottom);
      EXPECT_EQ(area.right, freshArea.right);
    }
    held += holds && fresh == before ? 1 : 0;
    std::memcpy(bytes + b, &was, 8);
    pane->PlaceHandles();
    EXPECT_TRUE(Read(pane) == before);
  };
  for (size_t b = 0; b + 8 <= size; b += 8) {
    if (shared(b)) continue;
    uint64_t was, other;
    std::memcpy(&was, bytes + b, 8);
    std::memcpy(&other, twinBytes + b, 8);
    if (was != other || MayBePointer(was)) continue;
    if (std::find(pointers.begin(), pointers.end(), b) != pointers.end()) {
      changeAndAsk(b, was, reinterpret_cast<uintptr_t>(twin));
      continue;
    }
    // Each half on its own (two fields of four bytes may share the word): a
    // zero half becomes 1 (low) or the high half of 1.5, any other has its
    // sign turned.
    for (int half = 0; half < 2; ++half) {
      const int shift = 32 * half;
      const uint64_t part = was >> shift & 0xFFFFFFFFu;
      const uint64_t now = part == 0 ? was | (half == 0 ? uint64_t{1} : uint64_t{0x3FF80000u} << 32)
                                     : was ^ (uint64_t{0x80000000u} << shift);
      changeAndAsk(b, was, now);
    }
  }
  EXPECT_GT(changed, static_cast<int>(size / 8)) << "most of the element's words are changed";
  return held;
}

// The forms of placement the key keeps few fields for: a base path under
// the parameter tool (at its first, a middle and its last point, open and
// closed, read forwards and backwards, under a real transform about a
// centre of its own) and the tile sets of the square and triangle cuts
// under every transform tool (turned, under a real transform, with reversed
// directions and either centre type).
TEST_F(HandlePlacementKeyTest, NoFieldOutsideWhatTheKeyKeepsMovesTheHandles) {
  auto fullPath = [](XBase* b) {
    auto curve = canvas_test::Circle(0, 0, 30, 8);
    auto* full = new SplinePoints(b, 0, kPathKindFullRange, b->itsPaintStyle);
    full->SetMainCurve(curve.get(), true);
    full->UpdateBounds(b, nullptr);
    b->NewSplineFromPoints(full);
  };
  struct PathCase {
    const char* name;
    int32_t current;
    bool closed, transformed;
  };
  for (const PathCase& c : {PathCase{"middle point", 1, false, false}, PathCase{"first point, closed", 0, true, true},
                            PathCase{"last point", 2, false, true}}) {
    SCOPED_TRACE(c.name);
    XBase* twin = Path();
    XBase* e = Path();
    for (XBase* b : {twin, e}) {
      fullPath(b);
      if (c.closed) b->SetBasePathClosed(true);
      if (c.transformed) {
        SetElementAngle(b, ElementAngle::kRealPovorot, 30);
        b->RealRastX = 120, b->RealSkewY = 10, b->RealSdvX = 4;
        b->GlobCenterType = 1, b->GlobCenterX = 50, b->GlobCenterY = -20;
        b->Reversed = 1, b->StartT = 10, b->DeltaT = 80;
        b->IsOriginalWidth = 0, b->Width = 1.5 * b->originalWidth;
        SetElementAngle(b, ElementAngle::kRotation, 20);
      }
      Settle(b);
    }
    inspector.shown = e;
    inspector.current = c.current;
    doc->itsTool = 5;
    pane->PlaceHandlesNow();
    ASSERT_EQ(pane->itsHandlesPlaced, 1);
    ASSERT_EQ(pane->GetHandle(33)->shown, 1) << "the direction marker is placed";
    EXPECT_GT(ExpectNoOtherWordMovesTheHandles(pane.get(), e, twin, sizeof(XBase)), 0)
        << "the key keeps the path's fields, not its whole bytes";
  }
  for (ElementTypeCode kind : {kKindCutSquare, kKindCutSquare2, kKindCutTriangle60, kKindCutTriangle90}) {
    for (int32_t tool = 21; tool <= 25; ++tool) {
      SCOPED_TRACE(testing::Message() << "cut kind " << kind << ", tool " << tool);
      XCut* cuts[2] = {TileSet(), TileSet()};
      for (XCut* cut : cuts) {
        cut->SetKindCode(kind);
        cut->HorizontalTiles = 3, cut->VerticalTiles = 2;
        cut->HorizontalTilesDirection = tool % 2;
        cut->VerticalTilesDirection = 1 - tool % 2;
        cut->TilesCenterTypeX = tool % 2, cut->TilesCenterTypeY = 1;
        cut->IsHeight = 1, cut->Height = 20;
        SetElementAngle(cut, ElementAngle::kRotation, 15);
        SetElementAngle(cut, ElementAngle::kRealPovorot, 25);
        cut->RealRastX = 110, cut->RealRastY = 90, cut->RealSkewX = 5, cut->RealSdvY = 3;
        Settle(cut);
      }
      inspector.shown = cuts[1];
      doc->itsTool = tool;
      pane->PlaceHandlesNow();
      ASSERT_EQ(pane->itsHandlesPlaced, 1);
      EXPECT_GT(ExpectNoOtherWordMovesTheHandles(pane.get(), cuts[1], cuts[0], sizeof(XCut)), 0)
          << "the key keeps the cut's fields, not its whole bytes";
    }
  }
}

TEST_F(HandlePlacementKeyTest, TheKeyHoldsWhileNothingChangesAndAgainWhenAValueIsBack) {
  XElement* e = Circle(10, 20, 80);
  inspector.shown = e;
  doc->itsTool = 5;
  pane->PlaceHandles();
  const Placed first = Read(pane.get());
  // Asked again with nothing changed: the same handles, the key still held.
  IntRect area{1, 1, -1, -1};
  pane->GetHandlesArea(&area);
  pane->PlaceHandles();
  EXPECT_TRUE(Read(pane.get()) == first);
  EXPECT_TRUE(pane->itsPlacementKey.Matches(pane.get()));
  EXPECT_TRUE(pane->itsPlacementKey.HandlesMatch(pane.get()));
  // The key compares values, not a count of changes: a value put back is
  // the placement's input again.
  e->Width = 81;
  EXPECT_FALSE(pane->itsPlacementKey.Matches(pane.get()));
  e->Width = 80;
  EXPECT_TRUE(pane->itsPlacementKey.Matches(pane.get()));
}

}  // namespace
