/*
 * Builds the tone-curve editor pane and keeps its three views of one curve in step: the graph, the
 * point table, and the number fields with their buttons. The graph's curve is the working one and
 * the table holds a second copy; fields show per cent while the curve stores fractions. Controls
 * report by command to DoCommand, which edits the graph, copies the result to the table or fields,
 * and sends the owner its change command. Whole-curve edits follow one path: GetCurve into a local
 * spline, alter it, SetCurve back, then SendChange. SetCurve and GetCurve also reduce the curve to
 * what the constructor's flags allow.
 */
#include "tools/CurvesAllPanes.h"

#include <algorithm>
#include <cmath>

#include "colour/SwatchWidgets.h"
#include "foundation/StringHandler.h"
#include "foundation/Numbers.h"
#include "foundation/Toolbox.h"
#include "framework/PopupMenu.h"
#include "images/CorrectionSpline.h"
#include "tools/CopiedToneCurve.h"
#include "tools/CurveTable.h"
#include "tools/CurvesPane.h"
#include "tools/QuillRuler.h"
#include "tools/ToneCurveCommands.h"
#include "widgets/ArrowPopupPane.h"
#include "widgets/Button.h"
#include "widgets/CheckBox.h"
#include "widgets/ControlMetrics.h"
#include "widgets/DecorativePanes.h"
#include "widgets/DialogTextWButton.h"
#include "widgets/IconTextButton.h"
#include "widgets/ImageWell.h"
#include "widgets/PopupPanes.h"
#include "widgets/StringText.h"

SPIRELLE_REGISTER_CLASS(XCurvesAllPanes, XPane)

using namespace tone_curve;

namespace {

constexpr int32_t kSize = 1;       // the editor's controls: small
constexpr int32_t kTableSize = 2;  // the table: mini
// The list's 120 plus the gap of 6 between the well and the column beside it. Change it together
// with kListWidth and columnLeft.
constexpr int32_t kRightColumn = 126;
constexpr int32_t kListWidth = 120;
constexpr int32_t kFieldWidth = 60;
constexpr int32_t kToolWidth = 24, kToolHeight = 21;
// Compared in curve units, where 1 is 100 per cent. A typed 60 divided by 100 need not match the
// stored output bit for bit, so ShowPointValues can't test for equality.
constexpr double kSameOutput = 1e-10;

// Bottom and Right return edges in the coordinates of GetPosition, so they only help to place
// panes in the same enclosure. The layout below chains them, which makes the order of creation
// matter.
int32_t Bottom(CPane* p) {
  int32_t h = 0, v = 0;
  p->GetPosition(&h, &v);
  return v + p->GetHeight();
}

int32_t Right(CPane* p) {
  int32_t h = 0, v = 0;
  p->GetPosition(&h, &v);
  return h + p->GetWidth();
}

}  // namespace

