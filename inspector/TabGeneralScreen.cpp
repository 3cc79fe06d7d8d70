// The General tab's screen objects: their layout, their values shown and
// applied, and the commands of the scan and cell-alignment pop-ups. The
// screening expert shows some of the same settings; a value typed in one of
// those rows here is handed to the expert before it writes its own, so that
// its unchanged control never puts the old value back. The settings only
// this tab edits (type, resolution, iterations, parameters, dot sizes) it
// writes itself, after the expert.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>

#include "colour/SwatchWidgets.h"
#include "document/AppSettings.h"
#include "elements/Element.h"
#include "foundation/ClassInfo.h"
#include "framework/PopupMenu.h"
#include "foundation/Numbers.h"
#include "images/ScreenObject.h"
#include "images/ScreenPass.h"
#include "inspector/FrequencyPopups.h"
#include "inspector/LiveText.h"
#include "inspector/PresetPopups.h"
#include "inspector/TabGeneral.h"
#include "inspector/ToolWindowLinks.h"
#include "widgets/ControlMetrics.h"
#include "widgets/DialogTextWButton.h"
#include "widgets/IconTextButton.h"
#include "widgets/PopupPanes.h"
#include "widgets/StringText.h"
#include "widgets/ValuePopups.h"

namespace {

// The code below computes with these numbers, so each run must stay consecutive and in order.
// Renumbering one item of a run breaks the conversions between items and stored values.
enum : int32_t {
  // The screen-type items.
  kScreenDefaultItem = 7301,
  kScreenLinesItem = 7302,
  kScreenDotsItem = 7303,
  kScreenRandomItem = 7314,
  kScreenPattern1Item = 7371,  // types 10 to 12
  kScreenPattern4Item = 7374,  // types 14 to 23
  kScreenLastPatternItem = 7383,
  // Remove white (the white pop-up's option).
  kRemoveWhiteItem = 7321,
  // Spread: none, 1, 2.
  kSpread0Item = 7331,
  kSpread1Item = 7332,
  kSpread2Item = 7333,
  // The scan pop-up's four pairs (first and second state).
  kScanFirstItem = 7341,
  // Pair i starts at kScanFirstItem + 2 * i, which puts the pairs at 7341, 7343, 7345 and 7347.
  kScanLastItem = 7348,
  // The cell alignments: horizontal 0, 1, other; vertical likewise.
  kAlignFirstItem = 7351,
  kAlignVerticalItem = 7354,
  kAlignLastItem = 7356,
  // The seed: automatic, a new automatic one, fixed, a new fixed one.
  kSeedAutoItem = 7361,
  kSeedNewAutoItem = 7362,
  kSeedFixedItem = 7363,
  kSeedNewFixedItem = 7364,
};

constexpr int32_t kRandomType = 13;
// Both the number of item pairs and the number of decimal digits in the stored scan code.
constexpr int32_t kScanDigits = 4;

// What a screen object shows without one.
constexpr double kDefaultResolution = 150;
constexpr double kDefaultIterations = 5;
constexpr double kDefaultPercent = 50;

// Null means that the real clock is used; SetDateTimeClock puts another source here.
uint64_t (*gDateTimeClock)() = nullptr;

uint64_t DateTimeNow() { return gDateTimeClock != nullptr ? gDateTimeClock() : GetDateTimeNumber(); }

// The panes are used without a null test, so each one listed must exist.
void HideAll(std::initializer_list<CPane*> panes) {
  for (CPane* p : panes) p->Hide();
}
void ShowAll(std::initializer_list<CPane*> panes) {
  for (CPane* p : panes) p->Show();
}

// NaN on either side counts as a difference, even against another NaN, because a plain comparison
// could not tell whether anything was entered.
bool Differs(double stored, double value) { return std::isnan(stored) || std::isnan(value) || stored != value; }
// The result says whether the store happened, and ApplyScreenValues gathers these results into its
// own.
bool Write(double* stored, double value) {
  if (!Differs(*stored, value)) return false;
  *stored = value;
  return true;
}
bool Write(int32_t* stored, int32_t value) {
  if (*stored == value) return false;
  *stored = value;
  return true;
}
double Read(XLiveText* f) { return f->GetValue(nullptr); }

// Valid only once the pane has its final place and width, which is why the layout below moves and
// resizes a pane before asking for its edge.
int32_t RightEdge(const CPane* p) {
  int32_t h = 0, v = 0;
  p->GetPosition(&h, &v);
  return h + p->GetWidth();
}

// The pop-up item of a stored type, and the type an item stands for.
int32_t ItemOfScreenType(int32_t type) {
  if (type == 1) return kScreenLinesItem;
  if (type == 2) return kScreenDotsItem;
  // Type 11 gives 7371 + 1 = 7372.
  if (type >= 10 && type <= 12) return kScreenPattern1Item + (type - 10);
  // Type 13 lies between the two pattern ranges and has an item away from theirs, so the patterns
  // need two separate runs.
  if (type == kRandomType || type == 25) return kScreenRandomItem;
  // Type 20 gives 7374 + 6 = 7380.
  if (type >= 14 && type <= 23) return kScreenPattern4Item + (type - 14);
  // Type 0 ends here, and so does a type without an item, such as 24.
  return kScreenDefaultItem;
}
// Goes back from item to type for storing: 7373 gives 12 and 7383 gives 23. An item that is not a
// screen type gives 0, the default type.
int32_t ScreenTypeOfItem(int32_t item) {
  if (item == kScreenLinesItem) return 1;
  if (item == kScreenDotsItem) return 2;
  if (item >= kScreenPattern1Item && item < kScreenPattern4Item) return 10 + (item - kScreenPattern1Item);
  if (item == kScreenRandomItem) return kRandomType;
  if (item >= kScreenPattern4Item && item <= kScreenLastPatternItem) return 14 + (item - kScreenPattern4Item);
  return 0;
}
// The types that use the threshold row.
bool UsesPercent(int32_t type) { return type == 0 || (type >= 10 && type <= 12) || (type >= 14 && type <= 23); }
// The same rule as UsesPercent, asked of the pop-up's item while the layout has no stored type at
// hand. One range is enough because the pattern items 7371 to 7383 have no gap, and the random
// item lies outside it.
bool ItemUsesPercent(int32_t item) {
  return item == kScreenDefaultItem || (item >= kScreenPattern1Item && item <= kScreenLastPatternItem);
}

// The scan pop-up: the first pair's item is checked and names the title,
// then the items of the other three.
void CheckScanItems(XNoTitlePopupPane* popup, const int32_t states[kScanDigits]) {
  popup->UncheckAllItems();
  // Only this item is checked when the title is taken from the selection; the other pairs must
  // wait until after that, or the title could come from one of them.
  popup->CheckMenuCommand(kScanFirstItem + states[0]);
  popup->UpdateTitleFromSelection();
  // With i = 2 and state 1 the item is 7341 + 4 + 1 = 7346.
  for (int32_t i = 1; i < kScanDigits; ++i) popup->CheckMenuCommand(kScanFirstItem + 2 * i + states[i]);
}
// Only the first item of a pair is asked, so a pair with neither item checked reads as state 1.
void ReadScanStates(XNoTitlePopupPane* popup, int32_t states[kScanDigits]) {
  for (int32_t i = 0; i < kScanDigits; ++i)
    states[i] = popup->IsMenuCommandChecked(kScanFirstItem + 2 * i) ? 0 : 1;
}
// The first pair becomes the units digit, because the loop runs from the last pair down: states 1,
// 0, 1, 0 build up as 0, 1, 10, 101. ShowScreenValues takes the digits apart again by number.
int32_t ScanCode(XNoTitlePopupPane* popup) {
  int32_t states[kScanDigits];
  ReadScanStates(popup, states);
  int32_t code = 0;
  for (int32_t i = kScanDigits - 1; i >= 0; --i) code = code * 10 + states[i];
  return code;
}

// Both directions share one menu and are cleared together, so a caller that changes one must pass
// the other's present value too.
void CheckAlignItems(XArrowPopupPane* popup, int32_t horizontal, int32_t vertical) {
  popup->UncheckAllItems();
  popup->CheckMenuCommand(kAlignFirstItem + std::clamp(horizontal, 0, 2));
  popup->CheckMenuCommand(kAlignVerticalItem + std::clamp(vertical, 0, 2));
}
// Takes the first item of a direction's three. The third is not asked for: it is the answer when
// neither of the others is checked, also when none is.
int32_t ReadAlign(XArrowPopupPane* popup, int32_t first) {
  if (popup->IsMenuCommandChecked(first)) return 0;
  if (popup->IsMenuCommandChecked(first + 1)) return 1;
  return 2;
}

}  // namespace

