#pragma once
// The one colour value of the program: a named colour in one of four colour
// models, either a process colour (the model's components) or a spot colour
// (a named ink applied at a tint).
#include <cstdint>

#include "foundation/ClassInfo.h"
#include "foundation/StringHandler.h"

template <class T>
class CPtrArray;
struct ColorSpaceSet;
struct RGBAColor;
class XCachedCGImage;
class xCxF_ReflectancePoint;
namespace host {
class PlatformColor;
class PlatformColorSpace;
}  // namespace host

// Colour model of a colour (stored under "_System:").
using ColorModelCode = int32_t;
inline constexpr ColorModelCode kColorModelCMYK = 0;
inline constexpr ColorModelCode kColorModelRGB = 1;
inline constexpr ColorModelCode kColorModelGray = 2;
inline constexpr ColorModelCode kColorModelLab = 3;

// Index of xColorObj::SetStandardColor.
using PresetColor = int32_t;
inline constexpr PresetColor kPresetGrayBlack = 0;
inline constexpr PresetColor kPresetGrayWhite = 1;
inline constexpr PresetColor kPresetRGBBlack = 2;
inline constexpr PresetColor kPresetRGBWhite = 3;
inline constexpr PresetColor kPresetCMYKBlack = 4;
inline constexpr PresetColor kPresetCMYKHalfBlack = 5;
inline constexpr PresetColor kPresetCMYKPaperWhite = 6;
inline constexpr PresetColor kPresetLabBlack = 7;
inline constexpr PresetColor kPresetLabWhite = 8;
inline constexpr PresetColor kPresetLabNearWhite95 = 9;
inline constexpr PresetColor kPresetLabNearWhite99 = 10;
inline constexpr PresetColor kPresetRGBLightGray = 11;

// Flat form of a colour; names are length-prefixed strings (length byte, then
// up to 255 bytes) in the application text encoding.
struct ColorTransferRecord {
  int32_t model;
  int32_t isSpot;
  double components[4];
  double tint;
  unsigned char spotName[256];
  unsigned char swatchName[256];
};
static_assert(sizeof(ColorTransferRecord) == 4 + 4 + 32 + 8 + 256 + 256, "no gaps in the colour record");

// Plates of the process inks, as ORed into GetUsedPlates masks.
inline constexpr int32_t kPlateCyan = 1;
inline constexpr int32_t kPlateMagenta = 2;
inline constexpr int32_t kPlateYellow = 4;
inline constexpr int32_t kPlateBlack = 8;

// Icon ids of the colour models: process 6101..6104, spot 6109..6112.
inline constexpr int32_t kIconProcessCMYK = 6101;
inline constexpr int32_t kIconSpotCMYK = 6109;

class xColorObj {
  SPIRELLE_ROOT_CLASS_INFO

  xColorObj();
  xColorObj(const xColorObj& other);
  xColorObj& operator=(const xColorObj& other);

  virtual ~xColorObj();

  // Values and copying.
  virtual void SetStandardColor(PresetColor index);
  virtual void CopyFrom(const xColorObj* other);
  virtual bool IsEqual(const xColorObj* other, bool compareSwatchNames) const;
  virtual bool IsSameSpot(const xColorObj* other) const;
  virtual bool HasSpotName(const xCFStringHandler* text) const;
  virtual bool IsUniformInkLevel(double level) const;
  virtual int32_t GetUsedPlates(int32_t mask) const;

  // Conversion between models (ColorConversion.cpp).
  virtual void ConvertSpotToProcess();
  virtual void ConvertToModel(xColorObj* target, ColorModelCode model, int32_t namingMode,
                              const ColorSpaceSet* set, bool round);
  virtual void ConvertLabToDevice(bool toRGB);

