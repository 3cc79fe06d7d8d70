// Curve recalculation: an element's parameters become its computed path.
#include "elements/Recalc.h"

#include <cmath>
#include <cstring>
#include <memory>

#include "colour/PaintStyle.h"
#include "elements/BaseSquare.h"
#include "elements/Composition.h"
#include "elements/CurveFunctions.h"
#include "elements/EffectivePaint.h"
#include "elements/Element.h"
#include "elements/ElementServices.h"
#include "elements/ElementTransforms.h"
#include "elements/ElementWalks.h"
#include "elements/LineWidth.h"
#include "elements/SpecialKinds.h"
#include "elements/SplineList.h"
#include "elements/Waves.h"
#include "foundation/Errors.h"
#include "foundation/MemBlock.h"
#include "foundation/Numbers.h"
#include "foundation/Prefetch.h"
#include "geometry/CurveData.h"
#include "geometry/PathSegment.h"
#include "geometry/SplinePoints.h"

SPIRELLE_REGISTER_CLASS(XElement_RecalcMemoryBuffers)

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kPi = 3.141592653589793;
constexpr double kJoinTolerance = kNearlyEqualTolerance;

// The rounding down of the width waves and the symmetry folding: a value
// within 1e-7 below a whole number counts as that number.
double FloorWithTolerance(double y) {
  return y >= 0 ? std::trunc(y + 1e-7) : std::trunc(y - 0.9999999);
}

bool IsOdd(double whole) {
  return std::fmod(std::fabs(whole), 2.0) == 1.0;
}

// The document whose stop flag a recalculation polls: the document of the
// canvas that shows the element.
CDocument* DocumentOf(const XElement* element) {
  return element != nullptr ? element->GetDocument() : nullptr;
}

// The document's stop flag; false until the document installs it.
bool IsStopRequested(const CDocument* document) {
  return IsDocumentStopRequested(document);
}

// Sets the four range fields to the full range for a recalculation in mode
// 3 and puts them back afterwards, also when an error leaves early.
class FullRangeScope {
 public:
  FullRangeScope(XElement* element, bool active) : itsElement(active ? element : nullptr) {
    if (itsElement == nullptr) return;
    itsSaved[0] = element->StartT;
    itsSaved[1] = element->DeltaT;
    itsSaved[2] = element->StartArc;
    itsSaved[3] = element->DeltaArc;
    element->StartT = 0;
    element->DeltaT = 100;
    element->StartArc = 0;
    element->DeltaArc = 360;
  }
  ~FullRangeScope() { Restore(); }
  void Restore() {
    if (itsElement == nullptr) return;
    itsElement->StartT = itsSaved[0];
    itsElement->DeltaT = itsSaved[1];
    itsElement->StartArc = itsSaved[2];
    itsElement->DeltaArc = itsSaved[3];
    itsElement = nullptr;
  }
  FullRangeScope(const FullRangeScope&) = delete;
  FullRangeScope& operator=(const FullRangeScope&) = delete;

 private:
  XElement* itsElement;
  double itsSaved[4] = {0, 0, 0, 0};
};

// Adds an estimate to a running sum without overflow; the sum never exceeds
// the cap.
void AddEstimate(int64_t* sum, double value, int64_t cap) {
  if (!(value > 0)) return;
  if (value >= static_cast<double>(cap)) {
    *sum = cap;
    return;
  }
  *sum = std::min(cap, *sum + static_cast<int64_t>(value));
}

// Whether an element's position and derivatives at a parameter are the same
// from either side, so that a segment's start is exactly the end the segment
// before it evaluated. Only the compositions and bases known to have no side
// rule count (the symmetry folding, the corner and tooth kinds, the triangle
// waves and Base-Square choose a side), and every element they evaluate must
// count too; none of them keeps state between evaluations.
bool ValueIgnoresSide(const XElement* element, int32_t depth) {
  if (element == nullptr || depth > 64 || element->HasActiveSymmetry()) return false;
  const CurveFunctionSet& set = element->itsCurveFunctionSet;
  const ComposeDerivativesFunction compose = set.ComposeDerivatives;
  if (compose == &ComposeBaseLine || compose == &ComposeBaseCircle || compose == &ComposeBaseSpiral ||
      compose == &ComposeBaseSpline) {
    return true;  // a base formula: no side, no other element
  }
  if (!(compose == &EvaluateOnBases && set.WaveFormula == &WaveFormulaCurves) && compose != &ComposeDerivativesSup)
    return false;
  const XElement* ancestor = element->itsAncestor;
  const XElement* directive = element->itsDirective != ancestor ? element->itsDirective : nullptr;
  for (const XElement* base : {ancestor, static_cast<const XElement*>(element->itsAncestor2), directive}) {
    if (base != nullptr && !ValueIgnoresSide(base, depth + 1)) return false;
  }
  return true;
}

