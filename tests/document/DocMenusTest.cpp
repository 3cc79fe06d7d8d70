// Menu enabling: the document's decisions at each update, its window's
// controls, and the menu bar fed through the chain of command.
#include <filesystem>
#include <fstream>

#include "colour/ColorObj.h"
#include "colour/Paint.h"
#include "colour/SwatchWidgets.h"
#include "document/UndoObject.h"
#include "framework/Bartender.h"
#include "framework/MacMenu.h"
#include "host/Menu.h"
#include "host/ResourcesDir.h"
#include "tests/document/CommandsFixture.h"
#include "tests/support/TempDir.h"

namespace doc_test {
namespace {

// Stands in for the clipboard: SetUp installs a lambda without captures that reads this variable
// at each call, so a test can change the clipboard after set-up. It owns nothing and may point at
// an element on a test's stack, which is why TearDown sets it back to null.
XElement* gClipboardElement = nullptr;

class DocMenusTest : public CommandsTest {
 protected:
  // The base set-up runs first, because the loops below write into the panes of the document it
  // provides.
  void SetUp() override {
    CommandsTest::SetUp();
    DocumentShellServices shell;
    shell.GetClipboardElement = [] { return gClipboardElement; };
    InstallDocumentShellServices(shell);
    // The buttons are not real objects. Each pointer is the address of one byte of the storage
    // arrays, so it is non-null and differs from its neighbours, which is enough for the fake view
    // to use it as a key. Nothing may be called through such a pointer.
    for (int32_t i = 0; i < kToolButtonCount; ++i)
      doc->itsPanes.toolButtons[i] = reinterpret_cast<XIconTextButton*>(&toolStorage[i]);
    for (int32_t i = 0; i < kBarButtonCount; ++i)
      doc->itsPanes.barButtons[i] = reinterpret_cast<XIconTextButton*>(&barStorage[i]);
  }
  void TearDown() override {
    // The clipboard element and the desktop services live outside the fixture and would carry over
    // into the next test if they were left set.
    gClipboardElement = nullptr;
    InstallDesktopMenuServices(nullptr);
    CommandsTest::TearDown();
  }
  // Gets the decisions alone, in a fresh DocMenuStates, so nothing from an earlier call can show
  // through. Tests that look at the window's buttons call UpdateMenus instead.
  DocMenuStates Decide() {
    DocMenuStates states;
    doc->DecideMenuStates(&states);
    return states;
  }
  FakeView::ButtonState& Bar(int32_t index) { return view.buttons[doc->itsPanes.barButtons[index]]; }

  // One byte per button. The arrays are fixture members so that the addresses stay valid as long
  // as the document holds them.
  char toolStorage[kToolButtonCount] = {};
  char barStorage[kBarButtonCount] = {};
};

// The button bar's places (kBarButtonCommands).
constexpr int32_t kBarGeneralDelete = 11;
constexpr int32_t kBarGeneralDuplicate = 12;
constexpr int32_t kBarTextOnCurve = 15;
constexpr int32_t kBarPathDuplicate = 17;

// Each cause is tried by itself: the first round has the sheet and no modal window, the second
// takes the sheet away before it reports a modal window. An error in one cause therefore cannot
// hide behind the other.
TEST_F(DocMenusTest, ASheetOrAModalWindowDisablesEveryCommandAndToolButton) {
  XGodFather* layer = CurrentLayer();
  doc->SelectOnly(Add(layer));
  GiveCanvas();
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "sheet" : "modal window");
    // Made anew in each round, so in the sheet round isModalRunning is not set and cannot be the
    // reason for the disabled commands.
    DesktopMenuServices desktop;
    if (round == 0) {
      cmd->SetSheet(true);
    } else {
      cmd->SetSheet(false);
      desktop.isModalRunning = [] { return true; };
    }
    InstallDesktopMenuServices(&desktop);
    const DocMenuStates states = Decide();
    // This walks the states the decision recorded and would also pass on an empty list. The checks
    // after the loop, on the same document, show that commands and buttons do come on otherwise.
    for (const auto& [command, state] : states.All()) EXPECT_FALSE(state.enabled) << command;
    doc->UpdateMenus();
    for (XIconTextButton* button : doc->itsPanes.toolButtons) EXPECT_FALSE(view.buttons[button].enabled);
    for (XIconTextButton* button : doc->itsPanes.barButtons) EXPECT_FALSE(view.buttons[button].enabled);
  }
  // Without either, the same document enables its commands and buttons.
  cmd->SetSheet(false);
  InstallDesktopMenuServices(nullptr);
  EXPECT_TRUE(Decide().IsEnabled(kDocCmdNewBase));
  doc->UpdateMenus();
  EXPECT_TRUE(view.buttons[doc->itsPanes.toolButtons[0]].enabled);
}

