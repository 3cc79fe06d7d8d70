// Statistics, histogram, tone tables and levels of image elements, and the
// lookup tables built from them.
#include <gtest/gtest.h>

#include <vector>

#include "images/CorrectionSpline.h"
#include "images/ImageCommon.h"
#include "images/ImageLevels.h"
#include "tests/images/ImageTestSupport.h"

namespace {

using imagetest::SetPixels;

// A snapshot of the three numbers that describe one image level, taken by value. The tests can
// therefore write expected levels as plain brace lists, and a result read earlier stays usable
// after DetectLevels has put another list in its place.
struct Level {
  double output, position, upper;
};

// List items count from 1, hence the loop bounds. A null list gives an empty vector, so a size
// check reports the missing levels instead of the test reading through null.
std::vector<Level> Levels(const ImageLevelList* list) {
  std::vector<Level> out;
  if (list == nullptr) return out;
  for (int32_t i = 1; i <= list->GetCount(); ++i) {
    const xImageLevel* l = list->GetItem(i);
    out.push_back({l->output, l->position, l->upper});
  }
  return out;
}

std::vector<double> Values(const DetectedLevelList* list) {
  std::vector<double> out;
  if (list == nullptr) return out;
  for (int32_t i = 1; i <= list->GetCount(); ++i) out.push_back(list->GetItem(i)->value);
  return out;
}

// With n levels the outputs are i / (n - 1), and each upper end is the midpoint to the next
// position. For three levels that gives 0, 0.5 and 1 with upper ends (0 + 0.5) / 2 = 0.25, then
// 0.75, then 1. A single level prints 0 over the whole range.
TEST(ImageLevels, EvenlySpacedLevelsAndTheirLookup) {
  struct Case {
    int32_t count;
    std::vector<Level> expected;
  } cases[] = {
      {1, {{0, 0, 1}}},
      {2, {{0, 0, 0.5}, {1, 1, 1}}},
      {3, {{0, 0, 0.25}, {0.5, 0.5, 0.75}, {1, 1, 1}}},
  };
  for (const Case& c : cases) {
    XImageCommon image;
    image.Levels = c.count;
    image.DetectLevels(0);
    const std::vector<Level> got = Levels(image.levels);
    // This has to be an ASSERT: the loop below indexes both vectors by the same i.
    ASSERT_EQ(got.size(), c.expected.size()) << c.count;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_DOUBLE_EQ(got[i].output, c.expected[i].output) << c.count << " " << i;
      EXPECT_DOUBLE_EQ(got[i].position, c.expected[i].position) << c.count << " " << i;
      EXPECT_DOUBLE_EQ(got[i].upper, c.expected[i].upper) << c.count << " " << i;
    }
  }

  // Two levels: 0..127 print 0, 128..255 full ink; in 16 bits the split is
  // at int(0.5 x 65535) = 32767.
  XImageCommon image;
  // No count is set here, so this relies on a new image starting out with two levels.
  image.DetectLevels(0);
  std::vector<uint16_t> lookup;
  BuildLevelLookup(image.levels, 255, &lookup);
  ASSERT_EQ(lookup.size(), 256u);
  for (int v = 0; v <= 255; ++v) EXPECT_EQ(lookup[size_t(v)], v <= 127 ? 0 : 255) << v;
  // The vector still has its 256 entries from the call before, so BuildLevelLookup must resize
  // what it is given to 65536.
  BuildLevelLookup(image.levels, 65535, &lookup);
  EXPECT_EQ(lookup[32767], 0);
  EXPECT_EQ(lookup[32768], 65535);

  // Without an upper end a level reaches to just below the next position.
  ImageLevelList list(10, false);
  for (double position : {0.0, 0.4, 1.0}) {
    auto* level = new xImageLevel();
    // The second argument becomes both output and position: the level at 0.4 starts at entry 102
    // and also prints 0.4 x 255 = 102.
    level->Set(0, position);
    list.Append(level);
  }
  BuildLevelLookup(&list, 255, &lookup);
  EXPECT_EQ(lookup[100], 0);  // int(0.4 x 255 - 1) = 101
  EXPECT_EQ(lookup[101], 0);
  EXPECT_EQ(lookup[102], 102);
  EXPECT_EQ(lookup[253], 102);  // int(255 - 1) = 254
  EXPECT_EQ(lookup[254], 102);
  EXPECT_EQ(lookup[255], 255);
  list.DeleteAll();

