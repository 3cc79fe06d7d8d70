#pragma once
// XScaleDDirector: the small modal dialog that asks for a display scale in
// per cent. A numeric field, a pop-up of the zoom menu's preset scales (the
// same command numbers as the menu) and OK and Cancel. The caller makes it,
// sets the canvas's limits, runs it and acts on a non-zero answer.
#include <cstdint>

#include "framework/DialogDirector.h"

class XArrowPopupPane;
class XIconTextButton;
class XSNText;
class XStringText;

// The dialog's texts (title, OK, Cancel, the label) and the pop-up's help.
inline constexpr int32_t kScaleDialogTexts = 2001;
inline constexpr int32_t kScaleDialogPopupHelpList = 3001, kScaleDialogPopupHelpItem = 4;
// The range a new dialog accepts, in per cent.
inline constexpr double kScaleDialogMinimum = 3.125, kScaleDialogMaximum = 64000;

class XScaleDDirector : public CDialogDirector {
  SPIRELLE_CLASS_INFO
 public:
  // A dialog of the application showing the scale; the window is built at
  // once (centred on its screen).
  explicit XScaleDDirector(double scale);
  ~XScaleDDirector() override;

  void SetLimits(double minimum, double maximum);
  // Runs the dialog modally: the scale accepted with OK, or 0 when it was
  // cancelled or the entry was not valid.
  virtual double Run();

  // A preset fills the field; the field's command (14002) checks the entry
  // and enables OK for a valid one; the rest goes to the dialog director.
  bool DoCommand(CommandNumber command, void* argument = nullptr) override;

  // What tests and the caller read.
  XSNText* GetField() const { return itsField; }
  XArrowPopupPane* GetPopup() const { return itsPopup; }
  XIconTextButton* GetOKButton() const { return itsOKButton; }
  XIconTextButton* GetCancelButton() const { return itsCancelButton; }
  double GetScale() const { return itsScale; }
  double GetMinimum() const { return itsMinimum; }
  double GetMaximum() const { return itsMaximum; }

 private:
  void BuildWindow();
  // The preset equal to the value exactly becomes current, or none.
  void SelectPresetOf(double value);

  XIconTextButton* itsOKButton = nullptr;
  XIconTextButton* itsCancelButton = nullptr;
  XStringText* itsLabel = nullptr;
  XSNText* itsField = nullptr;
  XArrowPopupPane* itsPopup = nullptr;
  double itsScale;
  double itsMinimum = kScaleDialogMinimum;
  double itsMaximum = kScaleDialogMaximum;
};

namespace docwindow {
// Makes, runs and deletes the dialog for the zoom within the limits; the
// scale chosen or 0.
double RunScaleDialog(double zoom, double minimum, double maximum);
}  // namespace docwindow
