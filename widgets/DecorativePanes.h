#pragma once
// Small panes that draw backgrounds, lines, frames and pictures and take no
// part in editing. Each draws in the pane's y-up space (the edge at the
// largest y is the top on screen) and takes its colours from the appearance
// module or from its own fields, with separate values for the dark
// appearance.
#include <cstdint>

#include "colour/PlatformColorBridge.h"
#include "widgets/WidgetPane.h"

class XCGNSImage;

// Look styles of XGradientPane.
inline constexpr int32_t kGradientWindowBackgroundLook = 1;

class XGradientPane : public XPane {
  SPIRELLE_CLASS_INFO
 public:
  XGradientPane(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h, int32_t v,
                int32_t horizontalSizing, int32_t verticalSizing);
  ~XGradientPane() override;

  // The first four only store; the caller refreshes.
  virtual void SetDrawsBackground(bool on);
  virtual void SetBandMode(int32_t light, int32_t dark, bool useDark);
  virtual void SetShadeStart(bool useDark, double light, double dark);
  virtual void SetShadeEnd(bool useDark, double light, double dark);
  virtual void SetBaseColors(const ThemeRGBA* light, const ThemeRGBA* dark);
  virtual void SetFrameLine(const ThemeRGBA* light, const ThemeRGBA* dark, bool on);
  virtual void SetBottomLine(const ThemeRGBA* light, const ThemeRGBA* dark, bool on);
  virtual void SetTopLine(const ThemeRGBA* light, const ThemeRGBA* dark, bool on);
  virtual void SetShadeFlag(int32_t edges);
  virtual void SetBandHeight(int32_t height);

  void DrawContent(const IntRect& rect) override;

  struct Line {
    bool on = false;
    ThemeRGBA light{0, 0, 0, 0};
    bool hasLight = false;
    ThemeRGBA dark{0, 0, 0, 0};
    bool hasDark = false;
  };
  // One fill as DrawContent hands it to the shaded bar: a band or a flat area.
  struct Fill {
    int direction;
    double start, end;
    host::Rect rect;
  };
  // The fills of the current settings in the appearance asked for.
  int CollectFills(bool dark, Fill out[3]);
  bool UsesDarkBase() const { return itsBaseUseDark; }

 protected:
  void DrawLine(host::GraphicsContext* c, const Line& line, bool dark, double x0, double y0, double x1, double y1);

  int32_t itsDrawsBackground = 1;
  int32_t itsBandMode[2] = {0, 0};
  bool itsBandModeUseDark = false;
  double itsShadeStart[2] = {0.3, 0.3};
  bool itsShadeStartUseDark = false;
  double itsShadeEnd[2] = {0.5, 0.5};
  bool itsShadeEndUseDark = false;
  ThemeRGBA itsBase[2] = {{0, 0, 0, 1}, {0, 0, 0, 1}};
  bool itsBaseUseDark = false;
  Line itsFrameLine, itsBottomLine, itsTopLine;
  int32_t itsEdges = 1;
  int32_t itsBandHeight = -1;
};

// The application's two standard gradient looks: shade start and end at the
// light grey 0.93 (alt: 0.90), dark 0, one band mode 0, edges off.
void ApplyGradientPaneLook(XGradientPane* pane);
void ApplyGradientPaneLookAlt(XGradientPane* pane);

class XSimpleCGLine : public XPane {
  SPIRELLE_CLASS_INFO
 public:
  XSimpleCGLine(int32_t vertical, CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height,
                int32_t h, int32_t v, int32_t horizontalSizing, int32_t verticalSizing);
  ~XSimpleCGLine() override;
  virtual void ResetLine();
  // A black line at alpha 0.25 in light, a white one at 0.1 in dark.
  virtual void SetGreyLine();
  void DrawContent(const IntRect& rect) override;
  // The colour after the adjustments of the appearance.
  ThemeRGBA LineColor();

  int32_t itsVertical;
  int32_t itsDashed = 0;
  int32_t itsIgnoreDark = 0;
  ThemeRGBA itsLightColor{0, 0, 0, 1};
  ThemeRGBA itsDarkColor{1, 1, 1, 1};
  double itsLightLighten = 0.5159, itsLightDarken = 0, itsLightFade = 0;
  double itsDarkLighten = 0, itsDarkDarken = 0, itsDarkFade = 0;
};

