// The settings texts: the header and trailer, the shared records, the
// page-size and stroke presets, the application settings block and the
// preferences text as a whole, compared byte for byte with texts typed by
// hand (CR line ends).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "colour/ColorObj.h"
#include "colour/SwatchList.h"
#include "docfile/Preferences.h"
#include "document/AppSettings.h"
#include "document/AppStateSettings.h"
#include "document/Presets.h"
#include "document/SettingsText.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"
#include "framework/Director.h"
#include "framework/FolderInfo.h"
#include "tests/document/MemoryText.h"
#include "tests/framework/AppFixture.h"

namespace {

using doc_test::MemoryText;
using namespace settings_text;

// Builds settings records or preset lists, writes them to a stream in memory and compares the
// bytes, or reads typed texts and checks which fields changed. The tests go from the small parts,
// such as the header, placements and presets, to the whole preferences text, which is made of
// those parts. Two patterns return throughout: values equal to their defaults are mostly not
// written, and a reader starts from the defaults, so targets are first filled with odd values to
// show it. Str and Utf8 convert between C++ text and the application's strings.
xCFStringHandler Str(const char* text) {
  xCFStringHandler s;
  s.AppendCString(text);
  return s;
}

std::string Utf8(const xCFStringHandler* s) {
  // The result has to fit 512 bytes with its closing zero, so use this for names and short paths.
  char buffer[512] = {};
  s->GetCString(buffer, sizeof buffer, host::TextEncoding{});
  return buffer;
}

// The empty classes give each group of tests its own suite name, while all of them keep the
// application set-up of AppTest.
class PreferencesText : public AppTest {};
class SettingsPresets : public AppTest {};
class SettingsRecord : public AppTest {};
class SettingsTextHeader : public AppTest {};
class SettingsTextRecords : public AppTest {};

// ---------------------------------------------------------------------------
// Header and trailer.

TEST_F(SettingsTextHeader, TheHeaderOpensTheTextAndTheTrailerCutsAnOldTail) {
  MemoryText text;
  // The old text is longer than the new one. Without the cut at the trailer, its remains would
  // follow "%%EOF" and the comparison of the whole text would fail.
  text.stream.WriteText("an old and longer text than what follows, of several lines", 0, 0);
  WriteSettingsHeader(&text.stream, kSettingsStrokes);
  WriteSettingsTrailer(&text.stream, kSettingsStrokes);
  EXPECT_EQ(text.Written(), "\r%%SpirelleStrokesFormat: 1.9\r\r%%EOF\r");
}

TEST_F(SettingsTextHeader, AcceptsKnownWordsAndVersionsUpToTheFormatsAndNeedsTheEnd) {
  // The word is the part between "%%" and the kind of the format; it names the application and has
  // to be one of this list.
  const std::vector<std::string> words = {"Spirelle"};
  const std::vector<std::string> none;
  const std::vector<std::string> other = {"Other", ""};  // an empty item stands for the default word
  struct Case {
    const char* text;
    const std::vector<std::string>* words;
    // The versions 1.0 and 1.9 pass and 2.0 does not, so a text from a newer format is refused
    // before any key is read.
    bool accepted;
  } cases[] = {
      {"\r%%SpirellePreferencesFormat: 1.9\r%Key: 1\r%%EOF\r", &words, true},
      {"\r%%SpirellePreferencesFormat: 1.0\r%%EOF\r", &words, true},
      {"\r%%SpirellePreferencesFormat: 2.0\r%%EOF\r", &words, false},
      {"\r%%SpirellePreferencesFormat: 1.9\r%Key: 1\r", &words, false},       // no "%%EOF"
      {"\r%%ForeignPreferencesFormat: 1.9\r%%EOF\r", &words, false},          // a word not listed
      {"\r%%Spirelle PreferencesFormat: 1.9\r%%EOF\r", &words, false},        // a blank inside
      {"\r%%SpirellePageSizesFormat: 1.9\r%%EOF\r", &words, false},           // another kind
      {"\r%%SpirellePreferencesFormat: 1.9\r%%EOF\r", &none, false},          // an empty list refuses all
      {"\r%%SpirellePreferencesFormat: 1.9\r%%EOF\r", &other, true},
      {"", &words, false},
  };
  for (const Case& c : cases) {
    // Checking the header moves the stream, so each case gets a fresh one.
    MemoryText text{std::string(c.text)};
    EXPECT_EQ(CheckSettingsHeader(&text.stream, kSettingsPreferences, c.words), c.accepted) << c.text;
  }
}

TEST_F(SettingsTextHeader, ReadingGoesOnBehindTheVersion) {
  MemoryText text{std::string("\r%%SpirellePageSizesFormat: 1.9\r%First\r%%EOF\r")};
  // No words are passed here, so the check falls back on the application's own list.
  ASSERT_TRUE(CheckSettingsHeader(&text.stream, kSettingsPageSizes));  // list 2900 of the string files
  EXPECT_EQ(text.NextToken(), "%First");
}

// ---------------------------------------------------------------------------
// Shared records.

TEST_F(SettingsTextRecords, ADefaultPlacementWritesItsNameAlone) {
  CWindowPlacement placement;
  InitWindowLocation(&placement);
  MemoryText text;
  WriteWindowLocationRecord(&text.stream, &placement, "Path");
  EXPECT_EQ(text.Written(), "\r%WindowLocation\r%Name: (Path)\r%WindowLocationEnd\r");
}

TEST_F(SettingsTextRecords, APlacementReadsFromTheDefaultsAndTruncatesItsPoint) {
  CWindowPlacement placement;
  // A stale width: the text has no size, so a reader that just updated the target would leave the
  // 99 in place.
  placement.width = 99;
  MemoryText text{std::string("\r%WindowLocation\r%Location: [12.7 30.2 ]\r%Collapsed: 1\r%Unknown: 5"
                              "\r%WindowLocationEnd\r")};
  std::string name = "stale";
  // An answer of 0 means the record was read. The point 12.7, 30.2 loses its fractions and gives
  // 12 and 30, and the unknown key is passed over.
  ASSERT_EQ(ReadWindowLocationRecord(&text.stream, &placement, false, &name), 0);
  EXPECT_EQ(placement.left, 12);
  EXPECT_EQ(placement.top, 30);
  EXPECT_EQ(placement.width, 0);  // the record's default, not what the target held
  EXPECT_TRUE(placement.collapsed);
  EXPECT_FALSE(placement.hidden);
  // The record has no name, so the caller's old string is emptied and cannot be taken for one that
  // was read.
  EXPECT_EQ(name, "");

  // Every field is set away from its default, including a negative left, so each has to be written
  // and read to compare equal.
  CWindowPlacement full;
  full.left = -20;
  full.top = 35;
  full.width = 640;
  full.height = 480;
  full.hidden = full.anchored = full.positionInitialized = full.collapsed = true;
  MemoryText out;
  WriteWindowLocationRecord(&out.stream, &full, nullptr);
  MemoryText in{out.Written()};
  CWindowPlacement back;
  ASSERT_EQ(ReadWindowLocationRecord(&in.stream, &back, false), 0);
  EXPECT_EQ(back.left, -20);
  EXPECT_EQ(back.top, 35);
  EXPECT_EQ(back.width, 640);
  EXPECT_EQ(back.height, 480);
  EXPECT_TRUE(back.hidden && back.anchored && back.positionInitialized && back.collapsed);
}

TEST_F(SettingsTextRecords, ListOptionsWriteOnlyWhatDiffersAndANegativeHeightIsNone) {
  ColorsListOptions options;
  InitColorsListOptions(&options);
  // A negative height counts as no height, which is the default, so the block stays empty.
  options.LastListHeight = -5;
  MemoryText text;
  WriteColorsListOptions(&text.stream, &options);
  EXPECT_EQ(text.Written(), "\r%ColorsListOptionsBegin\r%ColorsListOptionsEnd\r");

  MemoryText in{std::string("\r%ColorsListOptionsBegin\r%LastListHeight: -5\r%ViewType: 0\r%ColorsListOptionsEnd\r")};
  // The sevens show that the record is reset: OpenOnStart is not in the text and still comes out
  // as 0. The height of -5 is taken as 0 on reading too.
  ColorsListOptions read{7, 7, 7, 7};
  ASSERT_EQ(ReadColorsListOptions(&in.stream, &read, false), 0);
  EXPECT_EQ(read.LastListHeight, 0);
  EXPECT_EQ(read.ViewType, 0);
  EXPECT_EQ(read.OpenOnStart, 0);
  MemoryText missing{std::string("\r%Other\r%%EOF\r%ColorsListOptionsBegin\r")};
  // The answer is 1, not 0, when no complete block stands before "%%EOF".
  EXPECT_EQ(ReadColorsListOptions(&missing.stream, &read, false), 1);
}

// Gives the folder tests real folders and files on disk, made before each test and removed after
// it. The process id in the name keeps test runs at the same time from sharing a folder.
class SettingsTextFolders : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    root = std::filesystem::temp_directory_path() / ("settings-text-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "first");
    std::filesystem::create_directories(root / "second");
    for (const char* file : {"a.csv", "b.csv"}) std::ofstream(root / file) << "x";
  }
  void TearDown() override {
    std::filesystem::remove_all(root);
    AppTest::TearDown();
  }
  // Gives the text of one folder record for a path below root, so that tests can place it inside
  // larger blocks.
  std::string Record(const char* leaf) {
    XFolderInfo info(kFolderInfoFolder, 0);
    info.SetFromPOSIXPath((root / leaf).c_str());
    MemoryText text;
    WriteFolderInfoRecord(&text.stream, &info, 1);
    return text.Written();
  }
  std::filesystem::path root;
};

