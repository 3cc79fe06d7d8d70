// The screening expert's state and command routing, apart from its views:
// the values its controls hold, the dot-type rows (positional: row k edits
// dot type k of the screen object), the loading and forwarding flags, the
// table that turns the controls' commands into the inspector's apply, the
// section states kept with the preferences, and the values the General tab
// hands over for the rows both windows show.
//
// The window (its sections, controls and list) mirrors this core; the core
// alone is what the inspector's apply and show reach.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "framework/Bureaucrat.h"
#include "inspector/ToolWindowLinks.h"
#include "tools/ScreeningExpertModel.h"

class XCorrectionSpline;
class XScreenDotType;
class XScreenObject;
struct ScreeningExpertSettings;

namespace screening {

// What one dot-type row shows: positions in per cent, sizes as lengths, the
// two shape pop-ups, the two colour switches, and the row's paints.
struct DotTypeRow {
  DotTypeRow();
  DotTypeRow(const DotTypeRow& other);
  DotTypeRow& operator=(const DotTypeRow& other);
  ~DotTypeRow();

  double startPercent = 0;
  double endPercent = 100;
  double startSize = 1;
  double endSize = 1;
  int32_t startShapeCommand = kCmdShapeFirst;
  int32_t endShapeCommand = kCmdShapeFirst;
  bool startColour = false;
  bool endColour = false;
  // The two paints of the double well (never null).
  std::unique_ptr<XScreenDotType> paints;
  bool enabled = false;
  bool removeShown = false;
  bool selected = false;
};

// A row shows the dot type (none: the empty row, disabled).
void ShowDotTypeInRow(DotTypeRow* row, const XScreenDotType* dotType, bool severalRows);
// The row into the dot type: positions x 0.01; the end colour only while
// the start colour is on (switching the start off switches the end off).
void ApplyRowToDotType(DotTypeRow* row, XScreenDotType* dotType);

// The sections in display order and by their saved-state keys.
enum class ExpertSection : int32_t { kGrid = 0, kRange, kDither, kExtra, kDots };

class ScreeningExpertCore {
 public:
  // forward receives the commands the window passes to the element
  // inspector; layout is called when the sections must be laid out again.
  ScreeningExpertCore(std::function<bool(CommandNumber)> forward, std::function<void()> layout);
  ~ScreeningExpertCore();
  ScreeningExpertCore(const ScreeningExpertCore&) = delete;
  ScreeningExpertCore& operator=(const ScreeningExpertCore&) = delete;

  ExpertControlValues& Controls() { return itsControls; }
  std::vector<DotTypeRow>& Rows() { return itsRows; }
  const ExpertRowVisibility& Visibility() const { return itsVisibility; }
  bool IsLoading() const { return itsLoading != 0; }
  bool IsForwarding() const { return itsForwarding != 0; }
  bool ControlsEnabled() const { return itsEnabled; }
  // What the dot-count line shows: the shown object's computed count
  // (negative: not yet), or no object.
  bool HasShownObject() const { return itsHasObject; }
  int64_t GetShownDotCount() const { return itsDotCount; }
  // A newer count of the shown object (held back while forwarding).
  void ShowDotCount(const XScreenObject* object);
  // The tone-curve editor's curve: the window hands its editor's curve.
  void SetEditedCurve(const XCorrectionSpline* curve) { itsEditedCurve = curve; }
  // The clock the seed buttons read (the local date-time number by default).
  void SetClock(std::function<uint64_t()> clock) { itsClock = std::move(clock); }
  // The window's views: read takes what they hold into the values before an
  // apply, show puts the values into them after a show, an apply, a change
  // of the enabled state or a value handed over.
  // The tone-curve editor's show: the shown object's curve (none: neutral).
  void SetCurveHook(std::function<void(const XCorrectionSpline*)> show) { itsShowCurve = std::move(show); }
  void SetViewHooks(std::function<void()> read, std::function<void()> show) {
    itsReadViews = std::move(read);
    itsShowViews = std::move(show);
  }

  // --- Show and apply (the inspector's and the General tab's calls).
  void ShowScreenObject(const XScreenObject* object);
  bool ApplyToScreenObject(XScreenObject* object);
  bool ApplyToneCurve(XScreenObject* object);
  void ShowDotTypes(const XScreenObject* object);
  bool ApplyDotTypes(XScreenObject* object);
  void EnableControls();
  void DisableControls();

  // --- The rows (0-based).
  void DuplicateRow(int32_t index);
  void RemoveRow(int32_t index);
  // The new order of the rows (their old indices), after a drop.
  void ReorderRows(const std::vector<int32_t>& order);
  // The row that became the command target (-1: none); true when the
  // selection changed (the window then reports it).
  bool SelectRow(int32_t index);
  // 1-based; 0 when no row is selected.
  int32_t GetSelectedDotTypeIndex() const;

  // --- Commands of the controls and rows; always handled.
  bool DoCommand(CommandNumber command);
  // A command of the row at index (its shape items, buttons, colour boxes,
  // wells): what the row does and sends up; false for others.
  bool DoRowCommand(int32_t index, CommandNumber command);
  // The row's start or end paint into its mixer (a double click on a
  // well); nothing is sent. False without that mixer or row.
  bool OpenRowPaint(int32_t index, bool endPaint);

  // --- The section states kept with the preferences.
  void GetSectionStates(ScreeningExpertSettings* states) const;
  void SetSectionStates(const ScreeningExpertSettings& states);
  bool IsExpanded(ExpertSection section) const;
  void SetExpanded(ExpertSection section, bool expanded);

  // --- A value typed or chosen in a General-tab row that this window shows
  // too, handed over before the tab applies, so that this window's
  // unchanged control never writes the old value back.
  using SharedValue = inspector::ScreeningSharedValue;
  void ReceiveGeneralTabValue(SharedValue which, double value);

 private:
  void UpdateVisibility();
  void ShowViews() {
    if (itsShowViews) itsShowViews();
  }
  bool Forward(CommandNumber command);

  std::function<bool(CommandNumber)> itsForward;
  std::function<void()> itsLayout;
  std::function<uint64_t()> itsClock;
  std::function<void()> itsReadViews;
  std::function<void(const XCorrectionSpline*)> itsShowCurve;
  std::function<void()> itsShowViews;
  ExpertControlValues itsControls;
  ExpertRowVisibility itsVisibility;
  std::vector<DotTypeRow> itsRows;
  const XCorrectionSpline* itsEditedCurve = nullptr;
  bool itsExpanded[5] = {true, false, false, false, true};
  bool itsEnabled = false;
  bool itsHasObject = false;
  int64_t itsDotCount = -1;
  int32_t itsLoading = 0;
  int32_t itsForwarding = 0;
};

}  // namespace screening
