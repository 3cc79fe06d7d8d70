// The General tab's group layout, the group settings it shows and applies
// (which paint the members share, how a compound path joins open paths),
// and the kind pop-ups at the top of the tab.
#include <initializer_list>

#include "element_kinds/Group.h"
#include "elements/Element.h"
#include "elements/ElementKinds.h"
#include "foundation/ClassInfo.h"
#include "inspector/ElemDialoging.h"
#include "inspector/FrequencyPopups.h"
#include "inspector/LiveText.h"
#include "inspector/PresetPopups.h"
#include "inspector/TabGeneral.h"
#include "widgets/ArrowPopupPane.h"
#include "widgets/CheckBox.h"
#include "widgets/IconTextButton.h"
#include "widgets/PopupPanes.h"
#include "widgets/StringText.h"
#include "widgets/ValuePopups.h"

namespace {

// Upper bound of the width and height rows; the rotation and centre rows pass 0 for both bounds.
constexpr double kSizeLimit = 16384;

// The join types of a compound path: items 40110 to 40114 for types 0 to 4.
constexpr int32_t kJoinTypeFirstItem = 40110;
// Both ends also serve as the range test when a type is shown and when it is applied, so a new
// type must extend this range and stay consecutive.
constexpr int32_t kJoinTypeLastItem = 40114;

// The kind pop-ups' items: a base's and a group's kinds, and a curve's item
// 2000 plus its kind (2099 for the test curve).
constexpr int32_t kBaseCircleItem = 2101;
constexpr int32_t kBaseCircleIcon = 5121;
constexpr int32_t kArtworkItem = 2173;
constexpr int32_t kPathsCollectionItem = 2174;
constexpr int32_t kCurveItemBase = 2000;
constexpr int32_t kCurveTestItem = 2099;

void HideAll(std::initializer_list<CPane*> panes) {
  for (CPane* p : panes) p->Hide();
}

// The unlocked branch only takes the dashed frame away. It does not enable the field, so the
// caller must have settled the enabled state before.
void LockIf(XLiveText* field, bool locked) {
  if (locked) {
    field->SetEnabled(false);
    field->SetDrawsEnabled(1);
    field->SetDashedFrame(true);
  } else {
    field->SetDashedFrame(false);
  }
}

struct KindLook {
  int32_t kind, item, icon;
};

// Items and icons follow no formula from the kind, so each kind needs its own entry here.
constexpr KindLook kBaseLooks[] = {
    {kKindBaseLine, 2102, 5101},   {kKindBaseCircle, 2101, 5121}, {kKindBaseSpiral, 2104, 5131},
    {kKindBaseSquare, 2103, 5111}, {kKindBaseSpline, 2105, 1253}, {kKindBasePath, 2106, 5141},
};
// Two square kinds share icon 5711; only the selected item tells them apart.
constexpr KindLook kCutLooks[] = {
    {kKindCutSquare, 2151, 5711},     {kKindCutLine, 2152, 5741},    {kKindCutTriangle60, 2153, 5731},
    {kKindCutTriangle90, 2154, 5721}, {kKindCutSquare2, 2156, 5711},
};
constexpr KindLook kGroupLooks[] = {
    {kKindGroup, 2171, 5601},
    {kKindCompoundPath, 2172, 5611},
    {kKindArtwork, 2173, 5621},
    {kKindPathsCollection, 2174, 5621},
};

// A curve's icons on one base and between two; 0: the pop-up is left as it
// is (the kind has no entry of that family).
struct CurveLook {
  int32_t kind, oneBaseIcon, twoBasesIcon;
};
// Kind 4 has no one-base icon and kinds 5 and 9 have none for two bases; those cases end in an
// early return in SetModeButtons.
constexpr CurveLook kCurveLooks[] = {
    {1, 5201, 5401}, {2, 5211, 5411}, {3, 5221, 5421}, {4, 0, 5481},     {5, 5291, 0},     {6, 5231, 5431},
    {7, 5261, 5461}, {8, 5271, 5471}, {9, 5281, 0},    {19, 5241, 5441}, {21, 5251, 5451}, {22, 5263, 5463},
};
// The other curve kinds take the plain wave's icons.
constexpr int32_t kPlainCurveIcon = 5201;
constexpr int32_t kPlainCurveIcon2 = 5401;

// The test curve is compared by itself because its menu item is not formed from its kind as the
// others' are.
bool IsCurveKind(int32_t k) {
  return (k >= kKindCurveSin && k <= kKindCurveZtar) || k == kKindCurveTest;
}

// Returns a pointer into the constant table, or null when the kind belongs to another family,
// which is how SetModeButtons moves on to its next branch.
template <size_t N>
const KindLook* FindLook(const KindLook (&looks)[N], int32_t kind) {
  for (const KindLook& l : looks)
    if (l.kind == kind) return &l;
  return nullptr;
}

void ShowKind(XArrowPopupPane* popup, int32_t item, int32_t icon) {
  popup->SelectItemByCommand(item);
  popup->SetIcons(icon, 0, 0, 0);
}

// Callers take null to mean that the element is not a group, and each has its own fallback for it.
XGroupObject* AsGroup(XElement* element) {
  return CheckedCast<XGroupObject>(element);
}

}  // namespace

