// Setka laws: the law table, the increments, capturing, applying and
// restoring the owner's parameters, copies, comparison and transfer records.
#include "elements/Setka.h"

#include <atomic>
#include <cmath>
#include <iterator>

#include "colour/PaintStyle.h"
#include "elements/Element.h"
#include "elements/ElementAngles.h"
#include "foundation/StringHandler.h"

// Drives up to 71 numeric parameters of an element through a series of steps, each law adding an
// increment that depends on the step number. A series begins with CaptureBaseValues, which resets
// the step counter and stores the starting values; after that ApplyStep writes the increments and
// NextStep moves the counter on. RestoreCaptured puts the stored values and the four original-size
// flags back. Law numbers are the shared key: they index the law table, the setka's own laws and,
// with one shift, the transfer record, and FieldOfLaw turns them into the element's fields. Image,
// text and line-set fields are reached through function pointers that are installed separately.
SPIRELLE_REGISTER_CLASS(GSetka)

namespace {

// The default name of a new setka.
constexpr int32_t kSetkaNameList = 2302;
constexpr int32_t kSetkaNameItem = 1;

// One row per law. The key is the law's text name; clamped marks a parameter that a step may not
// push below 0.
struct LawInfo {
  const char* key;  // null: the reserved law
  bool clamped;
};

// Indexed directly by law number, so the rows must stay in the order of the kSetkaLaw constants.
// The range loops and the comparison groups rely on the same order: Width is 0, SdvXEnd is 20,
// PenThick is 47 and LinesDistance is 70. A row inserted in the middle shifts everything behind
// it.
constexpr LawInfo kLaws[kSetkaLawCount] = {
    {"Width", false},
    {"Height", false},
    {nullptr, false},
    {"RotationGrad", false},
    {"CenterX", false},
    {"CenterY", false},
    {"StartX", false},
    {"StartY", false},
    {"EndX", false},
    {"EndY", false},
    {"OffsetBase1", false},
    {"OffsetBase2", false},
    {"PhasaGrad", false},
    {"Ratio", true},
    {"Freq", true},
    {"PovorotGrad", false},
    {"RastX", false},
    {"RastY", false},
    {"SdvX", false},
    {"SdvY", false},
    {"SdvXEnd", false},
    {"SdvYEnd", false},
    {"RealPovorotGrad", false},
    {"RealSdvX", false},
    {"RealSdvY", false},
    {"RealRastX", false},
    {"RealRastY", false},
    {"RealSkewX", false},
    {"RealSkewY", false},
    {"RBegin", false},
    {"REnd", false},
    {"RPower", false},
    {"SymFreq", true},
    {"SymPhasaGrad", false},
    {"SymFreq_2", true},
    {"SymPhasaGrad_2", false},
    {"SymFreq_3", true},
    {"SymPhasaGrad_3", false},
    {"FMpA", false},
    {"FMpF", true},
    {"FMpPhGrad", false},
    {"LWpA", false},
    {"LWpF", true},
    {"LWpPhGrad", false},
    {"LWpA_Bottom", false},
    {"LWpF_Bottom", true},
    {"LWpPhGrad_Bottom", false},
    {"PenThick", true},
    {"StartT", false},
    {"DeltaT", true},
    {"StartArc", false},
    {"DeltaArc", true},
    {"Brightness", false},
    {"Contrast", false},
    {"NumOffset", false},
    {"NumLineWidth", false},
    {"NumTolerance", false},
    {"NumAngleGrad", false},
    {"NumStartWidth", true},
    {"NumEndWidth", true},
    {"FontSize", false},
    {"CharTrackingEm", false},
    {"CharTracking", false},
    {"CharRotation", false},
    {"FontLineEm", false},
    {"FontLine", false},
    {"BaselineOffset", false},
    {"TextRepeats", false},
    {"FontSizeScale", false},
    {"LinesRotation", false},
    {"LinesDistance", false},
};

// The laws whose field is an angle with a companion.
bool AngleOfLaw(int32_t law, ElementAngle* angle) {
  // Writes to angle only when it returns true, so a caller may read the variable only after a true
  // answer. An angle law missing from this list would be written as a plain number, leaving its
  // companion at the old angle.
  switch (law) {
    case kSetkaLawRotationGrad:
      *angle = ElementAngle::kRotation;
      return true;
    case kSetkaLawPhasaGrad:
      *angle = ElementAngle::kPhasa;
      return true;
    case kSetkaLawPovorotGrad:
      *angle = ElementAngle::kPovorot;
      return true;
    case kSetkaLawRealPovorotGrad:
      *angle = ElementAngle::kRealPovorot;
      return true;
    case kSetkaLawSymPhasaGrad:
      *angle = ElementAngle::kSymmetryPhase1;
      return true;
    case kSetkaLawSymPhasaGrad2:
      *angle = ElementAngle::kSymmetryPhase2;
      return true;
    case kSetkaLawSymPhasaGrad3:
      *angle = ElementAngle::kSymmetryPhase3;
      return true;
    case kSetkaLawFMpPhGrad:
      *angle = ElementAngle::kFrequencyPhase;
      return true;
    case kSetkaLawLWpPhGrad:
      *angle = ElementAngle::kLineWidthPhase;
      return true;
    case kSetkaLawLWpPhGradBottom:
      *angle = ElementAngle::kLineWidthPhaseBottom;
      return true;
    case kSetkaLawNumAngleGrad:
      *angle = ElementAngle::kNumismaticAngle;
      return true;
    default:
      return false;
  }
}

// --- The kind laws.

struct KindServices {
  // Both pointers start null, and every use tests for that: without field a kind law has no field
  // and does nothing, without rebuild the image step skips the recomputation.
  std::atomic<double* (*)(XElement*, int32_t)> field{nullptr};
  std::atomic<void (*)(XElement*)> rebuild{nullptr};
};
KindServices gKindServices;

// Kinship with a class of another subsystem, found by its name in the class
// registry (absent while that class is not linked into the program).
bool IsKinOf(const XElement* owner, const ClassInfo* target) {
  // The null test covers a class that the registry does not know; no owner is then of that kind.
  return target != nullptr && IsClassDerivedFrom(owner->GetClassInfo(), target);
}
bool IsImageOwner(const XElement* owner) {
  // Looked up on the first call and kept for the rest of the run, a null result included, so the
  // class has to be registered before the first question is asked. The text and line-set tests
  // below work the same way.
  static const ClassInfo* const kImage = FindClassInfoByName("XImageCommon");
  return IsKinOf(owner, kImage);
}
bool IsTextOwner(const XElement* owner) {
  static const ClassInfo* const kText = FindClassInfoByName("XTextCommon");
  return IsKinOf(owner, kText);
}
bool IsLineSetOwner(const XElement* owner) {
  static const ClassInfo* const kLineSet = FindClassInfoByName("XLineSetObject");
  return IsKinOf(owner, kLineSet);
}

double* KindField(XElement* owner, int32_t law) {
  // The acquire load pairs with the release store in InstallSetkaKindServices, so a thread that
  // sees the pointer also sees what was written before it was installed.
  auto field = gKindServices.field.load(std::memory_order_acquire);
  return field != nullptr ? field(owner, law) : nullptr;
}

// The owner's field that a law drives; null when the law does not apply to
// this owner (the reserved law, a kind law of another kind, no pen).
double* FieldOfLaw(XElement* e, int32_t law) {
  // The returned pointer leads straight into the element or one of its parameter blocks. It is
  // fetched afresh for each use and not stored, because the pen or the kind data behind it can be
  // replaced.
  XSymmetryParams& s = e->SymmetryParams;
  XLineWidthModParams& w = e->LineWidthModParams;
  XNumismaticParams& m = e->NumismaticParams;
  switch (law) {
    case kSetkaLawWidth:
      return &e->Width;
    case kSetkaLawHeight:
      return &e->Height;
    case kSetkaLawRotationGrad:
      return &e->RotationGrad;
    case kSetkaLawCenterX:
      return &e->CenterX;
    case kSetkaLawCenterY:
      return &e->CenterY;
    case kSetkaLawStartX:
      return &e->StartX;
    case kSetkaLawStartY:
      return &e->StartY;
    case kSetkaLawEndX:
      return &e->EndX;
    case kSetkaLawEndY:
      return &e->EndY;
    case kSetkaLawOffsetBase1:
      return &e->OffsetBase1;
    case kSetkaLawOffsetBase2:
      return &e->OffsetBase2;
    case kSetkaLawPhasaGrad:
      return &e->PhasaGrad;
    case kSetkaLawRatio:
      return &e->Ratio;
    case kSetkaLawFreq:
      return &e->Freq;
    case kSetkaLawPovorotGrad:
      return &e->PovorotGrad;
    case kSetkaLawRastX:
      return &e->RastX;
    case kSetkaLawRastY:
      return &e->RastY;
    case kSetkaLawSdvX:
      return &e->SdvX;
    case kSetkaLawSdvY:
      return &e->SdvY;
    case kSetkaLawSdvXEnd:
      return &e->SdvXEnd;
    case kSetkaLawSdvYEnd:
      return &e->SdvYEnd;
    case kSetkaLawRealPovorotGrad:
      return &e->RealPovorotGrad;
    case kSetkaLawRealSdvX:
      return &e->RealSdvX;
    case kSetkaLawRealSdvY:
      return &e->RealSdvY;
    case kSetkaLawRealRastX:
      return &e->RealRastX;
    case kSetkaLawRealRastY:
      return &e->RealRastY;
    case kSetkaLawRealSkewX:
      return &e->RealSkewX;
    case kSetkaLawRealSkewY:
      return &e->RealSkewY;
    case kSetkaLawRBegin:
      return &e->RBegin;
    case kSetkaLawREnd:
      return &e->REnd;
    case kSetkaLawRPower:
      return &e->RPower;
    case kSetkaLawSymFreq:
      return &s.SymFreq;
    case kSetkaLawSymPhasaGrad:
      return &s.SymPhasaGrad;
    case kSetkaLawSymFreq2:
      return &s.SymFreq_2;
    case kSetkaLawSymPhasaGrad2:
      return &s.SymPhasaGrad_2;
    case kSetkaLawSymFreq3:
      return &s.SymFreq_3;
    case kSetkaLawSymPhasaGrad3:
      return &s.SymPhasaGrad_3;
    case kSetkaLawFMpA:
      return &e->FMpA;
    case kSetkaLawFMpF:
      return &e->FMpF;
    case kSetkaLawFMpPhGrad:
      return &e->FMpPhGrad;
    case kSetkaLawLWpA:
      return &w.LWpA;
    case kSetkaLawLWpF:
      return &w.LWpF;
    case kSetkaLawLWpPhGrad:
      return &w.LWpPhGrad;
    case kSetkaLawLWpABottom:
      return &w.LWpA_Bottom;
    case kSetkaLawLWpFBottom:
      return &w.LWpF_Bottom;
    case kSetkaLawLWpPhGradBottom:
      return &w.LWpPhGrad_Bottom;
    case kSetkaLawPenThick:
      // The thickness lives in the paint style, not in the element, so this law changes the style
      // object the element points to.
      return e->itsPaintStyle != nullptr ? &e->itsPaintStyle->itsThickness : nullptr;
    case kSetkaLawStartT:
      return &e->StartT;
    case kSetkaLawDeltaT:
      return &e->DeltaT;
    case kSetkaLawStartArc:
      return &e->StartArc;
    case kSetkaLawDeltaArc:
      return &e->DeltaArc;
    case kSetkaLawBrightness:
    case kSetkaLawContrast:
      return IsImageOwner(e) ? KindField(e, law) : nullptr;
    case kSetkaLawNumOffset:
      return &m.NumOffset;
    case kSetkaLawNumLineWidth:
      return &m.NumLineWidth;
    case kSetkaLawNumTolerance:
      return &m.NumTolerance;
    case kSetkaLawNumAngleGrad:
      return &m.NumAngleGrad;
    case kSetkaLawNumStartWidth:
      return &m.NumStartWidth;
    case kSetkaLawNumEndWidth:
      return &m.NumEndWidth;
    case kSetkaLawTextRepeats:
    case kSetkaLawFontSizeScale:
      // Asks the element itself whether it is text on a curve; being a text class is not enough
      // for these two laws, unlike the font laws in the default branch.
      return e->IsTextOnCurve() ? KindField(e, law) : nullptr;
    case kSetkaLawLinesRotation:
    case kSetkaLawLinesDistance:
      return IsLineSetOwner(e) ? KindField(e, law) : nullptr;
    default:
      // The seven font laws FontSize to BaselineOffset (60 to 66) are neighbours and are taken as
      // a range. The reserved law 2 falls outside it and ends at the null below.
      if (law >= kSetkaLawFontSize && law <= kSetkaLawBaselineOffset) {
        return IsTextOwner(e) ? KindField(e, law) : nullptr;
      }
      return nullptr;
  }
}

// Writes a value into a law's field, with the companion of an angle.
void WriteField(XElement* owner, int32_t law, double* field, double value) {
  ElementAngle angle;
  // Angles go through SetElementAngle, which takes the owner and the angle's name, so the field
  // pointer is used only for plain numbers.
  if (AngleOfLaw(law, &angle)) {
    SetElementAngle(owner, angle, value);
  } else {
    *field = value;
  }
}

bool SameValue(double a, double b) {
  // NaN differs from itself under ==; without the second test a field that was captured as NaN
  // would count as changed on every restore.
  return a == b || (std::isnan(a) && std::isnan(b));
}

bool LawsEqual(const XSetkaLaw& a, const XSetkaLaw& b) {
  // Leaves out Auto, which IsEqual reports separately, and Base, which is working state of a
  // series and not part of the law's definition.
  return a.Value == b.Value && a.Value1 == b.Value1 && a.Value2 == b.Value2 && a.Value3 == b.Value3 &&
         a.Value4 == b.Value4 && a.Value5 == b.Value5 && a.T == b.T;
}

// The groups in which laws are compared: size and position, points and
// offsets, the wave, the real transform, the radius law, symmetry, frequency
// modulation, line-width modulation, the pen, the range, the image,
// numismatics, the text and the line set.
constexpr int32_t kCompareGroupStarts[] = {
    0, 6, 12, 22, 29, 32, 38, 41, 47, 48, 52, 54, 60, 69, kSetkaLawCount};

bool NamesEqual(const xCFStringHandler* a, const xCFStringHandler* b) {
  // A missing name and an empty one count as equal, so a setka without a name object matches one
  // whose name is blank.
  if (a != nullptr && b != nullptr) return a->IsEqualTo(b);
  if (a == nullptr && b == nullptr) return true;
  const xCFStringHandler* present = a != nullptr ? a : b;
  return present->IsEmpty();
}

bool IsLawInRecordTable(int32_t law) {
  return law >= 0 && law < kSetkaLawCount;
}

}  // namespace

