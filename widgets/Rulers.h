#pragma once
// Measuring rulers along the sides of a scrolled area. XRuler is a pane
// 20 pixels thick with a baseline on the edge that touches the ruled area,
// short, medium and long ticks and a number at every long tick, in a
// measuring unit at the current zoom. The scroll pane that owns four of
// them (XRulerScrollPane) lays them out around its panorama and keeps them
// in step with scrolling.
#include <cstdint>
#include <vector>

#include "colour/PlatformColorBridge.h"
#include "widgets/WidgetPane.h"

// Side codes: which side of the ruled area a ruler lies on.
enum : int32_t {
  kRulerRight = 0,   // vertical, baseline on its left edge
  kRulerBottom = 1,  // horizontal, baseline on its upper edge
  kRulerLeft = 2,    // vertical, baseline on its right edge
  kRulerTop = 3,     // horizontal, baseline on its lower edge
};

// A ruler's thickness, and how far its background and ruled range reach
// past each end of the pane.
inline constexpr int32_t kRulerThickness = 20;
inline constexpr double kRulerOverhang = 20;

// Points per unit for a measuring-unit code (the millimetre is
// 2.8347014705 points here, not 72 / 25.4); unknown codes rule in points.
double RulerUnitFactor(int32_t unitCode);

// The tick step for v pixels per unit: above 3, n ticks per unit (tick i
// at i / n units); at most 3, one tick every n units (tick i at i * n).
struct RulerTickStep {
  int32_t n = 1;
  bool perUnit = true;
};
RulerTickStep ComputeRulerTickStep(double pixelsPerUnit);

struct RulerTick {
  int32_t index;  // classifies the length, negative indices included
  double value;   // in units
  int32_t offset; // pixels along the axis from the frame's start
  int32_t length; // 4, 7 or 20
};
// The ticks over the ruled range of a ruler whose frame is `extent` pixels
// long: both ends of the range included.
void ComputeRulerTicks(double pixelsPerUnit, int32_t scrollOffset, double zeroPoint, double extent,
                       std::vector<RulerTick>* ticks);

class XRuler : public CPane {
  SPIRELLE_CLASS_INFO
 public:
  XRuler(CView* enclosure, CBureaucrat* supervisor, int32_t unitCode, int32_t scrollOffset, int32_t side,
         int32_t width, int32_t height, int32_t h, int32_t v, int32_t horizontalSizing, int32_t verticalSizing);
  ~XRuler() override;

  void DrawContent(const IntRect& rect) override;

  virtual void SetUnit(int32_t unitCode);
  virtual void SetZeroPoint(double zeroPoint);
  virtual double GetZeroPoint();
  virtual void SetScrollOffset(int32_t offset);
  virtual void SetScale(double zoom);
  virtual void SetRulerStyle(int32_t style);
  virtual int32_t IsRulerShown();
  virtual void SetRulerShownFlag(int32_t shown);
  virtual void HideRuler();
  virtual void ShowRuler();

  bool IsHorizontal() const { return itsSide == kRulerBottom || itsSide == kRulerTop; }
  int32_t GetSide() const { return itsSide; }
  int32_t GetUnit() const { return itsUnit; }
  int32_t GetScrollOffset() const { return itsScrollOffset; }
  double GetScale() const { return itsZoom; }
  double GetUnitFactor() const { return itsUnitFactor; }
  int32_t GetRulerStyle() const { return itsStyle; }
  // The colours DrawContent uses now: background, lines, labels.
  void ChooseColors(ThemeRGBA* background, ThemeRGBA* line, ThemeRGBA* label);

  // Written directly by the application's appearance theming.
  int32_t itsCustomColors = 0;
  RGBColor16 itsBackgroundColor;
  RGBColor16 itsLineColor{0, 0, 0};
  RGBColor16 itsLabelColor{0, 0, 0};

 protected:
  int32_t itsEnabled = 1;
  int32_t itsUnit;
  int32_t itsScrollOffset;
  int32_t itsSide;
  double itsZoom = 1.0;
  double itsUnitFactor = 1.0;
  double itsZeroPoint = 0;
  int32_t itsStyle = 0;
};
