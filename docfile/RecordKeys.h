#pragma once
// The keys of the native file's records, kept in tables: each key with the
// field it stands for, how its value is read and written, and when the
// writer writes it. A record's reader finds the key of a token in its table
// (KeyIndex) and reads the value into the field (ReadValue); its writer goes
// through the table in order (WriteRecordKeys). A key that stands for more
// than one number (a paint, a text, a link, pixels, a place where the record
// writes something of its own) carries an action of the record's own, which
// the record's code carries out when the key is read, and at its place when
// the record is written.
//
// The small writing pieces every record shares are here too: a key on a line
// of its own, with a whole number or with a number of up to ten decimals.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <unordered_map>

#include "elements/ElementWalks.h"
#include "foundation/FileReader.h"

namespace recordkeys {

inline constexpr char kCR = 13;

inline bool IsToken(const char* token, const char* key) { return std::strcmp(token, key) == 0; }

// CR and the key.
inline void WriteKey(XFileReader* w, const char* key) { w->WriteText(key, kCR, 0); }
// The key and a whole number after a blank.
inline void WriteWholeKey(XFileReader* w, const char* key, double value) {
  WriteKey(w, key);
  w->WriteNumber(' ', 0, 0, value);
}
// The key and a number of up to ten decimals after a blank.
inline void WriteNumberKey(XFileReader* w, const char* key, double value) {
  WriteKey(w, key);
  w->WriteNumber(' ', 0, 10, value);
}

// How a value is read and written.
enum class ValueType : uint8_t {
  kInt,          // 32-bit integer, written whole
  kLong,         // 64-bit integer, written whole
  kNumber,       // number, written with up to ten decimals
  kFlag,         // 8-bit flag, read as the low 8 bits of an integer
  kIntAsNumber,  // 32-bit integer read as a number and truncated
};

// When a key is written. Values compare unequal when not ==, so a NaN
// always differs and is never 0.
enum class WriteRule : uint8_t {
  kDiffers,      // the field differs from the record's default
  kNotZero,      // the value is not 0
  kAboveZero,    // the value is above 0
  kAlways,
  kOnlyZero,     // only a value of 0 (the default is 1)
  kOnlyOne,      // only a value of 1
  kRepeatsPair,  // not 1: this key and the next one's together
  kInPair,       // only with the key before it
  kByCaller,     // the record's own code writes what stands at the key's place
  kNever,        // read only: an older form, or a key that another key's action writes
};

template <class R>
struct ValueKey {
  const char* key;  // null for a place of the writer's alone
  ValueType type;
  WriteRule rule;
  int32_t R::*i;
  double R::*d;
  uint8_t R::*f;
  int64_t R::*l;
  // Set on reading besides the field: the value times factor, or divided
  // by divisor (as the element computes its companions, to the bit).
  double R::*companion;
  double factor;
  double divisor;
  // 0 for a value; otherwise the record code's own action for the key.
  int16_t action;
};

template <class R>
constexpr ValueKey<R> IntKey(const char* key, int32_t R::*member, WriteRule rule = WriteRule::kDiffers) {
  return {key, ValueType::kInt, rule, member, nullptr, nullptr, nullptr, nullptr, 0, 0, 0};
}
template <class R>
constexpr ValueKey<R> LongKey(const char* key, int64_t R::*member, WriteRule rule = WriteRule::kDiffers) {
  return {key, ValueType::kLong, rule, nullptr, nullptr, nullptr, member, nullptr, 0, 0, 0};
}
template <class R>
constexpr ValueKey<R> NumberKey(const char* key, double R::*member, WriteRule rule = WriteRule::kDiffers) {
  return {key, ValueType::kNumber, rule, nullptr, member, nullptr, nullptr, nullptr, 0, 0, 0};
}
template <class R>
constexpr ValueKey<R> FlagKey(const char* key, uint8_t R::*member, WriteRule rule = WriteRule::kDiffers) {
  return {key, ValueType::kFlag, rule, nullptr, nullptr, member, nullptr, nullptr, 0, 0, 0};
}
// A key the record's code reads, and writes at its place unless told it
// never does.
template <class R>
constexpr ValueKey<R> ActionKey(const char* key, int16_t action, WriteRule rule = WriteRule::kByCaller) {
  return {key, ValueType::kInt, rule, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, action};
}
// A place in the writing order without a key of its own.
template <class R>
constexpr ValueKey<R> PlaceKey(int16_t action) {
  return ActionKey<R>(nullptr, action);
}

// The value of the key's field as a number.
template <class R>
double ValueOf(const ValueKey<R>& k, const R& r) {
  switch (k.type) {
    case ValueType::kInt:
    case ValueType::kIntAsNumber:
      return r.*k.i;
    case ValueType::kLong:
      return static_cast<double>(r.*k.l);
    case ValueType::kNumber:
      return r.*k.d;
    case ValueType::kFlag:
      return r.*k.f;
  }
  return 0;
}

template <class R>
bool ValueDiffers(const ValueKey<R>& k, const R& r, const R& defaults) {
  switch (k.type) {
    case ValueType::kInt:
    case ValueType::kIntAsNumber:
      return r.*k.i != defaults.*k.i;
    case ValueType::kLong:
      return r.*k.l != defaults.*k.l;
    case ValueType::kNumber:
      return !(r.*k.d == defaults.*k.d);
    case ValueType::kFlag:
      return r.*k.f != defaults.*k.f;
  }
  return false;
}

// The key and the field's value, under the key's name or another (a key
// made at run time).
template <class R>
void WriteValue(XFileReader* w, const char* key, const ValueKey<R>& k, const R& r) {
  if (k.type == ValueType::kNumber)
    WriteNumberKey(w, key, r.*k.d);
  else
    WriteWholeKey(w, key, ValueOf(k, r));
}
template <class R>
void WriteValue(XFileReader* w, const ValueKey<R>& k, const R& r) {
  WriteValue(w, k.key, k, r);
}

// Whether a value key of one of the rules that look at its value alone is
// written (the pairs, the actions and the keys never written answer false).
template <class R>
bool WritesValue(const ValueKey<R>& k, const R& r, const R& defaults) {
  switch (k.rule) {
    case WriteRule::kDiffers:
      return ValueDiffers(k, r, defaults);
    case WriteRule::kNotZero:
      return !(ValueOf(k, r) == 0);
    case WriteRule::kAboveZero:
      return ValueOf(k, r) > 0;
    case WriteRule::kAlways:
      return true;
    case WriteRule::kOnlyZero:
      return ValueOf(k, r) == 0;
    case WriteRule::kOnlyOne:
      return ValueOf(k, r) == 1;
    case WriteRule::kRepeatsPair:
    case WriteRule::kInPair:
    case WriteRule::kByCaller:
    case WriteRule::kNever:
      break;
  }
  return false;
}

// Writes what the key at n of the table stands for, by its rule; an action
// or a place goes to byCaller.
template <class R>
void WriteRecordKeyAt(XFileReader* w, std::span<const ValueKey<R>> keys, size_t n, const R& r,
                      const R& defaults, FunctionRef<void(const ValueKey<R>&)> byCaller) {
  const ValueKey<R>& k = keys[n];
  switch (k.rule) {
    case WriteRule::kRepeatsPair:
      if (ValueOf(k, r) != 1) {
        WriteValue(w, k, r);
        WriteValue(w, keys[n + 1], r);
      }
      break;
    case WriteRule::kByCaller:
      byCaller(k);
      break;
    default:
      if (WritesValue(k, r, defaults)) WriteValue(w, k, r);
      break;
  }
}

// Every key of the table in order.
template <class R>
void WriteRecordKeys(XFileReader* w, std::span<const ValueKey<R>> keys, const R& r, const R& defaults,
                     FunctionRef<void(const ValueKey<R>&)> byCaller) {
  for (size_t n = 0; n < keys.size(); ++n) WriteRecordKeyAt(w, keys, n, r, defaults, byCaller);
}
template <class R>
void WriteRecordKeys(XFileReader* w, std::span<const ValueKey<R>> keys, const R& r, const R& defaults) {
  WriteRecordKeys<R>(w, keys, r, defaults, [](const ValueKey<R>&) {});
}

// A number toward zero into the integer range (0 for a NaN).
inline int32_t TruncateToInt32(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return INT32_MAX;
  if (value <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(value);
}

// A value key's field set from the number after the key. (The reader's
// ReadInt and ReadLong give the integers of the number ReadDouble gives, so
// every kind of value is read as a number.)
template <class R>
inline void StoreValue(const ValueKey<R>& k, R* r, double value) {
  switch (k.type) {
    case ValueType::kInt:
      r->*k.i = XFileReader::IntOfNumber(value);
      break;
    case ValueType::kLong:
      r->*k.l = XFileReader::LongOfNumber(value);
      break;
    case ValueType::kIntAsNumber:
      r->*k.i = TruncateToInt32(value);
      break;
    case ValueType::kNumber:
      r->*k.d = value;
      if (k.companion != nullptr) r->*k.companion = k.divisor != 0 ? value / k.divisor : value * k.factor;
      break;
    case ValueType::kFlag:
      r->*k.f = static_cast<uint8_t>(XFileReader::IntOfNumber(value) & 0xFF);
      break;
  }
}

// The number after the key into its field.
template <class R>
void ReadValue(XFileReader* reader, const ValueKey<R>& k, R* r) {
  StoreValue(k, r, reader->ReadDouble(0));
}

// The keys of a table by their text.
template <class R>
class KeyIndex {
 public:
  explicit KeyIndex(std::span<const ValueKey<R>> keys) {
    for (const ValueKey<R>& k : keys)
      if (k.key != nullptr) itsKeys.emplace(k.key, &k);
  }
  // The key the token is, or null.
  const ValueKey<R>* Find(const char* token) const {
    const auto found = itsKeys.find(std::string_view(token));
    return found != itsKeys.end() ? found->second : nullptr;
  }

 private:
  std::unordered_map<std::string_view, const ValueKey<R>*> itsKeys;
};

}  // namespace recordkeys