TEST_F(SettingsTextFolders, ANamedBlockKeepsItsLastRecordAndSkipsOldBookmarkKeys) {
  // Two records stand in one block, with two old bookmark keys between them. The reader passes
  // over the keys and each record replaces the one before, so the second folder is left.
  const std::string text = "\r%FolderInfo_IllustratorAppBegin\r" + Record("first") +
                           "\r%BookmarkDataLenght: 2\r%BookmarkData: <ABCD>" + Record("second") +
                           "\r%FolderInfo_IllustratorAppEnd\r%%EOF\r";
  MemoryText in{text};
  XFolderInfo folder(kFolderInfoFolder, 0);
  ASSERT_EQ(ReadNamedFolderInfo(&in.stream, &folder, kNamedFolderVectorEditor, false), 0);
  xCFStringHandler path;
  folder.GetPOSIXPath(&path, false);
  EXPECT_EQ(Utf8(&path), (root / "second").string());

  MemoryText out;
  WriteNamedFolderInfo(&out.stream, &folder, kNamedFolderDefaultPalette);
  const std::string written = out.Written();
  // Searching backwards from position 0 can match at the start alone, so a result of 0 means that
  // the text begins with this string.
  EXPECT_EQ(written.rfind("\r%FolderInfo_DefaultPaletteBegin\r\r%FolderInfoBegin", 0), 0u) << written;
  EXPECT_NE(written.find("%FolderInfoEnd\r\r%FolderInfo_DefaultPaletteEnd\r"), std::string::npos) << written;
}

