/*
 * Edits one stripe in a row of controls, with an outer and an inner side built alike. ShowStripe
 * fills the controls from a stripe and ApplyToStripe reads them back, so between the two calls the
 * controls hold the current values. A change arrives in DoCommand, which first brings the pane's
 * own controls up to date and then sends kCmdApplyStripes to the supervisor. The add and remove
 * buttons are views of the list, so the pane has to place, enable, hide and delete them itself.
 * The pane is also the source of its own drag and offers a record that the list resolves.
 */
#include "tools/RefractionFontPane.h"

#include <algorithm>
#include <memory>

#include "colour/Paint.h"
#include "colour/PlatformColorBridge.h"
#include "colour/SwatchWidgets.h"
#include "document/AppSettings.h"
#include "element_kinds/RefractionFont.h"
#include "foundation/StringHandler.h"
#include "framework/DragEntries.h"
#include "framework/Window.h"
#include "inspector/LiveText.h"
#include "platform/DrawingPrimitives.h"
#include "platform/RectConversions.h"
#include "tools/RefractionFontCommands.h"
#include "tools/RefractionFontDirector.h"
#include "widgets/Appearance.h"
#include "widgets/CheckBox.h"
#include "widgets/ColorWell.h"
#include "widgets/ControlMetrics.h"
#include "widgets/DecorativePanes.h"
#include "widgets/IconTextButton.h"
#include "widgets/PopupPanes.h"
#include "widgets/StringText.h"
#include "widgets/ValuePopups.h"

SPIRELLE_REGISTER_CLASS(XRefractionFontPane, XPane)

using namespace refraction_font;

// A paint well that can also be emptied (a stripe side without a paint).
class XStripePaintWell : public XColorWell {
 public:
  using XColorWell::XColorWell;
  // Replaces the contents of the existing paint object and not the object itself, so itsPaint must
  // not be null.
  void Clear() {
    xGradient_or_xColor empty;
    itsPaint->CopyFrom(&empty, false);
    Refresh();
  }
};

namespace {

constexpr int32_t kFieldMinimum = 60;
constexpr int32_t kPresetButtonSide = 12;
// Upper limit for the height and for both distance fields; the stroke width fields get no range.
constexpr double kLengthLimit = 1000;
constexpr int32_t kMiniSize = 2;
constexpr int32_t kSelectionColour = 535;
constexpr double kCornerRadius = 4;

void SetVisible(CPane* pane, bool on) {
  if (pane == nullptr) return;
  if (on) pane->Show();
  else pane->Hide();
}
void Enable(CPane* pane, bool on) {
  if (pane != nullptr) pane->SetEnabled(on);
}
double FieldValue(XLiveText* field) {
  bool ok = true;
  return field->GetValue(&ok);
}

}  // namespace

