#include "inspector/SetkaList.h"

#include "inspector/ElemDialoging.h"

SPIRELLE_REGISTER_CLASS(XSeStringTable, CPanorama)

XSeStringTable::XSeStringTable(CView* enclosure, XElemDialoging* owner, int32_t width, int32_t height)
    : CPanorama(enclosure, owner, width, height, 0, 0, kSizeStretches, kSizeStretches), itsOwner(owner) {
  SetMouseSensitive(true);
}

XSeStringTable::~XSeStringTable() = default;

void XSeStringTable::HideNameField() {}
