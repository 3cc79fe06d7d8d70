// The merge's per-pixel compositing of one row of a gray step into the
// merge's grey world and its transparency world: the loop of
// XImageCommon::RenderToWorld, made once for every blend mode and each pair
// of depths so that the mode and the depths are decided per row, not per
// pixel. Every value is the very expression of the pixel formula, in the
// same order, so the bytes written are those of the formula.
#pragma once

#include <cstdint>
#include <vector>

struct MergeCompositeRow {
  uint8_t* out = nullptr;                // the world's row (memory column 0)
  uint8_t* maskRow = nullptr;            // the transparency row, or none
  int64_t maskColumns = 0;               // memory columns with a mask byte
  int64_t fromColumn = 0, toColumn = 0;  // memory columns written
  const uint8_t* grayRow = nullptr;      // the step's row, or none outside it
  const uint8_t* alphaRow = nullptr;     // the step's transparency row, or none
  const int32_t* stepColumns = nullptr;  // step column of memory column m: [m - stepColumnOffset]
  int64_t stepColumnOffset = 0;
  int32_t stepColumnCount = 0;  // the step's columns
  // Memory columns [runFrom, runTo) map to consecutive step columns inside
  // the step (the step column of runFrom + k is that of runFrom plus k);
  // an empty run when none do.
  int64_t runFrom = 0, runTo = 0;
  const double* fOf = nullptr;       // opacity factor by transparency byte
  const double* abOf = nullptr;      // mask factor by mask byte
  double fOpaque = 0;                // opacity factor without transparency
  const double* oneMinus = nullptr;  // 1 - k / M for every world value k
  // The result for each step value where the step pixel is opaque (no
  // transparency, or a transparency byte of 0) and the mask byte is 255 (or
  // there is none), and the mask byte written there; none: every pixel by
  // the formula.
  const uint16_t* uncovered = nullptr;
  uint8_t uncoveredMask = 0;
};

// The band size (pixels) from which a 16-bit step's table of uncovered
// results (65536 entries) is made.
inline constexpr int64_t kUncoveredTableMinimum = 65536;

using MergeCompositeRowFunction = void (*)(const MergeCompositeRow& row);

// The row loop for a blend mode (0 normal, 1 to 19; any other is normal), a
// world of 16 bits (else 8) and a step of 16 bits (else 8).
MergeCompositeRowFunction ChooseMergeCompositeRow(int32_t blendMode, bool compositeWide, bool stepWide);

// The results for MergeCompositeRow::uncovered: the formula at mask factor 0
// and opacity factor fOpaque for every step value, and the mask byte then
// written.
void FillUncoveredResults(int32_t blendMode, bool compositeWide, bool stepWide, const double* oneMinus,
                          double fOpaque, std::vector<uint16_t>* table, uint8_t* maskByte);
