// Painting the context's path: the line style by draw mode, the painting
// by draw mode and paint type when the element's path is finished, the
// outline colours of the outline passes, and gradients laid over a path's
// gradient frame. These also run in the document's drawing jobs: each
// changes only the context it is given and reads the canvas's fields.
#include <algorithm>
#include <cmath>

#include "canvas/Canvas.h"
#include "colour/ColorObj.h"
#include "colour/Gradient.h"
#include "colour/Paint.h"
#include "colour/PaintStyle.h"
#include "colour/PlatformColorBridge.h"
#include "document/GodFather.h"
#include "elements/Element.h"
#include "geometry/BoundsRect.h"
#include "output/PathOutput.h"
#include "platform/OffscreenWorld.h"

namespace {

// The miter limit of round joins when the elements' own joins are not used.
constexpr double kScreenMiterLimit = 3.863708;
// The least stroke width of the preview quality levels 1 to 3.
constexpr double kQualityMinimumWidth[4] = {0, 0.5, 0.4, 0.2};
// How much the outline colour of mode 3 and of members is lightened.
constexpr double kMode3Lightening = 0.66;
constexpr double kLightenedOutline = 0.5;

// In these modes DrawContextPath uses the pen's own paints; in the others it works with the
// outline colour or a clip.
bool IsPaintingMode(int32_t mode) {
  return mode == kDrawModePaint || mode == kDrawModePaintMinimumPixel || mode == kDrawModePaintQuality;
}

// The modes whose thin lines may follow the backing scale.
bool IsThinLineMode(int32_t mode) {
  return mode == 4 || mode == 5 || mode == 8 || mode == 9 || mode == 12 || mode == 13;
}

// Worlds of these pixel formats hold grey levels rather than colour.
bool DrawsGrey(const XGDrawContext* ctx) {
  if (ctx->world == nullptr) return false;
  const int32_t format = ctx->world->GetFormat();
  return format == kPixelGray8 || format == kPixelGray8White || format == kPixelGrayAlpha8;
}

void LightenRGB(double rgba[4], double amount) {
  for (int i = 0; i < 3; ++i) rgba[i] += (1 - rgba[i]) * amount;
}

// The paint's colour on screen, or its grey level for a grey world.
host::RGBA PaintColour(const xGradient_or_xColor* paint, bool grey) {
  // The paint itself must not be null, which callers check first. A paint without a colour object
  // comes out opaque black.
  const xColorObj* colour = paint->itsColor;
  if (colour == nullptr) return host::RGBA{0, 0, 0, 1};
  if (grey) {
    double level = 0;
    colour->GetGray(&level);
    return host::RGBA{level, level, level, 1};
  }
  RGBAColor rgba{0, 0, 0, 1};
  colour->GetScreenRGBA(&rgba, false);
  return host::RGBA{rgba.red, rgba.green, rgba.blue, rgba.alpha};
}

host::BlendMode OverprintBlend(const XGDrawContext* ctx, int32_t overprint) {
  return overprint != 0 && ctx->overprintPreview == 1 ? host::BlendMode::kDarken : host::BlendMode::kNormal;
}

host::FillRule RuleOf(const xPaintStyleObject* pen) {
  return pen->itsFillRule == 1 ? host::FillRule::kEvenOdd : host::FillRule::kWinding;
}

// The corner rotated by the angle (degrees) about the centre.
void RotateAbout(double* x, double* y, double cx, double cy, double degrees) {
  const double a = degrees * M_PI / 180;
  // Both offsets are taken before either coordinate is overwritten, as each result needs both.
  // Turning (10, 0) by 90 degrees about (0, 0) gives (0, 10).
  const double dx = *x - cx, dy = *y - cy;
  *x = cx + dx * std::cos(a) - dy * std::sin(a);
  *y = cy + dx * std::sin(a) + dy * std::cos(a);
}

}  // namespace

