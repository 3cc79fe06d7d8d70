// The preferences' palette and template-folder lists over a temporary tree:
// adding with the duplicate and validity tests and unique names, removal
// refused for the application's own palettes, the arrow keys, the in-use
// box, drops of files (as a file manager's URI list brings them) and of the
// list's own rows, and records the list did not hand out.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/FolderLists.h"
#include "foundation/AppServices.h"
#include "foundation/FileSystemObject.h"
#include "foundation/OfferedItems.h"
#include "foundation/PtrArray.h"
#include "framework/DragEntries.h"
#include "framework/EventModifiers.h"
#include "framework/FolderInfo.h"
#include "host/DragData.h"
#include "host/Launch.h"
#include "tests/framework/AppFixture.h"
#include "tests/framework/ViewTestSupport.h"
#include "tests/support/TempDir.h"
#include "widgets/Appearance.h"

namespace {

namespace fs = std::filesystem;

class Recorder : public CBureaucrat {
 public:
  Recorder() : CBureaucrat(nullptr) {}
  bool DoCommand(CommandNumber command, void*) override {
    commands.push_back(command);
    return true;
  }
  std::vector<CommandNumber> commands;
};

constexpr int32_t kLeave = 12111, kSelect = 12112, kThird = 12113, kRemove = 12102;

std::string Uri(const fs::path& p) {
  return "file://" + p.string();
}

class FolderListsTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    InstallAppearanceModule();
    root = std::make_unique<TestRootView>(300, 400);
    base = dir.Path();
    fs::create_directories(base / "app" / "Templates" / "More");
    fs::create_directories(base / "user" / "Templates");
    fs::create_directories(base / "one");
    fs::create_directories(base / "two");
    fs::create_directories(base / "drop");
    Palette(base / "app" / "Bundled.csv");
    Palette(base / "one" / "Inks.csv");
    Palette(base / "two" / "Inks.csv");
    for (const char* name : {"p1.csv", "p2.csv", "p3.csv"}) Palette(base / "drop" / name);
    std::ofstream(base / "empty.csv", std::ios::binary) << "Name,Gray\r\n";
    SetFolderListPlaces(FolderListPlaces{(base / "app").string(), (base / "app" / "Templates").string(),
                                         (base / "user" / "Templates").string()});
    palettes = new XSwatchPalettesList(root.get(), &recorder, 300, 0, 0, 0, 5, 5);
    palettes->SetCommands(kLeave, kSelect, kThird, kRemove);
    palettes->SetItems(&paletteItems);
    templates = new XTemplatesFoldersList(root.get(), &recorder, 300, 0, 0, 0, 5, 5);
    templates->SetCommands(12211, 12212, 12213, 12210);
    templates->SetItems(&folderItems);
  }
  void TearDown() override {
    root.reset();
    paletteItems.DeleteAll();
    folderItems.DeleteAll();
    SetFolderListPlaces(FolderListPlaces{});
    AppTest::TearDown();
  }
  static void Palette(const fs::path& p) { std::ofstream(p, std::ios::binary) << "Name,Gray\r\nMid,50\r\n"; }
  static CFileSystemObject File(const fs::path& p) {
    CFileSystemObject f;
    f.SetFromPOSIXPath(p.string().c_str());
    return f;
  }
  int32_t Add(XSwatchPalettesList* list, const fs::path& p, int32_t position = 0) {
    CFileSystemObject f = File(p);
    if (position == 0) position = list->GetItems()->GetCount() + 1;
    return list->InsertNewItem(&f, position);
  }
  static std::vector<std::string> Names(CPtrArray<XFolderInfo>* items) {
    std::vector<std::string> names;
    for (int32_t i = 1; i <= items->GetCount(); ++i) {
      xCFStringHandler n;
      items->GetItem(i)->GetShownNameForDisplay(&n);
      names.push_back(n.GetCFString().ToUTF8());
    }
    return names;
  }
  void Key(XSwatchPalettesList* list, uint16_t c) {
    KeyEventRecord key;
    key.firstCharacter = c;
    EventModifiers none;
    list->DoKeyDown(&key, &none);
  }
  // A file manager's drag of the files, as the program reads it.
  static DragEntryList* UriDrag(const std::vector<fs::path>& files) {
    host::DragPayload payload;
    std::string text;
    for (const fs::path& f : files) text += Uri(f) + "\r\n";
    payload.entries.push_back({1, "text/uri-list", std::vector<uint8_t>(text.begin(), text.end())});
    return ReadDragEntries(payload);
  }
  // The point in the upper or lower half of the row.
  static IntPoint InRow(int32_t row, bool upper) {
    return IntPoint{kFolderListRowHeight * row + (upper ? 3 : 14), 60};
  }
  // Drops every item of the drag as the window does: the last item first.
  void Drop(XSwatchPalettesList* list, DragEntryList* entries, const IntPoint& at) {
    list->DragEntered(entries);
    list->DragMoved(entries, at);
    list->DragExited(true);
    for (int32_t item = GetDragItemCount(entries); item >= 1; --item)
      list->ReceiveDropItem(entries, item, false, at);
  }

  testsupport::TempDir dir;
  fs::path base;
  std::unique_ptr<TestRootView> root;
  Recorder recorder;
  CPtrArray<XFolderInfo> paletteItems, folderItems;
  XSwatchPalettesList* palettes = nullptr;
  XTemplatesFoldersList* templates = nullptr;
};

TEST_F(FolderListsTest, AddingTestsForDuplicatesAndPalettesAndMakesNamesUnique) {
  EXPECT_EQ(Add(palettes, base / "one" / "Inks.csv"), 0);
  EXPECT_EQ(Add(palettes, base / "app" / "Bundled.csv"), 0);
  EXPECT_EQ(palettes->GetSelection(), 1);
  // The same file again: that entry selected, alert 736, nothing added.
  EXPECT_EQ(Add(palettes, base / "one" / "Inks.csv"), 2);
  EXPECT_EQ(palettes->GetSelection(), 0);
  EXPECT_EQ(app->alertIds, std::vector<int32_t>{kAlertPaletteListed});
  // The same name from another folder: the word separator and 1 before
  // the extension.
  EXPECT_EQ(Add(palettes, base / "two" / "Inks.csv"), 0);
  EXPECT_EQ(Names(&paletteItems), (std::vector<std::string>{"Inks.csv", "Bundled.csv", "Inks 1.csv"}));
  // Not palettes: a folder, a missing file, a file with no colours, a
  // device (never read).
  app->alertIds.clear();
  EXPECT_NE(Add(palettes, base / "drop"), 0);
  EXPECT_NE(Add(palettes, base / "missing.csv"), 0);
  EXPECT_NE(Add(palettes, base / "empty.csv"), 0);
  EXPECT_NE(Add(palettes, "/dev/zero"), 0);
  EXPECT_EQ(app->alertIds, std::vector<int32_t>(4, kAlertPaletteInvalid));
  EXPECT_EQ(paletteItems.GetCount(), 3);

  // Template folders: only existing folders, alert 737 for a listed one.
  app->alertIds.clear();
  EXPECT_EQ(Add(templates, base / "one"), 0);
  EXPECT_EQ(Add(templates, base / "one" / "Inks.csv"), -1);
  EXPECT_EQ(Add(templates, base / "one"), 2);
  EXPECT_EQ(app->alertIds, std::vector<int32_t>{kAlertTemplateFolderListed});
}

TEST_F(FolderListsTest, RemovalSparesTheApplicationsOwnEntries) {
  // An empty list: handled, nothing happens.
  EXPECT_TRUE(palettes->DoCommand(kRemove));
  Add(palettes, base / "app" / "Bundled.csv");
  Add(palettes, base / "one" / "Inks.csv");
  palettes->SelectIndex(0, false, false);
  Key(palettes, kCharBackspace);
  palettes->DoCommand(kRemove);
  EXPECT_EQ(paletteItems.GetCount(), 2) << "the bundled palette stays";
  palettes->SelectIndex(1, false, false);
  recorder.commands.clear();
  Key(palettes, 8);
  EXPECT_EQ(Names(&paletteItems), std::vector<std::string>{"Bundled.csv"});
  EXPECT_EQ(palettes->GetSelection(), -1);
  EXPECT_EQ(recorder.commands, std::vector<CommandNumber>{kSelect});

  // Template folders: the built-in one, one inside it and the user's stay.
  for (const fs::path& p : {base / "app" / "Templates", base / "app" / "Templates" / "More",
                            base / "user" / "Templates", base / "two"})
    Add(templates, p);
  for (int32_t i = 0; i < 3; ++i) {
    templates->SelectIndex(i, false, false);
    templates->DoCommand(12210);
  }
  EXPECT_EQ(folderItems.GetCount(), 4);
  templates->SelectIndex(3, false, false);
  templates->DoCommand(12210);
  EXPECT_EQ(folderItems.GetCount(), 3);
}

TEST_F(FolderListsTest, ArrowsMoveTheSelectionWithBothNotices) {
  for (const char* name : {"p1.csv", "p2.csv", "p3.csv"}) Add(palettes, base / "drop" / name);
  palettes->SelectIndex(-1, false, false);
  recorder.commands.clear();
  Key(palettes, kCharUpArrow);  // no selection: the last
  EXPECT_EQ(palettes->GetSelection(), 2);
  EXPECT_EQ(recorder.commands, std::vector<CommandNumber>{kSelect});
  Key(palettes, kCharDownArrow);  // at the last: nothing
  EXPECT_EQ(palettes->GetSelection(), 2);
  Key(palettes, kCharUpArrow);
  EXPECT_EQ(palettes->GetSelection(), 1);
  EXPECT_EQ(recorder.commands, (std::vector<CommandNumber>{kSelect, kLeave, kSelect}));
  palettes->SelectIndex(-1, false, false);
  Key(palettes, kCharDownArrow);
  EXPECT_EQ(palettes->GetSelection(), 0);
}

TEST_F(FolderListsTest, TheInUseBoxTogglesOnlyAnExistingFile) {
  Add(palettes, base / "one" / "Inks.csv");
  Add(palettes, base / "two" / "Inks.csv");
  palettes->SelectIndex(-1, false, false);
  fs::remove(base / "two" / "Inks.csv");
  EventModifiers click;
  click.clickCount = 1;
  palettes->DoClick(IntPoint{5, 10}, &click);  // row 0, inside the box zone
  EXPECT_EQ(paletteItems.GetItem(1)->GetMiscFlag(), 1);
  EXPECT_EQ(palettes->GetSelection(), -1);
  palettes->DoClick(IntPoint{5, 10}, &click);
  EXPECT_EQ(paletteItems.GetItem(1)->GetMiscFlag(), 0);
  palettes->DoClick(IntPoint{kFolderListRowHeight + 5, 10}, &click);  // the missing file
  EXPECT_EQ(paletteItems.GetItem(2)->GetMiscFlag(), 0);
  // Outside the zone (16 is past it) the row is selected.
  palettes->DoClick(IntPoint{kFolderListRowHeight + 5, 16}, &click);
  EXPECT_EQ(palettes->GetSelection(), 1);
}

TEST_F(FolderListsTest, DroppedFilesKeepTheirOrderBetweenTwoRows) {
  Add(palettes, base / "one" / "Inks.csv");
  Add(palettes, base / "app" / "Bundled.csv");
  DragEntryList* drag =
      UriDrag({base / "drop" / "p1.csv", base / "drop" / "p2.csv", base / "drop" / "p3.csv"});
  ASSERT_EQ(GetDragItemCount(drag), 3);
  EXPECT_TRUE(palettes->AcceptsDragEntries(drag));
  // The lower half of row 0: between the two rows.
  Drop(palettes, drag, InRow(0, false));
  EXPECT_EQ(Names(&paletteItems),
            (std::vector<std::string>{"Inks.csv", "p1.csv", "p2.csv", "p3.csv", "Bundled.csv"}));
  EXPECT_EQ(palettes->GetSelection(), 1) << "the last inserted, the first dragged";
  DeleteDragEntryList(drag);

  // A folder with palette files is not accepted alone; with a palette it
  // gives alert 705 and only the palette is added.
  DragEntryList* folder = UriDrag({base / "drop"});
  EXPECT_FALSE(palettes->AcceptsDragEntries(folder));
  DeleteDragEntryList(folder);
  Palette(base / "p4.csv");
  DragEntryList* mixed = UriDrag({base / "drop", base / "p4.csv"});
  EXPECT_TRUE(palettes->AcceptsDragEntries(mixed));
  app->alertIds.clear();
  Drop(palettes, mixed, InRow(4, false));
  EXPECT_EQ(app->alertIds, std::vector<int32_t>{kAlertPaletteInvalid});
  EXPECT_EQ(Names(&paletteItems).back(), "p4.csv");
  DeleteDragEntryList(mixed);
}

TEST_F(FolderListsTest, AnOwnRowMovesWhereItIsDroppedAndForeignRecordsAreRefused) {
  for (const char* name : {"p1.csv", "p2.csv", "p3.csv"}) Add(palettes, base / "drop" / name);
  palettes->SelectIndex(0, false, false);
  DragSession session;
  InitDragSession(&session);
  ASSERT_TRUE(palettes->ProvideDragData(&session, InRow(0, true), nullptr));
  DragEntryList* own = session.entries;
  ASSERT_NE(palettes->OwnEntryOf(own, 1), nullptr);
  const std::vector<std::string> before = Names(&paletteItems);
  // Onto its own row, or just above the row below it: nothing.
  for (const IntPoint& at : {InRow(0, true), InRow(0, false), InRow(1, true)}) {
    palettes->DragEntered(own);
    palettes->DragMoved(own, at);
    EXPECT_EQ(palettes->GetDropTarget(), nullptr);
    Drop(palettes, own, at);
    EXPECT_EQ(Names(&paletteItems), before);
  }
  // The middle row just below the row above it: nothing either.
  palettes->SelectIndex(1, false, false);
  DragSession middle;
  InitDragSession(&middle);
  ASSERT_TRUE(palettes->ProvideDragData(&middle, InRow(1, true), nullptr));
  Drop(palettes, middle.entries, InRow(0, false));
  EXPECT_EQ(Names(&paletteItems), before);
  FreeDragSession(&middle);
  // Below the last row: moved there and selected.
  palettes->DragMoved(own, InRow(2, false));
  EXPECT_EQ(palettes->GetDropTarget(), paletteItems.GetItem(3));
  EXPECT_FALSE(palettes->IsMarkerAbove());
  Drop(palettes, own, InRow(2, false));
  EXPECT_EQ(Names(&paletteItems), (std::vector<std::string>{"p2.csv", "p3.csv", "p1.csv"}));
  EXPECT_EQ(palettes->GetSelection(), 2);

  // The same record is not an entry of another list; a forged record of
  // another process and one of this process naming no offer are refused.
  EXPECT_EQ(templates->OwnEntryOf(own, 1), nullptr);
  OfferRecord record;
  std::memcpy(&record, FindDragItemBytes(own, 1, kFolderListDragType)->data(), sizeof record);
  for (OfferRecord forged : {OfferRecord{record.token, record.processID + 1, record.kind},
                             OfferRecord{record.token + 1, record.processID, record.kind}}) {
    DragEntryList* list = nullptr;
    AddDragEntry(&list, 0, nullptr, kFolderListDragType, &forged, sizeof forged);
    EXPECT_EQ(palettes->OwnEntryOf(list, 1), nullptr);
    EXPECT_FALSE(palettes->AcceptsDragEntries(list));
    EXPECT_EQ(palettes->ReceiveDropItem(list, 1, false, InRow(0, true)), -1);
    DeleteDragEntryList(list);
  }
  EXPECT_EQ(paletteItems.GetCount(), 3);
  FreeDragSession(&session);
}

TEST_F(FolderListsTest, ADoubleClickOpensOnlyTheUsersTemplatesFolder) {
  static std::vector<std::string> opened;
  opened.clear();
  host::SetFileOpener([](const std::string& path, const std::string&) {
    opened.push_back(path);
    return 0;
  });
  Add(palettes, base / "one" / "Inks.csv");
  Add(templates, base / "app" / "Templates");
  Add(templates, base / "user" / "Templates");
  EventModifiers once, twice;
  once.clickCount = 1;
  twice.clickCount = 2;
  auto doubleClick = [&](XSwatchPalettesList* list, int32_t row) {
    list->SelectIndex(-1, false, false);
    list->DoClick(IntPoint{kFolderListRowHeight * row + 5, 60}, &once);
    list->DoClick(IntPoint{kFolderListRowHeight * row + 5, 60}, &twice);
  };
  doubleClick(palettes, 0);
  doubleClick(templates, 0);
  EXPECT_TRUE(opened.empty());
  doubleClick(templates, 1);
  EXPECT_EQ(opened, std::vector<std::string>{(base / "user" / "Templates").string()});
  host::SetFileOpener(nullptr);
}

}  // namespace
