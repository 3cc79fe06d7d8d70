/*
 * Implements a mutable string around one host::UnicodeString, along with helpers for lists of such
 * strings. Editing methods work out a new text from the one held and put it in its place, mostly
 * through Store, and many answer whether they changed anything. Offsets are 0-based and count
 * UTF-16 units, while list entries count from 1. Separators, marks and tokens come from resources
 * through gApplicationCore, so operations that need them depend on the application object being
 * there. A null text (none held) is distinct from an empty one, and some methods treat the two
 * differently.
 */
#include "foundation/StringHandler.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "foundation/AppCore.h"
#include "foundation/PtrArray.h"
#include "foundation/ResStrings.h"
#include "foundation/Toolbox.h"
#include "host/ResourcesDir.h"

SPIRELLE_REGISTER_CLASS(xCFStringHandler)

namespace {

using host::UnicodeString;

constexpr char16_t kSpace = u' ';
constexpr char16_t kNoBreakSpace = 0x00A0;  // byte 0xCA of the application text encoding
constexpr char16_t kLF = 0x0A;
constexpr char16_t kCR = 0x0D;

// Replacing stops once the result grows beyond this many units, so that a
// table line full of tokens cannot fill the memory.
constexpr int32_t kMaxReplacedLength = 1 << 24;

// NUL counts as blank, so trimming also removes stray terminators at the ends of a text.
bool IsBlank(char16_t c) { return c == kSpace || c == kNoBreakSpace || c == 0; }
bool IsLineEnd(char16_t c) { return c == kLF || c == kCR; }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

uint32_t CaseFlags(bool caseInsensitive) { return caseInsensitive ? host::kCompareCaseInsensitive : 0u; }

// A function-local static is constructed on first use, so hooks can be installed even while other
// static objects are still being set up.
ViewTitleHooks& TitleHooks() {
  static ViewTitleHooks hooks;
  return hooks;
}

}  // namespace

// The text of a resource string, null when it is missing or there is no
// application object.
static UnicodeString ResText(int32_t listId, int32_t index) {
  if (gApplicationCore == nullptr) return {};
  xCFStringHandler* s = gApplicationCore->GetResString(listId, index);
  return s ? s->GetCFString() : UnicodeString();
}

// ---------------------------------------------------------------------------
// Value, comparison and case

xCFStringHandler::xCFStringHandler(const xCFStringHandler* other) {
  if (other && other != this) itsText = other->itsText;
}

xCFStringHandler::xCFStringHandler(const xCFStringHandler& other) : itsText(other.itsText) {}

xCFStringHandler& xCFStringHandler::operator=(const xCFStringHandler& other) {
  Assign(&other);
  return *this;
}

xCFStringHandler::~xCFStringHandler() = default;

// Takes its argument by value, so the new text is complete before the old one goes. Callers may
// therefore pass an expression built from itsText itself.
void xCFStringHandler::Store(UnicodeString text) { itsText = std::move(text); }

void xCFStringHandler::Assign(const xCFStringHandler* other) {
  // Without this test, assigning a string to itself would clear it before the copy.
  if (other == this) return;
  Clear();
  if (other) itsText = other->itsText;
}

bool xCFStringHandler::IsEqualTo(const xCFStringHandler* other) const {
  // Null is unequal even to an empty string, whereas Compare counts null as empty.
  if (other == nullptr) return false;
  return itsText.Equals(other->itsText);
}

// An empty or null string sorts before any text, and two of them are equal. The options matter
// only when both sides have text.
int xCFStringHandler::Compare(const xCFStringHandler* other, uint32_t options) const {
  const bool otherEmpty = other == nullptr || other->IsEmpty();
  if (IsEmpty()) return otherEmpty ? 0 : -1;
  if (otherEmpty) return 1;
  return itsText.Compare(other->itsText, options);
}

void xCFStringHandler::Clear() { itsText = UnicodeString(); }

bool xCFStringHandler::IsEmpty() const { return itsText.IsEmpty(); }

void xCFStringHandler::SetEmptyString() {
  Clear();
  AppendCString("");
}

void xCFStringHandler::SetCFString(const UnicodeString& text) {
  // The text held is let go as Clear lets it go, in the assignment itself
  // (nothing at all where both share one text, as the summaries mostly do
  // when made again). Its own text given back leaves none, as clearing it
  // first did.
  if (text && &text != &itsText)
    itsText = text;
  else
    Clear();
}

// The reference is to the member itself: it follows later edits and ends with this object, so copy
// it to keep the present text.
const UnicodeString& xCFStringHandler::GetCFString() const { return itsText; }

