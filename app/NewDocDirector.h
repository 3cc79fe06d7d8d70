#pragma once
// The new-document dialog: the template sets in a template list, the page
// set-up of the new document (a preset or a free size, orientation, margins,
// page colour, grid, stroke weight), the swatches it starts with (the chosen
// template's colours and a palette's) and its name. OK hands everything to
// the application, which makes the document from the template file when one
// is chosen, else blank. Modeless; at most one is open.
#include <cstdint>
#include <memory>

#include "colour/SwatchList.h"
#include "foundation/PtrArray.h"
#include "framework/DialogDirector.h"

class CFileSystemObject;
class CScrollPane;
class CWindow;
class XApp;
class XColorsList;
class XDialogTextWButton;
class XDisclosureTriangle;
class XDocSetup;
class XIconTextButton;
class XNoTitlePopupPane;
class XPane;
class XPickerButton;
class XStringText;
class XStrokesPopupPane;
class XTemplateFile;
class XTemplatesList;
class XTemplatesSet;
class XThemeSlider;
class xCFStringHandler;
class xGradient_or_xColor;

// Commands of the dialog's own controls.
inline constexpr CommandNumber kNewDocCmdPortrait = 3006;
inline constexpr CommandNumber kNewDocCmdLandscape = 3007;
inline constexpr CommandNumber kNewDocCmdPreset = 3008;
inline constexpr CommandNumber kNewDocCmdCustom = 3009;
inline constexpr CommandNumber kNewDocCmdPalette = 3010;
inline constexpr CommandNumber kNewDocCmdTemplatesOn = 3011;
inline constexpr CommandNumber kNewDocCmdScaleSlider = 3013;
inline constexpr CommandNumber kNewDocCmdFitDescription = 3014;
inline constexpr CommandNumber kNewDocCmdScaleLarger = 5001;
inline constexpr CommandNumber kNewDocCmdScaleSmaller = 5002;
inline constexpr CommandNumber kNewDocCmdPageColour = 12039;
inline constexpr CommandNumber kNewDocCmdSet = 12204;
inline constexpr CommandNumber kNewDocCmdTemplatePrefs = 12215;
inline constexpr CommandNumber kNewDocCmdOneWindow = 12032;
inline constexpr CommandNumber kNewDocCmdTwoWindows = 12033;

// The scale buttons: both first round down to a multiple of 10.
inline int32_t LargerTemplatesScale(int32_t s) { return (s / 10 < 9 ? s / 10 : 9) * 10 + 10; }
inline int32_t SmallerTemplatesScale(int32_t s) { return (s / 10 > 1 ? s / 10 : 1) * 10 - 10; }

// The new document's swatches: the template's colours, every one even when
// repeated, then the palette's that are not there yet (names compared).
void MergeNewDocumentSwatches(CPtrArray<xGradient_or_xColor>* destination,
                              const CPtrArray<xGradient_or_xColor>* templatePaints,
                              const CPtrArray<xGradient_or_xColor>* palettePaints);

// Where the dialog takes the application's template sets from (the
// application points it at its sets once it keeps them); none without one.
using TemplateSetsSource = const CPtrArray<XTemplatesSet>* (*)();
void SetTemplateSetsSource(TemplateSetsSource source);
const CPtrArray<XTemplatesSet>* GetTemplateSets();

class XNewDocDirector_Templates : public CDialogDirector, public XColorsDoc_MixIn {
  SPIRELLE_CLASS_INFO
 public:
  explicit XNewDocDirector_Templates(XApp* app);
  ~XNewDocDirector_Templates() override;

  // The open dialog, or none.
  static XNewDocDirector_Templates* GetOpen();

  virtual void SetTabHostWindow(CWindow* window);
  // A window going away: when it is the tab host, the window it was tabbed
  // with takes its place (none here: windows have no tabs).
  virtual void ReplaceTabHostWindow(CWindow* window);
  virtual void SetUp(const XDocSetup* setup, const xCFStringHandler* name, const CFileSystemObject* templateFile);
  virtual void Initialise();
  virtual void ReadFields();
  virtual void ShowSetup();
  virtual void FitDescription();
  virtual void TemplateSelectionChanged();
  virtual void SelectionClearedHook() {}
  virtual void FillSetsPopup();
  virtual void TemplatesReloaded();
  virtual void SetTemplatesScale(int32_t scale);
  virtual void LoadSwatches(bool fromTemplate, bool fromPalette);
  virtual void ApplyTemplatesOn();

