// Sampling the images below an element along a path: only the places where
// the value changes are recorded, so a long even stretch costs one sample.
#include "geometry/ImageSampling.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "foundation/Numbers.h"
#include "foundation/PtrArray.h"
#include "geometry/ImageWidths.h"
#include "geometry/KernelServices.h"
#include "geometry/SplinePoints.h"

namespace {

ImageSamplingServices gSamplingServices;

bool StopRequested(bool inUse, const CDocument* document) {
  if (!inUse) return false;
  auto stop = GetKernelServices().IsStopRequested;
  return stop && stop(document);
}

// The five halvings of a refined walk: the first place between two
// parameters where the value differs from the last recorded one.
double LocateChange(const SplinePoints* path, const PathSegment* s, ImageSampleStack* stack, double low, double high,
                    double last, double q, double (*valueAt)(ImageSampleStack*, double, double, double, void*),
                    void* context) {
  for (int i = 0; i < 5; ++i) {
    const double mid = (low + high) / 2;
    PathPoint p;
    path->EvaluatePoint(s, &p, mid);
    if (std::fabs(valueAt(stack, p.x, p.y, q, context) - last) > q) high = mid;
    else low = mid;
  }
  return high;
}

// The last value of a walk with the rectangle around its point where the
// images keep the pixels they sampled: a point inside it has that value
// (SampleStackAt's, which it otherwise is).
struct SameValueCache {
  bool valid = false;
  double q = 0, value = 0;
  double left = 0, right = 0, top = 0, bottom = 0;
};

double CachedPlainValue(ImageSampleStack* stack, double x, double y, double q, void* context) {
  auto* cache = static_cast<SameValueCache*>(context);
  if (cache->valid && q == cache->q && x >= cache->left && x <= cache->right && y >= cache->top &&
      y <= cache->bottom)
    return cache->value;
  cache->valid = false;
  if (!stack || !gSamplingServices.SampleImageStack) return 0;
  ImageSample sample;
  const double v = gSamplingServices.SampleImageStack(stack, &sample, x, y, q);
  const double value = !(v > 0) ? 0 : (v < 1 ? v : 1);
  if (sample.sameLeft <= sample.sameRight && sample.sameTop <= sample.sameBottom) {
    *cache = SameValueCache{true, q, value, sample.sameLeft, sample.sameRight, sample.sameTop, sample.sameBottom};
  }
  return value;
}

struct LineSetContext {
  ZRangeRecord* range;
};

double LineSetValue(ImageSampleStack* stack, double x, double y, double q, void* context) {
  const double v = SampleStackAt(stack, x, y, q);
  return FindSampleRange(static_cast<LineSetContext*>(context)->range, v) ? 1.0 : 0.0;
}

}  // namespace

void InstallImageSamplingServices(const ImageSamplingServices& s) {
  auto set = [](auto& to, auto from) {
    if (from) to = from;
  };
  set(gSamplingServices.CollectImagesBelowElement, s.CollectImagesBelowElement);
  set(gSamplingServices.SampleImageStack, s.SampleImageStack);
  set(gSamplingServices.ImageStackHitsRect, s.ImageStackHitsRect);
  set(gSamplingServices.GetGrayStepValue, s.GetGrayStepValue);
  set(gSamplingServices.GetStripeMaskList, s.GetStripeMaskList);
  set(gSamplingServices.GetLinesGroupType, s.GetLinesGroupType);
}

const ImageSamplingServices& GetImageSamplingServices() { return gSamplingServices; }

void InitImageSampleStack(ImageSampleStack* stack, CPtrArray<XElement>* images, int32_t mode, int32_t rangeFlag,
                          double step) {
  if (!stack) return;
  *stack = ImageSampleStack{};
  stack->images = images;
  stack->mode = mode;
  stack->rangeFlag = rangeFlag;
  // A step read from a document may be anything: one that is not a finite
  // number samples points, as the modes without a window do.
  if (!std::isfinite(step)) step = 0;
  if (mode == 2) {
    stack->stepValue = -step;
    if (step > 0) stack->stepCount = step < 2147483647.0 ? int32_t(step) : 2147483647;
    stack->refine = step == 1 ? 1 : 0;
  } else {
    stack->refine = mode == 1 ? 1 : 0;
  }
  if (images && gSamplingServices.GetGrayStepValue) {
    for (int32_t i = 1; i <= images->GetCount(); ++i) {
      const XElement* image = images->GetItem(i);
      if (!image) continue;
      const double v = gSamplingServices.GetGrayStepValue(image);
      if (v > stack->largestGrayStep) stack->largestGrayStep = v;
    }
  }
}

