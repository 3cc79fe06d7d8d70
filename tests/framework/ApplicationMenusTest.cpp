// The application's menu bar from the program's own "Menus" description, its
// commands and their enabling.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/StringHandler.h"
#include "framework/ApplicationCommands.h"
#include "framework/Bartender.h"
#include "framework/Desktop.h"
#include "framework/MacMenu.h"
#include "host/Menu.h"
#include "host/Launch.h"
#include "host/OpenURL.h"
#include "host/ResourcesDir.h"
#include "tests/framework/AppFixture.h"
#include "tests/support/TempDir.h"

namespace {

std::string Utf8(const xCFStringHandler& s) { return s.GetCFString().ToUTF8(); }

std::vector<std::string> gOpened;
int RecordAddress(const std::string& address) {
  gOpened.push_back(address);
  return 0;
}

bool Enabled(int32_t command) {
  int32_t index = 0;
  XMacMenu* menu = gBartender->FindCommand(command, &index);
  return menu != nullptr && menu->GetNSMenuItem(index)->IsEnabled();
}

// The desktop's answers as a test sets them (its walks need windows of the
// platform bridge, which this folder's tests do not have).
class TestDesktop : public CDesktop {
 public:
  bool modal = false;
  int32_t documentWindows = 0;
  int32_t askedCommand = 0;
  bool IsModalRunning() override { return modal; }
  int32_t CountWindows(bool, bool, int32_t) override { return documentWindows; }
  CWindow* FindWindowByMenuCommand(int32_t command) override {
    askedCommand = command;
    return nullptr;  // the window was closed meanwhile
  }
};

class ApplicationMenusTest : public AppTest {
 protected:
  void SetUp() override {
    gOpened.clear();
    host::SetWebAddressOpener(&RecordAddress);
    AppTest::SetUp();
    delete gDesktop;
    desktop = new TestDesktop;
    gDesktop = desktop;
  }
  void TearDown() override {
    AppTest::TearDown();
    host::SetWebAddressOpener(nullptr);
  }
  TestDesktop* desktop = nullptr;
};

TEST_F(ApplicationMenusTest, TheBarFromTheProgramsDescription) {
  ASSERT_NE(gBartender, nullptr);
  const host::MenuPtr& main = host::GetMainMenu();
  ASSERT_TRUE(main);
  std::vector<std::string> titles;
  for (int32_t i = 0; i < main->Count(); ++i) titles.push_back(main->ItemAt(i)->GetTitle());
  EXPECT_EQ(titles, (std::vector<std::string>{"Spirelle", "File", "Edit", "Element", "View", "Window", "Help"}));

  // Window tabbing is off: the tab commands are gone, and so is 22.
  for (int32_t c : {340, 341, 342, 343, 344, 346, 22}) EXPECT_EQ(gBartender->FindCommand(c, nullptr), nullptr) << c;
  // No doubled or trailing separator was left behind.
  XMacMenu* window = gBartender->GetMenuById(kWindowMenuId);
  ASSERT_NE(window, nullptr);
  for (int32_t i = 2; i <= window->CountItems(); ++i)
    EXPECT_FALSE(window->IsSeparator(i) && window->IsSeparator(i - 1)) << i;
  XMacMenu* edit = gBartender->GetMenuById(3);
  EXPECT_FALSE(edit->IsSeparator(edit->CountItems()));

  // Alternates of the Window and File menus; 305 takes Alt.
  EXPECT_TRUE(gBartender->FindCommand(302, nullptr)->GetNSMenuItemOfCommand(302)->IsAlternate());
  EXPECT_TRUE(gBartender->FindCommand(305, nullptr)->GetNSMenuItemOfCommand(305)->IsAlternate());
  EXPECT_TRUE(gBartender->FindCommand(306, nullptr)->GetNSMenuItemOfCommand(306)->IsAlternate());
  EXPECT_EQ(gBartender->FindCommand(305, nullptr)->GetNSMenuItemOfCommand(305)->GetKeyMask(),
            host::kModifierCommand | host::kModifierOption);

  // The recent files are a submenu registered with update mode 0.
  XMacMenu* recent = gBartender->GetMenuById(kRecentFilesMenuId);
  ASSERT_NE(recent, nullptr);
  EXPECT_EQ(recent->GetUpdateMode(), 0);
  EXPECT_EQ(recent->IndexOfCommand(kCmdClearRecentFiles), 1);

  // Quitting goes straight to the platform, and updates leave it alone.
  XMacMenu* appMenu = gBartender->GetMenuById(1);
  xCFStringHandler quit;
  quit.SetCFString(host::UnicodeString::FromUTF8("Quit Spirelle"));
  const int32_t quitIndex = appMenu->IndexOfTitle(&quit);
  ASSERT_NE(quitIndex, 0);
  EXPECT_EQ(appMenu->GetNSMenuItem(quitIndex)->GetTag(), 0);
  EXPECT_EQ(appMenu->GetNSMenuItem(quitIndex)->GetAppAction(), host::MenuAppAction::kTerminate);
  EXPECT_TRUE(appMenu->IsItemStateLocked(quitIndex));
  gBartender->UpdateMenuBar();
  EXPECT_TRUE(appMenu->GetNSMenuItem(quitIndex)->IsEnabled());

  // Without an installed help document the Help item has the web title.
  xCFStringHandler help;
  gBartender->GetCommandTitle(kCmdHelp, &help);
  EXPECT_EQ(Utf8(help), "Spirelle Help on the Web");
  EXPECT_NE(app->GetDockMenu(), nullptr);
}

TEST_F(ApplicationMenusTest, QuitItemRunsTheQuitProtocol) {
  bool hooked = false;
  app->quitHook = [&] {
    hooked = true;
    return true;
  };
  XMacMenu* appMenu = gBartender->GetMenuById(1);
  host::MenuItem* quit = appMenu->GetNSMenuItem(appMenu->CountItems());
  ASSERT_EQ(quit->GetAppAction(), host::MenuAppAction::kTerminate);
  host::PerformMenuItem(quit);
  EXPECT_TRUE(hooked);
  EXPECT_FALSE(app->IsRunning());
}

TEST_F(ApplicationMenusTest, EnablingFollowsTheDesktop) {
  desktop->documentWindows = 2;

  gBartender->UpdateMenuBar();
  for (int32_t c : {2, 3, 257, 258, 260, 270, 300, 304, 307, 308}) EXPECT_TRUE(Enabled(c)) << c;
  // No front document window, no window to minimise, no about box.
  for (int32_t c : {306, 302, 256}) EXPECT_FALSE(Enabled(c)) << c;
  xCFStringHandler undo;
  gBartender->GetCommandTitle(kCmdUndo, &undo);
  EXPECT_EQ(Utf8(undo), "Undo ");

  // While a modal window runs the application enables nothing but 261.
  desktop->modal = true;
  gBartender->UpdateMenuBar();
  for (int32_t c : {2, 3, 257, 258, 260, 300, 304, 307}) EXPECT_FALSE(Enabled(c)) << "command " << c;
}

TEST_F(ApplicationMenusTest, WindowAndRecentCommandsAreHandledWithoutTheirObjects) {
  const int32_t next = gNextWindowMenuCommand;
  gNextWindowMenuCommand = 200003;
  EXPECT_TRUE(app->DoCommand(200001));
  EXPECT_EQ(desktop->askedCommand, 200001);
  EXPECT_FALSE(app->DoCommand(200003));
  gNextWindowMenuCommand = next;
  const int32_t nextRecent = gNextRecentFileCommand;
  gNextRecentFileCommand = 205002;
  EXPECT_TRUE(app->DoCommand(205001));
  gNextRecentFileCommand = nextRecent;
  // (The update check, 270, makes a request: its own tests run it against a
  // local server.)
  for (int32_t c : {3, 16, 17, 22, 256, 271, 272, 300, 302, 304, 305, 308, 310, 311, 312})
    EXPECT_TRUE(app->DoCommand(c)) << c;
  EXPECT_EQ(platform.HideCount(), 1);
  EXPECT_FALSE(app->DoCommand(4));
}

TEST_F(ApplicationMenusTest, WebPagesOpenOnlySecureAddresses) {
  EXPECT_TRUE(app->DoCommand(kCmdWebPage));
  EXPECT_TRUE(app->DoCommand(kCmdHelp));  // no help document: the help page
  EXPECT_EQ(gOpened, (std::vector<std::string>{"https://spirelle.example.org/", "https://spirelle.example.org/help/"}));
}

// The program's tables with some texts changed.
class ChangedTablesTest : public ApplicationMenusTest {
 protected:
  void SetUp() override {
    std::filesystem::copy(host::ResourcesDir() + "/strings", dir.Path() / "strings",
                          std::filesystem::copy_options::recursive);
    std::ofstream(dir.Path() / "strings" / "Product.strings", std::ios::app)
        << "\n{4001-8} =\n{4001-2} = http://spirelle.example.org/\n{4001-4} = https://bad host/\n"
           "{4001-7} = ../../../../etc/passwd\n";
    host::SetMainBundleDir(dir.Str());
    ApplicationMenusTest::SetUp();
  }
  void TearDown() override {
    ApplicationMenusTest::TearDown();
    host::SetMainBundleDir(host::ResourcesDir());
  }
  testsupport::TempDir dir;
};

TEST_F(ChangedTablesTest, EmptyHelpTitleRemovesTheHelpMenuAndPlainPagesStayShut) {
  EXPECT_EQ(gBartender->FindCommand(kCmdHelp, nullptr), nullptr);
  ASSERT_TRUE(host::GetMainMenu());
  EXPECT_EQ(host::GetMainMenu()->ItemWithTitle("Help"), nullptr);
  EXPECT_EQ(host::GetMainMenu()->Count(), 6);
  EXPECT_FALSE(app->HasHelpDocument());
  EXPECT_TRUE(app->DoCommand(kCmdWebPage));
  EXPECT_TRUE(app->DoCommand(kCmdSupportPage));
  EXPECT_TRUE(gOpened.empty());
}

std::vector<std::string> gFilesOpened;
int RecordFile(const std::string& path, const std::string&) {
  gFilesOpened.push_back(path);
  return 0;
}

// The documentation folder is share/doc/spirelle of the prefix the program
// runs from (its own folder's parent).
TEST(DocumentationFolder, IsThatOfTheProgramsPrefix) {
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe");
  EXPECT_EQ(CApplication::GetDocumentationFolder(),
            (exe.parent_path().parent_path() / "share" / "doc" / "spirelle").string());
}

// An installed help document, in a documentation folder of the test's own
// (the prefix's is the same for every test run from this folder, and the
// programs of those running meanwhile would find the document in it).
class HelpDocumentTest : public testing::Test {
 protected:
  void SetUp() override {
    folder = (docs.Path() / "share" / "doc" / "spirelle").string();
    std::filesystem::create_directories(folder);
    CApplication::SetDocumentationFolder(folder);
    std::filesystem::copy(host::ResourcesDir() + "/strings", dir.Path() / "strings",
                          std::filesystem::copy_options::recursive);
    gFilesOpened.clear();
    gOpened.clear();
    host::SetFileOpener(&RecordFile);
    host::SetWebAddressOpener(&RecordAddress);
  }
  void TearDown() override {
    host::SetFileOpener(nullptr);
    host::SetWebAddressOpener(nullptr);
    host::SetMainBundleDir(host::ResourcesDir());
    CApplication::SetDocumentationFolder("");
  }
  // Starts the application with the program's tables plus the lines given.
  std::unique_ptr<TestApp> Start(const std::string& lines) {
    std::ofstream(dir.Path() / "strings" / "Product.strings", std::ios::app) << "\n" << lines << "\n";
    host::SetMainBundleDir(dir.Str());
    host::InstallPlatform(&platform);
    auto app = std::make_unique<TestApp>();
    app->FinishStartUp();
    return app;
  }
  void Stop(std::unique_ptr<TestApp> app) {
    app.reset();
    host::InstallPlatform(nullptr);
  }