// Counts UTF-16 units, so a character stored as a surrogate pair counts as 2.
int32_t xCFStringHandler::GetLength() const { return itsText.Length(); }

void xCFStringHandler::ChangeCase(bool upper) {
  if (itsText) Store(itsText.ChangeCase(upper));
}

// ---------------------------------------------------------------------------
// Conversions

bool xCFStringHandler::GetPascalString(unsigned char* buffer256, host::TextEncoding encoding) const {
  if (buffer256 == nullptr) return false;
  // Written first so that a failure below leaves a valid empty Pascal string.
  buffer256[0] = 0;
  if (itsText.IsNull()) return false;
  std::string bytes;
  // The length byte holds at most 255, so a longer text fails as a whole and is not cut. The limit
  // is on encoded bytes, not on characters.
  if (!itsText.ToBytes(encoding, &bytes) || bytes.size() > 255) return false;
  buffer256[0] = static_cast<unsigned char>(bytes.size());
  if (!bytes.empty()) std::memcpy(buffer256 + 1, bytes.data(), bytes.size());
  return true;
}

bool xCFStringHandler::GetCString(char* buffer, int32_t bufferSize, host::TextEncoding encoding) const {
  if (buffer == nullptr || bufferSize <= 0) return false;
  buffer[0] = 0;
  if (itsText.IsNull()) return false;
  std::string bytes;
  // The extra byte is for the terminator: 10 bytes of text need a buffer of 11. A text that does
  // not fit is refused, with the buffer left as an empty string.
  if (!itsText.ToBytes(encoding, &bytes) || bytes.size() + 1 > size_t(bufferSize)) return false;
  std::memcpy(buffer, bytes.data(), bytes.size());
  buffer[bytes.size()] = 0;
  return true;
}

void xCFStringHandler::SetUniChars(int32_t count, const char16_t* chars) {
  Clear();
  if (count > 0 && chars) itsText = UnicodeString::FromUTF16(chars, size_t(count));
}

void xCFStringHandler::SetUniStr255(const UniName255* name) {
  Clear();
  if (name == nullptr || name->length == 0) return;
  // A length from a damaged record never reads past the buffer.
  const int32_t n = std::min<int32_t>(name->length, 255);
  char16_t units[255];
  for (int32_t i = 0; i < n; ++i) units[i] = char16_t(name->unicode[i]);
  itsText = UnicodeString::FromUTF16(units, size_t(n));
}

void xCFStringHandler::GetUniStr255(UniName255* name) const {
  if (name == nullptr) return;
  ClearUniName255(name);
  // Unlike GetPascalString, this cuts a long text: 300 units deliver the first 255.
  const int32_t n = std::min<int32_t>(GetLength(), 255);
  name->length = static_cast<uint16_t>(n);
  const char16_t* u = itsText.Units();
  for (int32_t i = 0; i < n; ++i) name->unicode[i] = u[i];
}

void xCFStringHandler::SetBytes(const void* bytes, int32_t count, host::TextEncoding encoding) {
  // Returns with the old text still in place. Callers that want bad input to end in no text clear
  // first, as SetCFData does.
  if (bytes == nullptr || count <= 0) return;
  itsText = UnicodeString::FromBytes(bytes, size_t(count), encoding);
}

void xCFStringHandler::SetCFData(std::string_view data, host::TextEncoding encoding) {
  Clear();
  // The size is checked because SetBytes takes a 32-bit count, which a larger size would not fit.
  if (!data.empty() && data.size() <= size_t(INT32_MAX)) SetBytes(data.data(), int32_t(data.size()), encoding);
}

void xCFStringHandler::SetTextBytes(const void* bytes, int32_t count) {
  Clear();
  if (bytes == nullptr || count <= 0) return;
  // UTF-8 has to be tried first: bytes that break its rules come back as null, and then the
  // application encoding gets its turn. Byte 0xCA followed by a plain letter, for example, is not
  // valid UTF-8.
  UnicodeString text = UnicodeString::FromBytes(bytes, size_t(count), host::TextEncoding::kUTF8);
  if (text.IsNull()) text = UnicodeString::FromBytes(bytes, size_t(count), host::kAppTextEncoding);
  itsText = text;
}

// Answers a new block of UTF-8 bytes that passes to the caller, or null when the string is empty
// or no block could be made. With terminate set the block is one byte longer, so "abc" takes 4.
SizedBlock xCFStringHandler::GetEncodedBlock(bool terminate) const {
  if (IsEmpty()) return nullptr;
  const std::string utf8 = itsText.ToUTF8();
  const int64_t length = int64_t(utf8.size()) + (terminate ? 1 : 0);
  SizedBlock block = NewBlock(length, 0);
  if (block == nullptr) return nullptr;
  std::memcpy(block, utf8.data(), utf8.size());
  if (terminate) static_cast<char*>(block)[utf8.size()] = 0;
  return block;
}