  // Names and text.
  virtual void GetSwatchNameOrDescription(xCFStringHandler* out) const;
  virtual void GetDescription(xCFStringHandler* out, bool spotAsProcess, bool compact) const;
  virtual void SetSwatchNameFromValues(bool keep);
  virtual void SetSwatchName(const xCFStringHandler* name);
  virtual void SetSpotName(const xCFStringHandler* name);
  virtual void SetSwatchNameC(const char* name);
  virtual void SetSpotNameC(const char* name);

  // Icons.
  virtual int32_t GetModelIconID() const;
  virtual XCachedCGImage* GetModelIcon() const;

  virtual ColorModelCode GetModel() const { return itsModel; }
  virtual int32_t IsSpot() const { return itsIsSpot; }

  // Setters by model: spot flag, C-string name or null, string name or null.
  virtual void SetGray(int32_t isSpot, const char* cName, const xCFStringHandler* name, double level);
  virtual void SetLab(int32_t isSpot, const char* cName, const xCFStringHandler* name, double L, double a,
                      double b);
  virtual void SetRGB(int32_t isSpot, const char* cName, const xCFStringHandler* name, double r, double g,
                      double b);
  virtual void SetCMYK(int32_t isSpot, const char* cName, const xCFStringHandler* name, double c, double m,
                       double y, double k);

  // Colorimetry (Colorimetry.cpp).
  virtual void SetSpotFromXYZ(const char* cName, const xCFStringHandler* name, double X, double Y, double Z);
  virtual void SetSpotFromReflectance(const CPtrArray<xCxF_ReflectancePoint>* spectrum,
                                      const xCFStringHandler* name);

  // Components in another model (ColorConversion.cpp).
  virtual void GetLab(double* L, double* a, double* b) const;
  virtual void GetCMYK(double* c, double* m, double* y, double* k) const;
  virtual void GetGray(double* level) const;
  virtual void GetRGB(double* r, double* g, double* b) const;
  virtual void GetScreenRGB(double* r, double* g, double* b, bool proof) const;
  virtual void GetScreenRGBA(RGBAColor* rgba, bool proof) const;

  // Spot lists.
  virtual int32_t FindSpotIndexInList(const CPtrArray<xColorObj>* list) const;
  virtual void AddSpotCopyToList(CPtrArray<xColorObj>* list, bool toCMYK) const;

  // Platform colours (PlatformColorBridge.cpp).
  virtual host::PlatformColor MakeDeviceNSColor() const;
  virtual void SetFromNSColor(const host::PlatformColor* color);
  virtual host::PlatformColor MakeNSColorInSpace(const host::PlatformColorSpace* space) const;
  virtual void SetFromNSColorComponents(const host::PlatformColor* color);

  virtual void SetFromColorRecord(const ColorTransferRecord* record);

  // Fields, in order.
  ColorModelCode itsModel = kColorModelGray;
  int32_t itsIsSpot = 0;
  double itsComponents[4] = {0, 0, 0, 0};
  double itsTint = 0;
  // Each name points at its room below when the colour made it itself, or at
  // a string made elsewhere, owned; never empty when set by the setters.
  xCFStringHandler* itsSpotName = nullptr;
  xCFStringHandler* itsSwatchName = nullptr;
  // The strings the two names live in when the colour makes them: copying a
  // colour with names makes no blocks for them. A name field pointing here
  // is emptied, never deleted.
  xCFStringHandler itsSpotNameRoom;
  xCFStringHandler itsSwatchNameRoom;

 private:
  void SetNames(const char* cName, const xCFStringHandler* name);
  // Model, components, spot flag and names together; the tint becomes 1.
  void SetValues(ColorModelCode model, int32_t isSpot, const char* cName, const xCFStringHandler* name, double c0,
                 double c1, double c2, double c3);
};

// The first entry of the list whose spot name equals the colour's spot name,
// or null (also when the colour has no spot name or the list is null).
xColorObj* FindColorWithSpotName(const xColorObj* color, const CPtrArray<xColorObj>* list);

// True when a colour's optional name is missing or empty.
bool IsNameEmpty(const xCFStringHandler* name);
