// The screen object's fields, copies, comparison, records, tone table and
// dot types.
#include "images/ScreenObject.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "colour/Paint.h"
#include "colour/PaintStyle.h"
#include "elements/ElementDifference.h"
#include "elements/ElementKinds.h"
#include "elements/ElementRecord.h"
#include "elements/Recalc.h"
#include "elements/Summaries.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"
#include "images/CorrectionSpline.h"
#include "images/ImageStackSampling.h"

// Keeps the settings of a screen object and of its dot types, and carries them between objects,
// transfer records and comparisons. RecalcCurveItself chooses a sampling grid, resets the dot
// count and starts the screening pass. The tone table is derived from the tone curve and has to
// follow it: BuildToneTable makes it, LookupTone reads it, and RestoreBackLinks makes it again
// after a record is loaded. Copying and loading replace the dot type list and leave at least one
// entry in it. Dot types are numbered from 1 for callers.
SPIRELLE_REGISTER_CLASS(XScreenDotType)
SPIRELLE_REGISTER_CLASS(XScreen_DotPath)
SPIRELLE_REGISTER_CLASS(XScreen_DotCache)
SPIRELLE_REGISTER_CLASS(XScreenObject, XElement)

namespace {

// Used for allocating, filling and copying the table; LookupTone has the matching last index, 255,
// written out.
constexpr int32_t kToneEntries = 256;

// A missing curve and an identity curve count as the same thing, so that copies and records need
// not carry a curve without effect.
bool IsNeutral(const XCorrectionSpline* curve) { return curve == nullptr || curve->IsIdentity(-1, true); }

// A null paint and one with neither colour nor gradient are both empty. Two empty paints are
// equal, an empty and a filled one are not, and IsEqual is reached only when both hold something.
bool PaintsEqual(const xGradient_or_xColor* a, const xGradient_or_xColor* b) {
  const bool aEmpty = a == nullptr || (a->itsColor == nullptr && a->itsGradient == nullptr);
  const bool bEmpty = b == nullptr || (b->itsColor == nullptr && b->itsGradient == nullptr);
  if (aEmpty || bEmpty) return aEmpty == bEmpty;
  return a->IsEqual(b, true);
}

bool PaintPresent(const xGradient_or_xColor* p) {
  return p != nullptr && (p->itsColor != nullptr || p->itsGradient != nullptr);
}

}  // namespace

// ---------------------------------------------------------------------------
// Dot types

XScreenDotType::XScreenDotType() {
  FillColor_Start = new xGradient_or_xColor();
  FillColor_End = new xGradient_or_xColor();
  XScreenDotType::CopyFrom(nullptr);
}

XScreenDotType::~XScreenDotType() {
  delete FillColor_Start;
  delete FillColor_End;
}

// Null puts the defaults back instead of copying. The paints are copied into this object's own
// paint objects, so the two dot types do not share them.
void XScreenDotType::CopyFrom(const XScreenDotType* other) {
  if (other == this) return;
  if (other == nullptr) {
    // The colour mixer's current colour is pending; until it exists the
    // paints are emptied, as without a mixer window.
    Reset();
    return;
  }
  Position_Start = other->Position_Start;
  Position_End = other->Position_End;
  Size_Start = other->Size_Start;
  Size_End = other->Size_End;
  Shape_Start = other->Shape_Start;
  Shape_End = other->Shape_End;
  DoColor_Start = other->DoColor_Start;
  DoColor_End = other->DoColor_End;
  FillColor_Start->CopyFrom(other->FillColor_Start, false);
  FillColor_End->CopyFrom(other->FillColor_End, false);
}

void XScreenDotType::Assign(const XScreenDotType* other) { CopyFrom(other); }

void XScreenDotType::Reset() {
  // The default covers the whole tone range at a constant size of 1, with colouring off at both
  // ends.
  Position_Start = 0;
  Position_End = 1;
  Size_Start = 1;
  Size_End = 1;
  Shape_Start = Shape_End = DoColor_Start = DoColor_End = 0;
  // Copying from an empty paint clears the contents while the allocated objects stay in use.
  const xGradient_or_xColor empty;
  FillColor_Start->CopyFrom(&empty, false);
  FillColor_End->CopyFrom(&empty, false);
}

