#include "inspector/TabGeneral.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

#include "element_kinds/TextCommon.h"
#include "elements/Element.h"
#include "elements/ElementAngles.h"
#include "elements/ElementKinds.h"
#include "inspector/ElemDialoging.h"
#include "inspector/InspectorFieldValues.h"
#include "inspector/LiveText.h"
#include "widgets/ControlMetrics.h"
#include "widgets/PopupPanes.h"
#include "widgets/StringText.h"
#include "widgets/ValuePopups.h"
#include "widgets/CheckBox.h"
#include "widgets/DialogTextWButton.h"
#include "widgets/FontWell.h"
#include "widgets/IconTextButton.h"
#include "widgets/ImageWell.h"
#include "framework/PopupMenu.h"
#include "framework/MacMenu.h"
#include "inspector/ControlColors.h"
#include "inspector/ComputedPopups.h"
#include "inspector/FrequencyPopups.h"
#include "inspector/ImageWellPane.h"
#include "inspector/PresetPopups.h"
#include "inspector/PathPane.h"
#include "inspector/ToolWindowLinks.h"
#include "elements/Base.h"

SPIRELLE_REGISTER_CLASS(XTabGeneral, XElTab)

namespace {

// The texts of the tab (string list 2403).
constexpr int32_t kGeneralTitles = 2403;
constexpr int32_t kFieldWidth = 60;
// The line-set, refraction-font and screen fields that are narrower.
constexpr int32_t kNarrowFieldWidth = 45;
// Labels are made this wide, right-aligned, and fitted to their text.
constexpr int32_t kLabelWidth = 35;
constexpr int32_t kLabelLeft = 10;
// The kind label is made this wide.
constexpr int32_t kKindLabelWidth = 35;
// The no-title pop-ups and the push buttons.
constexpr int32_t kNoTitlePopupWidth = 200;
constexpr int32_t kPushButtonWidth = 120;
constexpr int32_t kTextStringWidth = 120;
// The longest string the text field takes (the field refuses any longer
// entry, so a zero here would refuse every string).
constexpr int32_t kTextStringMaxLength = 32767;
constexpr int32_t kFontButtonWidth = 150;
constexpr int32_t kFontWellSize = 20;
constexpr int32_t kSymbolSize = 16;
// The font-size field's commands: edited, live.
constexpr CommandNumber kFontSizeCommand = 1090;
constexpr CommandNumber kFontSizeLiveCommand = 1091;
// The text fields' commands: edited, live.
constexpr CommandNumber kTextValueCommand = 1092;
constexpr CommandNumber kTextValueLiveCommand = 1093;
// A popup's value command that is the field's own.
constexpr CommandNumber kFieldOwnCommand = -1;
// 64-bit limits of a long field.
constexpr double kLongLimit = 9223372036854775808.0;
// Millimetres in points (the screen fields' limits are given in mm).
constexpr double kPointsPerMillimetre = 72.0 / 25.4;
// The text-string field's placeholder and the show-invisibles setting.
constexpr int32_t kTextStringPlaceholder = 151;
// The system's font-panel image, shown on the font button in the dark look.
constexpr const char* kFontPanelImageName = "font-x-generic";

// The two metric variants of the tab.
struct TabMetrics {
  int32_t presetWidth, presetHeight, presetBezel;
  uint16_t presetArrowOrientation, presetArrowSize;
  int32_t kindWidth, kindHeight, kindLeft, kindTop, kindBezel, kindCornerStyle;
  uint16_t kindArrowOrientation, kindArrowSize;
  int32_t popupTop, iconButtonTop, iconButtonStyle, modeButtonWidth, modeButtonHeight, imageRowShift;
  bool darkImages;
};

TabMetrics ChooseMetrics(int32_t controlSize, int32_t firstRow) {
  const int32_t edit = GetEditTextHeight(controlSize);
  const int32_t offset = GetIconButtonOffset(controlSize);
  TabMetrics m{};
  if (!inspector::IsDarkAppearance() && UseOwnControlDrawing()) {
    m = {12, 12, 2, 5, 5, 44, 25, 12, firstRow - 6, 3, 1, 5, 6, 1, (13 - edit) / 2, 999, 27, edit, 1, false};
  } else {
    m = {15, edit, 1, 1, 1, GetIconButtonWidth() + 16, GetIconButtonHeight(), edit, firstRow - offset, 1, 4, 1, 3,
         -3, -offset - 1, 0, GetIconButtonWidth(), edit + 2, 0, true};
  }
  return m;
}

// The item images of a kind pop-up: command, light image, dark image.
struct KindImage {
  int32_t command, light, dark;
};

constexpr KindImage kBaseKindImages[] = {{2101, 5121, 5129}, {2102, 5101, 5109}, {2103, 5111, 5119},
                                         {2104, 5131, 5139}, {2105, 1253, 1259}, {2106, 5141, 5149}};
constexpr KindImage kCutKindImages[] = {{2151, 5711, 5719}, {2152, 5741, 5749}, {2153, 5731, 5739},
                                        {2154, 5721, 5729}, {2156, 5711, 5719}, {2161, 5701, 5709},
                                        {2162, 5701, 5709}, {2163, 5701, 5709}, {2164, 5701, 5709},
                                        {2165, 5701, 5709}, {2166, 5701, 5709}};
constexpr KindImage kGroupKindImages[] = {{2171, 5601, 5609}, {2172, 5611, 5619}, {2173, 5621, 5629},
                                          {2174, 5621, 5629}};
constexpr KindImage kCurveKindImages[] = {
    {2001, 5201, 5209}, {2002, 5211, 5219}, {2003, 5221, 5229}, {2005, 5291, 5299}, {2006, 5231, 5239},
    {2007, 5261, 5269}, {2008, 5271, 5279}, {2009, 5281, 5289}, {2010, 5201, 5209}, {2011, 5201, 5209},
    {2012, 5201, 5209}, {2013, 5201, 5209}, {2014, 5201, 5209}, {2015, 5201, 5209}, {2016, 5201, 5209},
    {2017, 5201, 5209}, {2018, 5201, 5209}, {2019, 5241, 5249}, {2020, 5201, 5209}, {2021, 5251, 5259},
    {2022, 5263, 5264}, {2099, 5201, 5209}};
constexpr KindImage kCurveKindImages2[] = {
    {2001, 5401, 5409}, {2002, 5411, 5419}, {2003, 5421, 5429}, {2004, 5481, 5489}, {2006, 5431, 5439},
    {2007, 5461, 5469}, {2008, 5471, 5479}, {2010, 5401, 5409}, {2011, 5401, 5409}, {2012, 5401, 5409},
    {2013, 5401, 5409}, {2014, 5401, 5409}, {2015, 5401, 5409}, {2016, 5401, 5409}, {2017, 5401, 5409},
    {2018, 5401, 5409}, {2019, 5441, 5449}, {2020, 5401, 5409}, {2021, 5451, 5459}, {2022, 5463, 5464},
    {2099, 5401, 5409}};

template <size_t N>
void SetKindImages(XArrowPopupPane* popup, const KindImage (&images)[N], bool dark) {
  for (const KindImage& k : images) popup->SetMenuItemImage(k.command, dark ? k.dark : k.light);
}

void SetMultiCheckMenu(XArrowPopupPane* popup) {
  if (CPopupMenu* menu = popup->GetMenu()) {
    menu->SetMultiCheck(true);
    menu->SetPopUpFlag(false);
  }
}

}  // namespace