// Passing null goes back to the real clock. The clock supplies the new fixed seeds, so a set one
// makes them predictable.
void XTabGeneral::SetDateTimeClock(uint64_t (*clock)()) { gDateTimeClock = clock; }

// The screen object's layout

void XTabGeneral::ArrangeScreenObject() {
  const int32_t cs = GetControlSize();
  const int32_t margin = GetPaneMarginH(cs);
  const int32_t controlGap = GetControlGapH(cs);
  const int32_t smallGap = GetSmallGapH(cs);
  const int32_t labelGap = GetLabelFieldGap(cs);
  ShowCommonSizeRows();
  // Another kind's layout may have hidden the screen group: everything a
  // screen object always uses is shown again; what its type does not use
  // is hidden below.
  ShowAll({itsScreenTypeLabel, itsScreenTypePopup, itsScreenOptionLabel1, itsScreenOptionPopup1,
           itsScreenOptionLabel2, itsScreenOptionPopup2, itsScreenCellSizeLabel, itsScreenCellSizeText,
           itsScreenOptionPopup4, itsScreenMinDotLabel, itsScreenMinDotText, itsScreenMaxDotLabel,
           itsScreenMaxDotText, itsScreenSeedLabel, itsScreenSeedText, itsScreenSeedAutoText,
           itsScreenOptionPopup3, itsScreenPercentLabel, itsScreenPercentText, itsScreenPercentPopup});

  // The pop-up block, its labels ending at the widest.
  const int32_t w1 = std::max({itsScreenTypeLabel->GetWidth(), itsScreenOptionLabel1->GetWidth(),
                               itsScreenOptionLabel2->GetWidth(), itsScreenSeedLabel->GetWidth()});
  struct PopupRow {
    int32_t row;
    XStringText* label;
    CPane* popup;
  };
  // The seed row has no pop-up here, since its pop-up goes to the right of the seed field, which
  // is placed further down.
  const PopupRow block[] = {{1, itsScreenTypeLabel, itsScreenTypePopup},
                            {2, itsScreenOptionLabel1, itsScreenOptionPopup1},
                            {3, itsScreenOptionLabel2, itsScreenOptionPopup2},
                            {4, itsScreenSeedLabel, nullptr}};
  for (const PopupRow& r : block) {
    const int32_t top = itsRowTops[r.row - 1];
    // Labels are aligned at their right ends: with a margin of 10 and a widest label of 80, a
    // label 50 wide starts at 40 and ends at 90 like the others.
    r.label->MoveTo(margin + w1 - r.label->GetWidth(), top, true);
    if (r.popup == nullptr) continue;
    // Made without a width: as wide as their menus, with room for the arrow,
    // but clear of the size rows' labels at the right.
    const int32_t left = margin + w1 + controlGap;
    // Width 0 marks a pop-up that has not been sized yet; once it has a width, later layouts only
    // move it.
    if (r.popup->GetWidth() == 0) {
      // Finds the leftmost start among the size rows' labels, which end at itsLabelLeft; the
      // widest label decides.
      int32_t clear = itsLabelLeft;
      for (CPane* l : {itsWidthLabel, itsHeightLabel, itsRotationGradLabel})
        clear = std::min(clear, itsLabelLeft - l->GetWidth());
      IntRect grow{};
      // The pop-up starts from width 0, so the growth is also its new width. Its height is added
      // to the menu's width as the room for the arrow.
      grow.right = std::min(static_cast<XNoTitlePopupPane*>(r.popup)->GetMenuWidth() + r.popup->GetHeight(),
                            clear - smallGap - left);
      // Without any room at the right the pop-up stays at width 0, and the next layout tries
      // again.
      if (grow.right > 0) r.popup->ChangeSize(grow, false);
    }
    r.popup->MoveTo(left, top - 1, true);
  }

  // These rows are hidden for screen objects, but their fields stay in use: ShowScreenValues fills
  // them and ApplyScreenValues reads them back, so they must hold the object's values even while
  // out of sight.
  HideAll({itsScreenResolutionLabel, itsScreenResolutionText, itsScreenIterationsLabel, itsScreenIterationsText,
           itsScreenParam1Label, itsScreenParam1Text, itsScreenParam2Label, itsScreenParam2Text,
           itsScreenParam3Label, itsScreenParam3Text, itsScreenParam4Label, itsScreenParam4Text,
           itsScreenParam5Label, itsScreenParam5Text, itsScreenParam6Label, itsScreenParam6Text});

  const int32_t w3 = std::max({itsScreenPercentLabel->GetWidth(), itsScreenCellSizeLabel->GetWidth(),
                               itsScreenMinDotLabel->GetWidth(), itsScreenMaxDotLabel->GetWidth()});
  // One left edge for all the fields of rows 4 to 7, set by the widest of their labels.
  const int32_t fieldLeft = margin + w3 + smallGap + labelGap;
  const int32_t top4 = itsRowTops[3];

  // The seed row: its fields end where the cell-size field will end.
  const int32_t seedLeft = RightEdge(itsScreenSeedLabel) + smallGap + labelGap;
  const int32_t seedRight = fieldLeft + itsScreenCellSizeText->GetWidth();
  // The automatic text and the typed seed take the same place; just one of them is shown at a
  // time.
  for (XLiveText* f : {itsScreenSeedAutoText, itsScreenSeedText}) {
    f->PlaceWithButton(seedLeft, top4, true);
    f->ResizeWidthBy(seedRight - seedLeft, true);
  }
  itsScreenSeedLabel->SetEnabled(true);
  itsScreenSeedText->SetEnabled(true);
  // First link of a chain in the order of the subviews: the rows below put the threshold after the
  // seed, the cell size after the threshold, then the smallest and largest dot.
  if (GetSubviews() != nullptr) GetSubviews()->MoveItemAfter(itsScreenSeedText, itsCenterYText);
  itsScreenOptionPopup3->MoveTo(RightEdge(itsScreenSeedText) + smallGap, top4 + itsPopupTop, false);
  // The layout gets no element, so it goes by the items now selected. ShowScreenValues corrects
  // the seed and threshold rows once it has selected the object's own items.
  const int32_t type = itsScreenTypePopup->GetCurrentCommand();
  if (type == kScreenRandomItem) {
    // ShowAll has shown both texts above, so the one that does not apply is taken away: the typed
    // seed for an automatic kind, the automatic text otherwise.
    if (itsScreenOptionPopup3->GetCurrentCommand() == kSeedAutoItem) itsScreenSeedText->Hide();
    else itsScreenSeedAutoText->Hide();
  } else {
    HideAll({itsScreenSeedLabel, itsScreenSeedText, itsScreenSeedAutoText, itsScreenOptionPopup3});
  }

  // The threshold shares row 4.
  struct FieldRow {
    int32_t row;
    XStringText* label;
    XLiveText* field;
    // The field that this row's field follows in the order of the subviews.
    XLiveText* after;
    CPane* popup;
  };
  // The order of the rows matters: each field is put after the one that the row before has just
  // placed.
  const FieldRow left[] = {
      {4, itsScreenPercentLabel, itsScreenPercentText, itsScreenSeedText, itsScreenPercentPopup},
      {5, itsScreenCellSizeLabel, itsScreenCellSizeText, itsScreenPercentText, itsScreenOptionPopup4},
      {6, itsScreenMinDotLabel, itsScreenMinDotText, itsScreenCellSizeText, nullptr},
      {7, itsScreenMaxDotLabel, itsScreenMaxDotText, itsScreenMinDotText, nullptr},
  };
  for (const FieldRow& r : left) {
    // Rows are counted from 1, the tops from 0.
    const int32_t top = itsRowTops[r.row - 1];
    r.label->MoveTo(margin + w3 - r.label->GetWidth(), top, true);
    r.label->SetEnabled(true);
    r.field->PlaceWithButton(fieldLeft, top, true);
    r.field->SetEnabled(true);
    if (GetSubviews() != nullptr) GetSubviews()->MoveItemAfter(r.field, r.after);
    // The field must be in place before this, as the pop-up is set against its right edge.
    if (r.popup != nullptr) r.popup->MoveTo(RightEdge(r.field) + smallGap, top + itsPopupTop, false);
  }
  // Row 4 never shows both of its contents: the random type shows the seed, the default and
  // pattern types the threshold, and lines and dots neither.
  if (!ItemUsesPercent(type)) HideAll({itsScreenPercentLabel, itsScreenPercentText, itsScreenPercentPopup});

  // White and black at the right.
  const RowSpec right[] = {
      {6, itsScreenWhiteLabel, 0, itsScreenWhiteText, itsScreenMaxDotText, 0, false, 0, 0, itsScreenWhitePopup,
       true},
      {7, itsScreenBlackLabel, 0, itsScreenBlackText, itsScreenWhiteText, 0, false, 0, 0, itsScreenBlackPopup,
       true},
  };
  ShowRows(right);

  // The expert's button below the left rows, clear of the size rows.
  itsScreenCommandButton->MoveTo(margin, itsRowTops[kGeneralRowCount - 1], false);
  itsScreenCommandButton->SetEnabled(true);
  itsScreenCommandButton->Show();
  // The expert may not be there; the tab's layout does not depend on it.
  if (inspector::ScreeningExpertLink* expert = inspector::GetScreeningExpertLink()) expert->EnableControls();

  HideForLineSetFamily(false, false, true);
}