// ---------------------------------------------------------------------------
// The law table and the increments.

const char* GetSetkaLawKey(int32_t law) {
  return IsLawInRecordTable(law) ? kLaws[law].key : nullptr;
}

bool IsSetkaLawClamped(int32_t law) {
  return IsLawInRecordTable(law) && kLaws[law].clamped;
}

// The coefficients change their role with the type. With n = 3, linear c0 = 1 and c2 = 0.5 give
// 2.5. With n = 1, quadratic c1 = 1, c2 = 2, c3 = 3 gives (3 * 2 + 2) * 2 = 16, root c1 = 0, c2 =
// 4, c3 = 2 gives 4, and sine c1 = 0, c2 = 30 degrees, c3 = 10 gives 5. The FromBase types share
// the formulas; ApplyLaw makes the difference.
double SetkaLawIncrement(const XSetkaLaw& law, int32_t n) {
  const double c0 = law.Value;
  const double c1 = law.Value1;
  const double c2 = law.Value2;
  const double c3 = law.Value3;
  const double k = n;
  switch (law.T) {
    case kSetkaLawConstant:
      return c0;
    case kSetkaLawLinear:
    case kSetkaLawLinearAdded:
      return k * c2 + c0;
    case kSetkaLawQuadratic:
    case kSetkaLawQuadraticFromBase:
      return (c3 * (k + c1) + c2) * (k + c1);
    case kSetkaLawRoot:
    case kSetkaLawRootFromBase:
      // The absolute value keeps the root real when k * c2 + c1 is negative; the sign of the
      // result comes from c3 alone.
      return std::sqrt(std::fabs(k * c2 + c1)) * c3;
    case kSetkaLawSine:
    case kSetkaLawSineFromBase:
      return std::sin((k * c2 + c1) * kDegToRad) * c3;
    default:
      // An unknown type yields 0, which ApplyLaw and IsSetkaLawActive both treat as no law at all.
      return 0;
  }
}

