// Fuzz target: a layer's element block as the document reads it: the
// records gathered for the count the layer announced (records beyond it
// counted), elements of the records' kinds built from them, their links
// resolved from the record numbers, the consistency check run and every
// element recalculated through the update pass. Links that would close a
// loop of bases load as no link, so no element stands on a loop and every
// recalculation ends.
//
// A layer's drawing begins with a small raster image made here (a black
// half beside a ramp, at 72 dpi about the origin), so that curves with
// numismatic and image-width fields sample an image: no walk may hang and no
// number that is not finite may reach a path.
//
// The first byte chooses the announced count (0 to 63) and the format
// version; the rest is the text.
#include <cstddef>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "docfile/ElementRecords.h"
#include "document/ElementFactory.h"
#include "document/GodFather.h"
#include "element_kinds/BasePath.h"
#include "elements/Element.h"
#include "elements/ElementKinds.h"
#include "elements/ElementServices.h"
#include "elements/ElementWalks.h"
#include "elements/Recalc.h"
#include "foundation/Errors.h"
#include "foundation/MemBlock.h"
#include "fuzz/support/FuzzSupport.h"
#include "fuzz/support/MemoryText.h"
#include "geometry/CompoundSpline.h"
#include "geometry/PathSegment.h"
#include "geometry/SplinePoints.h"
#include "host/PngImage.h"
#include "images/ImageCommon.h"
#include "images/ImageGroup.h"
#include "images/ImageMerge.h"
#include "platform/OffscreenWorld.h"
#include "platform/RectConversions.h"