  // Entry 200 held 102 after the previous call, so reading 0 shows that a null list clears old
  // contents too.
  BuildLevelLookup(nullptr, 255, &lookup);
  EXPECT_EQ(lookup[200], 0);
}

TEST(ImageLevels, NoLevelCountMeansNoLevels) {
  XImageCommon image;
  image.Levels = 0;
  image.DetectLevels(0);
  EXPECT_EQ(image.levels, nullptr);
  image.Levels = 70000;  // more than can be told apart
  image.BuildLevels(0);
  // The count is capped at 65536, the number of distinct 16-bit values. BuildLevels fills
  // explicitLevels, while DetectLevels above decides what levels holds.
  EXPECT_EQ(image.explicitLevels->GetCount(), 65536);
}

TEST(ImageLevels, StatisticsOfAnImageOfOneValue) {
  XImageCommon image;
  // SetPixels also brings the statistics up to date: they are read below with no detection call in
  // between.
  SetPixels(image, 4, 3, 1, std::vector<uint32_t>(12, 200));
  EXPECT_DOUBLE_EQ(image.minimum, 200.0 / 255);
  EXPECT_DOUBLE_EQ(image.maximum, 200.0 / 255);
  EXPECT_DOUBLE_EQ(image.mean, 200.0 / 255);
  EXPECT_EQ(Values(image.detectedLevels), std::vector<double>{200.0 / 255});
  // A bin holds the share of pixels, not their number: 12 of 12 gives 1.
  EXPECT_DOUBLE_EQ(image.histogram[200], 1.0);
  EXPECT_EQ(image.CountGraySteps(), 1);
  // Automatic contrast with nothing to stretch: half of full scale.
  image.AutoContrast = 1;
  image.BuildToneTableAndHistogram();
  ASSERT_NE(image.toneTable, nullptr);
  // Half of 255 is cut to the whole step 127, so the entries are not exactly 0.5.
  for (int i = 0; i < 256; ++i) ASSERT_DOUBLE_EQ(image.toneTable[i], 127.0 / 255) << i;
}

TEST(ImageLevels, SixteenBitHistogramAndDetectedValues) {
  XImageCommon image;
  // Sixteen-bit values are binned by their high byte: 255 goes to bin 0, 256 to bin 1 and 65535 to
  // bin 255.
  SetPixels(image, 2, 2, 2, {0, 255, 256, 65535});
  EXPECT_DOUBLE_EQ(image.histogram[0], 0.5);  // 0 and 255 share the first bin
  EXPECT_DOUBLE_EQ(image.histogram[1], 0.25);
  EXPECT_DOUBLE_EQ(image.histogram[255], 0.25);
  // Detected values keep full 16-bit precision, so 255 and 256 stay apart here although they are
  // only 1/65535 from each other.
  EXPECT_EQ(Values(image.detectedLevels), (std::vector<double>{0, 255.0 / 65535, 256.0 / 65535, 1}));
  // Corrected values closer than 1/1023 merge: 255 and 256 become one.
  EXPECT_EQ(Values(image.correctedLevels), (std::vector<double>{0, 255.0 / 65535, 1}));
  EXPECT_DOUBLE_EQ(image.mean, (255.0 + 256 + 65535) / 4 / 65535);

  // Without readable pixels: minimum 1, maximum 0, mean 0, nothing found.
  image.FreePixels();
  image.DetectLevelsFromPixels();
  // A minimum above the maximum cannot come from real pixels, so it marks the empty result.
  EXPECT_EQ(image.minimum, 1);
  EXPECT_EQ(image.maximum, 0);
  EXPECT_EQ(image.mean, 0);
  EXPECT_EQ(image.detectedLevels, nullptr);
  EXPECT_EQ(image.histogram[0], 0);
}

