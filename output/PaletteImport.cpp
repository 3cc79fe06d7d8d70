#include "output/PaletteImport.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "colour/ColorLibraries.h"
#include "colour/ColorObj.h"
#include "colour/Paint.h"
#include "docfile/ColorRecords.h"
#include "docfile/DocumentOpen.h"
#include "foundation/DataFile.h"
#include "foundation/FileReader.h"
#include "foundation/Errors.h"
#include "foundation/PtrArray.h"
#include "output/AIReader.h"

namespace {

using Probe = bool (*)(XFileReader*, CDataFile*);
using LibraryReader = int32_t (*)(XFileReader*, PaintList*);

// The file open for reading while a reader runs over all of it.
class ReadingFile {
 public:
  explicit ReadingFile(CDataFile* file) : itsFile(file), itsOpen(file->Open(kOpenRead) == 0) {
    if (itsOpen) {
      itsReader.AttachFile(file);
      itsReader.StartRead(0, 0, -1);
    }
  }
  ~ReadingFile() {
    if (!itsOpen) return;
    itsReader.EndRead();
    itsFile->Close();
  }
  ReadingFile(const ReadingFile&) = delete;
  ReadingFile& operator=(const ReadingFile&) = delete;
  bool IsOpen() const { return itsOpen; }
  XFileReader* Reader() { return &itsReader; }

 private:
  XFileReader itsReader;
  CDataFile* itsFile;
  bool itsOpen;
};

// The frame every library reader shares: the probe says whether the file is
// of its kind; a file that then cannot be opened counts as read with nothing
// in it; a reader that read colour data (1) gives 0, anything else -3.
int32_t ReadLibraryFile(CDataFile* file, PaintList* list, Probe probe, LibraryReader read) {
  if (file == nullptr) return kPaletteNotRecognised;
  {
    XFileReader reader;
    if (!probe(&reader, file)) return kPaletteNotRecognised;
  }
  ReadingFile open(file);
  if (!open.IsOpen()) return kPaletteRead;
  return read(open.Reader(), list) == 1 ? kPaletteRead : kPaletteNothingRead;
}

// ---------------------------------------------------------------------------
// PostScript palettes

// Lines are read as at most 256 bytes; longer lines are cut.
constexpr int64_t kPSLineLimit = 256;
constexpr unsigned char kDOSEPSMagic[4] = {0xC5, 0xD0, 0xD3, 0xC6};

bool StartsWith(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }
bool IsSpace(int c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == 0; }
bool IsLineEnd(int c) { return c == '\r' || c == '\n'; }

// The file open for reading over its PostScript section: the whole file, or
// the section a DOS EPS header names (clamped to the file). Framed when the
// section's first token begins with "%!PS-Adobe"; reading then goes on
// after that token.
class PostScriptFile {
 public:
  explicit PostScriptFile(CDataFile* file) : itsFile(file) {
    if (file == nullptr || file->Open(kOpenRead) != 0) return;
    itsOpen = true;
    const int64_t length = file->GetLength(0);
    if (length < 4) return;
    itsReader.AttachFile(file);
    if (itsReader.StartRead(0, 0, length) != 0) return;
    unsigned char head[12] = {};
    for (int i = 0; i < 4; ++i) head[i] = static_cast<unsigned char>(itsReader.ReadChar());
    int64_t start = 0, range = length;
    if (std::memcmp(head, kDOSEPSMagic, 4) == 0) {
      if (length < 12) return;
      for (int i = 4; i < 12; ++i) head[i] = static_cast<unsigned char>(itsReader.ReadChar());
      const uint32_t offset = head[4] | (head[5] << 8) | (head[6] << 16) | (static_cast<uint32_t>(head[7]) << 24);
      const uint32_t size = head[8] | (head[9] << 8) | (head[10] << 16) | (static_cast<uint32_t>(head[11]) << 24);
      start = std::min<int64_t>(offset, length);
      range = std::min<int64_t>(size, length - start);
      if (range <= 0) return;
    }
    if (itsReader.StartRead(0, start, range) != 0) return;
    char first[kPSLineLimit + 1];
    NextToken(first);
    itsFramed = std::strncmp(first, "%!PS-Adobe", 10) == 0;
  }
  ~PostScriptFile() {
    if (itsOpen) itsFile->Close();
  }
  PostScriptFile(const PostScriptFile&) = delete;
  PostScriptFile& operator=(const PostScriptFile&) = delete;

  bool IsFramed() const { return itsFramed; }
  XFileReader* Reader() { return &itsReader; }

