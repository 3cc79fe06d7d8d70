/*
 * Converts between the colour objects of the program, the platform's colour values and two plain
 * RGB records, one with 16-bit channels and one with doubles. Going out, a colour keeps its own
 * model where the platform can express it and otherwise passes through a temporary RGB colour.
 * Coming in, a platform colour is either converted to a device space first or has its numbers read
 * as they are. Gray lives in the fourth component throughout, the slot that also holds black in
 * CMYK. The free functions scale channels by 65535 and share one limiting helper on the way back
 * to 16 bits.
 */
#include "colour/PlatformColorBridge.h"

#include <cmath>

#include "colour/ColorObj.h"
#include "colour/ColorSpaceSet.h"

using host::ColorSpaceModel;
using host::PlatformColor;
using host::PlatformColorSpace;

namespace {

// v x 65535 truncated; values outside 0..1 (and NaN) are limited first so
// that the conversion to 16 bits is always defined.
uint16_t ToChannel16(double v) {
  // Written as a negated test because a comparison with NaN is false, so NaN ends up here as 0
  // too.
  if (!(v > 0)) return 0;
  if (v >= 1) return 65535;
  // Truncates rather than rounds: 0.5 gives 32767.5 and so 32767.
  return static_cast<uint16_t>(v * 65535);
}

}  // namespace

PlatformColor xColorObj::MakeDeviceNSColor() const {
  const double* c = itsComponents;
  switch (itsModel) {
    case kColorModelGray:
      return PlatformColor::DeviceWhite(c[3], 1);
    case kColorModelRGB:
      return PlatformColor::DeviceRGB(c[0], c[1], c[2], 1);
    case kColorModelCMYK:
      return PlatformColor::DeviceCMYK(c[0], c[1], c[2], c[3], 1);
    // Models without a device form here, Lab among them, go through a temporary RGB colour, which
    // the second call then answers from its RGB case.
    default: {
      xColorObj rgb;
      const_cast<xColorObj*>(this)->ConvertToModel(&rgb, kColorModelRGB, 0, GetAppColorSpaceSet(), false);
      return rgb.MakeDeviceNSColor();
    }
  }
}

PlatformColor xColorObj::MakeNSColorInSpace(const PlatformColorSpace* space) const {
  const PlatformColorSpace target = space != nullptr ? *space : PlatformColorSpace::DeviceRGB();
  const double* c = itsComponents;
  const ColorSpaceModel model = target.GetModel();
  const int count = target.GetComponentCount();
  // Room for four components and the alpha that follows them.
  double values[5] = {0, 0, 0, 0, 0};
  bool matches = false;
  switch (itsModel) {
    case kColorModelCMYK:
      matches = model == ColorSpaceModel::kCMYK && count == 4;
      for (int i = 0; i < 4; ++i) values[i] = c[i];
      values[4] = 1;
      break;
    case kColorModelRGB:
    case kColorModelLab:
      // Both the model and the component count must agree before the numbers may be handed over
      // unconverted.
      matches = model == (itsModel == kColorModelRGB ? ColorSpaceModel::kRGB : ColorSpaceModel::kLab) && count == 3;
      for (int i = 0; i < 3; ++i) values[i] = c[i];
      values[3] = 1;
      break;
    case kColorModelGray:
      matches = model == ColorSpaceModel::kGray && count == 1;
      values[0] = c[3];
      values[1] = 1;
      break;
    default:
      break;
  }
  if (matches)
    if (auto color = PlatformColor::WithComponents(target, values, count)) return *color;
  // Reached on a mismatch or when the platform refuses the components. The result is then in the
  // colour's own device space, not the requested one: an RGB colour asked for in a gray space
  // comes back as device RGB.
  if (itsModel == kColorModelCMYK || itsModel == kColorModelRGB || itsModel == kColorModelGray)
    return MakeDeviceNSColor();
  xColorObj rgb;
  const_cast<xColorObj*>(this)->ConvertToModel(&rgb, kColorModelRGB, 0, GetAppColorSpaceSet(), false);
  return rgb.MakeNSColorInSpace(&target);
}

void xColorObj::SetFromNSColor(const PlatformColor* color) {
  if (color == nullptr) {
    SetStandardColor(kPresetGrayBlack);
    return;
  }
  // Components the platform does not deliver are 1.
  for (double& v : itsComponents) v = 1;
  // The source's model decides the model kept; Lab and other kinds become RGB. If a conversion
  // fails, the model is still set and the components stay 1.
  switch (color->GetModel()) {
    case ColorSpaceModel::kCMYK:
      itsModel = kColorModelCMYK;
      if (auto cmyk = color->ConvertedTo(PlatformColorSpace::DeviceCMYK()))
        for (int i = 0; i < 4; ++i) itsComponents[i] = cmyk->GetComponent(i);
      break;
    case ColorSpaceModel::kGray:
      itsModel = kColorModelGray;
      if (auto gray = color->ConvertedTo(PlatformColorSpace::DeviceGray())) itsComponents[3] = gray->GetComponent(0);
      break;
    default:
      itsModel = kColorModelRGB;
      if (auto rgb = color->ConvertedTo(PlatformColorSpace::DeviceRGB()))
        for (int i = 0; i < 3; ++i) itsComponents[i] = rgb->GetComponent(i);
      break;
  }
  // The result is a plain process colour, so spot flag, tint and names left from the earlier
  // colour must go.
  itsIsSpot = 0;
  itsTint = 1;
  SetSpotName(nullptr);
  SetSwatchName(nullptr);
}

