// An element's two pictures: the square preview of the element-cells pane
// and the smaller thumbnail of the layers list. Each is drawn with the
// canvas's drawing code into an offscreen world and kept until something
// changes; invalidation climbs from an element to the containers and the
// layer that show it. The document's thumbnail job runs these on a worker
// thread; the holders keep their own lock.
#include <algorithm>
#include <memory>

#include "colour/PaintStyle.h"
#include "colour/PlatformColorBridge.h"
#include "elements/Element.h"
#include "elements/ElementServices.h"
#include "elements/ElementWalks.h"
#include "geometry/BoundsRect.h"
#include "geometry/CompoundSpline.h"
#include "geometry/PathEmitter.h"
#include "host/Graphics.h"
#include "platform/OffscreenWorld.h"
#include "platform/RectConversions.h"
#include "platform/ThumbnailImage.h"

namespace {

// The grey behind pictures of elements that paint only paper white: black
// lightened by this share.
constexpr double kPaperBackgroundLightening = 0.54;
// A compound path drawn under one of its members.
constexpr double kCompoundUnderlayAlpha = 0.33;
// Draw modes of a picture: the compound path under a member, the rest.
constexpr int32_t kPictureDrawMode = 17;
constexpr int32_t kPictureMemberDrawMode = 16;
// What a picture draws of the spline list: every path.
constexpr int32_t kPictureSelector = 22;

bool IsPresent(const XThumbnailCGImage* holder) { return holder != nullptr && holder->HasImage(); }

bool HasPendingUpdate(const XElement* e) { return e->NeedsUpdate(true, true, true); }

// Black lightened toward white by the share k, opaque.
host::RGBA LightenedBlack(double k) {
  host::RGBA grey{0, 0, 0, 1};
  RGBColorToDoubles(LightenRGBColor(RGBColor16{0, 0, 0}, k), &grey.red, &grey.green, &grey.blue);
  return grey;
}

// Whether the picture gets the grey background that shows a white element.
bool NeedsPaperBackground(const XElement* e) {
  if (e->IsRasterImage() || e->IsLayer()) return false;
  xPaintStyleObject style;
  e->GetEffectivePaintStyle(&style);
  if (!style.PaintsOnlyPaper()) return false;
  if (!e->IsGroup()) return true;
  // A group shows paper white only when its stroke and fill colours are
  // imposed on its members.
  const bool strokeShared = e->GetGroupSharingStrokeColor() || e->SharesStrokeColor();
  const bool fillShared = e->GetGroupSharingFillColor() || e->SharesFillColor();
  return strokeShared && fillShared;
}

void FillWorld(u_XGWorld* world, const host::RGBA& color) {
  u_XGWorldContext* context = world->CreateContext(nullptr);
  if (context == nullptr) return;
  host::GraphicsContext* g = context->GetGraphics();
  g->SaveGState();
  g->SetFillColor(color);
  g->FillRect(host::Rect{0, 0, double(world->GetWidth()), double(world->GetRows())});
  g->RestoreGState();
  u_XGWorld::ReleaseContext(&context);
}

// Renders one picture of the element into its holder (created when
// missing); preview chooses the preview picture, else the list thumbnail.
void RenderPicture(XElement* e, bool preview) {
  const bool background = NeedsPaperBackground(e);
  const int32_t size = preview ? e->GetPreviewImageSize() : e->GetListThumbnailSize();
  if (size <= 0) return;

  const ElementPaneServices& panes = GetElementPaneServices();
  double backingScale = 1;
  if (preview && e->itsCellsPane != nullptr && panes.GetCellsPaneBackingScale != nullptr) {
    backingScale = panes.GetCellsPaneBackingScale(e->itsCellsPane);
  } else if (!preview && e->itsLayersList != nullptr && panes.GetLayersListBackingScale != nullptr) {
    backingScale = panes.GetLayersListBackingScale(e->itsLayersList);
  }
  if (!(backingScale > 0)) backingScale = 1;
  std::unique_ptr<u_XGWorld> world;
  try {
    world = std::make_unique<u_XGWorld>(size, size, kWorldOpaqueRGB, true, backingScale);
  } catch (int) {
    return;  // no memory for the pixels: no picture this time
  }
  world->ClearToBlank();
  XGPane* canvas = e->itsCanvas;
  if (canvas == nullptr) return;

  SharedPointer<XThumbnailCGImage>& holder = preview ? e->PreviewImage : e->ListThumbnail;
  auto keep = [&]() { holder.GetOrMake()->SetFromWorld(world.get(), 0, nullptr); };

  xBoundsRect bounds;
  SetBoundsRectEmpty(&bounds);
  e->UnionStrokeBounds(&bounds, 0);
  XElement* compound = e->IsInsideCompoundPath() ? e->GetTopCompoundPathParent() : nullptr;
  if (compound != nullptr) {
    compound->UnionMembersPaintedBounds(&bounds, compound);
  } else if (e->IsGroup() || e->IsCut()) {
    e->UnionMembersPaintedBounds(&bounds, e);
  }
  if (IsBoundsRectEmpty(&bounds, 0)) {
    keep();  // a blank picture, not a missing one
    return;
  }

  const ElementCanvasServices& services = GetElementCanvasServices();
  if (services.DocumentRectToView == nullptr || services.InitDrawContext == nullptr ||
      services.ReleaseDrawContext == nullptr) {
    return;
  }
  // The bounds fitted into the world, one pixel to spare, and centred.
  const double width = bounds.right - bounds.left;
  const double height = bounds.bottom - bounds.top;
  // A side of no extent leaves the other to decide; bounds of a single
  // point are drawn at their own size rather than at an infinite scale.
  double scale = 1;
  if (width > 0 && height > 0) {
    scale = std::min((world->GetWidth() - 1) / width, (world->GetRows() - 1) / height);
  } else if (width > 0) {
    scale = (world->GetWidth() - 1) / width;
  } else if (height > 0) {
    scale = (world->GetRows() - 1) / height;
  }
  xBoundsRect view = bounds;
  services.DocumentRectToView(canvas, &view, scale);
  IntRect rect;
  BoundsRectToIntRect(&rect, true, view);
  const int32_t across = rect.right - rect.left;
  const int32_t down = rect.bottom - rect.top;
  if (across < down) {
    const int32_t d = (down - across) / 2;
    rect.left -= d;
    rect.right += d;
  } else if (down < across) {
    const int32_t d = (across - down) / 2;
    rect.top -= d;
    rect.bottom += d;
  }

  if (background) FillWorld(world.get(), LightenedBlack(kPaperBackgroundLightening));
  XGDrawContext* context = services.InitDrawContext(canvas, world.get(), rect, preview ? 1 : 2);
  if (context == nullptr) return;
  if (services.SetDrawParams != nullptr) services.SetDrawParams(context, kPictureDrawMode, 1, 100 * scale, canvas);
  PathEmitter* target = services.GetPathTarget != nullptr ? services.GetPathTarget(context) : nullptr;
  host::GraphicsContext* graphics = services.GetGraphics != nullptr ? services.GetGraphics(context) : nullptr;

  int32_t interrupted = 0;
  if (compound != nullptr) {
    if (graphics != nullptr) graphics->SetAlpha(kCompoundUnderlayAlpha);
    interrupted = compound->EmitPaths(target, kOutputScreen, kPictureSelector, true, 0);
    if (graphics != nullptr) graphics->SetAlpha(1);
    if (services.SetDrawParams != nullptr) {
      services.SetDrawParams(context, kPictureMemberDrawMode, 1, 100 * scale, canvas);
    }
  }
  if (interrupted == 0) {
    if (e->IsRasterImage()) {
      interrupted = services.DrawImageElementPixels != nullptr
                        ? services.DrawImageElementPixels(canvas, context, e, preview ? 1 : 0, 1)
                        : 0;
    } else if ((!e->IsGroup() && !e->IsCut()) || e->IsCompoundPath()) {
      interrupted = e->EmitPaths(target, kOutputScreen, kPictureSelector, true, 0);
    } else if (services.DrawElementInContext != nullptr) {
      interrupted = services.DrawElementInContext(context, e, 2, 1);
    }
  }
  services.ReleaseDrawContext(context);
  if (interrupted == 0) keep();
}

}  // namespace