TEST_F(SettingsTextFolders, AnOpenedPaletteGoesRoundAndTheOlderKeysAreRead) {
  XOpenedSwatchPlttsLstElmnt element;
  element.itsFile->SetFromPOSIXPath((root / "a.csv").c_str());
  element.itsPlacement->left = 10;
  element.itsListOptions->IsCollapsed = 1;
  MemoryText out;
  WriteSwatchPaletteRecord(&out.stream, &element);
  std::string text = out.Written();
  ASSERT_EQ(text.rfind("\r%SwatchPalette\r%FolderInfoBegin", 0), 0u) << text;
  // The closing token with its two line ends is 19 characters long; the older form below is cut
  // with the same number.
  ASSERT_EQ(text.substr(text.size() - 19), "\r%SwatchPaletteEnd\r");
  // The older form is made from the new one. The 15 characters of the opening token and the 19 of
  // the closing one, 34 together, are cut off and the older tokens put around the same body.
  for (const std::string& form : {text, "\r%SwatchPalette1_OpenedBegin" + text.substr(15, text.size() - 34) +
                                            "\r%SwatchPalette1_OpenedEnd\r"}) {
    MemoryText in{form};
    XOpenedSwatchPlttsLstElmnt back;
    ASSERT_EQ(ReadSwatchPaletteRecord(&in.stream, &back, false), 0) << form;
    EXPECT_EQ(back.itsPlacement->left, 10);
    // The test sets the left side alone; 400 is the default of the top.
    EXPECT_EQ(back.itsPlacement->top, 400);
    EXPECT_EQ(back.itsListOptions->IsCollapsed, 1);
  }
}

