// Fuzz target: a palette file read by the one entry for taking colours from
// files (the native colour list, the colour libraries, PostScript palettes
// and custom colours, colour tables), into
// a list with and without gradients and examined only: the answer is one of
// the entry's results, the file is closed again, and examining stores
// nothing.
#include <string>

#include "colour/Paint.h"
#include "foundation/DataFile.h"
#include "foundation/Errors.h"
#include "foundation/FileSystemObject.h"
#include "foundation/PtrArray.h"
#include "fuzz/support/FuzzSupport.h"
#include "output/PaletteImport.h"

namespace {

template <class Step>
void Guarded(Step step) {
  try {
    step();
  } catch (int32_t) {
  } catch (const CException&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzzsupport::ScratchFile("palette", data, size);
  CFileSystemObject object;
  object.SetFromPOSIXPath(path.c_str());
  for (const bool gradients : {true, false}) {
    CDataFile file(&object);
    CPtrArray<xGradient_or_xColor> paints(10, true);
    Guarded([&] {
      const int32_t result = ReadSwatchesFromFile(&file, &paints, gradients);
      FUZZ_CHECK(result >= kPalettePostScriptError && result <= kPaletteRead);
      if (result != kPaletteRead) FUZZ_CHECK(result != kPaletteNotRecognised || paints.GetCount() == 0);
    });
    FUZZ_CHECK(!file.IsOpen());
    paints.DeleteAll();
  }
  CDataFile file(&object);
  Guarded([&] {
    const int32_t result = ReadSwatchesFromFile(&file, nullptr, true);
    FUZZ_CHECK(result >= kPalettePostScriptError && result <= kPaletteRead);
  });
  FUZZ_CHECK(!file.IsOpen());
  return 0;
}