TEST(ImageLevels, ContrastRamps) {
  XImageCommon image;
  // Half paper, half full ink: the mean is 0.5.
  SetPixels(image, 2, 1, 1, {0, 255});
  image.Contrast = 100;
  image.BuildToneTableAndHistogram();
  ASSERT_NE(image.toneTable, nullptr);
  // The ramp is a hard step at the mean, 0.5 x 255 = 127.5: entry 127 gives 0 and entry 128 gives
  // 1.
  for (int i = 0; i < 256; ++i) EXPECT_DOUBLE_EQ(image.toneTable[i], i < 127.5 ? 0.0 : 1.0) << i;

  image.Contrast = -100;
  // Brightness is a percentage of full scale taken off the ink value: 10 removes 25.5 of 255.
  image.Brightness = 10;
  image.BuildToneTableAndHistogram();
  // f = 0: every entry is F x mean - B = 127.5 - 25.5.
  for (int i = 0; i < 256; ++i) EXPECT_DOUBLE_EQ(image.toneTable[i], 102.0 / 255) << i;

  image.Contrast = 50;  // f = 2 about the mean
  image.Brightness = 0;
  image.BuildToneTableAndHistogram();
  // Entry 64 is 2 x (64 - 127.5) + 127.5 = 0.5. By the same formula entry 20 gives -87.5 and entry
  // 250 gives 372.5, which are clamped to 0 and 1.
  EXPECT_NEAR(image.toneTable[64], 0.5 / 255, 1e-12);
  EXPECT_DOUBLE_EQ(image.toneTable[20], 0);
  EXPECT_DOUBLE_EQ(image.toneTable[250], 1);

  image.Contrast = 0;
  image.BuildToneTableAndHistogram();
  // With neither contrast nor brightness there is no table at all, so code that uses toneTable
  // must take null as "no correction".
  EXPECT_EQ(image.toneTable, nullptr);
}

TEST(ImageLevels, MergingCloseValues) {
  DetectedLevelList detected(10, false);
  for (double v : {0.5, 0.5 + 1.0 / 2000, 0.7, 0.9995, 1.0}) detected.Append(new xDetectedLevel(v));
  MergeCloseDetectedLevels(&detected);
  // The gap of 1/2000 is below 1/1023, so 0.5005 gives way to the lower 0.5. In the last pair it
  // is the upper value, 1.0, that stays.
  EXPECT_EQ(Values(&detected), (std::vector<double>{0.5, 0.7, 1.0}));
  detected.DeleteAll();

  // A kept level absorbs the next one and takes its upper end; a level
  // without keep gives way.
  ImageLevelList kept(10, false);
  ImageLevelList loose(10, false);
  for (ImageLevelList* list : {&kept, &loose}) {
    for (double v : {0.2, 0.2004, 0.6}) {
      auto* level = new xImageLevel();
      // The first argument of Set is the keep flag, the only difference between the two lists.
      level->Set(list == &kept ? 1 : 0, v);
      level->upper = v + 0.1;
      list->Append(level);
    }
    MergeCloseImageLevels(list);
  }
  ASSERT_EQ(kept.GetCount(), 2);
  EXPECT_DOUBLE_EQ(kept.GetItem(1)->output, 0.2);
  // 0.3004 is the upper end of the absorbed level, 0.2004 + 0.1, so the merged level covers both
  // ranges without a gap.
  EXPECT_DOUBLE_EQ(kept.GetItem(1)->upper, 0.3004);
  ASSERT_EQ(loose.GetCount(), 2);
  EXPECT_DOUBLE_EQ(loose.GetItem(1)->output, 0.2004);
  kept.DeleteAll();
  loose.DeleteAll();

  ImageLevelList unsorted(10, false);
  for (double v : {0.9, 0.1, 0.5}) {
    auto* level = new xImageLevel();
    level->Set(0, v);
    unsorted.Append(level);
  }
  // Output and position are equal in each of these levels, so the ascending order holds for both.
  SortImageLevels(&unsorted);
  EXPECT_EQ(unsorted.GetItem(1)->output, 0.1);
  EXPECT_EQ(unsorted.GetItem(3)->output, 0.9);
  unsorted.DeleteAll();
}

TEST(ImageLevels, DetectedLevelsExplicitLevelsWin) {
  XImageCommon image;
  SetPixels(image, 3, 1, 1, {0, 100, 255});
  image.AutoLevels = kAutoLevelsDetected;
  image.DetectLevels(1);
  const std::vector<Level> detected = Levels(image.levels);
  ASSERT_EQ(detected.size(), 3u);
  EXPECT_DOUBLE_EQ(detected[1].output, 100.0 / 255);
  // The upper end is again the midpoint to the next level, here between 100/255 and 1, even though
  // detected levels are unevenly spaced.
  EXPECT_DOUBLE_EQ(detected[1].upper, (100.0 / 255 + 1) / 2);
  EXPECT_EQ(image.levels->GetItem(1)->keep, 1);

  image.Levels = 4;
  // BuildLevels has to run before DetectLevels, which then prefers the explicit list although
  // AutoLevels still asks for detected ones. Four levels instead of the three detected values show
  // which list won.
  image.BuildLevels(0);
  image.DetectLevels(1);
  const std::vector<Level> explicitOnes = Levels(image.levels);
  ASSERT_EQ(explicitOnes.size(), 4u);
  EXPECT_DOUBLE_EQ(explicitOnes[1].output, 1.0 / 3);
}

