// Readers of swatch-book XML, colour books ("8BCB") and comma-separated
// colour tables.
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "colour/ColorLibraries.h"
#include "colour/ColorLibraryXml.h"
#include "colour/ColorObj.h"
#include "colour/Paint.h"
#include "foundation/FileReader.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"

// Zero in colorSpace and encoding means not given yet; ReadAdobeSwatchbook refuses to enter the
// swatches while either is still zero.
void InitSwatchbookPrefixPair(SwatchbookFormat* format) {
  if (format == nullptr) return;
  format->prefix.SetEmptyString();
  format->postfix.SetEmptyString();
  format->colorSpace = 0;
  format->encoding = 0;
}

namespace {

// prefix + name + postfix, the prefix and postfix only when not empty.
void JoinColorName(const SwatchbookFormat& format, const xCFStringHandler& name, xCFStringHandler* out) {
  // out is emptied before name is appended, so the two must be different objects.
  out->Clear();
  if (!format.prefix.IsEmpty()) out->Append(&format.prefix);
  out->Append(&name);
  if (!format.postfix.IsEmpty()) out->Append(&format.postfix);
}

}  // namespace

// ---------------------------------------------------------------------------
// Swatch-book XML

bool CheckAdobeSwatchbookFile(XFileReader* reader) {
  // The root tag is read only once the XML declaration has been found, and its name must match
  // exactly, case included.
  return StartsWithXmlDeclaration(reader) && ReadRootTagName(reader) == "AdobeSwatchbook";
}

bool IsAdobeSwatchbookFile(XFileReader* reader, CDataFile* file) {
  return ProbeColorLibraryFile(reader, file, &CheckAdobeSwatchbookFile);
}

namespace {

// A PrefixPostfixPair without an ID attribute gives the prefix and postfix
// of every later name; pairs with an ID change nothing.
void ReadSwatchbookPrefixPair(const host::XmlEvent& tag, SwatchbookFormat* format) {
  if (tag.FindAttribute("ID") != nullptr) return;
  GetXMLAttributeValue(tag, "Prefix", &format->prefix);
  GetXMLAttributeValue(tag, "Postfix", &format->postfix);
}

// Every Format tag writes into the same structure, so encoding and colour space may come from
// different tags. Values that are not recognised leave the fields as they were, and CMYK counts
// only together with a Channels text of exactly "4".
void ReadSwatchbookFormat(const host::XmlEvent& tag, SwatchbookFormat* format) {
  if (const std::string* encoding = tag.FindAttribute("Encoding")) {
    if (*encoding == "Float")
      format->encoding = kSwatchbookFloat;
    else if (*encoding == "Int8")
      format->encoding = kSwatchbookInt8;
  }
  const std::string* space = tag.FindAttribute("ColorSpace");
  const std::string* channels = tag.FindAttribute("Channels");
  if (space != nullptr && *space == "CMYK" && channels != nullptr && *channels == "4")
    format->colorSpace = kSwatchbookCMYK;
}

}  // namespace

