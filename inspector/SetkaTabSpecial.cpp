// The Special setka tab: the laws of frequency modulation, symmetry,
// numismatics and line-width modulation, one section pane each, laid out by
// the inspected kind and the options the element Special tab reports.
#include <algorithm>

#include "colour/SwatchWidgets.h"
#include "elements/Element.h"
#include "elements/ElementKinds.h"
#include "elements/Setka.h"
#include "inspector/ElemDialoging.h"
#include "inspector/SetkaChanger.h"
#include "inspector/SetkaTabs.h"
#include "widgets/ControlMetrics.h"

SPIRELLE_REGISTER_CLASS(XSeTabSpecial, XSeTab)

using S = SpecialChanger;

namespace {

using D = SetkaDisplay;

// Order matters here: Changer() uses the SpecialChanger value as an index into itsChangers, which
// is filled in this table's order. The third column asks for an Auto box, and just the two LWp
// phase rows have one.
constexpr SetkaChangerSpec kSpecialChangers[] = {
    {kSetkaLawFMpF, D::kPlain, false, 0},
    {kSetkaLawFMpPhGrad, D::kDegrees, false, 0},
    {kSetkaLawFMpA, D::kPlain, false, 0},
    {kSetkaLawLWpF, D::kPlain, false, 0},
    {kSetkaLawLWpPhGrad, D::kDegrees, true, 0},
    {kSetkaLawLWpA, D::kStrokeLength, false, 0},
    {kSetkaLawLWpFBottom, D::kPlain, false, 0},
    {kSetkaLawLWpPhGradBottom, D::kDegrees, true, 0},
    {kSetkaLawLWpABottom, D::kStrokeLength, false, 0},
    {kSetkaLawSymFreq, D::kPlain, false, 0},
    {kSetkaLawSymPhasaGrad, D::kDegrees, false, 0},
    {kSetkaLawSymFreq2, D::kPlain, false, 0},
    {kSetkaLawSymPhasaGrad2, D::kDegrees, false, 0},
    {kSetkaLawSymFreq3, D::kPlain, false, 0},
    {kSetkaLawSymPhasaGrad3, D::kDegrees, false, 0},
    {kSetkaLawNumOffset, D::kLength, false, 0},
    {kSetkaLawNumLineWidth, D::kStrokeLength, false, 0},
    {kSetkaLawNumTolerance, D::kPercent, false, 0},
    {kSetkaLawNumAngleGrad, D::kDegrees, false, 0},
    {kSetkaLawNumStartWidth, D::kLength, false, 0},
    {kSetkaLawNumEndWidth, D::kLength, false, 0},
};
// This checks the number of rows, not their order: two swapped rows would still compile, and each
// would then edit the other's law.
static_assert(std::size(kSpecialChangers) == static_cast<size_t>(SpecialChanger::kCount));

// The sections (shared with the element Special tab) and the row of each
// changer in its section.
enum : int32_t { kFrequencySection = 1, kSymmetrySection = 2, kNumismaticsSection = 3, kLineWidthSection = 4 };
struct Placement {
  int32_t section;
  int32_t row;
};
// Indexed in step with kSpecialChangers, so a new changer needs an entry at the same position in
// both tables. Rows need not follow changer order: kNumAngleGrad is entry 18 and lands in section
// 3, row 2, above kNumLineWidth, which is entry 16 but row 3.
constexpr Placement kSpecialPlacement[] = {
    {kFrequencySection, 1}, {kFrequencySection, 2}, {kFrequencySection, 3},    // FMpF, FMpPhGrad, FMpA
    {kLineWidthSection, 1}, {kLineWidthSection, 2}, {kLineWidthSection, 3},    // LWpF, LWpPhGrad, LWpA
    {kLineWidthSection, 4}, {kLineWidthSection, 5}, {kLineWidthSection, 6},    // the bottom side
    {kSymmetrySection, 1},  {kSymmetrySection, 2},  {kSymmetrySection, 3},     // SymFreq to SymFreq_2
    {kSymmetrySection, 4},  {kSymmetrySection, 5},  {kSymmetrySection, 6},     // SymPhasaGrad_2 to level 3
    {kNumismaticsSection, 1}, {kNumismaticsSection, 3}, {kNumismaticsSection, 6},  // NumOffset, LineWidth, Tolerance
    {kNumismaticsSection, 2}, {kNumismaticsSection, 4}, {kNumismaticsSection, 5},  // NumAngleGrad, Start, End
};

// The kinds whose Special setka rows are hidden (cuts and frames) or reset
// (images, texts, line sets, refraction fonts, screen objects).
bool IsSpecialCurve(int32_t kind) {
  // The range test relies on the numeric order of the kind constants. kKindCurveSup lies inside
  // the range but is excluded, so ShowSetka goes on to its later tests for that kind.
  return (kind >= kKindCurveSin && kind <= kKindCurveZtar && kind != kKindCurveSup) || kind == kKindCurveTest;
}
bool IsSpecialResetKind(int32_t kind) {
  return (kind >= kKindImage && kind <= kKindImageMerge) || kind == kKindText || kind == kKindTextOnCurve ||
         kind == kKindLinesSet || kind == kKindRefractionFont || kind == kKindScreenObject;
}

}  // namespace

