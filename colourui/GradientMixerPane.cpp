/*
 * Edits one gradient through a stack of controls and keeps the well, the ramp, the fields and the
 * stop rows in step with it. itsGradient is the working copy: the loaders copy into it, and
 * callers read it back from there. The controls report through DoCommand, which changes the
 * gradient or a view flag and then mostly calls UpdateControls. That method pushes the state into
 * the controls, lays out the sections, sizes the window and announces the change to the
 * supervisor. PlaceSections has to run before FillStopRows, because the rows and the window height
 * are measured from the list top it leaves behind.
 */
#include "colourui/GradientMixerPane.h"

#include <algorithm>

#include "colour/Paint.h"
#include "colour/SwatchWidgets.h"
#include "colourui/ColorMixerDirector.h"
#include "colourui/GradientControl.h"
#include "document/AppSettings.h"
#include "foundation/Toolbox.h"
#include "framework/Application.h"
#include "framework/PopupMenu.h"
#include "framework/Window.h"
#include "inspector/InspectorShell.h"
#include "inspector/LiveText.h"
#include "widgets/ArrowPopupPane.h"
#include "widgets/Button.h"
#include "widgets/CheckBox.h"
#include "widgets/ColorWell.h"
#include "widgets/ControlMetrics.h"
#include "widgets/DecorativePanes.h"
#include "widgets/DialogTextWButton.h"
#include "widgets/PlacardIconButton.h"
#include "widgets/PopupPanes.h"
#include "widgets/ScrollPane.h"
#include "widgets/StringText.h"
#include "widgets/ValuePopups.h"

SPIRELLE_REGISTER_CLASS(XGradientMixerPane, CPane)

namespace {

// Items of the mixer's string list.
enum : int32_t {
  // The values are item numbers in the kGradientMixerStrings resource, so they cannot be changed
  // without it. Item 1 is the window title, which the director sets. The Live items are handed to
  // NewLiveText with their field; the items without that ending are the texts of labels and check
  // boxes.
  kTextObjectRelative = 2,
  kTextPageRelative = 3,
  kTextNamed = 4,
  kTextLink = 5,
  kTextType = 6,
  kTextAngle = 7,
  kTextAngleLive = 8,
  kTextWidth = 9,
  kTextWidthLive = 10,
  kTextHeight = 11,
  kTextHeightLive = 12,
  kTextPageWidth = 13,
  kTextPageWidthLive = 14,
  kTextPageHeight = 15,
  kTextPageHeightLive = 16,
  kTextCentreX = 17,
  kTextCentreXLive = 18,
  kTextCentreY = 19,
  kTextCentreYLive = 20,
  kTextNameLabel = 22,
  kTextUnnamed = 23,
  kTextStops = 25,
  kTextStopsClosed = 26,
};
constexpr ThemeColorId kDimmedText = 105;
constexpr int32_t kWellWidth = 40;
constexpr int32_t kWellHeight = 30;
constexpr int32_t kLabelWidth = 70;
constexpr int32_t kFieldWidth = 50;
constexpr int32_t kPresetWidth = 20;

// Without settings the result is 4 decimals, and unit 1 below, the same values the ramp starts
// with.
int32_t AppDecimals() { return gAppSettings != nullptr ? gAppSettings->Digits : 4; }
int32_t AppUnit() { return gAppSettings != nullptr ? gAppSettings->Units : 1; }

// Gathers what the small arrow pop-ups beside the fields have in common. Members not set here keep
// the defaults of ArrowPopupArgs, and the page height pop-up relies on those defaults too.
ArrowPopupArgs PresetArgs(CView* in, CBureaucrat* supervisor, int32_t h, int32_t v, int32_t height, int32_t cs) {
  ArrowPopupArgs a;
  a.enclosure = in;
  a.supervisor = supervisor;
  a.width = kPresetWidth;
  a.height = height;
  a.h = h;
  a.v = v;
  a.horizontalSizing = kSizeFollowsLeft;
  a.verticalSizing = kSizeFollowsTop;
  a.controlSize = cs;
  return a;
}

// Runs when a page field is made and again at each UpdateControls that reloads the fields, so a
// unit or number of digits changed in the settings reaches fields that already exist.
void SetLengthField(XDialogText* field) {
  field->SetDecimals(AppDecimals(), 0);
  field->SetDisplayUnit(AppUnit(), 0);
  field->SetUnitLabelMode(true);
}

// Null and empty count as the same name: null against an empty string is equal, and either of them
// against "Sky" is not. The early return also guarantees that both pointers are set when IsEqualTo
// is reached.
bool SameName(const xCFStringHandler* a, const xCFStringHandler* b) {
  const bool emptyA = a == nullptr || a->IsEmpty(), emptyB = b == nullptr || b->IsEmpty();
  if (emptyA || emptyB) return emptyA == emptyB;
  return a->IsEqualTo(b);
}

void Style(CPane* control) {
  if (control != nullptr && gApplication != nullptr) gApplication->ApplyLookToButton(control);
}

}  // namespace

