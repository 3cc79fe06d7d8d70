// Image merges: placed images read from TIFF files written by the program's
// own writer, composited at the merge's resolution with their blend modes
// and opacity, masked by a clipping-mask member. Expected values come from
// the blend formula applied to the files' pixels: with multiply (blend mode
// 2) and opacity 1, two members of lightness b give b x b.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "elements/ElementKinds.h"
#include "elements/Recalc.h"
#include "foundation/AppCore.h"
#include "foundation/FileSystemObject.h"
#include "foundation/MemBlock.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"
#include "foundation/Threads.h"
#include "images/ImageMerge.h"
#include "images/ImageStackSampling.h"
#include "images/PixelAccess.h"
#include "images/PlacedImage.h"
#include "images/TIFFWriter.h"
#include "platform/OffscreenWorld.h"
#include "tests/elements/ElementTestKinds.h"
#include "tests/support/PdfFixture.h"
#include "tests/support/TempDir.h"

using namespace element_test_kinds;

namespace {

char gCanvasTag;
XGPane* const kCanvas = reinterpret_cast<XGPane*>(&gCanvasTag);

constexpr int32_t kMultiply = 2;

// Densities far enough apart to stay levels of their own.
uint8_t DensityAt(int32_t c, int32_t r) {
  static const uint8_t values[] = {0, 64, 128, 200, 255};
  return values[(c + 2 * r) % 5];
}

class ImageMergeTest : public NamedLayer {
 protected:
  void SetUp() override {
    InstallImageMergeServices();
    merge = Make<XImageMerge>("M");
    merge->itsCanvas = kCanvas;
    merge->Resolution = 72;
  }

  std::string WriteTIFF(const std::string& name, int32_t columns, int32_t rows,
                        const std::vector<uint8_t>& densities) {
    TIFFWriterParams params;
    InitTIFFWriterParams(&params);
    params.width = columns;
    params.height = rows;
    params.pixels = densities.data();
    const std::string path = (dir / name).string();
    SizedBlock block = WriteTIFFData(&params);
    EXPECT_NE(block, nullptr);
    std::ofstream(path, std::ios::binary)
        .write(static_cast<const char*>(block), static_cast<std::streamsize>(GetBlockSize(block)));
    DisposeBlock(block);
    return path;
  }

  std::vector<uint8_t> Pattern(int32_t columns, int32_t rows) {
    std::vector<uint8_t> d;
    for (int32_t r = 0; r < rows; ++r)
      for (int32_t c = 0; c < columns; ++c) d.push_back(DensityAt(c, r));
    return d;
  }

  // A placed image of the file, member of the merge, centred on (x, y).
  XImage* Placed(const std::string& name, const std::string& path, double x, double y, XElement* container) {
    XImage* image = MakeIn<XImage>(name, container);
    image->Resolution = 72;
    image->AutoLevels = kAutoLevelsDetected;
    image->BlendMode = kMultiply;
    image->TransparencyValue = 1;
    CFileSystemObject file;
    file.SetFromPOSIXPath(path.c_str());
    EXPECT_EQ(image->SetFileReference(&file, false), 0);
    image->CenterX = x;
    image->CenterY = y;
    image->MarkForRecalc();
    return image;
  }

  int MergedAt(int32_t column, int32_t row) const {
    const auto* p = static_cast<const uint8_t*>(merge->pixels);
    return int(ReadLE16(p + int64_t(row) * merge->pixelRowBytes + 2 * column));
  }
  int TransparencyAt(int32_t column, int32_t row) const {
    return static_cast<const uint8_t*>(
        merge->transparency)[int64_t(row) * merge->transparencyRowBytes + column];
  }

  // Two members of density v, multiplied.
  static int Multiplied(int v) {
    const double b = 1 - v / 255.0;
    return int(std::trunc((1 - b * b) * 65535 + 1e-7));
  }

