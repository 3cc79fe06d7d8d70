// The General setka tab: its 38 changers, the layouts by kind, the linked
// laws and the calls of the element General tab.
#include <algorithm>

#include "element_kinds/LineSet.h"
#include "element_kinds/TextCommon.h"
#include "element_kinds/TextOnCurve.h"
#include "elements/Element.h"
#include "elements/ElementKinds.h"
#include "elements/Setka.h"
#include "images/ImageCommon.h"
#include "inspector/ElemDialoging.h"
#include "inspector/SetkaChanger.h"
#include "inspector/SetkaTabs.h"

SPIRELLE_REGISTER_CLASS(XSeTabGeneral, XSeTab)

using G = GeneralChanger;

namespace {

// The commands the changers send before their 402: the tab mirrors the
// leader into its follower first.
constexpr CommandNumber kOffsetBase1Edited = 431;
constexpr CommandNumber kWidthEdited = 442;
constexpr CommandNumber kSdvYEdited = 972;
constexpr CommandNumber kSdvXEdited = 975;

using D = SetkaDisplay;

// MakeChangers builds the changers from this table and GeneralChanger values are used as their
// indexes, so the entries must stand in the order of that enum. The last column is the command an
// edit sends to DoCommand below, 0 for none. Four entries have one: the leaders whose value a
// follower may copy, namely kOffsetBase1, kWidth, kSdvX and kSdvY.
constexpr SetkaChangerSpec kGeneralChangers[] = {
    {kSetkaLawFreq, D::kPlain, false, 0},
    {kSetkaLawPhasaGrad, D::kDegrees, true, 0},
    {kSetkaLawRatio, D::kPercent, true, 0},
    {kSetkaLawRBegin, D::kLength, false, 0},
    {kSetkaLawREnd, D::kLength, false, 0},
    {kSetkaLawRPower, D::kPlain, false, 0},
    {kSetkaLawRotationGrad, D::kDegrees, true, 0},
    {kSetkaLawCenterX, D::kLength, false, 0},
    {kSetkaLawCenterY, D::kLength, false, 0},
    {kSetkaLawStartX, D::kLength, false, 0},
    {kSetkaLawStartY, D::kLength, false, 0},
    {kSetkaLawEndX, D::kLength, false, 0},
    {kSetkaLawEndY, D::kLength, false, 0},
    {kSetkaLawOffsetBase1, D::kLength, false, kOffsetBase1Edited},
    {kSetkaLawOffsetBase2, D::kLength, false, 0},
    {kSetkaLawWidth, D::kLength, false, kWidthEdited},
    {kSetkaLawHeight, D::kLength, false, 0},
    {kSetkaLawStartT, D::kPercent, false, 0},
    {kSetkaLawDeltaT, D::kPercent, false, 0},
    {kSetkaLawStartArc, D::kDegrees, false, 0},
    {kSetkaLawDeltaArc, D::kDegrees, false, 0},
    {kSetkaLawBrightness, D::kPercent, false, 0},
    {kSetkaLawContrast, D::kPercent, false, 0},
    {kSetkaLawRastX, D::kLength, false, 0},
    {kSetkaLawRastY, D::kLength, false, 0},
    {kSetkaLawSdvX, D::kLength, false, kSdvXEdited},
    {kSetkaLawSdvY, D::kLength, false, kSdvYEdited},
    {kSetkaLawSdvXEnd, D::kLength, false, 0},
    {kSetkaLawSdvYEnd, D::kLength, false, 0},
    {kSetkaLawPovorotGrad, D::kDegrees, false, 0},
    {kSetkaLawFontSize, D::kPointLength, false, 0},
    {kSetkaLawFontLine, D::kPointLength, false, 0},
    {kSetkaLawBaselineOffset, D::kPointLength, false, 0},
    {kSetkaLawCharTracking, D::kPointLength, false, 0},
    {kSetkaLawCharRotation, D::kDegrees, true, 0},
    {kSetkaLawTextRepeats, D::kPlain, false, 0},
    {kSetkaLawLinesRotation, D::kDegrees, true, 0},
    {kSetkaLawLinesDistance, D::kLength, false, 0},
};
// Catches a missing or extra entry when compiling. Two swapped entries still pass, and would put
// laws under the wrong rows.
static_assert(std::size(kGeneralChangers) == static_cast<size_t>(GeneralChanger::kCount));

// The offset types of a curve between two bases: 0 and 1 lengths, 2 per cent.
constexpr int32_t kOffsetTypePercent = 2;

bool IsCurveA(int32_t kind) { return kind == 1 || kind == 7 || kind == 8 || kind == 22; }
// These kinds get the layouts with a kRastX row. In RunLayout that row is the whole difference
// between the A and B curve layouts, with one base or with two.
bool IsCurveB(int32_t kind) {
  return kind == 2 || kind == 3 || kind == 6 || (kind >= 10 && kind <= 21) || kind == kKindCurveTest;
}

// Gives null for a null element and for one of another class, so callers need a single test before
// reading the text fields.
const XTextOnCurve* TextOnCurveOf(const XElement* e) {
  return e != nullptr && e->IsTextOnCurve() ? dynamic_cast<const XTextOnCurve*>(e) : nullptr;
}
const XTextCommon* TextOf(const XElement* e) {
  return e != nullptr && e->IsText() ? dynamic_cast<const XTextCommon*>(e) : nullptr;
}

}  // namespace