// The set-up has to satisfy all the listed commands at once, since the unlocked round expects both
// lists enabled. That takes two layers, a selected element, a canvas and a clipboard element; with
// one of them gone, a command could be off for a reason other than the lock.
TEST_F(DocMenusTest, ALockedFileKeepsViewAndZoomCommandsOnly) {
  // This first layer is there so that the second is not the only one; a single layer cannot be
  // deleted or merged down, as OneLayerAndNoSelection shows.
  CurrentLayer();
  XGodFather* layer = CurrentLayer();
  doc->SelectOnly(Add(layer));
  GiveCanvas();
  TestFont font;  // pastes anywhere
  gClipboardElement = &font;

  std::vector<int32_t> kept = {5003, 4103, 4104, 4105, 4106, 4201, 4205, 4107, 5101, 5201, 5202, 5203,
                               5501, 5502, 1550, 4203, 1561, 1555, 1556, 5001, 5002, 19};
  // The presets come from the document's own table, so a preset added there is checked here
  // without a change to the list.
  for (const ZoomPreset& preset : kZoomPresets) kept.push_back(preset.command);
  const std::vector<int32_t> gone = {20,   1001, 1002, 1003, 1004, 1005, 1007, 1008, 1011, 1012, 1014,
                                     1020, 1031, 1033, 1060, 1069, 1070, 1801, 1802, 1803, 18,   21,
                                     503,  1500, 1501, 1503, 1504, 1030};
  // The unlocked round proves that the commands in gone can be enabled at all. For 1001 the
  // expected value is true in the first round and false in the second, while 4104 stays true in
  // both.
  for (bool locked : {false, true}) {
    SCOPED_TRACE(locked ? "locked" : "unlocked");
    cmd->locked = locked;
    const DocMenuStates states = Decide();
    for (int32_t c : kept) EXPECT_TRUE(states.IsEnabled(c)) << c;
    for (int32_t c : gone) EXPECT_EQ(states.IsEnabled(c), !locked) << c;
  }
  // The tool buttons: only zoom, measure and hand stay.
  doc->UpdateMenus();
  // The loop above ended with the lock on, so these buttons show the locked state. A button's
  // place is not its tool number; kToolButtonOrder translates one into the other.
  for (int32_t i = 0; i < kToolButtonCount; ++i) {
    const int32_t tool = kToolButtonOrder[i];
    EXPECT_EQ(view.buttons[doc->itsPanes.toolButtons[i]].enabled, tool == 2 || tool == 3 || tool == 4) << tool;
  }
}

