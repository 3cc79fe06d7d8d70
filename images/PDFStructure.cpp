// The structure reader of placed PDF files: trailer, cross-reference tables
// with their /Prev chain, objects, dictionaries and the page tree.
#include <cstring>
#include <filesystem>
#include <set>
#include <vector>

#include "foundation/DataFile.h"
#include "foundation/FileReader.h"
#include "foundation/FileSystemObject.h"
#include "foundation/TextEscapes.h"
#include "images/PlacedPDF.h"

namespace {

constexpr int64_t kXrefStep = int64_t(1) << 33;
// Files from this length on skip cross-reference entries line by line.
constexpr int64_t kLineSkipLength = 10000000000LL;
constexpr int64_t kXrefEntryBytes = 20;
// The most references a Kids array gives.
constexpr int32_t kMaxKids = 1000;
// The deepest page tree walked and the longest /Prev chain followed.
constexpr int32_t kMaxTreeDepth = 64;
constexpr int32_t kMaxSections = 1024;

constexpr int kToken = XFileReader::kTokenLimit + 1;

bool ParseInteger(const char* text, int64_t* value) {
  const char* p = text;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  if (*p < '0' || *p > '9') return false;
  int64_t v = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    if (v > (INT64_MAX - 9) / 10) return false;
    v = v * 10 + (*p - '0');
  }
  if (*p != 0) return false;
  *value = negative ? -v : v;
  return true;
}

class PDFReader {
 public:
  explicit PDFReader(XFileReader* reader) : r(reader) {
    r->StartRead(0, 0, -1);
    length = r->GetReadPosition() + r->BytesLeft();
  }

  // Moves to an absolute position: 0, or -1000 outside the data.
  int SeekTo(int64_t position) {
    if (position < 0 || position > length) return XFileReader::kEndOfData;
    if (position == length) {
      r->StartRead(position, 0, -1);
      return 0;
    }
    r->StartRead(position, 0, -1);
    return 0;
  }
  int SeekRelative(int64_t count) {
    const int64_t here = r->GetReadPosition();
    if ((count > 0 && count > length - here) || (count < 0 && -count > here)) return XFileReader::kEndOfData;
    return SeekTo(here + count);
  }

  // The next white-space separated token: 0, or -1 at the end of data.
  int Token(char* buffer) { return r->ReadToken(buffer, 0) == 0 && buffer[0] != 0 ? 0 : -1; }
  bool IntegerToken(int64_t* value, int mode) {
    char token[kToken];
    if (r->ReadToken(token, mode) != 0 || token[0] == 0) return false;
    return ParseInteger(token, value);
  }

  int SkipLines(int64_t count) {
    for (int64_t i = 0; i < count; ++i) {
      int c;
      do {
        c = r->ReadChar();
        if (c < 0) return -1;
      } while (c != '\n' && c != '\r');
      if (c == '\r') {
        c = r->ReadChar();
        if (c >= 0 && c != '\n') r->ReadCharBackward();
      }
    }
    return 0;
  }
  int SkipEntries(int64_t count) {
    if (count < 0 || count > length / kXrefEntryBytes + 1) return -1;
    if (count == 0) return 0;
    if (length < kLineSkipLength) return SeekRelative(count * kXrefEntryBytes) == 0 ? 0 : -1;
    return SkipLines(count);
  }

  // The offset before the last "%%EOF": 1, or 0 / -1.
  int StartXref(int64_t* offset) {
    char token[kToken];
    r->StartReadBackward(0, 0, -1);
    for (;;) {
      if (r->ReadTokenBackward(token) != 0) return -1;
      if (std::strncmp(token, "%%EOF", 5) == 0) break;
    }
    if (r->ReadTokenBackward(token) != 0) return -1;
    return ParseInteger(token, offset) ? 1 : 0;
  }

  // The positions tried for an offset: it and every 2^33 beyond, in the file.
  template <class Test>
  int TryPositions(int64_t offset, Test test) {
    int64_t position = offset;
    if (position < 0) position = position % kXrefStep + (position % kXrefStep != 0 ? kXrefStep : 0);
    if (position >= length) return -1;
    for (; position < length; position += kXrefStep) {
      if (SeekTo(position) != 0) return -1;
      if (test()) return 1;
      if (position > length - kXrefStep) break;
    }
    return 0;
  }

  int FindXrefAt(int64_t offset) {
    return TryPositions(offset, [this] {
      char token[kToken];
      return Token(token) == 0 && std::strcmp(token, "xref") == 0;
    });
  }

