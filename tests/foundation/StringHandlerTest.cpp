/*
 * Checks the text class and its helper functions: comparing, encodings, tokens, separators,
 * replacing, trimming, suffixes, lists and token expansion. Text builds a handler from UTF-8, an
 * operation runs on it, and U8 reads the result back for comparison. Most tests use a fixture that
 * holds an application object and points the main bundle at the resource folder, so that resource
 * strings can be found. The last two tests do without it, and one of them requires that no
 * application object exists.
 */
#include "foundation/StringHandler.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "foundation/AppCore.h"
#include "foundation/PtrArray.h"
#include "foundation/Toolbox.h"
#include "host/ResourcesDir.h"

namespace {

using host::UnicodeString;

// The program's own string tables, with an application object to ask them.
class StringHandlerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string dir = host::ResourcesDir();
    // With no resource folder reported, take the one in the source tree, two levels above this
    // file's own folder.
    if (dir.empty()) dir = (std::filesystem::path(__FILE__).parent_path() / "../../resources").string();
    host::SetMainBundleDir(dir);
  }
  void TearDown() override { host::SetMainBundleDir(host::ResourcesDir()); }

  // As a member it is built before SetUp runs and destroyed after TearDown, so none is left over
  // for the tests outside the fixture.
  CApplicationCore app;
};

std::string U8(const xCFStringHandler& s) { return s.GetCFString().ToUTF8(); }

xCFStringHandler Text(const char* utf8) {
  xCFStringHandler s;
  s.SetCFString(utf8);
  return s;
}

std::string Res(int32_t list, int32_t item) {
  xCFStringHandler s;
  s.SetResString(list, item);
  return U8(s);
}

TEST_F(StringHandlerTest, EmptyAndNoneCompareEqualButAreNotEqual) {
  xCFStringHandler none, empty, a = Text("a");
  empty.SetEmptyString();
  EXPECT_TRUE(empty.IsEmpty());
  EXPECT_FALSE(empty.GetCFString().IsNull());
  EXPECT_TRUE(none.GetCFString().IsNull());
  // IsEqualTo tells a missing text from an empty one. Compare, below, ranks the two alike and puts
  // a missing text before "a".
  EXPECT_FALSE(empty.IsEqualTo(&none));
  EXPECT_TRUE(none.IsEqualTo(&none));
  EXPECT_FALSE(a.IsEqualTo(nullptr));
  EXPECT_EQ(empty.Compare(&none, 0), 0);
  EXPECT_EQ(none.Compare(nullptr, 0), 0);
  EXPECT_EQ(none.Compare(&a, 0), -1);
  EXPECT_EQ(a.Compare(&empty, 0), 1);
  xCFStringHandler x2 = Text("x2"), x10 = Text("x10");
  // The loose options read a run of digits as a number, so 2 comes before 10. Plain character
  // order would put "x10" first, since "1" precedes "2".
  EXPECT_LT(x2.Compare(&x10, kLooseCompareOptions), 0);
  EXPECT_EQ(kLooseCompareOptions, 65u);
}

TEST_F(StringHandlerTest, MacRomanPascalStringsRoundTripAllBytes) {
  // Byte 0 is left out. The other 255 go in one at a time as a Pascal string of length 1 and must
  // come back unchanged.
  for (int b = 1; b < 256; ++b) {
    const unsigned char p[2] = {1, static_cast<unsigned char>(b)};
    xCFStringHandler s;
    s.AppendPString(p);
    Str255 back;
    ASSERT_TRUE(s.GetPascalString(back, host::kAppTextEncoding)) << b;
    EXPECT_EQ(back[0], 1);
    EXPECT_EQ(back[1], b);
  }
  // A text that does not fit a Pascal string gives an empty one and false.
  xCFStringHandler longText = Text(std::string(256, 'a').c_str());
  // Starts with length 3 so that the failing call is seen to write 0 over it. One length byte can
  // state 255 at the most, and the text has 256 characters.
  Str255 p = {3, 'x', 'y', 'z'};
  EXPECT_FALSE(longText.GetPascalString(p, host::kAppTextEncoding));
  EXPECT_EQ(p[0], 0);
  char c[4] = "abc";
  // The size counts the closing zero: 4 bytes hold "abc" but not "abcd". A text that does not fit
  // leaves an empty string, not a shortened one.
  EXPECT_FALSE(Text("abcd").GetCString(c, 4, host::kAppTextEncoding));
  EXPECT_EQ(c[0], 0);
  EXPECT_TRUE(Text("abc").GetCString(c, 4, host::kAppTextEncoding));
  EXPECT_STREQ(c, "abc");
}

