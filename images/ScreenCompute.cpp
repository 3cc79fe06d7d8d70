// The screen object's pass: sampling the images below it, the tone map, the
// seeding settings from its fields and the relaxation from coarse to fine.
#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

#include "colour/PaintStyle.h"
#include "elements/ElementServices.h"
#include "elements/ElementTransforms.h"
#include "foundation/Numbers.h"
#include "foundation/PtrArray.h"
#include "geometry/ImageSampling.h"
#include "images/ImageLevels.h"
#include "images/ImageStackSampling.h"
#include "images/LineSetLevels.h"
#include "images/ScreenObject.h"

ScreenSampleGrid XScreenObject::SampleImageGrid(int64_t columns, int64_t rows, double stepX, double stepY,
                                                double originX, double originY) {
  ScreenSampleGrid grid;
  if (columns <= 0 || rows <= 0) return grid;
  // Unwritten here: each job writes its rows, the first touch of their pages
  // on its own worker; a row that no job finished is cleared below.
  std::vector<uint8_t> rowDone;
  // A column's share of its points' mapping, the same for every row.
  std::vector<double> columnCosine, columnSine;
  try {
    grid.resize(static_cast<size_t>(columns * rows));
    rowDone.assign(static_cast<size_t>(rows), 0);
    columnCosine.resize(static_cast<size_t>(columns));
    columnSine.resize(static_cast<size_t>(columns));
  } catch (const std::bad_alloc&) {
    return {};
  }
  CPtrArray<XElement>* images = CollectImagesBelowElement(this);
  ImageSampleStack stack;
  InitImageSampleStack(&stack, images, 2, 0, 2.0);
  // One sample on the calling thread brings every image of the stack up to
  // date; each job then samples through its own copy of the stack, whose
  // last answer it alone writes.
  if (images != nullptr) SampleImageStack(&stack, nullptr, originX, originY, kWidthSampleQuantum);
  double* out = grid.data();
  uint8_t* done = rowDone.data();
  // The element's steps to its parent asked once, not at every point (the
  // same formulas as ElementToParent's, which the screen object keeps).
  using Step = void (XElement::*)(double*) const;
  static_assert(std::is_same_v<decltype(&XScreenObject::ElementToParent), Step> &&
                    std::is_same_v<decltype(&XScreenObject::ApplySizeScale), Step> &&
                    std::is_same_v<decltype(&XScreenObject::RotateAroundCenter), Step> &&
                    std::is_same_v<decltype(&XScreenObject::AddCenterOffset), Step>,
                "the sampling maps by XElement's ElementToParent");
  ElementParentSteps toParent;
  GetElementParentSteps(this, &toParent);
  for (int64_t j = 0; j < columns; ++j)
    toParent.ColumnParts(originX + static_cast<double>(j) * stepX + 0.5,
                         &columnCosine[static_cast<size_t>(j)], &columnSine[static_cast<size_t>(j)]);
  // The tone of every sample that is a whole number of quanta, looked up
  // once: with one plain image below nearly every sample is one.
  constexpr int32_t kQuanta = 256;
  static_assert(kWidthSampleQuantum * kQuanta == 1, "the tones kept are those of the samples' quanta");
  double quantumTones[kQuanta + 1];
  for (int32_t k = 0; k <= kQuanta; ++k) quantumTones[k] = LookupTone(k * kWidthSampleQuantum);
  // Each job samples its rows through a sampler of its own, kept over its
  // chunks (what it keeps from row to row stays): the points of a row are
  // mapped first, then sampled together.
  struct JobState {
    ImageStackRowSampler sampler;
    std::vector<double> xs, ys, values;
    JobState(const ImageSampleStack* stack, size_t columns)
        : sampler(stack, kWidthSampleQuantum), xs(columns), ys(columns), values(columns, 0.0) {}
  };
  std::vector<std::unique_ptr<JobState>> jobStates(ScreenRowJobSlotCount());
  auto body = [&](int64_t first, int64_t end, int32_t slot) {
    std::unique_ptr<JobState> own;
    JobState* state = nullptr;
    if (slot >= 0 && static_cast<size_t>(slot) < jobStates.size()) {
      auto& kept = jobStates[static_cast<size_t>(slot)];
      if (kept == nullptr) kept = std::make_unique<JobState>(&stack, static_cast<size_t>(columns));
      state = kept.get();
    } else {
      own = std::make_unique<JobState>(&stack, static_cast<size_t>(columns));
      state = own.get();
    }
    double* const xs = state->xs.data();
    double* const ys = state->ys.data();
    const double* const values = state->values.data();
    const double* const cosineX = columnCosine.data();
    const double* const sineX = columnSine.data();
    const ElementParentSteps steps = toParent;
    const int64_t n = columns;
    for (int64_t i = first; i < end; ++i) {
      double sineY, cosineY;
      steps.RowParts(originY + static_cast<double>(i) * stepY + 0.5, &sineY, &cosineY);
      steps.CombineRow(cosineX, sineX, sineY, cosineY, n, xs, ys);
      if (images != nullptr) state->sampler.SampleRow(xs, ys, n, state->values.data());
      double* const row = out + i * n;
      for (int64_t j = 0; j < n; ++j) {
        double v = values[j];
        if (!(v > 0)) v = 0;
        const double x = std::min(v, 1.0);
        const double scaled = x * kQuanta;  // exact: a power of two
        const int32_t k = static_cast<int32_t>(scaled);
        row[j] = static_cast<double>(k) == scaled ? quantumTones[k] : LookupTone(x);
      }
      done[i] = 1;
    }
  };
  bool failed = false;
  RunScreenRowJobs(rows, ScreenMinRowsPerJob(250, columns), body, &failed);
  jobStates.clear();  // the samplers before the stack they copied
  if (failed) {
    for (int64_t i = 0; i < rows; ++i)
      if (done[i] == 0) std::fill(out + i * columns, out + (i + 1) * columns, 0.0);
  }
  ReleaseImageSampleStack(&stack);
  delete images;
  return grid;
}

