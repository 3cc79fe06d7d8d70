// Placed PDF pages: the structure reader over files written by the test
// (cross-reference offsets computed as they are written), and the page
// renderer's size, rotation, crop and art-box cut, checked against a mark in
// the page's top-left corner and against pdftoppm's own grey rendering.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/AppCore.h"
#include "foundation/DataFile.h"
#include "foundation/FileReader.h"
#include "foundation/FileSystemObject.h"
#include "images/PlacedImage.h"
#include "images/PlacedPDF.h"
#include "tests/support/TempDir.h"

namespace {

CFileSystemObject FileAt(const std::string& path) {
  CFileSystemObject file;
  file.SetFromPOSIXPath(path.c_str());
  return file;
}

// A PDF written object by object; sections of the cross-reference table
// list the offsets where the objects were written.
struct PDFWriter {
  std::string text = "%PDF-1.4\n";
  std::map<int, size_t> offsets;
  size_t lastXref = 0;
  bool haveXref = false;

  void Object(int number, const std::string& body, bool tight = false) {
    offsets[number] = text.size();
    text += std::to_string(number) + " 0 obj" + (tight ? "" : "\n") + body + "\nendobj\n";
  }
  void Stream(int number, const std::string& content) {
    Object(number, "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream");
  }
  // A section listing the objects, its trailer (with /Prev to the last
  // section when there is one, unless prev is given) and the end.
  void Section(const std::vector<int>& objects, const std::string& extra = "", long prev = -2) {
    const size_t at = text.size();
    text += "xref\n";
    if (!haveXref) text += "0 1\n0000000000 65535 f \n";
    for (int number : objects) {
      char line[64];
      std::snprintf(line, sizeof line, "%d 1\n%010zu 00000 n \n", number, offsets[number]);
      text += line;
    }
    text += "trailer\n<< /Size 20 /Root 1 0 R" + extra;
    if (prev != -2) {
      text += " /Prev " + std::to_string(prev);
    } else if (haveXref) {
      text += " /Prev " + std::to_string(lastXref);
    }
    text += " >>\nstartxref\n" + std::to_string(at) + "\n%%EOF\n";
    lastXref = at;
    haveXref = true;
  }
  void Save(const std::string& path) const { std::ofstream(path, std::ios::binary) << text; }
};

// The mark: a black square of 100 points in the page's top-left corner.
constexpr const char* kMark = "0 g 0 692 100 100 re f";

// Catalog, pages with one kid and the page with its own keys.
PDFWriter OnePage(const std::string& pageKeys, const std::string& content = kMark) {
  PDFWriter pdf;
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  pdf.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  pdf.Object(3, "<< /Type /Page /Parent 2 0 R " + pageKeys + " /Contents 4 0 R >>");
  pdf.Stream(4, content);
  pdf.Section({1, 2, 3, 4});
  return pdf;
}

class PlacedPDFTest : public ::testing::Test {
 protected:
  // With SPIRELLE_FUZZ_SEEDS set to a folder, every file written is kept
  // there too (the seeds of the structure reader's fuzz target).
  std::string Write(const PDFWriter& pdf, const std::string& name = "page.pdf") {
    const std::string path = (dir / name).string();
    pdf.Save(path);
    if (const char* seeds = std::getenv("SPIRELLE_FUZZ_SEEDS"); seeds != nullptr && *seeds != 0 &&
                                                               pdf.text.size() < 4096) {
      static int counter = 0;
      pdf.Save(std::string(seeds) + "/" + std::to_string(++counter) + "_" + name);
    }
    return path;
  }
  // ReadPDFFileInfo over the file.
  int32_t Info(const std::string& path, PDFPageInfo* info) {
    const CFileSystemObject file = FileAt(path);
    CDataFile data(&file);
    if (data.Open(1) != 0) return -100;
    XFileReader reader;
    reader.AttachFile(&data);
    const int32_t result = ReadPDFFileInfo(&reader, info);
    data.Close();
    return result;
  }
  // Places the file at the resolution: the reader's result.
  int32_t Place(const std::string& path, double resolution, XImage* image) {
    const CFileSystemObject file = FileAt(path);
    image->Resolution = resolution;
    return image->SetFileReference(&file, false);
  }
  static uint32_t Density(const XImage& image, int32_t row, int32_t column) {
    return static_cast<const uint8_t*>(image.Data().dataBuffer)[int64_t(row) * image.Data().dataRowBytes + column];
  }

