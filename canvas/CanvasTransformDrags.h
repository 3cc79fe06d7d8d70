// The drag steps of the transform tools (21 scale, 22 skew, 23 rotate, 24
// move, 25 transform centre) worked out as the new values of the inspector's
// global-coordinates fields, from the element as the inspector now holds it,
// the mouse and the dragged handle. Nothing here writes the element or a
// field: the canvas hands the values to the inspector, which applies them as
// if typed.
#pragma once

#include <cstdint>
#include <functional>

class InspectorFields;
class XElement;

// One field's new value; written only when set. A value set without refresh
// is shown in the field but the field is not redrawn.
struct DragFieldValue {
  bool set = false;
  double value = 0;
  bool refresh = true;
  void Set(double v, bool withRefresh = true) {
    set = true;
    value = v;
    refresh = withRefresh;
  }
};

// The fields of the global-coordinates tab that a transform step writes.
struct TransformDragValues {
  DragFieldValue shiftX, shiftY;        // RealSdvX, RealSdvY
  DragFieldValue scaleX, scaleY;        // RealRastX, RealRastY (per cent)
  DragFieldValue setWidth, setHeight;   // a cut's tile-set size (points)
  DragFieldValue skewX, skewY;          // RealSkewX, RealSkewY (degrees)
  DragFieldValue rotation;              // RealPovorotGrad (degrees, as the field shows it)
  DragFieldValue centreX, centreY;      // GlobCenterX, GlobCenterY
  // The centre type switches to an explicit centre first (its popup's item
  // 2202, the centre fields and labels enabled).
  bool makeCentreExplicit = false;
  bool Any() const;
};

// The images of the mouse c, the handle H and the start values Sv (both in
// the element's parameter frame) through parts of the element's real
// transform, or for a cut through its tile transform, that the rules use.
struct TransformDragFrame {
  double m[2];   // mouse for moving
  double a[2];   // anchor for moving
  double h[2];   // handle for moving
  double ms[2];  // mouse for scaling
  double ds[2];  // reference for scaling
  double mk[2];  // mouse for skewing
  double ak[2];  // anchor for skewing
  double hk[2];  // handle for skewing
  double mr[2];  // mouse for rotating
  double hr[2];  // handle for rotating
};
void ComputeTransformDragFrame(const XElement* element, const double c[2], const double handle[2],
                               const double start[2], TransformDragFrame* out);

// The 45-degree constraint of a dragged document point about an anchor.
using DragConstraint = std::function<void(double point[2], double anchorX, double anchorY)>;

// The transform tools' handle kinds.
enum : int32_t {
  kTransformHandleCentre = 1,
  kTransformHandleMove = 2,
  kTransformHandleFirstCorner = 3,
  kTransformHandleLastCorner = 6,
  kTransformHandleLeft = 7,
  kTransformHandleRight = 8,
  kTransformHandleTop = 9,
  kTransformHandleBottom = 10,
};

// One drag step of a transform tool: the values to write, or false when the
// rule writes nothing (the initial call of a drag, a handle kind the tool
// does not know, a ratio or angle that cannot be computed, or values equal
// to the element's own). The constraint is used with shift held.
bool ComputeTransformDrag(const XElement* element, int32_t tool, int32_t handleKind, bool shift, bool initial,
                          const double c[2], const double handle[2], const double start[2],
                          const DragConstraint& constrain, TransformDragValues* out);

// The global centre type's item for an element's own centre.
inline constexpr int32_t kItemOwnGlobalCentre = 2202;

// The values written into the global coordinates tab's fields (an explicit
// centre type first).
void WriteTransformDragValues(InspectorFields* fields, const TransformDragValues& values);