// The screen object's values

void XTabGeneral::ShowScreenValues(XElement* element) {
  // Null for an element of another kind, which then gets the neutral values below.
  auto* s = CheckedCast<XScreenObject>(element);
  inspector::ScreeningExpertLink* expert = inspector::GetScreeningExpertLink();
  // The expert is told in either case, with null when there is no screen object to show.
  if (expert != nullptr) expert->ShowScreenObject(s);
  // Only fields and the remove-white mark are reset here; the type, scan, spread, seed and
  // alignment pop-ups keep their selection.
  if (s == nullptr) {
    itsScreenResolutionText->SetValue(true, kDefaultResolution);
    itsScreenIterationsText->SetValue(true, kDefaultIterations);
    for (XLiveText* f : {itsScreenParam1Text, itsScreenParam2Text, itsScreenParam3Text, itsScreenParam4Text,
                         itsScreenParam5Text, itsScreenParam6Text, itsScreenSeedText, itsScreenWhiteText,
                         itsScreenBlackText})
      f->SetValue(true, 0);
    itsScreenPercentText->SetValue(true, kDefaultPercent);
    for (XLiveText* f : {itsScreenCellSizeText, itsScreenMinDotText, itsScreenMaxDotText}) f->SetValue(true, 1);
    itsScreenWhitePopup->UncheckMenuCommand(kRemoveWhiteItem);
  } else {
    itsScreenTypePopup->SelectItemByCommand(ItemOfScreenType(s->ScreenType));
    int32_t states[kScanDigits];
    // A digit other than 1 is shown as the first state, so the pop-up can show any stored code.
    for (int32_t i = 0; i < kScanDigits; ++i)
      states[i] = GetDecimalDigits(s->ScreenScan, i + 1, 1) == 1 ? 1 : 0;
    CheckScanItems(itsScreenOptionPopup1, states);
    itsScreenOptionPopup2->SelectItemByCommand(s->ScreenSpread == 1   ? kSpread1Item
                                               : s->ScreenSpread == 2 ? kSpread2Item
                                                                      : kSpread0Item);
    itsScreenResolutionText->SetValue(true, s->ScreenResolution);
    itsScreenIterationsText->SetValue(true, s->ScreenIterations);
    XLiveText* params[] = {itsScreenParam1Text, itsScreenParam2Text, itsScreenParam3Text,
                           itsScreenParam4Text, itsScreenParam5Text, itsScreenParam6Text};
    for (int32_t i = 0; i < 6; ++i) params[i]->SetValue(true, s->ScreenParam[i]);
    itsScreenSeedText->SetValue(true, s->Screen_RandomSeed);
    // Kind 1 is the fixed seed; any other stored kind is shown as automatic. This must be selected
    // before ShowScreenTypeRows runs, which asks the pop-up for the kind.
    itsScreenOptionPopup3->SelectItemByCommand(s->Screen_RandomSeedType == 1 ? kSeedFixedItem : kSeedAutoItem);
    itsScreenPercentText->SetValue(true, s->Screen_Threshold);
    itsScreenCellSizeText->SetValue(true, s->Screen_CellSize);
    // The menu has three items per direction, and the third stands for every stored alignment
    // other than 0 and 1.
    const auto align = [](int32_t a) { return a == 0 ? 0 : a == 1 ? 1 : 2; };
    CheckAlignItems(itsScreenOptionPopup4, align(s->Screen_CellAlign_Hor), align(s->Screen_CellAlign_Vert));
    itsScreenMinDotText->SetValue(true, s->Screen_MinDotSize);
    itsScreenMaxDotText->SetValue(true, s->Screen_MaxDotSize);
    itsScreenWhiteText->SetValue(true, s->Screen_WhitePercent);
    if (s->Screen_WhitePercent_DoRemove != 0) itsScreenWhitePopup->CheckMenuCommand(kRemoveWhiteItem);
    else itsScreenWhitePopup->UncheckMenuCommand(kRemoveWhiteItem);
    itsScreenBlackText->SetValue(true, s->Screen_BlackPercent);
    // The layout ran before the type and seed pop-ups were set: the rows
    // follow them now.
    ShowScreenTypeRows(s);
  }
  // The dot sizes and the cell are strokes: they show the stroke unit.
  const int32_t strokeUnit = gAppSettings != nullptr ? gAppSettings->StrokeUnits : 1;
  // Done for both branches, so the neutral values also appear in the stroke unit.
  for (XLiveText* f : {itsScreenCellSizeText, itsScreenMinDotText, itsScreenMaxDotText}) {
    f->SetDisplayUnit(strokeUnit, 1);
    f->SetDecimals(GetLengthDecimals(), 1);
  }
}

