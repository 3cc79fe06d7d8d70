// XTabSpecial: the Special tab of the element inspector, which shows one of
// four sections at a time (1 frequency modulation, 2 symmetry, 3
// numismatics, 4 line-width modulation). A segmented row of section buttons
// chooses the section; each section pane holds its feature's check box and
// value rows. The tab reads the working copy's parameters, writes back only
// what differs (one stray write would make every commit a recalculation),
// enables its sections by the inspected kind and keeps the Special setka tab
// in step with its section and options.
#pragma once

#include <cstdint>

#include "inspector/ElTab.h"

class XArrowPopupPane;
class XCheckBox;
class XDegsPopupPane;
class XFreqsPopupPane;
class XIconTextButton;
class XLiveText;
class XNumAnglePopupPane;
class XNumIgnoreWidthPopupPane;
class XNumStrokePopupPane;
class XPercentsPopupPane;
class XSamplePopupPane;
class XSeTabSpecial;
class XStringText;

// The sections of the Special tab (shared with the Special setka tab).
enum : int32_t {
  kSpecialSectionFrequencyModulation = 1,
  kSpecialSectionSymmetry = 2,
  kSpecialSectionNumismatics = 3,
  kSpecialSectionLineWidthModulation = 4,
};

// The tab's own commands and the popup items that carry its values.
enum : int32_t {
  kSpecialSectionCommandFirst = 2301,  // 2301..2304 select sections 1..4
  kSpecialFMBoxCommand = 411,
  kSpecialLWBoxCommand = 418,
  kSpecialLWBottomBoxCommand = 419,
  kSpecialSymBoxCommand = 950,
  kSpecialSymLevelBoxCommand = 951,
  kSpecialNumBoxCommand = 7200,
  kSpecialSymTypeFirstItem = 952,      // 952..955: SymType 0..3
  kSpecialLWTypeFirstItem = 901,       // 901..907: LWType 0..6
  kSpecialNumTypeFirstItem = 7240,     // 7240..7242: NumType 0..2
  kSpecialNumStartTypeFirstItem = 7210,  // 7210..7214
  kSpecialNumEndTypeFirstItem = 7220,    // 7220..7224
  kSpecialFMRangeFirstItem = 6271,     // 6271..6273: FMpPhRelativeTo 0..2
  kSpecialNumAutoAngleItem = 7232,
};

// The texts of the tab.
inline constexpr int32_t kSpecialTitles = 2400;

// How the tab enables its sections for an inspected kind code.
enum class SpecialFamily : int32_t { kAllSections, kNumismaticsAndLineWidth, kNumismaticsOnly, kNone };
SpecialFamily SpecialFamilyOf(int32_t kind);

class XTabSpecial : public XElTab {
  SPIRELLE_CLASS_INFO
 public:
  XTabSpecial(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h, int32_t v,
              int32_t horizontalSizing, int32_t verticalSizing);
  ~XTabSpecial() override;

  // Writes the controls into the element, each value only when it differs;
  // true when anything changed. Nothing for none.
  virtual bool ApplyToElement(XElement* element);
  // Shows the element's values (none: the reset state).
  virtual void ReadElement(XElement* element);
  virtual void EnableAllSections();
  virtual void EnableNumismaticsAndLineWidth();
  virtual void EnableNumismaticsOnly();
  virtual void DisableAllSections();
  // Types 1 and 2 show the flat-width and sample rows, others the start,
  // end and ignore rows.
  virtual void ShowNumismaticTypeRows(int32_t type);
  virtual void SelectSection(int32_t section);
  // Hands every control to the application's colour hook of its kind.
  virtual void ApplyCustomLook();

  bool DoCommand(CommandNumber command, void* argument = nullptr) override;
  void ArrangeForElement() override;

  int32_t GetSection() const { return itsSection; }
  XSeTabSpecial* GetSetkaTab() const;

  XIconTextButton* itsSectionButtons[4] = {};  // sections 1..4
  XPane* itsSectionPanes[4] = {};

  XCheckBox* itsFMBox = nullptr;
  XStringText* itsFMFreqLabel = nullptr;
  XLiveText* itsFMFreqField = nullptr;
  XFreqsPopupPane* itsFMFreqPopup = nullptr;
  XStringText* itsFMPhaseLabel = nullptr;
  XLiveText* itsFMPhaseField = nullptr;
  XDegsPopupPane* itsFMPhasePopup = nullptr;
  XStringText* itsFMAmpLabel = nullptr;
  XLiveText* itsFMAmpField = nullptr;
  XFreqsPopupPane* itsFMAmpPopup = nullptr;

