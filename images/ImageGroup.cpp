#include "images/ImageGroup.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "colour/ColorObj.h"
#include "colour/Paint.h"
#include "colour/PaintStyle.h"
#include "elements/ElementKinds.h"
#include "elements/ElementServices.h"
#include "elements/Recalc.h"
#include "foundation/MemBlock.h"
#include "foundation/Numbers.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"
#include "foundation/Toolbox.h"
#include "geometry/BoundsRect.h"
#include "geometry/CompoundSpline.h"
#include "geometry/PathEmitter.h"
#include "geometry/SplinePoints.h"
#include "host/Graphics.h"
#include "host/PngImage.h"
#include "platform/OffscreenWorld.h"
#include "platform/RectConversions.h"

SPIRELLE_REGISTER_CLASS(XImageGroup, XImageCommon)

namespace {

// The drawing context of the group's pictures: a list thumbnail's context
// (mode 2) set to draw mode 17 at the group's resolution.
constexpr int32_t kGroupContextMode = 2;
constexpr int32_t kGroupDrawMode = 17;
// What the outlines draw of their paths: the paths painted with width.
constexpr int32_t kOutlineSelector = kSelectWidthPainted;
// Members drawn with the group (DrawElementInContext's mode).
constexpr int32_t kMemberDrawMode = 2;
// The joining passes are bounded by the outlines they can join; the
// ordering passes by the list's length (a bubble pass each).
constexpr int32_t kChordSwapPassesPerOutline = 10;

using Outlines = std::vector<CompoundSplineObject*>;

int32_t TypeOf(const CompoundSplineObject* o) {
  return o->itsPen != nullptr ? o->itsPen->itsPaintType : 0;
}

// A line outline with a path, made from an element.
bool IsLinkedLine(const CompoundSplineObject* o) {
  return TypeOf(o) == kOutlineLine && !o->IsEmpty() && o->itsSourceElement != nullptr;
}

// A new outline holding a copy of one path of the element, with the path's
// own pen, linked to the element.
CompoundSplineObject* OutlineForPath(const SplinePoints* path, XElement* element) {
  auto outline = std::make_unique<CompoundSplineObject>(path->GetPen());
  outline->AppendPath(new SplinePoints(path, nullptr, false, path->GetPen()));
  outline->itsSourceElement = element;
  return outline.release();
}

CompoundSplineObject* CopyOutline(const CompoundSplineObject* source) {
  auto outline = std::make_unique<CompoundSplineObject>(source->itsPen);
  outline->itsSourceElement = source->itsSourceElement;
  for (const SplinePoints* p = source->itsFirstPath; p != nullptr; p = p->itsNext)
    outline->AppendPath(new SplinePoints(p, nullptr, false, p->GetPen()));
  return outline.release();
}

// The paths of the element, each as an outline of the category; a line is
// only what is stroked alone (filled members keep their paint type).
void AddPathsOf(Outlines* list, XElement* element, int32_t type) {
  for (CompoundSplineObject* c = element->itsSplines.head; c != nullptr; c = c->itsNext) {
    for (const SplinePoints* p = c->itsFirstPath; p != nullptr; p = p->itsNext) {
      CompoundSplineObject* outline = OutlineForPath(p, element);
      if (outline->IsEmpty()) {
        delete outline;
        continue;
      }
      PenPaintType& paintType = outline->itsPen->itsPaintType;
      if (type != kOutlineLine || paintType == kPaintStroke) paintType = type;
      list->push_back(outline);
    }
  }
}

void AddMarker(Outlines* list, int32_t mode) {
  auto* marker = new CompoundSplineObject();
  marker->SetMode(mode);
  list->push_back(marker);
}

// The outlines of the group g under the root group, recursively.
void CollectOutlines(Outlines* list, XElement* g, const XElement* root, int32_t depth) {
  if (depth > 1000) return;
  XElement* member = g->GetFirstMemberOf(g);
  if (member == nullptr) return;
  XElement* mask = g->GetClippingMask();
  if (mask != nullptr && !mask->IsDrawable(1, root, 0)) mask = nullptr;
  int32_t maskType = 0;
  int32_t maskMode = 0;
  if (mask != nullptr) {
    xPaintStyleObject style;
    mask->GetEffectivePaintStyle(&style);
    maskType = style.itsPaintType;
    maskMode = mask->GetClippingMaskMode();
    if (maskMode == 1 && (maskType == kPaintFill || maskType == kPaintFillAndStroke)) {
      AddPathsOf(list, mask, kOutlineMaskFillBefore);
    } else if (maskMode != 1 && (maskType == kPaintStroke || maskType == kPaintFillAndStroke)) {
      AddPathsOf(list, mask, kOutlineMaskStrokeBefore);
    }
    AddMarker(list, kCompoundSaveState);
    AddPathsOf(list, mask, maskMode == 1 ? kOutlineMaskClip : kOutlineMaskOther);
  }
  for (XElement* m = member; m != nullptr; m = m->FindNextWithGroupParent(g)) {
    if (!m->IsDrawable(1, root, 0) || m->IsInsideCompoundPath() || m->GetClippingMaskMode() != 0) continue;
    if (!m->IsContainer() || m->IsCompoundPath()) {
      AddPathsOf(list, m, kOutlineLine);
    } else {
      CollectOutlines(list, m, root, depth + 1);
    }
  }
  if (mask != nullptr) {
    AddMarker(list, kCompoundRestoreState);
    if (maskMode == 1 && maskType == kPaintFillAndStroke) AddPathsOf(list, mask, kOutlineMaskStrokeAfter);
  }
}

// Equal line outlines of the same clipping context count once: the earlier
// goes, the later takes its place in the comparison.
void RemoveDuplicates(Outlines* list) {
  Outlines& v = *list;
  size_t i = 0;
  while (i < v.size()) {
    if (!IsLinkedLine(v[i])) {
      ++i;
      continue;
    }
    size_t a = i;
    bool removedFirst = false;
    for (size_t j = a + 1; j < v.size(); ++j) {
      CompoundSplineObject* b = v[j];
      if (TypeOf(b) != kOutlineLine) continue;
      const XElement* owner = v[a]->itsSourceElement;
      if (!b->IsEmpty() && b->itsSourceElement != nullptr && owner != nullptr &&
          b->itsSourceElement->GetContainerClippingMask() != owner->GetContainerClippingMask()) {
        continue;
      }
      if (!v[a]->IsEqualPaths(b)) continue;
      delete v[a];
      v.erase(v.begin() + std::ptrdiff_t(a));
      if (a == i) removedFirst = true;
      --j;
      a = j;
    }
    if (!removedFirst) ++i;
  }
}

void RemoveFrom(Outlines* list, const CompoundSplineObject* o) {
  list->erase(std::remove(list->begin(), list->end(), o), list->end());
}

// One pass of joining open lines; true when something was joined or
// dropped.
bool JoinOpenOutlines(Outlines* list, const XElement* group) {
  Outlines gathered;
  const XElement* parent = nullptr;
  for (CompoundSplineObject* o : *list) {
    if (!IsLinkedLine(o) || !o->IsSingleOpenPath(0)) continue;
    const XElement* p = o->itsSourceElement->itsGroupParent;
    if (gathered.empty()) {
      parent = p;
    } else if (p != parent) {
      break;
    }
    gathered.push_back(o);
  }
  if (gathered.empty()) return false;

  const size_t n = gathered.size();
  if (n >= 2) {
    if (n >= 3) {
      bool anyOpposite = false;
      for (size_t k = 1; k < n; ++k) {
        const double angle = gathered[0]->GetChordAngleTo(gathered[k]);
        if (angle > 90 && angle < 270) anyOpposite = true;
      }
      if (!anyOpposite) {
        const size_t passes = kChordSwapPassesPerOutline * n;
        for (size_t pass = 0; pass < passes; ++pass) {
          bool swapped = false;
          for (size_t k = 0; k + 1 < n; ++k) {
            if (gathered[k]->GetFirstPathsChordOffset(gathered[k + 1]) < 0) {
              auto first = std::find(list->begin(), list->end(), gathered[k]);
              auto second = std::find(list->begin(), list->end(), gathered[k + 1]);
              if (first != list->end() && second != list->end()) std::iter_swap(first, second);
              std::swap(gathered[k], gathered[k + 1]);
              swapped = true;
            }
          }
          if (!swapped) break;
        }
      }
      for (size_t i = 0; i + 2 < n; ++i) {
        size_t best = n;
        double bestValue = 0;
        for (size_t j = i + 1; j < n; ++j) {
          if (!(gathered[i]->GetChordAngleTo(gathered[j]) < 90)) continue;
          const double value = gathered[i]->GetFirstPathsChordOffset(gathered[j]);
          if (best == n || value < bestValue) {
            best = j;
            bestValue = value;
          }
        }
        if (best != n && best != i + 1) {
          CompoundSplineObject* moved = gathered[best];
          gathered.erase(gathered.begin() + std::ptrdiff_t(best));
          gathered.insert(gathered.begin() + std::ptrdiff_t(i + 1), moved);
        }
      }
    }
    std::unique_ptr<CompoundSplineObject> closing;
    if (gathered[0]->AreFirstPathsOpposed(gathered[1], gathered[n - 1]))
      closing.reset(CopyOutline(gathered[0]));
    for (size_t k = 0; k + 1 < n; ++k) gathered[k]->JoinFirstPathWith(gathered[k + 1], group, 0);
    if (closing) gathered[n - 1]->JoinFirstPathWith(closing.get(), group, 0);
  }
  for (CompoundSplineObject* o : gathered) {
    if (o->IsSingleOpenPath(0)) {
      RemoveFrom(list, o);
      delete o;
    }
  }
  return true;
}

xBoundsRect PathBoundsOf(CompoundSplineObject* o) {
  xBoundsRect r;
  SetBoundsRectEmpty(&r);
  o->GetPathBounds(&r);
  return r;
}

// Enclosing closed lines before the ones they enclose. Equal bounds lie
// inside each other, so the passes are bounded by the list's length.
void OrderClosedOutlines(Outlines* list) {
  Outlines& v = *list;
  auto closedLine = [](const CompoundSplineObject* o) { return IsLinkedLine(o) && !o->IsSingleOpenPath(0); };
  for (size_t pass = 0; pass <= v.size(); ++pass) {
    bool swapped = false;
    for (size_t k = 0; k + 1 < v.size(); ++k) {
      CompoundSplineObject* a = v[k];
      CompoundSplineObject* b = v[k + 1];
      if (!closedLine(a) || !closedLine(b)) continue;
      if (a->itsSourceElement->itsGroupParent != b->itsSourceElement->itsGroupParent) continue;
      const xBoundsRect ra = PathBoundsOf(a);
      const xBoundsRect rb = PathBoundsOf(b);
      if (IsBoundsRectEmpty(&ra, 0) || IsBoundsRectEmpty(&rb, 0)) continue;
      if (drawing::IsBoundsRectInside(&ra, &rb, 0)) {
        std::swap(v[k], v[k + 1]);
        swapped = true;
      }
    }
    if (!swapped) break;
  }
}

void SetFillGrey(CompoundSplineObject* o, double grey) {
  xPaintStyleObject* pen = o->itsPen;
  pen->itsPaintType = kPaintFill;
  xColorObj colour;
  colour.SetGray(0, nullptr, nullptr, grey);
  pen->EnsurePaint(&pen->itsFillPaint)->SetColor(&colour);
}

// The paint mode of EmitPaths by an outline's category; the categories that
// stand for a mask's stroke or fill become that paint first (so the modes
// are worked out once, before the first of the two drawings).
int32_t PaintModeFor(CompoundSplineObject* o) {
  switch (TypeOf(o)) {
    case kOutlineMaskClip:
      return 3;
    case kOutlineMaskOther:
      return 4;
    case kOutlineMaskStrokeAfter:
      o->itsPen->itsPaintType = kPaintStroke;
      return 2;
    case kOutlineMaskFillBefore:
      o->itsPen->itsPaintType = kPaintFill;
      return 1;
    case kOutlineMaskStrokeBefore:
      o->itsPen->itsPaintType = kPaintStroke;
      return 5;
    default:
      return 0;
  }
}

std::vector<int32_t> PaintModesOf(const ImageGroupOutlines* outlines) {
  std::vector<int32_t> modes;
  if (outlines == nullptr) return modes;
  for (int32_t i = 1; i <= outlines->GetCount(); ++i) modes.push_back(PaintModeFor(outlines->GetItem(i)));
  return modes;
}

// Whether every outline is a fill of a plain colour: no marker, mask,
// stroke or gradient. Drawn without anti-aliasing (as outlines always are),
// such fills leave each pixel either untouched or fully covered by the
// colour of the last fill over it, in any layout of the target.
bool AreAllPlainColourFills(const ImageGroupOutlines* outlines, const std::vector<int32_t>& modes) {
  if (outlines == nullptr || outlines->GetCount() < 1 || modes.size() != size_t(outlines->GetCount()))
    return false;
  for (int32_t i = 1; i <= outlines->GetCount(); ++i) {
    const CompoundSplineObject* o = outlines->GetItem(i);
    const xPaintStyleObject* pen = o->itsPen;
    if (o->itsMode != kCompoundPlain || modes[size_t(i - 1)] != 0 || pen == nullptr ||
        pen->itsPaintType != kPaintFill || pen->itsFillPaint == nullptr ||
        pen->itsFillPaint->itsGradient != nullptr) {
      return false;
    }
  }
  return true;
}

// A rendering's two pictures as the image keeps them: 16-bit densities (the
// grey world's values inverted, low byte first) with three cleared bytes
// after them, and transparencies (the alpha inverted).
struct GroupPictures {
  bool made = false;  // drawn, with pixels (the blocks may still be missing)
  int32_t rows = 0;
  int32_t columns = 0;
  int32_t greyRowBytes = 0;
  SizedBlock grey = nullptr;
  int32_t alphaRowBytes = 0;
  SizedBlock alpha = nullptr;

