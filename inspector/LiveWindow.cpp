/*
 * Runs one slider, three displays and six buttons for whichever numeric field is connected.
 * Connect takes the field with its value and picks a range; UpdateDisplay clamps that range to the
 * field's limits, derives the slider scale and refreshes the controls. Buttons arrive through
 * DoCommand, which changes the range or calls Step, and the slider arrives through two callbacks.
 * Step and the callbacks store the new value in the pane before they hand it to the field, so a
 * Connect that brings the same value back finds nothing new and keeps the range.
 */
#include "inspector/LiveWindow.h"

#include <algorithm>
#include <cmath>

#include "foundation/Numbers.h"
#include "foundation/Toolbox.h"
#include "framework/Application.h"
#include "framework/Desktop.h"
#include "framework/Window.h"
#include "inspector/LiveText.h"
#include "widgets/ControlMetrics.h"
#include "widgets/DialogTextWButton.h"
#include "widgets/IconTextButton.h"
#include "widgets/ThemeSlider.h"

SPIRELLE_REGISTER_CLASS(XLivePane, XPane)
SPIRELLE_REGISTER_CLASS(XLiveDirector, CDirector)

XLiveDirector* gLiveDirector = nullptr;
XLivePane* gLivePane = nullptr;

using namespace inspector_commands;

namespace {

// Texts: the window's title (2408/1), the separator before a field's title
// (3002/12) and the suffixes of the displays.
constexpr int32_t kLiveTexts = 2408;
constexpr int32_t kSeparators = 3002;
constexpr int32_t kTitleSeparator = 12;
constexpr int32_t kPercentSuffix = 7;
constexpr int32_t kOfWord = 18;
constexpr int32_t kUnitTexts = 3004;
constexpr int32_t kDegreesSuffix = 9;
constexpr int32_t kSuffixB = 1;
constexpr int32_t kSuffixC = 11;
// The buttons' pictures: extend and narrow, step down and up.
constexpr int32_t kIconExtendLeft = 4510;
constexpr int32_t kIconExtendRight = 4520;
constexpr int32_t kIconStepDown = 4530;
constexpr int32_t kIconStepUp = 4540;
constexpr int32_t kButtonSize = 16;
constexpr int32_t kBoundDisplayWidth = 60;
constexpr int32_t kValueDisplayWidth = 80;
constexpr int32_t kSliderWidth = 210;
constexpr int32_t kSliderTrackWidth = 201;
// The slider while nothing is connected: 0 to 2 at 1.
constexpr double kIdleSliderMin = 0, kIdleSliderMax = 2, kIdleSliderValue = 1;
// Length units: the field's internal unit is the point.
constexpr int32_t kPoints = 1;
// The modifier bits of the keyboard state.
constexpr uint32_t kShiftBit = 512;
constexpr uint32_t kOptionBit = 2048;
// Angle kinds of suffix style A and their ranges.
struct AngleRange {
  double low, high;
};
// Indexed directly by the angle kind, 1 to 4. Entry 0 only fills the place of kind 0, which
// Connect's test keeps out.
constexpr AngleRange kAngleRanges[5] = {{0, 0}, {-180, 180}, {-90, 90}, {0, 360}, {-360, 360}};
// Percent styles with a fixed range.
constexpr int32_t kPercentHalfTurn = 2;  // -100 to 100
constexpr int32_t kPercentPlain = 3;     // 0 to 100

// The integer bound of a range end in display units: the lower end rounded
// away from zero, the upper toward zero, either kept when within 1e-10 of a
// whole number.
double IntegerBound(double value, bool lower) {
  double nearly = 0;
  // The snap to a near whole number comes first because a unit conversion can leave 99.99999999999
  // where 100 is meant, and rounding that toward zero would lose a whole unit.
  if (IsNearlyInteger(&nearly, value)) return nearly;
  return RoundByMode(lower ? 1 : 0, value);
}

// The slider knows the pane only as a plain pointer. The cast holds because the constructor passes
// its own XLivePane pointer to SetTrackCallbacks; another type of pointer there would break both
// callbacks.
void SliderMoved(void* pane, XThemeSlider*, double value) { static_cast<XLivePane*>(pane)->SliderTracking(value); }
void SliderLetGo(void* pane, XThemeSlider*, double value) { static_cast<XLivePane*>(pane)->SliderReleased(value); }

}  // namespace