XTabGeneral::XTabGeneral(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h,
                         int32_t v, int32_t horizontalSizing, int32_t verticalSizing)
    : XElTab(enclosure, supervisor, width, height, h, v, horizontalSizing, verticalSizing) {
  const int32_t cs = itsControlSize;
  const int32_t edit = GetEditTextHeight(cs);
  const int32_t marginH = GetPaneMarginH(cs);

  // 1. The rows and the icon columns.
  itsRowTops[0] = GetPaneMarginV(cs) + GetIconButtonOffset(cs) - 4;
  for (int32_t r = 1; r < kGeneralRowCount; ++r) itsRowTops[r] = itsRowTops[r - 1] + GetRowSpacing(cs) + edit;
  const TabMetrics m = ChooseMetrics(cs, itsRowTops[0]);
  itsPopupTop = m.popupTop;
  itsIconButtonTop = m.iconButtonTop;
  itsIconButtonStyle = m.iconButtonStyle;
  itsImageRowShift = m.imageRowShift;
  itsModeButtonLeft = marginH;
  itsModeButtonLeft2 = itsModeButtonLeft + m.kindWidth - 1;
  itsModeButtonLeft3 = itsModeButtonLeft2 + m.kindWidth - 1;
  itsInspectedDocument = nullptr;
  itsPopupLeft = width - (marginH + m.presetWidth) - 1;
  itsFieldLeft = itsPopupLeft - (GetSmallGapH(cs) + kFieldWidth);
  itsLabelLeft = itsFieldLeft - (GetSmallGapH(cs) + GetLabelFieldGap(cs));
  auto row = [&](int32_t r) { return itsRowTops[r - 1]; };

  // 2. The preset and option pop-ups.
  ArrowPopupArgs preset;
  preset.enclosure = this;
  preset.supervisor = this;
  preset.width = m.presetWidth;
  preset.height = m.presetHeight;
  preset.bezelMode = m.presetBezel;
  preset.arrowOrientation = m.presetArrowOrientation;
  preset.arrowSize = m.presetArrowSize;
  preset.horizontalSizing = kSizeScrollsWithContent;
  preset.verticalSizing = kSizeScrollsWithContent;
  preset.themeCode = 8;
  preset.controlSize = cs;
  auto arrow = [&](int16_t menu) {
    return new XArrowPopupPane(menu, preset.menuPlacement, preset.arrowOrientation, preset.arrowSize,
                               preset.arrowPlacement, preset.menuFont, this, this, preset.buttonKind,
                               preset.bezelMode, 0, 0, 0, 0, 0, 0, 0, preset.width, preset.height, 0, 0,
                               preset.horizontalSizing, preset.verticalSizing, preset.themeCode, 0, false, false, cs);
  };
  auto degs = [&](int16_t menu) { return new XDegsPopupPane(menu, preset); };
  auto percents = [&](int16_t menu) { return new XPercentsPopupPane(menu, preset); };
  auto points = [&](int16_t menu) { return new XFontPointsPopupPane(menu, preset); };
  itsFreqPopup = new XFreqsPopupPane(preset);
  itsOffsetBase1TypePopup = arrow(143);
  itsOffsetBase2TypePopup = arrow(142);
  itsWidthModePopup = arrow(149);
  itsHeightModePopup = arrow(150);
  itsHeightLinkPopup = arrow(144);
  itsCornerTypePopup = arrow(157);
  itsCornerPopup = arrow(158);
  itsRatioPopup = percents(216);
  itsTransparencyPopup = new XTransparencyPopupPane(268, preset);
  itsResolutionPopup = new XResolutionPopupPane(223, preset);
  itsLevelsPopup = new XLevelsPopupPane(222, preset);
  itsSampleTypePopup = new XSamplePopupPane(226, preset);
  itsBrightnessPopup = percents(218);
  itsContrastPopup = new XContrastPopupPane(219, preset);
  itsPhasaGradPopup = degs(210);
  itsRotationGradPopup = degs(207);
  itsRotationGradPopup2 = degs(212);
  itsPovorotGradPopup = degs(212);
  itsSdvXEndPopup = arrow(255);
  itsSdvYEndPopup = arrow(254);
  itsStartTPopup = percents(227);
  itsDeltaTPopup = new XTimeLengthPercentsPopupPane(228, preset);
  itsStartArcPopup = degs(208);
  itsDeltaArcPopup = degs(209);
  itsFontSizePopup = points(237);
  itsFontSizePopup2 = points(246);
  itsFontSizeScalePopup = percents(247);
  itsLineSpacingPopup = points(238);
  itsTextUnitsPopup1 = arrow(239);
  itsTextUnitsPopup2 = arrow(244);
  itsTextUnitsPopup3 = arrow(245);
  itsTextUnitsPopup4 = arrow(241);
  itsTextUnitsPopup5 = arrow(242);
  itsCharRotationPopup = degs(212);
  itsTextRepeatsPopup = new XTextRepeatsPopUpPane(240, preset);
  itsTextUnitsPopup6 = arrow(243);
  itsRatioPopup2 = percents(248);
  itsRatioPopup3 = percents(249);
  itsCenterXModePopup = arrow(250);
  itsCenterYModePopup = arrow(251);
  itsLinesRotationPopup = new XDegsLineSetRangePopupPane(207, preset);
  itsLinesNumPopup = new XLineSetNumPopupPane(259, preset);
  itsLinesNumPopup2 = new XLineSetNumPopupPane(261, preset);
  itsNextSetRotationPopup = new XDegsLineSetRangePopupPane(212, preset);
  itsNextGroupRotationPopup = new XDegsLineSetRangePopupPane(212, preset);
  itsScreenOptionPopup3 = arrow(275);
  itsScreenPercentPopup = percents(276);
  itsScreenOptionPopup4 = arrow(274);
  itsScreenWhitePopup = percents(270);
  itsScreenBlackPopup = percents(271);
  for (XArrowPopupPane* p :
       {static_cast<XArrowPopupPane*>(itsFontSizePopup2), static_cast<XArrowPopupPane*>(itsFontSizeScalePopup),
        static_cast<XArrowPopupPane*>(itsLineSpacingPopup), itsTextUnitsPopup1, itsTextUnitsPopup2,
        itsTextUnitsPopup3, itsTextUnitsPopup4, itsTextUnitsPopup5,
        static_cast<XArrowPopupPane*>(itsCharRotationPopup), static_cast<XArrowPopupPane*>(itsRatioPopup2),
        static_cast<XArrowPopupPane*>(itsRatioPopup3)})
    SetMultiCheckMenu(p);
  if (CPopupMenu* menu = itsScreenOptionPopup4->GetMenu()) {
    menu->SetMultiCheck(true);
    if (menu->GetMacMenu() != nullptr) menu->GetMacMenu()->SetUpdateMode(3);
  }
  if (CPopupMenu* menu = itsScreenWhitePopup->GetMenu()) menu->SetMultiCheck(true);
  // The line-set range items (automatic and manual, increment and range).
  itsLinesRotationPopup->SetRangeItems(6823, 6821, 6822, 0, 0);
  itsNextSetRotationPopup->SetRangeItems(6803, 6801, 6802, 6804, 6805);
  itsNextGroupRotationPopup->SetRangeItems(6813, 6811, 6812, 0, 0);

  // 3. The kind label and the kind pop-ups.
  itsKindLabel = NewStringText(this, kKindLabelWidth, kGeneralTitles, 21, kLabelLeft, row(1), cs, kAlignRight, true,
                               kSizeFollowsLeft);
  auto kind = [&](int16_t menu, int32_t help) {
    auto* p = new XArrowPopupPane(menu, kMenuBelowButton, m.kindArrowOrientation, m.kindArrowSize, kArrowRightEnd,
                                  true, this, this, kButtonPush, m.kindBezel, 0, 0, 0, 0, 0, 0, 0, m.kindWidth,
                                  m.kindHeight, m.kindLeft, m.kindTop, kSizeFollowsLeft, kSizeFollowsTop, 8, 0,
                                  false, false, cs);
    p->SetCornerStyle(m.kindCornerStyle);
    p->SetHelpTextFromResource(kGeneralTitles, help);
    return p;
  };
  itsBaseKindPopup = kind(137, 19);
  SetKindImages(itsBaseKindPopup, kBaseKindImages, m.darkImages);
  itsCutKindPopup = kind(151, 101);
  SetKindImages(itsCutKindPopup, kCutKindImages, m.darkImages);
  itsGroupKindPopup = kind(156, 130);
  SetKindImages(itsGroupKindPopup, kGroupKindImages, m.darkImages);
  itsCurveKindPopup = kind(136, 20);
  SetKindImages(itsCurveKindPopup, kCurveKindImages, m.darkImages);
  itsCurveKindPopup2 = kind(138, 20);
  SetKindImages(itsCurveKindPopup2, kCurveKindImages2, m.darkImages);

  // 4. The value fields, their formats, limits, commands and pop-ups.
  auto field = [&](int32_t title, FieldFormat format, int32_t w = kFieldWidth) {
    XLiveText* f = NewLiveText(this, w, kGeneralTitles, title, itsFieldLeft, 0, cs);
    ApplyFieldFormat(f, format);
    return f;
  };
  auto whole = [](XLiveText* f, bool digits) {
    f->SetIntegerOnly(true);
    if (digits) f->SetRequiresDigits(true);
  };
  auto placeholder = [&](int32_t title, int32_t shows, int32_t w) {
    XLiveText* f = NewLiveText(this, w, kGeneralTitles, title, itsFieldLeft, 0, cs);
    f->SetNumeric(false);
    f->SetEnabled(false);
    f->SetDrawsEnabled(1);
    f->SetDashedFrame(true);
    f->SetTextFromResource(kGeneralTitles, shows);
    return f;
  };
  // Suffix 3004/1 is the field's style B, 3004/11 its style C.
  auto suffix = [](XLiveText* f, int32_t item) {
    if (item == 1) f->SetSuffixStyleB(true);
    else f->SetSuffixStyleC(true);
  };
  auto untitled = [&]() {
    XLiveText* f = ::NewLiveText(this, kFieldWidth, 0, 0, cs);
    f->PlaceWithButton(itsFieldLeft, 0, false);
    return f;
  };
  itsFreqText = untitled();
  itsFreqPopup->SetValueField(itsFreqText);
  itsPhasaGradText = field(15, FieldFormat::kDegrees);
  itsPhasaGradPopup->SetValueField(itsPhasaGradText);
  itsRatioText = field(17, FieldFormat::kPercent);
  itsRatioPopup->SetValueField(itsRatioText);
  itsRatioPopup2->SetValueField(itsRatioText);
  itsRatioPopup2->SetValueCommand(kFieldOwnCommand);
  itsRatioPopup3->SetValueField(itsRatioText);
  itsRatioPopup3->SetValueCommand(kFieldOwnCommand);
  itsRBeginText = field(7, FieldFormat::kUnit);
  itsREndText = field(9, FieldFormat::kUnit);
  itsRPowerText = field(157, FieldFormat::kPlain);
  itsCornerWidthText = field(201, FieldFormat::kUnit);
  itsCornerHeightText = field(203, FieldFormat::kUnit);
  itsCornerHeightText->SetRange(0, 0, 0, 16384);
  itsCornerCompText = field(201, FieldFormat::kPercent);
  itsCornerCompText->SetRange(0, 0, -100000, 100000);
  itsCornerAngleText = field(201, FieldFormat::kDegrees);
  itsCornerAngleText->SetRange(0, 0, -360, 360);
  itsCenterXText = field(28, FieldFormat::kUnit);
  itsCenterYText = field(30, FieldFormat::kUnit);
  itsStartXText = field(36, FieldFormat::kUnit);
  itsStartYText = field(38, FieldFormat::kUnit);
  itsEndXText = field(50, FieldFormat::kUnit);
  itsEndYText = field(52, FieldFormat::kUnit);
  itsRotationGradText = field(32, FieldFormat::kDegrees);
  itsRotationGradPopup->SetValueField(itsRotationGradText);
  itsRotationGradPopup2->SetValueField(itsRotationGradText);
  itsStartTText = field(97, FieldFormat::kPercent);
  itsStartTText->SetRange(0, 0, -100000, 100000);
  itsStartTText->SetButtonCommand(GetFieldCommand(InspectorField::kStartT));
  itsStartTText->SetLiveCommand(465);
  itsStartTPopup->SetValueField(itsStartTText);
  itsStartTPopup->SetValueCommand(464);
  itsDeltaTText = field(99, FieldFormat::kPercent);
  itsDeltaTText->SetRange(0, 0, 0, 100000);
  itsDeltaTPopup->SetValueField(itsDeltaTText);
  itsStartArcText = field(43, FieldFormat::kDegrees);
  itsStartArcPopup->SetValueField(itsStartArcText);
  itsDeltaArcText = field(45, FieldFormat::kDegrees);
  itsDeltaArcPopup->SetValueField(itsDeltaArcText);
  itsWidthText = field(3, FieldFormat::kUnit);
  itsWidthText->SetButtonCommand(GetFieldCommand(InspectorField::kWidth));
  itsHeightText = field(24, FieldFormat::kUnit);
  itsOffsetBase1Text = field(58, FieldFormat::kUnit);
  itsOffsetBase1Text->SetButtonCommand(431);
  itsOffsetBase2Text = field(60, FieldFormat::kUnit);
  // The shift and spacing fields get their titles and units below.
  itsRastXText = untitled();
  itsRastYText = untitled();
  itsSdvXText = untitled();
  itsSdvXText->SetButtonCommand(GetFieldCommand(InspectorField::kSdvX));
  itsSdvYText = untitled();
  itsSdvYText->SetButtonCommand(GetFieldCommand(InspectorField::kSdvY));
  itsSdvXEndText = untitled();
  itsSdvYEndText = untitled();
  itsPovorotGradText = field(66, FieldFormat::kDegrees);
  itsPovorotGradPopup->SetValueField(itsPovorotGradText);
  itsTransparencyText = field(217, FieldFormat::kPercent);
  itsTransparencyText->SetRange(0, 0, 0, 100);
  itsTransparencyPopup->SetValueField(itsTransparencyText);
  itsResolutionText = field(80, FieldFormat::kPlain);
  suffix(itsResolutionText, 1);
  itsResolutionText->SetRequiresDigits(true);
  itsResolutionText->SetRange(0, 0, 0, 3600);
  itsResolutionPopup->SetValueField(itsResolutionText);
  itsLevelsText = field(76, FieldFormat::kPlain);
  whole(itsLevelsText, false);
  itsLevelsText->SetRange(0, 0, 0, 65536);
  itsLevelsPopup->SetValueField(itsLevelsText);
  itsSampleSizeText = field(82, FieldFormat::kPlain);
  suffix(itsSampleSizeText, 11);
  itsSampleSizeText->SetRange(0, 0, 0, 100);
  itsSampleTypePopup->SetValueField(itsSampleSizeText);
  itsBrightnessText = field(71, FieldFormat::kPercent);
  itsBrightnessText->SetRange(0, 0, -100, 100);
  itsBrightnessPopup->SetValueField(itsBrightnessText);
  itsContrastText = field(73, FieldFormat::kPercent);
  itsContrastText->SetRange(0, 0, -100, 100);
  itsContrastPopup->SetValueField(itsContrastText);
  itsContrastAutoText = placeholder(73, 74, kFieldWidth);
  // Percentages the live window steps in its percent mode.
  for (XLiveText* f : {itsTransparencyText, itsBrightnessText, itsContrastText}) f->itsLiveMode = kLiveStepWholeExceptFine;
  itsFontSizeText = field(137, FieldFormat::kUnit);
  itsFontSizeText->SetRange(0, 0, 0.01, 1000);
  itsFontSizeText->SetButtonCommand(kFontSizeCommand);
  itsFontSizeText->SetLiveCommand(kFontSizeLiveCommand);
  for (XFontPointsPopupPane* p : {itsFontSizePopup, itsFontSizePopup2}) {
    p->SetValueField(itsFontSizeText);
    p->SetValueCommand(kFieldOwnCommand);
  }
  itsFontSizeScalePopup->SetValueField(itsFontSizeText);
  itsFontSizeScalePopup->SetValueCommand(kFieldOwnCommand);
  auto textField = [&](int32_t title, FieldFormat format) {
    XLiveText* f = field(title, format);
    f->SetRange(0, 0, -1000, 1000);
    f->SetButtonCommand(kTextValueCommand);
    f->SetLiveCommand(kTextValueLiveCommand);
    return f;
  };
  itsLineSpacingText = textField(139, FieldFormat::kUnit);
  itsLineSpacingPopup->SetValueField(itsLineSpacingText);
  itsLineSpacingPopup->SetValueCommand(kFontSizeOtherCommand);
  itsTrackingText = textField(141, FieldFormat::kUnit);
  itsCharRotationText = textField(143, FieldFormat::kDegrees);
  itsCharRotationPopup->SetValueField(itsCharRotationText);
  itsTextRepeatsText = textField(145, FieldFormat::kPlain);
  whole(itsTextRepeatsText, true);
  itsTextRepeatsText->SetRange(0, 0, 0, 10000);
  itsTextRepeatsPopup->SetValueField(itsTextRepeatsText);
  itsTextRepeatsPopup->SetValueCommand(kTextRepeatDefault);
  itsBaselineText = textField(147, FieldFormat::kUnit);
  itsHorizontalTilesText = field(103, FieldFormat::kPlain);
  itsVerticalTilesText = field(105, FieldFormat::kPlain);
  for (XLiveText* f : {itsHorizontalTilesText, itsVerticalTilesText}) {
    whole(f, true);
    f->SetRange(0, 0, 1, 1000);
  }
  itsLinesRotationText = field(177, FieldFormat::kDegrees);
  itsLinesRotationPopup->SetValueField(itsLinesRotationText);
  itsLinesRotationAutoText = placeholder(177, 74, kNarrowFieldWidth);
  itsLinesDistanceText = field(179, FieldFormat::kUnit);
  itsLinesDistanceText->SetRange(0, 0, 0, 1000);
  itsLinesNumText = field(183, FieldFormat::kPlain, kNarrowFieldWidth);
  whole(itsLinesNumText, true);
  itsLinesNumText->SetRange(0, 0, 0, 1000);
  itsLinesNumPopup->SetValueField(itsLinesNumText);
  itsLinesNumPopup2->SetValueField(itsLinesNumText);
  itsLinesNumAutoText = placeholder(177, 192, kNarrowFieldWidth);
  itsNextSetRotationText = field(185, FieldFormat::kDegrees, kNarrowFieldWidth);
  itsNextSetRotationPopup->SetValueField(itsNextSetRotationText);
  itsNextSetRotationAutoText = placeholder(185, 74, kNarrowFieldWidth);
  itsNextGroupRotationText = field(186, FieldFormat::kDegrees, kNarrowFieldWidth);
  itsNextGroupRotationPopup->SetValueField(itsNextGroupRotationText);
  itsNextGroupRotationAutoText = placeholder(76, 74, kNarrowFieldWidth);
  itsLinesDetailsText = field(198, FieldFormat::kUnit, kNarrowFieldWidth);
  itsRefractionValueText = field(208, FieldFormat::kUnit);
  itsScreenResolutionText = field(221, FieldFormat::kPlain, kNarrowFieldWidth);
  suffix(itsScreenResolutionText, 1);
  itsScreenResolutionText->SetRequiresDigits(true);
  itsScreenResolutionText->SetRange(0, 0, 0, 3600);
  itsScreenIterationsText = field(223, FieldFormat::kPlain, kNarrowFieldWidth);
  whole(itsScreenIterationsText, false);
  itsScreenIterationsText->SetRange(0, 0, 0, 1000);
  XLiveText** params[] = {&itsScreenParam1Text, &itsScreenParam2Text, &itsScreenParam3Text,
                          &itsScreenParam4Text, &itsScreenParam5Text, &itsScreenParam6Text};
  for (int32_t i = 0; i < 6; ++i) *params[i] = field(225 + 2 * i, FieldFormat::kPlain, kNarrowFieldWidth);
  itsScreenSeedText = field(249, FieldFormat::kPlain, kNarrowFieldWidth);
  whole(itsScreenSeedText, false);
  itsScreenSeedText->SetLongRange(true);
  itsScreenSeedText->SetRange(0, 0, -kLongLimit, kLongLimit);
  itsScreenSeedAutoText = placeholder(249, 250, kNarrowFieldWidth);
  itsScreenPercentText = field(252, FieldFormat::kPercent, kNarrowFieldWidth);
  itsScreenPercentText->SetRange(0, 0, 0, 100);
  itsScreenPercentPopup->SetValueField(itsScreenPercentText);
  itsScreenCellSizeText = field(237, FieldFormat::kUnit, kNarrowFieldWidth);
  itsScreenCellSizeText->SetRange(0, 0, 0.05 * kPointsPerMillimetre, 10 * kPointsPerMillimetre);
  itsScreenMinDotText = field(243, FieldFormat::kUnit, kNarrowFieldWidth);
  itsScreenMaxDotText = field(245, FieldFormat::kUnit, kNarrowFieldWidth);
  for (XLiveText* f : {itsScreenMinDotText, itsScreenMaxDotText}) f->SetRange(0, 0, 0, 10 * kPointsPerMillimetre);
  itsScreenWhiteText = field(239, FieldFormat::kPercent);
  itsScreenBlackText = field(241, FieldFormat::kPercent);
  for (XLiveText* f : {itsScreenWhiteText, itsScreenBlackText}) f->SetRange(0, 0, -100, 100);
  itsScreenWhitePopup->SetValueField(itsScreenWhiteText);
  itsScreenWhitePopup->SetValueCommand(kFieldOwnCommand);
  itsScreenBlackPopup->SetValueField(itsScreenBlackText);
  // The shift and spacing fields' titles and units.
  itsRastXText->SetLiveTitleFromResource(kGeneralTitles, 62);
  itsRastYText->SetLiveTitleFromResource(kGeneralTitles, 54);
  itsSdvXText->SetLiveTitleFromResource(kGeneralTitles, 64);
  itsSdvYText->SetLiveTitleFromResource(kGeneralTitles, 56);
  itsSdvXEndText->SetLiveTitleFromResource(kGeneralTitles, 168);
  itsSdvYEndText->SetLiveTitleFromResource(kGeneralTitles, 164);
  for (XLiveText* f : {itsRastXText, itsRastYText, itsSdvXText, itsSdvYText, itsSdvXEndText, itsSdvYEndText})
    ApplyFieldFormat(f, FieldFormat::kUnit);

  // 5. The labels, each on its field's row, ending at the label edge.
  auto label = [&](int32_t text) {
    XStringText* l = NewStringText(this, kLabelWidth, kGeneralTitles, text, kLabelLeft, row(1), cs, kAlignRight,
                                   true, kSizeFollowsLeft);
    l->MoveTo(itsLabelLeft - l->GetWidth(), row(1), false);
    return l;
  };
  itsFreqLabel2 = label(10);
  itsFreqLabel = label(12);
  itsPhasaGradLabel = label(14);
  itsRatioLabel = label(16);
  itsRBeginLabel = label(6);
  itsREndLabel = label(8);
  itsRPowerLabel = label(156);
  itsCornerWidthLabel = label(200);
  itsCornerHeightLabel = label(202);
  itsCornerCompLabel = label(204);
  itsCenterXLabel = label(27);
  itsCenterYLabel = label(29);
  itsStartXLabel = label(35);
  itsStartYLabel = label(37);
  itsEndXLabel = label(49);
  itsEndYLabel = label(51);
  itsLineDefinedAsLabel = label(48);
  itsRotationGradLabel = label(31);
  itsDirectionLabel = label(39);
  itsStartTLabel = label(96);
  itsDeltaTLabel = label(98);
  itsStartArcLabel = label(42);
  itsDeltaArcLabel = label(44);
  itsWidthLabel = label(2);
  itsHeightLabel = label(23);
  itsOffsetBase1Label = label(57);
  itsOffsetBase2Label = label(59);
  itsRastXLabel = label(61);
  itsRastYLabel = label(53);
  itsSdvXLabel = label(63);
  itsSdvYLabel = label(55);
  itsSdvXEndLabel = label(167);
  itsSdvYEndLabel = label(163);
  itsPovorotGradLabel = label(65);
  itsTransparencyLabel = label(216);
  itsResolutionLabel = label(79);
  itsLevelsLabel = label(75);
  itsSampleSizeLabel = label(81);
  itsBrightnessLabel = label(70);
  itsContrastLabel = label(72);
  itsTextStringLabel = label(150);
  itsFontSizeLabel = label(136);
  itsLineSpacingLabel = label(138);
  itsTrackingLabel = label(140);
  itsCharRotationLabel = label(142);
  itsTextRepeatsLabel = label(144);
  itsBaselineLabel = label(146);
  itsHorizontalTilesLabel = label(102);
  itsVerticalTilesLabel = label(104);
  itsGroupSameLabel = label(172);
  itsGroupJoinLabel = label(169);
  itsLinesRotationLabel = label(176);
  itsLinesDistanceLabel = label(178);
  itsLinesGroupLabel = label(181);
  itsLinesGroupTypeLabel = label(191);
  itsLinesNumLabel = label(182);
  itsNextSetRotationLabel = label(184);
  itsNextGroupRotationLabel = label(186);
  itsLinesDetailsLabel = label(197);
  itsRefractionValueLabel = label(207);
  itsRefractionModeLabel = label(210);
  itsScreenTypeLabel = label(219);
  itsScreenOptionLabel1 = label(246);
  itsScreenOptionLabel2 = label(247);
  itsScreenResolutionLabel = label(220);
  itsScreenIterationsLabel = label(222);
  XStringText** paramLabels[] = {&itsScreenParam1Label, &itsScreenParam2Label, &itsScreenParam3Label,
                                 &itsScreenParam4Label, &itsScreenParam5Label, &itsScreenParam6Label};
  for (int32_t i = 0; i < 6; ++i) *paramLabels[i] = label(224 + 2 * i);
  itsScreenSeedLabel = label(248);
  itsScreenPercentLabel = label(251);
  itsScreenCellSizeLabel = label(236);
  itsScreenMinDotLabel = label(242);
  itsScreenMaxDotLabel = label(244);
  itsScreenWhiteLabel = label(238);
  itsScreenBlackLabel = label(240);

  // 6. The image rows.
  const int32_t offset = GetIconButtonOffset(cs);
  const int32_t thumbTop = row(1) - offset;
  const int32_t thumbSide = row(4) - GetRowSpacing(cs) - row(1);
  itsImagePicture = new XImagePicturePane(this, this, thumbSide, thumbSide, marginH, thumbTop, kSizeFollowsLeft,
                                          kSizeFollowsTop);
  auto iconButton = [&](int16_t buttonKind, int32_t titleItem, CommandNumber command, int32_t image, int32_t w,
                        int32_t hgt, int32_t left, int32_t top) {
    return new XIconTextButton(this, this, buttonKind, kBezelTheme, titleItem != 0 ? kGeneralTitles : 0, titleItem,
                               command, image, 0, 0, 0, w, hgt, left, top, kSizeFollowsLeft, kSizeFollowsTop, 0, 0,
                               false, false, cs);
  };
  auto symbol = [&](int32_t help, int32_t image, int32_t r) {
    XIconTextButton* b = iconButton(kButtonInert, 0, 0, image, kSymbolSize, kSymbolSize, marginH, row(r));
    b->SetHelpTextFromResource(kGeneralTitles, help);
    return b;
  };
  itsTransparencyIcon = symbol(218, 14061, 1);
  itsResolutionIcon = symbol(214, 14051, 2);
  itsLevelsIcon = symbol(213, 14031, 3);
  itsSampleIcon = symbol(215, 14041, 4);
  itsBrightnessIcon = symbol(83, 14011, 5);
  itsContrastIcon = symbol(84, 14021, 6);
  const int32_t iconW = GetIconButtonWidth(), iconH = GetIconButtonHeight();
  auto imageButton = [&](CommandNumber command, int32_t help, int32_t image) {
    XIconTextButton* b = iconButton(kButtonPush, 0, command, image, iconW, iconH, marginH + thumbSide + offset, thumbTop);
    b->SetHelpTextFromResource(kGeneralTitles, help);
    return b;
  };
  itsImageCommandButton1 = imageButton(1009, 77, 172);
  itsImageCommandButton2 = imageButton(1010, 78, 814);
  itsImageCommandButton3 = imageButton(1034, 212, 172);
  if (itsImageRowShift != 0) {
    itsImageButtonsLeft = thumbSide + marginH + offset;
    itsImageButtonsTop = thumbTop + 1;
    itsImageButtonsGap = thumbTop + (thumbSide - itsImageCommandButton1->GetHeight()) / 2;
    itsImageButtonsBottom = thumbTop + thumbSide - itsImageCommandButton2->GetHeight() - 1;
    itsImageCommandButton1->MoveTo(itsImageButtonsLeft, itsImageButtonsTop, false);
    itsImageCommandButton2->MoveTo(itsImageButtonsLeft, itsImageButtonsBottom, false);
  }
  auto check = [&](int32_t title, CommandNumber command, int32_t r) {
    return NewCheckBox(this, 1, kGeneralTitles, title, command, cs, itsLabelLeft, row(r), kSizeFollowsLeft);
  };
  auto noTitle = [&](int16_t menu, int32_t w, int32_t r) {
    auto* p = new XNoTitlePopupPane(menu, this, this, w, GetPopupButtonHeight(cs), itsFieldLeft, row(r), 0, 0, cs,
                                    kSizeFollowsLeft, kSizeFollowsTop);
    p->SetClickTakesTarget(true);
    return p;
  };
  itsAutoFillCheck = check(175, 40201, 7);
  itsAutoFillPopup = noTitle(258, kNoTitlePopupWidth, 8);
  if (CPopupMenu* menu = itsAutoFillPopup->GetMenu()) menu->SetMultiCheck(true);
  itsImageOptionCheck = check(194, 40221, 8);

  // 7. The text rows.
  itsFontWell = new XFontWell(this, this, kFontWellSize, kFontWellSize, itsFieldLeft, row(1), 0, 0,
                              kSizeFollowsLeft, kSizeFollowsTop, 0);
  itsFontButton = new XIconTextButton(itsFontWell, this, kButtonToggle, kBezelTheme, kGeneralTitles, 148, 1071,
                                      m.darkImages ? 0 : 16000, 0, 0, 0, kFontButtonWidth, edit, 0, 0,
                                      kSizeFollowsLeft, kSizeFollowsTop, 0, 0, false, false, cs);
  if (m.darkImages) itsFontButton->SetIconFromImage(kFontPanelImageName, kSymbolSize, kSymbolSize);
  // A font chosen in the shared panel reaches the tab as the button's 1071.
  itsFontWell->SetPanelButton(itsFontButton);
  itsTextStringField = new XDialogTextWButton(this, this, kTextStringWidth, edit, itsFieldLeft, row(2),
                                              kSizeFollowsLeft, kSizeFollowsTop, false, kTextStringMaxLength, cs, 1);
  itsTextStringField->SetNumeric(false);
  itsTextStringField->SetLineBreakMode(1);
  itsTextStringField->SetButtonCommand(1072);
  itsTextStringField->SetPlaceholderFromResource(kGeneralTitles, kTextStringPlaceholder);
  itsTextStringField->SetShowInvisibles(true);
  auto modeButton = [&](CommandNumber command, int32_t help, int32_t image, int32_t left, int32_t r,
                        int16_t buttonKind = kButtonRadio) {
    XIconTextButton* b = iconButton(buttonKind, 0, command, image, m.modeButtonWidth, m.modeButtonHeight, left,
                                    row(r) + itsIconButtonTop);
    b->SetHelpTextFromResource(kGeneralTitles, help);
    return b;
  };
  itsTextStringButton = modeButton(1089, 152, 16001, itsModeButtonLeft3, 2, kButtonToggle);
  itsAlignLeftButton = modeButton(1073, 158, 16101, itsModeButtonLeft, 3);
  itsAlignCenterButton = modeButton(1074, 159, 16111, itsModeButtonLeft2, 3);
  itsAlignRightButton = modeButton(1075, 160, 16121, itsModeButtonLeft3, 3);
  itsTextForwardButton = modeButton(1087, 40, 16201, itsModeButtonLeft, 4);
  itsTextReversedButton = modeButton(1088, 41, 16211, itsModeButtonLeft2, 4);

  // 8. The cut, group, line-set, refraction-font and screen rows (and the
  // check boxes and the line form's pop-up of the rows above).
  itsRoundCornersCheck = check(199, 14200, 5);
  itsTRangeCheck = check(95, 702, 6);
  itsLineDefinedAsPopup = noTitle(141, kNoTitlePopupWidth, 1);
  itsTilesActiveCheck = check(112, 474, 1);
  itsGroupSameStroke1Check = check(131, 40102, 2);
  itsGroupSameStrokeColorCheck = check(173, 40101, 3);
  itsGroupSameFill1Check = check(132, 40103, 4);
  itsGroupSameFillColorCheck = check(174, 40101, 5);
  itsGroupSameStrokeCheck = check(133, 40101, 6);
  itsGroupJoinPathsCheck = check(170, 40108, 7);
  itsGroupJoinCloseCheck = check(171, 40109, 8);
  itsGroupJoinTypePopup = noTitle(256, width, 8);
  itsLinesGroupTypePopup = noTitle(260, kNoTitlePopupWidth, 7);
  itsRefractionCheck = check(209, 10509, 2);
  itsRefractionModePopup = noTitle(265, kNoTitlePopupWidth, 3);
  itsRefractionModePopup->FitWidthToMenu();
  auto pushButton = [&](int32_t title, CommandNumber command, int32_t r) {
    XIconTextButton* b = iconButton(kButtonPush, title, command, 0, kPushButtonWidth, edit + 4, itsLabelLeft, row(r));
    b->FitWidthToTitle(false);
    return b;
  };
  itsRefractionCommandButton = pushButton(211, 5364, 4);
  itsScreenCommandButton = pushButton(253, 5368, 1);
  itsScreenTypePopup = noTitle(269, 0, 2);
  itsScreenOptionPopup1 = noTitle(272, 0, 3);
  // The scan pop-up checks one item of each of its four pairs.
  if (CPopupMenu* menu = itsScreenOptionPopup1->GetMenu()) menu->SetMultiCheck(true);
  itsScreenOptionPopup2 = noTitle(273, 0, 4);

  // 9. The pairs of icon mode buttons, first in the first column, second in
  // the second.
  auto pair = [&](XIconTextButton** first, XIconTextButton** second, CommandNumber c1, CommandNumber c2,
                  int32_t help1, int32_t help2, int32_t image1, int32_t image2, int32_t r, int16_t buttonKind) {
    *first = modeButton(c1, help1, image1, itsModeButtonLeft, r, buttonKind);
    *second = modeButton(c2, help2, image2, itsModeButtonLeft2, r, buttonKind);
    (*first)->SetCornerStyle(itsIconButtonStyle == 999 ? 2 : itsIconButtonStyle);
    (*second)->SetCornerStyle(itsIconButtonStyle == 999 ? 3 : itsIconButtonStyle);
  };
  pair(&itsSquareAngularButton, &itsSquareLinearButton, 14210, 14211, 205, 206, 0, 0, 6, kButtonRadio);
  pair(&itsForwardButton, &itsReversedButton, 416, 417, 40, 41, 0, 0, 7, kButtonRadio);
  pair(&itsTilesActionClipButton, &itsTilesActionTileButton, 473, 472, 117, 116, 14671, 14661, 4, kButtonToggle);
  pair(&itsFrame3CutsButton1, &itsFrame3CutsButton2, 486, 487, 128, 129, 14661, 14661, 5, kButtonToggle);
  pair(&itsHorizontalTilesDirButton, &itsHorizontalTilesDirButton2, 471, 470, 123, 122, 13001, 13011, 2,
       kButtonRadio);
  pair(&itsVerticalTilesDirButton2, &itsVerticalTilesDirButton, 469, 468, 125, 124, 13031, 13021, 3, kButtonRadio);

  // 10. The default grid: each field on its row at the field edge, its label
  // ending at the label edge, its preset pop-up at the pop-up edge.
  PlaceDefaultGrid();
  // The direction label stands beside its buttons and the closed-path
  // switch in the left column, both clear of the value rows (a free path's
  // start and length take rows 6 and 7).
  itsDirectionLabel->FitSizeToText(false, 0);
  itsDirectionLabel->MoveTo(itsModeButtonLeft3 + GetSmallGapH(cs), itsRowTops[6], false);
  itsTRangeCheck->MoveTo(itsModeButtonLeft, itsRowTops[5], false);

  // 11. The round corners start checked, all corners alike.
  itsRoundCornersCheck->SetValue(1);
  itsCornerTypePopup->SelectItemByCommand(kCornerTypeOtherItem);
  itsCornerPopup->SelectItemByCommand(kCornerAllItem);
  itsCornerChoice = 0;
  ShowAllValues(nullptr, nullptr, -1);
}

