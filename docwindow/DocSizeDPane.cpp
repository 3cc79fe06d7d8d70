/*
 * Builds and runs a pane that edits its own private copy of a page set-up, drawn inside a bubble
 * with a pointer when asked for. The constructor lays out the controls row by row and derives the
 * pane's height from them. SetDocSetup copies a set-up in and fills the controls; ReadBackSetup
 * goes the other way and answers a code for what differs. Between the two, HandleSizeCommand keeps
 * the format pop-up, the orientation buttons and the size fields in step, with itsPresetIndex
 * remembering the last format acted on. A repeating timer, started by typing in the description,
 * tells the supervisor about new text while that field has the focus.
 */
#include "docwindow/DocSizeDPane.h"

#include <algorithm>
#include <cmath>

#include "document/DocSetup.h"
#include "foundation/Numbers.h"
#include "foundation/StringHandler.h"
#include "framework/Application.h"
#include "framework/EventTimer.h"
#include "framework/PopupMenu.h"
#include "host/Graphics.h"
#include "platform/DrawingPrimitives.h"
#include "widgets/Appearance.h"
#include "widgets/ControlMetrics.h"
#include "widgets/DecorativePanes.h"
#include "widgets/DialogTextWButton.h"
#include "widgets/GroupBox.h"
#include "widgets/IconTextButton.h"
#include "widgets/PickerButton.h"
#include "widgets/PopupPanes.h"
#include "widgets/StringText.h"
#include "widgets/ValuePopups.h"

SPIRELLE_REGISTER_CLASS(XDocSizeDPane, XPane)

namespace {

// The list lives in a function's static, so it is built on first use and does not depend on the
// order in which static objects of different files are initialised.
std::vector<PageSizePreset>& Presets() {
  static std::vector<PageSizePreset> presets;
  return presets;
}

constexpr int16_t kFormatMenuId = 54;
constexpr int32_t kTextList = 2301;
constexpr double kTypingInterval = 0.7;
constexpr int32_t kLabelWidth = 80;
constexpr int32_t kColourLabelWidth = 100;
constexpr int32_t kFieldWidth = 60;
constexpr int32_t kFieldHeight = 20;
constexpr int32_t kPopupWidth = 160;
constexpr int32_t kStrokesPopupWidth = 20;
constexpr int32_t kRow = 24;
constexpr int32_t kGap = 4;
constexpr int32_t kFirstRow = 4;
constexpr int32_t kLeftColumn = 4;
// 4 + 80 = 84; the second column then starts at 84 + 60 + 12 + 56 + 8 = 220.
constexpr int32_t kFieldLeft = kLeftColumn + kLabelWidth;
// The second column starts after the size fields and the orientation
// buttons.
constexpr int32_t kRightColumn = kFieldLeft + kFieldWidth + 12 + 56 + 8;
constexpr int32_t kDescriptionLines = 12;
constexpr int32_t kDescriptionLineHeight = 14;
// The longest entries the fields take.
constexpr int32_t kNumberLength = 24;
constexpr int32_t kDescriptionLength = 4000;

// A null text empties the field, so a set-up without a description does not leave the previous
// document's words showing.
void SetText(XDialogTextWButton* field, const xCFStringHandler* text) {
  if (field == nullptr) return;
  if (text != nullptr) {
    field->SetText(text);
  } else {
    xCFStringHandler empty;
    field->SetText(&empty);
  }
}

// The comparison allows a tolerance, so that rounding in a number's trip through a text field does
// not count as an edit. A difference of exactly the tolerance still counts as equal.
bool Differs(double a, double b) { return std::fabs(a - b) > kNearlyEqualTolerance; }

}  // namespace

// Replaces the whole list. A pane that already exists keeps its old menu items until
// ApplySettingsChange runs with pageSizesChanged set; until then its item numbers refer to the old
// list, while HandleSizeCommand looks them up in the new one.
void SetPageSizePresets(const std::vector<PageSizePreset>& presets) { Presets() = presets; }
const std::vector<PageSizePreset>& GetPageSizePresets() { return Presets(); }

