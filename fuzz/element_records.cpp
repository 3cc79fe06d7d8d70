// Fuzz target: the element block of a document layer, read into as many
// records as a layer might announce (from 0 to 7), in one of the format
// versions that upgrade records differently. A block is read or refused
// through the error path ('asrt'); nothing is stored past the records given.
// What was read is written and read back until the text settles: the second
// text writes itself again.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "docfile/ElementRecords.h"
#include "foundation/Errors.h"
#include "foundation/FileReader.h"
#include "foundation/MemBlock.h"
#include "fuzz/support/FuzzSupport.h"
#include "fuzz/support/MemoryText.h"

namespace {

using Text = fuzzsupport::MemoryText;

constexpr double kVersions[] = {4.2, 4.8, 5.0, 5.5};

// Reads the block into the records; -1 when it was refused.
int32_t Read(const void* data, size_t size, std::span<ElementTransferRecord> records, double version) {
  Text in(data, size);
  try {
    return ReadElementsBlock(&in.stream, records, version);
  } catch (int32_t code) {
    FUZZ_CHECK(code == kMalformedDataError);
  }
  return -1;
}

std::string Write(std::span<const ElementTransferRecord> records) {
  Text out;
  WriteElementsBlock(&out.stream, records);
  return out.Written();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const size_t announced = data[0] & 7;
  const double version = kVersions[(data[0] >> 3) & 3];
  ++data;
  --size;

  std::vector<ElementTransferRecord> records(announced);
  const int32_t read = Read(data, size, records, version);
  if (read < 0) return 0;
  FUZZ_CHECK(static_cast<size_t>(read) <= announced);
  for (size_t i = static_cast<size_t>(read); i < announced; ++i) {
    // Records the block did not reach stay as they were made.
    FUZZ_CHECK(records[i].TypeC == 0 && records[i].itsPaintStyle == nullptr);
  }
  records.resize(static_cast<size_t>(read));

  // Written and read back in the present version (no upgrade applies twice),
  // once to let the numbers take their written form, then once more.
  const std::string first = Write(records);
  std::vector<ElementTransferRecord> again(records.size());
  FUZZ_CHECK(Read(first.data(), first.size(), again, 5.5) == read);
  const std::string second = Write(again);
  std::vector<ElementTransferRecord> third(records.size());
  FUZZ_CHECK(Read(second.data(), second.size(), third, 5.5) == read);
  FUZZ_CHECK(Write(third) == second);
  return 0;
}
