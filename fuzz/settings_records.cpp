// Fuzz target: the readers of the page set-up block and the application
// state block of the settings text, and the colour key lines they read. The
// records read are written again and read back until writing and reading
// give the same text.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "document/AppStateSettings.h"
#include "document/DocSetup.h"
#include "foundation/Errors.h"
#include "foundation/FileReader.h"
#include "foundation/MemBlock.h"
#include "fuzz/support/FuzzSupport.h"
#include "fuzz/support/MemoryText.h"

namespace {

using Text = fuzzsupport::MemoryText;

// Writes the record and reads the text back, twice: the first pass may drop
// what the block cannot carry (an empty format name comes back as the
// default one); from then on writing and reading must give the same text.
template <class Record, class Write, class Read>
void CheckRoundTrip(const Record& record, Write write, Read read) {
  const Record* current = &record;
  Record copies[2];
  std::string previous;
  for (int pass = 0; pass < 3; ++pass) {
    Text out;
    write(&out.stream, current);
    const std::string text = out.Written();
    if (pass == 2) {
      FUZZ_CHECK(text == previous);
      break;
    }
    Text in(text.data(), text.size());
    FUZZ_CHECK(read(&in.stream, &copies[pass], false) == 0);
    current = &copies[pass];
    previous = text;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Malformed values (a Unicode count longer than the data left) end the read
  // through the system's error path: a thrown error code, the record left as
  // it was.
  try {
    Text in(data, size);
    XDocSetup setup;
    const int32_t result = ReadDocSetupBlock(&in.stream, &setup, false);
    FUZZ_CHECK(result == 0 || result == 1);
    CheckRoundTrip(setup, &WriteDocSetupBlock, &ReadDocSetupBlock);
  } catch (int32_t) {
  } catch (const CException&) {
  }
  try {
    Text in(data, size);
    XDocSetup positioned;
    FUZZ_CHECK(ReadDocSetupBlock(&in.stream, &positioned, true) == 0);
    CheckRoundTrip(positioned, &WriteDocSetupBlock, &ReadDocSetupBlock);
  } catch (int32_t) {
  } catch (const CException&) {
  }
  try {
    Text in(data, size);
    XAppStateSettings record;
    const int32_t result = ReadAppStateBlock(&in.stream, &record, false);
    FUZZ_CHECK(result == 0 || result == 1);
    FUZZ_CHECK(record.PrefVersion == kAppStateVersionStamp);
    CheckRoundTrip(record, &WriteAppStateBlock, &ReadAppStateBlock);
  } catch (int32_t) {
  } catch (const CException&) {
  }
  return 0;
}
