// A palette's colours as a comma-separated table: the exact bytes of each
// model's table, names made safe for one field, a failed write that keeps
// the old file, the proposed file name, and the table read back through the
// palette import as the same colours.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "colour/ColorObj.h"
#include "colour/Gradient.h"
#include "colour/Paint.h"
#include "colourui/PaletteExport.h"
#include "foundation/DataFile.h"
#include "foundation/FileReplacer.h"
#include "foundation/FileSystemObject.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"
#include "output/PaletteImport.h"
#include "tests/framework/AppFixture.h"
#include "tests/support/TempDir.h"

namespace {

class PaletteExportTest : public AppTest {
 public:
  void TearDown() override {
    paints.DeleteAll();
    back.DeleteAll();
    AppTest::TearDown();
  }
  // A process colour of the model with the name and components (fractions;
  // Lab as they are).
  void Add(ColorModelCode model, const char* name, double a, double b = 0, double c = 0, double d = 0) {
    xColorObj colour;
    xCFStringHandler text;
    if (name != nullptr) text.SetCFString(host::UnicodeString::FromUTF8(name));
    const xCFStringHandler* n = name != nullptr ? &text : nullptr;
    switch (model) {
      case kColorModelCMYK: colour.SetCMYK(0, nullptr, n, a, b, c, d); break;
      case kColorModelRGB: colour.SetRGB(0, nullptr, n, a, b, c); break;
      case kColorModelGray: colour.SetGray(0, nullptr, n, a); break;
      default: colour.SetLab(0, nullptr, n, a, b, c); break;
    }
    auto* paint = new xGradient_or_xColor();
    paint->SetColor(&colour);
    paints.Append(paint);
  }
  void AddGradient() {
    xGradientObj gradient;
    auto* paint = new xGradient_or_xColor();
    paint->SetGradient(&gradient);
    paints.Append(paint);
  }
  CFileSystemObject Target(const std::string& name) const {
    CFileSystemObject f;
    f.SetFromPOSIXPath((dir / name).string().c_str());
    return f;
  }
  static std::string Bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::string Export(const std::string& name = "out.csv") {
    const CFileSystemObject target = Target(name);
    EXPECT_TRUE(ExportSwatchesCSV(&paints, &target));
    return Bytes(dir / name);
  }

