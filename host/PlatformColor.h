#pragma once
// The program's platform colour: components in a tagged colour space plus an
// alpha. This is the form in which colours meet the toolkit (colour chooser,
// drag board, widget drawing). Conversions between the spaces are the plain
// device formulas; calibrated RGB is sRGB and Lab is CIE L*a*b* (D50 white),
// joined through CIE XYZ.
#include <cstdint>
#include <optional>

namespace host {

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
  };

  constexpr PlatformColorSpace() = default;
  constexpr explicit PlatformColorSpace(Kind kind) : kind_(kind) {}

  static constexpr PlatformColorSpace DeviceRGB() { return PlatformColorSpace(Kind::kDeviceRGB); }
  static constexpr PlatformColorSpace CalibratedRGB() { return PlatformColorSpace(Kind::kCalibratedRGB); }
  static constexpr PlatformColorSpace DeviceGray() { return PlatformColorSpace(Kind::kDeviceGray); }
  static constexpr PlatformColorSpace CalibratedGray() { return PlatformColorSpace(Kind::kCalibratedGray); }
  static constexpr PlatformColorSpace DeviceCMYK() { return PlatformColorSpace(Kind::kDeviceCMYK); }
  static constexpr PlatformColorSpace Lab() { return PlatformColorSpace(Kind::kLab); }

  Kind GetKind() const { return kind_; }
  ColorSpaceModel GetModel() const;
  int GetComponentCount() const;
  bool IsDevice() const;

  bool operator==(const PlatformColorSpace& other) const { return kind_ == other.kind_; }

 private:
  Kind kind_ = Kind::kDeviceRGB;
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
  // converted.
  std::optional<PlatformColor> ConvertedTo(const PlatformColorSpace& space) const;

  bool operator==(const PlatformColor& other) const;

 private:
  PlatformColorSpace space_;
  double components_[kMaxComponents] = {0, 0, 0, 0};
  double alpha_ = 1;
};

}  // namespace host
