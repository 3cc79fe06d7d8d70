#include "images/TIFFWriter.h"

#include <cmath>
#include <cstring>
#include <ctime>
#include <vector>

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
  size_t n = kMaxTextBytes;
  while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  return text.substr(0, n);
}

// One directory entry; a value that fits in 4 bytes stands in the entry.
class Directory {
 public:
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
  if (a == 0 || std::isnan(a) || a >= kLimit) {
    numerator = 0;
    denominator = 1;
  } else {
    double d = 1;
    for (;;) {
      const double n = std::nearbyint(a);
      if (std::fabs(a - n) < 1e-10) {
        numerator = int64_t(n);
        denominator = int64_t(d);
        break;
      }
      a *= 8;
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

SizedBlock WriteTIFFDataWithTexts(const TIFFWriterParams* params, const std::string& softwareText,
                                  const std::string& artistText, const std::string& dateTimeText) {
  if (params == nullptr || params->width <= 0 || params->height <= 0 || params->pixels == nullptr) return nullptr;
  if (params->bitsPerSample != 8 && params->bitsPerSample != 16) return nullptr;
  const int64_t width = params->width, height = params->height;
  const bool withAlpha = params->alpha != nullptr;
  const int64_t sampleBytes = params->bitsPerSample == 16 ? 2 : 1;
  const int64_t alphaSampleBytes = params->alphaBits == 16 ? 2 : 1;
  const int64_t pixelBytes = sampleBytes * (withAlpha ? 2 : 1);
  const int32_t photometric = withAlpha && params->photometric == 0 ? 1 : params->photometric;

  const int64_t rowsPerStrip = width > kStripBytes ? 1 : std::min(kStripBytes / width, height);
  const int64_t fullStrips = height / rowsPerStrip, lastRows = height % rowsPerStrip;
  const int64_t strips = fullStrips + (lastRows > 0 ? 1 : 0);
  const int64_t fullStripBytes = rowsPerStrip * width * pixelBytes;
  const int64_t lastStripBytes = lastRows * width * pixelBytes;
  const int64_t dataBytes = width * height * pixelBytes;  // below 2^31 x 2^31 x 4: no overflow

  std::string software = CutText(softwareText), artist = CutText(artistText);
  std::string dateTime = dateTimeText.substr(0, 19);
  dateTime.resize(19, ' ');
  const int64_t k = (artist.empty() ? 0 : 1) + (withAlpha ? 1 : 0) - (software.empty() ? 1 : 0);
  const int64_t entries = 14 + k;
  const int64_t xResolutionAt = 182 + 12 * k, yResolutionAt = 190 + 12 * k, dateTimeAt = 198 + 12 * k;
  int64_t position = 218 + 12 * k;
  int64_t softwareAt = 0, artistAt = 0;
  if (!software.empty() && software.size() + 1 > 4) {
    softwareAt = position;
    position += int64_t(software.size()) + 1;
  }
  if (!artist.empty() && artist.size() + 1 > 4) {
    artistAt = position;
    position += int64_t(artist.size()) + 1;
  }
  const int64_t tablesAt = position;
  const int64_t dataAt = strips >= 2 ? tablesAt + 8 * strips : tablesAt;
  int64_t total = 0;
  // Every offset of the file is a 32-bit value.
  if (__builtin_add_overflow(dataAt, dataBytes, &total) || total <= 0 || total > int64_t(UINT32_MAX) ||
      total > kMaxBlockLength)
    return nullptr;
  SizedBlock block = NewClearedBlock(total);
  if (block == nullptr) return nullptr;
  auto* file = static_cast<uint8_t*>(block);

  file[0] = 'I';
  file[1] = 'I';
  Put16(file + 2, 42);
  Put32(file + 4, 8);
  Put16(file + 8, uint32_t(entries));
  Directory directory(file + 10);
  directory.Entry(256, kTypeLong, 1, uint32_t(width));
  directory.Entry(257, kTypeLong, 1, uint32_t(height));
  directory.Entry(258, kTypeShort, 1, uint32_t(params->bitsPerSample));
  directory.Entry(259, kTypeShort, 1, 1);
  directory.Entry(262, kTypeShort, 1, uint32_t(photometric));
  directory.Entry(273, kTypeLong, uint32_t(strips), uint32_t(tablesAt));
  directory.Entry(277, kTypeShort, 1, withAlpha ? 2 : 1);
  directory.Entry(278, kTypeLong, 1, uint32_t(rowsPerStrip));
  if (strips >= 2)
    directory.Entry(279, kTypeLong, uint32_t(strips), uint32_t(tablesAt + 4 * strips));
  else
    directory.Entry(279, kTypeLong, 1, uint32_t(dataBytes));
  directory.Entry(282, kTypeRational, 1, uint32_t(xResolutionAt));
  directory.Entry(283, kTypeRational, 1, uint32_t(yResolutionAt));
  directory.Entry(296, kTypeShort, 1, 2);
  if (!software.empty()) directory.Text(305, software, uint32_t(softwareAt));
  directory.Entry(306, kTypeASCII, 20, uint32_t(dateTimeAt));
  if (!artist.empty()) directory.Text(315, artist, uint32_t(artistAt));
  if (withAlpha) directory.Entry(338, kTypeShort, 1, 2);
  Put32(directory.End(), 0);  // no further directory

  MakeTIFFRational(MakeTIFFRational(file + xResolutionAt, params->resolution), params->resolution);
  std::memcpy(file + dateTimeAt, dateTime.data(), 19);
  if (softwareAt != 0) std::memcpy(file + softwareAt, software.c_str(), software.size() + 1);
  if (artistAt != 0) std::memcpy(file + artistAt, artist.c_str(), artist.size() + 1);
  if (strips >= 2) {
    for (int64_t s = 0; s < strips; ++s) {
      Put32(file + tablesAt + 4 * s, uint32_t(dataAt + s * fullStripBytes));
      Put32(file + tablesAt + 4 * (strips + s), uint32_t(s < fullStrips ? fullStripBytes : lastStripBytes));
    }
  }

  // The samples, row by row. With alpha each pixel is the pair (inverted
  // density, inverted transparency): grey levels of min-is-black and opacity.
  const auto* pixels = static_cast<const uint8_t*>(params->pixels);
  const auto* alpha = static_cast<const uint8_t*>(params->alpha);
  const int64_t rowBytes = params->rowBytes > 0 ? params->rowBytes : width * sampleBytes;
  const int64_t alphaRowBytes = params->alphaRowBytes > 0 ? params->alphaRowBytes : width * alphaSampleBytes;
  uint8_t* out = file + dataAt;
  for (int64_t y = 0; y < height; ++y) {
    const uint8_t* p = pixels + y * rowBytes;
    if (!withAlpha) {
      std::memcpy(out, p, size_t(width * sampleBytes));
      out += width * sampleBytes;
      continue;
    }
    const uint8_t* a = alpha + y * alphaRowBytes;
    for (int64_t x = 0; x < width; ++x) {
      // Transparency as 8 and 16 bits.
      const uint32_t t8 = alphaSampleBytes == 2 ? Get16(a + 2 * x) >> 8 : a[x];
      const uint32_t t16 = alphaSampleBytes == 2 ? Get16(a + 2 * x) : a[x] * 257u;
      if (sampleBytes == 1) {
        *out++ = uint8_t(~p[x]);
        *out++ = uint8_t(255 - t8);
      } else {
        Put16(out, 65535 - Get16(p + 2 * x));
        Put16(out + 2, 65535 - t16);
        out += 4;
      }
    }
  }
  return block;
}
