// Drawing gradients: the current path of a context filled with a linear or
// radial shading whose colours come from a table of display samples, and
// the geometry of a gradient over a rectangle.
#include <cmath>
#include <memory>
#include <numbers>

#include "colour/Gradient.h"
#include "foundation/AppServices.h"
#include "foundation/Toolbox.h"
#include "host/Graphics.h"

namespace {

constexpr double kRadiansPerDegree = std::numbers::pi / 180;

double* Samples(const ShadingCache* cache) { return static_cast<double*>(cache->samples); }

// The angle in -180 < a <= 180 (0 for an angle that is not a number).
double NormalizedAngle(double degrees) {
  if (!std::isfinite(degrees)) return 0;
  double a = std::fmod(degrees, 360.0);
  if (a > 180) a -= 360;
  if (a <= -180) a += 360;
  return a;
}

void EvaluateSamplesOfShading(void* info, double t, double* out) {
  EvaluateShadingSamples(static_cast<const ShadingCache*>(info), t, out);
}

void ReleaseSamplesOfShading(void* info) { FreeShadingCache(static_cast<ShadingCache*>(info)); }

}  // namespace

void EvaluateShadingSamples(const ShadingCache* cache, double t, double* out) {
  if (out == nullptr) return;
  out[3] = 1;
  if (cache == nullptr || cache->samples == nullptr || cache->count <= 0) {
    out[0] = out[1] = out[2] = 0;
    return;
  }
  const int32_t n = cache->count - 1;
  const double scaled = std::isfinite(t) ? t * n : 0;
  int32_t e = 0;
  if (scaled >= n)
    e = n;
  else if (scaled > 0)
    e = static_cast<int32_t>(scaled);
  const double f = scaled - e;
  const double* s = Samples(cache);
  for (int i = 0; i < 3; ++i) {
    const double a = s[3 * e + i];
    out[i] = f > 0 && e < n ? a + f * (s[3 * (e + 1) + i] - a) : a;
  }
}

void ClearShadingCache(ShadingCache* cache) {
  if (cache == nullptr) return;
  if (cache->samples != nullptr) {
    DisposeBlock(cache->samples);
    cache->samples = nullptr;
    cache->count = 0;
  }
  // The copy goes with the samples; a copy left without samples (after a
  // failed allocation) is deleted too, or it would be lost with the cache.
  delete cache->gradient;
  cache->gradient = nullptr;
  cache->pattern.reset();
  cache->swatch.reset();
}

void FreeShadingCache(ShadingCache* cache) {
  if (cache == nullptr || cache->heapOwned == 0) return;
  ClearShadingCache(cache);
  delete cache;
}

void xGradientObj::BuildShadingSamples(ShadingCache* cache) const {
  if (cache == nullptr) return;
  ClearShadingCache(cache);
  cache->heapOwned = 0;
  SizedBlock block = NewBlock(int64_t(kShadingSampleCount) * 3 * int64_t(sizeof(double)));
  if (block == nullptr) return;
  double* s = static_cast<double*>(block);
  xColorObj color;
  for (int32_t i = 0; i < kShadingSampleCount; ++i) {
    GetColorAt(&color, false, double(i) / (kShadingSampleCount - 1));
    color.GetScreenRGB(&s[3 * i], &s[3 * i + 1], &s[3 * i + 2], false);
  }
  cache->samples = block;
  cache->count = kShadingSampleCount;
}

void xGradientObj::KeepShadingSamplesCurrent(ShadingCache* cache) const {
  if (cache == nullptr) return;
  if (cache->samples != nullptr && cache->count > 0 && cache->gradient != nullptr &&
      cache->gradient->IsEqual(this, false))
    return;
  BuildShadingSamples(cache);
  if (cache->gradient == nullptr) cache->gradient = new xGradientObj;
  cache->gradient->CopyFrom(this, false);
}