XTabGeneral::~XTabGeneral() = default;

XLiveText* XTabGeneral::GetField(InspectorField field) const {
  switch (field) {
    case InspectorField::kCenterX: return itsCenterXText;
    case InspectorField::kCenterY: return itsCenterYText;
    case InspectorField::kStartX: return itsStartXText;
    case InspectorField::kStartY: return itsStartYText;
    case InspectorField::kEndX: return itsEndXText;
    case InspectorField::kEndY: return itsEndYText;
    case InspectorField::kRotationGrad: return itsRotationGradText;
    case InspectorField::kWidth: return itsWidthText;
    case InspectorField::kHeight: return itsHeightText;
    case InspectorField::kRBegin: return itsRBeginText;
    case InspectorField::kREnd: return itsREndText;
    case InspectorField::kStartT: return itsStartTText;
    case InspectorField::kDeltaT: return itsDeltaTText;
    case InspectorField::kStartArc: return itsStartArcText;
    case InspectorField::kDeltaArc: return itsDeltaArcText;
    case InspectorField::kSdvX: return itsSdvXText;
    case InspectorField::kSdvY: return itsSdvYText;
    case InspectorField::kRastX: return itsRastXText;
    case InspectorField::kRastY: return itsRastYText;
    case InspectorField::kFontSize: return itsFontSizeText;
    default: return nullptr;
  }
}

