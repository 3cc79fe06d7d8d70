// Whether this build runs under AddressSanitizer, and the marking of memory
// that is ours but must not be used until handed out again (a kept block
// waiting in a pool, a place given back inside a larger block): under the
// sanitizer a use of it is reported; otherwise the marks are nothing.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define SPIRELLE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SPIRELLE_ASAN 1
#endif
#endif

#if defined(SPIRELLE_ASAN)
#include <sanitizer/asan_interface.h>
#define SPIRELLE_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define SPIRELLE_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define SPIRELLE_POISON(p, n) ((void)(p), (void)(n))
#define SPIRELLE_UNPOISON(p, n) ((void)(p), (void)(n))
#endif
