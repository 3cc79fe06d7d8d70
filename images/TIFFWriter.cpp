/*
 * Lays out and fills a single-image TIFF from a grey buffer, as one memory block or as a streamed
 * file. Both ways share one plan: MakeLayout checks the parameters and fixes the offsets in a
 * FileLayout, WriteHeader turns that plan into the bytes ahead of the samples, and WriteRows
 * converts the rows. The layout has to succeed first, because the two writing steps index by it
 * without checks of their own. Room is reserved in one place and filled in another, so a new
 * directory entry means changing the entry count, the fixed offsets and the Directory calls
 * together.
 */
#include "images/TIFFWriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <vector>

#include "foundation/DataFile.h"
#include "foundation/Numbers.h"
#include "foundation/StringHandler.h"
#include "framework/Application.h"
#include "host/Bundle.h"
#include "host/UnicodeString.h"

namespace {

// TIFF field types.
constexpr uint16_t kTypeASCII = 2, kTypeShort = 3, kTypeLong = 4, kTypeRational = 5;
// The largest strip the writer makes.
constexpr int64_t kStripBytes = 8192;
// The longest text kept, in bytes.
constexpr size_t kMaxTextBytes = 1023;

void Put16(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
  p[2] = uint8_t(v >> 16);
  p[3] = uint8_t(v >> 24);
}
uint32_t Get16(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8;
}

// At most kMaxTextBytes bytes of UTF-8, cut before a continuation byte.
std::string CutText(const std::string& text) {
  if (text.size() <= kMaxTextBytes) return text;
  // The text is longer than n here, so text[n] exists: it is the first byte to be dropped. If a
  // three-byte character starts at byte 1022, text[1023] is a continuation byte, n steps back to
  // 1022 and the whole character goes.
  size_t n = kMaxTextBytes;
  while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  return text.substr(0, n);
}

// One directory entry; a value that fits in 4 bytes stands in the entry.
class Directory {
 public:
  // The caller provides 12 bytes for each entry and adds the entries in rising tag order, as TIFF
  // requires; nothing here checks either.
  explicit Directory(uint8_t* at) : itsAt(at) {}
  void Entry(uint16_t tag, uint16_t type, uint32_t count, uint32_t value) {
    Put16(itsAt, tag);
    Put16(itsAt + 2, type);
    Put32(itsAt + 4, count);
    if (type == kTypeShort && count == 1) {
      Put16(itsAt + 8, value);
      Put16(itsAt + 10, 0);
    } else {
      Put32(itsAt + 8, value);
    }
    itsAt += 12;
  }
  // An ASCII entry: the text with its NUL in the entry when that takes at
  // most 4 bytes, else its offset.
  void Text(uint16_t tag, const std::string& text, uint32_t offset) {
    const auto count = uint32_t(text.size() + 1);
    Put16(itsAt, tag);
    Put16(itsAt + 2, kTypeASCII);
    Put32(itsAt + 4, count);
    // MakeLayout applies the same limit when it reserves room: a text of 3 bytes plus its NUL
    // stays in the entry, one of 4 bytes needs an offset. The cleared bytes supply the NUL.
    if (count <= 4) {
      std::memset(itsAt + 8, 0, 4);
      std::memcpy(itsAt + 8, text.data(), text.size());
    } else {
      Put32(itsAt + 8, offset);
    }
    itsAt += 12;
  }
  uint8_t* End() const { return itsAt; }

 private:
  uint8_t* itsAt;
};

}  // namespace

void InitTIFFWriterParams(TIFFWriterParams* params) {
  if (params != nullptr) *params = TIFFWriterParams();
}

uint8_t* MakeTIFFRational(uint8_t* destination, double value) {
  constexpr double kLimit = 268435456;       // 2^28
  constexpr double kDenominatorLimit = 33554432;  // 2^25
  double a = std::fabs(value);
  int64_t numerator = 0, denominator = 1;
  // Not a number fails every comparison, so it needs its own test; further down it would reach an
  // integer conversion that is undefined for it.
  if (a == 0 || std::isnan(a) || a >= kLimit) {
    numerator = 0;
    denominator = 1;
  } else {
    double d = 1;
    // a and d grow by the same factor, so a / d keeps the magnitude while a moves towards a whole
    // number. For instance 72 gives 72 over 1 at once, and 72.5, being half a unit off, gives 580
    // over 8 after one more round.
    for (;;) {
      const double n = std::nearbyint(a);
      if (std::fabs(a - n) < kNearlyEqualTolerance) {
        numerator = int64_t(n);
        denominator = int64_t(d);
        break;
      }
      a *= 8;
      // At the limit a has been multiplied by 8 but d has not, so the denominator takes the
      // missing factor. The numerator is rounded here, no longer a near-exact match.
      if (!(a < kLimit && d < kDenominatorLimit)) {
        numerator = int64_t(a + 0.5);
        denominator = int64_t(8 * d);
        break;
      }
      d *= 8;
    }
    if (value < 0) numerator = -numerator;
  }
  Put32(destination, uint32_t(numerator));
  Put32(destination + 4, uint32_t(denominator));
  return destination + 8;
}