// ---------------------------------------------------------------------------
// Presets.

TEST_F(SettingsPresets, PresetsWriteOnlyWhatDiffersFromTheirDefaults) {
  CPtrArray<XPageSize> sizes;
  auto* a4 = new XPageSize();
  xCFStringHandler name = Str("A4");
  a4->SetName(&name);
  a4->itsWidth = 596;
  a4->itsHeight = 842;
  sizes.Append(a4);
  // A preset equal to its defaults still gets its begin and end tokens, so the number of presets
  // survives the round trip.
  sizes.Append(new XPageSize());
  MemoryText out;
  WritePageSizesBlock(&out.stream, &sizes);
  const std::string text = out.Written();
  EXPECT_EQ(text,
            "\r%PageSizesBegin\r"
            "\r%PageSize_Begin\r%NameUnicode: 2 <00410034>\r%Width: 596\r%Height: 842\r%PageSize_End\r"
            "\r%PageSize_Begin\r%PageSize_End\r"
            "\r%PageSizesEnd\r");
  MemoryText in{text};
  CPtrArray<XPageSize> back;
  ASSERT_EQ(ReadPageSizesBlock(&in.stream, &back, false), 0);
  ASSERT_EQ(back.GetCount(), 2);
  // Items are counted from 1. This comparison has to come before sizes.DeleteAll(), which frees
  // a4.
  EXPECT_FALSE(back.GetItem(1)->Differs(a4));
  // The second record holds no keys, so 300 by 300 are the defaults of a new page size.
  EXPECT_EQ(back.GetItem(2)->itsWidth, 300);
  EXPECT_EQ(back.GetItem(2)->itsHeight, 300);
  EXPECT_FALSE(back.GetItem(2)->HasName());
  // The presets come from new, so each list is emptied with DeleteAll before it goes out of scope.
  sizes.DeleteAll();
  back.DeleteAll();

  CPtrArray<XStroke> strokes;
  strokes.Append(new XStroke());
  MemoryText strokeText;
  WriteStrokesBlock(&strokeText.stream, &strokes);
  EXPECT_EQ(strokeText.Written(), "\r%StrokesBegin\r\r%Stroke_Begin\r%Stroke_End\r\r%StrokesEnd\r");
  strokes.DeleteAll();
}

TEST_F(SettingsPresets, OlderNamesAndUnknownKeysAreReadAndACutBlockEnds) {
  MemoryText in{std::string("\r%StrokesBegin\r%Stroke_Begin\r%Name: (Hair)\r%Odd: 3\r%Weight: 0.05\r%Stroke_End"
                            "\r%Stroke_Begin\r%Weight: 7\r")};
  CPtrArray<XStroke> list;
  // An answer of 1 reports that the block's end is missing, yet the list is filled, so a caller
  // has to look at both.
  EXPECT_EQ(ReadStrokesBlock(&in.stream, &list, false), 1);
  ASSERT_EQ(list.GetCount(), 2);  // the cut preset is kept with what it read
  // The name came from the older 8-bit key, and the unknown key behind it did not disturb the
  // weight.
  EXPECT_EQ(Utf8(list.GetItem(1)->GetName()), "Hair");
  EXPECT_DOUBLE_EQ(list.GetItem(1)->itsWeight, 0.05);
  EXPECT_DOUBLE_EQ(list.GetItem(2)->itsWeight, 7);
  list.DeleteAll();
}

TEST_F(SettingsPresets, SortingIsStableInBothOrders) {
  auto make = [](CPtrArray<XPageSize>& list) {
    // A and C share the width 100. Their order in the result shows whether equal items keep their
    // places.
    for (auto [n, w] : {std::pair{"A", 100.0}, {"B", 200.0}, {"C", 100.0}}) {
      auto* p = new XPageSize();
      xCFStringHandler name = Str(n);
      p->SetName(&name);
      p->itsWidth = w;
      list.Append(p);
    }
  };
  auto names = [](const CPtrArray<XPageSize>& list) {
    std::string out;
    list.ForEach([&](XPageSize* p) { out += Utf8(p->GetName()); });
    return out;
  };
  CPtrArray<XPageSize> descending;
  make(descending);
  // Order 1 puts the largest first: B with 200, then A and C as they stood. Order 2 gives A, C, B.
  // The answer tells whether anything moved.
  EXPECT_TRUE(SortPageSizes(&descending, kSortPresetsBySize, 1));
  EXPECT_EQ(names(descending), "BAC");
  CPtrArray<XPageSize> ascending;
  make(ascending);
  EXPECT_TRUE(SortPageSizes(&ascending, kSortPresetsBySize, 2));
  EXPECT_EQ(names(ascending), "ACB");
  // A key of 0 names no property to sort by, so the list stays as it is and the answer is false.
  EXPECT_FALSE(SortPageSizes(&ascending, 0, 2));
  EXPECT_FALSE(SortPageSizes(&ascending, kSortPresetsBySize, 2));  // nothing left to move
  descending.DeleteAll();
  ascending.DeleteAll();
}