  int FindObjectAt(PDFObjectRef ref, int64_t offset) {
    return TryPositions(offset, [this, ref] {
      char token[kToken];
      int64_t number = 0, generation = 0;
      return IntegerToken(&number, 0) && number == ref.number && IntegerToken(&generation, 0) &&
             generation == ref.generation && Token(token) == 0 && std::strcmp(token, "obj") == 0;
    });
  }

  int SkipToDictStart() {
    for (;;) {
      const int c = r->ReadChar();
      if (c < 0) return -1;
      if (c != '<') continue;
      const int d = r->ReadChar();
      if (d < 0) return -1;
      if (d == '<') return 1;
      r->ReadCharBackward();
    }
  }

  // 1 with the reader inside the newest trailer's dictionary, else 0 / -1.
  int FindTrailer() {
    int64_t offset = 0;
    const int start = StartXref(&offset);
    if (start != 1) return start;
    const int xref = FindXrefAt(offset);
    if (xref != 1) return xref;
    for (;;) {
      char token[kToken];
      if (Token(token) != 0) return -1;
      if (std::strcmp(token, "trailer") == 0) return SkipToDictStart() == 1 ? 1 : -1;
      int64_t first = 0, count = 0;
      if (!ParseInteger(token, &first) || !IntegerToken(&count, 0)) return 0;
      if (SkipEntries(count) != 0) return -1;
    }
  }

  // The next name of the current dictionary level into name: 1, 0 at its
  // ">>", -1 at the end of data.
  int NextName(char* name) {
    int depth = 0;
    for (;;) {
      int c = r->ReadChar();
      if (c < 0) return -1;
      switch (c) {
        case '%':
          do c = r->ReadChar();
          while (c >= 0 && c != '\n' && c != '\r');
          if (c < 0) return -1;
          break;
        case '(': {
          int nesting = 1;
          while (nesting > 0) {
            c = r->ReadChar();
            if (c < 0) return -1;
            if (c == '\\') {
              if (r->ReadChar() < 0) return -1;
            } else if (c == '(') {
              ++nesting;
            } else if (c == ')') {
              --nesting;
            }
          }
          break;
        }
        case '[': {
          int nesting = 1;
          while (nesting > 0) {
            c = r->ReadChar();
            if (c < 0) return -1;
            if (c == '[') ++nesting;
            if (c == ']') --nesting;
          }
          break;
        }
        case '<':
          c = r->ReadChar();
          if (c < 0) return -1;
          if (c == '<') {
            ++depth;
          } else {
            while (c != '>') {
              c = r->ReadChar();
              if (c < 0) return -1;
            }
          }
          break;
        case '>':
          c = r->ReadChar();
          if (c < 0) return -1;
          if (c == '>') {
            if (depth == 0) return 0;
            --depth;
          } else {
            r->ReadCharBackward();
          }
          break;
        case '/': {
          int n = 0;
          for (;;) {
            c = r->ReadChar();
            if (c < 0) break;
            if (IsPSWhiteSpace(c) || IsPSDelimiter(c)) {
              r->ReadCharBackward();
              break;
            }
            if (n < XFileReader::kTokenLimit) name[n++] = char(c);
          }
          name[n] = 0;
          DecodeHashEscapes(name);
          if (depth == 0) return 1;
          if (c < 0) return -1;
          break;
        }
        default:
          break;
      }
    }
  }

  // The 1-based position of the first name met that is in the list, 0 at
  // the end of the dictionary, -1 at the end of data.
  int FindKey(std::initializer_list<const char*> names) {
    char name[kToken];
    for (;;) {
      const int result = NextName(name);
      if (result != 1) return result;
      int position = 1;
      for (const char* candidate : names) {
        if (std::strcmp(name, candidate) == 0) return position;
        ++position;
      }
    }
  }

  // The references of an array of references: their count, -1 on anything
  // else.
  int RefArray(std::vector<PDFObjectRef>* refs) {
    refs->clear();
    int c;
    do {
      c = r->ReadChar();
      if (c < 0) return -1;
    } while (c != '[');
    int64_t number = -1, value = -1;
    bool inNumber = false;
    for (;;) {
      c = r->ReadChar();
      if (c < 0) return -1;
      if (c >= '0' && c <= '9') {
        if (!inNumber) value = 0;
        inNumber = true;
        if (value > INT32_MAX / 10) return -1;
        value = value * 10 + (c - '0');
        continue;
      }
      if (inNumber) {
        inNumber = false;
        if (number < 0) {
          number = value;
        } else {
          if (refs->size() < size_t(kMaxKids)) refs->push_back(PDFObjectRef{int32_t(number), int32_t(value)});
          number = -1;
        }
      }
      if (c == ']') return int(refs->size());
      if (IsPSWhiteSpace(c) || c == 'R') continue;
      return -1;
    }
  }