// Builds the controls from top to bottom. The pane's width is settled first, because the section
// widths derive from it. The parts below section 1 are made at a provisional height of 0 and get
// their real place from PlaceSections at the end, which is also when the pane's own height becomes
// known.
XGradientMixerPane::XGradientMixerPane(int32_t embedded, CView* enclosure, CBureaucrat* supervisor, int32_t width,
                                       int32_t height, int32_t h, int32_t v, int32_t horizontalSizing,
                                       int32_t verticalSizing)
    : CPane(enclosure, supervisor, width, height, h, v, horizontalSizing, verticalSizing), itsEmbedded(embedded) {
  SetMouseSensitive(true);
  itsGradient = new xGradientObj();
  itsControlSize = gApplication != nullptr ? gApplication->GetControlSize() : kControlSizeSmall;
  const int32_t cs = itsControlSize;
  const int32_t margin = GetPaneMarginH(cs);
  const int32_t gap = GetSmallGapH(cs);
  const int32_t fieldHeight = GetEditTextHeight(cs);
  const int32_t row = fieldHeight + GetRowSpacing(cs);
  itsRows = new CPtrArray<XGradientColorPane>(10);

  // A row is built once to be measured, then deleted again.
  {
    auto* probe = new XGradientColorPane(embedded, this, this, this, 10, 10, 0, 0, kSizeFollowsLeft, kSizeFollowsTop);
    itsRowWidth = probe->GetWidth();
    itsRowHeight = probe->GetHeight();
    delete probe;
  }
  // As wide as a row, and at least as wide as the colour mixer (and the
  // two columns of page fields).
  const int32_t mixerWidth =
      gColorMixer != nullptr && gColorMixer->GetPane() != nullptr ? gColorMixer->GetPane()->GetPaneWidth() : 0;
  // The last candidate is the room for two columns of page fields: 70 + 50 + 20 for label, field
  // and arrow, then 70 + 50 for the second column, which has no arrow. That makes 260 plus two
  // margins and four gaps.
  itsPaneWidth = std::max({itsRowWidth, width, mixerWidth,
                           margin + kLabelWidth + kFieldWidth + kPresetWidth + 2 * gap + margin + kLabelWidth +
                               kFieldWidth + 2 * gap});

  // 1. The header: the two placement buttons, the options pop-up.
  const int32_t barHeight = GetTabBarHeight(cs);
  itsHeader = new XPane(this, this, itsPaneWidth + 2, barHeight, -1, -1, kSizeStretches, kSizeFollowsTop);
  itsHeader->SetMouseSensitive(true);
  new XShadowedLine(this, this, itsPaneWidth, 2, 0, 0, barHeight - 1, kSizeStretches, kSizeFollowsTop);
  // The header starts at -1, so its lower edge lies at barHeight - 1. Collapse shrinks the window
  // to exactly this height.
  itsHeaderHeight = barHeight - 1;
  {
    // The two buttons share what the square pop-up at the right leaves. With a pane 300 wide and a
    // bar 24 high each is 276 / 2 - 4 = 134 wide and left is 4, so they cover 4 to 272 and the
    // pop-up begins at 277.
    const int32_t buttonWidth = (itsPaneWidth - barHeight) / 2 - 4;
    const int32_t left = (itsPaneWidth - barHeight - 2 * buttonWidth) / 2;
    const int32_t icons[2] = {kIconGradientObject, kIconGradientPage};
    const int32_t titles[2] = {kTextObjectRelative, kTextPageRelative};
    const CommandNumber commands[2] = {kGradientObjectRelative, kGradientPageRelative};
    XButton* made[2] = {nullptr, nullptr};
    for (int32_t i = 0; i < 2; ++i) {
      const int32_t x = left + i * buttonWidth;
      // Both kinds are kept as XButton, so the rest of the pane reads and sets them without asking
      // which one was made.
      if (cs == kControlSizeMini)
        made[i] = new XPNGGradientIconButton(itsHeader, this, kGradientMixerStrings, titles[i], commands[i], icons[i],
                                             icons[i], icons[i], icons[i], buttonWidth, barHeight, x, 0,
                                             kSizeFollowsLeft, kSizeFollowsTop);
      else
        made[i] = new XPlacardIconButton(itsHeader, this, kButtonToggle, kBezelFlat, kGradientMixerStrings, titles[i],
                                         commands[i], icons[i], icons[i], icons[i], icons[i], buttonWidth, barHeight,
                                         x, 0, kSizeFollowsLeft, kSizeFollowsTop, false, false, false, false, true);
    }
    itsObjectButton = made[0];
    itsPageButton = made[1];
    itsOptionsPopup = new XArrowPopupPane(kGradientOptionsMenu, kMenuBelowButton, kArrowDown, 0, kArrowAlone, false,
                                          itsHeader, this, kButtonPush, kBezelFlat, 0, 0, 0, 0, 0, 0, 0, barHeight,
                                          barHeight, itsPaneWidth - barHeight + 1, 0, kSizeFollowsRight,
                                          kSizeFollowsTop, 0, 0, false, false, cs);
    // Its items are switches of their own: several marks at once.
    if (CPopupMenu* menu = itsOptionsPopup->GetMenu()) menu->SetMultiCheck(true);
  }
  itsSectionsTop = barHeight + 1;

  // 2. Section 1: named, the name (label or field), link, a separator.
  {
    auto* s = new XPane(this, this, itsPaneWidth, 2 * row + 6, 0, itsSectionsTop, kSizeFollowsLeft, kSizeFollowsTop);
    s->SetMouseSensitive(true);
    itsSections[0] = s;
    itsNamedBox = new XCheckBox(s, this, kButtonToggle, kGradientMixerStrings, kTextNamed, kGradientNamed, 140, margin,
                                2, kSizeFollowsLeft, kSizeFollowsTop, true, cs);
    const int32_t fieldLeft = margin + itsNamedBox->GetWidth() + gap;
    // The minimum of 40 keeps the width from becoming tiny or negative when the check box takes
    // most of the row; the field then runs into the margin instead.
    const int32_t fieldWidth = std::max(40, itsPaneWidth - fieldLeft - margin);
    itsNameLabel = new XStringText(s, s, fieldWidth, GetStaticTextHeight(cs), fieldLeft, 5, kSizeFollowsLeft,
                                   kSizeFollowsTop, nullptr, true, cs, 1);
    itsNameLabel->SetTextFromResource(kGradientMixerStrings, kTextNameLabel);
    itsNameLabel->SetTextColorId(kDimmedText);
    // Shares its place with the label made above. UpdateControls shows the field while itsNamed is
    // set and the label otherwise.
    itsNameField = NewDialogTextWButton(s, fieldWidth, fieldLeft, 2, cs, kSizeFollowsLeft);
    itsNameField->SetNumeric(false);
    // This command ends in ReadFields(false). Live values leave the name alone, so typing does not
    // rename a linked swatch letter by letter.
    itsNameField->SetButtonCommand(kGradientValueCommitted);
    itsNameField->SetReturnSendsCommand(true);
    itsLinkBox = new XCheckBox(s, this, kButtonToggle, kGradientMixerStrings, kTextLink, kGradientLink, 140, margin,
                               row + 2, kSizeFollowsLeft, kSizeFollowsTop, true, cs);
    new XThemeSeparator(s, s, itsPaneWidth - 2 * margin, 2, margin, 2 * row + 3, kSizeFollowsLeft, kSizeFollowsTop);
  }

  // 3. Section 2: the well, the type and the angle.
  {
    auto* s = new XPane(this, this, itsPaneWidth, 2 * row + 4, 0, 0, kSizeFollowsLeft, kSizeFollowsTop);
    s->SetMouseSensitive(true);
    itsSections[1] = s;
    itsWell = new XColorWell(s, this, kWellWidth, kWellHeight, margin, 2, kSizeFollowsLeft, kSizeFollowsTop, 1);
    itsWell->SetDropCommand(kGradientWellDrop);
    itsWell->itsGradientMode = 1;
    const int32_t x = margin + kWellWidth + 2 * gap;
    NewLabel(s, kTextType, x, 5);
    itsTypePopup = new XNoTitlePopupPane(kGradientTypeMenu, s, this, itsPaneWidth - x - kLabelWidth - margin,
                                         GetPopupButtonHeight(cs == kControlSizeRegular ? 0 : 1), x + kLabelWidth, 2,
                                         0, 0, 0, kSizeFollowsLeft, kSizeFollowsTop);
    NewLabel(s, kTextAngle, x, row + 5);
    itsAngleField = NewLiveText(s, kFieldWidth, kGradientMixerStrings, kTextAngleLive, cs);
    // NewLiveText is given no position, so each field it makes has to be moved into its place
    // afterwards.
    itsAngleField->MoveTo(x + kLabelWidth, row + 2, false);
    itsAngleField->SetButtonCommand(kGradientValueCommitted);
    itsAngleField->SetReturnSendsCommand(true);
    // The degree sign after the value.
    itsAngleField->SetSuffixStyleA(true);
    itsAnglePresets = new XDegsPopupPane(
        kGradientAngleMenu, PresetArgs(s, this, x + kLabelWidth + kFieldWidth + gap, row + 2, fieldHeight, cs));
    itsAnglePresets->SetValueField(itsAngleField);
    // A preset chosen is committed as a typed value is (651).
    itsAnglePresets->SetValueCommand(-1);
  }

  // 4. Section 3: the object-relative size.
  {
    auto* s = new XPane(this, this, itsPaneWidth, 2 * row + 4, 0, 0, kSizeFollowsLeft, kSizeFollowsTop);
    s->SetMouseSensitive(true);
    itsSections[2] = s;
    itsWidthLabel = NewLabel(s, kTextWidth, margin, 5);
    itsWidthField = NewLiveText(s, kFieldWidth, kGradientMixerStrings, kTextWidthLive, cs);
    itsWidthField->MoveTo(margin + kLabelWidth, 2, false);
    itsWidthPresets = new XPercentsPopupPane(
        kGradientWidthMenu, PresetArgs(s, this, margin + kLabelWidth + kFieldWidth + gap, 2, fieldHeight, cs));
    itsHeightLabel = NewLabel(s, kTextHeight, margin, row + 5);
    itsHeightField = NewLiveText(s, kFieldWidth, kGradientMixerStrings, kTextHeightLive, cs);
    itsHeightField->MoveTo(margin + kLabelWidth, row + 2, false);
    itsHeightPresets = new XPercentsPopupPane(
        kGradientHeightMenu, PresetArgs(s, this, margin + kLabelWidth + kFieldWidth + gap, row + 2, fieldHeight, cs));
    // Unlike the width presets this needs a command of its own. Choosing a height must also clear
    // itsHeightSameAsWidth, which ReadFields does not do, and the next UpdateControls would put
    // the width back over the chosen height.
    itsHeightPresets->SetValueCommand(kGradientHeightPresets);
    for (XLiveText* f : {itsWidthField, itsHeightField}) {
      f->SetPercentStyle(true);
      f->SetQuietErrors(true);
      f->SetRevertOnError(true);
      f->SetButtonCommand(kGradientValueCommitted);
      f->SetReturnSendsCommand(true);
    }
    itsWidthPresets->SetValueField(itsWidthField);
    itsWidthPresets->SetValueCommand(-1);
    itsHeightPresets->SetValueField(itsHeightField);
  }

  // 5. Section 4: the page geometry, in the same place.
  {
    auto* s = new XPane(this, this, itsPaneWidth, 2 * row + 4, 0, 0, kSizeFollowsLeft, kSizeFollowsTop);
    s->SetMouseSensitive(true);
    itsSections[3] = s;
    // The second column begins after the first one's label, field and arrow (70 + 50 + 20 = 140)
    // plus the margin and two gaps.
    const int32_t second = margin + kLabelWidth + kFieldWidth + kPresetWidth + 2 * gap;
    itsPageWidthLabel = NewLabel(s, kTextPageWidth, margin, 5);
    itsPageWidthField = NewLiveText(s, kFieldWidth, kGradientMixerStrings, kTextPageWidthLive, cs);
    itsPageWidthField->MoveTo(margin + kLabelWidth, 2, false);
    itsPageHeightLabel = NewLabel(s, kTextPageHeight, margin, row + 5);
    itsPageHeightField = NewLiveText(s, kFieldWidth, kGradientMixerStrings, kTextPageHeightLive, cs);
    itsPageHeightField->MoveTo(margin + kLabelWidth, row + 2, false);
    ArrowPopupArgs a = PresetArgs(s, this, margin + kLabelWidth + kFieldWidth + gap, row + 2, fieldHeight, cs);
    // Tied to no value field, unlike the preset pop-ups. UpdateControls ticks
    // kGradientHeightFollows or kGradientOwnHeight in it, and DoCommand handles both.
    itsPageHeightPopup = new XArrowPopupPane(kGradientPageHeightMenu, a.menuPlacement, a.arrowOrientation, a.arrowSize,
                                             a.arrowPlacement, a.menuFont, s, this, a.buttonKind, a.bezelMode, 0, 0, 0,
                                             0, 0, 0, 0, a.width, a.height, a.h, a.v, a.horizontalSizing,
                                             a.verticalSizing, a.themeCode, a.adornment, false, false, cs);
    NewLabel(s, kTextCentreX, second, 5);
    itsCentreXField = NewLiveText(s, kFieldWidth, kGradientMixerStrings, kTextCentreXLive, cs);
    itsCentreXField->MoveTo(second + kLabelWidth, 2, false);
    NewLabel(s, kTextCentreY, second, row + 5);
    itsCentreYField = NewLiveText(s, kFieldWidth, kGradientMixerStrings, kTextCentreYLive, cs);
    itsCentreYField->MoveTo(second + kLabelWidth, row + 2, false);
    for (XLiveText* f : {itsPageWidthField, itsPageHeightField, itsCentreXField, itsCentreYField}) {
      f->SetQuietErrors(true);
      f->SetRevertOnError(true);
      f->SetButtonCommand(kGradientValueCommitted);
      f->SetReturnSendsCommand(true);
      SetLengthField(f);
    }
    // Replaces the command the loop has just set. For a page gradient ReadFields takes the width
    // from live values only, so a committed page width has to arrive as kGradientPageWidth or it
    // would be passed over.
    itsPageWidthField->SetButtonCommand(kGradientPageWidth);
  }

  // 6. The ramp.
  itsRamp = new XGradientControl(this, this, itsPaneWidth - 2 * margin, kRampHeight, margin, 0, kSizeFollowsLeft,
                                 kSizeFollowsTop, true);
  // 7. The disclosure row.
  itsDisclosureTriangle =
      new XDisclosureTriangle(this, this, kGradientDisclosure, margin, 0, kSizeFollowsLeft, kSizeFollowsTop, false);
  itsDisclosureLabel = new XStringText(this, this, 120, GetStaticTextHeight(cs), 0, 0, kSizeFollowsLeft,
                                       kSizeFollowsTop, nullptr, true, cs, 1);
  itsDisclosureLabel->SetTextFromResource(kGradientMixerStrings, kTextStops);
  // Must come before PlaceSections, which starts the separator 5 to the right of the fitted text.
  itsDisclosureLabel->FitSizeToText(false, 0);
  itsDisclosureLabel2 = new XStringText(this, this, 120, GetStaticTextHeight(cs), 0, 0, kSizeFollowsLeft,
                                        kSizeFollowsTop, nullptr, true, cs, 1);
  itsDisclosureLabel2->SetTextFromResource(kGradientMixerStrings, kTextStopsClosed);
  itsDisclosureLabel2->Hide();
  itsDisclosureSeparator = new XThemeSeparator(this, this, 20, 2, 0, 0, kSizeFollowsLeft, kSizeFollowsTop);
  // 8. The stop list in its box.
  itsListBox = new XDottedLineBox(this, this, itsPaneWidth + 2, 12, -1, 0, kSizeStretches, kSizeFollowsTop);
  itsListBox->SetMouseSensitive(true);
  // One pixel inside the box, which itself starts at -1, so the list lines up with the pane's left
  // edge.
  itsListScroll = new CScrollPane(itsListBox, this, itsPaneWidth, 10, 1, 1, kSizeStretches, kSizeStretches, false,
                                  true, 0, 1, false);
  itsList = new XGradientColorListPane(itsListScroll, this, itsPaneWidth, 10, 0, 0, kSizeScrollsWithContent,
                                       kSizeStretches);
  itsListScroll->SetPanorama(itsList);
  itsListScroll->SetScrollUnits(30, 19);
  itsList->FitToEnclosureInterior(true, true);
  itsList->SetBox(itsListBox);
  // The list works on the pane's own array. The pane keeps ownership and deletes the array in its
  // destructor.
  itsList->SetRowList(itsRows);
  itsList->itsDark = embedded;

  // 9. Flags at their defaults; everything placed once.
  itsPercent = itsGuides = itsLink = itsNamed = 0;
  // Set before PlaceSections, which reads itsOptions to decide whether section 1 takes up room.
  itsOptions = itsStopList = itsDisclosure = 1;
  PlaceSections();
  // Counts down to the ramp only. The height with the disclosure row and the stop list is worked
  // out at the first UpdateControls.
  itsPaneHeight = itsRampBottom + GetPaneMarginV(cs);
  // ChangeSize takes the change of each edge and not a new size: bottom and right move by whatever
  // the pane still lacks.
  ChangeSize(IntRect{0, 0, itsPaneHeight - GetHeight(), itsPaneWidth - GetWidth()}, false);
  ApplyAppearance();
}

