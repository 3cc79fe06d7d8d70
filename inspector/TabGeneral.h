// XTabGeneral: the General tab of the element inspector. It shows and
// applies the element's main parameters. The value fields and mode pop-ups
// that the canvas's drags write are made here (the kind layouts, the other
// controls and the tab's commands join them).
#pragma once

#include <cstdint>

#include "document/InspectorFields.h"
#include "inspector/ElTab.h"

class CDocument;
class XArrowPopupPane;
class XCheckBox;
class XDegsPopupPane;
class XDialogTextWButton;
class XFontPointsPopupPane;
class XFontWell;
class XFreqsPopupPane;
class XIconTextButton;
class XLiveText;
class XMacMenu;
class XNoTitlePopupPane;
class XPercentsPopupPane;
class XStringText;
class XTextRepeatsPopUpPane;
class XThemeImageWell;
class XContrastPopupPane;
class XDegsLineSetRangePopupPane;
class XImagePicturePane;
class XLevelsPopupPane;
class XLineSetNumPopupPane;
class XResolutionPopupPane;
class XSamplePopupPane;
class XTimeLengthPercentsPopupPane;
class XTransparencyPopupPane;

// The mode pop-up items: the reference value or the element's own.
enum : int32_t {
  kWidthOriginalItem = 454,
  kWidthOwnItem = 455,
  kHeightOriginalItem = 456,
  kHeightOwnItem = 457,
  kCenterXOriginalItem = 6901,
  kCenterXOwnItem = 6902,
  kCenterYOriginalItem = 6903,
  kCenterYOwnItem = 6904,
  // The height link: the height equals the width, or is given.
  kHeightEqualsWidthItem = 440,
  kHeightGivenItem = 441,
  // A Base-Line's form: items 2251 to 2254 for LineDefinedAs 0 to 3.
  kLineDefinedAsFirstItem = 2251,
  kLineByStartPointItem = 2251,
  kLineByEndPointItem = 2252,
  kLineByCenterItem = 2253,
  kLineByEndPointsItem = 2254,
  // A round corner's type (0, or any other) and which corner the corner
  // fields show (all alike, then top right, top left, bottom left, bottom
  // right).
  kCornerTypeZeroItem = 14201,
  kCornerTypeOtherItem = 14202,
  kCornerAllItem = 14220,
  kCornerTopRightItem = 14221,
  kCornerTopLeftItem = 14222,
  kCornerBottomLeftItem = 14223,
  kCornerBottomRightItem = 14224,
  // The second offset base follows the first or has its own value; then
  // the second base's and the first base's types 0, 1 (lengths) and 2 (a
  // percentage).
  kOffsetBase2FollowsItem = 432,
  kOffsetBase2OwnItem = 433,
  kOffsetBase2Type0Item = 434,
  kOffsetBase2Type1Item = 435,
  kOffsetBase2Type2Item = 436,
  kOffsetBase1Type0Item = 437,
  kOffsetBase1Type1Item = 438,
  kOffsetBase1Type2Item = 439,
  // The end shifts of an offset curve follow the shift or are their own.
  kSdvYEndFollowsItem = 970,
  kSdvYEndOwnItem = 971,
  kSdvXEndFollowsItem = 973,
  kSdvXEndOwnItem = 974,
};

// The commands of the tab's controls.
enum : int32_t {
  kForwardCommand = 416,
  kReversedCommand = 417,
  kOffsetBase1Command = 431,
  kWidthCommand = 442,
  kStartTCommand = 463,
  kStartTPresetCommand = 464,
  kStartTLiveCommand = 465,
  kClosedPathCommand = 702,
  kSdvYCommand = 972,
  kSdvXCommand = 975,
  kSquareAngularCommand = 14210,
  kSquareLinearCommand = 14211,
};

// The standard control rows of the tab.
inline constexpr int32_t kGeneralRowCount = 8;

class XTabGeneral : public XElTab {
  SPIRELLE_CLASS_INFO
 public:
  XTabGeneral(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h, int32_t v,
                 int32_t horizontalSizing, int32_t verticalSizing);
  ~XTabGeneral() override;

  // Fills the fields from the element (none: fixed defaults). pointIndex is
  // the inspector's selected path point (-1: none), which the path range
  // hands on to the path point editor.
  virtual void ShowAllValues(XElement* element, CDocument* document, int32_t pointIndex);
  // Writes every field that differs from the element's value into it;
  // answers whether anything changed.
  virtual bool ApplyValues(XElement* element, int32_t pointIndex);
  // The length pop-up borrows the shown element: it lets go of it as soon
  // as the tab shows another or none, so that it never outlives the
  // inspector's working copy.
  void SetElement(XElement* element) override;
  void ClearElement() override;
  // The tab's commands: most adjust the tab's own controls and then ask the
  // inspector to apply (402; 401 for the live path start); the ones the
  // tab does not name go to the inspector unchanged, its answer returned.
  bool DoCommand(CommandNumber command, void* argument = nullptr) override;

