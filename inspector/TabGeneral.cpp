#include "inspector/TabGeneral.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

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

SPIRELLE_REGISTER_CLASS(XTabGeneral, XElTab)

namespace {

// The live titles of the tab's fields (string list 2403).
constexpr int32_t kGeneralTitles = 2403;
constexpr int32_t kFieldWidth = 60;
// Labels are made this wide, right-aligned, and fitted to their text.
constexpr int32_t kLabelWidth = 35;
constexpr int32_t kLabelLeft = 10;
// A preset pop-up of the compact variant, and its offset within a row.
constexpr int32_t kPresetPopupSize = 12;
constexpr int32_t kCompactPopupTop = 1;
// The preset-angle pop-up menus of the rotation field.
constexpr int16_t kRotationPresetsMenu = 207;
constexpr int16_t kRotationPresetsMenu2 = 212;
// A line's coordinates and its length stay within these.
constexpr double kLineCoordinateLimit = 16384;
// The font-size field's commands: edited, live.
constexpr CommandNumber kFontSizeCommand = 1090;
constexpr CommandNumber kFontSizeLiveCommand = 1091;

}  // namespace

XTabGeneral::XTabGeneral(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h,
                         int32_t v, int32_t horizontalSizing, int32_t verticalSizing)
    : XElTab(enclosure, supervisor, width, height, h, v, horizontalSizing, verticalSizing) {
  const int32_t controlSize = itsControlSize;
  auto field = [&](int32_t title, FieldFormat format) {
    XLiveText* f = NewLiveText(this, kFieldWidth, kGeneralTitles, title, 0, 0, controlSize);
    ApplyFieldFormat(f, format);
    return f;
  };
  itsCenterXText = field(28, FieldFormat::kUnit);
  itsCenterYText = field(30, FieldFormat::kUnit);
  itsStartXText = field(36, FieldFormat::kUnit);
  itsStartYText = field(38, FieldFormat::kUnit);
  itsEndXText = field(50, FieldFormat::kUnit);
  itsEndYText = field(52, FieldFormat::kUnit);
  itsRotationGradText = field(32, FieldFormat::kDegrees);
  itsWidthText = field(3, FieldFormat::kUnit);
  itsWidthText->SetButtonCommand(GetFieldCommand(InspectorField::kWidth));
  itsHeightText = field(24, FieldFormat::kUnit);
  itsRBeginText = field(7, FieldFormat::kUnit);
  itsREndText = field(9, FieldFormat::kUnit);
  itsStartTText = field(97, FieldFormat::kPercent);
  itsStartTText->SetButtonCommand(GetFieldCommand(InspectorField::kStartT));
  itsStartTText->SetLiveCommand(465);
  itsDeltaTText = field(99, FieldFormat::kPercent);
  itsDeltaTText->SetRange(0, 0, 0, 100000);
  itsStartArcText = field(43, FieldFormat::kDegrees);
  itsDeltaArcText = field(45, FieldFormat::kDegrees);
  itsSdvXText = field(64, FieldFormat::kUnit);
  itsSdvXText->SetButtonCommand(GetFieldCommand(InspectorField::kSdvX));
  itsSdvYText = field(56, FieldFormat::kUnit);
  itsSdvYText->SetButtonCommand(GetFieldCommand(InspectorField::kSdvY));
  itsRastXText = field(62, FieldFormat::kUnit);
  itsRastYText = field(54, FieldFormat::kUnit);
  itsFontSizeText = field(137, FieldFormat::kUnit);
  itsFontSizeText->SetRange(0, 0, 0.01, 1000);
  itsFontSizeText->SetButtonCommand(kFontSizeCommand);
  itsFontSizeText->SetLiveCommand(kFontSizeLiveCommand);

  auto popup = [&](int16_t menu) {
    return new XNoTitlePopupPane(menu, this, this, 20, 20, 0, 0, 0, 0, controlSize, kSizeFollowsLeft,
                                 kSizeFollowsTop);
  };
  itsCenterXModePopup = popup(250);
  itsCenterYModePopup = popup(251);
  itsWidthModePopup = popup(149);
  itsHeightModePopup = popup(150);
  itsHeightLinkPopup = popup(144);
  itsLineDefinedAsPopup = popup(141);
  auto presets = [&](int16_t menu) {
    ArrowPopupArgs args;
    args.enclosure = this;
    args.supervisor = this;
    args.width = args.height = kPresetPopupSize;
    args.controlSize = controlSize;
    auto* p = new XDegsPopupPane(menu, args);
    p->SetValueField(itsRotationGradText);
    return p;
  };
  itsRotationGradPopup = presets(kRotationPresetsMenu);
  itsRotationGradPopup2 = presets(kRotationPresetsMenu2);

  // The layout grid.
  itsRowTops[0] = GetPaneMarginV(controlSize) + GetIconButtonOffset(controlSize) - 4;
  for (int32_t r = 1; r < kGeneralRowCount; ++r)
    itsRowTops[r] = itsRowTops[r - 1] + GetRowSpacing(controlSize) + GetEditTextHeight(controlSize);
  itsPopupTop = kCompactPopupTop;
  itsPopupLeft = width - (GetPaneMarginH(controlSize) + kPresetPopupSize) - 1;
  itsFieldLeft = itsPopupLeft - (GetSmallGapH(controlSize) + kFieldWidth);
  itsLabelLeft = itsFieldLeft - (GetSmallGapH(controlSize) + GetLabelFieldGap(controlSize));

  auto label = [&](int32_t text, int32_t row) {
    return NewStringText(this, kLabelWidth, kGeneralTitles, text, kLabelLeft, itsRowTops[row - 1], controlSize,
                         kAlignRight, true, kSizeFollowsLeft);
  };
  itsWidthLabel = label(2, 1);
  itsHeightLabel = label(23, 2);
  itsRotationGradLabel = label(31, 3);
  itsCenterXLabel = label(27, 4);
  itsCenterYLabel = label(29, 5);
  itsStartXLabel = label(35, 4);
  itsStartYLabel = label(37, 5);
  itsEndXLabel = label(49, 6);
  itsEndYLabel = label(51, 7);
  itsLineDefinedAsLabel = label(48, 8);
  ShowAllValues(nullptr, nullptr, 0);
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

XNoTitlePopupPane* XTabGeneral::GetModePopup(InspectorPopup popup) const {
  switch (popup) {
    case InspectorPopup::kCenterXMode: return itsCenterXModePopup;
    case InspectorPopup::kCenterYMode: return itsCenterYModePopup;
    case InspectorPopup::kWidthMode: return itsWidthModePopup;
    case InspectorPopup::kHeightMode: return itsHeightModePopup;
    case InspectorPopup::kHeightLink: return itsHeightLinkPopup;
    case InspectorPopup::kLineDefinedAs: return itsLineDefinedAsPopup;
    default: return nullptr;
  }
}

void XTabGeneral::ShowAllValues(XElement* element, CDocument* document, int32_t) {
  itsInspectedDocument = document;
  SetElement(element);
  for (int32_t i = 0; i <= static_cast<int32_t>(InspectorField::kFontSize); ++i) {
    const auto f = static_cast<InspectorField>(i);
    XLiveText* field = GetField(f);
    if (field == nullptr) continue;
    const double v = element != nullptr ? ShownValueOf(element, f) : 0;
    field->SetValue(true, std::isnan(v) ? 0 : v);
  }
  // A value the element derives is shown locked.
  const bool referenceKind = element != nullptr && HasReferenceValues(element);
  auto mode = [&](XNoTitlePopupPane* popup, int32_t original, int32_t own, bool isOriginal) {
    popup->SelectItemByCommand(isOriginal ? original : own);
  };
  const bool ow = referenceKind && element->IsOriginalWidth != 0;
  const bool oh = referenceKind && element->IsOriginalHeight != 0;
  const bool ocx = referenceKind && element->IsOriginalCenterX != 0;
  const bool ocy = referenceKind && element->IsOriginalCenterY != 0;
  mode(itsWidthModePopup, kWidthOriginalItem, kWidthOwnItem, ow);
  mode(itsHeightModePopup, kHeightOriginalItem, kHeightOwnItem, oh);
  mode(itsCenterXModePopup, kCenterXOriginalItem, kCenterXOwnItem, ocx);
  mode(itsCenterYModePopup, kCenterYOriginalItem, kCenterYOwnItem, ocy);
  itsHeightLinkPopup->SelectItemByCommand(element != nullptr && element->IsHeight == 0 ? kHeightEqualsWidthItem
                                                                                      : kHeightGivenItem);
  const int32_t lineForm = element != nullptr ? std::clamp(element->LineDefinedAs, 0, 3) : 0;
  itsLineDefinedAsPopup->SelectItemByCommand(kLineDefinedAsFirstItem + lineForm);
  const bool heightFollows = element != nullptr && element->IsHeight == 0;
  LockField(itsWidthText, ow);
  LockField(itsHeightText, oh || (heightFollows && !referenceKind));
  LockField(itsCenterXText, ocx);
  LockField(itsCenterYText, ocy);
}

bool XTabGeneral::ApplyValues(XElement* element, int32_t) {
  if (element == nullptr) return false;
  bool changed = false;
  const bool referenceKind = HasReferenceValues(element);
  if (referenceKind) {
    auto modeOf = [](XNoTitlePopupPane* popup, int32_t original) {
      return popup->GetCurrentCommand() == original ? 1 : 0;
    };
    changed |= WriteInt(&element->IsOriginalWidth, modeOf(itsWidthModePopup, kWidthOriginalItem));
    changed |= WriteInt(&element->IsOriginalHeight, modeOf(itsHeightModePopup, kHeightOriginalItem));
    changed |= WriteInt(&element->IsOriginalCenterX, modeOf(itsCenterXModePopup, kCenterXOriginalItem));
    changed |= WriteInt(&element->IsOriginalCenterY, modeOf(itsCenterYModePopup, kCenterYOriginalItem));
  }
  // The height link and a line's form come before the fields: they decide
  // which fields the element takes.
  changed |= WriteInt(&element->IsHeight, itsHeightLinkPopup->GetCurrentCommand() == kHeightEqualsWidthItem ? 0 : 1);
  if (element->TypeC == kKindBaseLine) {
    const int32_t form = itsLineDefinedAsPopup->GetCurrentCommand() - kLineDefinedAsFirstItem;
    if (form >= 0 && form <= 3) changed |= WriteInt(&element->LineDefinedAs, form);
  }
  for (int32_t i = 0; i <= static_cast<int32_t>(InspectorField::kFontSize); ++i) {
    const auto f = static_cast<InspectorField>(i);
    XLiveText* field = GetField(f);
    if (field == nullptr) continue;
    // Locked fields show what the element derives; they write nothing.
    if (f == InspectorField::kWidth && referenceKind && element->IsOriginalWidth != 0) continue;
    if (f == InspectorField::kHeight && ((referenceKind && element->IsOriginalHeight != 0) ||
                                        (!referenceKind && element->IsHeight == 0)))
      continue;
    if (f == InspectorField::kCenterX && referenceKind && element->IsOriginalCenterX != 0) continue;
    if (f == InspectorField::kCenterY && referenceKind && element->IsOriginalCenterY != 0) continue;
    bool ok = true;
    const double v = field->GetValue(&ok);
    if (!ok) continue;
    changed |= WriteParameter(element, f, v);
  }
  return changed;
}

bool XTabGeneral::DoCommand(CommandNumber command, void* argument) {
  if (command >= kLineByStartPointItem && command <= kLineByEndPointsItem) {
    // A line's form: the tab lays itself out for the chosen form and fills
    // the fields that form shows from the line as it stands; the apply
    // then reads the form from the pop-up and the values from the fields.
    XElement* line = GetElement();
    const int32_t form = command - kLineDefinedAsFirstItem;
    if (line == nullptr || line->TypeC != kKindBaseLine || line->LineDefinedAs == form) return true;
    const int32_t current = line->LineDefinedAs;
    ArrangeLineForm(command);
    line->LineDefinedAs = current;
    FillLineFormFields(line, form);
    if (gElementInspector != nullptr) gElementInspector->DoCommand(kInspectorApplyLive);
    return true;
  }
  if (command == kFontSizeCommand || command == kFontSizeLiveCommand) {
    // The size reaches the text through the inspector's apply, which lays
    // it out again.
    if (gElementInspector != nullptr) gElementInspector->DoCommand(kInspectorApplyLive);
    return true;
  }
  return XElTab::DoCommand(command, argument);
}

// Layouts

void XTabGeneral::ArrangeForElement() {
  XElement* e = GetElement();
  if (e != nullptr && e->TypeC == kKindBaseLine) ArrangeBaseLine();
}

void XTabGeneral::ShowRow(int32_t row, const RowSpec& spec) {
  const int32_t top = itsRowTops[row - 1];
  spec.field->PlaceWithButton(itsFieldLeft, top, true);
  if (spec.liveTitle != 0) spec.field->SetLiveTitleFromResource(kGeneralTitles, spec.liveTitle);
  if (spec.ranged) spec.field->SetRange(0, 0, spec.minimum, spec.maximum);
  spec.field->SetEnabled(true);
  spec.field->Show();
  // Keyboard tabbing runs down the rows.
  if (spec.after != nullptr && GetSubviews() != nullptr) GetSubviews()->MoveItemAfter(spec.field, spec.after);
  if (spec.labelText != 0) {
    spec.label->SetTextFromResource(kGeneralTitles, spec.labelText);
    spec.label->FitSizeToText(false, 0);
  }
  spec.label->MoveTo(itsLabelLeft - spec.label->GetWidth(), top, true);
  spec.label->SetEnabled(true);
  spec.label->Show();
  if (spec.popup != nullptr) {
    spec.popup->MoveTo(itsPopupLeft, top + itsPopupTop, true);
    spec.popup->SetEnabled(true);
    spec.popup->Show();
  }
}

void XTabGeneral::ArrangeBaseLine() {
  XElement* e = GetElement();
  switch (e != nullptr ? e->LineDefinedAs : 0) {
    case 0: ArrangeLineByStartPoint(); break;
    case 1: ArrangeLineByEndPoint(); break;
    case 2: ArrangeLineByCenter(); break;
    case 3: ArrangeLineByEndPoints(); break;
    default: break;  // no sub-layout: the rows keep what they show
  }
  itsLineDefinedAsLabel->Hide();
  itsLineDefinedAsPopup->Show();
  for (CPane* p : {static_cast<CPane*>(itsRotationGradPopup), static_cast<CPane*>(itsWidthModePopup),
                   static_cast<CPane*>(itsHeightText), static_cast<CPane*>(itsHeightLabel),
                   static_cast<CPane*>(itsHeightLinkPopup), static_cast<CPane*>(itsHeightModePopup),
                   static_cast<CPane*>(itsCenterXModePopup), static_cast<CPane*>(itsCenterYModePopup)})
    p->Hide();
}

namespace {

// The row kinds of a line's sub-layouts (row 1 stays free).
enum class LineRow { kLength, kAngle, kStartX, kStartY, kEndX, kEndY, kCenterX, kCenterY };

}  // namespace

void XTabGeneral::ArrangeLineRows(const RowSpec (&rows)[4]) {
  for (int32_t i = 0; i < 4; ++i) {
    RowSpec spec = rows[i];
    // Each field after the field of the row above; the row-2 field stays.
    spec.after = i == 0 ? nullptr : rows[i - 1].field;
    ShowRow(i + 2, spec);
  }
}

void XTabGeneral::ArrangeLineForm(int32_t item) {
  const double l = kLineCoordinateLimit;
  auto rowOf = [&](LineRow kind) -> RowSpec {
    switch (kind) {
      case LineRow::kLength: return {itsWidthLabel, 33, itsWidthText, nullptr, 34, true, 0, l, nullptr};
      case LineRow::kAngle:
        return {itsRotationGradLabel, 0, itsRotationGradText, nullptr, 0, false, 0, 0, itsRotationGradPopup2};
      case LineRow::kStartX: return {itsStartXLabel, 35, itsStartXText, nullptr, 36, true, -l, l, nullptr};
      case LineRow::kStartY: return {itsStartYLabel, 37, itsStartYText, nullptr, 38, true, -l, l, nullptr};
      case LineRow::kEndX: return {itsEndXLabel, 49, itsEndXText, nullptr, 50, true, -l, l, nullptr};
      case LineRow::kEndY: return {itsEndYLabel, 51, itsEndYText, nullptr, 52, true, -l, l, nullptr};
      case LineRow::kCenterX: return {itsCenterXLabel, 27, itsCenterXText, nullptr, 28, true, -l, l, nullptr};
      case LineRow::kCenterY: return {itsCenterYLabel, 29, itsCenterYText, nullptr, 30, true, -l, l, nullptr};
    }
    return {};
  };
  auto arrange = [&](LineRow a, LineRow b, LineRow c, LineRow d) {
    const RowSpec rows[4] = {rowOf(a), rowOf(b), rowOf(c), rowOf(d)};
    ArrangeLineRows(rows);
  };
  auto hide = [](std::initializer_list<CPane*> panes) {
    for (CPane* p : panes) p->Hide();
  };
  switch (item) {
    case kLineByStartPointItem:
      arrange(LineRow::kLength, LineRow::kAngle, LineRow::kStartX, LineRow::kStartY);
      hide({itsCenterXText, itsCenterXLabel, itsCenterYText, itsCenterYLabel, itsEndXText, itsEndXLabel,
            itsEndYText, itsEndYLabel});
      break;
    case kLineByEndPointItem:
      arrange(LineRow::kLength, LineRow::kAngle, LineRow::kEndX, LineRow::kEndY);
      hide({itsCenterXText, itsCenterXLabel, itsCenterYText, itsCenterYLabel, itsStartXText, itsStartXLabel,
            itsStartYText, itsStartYLabel});
      break;
    case kLineByCenterItem:
      arrange(LineRow::kLength, LineRow::kAngle, LineRow::kCenterX, LineRow::kCenterY);
      HideEndPointControls();
      break;
    case kLineByEndPointsItem:
      arrange(LineRow::kStartX, LineRow::kStartY, LineRow::kEndX, LineRow::kEndY);
      hide({itsCenterXText, itsCenterXLabel, itsCenterYText, itsCenterYLabel, itsWidthText, itsWidthLabel,
            itsRotationGradPopup2, itsRotationGradLabel, itsRotationGradText});
      break;
    default: break;
  }
}

void XTabGeneral::ArrangeLineByStartPoint() { ArrangeLineForm(kLineByStartPointItem); }
void XTabGeneral::ArrangeLineByEndPoint() { ArrangeLineForm(kLineByEndPointItem); }
void XTabGeneral::ArrangeLineByCenter() { ArrangeLineForm(kLineByCenterItem); }
void XTabGeneral::ArrangeLineByEndPoints() { ArrangeLineForm(kLineByEndPointsItem); }

void XTabGeneral::HideEndPointControls() {
  for (CPane* p : {static_cast<CPane*>(itsStartXText), static_cast<CPane*>(itsStartXLabel),
                   static_cast<CPane*>(itsStartYText), static_cast<CPane*>(itsStartYLabel),
                   static_cast<CPane*>(itsEndXText), static_cast<CPane*>(itsEndXLabel),
                   static_cast<CPane*>(itsEndYText), static_cast<CPane*>(itsEndYLabel)})
    p->Hide();
}

void XTabGeneral::FillLineFormFields(const XElement* e, int32_t form) {
  const int32_t from = e->LineDefinedAs;
  const double w = e->Width;
  double s = 0, c = 1;
  SinCosOfDegrees(e->RotationGrad, &s, &c);
  auto put = [](XLiveText* x, XLiveText* y, double px, double py) {
    x->SetValue(true, px);
    y->SetValue(true, py);
  };
  if (from == 3) {
    // From two points: the length and angle between them.
    const double dx = e->EndX - e->StartX, dy = e->EndY - e->StartY;
    if (form <= 2) {
      itsWidthText->SetValue(true, std::hypot(dx, dy));
      itsRotationGradText->SetValue(true, std::atan2(dy, dx) * kRadToDeg);
    }
    if (form == 2) put(itsCenterXText, itsCenterYText, (e->StartX + e->EndX) / 2, (e->StartY + e->EndY) / 2);
    return;
  }
  // From one point, the length and the angle: a point at fraction t of the
  // line (start 0, centre 1/2, end 1) lies (t - t0) W (c, s) from the
  // defining point at t0.
  double px = 0, py = 0, t0 = 0;
  switch (from) {
    case 0: px = e->StartX, py = e->StartY, t0 = 0; break;
    case 1: px = e->EndX, py = e->EndY, t0 = 1; break;
    case 2: px = e->CenterX, py = e->CenterY, t0 = 0.5; break;
    default: return;
  }
  auto at = [&](XLiveText* x, XLiveText* y, double t) {
    const double k = (t - t0) * w;
    put(x, y, px + k * c, py + k * s);
  };
  if ((form == 0 || form == 3) && from != 0) at(itsStartXText, itsStartYText, 0);
  if ((form == 1 || form == 3) && from != 1) at(itsEndXText, itsEndYText, 1);
  if (form == 2) at(itsCenterXText, itsCenterYText, 0.5);
}
