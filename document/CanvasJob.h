#pragma once
// XGCanvasJob: the request of the canvas's background jobs (the canvas
// layer, the selection layer and the overlay). The document copies the
// request into a block of its own before it starts the job; the selection
// job gets its own copy of the element list, so that the list the user keeps
// changing on the main thread is never shared with the worker.
//
// The record belongs to the canvas; it lives here, at the document model,
// its lowest user.
#include <cstdint>

template <class T>
class CPtrArray;
class XCachedGraphics;
class XDoc;
class XElement;

struct XGCanvasJob {
  XDoc* document;
  XCachedGraphics* cache;          // the target layer cache
  XElement* element;               // the overlay's element, the selection's primary element, or none
  CPtrArray<XElement>* elements;   // owned by the record, not its elements; or none

  // The whole record to zero; nothing for null.
  static void Init(XGCanvasJob* record);
  // Nothing unless both are given. Copies document, cache and element; the
  // target's list is deleted; when the source has a list the target gets a
  // new thread-safe one (block 10) with every non-null entry in order.
  static void CopyFrom(const XGCanvasJob* source, XGCanvasJob* target);
  // Deletes the list object (not its elements); nothing for null.
  static void Clear(XGCanvasJob* record);
};