  testsupport::TempDir dir;
  CPtrArray<xGradient_or_xColor> paints{10, true};
  CPtrArray<xGradient_or_xColor> back{10, true};
};

TEST_F(PaletteExportTest, EachModelWritesItsHeaderAndScaledRows) {
  struct Case {
    const char* what;
    std::function<void(PaletteExportTest*)> fill;
    const char* bytes;
  };
  const Case cases[] = {
      {"one RGB colour", [](PaletteExportTest* t) { t->Add(kColorModelRGB, "Sky", 0.5, 0.25, 1); },
       "Name,R,G,B\r\nSky,127.5,63.75,255\r\n"},
      // The gradient is skipped, the header still comes first; the comma of
      // a name would split its field; the RGB red is converted to the CMYK
      // of the first colour (C = 1 - R ... with no black to take out).
      {"CMYK after a gradient",
       [](PaletteExportTest* t) {
         t->AddGradient();
         t->Add(kColorModelCMYK, "a,b", 0, 0.5, 1, 0);
         t->Add(kColorModelRGB, "Red", 1, 0, 0);
       },
       "Name,C,M,Y,K\r\na.b,0,50,100,0\r\nRed,0,100,100,0\r\n"},
      {"gray, 100 is white, unnamed and multi-line names",
       [](PaletteExportTest* t) {
         t->Add(kColorModelGray, "Mid", 0.25);
         t->Add(kColorModelGray, nullptr, 1);
         t->Add(kColorModelGray, "two\r\nlines", 0);
       },
       "Name,Gray\r\nMid,25\r\nUnknown,100\r\ntwo  lines,0\r\n"},
      {"Lab as it is, ten decimals at most", [](PaletteExportTest* t) { t->Add(kColorModelLab, "L", 50, -20.125, 1.0 / 3); },
       "Name,L,a,b\r\nL,50,-20.125,0.3333333333\r\n"},
      {"only gradients: an empty file", [](PaletteExportTest* t) { t->AddGradient(); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    paints.DeleteAll();
    c.fill(this);
    EXPECT_EQ(Export(), c.bytes);
  }
}

TEST_F(PaletteExportTest, ALongNameIsCutAtACharacterBoundaryAndNeverEmptied) {
  // 254 ASCII bytes then a two-byte character: the character would end at
  // byte 256, so it goes whole.
  const std::string ascii(254, 'a');
  Add(kColorModelGray, (ascii + "\xC3\xA9" + "z").c_str(), 0);
  // Three-byte characters only: 85 of them fill 255 bytes exactly.
  std::string wide;
  for (int i = 0; i < 90; ++i) wide += "\xE2\x82\xAC";
  Add(kColorModelGray, wide.c_str(), 0);
  EXPECT_EQ(Export(), "Name,Gray\r\n" + ascii + ",0\r\n" + wide.substr(0, 255) + ",0\r\n");
}

std::atomic<int32_t> gFailingStep{-1};
bool FailAtChosenStep(FileReplacerStep step) { return static_cast<int32_t>(step) == gFailingStep.load(); }

TEST_F(PaletteExportTest, AFailedWriteKeepsTheOldFileAndAnswersFalseWithAnAlert) {
  Add(kColorModelRGB, "Sky", 0.5, 0.25, 1);
  std::ofstream(dir / "old.csv", std::ios::binary) << "the previous table\n";
  const CFileSystemObject target = Target("old.csv");
  SetFileReplacerFaultFunction(FailAtChosenStep);
  for (FileReplacerStep step : {FileReplacerStep::kCreate, FileReplacerStep::kOpen, FileReplacerStep::kFlush,
                                FileReplacerStep::kRename}) {
    SCOPED_TRACE(static_cast<int32_t>(step));
    gFailingStep = static_cast<int32_t>(step);
    app->alertIds.clear();
    EXPECT_FALSE(ExportSwatchesCSV(&paints, &target));
    EXPECT_EQ(Bytes(dir / "old.csv"), "the previous table\n");
    EXPECT_EQ(app->alertIds, std::vector<int32_t>{704});
  }
  gFailingStep = -1;
  SetFileReplacerFaultFunction(nullptr);
  int files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path())) ++files;
  EXPECT_EQ(files, 1);  // no temporary left beside it
}

TEST_F(PaletteExportTest, TheProposedNameTakesTheTableExtensionOnce) {
  struct Case {
    const char* title;
    const char* proposed;
  };
  const Case cases[] = {
      {"Colours.csv", "Colours.csv"},
      {"Colours.spirelle", "Colours.csv"},
      {"Colours", "Colours.csv"},
      {"Inks 2.0.txt", "Inks 2.0.csv"},
  };
  for (const Case& c : cases) {
    xCFStringHandler title, proposed;
    title.SetCFString(c.title);
    ProposeCSVExportName(&title, &proposed);
    EXPECT_EQ(proposed.GetCFString().ToUTF8(), c.proposed) << c.title;
  }
  // A title too long for a file name is shortened, with the mark, so that
  // name and extension fit 255 characters.
  xCFStringHandler title, proposed;
  title.SetCFString(host::UnicodeString::FromUTF8(std::string(300, 'x')));
  ProposeCSVExportName(&title, &proposed);
  const std::string text = proposed.GetCFString().ToUTF8();
  EXPECT_EQ(proposed.GetLength(), 255);
  EXPECT_EQ(text.substr(text.size() - 7), "\xE2\x80\xA6.csv");
}

TEST_F(PaletteExportTest, ATableReadsBackThroughTheImportAsTheSameColours) {
  struct Case {
    ColorModelCode model;
    double v[4];
  };
  const Case cases[] = {
      {kColorModelCMYK, {0.123456789, 0.5, 1, 0.07}},
      {kColorModelRGB, {0.5, 0.25, 1, 0}},
      {kColorModelGray, {0.375, 0, 0, 0}},
      {kColorModelLab, {62.5, -31.25, 12.0625, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    paints.DeleteAll();
    back.DeleteAll();
    Add(c.model, "First, of two", c.v[0], c.v[1], c.v[2], c.v[3]);
    Add(c.model, "Second", c.v[3], c.v[2], c.v[1], c.v[0]);
    Export();
    const CFileSystemObject where = Target("out.csv");
    CDataFile file(&where);
    ASSERT_EQ(ReadSwatchesFromFile(&file, &back, true), kPaletteRead);
    ASSERT_EQ(back.GetCount(), 2);
    const char* names[] = {"First. of two", "Second"};
    for (int32_t i = 1; i <= 2; ++i) {
      const xColorObj* read = back.GetItem(i)->itsColor;
      const xColorObj* written = paints.GetItem(i)->itsColor;
      ASSERT_NE(read, nullptr);
      xCFStringHandler name;
      back.GetItem(i)->GetSwatchOrSpotName(&name);
      EXPECT_EQ(name.GetCFString().ToUTF8(), names[i - 1]);
      EXPECT_EQ(read->GetModel(), c.model);
      for (int k = 0; k < 4; ++k) EXPECT_NEAR(read->itsComponents[k], written->itsComponents[k], 1e-9) << k;
    }
  }
}

}  // namespace
