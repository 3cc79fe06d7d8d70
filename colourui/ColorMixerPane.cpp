/*
 * Builds and runs the mixer's view, which edits one colour, itsColor, through five groups of
 * fields and sliders of which one shows at a time. ShowColor carries the colour into the controls
 * and ReadControls carries the controls back into the colour. A slider writes its value into its
 * field and sends a command; DoCommand then reads the fields, shows the result and, when the
 * swatch options allow it, sends a swatch update. The constructor builds the groups first because
 * the pane's width depends on them, and shows the colour last because ShowColor touches nearly
 * every control.
 */
#include "colourui/ColorMixerPane.h"

#include <algorithm>
#include <cmath>

#include "colour/ColorSpaceSet.h"
#include "colour/Paint.h"
#include "colour/SwatchWidgets.h"
#include "foundation/AppServices.h"
#include "foundation/Numbers.h"
#include "foundation/Toolbox.h"
#include "framework/Application.h"
#include "framework/PopupMenu.h"
#include "framework/Window.h"
#include "host/Panels.h"
#include "host/PlatformColor.h"
#include "inspector/InspectorShell.h"
#include "widgets/ArrowPopupPane.h"
#include "widgets/Button.h"
#include "widgets/CheckBox.h"
#include "widgets/ColorWell.h"
#include "widgets/ControlMetrics.h"
#include "widgets/DecorativePanes.h"
#include "widgets/DialogTextWButton.h"
#include "widgets/IconTextButton.h"
#include "widgets/PlacardIconButton.h"
#include "widgets/StringText.h"
#include "widgets/ThemeSlider.h"

SPIRELLE_REGISTER_CLASS(XColorMixerPane, XPane)

namespace {

// Items of the mixer's string list.
enum : int32_t {
  kTextPanelHelp = 7,
  kTextRed = 8,
  kTextGreen = 9,
  kTextBlue = 10,
  kTextCyan = 11,
  kTextMagenta = 12,
  kTextYellow = 13,
  kTextBlack = 14,
  kTextGray = 15,
  kTextL = 16,
  kTexta = 17,
  kTextb = 18,
  kTextTint = 19,
  kTextSpotName = 21,
  kTextSpotHeading = 22,
  kTextNameActive = 24,
  kTextNameInactive = 26,
  kTextAutoUpdate = 28,
};

// The model buttons in the bar's order: title, command, icon, model.
struct ModelButton {
  int32_t title;
  CommandNumber command;
  int32_t icon;
  ColorModelCode model;
};
// The order carries meaning. A row's index is also the index into itsModelButtons, and for the
// first four it is the group number and the command's distance from kMixerModelCMYK as well.
// SwitchModel relies on all of these, so a new model cannot simply be put in between.
constexpr ModelButton kModelButtons[5] = {
    {3, kMixerModelCMYK, 6101, kColorModelCMYK},
    {4, kMixerModelRGB, 6102, kColorModelRGB},
    {5, kMixerModelGray, 6103, kColorModelGray},
    {6, kMixerModelLab, 6104, kColorModelLab},
    {23, kMixerModelSpot, 6109, kColorModelCMYK},
};
constexpr int32_t kSpotButton = 4;

// The dimmed label of an inactive name.
constexpr ThemeColorId kDimmedText = 105;
// The sliders' track, the number fields' width, the colour area.
constexpr int32_t kSliderTrack = 101;
constexpr int32_t kWellWidth = 40;
constexpr int32_t kWellHeight = 30;
constexpr int32_t kPanelButtonSize = 20;
// The desktop icon theme's picture of the colour chooser.
constexpr const char* kColorPanelPicture = "preferences-color-symbolic";
constexpr int32_t kSpotIconSize = 16;
constexpr int32_t kBelowRows = 10;
constexpr uint16_t kSmallAdornment = 8;
// The process inks' names, which a spot colour may not take (exactly).
constexpr const char* kProcessNames[] = {"Cyan", "Magenta", "Yellow", "Black"};

bool SameValue(double a, double b) { return a == b; }  // an unordered pair counts as different

// Models other than gray and CMYK open the panel in its RGB mode.
host::ColorPanelMode PanelModeFor(host::ColorSpaceModel model) {
  if (model == host::ColorSpaceModel::kGray) return host::ColorPanelMode::kGray;
  if (model == host::ColorSpaceModel::kCMYK) return host::ColorPanelMode::kCMYK;
  return host::ColorPanelMode::kRGB;
}

// A null name and an empty one count as the same, so a colour without a name matches an empty
// field.
bool SameText(const xCFStringHandler& a, const xCFStringHandler* b) {
  if (b == nullptr || b->IsEmpty()) return a.IsEmpty();
  return !a.IsEmpty() && a.IsEqualTo(b);
}

// The shown value of a component of the group and back.
double ShownValue(const xColorObj& c, int32_t group, int32_t line) {
  // CMYK 0.25 shows as 25 and RGB 0.2 as 51. Gray lives in the fourth component and is shown
  // inverted, so 0.25 there shows as 75. Lab is shown unscaled, and the spot group shows the tint.
  // The gray and spot groups have a single line and ignore the line number.
  switch (group) {
    case XColorMixerPane::kGroupCMYK:
      return c.itsComponents[line] * 100;
    case XColorMixerPane::kGroupRGB:
      return c.itsComponents[line] * 255;
    case XColorMixerPane::kGroupGray:
      return (1 - c.itsComponents[3]) * 100;
    case XColorMixerPane::kGroupLab:
      return c.itsComponents[line];
    default:
      return c.itsTint * 100;
  }
}

// Must pick the same member as ShownValue for a given group and line, or a value would be read
// from one place and written to another. The pointer leads into the caller's colour and lives no
// longer than that.
double* StoredSlot(xColorObj* c, int32_t group, int32_t line) {
  switch (group) {
    case XColorMixerPane::kGroupCMYK:
    case XColorMixerPane::kGroupRGB:
    case XColorMixerPane::kGroupLab:
      return &c->itsComponents[line];
    case XColorMixerPane::kGroupGray:
      return &c->itsComponents[3];
    default:
      return &c->itsTint;
  }
}

// The inverse of ShownValue: 51 in the RGB group becomes 0.2, and 75 in the gray group becomes
// 0.25. A change to one scale needs the same change in the other.
double StoredValue(int32_t group, double shown) {
  switch (group) {
    case XColorMixerPane::kGroupCMYK:
      return shown / 100;
    case XColorMixerPane::kGroupRGB:
      return shown / 255;
    case XColorMixerPane::kGroupGray:
      return 1 - shown / 100;
    case XColorMixerPane::kGroupLab:
      return shown;
    default:
      return shown / 100;
  }
}

// The same colour as the mixer shows it: model, spot flag, tint and the
// components the model uses (a colour from the panel carries 1 in a
// component its model leaves unused, a colour made in the program 0).
bool SameShownColour(const xColorObj& a, const xColorObj& b) {
  if (a.itsModel != b.itsModel || a.itsIsSpot != b.itsIsSpot || a.itsTint != b.itsTint) return false;
  // The range of components that count: 0 to 2 for RGB and Lab, 3 alone for Gray, 0 to 3 for CMYK.
  int first = 0, last = 3;
  if (a.itsModel == kColorModelRGB || a.itsModel == kColorModelLab) last = 2;
  if (a.itsModel == kColorModelGray) first = 3;
  for (int i = first; i <= last; ++i)
    if (a.itsComponents[i] != b.itsComponents[i]) return false;
  return true;
}

int32_t GroupOf(const xColorObj& c) {
  // The spot flag is tested before the model, since a spot colour has a model too and would
  // otherwise land in that model's group.
  if (c.itsIsSpot != 0) return XColorMixerPane::kGroupSpot;
  switch (c.itsModel) {
    case kColorModelCMYK:
      return XColorMixerPane::kGroupCMYK;
    case kColorModelRGB:
      return XColorMixerPane::kGroupRGB;
    case kColorModelLab:
      return XColorMixerPane::kGroupLab;
    default:
      return XColorMixerPane::kGroupGray;
  }
}

// The model buttons are of two kinds (by control size); both take the same
// icon in every state.
void InstallButtonIcons(XButton* button, XCGNSImage* icon) {
  if (auto* placard = dynamic_cast<XPlacardIconButton*>(button))
    placard->InstallIcons(icon, icon, icon, icon);
  else if (auto* gradient = dynamic_cast<XPNGGradientIconButton*>(button))
    gradient->InstallIcons(icon, icon, icon, icon);
}

// The width at which a model button shows its whole title beside its icon.
int32_t WidthForTitle(XButton* button) {
  // What is not title area is taken as icon and padding and added to the text. A button 60 wide
  // with a title area of 40 and a text of 55 needs 55 + 20 = 75.
  int32_t area = button->GetWidth();
  if (auto* placard = dynamic_cast<XPlacardIconButton*>(button))
    area = placard->GetTitleAreaWidth();
  else if (auto* gradient = dynamic_cast<XPNGGradientIconButton*>(button))
    area = gradient->GetTitleAreaWidth();
  return button->GetTextWidth() + (button->GetWidth() - area);
}

}  // namespace