CommandNumber XTabGeneral::GetFieldCommand(InspectorField field) {
  switch (field) {
    case InspectorField::kWidth: return 442;
    case InspectorField::kStartT: return 463;
    case InspectorField::kSdvX: return 975;
    case InspectorField::kSdvY: return 972;
    case InspectorField::kFontSize: return kFontSizeCommand;
    default: return 0;
  }
}

XArrowPopupPane* XTabGeneral::GetModePopup(InspectorPopup popup) const {
  switch (popup) {
    case InspectorPopup::kCenterXMode: return itsCenterXModePopup;
    case InspectorPopup::kCenterYMode: return itsCenterYModePopup;
    case InspectorPopup::kWidthMode: return itsWidthModePopup;
    case InspectorPopup::kHeightMode: return itsHeightModePopup;
    case InspectorPopup::kHeightLink: return itsHeightLinkPopup;
    default: return nullptr;
  }
}

void XTabGeneral::SelectModeItem(InspectorPopup popup, int32_t command) {
  if (popup == InspectorPopup::kLineDefinedAs) {
    itsLineDefinedAsPopup->SelectItemByCommand(command);
    return;
  }
  if (XArrowPopupPane* p = GetModePopup(popup)) p->SelectItemByCommand(command);
}

// The default grid

void XTabGeneral::PlaceDefaultGrid() {
  struct GridRow {
    XLiveText* field;
    XStringText* label;
    CPane* popup;
  };
  // By family, each family from row 1 down (a family longer than the rows
  // starts again at row 1).
  const std::initializer_list<std::initializer_list<GridRow>> families = {
      {{itsFreqText, itsFreqLabel, itsFreqPopup}, {itsPhasaGradText, itsPhasaGradLabel, itsPhasaGradPopup},
       {itsRatioText, itsRatioLabel, itsRatioPopup}},
      {{itsRBeginText, itsRBeginLabel, nullptr}, {itsREndText, itsREndLabel, nullptr},
       {itsRPowerText, itsRPowerLabel, nullptr}},
      {{itsCornerWidthText, itsCornerWidthLabel, itsCornerTypePopup},
       {itsCornerHeightText, itsCornerHeightLabel, itsCornerPopup},
       {itsCornerCompText, itsCornerCompLabel, nullptr}},
      {{itsWidthText, itsWidthLabel, itsWidthModePopup}, {itsHeightText, itsHeightLabel, itsHeightModePopup},
       {itsRotationGradText, itsRotationGradLabel, itsRotationGradPopup},
       {itsCenterXText, itsCenterXLabel, itsCenterXModePopup}, {itsCenterYText, itsCenterYLabel, itsCenterYModePopup},
       {itsStartXText, itsStartXLabel, nullptr}, {itsStartYText, itsStartYLabel, nullptr},
       {itsEndXText, itsEndXLabel, nullptr}, {itsEndYText, itsEndYLabel, nullptr}},
      {{itsStartTText, itsStartTLabel, itsStartTPopup}, {itsDeltaTText, itsDeltaTLabel, itsDeltaTPopup},
       {itsStartArcText, itsStartArcLabel, itsStartArcPopup}, {itsDeltaArcText, itsDeltaArcLabel, itsDeltaArcPopup}},
      {{itsOffsetBase1Text, itsOffsetBase1Label, itsOffsetBase1TypePopup},
       {itsOffsetBase2Text, itsOffsetBase2Label, itsOffsetBase2TypePopup},
       {itsRastXText, itsRastXLabel, nullptr}, {itsRastYText, itsRastYLabel, nullptr},
       {itsSdvXText, itsSdvXLabel, nullptr}, {itsSdvYText, itsSdvYLabel, nullptr},
       {itsSdvXEndText, itsSdvXEndLabel, itsSdvXEndPopup}, {itsSdvYEndText, itsSdvYEndLabel, itsSdvYEndPopup},
       {itsPovorotGradText, itsPovorotGradLabel, itsPovorotGradPopup}},
      {{itsTransparencyText, itsTransparencyLabel, itsTransparencyPopup},
       {itsResolutionText, itsResolutionLabel, itsResolutionPopup}, {itsLevelsText, itsLevelsLabel, itsLevelsPopup},
       {itsSampleSizeText, itsSampleSizeLabel, itsSampleTypePopup},
       {itsBrightnessText, itsBrightnessLabel, itsBrightnessPopup},
       {itsContrastText, itsContrastLabel, itsContrastPopup}},
      {{itsFontSizeText, itsFontSizeLabel, itsFontSizePopup},
       {itsLineSpacingText, itsLineSpacingLabel, itsLineSpacingPopup},
       {itsTrackingText, itsTrackingLabel, itsTextUnitsPopup4},
       {itsCharRotationText, itsCharRotationLabel, itsCharRotationPopup},
       {itsTextRepeatsText, itsTextRepeatsLabel, itsTextRepeatsPopup},
       {itsBaselineText, itsBaselineLabel, itsTextUnitsPopup6}},
      {{itsHorizontalTilesText, itsHorizontalTilesLabel, nullptr},
       {itsVerticalTilesText, itsVerticalTilesLabel, nullptr}},
      {{itsLinesRotationText, itsLinesRotationLabel, itsLinesRotationPopup},
       {itsLinesDistanceText, itsLinesDistanceLabel, nullptr}, {itsLinesNumText, itsLinesNumLabel, itsLinesNumPopup},
       {itsNextSetRotationText, itsNextSetRotationLabel, itsNextSetRotationPopup},
       {itsNextGroupRotationText, itsNextGroupRotationLabel, itsNextGroupRotationPopup},
       {itsLinesDetailsText, itsLinesDetailsLabel, nullptr}},
      {{itsRefractionValueText, itsRefractionValueLabel, nullptr}},
      {{itsScreenResolutionText, itsScreenResolutionLabel, nullptr},
       {itsScreenIterationsText, itsScreenIterationsLabel, nullptr},
       {itsScreenParam1Text, itsScreenParam1Label, nullptr}, {itsScreenParam2Text, itsScreenParam2Label, nullptr},
       {itsScreenParam3Text, itsScreenParam3Label, nullptr}, {itsScreenParam4Text, itsScreenParam4Label, nullptr},
       {itsScreenParam5Text, itsScreenParam5Label, nullptr}, {itsScreenParam6Text, itsScreenParam6Label, nullptr},
       {itsScreenSeedText, itsScreenSeedLabel, itsScreenOptionPopup3},
       {itsScreenPercentText, itsScreenPercentLabel, itsScreenPercentPopup},
       {itsScreenCellSizeText, itsScreenCellSizeLabel, itsScreenOptionPopup4},
       {itsScreenMinDotText, itsScreenMinDotLabel, nullptr}, {itsScreenMaxDotText, itsScreenMaxDotLabel, nullptr},
       {itsScreenWhiteText, itsScreenWhiteLabel, itsScreenWhitePopup},
       {itsScreenBlackText, itsScreenBlackLabel, itsScreenBlackPopup}},
  };
  for (const auto& family : families) {
    int32_t r = 0;
    for (const GridRow& g : family) {
      const int32_t top = itsRowTops[r];
      g.field->PlaceWithButton(itsFieldLeft, top, false);
      g.label->MoveTo(itsLabelLeft - g.label->GetWidth(), top, false);
      if (g.popup != nullptr) g.popup->MoveTo(itsPopupLeft, top + itsPopupTop, false);
      r = (r + 1) % kGeneralRowCount;
    }
  }
  // The placeholders stand where their fields stand; the second preset
  // pop-ups where the first ones do.
  auto over = [](CPane* pane, CPane* at) {
    int32_t h = 0, v = 0;
    at->GetPosition(&h, &v);
    pane->MoveTo(h, v, false);
  };
  over(itsContrastAutoText, itsContrastText);
  over(itsLinesRotationAutoText, itsLinesRotationText);
  over(itsLinesNumAutoText, itsLinesNumText);
  over(itsNextSetRotationAutoText, itsNextSetRotationText);
  over(itsNextGroupRotationAutoText, itsNextGroupRotationText);
  over(itsScreenSeedAutoText, itsScreenSeedText);
  over(itsCornerAngleText, itsCornerCompText);
  over(itsRatioPopup2, itsRatioPopup);
  over(itsRatioPopup3, itsRatioPopup);
  over(itsRotationGradPopup2, itsRotationGradPopup);
  over(itsHeightLinkPopup, itsHeightModePopup);
  over(itsFontSizePopup2, itsFontSizePopup);
  over(itsFontSizeScalePopup, itsFontSizePopup);
  over(itsTextUnitsPopup1, itsLineSpacingPopup);
  over(itsTextUnitsPopup2, itsLineSpacingPopup);
  over(itsTextUnitsPopup3, itsLineSpacingPopup);
  over(itsTextUnitsPopup5, itsTextUnitsPopup4);
  over(itsLinesNumPopup2, itsLinesNumPopup);
}

