// The framework's clipboard over the in-memory desktop clipboard, where the
// test plays the other programs: ownership and its error codes, item
// identifiers, the flavour naming table, the availability cache and the
// reading limits.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "AppFixture.h"
#include "foundation/Errors.h"
#include "framework/Clipboard.h"
#include "framework/ClipboardTargets.h"

namespace {

constexpr uint32_t kText = MakeFourCharCode("TEXT");
constexpr uint32_t kAICB = MakeFourCharCode("AICB");
constexpr const char* kElementId = "com.morvanta.spirelle.xelement";

class ClipboardTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    app->CApplication::MakeClipboard();
  }
  host::headless::HeadlessClipboard& Desk() { return platform.GetHeadlessClipboard(); }
};

ErrorCode CodeOfPut(CClipboard& c, uint32_t type, const char* name, const std::string& bytes) {
  try {
    c.PutData(type, name, bytes.data(), int32_t(bytes.size()));
  } catch (const CException& e) {
    return e.GetCode();
  }
  return kNoError;
}

TEST_F(ClipboardTest, StartUpMakesTheClipboard) {
  ASSERT_NE(gClipboard, nullptr);
  EXPECT_STREQ(gClipboard->GetClassInfo()->name, "CClipboard");
  delete gClipboard;
  EXPECT_EQ(gClipboard, nullptr);
}

TEST_F(ClipboardTest, WritingNeedsOwnershipAndAnUnchangedClipboard) {
  CClipboard& c = *gClipboard;
  EXPECT_EQ(CodeOfPut(c, kText, nullptr, "abc"), kClipboardNotOwnerError);
  EXPECT_EQ(c.GetNextItemID(), 1);

  c.Clear();
  EXPECT_EQ(CodeOfPut(c, kText, nullptr, "hello"), kNoError);
  EXPECT_EQ(CodeOfPut(c, 0, kElementId, std::string("\x01\x00\x02", 3)), kNoError);
  EXPECT_EQ(c.GetNextItemID(), 3);  // consecutive items
  // Text goes under the desktop's UTF-8 text targets; the identifier under
  // its own name, all bytes kept.
  EXPECT_EQ(Desk().Contents().at("UTF8_STRING"), "hello");
  EXPECT_EQ(Desk().Contents().at("text/plain;charset=utf-8"), "hello");
  EXPECT_EQ(Desk().Contents().at(kElementId), std::string("\x01\x00\x02", 3));

  // Another program takes the clipboard: the next write says so, the one
  // after that finds it is not the owner.
  Desk().OtherProgramCopies({{"UTF8_STRING", "theirs"}});
  EXPECT_EQ(CodeOfPut(c, kText, nullptr, "x"), kClipboardModifiedError);
  EXPECT_EQ(CodeOfPut(c, kText, nullptr, "x"), kClipboardNotOwnerError);
  EXPECT_EQ(c.GetNextItemID(), 3);
  EXPECT_EQ(Desk().Contents().at("UTF8_STRING"), "theirs");

  // A null pointer writes nothing and throws nothing.
  EXPECT_NO_THROW(c.PutData(kText, nullptr, nullptr, 4));
}