// Takes the stored kind, unlike ShowScreenTypeRows, which goes by the seed pop-up; anything but 1
// counts as automatic.
void XTabGeneral::ShowScreenSeedRows(int32_t storedType) {
  ShowAutoPair(itsScreenSeedText, itsScreenSeedAutoText, storedType != 1);
}

// Sets only the seed and threshold rows, and goes by the stored type rather than the type pop-up.
// After a change of type it must therefore run once the new type is written, as ApplyScreenValues
// does.
void XTabGeneral::ShowScreenTypeRows(XElement* element) {
  auto* s = CheckedCast<XScreenObject>(element);
  if (s == nullptr) return;
  if (s->ScreenType == kRandomType) {
    ShowAll({itsScreenSeedLabel, itsScreenOptionPopup3});
    // The pop-up decides between typed and automatic seed, so it has to be up to date when this
    // runs.
    ShowAutoPair(itsScreenSeedText, itsScreenSeedAutoText,
                 itsScreenOptionPopup3->GetCurrentCommand() == kSeedAutoItem);
  } else {
    HideAll({itsScreenSeedLabel, itsScreenOptionPopup3, itsScreenSeedText, itsScreenSeedAutoText});
  }
  if (UsesPercent(s->ScreenType)) ShowAll({itsScreenPercentLabel, itsScreenPercentText, itsScreenPercentPopup});
  else HideAll({itsScreenPercentLabel, itsScreenPercentText, itsScreenPercentPopup});
}

