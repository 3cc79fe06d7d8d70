#pragma once
// The value pop-ups of the inspectors: arrow pop-ups beside numeric fields
// whose items are presets. Choosing one writes the preset into the linked
// field and sends the field's value command (402 unless changed) through the
// field's own chain; opening one first marks the item of the preset the field
// holds (compared exactly, or within 0.001 where said). The field must
// outlive the pop-up or be unlinked; the pop-up never deletes it.
//
// Degrees and percentages (with range items, and a special item), stroke
// widths from the application's presets and miter limits, font sizes and
// text repeats. The frequency pop-ups, which read the inspected element,
// stand on this base in inspector/.
#include <cstdint>

#include "widgets/ArrowPopupPane.h"

class XDialogText;

// The command sent to a field after a preset was written.
inline constexpr CommandNumber kValueCommandApply = 402;

// The constructor arguments of an arrow pop-up after its menu id (placement,
// arrow, menu font, then those of the icon-and-text button), for brevity.
struct ArrowPopupArgs {
  int32_t menuPlacement = kMenuBelowButton;
  uint16_t arrowOrientation = kArrowDown;
  uint16_t arrowSize = 1;
  int32_t arrowPlacement = kArrowRightEnd;
  bool menuFont = true;
  CView* enclosure = nullptr;
  CBureaucrat* supervisor = nullptr;
  int16_t buttonKind = kButtonPush;
  int32_t bezelMode = kBezelTheme;
  int32_t titleList = 0, titleItem = 0;
  CommandNumber command = 0;
  int32_t icons[4] = {0, 0, 0, 0};
  int32_t width = 20, height = 20, h = 0, v = 0;
  int32_t horizontalSizing = 0, verticalSizing = 2;
  int32_t themeCode = 8;
  uint16_t adornment = 0;
  bool rounded = false, iconAboveTitle = false;
  int32_t controlSize = 1;
};

// The command whose preset equals the value exactly, in table order; 0 when
// none. Tables of the degree, percentage, miter and font-size presets.
int32_t DegreePresetCommand(double value);
int32_t PercentPresetCommand(double value);
int32_t MiterPresetCommand(double value);
int32_t FontSizePresetCommand(double value);
// The value a preset command writes; false for another command.
bool DegreePresetValue(int32_t command, double* value);
bool PercentPresetValue(int32_t command, double* value);
bool MiterPresetValue(int32_t command, double* value);
bool FontSizePresetValue(int32_t command, double* value);

// ---------------------------------------------------------------------------
// The base of every value pop-up

// The linked field and the command sent to it, and the click: the menu is
// brought in line with the field's value (SyncMenuWithValue) before it
// opens. A pop-up whose items are presets of a table answers PresetValue;
// its DoCommand then writes a chosen preset and sends the value command.
class XValuePopupPane : public XArrowPopupPane {
  SPIRELLE_CLASS_INFO
 public:
  XValuePopupPane(int16_t menuId, const ArrowPopupArgs& args);
  ~XValuePopupPane() override;

  // Marks the item that matches the field (or builds the items for it).
  virtual void SyncMenuWithValue() = 0;
  virtual void SetValueField(XDialogText* field);

  bool DoCommand(CommandNumber command, void* argument = nullptr) override;
  void DoClick(const IntPoint& point, const EventModifiers* modifiers) override;

  XDialogText* GetValueField() const { return itsValueField; }
  CommandNumber GetValueCommand() const { return itsValueCommand; }

 protected:
  // -1: the linked field's own command. Public in the pop-ups whose value
  // command may change; the others always send 402.
  virtual void SetValueCommand(CommandNumber command);
  // The preset a command of this pop-up writes; false (the default) for a
  // command that is none.
  virtual bool PresetValue(CommandNumber command, double* value) const;
  // Writes the preset of the command into the field and sends the value
  // command; false for another command or without a field.
  bool WritePreset(CommandNumber command);
  // Writes the value into the field and sends the value command through the
  // field's chain (nothing without a field).
  void WriteValue(double value);

  XDialogText* itsValueField = nullptr;
  CommandNumber itsValueCommand = kValueCommandApply;
};

// ---------------------------------------------------------------------------
// Degrees and percentages

class XDegsPopupPane : public XValuePopupPane {
  SPIRELLE_CLASS_INFO
 public:
  XDegsPopupPane(int16_t menuId, const ArrowPopupArgs& args);
  ~XDegsPopupPane() override;

  void SyncMenuWithValue() override;
  using XValuePopupPane::SetValueCommand;
  // Range items checked by this pane (multiple check); the commands up to
  // the first 0 are kept. Nothing when the mode does not change.
  virtual void SetRangeMode(bool on, CommandNumber range1, CommandNumber range2, CommandNumber range3);

  bool DoCommand(CommandNumber command, void* argument = nullptr) override;

