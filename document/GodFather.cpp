/*
 * Implements a layer as an element that paints nothing itself and keeps its switches, colours and
 * name in a separately owned information object. Getters and setters forward to that object and
 * cope with its absence. Calls that concern the layer's contents go down one of two paths: the
 * drawing chain from its first element, or the list of its dependants. The two caches and the
 * thumbnail go through the drawing services, which can be absent and are asked for at each use.
 * Thumbnail drawing gathers the painted bounds, fits them into an offscreen world and has the
 * layer composed there.
 */
#include "document/GodFather.h"

#include <cstring>
#include <memory>

#include "document/Doc.h"
#include "document/LayerInfo.h"
#include "document/LayerPictures.h"
#include "elements/ElementTrees.h"
#include "elements/Recalc.h"
#include "foundation/Numbers.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"

SPIRELLE_REGISTER_CLASS(XGodFather, XElement)

namespace {

// Deletes a world of the drawing services when the scope ends.
class WorldScope {
 public:
  WorldScope(LayerPictures* pictures, u_XGWorld* world) : itsPictures(pictures), itsWorld(world) {}
  // Runs on every return after the scope is made, also right after SetListThumbnail, so that call
  // must be finished with the world when it returns.
  ~WorldScope() {
    if (itsWorld != nullptr) itsPictures->DeleteWorld(itsWorld);
  }
  // A copy would delete the same world a second time.
  WorldScope(const WorldScope&) = delete;
  WorldScope& operator=(const WorldScope&) = delete;

 private:
  LayerPictures* itsPictures;
  u_XGWorld* itsWorld;
};

}  // namespace

// An odd difference leaves the result one pixel short of square. A view of top 0.4, left 10.2,
// bottom 20.5, right 15.1 becomes 0, 10, 21, 16, so 6 wide and 21 high; half of 15 is 7, giving
// left 3 and right 23, a width of 20.
IntRect SquareThumbnailRect(const xBoundsRect& view) {
  IntRect r;
  r.top = RoundByMode(2, view.top);
  r.left = RoundByMode(2, view.left);
  r.bottom = RoundByMode(3, view.bottom);
  r.right = RoundByMode(3, view.right);
  // Widened before subtracting, since the distance between two 32-bit edges may not fit in 32
  // bits.
  const int64_t width = int64_t{r.right} - r.left;
  const int64_t height = int64_t{r.bottom} - r.top;
  if (height > width) {
    const auto half = static_cast<int32_t>((height - width) / 2);
    r.left -= half;
    r.right += half;
  } else if (width > height) {
    const auto half = static_cast<int32_t>((width - height) / 2);
    r.top -= half;
    r.bottom += half;
  }
  return r;
}

XGodFather::XGodFather() {
  // The element part is built; should the rest fail, the element's own
  // destructor runs as the exception leaves this constructor.
  CreateLayerInfo();
}

// Both caches go first, while the layer is still whole; the element part is destroyed after this
// body.
XGodFather::~XGodFather() {
  XGodFather::DeleteLayerCacheA();
  XGodFather::DeleteLayerCacheB();
  delete itsLayerInfo;
  itsLayerInfo = nullptr;
}

// ---------------------------------------------------------------------------
// Overrides of the element's operations.

void XGodFather::CopyParametersFrom(const XElement* other, int32_t copyMode) {
  XElement::CopyParametersFrom(other, copyMode);
  CopyLayerFrom(other);
}

bool XGodFather::IsLayerVisible() const { return itsLayerInfo != nullptr && itsLayerInfo->IsVisible() != 0; }

// Without layer information the layer counts as locked, just as it counts as not visible.
bool XGodFather::IsLayerLocked() const { return !IsLayerEnabled(); }

CDocument* XGodFather::GetDocument() const { return itsDocument; }

bool XGodFather::IsLayer() const { return true; }

void XGodFather::DrawListRowsInRange(const XElement* first, const XElement* last, bool* started, bool* done,
                                     XGDrawContext* context) const {
  if (started == nullptr || done == nullptr || *done) return;
  // The chain comes before the layer's own row, so a range can start at one of its elements and
  // end at the layer itself.
  if (IsLayerExpanded() && itsNextDrawn != nullptr)
    itsNextDrawn->DrawListRowsInRange(first, last, started, done, context);
  if (first == this && !*started) *started = true;
  DrawLayersListRowIfShown(context);
  // Tested after the start, so a range whose first and last element are both this layer opens and
  // closes in this one call.
  if (last == this && *started) *done = true;
}

XElement* XGodFather::UsesColor(const xGradient_or_xColor*, const XElement*, int32_t*, int32_t) { return nullptr; }

XElement* XGodFather::UsesColorName(const xCFStringHandler*, xGradient_or_xColor*, const XElement*, int32_t*) {
  return nullptr;
}

int32_t XGodFather::GetUsedPlates() const { return 0; }

int32_t XGodFather::RecalcCurveItself(const XElement*, int32_t, bool) { return kRecalcDone; }