// Unlike SetFromNSColor, takes the numbers in the colour's own space without converting, and
// leaves spot flag, tint and names alone. Null or a model not listed changes nothing.
void xColorObj::SetFromNSColorComponents(const PlatformColor* color) {
  if (color == nullptr) return;
  switch (color->GetModel()) {
    case ColorSpaceModel::kGray:
      itsModel = kColorModelGray;
      itsComponents[0] = itsComponents[1] = itsComponents[2] = 1;
      itsComponents[3] = color->GetComponent(0);
      break;
    case ColorSpaceModel::kRGB:
    case ColorSpaceModel::kLab:
      itsModel = color->GetModel() == ColorSpaceModel::kRGB ? kColorModelRGB : kColorModelLab;
      for (int i = 0; i < 3; ++i) itsComponents[i] = color->GetComponent(i);
      itsComponents[3] = 1;
      break;
    case ColorSpaceModel::kCMYK:
      itsModel = kColorModelCMYK;
      for (int i = 0; i < 4; ++i) itsComponents[i] = color->GetComponent(i);
      break;
  }
}

// Needs all four outputs, or writes none. A null colour or a failed conversion gives opaque white.
void NSColorToDeviceRGBA(const PlatformColor* color, double* r, double* g, double* b, double* a) {
  if (r == nullptr || g == nullptr || b == nullptr || a == nullptr) return;
  *r = *g = *b = *a = 1;
  if (color == nullptr) return;
  if (auto rgb = color->ConvertedTo(PlatformColorSpace::DeviceRGB())) {
    *r = rgb->GetComponent(0);
    *g = rgb->GetComponent(1);
    *b = rgb->GetComponent(2);
    *a = rgb->GetAlpha();
  }
}

PlatformColor NSColorFromRGBColor16(const RGBColor16& color, double alpha) {
  return PlatformColor::DeviceRGB(color.red / 65535.0, color.green / 65535.0, color.blue / 65535.0, alpha);
}

PlatformColor NSColorFromRGBA(const RGBAColor& color) {
  return PlatformColor::DeviceRGB(color.red, color.green, color.blue, color.alpha);
}

void RGBColor16ToRGBA(const RGBColor16* color, RGBAColor* rgba) {
  if (color == nullptr || rgba == nullptr) return;
  rgba->red = color->red / 65535.0;
  rgba->green = color->green / 65535.0;
  rgba->blue = color->blue / 65535.0;
  rgba->alpha = 1;
}

void RGBToRGBColor16(const double* rgb, RGBColor16* color) {
  if (rgb == nullptr || color == nullptr) return;
  color->red = ToChannel16(rgb[0]);
  color->green = ToChannel16(rgb[1]);
  color->blue = ToChannel16(rgb[2]);
}

void MakeRGBColor16(RGBColor16* color, double r, double g, double b) {
  if (color == nullptr) return;
  color->red = ToChannel16(r);
  color->green = ToChannel16(g);
  color->blue = ToChannel16(b);
}

// Moves each channel the fraction k of the way to white: 0 with k = 0.5 becomes 32767, and k = 1
// gives white. Results outside the range are limited by ToChannel16.
RGBColor16 LightenRGBColor(const RGBColor16& color, double k) {
  auto lighten = [k](uint16_t channel) {
    const double c = channel / 65535.0;
    return ToChannel16(c + (1 - c) * k);
  };
  return RGBColor16{lighten(color.red), lighten(color.green), lighten(color.blue)};
}

// Each output is optional here.
void RGBColorToDoubles(const RGBColor16& color, double* red, double* green, double* blue) {
  if (red != nullptr) *red = color.red / 65535.0;
  if (green != nullptr) *green = color.green / 65535.0;
  if (blue != nullptr) *blue = color.blue / 65535.0;
}

void MakeRGBA(RGBAColor* rgba, double r, double g, double b, double alpha) {
  if (rgba == nullptr) return;
  rgba->red = r;
  rgba->green = g;
  rgba->blue = b;
  rgba->alpha = alpha;
}

// All three channels must lie strictly below the limit, so a full blue is not dark, nor is a
// channel of exactly 26214. Null answers false.
bool IsDarkRGBColor16(const RGBColor16* color) {
  constexpr uint16_t kDarkLimit = 26214;  // 0.4 x 65535, truncated
  return color != nullptr && color->red < kDarkLimit && color->green < kDarkLimit && color->blue < kDarkLimit;
}