bool IsSetkaLawActive(const XSetkaLaw& law) {
  // Judged by the increment of the first step, n = 1, the same number ApplyLaw uses right after a
  // capture.
  return SetkaLawIncrement(law, 1) != 0;
}

// ---------------------------------------------------------------------------
// Transfer records.

SetkaTransferRecord::SetkaTransferRecord() = default;
SetkaTransferRecord::~SetkaTransferRecord() = default;
SetkaTransferRecord::SetkaTransferRecord(SetkaTransferRecord&&) noexcept = default;
SetkaTransferRecord& SetkaTransferRecord::operator=(SetkaTransferRecord&&) noexcept = default;

XSetkaLaw& SetkaRecordLaw(SetkaTransferRecord& record, int32_t law) {
  if (law == kSetkaLawPenThick) return record.PenThick;
  // The record keeps the pen law in a member of its own, so its array has no slot for law 47: law
  // 46 is at index 46, law 48 at index 47. There is no range check; the law must be from 0 to
  // kSetkaLawCount - 1.
  return record.Laws[law < kSetkaLawPenThick ? law : law - 1];
}

const XSetkaLaw& SetkaRecordLaw(const SetkaTransferRecord& record, int32_t law) {
  // The cast only lets both overloads share the index rule; the result is handed out as const
  // again and nothing is written.
  return SetkaRecordLaw(const_cast<SetkaTransferRecord&>(record), law);
}

