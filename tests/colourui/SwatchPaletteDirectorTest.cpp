// A swatch palette window on the headless backend: which files build a
// window, the filter and the closest-swatch command, the default palette's
// mark moving between windows, the record kept for the next start, and the
// export's name and table.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>

#include "colourui/ColorMixerDirector.h"
#include "colourui/ColorMixerLinks.h"
#include "colourui/SwatchPaletteDirector.h"
#include "host/Keyboard.h"
#include "widgets/DecorativePanes.h"
#include "widgets/DialogTextWButton.h"
#include "widgets/IconTextButton.h"
#include "inspector/InspectorShell.h"
#include "foundation/DataFile.h"
#include "foundation/FileSystemObject.h"
#include "foundation/StringHandler.h"
#include "framework/PopupMenu.h"
#include "framework/ViewBridge.h"
#include "platform/XNSView.h"
#include "platform/XNSWindow.h"
#include "framework/Window.h"
#include "framework/WindowBridge.h"
#include "output/PaletteImport.h"
#include "tests/framework/AppFixture.h"
#include "tests/support/TempDir.h"
#include "widgets/Appearance.h"
#include "widgets/ArrowPopupPane.h"
#include "widgets/DialogTextWButton.h"

namespace {

// The application's side as the windows reach it, recorded.
class RecordingShell : public SwatchPaletteShell {
 public:
  bool HasDefaultPalette() override { return hasDefault; }
  // While defaultPath is empty no file counts as the default, whatever Path gives for it;
  // otherwise files are matched by their full path, not by object.
  bool IsDefaultPalette(const CFileSystemObject* file) override {
    return !defaultPath.empty() && Path(file) == defaultPath;
  }
  void SetDefaultPalette(const CFileSystemObject* file) override { defaultPath = Path(file); }
  // Records are keyed by path, so keeping the same file again overwrites its earlier placement and
  // options instead of adding a second record.
  void KeepOpenedPalette(const CFileSystemObject* file, const CWindowPlacement& placement,
                         const ColorsListOptions& options) override {
    kept[Path(file)] = {placement, options};
  }
  // Erasing a path that was not kept does nothing, so this may come for a file without a record.
  void ForgetOpenedPalette(const CFileSystemObject* file) override { kept.erase(Path(file)); }
  void PaletteWindowClosed(const CFileSystemObject* file) override { closed.push_back(Path(file)); }
  // Answers what the test put in defaultWindow. SetDefaultPalette stores only the path, so a test
  // that needs a window found here has to set it by hand.
  XColorPalleteDirector* FindDefaultPaletteWindow() override { return defaultWindow; }

