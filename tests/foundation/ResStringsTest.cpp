/*
 * Checks how numbered texts are found, parsed, expanded and cached. Most cases write small tables
 * into a folder, point the main bundle at it, create the application object and ask for texts by
 * list id and 1-based index. The order matters: a table must be on disk before its texts are first
 * asked for, because loaded items stay in the application's cache, and tokens must be loaded
 * before the texts that use them. The last case reads the program's own tables instead.
 */
#include "foundation/ResStrings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "foundation/AppCore.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"
#include "host/ResourcesDir.h"
#include "tests/support/TempDir.h"

namespace {

// A null handler gets a visible marker, so that a refused request and an empty text do not look
// alike in a comparison.
std::string U8(const xCFStringHandler* s) { return s ? s->GetCFString().ToUTF8() : std::string("<null>"); }

// A resources folder of our own with the three tables; the main bundle points
// at it for the test and back at the program's resources afterwards.
class ResStringsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir.Path() / "strings");
    host::SetMainBundleDir(dir.Str());
  }
  void TearDown() override { host::SetMainBundleDir(host::ResourcesDir()); }

  // Binary mode keeps the bytes exactly as given, which the cases with carriage returns and
  // invalid UTF-8 need. Writing a table again replaces its former contents.
  void Write(const std::string& table, const std::string& text) {
    std::ofstream(dir.Path() / "strings" / (table + ".strings"), std::ios::binary) << text;
  }

  testsupport::TempDir dir;
};

// Lists 3500 and 700 are answered from the first table alone. List 2900 is looked up in Product
// and then in Application, and an empty text in Product counts as missing there, so item 2 comes
// from the second table.
TEST_F(ResStringsTest, TablesByListId) {
  Write("VUduriri", "{3500-1} = framework\n{700-1}=low\n");
  Write("Product", "{3500-2} = not here\n{2900-1} = product\n{2900-2} =\n{2900-4} = {2900-4}\n");
  Write("Application", "{2900-2} = from application\n{2900-3} = only application\n{3500-3} = no\n");
  CApplicationCore app;
  struct Case {
    int32_t list;
    int32_t item;
    const char* expected;
  } cases[] = {
      {3500, 1, "framework"}, {700, 1, "low"},   {3500, 2, ""},  // framework lists ask only their table
      {3500, 3, ""},          {2900, 1, "product"}, {2900, 2, "from application"},  // empty in Product
      {2900, 3, "only application"}, {2900, 4, ""},  // a text equal to its key is missing
      {2900, 9, ""},          {4321, 1, ""},
  };
  for (const Case& c : cases) {
    xCFStringHandler s;
    // The old text shows that SetResString replaces what was there even when nothing is found,
    // whereas the append further down must leave its target alone.
    s.SetCFString("old");
    s.SetResString(c.list, c.item);
    EXPECT_EQ(U8(&s), c.expected) << c.list << "/" << c.item;
  }
  xCFStringHandler s;
  s.SetCFString("x");
  s.AppendResString(2900, 9);
  EXPECT_EQ(U8(&s), "x");
  // List id 0 and indices below 1 are refused with null. A valid request for a missing text gives
  // an empty string object instead, so callers have two outcomes to tell apart.
  EXPECT_EQ(app.GetResString(0, 1), nullptr);
  EXPECT_EQ(app.GetResString(2900, 0), nullptr);
  EXPECT_EQ(app.GetResString(2900, -1), nullptr);
  EXPECT_EQ(app.GetResString(2900, 1 << 30), nullptr);  // no unbounded loading
}

// A bad line costs just its own entry: the unknown escape, the invalid byte and the lone backslash
// at the end leave items 2, 3 and 6 empty, while lines after them are still read. The last line
// shows that a repeated key takes the later text and that a final newline is not needed.
TEST_F(ResStringsTest, MalformedLinesAreSkipped) {
  Write("Product",
        "\xEF\xBB\xBF# comment\r\n"
        "{4000-1} = one\r\n"
        "no equals sign\n"
        " = empty key\n"
        "{4000-2} = bad \\q escape\n"
        "{4000-3} = bad \xE9 bytes\n"
        "{4000-4} = \\sfour\\t\\\\\\n\n"
        "{4000-5}=five  \n"
        "{4000-6} = trailing backslash\\\n"
        "{4000-1} = one again");
  CApplicationCore app;
  const char* expected[] = {"", "one again", "", "", " four\t\\\n", "five  ", ""};
  for (int32_t k = 1; k <= 6; ++k) EXPECT_EQ(U8(app.GetResString(4000, k)), expected[k]) << k;
}

TEST_F(ResStringsTest, MissingTablesGiveEmptyTexts) {
  CApplicationCore app;
  // Two kinds of absence are tried: first a folder that does not exist, then no bundle at all.
  // Single texts come out empty, but a whole list comes back as null, so a caller has to test it
  // before use.
  host::SetMainBundleDir((dir.Path() / "nowhere").string());
  xCFStringHandler s;
  s.SetResString(3002, 5);
  EXPECT_TRUE(s.IsEmpty());
  EXPECT_EQ(GetResStringList(2900, true, true, 0), nullptr);
  host::SetMainBundleDir("");
  EXPECT_EQ(host::MainBundle(), nullptr);
  EXPECT_EQ(GetResStringList(2900, false, false, 0), nullptr);
}

TEST_F(ResStringsTest, ListsLoadOnceUpToTheHighestIndex) {
  Write("Product", "{4000-1} = a\n{4000-3} = c\n{4000-5} = e\n");
  CApplicationCore app;
  // Asking for item 5 first loads items 1 to 5 in one go. That is why 3 and 2 can still be
  // answered below with the tables out of reach; item 2, which is not in the table, is remembered
  // as an empty text.
  EXPECT_EQ(U8(app.GetResString(4000, 5)), "e");
  host::SetMainBundleDir("");  // from now on no table can be consulted
  EXPECT_EQ(U8(app.GetResString(4000, 3)), "c");
  EXPECT_EQ(U8(app.GetResString(4000, 2)), "");
  EXPECT_EQ(app.GetResString(4000, 6)->GetLength(), 0);  // loaded now, missing

  xCFStringHandlerResStrings list(4000, 0);
  EXPECT_EQ(list.GetListId(), 4000);
  xCFStringHandler out;
  out.SetCFString("x");
  list.CopyItemTo(&out, 7);
  EXPECT_TRUE(out.IsEmpty());
  EXPECT_EQ(list.LoadItems(4000, 0), nullptr);
}

TEST_F(ResStringsTest, WholeLists) {
  Write("Product",
        "{10000-1} = t1\n{10000-2} = t2\n{10000-3} = t3\n{10000-25} = t25\n"
        "{2910-1} = first\n{2910-2} = second\n{2910-4} = fourth\n");
  CApplicationCore app;
  // The last argument of 20 does not pad the result: items 4 to 20 are missing and add nothing,
  // and item 25 lies beyond it. Three entries remain.
  CPtrArray<xCFStringHandler>* list = GetResStringList(10000, false, false, 20);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->GetCount(), 3);
  EXPECT_EQ(U8(list->GetItem(3)), "t3");
  // The caller owns both the list and the strings in it, so the strings are deleted first and then
  // the list itself.
  list->DeleteAll();
  delete list;

  list = GetResStringList(2910, true, true, 0);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->GetCount(), 2);
  list->DeleteAll();
  delete list;

  // Without a minimum, a missing item ends the list; empty items in between
  // stay when the list does not stop at empty ones.
  list = GetResStringList(2910, false, false, 0);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->GetCount(), 2);
  list->DeleteAll();
  delete list;
  // Looking as far as item 4 finds a text behind the gap, so the missing third item is kept as an
  // empty entry and "fourth" stays at its own position.
  list = GetResStringList(2910, false, false, 4);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->GetCount(), 4);
  EXPECT_TRUE(list->GetItem(3)->IsEmpty());
  list->DeleteAll();
  delete list;
}

TEST_F(ResStringsTest, TokensExpandInLoadedTexts) {
  Write("Product", "{10000-1} = Name\n{10000-2} = *1*\n{4000-1} = *1* and *2*\n{4000-2} = a*\n");
  CApplicationCore app;
  // Comes before any request for list 4000, since tokens are replaced while a text is being
  // loaded.
  LoadTokenList(&app);
  ASSERT_NE(app.GetTokenList(), nullptr);
  EXPECT_EQ(app.GetTokenList()->GetCount(), 2);
  EXPECT_EQ(U8(app.GetTokenList()->GetItem(2)), "*1*");  // the token list itself is not expanded
  // Token 2 stands for the characters *1*, and these are not expanded a second time. The single
  // star in the next text opens no token and stays as it is.
  EXPECT_EQ(U8(app.GetResString(4000, 1)), "Name and *1*");
  EXPECT_EQ(U8(app.GetResString(4000, 2)), "a*");
}

// A token whose text forms the token again with the characters around it
// is expanded once where it stands, and loading the text ends.
TEST_F(ResStringsTest, ATokenThatFormsItselfAgainIsExpandedOnce) {
  Write("Product", "{10000-1} = 1***1\n{4000-1} = *1**\n{4000-2} = <*1**1*>\n");
  CApplicationCore app;
  LoadTokenList(&app);
  // The token *1* becomes 1***1 and the remaining star follows, giving 1***1*. Its end reads *1*
  // again, but the search goes on behind the inserted text, so it is left alone.
  EXPECT_EQ(U8(app.GetResString(4000, 1)), "1***1*");
  EXPECT_EQ(U8(app.GetResString(4000, 2)), "<1***11***1>");
}

TEST_F(ResStringsTest, ThreadsLoadingOneListKeepItsOrder) {
  std::string table;
  for (int k = 1; k <= 400; ++k) table += "{4000-" + std::to_string(k) + "} = item " + std::to_string(k) + "\n";
  Write("Product", table);
  CApplicationCore app;
  std::vector<std::thread> threads;
  // Sized before the threads start, so each one writes to an element of its own and no lock is
  // needed.
  std::vector<std::string> got(8);
  for (int t = 0; t < 8; ++t) {
    // The threads ask for items 400, 393 and so on down to 351, so their loads of the same list
    // overlap. If two of them appended items at once, later texts would stand at the wrong index.
    threads.emplace_back([&app, &got, t] { got[size_t(t)] = U8(app.GetResString(4000, 400 - t * 7)); });
  }
  for (auto& thread : threads) thread.join();
  for (int t = 0; t < 8; ++t) EXPECT_EQ(got[size_t(t)], "item " + std::to_string(400 - t * 7));
  for (int k = 1; k <= 400; k += 37) EXPECT_EQ(U8(app.GetResString(4000, k)), "item " + std::to_string(k));
  ASSERT_NE(app.GetResStringCache(), nullptr);
  // One entry means that the eight threads shared a single cached list for id 4000 instead of each
  // adding one.
  EXPECT_EQ(app.GetResStringCache()->GetCount(), 1);
}

TEST(ResStringsShipped, ProgramTablesHoldTheFoundationsTexts) {
  std::string dir = host::ResourcesDir();
  // When no resources folder is known, it is derived from the path of this source file, two levels
  // up from its own folder.
  if (dir.empty()) dir = (std::filesystem::path(__FILE__).parent_path() / "../../resources").string();
  host::SetMainBundleDir(dir);
  {
    // The inner block ends the application object's life before the bundle folder is put back.
    CApplicationCore app;
    for (auto ref : {kResEmptyPairPlaceholder, kResWordSeparator, kResNumberSuffix, kResPairSeparator,
                     kResExtensionSeparator, kResTruncationMark}) {
      EXPECT_FALSE(U8(app.GetResString(ref.listId, ref.index)).empty()) << ref.listId << "/" << ref.index;
    }
    EXPECT_EQ(U8(app.GetResString(3002, 14)), ".");
    EXPECT_EQ(U8(app.GetResString(2900, 1)), "Spirelle");
  }
  host::SetMainBundleDir(host::ResourcesDir());
}

}  // namespace
