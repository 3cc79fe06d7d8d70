// Taking a palette's colours from a file: the kind is found by the content
// (native files first, then the colour libraries, then comma-separated
// tables), each reader's frame gives its result, and a file that is only
// examined adds nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <map>
#include <sstream>
#include <vector>

#include "colour/ColorObj.h"
#include "colour/Paint.h"
#include "foundation/DataFile.h"
#include "foundation/FileSystemObject.h"
#include "foundation/PtrArray.h"
#include "output/PaletteImport.h"
#include "tests/framework/AppFixture.h"
#include "tests/support/SourcePaths.h"
#include "tests/support/TempDir.h"

namespace {

class PaletteImportTest : public AppTest {
 protected:
  void TearDown() override {
    paints.DeleteAll();
    AppTest::TearDown();
  }
  CFileSystemObject File(const std::string& name) const {
    CFileSystemObject f;
    f.SetFromPOSIXPath((dir / name).string().c_str());
    return f;
  }
  CFileSystemObject Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(dir / name, std::ios::binary) << bytes;
    return File(name);
  }
  int32_t Read(const CFileSystemObject& where, CPtrArray<xGradient_or_xColor>* list, bool gradients = true) {
    CDataFile file(&where);
    const int32_t result = ReadSwatchesFromFile(&file, list, gradients);
    EXPECT_FALSE(file.IsOpen());
    return result;
  }
  // A native file whose colour list holds a spot colour named Sky and a
  // gradient, at the version given.
  CFileSystemObject NativePalette(const char* name, const char* version) {
    return Write(name, std::string("\r%%SpirelleFileFormat: 4.2\r%InfoBegin\r%EFF: ") + version +
                           "\r%InfoEnd\r%ColorsBegin\r"
                           "%Color\r%Color_System: 1\r%Color_IsSpot: 1\r%Color_R: 0.5\r%Color_G: 0.25\r"
                           "%Color_B: 1\r%Color_T: 1\r%Color_spotName: (Sky)\r%ColorEnd\r"
                           "%GradientBegin\r%GradientType: 1\r%GradientPoint\r%GradientColor\r%ColorEnd\r"
                           "%GradientPointEnd\r%GradientEnd\r%ColorsEnd\r%%EOF\r");
  }
  static std::string SpotName(const xGradient_or_xColor* paint) {
    return paint->itsColor != nullptr && paint->itsColor->itsSpotName != nullptr
               ? paint->itsColor->itsSpotName->GetCFString().ToUTF8()
               : std::string();
  }
  static std::string Name(const xGradient_or_xColor* paint) {
    xCFStringHandler name;
    paint->GetName(&name);
    return name.GetCFString().ToUTF8();
  }

  testsupport::TempDir dir;
  CPtrArray<xGradient_or_xColor> paints{10, true};
};

