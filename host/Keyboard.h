#pragma once
// The keyboard as the program reads it: one bit per virtual key code (byte
// code / 8, bit code mod 8) and the modifier state. Key codes are the
// program's own, independent of the keyboard layout's positions: letters,
// digits and punctuation by the character of the key, the others by name.
//
// The desktop's keys map to the program's modifiers by what they do:
// Control (the key of menu shortcuts) is the command modifier, Alt the option
// modifier, the logo key the control modifier.
#include <cstdint>

namespace host {

inline constexpr uint32_t kModifierCommand = 0x0100;
inline constexpr uint32_t kModifierShift = 0x0200;
inline constexpr uint32_t kModifierCapsLock = 0x0400;
inline constexpr uint32_t kModifierOption = 0x0800;
inline constexpr uint32_t kModifierControl = 0x1000;

inline constexpr int32_t kKeyReturn = 36;
inline constexpr int32_t kKeyTab = 48;
inline constexpr int32_t kKeySpace = 49;
inline constexpr int32_t kKeyDelete = 51;
inline constexpr int32_t kKeyEscape = 53;
inline constexpr int32_t kKeyRightCommand = 54;
inline constexpr int32_t kKeyCommand = 55;
inline constexpr int32_t kKeyShift = 56;
inline constexpr int32_t kKeyCapsLock = 57;
inline constexpr int32_t kKeyOption = 58;
inline constexpr int32_t kKeyControl = 59;
inline constexpr int32_t kKeyRightShift = 60;
inline constexpr int32_t kKeyRightOption = 61;
inline constexpr int32_t kKeyRightControl = 62;
inline constexpr int32_t kKeyEnter = 76;
inline constexpr int32_t kKeyHome = 115;
inline constexpr int32_t kKeyPageUp = 116;
inline constexpr int32_t kKeyForwardDelete = 117;
inline constexpr int32_t kKeyEnd = 119;
inline constexpr int32_t kKeyPageDown = 121;
inline constexpr int32_t kKeyLeftArrow = 123;
inline constexpr int32_t kKeyRightArrow = 124;
inline constexpr int32_t kKeyDownArrow = 125;
inline constexpr int32_t kKeyUpArrow = 126;

// The key code of a character key (letters in either case, digits and the
// punctuation of a standard keyboard); -1 for other characters.
int32_t KeyCodeOfCharacter(uint32_t character);

// The character a non-printing key types, as the program's key handlers
// compare it: Return 13, Enter 3, Tab 9 (25 with Shift), Escape 27, the
// Backspace key 127 (DEL), the forward delete 0xF728, the arrows 0xF700 to
// 0xF703 (up, down, left, right), Home 0xF729, End 0xF72B, Page Up 0xF72C,
// Page Down 0xF72D; 0 for keys that type their own character.
char16_t FunctionKeyCharacter(int32_t keyCode, uint32_t modifiers);

struct KeyboardSnapshot {
  uint8_t keyMap[16] = {};
  uint32_t modifiers = 0;

  bool IsDown(int32_t code) const {
    return code >= 0 && code < 128 && ((keyMap[code / 8] >> (code % 8)) & 1) != 0;
  }
  void Set(int32_t code, bool down) {
    if (code < 0 || code >= 128) return;
    if (down)
      keyMap[code / 8] = uint8_t(keyMap[code / 8] | (1u << (code % 8)));
    else
      keyMap[code / 8] = uint8_t(keyMap[code / 8] & ~(1u << (code % 8)));
  }
};

}  // namespace host
