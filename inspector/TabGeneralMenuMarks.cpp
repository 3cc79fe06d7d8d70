// The marks of the General tab's pop-ups that stand for a kind or an option
// of the inspected text (size kind, line-spacing and tracking kinds, the
// spacing option, the baseline kind, the characters' rotation type) and the
// screen's remove-white item. They are not kept while the tab shows an
// element: they are set from the element as the menu opens, then the base
// update runs.
#include "element_kinds/TextCommon.h"
#include "element_kinds/TextOnCurve.h"
#include "elements/Element.h"
#include "foundation/ClassInfo.h"
#include "framework/Bureaucrat.h"
#include "framework/PopupMenu.h"
#include "inspector/LiveText.h"
#include "inspector/PresetPopups.h"
#include "inspector/TabGeneral.h"
#include "inspector/TabGeneralTextItems.h"
#include "widgets/ArrowPopupPane.h"
#include "widgets/ValuePopups.h"

using namespace text_items;

namespace {

// A preset is matched by its stored value, and its command names the item that gets selected for
// it.
struct Preset {
  double value;
  int32_t command;
};
// The items of the spacing and tracking values in force: the same values
// the preset commands put into the fields.
constexpr Preset kSpacingAbsoluteTable[] = {{0, 6560}, {1, 6561}, {5, 6562}, {10, 6563}, {15, 6564}, {20, 6565}};
// Looked up with the Em spacing, unlike the absolute table, which is looked up with the plain
// spacing: an Em spacing of 25 selects item 6553.
constexpr Preset kSpacingOnCurveTable[] = {{0, 6550},  {10, 6551},  {20, 6552},  {25, 6553},
                                           {50, 6554}, {100, 6555}, {150, 6556}, {200, 6557}};
constexpr Preset kSpacingTextTable[] = {{100, 6566}, {120, 6567}, {150, 6568}, {200, 6569}};
constexpr Preset kTrackingAbsoluteTable[] = {{0, 6620}, {0.5, 6640}, {1, 6641}, {2, 6642},
                                             {3, 6643}, {4, 6644},   {5, 6645}};
// Zero leads to the same command, 6620, here and in the absolute tracking table.
constexpr Preset kTrackingRelativeTable[] = {{-100, 6610}, {-75, 6611}, {-50, 6612}, {-25, 6613}, {-10, 6614},
                                             {-5, 6615},   {0, 6620},   {5, 6630},   {10, 6631},  {25, 6632},
                                             {50, 6633},   {75, 6634},  {100, 6635}, {200, 6636}, {500, 6637}};

// The comparison is exact, so a value between presets selects nothing: 130 in the text spacing
// table leaves the menu without a preset mark. Callers clear the old marks first, since a failed
// search clears none.
template <size_t N>
void SelectPreset(XArrowPopupPane* popup, const Preset (&table)[N], double value) {
  for (const Preset& p : table)
    if (p.value == value) {
      popup->SelectItemByCommand(p.command);
      return;
    }
}

// The native menu is all that the update is given, so a pop-up is recognised by comparing menu
// pointers. A missing pop-up, or one that has no menu yet, just does not match.
bool IsMenuOf(const XArrowPopupPane* popup, const XMacMenu* menu) {
  return popup != nullptr && menu != nullptr && popup->GetMenu() != nullptr && popup->GetMenu()->GetMacMenu() == menu;
}

// Only value pop-ups can bring their menu in line with their value; for other kinds, and for null,
// the cast fails and nothing happens.
void Sync(XArrowPopupPane* popup) {
  if (auto* value = dynamic_cast<XValuePopupPane*>(popup)) value->SyncMenuWithValue();
}

}  // namespace

