// The application's access to the program's resources: strings (through the
// application core), interface images with their variants, cursors, data
// files and libraries of the resources folder, theme fonts and look hooks.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/AppServices.h"
#include <climits>
#include "foundation/MemBlock.h"
#include "foundation/PtrArray.h"
#include "framework/AppearanceServices.h"
#include "framework/Application.h"
#include "framework/CachedImage.h"
#include "framework/ImageWrappers.h"
#include "host/Bundle.h"
#include "host/DynamicLibrary.h"
#include "host/PngImage.h"
#include "host/ResourcesDir.h"

namespace {

bool IsRegularFile(const std::string& path) {
  struct stat st;
  // stat follows links, so a link to a regular file passes, unlike the lstat test for the help
  // document. An empty path, a folder or a failed stat gives false.
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A resource named by the caller may not leave the resources folder: names
// with a "/" or any ".." are refused outright.
bool IsSafeName(const char* name) {
  if (name == nullptr || *name == 0) return false;
  if (std::strchr(name, '/') != nullptr) return false;
  // The search finds two dots anywhere, so a harmless name such as "icon..png" is refused as well.
  return std::strstr(name, "..") == nullptr && std::strcmp(name, ".") != 0;
}

// The path of a resource: in the subfolder when one is given and it is
// there, else in the resources folder itself. Empty when not found.
std::string FindBundleResource(const char* name, const char* subfolder) {
  // Only the name goes through this test. The subfolder may hold a path of its own and is left to
  // SafeJoin, whose empty result makes the lookup skip the subfolder.
  if (!IsSafeName(name)) return {};
  std::string root = host::ResourcesDir();
  if (root.empty()) return {};
  if (subfolder != nullptr && *subfolder != 0) {
    std::string folder = host::SafeJoin(root, subfolder);
    if (!folder.empty()) {
      std::string path = host::SafeJoin(folder, name);
      if (IsRegularFile(path)) return path;
    }
  }
  // Reached also when a subfolder was given but lacks the file, so a caller may get a file of the
  // same name from the resources folder.
  std::string path = host::SafeJoin(root, name);
  return IsRegularFile(path) ? path : std::string();
}

// The files of a picture: 1x, 2x, dark 1x and dark 2x.
const char* const kImageSuffixes[4] = {"", "(2x)", "(d)", "(2d)"};
// The null entry is not an end mark: the loop in FindImageFile visits it last and takes it as the
// resources folder itself.
const char* const kImageFolders[] = {"PNG", "Product PNG", nullptr};

// The image file of one variant: "PNG", then "Product PNG", then the
// resources folder itself.
std::string FindImageFile(const std::string& root, int32_t id, const char* suffix) {
  // Picture 128 with the suffix "(2x)" gives "128(2x).png". Each variant is searched separately,
  // so the variants of one picture may come from different folders.
  std::string name = std::to_string(id) + suffix + ".png";
  for (const char* folder : kImageFolders) {
    std::string path = folder ? host::SafeJoin(host::SafeJoin(root, folder), name)
                              : host::SafeJoin(root, name);
    if (IsRegularFile(path)) return path;
  }
  return {};
}

}  // namespace

// ---------------------------------------------------------------------------
// Images and cursors

XCachedCGImage* CApplication::GetCachedImage(int32_t imageId) {
  // The cache is searched first, so repeated calls for an id return the same object. Number 0 is
  // never cached and ends at the null return below.
  if (imageId != 0 && itsCachedImages != nullptr) {
    XCachedCGImage* found =
        itsCachedImages->FindFirst([&](XCachedCGImage* image) { return image->GetId() == imageId; });
    if (found != nullptr) return found;
  }
  XCachedCGImage* image = nullptr;
  if (imageId == -101) {
    // The desktop's named pictures.
    image = new XCachedCGImage(imageId, "user", nullptr);
  } else if (imageId == -100) {
    const host::Rect size{0, 0, 10, 10};
    image = new XCachedCGImage(imageId, "action", &size);
  } else if (imageId <= 0) {
    // Zero and the negative numbers other than -100 and -101 name no picture.
    return nullptr;
  } else {
    std::string root = host::ResourcesDir();
    if (root.empty()) return nullptr;
    host::Image variants[4];
    bool any = false;
    // The position v ties three things together: the suffix, the variant and the constructor
    // argument further down. Changing the order of kImageSuffixes would swap light with dark or 1x
    // with 2x.
    for (int32_t v = 0; v < 4; ++v) {
      std::string path = FindImageFile(root, imageId, kImageSuffixes[v]);
      if (path.empty()) continue;
      const std::unique_ptr<host::RasterImage> raster = host::ReadPngFile(path);
      // A file that cannot be decoded leaves its variant empty and does not stop the others.
      if (raster) variants[v] = host::Image::FromRaster(*raster);
      any = any || bool(variants[v]);
    }
    // One variant of any kind is enough, even a dark one alone. With none, nothing is cached, so
    // the next request searches the disk again.
    if (!any) return nullptr;
    image = new XCachedCGImage(imageId, variants[0], variants[1], variants[2], variants[3]);
  }
  if (itsCachedImages == nullptr) itsCachedImages = new CPtrArray<XCachedCGImage>(10, true);
  // The cache keeps the pointer that is returned, so a caller must not delete it: later calls read
  // it again to compare ids.
  itsCachedImages->Append(image);
  return image;
}

XCachedXNSCursor* CApplication::GetCachedCursor(int32_t cursorId) {
  if (itsCachedCursors == nullptr) itsCachedCursors = new CPtrArray<XCachedXNSCursor>(10, true);
  XCachedXNSCursor* found = itsCachedCursors->FindFirst(
      [&](XCachedXNSCursor* cursor) { return cursor->GetId() == cursorId; });
  if (found != nullptr) return found;
  // A cursor's picture has the cursor's number plus 20000, so cursor 5 uses picture 20005. The
  // limit keeps the sum from overflowing: above 2147463647 no picture is looked up.
  XCachedCGImage* image = cursorId <= INT32_MAX - 20000 ? GetCachedImage(cursorId + 20000) : nullptr;
  int32_t x = 0, y = 0;
  // Without a picture the hot spot stays at 0, 0.
  if (image != nullptr) GetCursorHotSpot(cursorId, &x, &y);
  auto* cursor = new XCachedXNSCursor(cursorId, image, x, y);
  // A cursor without a picture is cached too, so, unlike a missing image, it is not looked for
  // again.
  itsCachedCursors->Append(cursor);
  return cursor;
}

// The same point serves every cursor number, and either pointer may be null.
void CApplication::GetCursorHotSpot(int32_t, int32_t* x, int32_t* y) {
  if (x != nullptr) *x = 7;
  if (y != nullptr) *y = 7;
}

bool CApplication::SetCursorById(int32_t cursorId) {
  XCachedXNSCursor* cursor = GetCachedCursor(cursorId);
  if (cursor == nullptr) return false;
  // A cursor object made without a picture also gets here, so true does not prove that a picture
  // was found.
  cursor->MakeCurrent();
  return true;
}

bool CApplication::AdjustCursor(int32_t cursorId) {
  // The result is dropped: the caller is told the cursor was handled whether or not it could be
  // set.
  SetCursorById(cursorId);
  return true;
}

// ---------------------------------------------------------------------------
// Bundle files and libraries

void* CApplication::ReadBundleFile(const char* name, const char* subfolder) {
  // The result is a new block holding the file's bytes, with no terminating zero added, and it
  // passes to the caller. Null stands for a missing file as well as for a failed open, seek,
  // allocation or read.
  std::string path = FindBundleResource(name, subfolder);
  if (path.empty()) return nullptr;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return nullptr;
  void* block = nullptr;
  if (std::fseek(f, 0, SEEK_END) == 0) {
    // ftell reports failure as -1, which the test below keeps away from NewBlock.
    long length = std::ftell(f);
    if (length >= 0 && std::fseek(f, 0, SEEK_SET) == 0) {
      block = NewBlock(length);
      // An empty file skips the read and returns whatever NewBlock gives for length 0. A short
      // read discards the block, so a caller never gets a partly filled one.
      if (block != nullptr && length > 0 &&
          std::fread(block, 1, size_t(length), f) != size_t(length)) {
        DisposeBlock(block);
        block = nullptr;
      }
    }
  }
  // Each way through the nested tests ends here, so the file is closed after failures too.
  std::fclose(f);
  return block;
}

void* CApplication::GetBundleFile(const char* name, const char* subfolder) {
  std::string path = FindBundleResource(name, subfolder);
  if (path.empty()) return nullptr;
  // The block holds the file's path, not its contents. The extra byte is for the terminating zero:
  // a path of 20 bytes takes a block of 21.
  void* block = NewBlock(int64_t(path.size()) + 1);
  if (block == nullptr) return nullptr;
  std::memcpy(block, path.c_str(), path.size() + 1);
  return block;
}

void* CApplication::LoadBundleLibrary(const char* name, const char* subfolder) {
  if (!IsSafeName(name)) return nullptr;
  std::string root = host::ResourcesDir();
  if (root.empty()) return nullptr;
  // Without a subfolder the search starts in "DYLIB".
  std::string folder =
      host::SafeJoin(root, subfolder != nullptr && *subfolder != 0 ? subfolder : "DYLIB");
  const std::string base = name;
  const std::string candidates[] = {base, base + ".dylib", base + ".so"};
  // The folder comes before the name: for "foo" it tries foo, foo.dylib and foo.so in the
  // subfolder, then the same three in the resources folder. An empty folder, from a join that gave
  // nothing, is passed over.
  for (const std::string& dir : {folder, root}) {
    if (dir.empty()) continue;
    for (const std::string& file : candidates) {
      std::string path = host::SafeJoin(dir, file);
      if (!IsRegularFile(path)) continue;
      return host::LoadLibraryAt(path);  // the first file found decides
    }
  }
  return nullptr;
}

int32_t CApplication::GetFileTypeCode(const CFileSystemObject* file) {
  // The leading "::" picks the free function; without it the method would call itself endlessly.
  return int32_t(::GetFileTypeCode(file));
}

// ---------------------------------------------------------------------------
// Appearance

void CApplication::InitThemeFonts() {
  // Each entry names the basic role whose value is used: roles 0 to 3 stand for themselves, 4 and
  // 7 take role 1, and the remaining ones take role 0.
  static const int16_t kRoles[16] = {0, 1, 2, 3, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0};
  // The more specific theme-font numbers of roles 4 to 15 (109; 4, 5, 6;
  // 100 to 107) are only offered to the font-number setter without storing,
  // so the table keeps the values copied from roles 0 and 1.
  for (int i = 0; i < 16; ++i) itsThemeFonts[i] = kRoles[i];
  // Set after the loop, so the flag is true only once the table is complete.
  itsThemeFontsFilled = true;
}

void CApplication::InitBackgroundKinds() {
  // The desktop's two named pictures take the fixed greys of the theme in
  // every state, light and dark.
  const AppearanceServices& look = GetAppearanceServices();
  // Without this hook the two pictures keep their own look.
  if (look.makeThemeImageStateSet == nullptr) return;
  xImageStateSet set;
  look.makeThemeImageStateSet(&set, 526, true);
  // The first picture has to be tinted before the next call, because the same set is filled again
  // for the second. The ids are the special ones GetCachedImage knows.
  TintApplicationImage(-100, &set);
  look.makeThemeImageStateSet(&set, 527, true);
  TintApplicationImage(-101, &set);
}

// This and the hooks below are fixed answers and empty bodies: none reads its argument, so null
// may be passed. The numbers in the names are not continuous; 157 and 158 do not occur.
bool CApplication::UsesCustomLook() { return false; }
int32_t CApplication::GetLookVariant() { return 4; }
void CApplication::ApplyLookToButton(void*) {}
void CApplication::ApplyCustomLook139(void*) {}
void CApplication::ApplyCustomLook140(void*) {}
void CApplication::ApplyCustomLook141(void*) {}
void CApplication::ApplyCustomLook142(void*) {}
void CApplication::ApplyCustomLook143(void*) {}
void CApplication::ApplyCustomLook144(void*) {}
void CApplication::ApplyCustomLook145(void*) {}
void CApplication::ApplyCustomLook146(void*) {}
void CApplication::ApplyCustomLook147(void*) {}
void CApplication::ApplyCustomLook148(void*) {}
void CApplication::ApplyCustomLook149(void*) {}
void CApplication::ApplyCustomLook150(void*) {}
void CApplication::ApplyCustomLook151(void*) {}
void CApplication::ApplyCustomLook152(void*) {}
void CApplication::ApplyCustomLook153(void*) {}
void CApplication::ApplyCustomLook154(void*) {}
void CApplication::ApplyCustomLook155(void*) {}
void CApplication::ApplyCustomLook156(void*) {}
void CApplication::ApplyCustomLook159(void*) {}
void CApplication::ApplyCustomLook160(void*) {}
void CApplication::ApplyCustomLook161(void*) {}
void CApplication::ApplyCustomLook162(void*) {}

void CApplication::ApplyGradientPaneLook(CPane* gradientPane) {
  // On a gradient pane: shade start and end at the light grey 0.93 (dark 0),
  // band mode (0, 0, 0), shade flag off: the widgets' own look, which the
  // shell hands on to (the framework knows no gradient pane).
  (void)gradientPane;
}

void CApplication::ApplyGradientPaneLookAlt(CPane* gradientPane) {
  // The same with the light grey 0.90.
  (void)gradientPane;
}

// The shades from here to the end are a constant 0.0, whatever the appearance.
double CApplication::AppearanceShade01() { return 0.0; }
double CApplication::AppearanceShade02() { return 0.0; }
double CApplication::AppearanceShade03() { return 0.0; }
double CApplication::AppearanceShade04() { return 0.0; }
double CApplication::AppearanceShade05() { return 0.0; }
double CApplication::AppearanceShade06() { return 0.0; }
double CApplication::AppearanceShade07() { return 0.0; }
double CApplication::AppearanceShade08() { return 0.0; }
double CApplication::AppearanceShade09() { return 0.0; }
double CApplication::AppearanceShade10() { return 0.0; }
double CApplication::AppearanceShade11() { return 0.0; }
double CApplication::AppearanceShade12() { return 0.0; }
double CApplication::AppearanceShade13() { return 0.0; }
double CApplication::AppearanceShade14() { return 0.0; }
double CApplication::AppearanceShade15() { return 0.0; }
double CApplication::AppearanceShade16() { return 0.0; }
double CApplication::AppearanceShade17() { return 0.0; }
double CApplication::AppearanceShade18() { return 0.0; }
double CApplication::AppearanceShade19() { return 0.0; }
double CApplication::AppearanceShade20() { return 0.0; }
double CApplication::AppearanceShade21() { return 0.0; }
double CApplication::AppearanceShade22() { return 0.0; }
double CApplication::AppearanceShade23() { return 0.0; }
double CApplication::AppearanceShade24() { return 0.0; }
double CApplication::AppearanceShade25() { return 0.0; }
double CApplication::AppearanceShade26() { return 0.0; }
double CApplication::AppearanceShade27() { return 0.0; }
double CApplication::AppearanceShade28() { return 0.0; }
double CApplication::AppearanceShade29() { return 0.0; }
double CApplication::AppearanceShade30() { return 0.0; }
double CApplication::AppearanceShade31() { return 0.0; }
double CApplication::AppearanceShade32() { return 0.0; }
double CApplication::AppearanceShade33() { return 0.0; }
double CApplication::AppearanceShade34() { return 0.0; }
double CApplication::AppearanceShade35() { return 0.0; }
double CApplication::AppearanceShade36() { return 0.0; }
double CApplication::AppearanceShade37() { return 0.0; }
double CApplication::AppearanceShade38() { return 0.0; }
double CApplication::AppearanceShade39() { return 0.0; }
double CApplication::AppearanceShade40() { return 0.0; }
double CApplication::AppearanceShade41() { return 0.0; }
double CApplication::AppearanceShade42() { return 0.0; }
// The last three take a pane but do not look at it, so null is accepted.
double CApplication::AppearanceShade43(CPane*) { return 0.0; }
double CApplication::AppearanceShade44(CPane*) { return 0.0; }
double CApplication::AppearanceShade45(CPane*) { return 0.0; }