  // Enables the tab for the inspected element, chooses the layout of its
  // kind (none for a kind without one: the controls keep the previous
  // layout) and sets the mode buttons.
  void ArrangeForElement() override;
  // The base curves' layouts: the Base-Circle's (enable false: the layout
  // with nothing inspected), the Base-Line's and its four sub-layouts, one
  // per line form, the Base-Square's and the Base-Path's.
  virtual void ArrangeBaseCircle(bool enable);
  virtual void ArrangeBaseLine();
  virtual void ArrangeLineByStartPoint();
  virtual void ArrangeLineByEndPoint();
  virtual void ArrangeLineByCenter();
  virtual void ArrangeLineByEndPoints();
  virtual void ArrangeBaseSquare();
  virtual void ArrangeBasePath();
  // Every control enabled, shown and on its default grid, as the
  // constructor leaves the tab before any layout (a field's attached
  // button only where the field shows it).
  void ShowDefaultGrid();
  // The other families' layouts. Their rows come with each family's own
  // layout work; until then they leave the controls as they stand.
  virtual void ArrangeBaseSpiral();
  virtual void ArrangeBaseSpline();
  virtual void ArrangeCut();
  virtual void ArrangeFrame3Cut();
  virtual void ArrangeTriangleCut();
  virtual void ArrangeLineCut();
  virtual void ArrangeGroup();
  virtual void ArrangeImage();
  virtual void ArrangeImageGroup();
  virtual void ArrangeImageMerge();
  virtual void ArrangeText();
  virtual void ArrangeTextOnCurve();
  virtual void ArrangeTextOnCurveBetweenBases();
  virtual void ArrangeCurveOnBase();
  virtual void ArrangeCurveOnBaseWithRastX();
  virtual void ArrangeOffsetCurve();
  virtual void ArrangePolygonCurve();
  virtual void ArrangeCurveBetweenBases();
  virtual void ArrangeCurveBetweenBasesWithRastX();
  virtual void ArrangeSupCurveBetweenBases();
  virtual void ArrangeLineSet();
  virtual void ArrangeRefractionFont();
  virtual void ArrangeScreenObject();
  // Raster images (placed images, image groups, image merges): the three
  // layouts share one body, told which layout runs; the field states that
  // follow the image's file, key object and automatic modes; the image rows'
  // places, clear of the size rows and the thumbnail; the places of the two
  // image command buttons beside the thumbnail by the placed file's state
  // (the dark look keeps them where they stand).
  enum : int32_t { kImageLayoutPlaced, kImageLayoutGroup, kImageLayoutMerge };
  virtual void UpdateImageFieldStates();
  void ArrangeImageRows(int32_t layout);
  void PlaceImageRows(int32_t layout);
  void PlaceImageCommandButtons(bool fileModified);
  // The kind buttons of the tab's top row (their own work comes with the
  // kind pop-ups); run for every element and for none.
  virtual void SetModeButtons();
  // The per-class show and apply operations (groups, cuts, images, texts,
  // line sets, refraction fonts, screens): each checks the element's class
  // itself; the classes' values come with their own work.
  virtual void ShowGroupValues(XElement* element);
  virtual void ShowCutValues(XElement* element);
  virtual void ShowImageValues(XElement* element);
  virtual void ShowTextValues(XElement* element);
  virtual void ShowLineSetValues(XElement* element);
  virtual void ShowRefractionFontValues(XElement* element);
  virtual void ShowScreenValues(XElement* element);
  virtual bool ApplyGroupValues(XElement* element);
  virtual bool ApplyCutValues(XElement* element);
  virtual bool ApplyImageValues(XElement* element);
  virtual bool ApplyTextValues(XElement* element);
  virtual bool ApplyLineSetValues(XElement* element);
  virtual bool ApplyRefractionFontValues(XElement* element);
  virtual bool ApplyScreenValues(XElement* element);
  // The commands of images, texts, cuts, groups, line sets and screens;
  // false for a command that is not theirs (it then goes on to the
  // inspector). Their own work comes with those families.
  virtual bool DoFamilyCommand(CommandNumber command);
  // The sub-layout of a line-form item (2251 to 2254); any other item
  // lays out nothing.
  virtual void ArrangeLineForm(int32_t item);