GeneralLayout GeneralLayoutOf(int32_t kind, bool secondBase) {
  using L = GeneralLayout;
  // Curves come first because their rows depend on the second base: kKindCurvePolygon shares the A
  // layout when there is one and has its own when there is none. Some pairs have no layout:
  // kKindCurveOffset is named only without a second base, kKindCurveSup only with one.
  if (secondBase) {
    if (IsCurveA(kind) || kind == kKindCurvePolygon) return L::kTwoBaseCurveA;
    if (IsCurveB(kind)) return L::kTwoBaseCurveB;
    if (kind == kKindCurveSup) return L::kTwoBaseSupCurve;
    if (kind == kKindTextOnCurve) return L::kTextOnTwoCurves;
  } else {
    if (IsCurveA(kind)) return L::kCurveA;
    if (IsCurveB(kind)) return L::kCurveB;
    if (kind == kKindCurveOffset) return L::kOffsetCurve;
    if (kind == kKindCurvePolygon) return L::kPolygonCurve;
    if (kind == kKindTextOnCurve) return L::kTextOnCurve;
  }
  // A curve without its layout keeps the tab as it stands.
  if ((kind >= kKindCurveSin && kind <= kKindCurveSpade + 1) || kind == kKindCurveTest || kind == kKindTextOnCurve)
    return L::kNone;
  switch (kind) {
    case kKindBaseLine: return L::kLineBase;
    case kKindBaseCircle: return L::kCircleBase;
    case kKindBaseSpiral: return L::kSpiralBase;
    case kKindBaseSquare: return L::kSquareBase;
    case kKindBaseSpline: return L::kSplineBase;
    case kKindBasePath: return L::kPathBase;
    case kKindGroup:
    case kKindCompoundPath:
    case kKindArtwork:
    case kKindPathsCollection: return L::kGroup;
    case kKindImage: return L::kImage;
    case kKindGroupImage: return L::kGroupImage;
    case kKindImageMerge: return L::kImageMerge;
    case kKindText: return L::kText;
    case kKindLinesSet: return L::kLineSet;
    case kKindRefractionFont: return L::kRefractionFont;
    case kKindScreenObject: return L::kScreen;
    default: break;
  }
  // Every kind of the cut family shows no row: its laws are not applied.
  if (kind > 3000 && kind < 4000) return L::kCut;
  // kNone and kCut differ on screen. For kNone RunLayout returns at once and the rows stay as they
  // were; for kCut it places an empty list, which hides every changer.
  return L::kNone;
}

