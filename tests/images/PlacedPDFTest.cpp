// Placed PDF pages: the structure reader over files written by the test
// (cross-reference offsets computed as they are written), and the page
// renderer's size, rotation, crop and art-box cut, checked against a mark in
// the page's top-left corner and against pdftoppm's own grey rendering.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/AppCore.h"
#include "foundation/DataFile.h"
#include "foundation/FileReader.h"
#include "foundation/Errors.h"
#include "foundation/FileSystemObject.h"
#include "foundation/MemBlock.h"
#include "images/PDFContent.h"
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

// ---------------------------------------------------------------------------
// Work that could outgrow the file

// How often the reader went to its source for bytes; past the budget the
// walk is stopped (by throwing from the reader's progress hook).
int64_t gFills = 0;
int64_t gFillBudget = 0;
void CountFill(int64_t, int64_t) {
  if (++gFills > gFillBudget) throw CException(0, -1);
}

// ReadPDFFileInfo over the text in memory, counting the reader's fills; -100
// when it needed more than the budget.
int32_t InfoWithin(const std::string& text, int64_t budget, PDFPageInfo* info) {
  SizedBlock block = NewBlock(int64_t(text.size()));
  std::memcpy(block, text.data(), text.size());
  gFills = 0;
  gFillBudget = budget;
  int32_t result = -100;
  {
    XFileReader reader;
    reader.AttachHandle(&block);
    reader.SetProgressHook(1, &CountFill, 0);
    try {
      result = ReadPDFFileInfo(&reader, info);
    } catch (const CException&) {
      result = -100;
    }
    reader.AttachHandle(nullptr);
  }
  DisposeBlock(block);
  return result;
}

// A page tree of a chain of 30 Pages nodes, each naming the next twice: 2^30
// paths to the last node, which has no kids. Each node is looked up a couple
// of times, a few reads of the file each: a walk of each node once takes a
// few hundred reads, a walk of every path would take billions. A node named
// twice is no tree: the file is refused as damaged at the second naming,
// also when a page comes after the chain (the page renderer would walk every
// path to reach it).
TEST_F(PlacedPDFTest, APageTreeNamingOneNodeTwiceIsRefusedAfterOneWalk) {
  for (const bool pageAfter : {false, true}) {
    SCOPED_TRACE(pageAfter);
    PDFWriter pdf;
    pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.Object(2, std::string("<< /Type /Pages /Kids [3 0 R") + (pageAfter ? " 40 0 R" : "") + "] /Count 1 >>");
    std::vector<int> objects = {1, 2};
    for (int n = 3; n <= 32; ++n) {
      const std::string next = std::to_string(n + 1) + " 0 R";
      pdf.Object(n, "<< /Type /Pages /Kids [" + next + " " + next + "] /Count 0 >>");
      objects.push_back(n);
    }
    pdf.Object(33, "<< /Type /Pages /Kids [] /Count 0 >>");
    objects.push_back(33);
    if (pageAfter) {
      pdf.Object(40, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] >>");
      objects.push_back(40);
    }
    pdf.Section(objects);
    Write(pdf, pageAfter ? "fan_then_page.pdf" : "fan.pdf");
    PDFPageInfo info;
    const int32_t result = InfoWithin(pdf.text, 33 * 100, &info);
    EXPECT_NE(result, -100) << "read the file more than a hundred times a node";
    EXPECT_EQ(result, -1);
  }
  // A node named in two places of a tree is the same.
  PDFWriter twice = OnePage("/MediaBox [0 0 612 792]");
  twice.Object(2, "<< /Type /Pages /Kids [3 0 R 3 0 R] /Count 2 >>");
  twice.Section({2});
  PDFPageInfo info;
  EXPECT_EQ(Info(Write(twice, "twice.pdf"), &info), 1);  // the first page ends the search before
  twice.Object(2, "<< /Type /Pages /Kids [5 0 R 5 0 R 3 0 R] /Count 1 >>");
  twice.Object(5, "<< /Type /Pages /Kids [] /Count 0 >>");
  twice.Section({2, 5});
  EXPECT_EQ(Info(Write(twice, "twice_empty.pdf"), &info), -1);
}