void XElement::RenderPreviewImage() { RenderPicture(this, true); }

void XElement::RenderListThumbnail() { RenderPicture(this, false); }

void XElement::EnsurePreviewImages() {
  if (HasPendingUpdate(this)) return;
  if (IsInsideCompoundPath()) {
    const XElement* outer = GetTopCompoundPathParent();
    if (outer != nullptr && HasPendingUpdate(outer)) return;
  }
  const CDocument* document = GetDocument();
  if (IsPlacedImage()) {
    InvalidateImages(false, true);
  } else {
    InvalidateImages(true, true);
    if (!IsDocumentStopRequested(document)) RenderPreviewImage();
  }
  if (!IsDocumentStopRequested(document)) RenderListThumbnail();
}

void XElement::InvalidateImagesUpwards() {
  if (!IsContainer() && !IsLayer()) InvalidateImages(!IsPlacedImage(), true);
  InvalidatePreviewUpwards();
}

void XElement::InvalidatePreviewUpwards() {
  XElement* e = this;
  // Iterative climb: each step either goes to the group parent or ends at
  // the layer.
  for (int32_t steps = 0; e != nullptr && steps < kMaxLinkWalkSteps; ++steps) {
    if (e->IsContainer() || e->IsLayer()) e->InvalidateImages(true, true);
    if (e->itsGroupParent != nullptr) {
      e = e->itsGroupParent;
    } else if (!e->IsLayer()) {
      XElement* layer = e->GetLayer();
      if (layer == nullptr || layer == e) return;
      layer->InvalidateImages(true, true);
      return;
    } else {
      return;
    }
  }
}