void xCFStringHandler::SetUniCharBlock(SizedBlock block) {
  Clear();
  // An odd byte at the end is dropped: 7 bytes give 3 units.
  const int64_t units = GetBlockSize(block) / 2;
  if (block == nullptr || units <= 0) return;
  std::u16string text(size_t(units), u'\0');
  // Copying the bytes avoids reading the block through a char16_t pointer, for which its address
  // might not be aligned.
  std::memcpy(text.data(), block, size_t(units) * 2);
  itsText = UnicodeString::FromUTF16(text.data(), text.size());
}

void xCFStringHandler::GetUniCharBlock(SizedBlock* block) const {
  if (block == nullptr) return;
  // The old block is given up whatever follows, so *block must be initialised on entry. Afterwards
  // it holds a new block that the caller owns, or null for an empty string or a failed allocation.
  DisposeBlock(*block);
  *block = nullptr;
  if (IsEmpty()) return;
  const int64_t bytes = int64_t(GetLength()) * 2;
  SizedBlock out = NewBlock(bytes, 0);
  if (out == nullptr) return;
  std::memcpy(out, itsText.Units(), size_t(bytes));
  *block = out;
}

void xCFStringHandler::SetFromViewTitle(CView* view) {
  Clear();
  UnicodeString title;
  // Views are reached through the installed hook alone. With no view, no hook or a false answer,
  // the string stays cleared.
  if (view && TitleHooks().getTitle && TitleHooks().getTitle(view, &title)) SetCFString(title);
}

void xCFStringHandler::SetViewTitle(CView* view) const {
  if (itsText && view && TitleHooks().setTitle) TitleHooks().setTitle(view, itsText);
}

// Replaces all hooks at once and without a lock, so it has to run before other threads use view
// titles.
void InstallViewTitleHooks(const ViewTitleHooks& hooks) { TitleHooks() = hooks; }

void xCFStringHandler::SetUserName() {
  Clear();
  UnicodeString name = host::UserFullName();
  // The short name stands in when the full name is empty.
  if (name.IsEmpty()) name = host::UserShortName();
  if (name) itsText = name;
}

void xCFStringHandler::SetResString(int32_t listId, int32_t index) {
  // Without an application object the old text stays, unlike in the setters that clear first.
  if (gApplicationCore == nullptr) return;
  gApplicationCore->LoadResString(this, listId, index);
}

void xCFStringHandler::SetBundleString(const host::StringBundle* bundle, const char* table,
                                       const UnicodeString& key, const UnicodeString& defaultText) {
  SetCFStringLocalized(&itsText, bundle, table, key, defaultText);
}

// ---------------------------------------------------------------------------
// Appending

void xCFStringHandler::AppendSpace() {
  if (gApplicationCore == nullptr) return;
  // The separator between words is itself a resource, so what is appended need not be a plain
  // space.
  AppendResString(kResWordSeparator.listId, kResWordSeparator.index);
}

void xCFStringHandler::AppendResString(int32_t listId, int32_t index) {
  UnicodeString text = ResText(listId, index);
  if (text) AppendCFString(text);
}

void xCFStringHandler::AppendCString(const char* text) { AppendCStringEncoded(text, host::kAppTextEncoding); }

void xCFStringHandler::AppendCStringEncoded(const char* text, host::TextEncoding encoding) {
  if (text == nullptr) return;
  UnicodeString add = UnicodeString::FromCString(text, encoding);
  Store(itsText.Concat(add));
}

void xCFStringHandler::AppendPString(const unsigned char* text) {
  if (text == nullptr) return;
  // The first byte is the length, so the characters start one byte further on and no terminator is
  // needed.
  UnicodeString add = UnicodeString::FromBytes(text + 1, text[0], host::kAppTextEncoding);
  Store(itsText.Concat(add));
}

void xCFStringHandler::AppendCFString(const UnicodeString& text) {
  if (text.IsNull()) return;
  // Concat builds the joined text before Store replaces the old one, so appending a string to
  // itself doubles it.
  Store(itsText.IsNull() ? text : itsText.Concat(text));
}

void xCFStringHandler::Append(const xCFStringHandler* other) {
  if (other) AppendCFString(other->itsText);
}

