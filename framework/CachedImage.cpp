/*
 * Makes a platform cursor through the installed bridge functions and remembers which entry is
 * current. The constructor tries at once; if no bridge is there yet, later calls of GetCursor try
 * again.
 */
#include "framework/CachedImage.h"

SPIRELLE_REGISTER_CLASS(XCachedXNSCursor)

namespace {
XCachedXNSCursor* gCurrentCursor = nullptr;
CursorBridgeServices gCursorBridge;
}  // namespace

void InstallCursorBridgeServices(const CursorBridgeServices* services) {
  gCursorBridge = services != nullptr ? *services : CursorBridgeServices{};
}

XCachedXNSCursor::XCachedXNSCursor(int32_t id, XCachedCGImage* image, int32_t hotX, int32_t hotY)
    : itsId(id), itsImage(image), itsHotX(hotX), itsHotY(hotY) {
  GetCursor();
}

XCachedXNSCursor::~XCachedXNSCursor() {
  // Keeps GetCurrent from returning a deleted entry.
  if (gCurrentCursor == this) gCurrentCursor = nullptr;
  if (itsCursor != nullptr && gCursorBridge.releaseCursor != nullptr) gCursorBridge.releaseCursor(itsCursor);
}

void* XCachedXNSCursor::GetCursor() {
  // Made once, when the bridge is there to make it.
  if (!itsCursorMade && gCursorBridge.createCursor != nullptr) {
    // Set before the call, so a null answer counts as final and the bridge is not asked again.
    itsCursorMade = true;
    itsCursor = gCursorBridge.createCursor(itsId, itsImage, itsHotX, itsHotY);
  }
  return itsCursor;
}

void XCachedXNSCursor::MakeCurrent() {
  // Without a bridge the choice is only recorded.
  if (gCursorBridge.createCursor == nullptr) {
    gCurrentCursor = this;
    return;
  }
  void* cursor = GetCursor();
  if (cursor == nullptr) return;
  gCurrentCursor = this;
  if (gCursorBridge.setCursor != nullptr) gCursorBridge.setCursor(cursor);
}

XCachedXNSCursor* XCachedXNSCursor::GetCurrent() { return gCurrentCursor; }