// Walks the tags with a small state machine in which level names the enclosing element; tags that
// mean nothing at that level are passed over. Returns 1 when at least one swatch was read, 0 for a
// complete book without any, and -1 on failure. A failure can come late, so the list may already
// hold swatches when -1 is returned.
int32_t ReadAdobeSwatchbook(XFileReader* reader, PaintList* list) {
  if (reader == nullptr) return -1;
  ColorLibraryXml xml(reader);
  host::XmlEvent tag;
  if (!xml.NextTag(&tag)) return -1;  // the book's own tag

  SwatchbookFormat format;
  InitSwatchbookPrefixPair(&format);
  enum Level { kBook, kPairs, kFormats, kSwatches, kSwatch };
  Level level = kBook;
  bool any = false;
  xColorObj color;
  xCFStringHandler name;

  while (xml.NextTag(&tag)) {
    const bool start = tag.kind == host::XmlEvent::Kind::kStartTag;
    switch (level) {
      case kBook:
        if (tag.IsStart("PrefixPostfixPairs")) {
          level = kPairs;
        } else if (tag.IsStart("Formats")) {
          level = kFormats;
        } else if (tag.IsStart("Swatches")) {
          // The components cannot be scaled without a known encoding, so the Formats element has
          // to come before Swatches.
          if (format.encoding == 0 || format.colorSpace == 0) return -1;
          level = kSwatches;
        } else if (tag.IsEnd("AdobeSwatchbook")) {
          return any ? 1 : 0;
        }
        break;
      case kPairs:
        if (tag.IsStart("PrefixPostfixPair"))
          ReadSwatchbookPrefixPair(tag, &format);
        else if (tag.IsEnd("PrefixPostfixPairs"))
          level = kBook;
        break;
      case kFormats:
        if (tag.IsStart("Format"))
          ReadSwatchbookFormat(tag, &format);
        else if (tag.IsEnd("Formats"))
          level = kBook;
        break;
      case kSwatches:
        // An Sp without an N attribute leaves the level at kSwatches, so its C and end tags are
        // passed over and no swatch is added.
        if (start && tag.name == "Sp" && tag.FindAttribute("N") != nullptr) {
          xCFStringHandler n;
          GetXMLAttributeValue(tag, "N", &n);
          JoinColorName(format, n, &name);
          // One colour object serves all swatches, so each starts again from the preset. An Sp
          // without a C element is still added, with this preset colour and its name.
          color.SetStandardColor(kPresetCMYKPaperWhite);
          color.SetSpotName(&name);
          color.SetSwatchName(&name);
          level = kSwatch;
        } else if (tag.IsEnd("Swatches")) {
          level = kBook;
        }
        break;
      case kSwatch:
        if (tag.IsStart("C")) {
          std::vector<double> c = XmlNumbers(xml.TakeText());
          // A short list is filled up with zeros and a long one cut, so the four reads below stay
          // in range.
          c.resize(4, 0.0);
          // Int8 components run from 0 to 255, so 51 becomes 0.2; Float components are used as
          // they are.
          const double scale = format.encoding == kSwatchbookInt8 ? 255.0 : 1.0;
          color.SetCMYK(1, nullptr, &name, c[0] / scale, c[1] / scale, c[2] / scale, c[3] / scale);
        } else if (tag.IsEnd("Sp")) {
          AppendColorPaint(list, &color);
          any = true;
          // Without a list the caller only asks whether the book holds a swatch, and the first
          // complete one settles that.
          if (list == nullptr) return 1;
          level = kSwatches;
        }
        break;
    }
  }
  // The tags ran out before the book's end tag, which counts as failure even when swatches were
  // found.
  return -1;
}

// ---------------------------------------------------------------------------
// Colour books

bool CheckAdobeColorBookFile(XFileReader* reader) {
  if (reader == nullptr) return false;
  unsigned char head[7];
  if (reader->ReadBytes(head, 6) != 0) return false;
  // The two bytes after the signature are the version, high byte first, and only version 1 is
  // accepted.
  return std::memcmp(head, "8BCB", 4) == 0 && head[4] == 0 && head[5] == 1;
}

bool IsAdobeColorBookFile(XFileReader* reader, CDataFile* file) {
  return ProbeColorLibraryFile(reader, file, &CheckAdobeColorBookFile);
}

namespace {

// The big-endian fields of a colour book, each read only when the bytes it
// needs are there.
class ColorBookStream {
 public:
  ColorBookStream(XFileReader* reader, int64_t length) : itsReader(reader), itsLength(length) {}

  // Measured from the reader's own position, so bytes read directly from the reader are counted as
  // well. itsLength must therefore be the length of the whole source.
  int64_t BytesLeft() const { return itsLength - itsReader->GetReadPosition(); }

  bool Skip(int64_t n) {
    // Testing first means that a skip past the end consumes nothing and a huge count never starts
    // the loop.
    if (n > BytesLeft()) return false;
    for (int64_t i = 0; i < n; ++i)
      if (itsReader->ReadChar() < 0) return false;
    return true;
  }

