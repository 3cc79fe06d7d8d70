#pragma once
// XPickerButton: a small button showing a colour swatch that edits the
// owner's colour with the desktop's shared colour panel. A click attaches
// the panel to the button and brings it forward; every colour picked there
// is written into the owner's colour, the swatch redraws and the button's
// command goes up. A colour dropped on it is taken the same way. The panel
// belongs to one picker at a time: a second picker taking it makes the first
// resign (the first gets command 568 and stops looking checked).
#include <cstdint>

#include "framework/DragObject.h"
#include "platform/PanelDelegates.h"
#include "widgets/Button.h"

class xColorObj;

// Commands of the picker's panel delegate.
inline constexpr int32_t kCmdColorPanelChanged = 567;
inline constexpr int32_t kCmdColorPanelClosed = 568;

class XPickerButton : public XButton, public CDragObject {
  SPIRELLE_CLASS_INFO
 public:
  XPickerButton(CView* enclosure, CBureaucrat* supervisor, int16_t buttonKind, CommandNumber command, int32_t h,
                int32_t v, int32_t horizontalSizing, int32_t verticalSizing);
  ~XPickerButton() override;

  void DrawContent(const IntRect& rect) override;
  bool DoCommand(CommandNumber command, void* argument = nullptr) override;
  int16_t ReceiveDropItem(const DragEntryList* entries, int32_t item, bool optionKey, const IntPoint& point) override;
  bool AcceptsDragEntries(const DragEntryList* entries) override;
  bool DragEntered(const DragEntryList* entries) override;
  void DragExited(bool dropped) override;
  int32_t CanAcceptDragAnywhere(const DragEntryList* entries) override;

  // updateOnly: only an attached (or unowned) panel is updated, not raised.
  virtual void OpenColorPanel(int32_t updateOnly);
  virtual void ReleaseColorPanel(int32_t onlyIfOurs);
  // The colour object edited (not owned), or null for none.
  virtual void SetColor(xColorObj* colour);
  virtual void SetColorDisplayOption(int32_t option);
  virtual bool CanAcceptColorDrop(const DragEntryList* entries);
  virtual int16_t AcceptColorDrop(const DragEntryList* entries, int32_t item);
  virtual bool ShowDropHighlight();
  virtual void HideDropHighlight();
  virtual bool AcceptsDrops() { return true; }

  xColorObj* GetTargetColor() const { return itsTarget; }
  const xColorObj* GetShownColor() const { return itsShown; }
  XNSMyColorPanelDelegate* GetPanelDelegate() { return &itsDelegate; }
  bool OwnsColorPanel() const;
  // The swatch outline the last drawing used: true for white.
  bool LastOutlineWhite() const { return itsLastOutlineWhite; }
  // The body the last drawing used, and whether its swatch was rounded.
  enum class PickerBody { none, colourSets, rounded, theme };
  PickerBody LastBody() const { return itsLastBody; }
  bool LastRoundSwatch() const { return itsLastRoundSwatch; }

 private:
  xColorObj* itsTarget = nullptr;
  xColorObj* itsShown = nullptr;
  int32_t itsDisplayOption = 0;
  XNSMyColorPanelDelegate itsDelegate;
  bool itsLastOutlineWhite = false;
  PickerBody itsLastBody = PickerBody::none;
  bool itsLastRoundSwatch = false;
};