  // The field that shows the parameter, or null (the global coordinates
  // tab's fields are not here).
  XLiveText* GetField(InspectorField field) const;
  // The mode pop-up of the parameter (the line form's is a pop-up without
  // title, the others arrow pop-ups); null for another.
  XArrowPopupPane* GetModePopup(InspectorPopup popup) const;
  // Selects the item in the mode or line-form pop-up.
  void SelectModeItem(InspectorPopup popup, int32_t command);
  // The command the field sends when edited; 0 for a field that sends the
  // tab's general one.
  static CommandNumber GetFieldCommand(InspectorField field);

  // The families of controls that the kinds' layouts hide before they show
  // their own.
  virtual void HideCommonControls();
  virtual void HideCurveControls();
  virtual void HideImageControls();
  virtual void HideTextControls();
  virtual void HidePathRangeControls();
  virtual void HideShiftControls();
  virtual void HideEndPointControls();
  virtual void HideRadiusControls();
  virtual void HideRangeControls(bool startT, bool deltaT, bool startArc, bool deltaArc);
  virtual void HideSizeControls();
  virtual void HideOffsetBaseControls();
  virtual void HideCutControls();
  virtual void HideGroupControls();
  virtual void HideLineSetControls();
  virtual void HideRefractionFontControls();
  virtual void HideScreenControls();
  // Places the round-corner rows for the element's corners and the type of
  // the corner shown (the record's first member); shows or hides them only
  // while the layout shows the check box. Answers what the last call
  // answered (callers ignore it).
  virtual int32_t ArrangeCornerRows(const XElement* element, const int32_t* cornerRecord);
  virtual void HideCornerControls();
  // Hands every control to the application's colour hook of its kind.
  virtual void ApplyControlColors();
  // The closed-path switch of a free path and the path point editor.
  virtual int32_t ApplyPathRange(XElement* element, int32_t pointIndex);
  virtual void ShowPathRange(XElement* element, int32_t pointIndex, int32_t extra);
  // The refraction-font window's stripes of the element (0 without it).
  virtual int32_t ApplyRefractionFontWindow(XElement* element);
  virtual void ShowRefractionFontWindow();
  // The application's length unit and its number of decimals, which every
  // length field of the tab shows its value in (the angle and per-cent
  // fields take the decimals alone).
  static void SetLengthFormat(int32_t unit, int32_t decimals);
  static int32_t GetLengthUnit();
  static int32_t GetLengthDecimals();
  // The element's position and size rows (the show operations fill them).
  virtual void ShowPositionAndSize(XElement* element);

  // The tab, its setka tab and the text-string field's native text view.
  void Show() override;
  void Hide() override;

  // Kind pop-ups and their label.
  XStringText* itsKindLabel = nullptr;
  XArrowPopupPane* itsBaseKindPopup = nullptr;
  XArrowPopupPane* itsCutKindPopup = nullptr;
  XArrowPopupPane* itsGroupKindPopup = nullptr;
  XArrowPopupPane* itsCurveKindPopup = nullptr;
  XArrowPopupPane* itsCurveKindPopup2 = nullptr;

  // Frequency, phase and ratio.
  XStringText* itsFreqLabel2 = nullptr;
  XStringText* itsFreqLabel = nullptr;
  XLiveText* itsFreqText = nullptr;
  XFreqsPopupPane* itsFreqPopup = nullptr;
  XStringText* itsPhasaGradLabel = nullptr;
  XLiveText* itsPhasaGradText = nullptr;
  XDegsPopupPane* itsPhasaGradPopup = nullptr;
  XStringText* itsRatioLabel = nullptr;
  XLiveText* itsRatioText = nullptr;
  XPercentsPopupPane* itsRatioPopup = nullptr;
  XPercentsPopupPane* itsRatioPopup2 = nullptr;
  XPercentsPopupPane* itsRatioPopup3 = nullptr;

  // Radii.
  XStringText* itsRBeginLabel = nullptr;
  XLiveText* itsRBeginText = nullptr;
  XStringText* itsREndLabel = nullptr;
  XLiveText* itsREndText = nullptr;
  XStringText* itsRPowerLabel = nullptr;
  XLiveText* itsRPowerText = nullptr;

  // Round corners and square mode.
  XCheckBox* itsRoundCornersCheck = nullptr;
  XStringText* itsCornerWidthLabel = nullptr;
  XLiveText* itsCornerWidthText = nullptr;
  XStringText* itsCornerHeightLabel = nullptr;
  XLiveText* itsCornerHeightText = nullptr;
  XStringText* itsCornerCompLabel = nullptr;
  XArrowPopupPane* itsCornerTypePopup = nullptr;
  XArrowPopupPane* itsCornerPopup = nullptr;
  XLiveText* itsCornerCompText = nullptr;
  XLiveText* itsCornerAngleText = nullptr;
  XIconTextButton* itsSquareAngularButton = nullptr;
  XIconTextButton* itsSquareLinearButton = nullptr;