// The hide operations

namespace {

void HideAll(std::initializer_list<CPane*> panes) {
  for (CPane* p : panes) p->Hide();
}

}  // namespace

void XTabGeneral::HideCommonControls() {
  HideAll({itsBaseKindPopup, itsCenterXText, itsCenterXLabel, itsCenterXModePopup, itsCenterYText, itsCenterYLabel,
           itsCenterYModePopup, itsFreqLabel2, itsRotationGradPopup, itsRotationGradPopup2, itsRotationGradText,
           itsRotationGradLabel, itsLineDefinedAsLabel, itsLineDefinedAsPopup, itsDirectionLabel, itsForwardButton,
           itsReversedButton});
  HidePathRangeControls();
  HideRadiusControls();
  HideCornerControls();
  HideEndPointControls();
  HideSizeControls();
}

void XTabGeneral::HideCurveControls() {
  HideAll({itsPhasaGradPopup, itsPhasaGradText, itsPhasaGradLabel});
  HideShiftControls();
  HideOffsetBaseControls();
}

void XTabGeneral::HideImageControls() {
  HideAll({itsImagePicture, itsImageCommandButton1, itsImageCommandButton2, itsTransparencyText,
           itsTransparencyIcon, itsTransparencyLabel, itsTransparencyPopup, itsResolutionText, itsResolutionIcon,
           itsResolutionLabel, itsResolutionPopup, itsLevelsText, itsLevelsIcon, itsLevelsLabel, itsLevelsPopup,
           itsSampleSizeText, itsSampleIcon, itsSampleSizeLabel, itsSampleTypePopup, itsBrightnessText,
           itsBrightnessIcon, itsBrightnessLabel, itsBrightnessPopup, itsContrastText, itsContrastAutoText,
           itsContrastIcon, itsContrastLabel, itsContrastPopup, itsAutoFillCheck, itsAutoFillPopup,
           itsImageOptionCheck, itsImageCommandButton3});
  // The image corrector shows no image while the tab shows none.
  if (inspector::ImageCorrectorLink* corrector = inspector::GetImageCorrectorLink()) corrector->ClearElement();
}