namespace {

constexpr double kVersions[] = {4.2, 4.8, 5.0, 5.5};

// The elements recalculated: each curve may take thousands of segments, and
// the target runs under the sanitizers.
constexpr size_t kMaxRecalculated = 24;
// Elements whose evaluation runs through more ways up than this are bounded
// (kMaxBasePaths) but slow under the sanitizers: only their refusal beyond
// the bound is tried.
constexpr int64_t kMaxRecalculatedPaths = 16;

char gCanvasTag;
XGPane* const kCanvas = reinterpret_cast<XGPane*>(&gCanvasTag);

// Worlds up to this many pixels get a drawing context (which draws
// nothing), so that their groups keep a blank picture that merges can take;
// larger ones are only checked (the sanitizers make big worlds slow).
constexpr int64_t kMaxDrawnWorldPixels = int64_t(1) << 20;
char gContextTag;

// Merges get the same bound: one whose picture would exceed
// kMaxDrawnWorldPixels while the limits allow it is recalculated without its
// canvas (its members brought up to date, nothing composited). Merging is
// a few passes over the picture's pixels (one per member, then levels and
// the merge's own step): a tall member merged at 1100 dpi into 60 M pixels
// takes under 3 s in the sanitizer build of the tests, but the coverage
// instrumentation of the per-pixel loops makes it 20 to 50 times slower
// here (a minute, CPU time two). Pictures beyond the limits still go through
// the merge, which refuses them.
bool IsMergeTooSlowToComposite(XElement* e) {
  XImageMerge* merge = CheckedCast<XImageMerge>(e);
  if (merge == nullptr || merge->HasPixels() || merge->CheckSources(false) != 0) return false;
  xBoundsRect r;
  SetBoundsRectEmpty(&r);
  merge->GetSourcesBounds(&r);
  const double scale = merge->Resolution / 72;
  const double columns = (r.right - r.left) * scale;
  const double rows = (r.bottom - r.top) * scale;
  if (IsBoundsRectEmpty(&r, 0) || !std::isfinite(columns) || !std::isfinite(rows) || !(scale > 0)) return false;
  if (columns * rows <= double(kMaxDrawnWorldPixels)) return false;
  // Rounded outward the picture may take a pixel more a side.
  return columns + 2 < kMaxImageWorldSide && rows + 2 < kMaxImageWorldSide &&
         (columns + 2) * (rows + 2) < double(host::kMaxImagePixels);
}

// The canvas of the image groups: views are documents at the scale; the
// world a drawing context is asked for is checked.
void InstallCheckingCanvas() {
  ElementCanvasServices canvas;
  canvas.DocumentRectToView = [](XGPane*, xBoundsRect* rect, double scale) { ScaleRect(rect, scale); };
  canvas.InitDrawContext = [](XGPane*, u_XGWorld* world, const IntRect& rect, int32_t) -> XGDrawContext* {
    FUZZ_CHECK(world != nullptr);
    FUZZ_CHECK(IsImageWorldSizeAllowed(world->GetWidth(), world->GetRows()));
    FUZZ_CHECK(int64_t(rect.right) - rect.left == world->GetWidth());
    FUZZ_CHECK(int64_t(rect.bottom) - rect.top == world->GetRows());
    if (int64_t(world->GetWidth()) * world->GetRows() > kMaxDrawnWorldPixels) return nullptr;
    return reinterpret_cast<XGDrawContext*>(&gContextTag);
  };
  canvas.ReleaseDrawContext = [](XGDrawContext*) {};
  InstallElementCanvasServices(canvas);
}

// A new element of the class the document's factory makes for the kind (a
// plain element for the kinds it does not know).
XElement* NewElementForRecord(int32_t kind) {
  XElement* e = NewElementOfKind(static_cast<ElementTypeCode>(kind));
  return e != nullptr ? e : new XElement();
}

// The image below the layer's elements: 24 x 24 pixels, the left half full
// ink, the right half a ramp downwards; its levels and gray steps made.
XImageCommon* NewSampledImage(XElement* layer) {
  constexpr int32_t kSide = 24;
  auto* image = new XImageCommon();
  image->itsCanvas = kCanvas;
  image->AttachToAncestor(layer, nullptr);
  image->pixels = NewBlock(kSide * kSide);
  auto* p = static_cast<uint8_t*>(image->pixels);
  for (int32_t r = 0; r < kSide; ++r)
    for (int32_t c = 0; c < kSide; ++c) p[r * kSide + c] = c < kSide / 2 ? 255 : uint8_t(r * 255 / (kSide - 1));
  image->pixelLength = kSide * kSide;
  image->pixelRowBytes = kSide;
  image->depth = 1;
  image->pixelBounds = IntRect{0, 0, kSide, kSide};
  image->sourceResolution = 72;
  image->DetectLevelsFromPixels();
  image->BuildToneTableAndHistogram();
  image->DetectLevels(1);
  image->MarkForRecalc();
  return image;
}

// Every point of every path the element holds is a finite number.
bool PathsAreFinite(const XElement* e) {
  for (CompoundSplineObject* c = e->itsSplines.head; c != nullptr; c = c->itsNext)
    for (SplinePoints* path = c->itsFirstPath; path != nullptr; path = path->itsNext)
      for (int32_t k = 0; k <= 1; ++k) {
        const PathSegment* segments = path->GetSegments(k);
        const int32_t n = segments != nullptr ? path->GetSegmentCount(k) : 0;
        for (int32_t i = 0; i < n; ++i)
          for (const PathPoint& q : {segments[i].p0, segments[i].p1, segments[i].p2, segments[i].p3})
            if (!std::isfinite(q.x) || !std::isfinite(q.y)) return false;
      }
  return true;
}

// Deletes the elements: the other links go first, then each top of an
// ancestor tree takes the elements built on it.
void DeleteElements(std::vector<XElement*>* elements) {
  std::vector<XElement*> roots;
  for (XElement* e : *elements) {
    XElement* ancestor = e->itsAncestor;
    e->ClearLinks();
    e->itsAncestor = ancestor;
    if (ancestor == nullptr) roots.push_back(e);
  }
  for (XElement* e : roots) delete e;
  elements->clear();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  InstallCustomBasePathServices();
  InstallDocumentElementFactory();
  InstallCheckingCanvas();
  const int32_t announced = data[0] & 63;
  const double version = kVersions[(data[0] >> 6) & 3];
  ++data;
  --size;

  std::vector<ElementTransferRecord> records;
  int32_t surplus = -1;
  int32_t read = 0;
  try {
    fuzzsupport::MemoryText in(data, size);
    read = ReadElementsBlock(&in.stream, announced, &records, version, &surplus);
  } catch (int32_t code) {
    FUZZ_CHECK(code == kMalformedDataError);
    return 0;
  }
  FUZZ_CHECK(read >= 0 && read <= announced && static_cast<size_t>(read) == records.size());
  FUZZ_CHECK(surplus >= 0);
  if (surplus > 0) {
    // Every record present is read when the count covers them all.
    fuzzsupport::MemoryText again(data, size);
    std::vector<ElementTransferRecord> all;
    int32_t beyond = -1;
    FUZZ_CHECK(ReadElementsBlock(&again.stream, read + surplus, &all, version, &beyond) == read + surplus);
    FUZZ_CHECK(beyond == 0);
  }

  std::vector<XElement*> elements;
  for (const ElementTransferRecord& r : records) {
    XElement* e = NewElementForRecord(r.TypeC);
    elements.push_back(e);
    e->itsCanvas = kCanvas;
    try {
      e->SetFromElementRecord(&r);
      e->SetType(r.TypeC);
    } catch (int32_t) {
      // A value the element refuses: it stays as far as it was set.
    }
  }
  for (XElement* e : elements) {
    for (size_t n = 0; n < elements.size(); ++n) e->ResolveLinkNumber(static_cast<int64_t>(n), elements[n]);
    e->ClearLinkPointers();
  }
  for (const XElement* e : elements) {
    FUZZ_CHECK(!StandsOnBaseLoop(e));
    FUZZ_CHECK(e->Check1Object());
  }
  if (!elements.empty() && elements.front()->IsLayer()) elements.push_back(NewSampledImage(elements.front()));

  size_t recalculated = 0;
  for (XElement* e : elements) {
    const int64_t paths = CountBasePaths(e, kMaxBasePaths);
    FUZZ_CHECK(paths >= 1);
    if (paths > kMaxRecalculatedPaths && paths <= kMaxBasePaths) continue;
    if (recalculated++ == kMaxRecalculated) break;
    bool withoutCanvas = false;
    try {
      e->NeedsRecalc = 1;
      withoutCanvas = IsMergeTooSlowToComposite(e);
      if (withoutCanvas) e->itsCanvas = nullptr;
      e->UpdateIfNeeded(false);
      if (paths > kMaxBasePaths) FUZZ_CHECK(e->GetSplineCount() == 0 || !e->IsCurveOrBase());
    } catch (int32_t) {
      // Refused through the error path.
    }
    if (withoutCanvas) {
      e->itsCanvas = kCanvas;
      FUZZ_CHECK(!CheckedCast<XImageCommon>(e)->HasPixels());
    }
    FUZZ_CHECK(PathsAreFinite(e));
    if (e->IsImageGroup() || e->IsImageMerge()) {
      const XImageCommon* image = CheckedCast<XImageCommon>(e);
      FUZZ_CHECK(image != nullptr);
      if (image->HasPixels()) FUZZ_CHECK(IsImageWorldSizeAllowed(image->GetColumns(), image->GetRows()));
    }
  }
  DeleteElements(&elements);
  return 0;
}