void InitSetkaTransferRecord(SetkaTransferRecord* record) {
  if (record == nullptr) return;
  record->itsHost = ElementRecordLink{nullptr, 0};
  record->Name = std::make_unique<xCFStringHandler>();
  record->Num = 0;
  for (int32_t law = 0; law < kSetkaLawCount; ++law) {
    XSetkaLaw& l = SetkaRecordLaw(*record, law);
    l.Value = l.Value1 = l.Value2 = l.Value3 = l.Value4 = l.Value5 = 0;
    l.T = 0;
    l.Auto = 0;
  }
  record->itsContur = 0;
  record->timeBeg = 0;
  record->timeDelta = 0;
}

void FreeSetkaTransferRecord(SetkaTransferRecord* record) {
  if (record == nullptr) return;
  record->Name.reset();
}

void InstallSetkaKindServices(const SetkaKindServices& services) {
  if (services.GetKindLawField != nullptr) {
    // A null member leaves the service installed earlier in place, so two subsystems can each
    // install their own half in separate calls.
    gKindServices.field.store(services.GetKindLawField, std::memory_order_release);
  }
  if (services.RebuildImageCorrections != nullptr) {
    gKindServices.rebuild.store(services.RebuildImageCorrections, std::memory_order_release);
  }
}

// ---------------------------------------------------------------------------
// Construction and copies.