// The mark depends on equality with a preset: 64000 is a preset and marks 5123, while 123 equals
// none, so the mark moves to the item for a typed zoom.
TEST_F(DocMenusTest, TheZoomPresetEqualToTheZoomIsChecked) {
  CurrentLayer();
  GiveCanvas();
  view.zoom = 64000;
  DocMenuStates states = Decide();
  EXPECT_TRUE(states.IsChecked(5123));
  EXPECT_FALSE(states.IsChecked(kDocCmdZoomTyped));
  // 64000 is also the upper limit a new document starts with (itsMaxZoom), so there is no way
  // further in, but still a way out.
  EXPECT_FALSE(states.IsEnabled(kDocCmdZoomIn));
  EXPECT_TRUE(states.IsEnabled(kDocCmdZoomOut));
  view.zoom = 123;
  states = Decide();
  for (const ZoomPreset& preset : kZoomPresets) EXPECT_FALSE(states.IsChecked(preset.command)) << preset.command;
  EXPECT_TRUE(states.IsChecked(kDocCmdZoomTyped));
  EXPECT_TRUE(states.IsEnabled(kDocCmdZoomIn));
  for (int32_t c = kDocCmdZoomActual; c <= kDocCmdFitSelection; ++c) EXPECT_EQ(states.Get(c).checked, 0);
  // Without a canvas the zoom counts as 100.
  doc->itsPanes.canvas = nullptr;
  // The view's zoom is still 123 here. The mark on 5105 instead of the typed item shows that the
  // view is not consulted once the canvas is gone.
  EXPECT_TRUE(Decide().IsChecked(5105));
}

// With nothing selected, Delete and Duplicate turn to the current layer and take the layer titles,
// items 40 and 39. The only layer can be duplicated but not deleted, so the two commands differ in
// state although they share their target.
TEST_F(DocMenusTest, OneLayerAndNoSelection) {
  CurrentLayer();
  DocMenuStates states = Decide();
  EXPECT_FALSE(states.IsEnabled(kDocCmdDeleteLayer));
  EXPECT_FALSE(states.IsEnabled(kDocCmdDelete));
  EXPECT_EQ(states.Get(kDocCmdDelete).titleList, kDocTitlesList);
  EXPECT_EQ(states.Get(kDocCmdDelete).titleItem, 40);
  EXPECT_TRUE(states.IsEnabled(kDocCmdDuplicate));
  EXPECT_EQ(states.Get(kDocCmdDuplicate).titleItem, 39);
  EXPECT_FALSE(states.IsEnabled(kDocCmdMergeLayerDown));
  // A second layer is all that changes, so the three commands enabled below depend on the number
  // of layers and not on a selection.
  CurrentLayer();
  states = Decide();
  EXPECT_TRUE(states.IsEnabled(kDocCmdDeleteLayer));
  EXPECT_TRUE(states.IsEnabled(kDocCmdDelete));
  EXPECT_TRUE(states.IsEnabled(kDocCmdMergeLayerDown));
  // Without a current layer: the plain titles.
  doc->SetCurrentLayer(nullptr);
  // Both layers still exist at this point, so the change back to items 7 and 6 comes from the
  // missing current layer and not from an empty document.
  states = Decide();
  EXPECT_EQ(states.Get(kDocCmdDelete).titleItem, 7);
  EXPECT_EQ(states.Get(kDocCmdDuplicate).titleItem, 6);
}

TEST_F(DocMenusTest, DeleteAndDuplicateTitlesFollowTheKind) {
  XGodFather* layer = CurrentLayer();
  // Each entry pairs an element with its title items, Delete first and Duplicate second. The paths
  // collection has no pair of its own and gets 7 and 6, the plain titles also used without a
  // current layer.
  const std::vector<std::pair<XElement*, std::pair<int32_t, int32_t>>> kinds = {
      {Add(layer), {76, 77}},
      {Add<TestImage>(layer), {78, 79}},
      {Add<TestFont>(layer), {113, 114}},
      {Add<TestContainer>(layer), {62, 63}},
      {Add<TestPathsCollection>(layer), {7, 6}},
  };
  for (const auto& [element, items] : kinds) {
    // The five elements share one layer, so the selection has to be replaced each time for a
    // single kind to decide the titles.
    doc->SelectOnly(element);
    const DocMenuStates states = Decide();
    EXPECT_EQ(states.Get(kDocCmdDelete).titleItem, items.first);
    EXPECT_EQ(states.Get(kDocCmdDuplicate).titleItem, items.second);
  }
}

// The button does not simply copy the state of its command: for a paths collection the command is
// on and the button off. Whoever derives one from the other must keep this stricter condition.
TEST_F(DocMenusTest, APathsCollectionEnablesTheMenuButNotTheButton) {
  XGodFather* layer = CurrentLayer();
  doc->SelectOnly(Add<TestPathsCollection>(layer));
  EXPECT_TRUE(Decide().IsEnabled(kDocCmdNewTextOnCurve));
  doc->UpdateMenus();
  EXPECT_FALSE(Bar(kBarTextOnCurve).enabled);
  // A curve enables both.
  doc->SelectOnly(Add(layer));
  doc->UpdateMenus();
  EXPECT_TRUE(Bar(kBarTextOnCurve).enabled);
}

TEST_F(DocMenusTest, AnUnchangedButtonIsNotRedrawn) {
  CurrentLayer();
  // The first update may redraw buttons as they go from their initial state to the decided one, so
  // the counts are taken after it and later updates are compared with them.
  doc->UpdateMenus();
  EXPECT_TRUE(Bar(kBarGeneralDuplicate).enabled);
  EXPECT_FALSE(Bar(kBarPathDuplicate).enabled);
  EXPECT_FALSE(Bar(kBarGeneralDelete).enabled);  // the only layer
  std::vector<int> redraws;
  for (XIconTextButton* button : doc->itsPanes.barButtons) redraws.push_back(view.buttons[button].redraws);
  doc->UpdateMenus();
  // The document has not changed since the snapshot, so the second update must reach the same
  // states and leave all the counts alone.
  for (int32_t i = 0; i < kBarButtonCount; ++i) EXPECT_EQ(Bar(i).redraws, redraws[size_t(i)]) << i;
  // A change redraws only the buttons it touches.
  cmd->locked = true;
  doc->UpdateMenus();
  EXPECT_FALSE(Bar(kBarGeneralDuplicate).enabled);
  EXPECT_EQ(Bar(kBarGeneralDuplicate).redraws, redraws[kBarGeneralDuplicate] + 1);
  // This button was disabled before the lock and still is, so its count stays. Duplicate went from
  // enabled to disabled, which accounts for its one extra redraw.
  EXPECT_EQ(Bar(kBarPathDuplicate).redraws, redraws[kBarPathDuplicate]);
}

TEST_F(DocMenusTest, TheCurrentToolsButtonIsPressed) {
  CurrentLayer();
  doc->itsTool = 12;
  doc->UpdateMenus();
  // itsTool holds a tool number, not a button place, so the comparison goes through
  // kToolButtonOrder. The other buttons must read 0, or two tools would look chosen at once.
  for (int32_t i = 0; i < kToolButtonCount; ++i)
    EXPECT_EQ(view.buttons[doc->itsPanes.toolButtons[i]].value, kToolButtonOrder[i] == 12 ? 1 : 0);
}

// Records what the document sends to the swatch popup. A title can arrive as an item of a string
// list or as finished text, and the two are kept apart so that a test can tell which way was
// taken. Reading a command that was never sent gives false, since the map adds a default entry for
// it.
class FakeActionMenu : public SwatchCommandMenu {
 public:
  std::map<int32_t, bool> enabled;
  std::map<int32_t, int32_t> resourceTitles;
  std::map<int32_t, std::string> titles;
  void EnableMenuCommand(int32_t command, bool on) override { enabled[command] = on; }
  void CheckMenuCommand(int32_t) override {}
  void UncheckMenuCommand(int32_t) override {}
  // The list number is dropped, so tests compare the item alone.
  void SetMenuItemTitleFromResource(int32_t command, int32_t, int32_t item) override {
    resourceTitles[command] = item;
  }
  void SetMenuItemTitle(int32_t command, const xCFStringHandler* title) override { titles[command] = Text(*title); }
};

// Builds a swatch and appends it to the document's list without selecting it. A spot of 0 goes
// without an ink name, other values use "Ink". A null name leaves the swatch unnamed, which sends
// the popup to its resource titles.
xGradient_or_xColor* AddSwatch(XDoc* doc, int32_t spot, double tint, const char* name) {
  xColorObj colour;
  colour.SetCMYK(spot, spot != 0 ? "Ink" : nullptr, nullptr, 0.1, 0.2, 0.3, 0.4);
  colour.itsTint = tint;
  auto* swatch = new xGradient_or_xColor();
  swatch->SetColor(&colour);
  if (name != nullptr) {
    xCFStringHandler text;
    text.SetCFString(host::UnicodeString::FromUTF8(name));
    swatch->SetName(&text);
  }
  doc->itsSwatches->Append(swatch);
  return swatch;
}

TEST_F(DocMenusTest, TheSwatchActionMenuFollowsTheSelectedSwatch) {
  CurrentLayer();
  FakeActionMenu menu;
  doc->itsActionsPopup = &menu;
  doc->UpdateMenus();
  EXPECT_TRUE(menu.enabled[kDocCmdNewSwatch]);
  EXPECT_FALSE(menu.enabled[kDocCmdRemoveUnusedSwatches]);  // no swatches
  // Without a selected swatch the whole range of swatch commands must be off, not just its two
  // ends.
  for (int32_t c = kDocCmdCopySwatch; c <= kDocCmdSwatchToProcess; ++c) EXPECT_FALSE(menu.enabled[c]) << c;

  // Full tint allows one direction: spot 0 can turn into a spot colour, spot 1 into a process
  // colour. A spot colour with tint 0.5 may go either way.
  struct Case {
    int32_t spot;
    double tint;
    bool toSpot, toProcess;
  } cases[] = {{0, 1, true, false}, {1, 1, false, true}, {1, 0.5, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.spot) + " " + std::to_string(c.tint));
    // Each round adds a further swatch, so the list is no longer empty and removing unused
    // swatches becomes possible. No element is painted with them, which keeps the search for a
    // first user off.
    doc->itsSelectedSwatch = AddSwatch(doc.get(), c.spot, c.tint, "Blue");
    doc->UpdateMenus();
    EXPECT_TRUE(menu.enabled[kDocCmdRemoveUnusedSwatches]);
    EXPECT_TRUE(menu.enabled[kDocCmdCopySwatch]);
    EXPECT_EQ(menu.enabled[kDocCmdSwatchToSpot], c.toSpot);
    EXPECT_EQ(menu.enabled[kDocCmdSwatchToProcess], c.toProcess);
    EXPECT_FALSE(menu.enabled[kDocCmdFindFirstUser]);  // nothing uses it
  }
  // A locked file edits no swatch; titles follow the name.
  cmd->locked = true;
  doc->UpdateMenus();
  for (int32_t c : {603, 604, 605, 606, 607, 608}) EXPECT_FALSE(menu.enabled[c]) << c;
  // An entry here means that the title was sent as text for the swatches named "Blue". The wording
  // itself is not compared.
  EXPECT_EQ(menu.titles.count(kDocCmdCopySwatch), 1u);
  // The unnamed swatch gets its titles from the string list instead. The lock is still on, so
  // titles are kept up to date even for disabled commands.
  doc->itsSelectedSwatch = AddSwatch(doc.get(), 0, 1, nullptr);
  doc->UpdateMenus();
  EXPECT_EQ(menu.resourceTitles[kDocCmdCopySwatch], 18);
  EXPECT_EQ(menu.resourceTitles[kDocCmdDeleteSwatch], 20);
  // The document outlives this test body but the menu does not, so the pointer to it has to go
  // before the function returns.
  doc->itsSelectedSwatch = nullptr;
  doc->itsActionsPopup = nullptr;
}

// ---------------------------------------------------------------------------
// Through the menu bar.

constexpr const char* kDocMenus = R"(
{0-items} = 2
{0-1} = 1
{0-2} = 2
{1-items} = 4
{1-title} = Edit
{1-1} = Undo#16
{1-2} = Redo#17
{1-3} = Delete#1003
{1-4} = New Base#1001
{2-items} = 3
{2-title} = View
{2-1} = Preview#4104
{2-2} = Zoom In#5001
{2-3} = Actual Size#5105
)";

// Runs the decisions through a real menu bar built from the small table above. In that table the
// number behind # is an item's command, and the {0-...} entries list the menus by the ids that the
// test later asks for, 1 and 2.
class DocMenuBarTest : public DocMenusTest {
 protected:
  // The base set-up comes last, so that whatever it loads is already read from the temporary
  // folder.
  void SetUp() override {
    namespace fs = std::filesystem;
    // The folder must exist first, because opening an output stream does not create missing
    // folders.
    fs::create_directories(dir.Path() / "strings");
    std::ofstream(dir.Path() / "strings" / "Menus.strings", std::ios::binary) << kDocMenus;
    // The bundle folder is exchanged as a whole, so the tables the test does not replace must be
    // copied along for their strings to be found.
    for (const char* table : {"VUduriri.strings", "Product.strings"})
      fs::copy_file(fs::path(host::ResourcesDir()) / "strings" / table, dir.Path() / "strings" / table);
    host::SetMainBundleDir(dir.Str());
    DocMenusTest::SetUp();
  }
  // The usual bundle folder returns only after the base has torn down, so the strings stay in
  // reach until then and the next test starts with the normal resources.
  void TearDown() override {
    DocMenusTest::TearDown();
    host::SetMainBundleDir(host::ResourcesDir());
  }
  // Returns "?" when the command is missing or sits in another menu, so a misplaced item fails the
  // comparison of titles. The search also supplies the index that GetItemTitle needs.
  std::string Title(XMacMenu* menu, int32_t command) {
    int32_t index = 0;
    if (gBartender->FindCommand(command, &index) != menu) return "?";
    xCFStringHandler title;
    menu->GetItemTitle(index, &title);
    return Text(title);
  }
  testsupport::TempDir dir;
};

TEST_F(DocMenuBarTest, EveryUpdateDecidesAgainThroughTheChain) {
  ASSERT_NE(gBartender, nullptr);
  XGodFather* layer = CurrentLayer();
  // The second layer makes Delete possible. As nothing is selected, the command applies to the
  // layer, hence the title "Delete Layer" below.
  CurrentLayer();
  // Puts the document into the chain of command, which is how the menu bar's update reaches its
  // decisions.
  doc->BecomeTarget();
  gBartender->UpdateMenuBar();
  XMacMenu* edit = gBartender->GetMenuById(1);
  XMacMenu* viewMenu = gBartender->GetMenuById(2);
  ASSERT_NE(edit, nullptr);
  ASSERT_NE(viewMenu, nullptr);
  EXPECT_FALSE(edit->GetNSMenuItemOfCommand(16)->IsEnabled());
  EXPECT_TRUE(edit->GetNSMenuItemOfCommand(1001)->IsEnabled());
  EXPECT_TRUE(edit->GetNSMenuItemOfCommand(1003)->IsEnabled());
  // The menu table calls this item just "Delete"; the longer title is put in by the document's
  // decision during the update.
  EXPECT_EQ(Title(edit, 1003), "Delete Layer");
  EXPECT_TRUE(viewMenu->GetNSMenuItemOfCommand(5105)->IsEnabled());

  // A step recorded: Undo is titled with its name at the next update.
  cmd->keepUndo = true;
  // The step's name is given as a string list and an item. Item 7 reads "Delete", from which the
  // update makes "Undo Delete".
  doc->RecordUndoForElement(nullptr, kUndoElementCreated, kUndoStepNames, 7, layer, 0, 0, 0, 0);
  gBartender->UpdateMenuBar();
  EXPECT_TRUE(edit->GetNSMenuItemOfCommand(16)->IsEnabled());
  EXPECT_EQ(Title(edit, 16), "Undo Delete");

  // Locked: the creation item goes, the view items stay.
  cmd->locked = true;
  gBartender->UpdateMenuBar();
  EXPECT_FALSE(edit->GetNSMenuItemOfCommand(1001)->IsEnabled());
  EXPECT_FALSE(edit->GetNSMenuItemOfCommand(1003)->IsEnabled());
  EXPECT_TRUE(viewMenu->GetNSMenuItemOfCommand(4104)->IsEnabled());
  EXPECT_TRUE(viewMenu->GetNSMenuItemOfCommand(5001)->IsEnabled());
}

}  // namespace
}  // namespace doc_test