  // Symmetry, levels 1 to 3 (index 0 to 2).
  XCheckBox* itsSymBoxes[3] = {};
  XStringText* itsSymTypeLabels[3] = {};
  XArrowPopupPane* itsSymTypePopups[3] = {};
  XStringText* itsSymFreqLabels[3] = {};
  XLiveText* itsSymFreqFields[3] = {};
  XFreqsPopupPane* itsSymFreqPopups[3] = {};
  XStringText* itsSymPhaseLabels[3] = {};
  XLiveText* itsSymPhaseFields[3] = {};
  XDegsPopupPane* itsSymPhasePopups[3] = {};

  // Line-width modulation, top (0) and bottom (1) side.
  XCheckBox* itsLWBoxes[2] = {};
  XStringText* itsLWBottomCaption1 = nullptr;
  XStringText* itsLWBottomCaption2 = nullptr;
  XStringText* itsLWFreqLabels[2] = {};
  XLiveText* itsLWFreqFields[2] = {};
  XFreqsPopupPane* itsLWFreqPopups[2] = {};
  XStringText* itsLWPhaseLabels[2] = {};
  XLiveText* itsLWPhaseFields[2] = {};
  XDegsPopupPane* itsLWPhasePopups[2] = {};
  XStringText* itsLWAmpLabels[2] = {};
  XLiveText* itsLWAmpFields[2] = {};
  XNumStrokePopupPane* itsLWAmpPopups[2] = {};
  XStringText* itsLWTypeLabels[2] = {};
  XArrowPopupPane* itsLWTypePopups[2] = {};

  XCheckBox* itsNumBox = nullptr;
  XArrowPopupPane* itsNumTypePopup = nullptr;
  XStringText* itsNumOffsetLabel = nullptr;
  XLiveText* itsNumOffsetField = nullptr;
  XStringText* itsNumLineWidthLabel = nullptr;
  XLiveText* itsNumLineWidthField = nullptr;
  XNumStrokePopupPane* itsNumLineWidthPopup = nullptr;
  XStringText* itsNumAngleLabel = nullptr;
  XLiveText* itsNumAngleField = nullptr;
  XLiveText* itsNumAutoAngleText = nullptr;
  XNumAnglePopupPane* itsNumAnglePopup = nullptr;
  XStringText* itsNumStartTypeLabel = nullptr;
  XArrowPopupPane* itsNumStartTypePopup = nullptr;
  XLiveText* itsNumStartSizeField = nullptr;
  XPercentsPopupPane* itsNumStartSizePopup = nullptr;
  XStringText* itsNumStartWidthLabel = nullptr;
  XLiveText* itsNumStartWidthField = nullptr;
  XStringText* itsNumEndTypeLabel = nullptr;
  XArrowPopupPane* itsNumEndTypePopup = nullptr;
  XLiveText* itsNumEndSizeField = nullptr;
  XPercentsPopupPane* itsNumEndSizePopup = nullptr;
  XStringText* itsNumEndWidthLabel = nullptr;
  XLiveText* itsNumEndWidthField = nullptr;
  XNumIgnoreWidthPopupPane* itsNumIgnoreWidthPopup = nullptr;
  XStringText* itsNumIgnoreWidthLabel = nullptr;
  XLiveText* itsNumIgnoreWidthField = nullptr;
  XStringText* itsNumFlatWidthLabel = nullptr;
  XLiveText* itsNumFlatWidthField = nullptr;
  XStringText* itsNumSampleSizeLabel = nullptr;
  XLiveText* itsNumSampleSizeField = nullptr;
  XSamplePopupPane* itsNumSampleSizePopup = nullptr;

  int32_t itsNumAngleFieldShown = 1;
  int32_t itsLWBottomOn = 1;
  int32_t itsSym2On = 1;
  int32_t itsSym3On = 1;
  int32_t itsFMSupported = 1;
  int32_t itsSymSupported = 1;

 protected:
  int32_t itsSection = kSpecialSectionFrequencyModulation;

 private:
  // The rows a command or an enabling step switches together.
  void EnableFMRows(bool on);
  void EnableSymLevel(int32_t level, bool rowsOn, bool boxOn);
  void EnableLWSide(int32_t side, bool boxOn, bool rowsOn);
  void EnableNumRows(bool on);
  void EnableSizeRows(bool start, bool on);
  void ShowAngleField(bool shown);
  void SetSectionBackdrop(int32_t section, bool on);
};
