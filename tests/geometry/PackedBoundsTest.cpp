// The rectangle that grows in registers against ExtendBoundsByPoint, point by
// point, where the two could part: the empty rectangle, zeros of both signs
// (the first of equal values stays), NaN coordinates (never taken, except as
// the first point of an empty rectangle) and infinities.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "geometry/BoundsRect.h"

#if defined(__SSE2__)

namespace {

struct Sequence {
  xBoundsRect start;
  std::vector<std::pair<double, double>> points;
};

TEST(PackedBounds, GrowsAsExtendBoundsByPoint) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const xBoundsRect empty{1, 1, -1, -1};
  const std::vector<Sequence> sequences = {
      {empty, {{1, 2}, {-3, 5}, {4, -1}}},
      {empty, {{0.0, -0.0}, {-0.0, 0.0}, {0.0, 0.0}}},
      {xBoundsRect{-0.0, 0.0, 0.0, -0.0}, {{0.0, -0.0}, {-0.0, 0.0}}},
      {empty, {{nan, 1}, {2, nan}, {-5, 7}, {3, -2}}},
      {empty, {{1, 1}, {nan, nan}, {-inf, inf}, {2, 3}}},
      {xBoundsRect{nan, 0, 1, nan}, {{-1, -1}, {5, 5}}},
      {xBoundsRect{0, 0, 10, 10}, {{5, 5}, {-1, 11}}},
      {xBoundsRect{-999, -999, -999, -999}, {{0, 0}}},
  };
  for (size_t k = 0; k < sequences.size(); ++k) {
    xBoundsRect plain = sequences[k].start;
    PackedBounds packed(sequences[k].start);
    for (const auto& [x, y] : sequences[k].points) {
      ExtendBoundsByPoint(&plain, x, y);
      packed.Add(x, y);
    }
    xBoundsRect got;
    packed.Store(&got);
    EXPECT_EQ(std::memcmp(&got, &plain, sizeof got), 0) << "sequence " << k;
  }
}

}  // namespace

#endif