// ---------------------------------------------------------------------------
// The pane

XLivePane::XLivePane(CView* enclosure, CBureaucrat* supervisor, int32_t controlSize)
    : XPane(enclosure, supervisor, 10, 10, 0, 0, kSizeScrollsWithContent, kSizeScrollsWithContent),
      itsControlSize(controlSize) {
  gLivePane = this;
  SetMouseSensitive(true);
  const int32_t gap = GetLabelFieldGap(controlSize);
  const int32_t fieldHeight = GetEditTextHeight(kControlSizeSmall);
  const int32_t row1 = GetPaneMarginV(controlSize) + GetIconButtonOffset(controlSize);
  // Half the height difference centres the buttons on the small fields: a field 22 high lowers a
  // 16 high button by 3.
  const int32_t buttonDrop = (fieldHeight - kButtonSize) / 2;
  // The pane is both encloser and supervisor of each button, so a press ends up in DoCommand as
  // the button's command.
  auto button = [&](CommandNumber command, int32_t icon, int32_t h, int32_t v) {
    auto* b = new XIconTextButton(this, this, kButtonPush, kBezelFlat, 0, 0, command, icon, icon, icon, icon,
                                  kButtonSize, kButtonSize, h, v, kSizeFollowsLeft, kSizeFollowsTop, 0, 0, false,
                                  false, controlSize);
    // The connected field keeps the target while the buttons are pressed.
    b->SetClickTakesTarget(false);
    return b;
  };
  // The displays are fields that take no entry. They are not numeric because their texts carry
  // units and suffixes, and they stay disabled.
  auto display = [&](int32_t width, int32_t h, int32_t v) {
    XDialogTextWButton* d = NewDialogTextWButton(this, width, h, v, kControlSizeSmall, kSizeFollowsLeft);
    d->SetNumeric(false);
    d->SetEnabled(false);
    d->SetDrawsEnabled(1);
    d->SetDashedFrame(true);
    return d;
  };
  // x runs along row 1 and each control advances it, so the order of these statements is the order
  // on screen. The last x gives the pane's width, which row 2 needs for its centring.
  int32_t x = GetPaneMarginH(controlSize);
  itsExtendMinButton = button(kExtendMinimum, kIconExtendLeft, x, row1 + buttonDrop);
  x += kButtonSize + gap - 1;
  itsMinDisplay = display(kBoundDisplayWidth, x, row1);
  x += kBoundDisplayWidth + gap - 1;
  itsNarrowMinButton = button(kNarrowMinimum, kIconExtendRight, x, row1 + buttonDrop);
  x += kButtonSize + gap;
  itsSlider = new XThemeSlider(this, this, kSliderWidth, x, row1 + (fieldHeight - GetSliderHeight()) / 2,
                               kSizeFollowsLeft, kSizeFollowsTop);
  itsSlider->FitTrackWidth(kSliderTrackWidth);
  itsSlider->SetRange(kIdleSliderMin, kIdleSliderMax);
  itsSlider->SetValue(false, false, kIdleSliderValue);
  itsSlider->SetTrackCallbacks(this, SliderMoved, SliderLetGo);
  x += itsSlider->GetWidth() + gap;
  itsNarrowMaxButton = button(kNarrowMaximum, kIconExtendLeft, x, row1 + buttonDrop);
  x += kButtonSize + gap - 1;
  itsMaxDisplay = display(kBoundDisplayWidth, x, row1);
  x += kBoundDisplayWidth + gap - 1;
  itsExtendMaxButton = button(kExtendMaximum, kIconExtendRight, x, row1 + buttonDrop);
  itsPaneWidth = x + kButtonSize + GetPaneMarginH(controlSize);

  // Row 2, centred: step down, the value, step up.
  const int32_t row2 = row1 + GetEditTextHeight(controlSize) + GetRowSpacing(controlSize);
  // Two buttons, the value display and two gaps each drawn in by 1, which makes 110 plus twice the
  // gap.
  const int32_t rowWidth = kButtonSize + gap - 1 + kValueDisplayWidth + gap - 1 + kButtonSize;
  x = (itsPaneWidth - rowWidth) / 2;
  itsStepDownButton = button(kStepDown, kIconStepDown, x, row2 + buttonDrop);
  x += kButtonSize + gap - 1;
  itsValueDisplay = display(kValueDisplayWidth, x, row2);
  x += kValueDisplayWidth + gap - 1;
  itsStepUpButton = button(kStepUp, kIconStepUp, x, row2 + buttonDrop);
  itsPaneHeight = row2 + fieldHeight + GetPaneMarginV(controlSize) - 3;
  // The rectangle holds changes of the bottom and right edges, not a size, so the 10 by 10 given
  // to the base class is subtracted through GetHeight and GetWidth.
  ChangeSize(IntRect{0, 0, itsPaneHeight - GetHeight(), itsPaneWidth - GetWidth()}, false);

  // A fresh pane holds no field and the value 0, so kLiveNoValue counts as a new value here. That
  // makes Connect run UpdateDisplay, which puts the controls into their idle state.
  Connect(nullptr, false, 0, false, nullptr, kLiveNoValue);
}