// Numbers are compared exactly, without a tolerance. Null is unequal, even though
// CopyFrom(nullptr) is a valid call.
bool XScreenDotType::IsEqual(const XScreenDotType* other) const {
  if (other == nullptr) return false;
  if (!PaintsEqual(FillColor_Start, other->FillColor_Start)) return false;
  if (!PaintsEqual(FillColor_End, other->FillColor_End)) return false;
  return Position_Start == other->Position_Start && Position_End == other->Position_End &&
         Size_Start == other->Size_Start && Size_End == other->Size_End && Shape_Start == other->Shape_Start &&
         Shape_End == other->Shape_End && DoColor_Start == other->DoColor_Start &&
         DoColor_End == other->DoColor_End;
}

void XScreenDotType::ToRecord(ScreenDotTypeRecord* r) const {
  if (r == nullptr) return;
  r->Position_Start = Position_Start;
  r->Position_End = Position_End;
  r->Size_Start = Size_Start;
  r->Size_End = Size_End;
  r->Shape_Start = Shape_Start;
  r->Shape_End = Shape_End;
  r->DoColor_Start = DoColor_Start;
  r->DoColor_End = DoColor_End;
  // Dropped first so that a record used before does not keep an old paint when this dot type has
  // none.
  r->FillPaint_Start.reset();
  r->FillPaint_End.reset();
  // The record gets its own copy, and null stands for an empty paint; FromRecord turns null back
  // into an empty one.
  if (PaintPresent(FillColor_Start)) r->FillPaint_Start = std::make_unique<xGradient_or_xColor>(FillColor_Start, false);
  if (PaintPresent(FillColor_End)) r->FillPaint_End = std::make_unique<xGradient_or_xColor>(FillColor_End, false);
}

void XScreenDotType::FromRecord(const ScreenDotTypeRecord& r) {
  Position_Start = r.Position_Start;
  Position_End = r.Position_End;
  Size_Start = r.Size_Start;
  Size_End = r.Size_End;
  Shape_Start = r.Shape_Start;
  Shape_End = r.Shape_End;
  DoColor_Start = r.DoColor_Start;
  DoColor_End = r.DoColor_End;
  const xGradient_or_xColor empty;
  // A missing paint has to be cleared explicitly, or the dot type would keep the one it had.
  FillColor_Start->CopyFrom(r.FillPaint_Start ? r.FillPaint_Start.get() : &empty, false);
  FillColor_End->CopyFrom(r.FillPaint_End ? r.FillPaint_End.get() : &empty, false);
}

// ---------------------------------------------------------------------------
// The element

XScreenObject::XScreenObject() { XScreenObject::InitScreenDefaults(); }

XScreenObject::~XScreenObject() = default;

void XScreenObject::InitScreenDefaults() {
  ScreenType = 10;
  ScreenResolution = 150;
  ScreenIterations = 5;
  // Range loop over the six parameters, which the records hold as separate fields numbered from 1.
  for (double& p : ScreenParam) p = 0;
  Screen_DitherType = 0;
  Screen_EDAlgorithm = 1;
  Screen_OrderedMatrix = 2;
  Screen_Center_X = 0;
  Screen_Center_Y = 0;
  Screen_Center_IsAbsolute = 0;
  Screen_AngleGrad = 0;
  Screen_SpiralDirectionClockwise = 0;
  ScreenScan = 0;
  ScreenSpread = 0;
  Screen_Threshold = 50;
  Screen_CellSize = 1;
  Screen_CellAlign_Hor = 2;
  Screen_CellAlign_Vert = 2;
  Screen_WhitePercent = 0;
  Screen_WhitePercent_DoRemove = 0;
  Screen_BlackPercent = 0;
  Screen_MinDotSize = 1;
  Screen_MinDotSize_SameAsCell = 1;
  Screen_MaxDotSize = 1;
  Screen_MaxDotSize_SameAsCell = 1;
  GridType = 0;
  Screen_RandomSeed = -1;
  Screen_RandomSeedType = 0;
  itsReservedInt = 0;
  // -1 means that no dots are being counted; a recalculation sets 0 before its pass.
  itsReserved64 = -1;
  Screen_NumberOfDotsLimit = -1;
  Screen_NumberOfDotsLimit_DoSet = 0;
  CompensateDotSize = 1;
  Screen_InvertImage = 0;
  Screen_DotGainCompensation = 0;
  Width = 100;
  Height = 100;
  // Rebuilt as a list of one default dot type, so that the object does not start with an empty
  // list.
  itsDotTypes.clear();
  itsDotTypes.push_back(std::make_unique<XScreenDotType>());
  XElement::SetType(kKindScreenObject);
  // The paint style is optional here.
  if (itsPaintStyle != nullptr) itsPaintStyle->itsPaintType = kPaintFill;
  // Leaves the object without a table as long as it has no tone curve, which is the case on
  // construction.
  BuildToneTable();
}

