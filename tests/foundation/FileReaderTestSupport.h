#pragma once
// Sources for stream tests: a memory block or a data file holding given text.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "foundation/DataFile.h"
#include "foundation/FileReader.h"
#include "foundation/MemBlock.h"
#include "tests/support/TempDir.h"

namespace streamtest {

enum class SourceKind { kMemory, kFile };

inline const char* KindName(SourceKind kind) { return kind == SourceKind::kMemory ? "Memory" : "File"; }

inline void WriteWholeFile(const std::string& path, std::string_view text) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) throw std::runtime_error("cannot create " + path);
  if (!text.empty()) std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
}

inline std::string ReadWholeFile(const std::string& path) {
  std::string out;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return out;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  std::fclose(f);
  return out;
}

// A reader attached to a memory block or to an open data file that holds the
// text. The file is opened for reading and writing so that writers can use it.
class Source {
 public:
  Source(SourceKind kind, std::string_view text) : itsKind(kind) {
    if (kind == SourceKind::kMemory) {
      if (!text.empty()) {
        itsBlock = NewBlock(static_cast<int64_t>(text.size()));
        std::memcpy(itsBlock, text.data(), text.size());
      }
      itsReader.AttachHandle(&itsBlock, 4096);
    } else {
      itsDir = std::make_unique<testsupport::TempDir>();
      itsPath = (*itsDir / "stream.txt").string();
      WriteWholeFile(itsPath, text);
      itsFile = std::make_unique<CDataFile>();
      if (itsFile->SetFromPOSIXPath(itsPath.c_str()) != 0 || itsFile->Open(kOpenReadWrite) != 0)
        throw std::runtime_error("cannot open " + itsPath);
      itsReader.AttachFile(itsFile.get());
    }
  }
  ~Source() { DisposeBlock(itsBlock); }

  XFileReader& Reader() { return itsReader; }
  // What the reader wrote: the memory block up to the write position, or the
  // file's contents (after Truncate).
  std::string Written() {
    if (itsKind == SourceKind::kMemory)
      return itsBlock ? std::string(static_cast<const char*>(itsBlock),
                                    static_cast<size_t>(itsReader.GetMemoryPosition()))
                      : std::string();
    return ReadWholeFile(itsPath);
  }
  SizedBlock Block() const { return itsBlock; }

 private:
  SourceKind itsKind;
  SizedBlock itsBlock = nullptr;
  std::unique_ptr<testsupport::TempDir> itsDir;
  std::string itsPath;
  std::unique_ptr<CDataFile> itsFile;
  XFileReader itsReader;  // last: destroyed first, while block and file still exist
};

}  // namespace streamtest
