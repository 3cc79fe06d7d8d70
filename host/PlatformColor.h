#pragma once
// The program's platform colour: components in a tagged colour space plus an
// alpha. This is the form in which colours meet the toolkit (colour chooser,
// drag board, widget drawing). Conversions between the spaces are the plain
// device formulas; calibrated RGB is sRGB and Lab is CIE L*a*b* (D50 white),
// joined through CIE XYZ. A space may also be based on an ICC profile: colours
// are then converted through the profile (ColorProfile.h) into and out of it.
//
// In drawing, a space is a tag: a colour or image tagged with a space is
// shown by converting it to the device RGB of the drawing surface.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace host {

class ColorProfile;

// Model of a colour space.
enum class ColorSpaceModel : int32_t { kGray = 0, kRGB = 1, kCMYK = 2, kLab = 3 };

class PlatformColorSpace {
 public:
  enum class Kind : int32_t {
    kDeviceRGB,
    kCalibratedRGB,  // sRGB
    kDeviceGray,
    kCalibratedGray,  // grey with the sRGB tone curve
    kDeviceCMYK,
    kLab,  // CIE L*a*b*, D50 white, a* and b* in -127..127
    kICCBased,  // the colour space of an ICC profile
  };

  PlatformColorSpace() = default;
  explicit PlatformColorSpace(Kind kind) : kind_(kind == Kind::kICCBased ? Kind::kDeviceRGB : kind) {}

  static PlatformColorSpace DeviceRGB() { return PlatformColorSpace(Kind::kDeviceRGB); }
  static PlatformColorSpace CalibratedRGB() { return PlatformColorSpace(Kind::kCalibratedRGB); }
  static PlatformColorSpace DeviceGray() { return PlatformColorSpace(Kind::kDeviceGray); }
  static PlatformColorSpace CalibratedGray() { return PlatformColorSpace(Kind::kCalibratedGray); }
  static PlatformColorSpace DeviceCMYK() { return PlatformColorSpace(Kind::kDeviceCMYK); }
  static PlatformColorSpace Lab() { return PlatformColorSpace(Kind::kLab); }
  // The space of a profile; nothing for a null profile.
  static std::optional<PlatformColorSpace> WithProfile(std::shared_ptr<const ColorProfile> profile);

  Kind GetKind() const { return kind_; }
  ColorSpaceModel GetModel() const;
  int GetComponentCount() const;
  bool IsDevice() const;
  // The profile of an ICC-based space; null for the others.
  const std::shared_ptr<const ColorProfile>& GetProfile() const { return profile_; }
  // The profile colours of this space are converted through: an ICC-based
  // space's own, the built-in sRGB, L*a*b* and gray profiles for the
  // calibrated spaces; null for the device spaces.
  std::shared_ptr<const ColorProfile> GetConversionProfile() const;
  // The space's name for people (a profile's description).
  std::string GetName() const;

  // Spaces are equal when they are of one kind and, for ICC-based spaces,
  // share one profile object.
  bool operator==(const PlatformColorSpace& other) const {
    return kind_ == other.kind_ && profile_ == other.profile_;
  }

 private:
  Kind kind_ = Kind::kDeviceRGB;
  std::shared_ptr<const ColorProfile> profile_;
};

class PlatformColor {
 public:
  static constexpr int kMaxComponents = 4;

  // Device RGB black, alpha 1.
  PlatformColor();

  static PlatformColor DeviceWhite(double white, double alpha);
  static PlatformColor DeviceRGB(double r, double g, double b, double alpha);
  static PlatformColor DeviceCMYK(double c, double m, double y, double k, double alpha);
  // A colour of `count` components followed by alpha in a space; nothing when
  // the count is not the space's component count.
  static std::optional<PlatformColor> WithComponents(const PlatformColorSpace& space, const double* components,
                                                     int count);

  const PlatformColorSpace& GetSpace() const { return space_; }
  ColorSpaceModel GetModel() const { return space_.GetModel(); }
  int GetComponentCount() const { return space_.GetComponentCount(); }
  double GetComponent(int i) const { return i >= 0 && i < kMaxComponents ? components_[i] : 0; }
  double GetAlpha() const { return alpha_; }

  // The same colour in another space (alpha kept); nothing when it cannot be
  // converted. Between two spaces with profiles where one is ICC-based the
  // profiles convert it; spaces of one model otherwise share the numbers;
  // the device formulas (through RGB) join the rest.
  std::optional<PlatformColor> ConvertedTo(const PlatformColorSpace& space) const;

  bool operator==(const PlatformColor& other) const;

 private:
  PlatformColorSpace space_;
  double components_[kMaxComponents] = {0, 0, 0, 0};
  double alpha_ = 1;
};

}  // namespace host
