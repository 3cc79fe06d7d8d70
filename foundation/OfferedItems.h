#pragma once
// The in-process registry of offered items: what a drag (or a copy inside
// the program) hands over by reference. An offer record names an item by a
// fresh random token and the process id of the program that made it, never
// by an address: any program can put bytes on a drag board, so a receiver
// only looks the token up, and ignores records of another process, tokens it
// did not hand out or no longer holds, items of another kind, and payloads
// that are not exactly one record long.
//
// The registry owns what it is given (shared), keeps the few most recent
// offers of each kind and lets the oldest go. Thread-safe.
#include <cstddef>
#include <cstdint>
#include <memory>

// Kinds of offered items.
enum class OfferedKind : int32_t {
  kPaint = 1,
  kListColumn = 2,
  kElement = 3,
  kLayer = 4,
  kCell = 5,
  kSetka = 6,
  kDotTypeRow = 7,
  kStripePane = 8,  // a refraction-font window's stripe pane
  kFolderListRow = 9,  // a row of the preferences' palette or template-folder list
};

// The 16 bytes of a record on a drag board.
struct OfferRecord {
  uint64_t token;     // 0: nothing offered
  int32_t processID;  // the offering program's process id
  int32_t kind;       // an OfferedKind
};
static_assert(sizeof(OfferRecord) == 16, "an offer record is 16 bytes");

// How many offers of a kind are kept.
inline constexpr size_t kMaxOffersPerKind = 8;

// Registers the item: the record receives a fresh token, our process id and
// the kind. source is remembered for IsOfferedFrom (compared, never
// followed). Nothing is registered for a null item (the record then names
// nothing).
void OfferItem(OfferedKind kind, std::shared_ptr<const void> item, const void* source, OfferRecord* record);

// The item a record names, or null (another process, unknown or withdrawn
// token, another kind).
std::shared_ptr<const void> FindOfferedItem(const OfferRecord* record, OfferedKind kind);
// The same from the bytes of a drag entry: null unless exactly 16 bytes.
std::shared_ptr<const void> FindOfferedItem(const void* bytes, size_t length, OfferedKind kind);

// True when the record's item was offered from that very source.
bool IsOfferedFrom(const OfferRecord* record, const void* source);

// Withdraws the record's offer (nothing for unknown tokens).
void WithdrawOffer(const OfferRecord* record);