// An evaluation runs through every base of the element, recursively: bases
// that loop would never end it, and a graph of bases too wide or deep (only
// damaged structures make one) would take without end. Such an element is
// refused as an evaluation error.
void RefuseUnsoundBases(const XElement* element) {
  const int64_t paths = CountBasePaths(element, kMaxBasePaths);
  if (paths >= 0 && paths <= kMaxBasePaths) return;
  DebugMessage("BWAHAHAHA!!! Looping bases in XElement::RecalcCurveItself()", 1, 1);
  ThrowErrorCode(kParameterError);
}

// The segments of the recalculation in progress on this thread, reused from
// one recalculation to the next: sampling writes memory the cache already
// holds, and the curve takes that room as it stands, leaving its own in its
// place. Not used by a recalculation that starts while another one on the
// same thread samples.
class SegmentScratch {
 public:
  SegmentScratch() = default;
  SegmentScratch(const SegmentScratch&) = delete;
  SegmentScratch& operator=(const SegmentScratch&) = delete;
  ~SegmentScratch() { DisposeBlock(itsSegments); }

  // Room for n segments, the ones written kept; null when memory runs out.
  PathSegment* Room(int64_t n) {
    const int64_t bytes = n * static_cast<int64_t>(sizeof(PathSegment));
    if (GetBlockSize(itsSegments) < bytes) {
      SizedBlock block = itsSegments;
      if (!ResizeBlock(&block, bytes)) return nullptr;
      itsSegments = block;
    }
    return static_cast<PathSegment*>(itsSegments);
  }
  // The room written so far goes to the caller (a curve adopts it) and the
  // given block becomes the room of the next recalculation.
  PathSegment* Exchange(SizedBlock replacement) {
    PathSegment* written = static_cast<PathSegment*>(itsSegments);
    itsSegments = replacement;
    return written;
  }
  bool itsBusy = false;

 private:
  SizedBlock itsSegments = nullptr;
};

thread_local SegmentScratch tSegmentScratch;

// Holds the thread's scratch for one recalculation (when it is free).
class ScratchUse {
 public:
  ScratchUse() : itsHeld(!tSegmentScratch.itsBusy) { tSegmentScratch.itsBusy = true; }
  ~ScratchUse() {
    if (itsHeld) tSegmentScratch.itsBusy = false;
  }
  ScratchUse(const ScratchUse&) = delete;
  ScratchUse& operator=(const ScratchUse&) = delete;
  bool Held() const { return itsHeld; }

 private:
  bool itsHeld;
};

// A curve sampled so far: the segments written and the segment room.
struct SampledCurve {
  std::unique_ptr<CurveDataObject> curve;
  int32_t written = 0;
};

// Wraps the sampled curve in a path with the local pen and hands it to the
// element's spline list. Answers 1 when the image-driven widths were stopped.
int32_t FinishCurve(XElement* element, const XElement* imageElement, int32_t mode, bool stopAllowed,
                    CDocument* document, const xPaintStyleObject& pen, SampledCurve* sampled, bool gap,
                    const double centre[2]) {
  CurveDataObject* curve = sampled->curve.get();
  element->PointCount = sampled->written;
  curve->ResizeSegments(sampled->written);
  curve->SetSegmentCount(sampled->written);
  if (gap) element->PointCount = curve->CheckAddSegmentsForBreaks();
  curve->CloseCurve(element->Closed, kJoinTolerance);
  std::unique_ptr<SplinePoints> path(new SplinePoints(element, 0, mode, &pen));
  path->SetMainCurve(sampled->curve.release(), false);
  if (mode != 3) {
    if (element->NeedsIsolatedRecalc()) path->SetWidthMode(kWidthModeSides);
    if (path->CreateOfImageForElement(element, imageElement, element, false, stopAllowed, document) == 1) {
      return kRecalcStopped;
    }
  }
  const PathPoint c{centre[0], centre[1]};
  element->AddSplinePoints(path.release(), &c);
  return kRecalcDone;
}

}  // namespace