bool XScreenObject::IsScreenObject() const { return true; }

// Gives the number of samples across and down. The size is divided by the step and rounded up,
// after taking off 1e-9 so that rounding noise adds no extra sample: 1000.0000000001 gives 1000,
// while 1000.2 gives 1001. On failure both outputs are 0; on success both are at least 1.
bool ChooseScreenPassGrid(double width, double height, double cellSize, int64_t* columns, int64_t* rows) {
  *columns = *rows = 0;
  // The negated tests also refuse NaN, and infinity is refused separately, so the divisions and
  // casts below start from finite sizes.
  if (!(width > 0) || !(height > 0) || !std::isfinite(width) || !std::isfinite(height)) return false;
  // A cell size that is not finite, or not above the minimum, is replaced by the minimum. The step
  // therefore cannot be zero.
  double step = (std::isfinite(cellSize) && cellSize > kScreenMinimumCellSize ? cellSize : kScreenMinimumCellSize) /
                kScreenSamplesPerCell;
  // A huge area against a small cell: coarser samples rather than a grid
  // beyond the memory a pass may take.
  const double samples = (width / step) * (height / step);
  // Enlarging the step reduces the samples along both axes, hence the square root: with four times
  // too many samples the step doubles, and the count falls to a quarter.
  if (samples > static_cast<double>(kScreenMaximumSamples))
    step *= std::sqrt(samples / static_cast<double>(kScreenMaximumSamples));
  *columns = std::max<int64_t>(1, static_cast<int64_t>(std::ceil(width / step - 1e-9)));
  *rows = std::max<int64_t>(1, static_cast<int64_t>(std::ceil(height / step - 1e-9)));
  return true;
}

int32_t XScreenObject::RecalcCurveItself(const XElement* /*imageElement*/, int32_t /*mode*/, bool stopAllowed) {
  // The pass runs inside the document's recalculation (a job of its own,
  // the sampling on the shared pool); a stop request ends it and the
  // recalculation is not kept.
  RecalcError = kRecalcDone;
  int64_t columns = 0, rows = 0;
  // Without a usable width and height the result is a finished recalculation with zero dots, not
  // an error.
  if (!ChooseScreenPassGrid(Width, Height, Screen_CellSize, &columns, &rows)) {
    itsReserved64 = 0;
    return kRecalcDone;
  }
  // Has to come before the pass: AddToElement counts only from a value of 0 or more, and a second
  // run must not add to the first one's total.
  itsReserved64 = 0;
  {
    // Nothing below to screen: no dots (not a pass over blank paper).
    std::unique_ptr<CPtrArray<XElement>> images(CollectImagesBelowElement(this));
    // The braces release the list before the pass starts. The count has already been set to 0, so
    // leaving here reports no dots.
    if (images == nullptr || images->GetCount() == 0) return kRecalcDone;
  }
  const int32_t answer = RunScreeningPass(columns, rows, kScreenSamplesPerCell, nullptr, kScreenDotPathMode);
  (void)stopAllowed;
  // A stopped pass leaves a partial count, so it goes back to -1, not counted.
  if (answer == 1) {
    itsReserved64 = -1;
    return kRecalcStopped;
  }
  // -1: nothing under it to screen, no dots.
  return kRecalcDone;
}

// Both coordinates come from the same pair: the global centre when GlobCenterType is set,
// otherwise the element's own centre.
void XScreenObject::GetGlobalCenter(double out[2]) const {
  if (GlobCenterType != 0) {
    out[0] = GlobCenterX;
    out[1] = GlobCenterY;
  } else {
    out[0] = CenterX;
    out[1] = CenterY;
  }
}

void XScreenObject::UpdateShortSummary() {
  xCFStringHandler text;
  FormatParameterValue(&text, kSummaryLength, kSummarySeparatorNever, Width);
  // A square shows a single number; the separating text and the height are added only when the two
  // sides differ.
  if (Height != Width) {
    text.AppendResString(3002, 10);
    FormatParameterValue(&text, kSummaryLength, kSummarySeparatorNever, Height);
  }
  AssignSummary(&ShortSummary, text);
}

