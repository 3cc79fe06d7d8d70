#pragma once
// The pane that holds one panorama with a horizontal and a vertical scroll
// bar and optionally a corner box. It keeps the bars' ranges, page sizes and
// values in step with the panorama's bounds, frame and position, scrolls the
// panorama for bar clicks, thumb drags, the wheel and the page keys, clamps
// every scroll to the scrollable range, and can hide a bar with nothing to
// scroll, giving its room to the panorama.
//
// It lives with the widgets because it is built of them (the bars and the
// corner box); the framework's panorama reaches it as a PanoramaScroller.
#include <cstdint>

#include "framework/Panorama.h"
#include "widgets/ThemeScrollBar.h"

class CSizeBox;

// Corner box modes: none, a plain box beside a shown bar, a placard box
// always present, a placard box that hides with either bar.
enum : int32_t {
  kCornerBoxNone = 0,
  kCornerBoxPlain = 1,
  kCornerBoxPlacard = 2,
  kCornerBoxHidesWithBar = 3,
};

class CScrollPane : public CPane, public ScrollBarReceiver, public PanoramaScroller {
  SPIRELLE_CLASS_INFO
 public:
  // The bars are made as asked (the given bar kind sets their thickness);
  // when a step fails what was built is deleted and the error passes on.
  CScrollPane(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h, int32_t v,
              int32_t horizontalSizing, int32_t verticalSizing, bool horizontalBar, bool verticalBar,
              int32_t cornerBoxMode, int32_t barKind, bool autoHide);
  ~CScrollPane() override;

  // ---- Overrides.
  // The frame less each bar that exists and is not auto-hidden.
  void GetInterior(IntRect* interior) override;
  void ChangeSize(const IntRect& change, bool refresh) override;
  // The pane's wheel operation.
  void DoScrollWheel(const IntPoint& point, const EventModifiers* modifiers, double deltaX, double deltaY) override;
  // The bar's thumb was pressed: its value becomes the thumb base.
  void ThumbPressed(bool horizontal) override;

  // ---- Own operations.
  virtual void SetPanorama(CPanorama* panorama);
  CPanorama* GetPanorama() const { return itsPanorama; }
  virtual void SetScrollUnits(int32_t h, int32_t v);
  void GetScrollUnits(int32_t* h, int32_t* v) override;
  virtual void SetPageOverlap(int32_t h, int32_t v);
  void AdjustScrollBars() override;
  void Calibrate() override;
  virtual bool SetHorizontalBarShown(bool hide);
  virtual bool SetVerticalBarShown(bool hide);
  virtual void SetSizeBoxMode(int32_t mode, int32_t barKind);
  void DoHorizontalScroll(int16_t part) override;
  void DoVerticalScroll(int16_t part) override;
  virtual void ScrollToBarValues(int32_t dh, int32_t dv);
  void DoWheelScroll(const IntPoint& point, const EventModifiers* modifiers, double deltaX, double deltaY) override;
  virtual void ScrollPanoramaBy(double dh, double dv);
  virtual void ClampScrollDelta(int32_t* dh, int32_t* dv);
  virtual void GetScrollLimits(IntPoint* minimum, IntPoint* maximum);
  virtual bool HasShownHorizontalBar();
  virtual bool HasShownVerticalBar();
  bool HasHorizontalBar() override;
  bool HasVerticalBar() override;
  virtual bool IsHorizontalBarVisible();
  virtual bool IsVerticalBarVisible();
  virtual void SetHorizontalBarVisible(bool visible);
  virtual void SetVerticalBarVisible(bool visible);
  virtual int32_t GetHorizontalBarThickness();
  virtual int32_t GetVerticalBarThickness();
  virtual int32_t GetHorizontalBarLength();
  virtual int32_t GetVerticalBarLength();
  virtual IntPoint GetHorizontalBarPosition();
  virtual void ChangeHorizontalBarSize(const IntRect& change, bool refresh);
  virtual void ChangeVerticalBarSize(const IntRect& change, bool refresh);
  virtual void RefreshHorizontalBar();
  virtual void RefreshVerticalBar();
  virtual void SetHorizontalValue(int32_t value);
  virtual void SetVerticalValue(int32_t value);
  virtual void SetHorizontalThumbBase(int32_t value);
  virtual void SetVerticalThumbBase(int32_t value);
  virtual void SetHorizontalMax(int32_t maximum);
  virtual void SetVerticalMax(int32_t maximum);
  virtual void SetHorizontalPage(int32_t page);
  virtual void SetVerticalPage(int32_t page);
  virtual int32_t GetHorizontalValue();
  virtual int32_t GetVerticalValue();
  virtual int32_t GetHorizontalThumbBase();
  virtual int32_t GetVerticalThumbBase();
  virtual int32_t GetHorizontalMax();
  virtual int32_t GetVerticalMax();
  virtual int32_t GetHorizontalMin();
  virtual int32_t GetVerticalMin();
  void GetRecordedSizes(int32_t* boundsWidth, int32_t* boundsHeight, int32_t* frameWidth,
                        int32_t* frameHeight) override;

  XThemeScrollBar* GetHorizontalBar() const { return itsHorizontalBar; }
  XThemeScrollBar* GetVerticalBar() const { return itsVerticalBar; }
  CSizeBox* GetCornerBox() const { return itsCornerBox; }
  int32_t GetCornerBoxMode() const { return itsCornerBoxMode; }
  bool IsAutoHide() const { return itsAutoHide; }
  bool IsHorizontalHidden() const { return itsHorizontalHidden; }
  bool IsVerticalHidden() const { return itsVerticalHidden; }
  // Passes of AdjustScrollBars, counted for the tests of its second pass.
  int32_t itsAdjustPasses = 0;

 protected:
  void MakeCornerBox(int32_t barKind);
  void PlaceCornerBox();
  bool SetBarShown(bool horizontal, bool hide);

  CPanorama* itsPanorama = nullptr;
  XThemeScrollBar* itsHorizontalBar = nullptr;
  XThemeScrollBar* itsVerticalBar = nullptr;
  CSizeBox* itsCornerBox = nullptr;
  int32_t itsCornerBoxMode = 0;
  int32_t itsBoundsWidth = 0, itsBoundsHeight = 0;
  int32_t itsFrameWidth = 0, itsFrameHeight = 0;
  int32_t itsUnitH = 1, itsUnitV = 1;
  int32_t itsOverlapH = 1, itsOverlapV = 1;
  double itsThumbBaseH = 0, itsThumbBaseV = 0;
  bool itsAutoHide = false;
  bool itsHorizontalHidden = false, itsVerticalHidden = false;
};