  testsupport::TempDir docs;
  std::string folder;
  testsupport::TempDir dir;
  host::headless::HeadlessPlatform platform;
};

// One test: the cases share its one documentation folder.
TEST_F(HelpDocumentTest, OnlyARegularFileOfTheDocumentationFolderIsTheHelp) {
  std::ofstream(folder + "/index.html") << "<html></html>";
  auto app = Start("");
  EXPECT_TRUE(app->HasHelpDocument());
  xCFStringHandler title;
  gBartender->GetCommandTitle(kCmdHelp, &title);
  EXPECT_EQ(Utf8(title), "Spirelle Help");
  EXPECT_TRUE(app->DoCommand(kCmdHelp));
  EXPECT_EQ(gFilesOpened, std::vector<std::string>{folder + "/index.html"});
  EXPECT_TRUE(gOpened.empty());
  Stop(std::move(app));

  // With the document installed, an empty 4001/5 removes the Help menu.
  app = Start("{4001-5} =");
  EXPECT_EQ(gBartender->FindCommand(kCmdHelp, nullptr), nullptr);
  EXPECT_EQ(host::GetMainMenu()->ItemWithTitle("Help"), nullptr);
  Stop(std::move(app));

  // A link in the folder, and a name that leaves it, fall back to the web.
  std::filesystem::remove(folder + "/index.html");
  std::ofstream(dir.Path() / "elsewhere.html") << "<html></html>";
  std::filesystem::create_symlink(dir.Path() / "elsewhere.html", folder + "/index.html");
  gFilesOpened.clear();
  app = Start("{4001-5} = *1* Help");
  EXPECT_FALSE(app->HasHelpDocument());
  app->DoCommand(kCmdHelp);
  EXPECT_TRUE(gFilesOpened.empty());
  EXPECT_EQ(gOpened, std::vector<std::string>{"https://spirelle.example.org/help/"});
  Stop(std::move(app));
  std::ofstream(folder + "/real.html") << "<html></html>";
  app = Start("{4001-7} = ../doc/spirelle/real.html");
  EXPECT_FALSE(app->HasHelpDocument());
  Stop(std::move(app));
}

}  // namespace
