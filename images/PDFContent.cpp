// The drawing work of a placed PDF page: objects and dictionaries read from
// the file's bytes, streams decoded, content operators counted and forms
// followed through the resources.
#include "images/PDFContent.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "foundation/FileReader.h"
#include "images/PlacedPDF.h"

namespace {

using Bytes = std::vector<uint8_t>;
using RefKey = std::pair<int32_t, int32_t>;

bool IsWhite(uint8_t c) { return c == 0 || c == 9 || c == 10 || c == 12 || c == 13 || c == 32; }
bool IsDelimiter(uint8_t c) {
  return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}' || c == '/' ||
         c == '%';
}
int HexValue(uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

int64_t SaturatingAdd(int64_t a, int64_t b) {
  return a > std::numeric_limits<int64_t>::max() - b ? std::numeric_limits<int64_t>::max() : a + b;
}
int64_t SaturatingMultiply(int64_t a, int64_t b) {
  if (a == 0 || b == 0) return 0;
  return a > std::numeric_limits<int64_t>::max() / b ? std::numeric_limits<int64_t>::max() : a * b;
}

// ---------------------------------------------------------------------------
// Tokens of PDF syntax over a range of bytes (the file, or a decoded stream).

enum class Kind { kEnd, kNumber, kName, kString, kArrayOpen, kArrayClose, kDictOpen, kDictClose, kKeyword, kOther };

struct Token {
  Kind kind = Kind::kEnd;
  bool integer = false;
  int64_t value = 0;
  std::string text;  // a name (escapes decoded) or a keyword
};

class Lexer {
 public:
  Lexer(const uint8_t* data, size_t size, size_t at) : itsData(data), itsSize(size), itsAt(std::min(at, size)) {}

  size_t Position() const { return itsAt; }
  void MoveTo(size_t at) { itsAt = std::min(at, itsSize); }

  Token Next() {
    Token t;
    SkipWhiteAndComments();
    if (itsAt >= itsSize) return t;
    const uint8_t c = itsData[itsAt];
    if (c == '/') {
      ++itsAt;
      t.kind = Kind::kName;
      while (itsAt < itsSize && !IsWhite(itsData[itsAt]) && !IsDelimiter(itsData[itsAt])) {
        uint8_t ch = itsData[itsAt++];
        if (ch == '#' && itsAt + 1 < itsSize && HexValue(itsData[itsAt]) >= 0 && HexValue(itsData[itsAt + 1]) >= 0) {
          ch = uint8_t(HexValue(itsData[itsAt]) * 16 + HexValue(itsData[itsAt + 1]));
          itsAt += 2;
        }
        if (t.text.size() < 256) t.text += char(ch);
      }
    } else if (c == '(') {
      t.kind = Kind::kString;
      ++itsAt;
      int nesting = 1;
      while (itsAt < itsSize && nesting > 0) {
        const uint8_t ch = itsData[itsAt++];
        if (ch == '\\') {
          if (itsAt < itsSize) ++itsAt;
        } else if (ch == '(') {
          ++nesting;
        } else if (ch == ')') {
          --nesting;
        }
      }
    } else if (c == '<') {
      if (itsAt + 1 < itsSize && itsData[itsAt + 1] == '<') {
        t.kind = Kind::kDictOpen;
        itsAt += 2;
      } else {
        t.kind = Kind::kString;
        ++itsAt;
        while (itsAt < itsSize && itsData[itsAt] != '>') ++itsAt;
        if (itsAt < itsSize) ++itsAt;
      }
    } else if (c == '>') {
      if (itsAt + 1 < itsSize && itsData[itsAt + 1] == '>') {
        t.kind = Kind::kDictClose;
        itsAt += 2;
      } else {
        t.kind = Kind::kOther;
        ++itsAt;
      }
    } else if (c == '[' || c == ']') {
      t.kind = c == '[' ? Kind::kArrayOpen : Kind::kArrayClose;
      ++itsAt;
    } else if (IsDelimiter(c)) {
      t.kind = Kind::kOther;  // a stray ')', '{' or '}'
      ++itsAt;
    } else if ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.') {
      t.kind = Kind::kNumber;
      t.integer = true;
      bool negative = false, digits = false;
      if (c == '+' || c == '-') {
        negative = c == '-';
        ++itsAt;
      }
      while (itsAt < itsSize) {
        const uint8_t ch = itsData[itsAt];
        if (ch >= '0' && ch <= '9') {
          digits = true;
          if (t.integer) t.value = t.value > (std::numeric_limits<int64_t>::max() - 9) / 10 ? t.value : t.value * 10 + (ch - '0');
        } else if (ch == '.') {
          t.integer = false;
        } else {
          break;
        }
        ++itsAt;
      }
      if (!digits) t.integer = false;
      if (negative) t.value = -t.value;
    } else {
      t.kind = Kind::kKeyword;
      while (itsAt < itsSize && !IsWhite(itsData[itsAt]) && !IsDelimiter(itsData[itsAt])) {
        if (t.text.size() < 64) t.text += char(itsData[itsAt]);
        ++itsAt;
      }
    }
    return t;
  }

 private:
  void SkipWhiteAndComments() {
    while (itsAt < itsSize) {
      if (IsWhite(itsData[itsAt])) {
        ++itsAt;
      } else if (itsData[itsAt] == '%') {
        while (itsAt < itsSize && itsData[itsAt] != '\n' && itsData[itsAt] != '\r') ++itsAt;
      } else {
        return;
      }
    }
  }

  const uint8_t* itsData;
  size_t itsSize;
  size_t itsAt;
};