XColorMixerPane::XColorMixerPane(CView* enclosure, CBureaucrat* supervisor, const MixerModelButtons& buttons,
                                 bool optionsPopup, int32_t controlSize)
    : XPane(enclosure, supervisor, 10, 10, 0, 0, kSizeStretches, kSizeStretches),
      itsControlSize(controlSize),
      itsButtonFlags(buttons) {
  SetMouseSensitive(true);
  // The delegate reports the shared panel's events to this pane as two commands, one for a new
  // colour and one for the panel's closing. The destructor breaks the connection again.
  itsPanelDelegate.SetCViewCommandObj(this);
  itsPanelDelegate.SetCViewCmd(kMixerPanelChanged);
  itsPanelDelegate.SetCViewClosedCmd(kMixerPanelClosed);
  const int32_t cs = controlSize;
  const int32_t margin = GetPaneMarginH(cs);
  const int32_t gap = GetLabelFieldGap(cs);

  // The field groups first: the pane is as wide as the widest.
  BuildGroup(kGroupCMYK, {kTextCyan, kTextMagenta, kTextYellow, kTextBlack}, 0, 100, 50, true);
  BuildGroup(kGroupRGB, {kTextRed, kTextGreen, kTextBlue}, 0, 255, 127, false);
  BuildGroup(kGroupGray, {kTextGray}, 0, 100, 50, true);
  BuildGroup(kGroupLab, {kTextL, kTexta, kTextb}, 0, 100, 50, false);
  // BuildGroup gives the lines of a group one common range, but the second and third Lab
  // components run from -128 to 127, so both field and slider are set again here.
  for (int32_t line : {1, 2}) {
    itsGroups[kGroupLab].lines[size_t(line)].field->SetRange(0, 0, -128, 127);
    itsGroups[kGroupLab].lines[size_t(line)].slider->SetRange(-128, 127);
    itsGroups[kGroupLab].lines[size_t(line)].slider->SetValue(false, false, 0);
  }
  BuildGroup(kGroupSpot, {kTextTint}, 0, 100, 50, true);
  {
    // The spot group's name line, heading and description.
    XPane* g = static_cast<XPane*>(itsGroupPanes[kGroupSpot].front());
    const int32_t row = GetEditTextHeight(cs) + GetRowSpacing(cs);
    // BuildGroup left the height of the tint row here, so the lines that follow go below it.
    int32_t v = itsGroups[kGroupSpot].height;
    itsSpotNameTitle = new XStringText(g, g, 80, GetStaticTextHeight(cs), 0, v + 3, kSizeFollowsLeft,
                                       kSizeFollowsTop, nullptr, true, cs, 1);
    itsSpotNameTitle->SetTextFromResource(kMixerStrings, kTextSpotName);
    itsSpotNameTitle->FitSizeToText(false, -1);
    const int32_t x = itsSpotNameTitle->GetWidth() + gap;
    itsSpotNameField = NewDialogTextWButton(g, 120, x, v, cs, kSizeFollowsLeft);
    itsSpotNameField->SetNumeric(false);
    itsSpotNameField->SetButtonCommand(kMixerFieldCommitted);
    itsSpotNameField->SetReturnSendsCommand(true);
    // The label lies where the field is. ShowColor shows one of the two, depending on
    // itsSpotNameEditable.
    itsSpotNameLabel = new XStringText(g, g, 120, GetStaticTextHeight(cs), x, v + 3, kSizeFollowsLeft,
                                       kSizeFollowsTop, nullptr, true, cs, 1);
    v += row;
    auto* heading = new XStringText(g, g, 200, GetStaticTextHeight(cs), 0, v, kSizeFollowsLeft, kSizeFollowsTop,
                                    nullptr, true, cs, 1);
    heading->SetTextFromResource(kMixerStrings, kTextSpotHeading);
    heading->FitSizeToText(false, -1);
    itsSpotHeading = heading;
    itsSpotSeparator = new XThemeSeparator(g, g, 60, 2, heading->GetWidth() + gap, v + GetStaticTextHeight(cs) / 2,
                                           kSizeFollowsLeft, kSizeFollowsTop);
    v += GetStaticTextHeight(cs) + GetRowSpacing(cs);
    itsSpotIconButton = new XIconTextButton(g, g, kButtonInert, kBezelNone, 0, 0, 0, 6109, 0, 0, 0, kSpotIconSize,
                                            kSpotIconSize, 0, v, kSizeFollowsLeft, kSizeFollowsTop, 0,
                                            kSmallAdornment, false, false, cs);
    itsDescriptionLabel = new XStringText(g, g, 200, GetStaticTextHeight(cs), kSpotIconSize + gap, v,
                                          kSizeFollowsLeft, kSizeFollowsTop, nullptr, true, cs, 1);
    v += std::max(kSpotIconSize, GetStaticTextHeight(cs));
    // Written back because the pane's full height and the window height in ShowColor are computed
    // from it; without this the added lines would be cut off.
    itsGroups[kGroupSpot].height = v;
    // ChangeSize takes the movement of the edges and not a new size, in the order top, left,
    // bottom, right. A pane 30 high that needs 90 is given a bottom of 60.
    g->ChangeSize(IntRect{0, 0, v - g->GetHeight(), 0}, false);
  }
  int32_t groupsWidth = 0;
  for (const auto& panes : itsGroupPanes) groupsWidth = std::max(groupsWidth, panes.front()->GetWidth());
  // Margin, well, margin, groups, margin. With a margin of 10 and groups 250 wide this is 10 + 40
  // + 10 + 250 + 10 = 320.
  itsPaneWidth = margin + kWellWidth + margin + groupsWidth + margin;

  // 1. The model bar with its buttons and the options pop-up.
  const int32_t barHeight = GetTabBarHeight(cs);
  // The bar starts one point left of the pane and is two points wider, which is why its buttons
  // are placed at x + 1 further down.
  itsModelBar = new XPane(this, this, itsPaneWidth + 2, barHeight, -1, -1, kSizeStretches, kSizeFollowsTop);
  itsModelBar->SetMouseSensitive(true);
  CPane* barLine =
      new XShadowedLine(this, this, itsPaneWidth, 2, 0, 0, barHeight - 1, kSizeStretches, kSizeFollowsTop);
  const bool shown[5] = {buttons.cmyk, buttons.rgb, buttons.gray, buttons.lab, buttons.spot};
  const int32_t popupWidth = optionsPopup ? barHeight : 0;
  const int32_t count = int32_t(std::count(std::begin(shown), std::end(shown), true));
  // All five buttons are made and the unwanted ones merely hidden, because UpdateModelIcons,
  // ShowColor and Collapse use the array without testing for null.
  for (int32_t i = 0; i < 5; ++i) {
    const ModelButton& b = kModelButtons[i];
    // In the mini size the buttons are the gradient icon buttons.
    if (cs == kControlSizeMini)
      itsModelButtons[size_t(i)] = new XPNGGradientIconButton(itsModelBar, this, kMixerStrings, b.title, b.command,
                                                              b.icon, b.icon, b.icon, b.icon, 1, barHeight, 1, 0,
                                                              kSizeFollowsLeft, kSizeFollowsTop);
    else
      itsModelButtons[size_t(i)] = new XPlacardIconButton(itsModelBar, this, kButtonToggle, kBezelFlat,
                                                          kMixerStrings, b.title, b.command, b.icon, b.icon, b.icon,
                                                          b.icon, 1, barHeight, 1, 0, kSizeFollowsLeft,
                                                          kSizeFollowsTop, false, false, false, false, true);
    if (!shown[i]) itsModelButtons[size_t(i)]->Hide();
  }
  // The shown buttons share the bar evenly, the last taking the remainder;
  // the pane widens when a share would cut a button's title short.
  int32_t widest = 0;
  for (int32_t i = 0; i < 5; ++i)
    if (shown[i]) widest = std::max(widest, WidthForTitle(itsModelButtons[size_t(i)]));
  // With a widest title of 70, four buttons and a pop-up of 22, the bar needs 302. A pane of 280
  // therefore grows by 22, and the bar and the line under it grow with it.
  if (count > 0 && widest * count + popupWidth > itsPaneWidth) {
    const int32_t grow = widest * count + popupWidth - itsPaneWidth;
    itsPaneWidth += grow;
    itsModelBar->ChangeSize(IntRect{0, 0, 0, grow}, false);
    barLine->ChangeSize(IntRect{0, 0, 0, grow}, false);
  }
  // Integer division leaves a remainder for the last button. A pane 300 wide with a pop-up of 21
  // has 279 for four buttons: three get 69 and the last gets 72. The test on count avoids a
  // division by zero when no model is shown.
  const int32_t share = count > 0 ? (itsPaneWidth - popupWidth) / count : 0;
  int32_t x = 0, placed = 0;
  for (int32_t i = 0; i < 5; ++i) {
    if (!shown[i]) continue;
    XButton* button = itsModelButtons[size_t(i)];
    const int32_t width = ++placed == count ? itsPaneWidth - popupWidth - x : share;
    button->ChangeSize(IntRect{0, 0, 0, std::max(width, 1) - button->GetWidth()}, false);
    button->MoveTo(x + 1, 0, false);
    x += width;
  }
  if (optionsPopup) {
    itsOptionsPopup = new XArrowPopupPane(kMixerOptionsMenu, kMenuBelowButton, kArrowDown, 0, kArrowAlone, false,
                                          itsModelBar, this, kButtonPush, kBezelFlat, 0, 0, 0, 0, 0, 0, 0,
                                          popupWidth, barHeight, itsPaneWidth - popupWidth + 1, 0, kSizeFollowsRight,
                                          kSizeFollowsTop, 0, 0, false, false, cs);
  }
  // Collapse shrinks the window to this height, which leaves just the model bar.
  itsCollapsedHeight = barHeight - 1;
  int32_t v = barHeight + 1;

  // 2. The name row, two lines and a separator.
  {
    const int32_t row = GetEditTextHeight(cs) + GetRowSpacing(cs);
    auto* r = new XPane(this, this, itsPaneWidth, 2 * row + 4, 0, v, kSizeFollowsLeft, kSizeFollowsTop);
    r->SetMouseSensitive(true);
    itsNameActiveBox = new XCheckBox(r, this, kButtonToggle, kMixerStrings, kTextNameActive, kMixerNameActive, 150,
                                     margin, 2, kSizeFollowsLeft, kSizeFollowsTop, true, cs);
    const int32_t fieldLeft = margin + itsNameActiveBox->GetWidth() + gap;
    itsNameLabel = new XStringText(r, r, itsPaneWidth - fieldLeft - margin, GetStaticTextHeight(cs), fieldLeft, 3,
                                   kSizeFollowsLeft, kSizeFollowsTop, nullptr, true, cs, 1);
    itsNameLabel->SetTextFromResource(kMixerStrings, kTextNameInactive);
    itsNameLabel->SetTextColorId(kDimmedText);
    // The field takes what remains of the row but at least 40 points, in case a long checkbox
    // title uses up the width.
    itsNameField = NewDialogTextWButton(r, std::max(40, itsPaneWidth - fieldLeft - margin), fieldLeft, 0, cs,
                                        kSizeFollowsLeft);
    itsNameField->SetNumeric(false);
    itsNameField->SetButtonCommand(kMixerFieldCommitted);
    itsNameField->SetReturnSendsCommand(true);
    itsNameField->SetRevertOnError(true);
    itsAutoUpdateBox = new XCheckBox(r, this, kButtonToggle, kMixerStrings, kTextAutoUpdate, kMixerAutoUpdate, 200,
                                     margin, row + 2, kSizeFollowsLeft, kSizeFollowsTop, true, cs);
    itsNameSeparator = new XThemeSeparator(r, r, itsPaneWidth - 2 * margin, 2, margin, 2 * row + 1,
                                           kSizeFollowsLeft, kSizeFollowsTop);
    itsNameRowHeight = 2 * row + 4;
    itsNameRow = r;
  }
  itsRowsTop = v;

  // 3. The colour area: the well and the colour-panel button under it.
  {
    auto* area = new XPane(this, this, kWellWidth, kWellHeight + 4 + kPanelButtonSize, margin, v, kSizeFollowsLeft,
                           kSizeFollowsTop);
    area->SetMouseSensitive(true);
    itsWell = new XColorWell(area, this, kWellWidth, kWellHeight, 0, 0, kSizeFollowsLeft, kSizeFollowsTop, 1);
    itsWell->SetDropCommand(kMixerWellDrop);
    itsWell->itsColorsOnly = 1;
    itsWell->itsAcceptsGradients = 0;
    itsPanelButton = new XIconTextButton(area, this, kButtonToggle, kBezelFlat, 0, 0, kMixerColorPanel, 0, 0, 0, 0,
                                         kPanelButtonSize, kPanelButtonSize, (kWellWidth - kPanelButtonSize) / 2,
                                         kWellHeight + 4, kSizeFollowsLeft, kSizeFollowsTop, 0, 0, false, false, cs);
    itsPanelButton->SetIconFromImage(kColorPanelPicture, kPanelButtonSize, kPanelButtonSize);
    itsPanelButton->SetHelpTextFromResource(kMixerStrings, kTextPanelHelp);
    itsColorAreaHeight = area->GetHeight();
    itsWellArea = area;
  }
  int32_t tallest = itsColorAreaHeight;
  for (const FieldGroup& g : itsGroups) tallest = std::max(tallest, g.height);
  // Room for the tallest group together with the name row. ShowColor later fits the window to the
  // group actually shown.
  itsFullHeight = barHeight + 1 + itsNameRowHeight + tallest + kBelowRows;
  ChangeSize(IntRect{0, 0, itsFullHeight - GetHeight(), itsPaneWidth - GetWidth()}, false);

  // After building: the controls styled once, options off, the default
  // colour shown.
  ApplyAppearance();
  // Cleared before ShowColor runs, since it decides by these options which rows show and where the
  // colour area goes.
  itsNameFieldShown = itsSwatchAutoUpdate = itsNameFieldActive = itsSpotNameEditable = 0;
  UpdateModelIcons();
  ShowColor(nullptr, false, false);
}

