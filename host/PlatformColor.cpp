/*
 * Converts colours between tagged spaces. A space gives the model and the model gives the
 * component count, which says how many of the four component slots carry meaning. ConvertedTo
 * picks the route: a profile link when one of two differing spaces is ICC-based and both have a
 * profile, otherwise the plain formulas, most of which meet in three RGB numbers. The helpers in
 * the unnamed namespace hold no state.
 */
#include "host/PlatformColor.h"

#include <algorithm>
#include <cmath>

#include "host/ColorProfile.h"

namespace host {

std::optional<PlatformColorSpace> PlatformColorSpace::WithProfile(std::shared_ptr<const ColorProfile> profile) {
  if (profile == nullptr) return std::nullopt;
  // The Kind constructor turns kICCBased into device RGB, so kind and profile are set together
  // here, after the null test.
  PlatformColorSpace space;
  space.kind_ = Kind::kICCBased;
  space.profile_ = std::move(profile);
  return space;
}

std::shared_ptr<const ColorProfile> PlatformColorSpace::GetConversionProfile() const {
  switch (kind_) {
    case Kind::kICCBased:
      return profile_;
    case Kind::kCalibratedRGB:
      return ColorProfile::SRGB();
    case Kind::kCalibratedGray:
      return ColorProfile::CalibratedGray();
    case Kind::kLab:
      return ColorProfile::LabD50();
    default:
      // ConvertedTo takes null to mean that the formulas must do this side of the conversion.
      return nullptr;
  }
}

std::string PlatformColorSpace::GetName() const {
  switch (kind_) {
    case Kind::kICCBased:
      // The null test matters for a moved-from space: its kind stays kICCBased while its profile
      // pointer is emptied.
      return profile_ != nullptr ? profile_->GetDescription() : std::string();
    case Kind::kDeviceRGB:
      return "Device RGB";
    case Kind::kCalibratedRGB:
      return "sRGB IEC61966-2.1";
    case Kind::kDeviceGray:
      return "Device Gray";
    case Kind::kCalibratedGray:
      return "Calibrated Gray";
    case Kind::kDeviceCMYK:
      return "Device CMYK";
    case Kind::kLab:
      return "L*a*b* D50";
  }
  return {};
}

ColorSpaceModel PlatformColorSpace::GetModel() const {
  switch (kind_) {
    case Kind::kICCBased:
      return profile_ != nullptr ? profile_->GetModel() : ColorSpaceModel::kRGB;
    case Kind::kDeviceGray:
    case Kind::kCalibratedGray:
      return ColorSpaceModel::kGray;
    case Kind::kDeviceCMYK:
      return ColorSpaceModel::kCMYK;
    case Kind::kLab:
      return ColorSpaceModel::kLab;
    case Kind::kDeviceRGB:
    case Kind::kCalibratedRGB:
      break;
  }
  return ColorSpaceModel::kRGB;
}

int PlatformColorSpace::GetComponentCount() const {
  switch (GetModel()) {
    case ColorSpaceModel::kGray:
      return 1;
    case ColorSpaceModel::kCMYK:
      return 4;
    case ColorSpaceModel::kRGB:
    case ColorSpaceModel::kLab:
      break;
  }
  return 3;
}

bool PlatformColorSpace::IsDevice() const {
  return kind_ == Kind::kDeviceRGB || kind_ == Kind::kDeviceGray || kind_ == Kind::kDeviceCMYK;
}

namespace {

// NaN is caught first because std::clamp would hand it through; it becomes 0.
double Clamp01(double v) { return std::isnan(v) ? 0 : std::clamp(v, 0.0, 1.0); }

// sRGB tone curve.
double DecodeSRGB(double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); }
// Inverse of DecodeSRGB, straight near black and a power curve above: 0.002 gives about 0.026 and
// 0.5 about 0.735.
double EncodeSRGB(double v) {
  return v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1.0 / 2.4) - 0.055;
}

// D50 reference white of the Lab space (X and Z on the scale Y = 1).
constexpr double kD50X = 0.96422, kD50Z = 0.82521;

// The straight piece meets the cube root at about 0.2069. At t = 0 it gives 16/116, which RGBToLab
// turns into lightness 0.
double LabF(double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0; }
// Tests the cube, not f, so the threshold is the one LabF uses and both functions switch pieces at
// the same point.
double LabFInverse(double f) {
  const double t = f * f * f;
  return t > 0.008856 ? t : (f - 16.0 / 116.0) / 7.787;
}

void Multiply(const double m[3][3], const double in[3], double out[3]) {
  for (int i = 0; i < 3; ++i) out[i] = m[i][0] * in[0] + m[i][1] * in[1] + m[i][2] * in[2];
}

// Linear sRGB (D65) to XYZ adapted to D50 (Bradford), and back.
constexpr double kLinearRGBToXYZD50[3][3] = {{0.4360747, 0.3850649, 0.1430804},
                                             {0.2225045, 0.7168786, 0.0606169},
                                             {0.0139322, 0.0971045, 0.7141733}};
