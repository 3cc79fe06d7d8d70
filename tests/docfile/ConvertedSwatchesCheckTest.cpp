// An independent check of the colour operations' rounding: a document's
// swatches made spot colours and cleared of unused ones are written through
// the colour records, and a Python script of its own reads the '%Color'
// records back and compares them with values it works out itself.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "colour/ColorObj.h"
#include "colour/Paint.h"
#include "colour/PaintStyle.h"
#include "docfile/ColorRecords.h"
#include "document/Doc.h"
#include "document/GodFather.h"
#include "elements/CurveElement.h"
#include "foundation/PtrArray.h"
#include "tests/docfile/DocfileTestSupport.h"
#include "tests/framework/AppFixture.h"
#include "tests/support/SourcePaths.h"
#include "tests/support/TempDir.h"

namespace {

using docfile_test::MemoryText;

class ConvertedSwatchesCheck : public AppTest {};

TEST_F(ConvertedSwatchesCheck, ThePythonReaderFindsTheRoundedValues) {
  auto doc = std::make_unique<XDoc>();
  auto* layer = new XGodFather();
  layer->SetDocument(doc.get());
  doc->itsLayers->Append(layer);

  // The same swatches as the script's table, in its order.
  struct Entry {
    const char* name;
    ColorModelCode model;
    double c[4];
    double tint;
    bool used;
  };
  const Entry entries[] = {
      {"Ink A", kColorModelCMYK, {0.333, 0.5, 0.777, 0.111}, 0.5, true},
      {"Unused 1", kColorModelRGB, {0.1, 0.2, 0.3, 0}, 1, false},
      {"Grey", kColorModelGray, {0.437, 0, 0, 0}, 1, true},
      {"Unused 2", kColorModelRGB, {0.5, 0.5, 0.5, 0}, 1, false},
      {"Unused 3", kColorModelCMYK, {0.1, 0.1, 0.1, 0.1}, 1, false},
      {"Screen", kColorModelRGB, {0.1234, 0.25, 0.81, 0}, 1, true},
  };
  for (const Entry& e : entries) {
    xColorObj colour;
    xCFStringHandler name;
    name.SetCFString(host::UnicodeString::FromUTF8(e.name));
    const int32_t spot = e.tint != 1 ? 1 : 0;
    if (e.model == kColorModelCMYK)
      colour.SetCMYK(spot, spot != 0 ? e.name : nullptr, nullptr, e.c[0], e.c[1], e.c[2], e.c[3]);
    else if (e.model == kColorModelRGB)
      colour.SetRGB(spot, nullptr, nullptr, e.c[0], e.c[1], e.c[2]);
    else
      colour.SetGray(spot, nullptr, nullptr, e.c[0]);
    colour.itsTint = e.tint;
    auto* swatch = new xGradient_or_xColor();
    swatch->SetColor(&colour);
    swatch->SetName(&name);
    doc->itsSwatches->Append(swatch);
  }
  for (int32_t i = 1; i <= 6; ++i) {
    if (!entries[i - 1].used) continue;
    doc->itsSelectedSwatch = doc->itsSwatches->GetItem(i);
    doc->ConvertSwatchToSpot();
    // An element keeps the converted swatch in use.
    auto* curve = new XCurve();
    curve->AttachToAncestor(layer, nullptr);
    curve->itsPaintStyle->SetStrokePaint(doc->itsSwatches->GetItem(i), true);
    curve->itsPaintStyle->itsPaintType = kPaintStroke;
  }
  doc->RemoveUnusedSwatches();
  ASSERT_EQ(doc->itsSwatches->GetCount(), 3);

  MemoryText out;
  WriteColorList(&out.stream, doc->itsSwatches);
  testsupport::TempDir dir;
  const std::string file = (dir / "swatches.txt").string();
  std::ofstream(file, std::ios::binary) << out.Written();
  const std::string script = testsupport::SourcePath("tests/docfile/check_converted_swatches.py");
  const std::string command = "python3 '" + script + "' '" + file + "'";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

}  // namespace
