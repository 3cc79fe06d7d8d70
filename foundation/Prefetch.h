// A hint that asks memory early for an object a loop is about to read: the
// cache lines it spans are fetched while the loop works on the one before.
// A hint reads nothing and changes nothing; a null object is passed over.
#pragma once

#include <cstddef>

template <class T>
inline void PrefetchObject(const T* object) {
  if (object == nullptr) return;
  // Points no more than a line apart from the first byte to the last: one
  // in every line the object spans, however it lies (a count known here,
  // so no loop is left).
  const char* bytes = reinterpret_cast<const char*>(object);
  constexpr std::size_t kSteps = (sizeof(T) + 63) / 64;
  for (std::size_t i = 0; i < kSteps; ++i) __builtin_prefetch(bytes + 64 * i, 0, 3);
  __builtin_prefetch(bytes + sizeof(T) - 1, 0, 3);
}