XDocSizeDPane::XDocSizeDPane(bool bubble, CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height,
                             int32_t h, int32_t v, int32_t horizontalSizing, int32_t verticalSizing)
    : XPane(enclosure, supervisor, width, height, h, v, horizontalSizing, verticalSizing), itsBubble(bubble) {
  // The pane owns this copy, and edits stay in it until the supervisor reads them back.
  itsSetup = new XDocSetup();
  // Until SetButtonOffset gives a distance, the bubble's pointer sits in the middle of the width.
  itsHalfWidth = width / 2;
  // The dark-appearance variant's shades, from the application's (its
  // drawing is chosen by the application's appearance mode).
  auto shade = [](double k) { return LightenRGBColor(RGBColor16{0, 0, 0}, k); };
  // Without an application these four shades stay black; the shadow below needs no application and
  // is set either way.
  if (CApplication* app = gApplication) {
    itsDarkShades.background = shade(app->AppearanceShade02());
    itsDarkShades.line = shade(app->AppearanceShade26());
    itsDarkShades.panel = shade(app->AppearanceShade01());
    itsDarkShades.stroke = shade(app->AppearanceShade26());
  }
  itsDarkShades.shadow = shade(0.25);
  // Only the bubble has margins; a plain pane keeps them at 0 and its content spans the full
  // width.
  if (bubble) {
    itsMarginH = GetDialogMarginH(0) / 2;
    itsMarginV = GetDialogMarginV(0) / 2;
  }
  const int32_t contentWidth = width - 2 * itsMarginH;
  // The height is held to at least 1, because the height passed in may be smaller than the margin
  // and the bottom inset. The content stretches with the pane, so the resize at the end of the
  // constructor brings it to its real height.
  itsContent = new XPane(this, this, contentWidth, std::max(height - itsMarginV - itsBottomInset, 1), itsMarginH,
                         itsMarginV, kSizeStretches, kSizeStretches);
  CView* c = itsContent;
  auto label = [&](int32_t item, int32_t h, int32_t v, int32_t labelWidth = kLabelWidth) {
    NewStringText(c, labelWidth, kTextList, item, h, v, 0, 0, false, 0);
  };
  auto field = [&](CommandNumber command, int32_t h, int32_t v, int32_t w, int32_t lines, int32_t hs,
                   CView* in = nullptr) {
    // More than one line makes a tall field with the long text limit, 12 lines giving 12 * 14 =
    // 168. Without an explicit enclosure the field goes into the content pane.
    auto* f = new XDialogTextWButton(in != nullptr ? in : c, this, w, lines > 1 ? kDescriptionLineHeight * lines : kFieldHeight, h, v,
                                     hs, 0, false, lines > 1 ? kDescriptionLength : kNumberLength, 0, lines);
    f->SetButtonCommand(command);
    f->SetMouseSensitive(true);
    // The description is left out, since Return belongs to its text.
    if (lines == 1) f->SetReturnSendsCommand(true);
    return f;
  };
  // The format: its heading over a separator line, then the pop-up.
  int32_t row = kFirstRow;
  label(6, kLeftColumn, row);
  auto* separator = new XSimpleCGLine(0, c, this, std::max(contentWidth - kFieldLeft - kLeftColumn, 1), 1,
                                      kFieldLeft, row + kFieldHeight / 2, kSizeStretches, kSizeFollowsTop);
  separator->SetGreyLine();
  row += kRow;
  itsFormatPopup = new XNoTitlePopupPane(kFormatMenuId, c, this, kPopupWidth, kFieldHeight, kFieldLeft, row, 0,
                                         kPopupWidth, 0, 0, 0);
  // The pop-up must exist before this call, which fills that pop-up's own menu.
  FillPresets();
  row += kRow + kGap;
  // Both columns start at this height: 4 for the first row, 24 for the heading, then 24 + 4 for
  // the pop-up, which makes 56.
  const int32_t columnsTop = row;
  // Width and height, the orientation beside them, and the third label.
  label(9, kLeftColumn, row);
  itsWidthField = field(kSizePaneSize, kFieldLeft, row, kFieldWidth, 1, 0);
  const int32_t buttonsLeft = kFieldLeft + kFieldWidth + 12;
  itsOrientation0 = new XIconTextButton(c, this, kButtonToggle, kBezelFlat, 0, 0, kSizePaneOrientation0, 11001,
                                        11002, 0, 0, 24, 24, buttonsLeft, row, 0, 0, 0, 0, false, false, 1);
  itsOrientation0->SetHelpTextFromResource(kTextList, 11);
  itsOrientation1 = new XIconTextButton(c, this, kButtonToggle, kBezelFlat, 0, 0, kSizePaneOrientation1, 11011,
                                        11012, 0, 0, 24, 24, buttonsLeft + 28, row, 0, 0, 0, 0, false, false, 1);
  itsOrientation1->SetHelpTextFromResource(kTextList, 12);
  row += kRow;
  label(7, kLeftColumn, row);
  itsHeightField = field(kSizePaneSize, kFieldLeft, row, kFieldWidth, 1, 0);
  row += kRow;
  label(8, kLeftColumn, row);
  // The page colour, the margins and the grid, then the stroke weight with
  // its presets, in the second column.
  row = columnsTop;
  label(26, kRightColumn, row, kColourLabelWidth);
  itsPagePicker = new XPickerButton(c, this, kButtonToggle, kSizePanePageColour, kRightColumn + kColourLabelWidth,
                                    row, 0, 0);
  row += kRow;
  label(27, kRightColumn, row);
  itsMarginsField = field(kSizePaneMargins, kRightColumn + kLabelWidth, row, kFieldWidth, 1, 0);
  row += kRow;
  label(14, kRightColumn, row);
  itsGridField = field(kSizePaneGrid, kRightColumn + kLabelWidth, row, kFieldWidth, 1, 0);
  row += kRow;
  label(16, kRightColumn, row);
  itsStrokeField = field(kSizePaneStroke, kRightColumn + kLabelWidth, row, kFieldWidth, 1, 0);
  ArrowPopupArgs strokes;
  strokes.enclosure = c;
  strokes.supervisor = this;
  strokes.width = kStrokesPopupWidth;
  strokes.height = kFieldHeight;
  strokes.h = kRightColumn + kLabelWidth + kFieldWidth + 2;
  strokes.v = row;
  strokes.horizontalSizing = 0;
  strokes.verticalSizing = 0;
  itsStrokesPopup = new XStrokesPopupPane(false, false, strokes);
  // Links the pop-up to the stroke field, which therefore has to be made first.
  itsStrokesPopup->SetValueField(itsStrokeField);
  row += kRow + kGap;
  // The description, 12 lines, in a titled group box across the pane; the
  // box then takes the height of its title and of the field's lines.
  const int32_t boxWidth = std::max(contentWidth - 2 * kLeftColumn, GroupBoxWidthFor(40));
  // The box is made with no content height because its title height can only be asked of an
  // existing box. The field is then placed by that title height, and the box grows by the
  // difference to the height the field needs.
  itsDescriptionBox = new XGroupBox(c, this, kTextList, 23, 0, boxWidth, GroupBoxHeightFor(0, 0), kLeftColumn, row,
                                    kSizeStretches, 0);
  {
    const int32_t titleHeight = itsDescriptionBox->GetTitleHeight();
    const GroupBoxLayout inBox = ComputeGroupBoxLayout(boxWidth, GroupBoxHeightFor(0, titleHeight), titleHeight);
    itsDescriptionField = field(kSizePaneDescription, inBox.content.left, inBox.content.top,
                                inBox.content.right - inBox.content.left, kDescriptionLines, kSizeStretches,
                                itsDescriptionBox);
    const int32_t boxHeight = GroupBoxHeightFor(itsDescriptionField->GetHeight(), titleHeight);
    itsDescriptionBox->ChangeSize(IntRect{0, 0, boxHeight - itsDescriptionBox->GetHeight(), 0}, false);
  }
  // Arrow keys in the description send the typed command too, the one that DoCommand answers by
  // starting the timer.
  itsDescriptionField->SetArrowKeyCommand(kSizePaneTyped, true);
  // Page sizes run from 10 to 10000, while margins and grid may be 0.
  for (XDialogTextWButton* f : {itsWidthField, itsHeightField})
    f->SetRange(0, 0, 10, 10000);
  for (XDialogTextWButton* f : {itsMarginsField, itsGridField}) f->SetRange(0, 0, 0, 1440);
  itsStrokeField->SetRange(0, 0, 0, 1000);
  for (XDialogTextWButton* f : {itsWidthField, itsHeightField, itsMarginsField, itsGridField, itsStrokeField}) {
    f->SetNumeric(true);
    f->SetDecimals(2, 0);
  }

  // The pane takes the height of its rows (the width it was given stays);
  // the description's box is the last row.
  const int32_t contentHeight = row + itsDescriptionBox->GetHeight() + kFirstRow;
  // The right end of the stroke row, the widest fixed row: 220 + 80 + 60 + 2 + 20 + 4 = 386, plus
  // both side margins.
  itsMinimumWidth = kRightColumn + kLabelWidth + kFieldWidth + 2 + kStrokesPopupWidth + kLeftColumn + 2 * itsMarginH;
  const int32_t wanted = itsMarginV + contentHeight + itsBottomInset;
  // ChangeSize takes changes to the edges, not a new size, so only the difference is passed, for
  // the bottom edge.
  if (wanted != height) ChangeSize(IntRect{0, 0, wanted - height, 0}, false);

  itsTypingTimer = new XEventTimer(false);
  // The timer holds a plain pointer to this pane, so it must not outlive it; the destructor
  // deletes it.
  itsTypingTimer->SetCallback(this, &TimerTick, 0);
  itsTypingTimer->Install(0, -1, kTypingInterval);
}

