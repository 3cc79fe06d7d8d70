/*
 * Edits one setka law as a single row of controls whose make-up depends on the law type. The
 * constructor builds the controls and computes the row positions once; after that they are
 * restyled, moved, shown and hidden. ShowLaw loads a law, then ShowEditable or ShowLinked picks
 * the row from itsLawType, gives its fields their styles and lets PlaceRow arrange them;
 * CollectIntoLaw reads the controls back. The style setters just record, so they belong before the
 * layout call. User changes arrive in DoCommand and go on to the supervisor through
 * SendWithPreCommand.
 */
#include "inspector/SetkaChanger.h"

#include <algorithm>

#include "colour/SwatchWidgets.h"
#include "document/DocPanels.h"
#include "elements/Setka.h"
#include "framework/Application.h"
#include "framework/PopupMenu.h"
#include "inspector/LiveText.h"
#include "widgets/ArrowPopupPane.h"
#include "widgets/CheckBox.h"
#include "widgets/ControlMetrics.h"
#include "widgets/StringText.h"

SPIRELLE_REGISTER_CLASS(XSeChanger, XPane)

using namespace setka_changer;

namespace {

// Provisional: the constructor replaces it through SetSize once the texts can be measured.
constexpr int32_t kChangerWidth = 300;
constexpr int32_t kPopupWidth = 24;
constexpr int32_t kC0Width = 60;
constexpr int32_t kCoefficientWidth = 30;
// Every control of a row stands this far below the changer's top.
constexpr int32_t kRowTop = 7;
constexpr int32_t kCornerStyle = 1;

// The texts of list 2407.
enum : int32_t {
  kHelpItem = 1,
  kTitleItem = 2,
  kSine1Item = 4,
  kSine2Item = 5,
  kSine3Item = 6,
  kRoot1Item = 8,
  kRoot2Item = 9,
  kRoot3Item = 10,
  kQuadratic1Item = 12,
  kQuadratic2Item = 13,
  kQuadratic3Item = 14,
  kLinear1Item = 15,
  kLinear2Item = 16,
  kLiveTitleItem = 18,
  kAutoItem = 19,
};

// Shared by all changers. A new value reaches a changer's fields at its next layout, not at once.
int32_t gChangerDecimals = 4;

}  // namespace

namespace setka_changer {

CommandNumber LawTypeItem(int32_t lawType) {
  switch (lawType) {
    case kSetkaLawSine: return kSineItem;
    case kSetkaLawLinearAdded: return kLinearFromBaseItem;
    case kSetkaLawRootFromBase: return kRootFromBaseItem;
    case kSetkaLawSineFromBase: return kSineFromBaseItem;
    default: return kConstantItem;
  }
}

// Has the same cases as LawTypeItem. A type added to one must be added to the other, or the pop-up
// would select one item and draw another's picture.
int32_t LawTypeIcon(int32_t lawType) {
  switch (lawType) {
    case kSetkaLawSine: return kSineIcon;
    case kSetkaLawLinearAdded: return kLinearFromBaseIcon;
    case kSetkaLawRootFromBase: return kRootFromBaseIcon;
    case kSetkaLawSineFromBase: return kSineFromBaseIcon;
    default: return kConstantIcon;
  }
}

// Knows more types than LawTypeItem: kSetkaLawLinear gets the linear row here although the pop-up
// shows the constant item for it. Only a type without any case ends as Row::kNone, which the
// callers turn into HideAll.
Row RowOfLawType(int32_t lawType) {
  switch (lawType) {
    case kSetkaLawConstant: return Row::kConstant;
    case kSetkaLawLinear:
    case kSetkaLawLinearAdded: return Row::kLinear;
    case kSetkaLawSine:
    case kSetkaLawSineFromBase: return Row::kSine;
    case kSetkaLawRoot:
    case kSetkaLawRootFromBase: return Row::kSquareRoot;
    case kSetkaLawQuadratic:
    case kSetkaLawQuadraticFromBase: return Row::kQuadratic;
    default: return Row::kNone;
  }
}

void SetChangerDecimals(int32_t digits) { gChangerDecimals = digits; }
int32_t GetChangerDecimals() { return gChangerDecimals; }

}  // namespace setka_changer

