// Swatch-book XML, colour books and comma-separated tables over hand-written
// files; colour books are built by a small helper from their layout. Also the
// probing with a null list across all six formats.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/colour/ColorLibraryTestSupport.h"

namespace {

using namespace colourlib_test;

// Runs the library readers over files assembled in memory and checks the colours, names and
// results they give. Helpers wrap swatches in a swatch-book document or write a colour book field
// by field, so a test states only what it varies. A reader's result is a status and not a count: 1
// after colours were read, 0 when there was nothing to read, and -1 for data it cannot use.
// Colours read before damage is met stay in the list, so the tests check status and count
// separately.
const std::string kXmlHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// By default the pair with an ID comes before the plain one, so a reader that took the first pair
// would give names starting with "IGNORED".
std::string Swatchbook(const std::string& format, const std::string& swatches,
                       const std::string& pairs =
                           "<PrefixPostfixPair ID=\"2\" Prefix=\"IGNORED \" Postfix=\" X\"/>"
                           "<PrefixPostfixPair Prefix=\"BRAND \" Postfix=\" C\"/>") {
  return kXmlHead + "<AdobeSwatchbook Version=\"1.0\">\n <PrefixPostfixPairs>" + pairs +
         "</PrefixPostfixPairs>\n <Formats>" + format + "</Formats>\n <Swatches>\n" + swatches +
         " </Swatches>\n</AdobeSwatchbook>\n";
}

const std::string kInt8 = "<Format Encoding=\"Int8\" ColorSpace=\"CMYK\" Channels=\"4\"/>";
const std::string kFloat = "<Format Encoding=\"Float\" ColorSpace=\"CMYK\" Channels=\"4\"/>";

TEST(SwatchbookReadersTest, SwatchBookNamesAndComponents) {
  // Yellow's name is joined from prefix, N and postfix: "BRAND " + "Yellow 012" + " C". The third
  // entry has components but no N and is left out of the count.
  const std::string doc = Swatchbook(kInt8,
                                     "  <Sp N=\"Yellow 012\"><C>255 0 128 0</C></Sp>\n"
                                     "  <Sp N=\"Paper\"></Sp>\n"
                                     "  <Sp><C>1 1 1 1</C></Sp>\n");  // no name: not a swatch
  LibraryFile file(doc);
  EXPECT_TRUE(file.Probe(&IsAdobeSwatchbookFile));
  EXPECT_FALSE(file.Probe(&IsCxF1File));
  Paints paints;
  EXPECT_EQ(file.Read(&ReadAdobeSwatchbook, &paints), 1);
  ASSERT_EQ(paints.GetCount(), 2);
  // Int8 components are divided by 255; the pair with an ID is not used.
  ExpectColor(paints.Color(1), kColorModelCMYK, 1, {1, 0, 128 / 255.0, 0}, "BRAND Yellow 012 C");
  EXPECT_NEAR(paints.Color(1)->itsComponents[2], 0.502, 1e-3);
  // Without C: the paper-white preset, a process colour, with its name.
  const xColorObj* paper = paints.Color(2);
  EXPECT_EQ(paper->itsModel, kColorModelCMYK);
  EXPECT_EQ(paper->itsIsSpot, 0);
  for (double c : paper->itsComponents) EXPECT_EQ(c, 0);
  EXPECT_EQ(NameOf(paper), "BRAND Paper C");
  EXPECT_EQ(NameOf(paper, true), "BRAND Paper C");

  // Float components are taken as they are; no pair means no prefix.
  Paints floats;
  EXPECT_EQ(
      Read(&ReadAdobeSwatchbook, Swatchbook(kFloat, "<Sp N=\"A\"><C>0.1 0.2 0.3 0.4</C></Sp>", ""), &floats),
      1);
  ExpectColor(floats.Color(1), kColorModelCMYK, 1, {0.1, 0.2, 0.3, 0.4}, "A");
}

TEST(SwatchbookReadersTest, SwatchBookFormatsThatCannotBeReadGiveMinusOne) {
  // In order: a colour space other than CMYK, no channel count, a count of 3 instead of 4, an
  // unknown encoding, and no format at all. The swatch itself is well formed, so the -1 comes from
  // the format.
  const std::string unusable[] = {
      "<Format Encoding=\"Int8\" ColorSpace=\"RGB\" Channels=\"3\"/>",
      "<Format Encoding=\"Int8\" ColorSpace=\"CMYK\"/>",
      "<Format Encoding=\"Int8\" ColorSpace=\"CMYK\" Channels=\"3\"/>",
      "<Format Encoding=\"Int16\" ColorSpace=\"CMYK\" Channels=\"4\"/>",
      "",
  };
  for (const std::string& format : unusable) {
    Paints paints;
    EXPECT_EQ(Read(&ReadAdobeSwatchbook, Swatchbook(format, "<Sp N=\"A\"><C>1 2 3 4</C></Sp>"), &paints), -1)
        << format;
    EXPECT_EQ(paints.GetCount(), 0) << format;
  }
  Paints none;
  // A usable format with no swatches is an empty book, which is 0 and not a failure.
  EXPECT_EQ(Read(&ReadAdobeSwatchbook, Swatchbook(kInt8, ""), &none), 0);
}

// A colour book after its layout: big-endian integers, texts as a 32-bit
// count of UTF-16 units and the units.
struct BookEntry {
  std::u16string name;
  std::vector<uint8_t> bytes;
};

// Writes the high byte first and drops anything above 16 bits, which lets PutText send a 32-bit
// count as two halves.
void PutU16(std::string* out, uint32_t v) {
  out->push_back(static_cast<char>((v >> 8) & 0xFF));
  out->push_back(static_cast<char>(v & 0xFF));
}

void PutText(std::string* out, const std::u16string& text) {
  const uint32_t n = static_cast<uint32_t>(text.size());
  PutU16(out, n >> 16);
  PutU16(out, n & 0xFFFF);
  for (char16_t c : text) PutU16(out, c);
}

// The order of the calls is the file layout. The entry count includes placeholders with empty
// names. The caller must give as many component bytes as the space code needs, four for 2 and
// three for 0 or 7, since nothing here checks it.
std::string ColorBook(uint32_t spaceCode, const std::vector<BookEntry>& entries,
                      const std::string& tail = "spflspot", const std::u16string& prefix = u"",
                      const std::u16string& postfix = u"") {
  std::string b = "8BCB";
  PutU16(&b, 1);     // version
  PutU16(&b, 3000);  // book identifier
  PutText(&b, u"Test Book");
  PutText(&b, prefix);
  PutText(&b, postfix);
  PutText(&b, u"Hand-made for the tests");
  PutU16(&b, static_cast<uint32_t>(entries.size()));
  PutU16(&b, 7);  // page size
  PutU16(&b, 1);  // page selector offset
  PutU16(&b, spaceCode);
  for (const BookEntry& e : entries) {
    PutText(&b, e.name);
    // Six bytes of key stand between the name and the components.
    b += "KEY001";
    for (uint8_t v : e.bytes) b.push_back(static_cast<char>(v));
  }
  return b + tail;
}

TEST(SwatchbookReadersTest, ColourBookColours) {
  // CMYK bytes are stored inverted: 255 is no ink and 0 is full ink, so 255, 255, 0, 255 is pure
  // yellow. Of a name starting with "$$$" the part after the equals sign is used. The placeholder
  // gives no colour, but its bytes must still be consumed or "Black" would be read from the wrong
  // place.
  const std::string cmyk = ColorBook(2,
                                     {{u"$$$/book/y012=Yellow 012", {255, 255, 0, 255}},
                                      {u"", {1, 2, 3, 4}},  // a placeholder
                                      {u"Black", {255, 255, 255, 0}}},
                                     "spflspot", u"PRE ", u" POST");
  LibraryFile file(cmyk);
  EXPECT_TRUE(file.Probe(&IsAdobeColorBookFile));
  Paints paints;
  EXPECT_EQ(file.Read(&ReadAdobeColorBook, &paints), 1);
  ASSERT_EQ(paints.GetCount(), 2);
  ExpectColor(paints.Color(1), kColorModelCMYK, 1, {0, 0, 1, 0}, "PRE Yellow 012 POST");
  ExpectColor(paints.Color(2), kColorModelCMYK, 1, {0, 0, 0, 1}, "PRE Black POST");

  Paints lab;
  // L is the byte divided by 2.55, so 255 gives 100. For a and b 128 is subtracted: 128 gives 0, 0
  // gives -128 and 255 gives 127.
  EXPECT_EQ(
      Read(&ReadAdobeColorBook, ColorBook(7, {{u"White", {255, 128, 128}}, {u"Mid", {128, 0, 255}}}), &lab),
      1);
  ExpectColor(lab.Color(1), kColorModelLab, 1, {100, 0, 0, 1}, "White");
  ExpectColor(lab.Color(2), kColorModelLab, 1, {50, -128, 127, 1}, "Mid");  // 128 / 2.55 = 50.2

  Paints rgb;
  // RGB bytes are not inverted: 255 gives 1 and 51 gives 51 / 255 = 0.2.
  EXPECT_EQ(Read(&ReadAdobeColorBook, ColorBook(0, {{u"Red", {255, 0, 51}}}), &rgb), 1);
  ExpectColor(rgb.Color(1), kColorModelRGB, 1, {1, 0, 0.2, 1}, "Red");
}

TEST(SwatchbookReadersTest, ColourBookProcessOrSpotByItsLastEightBytes) {
  struct Case {
    std::string tail;
    int32_t spot;
  };
  // Just "spflproc" makes process colours; other endings mean spot. With an empty tail the file
  // ends in "EY001" and three zero components, so the last eight bytes belong to the entry itself.
  for (const Case& c : {Case{"spflproc", 0}, Case{"spflspot", 1}, Case{"whatever", 1}, Case{"", 1}}) {
    Paints paints;
    EXPECT_EQ(Read(&ReadAdobeColorBook, ColorBook(0, {{u"A", {0, 0, 0}}}, c.tail), &paints), 1) << c.tail;
    ASSERT_EQ(paints.GetCount(), 1);
    EXPECT_EQ(paints.Color(1)->itsIsSpot, c.spot) << c.tail;
  }
}

TEST(SwatchbookReadersTest, DamagedColourBooksGiveMinusOne) {
  const std::string good = ColorBook(2, {{u"A", {0, 0, 0, 0}}, {u"B", {0, 0, 0, 0}}});
  std::string hugeCount = good;
  // The title's count starts at byte 8, after signature (4), version (2) and identifier (2).
  // 0x7FFFFFF0 units are twice as many bytes, which no longer fits a signed 32-bit integer.
  hugeCount.replace(8, 4, std::string("\x7f\xff\xff\xf0", 4));  // the title's count
  std::string hugeName = ColorBook(2, {{u"A", {0, 0, 0, 0}}});
  // Counted back from the end: tail 8, components 4, key 6, the one-letter name 2, and the count
  // itself 4.
  hugeName.replace(hugeName.size() - 8 - 4 - 6 - 2 - 4, 4, std::string("\xff\xff\xff\xff", 4));
  struct Case {
    const char* what;
    std::string bytes;
    int32_t colours;
  };
  // Cutting 8 + 5 bytes removes the tail, the four components of "B" and the last byte of its key,
  // so "A" is complete and stays in the list. Twenty bytes end after the fourth letter of the
  // title.
  const Case cases[] = {
      {"unknown colour space", ColorBook(5, {{u"A", {0, 0, 0}}}), 0},
      {"text count beyond the file", hugeCount, 0},
      {"name count beyond the file", hugeName, 0},
      {"ends in the second colour", good.substr(0, good.size() - 8 - 5), 1},
      {"ends in the header", good.substr(0, 20), 0},
      {"signature only", "8BCB", 0},
  };
  for (const Case& c : cases) {
    Paints paints;
    EXPECT_EQ(Read(&ReadAdobeColorBook, c.bytes, &paints), -1) << c.what;
    EXPECT_EQ(paints.GetCount(), c.colours) << c.what;
  }
  // The length is given because the text contains a zero byte. Version 2 is refused, and so is a
  // signature with no version after it.
  EXPECT_FALSE(Probe(&IsAdobeColorBookFile, std::string("8BCB\0\2", 6)));
  EXPECT_FALSE(Probe(&IsAdobeColorBookFile, "8BCB"));
  Paints none;
  EXPECT_EQ(Read(&ReadAdobeColorBook, ColorBook(2, {{u"", {0, 0, 0, 0}}}), &none), 0);
}

TEST(SwatchbookReadersTest, TablesChooseOneKindByTheirHeader) {
  struct Case {
    const char* what;
    std::string text;
    ColorModelCode model;
    double c[4];
    const char* name;
  };
  // The first header holds complete sets for both Lab and RGB, sharing the B column, and Lab is
  // chosen. "Short" has five cells for six columns and is skipped without spoiling the result. The
  // CMYK table ends its lines with a carriage return, which must not stay in "Ink", and the RGB
  // table's last line has no line end.
  const Case cases[] = {
      {"Lab wins over RGB",
       "Name,L,A,B,R,G\nSky,70,-5,-30,1,2\nShort,1,2,3,4\n",
       kColorModelLab,
       {70, -5, -30, 0},
       "Sky"},
      {"CMYK in percent",
       "C,M,Y,K,Name\r\n10,20,30,40,Ink\r\n",
       kColorModelCMYK,
       {0.1, 0.2, 0.3, 0.4},
       "Ink"},
      {"RGB in 0..255", "Name,R,G,B\nRed,255,0,51", kColorModelRGB, {1, 0, 0.2, 0}, "Red"},
      {"Gray in percent, 100 white", "Gray,Name\n25,Light\n", kColorModelGray, {0, 0, 0, 0.25}, "Light"},
      // Column names are compared without regard to case (the palette
      // export writes "L,a,b").
      {"column names in any case", "name,c,m,y,k\nInk,10,20,30,40\n", kColorModelCMYK, {0.1, 0.2, 0.3, 0.4},
       "Ink"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LibraryFile file(c.text);
    EXPECT_TRUE(file.Probe(&IsColorTableCSVFile));
    Paints paints;
    EXPECT_EQ(file.Read(&ReadColorTableCSV, &paints), 1);
    ASSERT_EQ(paints.GetCount(), 1);  // the short line is skipped
    ExpectColor(paints.Color(1), c.model, 1, c.c, c.name);
  }
}

TEST(SwatchbookReadersTest, TablesWithoutAUsableHeaderOrRows) {
  // A header needs a name column and one complete set of components; "Name,L,A" lacks the B.
  for (const char* header : {"Name,C\nA,1\n", "C,M,Y,K\n1,2,3,4\n", "Name,L,A\n", ""}) {
    EXPECT_FALSE(Probe(&IsColorTableCSVFile, header)) << header;
    Paints paints;
    EXPECT_EQ(Read(&ReadColorTableCSV, header, &paints), 0) << header;
  }
  Paints paints;
  // A usable header whose rows all fail gives -1, which separates it from a file that is no table.
  EXPECT_EQ(Read(&ReadColorTableCSV, "Name,C,M,Y,K\nonly,three,cells\n", &paints), -1);
  EXPECT_EQ(paints.GetCount(), 0);
}

// Every reader called with a null list stops at its first colour: given a
// file cut right after it, it answers 1 where a reader with a list finds the
// data ended early.
TEST(SwatchbookReadersTest, ANullListStopsAtTheFirstColour) {
  // The text stops after the first component, before Y and Z, so a result of 1 shows that the
  // reader answers before the colour is complete.
  const std::string cxf1 =
      kXmlHead +
      "<CxF:CxF xmlns:CxF=\"x\"><CxF:Palette PaletteName=\"p\"><CxF:ColorSet ColorSetName=\"s\">"
      "<CxF:Color ColorName=\"n\"><CxF:ColorSpaceCIEXYZ><CxF:X>41.2</CxF:X>";
  const std::string cxf3 = kXmlHead +
                           "<cc:CxF xmlns:cc=\"x\"><cc:Resources><cc:ObjectCollection><cc:Object Name=\"n\">"
                           "<cc:ColorCMYK><cc:Cyan>10</cc:Cyan>";
  const std::string sampleSet = kXmlHead +
                                "<CXF><SampleSet><Sample><Name>n</Name><Spectrum Conditions=\"x\">"
                                "<Value Name=\"400\">0.5</Value>";
  const std::string swatchbook =
      kXmlHead + "<AdobeSwatchbook><Formats>" + kInt8 + "</Formats><Swatches><Sp N=\"A\"><C>1 2 3 4</C></Sp>";
  const std::string book = ColorBook(2, {{u"A", {0, 0, 0, 0}}, {u"B", {0, 0, 0, 0}}});
  struct Case {
    const char* what;
    ProbeFunction probe;
    ReadFunction read;
    std::string bytes;
    int32_t withList;
  };
  const Case cases[] = {
      {"CxF", &IsCxF1File, &ReadCxF1Colors, cxf1, -1},
      {"CxF3", &IsCxF3File, &ReadCxF3Colors, cxf3, -1},
      {"sample set", &IsCxFSampleSetFile, &ReadCxFSampleSetColors, sampleSet, -1},
      {"swatch book", &IsAdobeSwatchbookFile, &ReadAdobeSwatchbook, swatchbook, -1},
      {"colour book", &IsAdobeColorBookFile, &ReadAdobeColorBook, book.substr(0, book.size() - 8 - 5), -1},
      {"table", &IsColorTableCSVFile, &ReadColorTableCSV, "Name,Gray\nA,10", 1},
  };
  for (const Case& c : cases) {
    LibraryFile file(c.bytes);
    EXPECT_TRUE(file.Probe(c.probe)) << c.what;
    // The same file object is probed and then read twice, so a read has to work from the beginning
    // whatever ran before it. The table also gives 1 with a list, because its single row is
    // complete.
    EXPECT_EQ(file.Read(c.read, nullptr), 1) << c.what;
    Paints paints;
    EXPECT_EQ(file.Read(c.read, &paints), c.withList) << c.what;
  }
}

}  // namespace