// Creates the controls of every row whatever the flags say and hides the rows that are switched
// off. The other methods can therefore use a row's controls without testing for null.
XCurvesAllPanes::XCurvesAllPanes(int32_t resetCode, int32_t optionsMenu, bool typeFlag, bool limitsFlag,
                                 bool scaleFlag, bool buttonRowFlag, CView* enclosure, CBureaucrat* supervisor,
                                 int32_t width, int32_t height, int32_t h, int32_t v, int32_t horizontalSizing,
                                 int32_t verticalSizing)
    : XPane(enclosure, supervisor, width, height, h, v, horizontalSizing, verticalSizing),
      itsResetCode(resetCode),
      itsTypeFlag(typeFlag ? 1 : 0),
      itsLimitsFlag(limitsFlag ? 1 : 0),
      itsButtonRowFlag(buttonRowFlag ? 1 : 0),
      itsScaleFlag(scaleFlag ? 1 : 0),
      itsOptionsMenu(optionsMenu) {
  // The two formats start out differing only in suffixFlag. SetValueFormat replaces itsFormatA
  // alone; itsFormatB stays as it is set here.
  InitNumberFormat(&itsFormatA);
  itsFormatA.decimalsKind = 5;
  itsFormatA.suffixFlag = 0;
  InitNumberFormat(&itsFormatB);
  itsFormatB.decimalsKind = 5;
  itsFormatB.suffixFlag = 1;

  // Presses reach the controls only through panes that take the mouse.
  SetMouseSensitive(true);
  const int32_t margin = GetDialogMarginH(kSize);
  const int32_t row = GetRowSpacing(kSize);
  const int32_t editH = GetEditTextHeight(kSize);

  // 1. The well with the graph and its rulers.
  const int32_t side = std::max(60, width - 2 * margin - kRightColumn);
  // The well is square and takes its side from the pane's width, never below 60. The height
  // argument plays no part, because the constructor sets the height itself at the end.
  itsWell = new XThemeImageWell(this, this, side, side, margin, row / 2, 0, kSizeFollowsLeft, kSizeFollowsTop);
  itsWell->SetMouseSensitive(true);
  itsWell->SetClickTakesTarget(true);
  // The graph is 38 smaller than the well and starts at 28, 10. In a well of 200 it is 162 wide,
  // which leaves 28 at the left and below for the rulers and 10 at the top and right.
  const int32_t graph = std::min(itsWell->GetWidth(), itsWell->GetHeight()) - 38;
  itsGraph = new XCurvesPane(itsWell, this, graph, graph, 28, 10, kSizeFollowsLeft, kSizeFollowsTop);
  itsVerticalRuler = new XQuillRuler(itsWell, this, 4, kQuillRulerVertical, 0, graph - 10, 10, 15, graph + 4, 10, 5,
                                     kSizeFollowsLeft, kSizeFollowsTop);
  // A click on a ruler sends the same command as the matching item of the options menu, so both
  // ways of switching an axis format end in one case of DoCommand.
  itsVerticalRuler->SetClickCommand(kCmdToggleYFormat);
  itsHorizontalRuler = new XQuillRuler(itsWell, this, 4, kQuillRulerHorizontal, 0, graph - 10, 10, graph + 4, 15,
                                       29, graph + 13, kSizeFollowsLeft, kSizeFollowsTop);
  itsHorizontalRuler->SetClickCommand(kCmdToggleXFormat);

  // 2. The tool buttons and the options button right of the well.
  const int32_t columnLeft = margin + side + 6;
  int32_t top = GetImageWellThickness() + row / 2;
  // The order here must match the numeric order of the commands, since DoCommand finds the button
  // by subtracting kCmdToolMove.
  const CommandNumber toolCommands[3] = {kCmdToolMove, kCmdToolAdd, kCmdToolDelete};
  const int32_t toolIcons[3] = {kIconMove, kIconAdd, kIconDelete};
  // Buttons are set one pixel closer than their width so that neighbours share an edge: 0, 23 and
  // 46 from columnLeft.
  for (int32_t i = 0; i < 3; ++i) {
    itsToolButtons[i] = new XIconTextButton(this, this, kButtonRadio, kBezelTheme, 0, 0, toolCommands[i],
                                            toolIcons[i], toolIcons[i], toolIcons[i], toolIcons[i], kToolWidth,
                                            kToolHeight, columnLeft + i * (kToolWidth - 1), top, kSizeFollowsLeft,
                                            kSizeFollowsTop, 0, 0, false, false, kSize);
    itsToolButtons[i]->SetHelpTextFromResource(kTexts, 1 + i);
  }
  itsOptionsButton = new XArrowPopupPane(static_cast<int16_t>(optionsMenu), kMenuBelowButton, kArrowDown, 0,
                                         kArrowAlone, false, this, this, kButtonPush, kBezelTheme, 0, 0, 0, 0, 0, 0, 0,
                                         kToolWidth, kToolHeight, Right(itsToolButtons[2]) + 3, top,
                                         kSizeFollowsLeft, kSizeFollowsTop, 0, 0, false, false, kSize);
  // The X and Y format items carry independent check marks, so both may be checked at once.
  if (CPopupMenu* menu = itsOptionsButton->GetMenu()) menu->SetMultiCheck(true);

  // 3. The type row.
  top += kToolHeight + row + (itsTypeFlag != 0 ? 2 : 0);
  itsTypeLabel = NewStringText(this, 60, kTexts, 20, columnLeft, top, kSize, 0, true, kSizeFollowsLeft);
  // The popup takes what the label leaves of the list's width. With a label of 50 and a gap of 6
  // it gets 64; a label of 90 would leave 24, so the minimum of 40 applies and the popup runs past
  // the list.
  const int32_t popupWidth = std::max(40, kListWidth - itsTypeLabel->GetWidth() - GetControlGapH(kSize));
  itsTypePopup = new XNoTitlePopupPane(kTypeMenu, this, this, popupWidth, GetPopupButtonHeight(kSize),
                                       Right(itsTypeLabel) + GetControlGapH(kSize), top, 0, 0, 0, kSizeFollowsLeft,
                                       kSizeFollowsTop);
  // Without the type row, top stays where it is and the table's label moves up into the free
  // space.
  if (itsTypeFlag != 0) {
    top = std::max(Bottom(itsTypeLabel), Bottom(itsTypePopup)) + row / 2;
  } else {
    itsTypeLabel->Hide();
    itsTypePopup->Hide();
  }

  // 4. The table in its list box, down to the well's bottom.
  itsTableLabel = NewStringText(this, kListWidth, kTexts, 19, columnLeft, top, kSize, 0, true, kSizeFollowsLeft);
  top = Bottom(itsTableLabel) + 2;
  // Ends the list level with the well, but keeps it at least 40 high even if that makes it reach
  // lower.
  const int32_t listHeight = std::max(40, Bottom(itsWell) - top);
  itsListBox = new XThemeListBox(this, this, kListWidth, listHeight, columnLeft, top, kSizeFollowsLeft,
                                 kSizeFollowsTop);
  itsListBox->SetMouseSensitive(true);
  const int32_t headerHeight = GetInfoBarHeight(kTableSize);
  // The header has to exist before the scroll pane, which takes it as an argument, and the scroll
  // pane before the table, which is built inside it. The links between header and table are set
  // once both exist.
  itsTableHeader = new XCurveTableInformPane(itsListBox, this, kListWidth - 1, headerHeight, 0, 0, kTableSize);
  itsTableScroll = new XCurveTableScrollPane(itsListBox, this, kListWidth - 2, listHeight - headerHeight - 1, 1,
                                             headerHeight, kSizeFollowsLeft, kSizeFollowsTop, itsTableHeader);
  itsTable = new XCurveTablePane(itsTableScroll, kListWidth - 2, listHeight - headerHeight - 1, 0, 0,
                                 kSizeFollowsLeft, kSizeFollowsTop, kTableSize);
  // One vertical scroll step is one table row, so the row height has to come from the finished
  // table.
  itsTableScroll->SetScrollUnits(30, itsTable->GetRowHeight());
  itsTableScroll->SetMouseSensitive(true);
  itsTable->SetHeader(itsTableHeader);
  itsTableHeader->SetTable(itsTable);

  // 5. The value row under the well.
  top = Bottom(itsWell) + 10;
  int32_t left = itsButtonRowFlag != 0 ? margin + 10 : margin;
  itsXLabel = NewStringText(this, 30, kTexts, 10, left, top, kSize, 2, true, kSizeFollowsLeft);
  itsXField = NewValueField(kFieldWidth, Right(itsXLabel) + GetLabelFieldGap(kSize), top, kCmdCommitValues);
  itsXField->SetDashedFrame(true);
  itsYLabel = NewStringText(this, 30, kTexts, 9, Right(itsXField) + GetControlGapH(kSize), top, kSize, 2, true,
                            kSizeFollowsLeft);
  itsYField = NewValueField(kFieldWidth, Right(itsYLabel) + GetLabelFieldGap(kSize), top, kCmdCommitValues);
  const int32_t buttonLeft = Right(itsYField) + GetControlGapH(kSize);
  const int32_t buttonWidth = std::max(40, margin + side - 12 - buttonLeft + margin);
  // The three buttons are created in the same rectangle. ShowPointValues shows one of them at a
  // time, depending on the selection and the typed values.
  auto rowButton = [&](CommandNumber command, int32_t item) {
    return new XIconTextButton(this, this, kButtonPush, kBezelTheme, kTexts, item, command, 0, 0, 0, 0, buttonWidth,
                               GetPushButtonHeight(kSize), buttonLeft, top, kSizeFollowsLeft, kSizeFollowsTop, 0, 0,
                               false, false, kSize);
  };
  itsAddButton = rowButton(kCmdAddPoint, 4);
  itsDeleteButton = rowButton(kCmdDeletePoint, 5);
  itsSetButton = rowButton(kCmdSetPoint, 26);
  if (itsButtonRowFlag == 0) {
    itsAddButton->Hide();
    itsDeleteButton->Hide();
    itsSetButton->Hide();
    // Centred under the well.
    const int32_t rowWidth = Right(itsYField) - left;
    // Half of the spare width: with a side of 300 and a row of 220 the controls move right by 40.
    // A row wider than the well stays at the margin.
    const int32_t shift = std::max(0, (side - rowWidth) / 2);
    for (CPane* p : std::initializer_list<CPane*>{itsXLabel, itsXField, itsYLabel, itsYField}) p->Offset(shift, 0, false);
  } else {
    itsSetButton->Hide();
    itsAddButton->Hide();
  }
  // Follows the top of the lowest row that is shown. The pane's final height comes from it, so
  // each optional row below has to update it when its flag is on.
  int32_t lastRowTop = top;
  top += editH + row;

  // 6. The limit rows.
  itsForceMinimumBox = new XCheckBox(this, this, 0, kTexts, 21, kCmdForceMinimumBox, 140, margin, top,
                                     kSizeFollowsLeft, kSizeFollowsTop, true, kSize);
  itsForceMinimumField = NewValueField(kFieldWidth, Right(itsForceMinimumBox) + GetLabelFieldGap(kSize), top,
                                       kCmdLimitFields);
  const int32_t secondTop = top + editH + row;
  itsZeroToZeroBox = new XCheckBox(this, this, 0, kTexts, 22, kCmdZeroToZeroBox, 140, margin, secondTop,
                                   kSizeFollowsLeft, kSizeFollowsTop, true, kSize);
  itsZeroToZeroField = NewValueField(kFieldWidth, Right(itsZeroToZeroBox) + GetLabelFieldGap(kSize), secondTop,
                                     kCmdLimitFields);
  // When the limit rows are off, top is not advanced and the scale row takes their place.
  if (itsLimitsFlag != 0) {
    lastRowTop = secondTop;
    top = secondTop + editH + row;
  } else {
    for (CPane* p : std::initializer_list<CPane*>{itsForceMinimumBox, itsForceMinimumField, itsZeroToZeroBox,
                                                  itsZeroToZeroField})
      p->Hide();
  }

  // 7. The scale row.
  itsScaleLabel = NewStringText(this, 60, kTexts, 24, margin, top, kSize, 0, true, kSizeFollowsLeft);
  itsScaleField = new XDialogTextWButton(this, this, GetNumberFieldWidth(), editH,
                                         Right(itsScaleLabel) + GetLabelFieldGap(kSize), top, kSizeFollowsLeft,
                                         kSizeFollowsTop, true, 20, kSize, 1);
  // The scale may go beyond 100 per cent, unlike the value fields: an entry of 250 becomes an
  // AxisYScale of 2.5.
  itsScaleField->SetRange(0, 0, 0, 1000);
  itsScaleField->SetPercentStyle(true);
  itsScaleField->SetRequiresDigits(true);
  itsScaleField->SetRevertOnError(true);
  itsScaleField->SetButtonCommand(kCmdScaleField);
  itsScaleField->SetReturnSendsCommand(true);
  itsScaleField->SetArrowKeyCommand(kCmdScaleField, true);
  itsApplyScaleButton = new XIconTextButton(this, this, kButtonPush, kBezelTheme, kTexts, 25, kCmdApplyScale, 0, 0,
                                            0, 0, 90, editH + 4, Right(itsScaleField) + GetControlGapH(kSize), top - 2,
                                            kSizeFollowsLeft, kSizeFollowsTop, 0, 0, false, false, kSize);
  itsApplyScaleButton->FitWidthToTitle(true);
  if (itsScaleFlag != 0) {
    lastRowTop = top;
  } else {
    itsScaleLabel->Hide();
    itsScaleField->Hide();
    itsApplyScaleButton->Hide();
  }

  // 8. The editor's height: one small button's height below the last row.
  SetSize(itsWidth, lastRowTop + GetSmallButtonHeight(kSize));

  // Commands are connected only now, because their handlers in DoCommand use the table, the fields
  // and the buttons, which must all exist by then.
  itsGraph->SetCommands(kCmdCommitValues, kCmdGraphSelection, kCmdPointDragged, kCmdMarkerDragged);
  itsTable->SetCommands(kCmdCommitValues, kCmdTableSelection);
  // The tool mode and the pressed button are two separate states and are set together, here and in
  // DoCommand.
  itsGraph->SetToolMode(kToolMove);
  itsToolButtons[0]->SetValue(1);
  // Comes last because it reaches into the rulers, graph, table and value fields, and finishes by
  // setting the buttons for the current selection.
  ApplyFormats();
}