TEST_F(StringHandlerTest, BytesBlocksAndLongNames) {
  xCFStringHandler s;
  s.SetTextBytes("\xC3\xA9", 2);  // UTF-8
  EXPECT_EQ(U8(s), "\xC3\xA9");
  s.SetTextBytes("\xE9t\xE9", 3);  // not UTF-8: read as Mac Roman
  // Mac Roman E9 is a capital E with grave accent, U+00C8, hence C3 88 in UTF-8.
  EXPECT_EQ(U8(s), "\xC3\x88t\xC3\x88");

  SizedBlock block = s.GetEncodedBlock(true);
  ASSERT_NE(block, nullptr);
  // Two bytes for both accented letters, one for "t" and one for the closing zero: 2 + 1 + 2 + 1 =
  // 6.
  EXPECT_EQ(GetBlockSize(block), 6);
  EXPECT_STREQ(static_cast<char*>(block), "\xC3\x88t\xC3\x88");
  DisposeBlock(block);
  EXPECT_EQ(xCFStringHandler().GetEncodedBlock(true), nullptr);

  // Must start as null or as a live block, because GetUniCharBlock frees the block the pointer
  // already holds.
  SizedBlock units = nullptr;
  s.GetUniCharBlock(&units);
  ASSERT_NE(units, nullptr);
  // Three UTF-16 units of two bytes, with no closing zero.
  EXPECT_EQ(GetBlockSize(units), 6);
  xCFStringHandler back;
  back.SetUniCharBlock(units);
  EXPECT_TRUE(back.IsEqualTo(&s));
  xCFStringHandler().GetUniCharBlock(&units);  // frees the old block
  EXPECT_EQ(units, nullptr);

  UniName255 name;
  Text(std::string(300, 'n').c_str()).GetUniStr255(&name);
  // Unlike GetPascalString, which refuses a text that is too long, this conversion shortens 300
  // characters to 255.
  EXPECT_EQ(name.length, 255);
  name.length = 4000;  // a damaged record reads no further than its buffer
  back.SetUniStr255(&name);
  EXPECT_EQ(back.GetLength(), 255);
}

TEST_F(StringHandlerTest, AppendSubstringClampsItsRange) {
  xCFStringHandler src = Text("abcdef");
  xCFStringHandler s;
  // The numbers are a start and an end, not a length. From 5 to 3 there is nothing to take, so
  // nothing is appended and the text stays null rather than empty.
  s.AppendSubstring(&src, 5, 3);
  EXPECT_TRUE(s.GetCFString().IsNull());
  // An end of -1 stands for the end of the text.
  s.AppendSubstring(&src, 2, -1);
  EXPECT_EQ(U8(s), "cdef");
  // A negative start counts as 0, and the end is exclusive, so 2 gives "ab".
  s.AppendSubstring(&src, -4, 2);
  EXPECT_EQ(U8(s), "cdefab");
}

TEST_F(StringHandlerTest, GetTokenWalksTheText) {
  struct Case {
    const char* text;
    std::vector<std::string> tokens;
  } cases[] = {{"a::b", {"a", "", "b"}}, {"a:", {"a"}}, {"abc", {"abc"}}, {":x", {"", "x"}}};
  // A separator at the end opens no further token, so "a:" gives one. A separator at the start, or
  // two in a row, gives an empty token.
  for (const Case& c : cases) {
    xCFStringHandler text = Text(c.text), token;
    std::vector<std::string> got;
    int32_t start = 0;
    do {
      // The answer is where the next token starts, or 0 when the text is used up. As 0 is also the
      // first start, the test for it has to come after the call.
      start = text.GetToken(&token, ":", start, false, 0);
      got.push_back(U8(token));
    } while (start != 0);
    EXPECT_EQ(got, c.tokens) << c.text;
  }
  // Backward: the part after the last separator before start.
  xCFStringHandler text = Text("a:b:c"), token;
  // Going backward, the answer is the position of the separator itself. The last ":" before 5 is
  // at 3, and the token is what lies between it and 5.
  EXPECT_EQ(text.GetToken(&token, ":", 5, false, 2), 3);
  EXPECT_EQ(U8(token), "c");
  // With case ignored, "B" matches the "b" at 2. The token runs from 3 up to 4 and is therefore
  // the second ":".
  EXPECT_EQ(text.GetToken(&token, "B", 4, true, 2), 2);
  EXPECT_EQ(U8(token), ":");
  EXPECT_EQ(text.GetToken(nullptr, ":", 0, false, 0), 0);

  // The caller receives both the array and its strings, so DeleteAll frees the strings before the
  // array itself is deleted.
  CPtrArray<xCFStringHandler>* parts = SplitString(&text, ":");
  ASSERT_NE(parts, nullptr);
  EXPECT_EQ(parts->GetCount(), 3);
  parts->DeleteAll();
  delete parts;
  xCFStringHandler empty;
  parts = SplitString(&empty, ":");
  ASSERT_NE(parts, nullptr);
  ASSERT_EQ(parts->GetCount(), 1);
  // Items count from 1. Splitting an empty text gives one empty item, not an empty list.
  EXPECT_TRUE(parts->GetItem(1)->IsEmpty());
  parts->DeleteAll();
  delete parts;
}