ScreenToneMap XScreenObject::GetScreenTransform() const {
  return MakeScreenToneMap(Screen_WhitePercent, Screen_BlackPercent, itsGridInfo.stepX);
}

void XScreenObject::ApplyScreenTransform() {
  if (itsDots.empty()) return;
  const ScreenToneMap map = GetScreenTransform();
  for (ScreenDotResult& d : itsDots) {
    if (Screen_WhitePercent_DoRemove != 0 && map.white > 0 && d.weightTone <= map.white) {
      d.finalTone = -1;
    } else {
      d.finalTone = MapDotTone(map, d.weightTone);
    }
  }
}

double XScreenObject::ThresholdValue(int32_t mode, double x) const {
  if (mode == 3) return x;
  if (mode == 2) return x < 0.5 ? 0 : std::min(x, 0.9);
  return x < 0.5 ? 0 : 1;
}

ScreenSeedSettings XScreenObject::MakeSeedSettings(const ScreenCellGrid& /*grid*/) const {
  ScreenSeedSettings s;
  s.ditherType = Screen_DitherType;
  s.kernel = Screen_EDAlgorithm;
  s.orderedMatrix = Screen_OrderedMatrix;
  s.gridType = GridType;
  double centre[2] = {std::isfinite(Screen_Center_X) ? Screen_Center_X : 0,
                      std::isfinite(Screen_Center_Y) ? Screen_Center_Y : 0};
  if (Screen_Center_IsAbsolute != 0) {
    RemoveRealTransform(centre, nullptr);
    SubtractCenter(centre);
    UnrotateAroundCenter(centre);
  }
  s.centerX = centre[0];
  s.centerY = centre[1];
  s.centerIsAbsolute = Screen_Center_IsAbsolute;
  s.angle = Screen_AngleGrad;
  s.spiralClockwise = Screen_SpiralDirectionClockwise;
  SetScanSwitches(&s, ScreenScan);
  s.errorDiffusion = Screen_DitherType == 4 ? 1.0 : 0.0;
  s.threshold = Screen_DitherType == 0 ? 0 : (Screen_DitherType == 1 ? Screen_Threshold : 50);
  s.random = Screen_DitherType == 2;
  s.seed = Screen_DitherType == 2 ? Screen_RandomSeed : -1;
  s.seedType = Screen_DitherType == 2 ? Screen_RandomSeedType : 0;
  s.dotLimit = Screen_NumberOfDotsLimit;
  s.dotLimitOn = Screen_NumberOfDotsLimit_DoSet;
  s.dropEmpty = Screen_WhitePercent_DoRemove != 0 && GetScreenTransform().white <= 0;
  return s;
}

namespace {

bool StopRequested(const XElement* element) {
  const auto& services = GetElementDocumentServices();
  if (services.GetStopFlag == nullptr) return false;
  CDocument* document = element->GetDocument();
  return document != nullptr && services.GetStopFlag(document);
}

}  // namespace

