// Elements take their blocks from the document pool: every class, those
// made outside the element engine included, gives its block back sized as
// itself, from any thread.
#include <gtest/gtest.h>

#include <cstddef>
#include <thread>
#include <vector>

#include "document/ElementFactory.h"
#include "document/GodFather.h"
#include "element_kinds/Cut.h"
#include "element_kinds/Group.h"
#include "element_kinds/LineSet.h"
#include "element_kinds/RefractionFont.h"
#include "element_kinds/TextObject.h"
#include "element_kinds/TextOnCurve.h"
#include "elements/Base.h"
#include "elements/CurveElement.h"
#include "foundation/BlockPool.h"
#include "foundation/PooledBlocks.h"
#include "images/ImageGroup.h"
#include "images/ImageMerge.h"
#include "images/PlacedImage.h"
#include "images/ScreenObject.h"

namespace {

struct KindRow {
  ElementTypeCode kind;
  size_t size;  // sizeof the kind's class
  const char* name;
};

// One kind of every class the factory makes.
const KindRow kKinds[] = {
    {1, sizeof(XCurve), "XCurve"},
    {101, sizeof(XBase), "XBase"},
    {1000, sizeof(XGodFather), "XGodFather"},
    {1103, sizeof(XGroupObject), "XGroupObject"},
    {3020, sizeof(XCut), "XCut"},
    {2000, sizeof(XImage), "XImage"},
    {2001, sizeof(XImageGroup), "XImageGroup"},
    {2002, sizeof(XImageMerge), "XImageMerge"},
    {5000, sizeof(XTextObject), "XTextObject"},
    {5100, sizeof(XTextOnCurve), "XTextOnCurve"},
    {6000, sizeof(XLineSetObject), "XLineSetObject"},
    {6100, sizeof(XRefractionFontObject), "XRefractionFontObject"},
    {6200, sizeof(XScreenObject), "XScreenObject"},
};

// Deleted through the base class, each element gives back a block of its
// own class's size: the next block of that size handed out is the same one.
// (Under AddressSanitizer the global allocator's own check of sized
// deletes sees to the same.)
TEST(ElementBlocks, EveryClassGivesBackItsOwnSize) {
  for (const KindRow& row : kKinds) {
    XElement* element = NewElementOfKind(row.kind);
    ASSERT_NE(element, nullptr) << row.name;
    void* where = element;
    delete element;
    if (!DocumentBlocksPooled()) continue;
    void* next = PooledNew(row.size);
    EXPECT_EQ(next, where) << row.name << " (" << row.size << " bytes)";
    PooledDelete(next, row.size);
  }
}

// Kinds of nearly one size share a class: a curve's block serves a base.
TEST(ElementBlocks, KindsOfOneClassShareBlocks) {
  if (!DocumentBlocksPooled()) GTEST_SKIP() << "the global allocator serves elements here";
  const BlockPool& pool = DocumentBlocks();
  ASSERT_NE(sizeof(XCurve), sizeof(XBase));
  ASSERT_EQ(pool.ClassSize(sizeof(XCurve)), pool.ClassSize(sizeof(XBase)));
  auto* curve = new XCurve();
  void* where = curve;
  delete curve;
  auto* base = new XBase();
  EXPECT_EQ(static_cast<void*>(base), where);
  delete base;
}

// Elements made on one thread and deleted on another (a worker's copies).
TEST(ElementBlocks, ThreadsMakeAndDeleteElements) {
  constexpr int kThreads = 3;
  constexpr int kEach = 200;
  std::vector<std::vector<XElement*>> made(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) {
        XElement* e = i % 2 == 0 ? static_cast<XElement*>(new XCurve()) : static_cast<XElement*>(new XBase());
        e->Width = t * 1000 + i;
        made[t].push_back(e);
      }
    });
  }
  for (std::thread& th : threads) th.join();
  threads.clear();
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      const std::vector<XElement*>& theirs = made[(t + 1) % kThreads];
      int wrong = 0;
      for (int i = 0; i < kEach; ++i) wrong += theirs[i]->Width != ((t + 1) % kThreads) * 1000 + i;
      EXPECT_EQ(wrong, 0);
      for (XElement* e : theirs) delete e;
    });
  }
  for (std::thread& th : threads) th.join();
}

}  // namespace