// ---------------------------------------------------------------------------
// Line-width record and the width profile.

bool IsLineWidthRecordActive(const LineWidthRecord* record) {
  return record != nullptr && record->IsLW != 0;
}

void FillLineWidthRecord(const XElement* element, double penThickness, LineWidthRecord* record) {
  const XLineWidthModParams& p = element->LineWidthModParams;
  record->IsLW = p.IsLW;
  record->LWpA = p.LWpA;
  record->LWpF = p.LWpF;
  record->LWpPhRad = p.LWpPhRad;
  record->LWpPhGrad = p.LWpPhGrad;
  record->LWType = p.LWType;
  record->LWAllowNegativeStroke = p.LWAllowNegativeStroke;
  record->IsLW_Bottom = p.IsLW_Bottom;
  record->LWpA_Bottom = p.LWpA_Bottom;
  record->LWpF_Bottom = p.LWpF_Bottom;
  record->LWpPhRad_Bottom = p.LWpPhRad_Bottom;
  record->LWpPhGrad_Bottom = p.LWpPhGrad_Bottom;
  record->LWType_Bottom = p.LWType_Bottom;
  record->LWAllowNegativeStroke_Bottom = p.LWAllowNegativeStroke_Bottom;
  record->PenThickness = penThickness;
  record->ElementAllowsNegativeStroke = element->AllowsNegativeStroke() ? 1 : 0;
}

double LineWidthWaveValue(int32_t type, double amplitude, double frequency, double phaseRad, bool start,
                          double t) {
  const double a = amplitude;
  const double f = frequency;
  const double angle = kTwoPi * f * t - phaseRad;
  const double x = f * t - phaseRad / kTwoPi;
  switch (type) {
    case 0:
      return (std::sin(angle - kPi / 2) + 1) * a / 2;
    case 1: {
      const double ax = std::fabs(x);
      return (0.5 - std::fabs(ax - std::trunc(ax) - 0.5)) * 2 * a;
    }
    case 2:
      return std::fabs(std::sin(angle / 2)) * a;
    case 3:
      return (1 - std::fabs(std::sin(angle / 2 - kPi / 2))) * a;
    case 4: {
      if (!(f > 0.5)) return 0;
      const double y = 2 * f * t - 2 * phaseRad / kTwoPi + 0.5;
      const double j = FloorWithTolerance(y);
      const double g = y - j;
      // A point on the boundary between two halves belongs to the half on
      // which its segment lies.
      const bool boundary = start ? IsNearlyEqual(g, 1) : IsNearlyEqual(g, 0);
      if (IsOdd(j)) return boundary ? 0 : a;
      return boundary ? a : 0;
    }
    case 5:
    case 6: {
      if (!(f > 0)) return 0;
      double fraction = x - FloorWithTolerance(x);
      if (start && IsNearlyEqual(fraction, 1)) fraction = 0;
      if (!start && IsNearlyEqual(fraction, 0)) fraction = 1;
      return type == 5 ? fraction * a : (1 - fraction) * a;
    }
    default:
      return 0;
  }
}

void ModulatedHalfWidths(const LineWidthRecord* record, bool start, double t, double* top, double* bottom) {
  *top = 0;
  *bottom = 0;
  if (!IsLineWidthRecordActive(record)) return;
  const double limit = -record->PenThickness;
  double w = LineWidthWaveValue(record->LWType, record->LWpA, record->LWpF, record->LWpPhRad, start, t);
  if (!(record->LWAllowNegativeStroke != 0 && record->ElementAllowsNegativeStroke != 0) && w < limit)
    w = limit;
  double wb = w;
  if (record->IsLW_Bottom != 0) {
    wb = LineWidthWaveValue(record->LWType_Bottom, record->LWpA_Bottom, record->LWpF_Bottom,
                            record->LWpPhRad_Bottom, start, t);
    if (!(record->LWAllowNegativeStroke_Bottom != 0 && record->ElementAllowsNegativeStroke != 0) &&
        wb < limit) {
      wb = limit;
    }
  }
  *top = w / 2;
  *bottom = wb / 2;
}

