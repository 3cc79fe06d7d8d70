/*
 * Builds, copies, compares, lists and samples gradients, each a type with its geometry, a name and
 * an array of colour stops. The gradient owns the name and the array with its stops, and either
 * may be null; stops are numbered from 1. Copying and resetting replace the array and delete the
 * old stops, so stop pointers taken earlier are then dead. GetColorAt walks the stops in array
 * order and needs them sorted by position, which SortStops provides after positions have changed.
 * AddCopyToList uses the two list searches to keep out equal gradients and to find a free name.
 */
#include "colour/Gradient.h"

#include <cmath>

#include "colour/ColorSpaceSet.h"
#include "foundation/Numbers.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"

namespace {

constexpr double kLn2 = 0.6931471805599453;
constexpr double kMidpointTolerance = kNearlyEqualTolerance;

// Resource string of the default gradient name.
constexpr int32_t kGradientStrings = 5002;
constexpr int32_t kDefaultGradientName = 21;

bool NamesMatch(const xCFStringHandler* a, const xCFStringHandler* b) {
  if (IsNameEmpty(a)) return IsNameEmpty(b);
  return a->IsEqualTo(b);
}

// The weight of the end colour at u (0..1 between two stops) for the left
// stop's midpoint m; start and end are exchanged for midpoints up to 0.5.
// The weight is u ^ (-ln 2 / ln m), written so that at u = m it is exactly
// one half. A midpoint at 1 (or so close to 0 that ln(1 - m) vanishes) has
// an infinite exponent: the limit of the curve is taken instead.
double MidpointWeight(double u, double m, bool* startIsRight) {
  *startIsRight = false;
  // With m at 0.25 the left stop is the end colour: at u 0 its weight is exp(0) = 1, at u 0.25 the
  // two logarithms are equal and give 0.5, and near u 1 it falls to 0. At m 0.5 the formula
  // reduces to 1 - u, a plain linear blend.
  if (m > 0 && m <= 0.5) {
    *startIsRight = true;
    const double lm = std::log(1 - m);
    if (lm == 0) return u <= 0 ? 1 : 0;
    return std::exp(-kLn2 * (std::log(1 - u) / lm));
  }
  if (m > 0.5 && m <= 1 + kMidpointTolerance) {
    // ln(1) is 0 and would divide by zero, so a midpoint at 1 keeps the left colour right up to
    // the next stop.
    if (m >= 1 - kMidpointTolerance) return u >= 1 ? 1 : 0;
    return std::exp(-kLn2 * (std::log(u) / std::log(m)));
  }
  // A midpoint of 0, below 0, clearly above 1 or undefined has no curve and blends linearly.
  return u;
}

}  // namespace

// ---------------------------------------------------------------------------
// Stops

xGradientColorPoint::xGradientColorPoint() = default;

xGradientColorPoint::xGradientColorPoint(const xGradientColorPoint* other) { CopyStopFrom(other); }

xGradientColorPoint::xGradientColorPoint(int32_t inUse, const xColorObj* color, double position, double midpoint)
    : itsPosition(position), itsMidpoint(midpoint), itsInUse(inUse) {
  if (color != nullptr) xColorObj::CopyFrom(color);
}

xGradientColorPoint& xGradientColorPoint::operator=(const xGradientColorPoint& other) {
  CopyStopFrom(&other);
  return *this;
}

void xGradientColorPoint::CopyStopFrom(const xGradientColorPoint* other) {
  if (other == this) return;
  xColorObj::CopyFrom(other);
  itsInUse = other != nullptr ? other->itsInUse : 1;
  itsPosition = other != nullptr ? other->itsPosition : 0;
  itsMidpoint = other != nullptr ? other->itsMidpoint : 0.5;
}

bool xGradientColorPoint::IsStopEqual(const xGradientColorPoint* other, bool compareSwatchNames) const {
  return other != nullptr && itsMidpoint == other->itsMidpoint && itsPosition == other->itsPosition &&
         IsEqual(other, compareSwatchNames);
}

// ---------------------------------------------------------------------------
// Gradients

xGradientObj::xGradientObj() = default;

xGradientObj::xGradientObj(const xGradientObj* other, bool locked) { CopyFrom(other, locked); }

xGradientObj::~xGradientObj() { Clear(); }

int32_t xGradientObj::GetStopCount() const { return itsStops != nullptr ? itsStops->GetCount() : 0; }

