// The about box and the splash screen on the headless backend, with string
// tables and a picture of the test's own: the layout's heights and the lines
// moving up over empty strings, the link line and its command, the credits,
// one about box however often the command comes, the splash's status drawn
// at once, its dialog end restoring its size, and the start-up timer hiding
// and then deleting it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "framework/AboutBoxHook.h"
#include "framework/Window.h"
#include "host/Bundle.h"
#include "host/PngImage.h"
#include "host/ResourcesDir.h"
#include "host/headless/HeadlessNativeView.h"
#include "host/headless/HeadlessPlatform.h"
#include "platform/XNSView.h"
#include "platform/XNSWindow.h"
#include "tests/framework/AppFixture.h"
#include "tests/support/TempDir.h"
#include "widgets/AboutBox.h"
#include "widgets/Appearance.h"
#include "widgets/StringText.h"

namespace fs = std::filesystem;

namespace {

// The size Start gives the picture it writes to 1.png. The layout cases build on it: the first
// line's top works out at 100 + 4 + 13 = 117, and the splash's content is expected to be 300 wide.
constexpr int32_t kPictureW = 300, kPictureH = 100;
// The first line's top: picture, shadowed line (4), margin 13.
constexpr int32_t kFirstLine = kPictureH + 4 + 13;

using Strings = std::map<int, std::string>;

// Items 9 and 10 are there but empty, so the credits have two strings to show out of four. The map
// is returned by value, so a test can blank an item in its own copy without touching the next
// test.
Strings AllStrings() {
  return {{1, "About Test"}, {5, "the link line"}, {6, "https://example.org/"}, {7, "credit one"},
          {8, "credit two"}, {9, ""},              {10, ""},                    {11, "Starting"},
          {22, "first line"}};
}

// Start must be called by the test itself, as SetUp installs the platform and the bridges but
// makes no application. TearDown then undoes the process-wide settings, which would otherwise
// reach the next test.
class AboutBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::BundleInfo info;
    info.name = "Spirelle Test";
    info.version = "1.2.3";
    info.identifier = "org.example.spirelle-test";
    host::SetBundleInfo(info);
    const char* old = std::getenv("SPIRELLE_RESOURCES");
    // Kept apart from the saved text because a variable that was unset and one set to nothing both
    // leave an empty string; TearDown needs to know whether to set or to unset.
    hadOld = old != nullptr;
    saved = old ? old : "";
    host::InstallPlatform(&platform);
    // The second rectangle starts 24 rows down and is 1000 high, so the usable area is smaller
    // than the screen.
    platform.SetScreens({host::ScreenInfo{{0, 0, 1280, 1024}, {0, 24, 1280, 1000}}});
    InstallViewBridge();
    InstallWindowBridge();
    InstallAppearanceModule();
    gCommandTarget = nullptr;
  }
  // The application goes first, while the bridges and the platform it runs on are still installed.
  // The platform pointer is cleared before the fixture's members are destroyed, since the platform
  // is one of them.
  void TearDown() override {
    app.reset();
    gCommandTarget = nullptr;
    InstallAboutBoxCommand(nullptr);
    InstallAppearanceServices(nullptr);
    InstallWindowBridgeServices(nullptr);
    InstallViewBridgeServices(nullptr);
    host::InstallPlatform(nullptr);
    host::SetBundleInfo(host::BundleInfo());
    if (hadOld)
      setenv("SPIRELLE_RESOURCES", saved.c_str(), 1);
    else
      unsetenv("SPIRELLE_RESOURCES");
    // Start pointed the bundle at a folder of this test's own, so it is set anew once the
    // environment variable has its former value back.
    host::SetMainBundleDir(host::ResourcesDir());
  }

  // A fresh application over resources holding these strings of list 2002
  // and the picture.
  void Start(const Strings& strings) {
    // One application at a time: the old one is destroyed before its successor's resources are
    // written and before the new one is built.
    app.reset();
    // Each call gets its own folder, r1, r2 and so on, so a string or picture from an earlier pass
    // cannot turn up in a later one.
    const fs::path dir = temp.Path() / ("r" + std::to_string(++generation));
    fs::create_directories(dir / "strings");
    fs::create_directories(dir / "PNG");
    std::ofstream out(dir / "strings" / "Product.strings");
    // Item 22 becomes the line "{2002-22} = first line". An empty string still gets its line, with
    // nothing after the equals sign.
    for (const auto& [item, text] : strings) out << "{2002-" << item << "} = " << text << "\n";
    // Closing flushes the stream; without it the application could read a table that is cut short.
    out.close();
    host::RasterImage picture;
    picture.width = kPictureW;
    picture.height = kPictureH;
    // 300 x 100 pixels of four bytes, 120000 in all. The same value goes into the alpha byte, so
    // the picture is an even, partly transparent grey.
    picture.rgba.assign(size_t(kPictureW) * kPictureH * 4, 0xC0);
    // On failure this leaves Start early, with app still empty. Such an assertion needs a function
    // returning void, so Start cannot hand back a result.
    ASSERT_TRUE(host::WritePngFile((dir / "PNG" / "1.png").string(), picture));
    // The variable and the bundle folder must both name the new resources before the application
    // is built and started.
    setenv("SPIRELLE_RESOURCES", dir.string().c_str(), 1);
    host::SetMainBundleDir(dir.string());
    app = std::make_unique<TestApp>();
    app->FinishStartUp();
  }

  static int32_t Top(CPane* pane) {
    int32_t h = 0, v = 0;
    pane->GetPosition(&h, &v);
    return v;
  }
  static int32_t ContentHeight(CWindow* window) {
    int32_t w = 0, h = 0;
    window->GetWindowContentSize(&w, &h);
    return h;
  }
  // The director list counts from 1, and a missing list gives 0. CheckedCast gives null for
  // directors of another class, so a splash screen in the list is not counted.
  int CountAboutBoxes() {
    int n = 0;
    CPtrArray<CDirector>* list = app->GetDirectorList();
    for (int32_t i = 1; list != nullptr && i <= list->GetCount(); ++i)
      if (CheckedCast<XAboutBox>(list->GetItem(i)) != nullptr) ++n;
    return n;
  }

  // Declared before app and so destroyed after it.
  host::headless::HeadlessPlatform platform;
  std::unique_ptr<TestApp> app;
  testsupport::TempDir temp;
  int generation = 0;
  bool hadOld = false;
  std::string saved;
};

}  // namespace