std::string TIFFDateTimeNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  // The remainder keeps the year to four digits, so the text has the 19 characters that the
  // DateTime entry is sized for.
  std::snprintf(text, sizeof text, "%04d:%02d:%02d %02d:%02d:%02d", (local.tm_year + 1900) % 10000,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  return text;
}

void GetTIFFWriterTexts(std::string* software, std::string* artist) {
  if (software != nullptr) {
    software->clear();
    if (gApplication != nullptr && gApplication->GetAppName() != nullptr &&
        !gApplication->GetAppName()->IsEmpty()) {
      *software = gApplication->GetAppName()->GetCFString().ToUTF8();
      const xCFStringHandler* version = gApplication->GetVersionStringWithPrefix();
      if (version != nullptr && !version->IsEmpty()) *software += " " + version->GetCFString().ToUTF8();
    }
  }
  if (artist != nullptr) *artist = host::GetBundleInfo().author;
}

SizedBlock WriteTIFFData(const TIFFWriterParams* params) {
  std::string software, artist;
  GetTIFFWriterTexts(&software, &artist);
  return WriteTIFFDataWithTexts(params, software, artist, TIFFDateTimeNow());
}

namespace {

// Where everything of one file goes, worked out once for the block and the
// streamed file alike.
struct FileLayout {
  int64_t width = 0, height = 0;
  bool withAlpha = false;
  int64_t sampleBytes = 1, alphaSampleBytes = 1, pixelBytes = 1;
  int32_t photometric = 0;
  int64_t rowsPerStrip = 0, fullStrips = 0, strips = 0, fullStripBytes = 0, lastStripBytes = 0;
  int64_t dataBytes = 0;
  std::string software, artist, dateTime;
  // Directory entries more or less than the 14 of a file with Software but neither Artist nor
  // alpha; from -1 to 2.
  int64_t k = 0;
  // Offsets from the start of the file. For softwareAt and artistAt 0 means there is no separate
  // copy, because the text is empty or fits in its entry.
  int64_t softwareAt = 0, artistAt = 0, tablesAt = 0, dataAt = 0, total = 0;
  // The source rows.
  const uint8_t* pixels = nullptr;
  // Null without transparency. Both pointers borrow the caller's buffers, which must stay valid
  // until the last row is written.
  const uint8_t* alpha = nullptr;
  int64_t rowBytes = 0, alphaRowBytes = 0;
};

// False for what the writer refuses: a non-positive size, missing pixels,
// a sample size other than 8 or 16 bits, a file beyond 4 GiB.
bool MakeLayout(const TIFFWriterParams* params, const std::string& softwareText, const std::string& artistText,
                const std::string& dateTimeText, FileLayout* l) {
  if (params == nullptr || params->width <= 0 || params->height <= 0 || params->pixels == nullptr) return false;
  if (params->bitsPerSample != 8 && params->bitsPerSample != 16) return false;
  l->width = params->width;
  l->height = params->height;
  l->withAlpha = params->alpha != nullptr;
  l->sampleBytes = params->bitsPerSample == 16 ? 2 : 1;
  l->alphaSampleBytes = params->alphaBits == 16 ? 2 : 1;
  l->pixelBytes = l->sampleBytes * (l->withAlpha ? 2 : 1);
  // WriteRows inverts the samples when there is alpha, so a white-is-zero picture has to be
  // declared black-is-zero.
  l->photometric = l->withAlpha && params->photometric == 0 ? 1 : params->photometric;

  // At least 1 in either case, so the division below is sound. An 8-bit picture without alpha,
  // 3000 wide and 11 high, gets 8192 / 3000 = 2 rows a strip: 5 full strips and a last one of 1
  // row, 6 strips in all.
  l->rowsPerStrip = l->width > kStripBytes ? 1 : std::min(kStripBytes / l->width, l->height);
  l->fullStrips = l->height / l->rowsPerStrip;
  const int64_t lastRows = l->height % l->rowsPerStrip;
  l->strips = l->fullStrips + (lastRows > 0 ? 1 : 0);
  l->fullStripBytes = l->rowsPerStrip * l->width * l->pixelBytes;
  l->lastStripBytes = lastRows * l->width * l->pixelBytes;
  l->dataBytes = l->width * l->height * l->pixelBytes;  // below 2^31 x 2^31 x 4: no overflow

  l->software = CutText(softwareText);
  l->artist = CutText(artistText);
  // Cut or padded with blanks to exactly 19 characters, as WriteHeader copies that many and leaves
  // the twentieth byte as the NUL.
  l->dateTime = dateTimeText.substr(0, 19);
  l->dateTime.resize(19, ' ');
  l->k = (l->artist.empty() ? 0 : 1) + (l->withAlpha ? 1 : 0) - (l->software.empty() ? 1 : 0);
  // 218 is the 8-byte file header, the 2-byte entry count, 14 entries of 12 bytes, the 4-byte link
  // to a next directory, two 8-byte rationals and the 20-byte date. WriteHeader's offsets 182, 190
  // and 198 come from the same sum.
  int64_t position = 218 + 12 * l->k;
  if (!l->software.empty() && l->software.size() + 1 > 4) {
    l->softwareAt = position;
    position += int64_t(l->software.size()) + 1;
  }
  if (!l->artist.empty() && l->artist.size() + 1 > 4) {
    l->artistAt = position;
    position += int64_t(l->artist.size()) + 1;
  }
  l->tablesAt = position;
  // Two tables of 32-bit values, offsets then byte counts, take 8 bytes a strip. A single strip
  // needs none, since its offset and count fit in their entries.
  l->dataAt = l->strips >= 2 ? l->tablesAt + 8 * l->strips : l->tablesAt;
  // Every offset of the file is a 32-bit value.
  if (__builtin_add_overflow(l->dataAt, l->dataBytes, &l->total) || l->total <= 0 ||
      l->total > int64_t(UINT32_MAX) || l->total > kMaxBlockLength)
    return false;

  l->pixels = static_cast<const uint8_t*>(params->pixels);
  l->alpha = static_cast<const uint8_t*>(params->alpha);
  l->rowBytes = params->rowBytes > 0 ? params->rowBytes : l->width * l->sampleBytes;
  l->alphaRowBytes = params->alphaRowBytes > 0 ? params->alphaRowBytes : l->width * l->alphaSampleBytes;
  return true;
}

// Everything before the samples: dataAt bytes at file.
void WriteHeader(const FileLayout& l, const TIFFWriterParams& params, uint8_t* file) {
  std::memset(file, 0, size_t(l.dataAt));
  const int64_t xResolutionAt = 182 + 12 * l.k, yResolutionAt = 190 + 12 * l.k, dateTimeAt = 198 + 12 * l.k;
  file[0] = 'I';
  file[1] = 'I';
  Put16(file + 2, 42);
  Put32(file + 4, 8);
  Put16(file + 8, uint32_t(14 + l.k));
  Directory directory(file + 10);
  directory.Entry(256, kTypeLong, 1, uint32_t(l.width));
  directory.Entry(257, kTypeLong, 1, uint32_t(l.height));
  directory.Entry(258, kTypeShort, 1, uint32_t(params.bitsPerSample));
  directory.Entry(259, kTypeShort, 1, 1);
  directory.Entry(262, kTypeShort, 1, uint32_t(l.photometric));
  // For one strip tablesAt equals dataAt, so this value is then the offset of the samples; from
  // two strips on it points to the offset table.
  directory.Entry(273, kTypeLong, uint32_t(l.strips), uint32_t(l.tablesAt));
  directory.Entry(277, kTypeShort, 1, l.withAlpha ? 2 : 1);
  directory.Entry(278, kTypeLong, 1, uint32_t(l.rowsPerStrip));
  if (l.strips >= 2)
    directory.Entry(279, kTypeLong, uint32_t(l.strips), uint32_t(l.tablesAt + 4 * l.strips));
  else
    directory.Entry(279, kTypeLong, 1, uint32_t(l.dataBytes));
  directory.Entry(282, kTypeRational, 1, uint32_t(xResolutionAt));
  directory.Entry(283, kTypeRational, 1, uint32_t(yResolutionAt));
  directory.Entry(296, kTypeShort, 1, 2);
  if (!l.software.empty()) directory.Text(305, l.software, uint32_t(l.softwareAt));
  directory.Entry(306, kTypeASCII, 20, uint32_t(dateTimeAt));
  if (!l.artist.empty()) directory.Text(315, l.artist, uint32_t(l.artistAt));
  // The second sample is unassociated alpha: WriteRows does not multiply the grey values by the
  // opacity.
  if (l.withAlpha) directory.Entry(338, kTypeShort, 1, 2);
  Put32(directory.End(), 0);  // no further directory

  MakeTIFFRational(MakeTIFFRational(file + xResolutionAt, params.resolution), params.resolution);
  std::memcpy(file + dateTimeAt, l.dateTime.data(), 19);
  if (l.softwareAt != 0) std::memcpy(file + l.softwareAt, l.software.c_str(), l.software.size() + 1);
  if (l.artistAt != 0) std::memcpy(file + l.artistAt, l.artist.c_str(), l.artist.size() + 1);
  if (l.strips >= 2) {
    // Only the last strip can be shorter, so each offset is a plain multiple of fullStripBytes.
    // When the height divides evenly, s stays below fullStrips and lastStripBytes, then 0, is not
    // used.
    for (int64_t s = 0; s < l.strips; ++s) {
      Put32(file + l.tablesAt + 4 * s, uint32_t(l.dataAt + s * l.fullStripBytes));
      Put32(file + l.tablesAt + 4 * (l.strips + s),
            uint32_t(s < l.fullStrips ? l.fullStripBytes : l.lastStripBytes));
    }
  }
}

// The samples of rows first to end - 1 at out (width x pixelBytes bytes a
// row). With alpha each pixel is the pair (inverted density, inverted
// transparency): grey levels of min-is-black and opacity.
void WriteRows(const FileLayout& l, int64_t first, int64_t end, uint8_t* out) {
  for (int64_t y = first; y < end; ++y) {
    const uint8_t* p = l.pixels + y * l.rowBytes;
    if (!l.withAlpha) {
      std::memcpy(out, p, size_t(l.width * l.sampleBytes));
      out += l.width * l.sampleBytes;
      continue;
    }
    const uint8_t* a = l.alpha + y * l.alphaRowBytes;
    for (int64_t x = 0; x < l.width; ++x) {
      // Transparency as 8 and 16 bits.
      const uint32_t t8 = l.alphaSampleBytes == 2 ? Get16(a + 2 * x) >> 8 : a[x];
      // Multiplying by 257 repeats the byte, so 0 stays 0 and 255 becomes 65535, the full 16-bit
      // range.
      const uint32_t t16 = l.alphaSampleBytes == 2 ? Get16(a + 2 * x) : a[x] * 257u;
      // No ink and no transparency, 0 and 0, come out as 255 and 255 with 8-bit samples: white and
      // opaque.
      if (l.sampleBytes == 1) {
        *out++ = uint8_t(~p[x]);
        *out++ = uint8_t(255 - t8);
      } else {
        Put16(out, 65535 - Get16(p + 2 * x));
        Put16(out + 2, 65535 - t16);
        out += 4;
      }
    }
  }
}

// The rows streamed through a buffer of about this many bytes.
constexpr int64_t kStreamBytes = int64_t(1) << 20;

}  // namespace

