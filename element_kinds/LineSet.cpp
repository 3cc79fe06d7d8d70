// The line set: fields, records, copies and comparison, the automatic
// rotations, the image levels below it, and the clipping of straight lines to
// rectangles that the refraction-font stripes draw with.
#include "element_kinds/LineSet.h"

#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "colour/PaintStyle.h"
#include "element_kinds/RefractionFont.h"
#include "elements/ElementKinds.h"
#include "elements/ElementTransforms.h"
#include "elements/ElementRecord.h"
#include "elements/Recalc.h"
#include "elements/Setka.h"
#include "elements/Summaries.h"
#include "foundation/Numbers.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"
#include "geometry/ImageSampling.h"
#include "geometry/PathSegment.h"
#include "geometry/SplinePoints.h"

// Draws an element's area as up to three sets of parallel straight lines and works out the angles
// of those sets. RecalcCurveItself passes to MakeSetLines, which asks ResolveLineLayout for three
// angles, folds them below 180 degrees and hands one request per distinct angle to a
// StripeLineWriter that the element creates on first need and keeps. Records, copies and
// comparison carry the settings those steps read. The free functions at the end form a separate
// chain: a LineClipRecord is clipped first, and only then do WriteClippedLineSegment or a
// ClippedLineWriter prepared by Init turn its t0 and t1 into a segment.
SPIRELLE_REGISTER_CLASS(XLineSetObject, XElement)

// The iteration record of line drawing: a record class with no operations.
struct XLineSetIteration {
  SPIRELLE_ROOT_CLASS_INFO
  virtual ~XLineSetIteration() = default;
};
SPIRELLE_REGISTER_CLASS(XLineSetIteration)

namespace {

constexpr double kRectanglePenThickness = 0.001;

// Stays null until InstallLineSetImageServices supplies a function; until then CollectImageLevels
// answers null even when images were found.
std::atomic<CPtrArray<xImageLevel>* (*)(CPtrArray<XElement>*)> gGatherImageLevels{nullptr};


// Answers 0 for null or for an element that is not a line set, which is also the value of an
// ordinary group type 0.
int32_t LinesGroupTypeOf(const XElement* element) {
  const auto* lines = CheckedCast<const XLineSetObject>(element);
  return lines != nullptr ? lines->LinesGroupType : 0;
}

// Runs during static initialisation, so that image sampling can ask for an element's group type
// without depending on this class.
const bool sLineSetServicesInstalled = [] {
  ImageSamplingServices sampling;
  sampling.GetLinesGroupType = &LinesGroupTypeOf;
  InstallImageSamplingServices(sampling);
  return true;
}();

// Requires the very same class info, not a derived one, because the callers static_cast to
// XLineSetObject straight after it.
bool IsExactLineSet(const XElement* other) {
  return other != nullptr && other->GetLineSetMode() != 0 && other->GetClassInfo() == &XLineSetObject::sClassInfo;
}

bool Near(double a, double b) {
  return IsNearlyEqual(a, b);
}

}  // namespace

// A null entry keeps the function installed earlier. The release store pairs with the acquire load
// in CollectImageLevels.
void InstallLineSetImageServices(const LineSetImageServices& services) {
  if (services.GatherImageLevels != nullptr)
    gGatherImageLevels.store(services.GatherImageLevels, std::memory_order_release);
}

// Gives the address of the field inside the owner, so the pointer is good only as long as the
// owner lives. Null means that the element is not a line set or that the law is neither of the two
// handled here.
double* LineSetKindLawField(XElement* owner, int32_t law) {
  auto* lines = CheckedCast<XLineSetObject>(owner);
  if (lines == nullptr) return nullptr;
  if (law == kSetkaLawLinesRotation) return &lines->LinesRotation;
  if (law == kSetkaLawLinesDistance) return &lines->LinesDistance;
  return nullptr;
}

XLineSetObject::XLineSetObject() {
  (void)sLineSetServicesInstalled;
  XLineSetObject::InitLineSetDefaults();
}

XLineSetObject::~XLineSetObject() = default;