  CApplicationCore app;  // the resource strings are found through it
  testsupport::TempDir dir;
  XImageMerge* merge = nullptr;
};

std::string Text(const xCFStringHandler& h) {
  return h.GetCFString() ? h.GetCFString().ToUTF8() : "";
}

std::string Res(int32_t list, int32_t item) {
  xCFStringHandler h;
  gApplicationCore->LoadResString(&h, list, item);
  return Text(h);
}

TEST_F(ImageMergeTest, Defaults) {
  XImageMerge fresh;
  EXPECT_EQ(fresh.TypeC, kKindImageMerge);
  EXPECT_TRUE(fresh.IsContainer());
  EXPECT_TRUE(fresh.IsImageMerge());
  EXPECT_EQ(fresh.AutoLevels, 1);
  EXPECT_EQ(fresh.Resolution, 300);
  EXPECT_EQ(fresh.DoAntiAlias, 0);
}

TEST_F(ImageMergeTest, TwoIdenticalMembersMultiplyToBTimesB) {
  const std::string path = WriteTIFF("pattern.tif", 10, 4, Pattern(10, 4));
  XImage* a = Placed("a", path, 5, 2, merge);
  Placed("b", path, 5, 2, merge);
  ASSERT_EQ(merge->MergeImages(false), 0);
  ASSERT_TRUE(merge->HasPixels());
  // Each member's step holds the file's densities.
  ASSERT_NE(a->GetGraySteps(), nullptr);
  ASSERT_EQ(merge->GetColumns(), 10);
  ASSERT_EQ(merge->GetRows(), 4);
  EXPECT_EQ(merge->depth, 2);
  for (int32_t r = 0; r < 4; ++r)
    for (int32_t c = 0; c < 10; ++c) {
      EXPECT_NEAR(MergedAt(c, r), Multiplied(DensityAt(c, r)), 1) << c << "," << r;
      EXPECT_EQ(TransparencyAt(c, r), 0);
    }
  // The levels follow the merged picture; the size its pixels.
  EXPECT_EQ(merge->Levels, merge->CountGraySteps());
  EXPECT_DOUBLE_EQ(merge->Width, 10);
  EXPECT_DOUBLE_EQ(merge->originalCenterX, 5);
  // The summary: members, levels and size.
  ASSERT_NE(merge->ShortSummary, nullptr);
  EXPECT_EQ(Text(*merge->ShortSummary), Res(3002, 37) + "2" + Res(3002, 38) + Res(3002, 5) + Res(2302, 5) +
                                            std::to_string(merge->Levels) + Res(3002, 5) + "10" +
                                            Res(3002, 10) + "4");
  // A change of a member throws the merged picture away.
  a->MarkForRecalc();
  EXPECT_FALSE(merge->HasPixels());
}

TEST_F(ImageMergeTest, TheClippingMaskLimitsTheRectangleAndClearsWhereItHasNoDensity) {
  const std::string path = WriteTIFF("pattern.tif", 8, 4, Pattern(8, 4));
  Placed("a", path, 4, 2, merge);
  Placed("b", path, 4, 2, merge);
  // The mask covers the right half: its columns 0 and 3 have no density.
  std::vector<uint8_t> mask;
  for (int32_t r = 0; r < 4; ++r)
    for (int32_t c = 0; c < 4; ++c) mask.push_back(c == 0 || c == 3 ? 0 : 255);
  XImage* m = Placed("m", WriteTIFF("mask.tif", 4, 4, mask), 6, 2, merge);
  m->BlendMode = 0;
  merge->SetClippingMask(m, 1);
  ASSERT_EQ(m->GetClippingMaskMode(), 1);
  ASSERT_EQ(merge->MergeImages(false), 0);
  ASSERT_TRUE(merge->HasPixels());
  ASSERT_EQ(merge->GetColumns(), 4);
  ASSERT_EQ(merge->GetRows(), 4);
  for (int32_t r = 0; r < 4; ++r)
    for (int32_t c = 0; c < 4; ++c) {
      if (c == 0 || c == 3) {
        EXPECT_EQ(MergedAt(c, r), 0) << c << "," << r;
        EXPECT_EQ(TransparencyAt(c, r), 255);
      } else {
        // Not composited as a picture itself: the members' product alone.
        EXPECT_NEAR(MergedAt(c, r), Multiplied(DensityAt(c + 4, r)), 1) << c << "," << r;
        EXPECT_EQ(TransparencyAt(c, r), 0);
      }
    }
}

// What the mask hides of a merge takes no click: the merge is hit only
// where the mask leaves its pixels.
TEST_F(ImageMergeTest, AClippedMergeIsHitOnlyWhereTheMaskLeavesItsPixels) {
  const std::string path = WriteTIFF("pattern.tif", 8, 4, Pattern(8, 4));
  Placed("a", path, 4, 2, merge);
  Placed("b", path, 4, 2, merge);
  // The sources cover x 0..8, y 0..4; the mask x 4..8, without density in
  // its columns 0 and 3 (x 4..5 and 7..8).
  std::vector<uint8_t> mask;
  for (int32_t r = 0; r < 4; ++r)
    for (int32_t c = 0; c < 4; ++c) mask.push_back(c == 0 || c == 3 ? 0 : 255);
  XImage* m = Placed("m", WriteTIFF("mask.tif", 4, 4, mask), 6, 2, merge);
  m->BlendMode = 0;
  merge->SetClippingMask(m, 1);
  ASSERT_EQ(merge->MergeImages(false), 0);
  struct Probe {
    double x, y;
    bool hit;
  };
  const Probe probes[] = {
      {5.5, 2, true},  {6.5, 0.5, true}, {6.5, 3.5, true},
      {4.5, 2, false},  // the mask's empty column
      {7.5, 2, false},  // the other one
      {2, 2, false},    // the sources outside the mask
      {6, 4.5, false},  {8.5, 2, false},
  };
  for (const Probe& p : probes) EXPECT_EQ(merge->HitTestPixels(p.x, p.y), p.hit) << p.x << ", " << p.y;
}

TEST_F(ImageMergeTest, ResolutionThreeHundredOverSeventyTwoByThirtySixUnits) {
  Placed("a", WriteTIFF("wide.tif", 72, 36, std::vector<uint8_t>(72 * 36, 128)), 36, 18, merge);
  merge->Resolution = 300;
  ASSERT_EQ(merge->MergeImages(false), 0);
  EXPECT_EQ(merge->GetColumns(), 300);
  EXPECT_EQ(merge->GetRows(), 150);
  EXPECT_DOUBLE_EQ(merge->Width, 72);
  EXPECT_DOUBLE_EQ(merge->Height, 36);
}

TEST_F(ImageMergeTest, NoVisibleMemberOrTooFewLevelsMergeNothing) {
  XImage* a = Placed("a", WriteTIFF("p.tif", 4, 4, Pattern(4, 4)), 2, 2, merge);
  a->visible = 0;
  ASSERT_EQ(merge->MergeImages(false), 0);
  EXPECT_FALSE(merge->HasPixels());
  EXPECT_EQ(merge->Levels, 0);
  EXPECT_EQ(merge->Width, 0);

  a->visible = 1;
  merge->AutoLevels = kAutoLevelsEven;
  merge->Levels = 1;
  merge->MarkForRecalc();
  ASSERT_EQ(merge->MergeImages(false), 0);
  EXPECT_FALSE(merge->HasPixels());

  // Without a canvas nothing is merged either.
  merge->Levels = 5;
  merge->itsCanvas = nullptr;
  ASSERT_EQ(merge->MergeImages(false), 0);
  EXPECT_FALSE(merge->HasPixels());
}

TEST_F(ImageMergeTest, AResolutionBeyondTheWorldLimitKeepsNoPixelsAndSaysSo) {
  Placed("a", WriteTIFF("p.tif", 4, 4, Pattern(4, 4)), 2, 2, merge);
  for (double resolution : {1e6, 1e300, -72.0, std::nan("")}) {
    merge->Resolution = resolution;
    merge->MarkForRecalc();
    EXPECT_EQ(merge->MergeImages(false), 0) << resolution;
    EXPECT_FALSE(merge->HasPixels());
    EXPECT_TRUE(merge->IsWorldTooLarge());
    EXPECT_EQ(GetRecalcError(merge), kRecalcImageTooLarge);
  }
}

TEST_F(ImageMergeTest, MaskAndCompositeWorldsOfDifferentBoundsAreNotCombined) {
  ImageMergeTarget target;
  target.bounds = IntRect{0, 0, 2, 2};
  target.composite = new u_XGWorld(target.bounds, kWorldGray16Black, true);
  target.mask = new u_XGWorld(target.bounds, kWorldGray8White, true);
  WriteLE16(target.composite->GetPixels(), 1000);
  ImageMergeTarget maskTarget;
  CopyMergeTarget(&target, &maskTarget, 4);
  ASSERT_NE(maskTarget.composite, nullptr);
  EXPECT_EQ(ReadLE16(maskTarget.composite->GetPixels()), 0u);  // blank of the same size
  // Same bounds, no density: the pixel is cleared.
  EXPECT_EQ(merge->CompositeWorld(&maskTarget, &target, false), 0);
  EXPECT_EQ(ReadLE16(target.composite->GetPixels()), 0u);
  // Other bounds: nothing happens.
  WriteLE16(target.composite->GetPixels(), 1000);
  DeleteMergeTargetWorlds(&maskTarget);
  maskTarget.composite = new u_XGWorld(IntRect{0, 0, 2, 3}, kWorldGray16Black, true);
  EXPECT_EQ(merge->CompositeWorld(&maskTarget, &target, false), 0);
  EXPECT_EQ(ReadLE16(target.composite->GetPixels()), 1000u);

  // The copy modes.
  ImageMergeTarget copy;
  CopyMergeTarget(&target, &copy, 1);
  EXPECT_EQ(ReadLE16(copy.composite->GetPixels()), 1000u);
  ASSERT_NE(copy.mask, nullptr);
  CopyMergeTarget(&target, &copy, 7);
  ASSERT_NE(copy.composite, nullptr);
  EXPECT_EQ(copy.composite->GetFormat(), kPixelGray8);
  EXPECT_EQ(copy.composite->GetPixels()[0], 0);
  EXPECT_EQ(copy.mask, nullptr);
  u_XGWorld* kept = maskTarget.composite;
  ClearMergeTargetWorlds(&maskTarget);  // forgets without deleting
  EXPECT_EQ(maskTarget.composite, nullptr);
  delete kept;
  DeleteMergeTargetWorlds(&copy);
  DeleteMergeTargetWorlds(&target);
  EXPECT_EQ(target.composite, nullptr);
}

TEST_F(ImageMergeTest, AKeyObjectMarkedChangedLendsItsResolutionAndLevels) {
  XImage* a = Placed("a", WriteTIFF("p.tif", 4, 4, Pattern(4, 4)), 2, 2, merge);
  a->Resolution = 150;
  a->Levels = 7;
  merge->ResolutionUseKeyObject = 1;
  merge->AutoLevels = kAutoLevelsKeyObject;
  merge->SetKeyObject(a, 1);
  EXPECT_EQ(merge->Resolution, 72);
  a->MarkChanged(0);
  EXPECT_EQ(merge->Resolution, 150);
  EXPECT_EQ(merge->Levels, 7);
}

}  // namespace