  GroupPictures() = default;
  GroupPictures(const GroupPictures&) = delete;
  GroupPictures& operator=(const GroupPictures&) = delete;
  ~GroupPictures() {
    DisposeBlock(grey);
    DisposeBlock(alpha);
  }
};

// The pictures of the grey world and the transparency world drawn apart.
void ReadTwoDrawings(u_XGWorld* grey, u_XGWorld* alpha, GroupPictures* out) {
  out->made = true;
  out->rows = grey->GetRows();
  out->columns = grey->GetWidth();
  out->greyRowBytes = grey->GetRowBytes();
  const int64_t length = int64_t(out->rows) * out->greyRowBytes;
  if (length < 1) return;
  out->grey = NewClearedBlock(length + 3);
  if (out->grey == nullptr) return;
  InvertSwapBytes16To(grey->GetPixels(), out->grey, length);
  if (alpha != nullptr && alpha->HasPixels()) {
    const int64_t alphaLength = int64_t(alpha->GetRows()) * alpha->GetRowBytes();
    out->alpha = NewClearedBlock(alphaLength);
    if (out->alpha != nullptr) {
      InvertBytesTo(alpha->GetPixels(), out->alpha, alphaLength);
      out->alphaRowBytes = alpha->GetRowBytes();
    }
  }
}

// The pictures of plain colour fills drawn once into a premultiplied world:
// a covered pixel (alpha 255, so its colour is not scaled) has the grey the
// grey world's drawing keeps of that colour and the transparency world's
// full alpha; an untouched one is transparent, and the grey world's blank
// white. False, with nothing made, when a pixel is partly covered or a
// block cannot be had: the two drawings are then made.
bool SplitPlainFills(const u_XGWorld* world, GroupPictures* out) {
  const int32_t rows = world->GetRows();
  const int32_t columns = world->GetWidth();
  if (rows < 1 || columns < 1) return false;
  // The row bytes of the grey and the transparency worlds of the same size.
  const int32_t greyRowBytes = GetWorldKindLayout(kWorldGray16White).bytesPerPixel * columns;
  const int32_t alphaRowBytes = GetWorldKindLayout(kWorldAlpha8).bytesPerPixel * columns;
  SizedBlock grey = NewClearedBlock(int64_t(rows) * greyRowBytes + 3);
  SizedBlock alpha = NewClearedBlock(int64_t(rows) * alphaRowBytes);
  bool whole = grey != nullptr && alpha != nullptr;
  if (whole) {
    const bool read = world->ReadHostWordRows([&](int32_t r, const uint32_t* words) {
      uint8_t* g = static_cast<uint8_t*>(grey) + int64_t(r) * greyRowBytes;
      uint8_t* t = static_cast<uint8_t*>(alpha) + int64_t(r) * alphaRowBytes;
      uint32_t partial = 0;
      for (int32_t c = 0; c < columns; ++c) {
        const uint32_t a = words[c] >> 24;
        partial |= uint32_t(a != 0 && a != 255);
        // The density of the grey, 16 bits of two equal bytes; of the white
        // where nothing was drawn.
        const uint32_t lightness = a != 0 ? WorldGreyOfHostWord(words[c]) : 255;
        g[2 * c] = g[2 * c + 1] = uint8_t(255 - lightness);
        t[c] = uint8_t(255 - a);
      }
      if (partial != 0) whole = false;
    });
    whole = whole && read;
  }
  if (!whole) {
    DisposeBlock(grey);
    DisposeBlock(alpha);
    return false;
  }
  out->made = true;
  out->rows = rows;
  out->columns = columns;
  out->greyRowBytes = greyRowBytes;
  out->grey = grey;
  out->alphaRowBytes = alphaRowBytes;
  out->alpha = alpha;
  return true;
}

// The premultiplied world of the last one-pass rendering on this thread,
// kept for the next rendering of a size its block holds (a group edited
// member by member is rendered again and again at one size or near it; the
// reused world is what a new one of the size would be). A world of fresh memory
// takes a page fault at every page it touches first, and a freed world of
// this size goes back to the system whenever it lies at the end of the
// heap, so that each rendering would start from fresh memory again. Worlds
// beyond kKeptDrawingWorldPixels are not kept.
constexpr int64_t kKeptDrawingWorldPixels = int64_t(4) << 20;
thread_local std::unique_ptr<u_XGWorld> tKeptDrawingWorld;

std::unique_ptr<u_XGWorld> TakeDrawingWorld(int32_t w, int32_t h) {
  std::unique_ptr<u_XGWorld> world = std::move(tKeptDrawingWorld);
  if (world && world->ReuseFor(w, h, kWorldPremultipliedRGB, true, 1)) return world;
  world.reset();
  return std::make_unique<u_XGWorld>(w, h, kWorldPremultipliedRGB, true, 1);
}

void KeepDrawingWorld(std::unique_ptr<u_XGWorld> world) {
  if (int64_t(world->GetWidth()) * world->GetRows() <= kKeptDrawingWorldPixels)
    tKeptDrawingWorld = std::move(world);
}

bool CanDraw(const ElementCanvasServices& s) {
  return s.InitDrawContext != nullptr && s.ReleaseDrawContext != nullptr && s.DocumentRectToView != nullptr;
}

}  // namespace