// The three rotation values are only starting points, since their automatic switches are on. With
// LinesNum 5, group type 0 and sets type 1, ResolveLineLayout gives 18 for the first rotation, 144
// for the next set and 36 for the next group, so the 160 set here is not what gets drawn.
void XLineSetObject::InitLineSetDefaults() {
  LinesRotation = 0;
  LinesRotation_Initial_Auto = 1;
  LinesDistance = ConvertLength(kLengthMillimetre, kLengthPoint, 0.2);
  LinesDetails = 0.1;
  LinesGroupType = 0;
  LinesNum = 5;
  LinesSetsType = 1;
  LinesRotation_NextSet = 160;
  LinesRotation_NextSet_Auto = 1;
  LinesRotation_NextSet_IncrementOrRange = 1;
  LinesRotation_NextGroup = 0;
  LinesRotation_NextGroup_Auto = 1;
  UseImageTransparency = 0;
  LinesSetsCount = 0;
  Width = 100;
  Height = 100;
  RotationGrad = 0;
  // Sine and cosine are stored beside the angle and must be changed together with it; 0 and 1
  // belong to 0 degrees.
  RotationSin = 0;
  RotationCos = 1;
  if (itsPaintStyle != nullptr) {
    itsPaintStyle->itsLineCap = 1;
    itsPaintStyle->itsThickness = ConvertLength(kLengthMillimetre, kLengthPoint, 0.1);
  }
  XElement::SetType(kKindLinesSet);
}

// ---------------------------------------------------------------------------
// Records, copies and comparison

void XLineSetObject::SetFromElementRecord(const ElementTransferRecord* r) {
  // The base part runs before the null check, so it is called for a null record too; only the line
  // settings are skipped then.
  XElement::SetFromElementRecord(r);
  if (r == nullptr) return;
  LinesRotation = r->LinesRotation;
  LinesRotation_Initial_Auto = r->LinesRotation_Initial_Auto;
  LinesDistance = r->LinesDistance;
  LinesDetails = r->LinesDetails;
  LinesGroupType = r->LinesGroupType;
  LinesNum = r->LinesNum;
  LinesSetsType = r->LinesSetsType;
  LinesRotation_NextSet = r->LinesRotation_NextSet;
  LinesRotation_NextSet_Auto = r->LinesRotation_NextSet_Auto;
  LinesRotation_NextSet_IncrementOrRange = r->LinesRotation_NextSet_IncrementOrRange;
  LinesRotation_NextGroup = r->LinesRotation_NextGroup;
  LinesRotation_NextGroup_Auto = r->LinesRotation_NextGroup_Auto;
  UseImageTransparency = r->UseImageTransparency;
}

void XLineSetObject::FillElementRecord(ElementTransferRecord* r, bool all) const {
  // The switch "all" reaches only the base part; the line settings below are written whatever its
  // value.
  XElement::FillElementRecord(r, all);
  if (r == nullptr) return;
  r->LinesRotation = LinesRotation;
  r->LinesRotation_Initial_Auto = LinesRotation_Initial_Auto;
  r->LinesDistance = LinesDistance;
  r->LinesDetails = LinesDetails;
  r->LinesGroupType = LinesGroupType;
  r->LinesNum = LinesNum;
  r->LinesSetsType = LinesSetsType;
  r->LinesRotation_NextSet = LinesRotation_NextSet;
  r->LinesRotation_NextSet_Auto = LinesRotation_NextSet_Auto;
  r->LinesRotation_NextSet_IncrementOrRange = LinesRotation_NextSet_IncrementOrRange;
  r->LinesRotation_NextGroup = LinesRotation_NextGroup;
  r->LinesRotation_NextGroup_Auto = LinesRotation_NextGroup_Auto;
  r->UseImageTransparency = UseImageTransparency;
}

void XLineSetObject::CopyParametersFrom(const XElement* other, int32_t copyMode) {
  if (other == nullptr || other == this) return;
  XElement::CopyParametersFrom(other, copyMode);
  CopyLineSetFrom(other);
  // Comes last because the summary text is built from the size just copied.
  UpdateSummaries();
}

void XLineSetObject::CopyLineSetFrom(const XElement* other) {
  if (other == this || !IsExactLineSet(other)) return;
  const auto* o = static_cast<const XLineSetObject*>(other);
  LinesRotation = o->LinesRotation;
  LinesRotation_Initial_Auto = o->LinesRotation_Initial_Auto;
  LinesDistance = o->LinesDistance;
  LinesDetails = o->LinesDetails;
  LinesGroupType = o->LinesGroupType;
  LinesNum = o->LinesNum;
  LinesSetsType = o->LinesSetsType;
  LinesRotation_NextSet = o->LinesRotation_NextSet;
  LinesRotation_NextSet_Auto = o->LinesRotation_NextSet_Auto;
  LinesRotation_NextSet_IncrementOrRange = o->LinesRotation_NextSet_IncrementOrRange;
  LinesRotation_NextGroup = o->LinesRotation_NextGroup;
  LinesRotation_NextGroup_Auto = o->LinesRotation_NextGroup_Auto;
  UseImageTransparency = o->UseImageTransparency;
  // The sets count travels with a copy but is not part of the element record, so filling and
  // reading a record leaves it alone.
  LinesSetsCount = o->LinesSetsCount;
}

