#pragma once
// XThemeImageWell: the common base of the toolkit's wells, a framed, sunken
// rectangle whose inside a subclass fills (a colour or gradient, a file's
// icon and name, a font name, a picture, a curve). The base draws the frame
// in one of three states (normal, highlighted, disabled), with the
// appearance module's well frame or, when custom colours are set, with a
// shaded fill and up to three one-pixel rings, and then calls the
// subclass's content hook.
#include <cstdint>

#include "colour/PlatformColorBridge.h"
#include "host/Graphics.h"
#include "widgets/WidgetPane.h"

// A custom fill: colour and the lightening amounts at the two ends of the
// ramp (both 1.0 when off).
struct WellFill {
  int32_t on = 0;
  RGBColor16 colour{0, 0, 0};
  double startAmount = 1.0;
  double endAmount = 1.0;
};

// A ring's colours for the normal, highlighted and disabled state.
struct WellRingColors {
  int32_t on = 0;
  RGBColor16 normal{0, 0, 0};
  RGBColor16 highlighted{0, 0, 0};
  RGBColor16 disabled{0, 0, 0};
};

// States of a well's frame.
enum WellState : int32_t { kWellDisabled = 0, kWellNormal = 1, kWellHighlighted = 2 };

class XThemeImageWell : public XPane {
  SPIRELLE_CLASS_INFO
 public:
  XThemeImageWell(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h, int32_t v,
                  int32_t kindFlag, int32_t horizontalSizing, int32_t verticalSizing);
  ~XThemeImageWell() override;

  void DrawContent(const IntRect& rect) override;
  // The frame grown by the well thickness, clipped to the enclosure.
  bool GetDrawBounds(IntRect* bounds) override;

  // With on zero the colour is cleared and both amounts go back to 1.0.
  virtual void SetNormalFillColor(const RGBColor16& colour, int32_t on, double startAmount, double endAmount);
  virtual void SetSelectedFillColor(const RGBColor16& colour, int32_t on, double startAmount, double endAmount);
  virtual void SetDisabledFillColor(const RGBColor16& colour, int32_t on, double startAmount, double endAmount);
  // With on zero the flag and all three colours are cleared. Answer 1 or 0
  // as the flag.
  virtual int32_t SetOuterFrameColors(const RGBColor16& normal, const RGBColor16& highlighted,
                                      const RGBColor16& disabled, int32_t on);
  virtual int32_t SetOutsetFrameColors(const RGBColor16& normal, const RGBColor16& highlighted,
                                       const RGBColor16& disabled, int32_t on);
  virtual int32_t SetInsetFrameColors(const RGBColor16& normal, const RGBColor16& highlighted,
                                      const RGBColor16& disabled, int32_t on);
  virtual int32_t SetContentColors(const RGBColor16& normal, const RGBColor16& highlighted,
                                   const RGBColor16& disabled, int32_t on);
  // Draws the content after the frame, with no drawing context held; empty
  // here.
  virtual void DrawWellContent();

  // The highlighted look (a drop pending over the well).
  bool IsWellHighlighted() const { return itsWellHighlighted != 0; }
  void SetWellHighlighted(bool on) { itsWellHighlighted = on ? 1 : 0; }
  // The state the frame is drawn in now.
  int32_t GetWellState();
  int32_t GetKindFlag() const { return itsKindFlag; }
  const WellFill& GetNormalFill() const { return itsNormalFill; }
  const WellFill& GetSelectedFill() const { return itsSelectedFill; }
  const WellFill& GetDisabledFill() const { return itsDisabledFill; }
  const WellRingColors& GetOuterRing() const { return itsOuterRing; }
  const WellRingColors& GetOutsetRing() const { return itsOutsetRing; }
  const WellRingColors& GetInsetRing() const { return itsInsetRing; }
  const WellRingColors& GetContentColors() const { return itsContentColors; }
  // The inside of the frame (the frame inset by the well thickness), in
  // the pane's drawing coordinates.
  host::Rect GetWellRect();

 private:
  int32_t itsKindFlag = 0;
  int32_t itsWellHighlighted = 0;
  WellFill itsNormalFill;
  WellFill itsSelectedFill;
  WellFill itsDisabledFill;
  WellRingColors itsOuterRing;
  WellRingColors itsOutsetRing;
  WellRingColors itsInsetRing;
  WellRingColors itsContentColors;
  // The themed frame's picture over the background it was last drawn on.
  host::KeptOpaqueDrawing itsFramePicture;
};