// ---------------------------------------------------------------------------
// Scratch buffers.

XElement_RecalcMemoryBuffers::XElement_RecalcMemoryBuffers() = default;

XElement_RecalcMemoryBuffers::~XElement_RecalcMemoryBuffers() {
  delete itsAncestorBuffers;
  delete itsDirectiveBuffers;
  delete itsAncestor2Buffers;
  for (double*& array : itsArrays) {
    DisposeBlock(array);
    array = nullptr;
  }
  delete itsCornerCache;
  delete itsSquareGeometry;
}

int64_t XElement_RecalcMemoryBuffers::GetArrayLength(int32_t which) const {
  return GetBlockSize(itsArrays[which]) / static_cast<int64_t>(sizeof(double));
}

double* XElement_RecalcMemoryBuffers::EnsureDoubles(int32_t which, int64_t count) {
  if (count < 1) count = 1;
  if (GetArrayLength(which) >= count) return itsArrays[which];
  SizedBlock block = itsArrays[which];
  if (!ResizeBlock(&block, count * static_cast<int64_t>(sizeof(double)))) ThrowIfNull(nullptr);
  itsArrays[which] = static_cast<double*>(block);
  return itsArrays[which];
}

void XElement_RecalcMemoryBuffers::PrepareChild(XElement_RecalcMemoryBuffers** child, const XElement* element,
                                                int32_t order) {
  if (*child == nullptr) *child = new XElement_RecalcMemoryBuffers();
  (*child)->PrepareFor(element, order);
}

void XElement_RecalcMemoryBuffers::PrepareFor(const XElement* element, int32_t order) {
  if (element == nullptr) return;
  // An evaluation never asks a base for an order above the highest it can
  // compose plus one, and the bases of a sound element end within a few
  // levels: bases that loop or run deeper (a damaged structure, which the
  // recalculation refuses beforehand) get no further buffers.
  if (order > kMaxComposeOrder + 1) return;
  const TreeDepthGuard guard;
  if (guard.TooDeep()) return;
  if (element->IsCurve() || element->IsTextOnCurve()) {
    const int32_t b = order + (element->itsAncestor2 != nullptr ? 1 : 0);
    const int32_t c = b + 1;
    if (element->itsDirective != nullptr && element->itsDirective != element->itsAncestor) {
      PrepareChild(&itsDirectiveBuffers, element->itsDirective, c);
      if (element->itsAncestor != nullptr) PrepareChild(&itsAncestorBuffers, element->itsAncestor, b);
    } else if (element->itsAncestor != nullptr) {
      PrepareChild(&itsAncestorBuffers, element->itsAncestor, c);
    }
    if (element->itsAncestor2 != nullptr) {
      PrepareChild(&itsAncestor2Buffers, element->itsAncestor2, c);
      EnsurePoints(kRecalcBoundary1, b + 2);
      EnsurePoints(kRecalcBoundary2, b + 2);
      EnsurePoints(kRecalcMidCurve, b + 2);
    }
    EnsurePoints(kRecalcFrame, b + 2);
    EnsurePoints(kRecalcWave, c);
    EnsurePoints(kRecalcProduct, c);
    EnsurePoints(kRecalcTemporary, c);
    EnsureDoubles(kRecalcSpeed, c);
    EnsureDoubles(kRecalcScratchA, b);
    EnsureDoubles(kRecalcScratchB, b);
    const int32_t kind = element->TypeC;
    if (kind == kKindCurvePolygon || kind == kKindCurveStar || kind == kKindCurveTooth ||
        kind == kKindCurveZtar) {
      if (itsCornerCache == nullptr) itsCornerCache = new CornerCache();
      itsCornerCache->Valid = 0;
    }
  } else if (element->IsBase() && element->TypeC == kKindBaseSquare) {
    if (itsSquareGeometry == nullptr) itsSquareGeometry = new SquareGeometry();
    itsSquareGeometry->Valid = 0;
  }
}

