// The page set-up and the application state records with their settings
// blocks, byte for byte (CR line ends).
#include <gtest/gtest.h>

#include <string>

#include "colour/ColorObj.h"
#include "document/AppStateSettings.h"
#include "document/DocSetup.h"
#include "document/StandardColors.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"
#include "geometry/BoundsRect.h"
#include "tests/document/DocFixture.h"
#include "tests/document/MemoryText.h"

namespace {

using namespace doc_test;

// Returned by value, so a test can assign it into a text that a record already holds
// (*setup.itsDescription = Str("Ab")) without replacing the record's pointer.
xCFStringHandler Str(const char* text) {
  xCFStringHandler s;
  s.AppendCString(text);
  return s;
}

// The stream starts empty, so the result is exactly one block. Each key is preceded by a CR, which
// is why the expected texts begin with one, and a last CR follows the end key.
std::string Written(const XDocSetup& setup) {
  MemoryText text;
  WriteDocSetupBlock(&text.stream, &setup);
  return text.Written();
}

std::string Written(const XAppStateSettings& record) {
  MemoryText text;
  WriteAppStateBlock(&text.stream, &record);
  return text.Written();
}

// ---------------------------------------------------------------------------
// The page set-up.

TEST(DocSetupTest, TheDefaultBlockHoldsOnlyTheFormatName) {
  // The size, 596 by 842, and the grid of 36 are at their defaults here and get no key. The format
  // name is written even when it is the default.
  XDocSetup setup;
  // "A4" is two UTF-16 units: 0x0041 and 0x0034.
  EXPECT_EQ(Written(setup), "\r%DocSetupBegin\r%PageFormatNameUnicode: 2 <00410034>\r%DocSetupEnd\r");
}

TEST(DocSetupTest, EveryChangedFieldIsWrittenAndReadBack) {
  XDocSetup setup;
  // SetFormat comes first because it starts from the defaults: called later, it would take back
  // the margins, the grid and the stroke weight set below.
  setup.SetFormat("custom", 1, 100.5, 200);
  setup.itsPreviewMargins = 10;
  setup.itsGridSize = 12.25;
  setup.itsDefaultStrokeWeight = 0.25;
  *setup.itsDescription = Str("Ab");
  // The other two components keep their defaults, so the block has a PageColor_R key and none for
  // them. The key is named R although the number is an L* value here.
  setup.itsPageColor->itsComponents[0] = 90;  // L* 90 instead of 99
  // The spot name goes out twice, as plain text in parentheses and as UTF-16 units after their
  // count: 5 units for "Paper".
  setup.itsPageColor->SetSpotNameC("Paper");

  const std::string text = Written(setup);
  // The order of the keys is the writer's own: the page colour stands before the width, though it
  // was changed after it here.
  EXPECT_EQ(text,
            "\r%DocSetupBegin"
            "\r%PageFormatNameUnicode: 6 <0063007500730074006F006D>"
            "\r%PageColor_R: 90"
            "\r%PageColor_spotName: (Paper)"
            "\r%PageColor_spotNameUnicode: 5 <00500061007000650072>"
            "\r%Width: 100.5"
            "\r%Height: 200"
            "\r%Orientation: 1"
            "\r%PreviewMargins: 10"
            "\r%GridSize: 12.25"
            "\r%DefaultStrokeWeight: 0.25"
            "\r%DescriptionUnicode: 2 <00410062>"
            "\r%DocSetupEnd\r");

  MemoryText in(text);
  XDocSetup read;
  // With false as the last argument the reader looks for the begin key itself. The result 0 means
  // that a block was found.
  EXPECT_EQ(ReadDocSetupBlock(&in.stream, &read, false), 0);
  // The flags may be left out when only the yes or no is wanted.
  EXPECT_FALSE(read.DiffersFrom(&setup, nullptr));
  // Checked by itself, so that the test does not rely on DiffersFrom to compare spot names.
  EXPECT_EQ(Text(*read.itsPageColor->itsSpotName), "Paper");
}

TEST(DocSetupTest, OrientationTurnsTheSizeAndThePageRectangle) {
  XDocSetup setup;
  setup.itsOrientation = 1;
  double w = 0, h = 0;
  // Orientation 1 exchanges the sides: the stored 596 by 842 is reported as 842 wide and 596 high.
  // The stored fields are not what is compared here.
  setup.GetOrientedSize(&w, &h);
  EXPECT_EQ(w, 842);
  EXPECT_EQ(h, 596);
  xBoundsRect page{};
  setup.GetPageRect(&page);
  EXPECT_EQ(page.top, 0);
  EXPECT_EQ(page.left, 0);
  // The rectangle starts at the origin and takes the turned size, so its bottom is the turned
  // height and its right edge the turned width.
  EXPECT_EQ(page.bottom, 596);
  EXPECT_EQ(page.right, 842);
  setup.GetOrientedSize(nullptr, &h);  // either output may be missing
  setup.itsOrientation = 0;
  setup.GetOrientedSize(&w, nullptr);
  // w still held 842 from the first call, so 596 shows that the output that is present gets filled
  // although the other is null.
  EXPECT_EQ(w, 596);
}

// The flags do not list every difference. A difference in the page or in the stroke weight ends
// the comparison before the description, so the description flag is set only when the description
// alone differs.
TEST(DocSetupTest, DiffersFromStopsAtTheFirstDifference) {
  struct Case {
    const char* what;
    // The lambdas capture nothing and so convert to plain function pointers, which keeps the table
    // a simple aggregate.
    void (*change)(XDocSetup*);
    // The expected flags in the order page, stroke weight, description.
    DocSetupDifference flags;
  };
  const Case kCases[] = {
      {"description only", [](XDocSetup* s) { *s->itsDescription = Str("x"); }, {0, 0, 1}},
      {"grid and description",
       [](XDocSetup* s) {
         s->itsGridSize = 10;
         *s->itsDescription = Str("x");
       },
       {1, 0, 0}},
      {"stroke and description",
       [](XDocSetup* s) {
         s->itsDefaultStrokeWeight = 1;
         *s->itsDescription = Str("x");
       },
       {0, 1, 0}},
      {"format name", [](XDocSetup* s) { *s->itsFormatName = Str("A3"); }, {1, 0, 0}},
      {"page colour", [](XDocSetup* s) { s->itsPageColor->itsTint = 0.5; }, {1, 0, 0}},
      {"orientation", [](XDocSetup* s) { s->itsOrientation = 2; }, {1, 0, 0}},
      {"height beyond the tolerance", [](XDocSetup* s) { s->itsHeight += 1e-9; }, {1, 0, 0}},
  };
  XDocSetup base;
  for (const Case& c : kCases) {
    // A new set-up for each case, so that the changes do not add up from one row to the next.
    XDocSetup other;
    c.change(&other);
    DocSetupDifference flags;
    EXPECT_TRUE(base.DiffersFrom(&other, &flags)) << c.what;
    EXPECT_EQ(flags.page, c.flags.page) << c.what;
    EXPECT_EQ(flags.strokeWeight, c.flags.strokeWeight) << c.what;
    EXPECT_EQ(flags.description, c.flags.description) << c.what;
  }

  // Equal set-ups leave the flags untouched; numbers within 1e-10 are equal,
  // swatch names of the page colour and a missing against an empty text
  // too.
  XDocSetup other;
  // Half of the tolerance of 1e-10; the 1e-9 in the table above is ten times the tolerance and
  // counts as a difference.
  other.itsWidth += 5e-11;
  other.itsPageColor->SetSwatchNameC("Paper");
  // The pointer is cleared right after the deletion, because the comparison below reads it and
  // must find null, not a freed text.
  delete other.itsDescription;
  other.itsDescription = nullptr;
  // 7 is a value that none of the cases above produces, so finding it afterwards proves that the
  // flags were not written, not even with 0.
  DocSetupDifference flags{7, 7, 7};
  EXPECT_FALSE(base.DiffersFrom(&other, &flags));
  EXPECT_EQ(flags.page, 7);
  EXPECT_EQ(flags.strokeWeight, 7);
  EXPECT_EQ(flags.description, 7);
}

TEST(DocSetupTest, NamedFormatsAndPresets) {
  XDocSetup setup;
  EXPECT_TRUE(setup.HasNamedFormat());
  // Both the empty name and "custom" stand for a free size. The comparison minds the case:
  // "Custom" below counts as a named format.
  for (const char* name : {"custom", ""}) {
    *setup.itsFormatName = Str(name);
    EXPECT_FALSE(setup.HasNamedFormat()) << name;
  }
  *setup.itsFormatName = Str("Custom");
  EXPECT_TRUE(setup.HasNamedFormat());

  // A preset differs by its name or by more than a point.
  const xCFStringHandler a4 = Str("A4");
  XDocSetup fresh;
  // The default is 596 by 842, so the sides are 0.5 and 0.9 away, both within a point. In the next
  // check the width is 1.1 away, which is enough.
  EXPECT_FALSE(fresh.DiffersFromPageSize(&a4, 595.5, 842.9));
  EXPECT_TRUE(fresh.DiffersFromPageSize(&a4, 594.9, 842));
  const xCFStringHandler letter = Str("Letter");
  // The size is the same here, so the name alone makes the difference.
  EXPECT_TRUE(fresh.DiffersFromPageSize(&letter, 596, 842));

  // Taking a preset keeps the other fields; a free size is named "custom".
  fresh.itsGridSize = 20;
  fresh.SetFromPageSize(&letter, 612, 792, false);
  EXPECT_EQ(Text(*fresh.itsFormatName), "Letter");
  EXPECT_EQ(fresh.itsWidth, 612);
  EXPECT_EQ(fresh.itsGridSize, 20);
  // The last argument true marks a free size: the name passed in is set aside and "custom" is
  // stored.
  fresh.SetFromPageSize(&letter, 612, 792, true);
  EXPECT_EQ(Text(*fresh.itsFormatName), "custom");
  EXPECT_FALSE(fresh.HasNamedFormat());

  // SetFormat starts from the defaults; orientation -1 keeps the default.
  fresh.SetFormat("B5", -1, 499, 709);
  EXPECT_EQ(fresh.itsOrientation, 0);
  // The grid was 20 a moment ago. SetFormat puts it back to 36, where SetFromPageSize had kept it.
  EXPECT_EQ(fresh.itsGridSize, 36);
  EXPECT_EQ(Text(*fresh.itsFormatName), "B5");
}

TEST(DocSetupTest, ReadingSkipsUnknownKeysAndTakesTheOlderName) {
  XDocSetup setup;
  // The text has keys before the begin key and after the end key, an unknown key with two values,
  // and the name under the older key as plain text in parentheses.
  MemoryText in(
      "%%SpirelleFormat 1\r%Other: 5\r%DocSetupBegin\r%PageFormatName: (Tabloid)\r%Unknown: 3 4"
      "\r%Width: 792\r%PageColor_System: 1\r%PageColor_R: 1\r%DocSetupEnd\r%Width: 1\r");
  EXPECT_EQ(ReadDocSetupBlock(&in.stream, &setup, false), 0);
  EXPECT_EQ(Text(*setup.itsFormatName), "Tabloid");
  EXPECT_EQ(setup.itsWidth, 792);  // the key after the block is not read
  // The block names no height, so the one the set-up had before the reading stays.
  EXPECT_EQ(setup.itsHeight, 842);
  // PageColor_System changes the model only. The components are not reset with it, so those
  // without a key keep their former numbers, as the third one shows.
  EXPECT_EQ(setup.itsPageColor->itsModel, kColorModelRGB);
  EXPECT_EQ(setup.itsPageColor->itsComponents[0], 1);
  EXPECT_EQ(setup.itsPageColor->itsComponents[2], -1);  // the rest of the default page colour
  // The reader stops directly behind the end key, so the caller can go on reading from there.
  EXPECT_EQ(in.NextToken(), "%Width:");
}

TEST(DocSetupTest, ABlockCutShortKeepsWhatWasRead) {
  XDocSetup setup;
  MemoryText in("\r%DocSetupBegin\r%GridSize: 9\r%Orientation:");
  // A missing end key is no failure: the result is 0 as for a complete block, and the grid read
  // before the end of the data is kept.
  EXPECT_EQ(ReadDocSetupBlock(&in.stream, &setup, false), 0);
  EXPECT_EQ(setup.itsGridSize, 9);
  EXPECT_EQ(setup.itsOrientation, 0);  // the data ends at the key
}

TEST(DocSetupTest, AMissingBlockLeavesTheSetUpAlone) {
  // In the first text a full block follows %%EOF. The width stays 596, so the search ends at
  // %%EOF, and a key ahead of the begin key is not taken either.
  for (const char* text : {"%Width: 100\r%%EOF\r%DocSetupBegin\r%Width: 100\r%DocSetupEnd\r", "%Width: 100", ""}) {
    XDocSetup setup;
    MemoryText in(text);
    EXPECT_EQ(ReadDocSetupBlock(&in.stream, &setup, false), 1) << text;
    EXPECT_EQ(setup.itsWidth, 596) << text;
  }
  // Positioned: the begin key was read by the caller.
  XDocSetup setup;
  MemoryText in("\r%Height: 10\r%DocSetupEnd\r");
  // With true the reader takes the stream to be inside the block already. The text has no begin
  // key, and a search for one would come back with 1.
  EXPECT_EQ(ReadDocSetupBlock(&in.stream, &setup, true), 0);
  EXPECT_EQ(setup.itsHeight, 10);
}

// ---------------------------------------------------------------------------
// The application state.

TEST(AppStateTest, TheDefaultBlock) {
  // Unlike the page set-up, this block writes some keys even at their defaults: the version, the
  // export format and the two-windows switch.
  XAppStateSettings record;
  EXPECT_EQ(Written(record),
            "\r%SpirelleAppStateSettingsBegin\r%PrefVersion: 20150316\r%LastUsedDocExportFormat: 0"
            "\r%UseTwoWindowsForDocs: 0\r%SpirelleAppStateSettingsEnd\r");
}

TEST(AppStateTest, NamesFollowTheVersionAndChangedKeysKeepTheirOrder) {
  XAppStateSettings record;
  // The fields are set in another order than the block lists them: this one is first here and last
  // in the text.
  record.ColorMixerNameFieldActive = 1;
  record.CurrentGPaneTool = 31;
  record.AppPrefPanel = 2;
  record.NewDocumentDirector_WindowWidth = 640;
  *record.itsSelectedTemplatesSet = Str("Se");
  record.itsCollapsedTemplatesSets->Append(new xCFStringHandler(Str("A")));
  record.itsCollapsedTemplatesSets->Append(new xCFStringHandler(Str("")));  // not written
  record.itsCollapsedTemplatesSets->Append(new xCFStringHandler(Str("B")));
  const std::string text = Written(record);
  EXPECT_EQ(text,
            "\r%SpirelleAppStateSettingsBegin\r%PrefVersion: 20150316"
            "\r%NewDocumentDirector_TemplatesSetSelectedUnicode: 2 <00530065>"
            "\r%NewDocumentDirector_CollapsedTemplatesSetNameUnicode: 1 <0041>"
            "\r%NewDocumentDirector_CollapsedTemplatesSetNameUnicode: 1 <0042>"
            "\r%AppPrefPanel: 2\r%CurrentGPaneTool: 31\r%LastUsedDocExportFormat: 0"
            "\r%UseTwoWindowsForDocs: 0\r%NewDocumentDirector_WindowWidth: 640"
            "\r%ColorMixerNameFieldActive: 1\r%SpirelleAppStateSettingsEnd\r");

  XAppStateSettings read;
  MemoryText in(text);
  EXPECT_EQ(ReadAppStateBlock(&in.stream, &read, false), 0);
  // Writing the record again and comparing the texts covers all keys of the block at once,
  // including the order of the collapsed names.
  EXPECT_EQ(Written(read), text);
}

TEST(AppStateTest, TheVersionStampStaysAndRepeatedNamesAreKept) {
  XAppStateSettings record;
  // Set before the reading so that the check below can tell replacing from merging: the block has
  // no key for it, and it ends at the default of 1, not at 5.
  record.CurrentGPaneTool = 5;
  MemoryText in(
      "\r%SpirelleAppStateSettingsBegin\r%PrefVersion: 1"
      "\r%NewDocumentDirector_CollapsedTemplatesSetNameUnicode: 1 <0041>"
      "\r%NewDocumentDirector_CollapsedTemplatesSetNameUnicode: 1 <0041>"
      "\r%StrokeSortOrder: 1\r%SpirelleAppStateSettingsEnd\r");
  EXPECT_EQ(ReadAppStateBlock(&in.stream, &record, false), 0);
  // The block says version 1, but the number in the record is not taken from the text.
  EXPECT_EQ(record.PrefVersion, 20150316);
  ASSERT_EQ(record.itsCollapsedTemplatesSets->GetCount(), 2);
  // The array counts from 1, so item 2 is the second of the two equal names; a repeated name is
  // not dropped.
  EXPECT_EQ(Text(*record.itsCollapsedTemplatesSets->GetItem(2)), "A");
  EXPECT_EQ(record.StrokeSortOrder, 1);
  EXPECT_EQ(record.CurrentGPaneTool, 1);  // the block replaces the whole record

  XAppStateSettings untouched;
  MemoryText none("%%EOF\r%SpirelleAppStateSettingsBegin\r%StrokeSortOrder: 1\r");
  // As with the page set-up, %%EOF ahead of the begin key ends the search, and the record is left
  // as it was.
  EXPECT_EQ(ReadAppStateBlock(&none.stream, &untouched, false), 1);
  EXPECT_EQ(untouched.StrokeSortOrder, 0);
}

TEST(AppStateTest, CopyingKeepsTheVersionAndCopiesTheNames) {
  XAppStateSettings source;
  // A version other than the stamp, so that a copy which took it over would show.
  source.PrefVersion = 7;
  source.LastUsedDocExportFormat = 4;
  *source.itsSelectedTemplatesSet = Str("Set");
  source.itsCollapsedTemplatesSets->Append(new xCFStringHandler(Str("X")));
  XAppStateSettings target;
  target.CopyFrom(&source);
  EXPECT_EQ(target.PrefVersion, 20150316);
  EXPECT_EQ(target.LastUsedDocExportFormat, 4);
  EXPECT_EQ(Text(*target.itsSelectedTemplatesSet), "Set");
  ASSERT_EQ(target.itsCollapsedTemplatesSets->GetCount(), 1);
  // The addresses are compared, not the texts: each record has strings of its own, and changing or
  // deleting one does not reach the other.
  EXPECT_NE(target.itsCollapsedTemplatesSets->GetItem(1), source.itsCollapsedTemplatesSets->GetItem(1));

  // A null source resets the target. The selected name becomes an empty text, not a null pointer,
  // and the list stays in place with no items.
  target.CopyFrom(nullptr);  // the defaults
  EXPECT_EQ(target.LastUsedDocExportFormat, 0);
  EXPECT_TRUE(target.itsSelectedTemplatesSet->IsEmpty());
  EXPECT_EQ(target.itsCollapsedTemplatesSets->GetCount(), 0);
}

// ---------------------------------------------------------------------------
// Standard colours.

TEST(StandardColorsTest, EachKindAndNothingForOthers) {
  struct Case {
    StandardColorKind kind;
    ColorModelCode model;
    double c0, c1, c2;
  };
  for (const Case& c : {Case{0, kColorModelLab, 99, 0, -1}, Case{1, kColorModelRGB, 0.75, 0.75, 0.75},
                        Case{2, kColorModelLab, 95, 0, 0}, Case{3, kColorModelRGB, 0.75, 0.75, 0.75},
                        Case{4, kColorModelLab, 10, 0, 0}, Case{5, kColorModelRGB, 1, 0.3, 0.3},
                        Case{6, kColorModelRGB, 0.3, 0.5, 1}, Case{7, kColorModelRGB, 0.6, 0.6, 0.6}}) {
    xColorObj colour;
    // The colour starts as a named spot colour in another model and with half tint, so each thing
    // the call has to reset is visibly different beforehand.
    colour.SetCMYK(1, "Named", nullptr, 1, 1, 1, 1);
    colour.itsTint = 0.5;
    SetStandardColorDefault(&colour, c.kind);
    EXPECT_EQ(colour.itsModel, c.model) << c.kind;
    // Compared with gtest's small rounding allowance, while the model, the flags and the tint must
    // match exactly.
    EXPECT_DOUBLE_EQ(colour.itsComponents[0], c.c0) << c.kind;
    EXPECT_DOUBLE_EQ(colour.itsComponents[1], c.c1) << c.kind;
    EXPECT_DOUBLE_EQ(colour.itsComponents[2], c.c2) << c.kind;
    EXPECT_EQ(colour.itsIsSpot, 0) << c.kind;
    EXPECT_EQ(colour.itsTint, 1) << c.kind;
    EXPECT_EQ(colour.itsSpotName, nullptr) << c.kind;
    EXPECT_EQ(colour.itsSwatchName, nullptr) << c.kind;
  }
  xColorObj colour;
  colour.SetCMYK(0, nullptr, nullptr, 0.1, 0.2, 0.3, 0.4);
  // 8 is one past the last kind in the table. An unknown kind leaves the model and the components
  // alone.
  SetStandardColorDefault(&colour, 8);
  EXPECT_EQ(colour.itsModel, kColorModelCMYK);
  EXPECT_EQ(colour.itsComponents[3], 0.4);
  // A null colour is accepted; the test only needs the call to return.
  SetStandardColorDefault(nullptr, 0);
}

}  // namespace