XColorMixerPane::~XColorMixerPane() {
  // The shared panel forgets this pane's delegate.
  if (host::GetSharedPanelClient(host::SharedPanel::kColor) == &itsPanelDelegate)
    host::SetSharedPanelClient(host::SharedPanel::kColor, GetClosableColorPanelDelegate());
  // The delegate must not send a late panel event to a pane that is being destroyed.
  itsPanelDelegate.SetCViewCommandObj(nullptr);
}

XDialogTextWButton* XColorMixerPane::NewNumberField(CView* enclosure, int32_t h, int32_t v, int32_t controlSize) {
  XDialogTextWButton* field = NewDialogTextWButton(enclosure, GetNumberFieldWidth(controlSize) - 5, h, v,
                                                   controlSize, kSizeFollowsLeft);
  field->SetNumeric(true);
  field->SetDecimals(2, 0);
  field->SetQuietErrors(true);
  field->SetRevertOnError(true);
  // Committing, the arrow keys and Return use one command, so DoCommand treats these ways of
  // changing a number alike.
  field->SetButtonCommand(kMixerFieldCommitted);
  field->SetArrowKeyCommand(kMixerFieldCommitted, true);
  field->SetReturnSendsCommand(true);
  return field;
}

// Works in two passes. The first makes and measures the labels, because the fields and sliders can
// be placed only once the widest label is known; the second places the lines below one another.
// The group's pane and its height are then sized to the result.
void XColorMixerPane::BuildGroup(int32_t group, const std::vector<int32_t>& labels, double minimum, double maximum,
                                 double first, bool percent) {
  const int32_t cs = itsControlSize;
  const int32_t gap = GetLabelFieldGap(cs);
  const int32_t fieldHeight = GetEditTextHeight(cs);
  const int32_t row = std::max(fieldHeight, GetSliderHeight(cs)) + GetRowSpacing(cs);
  auto* g = new XPane(this, this, 10, 10, 0, 0, kSizeFollowsLeft, kSizeFollowsTop);
  // A container passes the mouse on to its controls only when it is
  // mouse-sensitive itself.
  g->SetMouseSensitive(true);
  itsGroupPanes[size_t(group)].push_back(g);
  FieldGroup& fg = itsGroups[size_t(group)];
  // The labels right-aligned in a column as wide as the widest.
  int32_t column = 0;
  for (int32_t item : labels) {
    Line line;
    line.label = new XStringText(g, g, 100, GetStaticTextHeight(cs), 0, 0, kSizeFollowsLeft, kSizeFollowsTop,
                                 nullptr, true, cs, 1);
    line.label->SetTextFromResource(kMixerStrings, item);
    line.label->FitSizeToText(false, -1);
    column = std::max(column, line.label->GetWidth());
    fg.lines.push_back(line);
  }
  int32_t v = 0, right = 0;
  for (Line& line : fg.lines) {
    // Right-aligned: in a column 60 wide, a label of 45 starts at 15. It is also centred on the
    // field's height.
    line.label->MoveTo(column - line.label->GetWidth(), v + (fieldHeight - line.label->GetHeight()) / 2, false);
    line.field = NewNumberField(g, column + gap, v, cs);
    line.field->SetRange(0, 0, minimum, maximum);
    if (percent) line.field->SetPercentStyle(true);
    const int32_t sliderLeft = column + gap + line.field->GetWidth() + gap;
    line.slider = new XThemeSlider(g, this, 120, sliderLeft, v + (fieldHeight - GetSliderHeight(cs)) / 2,
                                   kSizeFollowsLeft, kSizeFollowsTop);
    line.slider->FitTrackWidth(kSliderTrack);
    line.slider->SetRange(minimum, maximum);
    line.slider->SetValue(false, false, first);
    // The callbacks are static functions, so the pane is handed over as the context and comes back
    // as their first argument.
    line.slider->SetTrackCallbacks(this, &XColorMixerPane::SliderLiveChanged, &XColorMixerPane::SliderReleased);
    right = std::max(right, sliderLeft + line.slider->GetWidth());
    v += row;
  }
  fg.height = v;
  g->ChangeSize(IntRect{0, 0, v - g->GetHeight(), right - g->GetWidth()}, false);
}