// ---------------------------------------------------------------------------
// Evaluation.

const RealTransformSteps& XElement_RecalcMemoryBuffers::RealTransformOf(const XElement* element) {
  if (!itsRealTransformSet || !AreRealTransformStepsOf(element, itsRealTransform)) {
    GetRealTransformSteps(element, &itsRealTransform);
    itsRealTransformSet = true;
  }
  return itsRealTransform;
}

// The position through ApplyRealTransform and the derivatives through
// ApplyRealLinearPart, their steps worked out once for all the points of an
// evaluation's buffers.
namespace {
thread_local int64_t tCurvePointEvaluations = 0;
}  // namespace

int64_t GetCurvePointEvaluationCount() { return tCurvePointEvaluations; }

void XElement::EvaluateCurvePoint(XElement_RecalcMemoryBuffers* buffers, int32_t order, double* out,
                                  int32_t side, const double* centre, double t) {
  ++tCurvePointEvaluations;
  itsCurveFunctionSet.ComposeDerivatives(this, buffers, order, out, side, t);
  RealTransformSteps own;
  if (buffers == nullptr) GetRealTransformSteps(this, &own);
  const RealTransformSteps& steps = buffers != nullptr ? buffers->RealTransformOf(this) : own;
  double g[2];
  if (centre != nullptr) {
    g[0] = centre[0];
    g[1] = centre[1];
  } else {
    GetGlobalCenter(g);
  }
  steps.Apply(out, g);
  for (int32_t k = 1; k <= order; ++k) steps.ApplyLinear(out + 2 * k);
}

void XElement::EvaluateCurve(double* out, int32_t side, const double* centre, double t) {
  RefuseUnsoundBases(this);
  XElement_RecalcMemoryBuffers buffers;
  buffers.PrepareFor(this, 1);
  EvaluateCurvePoint(&buffers, 1, out, side, centre, t);
}

namespace {

int64_t EstimatePointCountCapped(const XElement* element, double period, const LineWidthRecord* record,
                                 int32_t depth);

// The period ComputePeriod would store, left unstored.
double PeriodOf(const XElement* element) {
  return element->itsCurveFunctionSet.Period != nullptr ? element->itsCurveFunctionSet.Period(element) : 0;
}

// The contribution of a linked element: its last segment count, or its own
// estimate before it has one. The estimate only reads the linked element:
// the curves built on one base are recalculated on several threads at once.
int64_t LinkedPointCount(const XElement* linked, int32_t depth) {
  if (linked->PointCount != 0) return linked->PointCount;
  return EstimatePointCountCapped(linked, PeriodOf(linked), nullptr, depth + 1);
}

// Far beyond what a recalculation can use; keeps the sum and the
// reservation bounded whatever the parameters say.
constexpr int64_t kEstimateCap = kMaxPathSegments;

int64_t EstimatePointCountCapped(const XElement* element, double period, const LineWidthRecord* record,
                                 int32_t depth) {
  int64_t sum = 0;
  if (period != 0) AddEstimate(&sum, std::trunc(kTwoPi / period + 1), kEstimateCap);
  // Links form a tree; the depth guard only stops a damaged one from looping.
  if (depth < 64) {
    if (element->itsAncestor != nullptr) {
      AddEstimate(&sum, static_cast<double>(LinkedPointCount(element->itsAncestor, depth)), kEstimateCap);
    }
    if (element->itsAncestor2 != nullptr) {
      AddEstimate(&sum, static_cast<double>(LinkedPointCount(element->itsAncestor2, depth)), kEstimateCap);
    } else if (element->itsDirective != nullptr && element->itsDirective != element->itsAncestor) {
      AddEstimate(&sum, static_cast<double>(LinkedPointCount(element->itsDirective, depth)), kEstimateCap);
    }
  }
  if (element->HasActiveSymmetry()) {
    const XSymmetryParams& s = element->SymmetryParams;
    if (s.SymFreq > 1) AddEstimate(&sum, std::trunc(2 * s.SymFreq + 2), kEstimateCap);
    if (s.SymHas_2 != 0 && s.SymFreq_2 > 1) AddEstimate(&sum, std::trunc(2 * s.SymFreq_2 + 2), kEstimateCap);
    if (s.SymHas_3 != 0 && s.SymFreq_3 > 1) AddEstimate(&sum, std::trunc(2 * s.SymFreq_3 + 2), kEstimateCap);
  }
  if (record != nullptr) {
    AddEstimate(&sum, static_cast<double>(EstimateLineWidthPoints(record)), kEstimateCap);
  }
  return sum;
}

}  // namespace

