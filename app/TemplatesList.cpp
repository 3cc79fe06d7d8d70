/*
 * Shows sets of templates as a scrolling column of panes, each with a header that folds it and a
 * grid of previews with names, and lets the user pick one by mouse or arrow key. The list builds a
 * pane per set, and Relayout stacks them: each pane works out its columns and pitch, then its
 * height, and answers where the next one starts. Hit testing, drawing and scrolling all walk the
 * rows with the same row heights, so a layout has to come before them. The selection is a pane's
 * zero-based index plus the list's current pane, while the sets count their templates from 1.
 * Choices travel upwards as commands to the supervisor.
 */
#include "app/TemplatesList.h"

#include <algorithm>
#include <cmath>

#include "docfile/TemplateFiles.h"
#include "document/DocSetup.h"
#include "foundation/StringHandler.h"
#include "framework/EventModifiers.h"
#include "framework/FolderInfo.h"
#include "host/Graphics.h"
#include "host/Keyboard.h"
#include "host/Text.h"
#include "platform/ThumbnailImage.h"
#include "widgets/Appearance.h"
#include "widgets/CheckBox.h"
#include "widgets/FloatingHelper.h"
#include "widgets/ScrollPane.h"

SPIRELLE_REGISTER_CLASS(XTemplatesList1Pane, XPane)
SPIRELLE_REGISTER_CLASS(XTemplatesList, CPanorama)

namespace {

// The header's measures are in the pane's own coordinates, growing downwards. The toggle box
// covers 8 to 24 across and 7 to 22 down, and it serves both the drawing of the glyph and the
// mouse test.
constexpr int32_t kToggleTop = 7;
constexpr int32_t kToggleLeft = 8;
constexpr int32_t kToggleHeight = 15;
constexpr int32_t kToggleWidth = 16;
constexpr int32_t kIconLeft = 29;
constexpr int32_t kIconSize = 16;
constexpr int32_t kHeaderTextLeft = 53;
constexpr int32_t kHeaderTextRight = 8;
constexpr int32_t kHeaderLineHeight = 15;
constexpr int32_t kSizingElastic = 5;
constexpr int32_t kSizingSticky = 4;
// Texts.
constexpr int32_t kStrListNewDoc = 2301;
constexpr int32_t kStrListSeparators = 3002;

// One source shared by all lists, null until it is set. A list reads it when it is made and when
// its colours are reset, so a later change of source does not reach a list by itself.
XTemplatesList::PreferenceColors gPreferenceColors = nullptr;

// The right and bottom edges lie outside, so rectangles that touch do not both claim a point.
bool Contains(const IntRect& r, const IntPoint& p) {
  return p.h >= r.left && p.h < r.right && p.v >= r.top && p.v < r.bottom;
}

// The colour of text drawn on the background, chosen by its luminance.
ThemeRGBA TextColorOn(const ThemeRGBA& base, bool dark, const AppearanceState* state) {
  ThemeRGBA out{};
  // The two appearances split at different luminances. A base of luminance 0.5 gets the faded
  // black in the dark appearance (not below 0.4) and the faded white in the light one (below 0.6).
  if (dark) {
    if (IsColorLuminanceBelow(base, 0.4)) {
      GetThemeColor(106, &out, state);
    } else {
      FadeColor(&out, ThemeRGBA{0, 0, 0, 1}, 0.05);
    }
  } else {
    if (IsColorLuminanceBelow(base, 0.6)) {
      FadeColor(&out, ThemeRGBA{1, 1, 1, 1}, 0.05);
    } else {
      GetThemeColor(106, &out, state);
    }
  }
  return out;
}

host::RGBA ToRGBA(const ThemeRGBA& c) { return host::RGBA{c.red, c.green, c.blue, c.alpha}; }

// The pane's drawing in its own coordinates, growing downwards from its top
// left corner (the context's user space grows upwards from the window's
// bottom); text and pictures follow the context's direction.
host::GraphicsContext* BeginPaneDrawing(CPane* pane) {
  // On null the caller must leave without EndDrawing, as nothing was begun.
  host::GraphicsContext* c = pane->BeginDrawing();
  if (c == nullptr) return nullptr;
  const host::Rect frame = pane->GetFrameCGRect();
  // The origin moves to the frame's top left before the flip; the other way round, the offset
  // itself would be flipped. Afterwards a pane point 10 down lands at frame.y + frame.height - 10.
  c->TranslateCTM(frame.x, frame.y + frame.height);
  c->ScaleCTM(1, -1);
  return c;
}

}  // namespace

// ---------------------------------------------------------------------------
// Geometry.

int32_t TemplatePreviewSize(int32_t scale) {
  // Two straight pieces that meet at 50: the size doubles from 64 to 128 over the first half of
  // the scale and from 128 to 256 over the second. Scale 25 gives 96, 50 gives 128, 75 gives 192.
  // Scales outside 0 to 100 are clamped.
  const int32_t s = std::clamp(scale, 0, 100);
  const double b = s <= 50 ? 64.0 : 128.0;
  const double t = s <= 50 ? s : s - 50;
  return static_cast<int32_t>(b + (t / 50.0) * b);
}

// Answers 0 when not even one cell fits, so callers must test the count before they divide by it.
int32_t TemplateColumnsThatFit(int32_t width, int32_t cellContentWidth) {
  const int32_t n = (width + 10) / (cellContentWidth + kTemplateColumnSpare);
  return n > 0 ? n : 0;
}

// The width less 10 is shared out in whole units and the remainder stays unused: 510 wide with 4
// columns gives 125. Without columns the answer is 10, which avoids the division by zero and keeps
// the pitch positive.
int32_t TemplateColumnPitch(int32_t width, int32_t columns) { return columns > 0 ? (width - 10) / columns : 10; }

// Fits the picture into a square of the preview size, keeping its proportions: at 128, a 400 by
// 300 picture becomes 128 by 96 and a 300 by 400 one 96 by 128. An unknown size (zero or less)
// takes the whole square. Either result pointer may be null.
void FitTemplatePreview(int32_t previewSize, int32_t imageWidth, int32_t imageHeight, double* width,
                        double* height) {
  double w = previewSize;
  double h = previewSize;
  if (imageWidth > 0 && imageHeight > 0) {
    if (imageWidth > imageHeight)
      h = static_cast<double>(previewSize) * imageHeight / imageWidth;
    else
      w = static_cast<double>(previewSize) * imageWidth / imageHeight;
  }
  if (width != nullptr) *width = w;
  if (height != nullptr) *height = h;
}

