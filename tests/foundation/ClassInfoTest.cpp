/*
 * Checks run-time class records on a small family of test classes: name, size, bases, kinship,
 * base offsets and checked casts. The classes get their records from the registration macros, and
 * the tests reach them through sClassInfo, GetClassInfo or a lookup by name. TestMixIn is a second
 * base, so its part of a TestChild starts past the object's own address. The offset and cast tests
 * compare the library's answers with what the compiler's own conversions give for the same
 * objects.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "foundation/ClassInfo.h"
#include "foundation/Errors.h"
#include "foundation/PtrArray.h"
#include "foundation/Threads.h"

namespace classinfo_test {

// A root class, a mix-in placed at a non-zero offset, a class with both as
// bases, a grandchild, and an unrelated class.
class TestBase {
  SPIRELLE_ROOT_CLASS_INFO
 public:
  virtual ~TestBase() = default;
  // Takes up room ahead of the mix-in part: with an 8-byte table pointer and three 8-byte doubles,
  // TestMixIn starts at byte 32 on the usual 64-bit layouts.
  double baseData[3] = {};
};

class TestMixIn {
  SPIRELLE_ROOT_CLASS_INFO
 public:
  virtual ~TestMixIn() = default;
  int mixData = 7;
};

class TestChild : public TestBase, public TestMixIn {
  SPIRELLE_CLASS_INFO
 public:
  int childData = 0;
};

class TestGrandChild : public TestChild {
  SPIRELLE_CLASS_INFO
 public:
  int grandData = 0;
};

class TestOther {
  SPIRELLE_ROOT_CLASS_INFO
 public:
  virtual ~TestOther() = default;
};

// The order of the bases given here is the order in the record: TestChild's bases[0] is TestBase,
// bases[1] is TestMixIn, and a null entry ends the list.
SPIRELLE_REGISTER_CLASS(TestBase)
SPIRELLE_REGISTER_CLASS(TestMixIn)
SPIRELLE_REGISTER_CLASS(TestChild, TestBase, TestMixIn)
SPIRELLE_REGISTER_CLASS(TestGrandChild, TestChild)
SPIRELLE_REGISTER_CLASS(TestOther)

SPIRELLE_REGISTER_NAME_ONLY(gNameOnlyRecord, "XNameOnlyForTest", 48)

namespace {

const ClassInfo* const kBase = &TestBase::sClassInfo;
const ClassInfo* const kMix = &TestMixIn::sClassInfo;
const ClassInfo* const kChild = &TestChild::sClassInfo;
const ClassInfo* const kGrand = &TestGrandChild::sClassInfo;
const ClassInfo* const kOther = &TestOther::sClassInfo;

// Takes the offset from the compiler's own conversion on a live object, so the tests hold no fixed
// number and follow the platform's layout.
std::ptrdiff_t RealMixInOffset() {
  TestChild c;
  return reinterpret_cast<char*>(static_cast<TestMixIn*>(&c)) - reinterpret_cast<char*>(&c);
}

TEST(ClassInfo, RecordsCarryNameSizeAndBases) {
  EXPECT_STREQ(kChild->name, "TestChild");
  EXPECT_EQ(kChild->instanceSize, sizeof(TestChild));
  EXPECT_EQ(kChild->bases[0], kBase);
  EXPECT_EQ(kChild->bases[1], kMix);
  EXPECT_EQ(kChild->bases[2], nullptr);
  EXPECT_EQ(kBase->bases[0], nullptr);
  EXPECT_EQ(kChild->reserved, 0u);

  TestGrandChild g;
  TestMixIn* asMix = &g;
  EXPECT_EQ(asMix->GetClassInfo(), kGrand);  // every part answers the dynamic class

  EXPECT_EQ(FindClassInfoByName("TestChild"), kChild);
  EXPECT_EQ(FindClassInfoByName("XNameOnlyForTest"), &gNameOnlyRecord);
  EXPECT_EQ(gNameOnlyRecord.instanceSize, 48u);
  EXPECT_EQ(FindClassInfoByName("NoSuchClass"), nullptr);
}

TEST(ClassInfo, FoundationClassesAreRegistered) {
  for (const char* name :
       {"CVoidPtrArray", "XThreadLocker", "CException", "XThreadStatus", "XLoupePane", "XCGPath"})
    EXPECT_NE(FindClassInfoByName(name), nullptr) << name;
  // The typed array has no record of its own: it answers with the record of CVoidPtrArray.
  CPtrArray<int> typed;
  EXPECT_EQ(typed.GetClassInfo(), &CVoidPtrArray::sClassInfo);
  CException e;
  EXPECT_EQ(e.GetClassInfo(), FindClassInfoByName("CException"));
}

TEST(ClassInfo, Kinship) {
  struct Case {
    const ClassInfo* record;
    const ClassInfo* target;
    bool derived;
  };
  // Covers a class with itself, direct and inherited bases, the reverse direction, unrelated
  // classes, and null on either side, which is false and not an error.
  const Case cases[] = {
      {kBase, kBase, true},    {kChild, kBase, true},   {kChild, kMix, true}, {kGrand, kMix, true},
      {kGrand, kBase, true},   {kBase, kChild, false},  {kMix, kBase, false}, {kChild, kOther, false},
      {kBase, nullptr, false}, {nullptr, kBase, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsClassDerivedFrom(c.record, c.target), c.derived)
        << (c.record ? c.record->name : "null") << " / " << (c.target ? c.target->name : "null");
}

TEST(ClassInfo, BaseOffsetsMatchTheObjectLayout) {
  const std::ptrdiff_t d = RealMixInOffset();
  ASSERT_GT(d, 0);
  // Starts at a value no base can have, so a call that answers true without writing the offset
  // fails the next check.
  int16_t offset = -1;
  EXPECT_TRUE(GetBaseClassOffset(kChild, kMix, &offset));
  EXPECT_EQ(offset, d);
  EXPECT_TRUE(GetBaseClassOffset(kChild, kBase, &offset));
  EXPECT_EQ(offset, 0);
  // The mix-in is reached through TestChild, which lies at 0 in a TestGrandChild, so the sum is d
  // again.
  EXPECT_TRUE(GetBaseClassOffset(kGrand, kMix, &offset));
  EXPECT_EQ(offset, d);
  EXPECT_TRUE(GetBaseClassOffset(kMix, kMix, &offset));
  EXPECT_EQ(offset, 0);
  offset = 99;
  EXPECT_FALSE(GetBaseClassOffset(kBase, kMix, &offset));
  EXPECT_EQ(offset, 99);  // untouched when not a base
}

TEST(ClassInfo, CheckedCastsAdjustForSecondaryBases) {
  TestGrandChild g;
  g.mixData = 42;
  TestMixIn* mix = &g;
  TestBase* base = &g;

  // TestMixIn and TestBase are unrelated as static types; the way across leads through the
  // object's dynamic class, TestGrandChild.
  EXPECT_EQ(CheckedCast<TestBase>(mix), base);
  EXPECT_EQ(CheckedCast<TestChild>(mix), static_cast<TestChild*>(&g));
  EXPECT_EQ(CheckedCast<TestGrandChild>(mix), &g);
  EXPECT_EQ(CheckedCast<TestMixIn>(base), mix);
  EXPECT_EQ(CheckedCast<TestMixIn>(base)->mixData, 42);
  EXPECT_EQ(CheckedCast<TestOther>(mix), nullptr);
  EXPECT_EQ(CheckedCast<TestMixIn>(mix), mix);  // same static and target class
  EXPECT_EQ(CheckedCast<TestBase>(static_cast<TestMixIn*>(nullptr)), nullptr);

  // A plain TestBase is not a TestChild; through the raw interface too.
  TestBase plain;
  EXPECT_EQ(CheckedCast<TestChild>(&plain), nullptr);
  // The arguments are the dynamic class, the address, the class the address stands for and the
  // class wanted.
  EXPECT_EQ(CastToClass(kBase, &plain, kBase, kMix), nullptr);
  // Moving from the mix-in part back to the base part goes back by the offset.
  EXPECT_EQ(static_cast<char*>(CastToClass(kGrand, mix, kMix, kBase)),
            reinterpret_cast<char*>(mix) - RealMixInOffset());

  const TestMixIn* constMix = mix;
  EXPECT_TRUE(IsKindOf<TestChild>(constMix));
  EXPECT_FALSE(IsKindOf<TestOther>(constMix));
  EXPECT_EQ(CheckedCast<const TestBase>(constMix), base);
}

}  // namespace
}  // namespace classinfo_test
