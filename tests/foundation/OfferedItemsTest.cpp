// The in-process registry of offered items: records name items by token and
// process id, never by address; foreign, unknown, withdrawn, mis-kinded and
// mis-sized records are refused; each kind keeps its eight newest offers.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "foundation/AppServices.h"
#include "foundation/OfferedItems.h"

TEST(OfferedItems, RecordsNameOnlyWhatThisProcessOffered) {
  auto item = std::make_shared<const int>(42);
  OfferRecord record;
  // The record receives a token, the process id and the kind. The pointer passed third is what
  // IsOfferedFrom is asked about below.
  OfferItem(OfferedKind::kLayer, item, item.get(), &record);
  EXPECT_NE(record.token, 0u);
  EXPECT_EQ(record.processID, GetOwnProcessID());
  EXPECT_EQ(record.kind, int32_t(OfferedKind::kLayer));
  EXPECT_EQ(FindOfferedItem(&record, OfferedKind::kLayer), item);
  EXPECT_EQ(FindOfferedItem(&record, sizeof record, OfferedKind::kLayer), item);
  EXPECT_TRUE(IsOfferedFrom(&record, item.get()));

  EXPECT_EQ(FindOfferedItem(&record, OfferedKind::kElement), nullptr) << "another kind";
  // Each altered copy differs from the good record in one field, so that field alone explains the
  // refusal.
  OfferRecord foreign = record;
  foreign.processID += 1;
  EXPECT_EQ(FindOfferedItem(&foreign, OfferedKind::kLayer), nullptr);
  OfferRecord address = record;
  address.token = reinterpret_cast<uintptr_t>(item.get());
  EXPECT_EQ(FindOfferedItem(&address, OfferedKind::kLayer), nullptr);
  // One byte longer than the 16 copied in, so that the length 17 can be tested without reading
  // past the array.
  uint8_t bytes[17] = {};
  std::memcpy(bytes, &record, 16);
  EXPECT_EQ(FindOfferedItem(bytes, 15, OfferedKind::kLayer), nullptr);
  EXPECT_EQ(FindOfferedItem(bytes, 17, OfferedKind::kLayer), nullptr);
  EXPECT_EQ(FindOfferedItem(nullptr, 16, OfferedKind::kLayer), nullptr);

  // The local item is still alive, so the null result comes from the withdrawal.
  WithdrawOffer(&record);
  EXPECT_EQ(FindOfferedItem(&record, OfferedKind::kLayer), nullptr);
  OfferRecord none;
  OfferItem(OfferedKind::kCell, nullptr, nullptr, &none);
  EXPECT_EQ(none.token, 0u);
}

TEST(OfferedItems, EachKindKeepsItsNewestOffers) {
  OfferRecord column;
  // Offered before the cells, so a limit shared by all kinds would push it out.
  OfferItem(OfferedKind::kListColumn, std::make_shared<const int>(1), nullptr, &column);
  // One above the limit, so exactly the first cell is dropped.
  std::vector<OfferRecord> cells(kMaxOffersPerKind + 1);
  // The only other owner is a temporary, so the registry itself must keep the item alive.
  for (OfferRecord& r : cells) OfferItem(OfferedKind::kCell, std::make_shared<const int>(2), nullptr, &r);
  EXPECT_EQ(FindOfferedItem(&cells[0], OfferedKind::kCell), nullptr) << "pushed out by newer cells";
  for (size_t i = 1; i < cells.size(); ++i) EXPECT_NE(FindOfferedItem(&cells[i], OfferedKind::kCell), nullptr);
  EXPECT_NE(FindOfferedItem(&column, OfferedKind::kListColumn), nullptr) << "other kinds keep theirs";
}