// ---------------------------------------------------------------------------
// Objects of the file

// A value as far as the measuring needs it: numbers, names, references,
// and where a dictionary's or an array's entries start.
struct Value {
  enum Type { kNone, kNumber, kName, kRef, kDict, kArray, kOther } type = kNone;
  bool integer = false;
  int64_t number = 0;
  std::string name;
  PDFObjectRef ref;
  size_t at = 0;  // a dictionary's or array's first entry
};

class File {
 public:
  explicit File(SizedBlock block)
      : itsBlock(block),
        itsData(static_cast<const uint8_t*>(block)),
        itsSize(block != nullptr ? size_t(GetBlockSize(block)) : 0) {
    itsReader.AttachHandle(&itsBlock);
  }
  ~File() { itsReader.AttachHandle(nullptr); }
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  const uint8_t* Data() const { return itsData; }
  size_t Size() const { return itsSize; }

  // The value at the lexer; nested dictionaries and arrays are passed over.
  bool Read(Lexer* lexer, Value* out) const {
    *out = Value();
    const Token t = lexer->Next();
    switch (t.kind) {
      case Kind::kNumber: {
        out->type = Value::kNumber;
        out->integer = t.integer;
        out->number = t.value;
        if (!t.integer || t.value < 0 || t.value > std::numeric_limits<int32_t>::max()) return true;
        // "n g R" is a reference.
        const size_t after = lexer->Position();
        const Token generation = lexer->Next();
        if (generation.kind == Kind::kNumber && generation.integer && generation.value >= 0 &&
            generation.value <= std::numeric_limits<int32_t>::max()) {
          const Token r = lexer->Next();
          if (r.kind == Kind::kKeyword && r.text == "R") {
            out->type = Value::kRef;
            out->ref = PDFObjectRef{int32_t(t.value), int32_t(generation.value)};
            return true;
          }
        }
        lexer->MoveTo(after);
        return true;
      }
      case Kind::kName:
        out->type = Value::kName;
        out->name = t.text;
        return true;
      case Kind::kDictOpen:
        out->type = Value::kDict;
        out->at = lexer->Position();
        return SkipNested(lexer, Kind::kDictClose);
      case Kind::kArrayOpen:
        out->type = Value::kArray;
        out->at = lexer->Position();
        return SkipNested(lexer, Kind::kArrayClose);
      case Kind::kEnd:
        return false;
      case Kind::kString:
        out->type = Value::kOther;
        return true;
      case Kind::kKeyword:
        out->type = Value::kOther;
        if (t.text != "true" && t.text != "false" && t.text != "null") itsMalformed = true;
        return true;
      default:
        out->type = Value::kOther;  // a stray delimiter
        itsMalformed = true;
        return true;
    }
  }

  // The value of key in the dictionary whose entries start at `at`. Read
  // to its end: a dictionary that is not one (a key that is no name, a key
  // twice, no end) marks the file malformed, since what the renderer makes
  // of it (it passes over such tokens and reads on) is not known here.
  bool Get(size_t at, const char* key, Value* out) const {
    Lexer lexer(itsData, itsSize, at);
    bool found = false;
    for (;;) {
      const Token name = lexer.Next();
      if (name.kind == Kind::kDictClose) return found;
      Value value;
      if (name.kind != Kind::kName || !Read(&lexer, &value)) {
        itsMalformed = true;
        return found;
      }
      if (name.text == key) {
        if (found) itsMalformed = true;
        *out = value;
        found = true;
      }
    }
  }

