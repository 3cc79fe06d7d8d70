#pragma once
// The records of a mouse or key event handed to the framework.
//
// EventModifiers: which modifier keys were down (each 0 or 1) and the click
// count (0 for scroll, magnify and key events). Every mouse operation of the
// panes and the document receives one.
//
// KeyEventRecord: the key code (the program's virtual codes, host/Keyboard.h),
// the first UTF-16 unit of the characters the key types (0 when none), the
// repeat flag, the characters themselves (null when none) and the host's
// event.
#include <cstdint>

namespace host {
struct KeyEvent;
}
class xCFStringHandler;

struct EventModifiers {
  uint8_t option = 0;
  uint8_t shift = 0;
  uint8_t command = 0;
  uint8_t control = 0;
  int32_t clickCount = 0;
};

struct KeyEventRecord {
  uint16_t keyCode = 0;
  uint16_t firstCharacter = 0;
  uint8_t isRepeat = 0;
  const xCFStringHandler* characters = nullptr;  // not owned; valid during the call
  const host::KeyEvent* event = nullptr;
};

// First characters the key handlers compare.
enum : uint16_t {
  kCharEnter = 3,
  kCharBackspace = 127,  // the Backspace key (host::kBackspaceCharacter)
  kCharTab = 9,
  kCharReturn = 13,
  kCharBackTab = 25,  // Shift-Tab
  kCharEscape = 27,
  kCharUpArrow = 0xF700,
  kCharDownArrow = 0xF701,
  kCharLeftArrow = 0xF702,
  kCharRightArrow = 0xF703,
  kCharHome = 0xF729,
  kCharEnd = 0xF72B,
  kCharPageUp = 0xF72C,
  kCharPageDown = 0xF72D,
  kCharForwardDelete = 0xF728,
};
