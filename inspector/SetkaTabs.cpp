/*
 * Builds rows of law editors from spec tables and moves values between them and a setka, with the
 * base tab doing the shared work for the two simple tabs defined here. A constructor passes its
 * table to MakeChangers, which keeps changers and specs in two parallel lists; loading, unit
 * setting and collecting all walk these by index. Loading a setka must come before ShowSetka,
 * because the layout resets rows while no setka is remembered. The display units are file-wide and
 * shared by the tabs.
 */
#include "inspector/SetkaTabs.h"

#include <algorithm>

#include "colour/PaintStyle.h"
#include "colour/SwatchWidgets.h"
#include "elements/Element.h"
#include "elements/Setka.h"
#include "framework/Application.h"
#include "inspector/SetkaChanger.h"
#include "widgets/ControlMetrics.h"

SPIRELLE_REGISTER_CLASS(XSeTab, XPane)
SPIRELLE_REGISTER_CLASS(XSeTabGlobCoord, XSeTab)
SPIRELLE_REGISTER_CLASS(XSeTabPath, XSeTab)

namespace {

int32_t gLengthUnit = 1;
int32_t gStrokeUnit = 1;

// The display unit of points (the text laws' lengths).
constexpr int32_t kPointUnit = 1;

}  // namespace

// Stores the codes without refreshing any tab; changers already on display take them when
// GiveDisplayUnits next runs, at the end of a ShowSetkaValues call with a setka.
void SetSetkaTabUnits(int32_t lengthUnit, int32_t strokeUnit) {
  gLengthUnit = lengthUnit;
  gStrokeUnit = strokeUnit;
}
int32_t GetSetkaTabLengthUnit() { return gLengthUnit; }
int32_t GetSetkaTabStrokeUnit() { return gStrokeUnit; }

// ---------------------------------------------------------------------------
// XSeTab

XSeTab::XSeTab(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h, int32_t v,
               int32_t horizontalSizing, int32_t verticalSizing)
    : XPane(enclosure, supervisor, width, height, h, v, horizontalSizing, verticalSizing),
      itsControlSize(gApplication != nullptr ? gApplication->GetControlSize() : 0) {
  SetMouseSensitive(true);
  itsMargin = GetPaneMarginH(itsControlSize);
  // Each later row adds one row spacing and one edit field height. With a first top of 10 and a
  // step of 25 the tops run 10, 35, 60, so RowTop(3) gives 60.
  itsRows[0] = GetPaneMarginV(itsControlSize) + GetIconButtonOffset(itsControlSize) - 4;
  for (int32_t k = 1; k < kSetkaTabRowCount; ++k)
    itsRows[k] = itsRows[k - 1] + GetRowSpacing(itsControlSize) + GetEditTextHeight(itsControlSize);
}

XSeTab::~XSeTab() = default;

void XSeTab::SetElement(XElement* element) {
  itsElement = element;
  // The old setka belonged to the previous element. Until ShowSetkaValues supplies a new one,
  // ShowOrReset resets rows instead of making them editable.
  itsSetka = nullptr;
}

void XSeTab::ClearSetka() {
  itsSetka = nullptr;
  itsElement = nullptr;
}

void XSeTab::ShowSetka() {}

int32_t XSeTab::GetChangersWidth() {
  int32_t widest = 0;
  for (XSeChanger* c : itsChangers) widest = std::max(widest, c->GetRowWidth());
  return widest;
}

void XSeTab::MakeChangers(const SetkaChangerSpec* specs, int32_t count, CView* encloser) {
  for (int32_t i = 0; i < count; ++i) {
    auto* changer = new XSeChanger(encloser != nullptr ? encloser : this, itsMargin, itsRows[0], 0,
                                   specs[i].withAuto, itsControlSize);
    ApplyDisplay(changer, specs[i].display);
    changer->itsPreCommand = specs[i].preCommand;
    // Both lists must grow together: LawOf and GiveDisplayUnits find a changer's spec by the
    // changer's own index. Since this appends, a tab may call MakeChangers several times.
    itsChangers.push_back(changer);
    itsSpecs.push_back(specs[i]);
  }
}

void XSeTab::ApplyDisplay(XSeChanger* changer, SetkaDisplay display) {
  // All three styles are set on every call, so restyling a changer also clears its former style;
  // kPlain turns all of them off.
  changer->SetLengthUnitMode(display == SetkaDisplay::kLength || display == SetkaDisplay::kStrokeLength ||
                             display == SetkaDisplay::kPointLength);
  changer->SetDegreesStyle(display == SetkaDisplay::kDegrees);
  changer->SetPercentStyle(display == SetkaDisplay::kPercent);
}