XCurvesAllPanes::~XCurvesAllPanes() = default;

// Makes the fields for the point values and the limits. They work in per cent, so callers multiply
// by 100 to show a curve value and divide by 100 to store one. Return sends the command, as the
// field's own button is not shown.
XQuillTextWApply* XCurvesAllPanes::NewValueField(int32_t width, int32_t h, int32_t v, CommandNumber command) {
  auto* field = new XQuillTextWApply(this, this, width, GetEditTextHeight(kSize), h, v, kSizeFollowsLeft,
                                     kSizeFollowsTop, false, 20, kSize);
  field->SetRange(0, 0, 0, 100);
  field->SetRevertOnError(true);
  field->SetButtonCommand(command);
  field->SetReturnSendsCommand(true);
  field->SetShowsButton(false);
  return field;
}

// Command 0 stands for no command and is dropped, as is a command when the pane has no supervisor.
void XCurvesAllPanes::SendToSupervisor(CommandNumber command) {
  if (command != 0 && GetSupervisor() != nullptr) GetSupervisor()->DoCommand(command);
}

void XCurvesAllPanes::SendChange() { SendToSupervisor(itsChangeCommand); }

// Does nothing more when no value differs. The mode counts only with the limit rows on; otherwise
// it is neither compared nor stored.
void XCurvesAllPanes::SetDisplayModes(int32_t mode, int32_t xAlternate, int32_t yAlternate) {
  bool changed = xAlternate != itsXAlternate || yAlternate != itsYAlternate;
  if (itsLimitsFlag != 0) {
    changed |= mode != itsModeNumber;
    itsModeNumber = mode;
  }
  itsXAlternate = xAlternate;
  itsYAlternate = yAlternate;
  if (!changed) return;
  // The curve is saved first because ApplyFormats ends by applying the fields' values to the
  // selected point. Putting the saved copy back undoes any change this made and redraws the
  // controls in the new format.
  XCorrectionSpline curve;
  GetCurve(&curve);
  ApplyFormats();
  SetCurve(&curve);
}

