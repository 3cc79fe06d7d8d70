#include "inspector/TabGeneral.h"

#include <algorithm>
#include <cmath>

#include "element_kinds/TextCommon.h"
#include "elements/Element.h"
#include "elements/ElementAngles.h"
#include "elements/ElementKinds.h"
#include "inspector/ElemDialoging.h"
#include "inspector/InspectorFieldValues.h"
#include "inspector/LiveText.h"
#include "widgets/PopupPanes.h"

SPIRELLE_REGISTER_CLASS(XTabGeneral, XElTab)

namespace {

// The live titles of the tab's fields (string list 2403).
constexpr int32_t kGeneralTitles = 2403;
constexpr int32_t kFieldWidth = 60;
// The font-size field's commands: edited, live.
constexpr CommandNumber kFontSizeCommand = 1090;
constexpr CommandNumber kFontSizeLiveCommand = 1091;

}  // namespace

XTabGeneral::XTabGeneral(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height,
                         int32_t controlSize)
    : XElTab(enclosure, supervisor, width, height, controlSize) {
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
  if (command == kFontSizeCommand || command == kFontSizeLiveCommand) {
    // The size reaches the text through the inspector's apply, which lays
    // it out again.
    if (gElementInspector != nullptr) gElementInspector->DoCommand(kInspectorApplyCommand);
    return true;
  }
  return XElTab::DoCommand(command, argument);
}
