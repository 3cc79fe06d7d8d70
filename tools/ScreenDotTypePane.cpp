/*
 * Shows and edits the dot type rows of a screening setup, and lets the user reorder them by
 * dragging. A row is filled from a DotTypeRow by ShowRowValues and written back by ApplyToRow; in
 * between, its controls send commands to the row, which passes the edits on to the director. The
 * list stacks the rows, tracks a dragged row with an insertion mark and hands the new order to the
 * director on a drop. Each row's add and remove buttons are views of the list, so the row has to
 * move, hide and delete them itself.
 */
#include "tools/ScreenDotTypePane.h"

#include <algorithm>

#include "colour/Paint.h"
#include "colour/SwatchWidgets.h"
#include "framework/DragEntries.h"
#include "framework/Window.h"
#include "images/ScreenObject.h"
#include "inspector/LiveText.h"
#include "platform/DrawingPrimitives.h"
#include "platform/RectConversions.h"
#include "tools/ScreeningExpertCore.h"
#include "tools/ScreeningExpertDirector.h"
#include "tools/DotTypeRowDrag.h"
#include "tools/ScreeningExpertModel.h"
#include "widgets/Appearance.h"
#include "widgets/CheckBox.h"
#include "widgets/ColorWell.h"
#include "widgets/ControlMetrics.h"
#include "widgets/IconTextButton.h"
#include "widgets/PopupPanes.h"
#include "widgets/StringText.h"

SPIRELLE_REGISTER_CLASS(XScreenDotTypePane, XPane)
SPIRELLE_REGISTER_CLASS(XScreenDotTypeListPane, XPane)

using namespace screening;

namespace {

constexpr int32_t kAddIcon = 800;
constexpr int32_t kRemoveIcon = 802;
constexpr int16_t kShapeMenu = 279;
constexpr int32_t kFieldWidth = 60;
constexpr double kSizeLimit = 1000;
constexpr int32_t kSelectionColour = 535;
constexpr int32_t kPaintKindIcon = 6109;
// "no paint"
constexpr int32_t kNoPaintList = 3002;
constexpr int32_t kNoPaintItem = 1;
constexpr double kCornerRadius = 4;
// Texts of list 2416.
enum : int32_t {
  kAddHelp = 8,
  kRemoveHelp = 9,
  kFromLabel = 10,
  kFromTitle = 11,
  kToLabel = 12,
  kToTitle = 13,
  kSameAsStart = 17,
  kPenColour = 18,
  kToneHeading = 42,
  kSizeHeading = 43,
  kColourHeading = 44,
  kShapeHeading = 45,
  kStartSizeLabel = 46,
  kStartSizeTitle = 47,
  kEndSizeLabel = 48,
  kEndSizeTitle = 49,
  kStartColourBox = 50,
  kEndColourBox = 51,
};

// A null pane is ignored, so callers need no check of their own.
void SetVisible(CPane* pane, bool on) {
  if (pane == nullptr) return;
  if (on) {
    pane->Show();
  } else {
    pane->Hide();
  }
}

double FieldValue(XLiveText* field) {
  bool ok = true;
  return field->GetValue(&ok);
}


}  // namespace

