// Cutting paths by real cuts: what a rectangle and a line keep, the walk
// over a closed path's seam, the pieces replicated into the tiles of a
// frame (mirrored tiles reversed), the stop flag, the compound's cutting
// into a target element and the element's cut jobs. Expected places are
// worked out from the plane geometry of the shapes.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

#include "colour/PaintStyle.h"
#include "element_kinds/Cut.h"
#include "elements/CurveElement.h"
#include "elements/ElementAngles.h"
#include "elements/ElementServices.h"
#include "foundation/PtrArray.h"
#include "geometry/CompoundSpline.h"
#include "geometry/CurveData.h"
#include "geometry/Cutting.h"
#include "geometry/SplinePoints.h"
#include "tests/element_kinds/CutTestHelpers.h"

namespace {

using cut_test::CutSetup;

struct Curves {
  CPtrArray<CurveDataObject> list{10, false};
  ~Curves() { list.DeleteAll(); }
  int32_t Count() const { return list.GetCount(); }
  const CurveDataObject* At(int32_t i) const { return list.GetItem(i + 1); }
};

PathSegment Seg(PathPoint a, PathPoint b, PathPoint c, PathPoint d) {
  PathSegment s{};
  s.p0 = a, s.p1 = b, s.p2 = c, s.p3 = d;
  return s;
}

PathSegment Straight(PathPoint a, PathPoint b) {
  return Seg(a, {a.x + (b.x - a.x) / 3, a.y + (b.y - a.y) / 3},
             {a.x + 2 * (b.x - a.x) / 3, a.y + 2 * (b.y - a.y) / 3}, b);
}

std::unique_ptr<CurveDataObject> CurveOf(const std::vector<PathSegment>& segments, bool closed = false) {
  auto curve = std::make_unique<CurveDataObject>();
  curve->AllocateSegments(int32_t(segments.size()));
  for (size_t i = 0; i < segments.size(); ++i) curve->GetSegments()[i] = segments[i];
  curve->SetSegmentCount(int32_t(segments.size()));
  curve->SetClosed(closed ? 1 : 0);
  curve->ComputeBounds(nullptr, nullptr);
  curve->ComputeControlBounds(nullptr);
  return curve;
}

// The circle of radius r about the origin, from (r, 0) counterclockwise, in
// four quarter arcs.
std::unique_ptr<CurveDataObject> Circle(double r) {
  const double k = 0.5522847498307936 * r;
  return CurveOf({Seg({r, 0}, {r, k}, {k, r}, {0, r}), Seg({0, r}, {-k, r}, {-r, k}, {-r, 0}),
                  Seg({-r, 0}, {-r, -k}, {-k, -r}, {0, -r}), Seg({0, -r}, {k, -r}, {r, -k}, {r, 0})},
                 true);
}

PathPoint Start(const CurveDataObject* c) {
  return c->GetSegments()[0].p0;
}
PathPoint End(const CurveDataObject* c) {
  return c->GetSegments()[c->GetSegmentCount() - 1].p3;
}

void ExpectPoint(const PathPoint& p, double x, double y, double tolerance = 1e-6) {
  EXPECT_NEAR(p.x, x, tolerance);
  EXPECT_NEAR(p.y, y, tolerance);
}

PathPoint Eval(const PathSegment& s, double t) {
  const double u = 1 - t;
  return PathPoint{u * u * u * s.p0.x + 3 * u * u * t * s.p1.x + 3 * u * t * t * s.p2.x + t * t * t * s.p3.x,
                   u * u * u * s.p0.y + 3 * u * u * t * s.p1.y + 3 * u * t * t * s.p2.y + t * t * t * s.p3.y};
}

// Cuts the curve by the cut (plain, replicated into its tiles).
int32_t Cut(const XCut& cut, CurveDataObject* curve, Curves* out, const XElement* element,
            const CDocument* document = nullptr) {
  SplinePoints path(nullptr, 0, 0, nullptr);
  CutRequest request;
  request.curve = curve;
  request.element = element;
  request.cut = &cut;
  request.checkStop = document != nullptr;
  request.document = document;
  request.output = &out->list;
  return path.SplitAtLineCrossings(&request);
}

class CuttingTest : public ::testing::Test {
 protected:
  // A rectangle 20 wide and 6 high about the origin that clips and does not
  // tile: sides at x = +-10 and y = +-3.
  void SetUp() override {
    cut_test::Apply(&itsRectangle, CutSetup{kKindCutSquare, 20, 6, 1, 1, 0, 0, false, true});
  }