void XGodFather::CountForExport(ElementExportCounts* counts, int32_t mode) const {
  if (counts == nullptr) return;
  *counts = ElementExportCounts{};
  // Set after the whole record was reset: totals a caller had gathered in it are lost, so each
  // layer needs its own record or a sum kept elsewhere.
  counts->elements = 1;
  if (itsDependants == nullptr) return;
  // The list counts from 1, and empty places are skipped.
  for (int32_t i = 1; i <= itsDependants->GetCount(); ++i) {
    const XElement* d = itsDependants->GetItem(i);
    if (d != nullptr) d->CountForExport(counts, mode);
  }
}

int32_t XGodFather::EstimatePointCount(const LineWidthRecord*) { return 0; }

bool XGodFather::AddPaintsToSwatchesFromHere(int32_t type, SwatchDocument* document) {
  return itsNextDrawn != nullptr && itsNextDrawn->AddPaintsToSwatchesFromHere(type, document);
}

void XGodFather::CollectSpotColors(CPtrArray<xColorObj>*, int32_t, bool) const {}

void XGodFather::CollectGradients(CPtrArray<xGradientObj>*) const {}

int32_t XGodFather::GetPreviewImageSize() const { return 0; }

int32_t XGodFather::GetListThumbnailSize() const { return 48; }

// Pointer and mark are cleared in every case, so a repeated call finds nothing to delete.
void XGodFather::DeleteLayerCacheA() {
  if (itsLayerCacheA != nullptr) {
    LayerPictures* pictures = GetLayerPictures();
    if (pictures != nullptr) pictures->DeleteLayerCache(itsLayerCacheA);
  }
  itsLayerCacheA = nullptr;
  itsLayerCacheAMark = 0;
}

void XGodFather::DeleteLayerCacheB() {
  if (itsLayerCacheB != nullptr) {
    LayerPictures* pictures = GetLayerPictures();
    if (pictures != nullptr) pictures->DeleteLayerCache(itsLayerCacheB);
  }
  itsLayerCacheB = nullptr;
  itsLayerCacheBMark = 0;
}

// ---------------------------------------------------------------------------
// The layer's own operations.

void XGodFather::CreateLayerInfo() {
  itsDocument = nullptr;
  // The field starts as null, so this does nothing during construction; a later call replaces the
  // old information with defaults.
  delete itsLayerInfo;
  itsLayerInfo = new XLayerInfoObj();
  // The pointers are dropped without deleting anything, so existing caches must be deleted before
  // this is called on a layer in use.
  itsLayerCacheA = itsLayerCacheB = nullptr;
  itsLayerCacheAMark = itsLayerCacheBMark = 0;
  SetKindCode(kLayerKind);
  // This is the element's own flag; IsLayerVisible reads the switch in the layer information
  // instead.
  visible = 0;
}

void XGodFather::SetDocument(XDoc* document) {
  itsDocument = document;
  // A null document clears only the document pointer; the canvas and panes keep their earlier
  // values.
  if (document == nullptr) return;
  itsCanvas = document->itsPanes.canvas;
  itsCellsPane = document->itsPanes.cellsPane;
  itsLayersList = document->itsPanes.layersList;
}

void XGodFather::CopyLayerFrom(const XElement* other) {
  // The exact class name makes the cast below valid and also turns away classes derived from the
  // layer.
  if (other == nullptr || !other->IsLayer() || std::strcmp(other->GetClassInfo()->name, "XGodFather") != 0) return;
  const auto* layer = static_cast<const XGodFather*>(other);
  if (itsLayerInfo == nullptr) itsLayerInfo = new XLayerInfoObj();
  itsLayerInfo->CopyFrom(layer->itsLayerInfo);
}

void XGodFather::SetLayerName(const xCFStringHandler* name) {
  if (name == nullptr || itsLayerInfo == nullptr) return;
  itsLayerInfo->SetName(name);
}

void XGodFather::GetLayerName(xCFStringHandler* out, bool append) const {
  if (out == nullptr) return;
  // Cleared before the information is looked at, so a layer without any yields an empty name
  // rather than the caller's old text.
  if (!append) out->Clear();
  if (itsLayerInfo != nullptr) itsLayerInfo->GetName(out, true);
}

void XGodFather::SetLayerInfo(const XLayerInfoObj* info) {
  if (info == nullptr) return;
  if (itsLayerInfo == nullptr) itsLayerInfo = new XLayerInfoObj();
  itsLayerInfo->CopyFrom(info);
}

void XGodFather::GetLayerInfo(XLayerInfoObj* out) const {
  if (out != nullptr && itsLayerInfo != nullptr) out->CopyFrom(itsLayerInfo);
}

bool XGodFather::IsLayerExpanded() const { return itsLayerInfo != nullptr && itsLayerInfo->IsExpanded() != 0; }
bool XGodFather::IsLayerEnabled() const { return itsLayerInfo != nullptr && itsLayerInfo->IsEnabled() != 0; }
bool XGodFather::IsLayerPreview() const { return itsLayerInfo != nullptr && itsLayerInfo->IsPreview() != 0; }
bool XGodFather::IsLayerPrinting() const { return itsLayerInfo != nullptr && itsLayerInfo->IsPrinting() != 0; }
bool XGodFather::IsLayerDimmed() const { return itsLayerInfo != nullptr && itsLayerInfo->IsDimmed() != 0; }
bool XGodFather::LayerHasMultiLayerMasks() const {
  return itsLayerInfo != nullptr && itsLayerInfo->HasMultiLayerMasks() != 0;
}

