#pragma once
// A hint that the cache line holding an address will soon be wanted.
//
// Written out as the instruction where there is one: GCC takes a small
// function made only of __builtin_prefetch for one without side effects
// and drops every call of it whose result is unused, so hints gathered in
// such helpers never reach the code. An asm statement is kept where it
// stands. A hint never faults, at any address.
#include <cstdint>

inline void PrefetchLine(const void* at) {
#if defined(__x86_64__) || defined(__i386__)
  asm volatile("prefetcht0 %0" : : "m"(*static_cast<const char*>(at)));
#else
  __builtin_prefetch(at, 0, 3);
#endif
}

inline void PrefetchLine(std::uintptr_t at) { PrefetchLine(reinterpret_cast<const void*>(at)); }

// The same for a line that will soon be written: asked for to be owned, so
// that the writes need not wait for it again. (A processor without the
// instruction takes it as doing nothing.)
inline void PrefetchLineForWrite(const void* at) {
#if defined(__x86_64__) || defined(__i386__)
  asm volatile("prefetchw %0" : : "m"(*static_cast<const char*>(at)));
#else
  __builtin_prefetch(at, 1, 3);
#endif
}

inline void PrefetchLineForWrite(std::uintptr_t at) { PrefetchLineForWrite(reinterpret_cast<const void*>(at)); }