// The kind pop-ups

void XTabGeneral::SetModeButtons() {
  XElement* e = GetElement();
  if (e == nullptr) {
    ShowKind(itsBaseKindPopup, kBaseCircleItem, kBaseCircleIcon);
    return;
  }
  // The kind comes from the global, while the element only supplies its second ancestor below, so
  // the two must describe the same element. A kind that matches no branch leaves the pop-ups
  // untouched.
  const int32_t k = gInspectedKind;
  if (const KindLook* l = FindLook(kBaseLooks, k)) {
    ShowKind(itsBaseKindPopup, l->item, l->icon);
  } else if (const KindLook* c = FindLook(kCutLooks, k)) {
    ShowKind(itsCutKindPopup, c->item, c->icon);
  } else if (k >= kKindCutFrameFirst && k <= kKindCutFrameLast) {
    // Frame kinds are numbered in step with their items: the first gives 2161, the third 2163. All
    // of them share one icon.
    ShowKind(itsCutKindPopup, 2161 + (k - kKindCutFrameFirst), 5701);
  } else if (const KindLook* g = FindLook(kGroupLooks, k)) {
    ShowKind(itsGroupKindPopup, g->item, g->icon);
    // Artwork and a paths collection keep no links into them: the choice
    // is open only while nothing depends on the group or its members.
    XElement* inspected = gElementInspector != nullptr ? gElementInspector->GetInspectedElement() : nullptr;
    // The references are looked up on the inspector's own element, not on the one GetElement
    // returned.
    if (inspected != nullptr) {
      // The answer is kept before the marks are cleared, so that none stay behind for a later
      // search.
      const bool free = !inspected->IsMarkedByReferenceTo(inspected, true);
      inspected->ClearAllMarks();
      // A plain group with references into it gets both items disabled. For a paths collection the
      // artwork item is left as it stands, and for artwork the collection item, so this test does
      // not govern a switch between those two.
      if (k != kKindPathsCollection) itsGroupKindPopup->EnableMenuCommand(kArtworkItem, free);
      if (k != kKindArtwork) itsGroupKindPopup->EnableMenuCommand(kPathsCollectionItem, free);
    }
  } else if (IsCurveKind(k)) {
    // The second ancestor decides both the icon column and which of the two curve pop-ups is set.
    // Kind 6 on one base gives item 2006 with icon 5231; between two bases it gives the same item
    // with 5431 on the second pop-up.
    const bool between = e->itsAncestor2 != nullptr;
    int32_t icon = between ? kPlainCurveIcon2 : kPlainCurveIcon;
    for (const CurveLook& l : kCurveLooks)
      if (l.kind == k) icon = between ? l.twoBasesIcon : l.oneBaseIcon;
    if (icon == 0) return;
    ShowKind(between ? itsCurveKindPopup2 : itsCurveKindPopup,
             k == kKindCurveTest ? kCurveTestItem : kCurveItemBase + k, icon);
  }
}

// The group layout