// The controls are made before anything is measured, since TextWidth needs itsLabels and the
// positions need the fields' total widths. The positions are relative to the changer, so moving it
// later leaves them valid.
XSeChanger::XSeChanger(CView* enclosure, int32_t h, int32_t v, int32_t /*width*/, bool withAuto,
                       int32_t controlSize)
    : XPane(enclosure, dynamic_cast<CBureaucrat*>(enclosure), kChangerWidth, GetEditTextHeight(controlSize) + 8, h,
            v - kRowTop, kSizeScrollsWithContent, kSizeScrollsWithContent),
      itsWithAuto(withAuto ? 1 : 0),
      itsControlSize(controlSize) {
  SetMouseSensitive(true);
  const int32_t cs = controlSize;
  const int32_t fieldHeight = GetEditTextHeight(cs);

  // 1. The law-type pop-up, an icon alone.
  itsPopup = new XArrowPopupPane(kLawTypeMenu, kMenuBelowButton, kArrowDown, 0, kArrowAlone, false, this, this,
                                 kButtonPush, kBezelFlatFramed, 0, 0, 0, kConstantIcon, kConstantIcon, kConstantIcon,
                                 kConstantIcon, kPopupWidth, fieldHeight, 0, kRowTop, kSizeFollowsLeft,
                                 kSizeFollowsTop, 0, 0, false, false, cs);
  itsPopup->SetCornerStyle(kCornerStyle);
  itsPopup->SetHelpTextFromResource(kTexts, kHelpItem);
  // An item's command minus 7000 is its law type, so 7101 asks LawTypeIcon for type 101.
  for (CommandNumber item : {kConstantItem, kLinearFromBaseItem, kRootFromBaseItem, kSineFromBaseItem, kSineItem})
    itsPopup->SetMenuItemImage(item, LawTypeIcon(item - kLawTypeBase));
  itsPopup->SelectItemByCommand(kConstantItem);

  // 2. The title, the Auto box, the formula texts and the fields.
  itsTitle = NewStringText(this, 10, kTexts, kTitleItem, 0, kRowTop, cs, kAlignLeft, true, kSizeFollowsLeft);
  // Made even without withAuto, and then merely kept hidden and disabled. ShowLaw and
  // CollectIntoLaw can therefore use it unconditionally, and a law's Auto flag survives a round
  // trip through a changer that never shows the box.
  itsAutoBox = NewCheckBox(this, kButtonToggle, kTexts, kAutoItem, kAutoBox, cs, 0, kRowTop, kSizeFollowsLeft);
  for (XStringText*& label : itsLabels) {
    label = NewStringText(this, 10, 0, 0, 0, kRowTop, cs, kAlignRight, false, kSizeFollowsLeft);
    label->FitSizeToText(false, -1);
  }
  itsC0 = NewLiveText(this, kC0Width, kTexts, kLiveTitleItem, cs);
  // The 30 is just the starting width for itsC2: the linear row widens it to match itsC0, and the
  // other formula rows set it back to the width of itsC3.
  auto coefficient = [&]() {
    XLiveText* f = NewLiveText(this, kCoefficientWidth, 0, 0, cs);
    f->itsLiveEnabled = 0;
    return f;
  };
  itsC1 = coefficient();
  itsC2 = coefficient();
  itsC3 = coefficient();

  // 3. The positions of a row.
  const int32_t gap = GetSmallGapH(cs);
  const int32_t labelGap = GetLabelFieldGap(cs);
  const int32_t start = kPopupWidth + labelGap;
  // The label gap cancels out, which puts the title's right edge at kPopupWidth, level with that
  // of the pop-up.
  itsTitle->MoveTo(start - labelGap - itsTitle->GetWidth(), kRowTop, false);
  itsFieldLeft = start + gap - 1;
  const int32_t step = gap + 1;
  itsAutoBoxLeft = itsFieldLeft + itsC0->GetTotalWidth() + gap + labelGap;
  itsLinearLabel1 = itsFieldLeft + itsC0->GetTotalWidth() + step;
  itsLinearField2 = itsLinearLabel1 + TextWidth(kLinear1Item) + step;
  itsLinearLabel2 = itsLinearField2 + itsC0->GetTotalWidth() + step;
  // itsC3 stands for all three coefficient fields here, because PlaceRow gives the middle and last
  // field its width. itsC3 itself is always the first field of its rows and is never resized, so
  // these positions stay right.
  const int32_t coefficientWidth = itsC3->GetTotalWidth();
  // The columns take the wider of the sine and root texts, so the fields after them stay put when
  // the law changes between those rows. SetLabel centres the narrower text.
  itsColumn1Width = std::max(TextWidth(kSine1Item), TextWidth(kRoot1Item));
  itsColumn2Width = std::max(TextWidth(kSine2Item), TextWidth(kRoot2Item));
  itsColumn1 = itsFieldLeft + coefficientWidth + step;
  itsMiddleField = itsColumn1 + itsColumn1Width + step;
  itsColumn2 = itsMiddleField + coefficientWidth + step;
  itsLastField = itsColumn2 + itsColumn2Width + step;
  itsLastLabel = itsLastField + coefficientWidth + step;

  // 4. As wide as the widest formula row.
  const int32_t widest = itsLastLabel + std::max(TextWidth(kSine3Item), TextWidth(kRoot3Item));
  SetSize(std::max(widest, itsLinearLabel2 + TextWidth(kLinear2Item)), GetHeight());
  // Has to come last, as it calls every control and all of them must exist by now.
  HideAll();
}