// The result is the line width set, in the context's pixels, or 0 without a context. No state is
// saved, so the style stays in force for whatever is stroked next.
double XGPane::ApplyLineStyle(XGDrawContext* ctx, const xPaintStyleObject* pen, bool) {
  if (ctx == nullptr || ctx->context == nullptr) return 0;
  host::GraphicsContext* g = ctx->context;
  g->SetShouldAntialias(ctx->antialias == 1);
  const double b = ctx->backingScale;
  const double thickness = pen != nullptr ? std::fabs(pen->itsThickness) : 0;
  // Zoom is a percentage and the sign of the thickness is dropped: 1.5 at zoom 200 and backing
  // scale 2 gives 6 pixels.
  const double scaled = ctx->zoom / 100 * b * thickness;
  double width = 1;
  const int32_t mode = ctx->drawMode;
  if (mode == kDrawModePaint) {
    width = scaled;
  } else if (IsThinLineMode(mode)) {
    width = GetCanvasSettings().widerSelectionOutlines ? b : 1;
  } else if (mode == kDrawModePaintMinimumPixel) {
    // A stroke is kept at least one backing scale wide: 0.3 at zoom 50 and scale 2 comes to 0.3
    // pixels and is raised to 2. Other paint types take exactly that minimum.
    const int32_t type = pen != nullptr ? pen->itsPaintType : kPaintNothing;
    width = type == kPaintStroke || type == kPaintFillAndStroke ? std::max(scaled, b) : b;
  } else if (mode == kDrawModePaintQuality) {
    width = scaled;
    // The range test also guards the table lookup. Any other quality keeps the scaled width, which
    // may be zero.
    if (ctx->quality >= 1 && ctx->quality <= 3) width = std::max(width, kQualityMinimumWidth[ctx->quality]);
  }
  g->SetLineWidth(width);
  if (GetCanvasSettings().elementJoinsAndCaps && pen != nullptr) {
    // A join or cap outside 0 to 2 is not cast, and the context keeps the one it had.
    if (pen->itsLineJoin >= 0 && pen->itsLineJoin <= 2) g->SetLineJoin(static_cast<host::LineJoin>(pen->itsLineJoin));
    if (pen->itsLineCap >= 0 && pen->itsLineCap <= 2) g->SetLineCap(static_cast<host::LineCap>(pen->itsLineCap));
    g->SetMiterLimit(pen->itsMiterLimit);
  } else {
    g->SetLineJoin(host::LineJoin::kRound);
    g->SetLineCap(host::LineCap::kRound);
    g->SetMiterLimit(kScreenMiterLimit);
  }
  return width;
}

