#include "docwindow/DocWindowSides.h"
#include "docwindow/WindowState.h"

#include "docwindow/LayersList.h"

#include <map>
#include <string>

#include "canvas/Canvas.h"
#include "docwindow/CellsPane.h"
#include "docwindow/DocIconPane.h"
#include "docwindow/DocSizeDPane.h"
#include "docwindow/DocWindowBuilder.h"
#include "docwindow/DocWindowPopups.h"
#include "docwindow/InformPane.h"
#include "docwindow/RulerCorner.h"
#include "docwindow/ScaleDialog.h"
#include "docwindow/ExportAccessory.h"
#include "docwindow/LayersList.h"
#include "document/DocViewSide.h"
#include "document/Doc.h"
#include "document/DocColours.h"
#include "document/DocWindowSide.h"
#include "framework/Director.h"
#include "framework/Document.h"
#include "framework/DocNavigation.h"
#include "framework/EventModifiers.h"
#include "framework/ViewBridge.h"
#include "host/Dialogs.h"
#include "framework/Window.h"
#include "widgets/ArrowPopupPane.h"
#include "widgets/DialogTextWButton.h"
#include "widgets/IconTextButton.h"
#include "widgets/PopupPanes.h"
#include "widgets/Rulers.h"
#include "widgets/StringText.h"
#include "widgets/WaitSheet.h"
#include "widgets/WidgetPane.h"

namespace docwindow {

namespace {

class WindowViewSide : public DocViewSide {
 public:
  double GetZoom(XGPane* canvas) override { return canvas->GetZoom(); }
  // Commands 672 and 671 show and hide the canvas's gradient guides.
  void BeginGradientEdit(XGPane* canvas, int32_t flag) override { canvas->SetGradientGuidesShown(flag); }
  // A new tool draws the inspected element's layer again, its handles
  // placed for that tool.
  void InvalidateEditedElementLayer(XGPane* canvas) override { canvas->InvalidateEditedElementLayer(); }
  // The point at the view's centre stays there.
  void ZoomIn(XGPane* canvas) override { canvas->ZoomIn(true, nullptr); }
  void ZoomOut(XGPane* canvas) override { canvas->ZoomOut(true, nullptr); }
  // Command 5109: the scale dialog within the canvas's limits.
  double RunScaleDialog(double zoom, double minimum, double maximum) override {
    return docwindow::RunScaleDialog(zoom, minimum, maximum);
  }
  // A given point comes to the centre, also when the zoom stays as it is
  // (fitting what is already at its zoom brings it back into view);
  // without one the view's centre stays.
  void SetZoom(XGPane* canvas, bool withPoint, double x, double y, double zoom) override {
    const double point[2] = {x, y};
    if (withPoint && zoom == canvas->GetZoom())
      canvas->CentreOnDocumentPoint(x, y);
    else
      canvas->SetZoom(zoom, true, withPoint ? point : nullptr, nullptr);
  }
  void GetCanvasSize(XGPane* canvas, double* width, double* height) override {
    canvas->GetCanvasSize(width, height);
  }
  void GetFrameSize(XGPane* canvas, double* width, double* height) override {
    IntRect frame;
    canvas->GetFrame(&frame);
    *width = frame.right - frame.left;
    *height = frame.bottom - frame.top;
  }
  bool IsDocumentRectVisible(XGPane* canvas, const xBoundsRect* rect) override {
    return canvas->IsDocumentRectVisible(*rect);
  }
  // The preview switch is the canvas's view mode as it stands (a new
  // document's 0 draws its paint).
  int32_t GetSwitch(XGPane* canvas, CanvasSwitch which) override { return *Field(canvas, which); }
  void SetSwitch(XGPane* canvas, CanvasSwitch which, int32_t value) override {
    int32_t* field = Field(canvas, which);
    if (*field == value) return;
    *field = value;
    canvas->Refresh();
  }