  // Whether a dictionary or value read so far was not one.
  bool Malformed() const { return itsMalformed; }

  // The entries of the array whose first entry starts at `at`.
  bool Items(size_t at, std::vector<Value>* items) const {
    Lexer lexer(itsData, itsSize, at);
    items->clear();
    for (;;) {
      const size_t before = lexer.Position();
      const Token peek = lexer.Next();
      if (peek.kind == Kind::kArrayClose) return true;
      if (peek.kind == Kind::kEnd) return false;
      lexer.MoveTo(before);
      Value value;
      if (!Read(&lexer, &value)) return false;
      items->push_back(value);
    }
  }

  // Where an object's value starts; -1 when it cannot be found. The
  // definition the cross-reference sections name must be the object's last
  // in the file: the renderer takes the last one when it rebuilds a damaged
  // file's cross-references, and a file where the two differ is marked
  // malformed.
  int64_t Find(PDFObjectRef ref) {
    const auto found = itsFound.find({ref.number, ref.generation});
    if (found != itsFound.end()) return found->second;
    const int64_t at = FindPDFObject(&itsReader, ref);
    itsFound[{ref.number, ref.generation}] = at;
    if (at >= 0) {
      if (itsLastDefinitions.empty()) IndexDefinitions();
      const auto last = itsLastDefinitions.find({ref.number, ref.generation});
      // (The header reader takes the white space after "obj" too.)
      if (last == itsLastDefinitions.end() || last->second + 1 != size_t(at)) itsMalformed = true;
    }
    return at;
  }

  // The value itself, or the value of the object it refers to (one step).
  bool Resolve(const Value& value, Value* out) {
    if (value.type != Value::kRef) {
      *out = value;
      return true;
    }
    const int64_t at = Find(value.ref);
    if (at < 0) return false;
    Lexer lexer(itsData, itsSize, size_t(at));
    return Read(&lexer, out) && out->type != Value::kRef;
  }

 private:
  bool SkipNested(Lexer* lexer, Kind close) const {
    std::vector<Kind> open{close};
    while (!open.empty()) {
      const Token t = lexer->Next();
      if (t.kind == Kind::kEnd) return false;
      if (t.kind == Kind::kDictOpen) open.push_back(Kind::kDictClose);
      if (t.kind == Kind::kArrayOpen) open.push_back(Kind::kArrayClose);
      if (t.kind == Kind::kDictClose || t.kind == Kind::kArrayClose) {
        if (t.kind != open.back()) return false;
        open.pop_back();
      }
    }
    return true;
  }

  // Every "n g obj" of the file: where the last of each object's ends.
  void IndexDefinitions() {
    itsLastDefinitions[{-1, -1}] = 0;  // (indexed)
    static const char kObj[] = "obj";
    for (const uint8_t* p = itsData; p + 3 <= itsData + itsSize; ++p) {
      p = std::search(p, itsData + itsSize, kObj, kObj + 3);
      if (p + 3 > itsData + itsSize) break;
      const size_t end = size_t(p - itsData) + 3;
      if (end < itsSize && !IsWhite(itsData[end]) && !IsDelimiter(itsData[end])) continue;
      // Backwards: white space, the generation, white space, the number.
      size_t i = size_t(p - itsData);
      auto digitsBefore = [&](int64_t* value) {
        size_t start = i;
        while (start > 0 && itsData[start - 1] >= '0' && itsData[start - 1] <= '9' && i - start < 10) --start;
        if (start == i) return false;
        *value = 0;
        for (size_t k = start; k < i; ++k) *value = *value * 10 + (itsData[k] - '0');
        i = start;
        return true;
      };
      auto whiteBefore = [&] {
        const size_t from = i;
        while (i > 0 && IsWhite(itsData[i - 1])) --i;
        return i < from;
      };
      int64_t number = 0, generation = 0;
      if (!whiteBefore() || !digitsBefore(&generation) || !whiteBefore() || !digitsBefore(&number)) continue;
      if (i > 0 && !IsWhite(itsData[i - 1]) && !IsDelimiter(itsData[i - 1])) continue;
      if (number > std::numeric_limits<int32_t>::max() || generation > std::numeric_limits<int32_t>::max()) continue;
      itsLastDefinitions[{int32_t(number), int32_t(generation)}] = end;
    }
  }

  SizedBlock itsBlock;
  const uint8_t* itsData;
  size_t itsSize;
  XFileReader itsReader;
  std::map<RefKey, int64_t> itsFound;
  std::map<RefKey, size_t> itsLastDefinitions;
  mutable bool itsMalformed = false;
};