void XTabGeneral::ArrangeGroup() {
  XElement* e = GetElement();
  if (e == nullptr) return;
  // May be null even though the element is not, hence the null tests on the flags below.
  XGroupObject* g = AsGroup(e);
  const bool compound = e->IsCompoundPath();
  itsGroupKindPopup->Show();
  for (CPane* p :
       {static_cast<CPane*>(itsGroupSameLabel), static_cast<CPane*>(itsGroupSameStroke1Check),
        static_cast<CPane*>(itsGroupSameStrokeColorCheck), static_cast<CPane*>(itsGroupSameFill1Check),
        static_cast<CPane*>(itsGroupSameFillColorCheck), static_cast<CPane*>(itsGroupSameStrokeCheck)})
    compound ? p->Hide() : p->Show();
  for (CPane* p : {static_cast<CPane*>(itsGroupJoinLabel), static_cast<CPane*>(itsGroupJoinPathsCheck),
                   static_cast<CPane*>(itsGroupJoinTypePopup), static_cast<CPane*>(itsGroupJoinCloseCheck)})
    compound ? p->Show() : p->Hide();
  // What a group parent already imposes, and what the group's own stroke
  // or fill attributes already carry, is not the group's to choose.
  const bool sameStroke = g != nullptr && g->GroupHasSameStroke_1 != 0;
  const bool sameFill = g != nullptr && g->GroupHasSameFill_1 != 0;
  const bool joins = g != nullptr && g->GroupJoinOpenPathsDo != 0;
  itsGroupSameStroke1Check->SetEnabled(!e->GetGroupSharingStrokeAttributes() && !compound);
  // Sharing all stroke attributes includes the colour, so the colour box is closed while that flag
  // is set; ShowGroupValues then shows it ticked. Fill works the same way.
  itsGroupSameStrokeColorCheck->SetEnabled(!e->GetGroupSharingStrokeColor() && !compound && !sameStroke);
  itsGroupSameFill1Check->SetEnabled(!e->GetGroupSharingFillAttributes() && !compound);
  itsGroupSameFillColorCheck->SetEnabled(!e->GetGroupSharingFillColor() && !compound && !sameFill);
  itsGroupSameStrokeCheck->SetEnabled(!e->GetGroupSharingStrokeStyle() && !compound);
  itsGroupJoinPathsCheck->SetEnabled(compound);
  // The join type and the closing only matter while open paths are joined.
  itsGroupJoinTypePopup->SetEnabled(compound && joins);
  itsGroupJoinCloseCheck->SetEnabled(!compound || joins);

  const double l = kSizeLimit;
  // Each row names the field of the row before it, starting from null, so inserting or removing a
  // row means relinking the one after it.
  const RowSpec rows[] = {
      {1, itsWidthLabel, 2, itsWidthText, nullptr, 3, true, 0, l, itsWidthModePopup, true},
      {2, itsHeightLabel, 23, itsHeightText, itsWidthText, 24, true, 0, l, itsHeightModePopup, true},
      {3, itsRotationGradLabel, 0, itsRotationGradText, itsHeightText, 0, false, 0, 0, itsRotationGradPopup,
       true},
      {4, itsCenterXLabel, 27, itsCenterXText, itsRotationGradText, 28, false, 0, 0, itsCenterXModePopup,
       true},
      {5, itsCenterYLabel, 29, itsCenterYText, itsCenterXText, 30, false, 0, 0, itsCenterYModePopup, true},
  };
  ShowRows(rows);
  // The locks come after ShowRows, so they have the last word on these four fields. Rotation has
  // no such lock.
  LockIf(itsWidthText, e->IsOriginalWidth != 0);
  LockIf(itsHeightText, e->IsOriginalHeight != 0);
  LockIf(itsCenterXText, e->IsOriginalCenterX != 0);
  LockIf(itsCenterYText, e->IsOriginalCenterY != 0);
  itsHeightLinkPopup->Hide();
  // The layouts share one set of controls, so whatever another kind may have left visible is
  // hidden here.
  HideAll({itsBaseKindPopup, itsCurveKindPopup, itsCurveKindPopup2, itsRotationGradPopup2, itsFreqText,
           itsFreqLabel, itsFreqLabel2, itsFreqPopup, itsRatioText, itsRatioLabel, itsRatioPopup,
           itsLineDefinedAsLabel, itsLineDefinedAsPopup, itsDirectionLabel, itsForwardButton,
           itsReversedButton});
  HideCurveControls();
  HideEndPointControls();
  HidePathRangeControls();
  HideRadiusControls();
  HideCornerControls();
  HideRangeControls(true, true, true, true);
  HideCutControls();
  HideImageControls();
  HideTextControls();
  HideLineSetControls();
  HideRefractionFontControls();
  HideScreenControls();
}

// The group settings