XSeTabGeneral::XSeTabGeneral(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h,
                             int32_t v, int32_t horizontalSizing, int32_t verticalSizing)
    : XSeTab(enclosure, supervisor, width, height, h, v, horizontalSizing, verticalSizing) {
  MakeChangers(kGeneralChangers, static_cast<int32_t>(std::size(kGeneralChangers)));
  // The width is read from a changer, so the changers must have been made first. A changer 200
  // wide with a margin of 10 gives a tab 220 wide.
  SetSize(Changer(G::kFreq)->GetWidth() + 2 * itsMargin, GetHeight());
}

XSeTabGeneral::~XSeTabGeneral() = default;

// Names the law a changer edits for the present element, or -1 when the element has no use for it.
// Font size, tracking and line spacing each have two laws, chosen by the text's type fields, so
// one changer edits different laws for different texts. The remaining changers get the base
// class's answer.
int32_t XSeTabGeneral::LawOf(int32_t index) {
  const auto which = static_cast<GeneralChanger>(index);
  const XTextCommon* text = TextOf(itsElement);
  switch (which) {
    case G::kFontSize: {
      if (text == nullptr) return -1;
      const XTextOnCurve* onCurve = TextOnCurveOf(itsElement);
      // The scale law is reserved for text on a curve with a font size type of 1; plain text has
      // no such field and keeps the ordinary size law.
      return onCurve != nullptr && onCurve->TextFontSizeType == 1 ? kSetkaLawFontSizeScale : kSetkaLawFontSize;
    }
    case G::kCharTracking:
      if (text == nullptr) return -1;
      // A units type of 0 selects the Em law, any other value the length one. Line spacing follows
      // the same pattern, and ShowSetkaValues sets the display styles from the same fields.
      return text->TextCharTrackingUnitsType != 0 ? kSetkaLawCharTracking : kSetkaLawCharTrackingEm;
    case G::kFontLine:
      if (text == nullptr) return -1;
      return text->TextLineSpacing_UnitsType != 0 ? kSetkaLawFontLine : kSetkaLawFontLineEm;
    case G::kLinesRotation:
    case G::kLinesDistance:
      // Only line sets apply these two laws.
      if (itsElement == nullptr || itsElement->GetLineSetMode() == 0) return -1;
      break;
    default: break;
  }
  return XSeTab::LawOf(index);
}

void XSeTabGeneral::ShowSetkaValues(GSetka* setka) {
  // Stored even when null, because the link setters below test itsSetka and reset their changers
  // when there is none.
  itsSetka = setka;
  if (itsElement == nullptr || setka == nullptr) return;
  // The offsets in per cent or as lengths by the element's offset types.
  auto offsetStyle = [](XSeChanger* c, int32_t type) {
    // A type other than 0, 1 or 2 matches neither branch and leaves the changer in the style it
    // had.
    if (type == 0 || type == 1) {
      c->SetPercentStyle(false);
      c->SetLengthUnitMode(true);
    } else if (type == kOffsetTypePercent) {
      c->SetPercentStyle(true);
      c->SetLengthUnitMode(false);
    }
  };
  offsetStyle(Changer(G::kOffsetBase1), itsElement->OffsetBase1Type);
  // A second offset that is not the element's own mirrors the first, so it takes the first one's
  // type too. With IsOffsetBase2 at 0 and a first type of 2 both show per cent, whatever
  // OffsetBase2Type holds; otherwise the copied number would stand under the wrong unit.
  offsetStyle(Changer(G::kOffsetBase2),
              itsElement->IsOffsetBase2 != 0 ? itsElement->OffsetBase2Type : itsElement->OffsetBase1Type);
  // The text laws in the style of the law shown.
  if (const XTextCommon* text = TextOf(itsElement)) {
    XSeChanger* size = Changer(G::kFontSize);
    // Asks LawOf instead of repeating its test, so the style and the law cannot drift apart.
    const bool scale = LawOf(static_cast<int32_t>(G::kFontSize)) == kSetkaLawFontSizeScale;
    size->SetPercentStyle(scale);
    size->SetLengthUnitMode(!scale);
    XSeChanger* tracking = Changer(G::kCharTracking);
    // Tracking switches its length mode alone, without a per cent style, unlike font size and line
    // spacing, which swap one style for the other.
    tracking->SetLengthUnitMode(text->TextCharTrackingUnitsType != 0);
    XSeChanger* line = Changer(G::kFontLine);
    const bool absolute = text->TextLineSpacing_UnitsType != 0;
    line->SetPercentStyle(!absolute);
    line->SetLengthUnitMode(absolute);
  }
  // Runs last, so that the values go into changers that already have their final style.
  XSeTab::ShowSetkaValues(setka);
}