XLivePane::~XLivePane() {
  // The test keeps a pane that was registered later from being cleared when an older one goes.
  if (gLivePane == this) gLivePane = nullptr;
}

void XLivePane::DrawContent(const IntRect&) {}

// The target must be a live field and also the one connected. When the focus has moved elsewhere
// this gives null, and the callers then change only the pane, not a field.
XLiveText* XLivePane::LiveFieldTarget() const {
  auto* field = dynamic_cast<XLiveText*>(gCommandTarget);
  return field != nullptr && field == itsLiveField ? field : nullptr;
}

// A call with the same field, value and limits skips the rebuild, so a range the user has extended
// or narrowed survives it. A change of integerOnly, stepMode or nonZero alone does not count as
// new and is not taken over until the next rebuild.
void XLivePane::Connect(const xCFStringHandler* title, bool integerOnly, int32_t stepMode, bool nonZero,
                        XLiveText* field, double value) {
  // The limits are compared only when there is a field; a disconnection leaves the stored limits
  // as they were.
  const bool newLimits = field != nullptr && (field->GetMinimum() != itsFieldLowLimit ||
                                              field->GetMaximum() != itsFieldHighLimit);
  if (field != itsLiveField || value != itsCurrentValue || newLimits) {
    itsLiveField = field;
    itsFieldInteger = integerOnly ? 1 : 0;
    itsLiveStepMode = stepMode;
    itsFieldNonZero = nonZero ? 1 : 0;
    itsRangeMin = 0;
    itsCurrentValue = value;
    itsRangeMax = 0;
    itsHasValue = value != kLiveNoValue ? 1 : 0;
    // The slider moves in whole slider units for integer fields and for both whole step modes.
    // Such a unit is worth itsSliderScale in the field's value.
    itsSlider->SetWholeNumbers(integerOnly || stepMode != kLiveStepFree);
    if (field != nullptr) {
      itsFieldLowLimit = field->GetMinimum();
      itsFieldHighLimit = field->GetMaximum();
      const int32_t angle = field->GetSuffixStyleA();
      const int32_t percent = field->GetPercentStyle();
      // The kind of angle alone picks the range and the value plays no part: kind 3 gives 0 to
      // 360. The kinds outside 1 to 4 fall through to the tests below.
      if (angle >= 1 && angle <= 4) {
        itsRangeMin = kAngleRanges[angle].low;
        itsRangeMax = kAngleRanges[angle].high;
      } else if (percent == kPercentPlain) {
        itsRangeMin = 0, itsRangeMax = 100;
      } else if (percent == kPercentHalfTurn) {
        itsRangeMin = -100, itsRangeMax = 100;
      } else if (percent != 0) {
        // Large values get 100 either side, small ones a fixed span on their own side of zero: 250
        // gives 150 to 350, 50 gives 0 to 200, and -50 gives -200 to 0.
        if (std::fabs(value) >= 200)
          itsRangeMin = value - 100, itsRangeMax = value + 100;
        else if (value < 0)
          itsRangeMin = -200, itsRangeMax = 0;
        else
          itsRangeMin = 0, itsRangeMax = 200;
      } else if (field->IsSuffixStyleB()) {
        // An upper limit of zero or less is taken as no usable end, and 3600 stands in for it.
        itsRangeMin = itsFieldLowLimit;
        itsRangeMax = itsFieldHighLimit <= 0 ? 3600 : itsFieldHighLimit;
      } else {
        // Plain numbers and lengths: 100 display units either side, or
        // -100 to 100 about a small value; a non-zero field keeps the
        // value's side of zero.
        const int32_t unit = field->GetDisplayUnit();
        // The range is chosen in the display unit so that its ends are round numbers for the
        // reader, then converted back to points. A value of 250 units gives 150 to 350; one of 30
        // gives -100 to 100, or 0 to 100 for a non-zero field.
        const double a = ConvertLength(kPoints, unit, value);
        double low = -100, high = 100;
        if (std::fabs(a) >= 100) low = a - 100, high = a + 100;
        if (nonZero) {
          if (a >= 0 && low < 0) low = 0;
          if (a < 0 && high > 0) high = 0;
        }
        const double il = IntegerBound(low, true), ih = IntegerBound(high, false);
        if (ih - il > 10 || integerOnly || stepMode != kLiveStepFree) low = il, high = ih;
        itsRangeMin = ConvertLength(unit, kPoints, low);
        itsRangeMax = ConvertLength(unit, kPoints, high);
        // Rounding and converting can shift the ends, so they are finally moved out to the value
        // where needed. The slider could not show a value outside its range.
        itsRangeMin = std::min(itsRangeMin, value);
        itsRangeMax = std::max(itsRangeMax, value);
      }
    }
    // The range chosen above is only a proposal. This call cuts it to the field's limits and works
    // out the scale.
    UpdateDisplay();
  }
  // The window's title: its own, then the field's.
  CWindow* window = gLiveDirector != nullptr ? gLiveDirector->GetWindow() : nullptr;
  // A pane that sits in some other window than the live director's leaves that window's title
  // alone.
  if (window != nullptr && GetWindow() == window) {
    xCFStringHandler text;
    text.SetResString(kLiveTexts, 1);
    if (title != nullptr && !title->IsEmpty()) {
      text.AppendResString(kSeparators, kTitleSeparator);
      text.AppendSpace();
      text.Append(title);
    }
    window->SetTitle(&text);
  }
}