int32_t CheckImageWorldSize(int64_t columns, int64_t rows) {
  if (columns <= 0 || rows <= 0) return kWorldSizeEmpty;
  if (columns > kMaxImageWorldSide || rows > kMaxImageWorldSide || columns * rows > host::kMaxImagePixels) {
    return kWorldSizeRefused;
  }
  return kWorldSizeAllowed;
}

bool IsImageWorldSizeAllowed(int64_t columns, int64_t rows) {
  return CheckImageWorldSize(columns, rows) == kWorldSizeAllowed;
}

void DeleteImageGroupOutlines(ImageGroupOutlines* outlines) {
  if (outlines == nullptr) return;
  outlines->DeleteAll();
  delete outlines;
}

void ClearContainerImage(XImageCommon* image) {
  const double columns = image->GetColumns();
  const double rows = image->GetRows();
  const double resolution = image->sourceResolution;
  if (image->IsOriginalWidth == 1)
    image->Width = columns > 0 && resolution > 0 ? columns * 72 / resolution : 0;
  if (image->IsOriginalHeight == 1) image->Height = rows > 0 && resolution > 0 ? rows * 72 / resolution : 0;
  image->originalCenterX = image->originalCenterY = 0;
  if (image->IsOriginalCenterX != 0) image->CenterX = 0;
  if (image->IsOriginalCenterY != 0) image->CenterY = 0;
  if (image->AutoLevels == kAutoLevelsDetected) image->Levels = 0;
  image->UpdateSummaries();
}

