// Fuzz target: whole native texts opened from memory as a document: the
// info blocks, the colour list and every layer's element, setka and image
// blocks, elements built by the document's factory with their links
// resolved. A text that fails leaves no layer behind (a damaged layer, one
// holding records beyond its count); one whose end is missing opens the
// layers read before the damage, clean and untitled; and every element's
// summaries made as a cells pane makes them. What opened is saved
// and opened again; from there the text settles: saving the reopened
// document gives the same bytes.
//
// The first byte's low bit chooses the open mode (as itself or untitled);
// the rest is the text.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "docfile/DocumentFile.h"
#include "docfile/DocumentOpen.h"
#include "docfile/DocumentText.h"
#include "document/Doc.h"
#include "document/GodFather.h"
#include "element_kinds/BasePath.h"
#include "foundation/FileReader.h"
#include "foundation/MemBlock.h"
#include "foundation/PtrArray.h"
#include "fuzz/support/FuzzSupport.h"

namespace {

// The document's text, or empty when it cannot be written.
std::string TextOf(const XDoc* doc) {
  SizedBlock block = nullptr;
  XFileReader writer;
  writer.AttachHandle(&block, kDocumentTextGrowthStep);
  std::string text;
  try {
    WriteDocumentText(&writer, doc, nullptr, 0, 0);
    writer.AttachHandle(nullptr);
    if (block != nullptr) text.assign(static_cast<const char*>(block), static_cast<size_t>(GetBlockSize(block)));
  } catch (...) {
    writer.AttachHandle(nullptr);
  }
  DisposeBlock(block);
  return text;
}

// Opens the text from memory into the document: its result.
int32_t Open(XDoc* doc, const void* bytes, size_t size, int32_t mode) {
  SizedBlock block = NewBlock(static_cast<int64_t>(size));
  if (size > 0) std::memcpy(block, bytes, size);
  int32_t result = -1;
  try {
    result = OpenDocumentFromFile(doc, nullptr, block, mode, nullptr, nullptr, nullptr);
  } catch (...) {
    result = -100;
  }
  DisposeBlock(block);
  return result;
}

// Makes every element's summaries, as the cells pane does when it shows
// the element (opening leaves them pending).
void MakeSummaries(const XDoc* doc) {
  doc->itsLayers->ForEach([](XGodFather* layer) {
    layer->ForEachDependantThenSelf([](XElement* e) {
      e->MakeSummariesIfPending();
      FUZZ_CHECK(!e->AreSummariesPending());
    });
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static const bool installed = [] {
    InstallCustomBasePathServices();
    InstallNativeDocumentFile();
    return true;
  }();
  (void)installed;
  const int32_t mode = data[0] & 1;
  ++data;
  --size;

  XDoc doc;
  const int32_t result = Open(&doc, data, size, mode);
  FUZZ_CHECK(result == 0 || result == -1 || result == -2);
  if (result != 0) {
    // Nothing opened half.
    FUZZ_CHECK(doc.itsLayers->GetCount() == 0);
    return 0;
  }
  FUZZ_CHECK(doc.GetFile() == nullptr && !doc.IsDirty());
  MakeSummaries(&doc);
  const std::string first = TextOf(&doc);
  if (first.empty()) return 0;
  XDoc again;
  FUZZ_CHECK(Open(&again, first.data(), first.size(), 0) == 0);
  const std::string second = TextOf(&again);
  XDoc third;
  FUZZ_CHECK(Open(&third, second.data(), second.size(), 0) == 0);
  FUZZ_CHECK(TextOf(&third) == second);
  return 0;
}
