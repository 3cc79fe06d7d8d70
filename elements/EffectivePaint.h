// The paint style that is actually drawn for an element (its effective paint
// style): the element's own style with the parts that its group parents
// impose on their members (stroke attributes, stroke paint, fill attributes,
// fill paint, stroke style, each by a switch of its own). Searching and
// replacing paints, the process plates and spot colours in use, and turning
// the paints in use into named swatches of the document all go through it.
//
// The element operations of this topic are members of XElement (Element.h);
// here are what they share with the group kinds and the document.
#pragma once

#include <cstdint>

class XElement;
class xCFStringHandler;
class xGradient_or_xColor;
class xPaintStyleObject;

// --- the sharing switches of groups

// Which part of its paint style a group imposes on its members.
enum class PaintSharing : int32_t {
  kStrokeAttributes = 0,
  kStrokeColor = 1,
  kFillAttributes = 2,
  kFillColor = 3,
  kStrokeStyle = 4,
};

// The group kinds answer the five sharing questions for themselves; they
// install one function that answers them. Without it (and for every element
// that is not a group) the answer is false.
using PaintSharingQuery = bool (*)(const XElement* group, PaintSharing what);
void InstallPaintSharingQuery(PaintSharingQuery query);

// --- the effective paint style

// Applies what the group and each of its group parents in turn share.
void MergeSharedGroupPaint(xPaintStyleObject* style, const XElement* group);

// For a group: whether its own stroke (fill) paint counts in comparisons
// even where the paint type does not use it.
bool IsStrokePaintForced(const XElement* element);
bool IsFillPaintForced(const XElement* element);

// --- paints to swatches

// What AddPaintToSwatches needs of a document and its colour list. The
// document adapts its swatch list and undo to this until the swatch list
// itself is built.
class SwatchDocument {
 public:
  virtual ~SwatchDocument();
  virtual bool HasColorList() const = 0;
  // A swatch equal to the paint (names not compared), null when none.
  virtual const xGradient_or_xColor* FindSwatchEqualTo(const xGradient_or_xColor* paint) const = 0;
  // The swatch of that name, null when none.
  virtual const xGradient_or_xColor* FindSwatchNamed(const xCFStringHandler* name) const = 0;
  // Gives the paint a name that no swatch has.
  virtual void MakeUniqueSwatchName(xGradient_or_xColor* paint) const = 0;
  // Appends a copy of the paint; answers its 1-based index.
  virtual int32_t AppendSwatch(const xGradient_or_xColor* paint) = 0;
  // The document's undo records.
  virtual void RecordUndoForElement(XElement* element, int32_t undoKind, int32_t textList,
                                    int32_t textItem) = 0;
  virtual void RecordSwatchUndoAt(const xGradient_or_xColor* swatch, int32_t code, int32_t index,
                                  int32_t value, int32_t textList, int32_t textItem) = 0;
};