GSetka::GSetka() = default;

GSetka::GSetka(XElement* owner) : itsHost(owner), Name(new xCFStringHandler()) {
  // The default name is set as a reference to a string resource, by list and item, rather than as
  // literal text.
  Name->SetResString(kSetkaNameList, kSetkaNameItem);
}

GSetka::GSetka(const SetkaTransferRecord& record)
    : itsHost(record.itsHost.element), Name(new xCFStringHandler(record.Name.get())), Num(record.Num) {
  // A host number is taken over only when the record has no element pointer. It waits there until
  // ResolveHostNumber supplies the element.
  if (itsHost == nullptr && record.itsHost.number >= 0) itsHostNumber = record.itsHost.number;
  for (int32_t law = 0; law < kSetkaLawCount; ++law) Laws[law] = SetkaRecordLaw(record, law);
}

// Delegating to the default constructor gives every member its initial value before CopyFrom tests
// Name. It also means that the destructor runs and frees the name if CopyFrom throws.
GSetka::GSetka(const GSetka& other) : GSetka() {
  CopyFrom(&other);
}

// Frees the name only; the element behind itsHost is not owned by the setka.
GSetka::~GSetka() {
  delete Name;
  Name = nullptr;
}

void GSetka::CopyFrom(const GSetka* other) {
  // The test for the same object avoids assigning the name to itself.
  if (other == nullptr || other == this) return;
  itsHost = other->itsHost;
  itsHostNumber = other->itsHostNumber;
  if (Name == nullptr) Name = new xCFStringHandler();
  Name->Assign(other->Name);
  Num = other->Num;
  // The captured Base values travel along with the laws, but StepIndex and the saved original-size
  // flags do not. A copy therefore needs its own CaptureBaseValues before it is stepped or
  // restored.
  for (int32_t law = 0; law < kSetkaLawCount; ++law) Laws[law] = other->Laws[law];
}

