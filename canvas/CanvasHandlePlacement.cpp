// Placing the on-canvas handles for the document's tool and the element the
// inspector shows on this canvas: the parameter layouts of tool 5 by element
// kind, the range handles of tools 6 and 18, the creation forms of the
// layouts, and the bounding handles of the transform tools 21 to 25.
//
// A handle placed at a parameter-space point P sits at the view position of
// the element's global transform of P, and keeps P as its values, from which
// a drag starts. Directions are angles in the view's document frame (y up)
// of the transformed vectors; -100 stands for none.
#include <cmath>

#include "canvas/Canvas.h"
#include "document/Doc.h"
#include "document/DocPanels.h"
#include "element_kinds/Cut.h"
#include "elements/Base.h"
#include "elements/CurveFunctions.h"
#include "elements/Element.h"
#include "elements/ElementKinds.h"
#include "foundation/Numbers.h"
#include "geometry/BoundsRect.h"
#include "geometry/CompoundSpline.h"
#include "geometry/SplinePoints.h"

namespace {

constexpr double kNoDirection = -100;
// The scale of a direction vector before it goes through the transform.
constexpr double kDirectionProbe = 10;
// The spline kinds: the outline, the full base path.
constexpr int32_t kOutlineSplineKind = 2;
constexpr int32_t kBasePathSplineKind = 3;

enum class Layout { kNone, kLine, kBox, kBoxWithoutMarker, kSpiral, kSpline, kPath, kTriangle60, kTriangle90 };

Layout Tool5Layout(int32_t kind) {
  switch (kind) {
    case kKindBaseLine:
    case kKindCutLine:
      return Layout::kLine;
    case kKindBaseCircle:
    case kKindBaseSquare:
    case kKindCutSquare:
    case kKindCutFrame1:
    case kKindCutFrame2:
    case kKindCutFrame3:
    case kKindGroup:
    case kKindCompoundPath:
    case kKindArtwork:
    case kKindPathsCollection:
    case kKindImage:
    case kKindGroupImage:
    case kKindImageMerge:
    case kKindLinesSet:
    case kKindRefractionFont:
    case kKindScreenObject:
      return Layout::kBox;
    case kKindText:
      return Layout::kBoxWithoutMarker;
    case kKindBaseSpiral:
      return Layout::kSpiral;
    case kKindBaseSpline:
      return Layout::kSpline;
    case kKindBasePath:
      return Layout::kPath;
    case kKindCutTriangle60:
      return Layout::kTriangle60;
    case kKindCutTriangle90:
      return Layout::kTriangle90;
    default:
      return Layout::kNone;
  }
}

// The creation tools place the same layouts for fewer kinds: groups have
// none, and a text tries the direction marker like any box.
Layout CreationLayout(int32_t kind) {
  switch (kind) {
    case kKindGroup:
    case kKindCompoundPath:
    case kKindArtwork:
    case kKindPathsCollection:
      return Layout::kNone;
    case kKindText:
      return Layout::kBox;
    default:
      return Tool5Layout(kind);
  }
}

bool IsCreationTool(int32_t tool) {
  return (tool >= 11 && tool <= 17) || (tool >= 31 && tool <= 37) || (tool >= 41 && tool <= 43);
}

bool IsTileSetCut(int32_t kind) {
  return kind == kKindCutSquare || kind == kKindCutLine || kind == kKindCutTriangle60 ||
         kind == kKindCutTriangle90 || kind == kKindCutHex || kind == kKindCutSquare2 ||
         (kind >= kKindCutFrameFirst && kind <= kKindCutFrameLast);
}

// No rectangle, or one that is a single point: the bounding handles would
// all fall on one place.
bool IsPointOrNoBounds(const xBoundsRect& b) {
  if (b.top == -999 && b.left == -999 && b.bottom == -999 && b.right == -999) return true;
  if (b.right < b.left || b.top > b.bottom) return true;
  return b.right - b.left == 0 && b.bottom - b.top == 0;
}

struct Point {
  double x = 0, y = 0;
};

Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }

// One placement pass over one element.
class Placer {
 public:
  Placer(XGPane* pane, XElement* e) : pane(pane), e(e), c(e->RotationCos), s(e->RotationSin) {
    // The global transform is affine (about its centre: scale, skew,
    // rotation, shift): its matrix is read once from three points, where
    // each placement would otherwise take the whole chain (with the skew's
    // tangents) several times per handle.
    double o[2] = {0, 0}, ux[2] = {1, 0}, uy[2] = {0, 1};
    e->ApplyRealTransform(o, nullptr);
    e->ApplyRealTransform(ux, nullptr);
    e->ApplyRealTransform(uy, nullptr);
    m[0] = ux[0] - o[0], m[1] = ux[1] - o[1], m[2] = uy[0] - o[0], m[3] = uy[1] - o[1], m[4] = o[0], m[5] = o[1];
  }

  XGPane* pane;
  XElement* e;
  double c, s;
  double m[6];

  // A vector in the element's rotated frame.
  Point R(double x, double y) const { return {c * x - s * y, s * x + c * y}; }
  // The element's global transform.
  Point T(Point p) const { return {m[0] * p.x + m[2] * p.y + m[4], m[1] * p.x + m[3] * p.y + m[5]}; }
  Point View(Point document) const {
    Point v;
    pane->DocumentToView(&v.x, &v.y, document.x, document.y);
    return v;
  }
  // The direction of the vector d at q, measured after the transform.
  double DirectionAt(Point q, Point d) const {
    const Point a = T(q), b = T(q + Point{kDirectionProbe * d.x, kDirectionProbe * d.y});
    return SafeAtan2(b.y - a.y, b.x - a.x);
  }
  double AngleFromTo(Point a, Point b) const {
    const Point ta = T(a), tb = T(b);
    return SafeAtan2(tb.y - ta.y, tb.x - ta.x);
  }
  // Every handle the placement writes is reached through here: the key
  // compares the whole state of those it was told of.
  xBooper* H(int32_t number) const {
    if (number >= 1 && number <= kCanvasHandleCount) pane->itsPlacementKey.NoteHandleReached(number);
    return pane->GetHandle(number);
  }
  // Handle number as kind at the parameter point p.
  xBooper* Place(int32_t number, int32_t kind, Point p, double d1, double d2 = kNoDirection) const {
    xBooper* h = H(number);
    if (h == nullptr) return nullptr;
    const Point v = View(T(p));
    h->Set(kind, v.x, v.y, p.x, p.y, d1, d2);
    return h;
  }
  void Show(int32_t number, int32_t flag = 1) const {
    if (xBooper* h = H(number)) h->SetShown(flag);
  }
  // Handle 33 at the element's own marker point (document coordinates).
  void DirectionMarker() const {
    double point[2], v[2];
    if (!e->GetDirectionMarker(point, v)) return;
    xBooper* h = H(33);
    if (h == nullptr) return;
    const Point view = View({point[0], point[1]});
    h->Set(33, view.x, view.y, v[0], v[1], SafeAtan2(v[1], v[0]), kNoDirection);
    h->SetShown(1);
  }
  bool HasBasePathSpline() const {
    CompoundSplineObject* compound = nullptr;
    return e->FindNextPathOfCategory(kBasePathSplineKind, nullptr, &compound) != nullptr;
  }
};

}  // namespace

void XGPane::PlaceHandles() {
  // Nothing the last placement read has changed and no handle has moved
  // since: placing again would give the handles as they stand.
  // Otherwise the key is read anew before placing (placing changes none of
  // its inputs but the handles) and the handles after.
  if (itsPlacementKey.HoldsOrTake(this)) return;
  PlaceHandlesNow();
  itsPlacementKey.Finish(this);
}

