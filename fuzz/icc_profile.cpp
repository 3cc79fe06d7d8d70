// ICC colour profiles as the program reads them from the profile folders:
// damaged, truncated and crafted profiles are refused or read, never crash;
// a profile that is read links to the built-in sRGB profile or is refused,
// and a transform that links converts a few colours of every kind.
#include <cstdint>
#include <vector>

#include "fuzz/support/FuzzSupport.h"
#include "host/ColorProfile.h"

namespace {

host::ColorEncoding EncodingFor(host::ColorSpaceModel model) {
  switch (model) {
    case host::ColorSpaceModel::kGray:
      return host::ColorEncoding::kGray16;
    case host::ColorSpaceModel::kCMYK:
      return host::ColorEncoding::kCMYK8;
    case host::ColorSpaceModel::kLab:
      return host::ColorEncoding::kLabDouble;
    default:
      return host::ColorEncoding::kRGB16;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto profile = host::ColorProfile::FromData(data, size);
  if (profile == nullptr) return 0;
  (void)profile->GetDescription();
  (void)profile->GetICCData();
  const host::ColorEncoding input = EncodingFor(profile->GetModel());
  auto srgb = host::ColorProfile::SRGB();
  // Both directions: the profile's tables are read when a transform links.
  for (bool precise : {true, false}) {
    auto forward = host::ColorTransform::Create(*profile, input, *srgb, host::ColorEncoding::kRGBDouble,
                                                host::RenderingIntent::kProfileDefault, true, precise);
    if (forward != nullptr) {
      std::vector<uint8_t> in(static_cast<size_t>(host::BytesPerPixel(input)) * 4, 0x80);
      for (size_t i = 0; i < in.size() && i < size; ++i) in[i] = data[i];
      if (input == host::ColorEncoding::kLabDouble) in.assign(in.size(), 0);  // doubles from bytes could be NaN
      std::vector<uint8_t> out(static_cast<size_t>(host::BytesPerPixel(host::ColorEncoding::kRGBDouble)) * 4);
      forward->Convert(in.data(), out.data(), 4);
    }
    auto backward = host::ColorTransform::Create(*srgb, host::ColorEncoding::kXRGB8, *profile, input,
                                                 host::RenderingIntent::kRelativeColorimetric, false, precise);
    if (backward != nullptr) {
      const uint8_t in[8] = {0, 255, 0, 0, 0, 10, 200, 90};
      std::vector<uint8_t> out(static_cast<size_t>(host::BytesPerPixel(input)) * 2);
      backward->Convert(in, out.data(), 2);
    }
  }
  return 0;
}