XGradientMixerPane::~XGradientMixerPane() {
  delete itsGradient;
  delete itsPreviousName;
  // The rows go with the view tree.
  delete itsRows;
}

// The width is fixed at kLabelWidth whatever the text, because the fields beside the labels are
// placed by that constant.
XStringText* XGradientMixerPane::NewLabel(CView* in, int32_t item, int32_t h, int32_t v) {
  auto* label = new XStringText(in, this, kLabelWidth, GetStaticTextHeight(itsControlSize), h, v, kSizeFollowsLeft,
                                kSizeFollowsTop, nullptr, true, itsControlSize, 1);
  label->SetTextFromResource(kGradientMixerStrings, item);
  return label;
}

XDialogTextWButton* XGradientMixerPane::NewTextField(int32_t width, int32_t h, int32_t v, int32_t controlSize) {
  XDialogTextWButton* field = NewDialogTextWButton(this, width, h, v, controlSize, kSizeFollowsLeft);
  field->SetDecimals(2, 0);
  field->SetQuietErrors(true);
  field->SetRevertOnError(true);
  return field;
}

CWindow* XGradientMixerPane::GetMixerWindow() { return GetWindow(); }

int32_t XGradientMixerPane::QueryHook() { return 0; }

// ---------------------------------------------------------------------------
// Loading and reading back

