#include "geometry/Cutting.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <memory>
#include <vector>

#include "foundation/Errors.h"
#include "foundation/MemBlock.h"
#include "foundation/Numbers.h"
#include "foundation/PtrArray.h"
#include "geometry/CurveData.h"
#include "geometry/KernelServices.h"
#include "geometry/LineCrossings.h"
#include "geometry/SplinePoints.h"

namespace {

using CurveList = CPtrArray<CurveDataObject>;

// Deletes the curves a list still holds when it goes (on every way out).
struct OwnedCurves {
  CurveList list{10, false};
  ~OwnedCurves() { list.DeleteAll(); }
};

// Frees a record array on every way out.
struct OwnedRecords {
  IntersectionRecord* records = nullptr;
  int32_t count = 0;
  ~OwnedRecords() { DisposeBlock(records); }
};

bool StopRequested(const CutRequest* request) {
  if (!request->checkStop || !request->document) return false;
  auto stop = GetKernelServices().IsStopRequested;
  return stop && stop(request->document);
}

// A new curve holding exactly the segments of another (no spare room), with
// its closed flag; bounds and flags stay to be computed.
CurveDataObject* NewCopyOf(const CurveDataObject* curve) {
  auto copy = std::make_unique<CurveDataObject>();
  const int32_t n = curve->GetSegmentCount();
  copy->AllocateSegments(n);
  std::memcpy(copy->GetSegments(), curve->GetSegments(), sizeof(PathSegment) * size_t(n));
  copy->SetSegmentCount(n);
  copy->SetClosed(curve->IsClosed());
  return copy.release();
}

// The segment ready for evaluation: one not prepared is prepared on a copy.
const PathSegment* Prepared(const PathSegment* s, PathSegment* storage) {
  if (s->kind != kSegmentUndefined || !IsSegmentDefined(s)) return s;
  *storage = *s;
  PrepareSegment(storage, nullptr, nullptr, nullptr, nullptr);
  return storage;
}

// A place on the curve: a segment and a parameter on it.
struct Place {
  int32_t segment;
  double t;
};

// A stretch of the curve from one place to another in the direction of
// travel; on a closed curve it may run on past the last segment to the
// first (a stretch from a place to itself there is the whole loop).
struct Stretch {
  Place from;
  Place to;
  bool wraps;
};

// Segments stepped over from the start segment to the end segment.
int32_t SegmentSteps(const Stretch& s, int32_t n) {
  if (!s.wraps) return s.to.segment - s.from.segment;
  int32_t steps = (s.to.segment - s.from.segment + n) % n;
  if (steps == 0 && s.to.t <= s.from.t) steps = n;
  return steps;
}

// The pieces of one walk: the buffer a piece is written into and what
// becomes of a finished piece.
class PieceWriter {
 public:
  PieceWriter(const SplinePoints* path, const CutRequest* request, int32_t side, bool tiled, CurveList* list,
              int32_t room)
      : itsPath(path), itsRequest(request), itsTiled(tiled), itsList(list), itsSide(side) {
    itsCurve = request->curve;
    itsSegments = itsCurve->GetSegments();
    itsCount = itsCurve->GetSegmentCount();
    itsRoom = room > 0 ? room : 1;
    itsPiece.AllocateSegments(itsRoom);
  }

  int32_t Side() const { return itsSide; }

  // Writes the stretch into the piece buffer.
  void Write(const Stretch& s) {
    const int32_t steps = SegmentSteps(s, itsCount);
    if (steps == 0) {
      WritePart(s.from.segment, s.from.t, s.to.t);
      return;
    }
    WritePart(s.from.segment, s.from.t, 1);
    for (int32_t k = 1; k < steps; ++k) WritePart((s.from.segment + k) % itsCount, 0, 1);
    WritePart(s.to.segment, 0, s.to.t);
  }

  // Hands the piece on and empties the buffer: into the list when tiled,
  // else replicated over the tiles. 1 when the replication was stopped.
  int32_t Finish() {
    const int32_t n = itsPiece.GetSegmentCount();
    if (n == 0) return 0;
    int32_t result = 0;
    if (itsTiled) {
      if (itsList) {
        itsPiece.CloseCurve(-1, kNearlyEqualTolerance);
        itsList->Append(NewCopyOf(&itsPiece));
      }
    } else {
      result = itsPath->ReplicateByCutTiles(&itsPiece, itsRequest);
    }
    itsPiece.SetSegmentCount(0);
    itsPiece.SetClosed(0);
    return result;
  }

