#include "elements/DeferredSummaries.h"

#include <bit>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "foundation/AppCore.h"
#include "foundation/StringHandler.h"
#include "host/UnicodeString.h"

namespace {

thread_local int tDeferredDepth = 0;

struct KeptString {
  int32_t listId;
  int32_t index;
  host::UnicodeString text;  // null for a string that is missing
};

// The texts the open batch made, by their code units, up to a bound: an
// open-addressed table of twice the bound's places, each holding the hash
// of its text's units (0: an empty place), their count, where a copy of
// them starts in one run of units kept beside the table, and the text. A
// look-up is mostly one hash of a few dozen units and one comparison with
// the copy: thousands of summaries are looked up as a layer is read, and
// neither a node-based map (its nodes and its hashing) nor comparing with
// the texts themselves (two reads far apart each) keeps up with that.
struct RecentTexts {
  static constexpr size_t kMostTexts = 4096;
  static constexpr size_t kPlaces = 2 * kMostTexts;
  struct Place {
    uint64_t hash = 0;
    size_t count = 0;
    size_t start = 0;  // in units
    host::UnicodeString text;
  };
  size_t count = 0;
  std::vector<Place> places = std::vector<Place>(kPlaces);
  std::u16string units;
};

// A hash of the code units, never 0 (0 marks an empty place).
uint64_t HashOfUnits(const char16_t* units, size_t count) {
  uint64_t h = 0x9E3779B97F4A7C15ull ^ count;
  const auto* bytes = reinterpret_cast<const unsigned char*>(units);
  const size_t n = count * sizeof(char16_t);
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t word;
    std::memcpy(&word, bytes + i, 8);
    h = (h ^ word) * 0xFF51AFD7ED558CCDull;
    h ^= h >> 32;
  }
  if (i < n) {
    // The last one to three units, as the bytes of one word little end
    // first (a copy of their varying length would be a library call).
    uint64_t word = 0;
    for (size_t u = i / sizeof(char16_t), shift = 0; u < count; ++u, shift += 16)
      word |= uint64_t{units[u]} << shift;
    h = (h ^ word) * 0xFF51AFD7ED558CCDull;
    h ^= h >> 32;
  }
  h *= 0xC4CEB9FE1A85EC53ull;
  h ^= h >> 29;
  return h == 0 ? 1 : h;
}

// Number texts by their value's bits, one place per hash (a new text takes
// the place of an older one), and the last transform summaries.
struct KeptNumbers {
  static constexpr size_t kPlaces = 512;
  SummaryNumberText places[kPlaces];
  SummaryTransformTexts transform;
  bool hasTransform = false;
};

thread_local int tBatchDepth = 0;
thread_local std::vector<KeptString>* tKept = nullptr;
thread_local RecentTexts* tRecent = nullptr;
thread_local KeptNumbers* tNumbers = nullptr;

size_t PlaceOf(uint64_t bits) {
  const uint64_t h = bits * 0x9E3779B97F4A7C15ull;
  return static_cast<size_t>(h >> 55) & (KeptNumbers::kPlaces - 1);
}

}  // namespace

DeferSummariesScope::DeferSummariesScope() { ++tDeferredDepth; }

DeferSummariesScope::~DeferSummariesScope() { --tDeferredDepth; }

bool AreSummariesDeferred() { return tDeferredDepth > 0; }

SummaryStringsBatch::SummaryStringsBatch() {
  if (tBatchDepth++ == 0) {
    tKept = new std::vector<KeptString>();
    tRecent = new RecentTexts();
    tNumbers = new KeptNumbers();
  }
}

SummaryStringsBatch::~SummaryStringsBatch() {
  if (--tBatchDepth == 0) {
    delete tKept;
    tKept = nullptr;
    delete tRecent;
    tRecent = nullptr;
    delete tNumbers;
    tNumbers = nullptr;
  }
}

const host::UnicodeString& SummaryResStringRef(int32_t listId, int32_t index, host::UnicodeString* scratch) {
  if (tKept != nullptr) {
    for (const KeptString& k : *tKept) {
      if (k.listId == listId && k.index == index) return k.text;
    }
  }
  // What AppendResString looks up: the application's string, null when it
  // is missing or there is no application object.
  host::UnicodeString found;
  if (gApplicationCore != nullptr) {
    if (const xCFStringHandler* s = gApplicationCore->GetResString(listId, index)) found = s->GetCFString();
  }
  if (tKept == nullptr) {
    *scratch = std::move(found);
    return *scratch;
  }
  tKept->push_back(KeptString{listId, index, std::move(found)});
  return tKept->back().text;
}

