// Fuzz target: the readers of the native document file over any bytes: the
// header and version checks (on a real file), the info blocks with their
// set-up, window state and thumbnail, the header reader, the layer walk and
// the layer information blocks, and the colour list with its colour and
// gradient records. What the info blocks, the layer information and the
// colour list read is written again and read back until the text settles.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "colour/Gradient.h"
#include "colour/Paint.h"
#include "docfile/ColorRecords.h"
#include "docfile/DocumentText.h"
#include "docfile/NativeFile.h"
#include "document/DocInfoRecord.h"
#include "document/DocSetup.h"
#include "document/LayerInfo.h"
#include "foundation/DataFile.h"
#include "foundation/Errors.h"
#include "foundation/FileReader.h"
#include "foundation/FileSystemObject.h"
#include "foundation/MemBlock.h"
#include "foundation/PtrArray.h"
#include "fuzz/support/FuzzSupport.h"
#include "fuzz/support/MemoryText.h"

namespace {

using Text = fuzzsupport::MemoryText;

// A block the readers may replace, freed with the scope whatever happens.
struct Block {
  Block() = default;
  explicit Block(int64_t size) : block(NewBlock(size)) {}
  ~Block() { DisposeBlock(block); }
  Block(const Block&) = delete;
  Block& operator=(const Block&) = delete;
  SizedBlock block = nullptr;
};

struct PaintList {
  PaintList() : list(new CPtrArray<xGradient_or_xColor>()) {}
  ~PaintList() {
    list->DeleteAll();
    delete list;
  }
  CPtrArray<xGradient_or_xColor>* list;
};

// Runs a step; malformed values end it through the system's error path (a
// thrown code), never anything else.
template <class Step>
void Guarded(Step step) {
  try {
    step();
  } catch (int32_t) {
  } catch (const CException&) {
  }
}

// write(read(text)) three times: from the second pass on the text is fixed
// (the first may drop what the writers leave out or cannot carry).
template <class Pass>
void CheckSettles(const std::string& input, Pass pass) {
  std::string text = input;
  std::string previous;
  for (int i = 0; i < 3; ++i) {
    std::string next;
    bool ok = true;
    try {
      next = pass(text);
    } catch (...) {
      ok = false;
    }
    FUZZ_CHECK(ok || i == 0);  // what was written reads back without an error
    if (!ok) return;
    if (i == 2) FUZZ_CHECK(next == previous);
    previous = next;
    text = next;
  }
}

std::string InfoPass(const std::string& text) {
  Text in(text);
  XDocSetup setup;
  DocInfoRecord info;
  InitDocInfoRecord(&info);
  Block thumbnail;
  int32_t type = 0;
  int32_t layers = -1;
  ReadInfoBlock(&in.stream, nullptr, &layers, nullptr, nullptr, nullptr, &setup, &info, &thumbnail.block, &type);
  ReadInfoExtraBlock(&in.stream, &setup, &thumbnail.block, &type);
  Text out;
  WriteInfoBlock(&out.stream, layers, &setup, &info, thumbnail.block, GetBlockSize(thumbnail.block), type,
                 kNativeFileVersion);
  return out.Written();
}

std::string LayerInfoPass(const std::string& text) {
  Text in(text);
  XLayerInfoObj info;
  int32_t elements = 0, setkas = 0, images = 0;
  ReadLayerInfoBlock(&in.stream, &elements, &setkas, &images, &info);
  Text out;
  WriteLayerInfoBlock(&out.stream, elements, setkas, images, &info);
  return out.Written();
}

std::string ColorListPass(const std::string& text) {
  Text in(text);
  PaintList list;
  ReadColorList(&in.stream, list.list, true);
  Text out;
  WriteColorList(&out.stream, list.list);
  return out.Written();
}

size_t Occurrences(const uint8_t* data, size_t size, const char* word) {
  const size_t n = std::strlen(word);
  size_t count = 0;
  for (size_t i = 0; i + n <= size; ++i)
    if (std::memcmp(data + i, word, n) == 0) ++count;
  return count;
}

void CheckFile(const uint8_t* data, size_t size) {
  const std::string path = fuzzsupport::ScratchFile("input.native", data, size);
  CFileSystemObject object;
  object.SetFromPOSIXPath(path.c_str());
  CDataFile file(&object);
  XFileReader reader;
  ErrorCode error = -1;
  Guarded([&] {
    CheckNativeFileHeader(&reader, &file, &error, nullptr);
    FUZZ_CHECK(error == 0);
  });
  FUZZ_CHECK(!file.IsOpen());
  Guarded([&] {
    const bool readable = CheckNativeFileVersion(&reader, &file);
    Text in(data, size);
    FUZZ_CHECK(readable == IsReadableFileVersion(ReadFileVersion(&in.stream)));
  });
  FUZZ_CHECK(!file.IsOpen());
  Guarded([&] {
    XDocSetup setup;
    DocInfoRecord info;
    Block thumbnail;
    int32_t type = 0;
    FUZZ_CHECK(ReadDocumentHeader(&file, &setup, &info, &thumbnail.block, &type) == 0);
    // A thumbnail is no larger than the data could describe (type 4: its
    // inflated size is bounded by the inflater).
    if (type != kThumbnailCompressed)
      FUZZ_CHECK(GetBlockSize(thumbnail.block) <= static_cast<int64_t>(size / 2 + 1));
  });
  FUZZ_CHECK(!file.IsOpen());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  CheckFile(data, size);

  Guarded([&] {
    Text in(data, size);
    XDocSetup setup;
    DocInfoRecord info;
    Block thumbnail(1);
    int32_t layers = -1, elements = 0, setkas = 0, images = 0, type = 0;
    double version = 0;
    const int32_t result = ReadInfoBlock(&in.stream, &version, &layers, &elements, &setkas, &images, &setup, &info,
                                         &thumbnail.block, &type);
    FUZZ_CHECK(result == 0 || result == 1);
    ReadInfoExtraBlock(&in.stream, &setup, &thumbnail.block, &type);
    FUZZ_CHECK(GetBlockSize(thumbnail.block) <= static_cast<int64_t>(size / 2 + 1));
  });

  Guarded([&] {
    // Every layer handed on stands for a layer information block of the data
    // (or is the one layer of a file without layer blocks).
    Text in(data, size);
    const size_t blocks = Occurrences(data, size, "%LayerInfoBegin");
    int32_t handed = 0;
    const int32_t read = ReadDocumentLayers(
        &in.stream,
        [&](XFileReader*, const NativeLayerEntry& e) {
          ++handed;
          FUZZ_CHECK(e.counts.elements >= 0 && e.counts.setkas >= 0 && e.counts.images >= 0);
          FUZZ_CHECK(e.index == handed);
        },
        nullptr);
    FUZZ_CHECK(read == handed);
    FUZZ_CHECK(static_cast<size_t>(read) <= blocks || read == 1);
  });

  Guarded([&] {
    for (bool gradients : {true, false}) {
      Text in(data, size);
      PaintList list;
      const int32_t result = ReadColorList(&in.stream, list.list, gradients);
      FUZZ_CHECK(result >= -1 && result <= 1);
      if (result == 0) FUZZ_CHECK(list.list->GetCount() == 0);
    }
    Text in(data, size);
    const int32_t result = ReadColorList(&in.stream, nullptr, true);
    FUZZ_CHECK(result >= -1 && result <= 1);
  });

  Guarded([&] {
    Text in(data, size);
    xColorObj colour;
    xGradientObj gradient;
    while (ReadColorRecord(&in.stream, &colour, false) == 0 && ReadGradientRecord(&in.stream, &gradient, false) == 0) {
      FUZZ_CHECK(gradient.GetStopCount() >= 1);
    }
  });

  CheckSettles(input, &InfoPass);
  CheckSettles(input, &LayerInfoPass);
  CheckSettles(input, &ColorListPass);
  return 0;
}