// Takes units from up to but not including to, where -1 stands for the end: 2 and 4 of "abcdef"
// append "cd". Offsets beyond the text are pulled back to its end, and an empty or reversed range
// appends nothing.
void xCFStringHandler::AppendSubstring(const xCFStringHandler* other, int32_t from, int32_t to) {
  if (other == nullptr || other->IsEmpty()) return;
  const int32_t n = other->GetLength();
  if (from < 0) from = 0;
  if (to == -1) to = n;
  from = std::min(from, n);
  to = std::min(to, n);
  if (from >= to) return;
  AppendCFString(other->itsText.Substring(from, to));
}

// ---------------------------------------------------------------------------
// Searching and cutting

bool xCFStringHandler::Contains(const xCFStringHandler* other, bool caseInsensitive, int32_t where) const {
  if (other == nullptr || IsEmpty() || other->IsEmpty()) return false;
  const uint32_t flags = CaseFlags(caseInsensitive);
  // Where chooses the place: 0 anywhere, 1 at the start, 2 at the end. Other values find nothing.
  switch (where) {
    case 0:
      return itsText.Find(other->itsText, flags) >= 0;
    case 1:
      return itsText.Find(other->itsText, flags) == 0;
    case 2: {
      int32_t p = itsText.Find(other->itsText, flags | host::kCompareBackwards);
      // Looks at the last occurrence, which has to reach the end. For "ab" in "abab" that is 2,
      // and 2 + 2 is the full length; the first occurrence would wrongly fail.
      return p >= 0 && p + other->GetLength() == GetLength();
    }
    default:
      return false;
  }
}

bool xCFStringHandler::ContainsCString(const char* text, bool caseInsensitive, int32_t where) const {
  if (text == nullptr) return false;
  xCFStringHandler other;
  other.AppendCString(text);
  return Contains(&other, caseInsensitive, where);
}

// Delivers the part between start and the next separator and answers where the following part
// starts, with 0 for none. On "a,b,c" the calls with 0, 2 and 4 give "a", "b" and "c" and answer
// 2, 4 and 0. Direction 2 walks towards the front instead.
int32_t xCFStringHandler::GetToken(xCFStringHandler* out, const UnicodeString& separator, int32_t start,
                                   bool caseInsensitive, int32_t direction) const {
  if (out == nullptr) return 0;
  // Clearing comes before the text is read, so out must not be this same string.
  out->Clear();
  if (IsEmpty() || separator.IsNull()) return 0;
  const int32_t length = GetLength();
  start = std::clamp(start, 0, length);
  const uint32_t flags = CaseFlags(caseInsensitive);
  int32_t found;
  int32_t sepLength = separator.Length();
  if (direction == 2) {
    // Looks for the last separator before start; the part lies between the two. On "a b c" with a
    // blank as separator, start 5 gives "c" and answers 3, the place of the separator, which is
    // the start for the next call.
    found = itsText.Find(separator, flags | host::kCompareBackwards, 0, start);
    if (found < 0) {
      found = length;
      sepLength = 0;
    }
    // With no separator before start, found is the full length, so out stays empty and the answer
    // is 0.
    if (found + sepLength < start) out->SetCFString(itsText.Substring(found + sepLength, start));
    return found < length ? found : 0;
  }
  found = itsText.Find(separator, flags, start, length);
  if (found < 0) {
    found = length;
    sepLength = 0;
  }
  out->SetCFString(itsText.Substring(start, found));
  // A separator at the very end answers 0 as well, so "a," yields "a" and no empty part after it.
  return found + sepLength < length ? found + sepLength : 0;
}

// Finds the nth separator from the front, or from the back with direction 2, and delivers the
// whole text before it (side 1) or after it (side 0). For the second "/" of "a/b/c" side 1 gives
// "a/b" and answers 3, side 0 gives "c" and answers 4. Failure is -1, since 0 is a valid offset.
// As out is cleared first, it must not be this string.
int32_t xCFStringHandler::GetPartAtSeparator(xCFStringHandler* out, const UnicodeString& separator, int32_t n,
                                             int32_t side, int32_t direction, bool caseInsensitive) const {
  if (out) out->Clear();
  if (IsEmpty() || n < 1 || separator.IsEmpty()) return -1;
  const int32_t length = GetLength();
  const int32_t sepLength = separator.Length();
  const uint32_t flags = CaseFlags(caseInsensitive);
  int32_t p = -1;
  if (direction == 2) {
    int32_t end = length;
    for (int32_t k = 1; k <= n; ++k) {
      if (end <= 0) return -1;
      p = itsText.Find(separator, flags | host::kCompareBackwards, 0, end);
      if (p < 0) return -1;
      // The next search ends where this separator starts, so occurrences do not overlap.
      end = p;
    }
  } else {
    int32_t from = 0;
    for (int32_t k = 1; k <= n; ++k) {
      if (from >= length) return -1;
      p = itsText.Find(separator, flags, from, length);
      if (p < 0) return -1;
      from = p + sepLength;
    }
  }
  if (side == 1) {
    if (out) out->SetCFString(itsText.Substring(0, p));
    return p;
  }
  if (side == 0) {
    if (out) out->SetCFString(itsText.Substring(p + sepLength, length));
    return p + sepLength;
  }
  return -1;
}

