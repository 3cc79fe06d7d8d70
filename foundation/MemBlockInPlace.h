// A sized block's length changed in place, for a holder that keeps the room
// a block was made with and uses less of it (or again more): the block
// then reports the length a block made for the new use would.
#pragma once

#include <cstdint>

#include "foundation/MemBlock.h"

// Sets the length the block reports without moving it. The holder answers
// for the room: the length plus any slack it relies on must lie within the
// length plus slack the block was made with. False for a null block or a
// length out of range.
bool SetBlockLengthInPlace(SizedBlock block, int64_t length);