void XLivePane::UpdateDisplay() {
  XIconTextButton* buttons[6] = {itsExtendMinButton, itsNarrowMinButton, itsNarrowMaxButton,
                                 itsExtendMaxButton, itsStepDownButton,  itsStepUpButton};
  XDialogTextWButton* displays[3] = {itsMinDisplay, itsValueDisplay, itsMaxDisplay};
  XLiveText* field = itsLiveField;
  // Without both a field and a value the controls go idle. The scale returns to 1 so that the idle
  // range of 0 to 2 is passed on unscaled, and the displays stop drawing until ShowDisplay turns
  // them on again.
  if (itsHasValue == 0 || field == nullptr) {
    itsSliderScale = 1;
    itsSlider->SetRange(kIdleSliderMin, kIdleSliderMax);
    itsSlider->SetValue(false, true, kIdleSliderValue);
    itsSlider->SetEnabled(false);
    xCFStringHandler empty;
    for (XDialogTextWButton* d : displays) {
      d->SetText(&empty);
      d->SetEnabled(false);
      d->SetDrawsEnabled(0);
      d->Refresh();
    }
    for (XIconTextButton* b : buttons) b->SetEnabled(false);
    return;
  }
  itsSliderScale = 1;
  // The range lies within the field's limits.
  const double lo = field->GetMinimum(), hi = field->GetMaximum();
  // Both ends are held to both limits, so a range lying wholly outside them collapses onto the
  // nearer limit instead of turning round. A range of 0 to 200 in a field limited to 1 to 50
  // becomes 1 to 50.
  itsRangeMin = std::max(itsRangeMin, lo);
  itsRangeMax = std::max(itsRangeMax, lo);
  itsRangeMin = std::min(itsRangeMin, hi);
  itsRangeMax = std::min(itsRangeMax, hi);
  const int32_t unit = field->GetDisplayUnit();
  const double a = ConvertLength(kPoints, unit, itsRangeMin), b = ConvertLength(kPoints, unit, itsRangeMax);
  // Whole-number ends in the display unit. The branches below use them to choose how much one
  // slider unit is worth.
  const double ia = IntegerBound(a, true), ib = IntegerBound(b, false);
  const int32_t angle = field->GetSuffixStyleA();
  // Moving the ends to whole numbers can leave a fractional value just outside: with a value of
  // 99.5 and an end rounded to 99, this puts the end back at 99.5.
  auto widenToValue = [&] {
    itsRangeMin = std::min(itsRangeMin, itsCurrentValue);
    itsRangeMax = std::max(itsRangeMax, itsCurrentValue);
  };
  if (field->IsSuffixStyleB()) {
    itsRangeMin = ia, itsRangeMax = ib;
    if (ib != ia) itsSliderScale = (itsRangeMax - itsRangeMin) / (ib - ia);
    widenToValue();
  } else if (angle == 0) {
    const double span = ib - ia;
    if (span > 20 || itsFieldInteger != 0 || itsLiveStepMode != kLiveStepFree) {
      // One slider unit becomes one display unit. For a unit of 72 points, ends of 0 and 100 are 0
      // and 7200 points, so the scale is 7200 / 100 = 72.
      itsRangeMin = ConvertLength(unit, kPoints, ia), itsRangeMax = ConvertLength(unit, kPoints, ib);
      if (span > 0) itsSliderScale = (itsRangeMax - itsRangeMin) / span;
      widenToValue();
    } else if (span > 10) {
      // A middling range moves in halves: a span of 15 display units is spread over 30 slider
      // units.
      itsRangeMin = ConvertLength(unit, kPoints, ia), itsRangeMax = ConvertLength(unit, kPoints, ib);
      itsSliderScale = (itsRangeMax - itsRangeMin) / (2 * span);
      widenToValue();
    } else if (b > a) {
      // A narrow range keeps its ends and moves in tenths.
      itsSliderScale = (itsRangeMax - itsRangeMin) / (10 * (b - a));
    }
  } else {
    // Value per slider unit for angles: -360 to 360 becomes -72 to 72 on the slider, -90 to 90
    // stays as it is, and 0 to 360 becomes 0 to 144.
    itsSliderScale = angle == 4 ? 5 : angle == 2 ? 1 : 2.5;
  }
  // The scale divides here and in Step, so it must be positive. The negated test also catches a
  // result that is not a number.
  if (!(itsSliderScale > 0)) itsSliderScale = 1;

  // The slider works in value divided by scale; SliderTracking, SliderReleased and Step multiply
  // by the scale again. Whoever changes the scale must set the slider's range and value with it,
  // as done here.
  itsSlider->SetRange(itsRangeMin / itsSliderScale, itsRangeMax / itsSliderScale);
  itsSlider->SetValue(false, true, itsCurrentValue / itsSliderScale);
  itsSlider->SetEnabled(true);

  const int32_t decimals = field->GetDecimals();
  xCFStringHandler text;
  text.SetEmptyString();
  text.AppendMeasure(unit, decimals, true, true, itsCurrentValue);
  AppendStyleSuffixes(&text);
  // The maximum shown after the value is the field's own limit, not the end of the current range,
  // so narrowing the range does not change it.
  if (field->IsShowMaximum()) {
    text.AppendSpace();
    text.AppendResString(kSeparators, kOfWord);
    text.AppendSpace();
    text.AppendMeasure(unit, decimals, true, true, hi);
  }
  ShowDisplay(itsValueDisplay, &text, true);
  for (auto [display, bound] : {std::pair{itsMinDisplay, itsRangeMin}, std::pair{itsMaxDisplay, itsRangeMax}}) {
    xCFStringHandler boundText;
    boundText.SetEmptyString();
    boundText.AppendMeasure(unit, decimals, true, true, bound);
    AppendStyleSuffixes(&boundText);
    ShowDisplay(display, &boundText, true);
  }

  const bool isAngle = angle != 0;
  // Angle ranges are fixed, so their four range buttons stay off. For the rest, extending stops
  // where the range meets the field's limit.
  itsExtendMinButton->SetEnabled(!isAngle && itsRangeMin != lo);
  itsExtendMaxButton->SetEnabled(!isAngle && itsRangeMax != hi);
  itsNarrowMinButton->SetEnabled(!isAngle);
  itsNarrowMaxButton->SetEnabled(!isAngle);
  const bool wraps = field->itsWrapsAround != 0;
  // At the end of the range a step is still possible when the field wraps or the range can grow.
  // This reads the extend buttons, so they have to be set first.
  itsStepUpButton->SetEnabled(itsCurrentValue != itsRangeMax || wraps ? true : itsExtendMaxButton->IsEnabled());
  itsStepDownButton->SetEnabled(itsCurrentValue != itsRangeMin || wraps ? true : itsExtendMinButton->IsEnabled());
}

