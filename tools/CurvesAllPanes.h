// XCurvesAllPanes: the tone-curve editor, a composite pane that edits one
// tone curve: the graph with its two rulers, the point table, the fields of
// the selected point, the tool buttons, the curve-type pop-up, the options
// menu and the optional rows of the curve's limits and Y-axis scale. It
// keeps no curve of its own: the graph holds the edited copy and the table a
// mirror of it, made equal after every edit. The owner hands a curve in
// with SetCurve, takes it out with GetCurve and hears of edits through the
// change command (after each completed edit) and the drag command (while a
// point is dragged).
#pragma once

#include <cstdint>

#include "foundation/ScaledNumbers.h"
#include "widgets/WidgetPane.h"

class XArrowPopupPane;
class XCheckBox;
class XCorrectionSpline;
class XCurvesPane;
class XCurveTableInformPane;
class XCurveTablePane;
class XCurveTableScrollPane;
class XDialogTextWButton;
class XIconTextButton;
class XNoTitlePopupPane;
class XQuillRuler;
class XQuillTextWApply;
class XStringText;
class XThemeImageWell;
class XThemeListBox;

class XCurvesAllPanes : public XPane {
  SPIRELLE_CLASS_INFO
 public:
  XCurvesAllPanes(int32_t resetCode, int32_t optionsMenu, bool typeFlag, bool limitsFlag, bool scaleFlag,
                  bool buttonRowFlag, CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height,
                  int32_t h, int32_t v, int32_t horizontalSizing, int32_t verticalSizing);
  ~XCurvesAllPanes() override;

  virtual void SetDisplayModes(int32_t mode, int32_t xAlternate, int32_t yAlternate);
  virtual void GetDisplayModes(int32_t* mode, int32_t* xAlternate, int32_t* yAlternate);
  virtual void SetCurve(const XCorrectionSpline* curve);
  virtual void GetCurve(XCorrectionSpline* curve);
  virtual void SetValueFormat(const NumberFormat* format);
  virtual void ApplyFormats();
  virtual void ApplyEnteredValues();
  virtual void ShowPointValues(bool hasPoint, int32_t endFlag, double x, double y);
  virtual void UpdateOptionsMenu();
  virtual void SyncTableFromGraph();
  virtual void SyncGraphFromTable();
  virtual void UpdateZeroToZeroControls();
  virtual void UpdateScaleButton();
  virtual void DisableEditing();
  virtual void EnableEditing();
  virtual void RebuildOptionsButton();

  bool DoCommand(CommandNumber command, void* argument = nullptr) override;

  XCurvesPane* GetGraph() const { return itsGraph; }
  XCurveTablePane* GetTable() const { return itsTable; }
  XQuillRuler* GetHorizontalRuler() const { return itsHorizontalRuler; }
  XQuillRuler* GetVerticalRuler() const { return itsVerticalRuler; }
  XQuillTextWApply* GetXField() const { return itsXField; }
  XQuillTextWApply* GetYField() const { return itsYField; }
  XIconTextButton* GetAddButton() const { return itsAddButton; }
  XIconTextButton* GetDeleteButton() const { return itsDeleteButton; }
  XIconTextButton* GetSetButton() const { return itsSetButton; }
  XNoTitlePopupPane* GetTypePopup() const { return itsTypePopup; }
  XArrowPopupPane* GetOptionsButton() const { return itsOptionsButton; }
  XCheckBox* GetZeroToZeroBox() const { return itsZeroToZeroBox; }
  XCheckBox* GetForceMinimumBox() const { return itsForceMinimumBox; }
  const NumberFormat& GetFormatA() const { return itsFormatA; }
  const NumberFormat& GetFormatB() const { return itsFormatB; }

  CommandNumber itsChangeCommand = 0;
  CommandNumber itsDragCommand = 0;

 private:
  void SendChange();
  void SendToSupervisor(CommandNumber command);
  const NumberFormat* XFormat() const { return itsXAlternate > 0 ? &itsFormatB : &itsFormatA; }
  const NumberFormat* YFormat() const { return itsYAlternate > 0 ? &itsFormatB : &itsFormatA; }
  XQuillTextWApply* NewValueField(int32_t width, int32_t h, int32_t v, CommandNumber command);
  void ReadFields(double* x, double* y, bool* ok, bool emptyInvalid);

  int32_t itsResetCode;
  NumberFormat itsFormatA, itsFormatB;
  int32_t itsTypeFlag, itsLimitsFlag;
  int32_t itsModeNumber = 0;
  int32_t itsButtonRowFlag;
  int32_t itsXAlternate = -1, itsYAlternate = -1;
  int32_t itsScaleFlag;
  XThemeImageWell* itsWell = nullptr;
  XCurvesPane* itsGraph = nullptr;
  XQuillRuler* itsHorizontalRuler = nullptr;
  XQuillRuler* itsVerticalRuler = nullptr;
  XArrowPopupPane* itsOptionsButton = nullptr;
  int32_t itsOptionsMenu;
  XIconTextButton* itsToolButtons[3] = {};
  XStringText* itsTypeLabel = nullptr;
  XNoTitlePopupPane* itsTypePopup = nullptr;
  XStringText* itsTableLabel = nullptr;
  XThemeListBox* itsListBox = nullptr;
  XCurveTableScrollPane* itsTableScroll = nullptr;
  XCurveTableInformPane* itsTableHeader = nullptr;
  XCurveTablePane* itsTable = nullptr;
  XStringText* itsScaleLabel = nullptr;
  XDialogTextWButton* itsScaleField = nullptr;
  XIconTextButton* itsApplyScaleButton = nullptr;
  XIconTextButton* itsAddButton = nullptr;
  XIconTextButton* itsDeleteButton = nullptr;
  XIconTextButton* itsSetButton = nullptr;
  XStringText* itsXLabel = nullptr;
  XStringText* itsYLabel = nullptr;
  XQuillTextWApply* itsXField = nullptr;
  XQuillTextWApply* itsYField = nullptr;
  XCheckBox* itsForceMinimumBox = nullptr;
  XQuillTextWApply* itsForceMinimumField = nullptr;
  XCheckBox* itsZeroToZeroBox = nullptr;
  XQuillTextWApply* itsZeroToZeroField = nullptr;
};