  CApplicationCore app;
  testsupport::TempDir dir;
};

TEST_F(PlacedPDFTest, RotationIsBroughtIntoOneTurn) {
  const std::pair<int64_t, int32_t> cases[] = {{0, 0},     {90, 90},   {-90, 270}, {-270, 90},  {450, 90},
                                               {720, 360}, {360, 360}, {-360, 0},  {-720, 0},  {1000000000000, 280}};
  for (const auto& [in, out] : cases) EXPECT_EQ(NormalizePDFRotation(in), out) << in;
}

TEST_F(PlacedPDFTest, ALetterPageAt150Dpi) {
  const std::string path = Write(OnePage("/MediaBox [0 0 612 792]"));
  PDFPageInfo info;
  ASSERT_EQ(Info(path, &info), 1);
  EXPECT_EQ(info.mediaBox[2], 612);
  EXPECT_EQ(info.rotate, 0);
  XImage image;
  ASSERT_EQ(Place(path, 150, &image), 0);
  EXPECT_EQ(image.GetColumns(), 1275);
  EXPECT_EQ(image.GetRows(), 1650);
  EXPECT_EQ(image.OriginalResolution, -1);
  // The mark is in the top-left corner, paper elsewhere.
  EXPECT_EQ(Density(image, 100, 100), 255u);
  EXPECT_EQ(Density(image, 100, 1200), 0u);
  EXPECT_EQ(Density(image, 1600, 100), 0u);
  // The page is painted where the mark is; the rest was never touched.
  const auto* t = static_cast<const uint8_t*>(image.Data().dataAlphaBuffer);
  EXPECT_EQ(t[100 * 1275 + 100], 0);
  EXPECT_EQ(t[1600 * 1275 + 1200], 255);
}

TEST_F(PlacedPDFTest, EachRotationIsAppliedOnce) {
  struct Case {
    const char* rotate;
    int32_t columns, rows;
    int32_t markRow, markColumn;  // where the top-left mark lands
  };
  const Case cases[] = {
      {"0", 612, 792, 50, 50},   {"90", 792, 612, 50, 742}, {"-270", 792, 612, 50, 742},
      {"180", 612, 792, 742, 562}, {"270", 792, 612, 562, 50}, {"450", 792, 612, 50, 742},
  };
  for (const Case& c : cases) {
    const std::string path = Write(OnePage(std::string("/MediaBox [0 0 612 792] /Rotate ") + c.rotate));
    XImage image;
    ASSERT_EQ(Place(path, 72, &image), 0) << c.rotate;
    EXPECT_EQ(image.GetColumns(), c.columns) << c.rotate;
    EXPECT_EQ(image.GetRows(), c.rows) << c.rotate;
    EXPECT_EQ(Density(image, c.markRow, c.markColumn), 255u) << c.rotate;
    // The opposite corner is paper.
    EXPECT_EQ(Density(image, c.rows - 1 - c.markRow, c.columns - 1 - c.markColumn), 0u) << c.rotate;
  }
  // At 150 dpi, /Rotate 90 gives 1650 x 1275.
  XImage turned;
  ASSERT_EQ(Place(Write(OnePage("/MediaBox [0 0 612 792] /Rotate 90")), 150, &turned), 0);
  EXPECT_EQ(turned.GetColumns(), 1650);
  EXPECT_EQ(turned.GetRows(), 1275);
}

TEST_F(PlacedPDFTest, CropBoxAndArtBoxCutThePage) {
  XImage cropped;
  ASSERT_EQ(Place(Write(OnePage("/MediaBox [0 0 612 792] /CropBox [36 36 576 756]")), 150, &cropped), 0);
  EXPECT_EQ(cropped.GetColumns(), 1125);
  EXPECT_EQ(cropped.GetRows(), 1500);
  // The mark's visible part: 64 points from the crop's top-left corner.
  EXPECT_EQ(Density(cropped, 60, 60), 255u);
  EXPECT_EQ(Density(cropped, 200, 200), 0u);

  // An art box, with a mark at its top-left corner, at 2 pixels a point,
  // also rotated: the cut is taken from the turned page.
  const std::string art = "0 g 100 250 50 50 re f";
  XImage cut;
  ASSERT_EQ(Place(Write(OnePage("/MediaBox [0 0 612 792] /CropBox [36 36 576 756] /ArtBox [100 100 300 300]", art)),
                  144, &cut),
            0);
  EXPECT_EQ(cut.GetColumns(), 400);
  EXPECT_EQ(cut.GetRows(), 400);
  EXPECT_EQ(Density(cut, 10, 10), 255u);
  EXPECT_EQ(Density(cut, 90, 90), 255u);
  EXPECT_EQ(Density(cut, 110, 110), 0u);
  EXPECT_EQ(Density(cut, 390, 390), 0u);
  XImage turnedCut;
  ASSERT_EQ(Place(Write(OnePage("/MediaBox [0 0 612 792] /ArtBox [100 100 300 300] /Rotate 90", art)), 144,
                  &turnedCut),
            0);
  EXPECT_EQ(turnedCut.GetColumns(), 400);
  EXPECT_EQ(Density(turnedCut, 10, 390), 255u);
  EXPECT_EQ(Density(turnedCut, 10, 10), 0u);
  XImage backCut;
  ASSERT_EQ(Place(Write(OnePage("/MediaBox [0 0 612 792] /ArtBox [100 100 300 300] /Rotate 270", art)), 144,
                  &backCut),
            0);
  EXPECT_EQ(Density(backCut, 390, 10), 255u);
  EXPECT_EQ(Density(backCut, 10, 10), 0u);
}

TEST_F(PlacedPDFTest, IncrementalUpdatesAndInheritance) {
  // The page replaced in a newer section; the catalog and pages only in the
  // older one, reached through /Prev.
  PDFWriter pdf = OnePage("/MediaBox [0 0 612 792]");
  pdf.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 400] >>");
  pdf.Section({3});
  PDFPageInfo info;
  ASSERT_EQ(Info(Write(pdf), &info), 1);
  EXPECT_EQ(info.mediaBox[2], 300);
  EXPECT_EQ(info.mediaBox[3], 400);