void XElement::InvalidateImagesInLayer() {
  WalkLink(this, &XElement::itsNextDrawn, [](XElement* x) {
    if (x->IsContainer() || x->IsLayer())
      x->InvalidateImages(true, true);
    else
      x->InvalidateImages(!x->IsPlacedImage(), true);
    return true;
  });
}

bool XElement::EnsureThumbnail() {
  const CDocument* document = GetDocument();
  bool ok = true;
  bool first = true;
  WalkLink(this, &XElement::itsNextDrawn, [&](XElement* x) {
    if (!first && IsDocumentStopRequested(document)) {
      ok = false;
      return false;
    }
    first = false;
    if (x->IsContainer() || x->IsLayer()) return true;
    if (HasPendingUpdate(x)) {
      ok = false;
      return false;
    }
    if (!IsPresent(x->ListThumbnail)) x->EnsurePreviewImages();
    if (!IsPresent(x->ListThumbnail)) ok = false;
    return ok;
  });
  return ok;
}

bool XElement::IsPreviewReady() {
  const CDocument* document = GetDocument();
  bool ok = true;
  WalkLink(this, &XElement::itsNextDrawn, [&](XElement* x) {
    if (IsDocumentStopRequested(document)) {
      ok = false;
      return false;
    }
    if (!x->IsContainer() || x->IsLayer()) return true;
    if (!IsPresent(x->ListThumbnail)) x->EnsurePreviewImages();
    ok = IsPresent(x->ListThumbnail);
    return ok;
  });
  if (!ok) return false;
  XElement* layer = GetLayer();
  if (layer == nullptr) return true;
  if (!IsPresent(layer->ListThumbnail)) layer->EnsurePreviewImages();
  return IsPresent(layer->ListThumbnail);
}

bool XElement::IsLayerPreviewReady() {
  XElement* layer = GetLayer();
  if (layer == nullptr) return true;
  const CDocument* document = GetDocument();
  if (!layer->EnsureThumbnail()) return false;
  if (IsDocumentStopRequested(document)) return false;
  return layer->IsPreviewReady();
}

bool XElement::AnyThumbnailMissingUp() const {
  return WalkLink(this, &XElement::itsNextDrawn, [](const XElement* x) {
           return !HasPendingUpdate(x) && IsPresent(x->ListThumbnail);
         }) != nullptr;
}