// Pass null for a value that isn't wanted. The mode is the last one stored, which SetDisplayModes
// leaves alone when the limit rows are off.
void XCurvesAllPanes::GetDisplayModes(int32_t* mode, int32_t* xAlternate, int32_t* yAlternate) {
  if (mode != nullptr) *mode = itsModeNumber;
  if (xAlternate != nullptr) *xAlternate = itsXAlternate;
  if (yAlternate != nullptr) *yAlternate = itsYAlternate;
}

// Loads a curve into the whole editor; null loads the reset curve chosen by itsResetCode. The
// adjustments below are made on a local copy, so the caller's curve stays as it was.
void XCurvesAllPanes::SetCurve(const XCorrectionSpline* curve) {
  XCorrectionSpline shown;
  if (curve != nullptr)
    shown.CopyFrom(curve, 0);
  else
    shown.Reset(itsResetCode);
  // With a type row, the popup is set to the curve's type and anything but step or polyline shows
  // as smooth. Without one, the curve is turned into a cubic, and its second derivatives must be
  // recomputed to suit.
  if (itsTypeFlag != 0) {
    itsTypePopup->SelectItemByCommand(shown.CurveType == kCurveStep     ? kCmdKindSteps
                                      : shown.CurveType == kCurvePolyline ? kCmdKindLinear
                                                                          : kCmdKindSmooth);
  } else if (shown.CurveType != kCurveCubic) {
    shown.CurveType = kCurveCubic;
    shown.ComputeSecondDerivatives();
  }
  // An editor without limit rows clears the limits instead of keeping them, because the user could
  // neither see nor change them here.
  if (itsLimitsFlag != 0) {
    itsForceMinimumBox->SetValue(shown.DoForceMinVal == 1 ? 1 : 0);
    itsForceMinimumField->SetEnabled(shown.DoForceMinVal == 1);
    itsForceMinimumField->ShowValue(shown.ForcedMinValue * 100);
  } else {
    shown.DoForceMinVal = 0;
    shown.ForcedMinValue = 0;
    shown.ZeroToZero = 0;
    shown.ZeroToZeroValue = 0;
  }
  // Likewise, without a scale row the curve's scale is dropped to 1, which the hidden field holds
  // as 100.
  if (itsScaleFlag != 0) {
    itsScaleField->SetValue(true, shown.AxisYScale * 100);
  } else {
    shown.AxisYScale = 1;
    itsScaleField->SetValue(true, 100);
  }
  itsGraph->SetCurve(&shown);
  // Selecting the first point reports back through the selection command:
  // the table, the fields and the owner follow.
  itsGraph->SelectNext();
  // The table is loaded directly as well, so it has the curve even if the graph sent no selection
  // command. SelectRow is called with notify false, so the table does not answer with a command of
  // its own.
  itsTable->SetCurve(&shown);
  itsTable->SelectRow(itsGraph->GetSelectedPoint(), false, false, false, true);
  // Both updates read the curve back through GetCurve, so the graph must already hold the new one.
  UpdateZeroToZeroControls();
  UpdateScaleButton();
}