// The return value covers the step count and the laws; differences in Auto or in the name are only
// notes. noteDiffers is set to 1 and never cleared, so the caller must initialise it, and it stays
// untouched when Num differs. The host is not compared.
bool GSetka::IsEqual(const GSetka* other, int32_t* noteDiffers) const {
  if (other == nullptr) return false;
  if (other == this) return true;
  if (Num != other->Num) return false;
  bool equal = true;
  bool note = false;
  for (size_t g = 0; g + 1 < std::size(kCompareGroupStarts); ++g) {
    for (int32_t law = kCompareGroupStarts[g]; law < kCompareGroupStarts[g + 1]; ++law) {
      // Tested before the law itself, so that the Auto of the law that ends the group is still
      // counted.
      if (Laws[law].Auto != other->Laws[law].Auto) note = true;
      if (!LawsEqual(Laws[law], other->Laws[law])) {
        equal = false;
        // Leaves only the current group; the later groups are still searched for differences in
        // Auto.
        break;
      }
    }
  }
  if (!NamesEqual(Name, other->Name)) note = true;
  if (note && noteDiffers != nullptr) *noteDiffers = 1;
  return equal;
}

void GSetka::FillSetkaRecord(SetkaTransferRecord* record) const {
  if (record == nullptr) return;
  record->itsHost.element = itsHost;
  // Pointer and number exclude each other: -1 marks that the element is given directly, matching
  // the test for number >= 0 in the constructor from a record.
  record->itsHost.number = itsHost != nullptr ? -1 : itsHostNumber;
  if (record->Name == nullptr) record->Name.reset(new xCFStringHandler());
  record->Name->Assign(Name);
  record->Num = Num;
  for (int32_t law = 0; law < kSetkaLawCount; ++law) SetkaRecordLaw(*record, law) = Laws[law];
}

void GSetka::ResolveHostNumber(int64_t number, XElement* element) {
  // Acts only on the setka that waits for exactly this number. Once resolved the number is -1, and
  // since negative numbers are refused a second call changes nothing.
  if (element == nullptr || number < 0 || itsHostNumber != number) return;
  itsHost = element;
  itsHostNumber = -1;
}

// ---------------------------------------------------------------------------
// A series.

void GSetka::CaptureBaseValues() {
  // Has to run before the first step of a series: it rewinds the counter and stores what the
  // FromBase laws and RestoreCaptured work from. A law without a field on this owner keeps its
  // former Base.
  StepIndex = 0;
  XElement* owner = itsHost;
  if (owner == nullptr) return;
  SavedIsOriginalWidth = owner->IsOriginalWidth;
  SavedIsOriginalHeight = owner->IsOriginalHeight;
  SavedIsOriginalCenterX = owner->IsOriginalCenterX;
  SavedIsOriginalCenterY = owner->IsOriginalCenterY;
  for (int32_t law = 0; law < kSetkaLawCount; ++law) {
    if (const double* field = FieldOfLaw(owner, law)) Laws[law].Base = *field;
  }
}

