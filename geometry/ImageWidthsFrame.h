// What the three image-width variants share: the settings as read for a run,
// the writer of the work buffer, and positions along the main path.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "geometry/ImageSampling.h"
#include "geometry/ImageWidths.h"
#include "geometry/NumismaticParams.h"
#include "geometry/PathSegment.h"

class CDocument;
class SplinePoints;
class XElement;

namespace image_widths {

// The most segments one run writes.
inline constexpr int32_t kMaxImageWidthSegments = 32000;
inline constexpr int32_t kImageWidthGrowth = 50;

// The block as a run reads it: a number that is not finite (a damaged
// document) counts as 0, so nothing that is not a number reaches the work
// buffer and no walk or widening runs without end.
XNumismaticParams SanitisedParams(const XNumismaticParams& params);

// A place on the main path.
struct PathPlace {
  int32_t segment;
  double t;
};
inline bool Before(const PathPlace& a, const PathPlace& b) {
  return a.segment < b.segment || (a.segment == b.segment && a.t < b.t);
}

// Positions and points along buffer 1 of a path.
class MainPath {
 public:
  MainPath(const SplinePoints* path, const XElement* element);
  int32_t Count() const { return itsCount; }
  const PathSegment* Segment(int32_t i) const { return &itsSegments[i]; }
  double Length() const { return itsLength; }
  bool Closed() const { return itsClosed; }
  // The place at a distance: wrapped by whole lengths on a closed path,
  // clamped on an open one.
  PathPlace Locate(double distance) const;
  // Wraps a distance into [0, length) (closed paths only).
  double Wrap(double distance) const;
  PathPoint Point(const PathPlace& at) const;
  PathPoint Derivative(const PathPlace& at) const;
  PathPoint Tangent(const PathPlace& at) const;
  PathPoint Normal(const PathPlace& at) const;
  void Widths(const PathPlace& at, double* side1, double* side2) const;
  // A segment index beyond the path (or negative, after the report naming
  // the operation) is taken as the last segment.
  int32_t CheckIndex(int32_t index, const char* operation) const;

 private:
  const SplinePoints* itsPath;
  const XElement* itsElement;
  const PathSegment* itsSegments = nullptr;
  int32_t itsCount = 0;
  double itsLength = 0;
  bool itsClosed = false;
  bool itsStraight = false;
};

// The writer of the work buffer: grows by 50 segments, reports and throws
// -108 beyond 32,000 segments, clamps negative side widths, drops point
// segments that add nothing and anything that is not a finite number.
class WorkWriter {
 public:
  WorkWriter(SplinePoints* path, const char* operation, int32_t capacity, bool allowNegativeStroke);
  void Write(PathSegment segment, int32_t noWidth);
  int32_t Count() const { return itsCount; }
  // Hands the segments to the work buffer with the width mode and closes it.
  void Finish(int32_t widthMode, bool close, int32_t mainClosed);

 private:
  SplinePoints* itsPath;
  const char* itsOperation;
  int32_t itsCount = 0;
  int32_t itsCapacity = 0;
  bool itsAllowNegative;
  double itsMinimumWidth;
};

// The shift of a point: along the normal (NumAngleType 1) or the fixed angle.
struct Shifter {
  const MainPath* path;
  double offset;
  bool alongNormal;
  double cosAngle;
  double sinAngle;
  PathPoint Direction(const PathPlace& at) const {
    if (alongNormal) return path->Normal(at);
    return PathPoint{cosAngle, sinAngle};
  }
  PathPoint Moved(const PathPlace& at, double value) const {
    const PathPoint p = path->Point(at);
    const PathPoint d = Direction(at);
    return PathPoint{p.x + value * offset * d.x, p.y + value * offset * d.y};
  }
};

// A constant piece from one place to another within one segment: the source
// moved by the value, handles scaled for the offset, widths plus
// value x lineWidth / 2.
PathSegment ConstantPiece(const MainPath& path, const Shifter& shift, int32_t segment, double t0, double t1,
                          double value, double lineWidth);

// Whether the document asked to stop (only while the flag is in use).
bool StopRequested(bool inUse, const CDocument* document);

// The writing of a run that shifts and widens the main path by the value in
// force (the plain and the smooth variants): the resulting width mode (the
// path's own when NumLineWidth is 0, else per-side widths), a writer with
// room for the main segments and 12 segments per place where the value
// changes (2 in width mode 0), the shift, the stop poll, and the constant
// pieces between those places.
class ShiftedRun {
 public:
  // places: the ramps or nodes of the run.
  ShiftedRun(SplinePoints* path, const MainPath& main, const XNumismaticParams& params, int32_t pathWidthMode,
             const char* operation, size_t places, bool stopFlagInUse, const CDocument* document);

  int32_t WidthMode() const { return itsWidthMode; }
  const Shifter& Shift() const { return itsShift; }
  WorkWriter& Writer() { return itsWriter; }
  // After each piece: the answer becomes 1 once the document asked to stop
  // (the walk still completes).
  void Poll();
  int32_t Answer() const { return itsAnswer; }

  // The constant pieces with the value from the walk's place up to another
  // place (or to the path's end), one per segment, each followed by the
  // poll. Afterwards the walk stands at that place, or on the next segment's
  // start after the path's end was reached; a place behind the walk in the
  // walk's segment writes nothing and leaves the walk where it is (a walk
  // never goes back).
  void ConstantsTo(PathPlace* at, const PathPlace* to, double value);

  // Hands the written segments to the work buffer and closes it.
  void Finish(bool close);

 private:
  const MainPath& itsMain;
  double itsLineWidth;
  int32_t itsWidthMode;
  WorkWriter itsWriter;
  Shifter itsShift;
  bool itsStopFlagInUse;
  const CDocument* itsDocument;
  int32_t itsAnswer = 0;
};

}  // namespace image_widths