// Rounded inverse of the matrix above; changing one alone would make colours drift on a round
// trip.
constexpr double kXYZD50ToLinearRGB[3][3] = {{3.1338561, -1.6168667, -0.4906146},
                                             {-0.9787684, 1.9161415, 0.0334540},
                                             {0.0719453, -0.2289914, 1.4052427}};

// Lab 100, 0, 0 gives fx = fy = fz = 1, hence the D50 white itself, which the matrix maps to RGB
// 1, 1, 1 within rounding.
void LabToRGB(const double lab[3], double rgb[3]) {
  const double fy = (lab[0] + 16.0) / 116.0;
  const double fx = fy + lab[1] / 500.0;
  const double fz = fy - lab[2] / 200.0;
  const double xyz[3] = {LabFInverse(fx) * kD50X, LabFInverse(fy), LabFInverse(fz) * kD50Z};
  double linear[3];
  Multiply(kXYZD50ToLinearRGB, xyz, linear);
  // The inner clamp clips colours outside sRGB channel by channel, before the tone curve; such a
  // colour does not come back the same from RGB.
  for (int i = 0; i < 3; ++i) rgb[i] = Clamp01(EncodeSRGB(Clamp01(linear[i])));
}

void RGBToLab(const double rgb[3], double lab[3]) {
  const double linear[3] = {DecodeSRGB(Clamp01(rgb[0])), DecodeSRGB(Clamp01(rgb[1])), DecodeSRGB(Clamp01(rgb[2]))};
  double xyz[3];
  Multiply(kLinearRGBToXYZD50, linear, xyz);
  const double fx = LabF(xyz[0] / kD50X), fy = LabF(xyz[1]), fz = LabF(xyz[2] / kD50Z);
  lab[0] = 116.0 * fy - 16.0;
  lab[1] = 500.0 * (fx - fy);
  lab[2] = 200.0 * (fy - fz);
}

// The colour as RGB numbers (device and calibrated RGB share the numbers).
void ToRGB(ColorSpaceModel model, const double* c, double rgb[3]) {
  switch (model) {
    case ColorSpaceModel::kGray:
      rgb[0] = rgb[1] = rgb[2] = c[0];
      return;
    case ColorSpaceModel::kCMYK:
      // Black adds to each ink and the sum is capped: cyan 0.7 with black 0.5 makes 1.2, so red is
      // 0, not -0.2.
      for (int i = 0; i < 3; ++i) rgb[i] = 1.0 - std::min(1.0, c[i] + c[3]);
      return;
    case ColorSpaceModel::kLab:
      LabToRGB(c, rgb);
      return;
    case ColorSpaceModel::kRGB:
      break;
  }
  rgb[0] = c[0];
  rgb[1] = c[1];
  rgb[2] = c[2];
}

// The weights add up to 1, so equal RGB numbers give that same grey. They are applied to the
// numbers as they stand, without decoding the tone curve.
double GrayOfRGB(const double rgb[3]) { return 0.3 * rgb[0] + 0.59 * rgb[1] + 0.11 * rgb[2]; }

ColorEncoding DoubleEncoding(ColorSpaceModel model) {
  switch (model) {
    case ColorSpaceModel::kGray:
      return ColorEncoding::kGrayDouble;
    case ColorSpaceModel::kCMYK:
      return ColorEncoding::kCMYKDouble;
    case ColorSpaceModel::kLab:
      return ColorEncoding::kLabDouble;
    case ColorSpaceModel::kRGB:
      break;
  }
  return ColorEncoding::kRGBDouble;
}

// One colour from one profile to another; false when they cannot be linked.
bool ConvertThroughProfiles(const ColorProfile& from, const double* in, const ColorProfile& to, double* out) {
  auto t = ColorTransform::Create(from, DoubleEncoding(from.GetModel()), to, DoubleEncoding(to.GetModel()),
                                  RenderingIntent::kPerceptual, false, true);
  // On failure out is left untouched.
  if (t == nullptr) return false;
  t->Convert(in, out, 1);
  return true;
}

}  // namespace

PlatformColor::PlatformColor() = default;

PlatformColor PlatformColor::DeviceWhite(double white, double alpha) {
  PlatformColor c;
  c.space_ = PlatformColorSpace::DeviceGray();
  c.components_[0] = white;
  c.alpha_ = alpha;
  return c;
}

PlatformColor PlatformColor::DeviceRGB(double r, double g, double b, double alpha) {
  PlatformColor c;
  c.space_ = PlatformColorSpace::DeviceRGB();
  c.components_[0] = r;
  c.components_[1] = g;
  c.components_[2] = b;
  c.alpha_ = alpha;
  return c;
}