// Fills the caller's spline from the graph, with the type taken from the popup rather than from
// the graph. A null pointer is ignored.
void XCurvesAllPanes::GetCurve(XCorrectionSpline* curve) {
  if (curve == nullptr) return;
  // This getter also has an effect on the controls: with no point selected, it re-reads the typed
  // values and updates the Add and Set buttons. ShowPointValues must not call GetCurve in turn, or
  // the two would recurse.
  if (itsGraph->GetSelectedPoint() < 0) ShowPointValues(false, 0, 0, 0);
  itsGraph->GetCurve(curve);
  const int32_t before = curve->CurveType;
  if (itsTypeFlag != 0) {
    const int32_t command = itsTypePopup->GetCurrentCommand();
    if (command == kCmdKindLinear) {
      curve->CurveType = kCurvePolyline;
    } else if (command == kCmdKindSteps) {
      curve->CurveType = kCurveStep;
      // In a step curve the last point takes the output of the one before it. With points at 0.5
      // and 1 whose outputs are 0.3 and 0.8, the last output becomes 0.3 while its input stays 1.
      // GetPoint and MovePoint take the output before the input.
      const int32_t n = curve->GetPointCount();
      if (n >= 2) {
        double y = 0, x = 0, lastX = 0;
        curve->GetPoint(n - 2, &y, &x);
        curve->GetPoint(n - 1, nullptr, &lastX);
        curve->MovePoint(n - 1, y, lastX);
      }
    } else {
      curve->CurveType = kCurveCubic;
    }
  } else {
    curve->CurveType = kCurveCubic;
  }
  // The second derivatives depend on the curve type, so a type taken from the popup that differs
  // from the graph's calls for new ones.
  if (curve->CurveType != before) curve->ComputeSecondDerivatives();
  curve->ClearSpotColorSearch();
}

// Takes over the caller's format except for the rounding mode, which is fixed at 2. The controls
// are updated only if CopyNumberFormat returns true; null is ignored.
void XCurvesAllPanes::SetValueFormat(const NumberFormat* format) {
  if (format == nullptr) return;
  NumberFormat next = *format;
  next.roundingMode = 2;
  if (CopyNumberFormat(&itsFormatA, &next)) ApplyFormats();
}

// Hands the current X and Y formats to every control that shows numbers. It also runs the field
// values through ApplyEnteredValues, so a caller that must keep the curve exactly saves it first.
void XCurvesAllPanes::ApplyFormats() {
  const NumberFormat* xf = XFormat();
  const NumberFormat* yf = YFormat();
  if (itsLimitsFlag != 0) {
    // The box title has a number in its middle: text 22, zero in the Y format, a separator, then
    // text 23. Its width therefore changes with the format, and the field to its right has to be
    // moved after the box is fitted.
    xCFStringHandler title;
    title.AppendResString(kTexts, 22);
    xCFStringHandler zero;
    zero.AppendFormattedNumber(yf, true, 0);
    title.Append(&zero);
    title.AppendResString(kWordSeparatorList, kWordSeparatorItem);
    title.AppendResString(kTexts, 23);
    itsZeroToZeroBox->SetText(&title);
    itsZeroToZeroBox->FitWidthToTitle(false);
    int32_t h = 0, v = 0;
    itsZeroToZeroField->GetPosition(&h, &v);
    itsZeroToZeroField->MoveTo(Right(itsZeroToZeroBox) + GetLabelFieldGap(kSize) + GetSmallGapH(kSize), v, false);
  }
  const int32_t graph = itsGraph->GetHeight();
  // The rulers are configured before the grid, which takes its tick counts, spacing and remainders
  // from them. In the other order the grid lines would follow the old ruler marks.
  itsVerticalRuler->Configure(yf, graph - 10);
  itsHorizontalRuler->Configure(xf, itsGraph->GetWidth() - 10);
  itsGraph->SetGrid(itsHorizontalRuler->GetTickCount(), itsVerticalRuler->GetTickCount(), xf, yf,
                    itsHorizontalRuler->GetTickSpacing(), itsHorizontalRuler->GetRemainder(),
                    itsVerticalRuler->GetTickSpacing(), itsVerticalRuler->GetRemainder());
  itsTable->SetFormats(xf, yf);
  itsXField->SetValueFormat(xf);
  itsYField->SetValueFormat(yf);
  // The forced minimum is an output and uses the Y format; the zero-to-zero value is an input and
  // uses the X format.
  itsForceMinimumField->SetValueFormat(yf);
  itsZeroToZeroField->SetValueFormat(xf);
  ApplyEnteredValues();
}

// Returns the typed values in per cent. The result is usable only if ok is true. With emptyInvalid
// an empty field counts as a failure whatever ApplyEnteredValue says, and the texts are checked
// before that call can act on them.
void XCurvesAllPanes::ReadFields(double* x, double* y, bool* ok, bool emptyInvalid) {
  bool okX = false, okY = false;
  xCFStringHandler text;
  itsXField->GetText(&text);
  const bool emptyX = text.GetLength() == 0;
  itsYField->GetText(&text);
  const bool emptyY = text.GetLength() == 0;
  *x = itsXField->ApplyEnteredValue(&okX);
  *y = itsYField->ApplyEnteredValue(&okY);
  *ok = okX && okY && !(emptyInvalid && (emptyX || emptyY));
}

// Moves the selected point to the typed values, 50 and 80 becoming 0.5 and 0.8. With nothing
// selected it only updates the buttons, and fields that can't be read leave the point alone.
void XCurvesAllPanes::ApplyEnteredValues() {
  if (itsGraph->GetSelectedPoint() < 0) {
    ShowPointValues(false, 0, 0, 0);
  } else {
    double x = 0, y = 0;
    bool ok = false;
    ReadFields(&x, &y, &ok, false);
    if (ok) {
      // If the point can't move to the typed input, the typed output is given up too and both
      // fields show the point's present values again.
      if (!itsGraph->CanMovePointTo(-1, x / 100)) {
        double px = 0, py = 0;
        int32_t end = 0;
        if (itsGraph->GetSelectedPointValues(&px, &py, &end)) ShowPointValues(true, end, px, py);
      } else {
        // Graph and table hold separate copies of the curve, so the same change goes to both.
        itsGraph->SetSelectedValues(x / 100, y / 100);
        itsTable->SetSelectedValues(x / 100, y / 100);
      }
    }
  }
  UpdateZeroToZeroControls();
}