// ---------------------------------------------------------------------------
// Stream filters: each decodes into out, false on data it cannot decode or
// past kMaxPDFStreamBytes. Like the renderer, a Flate stream that breaks off
// keeps what it decoded.

bool Room(const Bytes& out, size_t more) { return out.size() + more <= size_t(kMaxPDFStreamBytes); }

bool Inflate(const Bytes& in, Bytes* out) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return false;
  z.next_in = const_cast<Bytef*>(in.data());
  z.avail_in = uInt(std::min<size_t>(in.size(), std::numeric_limits<uInt>::max()));
  uint8_t chunk[65536];
  bool ok = true;
  for (;;) {
    z.next_out = chunk;
    z.avail_out = sizeof chunk;
    const int status = inflate(&z, Z_NO_FLUSH);
    const size_t made = sizeof chunk - z.avail_out;
    if (!Room(*out, made)) {
      ok = false;
      break;
    }
    out->insert(out->end(), chunk, chunk + made);
    if (status == Z_STREAM_END || status != Z_OK || (made == 0 && z.avail_in == 0)) break;
  }
  inflateEnd(&z);
  return ok;
}

bool AsciiHex(const Bytes& in, Bytes* out) {
  int high = -1;
  for (const uint8_t c : in) {
    if (c == '>') break;
    const int v = HexValue(c);
    if (v < 0) {
      if (IsWhite(c)) continue;
      return false;
    }
    if (high < 0) {
      high = v;
    } else {
      if (!Room(*out, 1)) return false;
      out->push_back(uint8_t(high * 16 + v));
      high = -1;
    }
  }
  if (high >= 0) {
    if (!Room(*out, 1)) return false;
    out->push_back(uint8_t(high * 16));
  }
  return true;
}

bool Ascii85(const Bytes& in, Bytes* out) {
  uint32_t group[5];
  int n = 0;
  auto flush = [&](int count) {
    for (int i = count; i < 5; ++i) group[i] = 84;
    uint64_t v = 0;
    for (int i = 0; i < 5; ++i) v = v * 85 + group[i];
    if (v > 0xFFFFFFFFu || !Room(*out, 4)) return false;
    for (int i = 0; i < count - 1; ++i) out->push_back(uint8_t(v >> (24 - 8 * i)));
    return true;
  };
  for (size_t i = 0; i < in.size(); ++i) {
    const uint8_t c = in[i];
    if (IsWhite(c)) continue;
    if (c == '~') break;
    if (c == 'z' && n == 0) {
      if (!Room(*out, 4)) return false;
      out->insert(out->end(), 4, 0);
      continue;
    }
    if (c < '!' || c > 'u') return false;
    group[n++] = c - '!';
    if (n == 5) {
      if (!flush(5)) return false;
      n = 0;
    }
  }
  if (n == 1) return false;
  return n == 0 || flush(n);
}

bool RunLength(const Bytes& in, Bytes* out) {
  size_t i = 0;
  while (i < in.size()) {
    const uint8_t length = in[i++];
    if (length == 128) break;
    if (length < 128) {
      const size_t count = std::min<size_t>(size_t(length) + 1, in.size() - i);
      if (!Room(*out, count)) return false;
      out->insert(out->end(), in.begin() + std::ptrdiff_t(i), in.begin() + std::ptrdiff_t(i + count));
      i += count;
    } else {
      if (i >= in.size()) break;
      if (!Room(*out, 257 - length)) return false;
      out->insert(out->end(), 257 - length, in[i++]);
    }
  }
  return true;
}

