// Fuzz target: the reader of swatch-book XML.
#include "fuzz/ColorLibraryFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return colour_fuzz::RunColorLibrary(data, size, &CheckAdobeSwatchbookFile, &ReadAdobeSwatchbook);
}