XDialogTextWButton* XColorMixerPane::GetField(int32_t group, int32_t line) const {
  // The line may be out of range and then gives null, but the group is used as an index unchecked
  // and must be valid.
  const auto& lines = itsGroups[size_t(group)].lines;
  return line >= 0 && line < int32_t(lines.size()) ? lines[size_t(line)].field : nullptr;
}

XThemeSlider* XColorMixerPane::GetSlider(int32_t group, int32_t line) const {
  const auto& lines = itsGroups[size_t(group)].lines;
  return line >= 0 && line < int32_t(lines.size()) ? lines[size_t(line)].slider : nullptr;
}

// Nothing to draw here: what the user sees comes from the panes inside.
void XColorMixerPane::DrawContent(const IntRect&) {}

// ---------------------------------------------------------------------------
// Icons

void XColorMixerPane::UpdateModelIcons() {
  // The four process buttons have fixed icons. The spot button's icon depends on the current
  // colour and is chosen by UpdateSpotIcons. Where no icon is found the button keeps the one it
  // has.
  for (int32_t i = 0; i < 4; ++i) {
    bool exists = false;
    if (XCachedCGImage* icon = GetMixerModelIcon(kModelButtons[i].model, 0, &exists))
      InstallButtonIcons(itsModelButtons[size_t(i)], icon);
  }
  UpdateSpotIcons();
  Refresh();
}