TEST_F(ClipboardTest, ReadsByCodeOrIdentifierAndCopiesIntoABlock) {
  CClipboard& c = *gClipboard;
  Desk().OtherProgramCopies({{"UTF8_STRING", "from elsewhere"},
                             {"dyn.ostype.AICB", "art"},
                             {kElementId, ""}});
  SizedBlock block = nullptr;
  ASSERT_TRUE(c.GetData(kText, nullptr, &block));
  EXPECT_EQ(GetBlockSize(block), 14);
  EXPECT_EQ(std::memcmp(block, "from elsewhere", 14), 0);
  // The identifier of text finds the same.
  EXPECT_TRUE(c.GetData(0, "public.utf8-plain-text", nullptr));
  // A code without a registered identifier is found under its dynamic one.
  ASSERT_TRUE(c.GetData(kAICB, nullptr, &block));
  EXPECT_EQ(std::string(static_cast<char*>(block), size_t(GetBlockSize(block))), "art");
  // An empty flavour is absent; the block is left as it was.
  EXPECT_FALSE(c.GetData(0, kElementId, &block));
  EXPECT_EQ(GetBlockSize(block), 3);
  EXPECT_FALSE(c.GetData(MakeFourCharCode("PNGf"), nullptr, nullptr));
  DisposeBlock(block);

  SizedBlock copy = c.GetDataCopy(kAICB, "");
  EXPECT_EQ(GetBlockSize(copy), 3);
  DisposeBlock(copy);
  EXPECT_EQ(c.GetDataCopy(MakeFourCharCode("zzzz"), nullptr), nullptr);

  // An owner that does not answer is a flavour not found.
  Desk().SetAnswering(false);
  EXPECT_FALSE(c.GetData(kText, nullptr, nullptr));
}

TEST_F(ClipboardTest, AvailabilityIsCachedUntilTheClipboardChanges) {
  CClipboard& c = *gClipboard;
  Desk().OtherProgramCopies({{"UTF8_STRING", "one"}});
  EXPECT_TRUE(c.HasDataOfType(kText, ""));
  const int reads = Desk().ReadCount();
  EXPECT_TRUE(c.HasDataOfType(kText, ""));
  EXPECT_TRUE(c.HasDataOfType(kText, nullptr));
  EXPECT_EQ(Desk().ReadCount(), reads);  // from the cache
  // Another question asks the clipboard.
  EXPECT_FALSE(c.HasDataOfType(kAICB, ""));
  EXPECT_GT(Desk().ReadCount(), reads);

  Desk().OtherProgramCopies({{"dyn.ostype.AICB", "art"}});
  EXPECT_TRUE(c.HasDataOfType(kAICB, ""));
  EXPECT_FALSE(c.HasDataOfType(kText, ""));

  // Our own write clears the cache.
  c.Clear();
  c.PutData(kText, nullptr, "mine", 4);
  EXPECT_TRUE(c.HasDataOfType(kText, ""));
  EXPECT_FALSE(c.HasDataOfType(kAICB, ""));
}

TEST_F(ClipboardTest, OverLongNamesAreAnsweredButNotCached) {
  CClipboard& c = *gClipboard;
  const std::string longName(CClipboard::kCachedNameSize + 10, 'n');
  Desk().OtherProgramCopies({{longName, "data"}});
  EXPECT_TRUE(c.HasDataOfType(0, longName.c_str()));
  const int reads = Desk().ReadCount();
  EXPECT_TRUE(c.HasDataOfType(0, longName.c_str()));
  EXPECT_GT(Desk().ReadCount(), reads);
}

TEST(ClipboardTargets, OneTableBothWays) {
  struct Case {
    uint32_t code;
    const char* name;
    const char* firstTarget;
    uint32_t codeBack;
  } cases[] = {
      {kText, nullptr, "UTF8_STRING", kText},
      {0, "public.utf8-plain-text", "UTF8_STRING", kText},
      {MakeFourCharCode("PNGf"), "", "image/png", MakeFourCharCode("PNGf")},
      {kAICB, nullptr, "dyn.ostype.AICB", kAICB},
      {0x00010203, nullptr, "dyn.ostype.00010203", 0x00010203},
      {kText, kElementId, kElementId, 0},  // the name wins over the code
  };
  for (const Case& c : cases) {
    const std::vector<std::string> targets = ClipboardTargetsOf(c.code, c.name);
    ASSERT_FALSE(targets.empty());
    EXPECT_EQ(targets.front(), c.firstTarget);
    EXPECT_EQ(ClipboardTypeCodeOfTarget(targets.front()), c.codeBack) << c.firstTarget;
  }
  EXPECT_EQ(ClipboardTypeCodeOfTarget("text/plain;charset=utf-8"), kText);
  EXPECT_EQ(ClipboardTypeCodeOfTarget("dyn.ostype.toolong"), 0u);
}

}  // namespace