// Sets the fields and buttons for the selection. With a point, it shows the point's values and
// offers Delete. Without one, it leaves the typed values in place and uses them to choose between
// Add and Set. The values passed in are fractions, and are ignored when hasPoint is false.
void XCurvesAllPanes::ShowPointValues(bool hasPoint, int32_t endFlag, double x, double y) {
  if (hasPoint) {
    itsXField->ShowValue(x * 100);
    itsYField->ShowValue(y * 100);
    if (endFlag == 0) {
      itsXField->SetEnabled(true);
      itsDeleteButton->SetEnabled(true);
    } else {
      // An end point has a fixed input and can't be deleted. The keyboard focus moves to the Y
      // field first, so that it is not left in a field about to be disabled.
      if (gCommandTarget == itsXField) itsYField->BecomeTarget();
      itsXField->SetEnabled(false);
      itsDeleteButton->SetEnabled(false);
    }
    itsYField->Refresh();
    if (itsButtonRowFlag != 0) {
      itsAddButton->Hide();
      itsSetButton->Hide();
      itsDeleteButton->Show();
    }
    itsAddButton->SetEnabled(false);
    return;
  }
  // The field may still be disabled from an end point selected earlier, and without a selection
  // any input may be typed.
  itsXField->SetEnabled(true);
  double tx = 0, ty = 0;
  bool ok = false;
  ReadFields(&tx, &ty, &ok, true);
  // Unreadable or empty fields count as occupied, which keeps Add disabled. Say the curve has a
  // point at input 0.5, output 0.6: typing 50 and 60 shows Set disabled, 50 and 70 shows Set
  // enabled, and 40 with any valid output shows Add.
  bool occupied = !ok;
  bool differs = false;
  if (ok) {
    double py = 0;
    if (itsGraph->FindPointAtX(tx / 100, &py) >= 0) {
      occupied = true;
      differs = !IsWithinTolerance(ty / 100, py, kSameOutput);
    }
  }
  if (itsButtonRowFlag != 0) {
    if (occupied) {
      itsAddButton->Hide();
      itsSetButton->Show();
      itsSetButton->SetEnabled(differs);
    } else {
      itsAddButton->Show();
      itsSetButton->Hide();
    }
    itsDeleteButton->Hide();
  }
  itsAddButton->SetEnabled(!occupied);
  itsDeleteButton->SetEnabled(false);
}

void XCurvesAllPanes::UpdateOptionsMenu() {
  if (itsOptionsButton == nullptr) return;
  XArrowPopupPane* o = itsOptionsButton;
  // Passing false only asks whether a copied curve exists, so Paste is enabled just when there is
  // something to paste.
  const bool hasCopy = GetCopiedCurve(false) != nullptr;
  o->EnableMenuCommand(kCmdCopyCurve, true);
  o->EnableMenuCommand(kCmdPasteCurve, hasCopy);
  o->EnableMenuCommand(kCmdInvertCurve, true);
  o->EnableMenuCommand(kCmdResetCurve, true);
  // These items are enabled as a group, except kCmdOptionsSecondObject, which is disabled.
  for (CommandNumber c : kCmdOptionsInert) o->EnableMenuCommand(c, c != kCmdOptionsSecondObject);
  o->EnableMenuCommand(kCmdToggleXFormat, true);
  o->EnableMenuCommand(kCmdToggleYFormat, true);
  if (itsXAlternate > 0)
    o->CheckMenuCommand(kCmdToggleXFormat);
  else
    o->UncheckMenuCommand(kCmdToggleXFormat);
  if (itsYAlternate > 0)
    o->CheckMenuCommand(kCmdToggleYFormat);
  else
    o->UncheckMenuCommand(kCmdToggleYFormat);
}

// Makes the table follow the graph. It takes the graph's own curve rather than calling GetCurve,
// so the type popup has no say, and it selects with notify false, so the table doesn't send its
// selection back.
void XCurvesAllPanes::SyncTableFromGraph() {
  XCorrectionSpline curve;
  itsGraph->GetCurve(&curve);
  itsTable->SetCurve(&curve);
  itsTable->SelectRow(itsGraph->GetSelectedPoint(), false, false, false, true);
  itsTable->ScrollToSelection();
  UpdateZeroToZeroControls();
  UpdateScaleButton();
}

// The opposite direction, used when the table has been changed: its curve replaces the graph's,
// then the graph selects the table's row.
void XCurvesAllPanes::SyncGraphFromTable() {
  XCorrectionSpline curve;
  itsTable->GetCurve(&curve);
  itsGraph->SetCurve(&curve);
  itsGraph->SelectPoint(itsTable->GetSelectedRow(), false, false);
  UpdateZeroToZeroControls();
  UpdateScaleButton();
}

void XCurvesAllPanes::UpdateZeroToZeroControls() {
  if (itsLimitsFlag == 0) return;
  XCorrectionSpline curve;
  GetCurve(&curve);
  // With fewer than two points the option is shown as off and can't be switched on. The curve's
  // own ZeroToZero is not touched here.
  if (curve.GetPointCount() < 2) {
    itsZeroToZeroBox->SetValue(0);
    itsZeroToZeroBox->SetEnabled(false);
    itsZeroToZeroField->ShowValue(0);
    itsZeroToZeroField->SetEnabled(false);
    return;
  }
  itsZeroToZeroBox->SetValue(curve.ZeroToZero != 0 ? 1 : 0);
  itsZeroToZeroBox->SetEnabled(true);
  itsZeroToZeroField->SetEnabled(curve.ZeroToZero != 0);
  itsZeroToZeroField->ShowValue(curve.ZeroToZeroValue * 100);
}

void XCurvesAllPanes::UpdateScaleButton() {
  if (itsScaleFlag == 0) return;
  XCorrectionSpline curve;
  GetCurve(&curve);
  // At a scale of 1 there is nothing to apply. An exact comparison works because 100 in the field
  // divided by 100 gives exactly 1.
  itsApplyScaleButton->SetEnabled(curve.AxisYScale != 1);
}