 private:
  // The part [u, v] of segment i: whole, as a sub-segment, or nothing when it
  // spans no parameter.
  void WritePart(int32_t i, double u, double v) {
    if (!(v > u)) return;
    const PathSegment* source = &itsSegments[i];
    if (u == 0 && v == 1) {
      Put(*source);
      return;
    }
    PathSegment storage;
    const PathSegment* s = Prepared(source, &storage);
    PathSegment sub{};
    PathPoint a, b, da, db;
    itsPath->EvaluatePoint(s, &a, u);
    itsPath->EvaluatePoint(s, &b, v);
    itsPath->EvaluateDerivative(s, &da, u);
    itsPath->EvaluateDerivative(s, &db, v);
    const double f = (v - u) / 3;
    sub.p0 = a;
    sub.p1 = PathPoint{a.x + da.x * f, a.y + da.y * f};
    sub.p2 = PathPoint{b.x - db.x * f, b.y - db.y * f};
    sub.p3 = b;
    itsPath->EvaluateWidth(itsRequest->element, s, &sub.startWidth1, &sub.startWidth2, u);
    itsPath->EvaluateWidth(itsRequest->element, s, &sub.endWidth1, &sub.endWidth2, v);
    sub.noWidth = source->noWidth;
    Put(sub);
  }

  void Put(const PathSegment& s) {
    const int32_t n = itsPiece.GetSegmentCount();
    if (n == itsRoom) {
      if (n > kMaxPathSegments || !itsPiece.ResizeSegments(itsRoom + 50)) {
        DebugMessage("BWAHAHAHA!!! Too many points in SplinePoints::MakeSplinePointsFromIntersections()", 1,
                     1);
        ThrowIfNull(nullptr);
      }
      itsRoom += 50;
    }
    itsPiece.GetSegments()[n] = s;
    itsPiece.SetSegmentCount(n + 1);
  }

  const SplinePoints* itsPath;
  const CutRequest* itsRequest;
  bool itsTiled;
  CurveList* itsList;
  int32_t itsSide;
  const CurveDataObject* itsCurve;
  const PathSegment* itsSegments;
  int32_t itsCount;
  int32_t itsRoom;
  CurveDataObject itsPiece;
};

// A point strictly inside the stretch (a point of a cut line at its ends
// would classify as on the line); false when the stretch spans nothing.
bool InteriorPoint(const SplinePoints* path, const CurveDataObject* curve, const Stretch& s,
                   PathPoint* point) {
  const PathSegment* segs = curve->GetSegments();
  const int32_t n = curve->GetSegmentCount();
  const int32_t steps = SegmentSteps(s, n);
  int32_t segment = -1;
  double t = 0;
  if (steps == 0) {
    if (s.to.t > s.from.t) segment = s.from.segment, t = (s.from.t + s.to.t) / 2;
  } else if (steps >= 2) {
    segment = (s.from.segment + 1) % n, t = 0.5;
  } else if (s.from.t < 1) {
    segment = s.from.segment, t = (s.from.t + 1) / 2;
  } else if (s.to.t > 0) {
    segment = s.to.segment, t = s.to.t / 2;
  }
  if (segment < 0) return false;
  PathSegment storage;
  path->EvaluatePoint(Prepared(&segs[segment], &storage), point, t);
  return true;
}

int32_t CollectSideCrossings(const CutRequest* request, int32_t side, bool tiled, OwnedRecords* all) {
  const KernelServices& k = GetKernelServices();
  const int32_t lines = tiled ? RequireKernelService(k.GetCutTiledPartCount)(request->cut, side)
                              : RequireKernelService(k.GetCutSideCount)(request->cut);
  for (int32_t i = 0; i < lines; ++i) {
    double start[2] = {0, 0}, end[2] = {0, 0};
    int32_t limitStart = 1, limitEnd = 1;
    const int32_t answer =
        tiled ? RequireKernelService(k.GetCutTiledSide)(request->cut, side, i, start, end, &limitStart,
                                                        &limitEnd)
              : RequireKernelService(k.GetCutSide)(request->cut, i, start, end, &limitStart, &limitEnd);
    if (answer != 1) continue;
    OwnedRecords found;
    const int32_t stopped = request->curve->FindIntersections(
        &found.records, &found.count, PathPoint{start[0], start[1]}, PathPoint{end[0], end[1]}, i,
        limitStart != 0, limitEnd != 0, request->checkStop != 0, request->document);
    if (found.records) SplinePoints::AddIntersections(&all->records, &all->count, found.records, found.count);
    if (stopped) return 1;
  }
  return 0;
}

// A chain of curves joined end to end, each part possibly turned round
// (segment order, ends, handles and width pairs, the sides of each pair
// kept, as joining turns a curve). A part is known by its index, its
// segment count and its ends; its segments are written only once the
// chains are made.
class Chain {
 public:
  struct Part {
    int32_t index;
    bool turned;
  };

