// Setka records in the native text: the writer's lines and their order, the
// keys of the laws with the suffix rule, the reader, the upgrade of old
// files, and the bounds of the block (records beyond the array, the layer's
// end).
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "DocfileTestSupport.h"
#include "docfile/RecordBlocks.h"
#include "docfile/SetkaRecords.h"
#include "foundation/Errors.h"

using docfile_test::MemoryText;
using docfile_test::Str;
using docfile_test::Text;
using docfile_test::Visible;

namespace {

// Writes setka records to text in memory and compares it line by line, or reads typed text into
// records and checks their fields. NewRecord and Written serve the writing side; ReadBlock and
// ReadOne serve the reading side and take a file version, since old versions go through the ratio
// upgrade. The round trip tests join both sides. Errors arrive as thrown int32_t codes, so the
// tests that expect one catch that type.
SetkaTransferRecord NewRecord() {
  SetkaTransferRecord record;
  InitSetkaTransferRecord(&record);
  return record;
}

std::string Written(const SetkaTransferRecord& record) {
  MemoryText text;
  WriteSetkaRecord(&text.stream, record);
  return text.Written();
}

// Reads a block (the text is wrapped in its begin and end tokens) into an
// array of room records; the answer is the number the block held.
int32_t ReadBlock(const std::string& body, std::vector<SetkaTransferRecord>* records, double version = 5.5) {
  // The begin and end tokens are added here, so a body holds just its records. Tests of a missing
  // or misplaced block token build their own MemoryText instead.
  MemoryText in("\r%SetkasBegin\r" + body + "\r%SetkasEnd\r");
  return ReadSetkasBlock(&in.stream, *records, version);
}

SetkaTransferRecord ReadOne(const std::string& text, double version = 5.5) {
  std::vector<SetkaTransferRecord> records(1);
  // This check does not stop the caller: when it fails, the test goes on with whatever the single
  // record holds.
  EXPECT_EQ(ReadBlock(text, &records, version), 1);
  // The move is spelled out because an element of a vector is not moved on return by itself, and
  // the record owns its Name through a smart pointer.
  return std::move(records[0]);
}

// Fields that are zero get no line. Of the law, Value gives %Width, Value2 gives %Width2 and T
// gives %WidthT, while Value1 and the others are left out.
TEST(SetkaRecords, TheExampleRecordIsItsEightLines) {
  SetkaTransferRecord record = NewRecord();
  record.itsHost.number = 3;
  const xCFStringHandler name = Str("A");
  record.Name->Assign(&name);
  record.Num = 4;
  XSetkaLaw& width = SetkaRecordLaw(record, kSetkaLawWidth);
  width.T = 1;
  width.Value = 10;
  width.Value2 = 2.5;
  EXPECT_EQ(Visible(Written(record)),
            Visible("\r%Setka\r%itsHost: 3\r%NameUnicode: 1 <0041>\r%Num: 4\r%Width: 10\r%Width2: 2.5\r%WidthT: 1"
                    "\r%SetkaEnd\r"));
}

// The host line is written even when nothing else is set. Reading fills the host's number and
// leaves its element null; Name is an empty object, not null.
TEST(SetkaRecords, AnEmptyRecordIsItsHostAloneAndReadsBackInitialised) {
  SetkaTransferRecord record = NewRecord();
  record.itsHost.number = 7;
  const std::string text = Written(record);
  EXPECT_EQ(Visible(text), Visible("\r%Setka\r%itsHost: 7\r%SetkaEnd\r"));
  SetkaTransferRecord back = ReadOne(text);
  EXPECT_EQ(back.itsHost.number, 7);
  EXPECT_EQ(back.itsHost.element, nullptr);
  ASSERT_NE(back.Name, nullptr);
  EXPECT_TRUE(back.Name->IsEmpty());
  EXPECT_EQ(Written(back), text);
}

// A law's type is enough for a line of its own, so a law whose values are all zero keeps its type
// in the file.
TEST(SetkaRecords, ALawOfTypeThreeWithZeroValuesWritesItsTypeAlone) {
  SetkaTransferRecord record = NewRecord();
  SetkaRecordLaw(record, kSetkaLawLWpABottom).T = 3;
  EXPECT_EQ(Visible(Written(record)), Visible("\r%Setka\r%itsHost: 0\r%LWpAT_Bottom: 3\r%SetkaEnd\r"));
}

// The tag goes in front of an underscore suffix: %LWpA_Bottom with tag 1 is %LWpA1_Bottom. A key
// without an underscore takes the tag at its end, as in %PenThick3. The reserved law has no key at
// all.
TEST(SetkaRecords, KeysTakeTheirTagBeforeASuffix) {
  struct Case {
    int32_t law;
    const char* tag;
    const char* key;
  };
  const Case cases[] = {
      {kSetkaLawWidth, "", "%Width:"},
      {kSetkaLawWidth, "Auto", "%WidthAuto:"},
      {kSetkaLawLWpABottom, "", "%LWpA_Bottom:"},
      {kSetkaLawLWpABottom, "1", "%LWpA1_Bottom:"},
      {kSetkaLawLWpPhGradBottom, "Auto", "%LWpPhGradAuto_Bottom:"},
      {kSetkaLawSymFreq2, "T", "%SymFreqT_2:"},
      {kSetkaLawSymPhasaGrad3, "5", "%SymPhasaGrad5_3:"},
      {kSetkaLawPenThick, "3", "%PenThick3:"},
      {kSetkaLawReserved, "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(SetkaLawFieldKey(c.law, c.tag), c.key) << c.law << " " << c.tag;
}

// Every field of the record distinct and non-zero: the 560 law fields, the
// host, the name, Num and the three fields of the file.
SetkaTransferRecord DistinctRecord() {
  SetkaTransferRecord record = NewRecord();
  record.itsHost.number = 12;
  const xCFStringHandler name = Str("Rosette \xC3\xA9");
  record.Name->Assign(&name);
  record.Num = 9;
  int32_t n = 1;
  for (int32_t law = 0; law < kSetkaLawCount; ++law) {
    // The reserved law has no key, so a value in it could not come back from the text. The other
    // 70 laws with 8 fields each make the 560.
    if (law == kSetkaLawReserved) continue;
    XSetkaLaw& l = SetkaRecordLaw(record, law);
    // Pointers to members let one loop fill the six values. Base and Working are not among them,
    // as they have no line in the file.
    for (double XSetkaLaw::*field : {&XSetkaLaw::Value, &XSetkaLaw::Value1, &XSetkaLaw::Value2, &XSetkaLaw::Value3,
                                     &XSetkaLaw::Value4, &XSetkaLaw::Value5}) {
      // The first value is 1 / 8 + 0.5 = 0.625. The added half and the rising n keep the values
      // apart and off zero, which would not be written.
      l.*field = n++ / 8.0 + 0.5;  // exact in binary and in a few decimals
    }
    l.T = n++;
    // The first law uses 1 to 6 for its values, 7 for T and -8 for Auto, so the next law starts at
    // 9. The minus sign shows that negative whole numbers survive too.
    l.Auto = -n++;
  }
  record.itsContur = 31;
  record.timeBeg = 0.125;
  record.timeDelta = -2.75;
  return record;
}

TEST(SetkaRecords, EveryFieldSurvivesAWriteAndARead) {
  const SetkaTransferRecord record = DistinctRecord();
  const std::string text = Written(record);
  // Both versions are from 4.3 on, where the ratio law is read as it stands. An older version
  // would scale its values and break the comparison.
  for (double version : {4.3, 5.5}) {
    SetkaTransferRecord back = ReadOne(text, version);
    EXPECT_EQ(back.itsHost.number, 12);
    EXPECT_EQ(Text(back.Name.get()), "Rosette \xC3\xA9");
    EXPECT_EQ(back.Num, 9);
    int32_t fields = 0;
    for (int32_t law = 0; law < kSetkaLawCount; ++law) {
      if (law == kSetkaLawReserved) continue;
      const XSetkaLaw& a = SetkaRecordLaw(record, law);
      const XSetkaLaw& b = SetkaRecordLaw(back, law);
      EXPECT_EQ(a.Value, b.Value) << law;
      EXPECT_EQ(a.Value1, b.Value1) << law;
      EXPECT_EQ(a.Value2, b.Value2) << law;
      EXPECT_EQ(a.Value3, b.Value3) << law;
      EXPECT_EQ(a.Value4, b.Value4) << law;
      EXPECT_EQ(a.Value5, b.Value5) << law;
      EXPECT_EQ(a.T, b.T) << law;
      EXPECT_EQ(a.Auto, b.Auto) << law;
      // The sum is checked after the loop, so a change in the number of laws shows up here instead
      // of quietly comparing fewer fields.
      fields += 8;
    }
    EXPECT_EQ(fields, 560);
    EXPECT_EQ(back.itsContur, 31);
    EXPECT_EQ(back.timeBeg, 0.125);
    EXPECT_EQ(back.timeDelta, -2.75);
  }
  // 560 law keys, each once, plus the record's own lines.
  MemoryText in(text);
  std::set<std::string> keys;
  int32_t lines = 0;
  for (std::string token = in.NextToken(); !token.empty(); token = in.NextToken()) {
    // A key starts with a percent sign and ends with a colon. This leaves out %Setka and
    // %SetkaEnd, and the values between the keys.
    if (token.size() > 1 && token[0] == '%' && token.back() == ':') {
      keys.insert(token);
      ++lines;
    }
  }
  // The six are the host, the name, Num, itsContur, timeBeg and timeDelta. The set has as many
  // entries as there were lines, so no key was written twice.
  EXPECT_EQ(lines, 560 + 6);
  EXPECT_EQ(keys.size(), 566u);
}

TEST(SetkaRecords, TheLawsStandInTheFileOrder) {
  SetkaTransferRecord record = NewRecord();
  // The laws are set in a mixed order on purpose; the expected text shows that the file's order
  // does not depend on it.
  for (int32_t law : {kSetkaLawRastX, kSetkaLawSdvX, kSetkaLawRealSkewX, kSetkaLawOffsetBase2, kSetkaLawPhasaGrad,
                      kSetkaLawPenThick, kSetkaLawLWpPhGradBottom, kSetkaLawStartT, kSetkaLawFontLineEm,
                      kSetkaLawFontLine, kSetkaLawCharRotation}) {
    SetkaRecordLaw(record, law).Value = 1;
  }
  EXPECT_EQ(Visible(Written(record)),
            Visible("\r%Setka\r%itsHost: 0\r%OffsetBase2: 1\r%RealSkewX: 1\r%PhasaGrad: 1\r%SdvX: 1\r%RastX: 1"
                    "\r%LWpPhGrad_Bottom: 1\r%PenThick: 1\r%StartT: 1\r%CharRotation: 1\r%FontLine: 1"
                    "\r%FontLineEm: 1\r%SetkaEnd\r"));
}

// Before version 4.3 the ratio was a fraction, and reading turns it into a percentage. For the
// linear type, Value2 goes from 0.5 to 50 and the base Value becomes 100 / 50 = 2, while Value1
// stays 100. From 4.3 on nothing is changed.
TEST(SetkaRecords, OldFilesHaveTheirRatioLawUpgraded) {
  const std::string linear = "%Setka %Ratio1: 100 %Ratio2: 0.5 %RatioT: 1 %SetkaEnd";
  SetkaTransferRecord old = ReadOne(linear, 4.2);
  const XSetkaLaw& ratio = SetkaRecordLaw(old, kSetkaLawRatio);
  EXPECT_EQ(ratio.Value2, 50);
  EXPECT_EQ(ratio.Value, 2);
  EXPECT_EQ(ratio.Value1, 100);
  SetkaTransferRecord current = ReadOne(linear, 4.3);
  EXPECT_EQ(SetkaRecordLaw(current, kSetkaLawRatio).Value2, 0.5);
  EXPECT_EQ(SetkaRecordLaw(current, kSetkaLawRatio).Value, 0);

  struct Case {
    const char* text;
    double version;
    double base, v2, v3;
  };
  // The type decides which values are multiplied by 100: the base when no type is given, values 2
  // and 3 for type 102, value 3 alone for type 4, and none for type 7. With a value 2 of zero the
  // base is not worked out, which avoids a division by zero.
  const Case cases[] = {
      {"%Setka %Ratio: 0.5 %SetkaEnd", 4.2, 50, 0, 0},
      {"%Setka %Ratio: 0.5 %SetkaEnd", 0, 50, 0, 0},  // no version at all
      {"%Setka %Ratio: 0.5 %Ratio2: 0.25 %Ratio3: 0.125 %RatioT: 102 %SetkaEnd", 4.2, 0.5, 25, 12.5},
      {"%Setka %Ratio: 0.5 %Ratio2: 0.25 %Ratio3: 0.125 %RatioT: 4 %SetkaEnd", 4.2, 0.5, 0.25, 12.5},
      {"%Setka %Ratio: 0.5 %Ratio2: 0.25 %Ratio3: 0.125 %RatioT: 7 %SetkaEnd", 4.2, 0.5, 0.25, 0.125},
      {"%Setka %Ratio2: 0 %Ratio1: 3 %RatioT: 101 %SetkaEnd", 4.2, 0, 0, 0},  // value 2 stays 0: base kept
      {"%Setka %Width: 0.5 %SetkaEnd", 4.2, 0, 0, 0},  // other laws untouched
  };
  for (const Case& c : cases) {
    SetkaTransferRecord r = ReadOne(c.text, c.version);
    const XSetkaLaw& law = SetkaRecordLaw(r, kSetkaLawRatio);
    EXPECT_EQ(law.Value, c.base) << c.text;
    EXPECT_EQ(law.Value2, c.v2) << c.text;
    EXPECT_EQ(law.Value3, c.v3) << c.text;
  }
  // The last case of the table looks at the ratio law alone; this line checks that the width
  // itself was not scaled.
  EXPECT_EQ(SetkaRecordLaw(ReadOne("%Setka %Width: 0.5 %SetkaEnd", 4.2), kSetkaLawWidth).Value, 0.5);
}

// Both forms of the name are read, but one is written: the count of units, then four hex digits
// for each, so "R" is 0052.
TEST(SetkaRecords, AnEightBitNameIsReadAndWrittenAsUnicode) {
  SetkaTransferRecord r = ReadOne("%Setka %itsHost: 2 %Name: (Rosette) %SetkaEnd");
  EXPECT_EQ(Text(r.Name.get()), "Rosette");
  EXPECT_EQ(Visible(Written(r)),
            Visible("\r%Setka\r%itsHost: 2\r%NameUnicode: 7 <0052006F00730065007400740065>\r%SetkaEnd\r"));
}

// The count asks for 999,999 units and the data holds one. The name is dropped as a whole instead
// of cut, and the reader still finds the next key, as Num shows.
TEST(SetkaRecords, AUnicodeCountBeyondTheDataIsAnEmptyName) {
  SetkaTransferRecord r = ReadOne("%Setka %NameUnicode: 999999 <0041> %Num: 3 %SetkaEnd");
  ASSERT_NE(r.Name, nullptr);
  EXPECT_TRUE(r.Name->IsEmpty());
  EXPECT_EQ(r.Num, 3);
}

TEST(SetkaRecords, OnlyExactTokensInsideTheBlockMakeRecords) {
  std::vector<SetkaTransferRecord> records(2);
  // Tokens are compared with their case, so %setka opens no record and its host line is skipped.
  EXPECT_EQ(ReadBlock("%setka %itsHost: 4 %SetkaEnd", &records), 0);
  EXPECT_EQ(ReadBlock("", &records), 0);
  // A record outside the block is not read; the one inside is.
  MemoryText in("%Setka %itsHost: 5 %SetkaEnd\r%SetkasBegin %Setka %itsHost: 6 %SetkaEnd %SetkasEnd");
  EXPECT_EQ(ReadSetkasBlock(&in.stream, records, 5.5), 1);
  EXPECT_EQ(records[0].itsHost.number, 6);
  // A later value of a key wins; unknown keys and their values are skipped.
  SetkaTransferRecord r = ReadOne("%Setka %Num: 2 %Unknown: 77 %Num: 3 %SetkaEnd");
  EXPECT_EQ(r.Num, 3);
}

TEST(SetkaRecords, ABlockWithoutItsEndsReadsToTheEndOfTheData) {
  std::vector<SetkaTransferRecord> records(1);
  MemoryText in("%SetkasBegin %Setka %Num: 2 %Width: 1.5 %Width1:\r");
  // The record counts although its %SetkaEnd is missing, and it keeps the keys read up to that
  // point.
  EXPECT_EQ(ReadSetkasBlock(&in.stream, records, 5.5), 1);
  EXPECT_EQ(records[0].Num, 2);
  EXPECT_EQ(SetkaRecordLaw(records[0], kSetkaLawWidth).Value, 1.5);
  EXPECT_EQ(SetkaRecordLaw(records[0], kSetkaLawWidth).Value1, -1);  // the value missing at the end
}

TEST(SetkaRecords, RecordsBeyondTheArrayAreReadAndCounted) {
  std::vector<SetkaTransferRecord> records(1);
  const int32_t held = ReadBlock("%Setka %itsHost: 1 %SetkaEnd %Setka %itsHost: 2 %SetkaEnd %Setka %SetkaEnd",
                                 &records);
  EXPECT_EQ(held, 3);
  // Three held less room for one leaves two. The caller learns of the surplus from the count, as
  // the extra records are not stored; the last one counts even without a host line.
  EXPECT_EQ(RecordsBeyondArray(held, 1), 2);
  EXPECT_EQ(records[0].itsHost.number, 1);
}

TEST(SetkaRecords, TheSearchEndsAtTheLayersEnd) {
  // A layer that announces setkas but holds none does not take the next
  // layer's block, and leaves its end to be read.
  MemoryText in("\r%ElementsEnd\r%LayerEnd\r%LayerBegin\r%SetkasBegin %Setka %itsHost: 9 %SetkaEnd %SetkasEnd");
  std::vector<SetkaTransferRecord> records(1);
  InitSetkaTransferRecord(&records[0]);
  // The 5 is a marker: it would be lost if the search initialised or filled the record before it
  // gave up.
  records[0].Num = 5;
  EXPECT_EQ(ReadSetkasBlock(&in.stream, records, 5.5), 0);
  EXPECT_EQ(records[0].Num, 5);
  // The search stops in front of the layer's end and does not consume it, so whoever reads the
  // layer next still meets that token.
  EXPECT_EQ(in.NextToken(), "%LayerEnd");
  EXPECT_EQ(in.NextToken(), "%LayerBegin");
}

TEST(SetkaRecords, AHostStillAnElementIsNotWritten) {
  SetkaTransferRecord record = NewRecord();
  // The writer has to see just a pointer that is not null, so the record's own address serves as
  // one.
  XElement* const someElement = reinterpret_cast<XElement*>(&record);  // only compared, never used
  record.itsHost = ElementRecordLink{someElement, -1};
  MemoryText text;
  try {
    WriteSetkaRecord(&text.stream, record);
    // Reached when the writer did not throw. A host must be turned into a number before its record
    // is written.
    ADD_FAILURE() << "no error";
  } catch (int32_t code) {
    EXPECT_EQ(code, kParameterError);
  }
}

// The steps field takes 1 to 100,000 steps, that is Num 0 to 99,999: a file
// asking for more is damaged, whatever its number looks like; a Num of 0 or
// less adds no states and is read as it stands.
TEST(SetkaRecords, AStepCountBeyondWhatASetkaMakesIsDamage) {
  // The limit is checked after the fraction is cut off: 99999.9 reads as 99999, while 100000.5 is
  // refused. 99999999999 does not fit 32 bits and must be refused as well, not wrapped into a
  // number that looks valid.
  const struct {
    const char* num;
    bool refused;
    int32_t read;
  } cases[] = {
      {"99999", false, 99999}, {"99999.9", false, 99999}, {"-7", false, -7},      {"100000", true, 0},
      {"2147483647", true, 0}, {"99999999999", true, 0},         {"100000.5", true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.num);
    std::vector<SetkaTransferRecord> records(1);
    const std::string body = std::string("%Setka %itsHost: 1 %Num: ") + c.num + " %SetkaEnd";
    // Zero stands for no error, so one variable serves the accepted and the refused cases.
    int32_t code = 0;
    try {
      EXPECT_EQ(ReadBlock(body, &records), 1);
    } catch (int32_t thrown) {
      code = thrown;
    }
    if (c.refused) {
      EXPECT_EQ(code, kMalformedDataError);
    } else {
      EXPECT_EQ(code, 0);
      EXPECT_EQ(records[0].Num, c.read);
    }
  }
  // The constant counts steps, one more than the largest Num: 99,999 added states make 100,000
  // steps.
  EXPECT_EQ(kMaxSetkaSteps, 100000);
}

TEST(SetkaRecords, InitialisingKeepsTheWorkingValuesAndFreeingDropsTheName) {
  // NewRecord is not used here, since the fields must hold values before the record is
  // initialised.
  SetkaTransferRecord record;
  // Initialising works in place, so this reference still shows the law afterwards.
  XSetkaLaw& width = SetkaRecordLaw(record, kSetkaLawWidth);
  width.Base = 4;
  width.Working = 5;
  width.Value3 = 6;
  width.T = 2;
  record.timeDelta = 1;
  InitSetkaTransferRecord(&record);
  EXPECT_EQ(width.Base, 4);
  EXPECT_EQ(width.Working, 5);
  EXPECT_EQ(width.Value3, 0);
  EXPECT_EQ(width.T, 0);
  EXPECT_EQ(record.timeDelta, 0);
  ASSERT_NE(record.Name, nullptr);
  FreeSetkaTransferRecord(&record);
  EXPECT_EQ(record.Name, nullptr);
  // Both calls accept null and do nothing.
  FreeSetkaTransferRecord(nullptr);
  InitSetkaTransferRecord(nullptr);
}

}  // namespace
