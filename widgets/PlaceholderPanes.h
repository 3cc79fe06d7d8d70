#pragma once
// Two small decorative panes: XRectBackground, a filled and stroked rounded
// rectangle behind a group of controls, and XEmptyStringPane, one or two
// centred lines of placeholder text (a large main line and a smaller second
// one) in a colour derived from a background colour.
#include <cstdint>

#include "widgets/TextLine.h"
#include "widgets/WidgetPane.h"

class xColorObj;
class xCFStringHandler;

class XRectBackground : public XPane {
  SPIRELLE_CLASS_INFO
 public:
  XRectBackground(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h, int32_t v,
                  int32_t horizontalSizing, int32_t verticalSizing);
  ~XRectBackground() override;

  // Left, right, top and bottom insets in that order: the first moves the
  // rectangle right, the fourth up; nothing is redrawn.
  virtual void SetInsets(double first, double second, double third, double fourth);
  void DrawContent(const IntRect& rect) override;
  // The rounded rectangle DrawContent fills and strokes (y-up).
  host::Rect GetBackgroundRect();

  double itsLineWidth = 1.0;
  double itsCornerRadius = 4.0;
  double itsInsets[4] = {0, 0, 0, 0};
  ThemeRGBA itsStrokeColor{0.5, 0.5, 0.5, 0.5};
  ThemeRGBA itsFillColor{0.5, 0.5, 0.5, 0.15};
};

class XEmptyStringPane : public XPane {
  SPIRELLE_CLASS_INFO
 public:
  XEmptyStringPane(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h, int32_t v,
                   int32_t horizontalSizing, int32_t verticalSizing);
  ~XEmptyStringPane() override;

  virtual void SetTextFromResource(int32_t listId, int32_t item);
  virtual void SetSecondTextFromResource(int32_t listId, int32_t item);
  // The text colours from background colours; nothing without a light one.
  virtual void SetTextColorsFrom(const xColorObj* light, const xColorObj* dark);
  void DrawContent(const IntRect& rect) override;

  // The colour the text is drawn in now.
  ThemeRGBA ChooseTextColor();
  const xCFStringHandler* GetMainText() const { return itsMainText; }
  const xCFStringHandler* GetSecondText() const { return itsSecondText; }

  // The sizes of the two lines.
  static constexpr double kMainSize = 24;
  static constexpr double kSecondSize = 12;
  static constexpr double kLineGap = 5;

 protected:
  TextLineStyle itsStyle;
  xCFStringHandler* itsMainText = nullptr;
  xCFStringHandler* itsSecondText = nullptr;
  ThemeRGBA itsLightColor{0, 0, 0, 1};
  ThemeRGBA itsDarkColor{0, 0, 0, 1};
  int32_t itsLightIsDark = 1;
  int32_t itsDarkIsDark = 1;
  double itsLightenAmount = 0.6;
  double itsDarkenAmount = 0.4;
};
