// A text stream over a memory block: written text read back as a string, or
// a string read as the stream's data.
#pragma once

#include <cstring>
#include <string>

#include "foundation/FileReader.h"
#include "foundation/MemBlock.h"

namespace doc_test {

class MemoryText {
 public:
  // An empty stream to write to.
  MemoryText() { stream.AttachHandle(&block); }
  // A stream that reads the text.
  explicit MemoryText(const std::string& text) {
    block = NewBlock(static_cast<int64_t>(text.size()));
    if (!text.empty()) std::memcpy(block, text.data(), text.size());
    stream.AttachHandle(&block);
    stream.StartRead(0, 0, -1);
  }
  ~MemoryText() {
    stream.AttachHandle(nullptr);
    DisposeBlock(block);
  }
  MemoryText(const MemoryText&) = delete;
  MemoryText& operator=(const MemoryText&) = delete;

  // What was written.
  std::string Written() {
    stream.Truncate();
    return block != nullptr ? std::string(static_cast<const char*>(block), static_cast<size_t>(GetBlockSize(block)))
                            : std::string();
  }
  // The next token, or "" at the end.
  std::string NextToken() {
    char token[XFileReader::kTokenLimit + 1];
    return stream.ReadToken(token, 0) == 0 ? std::string(token) : std::string();
  }

  SizedBlock block = nullptr;
  XFileReader stream;
};

}  // namespace doc_test
