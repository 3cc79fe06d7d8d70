// The application's resources: images by number with their variants and
// folder order, cursors, bundle files and libraries, resource strings,
// openable file types.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "foundation/MemBlock.h"
#include "foundation/StringHandler.h"
#include "framework/CachedImage.h"
#include "framework/OpenFileType.h"
#include "host/DynamicLibrary.h"
#include "host/PngImage.h"
#include "host/ResourcesDir.h"
#include "tests/framework/AppFixture.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// Points SPIRELLE_RESOURCES at a temporary folder for one test.
class ResourcesTest : public AppTest {
 protected:
  void SetUp() override {
    host::MainBundle();  // the string tables stay those of the real resources
    const char* old = std::getenv("SPIRELLE_RESOURCES");
    saved_ = old ? old : "";
    hadOld_ = old != nullptr;
    setenv("SPIRELLE_RESOURCES", dir_.Str().c_str(), 1);
    AppTest::SetUp();
  }
  void TearDown() override {
    AppTest::TearDown();
    if (hadOld_)
      setenv("SPIRELLE_RESOURCES", saved_.c_str(), 1);
    else
      unsetenv("SPIRELLE_RESOURCES");
  }

  // A PNG of size n x n in the folder ("" for the resources root).
  void Png(const std::string& folder, const std::string& name, int n) {
    fs::path d = folder.empty() ? dir_.Path() : dir_.Path() / folder;
    fs::create_directories(d);
    host::RasterImage img;
    img.width = img.height = n;
    img.rgba.assign(size_t(n) * n * 4, 0x80);
    ASSERT_TRUE(host::WritePngFile((d / name).string(), img));
  }
  void File(const fs::path& relative, const std::string& content) {
    fs::create_directories((dir_.Path() / relative).parent_path());
    std::ofstream(dir_.Path() / relative, std::ios::binary) << content;
  }

  testsupport::TempDir dir_;
  std::string saved_;
  bool hadOld_ = false;
};

// Pixel width of a picture's representation: the base pair's light (kind 1)
// or dark (kind 2) variant at scale 1 or 2; -1 when absent.
double Width(const XCachedCGImage* image, int32_t kind, double scale) {
  const XNSImageRef variant = image->GetVariant(kind);
  const host::Image rep = variant ? variant->GetRepresentation(scale) : host::Image();
  return rep ? rep.GetWidth() : -1;
}

TEST_F(ResourcesTest, ImageVariantsAndFolderOrder) {
  Png("PNG", "500.png", 4);
  Png("Product PNG", "500.png", 8);         // hidden by "PNG"
  Png("Product PNG", "500(2x).png", 16);    // only here
  Png("", "500(d).png", 2);                 // only in the root
  Png("", "501(2x).png", 6);
  Png("PNG", "501(d).png", 3);
  File("PNG/502.png", "not a png");

  XCachedCGImage* a = app->GetCachedImage(500);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(Width(a, 1, 1), 4);
  EXPECT_EQ(Width(a, 1, 2), 16);
  EXPECT_EQ(Width(a, 2, 1), 2);
  EXPECT_EQ(Width(a, 2, 2), -1);
  EXPECT_EQ(app->GetCachedImage(500), a);  // loaded once

  // Only "(2x)" and "(d)": exactly those two variants.
  XCachedCGImage* b = app->GetCachedImage(501);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(Width(b, 1, 1), -1);
  EXPECT_EQ(Width(b, 1, 2), 6);
  EXPECT_EQ(Width(b, 2, 1), 3);
  double w = 0, h = 0;
  b->GetSize(&w, &h);
  EXPECT_EQ(w, 3);  // points: half the double-resolution pixels
  EXPECT_EQ(app->GetCachedImage(502), nullptr);  // damaged file
  EXPECT_EQ(app->GetCachedImage(503), nullptr);  // missing
  EXPECT_EQ(app->GetCachedImage(0), nullptr);
  EXPECT_EQ(app->GetCachedImage(-5), nullptr);
  XCachedCGImage* action = app->GetCachedImage(-100);
  ASSERT_NE(action, nullptr);
  action->GetSize(&w, &h);
  EXPECT_EQ(w, 10);
}

TEST_F(ResourcesTest, CursorsUseTheImage20000AboveAndAreCached) {
  Png("PNG", "20007.png", 16);
  XCachedXNSCursor* withImage = app->GetCachedCursor(7);
  ASSERT_NE(withImage->GetImage(), nullptr);
  EXPECT_EQ(withImage->GetHotX(), 7);
  XCachedXNSCursor* bare = app->GetCachedCursor(8);
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(bare->GetImage(), nullptr);
  EXPECT_EQ(bare->GetHotX(), 0);
  EXPECT_EQ(app->GetCachedCursor(8), bare);
  EXPECT_TRUE(app->SetCursorById(8));
  EXPECT_EQ(XCachedXNSCursor::GetCurrent(), bare);
  EXPECT_TRUE(app->AdjustCursor(7));
  EXPECT_EQ(XCachedXNSCursor::GetCurrent(), withImage);
}

