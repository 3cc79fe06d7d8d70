// The smooth variant of image-driven widths: every change of the image value
// becomes a soft S-shaped transition with flat shoulders, described by
// transition nodes; NumType 2 also straightens runs of changes that lie on
// one slope.
#include <algorithm>
#include <cmath>

#include "geometry/ImageSampling.h"
#include "geometry/ImageWidths.h"
#include "geometry/ImageWidthsFrame.h"
#include "geometry/SplinePoints.h"

using namespace image_widths;

namespace {

PathPlace PlaceOf(const WidthNode& n) { return PathPlace{n.segment, n.t}; }

bool SamePlace(const WidthNode& a, const WidthNode& b) { return a.segment == b.segment && a.t == b.t; }

}  // namespace

double SplinePoints::BuildSmoothWidthPoints(const std::vector<ImageSampleRecord>& input,
                                            std::vector<WidthNode>* out, const XElement* element, int32_t) const {
  out->clear();
  // A closing record written twice is one place.
  std::vector<ImageSampleRecord> samples;
  for (const ImageSampleRecord& s : input)
    if (samples.empty() || s.distance != samples.back().distance || s.value != samples.back().value)
      samples.push_back(s);
  const size_t n = samples.size();
  if (n == 0) return 0;
  if (n < 3) return samples[0].value;
  const XNumismaticParams p = SanitisedParams(itsNumismatics);
  const MainPath path(this, element);
  const double flat = p.NumFlatWidth, length = path.Length();
  const bool closed = path.Closed();
  std::vector<WidthNode>& nodes = *out;
  nodes.reserve(5 * n + 4);

  std::vector<double> gap(n, 0);
  for (size_t i = 0; i + 1 < n; ++i) gap[i] = samples[i + 1].distance - samples[i].distance;
  // On a closed path the closing sample is the seam itself: a transition
  // only when its value differs from the one before; otherwise the gap
  // across the seam is the last gap plus the first one.
  const bool seamChange = closed && samples[n - 1].value != samples[n - 2].value;
  const size_t lastChange = closed && !seamChange ? n - 2 : n - 1;
  auto gapBefore = [&](size_t i) {
    if (i > 1) return gap[i - 1];
    if (!closed) return HUGE_VAL;  // an open path's first change follows a long gap
    return seamChange ? gap[0] : gap[n - 2] + gap[0];
  };
  auto gapAfter = [&](size_t i) {
    if (i + 1 < n && !(closed && i == lastChange)) return gap[i];
    if (!closed) return HUGE_VAL;
    return seamChange ? gap[0] : gap[n - 2] + gap[0];
  };
  auto place = [&](double distance, const ImageSampleRecord& own, bool before) {
    double d = distance;
    if (!closed) d = std::clamp(d, 0.0, length);
    // Never on the wrong side of its own sample.
    if (before) d = std::min(d, own.distance);
    else d = std::max(d, own.distance);
    PathPlace at = path.Locate(d);
    const PathPlace mine{own.segment, own.t};
    if (!closed || (d >= 0 && d < length)) {
      if (before && Before(mine, at)) at = mine;
      if (!before && Before(at, mine)) at = mine;
    }
    return std::pair<double, PathPlace>{d, at};
  };
  auto add = [&](double value, double distance, const ImageSampleRecord& own, bool before, int32_t type) {
    const auto [d, at] = place(distance, own, before);
    nodes.push_back(WidthNode{value, d, at.t, at.segment, type});
  };

  for (size_t i = 1; i <= lastChange; ++i) {
    const ImageSampleRecord& s = samples[i];
    const double old = samples[i - 1].value, e = s.value, d = s.distance;
    const double gb = gapBefore(i), ga = gapAfter(i);
    const bool longBefore = gb > flat, longAfter = ga > flat;
    double t = longBefore ? flat / 4 : gb / 2;
    double h = longAfter ? flat / 4 : ga / 2;
    if (!closed && i == n - 1) h = std::min(h, std::max(length - d, 0.0));  // cut at the path's end
    if (longBefore) {
      add(old, d - flat / 2, s, true, kNodeShoulderBefore);
      add(old, d - t, s, true, kNodeTransitionStart);
    }
    const double middle = t + h > 0 ? old + (e - old) * t / (t + h) : old;
    nodes.push_back(WidthNode{middle, d, s.t, s.segment, kNodeMiddle});
    if (longAfter) {
      add(e, d + h, s, false, kNodeLongGapEnd);
      add(e, d + flat / 2, s, false, kNodeShoulderAfter);
    } else {
      add(e, d + h, s, false, kNodeShortGapEnd);
    }
  }
  if (nodes.empty()) return samples[0].value;

  if (closed && gap[0] < flat / 2 && nodes.size() > 3) {
    // The transition across the seam starts before the path does: its nodes
    // are repeated at the end, and the walk starts after them.
    for (size_t j = 0; j <= 3; ++j) {
      WidthNode copy = nodes[j];
      copy.distance += length;
      nodes.push_back(copy);
    }
    nodes.front().type = kNodeFirstSkip3;
  } else {
    if (closed && gap[n - 2] < flat / 2) nodes.insert(nodes.begin(), nodes.back());
    nodes.front().type = kNodeFirstPlain;
  }
  return samples[0].value;
}