// Works in a fixed order: the row buttons, the field width measured with a throwaway pop-up, the
// two sides built at 0, 0, then the coordinates from the measured widths, and last the pane's own
// size. Each stage reads results of the ones before it.
XRefractionFontPane::XRefractionFontPane(XRefractionFontDirector* director, CView* encloser,
                                         CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h,
                                         int32_t v, int32_t horizontalSizing, int32_t verticalSizing)
    : XPane(encloser, supervisor, width, height, h, v, horizontalSizing, verticalSizing), itsDirector(director) {
  const int32_t s = itsControlSize;
  const int32_t m = GetPaneMarginH(s);
  // The buttons are enclosed by the list so that they can hang over the pane's edges, yet
  // supervised by this pane so that their commands arrive here. A supervisor that is not a view
  // makes the encloser take the list's part.
  auto* list = dynamic_cast<CView*>(supervisor);
  if (list == nullptr) list = encloser;
  itsAddButton = new XIconTextButton(list, this, kButtonPush, kBezelNone, 0, 0, kCmdAddStripe, kAddImage, kAddImage,
                                     kAddImage, kAddImage, 16, 16, 0, 0, kSizeScrollsWithContent,
                                     kSizeScrollsWithContent, 0, 0, false, false, s);
  itsAddButton->SetHelpTextFromResource(kTexts, 2);
  itsRemoveButton = new XIconTextButton(list, this, kButtonPush, kBezelNone, 0, 0, kCmdRemoveStripe, kRemoveImage,
                                        kRemoveImage, kRemoveImage, kRemoveImage, 16, 16, 0, 0,
                                        kSizeScrollsWithContent, kSizeScrollsWithContent, 0, 0, false, false, s);
  itsRemoveButton->SetHelpTextFromResource(kTexts, 3);

  // The field width: what an override pop-up fitted to its menu leaves
  // beside a preset button, at least the minimum.
  {
    const int32_t b = kPresetButtonSide, sg = GetSmallGapH(s);
    auto* probe = new XNoTitlePopupPane(kOverrideMenu, this, this, b + 2 * sg + kFieldMinimum, GetPopupButtonHeight(s),
                                        0, 0, 2, 0, s, kSizeFollowsLeft, kSizeFollowsTop);
    // With a small gap of 4, a pop-up that fits itself to 120 leaves 120 - 12 - 8 = 100 for the
    // field, while one of 70 would leave 50 and is raised to 60. BuildSide reverses the sum, so
    // its override pop-up spans exactly a field, its gaps and a preset button.
    itsFieldWidth = std::max(kFieldMinimum, probe->GetWidth() - b - 2 * sg);
    delete probe;
  }
  itsHeightField = NewLiveText(this, itsFieldWidth, kTexts, 5, s);
  itsHeightField->SetRange(0, 0, 0, kLengthLimit);
  itsHeightField->SetRequiresDigits(true);
  itsHeightField->SetUnitLabelMode(true);
  // BuildSide reads itsFieldWidth, so the measurement above has to be finished.
  BuildSide(&itsOuter, false);
  BuildSide(&itsInner, true);

  // Rows and columns.
  const int32_t eh = GetEditTextHeight(s), rs = GetRowSpacing(s), mv = GetPaneMarginV(s);
  const int32_t sg = GetSmallGapH(s), lg = GetLabelFieldGap(s);
  const int32_t b = kPresetButtonSide;
  const int32_t f = itsFieldWidth;
  // Six row tops: check box and height, angle, distance, override, paint well with the width, and
  // the paint's name. If mv is 10, rs 6 and eh 19, the first five are 13, 38, 63, 88 and 113. The
  // sixth uses the tighter mini spacing, as the name belongs to the well beside it.
  int32_t y[6];
  y[0] = mv + 3;
  for (int32_t r = 1; r <= 4; ++r) y[r] = y[r - 1] + rs + eh;
  y[5] = y[4] + eh + GetRowSpacing(kMiniSize) - 2;
  itsFullHeight = y[5] + GetPopupButtonHeight(s) + rs;

  auto widest = [](const StripeSideControls& side) {
    return std::max({side.activeBox->GetWidth(), side.distanceLabel->GetWidth(), side.angleLabel->GetWidth(),
                     side.overrideLabel->GetWidth(), side.paintWell->GetWidth()});
  };
  // Only the outer side is measured. The inner labels come from the same text items, and its own
  // check box is dealt with separately below.
  const int32_t w1 = widest(itsOuter);
  // Right-aligns the labels to labelEdge, starts the fields after it and returns the left edge of
  // the preset buttons, from which the caller derives what comes next. The inner check box is left
  // out because it is aligned to the left.
  auto placeSide = [&](StripeSideControls& side, int32_t labelEdge, bool inner) {
    const int32_t v0 = labelEdge + sg + lg, p0 = v0 + f + sg;
    if (!inner) side.activeBox->MoveTo(labelEdge - side.activeBox->GetWidth(), y[0], false);
    side.angleLabel->MoveTo(labelEdge - side.angleLabel->GetWidth(), y[1], false);
    side.angleField->MoveTo(v0, y[1], false);
    side.anglePopup->MoveTo(p0, y[1] + 1, false);
    side.distanceLabel->MoveTo(labelEdge - side.distanceLabel->GetWidth(), y[2], false);
    side.distanceField->MoveTo(v0, y[2], false);
    side.overrideLabel->MoveTo(labelEdge - side.overrideLabel->GetWidth(), y[3], false);
    side.overridePopup->MoveTo(labelEdge + lg, y[3] - 1, false);
    side.paintWell->MoveTo(labelEdge - side.paintWell->GetWidth(), y[4] - 3 - GetImageWellThickness(), false);
    // The absolute and the percentage controls share one place, since SetStrokeType shows only one
    // pair at a time. The paint's name and its placeholder share theirs in the same way.
    side.widthField->MoveTo(v0, y[4], false);
    side.percentField->MoveTo(v0, y[4], false);
    side.widthPopup->MoveTo(p0, y[4] + 1, false);
    side.percentPopup->MoveTo(p0, y[4] + 1, false);
    side.paintIcon->MoveTo(labelEdge + lg, y[5] - 3, false);
    side.paintName->MoveTo(labelEdge + lg + side.paintIcon->GetWidth() + 3, y[5], false);
    side.paintPlaceholder->MoveTo(labelEdge + lg + side.paintIcon->GetWidth() + 3, y[5], false);
    return p0;
  };
  const int32_t l1 = w1 + 2 * m;
  const int32_t p1 = placeSide(itsOuter, l1, false);
  itsHeightField->MoveTo(l1 + sg + lg, y[0], false);
  const int32_t sep = p1 + b + 1 + m;
  itsSeparator = new XThemeSeparator(this, this, 3, itsFullHeight - 2 * mv, sep, mv, kSizeFollowsLeft,
                                     kSizeFollowsTop);
  const int32_t i0 = sep + 3 + m;
  // The inner check box has its row to itself and may run across label, field and preset button.
  // With b 12, sg 4, lg 2 and f 100 those take 13 + 8 + 2 + 100 = 123, so a box 180 wide needs a
  // label column of just 57 and a w1 of 80 wins, while a box of 220 needs 97 and widens the
  // column.
  const int32_t w2 = std::max(w1, itsInner.activeBox->GetWidth() - (b + 1 + 2 * sg + lg + f));
  itsInner.activeBox->MoveTo(i0, y[0], false);
  const int32_t p2 = placeSide(itsInner, i0 + w2, true);
  SetSize(p2 + b + 1 + 3 * m, itsFullHeight);
  // Needs the final size, because both positions are derived from the pane's width and height.
  PlaceRowButtons(false);
  // A drag source only: drops over a pane go on to the list, which decides
  // where the dragged pane goes.
  SetDragRoles(true, false, 0);
  SetKeepsDropTarget(true);
  SetMouseSensitive(true);
}

