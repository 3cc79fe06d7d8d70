// The line-set variant of image-driven widths: the line is neither moved nor
// widened; its pieces are switched on and off by whether the image value
// lies in the path's value ranges. Off pieces stay in the work buffer with
// the no-width flag, so that output and bounds skip them.
#include <algorithm>
#include <cmath>

#include "foundation/PtrArray.h"
#include "geometry/ImageSampling.h"
#include "geometry/ImageWidths.h"
#include "geometry/ImageWidthsFrame.h"
#include "geometry/SplinePoints.h"

using namespace image_widths;

namespace {

WidthRamp Switch(double from, const ImageSampleRecord& at) {
  return WidthRamp{from, at.distance, at.t, at.segment, 0, at.value, at.distance, at.t, at.segment, 0};
}

}  // namespace

double SplinePoints::BuildLineSetWidthPoints(const std::vector<ImageSampleRecord>& samples,
                                             std::vector<WidthRamp>* out, double riseGap, double fallGap) {
  out->clear();
  const size_t n = samples.size();
  if (n == 0) return 0;
  if (n < 3) return samples[n - 1].value;
  std::vector<WidthRamp>& steps = *out;
  for (size_t i = 1; i < n; ++i) steps.push_back(Switch(samples[i - 1].value, samples[i]));
  if (samples[n - 1].value != steps.back().endValue) steps.push_back(Switch(steps.back().endValue, samples[n - 1]));

  // Short blips vanish: a switch followed by one of the other direction
  // within the gap becomes one switch ending at the second.
  for (size_t i = 0; i + 1 < steps.size();) {
    WidthRamp& a = steps[i];
    const WidthRamp& b = steps[i + 1];
    const int32_t da = a.endValue > a.startValue ? 1 : a.endValue < a.startValue ? -1 : 0;
    const int32_t db = b.endValue > b.startValue ? 1 : b.endValue < b.startValue ? -1 : 0;
    const double gap = da < 0 ? riseGap : fallGap;  // a rise after a fall, a fall after a rise
    if (da != 0 && db == -da && gap > 0 && b.endDistance - a.startDistance < gap) {
      const bool returns = b.endValue == a.startValue;
      a.endValue = b.endValue;
      a.endDistance = b.endDistance;
      a.endT = b.endT;
      a.endSegment = b.endSegment;
      if (returns) {
        a.startDistance = b.endDistance;
        a.startT = b.endT;
        a.startSegment = b.endSegment;
      }
      steps.erase(steps.begin() + long(i) + 1);
    } else {
      ++i;
    }
  }
  for (size_t i = steps.size(); i-- > 1;)
    if (steps[i].startValue == steps[i].endValue) steps.erase(steps.begin() + long(i));
  return steps.front().startValue;
}

int32_t SplinePoints::CreateOfImageLineSet(const XElement* element, CPtrArray<XElement>* images, bool close,
                                           bool stopFlagInUse, CDocument* document) {
  static const char kName[] = "CreateOfImageLineSet";
  ClearBuffer(2);
  AllocateBuffer(2, 0);
  // The main buffer's segments and bounds as the walk reads them.
  UpdateCurveBounds(1, element, nullptr);
  const MainPath path(this, element);
  if (path.Count() <= 0) return 0;

  ZRangeRecord range{};
  CopyZRange(&range, &itsRange);
  struct RangeGuard {
    ZRangeRecord* r;
    ~RangeGuard() {
      CopyZRange(r, nullptr);  // frees the copied ranges
      delete r->ranges;
    }
  } guard{&range};

  ImageSampleStack stack;
  InitImageSampleStack(&stack, images, 1, range.rangeFlag, 0);
  std::vector<ImageSampleRecord> samples;
  const int32_t sampled = SampleImagesForLineSet(&samples, element, 1, &range, &stack, stopFlagInUse, document);
  ReleaseImageSampleStack(&stack);
  if (sampled == 1) return 1;

  const double gap = std::isfinite(range.step) ? range.step : 0;
  std::vector<WidthRamp> steps;
  double state;
  if (samples.empty()) {
    state = (range.from > 0 || range.rangeFlag) ? 0 : 1;
    if (state != 0) return 0;  // wholly on: the main path stays as it is
  } else {
    state = BuildLineSetWidthPoints(samples, &steps, gap, gap);
    // No switch and on throughout: the main path as it is.
    if (steps.empty() && state != 0) return 0;
  }

  const int64_t capacity = int64_t(path.Count()) + int64_t(steps.size()) * 12;
  WorkWriter writer(this, kName, int32_t(std::min<int64_t>(capacity, kMaxImageWidthSegments)), true);
  const double halfPen = GetPenThickness() / 2;
  int32_t answer = 0;
  size_t next = 0;
  // Skips switches that change nothing and have no length.
  auto skipEmpty = [&] {
    while (next < steps.size() && steps[next].startValue == steps[next].endValue &&
           steps[next].startDistance == steps[next].endDistance)
      ++next;
  };
  for (int32_t i = 0; i < path.Count(); ++i) {
    const PathSegment* s = path.Segment(i);
    double t0 = 0;
    for (;;) {
      skipEmpty();
      double t1 = 1;
      bool switching = false;
      if (next < steps.size()) {
        const int32_t at = path.CheckIndex(steps[next].startSegment, kName);
        if (at == i) {
          t1 = std::clamp(steps[next].startT, t0, 1.0);
          switching = true;
        } else if (at < i) {
          t1 = t0;  // a switch behind the walk takes effect at once
          switching = true;
        }
      }
      if (t1 > t0) {
        PathSegment piece = ConstantPiece(path, Shifter{&path, 0, false, 1, 0}, i, t0, t1, 0, 0);
        const bool on = state != 0;
        if (!on) {
          piece.startWidth1 -= halfPen;
          piece.startWidth2 -= halfPen;
          piece.endWidth1 -= halfPen;
          piece.endWidth2 -= halfPen;
        }
        writer.Write(piece, on ? 0 : 1);
        if (answer == 0 && StopRequested(stopFlagInUse, document)) answer = 1;
      }
      if (!switching) break;
      state = steps[next].endValue;
      ++next;
      t0 = t1;
      if (t0 >= 1) break;
    }
    (void)s;
  }
  writer.Finish(kWidthModeSidesGaps, close, path.Closed() ? 1 : 0);
  return answer;
}
