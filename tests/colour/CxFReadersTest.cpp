// The CxF family: CxF, CxF3 and CXF sample sets over hand-written files.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include "tests/colour/ColorLibraryTestSupport.h"

namespace {

using namespace colourlib_test;

// Builds small XML documents from string constants and helper functions, runs them through the
// library's probes and readers, and compares the resulting paints with values worked out by hand.
// A document goes through LibraryFile when the same bytes are probed and read, or through the free
// Probe and Read helpers for a single call. Readers add to a Paints list counted from 1. In these
// tests they return 1 when colours were found, 0 for a well-formed file without colours and -1 for
// a refused or broken one. Documents meant to parse begin with this XML declaration, since a file
// without it fails the probes.
const std::string kXmlHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// CxF: one colour with Lab and XYZ data (D50 white, Z missing in the second
// XYZ), one with a flat spectrum of reflectance 0.5 at 10 nm steps.
std::string FlatPoints(const char* prefix, double value) {
  std::string s;
  // Both ends are included, so this gives (730 - 380) / 10 + 1 = 36 points, the count the CxF3
  // tests pass to FlatSpectrum.
  for (int nm = 380; nm <= 730; nm += 10)
    s += "<" + std::string(prefix) + " Wavelength=\"" + std::to_string(nm) + "\">" + std::to_string(value) +
         "</" + prefix + ">\n";
  return s;
}

// The first colour wraps its data in ColorValues and the second has the spectrum directly under
// Color, so both nestings must be read. The blanks around 60.5 test number parsing, and the &amp;
// in the name must come back as a plain ampersand.
const std::string kCxF1 = kXmlHead +
                          "<CxF:CxF xmlns:CxF=\"http://colorexchangeformat.com/CxF\" CxFVersion=\"1.0\">\n"
                          " <CxF:FileInformation><CxF:Creator>by hand</CxF:Creator></CxF:FileInformation>\n"
                          " <CxF:Palette PaletteName=\"Inks\">\n"
                          "  <CxF:ColorSet ColorSetName=\"First\">\n"
                          "   <CxF:Color ColorName=\"Red 032\">\n"
                          "    <CxF:ColorValues>\n"
                          "     <CxF:ColorSpaceCIELab><CxF:L>50</CxF:L><CxF:A> 60.5 </CxF:A>"
                          "<CxF:B>-10</CxF:B></CxF:ColorSpaceCIELab>\n"
                          "     <CxF:ColorSpaceCIEXYZ><CxF:X>96.422</CxF:X><CxF:Y>100</CxF:Y>"
                          "<CxF:Z>82.521</CxF:Z></CxF:ColorSpaceCIEXYZ>\n"
                          "    </CxF:ColorValues>\n"
                          "   </CxF:Color>\n"
                          "   <CxF:Color ColorName=\"Half &amp; half\">\n"
                          "    <CxF:ColorSpaceSpectral>\n" +
                          FlatPoints("CxF:ReflectancePoint", 0.5) +
                          "    </CxF:ColorSpaceSpectral>\n"
                          "   </CxF:Color>\n"
                          "  </CxF:ColorSet>\n"
                          " </CxF:Palette>\n"
                          "</CxF:CxF>\n";

// L* of a flat reflectance r: Y = 100 r.
double FlatL(double r) {
  // This is the cube root branch of the CIE formula, which holds for r above about 0.0089. For r =
  // 0.5 the root is 0.7937, and 116 * 0.7937 - 16 = 76.07.
  return 116 * std::cbrt(r) - 16;
}

TEST(CxFReadersTest, CxFColoursInFileOrderOnePaintPerRepresentation) {
  LibraryFile file(kCxF1);
  EXPECT_TRUE(file.Probe(&IsCxF1File));
  Paints paints;
  EXPECT_EQ(file.Read(&ReadCxF1Colors, &paints), 1);
  // Two colours give three paints: Red 032 has both a Lab and an XYZ element and yields one for
  // each, in file order, while the spectrum yields the third.
  ASSERT_EQ(paints.GetCount(), 3);
  ExpectColor(paints.Color(1), kColorModelLab, 1, {50, 60.5, -10, 0}, "Red 032");
  // The D50 white point in XYZ is L* 100, a* 0, b* 0.
  ExpectColor(paints.Color(2), kColorModelLab, 1, {100, 0, 0, 0}, "Red 032", 1e-3);
  // Half reflectance everywhere: L* 76.07 (rounded to half steps), neutral.
  ExpectColor(paints.Color(3), kColorModelLab, 1, {FlatL(0.5), 0, 0, 0}, "Half & half", 0.6);
}

// The Lab element inside the colour set has an A value alone, so L and B must come out as 0.
TEST(CxFReadersTest, CxFMissingValuesAreZeroAndTheStructureDecides) {
  // Y missing: X and Z alone. A Lab element outside any colour set is not
  // part of the structure and is passed over.
  const std::string doc =
      kXmlHead +
      "<CxF:CxF xmlns:CxF=\"x\"><CxF:ColorSpaceCIELab><CxF:L>9</CxF:L></CxF:ColorSpaceCIELab>"
      "<CxF:Palette PaletteName=\"p\"><CxF:ColorSet ColorSetName=\"s\">"
      "<CxF:Color ColorName=\"n\"><CxF:ColorSpaceCIELab><CxF:A>5</CxF:A>"
      "</CxF:ColorSpaceCIELab></CxF:Color></CxF:ColorSet></CxF:Palette></CxF:CxF>";
  Paints paints;
  EXPECT_EQ(Read(&ReadCxF1Colors, doc, &paints), 1);
  // One paint means the stray Lab element made none of its own. The expected L of 0 below also
  // shows that its 9 did not leak into the colour that follows.
  ASSERT_EQ(paints.GetCount(), 1);
  ExpectColor(paints.Color(1), kColorModelLab, 1, {0, 5, 0, 0}, "n");

  // A well-formed file without colours.
  EXPECT_EQ(Read(&ReadCxF1Colors,
                 kXmlHead + "<CxF:CxF xmlns:CxF=\"x\"><CxF:Palette PaletteName=\"p\"/></CxF:CxF>", &paints),
            0);
}

TEST(CxFReadersTest, CxFWithoutNamespacePassesTheProbeButNotTheReader) {
  const std::string doc = kXmlHead + "<CxF:CxF CxFVersion=\"1.0\"><CxF:Palette PaletteName=\"p\"/></CxF:CxF>";
  EXPECT_TRUE(Probe(&IsCxF1File, doc));
  Paints paints;
  // The result is -1 and not 0: the missing xmlns:CxF makes the reader refuse the file, while the
  // previous test reads the same empty palette with the declaration and gets 0.
  EXPECT_EQ(Read(&ReadCxF1Colors, doc, &paints), -1);
}

// Leaves CxF, Resources and ObjectCollection open. Objects are appended next and kCxF3Tail closes
// the three elements; leaving the tail off gives a file that ends too early.
const std::string kCxF3Head = kXmlHead +
                              "<cc:CxF xmlns:cc=\"http://colorexchangeformat.com/CxF3-core\">\n"
                              " <cc:FileInformation><cc:Creator>by hand</cc:Creator></cc:FileInformation>\n"
                              " <cc:Resources><cc:ObjectCollection>\n";
const std::string kCxF3Tail = " </cc:ObjectCollection></cc:Resources>\n</cc:CxF>\n";

// The name goes into the attributes unescaped and serves as the Id too, so it must not contain
// quotes, ampersands or angle brackets.
std::string CxF3Object(const std::string& name, const std::string& representations) {
  return "  <cc:Object ObjectType=\"Standard\" Name=\"" + name + "\" Id=\"" + name + "\"><cc:ColorValues>" +
         representations + "</cc:ColorValues></cc:Object>\n";
}

const std::string kLab =
    "<cc:ColorCIELab ColorSpecification=\"CS\"><cc:L>50</cc:L><cc:A>1</cc:A><cc:B>2</cc:B>"
    "</cc:ColorCIELab>";
// Differs from kLab in all three components, so the paint shows which of the two was taken.
const std::string kLab2 = "<cc:ColorCIELab><cc:L>60</cc:L><cc:A>3</cc:A><cc:B>4</cc:B></cc:ColorCIELab>";
// Components are written from 0 to 255 and read as fractions: 51 / 255 = 0.2.
const std::string kRGB = "<cc:ColorSRGB><cc:R>255</cc:R><cc:G>0</cc:G><cc:B>51</cc:B></cc:ColorSRGB>";
// This is the D50 white, which becomes Lab 100, 0, 0 and so cannot be mistaken for kLab with its L
// of 50.
const std::string kXYZ =
    "<cc:ColorCIEXYZ><cc:X>96.422</cc:X><cc:Y>100</cc:Y><cc:Z>82.521</cc:Z></cc:ColorCIEXYZ>";
const std::string kCMYK =
    "<cc:ColorCMYK><cc:Cyan>100</cc:Cyan><cc:Magenta>50</cc:Magenta>"
    "<cc:Yellow>0</cc:Yellow><cc:Black>25</cc:Black></cc:ColorCMYK>";

// The attributes text is joined straight onto the closing quote before it, so it must be empty or
// begin with a space. Without a StartWL, 36 values run from 380 to 730 nm.
std::string FlatSpectrum(const std::string& attributes, double value, int count) {
  std::string s = "<cc:ReflectanceSpectrum ColorSpecification=\"CS\"" + attributes + ">";
  // A line break after each eighth value makes the reader split the list at line ends as well as
  // at blanks.
  for (int i = 0; i < count; ++i) s += std::to_string(value) + (i % 8 == 7 ? "\n" : " ");
  return s + "</cc:ReflectanceSpectrum>";
}

TEST(CxFReadersTest, CxF3OnePaintPerObjectChosenByTheRepresentationRules) {
  struct Case {
    const char* what;
    std::string representations;
    ColorModelCode model;
    double c[4];
  };
  // Several rows swap the same two representations because order can matter: of Lab and RGB the
  // later one wins, while Lab wins over XYZ from either side. A spectrum replaces an earlier CMYK
  // colour but not an earlier XYZ one.
  const Case cases[] = {
      {"Lab then RGB: the RGB colour", kLab + kRGB, kColorModelRGB, {1, 0, 0.2, 0}},
      {"RGB then Lab: the Lab colour", kRGB + kLab, kColorModelLab, {50, 1, 2, 0}},
      {"Lab then XYZ: the Lab colour", kLab + kXYZ, kColorModelLab, {50, 1, 2, 0}},
      {"XYZ then Lab: the Lab colour", kXYZ + kLab, kColorModelLab, {50, 1, 2, 0}},
      {"two Lab: the first", kLab + kLab2, kColorModelLab, {50, 1, 2, 0}},
      {"CMYK in percent", kCMYK, kColorModelCMYK, {1, 0.5, 0, 0.25}},
      {"XYZ then CMYK: the CMYK colour", kXYZ + kCMYK, kColorModelCMYK, {1, 0.5, 0, 0.25}},
      {"spectrum after CMYK replaces it",
       kCMYK + FlatSpectrum("", 0.5, 36),
       kColorModelLab,
       {FlatL(0.5), 0, 0, 0}},
      {"spectrum after XYZ does not", kXYZ + FlatSpectrum("", 0.5, 36), kColorModelLab, {100, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Paints paints;
    EXPECT_EQ(Read(&ReadCxF3Colors, kCxF3Head + CxF3Object("Ink", c.representations) + kCxF3Tail, &paints),
              1);
    // A wrong count leaves the whole test, not just this round of the loop, so the remaining rows
    // are not run.
    ASSERT_EQ(paints.GetCount(), 1);
    ExpectColor(paints.Color(1), c.model, 1, c.c, "Ink", 0.6);
  }
}

TEST(CxFReadersTest, CxF3SpectraStartAt380InStepsOf10) {
  // Returns a copy because the paint list goes away with the lambda. ASSERT macros need a void
  // function, so a missing paint is caught by EXPECT and the null check, and a default colour is
  // returned.
  auto colorOf = [](const std::string& spectrum) {
    Paints paints;
    EXPECT_EQ(Read(&ReadCxF3Colors, kCxF3Head + CxF3Object("S", spectrum) + kCxF3Tail, &paints), 1);
    xColorObj color;
    if (paints.Color(1) != nullptr) color = *paints.Color(1);
    return color;
  };
  // Exact comparison is intended: the same samples at the same wavelengths go through the same
  // arithmetic.
  auto same = [](const xColorObj& a, const xColorObj& b) {
    for (int i = 0; i < 3; ++i)
      if (a.itsComponents[i] != b.itsComponents[i]) return false;
    return true;
  };
  // Samples 0.2 at 380 nm and 0.9 at 390 nm, written four ways.
  const xColorObj implicitStart = colorOf("<cc:ReflectanceSpectrum>0.2 0.9</cc:ReflectanceSpectrum>");
  const xColorObj explicitStart =
      colorOf("<cc:ReflectanceSpectrum StartWL=\"380\">\n0.2\n  0.9 </cc:ReflectanceSpectrum>");
  // If the -1 did not end the list, 0.7 would land on 410 nm and change the colour.
  const xColorObj emptyStart =
      colorOf("<cc:ReflectanceSpectrum StartWL=\"\">0.2 0.9 -1 0.7</cc:ReflectanceSpectrum>");
  const xColorObj shifted =
      colorOf("<cc:ReflectanceSpectrum StartWL=\"390\">0.2 0.9</cc:ReflectanceSpectrum>");
  EXPECT_TRUE(same(implicitStart, explicitStart));
  EXPECT_TRUE(same(implicitStart, emptyStart));  // -1 ends the values
  // Here the samples fall on 390 and 400 nm. A reader that ignored StartWL would pass the two
  // checks above but not this one.
  EXPECT_FALSE(same(implicitStart, shifted));
  // Values 10 nm apart: started at 370 nm (outside the observer's table,
  // so the first value counts for nothing) the next two fall on 380 and
  // 390 nm again.
  EXPECT_TRUE(same(colorOf("<cc:ReflectanceSpectrum StartWL=\"370\">0.5 0.2 0.9</cc:ReflectanceSpectrum>"),
                   implicitStart));
}

TEST(CxFReadersTest, CxF3StructureObjectsAndEarlyEnd) {
  // Objects named either way, an object without data, colours outside the
  // collection passed over.
  const std::string doc = kCxF3Head + CxF3Object("A", kLab) + "  <cc:Object Name=\"NoType\">" + kRGB +
                          "</cc:Object>\n" +
                          "  <cc:Object ObjectType=\"Target\" Name=\"Empty\"></cc:Object>\n" + kCxF3Tail;
  Paints paints;
  EXPECT_EQ(Read(&ReadCxF3Colors, doc, &paints), 1);
  // A and NoType give one paint each, the latter with its RGB directly under Object, and Empty
  // gives none, so NoType is number 2.
  ASSERT_EQ(paints.GetCount(), 2);
  EXPECT_EQ(NameOf(paints.Color(1)), "A");
  ExpectColor(paints.Color(2), kColorModelRGB, 1, {1, 0, 0.2, 0}, "NoType");

  // The data ends inside an object: its paint is kept, the result is -1.
  Paints early;
  // The tail is left off on purpose. The Lab element is complete and the CMYK one breaks off
  // inside Cyan, so the Lab colour stands. A result of -1 therefore does not mean an empty list.
  EXPECT_EQ(Read(&ReadCxF3Colors, kCxF3Head + "<cc:Object Name=\"Cut\">" + kLab + "<cc:ColorCMYK><cc:Cyan>10",
                 &early),
            -1);
  ASSERT_EQ(early.GetCount(), 1);
  ExpectColor(early.Color(1), kColorModelLab, 1, {50, 1, 2, 0}, "Cut");

  // Without the namespace declaration on its root a CxF3 file is refused.
  EXPECT_EQ(Read(&ReadCxF3Colors, kXmlHead + "<cc:CxF><cc:Resources/></cc:CxF>", &paints), -1);
  // The namespace value is just "x", so the declaration has to be present but need not name the
  // CxF3 address.
  EXPECT_EQ(Read(&ReadCxF3Colors, kXmlHead + "<cc:CxF xmlns:cc=\"x\"><cc:Resources/></cc:CxF>", &paints), 0);
}

// Uses a default namespace and no prefixes. The second sample has a name but no spectrum and must
// not produce a paint.
const std::string kSampleSet = kXmlHead +
                               "<CXF xmlns=\"http://example.org/cxf\">\n"
                               " <SampleSet>\n"
                               "  <Sample><Name>Warm Grey</Name>\n"
                               "   <Spectrum Conditions=\"M1\">\n" +
                               FlatPoints("Value", 0.5) +
                               "   </Spectrum>\n"
                               "  </Sample>\n"
                               "  <Sample><Name>Nothing measured</Name></Sample>\n"
                               " </SampleSet>\n"
                               "</CXF>\n";

TEST(CxFReadersTest, SampleSetsNameEachSpectrum) {
  // FlatPoints writes Wavelength attributes; sample values are named by
  // their Name attribute.
  std::string doc = kSampleSet;
  // The 11 is the length of "Wavelength=". Searching from the start again still ends, because the
  // replacement does not contain the text searched for.
  for (size_t at = doc.find("Wavelength="); at != std::string::npos; at = doc.find("Wavelength="))
    doc.replace(at, 11, "Name=");
  LibraryFile file(doc);
  EXPECT_TRUE(file.Probe(&IsCxFSampleSetFile));
  EXPECT_FALSE(file.Probe(&IsCxF1File));
  EXPECT_FALSE(file.Probe(&IsCxF3File));
  Paints paints;
  EXPECT_EQ(file.Read(&ReadCxFSampleSetColors, &paints), 1);
  ASSERT_EQ(paints.GetCount(), 1);
  ExpectColor(paints.Color(1), kColorModelLab, 1, {FlatL(0.5), 0, 0, 0}, "Warm Grey", 0.6);

  // The probe needs CXF, inside it SampleSet, inside that Sample.
  EXPECT_FALSE(Probe(&IsCxFSampleSetFile, kXmlHead + "<CXF><Sample/><SampleSet/></CXF>"));
  // Here SampleSet comes before Sample but does not contain it. A probe that merely met the names
  // in this order would accept the file, so this row tests the nesting.
  EXPECT_FALSE(Probe(&IsCxFSampleSetFile, kXmlHead + "<CXF><SampleSet/><Sample/></CXF>"));
  EXPECT_TRUE(Probe(&IsCxFSampleSetFile, kXmlHead + "<CXF><Info/><SampleSet><Sample/></SampleSet></CXF>"));
  // There is no namespace declaration here, yet the result is 0 and not -1: this reader does
  // without one, unlike those for CxF and CxF3.
  EXPECT_EQ(Read(&ReadCxFSampleSetColors, kXmlHead + "<CXF><SampleSet><Sample/></SampleSet></CXF>", &paints),
            0);
}

TEST(CxFReadersTest, FilesThatAreNotXmlFailEveryProbe) {
  // The third entry passes its length of 6 because a string built from the bare literal would stop
  // at the zero byte.
  const std::string notXml[] = {"",
                                "Name,C,M,Y,K\nA,1,2,3,4\n",
                                std::string("8BCB\0\1", 6),
                                "<CxF:CxF xmlns:CxF=\"x\"/>",           // no declaration
                                kXmlHead + "<CxF:CxF xmlns:CxF=\"x\"",  // broken before its root ends
                                std::string(5000, '<')};
  for (const std::string& bytes : notXml) {
    LibraryFile file(bytes);
    EXPECT_FALSE(file.Probe(&IsCxF1File)) << bytes;
    EXPECT_FALSE(file.Probe(&IsCxF3File)) << bytes;
    EXPECT_FALSE(file.Probe(&IsCxFSampleSetFile)) << bytes;
    EXPECT_FALSE(file.Probe(&IsAdobeSwatchbookFile)) << bytes;
  }
  // A missing file fails the probe too.
  CDataFile missing;
  // LibraryFile is built from bytes, so a path with no file behind it needs a CDataFile and a
  // reader of its own.
  missing.SetFromPOSIXPath("/nonexistent/library.cxf");
  XFileReader reader;
  EXPECT_FALSE(IsCxF1File(&reader, &missing));
}

TEST(CxFReadersTest, AnExternalEntityReadsNothingFromOutside) {
  testsupport::TempDir dir;
  const std::string secret = (dir / "secret").string();
  // The unnamed stream is destroyed at the end of this statement, which writes out and closes the
  // file before the document is parsed.
  std::ofstream(secret) << "77";
  // L consists of nothing but a reference to the entity, so expanding it would make the lightness
  // 77.
  const std::string doc = kXmlHead + "<!DOCTYPE CxF:CxF [<!ENTITY outside SYSTEM \"file://" + secret +
                          "\">]>\n<CxF:CxF xmlns:CxF=\"x\"><CxF:Palette PaletteName=\"p\">"
                          "<CxF:ColorSet ColorSetName=\"s\"><CxF:Color ColorName=\"n\"><CxF:ColorSpaceCIELab>"
                          "<CxF:L>&outside;</CxF:L></CxF:ColorSpaceCIELab></CxF:Color></CxF:ColorSet>"
                          "</CxF:Palette></CxF:CxF>";
  LibraryFile file(doc);
  EXPECT_TRUE(file.Probe(&IsCxF1File));
  Paints paints;
  // The unresolved entity does not fail the file: the colour is still read, and its L counts as 0
  // like a missing value.
  EXPECT_EQ(file.Read(&ReadCxF1Colors, &paints), 1);
  ASSERT_EQ(paints.GetCount(), 1);
  EXPECT_EQ(paints.Color(1)->itsComponents[0], 0);  // not 77
}

}  // namespace
