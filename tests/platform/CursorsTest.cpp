// Cursors by id through the application's cache and the cursor bridge: the
// standard names, no cursor for 1 and 7 (making them current changes
// nothing), a resource picture 20000 above the id replacing the standard
// cursor with its hot spot, and the current cursor reaching the host.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "framework/Application.h"
#include "framework/CachedImage.h"
#include "host/ResourcesDir.h"
#include "host/PngImage.h"
#include "host/Platform.h"
#include "host/headless/HeadlessPlatform.h"
#include "platform/Cursors.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// Runs each test against a temporary resources directory, a headless platform and the cursor
// bridge. The application is not made in SetUp, so a test can first write the pictures the
// application is to find.
class CursorsTest : public testing::Test {
 protected:
  void SetUp() override {
    host::MainBundle();
    const char* old = std::getenv("SPIRELLE_RESOURCES");
    // Copied into a string because a later setenv may invalidate the pointer getenv returned. The
    // separate flag tells a variable that was unset from one that was set to nothing, which
    // TearDown has to restore differently.
    saved_ = old ? old : "";
    hadOld_ = old != nullptr;
    setenv("SPIRELLE_RESOURCES", dir_.Str().c_str(), 1);
    host::InstallPlatform(&platform);
    InstallCursorBridge();
  }
  void TearDown() override {
    // The application goes first, while the bridge and the platform it works through are still
    // installed; then SetUp's installations are undone in reverse order.
    app.reset();
    InstallCursorBridgeServices(nullptr);
    host::InstallPlatform(nullptr);
    if (hadOld_)
      setenv("SPIRELLE_RESOURCES", saved_.c_str(), 1);
    else
      unsetenv("SPIRELLE_RESOURCES");
  }
  // A 16 x 16 picture among the resource images.
  void Png(const std::string& name) {
    fs::create_directories(dir_.Path() / "PNG");
    host::RasterImage img;
    img.width = img.height = 16;
    // Four bytes a pixel, 16 * 16 * 4 = 1024, all 0xFF: opaque white throughout.
    img.rgba.assign(size_t(16) * 16 * 4, 0xFF);
    ASSERT_TRUE(host::WritePngFile((dir_.Path() / "PNG" / name).string(), img));
  }
  void MakeApp() { app = std::make_unique<CApplication>(); }
  // The entry hands out an untyped pointer to a shared_ptr, or null when the id has no cursor. The
  // raw pointer returned here owns nothing, so it must not outlive the entry's cursor.
  static const host::Cursor* HostCursorOf(XCachedXNSCursor* entry) {
    void* c = entry->GetCursor();
    return c != nullptr ? static_cast<std::shared_ptr<const host::Cursor>*>(c)->get() : nullptr;
  }

  testsupport::TempDir dir_;
  std::string saved_;
  bool hadOld_ = false;
  host::headless::HeadlessPlatform platform;
  std::unique_ptr<CApplication> app;
};

}  // namespace

TEST_F(CursorsTest, StandardIdsGiveTheirDesktopNames) {
  struct Case {
    int32_t id;
    const char* name;
  } cases[] = {{4, "text"},       {5, "crosshair"}, {8, "grabbing"},    {9, "grab"},       {10, "pointer"},
               {15, "w-resize"},  {16, "e-resize"}, {17, "ew-resize"},  {19, "n-resize"},  {20, "s-resize"},
               {21, "ns-resize"}, {22, "not-allowed"}, {18, "default"}, {0, "default"},    {600, "default"}};
  for (const Case& c : cases) {
    // Ids 18, 0 and 600 all end in "default", so an id without a name of its own still gets a
    // cursor; only the null checked below means none.
    auto cursor = CreateNSCursor(c.id, nullptr, 0, 0);
    ASSERT_NE(cursor, nullptr) << c.id;
    EXPECT_EQ(cursor->GetName(), c.name) << c.id;
  }
  EXPECT_EQ(CreateNSCursor(1, nullptr, 0, 0), nullptr);
  EXPECT_EQ(CreateNSCursor(7, nullptr, 0, 0), nullptr);
}

TEST_F(CursorsTest, SettingACursorReachesTheHostAndNoneChangesNothing) {
  MakeApp();
  EXPECT_TRUE(app->SetCursorById(18));
  ASSERT_NE(platform.GetCursor(), nullptr);
  EXPECT_EQ(platform.GetCursor()->GetName(), "default");
  XCachedXNSCursor* arrow = XCachedXNSCursor::GetCurrent();
  ASSERT_NE(arrow, nullptr);
  EXPECT_EQ(arrow->GetCursorId(), 18);
  for (int32_t id : {1, 7}) {
    app->SetCursorById(id);
    // The cache does hold an entry for the id, but one with an empty cursor. Making it current
    // leaves both the bridge's current entry and the host's cursor at the arrow set before.
    EXPECT_EQ(app->GetCachedCursor(id)->GetCursor(), nullptr);
    EXPECT_EQ(XCachedXNSCursor::GetCurrent(), arrow) << id;
    EXPECT_EQ(platform.GetCursor()->GetName(), "default") << id;
  }
  app->AdjustCursor(4);
  EXPECT_EQ(platform.GetCursor()->GetName(), "text");
  // The same entry's cursor each time.
  const host::Cursor* first = platform.GetCursor().get();
  app->AdjustCursor(4);
  EXPECT_EQ(platform.GetCursor().get(), first);
}

TEST_F(CursorsTest, AResourcePictureReplacesTheStandardCursorWithItsHotSpot) {
  // 20000 + 4 is the picture for id 4, which would otherwise be the named "text" cursor.
  Png("20004.png");
  MakeApp();
  XCachedXNSCursor* entry = app->GetCachedCursor(4);
  const host::Cursor* cursor = HostCursorOf(entry);
  ASSERT_NE(cursor, nullptr);
  EXPECT_FALSE(cursor->IsNamed());
  EXPECT_EQ(cursor->GetImage().GetWidth(), 16);
  EXPECT_EQ(cursor->GetHotX(), 7);
  EXPECT_EQ(cursor->GetHotY(), 7);
  // 16 points for 16 pixels: the picture is taken at one pixel a point.
  EXPECT_EQ(cursor->GetPointWidth(), 16);
  // Id 5 has no picture: the crosshair.
  EXPECT_EQ(HostCursorOf(app->GetCachedCursor(5))->GetName(), "crosshair");
}
