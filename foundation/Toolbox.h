// Small stateless helpers shared by the whole program: integer rectangles and
// points in the framework's convention, keyboard state, C strings and
// length-prefixed (Pascal) strings, and byte-buffer filling, inverting and
// swapping.
//
// Conventions: destination arguments come first for the string copies
// (CStrCopy, PStrCopy, PStrToCStr...), as in the C library. Pascal strings are
// Mac Roman bytes with the length byte first and no terminator. Null pointers
// are tolerated wherever a text or buffer is read or filled: they count as
// empty and the call does nothing.
#pragma once

#include <cstdint>

namespace host {
class UnicodeString;
class StringBundle;
enum class TextEncoding : int32_t;
}  // namespace host

// ---------------------------------------------------------------------------
// Rectangles and points

// Integer rectangle of the framework: top, left, bottom, right, in that order.
// Empty when top >= bottom or left >= right; bottom and right are exclusive
// for point tests.
struct IntRect {
  int32_t top = 0;
  int32_t left = 0;
  int32_t bottom = 0;
  int32_t right = 0;
};

// Integer point: vertical then horizontal.
// Rectangle of document units in the framework's order (top, left, bottom,
// right: smallest y, smallest x, largest y, largest x); four -999 values
// mean none. Its operations live with the geometry kernel.
struct xBoundsRect {
  double top;
  double left;
  double bottom;
  double right;
};

struct IntPoint {
  int32_t v = 0;
  int32_t h = 0;
};

bool IntPointsEqual(const IntPoint& a, const IntPoint& b);
// Note the argument order: left, top, right, bottom.
void SetIntRect(IntRect& r, int32_t left, int32_t top, int32_t right, int32_t bottom);
void OffsetIntRect(IntRect& r, int32_t dh, int32_t dv);
// Negative insets grow the rectangle.
void InsetIntRect(IntRect& r, int32_t dh, int32_t dv);
// Stores the intersection in out when given (also when it is empty); true when
// it is not empty.
bool IntersectIntRects(const IntRect& a, const IntRect& b, IntRect* out);
bool IsIntRectEmpty(const IntRect& r);
// Smallest rectangle holding both; when a is empty out = b, when only b is
// empty out = a.
void UnionIntRects(const IntRect& a, const IntRect& b, IntRect& out);
bool IntRectsEqual(const IntRect& a, const IntRect& b);
bool IntRectContainsRect(const IntRect& outer, const IntRect& inner);
bool IsIntPointInRect(const IntPoint& p, const IntRect& r);

// ---------------------------------------------------------------------------
// Keyboard state

// Modifier-key bits as the modifier state reports them.
enum : uint32_t {
  kCommandKeyMask = 0x0100,
  kShiftKeyMask = 0x0200,
  kCapsLockKeyMask = 0x0400,
  kOptionKeyMask = 0x0800,
  kControlKeyMask = 0x1000,
};

// The current keyboard map: one bit per virtual key code (byte code / 8, bit
// code mod 8), and the modifier state in the bits above.
struct KeyboardState {
  uint8_t keyMap[16] = {};
  uint32_t modifiers = 0;
};

// The host's keyboard query. It fills the state it is given (which arrives
// cleared). Until a desktop backend installs one, no key is down.
using KeyboardStateProvider = void (*)(KeyboardState& state);
void SetKeyboardStateProvider(KeyboardStateProvider provider);
KeyboardStateProvider GetKeyboardStateProvider();
void GetKeyboardState(KeyboardState& state);

// Key codes outside 0..127 are never down.
bool IsKeyDown(int32_t keyCode);
// True when any bit of the mask is set in the current modifier state.
bool IsModifierDown(uint32_t mask);

// ---------------------------------------------------------------------------
// C strings (NUL-terminated bytes)

bool CStrEqual(const char* a, const char* b);
int32_t CStrLength(const char* s);
void CStrCat(char* dest, const char* src);
void CStrCopy(char* dest, const char* src);
// With n = 0 the whole strings are compared, and strings of different length
// give -1 whatever their bytes; otherwise at most the first n bytes (stopping
// at a common terminator). -1, 0 or 1 by the first differing unsigned byte.
int32_t CStrCompare(const char* a, const char* b, int32_t n);
// An empty part matches only an empty s.
bool CStrHasPrefix(const char* s, const char* part);
bool CStrHasSuffix(const char* s, const char* part);
// First occurrence of pattern in s; s itself for an empty pattern; null when
// absent.
const char* CStrFind(const char* s, const char* pattern);
char* CStrFind(char* s, const char* pattern);
// Appends at most size - length - 1 bytes of text and terminates; nothing
// when the buffer already holds size - 1 bytes or more.
void CStrAppendLimited(char* buffer, const char* text, int32_t size);

