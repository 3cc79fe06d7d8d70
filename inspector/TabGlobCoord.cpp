#include "inspector/TabGlobCoord.h"

#include <cmath>

#include "elements/Element.h"
#include "inspector/InspectorFieldValues.h"
#include "inspector/LiveText.h"
#include "widgets/PopupPanes.h"
#include "widgets/StringText.h"

SPIRELLE_REGISTER_CLASS(XTabGlobCoord, XElTab)

namespace {

// The texts of the tab (string list 2401).
constexpr int32_t kGlobCoordTexts = 2401;
constexpr int32_t kFieldWidth = 60;
constexpr int32_t kLabelWidth = 35;
// Labels end at their right edge.
constexpr int32_t kLabelAlignment = 4;

}  // namespace

XTabGlobCoord::XTabGlobCoord(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h,
                             int32_t v, int32_t horizontalSizing, int32_t verticalSizing)
    : XElTab(enclosure, supervisor, width, height, h, v, horizontalSizing, verticalSizing) {
  const int32_t controlSize = itsControlSize;
  itsGlobCenterTypePopup = new XNoTitlePopupPane(140, this, this, 20, 20, 0, 0, 0, 0, controlSize,
                                                 kSizeFollowsLeft, kSizeFollowsTop);
  auto field = [&](int32_t title, FieldFormat format) {
    XLiveText* f = NewLiveText(this, kFieldWidth, kGlobCoordTexts, title, 0, 0, controlSize);
    ApplyFieldFormat(f, format);
    return f;
  };
  itsSetWidthText = field(23, FieldFormat::kUnit);
  itsSetHeightText = field(25, FieldFormat::kUnit);
  itsRealRastXText = field(9, FieldFormat::kPercent);
  itsRealRastYText = field(11, FieldFormat::kPercent);
  itsRealSkewXText = field(13, FieldFormat::kDegrees);
  itsRealSkewYText = field(15, FieldFormat::kDegrees);
  itsRealPovorotGradText = field(3, FieldFormat::kDegrees);
  itsRealSdvXText = field(5, FieldFormat::kUnit);
  itsRealSdvYText = field(7, FieldFormat::kUnit);
  itsGlobCenterXText = field(18, FieldFormat::kUnit);
  itsGlobCenterYText = field(20, FieldFormat::kUnit);
  itsGlobCenterXLabel =
      NewStringText(this, kLabelWidth, kGlobCoordTexts, 17, 10, 10, controlSize, kLabelAlignment, false,
                    kSizeFollowsLeft);
  itsGlobCenterYLabel =
      NewStringText(this, kLabelWidth, kGlobCoordTexts, 19, 10, 10, controlSize, kLabelAlignment, false,
                    kSizeFollowsLeft);
  ShowValues(nullptr);
}

XTabGlobCoord::~XTabGlobCoord() = default;

XLiveText* XTabGlobCoord::GetField(InspectorField field) const {
  switch (field) {
    case InspectorField::kSetWidth: return itsSetWidthText;
    case InspectorField::kSetHeight: return itsSetHeightText;
    case InspectorField::kRealRastX: return itsRealRastXText;
    case InspectorField::kRealRastY: return itsRealRastYText;
    case InspectorField::kRealSkewX: return itsRealSkewXText;
    case InspectorField::kRealSkewY: return itsRealSkewYText;
    case InspectorField::kRealPovorotGrad: return itsRealPovorotGradText;
    case InspectorField::kRealSdvX: return itsRealSdvXText;
    case InspectorField::kRealSdvY: return itsRealSdvYText;
    case InspectorField::kGlobCenterX: return itsGlobCenterXText;
    case InspectorField::kGlobCenterY: return itsGlobCenterYText;
    default: return nullptr;
  }
}

void XTabGlobCoord::ShowValues(XElement* element) {
  SetElement(element);
  for (int32_t i = static_cast<int32_t>(InspectorField::kRealSdvX); i < static_cast<int32_t>(InspectorField::kCount);
       ++i) {
    const auto f = static_cast<InspectorField>(i);
    XLiveText* field = GetField(f);
    if (field == nullptr) continue;
    double v = element != nullptr ? ShownValueOf(element, f) : 0;
    // Without an element the scale fields show the identity.
    if (element == nullptr && (f == InspectorField::kRealRastX || f == InspectorField::kRealRastY)) v = 100;
    field->SetValue(true, std::isnan(v) ? 0 : v);
  }
  const bool own = element != nullptr && element->GlobCenterType != 0;
  itsGlobCenterTypePopup->SelectItemByCommand(own ? kGlobCenterOwnItem : kGlobCenterInheritedItem);
  // An inherited centre is shown and not edited.
  LockField(itsGlobCenterXText, !own);
  LockField(itsGlobCenterYText, !own);
}

bool XTabGlobCoord::ApplyValues(XElement* element) {
  if (element == nullptr) return false;
  bool changed =
      WriteInt(&element->GlobCenterType, itsGlobCenterTypePopup->GetCurrentCommand() == kGlobCenterOwnItem ? 1 : 0);
  for (int32_t i = static_cast<int32_t>(InspectorField::kRealSdvX); i < static_cast<int32_t>(InspectorField::kCount);
       ++i) {
    const auto f = static_cast<InspectorField>(i);
    XLiveText* field = GetField(f);
    if (field == nullptr) continue;
    if ((f == InspectorField::kGlobCenterX || f == InspectorField::kGlobCenterY) && element->GlobCenterType == 0)
      continue;
    bool ok = true;
    const double v = field->GetValue(&ok);
    if (ok) changed |= WriteParameter(element, f, v);
  }
  return changed;
}