void XTabGeneral::HideTextControls() {
  HideAll({itsFontWell, itsFontButton, itsFontSizeText, itsFontSizeLabel, itsFontSizePopup, itsFontSizePopup2,
           itsFontSizeScalePopup, itsLineSpacingText, itsLineSpacingLabel, itsLineSpacingPopup, itsTextUnitsPopup1,
           itsTextUnitsPopup2, itsTextUnitsPopup3, itsTextUnitsPopup4, itsTextUnitsPopup5, itsTrackingText,
           itsTrackingLabel, itsCharRotationText, itsCharRotationLabel, itsCharRotationPopup, itsTextRepeatsText,
           itsTextRepeatsLabel, itsTextRepeatsPopup, itsBaselineText, itsBaselineLabel, itsTextUnitsPopup6,
           itsRatioPopup3, itsRatioPopup2, itsTextStringLabel, itsTextStringField, itsTextStringButton,
           itsAlignLeftButton, itsAlignCenterButton, itsAlignRightButton, itsTextForwardButton,
           itsTextReversedButton});
}

void XTabGeneral::HidePathRangeControls() {
  if (XPathPane* pane = gPathDirector != nullptr ? gPathDirector->itsPathPane : nullptr) pane->DisableFields();
  itsTRangeCheck->Hide();
}