bool GSetka::ApplyLaw(int32_t law) {
  XElement* owner = itsHost;
  if (owner == nullptr) return false;
  double* field = FieldOfLaw(owner, law);
  if (field == nullptr) return false;
  const XSetkaLaw& l = Laws[law];
  // Steps count from 1, since the captured state itself is step 0. The test keeps the addition
  // from overflowing at INT32_MAX.
  const int32_t n = StepIndex < INT32_MAX ? StepIndex + 1 : INT32_MAX;
  const double increment = SetkaLawIncrement(l, n);
  if (increment == 0) return false;  // also every type that is not a law type
  const bool fromBase =
      l.T == kSetkaLawQuadraticFromBase || l.T == kSetkaLawRootFromBase || l.T == kSetkaLawSineFromBase;
  // Ordinary laws add to the present value and so accumulate: a constant 2 on a width of 10 gives
  // 12, 14, 16. FromBase laws start from the captured value each time, so a width of 10 with
  // increments 4 and 6 gives 14 and then 16, not 20.
  double value = (fromBase ? l.Base : *field) + increment;
  // Only the result of a step is clamped, for example a frequency of 1 with increment -3 becomes
  // 0.
  if (kLaws[law].clamped && value < 0) value = 0;
  WriteField(owner, law, field, value);
  return true;
}

void GSetka::ApplyStep() {
  ApplyGeometryLaws();
  ApplyParameterLaws();
}

void GSetka::ApplyGeometryLaws() {
  XElement* owner = itsHost;
  if (owner == nullptr) return;
  // The flag falls only when the law really wrote the field, so an inactive law leaves the size
  // marked as original.
  if (ApplyLaw(kSetkaLawWidth)) owner->IsOriginalWidth = 0;
  if (ApplyLaw(kSetkaLawHeight)) owner->IsOriginalHeight = 0;
  if (ApplyLaw(kSetkaLawCenterX)) owner->IsOriginalCenterX = 0;
  if (ApplyLaw(kSetkaLawCenterY)) owner->IsOriginalCenterY = 0;
  ApplyLaw(kSetkaLawRotationGrad);
  for (int32_t law = kSetkaLawRealPovorotGrad; law <= kSetkaLawRealSkewY; ++law) ApplyLaw(law);
}

void GSetka::ApplyParameterLaws() {
  XElement* owner = itsHost;
  if (owner == nullptr) return;
  bool period = false;
  // The three loops leave out two stretches on purpose: the real-transform laws 22 to 28 belong to
  // ApplyGeometryLaws, and brightness and contrast are left to ApplyImageLaws. Running them here
  // too would add their increments twice in one step.
  for (int32_t law = kSetkaLawStartX; law <= kSetkaLawSdvYEnd; ++law) {
    // ApplyLaw must stand first in the condition; behind the comparison it would run for the
    // frequency law alone.
    if (ApplyLaw(law) && law == kSetkaLawFreq) period = true;
  }
  for (int32_t law = kSetkaLawRBegin; law <= kSetkaLawDeltaArc; ++law) {
    if (ApplyLaw(law) && law == kSetkaLawFMpA) period = true;
  }
  for (int32_t law = kSetkaLawNumOffset; law <= kSetkaLawLinesDistance; ++law) ApplyLaw(law);
  // Done once, after all the fields are written, so the period is worked out from the finished
  // values and not from a half-applied step.
  if (period) owner->ComputePeriod();
  ApplyImageLaws();
}

void GSetka::ApplyImageLaws() {
  XElement* owner = itsHost;
  if (owner == nullptr || !owner->IsRasterImage() || !IsImageOwner(owner)) return;
  // Two separate statements, because joining the calls with || would skip contrast whenever
  // brightness had changed. The corrections are then rebuilt once for both.
  const bool brightness = ApplyLaw(kSetkaLawBrightness);
  const bool contrast = ApplyLaw(kSetkaLawContrast);
  if (brightness || contrast) {
    auto rebuild = gKindServices.rebuild.load(std::memory_order_acquire);
    if (rebuild != nullptr) rebuild(owner);
  }
}

// Counts the captured state along with the steps: Num = 5 gives 6, zero or a negative Num gives 1.
// The limit is tested before the addition, so Num + 1 cannot overflow.
int32_t GSetka::GetStateCount() const {
  if (Num <= 0) return 1;
  return Num >= kMaxSetkaSteps ? kMaxSetkaSteps : Num + 1;
}

void GSetka::NextStep() {
  if (StepIndex < INT32_MAX) ++StepIndex;
}