xGradientColorPoint* xGradientObj::GetStop(int32_t index) const {
  return itsStops != nullptr ? itsStops->GetItem(index) : nullptr;
}

void xGradientObj::NewStopArray(bool locked) {
  DeleteStops();
  itsStops = new CPtrArray<xGradientColorPoint>(10, locked);
}

void xGradientObj::ResetFields() {
  itsType = kGradientLinear;
  itsAngle = 0;
  itsHeightSameAsWidth = 0;
  itsObjectWidth = 1;
  itsObjectHeight = 1;
  itsIsPageRelative = 0;
  itsPageWidth = 100;
  itsPageHeight = 100;
  itsPageCenterX = 0;
  itsPageCenterY = 0;
}

void xGradientObj::DeleteStops() {
  if (itsStops == nullptr) return;
  itsStops->DeleteAll();
  delete itsStops;
  itsStops = nullptr;
}

void xGradientObj::Clear() {
  DeleteStops();
  ResetFields();
  delete itsName;
  itsName = nullptr;
}

void xGradientObj::SetDefaultFromColor(const xColorObj* color, bool locked) {
  Clear();
  NewStopArray(locked);
  xColorObj working;
  // The colour is read after Clear, which has deleted the old stops, so it must not belong to one
  // of them. A null colour leaves the default xColorObj.
  if (color != nullptr) working.CopyFrom(color);
  const bool noInk = working.IsUniformInkLevel(0);
  itsStops->Append(new xGradientColorPoint(1, &working, 0, 0.5));

  // The second stop is no longer the swatch's colour, so it must not carry the swatch name;
  // ReplaceStopColorsNamed would otherwise recolour it too.
  working.SetSwatchName(nullptr);
  if (working.itsIsSpot != 0) {
    // A spot colour keeps its ink and changes just the tint, to 0 if it puts down ink and to 1 if
    // it does not, so that GetColorAt can blend the two ends by tint alone.
    working.itsTint = noInk ? 1 : 0;
  } else if (working.itsModel >= kColorModelCMYK && working.itsModel <= kColorModelLab) {
    // The other end: black for a colour that puts no ink on paper, else white.
    static constexpr double kEnds[4][2][4] = {
        {{0, 0, 0, 0}, {0, 0, 0, 1}},        // CMYK: white, black
        {{1, 1, 1, 1}, {0, 0, 0, 0}},        // RGB
        {{0, 0, 0, 1}, {0, 0, 0, 0}},        // Gray
        {{100, 0, 0, 0}, {0, 0, 0, 0}},      // Lab
    };
    const double* end = kEnds[working.itsModel][noInk ? 1 : 0];
    for (int i = 0; i < 4; ++i) working.itsComponents[i] = end[i];
    working.itsIsSpot = 0;
    working.itsTint = 0;
    working.SetSpotName(nullptr);
    working.SetSwatchName(nullptr);
  }
  itsStops->Append(new xGradientColorPoint(1, &working, 1, 0.5));
}

void xGradientObj::ResetStops(const xColorObj* color, bool keep) {
  if (!keep) {
    SetDefaultFromColor(color, true);
    return;
  }
  // SetDefaultFromColor calls Clear, which resets the fields and deletes the name, so everything
  // but the stops is put aside first and put back afterwards.
  const GradientType type = itsType;
  const double angle = itsAngle;
  const int32_t heightSameAsWidth = itsHeightSameAsWidth;
  const double objectWidth = itsObjectWidth, objectHeight = itsObjectHeight;
  const int32_t pageRelative = itsIsPageRelative;
  const double pageWidth = itsPageWidth, pageHeight = itsPageHeight;
  const double centerX = itsPageCenterX, centerY = itsPageCenterY;
  xCFStringHandler* name = itsName;
  itsName = nullptr;  // kept aside, so that Clear does not delete it

  SetDefaultFromColor(color, true);

  itsType = type;
  itsAngle = angle;
  itsHeightSameAsWidth = heightSameAsWidth;
  itsObjectWidth = objectWidth;
  itsObjectHeight = objectHeight;
  itsIsPageRelative = pageRelative;
  itsPageWidth = pageWidth;
  itsPageHeight = pageHeight;
  itsPageCenterX = centerX;
  itsPageCenterY = centerY;
  delete itsName;
  itsName = name;
}