int32_t XSeTab::LawOf(int32_t index) { return itsSpecs[static_cast<size_t>(index)].law; }

void XSeTab::GiveDisplayUnits() {
  for (size_t i = 0; i < itsChangers.size(); ++i) {
    // Only the three length displays carry a unit. kPointLength ignores the preferences and keeps
    // the point unit.
    switch (itsSpecs[i].display) {
      case SetkaDisplay::kLength: itsChangers[i]->SetDisplayUnit(gLengthUnit); break;
      case SetkaDisplay::kStrokeLength: itsChangers[i]->SetDisplayUnit(gStrokeUnit); break;
      case SetkaDisplay::kPointLength: itsChangers[i]->SetDisplayUnit(kPointUnit); break;
      default: break;
    }
  }
}

void XSeTab::ShowSetkaValues(GSetka* setka) {
  // Remembered even when null, so that the next layout resets the rows; the values in the changers
  // are left alone in that case.
  itsSetka = setka;
  if (setka == nullptr) return;
  for (size_t i = 0; i < itsChangers.size(); ++i) {
    const int32_t law = LawOf(static_cast<int32_t>(i));
    // LawOf may return -1 for a changer without a law, which would index before the start of Laws.
    if (law >= 0) itsChangers[i]->ShowLaw(&setka->Laws[law]);
  }
  GiveDisplayUnits();
}

bool XSeTab::CollectIntoSetka(GSetka* setka) {
  if (setka == nullptr) return false;
  bool changed = false;
  for (size_t i = 0; i < itsChangers.size(); ++i) {
    const int32_t law = LawOf(static_cast<int32_t>(i));
    // The compound assignment does not short-circuit, so every changer with a law is still
    // collected after one has reported a change. Results of false, true, false give true with all
    // three written.
    if (law >= 0) changed |= itsChangers[i]->CollectIntoLaw(&setka->Laws[law]);
  }
  return changed;
}

void XSeTab::SetStepCount(int32_t n) {
  for (XSeChanger* c : itsChangers)
    if (c->HasAuto()) c->SetStepCount(n);
}

void XSeTab::ApplyLook() {
  for (XSeChanger* c : itsChangers) c->ApplyLook();
}

void XSeTab::BeginLayout() {
  // A null element counts as unlocked. The other branch has to undo both settings, since the tab
  // may still be disabled from a locked element shown before.
  if (itsElement != nullptr && itsElement->IsEditLocked()) {
    SetDrawsEnabledAll(1);
  } else {
    SetEnabledAll(true);
    SetDrawsEnabledAll(0);
  }
}

void XSeTab::EndLayout() {
  // The values stay readable, drawn enabled, but take no edit.
  if (itsElement != nullptr && itsElement->IsEditLocked()) SetEnabledAll(false);
}

void XSeTab::ShowOrReset(XSeChanger* changer, bool editable) {
  // The flag is only a request: without a setka there is no law to edit, and the row is reset.
  if (editable && itsSetka != nullptr)
    changer->ShowEditable();
  else
    changer->Reset();
}

// ---------------------------------------------------------------------------
// XSeTabGlobCoord

namespace {

enum : int32_t { kRealRastX, kRealRastY, kRealSkewX, kRealSkewY, kRealSdvX, kRealSdvY, kRealPovorotGrad };

constexpr SetkaChangerSpec kGlobCoordChangers[] = {
    {kSetkaLawRealRastX, SetkaDisplay::kPercent, false, 0},
    {kSetkaLawRealRastY, SetkaDisplay::kPercent, false, 0},
    {kSetkaLawRealSkewX, SetkaDisplay::kDegrees, false, 0},
    {kSetkaLawRealSkewY, SetkaDisplay::kDegrees, false, 0},
    {kSetkaLawRealSdvX, SetkaDisplay::kLength, false, 0},
    {kSetkaLawRealSdvY, SetkaDisplay::kLength, false, 0},
    {kSetkaLawRealPovorotGrad, SetkaDisplay::kDegrees, true, 0},
};

// The row of each changer, in the changers' order.
constexpr int32_t kGlobCoordRows[] = {1, 2, 3, 4, 6, 7, 5};

}  // namespace

