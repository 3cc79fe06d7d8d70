// Sizing a new element by dragging: the General-tab values that a creation
// drag writes, from the drag's start and current points in the element's
// parameter frame, and the two handles that follow the drag. Nothing here
// writes the element or a field; the canvas hands the values to the
// inspector, which applies them as if typed.
#pragma once

#include <cstdint>

#include "canvas/CanvasTransformDrags.h"
#include "canvas/HandleDrag.h"

class XElement;

// The handle kinds the creation drags name.
enum : int32_t {
  kCreationHandleCentre = kHandleCentre,
  kCreationHandleTopRight = kHandleBoxTopRight,
  kCreationHandleTopLeft = kHandleBoxTopLeft,
  kCreationHandleBottomRight = kHandleBoxBottomRight,
  kCreationHandleBottomLeft = kHandleBoxBottomLeft,
  kCreationHandleTopVertex = kHandleSideTop,  // the 60-degree triangle's top vertex
  kCreationHandleLineStart = kHandleLineStart,
  kCreationHandleLineEnd = kHandleLineEnd,
};

// Popup items the creation drags select.
enum : int32_t {
  kItemHeightEqualsWidth = 440,
  kItemHeightGiven = 441,
  kItemLineByCentre = 2253,
  kItemLineByEndPoints = 2254,
};

struct CreationSizeValues {
  DragFieldValue centreX, centreY, width, height, rotation;
  DragFieldValue startX, startY, endX, endY, rastX, rastY, rEnd;
  // The line-mode popup's item (the General tab then lays itself out for
  // that mode), or 0.
  int32_t lineModeItem = 0;
  // The height-link popup's item, or 0.
  int32_t heightLinkItem = 0;
  // The height field: 1 locked (disabled, drawn enabled, dashed frame), 0
  // free (shown, enabled, no dashed frame), -1 left as it is.
  int32_t heightFieldLocked = -1;
  // The handles that follow the drag (kinds), 0 when not chosen.
  int32_t movingHandle = 0;
  int32_t fixedHandle = 0;
};

// Which sizing operation serves an element kind.
enum class CreationSizing { kNone, kBase, kCut, kLineSet, kRefractionFont, kScreenObject };
CreationSizing CreationSizingOfKind(int32_t kind);

// The values of one creation-drag step for an element of the kind, its
// IsHeight and LineDefinedAs; c the mouse, s the start, both in the
// element's parameter frame. False for a kind without a rule.
bool ComputeCreationSize(int32_t kind, int32_t isHeight, int32_t lineDefinedAs, bool option, bool shift,
                         const double c[2], const double s[2], CreationSizeValues* out);

// The click states of a path drawn point by point.
enum : int32_t {
  kPathGoOn = 0,
  kPathFinish = 1,
  kPathClosed = 2,
};
