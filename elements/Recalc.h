// Curve recalculation: the line-width record handed to the curve functions,
// the scratch memory of one evaluation and the width profile sampled along a
// curve. RecalcCurveItself walks the curve parameter from 0 to 1 through the element's curve function set and
// turns every step into one cubic Bezier segment of the element's computed path.
#pragma once

#include <cstdint>

#include "foundation/ClassInfo.h"
#include "geometry/RealTransformSteps.h"

class XElement;
class XElement_RecalcMemoryBuffers;
struct LineWidthRecord;
struct CornerCache;
struct SquareGeometry;

// ---------------------------------------------------------------------------
// The recalculation operations themselves (RecalcCurveItself, EvaluateCurve,
// EvaluateCurvePoint, EstimatePointCount) are members of XElement
// (Element.h).

// Answers of XElement::RecalcCurveItself. Anything but kRecalcDone and kRecalcStopped
// is also recorded on the element (GetRecalcError) so that the canvas and the
// exporters can tell the user that the curve is incomplete.
enum : int32_t {
  kRecalcDone = 0,
  kRecalcStopped = 1,        // the document asked to stop; the curve is not kept
  kRecalcSamplingError = 2,  // an error while sampling; the finished segments are kept
  kRecalcPointLimit = 3,     // more than 16000 segments; the curve ends open where it stopped
  kRecalcImageTooLarge = 4,  // an image group or merge would need a picture beyond the size limits: none kept
};

// The outcome of the element's last recalculation: kRecalcDone, or
// kRecalcSamplingError / kRecalcPointLimit when its curve is incomplete,
// kRecalcImageTooLarge when an image group or merge made no picture.
int32_t GetRecalcError(const XElement* element);

// The curve points XElement::EvaluateCurvePoint has evaluated on the calling
// thread so far: the benches count the curve-function calls of the
// recalculation with it.
int64_t GetCurvePointEvaluationCount();

// The line-width input of the curve functions, built on the stack of a
// recalculation from the element: the top and bottom line-width blocks, the
// thickness of the element's effective pen and whether the element allows
// negative strokes. The record is active when IsLW is non-zero.
struct LineWidthRecord {
  uint8_t IsLW;
  double LWpA;
  double LWpF;
  double LWpPhRad;
  double LWpPhGrad;
  int32_t LWType;
  int32_t LWAllowNegativeStroke;
  uint8_t IsLW_Bottom;
  double LWpA_Bottom;
  double LWpF_Bottom;
  double LWpPhRad_Bottom;
  double LWpPhGrad_Bottom;
  int32_t LWType_Bottom;
  int32_t LWAllowNegativeStroke_Bottom;
  double PenThickness;                  // of the element's effective paint style
  int32_t ElementAllowsNegativeStroke;  // XElement::AllowsNegativeStroke
};

// The record exists and its first byte is set.
bool IsLineWidthRecordActive(const LineWidthRecord* record);

// Fills a record from an element's line-width blocks, the given pen thickness
// and the element's negative-stroke permission.
void FillLineWidthRecord(const XElement* element, double penThickness, LineWidthRecord* record);

// The top and bottom offsets of a path node at t (already halved): both 0
// while the top wave is off. start is true at the start of a segment and
// false at its end; at a tooth or square-wave boundary it chooses the side on
// which the segment lies. Without a negative-stroke permission a value below
// minus the pen thickness is raised to it.
void ModulatedHalfWidths(const LineWidthRecord* record, bool start, double t, double* top, double* bottom);

// One block's width value w at t before limiting and halving (types 0 to 6;
// other types give 0).
double LineWidthWaveValue(int32_t type, double amplitude, double frequency, double phaseRad, bool start,
                          double t);

// ---------------------------------------------------------------------------
// The scratch memory of one evaluation: one node per element level, with
// child nodes for the levels the curve is built on. Arrays only grow; every
// evaluation and every worker thread uses a tree of its own.
//
// Sizes after PrepareFor (element, order a) of a curve: b = a, plus 1 with a
// second base; c = b + 1. "Points" are pairs of doubles (x, y), so an array of
// k points holds orders 0 .. k - 1 of a derivative array.

enum : int32_t {
  kRecalcFrame = 0,      // b + 2 points: the base or frame to order n + 1
  kRecalcWave = 1,       // c points: the wave
  kRecalcProduct = 2,    // c points: wave times the frame's derivative
  kRecalcTemporary = 3,  // c points: temporaries
  kRecalcSpeed = 4,      // c doubles: derivatives of the frame's speed
  kRecalcScratchA = 5,   // b doubles
  kRecalcScratchB = 6,   // b doubles
  kRecalcBoundary1 = 7,  // b + 2 points, second base only: first boundary Q
  kRecalcBoundary2 = 8,  // b + 2 points, second base only: second boundary S
  kRecalcMidCurve = 9,   // b + 2 points, second base only: mid curve M
  kRecalcArrayCount = 10,
};

class XElement_RecalcMemoryBuffers {
  SPIRELLE_ROOT_CLASS_INFO
 public:
  XElement_RecalcMemoryBuffers();
  XElement_RecalcMemoryBuffers(const XElement_RecalcMemoryBuffers&) = delete;
  XElement_RecalcMemoryBuffers& operator=(const XElement_RecalcMemoryBuffers&) = delete;
  // Deletes the child nodes, the arrays and the caches.
  virtual ~XElement_RecalcMemoryBuffers();

  // Fills this node for an element evaluated to derivative order a (and its
  // bases, recursively, to the orders they are asked for); nothing for null.
  // Throws -108 when memory runs out.
  void PrepareFor(const XElement* element, int32_t order);

  // An array as points (pairs of doubles) or as doubles; null until prepared.
  double* GetPoints(int32_t which) const { return itsArrays[which]; }
  double* GetDoubles(int32_t which) const { return itsArrays[which]; }
  // The room of an array in doubles.
  int64_t GetArrayLength(int32_t which) const;
  // Grows an array to room for count doubles (never shrinks); throws -108.
  double* EnsureDoubles(int32_t which, int64_t count);
  double* EnsurePoints(int32_t which, int64_t count) { return EnsureDoubles(which, 2 * count); }

  // The sub-buffer of a base of this node's element: its itsAncestor, its
  // itsDirective (only when it differs from itsAncestor) and its itsAncestor2.
  XElement_RecalcMemoryBuffers* itsAncestorBuffers = nullptr;   // owned
  XElement_RecalcMemoryBuffers* itsDirectiveBuffers = nullptr;  // owned
  XElement_RecalcMemoryBuffers* itsAncestor2Buffers = nullptr;  // owned

  // Caches of the corner kinds (5, 7, 8, 22) and of a Base-Square, created by
  // PrepareFor with their valid flag cleared (SpecialKinds.h, BaseSquare.h).
  CornerCache* itsCornerCache = nullptr;        // owned
  SquareGeometry* itsSquareGeometry = nullptr;  // owned

  // The real transform of the element evaluated with this node, worked out
  // on its first evaluation and again only when the element's fields differ.
  const RealTransformSteps& RealTransformOf(const XElement* element);

 private:
  // Creates a missing child and prepares it.
  static void PrepareChild(XElement_RecalcMemoryBuffers** child, const XElement* element, int32_t order);

  double* itsArrays[kRecalcArrayCount] = {};  // SizedBlocks, owned
  RealTransformSteps itsRealTransform{};
  bool itsRealTransformSet = false;
};
