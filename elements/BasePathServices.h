// The free path of a Base-Path as the element engine sees it. The path class
// itself (XCustomBasePath) belongs to the element kinds, which sit above the
// engine; the engine reads and edits a path only through the services that
// the module defining the class installs here, together with the class.
//
// The point record is shared: the engine reads and writes point records
// directly (evaluation, joining, reversing, baking the transform), and the
// path class keeps its points as an array of them.
#pragma once

#include <cstdint>

#include "geometry/PathSegment.h"

// One point of a free base path. A retracted handle lies exactly on its
// anchor. Segment i (i from 1 to count - 1) is the cubic from point i - 1 to
// point i with the control points: anchor of i - 1, out-handle of i - 1,
// in-handle of i, anchor of i. Fields are named after their native file keys
// ("%p:", "%in:", "%out:", "%T:", "%S:", "%C:"); the width is not stored in
// files.
struct XBasePathPoint {
  PathPoint p;    // the anchor, on the curve
  PathPoint in;   // control point before the anchor (second control point of the segment ending here)
  PathPoint out;  // control point after the anchor (first control point of the segment starting here)
  double width;   // stroke width at the point, from a computed path (0 otherwise)
  double T;       // running position along the whole path: 0 at the first point, 1 at the last
  int32_t S;      // flattening steps of the segment that ends at this point
  int32_t C;      // 1 a corner, 0 smooth
};

class XCustomBasePath;

// The records' change stamp, count and closing, asked for together by a
// reader that keeps all three.
struct XBasePathState {
  uint64_t stamp = 0;
  int32_t count = 0;
  bool closed = false;
};

// Each member stands for the path operation of the same name (XCustomBasePath
// in the element kinds); the first argument is the path. Points arrays handed
// over are SizedBlocks that the path owns from then on.
struct BasePathServices {
  // The adopting constructor (null points and count 0: the empty path), the
  // copy constructor and the destructor.
  XCustomBasePath* (*New)(XBasePathPoint* points, int32_t count, int32_t closed) = nullptr;
  XCustomBasePath* (*NewCopy)(const XCustomBasePath* other) = nullptr;
  void (*Delete)(XCustomBasePath* path) = nullptr;

  void (*CopyFrom)(XCustomBasePath* path, const XCustomBasePath* other) = nullptr;
  bool (*IsEqual)(const XCustomBasePath* path, const XCustomBasePath* other) = nullptr;
  void (*AdoptPoints)(XCustomBasePath* path, XBasePathPoint* points, int32_t count) = nullptr;

  // The point array itself (null when empty), the count, the closed flag and
  // the total length of the last measuring.
  XBasePathPoint* (*GetPoints)(XCustomBasePath* path) = nullptr;
  // The records to read only (null when empty), and their change stamp: a
  // value never given before at every change of the records (GetPoints
  // counts as one), so that what a reader derives from them may be kept
  // under the stamp.
  const XBasePathPoint* (*ReadPoints)(const XCustomBasePath* path) = nullptr;
  uint64_t (*GetPointsStamp)(const XCustomBasePath* path) = nullptr;
  int32_t (*GetCount)(const XCustomBasePath* path) = nullptr;
  bool (*IsClosed)(const XCustomBasePath* path) = nullptr;
  // GetPointsStamp, GetCount and IsClosed in one.
  XBasePathState (*GetState)(const XCustomBasePath* path) = nullptr;
  void (*SetClosed)(XCustomBasePath* path, int32_t closed) = nullptr;
  double (*GetTotalLength)(const XCustomBasePath* path) = nullptr;
  double (*GetMaxSegmentLength)(const XCustomBasePath* path) = nullptr;

  void (*RemoveDuplicatePoints)(XCustomBasePath* path) = nullptr;
  void (*UpdateCornerFlags)(XCustomBasePath* path) = nullptr;
  void (*UpdateLengths)(XCustomBasePath* path) = nullptr;
  void (*GetBounds)(const XCustomBasePath* path, double centre[2], double size[2]) = nullptr;
  bool (*DeletePoint)(XCustomBasePath* path, int32_t index) = nullptr;
  bool (*KeepRange)(XCustomBasePath* path, int32_t first, int32_t last) = nullptr;
  bool (*AppendPoint)(XCustomBasePath* path, double x, double y) = nullptr;
  int32_t (*InsertPoint)(XCustomBasePath* path, int32_t index, double t) = nullptr;
  bool (*SubdivideAll)(XCustomBasePath* path) = nullptr;
  bool (*CloseByAppending)(XCustomBasePath* path) = nullptr;
  double (*GetSegmentParameterAt)(XCustomBasePath* path, int32_t index, double fraction) = nullptr;
  void (*CopyPoint)(XCustomBasePath* path, int32_t to, int32_t from) = nullptr;
  void (*CloseBySnapping)(XCustomBasePath* path) = nullptr;
  void (*SetPoint)(XCustomBasePath* path, int32_t index, const XBasePathPoint* point) = nullptr;
  void (*GetPoint)(const XCustomBasePath* path, int32_t index, XBasePathPoint* point) = nullptr;
  double (*GetPointPosition)(const XCustomBasePath* path, int32_t index) = nullptr;
  int32_t (*FindPointAtPosition)(const XCustomBasePath* path, double position) = nullptr;

  // The corner rule on a pair of points (a point alone is the pair of itself
  // with itself): from the in-handle of the first and the out-handle of the
  // second, both become corners or both smooth.
  void (*UpdatePointSmoothness)(XBasePathPoint* point, XBasePathPoint* neighbour) = nullptr;
  // True when the two anchors are exactly equal; then either corner flag set
  // sets both.
  bool (*MergeCoincidentPointFlags)(XBasePathPoint* first, XBasePathPoint* last) = nullptr;
};

// Installs the members that are not null.
void InstallBasePathServices(const BasePathServices& services);
const BasePathServices& GetBasePathServices();

// Reports the missing service and throws 'nilP'.
[[noreturn]] void ThrowMissingBasePathService();

// The service, or a 'nilP' throw when the path module has not installed it.
template <typename F>
F RequireBasePathService(F service) {
  if (!service) ThrowMissingBasePathService();
  return service;
}

// Calls a path service by its member, or throws 'nilP' when it is missing:
// BasePathCall(&BasePathServices::GetCount, path).
template <typename F, typename... A>
auto BasePathCall(F BasePathServices::*member, A&&... arguments) {
  return RequireBasePathService(GetBasePathServices().*member)(static_cast<A&&>(arguments)...);
}

// Deletes a free path through the installed destructor; nothing for null.
void DeleteCustomBasePath(XCustomBasePath* path);