void XTabGeneral::ShowGroupValues(XElement* element) {
  XGroupObject* g = AsGroup(element);
  // Without a group the boxes are cleared and the join type goes back to 0, so no values of an
  // earlier group remain on show.
  if (g == nullptr) {
    for (XCheckBox* c : {itsGroupSameStroke1Check, itsGroupSameStrokeColorCheck, itsGroupSameFill1Check,
                         itsGroupSameFillColorCheck, itsGroupSameStrokeCheck, itsGroupJoinPathsCheck,
                         itsGroupJoinCloseCheck})
      c->SetValue(0);
    itsGroupJoinTypePopup->SelectItemByCommand(kJoinTypeFirstItem);
    return;
  }
  // A compound path shares everything with its members.
  const bool compound = g->IsCompoundPath();
  // Turns any nonzero setting into 1. An imposed setting shows as ticked even when the group
  // itself stores 0.
  auto shown = [&](bool imposed, int32_t own) { return imposed || compound ? 1 : (own != 0 ? 1 : 0); };
  itsGroupSameStroke1Check->SetValue(shown(g->GetGroupSharingStrokeAttributes(), g->GroupHasSameStroke_1));
  itsGroupSameStrokeColorCheck->SetValue(
      shown(g->GetGroupSharingStrokeColor(), g->GroupHasSameStroke_1 != 0 ? 1 : g->GroupHasSameStrokeColor));
  itsGroupSameFill1Check->SetValue(shown(g->GetGroupSharingFillAttributes(), g->GroupHasSameFill_1));
  itsGroupSameFillColorCheck->SetValue(
      shown(g->GetGroupSharingFillColor(), g->GroupHasSameFill_1 != 0 ? 1 : g->GroupHasSameFillColor));
  itsGroupSameStrokeCheck->SetValue(shown(g->GetGroupSharingStrokeStyle(), g->GroupHasSameStroke));
  if (compound) {
    itsGroupJoinPathsCheck->SetValue(g->GroupJoinOpenPathsDo != 0 ? 1 : 0);
    itsGroupJoinCloseCheck->SetValue(g->GroupJoinOpenPathsClose != 0 ? 1 : 0);
    // Type 2 selects item 40112.
    const int32_t type = g->GroupJoinOpenPathsType;
    // A type the popup has no item for leaves it as it stands.
    if (type >= 0 && type <= kJoinTypeLastItem - kJoinTypeFirstItem)
      itsGroupJoinTypePopup->SelectItemByCommand(kJoinTypeFirstItem + type);
  } else {
    // The stored join settings of an ordinary group are not shown; ApplyGroupValues does not write
    // these zeros back.
    itsGroupJoinPathsCheck->SetValue(0);
    itsGroupJoinCloseCheck->SetValue(0);
    itsGroupJoinTypePopup->SelectItemByCommand(kJoinTypeFirstItem);
  }
}

// Writes the controls back into the group and returns whether a stored value really changed; an
// element that is not a group gives false.
bool XTabGeneral::ApplyGroupValues(XElement* element) {
  XGroupObject* g = AsGroup(element);
  if (g == nullptr) return false;
  bool changed = false;
  // Only a difference counts as a change. The boxes yield 0 or 1, so a stored 2 would show as
  // ticked and be rewritten as 1, which is reported as a change.
  auto put = [&](int32_t* stored, int32_t value) {
    if (*stored == value) return;
    *stored = value;
    changed = true;
  };
  auto on = [](XCheckBox* c) { return c->GetValue() != 0 ? 1 : 0; };
  const bool compound = g->IsCompoundPath();
  // A setting imposed from outside is shown, not the group's own: the
  // group keeps what it stores.
  if (!compound) {
    if (!g->GetGroupSharingStrokeAttributes()) put(&g->GroupHasSameStroke_1, on(itsGroupSameStroke1Check));
    // Tests the stroke flag as the line above has just left it, so the order matters. Ticking the
    // stroke box leaves the stored colour flag alone; unticking it stores the colour box as it
    // stands in the same apply.
    if (!g->GetGroupSharingStrokeColor() && g->GroupHasSameStroke_1 == 0)
      put(&g->GroupHasSameStrokeColor, on(itsGroupSameStrokeColorCheck));
    if (!g->GetGroupSharingFillAttributes()) put(&g->GroupHasSameFill_1, on(itsGroupSameFill1Check));
    if (!g->GetGroupSharingFillColor() && g->GroupHasSameFill_1 == 0)
      put(&g->GroupHasSameFillColor, on(itsGroupSameFillColorCheck));
    if (!g->GetGroupSharingStrokeStyle()) put(&g->GroupHasSameStroke, on(itsGroupSameStrokeCheck));
    // Leaves before the join settings, whose controls are merely reset for an ordinary group.
    return changed;
  }
  // A compound path shows its sharing boxes ticked whatever it stores, so only the join settings
  // are written and the sharing flags keep their values. Type and closing are stored even while
  // joining is off.
  put(&g->GroupJoinOpenPathsDo, on(itsGroupJoinPathsCheck));
  put(&g->GroupJoinOpenPathsClose, on(itsGroupJoinCloseCheck));
  const int32_t command = itsGroupJoinTypePopup->GetCurrentCommand();
  // A command outside the range, such as when no join item is selected, keeps the stored type;
  // 40113 stores 3.
  if (command >= kJoinTypeFirstItem && command <= kJoinTypeLastItem)
    put(&g->GroupJoinOpenPathsType, command - kJoinTypeFirstItem);
  return changed;
}