// The element's own period is refreshed (its sampling reads it); the
// elements it is built on are only read.
int32_t XElement::EstimatePointCount(const LineWidthRecord* record) {
  ComputePeriod();
  return static_cast<int32_t>(EstimatePointCountCapped(this, Period, record, 0));
}

// ---------------------------------------------------------------------------
// The recalculation.

int32_t GetRecalcError(const XElement* element) {
  return element->RecalcError;
}

namespace {

// All bytes 0: a segment cleared as a whole, padding included (a copy of
// fixed size, where a clearing loop starts slowly for so few bytes).
alignas(PathSegment) const unsigned char kClearedSegment[sizeof(PathSegment)] = {};

}  // namespace

int32_t XElement::RecalcCurveItself(const XElement* imageElement, int32_t mode, bool stopAllowed) {
  CDocument* document = DocumentOf(this);
  RecalcError = kRecalcDone;
  if (stopAllowed && IsStopRequested(document)) {
    PointCount = 0;
    return kRecalcStopped;
  }

  xPaintStyleObject pen;
  pen.SetUnlockedCopies(true);
  GetEffectivePaintStyle(&pen);
  FullRangeScope fullRange(this, mode == 3);
  if (mode == 3) pen.itsPaintType = kPaintStroke;

  LineWidthRecord lineWidth;
  FillLineWidthRecord(this, pen.itsThickness, &lineWidth);
  const bool withWidths = IsLineWidthModulationOn() && mode != 3;
  const LineWidthRecord* record = withWidths ? &lineWidth : nullptr;

  double centre[2] = {0, 0};
  GetGlobalCenter(centre);

  SampledCurve sampled;
  std::unique_ptr<XElement_RecalcMemoryBuffers> buffers;
  const ScratchUse scratchUse;
  PathSegment* scratch = nullptr;  // where the segments are written, when not into the curve
  bool gap = false;
  bool stopped = false;
  bool limitReached = false;
  bool samplingFailed = false;
  try {
    RefuseUnsoundBases(this);
    PointCount = EstimatePointCount(record) + 10;
    sampled.curve.reset(new CurveDataObject());
    sampled.curve->AllocateSegments(PointCount);
    if (scratchUse.Held()) scratch = tSegmentScratch.Room(PointCount);
    buffers.reset(new XElement_RecalcMemoryBuffers());
    buffers->PrepareFor(this, 1);

    const NextParameterFunction nextParameter = itsCurveFunctionSet.NextParameter;
    // Where the side does not matter, a segment starts with what the segment
    // before it evaluated at its end, the very same parameter.
    const bool reuseEnds = ValueIgnoresSide(this, 0);
    PathPoint previousEnd{0, 0};
    double t0 = 0;
    double d0[4];
    double d3[4];
    for (int32_t i = 0;; ++i) {
      if (i == PointCount - 1) {
        const int32_t old = PointCount;
        PointCount = old + 50;
        if (i > kMaxPathSegments || !sampled.curve->ResizeSegments(old + 51) ||
            (scratch != nullptr && (scratch = tSegmentScratch.Room(old + 51)) == nullptr)) {
          limitReached = true;
          sampled.written = i;
          break;
        }
      }
      double t1 = nextParameter(this, buffers.get(), record, t0);
      // A step that does not advance would never reach the end: the curve
      // ends here as incomplete.
      if (!std::isfinite(t1) || !(t1 > t0)) {
        samplingFailed = true;
        break;
      }
      bool last = false;
      // (IsGreaterOrNearlyEqual(t1, 1) written out: it is asked once a
      // segment.)
      if (t1 >= 1 || std::fabs(t1 - 1) <= kNearlyEqualTolerance) {
        t1 = 1;
        last = true;
      }
      const double h = (t1 - t0) / 3;
      // Written in place, cleared as a whole first (padding included); it
      // counts as written once its end is known.
      PathSegment* to = scratch != nullptr ? scratch : sampled.curve->GetSegments();
      PathSegment& segment = to[i];
      // The room a few segments on is asked for now, while the curve
      // functions run (it is seldom in the cache: a whole rosette's paths
      // are far larger). A prefetch never faults, past the room's end too.
      {
        const char* ahead = reinterpret_cast<const char*>(to + i + 3);
        PrefetchLine(ahead);
        PrefetchLine(ahead + 64);
        PrefetchLine(ahead + 128);
      }
      std::memcpy(&segment, kClearedSegment, sizeof segment);

      if (reuseEnds && i > 0)
        std::memcpy(d0, d3, sizeof d0);
      else
        EvaluateCurvePoint(buffers.get(), 1, d0, kSideStart, centre, t0);
      segment.p0 = {d0[0], d0[1]};
      segment.p1 = {d0[0] + h * d0[2], d0[1] + h * d0[3]};
      if (withWidths) ModulatedHalfWidths(record, true, t0, &segment.startWidth1, &segment.startWidth2);

      EvaluateCurvePoint(buffers.get(), 1, d3, kSideEnd, centre, t1);
      segment.p3 = {d3[0], d3[1]};
      segment.p2 = {d3[0] - h * d3[2], d3[1] - h * d3[3]};
      if (withWidths) ModulatedHalfWidths(record, false, t1, &segment.endWidth1, &segment.endWidth2);
      segment.noWidth = 0;
      sampled.written = i + 1;

      if (i > 0 && !gap &&
          (std::fabs(segment.p0.x - previousEnd.x) > kJoinTolerance ||
           std::fabs(segment.p0.y - previousEnd.y) > kJoinTolerance)) {
        gap = true;
      }
      if (!gap) previousEnd = segment.p3;

      if (stopAllowed) {
        const bool stopFlag = IsStopRequested(document);
        if (stopFlag) stopped = true;
        if (last || stopFlag) break;
      } else if (last) {
        break;
      }
      t0 = t1;
    }
  } catch (...) {
    // The segments finished so far are kept; the curve is reported as
    // incomplete instead of passing the error on.
    samplingFailed = true;
  }
  if (scratch != nullptr && sampled.curve != nullptr && sampled.written > 0) {
    // The curve takes the scratch room with the segments in it (in the
    // cache, and no copy), and its own room, of at least as many segments,
    // serves the next recalculation.
    CurveDataObject* curve = sampled.curve.get();
    PathSegment* own = curve->GetSegments();
    curve->AdoptSegments(tSegmentScratch.Exchange(own));
  }
  buffers.reset();
  fullRange.Restore();

  if (stopped) return kRecalcStopped;
  if (sampled.curve == nullptr) {
    PointCount = 0;
    RecalcError = kRecalcSamplingError;
    return kRecalcSamplingError;
  }

  if (limitReached) {
    DebugMessage("BWAHAHAHA!!! Too many points in XElement::RecalcCurveItself()", 1, 1);
    CurveDataObject* curve = sampled.curve.get();
    PointCount = sampled.written;
    curve->SetSegmentCount(sampled.written);
    curve->CloseCurve(0, kJoinTolerance);
    std::unique_ptr<SplinePoints> path(new SplinePoints(this, 0, mode, &pen));
    path->SetMainCurve(sampled.curve.release(), false);
    const PathPoint c{centre[0], centre[1]};
    AddSplinePoints(path.release(), &c);
    RecalcError = kRecalcPointLimit;
    return kRecalcPointLimit;
  }

  if (samplingFailed && sampled.written == 0) {
    // Nothing was finished: no path to draw.
    PointCount = 0;
    RecalcError = kRecalcSamplingError;
    return kRecalcSamplingError;
  }

  const int32_t answer =
      FinishCurve(this, imageElement, mode, stopAllowed, document, pen, &sampled, gap, centre);
  if (answer == kRecalcStopped) return kRecalcStopped;
  if (samplingFailed) {
    RecalcError = kRecalcSamplingError;
    return kRecalcSamplingError;
  }
  return kRecalcDone;
}