void XGradientMixerPane::ResetFromColour(const xColorObj* colour) {
  if (colour == nullptr || itsGradient == nullptr) return;
  itsGradient->ResetStops(colour, true);
  // Does nothing more while the pane has no window, but the gradient itself has been reset by then
  // and can be read back.
  UpdateControls(true, true, true, true, false, 0);
}

void XGradientMixerPane::SetGradient(const xGradientObj* gradient, int32_t source) {
  if (gradient == nullptr) return;
  itsGradient->CopyFrom(gradient, true);
  itsCollapsed = 0;
  // The source decides who hears of the load. With 0 or 2 an active swatch link is told; with
  // other values it is not. kGradientChanged goes out in each case, because the well is reloaded.
  // Clearing itsCollapsed first lets a collapsed mixer open again, as UpdateControls leaves the
  // window's height alone while the flag is set.
  UpdateControls(true, true, true, source == 0, false, source);
}

void XGradientMixerPane::ShowGradientQuietly(const xGradientObj* gradient) {
  if (gradient == nullptr) return;
  itsGradient->CopyFrom(gradient, true);
  itsCollapsed = 0;
  // Quiet holds back the message to the linked swatch but not kGradientChanged, which depends on
  // the well argument alone.
  UpdateControls(true, true, true, true, true, 0);
}

void XGradientMixerPane::CopyGradientTo(xGradientObj* out) {
  if (out != nullptr && itsGradient != nullptr) out->CopyFrom(itsGradient, true);
}

void XGradientMixerPane::CopyGradientToPaint(xGradient_or_xColor* paint, int32_t) {
  if (paint != nullptr && itsGradient != nullptr) paint->SetGradient(itsGradient);
}

void XGradientMixerPane::GetPreviousName(xCFStringHandler* out) {
  if (out == nullptr) return;
  // Emptied even when there is no earlier name, so the caller does not mistake its old content for
  // an answer. A supervisor can ask for this name while it handles kGradientStoreSwatch.
  out->Clear();
  if (itsPreviousName != nullptr) out->Assign(itsPreviousName);
}

void XGradientMixerPane::SetShowsPercent(int32_t flag) {
  itsPercent = flag;
  // Reaches the ramp at once. The stop rows and the menu mark follow at the next UpdateControls.
  if (itsRamp != nullptr) itsRamp->SetShowsPercent(flag);
}

// ---------------------------------------------------------------------------
// Announcements

void XGradientMixerPane::NotifyGradientChanged() {
  if (CBureaucrat* supervisor = GetSupervisor()) supervisor->DoCommand(kGradientChanged);
}

// Saves the old name before sending the command, so that GetPreviousName already answers for this
// change. A null or empty oldName means that the name did not change and leaves the saved one
// empty. Nothing is saved or sent while the link is inactive.
void XGradientMixerPane::NotifySwatchChange(const xCFStringHandler* oldName) {
  if (!IsSwatchLinkActive()) return;
  if (itsPreviousName == nullptr) itsPreviousName = new xCFStringHandler();
  itsPreviousName->Clear();
  if (oldName != nullptr && !oldName->IsEmpty()) itsPreviousName->Assign(oldName);
  if (CBureaucrat* supervisor = GetSupervisor()) supervisor->DoCommand(kGradientStoreSwatch);
}

// itsGuides keeps its value through a collapse or a switch to object placement; it merely stops
// counting, so the guides return when the mixer is opened with page placement again.
bool XGradientMixerPane::AreGuidesShown() {
  return itsGradient != nullptr && itsCollapsed == 0 && itsGradient->itsIsPageRelative != 0 && itsGuides != 0;
}

// itsLink is only part of the answer. Hiding the options, switching the name off or collapsing the
// mixer suspends the link without changing the flag.
bool XGradientMixerPane::IsSwatchLinkActive() {
  return itsCollapsed == 0 && itsOptions != 0 && itsNamed != 0 && itsLink != 0;
}

void XGradientMixerPane::TakeSwatchRename(const xGradient_or_xColor* paint, const xCFStringHandler* name) {
  if (!IsSwatchLinkActive() || paint == nullptr || paint->itsGradient == nullptr || itsGradient == nullptr) return;
  // A rename concerns the mixer only when the renamed swatch holds the gradient being edited.
  if (!paint->itsGradient->IsEqual(itsGradient, true)) return;
  if (SameName(name, itsGradient->itsName)) return;
  if (itsGradient->itsName == nullptr) itsGradient->itsName = new xCFStringHandler();
  // A null or empty new name leaves the string empty here, and UpdateControls then fills in the
  // unnamed text, since an active link implies that itsNamed and itsOptions are set.
  itsGradient->itsName->Clear();
  if (name != nullptr) itsGradient->itsName->Assign(name);
  // Quiet, because the swatch already carries the new name; telling the link would send the rename
  // straight back.
  UpdateControls(true, true, true, false, true, 0);
}

// ---------------------------------------------------------------------------
// The update

void XGradientMixerPane::SizeWindowTo(int32_t height) {
  // Recorded before the checks, so the wanted height is known even without a window or when
  // nothing has to be resized.
  itsWantedHeight = height;
  CWindow* window = GetMixerWindow();
  if (window == nullptr) return;
  IntRect content{0, 0, 0, 0};
  window->GetContentRect(&content);
  // UpdateControls comes through here at each step of a ramp drag too, so an unchanged height must
  // not resize the window.
  if (content.bottom - content.top == height) return;
  window->SizeWindow(itsPaneWidth, height, false, 0, 1, 1);
}