// Controls are created at 0, 0 because their places depend on measured widths; the second half of
// the constructor measures and places them. The height of 10 is provisional until SetSize near the
// end.
XScreenDotTypePane::XScreenDotTypePane(XScreeningExpertDirector* director, CView* list, CBureaucrat* supervisor,
                                       int32_t width)
    : XPane(list, supervisor, width, 10, 0, 0, kSizeScrollsWithContent, kSizeScrollsWithContent),
      itsDirector(director) {
  const int32_t s = itsControlSize;
  const int32_t m = GetPaneMarginH(s);
  // The encloser is the list but the supervisor is this row: the button is positioned in list
  // coordinates, while its command arrives in this row's DoCommand.
  itsAddButton = new XIconTextButton(list, this, kButtonPush, kBezelNone, 0, 0, kCmdAddDotType, kAddIcon, kAddIcon,
                                     kAddIcon, kAddIcon, 16, 16, 0, 0, kSizeScrollsWithContent,
                                     kSizeScrollsWithContent, 0, 0, false, false, s);
  itsAddButton->SetHelpTextFromResource(kExpertTexts, kAddHelp);
  itsRemoveButton = new XIconTextButton(list, this, kButtonPush, kBezelNone, 0, 0, kCmdRemoveDotType, kRemoveIcon,
                                        kRemoveIcon, kRemoveIcon, kRemoveIcon, 16, 16, 0, 0,
                                        kSizeScrollsWithContent, kSizeScrollsWithContent, 0, 0, false, false, s);
  itsRemoveButton->SetHelpTextFromResource(kExpertTexts, kRemoveHelp);

  auto label = [&](int32_t item, int32_t alignment) {
    return NewStringText(this, 140, kExpertTexts, item, 0, 0, s, alignment, true, 0);
  };
  auto field = [&](int32_t item) { return NewLiveText(this, kFieldWidth, kExpertTexts, item, s); };
  XStringText* headings[4] = {label(kToneHeading, kAlignLeft), label(kSizeHeading, kAlignLeft),
                              label(kColourHeading, kAlignLeft), label(kShapeHeading, kAlignLeft)};
  XStringText* fromLabel = label(kFromLabel, kAlignRight);
  XStringText* toLabel = label(kToLabel, kAlignRight);
  XStringText* startSizeLabel = label(kStartSizeLabel, kAlignRight);
  XStringText* endSizeLabel = label(kEndSizeLabel, kAlignRight);
  itsStartField = field(kFromTitle);
  itsEndField = field(kToTitle);
  // Both tone fields take percentages, with 100 as their upper limit.
  for (XLiveText* f : {itsStartField, itsEndField}) {
    f->SetPercentStyleKind(3);
    f->SetRange(0, 0, 0, 100);
  }
  itsStartSizeField = field(kStartSizeTitle);
  itsEndSizeField = field(kEndSizeTitle);
  for (XLiveText* f : {itsStartSizeField, itsEndSizeField}) {
    f->SetRange(0, 0, 0, kSizeLimit);
    f->SetUnitLabelMode(true);
  }
  // Both boxes send the same command. The handler need not know which one was clicked, because
  // SetControlsEnabled works out both sides again from the two box values.
  itsStartColourBox = NewCheckBox(this, 1, kExpertTexts, kStartColourBox, kCmdDotColourBox, s, 0, 0, kSizeFollowsLeft);
  itsEndColourBox = NewCheckBox(this, 1, kExpertTexts, kEndColourBox, kCmdDotColourBox, s, 0, 0, kSizeFollowsLeft);
  // The side is the content of 20 plus the inset on both edges and the well's thickness, so the
  // layout below must use wellSide and not 20.
  const int32_t wellSide = 20 + 2 * GetWellContentInset() + GetImageWellThickness();
  itsStartWell = new XColorWell(this, this, wellSide, wellSide, 0, 0, kSizeFollowsLeft, kSizeFollowsTop, 0);
  itsStartWell->SetDropCommand(kCmdDotPaintDropped);
  itsStartWell->SetDoubleClickCommand(kCmdOpenStartPaint);
  itsEndWell = new XColorWell(this, this, wellSide, wellSide, 0, 0, kSizeFollowsLeft, kSizeFollowsTop, 0);
  itsEndWell->SetDropCommand(kCmdDotPaintDropped);
  itsEndWell->SetDoubleClickCommand(kCmdOpenEndPaint);
  // Each placeholder shares its place with the icon and name of the same side. SetControlsEnabled
  // shows either the placeholder or the name, so they don't overlap on screen.
  itsStartPlaceholder = label(kPenColour, kAlignLeft);
  itsEndPlaceholder = label(kPenColour, kAlignLeft);
  const int32_t mini = GetStaticTextHeight(2);
  auto icon = [&] {
    return new XIconTextButton(this, this, kButtonPush, kBezelNone, 0, 0, 0, kPaintKindIcon, kPaintKindIcon,
                               kPaintKindIcon, kPaintKindIcon, mini, mini, 0, 0, kSizeFollowsLeft, kSizeFollowsTop, 0,
                               0, false, false, s);
  };
  // A name starts with the no-paint text, the same one UpdatePaintLabels puts back when the well
  // has neither a colour nor a gradient.
  auto name = [&] {
    auto* t = new XStringText(this, this, 2 * kFieldWidth, mini, 0, 0, kSizeFollowsLeft, kSizeFollowsTop, nullptr,
                              true, 2, 1);
    t->SetTextFromResource(kNoPaintList, kNoPaintItem);
    return t;
  };
  itsStartIcon = icon();
  itsEndIcon = icon();
  itsStartName = name();
  itsEndName = name();
  itsShapePopup = new XNoTitlePopupPane(kShapeMenu, this, this, 200, GetPopupButtonHeight(s), 0, 0, 2, 0, s,
                                        kSizeFollowsLeft, kSizeFollowsTop);
  itsShapePopup->FitWidthToMenu();

  // Three columns: the headings, the first label and field, the second.
  const int32_t eh = GetEditTextHeight(s), rs = GetRowSpacing(s), lg = GetLabelFieldGap(s);
  // The widest heading sets the first column, so translated texts of another length still line up.
  // With a margin of 10, a gap of 6, headings up to 70 wide and labels up to 40 and 30, x0 is 20,
  // label1 is 20 + 70 + 6 + 40 = 136, field1 is 142, label2 is 142 + 60 + 6 + 30 = 238 and field2
  // is 244.
  int32_t headingWidth = 0;
  for (XStringText* h : headings) headingWidth = std::max(headingWidth, h->GetWidth());
  const int32_t x0 = 2 * m;
  // label1 and label2 are the right edges of their label columns, not the left ones. That is why
  // each label is moved to the edge minus its own width: a label 30 wide at label1 = 136 starts at
  // 106.
  const int32_t label1 = x0 + headingWidth + lg + std::max(fromLabel->GetWidth(), startSizeLabel->GetWidth());
  const int32_t field1 = label1 + lg;
  const int32_t label2 = field1 + kFieldWidth + lg + std::max(toLabel->GetWidth(), endSizeLabel->GetWidth());
  const int32_t field2 = label2 + lg;
  int32_t y = GetPaneMarginV(s) + 3;
  headings[0]->MoveTo(x0, y, false);
  fromLabel->MoveTo(label1 - fromLabel->GetWidth(), y, false);
  itsStartField->MoveTo(field1, y, false);
  toLabel->MoveTo(label2 - toLabel->GetWidth(), y, false);
  itsEndField->MoveTo(field2, y, false);
  y += eh + rs;
  headings[1]->MoveTo(x0, y, false);
  startSizeLabel->MoveTo(label1 - startSizeLabel->GetWidth(), y, false);
  itsStartSizeField->MoveTo(field1, y, false);
  endSizeLabel->MoveTo(label2 - endSizeLabel->GetWidth(), y, false);
  itsEndSizeField->MoveTo(field2, y, false);
  y += eh + rs;
  const int32_t boxWidth = std::max(itsStartColourBox->GetWidth(), itsEndColourBox->GetWidth());
  // The boxes are right-aligned against the wells by the wider of the two, so both wells start at
  // the same left edge.
  const int32_t wellLeft = x0 + headingWidth + lg + boxWidth + lg;
  headings[2]->MoveTo(x0, y, false);
  itsStartColourBox->MoveTo(wellLeft - lg - itsStartColourBox->GetWidth(), y, false);
  itsStartWell->MoveTo(wellLeft, y - 3, false);
  itsStartPlaceholder->MoveTo(wellLeft + wellSide + lg, y, false);
  itsStartIcon->MoveTo(wellLeft + wellSide + lg, y, false);
  itsStartName->MoveTo(wellLeft + wellSide + lg + itsStartIcon->GetWidth() + 3, y, false);
  // The colour lines can be taller than a text line because of the wells, so the step uses the
  // larger of the two heights.
  y += std::max(eh, wellSide) + rs - 4;
  itsEndColourBox->MoveTo(wellLeft - lg - itsEndColourBox->GetWidth(), y, false);
  itsEndWell->MoveTo(wellLeft, y - 3, false);
  itsEndPlaceholder->MoveTo(wellLeft + wellSide + lg, y, false);
  itsEndIcon->MoveTo(wellLeft + wellSide + lg, y, false);
  itsEndName->MoveTo(wellLeft + wellSide + lg + itsEndIcon->GetWidth() + 3, y, false);
  y += std::max(eh, wellSide) + rs;
  headings[3]->MoveTo(x0, y, false);
  itsShapePopup->MoveTo(field1 - lg, y - 1, false);
  // Kept as a member because ShowRowValues sets the row back to this height each time it fills the
  // controls.
  itsRowHeight = y + GetPopupButtonHeight(s) + GetDialogMarginV(s) - 4;
  // The row takes the larger of the width asked for and the width its contents need, so a narrow
  // list doesn't cut off the second field or the shape pop-up.
  const int32_t rowWidth = std::max(field2 + kFieldWidth + 3 * m + 8, itsShapePopup->GetWidth() + field1 + 3 * m);
  SetSize(std::max(width, rowWidth), itsRowHeight);
  // Has to come after SetSize, since the button places are computed from the row's final width and
  // height.
  PlaceRowButtons(false);
  // A drag source only: drops over a row go on to the list.
  SetDragRoles(true, false, 0);
  SetKeepsDropTarget(true);
  SetMouseSensitive(true);
}