bool Lzw(const Bytes& in, bool earlyChange, Bytes* out) {
  std::vector<std::pair<int32_t, uint8_t>> table;  // prefix code, last byte
  std::vector<uint8_t> string;
  auto reset = [&] {
    table.assign(258, {-1, 0});
    for (int i = 0; i < 256; ++i) table[size_t(i)] = {-1, uint8_t(i)};
  };
  auto expand = [&](int32_t code) {
    string.clear();
    for (int32_t c = code; c >= 0; c = table[size_t(c)].first) string.push_back(table[size_t(c)].second);
    std::reverse(string.begin(), string.end());
  };
  reset();
  int bits = 9;
  uint32_t buffer = 0;
  int held = 0;
  int32_t previous = -1;
  size_t i = 0;
  for (;;) {
    while (held < bits && i < in.size()) {
      buffer = (buffer << 8) | in[i++];
      held += 8;
    }
    if (held < bits) break;
    const int32_t code = int32_t((buffer >> (held - bits)) & ((1u << bits) - 1));
    held -= bits;
    if (code == 256) {
      reset();
      bits = 9;
      previous = -1;
      continue;
    }
    if (code == 257) break;
    if (previous < 0) {
      if (code > 255) return false;
      expand(code);
    } else {
      // A full table needs a clear code (what else may follow is read
      // differently by different decoders).
      if (table.size() >= 4096) return false;
      if (size_t(code) < table.size()) {
        expand(code);
      } else if (size_t(code) == table.size()) {
        expand(previous);
        string.push_back(string.front());
      } else {
        return false;
      }
      table.push_back({previous, string.front()});
    }
    if (!Room(*out, string.size())) return false;
    out->insert(out->end(), string.begin(), string.end());
    previous = code;
    const size_t next = table.size() + (earlyChange ? 1 : 0);
    bits = next >= 2048 ? 12 : next >= 1024 ? 11 : next >= 512 ? 10 : 9;
  }
  return true;
}

// ---------------------------------------------------------------------------
// What a stream holds for the measuring: its operators and the names it
// draws with Do, how often each.

struct Summary {
  bool readable = false;
  bool form = true;                 // a content stream, or an XObject of subtype Form
  int64_t resourcesAt = -1;         // its own resources dictionary's entries
  int64_t operators = 0;
  std::map<std::string, int64_t> drawn;
};

// After "BI": the inline image's entries up to "ID", then its data, passed
// over as the renderer passes it: the one byte after "ID", the bytes of
// the image (rows of width x components x bits, rounded up to bytes, for
// each of its height), and everything up to and including the first "EI"
// after them. False for an image whose data length is not known here (a
// filter, a length given, a colour space from the resources, sizes not
// given): where the renderer goes on reading would be a guess.
bool SkipInlineImage(const Bytes& content, Lexer* lexer) {
  int64_t width = -1, height = -1, bits = -1, components = -1;
  bool mask = false;
  for (;;) {
    const Token key = lexer->Next();
    if (key.kind == Kind::kKeyword && key.text == "ID") break;
    if (key.kind != Kind::kName) return false;
    const size_t before = lexer->Position();
    const Token value = lexer->Next();
    const std::string& k = key.text;
    if (k == "W" || k == "Width") {
      width = value.kind == Kind::kNumber && value.integer ? value.value : -1;
    } else if (k == "H" || k == "Height") {
      height = value.kind == Kind::kNumber && value.integer ? value.value : -1;
    } else if (k == "BPC" || k == "BitsPerComponent") {
      bits = value.kind == Kind::kNumber && value.integer ? value.value : -1;
    } else if (k == "IM" || k == "ImageMask") {
      mask = value.kind == Kind::kKeyword && value.text == "true";
    } else if (k == "CS" || k == "ColorSpace") {
      if (value.kind == Kind::kName) {
        const std::string& cs = value.text;
        components = (cs == "G" || cs == "DeviceGray" || cs == "I" || cs == "Indexed")  ? 1
                     : (cs == "RGB" || cs == "DeviceRGB")                                ? 3
                     : (cs == "CMYK" || cs == "DeviceCMYK")                              ? 4
                                                                                          : -1;
      } else if (value.kind == Kind::kArrayOpen) {
        const Token base = lexer->Next();
        components = base.kind == Kind::kName && (base.text == "I" || base.text == "Indexed") ? 1 : -1;
        int nesting = 1;
        while (nesting > 0) {
          const Token t = lexer->Next();
          if (t.kind == Kind::kEnd) return false;
          if (t.kind == Kind::kArrayOpen) ++nesting;
          if (t.kind == Kind::kArrayClose) --nesting;
        }
      } else {
        return false;
      }
    } else if (k == "F" || k == "Filter" || k == "L" || k == "Length") {
      return false;
    } else if (value.kind == Kind::kArrayOpen || value.kind == Kind::kDictOpen) {
      // /D, /DP and others: passed over whole.
      const Kind close = value.kind == Kind::kArrayOpen ? Kind::kArrayClose : Kind::kDictClose;
      int nesting = 1;
      while (nesting > 0) {
        const Token t = lexer->Next();
        if (t.kind == Kind::kEnd) return false;
        if (t.kind == value.kind) ++nesting;
        if (t.kind == close) --nesting;
      }
    } else if (value.kind == Kind::kEnd) {
      return false;
    } else if (value.kind == Kind::kKeyword && value.text == "ID") {
      lexer->MoveTo(before);
    }
  }
  if (mask) {
    components = 1;
    bits = 1;
  }
  if (width < 1 || height < 1 || components < 1 || !(bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 16))
    return false;
  const uint64_t row = (uint64_t(width) * uint64_t(components) * uint64_t(bits) + 7) / 8;
  const uint64_t bytes = row > content.size() || uint64_t(height) > content.size() ? content.size() : row * uint64_t(height);
  size_t at = lexer->Position() + 1;
  at = bytes >= content.size() - std::min(at, content.size()) ? content.size() : at + size_t(bytes);
  while (at + 1 < content.size() && !(content[at] == 'E' && content[at + 1] == 'I')) ++at;
  lexer->MoveTo(at + 2);
  return true;
}

