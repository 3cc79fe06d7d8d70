/*
 * Turns a container of image members into one picture and then holds that picture as its own
 * pixels. RecalcContainer leads to MergeImages, which brings the members up to date, measures
 * their joint rectangle, allocates two worlds through an ImageMergeTarget, lets CollectSources
 * composite into them and finally moves the blocks into the pixel and transparency fields. A
 * visible clipping mask is rendered into a second target and applied last by CompositeWorld.
 * Existing pixels make MergeImages return at once, so a change must pass through MarkForRecalc
 * before a new picture is built. Cancelling travels upward as answer 1.
 */
#include "images/ImageMerge.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "elements/ElementKinds.h"
#include "elements/ElementServices.h"
#include "elements/ElementWalks.h"
#include "elements/Recalc.h"
#include "elements/UpdatePass.h"
#include "foundation/MemBlock.h"
#include "foundation/Numbers.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"
#include "foundation/Threads.h"
#include "foundation/WorkerPool.h"
#include "geometry/BoundsRect.h"
#include "images/ImageGroup.h"
#include "images/PixelAccess.h"
#include "platform/OffscreenWorld.h"
#include "platform/RectConversions.h"

SPIRELLE_REGISTER_CLASS(XImageMerge, XImageCommon)

namespace {

// Edges of the merged rectangle within this share of a pixel of a whole
// pixel count as on it before the rectangle is rounded outward (scaling by
// Resolution / 72 leaves noise in the last bits).
constexpr double kPixelSnap = 1.0 / 256;

// With the threshold at about 0.0039, 600.002 becomes 600, while 600.01 is left alone and later
// takes a whole extra pixel.
double Snap(double v) {
  const double whole = std::round(v);
  return std::fabs(v - whole) < kPixelSnap ? whole : v;
}

// The copy modes of CopyMergeTarget.
bool DuplicatesComposite(int32_t mode) {
  return mode == 1 || mode == 2;
}
bool BlanksComposite(int32_t mode) {
  return mode == 4 || mode == 5;
}
bool DuplicatesMask(int32_t mode) {
  return mode == 1 || mode == 3;
}
bool BlanksMask(int32_t mode) {
  return mode == 4 || mode == 6;
}
// Matches none of the four predicates above, so CopyMergeTarget handles it in a branch of its own,
// which reads only the source's mask.
constexpr int32_t kCopyMaskAsComposite = 7;
constexpr int32_t kCopyBlankWorlds = 4;

// A visible image member of the merge that is not its clipping mask.
bool IsSource(const XElement* e) {
  // The clipping mask is left out because CollectSources applies it separately, after every source
  // is in place.
  return e->IsRasterImage() && e->visible == 1 && e->GetClippingMaskMode() == 0;
}

// A plain function, so that it can be installed as a callback. An element of another kind fails
// the cast and is left untouched.
void MergeResolutionUpdater(XElement* merge) {
  if (XImageMerge* m = CheckedCast<XImageMerge>(merge)) m->UpdateResolution();
}

// One band of bytes blanked by a worker; the caller waits for every band
// and owns the jobs throughout.
struct ClearJob {
  uint8_t* first = nullptr;
  int64_t length = 0;
  uint8_t blank = 0;
  // Set last by the worker. The release store pairs with the acquire load in ClearWorldInBands, so
  // the blanked bytes are visible to the caller once it reads true.
  std::atomic<bool> done{false};
};

void* ClearJobBody(void* argument) {
  auto* job = static_cast<ClearJob*>(argument);
  std::memset(job->first, job->blank, size_t(job->length));
  job->done.store(true, std::memory_order_release);
  return nullptr;
}

}  // namespace

