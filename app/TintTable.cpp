/*
 * Keeps the image ids of each tint set as compact ranges and hands them out as flat lists. The
 * first call to ImagesTintedWith expands all four tables into static vectors, and later calls
 * return references to those same vectors. XApp::InitBackgroundKinds walks the sets and tints each
 * listed id with its set's colours.
 */
#include "app/TintTable.h"

#include <array>
#include <cstddef>

namespace {

// One id (step 0) or the ids first, first + step, ..., last.
struct IdRange {
  int32_t first;
  int32_t last;
  // With 0, last is not read; above 0, last is included only if whole steps from first land on it.
  int32_t step;
};
constexpr IdRange One(int32_t id) { return {id, id, 0}; }

constexpr IdRange kSetA[] = {
    One(172),   One(814),   One(815),   One(1253),  One(2981),  One(2982),  {2991, 2997, 1}, One(3000),
    One(3002),  One(5101),  One(5111),  One(5121),  One(5131),  One(5141),  One(5201),  One(5211),
    One(5221),  One(5231),  One(5241),  One(5251),  One(5261),  One(5263),  One(5271),  One(5281),
    One(5291),  One(5401),  One(5411),  One(5421),  One(5431),  One(5441),  One(5451),  One(5461),
    One(5463),  One(5471),  One(5481),  One(5601),  One(5611),  One(5621),  One(5631),  One(5641),
    One(5671),  One(5681),  One(5691),  One(5701),  One(5711),  One(5721),  One(5731),  One(5741),
    One(5801),  One(5811),  One(5821),  {6120, 6123, 1}, One(6127), One(6128), One(6141), One(6142),
    One(6152),  One(13901), One(13911), One(13921), One(14001), {14011, 14061, 10}, {14201, 14241, 10},
    {14401, 14471, 10}, {14601, 14651, 10}, One(14632), One(14642), One(14652), {14701, 14741, 10},
    {14801, 14807, 1}, {14821, 14824, 1}, {15001, 15061, 10}, One(15201), One(15211), One(16000), One(16001),
};
constexpr IdRange kSetB[] = {One(800), One(801), One(802), One(4510), One(4520), One(4530), One(4540)};
constexpr IdRange kSetC[] = {
    One(500),  One(502),  One(504),  {13001, 13031, 10}, {14101, 14151, 10}, {14301, 14371, 10},
    {14501, 14531, 10}, {14661, 14691, 10}, One(14901), One(14902), {15101, 15131, 10}, One(16101),
    One(16111), One(16121), One(16201), One(16211),
};
constexpr IdRange kSetD[] = {
    One(4001),  One(4002),  One(4011),  One(4012),  One(4021),  One(4022),  One(4031),  One(4032),
    One(4051),  One(4052),  One(4053),  {4201, 4301, 10}, {5105, 5145, 10}, {5705, 5745, 10}, One(5805),
    One(5815),  One(5825),  One(8001),  One(8011),  One(8021),  One(8031),  One(8033),  One(8035),
    One(8071),  One(8073),  One(8075),  {8081, 8151, 10}, One(8201), One(8221), One(10001), One(10011),
    One(10021), One(11001), One(11011), One(12001), One(12011),
};

// N is deduced from the table, so a table can grow without a count to maintain.
template <std::size_t N>
std::vector<int32_t> Expand(const IdRange (&ranges)[N]) {
  std::vector<int32_t> ids;
  for (const IdRange& r : ranges) {
    // Adding a step of 0 would never move past last, so a single id must skip the loop below.
    if (r.step <= 0) {
      ids.push_back(r.first);
      continue;
    }
    // {14011, 14061, 10} gives six ids: 14011, 14021 and so on up to 14061.
    for (int32_t id = r.first; id <= r.last; id += r.step) ids.push_back(id);
  }
  return ids;
}

}  // namespace

const std::vector<int32_t>& ImagesTintedWith(TintSet set) {
  // The order must match TintSet, whose value is the index: kTintSetC is 2 and picks kSetC.
  static const std::array<std::vector<int32_t>, kTintSetCount> kIds = {Expand(kSetA), Expand(kSetB), Expand(kSetC),
                                                                       Expand(kSetD)};
  // Static, so the reference returned for an out-of-range set stays valid after the call.
  static const std::vector<int32_t> kNone;
  return set >= 0 && set < kTintSetCount ? kIds[std::size_t(set)] : kNone;
}