// ---------------------------------------------------------------------------
// Life cycle

XImageGroup::XImageGroup() {
  SetGroupDefaults();
  SetType(kKindGroupImage);
}

XImageGroup::~XImageGroup() = default;

void XImageGroup::SetGroupDefaults() {
  Width = Height = kImageGroupSize;
  RotationGrad = 0;
  Levels = kImageGroupLevels;
  AutoLevels = kAutoLevelsDetected;
  Resolution = kImageGroupResolution;
  DoAutoFill = 1;
  AutoFillZeroLevel = 0;
  AutoFillInUpDirection = 1;
  AutoFillBothDirections = 0;
  AutoFillPathsBackToFront = 1;
  DoAntiAlias = 0;
}

void DropContainerImage(XImageCommon* image) {
  image->FreePixels();
  image->ResetImageData();
  image->DeleteDetectedLevels();
}

void UpdateContainerSummary(XImageCommon* image) {
  xCFStringHandler text;
  text.AppendResString(3002, 37);
  text.AppendNumber(0, true, image->CountMembers(image));
  text.AppendResString(3002, 38);
  text.AppendSpace();
  text.AppendResString(2302, 5);
  text.AppendNumber(0, true, image->Levels);
  if (image->Width > 0 || image->Height > 0) {
    text.AppendSpace();
    text.AppendMeasure(kLengthPoint, -1, true, false, image->Width);
    text.AppendResString(3002, 10);
    text.AppendMeasure(kLengthPoint, -1, true, false, image->Height);
  }
  if (image->ShortSummary == nullptr) image->ShortSummary = new xCFStringHandler();
  image->ShortSummary->Assign(&text);
}