XSeTabGlobCoord::XSeTabGlobCoord(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height,
                                 int32_t h, int32_t v, int32_t horizontalSizing, int32_t verticalSizing)
    : XSeTab(enclosure, supervisor, width, height, h, v, horizontalSizing, verticalSizing) {
  MakeChangers(kGlobCoordChangers, static_cast<int32_t>(std::size(kGlobCoordChangers)));
  // kGlobCoordRows is indexed by changer, so it must have an entry for each spec. Changer 6, the
  // rotation with the Auto box, goes to row 5, while changers 4 and 5 move down to rows 6 and 7.
  for (size_t i = 0; i < itsChangers.size(); ++i) itsChangers[i]->MoveTo(itsMargin, RowTop(kGlobCoordRows[i]), false);
}

XSeTabGlobCoord::~XSeTabGlobCoord() = default;

// front() needs at least one changer, which the constructor guarantees. All of them start at
// itsMargin, so the first stands for the column.
int32_t XSeTabGlobCoord::GetValueColumnOffset() const { return itsChangers.front()->GetFirstFieldLeft(); }

void XSeTabGlobCoord::ShowSetka() {
  BeginLayout();
  // A null element must not reach IsCut; it falls through to ShowChangers(false), which resets the
  // rows.
  if (itsElement != nullptr && itsElement->IsCut())
    HideChangers();
  else
    ShowChangers(itsElement != nullptr && itsSetka != nullptr);
  EndLayout();
}

// Unlike ShowOrReset this does not look at itsSetka, so the caller has to include that test in the
// flag, as ShowSetka does.
void XSeTabGlobCoord::ShowChangers(bool editable) {
  for (XSeChanger* c : itsChangers) {
    if (editable)
      c->ShowEditable();
    else
      c->Reset();
  }
}

void XSeTabGlobCoord::HideChangers() {
  for (XSeChanger* c : itsChangers) c->HideAll();
}

// ---------------------------------------------------------------------------
// XSeTabPath

namespace {

constexpr SetkaChangerSpec kPathChangers[] = {{kSetkaLawPenThick, SetkaDisplay::kStrokeLength, false, 0}};
constexpr int32_t kPenThickRow = 5;
// A clipping mask of this mode strokes its path.
constexpr int32_t kStrokingMaskMode = 2;

}  // namespace

XSeTabPath::XSeTabPath(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h,
                       int32_t v, int32_t horizontalSizing, int32_t verticalSizing)
    : XSeTab(enclosure, supervisor, width, height, h, v, horizontalSizing, verticalSizing) {
  MakeChangers(kPathChangers, 1);
  PenThick()->MoveTo(itsMargin, RowTop(kPenThickRow), false);
}

XSeTabPath::~XSeTabPath() = default;

// The base SetElement takes one argument and is not virtual, so a call through an XSeTab pointer
// reaches that one and leaves itsClipMode unchanged. Without an element the mode returns to 0.
void XSeTabPath::SetElement(XElement* element, int32_t clipMode) {
  XSeTab::SetElement(element);
  itsClipMode = element != nullptr ? clipMode : 0;
}

void XSeTabPath::ShowSetkaValues(GSetka* setka) {
  itsSetka = setka;
  // Without a setka the changer keeps what it showed.
  if (setka == nullptr) return;
  XSeTab::ShowSetkaValues(setka);
}

void XSeTabPath::ShowSetka() {
  BeginLayout();
  // Raster images are tested before cuts, so an element that is both gets a reset row, not a
  // hidden one.
  if (itsElement == nullptr || itsElement->IsRasterImage())
    ResetChanger();
  else if (itsElement->IsCut())
    HideChanger();
  else
    UpdatePenThickChanger(nullptr);
  EndLayout();
}

void XSeTabPath::ResetChanger() { PenThick()->Reset(); }
void XSeTabPath::HideChanger() { PenThick()->HideAll(); }

// An element inside a group that shares its stroke style is never editable here, as the stroke
// belongs to the group. A group is editable only if it shares its style; other elements go by the
// paint style or the mask mode.
void XSeTabPath::UpdatePenThickChanger(const xPaintStyleObject* style) {
  bool strokes = false;
  if (itsElement != nullptr && !itsElement->GetGroupSharingStrokeStyle()) {
    if (itsElement->IsGroup()) {
      strokes = itsElement->SharesStrokeStyle();
    } else {
      // Must stay in scope until PaintsStroke is called, because style may point to it; style is
      // not to be used beyond this block.
      xPaintStyleObject effective;
      if (style == nullptr) {
        itsElement->GetEffectivePaintStyle(&effective);
        style = &effective;
      }
      // A mask of mode 2 keeps the pen editable even when the paint style has no stroke. Groups
      // never get this far, so the mode has no effect on them.
      strokes = style->PaintsStroke() || itsClipMode == kStrokingMaskMode;
    }
  }
  ShowOrReset(PenThick(), strokes);
}