bool CountOperators(const Bytes& content, Summary* summary) {
  Lexer lexer(content.data(), content.size(), 0);
  std::string lastName;
  bool haveName = false;
  int nesting = 0;  // arrays and dictionaries among the operands
  for (;;) {
    const Token t = lexer.Next();
    if (t.kind == Kind::kEnd) break;
    switch (t.kind) {
      case Kind::kArrayOpen:
      case Kind::kDictOpen:
        ++nesting;
        break;
      case Kind::kArrayClose:
      case Kind::kDictClose:
        if (nesting > 0) --nesting;
        break;
      case Kind::kName:
        if (nesting == 0) {
          lastName = t.text;
          haveName = true;
        }
        break;
      case Kind::kKeyword:
        if (t.text == "true" || t.text == "false" || t.text == "null") break;  // operands
        nesting = 0;
        summary->operators = SaturatingAdd(summary->operators, 1);
        if (t.text == "Do" && haveName) ++summary->drawn[lastName];
        if (t.text == "BI" && !SkipInlineImage(content, &lexer)) return false;
        haveName = false;
        break;
      default:
        break;
    }
  }
  return true;
}

class Measure {
 public:
  explicit Measure(SizedBlock block) : itsFile(block) {}

  PDFDrawingWork Page(const PDFPageInfo& info) {
    PDFDrawingWork work;
    Value dict;
    if (!Object(info.page, &dict) || dict.type != Value::kDict) return work;
    // The resources as the node that holds them says, read strictly.
    int64_t resources = -1;
    if (info.resources.number >= 0) {
      Value node, value;
      if (!Object(info.resources, &node) || node.type != Value::kDict || !itsFile.Get(node.at, "Resources", &value))
        return work;
      resources = Dictionary(value);
    }
    Value contents;
    std::vector<PDFObjectRef> streams;
    if (itsFile.Get(dict.at, "Contents", &contents)) {
      if (contents.type == Value::kRef) {
        // One stream, or an array that is an object of its own.
        Value array;
        const int64_t at = itsFile.Find(contents.ref);
        Lexer lexer(itsFile.Data(), itsFile.Size(), size_t(std::max<int64_t>(at, 0)));
        if (at < 0 || !itsFile.Read(&lexer, &array)) return work;
        if (array.type == Value::kArray)
          contents = array;
        else
          streams.push_back(contents.ref);
      }
      if (contents.type == Value::kArray) {
        std::vector<Value> items;
        if (!itsFile.Items(contents.at, &items)) return work;
        for (const Value& item : items) {
          if (item.type != Value::kRef) return work;
          streams.push_back(item.ref);
        }
      } else if (contents.type != Value::kRef) {
        return work;
      }
    }
    for (const PDFObjectRef& stream : streams) {
      const Cost cost = Drawn(stream, resources, false, 0);
      work.drawnOperators = SaturatingAdd(work.drawnOperators, cost.operators);
      work.formDraws = SaturatingAdd(work.formDraws, cost.formDraws);
    }
    work.readable = itsReadable && !itsFile.Malformed();
    work.streamOperators = itsStreamOperators;
    work.forms = int64_t(itsForms.size());
    return work;
  }

 private:
  // The object's value; its dictionary's entries start at out->at.
  bool Object(PDFObjectRef ref, Value* out) {
    const int64_t at = itsFile.Find(ref);
    if (at < 0) return false;
    Lexer lexer(itsFile.Data(), itsFile.Size(), size_t(at));
    return itsFile.Read(&lexer, out);
  }

  // The entries of the dictionary that the value is or refers to; -1 for
  // anything else.
  int64_t Dictionary(const Value& value) {
    Value resolved;
    if (!itsFile.Resolve(value, &resolved) || resolved.type != Value::kDict) return -1;
    return int64_t(resolved.at);
  }

