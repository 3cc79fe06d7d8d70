// XDocSizeDPane: the document window's page set-up pane. It shows and edits
// a copy of the document's set-up: the page format chosen from the
// application's page-size presets or a custom size, width and height,
// orientation, preview margins, grid size, default stroke weight and a free
// description. The document, its supervisor, receives the pane's commands,
// reads the fields back (ReadBackSetup) and applies the result.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/Toolbox.h"
#include "widgets/WidgetPane.h"

class XDialogTextWButton;
class XDocSetup;
class XEventTimer;
class XGroupBox;
class XIconTextButton;
class XNoTitlePopupPane;
class XPickerButton;
class XStrokesPopupPane;
class xCFStringHandler;

// One of the application's page-size presets (points).
struct PageSizePreset {
  std::string name;
  double width = 0;
  double height = 0;
};
// The application's page-size presets as the pane offers them; the shell
// sets them from its preferences (none until then).
void SetPageSizePresets(const std::vector<PageSizePreset>& presets);
const std::vector<PageSizePreset>& GetPageSizePresets();

// The pane's commands and the change codes ReadBackSetup answers.
enum : int32_t {
  kSizePaneTyped = 3000,
  kSizePaneMargins = 3001,
  kSizePaneStroke = 3002,
  kSizePaneGrid = 3003,
  kSizePaneDescription = 3004,
  kSizePaneSize = 3005,
  kSizePaneOrientation0 = 3006,
  kSizePaneOrientation1 = 3007,
  kSizePaneNamedSize = 3008,
  kSizePaneCustomSize = 3009,
  kSizePanePageColour = 12039,
  kSetupChangedSize = 89,
  kSetupChangedDescription = 90,
  kSetupChangedMargins = 91,
  kSetupChangedStroke = 92,
  kSetupChangedGrid = 104,
};

// What changed in the application's settings.
struct SizePaneSettingsChange {
  bool unitsChanged = false;
  bool pageSizesChanged = false;
  bool strokesChanged = false;
};

// The shades of the pane's dark-appearance variant: black lightened by the
// application's shades 2 (background), 26 (line and stroke) and 1 (panel),
// and by 0.25 (shadow).
struct SizePaneShades {
  RGBColor16 background{0, 0, 0};
  RGBColor16 line{0, 0, 0};
  RGBColor16 shadow{0, 0, 0};
  RGBColor16 panel{0, 0, 0};
  RGBColor16 stroke{0, 0, 0};
};

class XDocSizeDPane : public XPane {
  SPIRELLE_CLASS_INFO
 public:
  XDocSizeDPane(bool bubble, CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h,
                int32_t v, int32_t horizontalSizing, int32_t verticalSizing);
  ~XDocSizeDPane() override;

  // The bubble's outline (left open) added to the context's path; the
  // rectangle in the drawing coordinates of panes (y up).
  virtual void DrawPageCorner(host::GraphicsContext* context, double x, double y, double width, double height);
  // True when handled.
  virtual bool HandleSizeCommand(int32_t command);
  virtual void SetDocSetup(const XDocSetup* setup);
  // The fields read back into the pane's set-up: which part changed (89
  // size, 91 margins, 104 grid, 92 stroke weight, 90 description; the last
  // of these when several), 0 for nothing.
  virtual int32_t ReadBackSetup();
  virtual void ApplySettingsChange(const SizePaneSettingsChange& change);
  // 1: the values stay readable but nothing can be edited.
  virtual void SetEditingEnabled(int32_t locked);
  // The typing timer's tick: the description is handed to the supervisor
  // (command 3004) when it changed, while its field has the focus.
  virtual void CommitTypedSize();

  bool DoCommand(CommandNumber command, void* argument) override;
  void DrawContent(const IntRect& rect) override;
  bool GetDrawBounds(IntRect* bounds) override;

  // The pointer's distance from the pane's right edge (the window's button
  // that shows the pane lies above it); none keeps half the width.
  void SetButtonOffset(int32_t offset);
  // The narrowest the pane's rows fit in.
  int32_t GetMinimumWidth() const { return itsMinimumWidth; }
  XPickerButton* GetPagePicker() const { return itsPagePicker; }
  XStrokesPopupPane* GetStrokesPopup() const { return itsStrokesPopup; }
  const XDocSetup* GetSetup() const { return itsSetup; }
  int32_t GetPresetIndex() const { return itsPresetIndex; }
  XNoTitlePopupPane* GetFormatPopup() const { return itsFormatPopup; }
  XDialogTextWButton* GetWidthField() const { return itsWidthField; }
  XDialogTextWButton* GetHeightField() const { return itsHeightField; }
  XDialogTextWButton* GetMarginsField() const { return itsMarginsField; }
  XDialogTextWButton* GetGridField() const { return itsGridField; }
  XDialogTextWButton* GetStrokeField() const { return itsStrokeField; }
  XDialogTextWButton* GetDescriptionField() const { return itsDescriptionField; }
  XGroupBox* GetDescriptionBox() const { return itsDescriptionBox; }
  XIconTextButton* GetOrientationButton(int32_t orientation) const {
    return orientation == 0 ? itsOrientation0 : itsOrientation1;
  }
  XEventTimer* GetTypingTimer() const { return itsTypingTimer; }
  const SizePaneShades& GetDarkShades() const { return itsDarkShades; }

 private:
  static void TimerTick(void* userData, int32_t tag, XEventTimer* timer);
  void FillPresets();
  // The pop-up's item of the set-up's format (the custom item when none).
  void SyncPresets();
  void ShowOrientedSize();
  void EnableSizeFields();
  bool IsCustomChosen();

  bool itsBubble = false;
  XDocSetup* itsSetup = nullptr;  // owned
  int32_t itsPresetIndex = -1;
  XPane* itsContent = nullptr;
  double itsShadowOffset[2] = {2, -2};
  double itsShadowBlur = 3;
  int32_t itsNotchHeight = 10;
  int32_t itsHalfWidth = 0;
  int32_t itsMarginH = 0;
  int32_t itsMarginV = 0;
  int32_t itsBottomInset = 9;
  SizePaneShades itsDarkShades;
  XEventTimer* itsTypingTimer = nullptr;
  int32_t itsEditingLocked = 0;
  XNoTitlePopupPane* itsFormatPopup = nullptr;
  XDialogTextWButton* itsWidthField = nullptr;
  XDialogTextWButton* itsHeightField = nullptr;
  XIconTextButton* itsOrientation0 = nullptr;
  XIconTextButton* itsOrientation1 = nullptr;
  XDialogTextWButton* itsMarginsField = nullptr;
  XDialogTextWButton* itsGridField = nullptr;
  XDialogTextWButton* itsStrokeField = nullptr;
  XDialogTextWButton* itsDescriptionField = nullptr;
  XGroupBox* itsDescriptionBox = nullptr;
  XPickerButton* itsPagePicker = nullptr;
  XStrokesPopupPane* itsStrokesPopup = nullptr;
  int32_t itsMinimumWidth = 0;
};

namespace docwindow {
// The document's page set-up reaches the window's set-up pane and canvas
// through these (installed with the window's sides; the previous side comes
// back when uninstalled).
void InstallPageSetupPaneSide();
void UninstallPageSetupPaneSide();
}  // namespace docwindow