// Creates the controls of one side without placing them. The sides differ only in the check box,
// the commands that switch between width and percentage, and the double-click command of the well,
// so a new control normally needs one entry here and one in the constructor's placeSide.
void XRefractionFontPane::BuildSide(StripeSideControls* side, bool inner) {
  const int32_t s = itsControlSize;
  const int32_t f = itsFieldWidth;
  auto label = [&](int32_t item) { return NewStringText(this, 140, kTexts, item, 0, 0, s, kAlignRight, true, 0); };
  auto field = [&](int32_t item, bool length) {
    XLiveText* field = NewLiveText(this, f, kTexts, item, s);
    if (length) field->SetUnitLabelMode(true);
    return field;
  };
  ArrowPopupArgs preset;
  preset.enclosure = this;
  preset.supervisor = this;
  preset.width = 12;
  preset.height = 12;
  preset.bezelMode = 5;
  preset.horizontalSizing = kSizeFollowsLeft;
  preset.verticalSizing = kSizeFollowsTop;
  preset.controlSize = s;

  side->activeBox = inner ? NewCheckBox(this, 1, kTexts, 6, kCmdInnerActive, s, 0, 0, kSizeFollowsLeft)
                          : NewCheckBox(this, 1, kTexts, 4, kCmdApplyStripes, s, 0, 0, kSizeFollowsLeft);
  side->angleLabel = label(9);
  side->angleField = field(10, false);
  side->angleField->SetSuffixStyleA(true);
  side->anglePopup = new XDegsPopupPane(kAngleMenu, preset);
  side->anglePopup->SetValueField(side->angleField);
  side->distanceLabel = label(7);
  side->distanceField = field(8, true);
  side->distanceField->SetRange(0, 0, 0, kLengthLimit);
  side->distanceField->SetRequiresDigits(true);
  side->overrideLabel = label(19);
  side->overridePopup = new XNoTitlePopupPane(kOverrideMenu, this, this, 12 + 2 * GetSmallGapH(s) + f,
                                              GetPopupButtonHeight(s), 0, 0, 0, 0, s, kSizeFollowsLeft,
                                              kSizeFollowsTop);
  side->widthField = field(12, true);
  side->widthPopup = new XStrokesPopupPane(false, false, preset);
  side->widthPopup->SetValueField(side->widthField);
  side->percentField = field(12, false);
  side->percentField->SetPercentStyle(true);
  side->percentPopup = new XPercentsPopupPane(kPercentMenu, preset);
  side->percentPopup->SetValueField(side->percentField);
  // The switch between an absolute width and a percentage of the distance.
  side->widthPopup->InsertMenuSeparator(1000);
  side->widthPopup->InsertMenuItemFromResource(inner ? kCmdInnerWidthAsPercent : kCmdWidthAsPercent, kTexts, 17,
                                               1000);
  side->percentPopup->InsertMenuSeparator(1000);
  side->percentPopup->InsertMenuItemFromResource(inner ? kCmdInnerWidthAsAbsolute : kCmdWidthAsAbsolute, kTexts, 18,
                                                 1000);
  const int32_t wellSide = 20 + 2 * GetWellContentInset() + GetImageWellThickness();
  side->paintWell = new XStripePaintWell(this, this, wellSide, wellSide, 0, 0, kSizeFollowsLeft, kSizeFollowsTop, 0);
  // Both wells report a drop with the same command, because the labels of both sides are refreshed
  // together. Opening a paint has to know the side, so there the commands differ.
  side->paintWell->SetDropCommand(kCmdPaintDropped);
  side->paintWell->SetDoubleClickCommand(inner ? kCmdOpenInnerPaint : kCmdOpenPaint);
  const int32_t mini = GetStaticTextHeight(kMiniSize);
  side->paintIcon = new XIconTextButton(this, this, kButtonPush, kBezelNone, 0, 0, 0, 6109, 6109, 6109, 6109, mini,
                                        mini, 0, 0, kSizeFollowsLeft, kSizeFollowsTop, 0, 0, false, false, s);
  side->paintName = new XStringText(this, this, 12 + f, mini, 0, 0, kSizeFollowsLeft, kSizeFollowsTop, nullptr, true,
                                    2, 1);
  // The name starts with the same text as the placeholder and is replaced by UpdatePaintLabels
  // once the well has a paint; the placeholder keeps it.
  side->paintName->SetTextFromResource(3002, 1);
  side->paintPlaceholder = new XStringText(this, this, 12 + f, mini, 0, 0, kSizeFollowsLeft, kSizeFollowsTop,
                                           nullptr, true, 2, 1);
  side->paintPlaceholder->SetTextFromResource(3002, 1);
}

