/*
 * Turns a spline path into drawing output: calls on a screen pane, or PDF and Illustrator
 * operators written to a stream. EmitPath hands over to EmitSplinePath, which picks the centre
 * line, the stroked subpaths or the outline of a path with width. These walk the segment array and
 * pass points down to EmitMoveTo, LineTo, CurveTo and EmitSegment, where the mode given with the
 * call decides between pane and stream. The outline also puts joins and caps between offset
 * segments. A move has to come before the segments, since a segment is written without its start
 * point.
 */
#include "output/PathOutput.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "colour/PaintStyle.h"
#include "foundation/FileReader.h"
#include "geometry/SplinePoints.h"

OutputPane::~OutputPane() = default;

namespace {

PathPoint Plus(const PathPoint& a, const PathPoint& b) {
  return {a.x + b.x, a.y + b.y};
}
PathPoint Minus(const PathPoint& a, const PathPoint& b) {
  return {a.x - b.x, a.y - b.y};
}
PathPoint Scaled(const PathPoint& a, double k) {
  return {a.x * k, a.y * k};
}
// The vector turned by the angle in degrees (counterclockwise for positive).
PathPoint Turned(const PathPoint& v, double degrees) {
  const double a = degrees * (std::numbers::pi / 180.0);
  const double c = std::cos(a), s = std::sin(a);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

PathPoint StartOf(const PathSegment& s) {
  return s.p0;
}
PathPoint EndOf(const PathSegment& s) {
  return s.p3;
}

// Decides whether a centre line has to be closed although the path is open: a filled area needs
// its last edge.
bool IsFillPaintType(int32_t type) {
  return type == kPaintFill || type == kPaintFillAndStroke;
}

}  // namespace

// The smallest corner angle, in degrees, that still gets a miter tip, from the relation limit = 1
// / sin(angle / 2). A limit of 4 gives about 29 degrees, a limit of 1 gives 180, so that no corner
// passes. Zero, negative and NaN limits give 10.
double MiterLimitToAngle(double limit) {
  if (!(limit > 0)) return 10;
  double angle = 2 * std::atan2(1.0, std::sqrt(limit * limit - 1)) * (180.0 / std::numbers::pi);
  angle = std::fabs(angle);
  while (angle > 360) angle -= 360;
  // Folds a reflex angle to the inner one, so that the result can be compared with an unsigned
  // angle between two vectors.
  if (angle > 180) angle = 360 - angle;
  return angle;
}

namespace {
// Built at its first use, so code running during static initialisation also gets a constructed
// object.
OutputSettings& DefaultOutputSettings() {
  static OutputSettings settings;
  return settings;
}
}  // namespace

void SetDefaultOutputSettings(const OutputSettings& settings) { DefaultOutputSettings() = settings; }
const OutputSettings& GetDefaultOutputSettings() { return DefaultOutputSettings(); }

// The settings start from the defaults in force at this moment, so the defaults have to be set
// before a target is made. Stream, pane and context may be null; the drawing methods test the one
// they need.
PathOutputTarget::PathOutputTarget(PathOutputMode mode, XFileReader* stream, OutputPane* pane,
                                   XGDrawContext* context)
    : itsMode(mode), itsStream(stream), itsPane(pane), itsContext(context), itsSettings(GetDefaultOutputSettings()) {}

PathOutputTarget::~PathOutputTarget() = default;

// Makes a target with the same mode, settings and lists that writes to another stream. It has no
// pane to ask for the page size, so the size is copied here; without it the PDF shift of the task
// would differ from that of this target. The caller owns the result.
std::unique_ptr<PathOutputTarget> PathOutputTarget::MakeTaskTarget(XFileReader* stream) const {
  auto task = std::make_unique<PathOutputTarget>(itsMode, stream, nullptr, nullptr);
  task->itsSettings = itsSettings;
  task->itsLists = itsLists;
  GetPageSize(&task->itsPageWidth, &task->itsPageHeight);
  return task;
}

// A pane takes precedence over the stored size, which serves targets made without one.
void PathOutputTarget::GetPageSize(double* width, double* height) const {
  if (itsPane) {
    itsPane->GetPageSize(width, height);
  } else {
    *width = itsPageWidth;
    *height = itsPageHeight;
  }
}

// ---------------------------------------------------------------------------
// The kernel's seam

int32_t PathOutputTarget::GetDrawMode() const {
  // Draw modes belong to the screen; for stream output 0 is reported even when a pane is present.
  return itsMode == PathOutScreen && itsPane ? itsPane->GetDrawMode() : 0;
}

void PathOutputTarget::ResetScreenPath() {
  if (itsMode == PathOutScreen && itsPane) itsPane->ResetPath();
}

// Unlike ResetScreenPath this tests the pane alone and not the mode, so a stream target that has a
// pane saves and restores its state too.
void PathOutputTarget::SaveScreenState() {
  if (itsPane) itsPane->SaveState();
}

void PathOutputTarget::RestoreScreenState() {
  if (itsPane) itsPane->RestoreState();
}

// This and the five methods below pass the target's own mode and stream to the free function of
// the same name. The leading :: is needed because the member name hides the free one inside the
// class.
void PathOutputTarget::AIBeginGroup() {
  ::AIBeginGroup(itsMode, itsStream);
}
void PathOutputTarget::AIEndGroup() {
  ::AIEndGroup(itsMode, itsStream);
}
void PathOutputTarget::AIBeginCompound() {
  ::AIBeginCompound(itsMode, itsStream);
}
void PathOutputTarget::AIEndCompound() {
  ::AIEndCompound(itsMode, itsStream);
}
void PathOutputTarget::PSSaveGState() {
  ::PSSaveGState(itsMode, itsStream);
}
void PathOutputTarget::PSRestoreGState() {
  ::PSRestoreGState(itsMode, itsStream);
}

// Null in screen mode even if a stream was given, so a caller can take a non-null result as stream
// output.
XFileReader* PathOutputTarget::GetOutputStream() const {
  return itsMode != PathOutScreen ? itsStream : nullptr;
}

// Screen drawing has no stream to divert, hence null; callers must test for it.
std::unique_ptr<PathEmitter> PathOutputTarget::NewStreamEmitter(XFileReader* stream) const {
  if (itsMode == PathOutScreen) return nullptr;
  return MakeTaskTarget(stream);
}

// Maps the kernel's arguments onto the driver's: the flag becomes the variant, severalPaths
// becomes inCompound, the working pen is the paint and the compound pen is the second pen. The
// mode comes from the call, not from itsMode.
int32_t PathOutputTarget::EmitPath(SplinePoints* path, XElement* owner, XGPane*, int32_t outputMode,
                                   int32_t flag, bool severalPaths, const xPaintStyleObject* workingPen,
                                   const xPaintStyleObject* compoundPen) {
  return EmitSplinePath(path, owner, outputMode, flag, severalPaths, workingPen, compoundPen);
}

// Passes 0 for the closed flag, which the path emitters below fill with the path's closed state.
void PathOutputTarget::EmitPathPaint(XElement* owner, XGPane*, int32_t finalFlag, int32_t outputMode,
                                     const xPaintStyleObject* pen) {
  EmitPaint(owner, 0, finalFlag, outputMode, pen);
}

// ---------------------------------------------------------------------------
// Path construction

PathPoint PathOutputTarget::PageShift(PathOutputMode mode) const {
  // Path coordinates have their origin in the page centre, PDF has it in a corner, so PDF points
  // move by half the page. On a page of 600 by 800 the point (0, 0) is written as 300 400. Other
  // modes keep the coordinates as they are.
  if (mode != PathOutPDF) return {0, 0};
  double width = 0, height = 0;
  GetPageSize(&width, &height);
  return {width / 2, height / 2};
}

// Operands come before their operator, so callers write their points first and the operator letter
// last. The stream must not be null here; callers have tested it.
void PathOutputTarget::WritePoint(const PathPoint& p, const PathPoint& shift) {
  PSWriteNumber(1, itsStream, p.x + shift.x);
  PSWriteNumber(1, itsStream, p.y + shift.y);
}

void PathOutputTarget::EmitMoveTo(const PathPoint& p, PathOutputMode mode) {
  if (mode == PathOutScreen) {
    if (itsPane) itsPane->PathMoveTo(p);
    return;
  }
  if (!itsStream) return;
  WritePoint(p, PageShift(mode));
  itsStream->WriteBytes("m\r", 2);
}

void PathOutputTarget::LineTo(const PathPoint& p, PathOutputMode mode) {
  if (mode == PathOutScreen) {
    if (itsPane) itsPane->PathLineTo(p);
    return;
  }
  if (!itsStream) return;
  WritePoint(p, PageShift(mode));
  itsStream->WriteBytes("l\r", 2);
}

// Writes the full "c" form even if a handle sits on its anchor; the short forms are left to
// EmitSegment.
void PathOutputTarget::CurveTo(const PathPoint& c1, const PathPoint& c2, const PathPoint& p,
                               PathOutputMode mode) {
  if (mode == PathOutScreen) {
    if (itsPane) itsPane->PathCurveTo(c1, c2, p);
    return;
  }
  if (!itsStream) return;
  const PathPoint shift = PageShift(mode);
  WritePoint(c1, shift);
  WritePoint(c2, shift);
  WritePoint(p, shift);
  itsStream->WriteBytes("c\r", 2);
}

// Draws from the current point to s.p3 and does not write s.p0, so the output must already stand
// at s.p0. The "v" form depends on it most: it takes the current point as its first handle, and a
// wrong one would bend the curve.
void PathOutputTarget::EmitSegment(const PathSegment& s, PathOutputMode mode) {
  // Handles that sit exactly on their anchors are left out: "v" drops the
  // first, "y" the second, "l" both. The comparison is exact on purpose.
  const bool a = s.p1.x == s.p0.x && s.p1.y == s.p0.y;
  const bool b = s.p2.x == s.p3.x && s.p2.y == s.p3.y;
  if (mode == PathOutScreen) {
    if (!itsPane) return;
    // The pane has no short curve forms, so a single coinciding handle still gives a full curve.
    if (a && b)
      itsPane->PathLineTo(s.p3);
    else
      itsPane->PathCurveTo(s.p1, s.p2, s.p3);
    return;
  }
  if (!itsStream) return;
  const PathPoint shift = PageShift(mode);
  if (a && b) {
    WritePoint(s.p3, shift);
    itsStream->WriteBytes("l\r", 2);
  } else if (a) {
    WritePoint(s.p2, shift);
    WritePoint(s.p3, shift);
    itsStream->WriteBytes("v\r", 2);
  } else if (b) {
    WritePoint(s.p1, shift);
    WritePoint(s.p3, shift);
    itsStream->WriteBytes("y\r", 2);
  } else {
    WritePoint(s.p1, shift);
    WritePoint(s.p2, shift);
    WritePoint(s.p3, shift);
    itsStream->WriteBytes("c\r", 2);
  }
}

// In Illustrator mode nothing is written, because there the closed flag given to EmitPaint carries
// the closing.
void PathOutputTarget::EmitClosePath(PathOutputMode mode) {
  if (mode == PathOutPDF) {
    PSWriteCString("h\r", itsStream);
  } else if (mode == PathOutScreen && itsPane) {
    itsPane->CloseSubpath();
  }
}

void PathOutputTarget::EmitStroke(PathOutputMode mode) {
  if (mode == PathOutIllustrator) PSWriteCString("S\r", itsStream);
}

// ---------------------------------------------------------------------------
// Joins and caps of outlines

void PathOutputTarget::EmitOffsetJoin(const SplinePoints* path, const PathSegment& centre,
                                      const PathSegment& b, const PathSegment& c, int16_t side,
                                      PathOutputMode mode) {
  if (side == 0 || !path) return;
  const xPaintStyleObject* pen = path->GetPen();
  const int32_t join = pen ? pen->itsLineJoin : 0;
  const double miterLimit = pen ? pen->itsMiterLimit : kDefaultMiterLimit;

  // Side 2 is walked backwards, so the segment's end in walking direction is its p0 there. The
  // matching width is chosen in the same way below.
  const PathPoint joinCentre = side == 1 ? centre.p3 : centre.p0;
  double r = 0;
  // The distance from the centre line to the outline at the corner: half the pen plus the extra
  // width of this side. It serves as the radius of a round join.
  if (!b.noWidth) r = path->GetPenThickness() / 2 + (side == 1 ? b.endWidth1 : b.endWidth2);

  PathPoint tE, nE, tS;
  path->EvaluateTangent(&b, &tE, &nE, 1);
  path->EvaluateTangent(&c, &tS, nullptr, 0);
  // The second tangent is reversed so that both rays run towards the outer corner. The angle
  // between them is then the inner angle of the corner: 180 for a straight run, small for a sharp
  // turn.
  const PathPoint u = Scaled(tS, -1);
  const PathPoint from = EndOf(b), to = StartOf(c);
  // Where the offset segments already meet, as on a smooth path, no join is needed; the tolerance
  // keeps rounding noise from adding tiny lines.
  if (std::fabs(from.x - to.x) <= kNearlyEqualTolerance && std::fabs(from.y - to.y) <= kNearlyEqualTolerance)
    return;

  // The rays from b's end along its tangent and from c's start against its
  // tangent meet in front of both only on the outer side of a turn.
  auto crossing = [&](double* s, double* v, PathPoint* x) {
    SegmentIntersection(from, Plus(from, tE), to, Plus(to, u), s, v, x);
  };
  switch (join) {
    case 0: {  // miter
      double s = 0, v = 0;
      PathPoint x{};
      crossing(&s, &v, &x);
      const double angle = AngleBetweenVectors(true, tE.x, tE.y, u.x, u.y);
      // The tip is added on the outer side of a turn if the corner is blunt enough. With limit 4 a
      // corner of 90 degrees gets its tip and one of 20 degrees falls back to the bevel line that
      // follows in either case.
      if (s > 0 && v > 0 && angle > MiterLimitToAngle(miterLimit)) LineTo(x, mode);
      LineTo(to, mode);
      break;
    }
    case 2:  // bevel
      LineTo(to, mode);
      break;
    case 1: {  // round
      double s = 0, v = 0;
      PathPoint x{};
      crossing(&s, &v, &x);
      // On the inner side of a turn the rays do not meet in front of both ends, and an arc there
      // would bulge the wrong way, so a straight line connects them.
      if (!(s > 0 && v > 0)) {
        LineTo(to, mode);
        break;
      }
      const double turn = 180 - AngleBetweenVectors(true, tE.x, tE.y, u.x, u.y);
      // One cubic follows an arc well up to a quarter circle, so larger turns are halved. For a
      // turn of 120 degrees each half spans 60, and the handle is r * 60 / 90 * kBezierArcHandle.
      // The middle point m is found by turning the end normal clockwise by 60 degrees around the
      // corner.
      if (turn > 90) {
        const double h = r * (turn / 2) / 90 * kBezierArcHandle;
        const double phi = -(turn / 2);
        const PathPoint m = Plus(joinCentre, Scaled(Turned(nE, phi), r));
        const PathPoint t = Scaled(Turned(tE, phi), h);
        CurveTo(Plus(from, Scaled(tE, h)), Minus(m, t), m, mode);
        CurveTo(Plus(m, t), Plus(to, Scaled(u, h)), to, mode);
      } else {
        const double h = r * turn / 90 * kBezierArcHandle;
        CurveTo(Plus(from, Scaled(tE, h)), Plus(to, Scaled(u, h)), to, mode);
      }
      break;
    }
    default:
      break;
  }
}

// Closes the gap between the two sides at an end of the stroke. b arrives on one side and c leaves
// on the other, so the cap's half width f is half the distance between them. At zero width there
// is nothing to draw.
void PathOutputTarget::EmitOffsetCap(const SplinePoints* path, const PathSegment&, const PathSegment& b,
                                     const PathSegment& c, int16_t side, int32_t capKind,
                                     PathOutputMode mode) {
  if (side == 0 || !path) return;
  const PathPoint from = EndOf(b), to = StartOf(c);
  const double f = std::hypot(to.x - from.x, to.y - from.y) / 2;
  if (!(f > 0) || (from.x == to.x && from.y == to.y)) return;
  PathPoint tE, tS;
  path->EvaluateTangent(&b, &tE, nullptr, 1);
  path->EvaluateTangent(&c, &tS, nullptr, 0);
  switch (capKind) {
    case 2:  // square
      // The second tangent points back into the stroke, so subtracting it goes outwards: both
      // corners lie f beyond the end.
      LineTo(Plus(from, Scaled(tE, f)), mode);
      LineTo(Minus(to, Scaled(tS, f)), mode);
      LineTo(to, mode);
      break;
    case 1: {  // round
      // w is the mean direction back into the stroke and the tip lies f against it from the middle
      // of the gap. With parallel sides tE and w are opposite, turn is 180 and k is the handle of
      // a quarter circle, giving two quarter arcs. Tapering sides change the turn, and at 90 or
      // less one curve is enough. If both tangents are equal, w stays zero and the division is
      // skipped.
      PathPoint w = Scaled(Minus(tS, tE), 0.5);
      const double length = std::hypot(w.x, w.y);
      if (length > 0) w = Scaled(w, 1 / length);
      const double turn = AngleBetweenVectors(true, tE.x, tE.y, w.x, w.y);
      const PathPoint tip = Minus(Scaled(Plus(from, to), 0.5), Scaled(w, f));
      // The unit vector across w that points from the first side to the other.
      PathPoint v{-w.y, w.x};
      const PathPoint across = Minus(to, from);
      if (v.x * across.x + v.y * across.y < 0) v = Scaled(v, -1);
      const double k = f * turn / 180 * kBezierArcHandle;
      if (turn > 90) {
        CurveTo(Plus(from, Scaled(tE, k)), Minus(tip, Scaled(v, k)), tip, mode);
        CurveTo(Plus(tip, Scaled(v, k)), Minus(to, Scaled(tS, k)), to, mode);
      } else {
        CurveTo(Plus(from, Scaled(tE, k)), Minus(to, Scaled(tS, k)), to, mode);
      }
      break;
    }
    case 0:  // butt
      LineTo(to, mode);
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------------------
// The driver

int32_t PathOutputTarget::EmitSplinePath(const SplinePoints* path, XElement* owner, PathOutputMode mode,
                                         PathEmitVariant variant, bool inCompound,
                                         const xPaintStyleObject* paint, const xPaintStyleObject* pen) {
  if (!path || !path->GetSegments(0) || path->GetSegmentCount(0) <= 0) return 0;
  const int32_t paintType = paint ? paint->itsPaintType : kPaintNothing;
  bool split =
      mode == PathOutIllustrator && itsSettings.splitPaths && !inCompound && itsSettings.splitPathsLimit >= 1;
  if (variant == EmitWidthOutline)
    split = split && (paintType == kPaintStroke || paintType == 5);
  else
    split = split && paintType == kPaintStroke;

  int32_t count = 0;
  switch (variant) {
    case EmitWidthOutline:
      EmitOutline(path, owner, mode, split, paint);
      break;
    case EmitSubpathStrokes:
      count = EmitSubpaths(path, owner, mode, split, paint);
      break;
    default:
      count = EmitCentreLinePath(path, owner, mode, split, paint, pen);
      break;
  }
  if (mode == PathOutScreen) {
    DrawPointMarks(path);
    // The segment count is reported for the screen alone, and there as 0 for outlines; stream
    // output returns 0.
    return variant == EmitWidthOutline ? 0 : count;
  }
  return 0;
}

int32_t PathOutputTarget::EmitCentreLinePath(const SplinePoints* path, XElement* owner, PathOutputMode mode,
                                             bool split, const xPaintStyleObject* paint,
                                             const xPaintStyleObject* pen) {
  const PathSegment* s = path->GetSegments(0);
  const int32_t n = path->GetSegmentCount(0);
  const int32_t closed = path->IsClosed(0);
  // With a setting of 10 this is 8: the test below runs before the piece counter goes up, so a
  // piece is full at its ninth segment, which makes ten anchors with the start.
  const int32_t limit = itsSettings.splitPathsLimit - 2;

  int32_t first = 0;
  while (first < n && !IsSegmentDefined(&s[first])) ++first;
  // Splitting stops at the last defined segment; otherwise a final piece could consist of nothing
  // but the repeated segment.
  int32_t lastDefined = n - 1;
  while (lastDefined >= 0 && !IsSegmentDefined(&s[lastDefined])) --lastDefined;

  int32_t emitted = 0;
  bool splitOff = false;
  if (first < n) {
    PathPoint start;
    path->GetOffsetEndPoint(&start, &s[first], 0);
    EmitMoveTo(start, mode);
    int32_t inPiece = 0;
    for (int32_t i = first; i < n; ++i) {
      if (!IsSegmentDefined(&s[i])) continue;
      EmitSegment(s[i], mode);
      ++emitted;
      if (split && inPiece == limit && i < lastDefined) {
        // The piece is full: it is painted, and the next one starts again
        // with this segment, so that the pieces overlap by one segment.
        if (mode == PathOutIllustrator) EmitPaint(owner, 0, PaintPlain, mode, paint);
        splitOff = true;
        EmitMoveTo(s[i].p0, mode);
        EmitSegment(s[i], mode);
        ++emitted;
        // The repeated segment counts as the first of the new piece, which keeps later pieces as
        // long as the first. It also counts in the returned total.
        inPiece = 1;
        continue;
      }
      ++inPiece;
    }
  }

  const int32_t paintType = paint ? paint->itsPaintType : kPaintNothing;
  const int32_t penType = pen ? pen->itsPaintType : kPaintNothing;
  const bool filled = IsFillPaintType(paintType) || IsFillPaintType(penType);
  if (mode == PathOutIllustrator) {
    // After a split the last piece is open even if the path was closed; closing it would draw a
    // line back to the start of that piece. The paint is emitted even when no segment was defined.
    EmitPaint(owner, splitOff ? 0 : closed, PaintPlain, mode, paint);
  } else if (mode == PathOutPDF && first < n) {
    // A PDF "h" without a current point would be an error of the page.
    if (closed || filled) EmitClosePath(mode);
  } else if (mode == PathOutScreen && first < n) {
    // On the screen, paint type 6 does not close an open path even when the pen fills.
    if (closed || (filled && paintType != 6)) EmitClosePath(mode);
  }
  return emitted;
}

// Strokes the stretches that have width. A widthless segment ends a stretch, while an undefined
// one is stepped over without breaking it. The pen is set once before the first stretch and each
// stretch then ends with its own stroke operator.
int32_t PathOutputTarget::EmitSubpaths(const SplinePoints* path, XElement* owner, PathOutputMode mode,
                                       bool split, const xPaintStyleObject* paint) {
  const PathSegment* s = path->GetSegments(0);
  const int32_t n = path->GetSegmentCount(0);
  const double thickness = path->GetPenThickness();
  const int32_t pieceSize = itsSettings.splitPathsLimit - 1;  // limit + 1 segments

  if (mode == PathOutIllustrator) EmitPaint(owner, 0, PaintPenOnly, mode, paint);
  int32_t emitted = 0;
  int32_t i = 0;
  while (i < n) {
    while (i < n && (!IsSegmentDefined(&s[i]) || IsSegmentWidthless(&s[i], thickness))) ++i;
    if (i >= n) break;
    EmitMoveTo(s[i].p0, mode);
    int32_t inRun = 0;
    while (i < n) {
      if (!IsSegmentDefined(&s[i])) {
        ++i;
        continue;
      }
      if (IsSegmentWidthless(&s[i], thickness)) break;
      EmitSegment(s[i], mode);
      ++emitted;
      ++i;
      // Pieces here follow each other without overlap: the outer loop goes on with the next
      // segment and its own move.
      if (split && ++inRun == pieceSize) break;
    }
    EmitStroke(mode);
  }
  return emitted;
}

namespace {

// A stretch of segments with width, as inclusive indices of defined segments. cut tells that it
// ended because the piece was full, not because of a gap or the path's end.
struct OutlineRun {
  int32_t first;
  int32_t last;
  bool cut;
};

}  // namespace

void PathOutputTarget::EmitOutline(const SplinePoints* path, XElement* owner, PathOutputMode mode, bool split,
                                   const xPaintStyleObject* paint) {
  const PathSegment* s = path->GetSegments(0);
  const int32_t n = path->GetSegmentCount(0);
  const double thickness = path->GetPenThickness();
  const xPaintStyleObject* pathPen = path->GetPen();
  const int32_t lineJoin = pathPen ? pathPen->itsLineJoin : 0;
  const int32_t lineCap = pathPen ? pathPen->itsLineCap : 0;
  // The anchor points an outline needs per centre segment bound its run.
  const int32_t divisor = lineJoin == 0 || lineJoin == 1 ? 6 : lineJoin == 2 ? 4 : 1;
  // With a setting of 60 and miter or round joins this is 60 / 6 - 2 = 8 centre segments per
  // piece, with bevel joins 60 / 4 - 2 = 13.
  const int32_t pieceSize = itsSettings.splitPathsLimit / divisor - 3 + 1;

  std::vector<OutlineRun> runs;
  for (int32_t i = 0; i < n;) {
    while (i < n && (!IsSegmentDefined(&s[i]) || IsSegmentWidthless(&s[i], thickness))) ++i;
    if (i >= n) break;
    OutlineRun run{i, i, false};
    int32_t inRun = 0;
    while (i < n) {
      if (!IsSegmentDefined(&s[i])) {
        ++i;
        continue;
      }
      if (IsSegmentWidthless(&s[i], thickness)) break;
      run.last = i++;
      if (split && ++inRun == pieceSize) {
        run.cut = true;
        break;
      }
    }
    runs.push_back(run);
  }
  if (runs.empty()) return;

  // A closed path with width throughout and no cut has no ends: its two sides become separate
  // contours of one compound, the hole inside the ring. In other cases each run is one contour,
  // side 1 forwards, a cap, side 2 backwards and a cap.
  const bool ring = path->IsClosed(0) && runs[0].first == 0 && runs[0].last == n - 1 && !runs[0].cut;
  const bool grouped = !ring && runs.size() > 1;
  if (ring)
    ::AIBeginCompound(mode, itsStream);
  else if (grouped)
    ::AIBeginGroup(mode, itsStream);

  // The next and the previous defined segment of a run (the ring wraps).
  auto nextIn = [&](const OutlineRun& r, int32_t i) -> int32_t {
    // Returning the first segment for a ring gives the closing corner its join too; -1 at the end
    // of an open run leaves that place to the cap.
    for (int32_t j = i + 1; j <= r.last; ++j)
      if (IsSegmentDefined(&s[j])) return j;
    return ring ? r.first : -1;
  };
  auto previousIn = [&](const OutlineRun& r, int32_t i) -> int32_t {
    for (int32_t j = i - 1; j >= r.first; --j)
      if (IsSegmentDefined(&s[j])) return j;
    return ring ? r.last : -1;
  };

  bool anyCut = false;
  for (const OutlineRun& run : runs) {
    PathSegment b, c;
    PathPoint p;
    path->GetOffsetEndPoint(&p, &s[run.first], 1);
    EmitMoveTo(p, mode);
    for (int32_t i = run.first; i <= run.last; ++i) {
      if (!IsSegmentDefined(&s[i])) continue;
      path->MakeOffsetSegment(owner, &b, &s[i], 1);
      EmitSegment(b, mode);
      const int32_t next = nextIn(run, i);
      if (next >= 0) {
        path->MakeOffsetSegment(owner, &c, &s[next], 1);
        EmitOffsetJoin(path, s[i], b, c, 1, mode);
      }
    }
    if (!ring) {
      // With zero width at the end both sides meet in a point and a cap has no extent. A cut end
      // gets a round cap instead of the pen's own, so that the stroke stays covered where pieces
      // meet.
      if (!HasZeroEndWidth(&s[run.last], thickness)) {
        path->MakeOffsetSegment(owner, &b, &s[run.last], 1);
        path->MakeOffsetSegment(owner, &c, &s[run.last], 2);
        EmitOffsetCap(path, s[run.last], b, c, 1, run.cut ? 1 : lineCap, mode);
      }
    } else {
      // The first contour of a ring is finished before the move to side 2, which starts at the far
      // end because it is walked backwards, opposite to side 1.
      if (mode == PathOutIllustrator)
        EmitPaint(owner, 1, PaintWidthOutline, mode, paint);
      else
        EmitClosePath(mode);
      path->GetOffsetEndPoint(&p, &s[run.last], 2);
      EmitMoveTo(p, mode);
    }
    for (int32_t i = run.last; i >= run.first; --i) {
      if (!IsSegmentDefined(&s[i])) continue;
      path->MakeOffsetSegment(owner, &b, &s[i], 2);
      EmitSegment(b, mode);
      const int32_t previous = previousIn(run, i);
      if (previous >= 0) {
        path->MakeOffsetSegment(owner, &c, &s[previous], 2);
        EmitOffsetJoin(path, s[i], b, c, 2, mode);
      }
    }
    if (!ring && !HasZeroStartWidth(&s[run.first], thickness)) {
      path->MakeOffsetSegment(owner, &b, &s[run.first], 2);
      path->MakeOffsetSegment(owner, &c, &s[run.first], 1);
      // The start is capped last, from side 2 back to side 1 where the contour began. Once an
      // earlier run was cut, the start is round as well, to match the cut end before it.
      EmitOffsetCap(path, s[run.first], b, c, 2, anyCut ? 1 : lineCap, mode);
    }
    if (mode == PathOutIllustrator)
      EmitPaint(owner, ring ? 1 : 0, PaintWidthOutline, mode, paint);
    else
      EmitClosePath(mode);
    if (run.cut) anyCut = true;
  }

  if (ring)
    ::AIEndCompound(mode, itsStream);
  else if (grouped)
    ::AIEndGroup(mode, itsStream);
}

// Marks the anchors on the pane when point marks are switched on and the draw mode is not 0, 16 or
// 17.
void PathOutputTarget::DrawPointMarks(const SplinePoints* path) {
  if (!itsPane || itsPane->GetPointMarkFlags() == 0) return;
  const int32_t drawMode = itsPane->GetDrawMode();
  if (drawMode == 0 || drawMode == 16 || drawMode == 17) return;
  xBoundsRect area;
  itsPane->GetDocumentArea(&area);
  const double scale = itsPane->GetZoomPercent() / 100 * itsPane->GetBackingScale();
  if (!(scale > 0)) return;
  // Four device pixels in document units, so that a mark whose anchor lies just outside the area
  // is still drawn. At 200 percent zoom and a backing scale of 2 the scale is 4 and the margin 1
  // unit.
  const double tolerance = 4 / scale;
  // The area may have its edges in either order, so they are sorted before the margin is added.
  const double left = std::fmin(area.left, area.right) - tolerance;
  const double right = std::fmax(area.left, area.right) + tolerance;
  const double low = std::fmin(area.top, area.bottom) - tolerance;
  const double high = std::fmax(area.top, area.bottom) + tolerance;
  auto mark = [&](const PathPoint& p) {
    if (p.x >= left && p.x <= right && p.y >= low && p.y <= high) itsPane->DrawHandleMarker(p, -1);
  };
  const PathSegment* s = path->GetSegments(0);
  const int32_t n = path->GetSegmentCount(0);
  // The loop marks end points, so the start of an open path needs its own mark; on a closed path
  // the last segment ends there.
  if (!path->IsClosed(0) && n > 0 && IsSegmentDefined(&s[0])) mark(s[0].p0);
  for (int32_t i = 0; i < n; ++i)
    if (IsSegmentDefined(&s[i])) mark(s[i].p3);
}