void XSeTabGeneral::GiveDisplayUnits() {
  for (size_t i = 0; i < itsChangers.size(); ++i) {
    XSeChanger* c = itsChangers[i];
    const auto which = static_cast<GeneralChanger>(i);
    // A changer showing per cent or degrees has no length unit to give. This depends on the length
    // modes that ShowSetkaValues and SetOffsetStyle set.
    if (!c->IsLengthUnitMode()) continue;
    switch (which) {
      case G::kFontSize:
      case G::kFontLine:
      case G::kBaselineOffset:
      // These are the four entries marked kPointLength in the table. They keep a fixed unit while
      // the other lengths follow the tab's own.
      case G::kCharTracking: c->SetDisplayUnit(1); break;
      default: c->SetDisplayUnit(GetSetkaTabLengthUnit()); break;
    }
  }
}

bool XSeTabGeneral::CollectIntoSetka(GSetka* setka) { return XSeTab::CollectIntoSetka(setka); }

void XSeTabGeneral::SetStepCount(int32_t n) { XSeTab::SetStepCount(n); }

// Rebuilds the rows for the inspected kind. The layout calls stand between BeginLayout and
// EndLayout, which run even when the kind has no layout. The kind comes from the global
// gInspectedKind, the second base from the element, so both must describe the same element when
// this is called.
void XSeTabGeneral::ShowSetka() {
  BeginLayout();
  if (itsElement == nullptr) {
    // The circle's rows, every one reset.
    PlaceRows({{G::kWidth, RowState::kReset}, {G::kHeight, RowState::kReset}, {G::kRotationGrad, RowState::kReset},
               {G::kCenterX, RowState::kReset}, {G::kCenterY, RowState::kReset}, {G::kStartArc, RowState::kReset},
               {G::kDeltaArc, RowState::kReset}});
  } else {
    RunLayout(GeneralLayoutOf(gInspectedKind, itsElement->itsAncestor2 != nullptr));
  }
  EndLayout();
}

