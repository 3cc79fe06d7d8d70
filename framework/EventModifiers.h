#pragma once
// The modifier record of a mouse or key event: which modifier keys were down
// (each 0 or 1) and the click count (0 for scroll, magnify and key events).
// Every mouse operation of the panes and the document receives one.
#include <cstdint>

struct EventModifiers {
  uint8_t option = 0;
  uint8_t shift = 0;
  uint8_t command = 0;
  uint8_t control = 0;
  int32_t clickCount = 0;
};