// ---------------------------------------------------------------------------
// Pascal strings (length byte, then up to 255 bytes)

using Str255 = unsigned char[256];

void PStrCopy(unsigned char* dest, const unsigned char* src);
// Appends src to dest, cutting src so that the total stays at most 255.
void PStrCat(unsigned char* dest, const unsigned char* src);
void PStrAppend(unsigned char* dest, const unsigned char* src);
// Copies the text into a C string buffer of at least 256 bytes and terminates.
void PStrToCStr(char* dest, const unsigned char* src);
// Copies last byte first, so that a destination overlapping the source at a
// higher address is safe.
void PStrMove(unsigned char* dest, const unsigned char* src);
// Turns a C string into a Pascal string in the same buffer (a longer string is
// cut to 255 bytes). Returns the buffer.
unsigned char* CStrToPStrInPlace(char* buffer);
// Turns a Pascal string into a C string in the same buffer (which must have
// room for length + 1 bytes). Returns the buffer.
char* PStrToCStrInPlace(unsigned char* buffer);

// ---------------------------------------------------------------------------
// Byte buffers (lengths are signed 64-bit; nothing happens for a length <= 0
// or a null pointer)

// Overlapping-safe.
void CopyBytes(void* dest, const void* src, int64_t length);
void ZeroBytes(void* buffer, int64_t length);
// Repeats the 32-bit value in its memory order.
void FillBytes32(void* buffer, int64_t length, uint32_t value);
void FillBytesFF(void* buffer, int64_t length);
void InvertBytes(void* buffer, int64_t length);
void InvertBytesTo(const void* src, void* dest, int64_t length);
// Every 16-bit unit bit-inverted and its two bytes exchanged; a last odd byte
// is not converted (the "To" form copies it as it is).
void InvertSwapBytes16(void* buffer, int64_t length);
void InvertSwapBytes16To(const void* src, void* dest, int64_t length);
uint32_t SwapBytes32(uint32_t value);
uint32_t SwapHalves32(uint32_t value);
// Smallest multiple of step that is >= value (the value itself for a step <= 0).
int64_t RoundUpToMultiple(int64_t value, int64_t step);

// ---------------------------------------------------------------------------
// Long file names: a 16-bit length followed by up to 255 UTF-16 units.

struct UniName255 {
  uint16_t length;
  uint16_t unicode[255];
};
static_assert(sizeof(UniName255) == 512);

void ClearUniName255(UniName255* name);
bool IsUniName255Empty(const UniName255* name);

// ---------------------------------------------------------------------------
// String variables: a host::UnicodeString held by its owner, possibly null
// (no text). Each builder takes a pointer to the variable, does nothing when
// that pointer is null, and replaces what the variable held. Texts are
// immutable values, so "mutable" builders simply produce a fresh value.

// The bytes read in the encoding; null when they cannot be read.
void SetCFStringFromBytes(host::UnicodeString* variable, const void* bytes, int64_t count,
                          host::TextEncoding encoding);
// An empty text, then the bytes (when count > 0) appended in the encoding;
// bytes that cannot be read leave it empty.
void NewMutableCFStringFromBytes(host::UnicodeString* variable, const void* bytes, int64_t count,
                                 host::TextEncoding encoding);
// A copy of other (null when other is null).
void SetCFStringCopy(host::UnicodeString* variable, const host::UnicodeString& other);
// A text from a C string in the application text encoding.
void SetCFStringFromCStr(host::UnicodeString* variable, const char* text);
// Append in the application text encoding, starting from an empty text when
// the variable is null.
void AppendPStrToCFString(host::UnicodeString* variable, const unsigned char* text);
void AppendCStrToCFString(host::UnicodeString* variable, const char* text);
void AppendEncodedCStrToCFString(host::UnicodeString* variable, const char* text,
                                 host::TextEncoding encoding);
// A copy of other, an empty text when other is null.
void SetMutableCFStringCopy(host::UnicodeString* variable, const host::UnicodeString& other);
void AppendCFString(host::UnicodeString* variable, const host::UnicodeString& other);
// The localised text of key in a table of the bundle; a missing bundle, table
// or entry gives defaultValue, or the key itself when defaultValue is null.
void SetCFStringLocalized(host::UnicodeString* variable, const host::StringBundle* bundle, const char* table,
                          const host::UnicodeString& key, const host::UnicodeString& defaultValue);
// Null or zero length.
bool IsCFStringEmpty(const host::UnicodeString& text);
// Both null, or both texts with equal code units.
bool CFStringsEqual(const host::UnicodeString& a, const host::UnicodeString& b);