XRefractionFontPane::~XRefractionFontPane() {
  // The buttons are views of the list.
  delete itsAddButton;
  delete itsRemoveButton;
}

int32_t XRefractionFontPane::GetOverrideKind(bool inner) const {
  const int32_t kind = OverrideKindOfCommand((inner ? itsInner : itsOuter).overridePopup->GetCurrentCommand());
  // A current command that stands for no override kind counts as kind 0.
  return kind < 0 ? 0 : kind;
}

// The choice is stored nowhere but in the visibility of the controls: 0 is an absolute width, 1 a
// percentage of the distance. Hiding widthPopup for another reason would therefore change the
// stripe's data.
int32_t XRefractionFontPane::GetStrokeType(bool inner) const {
  return (inner ? itsInner : itsOuter).widthPopup->IsVisible() ? 0 : 1;
}

void XRefractionFontPane::SetStrokeType(StripeSideControls* side, int32_t type) {
  SetVisible(side->widthField, type == 0);
  SetVisible(side->widthPopup, type == 0);
  SetVisible(side->percentField, type != 0);
  SetVisible(side->percentPopup, type != 0);
}

// Fills one side from a stripe's values. When no stripe is present, the values passed are ignored
// in favour of zeros, no override and the percentage controls. The pointer must refer to an
// xGradient_or_xColor or be null, since it is cast without a check.
void XRefractionFontPane::ShowSide(StripeSideControls* side, bool present, int32_t active, double distance,
                                   double angle, int32_t overrideKind, int32_t strokeType, double width,
                                   double percentage, const void* paintPointer) {
  const auto* paint = static_cast<const xGradient_or_xColor*>(paintPointer);
  side->activeBox->SetValue(present && active != 0 ? 1 : 0);
  side->distanceField->SetValue(true, present ? distance : 0);
  side->angleField->SetValue(true, present ? angle : 0);
  side->overridePopup->SelectItemByCommand(present ? CommandOfOverrideKind(overrideKind) : kCmdOverrideNone);
  side->widthField->SetValue(true, present ? width : 0);
  side->percentField->SetValue(true, present ? percentage : 0);
  SetStrokeType(side, present ? strokeType : 1);
  // A paint object with neither a colour nor a gradient counts as no paint, just like a null
  // pointer.
  const bool hasPaint = present && paint != nullptr && (paint->itsColor != nullptr || paint->itsGradient != nullptr);
  if (hasPaint) {
    side->paintWell->SetPaint(paint, 0);
  } else {
    side->paintWell->Clear();
  }
  // Only the text for no paint is set here; an existing paint gets its name from
  // UpdatePaintLabels, which has to run afterwards.
  if (!hasPaint) side->paintName->SetTextFromResource(3002, 1);
  // ShowStripe runs SetControlsEnabled after this, and there the override kind decides the icon's
  // visibility again.
  SetVisible(side->paintIcon, hasPaint);
}

