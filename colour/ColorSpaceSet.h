#pragma once
// The application's colour spaces and the transforms between them, as every
// colour conversion reads them, and the two colour settings the conversions
// follow. The application object fills them at start-up; until it does (and
// in tests) no colour management is present and the conversion formulas apply.
#include <cstdint>

#include "colour/ColorObj.h"

class XColorSpace;
class XColorSyncTransform;

// Index of a space in ColorSpaceSet::spaces: the four model codes, then the display.
inline constexpr int kColorSpaceDisplay = 4;

struct ColorSpaceSet {
  // CMYK, RGB, Gray, Lab, display; any may be null.
  XColorSpace* spaces[5] = {};
  // Four per source model (CMYK, RGB, Gray, Lab): to each of the three other
  // models in the order CMYK, RGB, Gray, Lab, then to the display.
  XColorSyncTransform* transforms[16] = {};

  // The transform from one model to another model or to the display
  // (target kColorSpaceDisplay); null when either code is out of range.
  XColorSyncTransform* GetTransform(ColorModelCode from, int to) const;
  XColorSpace* GetSpace(int which) const { return which >= 0 && which < 5 ? spaces[which] : nullptr; }
};

// The set kept by the application, or null while there is none.
const ColorSpaceSet* GetAppColorSpaceSet();
void SetAppColorSpaceSet(const ColorSpaceSet* set);

// The option "%UseColorSyncGrayToCMYK:": while off, Gray to CMYK always uses the formula.
bool GetUseColorSyncGrayToCMYK();
void SetUseColorSyncGrayToCMYK(bool on);

// The colour-managed steps of a conversion. Each answers true when it
// converted the colour (model and components only) and false when the
// transform or a space is missing, not valid or fails, so that the caller
// falls back to its next step.
bool ConvertColorWithTransform(const XColorSyncTransform* transform, xColorObj* color);
bool ConvertColorBetweenSpaces(const XColorSpace* from, const XColorSpace* to, xColorObj* color);

// Icons of the colour models and gradients, answered by the layers above
// (the colour mixer's drawn icons while it exists, else the application's
// cached images). Null hooks answer no image.
// The mixer hook sets *mixerExists and answers the mixer's icon for the model
// and spot flag (null for another model).
using ModelIconHook = XCachedCGImage* (*)(ColorModelCode model, int32_t isSpot, bool* mixerExists);
using CachedImageHook = XCachedCGImage* (*)(int32_t iconID);
void SetColorIconHooks(ModelIconHook mixerIcon, CachedImageHook cachedImage);
XCachedCGImage* GetMixerModelIcon(ColorModelCode model, int32_t isSpot, bool* mixerExists);
XCachedCGImage* GetCachedIconImage(int32_t iconID);