void XColorMixerPane::UpdateSpotIcons() {
  XCachedCGImage* icon = nullptr;
  // A spot colour supplies its own icon, which also goes beside the description. For a process
  // colour the button gets the spot icon of the same model, matching what a press would do, as
  // SwitchModel keeps the model when it turns a colour into a spot colour.
  if (itsColor.itsIsSpot != 0) {
    icon = itsColor.GetModelIcon();
    if (icon != nullptr && itsSpotIconButton != nullptr) itsSpotIconButton->InstallIcons(icon, icon, icon, icon);
  } else {
    bool exists = false;
    icon = GetMixerModelIcon(itsColor.itsModel, 1, &exists);
  }
  if (icon != nullptr) InstallButtonIcons(itsModelButtons[kSpotButton], icon);
}

// ---------------------------------------------------------------------------
// Showing and reading

void XColorMixerPane::ShowGroup(int32_t group) {
  for (int32_t g = 0; g < kGroupCount; ++g) {
    CPane* container = itsGroupPanes[size_t(g)].front();
    if (g == group)
      container->Show();
    else
      container->Hide();
  }
  // Remembered for SwitchModel, which needs it to restore a button when the switch is refused.
  itsShownGroup = group;
}

void XColorMixerPane::PlaceRows() {
  const int32_t margin = GetPaneMarginH(itsControlSize);
  const int32_t top = GetTabBarHeight(itsControlSize) + 1;
  itsNameRow->MoveTo(0, top, false);
  // The space of a hidden name row is closed up. With a bar of 22 and a name row of 50, the colour
  // area starts at 23 + 50 + 2 = 75 when the row shows and at 25 when it does not.
  itsRowsTop = top + (itsNameFieldShown != 0 ? itsNameRowHeight : 0);
  itsWellArea->MoveTo(margin, itsRowsTop + 2, false);
  for (const auto& panes : itsGroupPanes) panes.front()->MoveTo(margin + kWellWidth + margin, itsRowsTop + 2, false);
}

void XColorMixerPane::SetContentHeight(int32_t height) {
  // Kept before the window is looked at, so the wanted height is known even if there is no window
  // to size.
  itsWantedHeight = height;
  CWindow* window = GetWindow();
  if (window == nullptr) return;
  IntRect content{0, 0, 0, 0};
  window->GetContentRect(&content);
  // Most calls do not change the height, as ShowColor runs after nearly every edit; the window is
  // then left alone.
  if (content.bottom - content.top == height) return;
  window->SetSizeLimits(10, 10, itsPaneWidth, 32000);
  window->SizeWindow(itsPaneWidth, height, false, 0, 1, 1);
}

