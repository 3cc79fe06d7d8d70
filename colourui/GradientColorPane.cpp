/*
 * Edits one gradient stop per row and sizes the scrolling list that holds such rows. A row's
 * ShowStop loads a stop into the colour well, the position and midpoint fields, the model icon and
 * the description; ApplyToStop reads the controls back. Both work on fractions of the gradient,
 * shown as percentages or as lengths. ShowStop leaves the length scale, the display mode and the
 * next stop's position in the row, and ApplyToStop converts with them, so it needs a preceding
 * ShowStop for the same stop.
 */
#include "colourui/GradientColorPane.h"

#include <algorithm>

#include "colour/Gradient.h"
#include "colour/SwatchWidgets.h"
#include "colourui/ColorMixerDirector.h"
#include "document/AppSettings.h"
#include "framework/Application.h"
#include "host/Graphics.h"
#include "platform/RectConversions.h"
#include "widgets/ColorWell.h"
#include "widgets/ControlMetrics.h"
#include "widgets/DecorativePanes.h"
#include "widgets/DialogTextWButton.h"
#include "widgets/IconTextButton.h"
#include "widgets/ScrollPane.h"
#include "widgets/StringText.h"

SPIRELLE_REGISTER_CLASS(XGradientColorPane, XPane)
SPIRELLE_REGISTER_CLASS(XGradientColorListPane, CPanorama)

namespace {

constexpr int32_t kGradientStrings = 5002;
constexpr int32_t kTextSpare = 27;
constexpr int32_t kTextMidpoint = 28;
constexpr int32_t kSeparatorStrings = 3002;
constexpr int32_t kTextDescription = 1;
constexpr int32_t kModelIcon = 6109;
constexpr int32_t kModelIconSize = 16;
// Limits of the midpoint as fractions of the distance from a stop to the next one, not of the
// whole gradient.
constexpr double kMidpointMinimum = 0.13;
constexpr double kMidpointMaximum = 0.87;

// This helper and the next two have fallbacks, so a row can be built and shown without an
// application or settings object.
int32_t ControlSize() { return gApplication != nullptr ? gApplication->GetControlSize() : kControlSizeSmall; }
int32_t AppDecimals() { return gAppSettings != nullptr ? gAppSettings->Digits : 4; }
int32_t AppUnit() { return gAppSettings != nullptr ? gAppSettings->Units : 1; }

// Makes a field for the position or the midpoint. The percent style and the range 0 to 100 are
// only starting values, since ShowStop sets mode and range again for each stop.
XDialogTextWButton* NewRowField(CView* enclosure, CBureaucrat* supervisor, int32_t h, int32_t v, int32_t cs) {
  auto* field = new XDialogTextWButton(enclosure, supervisor, XGradientColorPane::kFieldWidth, GetEditTextHeight(cs),
                                       h, v, kSizeFollowsLeft, kSizeFollowsTop, false, 0, cs, 1);
  field->SetNumeric(true);
  field->SetDecimals(2, 0);
  field->SetQuietErrors(true);
  field->SetRevertOnError(true);
  field->SetRange(0, 0, 0, 100);
  field->SetPercentStyle(true);
  // Button, arrow keys and Return all send one command, so a handler cannot tell from the command
  // number which of the row's two fields changed.
  field->SetButtonCommand(kGradientRowFieldChanged);
  field->SetArrowKeyCommand(kGradientRowFieldChanged, true);
  field->SetReturnSendsCommand(true);
  return field;
}

// Length mode: the preferences' decimals and unit with its name; percent
// mode: two decimals and the percent suffix.
void SetFieldMode(XDialogTextWButton* field, bool lengths) {
  if (lengths) {
    field->SetDecimals(AppDecimals(), 0);
    field->SetPercentStyle(false);
    field->SetDisplayUnit(AppUnit(), 0);
    field->SetUnitLabelMode(true);
  } else {
    field->SetDecimals(2, 0);
    field->SetDisplayUnit(0, 0);
    field->SetUnitLabelMode(false);
    field->SetPercentStyle(true);
  }
}

}  // namespace

