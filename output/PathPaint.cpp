// Paint emission: how the paths just written are painted, in the operator
// vocabulary of Illustrator 8 text and of PDF page content. The PDF operators
// name resources that the PDF writer defines: the graphics states "/GSNn",
// "/GSNy", "/GSYn" and "/GSYy" (capital: stroke overprint, small: fill
// overprint), the separation spaces "/CS<i>" and the shadings "/Sh<i>".
#include <cmath>
#include <numbers>

#include "colour/ColorObj.h"
#include "colour/Gradient.h"
#include "colour/Paint.h"
#include "colour/PaintStyle.h"
#include "elements/Element.h"
#include "foundation/FileReader.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"
#include "geometry/BoundsRect.h"
#include "host/Graphics.h"
#include "output/PathOutput.h"

// Turns a paint style into the operators that paint the path already written to the stream, as
// Illustrator text or PDF content; on the screen the pane paints instead. EmitPaint works out the
// boxes that gradients span, then writes overprint, pen, and the colours and painting or clipping
// operator of the paint type. The colour and gradient writers share the target's stream, settings
// and export lists, where they look up the names the output refers to. Some brackets span methods:
// WriteShading closes the PDF state that EmitPaint saves, and EmitPaint ends the Illustrator
// gradient that WriteGradientInstance begins.
struct PathOutputTarget::GradientBox {
  host::Rect rect{};
  bool marked = false;  // worked out from the element (not the page)
};

namespace {

constexpr double kDegrees = std::numbers::pi / 180.0;

// Sorts the edges first, so width and height come out non-negative whichever way the bounds run:
// left 10, right 4, top 20, bottom 5 give x 4, y 5, width 6, height 15.
host::Rect RectOf(const xBoundsRect& b) {
  const double left = std::fmin(b.left, b.right), right = std::fmax(b.left, b.right);
  const double low = std::fmin(b.top, b.bottom), high = std::fmax(b.top, b.bottom);
  return host::Rect{left, low, right - left, high - low};
}

// The two corners of the rectangle turned by the angle (degrees) about its
// centre, and the rectangle they span.
host::Rect RotateRectCornersAboutCentre(const host::Rect& r, double degrees) {
  const double a = degrees * kDegrees, c = std::cos(a), s = std::sin(a);
  const double cx = r.x + r.width / 2, cy = r.y + r.height / 2;
  auto turn = [&](double x, double y) {
    const double dx = x - cx, dy = y - cy;
    return host::Point{cx + dx * c - dy * s, cy + dx * s + dy * c};
  };
  const host::Point p = turn(r.x, r.y), q = turn(r.x + r.width, r.y + r.height);
  return host::Rect{std::fmin(p.x, q.x), std::fmin(p.y, q.y), std::fabs(q.x - p.x), std::fabs(q.y - p.y)};
}

// The compound path an element belongs to: its outermost compound-path
// parent, else itself when it is one, else none.
const XElement* CompoundPathOf(const XElement* element) {
  if (const XElement* top = element->GetTopCompoundPathParent()) return top;
  return element->IsCompoundPath() ? element : nullptr;
}

// The gradient angle reduced into -180..180 for a linear gradient; 0 for a
// radial one.
double BoxAngle(const xGradientObj* g) {
  if (g->itsType != kGradientLinear) return 0;
  double a = g->itsAngle;
  while (a > 180) a -= 360;
  while (a < -180) a += 360;
  return a;
}

// Height over width of the page or object size stored in the gradient, as its page-relative flag
// says; 200 wide and 100 high gives 0.5. A size that is not positive gives 1, a plain circle, so
// the result can be divided by, as WriteGradientInstance does.
double RadialAspect(const xGradientObj* g) {
  const double w = g->itsIsPageRelative ? g->itsPageWidth : g->itsObjectWidth;
  const double h = g->itsIsPageRelative ? g->itsPageHeight : g->itsObjectHeight;
  return w > 0 && h > 0 ? h / w : 1;
}

}  // namespace

// With the replacement setting on, no paint counts as a gradient here; IsColorPaint then accepts
// it and WriteColor makes the spot. A paint may satisfy both tests when it holds a colour and a
// gradient, which is why EmitPaint asks for the gradient first.
bool PathOutputTarget::IsGradientPaint(const xGradient_or_xColor* paint) const {
  return paint && paint->itsGradient && !itsSettings.replaceGradientsWithSpots;
}