TEST_F(StringHandlerTest, PartAtTheNthSeparator) {
  xCFStringHandler text = Text("a/b/c"), part;
  // The numbers are which separator, counted from 1, then the side wanted, 1 for before and 0 for
  // after, then the direction, where 2 counts from the end. The separators stand at 1 and 3, so
  // the second has "a/b" before it, and the answer is its position.
  EXPECT_EQ(text.GetPartAtSeparator(&part, "/", 2, 1, 0, false), 3);
  EXPECT_EQ(U8(part), "a/b");
  // For the side after the separator, the answer is where the part begins: 3 + 1 = 4.
  EXPECT_EQ(text.GetPartAtSeparator(&part, "/", 2, 0, 0, false), 4);
  EXPECT_EQ(U8(part), "c");
  EXPECT_EQ(text.GetPartAtSeparator(&part, "/", 1, 0, 2, false), 4);
  EXPECT_EQ(U8(part), "c");
  // Counted from the end, the second separator is the one at 1.
  EXPECT_EQ(text.GetPartAtSeparator(&part, "/", 2, 1, 2, false), 1);
  EXPECT_EQ(U8(part), "a");
  // There is no third separator. Besides answering -1, the call clears the part, which still held
  // "a".
  EXPECT_EQ(text.GetPartAtSeparator(&part, "/", 3, 1, 0, false), -1);
  EXPECT_TRUE(part.IsEmpty());
  EXPECT_EQ(text.GetPartAtSeparator(&part, "/", 0, 1, 0, false), -1);
  EXPECT_EQ(text.GetPartAtSeparator(nullptr, "/", 1, 7, 0, false), -1);
}

TEST_F(StringHandlerTest, ContainsWhere) {
  xCFStringHandler text = Text("Alpha beta alpha");
  xCFStringHandler alpha = Text("alpha");
  // The last number says where to look: 0 anywhere, 1 at the start, 2 at the end. The text begins
  // with a capital, so 1 matches only when case is ignored.
  EXPECT_TRUE(text.Contains(&alpha, false, 0));
  EXPECT_FALSE(text.Contains(&alpha, false, 1));
  EXPECT_TRUE(text.Contains(&alpha, true, 1));
  EXPECT_TRUE(text.Contains(&alpha, false, 2));
  EXPECT_FALSE(text.ContainsCString("beta", false, 2));
  EXPECT_FALSE(text.ContainsCString(nullptr, false, 0));
}

TEST_F(StringHandlerTest, Replacing) {
  struct Case {
    const char* text;
    const char* search;
    const char* replacement;
    bool caseInsensitive;
    const char* expected;
    bool changed;
  } cases[] = {
      {"aaa", "a", "aa", false, "aaaaaa", true},
      {"aXbxc", "x", "-", true, "a-b-c", true},
      {"aXbxc", "x", "-", false, "aXb-c", true},
      {"abcabc", "b", nullptr, false, "acac", true},
      {"abc", "z", "y", false, "abc", false},
      {"a/b/c", "/", ":", false, "a:b:c", true},
      // Each occurrence in the text as it stands is replaced once: text that a
      // replacement forms with its neighbours is not searched again.
      {"*1**", "*1*", "1***1", false, "1***1*", true},
      {"aab", "ab", "b", false, "ab", true},
      {"aabb", "ab", nullptr, false, "ab", true},
      {"xaaax", "aa", "a", false, "xaax", true},
  };
  // In "*1**" the match covers the first three characters, so the result is "1***1" followed by
  // the remaining "*". The "*1*" that now ends the text was formed by the replacement and stays.
  for (const Case& c : cases) {
    xCFStringHandler s = Text(c.text);
    EXPECT_EQ(s.ReplaceAll(c.search, c.replacement, c.caseInsensitive), c.changed) << c.text;
    EXPECT_EQ(U8(s), c.expected) << c.text;
  }
  xCFStringHandler s = Text("abab");
  // Goes in as the place to start searching and comes out as the place of the match: from 1, the
  // "ab" at 0 is passed over and the one at 2 is replaced.
  int32_t position = 1;
  EXPECT_TRUE(s.ReplaceFirst("ab", "X", false, &position));
  EXPECT_EQ(position, 2);
  EXPECT_EQ(U8(s), "abX");

  xCFStringHandler r = Text("aabb");
  // The last flag repeats the removal on what it has joined: taking the inner "ab" out of "aabb"
  // forms another "ab", which goes too. Without the flag that one remains.
  EXPECT_TRUE(r.RemoveAll("ab", false, true));
  EXPECT_EQ(U8(r), "");
  r = Text("aabb");
  EXPECT_TRUE(r.RemoveAll("ab", false, false));
  EXPECT_EQ(U8(r), "ab");
}

TEST_F(StringHandlerTest, LineEndsAndSeparators) {
  struct Case {
    int32_t kind;
    const char* expected;
  } cases[] = {{2, "a\r\nb\r\nc\r\nd"}, {1, "a\nb\nc\nd"}, {0, "a\rb\rc\rd"}, {9, "a\rb\rc\rd"}};
  // Kind 2 gives CR LF, 1 gives LF and 0 gives CR, as does the unknown 9. The text mixes the three
  // forms, and its CR LF must count as one line end.
  for (const Case& c : cases) {
    xCFStringHandler s = Text("a\rb\nc\r\nd");
    EXPECT_TRUE(s.ConvertLineEnds(c.kind));
    EXPECT_EQ(U8(s), c.expected) << c.kind;
  }
  xCFStringHandler done = Text("a\r\nb");
  // True although the text stays the same, so the answer does not tell whether anything changed.
  EXPECT_TRUE(done.ConvertLineEnds(2));
  EXPECT_EQ(U8(done), "a\r\nb");  // already CR LF: nothing doubled

  xCFStringHandler n = Text("1,5");
  EXPECT_TRUE(n.ConvertDecimalSeparator(true));
  EXPECT_EQ(U8(n), "1.5");
  xCFStringHandler p = Text("a:b");
  EXPECT_TRUE(p.ConvertPathSeparators(false));
  EXPECT_EQ(U8(p), "a/b");
}

TEST_F(StringHandlerTest, TrimmingByKind) {
  struct Case {
    const char* text;
    int32_t kind;
    int32_t count;
    const char* expected;
    bool changed;
  } cases[] = {
      {"ab12", 2, 3, "ab12", false},      {"ab1234", 2, 3, "ab1", true},
      {"ab  \xC2\xA0", 0, 0, "ab", true}, {"ab \r\n", 0, 0, "ab \r\n", false},
      {"ab \r\n", 1, 0, "ab", true},      {"ab12", 2, -1, "ab12", false},
      {"ab12", 7, 0, "ab12", false},
  };
  // A count above 0 removes exactly that many characters or none: "ab1234" loses three digits,
  // while "ab12" has just two and stays whole. A count of 0 takes the entire run, and a negative
  // count or an unknown kind does nothing. Kind 0 stops at a line end, which kind 1 removes as
  // well.
  for (const Case& c : cases) {
    xCFStringHandler s = Text(c.text);
    EXPECT_EQ(s.TrimTrailingOfKind(c.kind, c.count), c.changed) << c.text;
    EXPECT_EQ(U8(s), c.expected) << c.text;
  }
  xCFStringHandler s = Text(" \r x \n");
  EXPECT_TRUE(s.Trim(true));
  EXPECT_EQ(U8(s), "x");
  s = Text("   ");
  EXPECT_TRUE(s.TrimLeading(false));
  EXPECT_TRUE(s.IsEmpty());
}