namespace {

// A merge of a placed PNG and a placed PDF page stands for both below later
// elements: the images collected for sampling are the merge, never its
// members.
class ImageMergeSampling : public ImageMergeTest {};

TEST_F(ImageMergeSampling, APNGAndAPDFPageMergedAreOneImageBelow) {
  const std::string png = (dir / "right.png").string();
  if (std::system(("convert -size 72x72 xc:white -fill black -draw 'rectangle 36,0 71,71' -density 72 -units "
                   "PixelsPerInch " +
                   png)
                      .c_str()) != 0) {
    GTEST_SKIP() << "convert missing";
  }
  const std::string content = "0 g 0 0 36 72 re f\n";
  const std::string pdf = testsupport::AssemblePDF({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 72 72] /Contents 4 0 R /Resources << >> >>",
      "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream",
  });
  const std::string pdfPath = (dir / "left.pdf").string();
  std::ofstream(pdfPath, std::ios::binary) << pdf;

  XImage* right = Placed("p", png, 36, 36, merge);
  XImage* left = Placed("q", pdfPath, 36, 36, merge);
  right->BlendMode = left->BlendMode = 0;
  XCurve* later = Make<XCurve>("s");
  ASSERT_EQ(right->GetColumns(), 72);
  ASSERT_EQ(left->GetColumns(), 72);
  ASSERT_EQ(merge->UpdateIfNeeded(false), 0);
  ASSERT_TRUE(merge->HasPixels());
  // Ink on both halves, from one member each.
  EXPECT_GT(MergedAt(10, 36), 60000);
  EXPECT_GT(MergedAt(60, 36), 60000);
  ASSERT_NE(merge->GetGraySteps(), nullptr);