  // Finds an object's header through the cross-reference sections, the
  // newest first, then along /Prev.
  int FindObject(PDFObjectRef ref) {
    int64_t offset = 0;
    const int start = StartXref(&offset);
    if (start != 1) return start;
    std::set<int64_t> seen;
    for (;;) {
      if (!seen.insert(offset).second || int32_t(seen.size()) > kMaxSections) return -1;
      const int xref = FindXrefAt(offset);
      if (xref != 1) return xref;
      bool next = false;
      while (!next) {
        char token[kToken];
        if (Token(token) != 0) return -1;
        if (std::strcmp(token, "trailer") == 0) {
          if (SkipToDictStart() != 1 || FindKey({"Prev"}) != 1 || !IntegerToken(&offset, 1)) return -1;
          next = true;
          continue;
        }
        int64_t first = 0, count = 0;
        if (!ParseInteger(token, &first) || !IntegerToken(&count, 0) || first < 0 || count < 0) return -1;
        if (ref.number < first || ref.number - first >= count) {
          if (SkipEntries(count) != 0) return -1;
          continue;
        }
        const int64_t index = ref.number - first;
        if (SkipEntries(index) != 0) return -1;
        const int64_t entry = r->GetReadPosition();
        int64_t objectOffset = 0, generation = 0;
        char kind[kToken];
        if (!IntegerToken(&objectOffset, 0) || !IntegerToken(&generation, 0) || Token(kind) != 0) return -1;
        if (std::strcmp(kind, "n") == 0 && generation == ref.generation) return FindObjectAt(ref, objectOffset);
        if (SeekTo(entry) != 0 || SkipEntries(count - index) != 0) return -1;
      }
    }
  }

  int NodeType(PDFObjectRef ref) {
    if (FindObject(ref) != 1 || SkipToDictStart() != 1 || FindKey({"Type"}) != 1) return -1;
    char name[kToken];
    if (r->ReadPDFName(name) != 0) return -1;
    if (std::strcmp(name, "Pages") == 0) return 1;
    if (std::strcmp(name, "Page") == 0) return 2;
    return -1;
  }

  // Reads the boxes, Rotate, whether it holds Resources and (when kids is
  // given) Kids of the node's dictionary, the current one, into info until
  // it ends.
  void ReadNodeKeys(PDFObjectRef node, PDFPageInfo* info, std::vector<PDFObjectRef>* kids) {
    for (;;) {
      const int key =
          FindKey({"MediaBox", "CropBox", "BleedBox", "TrimBox", "ArtBox", "Rotate", "Kids", "Resources"});
      if (key <= 0) return;
      if (key == 8) {
        // Read when the page is drawn; the search goes on over the value (an
        // inline dictionary is passed as a nested one).
        info->resources = node;
        continue;
      }
      if (key <= 5) {
        double box[4] = {0, 0, 0, 0};
        double* target[5] = {info->mediaBox, info->cropBox, info->bleedBox, info->trimBox, info->artBox};
        if (r->ReadNumberArray(box, 4, false) != 0) return;
        std::memcpy(target[key - 1], box, sizeof box);
      } else if (key == 6) {
        int64_t rotate = 0;
        if (IntegerToken(&rotate, 1)) info->rotate = NormalizePDFRotation(rotate);
      } else if (kids != nullptr) {
        if (RefArray(kids) < 0) kids->clear();
      }
    }
  }

  // The search for the first page below the node: 2 the node is that page,
  // 1 a tree node (with or without a page below it), -1 a structural
  // failure. A node met a second time, on the path (a cycle) or anywhere
  // else in the search, is a structural failure: a page tree names each
  // node once, so that the search reads each node once, never once per path
  // to it (a chain of nodes each naming the next twice has 2^depth paths,
  // and the page renderer, which walks the tree itself, would take each).
  int PageNode(PDFObjectRef ref, PDFPageInfo* info, int32_t* pageCount, int32_t depth,
               std::set<std::pair<int32_t, int32_t>>* path, std::set<std::pair<int32_t, int32_t>>* searched) {
    if (depth > kMaxTreeDepth || !searched->insert({ref.number, ref.generation}).second) return -1;
    path->insert({ref.number, ref.generation});
    const int type = NodeType(ref);
    int result = -1;
    if (type == 2) {
      if (FindObject(ref) == 1 && SkipToDictStart() == 1) ReadNodeKeys(ref, info, nullptr);
      info->page = ref;
      result = 2;
    } else if (type == 1) {
      result = 1;
      std::vector<PDFObjectRef> kids;
      if (FindObject(ref) == 1 && SkipToDictStart() == 1) {
        ReadNodeKeys(ref, info, &kids);
        for (const PDFObjectRef& kid : kids) {
          PDFPageInfo kidInfo;
          InitPDFPageInfo(&kidInfo, info);
          const int32_t before = *pageCount;
          const int kidResult = PageNode(kid, &kidInfo, pageCount, depth + 1, path, searched);
          if (kidResult == -1) {
            result = -1;
            break;
          }
          if (kidResult == 2) ++*pageCount;
          if (kidResult == 2 || *pageCount > before) {
            *info = kidInfo;
            break;
          }
        }
      }
    }
    path->erase({ref.number, ref.generation});
    return result;
  }