bool xCFStringHandler::CutAtResString(int32_t listId, int32_t index, bool trim, bool caseInsensitive) {
  UnicodeString mark = ResText(listId, index);
  if (mark.IsEmpty() || IsEmpty()) return false;
  int32_t p = itsText.Find(mark, CaseFlags(caseInsensitive));
  // A mark at offset 0 is refused as well, since cutting there would leave nothing.
  if (p <= 0) return false;
  Store(itsText.Substring(0, p));
  if (trim) TrimTrailing(true);
  return true;
}

// ---------------------------------------------------------------------------
// Replacing and removing

bool xCFStringHandler::ReplaceFirst(const UnicodeString& search, const UnicodeString& replacement,
                                    bool caseInsensitive, int32_t* position) {
  if (IsEmpty() || search.IsEmpty()) return false;
  const int32_t from = position ? std::clamp(*position, 0, GetLength()) : 0;
  const int32_t found = itsText.Find(search, CaseFlags(caseInsensitive), from);
  if (found < 0) return false;
  // Receives the place of the occurrence, not the end of the inserted text. A caller that loops
  // has to step over the replacement itself, or it may find the search text inside it again.
  if (position) *position = found;
  Store(itsText.Replace(found, found + search.Length(), replacement));
  return true;
}

// One pass from the start: each occurrence of the search text in the text as
// it stands is replaced once, and the search goes on after the inserted text.
// A replacement that contains the search text, or forms it again with its
// neighbours, is therefore never searched again, and the work ends whatever
// the texts (a search that started again from the beginning after each
// replacement never ends for some of them, such as "*1**", "*1*" -> "1***1").
bool xCFStringHandler::ReplaceAll(const UnicodeString& search, const UnicodeString& replacement,
                                  bool caseInsensitive) {
  if (IsEmpty() || search.IsEmpty()) return false;
  const uint32_t flags = CaseFlags(caseInsensitive);
  const int32_t length = GetLength();
  const int32_t searchLength = search.Length();
  // These pointers look into texts that must stay unchanged until Store, so nothing in the loop
  // may modify itsText.
  const char16_t* text = itsText.Units();
  const char16_t* with = replacement.Units();
  const size_t withLength = size_t(replacement.Length());
  std::u16string result;
  int32_t position = 0;
  for (;;) {
    const int32_t found = itsText.Find(search, flags, position);
    if (found < 0) break;
    result.append(text + position, size_t(found - position));
    if (withLength > 0) result.append(with, withLength);
    position = found + searchLength;
    // A result grown this long keeps the rest of the text as it stands.
    if (result.size() > size_t(kMaxReplacedLength)) break;
  }
  // The search text is not empty, so a single replacement already moves position above 0; still 0
  // means nothing was found.
  if (position == 0) return false;
  result.append(text + position, size_t(length - position));
  Store(UnicodeString::FromUTF16(result.data(), result.size()));
  return true;
}

bool xCFStringHandler::RemoveAll(const UnicodeString& other, bool caseInsensitive, bool restart) {
  if (IsEmpty() || other.IsEmpty()) return false;
  const uint32_t flags = CaseFlags(caseInsensitive);
  bool any = false;
  int32_t position = 0;
  for (;;) {
    // Restarting also catches occurrences that a removal forms. Removing "ab" from "aabb" leaves
    // "ab", which goes too with restart but stays without it, because the search then continues at
    // offset 1. Each round shortens the text, so the loop ends either way.
    int32_t found = itsText.Find(other, flags, restart ? 0 : position);
    if (found < 0) break;
    Store(itsText.Replace(found, found + other.Length(), UnicodeString()));
    position = found;
    any = true;
  }
  return any;
}

// Not reversible when the text already holds the target character: "a:b/c" becomes "a:b:c", and
// the way back gives "a/b/c".
bool xCFStringHandler::ConvertPathSeparators(bool toColons) {
  return toColons ? ReplaceAll("/", ":", false) : ReplaceAll(":", "/", false);
}

bool xCFStringHandler::ConvertDecimalSeparator(bool toPoint) {
  // Replaces each occurrence, grouping marks included: "1.234,5" becomes "1.234.5".
  return toPoint ? ReplaceAll(",", ".", false) : ReplaceAll(".", ",", false);
}