SizedBlock WriteTIFFDataWithTexts(const TIFFWriterParams* params, const std::string& softwareText,
                                  const std::string& artistText, const std::string& dateTimeText) {
  FileLayout layout;
  if (!MakeLayout(params, softwareText, artistText, dateTimeText, &layout)) return nullptr;
  // Every byte is written once: the header, then the samples.
  SizedBlock block = NewBlock(layout.total);
  if (block == nullptr) return nullptr;
  auto* file = static_cast<uint8_t*>(block);
  WriteHeader(layout, *params, file);
  WriteRows(layout, 0, layout.height, file + layout.dataAt);
  return block;
}

bool WriteTIFFFile(const TIFFWriterParams* params, CDataFile* file) {
  std::string software, artist;
  GetTIFFWriterTexts(&software, &artist);
  return WriteTIFFFileWithTexts(params, file, software, artist, TIFFDateTimeNow());
}

bool WriteTIFFFileWithTexts(const TIFFWriterParams* params, CDataFile* file, const std::string& softwareText,
                            const std::string& artistText, const std::string& dateTimeText) {
  FileLayout layout;
  if (file == nullptr || !MakeLayout(params, softwareText, artistText, dateTimeText, &layout)) return false;
  std::vector<uint8_t> header(static_cast<size_t>(layout.dataAt));
  WriteHeader(layout, *params, header.data());
  file->Write(header.data(), layout.dataAt);
  const int64_t outRowBytes = layout.width * layout.pixelBytes;
  // Packed rows without alpha are the samples as they stand.
  if (!layout.withAlpha && layout.rowBytes == outRowBytes) {
    file->Write(layout.pixels, layout.dataBytes);
    return true;
  }
  // At least one row, even if a row is longer than the buffer size. With 8-bit samples, alpha and
  // a width of 3000, a row has 6000 bytes and 174 rows go at once.
  const int64_t rowsAtOnce = std::max<int64_t>(1, kStreamBytes / outRowBytes);
  std::vector<uint8_t> buffer(static_cast<size_t>(std::min(rowsAtOnce, layout.height) * outRowBytes));
  for (int64_t y = 0; y < layout.height; y += rowsAtOnce) {
    const int64_t end = std::min(layout.height, y + rowsAtOnce);
    WriteRows(layout, y, end, buffer.data());
    // The last round may hold fewer rows, so only the filled part of the buffer goes out.
    file->Write(buffer.data(), (end - y) * outRowBytes);
  }
  return true;
}
