#pragma once
// A pane that shows a part of a larger area: lists, tables, the canvas and
// the scrolling panes of tool windows. The larger area is the bounds, the
// shown part the frame, and the scroll position the top-left corner of the
// frame inside the bounds, all in the panorama's own coordinates (its
// content's): scrolling by (dh, dv) moves frame and aperture by (dh, dv) and
// adds (dh, dv) to the origin, so the pane keeps its place in the window while
// the content under it moves by (-dh, -dv). Subviews keep their window place,
// except those with the sizing rule "scrolls with the content".
//
// A panorama usually sits in a scroll pane, which owns the bars, keeps them in
// step and turns clicks and the wheel into scrolling. The scroll pane is built
// of widgets, which sit above the framework, so the panorama reaches it
// through PanoramaScroller.
#include <cstdint>

#include "colour/PlatformColorBridge.h"
#include "framework/Pane.h"

// What a panorama asks of the scroll pane that scrolls it (CScrollPane of the
// widgets implements it).
class PanoramaScroller {
 public:
  virtual ~PanoramaScroller() = default;
  // Bars from the panorama's bounds, frame and position; records the sizes.
  virtual void AdjustScrollBars() = 0;
  // The bars' values from the panorama's position.
  virtual void Calibrate() = 0;
  virtual void GetScrollUnits(int32_t* h, int32_t* v) = 0;
  virtual bool HasHorizontalBar() = 0;
  virtual bool HasVerticalBar() = 0;
  virtual void DoVerticalScroll(int16_t part) = 0;
  virtual void DoWheelScroll(const IntPoint& point, const EventModifiers* modifiers, double deltaX,
                             double deltaY) = 0;
  // The panorama's bounds and frame sizes as the last adjustment recorded
  // them.
  virtual void GetRecordedSizes(int32_t* boundsWidth, int32_t* boundsHeight, int32_t* frameWidth,
                                int32_t* frameHeight) = 0;
};

// The function-key characters of the scrolling keys.
enum : uint16_t {
  kKeyCharHome = 0xF729,
  kKeyCharBegin = 0xF72A,
  kKeyCharEnd = 0xF72B,
  kKeyCharPageUp = 0xF72C,
  kKeyCharPageDown = 0xF72D,
};

// Auto-scroll while dragging: the margin round the frame, the first interval
// and the quickening per step, in seconds.
inline constexpr int32_t kAutoScrollMargin = 10;
inline constexpr double kAutoScrollFirstInterval = 0.2;
inline constexpr double kAutoScrollQuickening = 0.05;

// Custom-look colour records kept for subclasses that draw their own lists.
struct PanoramaGradientSpec {
  int32_t enabled = 0;
  RGBColor16 colour1{};
  double value1 = 1.0, value2 = 1.0;
  RGBColor16 colour2{};
  double value3 = 1.0, value4 = 1.0;
};
struct PanoramaSixColors {
  int32_t enabled = 0;
  RGBColor16 colours[6] = {};
};
struct PanoramaThreeColors {
  int32_t enabled = 0;
  RGBColor16 colours[3] = {};
};
struct PanoramaColorWithValues {
  int32_t enabled = 0;
  RGBColor16 colour{};
  double value1 = 1.0, value2 = 1.0;
};

// The colours of list rows.
struct ListColorTable {
  ThemeRGBA colour1{0, 0, 0, 0};
  ThemeRGBA colour2{0, 0, 0, 0};
  ThemeRGBA selection{0, 0, 0, 0};
  double selectionShade[2] = {0, 0};
  ThemeRGBA selectedText{0, 0, 0, 0};
  ThemeRGBA selectedMark{0, 0, 0, 0};
};

// Theme colour ids of the list colours.
enum : ThemeColorId {
  kThemeColorListRow1 = 532,
  kThemeColorListRow2 = 533,
};

class CPanorama : public CPane {
  SPIRELLE_CLASS_INFO
 public:
  CPanorama(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h, int32_t v,
            int32_t horizontalSizing, int32_t verticalSizing);
  ~CPanorama() override;

  // ---- Overrides.
  void ResizeFrame(const IntRect& change) override;
  void GetDragImageAperture(IntRect* aperture) override;
  // The wheel goes to the scroll pane (nothing without one).
  void DoScrollWheel(const IntPoint& point, const EventModifiers* modifiers, double deltaX, double deltaY) override;
  // Home, End, Page Up and Page Down by their first character: true when the
  // key is one of them (without a scroll pane they then do nothing). The key
  // operation calls it when the chain is frontmost; other keys go up.
  virtual bool DoScrollKey(uint16_t firstCharacter);