// Lays the row out from left to right, with x as the running edge, then fits the pane to the
// result. The width and height passed in therefore do not survive; the position and sizing do.
XGradientColorPane::XGradientColorPane(int32_t embedded, CPane*, CView* enclosure, CBureaucrat* supervisor,
                                       int32_t width, int32_t height, int32_t h, int32_t v, int32_t horizontalSizing,
                                       int32_t verticalSizing)
    : XPane(enclosure, supervisor, width, height, h, v, horizontalSizing, verticalSizing) {
  SetMouseSensitive(true);
  SetClickTakesTarget(true);
  const int32_t cs = ControlSize();
  const int32_t left = GetGroupSpacingH(cs), top = GetGroupSpacingV(cs) / 2;
  const int32_t gap = GetSmallGapH(cs);
  // Leaves 20 units inside the well's border and insets: with a thickness of 3 and an inset of 2
  // the side would be 27.
  const int32_t side = GetImageWellThickness() + 2 * GetWellContentInset() + 20;
  itsWell = new XColorWell(this, this, side, side, left, top, kSizeFollowsLeft, kSizeFollowsTop, 1);
  itsWell->SetDropCommand(kGradientRowWellDrop);
  itsWell->SetDoubleClickCommand(kGradientRowWellDoubleClick);
  itsWell->itsColorsOnly = 1;
  itsWell->itsAcceptsGradients = 0;
  int32_t x = left + side + gap;
  const int32_t fieldHeight = GetEditTextHeight(cs);
  const int32_t labelHeight = GetStaticTextHeight(cs);
  // Shares its place with the position field, so it is hidden before that field is put there.
  itsSpareLabel = new XStringText(this, this, kFieldWidth, labelHeight, x, top + 3, kSizeFollowsLeft, kSizeFollowsTop,
                                  nullptr, true, cs, 1);
  itsSpareLabel->SetTextFromResource(kGradientStrings, kTextSpare);
  itsSpareLabel->Hide();
  itsPositionField = NewRowField(this, this, x, top, cs);
  x += kFieldWidth + gap;
  itsMidpointLabel = new XStringText(this, this, 10, labelHeight, x, top + 3, kSizeFollowsLeft, kSizeFollowsTop,
                                     nullptr, true, cs, 1);
  itsMidpointLabel->SetTextFromResource(kGradientStrings, kTextMidpoint);
  itsMidpointLabel->FitSizeToText(false, 0);
  x += itsMidpointLabel->GetWidth() + gap;
  itsMidpointField = NewRowField(this, this, x, top, cs);
  itsMidpointField->Hide();
  // From here x is the pane's full width, with a right margin equal to the left one.
  x += kFieldWidth + left;
  const int32_t second = top + fieldHeight + GetRowSpacing(cs);
  const int32_t textLeft = left + side + gap;
  itsModelButton = new XIconTextButton(this, this, kButtonInert, kBezelNone, 0, 0, 0, kModelIcon, 0, 0, 0,
                                       kModelIconSize, kModelIconSize, textLeft, second, kSizeFollowsLeft,
                                       kSizeFollowsTop, 0, 8, false, false, cs);
  // The width is chosen so that the text ends at the midpoint field's right edge, but is never
  // below 40.
  itsDescriptionLabel =
      new XStringText(this, this, std::max(40, x - textLeft - kModelIconSize - gap - left), labelHeight,
                      textLeft + kModelIconSize + gap, second, kSizeFollowsLeft, kSizeFollowsTop, nullptr, true, cs, 1);
  itsDescriptionLabel->SetTextFromResource(kSeparatorStrings, kTextDescription);
  // The taller of the well and the second line decides the height, with the top margin repeated
  // below.
  const int32_t bottom = std::max(top + side, second + std::max(kModelIconSize, labelHeight)) + top;
  // ChangeSize takes differences, not sizes: a pane made 10 high that needs 60 gets 50.
  ChangeSize(IntRect{0, 0, bottom - GetHeight(), x - GetWidth()}, false);
  itsLengthScale = 100;
  itsNextPosition = 0;
  if (embedded != 0) ApplyAppearance();
}

XGradientColorPane::~XGradientColorPane() = default;

// Handles only the double click on the well, which hands the well's colour to the mixer. It counts
// as handled even when there is no mixer.
bool XGradientColorPane::DoCommand(CommandNumber command, void* argument) {
  if (command == kGradientRowWellDoubleClick) {
    if (gColorMixer != nullptr) {
      xColorObj colour;
      itsWell->GetColor(&colour);
      gColorMixer->ShowColor(&colour);
      gColorMixer->SelectWindow();
    }
    return true;
  }
  // Field changes and drops on the well are not applied here; they go on through the base class,
  // and the stop changes only when ApplyToStop is called.
  return XPane::DoCommand(command, argument);
}