// Settles the seed pop-up, compares the controls with the object, lets the expert write the shared
// settings or writes them itself, then writes the tab's own. The result tells whether anything in
// the object changed; an element of another kind gives false and is left alone.
bool XTabGeneral::ApplyScreenValues(XElement* element) {
  auto* s = CheckedCast<XScreenObject>(element);
  if (s == nullptr) return false;
  inspector::ScreeningExpertLink* expert = inspector::GetScreeningExpertLink();
  bool changed = false;

  // The seed pop-up's one-shot items settle first: a new seed is a value
  // typed like any other.
  switch (itsScreenOptionPopup3->GetCurrentCommand()) {
    // A one-shot item is replaced by the lasting kind it leads to, so that the next apply does not
    // act on it again.
    case kSeedNewAutoItem: itsScreenOptionPopup3->SelectItemByCommand(kSeedAutoItem); break;
    case kSeedNewFixedItem:
      itsScreenOptionPopup3->SelectItemByCommand(kSeedFixedItem);
      // The new seed goes into the field only; the comparison below then finds it different from
      // the stored one and passes it on.
      itsScreenSeedText->SetValue(true, static_cast<double>(DateTimeNow()));
      break;
    case kSeedFixedItem:
      // Going from automatic to fixed needs a usable seed: a stored -1 is replaced by a new
      // number, while a stored 42 is kept. An object already on a fixed seed is not touched.
      if (s->Screen_RandomSeedType != 1 && s->Screen_RandomSeed < 0)
        itsScreenSeedText->SetValue(true, static_cast<double>(DateTimeNow()));
      break;
    default: break;
  }
  // The one-shot items are gone by now, so what is not fixed is automatic.
  const int32_t seedKind = itsScreenOptionPopup3->GetCurrentCommand() == kSeedFixedItem ? 1 : 0;

  // The rows the expert shows too: what differs from the stored value was
  // typed or chosen here.
  const int32_t spread = itsScreenOptionPopup2->GetCurrentCommand();
  // Whole numbers are held as doubles too, which is exact for 32 bits, so a single comparison
  // serves all the settings.
  struct Shared {
    inspector::ScreeningSharedValue which;
    double value;
    double stored;
  };
  // Built after the seed has settled, since it reads the seed field. It also keeps the stored
  // values from before the expert writes anything.
  const Shared shared[] = {
      {inspector::ScreeningSharedValue::kScanCode, static_cast<double>(ScanCode(itsScreenOptionPopup1)),
       static_cast<double>(s->ScreenScan)},
      {inspector::ScreeningSharedValue::kSpread,
       static_cast<double>(spread == kSpread1Item ? 1 : spread == kSpread2Item ? 2 : 0),
       static_cast<double>(s->ScreenSpread)},
      {inspector::ScreeningSharedValue::kSeed, Read(itsScreenSeedText), s->Screen_RandomSeed},
      {inspector::ScreeningSharedValue::kSeedKind, static_cast<double>(seedKind),
       static_cast<double>(s->Screen_RandomSeedType)},
      {inspector::ScreeningSharedValue::kThreshold, Read(itsScreenPercentText), s->Screen_Threshold},
      {inspector::ScreeningSharedValue::kCellSize, Read(itsScreenCellSizeText), s->Screen_CellSize},
      {inspector::ScreeningSharedValue::kAlignHorizontal,
       static_cast<double>(ReadAlign(itsScreenOptionPopup4, kAlignFirstItem)),
       static_cast<double>(std::clamp(s->Screen_CellAlign_Hor, 0, 2))},
      {inspector::ScreeningSharedValue::kAlignVertical,
       static_cast<double>(ReadAlign(itsScreenOptionPopup4, kAlignVerticalItem)),
       static_cast<double>(std::clamp(s->Screen_CellAlign_Vert, 0, 2))},
      {inspector::ScreeningSharedValue::kWhitePercent, Read(itsScreenWhiteText), s->Screen_WhitePercent},
      {inspector::ScreeningSharedValue::kBlackPercent, Read(itsScreenBlackText), s->Screen_BlackPercent},
  };
  const int32_t removeWhite = itsScreenWhitePopup->IsMenuCommandChecked(kRemoveWhiteItem) ? 1 : 0;
  // Read before the expert applies, so that the test further down sees only a choice made in this
  // tab. A mark left alone here does not overwrite what the expert may write.
  const int32_t storedRemoveWhite = s->Screen_WhitePercent_DoRemove;
  if (expert != nullptr) {
    // All differences must reach the expert before it applies; one handed over later would miss
    // this write.
    for (const Shared& v : shared)
      if (Differs(v.stored, v.value)) expert->ReceiveGeneralTabValue(v.which, v.value);
    // The expert applies even when nothing differs here, as it may have changes of its own.
    changed |= expert->ApplyToScreenObject(s);
  } else {
    // Without an expert the tab writes the shared settings itself, each to the member it was
    // compared with.
    for (const Shared& v : shared) {
      // An alignment beyond the menu survives an apply: a stored 5 is shown as the third item,
      // which reads as 2, and 5 clamped is also 2, so nothing is written.
      if (!Differs(v.stored, v.value)) continue;
      const auto whole = static_cast<int32_t>(v.value);
      switch (v.which) {
        case inspector::ScreeningSharedValue::kScanCode: changed |= Write(&s->ScreenScan, whole); break;
        case inspector::ScreeningSharedValue::kSpread: changed |= Write(&s->ScreenSpread, whole); break;
        case inspector::ScreeningSharedValue::kSeed: changed |= Write(&s->Screen_RandomSeed, v.value); break;
        case inspector::ScreeningSharedValue::kSeedKind: changed |= Write(&s->Screen_RandomSeedType, whole); break;
        case inspector::ScreeningSharedValue::kThreshold: changed |= Write(&s->Screen_Threshold, v.value); break;
        case inspector::ScreeningSharedValue::kCellSize: changed |= Write(&s->Screen_CellSize, v.value); break;
        case inspector::ScreeningSharedValue::kAlignHorizontal:
          changed |= Write(&s->Screen_CellAlign_Hor, whole);
          break;
        case inspector::ScreeningSharedValue::kAlignVertical:
          changed |= Write(&s->Screen_CellAlign_Vert, whole);
          break;
        case inspector::ScreeningSharedValue::kWhitePercent:
          changed |= Write(&s->Screen_WhitePercent, v.value);
          break;
        case inspector::ScreeningSharedValue::kBlackPercent:
          changed |= Write(&s->Screen_BlackPercent, v.value);
          break;
      }
    }
  }
  // The remove item has no control of the expert's to hand it to: a choice
  // made here is written here.
  if (removeWhite != storedRemoveWhite) changed |= Write(&s->Screen_WhitePercent_DoRemove, removeWhite);

  // The settings only this tab edits.
  changed |= Write(&s->ScreenType, ScreenTypeOfItem(itsScreenTypePopup->GetCurrentCommand()));
  // From here on the fields are written whether or not the expert took part; Write still leaves
  // equal values alone and reports no change for them.
  changed |= Write(&s->ScreenResolution, Read(itsScreenResolutionText));
  const double iterations = Read(itsScreenIterationsText);
  // NaN or infinity cannot be converted to a whole number, so the stored count is kept then. A
  // fraction is cut off: 5.9 is stored as 5.
  if (std::isfinite(iterations)) changed |= Write(&s->ScreenIterations, static_cast<int32_t>(iterations));
  XLiveText* params[] = {itsScreenParam1Text, itsScreenParam2Text, itsScreenParam3Text,
                         itsScreenParam4Text, itsScreenParam5Text, itsScreenParam6Text};
  for (int32_t i = 0; i < 6; ++i) changed |= Write(&s->ScreenParam[i], Read(params[i]));
  changed |= Write(&s->Screen_MinDotSize, Read(itsScreenMinDotText));
  changed |= Write(&s->Screen_MaxDotSize, Read(itsScreenMaxDotText));

  // The rows follow the stored type and seed kind.
  ShowScreenTypeRows(s);
  // The rows above went by the seed pop-up, but the expert may have written another kind, so the
  // stored one has the last word.
  if (s->ScreenType == kRandomType) ShowScreenSeedRows(s->Screen_RandomSeedType);
  return changed;
}

