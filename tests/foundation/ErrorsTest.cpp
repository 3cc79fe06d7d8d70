/*
 * Checks how errors are thrown, recorded and turned back into records. The throwing helpers raise
 * a CException, or a bare int32_t in the case of ThrowErrorCode, and a CException thrown through
 * them can be read later with LastThrownException. CurrentExceptionAsRecord brings whatever is
 * being caught into the same form of kind, code and message reference.
 */
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "foundation/Errors.h"

namespace {

TEST(Errors, ThrowIfErrorThrowsTheCodeAndRecordsIt) {
  EXPECT_NO_THROW(ThrowIfError(0));
  try {
    ThrowIfError(-39);
    FAIL() << "no exception";
  } catch (const CException& e) {
    EXPECT_EQ(e.GetKind(), 0);
    EXPECT_EQ(e.GetCode(), -39);
    EXPECT_EQ(e.GetStringListID(), 0);
    EXPECT_EQ(e.GetStringIndex(), 0);
  }
  // A copy of the record, still to be had after the catch block has ended and the exception object
  // is gone.
  CException last = LastThrownException();
  EXPECT_EQ(last.GetKind(), 0);
  EXPECT_EQ(last.GetCode(), -39);

  try {
    ThrowException(-1, 7, 3006, 2);
  } catch (const CException&) {
  }
  last = LastThrownException();
  EXPECT_EQ(last.GetKind(), -1);
  EXPECT_EQ(last.GetCode(), 7);
  EXPECT_EQ(last.GetStringListID(), 3006);
  EXPECT_EQ(last.GetStringIndex(), 2);
}

TEST(Errors, ThrowIfNullThrowsOutOfMemoryOnlyForNull) {
  int value = 0;
  EXPECT_NO_THROW(ThrowIfNull(&value));
  try {
    ThrowIfNull(nullptr);
    FAIL() << "no exception";
  } catch (const CException& e) {
    EXPECT_TRUE(e.IsOutOfMemory());
  }
}

TEST(Errors, RecordFieldsAndOutOfMemoryTest) {
  CException fresh;
  EXPECT_EQ(fresh.GetKind(), 0);
  EXPECT_EQ(fresh.GetCode(), 0);
  EXPECT_EQ(fresh.GetStringListID(), 0);
  EXPECT_EQ(fresh.GetStringIndex(), 0);

  CException e;
  e.Set(0, -108, 1, 2);
  EXPECT_TRUE(e.IsOutOfMemory());
  // Replaces the message reference alone; kind and code stay as Set left them.
  e.SetMessageRef(3006, 9);
  EXPECT_EQ(e.GetStringListID(), 3006);
  EXPECT_EQ(e.GetStringIndex(), 9);
  EXPECT_EQ(e.GetCode(), -108);
  // The code by itself is not enough: -108 means out of memory with kind 0, and not with kind -1.
  e.Set(-1, -108, 0, 0);
  EXPECT_FALSE(e.IsOutOfMemory());
  e.Set(0, -50, 0, 0);
  EXPECT_FALSE(e.IsOutOfMemory());
}

TEST(Errors, FourCharCodesAreBigEndian) {
  EXPECT_EQ(kMissingObjectError, 0x6E696C50);  // 'nilP'
  EXPECT_EQ(kMalformedDataError, 0x61737274);  // 'asrt'
  try {
    ThrowErrorCode(kMissingObjectError);
  } catch (int32_t code) {
    EXPECT_EQ(code, kMissingObjectError);
  }
}

// What a catching side sees of every kind of thrown value.
TEST(Errors, CaughtExceptionsBecomeRecords) {
  struct Case {
    // Lambdas that capture nothing convert to plain function pointers, so each row can carry its
    // own throw.
    void (*thrower)();
    int32_t kind;
    ErrorCode code;
    int32_t listId;
  };
  const Case cases[] = {
      {[] { ThrowException(-1, -43, 3006, 4); }, -1, -43, 3006},
      {[] { ThrowErrorCode(kMalformedDataError); }, 0, kMalformedDataError, 0},
      {[] { throw std::bad_alloc(); }, 0, -108, 0},
      {[] { throw std::runtime_error("x"); }, 0, -50, 0},
      {[] { throw 2.5; }, 0, -50, 0},
  };
  for (const Case& c : cases) {
    CException record;
    try {
      c.thrower();
    } catch (...) {
      record = CurrentExceptionAsRecord();
    }
    EXPECT_EQ(record.GetKind(), c.kind);
    EXPECT_EQ(record.GetCode(), c.code);
    EXPECT_EQ(record.GetStringListID(), c.listId);
  }
  EXPECT_EQ(CurrentExceptionAsRecord().GetCode(), -50);  // outside a catch block
}

}  // namespace