class XShadowedLine : public XPane {
  SPIRELLE_CLASS_INFO
 public:
  XShadowedLine(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t offset, int32_t h,
                int32_t v, int32_t horizontalSizing, int32_t verticalSizing);
  ~XShadowedLine() override;
  void DrawContent(const IntRect& rect) override;
  int32_t itsOffset;
};

class XDottedLineBox : public XPane {
  SPIRELLE_CLASS_INFO
 public:
  XDottedLineBox(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h, int32_t v,
                 int32_t horizontalSizing, int32_t verticalSizing);
  ~XDottedLineBox() override;
  virtual void SetSides(bool top, bool bottom, bool left, bool right);
  void DrawContent(const IntRect& rect) override;

  int32_t itsTop = 0, itsBottom = 0, itsLeft = 0, itsRight = 0;
  int32_t itsDashed = 0;
  double itsTopGrey[2] = {0.5, 0.5};
  double itsLeftGrey[2] = {0.5, 0.5};
  double itsBottomGrey[2] = {0.57, 0.57};
  double itsRightGrey[2] = {0.5, 0.5};
};

class XThemeSeparator : public XPane {
  SPIRELLE_CLASS_INFO
 public:
  XThemeSeparator(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h, int32_t v,
                  int32_t horizontalSizing, int32_t verticalSizing);
  ~XThemeSeparator() override;
  virtual void SetFirstLineColors(const RGBColor16& normal, const RGBColor16& pressed, const RGBColor16& inactive,
                                  bool on);
  virtual void SetSecondLineColors(const RGBColor16& normal, const RGBColor16& pressed,
                                   const RGBColor16& inactive, bool on);
  void DrawContent(const IntRect& rect) override;
  // 0 disabled or inactive, 2 pressed, 1 otherwise.
  int32_t SeparatorState();
  bool IsVertical() const { return itsWidth <= itsHeight; }

 protected:
  int32_t itsFirstCustom = 0;
  RGBColor16 itsFirst[3] = {};  // normal, pressed, inactive
  int32_t itsSecondOn = 0;
  RGBColor16 itsSecond[3] = {};
};

class XThemeListBox : public XPane {
  SPIRELLE_CLASS_INFO
 public:
  XThemeListBox(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h, int32_t v,
                int32_t horizontalSizing, int32_t verticalSizing);
  ~XThemeListBox() override;
  void DrawContent(const IntRect& rect) override;
  bool GetDrawBounds(IntRect* bounds) override;
  void Notify(CBureaucrat* sender, NoticeCode code, intptr_t value1 = 0, intptr_t value2 = 0,
              intptr_t value3 = 0) override;
  // The draw bounds before clipping to the enclosure.
  IntRect UnclippedDrawBounds();

  int32_t itsFocusRingEnabled = 1;
  int32_t itsFocusRingDrawn = 0;
  int32_t itsUsePlatformTheme = 0;
};

class XThemePlacard : public XPane {
  SPIRELLE_CLASS_INFO
 public:
  XThemePlacard(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h, int32_t v,
                int32_t horizontalSizing, int32_t verticalSizing);
  ~XThemePlacard() override;
  void DrawContent(const IntRect& rect) override;
};

class XPNGPlainPicture : public XPane {
  SPIRELLE_CLASS_INFO
 public:
  XPNGPlainPicture(XCGNSImage* image, CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height,
                   int32_t h, int32_t v, int32_t horizontalSizing, int32_t verticalSizing);
  ~XPNGPlainPicture() override;
  virtual void SetImage(XCGNSImage* image);
  void DrawContent(const IntRect& rect) override;
  // A mouse click: a double click sends the double-click command.
  void DoClick(const IntPoint& point, const EventModifiers* modifiers) override;
  virtual void DoClick(const IntPoint& point, int32_t clickCount);

  XCGNSImage* GetImage() const { return itsImage; }
  CommandNumber itsDoubleClickCommand = 0;

 protected:
  XCGNSImage* itsImage;
};
