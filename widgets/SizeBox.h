#pragma once
// The small square a scroll pane puts in the corner between its two bars. It
// draws like a gradient pane, or as a theme placard once switched to it, or,
// given custom grip colours, as a bevelled frame with edge lines in them that
// follow the enabled, active and pressed states.
#include <cstdint>

#include "widgets/DecorativePanes.h"

// One grip colour: the bevel base and its two lighten amounts.
struct SizeBoxGripColor {
  int32_t enabled = 0;
  RGBColor16 colour{};
  double value1 = 1.0, value2 = 1.0;
};
// A grip colour set: normal, pressed, disabled.
struct SizeBoxGripColors {
  int32_t enabled = 0;
  RGBColor16 normal{}, pressed{}, disabled{};
};

class CSizeBox : public XGradientPane {
  SPIRELLE_CLASS_INFO
 public:
  CSizeBox(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h, int32_t v,
           int32_t horizontalSizing, int32_t verticalSizing);
  ~CSizeBox() override;

  void DrawContent(const IntRect& rect) override;

  // A: normal, B: pressed, C: disabled bevel colour. Disabled records hold
  // colour 0 and values 1.0; the flag is answered.
  virtual bool SetGripColorA(const RGBColor16& colour, bool enabled, double value1, double value2);
  virtual bool SetGripColorB(const RGBColor16& colour, bool enabled, double value1, double value2);
  virtual bool SetGripColorC(const RGBColor16& colour, bool enabled, double value1, double value2);
  // A: edge lines, B: outer frame, C and D kept for subclasses.
  virtual bool SetGripColorsA(const RGBColor16& normal, const RGBColor16& pressed, const RGBColor16& disabled,
                              bool enabled);
  virtual bool SetGripColorsB(const RGBColor16& normal, const RGBColor16& pressed, const RGBColor16& disabled,
                              bool enabled);
  virtual bool SetGripColorsC(const RGBColor16& normal, const RGBColor16& pressed, const RGBColor16& disabled,
                              bool enabled);
  virtual bool SetGripColorsD(const RGBColor16& normal, const RGBColor16& pressed, const RGBColor16& disabled,
                              bool enabled);
  // True (with a refresh) only when the value changes.
  virtual bool SetDrawsPlacard(bool on);

  bool DrawsPlacard() const { return itsDrawsPlacard != 0; }
  // The bevel record the custom look uses in the current state (null when
  // grip colour A is off).
  const SizeBoxGripColor* CurrentGripColor();
  // The edge-line colour of a set in the current state.
  RGBColor16 CurrentSetColor(const SizeBoxGripColors& set);

  SizeBoxGripColor itsGripColors[3];
  SizeBoxGripColors itsGripColorSets[4];

 protected:
  // 0 normal, 1 pressed, 2 disabled.
  int32_t GripState();

  int32_t itsDrawsPlacard = 0;
};