  bool ReadByte(uint8_t* value) {
    const int c = itsReader->ReadChar();
    if (c < 0) return false;
    *value = static_cast<uint8_t>(c);
    return true;
  }

  // High byte first: the bytes 0x01 and 0x2C give 300. On failure the value is left alone, though
  // the first byte may have been consumed.
  bool ReadU16(uint32_t* value) {
    uint8_t hi, lo;
    if (!ReadByte(&hi) || !ReadByte(&lo)) return false;
    *value = (uint32_t{hi} << 8) | lo;
    return true;
  }

  // A 32-bit count of UTF-16 units and the units; out null skips the text.
  // A count beyond the bytes left is data that ended early.
  bool ReadText(xCFStringHandler* out) {
    int32_t signedCount = 0;
    if (itsReader->ReadInt32(&signedCount, false) != 0) return false;
    // Taken as unsigned, a negative count turns into a very large one, which the next test
    // rejects.
    const uint32_t count = static_cast<uint32_t>(signedCount);
    // This bounds the count before memory is allocated for it. With 7 bytes left, at most 3 units
    // are accepted.
    if (int64_t{count} > BytesLeft() / 2) return false;
    if (out == nullptr) return Skip(int64_t{count} * 2);
    std::vector<char16_t> units(count);
    for (uint32_t i = 0; i < count; ++i) {
      uint32_t unit;
      if (!ReadU16(&unit)) return false;
      units[i] = static_cast<char16_t>(unit);
    }
    out->Clear();
    if (count > 0) out->SetUniChars(static_cast<int32_t>(count), units.data());
    // A localisation key ("$$$/book/name=Yellow 012") stands for the text
    // after its first "=".
    if (count >= 3 && units[0] == u'$' && units[1] == u'$' && units[2] == u'$') {
      // For "$$$/a=Red" the count is 9 and the "=" is at index 5, so 9 - 5 - 1 = 3 units are taken
      // from index 6. An "=" at the very end gives an empty text, and a key without one is kept
      // whole.
      for (uint32_t i = 3; i < count; ++i) {
        if (units[i] == u'=') {
          out->Clear();
          if (i + 1 < count) out->SetUniChars(static_cast<int32_t>(count - i - 1), units.data() + i + 1);
          break;
        }
      }
    }
    return true;
  }

 private:
  XFileReader* itsReader;
  int64_t itsLength;
};

// The length of the stream's source, the stream then reading at 0.
int64_t SourceLengthOf(XFileReader* reader) {
  reader->StartReadBackward(0, 0, -1);
  const int64_t length = reader->GetReadPosition();
  reader->StartRead(0, 0, -1);
  return length;
}

}  // namespace