// The one way from the colour to the controls. A null colour shows itsColor again, which is how
// changed options and edited values become visible. With wholeNumbers the stored values are
// rounded along with the shown ones, and with notify a swatch update may follow. The steps build
// on each other: the options decide the places, and the colour's group decides the window's
// height.
void XColorMixerPane::ShowColor(const xColorObj* colour, bool wholeNumbers, bool notify) {
  // 1. The copy.
  if (colour != nullptr && colour != &itsColor) itsColor.CopyFrom(colour);
  // 2. Names.
  if (itsNameFieldShown != 0 && itsNameFieldActive != 0)
    itsColor.SetSwatchNameFromValues(true);
  else
    itsColor.SetSwatchName(nullptr);
  // A process colour keeps no spot name, so one left from an earlier spot colour is dropped here.
  if (itsColor.itsIsSpot == 0) itsColor.SetSpotName(nullptr);
  // 3. The name row and the options.
  const bool rowShown = itsNameFieldShown != 0;
  if (rowShown)
    itsNameRow->Show();
  else
    itsNameRow->Hide();
  if (itsOptionsPopup != nullptr) {
    if (rowShown)
      itsOptionsPopup->CheckMenuCommand(kMixerShowNameRow);
    else
      itsOptionsPopup->UncheckMenuCommand(kMixerShowNameRow);
    // Hiding the row removes the tick and disables the item, but itsSwatchAutoUpdate keeps its
    // value, so the tick returns together with the row.
    if (rowShown && itsSwatchAutoUpdate != 0)
      itsOptionsPopup->CheckMenuCommand(kMixerAutoUpdate);
    else
      itsOptionsPopup->UncheckMenuCommand(kMixerAutoUpdate);
    itsOptionsPopup->EnableMenuCommand(kMixerAutoUpdate, rowShown);
  }
  itsAutoUpdateItemEnabled = rowShown;
  xCFStringHandler swatchName;
  if (itsColor.itsSwatchName != nullptr) swatchName.Assign(itsColor.itsSwatchName);
  itsNameField->SetText(&swatchName);
  if (itsNameFieldActive != 0) {
    itsNameActiveBox->SetValue(1);
    itsNameLabel->Hide();
    itsNameField->Show();
    itsNameField->SetEnabled(true);
    itsAutoUpdateBox->SetValue(itsSwatchAutoUpdate != 0 ? 1 : 0);
    itsAutoUpdateBox->SetEnabled(true);
  } else {
    itsNameActiveBox->SetValue(0);
    itsNameField->Hide();
    itsNameField->SetEnabled(false);
    itsNameLabel->Show();
    // Only the box is cleared. itsSwatchAutoUpdate stays, and the tick is back once the name is
    // made active again.
    itsAutoUpdateBox->SetValue(0);
    itsAutoUpdateBox->SetEnabled(false);
  }
  // 4. The spot name: a field or a label.
  if (itsSpotNameEditable != 0) {
    itsSpotNameField->Show();
    itsSpotNameLabel->Hide();
  } else {
    itsSpotNameField->Hide();
    itsSpotNameLabel->Show();
  }
  // 5. Places.
  PlaceRows();
  UpdateSpotIcons();
  // 6, 7. The values of the colour's group.
  const int32_t group = GroupOf(itsColor);
  for (int32_t i = 0; i < 5; ++i) {
    // A spot colour lights the spot button alone, although its model would match one of the
    // others.
    const bool on = group == kGroupSpot ? i == kSpotButton : (i < 4 && kModelButtons[i].model == itsColor.itsModel);
    itsModelButtons[size_t(i)]->SetValue(on ? 1 : 0);
  }
  FieldGroup& fg = itsGroups[size_t(group)];
  for (int32_t line = 0; line < int32_t(fg.lines.size()); ++line) {
    double value = ShownValue(itsColor, group, line);
    // Rounds what is shown and stores the same number, so the colour is exactly what the fields
    // say. A cyan of 0.3333 shows as 33.33, is rounded to 33 and is stored as 0.33.
    if (wholeNumbers) {
      value = RoundToInt(value);
      *StoredSlot(&itsColor, group, line) = StoredValue(group, value);
    }
    fg.lines[size_t(line)].field->SetValue(true, value);
    fg.lines[size_t(line)].slider->SetValue(false, true, value);
  }
  if (group == kGroupSpot) {
    xCFStringHandler spotName;
    if (itsColor.itsSpotName != nullptr) spotName.Assign(itsColor.itsSpotName);
    itsSpotNameField->SetText(&spotName);
    itsSpotNameLabel->SetText(&spotName);
    itsSpotNameLabel->SetHelpText(&spotName);
    // The description is taken from a copy at full tint, so it tells the base colour and stays the
    // same while the tint is changed.
    xColorObj full;
    full.CopyFrom(&itsColor);
    full.itsTint = 1;
    xCFStringHandler description;
    full.GetDescription(&description, false, false);
    itsDescriptionLabel->SetText(&description);
    itsDescriptionLabel->FitSizeToText(false, -1);
  }
  ShowGroup(group);
  // 8. The window's height: the colour row's bottom plus 10.
  const int32_t rowBottom = itsRowsTop + 2 + std::max(itsColorAreaHeight, fg.height);
  // The taller of the colour area and the group decides. With rows at 73, an area of 54 and a
  // group of 96 the height is 73 + 2 + 96 + 10 = 181.
  SetContentHeight(rowBottom + kBelowRows);
  // 9. Expanded; the well; the swatch update.
  itsCollapsed = 0;
  itsWell->SetColor(&itsColor, 0);
  // Comes after itsCollapsed is cleared, because a collapsed pane sends no update. The null name
  // tells the receiver that the swatch was not renamed.
  if (notify) SendSwatchUpdate(nullptr);
}

// The way back from the controls to itsColor. The result speaks of the numeric values alone: a new
// spot or swatch name is taken over here, well included, without making it true. Calling this can
// also raise an alert or send a swatch update.
bool XColorMixerPane::ReadControls() {
  bool changed = false;
  // 1. The values of the colour's group.
  const int32_t group = GroupOf(itsColor);
  FieldGroup& fg = itsGroups[size_t(group)];
  for (int32_t line = 0; line < int32_t(fg.lines.size()); ++line) {
    bool ok = false;
    const double shown = fg.lines[size_t(line)].field->GetValue(&ok);
    // A field without a valid number leaves the stored component as it was.
    if (!ok) continue;
    double* slot = StoredSlot(&itsColor, group, line);
    const double stored = StoredValue(group, shown);
    if (!SameValue(stored, *slot)) {
      *slot = stored;
      changed = true;
    }
  }
  // 2. The spot name.
  if (itsColor.itsIsSpot != 0 && itsSpotNameEditable != 0) {
    xCFStringHandler text;
    itsSpotNameField->GetText(&text);
    if (!SameText(text, itsColor.itsSpotName)) {
      xCFStringHandler old;
      if (itsColor.itsSpotName != nullptr) old.Assign(itsColor.itsSpotName);
      const std::string utf8 = text.GetCFString().ToUTF8();
      // The whole text is compared, case included: "Cyan" is refused, while "cyan" is accepted.
      const bool process = std::any_of(std::begin(kProcessNames), std::end(kProcessNames),
                                       [&](const char* name) { return utf8 == name; });
      if (text.IsEmpty()) {
        // The old name is put back before the alert appears, so if the controls are read again
        // meanwhile the field matches the colour and no second alert follows.
        itsSpotNameField->SetText(&old);
        ShowSpotNameAlert(kAlertSpotWithoutName, nullptr);
      } else if (process) {
        itsSpotNameField->SetText(&old);
        ShowSpotNameAlert(kAlertSpotNamedAsProcess, &text);
      } else {
        itsColor.SetSpotName(&text);
        itsWell->SetColor(&itsColor, 0);
        itsSpotNameLabel->SetText(&text);
        itsSpotNameLabel->SetHelpText(&text);
      }
    }
  }
  // 3. The swatch name.
  if (itsNameFieldActive != 0 && itsNameFieldShown != 0) {
    xCFStringHandler text;
    itsNameField->GetText(&text);
    if (!SameText(text, itsColor.itsSwatchName)) {
      xCFStringHandler old;
      if (itsColor.itsSwatchName != nullptr) old.Assign(itsColor.itsSwatchName);
      itsColor.SetSwatchName(&text);
      itsWell->SetColor(&itsColor, 0);
      // itsColor bears the new name by now, so the former one must go with the update; the
      // receiver could not learn it from the colour. The copy was taken before SetSwatchName for
      // this reason.
      SendSwatchUpdate(&old);
    }
  }
  return changed;
}

