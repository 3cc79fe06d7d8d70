#pragma once
// The information bar of a document window: six labels showing the canvas's
// readouts (the position x and y, the size width and height, one length and
// an angle), each its caption (string list 2201, items 1 to 6), a space and
// the value. A value is written only when it differs from the one last
// shown (or either is not a number).
#include <cstdint>

#include "widgets/DecorativePanes.h"

class XStringText;

// The captions' string list and the labels' width.
inline constexpr int32_t kInformCaptionList = 2201;
inline constexpr int32_t kInformLabelWidth = 85;
// The control size of window panes once the application has started.
inline constexpr int32_t kInformControlSize = 1;

class XGInformPane : public XGradientPane {
  SPIRELLE_CLASS_INFO
 public:
  // The labels in a row from the bar's margin, vertically centred.
  XGInformPane(CView* encloser, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h, int32_t v,
               int32_t horizontalSizing, int32_t verticalSizing);
  ~XGInformPane() override;

  virtual void ShowPosition(double x, double y);
  virtual void ShowSize(double width, double height);
  virtual void ShowLengthValue(double value);
  // The angle in radians, shown in degrees.
  virtual void ShowAngleValue(double angle);

  // The label of caption item 1 to 6 (null outside).
  XStringText* GetLabel(int32_t item) const;

 private:
  void ShowItemValue(int32_t item, double value);

  XStringText* itsXLabel = nullptr;
  XStringText* itsYLabel = nullptr;
  double itsLastX = 0;
  double itsLastY = 0;
  XStringText* itsWidthLabel = nullptr;
  XStringText* itsHeightLabel = nullptr;
  double itsLastWidth = 0;
  double itsLastHeight = 0;
  XStringText* itsValueLabel = nullptr;
  XStringText* itsAngleLabel = nullptr;
  double itsLastValue = 0;
  double itsLastAngle = 0;
};