// The left margin counts as part of column 0. The right side is not bounded here, so the answer
// can lie past the last column and the caller has to check it.
int32_t TemplateColumnAt(int32_t x, int32_t pitch) {
  if (x < 0 || pitch <= 0) return -1;
  if (x < kTemplateCellMargin + pitch) return 0;
  return (x - kTemplateCellMargin) / pitch;
}

// Answers false for a key that is no arrow, true for an arrow even when the index stays. With
// nothing selected (-1), up and left start at the last template, down and right at the first. A
// step past either end stops at the end: of 10 templates in 4 columns, down from 7 goes to 9 and
// up from 2 goes to 0. The count must be above zero, since down from -1 answers 0 whatever the
// count.
bool TemplateArrowIndex(uint16_t keyCode, int32_t count, int32_t selected, int32_t columns, int32_t* index) {
  const int32_t n = count;
  const int32_t k = selected;
  const int32_t step = columns > 0 ? columns : 1;
  int32_t out = k;
  switch (keyCode) {
    case host::kKeyUpArrow:
      out = k < 0 ? n - 1 : (k < 1 ? k : std::max(0, k - step));
      break;
    case host::kKeyDownArrow:
      out = k < 0 ? 0 : (k >= n - 1 ? k : std::min(k + step, n - 1));
      break;
    case host::kKeyLeftArrow:
      out = k < 0 ? n - 1 : (k < 1 ? k : k - 1);
      break;
    case host::kKeyRightArrow:
      out = k < 0 ? 0 : (k >= n - 1 ? k : k + 1);
      break;
    default:
      return false;
  }
  if (index != nullptr) *index = out;
  return true;
}

// ---------------------------------------------------------------------------
// A set pane.

XTemplatesList1Pane::XTemplatesList1Pane(XTemplatesList* list, int32_t width, int32_t height, int32_t h, int32_t v,
                                         int32_t horizontalSizing, int32_t verticalSizing)
    : XPane(list, list, width, height, h, v, horizontalSizing, verticalSizing), itsList(list) {
  // The list is both the enclosing view and the supervisor, so the commands of SendUp go to the
  // list first.
  SetMouseSensitive(true);
  SetClickTakesTarget(true);
}

XTemplatesList1Pane::~XTemplatesList1Pane() { delete itsSet; }

void XTemplatesList1Pane::SetCommands(CommandNumber cleared, CommandNumber changed) {
  itsClearedCommand = cleared;
  itsChangedCommand = changed;
}

// The pane holds a set object of its own, freed here or in the destructor. Null leaves it without
// one, which counts as zero templates. The selected index and the columns are not touched, so a
// relayout has to follow.
void XTemplatesList1Pane::SetSet(const XTemplatesSet* set) {
  delete itsSet;
  itsSet = set != nullptr ? new XTemplatesSet(*set) : nullptr;
}

int32_t XTemplatesList1Pane::CountTemplates() const { return itsSet != nullptr ? itsSet->CountTemplates() : 0; }

// The height above the first row: nothing in single-set mode, where no header is drawn. Hit
// testing, drawing and the selection's rectangle all start from this value and so agree on where
// the rows lie.
int32_t XTemplatesList1Pane::GetHeaderPart() const {
  return itsList != nullptr && itsList->IsSingleSetMode() ? 0 : kTemplateHeaderPart;
}

// Rounds up, so a last row that is partly filled counts: 10 templates in 4 columns make 3 rows. A
// collapsed pane has none.
int32_t XTemplatesList1Pane::GetRowCount() {
  const int32_t n = CountTemplates();
  if (itsExpanded == 0 || n == 0 || itsColumns < 1) return 0;
  return (n + itsColumns - 1) / itsColumns;
}

// Rounds down, so that just the filled rows count: 10 templates in 4 columns give 2. Before the
// first layout the columns are still unknown and are worked out here from the list's scale. Unlike
// GetRowCount, it ignores whether the pane is collapsed.
int32_t XTemplatesList1Pane::GetFullRowCount() {
  if (itsColumns < 1 && itsList != nullptr) SetScale(itsList->GetScale());
  if (itsColumns < 1) return 0;
  return CountTemplates() / itsColumns;
}

// The row's tallest preview plus its tallest name and the gap between them; nameBlock receives the
// part below the previews. Nothing is kept between calls, so the names are measured afresh each
// time. The pitch must be set already, because the names wrap to it.
int32_t XTemplatesList1Pane::GetRowHeight(int32_t row, int32_t* nameBlock) {
  const int32_t n = CountTemplates();
  double tallestPreview = 0;
  double tallestName = 0;
  if (itsColumns >= 1) {
    // The row counts from 0 and the templates from 1: row 1 of 4 columns covers templates 5 to 8,
    // cut off at the number there are.
    for (int32_t i = row * itsColumns + 1; i <= std::min(n, (row + 1) * itsColumns); ++i) {
      const XTemplateFile* item = itsSet->GetTemplate(i);
      int32_t w = 0;
      int32_t h = 0;
      if (item->GetPreview() != nullptr) item->GetPreview()->GetSize(&w, &h);
      // A wide picture alone is lower than the preview size; a tall, square or missing one takes
      // the full height. This has to match FitTemplatePreview, or the pictures would not fit their
      // row.
      const double previewHeight = w > h && w > 0 ? static_cast<double>(itsPreviewSize) * h / w : itsPreviewSize;
      tallestPreview = std::max(tallestPreview, previewHeight);
      if (item->GetName() != nullptr && !item->GetName()->IsEmpty()) {
        host::ThemeTextInfo info;
        info.fontId = host::kThemeFontLabel;
        info.horizontalFlush = host::kTextFlushCentre;
        info.truncationPosition = host::kTruncateNone;
        info.truncationMaxLines = kTemplateNameMaxLines;
        bool truncated = false;
        double height = 0;
        item->GetName()->MeasureText(&info, &truncated, &height, itsPitch - kTemplateNameInset);
        tallestName = std::max(tallestName, std::ceil(height));
      }
    }
  }
  const int32_t block = static_cast<int32_t>(tallestName) + kTemplatePreviewNameGap;
  if (nameBlock != nullptr) *nameBlock = block;
  return block + static_cast<int32_t>(std::ceil(tallestPreview));
}