void xGradientObj::GetLinearAxis(const host::Rect& rect, bool axis, host::Point* start, host::Point* end) const {
  const double a = NormalizedAngle(itsAngle);
  const double b = a * kRadiansPerDegree;
  const double cx = rect.x + rect.width / 2, cy = rect.y + rect.height / 2;
  const double hw = rect.width / 2, hh = rect.height / 2;
  const double theta = std::atan2(hh, hw);
  const double diagonal = std::sqrt(hw * hw + hh * hh);
  double length;
  if (axis) {
    length = std::cos(theta) * diagonal;
  } else {
    // The angle folded into 0..90 degrees: the axis then spans the
    // rectangle in its direction (hw |cos a| + hh |sin a|).
    double e = b;
    if (a >= -90 && a < 0)
      e = -b;
    else if (a > -180 && a < -90)
      e = b - std::numbers::pi;
    else if (a > 90 && a <= 180)
      e = std::numbers::pi - b;
    length = std::cos(e - theta) * diagonal;
  }
  if (itsIsPageRelative == 0 && itsObjectWidth != 0) length *= itsObjectWidth;
  const double dx = length * std::cos(b), dy = length * std::sin(b);
  if (start != nullptr) *start = host::Point{cx - dx, cy - dy};
  if (end != nullptr) *end = host::Point{cx + dx, cy + dy};
}

void xGradientObj::GetRadialGeometry(const host::Rect& rect, host::Point* centre, double* radius) const {
  if (centre != nullptr) *centre = host::Point{rect.x + rect.width / 2, rect.y + rect.height / 2};
  if (radius == nullptr) return;
  if (itsIsPageRelative != 0) {
    *radius = rect.width / 2;
  } else {
    *radius = (rect.width + rect.height) / 4;
    if (itsObjectWidth > 0) *radius *= itsObjectWidth;
  }
}

void xGradientObj::GetPageBounds(xBoundsRect* out) const {
  if (out == nullptr) return;
  const double w = itsPageWidth / 2;
  const double h = itsType != kGradientLinear ? itsPageHeight / 2 : w;
  *out = xBoundsRect{itsPageCenterY - h, itsPageCenterX - w, itsPageCenterY + h, itsPageCenterX + w};
}

void xGradientObj::Draw(const host::Rect& rect, bool axis, host::GraphicsContext* context, int32_t fillMode,
                        ShadingCache* cache) const {
  if (context == nullptr) return;
  // 1. The samples: kept while the cache's copy equals this gradient.
  ShadingCache* samples = cache;
  if (cache != nullptr) {
    KeepShadingSamplesCurrent(cache);
  } else {
    samples = new ShadingCache;
    BuildShadingSamples(samples);
    samples->heapOwned = 1;
  }
  // The pattern made from the samples is kept with a caller's cache.
  host::KeptShadingPattern* kept = nullptr;
  if (cache != nullptr) {
    if (cache->pattern == nullptr) cache->pattern = std::make_shared<host::KeptShadingPattern>();
    kept = cache->pattern.get();
  }

  // 2. The current path becomes the clip.
  SaveGraphicsState(context);
  context->Clip(fillMode == 1 || fillMode == 4 ? host::FillRule::kEvenOdd : host::FillRule::kWinding);

  // 3. The colour function over the samples; releasing it frees samples
  // made here.
  auto function = std::make_shared<host::ShadingFunction>(samples, &EvaluateSamplesOfShading,
                                                          &ReleaseSamplesOfShading, kShadingSampleCount);
  const host::PlatformColorSpace deviceRGB = host::PlatformColorSpace::DeviceRGB();
  if (itsType != kGradientLinear) {
    // 4. Radial: from the centre outward, squashed by the height-to-width
    // ratio of the page or of the object scales and turned by the angle.
    host::Point centre;
    double radius = 0;
    GetRadialGeometry(rect, &centre, &radius);
    context->TranslateCTM(centre.x, centre.y);
    const host::Shading shading =
        host::Shading::Radial(deviceRGB, host::Point{0, 0}, 0, host::Point{0, 0}, radius, function, false, true);
    const double width = itsIsPageRelative != 0 ? itsPageWidth : itsObjectWidth;
    const double height = itsIsPageRelative != 0 ? itsPageHeight : itsObjectHeight;
    const double ratio = width > 0 && height > 0 ? height / width : 0.0001;
    context->RotateCTM(NormalizedAngle(itsAngle) * kRadiansPerDegree);
    context->ScaleCTM(1, ratio);
    context->DrawShading(shading, kept);
  } else {
    // 5. Linear: along the axis, extended at both ends.
    host::Point start, end;
    GetLinearAxis(rect, axis, &start, &end);
    context->DrawShading(host::Shading::Axial(deviceRGB, start, end, function, true, true), kept);
  }
  // 6. The function goes (freeing samples made here), then the state.
  function.reset();
  RestoreGraphicsState(context);
}