void XLivePane::AppendStyleSuffixes(xCFStringHandler* text) const {
  XLiveText* field = itsLiveField;
  if (field == nullptr) return;
  if (field->GetPercentStyle() != 0) text->AppendResString(kSeparators, kPercentSuffix);
  if (field->GetSuffixStyleA() != 0) text->AppendResString(kUnitTexts, kDegreesSuffix);
  if (field->IsSuffixStyleB()) {
    text->AppendSpace();
    text->AppendResString(kUnitTexts, kSuffixB);
  }
  if (field->IsSuffixStyleC()) {
    text->AppendSpace();
    text->AppendResString(kUnitTexts, kSuffixC);
  }
}

// The displays remain disabled for entry, but drawing has to be switched on again because the idle
// state turned it off.
void XLivePane::ShowDisplay(XDialogTextWButton* display, const xCFStringHandler* text, bool) {
  display->SetText(text);
  display->SetEnabled(false);
  display->SetDrawsEnabled(1);
  display->SetDashedFrame(true);
  display->Refresh();
}

// Adds half the range's width at the top, so 0 to 100 becomes 0 to 150. With the value at -20, a
// range of -50 to -10 would reach 10 and stops at 0 instead; a second call goes on to 25, unless
// the field must not be zero.
bool XLivePane::ExtendMaximum() {
  double next = itsRangeMax + (itsRangeMax - itsRangeMin) / 2;
  // A value at or below zero keeps the range at zero unless the maximum is
  // already there and zero is allowed.
  if (itsCurrentValue <= 0 && next > 0 && !(itsRangeMax == 0 && itsFieldNonZero == 0)) next = 0;
  if (next == itsRangeMax) return false;
  itsRangeMax = next;
  return true;
}