void XDocSizeDPane::SetButtonOffset(int32_t offset) {
  // Zero or a negative offset is ignored and the earlier distance stays.
  if (offset > 0) itsHalfWidth = offset;
}

XDocSizeDPane::~XDocSizeDPane() {
  // The timer goes first, since its tick reads itsSetup through CommitTypedSize.
  delete itsTypingTimer;
  itsTypingTimer = nullptr;
  delete itsSetup;
  itsSetup = nullptr;
}

void XDocSizeDPane::TimerTick(void* userData, int32_t, XEventTimer*) {
  if (userData != nullptr) static_cast<XDocSizeDPane*>(userData)->CommitTypedSize();
}

// ---------------------------------------------------------------------------
// The format pop-up: one item per preset (3008), then the custom size (3009).

void XDocSizeDPane::FillPresets() {
  CPopupMenu* menu = itsFormatPopup != nullptr ? itsFormatPopup->GetMenu() : nullptr;
  if (menu == nullptr) return;
  // The old items are cleared first, so that a refill after a settings change does not list the
  // presets twice.
  menu->RemoveItemsFrom(1, -1);
  int32_t index = 0;
  for (const PageSizePreset& p : GetPageSizePresets()) {
    xCFStringHandler title;
    title.AppendCString(p.name.c_str());
    // Insertion positions count from 0 but item numbers from 1. With three presets they become
    // items 1 to 3 and the custom size item 4; SyncPresets and HandleSizeCommand rely on this
    // order.
    menu->InsertItem(kSizePaneNamedSize, &title, index++, 0, nullptr);
  }
  menu->AppendItemFromResource(kSizePaneCustomSize, kTextList, 5, index, 0);
}

