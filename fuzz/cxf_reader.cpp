// Fuzz target: the reader of CxF (version 1) colour libraries.
#include "fuzz/ColorLibraryFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return colour_fuzz::RunColorLibrary(data, size, &CheckCxF1File, &ReadCxF1Colors);
}
