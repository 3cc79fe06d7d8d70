// Fuzz target: the setka block of a document layer, read into as many records
// as a layer might announce (from 0 to 7), in a format version below or from
// 4.3 (the Ratio upgrade). Records beyond those announced are read and
// counted; nothing is stored past the records given. A step count beyond what
// a setka makes refuses the block as damaged; what is read stays within it. What was read is
// written and read back until the text settles, and the records are handed
// with a small layer of elements to the element factory, whose owners they
// may name or miss.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "docfile/SetkaRecords.h"
#include "document/ElementFactory.h"
#include "elements/Element.h"
#include "elements/ElementRecord.h"
#include "foundation/Errors.h"
#include "foundation/FileReader.h"
#include "foundation/PtrArray.h"
#include "fuzz/support/FuzzSupport.h"
#include "fuzz/support/MemoryText.h"

namespace {

using Text = fuzzsupport::MemoryText;

constexpr double kVersions[] = {0, 4.2, 4.3, 5.5};

int32_t Read(const void* data, size_t size, std::span<SetkaTransferRecord> records, double version) {
  Text in(data, size);
  return ReadSetkasBlock(&in.stream, records, version);
}

std::string Write(std::span<const SetkaTransferRecord> records) {
  Text out;
  WriteSetkasBlock(&out.stream, records);
  return out.Written();
}

ElementTransferRecord Record(ElementTypeCode kind, int64_t ancestor) {
  ElementTransferRecord r;
  InitElementTransferRecord(&r);
  r.TypeC = kind;
  r.itsAncestor.number = ancestor;
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const size_t announced = data[0] & 7;
  const double version = kVersions[(data[0] >> 3) & 3];
  ++data;
  --size;

  std::vector<SetkaTransferRecord> records(announced);
  int32_t held = 0;
  try {
    held = Read(data, size, records, version);
  } catch (int32_t code) {
    FUZZ_CHECK(code == kMalformedDataError);
    return 0;
  }
  FUZZ_CHECK(held >= 0);
  const size_t stored = std::min(static_cast<size_t>(held), announced);
  records.resize(stored);
  for (const SetkaTransferRecord& r : records) {
    FUZZ_CHECK(r.Name != nullptr);
    FUZZ_CHECK(r.Num < kMaxSetkaSteps);
  }

  // Written and read back in the present version (no upgrade applies twice).
  const std::string first = Write(records);
  std::vector<SetkaTransferRecord> again(stored);
  FUZZ_CHECK(Read(first.data(), first.size(), again, 5.5) == static_cast<int32_t>(stored));
  const std::string second = Write(again);
  std::vector<SetkaTransferRecord> third(stored);
  FUZZ_CHECK(Read(second.data(), second.size(), third, 5.5) == static_cast<int32_t>(stored));
  FUZZ_CHECK(Write(third) == second);

  // A layer, a base and a curve take the setkas their records name.
  std::vector<ElementTransferRecord> elements;
  elements.push_back(Record(kKindLayer, -1));
  elements.push_back(Record(kKindBaseCircle, 0));
  elements.push_back(Record(kKindCurveSin, 1));
  std::unique_ptr<XElement> layer(CreateElementsFromRecords(nullptr, elements, again, {}, false, false,
                                                            kResultFirstElement, nullptr, nullptr));
  FUZZ_CHECK(layer != nullptr && layer->IsLayer());
  int32_t attached = 0;
  layer->ForEachDependantThenSelf([&](XElement* e) {
    if (e->itsSetkas == nullptr) return;
    for (int32_t i = 1; i <= e->itsSetkas->GetCount(); ++i) {
      FUZZ_CHECK(e->itsSetkas->GetItem(i)->itsHost == e);
      ++attached;
    }
  });
  FUZZ_CHECK(static_cast<size_t>(attached) <= stored);
  return 0;
}
