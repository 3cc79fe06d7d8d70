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
#include "widgets/ScrollPane.h"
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

// The corner boxes between the rulers belong to the document window's
// panes; that subsystem installs their maker (corner codes 0 top left,
// 1 top right, 2 bottom left, 3 bottom right) and the copying of a ruler's
// custom colours into a corner. Until it does, no corners are made.
struct RulerCornerServices {
  CPane* (*makeCorner)(CView* enclosure, CBureaucrat* supervisor, int32_t corner, int32_t width, int32_t height,
                       int32_t h, int32_t v, int32_t horizontalSizing, int32_t verticalSizing) = nullptr;
  void (*copyColors)(CPane* corner, const XRuler* ruler) = nullptr;
};
// Installs the services (copied); null uninstalls.
void InstallRulerCornerServices(const RulerCornerServices* services);

// Corner codes.
enum : int32_t { kCornerTopLeft = 0, kCornerTopRight = 1, kCornerBottomLeft = 2, kCornerBottomRight = 3 };

class XRulerScrollPane : public CScrollPane {
  SPIRELLE_CLASS_INFO
 public:
  // The scroll pane without a corner box, then the four rulers (unit code 1,
  // offset 0) and the corners around the panorama's place; with rulersOn 0
  // the rulers are made hidden.
  XRulerScrollPane(CView* enclosure, CBureaucrat* supervisor, int32_t rulersOn, int32_t width, int32_t height,
                   int32_t h, int32_t v, int32_t horizontalSizing, int32_t verticalSizing, bool horizontalBar,
                   bool verticalBar, int32_t barKind, bool autoHide);
  ~XRulerScrollPane() override;

  // The scroll pane's interior less the 20 pixels of every enabled ruler
  // while the rulers are on.
  void GetInterior(IntRect* interior) override;
  void ChangeSize(const IntRect& change, bool refresh) override;
  // The bars' and the rulers' offsets follow the panorama's position.
  void Calibrate() override;
  // Auto-hiding a bar moves the rulers along that side into its place.
  bool SetHorizontalBarShown(bool hide) override;
  bool SetVerticalBarShown(bool hide) override;

  virtual void SyncRulersToScroll(int32_t flag);
  virtual void SetRulersScale(double zoom);
  virtual void SetRulersUnit(int32_t unitCode);
  virtual void SetRulersZeroPoint(double horizontal, double vertical);
  virtual void GetRulersZeroPoint(double* horizontal, double* vertical);
  virtual void SetRulersStyle(int32_t horizontal, int32_t vertical);
  virtual int32_t AreRulersShown();
  virtual void ShowRulers();
  virtual void HideRulers();
  virtual int32_t IsTopRulerShown();
  virtual void ShowTopRuler();
  virtual void HideTopRuler();
  virtual int32_t IsBottomRulerShown();
  virtual void ShowBottomRuler();
  virtual void HideBottomRuler();
  virtual int32_t IsLeftRulerShown();
  virtual void ShowLeftRuler();
  virtual void HideLeftRuler();
  virtual int32_t IsRightRulerShown();
  virtual void ShowRightRuler();
  virtual void HideRightRuler();

  // Copies the top ruler's custom colours into the corners (after the
  // application's theming wrote the rulers' colours).
  void CopyRulerColorsToCorners();

  XRuler* GetTopRuler() const { return itsTopRuler; }
  XRuler* GetBottomRuler() const { return itsBottomRuler; }
  XRuler* GetLeftRuler() const { return itsLeftRuler; }
  XRuler* GetRightRuler() const { return itsRightRuler; }
  CPane* GetCorner(int32_t code) const { return itsCorners[code]; }

 protected:
  // Sides in the order top, bottom, left, right.
  enum Side : int32_t { kTop = 0, kBottom = 1, kLeft = 2, kRight = 3 };
  XRuler* RulerOf(int32_t side) const;
  int32_t IsSideShown(int32_t side);
  // The thickness of an enabled side, 0 for a disabled or missing one.
  int32_t SideThickness(int32_t side);
  // The change of a side's own edge by `amount` pixels into the pane.
  static IntRect EdgeChange(int32_t side, int32_t amount);
  void ShowSide(int32_t side);
  void HideSide(int32_t side);
  void ShowCorner(int32_t code);
  void HideCorner(int32_t code);

  int32_t itsRulersOn;
  XRuler* itsTopRuler = nullptr;
  XRuler* itsBottomRuler = nullptr;
  XRuler* itsLeftRuler = nullptr;
  XRuler* itsRightRuler = nullptr;
  CPane* itsCorners[4] = {};
};