void xGradientObj::CopyFrom(const xGradientObj* other, bool locked) {
  if (other == this) return;
  if (other == nullptr || other->itsStops == nullptr) {
    SetDefaultFromColor(nullptr, locked);
    return;
  }
  itsType = other->itsType;
  itsAngle = other->itsAngle;
  itsHeightSameAsWidth = other->itsHeightSameAsWidth;
  itsObjectWidth = other->itsObjectWidth;
  itsObjectHeight = other->itsObjectHeight;
  itsIsPageRelative = other->itsIsPageRelative;
  itsPageWidth = other->itsPageWidth;
  itsPageHeight = other->itsPageHeight;
  itsPageCenterX = other->itsPageCenterX;
  itsPageCenterY = other->itsPageCenterY;
  if (itsName == nullptr) itsName = new xCFStringHandler();
  itsName->Assign(other->itsName);
  if (other->itsName == nullptr) itsName->SetEmptyString();

  NewStopArray(locked);
  for (int32_t i = 1; i <= other->itsStops->GetCount(); ++i) {
    const xGradientColorPoint* stop = other->itsStops->GetItem(i);
    // Stops not in use are left behind, so a copy can have fewer stops than its source and other
    // indices.
    if (stop != nullptr && stop->itsInUse != 0) itsStops->Append(new xGradientColorPoint(stop));
  }
}

bool xGradientObj::IsEqual(const xGradientObj* other, bool compareNames) const {
  if (other == nullptr) return false;
  if (itsType != other->itsType || itsAngle != other->itsAngle || itsIsPageRelative != other->itsIsPageRelative ||
      itsHeightSameAsWidth != other->itsHeightSameAsWidth)
    return false;
  // Just the geometry in force is compared: page size and centre for a page-relative gradient, the
  // object's width and height otherwise. Differences in the other set are ignored.
  if (itsIsPageRelative != 0) {
    if (itsPageWidth != other->itsPageWidth || itsPageHeight != other->itsPageHeight ||
        itsPageCenterX != other->itsPageCenterX || itsPageCenterY != other->itsPageCenterY)
      return false;
  } else if (itsObjectWidth != other->itsObjectWidth || itsObjectHeight != other->itsObjectHeight) {
    return false;
  }
  if (compareNames && !NamesMatch(itsName, other->itsName)) return false;
  const int32_t count = GetStopCount();
  if (count != other->GetStopCount()) return false;
  for (int32_t i = 1; i <= count; ++i) {
    const xGradientColorPoint* stop = GetStop(i);
    // Stops are compared by array index, so the same stops in another order are unequal. Swatch
    // names are left out even when compareNames is set, and a null stop equals only another null.
    if (stop == nullptr ? other->GetStop(i) != nullptr : !stop->IsStopEqual(other->GetStop(i), false)) return false;
  }
  return true;
}

bool xGradientObj::ReplaceStopColorsNamed(const xColorObj* newColor, const xCFStringHandler* name) {
  if (newColor == nullptr || name == nullptr || GetStopCount() == 0) return false;
  bool changed = false;
  for (int32_t i = 1; i <= GetStopCount(); ++i) {
    xGradientColorPoint* stop = GetStop(i);
    if (stop == nullptr || IsNameEmpty(stop->itsSwatchName) || !stop->itsSwatchName->IsEqualTo(name)) continue;
    // The qualified call replaces the colour part alone; position, midpoint and use flag of the
    // stop stay.
    stop->xColorObj::CopyFrom(newColor);
    changed = true;
  }
  return changed;
}

int32_t xGradientObj::GetIconID() const { return itsIsPageRelative != 0 ? kIconGradientPage : kIconGradientObject; }

XCachedCGImage* xGradientObj::GetIcon() const { return GetCachedIconImage(GetIconID()); }

