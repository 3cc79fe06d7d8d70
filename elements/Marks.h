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
// the kind filters and the record the undo operations write to.
#pragma once

#include <cstdint>
#include <vector>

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

// While one of these lives on a thread, MarkForRecalcAndPropagate there
// marks the element and notes its tree; each tree noted is propagated once
// when the batch ends. Edits of many elements at once (undo and redo of a
// whole layer) would otherwise walk a whole tree per element. End the batch
// before deleting any element marked in it.
class RecalcPropagationBatch {
 public:
  RecalcPropagationBatch();
  ~RecalcPropagationBatch();
  RecalcPropagationBatch(const RecalcPropagationBatch&) = delete;
  RecalcPropagationBatch& operator=(const RecalcPropagationBatch&) = delete;
  // The innermost batch of this thread; null outside every batch.
  static RecalcPropagationBatch* Current();
  void NoteTree(XElement* root);

 private:
  std::vector<XElement*> itsRoots;
  RecalcPropagationBatch* itsOuter;
};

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