bool PathOutputTarget::IsColorPaint(const xGradient_or_xColor* paint) const {
  return paint && (paint->itsColor || (paint->itsGradient && itsSettings.replaceGradientsWithSpots));
}

// Needs a non-null paint, which EmitPaint checks before calling.
void PathOutputTarget::ComputeGradientBoxes(XElement* owner, PathOutputMode mode,
                                            const xPaintStyleObject* paint, GradientBox* fillBox,
                                            GradientBox* strokeBox) const {
  double pageWidth = 0, pageHeight = 0;
  GetPageSize(&pageWidth, &pageHeight);
  // The document's origin is the page centre, so a 600 by 800 page starts at (-300, -400). Both
  // boxes begin as this unmarked page and keep it when the paint has no gradient.
  const host::Rect page{-pageWidth / 2, -pageHeight / 2, pageWidth, pageHeight};
  fillBox->rect = strokeBox->rect = page;
  fillBox->marked = strokeBox->marked = false;
  if (!owner) return;
  if (!itsSettings.replaceGradientsWithSpots) {
    // Members of a compound path take their box from the whole compound, so that one gradient runs
    // across all of them instead of starting anew in each.
    const XElement* compound = CompoundPathOf(owner);
    auto work = [&](const xGradient_or_xColor* p, bool stroke, GradientBox* box) {
      if (!p || !p->itsGradient) return;
      const xGradientObj* g = p->itsGradient;
      xBoundsRect b;
      SetBoundsRectEmpty(&b);
      if (g->itsIsPageRelative) {
        g->GetPageBounds(&b);
        box->rect = RectOf(b);
      } else {
        const double theta = BoxAngle(g);
        // An exact comparison is enough: it only picks the plain bounds for unturned gradients.
        // The fill is measured on the path itself, the stroke on its painted extent.
        if (theta == 0) {
          if (compound)
            stroke ? compound->UnionMembersPaintedBounds(&b, compound)
                   : compound->UnionMembersSplineBounds(&b, compound);
          else
            stroke ? owner->UnionStrokeBounds(&b, 0) : owner->UnionSplineBounds(&b);
          box->rect = RectOf(b);
        } else {
          if (compound)
            stroke ? compound->UnionMembersRotatedStrokeBounds(&b, compound, theta)
                   : compound->UnionMembersRotatedPathBounds(&b, compound, theta);
          else
            stroke ? owner->UnionRotatedStrokeBounds(&b, 0, theta)
                   : owner->UnionRotatedPathBounds(&b, 0, theta);
          // The bounds were measured for the angle theta; turning their diagonal by the same angle
          // gives the box handed to the gradient's geometry.
          box->rect = RotateRectCornersAboutCentre(RectOf(b), theta);
        }
      }
      box->marked = true;
    };
    work(paint->itsFillPaint, false, fillBox);
    work(paint->itsStrokePaint, true, strokeBox);
  }
  // PDF path points are moved by half the page, so the boxes must move with them or the shading
  // would miss its path. On a 600 by 800 page a box at (-100, 50) goes to (200, 450).
  if (mode == PathOutPDF) {
    for (GradientBox* box : {fillBox, strokeBox}) {
      box->rect.x += pageWidth / 2;
      box->rect.y += pageHeight / 2;
    }
  }
}