bool XLivePane::ExtendMinimum() {
  double next = itsRangeMin - (itsRangeMax - itsRangeMin) / 2;
  // The mirror of ExtendMaximum: with the value at 20, a range of 10 to 50 would go down to -10
  // and stops at 0.
  if (itsCurrentValue >= 0 && next < 0 && !(itsRangeMin == 0 && itsFieldNonZero == 0)) next = 0;
  if (next == itsRangeMin) return false;
  itsRangeMin = next;
  return true;
}

bool XLivePane::DoCommand(CommandNumber command, void* argument) {
  bool changed = false;
  switch (command) {
    case kExtendMaximum:
      changed = ExtendMaximum();
      break;
    case kExtendMinimum:
      changed = ExtendMinimum();
      break;
    case kNarrowMinimum: {
      // Moves the lower end halfway to the value: 0 with a value of 50 becomes 25. The end never
      // passes the value, and once it is there nothing changes and no redraw follows.
      const double next = std::min(itsCurrentValue, (itsRangeMin + itsCurrentValue) / 2);
      changed = next != itsRangeMin;
      itsRangeMin = next;
      break;
    }
    case kNarrowMaximum: {
      const double next = std::max(itsCurrentValue, (itsRangeMax + itsCurrentValue) / 2);
      changed = next != itsRangeMax;
      itsRangeMax = next;
      break;
    }
    case kStepUp:
    case kStepDown:
      // Step redraws by itself, so it bypasses the changed flag. The command counts as handled
      // even when nothing is connected.
      if (itsLiveField != nullptr && itsHasValue != 0) Step(command == kStepUp);
      return true;
    default:
      return XPane::DoCommand(command, argument);
  }
  if (changed) UpdateDisplay();
  return true;
}