// Kind 1 gives LF, kind 2 CR LF, and any other kind CR. The answer tells whether a replacement
// took place, so for kind 2 it is true even when a text with CR LF ends up as it began.
bool xCFStringHandler::ConvertLineEnds(int32_t kind) {
  bool any = false;
  if (kind == 1) {
    // The pair has to go first. Replacing single CRs before it would turn one CR LF into two line
    // ends.
    any |= ReplaceAll("\r\n", "\n", false);
    any |= ReplaceAll("\r", "\n", false);
  } else {
    any |= ReplaceAll("\r\n", "\r", false);
    any |= ReplaceAll("\n", "\r", false);
    // By now each line end is a single CR, so mixed input comes out uniform: "a\r\nb\nc" went
    // through "a\rb\rc" and becomes "a\r\nb\r\nc".
    if (kind == 2) any |= ReplaceAll("\r", "\r\n", false);
  }
  return any;
}

void xCFStringHandler::ExpandTokens() {
  if (gApplicationCore == nullptr) return;
  CPtrArray<xCFStringHandler>* tokens = gApplicationCore->GetTokenList();
  // The shortest token, such as "*1*", has three units, so a shorter text cannot hold one.
  if (tokens == nullptr || tokens->IsEmpty() || GetLength() <= 2) return;
  // One quick search spares most texts the pass over the whole token list.
  if (itsText.Find("*", 0) < 0) return;
  const int32_t count = tokens->GetCount();
  // Tokens are taken in rising order, so an entry's text may hold later tokens but not earlier
  // ones: "*2*" inside entry 1 is still expanded, "*1*" inside entry 2 stays.
  for (int32_t n = 1; n <= count; ++n) {
    std::string token = "*" + std::to_string(n) + "*";
    xCFStringHandler* entry = tokens->GetItem(n);
    // A null entry takes its token out of the text.
    ReplaceAll(token.c_str(), entry ? entry->GetCFString() : UnicodeString(), false);
  }
}

// ---------------------------------------------------------------------------
// Trimming

bool xCFStringHandler::TrimLeading(bool lineEnds) {
  if (IsEmpty()) return false;
  const int32_t n = GetLength();
  int32_t i = 0;
  while (i < n && (IsBlank(itsText.At(i)) || (lineEnds && IsLineEnd(itsText.At(i))))) ++i;
  if (i == 0) return false;
  Store(itsText.Substring(i, n));
  return true;
}

bool xCFStringHandler::TrimTrailing(bool lineEnds) { return TrimTrailingOfKind(lineEnds ? 1 : 0, 0); }

bool xCFStringHandler::Trim(bool lineEnds) {
  if (IsEmpty()) return false;
  // Both results are fetched before they are combined; calling the two inside the || would skip
  // the trailing trim whenever the leading one removed something.
  const bool leading = TrimLeading(lineEnds);
  const bool trailing = TrimTrailing(lineEnds);
  return leading || trailing;
}

bool xCFStringHandler::RemoveLastWord(bool trim) {
  if (IsEmpty()) return false;
  const int32_t n = GetLength();
  auto isSpace = [](char16_t c) { return c == kSpace || c == kNoBreakSpace; };
  // A text ending in a blank has no last word to take, so callers trim first, as
  // RemoveNumberedSuffix does.
  if (isSpace(itsText.At(n - 1))) return false;
  int32_t i = n - 1;
  while (i >= 0 && !isSpace(itsText.At(i))) --i;
  // Keeps the blank before the word: "one two" leaves "one ", and trim then takes the blank. A
  // single word leaves an empty text, since i has reached -1.
  Store(itsText.Substring(0, i + 1));
  if (trim) TrimTrailing(true);
  return true;
}

// Removes trailing characters of one kind: 0 blanks, 1 blanks and line ends, 2 digits.
// TrimTrailing uses the first two with a count of 0.
bool xCFStringHandler::TrimTrailingOfKind(int32_t kind, int32_t count) {
  if (IsEmpty() || kind < 0 || kind > 2 || count < 0) return false;
  auto inKind = [kind](char16_t c) {
    switch (kind) {
      case 0: return IsBlank(c);
      case 1: return IsBlank(c) || IsLineEnd(c);
      default: return IsDigit(c);
    }
  };
  const int32_t n = GetLength();
  int32_t run = 0;
  while (run < n && inKind(itsText.At(n - 1 - run))) ++run;
  // A count of 0 removes the whole run; otherwise exactly count characters go, and just when the
  // run is long enough. On "ab123" with digits, a count of 2 leaves "ab1" and a count of 4 changes
  // nothing.
  int32_t remove = count == 0 ? run : (run >= count ? count : 0);
  if (remove == 0) return false;
  Store(itsText.Substring(0, n - remove));
  return true;
}