TEST_F(AboutBoxTest, LayoutHeightsAndLinesMovingUpOverEmptyStrings) {
  struct Case {
    const char* name;
    // Laid over AllStrings item by item, so a case names just the strings it differs in.
    Strings changes;
    int32_t aboutHeight, splashHeight;
    int32_t versionTop;
  };
  // In numbers, about height, splash height and version top: 209, 209 and 137 with all lines; 169,
  // 169 and 117 without the first and link lines; 189, 209 and 137 without credits. The last case
  // shows that credits count towards the about box alone.
  const Case cases[] = {
      // Three lines, credits, margin 12; the splash's status below the
      // three lines, margin 32.
      {"all lines", {}, kFirstLine + 4 * 20 + 12, kFirstLine + 3 * 20 + 32, kFirstLine + 20},
      {"empty first and link lines", {{22, ""}, {5, ""}}, kFirstLine + 2 * 20 + 12, kFirstLine + 20 + 32, kFirstLine},
      {"no credits", {{7, ""}, {8, ""}}, kFirstLine + 3 * 20 + 12, kFirstLine + 3 * 20 + 32, kFirstLine + 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Strings strings = AllStrings();
    for (const auto& [item, text] : c.changes) strings[item] = text;
    Start(strings);
    auto* box = new XAboutBox();
    ASSERT_NE(box->GetWindow(), nullptr);
    EXPECT_EQ(box->pictureWidth, kPictureW);
    EXPECT_EQ(box->pictureHeight, kPictureH);
    EXPECT_EQ(ContentHeight(box->GetWindow()), c.aboutHeight);
    // The version line takes the place of an empty first line: its top goes from 137 to 117.
    EXPECT_EQ(Top(box->itsPanes.lines[1]), c.versionTop);
    EXPECT_TRUE(box->itsPanes.lines[1]->IsVisible());
    EXPECT_EQ(box->itsPanes.lines[0]->IsVisible(), !strings[22].empty());
    xCFStringHandler title;
    box->GetWindow()->GetTitle(&title);
    EXPECT_EQ(title.GetCFString().ToUTF8(), "About Test");

    auto* splash = new XSplashScreen(false);
    ASSERT_NE(splash->GetWindow(), nullptr);
    EXPECT_EQ(ContentHeight(splash->GetWindow()), c.splashHeight);
    EXPECT_EQ(splash->contentHeight, c.splashHeight);
    EXPECT_EQ(splash->contentWidth, kPictureW);
    // The 32 is the margin term of splashHeight, so the status starts right below the last shown
    // line: 209 - 32 = 177, or 117 + 3 * 20.
    EXPECT_EQ(Top(splash->itsStatusText), c.splashHeight - 32);
    EXPECT_EQ(splash->itsStatusText->GetAlignment(), kAlignCentre);
    EXPECT_TRUE(splash->IsSplash());
  }
}

TEST_F(AboutBoxTest, CreditsCycleThroughTheNonEmptyStrings) {
  Start(AllStrings());
  auto* box = new XAboutBox();
  ASSERT_NE(box->itsCredits, nullptr);
  EXPECT_TRUE(box->itsCredits->IsVisible());
  EXPECT_EQ(Top(box->itsCredits), kFirstLine + 3 * 20);
  EXPECT_EQ(box->itsCredits->GetCurrentIndex(), 1);
  xCFStringHandler shown;
  box->itsCredits->CopyText(&shown, 1);
  EXPECT_EQ(shown.GetCFString().ToUTF8(), "credit one");
  // Still for the first pause, then scrolling; the next string comes once
  // the first has scrolled out.
  platform.AdvanceTime(XAutoScrollText::kFirstDelay - 0.1);
  EXPECT_EQ(box->itsCredits->GetStepCounter(), 0);
  // The two steps end 0.1 seconds before and 0.1 seconds after the first delay, so the counter
  // must still be zero at one and moving at the other.
  platform.AdvanceTime(0.2);
  EXPECT_GT(box->itsCredits->GetStepCounter(), 0);
  // At most 600 steps of 0.1 seconds, a minute of the platform's time, so a credit that never
  // changes fails the check below instead of hanging the test.
  for (int i = 0; i < 600 && box->itsCredits->GetCurrentIndex() == 1; ++i) platform.AdvanceTime(0.1);
  box->itsCredits->CopyText(&shown, 1);
  EXPECT_EQ(shown.GetCFString().ToUTF8(), "credit two");
  // Refilling keeps only the non-empty items.
  box->FillAboutText();
  EXPECT_FALSE(box->itsCredits->HasNoStrings());
}

TEST_F(AboutBoxTest, LinkLineSendsItsCommandOnlyWithAnAddress) {
  for (bool withAddress : {true, false}) {
    SCOPED_TRACE(withAddress ? "address" : "no address");
    Strings strings = AllStrings();
    if (!withAddress) strings[6] = "";
    Start(strings);
    auto* box = new XAboutBox();
    XStringText* link = box->itsPanes.lines[2];
    ASSERT_NE(link, nullptr);
    // Coloured as a link either way.
    EXPECT_EQ(link->GetColorState(), kLabelCustomColour);
    EXPECT_EQ(link->GetLinkFlag(), withAddress ? 1 : 0);
    EXPECT_EQ(link->GetClickCommand(), withAddress ? kCommandOpenAboutLink : 0);
    const IntRect text = link->GetTextRect();
    // The middle of the link's text. The vertical coordinate comes first in an IntPoint.
    const IntPoint inside{(text.top + text.bottom) / 2, (text.left + text.right) / 2};
    // Commands recorded during start-up are dropped, so the list compared below holds just what
    // the click sent.
    app->commands.clear();
    link->BeginTracking(inside, nullptr);
    link->EndTracking(inside, nullptr, false);
    EXPECT_EQ(app->commands, withAddress ? std::vector<CommandNumber>{kCommandOpenAboutLink}
                                         : std::vector<CommandNumber>{});
  }
}

TEST_F(AboutBoxTest, AboutCommandMakesOneBox) {
  Start(AllStrings());
  InstallAboutBox();
  EXPECT_TRUE(RunAboutBoxCommand());
  EXPECT_TRUE(RunAboutBoxCommand());
  EXPECT_EQ(CountAboutBoxes(), 1);
  // Hands back the box the command already made: the count stays at one.
  XAboutBox* box = ShowAboutBox();
  EXPECT_EQ(CountAboutBoxes(), 1);
  ASSERT_NE(box->GetWindow(), nullptr);
  EXPECT_TRUE(box->GetWindow()->IsNSWindowVisible());
  // Closing the box lets the next command make a new one.
  delete box;
  EXPECT_EQ(CountAboutBoxes(), 0);
  RunAboutBoxCommand();
  EXPECT_EQ(CountAboutBoxes(), 1);
  // With the handler taken out there is nothing to run, and the command reports false.
  InstallAboutBoxCommand(nullptr);
  EXPECT_FALSE(RunAboutBoxCommand());
}

TEST_F(AboutBoxTest, MissingPictureLeavesSizeZero) {
  Start(AllStrings());
  // Start has checked that the picture was written. It is removed afterwards and a second
  // application built on the same folder, so the strings are still there and the picture alone is
  // missing.
  fs::remove(fs::path(std::getenv("SPIRELLE_RESOURCES")) / "PNG" / "1.png");
  app.reset();  // one application at a time
  app = std::make_unique<TestApp>();
  app->FinishStartUp();
  auto* box = new XAboutBox();
  EXPECT_EQ(box->pictureWidth, 0);
  EXPECT_EQ(box->pictureHeight, 0);
  ASSERT_NE(box->GetWindow(), nullptr);
}

TEST_F(AboutBoxTest, SplashShowsEachStatusAtOnceAndRestoresItsSizeAtTheEnd) {
  Start(AllStrings());
  auto* splash = new XSplashScreen(true);
  CWindow* window = splash->GetWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->IsNSWindowVisible());
  // The headless view behind the window keeps a list of the rectangles drawn, which lets the test
  // see a draw that happened inside ShowMessage.
  auto* view = static_cast<host::headless::HeadlessNativeView*>(
      static_cast<XNSView*>(window->GetOwnNSView())->GetHostView());
  ASSERT_NE(view, nullptr);
  const size_t drawsBefore = view->GetDrawnRects().size();
  // No turn of the main loop: the status is drawn inside the call.
  splash->ShowMessage(kAboutStringList, kAboutFirstLineItem);
  EXPECT_GT(view->GetDrawnRects().size(), drawsBefore);
  xCFStringHandler status;
  splash->itsStatusText->CopyText(&status, 1);
  EXPECT_EQ(status.GetCFString().ToUTF8(), "first line");

  auto* extra = new XPane(splash->itsBackground, splash, 20, 20, 0, 0, 0, 2);
  splash->SetExtraPane(extra);
  // Well away from the splash's own 300 x 209, so that EndDialog has a size to restore. The extra
  // pane given to the splash must be hidden by the same call.
  window->SizeWindow(500, 400, false, 0, -1, -1);
  splash->EndDialog();
  int32_t w = 0, h = 0;
  window->GetWindowContentSize(&w, &h);
  EXPECT_EQ(w, splash->contentWidth);
  EXPECT_EQ(h, splash->contentHeight);
  EXPECT_FALSE(extra->IsVisible());
  EXPECT_TRUE(window->IsNSWindowVisible());  // the window stays
  EXPECT_TRUE(splash->SetPicture());
}

