#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "OutputTestSupport.h"
#include "colour/ColorObj.h"
#include "colour/Paint.h"
#include "output/PathOutput.h"

using namespace output_test;

namespace {

constexpr double U = kUndefinedCoordinate;

// A stroke pen painting process CMYK 0 0 0 1.
xPaintStyleObject StrokePen(double thickness, int32_t paintType = kPaintStroke, int32_t lineJoin = 0) {
  xPaintStyleObject pen = Pen(thickness, paintType, lineJoin);
  xColorObj black;
  black.SetCMYK(0, nullptr, nullptr, 0, 0, 0, 1);
  for (xGradient_or_xColor** paint : {&pen.itsStrokePaint, &pen.itsFillPaint}) {
    if (!*paint) *paint = new xGradient_or_xColor();
    (*paint)->SetColor(&black);
  }
  return pen;
}

std::string Emit(PathOutputMode mode, const SplinePoints& path, PathEmitVariant variant,
                 const xPaintStyleObject& paint, bool inCompound = false, OutputPane* pane = nullptr,
                 int32_t* result = nullptr) {
  MemoryStream s;
  PathOutputTarget target(mode, s.get(), pane);
  const int32_t n = target.EmitSplinePath(&path, nullptr, mode, variant, inCompound, &paint, &paint);
  if (result) *result = n;
  return s.Text();
}

// The lines of a text (CR ends).
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  std::istringstream in(text);
  while (std::getline(in, line, '\r')) lines.push_back(line);
  return lines;
}

// Twice the signed area of the polygon of the anchor points of one subpath.
double SignedArea(const std::vector<PathPoint>& points) {
  double a = 0;
  for (size_t i = 0; i < points.size(); ++i) {
    const PathPoint& p = points[i];
    const PathPoint& q = points[(i + 1) % points.size()];
    a += p.x * q.y - q.x * p.y;
  }
  return a;
}

// The anchor points of each subpath of a text ("m" starts one).
std::vector<std::vector<PathPoint>> Subpaths(const std::string& text) {
  std::vector<std::vector<PathPoint>> out;
  for (const std::string& line : Lines(text)) {
    std::istringstream in(line);
    std::vector<double> v;
    std::string token;
    while (in >> token) {
      char* end = nullptr;
      const double d = std::strtod(token.c_str(), &end);
      if (end && *end == 0) {
        v.push_back(d);
        continue;
      }
      if ((token == "m" || token == "l" || token == "c" || token == "v" || token == "y") && v.size() >= 2) {
        if (token == "m") out.emplace_back();
        if (!out.empty()) out.back().push_back(PathPoint{v[v.size() - 2], v[v.size() - 1]});
      }
      v.clear();
    }
  }
  return out;
}

}  // namespace

TEST(PathEmission, SegmentShorthandComparesHandlesExactly) {
  struct Row {
    PathSegment segment;
    const char* text;
  };
  const Row rows[] = {
      {Cubic({0, 0}, {0, 0}, {5, 5}, {5, 5}), "5 5 l\r"},
      {Cubic({0, 0}, {0, 0}, {4, 1}, {5, 5}), "4 1 5 5 v\r"},
      {Cubic({0, 0}, {1, 2}, {5, 5}, {5, 5}), "1 2 5 5 y\r"},
      {Cubic({0, 0}, {1, 2}, {4, 1}, {5, 5}), "1 2 4 1 5 5 c\r"},
      {Cubic({0, 0}, {1e-12, 0}, {5, 5}, {5, 5}), "0 0 5 5 y\r"},  // not shortened: 1e-12 is not equal
  };
  for (const Row& r : rows) {
    MemoryStream s;
    PathOutputTarget target(PathOutIllustrator, s.get(), nullptr);
    target.EmitSegment(r.segment, PathOutIllustrator);
    EXPECT_EQ(s.Text(), r.text);
  }
}

TEST(PathEmission, CentreLineSkipsUndefinedSegmentsAndShiftsPDFPoints) {
  const xPaintStyleObject pen = StrokePen(1);
  auto path = MakePath({Line({0, 0}, {10, 0}), Cubic({U, U}, {U, U}, {U, U}, {U, U}), Line({20, 0}, {30, 5})},
                       false, pen);
  RecordingPane pane(200, 100);
  EXPECT_EQ(Emit(PathOutPDF, *path, EmitCentreLine, pen, false, &pane), "100 50 m\r110 50 l\r130 55 l\r");

  // PDF closes a closed path, and an open one painted with a fill.
  auto closed = MakePath({Line({0, 0}, {10, 0}), Line({10, 0}, {0, 0})}, true, pen);
  EXPECT_EQ(Emit(PathOutPDF, *closed, EmitCentreLine, pen, false, &pane),
            "100 50 m\r110 50 l\r100 50 l\rh\r");
  const xPaintStyleObject fill = StrokePen(1, kPaintFill);
  EXPECT_EQ(Emit(PathOutPDF, *path, EmitCentreLine, fill, false, &pane), "100 50 m\r110 50 l\r130 55 l\rh\r");

  // No defined segment: no path at all in PDF; Illustrator still paints.
  auto empty = MakePath({Cubic({U, U}, {U, U}, {U, U}, {U, U})}, false, pen);
  EXPECT_EQ(Emit(PathOutPDF, *empty, EmitCentreLine, pen, false, &pane), "");
  const std::string ai = Emit(PathOutIllustrator, *empty, EmitCentreLine, pen);
  EXPECT_EQ(Count(ai, "m\r"), 0);
  EXPECT_EQ(Count(ai, "S\r"), 1);
}

