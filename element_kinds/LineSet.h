// XLineSetObject: an element describing sets of parallel straight lines (their
// rotation, distance and sampling detail, how many sets or groups of sets and
// how each further one is turned, whether the transparency of the images
// below is used). It builds no splines of its own: the code that draws lines
// from it (the image-driven widths of the kernel, the refraction-font
// stripes) reads its parameters. The three line-clipping operations at the
// end cut straight lines to rectangles for the refraction-font stripes.
#pragma once

#include <cstdint>
#include <memory>
#include <type_traits>

#include "elements/Element.h"
#include "elements/ElementTransforms.h"
#include "geometry/RealTransformSteps.h"

struct ElementTransferRecord;
class XGDrawContext;
class xImageLevel;
class xPaintStyleObject;
class SplinePoints;
struct PathSegment;
class SpareSplines;
class StripeLineWriter;

class XLineSetObject : public XElement {
  SPIRELLE_CLASS_INFO
 public:
  // The element part, then InitLineSetDefaults.
  XLineSetObject();
  ~XLineSetObject() override;

  // --- XElement operations the line set answers for itself

  // The base record operation, then the thirteen stored fields.
  void SetFromElementRecord(const ElementTransferRecord* record) override;
  void FillElementRecord(ElementTransferRecord* record, bool all) const override;
  // The base copy, then CopyLineSetFrom, then UpdateSummaries.
  void CopyParametersFrom(const XElement* other, int32_t copyMode) override;
  // The base comparison, then the line fields against another line set; a
  // rotation that is computed automatically is not compared.
  bool CompareParameters(const XElement* other, ElementDifference* report) const override;
  // 2 when LinesGroupType is 2, else 1.
  int32_t GetLineSetMode() const override;
  bool GetUseImageTransparency() const override;
  // Width; when Height differs, "x" (3002/10) and Height.
  void UpdateShortSummary() override;
  // The global centre when GlobCenterType is set, else (CenterX, CenterY).
  void GetGlobalCenter(double out[2]) const override;
  // Computes no curve: its sets of lines are written by the line step that
  // follows (MakeSetLines).
  int32_t RecalcCurveItself(const XElement* imageElement, int32_t mode, bool stopAllowed) override;
  // Selective: the base deletion. Otherwise every compound leaves the list
  // and is kept, with its paths, for the next lines.
  void DeleteSplines(bool selective) override;

  // --- the line set's own operations, in the order of its table

  // The defaults of a new line set, then kind 6000.
  virtual void InitLineSetDefaults();
  // Every line field (LinesSetsCount too) of another line set; nothing for
  // any other element.
  virtual void CopyLineSetFrom(const XElement* other);
  // The levels of the images below, sorted and with close entries merged,
  // as a new list the caller owns; null when there are none. *hasImages is
  // 1 when some image lies below, else 0.
  virtual CPtrArray<xImageLevel>* CollectImageLevels(int32_t* hasImages, int32_t argument);
  // Works out the automatic rotations from the counts and writes those
  // whose automatic flag is set. A value that would not be a finite number
  // is not written.
  virtual void ComputeLineLayout();
  // The three rotations (LinesRotation, LinesRotation_NextSet,
  // LinesRotation_NextGroup) as ComputeLineLayout leaves them, without
  // writing them.
  void ResolveLineLayout(double angles[3]) const;

  // --- fields, in the order of the element record
  double LinesRotation;                           // degrees
  int32_t LinesRotation_Initial_Auto;             // LinesRotation is computed
  double LinesDistance;                           // points
  double LinesDetails;                            // sampling detail
  int32_t LinesGroupType;                         // 0, 1, 2 or other
  int32_t LinesNum;                               // lines (sets) per group
  int32_t LinesSetsType;                          // -1 one set, 0, or per group
  double LinesRotation_NextSet;                   // degrees
  int32_t LinesRotation_NextSet_Auto;             // LinesRotation_NextSet is computed
  int32_t LinesRotation_NextSet_IncrementOrRange; // 1: the value is the whole range
  double LinesRotation_NextGroup;                 // degrees
  int32_t LinesRotation_NextGroup_Auto;           // LinesRotation_NextGroup is computed
  int32_t UseImageTransparency;
  // The number of sets the automatic rotations work with; copied, never
  // stored, set by the inspector.
  int32_t LinesSetsCount;