// Each case is a list of rows from top to bottom, with a state that tells PlaceRows how to show
// each one. A follower stands after its leader in every list, so the leader has been set up by the
// time its value is copied.
void XSeTabGeneral::RunLayout(GeneralLayout layout) {
  using L = GeneralLayout;
  using S = RowState;
  constexpr S E = S::kEditable;
  // The block shared by the circle, square, line set, refraction font and screen layouts. Its
  // height may follow the width, unlike in the path, group and image layouts, where it is always
  // editable.
  const std::vector<Row> size = {{G::kWidth, E}, {G::kHeight, S::kHeightLink}, {G::kRotationGrad, E},
                                 {G::kCenterX, E}, {G::kCenterY, E}};
  // Takes the rows by value, so the extra rows go into a copy and the shared block stays as it is.
  auto with = [](std::vector<Row> rows, std::initializer_list<Row> more) {
    rows.insert(rows.end(), more);
    return rows;
  };
  switch (layout) {
    // Leaves before any PlaceRows call, so nothing is hidden, moved or reset.
    case L::kNone: return;
    case L::kCurveA:
      PlaceRows({{G::kFreq, E}, {G::kPhasaGrad, E}, {G::kRastY, E}, {G::kSdvY, E}, {G::kSdvX, E},
                 {G::kPovorotGrad, E}});
      break;
    case L::kCurveB:
      PlaceRows({{G::kFreq, E}, {G::kPhasaGrad, E}, {G::kRastY, E}, {G::kRastX, E}, {G::kSdvY, E}, {G::kSdvX, E},
                 {G::kPovorotGrad, E}});
      break;
    case L::kOffsetCurve:
      // Each end offset stands right under its start and copies it while the element's link flag
      // is set.
      PlaceRows({{G::kSdvY, E}, {G::kSdvYEnd, S::kSdvYEndLink}, {G::kSdvX, E}, {G::kSdvXEnd, S::kSdvXEndLink}});
      break;
    case L::kPolygonCurve: PlaceRows({{G::kFreq, E}, {G::kPhasaGrad, E}, {G::kSdvY, E}, {G::kSdvX, E}}); break;
    case L::kTwoBaseCurveA:
      PlaceRows({{G::kFreq, E}, {G::kPhasaGrad, E}, {G::kOffsetBase1, E}, {G::kOffsetBase2, S::kOffsetLink}});
      break;
    case L::kTwoBaseCurveB:
      PlaceRows({{G::kFreq, E}, {G::kPhasaGrad, E}, {G::kRastX, E}, {G::kOffsetBase1, E},
                 {G::kOffsetBase2, S::kOffsetLink}});
      break;
    case L::kTwoBaseSupCurve:
      PlaceRows({{G::kRatio, E}, {G::kOffsetBase1, E}, {G::kOffsetBase2, S::kOffsetLink}});
      break;
    // An empty list still does work: PlaceRows hides every changer that is not in it.
    case L::kCut: PlaceRows({}); break;
    case L::kCircleBase:
    case L::kSquareBase: PlaceRows(with(size, {{G::kStartArc, E}, {G::kDeltaArc, E}})); break;
    case L::kSpiralBase:
      PlaceRows({{G::kFreq, E}, {G::kRBegin, E}, {G::kREnd, E}, {G::kRPower, E}, {G::kRotationGrad, E},
                 {G::kCenterX, E}, {G::kCenterY, E}});
      break;
    case L::kSplineBase:
      // Begins at row index 2, so the four rows take indexes 2 to 5. The line layouts do the same.
      PlaceRows({{G::kStartX, E}, {G::kStartY, E}, {G::kEndX, E}, {G::kEndY, E}}, 2);
      break;
    case L::kLineBase:
      // Reads the element without a null test; ShowSetka comes here only when there is one. Each
      // helper calls PlaceRows itself, hence the return after the switch. An unknown definition
      // hides all rows.
      switch (itsElement->LineDefinedAs) {
        case 0: LayoutLineByStart(); break;
        case 1: LayoutLineByEnd(); break;
        case 2: LayoutLineByCenter(); break;
        case 3: LayoutLineByEnds(); break;
        default: PlaceRows({}); break;
      }
      return;
    case L::kPathBase:
      // Width and height are independent here. DoCommand leaves base paths, groups and images out
      // of the width mirror for the same reason, so a change to one place needs the other.
      PlaceRows({{G::kWidth, E}, {G::kHeight, E}, {G::kRotationGrad, E}, {G::kCenterX, E}, {G::kCenterY, E},
                 {G::kStartT, E}, {G::kDeltaT, E}});
      break;
    case L::kGroup:
      PlaceRows({{G::kWidth, E}, {G::kHeight, E}, {G::kRotationGrad, E}, {G::kCenterX, E}, {G::kCenterY, E}});
      break;
    case L::kImage:
    case L::kGroupImage:
    case L::kImageMerge:
      // An image's height is never linked.
      PlaceRows({{G::kWidth, E}, {G::kHeight, E}, {G::kRotationGrad, E}, {G::kCenterX, E}, {G::kCenterY, E},
                 {G::kBrightness, E}, {G::kContrast, S::kContrast}});
      break;
    case L::kText:
      PlaceRows({{G::kFontSize, E}, {G::kCharRotation, E}, {G::kCharTracking, E}, {G::kFontLine, E},
                 {G::kRotationGrad, E}, {G::kCenterX, E}, {G::kCenterY, E}});
      break;
    case L::kTextOnCurve:
    case L::kTextOnTwoCurves:
      // The two layouts differ in the fourth row: on a single curve the text has an offset, kSdvY;
      // between two curves it has kRatio.
      PlaceRows({{G::kFontSize, E}, {G::kCharRotation, E}, {G::kCharTracking, E},
                 {layout == L::kTextOnCurve ? G::kSdvY : G::kRatio, E}, {G::kFontLine, E},
                 {G::kTextRepeats, S::kTextRepeats}, {G::kStartT, E}});
      break;
    case L::kLineSet:
      // The rotation row has a state of its own, because it can be edited only while the initial
      // rotation is not automatic; the distance has no such condition.
      PlaceRows(with(size, {{G::kLinesRotation, S::kLinesRotation}, {G::kLinesDistance, E}}));
      break;
    case L::kRefractionFont: PlaceRows(size); break;
    case L::kScreen:
      // Placed as for a line set, but a screen object applies neither law:
      // the rows stay reset so that nothing typed there is lost unseen.
      PlaceRows(with(size, {{G::kLinesRotation, S::kReset}, {G::kLinesDistance, S::kReset}}));
      break;
  }
}