XScreenDotTypePane::~XScreenDotTypePane() {
  // The buttons are views of the list: they go with the row.
  delete itsAddButton;
  // Deleting the row's own subviews would not reach this button, as its encloser is the list.
  delete itsRemoveButton;
}

// The order matters. The wells need their paints before UpdatePaintLabels reads them, and that
// call sets the icon flags which SetControlsEnabled uses to show or hide the icons. The buttons
// are placed last, from the final size.
void XScreenDotTypePane::ShowRowValues(const DotTypeRow& row) {
  ShowRemoveButton(row.removeShown);
  itsStartField->SetValue(true, row.startPercent);
  itsEndField->SetValue(true, row.endPercent);
  itsStartSizeField->SetValue(true, row.startSize);
  itsEndSizeField->SetValue(true, row.endSize);
  itsShapePopup->SelectItemByCommand(row.startShapeCommand);
  itsStartColourBox->SetValue(row.startColour ? 1 : 0);
  // An end colour counts only together with a start colour: startColour false and endColour true
  // shows both boxes off. ApplyToRow keeps the same rule when writing back.
  itsEndColourBox->SetValue(row.startColour && row.endColour ? 1 : 0);
  itsStartWell->SetPaint(row.paints->FillColor_Start, 0);
  itsEndWell->SetPaint(row.paints->FillColor_End, 0);
  UpdatePaintLabels();
  SetSelected(row.selected);
  SetControlsEnabled(row.enabled);
  SetSize(GetWidth(), itsRowHeight);
  PlaceRowButtons(true);
}

