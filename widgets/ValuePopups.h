#pragma once
// The value pop-ups of the inspectors: arrow pop-ups beside numeric fields
// whose items are presets. Choosing one writes the preset into the linked
// field and sends the field's value command (402 unless changed) through the
// field's own chain; opening one first marks the item of the preset the field
// holds (compared exactly, or within 0.001 where said). The field must
// outlive the pop-up or be unlinked; the pop-up never deletes it.
//
// Degrees and percentages (with range items, and a special item), frequency
// suggestions built at every opening (divisors, multiples, the inspected
// element's ancestors, 1 to 10), stroke widths from the application's
// presets and miter limits, font sizes and text repeats.
#include <cstdint>

#include "widgets/ArrowPopupPane.h"

class XDialogText;
template <class T>
class CPtrArray;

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
// Degrees and percentages

class XDegsPopupPane : public XArrowPopupPane {
  SPIRELLE_CLASS_INFO
 public:
  XDegsPopupPane(int16_t menuId, const ArrowPopupArgs& args);
  ~XDegsPopupPane() override;

  virtual void SyncMenuWithValue();
  virtual void SetValueField(XDialogText* field);
  // -1: the linked field's own command.
  virtual void SetValueCommand(CommandNumber command);
  // Range items checked by this pane (multiple check); the commands up to
  // the first 0 are kept. Nothing when the mode does not change.
  virtual void SetRangeMode(bool on, CommandNumber range1, CommandNumber range2, CommandNumber range3);

  bool DoCommand(CommandNumber command, void* argument = nullptr) override;
  void DoClick(const IntPoint& point, const EventModifiers* modifiers) override;

  XDialogText* GetValueField() const { return itsValueField; }
  CommandNumber GetValueCommand() const { return itsValueCommand; }
  CommandNumber GetSelectedRangeCommand() const { return itsSelectedRange; }
  bool IsRangeMode() const { return itsRangeMode != 0; }

 private:
  XDialogText* itsValueField = nullptr;
  CommandNumber itsValueCommand = kValueCommandApply;
  int32_t itsRangeMode = 0;
  CommandNumber itsSelectedRange = 0;
  CommandNumber itsRangeCommands[3] = {0, 0, 0};
};

class XPercentsPopupPane : public XArrowPopupPane {
  SPIRELLE_CLASS_INFO
 public:
  XPercentsPopupPane(int16_t menuId, const ArrowPopupArgs& args);
  ~XPercentsPopupPane() override;

  virtual void SyncMenuWithValue();
  virtual void SetValueField(XDialogText* field);
  virtual void SetValueCommand(CommandNumber command);

  bool DoCommand(CommandNumber command, void* argument = nullptr) override;
  void DoClick(const IntPoint& point, const EventModifiers* modifiers) override;

  XDialogText* GetValueField() const { return itsValueField; }

 protected:
  // Writes the preset of a percentage command into the field and sends the
  // value command; false for another command or without a field.
  bool WritePreset(CommandNumber command);

  XDialogText* itsValueField = nullptr;
  CommandNumber itsValueCommand = kValueCommandApply;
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
// Frequencies

// One suggestion of a frequency pop-up.
class XFreq {
  SPIRELLE_ROOT_CLASS_INFO
 public:
  XFreq() = default;
  virtual ~XFreq();
  XFreq(const XFreq&) = delete;
  XFreq& operator=(const XFreq&) = delete;

  double itsValue = 0;
  xCFStringHandler* itsLabel = nullptr;  // owned
};

// The menu of the frequency pop-ups, and the command of every suggestion.
inline constexpr int16_t kFrequencyMenuId = 217;
inline constexpr CommandNumber kFrequencySuggestionCommand = 14100;

class XFreqsPopupPane : public XArrowPopupPane {
  SPIRELLE_CLASS_INFO
 public:
  explicit XFreqsPopupPane(const ArrowPopupArgs& args);
  ~XFreqsPopupPane() override;

  virtual void SetValueField(XDialogText* field);
  virtual void ClearSuggestions();
  // The value times 1 to 5 (only for a value above 1).
  virtual void AddMultiplesOf(double value);
  // The divisors by 5, 4, 3 and 2 (rounded, at least 2, each once), then
  // the multiples (only for a value above 1).
  virtual void AddSuggestionsFor(double value);
  virtual void AddWholeNumbers();
  // The multiples of the inspected element's ancestors' parameter.
  virtual void AddAncestorFrequencies(double value);

