// Setkas: series generators attached to an element (their owner). A setka
// holds one increment law per parameter it can drive. Recalculating an element
// that has setkas produces one curve per state of the series: the unchanged
// parameters first, then, before each further state, the laws change the
// owner's parameters; after the series the owner's parameters are restored
// (the update pass drives the series, UpdatePass.h).
//
// A series of one setka:
//
//   setka->CaptureBaseValues();
//   for each of the Num + 1 states: compute the state; setka->ApplyStep(); setka->NextStep();
//   setka->RestoreBaseValues();
//
// Laws of types 0 to 4 (and 101) add to the current value, so their
// increments accumulate from state to state; types 102 to 104 set the value
// from the captured base.
//
// The setka changes its owner only on the thread that runs the series; worker
// copies of elements never share a setka's owner (UpdatePass.h).
#pragma once

#include <cstdint>
#include <memory>

#include "elements/ElementRecord.h"
#include "foundation/ClassInfo.h"

class XElement;
class xCFStringHandler;

// The most states one setka makes: Num + 1 (the inspector's steps field takes 1
// to this many). A file's setka that asks for more is damaged; a setka given a
// larger Num otherwise makes this many states, in the update pass, the
// clipping series and the expansion into copies alike.
inline constexpr int32_t kMaxSetkaSteps = 100000;

// The laws of a setka, by index; the file key of each law is its parameter's
// key name (GetSetkaLawKey). Laws 52 and 53 drive image fields, 60 to 68 text
// fields (67 and 68 only of a text on a curve), 69 and 70 line-set fields.
enum : int32_t {
  kSetkaLawWidth = 0,
  kSetkaLawHeight = 1,
  kSetkaLawReserved = 2,  // kept, copied, compared and tested; never applied, not in the file
  kSetkaLawRotationGrad = 3,
  kSetkaLawCenterX = 4,
  kSetkaLawCenterY = 5,
  kSetkaLawStartX = 6,
  kSetkaLawStartY = 7,
  kSetkaLawEndX = 8,
  kSetkaLawEndY = 9,
  kSetkaLawOffsetBase1 = 10,
  kSetkaLawOffsetBase2 = 11,
  kSetkaLawPhasaGrad = 12,
  kSetkaLawRatio = 13,
  kSetkaLawFreq = 14,
  kSetkaLawPovorotGrad = 15,
  kSetkaLawRastX = 16,
  kSetkaLawRastY = 17,
  kSetkaLawSdvX = 18,
  kSetkaLawSdvY = 19,
  kSetkaLawSdvXEnd = 20,
  kSetkaLawSdvYEnd = 21,
  kSetkaLawRealPovorotGrad = 22,
  kSetkaLawRealSdvX = 23,
  kSetkaLawRealSdvY = 24,
  kSetkaLawRealRastX = 25,
  kSetkaLawRealRastY = 26,
  kSetkaLawRealSkewX = 27,
  kSetkaLawRealSkewY = 28,
  kSetkaLawRBegin = 29,
  kSetkaLawREnd = 30,
  kSetkaLawRPower = 31,
  kSetkaLawSymFreq = 32,
  kSetkaLawSymPhasaGrad = 33,
  kSetkaLawSymFreq2 = 34,
  kSetkaLawSymPhasaGrad2 = 35,
  kSetkaLawSymFreq3 = 36,
  kSetkaLawSymPhasaGrad3 = 37,
  kSetkaLawFMpA = 38,
  kSetkaLawFMpF = 39,
  kSetkaLawFMpPhGrad = 40,
  kSetkaLawLWpA = 41,
  kSetkaLawLWpF = 42,
  kSetkaLawLWpPhGrad = 43,
  kSetkaLawLWpABottom = 44,
  kSetkaLawLWpFBottom = 45,
  kSetkaLawLWpPhGradBottom = 46,
  kSetkaLawPenThick = 47,
  kSetkaLawStartT = 48,
  kSetkaLawDeltaT = 49,
  kSetkaLawStartArc = 50,
  kSetkaLawDeltaArc = 51,
  kSetkaLawBrightness = 52,
  kSetkaLawContrast = 53,
  kSetkaLawNumOffset = 54,
  kSetkaLawNumLineWidth = 55,
  kSetkaLawNumTolerance = 56,
  kSetkaLawNumAngleGrad = 57,
  kSetkaLawNumStartWidth = 58,
  kSetkaLawNumEndWidth = 59,
  kSetkaLawFontSize = 60,
  kSetkaLawCharTrackingEm = 61,
  kSetkaLawCharTracking = 62,
  kSetkaLawCharRotation = 63,
  kSetkaLawFontLineEm = 64,
  kSetkaLawFontLine = 65,
  kSetkaLawBaselineOffset = 66,
  kSetkaLawTextRepeats = 67,
  kSetkaLawFontSizeScale = 68,
  kSetkaLawLinesRotation = 69,
  kSetkaLawLinesDistance = 70,
  kSetkaLawCount = 71,
};

