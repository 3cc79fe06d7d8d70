#pragma once
// Cursors by id: the desktop cursor theme's standard shapes (the I-beam
// "text" for 4, "crosshair" 5, the closed hand "grabbing" 8, the open hand
// "grab" 9, the pointing hand "pointer" 10, the resize shapes 15 to 17 and
// 19 to 21, "not-allowed" for the disappearing item 22, none for 1 and 7 and
// the arrow "default" for any other id), or a picture's best variant with a
// hot spot in points.
//
// InstallCursorBridge gives the application's cursor cache its platform
// cursors: making one current sets it on the host (shown over the window
// under the pointer and on every entry into a native view).
#include <cstdint>
#include <memory>

#include "host/Cursor.h"

class XCGNSImage;

// The cursor of an id, or the picture cursor; null for none (ids 1 and 7
// without a picture, or a picture without pixels).
std::shared_ptr<const host::Cursor> CreateNSCursor(int32_t id, XCGNSImage* picture, int32_t hotX, int32_t hotY);
// The desktop's name of a standard cursor id; null for none.
const char* StandardCursorName(int32_t id);

void InstallCursorBridge();
