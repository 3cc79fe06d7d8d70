// Where the canvas meets the rest: a rosette's page bitmap against
// pdftoppm's rendering of the same document's PDF export, the raster
// export's PNG, the element's and the layer's list thumbnails drawn through
// the canvas, and the canvas job run by the document on its worker thread.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "CanvasTestSupport.h"
#include "docfile/NativeFile.h"
#include "document/CanvasJob.h"
#include "document/DocCanvasSide.h"
#include "foundation/DataFile.h"
#include "foundation/FileReader.h"
#include "foundation/FileSystemObject.h"
#include "foundation/MemBlock.h"
#include "foundation/Threads.h"
#include "host/App.h"
#include "host/ImageFile.h"
#include "host/PngImage.h"
#include "output/ExportDispatch.h"
#include "platform/ThumbnailImage.h"
#include "tests/support/PdfFixture.h"
#include "tests/support/TempDir.h"

using namespace canvas_test;

namespace {

// Writes through a growing memory block; the bytes written so far.
class MemoryWriter {
 public:
  MemoryWriter() { itsReader.AttachHandle(&itsBlock); }
  ~MemoryWriter() { DisposeBlock(itsBlock); }
  XFileReader* get() { return &itsReader; }
  std::string Bytes() const {
    const int64_t n = itsReader.GetMemoryPosition();
    return n > 0 ? std::string(static_cast<const char*>(itsBlock), static_cast<size_t>(n)) : std::string();
  }

 private:
  SizedBlock itsBlock = nullptr;
  XFileReader itsReader;
};

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

int RunTool(const std::string& command) {
  const int status = std::system((command + " >/dev/null 2>&1").c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class CanvasEndToEndTest : public CanvasTest {
 protected:
  // Page 300 x 200 with a margin of 20: a rosette of nine loops and a
  // filled disc.
  XCurve* BuildRosettePage() {
    XGodFather* layer = AddLayer("Rosette");
    rosetteLayer = layer;
    XCurve* rosette = AddRosette(layer, 80, 9, Pen(1.5, kPaintStroke, Grey(1), Grey(0)));
    AddCircle(layer, 110, 60, 20, Pen(1, kPaintFill, Grey(1), Grey(0.6)));
    return rosette;
  }
  XGodFather* rosetteLayer = nullptr;
  testsupport::TempDir dir;
};

TEST_F(CanvasEndToEndTest, PageBitmapMatchesThePDFRenderedByPdftoppm) {
  XCurve* rosette = BuildRosettePage();
  ASSERT_NE(rosette->itsSplines.head, nullptr);
  std::unique_ptr<u_XGWorld> page(pane->RenderPageBitmap(72));
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->GetWidth(), 300);
  ASSERT_EQ(page->GetRows(), 200);

  MemoryWriter pdf;
  ASSERT_EQ(WritePDFExport(doc.get(), pdf.get()), kExportWritten);
  WriteFile((dir / "page.pdf").string(), pdf.Bytes());
  ASSERT_EQ(RunTool("pdftoppm -r 72 -gray -singlefile '" + (dir / "page.pdf").string() + "' '" +
                (dir / "page").string() + "'"),
            0);
  int width = 0, height = 0;
  std::vector<unsigned char> grey;
  ASSERT_TRUE(testsupport::ReadPGM((dir / "page.pgm").string(), &width, &height, &grey));
  ASSERT_EQ(width, 300);
  ASSERT_EQ(height, 200);

  // Ink coverage per 8 x 8 tile, 0 to 1, within 5 % of each other.
  int inked = 0, worst = 0;
  double worstDifference = 0;
  for (int ty = 0; ty < height / 8; ++ty)
    for (int tx = 0; tx < width / 8; ++tx) {
      double ours = 0, theirs = 0;
      for (int y = ty * 8; y < ty * 8 + 8; ++y)
        for (int x = tx * 8; x < tx * 8 + 8; ++x) {
          ours += Darkness(page.get(), x, y) / 255.0;
          theirs += (255 - grey[static_cast<size_t>(y) * width + x]) / 255.0;
        }
      ours /= 64, theirs /= 64;
      if (theirs > 0.02) ++inked;
      const double d = std::fabs(ours - theirs);
      if (d > worstDifference) worstDifference = d, worst = ty * 1000 + tx;
    }
  EXPECT_LE(worstDifference, 0.05) << "tile row " << worst / 1000 << " column " << worst % 1000;
  // The comparison saw the drawing: the rosette crosses many tiles.
  EXPECT_GT(inked, 100);
}

TEST_F(CanvasEndToEndTest, TheRasterExportWritesThePageBitmapAsPNG) {
  XCurve* rosette = BuildRosettePage();
  MemoryWriter png;
  ASSERT_EQ(WriteImageExport(doc.get(), png.get(), kExportPNG), kExportWritten);
  const std::string path = (dir / "page.png").string();
  WriteFile(path, png.Bytes());
  const auto image = host::ReadPngFile(path);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->width, 300);
  EXPECT_EQ(image->height, 200);
  // Ink on the rosette's points, paper in the page's corner.
  const CurveDataObject* ring = rosette->itsSplines.head->itsFirstPath->GetCurveDataObject(1);
  auto darkAround = [&](double x, double y) {
    const int px = static_cast<int>(x + 150), py = static_cast<int>(100 - y);
    int darkest = 0;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const size_t at = (static_cast<size_t>(py + dy) * image->width + (px + dx)) * 4;
        darkest = std::max(darkest, 255 - static_cast<int>(image->rgba[at + 1]));
      }
    return darkest;
  };
  for (int32_t i = 0; i < ring->GetSegmentCount(); i += 11)
    EXPECT_GT(darkAround(ring->GetSegments()[i].p0.x, ring->GetSegments()[i].p0.y), 100) << i;
  EXPECT_EQ(image->rgba[1], 255);
}