// Reads the controls into the row without telling the director. The row must already have its
// paints object with both fill colours, because the paints are copied into those objects and the
// pointers stay as they are.
void XScreenDotTypePane::ApplyToRow(DotTypeRow* row) {
  row->startPercent = FieldValue(itsStartField);
  row->endPercent = FieldValue(itsEndField);
  row->startSize = FieldValue(itsStartSizeField);
  row->endSize = FieldValue(itsEndSizeField);
  const int32_t shape = itsShapePopup->GetCurrentCommand();
  // With no valid shape current in the pop-up, the row keeps the shape it had.
  if (shape >= kCmdShapeFirst && shape <= kCmdShapeLast) row->startShapeCommand = shape;
  row->startColour = itsStartColourBox->GetValue() != 0;
  row->endColour = row->startColour && itsEndColourBox->GetValue() != 0;
  // A well without a paint object leaves the row's paint as it was and doesn't clear it.
  if (const xGradient_or_xColor* p = itsStartWell->GetPaintObject()) row->paints->FillColor_Start->CopyFrom(p, false);
  if (const xGradient_or_xColor* p = itsEndWell->GetPaintObject()) row->paints->FillColor_End->CopyFrom(p, false);
}

// Enables the controls in a chain: the start well needs the start box, the end box needs the start
// well's side on, and the end well needs both. With on true, the start box off and the end box on,
// start is false, the end box is cleared to 0 and end is false, so both placeholders show.
void XScreenDotTypePane::SetControlsEnabled(bool on) {
  for (CPane* p : {static_cast<CPane*>(itsStartField), static_cast<CPane*>(itsEndField),
                   static_cast<CPane*>(itsStartSizeField), static_cast<CPane*>(itsEndSizeField),
                   static_cast<CPane*>(itsShapePopup), static_cast<CPane*>(itsStartColourBox),
                   static_cast<CPane*>(itsAddButton), static_cast<CPane*>(itsRemoveButton)})
    p->SetEnabled(on);
  const bool start = on && itsStartColourBox->GetValue() != 0;
  if (!start && itsEndColourBox->GetValue() != 0) itsEndColourBox->SetValue(0);
  const bool end = start && itsEndColourBox->GetValue() != 0;
  itsEndColourBox->SetEnabled(start);
  itsStartWell->SetEnabled(start);
  itsEndWell->SetEnabled(end);
  SetVisible(itsStartWell, start);
  SetVisible(itsEndWell, end);
  SetVisible(itsStartPlaceholder, !start);
  SetVisible(itsStartName, start);
  // The flag comes from the last UpdatePaintLabels, so a shown side whose well has no paint
  // displays its name text but no icon.
  SetVisible(itsStartIcon, start && itsStartIconShown);
  SetVisible(itsEndName, end);
  SetVisible(itsEndIcon, end && itsEndIconShown);
  // Without its own end paint the end takes the start's (or the pen's).
  itsEndPlaceholder->SetTextFromResource(kExpertTexts, start ? kSameAsStart : kPenColour);
  SetVisible(itsEndPlaceholder, !end);
  Refresh();
}

// Brings names and icons in line with the paints in the wells. It also records per side whether
// there is a paint to show an icon for, which SetControlsEnabled needs later when it turns a side
// on.
void XScreenDotTypePane::UpdatePaintLabels() {
  struct Side {
    XColorWell* well;
    XStringText* name;
    XIconTextButton* icon;
    // A pointer to the row's member, so that the loop's assignment lasts beyond this call.
    bool* iconShown;
  } sides[] = {{itsStartWell, itsStartName, itsStartIcon, &itsStartIconShown},
               {itsEndWell, itsEndName, itsEndIcon, &itsEndIconShown}};
  for (const Side& side : sides) {
    const xGradient_or_xColor* paint = side.well->GetPaintObject();
    *side.iconShown = paint != nullptr && (paint->itsColor != nullptr || paint->itsGradient != nullptr);
    if (!*side.iconShown) {
      side.name->SetTextFromResource(kNoPaintList, kNoPaintItem);
      SetVisible(side.icon, false);
      continue;
    }
    xCFStringHandler text;
    paint->GetLabelOrDescription(&text, true);
    side.name->SetText(&text);
    const int32_t id = paint->GetIconID();
    // An id of 0 leaves the button's previous icons in place.
    if (id != 0) side.icon->SetIcons(id, id, id, id);
    // The name's visibility stands for whether the side is on, so updating the labels doesn't
    // bring up an icon on a side that is switched off.
    SetVisible(side.icon, side.name->IsVisible());
  }
}

