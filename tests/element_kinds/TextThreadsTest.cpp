// Texts laid out and placed on several threads at once: the faces are
// shared, each layout has its own shaping object.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "element_kinds/TextObject.h"
#include "element_kinds/TextOnCurve.h"
#include "elements/Base.h"
#include "foundation/AppCore.h"
#include "foundation/StringHandler.h"
#include "geometry/CompoundSpline.h"

namespace {

// Runs the same two layouts, a straight text and a text round a circle, first on the main thread
// and then on four workers at once, and demands identical results. Each run builds its own
// elements and hands back only a line width and a compound count, so the workers share no test
// objects except the result vectors.
TEST(TextThreads, TextsRecalculatedOnWorkersAgreeWithTheMainThread) {
  CApplicationCore app;
  auto run = [](int32_t seed, double* width, int32_t* glyphs) {
    XTextObject text;
    text.itsFontName->SetCFString(host::UnicodeString(seed % 2 ? "DejaVu Sans" : "DejaVuSans-Bold"));
    text.itsText->SetCFString(host::UnicodeString("Workers lay out\nthe same text"));
    text.RecalcCurveItself(nullptr, 1, false);
    *width = text.itsGlyphsSet->GetMaxLineWidth(0, 0);
    XBase circle;
    XTextOnCurve around;
    around.itsFontName->SetCFString(host::UnicodeString("DejaVu Sans"));
    around.itsText->SetCFString(host::UnicodeString("round"));
    around.itsAncestor = &circle;
    around.RecalcCurveItself(nullptr, 1, false);
    int32_t n = 0;
    for (CompoundSplineObject* c = around.itsSplines.head; c != nullptr; c = c->itsNext) ++n;
    *glyphs = n;
    // The link to the local circle is cleared before either object is destroyed.
    around.itsAncestor = nullptr;
  };
  double expected[2];
  int32_t expectedGlyphs[2];
  run(0, &expected[0], &expectedGlyphs[0]);
  run(1, &expected[1], &expectedGlyphs[1]);
  constexpr int kThreads = 4, kRounds = 3;
  // Sized before any thread starts, so each run writes its own slot without a lock.
  std::vector<double> widths(kThreads * kRounds);
  std::vector<int32_t> glyphs(kThreads * kRounds);
  std::vector<std::thread> threads;
  for (int k = 0; k < kThreads; ++k) {
    threads.emplace_back([&, k] {
      for (int r = 0; r < kRounds; ++r) run(k + r, &widths[k * kRounds + r], &glyphs[k * kRounds + r]);
    });
  }
  for (auto& th : threads) th.join();
  for (int k = 0; k < kThreads; ++k) {
    for (int r = 0; r < kRounds; ++r) {
      // The seed's parity picks the font: thread 1, round 2 ran seed 3, so it is compared with
      // expected[1].
      EXPECT_EQ(widths[k * kRounds + r], expected[(k + r) % 2]);
      EXPECT_EQ(glyphs[k * kRounds + r], expectedGlyphs[(k + r) % 2]);
    }
  }
}

}  // namespace
