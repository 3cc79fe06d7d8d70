#pragma once
// Variants of the dialog text field.
//
// XDialogTextWButton adds a small button attached at the field's right
// edge, shown while the field is the command target (the field is then 14
// pixels narrower, so that field and button keep the field's width), and
// the commands a field sends its supervisor: the target command when it
// becomes the target, the field command when it is left or confirmed, and
// the arrow command after each step with the up and down arrow keys.
//
// XSNText keeps its button hidden and reports every cut, paste, clear and
// end of editing with its field command. XQuillTextWApply shows a
// percentage through a number format and steps it by that format.
#include <cstdint>

#include "colour/SwatchWidgets.h"
#include "foundation/ScaledNumbers.h"
#include "widgets/DialogText.h"

class XIconTextButton;

// The field command of a new field with a button.
inline constexpr CommandNumber kDialogTextButtonCommand = 14002;
// The icon of the attached button.
inline constexpr int32_t kDialogTextButtonIcon = 1101;
// The width the attached button takes from the field while it shows.
inline constexpr int32_t kDialogTextButtonRoom = 14;

class XDialogTextWButton : public XDialogText, public SwatchNameField {
  SPIRELLE_CLASS_INFO
 public:
  XDialogTextWButton(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h, int32_t v,
                     int32_t horizontalSizing, int32_t verticalSizing, bool mustNotBeEmpty, int32_t maximumLength,
                     int32_t fontSizeCode, int32_t lineCount);
  ~XDialogTextWButton() override;

  // ---- Own operations.
  virtual void SetShowsButton(bool shows);
  // The field command and the attached button's command.
  virtual void SetButtonCommand(CommandNumber command);
  virtual void SetTargetCommand(CommandNumber command);
  virtual void SetTargetCommandAlt(CommandNumber command);
  // Arrow-key stepping sends the command (0: no stepping); always: also
  // without the percent style.
  virtual void SetArrowKeyCommand(CommandNumber command, bool always);
  virtual void SetReturnSendsCommand(bool sends);
  virtual void SetButtonActive(bool on);
  virtual void PlaceWithButton(int32_t h, int32_t v, bool redraw) override;
  virtual void GrowWidthBy(int32_t delta, bool redraw);
  virtual void SetTotalWidth(int32_t width, bool redraw);
  virtual int32_t GetTotalWidth();

  // ---- Overrides.
  bool BecomeTarget() override;
  bool ResignTarget() override;
  bool DoCommand(CommandNumber command, void* argument = nullptr) override;
  void SendTextCommand(int32_t command) override;
  void DoKeyDown(KeyEventRecord* key, EventModifiers* modifiers) override;
  bool WantsKeyDown(KeyEventRecord* key, EventModifiers* modifiers) override;
  void SetTextChanged(bool changed) override;
  void Show() override;
  void Hide() override;
  void SetEnabled(bool enabled) override;
  bool GetDrawBounds(IntRect* bounds) override;
  void DrawContent(const IntRect& rect) override;

  // ---- The in-place name field of a swatch list.
  using CMLTEText::GetText;
  using CMLTEText::SetText;
  void GetText(xCFStringHandler* out) const override;
  void SetText(const xCFStringHandler* text) override { CMLTEText::SetText(text); }
  void ResizeWidthBy(int32_t width, bool redraw) override { SetTotalWidth(width, redraw); }
  bool IsTarget() const override;
  void TakeTarget() override;

  XIconTextButton* GetAttachedButton() const { return itsButton; }
  bool ShowsButton() const { return itsShowsButton != 0; }
  bool IsButtonVisible();
  CommandNumber GetArrowCommand() const { return itsArrowCommand; }

  // Owners set these directly.
  uint8_t itsDrawFrame = 1;
  uint8_t itsFocusOnlyFrame = 0;
  int32_t itsLive = 0;

 protected:
  XIconTextButton* itsButton = nullptr;  // owned (a subview of the enclosure)
  int32_t itsShowsButton = 0;
  CommandNumber itsArrowCommand = 0;
  int32_t itsArrowsAlways = 0;
  int32_t itsReturnSendsCommand = 0;
};

class XSNText : public XDialogTextWButton {
  SPIRELLE_CLASS_INFO
 public:
  using XDialogTextWButton::XDialogTextWButton;
  ~XSNText() override;

  void TextDidEndEditing() override;
  bool DoCommand(CommandNumber command, void* argument = nullptr) override;
};

class XQuillTextWApply : public XDialogTextWButton {
  SPIRELLE_CLASS_INFO
 public:
  XQuillTextWApply(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h, int32_t v,
                   int32_t horizontalSizing, int32_t verticalSizing, bool mustNotBeEmpty, int32_t maximumLength,
                   int32_t fontSizeCode);
  ~XQuillTextWApply() override;

  // The entry is read under the old format; a valid one is shown again
  // under the new.
  void SetValueFormat(const NumberFormat* format);
  double ApplyEnteredValue(bool* ok);
  void ShowValue(double value);
  void ParseValue(double* value, bool* ok);
  const NumberFormat& GetValueFormat() const { return itsFormat; }

  void SetValue(bool show, double value) override;
  bool ValidateEntry() override;
  void DoKeyDown(KeyEventRecord* key, EventModifiers* modifiers) override;
  bool WantsKeyDown(KeyEventRecord* key, EventModifiers* modifiers) override;

 private:
  NumberFormat itsFormat;
};

// A field with a button in the enclosure (its supervisor): one line of the
// control size's height, errors beeped and reverted.
XDialogTextWButton* NewDialogTextWButton(CView* enclosure, int32_t width, int32_t h, int32_t v, int32_t controlSize,
                                         int32_t horizontalSizing);
XSNText* NewSNText(CView* view, int32_t width, int32_t h, int32_t v, int32_t controlSize);