void XColorMixerPane::ShowSpotNameAlert(int32_t alert, const xCFStringHandler* text) {
  RunApplicationAlert(alert, text, nullptr, nullptr, false, nullptr);
}

// Does nothing further when no value has changed. While a slider is dragged updateSliders is
// false, as the slider is itself the source of the value; after an edit in a field the sliders
// have to follow.
bool XColorMixerPane::ApplyControls(bool updateWell, bool updateSliders) {
  if (!ReadControls()) return false;
  const int32_t group = GroupOf(itsColor);
  if (updateSliders) {
    FieldGroup& fg = itsGroups[size_t(group)];
    for (int32_t line = 0; line < int32_t(fg.lines.size()); ++line)
      fg.lines[size_t(line)].slider->SetValue(false, true, ShownValue(itsColor, group, line));
  }
  if (updateWell) itsWell->SetColor(&itsColor, 0);
  return true;
}

// ---------------------------------------------------------------------------
// Swatch names and updates

void XColorMixerPane::GetSentSwatchName(xCFStringHandler* name) const {
  if (name == nullptr) return;
  name->Clear();
  name->Assign(&itsSentSwatchName);
}

void XColorMixerPane::SwatchRenamed(const xGradient_or_xColor* paint, const xCFStringHandler* name) {
  if (!IsSwatchAutoUpdateActive() || paint == nullptr || paint->itsColor == nullptr || name == nullptr) return;
  // The rename concerns this pane only if the renamed swatch is the colour being shown; other
  // swatches may change their names freely.
  if (!paint->itsColor->IsEqual(&itsColor, true)) return;
  if (SameText(*name, itsColor.itsSwatchName)) return;
  itsColor.SetSwatchName(name);
  // Without notify, since the rename came from outside and must not be sent back as an update.
  ShowColor(nullptr, false, false);
}

void XColorMixerPane::SendSwatchUpdate(const xCFStringHandler* name) {
  if (!IsSwatchAutoUpdateActive()) return;
  // A mixer whose window is hidden keeps no swatch in step.
  if (CWindow* window = GetWindow(); window != nullptr && !window->IsNSWindowVisible()) return;
  // An empty sent name means no rename, so a name from an earlier update must not remain here.
  itsSentSwatchName.Clear();
  if (name != nullptr && !name->IsEmpty()) itsSentSwatchName.Assign(name);
  // Goes directly to the base class, as this pane does not handle the command itself. The sent
  // name is stored first because the receiver reads it back through GetSentSwatchName.
  XPane::DoCommand(kMixerUpdateSwatch, nullptr);
}

bool XColorMixerPane::IsSwatchAutoUpdateActive() const {
  // itsSwatchAutoUpdate does not suffice, because it stays set while the row is hidden, the name
  // is inactive or the pane is collapsed.
  return itsCollapsed == 0 && itsNameFieldShown != 0 && itsNameFieldActive != 0 && itsSwatchAutoUpdate != 0;
}

// ---------------------------------------------------------------------------
// Models and collapsing

void XColorMixerPane::Collapse(bool userAction) {
  // With the toggles all off, the next press on any of them turns it on, and SwitchModel then
  // expands the pane through ShowColor.
  for (XButton* b : itsModelButtons) {
    b->SetValue(0);
    b->Refresh();
  }
  SetContentHeight(itsCollapsedHeight);
  // From here on IsSwatchAutoUpdateActive answers false, until ShowColor clears the flag.
  itsCollapsed = 1;
  UpdateSpotIcons();
  // An option-click collapses every floating window of the application.
  if (userAction && IsModifierDown(kOptionKeyMask)) inspector::CollapseFloatingWindows();
}

void XColorMixerPane::SwitchModel(int32_t index) {
  XButton* button = itsModelButtons[size_t(index)];
  const int32_t group = index == kSpotButton ? kGroupSpot : index;
  // A field being edited is validated and committed first.
  if (!BecomeTarget()) {
    // The press has already toggled the button. As the switch is refused, it is set back to on if
    // its group is the one showing, and to off otherwise.
    button->SetValue(itsCollapsed == 0 && itsShownGroup == group ? 1 : 0);
    return;
  }
  // A button that is now off was on before the press, so the user pressed the model already shown,
  // and that collapses the pane.
  if (button->GetValue() == 0) {
    Collapse(true);
    return;
  }
  // Values still standing in the old group's fields have to reach itsColor before it is converted,
  // or the conversion would start from outdated numbers.
  ReadControls();
  xColorObj converted;
  // The spot button keeps the colour's model and sets the spot flag; the other buttons choose a
  // model and clear the flag.
  if (index == kSpotButton)
    itsColor.ConvertToModel(&converted, itsColor.itsModel, 1, GetAppColorSpaceSet(), false);
  else
    itsColor.ConvertToModel(&converted, kModelButtons[index].model, 0, GetAppColorSpaceSet(), false);
  // Rounded to whole numbers, since a conversion seldom ends on them: a red of 0.25 would show as
  // 63.75 and becomes 64, stored as 64 / 255.
  ShowColor(&converted, true, true);
}

// ---------------------------------------------------------------------------
// The colour panel and the well

void XColorMixerPane::TakeNewColor(xColorObj* colour) {
  // The names are not compared, so a dropped swatch with the same values but another name changes
  // nothing.
  if (SameShownColour(*colour, itsColor)) return;
  if (itsNameFieldShown != 0 && itsNameFieldActive != 0) {
    xCFStringHandler text;
    itsNameField->GetText(&text);
    // The name typed in the row stays with the mixer: it replaces whatever name the new colour
    // brought along.
    colour->SetSwatchName(&text);
  }
  ShowColor(colour, false, true);
}

void XColorMixerPane::OpenColorPanel() {
  // Leaves the panel alone while its delegate reports a command in progress.
  if (itsPanelDelegate.IsCViewCmdInProgress()) return;
  const host::PlatformColor device = itsColor.MakeDeviceNSColor();
  host::SetSharedPanelColorMode(PanelModeFor(device.GetModel()));
  host::SharedPanelClient* client = host::GetSharedPanelClient(host::SharedPanel::kColor);
  // The shared panel has one client at a time. Another delegate of this kind is told to give up
  // its command before this pane takes the panel over.
  if (auto* other = dynamic_cast<XNSMyColorPanelDelegate*>(client); other != nullptr && other != &itsPanelDelegate)
    other->ResignNSPanelCommand();
  RGBAColor screen{0, 0, 0, 1};
  itsColor.GetScreenRGBA(&screen, false);
  // The panel works without transparency: the colour is handed over opaque, and the alpha control
  // is switched off in the next step.
  host::SetSharedPanelColor(host::RGBA{screen.red, screen.green, screen.blue, 1});
  host::SetSharedPanelShowsAlpha(false);
  host::SetSharedPanelClient(host::SharedPanel::kColor, &itsPanelDelegate);
  host::ShowSharedPanel(host::SharedPanel::kColor);
  gColorPanelHiddenByApp = false;
}