// Needs an earlier CaptureBaseValues on the same owner, because it writes back whatever Base and
// the saved flags hold. Returns true when a flag or a field differed; fields that already match
// are not written and cause no recomputation.
bool GSetka::RestoreCaptured() {
  XElement* owner = itsHost;
  if (owner == nullptr) return false;
  bool changed = owner->IsOriginalWidth != SavedIsOriginalWidth ||
                 owner->IsOriginalHeight != SavedIsOriginalHeight ||
                 owner->IsOriginalCenterX != SavedIsOriginalCenterX ||
                 owner->IsOriginalCenterY != SavedIsOriginalCenterY;
  owner->IsOriginalWidth = SavedIsOriginalWidth;
  owner->IsOriginalHeight = SavedIsOriginalHeight;
  owner->IsOriginalCenterX = SavedIsOriginalCenterX;
  owner->IsOriginalCenterY = SavedIsOriginalCenterY;
  bool period = false;
  bool image = false;
  // The captured value goes back exactly as it was: a value below 0 in a
  // clamped field is the user's, and a step's clamping must not keep it.
  for (int32_t law = 0; law < kSetkaLawCount; ++law) {
    double* field = FieldOfLaw(owner, law);
    if (field == nullptr || SameValue(*field, Laws[law].Base)) continue;
    WriteField(owner, law, field, Laws[law].Base);
    changed = true;
    if (law == kSetkaLawFreq || law == kSetkaLawFMpA) period = true;
    if (law == kSetkaLawBrightness || law == kSetkaLawContrast) image = true;
  }
  // Every field is back before anything is recomputed, so that an error
  // there leaves the owner's parameters restored.
  if (period) owner->ComputePeriod();
  // The captured values go back for any image owner, but the corrections are rebuilt only for a
  // raster image, the same condition under which ApplyImageLaws changes them.
  if (image && owner->IsRasterImage()) {
    auto rebuild = gKindServices.rebuild.load(std::memory_order_acquire);
    if (rebuild != nullptr) rebuild(owner);
  }
  return changed;
}

void GSetka::RestoreBaseValues() {
  RestoreCaptured();
}

bool GSetka::ApplyStepWithChangeDetection() {
  // Applies no law and leaves StepIndex alone: it puts the captured values back and passes on
  // whether anything had to change.
  return RestoreCaptured();
}

// ---------------------------------------------------------------------------
// Name and questions.

void GSetka::GetName(xCFStringHandler* out) const {
  if (out == nullptr) return;
  out->Assign(Name);
}

void GSetka::SetName(const xCFStringHandler* name) {
  if (Name == nullptr) Name = new xCFStringHandler();
  Name->Assign(name);
}

// The arguments leave out whole families: without lineWidth laws 41 to 47 are passed over, the pen
// thickness among them, and without numismatics laws 54 to 59.
bool GSetka::HasNonZeroLaws(bool lineWidth, bool numismatics) const {
  for (int32_t law = 0; law < kSetkaLawCount; ++law) {
    if (!lineWidth && law >= kSetkaLawLWpA && law <= kSetkaLawPenThick) continue;
    if (!numismatics && law >= kSetkaLawNumOffset && law <= kSetkaLawNumEndWidth) continue;
    if (IsSetkaLawActive(Laws[law])) return true;
  }
  return false;
}

bool GSetka::HasRealTransformLaws() const {
  for (int32_t law = kSetkaLawRealPovorotGrad; law <= kSetkaLawRealSkewY; ++law) {
    if (IsSetkaLawActive(Laws[law])) return true;
  }
  return false;
}

bool GSetka::HasPenThickLaw() const {
  return IsSetkaLawActive(Laws[kSetkaLawPenThick]);
}

bool GSetka::HasStartTLaw() const {
  return IsSetkaLawActive(Laws[kSetkaLawStartT]);
}

// With all coefficients 0 every law type gives an increment of 0, so the law is inactive whatever
// its type. Base is kept, so clearing a law in the middle of a series still lets RestoreCaptured
// return the field to its captured value.
void GSetka::ClearLaw(int32_t law) {
  if (!IsLawInRecordTable(law)) return;
  XSetkaLaw& l = Laws[law];
  l.Value = l.Value1 = l.Value2 = l.Value3 = l.Value4 = l.Value5 = 0;
  l.T = 0;
  l.Auto = 0;
}

void GSetka::ResetLaw(int32_t law) {
  ClearLaw(law);
}