  // ---- Bounds, position and frame.
  virtual void GetBoundsSize(int32_t* width, int32_t* height);
  virtual void GetPositionInBounds(int32_t* h, int32_t* v);
  virtual void GetScrollExtent(int32_t* h, int32_t* roomBelow);
  virtual void GetFrameSize(int32_t* width, int32_t* height);
  virtual IntPoint GetFrameCenter();
  virtual IntRect GetVisibleRect();
  virtual bool IsRectVisible(const IntRect& rect);
  virtual void SetBounds(const IntRect& bounds);
  virtual IntRect GetBounds();
  virtual void SetPosition(const IntPoint& position);
  using CPane::GetPosition;
  virtual IntPoint GetPosition();
  virtual void SetScrollPane(PanoramaScroller* scrollPane);
  PanoramaScroller* GetScrollPane() const { return itsScrollPane; }
  virtual void GetScrollUnits(int32_t* h, int32_t* v);
  // Told by the scroll pane after it adjusted the vertical bar.
  virtual void PositionChanged(bool verticallyScrollable, bool flag);

  // ---- Scrolling.
  virtual void ScrollBy(bool refresh, bool flag1, bool flag2, double dh, double dv);
  virtual void ScrollByAndCalibrate(const IntPoint& target, bool refresh, bool flag);
  virtual void ClampScrollPosition(int32_t keepInside, bool centreSmall);
  virtual void ScrollToTop(bool keepHorizontal);
  virtual void ScrollToBottom(bool keepHorizontal);
  // 2 below the content, 1 within the last frame height, else 0.
  virtual int32_t IsAtBottom();
  virtual bool IsNearBottom(int32_t margin);
  virtual bool IsOutsideFrame(const IntPoint& point, int32_t margin, bool vertical, bool horizontal);
  virtual bool AutoScrollTo(const IntPoint& point, int32_t margin, bool vertical, bool horizontal);
  // For every drag event while the panorama tracks the mouse (pane point).
  virtual void AutoScrollTimed(const IntPoint& point);

  // ---- Conversions.
  virtual IntRect FrameToPanoramaRect(const IntRect& rect);
  virtual IntRect PanoramaToFrameRect(const IntRect& rect);
  virtual void FrameToPanoramaPoint(int32_t* h, int32_t* v);
  virtual void PanoramaToFramePoint(int32_t* h, int32_t* v);

  // ---- Colour records.
  virtual bool SetGradientSpecA(const RGBColor16& colour1, const RGBColor16& colour2, bool enabled, double value1,
                                double value2, double value3, double value4);
  virtual bool SetGradientSpecB(const RGBColor16& colour1, const RGBColor16& colour2, bool enabled, double value1,
                                double value2, double value3, double value4);
  virtual bool SetGradientSpecC(const RGBColor16& colour1, const RGBColor16& colour2, bool enabled, double value1,
                                double value2, double value3, double value4);
  virtual bool SetSixColorsA(const RGBColor16 colours[6], bool enabled);
  virtual bool SetSixColorsB(const RGBColor16 colours[6], bool enabled);
  virtual bool SetSixColorsC(const RGBColor16 colours[6], bool enabled);
  virtual bool SetThreeColorsA(const RGBColor16 colours[3], bool enabled);
  virtual bool SetThreeColorsB(const RGBColor16 colours[3], bool enabled);
  virtual bool SetColorWithValuesA(const RGBColor16& colour, bool enabled, double value1, double value2);
  virtual bool SetColorWithValuesB(const RGBColor16& colour, bool enabled, double value1, double value2);
  virtual bool SetColorWithValuesC(const RGBColor16& colour, bool enabled, double value1, double value2);
  virtual void BuildListColors(ListColorTable* table, ThemeColorTable* themeTable, AppearanceState* look);
  virtual ThemeColorTable* GetListColors(ListColorTable* table, ThemeColorTable* themeTable);

  void SetScrollTakesTarget(bool takes) { itsScrollTakesTarget = takes ? 1 : 0; }
  bool IsAutoScrollArmed() const { return itsAutoScrollTime != 0; }
  double GetAutoScrollInterval() const { return itsAutoScrollInterval; }

  PanoramaGradientSpec itsGradientSpecs[3];
  PanoramaSixColors itsSixColors[3];
  PanoramaThreeColors itsThreeColors[2];
  PanoramaColorWithValues itsColorsWithValues[3];
  ListColorTable itsListColors;
  int32_t itsListColorsBuilt = 0;

 protected:
  // The clock of auto-scroll (seconds); tests replace it.
  virtual double CurrentSeconds();

  bool SetGradientSpec(PanoramaGradientSpec* spec, const RGBColor16& colour1, const RGBColor16& colour2,
                       bool enabled, double value1, double value2, double value3, double value4);
  bool SetColorWithValues(PanoramaColorWithValues* record, const RGBColor16& colour, bool enabled, double value1,
                          double value2);

  PanoramaScroller* itsScrollPane = nullptr;
  IntRect itsBounds;
  IntPoint itsScrollPosition;
  IntPoint itsAutoScrollPoint;
  double itsAutoScrollTime = 0;
  double itsAutoScrollInterval = 0;
  int32_t itsScrollTakesTarget = 0;
};
