// XRefractionFontDirector: the refraction-font window, one floating window
// for the application that edits the stripes of the refraction font the
// element inspector shows. It owns no element: the inspector's General tab
// hands it the working copy to show and to apply into, and every edit made
// in the window reaches the inspector as its apply command. The window is
// one stripe pane wide and shows one pane per stripe, stacked in a scrolled
// list; panes are duplicated (angles mirrored), removed and reordered here,
// and the element follows on the next apply.
#pragma once

#include <cstdint>

#include "foundation/PtrArray.h"
#include "framework/Director.h"
#include "inspector/ToolWindowLinks.h"

class XDottedLineBox;
class XRefractionFontListPane;
class XRefractionFontPane;
class XRefractionFontStripe;
class XEventTimer;
class XElement;
class CScrollPane;

class XRefractionFontDirector : public CDirector, public inspector::RefractionFontLink {
  SPIRELLE_CLASS_INFO
 public:
  explicit XRefractionFontDirector(CBureaucrat* supervisor);
  ~XRefractionFontDirector() override;

  virtual void SetWindowSize();
  virtual void DuplicateStripePane(XRefractionFontPane* pane);
  virtual void RemoveStripePane(XRefractionFontPane* pane);
  virtual void GetSavedState(void* record);
  virtual void SetSavedState(void* record);
  // Writes every pane into the element's stripes (resizing the stripe
  // list to the pane count); true when a stripe changed.
  bool ApplyStripes(XElement* element) override;
  void ShowStripes(XElement* element) override;
  virtual void ArrangeStripePanes();
  void ClearStripes() override;
  virtual void KindLayoutHook();
  // 1-based; 0 for none.
  virtual int32_t GetSelectedStripeIndex();
  virtual void SelectStripe(int32_t n);

  bool IsFrontmost() override;
  bool DoCommand(CommandNumber command, void* argument = nullptr) override;
  void PrepareWindow(CWindow* window) override;

  // Where forwarded commands go: the element inspector.
  virtual CBureaucrat* GetInspector();

  // Deletes the panes removed by their own buttons (after their event).
  void DeleteRemovedPanes();

  CPtrArray<XRefractionFontPane>* GetStripePanes() const { return itsStripePanes; }
  XRefractionFontListPane* GetStripeList() const { return itsStripeList; }
  int32_t GetPaneWidth() const { return itsPaneWidth; }
  int32_t GetMinContentHeight() const { return itsMinContentHeight; }
  bool IsSwitchingTarget() const { return itsSwitchingTarget != 0; }
  int32_t CountRemovedPanes() const { return itsRemovedPanes.GetCount(); }

 private:
  XRefractionFontPane* NewPane(int32_t width);

  XDottedLineBox* itsFrameBox = nullptr;
  CScrollPane* itsScrollPane = nullptr;
  XRefractionFontListPane* itsStripeList = nullptr;
  CPtrArray<XRefractionFontPane>* itsStripePanes = nullptr;
  int32_t itsPaneWidth = 10;
  int32_t itsMinContentHeight = 0;
  int32_t itsSwitchingTarget = 0;
  // Panes that left the list by their own remove button, hidden, waiting
  // for the end of the event that removed them.
  CPtrArray<XRefractionFontPane> itsRemovedPanes;
  XEventTimer* itsDeleteTimer = nullptr;
};

// The one refraction-font window, made by the application at start-up;
// null before and after.
extern XRefractionFontDirector* gRefractionFontDirector;

// The stripe half of the document's tool-window side (DocToolWindowsSide):
// whoever installs that side answers its stripe questions with these.
namespace refraction_font {
// The window exists and is shown.
bool IsWindowOpen();
// The selected pane's stripe number, from 1; 0 when none or no window.
int32_t GetChosenStripe();
// Makes pane `number` the selected one (nothing outside the panes).
void ChooseStripe(int32_t number);
}  // namespace refraction_font