bool XLineSetObject::CompareParameters(const XElement* other, ElementDifference* report) const {
  if (!XElement::CompareParameters(other, report)) return false;
  // Against an element that is not exactly a line set, the answer of the base comparison stands.
  if (!IsExactLineSet(other)) return true;
  const auto* o = static_cast<const XLineSetObject*>(other);
  // Values are compared exactly, without tolerance. LinesSetsCount takes no part, so two line sets
  // that differ only there count as equal.
  if (LinesDistance != o->LinesDistance || LinesDetails != o->LinesDetails ||
      LinesGroupType != o->LinesGroupType || LinesNum != o->LinesNum || LinesSetsType != o->LinesSetsType ||
      LinesRotation_Initial_Auto != o->LinesRotation_Initial_Auto ||
      LinesRotation_NextSet_Auto != o->LinesRotation_NextSet_Auto ||
      LinesRotation_NextSet_IncrementOrRange != o->LinesRotation_NextSet_IncrementOrRange ||
      LinesRotation_NextGroup_Auto != o->LinesRotation_NextGroup_Auto ||
      UseImageTransparency != o->UseImageTransparency)
    return false;
  // A rotation computed automatically is not the user's value.
  if (LinesRotation_Initial_Auto == 0 && LinesRotation != o->LinesRotation) return false;
  if (LinesRotation_NextSet_Auto == 0 && LinesRotation_NextSet != o->LinesRotation_NextSet) return false;
  if (LinesRotation_NextGroup_Auto == 0 && LinesRotation_NextGroup != o->LinesRotation_NextGroup) return false;
  return true;
}

// ---------------------------------------------------------------------------
// Questions and summaries

int32_t XLineSetObject::GetLineSetMode() const {
  // The answer is 1 or 2 and never 0, which is why IsExactLineSet can use a non-zero mode as its
  // first quick test.
  return LinesGroupType == 2 ? 2 : 1;
}

bool XLineSetObject::GetUseImageTransparency() const {
  return UseImageTransparency != 0;
}

void XLineSetObject::UpdateShortSummary() {
  xCFStringHandler text;
  FormatParameterValue(&text, kSummaryLength, kSummarySeparatorIfText, Width);
  // Equal sides are written once: 100 by 100 shows one length, 100 by 50 shows both.
  if (Width != Height) {
    text.AppendResString(kSummaryStringList, kSummaryByItem);
    FormatParameterValue(&text, kSummaryLength, kSummarySeparatorNever, Height);
  }
  AssignSummary(&ShortSummary, text);
}

void XLineSetObject::GetGlobalCenter(double out[2]) const {
  if (GlobCenterType != 0) {
    out[0] = GlobCenterX;
    out[1] = GlobCenterY;
  } else {
    out[0] = CenterX;
    out[1] = CenterY;
  }
}

int32_t XLineSetObject::RecalcCurveItself(const XElement* /*imageElement*/, int32_t mode,
                                          bool /*stopAllowed*/) {
  // Cleared before drawing because MakeSetLines overwrites it with kRecalcPointLimit when it
  // refuses a set. A size that gives no lines still counts as done.
  RecalcError = kRecalcDone;
  return MakeSetLines(mode) == kStripeLinesRefused ? kRecalcPointLimit : kRecalcDone;
}

void XLineSetObject::DeleteSplines(bool selective) {
  // Once a writer exists, deletion goes through it, since it also holds the spare splines that
  // GetSpareSplines hands out.
  if (itsLines == nullptr) {
    XElement::DeleteSplines(selective);
    return;
  }
  itsLines->DeleteSplines(this, selective);
}

const SpareSplines& XLineSetObject::GetSpareSplines() const {
  // One shared empty value, so that a reference can be returned while the element has no writer
  // yet.
  static const SpareSplines none;
  return itsLines != nullptr ? itsLines->Spares() : none;
}