TEST_F(CanvasEndToEndTest, ListThumbnailsHaveInkAlongTheCurve) {
  XCurve* rosette = BuildRosettePage();
  // The element's thumbnail, through the canvas's element picture services.
  rosette->RenderListThumbnail();
  ASSERT_NE(rosette->ListThumbnail, nullptr);
  ASSERT_TRUE(rosette->ListThumbnail->HasImage());
  // The layer's thumbnail, through the canvas's composition of a layer.
  rosetteLayer->RenderListThumbnail();
  ASSERT_NE(rosetteLayer->ListThumbnail, nullptr);
  ASSERT_TRUE(rosetteLayer->ListThumbnail->HasImage());
  for (XThumbnailCGImage* holder : {rosette->ListThumbnail, rosetteLayer->ListThumbnail}) {
    int32_t w = 0, h = 0;
    ASSERT_TRUE(holder->GetSize(&w, &h));
    auto bitmap = host::Bitmap::Create(w, h, host::PixelLayout::kOpaqueRGB);
    bitmap->Fill(host::RGBA{1, 1, 1, 1});
    {
      host::GraphicsContext g(*bitmap);
      holder->DrawInRect(&g, host::Rect{0, 0, static_cast<double>(w), static_cast<double>(h)});
      g.Flush();
    }
    int inked = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const host::Pixel8 p = bitmap->ReadPixel(x, y);
        if (255 - std::min({p.red, p.green, p.blue}) > 60) ++inked;
      }
    // The nine loops' ink, not a blank or a filled square.
    EXPECT_GT(inked, w * h / 20) << w << " x " << h;
    EXPECT_LT(inked, w * h * 3 / 4) << w << " x " << h;
  }
}