void XLivePane::Step(bool up) {
  XLiveText* field = itsLiveField;
  // Steps are counted in slider units. With a scale of 2.5 a value of 10 is 4 units, the next is
  // 5, and the field gets 12.5; a value between two units first goes to the next whole one.
  const double r = itsCurrentValue / itsSliderScale;
  auto next = [up](double v) { return up ? NextIntegerAbove(v) : NextIntegerBelow(v); };
  const bool wraps = field->itsWrapsAround != 0;
  const bool wholeOnly = itsFieldInteger != 0 || itsLiveStepMode == kLiveStepWhole;
  bool fine = false;
  double n = 0;
  // A wrapping field ignores the modifier keys and moves one unit at a time.
  if (wraps) {
    n = next(r);
  } else if (IsModifierDown(kShiftBit)) {
    // Nine more after the next whole unit makes ten from a whole position: 4 goes to 14 upward and
    // to -6 downward.
    n = next(r) + (up ? 9 : -9);
  } else if (!IsModifierDown(kOptionBit) || wholeOnly) {
    n = next(r);
  } else {
    // The fine step is a tenth of a slider unit, from 4 to 4.1.
    n = next(10 * r) / 10;
    fine = true;
  }
  n *= itsSliderScale;
  // The cut comes after scaling, as the field's value has to be whole, not the slider's. It goes
  // toward zero: -12.7 becomes -12.
  if (wholeOnly || (itsLiveStepMode == kLiveStepWholeExceptFine && !fine)) n = std::trunc(n);
  if (up && n > itsRangeMax) {
    if (wraps) {
      n = itsRangeMin;
    } else if (itsExtendMaxButton->IsEnabled()) {
      // UpdateDisplay has to run before the comparison because it cuts the extended range to the
      // field's limits. From 100 in 0 to 100, a step to 110 first widens the range to 150 and then
      // stands, or stops at the limit.
      if (ExtendMaximum()) UpdateDisplay();
      n = std::min(n, itsRangeMax);
    } else {
      n = itsRangeMax;
    }
  } else if (!up && n < itsRangeMin) {
    if (wraps) {
      n = itsRangeMax;
    } else if (itsExtendMinButton->IsEnabled()) {
      if (ExtendMinimum()) UpdateDisplay();
      n = std::max(n, itsRangeMin);
    } else {
      n = itsRangeMin;
    }
  }
  // A step held at the end sends no command, so repeated presses there do not apply the same value
  // again.
  if (n == itsCurrentValue) return;
  // Stored before the field's command goes out, so that a reconnection with this value does not
  // rebuild the range.
  itsCurrentValue = n;
  UpdateDisplay();
  itsValueDisplay->Refresh();
  if (XLiveText* target = LiveFieldTarget()) {
    // The value goes in before the command, since the field validates its entry when it gets its
    // field command.
    target->SetValue(true, n);
    target->Refresh();
    target->DoCommand(target->GetFieldCommand());
  }
}

