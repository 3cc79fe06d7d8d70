// Pending updates, marks and draw states of elements.
//
// An edit of one element has to reach every element that depends on it:
// dependants in the ancestor tree, elements that take it as directive, the
// group or cut that holds it, refraction fonts that use it as a stripe mask,
// and elements drawn after it whose output it clips or screens. Each element
// carries three pending-update flags (NeedsRecalc, NeedsRebuild,
// NeedsRedraw), a temporary Mark for set computations over a layer, and the
// canvas DrawState (0 nothing pending, 1 changed, 2 to be redrawn, 3 partly
// drawn). Every question answered through marks clears all marks of the layer
// before it returns.
//
// The operations themselves are members of XElement (Element.h); here are
// the kind filters, the record the undo operations write to, and what the
// marks read of the element trees and links.
#pragma once

#include <cstdint>

class XElement;

// Kind filters of the walks: 1 keeps only raster images, 2 everything but
// raster images, any other value every element.
enum : int32_t {
  kFilterAll = 0,
  kFilterRasterImages = 1,
  kFilterNoRasterImages = 2,
};
bool PassesKindFilter(const XElement* element, int32_t filter);

// The shared step of the two clearing operations.
void ClearFlagsOf(XElement* element);

// --- undo records over marks and subtrees

// What the two undo operations need of the document. The document adapts
// its undo recording to this until the document model is built.
class MarksUndoDocument {
 public:
  virtual ~MarksUndoDocument();
  // One undo entry (element, undo kind, text list, text item, element, 0,
  // position, 0, 0).
  virtual void RecordUndoWithInts(XElement* element, int32_t undoKind, int32_t textList, int32_t textItem,
                                  XElement* same, int32_t zero, int32_t position, int32_t zero2,
                                  int32_t zero3) = 0;
  // The value recorded for a layer.
  virtual int32_t HasLayer(const XElement* layer) const = 0;
};

// --- drawability

// Whether the font may take the element as a stripe mask (with checkOrder:
// only when the element is drawn before the font).
bool IsUsableAsStripeMask(const XElement* font, const XElement* element, bool checkOrder);

// --- what the marks read of the element trees and links
//
// Navigation over the ancestor tree, the drawing chain and the group tree as
// the marks need it. These walk the link fields directly; they belong to the
// element's link and tree operations and go over to them when those are
// built, which is why they live in a namespace of their own.
namespace element_links {

// The layer at the top of the element's ancestor chain; null when the top is
// no layer.
XElement* GetLayer(const XElement* element);
// The layer is shown (the layer keeps it in its visible flag).
bool IsLayerVisible(const XElement* element);
// other is this element or comes later in the drawing chain from it.
bool IsDrawnBefore(const XElement* element, const XElement* other);
// The group is one of the element's group parents (any depth); true for null.
bool IsUnderGroup(const XElement* element, const XElement* group);
bool IsInsideContainer(const XElement* element);
bool IsInsideCompoundPath(const XElement* element);
bool IsInsideImageGroup(const XElement* element);
bool IsInsideImageMerge(const XElement* element);
// The outermost group parent, this element included, that is a group or a cut
// (respectively a compound path, an image group, an image merge).
XElement* GetTopCutParent(const XElement* element);
XElement* GetTopCompoundPathParent(const XElement* element);
XElement* GetTopImageGroupParent(const XElement* element);
XElement* GetTopImageMergeParent(const XElement* element);
// False for scope 1 without a stop group inside an image group or merge;
// otherwise false at the first hidden group parent below the stop group.
bool IsVisibleInGroups(const XElement* element, int32_t scope, const XElement* stopGroup);

}  // namespace element_links