std::string Deflated(const std::string& text) {
  uLongf size = compressBound(uLong(text.size()));
  std::string out(size, '\0');
  EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(text.data()),
                      uLong(text.size()), 9),
            Z_OK);
  out.resize(size);
  return out;
}
std::string Hex(const std::string& bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (const unsigned char c : bytes) (out += kDigits[c >> 4]) += kDigits[c & 15];
  return out + ">";
}
// ASCII85 of whole groups of four bytes (the text is padded with spaces).
std::string Ascii85(std::string bytes) {
  while (bytes.size() % 4 != 0) bytes += ' ';
  std::string out;
  for (size_t i = 0; i < bytes.size(); i += 4) {
    uint32_t v = 0;
    for (size_t k = 0; k < 4; ++k) v = v << 8 | static_cast<unsigned char>(bytes[i + k]);
    char group[5];
    for (int k = 4; k >= 0; --k, v /= 85) group[k] = char('!' + v % 85);
    out.append(group, 5);
  }
  return out + "~>";
}
// LZW of a text whose bytes never repeat a pair: a clear code, each byte as
// its own 9-bit code, the end code.
std::string Lzw(const std::string& text) {
  std::vector<int> codes = {256};
  for (const unsigned char c : text) codes.push_back(c);
  codes.push_back(257);
  std::string out;
  uint32_t buffer = 0;
  int held = 0;
  for (const int code : codes) {
    buffer = buffer << 9 | uint32_t(code);
    held += 9;
    while (held >= 8) {
      out += char(buffer >> (held - 8));
      held -= 8;
    }
  }
  if (held > 0) out += char(buffer << (8 - held));
  return out;
}
// Run-length: the text as literal runs of at most 128 bytes, then the end.
std::string RunLength(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); i += 128) {
    const std::string run = text.substr(i, 128);
    out += char(run.size() - 1);
    out += run;
  }
  return out + char(128);
}

// The drawing work of the file's page.
PDFDrawingWork WorkOfText(const std::string& text) {
  SizedBlock block = NewBlock(int64_t(text.size()));
  std::memcpy(block, text.data(), text.size());
  PDFPageInfo info;
  {
    XFileReader reader;
    reader.AttachHandle(&block);
    EXPECT_EQ(ReadPDFFileInfo(&reader, &info), 1);
    reader.AttachHandle(nullptr);
  }
  const PDFDrawingWork work = MeasurePDFPageDrawing(block, info);
  DisposeBlock(block);
  return work;
}

// A page (object 3, content object 4 as given whole) with resources, and the
// other objects; its drawing work. With SPIRELLE_FUZZ_SEEDS set, the file is
// kept there under the name given.
PDFDrawingWork WorkOf(const std::string& name, const std::string& pageKeys, const std::string& content,
                      const std::vector<std::pair<int, std::string>>& others, const std::string& pagesKeys = "") {
  PDFWriter pdf;
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  pdf.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 " + pagesKeys + " >>");
  pdf.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] " + pageKeys + " >>");
  std::vector<int> objects = {1, 2, 3};
  if (!content.empty()) {
    pdf.Object(4, content);
    objects.push_back(4);
  }
  for (const auto& [number, body] : others) {
    pdf.Object(number, body);
    objects.push_back(number);
  }
  pdf.Section(objects);
  if (const char* seeds = std::getenv("SPIRELLE_FUZZ_SEEDS"); seeds != nullptr && *seeds != 0) {
    std::string file = std::string("content_") + name + ".pdf";
    for (char& c : file) c = c == ' ' || c == ',' ? '_' : c;
    pdf.Save(std::string(seeds) + "/" + file);
  }
  return WorkOfText(pdf.text);
}
std::string StreamOf(const std::string& data, const std::string& keys = "") {
  return "<< /Length " + std::to_string(data.size()) + " " + keys + " >>\nstream\n" + data + "\nendstream";
}

