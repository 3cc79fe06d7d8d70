#pragma once
// The records with which the layers list (and the element cells) drag an
// element or a layer inside the program. A record names the item by a token
// of the in-process registry of offered items (foundation/OfferedItems.h),
// never by an address: the registry answers the document and the item it
// was given, and a record is honoured only when the token is ours and still
// held, the document is open (it has a layers list) and the document still
// holds the item. Nothing read from a drag is ever followed as an address.
#include <cstddef>
#include <cstdint>

#include "foundation/OfferedItems.h"

class XDoc;
class XElement;
class XGodFather;

namespace docwindow {

// The payload of the element, layer and cell drag types.
using ElementDragRecord = OfferRecord;

// Registers the item (an element, a layer, or an element cell by kind) of
// the document: the record gets a fresh token, our process id and the kind.
// Nothing for a null item or document (the record then names nothing).
void OfferDraggedItem(OfferedKind kind, XDoc* document, XElement* item, ElementDragRecord* record);

// The item a record's bytes name: null unless exactly one record long, of
// this process, of the kind, a token the registry still holds, its document
// open and holding the item. The document is given out when asked.
XElement* ReadDraggedItem(const void* bytes, size_t length, OfferedKind kind, XDoc** document);
XGodFather* ReadDraggedLayer(const void* bytes, size_t length, XDoc** document);

// The documents open for drags: a layers list opens its document and
// closes it when it goes (counted: a document may have several lists).
void OpenDocumentForDrags(XDoc* document);
void CloseDocumentForDrags(XDoc* document);
bool IsDocumentOpenForDrags(const XDoc* document);

// Whether the document holds the item: one of its layers or an element of
// a layer's drawing chain (addresses compared only).
bool DocumentHoldsItem(const XDoc* document, const XElement* item);

}  // namespace docwindow