  // The next non-empty line without its line end (cut to 256 bytes); false
  // at the end of the data.
  bool NextLine(char* line) {
    int c = itsReader.ReadChar();
    while (c >= 0 && IsLineEnd(c)) c = itsReader.ReadChar();
    if (c < 0) {
      line[0] = 0;
      return false;
    }
    int64_t n = 0;
    while (c >= 0 && !IsLineEnd(c)) {
      if (n < kPSLineLimit) line[n++] = static_cast<char>(c);
      c = itsReader.ReadChar();
    }
    line[n] = 0;
    itsEndedLine = true;
    return true;
  }
  // The next white-space separated token (cut to 256 bytes); false at the
  // end of the data. Whether a line end closed it is kept.
  bool NextToken(char* token) {
    int c = itsReader.ReadChar();
    while (c >= 0 && IsSpace(c)) c = itsReader.ReadChar();
    if (c < 0) {
      token[0] = 0;
      return false;
    }
    int64_t n = 0;
    while (c >= 0 && !IsSpace(c)) {
      if (n < kPSLineLimit) token[n++] = static_cast<char>(c);
      c = itsReader.ReadChar();
    }
    token[n] = 0;
    itsEndedLine = c < 0 || IsLineEnd(c);
    return true;
  }
  // The rest of the current line is passed over.
  void SkipRestOfLine() {
    if (itsEndedLine) return;
    int c = itsReader.ReadChar();
    while (c >= 0 && !IsLineEnd(c)) c = itsReader.ReadChar();
    itsEndedLine = true;
  }

 private:
  CDataFile* itsFile;
  XFileReader itsReader;
  bool itsOpen = false;
  bool itsFramed = false;
  bool itsEndedLine = false;
};

// Reads lines until one that is exactly the text: false at a line that
// begins with the stop text or at the end of the data.
bool LineUntil(PostScriptFile& ps, const char* exactly, const char* stop) {
  char line[kPSLineLimit + 1];
  while (ps.NextLine(line)) {
    if (std::strcmp(line, exactly) == 0) return true;
    if (StartsWith(line, stop)) return false;
  }
  return false;
}

int32_t ReadIllustratorPalette(PostScriptFile& ps, CPtrArray<xGradient_or_xColor>* list, bool includeGradients) {
  if (!LineUntil(ps, "%%EndComments", "%%EOF")) return kPaletteUnsupported;
  if (!LineUntil(ps, "%%BeginSetup", "%%EOF")) return kPaletteUnsupported;
  bool gradientRead = false;
  char line[kPSLineLimit + 1];
  for (;;) {
    if (!ps.NextLine(line) || StartsWith(line, "%%EndSetup")) return gradientRead ? kPaletteRead : kPaletteUnsupported;
    if (std::strcmp(line, "%AI5_BeginPalette") == 0) break;
    if (includeGradients && StartsWith(line, "%AI5_BeginGradient:")) {
      AIReader reader(ps.Reader());
      if (reader.ReadAIGradients(list) == 1) gradientRead = true;
    }
  }
  AIReader reader(ps.Reader());
  return gradientRead || reader.ReadAIPalette(list) == 1 ? kPaletteRead : kPaletteNothingRead;
}

// One "%%CMYKCustomColor:" (four components) or "%%RGBCustomColor:" (three)
// section: entries until a comment that is not a continuation, which is
// left in the token for the keys after it; false when the data ended.
bool ReadCustomColorEntries(PostScriptFile& ps, char* token, int32_t components,
                            CPtrArray<xGradient_or_xColor>* list, int32_t* entries) {
  for (;;) {
    if (!ps.NextToken(token)) return false;
    if (StartsWith(token, "%%+")) continue;
    if (token[0] == '%') return true;
    double v[4] = {ParseDouble(token), 0, 0, 0};
    char number[kPSLineLimit + 1];
    for (int32_t i = 1; i < components; ++i) {
      if (!ps.NextToken(number)) return false;
      v[i] = ParseDouble(number);
    }
    char name[XFileReader::kTokenLimit + 1];
    if (ps.Reader()->ReadPSString(name) != 0) return false;
    xColorObj colour;
    if (components == 4)
      colour.SetCMYK(1, name, nullptr, v[0], v[1], v[2], v[3]);
    else
      colour.SetRGB(1, name, nullptr, v[0], v[1], v[2]);
    colour.itsTint = 1;
    ++*entries;
    if (list != nullptr) {
      xGradient_or_xColor paint;
      paint.SetColor(&colour);
      AddPaintCopyToList(&paint, list, 1);
    }
  }
}

int32_t ReadCustomColors(PostScriptFile& ps, CPtrArray<xGradient_or_xColor>* list) {
  bool finding = true;
  int32_t entries = 0;
  char token[kPSLineLimit + 1];
  for (;;) {
    if (!ps.NextToken(token) || StartsWith(token, "%%EOF")) return kPaletteUnsupported;
    // The keys in their order, each seeing the token the one before left.
    if (std::strcmp(token, "%%Title:") == 0) ps.SkipRestOfLine();
    if (finding && std::strcmp(token, "%%DocumentProcessColors:") == 0) {
      for (;;) {
        if (!ps.NextToken(token)) {
          finding = false;
          break;
        }
        if (token[0] == '%' && !StartsWith(token, "%%+")) break;
      }
    }
    if (finding && std::strcmp(token, "%%CMYKCustomColor:") == 0 &&
        !ReadCustomColorEntries(ps, token, 4, list, &entries))
      finding = false;
    if (finding && std::strcmp(token, "%%RGBCustomColor:") == 0 &&
        !ReadCustomColorEntries(ps, token, 3, list, &entries))
      finding = false;
    if (std::strcmp(token, "%%EndComments") == 0) break;
    if (!finding && token[0] == 0) return kPaletteUnsupported;
  }
  if (!finding) return kPaletteUnsupported;
  return entries > 0 ? kPaletteRead : kPaletteNothingRead;
}

// Runs a PostScript reader in its frame: -1 when the file cannot be opened
// or is not PostScript, -4 for an error raised while reading.
template <class Read>
int32_t InPostScriptFrame(CDataFile* file, Read read) {
  try {
    PostScriptFile ps(file);
    if (!ps.IsFramed()) return kPaletteNotRecognised;
    return read(ps);
  } catch (const CException&) {
    return kPalettePostScriptError;
  } catch (int32_t) {
    return kPalettePostScriptError;
  }
}

}  // namespace