// The element picks the branch and the opened menu picks the pop-up, so at most one pop-up is
// re-marked per call. The base update at the end runs in every case, also without an element.
void XTabGeneral::UpdateMenu(XMacMenu* menu, CPane* popupPane) {
  XElement* e = GetElement();
  auto* text = CheckedCast<XTextCommon>(e);
  if (e != nullptr && !e->IsText()) {
    if (e->IsScreenObject()) UpdateScreenWhiteMarks(menu);
  } else if (e != nullptr && text != nullptr) {
    auto* onCurve = CheckedCast<XTextOnCurve>(e);
    const bool between = e->itsAncestor2 != nullptr;
    // Text that is not on a curve counts as size type 0, so its size is marked as points.
    const int32_t sizeType = onCurve != nullptr ? onCurve->TextFontSizeType : 0;
    auto spacingKind = [&](XArrowPopupPane* p) {
      p->CheckMenuCommand(text->TextLineSpacing_UnitsType != 0 ? kSpacingAbsolute : kSpacingPercent);
    };
    // An option other than 0 and 1 leaves both option items unmarked.
    auto spacingOption = [&](XArrowPopupPane* p) {
      if (text->TextLineSpacing_Option == 0) p->CheckMenuCommand(kSpacingOption0);
      else if (text->TextLineSpacing_Option == 1) p->CheckMenuCommand(kSpacingOption1);
    };
    auto trackingKind = [&](XArrowPopupPane* p) {
      p->CheckMenuCommand(text->TextCharTrackingUnitsType != 0 ? kTrackingAbsolute : kTrackingRelative);
    };
    if (IsMenuOf(itsFontSizePopup2, menu) || IsMenuOf(itsFontSizeScalePopup, menu)) {
      // The cast gives both arms of the conditional one common pointer type.
      XArrowPopupPane* p = IsMenuOf(itsFontSizePopup2, menu) ? static_cast<XArrowPopupPane*>(itsFontSizePopup2)
                                                             : itsFontSizeScalePopup;
      // Clearing comes before the sync here and in the branches below; the other way round it
      // would wipe the mark just set.
      p->UncheckAllItems();
      Sync(p);
      // Percent takes both a second base and size type 1. A type 1 kept by text on one base is
      // still marked as points.
      p->CheckMenuCommand(between && sizeType == 1 ? kSizePercent : kSizePoints);
      // On one base the size is in points only.
      if (p == itsFontSizePopup2) p->EnableMenuCommand(kSizePercent, between);
    } else if (IsMenuOf(itsRatioPopup2, menu)) {
      itsRatioPopup2->UncheckAllItems();
      Sync(itsRatioPopup2);
      const int32_t type = text->TextBaselineOffset_Type;
      // The commands of kinds 0 to 7 must stay consecutive: type 3 checks kBaselineKind0 + 3,
      // while 0, 8 or a negative type checks kBaselineKind0.
      itsRatioPopup2->CheckMenuCommand(type >= 1 && type <= 7 ? kBaselineKind0 + type : kBaselineKind0);
    } else if (IsMenuOf(itsRatioPopup3, menu)) {
      itsRatioPopup3->UncheckAllItems();
      Sync(itsRatioPopup3);
      itsRatioPopup3->CheckMenuCommand(kBaselineKind6);
      // The item is checked but disabled: it tells the kind and cannot be chosen.
      itsRatioPopup3->EnableMenuCommand(kBaselineKind6, false);
    } else if (IsMenuOf(itsTextUnitsPopup2, menu)) {
      itsTextUnitsPopup2->UncheckAllItems();
      SelectPreset(itsTextUnitsPopup2, kSpacingAbsoluteTable, text->TextLineSpacing);
      spacingOption(itsTextUnitsPopup2);
      spacingKind(itsTextUnitsPopup2);
    } else if (IsMenuOf(itsTextUnitsPopup3, menu)) {
      itsTextUnitsPopup3->UncheckAllItems();
      SelectPreset(itsTextUnitsPopup3, kSpacingOnCurveTable, text->TextLineSpacingEm);
      spacingOption(itsTextUnitsPopup3);
      spacingKind(itsTextUnitsPopup3);
    } else if (IsMenuOf(itsLineSpacingPopup, menu)) {
      itsLineSpacingPopup->UncheckAllItems();
      Sync(itsLineSpacingPopup);
      spacingKind(itsLineSpacingPopup);
    } else if (IsMenuOf(itsTextUnitsPopup1, menu)) {
      itsTextUnitsPopup1->UncheckAllItems();
      SelectPreset(itsTextUnitsPopup1, kSpacingTextTable, text->TextLineSpacingEm);
      spacingKind(itsTextUnitsPopup1);
    } else if (IsMenuOf(itsTextUnitsPopup4, menu)) {
      itsTextUnitsPopup4->UncheckAllItems();
      // The table's fraction, 0.5, is exact in binary, so the equality test can find it.
      SelectPreset(itsTextUnitsPopup4, kTrackingAbsoluteTable, text->TextCharTracking);
      trackingKind(itsTextUnitsPopup4);
    } else if (IsMenuOf(itsTextUnitsPopup5, menu)) {
      itsTextUnitsPopup5->UncheckAllItems();
      SelectPreset(itsTextUnitsPopup5, kTrackingRelativeTable, text->TextCharTrackingEm);
      trackingKind(itsTextUnitsPopup5);
    } else if (IsMenuOf(itsCharRotationPopup, menu)) {
      const bool onOneBase = e->IsTextOnCurve() && !between;
      // The items are set up before the clearing and marking, so that this step cannot disturb the
      // marks.
      SetCharRotationTypeItems(onOneBase);
      itsCharRotationPopup->UncheckAllItems();
      Sync(itsCharRotationPopup);
      if (onOneBase) {
        const bool directive = e->itsDirective != nullptr;
        itsCharRotationPopup->EnableMenuCommand(kRotationDirective, directive);
        const int32_t rotationType = onCurve != nullptr ? onCurve->TextFontRotationType : 0;
        // A stored rotation type other than 0 counts only while the element has a directive;
        // without one the text's own rotation is marked.
        itsCharRotationPopup->CheckMenuCommand(directive && rotationType != 0 ? kRotationDirective : kRotationOwn);
      }
    }
  }
  CBureaucrat::UpdateMenu(menu, popupPane);
}