// Reads the header, then one record per colour: name, six skipped bytes, components. The signature
// is passed over unchecked here, since CheckAdobeColorBookFile tests it. Returns 1 when a named
// colour was found, 0 when none was, and -1 for data that ends early or an unknown colour space;
// colours added before such an end stay in the list.
int32_t ReadAdobeColorBook(XFileReader* reader, PaintList* list) {
  if (reader == nullptr) return -1;
  const int64_t length = SourceLengthOf(reader);

  // Process or spot colours: the last 8 bytes.
  bool process = false;
  if (length >= 9) {
    char tail[9];
    reader->StartRead(length - 8, 0, -1);
    // Only this exact tail marks process colours; a source that is too short or ends otherwise is
    // read as spot colours.
    process = reader->ReadBytes(tail, 8) == 0 && std::memcmp(tail, "spflproc", 8) == 0;
    // The header fields below are read from the start, so the look at the tail has to be undone.
    reader->StartRead(0, 0, -1);
  }

  ColorBookStream book(reader, length);
  SwatchbookFormat format;
  InitSwatchbookPrefixPair(&format);
  uint32_t colorCount = 0, spaceCode = 0, skipped = 0;
  if (!book.Skip(8)) return -1;  // signature, version, book identifier
  // The calls run left to right in file order: the first and fourth texts are skipped, the second
  // and third become prefix and postfix.
  if (!book.ReadText(nullptr) || !book.ReadText(&format.prefix) || !book.ReadText(&format.postfix) ||
      !book.ReadText(nullptr))
    return -1;
  if (!book.ReadU16(&colorCount) || !book.ReadU16(&skipped) || !book.ReadU16(&skipped) ||
      !book.ReadU16(&spaceCode))
    return -1;
  switch (spaceCode) {
    case 0:
      format.colorSpace = kColorBookRGB;
      break;
    case 2:
      format.colorSpace = kColorBookCMYK;
      break;
    case 7:
      format.colorSpace = kColorBookLab;
      break;
    default:
      // Without a known space the number of component bytes per record is unknown, so no later
      // record could be found.
      return -1;
  }
  format.encoding = 2;
  const int componentCount = format.colorSpace == kColorBookCMYK ? 4 : 3;

  bool any = false;
  xCFStringHandler name, fullName;
  for (uint32_t n = 0; n < colorCount; ++n) {
    uint8_t bytes[4] = {0, 0, 0, 0};
    if (!book.ReadText(&name) || !book.Skip(6)) return -1;
    for (int i = 0; i < componentCount; ++i)
      if (!book.ReadByte(&bytes[i])) return -1;
    // Tested only after the components have been read, so that the next record starts at the right
    // byte. Placeholders do not count towards the result.
    if (name.IsEmpty()) continue;  // the book's placeholders

    if (list == nullptr) return 1;
    JoinColorName(format, name, &fullName);
    xColorObj color;
    color.SetStandardColor(kPresetCMYKPaperWhite);
    const int32_t spot = process ? 0 : 1;
    switch (format.colorSpace) {
      case kColorBookLab:
        // The first byte is spread over 0 to 100 and rounded: 128 / 2.55 is 50.2, giving 50. The
        // other two are centred on 128, so 0 gives -128, 128 gives 0 and 255 gives 127.
        color.SetLab(spot, nullptr, &fullName, std::round(bytes[0] / 2.55), bytes[1] - 128.0,
                     bytes[2] - 128.0);
        color.itsComponents[3] = 1;
        break;
      case kColorBookRGB:
        color.SetRGB(spot, nullptr, &fullName, bytes[0] / 255.0, bytes[1] / 255.0, bytes[2] / 255.0);
        color.itsComponents[3] = 1;
        break;
      default:
        // The bytes are stored inverted: 255 is no ink and 0 is full ink, so 204 gives 51 / 255 =
        // 0.2.
        color.SetCMYK(spot, nullptr, &fullName, (255 - bytes[0]) / 255.0, (255 - bytes[1]) / 255.0,
                      (255 - bytes[2]) / 255.0, (255 - bytes[3]) / 255.0);
        break;
    }
    AppendColorPaint(list, &color);
    any = true;
  }
  return any ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Comma-separated colour tables

namespace {

// Frees the strings before the list that holds them, so a StringList owns both.
struct StringListDeleter {
  void operator()(CPtrArray<xCFStringHandler>* list) const {
    list->DeleteAll();
    delete list;
  }
};
using StringList = std::unique_ptr<CPtrArray<xCFStringHandler>, StringListDeleter>;

StringList SplitCells(const xCFStringHandler& line) {
  return StringList(SplitString(&line, ","));
}

// Kinds of table, in the order of preference of the reader.
enum class TableKind { kNone, kLab, kCMYK, kRGB, kGray };

// Columns are counted from 1, which leaves 0 to mean that the table has no such column. A kind of
// kNone marks a header that cannot be used.
struct TableHeader {
  TableKind kind = TableKind::kNone;
  int32_t cellCount = 0;
  int32_t name = 0;                   // 1-based column of the names
  int32_t columns[4] = {0, 0, 0, 0};  // the kind's component columns
};

// Consumes just the first line, which leaves the reader at the first row of data for
// ReadColorTableCSV.
TableHeader ReadTableHeader(XFileReader* reader) {
  TableHeader header;
  xCFStringHandler line;
  reader->ReadLineToString(&line);
  StringList cells = SplitCells(line);
  if (cells == nullptr) return header;
  auto column = [&](const char* title) {
    xCFStringHandler text;
    text.AppendCString(title);
    return FindStringInList(cells.get(), &text, host::kCompareCaseInsensitive);
  };
  header.cellCount = cells->GetCount();
  header.name = column("Name");
  // A table without a Name column is refused by leaving the kind at kNone.
  if (header.name == 0) return header;
  const int32_t L = column("L"), A = column("A"), B = column("B");
  const int32_t C = column("C"), M = column("M"), Y = column("Y"), K = column("K");
  const int32_t R = column("R"), G = column("G"), gray = column("Gray");
  auto use = [&](TableKind kind, std::initializer_list<int32_t> columns) {
    header.kind = kind;
    int i = 0;
    for (int32_t c : columns) header.columns[i++] = c;
  };
  // The B column serves both Lab and RGB, so the other titles decide. "Name,R,G,B" has no L and no
  // C, and becomes RGB with columns 2, 3 and 4; a table that also has L and A is read as Lab.
  if (L && A && B)
    use(TableKind::kLab, {L, A, B});
  else if (C && M && Y && K)
    use(TableKind::kCMYK, {C, M, Y, K});
  else if (R && G && B)
    use(TableKind::kRGB, {R, G, B});
  else if (gray)
    use(TableKind::kGray, {gray});
  return header;
}

}  // namespace

bool CheckColorTableCSVFile(XFileReader* reader) {
  return reader != nullptr && ReadTableHeader(reader).kind != TableKind::kNone;
}

bool IsColorTableCSVFile(XFileReader* reader, CDataFile* file) {
  return ProbeColorLibraryFile(reader, file, &CheckColorTableCSVFile);
}

// The results differ from those of the other two readers: 0 means a null reader or an unusable
// header, -1 a good header with no usable row, and 1 at least one colour.
int32_t ReadColorTableCSV(XFileReader* reader, PaintList* list) {
  if (reader == nullptr) return 0;
  const TableHeader header = ReadTableHeader(reader);
  if (header.kind == TableKind::kNone) return 0;

  bool any = false;
  xCFStringHandler line;
  for (;;) {
    // The result is tested only at the end of the loop, so a last line that arrives together with
    // the end of the data is still used.
    const int result = reader->ReadLineToString(&line);
    StringList cells = line.IsEmpty() ? nullptr : SplitCells(line);
    // Rows with another number of cells are skipped, which also keeps each header column within
    // the row. Quotes get no special treatment here, and the split is on commas alone.
    if (cells != nullptr && cells->GetCount() == header.cellCount) {
      if (list == nullptr) return 1;
      auto value = [&](int i) { return cells->GetItem(header.columns[i])->GetNumber(); };
      // The name points into cells, which lives until the end of this pass and so outlasts the
      // setters and the append.
      const xCFStringHandler* name = cells->GetItem(header.name);
      xColorObj color;
      switch (header.kind) {
        case TableKind::kLab:
          color.SetLab(1, nullptr, name, value(0), value(1), value(2));
          break;
        case TableKind::kCMYK:
          // The table gives percentages, so 50 becomes 0.5. RGB cells are divided by 255 instead,
          // while Lab cells are used unscaled.
          color.SetCMYK(1, nullptr, name, value(0) / 100, value(1) / 100, value(2) / 100, value(3) / 100);
          break;
        case TableKind::kRGB:
          color.SetRGB(1, nullptr, name, value(0) / 255, value(1) / 255, value(2) / 255);
          break;
        default:
          color.SetGray(1, nullptr, name, value(0) / 100);
          break;
      }
      AppendColorPaint(list, &color);
      any = true;
    }
    if (result != 0) break;
  }
  return any ? 1 : -1;
}