XSeChanger::~XSeChanger() = default;

// Borrows itsLabels[3], which no row places or shows (rows use 0 to 2), so a visible text is never
// disturbed. The probe is emptied again afterwards.
int32_t XSeChanger::TextWidth(int32_t item) {
  // Measured with the last label, whose text every layout sets again.
  XStringText* probe = itsLabels[3];
  probe->SetTextFromResource(kTexts, item);
  const int32_t width = probe->GetTextWidth();
  probe->SetTextFromResource(0, 0);
  return width;
}

// Takes the v of the controls, not of the pane, just as the constructor does: v = 100 puts the
// pane at 93, and controls at kRowTop inside it land on 100.
void XSeChanger::MoveTo(int32_t h, int32_t v, bool refresh) { XPane::MoveTo(h, v - kRowTop, refresh); }

bool XSeChanger::CollectIntoLaw(XSetkaLaw* law) {
  if (law == nullptr) return false;
  bool changed = false;
  // Compares before writing, so the result tells a real change from a repeat: 2.5 over a stored 2
  // returns true, and collecting the same 2.5 again returns false.
  auto store = [&changed](auto* stored, auto value) {
    if (*stored == value) return;
    *stored = value;
    changed = true;
  };
  store(&law->Auto, itsAutoBox->GetValue() != 0 ? 1 : 0);
  store(&law->T, itsLawType);
  // All four values are collected whatever the row shows. Hidden fields still hold what ShowLaw
  // put there, so a constant law keeps its other coefficients.
  const XLiveText* fields[4] = {itsC0, itsC1, itsC2, itsC3};
  double* values[4] = {&law->Value, &law->Value1, &law->Value2, &law->Value3};
  for (int32_t i = 0; i < 4; ++i) {
    bool ok = true;
    const double v = const_cast<XLiveText*>(fields[i])->GetValue(&ok);
    store(values[i], v);
  }
  return changed;
}