  bool AreRulersShown(XRulerScrollPane* rulers) override { return rulers->AreRulersShown() != 0; }
  void ShowRulers(XRulerScrollPane* rulers, bool show) override {
    if (show)
      rulers->ShowRulers();
    else
      rulers->HideRulers();
  }
  bool IsRulerShown(XRulerScrollPane* rulers, int32_t side) override {
    switch (side) {
      case 0: return rulers->IsTopRulerShown() != 0;
      case 1: return rulers->IsBottomRulerShown() != 0;
      case 2: return rulers->IsLeftRulerShown() != 0;
      default: return rulers->IsRightRulerShown() != 0;
    }
  }
  void ShowRuler(XRulerScrollPane* rulers, int32_t side, bool show) override {
    switch (side) {
      case 0: show ? rulers->ShowTopRuler() : rulers->HideTopRuler(); break;
      case 1: show ? rulers->ShowBottomRuler() : rulers->HideBottomRuler(); break;
      case 2: show ? rulers->ShowLeftRuler() : rulers->HideLeftRuler(); break;
      default: show ? rulers->ShowRightRuler() : rulers->HideRightRuler(); break;
    }
  }

  // The saved enabled state waits in a table until it is applied.
  void SetSavedEnabled(XIconTextButton* button, bool enabled) override { itsSaved[button] = enabled; }
  void RestoreEnabled(XIconTextButton* button) override {
    auto it = itsSaved.find(button);
    if (it == itsSaved.end()) return;
    const bool enabled = it->second;
    itsSaved.erase(it);
    if (button->IsEnabled() != enabled) button->SetEnabled(enabled);
  }
  void SetEnabled(XIconTextButton* button, bool enabled) override {
    if (button->IsEnabled() != enabled) button->SetEnabled(enabled);
  }
  void SetValue(XIconTextButton* button, int32_t value) override {
    if (button->GetValue() != value) {
      button->SetValue(value);
      button->Refresh();
    }
  }
  void SetHelpTextFromResource(XIconTextButton* button, int32_t list, int32_t item) override {
    button->SetHelpTextFromResource(list, item);
  }
  void SetPaneEnabled(XPane* pane, bool enabled) override {
    if (pane->IsEnabled() != enabled) pane->SetEnabled(enabled);
  }
  void SetCanvasEnabled(XGPane* canvas, bool enabled) override {
    if (canvas->IsEnabled() != enabled) canvas->SetEnabled(enabled);
  }
  bool DoLayoutCommand(XDoc* document, int32_t command, int32_t distance) override {
    return DoDocumentLayoutCommand(document, command, distance);
  }
  void ShowOnInfoBar(XGPane* canvas, Readout which, double first, double second) override {
    XGInformPane* bar = canvas != nullptr ? canvas->itsInformPane : nullptr;
    if (bar == nullptr) return;
    switch (which) {
      case Readout::kPosition: bar->ShowPosition(first, second); break;
      case Readout::kSize: bar->ShowSize(first, second); break;
      case Readout::kLength: bar->ShowLengthValue(first); break;
      case Readout::kAngle: bar->ShowAngleValue(first); break;
    }
  }
  bool IsPageSizePaneShown(XDocSizeDPane* pane) override { return pane != nullptr && pane->IsVisible(); }
  void SetPageSizeReadOnly(XDocSizeDPane* pane, bool readOnly) override {
    if (pane != nullptr) pane->SetEditingEnabled(readOnly ? 1 : 0);
  }
  void SetFieldText(CPane* field, const xCFStringHandler* text) override {
    if (auto* label = dynamic_cast<XStringText*>(field)) label->SetText(text);
  }

  // The zoom field and the zoom pop-up.
  void SetFieldEnabled(XDialogTextWButton* field, bool enabled) override {
    if (field->IsEnabled() != enabled) field->SetEnabled(enabled);
  }
  void SetFieldUnit(XDialogTextWButton* field, double minimum, double maximum) override {
    field->SetRange(0, 0, minimum, maximum);
  }
  void SetFieldValue(XDialogTextWButton* field, double value) override { field->SetValue(true, value); }
  bool GetFieldValue(XDialogTextWButton* field, double* value) override {
    bool ok = false;
    const double read = field->GetValue(&ok);
    if (ok) *value = read;
    return ok;
  }
  void SetPopupEnabled(XArrowPopupPane* popup, bool enabled) override {
    if (popup->IsEnabled() != enabled) popup->SetEnabled(enabled);
  }
  void SelectPopupItemByCommand(XArrowPopupPane* popup, int32_t command, double) override {
    popup->SelectItemByCommand(command);
  }
  void SetPopupCurrentItem(XArrowPopupPane* popup, int32_t item, double) override { popup->SetCurrentItem(item); }
  void SetPopupItemTitle(XArrowPopupPane* popup, int32_t command, const xCFStringHandler* title) override {
    popup->SetMenuItemTitle(command, title);
  }

