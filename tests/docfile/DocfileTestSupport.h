// Shared helpers of the native file's tests: texts written into memory and
// texts read from memory, fixtures read byte for byte, and a stream over a
// file of a temporary folder.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "foundation/FileReader.h"
#include "foundation/MemBlock.h"
#include "foundation/StringHandler.h"
#include "host/UnicodeString.h"
#include "tests/support/SourcePaths.h"

namespace docfile_test {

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

  std::string Written() {
    stream.Truncate();
    return block != nullptr ? std::string(static_cast<const char*>(block), static_cast<size_t>(GetBlockSize(block)))
                            : std::string();
  }
  std::string NextToken() {
    char token[XFileReader::kTokenLimit + 1];
    return stream.ReadToken(token, 0) == 0 ? std::string(token) : std::string();
  }

  SizedBlock block = nullptr;
  XFileReader stream;
};

inline std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string Fixture(const char* name) {
  // Appended in place: GCC 12 takes the moves of a chain of string sums for
  // writes out of bounds under some optimisation levels (a false warning).
  std::string path = testsupport::SourcePath("tests/docfile/fixtures");
  path += '/';
  path += name;
  const std::string bytes = ReadFileBytes(path);
  EXPECT_FALSE(bytes.empty()) << "fixture " << name << " is missing";
  return bytes;
}

inline xCFStringHandler Str(const char* utf8) {
  xCFStringHandler s;
  s.SetCFString(host::UnicodeString::FromUTF8(utf8));
  return s;
}

inline std::string Text(const xCFStringHandler* s) {
  return s != nullptr ? s->GetCFString().ToUTF8() : std::string("(none)");
}

// CR shown as "|" in failure messages.
inline std::string Visible(std::string text) {
  for (char& c : text)
    if (c == '\r') c = '|';
  return text;
}

}  // namespace docfile_test