void PathOutputTarget::EmitPaint(XElement* owner, int32_t closed, PathPaintKind kind, PathOutputMode mode,
                                 const xPaintStyleObject* paint) {
  // The pane gets the paint kind and pen unchanged; none of the steps below apply to the screen.
  if (mode == PathOutScreen) {
    if (itsPane) itsPane->DrawContextPath(owner, closed, kind, paint);
    return;
  }
  XFileReader* s = itsStream;
  if (!s || !paint) return;
  const bool ai = mode == PathOutIllustrator;
  const int32_t type = paint->itsPaintType;
  const double fillRule = std::fabs(double(paint->itsFillRule));

  GradientBox fillBox, strokeBox;
  ComputeGradientBoxes(owner, mode, paint, &fillBox, &strokeBox);

  // Overprint.
  const double overStroke = std::fabs(double(paint->itsOverprintStroke));
  const double overFill = std::fabs(double(paint->itsOverprintFill));
  switch (type) {
    case kPaintNothing:
      if (!ai) PSWriteCString("/GSNn gs\r", s);
      break;
    case kPaintStroke:
      if (ai) {
        PSWriteNumberOp("R", s, overStroke);
        // A width outline is a stroke painted by a fill operator, so the stroke's overprint must
        // also be set as fill overprint. The PDF branch does the same by choosing /GSNy for an
        // outline and /GSYn for a real stroke.
        if (kind == PaintWidthOutline) PSWriteNumberOp("O", s, overStroke);
      } else if (paint->itsOverprintStroke == 0) {
        PSWriteCString("/GSNn gs\r", s);
      } else {
        PSWriteCString(kind == PaintWidthOutline ? "/GSNy gs\r" : "/GSYn gs\r", s);
      }
      break;
    case kPaintFill:
      if (ai)
        PSWriteNumberOp("O", s, overFill);
      else
        PSWriteCString(paint->itsOverprintFill == 0 ? "/GSNn gs\r" : "/GSNy gs\r", s);
      break;
    case kPaintFillAndStroke:
      if (ai) {
        PSWriteNumberOp("R", s, overStroke);
        PSWriteNumberOp("O", s, overFill);
      } else {
        // The name is put together from both flags, stroke first: stroke overprint on and fill
        // overprint off gives /GSYn.
        PSWriteCString("/GS", s);
        PSWriteCString(paint->itsOverprintStroke != 0 ? "Y" : "N", s);
        PSWriteCString(paint->itsOverprintFill != 0 ? "y" : "n", s);
        PSWriteCString(" gs\r", s);
      }
      break;
    default:
      break;
  }

  // The pen.
  PSWriteNumberOp("w", s, kind == PaintWidthOutline ? 0 : std::fabs(paint->itsThickness));
  PSWriteNumberOp("i", s, std::fabs(paint->itsFlatness));
  if (ai) PSWriteNumberOp("D", s, std::fabs(double(paint->itsFlag)));
  PSWriteNumberOp("j", s, std::fabs(double(paint->itsLineJoin)));
  PSWriteNumberOp("J", s, std::fabs(double(paint->itsLineCap)));
  PSWriteNumberOp("M", s, std::fabs(paint->itsMiterLimit));

  const xGradient_or_xColor* stroke = paint->itsStrokePaint;
  const xGradient_or_xColor* fill = paint->itsFillPaint;
  // A gradient fill in PDF: clipped by the path, shaded, the state restored.
  auto pdfGradientFill = [&]() {
    PSWriteCString("q\r", s);
    PSWriteCString(paint->itsFillRule == 0 ? "W " : "W* ", s);
    PSWriteCString("n\r", s);
    WriteShading(fill->itsGradient, fillBox);
  };

  switch (type) {
    case kPaintNothing:
      if (ai) {
        PSWriteNumberOp("XR", s, fillRule);
        PSWriteCString(closed ? "N\r" : "n\r", s);
      } else {
        if (closed) PSWriteCString("h ", s);
        PSWriteCString("n\r", s);
      }
      break;

    case kPaintStroke:
      // Outlines take the nonzero rule whatever the path's own fill rule, because places where an
      // outline overlaps itself could turn into holes under the even-odd rule.
      if (ai) PSWriteNumberOp("XR", s, kind == PaintWidthOutline ? 0 : fillRule);
      // A gradient stroke is painted through the area of the path just written, by filling in
      // Illustrator and by clipping in PDF, without a stroke operator. That area has the stroke's
      // shape when the width outline was emitted.
      if (IsGradientPaint(stroke)) {
        if (ai) {
          WriteGradientInstance(stroke->itsGradient, strokeBox);
          PSWriteCString("f\r", s);
          PSWriteNumberOp("BB", s, 0);
        } else {
          PSWriteCString("q\r", s);
          PSWriteCString("W ", s);
          PSWriteCString("n\r", s);
          WriteShading(stroke->itsGradient, strokeBox);
        }
      } else if (IsColorPaint(stroke)) {
        if (kind == PaintWidthOutline) {
          // The stroke's colour is set as the fill colour here, since f paints with the fill
          // colour.
          WriteColor(stroke, false, mode);
          PSWriteCString("f\r", s);
        } else {
          WriteColor(stroke, true, mode);
          // With PaintPenOnly the colour is set but the path stays unpainted, leaving the stroke
          // operator to the caller.
          if (kind != PaintPenOnly) PSWriteCString(closed ? "s\r" : "S\r", s);
        }
      }
      break;

    case kPaintFill:
      if (ai) PSWriteNumberOp("XR", s, fillRule);
      if (IsGradientPaint(fill)) {
        if (ai) {
          WriteGradientInstance(fill->itsGradient, fillBox);
          PSWriteCString(closed ? "f\r" : "F\r", s);
          PSWriteNumberOp("BB", s, 0);
        } else {
          pdfGradientFill();
        }
      } else if (IsColorPaint(fill)) {
        WriteColor(fill, false, mode);
        // Illustrator has separate letters for closed and open paths and took its fill rule from
        // XR above. PDF closes open subpaths itself when filling, so there only the fill rule
        // picks the operator.
        if (ai)
          PSWriteCString(closed ? "f\r" : "F\r", s);
        else
          PSWriteCString(paint->itsFillRule == 0 ? "f\r" : "f*\r", s);
      }
      break;

    case kPaintFillAndStroke:
      if (ai) PSWriteNumberOp("XR", s, fillRule);
      if (IsColorPaint(stroke)) WriteColor(stroke, true, mode);
      if (IsGradientPaint(fill)) {
        if (ai) {
          WriteGradientInstance(fill->itsGradient, fillBox);
          PSWriteCString(closed ? "b\r" : "B\r", s);
          // Ends the gradient instance with 2 for a closed path and 1 for an open one, where the
          // fill-only case writes 0.
          PSWriteNumberOp("BB", s, closed ? 2 : 1);
        } else {
          pdfGradientFill();
        }
      } else if (IsColorPaint(fill)) {
        WriteColor(fill, false, mode);
        // Illustrator has the fill rule from XR already, so b and B serve both rules; PDF needs
        // the starred forms for a non-zero rule.
        if (ai || paint->itsFillRule == 0)
          PSWriteCString(closed ? "b\r" : "B\r", s);
        else
          PSWriteCString(closed ? "b*\r" : "B*\r", s);
      }
      break;

    // Both types turn the path into a clip and set no colour. Type 5 ignores the path's fill rule:
    // with a rule of 1, PDF gets W* for type 4 but W for type 5. The closing n ends the path
    // unpainted, so that the clip takes effect.
    case 4:
    case 5:
      if (ai) {
        PSWriteNumberOp("XR", s, type == 5 ? 0 : fillRule);
        PSWriteCString(closed ? "h " : "H ", s);
        PSWriteCString("W ", s);
      } else {
        if (closed) PSWriteCString("h ", s);
        PSWriteCString(paint->itsFillRule == 1 && type == 4 ? "W* " : "W ", s);
      }
      PSWriteCString("n\r", s);
      break;

    default:
      break;
  }
}