void ClearWorldInBands(u_XGWorld* world) {
  if (world == nullptr || !world->HasPixels()) return;
  const uint32_t blank = GetPixelFormatBlank(world->GetFormat());
  // Tests whether all four bytes of the blank are equal, since memset can repeat only one byte.
  // 0xFFFFFFFF passes; 0x0000FFFF gives 0xFFFFFFFF on the left side and fails, so that world goes
  // to ClearToBlank.
  const bool oneByte = (blank & 0xFF) * 0x01010101u == blank;
  // The bytes ClearToBlank blanks: the rows, within the block.
  const int64_t length =
      std::min<int64_t>(int64_t(world->GetRowBytes()) * world->GetRows(), GetBlockSize(world->GetPixels()));
  const int32_t processors = GetProcessorCount();
  if (!oneByte || length < kBandClearMinimum || processors < 2) {
    world->ClearToBlank();
    return;
  }
  // Held by pointer because an atomic member makes ClearJob impossible to move, and because the
  // workers need addresses that stay put.
  std::vector<std::unique_ptr<ClearJob>> jobs;
  for (int32_t b = 0; b < processors; ++b) {
    auto job = std::make_unique<ClearJob>();
    // Computing both ends from the total leaves no gap or overlap, whatever the remainder: 10
    // bytes on 4 processors give bands starting at 0, 2, 5 and 7 with lengths 2, 3, 2 and 3. A
    // band may begin in the middle of a row, which is harmless as all bytes get the same value.
    const int64_t from = length * b / processors;
    job->first = world->GetPixels() + from;
    job->length = length * (b + 1) / processors - from;
    job->blank = uint8_t(blank);
    jobs.push_back(std::move(job));
  }
  // A band that could not be queued is blanked here.
  for (size_t b = 1; b < jobs.size(); ++b) {
    if (QueueWorkerTask(&ClearJobBody, jobs[b].get()) != 0) ClearJobBody(jobs[b].get());
  }
  // The calling thread takes the first band itself instead of idling; this also sets its done
  // flag, so the loop below can treat all jobs alike.
  ClearJobBody(jobs[0].get());
  // Returning before every flag is set would destroy jobs that workers still write to.
  XJobWait wait;
  for (const auto& job : jobs) {
    while (!job->done.load(std::memory_order_acquire)) wait.Step();
  }
}

// ---------------------------------------------------------------------------
// Targets

void ClearMergeTargetWorlds(ImageMergeTarget* target) {
  if (target == nullptr) return;
  target->composite = nullptr;
  target->mask = nullptr;
}

// Only for targets that own their worlds, such as the mask target in CollectSources. The target in
// MergeImages merely borrows worlds held by unique_ptr, and deleting them here would free them
// twice.
void DeleteMergeTargetWorlds(ImageMergeTarget* target) {
  if (target == nullptr) return;
  delete target->composite;
  delete target->mask;
  ClearMergeTargetWorlds(target);
}

void CopyMergeTarget(const ImageMergeTarget* source, ImageMergeTarget* destination, int32_t mode) {
  // Copying a target onto itself must stop here: its worlds would be deleted below before they
  // were read.
  if (source == nullptr || destination == nullptr || source == destination) return;
  destination->scale = source->scale;
  destination->bounds = source->bounds;
  DeleteMergeTargetWorlds(destination);
  if (source->composite != nullptr) {
    if (DuplicatesComposite(mode)) destination->composite = new u_XGWorld(source->composite, 1);
    if (BlanksComposite(mode)) destination->composite = new u_XGWorld(source->composite, 2);
  }
  if (source->mask != nullptr) {
    if (DuplicatesMask(mode)) destination->mask = new u_XGWorld(source->mask, 1);
    if (BlanksMask(mode)) destination->mask = new u_XGWorld(source->mask, 2);
    if (mode == kCopyMaskAsComposite) {
      IntRect rect;
      source->mask->GetBounds(&rect);
      // An 8-bit grey mask becomes the plain 8-bit format, cleared.
      const int32_t format = source->mask->GetFormat();
      const bool grey8 = format == kPixelGray8White || format == kPixelGray8;
      // Both kinds of world cover the mask's bounds. No mask is created in this mode, so the
      // destination's mask stays null.
      auto* world = grey8 ? new u_XGWorld(rect, kWorldGray8Black, true) : new u_XGWorld(source->mask, 2);
      world->ClearToBlank();
      destination->composite = world;
    }
  }
}