  // Centre, end points, line form, rotation and direction.
  XStringText* itsCenterXLabel = nullptr;
  XLiveText* itsCenterXText = nullptr;
  XArrowPopupPane* itsCenterXModePopup = nullptr;
  XStringText* itsCenterYLabel = nullptr;
  XLiveText* itsCenterYText = nullptr;
  XArrowPopupPane* itsCenterYModePopup = nullptr;
  XStringText* itsStartXLabel = nullptr;
  XLiveText* itsStartXText = nullptr;
  XStringText* itsStartYLabel = nullptr;
  XLiveText* itsStartYText = nullptr;
  XStringText* itsEndXLabel = nullptr;
  XLiveText* itsEndXText = nullptr;
  XStringText* itsEndYLabel = nullptr;
  XLiveText* itsEndYText = nullptr;
  XStringText* itsLineDefinedAsLabel = nullptr;
  XNoTitlePopupPane* itsLineDefinedAsPopup = nullptr;
  XStringText* itsRotationGradLabel = nullptr;
  XLiveText* itsRotationGradText = nullptr;
  XDegsPopupPane* itsRotationGradPopup = nullptr;
  XDegsPopupPane* itsRotationGradPopup2 = nullptr;
  XStringText* itsDirectionLabel = nullptr;
  XIconTextButton* itsForwardButton = nullptr;
  XIconTextButton* itsReversedButton = nullptr;

  // Path range.
  XStringText* itsStartTLabel = nullptr;
  XLiveText* itsStartTText = nullptr;
  XPercentsPopupPane* itsStartTPopup = nullptr;
  XStringText* itsDeltaTLabel = nullptr;
  XLiveText* itsDeltaTText = nullptr;
  // The time-length pop-up's own class comes with the inspector's pop-ups.
  XTimeLengthPercentsPopupPane* itsDeltaTPopup = nullptr;
  XStringText* itsStartArcLabel = nullptr;
  XLiveText* itsStartArcText = nullptr;
  XDegsPopupPane* itsStartArcPopup = nullptr;
  XStringText* itsDeltaArcLabel = nullptr;
  XLiveText* itsDeltaArcText = nullptr;
  XDegsPopupPane* itsDeltaArcPopup = nullptr;
  XCheckBox* itsTRangeCheck = nullptr;

  // Width and height.
  XStringText* itsWidthLabel = nullptr;
  XLiveText* itsWidthText = nullptr;
  XArrowPopupPane* itsWidthModePopup = nullptr;
  XStringText* itsHeightLabel = nullptr;
  XLiveText* itsHeightText = nullptr;
  XArrowPopupPane* itsHeightModePopup = nullptr;
  XArrowPopupPane* itsHeightLinkPopup = nullptr;

  // Offset bases.
  XStringText* itsOffsetBase1Label = nullptr;
  XLiveText* itsOffsetBase1Text = nullptr;
  XArrowPopupPane* itsOffsetBase1TypePopup = nullptr;
  XStringText* itsOffsetBase2Label = nullptr;
  XLiveText* itsOffsetBase2Text = nullptr;
  XArrowPopupPane* itsOffsetBase2TypePopup = nullptr;

  // Shift, spacing and rotation of curves.
  XStringText* itsRastXLabel = nullptr;
  XLiveText* itsRastXText = nullptr;
  XStringText* itsRastYLabel = nullptr;
  XLiveText* itsRastYText = nullptr;
  XStringText* itsSdvXLabel = nullptr;
  XLiveText* itsSdvXText = nullptr;
  XStringText* itsSdvYLabel = nullptr;
  XLiveText* itsSdvYText = nullptr;
  XStringText* itsSdvXEndLabel = nullptr;
  XLiveText* itsSdvXEndText = nullptr;
  XArrowPopupPane* itsSdvXEndPopup = nullptr;
  XStringText* itsSdvYEndLabel = nullptr;
  XLiveText* itsSdvYEndText = nullptr;
  XArrowPopupPane* itsSdvYEndPopup = nullptr;
  XStringText* itsPovorotGradLabel = nullptr;
  XLiveText* itsPovorotGradText = nullptr;
  XDegsPopupPane* itsPovorotGradPopup = nullptr;

