#pragma once
// Small records and conversions between the program's colours and platform
// colours, used by widgets (swatches, wells, theme colours).
#include <cstdint>

#include "host/PlatformColor.h"

// Three 16-bit channels, each 0..65535.
struct RGBColor16 {
  uint16_t red;
  uint16_t green;
  uint16_t blue;
};

// Four values 0..1.
struct RGBAColor {
  double red;
  double green;
  double blue;
  double alpha;
};

// The outputs are set to 1; when the colour exists and converts to device
// RGB they take its red, green, blue and alpha. Nothing when an output is null.
void NSColorToDeviceRGBA(const host::PlatformColor* color, double* r, double* g, double* b, double* a);
host::PlatformColor NSColorFromRGBColor16(const RGBColor16& color, double alpha);
host::PlatformColor NSColorFromRGBA(const RGBAColor& color);
void RGBColor16ToRGBA(const RGBColor16* color, RGBAColor* rgba);
// Each value x 65535, truncated (values outside 0..1 are limited to it).
void RGBToRGBColor16(const double* rgb, RGBColor16* color);
void MakeRGBColor16(RGBColor16* color, double r, double g, double b);
void MakeRGBA(RGBAColor* rgba, double r, double g, double b, double alpha);
// Each channel c (as a unit value) becomes c + (1 - c) k, limited to 0..1
// and truncated to 16 bits: k 1 gives white, 0 the colour itself, a
// negative k darkens.
RGBColor16 LightenRGBColor(const RGBColor16& color, double k);
// Each channel / 65535.
void RGBColorToDoubles(const RGBColor16& color, double* red, double* green, double* blue);
// Every channel below 26214 (0.4 x 65535); false for null.
bool IsDarkRGBColor16(const RGBColor16* color);