int32_t XLineSetObject::MakeSetLines(int32_t pathKind) { return MakeSetLines(pathKind, kMaxElementStripeLines); }

int32_t XLineSetObject::MakeSetLines(int32_t pathKind, int64_t mostLines) {
  const double hx = Width / 2, hy = Height / 2;
  // Written as a negated test so that a NaN size stops here too, along with zero and negative
  // ones.
  if (!(hx > 0 && hy > 0) || !std::isfinite(hx) || !std::isfinite(hy)) return 0;
  double angles[3];
  ResolveLineLayout(angles);
  // Lines at a and a + 180 degrees are the same lines: each set is drawn
  // once, at its angle below 180.
  double sets[3];
  int32_t count = 0;
  for (double a : angles) {
    if (!std::isfinite(a)) continue;
    // fmod keeps the sign of its argument, so -30 stays -30 and the next line makes it 150.
    a = std::fmod(a, 180.0);
    if (a < 0) a += 180;
    // A tiny negative angle plus 180 can round to exactly 180; it is folded to 0 so that it
    // matches a set already at 0.
    if (a >= 180) a = 0;
    bool seen = false;
    // Exact equality: two angles that differ by the last bit are drawn as two sets.
    for (int32_t i = 0; i < count; ++i) seen = seen || sets[i] == a;
    if (!seen) sets[count++] = a;
  }
  xPaintStyleObject pen;
  pen.SetUnlockedCopies(true);
  // The requests below hold only the address of this pen, so it is declared outside the loop and
  // outlives each Write.
  GetEffectivePaintStyle(&pen);
  if (itsLines == nullptr) itsLines = std::make_unique<StripeLineWriter>();
  int32_t answer = 0;
  // The limit is shared by all sets of this call and is charged with the estimated bound, not with
  // the lines really written.
  double budget = double(mostLines);
  for (int32_t i = 0; i < count; ++i) {
    // One band over the whole area; the lines cover it (no crop).
    StripeLineRequest r;
    r.pathKind = pathKind;
    r.noWidth = 1;
    r.hx = hx;
    r.hy = hy;
    r.full = 1;
    r.bandTop = hy;
    r.bandBottom = -hy;
    // Frame height and step both equal the full height, so a single band from hy down to -hy fills
    // the area.
    r.frameHeight = r.frameStep = 2 * hy;
    r.angle = sets[i];
    r.distance = LinesDistance;
    r.pen1 = &pen;
    const double lines = StripeLineBound(&r);
    // The negated test also refuses a NaN bound. A refused set does not end the loop: with a limit
    // of 1000 and bounds of 400, 700 and 500, the first and third are drawn and the second is
    // refused, and the answer still reports the refusal.
    if (!(lines <= budget)) {
      answer = kStripeLinesRefused;
      RecalcError = kRecalcPointLimit;
      continue;
    }
    budget -= lines;
    if (itsLines->Write(this, &r) == kStripeLinesRefused) {
      answer = kStripeLinesRefused;
      RecalcError = kRecalcPointLimit;
    }
  }
  return answer;
}

// ---------------------------------------------------------------------------
// Image levels

CPtrArray<xImageLevel>* XLineSetObject::CollectImageLevels(int32_t* hasImages, int32_t /*argument*/) {
  const ImageSamplingServices& s = GetImageSamplingServices();
  // The array is held here and deleted on return, so the gathering function only borrows it.
  std::unique_ptr<CPtrArray<XElement>> images(s.CollectImagesBelowElement != nullptr
                                                  ? s.CollectImagesBelowElement(this)
                                                  : nullptr);
  if (images == nullptr) {
    if (hasImages != nullptr) *hasImages = 0;
    return nullptr;
  }
  // Set from the presence of the image array alone; the function may still answer null afterwards.
  if (hasImages != nullptr) *hasImages = 1;
  auto gather = gGatherImageLevels.load(std::memory_order_acquire);
  return gather != nullptr ? gather(images.get()) : nullptr;
}

// ---------------------------------------------------------------------------
// Automatic rotations

void XLineSetObject::ComputeLineLayout() {
  double angles[3];
  ResolveLineLayout(angles);
  // Values whose automatic switch is off come back unchanged from ResolveLineLayout, so only
  // automatic fields can change here.
  LinesRotation = angles[0];
  LinesRotation_NextSet = angles[1];
  LinesRotation_NextGroup = angles[2];
}