// Leaves the pitch as it was. LayoutColumns sets it afterwards and may also replace the columns
// found here.
void XTemplatesList1Pane::SetScale(int32_t scale) {
  itsPreviewSize = TemplatePreviewSize(scale);
  itsCellContent = TemplateCellContentWidth(itsPreviewSize);
  itsColumns = TemplateColumnsThatFit(GetWidth(), itsCellContent);
}

void XTemplatesList1Pane::LayoutColumns(int32_t scale) {
  SetScale(scale);
  // The question goes to the whole list, not to this pane, so that a short set lines its cells up
  // with those of a longer one.
  if (itsList != nullptr && itsList->HasFullRow(scale)) {
    itsPitch = TemplateColumnPitch(GetWidth(), itsColumns);
    return;
  }
  // Every set is shorter than a row: as many columns as the largest set
  // has templates, each pitch as wide as every other pane's.
  const int32_t n = itsList != nullptr ? itsList->GetLargestSetCount() : CountTemplates();
  // If 5 columns would fit and the sets hold 2 and 3 templates, every pane gets 3 columns. When
  // the count is 0, as with all panes collapsed, the columns are 0 too and GetRowCount answers 0.
  itsColumns = n;
  itsPitch = TemplateColumnPitch(TemplateShortRowWidth(itsCellContent, n), n);
}

// Answers the zero-based index of the template at a point in pane coordinates, or -1 for the
// header, the space below the rows and the empty places of the last row.
int32_t XTemplatesList1Pane::HitTestCell(const IntPoint& point) {
  const int32_t n = CountTemplates();
  if (!IsVisible() || itsExpanded == 0 || n == 0 || itsColumns < 1) return -1;
  int32_t top = GetHeaderPart();
  if (point.v < top) return -1;
  const int32_t rows = GetRowCount();
  int32_t row = -1;
  for (int32_t r = 0; r < rows; ++r) {
    // The gap above a row belongs to that row, so a click in it still hits the cell underneath.
    const int32_t bottom = top + kTemplateRowGap + GetRowHeight(r, nullptr);
    if (point.v < bottom) {
      row = r;
      break;
    }
    top = bottom;
  }
  if (row < 0) return -1;
  const int32_t column = TemplateColumnAt(point.h, itsPitch);
  if (column < 0 || column >= itsColumns) return -1;
  const int32_t index = row * itsColumns + column;
  // The last row may be short: with 10 templates in 4 columns, row 2 and column 3 give 11, where
  // there is no template.
  return index < n ? index : -1;
}

bool XTemplatesList1Pane::Reacts() {
  return IsVisible() && IsEnabledAndActive() && itsList != nullptr && itsList->IsEnabled();
}

// Called from the pane's own key handling and from the list's. An arrow that cannot move the
// selection is still answered as handled, so it does not go on to the base class.
bool XTemplatesList1Pane::HandleArrowKey(const KeyEventRecord* key, const EventModifiers*) {
  if (key == nullptr) return false;
  if (!Reacts() || itsExpanded == 0 || CountTemplates() == 0) return false;
  int32_t index = itsSelectedIndex;
  if (!TemplateArrowIndex(key->keyCode, CountTemplates(), itsSelectedIndex, itsColumns, &index)) return false;
  if (index != itsSelectedIndex) {
    // The pane becomes current first: this clears the selection of the pane that was current, and
    // SelectIndex then scrolls by the current pane.
    itsList->SetCurrentPane(this);
    SelectIndex(index, true, true);
  }
  return true;
}

// Places the pane at y and answers the y just below it, from which the list goes on. The columns
// come first, since the row heights depend on them. An expanded set without templates keeps the
// header part but gets no space below the rows.
int32_t XTemplatesList1Pane::LayoutAt(int32_t y, int32_t scale) {
  LayoutColumns(scale);
  const bool single = itsList != nullptr && itsList->IsSingleSetMode();
  int32_t height = 0;
  if (itsExpanded != 0 && itsSet != nullptr) {
    int32_t sum = 0;
    for (int32_t r = 0; r < GetRowCount(); ++r) sum += kTemplateRowGap + GetRowHeight(r, nullptr);
    if (sum > 0) sum += kTemplateBelowRows;
    height = (single ? 0 : kTemplateHeaderPart) + sum;
  } else {
    height = single ? 0 : kTemplateHeaderBand;
  }
  if (GetHeight() != height) {
    SetSize(GetWidth(), height);
    Refresh();
  }
  if (itsPositionV != y) PlaceAt(itsPositionH, y, true);
  return y + height;
}

// A hidden or collapsed pane answers null but keeps its index, so the selection is there again
// once the pane is opened.
const XTemplateFile* XTemplatesList1Pane::GetSelectedTemplate() {
  if (!IsVisible() || itsExpanded == 0 || itsSelectedIndex < 0 || itsSelectedIndex >= CountTemplates())
    return nullptr;
  return itsSet->GetTemplate(itsSelectedIndex + 1);
}

// Selects without sending commands, for a choice that the program makes itself. IndexOfTemplate
// counts from 1 and answers 0 when the set does not hold the template.
bool XTemplatesList1Pane::SelectTemplate(const XTemplateFile* item) {
  if (itsSet == nullptr) return false;
  const int32_t place = itsSet->IndexOfTemplate(item);
  if (place == 0) return false;
  if (itsList != nullptr) itsList->SetCurrentPane(this);
  SelectIndex(place - 1, false, false);
  return true;
}

// Sets the index, where -1 selects nothing, and answers the one before. The cleared command goes
// out while the old index still stands, the changed command after the new one is in place: going
// from 2 to 5 with both flags sends cleared, then changed, then scrolls. An unchanged index sends
// nothing, which DoClick has to allow for. A command of 0 is not sent.
int32_t XTemplatesList1Pane::SelectIndex(int32_t index, bool notifyOld, bool notifyNew) {
  const int32_t old = itsSelectedIndex;
  if (index == old) return old;
  if (old != -1 && notifyOld && itsClearedCommand != 0) SendUp(itsClearedCommand);
  itsSelectedIndex = index;
  Refresh();
  if (notifyNew && itsChangedCommand != 0) SendUp(itsChangedCommand);
  if (index != -1 && itsList != nullptr) itsList->ScrollToSelection();
  return old;
}