// Width and rotation are joined by the point that fixes the line; this and the next two helpers
// differ only in which point that is. No height is shown, so a width edit updates the height
// changer without making it visible.
void XSeTabGeneral::LayoutLineByStart() {
  PlaceRows({{G::kWidth, RowState::kEditable}, {G::kRotationGrad, RowState::kEditable},
             {G::kStartX, RowState::kEditable}, {G::kStartY, RowState::kEditable}}, 2);
}

void XSeTabGeneral::LayoutLineByEnd() {
  PlaceRows({{G::kWidth, RowState::kEditable}, {G::kRotationGrad, RowState::kEditable},
             {G::kEndX, RowState::kEditable}, {G::kEndY, RowState::kEditable}}, 2);
}

void XSeTabGeneral::LayoutLineByCenter() {
  PlaceRows({{G::kWidth, RowState::kEditable}, {G::kRotationGrad, RowState::kEditable},
             {G::kCenterX, RowState::kEditable}, {G::kCenterY, RowState::kEditable}}, 2);
}

// Two given ends already settle the length and the angle, so neither width nor rotation gets a
// row.
void XSeTabGeneral::LayoutLineByEnds() {
  PlaceRows({{G::kStartX, RowState::kEditable}, {G::kStartY, RowState::kEditable}, {G::kEndX, RowState::kEditable},
             {G::kEndY, RowState::kEditable}}, 2);
}

