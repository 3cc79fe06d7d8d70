#include "framework/CachedImage.h"


SPIRELLE_REGISTER_CLASS(XCachedXNSCursor)

namespace {
XCachedXNSCursor* gCurrentCursor = nullptr;
}

XCachedXNSCursor::XCachedXNSCursor(int32_t id, XCachedCGImage* image, int32_t hotX, int32_t hotY)
    : itsId(id), itsImage(image), itsHotX(hotX), itsHotY(hotY) {}

XCachedXNSCursor::~XCachedXNSCursor() {
  if (gCurrentCursor == this) gCurrentCursor = nullptr;
}

void XCachedXNSCursor::MakeCurrent() { gCurrentCursor = this; }

XCachedXNSCursor* XCachedXNSCursor::GetCurrent() { return gCurrentCursor; }