void ReleaseImageSampleStack(ImageSampleStack*) {}
void PrepareMultiStepSampling() {}

double SampleStackAt(ImageSampleStack* stack, double x, double y, double q) {
  if (!stack || !gSamplingServices.SampleImageStack) return 0;
  const double v = gSamplingServices.SampleImageStack(stack, nullptr, x, y, q);
  // Values are densities 0..1; the all-transparent answer (-1) and anything
  // else out of range count as the nearest end.
  if (!(v > 0)) return 0;
  return v < 1 ? v : 1;
}

bool StackHitsRect(ImageSampleStack* stack, const xBoundsRect* rect) {
  if (!stack || !stack->images || !rect || !gSamplingServices.ImageStackHitsRect) return false;
  return gSamplingServices.ImageStackHitsRect(stack, rect);
}

int32_t FindSampleRange(ZRangeRecord* range, double value) {
  if (!range) return 0;
  const int32_t count = range->ranges ? range->ranges->GetCount() : 0;
  if (count <= 1) return range->from <= value && value < range->to ? 1 : 0;
  if (range->cachedAnswer >= 0 && range->cachedFrom <= value && value < range->cachedTo) return range->cachedAnswer;
  double previousTo = -HUGE_VAL;
  for (int32_t i = 1; i <= count; ++i) {
    const ZRangeElement* pair = range->ranges->GetItem(i);
    if (!pair) continue;
    if (value < pair->itsFrom) {
      range->cachedFrom = previousTo;
      range->cachedTo = pair->itsFrom;
      range->cachedAnswer = 0;
      return 0;
    }
    if (value < pair->itsTo) {
      range->cachedFrom = pair->itsFrom;
      range->cachedTo = pair->itsTo;
      range->cachedAnswer = 1;
      return 1;
    }
    previousTo = pair->itsTo;
  }
  return 0;
}