XSeTabSpecial::XSeTabSpecial(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h,
                             int32_t v, int32_t horizontalSizing, int32_t verticalSizing)
    : XSeTab(enclosure, supervisor, width, height, h, v, horizontalSizing, verticalSizing) {
  const int32_t cs = itsControlSize;
  const int32_t top = GetEditTextHeight(cs) + 8;
  // All four panes take the same frame below a strip one edit field plus 8 high, so they overlap
  // and just one may be visible at a time.
  for (XPane*& section : itsSections) {
    section = new XPane(this, this, width, height - top, -1, top, kSizeStretches, kSizeFollowsTop);
    section->SetMouseSensitive(true);
    section->FitToEnclosureFrame(true, false);
  }
  // Tops are worked out afresh instead of through RowTop because they are relative to a section
  // pane, not to the tab. Row 1 sits at first, row 3 at first + 2 * advance.
  const int32_t first = GetRowSpacing(cs) + GetIconButtonOffset(cs) - 2;
  const int32_t advance = GetRowSpacing(cs) + GetEditTextHeight(cs);
  for (size_t i = 0; i < std::size(kSpecialChangers); ++i) {
    const Placement& p = kSpecialPlacement[i];
    // Made one at a time because each changer may need a different enclosing section. MakeChangers
    // appends, so back() is the changer just made and the enum order is kept.
    MakeChangers(&kSpecialChangers[i], 1, itsSections[p.section - 1]);
    itsChangers.back()->MoveTo(itsMargin, first + (p.row - 1) * advance, false);
  }
  // Must come after the sections exist; it hides the three panes that would otherwise lie over the
  // first.
  SelectSection(kFrequencySection);
}

XSeTabSpecial::~XSeTabSpecial() = default;

void XSeTabSpecial::SelectSection(int32_t index) {
  // Rejecting the index before it is stored keeps itsShownSection within 1 to 4, the range
  // Section() can index.
  if (index < kFrequencySection || index > kLineWidthSection) return;
  itsShownSection = index;
  for (int32_t i = 1; i <= 4; ++i) {
    if (i == index)
      Section(i)->Show();
    else
      Section(i)->Hide();
  }
}

void XSeTabSpecial::SetStepCount(int32_t n) { XSeTab::SetStepCount(n); }

void XSeTabSpecial::ShowSetka() {
  BeginLayout();
  const int32_t kind = gInspectedKind;
  // The null test comes first because the next one dereferences the element. The cut test precedes
  // the kind tests, so a cut has its rows hidden whatever its kind. The kind itself is read from
  // gInspectedKind, not from the element, so that global must already match it.
  if (itsElement == nullptr)
    ResetChangers();
  else if (itsElement->IsCut())
    HideChangers();
  else if (IsSpecialCurve(kind))
    LayoutCurve();
  else if (kind >= kKindGroup && kind <= kKindPathsCollection)
    LayoutGroup();
  else if (IsSpecialResetKind(kind))
    ResetChangers();
  else
    LayoutOther();
  EndLayout();
}

void XSeTabSpecial::LayoutCurve() { RunLayout(Layout::kCurve); }
void XSeTabSpecial::LayoutOther() { RunLayout(Layout::kOther); }
void XSeTabSpecial::LayoutGroup() { RunLayout(Layout::kGroup); }