void XScreenObject::ReapplyPaintStyle() {
  // Coloured dot types give their dots paints of their own, some mixed for a single dot, and
  // laying one style over the splines would wipe those out. The element is marked as changed
  // instead.
  if (HasColoredDotTypes()) {
    MarkChanged(0);
  } else {
    ApplyPaintStyleToSplines();
  }
  XElement::ReapplyPaintStyle();
}

// ---------------------------------------------------------------------------
// Tone table and dot types

void XScreenObject::BuildToneTable() {
  // Without a curve there must be no table either, since LookupTone takes a missing table to mean
  // that tones pass through unchanged.
  if (itsToneCurve == nullptr) {
    itsToneTable.reset();
    return;
  }
  // An existing table is filled again in place. The allocation does not throw; if it fails, tones
  // pass through unchanged.
  if (itsToneTable == nullptr) itsToneTable.reset(new (std::nothrow) double[kToneEntries]);
  if (itsToneTable == nullptr) return;
  // Entry i holds the curve at i / 255, so the first and last entries are its values at 0 and 1.
  for (int32_t i = 0; i < kToneEntries; ++i) itsToneTable[i] = itsToneCurve->Evaluate(i / 255.0);
}

// Reads the table with linear interpolation between neighbouring entries. Input outside 0 to 1
// gets the first or last entry.
double XScreenObject::LookupTone(double x) const {
  if (itsToneTable == nullptr) return x;
  // Tested before the range checks, so positive infinity gives the first entry too, not the last.
  if (!std::isfinite(x)) return itsToneTable[0];
  const double scaled = x * 65535;
  // From here up the index would be 255 and i + 1 would run past the table, so the last entry is
  // returned directly.
  if (scaled >= 0xFF00) return itsToneTable[255];
  if (scaled <= 0) return itsToneTable[0];
  const int32_t k = static_cast<int32_t>(scaled);
  // The high byte picks the entry and the rest is the share of the way to the next. x = 0.5 gives
  // 32767.5, so i = 127 and the share is about 0.998, almost entry 128.
  const int32_t i = k >> 8;
  return itsToneTable[i] + (scaled / 256 - i) * (itsToneTable[i + 1] - itsToneTable[i]);
}

// The index starts at 1, and anything outside the list gives null. The object keeps ownership, so
// the pointer does not survive a rebuild of the list.
XScreenDotType* XScreenObject::GetDotTypeAt(int32_t index) const {
  if (index < 1 || index > static_cast<int32_t>(itsDotTypes.size())) return nullptr;
  return itsDotTypes[static_cast<size_t>(index - 1)].get();
}

// A paint counts only if colouring is switched on at its end and it holds a colour or gradient; a
// paint left behind with the switch off is ignored.
bool XScreenObject::HasColoredDotTypes() const {
  for (const auto& d : itsDotTypes) {
    if ((d->DoColor_Start == 1 && PaintPresent(d->FillColor_Start)) ||
        (d->DoColor_End == 1 && PaintPresent(d->FillColor_End))) {
      return true;
    }
  }
  return false;
}

// Answers the number of the first match, counted from 1 as GetDotTypeAt expects, or 0 for none. An
// empty paint matches nothing.
int32_t XScreenObject::FindDotTypeUsingPaint(const xGradient_or_xColor* paint) const {
  if (!PaintPresent(paint)) return 0;
  for (size_t i = 0; i < itsDotTypes.size(); ++i) {
    const XScreenDotType* d = itsDotTypes[i].get();
    if ((d->DoColor_Start == 1 && PaintPresent(d->FillColor_Start) && d->FillColor_Start->IsEqual(paint, true)) ||
        (d->DoColor_End == 1 && PaintPresent(d->FillColor_End) && d->FillColor_End->IsEqual(paint, true))) {
      return static_cast<int32_t>(i + 1);
    }
  }
  return 0;
}

void XScreenObject::SetDotTypesFromRecords(const std::vector<ScreenDotTypeRecord>& records) {
  // Destroys the old dot types, so pointers obtained from GetDotTypeAt are no longer valid after
  // this.
  itsDotTypes.clear();
  for (const ScreenDotTypeRecord& r : records) {
    auto d = std::make_unique<XScreenDotType>();
    d->FromRecord(r);
    itsDotTypes.push_back(std::move(d));
  }
  // A record without dot types still leaves one default entry.
  if (itsDotTypes.empty()) itsDotTypes.push_back(std::make_unique<XScreenDotType>());
}

// ---------------------------------------------------------------------------
// Copies and comparison