  bool DoCommand(CommandNumber command, void* argument = nullptr) override;
  void PrepareWindow(CWindow* window) override;

  // ---- What the tests and the application read.
  CWindow* GetTabHost() const { return itsTabHost; }
  XDocSetup* GetSetup() const { return itsSetup.get(); }
  const xCFStringHandler* GetName() const { return itsName.get(); }
  const XTemplateFile* GetTemplate() const { return itsTemplate.get(); }
  XTemplatesList* GetTemplatesList() const { return itsList; }
  XDialogTextWButton* GetWidthField() const { return itsWidthField; }
  XDialogTextWButton* GetHeightField() const { return itsHeightField; }
  XDialogTextWButton* GetNameField() const { return itsNameField; }
  XNoTitlePopupPane* GetPageSizePopup() const { return itsPageSizePopup; }
  XNoTitlePopupPane* GetPalettePopup() const { return itsPalettePopup; }
  XNoTitlePopupPane* GetSetsPopup() const { return itsSetsPopup; }
  XIconTextButton* GetLargerButton() const { return itsLargerButton; }
  XIconTextButton* GetSmallerButton() const { return itsSmallerButton; }
  XDisclosureTriangle* GetTemplatesSwitch() const { return itsTemplatesSwitch; }
  CPtrArray<xGradient_or_xColor>* GetSwatches() const { return itsSwatches; }
  const xCFStringHandler* GetChosenSetName() const { return itsChosenSetName.get(); }
  int32_t GetPageSizeItem() const { return itsPageSizeItem; }
  int32_t GetShortHeight() const { return itsShortHeight; }
  int32_t GetMinimumWidth() const { return itsMinimumWidth; }
  bool IsTemplatesAreaShown() const;

 private:
  void Build();
  void FillPalettePopup();
  void ShowOrientedSize();
  void RememberState();
  void Finish(int32_t result, bool makeDocument);
  static void SliderMoved(void* data, XThemeSlider* slider, double value);
  static void DeleteFinished(void* data);

  XApp* itsApp;
  CWindow* itsTabHost = nullptr;
  std::unique_ptr<XDocSetup> itsSetup;
  std::unique_ptr<xCFStringHandler> itsName;
  std::unique_ptr<XTemplateFile> itsTemplate;
  std::unique_ptr<CPtrArray<xGradient_or_xColor>> itsTemplatePaints;
  std::unique_ptr<CPtrArray<xGradient_or_xColor>> itsPalettePaints;
  int32_t itsPageSizeItem = -1;
  int32_t itsPaletteItem = 1;
  std::unique_ptr<xCFStringHandler> itsChosenSetName;
  int32_t itsMinimumWidth = 0;
  int32_t itsFullHeight = 600;
  int32_t itsShortHeight = 0;
  bool itsFinished = false;

  // Controls (the window's).
  XPane* itsBackground = nullptr;
  XDialogTextWButton* itsNameField = nullptr;
  XNoTitlePopupPane* itsPageSizePopup = nullptr;
  XDialogTextWButton* itsWidthField = nullptr;
  XDialogTextWButton* itsHeightField = nullptr;
  XIconTextButton* itsPortraitButton = nullptr;
  XIconTextButton* itsLandscapeButton = nullptr;
  XDialogTextWButton* itsMarginsField = nullptr;
  XPickerButton* itsPagePicker = nullptr;
  XDialogTextWButton* itsGridField = nullptr;
  XDialogTextWButton* itsStrokeField = nullptr;
  XStrokesPopupPane* itsStrokesPopup = nullptr;
  XIconTextButton* itsRowViewButton = nullptr;
  XIconTextButton* itsTileViewButton = nullptr;
  XNoTitlePopupPane* itsPalettePopup = nullptr;
  XNoTitlePopupPane* itsTwoWindowsPopup = nullptr;
  XDisclosureTriangle* itsTemplatesSwitch = nullptr;
  XPane* itsTemplatesArea = nullptr;
  XNoTitlePopupPane* itsSetsPopup = nullptr;
  XIconTextButton* itsSmallerButton = nullptr;
  XThemeSlider* itsScaleSlider = nullptr;
  XIconTextButton* itsLargerButton = nullptr;
  XPane* itsTemplateBox = nullptr;
  CScrollPane* itsTemplateScroll = nullptr;
  XTemplatesList* itsList = nullptr;
  XStringText* itsDescriptionText = nullptr;
};