  XFileReader* r;
  int64_t length = 0;
};

}  // namespace

void InitPDFPageInfo(PDFPageInfo* info, const PDFPageInfo* parent) {
  if (info == nullptr) return;
  PDFPageInfo fresh;
  if (parent != nullptr) {
    std::memcpy(fresh.mediaBox, parent->mediaBox, sizeof fresh.mediaBox);
    std::memcpy(fresh.cropBox, parent->cropBox, sizeof fresh.cropBox);
    fresh.rotate = parent->rotate;
    fresh.resources = parent->resources;
  }
  *info = fresh;
}

bool IsPDFBoxPresent(const double box[4]) { return box[0] != 0 || box[1] != 0 || box[2] != 0 || box[3] != 0; }

int32_t NormalizePDFRotation(int64_t rotate) {
  if (rotate < 0) {
    rotate %= 360;
    if (rotate < 0) rotate += 360;
  } else if (rotate > 360) {
    rotate = (rotate - 1) % 360 + 1;
  }
  return int32_t(rotate);
}

int32_t ReadPDFFileInfo(XFileReader* reader, PDFPageInfo* info) {
  if (reader == nullptr || info == nullptr) return -1;
  PDFReader pdf(reader);
  char token[kToken];
  if (pdf.Token(token) != 0 || std::strncmp(token, "%PDF", 4) != 0) return -2;
  if (pdf.FindTrailer() == 1 && pdf.FindKey({"Encrypt"}) == 1) return -4;
  if (pdf.FindTrailer() != 1 || pdf.FindKey({"Root"}) != 1) return -1;
  int64_t number = -1, generation = -1;
  if (!pdf.IntegerToken(&number, 1) || !pdf.IntegerToken(&generation, 1) || number < 0 || generation < 0 ||
      number > INT32_MAX || generation > INT32_MAX)
    return -1;
  const PDFObjectRef root{int32_t(number), int32_t(generation)};
  if (pdf.FindObject(root) != 1 || pdf.SkipToDictStart() != 1 || pdf.FindKey({"Pages"}) != 1) return -1;
  if (!pdf.IntegerToken(&number, 1) || !pdf.IntegerToken(&generation, 1) || number < 0 || generation < 0 ||
      number > INT32_MAX || generation > INT32_MAX)
    return -1;
  InitPDFPageInfo(info, nullptr);
  int32_t pageCount = 0;
  std::set<std::pair<int32_t, int32_t>> path, searched;
  if (pdf.PageNode(PDFObjectRef{int32_t(number), int32_t(generation)}, info, &pageCount, 0, &path, &searched) == -1)
    return -1;
  return pageCount > 0 ? 1 : 0;
}

int64_t FindPDFObject(XFileReader* reader, PDFObjectRef ref) {
  if (reader == nullptr || ref.number < 0 || ref.generation < 0) return -1;
  PDFReader pdf(reader);
  if (pdf.FindObject(ref) != 1) return -1;
  return reader->GetReadPosition();
}

bool ReadPDFInfoFromFile(const CFileSystemObject* file, PDFPageInfo* info) {
  if (file == nullptr || file->IsEmpty() || !file->Exists()) return false;
  FileURL url;
  if (file->CopyURL(&url) != 0 || url.empty()) return false;
  std::error_code error;
  if (!std::filesystem::is_regular_file(std::filesystem::path(url), error) || error) return false;
  bool accepted = false;
  try {
    CDataFile data(file);
    if (data.Open(1) != 0) return false;
    {
      XFileReader reader;
      reader.AttachFile(&data);
      accepted = ReadPDFFileInfo(&reader, info) == 1;
      reader.EndRead();
    }
    data.Close();
  } catch (...) {
    accepted = false;
  }
  return accepted;
}

bool IsPDFFile(const CFileSystemObject* file) {
  PDFPageInfo info;
  return ReadPDFInfoFromFile(file, &info);
}