namespace {

// One walking step: the parameter d further on from t0, found as
// SplinePoints::ParameterAtLength finds it (the same trials in the same
// order, so the same answer), for the walk's own segment, which it has
// checked to be defined. It starts from the point at t0 that the walk has
// already evaluated, and hands back the point at the answer when a trial
// evaluated it (*haveAt), so that each step evaluates the curve once. A
// chord clearly inside the accepted band is measured without hypot: the
// band's edges lie a billionth of the step away, far beyond the few units
// in the last place by which the two measures can differ.
double StepAlong(const SplinePoints* path, const PathSegment* s, double t0, const PathPoint& from, double d,
                 PathPoint* at, bool* haveAt) {
  *haveAt = false;
  if (!(d > 0)) d = 0;
  if (!(s->polylineLength > d)) return 1;
  if (s->kind == kSegmentLine) return std::clamp(t0 + d / s->polylineLength, 0.0, 1.0);
  if (s->kind != kSegmentCubic) return 1;
  constexpr int kMaxSearchSteps = 200;  // as ParameterAtLength's
  const double inner = 0.8 * d * (1 + 1e-9), outer = 1.2 * d * (1 - 1e-9);
  double low = 0, high = 1 - t0, step = d / s->polylineLength;
  double t = t0, best = t0, bestError = -1;
  for (int i = 0; i < kMaxSearchSteps; ++i) {
    if (t0 + step > 1) {
      step = 1 - t0;
      t = 1;
    } else {
      t = t0 + step;
    }
    path->EvaluatePoint(s, at, t);
    const double dx = at->x - from.x, dy = at->y - from.y;
    const double quick = std::sqrt(dx * dx + dy * dy);
    if (quick > inner && quick < outer && std::isnormal(quick) && std::isnormal(inner)) {
      *haveAt = true;
      return t;
    }
    const double distance = std::hypot(dx, dy);
    const double error = std::fabs(distance - d);
    if (bestError < 0 || error < bestError) {
      bestError = error;
      best = t;
    }
    if (distance < 0.8 * d) {
      if (IsNearlyEqual(t, 1)) {
        *haveAt = true;
        return t;
      }
      low = step;
    } else if (distance > 1.2 * d) {
      high = step;
    } else {
      *haveAt = true;
      return t;
    }
    const double next = (low + high) / 2;
    if (next == step) break;  // the bracket no longer shrinks
    step = next;
  }
  *haveAt = best == t;
  return best;
}

// The walk shared by both samplers. stepAt gives the walking step at a point.
struct SampleWalk {
  const SplinePoints* path;
  int32_t k;
  ImageSampleStack* stack;
  double q;
  double (*valueAt)(ImageSampleStack*, double, double, double, void*);
  void* context;
  bool refine;
  bool recordZeroOnMiss;  // a segment missing every image records a 0 (when the last value was above 0)
  std::vector<ImageSampleRecord>* out;
  bool stopInUse;
  const CDocument* document;
  // The plain walk's last value and the rectangle where the images keep it
  // (null for the line-set walk).
  const SameValueCache* same = nullptr;
};

// The segment's control points, and so the whole segment, lie where the
// images keep the value last recorded: no step of its walk could record.
bool SegmentKeepsValue(const SampleWalk& w, const xBoundsRect& box, double last) {
  const SameValueCache* c = w.same;
  if (c == nullptr || !c->valid || c->q != w.q || std::fabs(c->value - last) > w.q) return false;
  return box.left >= c->left && box.right <= c->right && box.top >= c->top && box.bottom <= c->bottom;
}

template <typename StepAt>
int32_t RunSampleWalk(const SampleWalk& w, StepAt stepAt) {
  const CurveDataObject* buffer = w.path->GetCurveDataObject(w.k);
  const PathSegment* segs = buffer ? buffer->GetSegments() : nullptr;
  const int32_t n = buffer ? buffer->GetSegmentCount() : 0;
  if (!segs || n <= 0) return 0;
  std::vector<ImageSampleRecord>& out = *w.out;
  out.reserve(100);

  PathPoint p;
  w.path->EvaluatePoint(&segs[0], &p, 0);
  double last = w.valueAt(w.stack, p.x, p.y, w.q, w.context);
  out.push_back(ImageSampleRecord{last, 0, 0, 0});
  double lengthSoFar = 0;
  for (int32_t i = 0; i < n; ++i) {
    const PathSegment* s = &segs[i];
    if (!IsSegmentDefined(s)) continue;
    xBoundsRect box{1, 1, -1, -1};
    ExtendBoundsBySegmentControlPoints(s, &box);
    if (!StackHitsRect(w.stack, &box)) {
      if (last > 0 && w.recordZeroOnMiss) {
        out.push_back(ImageSampleRecord{0, lengthSoFar, 0, i});
        last = 0;
      } else if (last > 0) {
        last = 0;
      }
    } else if (SegmentKeepsValue(w, box, last)) {
      if (StopRequested(w.stopInUse, w.document)) return 1;
    } else {
      double t = 0, previousT = 0;
      PathPoint ahead;
      bool haveAhead = false;
      for (;;) {
        if (haveAhead)
          p = ahead;
        else
          w.path->EvaluatePoint(s, &p, t);
        const PathPoint pointAtT = p;
        double v = w.valueAt(w.stack, p.x, p.y, w.q, w.context);
        if (std::fabs(v - last) > w.q) {
          double at = t;
          if (w.refine && t > previousT) {
            at = LocateChange(w.path, s, w.stack, previousT, t, last, w.q, w.valueAt, w.context);
            w.path->EvaluatePoint(s, &p, at);
            v = w.valueAt(w.stack, p.x, p.y, w.q, w.context);
          }
          out.push_back(ImageSampleRecord{v, lengthSoFar + w.path->ArcLengthAt(s, nullptr, at), at, i});
          last = v;
        }
        if (StopRequested(w.stopInUse, w.document)) return 1;
        if (t >= 1) break;
        const double next = StepAlong(w.path, s, t, pointAtT, stepAt(p), &ahead, &haveAhead);
        // A walk ends whenever the parameter stops advancing (a segment of
        // no length, coordinates that are not numbers): no walk is endless.
        if (!(next > t)) break;
        previousT = t;
        t = next < 1 ? next : 1;
        haveAhead = haveAhead && t == next;
      }
    }
    if (std::isfinite(s->polylineLength)) lengthSoFar += s->polylineLength;
  }

  // The closing sample.
  const PathSegment* lastSeg = &segs[n - 1];
  if (buffer->IsClosed()) {
    const double v = out.front().value;
    const ImageSampleRecord closing{v, lengthSoFar, 1, n - 1};
    if (v != out.back().value) out.push_back(closing);
    out.push_back(closing);
  } else {
    w.path->EvaluatePoint(lastSeg, &p, 1);
    out.push_back(ImageSampleRecord{w.valueAt(w.stack, p.x, p.y, w.q, w.context), lengthSoFar, 1, n - 1});
  }
  out.shrink_to_fit();
  return 0;
}

// The path's bounds meet an image of the stack.
bool PathMeetsImages(SplinePoints* path, int32_t k, const XElement* element, ImageSampleStack* stack) {
  path->UpdateCurveBounds(k, element, nullptr);
  const xBoundsRect* bounds = path->GetPathBounds(k);
  if (!bounds || IsBoundsRectEmpty(bounds, 0)) return false;
  return StackHitsRect(stack, bounds);
}

}  // namespace