void XSeChanger::ShowLaw(const XSetkaLaw* law) {
  if (law == nullptr) return;
  // The type and the Auto value must be in place before ShowEditable or ShowLinked runs: the first
  // selects the row, the second decides whether PlaceRow marks itsC0 as computed.
  itsLawType = law->T;
  ShowTypeInPopup();
  itsC0->SetValue(true, law->Value);
  itsC1->SetValue(true, law->Value1);
  itsC2->SetValue(true, law->Value2);
  itsC3->SetValue(true, law->Value3);
  itsAutoBox->SetValue(law->Auto != 0 ? 1 : 0);
}

void XSeChanger::ShowTypeInPopup() {
  itsPopup->SelectItemByCommand(LawTypeItem(itsLawType));
  const int32_t icon = LawTypeIcon(itsLawType);
  itsShownIcon = icon;
  itsPopup->SetIcons(icon, icon, icon, icon);
}

void XSeChanger::SetPercentStyle(bool on) { itsPercentStyle = on ? 1 : 0; }
void XSeChanger::SetDegreesStyle(bool on) { itsDegreesStyle = on ? 1 : 0; }
void XSeChanger::SetLengthUnitMode(bool on) {
  itsLengthUnitMode = on ? 1 : 0;
  // Order matters to callers: a unit given before switching the mode off is lost, so
  // SetDisplayUnit has to follow this call.
  if (!on) itsDisplayUnit = 0;
}
void XSeChanger::SetSuffixStyleB(bool on) { itsSuffixStyleB = on ? 1 : 0; }
void XSeChanger::SetSuffixStyleC(bool on) { itsSuffixStyleC = on ? 1 : 0; }
void XSeChanger::SetDisplayUnit(int32_t unit) { itsDisplayUnit = unit; }
void XSeChanger::SetDecimals(int32_t count) { itsDecimals = count; }

void XSeChanger::ClearValues() {
  for (XLiveText* f : {itsC0, itsC1, itsC2, itsC3}) f->SetValue(true, 0);
}

// A computed field is disabled yet has its draws-enabled flag set, the same combination ShowLinked
// uses. When editing returns, the flag goes back to the changer's own setting.
void XSeChanger::MarkComputedC0(bool computed) {
  itsC0->SetEnabled(!computed);
  itsC0->SetDrawsEnabled(computed ? 1 : GetDrawsEnabled());
  itsC0->SetDashedFrame(computed);
}

void XSeChanger::ShowEditable() {
  Hide();
  itsPopup->SetEnabled(true);
  itsTitle->SetEnabled(true);
  for (XLiveText* f : {itsC0, itsC1, itsC2, itsC3}) {
    f->SetEnabled(true);
    // A locked element's tab marks its changers drawn enabled.
    if (GetDrawsEnabled() == 0) f->SetDrawsEnabled(0);
    f->SetDashedFrame(false);
  }
  itsAutoBox->SetEnabled(itsWithAuto != 0);
  // The layout must follow the enabling above. For a constant law with Auto on, PlaceRow disables
  // itsC0 again, and enabling it afterwards would open a computed value to editing.
  switch (RowOfLawType(itsLawType)) {
    case Row::kConstant: LayoutConstant(); break;
    case Row::kLinear: LayoutLinear(); break;
    case Row::kSine: LayoutSine(); break;
    case Row::kSquareRoot: LayoutSquareRoot(); break;
    case Row::kQuadratic: LayoutQuadratic(); break;
    case Row::kNone: HideAll(); break;
  }
}

void XSeChanger::ShowLinked() {
  Hide();
  itsPopup->SetEnabled(false);
  itsTitle->SetEnabled(true);
  for (XLiveText* f : {itsC0, itsC1, itsC2, itsC3}) {
    // PlaceRow may still call MarkComputedC0(true) for a constant law, but that sets exactly this
    // look, so the linked state holds.
    f->SetEnabled(false);
    f->SetDrawsEnabled(1);
    f->SetDashedFrame(true);
  }
  itsAutoBox->SetEnabled(false);
  switch (RowOfLawType(itsLawType)) {
    case Row::kConstant: LayoutConstant(); break;
    case Row::kLinear: LayoutLinear(); break;
    case Row::kSine: LayoutSine(); break;
    case Row::kSquareRoot: LayoutSquareRoot(); break;
    case Row::kQuadratic: LayoutQuadratic(); break;
    case Row::kNone: HideAll(); break;
  }
}