// Walks down the pane with v as the running top edge. It leaves itsRampBottom and itsListTop
// behind, from which FillStopRows and UpdateControls derive the list's place and the window's
// height. A hidden section 1 adds nothing to v, so all that follows moves up.
void XGradientMixerPane::PlaceSections() {
  const int32_t cs = itsControlSize;
  const int32_t marginV = GetPaneMarginV(cs);
  int32_t v = itsSectionsTop;
  CPane* s1 = itsSections[0];
  s1->MoveTo(0, v, false);
  if (itsOptions != 0) {
    s1->Show();
    v += s1->GetHeight();
  } else {
    s1->Hide();
  }
  itsSections[1]->MoveTo(0, v, false);
  v += itsSections[1]->GetHeight();
  const bool page = itsGradient != nullptr && itsGradient->itsIsPageRelative != 0;
  itsSections[2]->MoveTo(0, v, false);
  itsSections[3]->MoveTo(0, v, false);
  if (page) {
    itsSections[3]->Show();
    itsSections[2]->Hide();
  } else {
    itsSections[2]->Show();
    itsSections[3]->Hide();
  }
  // Takes the taller of the two sections that share this place, so switching the placement does
  // not shift the ramp.
  v += std::max(itsSections[2]->GetHeight(), itsSections[3]->GetHeight()) + GetGroupSpacingV(cs) / 2;
  itsRamp->MoveTo(GetPaneMarginH(cs), v, false);
  v += itsRamp->GetHeight();
  itsRampBottom = v;
  v += GetGroupSpacingV(cs) / 2;
  const int32_t rowHeight = std::max(GetDisclosureButtonHeight(), GetStaticTextHeight(cs));
  itsDisclosureTriangle->MoveTo(GetPaneMarginH(cs), v, false);
  const int32_t labelLeft = GetPaneMarginH(cs) + GetDisclosureButtonWidth() + GetDisclosureLabelGap();
  itsDisclosureLabel->MoveTo(labelLeft, v, false);
  itsDisclosureLabel2->MoveTo(labelLeft, v, false);
  const int32_t sepLeft = labelLeft + itsDisclosureLabel->GetWidth() + 5;
  itsDisclosureSeparator->MoveTo(sepLeft, v + rowHeight / 2, false);
  // The line fills the rest of the row up to the right margin, and keeps a width of 1 when the
  // label leaves no room.
  const int32_t sepWidth = std::max(1, itsPaneWidth - GetPaneMarginH(cs) - sepLeft);
  // Given as a difference again: a separator 20 wide that should be 150 wide grows by 130.
  itsDisclosureSeparator->ChangeSize(IntRect{0, 0, 0, sepWidth - itsDisclosureSeparator->GetWidth()}, false);
  v += rowHeight + 2;
  itsListTop = v;
  (void)marginV;
}

// Brings the number of rows to the number of stops by adding or removing at the end, then reloads
// all of them. A row belongs to a place in the list, not to a certain stop, so row i shows stop i
// and ApplyStopRows can rely on that.
void XGradientMixerPane::FillStopRows(bool hideRowsFirst) {
  if (itsGradient == nullptr) return;
  CView* host = itsListBox != nullptr ? static_cast<CView*>(itsList) : static_cast<CView*>(this);
  CBureaucrat* rowSupervisor = itsListBox != nullptr ? static_cast<CBureaucrat*>(itsList) : this;
  const int32_t count = itsGradient->GetStopCount();
  if (hideRowsFirst)
    for (int32_t i = 1; i <= itsRows->GetCount(); ++i) itsRows->GetItem(i)->Hide();
  while (itsRows->GetCount() < count) {
    auto* row = new XGradientColorPane(itsEmbedded, this, host, rowSupervisor, itsRowWidth, itsRowHeight, 0, 0,
                                       kSizeFollowsLeft, kSizeFollowsTop);
    itsRows->Append(row);
  }
  while (itsRows->GetCount() > count) {
    // The array counts from 1, so count + 1 is the first row too many. It is refreshed while it
    // still has a place in the view, so that the area it covered is redrawn, and it leaves the
    // array before it is deleted so that no dangling pointer stays there.
    XGradientColorPane* surplus = itsRows->GetItem(count + 1);
    surplus->Refresh();
    itsRows->RemoveAt(count + 1);
    delete surplus;
  }
  const bool lengths = itsGradient->itsIsPageRelative != 0 && itsPercent == 0;
  // The full span the rows measure positions against. With a page width of 200 it is 200 for a
  // linear gradient and 100 for a radial one, which runs from the centre outwards. Object
  // placement or the percent switch gives 100.
  const double L = lengths ? itsGradient->itsPageWidth * (itsGradient->itsType == kGradientRadial ? 0.5 : 1.0) : 100;
  int32_t v = itsListBox != nullptr ? 0 : itsListTop;
  for (int32_t i = 1; i <= count; ++i) {
    XGradientColorPane* row = itsRows->GetItem(i);
    // The last stop gets null as its neighbour, since there is no span after it and so no
    // midpoint.
    row->ShowStop(itsGradient->GetStop(i), i < count ? itsGradient->GetStop(i + 1) : nullptr, lengths ? 0 : 1, L);
    row->MoveTo((itsPaneWidth - row->GetWidth()) / 2, v, false);
    row->Show();
    v += row->GetHeight();
  }
  const int32_t contentHeight = v - (itsListBox != nullptr ? 0 : itsListTop) + 11;
  int32_t room = 0;
  if (CWindow* window = GetMixerWindow()) {
    IntRect screen{0, 0, 0, 0};
    window->GetScreenContentRect(&screen);
    // What the screen leaves for the list below its top edge. Without a window room stays 0.
    room = (screen.bottom - screen.top) - itsListTop - GetPaneMarginV(kControlSizeSmall) + 3;
  }
  // ArrangeRows gets the full height and the room and returns the height to use. When the list
  // overflows, a margin sets it off from the row above and is counted in the total as well: a list
  // top of 250, a margin of 8 and 300 of visible rows give a height of 558.
  const int32_t visible = itsList->ArrangeRows(contentHeight, room);
  const int32_t listMargin = itsList->IsOverflowing() ? GetPaneMarginV(itsControlSize) : 0;
  itsListBox->MoveTo(-1, itsListTop - 1 + listMargin, false);
  // Both flags are needed. The height is worked out even for a hidden list, and UpdateControls
  // decides whether to use it.
  const bool shown = itsDisclosure != 0 && itsStopList != 0;
  if (shown)
    itsListBox->Show();
  else
    itsListBox->Hide();
  itsHeightWithList = itsListTop + listMargin + visible;
}

