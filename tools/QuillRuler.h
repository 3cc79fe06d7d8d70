// XQuillRuler: the small scale beside the tone-curve graph, one under it for
// the input values and one left of it for the output values. From a number
// format and a length it chooses how many labelled ticks to draw, at least
// 10 pixels apart, and the graph takes the same spacing for its grid. A
// click sends the ruler's command (the editor toggles that axis's format).
#pragma once

#include <cstdint>

#include "foundation/ScaledNumbers.h"
#include "widgets/WidgetPane.h"

class xCFStringHandler;

// What Configure computes from a format and a length.
struct QuillRulerScale {
  int32_t count = 1;       // intervals; ticks at 0 .. count
  double spacing = 0;      // pixels between two ticks
  double valueStep = 0;    // label value per interval
  double remainder = 0;    // pixels of a last, shorter interval
};
QuillRulerScale ComputeQuillRulerScale(const NumberFormat& format, double length);

enum : int32_t { kQuillRulerVertical = 0, kQuillRulerHorizontal = 1 };

class XQuillRuler : public XPane {
  SPIRELLE_CLASS_INFO
 public:
  XQuillRuler(CView* enclosure, CBureaucrat* supervisor, int32_t startOffset, int32_t orientation,
              int32_t rangeMinimum, double length, int32_t rangeMaximum, int32_t width, int32_t height, int32_t h,
              int32_t v, int32_t horizontalSizing, int32_t verticalSizing);
  ~XQuillRuler() override;

  virtual void Configure(const NumberFormat* format, double length);
  virtual void SetClickCommand(CommandNumber command);
  virtual double GetTickSpacing() { return itsScale.spacing; }
  virtual double GetRemainder() { return itsScale.remainder; }
  virtual int32_t GetTickCount() { return itsScale.count; }

  void DrawContent(const IntRect& rect) override;
  void DoClick(const IntPoint& point, const EventModifiers* modifiers) override;

  double GetValueStep() const { return itsScale.valueStep; }
  int32_t GetOrientation() const { return itsOrientation; }
  CommandNumber GetClickCommand() const { return itsClickCommand; }
  const NumberFormat& GetFormat() const { return itsFormat; }
  // The label of tick i (empty past the range's end in scale mode).
  void GetTickLabel(int32_t i, xCFStringHandler* label) const;

 private:
  int32_t itsOrientation;
  int32_t itsStartOffset;
  QuillRulerScale itsScale;
  NumberFormat itsFormat;
  CommandNumber itsClickCommand = 0;
};