void XDocSizeDPane::SyncPresets() {
  const auto& presets = GetPageSizePresets();
  int32_t item = static_cast<int32_t>(presets.size()) + 1;  // the custom size
  if (itsSetup->HasNamedFormat()) {
    for (size_t i = 0; i < presets.size(); ++i) {
      xCFStringHandler name;
      name.AppendCString(presets[i].name.c_str());
      // A preset matches only when the set-up agrees with its name and its size. A named format
      // whose preset has since been resized or removed therefore shows as the custom size, and of
      // two identical presets the first is taken.
      if (!itsSetup->DiffersFromPageSize(&name, presets[i].width, presets[i].height)) {
        item = static_cast<int32_t>(i) + 1;
        break;
      }
    }
  }
  itsFormatPopup->SetCurrentItem(item);
  // Recording the item here keeps HandleSizeCommand from taking a format set by the program for a
  // new choice by the user.
  itsPresetIndex = item;
}

bool XDocSizeDPane::IsCustomChosen() { return itsFormatPopup->GetCurrentCommand() == kSizePaneCustomSize; }

void XDocSizeDPane::ShowOrientedSize() {
  double w = 0, h = 0;
  // The set-up stores width and height unturned. A page kept as 595 by 842 shows as 842 by 595
  // when its orientation is not 0, and ReadBackSetup undoes that swap.
  itsSetup->GetOrientedSize(&w, &h);
  itsWidthField->SetValue(true, w);
  itsHeightField->SetValue(true, h);
}