  // An empty chain for a curve without segments.
  static Chain Of(int32_t index, int32_t count, const PathPoint& start, const PathPoint& end) {
    Chain c;
    if (count <= 0) return c;
    c.itsCount = count;
    c.itsParts.push_back(Part{index, false});
    c.itsStart = start;
    c.itsEnd = end;
    return c;
  }

  // Appends the other chain where one of the four pairs of ends meets, in
  // the order of CurveDataObject::AppendCurve, with its second try at
  // 0.001. The other chain is left empty when joined.
  bool Append(Chain& other) {
    if (itsCount == 0 || other.itsCount == 0) return false;
    return AppendOnce(other, kNearlyEqualTolerance) || AppendOnce(other, 0.001);
  }

  bool Joined() const { return itsJoined; }
  int32_t Count() const { return itsCount; }
  const std::deque<Part>& Parts() const { return itsParts; }

  // The joined segments in one new block: write(to, part) writes each part.
  template <class WritePart>
  PathSegment* NewJoined(WritePart write) const {
    PathSegment* joined =
        static_cast<PathSegment*>(NewBlock(int64_t(itsCount) * int64_t(sizeof(PathSegment)), 0));
    ThrowIfNull(joined);
    int32_t at = 0;
    for (const Part& part : itsParts) at += write(joined + at, part);
    return joined;
  }

 private:
  static bool Meet(const PathPoint& a, const PathPoint& b, double tolerance) {
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance;
  }

  void TurnRound() {
    std::reverse(itsParts.begin(), itsParts.end());
    for (Part& p : itsParts) p.turned = !p.turned;
    std::swap(itsStart, itsEnd);
  }

  bool AppendOnce(Chain& other, double tolerance) {
    if (Meet(itsEnd, other.itsStart, tolerance)) {
      Take(other, false);
    } else if (Meet(itsStart, other.itsEnd, tolerance)) {
      Take(other, true);
    } else if (Meet(itsStart, other.itsStart, tolerance)) {
      other.TurnRound();
      Take(other, true);
    } else if (Meet(itsEnd, other.itsEnd, tolerance)) {
      other.TurnRound();
      Take(other, false);
    } else {
      return false;
    }
    return true;
  }

  void Take(Chain& other, bool inFront) {
    if (inFront) {
      itsParts.insert(itsParts.begin(), other.itsParts.begin(), other.itsParts.end());
      itsStart = other.itsStart;
    } else {
      itsParts.insert(itsParts.end(), other.itsParts.begin(), other.itsParts.end());
      itsEnd = other.itsEnd;
    }
    itsCount += other.itsCount;
    itsJoined = true;
    other.itsParts.clear();
    other.itsCount = 0;
  }