void XGPane::PlaceHandlesNow() {
  itsHandlesPlaced = 0;
  for (xBooper* h : itsHandles)
    if (h != nullptr) h->SetShown(0);
  if (!IsEditedElementHere() || itsDocument == nullptr) return;
  XElement* e = GetWorkingCopyHere();
  if (e == nullptr) e = GetEditedElementHere();
  if (e == nullptr || e->IsEditLocked() || e->NeedsUpdate(true, true, true)) return;
  DocInspectorSide* inspector = GetDocInspectorSide();
  const int32_t pointIndex = inspector != nullptr ? inspector->GetCurrentPathPoint() : -1;
  const int32_t tool = itsDocument->GetTool();
  const int32_t kind = e->TypeC;
  Placer p(this, e);

  // ---- range handles: the start and end of the curve
  auto rangeHandles = [&] {
    for (int32_t end = 0; end < 2; ++end) {
      double out[4];
      e->EvaluateCurve(out, kSidePlain, nullptr, end);
      double values[2] = {out[0], out[1]};
      e->RemoveRealTransform(values, nullptr);
      double d[2] = {out[2], out[3]};
      e->RemoveRealLinearPart(d);
      xBooper* h = p.H(12 + end);
      const Point v = p.View({out[0], out[1]});
      h->Set(12 + end, v.x, v.y, values[0], values[1], SafeAtan2(d[1], d[0]), kNoDirection);
      h->SetShown(1);
    }
    p.DirectionMarker();
    itsHandlesPlaced = 1;
  };
  auto pathHasPoint = [&] {
    auto* base = dynamic_cast<XBase*>(e);
    return base != nullptr && base->HasMoreBasePointsThan(0);
  };
  if (tool == kToolPathHandles) {
    if (((kind == kKindBaseCircle || kind == kKindBaseSquare) && !e->HasZeroExtent()) ||
        (kind == kKindBasePath && pathHasPoint()))
      rangeHandles();
    return;
  }
  if (tool == kToolSplitPath) {
    if (e->IsBasePath() && pathHasPoint()) rangeHandles();
    return;
  }

  // ---- transform handles
  if (IsTransformTool(tool)) {
    if (e->HasZeroExtent()) return;
    if (IsTileSetCut(kind)) {
      auto* cut = dynamic_cast<XCut*>(e);
      if (cut == nullptr) return;
      // The ten frame points (the set's centre, its corners and side
      // middles, the rotation centre), each worked out once: the handles
      // and the directions from Z read them again.
      Point frames[10];
      bool framed[10] = {};
      auto frame = [&](int32_t i) {
        if (!framed[i]) {
          double q[2] = {0, 0};
          cut->GetXCutSetCenter(q, i);
          frames[i] = {q[0], q[1]};
          framed[i] = true;
        }
        return frames[i];
      };
      // The tile transform is affine too: one matrix for the ten points.
      double tm[6];
      {
        double o[2] = {0, 0}, ux[2] = {1, 0}, uy[2] = {0, 1};
        cut->ApplyTileTransform(o);
        cut->ApplyTileTransform(ux);
        cut->ApplyTileTransform(uy);
        tm[0] = ux[0] - o[0], tm[1] = ux[1] - o[1], tm[2] = uy[0] - o[0], tm[3] = uy[1] - o[1];
        tm[4] = o[0], tm[5] = o[1];
      }
      auto tiled = [&](Point f) {
        return Point{tm[0] * f.x + tm[2] * f.y + tm[4], tm[1] * f.x + tm[3] * f.y + tm[5]};
      };
      const Point z = tiled(frame(9));
      auto place = [&](int32_t number, int32_t handleKind, int32_t index, double d1, double d2 = kNoDirection) {
        const Point f = frame(index);
        const Point v = p.View(tiled(f));
        xBooper* h = p.H(number);
        h->Set(handleKind, v.x, v.y, f.x, f.y, d1, d2);
        return h;
      };
      auto fromZ = [&](int32_t index) {
        const Point t = tiled(frame(index));
        return SafeAtan2(t.y - z.y, t.x - z.x);
      };
      auto overlap = [&](xBooper* h) { h->SetShown(IsHandleUncovered(h) ? 1 : 0); };
      place(2, 2, 0, 0)->SetShown(1);
      overlap(place(1, 1, 9, kNoDirection, kNoDirection));
      static constexpr int32_t kCorners[4][3] = {{3, 5, 4}, {4, 6, 3}, {5, 4, 2}, {6, 3, 1}};
      for (const auto& row : kCorners) overlap(place(row[0], row[1], row[2], tool == kToolMove ? M_PI : fromZ(row[2])));
      const double side7 = tool == kToolSkew || tool == kToolMove ? M_PI : fromZ(7);
      const double side8 = tool == kToolSkew ? -M_PI / 2 : tool == kToolMove ? M_PI : fromZ(6);
      const double side9 = tool == kToolSkew ? 0 : tool == kToolMove ? M_PI : fromZ(5);
      const double side10 = tool == kToolSkew ? M_PI / 2 : tool == kToolMove ? M_PI : fromZ(8);
      overlap(place(7, 10, 7, side7));
      overlap(place(8, 8, 6, side8));
      overlap(place(9, 9, 5, side9));
      overlap(place(10, 7, 8, side10));
      itsHandlesPlaced = 1;
      return;
    }
    // The bounds of the outline (of every outline for a text), in the
    // element's parameter space.
    xBoundsRect b{1, 1, -1, -1};
    CompoundSplineObject* compound = nullptr;
    for (SplinePoints* path = e->FindNextPathOfCategory(kOutlineSplineKind, nullptr, &compound); path != nullptr;
         path = e->IsText() ? e->FindNextPathOfCategory(kOutlineSplineKind, path, &compound) : nullptr) {
      const xBoundsRect* r = path->GetTransformedBounds(0);
      if (r != nullptr) UnionBoundsRects(&b, r, &b);
    }
    if (IsPointOrNoBounds(b)) return;
    const double xmin = b.left, xmax = b.right, ymin = b.top, ymax = b.bottom;
    const Point centre{(xmin + xmax) / 2, (ymin + ymax) / 2};
    p.Place(2, 2, centre, 0)->SetShown(1);
    double q[2] = {0, 0};
    if (inspector == nullptr || !inspector->GetSavedFrame(q)) e->GetGlobalCenter(q);
    double shifted[2] = {q[0], q[1]};
    e->ShiftByRealShift(shifted);
    const Point z{shifted[0], shifted[1]};
    {
      xBooper* h1 = p.H(1);
      const Point v = p.View(z);
      h1->Set(1, v.x, v.y, q[0], q[1], kNoDirection, kNoDirection);
      h1->SetShown(IsHandleUncovered(h1) ? 1 : 0);
    }
    const Point cT = p.T(centre);
    auto fromZ = [&](Point param) {
      const Point t = p.T(param);
      return SafeAtan2(t.y - z.y, t.x - z.x);
    };
    auto fromCentre = [&](Point param) {
      const Point t = p.T(param);
      return SafeAtan2(t.y - cT.y, t.x - cT.x);
    };
    // Z on the line through two parameter points (after the transform).
    auto onLine = [&](Point a, Point bb) {
      const Point ta = p.T(a), tb = p.T(bb);
      return IsPointOnLine(ta.x, ta.y, tb.x, tb.y, z.x, z.y);
    };
    const Point tl{xmin, ymax}, tr{xmax, ymax}, br{xmax, ymin}, bl{xmin, ymin};
    struct Corner {
      int32_t number, kind;
      Point at, next1, next2;
    } corners[4] = {{3, 5, tl, tr, bl}, {4, 6, tr, tl, br}, {5, 4, br, bl, tr}, {6, 3, bl, br, tl}};
    struct Side {
      int32_t number, kind;
      Point at, end1, end2;
      double turn;  // added to the real rotation with tool 22
    } sides[4] = {{7, 10, {centre.x, ymax}, tl, tr, M_PI},
                  {8, 8, {xmax, centre.y}, br, tr, -M_PI / 2},
                  {9, 9, {centre.x, ymin}, bl, br, 0},
                  {10, 7, {xmin, centre.y}, bl, tl, M_PI / 2}};
    auto finish = [&](xBooper* h) {
      h->SetShown(IsHandleUncovered(h) ? 1 : 0);
      h->SetEnabled(h->extra[0] != kNoDirection ? 1 : 0);
    };
    for (const Corner& k : corners) {
      double d = 0;
      if (tool == kToolMove)
        d = M_PI;
      else if (tool == kToolSkew && (onLine(k.at, k.next1) || onLine(k.at, k.next2)))
        d = kNoDirection;
      else
        d = fromZ(k.at);
      finish(p.Place(k.number, k.kind, k.at, d));
    }
    for (const Side& k : sides) {
      double d = 0;
      if (tool == kToolMove)
        d = M_PI;
      else if ((tool == kToolSkew || tool == kToolScale) && onLine(k.at, k.end1))
        d = kNoDirection;
      else if (tool == kToolSkew)
        d = e->RealPovorotGrad * M_PI / 180 + k.turn;
      else if (tool == kToolScale)
        d = fromCentre(k.at);
      else
        d = fromZ(k.at);
      finish(p.Place(k.number, k.kind, k.at, d));
    }
    itsHandlesPlaced = 1;
    return;
  }

  // ---- the element layouts of tool 5 and of the creation tools
  const bool creating = IsCreationTool(tool);
  if (tool != kToolParameterHandles && !creating) return;
  const Layout layout = creating ? CreationLayout(kind) : Tool5Layout(kind);
  if (layout == Layout::kNone) return;
  if (!creating && e->HasZeroExtent()) return;
  // While creating, the placement is hit only once the drag is on.
  const int32_t placedFlag = creating ? (itsCreatingElement != 0 ? 1 : 0) : 1;
  const Point C{e->CenterX, e->CenterY};
  const double W = e->Width, H = e->Height;
  // A handle keeps its place while it is the fixed corner of a creation drag
  // and its new place is within a pixel of the old one.
  auto keepIfFixed = [&](int32_t number, Point param) {
    xBooper* h = p.H(number);
    if (!creating || h == nullptr || h != itsCreationFixedHandle) return false;
    const Point v = p.View(p.T(param));
    return h->IsAt(v.x, v.y);
  };
  auto placeKeeping = [&](int32_t number, int32_t handleKind, Point param, double d1) {
    xBooper* h = p.H(number);
    const double x = h->x, y = h->y;
    const bool keep = keepIfFixed(number, param);
    p.Place(number, handleKind, param, d1);
    if (keep) h->x = x, h->y = y;
  };

  switch (layout) {
    case Layout::kLine: {
      const Point start{e->StartX, e->StartY}, end{e->EndX, e->EndY};
      switch (e->LineDefinedAs) {
        case 0: {
          const double a = p.DirectionAt(start, p.R(1, 0));
          p.Place(11, 11, start, a);
          p.Place(35, 35, start + p.R(W, 0), a);
          p.Show(11), p.Show(35);
          break;
        }
        case 1: {
          const double a = p.DirectionAt(end, p.R(-1, 0));
          p.Place(11, 11, end, a);
          p.Place(34, 34, end - p.R(W, 0), a);
          p.Show(11), p.Show(34);
          break;
        }
        case 2: {
          const double a = p.DirectionAt(C, p.R(1, 0));
          p.Place(11, 11, C, a);
          p.Place(34, 34, C - p.R(W / 2, 0), M_PI + a);
          p.Place(35, 35, C + p.R(W / 2, 0), a);
          p.Show(11), p.Show(34), p.Show(35);
          break;
        }
        case 3: {
          const double a = p.AngleFromTo(start, end);
          p.Place(34, 34, start, M_PI + a);
          p.Place(35, 35, end, a);
          p.Show(34), p.Show(35);
          break;
        }
        default:
          p.DirectionMarker();
          return;
      }
      itsHandlesPlaced = placedFlag;
      p.DirectionMarker();
      return;
    }
    case Layout::kBox:
    case Layout::kBoxWithoutMarker: {
      p.Place(11, 11, C, p.DirectionAt(C, p.R(-1, 0)), p.DirectionAt(C, p.R(0, -1)));
      p.Show(11);
      const struct {
        int32_t number, kind;
        double rx, ry;
      } corners[4] = {{14, 15, -W / 2, H / 2}, {15, 14, W / 2, H / 2}, {16, 16, W / 2, -H / 2}, {17, 17, -W / 2, -H / 2}};
      for (const auto& k : corners) {
        const Point at = C + p.R(k.rx, k.ry);
        double d = p.AngleFromTo(C, at);
        if (creating) {
          xBooper* h = p.H(k.number);
          d = h == itsCreationMovingHandle ? d : h == itsCreationFixedHandle ? 0 : kNoDirection;
        }
        placeKeeping(k.number, k.kind, at, d);
        p.Show(k.number);
      }
      p.Place(18, 20, C + p.R(0, H / 2), p.DirectionAt(C, p.R(0, 1)));
      p.Place(19, 18, C + p.R(W / 2, 0), p.DirectionAt(C, p.R(1, 0)));
      p.Place(20, 21, C + p.R(0, -H / 2), p.DirectionAt(C, p.R(0, -1)));
      p.Place(21, 19, C + p.R(-W / 2, 0), p.DirectionAt(C, p.R(-1, 0)));
      for (int32_t n : {18, 19, 20, 21}) p.Show(n);
      itsHandlesPlaced = placedFlag;
      if (layout == Layout::kBox) p.DirectionMarker();
      return;
    }
    case Layout::kSpiral: {
      p.Place(11, 11, C, p.DirectionAt(C, p.R(-1, 0)), p.DirectionAt(C, p.R(0, -1)));
      const Point inner = C + p.R(e->RBegin, 0);
      p.Place(34, 34, inner, p.DirectionAt(inner, p.R(0, -1)));
      const double b = 2 * M_PI * (e->Freq - std::trunc(e->Freq));
      double end[2] = {e->REnd * std::cos(b), e->REnd * std::sin(b)};
      e->ElementToParent(end);
      double ahead[2] = {e->REnd * std::cos(b) - kDirectionProbe * std::sin(b),
                         e->REnd * std::sin(b) + kDirectionProbe * std::cos(b)};
      e->ElementToParent(ahead);
      const Point E{end[0], end[1]};
      const Point tE = p.T(E), tA = p.T({ahead[0], ahead[1]});
      p.Place(35, 35, E, SafeAtan2(tA.y - tE.y, tA.x - tE.x));
      p.Show(11), p.Show(35);
      p.Show(34, creating ? 0 : 1);
      itsHandlesPlaced = placedFlag;
      p.DirectionMarker();
      return;
    }
    case Layout::kSpline: {
      p.Place(22, 22, {e->StartX, e->StartY}, kNoDirection);
      p.Place(23, 23, {e->SdvX, e->SdvY}, kNoDirection);
      p.Place(24, 24, {e->RastX, e->RastY}, kNoDirection);
      p.Place(25, 25, {e->EndX, e->EndY}, kNoDirection);
      for (int32_t n : {22, 23, 24, 25}) p.Show(n);
      itsHandlesPlaced = placedFlag;
      p.DirectionMarker();
      return;
    }
    case Layout::kPath: {
      auto* base = dynamic_cast<XBase*>(e);
      const int32_t n = base != nullptr ? base->GetBasePointCount() : 0;
      const int32_t i = pointIndex;
      if (base != nullptr && i >= 0 && base->HasMoreBasePointsThan(0) && i < n) {
        auto mapped = [&](PathPoint q) {
          double m[2] = {q.x, q.y};
          e->ApplySizeScale(m);
          e->RotateAroundCenter(m);
          e->AddCenterOffset(m);
          return Point{m[0], m[1]};
        };
        auto point = [&](int32_t j) {
          XBasePathPoint record{};
          base->GetBasePoint(j, &record);
          return record;
        };
        // Each point's record read once (the current one serves as q and k
        // but at the closing wrap).
        const XBasePathPoint current = point(i);
        const Point anchorI = mapped(current.p);
        p.Place(29, 29, anchorI, kNoDirection);
        p.Show(29);
        const bool closed = base->IsBasePathClosed();
        int32_t prev = -1, q = -1;
        if (i >= 1)
          prev = i - 1, q = i;
        else if (closed)
          prev = n - 2, q = n - 1;
        if (prev >= 0) {
          const XBasePathPoint before = point(prev);
          const Point anchorP = mapped(before.p), outP = mapped(before.out), inQ = mapped((q == i ? current : point(q)).in);
          p.Place(26, 26, anchorP, kNoDirection);
          p.Place(27, 27, outP, p.AngleFromTo(anchorP, outP));
          p.Place(28, 28, inQ, p.AngleFromTo(anchorI, inQ));
          p.Show(26), p.Show(27), p.Show(28);
        }
        if (i < n - 1 || closed) {
          const int32_t k = closed && i == n - 1 ? 0 : i;
          const Point outK = mapped((k == i ? current : point(k)).out);
          const XBasePathPoint next = point(k + 1);
          const Point anchorNext = mapped(next.p), inNext = mapped(next.in);
          p.Place(30, 30, outK, p.AngleFromTo(anchorI, outK));
          p.Place(32, 32, anchorNext, kNoDirection);
          p.Place(31, 31, inNext, p.AngleFromTo(anchorNext, inNext));
          p.Show(30);
          if (itsCreatingElement == 0) p.Show(32), p.Show(31);
        }
        itsHandlesPlaced = placedFlag;
      }
      if (p.HasBasePathSpline()) {
        itsHandlesPlaced = 1;
        p.DirectionMarker();
      }
      return;
    }
    case Layout::kTriangle60: {
      const double t = W / (4 * kCutSin60);
      p.Place(11, 11, C, 0);
      const struct {
        int32_t number, kind;
        double rx, ry;
      } rows[6] = {{14, 16, W / 2, -t},     {16, 20, 0, 2 * t},       {17, 17, -W / 2, -t},
                   {18, 18, W / 4, t / 2},  {20, 21, 0, -t},          {21, 19, -W / 4, t / 2}};
      for (const auto& r : rows) {
        const Point at = C + p.R(r.rx, r.ry);
        if (r.number == 16)
          placeKeeping(16, r.kind, at, p.AngleFromTo(C, at));
        else
          p.Place(r.number, r.kind, at, p.AngleFromTo(C, at));
      }
      for (int32_t number : {11, 14, 16, 17, 18, 20, 21}) p.Show(number);
      itsHandlesPlaced = placedFlag;
      return;
    }
    case Layout::kTriangle90: {
      const double h = W / 2;
      p.Place(11, 11, C, 0);
      const struct {
        int32_t number, kind;
        double rx, ry;
      } rows[8] = {{14, 15, -h, h}, {15, 14, h, h}, {16, 16, h, -h}, {17, 17, -h, -h},
                   {18, 20, 0, h},  {19, 18, h, 0}, {20, 21, 0, -h}, {21, 19, -h, 0}};
      for (const auto& r : rows) {
        const Point at = C + p.R(r.rx, r.ry);
        if (r.number == 14)
          placeKeeping(14, r.kind, at, p.AngleFromTo(C, at));
        else
          p.Place(r.number, r.kind, at, p.AngleFromTo(C, at));
      }
      // The corner and the two side middles off the triangle's outline stay
      // hidden.
      for (int32_t number : {11, 14, 16, 17, 20, 21}) p.Show(number);
      itsHandlesPlaced = placedFlag;
      return;
    }
    case Layout::kNone:
      return;
  }
}