void XSeChanger::Reset() {
  Hide();
  // Only the type and the Auto box are reset, not the coefficients. A CollectIntoLaw after this
  // would write the constant type and a cleared Auto flag.
  itsLawType = kSetkaLawConstant;
  ShowTypeInPopup();
  itsPopup->SetEnabled(false);
  itsPopup->SetDrawsEnabled(0);
  itsTitle->SetEnabled(false);
  itsTitle->SetDrawsEnabled(0);
  for (XLiveText* f : {itsC0, itsC1, itsC2, itsC3}) {
    f->SetEnabled(false);
    f->SetDrawsEnabled(0);
    f->SetDashedFrame(false);
  }
  itsC0->PlaceWithButton(itsFieldLeft, kRowTop, false);
  itsC0->Show();
  itsAutoBox->SetValue(0);
  itsAutoBox->SetEnabled(false);
  itsAutoBox->MoveTo(itsAutoBoxLeft, kRowTop, false);
  if (itsWithAuto != 0)
    itsAutoBox->Show();
  else
    itsAutoBox->Hide();
  itsPopup->Show();
  itsTitle->Hide();
  for (XLiveText* f : {itsC1, itsC2, itsC3}) f->Hide();
  for (XStringText* label : itsLabels) label->Hide();
  Show();
}

void XSeChanger::HideAll() {
  Hide();
  itsPopup->Hide();
  itsTitle->Hide();
  itsAutoBox->Hide();
  for (XLiveText* f : {itsC0, itsC1, itsC2, itsC3}) f->Hide();
  for (XStringText* label : itsLabels) label->Hide();
}

// With styled false every unit and suffix is switched off explicitly, because the same field may
// carry them from another row: itsC2 is styled in the linear row and plain in the sine row.
// Decimals are set either way.
void XSeChanger::StyleField(XLiveText* field, bool styled) {
  field->SetUnitLabelMode(styled && itsLengthUnitMode != 0);
  field->SetDisplayUnit(styled ? itsDisplayUnit : 0, 0);
  field->SetPercentStyle(styled && itsPercentStyle != 0);
  field->SetSuffixStyleA(styled && itsDegreesStyle != 0);
  field->SetSuffixStyleB(styled && itsSuffixStyleB != 0);
  field->SetSuffixStyleC(styled && itsSuffixStyleC != 0);
  field->SetDecimals(GetChangerDecimals(), 1);
}

void XSeChanger::SetLabel(int32_t index, int32_t item, int32_t left, int32_t columnWidth) {
  XStringText* label = itsLabels[index];
  label->SetTextFromResource(kTexts, item);
  label->FitSizeToText(false, -1);
  const int32_t width = label->GetWidth();
  // A columnWidth of 0 means no centring. Otherwise a text 30 wide in a column of 40 at 100 starts
  // at 105; a text wider than its column gives a negative offset and extends to both sides. The
  // label must be fitted first, or its old width would be used.
  const int32_t h = columnWidth > 0 ? left + (columnWidth - width) / 2 : left;
  label->MoveTo(h, kRowTop, false);
  label->Show();
}