// Places both buttons in list coordinates, centred on the edges of the drawn background. For a row
// at 0, 100 of 400 by 120 with a margin of 10 and buttons of 16, remove goes to h = 400 - 20 - 8 +
// 1 = 373, around the right edge at 380, and add goes to h = (400 - 10 - 16) / 2 = 187 and v = 100
// + 120 - 8 + 1 = 213, across the bottom edge.
void XScreenDotTypePane::PlaceRowButtons(bool refresh) {
  const int32_t m = GetPaneMarginH(itsControlSize);
  int32_t h = 0, v = 0;
  GetPosition(&h, &v);
  itsRemoveButton->PlaceAt(h + GetWidth() - 2 * m - itsRemoveButton->GetWidth() / 2 + 1,
                           v + (GetHeight() - itsRemoveButton->GetHeight()) / 2, refresh);
  itsAddButton->PlaceAt(h + (GetWidth() - m - itsAddButton->GetWidth()) / 2,
                        v + GetHeight() - itsAddButton->GetHeight() / 2 + 1, refresh);
}

void XScreenDotTypePane::ShowRemoveButton(bool on) { SetVisible(itsRemoveButton, on); }

bool XScreenDotTypePane::CanStartDrag(const IntPoint&, const EventModifiers*) { return IsEnabledAndActive(); }

// Offers the row under a token and puts the record into the session's entries; the list later
// matches those bytes to a row in DraggedIndex. The drag fails without a token or an entry, but
// goes ahead without a picture if no drag image can be begun.
bool XScreenDotTypePane::ProvideDragData(DragSession* session, const IntPoint& point, const EventModifiers*) {
  if (session == nullptr) return false;
  OfferRecord record{};
  OfferDotTypeRow(this, GetEnclosure(), &record);
  if (record.token == 0) return false;
  if (AddDragEntry(&session->entries, 0, nullptr, kDotTypeRowDragType, &record, sizeof record) == 0) {
    // The offer was already made above, so it is taken back when no entry carries it.
    WithdrawOffer(&record);
    return false;
  }
  const int32_t m = GetPaneMarginH(itsControlSize);
  IntRect image;
  // The image covers the background from the left margin to two margins short of the right: with a
  // width of 400 and a margin of 10 it is 371 wide, the same span as 10 to 381 in the rectangle
  // drawn below.
  SetIntRect(image, 0, 0, GetWidth() - 3 * m + 1, GetHeight());
  if (host::GraphicsContext* c = BeginDragImage(image)) {
    // The row as it is drawn, without the list's buttons over its edges.
    if (GetSupervisor() != nullptr) GetSupervisor()->DoCommand(kCmdHideRowButtons, nullptr);
    DrawForDragImage(IntRect{0, m, GetHeight(), GetWidth() - 2 * m + 1}, c, false, false);
    // Must follow the hide command once the row is drawn; otherwise the buttons of the list's rows
    // would stay hidden.
    if (GetSupervisor() != nullptr) GetSupervisor()->DoCommand(kCmdRestoreRowButtons, nullptr);
    // The image starts one margin inside the row, so the margin is taken off horizontally. With a
    // margin of 10, a click at 50, 20 gives -40, -20, which keeps the picture under the pointer.
    EndDragImage(session, true, -(point.h - m), -point.v);
  }
  return true;
}

// Remembers what was visible before hiding, so that a remove button that was already hidden stays
// so after the restore. Calls must be paired: a second hide before the restore would save both
// buttons as hidden.
void XScreenDotTypePane::HideButtonsForDragImage() {
  itsSavedButtons[0] = itsAddButton->IsVisible() ? 1 : 0;
  itsSavedButtons[1] = itsRemoveButton->IsVisible() ? 1 : 0;
  SetVisible(itsAddButton, false);
  SetVisible(itsRemoveButton, false);
}

void XScreenDotTypePane::RestoreButtonsAfterDragImage() {
  SetVisible(itsAddButton, itsSavedButtons[0] != 0);
  SetVisible(itsRemoveButton, itsSavedButtons[1] != 0);
}

// Hide alone would leave the two buttons standing in the list, as they are not subviews of the
// row.
void XScreenDotTypePane::HideWithButtons() {
  Hide();
  SetVisible(itsAddButton, false);
  SetVisible(itsRemoveButton, false);
}

void XScreenDotTypePane::SetSelected(bool on) {
  if ((itsSelected != 0) == on) return;
  itsSelected = on ? 1 : 0;
  Refresh();
}