// Lays the rows out in three steps: hide what is not listed, move each listed changer to its row,
// then show it according to its state. A changer may be listed once at most, since a second entry
// would simply move it again and leave its first row empty.
void XSeTabGeneral::PlaceRows(const std::vector<Row>& rows, int32_t firstRow) {
  // Every changer not in the layout is hidden.
  std::vector<bool> placed(itsChangers.size(), false);
  for (const Row& row : rows) placed[static_cast<size_t>(row.changer)] = true;
  for (size_t i = 0; i < itsChangers.size(); ++i)
    if (!placed[i]) itsChangers[i]->HideAll();
  CPtrArray<CView>* order = GetSubviews();
  XSeChanger* previous = nullptr;
  int32_t k = firstRow;
  for (const Row& row : rows) {
    XSeChanger* c = Changer(row.changer);
    c->MoveTo(itsMargin, RowTop(k++), false);
    // Keeps the subview order equal to the order on screen, which need not be that of the table:
    // the table has kSdvX before kSdvY, the polygon layout the reverse. The first row is not moved
    // and serves as the anchor for the rest.
    if (previous != nullptr) order->MoveItemAfter(c, previous);
    previous = c;
    const XElement* e = itsElement;
    switch (row.state) {
      case RowState::kEditable: ShowOrReset(c, true); break;
      case RowState::kReset: c->Reset(); break;
      // The flags are read from the element at each layout. The fallback for a missing element
      // does not decide anything, since the setters reset the changer when itsElement is null.
      case RowState::kHeightLink: SetHeightOwn(e != nullptr ? e->IsHeight : 1); break;
      case RowState::kOffsetLink: SetOffsetBase2Own(e != nullptr ? e->IsOffsetBase2 : 1); break;
      // This flag runs the other way round from the two above: non-zero IsHeight or IsOffsetBase2
      // means a value of its own, while non-zero IsSdvYEnd or IsSdvXEnd means linked to the start.
      case RowState::kSdvYEndLink: SetSdvYEndLinked(e != nullptr ? e->IsSdvYEnd : 0); break;
      case RowState::kSdvXEndLink: SetSdvXEndLinked(e != nullptr ? e->IsSdvXEnd : 0); break;
      case RowState::kContrast: {
        // The cast gives null for a null element and for one that is no image; the row is then
        // reset, as it is while the contrast is automatic.
        const auto* image = dynamic_cast<const XImageCommon*>(e);
        ShowContrastChanger(image != nullptr && image->AutoContrast == 0);
        break;
      }
      case RowState::kTextRepeats: {
        // A law changes the count only while the count is the user's.
        const XTextOnCurve* text = TextOnCurveOf(e);
        ShowTextRepeatsChanger(text != nullptr && text->TextRepeats_Auto == 0);
        break;
      }
      case RowState::kLinesRotation: {
        const auto* lines = dynamic_cast<const XLineSetObject*>(e);
        // Editable only for a line set whose initial rotation is not automatic; otherwise the row
        // keeps its place but is reset.
        ShowOrReset(c, lines != nullptr && lines->LinesRotation_Initial_Auto == 0);
        break;
      }
    }
  }
  AfterLayout();
}

// Copies the leader's present entries into the follower through a temporary law, so the setka
// itself is not touched. Without force a hidden follower takes the values but stays hidden. Edits
// mirror that way, while the layout and the link setters force, because there the follower must
// appear.
void XSeTabGeneral::Mirror(GeneralChanger leader, GeneralChanger follower, bool force) {
  XSetkaLaw scratch;
  Changer(leader)->CollectIntoLaw(&scratch);
  XSeChanger* f = Changer(follower);
  f->ShowLaw(&scratch);
  if (force || f->IsVisible()) f->ShowLinked();
}

void XSeTabGeneral::MirrorOffsetBase1(bool force) { Mirror(G::kOffsetBase1, G::kOffsetBase2, force); }
void XSeTabGeneral::MirrorWidth(bool force) { Mirror(G::kWidth, G::kHeight, force); }
void XSeTabGeneral::MirrorSdvY(bool force) { Mirror(G::kSdvY, G::kSdvYEnd, force); }
void XSeTabGeneral::MirrorSdvX(bool force) { Mirror(G::kSdvX, G::kSdvXEnd, force); }

void XSeTabGeneral::SetOffsetBase2Own(int32_t own) {
  // Remembered before anything else, since SetOffsetBase2Percent and SetOffsetBase2Length use it
  // to restore the link after changing the style.
  itsOffsetBase2Own = own;
  if (itsElement == nullptr || itsSetka == nullptr)
    Changer(G::kOffsetBase2)->Reset();
  else if (own != 0)
    Changer(G::kOffsetBase2)->ShowEditable();
  else
    MirrorOffsetBase1(true);
}

// Three outcomes: without an element or a setka the changer is reset, with a height of its own it
// can be edited, and otherwise it copies the width and shows as linked.
void XSeTabGeneral::SetHeightOwn(int32_t own) {
  if (itsElement == nullptr || itsSetka == nullptr)
    Changer(G::kHeight)->Reset();
  else if (own != 0)
    Changer(G::kHeight)->ShowEditable();
  else
    MirrorWidth(true);
}