void SplinePoints::MergeCollinearWidthPoints(std::vector<WidthNode>* list) const {
  if (!list || list->size() < 3) return;
  std::vector<WidthNode>& v = *list;
  const double offset = std::isfinite(itsNumismatics.NumOffset) ? itsNumismatics.NumOffset : 0;
  // Distance of node b from the line through a and c, in (distance, value x offset).
  auto off = [&](const WidthNode& a, const WidthNode& c, const WidthNode& b) {
    const double dx = c.distance - a.distance, dy = (c.value - a.value) * offset;
    const double l = std::hypot(dx, dy);
    if (!(l > 0)) return HUGE_VAL;
    return std::fabs(dx * (b.value - a.value) * offset - dy * (b.distance - a.distance)) / l;
  };
  auto isTriple = [&](size_t i) {
    return i + 2 < v.size() && v[i].type == kNodeMiddle && v[i + 1].type == kNodeShortGapEnd &&
           v[i + 2].type == kNodeMiddle;
  };
  for (size_t i = 0; i < v.size(); ++i) {
    if (!isTriple(i) || !(off(v[i], v[i + 2], v[i + 1]) < 0.05)) continue;
    size_t last = i + 2;
    while (last + 2 < v.size() && v[last + 1].type == kNodeShortGapEnd && v[last + 2].type == kNodeMiddle &&
           off(v[i], v[i + 2], v[last + 1]) < 0.05 && off(v[i], v[i + 2], v[last + 2]) < 0.025)
      last += 2;
    // A run of one triple already is one slope.
    if (last < i + 4) continue;
    // The run keeps its first two and last two nodes, on its slope.
    const int32_t secondType = v[i + 1].type, beforeLastType = v[last - 1].type;
    const WidthNode third = v[i + 2], thirdToLast = v[last - 2];
    v[i + 1] = third;
    v[i + 1].type = secondType;
    v[last - 1] = thirdToLast;
    v[last - 1].type = beforeLastType;
    if (last - 1 > i + 2) v.erase(v.begin() + long(i) + 2, v.begin() + long(last) - 1);
    i += 3;
  }
}