// Handles the commands of the row's controls and buttons. Edits update the row's own display first
// and are then reported through DoRowCommand, whose result is returned. Without a director
// everything goes to the base class.
bool XScreenDotTypePane::DoCommand(CommandNumber command, void* argument) {
  if (itsDirector == nullptr) return XPane::DoCommand(command, argument);
  switch (command) {
    case kCmdAddDotType:
      itsDirector->DuplicateDotTypePane(this);
      return true;
    case kCmdRemoveDotType:
      // The director takes the row out and hides it now; it is deleted once
      // this event (its own button's) is over.
      itsDirector->RemoveDotTypePane(this);
      return true;
    case kCmdDotColourBox:
      // Done before the director is told, so the end box already agrees with the start box if the
      // row is read back.
      SetControlsEnabled(true);
      return itsDirector->DoRowCommand(this, command);
    case kCmdDotPaintDropped:
      UpdatePaintLabels();
      return itsDirector->DoRowCommand(this, command);
    case kCmdDotTypesChanged:
    case kCmdOpenStartPaint:
    case kCmdOpenEndPaint:
      return itsDirector->DoRowCommand(this, command);
    default:
      if (command >= kCmdShapeFirst && command <= kCmdShapeLast) return itsDirector->DoRowCommand(this, command);
      return XPane::DoCommand(command, argument);
  }
}

// Becoming the target is what selects a row: the supervisor gets the selection command, and the
// list answers it by having the director update the selection of the rows.
bool XScreenDotTypePane::BecomeTarget() {
  const bool became = XPane::BecomeTarget();
  if (GetSupervisor() != nullptr) GetSupervisor()->DoCommand(kCmdDotRowSelection, nullptr);
  return became;
}

void XScreenDotTypePane::DrawContent(const IntRect&) {
  host::GraphicsContext* context = BeginDrawing();
  if (context == nullptr) return;
  const int32_t m = GetPaneMarginH(itsControlSize);
  host::Rect r = GetFrameCGRect();
  r.x += m;
  // One margin is left free on the left and two on the right, where the remove button straddles
  // the edge. PlaceRowButtons and the drag image rely on the same margins, so change them
  // together.
  r.width -= 3 * m;
  r.height -= 1;
  SnapCGRectToPixelCentres(&r, false, false, true);
  host::RGBA stroke{0.5, 0.5, 0.5, 0.5}, fill{0.5, 0.5, 0.5, 0.15};
  CWindow* window = GetWindow();
  const bool active = window == nullptr || window->IsActive();
  // Being inactive or disabled wins over being selected: such a row gets the plain grey at half
  // strength even while itsSelected is set.
  if (!active || !IsEnabled()) {
    stroke.alpha = 0.25;
    fill.alpha = 0.075;
  } else if (itsSelected != 0) {
    AppearanceState look{};
    FillAppearanceStateForPane(&look, this);
    ThemeRGBA c{};
    GetThemeColor(kSelectionColour, &c, &look);
    // Only the hue is taken from the theme; the alpha is fixed so the controls stay readable on
    // the fill.
    stroke = host::RGBA{c.red, c.green, c.blue, 0.5};
    fill = host::RGBA{c.red, c.green, c.blue, 0.1};
  }
  context->SetLineWidth(1);
  context->SetFillColor(fill);
  context->SetStrokeColor(stroke);
  context->BeginPath();
  AddRoundedRectToPath(context, 0, kCornerRadius, r);
  context->FillAndStrokePath();
  EndDrawing(context);
}

// The buttons don't move along with the row by themselves, so they are placed again after each
// move.
void XScreenDotTypePane::Offset(int32_t dh, int32_t dv, bool refresh) {
  XPane::Offset(dh, dv, refresh);
  PlaceRowButtons(refresh);
}

// --- The list

XScreenDotTypeListPane::XScreenDotTypeListPane(XScreeningExpertDirector* director, CView* encloser,
                                               CBureaucrat* supervisor, int32_t width, int32_t h, int32_t v)
    : XPane(encloser, supervisor, width, 16, h, v, kSizeScrollsWithContent, kSizeScrollsWithContent),
      itsDirector(director) {
  SetMouseSensitive(true);
  // A drop target only: the rows are the sources of their own drags.
  SetDragRoles(false, true, kDragOptionDropsOnSelf | kDragOptionTracksPosition);
}

XScreenDotTypeListPane::~XScreenDotTypeListPane() = default;

// Stacks the rows at the tops computed from their heights and fits the list to the total. Call it
// after rows are added, removed, reordered or resized. Without rows the height is whatever
// ArrangeRowTops gives for an empty set.
void XScreenDotTypeListPane::ArrangeRows() {
  std::vector<int32_t> heights, tops;
  const int32_t n = itsRows != nullptr ? itsRows->GetCount() : 0;
  for (int32_t i = 1; i <= n; ++i) heights.push_back(itsRows->GetItem(i)->GetHeight());
  const int32_t height = ArrangeRowTops(heights, &tops);
  // Items of itsRows count from 1 and tops from 0, hence the i - 1.
  for (int32_t i = 1; i <= n; ++i) itsRows->GetItem(i)->PlaceAt(0, tops[static_cast<size_t>(i - 1)], true);
  if (height != GetHeight()) SetSize(GetWidth(), height);
  Refresh();
}