// The selected row's band over the full pane width, in pane coordinates, with the gap above and
// one below it so that scrolling leaves some room. An empty rectangle means there is nothing to
// scroll to.
IntRect XTemplatesList1Pane::GetSelectionRect() {
  IntRect out{0, 0, 0, 0};
  if (itsSelectedIndex < 0 || itsColumns < 1 || itsExpanded == 0 || itsSelectedIndex >= CountTemplates()) return out;
  const int32_t selectedRow = itsSelectedIndex / itsColumns;
  int32_t top = GetHeaderPart();
  for (int32_t r = 0; r < selectedRow; ++r) top += kTemplateRowGap + GetRowHeight(r, nullptr);
  const int32_t height = GetRowHeight(selectedRow, nullptr);
  out.top = top;
  out.left = 0;
  out.bottom = top + kTemplateRowGap + height + kTemplateRowGap;
  out.right = GetWidth();
  return out;
}

// Answers false, leaving the rectangle alone, when there is no toggle to press: without a set or
// in single-set mode.
bool XTemplatesList1Pane::GetToggleRect(IntRect* rect) {
  if (rect == nullptr || itsSet == nullptr || (itsList != nullptr && itsList->IsSingleSetMode())) return false;
  *rect = IntRect{kToggleTop, kToggleLeft, kToggleTop + kToggleHeight, kToggleLeft + kToggleWidth};
  return true;
}

void XTemplatesList1Pane::SendUp(CommandNumber command) {
  if (CBureaucrat* up = GetSupervisor()) up->DoCommand(command);
}

void XTemplatesList1Pane::DoKeyDown(KeyEventRecord* key, EventModifiers* modifiers) {
  if (HandleArrowKey(key, modifiers)) return;
  XPane::DoKeyDown(key, modifiers);
}

void XTemplatesList1Pane::DoClick(const IntPoint& point, const EventModifiers* modifiers) {
  if (!Reacts() || itsSet == nullptr) return;
  const int32_t clicks = modifiers != nullptr ? modifiers->clickCount : 1;
  const bool single = itsList->IsSingleSetMode();
  if (!single && point.v > 0 && point.v < kTemplateHeaderBand) {
    if (clicks > 1) {
      SendUp(kCmdTemplateSetHeaderDoubleClick);
      return;
    }
    // One click on the current pane's header keeps its selection. On another pane's header it goes
    // on below, makes that pane current and selects nothing in it.
    if (itsList->GetCurrentPane() == this) return;
  }
  const int32_t before = itsSelectedIndex;
  const int32_t index = (!single && point.v < kTemplateHeaderBand) ? -1 : HitTestCell(point);
  const bool changedPane = itsList->SetCurrentPane(this);
  SelectIndex(index, true, true);
  // SetCurrentPane clears the old pane without a command, and SelectIndex says nothing when this
  // pane had no selection either. Without this line the supervisor would not hear that the
  // selection is gone.
  if (changedPane && index == -1 && itsChangedCommand != 0) SendUp(itsChangedCommand);
  // The first click has already selected the cell, so both clicks must hit the same one: on cell 3
  // the first finds -1 before it, the second finds 3 and sends the command. Two quick clicks on
  // different cells just move the selection.
  if (index != -1 && clicks >= 2 && index == before) SendUp(kCmdTemplateDoubleClick);
}

bool XTemplatesList1Pane::CanTrackMouse(const IntPoint&, const EventModifiers*) { return Reacts(); }

// Answers true for a press on the toggle alone, which ContinueTracking and EndTracking then
// follow. Any other press is handled at once as a click and is not tracked.
bool XTemplatesList1Pane::BeginTracking(const IntPoint& point, const EventModifiers* modifiers) {
  if (!Reacts()) return false;
  IntRect toggle{};
  if (GetToggleRect(&toggle) && Contains(toggle, point)) {
    itsTrackingHeader = 1;
    itsTogglePressed = 1;
    Refresh();
    return true;
  }
  DoClick(point, modifiers);
  return false;
}

// The glyph looks pressed just while the mouse is over the toggle box, and is redrawn when that
// changes.
void XTemplatesList1Pane::ContinueTracking(const IntPoint& point, const EventModifiers*) {
  if (itsTrackingHeader == 0) return;
  IntRect toggle{};
  const int32_t inside = GetToggleRect(&toggle) && Contains(toggle, point) ? 1 : 0;
  if (inside != itsTogglePressed) {
    itsTogglePressed = inside;
    Refresh();
  }
}

void XTemplatesList1Pane::EndTracking(const IntPoint&, const EventModifiers* modifiers, bool cancelled) {
  if (itsTrackingHeader == 0) return;
  itsTrackingHeader = 0;
  if (!cancelled) {
    const bool wasExpanded = itsExpanded != 0;
    // The state flips before the command goes out, so whoever receives it finds the new one. With
    // the option key the command asks for the same change in all sets. The pane's height stays
    // until the next relayout, where LayoutAt sets it.
    itsExpanded = wasExpanded ? 0 : 1;
    if (modifiers != nullptr && modifiers->option != 0)
      SendUp(wasExpanded ? kCmdTemplateSetsCollapseAll : kCmdTemplateSetsExpandAll);
    else
      SendUp(kCmdTemplateSetToggled);
  }
  itsTogglePressed = 0;
  Refresh();
}

void XTemplatesList1Pane::DoScrollWheel(const IntPoint& point, const EventModifiers* modifiers, double deltaX,
                                        double deltaY) {
  if (itsList != nullptr) itsList->DoScrollWheel(point, modifiers, deltaX, deltaY);
}