TEST_F(SettingsPresets, ComparingAndDiffering) {
  XPageSize unnamed;
  XPageSize named;
  xCFStringHandler page10 = Str("page 10");
  xCFStringHandler page9 = Str("Page 9");
  named.SetName(&page10);
  // A preset without a name comes before one with a name; a missing and an empty name count as
  // equal.
  EXPECT_EQ(unnamed.Compare(&named, kSortPresetsByName), -1);
  XPageSize empty;
  xCFStringHandler nothing;
  empty.SetName(&nothing);
  EXPECT_EQ(unnamed.Compare(&empty, kSortPresetsByName), 0);
  EXPECT_FALSE(unnamed.Differs(&empty));  // no name equals an empty one
  XPageSize nine;
  nine.SetName(&page9);
  EXPECT_EQ(nine.Compare(&named, kSortPresetsByName), -1);  // numbers by value, case ignored
  // A height that is not a number sorts in front of a real one, so the comparison still gives a
  // definite order.
  nine.itsHeight = std::nan("");
  EXPECT_EQ(nine.Compare(&named, kSortPresetsByHeight), -1);
  // An unknown sort key makes any two presets equal, whatever their names and sizes.
  EXPECT_EQ(nine.Compare(&named, 7), 0);
  XPageSize close;
  close.SetName(&page10);
  // The other width is the default 300. A difference of 1 still counts as the same size, a
  // difference of 1.5 does not.
  close.itsWidth = 301;
  EXPECT_FALSE(close.Differs(&named));
  close.itsWidth = 301.5;
  EXPECT_TRUE(close.Differs(&named));
}

TEST_F(SettingsPresets, BuiltInPresetsAndTheStrokesNames) {
  CPtrArray<XPageSize>* sizes = nullptr;
  CPtrArray<XStroke>* strokes = nullptr;
  MakeDefaultPresets(&sizes, &strokes);
  ASSERT_EQ(sizes->GetCount(), 8);
  EXPECT_DOUBLE_EQ(sizes->GetItem(3)->itsWidth, 596);
  EXPECT_DOUBLE_EQ(sizes->GetItem(3)->itsHeight, 842);
  // The size is given in millimetres and kept in points, 72 to the inch of 25.4 mm: 86 * 72 / 25.4
  // is about 243.78.
  EXPECT_NEAR(sizes->GetItem(6)->itsWidth, 86 * 72 / 25.4, 1e-9);
  EXPECT_NEAR(sizes->GetItem(8)->itsHeight, 61 * 72 / 25.4, 1e-9);
  ASSERT_EQ(strokes->GetCount(), 5);
  // The expected name is put together from the string files as the presets do it; the typed "0.25
  // pt" below then fixes the result itself.
  xCFStringHandler expected = Str("0.25");
  expected.AppendResString(3002, 5);
  expected.AppendUnitName(1);
  EXPECT_EQ(Utf8(strokes->GetItem(2)->GetName()), Utf8(&expected));
  EXPECT_EQ(Utf8(strokes->GetItem(2)->GetName()), "0.25 pt");
  MakeDefaultPresets(&sizes, nullptr);  // replaced, the old list deleted (the leak check sees it)
  sizes->DeleteAll();
  delete sizes;
  strokes->DeleteAll();
  delete strokes;
}

// ---------------------------------------------------------------------------
// The settings record.

struct Settings {
  Settings() { InitAppSettings(&record); }
  // Freeing in the destructor matters because a failed ASSERT leaves the test at once; the colours
  // made by InitAppSettings would otherwise leak.
  ~Settings() { FreeAppSettingsColors(&record); }
  AppSettings record;
};

TEST_F(SettingsRecord, DefaultSettingsWriteThreeLines) {
  Settings s;
  MemoryText text;
  WriteAppSettingsBlock(&text.stream, &s.record);
  // The version line is written even when every setting has its default, so the block is not
  // empty.
  EXPECT_EQ(text.Written(), "\r%SpirelleSettingsBegin\r%PrefVersion: 14032602\r%SpirelleSettingsEnd\r");
}

TEST_F(SettingsRecord, ANonDefaultRecordGoesRoundAndTheIntentIsAlwaysThree) {
  Settings s;
  s.record.Units = 2;
  s.record.Digits = 2;
  s.record.GridIsInFront = 0;
  s.record.RememberOpenedDocs = 1;
  s.record.PreviewResolution = 150.5;
  s.record.TabBarToggleOn = 1;
  s.record.DemoRecalcSpeed = 3;
  // The value is written as it stands, but reading gives 3 whatever the text says. This field
  // therefore does not survive the round trip.
  s.record.ColorSyncRenderingIntent = 1;
  s.record.GridColor->SetRGB(0, nullptr, nullptr, 0.1, 0.2, 0.3);
  MemoryText out;
  WriteAppSettingsBlock(&out.stream, &s.record);
  const std::string text = out.Written();
  EXPECT_NE(text.find("\r%ColorSyncRenderingIntent: 1"), std::string::npos);
  MemoryText in{text};
  Settings back;
  ASSERT_EQ(ReadAppSettingsBlock(&in.stream, &back.record, false), 0);
  EXPECT_EQ(back.record.Units, 2);
  EXPECT_EQ(back.record.Digits, 2);
  EXPECT_EQ(back.record.GridIsInFront, 0);
  EXPECT_EQ(back.record.RememberOpenedDocs, 1);
  EXPECT_EQ(back.record.PreviewResolution, 150.5);
  EXPECT_EQ(back.record.TabBarToggleOn, 1);
  EXPECT_EQ(back.record.DemoRecalcSpeed, 3);
  EXPECT_EQ(back.record.ColorSyncRenderingIntent, 3);
  double r = 0, g = 0, b = 0;
  back.record.GridColor->GetRGB(&r, &g, &b);
  // The components pass through decimal text, so they are compared within a small tolerance.
  EXPECT_NEAR(r, 0.1, 1e-9);
  EXPECT_NEAR(b, 0.3, 1e-9);
  // The split settings were left at their defaults, so no key of theirs may appear.
  EXPECT_EQ(text.find("ExportSplitPaths"), std::string::npos);
}

TEST_F(SettingsRecord, ABlockCutShortKeepsWhatItRead) {
  MemoryText in{std::string("\r%SpirelleSettingsBegin\r%Digits: 6\r%ExportSplitPathsNum: 5\r%%EOF\r")};
  Settings back;
  // Meeting "%%EOF" in place of the block's end still answers 0, unlike the stroke block above,
  // which answers 1.
  ASSERT_EQ(ReadAppSettingsBlock(&in.stream, &back.record, false), 0);
  EXPECT_EQ(back.record.Digits, 6);
  // The 5 in the text does not stand; the field comes out as 32000.
  EXPECT_EQ(back.record.ExportSplitPathsNum, 32000);
}

// ---------------------------------------------------------------------------
// The preferences text.

struct Content {
  // Fills c with pointers to the members of this same object, so a Content must not be copied or
  // moved: the copy would still point into the first one.
  Content() {
    InitAppSettings(&settings);
    c.settings = &settings;
    c.appState = &appState;
    c.pathSettings = &path;
    c.screeningExpertSettings = &screening;
    for (int i = 0; i < kPlacementCount; ++i) {
      // Each placement gets its defaults before its address is handed over, so one missing from a
      // text keeps sensible values.
      InitWindowLocation(&placements[i]);
      c.placements[i] = &placements[i];
    }
    // The address of the list pointer is passed, not the list, so the code behind it can put
    // another list in its place. The destructor then frees whichever list is there at the end.
    c.pageSizes = &sizes;
    c.strokes = &strokes;
    MakeDefaultPresets(&sizes, &strokes);
  }
  ~Content() {
    FreeAppSettingsColors(&settings);
    sizes->DeleteAll();
    delete sizes;
    strokes->DeleteAll();
    delete strokes;
  }
  AppSettings settings;
  XAppStateSettings appState;
  PathInspectorSettings path;
  ScreeningExpertSettings screening;
  CWindowPlacement placements[kPlacementCount];
  // The null here is set before the constructor's body runs. MakeDefaultPresets deletes a list it
  // finds, so it must not meet a stray pointer.
  CPtrArray<XPageSize>* sizes = nullptr;
  CPtrArray<XStroke>* strokes = nullptr;
  PreferencesContent c;
};

