// Sanitizer settings of the fuzz targets and of the replay executable, as
// in the tests: leaks only of the system libraries listed in the shared
// suppressions file are expected; undefined behaviour prints its stack.
extern "C" const char* __lsan_default_options() {
  return "suppressions=" SPIRELLE_LSAN_SUPPRESSIONS;
}

extern "C" const char* __ubsan_default_options() {
  return "print_stacktrace=1";
}

// Under the thread checker (the replay in the tsan build): the system
// libraries' own synchronisation, which it does not see, as in the tests.
extern "C" const char* __tsan_default_options() {
  return "suppressions=" SPIRELLE_TSAN_SUPPRESSIONS;
}