// The law types. 1 and 101 behave alike (both add to the current value).
enum : int32_t {
  kSetkaLawConstant = 0,   // + c0
  kSetkaLawLinear = 1,     // + n c2 + c0
  kSetkaLawQuadratic = 2,  // + (c3 (n + c1) + c2) (n + c1)
  kSetkaLawRoot = 3,       // + sqrt|n c2 + c1| c3
  kSetkaLawSine = 4,       // + sin((n c2 + c1) degrees) c3
  kSetkaLawLinearAdded = 101,
  kSetkaLawQuadraticFromBase = 102,  // Base + the quadratic increment
  kSetkaLawRootFromBase = 103,
  kSetkaLawSineFromBase = 104,
};

// The parameter's key name of a law ("Width" for law 0); null for the
// reserved law 2 and for an index outside the table.
const char* GetSetkaLawKey(int32_t law);
// Whether a step clamps the law's field to 0 when it would go below.
bool IsSetkaLawClamped(int32_t law);

// One law: constant and coefficients, the captured value of its field, a
// working value kept for the setka editor, its type and the editor's Auto
// flag (stored, copied and compared; no effect on the law).
struct XSetkaLaw {
  double Value = 0;    // c0
  double Value1 = 0;   // c1
  double Value2 = 0;   // c2
  double Value3 = 0;   // c3
  double Value4 = 0;   // kept, copied and compared; no law type uses it
  double Value5 = 0;   // kept, copied and compared; no law type uses it
  double Base = 0;     // the owner's value at CaptureBaseValues; never written to a file
  double Working = 0;  // the editor's working value; never written to a file
  int32_t T = 0;
  int32_t Auto = 0;
};

// The increment of a law at step n (counted from 1); 0 for a type that is
// not a law type.
double SetkaLawIncrement(const XSetkaLaw& law, int32_t n);
// The law changes its field: its increment for n = 1 is not 0.
bool IsSetkaLawActive(const XSetkaLaw& law);

// The flat record through which a setka is read from and written to the
// native document file, duplicated and moved between elements. The laws are
// in the record's order: slots 0 to 69 hold laws 0 to 46 and 48 to 70; the
// pen-thickness law 47 sits at the end, after the three fields that only the
// file uses. The host is an element (a record filled from a setka) or, while
// a file is read, the number of the host's element record (ElementRecord.h).
struct SetkaTransferRecord {
  SetkaTransferRecord();
  ~SetkaTransferRecord();
  SetkaTransferRecord(SetkaTransferRecord&&) noexcept;
  SetkaTransferRecord& operator=(SetkaTransferRecord&&) noexcept;
  SetkaTransferRecord(const SetkaTransferRecord&) = delete;
  SetkaTransferRecord& operator=(const SetkaTransferRecord&) = delete;

  ElementRecordLink itsHost;
  std::unique_ptr<xCFStringHandler> Name;  // created by FillSetkaRecord when missing
  int32_t Num = 0;
  XSetkaLaw Laws[kSetkaLawCount - 1];  // laws 0 to 46, then 48 to 70
  int32_t itsContur = 0;               // the file's; not used by the setka
  double timeBeg = 0;                  // the file's; not used by the setka
  double timeDelta = 0;                // the file's; not used by the setka
  XSetkaLaw PenThick;                  // law 47
};

// Before a setka fills the record and when a file's record starts: the host
// to number 0, a new empty name, Num 0, every law's constant, values, type
// and Auto to 0 (its Base and Working values stay), and the three fields of
// the file to 0. Nothing for null.
void InitSetkaTransferRecord(SetkaTransferRecord* record);
// Releases the name (the record's only owned object). Nothing for null.
void FreeSetkaTransferRecord(SetkaTransferRecord* record);

// The record's slot of a law (law 47: the PenThick field).
XSetkaLaw& SetkaRecordLaw(SetkaTransferRecord& record, int32_t law);
const XSetkaLaw& SetkaRecordLaw(const SetkaTransferRecord& record, int32_t law);

