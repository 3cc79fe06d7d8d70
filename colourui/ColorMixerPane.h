#pragma once
// XColorMixerPane: the colour mixer's only pane. It shows one colour in one
// model as fields with sliders, switches the model (converting the colour),
// edits a spot colour's tint and name, can give the colour a swatch name,
// takes colours from the shared colour panel and from drops on its well,
// and keeps the same-named swatch of the active document in step
// (command 566 up the chain) while swatch auto-update is on.
//
// Shown values and the stored colour: CMYK and the tint as percentages,
// RGB as 0..255, Lab as they are; the Gray field shows ink coverage
// (100 = black) while the stored grey level is a lightness. When a colour
// is shown in whole numbers the values are rounded with RoundToInt (halves
// going down: 2.5 -> 2, -2.5 -> -3) and the rounded values written back.
#include <array>
#include <cstdint>
#include <vector>

#include "colour/ColorObj.h"
#include "foundation/StringHandler.h"
#include "platform/PanelDelegates.h"
#include "widgets/WidgetPane.h"

class XArrowPopupPane;
class XButton;
class XCheckBox;
class XColorWell;
class XDialogTextWButton;
class XIconTextButton;
class XPlacardIconButton;
class XStringText;
class XThemeSlider;

// The mixer's commands.
enum : CommandNumber {
  kMixerSliderMoving = 549,
  kMixerSliderReleased = 550,
  kMixerFieldCommitted = 551,
  kMixerColorPanel = 552,
  kMixerModelCMYK = 554,
  kMixerModelRGB = 555,
  kMixerModelGray = 556,
  kMixerModelLab = 557,
  kMixerWellDrop = 558,
  kMixerModelSpot = 562,
  kMixerShowNameRow = 563,
  kMixerNameActive = 564,
  kMixerAutoUpdate = 565,
  kMixerUpdateSwatch = 566,
  kMixerPanelChanged = 567,
  kMixerPanelClosed = 568,
};

// The mixer's texts, its options pop-up, its alerts.
inline constexpr int32_t kMixerStrings = 5001;
inline constexpr int16_t kMixerOptionsMenu = 352;
inline constexpr int32_t kAlertSpotNamedAsProcess = 722;
inline constexpr int32_t kAlertSpotWithoutName = 723;

// Which model buttons are shown, in the bar's order.
struct MixerModelButtons {
  bool cmyk = true;
  bool rgb = true;
  bool gray = true;
  bool lab = true;
  bool spot = true;
};
// The application's mixer: CMYK, RGB, Gray and Spot, no Lab.
inline constexpr MixerModelButtons kApplicationMixerButtons{true, true, true, false, true};

class XColorMixerPane : public XPane {
  SPIRELLE_CLASS_INFO
 public:
  // The groups of fields, one shown at a time.
  enum Group : int32_t { kGroupCMYK = 0, kGroupRGB = 1, kGroupGray = 2, kGroupLab = 3, kGroupSpot = 4 };
  static constexpr int32_t kGroupCount = 5;

  XColorMixerPane(CView* enclosure, CBureaucrat* supervisor, const MixerModelButtons& buttons, bool optionsPopup,
                  int32_t controlSize);
  ~XColorMixerPane() override;

  bool DoCommand(CommandNumber command, void* argument = nullptr) override;
  void DrawContent(const IntRect& rect) override;

  virtual void UpdateModelIcons();
  virtual void UpdateSpotIcons();
  // Shows a copy of the colour (null: the current one again).
  virtual void ShowColor(const xColorObj* colour, bool wholeNumbers, bool notify);
  // Reads the shown fields into the colour; whether a component or the tint
  // changed (names do not count).
  virtual bool ReadControls();
  virtual bool ApplyControls(bool updateWell, bool updateSliders);
  virtual void GetSentSwatchName(xCFStringHandler* name) const;
  virtual void SwatchRenamed(const xGradient_or_xColor* paint, const xCFStringHandler* name);
  virtual void SendSwatchUpdate(const xCFStringHandler* name);
  virtual bool IsSwatchAutoUpdateActive() const;
  virtual void Collapse(bool userAction);
  virtual XDialogTextWButton* NewNumberField(CView* enclosure, int32_t h, int32_t v, int32_t controlSize);
  virtual void ApplyAppearance();

  static void SliderLiveChanged(void* pane, XThemeSlider* slider, double value);
  static void SliderReleased(void* pane, XThemeSlider* slider, double value);

  // Options (the application sets the first three from its state).
  int32_t itsNameFieldShown = 0;
  int32_t itsSwatchAutoUpdate = 0;
  int32_t itsNameFieldActive = 0;
  int32_t itsSpotNameEditable = 0;