  // The stream's data as the file holds it: /Length bytes after "stream",
  // with "endstream" after them.
  bool RawData(const Value& dict, Lexer* after, Bytes* out) {
    const Token keyword = after->Next();
    if (keyword.kind != Kind::kKeyword || keyword.text != "stream") return false;
    const uint8_t* data = itsFile.Data();
    const size_t size = itsFile.Size();
    size_t start = after->Position();
    if (start < size && data[start] == '\r') ++start;
    if (start < size && data[start] == '\n') ++start;
    Value length, resolved;
    int64_t n = -1;
    if (itsFile.Get(dict.at, "Length", &length) && itsFile.Resolve(length, &resolved) &&
        resolved.type == Value::kNumber && resolved.integer && resolved.number >= 0)
      n = resolved.number;
    // A length that does not end at "endstream" (or none) is a guess for
    // the renderer too, which then reads thousands of bytes past it, into
    // the objects after the stream: such a stream cannot be measured.
    if (n < 0 || uint64_t(n) > size - start) return false;
    size_t at = start + size_t(n);
    while (at < size && IsWhite(data[at])) ++at;
    if (size - at < 9 || std::memcmp(data + at, "endstream", 9) != 0) return false;
    out->assign(data + start, data + start + size_t(n));
    return true;
  }

  // Decodes the data through the stream's filters, in order.
  bool Decode(const Value& dict, Bytes* data) {
    Value filter, resolved;
    if (!itsFile.Get(dict.at, "Filter", &filter)) return true;
    if (!itsFile.Resolve(filter, &resolved)) return false;
    std::vector<Value> names;
    if (resolved.type == Value::kName) {
      names.push_back(resolved);
    } else if (resolved.type == Value::kArray) {
      std::vector<Value> items;
      if (!itsFile.Items(resolved.at, &items)) return false;
      for (const Value& item : items) {
        Value name;
        if (!itsFile.Resolve(item, &name) || name.type != Value::kName) return false;
        names.push_back(name);
      }
    } else if (resolved.type != Value::kOther) {
      return false;
    }
    // Parameters: a predictor is not undone here (content streams never
    // use one); LZW's early change is.
    bool earlyChange = true;
    Value parameters;
    if (itsFile.Get(dict.at, "DecodeParms", &parameters)) {
      std::vector<int64_t> dictionaries;
      Value given;
      if (!itsFile.Resolve(parameters, &given)) return false;
      if (given.type == Value::kDict) dictionaries.push_back(int64_t(given.at));
      if (given.type == Value::kArray) {
        std::vector<Value> items;
        if (!itsFile.Items(given.at, &items)) return false;
        for (const Value& item : items) {
          const int64_t at = Dictionary(item);
          if (at >= 0) dictionaries.push_back(at);
        }
      }
      for (const int64_t at : dictionaries) {
        Value v;
        if (itsFile.Get(size_t(at), "Predictor", &v) && v.type == Value::kNumber && v.number > 1) return false;
        if (itsFile.Get(size_t(at), "EarlyChange", &v) && v.type == Value::kNumber && v.number == 0)
          earlyChange = false;
      }
    }
    for (const Value& name : names) {
      Bytes out;
      const std::string& n = name.name;
      bool ok;
      if (n == "FlateDecode" || n == "Fl")
        ok = Inflate(*data, &out);
      else if (n == "LZWDecode" || n == "LZW")
        ok = Lzw(*data, earlyChange, &out);
      else if (n == "ASCIIHexDecode" || n == "AHx")
        ok = AsciiHex(*data, &out);
      else if (n == "ASCII85Decode" || n == "A85")
        ok = Ascii85(*data, &out);
      else if (n == "RunLengthDecode" || n == "RL")
        ok = RunLength(*data, &out);
      else
        ok = false;
      if (!ok) return false;
      data->swap(out);
    }
    return true;
  }