void InstallImageMergeServices() {
  InstallMergeResolutionUpdater(&MergeResolutionUpdater);
}

// ---------------------------------------------------------------------------
// Life cycle

XImageMerge::XImageMerge() {
  // A virtual call inside a constructor resolves to this class's version; an override in a derived
  // class does not run here.
  InitAsMerge();
}

XImageMerge::~XImageMerge() = default;

void XImageMerge::InitAsMerge() {
  // In this mode MergeImages proceeds even with a level count of 1 or less, and replaces Levels
  // with the number of steps counted in the finished picture.
  AutoLevels = kAutoLevelsDetected;
  Resolution = kImageMergeResolution;
  DoAntiAlias = 0;
  SetType(kKindImageMerge);
}

void XImageMerge::MarkForRecalc() {
  XImageCommon::MarkForRecalc();
  // Dropping the pixels is what lets the next MergeImages run, as it returns early while there are
  // any.
  DropContainerImage(this);
}

bool XImageMerge::IsContainer() const {
  return true;
}

bool XImageMerge::IsImageMerge() const {
  return true;
}

void XImageMerge::RenderPreviewImage() {}

void XImageMerge::UpdateShortSummary() { UpdateContainerSummary(this); }

void XImageMerge::SetClippingMask(XElement* member, int32_t mode) {
  XImageCommon::SetClippingMask(member, mode);
  UpdateResolution();
}

// Resolution and Levels are taken independently, each only when its query succeeds and sets its
// flag; otherwise the present value stays. Only the level count is asked for here; MergeImages
// copies the level list itself.
void XImageMerge::UpdateResolution() {
  int32_t useKeyObject = 0;
  double resolution = 0;
  if (GetKeyObjectResolution(&useKeyObject, &resolution) && useKeyObject != 0) Resolution = resolution;
  int32_t fromKeyObject = 0;
  int32_t count = 0;
  if (GetKeyObjectLevels(&fromKeyObject, &count, nullptr) && fromKeyObject != 0) Levels = count;
}

int32_t XImageMerge::RecalcContainer(bool stopAllowed) {
  return MergeImages(stopAllowed);
}

int32_t XImageMerge::RecalcCurveItself(const XElement* imageElement, int32_t mode, bool resetBounds) {
  const int32_t answer = XImageCommon::RecalcCurveItself(imageElement, mode, resetBounds);
  // Recorded again after the base class's work, so that the refusal stands whatever error value
  // that work left. The flag keeps its value until MergeImages next gets past its early return.
  if (itsWorldTooLarge) RecalcError = kRecalcImageTooLarge;
  return answer;
}

// ---------------------------------------------------------------------------
// Members

int32_t XImageMerge::CheckSources(bool cancel) {
  // Every member, containers and leaves alike (the walk asks each one).
  const int32_t answer = AnyMemberMatches(
      [cancel](XElement* m) -> int32_t { return m->UpdateIfNeeded(cancel) == 1 ? 1 : 0; }, {}, {}, false);
  // The members' update flags are cleared only after a complete pass; a cancelled one leaves them
  // as they are.
  if (answer == 1) return 1;
  ClearMembersUpdateFlags();
  return 0;
}

// Adds to whatever the rectangle already holds, so the caller must set it empty first, as
// MergeImages does.
void XImageMerge::GetSourcesBounds(xBoundsRect* rect) const {
  if (rect == nullptr) return;
  const XElement* layer = GetLayer();
  if (layer != nullptr) {
    layer->ForEachFromHereInDrawingOrder([&](XElement* x) {
      // The walk covers elements of the layer beyond this merge, hence the test for direct
      // membership.
      if (x->itsGroupParent != this || !IsSource(x)) return;
      const XImageCommon* image = CheckedCast<XImageCommon>(x);
      if (image == nullptr) return;
      xBoundsRect step;
      image->GetClipRect(&step);
      if (IsBoundsRectEmpty(&step, 0)) return;
      UnionBoundsRects(rect, &step, rect);
    });
  }
  const XImageCommon* mask = CheckedCast<XImageCommon>(GetClippingMask());
  if (mask != nullptr && mask->visible == 1) {
    xBoundsRect maskRect;
    mask->GetClipRect(&maskRect);
    xBoundsRect common;
    // A mask that misses every source leaves an empty rectangle, and MergeImages then ends without
    // a picture.
    if (!IntersectBoundsRects(rect, &maskRect, &common, 0)) SetBoundsRectEmpty(&common);
    *rect = common;
  }
}

