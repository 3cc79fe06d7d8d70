// Colour and gradient records and the colour list block.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "colour/ColorObj.h"
#include "colour/Gradient.h"
#include "colour/Paint.h"
#include "docfile/ColorRecords.h"
#include "foundation/PtrArray.h"
#include "tests/docfile/DocfileTestSupport.h"

namespace {

using namespace docfile_test;

// Owns both the array and its entries for the length of a test, so the entries are deleted before
// the array itself. Positions given to At start at 1, as in GetItem: a list of three is read with
// 1, 2 and 3.
struct PaintList {
  PaintList() : list(new CPtrArray<xGradient_or_xColor>()) {}
  ~PaintList() {
    list->DeleteAll();
    delete list;
  }
  xGradient_or_xColor* At(int32_t i) const { return list->GetItem(i); }
  CPtrArray<xGradient_or_xColor>* list;
};

// Writes one colour into a fresh memory stream and returns the raw text with its CR line ends.
// With gradientPoint set, the record opens with "%GradientColor" instead of "%Color"; both kinds
// close with "%ColorEnd".
std::string ColourRecordText(const xColorObj& colour, bool gradientPoint = false) {
  MemoryText out;
  WriteColorRecord(&out.stream, &colour, gradientPoint);
  return out.Written();
}

std::string GradientRecordText(const xGradientObj& gradient) {
  MemoryText out;
  WriteGradientRecord(&out.stream, &gradient);
  return out.Written();
}

// A value equal to the default colour's gets no line. For the process black, C, M and Y are 0 as
// in the default and stay out, while the system, K and tint differ and are written, even though
// the system's value is 0.
TEST(ColorRecordsTest, ColourRecordsWriteOnlyWhatDiffersFromTheDefaultColour) {
  xColorObj black;
  black.SetCMYK(0, nullptr, nullptr, 0, 0, 0, 1);  // process colour, tint 1
  EXPECT_EQ(Visible(ColourRecordText(black)), "|%Color|%Color_System: 0|%Color_K: 1|%Color_T: 1|%ColorEnd");
  const xColorObj defaultColour;
  EXPECT_EQ(Visible(ColourRecordText(defaultColour)), "|%Color|%ColorEnd");
  EXPECT_EQ(Visible(ColourRecordText(defaultColour, true)), "|%GradientColor|%ColorEnd");

  // The two-line record reads back as the default colour, whatever the
  // colour held before.
  MemoryText in(ColourRecordText(defaultColour));
  xColorObj read;
  // Model, spot flag, name and components are all set first, so a reader that only overwrote the
  // keys it finds would leave them behind and fail the comparison.
  read.SetRGB(1, "Spot", nullptr, 1, 0.5, 0);
  EXPECT_EQ(ReadColorRecord(&in.stream, &read, false), 0);
  EXPECT_TRUE(read.IsEqual(&defaultColour, true));
  EXPECT_EQ(read.itsSpotName, nullptr);
}

TEST(ColorRecordsTest, TheUnicodeSpotNameWinsAndKeysOfAnotherPrefixAreSkipped) {
  // The plain name comes first and the Unicode one second. The latter gives a count and then that
  // many UTF-16 units in hex: 4 units, 0047 0072 0061 00FC, which read back as the UTF-8 text
  // expected below.
  MemoryText in(
      "\r%Color\r%Color_IsSpot: 1\r%Color_spotName: (Plain)\r%Color_spotNameUnicode: 4 <00470072006100FC>"
      "\r%PageColor_R: 0.5\r%Color_R: 0.25\r%Color_swatchName: Sample\r%ColorEnd\r%Color_G: 1");
  xColorObj colour;
  EXPECT_EQ(ReadColorRecord(&in.stream, &colour, false), 0);
  EXPECT_EQ(Text(colour.itsSpotName), "Gra\xC3\xBC");
  EXPECT_EQ(Text(colour.itsSwatchName), "Sample");
  EXPECT_EQ(colour.itsComponents[0], 0.25);  // the page colour's line was skipped, its value too
  EXPECT_EQ(colour.itsComponents[1], 0);     // behind "%ColorEnd"
  EXPECT_EQ(colour.itsIsSpot, 1);

  // No record before the trailer or the end of the data.
  for (const char* text : {"%ColorsBegin %%EOF %Color %Color_K: 1 %ColorEnd", "%GradientColor"}) {
    // In the first text "%ColorsBegin" must not pass for "%Color", and the search must stop at
    // "%%EOF" before the real record. In the second, a gradient point's colour does not count
    // while gradientPoint is false, so the data runs out.
    MemoryText none(text);
    xColorObj untouched;
    EXPECT_EQ(ReadColorRecord(&none.stream, &untouched, false), -1) << text;
  }
}

TEST(ColorRecordsTest, GradientKeysAreWrittenForThePlacementInUseAndReadBack) {
  // Object-relative, linear, angle 0, scale 1, no name: only the frame and
  // the stops.
  xGradientObj plain;
  plain.SetDefaultFromColor(nullptr, true);  // black to white
  // The first stop has an empty frame because its ramp position 0 and its colour are both
  // defaults. The second stop differs in ramp and K, so it gets those two lines.
  EXPECT_EQ(Visible(GradientRecordText(plain)),
            "|%GradientBegin"
            "|%GradientPoint|%GradientColor|%ColorEnd|%GradientPointEnd|"
            "|%GradientPoint|%GradientPoint_Ramp: 1|%GradientColor|%Color_K: 1|%ColorEnd|%GradientPointEnd|"
            "|%GradientEnd|");

  // Page-relative: the page geometry only, 100 left out and 0 kept.
  xGradientObj page;
  page.SetDefaultFromColor(nullptr, true);
  // This flag decides which of the two geometry groups is written, the page's or the object's.
  page.itsIsPageRelative = 1;
  // The default height is 100, so 0 is a real value here. Leaving it out as "empty" would bring it
  // back as 100.
  page.itsPageHeight = 0;
  page.itsPageCenterX = -12.5;
  page.itsObjectWidth = 7;  // not in use: not written
  const std::string text = GradientRecordText(page);
  EXPECT_NE(text.find("\r%GradientPage_Yes: 1"), std::string::npos);
  EXPECT_NE(text.find("\r%GradientPage_Height: 0"), std::string::npos);
  EXPECT_NE(text.find("\r%GradientPage_CenterX: -12.5"), std::string::npos);
  EXPECT_EQ(text.find("%GradientPage_Width:"), std::string::npos);
  EXPECT_EQ(text.find("%GradientPage_CenterY:"), std::string::npos);
  EXPECT_EQ(text.find("%GradientObject"), std::string::npos);

  MemoryText in(text);
  xGradientObj read;
  EXPECT_EQ(ReadGradientRecord(&in.stream, &read, false), 0);
  EXPECT_EQ(read.itsIsPageRelative, 1);
  EXPECT_EQ(read.itsPageHeight, 0);
  // The text has no width line, so this 100 comes from the reader's defaults.
  EXPECT_EQ(read.itsPageWidth, 100);
  EXPECT_EQ(read.itsPageCenterX, -12.5);
  EXPECT_EQ(read.itsObjectWidth, 1);  // reset, not the writer's unused 7
  // Equal although the object widths are 7 and 1: the comparison passes over the geometry that the
  // placement does not use.
  EXPECT_TRUE(read.IsEqual(&page, true));
}

TEST(ColorRecordsTest, AGradientWithoutStopsReadsBackWithTheDefaultRamp) {
  // With no stops set, the record carries just the type. The reader then has to supply the
  // two-stop default ramp while keeping the radial type it read.
  xGradientObj empty;
  empty.itsType = kGradientRadial;
  EXPECT_EQ(Visible(GradientRecordText(empty)), "|%GradientBegin|%GradientType: 1|%GradientEnd|");
  MemoryText in(GradientRecordText(empty));
  xGradientObj read;
  read.SetDefaultFromColor(nullptr, true);
  read.itsAngle = 45;  // reset by the reader
  EXPECT_EQ(ReadGradientRecord(&in.stream, &read, false), 0);
  EXPECT_EQ(read.itsType, kGradientRadial);
  EXPECT_EQ(read.itsAngle, 0);
  xGradientObj ramp;
  ramp.SetDefaultFromColor(nullptr, true);
  ramp.itsType = kGradientRadial;
  EXPECT_TRUE(read.IsEqual(&ramp, true));
  EXPECT_EQ(read.GetStopCount(), 2);

  // The same inside a colour list.
  PaintList list;
  // The list reader must fill in the missing ramp too, so the same record is wrapped in a list's
  // begin and end keys.
  MemoryText inList("\r%ColorsBegin\r" + GradientRecordText(empty) + "\r%ColorsEnd\r");
  EXPECT_EQ(ReadColorList(&inList.stream, list.list, true), kColorListWithRecords);
  ASSERT_EQ(list.list->GetCount(), 1);
  ASSERT_NE(list.At(1)->itsGradient, nullptr);
  EXPECT_TRUE(list.At(1)->itsGradient->IsEqual(&ramp, true));
}

// The colour list of the fixture: a process black, a named spot colour and a
// named radial gradient with two stops.
void FillFixtureList(CPtrArray<xGradient_or_xColor>* list) {
  xColorObj black;
  black.SetCMYK(0, nullptr, nullptr, 0, 0, 0, 1);
  xColorObj spot;
  spot.itsModel = kColorModelCMYK;
  // Components 1 and 3 are left at their defaults, so the spot colour covers both written and
  // omitted component lines.
  spot.itsIsSpot = 1;
  spot.itsComponents[0] = 0.5;
  spot.itsComponents[2] = 1;
  spot.itsTint = 0.25;
  const xCFStringHandler green = Str("Gr\xC3\xBCn");
  spot.SetSpotName(&green);

  xGradientObj gradient;
  gradient.itsType = kGradientRadial;
  gradient.itsAngle = 30;
  gradient.itsObjectWidth = 2;
  gradient.itsName = new xCFStringHandler(Str("Ramp"));
  gradient.itsStops = new CPtrArray<xGradientColorPoint>(10, true);
  const xColorObj defaultColour;
  xColorObj red;
  red.SetRGB(0, nullptr, nullptr, 1, 0, 0);
  gradient.itsStops->Append(new xGradientColorPoint(1, &defaultColour, 0, 0.5));
  gradient.itsStops->Append(new xGradientColorPoint(1, &red, 1, 0.25));

  // Each pass fills one entry with one kind of paint. The entries stay with the list, whose owner
  // frees them, while the local colours and the gradient end with this function.
  for (int i = 0; i < 3; ++i) {
    auto* entry = new xGradient_or_xColor();
    if (i == 0) entry->SetColor(&black);
    if (i == 1) entry->SetColor(&spot);
    if (i == 2) entry->SetGradient(&gradient);
    list->Append(entry);
  }
  // The list thus holds four entries in memory but gives three records, which is why the test
  // below expects a count of 3 after reading.
  list->Append(new xGradient_or_xColor());  // holds neither: not written
}

TEST(ColorRecordsTest, TheColourListMatchesTheFixtureByteForByteAndReadsBackEqual) {
  PaintList written;
  FillFixtureList(written.list);
  MemoryText out;
  WriteColorList(&out.stream, written.list);
  const std::string expected = Fixture("colour_list.native");
  EXPECT_EQ(Visible(out.Written()), Visible(expected));

  PaintList read;
  // Reads the stored fixture, not the text just written, so the reader is checked against fixed
  // bytes and not against the writer.
  MemoryText in(expected);
  EXPECT_EQ(ReadColorList(&in.stream, read.list, true), kColorListWithRecords);
  ASSERT_EQ(read.list->GetCount(), 3);
  for (int32_t i = 1; i <= 3; ++i) EXPECT_TRUE(read.At(i)->IsEqual(written.At(i), true)) << "entry " << i;
  EXPECT_EQ(Text(read.At(2)->itsColor->itsSpotName), "Gr\xC3\xBCn");
  EXPECT_EQ(Text(read.At(3)->itsGradient->itsName), "Ramp");
}

TEST(ColorRecordsTest, ColourListResults) {
  const std::string fixture = Fixture("colour_list.native");
  const std::string gradientOnly =
      "\r%ColorsBegin\r\r%GradientBegin\r%GradientPoint\r%GradientPointEnd\r\r%GradientEnd\r\r%ColorsEnd\r";
  struct Case {
    const char* what;
    std::string text;
    bool withList;
    bool gradientsWanted;
    // -1 when no list is found or the data ends before "%ColorsEnd", 0 for a complete list without
    // records, 1 for a complete list with records. Records that are skipped still count: unwanted
    // gradients give 1 with no entries.
    int32_t result;
    // Entries left in the list after the call, also after a failure: a list cut before its
    // gradient returns -1 but keeps the two colours already read.
    int32_t entries;
  };
  // The cut cases rely on the fixture containing the searched keys. If find failed, substr would
  // keep the whole text and the result would be 1, not -1.
  const Case cases[] = {
      {"layers before any list", "%InfoEnd %LayerBegin %ColorsBegin %Color %ColorEnd %ColorsEnd", true, true, -1, 0},
      {"elements before any list", "%ElementsBegin %ColorsBegin %ColorsEnd", true, true, -1, 0},
      {"setkas before any list", "%SetkasBegin %ColorsBegin %ColorsEnd", true, true, -1, 0},
      {"the trailer before any list", "\r\r%%EOF\r%ColorsBegin\r%ColorsEnd", true, true, -1, 0},
      {"no list at all", "%InfoBegin %InfoEnd", true, true, -1, 0},
      {"an empty list", "\r%ColorsBegin\r\r%ColorsEnd\r", true, true, 0, 0},
      {"gradients not wanted", gradientOnly, true, false, 1, 0},
      {"gradients wanted", gradientOnly, true, true, 1, 1},
      {"the whole list", fixture, true, true, 1, 3},
      {"colours only", fixture, true, false, 1, 2},
      {"no list given", fixture, false, true, 1, 0},
      {"cut inside the list", fixture.substr(0, fixture.find("%GradientBegin")), true, true, -1, 2},
      // The record cut off ends where the data ends and is kept.
      {"cut inside a record", fixture.substr(0, fixture.find("%Color_T: 0.25")), true, true, -1, 2},
  };
  for (const Case& c : cases) {
    PaintList list;
    MemoryText in(c.text);
    // Without a list the reader gets null and the local list stays empty, so the entry count of 0
    // holds for that case too.
    EXPECT_EQ(ReadColorList(&in.stream, c.withList ? list.list : nullptr, c.gradientsWanted), c.result) << c.what;
    EXPECT_EQ(list.list->GetCount(), c.entries) << c.what;
  }
}

TEST(ColorRecordsTest, MissingObjectsWriteNothing) {
  MemoryText out;
  WriteColorRecord(&out.stream, nullptr, false);
  WriteGradientRecord(&out.stream, nullptr);
  WriteColorList(&out.stream, nullptr);
  EXPECT_EQ(out.Written(), "");
  MemoryText in("%Color %Color_K: 1 %ColorEnd");
  // A null colour gives 0, not the -1 of a missing record, and the stream does not move, so the
  // next token is still the record's first.
  EXPECT_EQ(ReadColorRecord(&in.stream, nullptr, false), 0);
  EXPECT_EQ(in.NextToken(), "%Color");  // nothing was read
}

}  // namespace