void XLineSetObject::ResolveLineLayout(double angles[3]) const {
  // Starting from the stored fields makes every value that step 4 does not replace pass through as
  // it is.
  angles[0] = LinesRotation;
  angles[1] = LinesRotation_NextSet;
  angles[2] = LinesRotation_NextGroup;
  const int32_t RA = LinesRotation_Initial_Auto;
  const int32_t G = LinesGroupType;
  const int32_t L = LinesNum;
  const int32_t S = LinesSetsType;
  const double NS = LinesRotation_NextSet;
  const int32_t NSA = LinesRotation_NextSet_Auto;
  const int32_t NSI = LinesRotation_NextSet_IncrementOrRange;
  const int32_t NGA = LinesRotation_NextGroup_Auto;
  const int32_t N = LinesSetsCount;
  // The number of gaps between N sets. It is -1 for N = 0, so the branches below test N, or the
  // sign of q, before dividing by it.
  const double c = static_cast<double>(N) - 1;

  // 1. How many sets the step spreads over, and the step.
  int64_t k;
  double d;
  if (S == -1) {
    k = 1;
    d = NS;
  } else {
    // Sets type 0 takes the count from LinesSetsCount, less one for group type 1. Other types use
    // LinesNum, except that group type 2 uses LinesSetsCount as well. Widening to 64 bits keeps
    // the subtraction from overflowing.
    if (S == 0)
      k = G == 1 ? static_cast<int64_t>(N) - 1 : N;
    else
      k = G == 2 ? N : L;
    // With NSI at 1 the stored value is the whole range, divided over k - 1 gaps: 160 over 5 sets
    // gives a step of 40. Otherwise it is the step itself.
    d = NSI == 1 && k > 1 ? NS / static_cast<double>(k - 1) : NS;
  }
  const double kd = static_cast<double>(k);

  // 2. The base angle and its class.
  enum { kNone, kZero, kRight, kFree } cls = kNone;
  // t is subtracted from the count in the divisors below: 1 for a free angle leaves k - 1 gaps, 0
  // for an angle on an axis leaves k. The starting -1 remains only when RA is 1, and those
  // branches do not read it.
  double a = 0, t = -1;
  bool wrapped = false;
  if (RA != 1) {
    a = std::isfinite(LinesRotation) ? NormalizeAngle360(LinesRotation) : 0;
    // Lines repeat after half a turn, so 200 becomes 20. The fold is remembered because an angle
    // of 270, folded to 90, must turn the other way.
    while (a > 180) {
      a -= 180;
      wrapped = true;
    }
    if (Near(a, 0) || Near(a, 180)) {
      cls = kZero;
      t = 0;
    } else if (Near(a, 90)) {
      cls = kRight;
      t = 0;
    } else {
      cls = kFree;
      t = 1;
    }
  }

  // 3. Group rotation g, set step d and first rotation r.
  double g = 0, r = a;
  const double sign = wrapped ? -1 : 1;
  if (G == 0 && k > 1) {
    if (RA == 1) {
      if (NSA == 1) {
        // Spreads the sets evenly and symmetrically about 90: k = 5 gives d = 36 and r = 18, so
        // the sets lie at 18, 54, 90, 126 and 162.
        d = 180 / kd;
        r = d / 2;
      } else {
        // A step given by the user is centred instead: k = 5 and d = 40 span 160, which leaves r =
        // 10 at either end and g = 20.
        r = (180 - (kd - 1) * d) / 2;
      }
      g = 2 * r;
    } else if (cls == kFree) {
      g = 2 * a;
      // Runs from a to its mirror image 180 - a: a = 30 and k = 5 give d = 120 / 4 = 30, ending at
      // 150.
      d = (180 - 2 * a) / (kd - t);
    } else {
      g = d = 180 / kd;
      if (cls == kRight) g = d = sign * g;
    }
  } else if (G == 0) {
    // With one set per group the turn lies between groups instead. N = 7 gives c = 6, so g = 30
    // and r = 15; N above 2 also keeps the divisor c - t at 1 or more.
    if (N > 2) {
      d = 0;
      if (RA == 1) {
        g = 180 / c;
        r = g / 2;
      } else {
        g = (180 - 2 * a) / (c - t);
      }
    } else {
      g = d = 0;
    }
  } else if (G == 2) {
    r = RA == 1 ? 0 : a;
    // The sets cover a quarter turn, and g undoes the whole spread: k = 4 gives d = 30 and g =
    // -90.
    if (NSA == 1) d = k > 1 ? 90 / (kd - 1) : 0;
    g = k > 1 ? -d * (kd - 1) : -d;
  } else if (G == 1 && k > 1) {
    // q is how many times the k sets fit into the c gaps, and u is a full turn shared among them.
    // N of 1 or less makes q zero or negative and is stopped before the division.
    const double q = c / kd;
    if (q <= 0) {
      g = d = 0;
    } else {
      const double u = 360 / q;
      if (RA == 1) {
        if (c <= kd) {
          if (NSA == 1) {
            d = 360 / kd;
            r = d / 2 + 90;
          } else {
            r = (u + 180 - (kd - 1) * d) / 2;
          }
        } else {
          if (NSA == 1) {
            // For k = 5 and N = 11, q is 2 and u is 180, so d = 360 / 5 = 72 and r = 36.
            d = (u + 180) / kd;
            r = d / 2;
          } else {
            r = (u + 180 - (kd - 1) * d) / 2;
          }
        }
      } else {
        d = (u + 180 - 2 * a) / (kd - t);
      }
      // The k - 1 steps inside a group plus g always add up to u: with u = 180 and d = 72, g is
      // 180 - 288 = -108.
      g = u - (kd - 1) * d;
    }
  } else if (G == 1) {
    if (S == -1) {
      g = d = 0;
      if (RA == 1) r = 0;
    } else if (N > 2) {
      d = 0;
      if (RA == 1) {
        // N = 7 gives g = 60 and r = 30 + 90 = 120.
        g = 360 / c;
        r = 180 / c + 90;
      } else {
        g = (540 - 2 * a) / (c - t);
      }
    } else {
      g = d = 0;
    }
  } else if (k <= 1) {
    // Reached for group types other than 0, 1 and 2, which spread over 90 degrees instead of 180.
    // N = 4 gives g = 30 when the first rotation is automatic.
    if (N < 3) {
      g = d = 0;
    } else if (RA == 1) {
      g = 90 / c;
      d = 0;
      r = 0;
    } else {
      g = (90 - a) / (c - t);
      d = 0;
    }
  } else {
    if (RA == 1) {
      if (NSA == 1) {
        d = 90 / (kd + 1);
        g = 0;
        r = 0;
      } else {
        // The given steps end at 90: k = 3 and d = 20 start at r = 50 and pass through 70.
        g = r = 90 - (kd - 1) * d;
      }
    } else if (cls == kFree) {
      g = a;
      // From a up to 90: a = 30 and k = 5 give d = 60 / 4 = 15.
      d = (90 - a) / (kd - t);
    } else {
      g = d = 90 / (kd + 1);
      if (cls == kRight) g = d = sign * g;
    }
  }

  // 4. Write back the automatic values (a value that is not a number, from
  // a step or count that is not one, leaves the field as it was).
  auto store = [](double* field, double value) {
    if (std::isfinite(value)) *field = value;
  };
  // The inverse of the division in step 1: when the field holds a range, the step is multiplied
  // back, so d = 36 with k = 5 is stored as 144.
  if (NSA == 1) store(&angles[1], NSI == 1 && k > 1 ? (kd - 1) * d : d);
  if (NGA == 1 && std::isfinite(g)) angles[2] = NormalizeAngle180(g);
  if (RA == 1) store(&angles[0], r);
}