  std::deque<Part> itsParts;
  PathPoint itsStart{0, 0};
  PathPoint itsEnd{0, 0};
  int32_t itsCount = 0;
  bool itsJoined = false;
};

// The walk of the list: each chain takes every later one that joins it,
// starting the scan again after each join. Answers which chains were taken.
std::vector<bool> JoinChains(std::vector<Chain>* chains) {
  const int32_t n = int32_t(chains->size());
  std::vector<bool> taken(size_t(n), false);
  int32_t left = n;
  for (int32_t i = 0; i < n && left > 1; ++i) {
    if (taken[size_t(i)]) continue;
    bool joined = true;
    while (joined && left > 1) {
      joined = false;
      for (int32_t j = i + 1; j < n; ++j) {
        if (taken[size_t(j)] || !(*chains)[size_t(i)].Append((*chains)[size_t(j)])) continue;
        taken[size_t(j)] = true;
        --left;
        joined = true;
        break;
      }
    }
  }
  return taken;
}

// Makes a joined chain's curve as joining leaves it: all rectangles empty,
// all flags clear, closed when its ends meet within 0.05.
void WriteJoined(CurveDataObject* curve, PathSegment* joined, int32_t count) {
  curve->Clear();
  curve->AdoptSegments(joined);
  curve->SetSegmentCount(count);
  curve->CloseCurve(-1, 0.05);
}

// One copy of a curve in a tile, described until it is written: the ends
// it will have, and whether the cut's mapping mirrors it.
struct TileCopy {
  int32_t along;
  int32_t across;
  bool inverted;
  PathPoint start;
  PathPoint end;
};

// The copies of a curve in every tile of one side joined where they meet,
// each chain written once: the same curves, to the bit, as copying the curve
// into each tile (mapped, mirrored copies reversed, closed when their ends
// meet) and joining the list of copies, without writing each copy twice.
// 1 when stopped.
int32_t ReplicateSide(const CurveDataObject* curve, const CutRequest* request, int32_t side, CurveList* out) {
  const KernelServices& k = GetKernelServices();
  const XCut* cut = request->cut;
  const int32_t rows = RequireKernelService(k.GetCutTileCountAcrossSide)(cut, side);
  const int32_t columns = RequireKernelService(k.GetCutTileCountOnSide)(cut, side);
  auto invertion = RequireKernelService(k.NeedsPathInvertion);
  const PathSegment* source = curve->GetSegments();
  const int32_t n = curve->GetSegmentCount();

  std::vector<TileCopy> copies;
  std::vector<Chain> chains;
  if (rows > 0 && columns > 0) copies.reserve(size_t(rows) * size_t(columns));
  for (int32_t i = 0; i < rows; ++i) {
    for (int32_t j = 0; j < columns; ++j) {
      // The ends alone through the mapping: it maps every point by itself.
      PathSegment ends = source[0];
      ends.p3 = source[n - 1].p3;
      MapSegmentsToCutTile(cut, &ends, 1, side, j, i);
      TileCopy copy{j, i, invertion(cut, side, j, i), ends.p0, ends.p3};
      if (copy.inverted) std::swap(copy.start, copy.end);
      chains.push_back(Chain::Of(int32_t(copies.size()), n, copy.start, copy.end));
      copies.push_back(copy);
      if (StopRequested(request)) return 1;
    }
  }
  const std::vector<bool> taken = JoinChains(&chains);

  // A copy written into place: the source in the order and turn it ends in
  // (the mapping turns with it, point by point), then mapped.
  auto write = [&](PathSegment* to, const Chain::Part& part) {
    const TileCopy& copy = copies[size_t(part.index)];
    if (copy.inverted) {
      CopySegmentsReversed(to, source, n, true);
      if (part.turned) ReverseSegments(to, n, false);
    } else if (part.turned) {
      CopySegmentsReversed(to, source, n, false);
    } else {
      std::memcpy(to, source, sizeof(PathSegment) * size_t(n));
    }
    MapSegmentsToCutTile(cut, to, n, side, copy.along, copy.across);
    return n;
  };
  for (size_t c = 0; c < chains.size(); ++c) {
    if (taken[c]) continue;
    auto made = std::make_unique<CurveDataObject>();
    if (chains[c].Joined()) {
      WriteJoined(made.get(), chains[c].NewJoined(write), chains[c].Count());
    } else {
      made->AllocateSegments(n);
      write(made->GetSegments(), Chain::Part{int32_t(c), false});
      made->SetSegmentCount(n);
      made->CloseCurve(-1, kNearlyEqualTolerance);
    }
    out->Append(made.release());
  }
  return 0;
}

}  // namespace

void MoveCurvesToList(CurveList* destination, CurveList* source) {
  if (!destination || !source || destination == source) return;
  const int32_t n = source->GetCount();
  for (int32_t i = 1; i <= n; ++i) destination->Append(source->GetItem(i));
  while (source->GetCount() > 0) source->RemoveAt(source->GetCount());
}