TEST(ImageLevels, CurveTableCorrectsDetectedValuesAndTheStepLookup) {
  XImageCommon image;
  // The spline must be in place before SetPixels, since the curve table and the corrected values
  // are ready right after that call.
  image.CorrectionSpline_Original = new XCorrectionSpline();
  image.CorrectionSpline_Original->InvertValues();  // y = 1 - x
  SetPixels(image, 2, 1, 1, {51, 204});
  ASSERT_NE(image.curveTable, nullptr);
  EXPECT_DOUBLE_EQ(image.curveTable[51], 1 - 51.0 / 255);
  // Corrected through the table and sorted: 1 - 0.8 first.
  const std::vector<double> corrected = Values(image.correctedLevels);
  ASSERT_EQ(corrected.size(), 2u);
  EXPECT_NEAR(corrected[0], 0.2, 1e-12);
  EXPECT_NEAR(corrected[1], 0.8, 1e-12);

  XImage_GraySRStep step(2, 1, 1, false, 0, 0, 1);
  // For a step of one byte a pixel, the curve becomes a lookup of 256 whole ink values, indexed by
  // the pixel value.
  image.PrepareStepTones(&step);
  ASSERT_NE(step.toneLookup, nullptr);
  ASSERT_EQ(step.toneLookup->size(), 256u);
  EXPECT_EQ((*step.toneLookup)[0], 255);
  EXPECT_EQ((*step.toneLookup)[255], 0);
  // The product may land just below 155 in floating point and be truncated to 154, hence the
  // tolerance of 1.
  EXPECT_NEAR((*step.toneLookup)[100], 155, 1);  // int((1 - 100 / 255) x 255)
  XImageCommon::ReleaseStepTones(&step);
  EXPECT_EQ(step.toneLookup, nullptr);
}

TEST(ImageLevels, StepLevelsFollowTheToneTable) {
  XImageCommon image;
  SetPixels(image, 2, 1, 1, {0, 255});
  image.Levels = 3;
  image.DetectLevels(0);
  // Contrast -100 flattens the ramp to the mean: every level prints 0.5,
  // and the step keeps one level.
  image.Contrast = -100;
  image.BuildToneTableAndHistogram();
  XImage_GraySRStep step(2, 1, 1, false, 0, 0, 1);
  // The outputs 0, 0.5 and 1 all pass through the flat table to 0.5, and equal levels then merge
  // into one.
  image.PrepareStepTones(&step);
  ASSERT_NE(step.levels, nullptr);
  ASSERT_EQ(step.levels->GetCount(), 1);
  EXPECT_DOUBLE_EQ(step.levels->GetItem(1)->output, 0.5);
  // Without a tone correction the step uses the levels in use.
  image.Contrast = 0;
  image.BuildToneTableAndHistogram();
  image.PrepareStepTones(&step);
  // The step still held its list from the first call, so null shows that preparing it again drops
  // old levels.
  EXPECT_EQ(step.levels, nullptr);
}

TEST(ImageLevels, CopyLevelsToCollectsEveryStepsLevels) {
  XImageCommon image;
  image.DetectLevels(0);
  ImageLevelList out(10, false);
  image.CopyLevelsTo(&out);
  EXPECT_EQ(out.GetCount(), 2);  // no steps: the levels in use
  out.DeleteAll();

  image.graySteps = new CPtrArray<XImage_GraySRStep>(10, false);
  for (int i = 0; i < 3; ++i) image.graySteps->Append(new XImage_GraySRStep(1, 1, 1, false, 0, 0, 1));
  // Only the middle of the three steps gets levels of its own, so the shared levels are met both
  // before and after it.
  image.graySteps->GetItem(2)->levels = new ImageLevelList(10, false);
  auto* own = new xImageLevel();
  own->Set(0, 0.3);
  image.graySteps->GetItem(2)->levels->Append(own);
  image.CopyLevelsTo(&out);
  // Step 1 has none: the levels in use once; step 2 its own; step 3 nothing more.
  ASSERT_EQ(out.GetCount(), 3);
  // Levels are appended in step order: two shared ones, then this one. Adding the shared levels
  // again for step 3 would have made five.
  EXPECT_DOUBLE_EQ(out.GetItem(3)->output, 0.3);
  out.DeleteAll();
}

}  // namespace
