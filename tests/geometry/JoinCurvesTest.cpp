// Joining the curves of a list: the same joins, in the same order, as
// appending each curve to the first one that takes it, one by one
// (CurveDataObject::AppendCurve), checked against that plain walk on lists
// whose ends meet in every way (end to start, start to end, start to start,
// end to end, within the second tolerance, closing rings).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "foundation/PtrArray.h"
#include "geometry/CurveData.h"
#include "geometry/SplinePoints.h"
#include "tests/geometry/GeometryTestSupport.h"

namespace {

using geometry_test::Line;

struct List {
  CPtrArray<CurveDataObject> list{10, false};
  ~List() { list.DeleteAll(); }
};

void Add(List* l, std::vector<PathPoint> points, double width) {
  auto* curve = new CurveDataObject();
  geometry_test::FillPolyline(*curve, points);
  for (int32_t i = 0; i < curve->GetSegmentCount(); ++i) {
    curve->GetSegments()[i].startWidth1 = width;
    curve->GetSegments()[i].endWidth2 = width + 1;
  }
  l->list.Append(curve);
}

// The plain walk: each curve, from the first on, takes every later curve
// that joins it, the scan starting again after each join.
void ReferenceJoin(CPtrArray<CurveDataObject>* list) {
  for (int32_t i = 1; i < list->GetCount(); ++i) {
    CurveDataObject* curve = list->GetItem(i);
    bool joined = true;
    while (joined && list->GetCount() > 1) {
      joined = false;
      for (int32_t j = i + 1; j <= list->GetCount(); ++j) {
        CurveDataObject* other = list->GetItem(j);
        if (curve->AppendCurve(other, 1e-10)) {
          list->RemoveAt(j);
          delete other;
          joined = true;
          break;
        }
      }
    }
  }
}

TEST(JoinCurves, TheSameJoinsAsAppendingOneByOne) {
  // Pieces of two rings and a chain, listed out of order, some turned round,
  // one end 0.0005 off (joined at the second try), one 0.01 off (not).
  auto fill = [](List* l) {
    Add(l, {{10, 0}, {11, 0}}, 1);
    Add(l, {{0, 0}, {1, 0}, {1, 1}}, 2);
    Add(l, {{0, 1}, {0, 0}}, 3);            // its end meets the start of the second
    Add(l, {{1, 2}, {1, 1}}, 4);            // end to end with the second
    Add(l, {{12, 0.0005}, {11, 0}}, 5);     // end to end with the first, within 0.001
    Add(l, {{0, 1}, {0.5, 2}, {1, 2}}, 6);  // closes the ring
    Add(l, {{20, 20}, {21, 21}}, 7);
    Add(l, {{12, 0.01}, {13, 0}}, 8);  // too far from anything
    Add(l, {{10, 0}, {9, -1}}, 9);     // start to start with the first
    Add(l, {{21, 21}, {22, 20}}, 10);
  };
  List mine, reference;
  fill(&mine);
  fill(&reference);
  EXPECT_EQ(SplinePoints::JoinCurvesInList(&mine.list), 4);
  ReferenceJoin(&reference.list);
  ASSERT_EQ(mine.list.GetCount(), reference.list.GetCount());
  for (int32_t i = 1; i <= mine.list.GetCount(); ++i) {
    const CurveDataObject* a = mine.list.GetItem(i);
    const CurveDataObject* b = reference.list.GetItem(i);
    ASSERT_EQ(a->GetSegmentCount(), b->GetSegmentCount()) << i;
    EXPECT_EQ(a->IsClosed(), b->IsClosed()) << i;
    EXPECT_EQ(
        std::memcmp(a->GetSegments(), b->GetSegments(), sizeof(PathSegment) * size_t(a->GetSegmentCount())),
        0)
        << i;
    EXPECT_EQ(a->AreBoundsValid(), b->AreBoundsValid());
  }
  // The ring closed; the chain through the near end did not close.
  EXPECT_EQ(mine.list.GetItem(2)->IsClosed(), 1);
  EXPECT_EQ(mine.list.GetItem(1)->IsClosed(), 0);
  EXPECT_EQ(SplinePoints::JoinCurvesInList(nullptr), 0);
}

}  // namespace