void XTemplatesList1Pane::DoMouseMoved(const IntPoint& point, int32_t flag, const EventModifiers* modifiers) {
  XPane::DoMouseMoved(point, flag, modifiers);
  if (gFloatingHelper == nullptr || !IsActive() || !IsEnabled() || !IsMouseSensitive() || flag != 0) return;
  const int32_t index = HitTestCell(point);
  if (index < 0) return;
  // A hit at zero or above means that the pane has a set with this template, so itsSet needs no
  // test here.
  const XTemplateFile* item = itsSet->GetTemplate(index + 1);
  if (item == nullptr || item->GetSetup() == nullptr || item->GetName() == nullptr) return;
  const XDocSetup* setup = item->GetSetup();
  xCFStringHandler second;
  second.SetResString(kStrListNewDoc, 30);
  xCFStringHandler part;
  part.SetResString(kStrListSeparators, 5);
  second.Append(&part);
  second.AppendMeasurePair(0, -1, true, 1, false, setup->itsWidth, setup->itsHeight);
  if (setup->HasNamedFormat() && setup->itsFormatName != nullptr) {
    part.SetResString(kStrListSeparators, 5);
    second.Append(&part);
    part.SetResString(kStrListSeparators, 3);
    second.Append(&part);
    second.Append(setup->itsFormatName);
    part.SetResString(kStrListSeparators, 4);
    second.Append(&part);
  }
  gFloatingHelper->ShowText(item->GetName(), PaneToGlobalPoint(point), this, &second);
}

void XTemplatesList1Pane::DrawContent(const IntRect& rect) {
  host::GraphicsContext* c = BeginPaneDrawing(this);
  if (c == nullptr) return;
  // Dimming follows the enabled state of the pane and of its list; whether the pane is active
  // affects just the selection ring.
  const bool dimmed = !IsEnabled() || itsList == nullptr || !itsList->IsEnabled();
  if (itsList == nullptr || !itsList->IsSingleSetMode()) DrawHeader(c, dimmed);
  if (itsSet != nullptr && itsExpanded != 0) DrawCells(c, rect, dimmed);
  EndDrawing(c);
}

void XTemplatesList1Pane::DrawHeader(host::GraphicsContext* c, bool dimmed) {
  AppearanceState state{};
  FillAppearanceStateForPane(&state, this);
  const bool dark = IsDarkAppearance();
  ThemeRGBA base{};
  GetThemeColor(108, &base, &state);
  // The light appearance darkens the bar's colour and the dark one keeps the base. The name and
  // count later choose their colour against this shaded value, not against the base.
  ThemeRGBA shaded = base;
  double end = 0.05;
  if (!dark) {
    DarkenColor(&shaded, base, 0.05);
    end = 1.0;
  }
  const double width = GetWidth();
  const host::Rect band{0, 0, width, static_cast<double>(kTemplateHeaderBand)};
  DrawShadedBar(c, &shaded, 1, 0, 0, end, band);
  // The bottom edge in the base colour, the top one in a faded line colour.
  ThemeRGBA line{};
  GetThemeColor(106, &line, &state);
  ThemeRGBA faded{};
  FadeColor(&faded, line, 0.75);
  c->SetLineWidth(1);
  c->SetStrokeColor(ToRGBA(base));
  c->BeginPath();
  // A line one unit wide centred on a half coordinate covers exactly one row; on a whole
  // coordinate it would spread over two.
  c->MoveTo(0, kTemplateHeaderBand - 0.5);
  c->LineTo(width, kTemplateHeaderBand - 0.5);
  c->StrokePath();
  c->SetStrokeColor(ToRGBA(faded));
  c->BeginPath();
  c->MoveTo(0, 0.5);
  c->LineTo(width, 0.5);
  c->StrokePath();
  c->SaveGState();
  // Set after the band and its edges are drawn, so a disabled pane fades its glyph, texts and icon
  // but not the bar.
  if (dimmed) c->SetAlpha(0.5);
  // The disclosure glyph centred in the toggle box.
  const double glyph = 13;
  // The glyph size is a double, which keeps the halves: the box starts at 8 + 1.5 = 9.5 across and
  // 7 + 1 = 8 down.
  const host::Rect box{kToggleLeft + (kToggleWidth - glyph) / 2, kToggleTop + (kToggleHeight - glyph) / 2, glyph,
                       glyph};
  DrawDisclosureTriangle(c, box, itsExpanded != 0, itsTogglePressed != 0);
  if (itsSet != nullptr && itsSet->GetName() != nullptr && !itsSet->GetName()->IsEmpty()) {
    const ThemeRGBA text = TextColorOn(shaded, dark, &state);
    c->SetFillColor(ToRGBA(text));
    const double left = kHeaderTextLeft;
    const double right = width - kHeaderTextRight;
    const double centreY = kToggleTop + kHeaderLineHeight / 2.0;
    // The count, right-aligned: "(n templates)".
    xCFStringHandler count;
    xCFStringHandler part;
    count.SetResString(kStrListSeparators, 3);
    part.SetResString(kStrListNewDoc, 21);
    count.Append(&part);
    part.SetResString(kStrListSeparators, 5);
    count.Append(&part);
    count.AppendNumber(0, false, itsSet->CountTemplates());
    part.SetResString(kStrListSeparators, 4);
    count.Append(&part);
    host::ThemeTextInfo info;
    info.fontId = host::kThemeFontSmallSystem;
    info.horizontalFlush = host::kTextFlushRight;
    info.truncationPosition = host::kTruncateMiddle;
    // The count is drawn before the name because its width decides the room left. In a pane 400
    // wide the texts have 339; a count 90 wide leaves 339 - 90 - 8 = 241 for the name, and with no
    // room left the name is not drawn.
    const double countWidth = count.DrawInBox(c, &info, left, centreY, right - left);
    info.horizontalFlush = host::kTextFlushLeft;
    const double nameWidth = right - left - countWidth - 8;
    if (nameWidth > 0) itsSet->GetName()->DrawInBox(c, &info, left, centreY, nameWidth);
    // The icon: a small plate, the user's a round one.
    const host::Rect icon{static_cast<double>(kIconLeft), static_cast<double>(kToggleTop),
                          static_cast<double>(kIconSize), static_cast<double>(kIconSize)};
    c->SetFillColor(ToRGBA(text));
    c->BeginPath();
    if (itsSet->GetKind() == kTemplatesUser)
      c->AddEllipseInRect(icon);
    else
      c->AddRect(host::Rect{icon.x + 2, icon.y + 1, icon.width - 4, icon.height - 2});
    c->FillPath();
  }
  c->RestoreGState();
}

