#pragma once
// Helpers shared by the fuzz targets: a check that stops the run with a
// message (the fuzzer then keeps the input as a finding), a reader that takes
// values from the front of an input, and a scratch folder for targets that
// need real files.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

namespace fuzzsupport {

[[noreturn]] inline void CheckFailed(const char* what, const char* file, int line) {
  std::fprintf(stderr, "fuzz check failed: %s (%s:%d)\n", what, file, line);
  std::abort();
}

// Takes values from the front of an input; once it is used up every value
// is 0 and every byte run empty.
class FuzzInput {
 public:
  FuzzInput(const uint8_t* data, size_t size) : itsData(data), itsSize(size) {}

  bool Empty() const { return itsPos >= itsSize; }
  size_t Left() const { return itsSize - itsPos; }

  uint8_t Byte() { return itsPos < itsSize ? itsData[itsPos++] : 0; }
  bool Flag() { return (Byte() & 1) != 0; }
  uint32_t U32() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = (v << 8) | Byte();
    return v;
  }
  int32_t I32() { return static_cast<int32_t>(U32()); }
  // Any bit pattern, NaNs and infinities included.
  double Double() {
    uint64_t bits = (uint64_t(U32()) << 32) | U32();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
  }
  // Up to n bytes.
  std::string_view Bytes(size_t n) {
    n = std::min(n, Left());
    std::string_view v(reinterpret_cast<const char*>(itsData) + itsPos, n);
    itsPos += n;
    return v;
  }
  // A run whose length is the next byte.
  std::string_view ShortBytes() { return Bytes(Byte()); }
  std::string_view Rest() { return Bytes(Left()); }

 private:
  const uint8_t* itsData;
  size_t itsSize;
  size_t itsPos = 0;
};

// A folder of this process's own, made on first use and removed at exit.
inline const std::string& ScratchDir() {
  static const std::string dir = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "spirelle-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) CheckFailed("cannot make a scratch folder", __FILE__, __LINE__);
    static std::string removeAtExit;
    removeAtExit = pattern;
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(removeAtExit, ignored);
    });
    return pattern;
  }();
  return dir;
}

// Writes the bytes as the whole of the file at path; false when the file
// cannot be written in full.
inline bool WriteWholeFile(const std::string& path, const void* data, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && ok;
}

// Puts the bytes in a file of the scratch folder for the readers that take
// real files, and answers its path. A scratch file that cannot be written
// is the machine's fault, not the input's: the run stops.
inline std::string ScratchFile(const char* name, const void* data, size_t size) {
  std::string path = ScratchDir() + "/" + name;
  if (!WriteWholeFile(path, data, size)) CheckFailed("cannot write a scratch file", __FILE__, __LINE__);
  return path;
}

}  // namespace fuzzsupport

// Stops the run when a property of the code under test does not hold.
#define FUZZ_CHECK(condition) \
  ((condition) ? static_cast<void>(0) : ::fuzzsupport::CheckFailed(#condition, __FILE__, __LINE__))