// Each source is composited onto what the earlier ones left in the target, so the walk's order
// shapes the result. The first non-zero answer ends the work and leaves the target partly filled.
int32_t XImageMerge::CollectSources(ImageMergeTarget* target, bool cancel) {
  XElement* first = GetFirstMemberOf(this);
  for (XElement* m = first; m != nullptr; m = m->FindNextWithGroupParent(this)) {
    if (!IsSource(m)) continue;
    XImageCommon* image = CheckedCast<XImageCommon>(m);
    if (image == nullptr) continue;
    const int32_t answer = image->CompositeIntoMergeTarget(target, cancel);
    if (answer != 0) return answer;
  }
  XImageCommon* mask = CheckedCast<XImageCommon>(GetClippingMask());
  // A hidden mask masks nothing: the merge stays as composited.
  if (mask == nullptr || mask->visible != 1) return 0;
  ImageMergeTarget maskTarget;
  // Blank worlds with the target's scale and bounds let the mask render like any member, and give
  // CompositeWorld the equal bounds it requires.
  CopyMergeTarget(target, &maskTarget, kCopyBlankWorlds);
  int32_t answer = mask->CompositeIntoMergeTarget(&maskTarget, cancel);
  if (answer == 0) answer = CompositeWorld(&maskTarget, target, cancel);
  DeleteMergeTargetWorlds(&maskTarget);
  return answer;
}