// Loads a stripe into the controls, or blanks and disables them for null. The stripe itself is not
// kept, so changes reach it only through ApplyToStripe.
void XRefractionFontPane::ShowStripe(const XRefractionFontStripe* stripe, int32_t, bool several) {
  itsMaskElement = nullptr;
  // Cleared so that the next BecomeTarget reports to the list again even if the pane was selected
  // before.
  itsSelected = 0;
  ShowRemoveButton(several);
  const bool present = stripe != nullptr;
  itsHeightField->SetValue(true, present ? stripe->StripeHeight : 0);
  if (present) {
    ShowSide(&itsOuter, true, stripe->IsActive, stripe->DistanceBetween, stripe->Angle, stripe->StrokeOverride,
             stripe->StrokeType, stripe->StrokeWidth, stripe->StrokePerCentage, stripe->StrokeColor);
    ShowSide(&itsInner, true, stripe->IsActive_In, stripe->DistanceBetween_In, stripe->Angle_In,
             stripe->StrokeOverride_In, stripe->StrokeType_In, stripe->StrokeWidth_In, stripe->StrokePerCentage_In,
             stripe->StrokeColor_In);
    UpdatePaintLabels();
    // Must come after both sides are filled, since it reads the override pop-ups and the inner
    // check box to decide which controls can be used.
    SetControlsEnabled(true);
    // No control shows this element; it is remembered only so that ApplyToStripe can hand it back.
    itsMaskElement = stripe->MaskObj;
  } else {
    ShowSide(&itsOuter, false, 0, 0, 0, 0, 1, 0, 0, nullptr);
    ShowSide(&itsInner, false, 0, 0, 0, 0, 1, 0, 0, nullptr);
    SetControlsEnabled(false);
  }
  if (GetHeight() != itsFullHeight) SetSize(GetWidth(), itsFullHeight);
  PlaceRowButtons(true);
  // The lengths show the preferences' units with their digits (height and
  // distances the length unit, widths the stroke unit); angles and
  // percentages take the digits only. Read at every showing, so a change
  // in the preferences reaches the next stripe shown.
  const AppSettings defaults;
  // Default settings stand in while no preferences are loaded. They are declared in this scope
  // because the reference may point at them until the end.
  const AppSettings& settings = gAppSettings != nullptr ? *gAppSettings : defaults;
  const int32_t digits = settings.Digits;
  itsHeightField->SetDisplayUnit(settings.Units, 1);
  itsHeightField->SetDecimals(digits, 1);
  for (StripeSideControls* side : {&itsOuter, &itsInner}) {
    side->distanceField->SetDisplayUnit(settings.Units, 1);
    side->widthField->SetDisplayUnit(settings.StrokeUnits, 1);
    for (XLiveText* field : {side->distanceField, side->widthField, side->angleField, side->percentField})
      field->SetDecimals(digits, 1);
  }
}

// Writes the controls into the stripe; the helper's reference parameters make each side store
// straight into its own set of members. The order inside matters: the distance is read before the
// width and the percentage are matched to it.
void XRefractionFontPane::ApplyToStripe(XRefractionFontStripe* stripe) {
  if (stripe == nullptr) return;
  stripe->StripeHeight = FieldValue(itsHeightField);
  stripe->IsActive = itsOuter.activeBox->GetValue() != 0 ? 1 : 0;
  auto side = [&](StripeSideControls& c, double& distance, double& angle, int32_t& overrideKind,
                  int32_t& strokeType, double& width, double& percentage, xGradient_or_xColor*& paint) {
    distance = FieldValue(c.distanceField);
    angle = FieldValue(c.angleField);
    const int32_t kind = OverrideKindOfCommand(c.overridePopup->GetCurrentCommand());
    // A pop-up command that stands for no kind gives a negative number and leaves the stripe's
    // kind as it was.
    if (kind >= 0 && kind != overrideKind) overrideKind = kind;
    strokeType = c.widthPopup->IsVisible() ? 0 : 1;
    width = FieldValue(c.widthField);
    percentage = FieldValue(c.percentField);
    // A stripe without a paint object gets one here, even when the well is empty. The stripe then
    // holds an empty paint instead of null, which ShowSide shows in the same way.
    if (paint == nullptr) paint = new xGradient_or_xColor();
    paint->CopyFrom(c.paintWell->GetPaintObject(), false);
    // The width and the percentage of the distance agree: the shown one
    // leads.
    if (strokeType == 1) {
      // A distance of 20 at 25 percent gives a width of 5. The result also goes into the hidden
      // width field, so switching to absolute starts from the matching number.
      width = distance * percentage * 0.01;
      c.widthField->SetValue(true, width);
    } else if (distance > 0) {
      // A width of 4 at a distance of 16 gives 25 percent. A distance of 0 skips this branch,
      // which avoids the division and leaves the percentage as read from its field.
      percentage = width / distance * 100;
      c.percentField->SetValue(true, percentage);
    }
  };
  side(itsOuter, stripe->DistanceBetween, stripe->Angle, stripe->StrokeOverride, stripe->StrokeType,
       stripe->StrokeWidth, stripe->StrokePerCentage, stripe->StrokeColor);
  stripe->IsActive_In = itsInner.activeBox->GetValue() != 0 ? 1 : 0;
  side(itsInner, stripe->DistanceBetween_In, stripe->Angle_In, stripe->StrokeOverride_In, stripe->StrokeType_In,
       stripe->StrokeWidth_In, stripe->StrokePerCentage_In, stripe->StrokeColor_In);
  stripe->MaskObj = itsMaskElement;
}

