#pragma once
// The preset pop-ups beside the inspector's numeric fields whose items are
// fixed or follow the inspected element by fixed factors: image contrast,
// numismatic angle, stroke widths relative to the element's stroke, the
// numismatic ignore width, the sample size and type, the length of a
// position along a base path, transparency with the blend mode, and the two
// line-set pop-ups (rotation automatic or manual, increment or range; how
// the lines split into sets).
//
// Every one works alike: before its menu opens it marks the item that
// matches the linked field (and, for some, the element); choosing an item
// writes its value into the field at once and sends the pop-up's command
// through the field, which passes it to the tab; items without a value of
// their own go to the tab as commands. Without a linked field every command
// goes to the tab. The owner keeps the field and the element valid while
// the pop-up can open and writes the flags below directly.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "widgets/ValuePopups.h"

class XElement;
class XFreq;

namespace preset_popups {

// The commands the pop-ups send to their field after a choice.
inline constexpr CommandNumber kContrastValueCommand = 460;
inline constexpr CommandNumber kContrastCustomCommand = 458;
inline constexpr CommandNumber kContrastAutoCommand = 459;
inline constexpr CommandNumber kAngleValueCommand = 7230;
inline constexpr CommandNumber kAngleCustomCommand = 7231;
inline constexpr CommandNumber kAngleAutoCommand = 7232;

// Relative strokes: 6401..6409 by factor, 6405 zero, 6410 negative stroke.
inline constexpr CommandNumber kStrokeZeroCommand = 6405;
inline constexpr CommandNumber kStrokeNegativeCommand = 6410;

// Ignore widths 6421..6424; string list of their titles.
inline constexpr CommandNumber kIgnoreFirstCommand = 6421;
inline constexpr CommandNumber kIgnoreLastCommand = 6424;

// Sample sizes 9351..9354 (1, 2, 5, 10), sample types 9370..9374.
inline constexpr CommandNumber kSampleTypeFirstCommand = 9370;
inline constexpr CommandNumber kSampleTypeLastCommand = 9374;

// The rest item of the length pop-up (the rest of an open path).
inline constexpr CommandNumber kLengthRestCommand = 6372;

// Blend modes 9201..9220 are the indices 0..19.
inline constexpr CommandNumber kBlendFirstCommand = 9201;
inline constexpr int32_t kBlendModeCount = 20;

// The number-of-lines items: one set, the line set's count, a divisor
// (heading and items), a custom count, the image's transparency.
inline constexpr CommandNumber kLinesOneSetCommand = 6831;
inline constexpr CommandNumber kLinesSetCountCommand = 6832;
inline constexpr CommandNumber kLinesDivisorCommand = 6833;
inline constexpr CommandNumber kLinesCustomCommand = 6834;
inline constexpr CommandNumber kLinesTransparencyCommand = 6835;

// Texts of the labels: list 3002 (brackets, times, percent), 2400 (ignore
// widths), 2403 (range items).
inline constexpr int32_t kLabelList = 3002;
inline constexpr int32_t kOpenBracket = 3, kCloseBracket = 4, kSpaceText = 5, kPercentText = 7, kTimesText = 10;

// The contrast and transparency presets (6368 writes -33, not -33.33), and
// the percentages of the length pop-up; 0 / false when none.
int32_t ContrastPresetCommand(double value);
bool ContrastPresetValue(int32_t command, double* value);
int32_t TransparencyPresetCommand(double value);
bool TransparencyPresetValue(int32_t command, double* value);
int32_t LengthPresetCommand(double value);
bool LengthPresetValue(int32_t command, double* value);

}  // namespace preset_popups

// ---------------------------------------------------------------------------

class XContrastPopupPane : public XValuePopupPane {
  SPIRELLE_CLASS_INFO
 public:
  XContrastPopupPane(int16_t menuId, const ArrowPopupArgs& args);
  ~XContrastPopupPane() override;

  // Automatic contrast: 459; no field: 458; else the field's preset, 458
  // when none.
  void SyncMenuWithValue() override;

  int32_t itsAutomatic = 0;  // the image's contrast is automatic (the tab's)

 protected:
  bool PresetValue(CommandNumber command, double* value) const override;
};

class XNumAnglePopupPane : public XValuePopupPane {
  SPIRELLE_CLASS_INFO
 public:
  XNumAnglePopupPane(int16_t menuId, const ArrowPopupArgs& args);
  ~XNumAnglePopupPane() override;

  // Automatic angle: 7232; no field: 7231; else the angle's preset (with
  // its sign), 7231 when none.
  void SyncMenuWithValue() override;

  int32_t itsAutomaticAngle = 0;

 protected:
  bool PresetValue(CommandNumber command, double* value) const override;
};

class XNumStrokePopupPane : public XValuePopupPane {
  SPIRELLE_CLASS_INFO
 public:
  XNumStrokePopupPane(int16_t menuId, const ArrowPopupArgs& args);
  ~XNumStrokePopupPane() override;

