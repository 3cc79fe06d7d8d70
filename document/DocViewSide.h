#pragma once
// What the document's commands, menu update and readouts ask of the canvas,
// the controls of its window (tool, zoom, fit and bar buttons, the zoom field
// and pop-up, the readout fields, the rulers, the page-size pane), the scale
// dialog. Those are built above the document model and
// install one DocViewSide; until then the document has no canvas and no
// controls, and each member answers as its comment says. Every call names
// the pane it is meant for (never null: the document tests its panes first).
#include <cstdint>

#include "geometry/BoundsRect.h"

class CPane;
class CWindow;
class XArrowPopupPane;
class XDialogTextWButton;
class XDocSizeDPane;
class XGPane;
class XIconTextButton;
class XPane;
class XRulerScrollPane;
class xCFStringHandler;

// The canvas switches the document reads and toggles.
enum class CanvasSwitch : int32_t {
  kPreview,
  kAntialias,
  kOverprint,
  kGrid,
  kNodes,
  kSnapToGrid,
};

// The four readouts of the information bar.
enum class Readout : int32_t { kPosition, kSize, kLength, kAngle };

class DocViewSide {
 public:
  virtual ~DocViewSide();

  // ---- The canvas. Zoom in per cent (100 without a canvas).
  virtual double GetZoom(XGPane* canvas);
  virtual void ZoomIn(XGPane* canvas);
  virtual void ZoomOut(XGPane* canvas);
  // Zooms keeping the document point in place (withPoint), else the centre.
  virtual void SetZoom(XGPane* canvas, bool withPoint, double x, double y, double zoom);
  // The canvas's page size and its visible frame in pixels.
  virtual void GetCanvasSize(XGPane* canvas, double* width, double* height);
  virtual void GetFrameSize(XGPane* canvas, double* width, double* height);
  virtual bool IsDocumentRectVisible(XGPane* canvas, const xBoundsRect* rect);
  // The document rectangle of the selected element the canvas shows; false
  // when none with a size is shown.
  virtual bool GetSelectedElementRect(XGPane* canvas, xBoundsRect* rect);
  virtual void InvalidateEditedElementLayer(XGPane* canvas);
  virtual void BeginGradientEdit(XGPane* canvas, int32_t flag);
  virtual int32_t GetSwitch(XGPane* canvas, CanvasSwitch which);
  virtual void SetSwitch(XGPane* canvas, CanvasSwitch which, int32_t value);
  // The one-time switch of a full redraw.
  virtual void SetFullRedrawOnce(XGPane* canvas);
  // The canvas's information bar, when it has one, shows the readout.
  virtual void ShowOnInfoBar(XGPane* canvas, Readout which, double first, double second);

  // ---- The rulers of the canvas's scroll pane; side 0 to 3: top, bottom,
  // left, right.
  virtual bool AreRulersShown(XRulerScrollPane* rulers);
  virtual void ShowRulers(XRulerScrollPane* rulers, bool show);
  virtual bool IsRulerShown(XRulerScrollPane* rulers, int32_t side);
  virtual void ShowRuler(XRulerScrollPane* rulers, int32_t side, bool show);

  // ---- Buttons. The saved enabled state is applied by RestoreEnabled,
  // which redraws only a button whose state changes.
  virtual void SetSavedEnabled(XIconTextButton* button, bool enabled);
  virtual void RestoreEnabled(XIconTextButton* button);
  virtual void SetEnabled(XIconTextButton* button, bool enabled);
  // Pressed (1) or released (0) look; redraws only on change.
  virtual void SetValue(XIconTextButton* button, int32_t value);
  virtual void SetHelpTextFromResource(XIconTextButton* button, int32_t list, int32_t item);

  // ---- Other panes and controls.
  virtual void SetPaneEnabled(XPane* pane, bool enabled);
  virtual void SetCanvasEnabled(XGPane* canvas, bool enabled);
  virtual void SetFieldEnabled(XDialogTextWButton* field, bool enabled);
  virtual void SetFieldUnit(XDialogTextWButton* field, double minimum, double maximum);
  virtual void SetFieldValue(XDialogTextWButton* field, double value);
  // False when the field holds no valid value.
  virtual bool GetFieldValue(XDialogTextWButton* field, double* value);
  virtual void SetPopupEnabled(XArrowPopupPane* popup, bool enabled);
  // The item of the command is chosen and the value shown.
  virtual void SelectPopupItemByCommand(XArrowPopupPane* popup, int32_t command, double value);
  // The value shown with the item (0: none) chosen.
  virtual void SetPopupCurrentItem(XArrowPopupPane* popup, int32_t item, double value);
  virtual void SetPopupItemTitle(XArrowPopupPane* popup, int32_t command, const xCFStringHandler* title);
  // A readout field's text.
  virtual void SetFieldText(CPane* field, const xCFStringHandler* text);
  // The page-size pane: shown, and its fields read-only.
  virtual bool IsPageSizePaneShown(XDocSizeDPane* pane);
  virtual void SetPageSizeReadOnly(XDocSizeDPane* pane, bool readOnly);

  // ---- The scale dialog: a zoom within the limits, 0 when cancelled (and
  // without a dialog).
  virtual double RunScaleDialog(double zoom, double minimum, double maximum);
};

// Null uninstalls.
void InstallDocViewSide(DocViewSide* side);
// The installed side, or one that answers as without a canvas and controls.
DocViewSide* GetDocViewSide();