void XImageGroup::InitAsGroup() {
  SetGroupDefaults();
  SetType(kKindGroupImage);
}

void XImageGroup::MarkForRecalc() {
  XImageCommon::MarkForRecalc();
  DropContainerImage(this);
}

bool XImageGroup::IsContainer() const {
  return true;
}

bool XImageGroup::IsImageGroup() const {
  return true;
}

void XImageGroup::RenderPreviewImage() {}

void XImageGroup::UpdateShortSummary() { UpdateContainerSummary(this); }

int32_t XImageGroup::RecalcContainer(bool stopAllowed) {
  return RenderGroup(stopAllowed);
}

int32_t XImageGroup::RecalcCurveItself(const XElement* imageElement, int32_t mode, bool resetBounds) {
  const int32_t answer = XImageCommon::RecalcCurveItself(imageElement, mode, resetBounds);
  if (itsWorldTooLarge) RecalcError = kRecalcImageTooLarge;
  return answer;
}

u_XGWorld* XImageGroup::MakeWorld(bool withTransparency) const {
  if (HasPixels()) return XImageCommon::MakeWorld(withTransparency);
  return const_cast<XImageGroup*>(this)->RenderOutlinesWorld();
}

// ---------------------------------------------------------------------------
// Outlines

ImageGroupOutlines* XImageGroup::BuildOutlines(bool resetLevels) {
  if (resetLevels) {
    autoFillStepCount = 0;
    if (AutoLevels == kAutoLevelsDetected) Levels = 0;
  }
  Outlines list;
  CollectOutlines(&list, this, this, 0);
  if (list.empty()) return nullptr;

  RemoveDuplicates(&list);
  const bool anyOpen = std::any_of(list.begin(), list.end(), [](const CompoundSplineObject* o) {
    return IsLinkedLine(o) && o->IsSingleOpenPath(0);
  });
  if (anyOpen) {
    // Every pass takes the open lines it gathers out of the open set.
    for (size_t pass = 0; pass <= list.size() + 1 && JoinOpenOutlines(&list, this); ++pass) {
    }
  }
  const bool anyClosed = std::any_of(list.begin(), list.end(), [](const CompoundSplineObject* o) {
    return IsLinkedLine(o) && !o->IsSingleOpenPath(0);
  });
  if (anyClosed) OrderClosedOutlines(&list);

  Outlines lines;
  for (CompoundSplineObject* o : list)
    if (TypeOf(o) == kOutlineLine) lines.push_back(o);
  const int32_t n = int32_t(lines.size());
  if (resetLevels) {
    autoFillStepCount = n + 1;
    if (AutoLevels == kAutoLevelsDetected) Levels = n + 1;
    BuildLevels(0);
  }

  // Fill greys, level by level in the chosen direction.
  const int32_t count = std::max(2, Levels);
  const int32_t lo = AutoFillZeroLevel == 0 ? 1 : 0;
  const int32_t hi = count - 1;
  bool up = AutoFillInUpDirection != 0;
  int32_t k = up ? lo : hi;
  if (AutoFillPathsBackToFront == 0) std::reverse(lines.begin(), lines.end());
  for (CompoundSplineObject* o : lines) {
    double grey = 0;
    xImageLevel* level = explicitLevels != nullptr ? explicitLevels->GetItem(k + 1) : nullptr;
    if (level != nullptr) {
      grey = 1 - level->output;
      if (resetLevels) level->keep = 1;
    }
    SetFillGrey(o, grey);
    if (hi == lo) continue;
    if (up) {
      if (k < hi) {
        ++k;
      } else if (AutoFillBothDirections != 0) {
        k = std::max(lo, k - 1);
        up = false;
      } else {
        k = lo;
      }
    } else {
      if (k > lo) {
        --k;
      } else if (AutoFillBothDirections != 0) {
        k = std::min(hi, k + 1);
        up = true;
      } else {
        k = hi;
      }
    }
  }

  auto* outlines = new ImageGroupOutlines(10, false);
  for (CompoundSplineObject* o : list) outlines->Append(o);
  return outlines;
}

