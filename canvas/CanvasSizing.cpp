// The rules of sizing a new element by dragging: the box rule of circles,
// squares, square cuts, frames, line sets, refraction fonts and screen
// objects; lines, spirals and splines; line cuts and the two triangle cuts.
#include "canvas/CanvasSizing.h"

#include <algorithm>
#include <cmath>

#include "element_kinds/Cut.h"
#include "elements/Element.h"
#include "elements/ElementKinds.h"

namespace {

// Degrees from -180 to 180, counter-clockwise where y grows upwards. A drag of no length gives 0,
// as atan2 of two zeros does.
double AngleOf(double dx, double dy) { return std::atan2(dy, dx) * kRadToDeg; }

// The kinds a creation drag sizes by the box rule (the start and the mouse
// as opposite corners, or the centre and a corner).
bool IsSizedAsBox(int32_t kind) {
  return kind == kKindBaseCircle || kind == kKindBaseSquare || kind == kKindCutSquare ||
         (kind >= kKindCutFrame1 && kind <= kKindCutFrame3) || kind == kKindLinesSet ||
         kind == kKindRefractionFont || kind == kKindScreenObject;
}

// The corner of a box that the mouse marks, seen from the start point.
int32_t QuadrantCorner(const double c[2], const double s[2]) {
  // Strict comparisons send a tie to the left and the bottom, which matches the sign tests in
  // SizeBox: with no horizontal movement both take the mouse to be on the left.
  const bool right = c[0] > s[0];
  const bool above = c[1] > s[1];
  if (right) return above ? kCreationHandleTopRight : kCreationHandleBottomRight;
  return above ? kCreationHandleTopLeft : kCreationHandleBottomLeft;
}

int32_t OppositeCorner(int32_t corner) {
  switch (corner) {
    case kCreationHandleTopRight:
      return kCreationHandleBottomLeft;
    case kCreationHandleBottomLeft:
      return kCreationHandleTopRight;
    case kCreationHandleTopLeft:
      return kCreationHandleBottomRight;
    default:
      return kCreationHandleTopLeft;
  }
}

// Without Option the start stays put as one corner and the centre lies half a side towards the
// mouse. From (10, 10) to (16, 14) the box is 6 by 4 around (13, 12); with Shift it is 6 by 6
// around (13, 13). With Option the start is the centre and the sides double to 12 by 8.
void SizeBox(int32_t isHeight, bool option, bool shift, const double c[2], const double s[2],
             CreationSizeValues* out) {
  const double dx = s[0] - c[0], dy = s[1] - c[1];
  double w = 0, h = 0, cx = s[0], cy = s[1];
  out->movingHandle = QuadrantCorner(c, s);
  if (option) {
    w = std::fabs(2 * dx);
    h = std::fabs(2 * dy);
    if (shift) w = h = std::max(w, h);
    out->fixedHandle = kCreationHandleCentre;
  } else {
    w = std::fabs(dx);
    h = std::fabs(dy);
    if (shift) w = h = std::max(w, h);
    // The difference is start minus mouse, so a negative value means the mouse is to the right and
    // the centre moves right. Using w, not the raw distance, keeps the fixed corner at the start
    // when Shift has enlarged a side.
    cx = dx < 0 ? s[0] + w / 2 : s[0] - w / 2;
    cy = dy < 0 ? s[1] + h / 2 : s[1] - h / 2;
    out->fixedHandle = OppositeCorner(out->movingHandle);
  }
  out->centreX.Set(cx);
  out->centreY.Set(cy);
  out->width.Set(w);
  out->height.Set(h, false);
  // The popup item and the lock are filled in when the element's IsHeight disagrees with Shift.
  // Otherwise they keep 0 and -1, which leave the popup and the field alone.
  if (!shift) {
    if (isHeight == 0) {
      out->heightLinkItem = kItemHeightGiven;
      out->heightFieldLocked = 0;
    }
    out->height.refresh = true;
  } else if (isHeight == 1) {
    out->heightLinkItem = kItemHeightEqualsWidth;
    out->heightFieldLocked = 1;
  }
}

void SizeLine(int32_t lineDefinedAs, bool option, const double c[2], const double s[2], CreationSizeValues* out) {
  const double dx = c[0] - s[0], dy = c[1] - s[1];
  // Option defines the line by its centre, so the length is twice the distance to the mouse: 3
  // across and 4 up give 10. If the line is already defined that way the fields are refreshed; if
  // not, the popup item switches the mode instead.
  if (option) {
    const bool refresh = lineDefinedAs == 2;
    const double length = 2 * std::hypot(dx, dy);
    out->fixedHandle = kCreationHandleCentre;
    out->movingHandle = kCreationHandleLineEnd;
    out->width.Set(length, refresh);
    out->height.Set(length, false);
    out->rotation.Set(AngleOf(dx, dy), refresh);
    out->centreX.Set(s[0], refresh);
    out->centreY.Set(s[1], refresh);
    if (!refresh) out->lineModeItem = kItemLineByCentre;
  } else {
    const bool refresh = lineDefinedAs == 3;
    out->movingHandle = kCreationHandleLineEnd;
    out->fixedHandle = kCreationHandleLineStart;
    out->startX.Set(s[0], false);
    out->startY.Set(s[1], false);
    out->endX.Set(c[0], refresh);
    out->endY.Set(c[1], refresh);
    if (!refresh) out->lineModeItem = kItemLineByEndPoints;
  }
}

}  // namespace

