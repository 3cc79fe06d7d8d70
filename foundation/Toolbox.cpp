/*
 * Works on plain values and caller-owned memory: rectangles, key state, C and Pascal strings, raw
 * bytes and Unicode string variables. The one piece of shared state is an atomic pointer to the
 * keyboard provider, and until one is installed key queries see a cleared state. The richer
 * functions lean on the simpler ones, so prefix and suffix tests go through the C string compare
 * and the in-place inverters call their two-buffer forms with the same pointer twice. String
 * appenders turn a null variable into an empty text before adding to it. Buffer sizes are largely
 * the caller's duty, since few of the functions are told a destination's capacity.
 */
#include "foundation/Toolbox.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <utility>

#include "foundation/MemBlock.h"
#include "host/ResourcesDir.h"
#include "host/UnicodeString.h"

// ---------------------------------------------------------------------------
// Rectangles and points

bool IntPointsEqual(const IntPoint& a, const IntPoint& b) {
  return a.v == b.v && a.h == b.h;
}

void SetIntRect(IntRect& r, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  r.top = top;
  r.left = left;
  r.bottom = bottom;
  r.right = right;
}

void OffsetIntRect(IntRect& r, int32_t dh, int32_t dv) {
  r.left += dh;
  r.right += dh;
  r.top += dv;
  r.bottom += dv;
}

// Edges are not clamped, so too large an inset crosses them: 0..10 inset by 6 becomes 6..4, which
// IsIntRectEmpty reports as empty.
void InsetIntRect(IntRect& r, int32_t dh, int32_t dv) {
  r.left += dh;
  r.right -= dh;
  r.top += dv;
  r.bottom -= dv;
}

bool IsIntRectEmpty(const IntRect& r) {
  return r.top >= r.bottom || r.left >= r.right;
}

bool IntersectIntRects(const IntRect& a, const IntRect& b, IntRect* out) {
  // Built in a local so that out may point at a or b. Rectangles that don't meet leave crossed
  // edges: spans 0..10 and 20..30 give left 20 and right 10, stored as they are and reported as
  // empty.
  IntRect r;
  r.top = std::max(a.top, b.top);
  r.left = std::max(a.left, b.left);
  r.bottom = std::min(a.bottom, b.bottom);
  r.right = std::min(a.right, b.right);
  if (out) *out = r;
  return !IsIntRectEmpty(r);
}

void UnionIntRects(const IntRect& a, const IntRect& b, IntRect& out) {
  // An empty rectangle is skipped rather than merged, because its coordinates would still stretch
  // the result. A default rectangle at 0,0 joined with 50..60 must give 50..60, not 0..60. When
  // both are empty, out becomes b.
  if (IsIntRectEmpty(a)) {
    out = b;
  } else if (IsIntRectEmpty(b)) {
    out = a;
  } else {
    IntRect r;
    r.top = std::min(a.top, b.top);
    r.left = std::min(a.left, b.left);
    r.bottom = std::max(a.bottom, b.bottom);
    r.right = std::max(a.right, b.right);
    out = r;
  }
}