TEST_F(StringHandlerTest, RemovingWordsAndKinds) {
  xCFStringHandler s = Text("alpha beta ");
  // A space at the end makes this fail; the call does not reach back over it to "beta".
  EXPECT_FALSE(s.RemoveLastWord(true));
  s = Text("alpha");
  EXPECT_TRUE(s.RemoveLastWord(false));
  EXPECT_TRUE(s.IsEmpty());
  s = Text("alpha  beta");
  // The gap before the word goes with it, here both spaces.
  EXPECT_TRUE(s.RemoveLastWord(true));
  EXPECT_EQ(U8(s), "alpha");

  struct Case {
    int32_t kind;
    const char* expected;
  } cases[] = {{0, "12"}, {1, "a (b) [c] {d}, e. "}, {2, "a(b1)[c]{d},e.2"}, {3, "a (b1) [c] {d}, e 2"},
               {4, "a (b1) [c] {d} e. 2"}, {5, "a b1 [c] {d}, e. 2"}, {6, "a (b1) c {d}, e. 2"},
               {7, "a (b1) [c] d, e. 2"}};
  // Kind 0 is the reverse of kind 1: it keeps the digits and removes the rest. Kinds 2 to 7 remove
  // spaces, points, commas, and round, square and curly brackets, in that order.
  for (const Case& c : cases) {
    xCFStringHandler k = Text("a (b1) [c] {d}, e. 2");
    EXPECT_TRUE(k.RemoveCharsOfKind(c.kind)) << c.kind;
    EXPECT_EQ(U8(k), c.expected) << c.kind;
  }
  xCFStringHandler k = Text("abc");
  EXPECT_FALSE(k.RemoveCharsOfKind(1));
  EXPECT_FALSE(k.RemoveCharsOfKind(8));
}

TEST_F(StringHandlerTest, SuffixesAndNumberedSuffixes) {
  xCFStringHandler s = Text("tif");
  EXPECT_FALSE(s.HasSuffix("tif"));  // the whole text is no suffix
  EXPECT_FALSE(s.HasPrefix("tif"));
  s = Text("a.tif");
  EXPECT_TRUE(s.HasSuffix("tif"));
  EXPECT_TRUE(s.HasPrefix("a."));
  EXPECT_TRUE(s.RemoveSuffix(".tif"));
  EXPECT_EQ(U8(s), "a");

  ASSERT_EQ(Res(3002, 5), " ");
  struct Case {
    const char* text;
    const char* expected;
    bool changed;
  } cases[] = {{"Layer copy 2", "Layer", true}, {"Layer copy", "Layer", true}, {"copy 2", "copy 2", false},
               {"Layer copy 0", "Layer copy 0", false}, {"Layer 2", "Layer 2", false}};
  // The number and the suffix go together, but a number of 0 is not accepted. "copy 2" stays
  // because the suffix given begins with a space, which that text lacks.
  for (const Case& c : cases) {
    xCFStringHandler t = Text(c.text);
    EXPECT_EQ(t.RemoveNumberedSuffix(" copy"), c.changed) << c.text;
    EXPECT_EQ(U8(t), c.expected) << c.text;
  }
}

TEST_F(StringHandlerTest, ExtensionsAndLengthLimitedNames) {
  const std::string dot = Res(3002, 14), mark = Res(3002, 15);
  ASSERT_EQ(dot, ".");
  ASSERT_FALSE(mark.empty());

  xCFStringHandler name = Text(std::string(300, 'n').c_str());
  // A maximum of 0 stands for 255 characters, suffix included.
  name.AppendSuffixWithinLength("tif", true, true, 0);
  EXPECT_EQ(name.GetLength(), 255);
  // 250 letters, the mark, the point and "tif" make 250 + 1 + 1 + 3 = 255. The letters take one
  // byte apiece, so byte 249 is the last "n".
  EXPECT_EQ(U8(name).substr(249), "n" + mark + dot + "tif");

  struct Case {
    int32_t maximum;
    const char* expected;
  } cases[] = {{-8, "abc.tif"}, {-7, "abc.tif"}, {-6, "a\xE2\x80\xA6.tif"}, {2, "a\xE2\x80\xA6.tif"}, {3, "abc.tif"}};
  ASSERT_EQ(mark, "\xE2\x80\xA6");
  // A negative maximum limits the whole name, a positive one just the part before the extension.
  // With -6, ".tif" uses 4 and leaves 2, so "abc" becomes "a" and the mark; a maximum of 2 gives
  // that part the same room directly.
  for (const Case& c : cases) {
    xCFStringHandler t = Text("abc");
    t.AppendSuffixWithinLength("tif", true, true, c.maximum);
    EXPECT_EQ(U8(t), c.expected) << c.maximum;
  }

  xCFStringHandler file = Text("photo.final.tif"), extension;
  // The split is at the last point, which goes with the extension.
  EXPECT_TRUE(file.SplitOffExtension(&extension));
  EXPECT_EQ(U8(file), "photo.final");
  EXPECT_EQ(U8(extension), ".tif");
  xCFStringHandler bare = Text("photo");
  EXPECT_FALSE(bare.SplitOffExtension(nullptr));
}