void XDocSizeDPane::EnableSizeFields() {
  // A preset dictates its own size, so the two fields open only for the custom size, and not while
  // editing is locked.
  const bool custom = IsCustomChosen() && itsEditingLocked == 0;
  itsWidthField->SetEnabled(custom);
  itsHeightField->SetEnabled(custom);
}

// ---------------------------------------------------------------------------
// The set-up

void XDocSizeDPane::SetDocSetup(const XDocSetup* setup) {
  if (setup == nullptr) return;
  itsSetup->CopyFrom(setup);
  // The pop-up must be settled before EnableSizeFields below, which decides by the pop-up's
  // current item.
  SyncPresets();
  ShowOrientedSize();
  itsOrientation0->SetValue(itsSetup->itsOrientation == 0 ? 1 : 0);
  itsOrientation1->SetValue(itsSetup->itsOrientation != 0 ? 1 : 0);
  EnableSizeFields();
  itsMarginsField->SetValue(true, itsSetup->itsPreviewMargins);
  itsGridField->SetValue(true, itsSetup->itsGridSize);
  itsStrokeField->SetValue(true, itsSetup->itsDefaultStrokeWeight);
  SetText(itsDescriptionField, itsSetup->itsDescription);
  // The picker edits the pane's copy of the page colour.
  itsPagePicker->SetColor(itsSetup->itsPageColor);
}

// Copies the controls into the pane's set-up and answers one code, with later checks overwriting
// earlier ones. If both the margins and the description changed, both are stored but the answer is
// 90, so a caller should take the whole set-up and not just the part the code names.
int32_t XDocSizeDPane::ReadBackSetup() {
  int32_t changed = 0;
  bool ok = false;
  // With a preset chosen the size already came from that preset, so the fields are not read.
  if (IsCustomChosen()) {
    double w = itsWidthField->GetValue(&ok), h = itsHeightField->GetValue(&ok);
    // The fields show the oriented size; the set-up keeps it unturned.
    if (itsSetup->itsOrientation != 0) std::swap(w, h);
    if (Differs(w, itsSetup->itsWidth) || Differs(h, itsSetup->itsHeight)) {
      itsSetup->itsWidth = w;
      itsSetup->itsHeight = h;
      changed = kSetupChangedSize;
    }
  }
  const double margins = itsMarginsField->GetValue(&ok);
  if (Differs(margins, itsSetup->itsPreviewMargins)) {
    itsSetup->itsPreviewMargins = margins;
    changed = kSetupChangedMargins;
  }
  const double grid = itsGridField->GetValue(&ok);
  if (Differs(grid, itsSetup->itsGridSize)) {
    itsSetup->itsGridSize = grid;
    changed = kSetupChangedGrid;
  }
  const double stroke = itsStrokeField->GetValue(&ok);
  if (Differs(stroke, itsSetup->itsDefaultStrokeWeight)) {
    itsSetup->itsDefaultStrokeWeight = stroke;
    changed = kSetupChangedStroke;
  }
  xCFStringHandler text;
  itsDescriptionField->GetText(&text);
  // Creates the missing description so that there is something to compare with and assign to. It
  // also lets CommitTypedSize work from then on, as that gives up while the description is null.
  if (itsSetup->itsDescription == nullptr) itsSetup->itsDescription = new xCFStringHandler();
  if (text.Compare(itsSetup->itsDescription, 0) != 0) {
    itsSetup->itsDescription->Assign(&text);
    changed = kSetupChangedDescription;
  }
  return changed;
}

