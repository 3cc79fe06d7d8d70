#include "images/PixelCounts.h"

#include <algorithm>

#include "images/PixelAccess.h"

namespace {

template <bool Wide>
void CountRows(const uint8_t* base, int32_t rows, int32_t columns, int64_t rowBytes, uint64_t* counts,
               size_t size) {
  std::vector<uint64_t> spare(3 * size, 0);
  uint64_t* t0 = counts;
  uint64_t* t1 = spare.data();
  uint64_t* t2 = t1 + size;
  uint64_t* t3 = t2 + size;
  auto at = [](const uint8_t* row, int32_t c) -> uint32_t { return Wide ? ReadLE16(row + 2 * c) : row[c]; };
  for (int32_t r = 0; r < rows; ++r) {
    const uint8_t* row = base + int64_t(r) * rowBytes;
    int32_t c = 0;
    for (; c + 4 <= columns; c += 4) {
      ++t0[at(row, c)];
      ++t1[at(row, c + 1)];
      ++t2[at(row, c + 2)];
      ++t3[at(row, c + 3)];
    }
    for (; c < columns; ++c) ++t0[at(row, c)];
  }
  for (size_t k = 0; k < size; ++k) t0[k] += t1[k] + t2[k] + t3[k];
}

}  // namespace

void CountPixelValues(const uint8_t* base, int32_t rows, int32_t columns, int64_t rowBytes, int32_t depth,
                      std::vector<uint64_t>* counts) {
  const size_t size = depth == 2 ? 65536 : 256;
  counts->assign(size, 0);
  if (base == nullptr || rows <= 0 || columns <= 0) return;
  if (depth == 2) {
    CountRows<true>(base, rows, columns, rowBytes, counts->data(), size);
  } else {
    CountRows<false>(base, rows, columns, rowBytes, counts->data(), size);
  }
}
