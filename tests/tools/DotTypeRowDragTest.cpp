// The dragged dot-type row's record: taken only as exactly one record of
// this process, of the row kind, with a token still held, offered from the
// list it is dropped on, naming one of that list's rows.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "foundation/OfferedItems.h"
#include "tools/DotTypeRowDrag.h"

using namespace screening;

namespace {

TEST(DotTypeRowDrag, OnlyAGenuineRecordOfTheSameListNamesARow) {
  int rowA = 0;
  int rowB = 0;
  int list = 0;
  int otherList = 0;
  const std::vector<const void*> rows = {&rowA, &rowB};
  OfferRecord record{};
  OfferDotTypeRow(&rowB, &list, &record);
  ASSERT_NE(record.token, 0u);
  EXPECT_EQ(DraggedRowIndex(&record, sizeof record, &list, rows), 1);
  EXPECT_EQ(FindDraggedDotTypeRow(&record, sizeof record, &list), &rowB);

  // A fresh token per offer.
  OfferRecord second{};
  OfferDotTypeRow(&rowB, &list, &second);
  EXPECT_NE(second.token, record.token);

  std::vector<uint8_t> bytes(sizeof record);
  std::memcpy(bytes.data(), &record, sizeof record);
  struct Bent {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  std::vector<Bent> bent;
  bent.push_back({"one byte short", std::vector<uint8_t>(bytes.begin(), bytes.end() - 1)});
  std::vector<uint8_t> longer = bytes;
  longer.push_back(0);
  bent.push_back({"one byte long", longer});
  OfferRecord otherProcess = record;
  otherProcess.processID ^= 0x5a5a;
  bent.push_back({"another process", std::vector<uint8_t>(reinterpret_cast<uint8_t*>(&otherProcess),
                                                          reinterpret_cast<uint8_t*>(&otherProcess) + 16)});
  OfferRecord otherKind = record;
  otherKind.kind = static_cast<int32_t>(OfferedKind::kSetka);
  bent.push_back({"another kind", std::vector<uint8_t>(reinterpret_cast<uint8_t*>(&otherKind),
                                                       reinterpret_cast<uint8_t*>(&otherKind) + 16)});
  OfferRecord unknown = record;
  unknown.token ^= 1;
  bent.push_back({"a token not handed out", std::vector<uint8_t>(reinterpret_cast<uint8_t*>(&unknown),
                                                                 reinterpret_cast<uint8_t*>(&unknown) + 16)});
  for (const Bent& b : bent) {
    EXPECT_EQ(DraggedRowIndex(b.bytes.data(), b.bytes.size(), &list, rows), -1) << b.what;
  }
  EXPECT_EQ(DraggedRowIndex(&record, sizeof record, &otherList, rows), -1);  // another list
  EXPECT_EQ(DraggedRowIndex(&record, sizeof record, &list, {&rowA}), -1);    // no longer its row
  EXPECT_EQ(DraggedRowIndex(nullptr, 16, &list, rows), -1);
  WithdrawOffer(&record);
  EXPECT_EQ(DraggedRowIndex(&record, sizeof record, &list, rows), -1);  // withdrawn
  OfferRecord none{};
  OfferDotTypeRow(nullptr, &list, &none);
  EXPECT_EQ(none.token, 0u);
}

}  // namespace
