// The PDF file around the page content: object numbering and byte offsets,
// Separation spaces, shadings with their functions, and what the PDF tools
// make of the files.
#include <gtest/gtest.h>

#include <string>

#include "ExportTestSupport.h"
#include "RenderTools.h"
#include "colour/Gradient.h"
#include "output/ExportServices.h"
#include "output/LayerOutput.h"
#include "output/PDFWriter.h"
#include "tests/support/TempDir.h"

using namespace output_test;

namespace {

// The tint is set after SetCMYK, which is not given one. Two calls with the same name and
// components but different tints therefore stand for one ink at two strengths, as in the test that
// shades Gold from 0.2 to 1.
xColorObj CMYKSpot(const char* name, double c, double m, double y, double k, double tint = 1) {
  xColorObj color;
  color.SetCMYK(1, name, nullptr, c, m, y, k);
  color.itsTint = tint;
  return color;
}
// The first argument of SetCMYK is 0 here and 1 in CMYKSpot: that alone separates an ink mixed
// from the four process colours from a named spot. A process colour has no name to pass.
xColorObj Process(double c, double m, double y, double k) {
  xColorObj color;
  color.SetCMYK(0, nullptr, nullptr, c, m, y, k);
  return color;
}

// The position runs from 0 to 1 along the gradient. The midpoint says where, between this stop and
// the next, the two colours mix half and half; the default of 0.5 gives a linear segment.
struct Stop {
  xColorObj color;
  double position;
  double midpoint = 0.5;
};
// Stops go in as listed, without sorting, so a test lists them by rising position. The result is a
// raw pointer that each test hands straight to the document's list of used gradients.
xGradientObj* MakeGradient(const char* name, GradientType type, std::initializer_list<Stop> stops) {
  auto* g = new xGradientObj();
  g->itsType = type;
  g->itsName = new xCFStringHandler(Str(name));
  g->itsStops = new CPtrArray<xGradientColorPoint>();
  for (const Stop& s : stops) g->itsStops->Append(new xGradientColorPoint(1, &s.color, s.position, s.midpoint));
  return g;
}

// The text of object n ("n 0 obj" to the end of its "endobj").
std::string Object(const std::string& pdf, int n) {
  // The leading return keeps object 1 from being found inside "11 0 obj".
  const std::string head = "\r" + std::to_string(n) + " 0 obj";
  const size_t at = pdf.find(head);
  // An absent object gives an empty text, so a comparison or a search in it fails instead of
  // throwing.
  if (at == std::string::npos) return "";
  // The text begins after the return and stops just before the word "endobj". Expected strings
  // therefore end with the separator that stands there, mostly a space, and with a return after a
  // stream.
  return pdf.substr(at + 1, pdf.find("endobj", at) - at - 1);
}

// Every entry of the cross-reference table points at its object's first
// byte, and startxref at the table; answers the number of entries.
int CheckOffsets(const std::string& pdf) {
  // The "0 " after the return belongs to the table's heading. It keeps the search from stopping at
  // the "xref" inside "startxref", which is followed by the table's offset.
  const size_t xref = pdf.rfind("xref\r0 ");
  EXPECT_NE(xref, std::string::npos);
  const size_t start = pdf.rfind("startxref\r");
  EXPECT_EQ(std::stoll(pdf.substr(start + 10)), static_cast<long long>(xref));
  // The heading reads "xref", a return, then "0 N"; N begins seven bytes in and counts the free
  // entry 0 too. A file with objects 1 to 10 thus answers 11.
  const int count = std::stoi(pdf.substr(xref + 7));
  // Entries begin after the return that ends the heading and are exactly 20 bytes each: ten digits
  // of offset, a space, five digits of generation, a space, the letter, a space and a return.
  // Entry i can therefore be reached by multiplication.
  const size_t first = pdf.find('\r', xref + 7) + 1;
  EXPECT_EQ(pdf.substr(first, 20), "0000000000 65535 f \r");
  for (int i = 1; i < count; ++i) {
    const std::string entry = pdf.substr(first + 20 * static_cast<size_t>(i), 20);
    EXPECT_EQ(entry.substr(10), " 00000 n \r") << i;
    const size_t offset = std::stoull(entry.substr(0, 10));
    const std::string head = std::to_string(i) + " 0 obj";
    // The comparison starts at the very byte the entry names, so an offset that is off by one
    // fails even though the object is close by.
    EXPECT_EQ(pdf.substr(offset, head.size()), head) << i;
  }
  return count;
}

class PDFWriterTest : public ExportTest {
 protected:
  // Wraps the content, unchanged, in a whole file. The writer takes its colour spaces and shadings
  // from the document's lists at the time of the call, so a test fills these first and uses the
  // matching names, such as /CS1 or /Sh1, in its content.
  std::string Document(const std::string& content, OutputSettings settings = {}) {
    return Written(PathOutPDF,
                   [&](PathOutputTarget* t) {
                     WritePDFDocument(doc.get(), content.data(), static_cast<int64_t>(content.size()), t);
                   },
                   settings);
  }
  // qpdf finds nothing to complain about.
  void ExpectClean(const std::string& pdf, const char* name) {
    // The file stays in the directory under this name, and the later tool runs of a test read it
    // from there. ExpectClean therefore has to come before them.
    const auto file = dir / name;
    WriteFile(file, pdf);
    const ToolResult r = RunTool("qpdf --check " + Quoted(file));
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output.find("WARNING"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("No syntax or stream encoding errors"), std::string::npos) << r.output;
  }
  // GoogleTest builds a new fixture for each test, so every test has its own directory.
  testsupport::TempDir dir;
};

TEST_F(PDFWriterTest, AFileWithoutColoursHasObjectsOneToTenAtTheirOffsets) {
  AddLayer("Only");
  // The layer content and the file around it are written in two steps from the same document. The
  // name MC0 used in the content must be the one defined in the resources of object 5.
  const std::string content =
      Written(PathOutPDF, [&](PathOutputTarget* t) { WriteLayersPDF(doc.get(), t); });
  const std::string pdf = Document(content);
  // The second line is a comment of four bytes above 127, the usual sign to other programs that
  // the file is binary.
  EXPECT_EQ(pdf.substr(0, 16), "%PDF-1.4\r%\342\343\317\323\r\n");
  EXPECT_EQ(CheckOffsets(pdf), 11);
  EXPECT_NE(pdf.find("/Size 11\r"), std::string::npos);
  EXPECT_EQ(pdf.find("/ColorSpace"), std::string::npos);
  EXPECT_EQ(pdf.find("/Shading"), std::string::npos);
  EXPECT_EQ(Object(pdf, 5),
            "5 0 obj <<\r/ProcSet [/PDF ]\r/Properties <<\r/MC0 <</Color [0 0  32768] /Visible true /Preview true "
            "/Editable true /Printed true /Dimmed false /Title (Only)>>\r>>\r"
            "/ExtGState <</GSNn 6 0 R /GSYn 7 0 R /GSNy 8 0 R /GSYy 9 0 R>>\r>> ");
  // OP governs strokes and op governs fills, so GSYn, which the resources tie to object 7,
  // overprints strokes only.
  EXPECT_EQ(Object(pdf, 7), "7 0 obj <<\r/Type /ExtGState\r/OPM 1 /OP true /op false\r/BM /Normal\r/SA true\r>> ");
  // The length counts the content alone: 16 bytes for the BDC line, 2 each for q and Q and 4 for
  // EMC, returns included, make 24. The line end after "stream" is not part of it.
  EXPECT_EQ(Object(pdf, 10), "10 0 obj <</Length 24>>\rstream\r\n/Layer /MC0 BDC\rq\rQ\rEMC\rendstream\r");
  // The same identifier twice, 32 hexadecimal digits.
  const size_t id = pdf.find("/ID [<");
  ASSERT_NE(id, std::string::npos);
  const std::string digest = pdf.substr(id + 6, 32);
  EXPECT_EQ(digest.find_first_not_of("0123456789abcdef"), std::string::npos);
  // The digits begin 6 bytes in and take 32, so the first identifier closes at 38. The 36 bytes
  // from there hold "><", the second identifier and ">]".
  EXPECT_EQ(pdf.substr(id + 38, 36), "><" + digest + ">]");
  ExpectClean(pdf, "plain.pdf");
  const ToolResult info = RunTool("pdfinfo " + Quoted(dir / "plain.pdf"));
  EXPECT_NE(info.output.find(" 596 x 842 pts"), std::string::npos) << info.output;
  EXPECT_NE(info.output.find("PDF version:     1.4\n"), std::string::npos) << info.output;
}

TEST_F(PDFWriterTest, ASpotColourIsASeparationSpaceAfterTheContent) {
  doc->ResetUsedColorLists();
  // The place in the list gives the resource name: the first colour is CS1, the second CS2.
  doc->itsUsedColors->Append(new xColorObj(CMYKSpot("Spot One", 0, 0.2, 0.8, 0)));
  const std::string pdf = Document("/CS1 cs 1 scn\r200 300 100 100 re\rf\r");
  // Ten fixed objects, one separation and the free entry.
  EXPECT_EQ(CheckOffsets(pdf), 12);
  EXPECT_NE(pdf.find("/ColorSpace <</CS1 11 0 R>>\r"), std::string::npos);
  // The space in the name is written as #20, since a PDF name cannot hold one. The function runs
  // linearly from no ink at tint 0 to the full mixture at tint 1, so tint 0.5 gives 0 0.1 0.4 0.
  EXPECT_EQ(Object(pdf, 11),
            "11 0 obj [/Separation /Spot#20One /DeviceCMYK <</C0 [0.0 0.0 0.0 0.0] /C1 [0 0.2 0.8 0] "
            "/FunctionType 2 /N 1.0 /Domain[0 1] /Range[0.0 1.0 0.0 1.0 0.0 1.0 0.0 1.0]>>] ");
  ExpectClean(pdf, "spot.pdf");

  // Ghostscript's separations: a plate named after the spot, inked where the
  // square was painted and nowhere else (the page is 596 by 842 points; at
  // 72 dpi the square spans x 200..300 and, from the top, y 442..542).
  const auto base = dir / "sep.tif";
  const ToolResult r = RunTool("gs -dSAFER -dBATCH -dNOPAUSE -q -r72 -sDEVICE=tiffsep -sOutputFile=" +
                               Quoted(base) + " " + Quoted(dir / "spot.pdf"));
  ASSERT_EQ(r.status, 0) << r.output;
  // The tiffsep device writes one file per plate and puts the ink's name in parentheses before the
  // extension.
  const Raster plate = ReadGreyTIFF(dir / "sep(Spot One).tif");
  ASSERT_TRUE(plate.Ok());
  // Plates are written as ink coverage inverted: 255 is no ink.
  EXPECT_LT(plate.At(250, 492), 64);
  // One sample in the blank page and one level with the square but to its right. With the sample
  // at the square's centre they show that the ink stays inside it.
  EXPECT_EQ(plate.At(100, 100), 255);
  EXPECT_EQ(plate.At(350, 492), 255);
  const Raster cyan = ReadGreyTIFF(dir / "sep(Cyan).tif");
  ASSERT_TRUE(cyan.Ok());
  EXPECT_EQ(cyan.At(250, 492), 255);
}

TEST_F(PDFWriterTest, SeparationsOverRGBAndGreyLeaveNoInkAtTintZero) {
  doc->ResetUsedColorLists();
  xColorObj rgb;
  rgb.SetRGB(1, "Teal", nullptr, 0, 0.5, 0.5);
  xColorObj grey;
  grey.SetGray(1, "Slate", nullptr, 0.25);
  doc->itsUsedColors->Append(new xColorObj(rgb));
  doc->itsUsedColors->Append(new xColorObj(grey));
  // Three squares side by side at the page's lower left: the first spot at tint 0, the same at
  // tint 1, then the second spot at tint 1.
  const std::string pdf = Document(
      "/CS1 cs 0 scn\r0 0 100 100 re\rf\r/CS1 cs 1 scn\r100 0 100 100 re\rf\r/CS2 cs 1 scn\r200 0 100 100 re\rf\r");
  // Tint 0 must mean bare paper. In RGB and grey that is 1 in each component, not 0 as in CMYK;
  // zeros here would paint the square black.
  EXPECT_NE(Object(pdf, 11).find("/DeviceRGB <</C0 [1.0 1.0 1.0] /C1 [0 0.5 0.5 ] "), std::string::npos);
  EXPECT_NE(Object(pdf, 12).find("/DeviceGray <</C0 [1.0] /C1 [0.25 ] "), std::string::npos);
  ExpectClean(pdf, "rgb.pdf");
  // Rendered in RGB: tint 0 is paper white, tint 1 the colour itself.
  const ToolResult r =
      RunTool("pdftoppm -r 72 -singlefile " + Quoted(dir / "rgb.pdf") + " " + Quoted(dir / "rgb"));
  ASSERT_EQ(r.status, 0) << r.output;
  // With -singlefile the tool adds only the extension, without a page number.
  const Raster page = ReadPNM(dir / "rgb.ppm");
  ASSERT_TRUE(page.Ok());
  // The raster counts rows from the top and the page from the bottom, so the squares' middle, 50
  // points up, is row 792.
  const int y = 842 - 50;
  EXPECT_EQ(page.At(50, y, 0), 255);
  EXPECT_EQ(page.At(50, y, 1), 255);
  // At tint 1 the components scale to 255: 0.5 gives about 128 and the grey of 0.25 about 64. The
  // tolerance of 2 leaves room for rounding.
  EXPECT_NEAR(page.At(150, y, 0), 0, 2);
  EXPECT_NEAR(page.At(150, y, 1), 128, 2);
  EXPECT_NEAR(page.At(250, y, 0), 64, 2);
}

TEST_F(PDFWriterTest, AProcessGradientStartingAtTwoTenthsHasAStartFunction) {
  doc->ResetUsedColorLists();
  doc->itsUsedGradients->Append(
      MakeGradient("G", kGradientLinear, {{Process(1, 0, 0, 0), 0.2}, {Process(0, 0, 0, 1), 1, 0.25}}));
  // Items are counted from 1. The four objects are the space, the stitching function, the constant
  // piece before the first stop and the one segment; the shading itself is not counted.
  EXPECT_EQ(CountPDFShadingObjects(doc->itsUsedGradients->GetItem(1), doc->itsUsedColors), 4);
  // The content clips to the page, then maps the gradient's unit axis to the page width: x from 0
  // to 1 becomes 0 to 596, at half height. Domain and coordinates can so stay at 0 to 1 in the
  // file.
  const std::string pdf = Document("q\r0 0 596 842 re\rW n\r596 0 0 -596 0 421 cm\rBX /Sh1 sh EX Q\r");
  EXPECT_EQ(CheckOffsets(pdf), 16);
  EXPECT_NE(pdf.find("/Shading <</Sh1 11 0 R>>\r"), std::string::npos);
  EXPECT_EQ(Object(pdf, 11),
            "11 0 obj <</ShadingType 2 /Coords [0.0 0.0 1.0 0.0] /ColorSpace 12 0 R /Function 13 0 R /Domain "
            "[0.0 1.0] /Extend [true true] /AntiAlias false>> ");
  EXPECT_EQ(Object(pdf, 12), "12 0 obj /DeviceCMYK ");
  // The bound splits the domain at the first stop: below 0.2 the constant function answers, above
  // it the segment does. Its encoding is reversed: position 0.2 enters as 1 and gives C1, cyan;
  // position 1 enters as 0 and gives C0, black; 0.6 enters as 0.5, half of each.
  EXPECT_EQ(Object(pdf, 13),
            "13 0 obj <</FunctionType 3 /Encode [0.0 1.0 1.0 0.0] /Domain [0.0 1.0] /Functions [14 0 R 15 0 R] "
            "/Bounds [0.2]>> ");
  EXPECT_EQ(Object(pdf, 14),
            "14 0 obj <</FunctionType 2 /C0 [1 0 0 0] /C1 [1 0 0 0] /N 1 /Domain [0.0 1.0]>> ");
  // The first stop's midpoint of one half runs the segment from its end
  // (encoded 1 to 0) with exponent 1: linear all the same. The last stop's
  // midpoint does not matter.
  EXPECT_EQ(Object(pdf, 15),
            "15 0 obj <</FunctionType 2 /C0 [0 0 0 1] /C1 [1 0 0 0] /N 1 /Domain [0.0 1.0]>> ");
  ExpectClean(pdf, "gradient.pdf");
  // The nullpage device interprets the page and throws the result away. With -q it prints nothing
  // unless something goes wrong, so the output must be empty.
  const ToolResult r = RunTool("gs -dSAFER -dBATCH -dNOPAUSE -q -sDEVICE=nullpage " + Quoted(dir / "gradient.pdf"));
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(r.output, "");
}

TEST_F(PDFWriterTest, AMidpointBelowOneHalfTurnsItsSegmentAround) {
  doc->ResetUsedColorLists();
  doc->itsUsedGradients->Append(MakeGradient(
      "G", kGradientRadial, {{Process(1, 0, 0, 0), 0, 0.25}, {Process(0, 1, 0, 0), 0.5, 0.75}, {Process(0, 0, 1, 0), 0.8}}));
  const std::string pdf = Document("");
  EXPECT_EQ(CheckOffsets(pdf), 17);  // shading, space, stitching, two segments, the end piece
  // Both circles share a centre; the radius grows from 0 to 1, so the first stop lies in the
  // middle.
  EXPECT_NE(Object(pdf, 11).find("/ShadingType 3 /Coords [0.0 0.0 0.0 0.0 0.0 1.0] "), std::string::npos);
  // The segment with midpoint 0.25 is reversed, the one with 0.75 is not, and from 0.8 on the last
  // colour holds. The exponent N solves m^N = 0.5. Forwards, 0.25 would give 0.5; reversed, m is
  // 0.75 and N is 2.4094. Position 0.125, a quarter into the first segment, enters as 0.75 and
  // gives equal parts of both colours.
  EXPECT_EQ(Object(pdf, 13),
            "13 0 obj <</FunctionType 3 /Encode [1.0 0.0 0.0 1.0 0.0 1.0] /Domain [0.0 1.0] /Functions [14 0 R "
            "15 0 R 16 0 R] /Bounds [0.5 0.8]>> ");
  // -ln 2 / ln 0.75 and -ln 2 / ln 0.75 again (1 - 0.25 and 0.75).
  EXPECT_EQ(Object(pdf, 14), "14 0 obj <</FunctionType 2 /C0 [0 1 0 0] /C1 [1 0 0 0] /N 2.4094 /Domain [0.0 1.0]>> ");
  EXPECT_EQ(Object(pdf, 15), "15 0 obj <</FunctionType 2 /C0 [0 1 0 0] /C1 [0 0 1 0] /N 2.4094 /Domain [0.0 1.0]>> ");
  EXPECT_EQ(Object(pdf, 16), "16 0 obj <</FunctionType 2 /C0 [0 0 1 0] /C1 [0 0 1 0] /N 1 /Domain [0.0 1.0]>> ");
  ExpectClean(pdf, "radial.pdf");
}

TEST_F(PDFWriterTest, TwoTintsOfOneSpotShadeInItsSeparation) {
  doc->ResetUsedColorLists();
  // This unused spot takes CS1 and object 11, so the gradient must find its separation by matching
  // the ink, not by taking the first one.
  doc->itsUsedColors->Append(new xColorObj(CMYKSpot("Other", 1, 0, 0, 0)));
  doc->itsUsedColors->Append(new xColorObj(CMYKSpot("Gold", 0, 0.2, 0.8, 0)));
  doc->itsUsedGradients->Append(MakeGradient(
      "T", kGradientLinear, {{CMYKSpot("Gold", 0, 0.2, 0.8, 0, 0.2), 0}, {CMYKSpot("Gold", 0, 0.2, 0.8, 0, 1), 1}}));
  // Only the stitching function and one segment are new: the shading borrows the separation's
  // object as its colour space.
  EXPECT_EQ(CountPDFShadingObjects(doc->itsUsedGradients->GetItem(1), doc->itsUsedColors), 2);
  const std::string pdf = Document("q\r0 0 596 842 re\rW n\r596 0 0 -596 0 421 cm\rBX /Sh1 sh EX Q\r");
  EXPECT_EQ(CheckOffsets(pdf), 16);
  EXPECT_NE(pdf.find("/Shading <</Sh1 13 0 R>>\r"), std::string::npos);
  EXPECT_NE(Object(pdf, 13).find("/ColorSpace 12 0 R /Function 14 0 R "), std::string::npos);
  // Within a separation a colour is a single number, the tint. The segment is reversed as for any
  // midpoint of one half, so the last stop's 1 stands in C0.
  EXPECT_EQ(Object(pdf, 15), "15 0 obj <</FunctionType 2 /C0 [1] /C1 [0.2] /N 1 /Domain [0.0 1.0]>> ");
  ExpectClean(pdf, "tints.pdf");
  const ToolResult r = RunTool("gs -dSAFER -dBATCH -dNOPAUSE -q -r20 -sDEVICE=tiffsep -sOutputFile=" +
                               Quoted(dir / "t.tif") + " " + Quoted(dir / "tints.pdf"));
  ASSERT_EQ(r.status, 0) << r.output;
  // The samples lie three pixels in from each edge. A higher value means less ink, so the light
  // left side must exceed the right, here by more than 100.
  const Raster plate = ReadGreyTIFF(dir / "t(Gold).tif");
  ASSERT_TRUE(plate.Ok());
  // Light on the left (tint 0.2), full ink on the right.
  EXPECT_GT(plate.At(2, plate.height / 2), plate.At(plate.width - 3, plate.height / 2) + 100);
}

TEST_F(PDFWriterTest, SpotAndProcessStopsShadeInDeviceN) {
  doc->ResetUsedColorLists();
  doc->itsUsedColors->Append(new xColorObj(CMYKSpot("Gold Ink", 0, 0.2, 0.8, 0)));
  doc->itsUsedGradients->Append(
      MakeGradient("D", kGradientLinear, {{CMYKSpot("Gold Ink", 0, 0.2, 0.8, 0, 1), 0}, {Process(1, 0, 0, 0), 1}}));
  // Five objects describe the space: the array, the tint program, the attributes, the colorants
  // and the process entry. The stitching function and the segment follow.
  EXPECT_EQ(CountPDFShadingObjects(doc->itsUsedGradients->GetItem(1), doc->itsUsedColors), 5 + 1 + 1);
  const std::string pdf = Document("q\r0 0 596 842 re\rW n\r596 0 0 -596 0 421 cm\rBX /Sh1 sh EX Q\r");
  EXPECT_EQ(CheckOffsets(pdf), 20);
  EXPECT_NE(Object(pdf, 12).find("/ColorSpace 13 0 R /Function 18 0 R "), std::string::npos);
  // The spot comes first, then the four process inks. Every colour of this shading lists its
  // components in that order.
  EXPECT_EQ(Object(pdf, 13),
            "13 0 obj [/DeviceN [/Gold#20Ink /Cyan /Magenta /Yellow /Black] /DeviceCMYK 14 0 R 15 0 R] ");
  const std::string program = Object(pdf, 14);
  // Five inputs, one per ink, and four outputs for the CMYK alternate. The range also clips a sum
  // above 1, which the program itself does not limit.
  EXPECT_NE(program.find("/Domain [0.0 1.0 0.0 1.0 0.0 1.0 0.0 1.0 0.0 1.0] /Range [0.0 1.0 0.0 1.0 0.0 1.0 "
                         "0.0 1.0] /Length "),
            std::string::npos);
  // The program adds the spot's share to each process ink in turn. The first roll lifts the spot's
  // tint to the top; each round multiplies a copy by one component, adds the matching ink and
  // rolls the sum below the rest. The last round uses up the tint itself, leaving four values.
  // Gold 0.5 with cyan 0.5 gives 0.5 0.1 0.4 0.
  EXPECT_NE(program.find(">> stream\r\n{ 5 -1 roll dup 0 cvr mul 6 -1 roll add 5 1 roll dup 0.2 cvr mul 5 -1 roll "
                         "add 4 1 roll dup 0.8 cvr mul 4 -1 roll add 3 1 roll 0 cvr mul 2 -1 roll add}\rendstream\r"),
            std::string::npos)
      << program;
  EXPECT_EQ(Object(pdf, 15), "15 0 obj <</Subtype /NChannel /Colorants 16 0 R /Process 17 0 R>> ");
  // The colorant points back at the separation written for the document's own colour list, so the
  // ink is described once.
  EXPECT_EQ(Object(pdf, 16), "16 0 obj <</Gold#20Ink 11 0 R>> ");
  // The last stop, cyan, is C0 with its 1 in second place; the first stop, full Gold Ink, is C1
  // with its 1 in first place.
  EXPECT_EQ(Object(pdf, 19), "19 0 obj <</FunctionType 2 /C0 [0 1 0 0 0] /C1 [1 0 0 0 0] /N 1 /Domain [0.0 1.0]>> ");
  ExpectClean(pdf, "devicen.pdf");
  const ToolResult r = RunTool("gs -dSAFER -dBATCH -dNOPAUSE -q -r20 -sDEVICE=tiffsep -sOutputFile=" +
                               Quoted(dir / "n.tif") + " " + Quoted(dir / "devicen.pdf"));
  ASSERT_EQ(r.status, 0) << r.output;
  const Raster gold = ReadGreyTIFF(dir / "n(Gold Ink).tif");
  const Raster cyan = ReadGreyTIFF(dir / "n(Cyan).tif");
  ASSERT_TRUE(gold.Ok() && cyan.Ok());
  // Sampled three pixels in from the edges, where each plate must be within about an eighth of
  // full ink or of none.
  const int mid = gold.height / 2, right = gold.width - 3;
  EXPECT_LT(gold.At(2, mid), 32);
  EXPECT_GT(gold.At(right, mid), 223);
  EXPECT_GT(cyan.At(2, mid), 223);
  EXPECT_LT(cyan.At(right, mid), 32);
}

TEST_F(PDFWriterTest, AOneStopGradientIsOneConstantFunction) {
  doc->ResetUsedColorLists();
  doc->itsUsedGradients->Append(MakeGradient("One", kGradientLinear, {{Process(0, 1, 0, 0), 0.3}}));
  // The space and a single function: with no segment to join there is no stitching function, and
  // the stop's position of 0.3 appears nowhere.
  EXPECT_EQ(CountPDFShadingObjects(doc->itsUsedGradients->GetItem(1), doc->itsUsedColors), 2);
  const std::string pdf = Document("q\r0 0 596 842 re\rW n\r596 0 0 -596 0 421 cm\rBX /Sh1 sh EX Q\r");
  EXPECT_EQ(CheckOffsets(pdf), 14);
  EXPECT_EQ(Object(pdf, 13), "13 0 obj <</FunctionType 2 /C0 [0 1 0 0] /C1 [0 1 0 0] /N 1 /Domain [0.0 1.0]>> ");
  ExpectClean(pdf, "one.pdf");
}

TEST_F(PDFWriterTest, GradientsReplacedBySpotsWriteNoShadings) {
  doc->ResetUsedColorLists();
  doc->itsUsedGradients->Append(
      MakeGradient("G", kGradientLinear, {{Process(1, 0, 0, 0), 0}, {Process(0, 0, 0, 1), 1}}));
  OutputSettings spots;
  // The gradient stays in the document's list; this setting alone keeps it out of the file, which
  // ends up with the same ten objects as one without colours.
  spots.replaceGradientsWithSpots = true;
  const std::string pdf = Document("", spots);
  EXPECT_EQ(pdf.find("/Shading"), std::string::npos);
  EXPECT_EQ(pdf.find("ShadingType"), std::string::npos);
  EXPECT_EQ(CheckOffsets(pdf), 11);
}

TEST_F(PDFWriterTest, TheImageFileHoldsOneRGBImage) {
  std::string pixels(kPDFImageSide * kPDFImageSide * 3, '\0');
  // Only the first byte of each three is set, so the left half is pure red and the right half
  // black.
  for (int y = 0; y < kPDFImageSide; ++y)
    for (int x = 0; x < kPDFImageSide; ++x) pixels[(static_cast<size_t>(y) * kPDFImageSide + x) * 3] = x < 128 ? '\xff' : 0;
  MemoryStream s;
  WriteImagePDF(doc.get(), s.get(), pixels.data(), static_cast<int64_t>(pixels.size()));
  const std::string pdf = s.Text();
  // Seven objects and the free entry; the image is the last of them.
  EXPECT_EQ(CheckOffsets(pdf), 8);
  // 256 by 256 pixels of three bytes make 196608: the samples are stored as they are, without
  // compression.
  EXPECT_NE(Object(pdf, 7).find("/Length 196608>>\rstream\r\n"), std::string::npos);
  ExpectClean(pdf, "image.pdf");
  const ToolResult info = RunTool("pdfinfo " + Quoted(dir / "image.pdf"));
  EXPECT_NE(info.output.find(" 256 x 256 pts"), std::string::npos) << info.output;
  const ToolResult r =
      RunTool("pdftoppm -r 72 -singlefile " + Quoted(dir / "image.pdf") + " " + Quoted(dir / "image"));
  ASSERT_EQ(r.status, 0) << r.output;
  const Raster page = ReadPNM(dir / "image.ppm");
  ASSERT_TRUE(page.Ok());
  // The page is one point per pixel, so at 72 dpi a raster column is an image column: 10 lies in
  // the red half, 200 in the black.
  EXPECT_EQ(page.At(10, 10, 0), 255);
  EXPECT_EQ(page.At(200, 10, 0), 0);
}

TEST_F(PDFWriterTest, TheArtBoxIsTheDocumentsBoundsOnThePage) {
  // Top, left, bottom, right go in; the box lists left, top, right, bottom.
  doc->itsBounds = xBoundsRect{10, -20, 30, 40};  // top, left, bottom, right
  EXPECT_NE(Object(Document(""), 4).find("/ArtBox [-20 10 40 30]\r"), std::string::npos);
  // With a canvas: moved by its origin, less its margin.
  ExportDocumentQueries queries;
  // Each coordinate gains the origin and loses the margin: -20 + 300 - 50 is 230, and 10 + 400 -
  // 50 is 360. The query must be installed before the file is written.
  queries.GetCanvasView = [](XDoc*, ExportCanvasView* v) {
    v->originX = 300, v->originY = 400, v->margin = 50;
    return true;
  };
  InstallExportDocumentQueries(queries);
  const std::string pdf = Document("");
  EXPECT_NE(Object(pdf, 4).find("/ArtBox [230 360 290 380]\r"), std::string::npos);
  // The canvas moves the art box only; the page itself keeps its size and origin.
  EXPECT_NE(Object(pdf, 3).find("/MediaBox [0 0 596 842]\r"), std::string::npos);
}

TEST_F(PDFWriterTest, ShadingsAreNumberedAfterTheSeparationsByTheirObjectCounts) {
  doc->ResetUsedColorLists();
  doc->itsUsedColors->Append(new xColorObj(CMYKSpot("A", 1, 0, 0, 0)));
  doc->itsUsedColors->Append(new xColorObj(CMYKSpot("B", 0, 0, 0, 1)));
  // Process, 0 to 1: its space, the stitching function and one segment.
  doc->itsUsedGradients->Append(
      MakeGradient("P", kGradientLinear, {{Process(1, 0, 0, 0), 0}, {Process(0, 0, 0, 1), 1}}));
  // Two spots, no process stop: space, tint program, attributes, colorants,
  // stitching, one segment.
  doc->itsUsedGradients->Append(
      MakeGradient("N", kGradientLinear, {{CMYKSpot("A", 1, 0, 0, 0), 0}, {CMYKSpot("B", 0, 0, 0, 1), 1}}));
  EXPECT_EQ(CountPDFShadingObjects(doc->itsUsedGradients->GetItem(1), doc->itsUsedColors), 3);
  // One fewer than for a spot mixed with a process colour: with no process stop there is no
  // process entry.
  EXPECT_EQ(CountPDFShadingObjects(doc->itsUsedGradients->GetItem(2), doc->itsUsedColors), 6);
  // The first gradient fills the lower half of the page, centred at 210, and the second the upper
  // half, centred at 631.
  const std::string pdf = Document("q\r0 0 596 421 re\rW n\r596 0 0 -596 0 210 cm\rBX /Sh1 sh EX Q\r"
                                   "q\r0 421 596 421 re\rW n\r596 0 0 -596 0 631 cm\rBX /Sh2 sh EX Q\r");
  // The separations take 11 and 12. The first shading is 13 and its three objects run to 16, so
  // the second is 17; its six end at 23. A wrong count from CountPDFShadingObjects would make
  // these references point at other objects.
  EXPECT_NE(pdf.find("/ColorSpace <</CS1 11 0 R/CS2 12 0 R>>\r/Shading <</Sh1 13 0 R/Sh2 17 0 R>>\r"),
            std::string::npos);
  EXPECT_EQ(CheckOffsets(pdf), 24);
  EXPECT_NE(Object(pdf, 17).find("/ColorSpace 18 0 R /Function 22 0 R "), std::string::npos);
  // Only the two spots are channels; the process inks appear just in the CMYK alternate.
  EXPECT_EQ(Object(pdf, 18), "18 0 obj [/DeviceN [/A /B] /DeviceCMYK 19 0 R 20 0 R] ");
  EXPECT_EQ(Object(pdf, 21), "21 0 obj <</A 11 0 R /B 12 0 R>> ");
  ExpectClean(pdf, "two.pdf");
  const ToolResult r = RunTool("gs -dSAFER -dBATCH -dNOPAUSE -q -r20 -sDEVICE=tiffsep -sOutputFile=" +
                               Quoted(dir / "two.tif") + " " + Quoted(dir / "two.pdf"));
  ASSERT_EQ(r.status, 0) << r.output;
  // The upper half shades from A to B: A's plate inked on the left only.
  const Raster a = ReadGreyTIFF(dir / "two(A).tif");
  ASSERT_TRUE(a.Ok());
  // A quarter of the way down the raster lies inside the upper half of the page, where the second
  // shading is painted.
  EXPECT_LT(a.At(2, a.height / 4), 32);
  EXPECT_GT(a.At(a.width - 3, a.height / 4), 223);
}

}  // namespace
