// XLiveText: a numeric field of the inspector (a dialog field with its
// button) whose value can also be stepped from the floating live-value
// window while it is the command target. It carries what that window needs:
// a live title, a live mode (how the window's slider rounds: 1 always to
// whole units, 2 to whole units except when stepping by tenths), the
// command a live change sends (401 unless set) and whether a step past one
// limit wraps to the other.
#pragma once

#include <cstdint>

#include "document/DocPanels.h"
#include "widgets/DialogTextWButton.h"

class XLiveText : public XDialogTextWButton {
  SPIRELLE_CLASS_INFO
 public:
  XLiveText(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h, int32_t v,
            int32_t controlSize);
  ~XLiveText() override;

  // As the field's own; while the field is the command target and the
  // live-value window's, the window is told the new value.
  void SetValue(bool show, double value) override;
  // On hands value, title, limits, live mode and the field to the live-value
  // window; off disconnects it. Nothing without that window.
  virtual void UpdateLiveWindow(bool on);
  virtual void SetLiveTitleFromResource(int32_t list, int32_t item);
  virtual void SetLiveCommand(CommandNumber command);

  CommandNumber GetLiveCommand() const { return itsLiveCommand; }
  int32_t GetLiveTitleList() const { return itsLiveTitleList; }
  int32_t GetLiveTitleItem() const { return itsLiveTitleItem; }

  int32_t itsLiveMode = 0;
  int32_t itsWrapsAround = 0;

 protected:
  CommandNumber itsLiveCommand = kInspectorApplyLive;
  int32_t itsLiveTitleList = 0;
  int32_t itsLiveTitleItem = 0;
};

// A new live field in the pane (its encloser and supervisor) with the
// standard limits and its live title from the resource text.
XLiveText* NewLiveText(CView* pane, int32_t width, int32_t list, int32_t item, int32_t controlSize);