void XTemplatesList1Pane::DrawCells(host::GraphicsContext* c, const IntRect& rect, bool dimmed) {
  const int32_t n = CountTemplates();
  if (n == 0 || itsColumns < 1) return;
  AppearanceState state{};
  FillAppearanceStateForPane(&state, this);
  const bool dark = IsDarkAppearance();
  const ThemeRGBA nameColor = TextColorOn(itsList != nullptr ? itsList->GetBackgroundColor() : ThemeRGBA{},
                                          dark, &state);
  ThemeRGBA frameColor{};
  GetThemeColor(535, &frameColor, &state);
  // The ring appears in the list's current pane alone, and just while the pane is active.
  const bool showSelection = IsActive() && itsList != nullptr && itsList->GetCurrentPane() == this;
  c->SaveGState();
  if (dimmed) c->SetAlpha(0.5);
  int32_t top = GetHeaderPart();
  for (int32_t r = 0; r < GetRowCount(); ++r) {
    int32_t nameBlock = 0;
    const int32_t height = GetRowHeight(r, &nameBlock);
    const int32_t rowTop = top + kTemplateRowGap;
    const int32_t rowBottom = rowTop + height;
    // Moved on before the tests below, so that a row skipped for lying above the drawn area still
    // counts in the position of the next. Rows run downwards, so the first one below the area ends
    // the loop.
    top = rowBottom;
    if (rowBottom < rect.top) continue;
    if (rowTop > rect.bottom) break;
    // The previews of a row stand on this common line and the names start below it, so pictures of
    // different heights still have their names level.
    const double previewBottom = rowBottom - nameBlock;
    for (int32_t j = 0; j < itsColumns; ++j) {
      const int32_t index = r * itsColumns + j;
      if (index >= n) break;
      const XTemplateFile* item = itsSet->GetTemplate(index + 1);
      const double cellLeft = kTemplateCellMargin + static_cast<double>(j) * itsPitch;
      int32_t iw = 0;
      int32_t ih = 0;
      const XThumbnailCGImage* preview = item->GetPreview();
      if (preview != nullptr) preview->GetSize(&iw, &ih);
      double w = 0;
      double h = 0;
      FitTemplatePreview(itsPreviewSize, preview != nullptr ? iw : 0, preview != nullptr ? ih : 0, &w, &h);
      const double left = std::floor(cellLeft + (itsPitch - w) / 2);
      const host::Rect image{left, previewBottom - h, w, h};
      // The sheet of paper also stands in for a picture that exists but could not be drawn.
      if (preview == nullptr || !preview->DrawInRect(c, image)) {
        // No picture: a sheet of paper with a folded corner.
        c->SetFillColor(host::RGBA{1, 1, 1, 0.9});
        c->FillRect(image);
        c->SetStrokeColor(host::RGBA{0.5, 0.5, 0.5, 1});
        c->SetLineWidth(1);
        c->StrokeRect(host::Rect{image.x + 0.5, image.y + 0.5, image.width - 1, image.height - 1});
      }
      if (showSelection && index == itsSelectedIndex) {
        // Two units outside the picture on each side: a picture 128 wide at 50 gets a ring 132
        // wide at 48. Rounding keeps the edges on whole coordinates.
        const host::Rect ring{std::round(image.x - 2), std::round(image.y - 2), std::round(w + 4),
                              std::round(h + 4)};
        c->SetStrokeColor(ToRGBA(frameColor));
        c->SetLineWidth(2);
        c->BeginPath();
        AddRoundedRectToPath(c, kCornersAll, 2, ring);
        c->StrokePath();
      }
      if (item->GetName() != nullptr && !item->GetName()->IsEmpty()) {
        // Font, line limit and width must stay the same as in GetRowHeight, which reserved the
        // space; otherwise names could run out of their row.
        host::ThemeTextInfo info;
        info.fontId = host::kThemeFontLabel;
        info.horizontalFlush = host::kTextFlushCentre;
        info.verticalFlush = host::kTextFlushTop;
        info.truncationPosition = host::kTruncateNone;
        info.truncationMaxLines = kTemplateNameMaxLines;
        bool truncated = false;
        double textHeight = 0;
        const double boxWidth = itsPitch - kTemplateNameInset;
        // The height is needed first, because half of it goes into the vertical position handed to
        // DrawInBox.
        item->GetName()->MeasureText(&info, &truncated, &textHeight, boxWidth);
        c->SetFillColor(ToRGBA(nameColor));
        item->GetName()->DrawInBox(c, &info, cellLeft + 7.5, previewBottom + kTemplatePreviewNameGap + textHeight / 2,
                                   boxWidth);
      }
    }
  }
  c->RestoreGState();
}

// ---------------------------------------------------------------------------
// The list.

void XTemplatesList::SetPreferenceColorsSource(PreferenceColors source) { gPreferenceColors = source; }

XTemplatesList::XTemplatesList(CView* scrollPane, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h,
                               int32_t v, int32_t horizontalSizing, int32_t verticalSizing)
    : CPanorama(scrollPane, supervisor, width, height, h, v, horizontalSizing, verticalSizing),
      itsSetPanes(std::make_unique<CPtrArray<XTemplatesList1Pane>>(10, true)) {
  // The list also works inside a view that is no scroll pane; the cast then gives null and no
  // scroll units are set.
  if (auto* scroll = dynamic_cast<CScrollPane*>(scrollPane)) scroll->SetScrollUnits(10, 19);
  SetMouseSensitive(true);
  SetClickTakesTarget(true);
  SetIsTabTarget(true);
  TakePreferenceColors();
}

XTemplatesList::~XTemplatesList() {
  // Dropped before the panes are deleted, so that it does not point at a freed one.
  itsCurrentPane = nullptr;
  // The panes are subviews too: they go with their array here, before the
  // view's own teardown.
  if (itsSetPanes != nullptr) itsSetPanes->DeleteAll();
}

void XTemplatesList::TakePreferenceColors() {
  ThemeRGBA light{0.25, 0.25, 0.25, 0.75};
  // A negative alpha marks the dark colour as not given. If the source leaves it so, or there is
  // no source, the light colour serves both appearances.
  ThemeRGBA dark{-1, -1, -1, -1};
  if (gPreferenceColors != nullptr) gPreferenceColors(&light, &dark);
  itsBackground = light;
  itsDarkBackground = dark.alpha < 0 ? light : dark;
}

