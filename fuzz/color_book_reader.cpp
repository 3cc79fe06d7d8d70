// Fuzz target: the reader of colour books ("8BCB").
#include "fuzz/ColorLibraryFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return colour_fuzz::RunColorLibrary(data, size, &CheckAdobeColorBookFile, &ReadAdobeColorBook);
}
