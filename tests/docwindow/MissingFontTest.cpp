// A text whose font is missing, as the layers list and the element cells
// show it: the text kinds tell after their layout that the font was not
// found by its name (a stand-in drew the glyphs), and the list draws the
// text's name in its second text colour, the cells its summary dimmed,
// while a text whose font was found keeps the row's own colour. The same
// text is laid out once with a font the test fonts hold and once with a
// name none has; the ink of the name (or summary) is compared.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "docwindow/CellsPane.h"
#include "docwindow/LayersList.h"
#include "docwindow/ListRowColors.h"
#include "element_kinds/TextObject.h"
#include "element_kinds/TextOnCurve.h"
#include "elements/ElementTrees.h"
#include "foundation/StringHandler.h"
#include "host/Graphics.h"
#include "tests/document/DocTestKinds.h"
#include "tests/framework/ViewTestSupport.h"
#include "widgets/Appearance.h"

namespace {

using namespace doc_test;
using namespace docwindow;

void SetTextAndFont(XTextCommon* t, const char* font) {
  t->itsText->SetCFString(host::UnicodeString("Plate"));
  t->itsFontName->SetCFString(host::UnicodeString(font));
  t->BuildGlyphLinesHook();
}

constexpr const char* kFoundFont = "DejaVu Sans";
constexpr const char* kMissingFont = "No Such Font At All";

// The darkest pixel of the box (its sum of channels) and that pixel.
struct Ink {
  int sum = 3 * 255;
  host::Pixel8 pixel{};
};
Ink DarkestIn(const host::Bitmap& bitmap, const IntRect& box) {
  Ink ink;
  for (int y = std::max(0, box.top); y < std::min(int(bitmap.GetHeight()), box.bottom); ++y)
    for (int x = std::max(0, box.left); x < std::min(int(bitmap.GetWidth()), box.right); ++x) {
      const host::Pixel8 p = bitmap.ReadPixel(x, y);
      const int sum = p.red + p.green + p.blue;
      if (sum < ink.sum) ink = Ink{sum, p};
    }
  return ink;
}

std::unique_ptr<host::Bitmap> DrawRoot(TestRootView* root, int width, int height) {
  auto bitmap = host::Bitmap::Create(width, height, host::PixelLayout::kPremultipliedARGB);
  host::GraphicsContext context(*bitmap);
  context.SetFillColor(host::RGBA{1, 1, 1, 1});
  context.FillRect(host::Rect{0, 0, double(width), double(height)});
  IntRect whole;
  SetIntRect(whole, 0, 0, width, height);
  root->Draw(whole, &context);
  context.Flush();
  return bitmap;
}

// The appearance module gives the rows' theme colours (without it they stay
// cleared).
class MissingFontTest : public LayersDocTest {
 protected:
  void SetUp() override {
    LayersDocTest::SetUp();
    InstallAppearanceModule();
  }
  void TearDown() override {
    InstallAppearanceServices(nullptr);
    LayersDocTest::TearDown();
  }
};

TEST_F(MissingFontTest, TheLayersListDrawsTheNameOfATextWhoseFontIsMissingInItsSecondColour) {
  auto root = std::make_unique<TestRootView>(400, 600);
  auto* list = new XLayersList(doc.get(), root.get(), doc.get(), 240, 600, 0, 0, 0, 0, 1);
  XGodFather* layer = AddLayer();
  layer->SetLayerExpanded(1);
  layer->SetLayerVisible(1);
  layer->SetLayerEnabled(1);
  auto* text = Add<XTextObject>(layer);
  Ink found, missing;
  for (const char* font : {kFoundFont, kMissingFont}) {
    SCOPED_TRACE(font);
    SetTextAndFont(text, font);
    EXPECT_EQ(TextFontIsMissing(text), font == kMissingFont);
    auto bitmap = DrawRoot(root.get(), 400, 600);
    (font == kMissingFont ? missing : found) = DarkestIn(*bitmap, list->GetLastNameBox());
  }
  // The second colour is the theme's text for a pressed part, its ink
  // fully opaque where the row's own text colour lets a tenth of the row's
  // fill through.
  ListRowColors colours;
  InitListRowColors(list, &colours, layer);
  ASSERT_GT(colours.normal.pressedThemeText.alpha, colours.normal.text.alpha);
  EXPECT_LT(found.sum, 3 * 100) << "the name is drawn";
  EXPECT_LT(missing.sum + 3 * 10, found.sum) << "the missing font's name in the second colour";
  delete list;
}

TEST_F(MissingFontTest, TheCellsDimTheSummaryOfATextWhoseLayoutMissedItsFont) {
  auto root = std::make_unique<TestRootView>(600, 600);
  auto* pane = new XSPane(doc.get(), root.get(), nullptr, 500, 500, 0, 0, 0, 0, 0);
  XGodFather* layer = AddLayer();
  doc->itsCurrentLayer = layer;
  doc->itsPanes.cellsPane = pane;
  layer->itsCellsPane = pane;
  auto* curve = Add(layer);
  curve->itsCellsPane = pane;
  auto* text = new XTextOnCurve();
  text->AttachToAncestor(curve, nullptr);
  text->itsCellsPane = pane;
  doc->itsDocInfo.LocalDetails = doc->itsDocInfo.GlobalDetails = 0;
  pane->UpdateCellMetrics();
  layer->UpdateTreeNumbering(kTreeNumberingTopAligned);
  ASSERT_GT(text->CellColumn, 0) << "a text along a curve has its cell";
  pane->UpdateBoundsFromTree();
  Ink found, missing;
  for (const char* font : {kFoundFont, kMissingFont}) {
    SCOPED_TRACE(font);
    SetTextAndFont(text, font);
    text->UpdateShortSummary();
    auto bitmap = DrawRoot(root.get(), 600, 600);
    ASSERT_EQ(pane->GetCellsDrawn(), 2);
    ASSERT_GT(pane->CellRect(text).right - pane->CellRect(text).left, 42) << "wide enough for the summary";
    ASSERT_NE(text->ShortSummary, nullptr);
    ASSERT_FALSE(text->ShortSummary->IsEmpty());
    // The summary's line under the cell's top edge, clear of the icons at
    // either end.
    const IntRect cell = pane->CellRect(text);
    IntRect summary;
    SetIntRect(summary, cell.left + 21, cell.top + 6, cell.right - 21, cell.top + 19);
    (font == kMissingFont ? missing : found) = DarkestIn(*bitmap, summary);
  }
  // The dimmed colour is the text colour at half its opacity: over the
  // cell's bar its ink stays markedly lighter.
  EXPECT_LT(found.sum, 3 * 160) << "the summary is drawn";
  EXPECT_GT(missing.sum, found.sum + 60) << "dimmed";
  EXPECT_LT(missing.sum, 3 * 250) << "yet drawn";
  delete pane;
}

}  // namespace