void XScreenObject::CopyParametersFrom(const XElement* other, int32_t copyMode) {
  if (other == nullptr || other == this) return;
  XElement::CopyParametersFrom(other, copyMode);
  CopyScreenFrom(other, copyMode);
  UpdateSummaries();
}

// Copies settings, tone curve, table, dot types and pass results. The two objects share no curve
// or dot type afterwards. Copying onto itself has to be refused, because the list is cleared
// before it is read.
void XScreenObject::CopyScreenFrom(const XElement* other, int32_t copyMode) {
  if (other == nullptr || other == this || !other->IsScreenObject()) return;
  // The class name has to match exactly, so an object of a derived class is not copied here even
  // if it answers true to IsScreenObject.
  if (std::strcmp(other->GetClassInfo()->name, "XScreenObject") != 0) return;
  const auto* s = static_cast<const XScreenObject*>(other);
  ScreenType = s->ScreenType;
  ScreenResolution = s->ScreenResolution;
  ScreenIterations = s->ScreenIterations;
  for (int i = 0; i < 6; ++i) ScreenParam[i] = s->ScreenParam[i];
  Screen_DitherType = s->Screen_DitherType;
  Screen_EDAlgorithm = s->Screen_EDAlgorithm;
  Screen_OrderedMatrix = s->Screen_OrderedMatrix;
  Screen_Center_X = s->Screen_Center_X;
  Screen_Center_Y = s->Screen_Center_Y;
  Screen_Center_IsAbsolute = s->Screen_Center_IsAbsolute;
  Screen_AngleGrad = s->Screen_AngleGrad;
  Screen_SpiralDirectionClockwise = s->Screen_SpiralDirectionClockwise;
  ScreenScan = s->ScreenScan;
  ScreenSpread = s->ScreenSpread;
  Screen_Threshold = s->Screen_Threshold;
  Screen_CellSize = s->Screen_CellSize;
  Screen_CellAlign_Hor = s->Screen_CellAlign_Hor;
  Screen_CellAlign_Vert = s->Screen_CellAlign_Vert;
  Screen_WhitePercent = s->Screen_WhitePercent;
  Screen_WhitePercent_DoRemove = s->Screen_WhitePercent_DoRemove;
  Screen_BlackPercent = s->Screen_BlackPercent;
  Screen_MinDotSize = s->Screen_MinDotSize;
  Screen_MinDotSize_SameAsCell = s->Screen_MinDotSize_SameAsCell;
  Screen_MaxDotSize = s->Screen_MaxDotSize;
  Screen_MaxDotSize_SameAsCell = s->Screen_MaxDotSize_SameAsCell;
  GridType = s->GridType;
  Screen_RandomSeed = s->Screen_RandomSeed;
  Screen_RandomSeedType = s->Screen_RandomSeedType;
  itsReservedInt = s->itsReservedInt;
  itsReserved64 = s->itsReserved64;
  Screen_NumberOfDotsLimit = s->Screen_NumberOfDotsLimit;
  Screen_NumberOfDotsLimit_DoSet = s->Screen_NumberOfDotsLimit_DoSet;
  // Compared before the assignments below, which would hide the difference. The flag decides only
  // whether the tone table is built again at the end.
  bool changed = CompensateDotSize != s->CompensateDotSize || Screen_InvertImage != s->Screen_InvertImage ||
                 Screen_DotGainCompensation != s->Screen_DotGainCompensation;
  CompensateDotSize = s->CompensateDotSize;
  Screen_InvertImage = s->Screen_InvertImage;
  Screen_DotGainCompensation = s->Screen_DotGainCompensation;
  // A curve without effect is not copied; the own one is dropped instead. That is a change only if
  // the own curve did something.
  if (IsNeutral(s->itsToneCurve.get())) {
    if (itsToneCurve != nullptr) {
      if (!IsNeutral(itsToneCurve.get())) changed = true;
      itsToneCurve.reset();
    }
  } else if (itsToneCurve != nullptr) {
    // The comparison has to come before the copy, after which both curves are alike.
    if (itsToneCurve->IsDifferent(s->itsToneCurve.get())) changed = true;
    itsToneCurve->CopyFrom(s->itsToneCurve.get(), 0);
  } else {
    itsToneCurve = std::make_unique<XCorrectionSpline>(*s->itsToneCurve);
    changed = true;
  }
  // Takes over the finished table as it is. When nothing relevant changed, or in copy mode 7, this
  // copy is the one that stays.
  if (s->itsToneTable != nullptr) {
    itsToneTable.reset(new (std::nothrow) double[kToneEntries]);
    if (itsToneTable != nullptr) std::memcpy(itsToneTable.get(), s->itsToneTable.get(), sizeof(double) * kToneEntries);
  } else {
    itsToneTable.reset();
  }
  itsDotTypes.clear();
  for (const auto& d : s->itsDotTypes) {
    // Each dot type is copied into a new object, as the list owns its entries.
    auto copy = std::make_unique<XScreenDotType>();
    copy->CopyFrom(d.get());
    itsDotTypes.push_back(std::move(copy));
  }
  if (itsDotTypes.empty()) itsDotTypes.push_back(std::make_unique<XScreenDotType>());
  CopyScreenParametersFrom(other);
  // Runs after the curve has been copied, so the new table comes from the new curve and replaces
  // the one copied above.
  if (changed && copyMode != 7) BuildToneTable();
}

