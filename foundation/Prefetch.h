// A hint that asks memory early for an object a loop is about to read: the
// cache lines it spans are fetched while the loop works on the one before.
// A hint reads nothing and changes nothing; a null object is passed over.
#pragma once

#include <cstdint>

template <class T>
inline void PrefetchObject(const T* object) {
  if (object == nullptr) return;
  const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(object);
  for (std::uintptr_t line = start & ~std::uintptr_t{63}; line < start + sizeof(T); line += 64)
    __builtin_prefetch(reinterpret_cast<const void*>(line), 0, 3);
}
