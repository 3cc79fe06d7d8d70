// Templates and template sets: which files of a folder become templates,
// the names they show and their order, what their header gives (set-up and
// preview) and how copies are found again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "docfile/NativeFile.h"
#include "docfile/TemplateFiles.h"
#include "document/DocInfoRecord.h"
#include "document/DocSetup.h"
#include "foundation/FileSystemObject.h"
#include "foundation/MemBlock.h"
#include "foundation/StringHandler.h"
#include "framework/FolderInfo.h"
#include "platform/ImageFiles.h"
#include "platform/ThumbnailImage.h"
#include "tests/docfile/DocfileTestSupport.h"
#include "tests/framework/AppFixture.h"
#include "tests/support/TempDir.h"

namespace {

using docfile_test::MemoryText;
using docfile_test::Text;
using docfile_test::WriteFileBytes;

class TemplateFilesTest : public AppTest {
 protected:
  // A native document's header (and, with body, a body that is not a native
  // text at all: only the header may be read). A thumbnail of 3 x 2 pixels,
  // as a deflated BMP, when asked.
  std::string Native(const std::filesystem::path& path, double width, bool thumbnail, const char* body = nullptr) {
    std::filesystem::create_directories(path.parent_path());
    XDocSetup setup;
    setup.itsWidth = width;
    DocInfoRecord info{};
    InitDocInfoRecord(&info);
    SizedBlock deflated = nullptr;
    if (thumbnail) {
      SizedBlock pixels = NewClearedBlock(3 * 3 * 2);
      SizedBlock bmp = WriteBMPData(pixels, 3, 2, 9, 3);
      deflated = CompressBlock(bmp, 0, true, -1);
      DisposeBlock(bmp);
      DisposeBlock(pixels);
    }
    MemoryText out;
    WriteFileHeader(&out.stream);
    WriteInfoBlock(&out.stream, 1, &setup, &info, deflated, deflated ? GetBlockSize(deflated) : 0,
                   kThumbnailCompressed, kNativeFileVersion);
    if (body == nullptr) WriteFileTrailer(&out.stream);
    DisposeBlock(deflated);
    const std::string text = out.Written() + (body != nullptr ? body : "");
    WriteFileBytes(path.string(), text);
    // With SPIRELLE_FUZZ_SEEDS set to a folder, the documents with a
    // thumbnail are copied there as seeds of the template header target.
    if (const char* seeds = std::getenv("SPIRELLE_FUZZ_SEEDS"); seeds != nullptr && thumbnail)
      WriteFileBytes(std::string(seeds) + "/thumbnail_bmp_" + path.stem().string(), text);
    return path.string();
  }
  static CFileSystemObject Ref(const std::filesystem::path& path) {
    CFileSystemObject f;
    f.SetFromPOSIXPath(path.string().c_str());
    return f;
  }
  static std::vector<std::string> Names(const XTemplatesSet& set) {
    std::vector<std::string> names;
    for (int32_t i = 1; i <= set.CountTemplates(); ++i) names.push_back(Text(set.GetTemplate(i)->GetName()));
    return names;
  }