void XCurvesAllPanes::DisableEditing() {
  // The selection is dropped in both views before the controls are disabled, so no point stays
  // marked in either.
  itsGraph->SelectPoint(-1, false, false);
  itsTable->SelectRow(-1, false, false, false, true);
  SetEnabledAll(false);
  SetDrawsEnabledAll(0);
  itsXField->SetDashedFrame(false);
}

void XCurvesAllPanes::EnableEditing() {
  SetEnabledAll(true);
  SetDrawsEnabledAll(0);
  itsXField->SetDrawsEnabled(1);
  itsXField->SetDashedFrame(true);
  double x = 0, y = 0;
  int32_t end = 0;
  // SetEnabledAll has just enabled every control, even those the selection rules out.
  // ShowPointValues sets the X field and the point buttons again, for example disabling Delete for
  // an end point.
  const bool has = itsGraph->GetSelectedPointValues(&x, &y, &end);
  ShowPointValues(has, end, x, y);
}

// Replaces the options button with a new one built from the same menu number. Position, size and
// look have to be read before the old one is deleted. Check marks and enabled items are not
// carried over; UpdateOptionsMenu sets those.
void XCurvesAllPanes::RebuildOptionsButton() {
  if (itsOptionsButton == nullptr) return;
  int32_t h = 0, v = 0;
  itsOptionsButton->GetPosition(&h, &v);
  const int32_t w = itsOptionsButton->GetWidth(), ht = itsOptionsButton->GetHeight();
  const int32_t look = itsOptionsButton->itsLookStyle;
  delete itsOptionsButton;
  itsOptionsButton = new XArrowPopupPane(static_cast<int16_t>(itsOptionsMenu), kMenuBelowButton, kArrowDown, 0,
                                         kArrowAlone, false, this, this, kButtonPush, kBezelTheme, 0, 0, 0, 0, 0, 0, 0,
                                         w, ht, h, v, kSizeFollowsLeft, kSizeFollowsTop, 0, 0, false, false, kSize);
  itsOptionsButton->itsLookStyle = look;
  if (CPopupMenu* menu = itsOptionsButton->GetMenu()) menu->SetMultiCheck(true);
}