// Non-zero means linked here, the reverse of SetHeightOwn and SetOffsetBase2Own, so a flag cannot
// be passed from one kind of setter to the other unchanged.
void XSeTabGeneral::SetSdvYEndLinked(int32_t linked) {
  if (itsElement == nullptr || itsSetka == nullptr)
    Changer(G::kSdvYEnd)->Reset();
  else if (linked != 0)
    MirrorSdvY(true);
  else
    Changer(G::kSdvYEnd)->ShowEditable();
}

void XSeTabGeneral::SetSdvXEndLinked(int32_t linked) {
  if (itsElement == nullptr || itsSetka == nullptr)
    Changer(G::kSdvXEnd)->Reset();
  else if (linked != 0)
    MirrorSdvX(true);
  else
    Changer(G::kSdvXEnd)->ShowEditable();
}

void XSeTabGeneral::ShowContrastChanger(bool on) {
  ShowOrReset(Changer(G::kContrast), on && itsElement != nullptr);
}

void XSeTabGeneral::ShowTextRepeatsChanger(bool on) {
  ShowOrReset(Changer(G::kTextRepeats), on && itsElement != nullptr);
}

void XSeTabGeneral::SetOffsetStyle(GeneralChanger which, bool percent) {
  XSeChanger* c = Changer(which);
  c->SetPercentStyle(percent);
  c->SetLengthUnitMode(!percent);
  if (!percent) c->SetDisplayUnit(GetSetkaTabLengthUnit());
  // The old numbers have no meaning in the new style: 50 per cent is not a length of 50. They are
  // dropped here, not converted.
  c->ClearValues();
  ShowOrReset(c, itsElement != nullptr);
}

void XSeTabGeneral::SetOffsetBase1Percent() { SetOffsetStyle(G::kOffsetBase1, true); }
void XSeTabGeneral::SetOffsetBase1Length() { SetOffsetStyle(G::kOffsetBase1, false); }

void XSeTabGeneral::SetOffsetBase2Percent() {
  SetOffsetStyle(G::kOffsetBase2, true);
  // SetOffsetStyle ends by showing the changer as an ordinary row. Applying the remembered state
  // again restores the link, so a second offset that follows the first is filled from it after its
  // values were cleared.
  SetOffsetBase2Own(itsOffsetBase2Own);
}

void XSeTabGeneral::SetOffsetBase2Length() {
  SetOffsetStyle(G::kOffsetBase2, false);
  SetOffsetBase2Own(itsOffsetBase2Own);
}

// Keeps followers in step while the user types: an edit of a leader arrives here as its command
// and is mirrored at once if the element links the pair. The four commands count as handled even
// when nothing is mirrored, so they do not travel further up.
bool XSeTabGeneral::DoCommand(CommandNumber command, void* argument) {
  const XElement* e = itsElement;
  switch (command) {
    case kOffsetBase1Edited:
      if (e != nullptr && e->IsOffsetBase2 == 0) MirrorOffsetBase1(false);
      return true;
    case kWidthEdited:
      // Images, base paths and groups show a height that is always editable, and text shows none,
      // so for them an IsHeight of 0 does not mean a link.
      if (e != nullptr && e->IsHeight == 0 && !e->IsRasterImage() && !e->IsBasePath() && !e->IsTextObject() &&
          !e->IsGroup())
        MirrorWidth(false);
      return true;
    case kSdvYEdited:
      // The end offsets have rows in the offset curve's layout alone, so the flag counts for that
      // kind only. Here a flag of 1 asks for the mirror, where the offsets and the height above
      // ask for 0.
      if (e != nullptr && e->TypeC == kKindCurveOffset && e->IsSdvYEnd == 1) MirrorSdvY(false);
      return true;
    case kSdvXEdited:
      if (e != nullptr && e->TypeC == kKindCurveOffset && e->IsSdvXEnd == 1) MirrorSdvX(false);
      return true;
    default: break;
  }
  CBureaucrat* supervisor = GetSupervisor();
  // All other commands go up to the supervisor; without one the answer is false, meaning not
  // handled.
  return supervisor != nullptr && supervisor->DoCommand(command, argument);
}