  // The line step that follows every recalculation of the set: one request
  // per set of lines, at the distinct angles of the three rotations as
  // ResolveLineLayout gives them (reduced to 0 up to 180 degrees), each at
  // LinesDistance over the element's area with its own pen, written by the
  // shared stripe line writer as the element's paths of the path kind
  // given. kStripeLinesRefused when a set held too many lines or would pass
  // kMaxElementStripeLines (the others are made; RecalcError is then
  // kRecalcPointLimit), else 0.
  int32_t MakeSetLines(int32_t pathKind);
  // The same with at most mostLines lines in all.
  int32_t MakeSetLines(int32_t pathKind, int64_t mostLines);
  // What DeleteSplines kept for the next lines (never copied).
  const SpareSplines& GetSpareSplines() const;

 private:
  std::unique_ptr<StripeLineWriter> itsLines;
};

// The working record of the clipping operations: the rectangle's half sizes,
// the line's direction and one of its points, and the parameters of the part
// inside.
struct LineClipRecord {
  double hx = 0, hy = 0;
  double dx = 0, dy = 0;
  double px = 0, py = 0;
  double t0 = 0, t1 = 0;
};

// std::fmin and std::fmax as the system's C library answers them for any
// two numbers that are not signalling NaNs (the tests compare them): the
// smaller (larger) of two numbers, the second one of two equal ones (so the
// zeros keep the library's order), the other one beside a NaN, and the first
// of two NaNs. Inline: the clips below take four of them for every line.
inline double ClipMin(double a, double b) {
  if (b != b) return a;
  if (a != a) return b;
  return a < b ? a : b;
}
inline double ClipMax(double a, double b) {
  if (b != b) return a;
  if (a != a) return b;
  return a > b ? a : b;
}

// Clips p + t d against the rectangle (-hx, -hy)..(hx, hy): true with t0 and
// t1 written, false when the line misses. A zero direction is not allowed.
bool ClipLineToCenteredRect(LineClipRecord* record);
// The straight segment from p + t0 d to p + t1 d, each end mapped through the
// element (ElementToParent, then its real transform), into *segment.
void WriteClippedLineSegment(const XElement* element, PathSegment* segment, const LineClipRecord* record,
                             XGDrawContext* context);
// The same mapping for many lines of one element: the steps of its
// ElementToParent and of its real transform (the skew tangents above all)
// and its global centre asked once, so that no point asks the element
// anything; every segment written is the one WriteClippedLineSegment writes.
// The element's kind must keep XElement's ElementToParent and its steps
// (checked where the writer is made), and the element must not change while
// the writer is in use.
class ClippedLineWriter {
 public:
  template <class Kind>
  explicit ClippedLineWriter(const Kind* element) {
    static_assert(KeepsElementParentSteps<Kind>(), "the writer maps by XElement's ElementToParent");
    Init(element);
  }
  void Write(PathSegment* segment, const LineClipRecord* record) const;
  // Whether the other writer maps by the same numbers, to the bit (then it
  // writes every line alike).
  bool SameMapping(const ClippedLineWriter& other) const;

 private:
  template <class Kind>
  static constexpr bool KeepsElementParentSteps() {
    using Step = void (XElement::*)(double*) const;
    return std::is_same_v<decltype(&Kind::ElementToParent), Step> &&
           std::is_same_v<decltype(&Kind::ApplySizeScale), Step> &&
           std::is_same_v<decltype(&Kind::RotateAroundCenter), Step> &&
           std::is_same_v<decltype(&Kind::AddCenterOffset), Step>;
  }
  void Init(const XElement* element);

  ElementParentSteps itsParentSteps;
  RealTransformSteps itsSteps;
  double itsCentre[2] = {0, 0};
};
// A closed rectangle (x0, y0) -> (x1, y0) -> (x1, y1) -> (x0, y1), mapped as
// above. With a pen, the path takes it with the given fill rule, paint type
// and thickness 0.001 (the pen is restored afterwards). Added to the element
// when addToElement is set; returned either way (owned by the element when
// added, else by the caller).
SplinePoints* NewRectanglePath(XElement* element, XGDrawContext* context, int32_t pathKind, bool addToElement,
                               xPaintStyleObject* pen, int32_t paintType, double x0, double x1, double y0,
                               double y1, int32_t fillRule);

// What a line set needs of the image subsystem, which sits above the element
// kinds: the levels of a list of images, sorted and merged, as a new list
// (null when empty). Installed by the image subsystem; missing: no levels.
struct LineSetImageServices {
  CPtrArray<xImageLevel>* (*GatherImageLevels)(CPtrArray<XElement>* images) = nullptr;
};
void InstallLineSetImageServices(const LineSetImageServices& services);

// The field a setka law of a line set drives: LinesRotation (law 69) and
// LinesDistance (law 70); null for other laws and other elements. The
// program's kind-law installer answers these laws through it.
double* LineSetKindLawField(XElement* owner, int32_t law);
