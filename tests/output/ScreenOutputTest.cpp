// Screen output through the drawing layer: paths built and painted in a
// bitmap's context, as the canvas draws them.
#include <gtest/gtest.h>

#include "OutputTestSupport.h"
#include "colour/ColorObj.h"
#include "colour/Paint.h"
#include "geometry/CompoundSpline.h"
#include "host/Graphics.h"
#include "output/GraphicsOutputPane.h"

using namespace output_test;

TEST(ScreenOutput, CompoundsArePaintedIntoTheContext) {
  auto bitmap = host::Bitmap::Create(100, 100, host::PixelLayout::kOpaqueRGB);
  bitmap->Fill(host::RGBA{1, 1, 1, 1});
  host::GraphicsContext g(*bitmap);
  g.TranslateCTM(50, 50);  // the document's origin at the picture's centre
  GraphicsOutputPane pane(&g, 100, 100);

  // A red square outline of width 4 round (-30, -30) .. (30, 30), and a blue
  // filled square round (-5, -5) .. (5, 5).
  xPaintStyleObject stroke = Pen(4, kPaintStroke);
  xColorObj red, blue;
  red.SetRGB(0, nullptr, nullptr, 1, 0, 0);
  blue.SetRGB(0, nullptr, nullptr, 0, 0, 1);
  stroke.itsStrokePaint->SetColor(&red);
  xPaintStyleObject fill = Pen(0, kPaintFill);
  fill.itsFillPaint->SetColor(&blue);
  CompoundSplineObject outline(&stroke), inside(&fill);
  auto square = [](double h, const xPaintStyleObject& pen) {
    return MakePath({Line({-h, -h}, {h, -h}), Line({h, -h}, {h, h}), Line({h, h}, {-h, h}),
                     Line({-h, h}, {-h, -h})},
                    true, pen)
        .release();
  };
  outline.AppendPath(square(30, stroke));
  inside.AppendPath(square(5, fill));

  // The compound's own screen passes test the drawn area of the canvas's
  // drawing context; the paths and their paint go to the target directly.
  PathOutputTarget target(PathOutScreen, nullptr, &pane);
  target.ResetScreenPath();
  target.EmitSplinePath(outline.itsFirstPath, nullptr, PathOutScreen, EmitCentreLine, false, &stroke,
                        &stroke);
  target.EmitPaint(nullptr, 0, PaintPlain, PathOutScreen, &stroke);
  target.EmitSplinePath(inside.itsFirstPath, nullptr, PathOutScreen, EmitCentreLine, false, &fill, &fill);
  target.EmitPaint(nullptr, 0, PaintPlain, PathOutScreen, &fill);
  g.Flush();

  const host::Pixel8 onEdge = bitmap->ReadPixel(80, 50);  // x = 30 in the document
  EXPECT_GT(onEdge.red, 200);
  EXPECT_LT(onEdge.green, 50);
  const host::Pixel8 centre = bitmap->ReadPixel(50, 50);
  EXPECT_GT(centre.blue, 200);
  EXPECT_LT(centre.red, 50);
  const host::Pixel8 between = bitmap->ReadPixel(65, 50);
  EXPECT_GT(between.red, 250);
  EXPECT_GT(between.green, 250);
  EXPECT_GT(between.blue, 250);
}