void PathOutputTarget::WriteColor(const xGradient_or_xColor* paint, bool stroke, PathOutputMode mode) {
  XFileReader* s = itsStream;
  xColorObj color;
  // All conversions below work on this local copy. Their order matters: replacement first, then
  // Lab, then the PDF spot check, because the switch picks its operators by the final model and
  // spot flag.
  paint->CopyColorTo(&color);
  if (paint->itsGradient && itsSettings.replaceGradientsWithSpots) {
    // The replacement spot is made from the listed gradient, so that every
    // use of one gradient names the same ink; a colour of that spot name in
    // the used colours then stands for it.
    const xGradientObj* listed = paint->itsGradient->FindEqualInList(itsLists.usedGradients);
    (listed ? listed : paint->itsGradient)->MakeReplacementSpot(&color);
    if (const xColorObj* used = FindColorWithSpotName(&color, itsLists.usedColors)) color.CopyFrom(used);
  }
  // The switch writes no line for Lab, so such a colour has to become a device colour first.
  if (color.itsModel == kColorModelLab) color.ConvertLabToDevice(true);

  const bool ai = mode == PathOutIllustrator;
  // A PDF names a spot by its Separation space among the used colours; a spot
  // missing there has no space to name and is painted in its process values.
  if (!ai && color.itsIsSpot && color.FindSpotIndexInList(itsLists.usedColors) < 1) color.ConvertSpotToProcess();
  const double* c = color.itsComponents;
  const double tint = color.itsTint;
  // Writes the leading components; in process colours the last one goes out together with its
  // operator, so CMYK asks for 3 and adds the fourth with K or k.
  auto numbers = [&](int32_t count) {
    for (int32_t i = 0; i < count; ++i) PSWriteNumber(1, s, std::fabs(c[i]));
  };
  // Reached only with the spot among the used colours, as others were converted above. Index 3
  // with tint 0.75 selects /CS3 and then sets 0.75 as its component.
  auto pdfSpot = [&]() {
    PSWriteCString("/CS", s);
    PSWriteNumber(1, s, color.FindSpotIndexInList(itsLists.usedColors));
    PSWriteCString(stroke ? "CS " : "cs ", s);
    PSWriteNumberOp(stroke ? "SCN" : "scn", s, std::fabs(tint));
  };
  auto spotName = [&]() {
    PSWriteStringHandler(color.itsSpotName, s, kPSStringLimit);
    PSWriteCString(" ", s);
  };
  switch (color.itsModel) {
    case kColorModelCMYK:
      if (!color.itsIsSpot) {
        numbers(3);
        PSWriteNumberOp(stroke ? "K" : "k", s, std::fabs(c[3]));
      } else if (ai) {
        numbers(4);
        spotName();
        // Illustrator output gets the tint inverted, so 0.75 is written as 0.25, while PDF gets it
        // as it is.
        PSWriteNumberOp(stroke ? "X" : "x", s, std::fabs(1 - tint));
      } else {
        pdfSpot();
      }
      break;
    case kColorModelRGB:
      if (!color.itsIsSpot) {
        numbers(2);
        if (ai)
          PSWriteNumberOp(stroke ? "XA" : "Xa", s, std::fabs(c[2]));
        else
          PSWriteNumberOp(stroke ? "RG" : "rg", s, std::fabs(c[2]));
      } else if (ai) {
        numbers(3);
        spotName();
        PSWriteNumber(1, s, std::fabs(1 - tint));
        PSWriteNumberOp(stroke ? "XX" : "Xx", s, 1);
      } else {
        pdfSpot();
      }
      break;
    case kColorModelGray:
      // The grey level sits in the fourth component, the slot that holds black in the CMYK case.
      PSWriteNumberOp(stroke ? "G" : "g", s, std::fabs(c[3]));
      break;
    default:  // still Lab: no colour line
      break;
  }
}