// The arguments well, ramp and fields choose what is reloaded; layout, menu marks, rows and window
// height are redone in any case. A caller passes false for the control the change came from. The
// arguments quiet and source govern the message to the linked swatch, while kGradientChanged
// depends on well.
void XGradientMixerPane::UpdateControls(bool well, bool ramp, bool fields, bool hideRowsFirst, bool quiet,
                                        int32_t source) {
  // Without a window nothing is reloaded and nothing is announced.
  if (itsGradient == nullptr || GetWindow() == nullptr) return;
  xGradientObj& g = *itsGradient;
  // 1. A height that follows the width.
  if (g.itsHeightSameAsWidth != 0) {
    // Both pairs are set whichever placement is on, so the height still follows after a switch
    // between object and page.
    g.itsObjectHeight = g.itsObjectWidth;
    g.itsPageHeight = g.itsPageWidth;
  }
  // 2. The name.
  if (itsNamed != 0 && itsOptions != 0) {
    if (g.itsName == nullptr) g.itsName = new xCFStringHandler();
    if (g.itsName->IsEmpty()) g.itsName->AppendResString(kGradientMixerStrings, kTextUnnamed);
  } else if (g.itsName != nullptr) {
    // The name is not kept aside: hiding the options or clearing the check box drops it, and
    // switching it on again begins with the unnamed text.
    delete g.itsName;
    g.itsName = nullptr;
  }
  // 3. The placement buttons and the page items.
  const bool page = g.itsIsPageRelative != 0;
  // Collapse turns both buttons off to show that neither section is open, and they must stay off
  // until the mixer opens again.
  if (itsCollapsed == 0) {
    itsObjectButton->SetValue(page ? 0 : 1);
    itsPageButton->SetValue(page ? 1 : 0);
    itsObjectButton->Refresh();
    itsPageButton->Refresh();
  }
  itsOptionsPopup->EnableMenuCommand(kGradientPercent, page);
  itsOptionsPopup->EnableMenuCommand(kGradientGuides, page);
  auto mark = [&](CommandNumber command, bool on) {
    if (on)
      itsOptionsPopup->CheckMenuCommand(command);
    else
      itsOptionsPopup->UncheckMenuCommand(command);
  };
  // An object gradient shows these two items disabled and without a mark, while itsPercent and
  // itsGuides keep their values for the next page gradient.
  mark(kGradientPercent, page && itsPercent != 0);
  mark(kGradientGuides, page && itsGuides != 0);
  // 4. Section 1 (placed with the others below).
  mark(kGradientShowOptions, itsOptions != 0);
  itsOptionsPopup->EnableMenuCommand(kGradientLink, itsOptions != 0);
  mark(kGradientLink, itsOptions != 0 && itsLink != 0);
  // 5, 6. The well and the ramp.
  if (well) itsWell->SetGradient(itsGradient, quiet || source != 0 ? 1 : 0);
  if (ramp) itsRamp->SetGradient(itsGradient, source);
  // 7. The fields.
  if (fields) {
    if (g.itsName != nullptr)
      itsNameField->SetText(g.itsName);
    else {
      xCFStringHandler empty;
      itsNameField->SetText(&empty);
    }
    const bool named = itsNamed != 0;
    itsNamedBox->SetValue(named ? 1 : 0);
    if (named) {
      itsNameLabel->Hide();
      itsNameField->Show();
      itsNameField->SetEnabled(true);
      itsLinkBox->SetEnabled(true);
      itsLinkBox->SetValue(itsLink != 0 ? 1 : 0);
    } else {
      itsNameField->Hide();
      itsNameField->SetEnabled(false);
      itsNameLabel->Show();
      // Only the box is cleared; itsLink is kept, so the earlier choice is back when the gradient
      // is named again.
      itsLinkBox->SetValue(0);
      itsLinkBox->SetEnabled(false);
    }
    const bool radial = g.itsType == kGradientRadial;
    itsTypePopup->SelectItemByCommand(radial ? kGradientTypeRadial : kGradientTypeLinear);
    // Only a radial gradient has a height of its own, so for a linear one the height controls of
    // both placements are disabled.
    for (CPane* p : {static_cast<CPane*>(itsHeightLabel), static_cast<CPane*>(itsHeightField),
                     static_cast<CPane*>(itsHeightPresets), static_cast<CPane*>(itsPageHeightLabel),
                     static_cast<CPane*>(itsPageHeightField), static_cast<CPane*>(itsPageHeightPopup)})
      p->SetEnabled(radial);
    itsAngleField->SetDecimals(AppDecimals(), 0);
    itsAngleField->SetValue(true, g.itsAngle);
    itsWidthField->SetDecimals(AppDecimals(), 0);
    // Stored as a fraction and shown as a percentage: 0.5 appears as 50, and ReadFields multiplies
    // by 0.01 on the way back.
    itsWidthField->SetValue(true, g.itsObjectWidth * 100);
    itsHeightField->SetDecimals(AppDecimals(), 0);
    itsHeightField->SetValue(true, g.itsObjectHeight * 100);
    const bool follows = radial && g.itsHeightSameAsWidth != 0;
    for (XArrowPopupPane* popup : {static_cast<XArrowPopupPane*>(itsHeightPresets), itsPageHeightPopup}) {
      // Both items are cleared before one is ticked, because choosing one does not clear the
      // other. A linear gradient leaves both without a mark.
      popup->UncheckMenuCommand(kGradientHeightFollows);
      popup->UncheckMenuCommand(kGradientOwnHeight);
      if (radial) popup->CheckMenuCommand(follows ? kGradientHeightFollows : kGradientOwnHeight);
    }
    for (XLiveText* f : {itsHeightField, itsPageHeightField}) {
      if (follows) {
        // A following height cannot be typed, yet it is drawn as enabled with a dashed frame to
        // set it apart from a height that does not apply. The other branch leaves the enabled
        // state alone, because the loop over the height controls above has just set it; this loop
        // therefore has to come second.
        f->SetEnabled(false);
        f->SetDrawsEnabled(1);
        f->SetDashedFrame(true);
      } else {
        f->SetDrawsEnabled(0);
        f->SetDashedFrame(false);
      }
    }
    for (XLiveText* f : {itsPageWidthField, itsPageHeightField, itsCentreXField, itsCentreYField}) SetLengthField(f);
    itsPageWidthField->SetValue(true, g.itsPageWidth);
    itsPageHeightField->SetValue(true, g.itsPageHeight);
    itsCentreXField->SetValue(true, g.itsPageCenterX);
    itsCentreYField->SetValue(true, g.itsPageCenterY);
    itsRamp->SetMeasureFormat(AppUnit(), AppDecimals());
    itsRamp->SetShowsPercent(itsPercent);
  }
  // 8. The sections, the ramp, the disclosure row.
  PlaceSections();
  // 9. The disclosure row by the stop list flag.
  if (itsStopList != 0) {
    itsDisclosureTriangle->Show();
    itsDisclosureLabel->Show();
    if (itsDisclosure != 0)
      itsDisclosureSeparator->Show();
    else
      itsDisclosureSeparator->Hide();
  } else {
    itsDisclosureTriangle->Hide();
    itsDisclosureLabel->Hide();
    itsDisclosureSeparator->Hide();
  }
  mark(kGradientShowStopList, itsStopList != 0);
  itsDisclosureTriangle->SetValue(itsDisclosure != 0 ? 1 : 0);
  // 10. The rows.
  FillStopRows(hideRowsFirst);
  // 11. The window's height.
  if (itsCollapsed == 0) {
    // There are three possible heights: down to the ramp when the stop list is switched off, down
    // to the disclosure row when it is closed, and the full height with the list when it is open.
    // A collapsed mixer skips this and keeps its header height.
    int32_t height = itsRampBottom + GetPaneMarginV(kControlSizeSmall);
    if (itsStopList != 0 && itsDisclosure != 0)
      height = itsHeightWithList;
    else if (itsStopList != 0)
      height = itsListTop + GetPaneMarginV(kControlSizeSmall);
    SizeWindowTo(height);
  }
  Refresh();
  // 12, 13. The linked swatch and the canvas.
  if (source == 2 || (!quiet && source == 0 && (well || ramp || fields))) NotifySwatchChange(nullptr);
  // Quiet does not stop this message. Callers that change no colours or geometry pass false for
  // well and so leave the supervisor alone.
  if (well) NotifyGradientChanged();
}

