// Placing the on-canvas handles for the document's tool and the element the
// inspector shows on this canvas.
#include "canvas/Canvas.h"
#include "document/Doc.h"
#include "document/DocPanels.h"
#include "elements/Element.h"

void XGPane::PlaceHandles() {
  itsHandlesPlaced = 0;
  for (xBooper* h : itsHandles)
    if (h != nullptr) h->SetShown(0);
}
