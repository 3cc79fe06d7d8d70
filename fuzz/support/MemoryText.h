#pragma once
// A text stream over a memory block, as the record readers read documents:
// over a copy of the fuzz input, or over an empty block to write into and
// take back as a string.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "foundation/FileReader.h"
#include "foundation/MemBlock.h"

namespace fuzzsupport {

struct MemoryText {
  MemoryText(const void* data, size_t size) {
    block = NewBlock(static_cast<int64_t>(size));
    if (size > 0 && block != nullptr) std::memcpy(block, data, size);
    stream.AttachHandle(&block);
    stream.StartRead(0, 0, -1);
  }
  explicit MemoryText(const std::string& text) : MemoryText(text.data(), text.size()) {}
  MemoryText() { stream.AttachHandle(&block); }
  ~MemoryText() {
    stream.AttachHandle(nullptr);
    DisposeBlock(block);
  }
  MemoryText(const MemoryText&) = delete;
  MemoryText& operator=(const MemoryText&) = delete;

  std::string Written() {
    stream.Truncate();
    return block != nullptr ? std::string(static_cast<const char*>(block), static_cast<size_t>(GetBlockSize(block)))
                            : std::string();
  }

  SizedBlock block = nullptr;
  XFileReader stream;
};

}  // namespace fuzzsupport