void XDocSizeDPane::ApplySettingsChange(const SizePaneSettingsChange& change) {
  if (!change.unitsChanged && !change.pageSizesChanged && !change.strokesChanged) return;
  // Typed values are saved first, because ShowOrientedSize below rewrites the size fields from the
  // set-up. It must also come before FillPresets, since the read-back asks the pop-up whether the
  // custom size is chosen and the refill replaces its items.
  ReadBackSetup();
  if (change.pageSizesChanged) {
    FillPresets();
    SyncPresets();
  }
  if (change.strokesChanged) itsStrokesPopup->FillStrokesMenu(false);
  // The fields' units follow the application's units once those settings
  // are built (points until then).
  ShowOrientedSize();
  EnableSizeFields();
}

void XDocSizeDPane::SetEditingEnabled(int32_t locked) {
  // Repeating the current state does nothing, which spares the controls a needless round of
  // enabling and disabling.
  if (locked == itsEditingLocked) return;
  itsEditingLocked = locked;
  if (locked != 0) {
    // The enabled look is forced before the controls are disabled, so that the values stay
    // readable while locked.
    itsContent->SetDrawsEnabledAll(1);
    itsContent->SetEnabledAll(false);
    return;
  }
  itsContent->SetEnabledAll(true);
  itsContent->SetDrawsEnabledAll(0);
  // These two keep the enabled look even when a preset disables them, so a preset's size remains
  // easy to read.
  itsWidthField->SetDrawsEnabled(1);
  itsHeightField->SetDrawsEnabled(1);
  // Has to come last: SetEnabledAll has just opened the size fields as well, and a chosen preset
  // must close them again.
  EnableSizeFields();
}

bool XDocSizeDPane::HandleSizeCommand(int32_t command) {
  switch (command) {
    case kSizePaneOrientation0:
    case kSizePaneOrientation1: {
      const int32_t orientation = command == kSizePaneOrientation0 ? 0 : 1;
      // Both buttons are set even when the orientation stays the same, so that exactly one shows
      // pressed after a click on either toggle.
      itsOrientation0->SetValue(orientation == 0 ? 1 : 0);
      itsOrientation1->SetValue(orientation == 1 ? 1 : 0);
      // Without this test, a second click on the current orientation would swap the two numbers
      // back.
      if (itsSetup->itsOrientation != orientation) {
        itsSetup->itsOrientation = orientation;
        bool ok = false;
        const double w = itsWidthField->GetValue(&ok), h = itsHeightField->GetValue(&ok);
        // Only the fields trade values; the stored size is unturned and does not depend on
        // orientation. For example, 595 by 842 becomes 842 by 595 on screen, and reading it back
        // with the new orientation gives 595 by 842 again.
        itsWidthField->SetValue(true, h);
        itsHeightField->SetValue(true, w);
      }
      return true;
    }
    case kSizePaneNamedSize: {
      const int32_t item = itsFormatPopup->GetCurrentItem();
      const auto& presets = GetPageSizePresets();
      // Choosing the same preset again leaves the set-up alone. The range check keeps the custom
      // item, which is numbered one past the presets, from being used as an index.
      if (item != itsPresetIndex && item >= 1 && item <= static_cast<int32_t>(presets.size())) {
        itsPresetIndex = item;
        const PageSizePreset& p = presets[static_cast<size_t>(item - 1)];
        xCFStringHandler name;
        name.AppendCString(p.name.c_str());
        itsSetup->SetFromPageSize(&name, p.width, p.height, false);
      }
      ShowOrientedSize();
      EnableSizeFields();
      return true;
    }
    case kSizePaneCustomSize: {
      const int32_t item = itsFormatPopup->GetCurrentItem();
      if (item != itsPresetIndex) {
        // The previous preset's size stays, as a custom size.
        const auto& presets = GetPageSizePresets();
        // The index may be -1, before any set-up was shown, or that of the custom item; neither
        // names a preset whose size could be carried over.
        if (itsPresetIndex >= 1 && itsPresetIndex <= static_cast<int32_t>(presets.size())) {
          const PageSizePreset& p = presets[static_cast<size_t>(itsPresetIndex - 1)];
          xCFStringHandler name;
          name.AppendCString(p.name.c_str());
          // The last argument is what differs from choosing a preset: true keeps the numbers as a
          // custom size, false takes them as the named format.
          itsSetup->SetFromPageSize(&name, p.width, p.height, true);
          ShowOrientedSize();
        }
        itsPresetIndex = item;
      }
      EnableSizeFields();
      return true;
    }
    case kSizePanePageColour:
      BecomeTarget();
      return true;
    default:
      return false;
  }
}