// Enables the side in two steps: distance, angle and override follow the flag alone, while stroke
// and paint controls also need an override kind that uses them. The kind comes from the pop-up, so
// its choice must be set before the call.
void XRefractionFontPane::EnableSide(StripeSideControls* side, bool on) {
  const int32_t kind = GetOverrideKind(side == &itsInner);
  for (CPane* p : {static_cast<CPane*>(side->distanceLabel), static_cast<CPane*>(side->distanceField),
                   static_cast<CPane*>(side->angleLabel), static_cast<CPane*>(side->angleField),
                   static_cast<CPane*>(side->anglePopup), static_cast<CPane*>(side->overrideLabel),
                   static_cast<CPane*>(side->overridePopup)})
    Enable(p, on);
  const bool width = on && OverrideHasWidth(kind);
  const bool paint = on && OverrideHasPaint(kind);
  // The hidden pair is switched along with the visible one, so that changing between width and
  // percentage needs SetStrokeType only and no new pass through here.
  for (CPane* p : {static_cast<CPane*>(side->widthField), static_cast<CPane*>(side->widthPopup),
                   static_cast<CPane*>(side->percentField), static_cast<CPane*>(side->percentPopup)})
    Enable(p, width);
  for (CPane* p : {static_cast<CPane*>(side->paintWell), static_cast<CPane*>(side->paintName),
                   static_cast<CPane*>(side->paintPlaceholder), static_cast<CPane*>(side->paintIcon)})
    Enable(p, paint);
  // The name and the placeholder lie at the same spot, so exactly one of them is shown.
  SetVisible(side->paintName, paint);
  SetVisible(side->paintIcon, paint);
  SetVisible(side->paintPlaceholder, !paint);
}

// Also serves as the refresh after a change of override or of the inner check box, when it is
// called with true. The row buttons are included because they are not subviews of this pane.
void XRefractionFontPane::SetControlsEnabled(bool on) {
  SetEnabled(on);
  Enable(itsAddButton, on);
  Enable(itsRemoveButton, on);
  Enable(itsHeightField, on);
  Enable(itsOuter.activeBox, on);
  EnableSide(&itsOuter, on);
  Enable(itsInner.activeBox, on);
  // The inner side depends on its own check box, which stays enabled above so that it can be
  // ticked again. The outer side does not depend on its box and can be edited while that is off.
  EnableSide(&itsInner, on && itsInner.activeBox->GetValue() != 0);
}

// Takes the paints from the wells and not from a stripe, so it works after loading a stripe and
// after a drop alike.
void XRefractionFontPane::UpdatePaintLabels() {
  for (StripeSideControls* side : {&itsOuter, &itsInner}) {
    const xGradient_or_xColor* paint = side->paintWell->GetPaintObject();
    if (paint == nullptr || (paint->itsColor == nullptr && paint->itsGradient == nullptr)) {
      side->paintName->SetTextFromResource(3002, 1);
      continue;
    }
    xCFStringHandler name;
    paint->GetLabelOrDescription(&name, true);
    side->paintName->SetText(&name);
    const int32_t icon = paint->GetIconID();
    // An icon number of 0 leaves the previous icon in place.
    if (icon != 0) side->paintIcon->SetIcons(icon, icon, icon, icon);
  }
}

// Adds the pane's own position because the buttons use the list's coordinates. For a pane at 0,
// 100 that is 300 wide and 150 high, with margin 10 and buttons of 16, the add button goes to 137,
// 243 and straddles the bottom edge at 250; the remove button goes to 273, 167. ShowInsertionMark
// in the list repeats the horizontal formula of the add button, so the two must change together.
void XRefractionFontPane::PlaceRowButtons(bool refresh) {
  const int32_t m = GetPaneMarginH(itsControlSize);
  int32_t h = 0, v = 0;
  GetPosition(&h, &v);
  if (itsRemoveButton != nullptr)
    itsRemoveButton->PlaceAt(h + GetWidth() - 2 * m - itsRemoveButton->GetWidth() / 2 + 1,
                             v + (GetHeight() - itsRemoveButton->GetHeight()) / 2, refresh);
  if (itsAddButton != nullptr)
    itsAddButton->PlaceAt(h + (GetWidth() - m - itsAddButton->GetWidth()) / 2,
                          v + GetHeight() - itsAddButton->GetWidth() / 2 + 1, refresh);
}

void XRefractionFontPane::ShowRemoveButton(bool on) { SetVisible(itsRemoveButton, on); }

// ShowStripe disables a pane that has no stripe, which also keeps it from being dragged.
bool XRefractionFontPane::CanDragRow() { return IsEnabledAndActive(); }

