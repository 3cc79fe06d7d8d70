#pragma once
// The three small classes through which the program uses colour management:
// a colour profile the user can choose (a platform colour space with its
// name), the colour space of one colour model, and a transform from one such
// space to another, prepared as two converters: one for single colours (16
// bits per channel) and one for pixel buffers (8 bits per channel).
//
// The application builds one ColorSpaceSet from the profiles chosen in the
// preferences; every colour conversion and the display of colours go
// through it (ColorSpaceSet.h). Nothing here throws: missing spaces or
// profiles leave the objects without the missing parts, and conversions
// report failure so that the callers fall back to the model formulas.
#include <cstdint>
#include <memory>
#include <optional>

#include "foundation/ClassInfo.h"
#include "foundation/Errors.h"
#include "host/ColorProfile.h"
#include "host/PlatformColor.h"

class xCFStringHandler;
class xColorObj;
template <class T>
class CPtrArray;

// The model a colour space stands for. (Not the colour models' own codes.)
using ColorSpaceKind = int32_t;
inline constexpr ColorSpaceKind kColorSpaceKindLab = 1;
inline constexpr ColorSpaceKind kColorSpaceKindRGB = 2;
inline constexpr ColorSpaceKind kColorSpaceKindCMYK = 3;
inline constexpr ColorSpaceKind kColorSpaceKindGray = 4;

// The rendering-intent setting: -1 the intent of the profile header, 0 and 1
// perceptual, 2 saturation, 3 relative colorimetric, 4 absolute
// colorimetric, any other value perceptual.
using RenderingIntentIndex = int32_t;
host::RenderingIntent RenderingIntentFromIndex(RenderingIntentIndex index);

// One entry of the lists of profiles the user chooses from.
class XColorSyncProfile {
  SPIRELLE_ROOT_CLASS_INFO
 public:
  XColorSyncProfile() = default;
  XColorSyncProfile(const XColorSyncProfile&) = delete;
  XColorSyncProfile& operator=(const XColorSyncProfile&) = delete;
  virtual ~XColorSyncProfile();

  virtual void Clear();
  // 1 the L*a*b* space (D50), 2 the generic RGB space (sRGB), 3 the generic
  // CMYK space, 4 the generic Gray space (both the installed default
  // profiles; empty when none is installed); any other kind leaves the
  // profile empty.
  virtual void SetGenericSpace(ColorSpaceKind kind);
  // Takes the space (null leaves the profile empty) and its name, trailing
  // blanks and line ends removed.
  virtual void SetColorSpace(const host::PlatformColorSpace* space);
  virtual bool GetName(xCFStringHandler* out) const;
  // 0 when a space is held, -1 otherwise.
  virtual ErrorCode ValidateColorSpace();
  virtual void PrepareColorSpace() {}
  virtual bool HasColorSpace() const { return itsColorSpace.has_value(); }
  // Names compared ignoring case and with digit runs by value; a profile
  // without a name sorts before every named one.
  virtual int CompareName(const XColorSyncProfile* other) const;

  std::optional<host::PlatformColorSpace> itsColorSpace;
  xCFStringHandler* itsName = nullptr;  // owned
};

// Sorts by CompareName (stable neighbour exchanges).
void SortColorSyncProfiles(CPtrArray<XColorSyncProfile>* list);
// The first profile whose name equals the name exactly, or null.
XColorSyncProfile* FindColorSyncProfileByName(const xCFStringHandler* name,
                                              const CPtrArray<XColorSyncProfile>* list);

// The colour space of one colour model.
class XColorSpace {
  SPIRELLE_ROOT_CLASS_INFO
 public:
  explicit XColorSpace(ColorSpaceKind kind) : itsKind(kind) {}
  XColorSpace(const XColorSpace&) = delete;
  XColorSpace& operator=(const XColorSpace&) = delete;
  virtual ~XColorSpace();

  virtual void Clear();
  // Shares the other's space (when it has one) and copies its kind.
  virtual void CopyFrom(const XColorSpace* other);
  // 0 when the profile's space was taken, -1 otherwise (the holder is then
  // empty). The kind stays.
  virtual ErrorCode SetFromProfile(const XColorSyncProfile* profile);
  // The held space, or null.
  virtual const host::PlatformColorSpace* GetCGColorSpace() const;
  // The profile colours of this space convert through; null without a space
  // or when the space has none (a device space).
  virtual std::shared_ptr<const host::ColorProfile> CreateColorSyncProfile() const;
  // The colour converted into this space; nothing for null or without a space.
  virtual std::optional<host::PlatformColor> ConvertNSColor(const host::PlatformColor* color) const;
  // 0 on success, -1 on failure (the colour unchanged): the colour is made a
  // platform colour in this space, converted into the target's space, and
  // takes back its model and components.
  virtual ErrorCode ConvertColorToSpace(xColorObj* color, const XColorSpace* target) const;

  std::optional<host::PlatformColorSpace> itsNSColorSpace;
  ColorSpaceKind itsKind;
};

// The profile pair a transform links, with its intent.
struct ColorSyncLink {
  std::shared_ptr<const host::ColorProfile> source;
  std::shared_ptr<const host::ColorProfile> target;
  host::RenderingIntent intent = host::RenderingIntent::kPerceptual;
  bool blackPointCompensation = false;
};

class XColorSyncTransform {
  SPIRELLE_ROOT_CLASS_INFO
 public:
  XColorSyncTransform(const XColorSpace* source, const XColorSpace* target, RenderingIntentIndex intent,
                      bool blackPointCompensation);
  XColorSyncTransform(const XColorSyncTransform&) = delete;
  XColorSyncTransform& operator=(const XColorSyncTransform&) = delete;
  virtual ~XColorSyncTransform();

  // Both converters exist.
  virtual bool IsValid() const;
  virtual void Build(const XColorSpace* source, const XColorSpace* target, RenderingIntentIndex intent,
                     bool blackPointCompensation);
  virtual void Release();
  virtual void CopyFrom(const XColorSyncTransform* other);
  // 0 on success, -1 without a colour converter (or colour). Only the model
  // and the components change.
  virtual int32_t ConvertColor(xColorObj* color) const;
  // Converts height rows of width pixels in the 8-bit formats of the two
  // kinds; both buffers have the same row bytes. -1 for a null buffer, a
  // size that is not positive, too few row bytes, or no pixel converter.
  virtual int32_t ConvertPixels(const void* source, void* target, int32_t height, int32_t width,
                                int32_t rowBytes) const;

  std::shared_ptr<const ColorSyncLink> itsTransform;
  std::shared_ptr<const host::ColorTransform> itsPixelConverter;
  std::shared_ptr<const host::ColorTransform> itsColorConverter;
  ColorSpaceKind itsSourceKind = -1;
  ColorSpaceKind itsTargetKind = -1;
};

// The encodings of the two converters by kind.
host::ColorEncoding PixelEncodingOfKind(ColorSpaceKind kind);
host::ColorEncoding ColorEncodingOfKind(ColorSpaceKind kind);