// What the setka needs of the element kinds of other subsystems (images,
// texts, line sets): the field a law drives on an owner of that kind, and
// the rebuilding of a raster image's tone table after its brightness or
// contrast changed. The kinds install it; without it the kind laws do
// nothing. Whether the owner is an image, a text or a line set is decided by
// kinship with XImageCommon, XTextCommon and XLineSetObject in the class
// registry.
struct SetkaKindServices {
  // The owner's field of a kind law (52, 53, 60 to 70); null when it has none.
  double* (*GetKindLawField)(XElement* owner, int32_t law) = nullptr;
  // Rebuilds the tone table and histogram of a raster image.
  void (*RebuildImageCorrections)(XElement* image) = nullptr;
};
// Installs the members that are not null.
void InstallSetkaKindServices(const SetkaKindServices& services);

class GSetka {
  SPIRELLE_ROOT_CLASS_INFO
 public:
  // An empty setka for an owner, named with string 2302/1.
  explicit GSetka(XElement* owner);
  // From a record: its host (or the host's record number, kept until
  // ResolveHostNumber), a copy of the name, Num and the laws.
  explicit GSetka(const SetkaTransferRecord& record);
  // The empty setka followed by CopyFrom.
  GSetka(const GSetka& other);
  GSetka& operator=(const GSetka&) = delete;
  virtual ~GSetka();

  // The host, the name text, Num and every law with its Base; the step
  // index and the saved flags stay.
  virtual void CopyFrom(const GSetka* other);
  // Num and every law equal (values and type, doubles compared exactly).
  // An Auto flag or a name that differs sets *noteDiffers to 1 without
  // making the answer false. Laws are compared group by group, and a group
  // stops at its first law that differs, so an Auto flag behind it is not
  // reported.
  virtual bool IsEqual(const GSetka* other, int32_t* noteDiffers) const;
  // Host, name, Num and every law into the record, in its order.
  virtual void FillSetkaRecord(SetkaTransferRecord* record) const;
  // The owner's four IsOriginal flags and every driven field as the laws'
  // Base; StepIndex 0.
  virtual void CaptureBaseValues();
  // ApplyGeometryLaws, then ApplyParameterLaws.
  virtual void ApplyStep();
  // Size, centre and rotation, and the real transform.
  virtual void ApplyGeometryLaws();
  // Every other law (the kind laws by the owner's kind), the period when the
  // frequency or the modulation depth changed, then ApplyImageLaws.
  virtual void ApplyParameterLaws();
  // Brightness and contrast of a raster image owner.
  virtual void ApplyImageLaws();
  virtual void NextStep();
  // The states the setka's series runs: Num + 1, at least 1 (a Num of 0 or
  // less adds none) and at most kMaxSetkaSteps.
  int32_t GetStateCount() const;
  // The saved flags and every captured value back into the owner, with the
  // companions, the period and the image corrections they need.
  virtual void RestoreBaseValues();
  // Assigns the name to the string (nothing for null).
  virtual void GetName(xCFStringHandler* out) const;
  virtual void SetName(const xCFStringHandler* name);
  // Some law is active; laws 41 to 47 count only with the line-width flag,
  // laws 54 to 59 only with the numismatics flag.
  virtual bool HasNonZeroLaws(bool lineWidth, bool numismatics) const;
  // Some law of the real transform (22 to 28) is active.
  virtual bool HasRealTransformLaws() const;
  virtual bool HasPenThickLaw() const;
  // The start parameter (StartT) has an active law.
  virtual bool HasStartTLaw() const;
  // The step that ends a series: every captured value goes back into the
  // owner (as RestoreBaseValues); answers whether any field or flag differed
  // from its captured value, that is whether the owner was changed.
  virtual bool ApplyStepWithChangeDetection();

  // A law to all-zero values, type and Auto (the setka editor's and the file
  // reader's clearing); Base and Working stay.
  void ClearLaw(int32_t law);
  void ResetLaw(int32_t law);

  // The host link number of a setka read from a record: when it is the
  // number, the element becomes the host.
  void ResolveHostNumber(int64_t number, XElement* element);

  XElement* itsHost = nullptr;  // the owner; not owned
  // The host's record number while a file is read (-1 none).
  int64_t itsHostNumber = -1;
  xCFStringHandler* Name = nullptr;  // owned
  int32_t StepIndex = 0;
  int32_t Num = 0;
  int32_t SavedIsOriginalWidth = 0;
  int32_t SavedIsOriginalHeight = 0;
  int32_t SavedIsOriginalCenterX = 0;
  int32_t SavedIsOriginalCenterY = 0;
  XSetkaLaw Laws[kSetkaLawCount];

 private:
  GSetka();
  // Applies one law to the owner; true when it reported a change.
  bool ApplyLaw(int32_t law);
  // Writes the captured values back; true when any differed.
  bool RestoreCaptured();
};
