// Colour transforms: a million CMYK colours converted to RGB through the
// colour model's transform, beside the colour-management library's own
// cmsDoTransform on the same buffer with the same profiles, formats, intent
// and flags (the anchor).
#include <benchmark/benchmark.h>
#include <lcms2.h>

#include <cstdint>
#include <vector>

#include "colour/ColorManagement.h"
#include "colour/ColorObj.h"
#include "host/ColorProfile.h"

namespace {

constexpr int kColours = 1'000'000;

std::vector<uint8_t> CMYKBuffer() {
  std::vector<uint8_t> v(size_t(kColours) * 4);
  uint64_t s = 88172645463325252ull;
  for (uint8_t& b : v) {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    b = uint8_t(s >> 56);
  }
  return v;
}

// The CMYK and RGB working spaces of a first start (generic profiles).
struct Spaces {
  std::unique_ptr<XColorSpace> cmyk, rgb;
  Spaces() {
    XColorSyncProfile p;
    p.SetGenericSpace(kColorSpaceKindCMYK);
    cmyk = std::make_unique<XColorSpace>(kColorSpaceKindCMYK);
    cmyk->SetFromProfile(&p);
    p.SetGenericSpace(kColorSpaceKindRGB);
    rgb = std::make_unique<XColorSpace>(kColorSpaceKindRGB);
    rgb->SetFromProfile(&p);
  }
};

// The same two profiles opened by the library itself.
struct AnchorProfiles {
  cmsHPROFILE cmyk = nullptr, rgb = nullptr;
  AnchorProfiles() {
    const auto profile = host::GenericProfile(host::ColorSpaceModel::kCMYK);
    if (profile != nullptr) cmyk = cmsOpenProfileFromFile(profile->GetPath().c_str(), "r");
    rgb = cmsCreate_sRGBProfile();
  }
  ~AnchorProfiles() {
    if (cmyk) cmsCloseProfile(cmyk);
    if (rgb) cmsCloseProfile(rgb);
  }
};

void BM_TransformPixels(benchmark::State& state) {
  Spaces spaces;
  XColorSyncTransform t(spaces.cmyk.get(), spaces.rgb.get(), 3, false);
  if (!t.IsValid()) {
    state.SkipWithError("no CMYK profile installed");
    return;
  }
  const std::vector<uint8_t> in = CMYKBuffer();
  std::vector<uint8_t> out(in.size());
  // One row of a thousand rows of a thousand pixels.
  for (auto _ : state) {
    t.ConvertPixels(in.data(), out.data(), 1000, 1000, 4000);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kColours);
}
BENCHMARK(BM_TransformPixels)->Unit(benchmark::kMillisecond);

void BM_AnchorCmsDoTransformPixels(benchmark::State& state) {
  AnchorProfiles p;
  cmsHTRANSFORM t = p.cmyk ? cmsCreateTransform(p.cmyk, TYPE_CMYK_8, p.rgb, TYPE_ARGB_8,
                                                INTENT_RELATIVE_COLORIMETRIC, 0)
                           : nullptr;
  if (t == nullptr) {
    state.SkipWithError("no CMYK profile installed");
    return;
  }
  const std::vector<uint8_t> in = CMYKBuffer();
  std::vector<uint8_t> out(in.size());
  for (auto _ : state) {
    cmsDoTransform(t, in.data(), out.data(), kColours);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kColours);
  cmsDeleteTransform(t);
}
BENCHMARK(BM_AnchorCmsDoTransformPixels)->Unit(benchmark::kMillisecond);

// Single colours: each xColorObj encoded in 16 bits, converted and decoded,
// against the library converting the same 16-bit values one colour a call.
void BM_TransformSingleColours(benchmark::State& state) {
  Spaces spaces;
  XColorSyncTransform t(spaces.cmyk.get(), spaces.rgb.get(), 3, false);
  if (!t.IsValid()) {
    state.SkipWithError("no CMYK profile installed");
    return;
  }
  const std::vector<uint8_t> in = CMYKBuffer();
  const int n = int(state.range(0));
  xColorObj c;
  for (auto _ : state) {
    for (int i = 0; i < n; ++i) {
      c.SetCMYK(0, nullptr, nullptr, in[4 * i] / 255.0, in[4 * i + 1] / 255.0, in[4 * i + 2] / 255.0,
                in[4 * i + 3] / 255.0);
      t.ConvertColor(&c);
      benchmark::DoNotOptimize(c.itsComponents);
    }
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_TransformSingleColours)->Arg(100'000)->Unit(benchmark::kMillisecond);

void BM_AnchorCmsDoTransformSingleColours(benchmark::State& state) {
  AnchorProfiles p;
  cmsHTRANSFORM t = p.cmyk ? cmsCreateTransform(p.cmyk, TYPE_CMYK_16, p.rgb, TYPE_RGB_16,
                                                INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOOPTIMIZE)
                           : nullptr;
  if (t == nullptr) {
    state.SkipWithError("no CMYK profile installed");
    return;
  }
  const std::vector<uint8_t> in = CMYKBuffer();
  const int n = int(state.range(0));
  for (auto _ : state) {
    for (int i = 0; i < n; ++i) {
      const uint16_t v[4] = {uint16_t(in[4 * i] * 257), uint16_t(in[4 * i + 1] * 257), uint16_t(in[4 * i + 2] * 257),
                             uint16_t(in[4 * i + 3] * 257)};
      uint16_t out[3];
      cmsDoTransform(t, v, out, 1);
      benchmark::DoNotOptimize(out);
    }
  }
  state.SetItemsProcessed(state.iterations() * n);
  cmsDeleteTransform(t);
}
BENCHMARK(BM_AnchorCmsDoTransformSingleColours)->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace
