// The native file as a whole: header and trailer, the format version, the
// info blocks with the page set-up, the window state and the thumbnail, the
// layer wrapper, whole documents written through a safe replacement, and
// the reading pass over the layers.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "colour/ColorObj.h"
#include "colour/Paint.h"
#include "docfile/ColorRecords.h"
#include "docfile/DocumentText.h"
#include "docfile/NativeFile.h"
#include "document/Doc.h"
#include "document/DocInfoRecord.h"
#include "document/DocSetup.h"
#include "document/GodFather.h"
#include "document/LayerInfo.h"
#include "elements/CurveElement.h"
#include "foundation/DataFile.h"
#include "foundation/FileReplacer.h"
#include "foundation/FileSystemObject.h"
#include "foundation/PtrArray.h"
#include "tests/docfile/DocfileTestSupport.h"
#include "tests/framework/AppFixture.h"
#include "tests/support/TempDir.h"

namespace {

using namespace docfile_test;

// Takes UTF-8, so a test can give characters outside ASCII as escaped bytes, like the three bytes
// of the euro sign in the set-up's format name.
void SetText(xCFStringHandler* s, const char* utf8) { s->SetCFString(host::UnicodeString::FromUTF8(utf8)); }

// The window-state keys a record writes.
std::string InfoKeys(const DocInfoRecord& info) {
  // No set-up, no thumbnail and a layer count of 0 leave the window record as the one input that
  // varies. Two records that give equal texts therefore agree in every stored field, to the
  // precision written; a field that has no key cannot show up here.
  MemoryText out;
  WriteInfoBlock(&out.stream, 0, nullptr, &info, nullptr, 0, 0, kNativeFileVersion);
  return out.Written();
}

// The application (version "1.2.3", the resources' string tables) and a
// temporary folder.
class NativeFileTest : public AppTest {
 protected:
  void TearDown() override {
    // These hooks are installed through free functions and not in the fixture, so they would
    // outlive the test that set them, also one that an ASSERT ends half way. Clearing them here
    // keeps a failing rename or a fake layer writer out of the next test.
    SetFileReplacerRenameFunction(nullptr);
    SetFileReplacerFaultFunction(nullptr);
    InstallLayerRecordServices(LayerRecordServices{});
    AppTest::TearDown();
  }

  std::string Path(const char* name) const { return (dir / name).string(); }
  // The path need not exist: the header test builds an object for a missing file and gets ENOENT
  // from the check itself, not from here.
  static std::unique_ptr<CDataFile> DataFile(const std::string& path) {
    CFileSystemObject object;
    object.SetFromPOSIXPath(path.c_str());
    return std::make_unique<CDataFile>(&object);
  }
  static CFileSystemObject FileObject(const std::string& path) {
    CFileSystemObject object;
    object.SetFromPOSIXPath(path.c_str());
    return object;
  }
  // A document of one new, empty layer (its default name "Layer 1").
  static std::unique_ptr<XDoc> OneEmptyLayerDocument() {
    auto doc = std::make_unique<XDoc>();
    doc->itsLayers->Append(new XGodFather());
    return doc;
  }
  // Writes straight to memory, without the file replacer, so it gives the bytes that a finished
  // save of the same document must hold. The failure test compares its last saved file with this
  // text.
  static std::string DocumentText(const XDoc* doc, const void* thumbnail = nullptr, int64_t length = 0,
                                  int32_t type = 0) {
    MemoryText out;
    WriteDocumentText(&out.stream, doc, thumbnail, length, type);
    return out.Written();
  }

  testsupport::TempDir dir;
};

TEST_F(NativeFileTest, ANewDocumentOfOneEmptyLayerIsWrittenAsTheFixtureShowsIt) {
  // Header, info block with version 5.5, one layer, the set-up and window
  // keys; the extra block; an empty colour list; the layer wrapper with its
  // information block (no counts, no switches, the name) and no element
  // block; the trailer.
  auto doc = OneEmptyLayerDocument();
  // Visible shows each carriage return as a bar, which keeps a mismatch readable on one line of
  // the test output.
  EXPECT_EQ(Visible(DocumentText(doc.get())), Visible(Fixture("one_empty_layer.native")));

  // Without layers: the header and the trailer alone.
  XDoc empty;
  // There is no info block either, hence no %EFF: key. The version reader answers 0 for a text
  // like this.
  EXPECT_EQ(Visible(DocumentText(&empty)), "|%%SpirelleFileFormat: 4.2|||%%EOF|");
}

TEST_F(NativeFileTest, NumbersAreWrittenTrimmedWithAPointWhateverTheLocale) {
  // Numbers keep ten decimals and then lose the zeros at the end: a third becomes 0.3333333333,
  // and 1e-11 rounds to nothing and is written as 0. Zeros before the point stay, as in 100, and a
  // negative zero loses its sign.
  struct Case {
    double value;
    const char* text;
  };
  const Case cases[] = {{100.0, "100"},   {0.1, "0.1"},         {-0.0, "0"},           {1.0 / 3, "0.3333333333"},
                        {-2.5, "-2.5"},   {1e-11, "0"},         {123456789.125, "123456789.125"}};
  auto widthLine = [](double width) {
    XDocSetup setup;
    setup.itsWidth = width;
    MemoryText out;
    WriteInfoBlock(&out.stream, 0, &setup, nullptr, nullptr, 0, 0, kNativeFileVersion);
    const std::string text = out.Written();
    // The nine characters skipped are the return, the seven of "%Width:" and the space. The value
    // then runs up to the next return.
    const size_t start = text.find("\r%Width: ") + 9;
    return text.substr(start, text.find('\r', start) - start);
  };
  for (const Case& c : cases) EXPECT_EQ(widthLine(c.value), c.text) << c.value;

  // The same under a locale whose decimal separator is a comma.
  struct RestoreLocale {
    // The locale belongs to the whole process. The destructor also runs when one of the ASSERTs
    // below leaves the test early, so later tests see the "C" locale again.
    ~RestoreLocale() { std::setlocale(LC_NUMERIC, "C"); }
  } restore;
  if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) {
    // Not generated on this machine yet: make it (scripts/install-deps.sh
    // does the same).
    ASSERT_EQ(std::system("localedef -i de_DE -f UTF-8 de_DE.UTF-8 >/dev/null 2>&1"), 0)
        << "the locale de_DE.UTF-8 cannot be made: install the Debian package locales";
    ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr);
  }
  // Without a comma as the separator the second round would pass and prove nothing, so this has to
  // stop the test.
  ASSERT_STREQ(std::localeconv()->decimal_point, ",");
  for (const Case& c : cases) EXPECT_EQ(widthLine(c.value), c.text) << c.value << " under de_DE";
  auto doc = OneEmptyLayerDocument();
  doc->itsDocInfo.PageZoom = 12.5;
  const std::string text = DocumentText(doc.get());
  EXPECT_NE(text.find("\r%DefaultStrokeWeight: 0.1\r"), std::string::npos);
  EXPECT_NE(text.find("\r%PageZoom: 12.5\r"), std::string::npos);
  // Looks at the whole text and not just at the two numbers above. This works as long as the
  // document holds no string with a comma of its own.
  EXPECT_EQ(text.find(','), std::string::npos);
}

TEST_F(NativeFileTest, HeaderCheckAcceptsEveryProductNameOfTheList) {
  // The caller owns the list and its strings: the loop below empties it with DeleteAll before it
  // deletes the list itself.
  auto names = [](std::vector<const char*> words) {
    auto* list = new CPtrArray<xCFStringHandler>();
    for (const char* w : words) list->Append(new xCFStringHandler(Str(w)));
    return list;
  };
  struct Case {
    const char* what;
    const char* text;
    std::vector<const char*> list;  // {"-"}: no list at all
    bool accepted;
  };
  // The first token alone decides. Leading returns are skipped and what follows the token is not
  // looked at, so "x" as the version passes. "%%SpirelleFileFormat:4.2" without the space is one
  // longer token and is refused, as is the right token in second place.
  const Case cases[] = {
      {"the first name", "\r%%SpirelleFileFormat: 4.2\r", {"Spirelle", "Other"}, true},
      {"a second name", "\r%%OtherFileFormat: 4.2\r", {"Spirelle", "Other"}, true},
      {"the fallback word anywhere in the list", "%%SpirelleFileFormat: x", {"Other", "Spirelle"}, true},
      {"an empty entry stands for the fallback", "%%SpirelleFileFormat: 4.2", {"Other", ""}, true},
      {"no list", "\r%%SpirelleFileFormat: not a number\r", {"-"}, true},
      {"no list, another product", "%%OtherFileFormat: 4.2", {"-"}, false},
      {"an empty list", "%%SpirelleFileFormat: 4.2", {}, false},
      {"not a whole-token match", "%%SpirelleFileFormat:4.2", {"Spirelle"}, false},
      {"another first token", "%!PS-Adobe-3.0 %%SpirelleFileFormat: 4.2", {"Spirelle"}, false},
      {"an empty file", "", {"Spirelle"}, false},
  };
  const std::string path = Path("header.native");
  for (const Case& c : cases) {
    WriteFileBytes(path, c.text);
    auto file = DataFile(path);
    // A null list and an empty list are different cases: without a list the fallback name is
    // accepted, while an empty list accepts nothing. The "-" entry marks the null case because {}
    // already stands for the empty one.
    const bool noList = c.list.size() == 1 && std::string(c.list[0]) == "-";
    CPtrArray<xCFStringHandler>* list = noList ? nullptr : names(c.list);
    XFileReader reader;
    // Starts at -1 so that the check has to write the 0 itself. A refused header is an answer and
    // not an error, so the code is 0 for both outcomes.
    ErrorCode error = -1;
    EXPECT_EQ(CheckNativeFileHeader(&reader, file.get(), &error, list), c.accepted) << c.what;
    EXPECT_EQ(error, 0) << c.what;
    EXPECT_FALSE(file->IsOpen()) << c.what;
    if (list != nullptr) {
      list->DeleteAll();
      delete list;
    }
  }
  // A file that cannot be opened reports its error.
  auto missing = DataFile(Path("missing.native"));
  XFileReader reader;
  ErrorCode error = 0;
  EXPECT_FALSE(CheckNativeFileHeader(&reader, missing.get(), &error, nullptr));
  EXPECT_EQ(error, ENOENT);
  EXPECT_FALSE(CheckNativeFileVersion(&reader, missing.get()));
}

TEST_F(NativeFileTest, OnlyVersionsUpToFivePointFiveAreOpened) {
  struct Case {
    const char* what;
    const char* info;
    double version;
  };
  // The second row hides "%EFF: 9" inside a bracketed string; the reader must take the string as
  // one value and go on to the real key, 4.2. Missing, empty and unreadable versions all come out
  // as 0.
  const Case cases[] = {
      {"5.5", "%EFF: 5.5", 5.5},
      {"an older file", "%PageSize: (A4 %EFF: 9) %EFF: 4.2", 4.2},
      {"5.6", "%EFF: 5.6", 5.6},
      {"0", "%EFF: 0", 0},
      {"no version", "%Layers: 1", 0},
      {"a key without a value", "%EFF:", 0},
      {"not a number", "%EFF: five", 0},
  };
  const std::string path = Path("version.native");
  for (const Case& c : cases) {
    // The "%EFF:" row gets no tail, so the key is the last token and has no value to read. The
    // other rows carry a second "%EFF: 1" behind %InfoEnd: the row without a version would answer
    // 1 instead of 0 if the reader ran past the end of the block.
    const std::string text = std::string("\r%%SpirelleFileFormat: 4.2\r\r%InfoBegin\r") + c.info +
                             (std::string(c.info) == "%EFF:" ? "" : "\r%InfoEnd\r\r%EFF: 1\r\r\r%%EOF\r");
    MemoryText in(text);
    EXPECT_EQ(ReadFileVersion(&in.stream), c.version) << c.what;
    WriteFileBytes(path, text);
    auto file = DataFile(path);
    XFileReader reader;
    // Reading and accepting are separate steps: 5.6 is read as 5.6 and then refused for being
    // above 5.5, and 0 is refused because it means that no version was found.
    EXPECT_EQ(CheckNativeFileVersion(&reader, file.get()), c.version != 0 && c.version <= 5.5) << c.what;
    EXPECT_FALSE(file->IsOpen()) << c.what;
  }
  // The key counts only inside an info block, so this text has no version although it names one.
  MemoryText noInfo("%%SpirelleFileFormat: 4.2 %EFF: 5.5");
  EXPECT_EQ(ReadFileVersion(&noInfo.stream), 0);
}

TEST_F(NativeFileTest, InfoBlocksCarrySetupWindowStateAndThumbnailsOfBothTypes) {
  XDocSetup setup;
  SetText(setup.itsFormatName, "Banknote \xE2\x82\xAC");
  setup.itsPageColor->SetCMYK(1, nullptr, nullptr, 0, 0.2, 0.4, 0);
  const xCFStringHandler spotName = Str("Paper");
  setup.itsPageColor->SetSpotName(&spotName);
  setup.itsWidth = 453.5;
  setup.itsHeight = 226.75;
  setup.itsOrientation = 1;
  setup.itsPreviewMargins = 10;
  setup.itsGridSize = 2.5;
  setup.itsDefaultStrokeWeight = 0.05;
  // Brackets and a backslash are the characters a bracketed string must escape. The text is 12
  // characters long, with one backslash after the C++ escape, and that is the count expected in
  // the %DescriptionUnicode: key below.
  SetText(setup.itsDescription, "Series (A)\\1");

  DocInfoRecord info;
  InitDocInfoRecord(&info);
  info.SwatchListIsCollapsed = 1;
  info.SwatchLastListHeight = 120;
  info.SelectedLayer = 3;
  info.PageZoom = 66.666;
  info.OpenToView_Has = 1;
  info.OpenToView_Left = -10.5;
  info.OpenToView_Width = 300;
  info.OpenToView_Height = 200;
  info.OpenToView_GWindow_Top = 44;
  info.TwoWindowsOn = 1;
  info.CanvasAreaWidth = 999;  // not stored in the file

  static const char kHead[] = "\x00\x4F\xFF\x51 image bytes \r\n";
  // The length is passed because the data begins with a zero byte: built from the pointer alone,
  // the string would be empty. The returns and the percent-free filler must come back as bytes and
  // not as text.
  const std::string thumbnail = std::string(kHead, sizeof kHead - 1) + std::string(3000, 'x');
  SizedBlock plain = NewBlock(static_cast<int64_t>(thumbnail.size()));
  std::memcpy(plain, thumbnail.data(), thumbnail.size());
  SizedBlock compressed = CompressBlock(plain, 0, true, -1);
  DisposeBlock(plain);
  ASSERT_NE(compressed, nullptr);

  const std::string path = Path("info.native");
  // The first type is stored as it is given. The second is stored compressed and must come back
  // inflated, so both rounds compare the result with the same plain bytes.
  for (int32_t type : {kThumbnailJPEG2000, kThumbnailCompressed}) {
    const void* bytes = type == kThumbnailCompressed ? compressed : static_cast<const void*>(thumbnail.data());
    const int64_t length =
        type == kThumbnailCompressed ? GetBlockSize(compressed) : static_cast<int64_t>(thumbnail.size());
    MemoryText out;
    WriteFileHeader(&out.stream);
    WriteInfoBlock(&out.stream, 2, &setup, &info, bytes, length, type, kNativeFileVersion);
    WriteFileTrailer(&out.stream);
    const std::string text = out.Written();
    EXPECT_NE(text.find("\r%InfoExtraBegin\r%VersionSaved: 1.2.3\r%DescriptionUnicode: 12 <"), std::string::npos);
    EXPECT_NE(text.find("\r%PageColor_spotName: (Paper)\r%PageColor_spotNameUnicode: 5 <"), std::string::npos);
    WriteFileBytes(path, text);

    auto file = DataFile(path);
    XDocSetup readSetup;
    // Zeroed, so that a field the file does not carry can be told from one that was read:
    // CanvasAreaWidth must still be 0 below and not 999.
    DocInfoRecord readInfo{};
    SizedBlock readThumbnail = NewBlock(3);  // replaced and freed
    int32_t readType = 0;
    EXPECT_EQ(ReadDocumentHeader(file.get(), &readSetup, &readInfo, &readThumbnail, &readType), 0);
    EXPECT_FALSE(readSetup.DiffersFrom(&setup, nullptr));
    EXPECT_EQ(Text(readSetup.itsPageColor->itsSpotName), "Paper");
    // Every stored field came back: the record writes the same keys again.
    EXPECT_EQ(Visible(InfoKeys(readInfo)), Visible(InfoKeys(info)));
    EXPECT_EQ(readInfo.PageZoom, 66.666);
    EXPECT_EQ(readInfo.OpenToView_GWindow_Top, 44);
    EXPECT_EQ(readInfo.CanvasAreaWidth, 0);
    EXPECT_EQ(readType, type);
    ASSERT_NE(readThumbnail, nullptr);
    EXPECT_EQ(std::string(static_cast<const char*>(readThumbnail), static_cast<size_t>(GetBlockSize(readThumbnail))),
              thumbnail)
        << "type " << type;
    DisposeBlock(readThumbnail);

    // The same block read directly: the counts and the version.
    MemoryText in(text);
    double version = 0;
    int32_t layers = -1, elements = 0;
    // The answer is 1 although no set-up object is passed: it tells that the block has set-up
    // keys, not that they were stored anywhere. The layer count is the 2 given to the writer; the
    // text has no layer blocks, so the reader takes the key at its word.
    EXPECT_EQ(ReadInfoBlock(&in.stream, &version, &layers, &elements, nullptr, nullptr, nullptr, nullptr, nullptr,
                            nullptr),
              1);
    EXPECT_EQ(version, 5.5);
    EXPECT_EQ(layers, 2);
    EXPECT_EQ(elements, 0);
  }
  DisposeBlock(compressed);

  // A compressed thumbnail that does not inflate is dropped.
  WriteFileBytes(path,
                 "%%SpirelleFileFormat: 4.2 %InfoBegin %EFF: 5.5 %Width: 10 %InfoEnd %InfoExtraBegin "
                 "%DocThumbType: 4 %DocThumbLenght: 12 %DocThumbData: <0102030405060708090A0B0C> %InfoExtraEnd");
  auto file = DataFile(path);
  SizedBlock readThumbnail = nullptr;
  int32_t readType = 0;
  // A bad thumbnail does not fail the reading of the header: the result is 0 and the type is still
  // reported. A caller must therefore look at the block, and not at the type, to know whether
  // there is a picture.
  EXPECT_EQ(ReadDocumentHeader(file.get(), nullptr, nullptr, &readThumbnail, &readType), 0);
  EXPECT_EQ(readThumbnail, nullptr);
  EXPECT_EQ(readType, kThumbnailCompressed);
}

TEST_F(NativeFileTest, UnknownKeysAndOlderFormsOfTheInfoBlocks) {
  MemoryText in(
      "\r%InfoBegin\r%Frobnicate: 17\r%EFF: 5\r%PageSize: (Old \\(name\\))\r%DescriptionUnicodeLength: 2"
      "\r%DescriptionUnicodeString: <00480069>\r%LayersShown: 0\r%DocThumbLenght: 2\r%DocThumbData: <ABCD>"
      "\r%InfoEnd\r\r%InfoExtraBegin\r%VersionSaved: 0.9(beta)\r%NotesUnicode: 3 <0041 0042 0043>"
      "\r%OtherUnicodeName: 1 <0044>\r%DescriptionUnicode: 2 <004F004B>\r%InfoExtraEnd\r");
  XDocSetup setup;
  DocInfoRecord info;
  InitDocInfoRecord(&info);
  SizedBlock thumbnail = nullptr;
  double version = 0;
  // Unknown keys are passed over together with their values. The description comes here in the
  // older form, a length key and a separate string key, where <00480069> is two units of four hex
  // digits: "Hi".
  EXPECT_EQ(ReadInfoBlock(&in.stream, &version, nullptr, nullptr, nullptr, nullptr, &setup, &info, &thumbnail,
                          nullptr),
            1);
  EXPECT_EQ(version, 5);
  EXPECT_EQ(Text(setup.itsFormatName), "Old (name)");
  EXPECT_EQ(Text(setup.itsDescription), "Hi");
  EXPECT_EQ(info.LayersShown, 0);
  ASSERT_NE(thumbnail, nullptr);
  EXPECT_EQ(GetBlockSize(thumbnail), 2);
  // Reads on from where the info block ended on the same stream, so the two calls must come in
  // this order. The newer one-key form of the description then replaces "Hi" with "OK", and the
  // similar names %NotesUnicode: and %OtherUnicodeName: must not be taken for it.
  ReadInfoExtraBlock(&in.stream, &setup, &thumbnail, nullptr);
  EXPECT_EQ(Text(setup.itsDescription), "OK");
  EXPECT_EQ(GetBlockSize(thumbnail), 2);  // no thumbnail in the extra block: kept
  DisposeBlock(thumbnail);

  // A block without set-up keys answers 0; a missing block leaves the outputs.
  MemoryText noSetup("%InfoBegin %EFF: 5.5 %Layers: 4 %InfoEnd");
  int32_t layers = -1;
  EXPECT_EQ(ReadInfoBlock(&noSetup.stream, nullptr, &layers, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                          nullptr),
            0);
  EXPECT_EQ(layers, 4);
  MemoryText noBlock("%InfoExtraBegin %EFF: 5.5 %Layers: 4 %InfoExtraEnd");
  // Set back to -1, a value no count has, so that an untouched output can be told from one that
  // was read. The extra block holds the same keys but must not be taken for the info block.
  layers = -1;
  EXPECT_EQ(ReadInfoBlock(&noBlock.stream, nullptr, &layers, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                          nullptr),
            0);
  EXPECT_EQ(layers, -1);
}

TEST_F(NativeFileTest, TheLayerInformationBlockWritesOnlyWhatDiffersFromANewLayer) {
  XLayerInfoObj fresh;
  MemoryText plain;
  WriteLayerInfoBlock(&plain.stream, 0, 0, 0, &fresh);
  // Even a new layer's name is written: seven units of four hex digits each, from 004C for "L" to
  // 0031 for "1". Only an empty name leaves the key out, as the next case shows.
  EXPECT_EQ(Visible(plain.Written()), "|%LayerInfoBegin|%UnicodeName: 7 <004C006100790065007200200031>|%LayerInfoEnd|");

  XLayerInfoObj info;
  info.SetExpanded(1);
  info.SetEnabled(0);
  info.SetVisible(0);
  info.SetPreview(0);
  info.SetPrinting(0);
  info.SetDimmed(1);
  info.SetHasMultiLayerMasks(1);
  info.itsName->Clear();
  // Each colour component is compared by itself. The expected text has only the blue value, 0.75,
  // so 0.3 and 0.5 are what a new layer already holds for red and green.
  info.itsSelectionColor->SetRGB(0, nullptr, nullptr, 0.3, 0.5, 0.75);
  MemoryText out;
  WriteLayerInfoBlock(&out.stream, 12, 2, 1, &info);
  EXPECT_EQ(Visible(out.Written()),
            "|%LayerInfoBegin|%Elements: 12|%Setkas: 2|%Images: 1|%Expanded: 1|%Enabled: 0|%Visible: 0"
            "|%Preview: 0|%Printing: 0|%Dimmed: 1|%HasMultiLayerMasks: 1|%SelectionColor_B: 0.75|%LayerInfoEnd|");

  // Read back into information that held other values: reset first, so the
  // empty name comes back as the new layer's name.
  MemoryText in(out.Written());
  XLayerInfoObj read;
  // Gives the target a colour for which the text has no key. If the reader did not reset the
  // object first, this grey would stay and the comparison below would find a difference.
  read.itsLiveColor->SetGray(0, nullptr, nullptr, 0.5);
  int32_t elements = 0, setkas = 0, images = 0;
  EXPECT_TRUE(ReadLayerInfoBlock(&in.stream, &elements, &setkas, &images, &read));
  EXPECT_EQ(elements, 12);
  EXPECT_EQ(setkas, 2);
  EXPECT_EQ(images, 1);
  // The empty name was not written, so the reader falls back to the new layer's name. The source
  // gets that name too, or the comparison would fail on this one expected difference.
  info.itsName->Assign(fresh.itsName);
  EXPECT_FALSE(read.IsDifferent(&info));
  EXPECT_EQ(Text(read.itsName), "Layer 1");

  // Switches take the low byte; "%Name:" is the older name key.
  MemoryText old("%LayerInfoBegin %Visible: 256 %Dimmed: 513 %Name: (Back \\(old\\)) %LayerInfoEnd");
  // 256 is 0x100 with a low byte of 0, so the layer is hidden; 513 is 0x201 with a low byte of 1,
  // so it is dimmed. A plain test for non-zero would show the first layer.
  EXPECT_TRUE(ReadLayerInfoBlock(&old.stream, nullptr, nullptr, nullptr, &read));
  EXPECT_EQ(read.IsVisible(), 0);
  EXPECT_EQ(read.IsDimmed(), 1);
  EXPECT_EQ(Text(read.itsName), "Back (old)");
  // The one block has been used up by the call above, so a second read on the same stream finds
  // none and says so.
  EXPECT_FALSE(ReadLayerInfoBlock(&old.stream, &elements, nullptr, nullptr, &read));
}

TEST_F(NativeFileTest, AFileWithoutLayerBlocksIsReadAsOneLayer) {
  MemoryText in(Fixture("no_layer_blocks.native"));
  std::vector<NativeLayerEntry> layers;
  std::string next;
  double version = 0;
  EXPECT_EQ(ReadDocumentLayers(&in.stream,
                               [&](XFileReader* r, const NativeLayerEntry& e) {
                                 // The entry is copied for the checks after the walk, which use
                                 // only its counts and its flag. The name is reached through the
                                 // info pointer and is checked here, while the walk is still at
                                 // this layer.
                                 layers.push_back(e);
                                 char token[XFileReader::kTokenLimit + 1];
                                 // Takes one token from the walk's own reader to learn where the
                                 // callback starts to read. A result of 0 means that a token was
                                 // there.
                                 next = r->ReadToken(token, 0) == 0 ? token : "";
                                 EXPECT_EQ(Text(e.info->itsName), "Layer 1");
                               },
                               &version),
            1);
  EXPECT_EQ(version, 4.2);
  ASSERT_EQ(layers.size(), 1u);
  EXPECT_EQ(layers[0].counts.elements, 3);
  EXPECT_EQ(layers[0].counts.setkas, 1);
  EXPECT_EQ(layers[0].counts.images, 0);
  EXPECT_TRUE(layers[0].withoutLayerBlocks);
  EXPECT_EQ(next, "%ColorsBegin");  // the layer's blocks follow the colour list
}

TEST_F(NativeFileTest, TheLayerWalkFollowsTheLayerBlocksAndNeverRunsOn) {
  auto doc = OneEmptyLayerDocument();
  auto* second = new XGodFather();
  SetText(second->itsLayerInfo->itsName, "Top");
  second->itsLayerInfo->SetVisible(0);
  doc->itsLayers->Append(second);
  const std::string text = DocumentText(doc.get());

  std::vector<std::string> names;
  std::vector<int32_t> visible;
  auto collect = [&](XFileReader*, const NativeLayerEntry& e) {
    names.push_back(Text(e.info->itsName));
    visible.push_back(e.info->IsVisible());
    EXPECT_EQ(e.version, 5.5);
    EXPECT_FALSE(e.withoutLayerBlocks);
    EXPECT_EQ(e.counts.elements + e.counts.setkas + e.counts.images, 0);
  };
  // The callback reads nothing from the stream here, and the walk must still find the second layer
  // block by itself. Layers come in document order, the first appended one first.
  MemoryText in(text);
  EXPECT_EQ(ReadDocumentLayers(&in.stream, collect, nullptr), 2);
  EXPECT_EQ(names, (std::vector<std::string>{"Layer 1", "Top"}));
  EXPECT_EQ(visible, (std::vector<int32_t>{1, 0}));

  // A damaged count: the walk ends with the last layer block there is, and
  // negative record counts are none.
  std::string damaged = text;
  // Changes the claimed count from 2 to the largest 32-bit value. The walk must return the number
  // of layers it met, 2, and not loop on the claim.
  damaged.replace(damaged.find("%Layers: 2"), 10, "%Layers: 2147483647");
  // The find hits the first layer block only; the second stays without count keys. The callback
  // must see 0 for both, since -4 is turned into 0 and a missing key means 0.
  damaged.replace(damaged.find("%LayerInfoBegin"), 15, "%LayerInfoBegin %Elements: -4 %Images: -1");
  names.clear();
  MemoryText bad(damaged);
  EXPECT_EQ(ReadDocumentLayers(
                &bad.stream, [&](XFileReader*, const NativeLayerEntry& e) {
                  names.push_back(Text(e.info->itsName));
                  EXPECT_EQ(e.counts.elements, 0);
                  EXPECT_EQ(e.counts.images, 0);
                },
                nullptr),
            2);
  EXPECT_EQ(names.size(), 2u);
}

TEST_F(NativeFileTest, SavingOverALongerFileLeavesNothingBehindTheTrailer) {
  auto doc = OneEmptyLayerDocument();
  const std::string expected = Fixture("one_empty_layer.native");
  // Both ways of writing must cut the file to the new length: the temporary replaces the old file,
  // while the in-place save has to shorten it. The old content is made far longer than the
  // document so that any remainder shows up.
  for (bool useTemporary : {true, false}) {
    const std::string path = Path(useTemporary ? "through temporary.native" : "in place.native");
    std::string longer(200000, 'Z');
    longer += "%%EOF trailing junk";  // appended in place (see Fixture)
    WriteFileBytes(path, longer);
    const CFileSystemObject target = FileObject(path);
    EXPECT_EQ(WriteDocumentFile(&target, doc.get(), nullptr, 0, 0, useTemporary, nullptr), kDocumentWritten);
    EXPECT_EQ(Visible(ReadFileBytes(path)), Visible(expected)) << (useTemporary ? "temporary" : "in place");
  }
  // A new file.
  const std::string fresh = Path("new.native");
  const CFileSystemObject target = FileObject(fresh);
  EXPECT_EQ(WriteDocumentFile(&target, doc.get(), nullptr, 0, 0, true, nullptr), kDocumentWritten);
  EXPECT_EQ(ReadFileBytes(fresh), expected);
  // Only the three documents are in the folder: no temporary was left.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), std::filesystem::directory_iterator()),
            3);
}

TEST_F(NativeFileTest, AFailedSaveLeavesThePreviousFileAsItWas) {
  const std::string path = Path("kept.native");
  const std::string previous = Fixture("no_layer_blocks.native") + std::string(5000, '#');
  WriteFileBytes(path, previous);
  const CFileSystemObject target = FileObject(path);

  // A layer with an element while nothing can write element records.
  auto doc = OneEmptyLayerDocument();
  auto* curve = new XCurve();
  // The layer list counts from 1, so this is the only layer. The curve makes it non-empty, and its
  // records cannot be written because no services are installed yet.
  curve->AttachToAncestor(doc->itsLayers->GetItem(1), nullptr);
  EXPECT_EQ(WriteDocumentFile(&target, doc.get(), nullptr, 0, 0, true, nullptr), kDocumentNotWrittenTargetKept);
  EXPECT_EQ(ReadFileBytes(path), previous);
  // An in-place save has no temporary to protect the old file. The unchanged bytes show that the
  // layer is refused before the old content is given up.
  EXPECT_EQ(WriteDocumentFile(&target, doc.get(), nullptr, 0, 0, false, nullptr), kDocumentNotWrittenTargetKept);
  EXPECT_EQ(ReadFileBytes(path), previous);

  // The element records answer for the layer: the layout wraps their blocks.
  LayerRecordServices services;
  // The setka count is left alone and stays 0, which is why the expected text below has no
  // %Setkas: key.
  services.CountLayerRecords = [](const XGodFather*, ElementExportCounts* counts) {
    counts->elements = 2;
    counts->images = 1;
  };
  services.WriteLayerRecords = [](XFileReader* w, const XGodFather*, const ElementExportCounts& counts) {
    // The two numbers after a text are the characters written before and after it: 13 is a
    // carriage return and 0 is none. The three calls together give "\r%ElementsBegin
    // 2\r%ElementsEnd\r".
    w->WriteText("%ElementsBegin", 13, 0);
    w->WriteNumber(' ', 0, 10, counts.elements);
    w->WriteText("%ElementsEnd", 13, 13);
  };
  InstallLayerRecordServices(services);
  const std::string text = DocumentText(doc.get());
  EXPECT_NE(text.find("\r%LayerInfoBegin\r%Elements: 2\r%Images: 1\r%UnicodeName: 7 <004C006100790065007200200031>"
                      "\r%LayerInfoEnd\r\r%ElementsBegin 2\r%ElementsEnd\r\r%LayerEnd\r"),
            std::string::npos)
      << Visible(text);

  // The replacement fails at its last step.
  SetFileReplacerRenameFunction([](const char*, const char*) {
    errno = EIO;
    return -1;
  });
  // The layer services are still installed, so the document itself can be written now and the
  // result comes from the rename alone. The folder count below shows that the finished temporary
  // was removed again.
  EXPECT_EQ(WriteDocumentFile(&target, doc.get(), nullptr, 0, 0, true, nullptr), kDocumentNotWrittenTargetKept);
  EXPECT_EQ(ReadFileBytes(path), previous);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), std::filesystem::directory_iterator()),
            1);

  // No folder to write into.
  const CFileSystemObject nowhere = FileObject(Path("no folder/doc.native"));
  EXPECT_EQ(WriteDocumentFile(&nowhere, doc.get(), nullptr, 0, 0, true, nullptr), kDocumentNotWrittenNoTarget);
}

// The step of a write that fails in the test below.
std::atomic<int32_t> gFailingStep{-1};
// The hook receives nothing but the step, so the test passes its choice through the global.
// Returning true makes that step fail; -1 is the value for no failure.
bool FailAtChosenStep(FileReplacerStep step) { return static_cast<int32_t>(step) == gFailingStep.load(); }

TEST_F(NativeFileTest, AFailureAtAnyStepOfASaveLeavesThePreviousFileOrNoFile) {
  auto doc = OneEmptyLayerDocument();
  const std::string path = Path("kept.native");
  const std::string previous = Fixture("no_layer_blocks.native") + std::string(5000, '#');
  const CFileSystemObject target = FileObject(path);
  auto filesInFolder = [&] {
    return std::distance(std::filesystem::directory_iterator(dir.Path()), std::filesystem::directory_iterator());
  };
  // Creating or opening the temporary: the target cannot be prepared (-3,
  // alert 725); later steps: the target is still there (-2, alert 704).
  struct Row {
    FileReplacerStep step;
    int32_t overOldFile;
    const char* what;
  };
  const Row rows[] = {
      {FileReplacerStep::kCreate, kDocumentNotWrittenNoTarget, "create"},
      {FileReplacerStep::kOpen, kDocumentNotWrittenNoTarget, "open"},
      {FileReplacerStep::kFlush, kDocumentNotWrittenTargetKept, "deliver the buffer"},
      {FileReplacerStep::kSync, kDocumentNotWrittenTargetKept, "sync"},
      {FileReplacerStep::kRename, kDocumentNotWrittenTargetKept, "rename"},
  };
  SetFileReplacerFaultFunction(FailAtChosenStep);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    gFailingStep = static_cast<int32_t>(row.step);
    // Written anew in every round, because the second half of the loop removes the file.
    WriteFileBytes(path, previous);
    EXPECT_EQ(WriteDocumentFile(&target, doc.get(), nullptr, 0, 0, true, nullptr), row.overOldFile);
    EXPECT_EQ(ReadFileBytes(path), previous);
    EXPECT_EQ(filesInFolder(), 1);  // no temporary left
    // A first save, written in place: no half-written file is left either.
    std::filesystem::remove(path);
    // A first save has no older file to replace and so no rename that could fail. That row is
    // checked over an old file only.
    if (row.step != FileReplacerStep::kRename) {
      // Without an earlier file there is no target to keep, so flush and sync, which answer
      // kDocumentNotWrittenTargetKept above, answer kDocumentNotWrittenNoTarget here.
      EXPECT_EQ(WriteDocumentFile(&target, doc.get(), nullptr, 0, 0, true, nullptr), kDocumentNotWrittenNoTarget);
      EXPECT_FALSE(std::filesystem::exists(path));
      EXPECT_EQ(filesInFolder(), 0);
    }
  }
  // Switches the chosen failure off, so that in the next part only the size limit can stop a
  // write.
  gFailingStep = -1;

  // The bytes themselves cannot all be written (the file size limit: the
  // system refuses the write) at the first byte and half way.
  WriteFileBytes(path, previous);
  const std::string whole = DocumentText(doc.get());
  struct rlimit limit {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
  // By default this signal ends the process when a write goes past the limit. Ignored, it lets the
  // write return an error that the save can handle.
  const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
  for (rlim_t cap : {rlim_t{0}, static_cast<rlim_t>(whole.size() / 2)}) {
    SCOPED_TRACE(cap);
    struct rlimit capped = limit;
    // Only the soft limit is lowered. The hard limit stays as it was, so the process may raise the
    // soft one again without special rights.
    capped.rlim_cur = cap;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &capped), 0);
    const int32_t result = WriteDocumentFile(&target, doc.get(), nullptr, 0, 0, true, nullptr);
    // The limit goes back before anything is checked, because it holds for every file the process
    // writes, including a report from the test framework. For the same reason the result is kept
    // in a variable first.
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    EXPECT_EQ(result, kDocumentNotWrittenTargetKept);
    EXPECT_EQ(ReadFileBytes(path), previous);
    EXPECT_EQ(filesInFolder(), 1);
  }
  std::signal(SIGXFSZ, oldSignal);
  // With every step working the save goes through.
  EXPECT_EQ(WriteDocumentFile(&target, doc.get(), nullptr, 0, 0, true, nullptr), kDocumentWritten);
  EXPECT_EQ(ReadFileBytes(path), whole);
}

TEST_F(NativeFileTest, DamagedAndCutTextsEndInAResultOrTheErrorPathNeverACrash) {
  // A document with everything the readers take, cut at every length and
  // with single bytes changed.
  XDocSetup setup;
  SetText(setup.itsDescription, "Cut");
  DocInfoRecord info;
  InitDocInfoRecord(&info);
  MemoryText out;
  WriteFileHeader(&out.stream);
  const std::string thumbnail(64, '\x5A');
  WriteInfoBlock(&out.stream, 1, &setup, &info, thumbnail.data(), 64, kThumbnailJPEG2000, kNativeFileVersion);
  WriteLayerBegin(&out.stream);
  XLayerInfoObj layer;
  WriteLayerInfoBlock(&out.stream, 1, 0, 0, &layer);
  WriteLayerEnd(&out.stream);
  WriteFileTrailer(&out.stream);
  // The colour list follows the trailer, so one text serves all the readers. Each of them searches
  // for its own block from the start of its stream.
  const std::string text = out.Written() + Fixture("colour_list.native");

  auto readAll = [](const std::string& bytes) {
    try {
      MemoryText a(bytes);
      ReadFileVersion(&a.stream);
      MemoryText b(bytes);
      XDocSetup s;
      DocInfoRecord r;
      // Frees the block also when a reader leaves by an exception, which many of the cut texts are
      // expected to cause.
      struct Thumbnail {
        ~Thumbnail() { DisposeBlock(block); }
        SizedBlock block = nullptr;
      } t;
      ReadInfoBlock(&b.stream, nullptr, nullptr, nullptr, nullptr, nullptr, &s, &r, &t.block, nullptr);
      ReadInfoExtraBlock(&b.stream, &s, &t.block, nullptr);
      // The text holds 64 thumbnail bytes, so neither a cut nor a changed length digit may lead to
      // a larger block.
      EXPECT_LE(GetBlockSize(t.block), 64);
      MemoryText c(bytes);
      ReadDocumentLayers(&c.stream, [](XFileReader*, const NativeLayerEntry& e) { EXPECT_GE(e.counts.elements, 0); },
                         nullptr);
      MemoryText d(bytes);
      auto* list = new CPtrArray<xGradient_or_xColor>();
      const int32_t result = ReadColorList(&d.stream, list, true);
      EXPECT_TRUE(result >= -1 && result <= 1);
      list->DeleteAll();
      delete list;
    } catch (int32_t code) {
      // Malformed data ends a read through the error path.
      EXPECT_EQ(code, kMalformedDataError);
    }
  };
  // The bound is inclusive: the first round reads an empty text and the last one the whole,
  // undamaged text.
  for (size_t n = 0; n <= text.size(); ++n) readAll(text.substr(0, n));
  for (size_t i = 0; i < text.size(); i += 7) {
    std::string changed = text;
    // An exclusive or with a non-zero value changes the byte in every case. A "%" (0x25) becomes
    // "~" (0x7E), which spoils a key, and a "0" (0x30) becomes "k" (0x6B), which spoils a number.
    // Every seventh byte keeps the number of rounds down.
    changed[i] = static_cast<char>(changed[i] ^ 0x5B);
    readAll(changed);
  }

  // A thumbnail that claims far more bytes than there are takes only those
  // there are.
  MemoryText big("%InfoBegin %DocThumbLenght: 999999999999 %DocThumbData: <0102 03> %InfoEnd");
  SizedBlock t = nullptr;
  ReadInfoBlock(&big.stream, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &t, nullptr);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(GetBlockSize(t), 3);
  DisposeBlock(t);
}

}  // namespace
