#pragma once
// XDialogText: the entry field of dialogs, panels and inspectors. An
// editable text pane that shows a numeric value in one of several styles (a
// plain number, a percentage, fixed suffixes, a length with its unit's name,
// a duration, a byte size, a date), reads what the user typed back into a
// value (unit words included), validates the entry against limits,
// character rules and a maximum length with the error messages of string
// list 133, and draws its own background and frame.
//
// The text the field wrote last is remembered: an entry the user did not
// touch is never parsed again, so its value keeps all its digits.
#include <cstdint>

#include "colour/PlatformColorBridge.h"
#include "platform/MLTEText.h"

// The entry errors (string list 133).
enum : int32_t {
  kEntryErrorEmpty = 1,
  kEntryErrorTooLong = 2,
  kEntryErrorNotANumber = 3,
  kEntryErrorOutOfRange = 4,
  kEntryErrorNoDigits = 5,
  kEntryErrorNotADate = 6,
};
inline constexpr int32_t kEntryErrorList = 133;

// The limits of a new field.
inline constexpr double kDialogTextDefaultMinimum = -100000.0;
inline constexpr double kDialogTextDefaultMaximum = 100000.0;

class XDialogText : public CMLTEText {
  SPIRELLE_CLASS_INFO
 public:
  XDialogText(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h, int32_t v,
              int32_t horizontalSizing, int32_t verticalSizing, bool mustNotBeEmpty, int32_t maximumLength,
              int32_t fontSizeCode, int32_t lineCount);
  ~XDialogText() override;

  // ---- Own operations.
  virtual void SetCustomFrameColors(const RGBColor16& active, const RGBColor16& inactive, const RGBColor16& dashed,
                                    bool on, double dashedAlpha);
  virtual void SetOuterFrameColors(const RGBColor16& active, const RGBColor16& inactive, bool on);
  // The limits, each in its unit (0: the field's own unit), converted into
  // the field's unit.
  virtual void SetRange(int32_t minimumUnit, int32_t maximumUnit, double minimum, double maximum);
  virtual void SetEmptyValue(double value);
  // Stores the value and builds its text; shows it when asked.
  virtual void SetValue(bool show, double value);
  virtual void SetLastValue(double value);
  // The value of the entry (parsed only when the user changed it); ok tells
  // whether it was readable and within the limits. ok may be null.
  virtual double GetValue(bool* ok);
  virtual void SetAndShowValue();
  virtual void SetValueFromParts(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute,
                                 double seconds);
  virtual bool GetValueParts(int32_t* year, int32_t* month, int32_t* day, int32_t* hour, int32_t* minute,
                             double* seconds);
  virtual void SetDashedFrame(bool dashed);
  // Checks the entry; a failure is reported (alert or beep) and answers
  // false.
  virtual bool ValidateEntry();
  virtual void SetShowMaximum(bool on);
  virtual void SetPercentStyle(bool on);
  virtual void SetSuffixStyleA(bool on);
  // The style numbers the live value window chooses its range by: percent
  // style 2 (-100 to 100), 3 (0 to 100) or any other non-zero one, and the
  // angle kind 1 to 4 of suffix style A. 0 turns the style off; the plain
  // setters above store 1.
  virtual void SetPercentStyleKind(int32_t style);
  virtual void SetSuffixStyleAKind(int32_t kind);
  virtual void SetUnitLabelMode(bool on);
  virtual void SetSuffixStyleB(bool on);
  virtual void SetSuffixStyleC(bool on);
  virtual void SetSuffixStyleD(bool on);
  virtual void SetTimeSpanUnit(int32_t unit);
  virtual void SetDateStyle(bool on);
  virtual void SetByteSizeUnit(int32_t unit);
  // Mode 2 reads the entry under the old setting and shows it again in the
  // new one; mode 1 shows the stored value again; other modes only store.
  virtual void SetDisplayUnit(int32_t unit, int32_t mode);
  virtual void SetDecimals(int32_t count, int32_t mode);
  virtual void SetNumeric(bool on);
  virtual void SetIntegerOnly(bool on);
  virtual void SetRequiresDigits(bool on);
  virtual void SetQuietErrors(bool on);
  virtual void SetRevertOnError(bool on);
  virtual void SetAllowsEmpty(bool on);
  virtual void ReportEntryError(int32_t code, const xCFStringHandler* first, const xCFStringHandler* second);
  virtual void SetSavedEnabled(bool enabled);
  virtual void RestoreEnabled();
  // Reads the entry: the value in the field's unit; ok false for an entry
  // that is no number, beyond the absolute limits (value untouched) or
  // outside the field's limits (value written).
  virtual void ParseEntry(double* value, bool* ok);
  virtual void CheckRange(bool* ok, double value);
  virtual void SetLongRange(bool on);

