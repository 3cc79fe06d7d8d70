// Bitmaps drawn again at other sides over the memory they have: a holder
// drawing at a size that changes at every step (a cache during a drag) then
// takes no new memory and no fresh pages.
#pragma once

#include <cstdint>
#include <memory>

#include "host/Graphics.h"

namespace host {

// The bytes of the memory the bitmap's rows lie in: those of the bitmap it
// was first made as (its stride times its height), whatever its sides now.
int64_t BitmapStorageBytes(const Bitmap& bitmap);

// The bitmap becomes what Bitmap::Create(width, height, its layout) gives
// (every byte 0, the stride of that width, its colour space kept) over the
// memory it has, when that holds the new rows; the variable may then hold
// another Bitmap object over the same memory (the memory stays with it, and
// a bitmap over the caller's memory still needs that memory to outlive it).
// False, and the bitmap unchanged, when the rows do not fit or for a side
// Create refuses. No context may be open over the bitmap.
bool RenewBitmap(std::unique_ptr<Bitmap>* bitmap, int width, int height);

}  // namespace host