void xGradientObj::GetColorAt(xColorObj* out, bool compareFlag, double t) const {
  (void)compareFlag;  // passed on by callers; the colour does not depend on it
  if (out == nullptr) return;
  // The answer for a gradient without stops, and also for an undefined t, which fails each
  // comparison below.
  out->SetStandardColor(kPresetGrayWhite);
  const int32_t count = GetStopCount();
  if (count == 0) return;
  const xGradientColorPoint* first = GetStop(1);
  const xGradientColorPoint* last = GetStop(count);
  // Outside the stops the colour of the nearest end holds, so with a single stop each real t ends
  // in one of these two tests.
  if (first != nullptr && t <= first->itsPosition) {
    out->CopyFrom(first);
    return;
  }
  if (last != nullptr && t >= last->itsPosition) {
    out->CopyFrom(last);
    return;
  }
  const xGradientColorPoint* left = nullptr;
  const xGradientColorPoint* right = nullptr;
  for (int32_t i = 1; i <= count; ++i) {
    const xGradientColorPoint* stop = GetStop(i);
    if (stop != nullptr && stop->itsPosition > t) {
      right = stop;
      left = i > 1 ? GetStop(i - 1) : nullptr;
      break;
    }
  }
  if (right == nullptr) return;
  if (left == nullptr) {
    out->CopyFrom(right);
    return;
  }
  if (!(right->itsPosition > left->itsPosition)) {
    out->CopyFrom(left);
    return;
  }

  // For stops at 0.2 and 0.6, t 0.3 gives u 0.25. With the midpoint at 0.5 the ends are exchanged
  // and w is 0.75, so the result still lies a quarter of the way from left to right.
  const double u = (t - left->itsPosition) / (right->itsPosition - left->itsPosition);
  bool startIsRight = false;
  const double w = MidpointWeight(u, left->itsMidpoint, &startIsRight);
  const xColorObj* start = startIsRight ? right : left;
  const xColorObj* end = startIsRight ? left : right;

  // Blending two tints of one spot keeps the ink: tints 0.2 and 0.6 at w 0.5 give 0.4. The swatch
  // name goes, as the mixture is no longer that swatch.
  if (start->IsSameSpot(end)) {
    out->CopyFrom(start);
    out->itsTint = start->itsTint + w * (end->itsTint - start->itsTint);
    out->SetSwatchName(nullptr);
    return;
  }

  auto either = [&](ColorModelCode m) { return start->itsModel == m || end->itsModel == m; };
  double s[4] = {0, 0, 0, 0}, e[4] = {0, 0, 0, 0};
  // Lab wins over RGB, and RGB over the rest; Gray stays Gray only when both ends are, so Gray
  // with CMYK is blended as CMYK. Both ends are read in the chosen model before mixing.
  if (either(kColorModelLab)) {
    out->SetStandardColor(kPresetLabWhite);
    start->GetLab(&s[0], &s[1], &s[2]);
    end->GetLab(&e[0], &e[1], &e[2]);
  } else if (either(kColorModelRGB)) {
    out->SetStandardColor(kPresetRGBWhite);
    start->GetRGB(&s[0], &s[1], &s[2]);
    end->GetRGB(&e[0], &e[1], &e[2]);
  } else if (start->itsModel == kColorModelGray && end->itsModel == kColorModelGray) {
    out->SetStandardColor(kPresetGrayWhite);
    start->GetGray(&s[3]);
    end->GetGray(&e[3]);
  } else {
    out->SetStandardColor(kPresetCMYKPaperWhite);
    start->GetCMYK(&s[0], &s[1], &s[2], &s[3]);
    end->GetCMYK(&e[0], &e[1], &e[2], &e[3]);
  }
  for (int i = 0; i < 4; ++i) out->itsComponents[i] = s[i] + w * (e[i] - s[i]);
}

// Answers the first match in array order, which need not be the nearest. The comparison is strict,
// so a tolerance of 0 finds nothing.
xGradientColorPoint* xGradientObj::FindStopAt(double t, double tolerance) const {
  for (int32_t i = 1; i <= GetStopCount(); ++i) {
    xGradientColorPoint* stop = GetStop(i);
    if (stop != nullptr && std::fabs(stop->itsPosition - t) < tolerance) return stop;
  }
  return nullptr;
}

void xGradientObj::SortStops() {
  const int32_t count = GetStopCount();
  if (count < 2) return;
  bool exchanged = true;
  while (exchanged) {
    exchanged = false;
    for (int32_t i = 1; i < count; ++i) {
      const xGradientColorPoint* a = GetStop(i);
      const xGradientColorPoint* b = GetStop(i + 1);
      // The strict comparison leaves stops at equal positions in their order, which matters for a
      // hard colour edge, and lets the loop end.
      if (a != nullptr && b != nullptr && a->itsPosition > b->itsPosition) {
        itsStops->Swap(i, i + 1);
        exchanged = true;
      }
    }
  }
}

