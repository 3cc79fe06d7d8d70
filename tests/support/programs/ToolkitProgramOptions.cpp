// The sanitizers' options of the small toolkit programs the window tests
// start beside themselves (the drag sources).

// The toolkit's own caches outlive main; their leaks are not such a
// program's answer.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
// Nor is the toolkit's own synchronisation, which the thread checker does
// not see (the tests' suppressions).
extern "C" const char* __tsan_default_options() { return "suppressions=" SPIRELLE_TSAN_SUPPRESSIONS; }