void XTabGeneral::HideShiftControls() {
  HideAll({itsPovorotGradText, itsPovorotGradLabel, itsPovorotGradPopup, itsRastXText, itsRastXLabel, itsRastYText,
           itsRastYLabel, itsSdvXText, itsSdvXLabel, itsSdvYText, itsSdvYLabel, itsSdvXEndText, itsSdvXEndLabel,
           itsSdvXEndPopup, itsSdvYEndText, itsSdvYEndLabel, itsSdvYEndPopup});
}

void XTabGeneral::HideEndPointControls() {
  HideAll({itsStartXText, itsStartXLabel, itsStartYText, itsStartYLabel, itsEndXText, itsEndXLabel, itsEndYText,
           itsEndYLabel});
}

void XTabGeneral::HideRadiusControls() {
  HideAll({itsRBeginText, itsRBeginLabel, itsREndText, itsREndLabel, itsRPowerText, itsRPowerLabel});
}

void XTabGeneral::HideRangeControls(bool startT, bool deltaT, bool startArc, bool deltaArc) {
  if (startT) HideAll({itsStartTPopup, itsStartTText, itsStartTLabel});
  if (deltaT) HideAll({itsDeltaTPopup, itsDeltaTText, itsDeltaTLabel});
  if (startArc) HideAll({itsStartArcPopup, itsStartArcText, itsStartArcLabel});
  if (deltaArc) HideAll({itsDeltaArcPopup, itsDeltaArcText, itsDeltaArcLabel});
}

void XTabGeneral::HideSizeControls() {
  HideAll({itsWidthText, itsWidthLabel, itsWidthModePopup, itsHeightText, itsHeightLabel, itsHeightLinkPopup,
           itsHeightModePopup});
}

void XTabGeneral::HideOffsetBaseControls() {
  HideAll({itsOffsetBase1Text, itsOffsetBase1Label, itsOffsetBase1TypePopup, itsOffsetBase2Text,
           itsOffsetBase2Label, itsOffsetBase2TypePopup});
}

void XTabGeneral::HideCutControls() {
  HideAll({itsCutKindPopup, itsTilesActiveCheck, itsHorizontalTilesText, itsHorizontalTilesLabel,
           itsVerticalTilesText, itsVerticalTilesLabel, itsFrame3CutsButton1, itsFrame3CutsButton2,
           itsTilesActionTileButton, itsTilesActionClipButton, itsHorizontalTilesDirButton2,
           itsHorizontalTilesDirButton, itsVerticalTilesDirButton, itsVerticalTilesDirButton2});
}

void XTabGeneral::HideGroupControls() {
  HideAll({itsGroupKindPopup, itsGroupSameLabel, itsGroupSameStroke1Check, itsGroupSameStrokeColorCheck,
           itsGroupSameFill1Check, itsGroupSameFillColorCheck, itsGroupSameStrokeCheck, itsGroupJoinLabel,
           itsGroupJoinPathsCheck, itsGroupJoinTypePopup, itsGroupJoinCloseCheck});
}

void XTabGeneral::HideLineSetControls() {
  HideAll({itsLinesDistanceLabel, itsLinesDistanceText, itsLinesGroupLabel, itsLinesNumLabel, itsLinesNumText,
           itsLinesNumAutoText, itsLinesNumPopup, itsLinesNumPopup2, itsLinesRotationLabel, itsLinesRotationText,
           itsLinesRotationAutoText, itsLinesRotationPopup, itsNextSetRotationLabel, itsNextSetRotationText,
           itsNextSetRotationAutoText, itsNextSetRotationPopup, itsNextGroupRotationLabel, itsNextGroupRotationText,
           itsNextGroupRotationAutoText, itsNextGroupRotationPopup, itsLinesDetailsLabel, itsLinesDetailsText,
           itsLinesGroupTypeLabel, itsLinesGroupTypePopup});
}

void XTabGeneral::HideRefractionFontControls() {
  if (inspector::RefractionFontLink* window = inspector::GetRefractionFontLink()) window->ClearStripes();
  HideAll({itsRefractionValueLabel, itsRefractionValueText, itsRefractionCheck, itsRefractionModeLabel,
           itsRefractionModePopup, itsRefractionCommandButton});
}