  bool DoCommand(CommandNumber command, void* argument = nullptr) override;
  void DoClick(const IntPoint& point, const EventModifiers* modifiers) override;

  const CPtrArray<XFreq>* GetSuggestions() const { return itsSuggestions; }

 protected:
  // The parameter of an ancestor this pop-up suggests multiples of; false
  // when the ancestor does not qualify.
  virtual bool AncestorValue(const class XElement* ancestor, double* value);

 private:
  bool EnsureMenu();
  // Appends one suggestion and its item.
  void AddSuggestion(double value, const xCFStringHandler& label);
  // A separator after the items there are, when there are any.
  void SeparateGroup();

  XDialogText* itsValueField = nullptr;
  CPtrArray<XFreq>* itsSuggestions = nullptr;
  bool itsMenuFont = false;
};

// The frequency-modulation frequency, amplitude, and the symmetry frequency.
class XFMFreqsPopupPane : public XFreqsPopupPane {
  SPIRELLE_CLASS_INFO
 public:
  using XFreqsPopupPane::XFreqsPopupPane;
  ~XFMFreqsPopupPane() override;

 protected:
  bool AncestorValue(const XElement* ancestor, double* value) override;
};

class XFMAmpPopupPane : public XFreqsPopupPane {
  SPIRELLE_CLASS_INFO
 public:
  using XFreqsPopupPane::XFreqsPopupPane;
  ~XFMAmpPopupPane() override;

 protected:
  bool AncestorValue(const XElement* ancestor, double* value) override;
};

class XSymFreqsPopupPane : public XFreqsPopupPane {
  SPIRELLE_CLASS_INFO
 public:
  using XFreqsPopupPane::XFreqsPopupPane;
  ~XSymFreqsPopupPane() override;

 protected:
  bool AncestorValue(const XElement* ancestor, double* value) override;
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

class XMiterLimitPopupPane : public XArrowPopupPane {
  SPIRELLE_CLASS_INFO
 public:
  explicit XMiterLimitPopupPane(const ArrowPopupArgs& args);
  ~XMiterLimitPopupPane() override;

  virtual void SetValueField(XDialogText* field);

  bool DoCommand(CommandNumber command, void* argument = nullptr) override;
  void DoClick(const IntPoint& point, const EventModifiers* modifiers) override;

 private:
  XDialogText* itsValueField = nullptr;
};

class XStrokesPopupPane : public XArrowPopupPane {
  SPIRELLE_CLASS_INFO
 public:
  XStrokesPopupPane(bool sharedMenu, bool withEditItem, const ArrowPopupArgs& args);
  ~XStrokesPopupPane() override;

  virtual void SetValueField(XDialogText* field);
  virtual void FillStrokesMenu(bool withEditItem);

  bool DoCommand(CommandNumber command, void* argument = nullptr) override;
  void DoClick(const IntPoint& point, const EventModifiers* modifiers) override;

  bool UsesSharedMenu() const { return itsSharedMenu; }

 private:
  XDialogText* itsValueField = nullptr;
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

class XFontPointsPopupPane : public XArrowPopupPane {
  SPIRELLE_CLASS_INFO
 public:
  XFontPointsPopupPane(int16_t menuId, const ArrowPopupArgs& args);
  ~XFontPointsPopupPane() override;

  virtual void SyncMenuWithValue();
  virtual void SetValueField(XDialogText* field);
  virtual void SetValueCommand(CommandNumber command);

  bool DoCommand(CommandNumber command, void* argument = nullptr) override;
  void DoClick(const IntPoint& point, const EventModifiers* modifiers) override;

 private:
  XDialogText* itsValueField = nullptr;
  CommandNumber itsValueCommand = kValueCommandApply;
};

class XTextRepeatsPopUpPane : public XArrowPopupPane {
  SPIRELLE_CLASS_INFO
 public:
  XTextRepeatsPopUpPane(int16_t menuId, const ArrowPopupArgs& args);
  ~XTextRepeatsPopUpPane() override;

  virtual void SyncMenuWithValue();
  virtual void SetValueField(XDialogText* field);
  virtual void SetValueCommand(CommandNumber command);

  void DoClick(const IntPoint& point, const EventModifiers* modifiers) override;

  CommandNumber GetValueCommand() const { return itsValueCommand; }

 private:
  XDialogText* itsValueField = nullptr;
  CommandNumber itsValueCommand = kValueCommandApply;
};