TEST_F(ResourcesTest, BundleFilesInTheSubfolderThenTheRoot) {
  File("Data/a.txt", "sub");
  File("a.txt", "root");
  File("b.txt", "only root");

  auto text = [](void* block) {
    std::string s(static_cast<char*>(block), size_t(GetBlockSize(block)));
    DisposeBlock(block);
    return s;
  };
  EXPECT_EQ(text(app->ReadBundleFile("a.txt", "Data")), "sub");
  EXPECT_EQ(text(app->ReadBundleFile("b.txt", "Data")), "only root");
  EXPECT_EQ(text(app->ReadBundleFile("a.txt", nullptr)), "root");
  EXPECT_EQ(app->ReadBundleFile("c.txt", "Data"), nullptr);
  EXPECT_EQ(app->ReadBundleFile(nullptr, nullptr), nullptr);
  void* path = app->GetBundleFile("a.txt", "Data");
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(std::string(static_cast<char*>(path)), (dir_.Path() / "Data/a.txt").string());
  DisposeBlock(path);

  // Names and folders never lead outside the resources.
  File("../outside.txt", "x");
  for (const char* name : {"../outside.txt", "Data/../a.txt", "/etc/passwd", ".."})
    EXPECT_EQ(app->ReadBundleFile(name, nullptr), nullptr) << name;
  EXPECT_EQ(text(app->ReadBundleFile("a.txt", "../x")), "root");  // bad folder: root only
}

TEST_F(ResourcesTest, LibrariesAreLookedUpInOrderAndOnlyInsideTheResources) {
  // A real shared library to load, found through the C library's own path.
  std::string libm;
  for (const char* p : {"/lib/x86_64-linux-gnu/libm.so.6", "/usr/lib/x86_64-linux-gnu/libm.so.6",
                        "/lib64/libm.so.6", "/usr/lib/libm.so.6"})
    if (fs::exists(p)) libm = p;
  if (libm.empty()) GTEST_SKIP() << "no libm to load";

  fs::create_directories(dir_.Path() / "DYLIB");
  fs::copy_file(libm, dir_.Path() / "DYLIB/calc.so");
  void* handle = app->LoadBundleLibrary("calc", nullptr);
  ASSERT_NE(handle, nullptr);
  EXPECT_NE(host::LibrarySymbol(handle, "cos"), nullptr);
  host::UnloadLibrary(handle);

  // The name without a type comes first: a file there decides (and, being
  // no library, fails) before "calc.so" is tried.
  File("DYLIB/calc", "not a library");
  EXPECT_EQ(app->LoadBundleLibrary("calc", nullptr), nullptr);

  // Then the resources folder itself.
  fs::copy_file(libm, dir_.Path() / "math.so");
  handle = app->LoadBundleLibrary("math", nullptr);
  EXPECT_NE(handle, nullptr);
  host::UnloadLibrary(handle);

  fs::copy_file(libm, dir_.Path() / "DYLIB/calc..so");
  for (const char* name : {"../calc.so", "DYLIB/calc.so", "..", "", "calc..so"})
    EXPECT_EQ(app->LoadBundleLibrary(name, nullptr), nullptr) << name;
  EXPECT_EQ(app->LoadBundleLibrary("nothing", nullptr), nullptr);
}

TEST_F(ResourcesTest, ResourceStringsOfListOrItemZeroAreNull) {
  EXPECT_EQ(app->GetResString(0, 3), nullptr);
  EXPECT_EQ(app->GetResString(3006, 0), nullptr);
  xCFStringHandler s;
  s.AppendCString("old");
  app->LoadResString(&s, 0, 1);
  EXPECT_TRUE(s.IsEmpty());
}

TEST(OpenFileTypeTest, EmptyItemsAndReplacement) {
  XOpenFileTypeItem zero(0u);
  XOpenFileTypeItem emptyText("");
  XOpenFileTypeItem noList(0, 5);
  for (XOpenFileTypeItem* item : {&zero, &emptyText, &noList}) {
    EXPECT_TRUE(item->IsEmpty());
    EXPECT_EQ(item->GetTypeCFString(), nullptr);
  }
  XOpenFileTypeItem item(uint32_t(MakeFourCharCode("SPF1")));
  ASSERT_FALSE(item.IsEmpty());
  EXPECT_EQ(item.GetTypeCFString()->ToUTF8(), "'SPF1'");
  item.SetTypeCString("tiff");
  EXPECT_EQ(item.GetTypeCFString()->ToUTF8(), "tiff");
  item.SetTypeString(nullptr);
  EXPECT_TRUE(item.IsEmpty());
}

}  // namespace