// The caller must have saved the state and set the clip, because the Q written here undoes both
// the clip and the matrix.
void PathOutputTarget::WriteShading(const xGradientObj* g, const GradientBox& box) {
  XFileReader* s = itsStream;
  double m[6];
  if (g->itsType == kGradientLinear) {
    host::Point p0, p1;
    g->GetLinearAxis(box.rect, box.marked, &p0, &p1);
    const double dx = p1.x - p0.x, dy = p1.y - p0.y;
    // Maps (0, 0) to the start of the axis and (1, 0) to its end, with a second axis of equal
    // length at right angles. From (100, 50) to (300, 50) the matrix is 200 0 0 -200 100 50.
    m[0] = dx, m[1] = dy, m[2] = dy, m[3] = -dx, m[4] = p0.x, m[5] = p0.y;
  } else {
    const double aspect = RadialAspect(g);
    const double phi = g->itsAngle * kDegrees;
    host::Point c;
    double r = 0;
    g->GetRadialGeometry(box.rect, &c, &r);
    // Maps the unit circle to an ellipse about the centre, turned by the gradient's angle, with
    // its second axis scaled by the aspect. Radius 100, aspect 0.5 and angle 0 give half axes of
    // 100 and 50.
    m[0] = r * std::cos(phi), m[1] = r * std::sin(phi), m[2] = -r * std::sin(phi) * aspect;
    m[3] = aspect * std::cos(phi) * r, m[4] = c.x, m[5] = c.y;
  }
  if (g->IndexInList(itsLists.usedGradients) < 1) {
    // A gradient missing from the used gradients has no shading to name: the
    // clipped area is filled with its middle colour in process values.
    xColorObj middle;
    g->GetColorAt(&middle, false, 0.5);
    double c = 0, mg = 0, y = 0, k = 0;
    middle.GetCMYK(&c, &mg, &y, &k);
    PSWriteNumber(1, s, std::fabs(c));
    PSWriteNumber(1, s, std::fabs(mg));
    PSWriteNumber(1, s, std::fabs(y));
    PSWriteNumberOp("k", s, std::fabs(k));
    // Filling the whole box is enough, since the clip set by the caller cuts it to the path's
    // shape.
    PSWriteNumber(1, s, box.rect.x);
    PSWriteNumber(1, s, box.rect.y);
    PSWriteNumber(1, s, box.rect.width);
    PSWriteNumberOp("re", s, box.rect.height);
    PSWriteCString("f\rQ\r", s);
    return;
  }
  for (int32_t i = 0; i < 5; ++i) PSWriteNumber(1, s, m[i]);
  PSWriteNumberOp("cm", s, m[5]);
  // BX and EX mark a compatibility section, in which a reader that does not know the sh operator
  // skips it without an error.
  PSWriteCString("BX /Sh", s);
  PSWriteNumber(1, s, g->IndexInList(itsLists.usedGradients));
  PSWriteCString("sh EX Q\r", s);
}