TEST_F(StringHandlerTest, ListsOfStrings) {
  CPtrArray<xCFStringHandler> source(10, true), copy(10, true);
  source.Append(new xCFStringHandler(Text("File2")));
  source.Append(new xCFStringHandler(Text("file10")));
  CopyStringList(&copy, &source);
  ASSERT_EQ(copy.GetCount(), 2);
  // The copy has strings of its own, so both lists can be emptied with DeleteAll without deleting
  // a string twice.
  EXPECT_NE(copy.GetItem(1), source.GetItem(1));
  xCFStringHandler wanted = Text("FILE10");
  // Positions count from 1, which leaves 0 free to mean not found.
  EXPECT_EQ(FindStringInList(&copy, &wanted, kLooseCompareOptions), 2);
  EXPECT_EQ(FindStringInList(&copy, &wanted, 0), 0);
  EXPECT_EQ(FindStringInList(nullptr, &wanted, 0), 0);
  source.DeleteAll();
  copy.DeleteAll();
}

TEST_F(StringHandlerTest, ExpandTokensFromTheApplicationsList) {
  auto* tokens = new CPtrArray<xCFStringHandler>(10, true);
  tokens->Append(new xCFStringHandler(Text("Name")));
  // A token without text, so that "*2*" expands to nothing.
  tokens->Append(new xCFStringHandler);
  // The list is handed over together with the function that frees it, so the test does not delete
  // it.
  app.SetTokenList(tokens, [](CPtrArray<xCFStringHandler>* list) {
    list->DeleteAll();
    delete list;
  });
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {{"*1*", "Name"}, {"a*", "a*"}, {"*1", "*1"}, {"x*2*y *1**1*", "xy NameName"}, {"*3*", "*3*"}};
  // A number between two stars is replaced by that item of the list, counted from 1. A star
  // without its partner is plain text, and 3 is past the end of the list, so those texts stay as
  // they are.
  for (const Case& c : cases) {
    xCFStringHandler s = Text(c.text);
    s.ExpandTokens();
    EXPECT_EQ(U8(s), c.expected) << c.text;
  }
}

// Setting a text gives the handler that text, whatever it held (none, an
// empty one, another, the same shared one); its own text given back leaves
// none, as clearing it first and then taking what is left does.
TEST(StringHandlerSetText, TakesTheTextGivenAndItsOwnTextLeavesNone) {
  const UnicodeString none;
  const UnicodeString empty = UnicodeString::Empty();
  const UnicodeString b = UnicodeString::FromUTF8("b");
  struct Held {
    const char* name;
    UnicodeString text;
  };
  const Held helds[] = {{"none", none}, {"empty", empty}, {"a", UnicodeString::FromUTF8("a")}, {"b shared", b}};
  for (const Held& held : helds) {
    SCOPED_TRACE(held.name);
    for (const UnicodeString* given : {&none, &empty, &b}) {
      xCFStringHandler s;
      s.SetCFString(held.text);
      s.SetCFString(*given);
      // Comparing presence as well as content keeps a missing text from passing for an empty one.
      EXPECT_EQ(static_cast<bool>(s.GetCFString()), static_cast<bool>(*given));
      EXPECT_EQ(s.GetCFString().ToUTF8(), given->ToUTF8());
    }
    xCFStringHandler own;
    own.SetCFString(held.text);
    own.SetCFString(own.GetCFString());
    EXPECT_FALSE(own.GetCFString());
    EXPECT_TRUE(own.IsEmpty());
  }
  // The texts given are untouched.
  EXPECT_EQ(b.ToUTF8(), "b");
  EXPECT_TRUE(static_cast<bool>(empty));
}

TEST(StringHandlerWithoutApplication, ResourceOperationsDoNothing) {
  ASSERT_EQ(gApplicationCore, nullptr);
  xCFStringHandler s;
  s.SetCFString("x");
  s.SetResString(3002, 14);
  s.AppendResString(3002, 14);
  // The space comes from the string tables too, so nothing is appended here.
  s.AppendSpace();
  EXPECT_EQ(U8(s), "x");
  EXPECT_FALSE(s.SplitOffExtension(nullptr));
  s.ExpandTokens();
  EXPECT_EQ(U8(s), "x");
}

}  // namespace