// ---------------------------------------------------------------------------
// Clipping lines to rectangles

bool ClipLineToCenteredRect(LineClipRecord* c) {
  // Each pair of sides gives an interval of t, and the line is inside where the two overlap. With
  // hx = 50, hy = 25 and a line through the centre along (1, 1), x allows -50 to 50 and y -25 to
  // 25, so t runs from -25 to 25. A line that merely touches a corner is rejected, and a false
  // answer leaves t0 and t1 untouched.
  if (c->dx != 0 && c->dy != 0) {
    double xa = (c->hx - c->px) / c->dx, xb = (-c->hx - c->px) / c->dx;
    double ya = (c->hy - c->py) / c->dy, yb = (-c->hy - c->py) / c->dy;
    const double xmin = ClipMin(xa, xb), xmax = ClipMax(xa, xb);
    const double ymin = ClipMin(ya, yb), ymax = ClipMax(ya, yb);
    if (!(ymax > xmin) || !(xmax > ymin)) return false;
    c->t0 = ClipMax(xmin, ymin);
    c->t1 = ClipMin(xmax, ymax);
    return true;
  }
  if (c->dx != 0) {
    // A line lying exactly on the edge does not count as inside.
    if (!(-c->hy < c->py && c->py < c->hy)) return false;
    // Here t0 belongs to the side at -hx, so a negative dx makes t0 greater than t1; callers must
    // not rely on their order.
    c->t0 = (-c->hx - c->px) / c->dx;
    c->t1 = (c->hx - c->px) / c->dx;
    return true;
  }
  if (c->dy == 0) return false;  // no direction: no line
  if (!(-c->hx < c->px && c->px < c->hx)) return false;
  c->t0 = (-c->hy - c->py) / c->dy;
  c->t1 = (c->hy - c->py) / c->dy;
  return true;
}