// Leaves the gradient instance open: the caller writes the painting operator next and then BB,
// which ends it.
void PathOutputTarget::WriteGradientInstance(const xGradientObj* g, const GradientBox& box) {
  XFileReader* s = itsStream;
  const bool radial = g->itsType != kGradientLinear;
  PSWriteCString("Bb\r", s);
  if (radial) PSWriteCString("0 0 0 0 Bh\r", s);
  PSWriteCString("1 ", s);
  // The search is by equality, so the name written is that of the listed gradient, which the
  // gradient definitions go by, and not that of this copy.
  const xGradientObj* listed = g->FindEqualInList(itsLists.usedGradients);
  if (listed) {
    PSWriteStringHandler(listed->itsName, s, kPSStringLimit);
  } else {
    PSWriteEscapedText("Unknown Gradient", true, true, s, kPSStringLimit);
  }
  PSWriteCString(" ", s);
  if (!radial) {
    host::Point p0, p1;
    g->GetLinearAxis(box.rect, box.marked, &p0, &p1);
    PSWriteNumber(1, s, p0.x);
    PSWriteNumber(1, s, p0.y);
    PSWriteNumber(1, s, g->itsAngle);
    // The axis is given as start, angle and length, with an identity matrix after it: from (100,
    // 50) to (130, 90) the length is 50.
    PSWriteNumber(1, s, std::hypot(p1.x - p0.x, p1.y - p0.y));
    PSWriteCString("1 0 0 1 0 0 ", s);
  } else {
    const double aspect = RadialAspect(g);
    const double phi = g->itsAngle * kDegrees, cs = std::cos(phi), sn = std::sin(phi);
    host::Point c;
    double r = 0;
    g->GetRadialGeometry(box.rect, &c, &r);
    // The centre is turned back by the angle and its y divided by the aspect, so it is given in
    // the gradient's own unturned, circular space. At angle 0 and aspect 0.5, a centre of (100,
    // 50) is written as (100, 100).
    PSWriteNumber(1, s, c.x * cs + c.y * sn);
    PSWriteNumber(1, s, (c.y * cs - c.x * sn) / aspect);
    PSWriteNumber(1, s, g->itsAngle);
    PSWriteNumber(1, s, r);
    PSWriteNumber(1, s, cs);
    PSWriteNumber(1, s, -sn);
    PSWriteNumber(1, s, sn * aspect);
    PSWriteNumber(1, s, aspect * cs);
    // Both offsets vanish for an unturned circle: angle 0 and aspect 1 make each bracket 0.
    PSWriteNumber(1, s, ((1 - cs) - sn * aspect) * 8191);
    PSWriteNumber(1, s, ((sn + 1) - aspect * cs) * 8191);
  }
  PSWriteCString("Bg\r", s);
}