  // Image.
  XImagePicturePane* itsImagePicture = nullptr;
  XStringText* itsTransparencyLabel = nullptr;
  XIconTextButton* itsTransparencyIcon = nullptr;
  XLiveText* itsTransparencyText = nullptr;
  XTransparencyPopupPane* itsTransparencyPopup = nullptr;
  XStringText* itsResolutionLabel = nullptr;
  XIconTextButton* itsResolutionIcon = nullptr;
  XLiveText* itsResolutionText = nullptr;
  XResolutionPopupPane* itsResolutionPopup = nullptr;
  XStringText* itsLevelsLabel = nullptr;
  XIconTextButton* itsLevelsIcon = nullptr;
  XLiveText* itsLevelsText = nullptr;
  XLevelsPopupPane* itsLevelsPopup = nullptr;
  XStringText* itsSampleSizeLabel = nullptr;
  XIconTextButton* itsSampleIcon = nullptr;
  XLiveText* itsSampleSizeText = nullptr;
  XSamplePopupPane* itsSampleTypePopup = nullptr;
  XStringText* itsBrightnessLabel = nullptr;
  XIconTextButton* itsBrightnessIcon = nullptr;
  XLiveText* itsBrightnessText = nullptr;
  XPercentsPopupPane* itsBrightnessPopup = nullptr;
  XStringText* itsContrastLabel = nullptr;
  XIconTextButton* itsContrastIcon = nullptr;
  XLiveText* itsContrastText = nullptr;
  XLiveText* itsContrastAutoText = nullptr;
  XContrastPopupPane* itsContrastPopup = nullptr;
  XIconTextButton* itsImageCommandButton1 = nullptr;
  XIconTextButton* itsImageCommandButton2 = nullptr;
  XIconTextButton* itsImageCommandButton3 = nullptr;
  XCheckBox* itsAutoFillCheck = nullptr;
  XNoTitlePopupPane* itsAutoFillPopup = nullptr;
  XCheckBox* itsImageOptionCheck = nullptr;

  // Text.
  XFontWell* itsFontWell = nullptr;
  XIconTextButton* itsFontButton = nullptr;
  XStringText* itsTextStringLabel = nullptr;
  XDialogTextWButton* itsTextStringField = nullptr;
  XIconTextButton* itsTextStringButton = nullptr;
  XIconTextButton* itsAlignLeftButton = nullptr;
  XIconTextButton* itsAlignCenterButton = nullptr;
  XIconTextButton* itsAlignRightButton = nullptr;
  XIconTextButton* itsTextForwardButton = nullptr;
  XIconTextButton* itsTextReversedButton = nullptr;
  XStringText* itsFontSizeLabel = nullptr;
  XLiveText* itsFontSizeText = nullptr;
  XFontPointsPopupPane* itsFontSizePopup = nullptr;
  XFontPointsPopupPane* itsFontSizePopup2 = nullptr;
  XPercentsPopupPane* itsFontSizeScalePopup = nullptr;
  XStringText* itsLineSpacingLabel = nullptr;
  XLiveText* itsLineSpacingText = nullptr;
  XFontPointsPopupPane* itsLineSpacingPopup = nullptr;
  XArrowPopupPane* itsTextUnitsPopup1 = nullptr;
  XArrowPopupPane* itsTextUnitsPopup2 = nullptr;
  XArrowPopupPane* itsTextUnitsPopup3 = nullptr;
  XStringText* itsTrackingLabel = nullptr;
  XLiveText* itsTrackingText = nullptr;
  XArrowPopupPane* itsTextUnitsPopup4 = nullptr;
  XArrowPopupPane* itsTextUnitsPopup5 = nullptr;
  XStringText* itsCharRotationLabel = nullptr;
  XLiveText* itsCharRotationText = nullptr;
  XDegsPopupPane* itsCharRotationPopup = nullptr;
  XStringText* itsTextRepeatsLabel = nullptr;
  XLiveText* itsTextRepeatsText = nullptr;
  XTextRepeatsPopUpPane* itsTextRepeatsPopup = nullptr;
  XStringText* itsBaselineLabel = nullptr;
  XLiveText* itsBaselineText = nullptr;
  XArrowPopupPane* itsTextUnitsPopup6 = nullptr;

  // Cut tiling.
  XCheckBox* itsTilesActiveCheck = nullptr;
  XStringText* itsHorizontalTilesLabel = nullptr;
  XLiveText* itsHorizontalTilesText = nullptr;
  XStringText* itsVerticalTilesLabel = nullptr;
  XLiveText* itsVerticalTilesText = nullptr;
  XIconTextButton* itsTilesActionTileButton = nullptr;
  XIconTextButton* itsTilesActionClipButton = nullptr;
  XIconTextButton* itsFrame3CutsButton1 = nullptr;
  XIconTextButton* itsFrame3CutsButton2 = nullptr;
  XIconTextButton* itsHorizontalTilesDirButton2 = nullptr;
  XIconTextButton* itsHorizontalTilesDirButton = nullptr;
  XIconTextButton* itsVerticalTilesDirButton = nullptr;
  XIconTextButton* itsVerticalTilesDirButton2 = nullptr;

