// The image element core: defaults and outline, pixel scale and geometry,
// records, copies and comparison, the grey picture and the preview.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "colour/PaintStyle.h"
#include "elements/ElementAngles.h"
#include "elements/ElementDifference.h"
#include "elements/ElementRecord.h"
#include "foundation/AppCore.h"
#include "foundation/MemBlock.h"
#include "foundation/StringHandler.h"
#include "geometry/CompoundSpline.h"
#include "geometry/SplinePoints.h"
#include "images/CorrectionSpline.h"
#include "images/ImageCommon.h"
#include "platform/OffscreenWorld.h"
#include "platform/ThumbnailImage.h"
#include "tests/images/ImageTestSupport.h"

namespace {

using imagetest::SetPixels;
using imagetest::SetTransparency;
using imagetest::StepValue;

// A handler without a string reads as empty text, so ToUTF8 is not called on a null string and a
// comparison simply fails.
std::string Text(const xCFStringHandler& h) {
  return h.GetCFString() ? h.GetCFString().ToUTF8() : "";
}

// Goes through the global application core, so a CApplicationCore has to exist before the call;
// the summary test builds one on its stack for that reason.
std::string Res(int32_t list, int32_t item) {
  xCFStringHandler h;
  gApplicationCore->LoadResString(&h, list, item);
  return Text(h);
}

// Gives the first path of the first spline in the list, or null when the list is empty. The
// pointer still belongs to the image's own structure, so fetch it again after a recalculation.
const SplinePoints* Outline(const XImageCommon& image) {
  return image.itsSplines.head != nullptr ? image.itsSplines.head->itsFirstPath : nullptr;
}

TEST(ImageCommon, NewElementDefaultsAndOutline) {
  XImageCommon image;
  EXPECT_EQ(image.Levels, 2);
  EXPECT_EQ(image.Resolution, 150);
  EXPECT_EQ(image.SampleSize, 1);
  EXPECT_EQ(image.TransparencyValue, 1);
  EXPECT_EQ(image.OriginalResolution, -1);
  EXPECT_EQ(image.AutoFillInUpDirection, 1);
  EXPECT_EQ(image.DoAntiAlias, 1);
  EXPECT_FALSE(image.HasPixels());
  EXPECT_EQ(image.Width, 100);
  EXPECT_EQ(image.Height, 100);
  EXPECT_EQ(image.IsOriginalWidth, 1);
  EXPECT_EQ(image.IsOriginalHeight, 1);
  EXPECT_DOUBLE_EQ(image.itsPaintStyle->itsThickness, 0.001);
  EXPECT_NE(image.itsUpdateLock, nullptr);
  EXPECT_TRUE(image.IsRasterImage());
  EXPECT_EQ(image.GetListThumbnailSize(), 72);
  EXPECT_EQ(image.GetPreviewImageSize(), 64);
  EXPECT_GT(image.imageRect.top, image.imageRect.bottom);  // empty

  image.CenterX = 3;
  image.CenterY = -2;
  // An image without pixels still recalculates with result 0: it gets its four point outline but
  // no grey steps.
  EXPECT_EQ(image.RecalcCurveItself(nullptr, 5, true), 0);
  EXPECT_EQ(image.PointCount, 4);
  EXPECT_EQ(image.graySteps, nullptr);
  const SplinePoints* path = Outline(image);
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(path->GetPathKind(), 5);
  ASSERT_EQ(path->GetSegmentCount(1), 4);
  EXPECT_EQ(path->IsClosed(1), 1);
  // Every corner of pixel bounds 0, 0, 0, 0 is the centre.
  for (int i = 0; i < 4; ++i) {
    // Subpaths are numbered from 1, while the segments inside one form a plain array counted from
    // 0.
    const PathSegment& s = path->GetSegments(1)[i];
    EXPECT_DOUBLE_EQ(s.p0.x, 3);
    EXPECT_DOUBLE_EQ(s.p0.y, -2);
    EXPECT_DOUBLE_EQ(s.p3.x, 3);
  }
}

TEST(ImageCommon, RecalculationBuildsOneStepAndTheOutline) {
  XImageCommon image;
  SetPixels(image, 4, 2, 1, {0, 255, 0, 255, 255, 255, 0, 0});
  image.MarkForRecalc();
  ASSERT_EQ(image.RecalcCurveItself(nullptr, 1, false), 0);
  ASSERT_NE(image.graySteps, nullptr);
  ASSERT_EQ(image.graySteps->GetCount(), 1);
  // GetItem counts from 1, so the sole step is item 1. The reference points into the image's step
  // list and ends with it.
  const XImage_GraySRStep& step = *image.graySteps->GetItem(1);
  // 72 dpi: one pixel per point; the image spans x -2..2 and y -1..1.
  EXPECT_EQ(step.columns, 4);
  EXPECT_EQ(step.rows, 2);
  EXPECT_DOUBLE_EQ(step.originX, -2);
  EXPECT_DOUBLE_EQ(step.originY, -1);
  // The scale is in pixels per point: a source resolution of 72 divided by 72 gives 1.
  EXPECT_DOUBLE_EQ(step.scale, 1);
  EXPECT_EQ(step.toneLookup, nullptr);
  EXPECT_EQ(step.alpha, nullptr);
  // Document y grows upward: step row 0 holds the last source row.
  const uint32_t expected[2][4] = {{255, 255, 0, 0}, {0, 255, 0, 255}};
  for (int r = 0; r < 2; ++r) {
    for (int c = 0; c < 4; ++c) EXPECT_EQ(StepValue(step, c, r), expected[r][c]) << r << " " << c;
  }
  EXPECT_DOUBLE_EQ(image.stepRect.top, -1);
  EXPECT_DOUBLE_EQ(image.stepRect.left, -2);
  EXPECT_DOUBLE_EQ(image.stepRect.bottom, 1);
  EXPECT_DOUBLE_EQ(image.stepRect.right, 2);
  // The clip rectangle follows the image rectangle here, as nothing narrows it.
  EXPECT_DOUBLE_EQ(image.clipRect.right, image.imageRect.right);
  // The total counts cells, columns times rows: 4 x 2 = 8.
  EXPECT_DOUBLE_EQ(image.GetGrayStepTotal(), 8);

  const SplinePoints* path = Outline(image);
  ASSERT_NE(path, nullptr);
  // Corner 1 to 2, 2 to 4, 4 to 3, 3 to 1, straight.
  const double corners[5][2] = {{-2, -1}, {2, -1}, {2, 1}, {-2, 1}, {-2, -1}};
  // The fifth entry of the table repeats the first corner, so that corners[i + 1] is also valid
  // for the last segment, which closes the path from (-2, 1) back to (-2, -1).
  for (int i = 0; i < 4; ++i) {
    const PathSegment& s = path->GetSegments(1)[i];
    EXPECT_DOUBLE_EQ(s.p0.x, corners[i][0]);
    EXPECT_DOUBLE_EQ(s.p0.y, corners[i][1]);
    EXPECT_DOUBLE_EQ(s.p1.x, corners[i][0]);
    EXPECT_DOUBLE_EQ(s.p2.y, corners[i + 1][1]);
    EXPECT_DOUBLE_EQ(s.p3.x, corners[i + 1][0]);
    EXPECT_DOUBLE_EQ(s.p3.y, corners[i + 1][1]);
    EXPECT_EQ(s.startWidth1, 0);
  }

  // A parameter change empties the bounds and drops the steps.
  image.MarkForRecalc();
  // The steps are gone at this point, so the step reference taken above must not be used from here
  // on.
  EXPECT_EQ(image.graySteps, nullptr);
  EXPECT_GT(image.stepRect.top, image.stepRect.bottom);
}

TEST(ImageCommon, PixelScale) {
  XImageCommon image;
  SetPixels(image, 10, 10, 1, {}, 300);
  // With the original size flags set, the resolution alone decides: 300 / 72 is about 4.167 pixels
  // per point.
  EXPECT_DOUBLE_EQ(image.GetPixelScale(), 300.0 / 72);
  image.RealRastX = 200;
  image.RealRastY = 50;
  // With percentages that differ, the larger one divides the scale: 4.167 x 100 / 200 = 2.083. The
  // 50 down would have given 8.333 and is passed over.
  EXPECT_DOUBLE_EQ(image.GetPixelScale(), 300.0 / 72 * 100 / 200);
  image.RealRastX = image.RealRastY = 100;

  // Width flag 0 and width 0: the resolution decides across.
  image.sourceResolution = 144;
  image.IsOriginalWidth = 0;
  image.Width = 0;
  image.IsOriginalHeight = 0;
  image.Height = 10;  // 1 pixel per point down
  // Across there are 144 / 72 = 2 pixels per point, down there are 10 pixels on 10 points, which
  // is 1. The result is the larger, 2.
  EXPECT_DOUBLE_EQ(image.GetPixelScale(), 2);
  image.Width = 40;  // 0.25 across; the larger factor wins
  EXPECT_DOUBLE_EQ(image.GetPixelScale(), 1);
  // The reference width comes from the pixel columns and the source resolution, 10 x 72 / 144 = 5
  // points; the Width of 40 set above has no part in it.
  EXPECT_DOUBLE_EQ(image.GetReferenceWidth(), 10 * 72.0 / 144);
}

TEST(ImageCommon, CornersMoveOutwardByHalfTheWindow) {
  XImageCommon image;
  SetPixels(image, 6, 4, 1, {}, 300);
  const double s = 300.0 / 72;
  // The shift is half the window in whole pixels, rounded down: 3 gives 1, 4 gives 2, and a window
  // of 1 moves nothing.
  for (auto [size, shift] : {std::pair{3.0, 1.0}, std::pair{4.0, 2.0}, std::pair{1.0, 0.0}}) {
    image.SampleSize = size;
    for (int corner = 1; corner <= 4; ++corner) {
      double plain[2] = {0, 0}, out[2] = {0, 0};
      image.ComputeCorners(plain, corner, 0);
      image.ComputeCorners(out, corner, 1);
      // Corners 2 and 4 lie on the right and 3 and 4 at the larger y, so the sign follows the
      // corner number. The shift is in pixels; dividing by the scale turns it into points, for
      // example 2 / 4.167 = 0.48.
      const double dx = corner == 2 || corner == 4 ? shift / s : -shift / s;
      const double dy = corner >= 3 ? shift / s : -shift / s;
      EXPECT_NEAR(out[0] - plain[0], dx, 1e-12) << size << " " << corner;
      EXPECT_NEAR(out[1] - plain[1], dy, 1e-12) << size << " " << corner;
    }
  }
  // Any other kind takes the point as a pixel position.
  double p[2] = {3, 2};
  // Pixel position (3, 2) is the middle of a 6 x 4 image, and the element's centre is at the
  // origin, so the result has to be (0, 0).
  image.ComputeCorners(p, 0, 0);
  EXPECT_NEAR(p[0], 0, 1e-12);
  EXPECT_NEAR(p[1], 0, 1e-12);
}

TEST(ImageCommon, PixelsAndDocumentPointsAreInverses) {
  XImageCommon image;
  SetPixels(image, 40, 30, 1, {}, 200);
  image.CenterX = 3;
  image.CenterY = 4;
  // The settings from here on treat the two directions differently, so an inverse that undid them
  // in the wrong order would miss the tolerance below.
  SetElementAngle(&image, ElementAngle::kRotation, 30);
  image.RealRastX = 150;
  image.RealSdvX = 7;
  SetElementAngle(&image, ElementAngle::kRealPovorot, -12);
  image.IsOriginalWidth = 0;
  image.Width = 50;
  for (auto [c, r] : {std::pair{0.0, 0.0}, std::pair{1.25, 2.5}, std::pair{39.5, 29.0}}) {
    double x, y, c2, r2;
    image.PixelToDocumentPoint(c, r, &x, &y);
    image.MapPointToPixels(x, y, &c2, &r2);
    EXPECT_NEAR(c2, c, 1e-9);
    // The row runs the other way: y grows upward, rows downward.
    EXPECT_NEAR(r2, 30 - r, 1e-9);
  }
}

TEST(ImageCommon, ClipBoundsByPen) {
  XImageCommon image;
  image.sourceResolution = 72;
  // The two rectangles differ so that the results show which one was used: with a pen the step
  // rectangle is grown, without a pen the clip rectangle is returned as it is.
  image.stepRect = xBoundsRect{0, 0, 10, 10};
  image.clipRect = xBoundsRect{1, 2, 3, 4};
  xPaintStyleObject pen;
  pen.itsThickness = -4;  // four source pixels at 72 dpi: 2 on each side
  xBoundsRect r;
  image.GetClipBoundsFor(&r, &pen);
  EXPECT_DOUBLE_EQ(r.top, -2);
  EXPECT_DOUBLE_EQ(r.right, 12);
  // A positive thickness is taken in points, whatever the resolution: 1 puts half a point on each
  // side, so left goes from 0 to -0.5.
  pen.itsThickness = 1;
  image.GetClipBoundsFor(&r, &pen);
  EXPECT_DOUBLE_EQ(r.left, -0.5);
  image.GetClipBoundsFor(&r, nullptr);
  EXPECT_DOUBLE_EQ(r.bottom, 3);
}

TEST(ImageCommon, CopyKindsDecideTheToneRebuildAndThePixels) {
  XImageCommon other;
  SetPixels(other, 2, 1, 1, {10, 20});
  other.Levels = 3;
  other.BuildLevels(0);
  other.Brightness = 20;  // changed without building the tables again
  EXPECT_EQ(other.toneTable, nullptr);

  XImageCommon seven;
  SetPixels(seven, 2, 1, 1, {30, 40});
  // Kind 7 takes over the parameters, brightness included, but leaves the tone table unbuilt, so a
  // table must not be expected after this copy.
  seven.CopyImageStateFrom(&other, 7);
  EXPECT_EQ(seven.toneTable, nullptr);  // no rebuild for kind 7
  EXPECT_EQ(seven.Brightness, 20);

  XImageCommon one;
  one.CopyImageStateFrom(&other, 1);
  EXPECT_NE(one.toneTable, nullptr);  // the brightness changed: rebuilt
  ASSERT_NE(one.pixels, nullptr);
  // The copy holds a pixel block of its own with the same bytes, so changing or freeing one
  // image's pixels leaves the other's intact.
  EXPECT_NE(one.pixels, other.pixels);
  EXPECT_EQ(static_cast<const uint8_t*>(one.pixels)[1], 20);
  // The explicit levels travel with the copy.
  ASSERT_NE(one.explicitLevels, nullptr);
  EXPECT_EQ(one.explicitLevels->GetCount(), 3);
  EXPECT_EQ(one.detectedLevels->GetCount(), 2);

  XImageCommon six;
  SetPixels(six, 2, 1, 1, {50, 60});
  const void* own = six.pixels;
  // Kind 6 leaves the target's pixels alone: both the block's address and its content have to
  // survive the copy.
  six.CopyImageStateFrom(&other, 6);
  EXPECT_EQ(six.pixels, own);
  EXPECT_EQ(static_cast<const uint8_t*>(six.pixels)[0], 50);
}

TEST(ImageCommon, CopyTakesCurvesAndThePreview) {
  XImageCommon other;
  SetPixels(other, 2, 2, 1, {0, 255, 255, 0});
  other.CorrectionSpline_PostLevels = new XCorrectionSpline();
  other.CorrectionSpline_PostLevels->InsertPoint(0.8, 0.5);
  other.CorrectionSpline_Original = new XCorrectionSpline();  // neutral: dropped
  other.RenderPreviewImage();
  ASSERT_TRUE(other.PreviewImage->HasImage());

  XImageCommon copy;
  // The target starts with a curve that is not neutral. Finding null afterwards shows that the
  // copy removes an old curve when the source has only a neutral one, instead of keeping it.
  copy.CorrectionSpline_Original = new XCorrectionSpline();
  copy.CorrectionSpline_Original->InsertPoint(0.1, 0.5);
  copy.CopyParametersFrom(&other, 1);
  EXPECT_EQ(copy.CorrectionSpline_Original, nullptr);
  ASSERT_NE(copy.CorrectionSpline_PostLevels, nullptr);
  EXPECT_FALSE(copy.CorrectionSpline_PostLevels->IsDifferent(other.CorrectionSpline_PostLevels));
  ASSERT_NE(copy.PreviewImage, nullptr);
  EXPECT_TRUE(copy.PreviewImage->HasImage());
  ASSERT_NE(copy.ShortSummary, nullptr);  // the summaries were refreshed
}

TEST(ImageCommon, RecordsAndComparison) {
  XImageCommon a;
  a.Brightness = 5;
  a.SampleType = 2;
  a.BlendMode = 7;
  a.DoAutoFill = 1;
  a.CorrectionSpline_Original = new XCorrectionSpline();
  a.CorrectionSpline_Original->InsertPoint(0.25, 0.5);

  ElementTransferRecord record;
  InitElementTransferRecord(&record);
  a.FillElementRecord(&record, true);
  EXPECT_EQ(record.Brightness, 5);
  ASSERT_NE(record.CorrectionSpline_Original, nullptr);
  EXPECT_EQ(record.CorrectionSpline_PostLevels, nullptr);

  XImageCommon b;
  b.CorrectionSpline_PostLevels = new XCorrectionSpline();
  b.SetFromElementRecord(&record);
  EXPECT_EQ(b.CorrectionSpline_PostLevels, nullptr);  // missing in the record: deleted
  ASSERT_NE(b.CorrectionSpline_Original, nullptr);
  // The element makes its own curve from the record's. It has to, because the record is freed
  // below while the curve of b is still moved and compared.
  EXPECT_NE(b.CorrectionSpline_Original, record.CorrectionSpline_Original.get());
  ElementDifference report;
  EXPECT_TRUE(a.CompareParameters(&b, &report));
  EXPECT_EQ(report.ImageDiffers, 0);
  FreeElementTransferRecord(&record);

  b.Levels = 5;
  EXPECT_FALSE(a.CompareParameters(&b, &report));
  EXPECT_EQ(report.ImageDiffers, 1);
  // Setting the levels equal again leaves the moved curve point as the sole difference.
  b.Levels = 2;
  b.CorrectionSpline_Original->MovePoint(1, 0.3, 0.5);
  // The flag is still 1 from the comparison before; without clearing it the last check would pass
  // even if the curves were not compared.
  ClearElementDiffFlags(&report);
  EXPECT_FALSE(a.CompareParameters(&b, &report));
  EXPECT_EQ(report.ImageDiffers, 1);
}

TEST(ImageCommon, ShortSummary) {
  CApplicationCore app;  // the resource strings are found through it
  XImageCommon image;
  image.UpdateShortSummary();
  ASSERT_NE(image.ShortSummary, nullptr);
  // Width and height both have their default of 100, and the number appears just once.
  EXPECT_EQ(Text(*image.ShortSummary), Res(2302, 5) + "2" + Res(3002, 5) + "100");
  image.Levels = 4;
  image.Height = 50.5;
  image.UpdateSummaries();
  // Now that the height differs from the width, it follows as a second number after its own
  // separator.
  EXPECT_EQ(Text(*image.ShortSummary), Res(2302, 5) + "4" + Res(3002, 5) + "100" + Res(3002, 10) + "50.5");
}

TEST(ImageCommon, GreyWorldOfThePixels) {
  XImageCommon image;
  SetPixels(image, 2, 1, 1, {0, 200});
  // The caller owns the world that MakeWorld returns, hence the unique_ptr.
  std::unique_ptr<u_XGWorld> grey(image.MakeWorld(false));
  ASSERT_NE(grey, nullptr);
  EXPECT_EQ(grey->GetFormat(), kPixelGray8White);
  // Pixels count ink and the world counts light, so each value is turned over: 0 becomes 255 and
  // 200 becomes 55.
  EXPECT_EQ(grey->GetPixels()[0], 255);
  EXPECT_EQ(grey->GetPixels()[1], 55);

  // Transparency is turned over as well: 0 becomes alpha 255 and 128 becomes 127. That alpha
  // weakens the ink before it is taken from white, and the bytes lie in pairs of grey and alpha.
  SetTransparency(image, {0, 128}, 2);
  std::unique_ptr<u_XGWorld> both(image.MakeWorld(true));
  ASSERT_NE(both, nullptr);
  EXPECT_EQ(both->GetFormat(), kPixelGrayAlpha8);
  // 255 - 200 x 127 / 255 = 155.39, truncated.
  const uint8_t expected[4] = {255, 255, 155, 127};
  EXPECT_EQ(std::memcmp(both->GetPixels(), expected, 4), 0);

  // A transparency buffer of another length than the pixels: no world.
  SetTransparency(image, {0, 128, 7}, 2);
  EXPECT_EQ(image.MakeWorld(true), nullptr);

  XImageCommon wide;
  SetPixels(wide, 1, 1, 2, {0x1234});
  // Asking for alpha without having a transparency buffer falls back to the plain grey format.
  std::unique_ptr<u_XGWorld> wideGrey(wide.MakeWorld(true));
  ASSERT_NE(wideGrey, nullptr);
  EXPECT_EQ(wideGrey->GetFormat(), kPixelGray16White);
  EXPECT_EQ(wideGrey->GetPixels()[0], 0xED);  // 65535 - 0x1234, big-endian
  EXPECT_EQ(wideGrey->GetPixels()[1], 0xCB);
}

// A pixel buffer that does not hold its rows is never read.
TEST(ImageCommon, BuffersShorterThanTheirBoundsAreNotRead) {
  XImageCommon image;
  // The block has 20 bytes, while the stored length, row bytes and bounds agree on 10 x 10 = 100.
  // The stored fields alone look consistent, so the check has to use the block's real size.
  image.pixels = NewClearedBlock(20);
  image.pixelLength = 100;
  image.pixelRowBytes = 10;
  image.pixelBounds = IntRect{0, 0, 10, 10};
  image.depth = 1;
  EXPECT_FALSE(image.ArePixelsReadable());
  image.DetectLevelsFromPixels();
  EXPECT_EQ(image.detectedLevels, nullptr);
  EXPECT_EQ(image.maximum, 0);
  EXPECT_EQ(image.MakeWorld(false), nullptr);
  image.DetectLevels(0);
  // Recalculation does not fail on an unreadable buffer. Unlike an image with no pixels at all, it
  // still gets a step, filled with 0.
  EXPECT_EQ(image.RecalcCurveItself(nullptr, 1, true), 0);
  ASSERT_NE(image.graySteps, nullptr);
  const XImage_GraySRStep& step = *image.graySteps->GetItem(1);
  for (int r = 0; r < step.rows; ++r) {
    for (int c = 0; c < step.columns; ++c) ASSERT_EQ(StepValue(step, c, r), 0u);
  }
  image.RenderPreviewImage();
  EXPECT_TRUE(image.PreviewImage->HasImage());  // blank

  // Row bytes below the columns, or a transparency buffer too short.
  SetPixels(image, 4, 2, 1, {255, 255, 255, 255, 255, 255, 255, 255});
  // Three bytes cannot cover two rows of 4. The pixels are judged apart from the transparency and
  // stay readable.
  SetTransparency(image, {1, 2, 3}, 4);
  EXPECT_TRUE(image.ArePixelsReadable());
  EXPECT_FALSE(image.IsTransparencyReadable());
  image.pixelRowBytes = 3;
  EXPECT_FALSE(image.ArePixelsReadable());
}

TEST(ImageCommon, PreviewIsTheBoxAverageOnWhite) {
  XImageCommon image;
  SetPixels(image, 3, 1, 1, {0, 255, 0});
  image.RenderPreviewImage();
  ASSERT_NE(image.PreviewImage, nullptr);
  const host::Image picture = image.PreviewImage->CopyImage(nullptr);
  ASSERT_TRUE(picture);
  ASSERT_EQ(picture.GetWidth(), 64);
  // The 3 x 1 image is 64 x 21.3 pixels, centred: rows 21.3 to 42.7.
  EXPECT_EQ(picture.ReadPixel(32, 5).red, 255);   // above: paper
  EXPECT_EQ(picture.ReadPixel(10, 32).red, 255);  // first column: no ink
  EXPECT_EQ(picture.ReadPixel(32, 32).red, 0);    // middle column: full ink
  // Pixel 21 covers a third of column 0 and two thirds of column 1:
  // 255 - 255 x 2 / 3 = 85.
  const host::Pixel8 edge = picture.ReadPixel(21, 32);
  EXPECT_NEAR(edge.red, 85, 1);
  EXPECT_EQ(edge.red, edge.blue);

  // 16-bit pixels count by their high byte.
  XImageCommon wide;
  SetPixels(wide, 1, 1, 2, {0x80FF});
  wide.RenderPreviewImage();
  // The low byte is at its maximum, so rounding up to 0x81 would show as 126 instead of the
  // expected 127.
  EXPECT_EQ(wide.PreviewImage->CopyImage(nullptr).ReadPixel(40, 40).green, 255 - 0x80);
}

TEST(ImageCommon, ResolutionRangesGrayStepsAndCentre) {
  XImageCommon image;
  image.graySteps = new CPtrArray<XImage_GraySRStep>(10, false);
  image.graySteps->Append(new XImage_GraySRStep(3, 2, 1, false, 0, 0, 300.0 / 72));
  image.graySteps->Append(new XImage_GraySRStep(4, 5, 1, false, 0, 0, 100.0 / 72));
  // The total runs over both steps: 3 x 2 + 4 x 5 = 26.
  EXPECT_DOUBLE_EQ(image.GetGrayStepTotal(), 26);
  double smallest = 0;
  // The return value is the largest scale of the steps; the smallest comes back through the
  // pointer.
  EXPECT_DOUBLE_EQ(image.GetGrayStepValue(&smallest), 300.0 / 72);
  EXPECT_DOUBLE_EQ(smallest, 100.0 / 72);

  // A low bound of 0 counts as not yet set. Taken as a real bound it would remain the minimum and
  // never become 100.
  double low = 0, high = 0;
  image.WidenResolutionRange(&low, &high);
  EXPECT_NEAR(low, 100, 1e-9);
  EXPECT_NEAR(high, 300, 1e-9);
  // The range 50 to 400 already encloses 100 to 300, so it stays: the call widens a range and does
  // not narrow it.
  low = 50;
  high = 400;
  image.WidenResolutionRange(&low, &high);
  EXPECT_EQ(low, 50);
  EXPECT_EQ(high, 400);

  XImageCommon copy;
  EXPECT_TRUE(copy.CopyFirstGrayStepFrom(&image));
  ASSERT_EQ(copy.graySteps->GetCount(), 1);
  EXPECT_EQ(copy.graySteps->GetItem(1)->columns, 3);
  // A source that still waits for recalculation is refused, since its steps may no longer fit its
  // parameters.
  image.NeedsRecalc = 1;
  EXPECT_FALSE(copy.CopyFirstGrayStepFrom(&image));

  image.CenterX = 1;
  image.CenterY = 2;
  image.GlobCenterX = 8;
  double c[2];
  image.GetGlobalCenter(c);
  EXPECT_EQ(c[0], 1);
  // The separate global centre counts only once this type is set; before that the element's own
  // centre is returned, even though GlobCenterX already holds 8.
  image.GlobCenterType = 1;
  image.GetGlobalCenter(c);
  EXPECT_EQ(c[0], 8);
}

// Stand-ins for the layer and the merged image, which come later.
class TestLayer : public XElement {
 public:
  bool IsLayer() const override { return true; }
};

class TestMerge : public XImageCommon {
 public:
  bool IsContainer() const override { return true; }
  bool IsImageMerge() const override { return true; }
};

TEST(ImageCommon, KeyObjectOfAMerge) {
  TestMerge merge;
  XImageCommon key;
  int32_t fromKey = -1, count = -1;
  const ImageLevelList* list = nullptr;
  EXPECT_FALSE(merge.GetKeyObjectLevels(&fromKey, &count, &list));
  key.itsGroupParent = &merge;
  key.Levels = 5;
  key.Resolution = 600;
  key.DetectLevels(0);
  merge.itsKeyObject = &key;
  merge.AutoLevels = kAutoLevelsKeyObject;
  merge.ResolutionUseKeyObject = 1;
  ASSERT_TRUE(merge.GetKeyObjectLevels(&fromKey, &count, &list));
  EXPECT_EQ(fromKey, 1);
  EXPECT_EQ(count, 5);
  // The list handed out is the key object's own, not a copy, so it must not be deleted and lasts
  // only as long as the key object keeps it.
  EXPECT_EQ(list, key.levels);
  int32_t use = -1;
  double resolution = 0;
  ASSERT_TRUE(merge.GetKeyObjectResolution(&use, &resolution));
  EXPECT_EQ(use, 1);
  EXPECT_EQ(resolution, 600);
  // A key object inside the merge gets a transparency buffer for its steps.
  SetPixels(key, 2, 2, 1, {0, 255, 255, 0});
  key.RecalcCurveItself(nullptr, 1, true);
  EXPECT_NE(key.graySteps->GetItem(1)->alpha, nullptr);
  // Both objects live on the stack, and key, declared later, is destroyed first. Clearing the
  // links in both directions keeps either destructor from following a pointer to the other.
  merge.itsKeyObject = nullptr;
  key.itsGroupParent = nullptr;
}

TEST(ImageCommon, ResolutionRangeOfTheVisibleImagesOfALayer) {
  TestLayer layer;
  // The images are allocated with new because the layer takes them over and deletes them; on the
  // stack they would be destroyed twice.
  auto* low = new XImageCommon();
  auto* high = new XImageCommon();
  auto* hidden = new XImageCommon();
  low->Resolution = 100;
  high->Resolution = 450;
  hidden->Resolution = 9000;
  // If the hidden image were counted, its 9000 would become the upper end of the range.
  hidden->visible = 0;
  for (XImageCommon* image : {low, high, hidden}) image->AttachToAncestor(&layer, nullptr);
  // The starting values do not enter the range: had -1 been kept as a minimum, the lower end would
  // not become 100.
  double a = -1, b = -1;
  low->GetLayerImageResolutionRange(&a, &b);
  EXPECT_EQ(a, 100);
  EXPECT_EQ(b, 450);
  // The layer deletes its elements.
}

}  // namespace