// Unlike SetLayerInfo, the single setters create no information object: without one the value is
// dropped.
void XGodFather::SetLayerExpanded(uint8_t flag) {
  if (itsLayerInfo != nullptr) itsLayerInfo->SetExpanded(flag);
}
void XGodFather::SetLayerEnabled(uint8_t flag) {
  if (itsLayerInfo != nullptr) itsLayerInfo->SetEnabled(flag);
}
void XGodFather::SetLayerVisible(uint8_t flag) {
  if (itsLayerInfo != nullptr) itsLayerInfo->SetVisible(flag);
}
void XGodFather::SetLayerPreview(uint8_t flag) {
  if (itsLayerInfo != nullptr) itsLayerInfo->SetPreview(flag);
}

// On false the caller's colour is left untouched.
bool XGodFather::GetLayerLiveColor(xColorObj* out) const {
  if (itsLayerInfo == nullptr) return false;
  itsLayerInfo->GetLiveColor(out);
  return true;
}
bool XGodFather::GetLayerSelectionColor(xColorObj* out) const {
  if (itsLayerInfo == nullptr) return false;
  itsLayerInfo->GetSelectionColor(out);
  return true;
}
bool XGodFather::GetLayerSecondarySelectionColor(xColorObj* out) const {
  if (itsLayerInfo == nullptr) return false;
  itsLayerInfo->GetSecondarySelectionColor(out);
  return true;
}
void XGodFather::SetLayerLiveColor(const xColorObj* colour) {
  if (itsLayerInfo != nullptr) itsLayerInfo->SetLiveColor(colour);
}
void XGodFather::SetLayerSelectionColor(const xColorObj* colour) {
  if (itsLayerInfo != nullptr) itsLayerInfo->SetSelectionColor(colour);
}
void XGodFather::SetLayerSecondarySelectionColor(const xColorObj* colour) {
  if (itsLayerInfo != nullptr) itsLayerInfo->SetSecondarySelectionColor(colour);
}

// ---------------------------------------------------------------------------
// The layers list's thumbnail.

void XGodFather::RenderListThumbnail() {
  const int32_t size = GetListThumbnailSize();
  LayerPictures* pictures = GetLayerPictures();
  if (size <= 0 || itsCanvas == nullptr || pictures == nullptr) return;

  const double scale = itsLayersList != nullptr ? pictures->GetBackingScale(itsLayersList) : 1.0;
  u_XGWorld* world = pictures->NewWorld(size, size, kWorldFormatColor32, true, scale);
  if (world == nullptr) return;
  WorldScope scope(pictures, world);

  // What the layer's elements paint.
  xBoundsRect bounds;
  SetBoundsRectEmpty(&bounds);
  ForEachDependantThenSelf([&](XElement* x) {
    // The walk ends with the layer itself, which must not add to the bounds of its contents.
    if (x != this) x->UnionPaintedBounds(&bounds);
  });
  if (IsBoundsRectEmpty(&bounds, 0)) {
    // Nothing painted: the blank world is the thumbnail.
    pictures->SetListThumbnail(this, world);
    return;
  }

  // Fit the bounds into the world's pixels less one. An extent of 0 sets no
  // limit; with none at all the layer is drawn at 100%.
  IntRect pixels;
  // The fit uses the bounds the world reports, not the requested size, because the world was made
  // with a backing scale.
  pictures->GetWorldBounds(world, &pixels);
  const double boundsWidth = bounds.right - bounds.left;
  const double boundsHeight = bounds.bottom - bounds.top;
  double fit = 0;
  bool limited = false;
  // Keeps the smaller scale so both directions fit. In a world of 96 by 96, bounds 190 wide and
  // 380 high give 95/380 = 0.25, then 95/190 = 0.5, and 0.25 stays. The flag is needed because fit
  // starts at 0, which no scale would undercut.
  auto limit = [&](double room, double extent) {
    if (!(extent > 0)) return;
    const double s = room / extent;
    if (!limited || s < fit) fit = s;
    limited = true;
  };
  limit(static_cast<double>(pixels.bottom - pixels.top) - 1, boundsHeight);
  limit(static_cast<double>(pixels.right - pixels.left) - 1, boundsWidth);
  if (!limited) fit = 1;

  xBoundsRect view;
  // The same fit must go to the composition below, which takes it as a percentage: 0.25 here is 25
  // there.
  pictures->DocumentRectToView(itsCanvas, &bounds, fit, &view);
  const IntRect square = SquareThumbnailRect(view);
  // Only a complete composition replaces the thumbnail.
  if (pictures->ComposeLayer(world, &square, itsCanvas, this, fit * 100) == 0) pictures->SetListThumbnail(this, world);
}
