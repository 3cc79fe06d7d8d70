// XLiveText: the numeric field of the inspector's tabs, the setka changers
// and the tool panes (a dialog field with its attached button). Untouched by
// its owner it sends 402 when its entry is committed (Return, Enter, its
// button, leaving the field) and its live command (401) while the live value
// window's slider moves; an entry error only beeps and shows the last
// accepted value again.
//
// While it is the command target it is connected to the live value window
// (gLivePane): the window shows its live title, a range around its value and
// the value, and writes values back into it. The up and down arrows step the
// value through that window (its range, scale, modifiers and wrapping).
#pragma once

#include <cstdint>

#include "document/DocPanels.h"
#include "foundation/StringHandler.h"
#include "inspector/InspectorCommands.h"
#include "widgets/DialogTextWButton.h"

// How the live window steps and rounds a field's value (itsLiveMode).
enum : int32_t {
  kLiveStepFree = 0,          // fractional values, fine steps with the option key
  kLiveStepWhole = 1,         // whole steps only
  kLiveStepWholeExceptFine = 2,  // whole steps except the option key's fine step
};

class XLiveText : public XDialogTextWButton {
  SPIRELLE_CLASS_INFO
 public:
  XLiveText(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h, int32_t v,
            int32_t controlSize);
  // Disconnects the live window first when it shows this field.
  ~XLiveText() override;

  // As the field's own; when shown while the field is the target and the
  // live window shows it, the window follows the new value.
  void SetValue(bool show, double value) override;
  // On hands the value, title, integer and non-zero settings, step mode and
  // the field to the live window; off empties the window (only when it shows
  // this field). Nothing without the window.
  virtual void UpdateLiveWindow(bool on);
  // The live title from the resource text (a missing text leaves it empty).
  virtual void SetLiveTitleFromResource(int32_t list, int32_t item);
  virtual void SetLiveCommand(CommandNumber command);

  // Connects the live window once the field has become the target (unless
  // its live setting is cleared).
  bool BecomeTarget() override;
  // Disconnects it when the field may give up the target.
  bool ResignTarget() override;
  // The field command is validated first: an invalid entry stops there
  // (beeped and restored); a valid one goes up, after which a target field
  // shows its value again and the live window follows. Other commands go up.
  bool DoCommand(CommandNumber command, void* argument = nullptr) override;
  // The up and down arrows while the field's chain is in front.
  bool WantsKeyDown(KeyEventRecord* key, EventModifiers* modifiers) override;
  // Return and Enter send the field command; Tab goes to the supervisor;
  // the arrows step through a connected live window.
  void DoKeyDown(KeyEventRecord* key, EventModifiers* modifiers) override;

  // Whether the field is framed with a dash (a value it shows, not edits).
  bool HasDashedFrame() const { return itsDashedFrame != 0; }
  // Whether the live window shows this field now.
  bool IsLiveConnected() const;
  CommandNumber GetLiveCommand() const { return itsLiveCommand; }
  const xCFStringHandler* GetLiveTitle() const { return &itsLiveTitle; }
  int32_t GetLiveTitleList() const { return itsLiveTitleList; }
  int32_t GetLiveTitleItem() const { return itsLiveTitleItem; }

  // Owners set these directly after making the field.
  int32_t itsLiveMode = kLiveStepFree;
  int32_t itsWrapsAround = 0;
  uint8_t itsLiveEnabled = 1;

 protected:
  CommandNumber itsLiveCommand = kInspectorApplyLive;
  xCFStringHandler itsLiveTitle;
  int32_t itsLiveTitleList = 0;
  int32_t itsLiveTitleItem = 0;
};

// A new live field in the pane (its encloser and supervisor), one edit line
// of the control size high, with the standard limits and its live title
// from the resource text. The caller places it.
XLiveText* NewLiveText(CView* pane, int32_t width, int32_t list, int32_t item, int32_t controlSize);