// Carries over the results of a pass, not its settings: sample grid, dots, count and snapshot.
void XScreenObject::CopyScreenParametersFrom(const XElement* other) {
  if (other == nullptr || other == this || !other->IsScreenObject()) return;
  if (std::strcmp(other->GetClassInfo()->name, "XScreenObject") != 0) return;
  const auto* s = static_cast<const XScreenObject*>(other);
  itsSampleGrid = s->itsSampleGrid;
  // The grid description goes with the samples, so without samples it is left at its defaults.
  itsGridInfo = ScreenGridInfo();
  if (!s->itsSampleGrid.empty()) {
    itsGridInfo = s->itsGridInfo;
    // The plain assignment shares the curve through its pointer; the copy made here separates the
    // two objects again.
    if (s->itsGridInfo.curve != nullptr) itsGridInfo.curve = std::make_shared<XCorrectionSpline>(*s->itsGridInfo.curve);
  }
  itsDots = s->itsDots;
  itsReserved64 = s->itsReserved64;
  // The snapshot belongs to the dots. Without dots it and its flag are cleared, even if the source
  // still holds one.
  itsSnapshot = s->itsDots.empty() ? std::vector<double>() : s->itsSnapshot;
  itsSnapshotFlag = s->itsDots.empty() ? 0 : s->itsSnapshotFlag;
}

// Settings only: the dot count and the other pass results are left out, so a recalculated object
// still equals its twin.
bool XScreenObject::CompareParameters(const XElement* other, ElementDifference* report) const {
  // A difference found by the base class ends the comparison here, before the screen fields are
  // looked at.
  if (!XElement::CompareParameters(other, report)) return false;
  const XScreenObject* s = CheckedCast<const XScreenObject>(other);
  // Against an element of another class there are no screen fields to compare, so the base result
  // stands.
  if (s == nullptr) return true;
  bool same = ScreenType == s->ScreenType && ScreenResolution == s->ScreenResolution &&
              ScreenIterations == s->ScreenIterations;
  for (int i = 0; i < 6 && same; ++i) same = ScreenParam[i] == s->ScreenParam[i];
  same = same && Screen_DitherType == s->Screen_DitherType && Screen_EDAlgorithm == s->Screen_EDAlgorithm &&
         Screen_OrderedMatrix == s->Screen_OrderedMatrix && Screen_Center_X == s->Screen_Center_X &&
         Screen_Center_Y == s->Screen_Center_Y && Screen_Center_IsAbsolute == s->Screen_Center_IsAbsolute &&
         Screen_AngleGrad == s->Screen_AngleGrad &&
         Screen_SpiralDirectionClockwise == s->Screen_SpiralDirectionClockwise && ScreenScan == s->ScreenScan &&
         ScreenSpread == s->ScreenSpread && Screen_Threshold == s->Screen_Threshold &&
         Screen_CellSize == s->Screen_CellSize && Screen_CellAlign_Hor == s->Screen_CellAlign_Hor &&
         Screen_CellAlign_Vert == s->Screen_CellAlign_Vert && Screen_WhitePercent == s->Screen_WhitePercent &&
         Screen_WhitePercent_DoRemove == s->Screen_WhitePercent_DoRemove &&
         Screen_BlackPercent == s->Screen_BlackPercent && Screen_MinDotSize == s->Screen_MinDotSize &&
         Screen_MinDotSize_SameAsCell == s->Screen_MinDotSize_SameAsCell &&
         Screen_MaxDotSize == s->Screen_MaxDotSize &&
         Screen_MaxDotSize_SameAsCell == s->Screen_MaxDotSize_SameAsCell && GridType == s->GridType &&
         Screen_RandomSeed == s->Screen_RandomSeed && Screen_RandomSeedType == s->Screen_RandomSeedType &&
         itsReservedInt == s->itsReservedInt && Screen_NumberOfDotsLimit == s->Screen_NumberOfDotsLimit &&
         Screen_NumberOfDotsLimit_DoSet == s->Screen_NumberOfDotsLimit_DoSet &&
         CompensateDotSize == s->CompensateDotSize && Screen_InvertImage == s->Screen_InvertImage &&
         Screen_DotGainCompensation == s->Screen_DotGainCompensation;
  if (same) {
    // Settles the case of a curve on one side only, so that IsDifferent below is called with a
    // curve on both.
    if ((itsToneCurve == nullptr) != (s->itsToneCurve == nullptr)) {
      same = false;
    } else if (itsToneCurve != nullptr && itsToneCurve->IsDifferent(s->itsToneCurve.get())) {
      same = false;
    }
  }
  if (same) {
    // The sizes are compared first so that the loop can use one index for both lists. Order
    // counts: the same dot types in another order are a difference.
    if (itsDotTypes.size() != s->itsDotTypes.size()) {
      same = false;
    } else {
      for (size_t i = 0; i < itsDotTypes.size() && same; ++i) same = itsDotTypes[i]->IsEqual(s->itsDotTypes[i].get());
    }
  }
  // The report is optional, and only this one mark is set, whichever screen field differed.
  if (!same && report != nullptr) report->ImageDiffers = 1;
  return same;
}