// Multiplies each density by the mask's density at the same pixel and reduces transparency to 0 or
// 255. Unsuitable worlds give answer 0 with the target unchanged, just as success does.
int32_t XImageMerge::CompositeWorld(const ImageMergeTarget* maskTarget, ImageMergeTarget* target,
                                    bool cancel) {
  if (maskTarget == nullptr || target == nullptr) return 0;
  u_XGWorld* maskWorld = maskTarget->composite;
  u_XGWorld* world = target->composite;
  u_XGWorld* transparency = target->mask;
  if (maskWorld == nullptr || world == nullptr || transparency == nullptr || !maskWorld->HasPixels() ||
      !world->HasPixels()) {
    return 0;
  }
  IntRect a, b;
  maskWorld->GetBounds(&a);
  world->GetBounds(&b);
  // Pixels are paired by row and column alone, so the rectangles must agree exactly.
  if (a.top != b.top || a.left != b.left || a.bottom != b.bottom || a.right != b.right) return 0;

  const bool maskWide = GetPixelFormatBits(maskWorld->GetFormat()) == 16;
  const bool wide = GetPixelFormatBits(world->GetFormat()) == 16;
  if ((!maskWide && GetPixelFormatBits(maskWorld->GetFormat()) != 8) ||
      (!wide && GetPixelFormatBits(world->GetFormat()) != 8)) {
    return 0;
  }
  const double maskFull = maskWide ? 65535 : 255;
  const double full = wide ? 65535 : 255;
  const bool transparency8 =
      transparency->HasPixels() && GetPixelFormatBits(transparency->GetFormat()) == 8 &&
      transparency->GetRows() >= world->GetRows() && transparency->GetWidth() >= world->GetWidth();
  // The merge's own TransparencyValue enters here only when it is nested in another merge;
  // otherwise the factor is 1.
  const double g = IsInsideImageMerge() ? TransparencyValue : 1;
  const CDocument* document = cancel ? GetDocument() : nullptr;
  const int32_t rows = world->GetRows();
  const int32_t columns = world->GetWidth();
  double t = 0;
  for (int32_t r = 0; r < rows; ++r) {
    // Asked once per row. Rows already done stay masked, so a target answered with 1 must be
    // discarded.
    if (cancel && IsDocumentStopRequested(document)) return 1;
    const uint8_t* m = maskWorld->GetPixels() + int64_t(r) * maskWorld->GetRowBytes();
    uint8_t* p = world->GetPixels() + int64_t(r) * world->GetRowBytes();
    uint8_t* tr =
        transparency8 ? transparency->GetPixels() + int64_t(r) * transparency->GetRowBytes() : nullptr;
    for (int32_t c = 0; c < columns; ++c) {
      const double density = maskWide ? ReadLE16(m + 2 * int64_t(c)) : m[c];
      const double C = density / maskFull * g;
      if (tr != nullptr) {
        // The share of the pixel that remains: its opacity times the mask's. With an opaque pixel
        // (byte 0), mask density 32768 of 65535 and g = 1, t is about 0.5, the byte stays 0, and a
        // 16-bit value of 40000 becomes 20000.
        t = (1 - tr[c] / 255.0) * C;
        // Only a share of practically zero yields 255. Even t = 0.001 gives 254 after truncation
        // and so 0, fully opaque; the faintness is carried by the density instead.
        tr[c] = std::trunc((1 - t) * 255) == 255 ? 255 : 0;
      }
      double value = 0;
      if (t != 0) {
        const double pixel = wide ? ReadLE16(p + 2 * int64_t(c)) : p[c];
        value = std::min(full, std::trunc(C * pixel));
      }
      if (wide) {
        WriteLE16(p + 2 * int64_t(c), uint32_t(value));
      } else {
        p[c] = uint8_t(value);
      }
    }
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Merging

int32_t XImageMerge::MergeImages(bool cancel) {
  if (HasPixels()) return 0;
  itsWorldTooLarge = false;
  int32_t kept = 0;
  // The answer is held back until the level list has been refreshed below, so a cancelled update
  // still leaves the key object's levels in place.
  if (AnyMemberNeedsUpdate(true, true, true)) kept = CheckSources(cancel);
  DeleteLevels();
  int32_t fromKeyObject = 0;
  int32_t count = 0;
  const ImageLevelList* keyLevels = nullptr;
  if (AutoLevels == kAutoLevelsKeyObject && GetKeyObjectLevels(&fromKeyObject, &count, &keyLevels) &&
      fromKeyObject != 0) {
    Levels = count;
    // The merge fills a list of its own rather than keeping the key object's pointer.
    explicitLevels = new ImageLevelList(10, false);
    AppendImageLevelCopies(explicitLevels, keyLevels);
  }
  if (kept != 0) return 1;
  if (GetCanvas() == nullptr) return 0;

  xBoundsRect r;
  SetBoundsRectEmpty(&r);
  GetSourcesBounds(&r);
  if (IsBoundsRectEmpty(&r, 0) || (Levels <= 1 && AutoLevels != kAutoLevelsDetected)) {
    ClearContainerImage(this);
    return 0;
  }
  originalCenterX = (r.left + r.right) / 2;
  originalCenterY = (r.top + r.bottom) / 2;
  // The centre follows the sources only while its flag is set; otherwise the position already
  // stored is kept.
  if (IsOriginalCenterX != 0) CenterX = originalCenterX;
  if (IsOriginalCenterY != 0) CenterY = originalCenterY;
  // Pixels per point: at Resolution 300 a width of 144 points becomes 144 * 300 / 72 = 600 pixels.
  const double S = Resolution / 72;
  xBoundsRect scaled = r;
  ScaleRect(&scaled, S);
  const bool finite = std::isfinite(scaled.top) && std::isfinite(scaled.left) &&
                      std::isfinite(scaled.bottom) && std::isfinite(scaled.right) && S > 0;
  // Keeps every edge well inside the 32-bit range of IntRect before conversion. Failing this or
  // the finite test leaves size at its initial kWorldSizeRefused, so such a rectangle is reported
  // as too large.
  const double limit = 1e9;
  IntRect rect{};
  int32_t size = kWorldSizeRefused;
  if (finite && std::fabs(scaled.top) < limit && std::fabs(scaled.left) < limit &&
      std::fabs(scaled.bottom) < limit && std::fabs(scaled.right) < limit) {
    // Must precede the outward rounding, or an edge at 600.0000001 would add an empty column.
    scaled = xBoundsRect{Snap(scaled.top), Snap(scaled.left), Snap(scaled.bottom), Snap(scaled.right)};
    BoundsRectToIntRect(&rect, true, scaled);
    size = CheckImageWorldSize(int64_t(rect.right) - rect.left, int64_t(rect.bottom) - rect.top);
  }
  if (size != kWorldSizeAllowed) {
    // A picture beyond the limits: none, and the recalculation says so. A
    // picture of no area is simply none.
    if (size == kWorldSizeRefused) {
      itsWorldTooLarge = true;
      RecalcError = kRecalcImageTooLarge;
    }
    ClearContainerImage(this);
    return 0;
  }

  ImageMergeTarget target;
  target.scale = S;
  target.bounds = rect;
  std::unique_ptr<u_XGWorld> composite = std::make_unique<u_XGWorld>(rect, kWorldGray16Black, true);
  // The composite comes blank (zero) from its constructor; the transparency
  // world is blanked here in bands.
  auto mask = std::make_unique<u_XGWorld>(rect, kWorldGray8White, true, u_XGWorld::Uncleared{});
  ClearWorldInBands(mask.get());
  target.composite = composite.get();
  target.mask = mask.get();
  // The unique_ptrs free both worlds on this path, and no pixel field has been touched yet.
  if (CollectSources(&target, cancel) != 0) return 1;

  if (composite->HasPixels()) {
    sourceResolution = Resolution;
    // Pixel bounds start at zero; the picture's place on the page is kept in the centre fields
    // instead.
    pixelBounds = IntRect{0, 0, composite->GetRows(), composite->GetWidth()};
    pixelRowBytes = composite->GetRowBytes();
    const int64_t length = int64_t(composite->GetRows()) * composite->GetRowBytes();
    if (length >= 1) {
      // The merged picture becomes the pixels: the world's block itself when
      // it holds exactly the rows, else a copy.
      SizedBlock block = GetBlockSize(composite->GetPixels()) == length ? composite->TakePixels() : NewBlock(length);
      if (block != nullptr) {
        // Pixels still in the world mean that its block was not taken over and the new block has
        // yet to be filled.
        if (composite->HasPixels()) std::memcpy(block, composite->GetPixels(), size_t(length));
        DisposeBlock(pixels);
        pixels = block;
        pixelLength = int32_t(length);
        depth = 2;
        if (mask->HasPixels()) {
          const int64_t maskLength = int64_t(mask->GetRows()) * mask->GetRowBytes();
          SizedBlock t = GetBlockSize(mask->GetPixels()) == maskLength ? mask->TakePixels() : NewBlock(maskLength);
          if (t != nullptr) {
            if (mask->HasPixels()) std::memcpy(t, mask->GetPixels(), size_t(maskLength));
            DisposeBlock(transparency);
            transparency = t;
            transparencyRowBytes = mask->GetRowBytes();
            transparencyLength = int32_t(maskLength);
          }
        }
        // Detection, tone table and step count come after the new pixels and transparency are
        // installed, since they describe this picture.
        DetectLevelsFromPixels();
        BuildToneTableAndHistogram();
        DetectLevels(1);
        if (AutoLevels == kAutoLevelsDetected) Levels = CountGraySteps();
      }
    }
  }
  InvalidateImages(true, true);
  if (sourceResolution > 0) {
    // Converts back to points with the resolution used for merging: 600 columns at 300 give 144. A
    // size whose flag is not 1 is left alone.
    if (IsOriginalWidth == 1) Width = GetColumns() * 72.0 / sourceResolution;
    if (IsOriginalHeight == 1) Height = GetRows() * 72.0 / sourceResolution;
  }
  UpdateSummaries();
  return 0;
}