  const Summary& Read(PDFObjectRef ref, bool asForm) {
    const auto key = std::make_pair(RefKey{ref.number, ref.generation}, asForm);
    const auto found = itsSummaries.find(key);
    if (found != itsSummaries.end()) return found->second;
    Summary& summary = itsSummaries[key];
    const int64_t at = itsFile.Find(ref);
    if (at < 0) return summary;
    Lexer lexer(itsFile.Data(), itsFile.Size(), size_t(at));
    Value dict;
    if (!itsFile.Read(&lexer, &dict) || dict.type != Value::kDict) return summary;
    if (asForm) {
      // Only forms are drawn by Do with content of their own; an image (or
      // a stream of no subtype, which the renderer refuses) adds nothing.
      Value subtype;
      summary.form = itsFile.Get(dict.at, "Subtype", &subtype) && subtype.type == Value::kName &&
                     subtype.name == "Form";
      if (!summary.form) {
        summary.readable = true;
        return summary;
      }
      Value resources;
      if (itsFile.Get(dict.at, "Resources", &resources)) summary.resourcesAt = Dictionary(resources);
    }
    Bytes data;
    if (!RawData(dict, &lexer, &data) || !Decode(dict, &data) || !CountOperators(data, &summary)) return summary;
    summary.readable = true;
    itsStreamOperators = SaturatingAdd(itsStreamOperators, summary.operators);
    return summary;
  }

  // The form XObject the name stands for in the resources; false when the
  // resources name none (the renderer then draws nothing).
  bool XObject(int64_t resources, const std::string& name, PDFObjectRef* ref) {
    if (resources < 0) return false;
    auto dict = itsXObjects.find(resources);
    if (dict == itsXObjects.end()) {
      Value xobjects;
      int64_t at = -1;
      if (itsFile.Get(size_t(resources), "XObject", &xobjects)) at = Dictionary(xobjects);
      dict = itsXObjects.emplace(resources, at).first;
    }
    Value value;
    if (dict->second < 0 || !itsFile.Get(size_t(dict->second), name.c_str(), &value) || value.type != Value::kRef)
      return false;
    *ref = value.ref;
    return true;
  }

  // What drawing a stream costs: its operators and those of everything it
  // draws, and the forms it draws, each drawing counted.
  struct Cost {
    int64_t operators = 0;
    int64_t formDraws = 0;
  };

  // The cost of the stream, read with the resources given when it has none
  // of its own.
  Cost Drawn(PDFObjectRef ref, int64_t resources, bool asForm, int32_t depth) {
    const RefKey key{ref.number, ref.generation};
    if (depth > kMaxPDFFormDepth || itsDrawing.count(key) != 0) {
      itsReadable = false;  // a form that draws itself would never end
      return Cost{};
    }
    const Summary& summary = Read(ref, asForm);
    if (!summary.readable) {
      itsReadable = false;
      return Cost{};
    }
    if (!summary.form) return Cost{};
    const int64_t own = summary.resourcesAt >= 0 ? summary.resourcesAt : resources;
    const auto memo = std::make_pair(std::make_pair(key, asForm), own);
    const auto done = itsDrawn.find(memo);
    if (done != itsDrawn.end()) return done->second;
    itsDrawing.insert(key);
    Cost total{summary.operators, 0};
    for (const auto& [name, times] : summary.drawn) {
      PDFObjectRef form;
      if (!XObject(own, name, &form)) continue;
      const Cost child = Drawn(form, own, true, depth + 1);
      if (!itsReadable) break;
      if (!Read(form, true).form) continue;  // an image
      itsForms.insert({form.number, form.generation});
      total.operators = SaturatingAdd(total.operators, SaturatingMultiply(times, child.operators));
      total.formDraws = SaturatingAdd(total.formDraws, SaturatingMultiply(times, SaturatingAdd(child.formDraws, 1)));
    }
    itsDrawing.erase(key);
    itsDrawn[memo] = total;
    return total;
  }

  File itsFile;
  bool itsReadable = true;
  int64_t itsStreamOperators = 0;
  std::map<std::pair<RefKey, bool>, Summary> itsSummaries;
  std::map<int64_t, int64_t> itsXObjects;  // resources -> their XObject dictionary
  std::map<std::pair<std::pair<RefKey, bool>, int64_t>, Cost> itsDrawn;
  std::set<RefKey> itsDrawing;
  std::set<RefKey> itsForms;  // the forms drawn, each once
};

}  // namespace

PDFDrawingWork MeasurePDFPageDrawing(SizedBlock file, const PDFPageInfo& info) {
  if (file == nullptr || GetBlockSize(file) <= 0 || info.page.number < 0) return PDFDrawingWork{};
  Measure measure(file);
  return measure.Page(info);
}

bool IsPDFPageDrawable(const PDFDrawingWork& work) {
  const int64_t operators =
      work.drawnOperators > work.streamOperators ? work.drawnOperators - work.streamOperators : 0;
  const int64_t draws = work.formDraws > work.forms ? work.formDraws - work.forms : 0;
  return work.readable && operators <= kMaxPDFRepeatedOperators && draws <= kMaxPDFRepeatedFormDraws;
}