bool XDocSizeDPane::DoCommand(CommandNumber command, void* argument) {
  // Typing stops here and only makes sure the timer runs, so the supervisor hears from the timer
  // and not at each keystroke.
  if (command == kSizePaneTyped) {
    itsTypingTimer->RestartIfStopped();
    return true;
  }
  if (command == kSizePaneDescription) {
    // The field's own command (leaving it) stops the timer and still reaches
    // the document, so that the last words typed are not left behind.
    itsTypingTimer->Stop();
    return XPane::DoCommand(command, argument);
  }
  return XPane::DoCommand(command, argument);
}

void XDocSizeDPane::CommitTypedSize() {
  // Once the focus has left the description, the timer has nothing to watch and stops; the next
  // typed command starts it again.
  if (gCommandTarget != itsDescriptionField) {
    itsTypingTimer->Stop();
    return;
  }
  if (itsSetup->itsDescription == nullptr) return;
  xCFStringHandler text;
  itsDescriptionField->GetText(&text);
  // The comparison is with the pane's copy, which this method does not update. The supervisor is
  // expected to call ReadBackSetup on the command; until the copy matches, each tick sends it
  // again.
  if (text.Compare(itsSetup->itsDescription, 0) == 0) return;
  // Sent straight to the supervisor, because the pane's own DoCommand would stop the timer while
  // the user is still typing.
  if (CBureaucrat* up = GetSupervisor()) up->DoCommand(kSizePaneDescription, nullptr);
}

// ---------------------------------------------------------------------------
// Drawing

void XDocSizeDPane::DrawPageCorner(host::GraphicsContext* context, double x, double y, double width,
                                   double height) {
  if (context == nullptr) return;
  // The pointer's centre, itsHalfWidth in from the pane's right edge. The rectangle passed by
  // DrawContent ends itsMarginH inside that edge, plus the half unit from its alignment, so the
  // margin is added back and 0.5 taken off.
  const double t = x + width - itsHalfWidth + itsMarginH - 0.5, notch = itsNotchHeight;
  context->MoveTo(x, y);
  context->LineTo(x, y + height);
  context->LineTo(x + width, y + height);
  context->LineTo(x + width, y);
  context->LineTo(t + notch, y);
  // With y pointing up, y - notch is below the box, so the pointer hangs from the bottom edge: 10
  // deep and 20 wide at its base.
  context->LineTo(t, y - notch);
  context->LineTo(t - notch, y);
}