// The operators of the page's streams, each once, and those drawn, a form's
// each time it is drawn; counted by hand for each case.
TEST_F(PlacedPDFTest, APagesDrawingWorkIsItsOperatorsWithEachFormAsOftenAsItIsDrawn) {
  const std::string stroke = "0 0 m 100 100 l S";  // 3 operators
  const std::string xobjects = "/Resources << /XObject << /A 5 0 R /B 6 0 R /I 7 0 R >> >> /Contents 4 0 R";
  const std::string formA = StreamOf(stroke, "/Type /XObject /Subtype /Form /BBox [0 0 1 1]");
  // B draws A three times through the page's resources (it has none).
  const std::string formB = StreamOf("/A Do /A Do /A Do", "/Subtype /Form");
  const std::string image = StreamOf("\xff\x00", "/Subtype /Image /Width 1 /Height 1 /BitsPerComponent 8");
  const std::vector<std::pair<int, std::string>> forms = {{5, formA}, {6, formB}, {7, image}};
  const struct {
    const char* name;
    std::string pageKeys, content;
    std::vector<std::pair<int, std::string>> others;
    bool readable;
    int64_t streamOperators, drawnOperators, formDraws = 0;
    std::string pagesKeys = "";
  } cases[] = {
      {"plain", "/Contents 4 0 R", StreamOf(stroke), {}, true, 3, 3},
      {"no content", "", "", {}, true, 0, 0},
      {"a form twice", xobjects, StreamOf("/A Do q /A Do Q"), forms, true, 4 + 3, 4 + 2 * 3, 2},
      {"forms in forms", xobjects, StreamOf("/B Do /B Do"), forms, true, 2 + 3 + 3, 2 + 2 * (3 + 3 * 3),
       2 + 2 * 3},
      {"an image and an unknown name", xobjects, StreamOf("/I Do /Nothing Do"), forms, true, 2, 2},
      {"resources inherited", "/Contents 4 0 R", StreamOf("/A Do"), forms, true, 1 + 3, 1 + 3, 1,
       "/Resources << /XObject << /A 5 0 R >> >>"},
      {"resources of their own", "/Resources 8 0 R /Contents 4 0 R", StreamOf("/B Do"),
       {{5, formA}, {6, StreamOf("/A Do /A Do", "/Subtype /Form /Resources << /XObject << /A 5 0 R >> >>")},
        {8, "<< /XObject << /B 6 0 R >> >>"}},
       true, 1 + 2 + 3, 1 + 2 + 2 * 3, 1 + 2},
      {"two content streams", "/Contents [4 0 R 9 0 R]", StreamOf(stroke), {{9, StreamOf("q Q")}}, true, 5, 5},
      {"content as an array object", "/Contents 9 0 R", "",
       {{9, "[10 0 R 10 0 R]"}, {10, StreamOf(stroke)}}, true, 3, 6},
      // The inline image's four bytes are passed over, and the "EI" after
      // them.
      {"strings, arrays, inline images and comments", "/Contents 4 0 R",
       StreamOf("BT (a Do \\) (b) Do) Tj [(x) 2 (Do)] TJ ET % Do Do\nBI /W 4 /H 1 /BPC 8 /CS /G ID (/Do EI "
                "<< /MCID 0 /Do true >> BDC EMC"),
       {}, true, 7, 7},
      {"an inline image of a filter", "/Contents 4 0 R",
       StreamOf("BI /W 1 /H 1 /BPC 8 /CS /G /F /AHx ID 00> EI"), {}, false, 0, 0},
      {"an inline image of a named colour space", "/Contents 4 0 R",
       StreamOf("BI /W 1 /H 1 /BPC 8 /CS /Cs1 ID x EI"), {}, false, 0, 0},
      {"a key that is no name", xobjects, StreamOf("/A Do"),
       {{5, "<< /Length 17 x /Subtype /Form >>\nstream\n" + stroke + "\nendstream"}}, false, 0, 0},
      {"a key twice", xobjects, StreamOf("/A Do"),
       {{5, StreamOf(stroke, "/Subtype /Image /Subtype /Form")}}, false, 0, 0},
      // The renderer reads thousands of bytes past a wrong length: what it
      // draws then is not known here.
      {"a length that is wrong", "/Contents 4 0 R",
       "<< /Length 9999 >>\nstream\n" + stroke + "\nendstream", {}, false, 0, 0},
      {"no length", "/Contents 4 0 R", "<< >>\nstream\n" + stroke + "\nendstream", {}, false, 0, 0},
      {"a length short of endstream", "/Contents 4 0 R",
       "<< /Length 5 >>\nstream\n" + stroke + "\nendstream", {}, false, 0, 0},
      {"deflated", "/Contents 4 0 R", StreamOf(Deflated(stroke), "/Filter /FlateDecode"), {}, true, 3, 3},
      {"hexadecimal of deflated", "/Contents 4 0 R",
       StreamOf(Hex(Deflated(stroke)), "/Filter [/AHx /Fl]"), {}, true, 3, 3},
      {"ASCII85", "/Contents 4 0 R", StreamOf(Ascii85(stroke), "/Filter /ASCII85Decode"), {}, true, 3, 3},
      {"LZW", "/Contents 4 0 R", StreamOf(Lzw("0 m S"), "/Filter /LZWDecode"), {}, true, 2, 2},
      {"run-length", "/Contents 4 0 R", StreamOf(RunLength(stroke), "/Filter /RunLengthDecode"), {}, true, 3, 3},
      {"a filter not read", "/Contents 4 0 R", StreamOf(stroke, "/Filter /DCTDecode"), {}, false, 0, 0},
      {"a predictor", "/Contents 4 0 R",
       StreamOf(Deflated(stroke), "/Filter /FlateDecode /DecodeParms << /Predictor 12 >>"), {}, false, 0, 0},
      {"a missing content object", "/Contents 9 0 R", "", {}, false, 0, 0},
      {"a form that draws itself", "/Resources << /XObject << /A 5 0 R >> >> /Contents 4 0 R", StreamOf("/A Do"),
       {{5, StreamOf("/A Do", "/Subtype /Form /Resources << /XObject << /A 5 0 R >> >>")}}, false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const PDFDrawingWork work = WorkOf(c.name, c.pageKeys, c.content, c.others, c.pagesKeys);
    EXPECT_EQ(work.readable, c.readable);
    if (!c.readable) {
      EXPECT_FALSE(IsPDFPageDrawable(work));
      continue;
    }
    EXPECT_EQ(work.streamOperators, c.streamOperators);
    EXPECT_EQ(work.drawnOperators, c.drawnOperators);
    EXPECT_EQ(work.formDraws, c.formDraws);
    EXPECT_TRUE(IsPDFPageDrawable(work));
  }
  // A form defined a second time after the cross-reference table, which
  // names the first: the renderer, rebuilding the table of a damaged file,
  // takes the last definition; which one it draws is not known here.
  PDFWriter twice;
  twice.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  twice.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  twice.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] " + xobjects + " >>");
  twice.Stream(4, "/A Do");
  twice.Object(5, formA);
  twice.Section({1, 2, 3, 4, 5});
  EXPECT_TRUE(WorkOfText(twice.text).readable);
  twice.text += "5 0 obj\n" + formB + "\nendobj\n";
  EXPECT_FALSE(WorkOfText(twice.text).readable);
}

