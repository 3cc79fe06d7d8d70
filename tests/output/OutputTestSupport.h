// Small helpers of the output tests: a memory stream, paths built from
// segments, and a pane that records what screen output asks of it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "colour/PaintStyle.h"
#include "foundation/FileReader.h"
#include "foundation/MemBlock.h"
#include "geometry/CurveData.h"
#include "geometry/PathSegment.h"
#include "geometry/SplinePoints.h"
#include "output/PathOutput.h"

namespace output_test {

// A writer over a growing memory block, and the text written so far.
class MemoryStream {
 public:
  MemoryStream() : itsReader(std::make_unique<XFileReader>()) { itsReader->AttachHandle(&itsBlock); }
  ~MemoryStream() {
    itsReader.reset();
    DisposeBlock(itsBlock);
  }
  XFileReader* get() { return itsReader.get(); }
  std::string Text() const {
    const int64_t n = itsReader->GetMemoryPosition();
    return n > 0 ? std::string(static_cast<const char*>(itsBlock), static_cast<size_t>(n)) : std::string();
  }
  // A fresh writer over an empty block (the group depth starts at 0).
  void Clear() {
    itsReader = std::make_unique<XFileReader>();
    DisposeBlock(itsBlock);
    itsBlock = nullptr;
    itsReader->AttachHandle(&itsBlock);
  }

 private:
  SizedBlock itsBlock = nullptr;
  std::unique_ptr<XFileReader> itsReader;
};

inline PathSegment Cubic(PathPoint p0, PathPoint p1, PathPoint p2, PathPoint p3) {
  PathSegment s{};
  s.p0 = p0, s.p1 = p1, s.p2 = p2, s.p3 = p3;
  return s;
}

// A straight segment with its handles on its anchors (written "l").
inline PathSegment Line(PathPoint a, PathPoint b) {
  return Cubic(a, a, b, b);
}

// A straight segment with its handles at the thirds of the chord.
inline PathSegment ThirdsLine(PathPoint a, PathPoint b) {
  return Cubic(a, PathPoint{a.x + (b.x - a.x) / 3, a.y + (b.y - a.y) / 3},
               PathPoint{a.x + 2 * (b.x - a.x) / 3, a.y + 2 * (b.y - a.y) / 3}, b);
}

inline xPaintStyleObject Pen(double thickness, int32_t paintType, int32_t lineJoin = 0, int32_t lineCap = 0) {
  xPaintStyleObject pen;
  pen.itsThickness = thickness;
  pen.itsPaintType = paintType;
  pen.itsLineJoin = lineJoin;
  pen.itsLineCap = lineCap;
  return pen;
}

// A path of the given segments (prepared, so that offsets and tangents see
// their derived data), painted with the pen.
inline std::unique_ptr<SplinePoints> MakePath(const std::vector<PathSegment>& segments, bool closed,
                                              const xPaintStyleObject& pen) {
  auto path = std::make_unique<SplinePoints>(nullptr, 0, 0, &pen);
  auto* curve = new CurveDataObject();
  curve->AllocateSegments(static_cast<int32_t>(segments.size()));
  for (size_t i = 0; i < segments.size(); ++i) {
    curve->GetSegments()[i] = segments[i];
    if (IsSegmentDefined(&segments[i]))
      PrepareSegment(&curve->GetSegments()[i], nullptr, nullptr, nullptr, nullptr);
  }
  curve->SetSegmentCount(static_cast<int32_t>(segments.size()));
  curve->SetClosed(closed ? 1 : 0);
  path->SetMainCurve(curve, false);
  return path;
}

// A pane of a given page that records the screen calls as text.
class RecordingPane : public OutputPane {
 public:
  RecordingPane(double width = 200, double height = 100) : itsWidth(width), itsHeight(height) {}
  void GetPageSize(double* w, double* h) const override { *w = itsWidth, *h = itsHeight; }
  void PathMoveTo(const PathPoint& p) override { Log("M", p); }
  void PathLineTo(const PathPoint& p) override { Log("L", p); }
  void PathCurveTo(const PathPoint&, const PathPoint&, const PathPoint& p) override { Log("C", p); }
  void CloseSubpath() override { calls += "Z;"; }
  void ResetPath() override { calls += "reset;"; }
  void SaveState() override { calls += "save;"; }
  void RestoreState() override { calls += "restore;"; }
  void DrawContextPath(XElement*, int32_t closed, PathPaintKind kind, const xPaintStyleObject*) override {
    calls += "paint " + std::to_string(closed) + " " + std::to_string(kind) + ";";
  }
  int32_t GetDrawMode() const override { return drawMode; }
  int32_t GetPointMarkFlags() const override { return markFlags; }
  void GetDocumentArea(xBoundsRect* area) const override { *area = documentArea; }
  double GetZoomPercent() const override { return 100; }
  double GetBackingScale() const override { return 1; }
  void DrawHandleMarker(const PathPoint& p, int32_t highlight) override {
    markers.push_back(p);
    EXPECT_EQ(highlight, -1);
  }

  std::string calls;
  std::vector<PathPoint> markers;
  int32_t drawMode = 0;
  int32_t markFlags = 0;
  xBoundsRect documentArea{-1000, -1000, 1000, 1000};

 private:
  void Log(const char* op, const PathPoint& p) {
    calls += std::string(op) + " " + std::to_string(int(p.x)) + " " + std::to_string(int(p.y)) + ";";
  }
  double itsWidth, itsHeight;
};

// How often a piece of text occurs.
inline int Count(const std::string& text, const std::string& piece) {
  int n = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size())) ++n;
  return n;
}

}  // namespace output_test