  // Group.
  XStringText* itsGroupSameLabel = nullptr;
  XCheckBox* itsGroupSameStroke1Check = nullptr;
  XCheckBox* itsGroupSameStrokeColorCheck = nullptr;
  XCheckBox* itsGroupSameFill1Check = nullptr;
  XCheckBox* itsGroupSameFillColorCheck = nullptr;
  XCheckBox* itsGroupSameStrokeCheck = nullptr;
  XStringText* itsGroupJoinLabel = nullptr;
  XCheckBox* itsGroupJoinPathsCheck = nullptr;
  XNoTitlePopupPane* itsGroupJoinTypePopup = nullptr;
  XCheckBox* itsGroupJoinCloseCheck = nullptr;

  // Line set.
  XStringText* itsLinesRotationLabel = nullptr;
  XLiveText* itsLinesRotationText = nullptr;
  XLiveText* itsLinesRotationAutoText = nullptr;
  XDegsLineSetRangePopupPane* itsLinesRotationPopup = nullptr;
  XStringText* itsLinesDistanceLabel = nullptr;
  XLiveText* itsLinesDistanceText = nullptr;
  XStringText* itsLinesGroupLabel = nullptr;
  XStringText* itsLinesGroupTypeLabel = nullptr;
  XNoTitlePopupPane* itsLinesGroupTypePopup = nullptr;
  XStringText* itsLinesNumLabel = nullptr;
  XLiveText* itsLinesNumText = nullptr;
  XLiveText* itsLinesNumAutoText = nullptr;
  XLineSetNumPopupPane* itsLinesNumPopup = nullptr;
  XLineSetNumPopupPane* itsLinesNumPopup2 = nullptr;
  XStringText* itsNextSetRotationLabel = nullptr;
  XLiveText* itsNextSetRotationText = nullptr;
  XLiveText* itsNextSetRotationAutoText = nullptr;
  XDegsLineSetRangePopupPane* itsNextSetRotationPopup = nullptr;
  XStringText* itsNextGroupRotationLabel = nullptr;
  XLiveText* itsNextGroupRotationText = nullptr;
  XLiveText* itsNextGroupRotationAutoText = nullptr;
  XDegsLineSetRangePopupPane* itsNextGroupRotationPopup = nullptr;
  XStringText* itsLinesDetailsLabel = nullptr;
  XLiveText* itsLinesDetailsText = nullptr;

  // Refraction font.
  XStringText* itsRefractionValueLabel = nullptr;
  XLiveText* itsRefractionValueText = nullptr;
  XCheckBox* itsRefractionCheck = nullptr;
  XStringText* itsRefractionModeLabel = nullptr;
  XNoTitlePopupPane* itsRefractionModePopup = nullptr;
  XIconTextButton* itsRefractionCommandButton = nullptr;

  // Screen object.
  XIconTextButton* itsScreenCommandButton = nullptr;
  XStringText* itsScreenTypeLabel = nullptr;
  XNoTitlePopupPane* itsScreenTypePopup = nullptr;
  XStringText* itsScreenOptionLabel1 = nullptr;
  XNoTitlePopupPane* itsScreenOptionPopup1 = nullptr;
  XStringText* itsScreenOptionLabel2 = nullptr;
  XNoTitlePopupPane* itsScreenOptionPopup2 = nullptr;
  XStringText* itsScreenResolutionLabel = nullptr;
  XLiveText* itsScreenResolutionText = nullptr;
  XStringText* itsScreenIterationsLabel = nullptr;
  XLiveText* itsScreenIterationsText = nullptr;
  XStringText* itsScreenParam1Label = nullptr;
  XLiveText* itsScreenParam1Text = nullptr;
  XStringText* itsScreenParam2Label = nullptr;
  XLiveText* itsScreenParam2Text = nullptr;
  XStringText* itsScreenParam3Label = nullptr;
  XLiveText* itsScreenParam3Text = nullptr;
  XStringText* itsScreenParam4Label = nullptr;
  XLiveText* itsScreenParam4Text = nullptr;
  XStringText* itsScreenParam5Label = nullptr;
  XLiveText* itsScreenParam5Text = nullptr;
  XStringText* itsScreenParam6Label = nullptr;
  XLiveText* itsScreenParam6Text = nullptr;
  XStringText* itsScreenSeedLabel = nullptr;
  XLiveText* itsScreenSeedText = nullptr;
  XLiveText* itsScreenSeedAutoText = nullptr;
  XArrowPopupPane* itsScreenOptionPopup3 = nullptr;
  XStringText* itsScreenPercentLabel = nullptr;
  XLiveText* itsScreenPercentText = nullptr;
  XPercentsPopupPane* itsScreenPercentPopup = nullptr;
  XStringText* itsScreenCellSizeLabel = nullptr;
  XLiveText* itsScreenCellSizeText = nullptr;
  XArrowPopupPane* itsScreenOptionPopup4 = nullptr;
  XStringText* itsScreenMinDotLabel = nullptr;
  XLiveText* itsScreenMinDotText = nullptr;
  XStringText* itsScreenMaxDotLabel = nullptr;
  XLiveText* itsScreenMaxDotText = nullptr;
  XStringText* itsScreenWhiteLabel = nullptr;
  XLiveText* itsScreenWhiteText = nullptr;
  XPercentsPopupPane* itsScreenWhitePopup = nullptr;
  XStringText* itsScreenBlackLabel = nullptr;
  XLiveText* itsScreenBlackText = nullptr;
  XPercentsPopupPane* itsScreenBlackPopup = nullptr;