// The kinds named here are the ones ComputeCreationSize has a rule for, so a new kind has to be
// added in both.
CreationSizing CreationSizingOfKind(int32_t kind) {
  switch (kind) {
    case kKindBaseLine:
    case kKindBaseCircle:
    case kKindBaseSpiral:
    case kKindBaseSquare:
    case kKindBaseSpline:
      return CreationSizing::kBase;
    case kKindCutSquare:
    case kKindCutLine:
    case kKindCutTriangle60:
    case kKindCutTriangle90:
    case kKindCutFrame1:
    case kKindCutFrame2:
    case kKindCutFrame3:
      return CreationSizing::kCut;
    case kKindLinesSet:
      return CreationSizing::kLineSet;
    case kKindRefractionFont:
      return CreationSizing::kRefractionFont;
    case kKindScreenObject:
      return CreationSizing::kScreenObject;
    default:
      return CreationSizing::kNone;
  }
}

bool ComputeCreationSize(int32_t kind, int32_t isHeight, int32_t lineDefinedAs, bool option, bool shift,
                         const double c[2], const double s[2], CreationSizeValues* out) {
  *out = CreationSizeValues{};
  const double dx = c[0] - s[0], dy = c[1] - s[1];
  const double length = std::hypot(dx, dy);
  if (IsSizedAsBox(kind)) {
    SizeBox(isHeight, option, shift, c, s, out);
  } else if (kind == kKindBaseLine) {
    SizeLine(lineDefinedAs, option, c, s, out);
  } else if (kind == kKindBaseSpiral) {
    out->fixedHandle = kCreationHandleCentre;
    out->movingHandle = kCreationHandleLineEnd;
    out->rEnd.Set(length);
    out->rotation.Set(AngleOf(dx, dy));
  } else if (kind == kKindBaseSpline) {
    // Both the rast point and the end follow the mouse. No handle is chosen, so the two handle
    // kinds stay 0.
    out->rastX.Set(c[0]);
    out->rastY.Set(c[1]);
    out->endX.Set(c[0]);
    out->endY.Set(c[1]);
  } else if (kind == kKindCutLine) {
    // With Option the start is the middle of the cut, so a drag of 10 makes it 20 long; without it
    // the cut runs from start to mouse and its centre lies halfway.
    const double l = option ? 2 * length : length;
    out->movingHandle = kCreationHandleLineEnd;
    out->fixedHandle = option ? kCreationHandleCentre : kCreationHandleLineStart;
    out->rotation.Set(AngleOf(dx, dy));
    out->width.Set(l);
    out->height.Set(l, false);
    out->centreX.Set(option ? s[0] : s[0] + dx / 2);
    out->centreY.Set(option ? s[1] : s[1] + dy / 2);
  } else if (kind == kKindCutTriangle60) {
    double width = 0, rotation = 0, cx = s[0], cy = s[1];
    if (option) {
      // The mouse marks a vertex seen from the centre.
      width = 2 * length * kCutSin60;
      rotation = AngleOf(dx, dy) + 30;
    } else {
      // The drag runs along the side from the top vertex to the right one.
      width = length;
      rotation = AngleOf(dx, dy) + 60;
      // Here the side is known and the circumradius follows from it: a side of 10 gives 5.77. At
      // rotation 0 the sine is 0 and the cosine 1, so the centre falls straight below the top
      // vertex.
      const double r = 0.5 * length / kCutSin60;
      const double t = rotation * kDegToRad;
      cx = s[0] + r * std::sin(t);
      cy = s[1] - r * std::cos(t);
    }
    out->movingHandle = kCreationHandleBottomRight;
    out->fixedHandle = option ? kCreationHandleCentre : kCreationHandleTopVertex;
    out->rotation.Set(rotation);
    out->width.Set(width);
    out->height.Set(width, false);
    out->centreX.Set(cx);
    out->centreY.Set(cy);
  } else if (kind == kKindCutTriangle90) {
    const double squared = length * length;
    // The drag lies on the long side, which is a leg times the root of 2. Dragged whole, 10 gives
    // legs of 7.07; with Option 10 is half of it and the legs are 14.14. That side points to -45
    // degrees when unturned, hence the added 45.
    const double width = option ? std::sqrt(squared * 2) : std::sqrt(squared * 0.5);
    out->movingHandle = kCreationHandleBottomRight;
    out->fixedHandle = option ? kCreationHandleCentre : kCreationHandleTopLeft;
    out->rotation.Set(AngleOf(dx, dy) + 45);
    out->width.Set(width);
    out->height.Set(width, false);
    out->centreX.Set(option ? s[0] : s[0] + dx / 2);
    out->centreY.Set(option ? s[1] : s[1] + dy / 2);
  } else {
    return false;
  }
  return true;
}