// Returns a position counted from 1, with 0 for no selection. IndexOfRow counts from 0 instead, so
// the two results can't be mixed.
int32_t XScreenDotTypeListPane::GetSelectedRow() {
  const int32_t n = itsRows != nullptr ? itsRows->GetCount() : 0;
  for (int32_t i = 1; i <= n; ++i)
    if (itsRows->GetItem(i)->IsSelectedRow()) return i;
  return 0;
}

// Selects through BecomeTarget, so the selection follows the same path as a click that targets the
// row. Numbers outside 1 to the count are ignored.
void XScreenDotTypeListPane::SelectRow(int32_t n) {
  if (itsRows != nullptr && n >= 1 && n <= itsRows->GetCount()) itsRows->GetItem(n)->BecomeTarget();
}

// Counts from 0 and returns -1 for a row that is not in the list.
int32_t XScreenDotTypeListPane::IndexOfRow(const XScreenDotTypePane* row) const {
  const int32_t n = itsRows != nullptr ? itsRows->GetCount() : 0;
  for (int32_t i = 1; i <= n; ++i)
    if (itsRows->GetItem(i) == row) return i - 1;
  return -1;
}

std::vector<int32_t> XScreenDotTypeListPane::RowHeights() const {
  std::vector<int32_t> heights;
  const int32_t n = itsRows != nullptr ? itsRows->GetCount() : 0;
  for (int32_t i = 1; i <= n; ++i) heights.push_back(itsRows->GetItem(i)->GetHeight());
  return heights;
}

// Finds which of this list's rows the drag bytes name, counted from 0. The list and its current
// rows are passed along for the match; missing bytes or rows give -1.
int32_t XScreenDotTypeListPane::DraggedIndex(const std::vector<uint8_t>* bytes) const {
  if (bytes == nullptr || itsRows == nullptr) return -1;
  std::vector<const void*> rows;
  for (int32_t i = 1; i <= itsRows->GetCount(); ++i) rows.push_back(itsRows->GetItem(i));
  return DraggedRowIndex(bytes->data(), bytes->size(), static_cast<const CView*>(this), rows);
}

bool XScreenDotTypeListPane::IsOwnRowDrag(const DragEntryList* entries) {
  const int32_t count = GetDragItemCount(entries);
  for (int32_t item = 1; item <= count; ++item)
    if (DraggedIndex(FindDragItemBytes(entries, item, kDotTypeRowDragType)) >= 0) return true;
  return false;
}

// Moves the insertion mark while a drag is over the list, looking only at the first item. Data
// without a row entry marks the row at the pointer, at least row 0, and keeps the side the mark
// had.
int32_t XScreenDotTypeListPane::TrackDrop(const DragEntryList* entries, const IntPoint& point) {
  const std::vector<int32_t> heights = RowHeights();
  if (heights.empty()) return kDragAcceptGeneric;
  const std::vector<uint8_t>* bytes = FindDragItemBytes(entries, 1, kDotTypeRowDragType);
  InsertionMark next;
  if (bytes == nullptr) {
    next.row = std::max(0, RowAtPoint(heights, point.v, true));
    next.above = itsMark.above;
  } else {
    next = MarkForDrag(heights, DraggedIndex(bytes), point.v);
  }
  // Below one row and above the next can be the same gap. Skipping that case avoids needless
  // redrawing as the pointer crosses the middle.
  if (next == itsMark || IsSameGap(itsMark, next)) return kDragAcceptGeneric;
  ShowInsertionMark(next);
  return kDragAcceptGeneric;
}

// Returns -1 when the item carries no row data, and 0 otherwise, including when the row is not one
// of this list's or its order would not change. The list doesn't reorder its rows itself; it gives
// the director the whole new order.
int16_t XScreenDotTypeListPane::DropRow(const DragEntryList* entries, int32_t item, const IntPoint& point) {
  const std::vector<uint8_t>* bytes = FindDragItemBytes(entries, item, kDotTypeRowDragType);
  if (bytes == nullptr) return -1;
  const int32_t dragged = DraggedIndex(bytes);
  if (dragged < 0 || itsDirector == nullptr) return 0;
  const std::vector<int32_t> order = OrderAfterDrop(RowHeights(), dragged, point.v);
  if (order.empty()) return 0;
  itsDirector->ReorderDotTypes(order);
  Refresh();
  return 0;
}