bool xCFStringHandler::RemoveCharsOfKind(int32_t kind) {
  if (IsEmpty() || kind < 0 || kind > 7) return false;
  auto deleted = [kind](char16_t c) {
    switch (kind) {
      // The one kind that names what stays: "a1b2" becomes "12". The other kinds name what goes.
      case 0: return !IsDigit(c);
      case 1: return IsDigit(c);
      case 2: return c == kSpace || c == kNoBreakSpace;
      case 3: return c == u'.';
      case 4: return c == u',';
      case 5: return c == u'(' || c == u')';
      case 6: return c == u'[' || c == u']';
      default: return c == u'{' || c == u'}';
    }
  };
  const int32_t n = GetLength();
  std::u16string kept;
  kept.reserve(size_t(n));
  for (int32_t i = 0; i < n; ++i) {
    if (!deleted(itsText.At(i))) kept.push_back(itsText.At(i));
  }
  // Characters are dropped and never altered, so an equal length means an unchanged text.
  if (int32_t(kept.size()) == n) return false;
  Store(UnicodeString::FromUTF16(kept.data(), kept.size()));
  return true;
}

// ---------------------------------------------------------------------------
// Suffixes, prefixes and extensions

bool xCFStringHandler::HasSuffix(const UnicodeString& other) const {
  // A text that equals the suffix does not count as having it, so RemoveSuffix cannot leave an
  // empty string. HasPrefix follows the same rule.
  if (IsEmpty() || other.IsEmpty() || other.Length() >= GetLength()) return false;
  const int32_t start = GetLength() - other.Length();
  // Anchored at the one offset where the suffix would have to start, so earlier occurrences do not
  // matter.
  return itsText.Find(other, host::kCompareAnchored, start) == start;
}

bool xCFStringHandler::HasPrefix(const UnicodeString& other) const {
  if (IsEmpty() || other.IsEmpty() || other.Length() >= GetLength()) return false;
  return itsText.Find(other, host::kCompareAnchored, 0) == 0;
}

bool xCFStringHandler::RemoveSuffix(const UnicodeString& other) {
  if (!HasSuffix(other)) return false;
  Store(itsText.Substring(0, GetLength() - other.Length()));
  return true;
}

// The resource string, with the extension separator before it when asked;
// null when the resource string is missing.
static UnicodeString ResSuffix(int32_t listId, int32_t index, bool withSeparator) {
  UnicodeString suffix = ResText(listId, index);
  // HasSuffix refuses an empty argument, so a missing resource never matches.
  if (suffix.IsEmpty()) return {};
  if (!withSeparator) return suffix;
  return ResText(kResExtensionSeparator.listId, kResExtensionSeparator.index).Concat(suffix);
}

bool xCFStringHandler::HasResSuffix(int32_t listId, int32_t index, bool withSeparator) const {
  return HasSuffix(ResSuffix(listId, index, withSeparator));
}

bool xCFStringHandler::RemoveResSuffix(int32_t listId, int32_t index) {
  // The extension separator is required here: a name ending in the bare resource text is left as
  // it is.
  return RemoveSuffix(ResSuffix(listId, index, true));
}

bool xCFStringHandler::SplitOffExtension(xCFStringHandler* extension) {
  UnicodeString separator = ResText(kResExtensionSeparator.listId, kResExtensionSeparator.index);
  if (IsEmpty() || separator.IsEmpty()) return false;
  int32_t p = itsText.Find(separator, host::kCompareBackwards);
  if (p < 0) return false;
  // The separator goes with the extension: with "." as separator, "a.b.c" splits into "a.b" and
  // ".c". This runs before the text is shortened, so extension must not be this string.
  if (extension) extension->SetCFString(itsText.Substring(p, GetLength()));
  Store(itsText.Substring(0, p));
  return true;
}

// Removes a suffix together with a number that may follow it. With a blank as word separator and
// the suffix " copy", "Plan copy 2" loses "2", then " copy", and leaves "Plan". The work is done
// on a copy, so a false answer leaves this string as it was.
bool xCFStringHandler::RemoveNumberedSuffix(const UnicodeString& suffix) {
  if (suffix.IsEmpty()) return false;
  xCFStringHandler work(this);
  work.TrimTrailing(true);
  xCFStringHandler lastWord;
  UnicodeString separator = ResText(kResWordSeparator.listId, kResWordSeparator.index);
  const int32_t at = work.GetToken(&lastWord, separator, work.GetLength(), false, 2);
  // No separator, or one at the very start, means there is no earlier word that the suffix could
  // follow.
  if (at <= 0 || lastWord.IsEmpty()) return false;
  // A last word without a positive number stays, as it may belong to the suffix itself.
  if (lastWord.GetNumber() > 0) work.RemoveLastWord(true);
  if (!work.RemoveSuffix(suffix)) return false;
  work.TrimTrailing(true);
  if (work.IsEmpty()) return false;
  Assign(&work);
  return true;
}

