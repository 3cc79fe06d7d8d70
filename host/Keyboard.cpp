/*
 * Translates between characters and the program's key codes: one lookup gives the key for a
 * character, the other the character a named key stands for. Both are stateless switches. A miss
 * is -1 in the first, because 0 is the code of 'a', and 0 in the second.
 */
#include "host/Keyboard.h"

namespace host {

int32_t KeyCodeOfCharacter(uint32_t c) {
  // Folding capitals lets one label serve both cases: 'Q' becomes 'q' and gives 12. Shifted
  // punctuation is not folded, so '+' gives -1 although '=' gives 24.
  if (c >= 'A' && c <= 'Z') c = c - 'A' + 'a';
  switch (c) {
    case 'a': return 0;
    case 's': return 1;
    case 'd': return 2;
    case 'f': return 3;
    case 'h': return 4;
    case 'g': return 5;
    case 'z': return 6;
    case 'x': return 7;
    case 'c': return 8;
    case 'v': return 9;
    case 'b': return 11;
    case 'q': return 12;
    case 'w': return 13;
    case 'e': return 14;
    case 'r': return 15;
    case 'y': return 16;
    case 't': return 17;
    case '1': return 18;
    case '2': return 19;
    case '3': return 20;
    case '4': return 21;
    case '6': return 22;
    case '5': return 23;
    case '=': return 24;
    case '9': return 25;
    case '7': return 26;
    case '-': return 27;
    case '8': return 28;
    case '0': return 29;
    case ']': return 30;
    case 'o': return 31;
    case 'u': return 32;
    case '[': return 33;
    case 'i': return 34;
    case 'p': return 35;
    case 'l': return 37;
    case 'j': return 38;
    case '\'': return 39;
    case 'k': return 40;
    case ';': return 41;
    case '\\': return 42;
    case ',': return 43;
    case '/': return 44;
    case 'n': return 45;
    case 'm': return 46;
    case '.': return 47;
    case ' ': return kKeySpace;
    case '`': return 50;
    default: return -1;
  }
}

char16_t FunctionKeyCharacter(int32_t keyCode, uint32_t modifiers) {
  switch (keyCode) {
    case kKeyReturn: return 13;
    case kKeyEnter: return 3;
    // The one key whose character depends on the modifiers; bits other than Shift leave it at 9.
    case kKeyTab: return (modifiers & kModifierShift) != 0 ? 25 : 9;
    case kKeyEscape: return 27;
    case kKeyDelete: return 127;
    // This and the navigation keys below use Unicode's private use area, apart from the control
    // codes above.
    case kKeyForwardDelete: return 0xF728;
    case kKeyUpArrow: return 0xF700;
    case kKeyDownArrow: return 0xF701;
    case kKeyLeftArrow: return 0xF702;
    case kKeyRightArrow: return 0xF703;
    case kKeyHome: return 0xF729;
    case kKeyEnd: return 0xF72B;
    case kKeyPageUp: return 0xF72C;
    case kKeyPageDown: return 0xF72D;
    default: return 0;
  }
}

}  // namespace host