  // Boxes and rotation inherited through an intermediate node; the art box
  // is not inherited.
  PDFWriter tree;
  tree.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  tree.Object(2, "<< /Type /Pages /Kids [5 0 R] /Count 1 /MediaBox [0 0 200 100] /Rotate -90 /ArtBox [1 1 2 2] >>");
  tree.Object(5, "<< /Type /Pages /Parent 2 0 R /Kids [6 0 R 3 0 R] /Count 1 /CropBox [10 10 190 90] >>");
  tree.Object(6, "<< /Type /Pages /Parent 5 0 R /Kids [] /Count 0 >>");
  tree.Object(3, "<< /Type /Page /Parent 5 0 R >>");
  tree.Section({1, 2, 3, 5, 6});
  ASSERT_EQ(Info(Write(tree, "tree.pdf"), &info), 1);
  EXPECT_EQ(info.mediaBox[2], 200);
  EXPECT_EQ(info.cropBox[0], 10);
  EXPECT_EQ(info.rotate, 270);
  EXPECT_FALSE(IsPDFBoxPresent(info.artBox));
}

TEST_F(PlacedPDFTest, RefusedAndDamagedFiles) {
  PDFPageInfo info;
  EXPECT_EQ(Info(Write(OnePage("/MediaBox [0 0 612 792]")), &info), 1);

  PDFWriter encrypted = OnePage("/MediaBox [0 0 612 792]");
  encrypted.Section({1}, " /Encrypt 9 0 R");
  EXPECT_EQ(Info(Write(encrypted, "e.pdf"), &info), -4);
  EXPECT_FALSE(IsPDFFile(&static_cast<const CFileSystemObject&>(FileAt((dir / "e.pdf").string()))));

  std::ofstream((dir / "t.pdf").string()) << "hello\n%%EOF\n";
  EXPECT_EQ(Info((dir / "t.pdf").string(), &info), -2);

  // A cross-reference stream: startxref points at an object, not "xref".
  {
    PDFWriter stream;
    stream.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    const size_t at = stream.text.size();
    stream.Object(7, "<< /Type /XRef /Size 8 /W [1 2 1] /Length 0 >>\nstream\n\nendstream");
    stream.text += "startxref\n" + std::to_string(at) + "\n%%EOF\n";
    EXPECT_EQ(Info(Write(stream, "x.pdf"), &info), -1);
  }
  // "1 0 obj<<" is not an object header.
  {
    PDFWriter tight;
    tight.Object(1, "<< /Type /Catalog /Pages 2 0 R >>", true);
    tight.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    tight.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 10 10] >>");
    tight.Section({1, 2, 3});
    EXPECT_NE(Info(Write(tight, "tight.pdf"), &info), 1);
  }
  // A /Prev chain that comes back to itself, looking for a missing object.
  {
    PDFWriter cycle;
    cycle.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    const size_t at = cycle.text.size();
    cycle.Section({1}, "", long(at));
    EXPECT_EQ(Info(Write(cycle, "cycle.pdf"), &info), -1);
  }
  // A page tree whose node is its own kid.
  {
    PDFWriter kids;
    kids.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    kids.Object(2, "<< /Type /Pages /Kids [2 0 R] /Count 1 >>");
    kids.Section({1, 2});
    EXPECT_EQ(Info(Write(kids, "kids.pdf"), &info), -1);
  }
  // Unexpected characters in Kids.
  {
    PDFWriter odd;
    odd.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    odd.Object(2, "<< /Type /Pages /Kids [3 0 R /X] /Count 1 >>");
    odd.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 10 10] >>");
    odd.Section({1, 2, 3});
    EXPECT_NE(Info(Write(odd, "odd.pdf"), &info), 1);
  }
}