// Gives the top of the mark's line. A row with top 100 and height 120 gives 97 above it and 219
// below it. For a mark without a valid row the result is 0 and width is left untouched.
int32_t XScreenDotTypeListPane::MarkLine(const InsertionMark& mark, int32_t* width) const {
  if (mark.row < 0 || itsRows == nullptr || mark.row >= itsRows->GetCount()) return 0;
  std::vector<int32_t> tops;
  const std::vector<int32_t> heights = RowHeights();
  ArrangeRowTops(heights, &tops);
  const auto r = static_cast<size_t>(mark.row);
  if (width != nullptr) *width = itsRows->GetItem(mark.row + 1)->GetWidth();
  return mark.above ? tops[r] - 3 : tops[r] + heights[r] - 1;
}

// Asks for a redraw of the strip around the mark, from 3 above the line to 6 below its top, which
// also covers the circle at its left end.
void XScreenDotTypeListPane::InvalidateMark(const InsertionMark& mark) {
  int32_t width = 0;
  const int32_t y = MarkLine(mark, &width);
  if (mark.row < 0) return;
  const int32_t m = GetPaneMarginH(1);
  const int32_t right = width + 6 - 2 * m;
  if (y >= 20) {
    // Leave out the add button that sits in the gap.
    const int32_t gapLeft = (width - m - 16) / 2;
    // The skipped part matches the place of the add button: for a width of 400 and a margin of 10,
    // gapLeft is 187, so 187 to 203 is left out. A change to the button's size or place in
    // PlaceRowButtons has to be repeated here.
    InvalidatePaneRect(IntRect{y - 3, 3, y + 6, gapLeft});
    InvalidatePaneRect(IntRect{y - 3, gapLeft + 16, y + 6, right});
  } else {
    InvalidatePaneRect(IntRect{y - 3, 3, y + 6, right});
  }
}

// The old mark is invalidated before it is overwritten, since its place can't be worked out
// afterwards. A mark with a negative row just removes the current one.
void XScreenDotTypeListPane::ShowInsertionMark(const InsertionMark& mark) {
  InvalidateMark(itsMark);
  itsMark = mark;
  InvalidateMark(itsMark);
}

// Draws the insertion mark after the base class has drawn, so the mark lies on top.
void XScreenDotTypeListPane::DrawPane(const IntRect& rect) {
  XPane::DrawPane(rect);
  if (itsMark.row < 0) return;
  host::GraphicsContext* context = BeginDrawing();
  if (context == nullptr) return;
  int32_t width = 0;
  const int32_t y = MarkLine(itsMark, &width);
  const int32_t m = GetPaneMarginH(1);
  const host::Rect r = PaneToCocoaRect(IntRect{y, 3, y + 3, width + 6 - 2 * m});
  AppearanceState look{};
  FillAppearanceStateForPane(&look, this);
  ThemeRGBA c{};
  GetThemeColor(kSelectionColour, &c, &look);
  const double lineY = r.y + r.height - 2;
  context->SaveGState();
  context->SetLineWidth(2);
  context->SetStrokeColor(host::RGBA{c.red, c.green, c.blue, c.alpha});
  context->BeginPath();
  // The circle is 6 wide and spans r.x + 1 to r.x + 7, so the line below starts at r.x + 7 and
  // touches it without crossing it.
  context->AddEllipseInRect(host::Rect{r.x + 4 - 3, lineY - 3, 6, 6});
  context->StrokePath();
  context->BeginPath();
  context->MoveTo(r.x + 7, lineY);
  context->LineTo(r.x + r.width - 1, lineY);
  context->StrokePath();
  context->RestoreGState();
  EndDrawing(context);
}

// Reports 5 more than the frame on every side, which leaves room for parts of the mark that reach
// past the frame.
bool XScreenDotTypeListPane::GetDrawBounds(IntRect* bounds) {
  if (bounds == nullptr) return false;
  *bounds = itsFrame;
  bounds->top -= 5;
  bounds->left -= 5;
  bounds->bottom += 5;
  bounds->right += 5;
  return true;
}

// Answers the commands the rows send up to their supervisor. Hiding and restoring run over all the
// rows, because a neighbour's add button also reaches over the dragged row's edge.
bool XScreenDotTypeListPane::DoCommand(CommandNumber command, void* argument) {
  const int32_t n = itsRows != nullptr ? itsRows->GetCount() : 0;
  switch (command) {
    case kCmdDotRowSelection:
      if (itsDirector != nullptr) itsDirector->UpdateRowSelection();
      return true;
    case kCmdHideRowButtons:
      for (int32_t i = 1; i <= n; ++i) itsRows->GetItem(i)->HideButtonsForDragImage();
      return true;
    case kCmdRestoreRowButtons:
      for (int32_t i = 1; i <= n; ++i) itsRows->GetItem(i)->RestoreButtonsAfterDragImage();
      return true;
    default:
      return XPane::DoCommand(command, argument);
  }
}

// Clicking the list itself also changes the target, so the rows' selection is updated here in the
// same way as when a row becomes the target.
bool XScreenDotTypeListPane::BecomeTarget() {
  const bool became = XPane::BecomeTarget();
  DoCommand(kCmdDotRowSelection, nullptr);
  return became;
}