TEST_F(AboutBoxTest, StartUpTimerHidesTheSplashThenDeletesIt) {
  Start(AllStrings());
  auto* splash = new XSplashScreen(true);
  CWindow* window = splash->GetWindow();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(window->IsNSWindowVisible());
  app->SetSplashScreen(splash);
  app->StartTimers();
  // The three advances add up to 1.9, 2.1 and 4.2 seconds, one on each side of the first tick and
  // one past the second. After the last, splash and window point to deleted objects and must not
  // be used.
  platform.AdvanceTime(1.9);  // the splash stays its two seconds
  EXPECT_EQ(app->GetSplashScreen(), splash);
  EXPECT_TRUE(window->IsNSWindowVisible());
  platform.AdvanceTime(0.2);  // the first tick, at two seconds: hidden
  EXPECT_EQ(app->GetSplashScreen(), splash);
  EXPECT_FALSE(window->IsNSWindowVisible());
  platform.AdvanceTime(2.1);  // the next: deleted, and the timer with it
  EXPECT_EQ(app->GetSplashScreen(), nullptr);
  EXPECT_EQ(app->GetStartUpTimer(), nullptr);
}

TEST_F(AboutBoxTest, WindowsAreCentredWithAThirdOfTheFreeHeightAbove) {
  Start(AllStrings());
  auto* box = new XAboutBox();
  auto* splash = new XSplashScreen(false);
  for (CWindow* window : {box->GetWindow(), splash->GetWindow()}) {
    ASSERT_NE(window, nullptr);
    IntRect content, area;
    window->GetContentRect(&content);
    window->GetScreenContentRect(&area);
    EXPECT_NEAR((content.left + content.right) / 2.0, (area.left + area.right) / 2.0, 1.0);
    const int32_t above = content.top - area.top, below = area.bottom - content.bottom;
    // With 790 free rows, for example, about 263 go above the window and 527 below. The tolerance
    // of one covers rounding to whole pixels.
    EXPECT_NEAR(above, (above + below) / 3.0, 1.0);
  }
}