void XDocSizeDPane::DrawContent(const IntRect&) {
  if (!itsBubble) return;
  host::GraphicsContext* c = BeginDrawing();
  if (c == nullptr) return;
  // The compact look, from the system appearance; the dark-appearance
  // variant's shades come with the application's appearance settings.
  ThemeColorTable themes;
  const ThemeColorTable* table = GetThemeColors(&themes);
  const bool dark = table->dark != 0;
  const host::Rect frame = GetFrameCGRect();
  c->SaveGState();
  SetCGFillColorRGBA(c, &table->textBackground);
  c->FillRect(frame);
  ThemeRGBA line{0, 0, 0, 1};
  FadeColor(&line, dark ? ThemeRGBA{1, 1, 1, 1} : ThemeRGBA{0, 0, 0, 1}, dark ? 0.9 : 0.75);
  SetCGStrokeColorRGBA(c, &line);
  c->SetLineWidth(1);
  c->BeginPath();
  // The half unit puts the centre of the line, 1 wide, in the middle of a pixel row, so that it
  // does not smear over two rows at normal scale.
  c->MoveTo(frame.x + 0.5, frame.y + 0.5);
  c->LineTo(frame.x + frame.width, frame.y + 0.5);
  c->StrokePath();
  // y points up here, so the inset at frame.y leaves room at the bottom for the pointer.
  host::Rect r{frame.x + itsMarginH, frame.y + itsBottomInset, frame.width - 2 * itsMarginH,
               frame.height - itsBottomInset - itsMarginV};
  // Same half-unit alignment for the bubble's outline: an x of 10.3 becomes 10.5, then 9.5 after
  // the step to the left below, while the added width keeps the right edge in place.
  r.x = std::floor(r.x) + 0.5;
  r.y = std::floor(r.y) + 0.5;
  r.width = std::round(r.width);
  r.height = std::round(r.height);
  r.x -= 1;
  r.width += 1;
  ThemeRGBA fill{0, 0, 0, 1}, stroke{0, 0, 0, 1};
  FadeColor(&fill, ThemeRGBA{0, 0, 0, 1}, 0.25);
  if (dark) {
    FadeColor(&stroke, ThemeRGBA{1, 1, 1, 1}, 0.82);
  } else {
    FadeColor(&stroke, ThemeRGBA{0, 0, 0, 1}, 0.75);
    LightenColor(&stroke, stroke, 0.9);
  }
  // The outline is drawn twice. The first fill casts the shadow, which is then cleared so that the
  // second pass, background and border over the same shape, casts none of its own.
  c->SetShadow(itsShadowOffset[0], itsShadowOffset[1], itsShadowBlur);
  SetCGFillColorRGBA(c, &fill);
  c->BeginPath();
  DrawPageCorner(c, r.x, r.y, r.width, r.height);
  c->ClosePath();
  c->FillPath();
  c->ClearShadow();
  ThemeRGBA background{0, 0, 0, 1};
  GetThemeColor(528, &background, nullptr);
  SetCGFillColorRGBA(c, &background);
  SetCGStrokeColorRGBA(c, &stroke);
  c->BeginPath();
  DrawPageCorner(c, r.x, r.y, r.width, r.height);
  c->ClosePath();
  c->FillAndStrokePath();
  c->RestoreGState();
  EndDrawing(c);
}

bool XDocSizeDPane::GetDrawBounds(IntRect* bounds) {
  if (!itsBubble || bounds == nullptr) return false;
  // By default the offsets are 2 and -2 and the blur 3, so s is 5.
  const double s = std::max(std::fabs(itsShadowOffset[0]), std::fabs(itsShadowOffset[1])) + itsShadowBlur;
  const double f = GetBackingScaleFactor() >= 2 ? 2 : 1;
  // With s at 5 the bounds grow by 25 on each side, or by 50 at a backing scale of 2 or more. The
  // pointer's 10 is added to the bottom separately, since the tip can reach slightly past the
  // frame.
  const int32_t grow = static_cast<int32_t>(f * s * s);
  GetFrame(bounds);
  bounds->bottom += itsNotchHeight;
  bounds->top -= grow;
  bounds->left -= grow;
  bounds->bottom += grow;
  bounds->right += grow;
  return true;
}