int32_t SplinePoints::SampleImagesAlongPath(std::vector<ImageSampleRecord>* samples, const XElement* element,
                                            int32_t k, ImageSampleStack* stack, bool stopFlagInUse,
                                            CDocument* document) {
  if (!samples) return 0;
  samples->clear();
  if (!PathMeetsImages(this, k, element, stack)) return 0;
  const double step = stack->refine ? 0.25 : 0.2;
  SameValueCache cache;
  SampleWalk w{this, k, stack, kWidthSampleQuantum, &CachedPlainValue, &cache, stack->refine != 0, true, samples,
               stopFlagInUse, document, &cache};
  const int32_t answer = RunSampleWalk(w, [step](const PathPoint&) { return step; });
  if (answer == 1) samples->clear();
  return answer;
}

int32_t SplinePoints::SampleImagesForLineSet(std::vector<ImageSampleRecord>* samples, const XElement* element,
                                             int32_t k, ZRangeRecord* range, ImageSampleStack* stack,
                                             bool stopFlagInUse, CDocument* document) {
  if (!samples || !range) return 0;
  samples->clear();
  if (!PathMeetsImages(this, k, element, stack)) return 0;
  double step = range->step > 0 ? std::max(range->step, kMinLineSetStep) : 0.2;
  if (!std::isfinite(step)) step = 0.2;

  // Line sets of group type 1 walk finer near their centre.
  bool byCentre = false;
  PathPoint centre{0, 0};
  const ImageSamplingServices& s = gSamplingServices;
  if (element && s.GetLinesGroupType && s.GetLinesGroupType(element) == 1) {
    auto lineSetMode = GetImageWidthLineSetMode(element);
    if (lineSetMode != 0) {
      double c[2] = {0, 0};
      RequireKernelService(GetKernelServices().GetGlobalCenter)(element, c);
      if (auto apply = GetKernelServices().ApplyRealTransform) apply(element, c, nullptr);
      centre = PathPoint{c[0], c[1]};
      byCentre = true;
    }
  }
  LineSetContext context{range};
  SampleWalk w{this, k, stack, kLineSetSampleQuantum, &LineSetValue, &context, stack->refine != 0,
               range->from > 0, samples, stopFlagInUse, document};
  const int32_t answer = RunSampleWalk(w, [&](const PathPoint& p) {
    if (!byCentre) return step;
    const double l = std::hypot(p.x - centre.x, p.y - centre.y);
    if (l > 10) return step;
    if (l > 5) return std::min(step, 0.1);
    if (l > 2.5) return std::min(step, 0.05);
    if (l > 1) return std::min(step, 0.025);
    return std::min(step, 0.0125);
  });
  if (answer == 1) samples->clear();
  return answer;
}

void SplinePoints::SmoothSamples(std::vector<ImageSampleRecord>* samples) const {
  if (!samples || samples->size() < 2) return;
  std::vector<ImageSampleRecord>& v = *samples;
  const size_t n = v.size();
  const bool closed = IsClosed(1) != 0;
  const double flat = itsNumismatics.NumFlatWidth;
  std::vector<double> gap(n), change(n);
  std::vector<int32_t> direction(n);
  std::vector<char> keep(n, 1);
  for (size_t i = 0; i < n; ++i) {
    if (i + 1 < n) {
      gap[i] = v[i + 1].distance - v[i].distance;
      change[i] = v[i + 1].value - v[i].value;
    } else if (closed) {
      gap[i] = v[0].distance;  // the wrap to the first sample
      change[i] = v[0].value - v[i].value;
    }
    direction[i] = change[i] > 0 ? 1 : change[i] < 0 ? 2 : 0;
  }
  // Runs of short steps in one direction keep only their first sample.
  for (size_t i = 1; i < n; ++i) {
    if (gap[i] < flat && gap[i - 1] < flat && direction[i] == direction[i - 1] && direction[i] != 0)
      keep[i] = 0;
  }
  size_t w = 0;
  for (size_t i = 0; i < n; ++i)
    if (keep[i]) v[w++] = v[i];
  v.resize(w);
}