TEST(PathEmission, LongIllustratorStrokesSplitWithOverlaps) {
  const xPaintStyleObject pen = StrokePen(1);
  std::vector<PathSegment> segments;
  for (int i = 0; i < 70000; ++i) segments.push_back(Line({double(i), 0}, {double(i + 1), 0}));
  auto path = MakePath(segments, false, pen);

  // Pieces of 31999 segments: each begins at the segment that ended the one
  // before and is painted on its own, open.
  const std::vector<std::string> lines = Lines(Emit(PathOutIllustrator, *path, EmitCentreLine, pen));
  std::vector<int> pieces;
  std::vector<std::string> moves;
  int painted = 0;
  for (const std::string& line : lines) {
    if (line.ends_with(" m")) {
      pieces.push_back(0);
      moves.push_back(line);
    } else if (line.ends_with(" l")) {
      ++pieces.back();
    } else if (line == "S") {
      ++painted;
    }
    EXPECT_NE(line, "s");
  }
  EXPECT_EQ(pieces, (std::vector<int>{31999, 31999, 6004}));
  EXPECT_EQ(moves, (std::vector<std::string>{"0 0 m", "31998 0 m", "63996 0 m"}));
  EXPECT_EQ(painted, 3);

  // A fill is never split, nor is a path of a compound with several paths,
  // nor any path when splitting is off.
  const xPaintStyleObject fill = StrokePen(1, kPaintFill);
  EXPECT_EQ(Count(Emit(PathOutIllustrator, *path, EmitCentreLine, fill), "m\r"), 1);
  EXPECT_EQ(Count(Emit(PathOutIllustrator, *path, EmitCentreLine, pen, true), "m\r"), 1);
  MemoryStream s;
  PathOutputTarget off(PathOutIllustrator, s.get(), nullptr);
  off.Settings().splitPaths = false;
  off.EmitSplinePath(path.get(), nullptr, PathOutIllustrator, EmitCentreLine, false, &pen, &pen);
  EXPECT_EQ(Count(s.Text(), "m\r"), 1);
}

TEST(PathEmission, WidthOutlinesAreRingsOrCappedRuns) {
  const xPaintStyleObject pen = StrokePen(2);
  std::vector<PathSegment> square = {ThirdsLine({0, 0}, {10, 0}), ThirdsLine({10, 0}, {10, 10}),
                                     ThirdsLine({10, 10}, {0, 10}), ThirdsLine({0, 10}, {0, 0})};
  // Closed, every segment with width: a compound path of two painted
  // subpaths running against each other, so that a non-zero fill leaves
  // the hole.
  auto ring = MakePath(square, true, pen);
  const std::string text = Emit(PathOutIllustrator, *ring, EmitWidthOutline, pen);
  EXPECT_TRUE(text.starts_with("*u\r")) << text.substr(0, 20);
  EXPECT_TRUE(text.ends_with("f\r*U\r"));
  EXPECT_EQ(Count(text, "m\r"), 2);
  EXPECT_EQ(Count(text, "\rf\r"), 2);
  const auto subpaths = Subpaths(text);
  ASSERT_EQ(subpaths.size(), 2u);
  EXPECT_LT(SignedArea(subpaths[0]) * SignedArea(subpaths[1]), 0);
  // Side 1 (left of travel, inside this square) and side 2 lie one half pen
  // from the centre line.
  for (const PathPoint& p : subpaths[0])
    EXPECT_TRUE(std::abs(p.x - 1) < 1e-9 || std::abs(p.x - 9) < 1e-9 || std::abs(p.y - 1) < 1e-9 ||
                std::abs(p.y - 9) < 1e-9);

  // One widthless segment: two open runs with caps, grouped.
  square[1].noWidth = 1;
  auto runs = MakePath(square, true, pen);
  const std::string grouped = Emit(PathOutIllustrator, *runs, EmitWidthOutline, pen);
  EXPECT_TRUE(grouped.starts_with("u\r"));
  EXPECT_TRUE(grouped.ends_with("U\r"));
  EXPECT_EQ(Count(grouped, "*u"), 0);
  EXPECT_EQ(Count(grouped, "m\r"), 2);
  EXPECT_EQ(Count(grouped, "\rf\r"), 2);

  // PDF closes each subpath and paints nothing itself.
  RecordingPane pane;
  const std::string pdf = Emit(PathOutPDF, *ring, EmitWidthOutline, pen, false, &pane);
  EXPECT_EQ(Count(pdf, "h\r"), 2);
  EXPECT_EQ(Count(pdf, " f\r"), 0);

  // A single open run gets no bracket.
  auto single = MakePath({ThirdsLine({0, 0}, {10, 0})}, false, pen);
  const std::string one = Emit(PathOutIllustrator, *single, EmitWidthOutline, pen);
  EXPECT_TRUE(one.starts_with("0 1 m\r")) << one;
  EXPECT_EQ(Count(one, "u\r"), 0);
}