  testsupport::TempDir dir;
};

TEST_F(TemplateFilesTest, AFolderScanTakesOnlyVisibleNativeDocumentsAndSubfoldersInDeepMode) {
  const auto root = dir / "templates";
  Native(root / "Letter.spirelle", 300, true);
  Native(root / ".Hidden.spirelle", 300, false);
  Native(root / "Thumbs.db", 300, false);
  Native(root / "sub" / "Note.spirelle", 200, false);
  // Only the header is read: a body that no reader would take is no bar.
  Native(root / "Banknote", 400, false, "%LayerBegin garbage without an end");
  WriteFileBytes((root / "readme.txt").string(), "not a document\n");
  const CFileSystemObject folder = Ref(root);
  xCFStringHandler name;
  name.SetCFString("Mine");

  const XTemplatesSet flat(&folder, kTemplateScanFolder, kTemplatesUser, &name);
  EXPECT_EQ(Names(flat), (std::vector<std::string>{"Banknote", "Letter"}));
  EXPECT_EQ(flat.GetKind(), kTemplatesUser);
  EXPECT_EQ(Text(flat.GetName()), "Mine");

  const XTemplatesSet deep(&folder, kTemplateScanDeep, kTemplatesBundled, &name);
  ASSERT_EQ(Names(deep), (std::vector<std::string>{"Banknote", "Letter", "Note"}));
  // The header's set-up and thumbnail; no thumbnail, no preview.
  const XTemplateFile* letter = deep.GetTemplate(2);
  EXPECT_EQ(letter->GetSetup()->itsWidth, 300);
  int32_t w = 0, h = 0;
  ASSERT_TRUE(letter->GetPreview()->GetSize(&w, &h));
  EXPECT_EQ(w * 10 + h, 32);
  EXPECT_EQ(deep.GetTemplate(3)->GetSetup()->itsWidth, 200);
  EXPECT_FALSE(deep.GetTemplate(3)->GetPreview()->HasImage());

  // A folder that is gone: the set keeps its name and holds nothing.
  const CFileSystemObject gone = Ref(dir / "gone");
  const XTemplatesSet empty(&gone, kTemplateScanDeep, kTemplatesUser, &name);
  EXPECT_EQ(empty.CountTemplates(), 0);
  EXPECT_EQ(Text(empty.GetName()), "Mine");
}

TEST_F(TemplateFilesTest, NamesSortWithoutCaseAndDigitRunsByValue) {
  const auto root = dir / "sorted";
  for (const char* n : {"b10.spirelle", "B2.spirelle", "a1.spirelle"}) Native(root / n, 100, false);
  const CFileSystemObject folder = Ref(root);
  const XTemplatesSet set(&folder, kTemplateScanFolder, kTemplatesUser, nullptr);
  EXPECT_EQ(Names(set), (std::vector<std::string>{"a1", "B2", "b10"}));
  EXPECT_TRUE(set.GetName()->IsEmpty());
}

TEST_F(TemplateFilesTest, TheShownNameDropsTheNativeExtensionOnly) {
  const struct {
    const char* file;
    const char* shown;
  } cases[] = {
      {"Cheque.spirelle", "Cheque"},
      {"Cheque.txt", "Cheque.txt"},
      {"Cheque.spirelle.spirelle", "Cheque.spirelle"},
      // No second native type is installed: its extension stays.
      {"Cheque.spl", "Cheque.spl"},
  };
  for (const auto& c : cases) {
    const CFileSystemObject file = Ref(dir / c.file);
    XTemplateFile item(&file, nullptr, nullptr);
    EXPECT_EQ(Text(item.GetName()), c.shown) << c.file;
  }
}

TEST_F(TemplateFilesTest, ACopyIsFoundInItsSetAndATemplateOfAnotherFolderIsNot) {
  Native(dir / "a" / "Card.spirelle", 100, true);
  Native(dir / "b" / "Card.spirelle", 100, true);
  const CFileSystemObject a = Ref(dir / "a"), b = Ref(dir / "b");
  const XTemplatesSet setA(&a, kTemplateScanFolder, kTemplatesUser, nullptr);
  const XTemplatesSet setB(&b, kTemplateScanFolder, kTemplatesUser, nullptr);
  ASSERT_EQ(setA.CountTemplates(), 1);

  const XTemplatesSet copied(setA);
  ASSERT_EQ(copied.CountTemplates(), 1);
  const XTemplateFile* copy = copied.GetTemplate(1);
  EXPECT_NE(copy, setA.GetTemplate(1));
  EXPECT_TRUE(copy->GetPreview()->HasImage());
  EXPECT_EQ(setA.IndexOfTemplate(copy), 1);
  EXPECT_EQ(setA.IndexOfTemplate(setB.GetTemplate(1)), 0);
  EXPECT_EQ(setA.IndexOfTemplate(nullptr), 0);
  EXPECT_EQ(FindTemplateByFile(setA.GetTemplate(1)->GetFile(), copied.GetTemplates()), 1);

  // Read again from its file, a template equals the scanned one; cleared,
  // it differs from everything.
  XTemplateFile reread(nullptr, nullptr, nullptr);
  const CFileSystemObject card = Ref(dir / "a" / "Card.spirelle");
  reread.ReadFromFile(&card);
  EXPECT_FALSE(reread.Differs(setA.GetTemplate(1)));
  EXPECT_TRUE(reread.GetPreview()->HasImage());
  reread.Clear();
  EXPECT_TRUE(reread.Differs(setA.GetTemplate(1)));
  EXPECT_FALSE(reread.GetPreview()->HasImage());
}

TEST_F(TemplateFilesTest, EachTemplateFolderGivesOneSetNamedAfterItsRoot) {
  Native(dir / "bundle" / "Bank.spirelle", 100, false);
  Native(dir / "user" / "Mine.spirelle", 100, false);
  Native(dir / "user" / "Notes" / "Note.spirelle", 100, false);
  Native(dir / "user" / "Notes" / "deep" / "Deep.spirelle", 100, false);
  Native(dir / "foreign" / "Other.spirelle", 100, false);
  const CFileSystemObject bundle = Ref(dir / "bundle"), user = Ref(dir / "user");
  CPtrArray<CFileSystemObject> folders(10, true);
  for (const char* f : {"bundle", "user", "user/Notes", "foreign", "gone"})
    folders.Append(new CFileSystemObject(Ref(dir / f)));
  CPtrArray<XTemplatesSet> sets(10, true);
  LoadTemplatesSets(&bundle, &user, &folders, &sets);
  ASSERT_EQ(sets.GetCount(), 3);
  const struct {
    const char* name;
    int32_t kind;
    std::vector<std::string> templates;
  } want[] = {{"Spirelle Templates", kTemplatesBundled, {"Bank"}},
              {"My Templates", kTemplatesUser, {"Mine"}},
              {"My Templates: Notes", kTemplatesUser, {"Deep", "Note"}}};
  for (int32_t i = 1; i <= 3; ++i) {
    EXPECT_EQ(Text(sets.GetItem(i)->GetName()), want[i - 1].name);
    EXPECT_EQ(sets.GetItem(i)->GetKind(), want[i - 1].kind);
    EXPECT_EQ(Names(*sets.GetItem(i)), want[i - 1].templates) << want[i - 1].name;
  }
  sets.DeleteAll();
  folders.DeleteAll();
}

}  // namespace