TEST_F(PreferencesText, AWrittenTextReadsBackEqual) {
  Content a;
  a.settings.StrokeUnits = 3;
  a.path.OutType = 1;
  a.screening.Visible_Dots = 0;
  a.placements[kPlacementPath].left = 55;
  a.placements[kPlacementLoupe].collapsed = true;
  a.appState.CurrentGPaneTool = 4;
  // An emptied list is still written as a block. The second Content starts with five built-in
  // strokes, so a count of 0 there shows that the block was read.
  a.strokes->DeleteAll();
  MemoryText out;
  WritePreferencesText(&out.stream, a.c, 3);
  const std::string text = out.Written();
  EXPECT_EQ(text.rfind("\r%%SpirellePreferencesFormat: 1.9\r\r%SpirelleSettingsBegin", 0), 0u);
  // The last seven characters are CR, "%%EOF" and CR; nothing may follow them.
  EXPECT_EQ(text.substr(text.size() - 7), "\r%%EOF\r");

  Content b;
  MemoryText in{text};
  ASSERT_TRUE(ReadPreferencesText(&in.stream, b.c));
  EXPECT_EQ(b.settings.StrokeUnits, 3);
  EXPECT_EQ(b.path.OutType, 1);
  EXPECT_EQ(b.screening.Visible_Dots, 0);
  // This was not changed in the first Content, so its default of 1 has to come through beside the
  // changed field.
  EXPECT_EQ(b.screening.Visible_Grid, 1);
  EXPECT_EQ(b.placements[kPlacementPath].left, 55);
  EXPECT_TRUE(b.placements[kPlacementLoupe].collapsed);
  EXPECT_EQ(b.appState.CurrentGPaneTool, 4);
  EXPECT_EQ(b.strokes->GetCount(), 0);  // an empty block empties the list
  EXPECT_EQ(b.sizes->GetCount(), 8);
  MemoryText again;
  WritePreferencesText(&again.stream, b.c, 3);
  // Writing the result again and comparing all the bytes covers every written field, also those
  // not checked one by one above.
  EXPECT_EQ(again.Written(), text);
}

TEST_F(PreferencesText, PlacementNamesAreExactAndARefusedTextReadsNothing) {
  Content b;
  MemoryText in{std::string("\r%%SpirellePreferencesFormat: 1.9\r%WindowsLocationsBegin\r"
                            "\r%WindowLocation\r%Name: (colormixer)\r%Location: [5 5 ]\r%WindowLocationEnd\r"
                            "\r%WindowLocation\r%Name: (GradientMixer)\r%Location: [6 6 ]\r%WindowLocationEnd\r"
                            "\r%WindowsLocationsEnd\r\r%%EOF\r")};
  ASSERT_TRUE(ReadPreferencesText(&in.stream, b.c));
  // The name in lower case matches no placement, so its record is passed over and the left side
  // keeps the default 400. The record after it is still read.
  EXPECT_EQ(b.placements[kPlacementColorMixer].left, 400);
  EXPECT_EQ(b.placements[kPlacementGradientMixer].left, 6);

  MemoryText refused{std::string("\r%%SpirellePreferencesFormat: 2.0\r\r%SpirelleSettingsBegin\r%Digits: 1"
                                 "\r%SpirelleSettingsEnd\r\r%%EOF\r")};
  EXPECT_FALSE(ReadPreferencesText(&refused.stream, b.c));
  // The header is checked before any block, so the 1 in the refused text does not reach the
  // settings and the 4 stays.
  EXPECT_EQ(b.settings.Digits, 4);
}