  XCut itsRectangle;
  XCurve itsMember;
};

TEST_F(CuttingTest, APathThatNeverCrossesIsKeptWholeOrDropped) {
  auto inside = CurveOf({Straight({-5, 1}, {0, 2}), Straight({0, 2}, {5, -1})});
  Curves kept;
  EXPECT_EQ(Cut(itsRectangle, inside.get(), &kept, &itsMember), 0);
  ASSERT_EQ(kept.Count(), 1);
  EXPECT_EQ(kept.At(0)->GetSegmentCount(), 2);
  ExpectPoint(Start(kept.At(0)), -5, 1, 0);
  ExpectPoint(End(kept.At(0)), 5, -1, 0);

  auto outside = CurveOf({Straight({-5, 4}, {5, 5})});
  Curves none;
  EXPECT_EQ(Cut(itsRectangle, outside.get(), &none, &itsMember), 0);
  EXPECT_EQ(none.Count(), 0);

  // A cut that does not clip draws its sides but cuts nothing.
  XCut guide;
  cut_test::Apply(&guide, CutSetup{kKindCutSquare, 20, 6, 1, 1, 0, 0, false, false});
  Curves all;
  Cut(guide, outside.get(), &all, &itsMember);
  EXPECT_EQ(all.Count(), 1);
}

TEST_F(CuttingTest, ALineCrossingOnceIsKeptFromTheCrossingToItsEnd) {
  auto line = CurveOf({Straight({15, 1}, {5, 1})});
  Curves pieces;
  Cut(itsRectangle, line.get(), &pieces, &itsMember);
  ASSERT_EQ(pieces.Count(), 1);
  ExpectPoint(Start(pieces.At(0)), 10, 1);
  ExpectPoint(End(pieces.At(0)), 5, 1, 0);
  EXPECT_EQ(pieces.At(0)->IsClosed(), 0);
}

TEST_F(CuttingTest, AClosedCircleCrossingFourTimesGivesTwoArcsNoneSplitAtTheSeam) {
  // Radius 5 crosses y = 3 and y = -3 at x = +-4; the seam (5, 0) lies on
  // the right arc.
  auto circle = Circle(5);
  Curves arcs;
  EXPECT_EQ(Cut(itsRectangle, circle.get(), &arcs, &itsMember), 0);
  ASSERT_EQ(arcs.Count(), 2);
  // In the order of the walk, which starts at the first crossing (4, 3):
  // the left arc, then the right arc running on over the seam.
  ExpectPoint(Start(arcs.At(0)), -4, 3, 1e-3);
  ExpectPoint(End(arcs.At(0)), -4, -3, 1e-3);
  ExpectPoint(Start(arcs.At(1)), 4, -3, 1e-3);
  ExpectPoint(End(arcs.At(1)), 4, 3, 1e-3);
  EXPECT_NEAR(Start(arcs.At(1)).y, -3, 1e-9);  // on the side itself
  for (int32_t a = 0; a < 2; ++a) {
    const CurveDataObject* arc = arcs.At(a);
    EXPECT_EQ(arc->GetSegmentCount(), 2);
    EXPECT_EQ(arc->IsClosed(), 0);
    for (int32_t i = 0; i < arc->GetSegmentCount(); ++i) {
      const PathSegment& s = arc->GetSegments()[i];
      if (i > 0) ExpectPoint(s.p0, arc->GetSegments()[i - 1].p3.x, arc->GetSegments()[i - 1].p3.y, 0);
      for (int k = 0; k <= 10; ++k) {
        const PathPoint p = Eval(s, k / 10.0);
        EXPECT_LE(std::fabs(p.y), 3 + 1e-9);
        EXPECT_NEAR(std::hypot(p.x, p.y), 5, 2e-3);  // the quarter-arc cubic's own error
      }
    }
  }
  // The right arc passes the seam inside one piece.
  ExpectPoint(arcs.At(1)->GetSegments()[0].p3, 5, 0, 0);
}

TEST_F(CuttingTest, ALineCutKeepsTheSideWithoutNegativeOrientation) {
  // The line cut of width 20 runs from (10, 0) to (-10, 0): its left, the
  // side kept, lies below; reversed it runs the other way and keeps above.
  for (int32_t reversed : {0, 1}) {
    XCut line;
    cut_test::Apply(&line, CutSetup{kKindCutLine, 20, 0, 1, 1, reversed, 0, false, true});
    auto vertical = CurveOf({Straight({0, -5}, {0, 5})});
    Curves pieces;
    Cut(line, vertical.get(), &pieces, &itsMember);
    ASSERT_EQ(pieces.Count(), 1);
    if (reversed) {
      ExpectPoint(Start(pieces.At(0)), 0, 0);
      ExpectPoint(End(pieces.At(0)), 0, 5, 0);
    } else {
      ExpectPoint(Start(pieces.At(0)), 0, -5, 0);
      ExpectPoint(End(pieces.At(0)), 0, 0);
    }
    // Beyond the line's own length the cut goes on: it has no limits.
    auto far = CurveOf({Straight({50, 5}, {50, -5})});
    Curves farPieces;
    Cut(line, far.get(), &farPieces, &itsMember);
    EXPECT_EQ(farPieces.Count(), 1);
  }
}

TEST_F(CuttingTest, ATiledFrameReplicatesIntoEveryTileAndMirroredTilesRunReversed) {
  // The third frame kind, tiles 10 by 4, four columns and three rows: a
  // band of tiles along each side, the corner cells cut at their mitres.
  XCut frame;
  cut_test::Apply(&frame, CutSetup{kKindCutFrame3, 10, 4, 4, 3, 0, 0, true, true});
  // A bent path near the middle of tile (0,0), on the kept side of every
  // mitre, so that every copy stays whole.
  const PathPoint a{-0.5, 0.3}, b{0.3, 0.3}, c{0.8, 0.9};
  auto bent = CurveOf({Straight(a, b), Straight(b, c)});
  Curves copies;
  EXPECT_EQ(Cut(frame, bent.get(), &copies, &itsMember), 0);

  int32_t expected = 0;
  for (int32_t side = 0; side < frame.GetTiledSideCount(); ++side) {
    for (int32_t row = 0; row < frame.GetTileCountAcrossSide(side); ++row) {
      for (int32_t column = 0; column < frame.GetTileCountOnSide(side); ++column) {
        ++expected;
        SCOPED_TRACE(testing::Message() << "side " << side << " column " << column << " row " << row);
        const auto from = cut_test::Map(frame, {a.x, a.y}, side, column, row);
        const auto to = cut_test::Map(frame, {c.x, c.y}, side, column, row);
        const bool reversed = frame.NeedsPathInvertion(side, column, row);
        // A mirror image: the mapping turns orientation round.
        EXPECT_EQ(reversed, cut_test::MappingDeterminant(frame, side, column, row) < 0);
        int found = 0;
        for (int32_t i = 0; i < copies.Count(); ++i) {
          const PathPoint s = Start(copies.At(i)), e = End(copies.At(i));
          const auto& first = reversed ? to : from;
          const auto& last = reversed ? from : to;
          if (std::hypot(s.x - first[0], s.y - first[1]) < 1e-9 &&
              std::hypot(e.x - last[0], e.y - last[1]) < 1e-9)
            ++found;
        }
        EXPECT_EQ(found, 1);
      }
    }
  }
  EXPECT_EQ(expected, 14);
  EXPECT_EQ(copies.Count(), expected);
}

TEST_F(CuttingTest, TheCornerCellsOfAFrameAreCutAtTheirMitresAndJoined) {
  XCut frame;
  cut_test::Apply(&frame, CutSetup{kKindCutFrame3, 10, 4, 4, 3, 0, 0, true, true});
  // Across the whole of tile (0,0) at y = 1. In the bottom left corner cell
  // the mitre from (-5, -2) to (-1, 2) cuts the bottom band's copy at
  // (-2, 1), keeping its right; the left column's copy (x = -2, from y =
  // -1.5 to 7.5) keeps its upper part from the same point. The two meet
  // there and are joined into one path round the corner.
  auto across = CurveOf({Straight({-4.5, 1}, {4.5, 1})});
  Curves copies;
  Cut(frame, across.get(), &copies, &itsMember);
  int found = 0;
  for (int32_t i = 0; i < copies.Count(); ++i) {
    const CurveDataObject* c = copies.At(i);
    const PathPoint s = Start(c), e = End(c);
    if (std::hypot(e.x - 4.5, e.y - 1) > 1e-9) continue;
    ++found;
    ASSERT_EQ(c->GetSegmentCount(), 2);
    ExpectPoint(s, -2, 7.5, 1e-9);
    ExpectPoint(c->GetSegments()[0].p3, -2, 1);
    ExpectPoint(c->GetSegments()[1].p0, -2, 1);
  }
  EXPECT_EQ(found, 1);
  // Four corners join eight pieces into four; six tiles stay apart.
  EXPECT_EQ(copies.Count(), 14 - 4);
}

TEST_F(CuttingTest, TheStopFlagEndsCuttingWithNothingMade) {
  static char stopping;
  const CDocument* document = reinterpret_cast<const CDocument*>(&stopping);
  ElementDocumentServices services;
  services.GetStopFlag = [](const CDocument* d) {
    return d == reinterpret_cast<const CDocument*>(&stopping);
  };
  InstallElementDocumentServices(services);

  auto circle = Circle(5);
  Curves pieces;
  EXPECT_EQ(Cut(itsRectangle, circle.get(), &pieces, &itsMember, document), 1);
  EXPECT_EQ(pieces.Count(), 0);
  // Nothing crossed: the stop is seen while the tiles are filled.
  XCut tiled;
  cut_test::Apply(&tiled, CutSetup{kKindCutSquare, 20, 20, 3, 3, 0, 0, true, false});
  Curves copies;
  EXPECT_EQ(Cut(tiled, circle.get(), &copies, &itsMember, document), 1);
  EXPECT_EQ(copies.Count(), 0);
  EXPECT_EQ(Cut(tiled, circle.get(), &copies, &itsMember), 0);
  EXPECT_EQ(copies.Count(), 9);
}

TEST_F(CuttingTest, JoiningJoinsCurvesWhoseEndsMeet) {
  Curves list;
  list.list.Append(CurveOf({Straight({0, 0}, {1, 0})}).release());
  list.list.Append(CurveOf({Straight({5, 5}, {6, 6})}).release());
  list.list.Append(CurveOf({Straight({2, 0}, {1, 0})}).release());   // meets the first end to end
  list.list.Append(CurveOf({Straight({0, 0}, {0, -1})}).release());  // meets the first start to start
  EXPECT_EQ(SplinePoints::JoinCurvesInList(&list.list), 2);
  EXPECT_EQ(list.At(0)->GetSegmentCount(), 3);
  ExpectPoint(Start(list.At(0)), 0, -1, 0);
  ExpectPoint(End(list.At(0)), 2, 0, 0);
}

TEST_F(CuttingTest, ReplicatingGivesToTheBitTheCopiesOfEachTileJoined) {
  // The plain way, written out here: the curve copied into every tile
  // (mapped, mirrored copies reversed, closed when the ends meet), the
  // copies of a side joined, the corner cells cut and all joined again.
  // Replicating must give the same curves, every field of every segment to
  // the bit, the closed flags and the order. The pieces are chosen to meet
  // across tile edges (joined, some turned round), to close on themselves
  // and to stay apart; widths differ at every end and side and the derived
  // fields are set, so that a turn or a copy of the wrong kind shows.
  // Corners about the cuts' centre (3, -2).
  auto piece = [](const std::vector<PathPoint>& corners, bool closed) {
    std::vector<PathSegment> segments;
    for (size_t i = 0; i + 1 < corners.size(); ++i) {
      const PathPoint a{corners[i].x + 3, corners[i].y - 2}, b{corners[i + 1].x + 3, corners[i + 1].y - 2};
      PathSegment s = Straight(a, b);
      s.p1.x += 0.125;
      s.startWidth1 = 1 + double(i), s.startWidth2 = 2 + double(i);
      s.endWidth1 = 3 + double(i), s.endWidth2 = 4 + double(i);
      s.noWidth = int32_t(i % 2);
      s.diff1 = {0.5 + double(i), -0.5}, s.diff2 = {1e-3, 7}, s.diff3 = {-0.0, 9};
      s.endStep = {11, 13}, s.polylineLength = 17.5 + double(i);
      s.stepCount = int32_t(i) + 3, s.kind = 2;
      segments.push_back(s);
    }
    return CurveOf(segments, closed);
  };
  struct Case {
    CutSetup setup;
    double tileRotation, skew;
  };
  const Case cases[] = {
      {CutSetup{kKindCutSquare, 10, 0, 4, 3, 0, 0, true, true}, 0, 0},
      {CutSetup{kKindCutSquare, 10, 6, 3, 4, 1, 0, true, true}, 30, 10},
      {CutSetup{kKindCutSquare, 10, 0, 2, 2, 1, 1, true, false}, -90, 0},
      {CutSetup{kKindCutTriangle60, 10, 0, 6, 2, 0, 1, true, true}, 0, 0},
      {CutSetup{kKindCutTriangle90, 10, 0, 5, 2, 1, 0, true, true}, 15, -5},
      {CutSetup{kKindCutLine, 10, 0, 1, 1, 0, 0, true, true}, 0, 0},
      {CutSetup{kKindCutFrame1, 10, 3, 1, 1, 0, 0, true, true}, 0, 0},
      {CutSetup{kKindCutFrame2, 10, 3, 1, 1, 0, 0, true, true}, 0, 0},
      {CutSetup{kKindCutFrame3, 10, 4, 4, 3, 0, 0, true, true}, 0, 0},
      {CutSetup{kKindCutFrame3, 10, 4, 3, 3, 1, 1, true, true}, 45, 0},
  };
  std::vector<std::unique_ptr<CurveDataObject>> pieces;
  pieces.push_back(piece({{-5, 1}, {0, 1.5}, {5, 2}}, false));            // edge to edge
  pieces.push_back(piece({{-5, -5}, {0, 0}, {5, 5}}, false));             // corner to corner
  pieces.push_back(piece({{1, 1}, {2, 1}, {2, 2}, {1, 1}}, true));        // a loop
  pieces.push_back(piece({{-4.5, 1}, {0, 1}, {4.5, 1}}, false));          // across, cut at mitres
  pieces.push_back(piece({{0.5, -5}, {0.5, 0}, {0.25, 3}, {0.5, 5}}, false));  // bottom to top
  auto bits = [](double v) { return std::bit_cast<uint64_t>(v); };
  auto same = [&](const PathSegment& a, const PathSegment& b) {
    const double da[] = {a.p0.x, a.p0.y, a.p1.x, a.p1.y, a.p2.x, a.p2.y, a.p3.x, a.p3.y, a.diff1.x, a.diff1.y,
                         a.diff2.x, a.diff2.y, a.diff3.x, a.diff3.y, a.endStep.x, a.endStep.y, a.startWidth1,
                         a.startWidth2, a.endWidth1, a.endWidth2, a.polylineLength};
    const double db[] = {b.p0.x, b.p0.y, b.p1.x, b.p1.y, b.p2.x, b.p2.y, b.p3.x, b.p3.y, b.diff1.x, b.diff1.y,
                         b.diff2.x, b.diff2.y, b.diff3.x, b.diff3.y, b.endStep.x, b.endStep.y, b.startWidth1,
                         b.startWidth2, b.endWidth1, b.endWidth2, b.polylineLength};
    for (size_t i = 0; i < std::size(da); ++i)
      if (bits(da[i]) != bits(db[i])) return false;
    return a.stepCount == b.stepCount && a.kind == b.kind && a.noWidth == b.noWidth;
  };
  for (const Case& c : cases) {
    XCut cut;
    cut_test::Apply(&cut, c.setup);
    cut.CenterX = 3;
    cut.CenterY = -2;
    SetElementAngle(&cut, ElementAngle::kRealPovorot, c.tileRotation);
    cut.RealSkewX = c.skew;
    for (size_t k = 0; k < pieces.size(); ++k) {
      SCOPED_TRACE(testing::Message() << "kind " << c.setup.kind << " hd " << c.setup.hd << " vd " << c.setup.vd
                                      << " piece " << k);
      const CurveDataObject* curve = pieces[k].get();
      SplinePoints path(nullptr, 0, 0, nullptr);
      CutRequest request;
      request.curve = pieces[k].get();
      request.element = &itsMember;
      request.cut = &cut;
      Curves made;
      request.output = &made.list;
      ASSERT_EQ(path.ReplicateByCutTiles(curve, &request), 0);

      Curves all;
      for (int32_t side = 0; side < cut.GetTiledSideCount(); ++side) {
        Curves copies;
        for (int32_t row = 0; row < cut.GetTileCountAcrossSide(side); ++row) {
          for (int32_t column = 0; column < cut.GetTileCountOnSide(side); ++column) {
            auto copy = std::make_unique<CurveDataObject>();
            const int32_t n = curve->GetSegmentCount();
            copy->AllocateSegments(n);
            for (int32_t i = 0; i < n; ++i) copy->GetSegments()[i] = curve->GetSegments()[i];
            copy->SetSegmentCount(n);
            for (int32_t i = 0; i < n; ++i) {
              PathSegment& s = copy->GetSegments()[i];
              for (PathPoint* q : {&s.p0, &s.p1, &s.p2, &s.p3}) {
                double p[2] = {q->x, q->y};
                cut.MapPointToTile(p, side, column, row);
                *q = PathPoint{p[0], p[1]};
              }
            }
            if (cut.NeedsPathInvertion(side, column, row)) copy->Reverse();
            copy->CloseCurve(-1, 1e-10);
            copies.list.Append(copy.release());
          }
        }
        SplinePoints::JoinCurvesInList(&copies.list);
        if (c.setup.kind == kKindCutFrame3) {
          ASSERT_EQ(path.SplitCurvesAtLines(&request, &copies.list, side), 0);
        }
        for (int32_t i = 1; i <= copies.Count(); ++i) all.list.Append(copies.list.GetItem(i));
        while (copies.Count() > 0) copies.list.RemoveAt(copies.Count());
      }
      if (c.setup.kind == kKindCutFrame3) SplinePoints::JoinCurvesInList(&all.list);

      ASSERT_EQ(made.Count(), all.Count());
      bool joined = false;
      for (int32_t i = 0; i < made.Count(); ++i) {
        const CurveDataObject* a = made.At(i);
        const CurveDataObject* b = all.At(i);
        ASSERT_EQ(a->GetSegmentCount(), b->GetSegmentCount()) << "curve " << i;
        EXPECT_EQ(a->IsClosed(), b->IsClosed()) << "curve " << i;
        joined = joined || a->GetSegmentCount() > curve->GetSegmentCount();
        for (int32_t j = 0; j < a->GetSegmentCount(); ++j)
          EXPECT_TRUE(same(a->GetSegments()[j], b->GetSegments()[j])) << "curve " << i << " segment " << j;
      }
      if (k == 0 && c.setup.kind == kKindCutSquare) {
        EXPECT_TRUE(joined);
      }
    }
  }
}

}  // namespace