const ThemeRGBA& XTemplatesList::GetBackgroundColor() const {
  // IsDarkAppearance cannot be called on a const list, hence the cast. The reference is to a field
  // of the list, so later colour changes show through it.
  return const_cast<XTemplatesList*>(this)->IsDarkAppearance() ? itsDarkBackground : itsBackground;
}

// Replaces all panes, so pointers to earlier panes and the selection they held end here, without a
// command. The new panes have height 0 until Relayout runs. Null sets are skipped, so a pane's
// number can differ from its set's.
void XTemplatesList::BuildPanes(const CPtrArray<XTemplatesSet>* sets) {
  itsCurrentPane = nullptr;
  itsSetPanes->DeleteAll();
  itsSetPanes = std::make_unique<CPtrArray<XTemplatesList1Pane>>(10, true);
  if (sets == nullptr) return;
  XTemplatesList1Pane* last = nullptr;
  for (int32_t i = 1; i <= sets->GetCount(); ++i) {
    const XTemplatesSet* set = sets->GetItem(i);
    if (set == nullptr) continue;
    auto* pane = new XTemplatesList1Pane(this, GetWidth() - 2 * itsHorizontalInset, 0, itsHorizontalInset, 0,
                                         kSizingElastic, kSizingSticky);
    pane->SetCommands(kCmdTemplateSelectionCleared, kCmdTemplateSelectionChanged);
    pane->SetSet(set);
    itsSetPanes->Append(pane);
    last = pane;
  }
  if (last != nullptr) last->SetLastPane(true);
}

// Two nulls go back to the preference colours, provided the list follows them. Otherwise a missing
// light colour keeps the present one, and a missing dark colour takes the light background: given
// light alone, both appearances use it.
void XTemplatesList::SetBackgroundColors(const ThemeRGBA* light, const ThemeRGBA* dark) {
  if (light == nullptr && dark == nullptr) {
    if (itsFollowsPreferences) TakePreferenceColors();
  } else {
    if (light != nullptr) itsBackground = *light;
    itsDarkBackground = dark != nullptr ? *dark : itsBackground;
  }
  Refresh();
}

// Stacks the visible panes, with the gap between them but not after the last. With a margin of 10,
// a gap of 5 and panes 100 and 50 high, the bounds end at 10 + 100 + 5 + 50 + 10 = 175.
void XTemplatesList::Relayout() {
  int32_t y = itsVerticalMargin;
  const int32_t count = itsSetPanes->GetCount();
  int32_t visible = 0;
  for (int32_t i = 1; i <= count; ++i)
    if (itsSetPanes->GetItem(i)->IsVisible()) ++visible;
  int32_t placed = 0;
  for (int32_t i = 1; i <= count; ++i) {
    XTemplatesList1Pane* pane = itsSetPanes->GetItem(i);
    if (!pane->IsVisible()) continue;
    y = pane->LayoutAt(y, itsScale);
    ++placed;
    if (placed < visible && itsSingleSetMode == 0) y += itsPaneGap;
  }
  if (count > 0) y += itsVerticalMargin;
  const IntRect bounds{0, 0, y, GetWidth()};
  const IntRect now = GetBounds();
  // Bounds that stay the same are not set again, which spares a redraw and another round of size
  // changes. After a real change the scroll position may lie outside the new bounds and is
  // clamped.
  if (now.top != bounds.top || now.left != bounds.left || now.bottom != bounds.bottom || now.right != bounds.right) {
    SetBounds(bounds);
    Refresh();
    ClampScrollPosition(1, false);
  }
}

const XTemplateFile* XTemplatesList::GetSelectedTemplate() {
  return itsCurrentPane != nullptr ? itsCurrentPane->GetSelectedTemplate() : nullptr;
}

bool XTemplatesList::SelectTemplate(const XTemplateFile* item) {
  for (int32_t i = 1; i <= itsSetPanes->GetCount(); ++i)
    if (itsSetPanes->GetItem(i)->SelectTemplate(item)) return true;
  return false;
}

// Null is allowed and leaves no pane current. The old pane loses its selection without any
// command, so callers that answer the user have to send one; the result tells them whether the
// pane changed.
bool XTemplatesList::SetCurrentPane(XTemplatesList1Pane* pane) {
  if (pane == itsCurrentPane) return false;
  if (itsCurrentPane != nullptr) itsCurrentPane->SelectIndex(-1, false, false);
  itsCurrentPane = pane;
  Refresh();
  return true;
}

void XTemplatesList::ScrollToSelection() {
  if (itsCurrentPane == nullptr) return;
  IntRect band = itsCurrentPane->GetSelectionRect();
  if (band.bottom <= band.top) return;
  const IntRect visible = GetVisibleRect();
  if (visible.bottom <= visible.top) return;
  // The band comes in the pane's coordinates and the visible part in the list's; the pane's top
  // turns one into the other.
  band.top += itsCurrentPane->GetTop();
  band.bottom += itsCurrentPane->GetTop();
  const IntPoint position = GetPosition();
  int32_t target = position.v;
  // Moves by just as much as is hidden: with 100 to 300 visible and a band from 280 to 360, the
  // position goes down by 60. The bottom is tested first, so it decides when the band sticks out
  // at both ends.
  if (band.bottom >= visible.bottom)
    target = position.v + (band.bottom - visible.bottom);
  else if (band.top < visible.top)
    target = position.v - (visible.top - band.top);
  if (target != position.v) SetPosition(IntPoint{target, position.h});
}

bool XTemplatesList::HasFullRow(int32_t scale) {
  for (int32_t i = 1; i <= itsSetPanes->GetCount(); ++i) {
    XTemplatesList1Pane* pane = itsSetPanes->GetItem(i);
    if (!pane->IsVisible() || !pane->IsExpanded() || pane->GetSet() == nullptr) continue;
    // Counted at the scale asked, without touching the pane's own layout.
    const int32_t columns =
        TemplateColumnsThatFit(pane->GetWidth(), TemplateCellContentWidth(TemplatePreviewSize(scale)));
    // Whole division gives 0 for a set shorter than a row: 5 templates in 6 columns are no full
    // row, 6 are.
    if (columns > 0 && pane->GetSet()->CountTemplates() / columns > 0) return true;
  }
  return false;
}