TEST(PathEmission, LongOutlinesSplitIntoRunsGroupedTogether) {
  const xPaintStyleObject pen = StrokePen(2);  // miter joins: runs of 32000 / 6 - 2 segments
  std::vector<PathSegment> segments;
  for (int i = 0; i < 6000; ++i) segments.push_back(ThirdsLine({double(i), 0}, {double(i + 1), 0}));
  auto path = MakePath(segments, false, pen);
  const std::string text = Emit(PathOutIllustrator, *path, EmitWidthOutline, pen);
  const auto subpaths = Subpaths(text);
  ASSERT_EQ(subpaths.size(), 2u);
  EXPECT_TRUE(text.starts_with("u\r"));
  // The second run starts at the segment after the cut, on side 1.
  EXPECT_NEAR(subpaths[1][0].x, 5331, 1e-9);
  EXPECT_NEAR(subpaths[1][0].y, 1, 1e-9);
}

TEST(PathEmission, SubpathStrokesPaintThePenOnceAndStrokeEachRun) {
  const xPaintStyleObject pen = StrokePen(1);
  std::vector<PathSegment> segments;
  for (int i = 0; i < 5; ++i) segments.push_back(Line({double(i), 0}, {double(i + 1), 0}));
  segments[2].noWidth = 1;
  auto path = MakePath(segments, false, pen);
  const std::string text = Emit(PathOutIllustrator, *path, EmitSubpathStrokes, pen);
  EXPECT_LT(text.find("K\r"), text.find("0 0 m\r"));  // the pen and colour come first
  EXPECT_EQ(text.substr(text.find("0 0 m\r")), "0 0 m\r1 0 l\r2 0 l\rS\r3 0 m\r4 0 l\r5 0 l\rS\r");

  RecordingPane pane;
  int32_t count = 0;
  Emit(PathOutScreen, *path, EmitSubpathStrokes, pen, false, &pane, &count);
  EXPECT_EQ(count, 4);
  EXPECT_EQ(pane.calls, "M 0 0;L 1 0;L 2 0;M 3 0;L 4 0;L 5 0;");
}

TEST(PathEmission, ScreenOutputCountsSegmentsAndMarksPoints) {
  const xPaintStyleObject pen = StrokePen(1);
  auto open = MakePath({Line({0, 0}, {10, 0}), Line({10, 0}, {10, 10})}, false, pen);
  auto closed = MakePath({Line({0, 0}, {10, 0}), Line({10, 0}, {10, 10}), Line({10, 10}, {0, 0})}, true, pen);

  RecordingPane pane;
  int32_t count = 0;
  Emit(PathOutScreen, *open, EmitCentreLine, pen, false, &pane, &count);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(pane.calls, "M 0 0;L 10 0;L 10 10;");
  EXPECT_TRUE(pane.markers.empty());  // the plain pass marks nothing

  pane.drawMode = 1;
  pane.markFlags = 1;
  Emit(PathOutScreen, *open, EmitCentreLine, pen, false, &pane);
  EXPECT_EQ(pane.markers.size(), 3u);  // the first point and every end
  pane.markers.clear();
  Emit(PathOutScreen, *closed, EmitCentreLine, pen, false, &pane);
  EXPECT_EQ(pane.markers.size(), 3u);  // every end only
  pane.markers.clear();
  pane.documentArea = xBoundsRect{-5, -5, 5, 5};  // (10, 0) lies 5 beyond: outside the 4-unit tolerance
  Emit(PathOutScreen, *open, EmitCentreLine, pen, false, &pane);
  ASSERT_EQ(pane.markers.size(), 1u);
  EXPECT_EQ(pane.markers[0].x, 0);

  // An open fill is closed on screen; the outline pass's paint type 6 is not.
  pane.calls.clear();
  const xPaintStyleObject fill = StrokePen(1, kPaintFill);
  Emit(PathOutScreen, *open, EmitCentreLine, fill, false, &pane);
  EXPECT_TRUE(pane.calls.ends_with("Z;"));
  pane.calls.clear();
  xPaintStyleObject outline = StrokePen(1, 6);
  MemoryStream none;
  PathOutputTarget target(PathOutScreen, none.get(), &pane);
  target.EmitSplinePath(open.get(), nullptr, PathOutScreen, EmitCentreLine, false, &outline, &fill);
  EXPECT_FALSE(pane.calls.ends_with("Z;"));
  EXPECT_EQ(none.Text(), "");
}