 private:
  static int32_t* Field(XGPane* canvas, CanvasSwitch which) {
    switch (which) {
      case CanvasSwitch::kPreview: return &canvas->itsViewMode;
      case CanvasSwitch::kAntialias: return &canvas->itsAntialias;
      case CanvasSwitch::kOverprint: return &canvas->itsOverprintPreview;
      case CanvasSwitch::kGrid: return &canvas->itsShowGrid;
      case CanvasSwitch::kNodes: return &canvas->itsShowPoints;
      case CanvasSwitch::kSnapToGrid: return &canvas->itsSnapToGrid;
    }
    return &canvas->itsViewMode;
  }

  std::map<XIconTextButton*, bool> itsSaved;
};

// The document's windows through the framework's windows.
class WindowSide : public DocWindowSide {
 public:
  // The desktop's drag registration comes with dropping onto the window.
  void RegisterDragType(CWindow* window, const char* type) override {
    if (window != nullptr) window->AddDragType(type);
  }
  void SetMiniaturized(CWindow* window, bool miniaturized) override { window->SetMiniaturized(miniaturized); }
  void SelectWindow(CWindow* window) override { window->Select(); }
  bool IsKeyWindow(CWindow* window) override { return window->IsKeyWindow(); }
  bool IsActiveWindow(CWindow* window) override { return window->IsActive(); }
  void ActivateWindow(CWindow* window) override {
    window->Refresh();
    window->Activate();
  }
  void DeactivateWindow(CWindow* window) override {
    window->Deactivate();
    window->Refresh();
  }
  // A sheet window of the framework's, or a chooser or alert the
  // navigation shows on the window.
  bool WindowHasSheet(CWindow* window) override { return window->HasSheet(false) || NavSheetOnWindow(window); }
  void CloseWindow(CWindow* window) override {
    if (CDirector* director = window->GetDirector())
      director->CloseWindow(window);
    else
      delete window;
  }
  void SetDocumentEdited(CWindow* window, bool edited) override { window->SetDocumentEdited(edited); }
  bool IsCanvasView(XGPane* canvas, const CView* view) override { return static_cast<const CView*>(canvas) == view; }
  void CancelTracking(XGPane* canvas) override {
    const XGCanvasTool tool = canvas->GetDocument() != nullptr ? canvas->GetDocument()->GetTool() : kToolSelect;
    if (!canvas->IsTracking() || tool == kToolZoom || tool == kToolHand) return;
    const EventModifiers none;
    canvas->EndTracking(IntPoint{}, &none, true);
  }
  // The label and the formats pop-up; the pop-up's commands go to the
  // panel's owner (the document).
  CView* MakeExportAccessory(XSavePanel* panel, const xCFStringHandler* title, const int32_t* commands,
                             int32_t count, int32_t chosenIndex) override {
    CBureaucrat* owner = panel != nullptr ? dynamic_cast<CBureaucrat*>(panel->owner) : nullptr;
    return MakeExportFormatsAccessory(owner, title, commands, count, chosenIndex);
  }
  // The chooser is made from the panel: one allowed type, its extension
  // may be hidden. Once the chooser shows, it changes at once (its filter,
  // and the extension of the name typed).
  void SetAllowedFileType(XSavePanel* panel, const xCFStringHandler* extension) override {
    if (panel == nullptr || extension == nullptr) return;
    const std::string type = extension->GetCFString().ToUTF8();
    panel->allowedTypes.clear();
    if (!type.empty()) panel->allowedTypes.push_back(type);
    panel->canHideExtension = !type.empty();
    if (!panel->shown || panel->accessory == nullptr) return;
    NativeViewBridge* native = panel->accessory->GetOwnNSView();
    if (native != nullptr) host::RetypeSaveDialog(native->GetHostView(), panel->allowedTypes);
  }
  void ShowExportFormat(XSavePanel* panel, int32_t command) override {
    XNoTitlePopupPane* popup = panel != nullptr ? GetExportFormatsPopup(panel->accessory) : nullptr;
    if (popup != nullptr) popup->SelectItemByCommand(command);
  }
  // The wait sheet hangs on the window of the document that owns it; with
  // no window (or one no document directs) it is a raised window of its
  // own. The message is the sheet's title, the detail the line under the
  // arrows.
  XWaitSheetDirector* MakeWaitSheet(CWindow* window, const xCFStringHandler* message,
                                    const xCFStringHandler* detail) override {
    CDocument* document = window != nullptr ? dynamic_cast<CDocument*>(window->GetDirector()) : nullptr;
    auto* sheet = new XWaitSheetDirector(document, 0, 0, 0, 0);
    sheet->SetTitleText(message);
    sheet->SetMessageText(detail);
    return sheet;
  }
  void ShowWaitSheet(XWaitSheetDirector* sheet) override {
    if (sheet != nullptr) sheet->ShowSheet();
  }
  void StopWaitSheetArrows(XWaitSheetDirector* sheet) override {
    if (sheet != nullptr) sheet->StopArrows();
  }
  void EndWaitSheet(XWaitSheetDirector* sheet) override {
    if (sheet != nullptr) sheet->EndDialog();
  }
  void DeleteWaitSheet(XWaitSheetDirector* sheet) override { delete sheet; }
  void RefreshLayersList(XLayersList* list) override {
    if (list == nullptr) return;
    list->RowsChanged();
    list->UpdateBoundsFromRows();
    list->Refresh();
  }
  bool UpdateLayersListBounds(XLayersList* list) override {
    if (list == nullptr) return false;
    list->RowsChanged();
    return list->UpdateBoundsFromRows();
  }
  void RefreshCellsPane(XSPane* pane) override {
    if (pane == nullptr) return;
    pane->UpdateBoundsFromTree();
    pane->Refresh();
  }
  void UpdateCellsPaneBounds(XSPane* pane) override {
    if (pane != nullptr) pane->UpdateBoundsFromTree();
  }
  void UpdateWindowSizeLimits(XDoc* document) override { UpdateDocumentWindowLimits(document); }
};

// The swatch area's panes for the document's swatch list.
class SwatchAreaSide : public DocSwatchAreaSide {
 public:
  bool GetSwatchArea(XDoc* document, SwatchAreaMetrics* out) override {
    return GetDocumentSwatchArea(document, out);
  }
  void MoveSwatchArea(XDoc* document, int32_t d) override { MoveDocumentSwatchArea(document, d); }
};

WindowViewSide gWindowViewSide;
WindowSide gWindowSide;
SwatchAreaSide gSwatchAreaSide;

}  // namespace

void InstallDocumentWindowSides() {
  InstallDocViewSide(&gWindowViewSide);
  InstallDocWindowSide(&gWindowSide);
  InstallDocSwatchAreaSide(&gSwatchAreaSide);
  InstallSwatchMenuSide();
  InstallPageSetupPaneSide();
  InstallIconPaneHandOver();
  // The rulers' corners are the window's.
  InstallRulerCorners();
  // Saving and exporting first copy the window's state into the document.
  DocumentFileServices files;
  files.StoreWindowState = &StoreDocumentWindowState;
  InstallDocumentFileServices(files);
}

void UninstallDocumentWindowSides() {
  InstallDocViewSide(nullptr);
  InstallDocWindowSide(nullptr);
  InstallDocSwatchAreaSide(nullptr);
  UninstallSwatchMenuSide();
  UninstallPageSetupPaneSide();
  InstallRulerCornerServices(nullptr);
}

}  // namespace docwindow