// Appends a suffix and shortens the text before it when needed. A positive maximum limits that
// text alone; a negative one, without its sign, limits the whole result, and 0 means 255 for the
// whole.
void xCFStringHandler::AppendSuffixWithinLength(const UnicodeString& suffix, bool withSeparator, bool withMark,
                                                int32_t maximum) {
  UnicodeString separator =
      withSeparator ? ResText(kResExtensionSeparator.listId, kResExtensionSeparator.index) : UnicodeString();
  UnicodeString mark = withMark ? ResText(kResTruncationMark.listId, kResTruncationMark.index) : UnicodeString();
  const int64_t s = suffix.Length();
  const int64_t e = separator.Length();
  const int64_t m = mark.Length();
  int64_t room;
  if (maximum == 0) {
    room = 255 - s - e;
  } else if (maximum < 0) {
    // Widened before the sign changes, as the lowest int32_t has no positive counterpart in 32
    // bits. A maximum of -31 with a suffix of 3 and a separator of 1 leaves room for 27.
    room = -int64_t(maximum) - s - e;
  } else {
    room = maximum;
  }
  if (GetLength() > room) {
    // The mark takes its share of the room: with room 27 and a mark of 1, a text of 40 units keeps
    // 26. A text that fits is not cut and gets no mark.
    int32_t keep = int32_t(std::max<int64_t>(0, room - m));
    // Never keep half of a surrogate pair.
    if (keep > 0 && itsText.At(keep - 1) >= 0xD800 && itsText.At(keep - 1) <= 0xDBFF) --keep;
    Store(itsText.Substring(0, keep));
    if (withMark) AppendCFString(mark);
  }
  if (withSeparator) AppendCFString(separator);
  AppendCFString(suffix);
}

void xCFStringHandler::AppendResSuffixWithinLength(int32_t listId, int32_t index, bool withSeparator,
                                                   bool withMark, int32_t maximum) {
  AppendSuffixWithinLength(ResText(listId, index), withSeparator, withMark, maximum);
}

// ---------------------------------------------------------------------------
// Lists of strings

void CopyStringList(CPtrArray<xCFStringHandler>* destination, const CPtrArray<xCFStringHandler>* source) {
  if (destination == nullptr) return;
  // The old entries go before the source is read, so both arguments being the same list would
  // leave it empty.
  destination->DeleteAll();
  if (source == nullptr) return;
  const int32_t count = source->GetCount();
  for (int32_t i = 1; i <= count; ++i) {
    const xCFStringHandler* s = source->GetItem(i);
    // Each copy is a new string that the destination holds. Null entries are skipped, so later
    // ones move up to lower indexes.
    if (s) destination->Append(new xCFStringHandler(s));
  }
}

int32_t FindStringInList(const CPtrArray<xCFStringHandler>* list, const xCFStringHandler* string,
                         uint32_t options) {
  if (list == nullptr || string == nullptr || list->IsEmpty()) return 0;
  const int32_t count = list->GetCount();
  for (int32_t i = 1; i <= count; ++i) {
    const xCFStringHandler* entry = list->GetItem(i);
    // Compare counts two empty strings as equal, so an empty search string finds the first empty
    // entry. The index is 1-based, which leaves 0 free for not found.
    if (entry && string->Compare(entry, options) == 0) return i;
  }
  return 0;
}

// Answers a new list that the caller owns together with its strings, or null when the text pointer
// or the separator is null.
CPtrArray<xCFStringHandler>* SplitString(const xCFStringHandler* text, const UnicodeString& separator) {
  if (text == nullptr || separator.IsNull()) return nullptr;
  auto* parts = new CPtrArray<xCFStringHandler>(10, true);
  int32_t start = 0;
  // The body runs before the test because GetToken uses 0 both as the first start and as its end
  // signal. An empty text therefore gives one empty part, and "a,b," gives two parts, without an
  // empty third.
  do {
    auto* part = new xCFStringHandler;
    start = text->GetToken(part, separator, start, false, 0);
    parts->Append(part);
  } while (start != 0);
  return parts;
}