  // A null file is allowed: the string then stays as it was constructed and no path is asked for.
  static std::string Path(const CFileSystemObject* file) {
    xCFStringHandler path;
    if (file != nullptr) file->GetPOSIXPath(&path, false);
    return path.GetCFString().ToUTF8();
  }
  bool hasDefault = true;
  std::string defaultPath;
  XColorPalleteDirector* defaultWindow = nullptr;
  struct Kept {
    CWindowPlacement placement;
    ColorsListOptions options;
  };
  // Reading with operator[] adds an empty record for a missing path, so the tests assert
  // count(path) before they look at placement or options.
  std::map<std::string, Kept> kept;
  std::vector<std::string> closed;
};

// Takes the place of a director's actions pop-up and keeps the last state reported for each
// command. The title setters are empty because the tests look only at enabled and checked.
class RecordingMenu : public SwatchCommandMenu {
 public:
  void EnableMenuCommand(int32_t c, bool on) override { enabled[c] = on; }
  void CheckMenuCommand(int32_t c) override { checked[c] = true; }
  void UncheckMenuCommand(int32_t c) override { checked[c] = false; }
  void SetMenuItemTitleFromResource(int32_t, int32_t, int32_t) override {}
  void SetMenuItemTitle(int32_t, const xCFStringHandler*) override {}
  std::map<int32_t, bool> enabled, checked;
};

class SwatchPaletteDirectorTest : public AppTest {
 protected:
  // The bridges and the appearance module go in after the base fixture and before a test opens its
  // first window.
  void SetUp() override {
    AppTest::SetUp();
    InstallViewBridge();
    InstallWindowBridge();
    InstallAppearanceModule();
    SetSwatchPaletteShell(&shell);
  }
  // Undoes the set-up from the outside in. The shell is withdrawn first, so the directors are
  // destroyed with no shell registered; the windows go before the services installed for them, and
  // the base fixture comes last. Deleting gColorMixer is harmless while it is null, as in a test
  // that made no mixer.
  void TearDown() override {
    SetSwatchPaletteShell(nullptr);
    windows.clear();
    RemoveColorMixerLinks();
    delete gColorMixer;
    InstallAppearanceServices(nullptr);
    InstallWindowBridgeServices(nullptr);
    InstallViewBridgeServices(nullptr);
    AppTest::TearDown();
  }
  CFileSystemObject Write(const std::string& name, const std::string& bytes) {
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before its path is handed on. Binary mode keeps \r and \n as given, and a name used again
    // replaces the old contents.
    std::ofstream(dir / name, std::ios::binary) << bytes;
    CFileSystemObject f;
    f.SetFromPOSIXPath((dir / name).string().c_str());
    return f;
  }
  // A window on the file: the loading's result, the director kept.
  int32_t Open(const CFileSystemObject& file, XColorPalleteDirector** out = nullptr) {
    auto director = std::make_unique<XColorPalleteDirector>(app.get(), nullptr);
    const int32_t result = director->LoadPaletteFile(&file, 0, true, true, false);
    if (out != nullptr) *out = director.get();
    // The director is kept even when loading failed, so a test can still ask it for its window and
    // file. The raw pointer in out stays valid until TearDown clears the list.
    windows.push_back(std::move(director));
    return result;
  }
  static std::string Bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  RecordingShell shell;
  testsupport::TempDir dir;
  std::vector<std::unique_ptr<XColorPalleteDirector>> windows;
  // Components run from 0 to 255 here, so 127.5 is a half. All three names begin with S but only
  // Sand contains "Sa", which the filter test relies on. The lines end in \n, while the export
  // writes \r\n.
  const std::string kThree = "Name,R,G,B\nSky,127.5,63.75,255\nSea,0,0,128\nSand,255,230,180\n";
};

// Each case rewrites p.csv and opens it in a new director. A window and a palette file must both
// be present for kPaletteRead and both absent for the other two results.
TEST_F(SwatchPaletteDirectorTest, OnlyAFileThatGivesSwatchesBuildsAWindow) {
  const struct {
    const char* what;
    std::string bytes;
    int32_t result;
  } cases[] = {
      {"three colours", kThree, kPaletteRead},
      {"a table without rows", "Name,R,G,B\n", kPaletteNothingRead},
      {"a recognised native file without colours",
       "\r%%SpirelleFileFormat: 4.2\r%InfoBegin\r%EFF: 5.5\r%InfoEnd\r%ColorsBegin\r%ColorsEnd\r%%EOF\r",
       kPaletteNothingRead},
      {"plain text", "no colours\n", kPaletteNotRecognised},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    XColorPalleteDirector* director = nullptr;
    EXPECT_EQ(Open(Write("p.csv", c.bytes), &director), c.result);
    EXPECT_EQ(director->GetWindow() != nullptr, c.result == kPaletteRead);
    EXPECT_EQ(director->GetPaletteFile() != nullptr, c.result == kPaletteRead);
    // The count and title are asked for only here, because GetWindow() is null for the other
    // results.
    if (c.result == kPaletteRead) {
      EXPECT_EQ(director->GetSwatchCount(), 3);
      xCFStringHandler title;
      director->GetWindow()->GetTitle(&title);
      EXPECT_EQ(title.GetCFString().ToUTF8(), "p.csv");
    }
  }
}

// Runs one director through a series of filter texts, so each step also shows that the list
// recovers from the step before: after "zzz" leaves 0 swatches, the empty text brings back all 3
// and enables the command again.
TEST_F(SwatchPaletteDirectorTest, TheFilterNarrowsTheListAndANameMatchingNothingDisablesClosestSwatch) {
  InstallColorMixerLinks();
  MakeApplicationColorMixer(app.get(), 0);
  ASSERT_NE(gColorMixer, nullptr);
  XColorPalleteDirector* director = nullptr;
  ASSERT_EQ(Open(Write("p.csv", kThree), &director), kPaletteRead);
  RecordingMenu menu;
  // From here the director reports command states to the recording menu, which is a local of this
  // test; the real pop-up must be put back before the test returns.
  director->itsActionsPopup = &menu;
  const struct {
    const char* text;
    int32_t count;
    bool closest;
  } steps[] = {{"Sa", 1, true}, {"zzz", 0, false}, {"", 3, true}, {"S", 3, true}};
  for (const auto& s : steps) {
    SCOPED_TRACE(s.text);
    xCFStringHandler text;
    text.SetCFString(host::UnicodeString::FromUTF8(s.text));
    // Setting the text is followed by the filter command, sent directly, since no typing takes
    // place here.
    director->GetFilterField()->SetText(&text);
    EXPECT_TRUE(director->DoCommand(kPaletteCmdFilter));
    EXPECT_EQ(director->GetSwatchCount(), s.count);
    EXPECT_EQ(menu.enabled[kSwatchCmdClosestToMixer], s.closest);
  }
  // The director lives until TearDown, longer than menu, so without this line it would keep a
  // pointer to a destroyed object.
  director->itsActionsPopup = director->GetPopup();
}

TEST_F(SwatchPaletteDirectorTest, TheDefaultMarkMovesBetweenWindowsAndIsAbsentWithoutADefaultRecord) {
  XColorPalleteDirector *a = nullptr, *b = nullptr;
  ASSERT_EQ(Open(Write("a.csv", kThree), &a), kPaletteRead);
  ASSERT_EQ(Open(Write("b.csv", kThree), &b), kPaletteRead);
  // Reads the mark from the window's own pop-up menu, not from the shell, so it shows what each
  // window displays.
  auto checked = [](XColorPalleteDirector* d) {
    return d->GetPopup()->GetMenu()->IsCommandChecked(kPaletteCmdMakeDefault);
  };
  a->DoCommand(kPaletteCmdMakeDefault);
  // Set after a has become the default, so that the shell can name a as the window holding the
  // mark when b takes it over.
  shell.defaultWindow = a;
  EXPECT_TRUE(checked(a));
  EXPECT_FALSE(checked(b));
  b->DoCommand(kPaletteCmdMakeDefault);
  EXPECT_FALSE(checked(a));
  EXPECT_TRUE(checked(b));
  EXPECT_EQ(shell.defaultPath, (dir / "b.csv").string());

  // A window opened on the default palette starts marked; without a
  // default-palette record the item is not offered.
  XColorPalleteDirector* again = nullptr;
  // Writing b.csv again gives the same path, which is still the shell's defaultPath, so the new
  // window has to start marked although no command was sent to it.
  ASSERT_EQ(Open(Write("b.csv", kThree), &again), kPaletteRead);
  EXPECT_TRUE(checked(again));
  // Switched off before c.csv is opened, because the test examines the menu the new window is
  // built with.
  shell.hasDefault = false;
  XColorPalleteDirector* none = nullptr;
  ASSERT_EQ(Open(Write("c.csv", kThree), &none), kPaletteRead);
  const CPopupMenu* menu = none->GetPopup()->GetMenu();
  // Menu items count from 1, so the loop includes CountItems() itself.
  for (int32_t i = 1; i <= menu->CountItems(); ++i) EXPECT_NE(menu->GetItemCommand(i), kPaletteCmdMakeDefault);
}

// Follows one file's record through its life: made by the command, rewritten when the window
// closes, and removed when a second window on the same file turns the option off.
TEST_F(SwatchPaletteDirectorTest, OpenOnStartKeepsTheRecordAtCloseAndOffRemovesIt) {
  XColorPalleteDirector* director = nullptr;
  const CFileSystemObject file = Write("p.csv", kThree);
  ASSERT_EQ(Open(file, &director), kPaletteRead);
  const std::string path = (dir / "p.csv").string();
  director->DoCommand(kSwatchCmdOpenOnStart);
  ASSERT_EQ(shell.kept.count(path), 1u);
  EXPECT_EQ(shell.kept[path].options.OpenOnStart, 1);
  // The window is moved and collapsed after the record was first made, so finding 120, 140 and
  // collapsed in it later shows that closing wrote it anew.
  director->GetWindow()->MoveWindowTo(120, 140);
  director->itsListOptions.IsCollapsed = 1;
  director->CloseWindow(director->GetWindow());
  ASSERT_EQ(shell.kept.count(path), 1u);
  EXPECT_EQ(shell.kept[path].placement.left, 120);
  EXPECT_EQ(shell.kept[path].placement.top, 140);
  EXPECT_TRUE(shell.kept[path].placement.collapsed);
  // Comparing the whole list also checks that the close was reported once and for no other file.
  EXPECT_EQ(shell.closed, std::vector<std::string>{path});

  XColorPalleteDirector* second = nullptr;
  ASSERT_EQ(Open(file, &second), kPaletteRead);
  // The option is set by hand so that the command starts from on and switches it off; the record
  // left by the first window is what must disappear.
  second->itsListOptions.OpenOnStart = 1;
  second->DoCommand(kSwatchCmdOpenOnStart);  // off again
  EXPECT_EQ(shell.kept.count(path), 0u);
}

TEST_F(SwatchPaletteDirectorTest, TheExportProposesTheTitleOnceAndWritesTheTableForItsRequestOnly) {
  XColorPalleteDirector* director = nullptr;
  ASSERT_EQ(Open(Write("Colours.csv", kThree), &director), kPaletteRead);
  xCFStringHandler name;
  // The title already ends in .csv, so the proposal must not become Colours.csv.csv.
  director->GetExportName(&name);
  EXPECT_EQ(name.GetCFString().ToUTF8(), "Colours.csv");

  CFileSystemObject target;
  target.SetFromPOSIXPath((dir / "out.csv").string().c_str());
  // A request number other than the export's must be refused before anything is written, hence the
  // check that out.csv does not exist.
  EXPECT_FALSE(director->ExportCSV(&target, kPaletteExportRequest + 1));
  EXPECT_FALSE(std::filesystem::exists(dir / "out.csv"));
  EXPECT_TRUE(director->OpenChosenFile(&target, kPaletteExportRequest));
  // The values return unchanged from the round trip: 127.5 is read as 0.5 and written as 0.5 * 255
  // = 127.5. Only the line ends differ from the input.
  EXPECT_EQ(Bytes(dir / "out.csv"), "Name,R,G,B\r\nSky,127.5,63.75,255\r\nSea,0,0,128\r\nSand,255,230,180\r\n");
}

}  // namespace

namespace {

// At namespace scope so that the collapser, a lambda without captures, can count its calls; the
// test sets it to 0 before use.
int gCollapses = 0;

// A person collapsing the list with the option key held collapses every
// floating window; without it, or when the program collapses the list, only
// the list goes.
TEST_F(SwatchPaletteDirectorTest, AnOptionCollapseByThePersonCollapsesEveryFloatingWindow) {
  XColorPalleteDirector* director = nullptr;
  ASSERT_EQ(Open(Write("p.csv", kThree), &director), kPaletteRead);
  gCollapses = 0;
  inspector::SetFloatingWindowsCollapser([] { ++gCollapses; });
  host::KeyboardSnapshot keys;
  keys.modifiers = host::kModifierOption;
  // The option key stays down for the next two calls, so the argument alone, program or person,
  // decides whether the count rises.
  platform.SetKeyboard(keys);
  director->CollapseSwatchPaneByUser(false);
  EXPECT_EQ(gCollapses, 0);
  director->CollapseSwatchPaneByUser(true);
  EXPECT_EQ(gCollapses, 1);
  EXPECT_EQ(director->itsListOptions.IsCollapsed, 1);
  // An empty snapshot releases the key; the person's collapse that follows must leave the count at
  // 1.
  platform.SetKeyboard(host::KeyboardSnapshot());
  director->CollapseSwatchPaneByUser(true);
  EXPECT_EQ(gCollapses, 1);
  // The collapser is registered outside the fixture and would otherwise remain for later tests.
  inspector::SetFloatingWindowsCollapser(nullptr);
}

}  // namespace

namespace {

// The header: the list view's button at the right end and the grid view's
// left of it, each as high as the header and showing the view it stands
// for while it is on; the magnifier between the pop-up and the filter field.
TEST_F(SwatchPaletteDirectorTest, TheHeaderCarriesTheViewButtonsAtItsRightEndAndTheMagnifier) {
  XColorPalleteDirector* director = nullptr;
  ASSERT_EQ(Open(Write("p.csv", kThree), &director), kPaletteRead);
  // The cast gives null if the button is of another type, and the assertions below then stop the
  // test before the pointers are used.
  auto* list = dynamic_cast<XIconTextButton*>(director->itsListViewButton);
  auto* grid = dynamic_cast<XIconTextButton*>(director->itsGridViewButton);
  ASSERT_NE(list, nullptr);
  ASSERT_NE(grid, nullptr);
  ASSERT_NE(director->GetMagnifier(), nullptr);
  // Each pane's place in the header.
  auto place = [](CPane* pane) {
    // The frame supplies only the size and GetPosition the origin. IntRect is ordered top, left,
    // bottom, right, so a pane 20 wide and 10 high at h 5, v 3 gives {3, 5, 13, 25}.
    IntRect frame{0, 0, 0, 0};
    pane->GetFrame(&frame);
    int32_t h = 0, v = 0;
    pane->GetPosition(&h, &v);
    return IntRect{v, h, v + frame.bottom - frame.top, h + frame.right - frame.left};
  };
  const IntRect listFrame = place(list), gridFrame = place(grid);
  const IntRect fieldFrame = place(director->GetFilterField()), magnifierFrame = place(director->GetMagnifier());
  // Equal edges mean the two buttons touch with neither gap nor overlap.
  EXPECT_EQ(listFrame.left, gridFrame.right);
  EXPECT_EQ(listFrame.right - listFrame.left, listFrame.bottom - listFrame.top) << "square";
  EXPECT_EQ(listFrame.right, XColorPalleteDirector::kInitialWidth + 2) << "the header's end: 1 past each side";
  EXPECT_LE(magnifierFrame.right, fieldFrame.left);
  EXPECT_EQ(list->GetCommand(), kSwatchCmdListView);
  EXPECT_EQ(grid->GetCommand(), kSwatchCmdGridView);
  // The list view at first (the options' default): its button on.
  EXPECT_EQ(list->GetValue(), 1);
  EXPECT_EQ(grid->GetValue(), 0);
  // The command goes to the director, not to a button, so both values have to follow the chosen
  // view and exactly one of them stays on.
  director->DoCommand(kSwatchCmdGridView);
  EXPECT_EQ(list->GetValue(), 0);
  EXPECT_EQ(grid->GetValue(), 1);
}

}  // namespace