// Forms that draw the next one ten times a level, the last one stroking a
// line: six levels stroke a million lines, 1 + 10 + ... + 10^6 operators of
// Do and 3 of each stroke, 4,111,111 drawn from 64 in the file, in
// 1 + 10 + ... + 10^6 = 1,111,111 drawings of 7 forms; the page is refused
// and the placed image keeps its file without pixels, as when a reload
// fails. Four levels draw 41,111 operators in 11,111 drawings of 5 forms,
// and are placed.
TEST_F(PlacedPDFTest, APageWhoseFormsDrawMillionsOfTimesMoreThanTheFileIsRefused) {
  for (const int levels : {6, 4}) {
    SCOPED_TRACE(levels);
    PDFWriter pdf;
    pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /XObject << /F 5 0 R >> >> "
                  "/Contents 4 0 R >>");
    pdf.Stream(4, "/F Do");
    std::vector<int> objects = {1, 2, 3, 4};
    for (int level = 1; level <= levels + 1; ++level) {
      const int n = 4 + level;
      std::string content, keys = "/Subtype /Form /BBox [0 0 612 792]";
      if (level <= levels) {
        for (int k = 0; k < 10; ++k) content += "/F Do ";
        keys += " /Resources << /XObject << /F " + std::to_string(n + 1) + " 0 R >> >>";
      } else {
        content = "0 0 m 612 792 l S";
      }
      pdf.Object(n, StreamOf(content, keys));
      objects.push_back(n);
    }
    pdf.Section(objects);
    const std::string path = Write(pdf, "forms" + std::to_string(levels) + ".pdf");

    SizedBlock block = NewBlock(int64_t(pdf.text.size()));
    std::memcpy(block, pdf.text.data(), pdf.text.size());
    PDFPageInfo info;
    {
      XFileReader reader;
      reader.AttachHandle(&block);
      ASSERT_EQ(ReadPDFFileInfo(&reader, &info), 1);
      reader.AttachHandle(nullptr);
    }
    const PDFDrawingWork work = MeasurePDFPageDrawing(block, info);
    DisposeBlock(block);
    EXPECT_TRUE(work.readable);
    EXPECT_EQ(work.streamOperators, 1 + 10 * levels + 3);
    EXPECT_EQ(work.drawnOperators, levels == 6 ? 4111111 : 41111);
    EXPECT_EQ(work.formDraws, levels == 6 ? 1111111 : 11111);
    EXPECT_EQ(work.forms, levels + 1);

    XImage image;
    const int32_t placed = Place(path, 9, &image);
    EXPECT_NE(image.imageFile, nullptr);
    if (levels == 6) {
      EXPECT_EQ(placed, -1);
      EXPECT_FALSE(image.HasPixels());
      EXPECT_EQ(image.Data().dataBuffer, nullptr);
    } else {
      EXPECT_EQ(placed, 0);
      EXPECT_TRUE(image.HasPixels());
    }
  }
}

}  // namespace