void XTabGeneral::HideScreenControls() {
  HideAll({itsScreenTypeLabel, itsScreenTypePopup, itsScreenOptionLabel1, itsScreenOptionPopup1,
           itsScreenOptionLabel2, itsScreenOptionPopup2, itsScreenResolutionLabel, itsScreenResolutionText,
           itsScreenIterationsLabel, itsScreenIterationsText, itsScreenParam1Label, itsScreenParam1Text,
           itsScreenParam2Label, itsScreenParam2Text, itsScreenParam3Label, itsScreenParam3Text,
           itsScreenParam4Label, itsScreenParam4Text, itsScreenParam5Label, itsScreenParam5Text,
           itsScreenParam6Label, itsScreenParam6Text, itsScreenSeedLabel, itsScreenSeedText, itsScreenSeedAutoText,
           itsScreenOptionPopup3, itsScreenPercentLabel, itsScreenPercentText, itsScreenPercentPopup,
           itsScreenCellSizeLabel, itsScreenCellSizeText, itsScreenOptionPopup4, itsScreenMinDotLabel,
           itsScreenMinDotText, itsScreenMaxDotLabel, itsScreenMaxDotText, itsScreenWhiteLabel, itsScreenWhiteText,
           itsScreenWhitePopup, itsScreenBlackLabel, itsScreenBlackText, itsScreenBlackPopup});
  if (inspector::ScreeningExpertLink* expert = inspector::GetScreeningExpertLink()) expert->DisableControls();
  itsScreenCommandButton->Hide();
}

void XTabGeneral::HideCornerControls() {
  HideAll({itsRoundCornersCheck, itsCornerTypePopup, itsCornerPopup, itsCornerWidthLabel, itsCornerWidthText,
           itsCornerHeightLabel, itsCornerHeightText, itsCornerCompLabel, itsSquareAngularButton,
           itsSquareLinearButton, itsCornerCompText, itsCornerAngleText});
}

// The round-corner rows

int32_t XTabGeneral::ArrangeCornerRows(const XElement* element, const int32_t* cornerRecord) {
  const bool wasVisible = itsRoundCornersCheck->IsVisible();
  const bool hasCorners = element != nullptr && element->RoundCorners_Has != 0;
  const int32_t type = cornerRecord != nullptr ? cornerRecord[0] : 0;
  const int32_t gap = GetSmallGapH(itsControlSize);
  auto moveCheckTo = [&](int32_t r) {
    int32_t h = 0, v = 0;
    itsRoundCornersCheck->GetPosition(&h, &v);
    itsRoundCornersCheck->MoveTo(h, itsRowTops[r - 1], true);
  };
  // The width field beside a label on a row, the type pop-up right of it.
  auto besideLabel = [&](XStringText* label, int32_t r) {
    int32_t h = 0, v = 0;
    label->GetPosition(&h, &v);
    const int32_t left = h + label->GetWidth() + gap + GetLabelFieldGap(itsControlSize);
    itsCornerWidthText->PlaceWithButton(left, itsRowTops[r - 1], true);
    itsCornerTypePopup->MoveTo(left + itsCornerWidthText->GetTotalWidth() + gap, itsRowTops[r - 1] + itsPopupTop,
                               true);
  };
  if (hasCorners && type != 0) {
    moveCheckTo(3);
    besideLabel(itsCornerWidthLabel, 4);
    if (wasVisible) {
      HideAll({itsCornerCompLabel});
      for (CPane* p : {static_cast<CPane*>(itsCornerTypePopup), static_cast<CPane*>(itsCornerPopup),
                       static_cast<CPane*>(itsCornerWidthLabel), static_cast<CPane*>(itsCornerWidthText),
                       static_cast<CPane*>(itsCornerHeightLabel), static_cast<CPane*>(itsCornerHeightText)})
        p->Show();
    }
    return 0;
  }
  if (hasCorners) {
    moveCheckTo(4);
    besideLabel(itsCornerCompLabel, 5);
    if (wasVisible) {
      itsCornerTypePopup->Show();
      itsCornerPopup->Show();
      itsCornerCompLabel->Show();
      itsCornerWidthLabel->Hide();
      itsCornerWidthText->Show();
    }
  } else {
    moveCheckTo(5);
    if (wasVisible)
      HideAll({itsCornerTypePopup, itsCornerPopup, itsCornerCompLabel, itsCornerWidthLabel, itsCornerWidthText});
  }
  // The height row belongs to the corners of another type only.
  if (wasVisible) HideAll({itsCornerHeightLabel, itsCornerHeightText});
  return 0;
}

// Showing and hiding the tab

void XTabGeneral::Show() {
  XElTab::Show();
  // The field's native text view follows the field's visibility.
  itsTextStringField->UpdateNativeVisibility();
}

void XTabGeneral::Hide() {
  XElTab::Hide();
  itsTextStringField->UpdateNativeVisibility();
}

// The colour hooks

void XTabGeneral::ApplyControlColors() {
  using inspector::ControlStyle;
  const CPtrArray<CView>* views = GetSubviews();
  if (views == nullptr) return;
  // The six image symbols keep the system's colours.
  const CPane* symbols[] = {itsTransparencyIcon, itsResolutionIcon, itsLevelsIcon,
                            itsSampleIcon,       itsBrightnessIcon, itsContrastIcon};
  const CPane* commandButtons[] = {itsImageCommandButton1, itsImageCommandButton2, itsImageCommandButton3,
                                   itsRefractionCommandButton, itsScreenCommandButton};
  auto among = [](const CPane* p, const auto& list) { return std::find(std::begin(list), std::end(list), p) != std::end(list); };
  auto style = [&](CPane* p) -> std::optional<ControlStyle> {
    if (among(p, symbols)) return std::nullopt;
    if (among(p, commandButtons)) return ControlStyle::kCommandButton;
    if (dynamic_cast<XStringText*>(p) != nullptr) return ControlStyle::kStaticText;
    if (dynamic_cast<CMLTEText*>(p) != nullptr) return ControlStyle::kEditText;
    if (dynamic_cast<XArrowPopupPane*>(p) != nullptr) return ControlStyle::kArrowPopup;
    if (dynamic_cast<XNoTitlePopupPane*>(p) != nullptr) return ControlStyle::kNoTitlePopup;
    if (dynamic_cast<XCheckBox*>(p) != nullptr) return ControlStyle::kCheckBox;
    if (dynamic_cast<XIconTextButton*>(p) != nullptr) return ControlStyle::kIconButton;
    if (dynamic_cast<XThemeImageWell*>(p) != nullptr) return ControlStyle::kWell;
    return std::nullopt;
  };
  auto hand = [&](CPane* p) {
    if (const auto s = style(p)) inspector::StyleControl(*s, p);
  };
  // A field's attached button is part of the field, styled with it.
  std::vector<const CPane*> attached;
  for (int32_t i = 1; i <= views->GetCount(); ++i)
    if (auto* f = dynamic_cast<XDialogTextWButton*>(views->GetItem(i)); f != nullptr && f->GetAttachedButton())
      attached.push_back(f->GetAttachedButton());
  for (int32_t i = 1; i <= views->GetCount(); ++i) {
    auto* p = dynamic_cast<CPane*>(views->GetItem(i));
    if (p != nullptr && std::find(attached.begin(), attached.end(), p) == attached.end()) hand(p);
  }
  // The font button stands inside the font well.
  hand(itsFontButton);
}

// The closed-path switch of a free path

void XTabGeneral::ShowPathRange(XElement* element, int32_t pointIndex, int32_t extra) {
  auto* base = dynamic_cast<XBase*>(element);
  if (base == nullptr || !element->IsBasePath() || !base->HasMoreBasePointsThan(0)) {
    itsTRangeCheck->SetValue(0);
    itsShownPathClosed = -1;
    return;
  }
  ShowPositionAndSize(element);
  itsTRangeCheck->SetValue(base->IsBasePathClosed() ? 1 : 0);
  itsShownPathClosed = itsTRangeCheck->GetValue();
  if (XPathPane* pane = gPathDirector != nullptr ? gPathDirector->itsPathPane : nullptr)
    pane->RefreshFromSelection(element, pointIndex, extra);
}

int32_t XTabGeneral::ApplyPathRange(XElement* element, int32_t pointIndex) {
  auto* base = dynamic_cast<XBase*>(element);
  if (base == nullptr || !element->IsBasePath()) return 0;
  XPathPane* pane = gPathDirector != nullptr ? gPathDirector->itsPathPane : nullptr;
  const bool closed = itsTRangeCheck->GetValue() != 0;
  if (closed == base->IsBasePathClosed()) {
    if (pane == nullptr) return 0;
    const int32_t answer = pane->StorePoint(element, pointIndex);
    if (answer == 0) return 0;
    base->UpdateBasePathLengths();
    base->UpdateBasePathBounds();
    ShowPositionAndSize(element);
    return answer;
  }
  base->SetBasePathClosed(closed);
  if (closed) base->CloseBasePathByAppending();
  if (pane != nullptr) pane->RefreshFromSelection(element, pointIndex, 0);
  if (closed) ShowPositionAndSize(element);
  return 1;
}

// The refraction-font window

void XTabGeneral::ShowRefractionFontWindow() {
  XElement* e = GetElement();
  if (e == nullptr || !e->IsRefractionFont()) return;
  if (inspector::RefractionFontLink* window = inspector::GetRefractionFontLink()) window->ShowStripes(e);
}

int32_t XTabGeneral::ApplyRefractionFontWindow(XElement* element) {
  if (element == nullptr || !element->IsRefractionFont()) return 0;
  inspector::RefractionFontLink* window = inspector::GetRefractionFontLink();
  return window != nullptr && window->ApplyStripes(element) ? 1 : 0;
}
