/*
 * Keeps a short list of offered items in this process and hands them back to whoever presents a
 * matching record. New offers join gOffers at the back, while lookups and withdrawals go through
 * Find. gOfferMutex is held around both, because the list and the token generator are shared
 * between threads.
 */
#include "foundation/OfferedItems.h"

#include <cstring>
#include <deque>
#include <mutex>
#include <random>

#include "foundation/AppServices.h"

namespace {

struct Offer {
  uint64_t token;
  OfferedKind kind;
  std::shared_ptr<const void> item;
  const void* source;  // compared, never followed
};

std::mutex gOfferMutex;
std::deque<Offer> gOffers;

// Must be called with gOfferMutex held, since the static generator has no lock of its own. Zero is
// drawn again because a zero token means that nothing was offered.
uint64_t NewToken() {
  static std::random_device device;
  static std::mt19937_64 generator(static_cast<uint64_t>(device()) << 32 ^ device());
  uint64_t token = 0;
  while (token == 0) token = generator();
  return token;
}

// Under the lock.
std::deque<Offer>::iterator Find(const OfferRecord* record) {
  if (record == nullptr || record->token == 0 || record->processID != GetOwnProcessID()) return gOffers.end();
  for (auto it = gOffers.begin(); it != gOffers.end(); ++it)
    if (it->token == record->token && int32_t(it->kind) == record->kind) return it;
  return gOffers.end();
}

}  // namespace

void OfferItem(OfferedKind kind, std::shared_ptr<const void> item, const void* source, OfferRecord* record) {
  if (record == nullptr) return;
  // Set before the null test, so that a null item leaves a record that Find refuses.
  record->token = 0;
  record->processID = GetOwnProcessID();
  record->kind = int32_t(kind);
  if (!item) return;
  std::lock_guard<std::mutex> lock(gOfferMutex);
  uint64_t token = NewToken();
  for (bool live = true; live;) {
    live = false;
    for (const Offer& offer : gOffers)
      if (offer.token == token) live = true;
    if (live) token = NewToken();
  }
  record->token = token;
  gOffers.push_back(Offer{token, kind, std::move(item), source});
  // The oldest offer of the kind goes once there are too many.
  size_t count = 0;
  for (const Offer& offer : gOffers)
    if (offer.kind == kind) ++count;
  // The front holds the oldest offers: a ninth offer of a kind makes count 9, the first of that
  // kind is erased and the walk stops at 8.
  for (auto it = gOffers.begin(); count > kMaxOffersPerKind && it != gOffers.end();) {
    if (it->kind == kind) {
      it = gOffers.erase(it);
      --count;
    } else {
      ++it;
    }
  }
}

std::shared_ptr<const void> FindOfferedItem(const OfferRecord* record, OfferedKind kind) {
  if (record == nullptr || record->kind != int32_t(kind)) return nullptr;
  std::lock_guard<std::mutex> lock(gOfferMutex);
  auto it = Find(record);
  // The copy is made under the lock and shares ownership, so the item outlives a later withdrawal
  // while the caller holds it.
  return it != gOffers.end() ? it->item : nullptr;
}

std::shared_ptr<const void> FindOfferedItem(const void* bytes, size_t length, OfferedKind kind) {
  if (bytes == nullptr || length != sizeof(OfferRecord)) return nullptr;
  OfferRecord record;
  // Copied out because the bytes may not be aligned for an OfferRecord.
  std::memcpy(&record, bytes, sizeof record);
  return FindOfferedItem(&record, kind);
}

bool IsOfferedFrom(const OfferRecord* record, const void* source) {
  if (source == nullptr) return false;
  std::lock_guard<std::mutex> lock(gOfferMutex);
  auto it = Find(record);
  return it != gOffers.end() && it->source == source;
}

void WithdrawOffer(const OfferRecord* record) {
  std::lock_guard<std::mutex> lock(gOfferMutex);
  auto it = Find(record);
  if (it != gOffers.end()) gOffers.erase(it);
}
