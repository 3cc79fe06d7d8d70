// Fuzz target: a screen object built from fuzzed record fields and dot-type
// records (any numbers, non-finite ones included) screens a small fuzzed
// sample grid and emits its dots. The pass ends, seeds no more dots than it
// has candidates, and every dot it keeps has a finite position and a tone in
// -1..1.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "elements/ElementRecord.h"
#include "fuzz/support/FuzzSupport.h"
#include "images/ScreenObject.h"
#include "images/ScreenPass.h"

namespace {

// A small setting, or now and then any value at all.
int32_t Setting(fuzzsupport::FuzzInput& in, int32_t span) {
  const uint8_t b = in.Byte();
  if (b == 0xFF) return in.I32();
  return static_cast<int32_t>(b % span) - 1;
}

double Number(fuzzsupport::FuzzInput& in, double scale) {
  const uint8_t b = in.Byte();
  if (b == 0xFF) return in.Double();
  return (static_cast<double>(b) - 128) * scale;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::FuzzInput in(data, size);
  ElementTransferRecord r;
  InitElementTransferRecord(&r);
  r.TypeC = kKindScreenObject;
  r.Screen_DitherType = Setting(in, 7);
  r.Screen_EDAlgorithm = Setting(in, 16);
  r.Screen_OrderedMatrix = Setting(in, 6);
  r.GridType = Setting(in, 7);
  r.Screen_Center_X = Number(in, 0.5);
  r.Screen_Center_Y = Number(in, 0.5);
  r.Screen_Center_IsAbsolute = in.Flag();
  r.Screen_AngleGrad = Number(in, 3);
  r.Screen_SpiralDirectionClockwise = in.Flag();
  r.ScreenScan = in.Byte() == 0xFF ? in.I32() : (in.Byte() & 1) + 10 * (in.Byte() & 1) + 100 * (in.Byte() & 1) +
                                                    1000 * (in.Byte() & 1);
  r.ScreenSpread = Setting(in, 4);
  r.Screen_Threshold = Number(in, 1);
  r.Screen_WhitePercent = Number(in, 1);
  r.Screen_WhitePercent_DoRemove = in.Flag();
  r.Screen_BlackPercent = Number(in, 1);
  r.Screen_RandomSeed = Number(in, 100);
  r.Screen_RandomSeedType = 1;  // the seeded generator: a replay repeats
  const int32_t types = in.Byte() % 4;
  for (int32_t i = 0; i < types; ++i) {
    ScreenDotTypeRecord d;
    d.Position_Start = Number(in, 0.01);
    d.Position_End = Number(in, 0.01);
    d.Size_Start = Number(in, 0.05);
    d.Size_End = Number(in, 0.05);
    d.Shape_Start = Setting(in, 16);
    d.Shape_End = Setting(in, 16);
    r.itsDotTypes.push_back(std::move(d));
  }
  XScreenObject screen;
  screen.SetFromElementRecord(&r);
  screen.RestoreBackLinks();
  const int64_t columns = 1 + in.Byte() % 48;
  const int64_t rows = 1 + in.Byte() % 48;
  screen.itsGridInfo.columns = columns;
  screen.itsGridInfo.rows = rows;
  screen.itsGridInfo.cellFactor = 1 + in.Byte() % 16;
  screen.itsGridInfo.stepX = 0.5;
  screen.itsGridInfo.stepY = 0.5;
  screen.itsGridInfo.originX = 0;
  screen.itsGridInfo.originY = 0;
  screen.itsSampleGrid.resize(static_cast<size_t>(columns * rows));
  for (double& v : screen.itsSampleGrid) v = in.Byte() / 255.0;
  // The growth's first rings on the pool however few the dots, or only
  // where they pay (the bytes past the grid choose).
  SetScreenGrowthPoolMinimum(in.Byte() & 1 ? 1 : 0);
  FUZZ_CHECK(screen.ComputeScreen(0, false) == 0);
  // Nothing beyond the cap; lattices have fewer than two candidates a cell
  // (hexagonal rows step 0.866 lines).
  FUZZ_CHECK(static_cast<int64_t>(screen.itsDots.size()) <= kScreenCandidateCap);
  if (screen.GridType != 3 && screen.GridType != 4) {
    FUZZ_CHECK(static_cast<int64_t>(screen.itsDots.size()) <= 2 * columns * rows + columns + rows + 4);
  }
  for (const ScreenDotResult& d : screen.itsDots) {
    FUZZ_CHECK(std::isfinite(d.x) && std::isfinite(d.y));
    FUZZ_CHECK(d.finalTone >= -1 && d.finalTone <= 1);
  }
  // Emitting only sizes that stay reasonable; a fuzzed size may be huge but
  // stays a number.
  screen.EmitDots(screen.itsDots.data(), static_cast<int64_t>(screen.itsDots.size()), nullptr, screen.itsPaintStyle,
                  5);
  FreeElementTransferRecord(&r);
  return 0;
}