namespace {

void MapPoint(const XElement* element, double p[2]) {
  // Works in place, and the order matters: the real transform expects a point already in the
  // parent's frame. ClippedLineWriter::Write applies its stored steps in the same order.
  element->ElementToParent(p);
  element->ApplyRealTransform(p, nullptr);
}

// A new segment (every byte after the points zero, as PathSegment{} leaves
// them) running straight from a to b. The zeros are written as a plain run
// of stores: the whole-segment assignment became a string store, whose
// start-up every stripe line paid.
void StraightSegment(PathSegment* s, const double a[2], const double b[2]) {
  static_assert(std::is_standard_layout_v<PathSegment> && std::is_trivially_copyable_v<PathSegment>);
  constexpr size_t kAfterPoints = offsetof(PathSegment, diff1);
  // The zeroing starts right behind the four points, so a field placed among or before them has to
  // stop the build.
  static_assert(kAfterPoints == 4 * sizeof(PathPoint));
  unsigned char* zeros = reinterpret_cast<unsigned char*>(s) + kAfterPoints;
  constexpr size_t kZeros = sizeof(PathSegment) - kAfterPoints;
#if defined(__SSE2__)
  static_assert(kZeros % 8 == 0);
  // (A register the compiler cannot see to be zero, so that it keeps the
  // stores instead of making them a string store again.)
  __m128i zero = _mm_setzero_si128();
  asm("" : "+x"(zero));
  size_t i = 0;
#pragma GCC unroll 8
  for (; i + 16 <= kZeros; i += 16) _mm_storeu_si128(reinterpret_cast<__m128i*>(zeros + i), zero);
  // The size is a multiple of 8, so after the 16-byte stores either nothing or exactly 8 bytes
  // remain: 40 bytes take two full stores and this one.
  if (i < kZeros) _mm_storel_epi64(reinterpret_cast<__m128i*>(zeros + i), zero);
#else
  std::memset(zeros, 0, kZeros);
#endif
  s->p0 = {a[0], a[1]};
  // Each control point sits on its end point, which makes the cubic a straight line.
  s->p1 = s->p0;
  s->p3 = {b[0], b[1]};
  s->p2 = s->p3;
}

}  // namespace

void WriteClippedLineSegment(const XElement* element, PathSegment* segment, const LineClipRecord* c,
                             XGDrawContext* /*context*/) {
  // t0 and t1 must come from a successful clip; nothing here checks them.
  double a[2] = {c->px + c->t0 * c->dx, c->py + c->t0 * c->dy};
  double b[2] = {c->px + c->t1 * c->dx, c->py + c->t1 * c->dy};
  MapPoint(element, a);
  MapPoint(element, b);
  StraightSegment(segment, a, b);
}

void ClippedLineWriter::Init(const XElement* element) {
  // Takes the element's mapping once so that Write needs no element. Init has to be called again
  // after the element's frame, transform or centre changes.
  GetElementParentSteps(element, &itsParentSteps);
  GetRealTransformSteps(element, &itsSteps);
  element->GetGlobalCenter(itsCentre);
}