// During a drag only the value display changes; range, scale and slider stay put under the mouse.
// With a target field the text is the field's own, so both read alike; without one a plain number
// is shown.
void XLivePane::SliderTracking(double sliderValue) {
  const double v = sliderValue * itsSliderScale;
  itsCurrentValue = v;
  XLiveText* target = LiveFieldTarget();
  xCFStringHandler text;
  if (target != nullptr) {
    target->SetValue(true, v);
    target->GetText(&text);
  } else {
    text.SetEmptyString();
    text.AppendNumber(-1, true, v);
  }
  itsValueDisplay->SetText(&text);
  itsValueDisplay->Refresh();
  if (target != nullptr) {
    target->SelectAllText(true);
    target->DoCommand(target->GetLiveCommand());
  }
}

// Ends a drag with the field command instead of the live one. Without a target field the pane
// still keeps the value, but nothing is sent.
void XLivePane::SliderReleased(double sliderValue) {
  const double v = sliderValue * itsSliderScale;
  itsCurrentValue = v;
  XLiveText* target = LiveFieldTarget();
  if (target == nullptr) return;
  target->SetValue(true, v);
  target->SelectAllText(true);
  target->DoCommand(target->GetFieldCommand());
}

// ---------------------------------------------------------------------------
// The director

XLiveDirector::XLiveDirector(CBureaucrat* supervisor) : CDirector(supervisor, true) {
  // Set before the pane is made, because the pane's constructor calls Connect, which reads
  // gLiveDirector.
  gLiveDirector = this;
  const CWindowKind kind = gApplication != nullptr ? gApplication->GetLookVariant() : kWindowKindFloatingPanel;
  auto* window = new CWindow(IntRect{0, 0, 10, 10}, kind, false, kSizeLimitsNone, false, this,
                             kWindowFlagCloseBox | kWindowFlagCollapseBox);
  window->SetTitleFromResource(kLiveTexts, 1);
  itsLivePane = new XLivePane(window, this, kControlSizeSmall);
  // The pane works out its size from the control metrics, so the window starts at 10 by 10 and is
  // fitted afterwards. The limits are set first, with the pane's size as their upper end.
  const int32_t w = itsLivePane->GetPaneWidth(), h = itsLivePane->GetPaneHeight();
  window->SetSizeLimits(10, 10, w, h);
  window->SizeWindow(w, h, true, 0, -1, -1);
  // The title follows the (empty) connection now that the window exists.
  itsLivePane->Connect(nullptr, false, 0, false, nullptr, kLiveNoValue);
}

XLiveDirector::~XLiveDirector() {
  if (gLiveDirector == this) gLiveDirector = nullptr;
}

bool XLiveDirector::IsFrontmost() {
  CWindow* window = GetWindow();
  // A hidden or miniaturized window does not count as frontmost, even when it still holds the
  // command target.
  if (window == nullptr || !window->IsVisible() || window->IsMiniaturized()) return false;
  if (gDesktop != nullptr && gDesktop->GetFrontFloatingWindow() == window) return true;
  auto* key = dynamic_cast<CView*>(gCommandTarget);
  return key != nullptr && key->GetWindow() == window;
}