void XSeChanger::PlaceRow(Row row) {
  // The pane stays hidden while its controls are rearranged and is shown once at the end.
  Hide();
  itsTitle->Hide();
  itsPopup->MoveTo(0, kRowTop, false);
  itsPopup->Show();
  for (XLiveText* f : {itsC0, itsC1, itsC2, itsC3}) f->Hide();
  for (XStringText* label : itsLabels) label->Hide();
  itsAutoBox->Hide();
  CPtrArray<CView>* order = GetSubviews();
  // Fields in their row order, each as wide as the one before it.
  auto place = [&](XLiveText* field, XLiveText* previous, int32_t h) {
    if (previous != nullptr) {
      // Needed because fields change roles between rows: itsC2 follows itsC0 in the linear row but
      // itsC3 or itsC1 in the others, so both its width and its place among the subviews have to
      // be renewed.
      field->SetTotalWidth(previous->GetTotalWidth(), false);
      order->MoveItemAfter(field, previous);
    }
    field->PlaceWithButton(h, kRowTop, false);
    field->Show();
  };
  switch (row) {
    case Row::kConstant:
      place(itsC0, nullptr, itsFieldLeft);
      if (itsWithAuto != 0) {
        itsAutoBox->MoveTo(itsAutoBoxLeft, kRowTop, false);
        itsAutoBox->Show();
        // A computed constant is shown, not edited.
        if (itsAutoBox->GetValue() != 0) MarkComputedC0(true);
      }
      break;
    case Row::kLinear:
      place(itsC0, nullptr, itsFieldLeft);
      SetLabel(0, kLinear1Item, itsLinearLabel1, 0);
      place(itsC2, itsC0, itsLinearField2);
      SetLabel(1, kLinear2Item, itsLinearLabel2, 0);
      break;
    case Row::kSine:
    case Row::kSquareRoot:
    case Row::kQuadratic: {
      const bool sine = row == Row::kSine;
      const bool root = row == Row::kSquareRoot;
      const int32_t items[3] = {sine ? kSine1Item : root ? kRoot1Item : kQuadratic1Item,
                                sine ? kSine2Item : root ? kRoot2Item : kQuadratic2Item,
                                sine ? kSine3Item : root ? kRoot3Item : kQuadratic3Item};
      // The quadratic row puts c1 in the middle and c2 last.
      XLiveText* middle = row == Row::kQuadratic ? itsC1 : itsC2;
      XLiveText* last = row == Row::kQuadratic ? itsC2 : itsC1;
      // These calls must run from left to right. The last field copies its width from the middle
      // one, and in the sine row that is itsC2, which may still have the wide linear size until it
      // is placed itself.
      place(itsC3, nullptr, itsFieldLeft);
      SetLabel(0, items[0], itsColumn1, itsColumn1Width);
      place(middle, itsC3, itsMiddleField);
      SetLabel(1, items[1], itsColumn2, itsColumn2Width);
      place(last, middle, itsLastField);
      SetLabel(2, items[2], itsLastLabel, 0);
      break;
    }
    case Row::kNone: return;
  }
  Show();
}

void XSeChanger::LayoutConstant() {
  StyleField(itsC0, true);
  PlaceRow(Row::kConstant);
}

void XSeChanger::LayoutLinear() {
  StyleField(itsC0, true);
  StyleField(itsC2, true);
  PlaceRow(Row::kLinear);
}

// Only itsC3 carries the parameter's unit or suffix; itsC2 and itsC1 are shown as plain numbers.
// The square root row does the same.
void XSeChanger::LayoutSine() {
  StyleField(itsC3, true);
  StyleField(itsC2, false);
  StyleField(itsC1, false);
  PlaceRow(Row::kSine);
}

void XSeChanger::LayoutSquareRoot() {
  StyleField(itsC3, true);
  StyleField(itsC2, false);
  StyleField(itsC1, false);
  PlaceRow(Row::kSquareRoot);
}

void XSeChanger::LayoutQuadratic() {
  // The styles stay as the previous row left them; the decimals follow the
  // preferences at every row.
  for (XLiveText* f : {itsC3, itsC1, itsC2}) f->SetDecimals(GetChangerDecimals(), 1);
  PlaceRow(Row::kQuadratic);
}