// Finishes the path gathered in the context. Past the first test every way out resets the path, so
// it cannot run into the next element's. The graphics state is not saved: a clip made here goes on
// limiting later drawing until the caller restores its own state, and colours and blend mode stay
// set as well.
void XGPane::DrawContextPath(XGDrawContext* ctx, XElement* element, int32_t closed, int32_t kind,
                             const xPaintStyleObject* pen) {
  if (ctx == nullptr || ctx->context == nullptr || !ctx->hasPath) return;
  host::GraphicsContext* g = ctx->context;
  if (pen == nullptr || g->IsPathEmpty()) {
    XGDrawContext::ResetPath(ctx);
    return;
  }
  // Closing first gives the corner where the path began a proper join; left open, a stroke would
  // end there in two caps.
  if (closed != 0) g->ClosePath();
  const bool grey = DrawsGrey(ctx);
  ApplyLineStyle(ctx, pen, true);
  const int32_t mode = ctx->drawMode;
  const int32_t type = pen->itsPaintType;
  const host::RGBA outline{ctx->outlineColor[0], ctx->outlineColor[1], ctx->outlineColor[2], ctx->outlineColor[3]};

  if (!IsPaintingMode(mode)) {
    // A clip paint is stroked like other elements in kDrawModeOutline, but in the remaining
    // non-painting modes it clips, so that what is drawn next is still cut to it.
    if (mode == kDrawModeOutline || type != kPaintClip) {
      g->SetBlendMode(mode == kDrawModeOverlayPainted || mode == kDrawModeOverlayOutline ? host::BlendMode::kDarken
                                                                                          : host::BlendMode::kNormal);
      if (mode >= 2 && mode <= 15) g->SetStrokeColor(outline);
      if ((mode == kDrawModeEditedFirstPainted || mode == kDrawModeEditedFirstOutline) && type == kPaintFill) {
        g->SetFillColor(outline);
        g->FillPath();
      } else {
        g->StrokePath();
      }
    } else {
      g->Clip(RuleOf(pen));
    }
    XGDrawContext::ResetPath(ctx);
    return;
  }

  const xGradient_or_xColor* fill = pen->itsFillPaint;
  const xGradient_or_xColor* stroke = pen->itsStrokePaint;
  auto paintFill = [&] {
    if (fill == nullptr) return;
    if (fill->GetGradientPlacement() != 0) {
      FillPathWithGradient(ctx, element, fill->itsGradient, pen->itsFillRule == 1, false);
    } else if (fill->IsColor()) {
      g->SetFillColor(PaintColour(fill, grey));
      g->FillPath(RuleOf(pen));
    }
  };
  auto paintStroke = [&] {
    // Set here because a separate fill may have left its own blend mode on the context.
    g->SetBlendMode(OverprintBlend(ctx, pen->itsOverprintStroke));
    if (stroke == nullptr) return;
    if (stroke->GetGradientPlacement() != 0) {
      FillPathWithGradient(ctx, element, stroke->itsGradient, false, true);
    } else if (kind != PaintWidthOutline) {
      g->SetStrokeColor(PaintColour(stroke, grey));
      g->StrokePath();
    } else {
      // The emitted path is the outline of the stroke.
      g->SetFillColor(PaintColour(stroke, grey));
      g->FillPath(host::FillRule::kWinding);
    }
  };

  switch (type) {
    case kPaintNothing:
      g->SetBlendMode(host::BlendMode::kNormal);
      g->StrokePath();
      break;
    case kPaintFill:
      g->SetBlendMode(OverprintBlend(ctx, pen->itsOverprintFill));
      paintFill();
      break;
    case kPaintFillAndStroke:
      // One operation has one blend mode, so it serves only when both overprint flags agree. A
      // gradient fill needs a pass of its own and takes the other branch.
      if (pen->itsOverprintStroke == pen->itsOverprintFill && fill != nullptr && fill->IsColor()) {
        // One operation, so that the stroke's inner half covers the fill.
        g->SetBlendMode(OverprintBlend(ctx, pen->itsOverprintFill));
        if (stroke != nullptr && stroke->IsColor()) g->SetStrokeColor(PaintColour(stroke, grey));
        g->SetFillColor(PaintColour(fill, grey));
        g->FillAndStrokePath(RuleOf(pen));
      } else {
        g->SetBlendMode(OverprintBlend(ctx, pen->itsOverprintFill));
        // Filling consumes the path; the stroke takes it again.
        const host::Path path = stroke != nullptr ? g->CopyPath() : host::Path();
        paintFill();
        if (stroke != nullptr) {
          g->BeginPath();
          g->AddPath(path);
          paintStroke();
        }
      }
      break;
    case kPaintStroke:
    case kPaintOutline:
      paintStroke();
      break;
    case kPaintClip:
      g->Clip(RuleOf(pen));
      break;
    case kPaintSeparateStroke:
      // A clipping mask of this kind clips with the non-zero rule whatever
      // its fill rule.
      g->Clip(host::FillRule::kWinding);
      break;
    default:
      break;
  }
  XGDrawContext::ResetPath(ctx);
}

// Opaque black is the starting colour and remains for role 0, and for roles 1, 2 and 4 when the
// layer is null, is no XGodFather or has no such colour to give. Lightening comes last, so role 3
// yields a grey of 0.66, or 0.83 with lighten set.
void XGPane::GetOutlineColor(double rgba[4], const XElement* layer, int32_t role, bool lighten) const {
  rgba[0] = rgba[1] = rgba[2] = 0;
  rgba[3] = 1;
  const auto* godFather = dynamic_cast<const XGodFather*>(layer);
  if (role == 3) {
    LightenRGB(rgba, kMode3Lightening);
  } else if (role != 0 && godFather != nullptr) {
    xColorObj colour;
    bool got = true;
    if (role == 1)
      got = godFather->GetLayerSelectionColor(&colour);
    else if (role == 2)
      got = godFather->GetLayerLiveColor(&colour);
    else if (role == 4)
      got = godFather->GetLayerSecondarySelectionColor(&colour);
    if (got) {
      RGBAColor screen{0, 0, 0, 1};
      colour.GetScreenRGBA(&screen, false);
      rgba[0] = screen.red, rgba[1] = screen.green, rgba[2] = screen.blue, rgba[3] = screen.alpha;
    }
  }
  if (lighten) LightenRGB(rgba, kLightenedOutline);
}