// ---------------------------------------------------------------------------
// Records

void XScreenObject::SetFromElementRecord(const ElementTransferRecord* r) {
  // The base class is called even for a null record; the check follows for the fields read here.
  XElement::SetFromElementRecord(r);
  if (r == nullptr) return;
  ScreenType = r->ScreenType;
  ScreenResolution = r->ScreenResolution;
  ScreenIterations = r->ScreenIterations;
  ScreenParam[0] = r->ScreenParam1;
  ScreenParam[1] = r->ScreenParam2;
  ScreenParam[2] = r->ScreenParam3;
  ScreenParam[3] = r->ScreenParam4;
  ScreenParam[4] = r->ScreenParam5;
  ScreenParam[5] = r->ScreenParam6;
  Screen_DitherType = r->Screen_DitherType;
  Screen_EDAlgorithm = r->Screen_EDAlgorithm;
  Screen_OrderedMatrix = r->Screen_OrderedMatrix;
  Screen_Center_X = r->Screen_Center_X;
  Screen_Center_Y = r->Screen_Center_Y;
  Screen_Center_IsAbsolute = r->Screen_Center_IsAbsolute;
  Screen_AngleGrad = r->Screen_AngleGrad;
  Screen_SpiralDirectionClockwise = r->Screen_SpiralDirectionClockwise;
  ScreenScan = r->ScreenScan;
  ScreenSpread = r->ScreenSpread;
  Screen_Threshold = r->Screen_Threshold;
  Screen_CellSize = r->Screen_CellSize;
  Screen_CellAlign_Hor = r->Screen_CellAlign_Hor;
  Screen_CellAlign_Vert = r->Screen_CellAlign_Vert;
  Screen_WhitePercent = r->Screen_WhitePercent;
  Screen_WhitePercent_DoRemove = r->Screen_WhitePercent_DoRemove;
  Screen_BlackPercent = r->Screen_BlackPercent;
  Screen_MinDotSize = r->Screen_MinDotSize;
  Screen_MinDotSize_SameAsCell = r->Screen_MinDotSize_SameAsCell;
  Screen_MaxDotSize = r->Screen_MaxDotSize;
  Screen_MaxDotSize_SameAsCell = r->Screen_MaxDotSize_SameAsCell;
  GridType = r->GridType;
  Screen_RandomSeed = r->Screen_RandomSeed;
  Screen_RandomSeedType = r->Screen_RandomSeedType;
  Screen_NumberOfDotsLimit = r->Screen_NumberOfDotsLimit;
  Screen_NumberOfDotsLimit_DoSet = r->Screen_NumberOfDotsLimit_DoSet;
  CompensateDotSize = r->CompensateDotSize;
  Screen_InvertImage = r->Screen_InvertImage;
  Screen_DotGainCompensation = r->Screen_DotGainCompensation;
  // The object gets its own copy of the curve, written into the existing one if there is one. The
  // tone table is not touched here; RestoreBackLinks builds it from the new curve.
  if (r->Screen_CorrectionSpline != nullptr) {
    if (itsToneCurve != nullptr) {
      itsToneCurve->CopyFrom(r->Screen_CorrectionSpline.get(), 0);
    } else {
      itsToneCurve = std::make_unique<XCorrectionSpline>(*r->Screen_CorrectionSpline);
    }
  } else {
    itsToneCurve.reset();
  }
  // Replaces the whole list; dot types from before the load are not kept.
  SetDotTypesFromRecords(r->itsDotTypes);
}