int32_t SplinePoints::ClassifyPointAgainstLines(const XCut* cut, const PathPoint& point, int32_t side,
                                                bool tiled) {
  if (!cut) return 1;
  const KernelServices& k = GetKernelServices();
  const int32_t n = tiled ? RequireKernelService(k.GetCutTiledPartCount)(cut, side)
                          : RequireKernelService(k.GetCutSideCount)(cut);
  if (n <= 0) return 1;
  int32_t negatives = 0, positives = 0;
  for (int32_t i = 0; i < n; ++i) {
    double start[2] = {0, 0}, end[2] = {0, 0};
    const int32_t answer =
        tiled ? RequireKernelService(k.GetCutTiledSide)(cut, side, i, start, end, nullptr, nullptr)
              : RequireKernelService(k.GetCutSide)(cut, i, start, end, nullptr, nullptr);
    if (answer != 1) continue;
    const int32_t o = Orientation(PathPoint{start[0], start[1]}, PathPoint{end[0], end[1]}, point);
    if (o < 0) ++negatives;
    if (o > 0) ++positives;
  }
  if (n == 1) return negatives == 0 ? 1 : -1;
  return (negatives == 0 || positives == 0) ? 1 : -1;
}

int32_t SplinePoints::SplitAtLineCrossings(const CutRequest* request) const {
  if (!request || !request->curve || !request->curve->HasSegments() || !request->cut) return 0;
  OwnedRecords all;
  if (CollectSideCrossings(request, 0, false, &all) == 1) return 1;
  return MakeSplinePointsFromIntersections(all.records, all.count, request, 0, false, nullptr);
}

int32_t SplinePoints::SplitAtLineCrossingsOfGroup(const CutRequest* request, int32_t side,
                                                  CurveList* list) const {
  if (!request || !request->curve || !request->curve->HasSegments() || !request->cut) return 0;
  if (RequireKernelService(GetKernelServices().GetCutTiledPartCount)(request->cut, side) <= 0) return 0;
  OwnedRecords all;
  if (CollectSideCrossings(request, side, true, &all) == 1) return 1;
  return MakeSplinePointsFromIntersections(all.records, all.count, request, side, true, list);
}

int32_t SplinePoints::MakeSplinePointsFromIntersections(const IntersectionRecord* records, int32_t count,
                                                        const CutRequest* request, int32_t side, bool tiled,
                                                        CurveList* list) const {
  if (!request || !request->curve || !request->curve->HasSegments()) return 0;
  const CurveDataObject* curve = request->curve;
  const int32_t n = curve->GetSegmentCount();
  if (!records) count = 0;
  PieceWriter writer(this, request, side, tiled, list, n + (count > 0 ? count : 0));
  auto inside = [&](const PathPoint& p) {
    return ClassifyPointAgainstLines(request->cut, p, side, tiled) == 1;
  };

  const Place start{0, 0}, end{n - 1, 1};
  if (count <= 0) {
    PathPoint middle;
    PathSegment storage;
    EvaluatePoint(Prepared(&curve->GetSegments()[0], &storage), &middle, 0.5);
    if (!inside(middle)) return 0;
    writer.Write(Stretch{start, end, false});
    return writer.Finish();
  }

  // The stretches between cut points, in the order of the walk: an open
  // curve from its start to its end, a closed one from its first cut point
  // round to it again.
  const bool closed = curve->IsClosed() != 0;
  auto place = [&](int32_t k) { return Place{records[k].segment, records[k].t}; };
  const int32_t stretches = closed ? count : count + 1;
  auto stretch = [&](int32_t k) -> Stretch {
    if (closed) return Stretch{place(k), place((k + 1) % count), k == count - 1};
    return Stretch{k == 0 ? start : place(k - 1), k == count ? end : place(k), false};
  };

  // Each stretch lies wholly on one side of every line, and the state flips
  // at every cut point: the first stretch that spans anything decides.
  bool firstKept = false;
  bool decided = false;
  for (int32_t k = 0; k < stretches && !decided; ++k) {
    PathPoint p;
    if (InteriorPoint(this, curve, stretch(k), &p)) {
      firstKept = inside(p) != (k % 2 == 1);
      decided = true;
    }
  }
  if (!decided) return 0;

  for (int32_t k = 0; k < stretches; ++k) {
    if (firstKept != (k % 2 == 0)) continue;
    writer.Write(stretch(k));
    if (writer.Finish() == 1) return 1;
  }
  return 0;
}