  // Retitles the eight relative items with the element's stroke times
  // their factor and checks the one whose text is the field's text (the
  // field's own decimals and the preferences' stroke unit), else 6405 for a
  // zero value; 6410 follows the negative-stroke state.
  void SyncMenuWithValue() override;
  bool DoCommand(CommandNumber command, void* argument = nullptr) override;

  XElement* itsElement = nullptr;      // borrowed
  int32_t itsNegativeStroke = 0;       // read back by the owner
  int32_t itsNegativeAllowed = 1;

 private:
  double StrokeThickness() const;
};

class XNumIgnoreWidthPopupPane : public XValuePopupPane {
  SPIRELLE_CLASS_INFO
 public:
  XNumIgnoreWidthPopupPane(int16_t menuId, const ArrowPopupArgs& args);
  ~XNumIgnoreWidthPopupPane() override;

  void SyncMenuWithValue() override;
  bool DoCommand(CommandNumber command, void* argument = nullptr) override;

  XElement* itsElement = nullptr;  // borrowed

 private:
  double WidthOf(CommandNumber command) const;
};

class XSamplePopupPane : public XValuePopupPane {
  SPIRELLE_CLASS_INFO
 public:
  XSamplePopupPane(int16_t menuId, const ArrowPopupArgs& args);
  ~XSamplePopupPane() override;

  // The type item and the size item are checked together.
  void SyncMenuWithValue() override;
  bool DoCommand(CommandNumber command, void* argument = nullptr) override;

  int32_t itsSampleType = 0;  // 0..4, read back by the owner

 protected:
  bool PresetValue(CommandNumber command, double* value) const override;
};

class XTimeLengthPercentsPopupPane : public XPercentsPopupPane {
  SPIRELLE_CLASS_INFO
 public:
  XTimeLengthPercentsPopupPane(int16_t menuId, const ArrowPopupArgs& args);
  ~XTimeLengthPercentsPopupPane() override;

  // Rebuilds the items: 25, 50, 75, 100 with the rest of an open base path
  // in its place among them, or with 200, 300, 500 for any other element.
  // Presets above the rest are disabled. Opening never writes into the
  // element: a negative start counts as 0.
  void SyncMenuWithValue() override;
  bool DoCommand(CommandNumber command, void* argument = nullptr) override;

  XElement* itsElement = nullptr;  // borrowed; a base or null

  // The rest of the open base path in percent, -1 for none.
  double RestOfPath() const;

 protected:
  bool PresetValue(CommandNumber command, double* value) const override;
};

class XTransparencyPopupPane : public XValuePopupPane {
  SPIRELLE_CLASS_INFO
 public:
  XTransparencyPopupPane(int16_t menuId, const ArrowPopupArgs& args);
  ~XTransparencyPopupPane() override;

  // One blend item and, for a shown and enabled field, its preset checked.
  void SyncMenuWithValue() override;
  using XValuePopupPane::SetValueCommand;
  bool DoCommand(CommandNumber command, void* argument = nullptr) override;

  int32_t itsBlendMode = 0;  // 0..19, read and written by the tab

 protected:
  bool PresetValue(CommandNumber command, double* value) const override;
};

// ---------------------------------------------------------------------------
// Line sets

class XDegsLineSetRangePopupPane : public XDegsPopupPane {
  SPIRELLE_CLASS_INFO
 public:
  XDegsLineSetRangePopupPane(int16_t menuId, const ArrowPopupArgs& args);
  ~XDegsLineSetRangePopupPane() override;

  // Once after construction: the angle's value command (0 keeps it) and the
  // automatic, manual, increment and range items (0: absent), inserted at
  // the top and the end of the menu.
  virtual void SetRangeItems(CommandNumber value, CommandNumber automatic, CommandNumber manual,
                             CommandNumber increment, CommandNumber range);
  void SyncMenuWithValue() override;

  int32_t itsAutomatic = 0;         // the tab's
  int32_t itsIncrementOrRange = 0;  // 0 increment, 1 range (the tab's)

 private:
  CommandNumber itsAutomaticCommand = 0;
  CommandNumber itsManualCommand = 0;
  CommandNumber itsIncrementCommand = 0;
  CommandNumber itsRangeCommand = 0;
};

class XLineSetNumPopupPane : public XValuePopupPane {
  SPIRELLE_CLASS_INFO
 public:
  XLineSetNumPopupPane(int16_t menuId, const ArrowPopupArgs& args);
  ~XLineSetNumPopupPane() override;

  // Rebuilds the whole menu from the templates and the inspected line set.
  void SyncMenuWithValue() override;
  bool DoCommand(CommandNumber command, void* argument = nullptr) override;

  int32_t GetSetCount() const { return itsSetCount; }
  int32_t itsUseImageTransparency = 0;
  const std::vector<std::unique_ptr<XFreq>>& GetSuggestions() const { return itsSuggestions; }

 private:
  std::unique_ptr<xCFStringHandler> itsTemplates[5];  // 6831..6835, null when absent
  std::unique_ptr<xCFStringHandler> itsCountTail;     // 6832's text after its first blank
  std::vector<std::unique_ptr<XFreq>> itsSuggestions;
  int32_t itsSetCount = 2;
};