// The counterpart of SetFromElementRecord: a setting added to one of them has to be added to the
// other, or it is lost on the way through a record.
void XScreenObject::FillElementRecord(ElementTransferRecord* r, bool all) const {
  XElement::FillElementRecord(r, all);
  if (r == nullptr) return;
  r->ScreenType = ScreenType;
  r->ScreenResolution = ScreenResolution;
  r->ScreenIterations = ScreenIterations;
  r->ScreenParam1 = ScreenParam[0];
  r->ScreenParam2 = ScreenParam[1];
  r->ScreenParam3 = ScreenParam[2];
  r->ScreenParam4 = ScreenParam[3];
  r->ScreenParam5 = ScreenParam[4];
  r->ScreenParam6 = ScreenParam[5];
  r->Screen_DitherType = Screen_DitherType;
  r->Screen_EDAlgorithm = Screen_EDAlgorithm;
  r->Screen_OrderedMatrix = Screen_OrderedMatrix;
  r->Screen_Center_X = Screen_Center_X;
  r->Screen_Center_Y = Screen_Center_Y;
  r->Screen_Center_IsAbsolute = Screen_Center_IsAbsolute;
  r->Screen_AngleGrad = Screen_AngleGrad;
  r->Screen_SpiralDirectionClockwise = Screen_SpiralDirectionClockwise;
  r->ScreenScan = ScreenScan;
  r->ScreenSpread = ScreenSpread;
  r->Screen_Threshold = Screen_Threshold;
  r->Screen_CellSize = Screen_CellSize;
  r->Screen_CellAlign_Hor = Screen_CellAlign_Hor;
  r->Screen_CellAlign_Vert = Screen_CellAlign_Vert;
  r->Screen_WhitePercent = Screen_WhitePercent;
  r->Screen_WhitePercent_DoRemove = Screen_WhitePercent_DoRemove;
  r->Screen_BlackPercent = Screen_BlackPercent;
  r->Screen_MinDotSize = Screen_MinDotSize;
  r->Screen_MinDotSize_SameAsCell = Screen_MinDotSize_SameAsCell;
  r->Screen_MaxDotSize = Screen_MaxDotSize;
  r->Screen_MaxDotSize_SameAsCell = Screen_MaxDotSize_SameAsCell;
  r->GridType = GridType;
  r->Screen_RandomSeed = Screen_RandomSeed;
  r->Screen_RandomSeedType = Screen_RandomSeedType;
  r->Screen_NumberOfDotsLimit = Screen_NumberOfDotsLimit;
  r->Screen_NumberOfDotsLimit_DoSet = Screen_NumberOfDotsLimit_DoSet;
  r->CompensateDotSize = CompensateDotSize;
  r->Screen_InvertImage = Screen_InvertImage;
  r->Screen_DotGainCompensation = Screen_DotGainCompensation;
  // An identity curve is written as no curve, so loading the record gives an object without a
  // curve and without a table, which maps tones the same way.
  if (itsToneCurve != nullptr && !IsNeutral(itsToneCurve.get())) {
    // A copy, so that later edits to this object's curve do not reach the record.
    r->Screen_CorrectionSpline = std::make_shared<XCorrectionSpline>(*itsToneCurve);
  } else {
    r->Screen_CorrectionSpline.reset();
  }
  r->itsDotTypes.clear();
  // Makes the right number of fresh entries first; ToRecord then fills each in place, in list
  // order.
  r->itsDotTypes.resize(itsDotTypes.size());
  for (size_t i = 0; i < itsDotTypes.size(); ++i) itsDotTypes[i]->ToRecord(&r->itsDotTypes[i]);
}

// (The tone table is built again whatever the links.)
bool XScreenObject::HasBackLinksToRestore() const { return true; }

void XScreenObject::RestoreBackLinks() {
  // Built from the curve held at this moment, so the curve has to be loaded before this call.
  BuildToneTable();
  XElement::RestoreBackLinks();
}
