// The subview hit test of a view with many panes (answered through a grid
// once the layout holds still) against a walk over the panes' known window
// rectangles, through moves, hiding, deleting, adding, reordering and a
// scrolled enclosure.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "framework/Panorama.h"
#include "tests/framework/ViewTestSupport.h"

namespace {

struct Placed {
  FillPane* pane;
  int32_t h, v, width, height;  // position in the container, size
  bool visible = true;
  bool sensitive = true;
};

// The container sits at (kContainerH, kContainerV) in the root with the size
// below; its panes are clipped to it.
constexpr int32_t kContainerH = 7, kContainerV = 5, kContainerWidth = 300, kContainerHeight = 200;

// The front-most visible pane whose clipped window rectangle holds the
// point, or null when there is none or it is not mouse-sensitive.
CView* Expected(const std::vector<Placed>& panes, int32_t scrollH, int32_t scrollV, const IntPoint& p) {
  for (auto it = panes.rbegin(); it != panes.rend(); ++it) {
    if (!it->visible) continue;
    const int32_t left = std::max(kContainerH, kContainerH + it->h - scrollH);
    const int32_t top = std::max(kContainerV, kContainerV + it->v - scrollV);
    const int32_t right = std::min(kContainerH + kContainerWidth, kContainerH + it->h - scrollH + it->width);
    const int32_t bottom = std::min(kContainerV + kContainerHeight, kContainerV + it->v - scrollV + it->height);
    if (p.h >= left && p.h < right && p.v >= top && p.v < bottom) return it->sensitive ? it->pane : nullptr;
  }
  return nullptr;
}

// Every point of the container and a border round it, asked twice (the first
// look-up after a change walks, the second uses the grid).
void ExpectAllPoints(CView* container, const std::vector<Placed>& panes, const char* step, int32_t scrollH = 0,
                     int32_t scrollV = 0) {
  for (int pass = 0; pass < 2; ++pass) {
    int failures = 0;
    for (int32_t v = kContainerV - 3; v < kContainerV + kContainerHeight + 3; ++v)
      for (int32_t h = kContainerH - 3; h < kContainerH + kContainerWidth + 3; ++h) {
        const IntPoint p{v, h};
        if (container->FindSubviewAt(p) != Expected(panes, scrollH, scrollV, p) && ++failures <= 3)
          ADD_FAILURE() << step << " pass " << pass << " at (" << h << ", " << v << ")";
      }
  }
}

// The walk from the front over the subviews, through each one's own tests.
CView* Walk(CView* container, const IntPoint& p) {
  CPtrArray<CView>* subviews = container->GetSubviews();
  for (int32_t i = subviews->GetCount(); i >= 1; --i) {
    CView* view = subviews->GetItem(i);
    if (view->IsVisible() && view->ContainsPoint(p)) return view->IsMouseSensitive() ? view : nullptr;
  }
  return nullptr;
}

// A fixed pseudo-random layout: small panes, some overlapping, a few large
// ones spanning much of the container, some partly outside it.
template <class Container>
std::vector<Placed> Populate(Container* container, int count, int32_t sizing = 0) {
  std::vector<Placed> panes;
  uint32_t seed = 12345;
  auto next = [&seed](uint32_t range) {
    seed = seed * 1103515245u + 12345u;
    return int32_t((seed >> 8) % range);
  };
  for (int i = 0; i < count; ++i) {
    const bool large = i % 37 == 5;
    const int32_t width = large ? 120 + next(150) : 3 + next(25);
    const int32_t height = large ? 80 + next(100) : 3 + next(20);
    const int32_t h = next(kContainerWidth + 20) - 10, v = next(kContainerHeight + 20) - 10;
    Placed placed{new FillPane(container, width, height, h, v, sizing, sizing == 0 ? 2 : sizing), h, v, width, height};
    placed.sensitive = i % 11 != 3;
    placed.pane->SetMouseSensitive(placed.sensitive);
    panes.push_back(placed);
  }
  return panes;
}

}  // namespace

TEST(HitGrid, ManyPanesAnswerAsTheWalkFromTheFront) {
  TestRootView root(400, 300);
  auto* container = new FillPane(&root, kContainerWidth, kContainerHeight, kContainerH, kContainerV);
  std::vector<Placed> panes = Populate(container, 400);
  ExpectAllPoints(container, panes, "built");

  panes[10].pane->MoveTo(150, 90, false);
  panes[10].h = 150, panes[10].v = 90;
  panes[398].pane->MoveTo(-5, 190, false);
  panes[398].h = -5, panes[398].v = 190;
  ExpectAllPoints(container, panes, "moved");

  for (int i : {3, 40, 200, 399}) {
    panes[size_t(i)].pane->Hide();
    panes[size_t(i)].visible = false;
  }
  ExpectAllPoints(container, panes, "hidden");
  panes[200].pane->Show();
  panes[200].visible = true;
  ExpectAllPoints(container, panes, "shown again");

  delete panes[250].pane;
  panes.erase(panes.begin() + 250);
  delete panes[0].pane;
  panes.erase(panes.begin());
  ExpectAllPoints(container, panes, "deleted");

  Placed added{new FillPane(container, 60, 40, 100, 50), 100, 50, 60, 40};
  added.pane->SetMouseSensitive(true);
  panes.push_back(added);
  ExpectAllPoints(container, panes, "added on top");

  // Moved to the back of the list: every other pane now lies above it.
  container->GetSubviews()->MoveToFirst(added.pane);
  NoteViewLayoutChanged();
  panes.insert(panes.begin(), panes.back());
  panes.pop_back();
  ExpectAllPoints(container, panes, "sent to the back");

  // A sensitivity change needs no new layout: the answer is checked after.
  panes[100].pane->SetMouseSensitive(false);
  panes[100].sensitive = false;
  ExpectAllPoints(container, panes, "made insensitive");
}

TEST(HitGrid, AScrolledPanoramaAnswersAsTheWalk) {
  TestRootView root(400, 300);
  auto* panorama = new CPanorama(&root, nullptr, kContainerWidth, kContainerHeight, kContainerH, kContainerV, 0, 2);
  Populate(panorama, 300, kSizeScrollsWithContent);
  for (const auto& step : {IntPoint{0, 0}, IntPoint{21, 13}, IntPoint{-8, 40}}) {
    panorama->ScrollBy(false, false, false, step.h, step.v);
    for (int pass = 0; pass < 2; ++pass) {
      int failures = 0;
      for (int32_t v = 0; v < 300; ++v)
        for (int32_t h = 0; h < 400; ++h) {
          const IntPoint p{v, h};
          if (panorama->FindSubviewAt(p) != Walk(panorama, p) && ++failures <= 3)
            ADD_FAILURE() << "scrolled by (" << step.h << ", " << step.v << ") pass " << pass << " at (" << h << ", "
                          << v << ")";
        }
    }
  }
}