// Handles the commands of the pane's controls and of its two row buttons. In the cases that change
// something, the pane's own state is settled before kCmdApplyStripes goes up, so whoever answers
// it can read finished controls. Without a supervisor the sends do nothing.
bool XRefractionFontPane::DoCommand(CommandNumber command, void* argument) {
  CBureaucrat* up = GetSupervisor();
  auto send = [&](CommandNumber c) {
    if (up != nullptr) up->DoCommand(c, nullptr);
  };
  switch (command) {
    case kCmdAddStripe:
      if (itsDirector == nullptr) return true;
      // The duplicate is requested before the apply command is sent, so that the answer to it can
      // take the new pane into account.
      itsDirector->DuplicateStripePane(this);
      send(kCmdApplyStripes);
      return true;
    case kCmdRemoveStripe:
      // The director hides the pane at once and deletes it once this event
      // is over: the button that sent the command belongs to it.
      if (itsDirector == nullptr) return true;
      itsDirector->RemoveStripePane(this);
      send(kCmdApplyStripes);
      return true;
    case kCmdInnerActive:
    case kCmdOverrideNone:
    case kCmdOverrideWidth:
    case kCmdOverridePaint:
    case kCmdOverrideBoth:
      // Rechecks which controls the new override kind or the inner check box leaves usable.
      SetControlsEnabled(true);
      send(kCmdApplyStripes);
      send(kCmdOverrideChanged);
      return true;
    case kCmdPaintDropped:
      UpdatePaintLabels();
      send(kCmdApplyStripes);
      return true;
    case kCmdOpenPaint:
    case kCmdOpenInnerPaint: {
      // The well's paint opens in its mixer (a gradient in the gradient
      // mixer, a colour in the colour mixer); an empty well opens nothing,
      // and nothing reaches the inspector: the stripe is unchanged.
      const StripeSideControls& side = command == kCmdOpenInnerPaint ? itsInner : itsOuter;
      const xGradient_or_xColor* paint = side.paintWell->GetPaintObject();
      SwatchMixers* mixers = GetSwatchMixers();
      if (mixers != nullptr && paint != nullptr && (paint->itsColor != nullptr || paint->itsGradient != nullptr))
        mixers->OpenPaintInMixer(paint);
      return true;
    }
    case kCmdApplyStripes:
      send(kCmdApplyStripes);
      return true;
    case kCmdWidthAsAbsolute:
      // Has to precede the send: ApplyToStripe reads the visibility to decide whether the width or
      // the percentage leads.
      SetStrokeType(&itsOuter, 0);
      send(kCmdApplyStripes);
      return true;
    case kCmdWidthAsPercent:
      SetStrokeType(&itsOuter, 1);
      send(kCmdApplyStripes);
      return true;
    case kCmdInnerWidthAsAbsolute:
      SetStrokeType(&itsInner, 0);
      send(kCmdApplyStripes);
      return true;
    case kCmdInnerWidthAsPercent:
      SetStrokeType(&itsInner, 1);
      send(kCmdApplyStripes);
      return true;
    default:
      return XPane::DoCommand(command, argument);
  }
}

bool XRefractionFontPane::BecomeTarget() {
  const bool became = XPane::BecomeTarget();
  // Sent after the inherited call, when the command chain has its new state, because the list
  // derives the selection from that chain. A pane already marked as selected skips it.
  if (itsSelected == 0 && GetSupervisor() != nullptr) GetSupervisor()->DoCommand(kCmdSelectionMayChange, nullptr);
  return became;
}

void XRefractionFontPane::Notify(CBureaucrat* sender, NoticeCode code, intptr_t value1, intptr_t value2,
                                 intptr_t value3) {
  XPane::Notify(sender, code, value1, value2, value3);
  // A notice may mean that the target moved into or out of one of the pane's fields. The list
  // compares before it acts, so a notice without such a change costs no redraw.
  if (GetSupervisor() != nullptr) GetSupervisor()->DoCommand(kCmdSelectionMayChange, nullptr);
}

// Returns 0 for a disabled pane or an inactive window, 1 for a selected pane and 2 for a plain
// one. The first test wins, so a selected pane loses its tint while its window is inactive. A pane
// without a window counts as active.
int32_t XRefractionFontPane::GetBackgroundState() {
  CWindow* window = GetWindow();
  const bool active = window == nullptr || window->IsActive();
  if (!active || !IsEnabled()) return 0;
  return itsSelected != 0 ? 1 : 2;
}