int32_t ReadIllustratorPaletteEPS(CDataFile* file, CPtrArray<xGradient_or_xColor>* list, bool includeGradients) {
  return InPostScriptFrame(file, [&](PostScriptFile& ps) { return ReadIllustratorPalette(ps, list, includeGradients); });
}

int32_t ReadEPSCustomColors(CDataFile* file, CPtrArray<xGradient_or_xColor>* list) {
  return InPostScriptFrame(file, [&](PostScriptFile& ps) { return ReadCustomColors(ps, list); });
}

int32_t ReadNativePaletteFile(CDataFile* file, CPtrArray<xGradient_or_xColor>* list, bool includeGradients) {
  if (file == nullptr) return kPaletteNotRecognised;
  const int32_t probe = ProbeNativeDocument(file, nullptr);
  if (probe == -1) return kPaletteNotRecognised;
  if (probe == -2) return kPaletteUnsupported;
  ReadingFile open(file);
  if (!open.IsOpen()) return kPaletteRead;
  return ReadColorList(open.Reader(), list, includeGradients) == kColorListWithRecords ? kPaletteRead
                                                                                        : kPaletteNothingRead;
}

int32_t ReadSwatchbookPaletteFile(CDataFile* file, CPtrArray<xGradient_or_xColor>* list) {
  return ReadLibraryFile(file, list, &IsAdobeSwatchbookFile, &ReadAdobeSwatchbook);
}
int32_t ReadColorBookPaletteFile(CDataFile* file, CPtrArray<xGradient_or_xColor>* list) {
  return ReadLibraryFile(file, list, &IsAdobeColorBookFile, &ReadAdobeColorBook);
}
int32_t ReadCxFPaletteFile(CDataFile* file, CPtrArray<xGradient_or_xColor>* list) {
  return ReadLibraryFile(file, list, &IsCxF1File, &ReadCxF1Colors);
}
int32_t ReadCxF3PaletteFile(CDataFile* file, CPtrArray<xGradient_or_xColor>* list) {
  return ReadLibraryFile(file, list, &IsCxF3File, &ReadCxF3Colors);
}
int32_t ReadCxFSampleSetPaletteFile(CDataFile* file, CPtrArray<xGradient_or_xColor>* list) {
  return ReadLibraryFile(file, list, &IsCxFSampleSetFile, &ReadCxFSampleSetColors);
}
int32_t ReadCSVPaletteFile(CDataFile* file, CPtrArray<xGradient_or_xColor>* list) {
  return ReadLibraryFile(file, list, &IsColorTableCSVFile, &ReadColorTableCSV);
}

int32_t ReadSwatchesFromFile(CDataFile* file, CPtrArray<xGradient_or_xColor>* list, bool includeGradients) {
  const int32_t native = ReadNativePaletteFile(file, list, includeGradients);
  if (native != kPaletteNotRecognised) return native;
  for (auto reader : {&ReadSwatchbookPaletteFile, &ReadColorBookPaletteFile, &ReadCxFPaletteFile,
                      &ReadCxF3PaletteFile, &ReadCxFSampleSetPaletteFile}) {
    const int32_t result = reader(file, list);
    if (result != kPaletteNotRecognised) return result;
  }
  // PostScript: an Illustrator palette in the setup, else the custom-colour
  // comments; a file that is not PostScript goes on to the tables.
  int32_t result = ReadIllustratorPaletteEPS(file, list, includeGradients);
  if (result == kPaletteUnsupported) result = ReadEPSCustomColors(file, list);
  if (result == kPaletteNotRecognised) return ReadCSVPaletteFile(file, list);
  return result;
}