  CommandNumber GetSelectedRangeCommand() const { return itsSelectedRange; }
  // The range item the owner reads from its element (0: none).
  void SetSelectedRangeCommand(CommandNumber command) { itsSelectedRange = command; }
  bool IsRangeMode() const { return itsRangeMode != 0; }

 protected:
  bool PresetValue(CommandNumber command, double* value) const override;

 private:
  int32_t itsRangeMode = 0;
  CommandNumber itsSelectedRange = 0;
  CommandNumber itsRangeCommands[3] = {0, 0, 0};
};

class XPercentsPopupPane : public XValuePopupPane {
  SPIRELLE_CLASS_INFO
 public:
  XPercentsPopupPane(int16_t menuId, const ArrowPopupArgs& args);
  ~XPercentsPopupPane() override;

  void SyncMenuWithValue() override;
  using XValuePopupPane::SetValueCommand;

 protected:
  bool PresetValue(CommandNumber command, double* value) const override;
};

class XSpecialPercentsPopupPane : public XPercentsPopupPane {
  SPIRELLE_CLASS_INFO
 public:
  XSpecialPercentsPopupPane(int16_t menuId, const ArrowPopupArgs& args);
  ~XSpecialPercentsPopupPane() override;

  void SyncMenuWithValue() override;
  virtual void SetSpecialCommands(CommandNumber special, CommandNumber leave);

  bool DoCommand(CommandNumber command, void* argument = nullptr) override;

 private:
  CommandNumber itsSpecialCommand = 0;
  CommandNumber itsLeaveCommand = 0;
};

// ---------------------------------------------------------------------------
// Stroke widths and miter limits

// The application's stroke-width presets and its shared strokes menu, as the
// shell offers them (installed by the shell; none until then).
class StrokePresetsServices {
 public:
  virtual ~StrokePresetsServices();
  virtual int32_t CountStrokePresets() = 0;
  // The preset at the 1-based index: its name and width (points).
  virtual void GetStrokePreset(int32_t index, xCFStringHandler* name, double* width) = 0;
  // Fills the menu (null: the shared menu, made when absent) with the
  // presets (command 12027) and, with the flag, the edit item (12028).
  virtual void BuildStrokesMenu(CPopupMenu* menu, bool withEditItem) = 0;
  // The shared menu, made and filled when absent.
  virtual CPopupMenu* GetSharedStrokesMenu() = 0;
};
void InstallStrokePresetsServices(StrokePresetsServices* services);
StrokePresetsServices* GetStrokePresetsServices();

inline constexpr int16_t kStrokesMenuId = 213;
inline constexpr int16_t kMiterMenuId = 214;
inline constexpr CommandNumber kStrokePresetCommand = 12027;
inline constexpr CommandNumber kStrokeEditCommand = 12028;

class XMiterLimitPopupPane : public XValuePopupPane {
  SPIRELLE_CLASS_INFO
 public:
  explicit XMiterLimitPopupPane(const ArrowPopupArgs& args);
  ~XMiterLimitPopupPane() override;

  void SyncMenuWithValue() override;

 protected:
  bool PresetValue(CommandNumber command, double* value) const override;
};

class XStrokesPopupPane : public XValuePopupPane {
  SPIRELLE_CLASS_INFO
 public:
  XStrokesPopupPane(bool sharedMenu, bool withEditItem, const ArrowPopupArgs& args);
  ~XStrokesPopupPane() override;

  // Marks the first preset whose width lies within 0.001 of the field's.
  void SyncMenuWithValue() override;
  virtual void FillStrokesMenu(bool withEditItem);

  bool DoCommand(CommandNumber command, void* argument = nullptr) override;

  bool UsesSharedMenu() const { return itsSharedMenu; }

 private:
  bool itsSharedMenu = false;
};

// ---------------------------------------------------------------------------
// Font sizes and text repeats

// The font-size items outside the table: other sizes, and the tab's own.
inline constexpr CommandNumber kFontSizeOtherCommand = 1081;
inline constexpr CommandNumber kFontSizeTabCommand = 1080;
// The text-repeat items; the middle one is the default.
inline constexpr CommandNumber kTextRepeatFirst = 1082;
inline constexpr CommandNumber kTextRepeatDefault = 1083;
inline constexpr CommandNumber kTextRepeatLast = 1084;

class XFontPointsPopupPane : public XValuePopupPane {
  SPIRELLE_CLASS_INFO
 public:
  XFontPointsPopupPane(int16_t menuId, const ArrowPopupArgs& args);
  ~XFontPointsPopupPane() override;

  void SyncMenuWithValue() override;
  using XValuePopupPane::SetValueCommand;

 protected:
  bool PresetValue(CommandNumber command, double* value) const override;
};

class XTextRepeatsPopUpPane : public XValuePopupPane {
  SPIRELLE_CLASS_INFO
 public:
  XTextRepeatsPopUpPane(int16_t menuId, const ArrowPopupArgs& args);
  ~XTextRepeatsPopUpPane() override;

  void SyncMenuWithValue() override;
  using XValuePopupPane::SetValueCommand;
};