void XRefractionFontPane::DrawContent(const IntRect&) {
  host::GraphicsContext* context = BeginDrawing();
  if (context == nullptr) return;
  const int32_t m = GetPaneMarginH(itsControlSize);
  host::Rect r = GetFrameCGRect();
  r.x += m;
  // Leaves one margin on the left and two on the right. At width 300 and margin 10 the box ends at
  // 280, and the remove button, centred at 281, sits on its edge.
  r.width -= 3 * m;
  r.height -= 1;
  SnapCGRectToPixelCentres(&r, false, false, true);
  host::RGBA stroke{0.5, 0.5, 0.5, 0.5}, fill{0.5, 0.5, 0.5, 0.15};
  switch (GetBackgroundState()) {
    case 0:
      // Both alphas are half of the plain ones, so the grey stays and only fades.
      stroke.alpha = 0.25;
      fill.alpha = 0.075;
      break;
    case 1: {
      AppearanceState look{};
      FillAppearanceStateForPane(&look, this);
      ThemeRGBA c{};
      GetThemeColor(kSelectionColour, &c, &look);
      stroke = host::RGBA{c.red, c.green, c.blue, 0.5};
      fill = host::RGBA{c.red, c.green, c.blue, 0.1};
      break;
    }
    default:
      break;
  }
  context->SetLineWidth(1);
  context->SetFillColor(fill);
  context->SetStrokeColor(stroke);
  context->BeginPath();
  AddRoundedRectToPath(context, 0, kCornerRadius, r);
  context->FillAndStrokePath();
  EndDrawing(context);
}

// Moving the pane does not carry the buttons along, since they are its neighbours in the list and
// not its subviews.
void XRefractionFontPane::Offset(int32_t dh, int32_t dv, bool refresh) {
  XPane::Offset(dh, dv, refresh);
  PlaceRowButtons(refresh);
}

// Remembers which buttons were showing, so that a remove button hidden by ShowRemoveButton is not
// brought back afterwards. Each call needs its restore before the next one: a second call in a row
// would record both as hidden.
void XRefractionFontPane::HideButtonsForDragImage() {
  itsSavedButtonFlags[0] = itsAddButton != nullptr && itsAddButton->IsVisible() ? 1 : 0;
  itsSavedButtonFlags[1] = itsRemoveButton != nullptr && itsRemoveButton->IsVisible() ? 1 : 0;
  SetVisible(itsAddButton, false);
  SetVisible(itsRemoveButton, false);
}

void XRefractionFontPane::RestoreButtonsAfterDragImage() {
  SetVisible(itsAddButton, itsSavedButtonFlags[0] != 0);
  SetVisible(itsRemoveButton, itsSavedButtonFlags[1] != 0);
}

// Offers the pane under a token, adds the token's record to the drag and then tries to draw an
// image. The enclosure is stored with the pane, and the list checks that it is that enclosure
// before accepting the record.
bool XRefractionFontPane::ProvideRowDrag(DragSession* session, const IntPoint& point) {
  if (session == nullptr) return false;
  OfferRecord record{};
  OfferItem(OfferedKind::kStripePane,
            std::make_shared<StripePaneDragItem>(StripePaneDragItem{this, GetEnclosure()}), GetEnclosure(), &record);
  if (record.token == 0) return false;
  if (AddDragEntry(&session->entries, 0, nullptr, kStripePaneDragType, &record, sizeof record) == 0) {
    // Without an entry in the drag nobody can redeem the token, so the offer is taken back instead
    // of continuing to name this pane.
    WithdrawOffer(&record);
    return false;
  }
  const int32_t m = GetPaneMarginH(itsControlSize);
  IntRect image;
  // The same width as the part drawn below: at width 300 and margin 10 the image is 271 wide and
  // shows the pane from 10 to 281, leaving out the empty margins.
  SetIntRect(image, 0, 0, GetWidth() - 3 * m + 1, GetHeight());
  if (host::GraphicsContext* c = BeginDragImage(image)) {
    // The pane as it is drawn, without the list's buttons over its edges.
    if (GetSupervisor() != nullptr) GetSupervisor()->DoCommand(kCmdHideButtonsForImage, nullptr);
    DrawForDragImage(IntRect{0, m, GetHeight(), GetWidth() - 2 * m + 1}, c, false, false);
    if (GetSupervisor() != nullptr) GetSupervisor()->DoCommand(kCmdRestoreButtons, nullptr);
    // The image starts one margin inside the pane, so a press at 50 with margin 10 shifts it by
    // -40 and the row stays under the pointer where it was grabbed.
    EndDragImage(session, true, -(point.h - m), -point.v);
  }
  // The drag counts as provided even when no image could be begun, because the record is already
  // in the session.
  return true;
}

bool XRefractionFontPane::CanStartDrag(const IntPoint&, const EventModifiers*) { return CanDragRow(); }

bool XRefractionFontPane::ProvideDragData(DragSession* session, const IntPoint& point, const EventModifiers*) {
  return ProvideRowDrag(session, point);
}
