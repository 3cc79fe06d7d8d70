#include "inspector/TabPath.h"

SPIRELLE_REGISTER_CLASS(XTabPath, XElTab)

XTabPath::~XTabPath() = default;

void XTabPath::ReadElement(XElement* element, CDocument* document, int32_t clipMode) {
  SetElement(element);
  itsDocument = element != nullptr ? document : nullptr;
  itsClipMode = element != nullptr ? clipMode : 0;
}

bool XTabPath::ApplyToElement(XElement*) { return false; }
