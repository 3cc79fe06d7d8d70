// The header line, the trailer, and the checks that decide whether a file is
// a native document that can be read.
#include <cstring>
#include <memory>
#include <string>

#include "docfile/NativeFile.h"
#include "foundation/DataFile.h"
#include "foundation/FileReader.h"
#include "foundation/PtrArray.h"
#include "foundation/ResStrings.h"
#include "foundation/StringHandler.h"

namespace {

constexpr char kCR = 13;
// The limit counts UTF-8 bytes, not characters: a word of 255 bytes is still used, one of 256
// gives way to the default word.
constexpr int64_t kMaxProductWordBytes = 255;

// The UTF-8 bytes of a text, or "" when it has none.
std::string UTF8(const xCFStringHandler* text) {
  if (text == nullptr || text->IsEmpty()) return std::string();
  return text->GetCFString().ToUTF8();
}

// The word "Abc" gives "%%AbcFileFormat:". The writer and the check both build the token here, so
// a change to its form makes files written earlier fail the check.
std::string HeaderToken(const std::string& word) { return "%%" + word + "FileFormat:"; }

// Deletes a string list and its strings.
struct NameListDeleter {
  void operator()(CPtrArray<xCFStringHandler>* list) const {
    if (list == nullptr) return;
    list->DeleteAll();
    delete list;
  }
};
using NameList = std::unique_ptr<CPtrArray<xCFStringHandler>, NameListDeleter>;

// Opens the file for reading and closes it again when the scope ends.
class OpenForReading {
 public:
  explicit OpenForReading(CDataFile* file) : itsFile(file) { itsError = file->Open(1); }
  ~OpenForReading() {
    // Only an open that succeeded is paired with a close.
    if (itsError == kNoError) itsFile->Close();
  }
  // A copy would close the same file a second time.
  OpenForReading(const OpenForReading&) = delete;
  OpenForReading& operator=(const OpenForReading&) = delete;
  ErrorCode Error() const { return itsError; }

 private:
  CDataFile* itsFile;
  ErrorCode itsError;
};

// The stream is attached to the file for one reading pass from its start and
// let go of again, whatever happens in between.
class ReadingPass {
 public:
  ReadingPass(XFileReader* reader, CDataFile* file) : itsReader(reader) {
    reader->AttachFile(file);
    reader->StartRead(0, 0, -1);
  }
  ~ReadingPass() {
    // The pass is ended while the file is still attached; the stream outlives this object and must
    // not keep a pointer to the caller's file.
    itsReader->EndRead();
    itsReader->AttachFile(nullptr);
  }
  ReadingPass(const ReadingPass&) = delete;
  ReadingPass& operator=(const ReadingPass&) = delete;

 private:
  XFileReader* itsReader;
};

}  // namespace

// 0 is what ReadFileVersion answers when it finds no version, so it is refused here together with
// versions newer than kNativeFileVersion. A NaN fails the second comparison and is refused too.
bool IsReadableFileVersion(double version) { return version != 0 && version <= kNativeFileVersion; }

void GetHeaderProductWord(xCFStringHandler* out) {
  if (out == nullptr) return;
  NameList names(GetResStringList(kProductNamesList, true, false, 0));
  // The list counts from 1. A missing or empty list leaves the word empty, which leads to the
  // default word below.
  const xCFStringHandler* first = names != nullptr && names->GetCount() > 0 ? names->GetItem(1) : nullptr;
  const std::string word = UTF8(first);
  out->Clear();
  if (!word.empty() && static_cast<int64_t>(word.size()) <= kMaxProductWordBytes)
    out->SetBytes(word.data(), static_cast<int32_t>(word.size()), host::TextEncoding::kUTF8);
  else
    out->AppendCString(kDefaultProductWord);
}

void WriteFileHeader(XFileReader* writer) {
  if (writer == nullptr) return;
  xCFStringHandler word;
  GetHeaderProductWord(&word);
  writer->Rewind();
  // The number is fixed text. CheckNativeFileHeader compares only the token before it, and the
  // version that decides readability comes from "%EFF:" in the info block.
  const std::string line = HeaderToken(UTF8(&word)) + " 4.2";
  writer->WriteText(line.c_str(), kCR, kCR);
}

void WriteFileTrailer(XFileReader* writer) {
  if (writer == nullptr) return;
  writer->WriteText("\r%%EOF", kCR, kCR);
  // Truncating comes last, so that the file ends at the trailer even when longer contents stood
  // there before.
  writer->Truncate();
}

bool EndsWithNativeFileTrailer(XFileReader* reader) {
  if (reader == nullptr || reader->StartReadBackward(0, 0, -1) != 0) return false;
  // Reading runs from the end, so the first token met is the file's last one.
  char token[XFileReader::kTokenLimit + 1];
  return reader->ReadTokenBackward(token) == 0 && std::strcmp(token, "%%EOF") == 0;
}

// With no name list only the default word is accepted; with a list, any of its names, and an empty
// list accepts nothing. *openError lets the caller tell a file that failed to open from one with a
// foreign header. It stays unset when the reader or file is null.
bool CheckNativeFileHeader(XFileReader* reader, CDataFile* file, ErrorCode* openError,
                           const CPtrArray<xCFStringHandler>* productNames) {
  if (reader == nullptr || file == nullptr) return false;
  OpenForReading open(file);
  if (openError != nullptr) *openError = open.Error();
  if (open.Error() != kNoError) return false;

  char token[XFileReader::kTokenLimit + 1];
  {
    // The inner scope ends the pass once the token is copied out; the comparisons need only the
    // buffer.
    ReadingPass pass(reader, file);
    if (reader->ReadToken(token, 0) != 0) return false;
  }
  if (productNames == nullptr) return HeaderToken(kDefaultProductWord) == token;
  const int32_t count = productNames->GetCount();
  for (int32_t i = 1; i <= count; ++i) {
    std::string word = UTF8(productNames->GetItem(i));
    // An empty name counts as the default word, matching what GetHeaderProductWord puts in the
    // header for one.
    if (word.empty()) word = kDefaultProductWord;
    if (HeaderToken(word) == token) return true;
  }
  return false;
}

// Takes "%EFF:" only between "%InfoBegin" and "%InfoEnd", so the same key ahead of the block is
// passed over. Answers 0 when the block, the key or its value is missing.
double ReadFileVersion(XFileReader* reader) {
  if (reader == nullptr) return 0;
  char token[XFileReader::kTokenLimit + 1];
  for (;;) {
    if (reader->ReadToken(token, 0) != 0) return 0;
    if (std::strcmp(token, "%InfoBegin") == 0) break;
  }
  for (;;) {
    if (reader->ReadToken(token, 0) != 0 || std::strcmp(token, "%InfoEnd") == 0) return 0;
    if (std::strcmp(token, "%PageSize:") == 0) {
      // The page size's value is consumed here so that its contents are not taken for keys of the
      // block.
      reader->ReadValue(token);
    } else if (std::strcmp(token, "%EFF:") == 0) {
      // A key with no value behind it (the data ends) is no version.
      if (reader->ReadToken(token, 0) != 0) return 0;
      return ParseDouble(token);
    }
  }
}

bool CheckNativeFileVersion(XFileReader* reader, CDataFile* file) {
  if (reader == nullptr || file == nullptr) return false;
  OpenForReading open(file);
  if (open.Error() != kNoError) return false;
  // Declared after the open, the pass is destroyed first: the stream lets go of the file before it
  // is closed.
  ReadingPass pass(reader, file);
  return IsReadableFileVersion(ReadFileVersion(reader));
}