bool IntRectsEqual(const IntRect& a, const IntRect& b) {
  return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

// Shared edges count as contained. Only edges are compared, so an empty inner gets no special
// treatment: a default one at 0,0 is not inside 10..20.
bool IntRectContainsRect(const IntRect& outer, const IntRect& inner) {
  return inner.top >= outer.top && inner.left >= outer.left && inner.bottom <= outer.bottom &&
         inner.right <= outer.right;
}

bool IsIntPointInRect(const IntPoint& p, const IntRect& r) {
  // Half-open on both axes: with left 0 and right 10, h = 0 is inside and h = 10 is not, so
  // rectangles that share an edge never both claim a point. An empty rectangle contains no point.
  return r.left <= p.h && p.h < r.right && r.top <= p.v && p.v < r.bottom;
}

// ---------------------------------------------------------------------------
// Keyboard state

namespace {

// Installed once by the desktop backend, read from any thread.
std::atomic<KeyboardStateProvider> gKeyboardStateProvider{nullptr};

}  // namespace

void SetKeyboardStateProvider(KeyboardStateProvider provider) {
  // The release store pairs with the acquire loads below: whatever the installing thread wrote
  // beforehand is visible to a thread that picks up the new pointer. Storing null returns to the
  // state where no key is down.
  gKeyboardStateProvider.store(provider, std::memory_order_release);
}

KeyboardStateProvider GetKeyboardStateProvider() { return gKeyboardStateProvider.load(std::memory_order_acquire); }

void GetKeyboardState(KeyboardState& state) {
  // Cleared first, so the caller's old contents can't survive when no provider is installed or
  // when it fills just some of the fields.
  state = KeyboardState{};
  // Loaded once into a local, so a provider replaced or removed by another thread can't change
  // between the test and the call.
  if (KeyboardStateProvider provider = gKeyboardStateProvider.load(std::memory_order_acquire)) {
    provider(state);
  }
}

bool IsKeyDown(int32_t keyCode) {
  // keyMap has 16 bytes of 8 bits, so this check keeps the index below in bounds. Key code 58
  // reads byte 7, bit 2.
  if (keyCode < 0 || keyCode >= 128) return false;
  KeyboardState state;
  GetKeyboardState(state);
  return (state.keyMap[keyCode / 8] >> (keyCode % 8)) & 1;
}

bool IsModifierDown(uint32_t mask) {
  KeyboardState state;
  GetKeyboardState(state);
  return (state.modifiers & mask) != 0;
}

// ---------------------------------------------------------------------------
// C strings

bool CStrEqual(const char* a, const char* b) {
  return std::strcmp(a ? a : "", b ? b : "") == 0;
}

int32_t CStrLength(const char* s) {
  return s ? static_cast<int32_t>(std::strlen(s)) : 0;
}

// The caller must provide room for both texts and the terminator, and the two strings must not
// overlap, as strcat requires.
void CStrCat(char* dest, const char* src) {
  if (dest && src) std::strcat(dest, src);
}

void CStrCopy(char* dest, const char* src) {
  if (!dest) return;
  if (!src) {
    *dest = 0;
    return;
  }
  // memmove lets the strings overlap, for instance when dropping leading characters by copying s +
  // 1 onto s. The length is measured before any byte moves, and the extra 1 carries the
  // terminator.
  std::memmove(dest, src, std::strlen(src) + 1);
}

int32_t CStrCompare(const char* a, const char* b, int32_t n) {
  if (!a) a = "";
  if (!b) b = "";
  size_t count;
  if (n == 0) {
    const size_t la = std::strlen(a);
    // The result doesn't give an order here: "abc" against "abcd" is -1 whichever comes first. Use
    // n = 0 to test equality, not to sort.
    if (la != std::strlen(b)) return -1;
    count = la;
  } else if (n < 0) {
    // A negative count compares nothing and reports equality.
    return 0;
  } else {
    count = static_cast<size_t>(n);
  }
  // strncmp compares as unsigned bytes and stops at a common terminator.
  const int c = std::strncmp(a, b, count);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool CStrHasPrefix(const char* s, const char* part) {
  const int32_t ls = CStrLength(s);
  const int32_t lp = CStrLength(part);
  // With an empty part, lp is 0 and CStrCompare switches to comparing whole strings, which is why
  // only an empty s then matches.
  return ls >= lp && CStrCompare(s, part, lp) == 0;
}

bool CStrHasSuffix(const char* s, const char* part) {
  const int32_t ls = CStrLength(s);
  const int32_t lp = CStrLength(part);
  if (ls < lp) return false;
  // Needed to agree with CStrHasPrefix: without it the compare below would set the empty tail of s
  // against the empty part and match for every s.
  if (lp == 0) return ls == 0;
  return CStrCompare(s + (ls - lp), part, lp) == 0;
}

const char* CStrFind(const char* s, const char* pattern) {
  if (!s) return nullptr;
  if (!pattern || !*pattern) return s;
  return std::strstr(s, pattern);
}

char* CStrFind(char* s, const char* pattern) {
  return const_cast<char*>(CStrFind(static_cast<const char*>(s), pattern));
}

void CStrAppendLimited(char* buffer, const char* text, int32_t size) {
  if (!buffer || !text || size <= 0) return;
  // Never read past the buffer looking for its terminator.
  const void* end = std::memchr(buffer, 0, static_cast<size_t>(size));
  // No terminator within size bytes means the length is unknown, so the buffer is left untouched.
  if (!end) return;
  const int32_t length = static_cast<int32_t>(static_cast<const char*>(end) - buffer);
  if (length >= size - 1) return;
  // One byte is kept back for the terminator. With size 8 and "abcd" in the buffer, room is 3, so
  // appending "wxyz" gives "abcdwxy" with the terminator at index 7.
  const size_t room = static_cast<size_t>(size - length - 1);
  const size_t count = strnlen(text, room);
  std::memcpy(buffer + length, text, count);
  buffer[length + count] = 0;
}

// ---------------------------------------------------------------------------
// Pascal strings

void PStrCopy(unsigned char* dest, const unsigned char* src) {
  if (!dest) return;
  if (!src) {
    dest[0] = 0;
    return;
  }
  std::memmove(dest, src, src[0] + 1u);
}

void PStrCat(unsigned char* dest, const unsigned char* src) {
  if (!dest || !src) return;
  // With 250 bytes in dest and 10 in src, count is 5 and the total reaches 255, the most a length
  // byte can hold.
  const unsigned count = std::min<unsigned>(src[0], 255u - dest[0]);
  std::memmove(dest + 1 + dest[0], src + 1, count);
  dest[0] = static_cast<unsigned char>(dest[0] + count);
}

void PStrAppend(unsigned char* dest, const unsigned char* src) {
  PStrCat(dest, src);
}

void PStrToCStr(char* dest, const unsigned char* src) {
  if (!dest) return;
  if (!src) {
    dest[0] = 0;
    return;
  }
  // Read before the move, since dest may share memory with src and the move would then overwrite
  // the length byte.
  const unsigned length = src[0];
  std::memmove(dest, src + 1, length);
  dest[length] = 0;
}

void PStrMove(unsigned char* dest, const unsigned char* src) {
  if (!dest || !src) return;
  // The length is read once, when the loop starts, and the length byte itself is copied last, at i
  // = 0.
  for (int i = src[0]; i >= 0; --i) dest[i] = src[i];
}

unsigned char* CStrToPStrInPlace(char* buffer) {
  auto* p = reinterpret_cast<unsigned char*>(buffer);
  if (!p) return nullptr;
  const size_t length = strnlen(buffer, 255);
  // The text shifts up before the length is stored, because p[0] still holds the first character.
  // The result takes the same space as before: "abc" with its terminator and 3 followed by "abc"
  // are both 4 bytes.
  std::memmove(p + 1, p, length);
  p[0] = static_cast<unsigned char>(length);
  return p;
}

char* PStrToCStrInPlace(unsigned char* buffer) {
  if (!buffer) return nullptr;
  const unsigned length = buffer[0];
  std::memmove(buffer, buffer + 1, length);
  buffer[length] = 0;
  return reinterpret_cast<char*>(buffer);
}

// ---------------------------------------------------------------------------
// Byte buffers

void CopyBytes(void* dest, const void* src, int64_t length) {
  MoveBytes(src, dest, length);
}

void ZeroBytes(void* buffer, int64_t length) {
  if (buffer && length > 0) std::memset(buffer, 0, static_cast<size_t>(length));
}

void FillBytes32(void* buffer, int64_t length, uint32_t value) {
  if (!buffer || length <= 0) return;
  unsigned char pattern[4];
  // Going through a byte array means the buffer needs no 32-bit alignment.
  std::memcpy(pattern, &value, 4);
  auto* p = static_cast<unsigned char*>(buffer);
  const int64_t head = std::min<int64_t>(length, 4);
  std::memcpy(p, pattern, static_cast<size_t>(head));
  // Double the filled part each step: the copy source is already patterned.
  for (int64_t filled = head; filled < length;) {
    // For length 10 the filled part grows 4, 8, 10. It stays a multiple of 4 until the last copy,
    // which keeps the pattern in phase, and count never exceeds filled, so source and target don't
    // overlap.
    const int64_t count = std::min(filled, length - filled);
    std::memcpy(p + filled, p, static_cast<size_t>(count));
    filled += count;
  }
}

void FillBytesFF(void* buffer, int64_t length) {
  if (buffer && length > 0) std::memset(buffer, 0xFF, static_cast<size_t>(length));
}

void InvertBytes(void* buffer, int64_t length) {
  InvertBytesTo(buffer, buffer, length);
}

void InvertBytesTo(const void* src, void* dest, int64_t length) {
  if (!src || !dest || length <= 0) return;
  const auto* s = static_cast<const unsigned char*>(src);
  auto* d = static_cast<unsigned char*>(dest);
  for (int64_t i = 0; i < length; ++i) d[i] = static_cast<unsigned char>(~s[i]);
}

void InvertSwapBytes16(void* buffer, int64_t length) {
  InvertSwapBytes16To(buffer, buffer, length);
}

void InvertSwapBytes16To(const void* src, void* dest, int64_t length) {
  if (!src || !dest || length <= 0) return;
  const auto* s = static_cast<const unsigned char*>(src);
  auto* d = static_cast<unsigned char*>(dest);
  const int64_t pairs = length / 2;
  for (int64_t i = 0; i < pairs; ++i) {
    // Both bytes are read before either is written, which is what lets InvertSwapBytes16 pass one
    // buffer as source and destination. The pair 12 34 (hex) becomes CB ED.
    const unsigned char a = s[2 * i];
    const unsigned char b = s[2 * i + 1];
    d[2 * i] = static_cast<unsigned char>(~b);
    d[2 * i + 1] = static_cast<unsigned char>(~a);
  }
  // In place, the odd last byte is already where it belongs.
  if ((length & 1) && d != s) d[length - 1] = s[length - 1];
}

uint32_t SwapBytes32(uint32_t value) {
  return __builtin_bswap32(value);
}

// 0x11223344 becomes 0x33441122: the halves trade places but the bytes inside each keep their
// order, unlike SwapBytes32, which gives 0x44332211.
uint32_t SwapHalves32(uint32_t value) {
  return (value << 16) | (value >> 16);
}

int64_t RoundUpToMultiple(int64_t value, int64_t step) {
  if (step <= 0) return value;
  // With step 8, 13 leaves 5 and goes up by 3 to 16, while -13 leaves -5 and becomes -8.
  const int64_t rest = value % step;  // has the sign of value
  if (rest == 0) return value;
  if (rest < 0) return value - rest;  // toward zero is upward for negatives
  int64_t up;
  if (__builtin_add_overflow(value, step - rest, &up)) return value;  // no such multiple
  return up;
}

// ---------------------------------------------------------------------------
// Long file names

void ClearUniName255(UniName255* name) {
  if (name) std::memset(name, 0, sizeof *name);
}

// A null name gives false, so false alone doesn't prove there is a name to read.
bool IsUniName255Empty(const UniName255* name) {
  return name && name->length == 0;
}

// ---------------------------------------------------------------------------
// String variables

void SetCFStringFromBytes(host::UnicodeString* variable, const void* bytes, int64_t count,
                          host::TextEncoding encoding) {
  if (!variable) return;
  NewMutableCFStringFromBytes(variable, bytes, count, encoding);
}

void NewMutableCFStringFromBytes(host::UnicodeString* variable, const void* bytes, int64_t count,
                                 host::TextEncoding encoding) {
  if (!variable) return;
  *variable = host::UnicodeString::Empty();
  if (!bytes || count <= 0) return;
  host::UnicodeString text = host::UnicodeString::FromBytes(bytes, static_cast<size_t>(count), encoding);
  // Decoding goes to a local first, so bytes that can't be read leave the empty text set above
  // instead of a null.
  if (!text.IsNull()) *variable = std::move(text);
}

void SetCFStringCopy(host::UnicodeString* variable, const host::UnicodeString& other) {
  if (variable) *variable = other;
}

void SetCFStringFromCStr(host::UnicodeString* variable, const char* text) {
  if (!variable) return;
  *variable = text ? host::UnicodeString::FromCString(text, host::kAppTextEncoding) : host::UnicodeString();
}

void AppendEncodedCStrToCFString(host::UnicodeString* variable, const char* text,
                                 host::TextEncoding encoding) {
  if (!variable) return;
  // Done before text is checked, so even a call with nothing to append turns a null variable into
  // an empty text.
  if (variable->IsNull()) *variable = host::UnicodeString::Empty();
  if (!text || !*text) return;
  host::UnicodeString tail = host::UnicodeString::FromCString(text, encoding);
  if (!tail.IsNull()) *variable = variable->Concat(tail);
}

void AppendCStrToCFString(host::UnicodeString* variable, const char* text) {
  AppendEncodedCStrToCFString(variable, text, host::kAppTextEncoding);
}

void AppendPStrToCFString(host::UnicodeString* variable, const unsigned char* text) {
  if (!variable) return;
  if (variable->IsNull()) *variable = host::UnicodeString::Empty();
  if (!text || text[0] == 0) return;
  // The length byte is passed as the count, so the text needs no terminator.
  host::UnicodeString tail = host::UnicodeString::FromBytes(text + 1, text[0], host::kAppTextEncoding);
  if (!tail.IsNull()) *variable = variable->Concat(tail);
}

void SetMutableCFStringCopy(host::UnicodeString* variable, const host::UnicodeString& other) {
  if (!variable) return;
  *variable = other.IsNull() ? host::UnicodeString::Empty() : other;
}

void AppendCFString(host::UnicodeString* variable, const host::UnicodeString& other) {
  if (!variable) return;
  if (variable->IsNull()) *variable = host::UnicodeString::Empty();
  if (!other.IsEmpty()) *variable = variable->Concat(other);
}

void SetCFStringLocalized(host::UnicodeString* variable, const host::StringBundle* bundle, const char* table,
                          const host::UnicodeString& key, const host::UnicodeString& defaultValue) {
  if (!variable) return;
  // Lookup writes to a local, so the variable isn't touched while key, which may refer to the same
  // object, is still in use.
  host::UnicodeString text;
  if (bundle && table && bundle->Lookup(table, key, &text)) {
    *variable = std::move(text);
    return;
  }
  *variable = defaultValue.IsNull() ? key : defaultValue;
}

bool IsCFStringEmpty(const host::UnicodeString& text) {
  return text.IsEmpty();
}

bool CFStringsEqual(const host::UnicodeString& a, const host::UnicodeString& b) {
  return a.Equals(b);
}