// Measured from the changer's own left edge. TextWidth rewrites the probe label, so this query
// cannot be const.
int32_t XSeChanger::GetRowWidth() {
  const int32_t gap = GetSmallGapH(itsControlSize);
  switch (itsLawType) {
    case kSetkaLawSine:
    case kSetkaLawQuadraticFromBase:
    case kSetkaLawRootFromBase:
    case kSetkaLawSineFromBase:
      return itsLastField + itsC3->GetTotalWidth() + gap + TextWidth(kSine3Item);
    case kSetkaLawLinearAdded: return itsMiddleField + itsC3->GetTotalWidth() + gap + TextWidth(kSine3Item);
    default: return itsFieldLeft + itsC0->GetTotalWidth();
  }
}

void XSeChanger::SetStepCount(int32_t n) {
  itsStepCount = n;
  // The count is recorded in any case, but a value is computed only for a constant law with Auto
  // on. The test on n also keeps the division below away from zero.
  if (itsLawType != kSetkaLawConstant || n <= 0 || itsWithAuto == 0 || itsAutoBox->GetValue() == 0) return;
  // Percent spreads 100 over the n steps, while degrees share a full turn among n + 1 elements, so
  // that the last does not fall on the first. For n = 4 that is 25 percent or 72 degrees. Degrees
  // win if both styles are on, and with neither the value is 0.
  double c0 = itsPercentStyle != 0 ? 100.0 / n : 0.0;
  if (itsDegreesStyle != 0) c0 = 360.0 / (n + 1);
  itsC0->SetValue(true, c0);
}

void XSeChanger::ApplyLook() {
  if (gApplication == nullptr) return;
  gApplication->ApplyLookToButton(itsTitle);
  for (XStringText* label : itsLabels) gApplication->ApplyLookToButton(label);
  for (XLiveText* f : {itsC0, itsC1, itsC2, itsC3}) gApplication->ApplyLookToButton(f);
  gApplication->ApplyLookToButton(itsPopup);
  gApplication->ApplyLookToButton(itsAutoBox);
}

void XSeChanger::SendWithPreCommand(CommandNumber command) {
  CBureaucrat* supervisor = GetSupervisor();
  if (supervisor == nullptr) return;
  // The pre-command goes first, so the supervisor has handled it by the time the actual command
  // arrives.
  if (itsPreCommand != 0) supervisor->DoCommand(itsPreCommand, nullptr);
  supervisor->DoCommand(command, nullptr);
}

bool XSeChanger::DoCommand(CommandNumber command, void* argument) {
  switch (command) {
    // Caught here rather than passed up, so that the pre-command is sent ahead of it.
    case kInspectorApply: SendWithPreCommand(kInspectorApply); return true;
    case kConstantItem:
    case kSineItem:
    case kLinearFromBaseItem:
    case kRootFromBaseItem:
    case kSineFromBaseItem:
    case kLawTypeBase + kSetkaLawLinear:
    case kLawTypeBase + kSetkaLawQuadratic:
    case kLawTypeBase + kSetkaLawRoot:
    case kLawTypeBase + kSetkaLawQuadraticFromBase: {
      const int32_t type = static_cast<int32_t>(command - kLawTypeBase);
      // Choosing the current type again is taken as handled, with no new layout and no apply.
      if (type == itsLawType) return true;
      itsLawType = type;
      // The types the pop-up does not list leave it as it stands.
      if (LawTypeItem(type) == command) ShowTypeInPopup();
      // The type and row are brought up to date before the apply is sent, so a CollectIntoLaw made
      // in answer to it reads the new type.
      ShowEditable();
      Refresh();
      SendWithPreCommand(kInspectorApply);
      return true;
    }
    case kAutoBox:
      if (itsLawType != kSetkaLawConstant) return true;
      // Changes only the look; the number comes when SetStepCount is called. Switching Auto off
      // leaves the last computed value in the field as the start for editing.
      MarkComputedC0(itsAutoBox->GetValue() != 0);
      SendWithPreCommand(kStepCountChanged);
      return true;
    default: break;
  }
  CBureaucrat* supervisor = GetSupervisor();
  return supervisor != nullptr && supervisor->DoCommand(command, argument);
}