PlatformColor PlatformColor::DeviceCMYK(double cyan, double magenta, double yellow, double black, double alpha) {
  PlatformColor c;
  c.space_ = PlatformColorSpace::DeviceCMYK();
  c.components_[0] = cyan;
  c.components_[1] = magenta;
  c.components_[2] = yellow;
  c.components_[3] = black;
  c.alpha_ = alpha;
  return c;
}

std::optional<PlatformColor> PlatformColor::WithComponents(const PlatformColorSpace& space, const double* components,
                                                           int count) {
  // The count leaves alpha out, so the array must hold count + 1 values: an RGB colour passes 3
  // and four doubles.
  if (components == nullptr || count != space.GetComponentCount()) return std::nullopt;
  PlatformColor c;
  c.space_ = space;
  for (int i = 0; i < count; ++i) c.components_[i] = components[i];
  c.alpha_ = components[count];
  return c;
}

std::optional<PlatformColor> PlatformColor::ConvertedTo(const PlatformColorSpace& space) const {
  PlatformColor out;
  out.space_ = space;
  out.alpha_ = alpha_;
  const ColorSpaceModel from = GetModel(), to = space.GetModel();
  const bool iccBased = space_.GetKind() == PlatformColorSpace::Kind::kICCBased ||
                        space.GetKind() == PlatformColorSpace::Kind::kICCBased;
  // Equal spaces skip the profiles and reach the plain copy below. Two separate profile objects
  // count as different, even with the same contents.
  if (iccBased && !(space_ == space)) {
    const auto fromProfile = space_.GetConversionProfile();
    const auto toProfile = space.GetConversionProfile();
    if (fromProfile != nullptr && toProfile != nullptr) {
      if (!ConvertThroughProfiles(*fromProfile, components_, *toProfile, out.components_)) return std::nullopt;
      return out;
    }
    // With equal models, such as an ICC-based RGB colour going to device RGB, this is skipped and
    // the numbers are copied unchanged.
    if (from != to) {
      // One side is a device space: the profile side passes through sRGB
      // and the device formulas do the rest.
      const PlatformColorSpace srgb = PlatformColorSpace::CalibratedRGB();
      if (fromProfile != nullptr) {
        PlatformColor rgb;
        rgb.space_ = srgb;
        rgb.alpha_ = alpha_;
        if (!ConvertThroughProfiles(*fromProfile, components_, *ColorProfile::SRGB(), rgb.components_))
          return std::nullopt;
        // Neither side is ICC-based in this call, so it uses the formulas and recurses no further.
        return rgb.ConvertedTo(space);
      }
      auto rgb = ConvertedTo(srgb);
      if (!rgb) return std::nullopt;
      if (!ConvertThroughProfiles(*ColorProfile::SRGB(), rgb->components_, *toProfile, out.components_))
        return std::nullopt;
      return out;
    }
  }
  if (from == to) {
    for (int i = 0; i < kMaxComponents; ++i) out.components_[i] = components_[i];
    return out;
  }
  // Grey becomes black ink alone: 0.25 gives black 0.75 and the other inks keep their initial 0.
  // The RGB route would mix it from cyan, magenta and yellow.
  if (from == ColorSpaceModel::kGray && to == ColorSpaceModel::kCMYK) {
    out.components_[3] = 1.0 - components_[0];
    return out;
  }
  // Weighs the inks and caps once, at the end: cyan 0.5 with black 0.2 gives 1 - 0.35 = 0.65. The
  // RGB route would cap each channel separately.
  if (from == ColorSpaceModel::kCMYK && to == ColorSpaceModel::kGray) {
    const double* c = components_;
    out.components_[0] = 1.0 - std::min(1.0, 0.3 * c[0] + 0.59 * c[1] + 0.11 * c[2] + c[3]);
    return out;
  }
  double rgb[3];
  ToRGB(from, components_, rgb);
  switch (to) {
    case ColorSpaceModel::kRGB:
      for (int i = 0; i < 3; ++i) out.components_[i] = rgb[i];
      break;
    case ColorSpaceModel::kGray:
      out.components_[0] = GrayOfRGB(rgb);
      break;
    case ColorSpaceModel::kCMYK:
      // No black is extracted: RGB black becomes full cyan, magenta and yellow with black 0, which
      // ToRGB turns back into the same numbers.
      for (int i = 0; i < 3; ++i) out.components_[i] = 1.0 - rgb[i];
      out.components_[3] = 0;
      break;
    case ColorSpaceModel::kLab:
      RGBToLab(rgb, out.components_);
      break;
  }
  return out;
}

// Compares exactly, so a colour converted there and back may differ by rounding, and a NaN
// component makes a colour unequal to itself. Slots beyond the component count are ignored.
bool PlatformColor::operator==(const PlatformColor& other) const {
  if (!(space_ == other.space_) || alpha_ != other.alpha_) return false;
  for (int i = 0; i < GetComponentCount(); ++i)
    if (components_[i] != other.components_[i]) return false;
  return true;
}

}  // namespace host
