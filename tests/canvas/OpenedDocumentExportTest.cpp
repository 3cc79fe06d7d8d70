// A document saved by the native writer and opened again looks the same on
// the canvas's page bitmap, in its PDF export (rendered by pdftoppm) and in
// the PDF export of the document it was saved from: a rosette off the
// page's centre, towards its top, shows where the pictures would disagree
// by a mirror.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "CanvasTestSupport.h"
#include "docfile/DocumentFile.h"
#include "docfile/DocumentOpen.h"
#include "docfile/DocumentText.h"
#include "foundation/FileReader.h"
#include "foundation/FileSystemObject.h"
#include "foundation/MemBlock.h"
#include "output/ExportDispatch.h"
#include "tests/support/PdfFixture.h"
#include "tests/support/TempDir.h"

using namespace canvas_test;

namespace {

constexpr int kWidth = 300, kHeight = 200;

// A grey picture of the page at 72 dpi: 0 is ink, 255 paper.
using Picture = std::vector<unsigned char>;

class OpenedDocumentExportTest : public CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    InstallNativeDocumentFile();
  }
  void TearDown() override {
    ResetDocumentFileServices();
    if (opened != nullptr) opened->itsPanes.canvas = nullptr;
    openedPane.reset();
    opened.reset();
    CanvasTest::TearDown();
  }

  // The document's PDF export through pdftoppm.
  Picture PDFPage(XDoc* document, const std::string& name) {
    SizedBlock block = nullptr;
    XFileReader out;
    out.AttachHandle(&block);
    EXPECT_EQ(WritePDFExport(document, &out), kExportWritten);
    const int64_t n = out.GetMemoryPosition();
    const std::string pdf = (dir / (name + ".pdf")).string();
    {
      std::ofstream f(pdf, std::ios::binary);
      f.write(static_cast<const char*>(block), static_cast<std::streamsize>(n));
    }
    out.AttachHandle(nullptr);
    DisposeBlock(block);
    const std::string command = "pdftoppm -r 72 -gray -singlefile '" + pdf + "' '" + (dir / name).string() + "'";
    EXPECT_EQ(std::system((command + " >/dev/null 2>&1").c_str()), 0);
    int width = 0, height = 0;
    Picture grey;
    EXPECT_TRUE(testsupport::ReadPGM((dir / (name + ".pgm")).string(), &width, &height, &grey));
    EXPECT_EQ(width, kWidth);
    EXPECT_EQ(height, kHeight);
    return grey;
  }

  static Picture BitmapPage(XGPane* canvas) {
    std::unique_ptr<u_XGWorld> page(canvas->RenderPageBitmap(72));
    Picture grey;
    if (page == nullptr || page->GetWidth() != kWidth || page->GetRows() != kHeight) return grey;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) grey.push_back(static_cast<unsigned char>(255 - Darkness(page.get(), x, y)));
    return grey;
  }

  // The worst difference of ink coverage per 8 x 8 tile, 0 to 1; the
  // number of tiles the second picture inks.
  static double WorstTile(const Picture& a, const Picture& b, int* inked) {
    double worst = 0;
    *inked = 0;
    if (a.size() != b.size() || a.size() != size_t(kWidth) * kHeight) return 1;
    for (int ty = 0; ty < kHeight / 8; ++ty)
      for (int tx = 0; tx < kWidth / 8; ++tx) {
        double sa = 0, sb = 0;
        for (int y = ty * 8; y < ty * 8 + 8; ++y)
          for (int x = tx * 8; x < tx * 8 + 8; ++x) {
            sa += (255 - a[size_t(y) * kWidth + x]) / 255.0;
            sb += (255 - b[size_t(y) * kWidth + x]) / 255.0;
          }
        sa /= 64, sb /= 64;
        if (sb > 0.02) ++*inked;
        worst = std::max(worst, std::fabs(sa - sb));
      }
    return worst;
  }

  // Ink in the upper and the lower half of a picture.
  static void Halves(const Picture& g, double* upper, double* lower) {
    *upper = *lower = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) (y < kHeight / 2 ? *upper : *lower) += 255 - g[size_t(y) * kWidth + x];
  }

  testsupport::TempDir dir;
  std::unique_ptr<XDoc> opened;
  std::unique_ptr<XGPane> openedPane;
};