  const xColorObj& GetColor() const { return itsColor; }
  bool IsCollapsed() const { return itsCollapsed != 0; }
  int32_t GetShownGroup() const { return itsShownGroup; }
  // The field and slider of a group's line (0 first), for the mixer window
  // and the tests.
  XDialogTextWButton* GetField(int32_t group, int32_t line) const;
  XThemeSlider* GetSlider(int32_t group, int32_t line) const;
  // A placard icon button, or the gradient icon button in the mini size.
  XButton* GetModelButton(int32_t index) const { return itsModelButtons[size_t(index)]; }
  XColorWell* GetWell() const { return itsWell; }
  XDialogTextWButton* GetNameField() const { return itsNameField; }
  XDialogTextWButton* GetSpotNameField() const { return itsSpotNameField; }
  XIconTextButton* GetColorPanelButton() const { return itsPanelButton; }
  XCheckBox* GetNameActiveBox() const { return itsNameActiveBox; }
  XCheckBox* GetAutoUpdateBox() const { return itsAutoUpdateBox; }
  XArrowPopupPane* GetOptionsPopup() const { return itsOptionsPopup; }
  // Whether pop-up item 565 may be chosen (it is while the name row shows).
  bool IsAutoUpdateItemEnabled() const { return itsAutoUpdateItemEnabled; }
  int32_t GetFullHeight() const { return itsFullHeight; }
  int32_t GetCollapsedHeight() const { return itsCollapsedHeight; }
  int32_t GetPaneWidth() const { return itsPaneWidth; }
  // The content height the pane last asked its window for.
  int32_t GetWantedHeight() const { return itsWantedHeight; }
  const XNSMyColorPanelDelegate& GetPanelDelegate() const { return itsPanelDelegate; }

 private:
  struct Line {
    XStringText* label = nullptr;
    XDialogTextWButton* field = nullptr;
    XThemeSlider* slider = nullptr;
  };
  struct FieldGroup {
    std::vector<Line> lines;
    int32_t height = 0;
  };
  void BuildGroup(int32_t group, const std::vector<int32_t>& labels, double minimum, double maximum, double first,
                  bool percent);
  void ShowGroup(int32_t group);
  void PlaceRows();
  void SetContentHeight(int32_t height);
  void SwitchModel(int32_t buttonIndex);
  void TakeNewColor(xColorObj* colour);
  void OpenColorPanel();
  void ReleaseColorPanel(bool switchButtonOff);
  void ShowSpotNameAlert(int32_t alert, const xCFStringHandler* text);
  Line* LineOfSlider(XThemeSlider* slider, int32_t* group);

  xColorObj itsColor;
  xCFStringHandler itsSentSwatchName;
  int32_t itsCollapsed = 0;
  int32_t itsControlSize = 0;
  int32_t itsShownGroup = -1;
  MixerModelButtons itsButtonFlags{};

  XPane* itsModelBar = nullptr;
  std::array<XButton*, 5> itsModelButtons{};
  XArrowPopupPane* itsOptionsPopup = nullptr;
  bool itsAutoUpdateItemEnabled = false;
  XCheckBox* itsNameActiveBox = nullptr;
  XStringText* itsNameLabel = nullptr;
  XDialogTextWButton* itsNameField = nullptr;
  XCheckBox* itsAutoUpdateBox = nullptr;
  CPane* itsNameSeparator = nullptr;
  CPane* itsSpotSeparator = nullptr;
  XStringText* itsSpotHeading = nullptr;
  XPane* itsNameRow = nullptr;
  XPane* itsWellArea = nullptr;
  XColorWell* itsWell = nullptr;
  XIconTextButton* itsPanelButton = nullptr;
  std::array<FieldGroup, kGroupCount> itsGroups{};
  // Each group's container (first) and its panes.
  std::array<std::vector<CPane*>, kGroupCount> itsGroupPanes{};
  XStringText* itsSpotNameTitle = nullptr;
  XDialogTextWButton* itsSpotNameField = nullptr;
  XStringText* itsSpotNameLabel = nullptr;
  XStringText* itsDescriptionLabel = nullptr;
  XIconTextButton* itsSpotIconButton = nullptr;

  XNSMyColorPanelDelegate itsPanelDelegate;

  int32_t itsPaneWidth = 0;
  int32_t itsFullHeight = 0;
  int32_t itsCollapsedHeight = 0;
  int32_t itsRowsTop = 0;
  int32_t itsNameRowHeight = 0;
  int32_t itsColorAreaHeight = 0;
  int32_t itsWantedHeight = 0;
};