// ---------------------------------------------------------------------------
// Rendering

int32_t XImageGroup::ViewRectOf(const xBoundsRect& bounds, IntRect* rect) const {
  const ElementCanvasServices& services = GetElementCanvasServices();
  if (services.DocumentRectToView == nullptr || !(Resolution > 0) || !std::isfinite(Resolution)) {
    return kWorldSizeRefused;
  }
  xBoundsRect view = bounds;
  services.DocumentRectToView(GetCanvas(), &view, Resolution / 72);
  if (!std::isfinite(view.top) || !std::isfinite(view.left) || !std::isfinite(view.bottom) ||
      !std::isfinite(view.right)) {
    return kWorldSizeRefused;
  }
  // Sides that no world can have are refused before they are rounded into
  // integers.
  const double limit = 4.0 * kMaxImageWorldSide;
  if (std::fabs(view.top) > 1e9 || std::fabs(view.bottom) > 1e9 || std::fabs(view.left) > 1e9 ||
      std::fabs(view.right) > 1e9 || std::fabs(view.right - view.left) > limit ||
      std::fabs(view.bottom - view.top) > limit) {
    return kWorldSizeRefused;
  }
  BoundsRectToIntRect(rect, true, view);
  return CheckImageWorldSize(int64_t(rect->right) - rect->left, int64_t(rect->bottom) - rect->top);
}

bool XImageGroup::DrawInto(u_XGWorld* world, const IntRect& rect, const ImageGroupOutlines* outlines,
                           const std::vector<int32_t>* modes, bool interruptible, bool* drawn) {
  *drawn = false;
  const ElementCanvasServices& services = GetElementCanvasServices();
  XGPane* canvas = GetCanvas();
  XGDrawContext* context = services.InitDrawContext(canvas, world, rect, kGroupContextMode);
  if (context == nullptr) return false;
  const bool antialias = DoAutoFill != 1 && DoAntiAlias != 0;
  const double zoom = Resolution / 72 * 100;
  if (services.SetDrawParams != nullptr)
    services.SetDrawParams(context, kGroupDrawMode, antialias ? 1 : 0, zoom, canvas);
  if (services.GetGraphics != nullptr) {
    if (host::GraphicsContext* g = services.GetGraphics(context)) g->SetShouldAntialias(antialias);
  }
  bool stopped = false;
  if (outlines != nullptr) {
    PathEmitter* target = services.GetPathTarget != nullptr ? services.GetPathTarget(context) : nullptr;
    const CDocument* document = GetDocument();
    for (int32_t i = 1; i <= outlines->GetCount(); ++i) {
      if (interruptible && IsDocumentStopRequested(document)) {
        stopped = true;
        break;
      }
      CompoundSplineObject* o = outlines->GetItem(i);
      const int32_t mode = modes != nullptr && size_t(i) <= modes->size() ? (*modes)[size_t(i - 1)] : 0;
      o->EmitPaths(target, canvas, kOutputScreen, kOutlineSelector, nullptr, mode);
    }
  } else if (services.DrawElementInContext != nullptr) {
    stopped = services.DrawElementInContext(context, this, kMemberDrawMode, interruptible ? 1 : 0) != 0;
  }
  services.ReleaseDrawContext(context);
  *drawn = true;
  return stopped;
}