TEST_F(PreferencesText, AMissingSettingsEndKeepsTheKeysReadAndStops) {
  Content b;
  MemoryText in{std::string("\r%%SpirellePreferencesFormat: 1.9\r\r%SpirelleSettingsBegin\r%Digits: 7"
                            "\r%%EOF\r")};
  // The text has its "%%EOF", so the header check passes; the missing end of the settings block
  // does not make the whole reading fail.
  ASSERT_TRUE(ReadPreferencesText(&in.stream, b.c));
  EXPECT_EQ(b.settings.Digits, 7);
}

// A part the stream refuses halfway (a string over its limit) is left out
// whole; the parts before and after it, and the end, are written, so the
// save at quit still gives a sound text.
TEST_F(PreferencesText, APartTheStreamRefusesIsLeftOutAndTheRestIsWritten) {
  Content a;
  a.settings.Digits = 2;
  a.c.writeRecentFiles = [](XFileReader* w) {
    w->WriteText("%FolderInfo_OpenRecentBegin", 13, 0);
    // The 1500 characters are over the stream's limit for a string, so this call throws after the
    // begin token has gone out. The writer has to take that token back, or the text would hold a
    // block without an end.
    w->WriteCStringAsPSString(std::string(1500, 'r').c_str(), true, true);
    w->WriteText("%FolderInfo_OpenRecentEnd", 13, 0);
  };
  MemoryText out;
  ASSERT_NO_THROW(WritePreferencesText(&out.stream, a.c, 0));
  const std::string text = out.Written();
  EXPECT_EQ(text.find("%FolderInfo_OpenRecentBegin"), std::string::npos);
  EXPECT_EQ(text.find("rrrr"), std::string::npos);
  // A part that is not found gives the largest possible position, so this also fails when the
  // window part before the gap is missing.
  EXPECT_LT(text.find("\r%WindowsLocationsEnd"), text.find("\r%PageSizesBegin")) << text;
  ASSERT_GE(text.size(), 7u);
  EXPECT_EQ(text.substr(text.size() - 7), "\r%%EOF\r");
  Content b;
  MemoryText in{text};
  // Reading the result back shows that the gap leaves a text the reader accepts, with the settings
  // in front of it intact.
  ASSERT_TRUE(ReadPreferencesText(&in.stream, b.c));
  EXPECT_EQ(b.settings.Digits, 2);
}

TEST_F(SettingsTextFolders, PalettesOutsideTheCheckAreDroppedAndALongPathSkipsItsRecordAlone) {
  Content a;
  CPtrArray<XFolderInfo> palettes;
  for (const char* leaf : {"a.csv", "b.csv"}) {
    auto* info = new XFolderInfo(0, 0);
    info->SetFromPOSIXPath((root / leaf).c_str());
    palettes.Append(info);
  }
  // A path whose record is over the stream's string limit.
  auto* longPath = new XFolderInfo(0, 0);
  // With 1501 characters the path is over the string limit. Here just this palette's record is
  // left out, while the block around it is closed as usual.
  longPath->SetFromPOSIXPath(("/" + std::string(1500, 'x')).c_str());
  palettes.Append(longPath);
  a.c.knownSwatchPalettes = &palettes;
  a.settings.Digits = 2;
  MemoryText out;
  WritePreferencesText(&out.stream, a.c, 0);
  const std::string text = out.Written();
  EXPECT_EQ(text.find(std::string(1500, 'x')), std::string::npos);
  EXPECT_NE(text.find("%FolderInfo_SwatchPalettesEnd"), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 7), "\r%%EOF\r");

  Content b;
  CPtrArray<XFolderInfo> read;
  b.c.knownSwatchPalettes = &read;
  const std::string keep = (root / "b.csv").string();
  // Called for the palettes read from the text; false drops the palette. The lambda holds keep by
  // reference, so keep has to outlive the reading.
  b.c.keepPalette = [&](XFolderInfo* info) {
    xCFStringHandler path;
    info->GetPOSIXPath(&path, false);
    return Utf8(&path) == keep;
  };
  MemoryText in{text};
  ASSERT_TRUE(ReadPreferencesText(&in.stream, b.c));
  // Of three palettes, the long path was not written and a.csv is turned down by the check, which
  // leaves b.csv.
  ASSERT_EQ(read.GetCount(), 1);
  EXPECT_EQ(b.settings.Digits, 2);
  palettes.DeleteAll();
  read.DeleteAll();
}

}  // namespace