  // ---- Overrides.
  bool BecomeTarget() override;
  bool ResignTarget() override;
  bool DoCommand(CommandNumber command, void* argument = nullptr) override;
  void DoKeyDown(KeyEventRecord* key, EventModifiers* modifiers) override;
  bool ClickTakesTarget() override;
  bool AcceptsKey(uint16_t character, uint16_t keyCode) override;
  void SetEnabled(bool enabled) override;
  bool GetDrawBounds(IntRect* bounds) override;
  void DrawContent(const IntRect& rect) override;

  // ---- What owners and tests read.
  double GetStoredValue() const { return itsValue; }
  double GetLastAcceptedValue() const { return itsLastAcceptedValue; }
  double GetMinimum() const { return itsMinimum; }
  double GetMaximum() const { return itsMaximum; }
  int32_t GetDecimals() const { return itsDecimals; }
  int32_t GetDisplayUnit() const { return itsDisplayUnit; }
  bool IsRangeInMessage() const { return itsRangeInMessage != 0; }
  bool IsPercentStyle() const { return itsPercentStyle != 0; }
  int32_t GetPercentStyle() const { return itsPercentStyle; }
  int32_t GetSuffixStyleA() const { return itsSuffixStyleA; }
  bool IsSuffixStyleB() const { return itsSuffixStyleB != 0; }
  bool IsSuffixStyleC() const { return itsSuffixStyleC != 0; }
  bool IsShowMaximum() const { return itsShowMaximum != 0; }
  bool IsIntegerOnly() const { return itsIntegerOnly != 0; }
  bool IsRequiresDigits() const { return itsRequiresDigits != 0; }
  bool GetSavedEnabled() const { return itsSavedEnabled != 0; }
  const xCFStringHandler* GetLastShownText() const { return itsLastShownText; }
  int32_t GetMaximumLength() const { return itsMaximumLength; }

 protected:
  // Writes a value as SetValue does (the date rule left out when asked).
  void AppendValueText(xCFStringHandler* out, double value, bool withDate);
  // The R of the drawing: the frame grown by 2, its origin up by 1 and its
  // height less 1 (y-up).
  host::Rect FieldRect();
  // Steps 3 and 4 of the drawing; subclasses vary the frame.
  void FillFieldBackground(host::GraphicsContext* context, const host::Rect& r, bool growForCustom);

  int32_t itsShowMaximum = 0;
  int32_t itsPercentStyle = 0;
  int32_t itsSuffixStyleA = 0;
  int32_t itsUnitLabelMode = 0;
  int32_t itsSuffixStyleB = 0, itsSuffixStyleC = 0, itsSuffixStyleD = 0;
  int32_t itsTimeSpanUnit = 0;
  int32_t itsDateStyle = 0;
  int32_t itsByteSizeUnit = 0;
  int32_t itsDisplayUnit = 0;
  int32_t itsDecimals = 4;
  int32_t itsNumeric = 1;
  int32_t itsIntegerOnly = 0;
  int32_t itsRequiresDigits = 0;
  double itsValue = 0;
  double itsLastAcceptedValue = 0;
  int32_t itsQuietErrors = 0;
  int32_t itsRevertOnError = 0;
  int32_t itsAllowsEmpty = 0;
  int32_t itsSavedEnabled = 1;
  xCFStringHandler* itsLastShownText = nullptr;
  double itsMinimum = kDialogTextDefaultMinimum;
  int32_t itsMinimumUnit = 0;
  double itsMaximum = kDialogTextDefaultMaximum;
  int32_t itsMaximumUnit = 0;
  double itsEmptyValue = 0;
  uint8_t itsRangeInMessage = 0;
  int32_t itsLongRange = 0;
  uint8_t itsCustomFrameColors = 0;
  RGBColor16 itsActiveFrameColor{0, 0, 0}, itsInactiveFrameColor{0, 0, 0}, itsDashedFrameColor{0, 0, 0};
  double itsDashedFrameAlpha = 1.0;
  uint8_t itsOuterFrameColors = 0;
  RGBColor16 itsOuterActiveColor{0, 0, 0}, itsOuterInactiveColor{0, 0, 0};
  int32_t itsDashedFrame = 0;
  uint8_t itsMustNotBeEmpty = 0;
  uint8_t itsAlive = 0;
  int32_t itsMaximumLength = 0;
};
