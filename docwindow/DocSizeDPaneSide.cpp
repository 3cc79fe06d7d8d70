// The document's page set-up shown in the window: the canvas takes the page
// geometry, the set-up pane shows the set-up, handles its own buttons and
// gives the values typed in it back to the document.
#include "canvas/Canvas.h"
#include "docwindow/DocSizeDPane.h"
#include "document/DocColours.h"
#include "framework/Bureaucrat.h"

namespace docwindow {

namespace {

class PanePageSetupSide : public DocPageSetupSide {
 public:
  bool SetCanvasGeometry(XGPane* canvas, double width, double height, double margin, double grid) override {
    return canvas != nullptr && canvas->SetCanvasGeometry(width, height, margin, grid);
  }
  bool IsPageSizePaneVisible(XDocSizeDPane* pane) override { return pane != nullptr && pane->IsVisible(); }
  void SetDocSetup(XDocSizeDPane* pane, const XDocSetup* setup) override {
    if (pane != nullptr) pane->SetDocSetup(setup);
  }
  bool IsPageSizePaneInCommandChain(XDocSizeDPane* pane) override {
    return pane != nullptr && pane->IsInCommandChain();
  }
  int32_t UpdatePageSizePopup(XDocSizeDPane* pane, const XDocSetup** setup) override {
    if (pane == nullptr) return 0;
    const int32_t changed = pane->ReadBackSetup();
    if (setup != nullptr) *setup = pane->GetSetup();
    return changed;
  }
  bool HandleSizeCommand(XDocSizeDPane* pane, int32_t command) override {
    return pane != nullptr && pane->HandleSizeCommand(command);
  }
};

PanePageSetupSide gPanePageSetupSide;
DocPageSetupSide* gPrevious = nullptr;

}  // namespace

void InstallPageSetupPaneSide() {
  DocPageSetupSide* current = GetDocPageSetupSide();
  if (current == &gPanePageSetupSide) return;
  gPrevious = current;
  InstallDocPageSetupSide(&gPanePageSetupSide);
}

void UninstallPageSetupPaneSide() {
  if (GetDocPageSetupSide() != &gPanePageSetupSide) return;
  InstallDocPageSetupSide(gPrevious);
  gPrevious = nullptr;
}

}  // namespace docwindow
