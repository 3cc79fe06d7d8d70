#pragma once
// Colour profiles and the transforms between them (over lcms2).
//
// A ColorProfile is one ICC profile held in memory: the library's built-in
// sRGB and L*a*b* (D50) profiles, or a profile read from a file or from ICC
// data. A ColorTransform converts colours or pixel rows from one profile to
// another in fixed encodings. Both are immutable once made and are shared
// (std::shared_ptr); a transform may be used by several threads at once.
//
// Profiles of the installed system are looked for at run time in the colour
// folders of the desktop (XDG data folders, "color/icc"); the generic CMYK and
// Gray profiles are the default profiles that ship with the system's
// PostScript interpreter, or a plain Gray profile. When none is installed the
// generic profile of that model is missing.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "host/PlatformColor.h"

namespace host {

// Device class of a profile.
enum class ProfileClass : int32_t {
  kInput,
  kDisplay,
  kOutput,
  kColorSpace,
  kAbstract,
  kLink,
  kNamedColor,
  kOther,
};

enum class RenderingIntent : int32_t {
  kPerceptual,
  kRelativeColorimetric,
  kSaturation,
  kAbsoluteColorimetric,
  kProfileDefault,  // the intent in the source profile's header
};

// The encodings a transform reads and writes. Channels are packed without
// gaps; 16-bit values are in the machine's byte order.
enum class ColorEncoding : int32_t {
  // 8 bits per channel.
  kGray8,   // 1 byte
  kXRGB8,   // 4 bytes: one ignored byte, then red, green, blue
  kCMYK8,   // 4 bytes
  kLab8,    // 3 bytes: L* x 255 / 100, a* + 128, b* + 128
  // 16 bits per channel.
  kGray16,  // 1 value
  kRGB16,   // 3 values
  kCMYK16,  // 4 values
  kLab16,   // 3 values: L* x 65535 / 100, (a* + 128) x 65535 / 256, (b* + 128) x 65535 / 256
            // (a* and b* above 127 are taken as 127)
  // Doubles: Gray, RGB and CMYK 0..1, L*a*b* as they are (L* 0..100).
  kGrayDouble,
  kRGBDouble,
  kCMYKDouble,
  kLabDouble,
};

// Bytes of one pixel or colour in an encoding.
int BytesPerPixel(ColorEncoding encoding);
// The model an encoding stands for.
ColorSpaceModel EncodingModel(ColorEncoding encoding);

class ColorProfile {
 public:
  ~ColorProfile();
  ColorProfile(const ColorProfile&) = delete;
  ColorProfile& operator=(const ColorProfile&) = delete;

  // The library's built-in sRGB profile and the L*a*b* profile with the D50
  // white point; each made once and shared.
  static std::shared_ptr<const ColorProfile> SRGB();
  static std::shared_ptr<const ColorProfile> LabD50();
  // A Gray profile with the D50 white and the sRGB tone curve (the gray of
  // calibrated colours); made once and shared.
  static std::shared_ptr<const ColorProfile> CalibratedGray();

  // A profile read from ICC data or a file. Null when the data is not a
  // profile the library reads, or its colour space is none of Gray, RGB,
  // CMYK and L*a*b*. Files above 64 MB are refused.
  static std::shared_ptr<const ColorProfile> FromData(const void* data, size_t length);
  static std::shared_ptr<const ColorProfile> FromFile(const std::string& path);

  ColorSpaceModel GetModel() const { return model_; }
  ProfileClass GetClass() const { return class_; }
  // The profile's description (its name for people); may be empty.
  const std::string& GetDescription() const { return description_; }
  // The file it was read from; empty for built-in and in-memory profiles.
  const std::string& GetPath() const { return path_; }
  RenderingIntent GetHeaderIntent() const { return headerIntent_; }
  // The profile as ICC data; empty when it cannot be written.
  std::vector<uint8_t> GetICCData() const;

  // The library's handle (host code only).
  void* Handle() const { return handle_; }
  // Held while the library reads the profile (it reads its tags lazily).
  std::mutex& Lock() const { return lock_; }

 private:
  ColorProfile(void* handle, std::string path);
  static std::shared_ptr<const ColorProfile> Adopt(void* handle, std::string path);

  void* handle_ = nullptr;
  ColorSpaceModel model_ = ColorSpaceModel::kRGB;
  ProfileClass class_ = ProfileClass::kOther;
  RenderingIntent headerIntent_ = RenderingIntent::kPerceptual;
  std::string description_;
  std::string path_;
  mutable std::mutex lock_;
};

class ColorTransform {
 public:
  ~ColorTransform();
  ColorTransform(const ColorTransform&) = delete;
  ColorTransform& operator=(const ColorTransform&) = delete;

  // Null when the encodings do not fit the profiles' models or the library
  // cannot link the two profiles. A precise transform evaluates the whole
  // profile chain for every colour (for single colours); otherwise the
  // library may precompute a table (for pixel buffers).
  static std::shared_ptr<const ColorTransform> Create(const ColorProfile& source, ColorEncoding input,
                                                      const ColorProfile& target, ColorEncoding output,
                                                      RenderingIntent intent, bool blackPointCompensation,
                                                      bool precise = false);

  ColorEncoding GetInput() const { return input_; }
  ColorEncoding GetOutput() const { return output_; }

  // Converts count packed pixels.
  void Convert(const void* in, void* out, size_t count) const;
  // Converts width x height pixels whose rows start stride bytes apart.
  void ConvertRows(const void* in, void* out, int width, int height, size_t inStride, size_t outStride) const;

 private:
  ColorTransform(void* handle, ColorEncoding input, ColorEncoding output);

  void* handle_ = nullptr;
  ColorEncoding input_;
  ColorEncoding output_;
};

// Folders searched for installed profiles, in order: the user's colour
// folders, then those of the system. Tests may replace the list (an empty
// list finds nothing); ResetProfileFolders goes back to the desktop's.
std::vector<std::string> GetProfileFolders();
void SetProfileFolders(const std::vector<std::string>& folders);
void ResetProfileFolders();

// Every installed profile of a model in the profile folders (device and
// colour-space classes; abstract, link and named-colour profiles are left
// out), in the order found (folders in order, names sorted within a folder,
// subfolders to a depth of 3). Unreadable files are skipped.
std::vector<std::shared_ptr<const ColorProfile>> ListInstalledProfiles(ColorSpaceModel model);

// The generic profile of a model: RGB the built-in sRGB, Lab the built-in
// L*a*b*, CMYK and Gray the installed default profiles (null when none is
// installed).
std::shared_ptr<const ColorProfile> GenericProfile(ColorSpaceModel model);

}  // namespace host
