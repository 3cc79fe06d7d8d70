// Fuzz target: the reader of CxF3 colour libraries.
#include "fuzz/ColorLibraryFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return colour_fuzz::RunColorLibrary(data, size, &CheckCxF3File, &ReadCxF3Colors);
}