// Handles the commands of the editor's controls and returns true for them, even when invalid input
// means nothing was done. Cases that change the curve finish with SendChange, after the views
// agree.
bool XCurvesAllPanes::DoCommand(CommandNumber command, void* argument) {
  // Clears any mark on the chosen item. The two format toggles get theirs back from
  // UpdateOptionsMenu, which works from the flags.
  if (itsOptionsButton != nullptr) itsOptionsButton->UncheckMenuCommand(command);
  switch (command) {
    case kCmdAddPoint: {
      double x = 0, y = 0;
      bool ok = false;
      ReadFields(&x, &y, &ok, false);
      if (!ok) return true;
      // Keeps inputs unique: if a point already sits at the typed input, it is selected and the
      // typed output is not used. Changing its output is the job of kCmdSetPoint.
      const int32_t at = itsGraph->FindPointAtX(x / 100, nullptr);
      if (at >= 0)
        itsGraph->SelectPoint(at, false, true);
      else
        itsGraph->InsertPointAt(x / 100, y / 100);
      SyncTableFromGraph();
      SendChange();
      return true;
    }
    case kCmdDeletePoint:
      itsGraph->RemoveSelectedPoint();
      SyncTableFromGraph();
      SendChange();
      return true;
    case kCmdApplyScale: {
      XCorrectionSpline curve;
      GetCurve(&curve);
      bool ok = false;
      // Reads the scale from the field rather than the curve, so a value typed but not yet sent
      // with Return counts as well.
      const double value = itsScaleField->GetValue(&ok);
      if (!ok) return true;
      curve.AxisYScale = value / 100;
      curve.BakeAxisYScale();
      SetCurve(&curve);
      SendChange();
      return true;
    }
    case kCmdSetPoint: {
      double x = 0, y = 0;
      bool ok = false;
      ReadFields(&x, &y, &ok, false);
      if (!ok) return true;
      const int32_t at = itsGraph->FindPointAtX(x / 100, nullptr);
      if (at < 0) return true;
      // The fields were read before this selection, since the values to be written must be the
      // typed ones and not those of the point being selected.
      itsGraph->SelectPoint(at, false, false);
      itsGraph->SetSelectedValues(x / 100, y / 100);
      SyncTableFromGraph();
      double px = 0, py = 0;
      int32_t end = 0;
      // The point is now selected, so this also swaps the Set button for Delete.
      if (itsGraph->GetSelectedPointValues(&px, &py, &end)) ShowPointValues(true, end, px, py);
      SendChange();
      return true;
    }
    case kCmdToolMove:
    case kCmdToolAdd:
    case kCmdToolDelete: {
      const int32_t index = command - kCmdToolMove;
      // The radio buttons are switched by hand, so that exactly the one for the chosen tool is on.
      for (int32_t i = 0; i < 3; ++i) itsToolButtons[i]->SetValue(i == index ? 1 : 0);
      itsGraph->SetToolMode(kToolMove + index);
      return true;
    }
    case kCmdKindSteps:
    case kCmdKindSmooth:
    case kCmdKindLinear: {
      // The popup already holds the new choice. GetCurve applies it, including the adjusted last
      // point of a step curve, and SetCurve then shows the result.
      XCorrectionSpline curve;
      GetCurve(&curve);
      SetCurve(&curve);
      SendChange();
      return true;
    }
    // The table leads here: its curve and selection go to the graph, then to the fields. In
    // kCmdGraphSelection the graph leads and the table is overwritten, so the two cases must not
    // be swapped.
    case kCmdTableSelection: {
      double x = 0, y = 0;
      int32_t end = 0;
      const bool has = itsTable->GetSelectedPointValues(&x, &y, &end);
      SyncGraphFromTable();
      ShowPointValues(has, end, x, y);
      SendChange();
      return true;
    }
    case kCmdGraphSelection: {
      double x = 0, y = 0;
      int32_t end = 0;
      const bool has = itsGraph->GetSelectedPointValues(&x, &y, &end);
      SyncTableFromGraph();
      ShowPointValues(has, end, x, y);
      SendChange();
      return true;
    }
    // During a drag only the selected point's values are passed on, without reloading the table.
    // The owner gets itsDragCommand instead of the change command, which lets it tell a drag in
    // progress from a finished change.
    case kCmdPointDragged: {
      double x = 0, y = 0;
      int32_t end = 0;
      if (itsGraph->GetSelectedPointValues(&x, &y, &end)) {
        itsTable->SetSelectedValues(x, y);
        if (end == 0) itsXField->ShowValue(x * 100);
        itsYField->ShowValue(y * 100);
        // The field with the focus has its new text selected again, so that typing replaces the
        // whole value.
        if (gCommandTarget == itsXField) itsXField->SelectAllText(true);
        if (gCommandTarget == itsYField) itsYField->SelectAllText(true);
      }
      UpdateZeroToZeroControls();
      SendToSupervisor(itsDragCommand);
      return true;
    }
    case kCmdCommitValues:
      ApplyEnteredValues();
      SendChange();
      return true;
    case kCmdCopyCurve:
      // Goes through GetCurve, so the copy has the type shown in the popup.
      if (XCorrectionSpline* copied = GetCopiedCurve(true)) GetCurve(copied);
      SendChange();
      return true;
    case kCmdPasteCurve:
      if (XCorrectionSpline* copied = GetCopiedCurve(false)) {
        // SetCurve fits the pasted curve to this editor: a step curve becomes a cubic where there
        // is no type row, and limits or a scale are dropped where their rows are off. The copied
        // curve itself is unchanged.
        SetCurve(copied);
        SendChange();
      }
      return true;
    case kCmdResetCurve:
      SetCurve(nullptr);
      SendChange();
      return true;
    case kCmdScaleField: {
      XCorrectionSpline curve;
      GetCurve(&curve);
      bool ok = false;
      const double value = itsScaleField->GetValue(&ok);
      // Sending the same value again does nothing. A new one, say 150, sets AxisYScale to 1.5
      // without calling BakeAxisYScale; that is left to kCmdApplyScale.
      if (ok && value / 100 != curve.AxisYScale) {
        curve.AxisYScale = value / 100;
        SetCurve(&curve);
        SendChange();
      }
      return true;
    }
    case kCmdZeroToZeroBox:
    case kCmdForceMinimumBox: {
      if (itsLimitsFlag == 0) return true;
      XCorrectionSpline curve;
      GetCurve(&curve);
      // The box already has its new state when the command arrives. SetCurve afterwards enables or
      // disables the matching field.
      if (command == kCmdZeroToZeroBox)
        curve.ZeroToZero = itsZeroToZeroBox->GetValue();
      else
        curve.DoForceMinVal = itsForceMinimumBox->GetValue();
      SetCurve(&curve);
      SendChange();
      return true;
    }
    case kCmdLimitFields: {
      if (itsLimitsFlag == 0) return true;
      XCorrectionSpline curve;
      GetCurve(&curve);
      bool changed = false;
      bool ok = false;
      // Both limit fields send this command, so each is read and compared with the curve. A field
      // that fails to read keeps its old limit, and the owner is told only if at least one value
      // differs.
      double value = itsForceMinimumField->ApplyEnteredValue(&ok);
      if (ok && value / 100 != curve.ForcedMinValue) {
        curve.ForcedMinValue = value / 100;
        changed = true;
      }
      value = itsZeroToZeroField->ApplyEnteredValue(&ok);
      if (ok && value / 100 != curve.ZeroToZeroValue) {
        curve.ZeroToZeroValue = value / 100;
        changed = true;
      }
      if (changed) {
        SetCurve(&curve);
        SendChange();
      }
      return true;
    }
    case kCmdMarkerDragged: {
      double value = 0;
      int32_t code = 0;
      if (itsGraph->GetSelectedMarkerValue(&value, &code)) {
        // The marker's code says which limit was dragged; any code other than kZeroToZeroMarker
        // goes to the forced minimum field.
        XQuillTextWApply* field = code == kZeroToZeroMarker ? itsZeroToZeroField : itsForceMinimumField;
        field->ShowValue(value * 100);
        if (gCommandTarget == field) field->SelectAllText(true);
        // The table's copy must take over the new limit too. SyncGraphFromTable later sends that
        // copy back whole, and an outdated one would undo the drag.
        SyncTableFromGraph();
      }
      UpdateZeroToZeroControls();
      SendChange();
      return true;
    }
    case kCmdToggleXFormat:
    case kCmdToggleYFormat: {
      // Saved and restored around ApplyFormats for the same reason as in SetDisplayModes. A flag
      // above 0 means on, so zero and negative values both switch to 1.
      XCorrectionSpline curve;
      GetCurve(&curve);
      int32_t& flag = command == kCmdToggleXFormat ? itsXAlternate : itsYAlternate;
      flag = flag > 0 ? 0 : 1;
      ApplyFormats();
      SetCurve(&curve);
      UpdateOptionsMenu();
      SendChange();
      return true;
    }
    case kCmdInvertCurve: {
      XCorrectionSpline curve;
      GetCurve(&curve);
      curve.InvertValues();
      SetCurve(&curve);
      SendChange();
      return true;
    }
    default:
      // Commands not known here pass to the supervisor with their argument, and its answer is
      // returned. Without a supervisor the command counts as not handled.
      if (GetSupervisor() != nullptr) return GetSupervisor()->DoCommand(command, argument);
      return false;
  }
}