// A null next means there is no following stop, which hides the midpoint controls. The stop is
// only read, so a midpoint outside the limits is clamped on screen but not in the stop.
void XGradientColorPane::ShowStop(const xGradientColorPoint* stop, const xGradientColorPoint* next, int32_t percent,
                                  double lengthScale) {
  if (stop == nullptr) return;
  itsLengthScale = lengthScale;
  const double p = stop->itsPosition;
  itsPosition = p;
  bool editable = false;
  double span = 0;
  if (next != nullptr) {
    itsNextPosition = next->itsPosition;
    span = itsNextPosition - p;
    // A midpoint has an effect only between two stops that lie apart and differ.
    editable = span > 0 && !stop->IsEqual(next, false);
    itsMidpointLabel->Show();
    itsMidpointField->Show();
  } else {
    itsNextPosition = p;
    itsMidpointLabel->Hide();
    itsMidpointField->Hide();
  }
  itsWell->SetColor(stop, 0);
  if (XCachedCGImage* icon = stop->GetModelIcon()) itsModelButton->InstallIcons(icon, icon, icon, icon);
  xCFStringHandler description;
  stop->GetSwatchNameOrDescription(&description);
  if (itsDescriptionLabel->SetText(&description) != 0) itsDescriptionLabel->Refresh();
  // Length mode needs a positive scale, which also keeps ApplyToStop from dividing by zero.
  itsLengthMode = percent == 0 && lengthScale > 0;
  SetFieldMode(itsPositionField, itsLengthMode);
  SetFieldMode(itsMidpointField, itsLengthMode);
  const double m = stop->itsMidpoint;
  if (itsLengthMode) {
    const double L = lengthScale;
    itsPositionField->SetRange(0, 0, 0, L);
    itsPositionField->SetValue(true, p * L);
    // The midpoint is shown as a place along the whole length. With p 0.2, span 0.4 and L 200 the
    // limits are 50.4 and 109.6, and a midpoint of 0.5 shows as 80.
    const double low = (p + kMidpointMinimum * span) * L, high = (p + kMidpointMaximum * span) * L;
    itsMidpointField->SetRange(0, 0, low, high);
    // A next stop lying before this one makes the span negative and low greater than high;
    // std::clamp requires ordered limits, hence min and max.
    itsMidpointField->SetValue(true, std::clamp((p + m * span) * L, std::min(low, high), std::max(low, high)));
  } else {
    itsPositionField->SetRange(0, 0, 0, 100);
    itsPositionField->SetValue(true, p * 100);
    itsMidpointField->SetRange(0, 0, kMidpointMinimum * 100, kMidpointMaximum * 100);
    itsMidpointField->SetValue(true, std::clamp(m * 100, kMidpointMinimum * 100, kMidpointMaximum * 100));
  }
  itsMidpointLabel->SetEnabled(editable);
  itsMidpointField->SetEnabled(editable);
}

// Takes over at most one change per call, trying colour, then position, then midpoint, and returns
// whether the stop changed. A true result can leave later fields unread.
bool XGradientColorPane::ApplyToStop(xGradientColorPoint* stop) {
  if (stop == nullptr) return false;
  xColorObj colour;
  itsWell->GetColor(&colour);
  colour.SetSwatchName(nullptr);
  if (!stop->IsEqual(&colour, true)) {
    // Copies the colour part only; the stop keeps its position and midpoint.
    stop->xColorObj::CopyFrom(&colour);
    if (XCachedCGImage* icon = stop->GetModelIcon()) itsModelButton->InstallIcons(icon, icon, icon, icon);
    xCFStringHandler description;
    stop->GetSwatchNameOrDescription(&description);
    if (itsDescriptionLabel->SetText(&description) != 0) itsDescriptionLabel->Refresh();
    return true;
  }
  bool ok = true;
  const double shown = itsPositionField->GetValue(&ok);
  // An unreadable position is skipped and the midpoint is still tried.
  if (ok) {
    // Both modes give a fraction: 50 on a length of 200 and 25 percent are each 0.25.
    const double position = itsLengthMode ? shown / itsLengthScale : shown * 0.01;
    if (position != stop->itsPosition) {
      stop->itsPosition = position;
      // In length mode the midpoint field still holds a place worked out from the old position.
      // Moving the stop from 0.2 to 0.3 with the next at 0.6 would turn a shown 80 of 200 from 0.5
      // into 0.33, so ShowStop must run before the next read.
      return true;
    }
  }
  // Stays at 0.5 when the midpoint field is hidden or disabled, so such a stop has any other
  // midpoint reset.
  double midpoint = 0.5;
  if (itsMidpointField->IsVisible() && itsMidpointField->IsEnabled()) {
    ok = true;
    const double value = itsMidpointField->GetValue(&ok);
    if (!ok) return false;
    if (itsLengthMode) {
      const double span = itsNextPosition - stop->itsPosition;
      // Reverses ShowStop's conversion: 80 of 200 is 0.4, and (0.4 - 0.2) / 0.4 gives 0.5.
      midpoint = span > 0 ? (value / itsLengthScale - stop->itsPosition) / span : 0.5;
    } else {
      midpoint = value * 0.01;
    }
  }
  if (midpoint == stop->itsMidpoint) return false;
  stop->itsMidpoint = midpoint;
  return true;
}