// Each row gets its state from the layout combined with the reported options. With kOther, for
// instance, the FM and symmetry rows are reset while line width and numismatics stay editable;
// with kGroup just the numismatic rows can be edited.
void XSeTabSpecial::RunLayout(Layout layout) {
  const bool curve = layout == Layout::kCurve;
  const bool group = layout == Layout::kGroup;
  // Passing true is not enough to make a row editable: ShowOrReset still resets it while the tab
  // has no setka.
  auto set = [this](std::initializer_list<S> changers, bool editable) {
    for (S c : changers) ShowOrReset(Changer(c), editable);
  };
  set({S::kFMpF, S::kFMpPhGrad, S::kFMpA}, curve && itsFMSupported != 0);
  set({S::kLWpF, S::kLWpPhGrad, S::kLWpA}, !group);
  set({S::kLWpFBottom, S::kLWpPhGradBottom, S::kLWpABottom}, !group && itsLineWidthBottomOn != 0);
  // Levels 2 and 3 depend on this as well as on their own flags, so a level reported on stays
  // reset when symmetry is unsupported.
  const bool symmetry = curve && itsSymmetrySupported != 0;
  set({S::kSymFreq, S::kSymPhasaGrad}, symmetry);
  set({S::kSymFreq2, S::kSymPhasaGrad2}, symmetry && itsSymmetryLevel2On != 0);
  set({S::kSymFreq3, S::kSymPhasaGrad3}, symmetry && itsSymmetryLevel3On != 0);
  set({S::kNumOffset, S::kNumLineWidth}, true);
  set({S::kNumAngleGrad}, itsAngleRowApplies != 0);
  set({S::kNumStartWidth, S::kNumEndWidth}, true);
  // Done after the set calls, so that hiding has the last word over the state they gave these two
  // rows.
  if (HidesStartAndEnd()) {
    Changer(S::kNumStartWidth)->HideAll();
    Changer(S::kNumEndWidth)->HideAll();
  }
  // The tolerance row is hidden in each layout, as in ResetChangers and HideChangers. It stays in
  // itsChangers, so the base class loops still visit it.
  Changer(S::kNumTolerance)->HideAll();
}

void XSeTabSpecial::HideChangers() {
  for (XSeChanger* c : itsChangers) c->HideAll();
}

void XSeTabSpecial::ResetChangers() {
  for (XSeChanger* c : itsChangers) c->Reset();
  // Reset covers every changer, including those that must not be seen, so the hiding has to follow
  // it.
  if (HidesStartAndEnd()) {
    Changer(S::kNumStartWidth)->HideAll();
    Changer(S::kNumEndWidth)->HideAll();
  }
  Changer(S::kNumTolerance)->HideAll();
}

void XSeTabSpecial::ShowNumismaticTypeRows(int32_t type) {
  // Stored before the loop because HidesStartAndEnd reads it. Type 1 or 2 hides both width rows; 0
  // or 3, say, shows them.
  itsNumType = type;
  for (S c : {S::kNumStartWidth, S::kNumEndWidth}) {
    if (HidesStartAndEnd())
      Changer(c)->Hide();
    else
      Changer(c)->Show();
  }
}

void XSeTabSpecial::SetAngleFieldShown(bool on) {
  const int32_t flag = on ? 1 : 0;
  // An unchanged report leaves the row alone. The flag starts at 1, so a first report of true
  // changes nothing here.
  if (flag == itsAngleRowApplies) return;
  itsAngleRowApplies = flag;
  ShowOrReset(Changer(S::kNumAngleGrad), on);
}

void XSeTabSpecial::SetLineWidthBottomOn(bool on) {
  const int32_t flag = on ? 1 : 0;
  if (flag == itsLineWidthBottomOn) return;
  itsLineWidthBottomOn = flag;
  for (S c : {S::kLWpFBottom, S::kLWpPhGradBottom, S::kLWpABottom}) ShowOrReset(Changer(c), on);
}

void XSeTabSpecial::SetSymmetryLevelsOn(bool level2, bool level3) {
  const int32_t two = level2 ? 1 : 0;
  const int32_t three = level3 ? 1 : 0;
  // The pairs are skipped just when neither flag changes. Going from both on to level 2 alone
  // resets the level 3 pair and also lays out the level 2 pair again.
  if (two == itsSymmetryLevel2On && three == itsSymmetryLevel3On) return;
  itsSymmetryLevel2On = two;
  itsSymmetryLevel3On = three;
  for (S c : {S::kSymFreq2, S::kSymPhasaGrad2}) ShowOrReset(Changer(c), level2);
  for (S c : {S::kSymFreq3, S::kSymPhasaGrad3}) ShowOrReset(Changer(c), level3);
}

void XSeTabSpecial::SetSupportFlags(bool frequencyModulation, bool symmetry) {
  // Stored without touching any row: RunLayout reads both flags, so a change shows at the next
  // ShowSetka.
  itsFMSupported = frequencyModulation ? 1 : 0;
  itsSymmetrySupported = symmetry ? 1 : 0;
}