int32_t XImageGroup::RenderGroup(bool interruptible) {
  if (HasPixels()) return 0;
  itsWorldTooLarge = false;
  std::unique_ptr<ImageGroupOutlines, void (*)(ImageGroupOutlines*)> outlines(nullptr,
                                                                              &DeleteImageGroupOutlines);
  int32_t updateResult = 0;
  if (AnyMemberNeedsUpdate(true, true, true)) updateResult = UpdateImageGroupIfNeeded(interruptible);
  DeleteLevels();
  if (DoAutoFill == 1) outlines.reset(BuildOutlines(true));
  if (updateResult != 0) return updateResult;

  XGPane* canvas = GetCanvas();
  const ElementCanvasServices& services = GetElementCanvasServices();
  if (canvas == nullptr || !CanDraw(services)) return 0;
  xBoundsRect bounds;
  SetBoundsRectEmpty(&bounds);
  UnionMembersDrawableBounds(&bounds, this);
  if (IsBoundsRectEmpty(&bounds, 0) || (Levels <= 1 && AutoLevels != kAutoLevelsDetected)) {
    ClearContainerImage(this);
    return 0;
  }
  originalCenterX = (bounds.left + bounds.right) / 2;
  originalCenterY = (bounds.top + bounds.bottom) / 2;
  if (IsOriginalCenterX != 0) CenterX = originalCenterX;
  if (IsOriginalCenterY != 0) CenterY = originalCenterY;
  IntRect rect;
  const int32_t size = ViewRectOf(bounds, &rect);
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
  const int32_t w = rect.right - rect.left;
  const int32_t h = rect.bottom - rect.top;
  const std::vector<int32_t> modes = PaintModesOf(outlines.get());

  GroupPictures pictures;
  bool drawn = false;
  if (itsDrawsPlainFillsOnce && AreAllPlainColourFills(outlines.get(), modes)) {
    std::unique_ptr<u_XGWorld> world = TakeDrawingWorld(w, h);
    const bool stopped = DrawInto(world.get(), rect, outlines.get(), &modes, interruptible, &drawn);
    drawn = !stopped && drawn && SplitPlainFills(world.get(), &pictures);
    KeepDrawingWorld(std::move(world));
    if (stopped) return 1;
  }
  if (!drawn) {
    // New worlds are blank already (their constructor clears them).
    auto grey = std::make_unique<u_XGWorld>(w, h, kWorldGray16White, true, 1);
    bool stopped = DrawInto(grey.get(), rect, outlines.get(), &modes, interruptible, &drawn);
    std::unique_ptr<u_XGWorld> alpha;
    if (!stopped && drawn) {
      alpha = std::make_unique<u_XGWorld>(w, h, kWorldAlpha8, true, 1);
      bool alphaDrawn = false;
      stopped = DrawInto(alpha.get(), rect, outlines.get(), &modes, interruptible, &alphaDrawn);
      if (!alphaDrawn) alpha.reset();
    }
    if (stopped) return 1;
    if (drawn && grey->HasPixels()) ReadTwoDrawings(grey.get(), alpha.get(), &pictures);
  }

  if (pictures.made) {
    sourceResolution = Resolution;
    pixelBounds = IntRect{0, 0, pictures.rows, pictures.columns};
    pixelRowBytes = pictures.greyRowBytes;
    const int64_t length = int64_t(pictures.rows) * pictures.greyRowBytes;
    if (length < 1) {
      FreePixels();
    } else if (pictures.grey != nullptr) {
      DisposeBlock(pixels);
      pixels = std::exchange(pictures.grey, nullptr);
      pixelLength = int32_t(length);
      depth = 2;
      if (pictures.alpha != nullptr) {
        DisposeBlock(transparency);
        transparency = std::exchange(pictures.alpha, nullptr);
        transparencyRowBytes = pictures.alphaRowBytes;
        transparencyLength = int32_t(int64_t(pictures.rows) * pictures.alphaRowBytes);
      }
      DetectLevelsFromPixels();
      BuildToneTableAndHistogram();
      DetectLevels(1);
      if (AutoLevels == kAutoLevelsDetected) Levels = CountGraySteps();
    }
  }
  InvalidateImages(true, true);
  RenderPreviewImage();
  if (sourceResolution > 0) {
    if (IsOriginalWidth == 1) Width = GetColumns() * 72.0 / sourceResolution;
    if (IsOriginalHeight == 1) Height = GetRows() * 72.0 / sourceResolution;
  }
  UpdateSummaries();
  return 0;
}

u_XGWorld* XImageGroup::RenderOutlinesWorld() {
  std::unique_ptr<ImageGroupOutlines, void (*)(ImageGroupOutlines*)> outlines(nullptr,
                                                                              &DeleteImageGroupOutlines);
  int32_t updateResult = 0;
  if (AnyMemberNeedsUpdate(true, true, true)) updateResult = UpdateImageGroupIfNeeded(false);
  if (DoAutoFill == 1) outlines.reset(BuildOutlines(false));
  const ElementCanvasServices& services = GetElementCanvasServices();
  if (updateResult != 0 || GetCanvas() == nullptr || !CanDraw(services) || Levels < 2) return nullptr;
  xBoundsRect bounds;
  SetBoundsRectEmpty(&bounds);
  UnionMembersDrawableBounds(&bounds, this);
  if (IsBoundsRectEmpty(&bounds, 0)) return nullptr;
  IntRect rect;
  if (ViewRectOf(bounds, &rect) != kWorldSizeAllowed) return nullptr;
  auto world =
      std::make_unique<u_XGWorld>(rect.right - rect.left, rect.bottom - rect.top, kWorldGrayAlpha8, true, 1);
  bool drawn = false;
  const std::vector<int32_t> modes = PaintModesOf(outlines.get());
  DrawInto(world.get(), rect, outlines.get(), &modes, false, &drawn);
  return drawn ? world.release() : nullptr;
}