  CPtrArray<XElement>* below = CollectImagesBelowElement(later);
  ASSERT_NE(below, nullptr);
  ASSERT_EQ(below->GetCount(), 1);
  EXPECT_EQ(below->GetItem(1), merge);
  delete below;
  // A member's own question has nothing below it inside the merge.
  CPtrArray<XElement>* inside = CollectImagesBelowElement(left);
  EXPECT_EQ(inside, nullptr);
  delete inside;
}

}  // namespace

namespace {

// Blanking a merge's world in bands leaves every row byte at the format's
// blank, whatever the allocator gave: worlds below and above the size that
// is shared out, on one processor and several, and a blank of more than one
// byte value (blanked in one piece).
TEST(MergeWorldClearing, BandsBlankEveryRowByte) {
  struct Case {
    int32_t kind;
    int32_t columns, rows;
    std::vector<uint8_t> pixel;  // the blank pixel's bytes
  };
  const int32_t side = 2053;  // 8-bit rows of 2053 bytes: above the minimum
  ASSERT_GE(int64_t(side) * side, kBandClearMinimum);
  const std::vector<Case> cases = {
      {kWorldGray8White, side, side, {255}},
      {kWorldGray8White, 37, 11, {255}},
      {kWorldGray16White, side, side / 2 + 1, {255, 255}},
      {kWorldOpaqueRGBSkipZero, 1031, 1029, {0, 255, 255, 255}},
  };
  for (const Case& c : cases) {
    for (int32_t processors : {1, 3, 8}) {
      SetProcessorCountOverride(processors);
      u_XGWorld world(IntRect{0, 0, c.rows, c.columns}, c.kind, true, u_XGWorld::Uncleared{});
      const int64_t bytes = int64_t(world.GetRowBytes()) * world.GetRows();
      for (int64_t i = 0; i < bytes; ++i) world.GetPixels()[i] = uint8_t(i * 7 + 3);
      ClearWorldInBands(&world);
      SetProcessorCountOverride(0);
      const size_t n = c.pixel.size();
      int64_t wrong = 0;
      for (int64_t i = 0; i < bytes; ++i) wrong += world.GetPixels()[i] != c.pixel[size_t(i) % n] ? 1 : 0;
      EXPECT_EQ(wrong, 0) << c.kind << " " << c.columns << " " << processors;
    }
  }
}

}  // namespace