  // The layout grid (pixels): the tops of the standard rows (row 1 first),
  // a preset pop-up's offset within its row, the left edges of the preset
  // pop-ups and the value fields, and the right edge the labels end at.
  int32_t itsRowTops[kGeneralRowCount] = {};
  int32_t itsPopupTop = 0;
  int32_t itsPopupLeft = 0;
  int32_t itsFieldLeft = 0;
  int32_t itsLabelLeft = 0;
  // Icon buttons: their offset within a row, the corner style of a pair
  // (999: the pair's own, 2 and 3) and the left edges of the three columns.
  int32_t itsIconButtonTop = 0;
  int32_t itsIconButtonStyle = 0;
  int32_t itsModeButtonLeft = 0;
  int32_t itsModeButtonLeft2 = 0;
  int32_t itsModeButtonLeft3 = 0;
  // The image command buttons beside the thumbnail (computed only while
  // the shift is not 0).
  int32_t itsImageRowShift = 0;
  int32_t itsImageButtonsLeft = 0;
  int32_t itsImageButtonsTop = 0;
  int32_t itsImageButtonsGap = 0;
  int32_t itsImageButtonsBottom = 0;
  // Which round corner the corner fields show: 0 all alike, 1 top right,
  // 2 top left, 3 bottom left, 4 bottom right.
  int32_t itsCornerChoice = 0;
  // The closed state of a free path as the closed-path switch last showed
  // it (-1 before any): the switch is the user's only while it still says
  // that; a path closed or opened elsewhere (the path tool's close) keeps
  // its new state.
  int32_t itsShownPathClosed = -1;
  // The centre the position rows last showed: a free path's centre follows
  // its points (the path tool moves them), so an untouched centre field
  // keeps the centre the points give.
  double itsShownCenterX = 0, itsShownCenterY = 0;

  CDocument* itsInspectedDocument = nullptr;

  // Line sets, refraction fonts and screen objects (TabGeneralLineSets.cpp,
  // TabGeneralScreen.cpp): the commands of their pop-ups (false for a
  // command that is not theirs); a row's value field or its stand-in for a
  // computed value, one of the two shown; the line set's angles shown again
  // (after its layout computed them); the screen rows that follow the
  // stored type and seed kind; the clock a new fixed seed reads (null: the
  // local date and time, as yyyyMMddHHmmss).
  bool DoLineSetCommand(CommandNumber command);
  bool DoScreenCommand(CommandNumber command);
  void ShowAutoPair(XLiveText* field, XLiveText* autoField, bool automatic);
  void ShowLineSetAngles(XElement* element);
  void ShowScreenTypeRows(XElement* element);
  void ShowScreenSeedRows(int32_t storedType);
  static void SetDateTimeClock(uint64_t (*clock)());
  // The marks of the screen white pop-up's menu, set just before it opens:
  // its preset matching the field and the remove item by the screen
  // object; false (nothing marked) for another menu or element. The tab's
  // menu update calls it first.
  bool UpdateScreenWhiteMarks(XMacMenu* menu);
  // The size, angle and centre rows the three layouts share, and their
  // hide operations (the family's own group kept).
  void ShowCommonSizeRows();
  void HideForLineSetFamily(bool lineSet, bool refractionFont, bool screen);