// Skips the same panes as HasFullRow, hidden, collapsed or without a set, so both answers used by
// LayoutColumns rest on the same sets.
int32_t XTemplatesList::GetLargestSetCount() {
  int32_t largest = 0;
  for (int32_t i = 1; i <= itsSetPanes->GetCount(); ++i) {
    XTemplatesList1Pane* pane = itsSetPanes->GetItem(i);
    if (!pane->IsVisible() || !pane->IsExpanded() || pane->GetSet() == nullptr) continue;
    largest = std::max(largest, pane->GetSet()->CountTemplates());
  }
  return largest;
}

// Shows the first set with this name alone, without its header, or all the sets when the name is
// null, empty or not found. In that second case the caller's string is cleared, which tells it
// that no single set is shown.
void XTemplatesList::ShowSet(xCFStringHandler* name) {
  XTemplatesList1Pane* chosen = nullptr;
  if (itsSetPanes->GetCount() > 0 && name != nullptr && !name->IsEmpty()) {
    for (int32_t i = 1; i <= itsSetPanes->GetCount() && chosen == nullptr; ++i) {
      XTemplatesList1Pane* pane = itsSetPanes->GetItem(i);
      if (pane->GetSet() != nullptr && pane->GetSet()->GetName() != nullptr &&
          pane->GetSet()->GetName()->Compare(name, 0) == 0)
        chosen = pane;
    }
  }
  if (chosen != nullptr) {
    for (int32_t i = 1; i <= itsSetPanes->GetCount(); ++i) {
      XTemplatesList1Pane* pane = itsSetPanes->GetItem(i);
      if (pane == chosen) {
        pane->Show();
        // In single-set mode there is no toggle to open a collapsed pane with, so it has to be
        // opened here.
        pane->SetExpanded(true);
      } else {
        pane->Hide();
      }
    }
    itsSingleSetMode = 1;
    // The layout comes before the scrolling, which needs the pane's new place and columns.
    Relayout();
    SetCurrentPane(chosen);
    ScrollToSelection();
    return;
  }
  for (int32_t i = 1; i <= itsSetPanes->GetCount(); ++i) itsSetPanes->GetItem(i)->Show();
  itsSingleSetMode = 0;
  Relayout();
  if (name != nullptr) name->Clear();
}

// Collapses the sets named and expands the others; FindStringInList answers 0 for a name it does
// not find. A null or empty list of names leaves the panes as they are, and just the layout is
// done.
void XTemplatesList::ApplyCollapsedNames(const CPtrArray<xCFStringHandler>* names) {
  if (names != nullptr && names->GetCount() > 0) {
    for (int32_t i = 1; i <= itsSetPanes->GetCount(); ++i) {
      XTemplatesList1Pane* pane = itsSetPanes->GetItem(i);
      if (pane->GetSet() == nullptr) continue;
      pane->SetExpanded(FindStringInList(names, pane->GetSet()->GetName(), 1) == 0);
    }
  }
  Relayout();
}

// The counterpart of ApplyCollapsedNames: the array is emptied and filled with new copies of the
// names. A collapsed set without a name is left out, since it could not be found again by name.
void XTemplatesList::CollectCollapsedNames(CPtrArray<xCFStringHandler>* names) {
  if (names == nullptr) return;
  names->DeleteAll();
  for (int32_t i = 1; i <= itsSetPanes->GetCount(); ++i) {
    XTemplatesList1Pane* pane = itsSetPanes->GetItem(i);
    if (pane->IsExpanded() || pane->GetSet() == nullptr || pane->GetSet()->GetName() == nullptr ||
        pane->GetSet()->GetName()->IsEmpty())
      continue;
    names->Append(new xCFStringHandler(*pane->GetSet()->GetName()));
  }
}

void XTemplatesList::SetAllExpanded(bool expanded) {
  for (int32_t i = 1; i <= itsSetPanes->GetCount(); ++i) {
    XTemplatesList1Pane* pane = itsSetPanes->GetItem(i);
    if (pane->GetSet() != nullptr) pane->SetExpanded(expanded);
  }
  // Once, after all panes have changed, because the columns depend on which sets are expanded.
  Relayout();
}

void XTemplatesList::DoKeyDown(KeyEventRecord* key, EventModifiers* modifiers) {
  // The current pane gets the key first, so the arrows move the selection also when the list
  // itself receives the keys. With no current pane the base class handles them.
  if (itsCurrentPane != nullptr && itsCurrentPane->HandleArrowKey(key, modifiers)) return;
  CPanorama::DoKeyDown(key, modifiers);
}

void XTemplatesList::ChangeSize(const IntRect& change, bool refresh) {
  // Relayout can set the bounds and so come back here. The base class runs before it, so that the
  // layout reads the new width.
  ++itsLayoutDepth;
  CPanorama::ChangeSize(change, refresh);
  // A relayout that resizes the list again (its scroll pane's bars coming
  // or going) stops after two levels.
  if (itsLayoutDepth <= 2) Relayout();
  --itsLayoutDepth;
}

void XTemplatesList::DrawContent(const IntRect& rect) {
  host::GraphicsContext* c = BeginPaneDrawing(this);
  if (c == nullptr) return;
  // Fills just the part to be redrawn; the panes draw their own headers and cells over it.
  c->SetFillColor(ToRGBA(IsDarkAppearance() ? itsDarkBackground : itsBackground));
  c->FillRect(host::Rect{static_cast<double>(rect.left), static_cast<double>(rect.top),
                         static_cast<double>(rect.right - rect.left), static_cast<double>(rect.bottom - rect.top)});
  EndDrawing(c);
}

void XTemplatesList::DoClick(const IntPoint&, const EventModifiers*) {
  if (!IsVisible() || !IsEnabledAndActive()) return;
  // A click on the bare background ends the selection. SetCurrentPane sends nothing itself, so the
  // command follows here, even if no pane was current before.
  SetCurrentPane(nullptr);
  if (CBureaucrat* up = GetSupervisor()) up->DoCommand(kCmdTemplateSelectionChanged);
}