// ---------------------------------------------------------------------------
// Commands

void XGradientMixerPane::ReadFields(bool live) {
  if (itsGradient == nullptr) return;
  xGradientObj& g = *itsGradient;
  bool changed = false;
  bool ok = true;
  // Reads one field into one value of the gradient. An entry that cannot be read, or one equal to
  // the stored value, changes nothing and gives false. Setting ok back first keeps a failed field
  // from spoiling the next, and changed gathers the result over all fields.
  auto take = [&](XDialogText* field, double scale, double* slot) {
    ok = true;
    const double value = field->GetValue(&ok) * scale;
    if (ok && value != *slot) {
      *slot = value;
      changed = true;
      return true;
    }
    return false;
  };
  take(itsAngleField, 1, &g.itsAngle);
  const bool radial = g.itsType == kGradientRadial;
  if (g.itsIsPageRelative != 0) {
    // The page width is taken here only while it is being typed; its committed value arrives as
    // kGradientPageWidth.
    if (live && take(itsPageWidthField, 1, &g.itsPageWidth)) {
      if (g.itsHeightSameAsWidth != 0) {
        xCFStringHandler text;
        // The text is copied instead of the number, so the height field shows just what stands in
        // the width field.
        itsPageWidthField->GetText(&text);
        itsPageHeightField->SetText(&text);
      }
      // Step 1 of UpdateControls brings the stored height along, and the rows are refilled because
      // their lengths depend on the page width. The fields are left out, since reloading them
      // would overwrite the text being typed.
      UpdateControls(true, true, false, false, true, 0);
    }
    if (radial) take(itsPageHeightField, 1, &g.itsPageHeight);
    take(itsCentreXField, 1, &g.itsPageCenterX);
    take(itsCentreYField, 1, &g.itsPageCenterY);
  } else {
    if (take(itsWidthField, 0.01, &g.itsObjectWidth) && g.itsHeightSameAsWidth != 0) {
      xCFStringHandler text;
      itsWidthField->GetText(&text);
      itsHeightField->SetText(&text);
    }
    // Comes after the width's text was copied across, so for a radial gradient a following height
    // picks up the new value here: 50 typed as the width stores 0.5 in both.
    if (radial) take(itsHeightField, 0.01, &g.itsObjectHeight);
  }
  xCFStringHandler oldName;
  // The name is read only from a completed edit, and only while section 1 is in use; otherwise the
  // gradient has no name to compare with.
  if (!live && itsNamed != 0 && itsOptions != 0) {
    xCFStringHandler text;
    itsNameField->GetText(&text);
    if (!SameName(&text, g.itsName)) {
      // Saved before the name is overwritten, because the supervisor needs it to find the swatch
      // being renamed. It stays empty when the name is unchanged.
      if (g.itsName != nullptr) oldName.Assign(g.itsName);
      if (g.itsName == nullptr) g.itsName = new xCFStringHandler();
      g.itsName->Clear();
      g.itsName->Assign(&text);
      changed = true;
    }
  }
  if (changed) {
    // Reloads just the well and the ramp and does not go through UpdateControls, so the fields
    // keep the text as the user entered it.
    itsWell->SetGradient(itsGradient, live ? 1 : 0);
    itsRamp->SetGradient(itsGradient, live ? 1 : 0);
    NotifyGradientChanged();
  }
  // Sent even when changed is false. The live commands have usually stored the value already, so
  // by the time it is committed nothing differs any more, and the linked swatch would otherwise
  // miss the edit.
  if (!live) NotifySwatchChange(&oldName);
}

// Takes the values of the rows over into the stops and tells whether any stop changed. It relies
// on the rows still matching the stops by index, as FillStopRows left them.
bool XGradientMixerPane::ApplyStopRows() {
  if (itsGradient == nullptr || itsRows->GetCount() == 0) return false;
  bool changed = false;
  for (int32_t i = 1; i <= itsRows->GetCount(); ++i)
    if (xGradientColorPoint* stop = itsGradient->GetStop(i))
      if (itsRows->GetItem(i)->ApplyToStop(stop)) changed = true;
  // Sorted only after the loop, since sorting earlier would put other stops under the rows still
  // to be read. With stops at 20, 50 and 80, typing 60 in the first row gives 50, 60, 80, and the
  // caller's UpdateControls refills the rows in that order.
  if (changed) itsGradient->SortStops();
  return changed;
}

void XGradientMixerPane::Collapse(bool withOthers) {
  itsObjectButton->SetValue(0);
  itsPageButton->SetValue(0);
  itsObjectButton->Refresh();
  itsPageButton->Refresh();
  if (CWindow* window = GetMixerWindow()) {
    itsWantedHeight = itsHeaderHeight;
    window->SizeWindow(itsPaneWidth, itsHeaderHeight, false, 0, 1, 1);
  }
  // Set before the message goes out, so that a supervisor that asks AreGuidesShown in reply is
  // already told no.
  itsCollapsed = 1;
  NotifyGradientChanged();
  if (withOthers && IsModifierDown(kOptionKeyMask)) inspector::CollapseFloatingWindows();
}

bool XGradientMixerPane::TakePlacement(bool pageRelative, XButton* button, CPane* firstLabel) {
  // Read first, because whatever BecomeTarget sets off could reach UpdateControls, which sets both
  // buttons anew.
  const int32_t value = button->GetValue();
  if (!BecomeTarget()) {
    // The focus could not be taken, so the placement stays as it was. The button has already
    // switched itself, and is put back to on exactly when its own section is the one showing;
    // firstLabel is a label from that section.
    button->SetValue(firstLabel->IsVisible() && itsCollapsed == 0 ? 1 : 0);
    button->Refresh();
    return true;
  }
  if (value != 0) {
    itsGradient->itsIsPageRelative = pageRelative ? 1 : 0;
    itsCollapsed = 0;
    UpdateControls(true, true, true, true, false, 0);
  } else {
    // The button is a toggle, so pressing the one that is already on gives 0 and closes the mixer
    // down to its header.
    Collapse(true);
  }
  return true;
}