 private:
  // Puts every field, label and preset pop-up on the default grid.
  void PlaceDefaultGrid();
  // What a layout shows in one row.
  struct RowSpec {
    int32_t row;  // from 1
    XStringText* label;
    int32_t labelText;  // 0: the label keeps its text
    XLiveText* field;
    XLiveText* after;  // the field it follows in tabbing; null: not moved
    int32_t liveTitle;  // 0: none set
    bool ranged;
    double minimum, maximum;
    CPane* popup;  // the row's preset or mode pop-up, or null
    bool enable;   // the row's controls are enabled (or disabled)
  };
  void ShowRow(const RowSpec& spec);
  template <size_t N>
  void ShowRows(const RowSpec (&rows)[N]) {
    for (const RowSpec& r : rows) ShowRow(r);
  }
  // A Base-Line sub-layout: the four rows from row 2 down.
  void ArrangeLineRows(const RowSpec (&rows)[4]);
  // Puts the values the new line form shows into its fields (from the
  // element's geometry in its current form).
  void FillLineFormFields(const XElement* element, int32_t form);
  // Asks the inspector to apply the tab (402, or 401 while live).
  bool SendApply(bool live = false);
  // The command handlers of the geometric controls.
  bool DoOffsetBaseCommand(CommandNumber command);
  bool DoSizeCommand(CommandNumber command);
  bool DoPathRangeCommand(CommandNumber command);
  bool DoCurveShiftCommand(CommandNumber command);
  bool DoLineFormCommand(CommandNumber command);
  bool DoSquareModeCommand(CommandNumber command);
  // Limits the path length so that the used part ends at the path's end
  // at the latest (an open free path only).
  void LimitPathLength(const XElement* element);
  // The rows shared by the Base-Circle and the Base-Square layouts.
  void ArrangeCircleRows(bool enable, bool placeArcs);
  // The closed-path switch follows a path closed or opened elsewhere since
  // it was shown, unless the user has changed it.
  void FollowPathClosedElsewhere(XElement* element);
  // Shows the values of the corner record in the corner fields.
  void ShowCornerRecord(int32_t type, double width, double height, double comp, double angle);
  // The fields' display units and decimals, last in every show.
  void ApplyLengthFormat();

  // Curves, spirals, splines and groups (TabGeneralCurves.cpp,
  // TabGeneralGroupValues.cpp): the row kinds the curve layouts are made
  // of, shown from row 1 down, each field tabbing after the one above.
  enum class CurveRowKind {
    kFrequency, kPhase, kRastY, kRastX, kSdvY, kSdvX, kPovorotGrad, kOffsetBase1, kOffsetBase2, kRatio
  };
  RowSpec CurveRow(CurveRowKind kind, int32_t row, XLiveText* after);
  void ShowCurveRows(const CurveRowKind* kinds, int32_t count);
  // The hide operations of the curve layouts on one base and between two
  // (shift: the shift and spacing rows too).
  void HideForCurveOnBase();
  void HideForCurveBetweenBases(bool shift);
  // The direction label and buttons of a spiral or a spline, enabled.
  void ShowBaseDirection(int32_t forwardHelp, int32_t forwardImage, int32_t reversedHelp, int32_t reversedImage);
  // Cuts and frames: an icon button at column 1 or 2 of a row with its help
  // text and image (enabled, moved, redrawn); the corner style of a pair's
  // button, its own (first 2, second 3) when the tab's style is 999; the
  // controls every cut layout hides (the line cut the other angle pop-up,
  // the third frame not its two cut buttons), and the hide operations.
  void PlaceCutButton(XIconTextButton* button, int32_t column, int32_t row, int32_t help, int32_t image);
  void SetCutButtonStyle(XIconTextButton* button, int32_t pairStyle);
  void HideForCutLayout(bool lineCut, bool frame3);

  // Texts (TabGeneralTexts.cpp, TabGeneralFamilyCommands.cpp,
  // TabGeneralMenuMarks.cpp): the repeats of a text on a curve, shown again
  // after the inspector recalculated it (the automatic count may change);
  // the marks of the kind and option items of the pop-ups, set as a menu
  // opens; the row kinds of the text layouts, from row 2 down, each field
  // tabbing after the one above; the character rotation's type items, only
  // on a text on one base; the family commands by family, and the text
  // result sent when the text values changed.
 public:
  virtual void ShowTextOnCurveValues(XElement* element);
  void UpdateMenu(XMacMenu* menu, CPane* popupPane) override;

 private:
  enum class TextRowKind {
    kCharRotation, kTracking, kLineSpacingText, kLineSpacingOnCurve, kBaselineOnBase, kBaselineBetweenBases,
    kRepeats, kStart, kRotation, kCenterX, kCenterY
  };
  void ShowTextBlock(bool betweenBases);
  RowSpec TextRow(TextRowKind kind, int32_t row, XLiveText* after);
  XLiveText* ShowTextRow(TextRowKind kind, int32_t row, XLiveText* after);
  void ShowTextRows(const TextRowKind* kinds, int32_t count);
  void PlaceTextBlock();
  void ArrangeTextOnCurveRows(bool betweenBases);
  void SetCharRotationTypeItems(bool present);
  bool DoImageCommand(CommandNumber command);
  bool DoTextCommand(CommandNumber command);
  bool DoCutTilingCommand(CommandNumber command);
  bool DoGroupCommand(CommandNumber command);
  bool ApplyTextAndSend(CommandNumber result);
};
