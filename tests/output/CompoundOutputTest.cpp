// Compound paths written through the output targets: the kernel decides the
// operators and their order, the target writes them.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "OutputTestSupport.h"
#include "colour/ColorObj.h"
#include "colour/Gradient.h"
#include "colour/Paint.h"
#include "geometry/CompoundSpline.h"
#include "output/PathOutput.h"

using namespace output_test;

namespace {

// The canvas a compound hands on: the targets reach the canvas through their
// own pane and never look at it.
char gCanvasStorage;
XGPane* const kCanvas = reinterpret_cast<XGPane*>(&gCanvasStorage);

xPaintStyleObject GrayStroke(double thickness, int32_t paintType) {
  xPaintStyleObject pen = Pen(thickness, paintType);
  xColorObj gray;
  gray.SetGray(0, nullptr, nullptr, 0);
  pen.itsStrokePaint->SetColor(&gray);
  pen.itsFillPaint->SetColor(&gray);
  return pen;
}

// A compound of two square paths of the side, offset by the shift.
std::unique_ptr<CompoundSplineObject> TwoSquares(const xPaintStyleObject& pen, double side, double shift) {
  auto c = std::make_unique<CompoundSplineObject>(&pen);
  for (double at : {0.0, 3 * side}) {
    const double x = at + shift;
    c->AppendPath(MakePath({Line({x, 0}, {x + side, 0}), Line({x + side, 0}, {x + side, side}),
                            Line({x + side, side}, {x, side}), Line({x, side}, {x, 0})},
                           true, pen)
                      .release());
  }
  return c;
}

}  // namespace

TEST(CompoundOutput, PDFPaintsOnceAfterAllPathsIllustratorPaintsEachPath) {
  const xPaintStyleObject pen = GrayStroke(1, kPaintFill);
  auto c = TwoSquares(pen, 1, 0);
  RecordingPane pane(20, 10);

  MemoryStream pdf;
  PathOutputTarget pdfTarget(PathOutPDF, pdf.get(), &pane);
  c->EmitPaths(&pdfTarget, kCanvas, kOutputPDF, kSelectUnclipped, nullptr, 0);
  EXPECT_EQ(pdf.Text(),
            "10 5 m\r11 5 l\r11 6 l\r10 6 l\r10 5 l\rh\r13 5 m\r14 5 l\r14 6 l\r13 6 l\r13 5 l\rh\r"
            "/GSNy gs\r1 w\r0 i\r0 j\r0 J\r3.8637 M\r0 g\rf*\r");

  MemoryStream ai;
  PathOutputTarget aiTarget(PathOutIllustrator, ai.get(), &pane);
  c->EmitPaths(&aiTarget, kCanvas, kOutputIllustrator, kSelectUnclipped, nullptr, 0);
  const std::string paint = "1 O\r1 w\r0 i\r0 D\r0 j\r0 J\r3.8637 M\r1 XR\r0 g\rf\r";
  EXPECT_EQ(ai.Text(), "*u\r0 0 m\r1 0 l\r1 1 l\r0 1 l\r0 0 l\r" + paint +
                           "3 0 m\r4 0 l\r4 1 l\r3 1 l\r3 0 l\r" + paint + "*U\r");

  // On screen: the path reset, both paths, one paint.
  PathOutputTarget screen(PathOutScreen, nullptr, &pane);
  EXPECT_EQ(c->EmitPaths(&screen, kCanvas, kOutputScreen, kSelectUnclipped, nullptr, 3), 8);
  EXPECT_TRUE(pane.calls.starts_with("reset;M 0 0;"));
  EXPECT_TRUE(pane.calls.ends_with("Z;paint 0 0;"));
}

TEST(CompoundOutput, TaskTargetsWriteTheSameTextOnWorkerThreads) {
  const xPaintStyleObject pen = GrayStroke(2, kPaintStroke);
  std::vector<std::unique_ptr<CompoundSplineObject>> compounds;
  for (int i = 0; i < 8; ++i) compounds.push_back(TwoSquares(pen, 1 + i, 100.0 * i));
  RecordingPane pane(400, 400);

  for (PathOutputMode mode : {PathOutIllustrator, PathOutPDF}) {
    MemoryStream direct;
    PathOutputTarget target(mode, direct.get(), &pane);
    target.Settings().splitPathsLimit = 3;  // settings travel to the tasks' targets
    for (auto& c : compounds) c->EmitPaths(&target, kCanvas, mode, kSelectUnclipped, nullptr, 0);

    std::vector<MemoryStream> streams(compounds.size());
    std::vector<std::thread> workers;
    for (size_t i = 0; i < compounds.size(); ++i) {
      workers.emplace_back([&, i] {
        auto task = target.MakeTaskTarget(streams[i].get());
        compounds[i]->EmitPaths(task.get(), kCanvas, mode, kSelectUnclipped, nullptr, 0);
      });
    }
    for (std::thread& w : workers) w.join();
    MemoryStream joined;
    for (MemoryStream& s : streams) joined.get()->AppendStreamData(s.get());
    EXPECT_EQ(joined.Text(), direct.Text()) << mode;
    EXPECT_FALSE(direct.Text().empty());
  }
}

TEST(CompoundOutput, IllustratorPaintsEachPathOnceOnTheSeparateStrokeRoad) {
  // A gradient stroke with a fill: the fill, then the stroke as width
  // outlines, each path painted once and no paint without a path.
  xPaintStyleObject pen = GrayStroke(1, kPaintFillAndStroke);
  xGradientObj gradient;
  pen.itsStrokePaint->SetGradient(&gradient);
  auto c = TwoSquares(pen, 2, 0);
  RecordingPane pane(20, 10);
  MemoryStream ai;
  PathOutputTarget target(PathOutIllustrator, ai.get(), &pane);
  c->EmitPaths(&target, kCanvas, kOutputIllustrator, kSelectUnclipped, nullptr, 0);
  const std::string text = ai.Text();
  EXPECT_TRUE(text.starts_with("u\r*u\r0 0 m\r"));
  EXPECT_TRUE(text.ends_with("*U\rU\r"));
  // Two filled squares, then two rings of two painted subpaths each.
  EXPECT_EQ(Count(text, "m\r"), 2 + 4);
  EXPECT_EQ(Count(text, "\rf\r"), 2 + 4);
  EXPECT_EQ(Count(text, "\rF\r"), 0);
  EXPECT_EQ(Count(text, "XR\r"), 6);
}