void xGradientObj::ReverseStops() {
  // Mirroring puts ascending positions in descending order (0.2 and 0.6 become 0.8 and 0.4), so
  // the sort must follow before GetColorAt is used.
  for (int32_t i = 1; i <= GetStopCount(); ++i)
    if (xGradientColorPoint* stop = GetStop(i)) stop->itsPosition = 1 - stop->itsPosition;
  SortStops();
}

xGradientObj* xGradientObj::FindEqualInList(const CPtrArray<xGradientObj>* list) const {
  if (list == nullptr) return nullptr;
  // An entry that also has the same name is preferred; the second pass takes an equal gradient
  // under any name.
  for (int pass = 0; pass < 2; ++pass) {
    for (int32_t i = 1; i <= list->GetCount(); ++i) {
      xGradientObj* entry = list->GetItem(i);
      if (entry != nullptr && entry->IsEqual(this, pass == 0)) return entry;
    }
  }
  return nullptr;
}

int32_t xGradientObj::IndexInList(const CPtrArray<xGradientObj>* list) const {
  if (list == nullptr) return -1;
  for (int32_t i = 1; i <= list->GetCount(); ++i) {
    const xGradientObj* entry = list->GetItem(i);
    if (entry != nullptr && entry->IsEqual(this, false)) return i;
  }
  return -1;
}

bool xGradientObj::HasSpotStops() const {
  for (int32_t i = 1; i <= GetStopCount(); ++i) {
    const xGradientColorPoint* stop = GetStop(i);
    if (stop != nullptr && stop->itsIsSpot != 0) return true;
  }
  return false;
}

// Not the opposite of HasSpotStops: a mixed gradient answers true to both, one without stops false
// to both.
bool xGradientObj::HasProcessStops() const {
  for (int32_t i = 1; i <= GetStopCount(); ++i) {
    const xGradientColorPoint* stop = GetStop(i);
    if (stop != nullptr && stop->itsIsSpot == 0) return true;
  }
  return false;
}

void xGradientObj::CollectSpotColors(CPtrArray<xColorObj>* list, bool toCMYK) const {
  if (list == nullptr) return;
  for (int32_t i = 1; i <= GetStopCount(); ++i) {
    const xGradientColorPoint* stop = GetStop(i);
    if (stop != nullptr && stop->itsIsSpot != 0) stop->AddSpotCopyToList(list, toCMYK);
  }
}

int32_t xGradientObj::AddCopyToList(CPtrArray<xGradientObj>* list, bool add) const {
  // The answer is 1 in every case, so it does not tell whether a copy was added. FindEqualInList
  // also matches under other names, so an equal gradient with a new name is not added.
  if (list == nullptr || !add || FindEqualInList(list) != nullptr) return 1;
  xCFStringHandler base;
  if (!IsNameEmpty(itsName))
    base.Assign(itsName);
  else
    base.AppendResString(kGradientStrings, kDefaultGradientName);
  xCFStringHandler candidate(base);
  // Each failed candidate matches one entry, so this ends within count + 1 tries.
  for (int32_t n = 2; FindGradientByName(&candidate, list) != nullptr; ++n) {
    // Rebuilt from the base in each round: a taken name Sky is followed by Sky 2 and Sky 3, not
    // Sky 2 3.
    candidate.Assign(&base);
    candidate.AppendSpace();
    candidate.AppendNumber(0, false, n);
  }
  auto* copy = new xGradientObj(this, true);
  if (copy->itsName == nullptr) copy->itsName = new xCFStringHandler();
  copy->itsName->Assign(&candidate);
  list->Append(copy);
  return 1;
}

// Stands in for the gradient with half black in CMYK, as a spot at full tint, named after the
// gradient both as spot and as swatch.
void xGradientObj::MakeReplacementSpot(xColorObj* color) const {
  if (color == nullptr) return;
  color->SetStandardColor(kPresetCMYKBlack);
  color->itsComponents[3] = 0.5;
  color->SetSpotName(itsName);
  color->SetSwatchName(itsName);
  color->itsIsSpot = 1;
  color->itsTint = 1;
}

xGradientObj* FindGradientByName(const xCFStringHandler* name, const CPtrArray<xGradientObj>* list) {
  if (name == nullptr || list == nullptr) return nullptr;
  for (int32_t i = 1; i <= list->GetCount(); ++i) {
    xGradientObj* entry = list->GetItem(i);
    if (entry != nullptr && entry->itsName != nullptr && entry->itsName->IsEqualTo(name)) return entry;
  }
  return nullptr;
}