bool ClippedLineWriter::SameMapping(const ClippedLineWriter& other) const {
  const ElementParentSteps& a = itsParentSteps;
  const ElementParentSteps& b = other.itsParentSteps;
  // The numbers are gathered into arrays so that only they are compared, not any padding in the
  // structure. The comparison is by bits: 0.0 and -0.0 count as different, which can only report a
  // difference too many.
  const double an[] = {a.kx, a.ky, a.originX, a.originY, a.cosine, a.sine, a.centreX, a.centreY};
  const double bn[] = {b.kx, b.ky, b.originX, b.originY, b.cosine, b.sine, b.centreX, b.centreY};
  static_assert(sizeof(RealTransformSteps) == 11 * sizeof(double));  // no padding to compare
  return a.scaled == b.scaled && a.reference == b.reference && std::memcmp(an, bn, sizeof an) == 0 &&
         std::memcmp(&itsSteps, &other.itsSteps, sizeof itsSteps) == 0 &&
         std::memcmp(itsCentre, other.itsCentre, sizeof itsCentre) == 0;
}

void ClippedLineWriter::Write(PathSegment* segment, const LineClipRecord* c) const {
#if defined(__SSE2__)
  // Both ends at once: their x in one register and their y in another, each
  // lane taking the operations of the plain form below.
  const __m128d t = _mm_set_pd(c->t1, c->t0);
  __m128d x = _mm_add_pd(_mm_set1_pd(c->px), _mm_mul_pd(t, _mm_set1_pd(c->dx)));
  __m128d y = _mm_add_pd(_mm_set1_pd(c->py), _mm_mul_pd(t, _mm_set1_pd(c->dy)));
  itsParentSteps.ApplyTwo(&x, &y);
  itsSteps.ApplyTwo(&x, &y, itsCentre);
  double a[2], b[2];
  // The low lanes hold the end at t0 and the high lanes the end at t1, so unpacking pairs each x
  // with its own y.
  _mm_storeu_pd(a, _mm_unpacklo_pd(x, y));
  _mm_storeu_pd(b, _mm_unpackhi_pd(x, y));
#else
  double a[2] = {c->px + c->t0 * c->dx, c->py + c->t0 * c->dy};
  double b[2] = {c->px + c->t1 * c->dx, c->py + c->t1 * c->dy};
  for (double* p : {a, b}) {
    itsParentSteps.Apply(p);
    itsSteps.Apply(p, itsCentre);
  }
#endif
  StraightSegment(segment, a, b);
}

SplinePoints* NewRectanglePath(XElement* element, XGDrawContext* /*context*/, int32_t pathKind, bool addToElement,
                               xPaintStyleObject* pen, int32_t paintType, double x0, double x1, double y0,
                               double y1, int32_t fillRule) {
  int32_t savedRule = 0;
  PenPaintType savedType = kPaintNothing;
  double savedThickness = 0;
  // The caller's pen is borrowed: rule, paint type and thickness are replaced while the path is
  // built and put back on leaving. Without a pen, all of this is skipped.
  if (pen != nullptr) {
    savedRule = pen->itsFillRule;
    savedType = pen->itsPaintType;
    savedThickness = pen->itsThickness;
    pen->itsFillRule = fillRule;
    pen->itsPaintType = static_cast<PenPaintType>(paintType);
    pen->itsThickness = kRectanglePenThickness;
  }
  struct Restore {
    xPaintStyleObject* pen;
    int32_t rule;
    PenPaintType type;
    double thickness;
    // Done in a destructor so that the pen is restored on every way out, including an exception
    // from building the path.
    ~Restore() {
      if (pen == nullptr) return;
      pen->itsFillRule = rule;
      pen->itsPaintType = type;
      pen->itsThickness = thickness;
    }
  } restore{pen, savedRule, savedType, savedThickness};

  auto path = std::make_unique<SplinePoints>(element, 4, pathKind, pen);
  double corners[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  // The corners are mapped before the sides are drawn, so under a rotation or skew the result is a
  // general four-sided figure, not an upright rectangle.
  for (auto& corner : corners) MapPoint(element, corner);
  PathSegment* segments = path->GetSegments(1);
  // The modulo leads the fourth side back to the first corner.
  for (int32_t k = 0; k < 4; ++k) StraightSegment(&segments[k], corners[k], corners[(k + 1) % 4]);
  path->SetSegmentCount(4, 1);
  path->CloseCurve(1, 1, kNearlyEqualTolerance);
  path->UpdateBounds(element, nullptr);
  SplinePoints* result = path.get();
  if (addToElement) {
    // Ownership is let go only after the element has taken the path, so it is still freed here if
    // that call throws. The returned pointer is then merely a view of the element's path; without
    // addToElement the caller owns it.
    element->NewSplineFromPoints(path.get());
    path.release();
    return result;
  }
  return path.release();
}