int32_t SplinePoints::ReplicateByCutTiles(const CurveDataObject* curve, const CutRequest* request) const {
  if (!request || !curve || !curve->HasSegments() || !request->cut) return 0;
  const KernelServices& k = GetKernelServices();
  const XCut* cut = request->cut;
  const int32_t sides = RequireKernelService(k.GetCutTiledSideCount)(cut);
  auto across = RequireKernelService(k.GetCutTileCountAcrossSide);
  auto along = RequireKernelService(k.GetCutTileCountOnSide);

  OwnedCurves all;
  int64_t tiles = 0;
  for (int32_t s = 0; s < sides; ++s) {
    const int64_t rows = across(cut, s), columns = along(cut, s);
    if (rows > 0 && columns > 0) tiles += rows * columns;
  }
  if (tiles > kMaxCutTiles) {
    // As the cut draws no tiles then, its members stay as cut by its shape.
    DebugMessage("BWAHAHAHA!!! Too many points in SplinePoints::ReplicateByCutTiles()", 1, 1);
    CurveDataObject* copy = NewCopyOf(curve);
    all.list.Append(copy);
    copy->CloseCurve(-1, kNearlyEqualTolerance);
  } else {
    const bool corners = k.IsCornerCutFrame && k.IsCornerCutFrame(cut);
    for (int32_t s = 0; s < sides; ++s) {
      OwnedCurves side;
      if (ReplicateSide(curve, request, s, &side.list) == 1) return 1;
      if (corners && SplitCurvesAtLines(request, &side.list, s) == 1) return 1;
      MoveCurvesToList(&all.list, &side.list);
    }
    if (corners) JoinCurvesInList(&all.list);
  }
  if (request->output) MoveCurvesToList(request->output, &all.list);
  return 0;
}

int32_t SplinePoints::SplitCurvesAtLines(const CutRequest* request, CurveList* list, int32_t side) const {
  if (!request || !list) return 0;
  OwnedCurves result;
  int32_t answer = 0;
  const int32_t n = list->GetCount();
  for (int32_t i = 1; i <= n; ++i) {
    CurveDataObject* curve = list->GetItem(i);
    curve->ComputeControlBounds(nullptr);
    curve->ComputeBounds(request->element, nullptr);
    CutRequest copy = *request;
    copy.curve = curve;
    OwnedCurves pieces;
    answer = SplitAtLineCrossingsOfGroup(&copy, side, &pieces.list);
    MoveCurvesToList(&result.list, &pieces.list);
    if (answer == 1) break;
  }
  list->DeleteAll();
  MoveCurvesToList(list, &result.list);
  return answer;
}

// Joining works on chains of the list's curves first and writes each joined
// chain once at the end: the same joins, in the same order, as appending
// the curves to each other one by one, without copying a growing chain at
// every join.
int32_t SplinePoints::JoinCurvesInList(CurveList* list) {
  if (!list) return 0;
  const int32_t n = list->GetCount();
  std::vector<Chain> chains;
  chains.reserve(size_t(n));
  for (int32_t i = 1; i <= n; ++i) {
    const CurveDataObject* curve = list->GetItem(i);
    const int32_t count = curve->GetSegments() ? curve->GetSegmentCount() : 0;
    const PathSegment* s = curve->GetSegments();
    chains.push_back(count > 0 ? Chain::Of(i - 1, count, s[0].p0, s[count - 1].p3) : Chain{});
  }
  const std::vector<bool> taken = JoinChains(&chains);

  auto write = [&](PathSegment* to, const Chain::Part& part) {
    const CurveDataObject* curve = list->GetItem(part.index + 1);
    const int32_t m = curve->GetSegmentCount();
    std::memcpy(to, curve->GetSegments(), sizeof(PathSegment) * size_t(m));
    if (part.turned) ReverseSegments(to, m, false);
    return m;
  };
  CurveList joined(10, false);
  OwnedCurves dropped;
  for (int32_t i = 0; i < n; ++i) {
    if (taken[size_t(i)]) {
      dropped.list.Append(list->GetItem(i + 1));
      continue;
    }
    if (chains[size_t(i)].Joined())
      WriteJoined(list->GetItem(i + 1), chains[size_t(i)].NewJoined(write), chains[size_t(i)].Count());
    joined.Append(list->GetItem(i + 1));
  }
  while (list->GetCount() > 0) list->RemoveAt(list->GetCount());
  MoveCurvesToList(list, &joined);
  return list->GetCount();
}