int32_t XScreenObject::ComputeScreen(int32_t mode, bool checkStop) {
  if (itsSampleGrid.empty() || itsGridInfo.columns <= 0 || itsGridInfo.rows <= 0) return 0;
  const ScreenToneMap map = GetScreenTransform();
  const double s0 = std::max(1, itsGridInfo.cellFactor);
  const std::vector<double> rounds = ScreenRoundSchedule(ScreenSpread, s0, mode == 4);
  const double* samples = itsSampleGrid.data();
  const int64_t columns = itsGridInfo.columns;
  const int64_t rows = itsGridInfo.rows;
  ScreenCellGrid grid;
  BuildCellGrid(&grid, samples, columns, rows, itsGridInfo.stepX, itsGridInfo.stepY, itsGridInfo.originX,
                itsGridInfo.originY, map, s0);
  ScreenSeedSettings settings = MakeSeedSettings(grid);
  std::vector<ScreenDotSeed> seeds = SeedScreenDots(&grid, &settings);
  if (checkStop && StopRequested(this)) return 1;
  double current = s0;
  // The rounds keep the seeds packed, with the growth's working memory, from
  // round to round.
  ScreenRelaxation relaxation(&seeds);
  for (double size : rounds) {
    if (size != current) {
      BuildCellGrid(&grid, samples, columns, rows, itsGridInfo.stepX, itsGridInfo.stepY, itsGridInfo.originX,
                    itsGridInfo.originY, map, size);
      relaxation.Scale(current / size);
      current = size;
    }
    relaxation.Round(&grid);
    if (checkStop && StopRequested(this)) return 1;
  }
  if (current != 1) relaxation.Scale(current);
  relaxation.Finish();
  std::vector<ScreenDotResult> dots;
  try {
    dots.reserve(seeds.size());
  } catch (const std::bad_alloc&) {
    itsDots.clear();
    return 0;
  }
  for (const ScreenDotSeed& s : seeds) {
    ScreenDotResult d;
    d.column = s.column;
    d.line = s.line;
    d.x = s.x * itsGridInfo.stepX + itsGridInfo.originX;
    d.y = s.y * itsGridInfo.stepY + itsGridInfo.originY;
    d.cosine = std::cos(s.angle);
    d.sine = std::sin(s.angle);
    d.radius = s.radius * itsGridInfo.stepX;
    const int64_t ix = std::clamp<int64_t>(s.ix, 0, columns - 1);
    const int64_t iy = std::clamp<int64_t>(s.iy, 0, rows - 1);
    d.weightTone = MapToneToWeight(map, samples[iy * columns + ix]);
    if (Screen_WhitePercent_DoRemove != 0 && map.white > 0 && d.weightTone <= map.white) {
      d.finalTone = -1;
    } else {
      d.finalTone = MapDotTone(map, d.weightTone);
    }
    dots.push_back(d);
  }
  itsDots.swap(dots);
  itsSnapshot = {Screen_Center_X,  Screen_Center_Y,  static_cast<double>(Screen_Center_IsAbsolute),
                 Screen_AngleGrad, static_cast<double>(Screen_SpiralDirectionClockwise),
                 static_cast<double>(ScreenType), static_cast<double>(ScreenScan),
                 static_cast<double>(ScreenSpread), static_cast<double>(Screen_DitherType),
                 static_cast<double>(Screen_EDAlgorithm), static_cast<double>(Screen_OrderedMatrix),
                 Screen_Threshold, Screen_CellSize, static_cast<double>(Screen_CellAlign_Hor),
                 static_cast<double>(Screen_CellAlign_Vert), Screen_WhitePercent,
                 static_cast<double>(Screen_WhitePercent_DoRemove), Screen_BlackPercent, Screen_MinDotSize,
                 Screen_MaxDotSize, static_cast<double>(GridType), Screen_RandomSeed,
                 static_cast<double>(Screen_RandomSeedType), static_cast<double>(itsReservedInt),
                 static_cast<double>(Screen_NumberOfDotsLimit)};
  itsSnapshotFlag = 1;
  return 0;
}

int32_t XScreenObject::RunScreeningPass(int64_t columns, int64_t rows, int32_t cellFactor, const double* transform,
                                        int32_t mode) {
  if (columns <= 0 || rows <= 0 || !(Width > 0) || !(Height > 0)) return -1;
  const double stepX = Width / static_cast<double>(columns);
  const double stepY = Height / static_cast<double>(rows);
  const double originX = -Width / 2;
  const double originY = -Height / 2;
  ScreenSampleGrid grid = SampleImageGrid(columns, rows, stepX, stepY, originX, originY);
  if (grid.empty()) return -1;
  // A stop is honoured after every phase, not only between the rounds: a
  // worker that began before the stop was asked must not finish the pass.
  if (StopRequested(this)) return 1;
  itsSampleGrid.swap(grid);
  itsGridInfo = ScreenGridInfo();
  itsGridInfo.cellFactor = std::max(1, cellFactor);
  itsGridInfo.columns = columns;
  itsGridInfo.rows = rows;
  itsGridInfo.stepX = stepX;
  itsGridInfo.stepY = stepY;
  itsGridInfo.originX = originX;
  itsGridInfo.originY = originY;
  const int32_t result = ComputeScreen(mode, true);
  if (result != 0) return result;
  EmitDots(itsDots.data(), static_cast<int64_t>(itsDots.size()), transform, itsPaintStyle, mode);
  if (StopRequested(this)) {
    // Stopped while the dots were written: no half pass is kept.
    DeleteSplines(false);
    itsDots.clear();
    return 1;
  }
  return 0;
}

CPtrArray<xImageLevel>* XScreenObject::CollectImageLevels(int32_t* hasImages, int32_t /*argument*/) {
  std::unique_ptr<CPtrArray<XElement>> images(CollectImagesBelowElement(this));
  if (hasImages != nullptr) *hasImages = images != nullptr ? 1 : 0;
  if (images == nullptr) return nullptr;
  return GatherImageLevels(images.get());
}