TEST_F(OpenedDocumentExportTest, AReopenedRosetteLooksTheSameOnThePageBitmapAndInThePDF) {
  // A rosette of nine loops on a circle of 50, 45 points above the page's
  // centre, stroked black; the page's view is the painted one.
  XGodFather* layer = AddLayer("Rosette");
  XCurve* rosette = AddRosette(layer, 50, 9, Pen(1.5, kPaintStroke, Grey(1), Grey(0)));
  auto* base = static_cast<XBase*>(rosette->itsAncestor);
  base->CenterY = 45;
  rosette->DeleteSplines(false);
  ASSERT_EQ(rosette->RecalcCurveItself(rosette, 1, false), kRecalcDone);
  ASSERT_NE(rosette->itsSplines.head, nullptr);
  {
    CurveDataObject computed;
    computed.CopyFrom(rosette->itsSplines.head->itsFirstPath->GetCurveDataObject(1));
    rosette->DeleteSplines(false);
    GivePaths(rosette, &computed, Pen(1.5, kPaintStroke, Grey(1), Grey(0)));
  }
  Settle(rosette);
  doc->itsDocInfo.PageZoom = 100;
  doc->itsDocInfo.ShowPreview = 0;

  const Picture memoryPDF = PDFPage(doc.get(), "memory");
  const Picture memoryBitmap = BitmapPage(pane.get());
  double upper = 0, lower = 0;
  Halves(memoryPDF, &upper, &lower);
  EXPECT_GT(upper, 4 * lower) << "the rosette stands in the page's upper half";
  int inked = 0;
  EXPECT_LE(WorstTile(memoryBitmap, memoryPDF, &inked), 0.05);

  // Saved by the native writer and opened again, on a canvas of its own.
  CFileSystemObject file;
  file.SetFromPOSIXPath((dir / "rosette.native").string().c_str());
  ASSERT_EQ(WriteDocumentFile(&file, doc.get(), nullptr, 0, 0, true, nullptr), kDocumentWritten);
  opened = std::make_unique<XDoc>();
  ASSERT_EQ(OpenDocumentFromFile(opened.get(), &file, nullptr, kOpenAsItself, nullptr, nullptr, nullptr), 0);
  openedPane = std::make_unique<XGPane>(root.get(), nullptr, 400, 300, 0, 0, 0, 0, kWidth, kHeight, 20, 10,
                                        opened.get(), nullptr);
  opened->itsPanes.canvas = openedPane.get();
  ASSERT_EQ(opened->itsLayers->GetCount(), 1);
  XGodFather* openedLayer = opened->itsLayers->GetItem(1);
  XElement* openedBase = openedLayer->itsNextDrawn;
  ASSERT_NE(openedBase, nullptr);
  XElement* openedRosette = openedBase->itsNextDrawn;
  ASSERT_NE(openedRosette, nullptr);
  for (XElement* e = openedLayer; e != nullptr; e = e->itsNextDrawn) e->itsCanvas = openedPane.get();
  // As the program does after opening: every layer recalculated.
  opened->MarkAllLayersForRecalc();
  openedPane->RecalcAllAndRefresh(0);
  ASSERT_NE(openedRosette->itsSplines.head, nullptr);

  const Picture openedPDF = PDFPage(opened.get(), "opened");
  const Picture openedBitmap = BitmapPage(openedPane.get());
  // Still in the upper half in both: a mirror about the page's middle
  // would put it in the lower one.
  Halves(openedBitmap, &upper, &lower);
  EXPECT_GT(upper, 4 * lower) << "the opened document's page bitmap";
  Halves(openedPDF, &upper, &lower);
  EXPECT_GT(upper, 4 * lower) << "the opened document's PDF";
  EXPECT_LE(WorstTile(openedBitmap, openedPDF, &inked), 0.05) << "the opened document's page bitmap and its PDF";
  EXPECT_GT(inked, 40);
  EXPECT_LE(WorstTile(memoryPDF, openedPDF, &inked), 0.05) << "the PDF before and after the save";
  EXPECT_LE(WorstTile(memoryBitmap, openedBitmap, &inked), 0.05) << "the page bitmap before and after the save";
}

}  // namespace
