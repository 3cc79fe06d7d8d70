/*
 * Turns a numeric cursor id or a picture into a host cursor and offers this to other code through
 * a table of plain functions. CreateNSCursor makes the choice, with a picture taking precedence
 * over the id. The bridge functions pass its result around as a void* to a heap-allocated shared
 * pointer, so each handle from CreateCursor must go to ReleaseCursor once.
 */
#include "platform/Cursors.h"

#include "framework/CachedImage.h"
#include "framework/ImageWrappers.h"
#include "host/Platform.h"

const char* StandardCursorName(int32_t id) {
  switch (id) {
    // These two ids yield no cursor at all, unlike an unlisted id, which gets the default one.
    case 1:
    case 7:
      return nullptr;
    case 4: return "text";
    case 5: return "crosshair";
    case 8: return "grabbing";
    case 9: return "grab";
    case 10: return "pointer";
    case 15: return "w-resize";
    case 16: return "e-resize";
    case 17: return "ew-resize";
    case 19: return "n-resize";
    case 20: return "s-resize";
    case 21: return "ns-resize";
    case 22: return "not-allowed";
    default: return "default";
  }
}

std::shared_ptr<const host::Cursor> CreateNSCursor(int32_t id, XCGNSImage* picture, int32_t hotX, int32_t hotY) {
  if (picture != nullptr) {
    XNSImageRef best = picture->GetVariant(XCGNSImage::kBestKind);
    // A picture without this variant gives null; the id is not tried instead.
    if (!best) return nullptr;
    // The representation with the most pixels; shown at the variant's size
    // in points.
    const host::Image pixels = best->BestRepresentation(1e9);
    return host::Cursor::FromImage(pixels, best->GetWidth(), best->GetHeight(), hotX, hotY);
  }
  const char* name = StandardCursorName(id);
  return name != nullptr ? host::Cursor::Named(name) : nullptr;
}

namespace {

using CursorRef = std::shared_ptr<const host::Cursor>;

void* CreateCursor(int32_t id, XCGNSImage* picture, int32_t hotX, int32_t hotY) {
  CursorRef cursor = CreateNSCursor(id, picture, hotX, hotY);
  return cursor ? new CursorRef(std::move(cursor)) : nullptr;
}

void SetCursor(void* cursor) {
  host::Platform* platform = host::GetPlatform();
  if (platform != nullptr && cursor != nullptr) platform->SetCursor(*static_cast<CursorRef*>(cursor));
}

void ReleaseCursor(void* cursor) { delete static_cast<CursorRef*>(cursor); }

}  // namespace

void InstallCursorBridge() {
  CursorBridgeServices services;
  services.createCursor = &CreateCursor;
  services.setCursor = &SetCursor;
  services.releaseCursor = &ReleaseCursor;
  InstallCursorBridgeServices(&services);
}