void XGradientColorPane::ApplyAppearance() {
  if (gApplication == nullptr) return;
  for (CPane* control : {static_cast<CPane*>(itsSpareLabel), static_cast<CPane*>(itsMidpointLabel),
                         static_cast<CPane*>(itsDescriptionLabel), static_cast<CPane*>(itsPositionField),
                         static_cast<CPane*>(itsMidpointField), static_cast<CPane*>(itsWell)})
    if (control != nullptr) gApplication->ApplyLookToButton(control);
}

// ---------------------------------------------------------------------------
// The list

XGradientColorListPane::XGradientColorListPane(CView* scrollPane, CBureaucrat* supervisor, int32_t width,
                                               int32_t height, int32_t h, int32_t v, int32_t horizontalSizing,
                                               int32_t verticalSizing)
    : CPanorama(scrollPane, supervisor, width, height, h, v, horizontalSizing, verticalSizing) {
  // The enclosure need not be a scroll pane; without one the scroll units are simply not set.
  if (auto* scroller = dynamic_cast<CScrollPane*>(scrollPane)) scroller->SetScrollUnits(10, 19);
  SetMouseSensitive(true);
}

XGradientColorListPane::~XGradientColorListPane() = default;

// Keeps the caller's pointer without copying or owning the list, so the list must outlive its use
// here.
void XGradientColorListPane::SetRowList(CPtrArray<XGradientColorPane>* rows) { itsRows = rows; }

// Fits the list to a content height H within a limit R and returns the height left visible. H 300
// with R 200 overflows and gives 200; R of zero or less means no limit and gives 300. Without a
// box the pane itself is resized to H.
int32_t XGradientColorListPane::ArrangeRows(int32_t H, int32_t R) {
  if (itsBox == nullptr) {
    ChangeSize(IntRect{0, 0, H - GetHeight(), 0}, false);
    return H;
  }
  itsOverflow = R > 0 && R < H ? 1 : 0;
  itsBoxDrawsBottom = itsOverflow != 0;
  itsBox->SetSides(false, itsOverflow != 0, false, false);
  const int32_t visible = itsOverflow != 0 ? R : H;
  // The box is one unit taller than the visible part, 201 for 200; the argument is again a
  // difference.
  itsBox->ChangeSize(IntRect{0, 0, visible + 1 - itsBox->GetHeight(), 0}, false);
  const IntRect bounds = GetBounds();
  if (bounds.bottom - bounds.top != H || bounds.right - bounds.left != GetWidth())
    SetBounds(IntRect{0, 0, H, GetWidth()});
  // Comes after the bounds are set, so the list starts at the top of its new extent.
  ScrollToTop(false);
  Refresh();
  return visible;
}

void XGradientColorListPane::DrawContent(const IntRect& rect) {
  CPanorama::DrawContent(rect);
  // The translucent tint is laid on only while the rows overflow, after the base class has drawn.
  if (itsOverflow == 0) return;
  host::GraphicsContext* c = BeginDrawing();
  if (c == nullptr) return;
  host::Rect frame = GetFrameCGRect();
  SnapCGRectToPixelCentres(&frame, false, false, false);
  if (itsDark != 0 || IsDarkAppearance())
    c->SetFillColor(host::RGBA{0, 0, 0, 0.2});
  else
    c->SetFillColor(host::RGBA{1, 1, 1, 0.5});
  c->FillRect(frame);
  EndDrawing(c);
}

// Returns false, leaving bounds untouched, while the rows overflow. Otherwise the area is the
// frame widened by 5 on each side: 0, 0, 100, 200 becomes -5, -5, 105, 205.
bool XGradientColorListPane::GetDrawBounds(IntRect* bounds) {
  if (itsBoxDrawsBottom || bounds == nullptr) return false;
  IntRect frame{0, 0, 0, 0};
  GetFrame(&frame);
  *bounds = IntRect{frame.top - 5, frame.left - 5, frame.bottom + 5, frame.right + 5};
  return true;
}