// The white pop-up's marks

bool XTabGeneral::UpdateScreenWhiteMarks(XMacMenu* menu) {
  // The menu may open for an element that is not a screen object; the cast then gives null and no
  // mark is changed.
  auto* s = CheckedCast<XScreenObject>(GetElement());
  CPopupMenu* white = itsScreenWhitePopup->GetMenu();
  // Only the white pop-up's own menu is handled. False tells the caller that the marks were left
  // as they were.
  if (s == nullptr || menu == nullptr || white == nullptr || white->GetMacMenu() != menu) return false;
  itsScreenWhitePopup->UncheckAllItems();
  // Brings back the mark of the present value after the clearing; the remove item is no value, so
  // it is marked separately from the object.
  itsScreenWhitePopup->SyncMenuWithValue();
  if (s->Screen_WhitePercent_DoRemove != 0) itsScreenWhitePopup->CheckMenuCommand(kRemoveWhiteItem);
  return true;
}

// The scan and cell-alignment commands

bool XTabGeneral::DoScreenCommand(CommandNumber command) {
  // Handles two runs of commands and answers false for all others, so that the caller can look
  // elsewhere.
  if (command >= kScanFirstItem && command <= kScanLastItem) {
    // Without a screen object the marks stay as they are, but the apply is sent all the same.
    if (CheckedCast<XScreenObject>(GetElement()) != nullptr) {
      int32_t states[kScanDigits];
      ReadScanStates(itsScreenOptionPopup1, states);
      // Half the offset is the pair and the remainder its state: 7346 has offset 5, so pair 2 gets
      // state 1 and the other three keep theirs.
      states[(command - kScanFirstItem) / 2] = (command - kScanFirstItem) % 2;
      CheckScanItems(itsScreenOptionPopup1, states);
    }
    // The marks must be set before this, because ApplyScreenValues works out the scan code from
    // them.
    return SendApply();
  }
  if (command >= kAlignFirstItem && command <= kAlignLastItem) {
    if (CheckedCast<XScreenObject>(GetElement()) != nullptr) {
      // Both directions are read first, since CheckAlignItems clears the whole menu and sets both
      // again.
      int32_t h = ReadAlign(itsScreenOptionPopup4, kAlignFirstItem);
      int32_t v = ReadAlign(itsScreenOptionPopup4, kAlignVerticalItem);
      // Command 7353 sets horizontal 2 and keeps the vertical; 7355 sets vertical 1 and keeps the
      // horizontal.
      if (command < kAlignVerticalItem) h = command - kAlignFirstItem;
      else v = command - kAlignVerticalItem;
      CheckAlignItems(itsScreenOptionPopup4, h, v);
    }
    return SendApply();
  }
  return false;
}