int32_t SplinePoints::CreateOfImageSmooth(const XElement* element, CPtrArray<XElement>* images, bool close,
                                          bool stopFlagInUse, CDocument* document) {
  static const char kName[] = "CreateOfImageSmooth";
  ClearBuffer(2);
  AllocateBuffer(2, 0);
  // The main buffer's segments and bounds as the walk reads them.
  UpdateCurveBounds(1, element, nullptr);
  const XNumismaticParams p = SanitisedParams(itsNumismatics);
  const MainPath path(this, element);
  if (path.Count() <= 0 || !IsNumismaticsActive(&p)) return 0;

  ImageSampleStack stack;
  InitImageSampleStack(&stack, images, 2, itsRange.rangeFlag, p.NumSampleSize);
  std::vector<ImageSampleRecord> samples;
  const int32_t sampled = SampleImagesAlongPath(&samples, element, 1, &stack, stopFlagInUse, document);
  ReleaseImageSampleStack(&stack);
  if (sampled == 1) return 1;
  if (samples.empty()) return 0;
  std::vector<WidthNode> nodes;
  double value = BuildSmoothWidthPoints(samples, &nodes, element, 1);
  if (p.NumType == 2) MergeCollinearWidthPoints(&nodes);

  ShiftedRun run(this, path, p, itsWidthMode, kName, nodes.size(), stopFlagInUse, document);
  const Shifter& shift = run.Shift();
  const PathSegment* main = path.Segment(0);
  auto checked = [&](WidthNode node) {
    node.segment = path.CheckIndex(node.segment, kName);
    return node;
  };
  auto moved = [&](const WidthNode& node) { return shift.Moved(PlaceOf(node), node.value); };
  // One piece from a node to another, with handles given (or on its ends).
  auto piece = [&](const WidthNode& from, const WidthNode& to, const PathPoint* h1, const PathPoint* h2) {
    PathSegment s{};
    s.p0 = moved(from);
    s.p3 = moved(to);
    s.p1 = h1 ? *h1 : s.p0;
    s.p2 = h2 ? *h2 : s.p3;
    double w1, w2;
    path.Widths(PlaceOf(from), &w1, &w2);
    s.startWidth1 = w1 + value * p.NumLineWidth / 2;
    s.startWidth2 = w2 + value * p.NumLineWidth / 2;
    path.Widths(PlaceOf(to), &w1, &w2);
    s.endWidth1 = w1 + to.value * p.NumLineWidth / 2;
    s.endWidth2 = w2 + to.value * p.NumLineWidth / 2;
    PrepareSegment(&s, nullptr, nullptr, nullptr, nullptr);
    if (s.polylineLength > 0) run.Writer().Write(s, main[to.segment].noWidth);
    run.Poll();
  };
  auto halfway = [](const PathPoint& a, const PathPoint& b) { return PathPoint{(a.x + b.x) / 2, (a.y + b.y) / 2}; };

  PathPlace at{0, 0};
  if (nodes.size() < 2) {
    run.ConstantsTo(&at, nullptr, value);
  } else {
    for (WidthNode& node : nodes) node = checked(node);
    // The walk starts with node 1 next, or at node 3 when the seam
    // transition is repeated at the end of the list (it is written there).
    size_t next = 1;
    if (nodes.front().type == kNodeFirstSkip3) {
      next = 3;
      at = PlaceOf(nodes[next]);
    }
    value = nodes[next].value;
    bool ended = false;
    while (next < nodes.size() && !ended) {
      const PathPlace nodeAt = PlaceOf(nodes[next]);
      // A node behind the walk ends it (the seam of a closed path), unless
      // it is one of the seam transition's nodes repeated at the end.
      const bool repeated = path.Closed() && nodes[next].distance >= path.Length();
      if (Before(nodeAt, at) && !repeated) break;
      run.ConstantsTo(&at, &nodeAt, value);
      size_t c = next;
      // The transition run, piece by piece.
      for (;;) {
        if (c + 1 >= nodes.size() || nodes[c].type == kNodeShoulderAfter) break;
        const WidthNode& cur = nodes[c];
        const int32_t type = cur.type == kNodeFirstPlain || cur.type == kNodeFirstSkip3 ? kNodeShoulderBefore : cur.type;
        const bool guided =
            c + 2 < nodes.size() &&
            ((type == kNodeShoulderBefore && !SamePlace(nodes[c + 1], cur)) ||
             (type == kNodeMiddle && (nodes[c + 1].type == kNodeShortGapEnd || !SamePlace(nodes[c + 1], nodes[c + 2]))));
        size_t end;
        if (guided) {
          const PathPoint guide = moved(nodes[c + 1]);
          PathPoint endGuide = guide;
          end = c + 2;
          if (nodes[end].type == kNodeShortGapEnd && end + 1 < nodes.size()) {
            endGuide = moved(nodes[end]);
            end = end + 1;
          }
          const PathPoint h1 = halfway(moved(cur), guide), h2 = halfway(moved(nodes[end]), endGuide);
          piece(cur, nodes[end], &h1, &h2);
        } else {
          end = c + 1;
          while (end + 1 < nodes.size() && SamePlace(nodes[end], cur)) ++end;
          if (type == kNodeMiddle && end + 1 < nodes.size() && SamePlace(nodes[end], nodes[end + 1])) ++end;
          piece(cur, nodes[end], nullptr, nullptr);
        }
        value = nodes[end].value;
        // A run that crosses the seam of a closed path ends the walk once it
        // is complete.
        if (Before(PlaceOf(nodes[end]), PlaceOf(cur))) ended = true;
        c = end;
        at = PlaceOf(nodes[c]);
        if (nodes[c].type == kNodeShoulderAfter || c + 1 >= nodes.size()) break;
      }
      if (ended) break;
      at = PlaceOf(nodes[c]);
      next = c + 1;
    }
    if (!ended) run.ConstantsTo(&at, nullptr, value);
  }
  run.Finish(close);
  return run.Answer();
}