TEST_F(PaletteImportTest, EachKindOfFileGivesItsResult) {
  struct Case {
    const char* what;
    std::string bytes;
    int32_t result;
    int32_t count;
  };
  const Case cases[] = {
      {"a colour table", "Name,R,G,B\nRed,255,0,51\nBlue,0,0,255\n", kPaletteRead, 2},
      {"a table with a header only", "Name,C,M,Y,K\n", kPaletteNothingRead, 0},
      {"plain text", "nothing of colour here\n", kPaletteNotRecognised, 0},
      {"an empty file", "", kPaletteNotRecognised, 0},
      // A colour book's signature and version, then nothing: recognised by
      // its own reader before the table reader gets a look.
      {"a colour book cut short", std::string("8BCB\0\1", 6), kPaletteNothingRead, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    paints.DeleteAll();
    EXPECT_EQ(Read(Write("palette", c.bytes), &paints), c.result);
    EXPECT_EQ(paints.GetCount(), c.count);
  }
  paints.DeleteAll();
  ASSERT_EQ(Read(Write("palette", "Name,R,G,B\nRed,255,0,51\n"), &paints), kPaletteRead);
  EXPECT_EQ(Name(paints.GetItem(1)), "Red");
  // Only examined: recognised, nothing stored.
  EXPECT_EQ(Read(File("palette"), nullptr), kPaletteRead);
}

// A pipe or a folder named as a palette is no palette: no reader waits on
// the pipe or reads anything.
TEST_F(PaletteImportTest, APipeOrAFolderIsNoPalette) {
  ASSERT_EQ(mkfifo((dir / "pipe.csv").c_str(), 0600), 0);
  std::filesystem::create_directory(dir / "folder.csv");
  for (const char* name : {"pipe.csv", "folder.csv"}) {
    SCOPED_TRACE(name);
    paints.DeleteAll();
    EXPECT_EQ(Read(File(name), &paints), kPaletteNotRecognised);
    EXPECT_EQ(paints.GetCount(), 0);
  }
}

TEST_F(PaletteImportTest, ANativeFileGivesItsSwatchesAndItsGradientsWhenAsked) {
  const CFileSystemObject file = NativePalette("palette.native", "5.5");
  ASSERT_EQ(Read(file, &paints, true), kPaletteRead);
  ASSERT_EQ(paints.GetCount(), 2);
  EXPECT_EQ(SpotName(paints.GetItem(1)), "Sky");
  EXPECT_TRUE(paints.GetItem(1)->IsColor());
  EXPECT_FALSE(paints.GetItem(2)->IsColor());
  paints.DeleteAll();
  ASSERT_EQ(Read(file, &paints, false), kPaletteRead);
  ASSERT_EQ(paints.GetCount(), 1);
  EXPECT_EQ(SpotName(paints.GetItem(1)), "Sky");
  // A version that is not accepted stops the search: the table reader is
  // never asked.
  paints.DeleteAll();
  EXPECT_EQ(Read(NativePalette("newer.native", "5.6"), &paints), kPaletteUnsupported);
  EXPECT_EQ(paints.GetCount(), 0);
}

// PostScript palettes: an Illustrator palette in the setup (also inside a
// DOS EPS container), the setup's gradients, and the custom-colour comments
// of the header.
const char* const kPalettePS =
    "%!PS-Adobe-3.0 EPSF-3.0\r%%Creator: test\r%%EndComments\r%%BeginProlog\r%%EndProlog\r%%BeginSetup\r"
    "%AI5_BeginPalette\r0 0 Pb\rPn\rPc\r0 0 0 1 k\r(Black) Pc\r1 0 0 0 k\r(Cyan) Pc\rPB\r%AI5_EndPalette\r"
    "%%EndSetup\r%%EOF\r";

// A DOS EPS container: its 30-byte header names the PostScript section
// (offset and length, little-endian) and a preview follows.
std::string InDOSContainer(const std::string& ps) {
  std::string bytes("\xC5\xD0\xD3\xC6", 4);
  auto le = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  le(30);
  le(static_cast<uint32_t>(ps.size()));
  bytes.resize(30, '\0');
  return bytes + ps + "TIFF preview bytes";
}

TEST_F(PaletteImportTest, AnIllustratorPaletteIsReadPlainOrInADOSContainer) {
  for (const std::string& bytes : {std::string(kPalettePS), InDOSContainer(kPalettePS)}) {
    paints.DeleteAll();
    ASSERT_EQ(Read(Write("palette.eps", bytes), &paints), kPaletteRead);
    ASSERT_EQ(paints.GetCount(), 2);
    EXPECT_EQ(Name(paints.GetItem(1)), "Black");
    EXPECT_EQ(Name(paints.GetItem(2)), "Cyan");
    EXPECT_EQ(paints.GetItem(2)->itsColor->itsComponents[0], 1);
  }
  // A container whose section lies beyond the file is not PostScript.
  std::string outside = InDOSContainer(kPalettePS);
  outside[4] = '\x7F';
  outside[7] = '\x01';
  paints.DeleteAll();
  EXPECT_EQ(Read(Write("outside.eps", outside), &paints), kPaletteNotRecognised);
}

// A palette that lacks its "PB" ends with its section: the artwork after it
// (a layer that sets a colour and carries a "Pc" of its own, as a damaged or
// cut file may) gives no swatch. Without the section's end, the end of the
// setup ends it; the end of the file ends it as the end of the data does.
TEST_F(PaletteImportTest, AnIllustratorPaletteEndsWithItsSection) {
  const std::string head =
      "%!PS-Adobe-3.0\r%%EndComments\r%%BeginSetup\r%AI5_BeginPalette\r0 0 Pb\rPn\rPc\r0 0 0 1 k\r(Black) Pc\r"
      "% a note between the colour and its swatch\r1 0 0 0 k\r% another\r(Cyan) Pc\r";
  const std::string artwork = "%AI5_BeginLayer\r0 1 0 0 k\r(Magenta) Pc\r0 0 1 0 k\rPc\rPB\rLB\r%AI5_EndLayer--\r";
  struct Case {
    const char* what;
    std::string text;
    int32_t result;
  };
  const Case cases[] = {
      {"the palette's end", head + "%AI5_EndPalette\r%%EndSetup\r" + artwork + "%%EOF\r", kPaletteRead},
      {"the setup's end", head + "%%EndSetup\r" + artwork + "%%EOF\r", kPaletteRead},
      {"the file's end", head + "%%EOF\r" + artwork, kPaletteNothingRead},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    paints.DeleteAll();
    EXPECT_EQ(Read(Write("cut.ai", c.text), &paints), c.result);
    ASSERT_EQ(paints.GetCount(), 2);
    EXPECT_EQ(Name(paints.GetItem(1)), "Black");
    EXPECT_EQ(Name(paints.GetItem(2)), "Cyan");
    EXPECT_EQ(paints.GetItem(2)->itsColor->itsComponents[0], 1);
  }
}

TEST_F(PaletteImportTest, SetupGradientsCountOnlyWhenGradientsAreWanted) {
  const CFileSystemObject file = Write(
      "gradients.eps",
      "%!PS-Adobe-3.0\r%%EndComments\r%%BeginSetup\r%AI5_BeginGradient: (G1)\r(G1) 0 2 Bd\r[\r"
      "0 0 0 1 1 50 100 %_Bs\r1 0 0 0 1 50 0 %_Bs\rBD\r%AI5_EndGradient\r%%EndSetup\r%%EOF\r");
  ASSERT_EQ(Read(file, &paints, true), kPaletteRead);
  ASSERT_EQ(paints.GetCount(), 1);
  EXPECT_FALSE(paints.GetItem(1)->IsColor());
  paints.DeleteAll();
  {
    CDataFile data(&file);
    EXPECT_EQ(ReadIllustratorPaletteEPS(&data, &paints, false), kPaletteUnsupported);
  }
  // Then the custom-colour comments: the header ends without any.
  EXPECT_EQ(Read(file, &paints, false), kPaletteNothingRead);
  EXPECT_EQ(paints.GetCount(), 0);
}

TEST_F(PaletteImportTest, CustomColourCommentsGiveSpotColours) {
  struct Expected {
    const char* name;
    int32_t model;
    double components[4];
  };
  struct Case {
    const char* what;
    const char* text;
    int32_t result;
    std::vector<Expected> colours;
  };
  const Case cases[] = {
      {"an entry and a continuation, the first again",
       "%!PS-Adobe-3.0 EPSF-3.0\r%%Title: (two inks)\r%%DocumentProcessColors: Cyan\r%%+ Magenta\r"
       "%%CMYKCustomColor: 0 0.5 1 0 (Gold)\r%%+ 0.1 0.2 0.3 0.4 (Blue \\(deep\\) Ink)\r%%+ 0 0.5 1 0 (Gold)\r"
       "%%EndComments\r%%EOF\r",
       kPaletteRead,
       {{"Gold", kColorModelCMYK, {0, 0.5, 1, 0}}, {"Blue (deep) Ink", kColorModelCMYK, {0.1, 0.2, 0.3, 0.4}}}},
      {"RGB entries",
       "%!PS-Adobe-3.0\r%%RGBCustomColor: 1 0 0.25 (Rose)\r%%EndComments\r",
       kPaletteRead,
       {{"Rose", kColorModelRGB, {1, 0, 0.25, 0}}}},
      // The RGB section ends at a comment only compared with the end of the
      // comments: the CMYK section right after it is not read.
      {"a CMYK section right after an RGB one",
       "%!PS-Adobe-3.0\r%%RGBCustomColor: 1 0 0 (Red)\r%%CMYKCustomColor: 0 0 0 1 (Black)\r%%EndComments\r",
       kPaletteRead,
       {{"Red", kColorModelRGB, {1, 0, 0, 0}}}},
      // No end of the comments: neither PostScript reader accepts the file
      // (the entry read stays in the list) and the table reader is not asked.
      {"no end of the comments",
       "%!PS-Adobe-3.0\r%%CMYKCustomColor: 0 0 0 1 (K)\r",
       kPaletteUnsupported,
       {{"K", kColorModelCMYK, {0, 0, 0, 1}}}},
      {"a header without colours", "%!PS-Adobe-3.0\r%%Title: x\r%%EndComments\r", kPaletteNothingRead, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    paints.DeleteAll();
    EXPECT_EQ(Read(Write("inks.eps", c.text), &paints), c.result);
    ASSERT_EQ(paints.GetCount(), static_cast<int32_t>(c.colours.size()));
    for (size_t i = 0; i < c.colours.size(); ++i) {
      const xColorObj* colour = paints.GetItem(static_cast<int32_t>(i) + 1)->itsColor;
      ASSERT_NE(colour, nullptr);
      EXPECT_TRUE(colour->itsIsSpot);
      ASSERT_NE(colour->itsSpotName, nullptr);
      EXPECT_EQ(colour->itsSpotName->GetCFString().ToUTF8(), c.colours[i].name);
      EXPECT_EQ(colour->itsModel, c.colours[i].model);
      EXPECT_EQ(colour->itsTint, 1);
      for (int k = 0; k < (c.colours[i].model == kColorModelCMYK ? 4 : 3); ++k)
        EXPECT_DOUBLE_EQ(colour->itsComponents[k], c.colours[i].components[k]) << k;
    }
  }
}

}  // namespace

namespace {

// One hand-written file of each kind (tests/output/palettes/), read through
// the one entry; what each holds is the table an independent reader of the
// same bytes computes (tests/output/palette_reader.py, which CTest runs
// against the same table).
struct ExpectedColour {
  std::string name;
  int32_t model = -1;
  std::vector<double> components;
};

std::map<std::string, std::vector<ExpectedColour>> ExpectedTable() {
  std::map<std::string, std::vector<ExpectedColour>> table;
  std::ifstream in(testsupport::SourcePath("tests/output/palettes/expected.txt"));
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> fields;
    std::stringstream s(line);
    for (std::string field; std::getline(s, field, '\t');) fields.push_back(field);
    ExpectedColour colour;
    colour.name = fields.at(1);
    colour.model = std::stoi(fields.at(2));
    for (size_t i = 3; i < fields.size(); ++i) colour.components.push_back(std::stod(fields[i]));
    table[fields.at(0)].push_back(colour);
  }
  return table;
}

TEST_F(PaletteImportTest, OneFileOfEachKindGivesTheColoursAnIndependentReaderFindsInIt) {
  const auto table = ExpectedTable();
  ASSERT_EQ(table.size(), 10u) << "nine kinds and the DOS container";
  for (const auto& [file, colours] : table) {
    SCOPED_TRACE(file);
    paints.DeleteAll();
    CFileSystemObject where;
    where.SetFromPOSIXPath(testsupport::SourcePath("tests/output/palettes/" + file).c_str());
    ASSERT_EQ(Read(where, &paints), kPaletteRead);
    ASSERT_EQ(paints.GetCount(), int32_t(colours.size()));
    // Colours from a spectrum are worked out on the reader's own grid.
    const double tolerance = file == "sampleset.xml" ? 0.6 : 1e-6;
    for (int32_t i = 1; i <= paints.GetCount(); ++i) {
      const ExpectedColour& want = colours[size_t(i - 1)];
      const xGradient_or_xColor* paint = paints.GetItem(i);
      ASSERT_NE(paint->itsColor, nullptr);
      xCFStringHandler name;
      paint->GetSwatchOrSpotName(&name);
      EXPECT_EQ(name.GetCFString().ToUTF8(), want.name);
      EXPECT_EQ(paint->itsColor->itsModel, want.model) << want.name;
      for (size_t k = 0; k < want.components.size(); ++k)
        EXPECT_NEAR(paint->itsColor->itsComponents[k], want.components[k], tolerance) << want.name << " " << k;
    }
  }
}

}  // namespace