// Each case changes the gradient or a flag and then picks the UpdateControls arguments that leave
// out whatever need not be reloaded. Cases that clear itsCollapsed also open a collapsed mixer,
// because UpdateControls then sizes the window again. Commands not listed go on to CPane.
bool XGradientMixerPane::DoCommand(CommandNumber command, void* argument) {
  if (itsGradient == nullptr) return CPane::DoCommand(command, argument);
  xGradientObj& g = *itsGradient;
  switch (command) {
    case kGradientLiveValue:
      ReadFields(true);
      return true;
    case kGradientValueCommitted:
      ReadFields(false);
      return true;
    case kGradientWellDrop: {
      xGradientObj dropped;
      itsWell->GetGradient(&dropped);
      // A gradient dropped back onto its own well is no change and must not be announced.
      if (dropped.IsEqual(itsGradient, true)) return true;
      // The dropped gradient takes the name in the field, not its own, so a drop changes how the
      // current swatch looks and not what it is called.
      if (itsNamed != 0 && itsOptions != 0) {
        xCFStringHandler text;
        itsNameField->GetText(&text);
        if (dropped.itsName == nullptr) dropped.itsName = new xCFStringHandler();
        dropped.itsName->Clear();
        dropped.itsName->Assign(&text);
      }
      SetGradient(&dropped, 0);
      return true;
    }
    case kGradientRowWellDrop:
    case kGradientRowFieldChanged:
      // The numeric fields hold nothing that belongs to a stop, so they are left out. The rows
      // themselves are refilled by each update.
      if (ApplyStopRows()) UpdateControls(true, true, false, false, false, 0);
      return true;
    case kGradientRampEdited:
      // PublishGradient sorts the ramp's stops and copies them into the pane's gradient. The ramp
      // argument below is false because the ramp already shows the result.
      itsRamp->PublishGradient(itsGradient);
      UpdateControls(true, false, false, false, false, 0);
      return true;
    case kGradientRampDragging:
      itsRamp->PublishGradient(itsGradient);
      // Quiet during the drag: the supervisor follows each step through kGradientChanged, but the
      // linked swatch is told only when kGradientRampEdited ends the edit. Loading the ramp here
      // could end the very drag that sent the command.
      UpdateControls(true, false, false, false, true, 0);
      return true;
    case kGradientDisclosure:
      itsDisclosure = itsDisclosureTriangle->GetValue() != 0 ? 1 : 0;
      itsCollapsed = 0;
      // The gradient is untouched, so with all three parts false neither message is sent; only
      // layout, rows and window height are redone.
      UpdateControls(false, false, false, false, false, 0);
      return true;
    case kGradientTypeLinear:
    case kGradientTypeRadial: {
      BecomeTarget();
      const GradientType type = itsTypePopup->GetCurrentCommand() == kGradientTypeRadial ? kGradientRadial : kGradientLinear;
      if (g.itsType != type) g.itsType = type;
      UpdateControls(true, true, true, false, false, 0);
      return true;
    }
    case kGradientObjectRelative:
      return TakePlacement(false, itsObjectButton, itsWidthLabel);
    case kGradientPageRelative:
      return TakePlacement(true, itsPageButton, itsPageWidthLabel);
    case kGradientShowOptions:
      itsOptions = itsOptions != 0 ? 0 : 1;
      itsCollapsed = 0;
      UpdateControls(true, true, true, true, false, 0);
      return true;
    case kGradientPercent:
      BecomeTarget();
      itsPercent = itsPercent != 0 ? 0 : 1;
      // The fields part hands the flag to the ramp, and the refilled rows change between lengths
      // and percentages. With well false no kGradientChanged follows.
      UpdateControls(false, false, true, false, false, 0);
      return true;
    case kGradientReverse:
      // Reversing is an action and not a state, so the item must not keep a mark in a menu that
      // allows several at once.
      itsOptionsPopup->UncheckMenuCommand(kGradientReverse);
      BecomeTarget();
      g.ReverseStops();
      itsCollapsed = 0;
      UpdateControls(true, true, true, false, false, 0);
      return true;
    case kGradientShowStopList:
      itsStopList = itsStopList != 0 ? 0 : 1;
      // Bringing the list back also opens it; with the triangle still closed only the disclosure
      // row would appear.
      if (itsStopList != 0) itsDisclosure = 1;
      itsCollapsed = 0;
      UpdateControls(false, false, false, false, false, 0);
      return true;
    case kGradientNamed:
      itsNamed = itsNamedBox->GetValue() != 0 ? 1 : 0;
      itsCollapsed = 0;
      UpdateControls(true, true, true, true, false, 0);
      return true;
    case kGradientGuides:
      // No UpdateControls follows, so the menu mark is set right here. The message lets the
      // supervisor ask AreGuidesShown again.
      itsGuides = itsGuides != 0 ? 0 : 1;
      if (itsGuides != 0)
        itsOptionsPopup->CheckMenuCommand(kGradientGuides);
      else
        itsOptionsPopup->UncheckMenuCommand(kGradientGuides);
      NotifyGradientChanged();
      return true;
    case kGradientLink:
      BecomeTarget();
      // A hidden box may not show the current choice, so its value counts only while it is
      // visible; otherwise itsLink stays as it is.
      if (itsLinkBox->IsVisible()) itsLink = itsLinkBox->GetValue() != 0 ? 1 : 0;
      itsCollapsed = 0;
      UpdateControls(true, true, true, true, false, 0);
      return true;
    case kGradientPageWidth: {
      bool ok = true;
      const double value = itsPageWidthField->GetValue(&ok);
      // An entry that cannot be read keeps the stored width, and the update below runs all the
      // same.
      if (ok) g.itsPageWidth = value;
      if (g.itsHeightSameAsWidth != 0) {
        xCFStringHandler text;
        itsPageWidthField->GetText(&text);
        itsPageHeightField->SetText(&text);
      }
      // Not quiet, unlike the live path in ReadFields: this is the finished edit, so an active
      // swatch link hears of it.
      UpdateControls(true, true, false, false, false, 0);
      return true;
    }
    case kGradientHeightPresets: {
      const bool followed = g.itsHeightSameAsWidth != 0;
      g.itsHeightSameAsWidth = 0;
      bool ok = true;
      const double value = itsHeightField->GetValue(&ok) * 0.01;
      const bool changed = ok && value != g.itsObjectHeight;
      if (ok) g.itsObjectHeight = value;
      // A preset equal to the present height must still end the following. With width and height
      // both 0.5 and 50 chosen, changed is false, but followed makes the update run and gives the
      // height field back to the user.
      if (changed || followed) {
        BecomeTarget();
        UpdateControls(true, true, true, false, false, 0);
      }
      return true;
    }
    case kGradientHeightFollows:
    case kGradientOwnHeight:
      // Switching this on copies the width in step 1 of UpdateControls; switching it off keeps the
      // last height as a starting value.
      g.itsHeightSameAsWidth = command == kGradientHeightFollows ? 1 : 0;
      BecomeTarget();
      UpdateControls(true, true, true, false, false, 0);
      return true;
    default:
      return CPane::DoCommand(command, argument);
  }
}

void XGradientMixerPane::ApplyAppearance() {
  if (gApplication == nullptr) return;
  for (CPane* p : {static_cast<CPane*>(itsNamedBox), static_cast<CPane*>(itsNameField),
                   static_cast<CPane*>(itsNameLabel), static_cast<CPane*>(itsLinkBox), static_cast<CPane*>(itsWell),
                   static_cast<CPane*>(itsTypePopup), static_cast<CPane*>(itsAngleField),
                   static_cast<CPane*>(itsAnglePresets), static_cast<CPane*>(itsWidthField),
                   static_cast<CPane*>(itsWidthPresets), static_cast<CPane*>(itsHeightField),
                   static_cast<CPane*>(itsHeightPresets), static_cast<CPane*>(itsPageWidthField),
                   static_cast<CPane*>(itsPageHeightField), static_cast<CPane*>(itsPageHeightPopup),
                   static_cast<CPane*>(itsCentreXField), static_cast<CPane*>(itsCentreYField),
                   static_cast<CPane*>(itsRamp), static_cast<CPane*>(itsDisclosureTriangle),
                   static_cast<CPane*>(itsDisclosureLabel), static_cast<CPane*>(itsObjectButton),
                   static_cast<CPane*>(itsPageButton), static_cast<CPane*>(itsOptionsPopup)})
    Style(p);
  if (itsList != nullptr) itsList->itsDark = itsEmbedded;
  // The rows are not in the list above because their number varies; each one restyles its own
  // parts.
  for (int32_t i = 1; itsRows != nullptr && i <= itsRows->GetCount(); ++i) itsRows->GetItem(i)->ApplyAppearance();
}