// Gives the panel up only if this pane still holds it, so another pane's hold is not disturbed.
// The button is switched off here when the panel was closed by itself; after a press on the button
// it is off already.
void XColorMixerPane::ReleaseColorPanel(bool switchButtonOff) {
  if (host::GetSharedPanelClient(host::SharedPanel::kColor) == &itsPanelDelegate)
    host::SetSharedPanelClient(host::SharedPanel::kColor, GetClosableColorPanelDelegate());
  if (switchButtonOff) itsPanelButton->SetValue(0);
}

// ---------------------------------------------------------------------------
// Commands

bool XColorMixerPane::DoCommand(CommandNumber command, void* argument) {
  switch (command) {
    case kMixerSliderMoving:
      // During the drag only the colour and the well follow. ShowColor, with its layout and swatch
      // update, waits for the release.
      ApplyControls(true, false);
      return true;
    case kMixerSliderReleased:
      ApplyControls(true, false);
      ShowColor(nullptr, false, true);
      return true;
    case kMixerFieldCommitted:
      // The name fields send this command too; their texts are taken over by ReadControls inside
      // ApplyControls. The sliders are updated because the change came from a field.
      ApplyControls(true, true);
      ShowColor(nullptr, false, true);
      return true;
    case kMixerColorPanel:
      if (itsPanelButton->GetValue() != 0)
        OpenColorPanel();
      else
        ReleaseColorPanel(false);
      return true;
    case kMixerModelCMYK:
    case kMixerModelRGB:
    case kMixerModelGray:
    case kMixerModelLab:
      // Needs the four commands to be consecutive and in the order of kModelButtons:
      // kMixerModelRGB gives 1.
      SwitchModel(command - kMixerModelCMYK);
      return true;
    case kMixerModelSpot:
      SwitchModel(kSpotButton);
      return true;
    case kMixerWellDrop: {
      xColorObj dropped;
      // The well already holds the dropped colour while itsColor is still the old one, so
      // TakeNewColor can tell whether anything changed.
      itsWell->GetColor(&dropped);
      TakeNewColor(&dropped);
      return true;
    }
    case kMixerShowNameRow:
      // Flipped here and not read from a control; ShowColor sets the menu's tick afterwards.
      itsNameFieldShown = itsNameFieldShown != 0 ? 0 : 1;
      ShowColor(nullptr, false, true);
      return true;
    case kMixerNameActive:
      itsNameFieldActive = itsNameActiveBox->GetValue() != 0 ? 1 : 0;
      ShowColor(nullptr, false, true);
      return true;
    case kMixerAutoUpdate:
      // From the box while it shows; otherwise the option stays.
      if (itsNameFieldShown != 0 && itsAutoUpdateBox->IsVisible())
        itsSwatchAutoUpdate = itsAutoUpdateBox->GetValue() != 0 ? 1 : 0;
      // Typed values are read first, because ShowColor refills the fields from itsColor and would
      // overwrite them.
      ReadControls();
      ShowColor(nullptr, false, true);
      return true;
    case kMixerPanelChanged: {
      // The pick is rebuilt as an opaque device RGB colour, whatever alpha the panel reports.
      const host::RGBA picked = host::GetSharedPanelColor();
      const host::PlatformColor device = host::PlatformColor::DeviceRGB(picked.red, picked.green, picked.blue, 1);
      xColorObj colour;
      colour.SetFromNSColor(&device);
      TakeNewColor(&colour);
      return true;
    }
    case kMixerPanelClosed:
      ReleaseColorPanel(true);
      return true;
    default:
      return XPane::DoCommand(command, argument);
  }
}

// Called while the slider moves. The value goes into the field first, since ReadControls takes its
// numbers from the fields and never from the sliders.
void XColorMixerPane::SliderLiveChanged(void* pane, XThemeSlider* slider, double value) {
  auto* self = static_cast<XColorMixerPane*>(pane);
  int32_t group = 0;
  if (Line* line = self->LineOfSlider(slider, &group)) {
    line->field->SetValue(true, value);
    // If the user is editing this very field, the new text is selected so that typing replaces it.
    if (gCommandTarget == line->field) line->field->SelectAllText(true);
    line->field->DoCommand(kMixerSliderMoving, nullptr);
  }
}

// Does the same as SliderLiveChanged but sends the release command, which brings the full
// ShowColor and the swatch update.
void XColorMixerPane::SliderReleased(void* pane, XThemeSlider* slider, double value) {
  auto* self = static_cast<XColorMixerPane*>(pane);
  int32_t group = 0;
  if (Line* line = self->LineOfSlider(slider, &group)) {
    line->field->SetValue(true, value);
    if (gCommandTarget == line->field) line->field->SelectAllText(true);
    line->field->DoCommand(kMixerSliderReleased, nullptr);
  }
}

// Searches the groups for the line that owns the slider. For an unknown slider the result is null
// and group is not written. The pointer leads into itsGroups and holds as long as the group's
// lines are not changed.
XColorMixerPane::Line* XColorMixerPane::LineOfSlider(XThemeSlider* slider, int32_t* group) {
  for (int32_t g = 0; g < kGroupCount; ++g)
    for (Line& line : itsGroups[size_t(g)].lines)
      if (line.slider == slider) {
        *group = g;
        return &line;
      }
  return nullptr;
}

void XColorMixerPane::ApplyAppearance() {
  // Every control goes through the application's look hook (the program
  // keeps the toolkit's own look, so today the hook leaves them as they
  // are), then the pane is drawn again.
  if (gApplication != nullptr) {
    std::vector<CPane*> controls;
    for (const FieldGroup& g : itsGroups)
      for (const Line& line : g.lines) controls.insert(controls.end(), {line.label, line.field, line.slider});
    controls.insert(controls.end(),
                    {itsSpotNameTitle, itsSpotNameField, itsSpotNameLabel, itsSpotHeading, itsSpotSeparator,
                     itsDescriptionLabel, itsNameActiveBox, itsNameLabel, itsNameField,
                     itsAutoUpdateBox, itsNameSeparator, itsWell, itsPanelButton, itsOptionsPopup});
    controls.insert(controls.end(), itsModelButtons.begin(), itsModelButtons.end());
    // The test for null is needed for itsOptionsPopup, which a mixer built without the pop-up does
    // not have.
    for (CPane* control : controls)
      if (control != nullptr) gApplication->ApplyLookToButton(control);
  }
  Refresh();
}