TEST_F(CanvasEndToEndTest, TheDocumentsCanvasJobDrawsTheDocumentCache) {
  XCurve* rosette = BuildRosettePage();
  ASSERT_NE(rosette->itsSplines.head, nullptr);
  const PathPoint on = rosette->itsSplines.head->itsFirstPath->GetCurveDataObject(1)->GetSegments()[0].p0;
  for (XElement* e = rosetteLayer->itsNextDrawn; e != nullptr; e = e->itsNextDrawn) {
    if (e->visible != 0) e->DrawState = kDrawStateChanged;
  }
  XCachedGraphics* cache = pane->GetCache(kCacheDocument);
  const IntRect bounds{0, 0, 240, 340};
  cache->Allocate(&bounds, 1);
  XGCanvasJob job{};
  job.document = doc.get();
  job.cache = cache;
  job.element = reinterpret_cast<XElement*>(1);
  doc->StartCanvasJob(&job);
  const double limit = host::MonotonicSeconds() + 30;
  while (doc->IsCanvasJobBusy() && host::MonotonicSeconds() < limit) PumpEventsAndYield();
  ASSERT_FALSE(doc->IsCanvasJobBusy());
  EXPECT_EQ(pane->itsComposedValid, 1);
  // The rosette's ink is in the cache: document (x, y) is canvas pixel
  // (x + 170, 120 - y).
  u_XGWorld* world = cache->GetWorld();
  int darkest = 0;
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      darkest = std::max(darkest, Darkness(world, static_cast<int>(on.x + 170) + dx, static_cast<int>(120 - on.y) + dy));
  EXPECT_GT(darkest, 100);
  for (XElement* e = rosetteLayer->itsNextDrawn; e != nullptr; e = e->itsNextDrawn) {
    if (e->visible != 0) {
      EXPECT_EQ(e->DrawState, kDrawStateDrawn);
    }
  }
}

}  // namespace

namespace {

TEST_F(CanvasEndToEndTest, RecalcAllBringsTheLayersUpToDateAndAsksForARedraw) {
  XCurve* rosette = BuildRosettePage();
  rosette->NeedsRecalc = 1;
  // Through the document's side, as the recalculation job runs it.
  ASSERT_NE(GetDocCanvasSide(), nullptr);
  EXPECT_TRUE(GetDocCanvasSide()->RecalcAllAndRefresh(pane.get(), 3));
  EXPECT_TRUE(rosette->NeedsNoUpdate());
  ASSERT_NE(rosette->itsSplines.head, nullptr);
  EXPECT_EQ(pane->GetCache(kCacheDocument)->NeedsRedraw(), 3);
  // The recalculated rosette is drawn again.
  std::unique_ptr<u_XGWorld> page(pane->RenderPageBitmap(72));
  ASSERT_NE(page, nullptr);
  EXPECT_GT(InkSum(page.get()), 0);
}

}  // namespace


namespace {

// A native save carries the page thumbnail the canvas renders: 640 pixels
// on the longer side, JPEG 2000, with the rosette's ink.
TEST_F(CanvasEndToEndTest, ASaveCarriesTheCanvasPageThumbnail) {
  BuildRosettePage();
  InstallDocumentExport();
  InstallCanvasServices();  // the document's own services again, with the canvas's thumbnail
  const std::string path = (dir / "saved.spirelle").string();
  CFileSystemObject file;
  file.SetFromPOSIXPath(path.c_str());
  ASSERT_EQ(ExportDocumentToFile(doc.get(), &file, kExportNativeChosen, 0), kExportWritten);
  ResetDocumentFileServices();
  InstallExportDispatchServices(ExportDispatchServices{});

  CFileSystemObject object;
  object.SetFromPOSIXPath(path.c_str());
  CDataFile data(&object);
  SizedBlock thumbnail = nullptr;
  int32_t type = 0;
  ASSERT_EQ(ReadDocumentHeader(&data, nullptr, nullptr, &thumbnail, &type), 0);
  ASSERT_NE(thumbnail, nullptr);
  EXPECT_EQ(type, kThumbnailJPEG2000);
  host::DecodedImage decoded;
  const bool ok = host::DecodeImageFile(static_cast<const uint8_t*>(thumbnail), static_cast<size_t>(GetBlockSize(thumbnail)),
                                        host::ImageFileKind::kJPEG2000, &decoded);
  DisposeBlock(thumbnail);
  ASSERT_TRUE(ok);
  // Canvas 340 x 240: the longer side takes 640 pixels.
  EXPECT_EQ(decoded.image.GetWidth(), 640);
  EXPECT_EQ(decoded.image.GetHeight(), 452);
  int inked = 0;
  for (int y = 0; y < decoded.image.GetHeight(); y += 2)
    for (int x = 0; x < decoded.image.GetWidth(); x += 2) {
      const host::Pixel8 p = decoded.image.ReadPixel(x, y);
      if (p.alpha > 200 && std::min({p.red, p.green, p.blue}) < 100) ++inked;
    }
  EXPECT_GT(inked, 500);
}

}  // namespace
