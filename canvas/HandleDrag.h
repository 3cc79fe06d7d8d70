// One step of a handle drag on the canvas: the mouse measured in the
// inspected element's parameter frame, and the rules that turn it into new
// values of the inspector's fields. The rules never write the element; they
// write fields (document/InspectorFields.h) and the step then asks the
// inspector to apply them.
#pragma once

#include <cstdint>

#include "document/InspectorFields.h"

class DocInspectorSide;
class XElement;
class XGPane;

// The element's own handles (tool 5 and the creation tools), by kind.
enum : int32_t {
  kHandleCentre = 11,  // the centre; a line's defining point
  kHandleBoxTopRight = 14,
  kHandleBoxTopLeft = 15,
  kHandleBoxBottomRight = 16,  // a 60-degree triangle's right vertex
  kHandleBoxBottomLeft = 17,   // a 60-degree triangle's left vertex
  kHandleSideRight = 18,
  kHandleSideLeft = 19,
  kHandleSideTop = 20,  // a 60-degree triangle's top vertex
  kHandleSideBottom = 21,
  kHandleSplineStart = 22,  // then the two control points and the end
  kHandleSplineEnd = 25,
  kHandlePathIncoming = 28,  // the current path point's incoming control
  kHandlePathPoint = 29,
  kHandlePathOutgoing = 30,
  kHandleLineStart = 34,  // a line's start end; a spiral's start radius
  kHandleLineEnd = 35,    // a line's end end; a spiral's end
};

struct HandleDragStep {
  XGPane* pane = nullptr;
  DocInspectorSide* inspector = nullptr;
  InspectorFields* fields = nullptr;
  XElement* element = nullptr;  // the inspector's working copy
  int32_t handleKind = 0;
  bool option = false, shift = false, command = false, control = false;
  bool initial = false;  // the call that starts a drag on a handle
  double mouse[2] = {0, 0};  // document coordinates
  double start[2] = {0, 0};  // the drag's start, document coordinates
  double P[2] = {0, 0};      // the mouse without the element's real transform
  double Ppos[2] = {0, 0};   // the mouse for point parameters
  double H[2] = {0, 0};      // the handle's values
  double S[2] = {0, 0};      // the handle's values when the drag started
  bool wrote = false;        // a field was written that asks for the apply command

  // Writes the value when it differs from the element's value of that
  // parameter (a NaN always differs); marks the step as writing.
  void Set(InspectorField field, double value);
  // The field's write without its refresh, whatever the element holds; it
  // does not by itself make the step apply.
  void SetWithoutRefresh(InspectorField field, double value);
};

// What a rule asks of the step's end.
enum class HandleDragResult : int32_t {
  kNothing,  // nothing written: false, no command
  kApply,    // the inspector's apply command follows: true
  kHandled,  // the rule sent its own command: true, no apply command
};

namespace handle_drag {

// The element's current value of the parameter a field shows; NaN for a
// field without one.
double ElementValueOf(const XElement* element, InspectorField field);

// The arc values of a circle or square from the mouse angle a (degrees,
// already snapped and negated for a reversed element).
double ArcStartFromAngle(double a);
double ArcDeltaFromAngle(double a, double startArc);
// The range length of a free path from the place t (per cent of the path).
double RangeDeltaFromPlace(double t, double startT, bool closed);

// The rules of tools 5 and 6, by the element's kind.
HandleDragResult ApplyArcRules(HandleDragStep& step);
HandleDragResult ApplyRangeRules(HandleDragStep& step);
HandleDragResult ApplyParameterRules(HandleDragStep& step);
// The rules of the transform tools 21 to 25 (CanvasTransformDrags.cpp).
HandleDragResult ApplyTransformRules(HandleDragStep& step, int32_t tool);

}  // namespace handle_drag