// The gradient is stretched over a frame while the path or its stroke limits where it shows. With
// an element the frame comes from the gradient's page bounds or the element's measured bounds, and
// an empty frame paints nothing; without one it is the page inside the margin.
void XGPane::FillPathWithGradient(XGDrawContext* ctx, XElement* element, const xGradientObj* gradient, bool evenOdd,
                                  bool stroke) {
  if (ctx == nullptr || ctx->context == nullptr || gradient == nullptr) return;
  host::GraphicsContext* g = ctx->context;
  const double z = ctx->zoom, b = ctx->backingScale;
  double x0, y0, x1, y1;
  if (element != nullptr) {
    xBoundsRect frame;
    SetBoundsRectEmpty(&frame);
    if (gradient->itsIsPageRelative != 0) {
      gradient->GetPageBounds(&frame);
    } else {
      double angle = 0;
      if (gradient->itsType == kGradientLinear && std::isfinite(gradient->itsAngle)) {
        // Brings the angle into -180 to 180: 270 becomes -90, and 720 becomes 0 and so takes the
        // plain bounds. The finite test above matters because fmod of an infinity is NaN, which
        // would spoil the whole frame.
        angle = std::fmod(gradient->itsAngle, 360.0);
        if (angle > 180) angle -= 360;
        if (angle < -180) angle += 360;
      }
      // A member of a compound path is measured by its topmost compound path, so that one gradient
      // runs across all the members instead of starting afresh in each.
      const XElement* compound = element->IsCompoundPath() ? element : element->GetTopCompoundPathParent();
      if (compound != nullptr) {
        if (!stroke)
          angle == 0 ? compound->UnionMembersSplineBounds(&frame, compound)
                     : compound->UnionMembersRotatedPathBounds(&frame, compound, angle);
        else
          angle == 0 ? compound->UnionMembersPaintedBounds(&frame, compound)
                     : compound->UnionMembersRotatedStrokeBounds(&frame, compound, angle);
      } else if (!stroke) {
        angle == 0 ? element->UnionSplineBounds(&frame) : element->UnionRotatedPathBounds(&frame, 0, angle);
      } else {
        angle == 0 ? element->UnionStrokeBounds(&frame, 0) : element->UnionRotatedStrokeBounds(&frame, 0, angle);
      }
      if (angle != 0 && !IsBoundsRectEmpty(&frame, 0)) {
        // The rectangle measured in the turned frame, its corners turned back.
        const double cx = (frame.left + frame.right) / 2, cy = (frame.top + frame.bottom) / 2;
        // The centre is fixed before either corner moves, so the two stay opposite each other. A
        // frame from (0, 0) to (4, 2) turned by 90 degrees about (2, 1) has its corners at (3, -1)
        // and (1, 3).
        double lx = frame.left, ty = frame.top, rx = frame.right, by = frame.bottom;
        RotateAbout(&lx, &ty, cx, cy, angle);
        RotateAbout(&rx, &by, cx, cy, angle);
        frame = xBoundsRect{ty, lx, by, rx};
      }
    }
    if (IsBoundsRectEmpty(&frame, 0)) return;
    DocumentToContext(&x0, &y0, ctx, frame.left, frame.top, z, b);
    DocumentToContext(&x1, &y1, ctx, frame.right, frame.bottom, z, b);
  } else {
    // The frame is laid evenly round the document's origin: a canvas 800 wide with a margin of 50
    // gives w = 350, so it runs from -350 to 350.
    const double w = itsCanvasWidth / 2 - itsPageMargin, h = itsCanvasHeight / 2 - itsPageMargin;
    DocumentToContext(&x0, &y0, ctx, -w, -h, z, b);
    DocumentToContext(&x1, &y1, ctx, w, h, z, b);
  }
  const host::Rect rect{x0, y0, x1 - x0, y1 - y0};
  const bool objectMode = element != nullptr;
  if (stroke) {
    // The gradient shows through the stroke's area only.
    g->BeginStrokeMaskedPainting();
    // The rectangle spans all that the current clip lets through, leaving the stroke mask alone to
    // shape the result. The mask must be ended afterwards, or later drawing would be held to it
    // too.
    g->AddRect(g->GetClipBoundingBox());
    gradient->Draw(rect, objectMode, g, 0, nullptr);
    g->EndStrokeMaskedPainting();
  } else {
    gradient->Draw(rect, objectMode, g, evenOdd ? 1 : 0, nullptr);
  }
}