TEST_F(PlacedPDFTest, PageSizeLimitsAndResolution) {
  XImage huge;
  EXPECT_EQ(Place(Write(OnePage("/MediaBox [0 0 20000 20000]"), "huge.pdf"), 150, &huge), -1);
  EXPECT_FALSE(huge.HasPixels());
  EXPECT_EQ(huge.Data().dataBuffer, nullptr);
  // Resolution 0: one pixel per 72 points (8.5 rounds outward to 9).
  XImage tiny;
  ASSERT_EQ(Place(Write(OnePage("/MediaBox [0 0 612 792]"), "tiny.pdf"), 0, &tiny), 0);
  EXPECT_EQ(tiny.GetColumns(), 9);
  EXPECT_EQ(tiny.GetRows(), 11);
}

TEST_F(PlacedPDFTest, DensitiesMatchPdftoppm) {
  const std::string content =
      "0.25 g 0 0 306 396 re f 0.5 g 306 0 306 396 re f 0.75 g 0 396 306 396 re f 0.9 g 306 396 306 396 re f";
  const std::string path = Write(OnePage("/MediaBox [0 0 612 792]", content), "grey.pdf");
  XImage image;
  ASSERT_EQ(Place(path, 72, &image), 0);
  const std::string out = (dir / "ref").string();
  ASSERT_EQ(std::system(("pdftoppm -gray -r 72 -singlefile " + path + " " + out + " >/dev/null 2>&1").c_str()), 0);
  std::ifstream pgm(out + ".pgm", std::ios::binary);
  std::string magic;
  int width = 0, height = 0, maximum = 0;
  pgm >> magic >> width >> height >> maximum;
  pgm.get();
  ASSERT_EQ(magic, "P5");
  ASSERT_EQ(width, image.GetColumns());
  ASSERT_EQ(height, image.GetRows());
  std::vector<uint8_t> grey(size_t(width) * size_t(height));
  pgm.read(reinterpret_cast<char*>(grey.data()), std::streamsize(grey.size()));
  for (const auto& [row, column] : std::vector<std::pair<int, int>>{{100, 100}, {100, 500}, {600, 100}, {600, 500}}) {
    const int reference = 255 - grey[size_t(row) * size_t(width) + size_t(column)];
    EXPECT_NEAR(int(Density(image, row, column)), reference, 2) << row << "," << column;
  }
}

}  // namespace