host::UnicodeString SummaryResString(int32_t listId, int32_t index) {
  host::UnicodeString scratch;
  return SummaryResStringRef(listId, index, &scratch);
}

void AppendSummaryResString(xCFStringHandler* text, int32_t listId, int32_t index) {
  if (text == nullptr) return;
  if (tKept == nullptr) {
    text->AppendResString(listId, index);
    return;
  }
  host::UnicodeString scratch;
  const host::UnicodeString& kept = SummaryResStringRef(listId, index, &scratch);
  if (kept) text->AppendCFString(kept);
}

const host::UnicodeString& SummaryTextOfUnitsRef(const char16_t* units, size_t count, host::UnicodeString* scratch) {
  if (tRecent == nullptr) {
    *scratch = host::UnicodeString::FromUTF16(units, count);
    return *scratch;
  }
  if (units == nullptr) count = 0;
  const uint64_t hash = HashOfUnits(units, count);
  constexpr size_t kMask = RecentTexts::kPlaces - 1;
  size_t at = static_cast<size_t>(hash >> 32) & kMask;
  for (;; at = (at + 1) & kMask) {
    RecentTexts::Place& place = tRecent->places[at];
    if (place.hash == 0) break;
    if (place.hash != hash || place.count != count) continue;
    if (count == 0 || std::memcmp(tRecent->units.data() + place.start, units, count * sizeof(char16_t)) == 0)
      return place.text;
  }
  host::UnicodeString made = host::UnicodeString::FromUTF16(units, count);
  // (The places never fill: at most half of them are taken.)
  if (tRecent->count < RecentTexts::kMostTexts) {
    RecentTexts::Place& place = tRecent->places[at];
    place.start = tRecent->units.size();
    if (count > 0) tRecent->units.append(units, count);
    place.hash = hash;
    place.count = count;
    place.text = std::move(made);
    ++tRecent->count;
    return place.text;
  }
  *scratch = std::move(made);
  return *scratch;
}

host::UnicodeString SummaryTextOfUnits(const char16_t* units, size_t count) {
  host::UnicodeString scratch;
  return SummaryTextOfUnitsRef(units, count, &scratch);
}

const SummaryNumberText* FindSummaryNumber(double value, char separator) {
  if (tNumbers == nullptr) return nullptr;
  const uint64_t bits = std::bit_cast<uint64_t>(value);
  const SummaryNumberText& place = tNumbers->places[PlaceOf(bits)];
  return place.count != 0 && place.bits == bits && place.separator == separator ? &place : nullptr;
}

void KeepSummaryNumber(double value, char separator, const char16_t* units, size_t count) {
  if (tNumbers == nullptr || count == 0 || count > SummaryNumberText::kMostUnits) return;
  const uint64_t bits = std::bit_cast<uint64_t>(value);
  SummaryNumberText& place = tNumbers->places[PlaceOf(bits)];
  place.bits = bits;
  place.separator = separator;
  place.count = static_cast<uint8_t>(count);
  std::memcpy(place.units, units, count * sizeof(char16_t));
}

const SummaryTransformTexts* FindSummaryTransformTexts(const double (&inputs)[SummaryTransformTexts::kInputs]) {
  if (tNumbers == nullptr || !tNumbers->hasTransform) return nullptr;
  const SummaryTransformTexts& kept = tNumbers->transform;
  for (size_t i = 0; i < SummaryTransformTexts::kInputs; ++i) {
    if (kept.inputs[i] != std::bit_cast<uint64_t>(inputs[i])) return nullptr;
  }
  return &kept;
}

void KeepSummaryTransformTexts(const double (&inputs)[SummaryTransformTexts::kInputs], const host::UnicodeString& a,
                               const host::UnicodeString& b) {
  if (tNumbers == nullptr) return;
  SummaryTransformTexts& kept = tNumbers->transform;
  for (size_t i = 0; i < SummaryTransformTexts::kInputs; ++i) kept.inputs[i] = std::bit_cast<uint64_t>(inputs[i]);
  kept.texts[0] = a;
  kept.texts[1] = b;
  tNumbers->hasTransform = true;
}
