// The live value window: one small floating window with a slider that
// follows the focused live value field (XLiveText) anywhere in the program.
// The field connects itself when it becomes the command target; the window
// shows the field's title, a range around its value and the value, and the
// slider and the six buttons write values back into the field and make it
// send its commands (its live command, 401, per slider move; its field
// command, 402, on release and after each step), so that what the field
// edits follows live.
//
// XLivePane holds all the state: the range and the value in the field's
// internal unit (points for lengths), the slider scale (value units per
// slider unit) and the field's settings as they were at connection.
#pragma once

#include <cstdint>

#include "foundation/StringHandler.h"
#include "framework/Director.h"
#include "widgets/WidgetPane.h"

class XDialogTextWButton;
class XIconTextButton;
class XLiveText;
class XThemeSlider;

// The value that stands for "none": the window shows nothing.
inline constexpr double kLiveNoValue = -999999;

class XLivePane : public XPane {
  SPIRELLE_CLASS_INFO
 public:
  // Becomes gLivePane; built with the control size given, then emptied.
  XLivePane(CView* enclosure, CBureaucrat* supervisor, int32_t controlSize);
  // Clears gLivePane.
  ~XLivePane() override;

  // Connects the field (null and kLiveNoValue: disconnects) with its
  // settings and value. The range is built again only for a new field, a
  // new value or new limits of the field; the window's title is set each
  // time.
  virtual void Connect(const xCFStringHandler* title, bool integerOnly, int32_t stepMode, bool nonZero,
                       XLiveText* field, double value);
  // The slider, the three displays and the buttons from the range and the
  // value.
  virtual void UpdateDisplay();
  // 404 to 409 (range and steps); the rest goes up.
  bool DoCommand(CommandNumber command, void* argument = nullptr) override;
  void DrawContent(const IntRect& rect) override;

  // The slider's callbacks: while it moves (the field gets the value and
  // sends its live command) and when it is let go (the field gets the value
  // and sends its field command).
  virtual void SliderTracking(double sliderValue);
  virtual void SliderReleased(double sliderValue);

  XLiveText* GetLiveField() const { return itsLiveField; }
  double GetRangeMin() const { return itsRangeMin; }
  double GetRangeMax() const { return itsRangeMax; }
  double GetCurrentValue() const { return itsCurrentValue; }
  double GetSliderScale() const { return itsSliderScale; }
  bool HasValue() const { return itsHasValue != 0; }
  int32_t GetPaneWidth() const { return itsPaneWidth; }
  int32_t GetPaneHeight() const { return itsPaneHeight; }

  XDialogTextWButton* itsValueDisplay = nullptr;
  XDialogTextWButton* itsMaxDisplay = nullptr;
  XDialogTextWButton* itsMinDisplay = nullptr;
  XIconTextButton* itsStepUpButton = nullptr;
  XIconTextButton* itsStepDownButton = nullptr;
  XIconTextButton* itsNarrowMaxButton = nullptr;
  XIconTextButton* itsExtendMaxButton = nullptr;
  XIconTextButton* itsExtendMinButton = nullptr;
  XIconTextButton* itsNarrowMinButton = nullptr;
  XThemeSlider* itsSlider = nullptr;

 protected:
  // The field of the command target when it is a live field, else null.
  XLiveText* LiveFieldTarget() const;
  // The style suffixes of a display (percent, degrees, lpi, dpi).
  void AppendStyleSuffixes(xCFStringHandler* text) const;
  void ShowDisplay(XDialogTextWButton* display, const xCFStringHandler* text, bool enabled);
  // A step up (down): the next value by the modifiers held, past the range's
  // end wrapped, the range extended or held at the end; a changed value is
  // shown and handed to the field, which sends its field command.
  void Step(bool up);
  // 404 and 407: true when the range changed.
  bool ExtendMaximum();
  bool ExtendMinimum();

  int32_t itsFieldNonZero = 0;
  int32_t itsHasValue = 0;
  int32_t itsFieldInteger = 0;
  int32_t itsLiveStepMode = 0;
  double itsRangeMin = 0;
  double itsCurrentValue = 0;
  double itsRangeMax = 0;
  double itsFieldLowLimit = 0;
  double itsFieldHighLimit = 0;
  double itsSliderScale = 1;
  XLiveText* itsLiveField = nullptr;  // not owned
  int32_t itsPaneWidth = 0;
  int32_t itsPaneHeight = 0;
  int32_t itsControlSize = 0;
};

class XLiveDirector : public CDirector {
  SPIRELLE_CLASS_INFO
 public:
  // A floating director of the supervisor (the application) with its
  // window (title 2408/1) and pane; becomes gLiveDirector.
  explicit XLiveDirector(CBureaucrat* supervisor);
  // Clears gLiveDirector (the window and the pane go with the director).
  ~XLiveDirector() override;

  // The window is the desktop's front floating window or holds the target.
  bool IsFrontmost() override;

  XLivePane* itsLivePane = nullptr;
};

// The one live value window and its pane, or null.
extern XLiveDirector* gLiveDirector;
extern XLivePane* gLivePane;
