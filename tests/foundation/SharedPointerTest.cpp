/*
 * Races four threads through GetOrMake on one empty pointer, round after round, and checks that
 * they agree on a single object while the surplus ones are destroyed. Global tallies of
 * constructions and destructions give the proof, so a test resets the tallies it reads before it
 * makes an object.
 */
#include "foundation/SharedPointer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

std::atomic<int> gMade{0};
std::atomic<int> gGone{0};

struct Counted {
  Counted() { gMade.fetch_add(1); }
  ~Counted() { gGone.fetch_add(1); }
  int value = 7;
};

// Threads that all find the pointer empty at once each make an object; one
// is kept and every thread answers it, and the others are deleted.
TEST(SharedPointerTest, ThreadsMakingAtOnceAllGetTheOneKept) {
  constexpr int kRounds = 200;
  constexpr int kThreads = 4;
  for (int round = 0; round < kRounds; ++round) {
    gMade = 0;
    gGone = 0;
    SharedPointer<Counted> shared;
    std::atomic<int> ready{0};
    Counted* answers[kThreads] = {};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
      threads.emplace_back([&, t] {
        ready.fetch_add(1);
        // Wait until the four threads have arrived, so that their calls overlap closely.
        while (ready.load() < kThreads) {
        }
        answers[t] = shared.GetOrMake();
      });
    for (std::thread& thread : threads) thread.join();
    Counted* kept = shared;
    ASSERT_NE(kept, nullptr);
    for (Counted* answer : answers) EXPECT_EQ(answer, kept);
    EXPECT_EQ(gMade.load() - gGone.load(), 1) << "round " << round;
    EXPECT_EQ(kept->value, 7);
    // The test deletes the kept object itself, after the tally, which would otherwise read 0.
    delete kept;
  }
}

TEST(SharedPointerTest, AnObjectPresentIsAnsweredAndNoneMade) {
  gMade = 0;
  Counted own;
  SharedPointer<Counted> shared = &own;
  EXPECT_EQ(shared.GetOrMake(), &own);
  EXPECT_EQ(gMade.load(), 1);
  shared = nullptr;
  EXPECT_EQ(static_cast<Counted*>(shared), nullptr);
}

}  // namespace
