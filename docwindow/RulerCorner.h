#pragma once
// The square pane where two rulers of a ruler scroll pane meet: a flat fill
// and, on half-pixel lines, the two sides that face the rulers. Installed as
// the rulers' corner maker (InstallRulerCorners).
#include <cstdint>

#include "colour/PlatformColorBridge.h"
#include "framework/Pane.h"

class XRuler;

// The theme colours of the fill and the lines.
inline constexpr int32_t kRulerCornerFillColour = 108;
inline constexpr int32_t kRulerCornerLineColour = 106;

class XRulerCorner : public CPane {
  SPIRELLE_CLASS_INFO
 public:
  // corner: 0 top left, 1 top right, 2 bottom left, 3 bottom right.
  XRulerCorner(CView* enclosure, CBureaucrat* supervisor, int32_t corner, int32_t width, int32_t height, int32_t h,
               int32_t v, int32_t horizontalSizing, int32_t verticalSizing);
  ~XRulerCorner() override;

  void DrawContent(const IntRect& rect) override;

  int32_t itsCorner = 0;
  int32_t itsUseOwnColors = 0;
  RGBColor16 itsFillColor{0, 0, 0};
  RGBColor16 itsLineColor{0, 0, 0};
};

// Makes XRulerCorner the rulers' corner maker and copier of a ruler's own
// colours.
void InstallRulerCorners();
