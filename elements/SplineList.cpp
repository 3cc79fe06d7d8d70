/*
 * Keeps the doubly linked list of compounds that an element owns, and answers questions about it.
 * New compounds are linked in at the tail by AppendSpline, which also sets the owner; RemoveSpline
 * and DeleteSplines unlink and delete them. SpareSplines takes over a whole list and later hands
 * its compounds out again, stripped of paths, so that a recalculation can reuse them. The bounds
 * and search methods walk the list from the head and leave the work on paths to the compounds. A
 * static initialiser installs the element callbacks that the geometry code calls.
 */
#include "elements/SplineList.h"

#include <cmath>
#include <memory>
#include <typeinfo>
#include <utility>

#include "colour/PaintStyle.h"
#include "elements/EffectivePaint.h"
#include "elements/Element.h"
#include "geometry/BoundsRect.h"
#include "geometry/CompoundSpline.h"
#include "geometry/ImageWidths.h"
#include "geometry/SplinePoints.h"

namespace {

// The element operations that compound paths and image-driven widths call
// from below the element engine. Installed here, with the spline list that
// every computed compound passes through.
const bool sServicesInstalled = [] {
  // Runs during static initialisation; the lambda returns true only so that there is a constant to
  // initialise.
  CompoundSplineServices c;
  c.GetDocument = [](const XElement* e) { return e->GetDocument(); };
  c.IsCut = [](const XElement* e) { return e->IsCut(); };
  c.IsTextOnCurve = [](const XElement* e) { return e->IsTextOnCurve(); };
  c.NeedsIsolatedRecalc = [](const XElement* e) { return e->NeedsIsolatedRecalc(); };
  c.AppendSpline = [](XElement* e, CompoundSplineObject* s) {
    // A member function cannot be called through a null element, so the call is dropped and the
    // compound stays in no list.
    if (e) e->AppendSpline(s);
  };
  c.NewSplineFromPoints = [](XElement* e, SplinePoints* p) {
    return e ? e->NewSplineFromPoints(p) : nullptr;
  };
  c.AppendNewCompoundSpline = [](XElement* e, int32_t mode) { return AppendNewCompoundSpline(e, mode); };
  c.MergeSharedGroupPaint = [](xPaintStyleObject* pen, const XElement* group) {
    MergeSharedGroupPaint(pen, group);
  };
  InstallCompoundSplineServices(c);
  ImageWidthServices w;
  w.GetLineSetMode = [](const XElement* e) { return e->GetLineSetMode(); };
  w.IsRefractionFont = [](const XElement* e) { return e->IsRefractionFont(); };
  InstallImageWidthServices(w);
  return true;
}();

// Null until InstallJoinOpenPathsSetting is called; until then UpdateKeyedSpline does nothing.
JoinOpenPathsSettingFunction gJoinOpenPathsSetting = nullptr;

bool IsMarker(const CompoundSplineObject* c) {
  return c->itsMode == kCompoundSaveState || c->itsMode == kCompoundRestoreState;
}

bool HasClipPaint(const CompoundSplineObject* c) {
  return c->itsPen && c->itsPen->itsPaintType == 4;
}

bool HasMarkerThickness(const xPaintStyleObject* pen) {
  return pen && std::fabs(pen->itsThickness - 0.001) < 1e-12;
}

// Takes the compound out of the list it is in (its owner's), without
// deleting it.
void Unlink(XElement* element, CompoundSplineObject* c) {
  // The element must be the one whose list holds the compound, because head and tail are corrected
  // in that element's list. The compound's owner field is left as it was.
  XElementSplineList& list = element->itsSplines;
  if (c->itsPrevious)
    c->itsPrevious->itsNext = c->itsNext;
  else if (list.head == c)
    list.head = c->itsNext;
  if (c->itsNext)
    c->itsNext->itsPrevious = c->itsPrevious;
  else if (list.tail == c)
    list.tail = c->itsPrevious;
  c->itsNext = c->itsPrevious = nullptr;
}

// A compound that is alone in its list has neither neighbour, so the head has to be compared as
// well; the links by themselves would report it as unlisted.
bool IsInListOf(const XElement* element, const CompoundSplineObject* c) {
  return element && (c->itsPrevious || c->itsNext || element->itsSplines.head == c);
}

// Every element of the group's layer, in drawing order, that lies under the
// group; the walk ends before the group itself.
void ForEachMemberUnder(const XElement* group, ElementVisitor fn) {
  const XElement* layer = group->GetLayer();
  if (layer != nullptr) layer->ForEachUnder(fn, group);
}

}  // namespace

// ---------------------------------------------------------------------------
// List maintenance

void XElement::AppendSpline(CompoundSplineObject* compound) {
  // Appending a compound that is already in this list moves it to the end, since it is unlinked
  // first.
  if (!compound) return;
  // A compound still in a list would leave that list pointing into this one.
  if (XElement* owner = compound->GetOwner(); IsInListOf(owner, compound)) Unlink(owner, compound);
  XElementSplineList& list = itsSplines;
  compound->SetOwner(this);
  compound->itsNext = nullptr;
  compound->itsPrevious = list.tail;
  if (list.tail)
    list.tail->itsNext = compound;
  else
    list.head = compound;
  list.tail = compound;
}

void XElement::RemoveSpline(CompoundSplineObject* compound) {
  // A compound owned by another element is left alone, as unlinking it here would correct the
  // wrong head and tail.
  if (!compound || compound->GetOwner() != this) return;
  Unlink(this, compound);
  delete compound;
}

namespace {

// Shared body of the two AppendSplineTakingPath versions; they differ only in how the compound
// gets its pen from the path.
template <class TakePen>
CompoundSplineObject* AppendTakingPath(XElement* element, std::unique_ptr<CompoundSplineObject> compound,
                                       SplinePoints* path, TakePen takePen) {
  // The path goes in before the pen is taken, so a throwing takePen has to be undone by removing
  // the path again before the unique_ptr destroys the compound.
  compound->AppendPath(path);
  try {
    takePen(compound.get());
  } catch (...) {
    compound->RemovePath(path, false);  // the path stays the caller's
    throw;
  }
  // From here the element's list owns the compound; the returned pointer is only a reference to
  // it.
  CompoundSplineObject* made = compound.release();
  element->AppendSpline(made);
  return made;
}

}  // namespace

CompoundSplineObject* AppendSplineTakingPath(XElement* element,
                                             std::unique_ptr<CompoundSplineObject> compound,
                                             SplinePoints* path) {
  return AppendTakingPath(element, std::move(compound), path,
                          [path](CompoundSplineObject* c) { c->TakePaintStyleOf(path); });
}

CompoundSplineObject* AppendSplineTakingPath(XElement* element,
                                             std::unique_ptr<CompoundSplineObject> compound,
                                             SplinePoints* path, const PenRenewalSource& pathPen) {
  return AppendTakingPath(element, std::move(compound), path, [path, &pathPen](CompoundSplineObject* c) {
    // (Another class may take its pen otherwise.)
    if (typeid(*c) == typeid(CompoundSplineObject))
      c->CompoundSplineObject::TakePaintStyleOf(path, pathPen);
    else
      c->TakePaintStyleOf(path);
  });
}

SpareSplines::~SpareSplines() { Clear(); }

// Puts the element's list in front of the spares already held: with X, Y kept and A, B arriving,
// the chain becomes A, B, X, Y and A is handed out next.
void SpareSplines::KeepSplinesOf(XElement* element) {
  if (element == nullptr) return;
  XElementSplineList& list = element->itsSplines;
  if (list.head == nullptr) return;
  list.tail->itsNext = itsHead;  // (the back links are set again when taken)
  itsHead = list.head;
  // The element must forget the compounds, or both it and this object would delete them.
  list = XElementSplineList{};
}

// Pops spares until one can be reused and returns null when the chain runs out. With a path
// argument, the compound's first path may be handed out too; the remaining paths are deleted. The
// caller's old path is dropped in any case, so *path is null unless a path was found with the
// returned compound.
std::unique_ptr<CompoundSplineObject> SpareSplines::TakeCompound(std::unique_ptr<SplinePoints>* path) {
  if (path != nullptr) path->reset();
  while (CompoundSplineObject* c = itsHead) {
    itsHead = c->itsNext;
    c->itsNext = c->itsPrevious = nullptr;
    std::unique_ptr<CompoundSplineObject> compound(c);
    // Only the exact class with a pen is reused, because the resets below know no fields of a
    // derived class. The unique_ptr deletes a rejected compound when the loop continues.
    if (typeid(*c) != typeid(CompoundSplineObject) || c->itsPen == nullptr) continue;  // deleted
    SplinePoints* first = c->itsFirstPath;
    if (path != nullptr && first != nullptr && typeid(*first) == typeid(SplinePoints)) {
      // RemovePath(first, false) without its search of the list for the
      // path: the compound is of the plain class and the path its first.
      c->UnlinkPath(first);
      path->reset(first);
    }
    // Must come after the first path was unlinked, otherwise the path just handed to the caller
    // would be deleted here.
    c->DeleteAllPaths();
    c->SetDataBlock(nullptr);
    c->itsMode = kCompoundPlain;
    c->itsKey = 0;
    // AppendSpline looks into the list of a compound's owner, so the element that gave this one up
    // must not remain recorded.
    c->itsOwner = nullptr;
    c->itsSourceElement = nullptr;
    c->itsClipper = nullptr;
    c->itsJobState = kCompoundJobRunning;
    c->itsJobArgument = 0;
    c->itsEmitted = 0;
    if (!c->itsPen->HoldsOnlyOwnPaints()) {
      // A pen that took paints made elsewhere: a new default pen, as a new
      // compound has.
      auto pen = std::make_unique<xPaintStyleObject>();
      // The new pen exists before the old one is deleted, so a failed allocation leaves itsPen
      // pointing at a live pen while the compound is destroyed.
      delete c->itsPen;
      c->itsPen = pen.release();
    }
    c->itsPen->SetUnlockedCopies(false);
    return compound;
  }
  return nullptr;
}

CompoundSplineObject* SpareSplines::NewSplineFromPoints(XElement* element, SplinePoints* path) {
  if (element == nullptr) return nullptr;
  // A null path takes no spare; the element's own method then returns null for it.
  std::unique_ptr<CompoundSplineObject> compound = path != nullptr ? TakeCompound() : nullptr;
  if (compound == nullptr) return element->NewSplineFromPoints(path);
  return AppendSplineTakingPath(element, std::move(compound), path);
}

void SpareSplines::Clear() {
  while (CompoundSplineObject* c = itsHead) {
    itsHead = c->itsNext;
    delete c;
  }
}

size_t SpareSplines::Count() const {
  size_t n = 0;
  for (const CompoundSplineObject* c = itsHead; c != nullptr; c = c->itsNext) ++n;
  return n;
}

CompoundSplineObject* XElement::NewSplineFromPoints(SplinePoints* path) {
  if (!path) return nullptr;
  return AppendSplineTakingPath(this, std::make_unique<CompoundSplineObject>(), path);
}

CompoundSplineObject* XElement::AddSplinePoints(SplinePoints* path, const PathPoint* centre) {
  if (!path) return nullptr;
  // Bounds are brought up to date here because NewSplineFromPoints takes the path as it is.
  path->UpdateBounds(this, centre);
  return NewSplineFromPoints(path);
}

CompoundSplineObject* AppendNewCompoundSpline(XElement* element, int32_t mode) {
  if (!element) return nullptr;
  auto* compound = new CompoundSplineObject();
  compound->SetMode(mode);
  element->AppendSpline(compound);
  return compound;
}

// Moves the whole list to the end of this one without copying: A, B here and C, D there give A, B,
// C, D here and an empty list there. Passing the element itself is a no-op, which also keeps its
// list from being linked into a ring.
void XElement::TakeSplinesFrom(XElement* other) {
  if (!other || other == this || !other->itsSplines.head) return;
  for (CompoundSplineObject* c = other->itsSplines.head; c; c = c->itsNext) c->SetOwner(this);
  XElementSplineList& list = itsSplines;
  if (list.tail) {
    list.tail->itsNext = other->itsSplines.head;
    other->itsSplines.head->itsPrevious = list.tail;
  } else {
    list.head = other->itsSplines.head;
  }
  list.tail = other->itsSplines.tail;
  // Without this both elements would hold the same compounds and each would delete them.
  other->itsSplines = XElementSplineList{};
}

void XElement::CloneSplinesInto(XElement* target, int32_t /*argument*/) const {
  if (!target) return;
  // Cloning into the element itself stops at the compounds it had at the start.
  const CompoundSplineObject* last = itsSplines.tail;
  // With A, B in the list the walk ends after B, even when B's next link has meanwhile come to
  // point at a clone.
  for (const CompoundSplineObject* c = itsSplines.head; c; c = c == last ? nullptr : c->itsNext) {
    c->CloneForElement(target);
  }
}

// With a collector the paths of all compounds go into it and the result is false, since true means
// that a new compound was appended, not that paths were copied.
bool XElement::CopySplinesTo(XElement* target, int32_t copyMode, int32_t kind,
                             CompoundSplineObject* collector) const {
  if (!target) return false;
  bool appended = false;
  const CompoundSplineObject* last = itsSplines.tail;
  for (const CompoundSplineObject* c = itsSplines.head; c; c = c == last ? nullptr : c->itsNext) {
    if (collector) {
      c->CopyPathsTo(collector, copyMode, kind);
      continue;
    }
    auto made = std::make_unique<CompoundSplineObject>(c, copyMode, kind);
    if (made->IsEmpty()) continue;
    CompoundSplineObject* raw = made.release();
    target->AppendSpline(raw);
    appended = true;
    // In mode 2 the first copy that is not empty collects the rest: three filled compounds give
    // one appended compound.
    if (copyMode == 2) collector = raw;
  }
  return appended;
}

// The selective form deletes compounds with a source element and empty ones, but spares empty save
// and restore markers, whose meaning lies in their mode and not in paths.
void XElement::DeleteSplines(bool selective) {
  if (selective) {
    CompoundSplineObject* next = nullptr;
    for (CompoundSplineObject* c = itsSplines.head; c; c = next) {
      next = c->itsNext;
      if (c->itsSourceElement || (c->IsEmpty() && !IsMarker(c))) RemoveSpline(c);
    }
    return;
  }
  // Unlink moves the head on, so reading it afresh each time reaches the end without touching a
  // deleted compound.
  while (CompoundSplineObject* c = itsSplines.head) {
    Unlink(this, c);
    delete c;
  }
}

void XElement::ResetSplines() {
  // The next link is read after ClearLinks, so that call must leave the list's own links intact.
  for (CompoundSplineObject* c = itsSplines.head; c; c = c->itsNext) c->ClearLinks();
}

void XElement::ApplyPaintStyleToSplines() {
  if (!itsSplines.head) return;
  // One local pen serves all compounds; it dies with this call, so SetPaintStyle must not keep the
  // pointer.
  xPaintStyleObject pen;
  GetEffectivePaintStyle(&pen);
  for (CompoundSplineObject* c = itsSplines.head; c; c = c->itsNext) c->SetPaintStyle(&pen);
}

// Gathers the unclipped compounds that have a special kind path into the first of them. Unclipped
// markers and clip paints are deleted, while clipped compounds and those without such a path stay
// where they are.
void XElement::MergeUnclippedSplines() {
  CompoundSplineObject* collector = nullptr;
  CompoundSplineObject* next = nullptr;
  for (CompoundSplineObject* c = itsSplines.head; c; c = next) {
    // Read ahead because RemoveSpline may delete the current compound.
    next = c->itsNext;
    if (c->itsClipper) continue;
    if (IsMarker(c) || HasClipPaint(c)) {
      RemoveSpline(c);
    } else if (c->HasSpecialKindPath()) {
      if (!collector) {
        collector = c;
      } else {
        c->MovePathsTo(collector);
        RemoveSpline(c);
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Keyed compounds

CompoundSplineObject* XElement::FindSplineByKey(int32_t key) const {
  for (CompoundSplineObject* c = itsSplines.head; c; c = c->itsNext) {
    // The mode is checked along with the key, since a compound reset to plain carries key 0 and
    // would otherwise match a search for 0.
    if (c->itsMode == kCompoundKeyed && c->itsKey == key) return c;
  }
  return nullptr;
}

// Copies the paths into the compound with this key, making one with the source's pen if there is
// none. The source stays unchanged, and an existing keyed compound keeps its own pen apart from
// the thickness case below.
void XElement::AddOrMergeSpline(const CompoundSplineObject* compound, int32_t key) {
  if (!compound || !compound->itsPen) return;
  if (IsMarker(compound) || HasClipPaint(compound) || HasMarkerThickness(compound->itsPen)) return;
  CompoundSplineObject* keyed = FindSplineByKey(key);
  std::unique_ptr<CompoundSplineObject> made;
  if (keyed) {
    // The source's thickness cannot be the marker value here, as such pens were turned away above;
    // so a real thickness replaces the marker.
    if (HasMarkerThickness(keyed->itsPen)) keyed->itsPen->itsThickness = compound->itsPen->itsThickness;
  } else {
    made = std::make_unique<CompoundSplineObject>(compound->itsPen);
    made->SetMode(kCompoundKeyed);
    made->itsKey = key;
    keyed = made.get();
  }
  compound->CopyPathsTo(keyed, 1, 0);
  // A new keyed compound enters the list only if the copy brought paths; otherwise the unique_ptr
  // deletes it.
  if (made && !made->IsEmpty()) AppendSpline(made.release());
}

void InstallJoinOpenPathsSetting(JoinOpenPathsSettingFunction function) {
  gJoinOpenPathsSetting = function;
}

void XElement::UpdateKeyedSpline(int32_t key) {
  if (!gJoinOpenPathsSetting) return;
  JoinOpenPathsSetting setting{false, 0, false};
  // Joining needs both a true result from the installed function and the on flag it fills in.
  if (!gJoinOpenPathsSetting(this, &setting) || !setting.on) return;
  if (CompoundSplineObject* keyed = FindSplineByKey(key))
    keyed->JoinOpenPaths(setting.joinType, setting.close);
}

// ---------------------------------------------------------------------------
// Counts and bounds

int32_t XElement::GetSplineCount() const {
  int32_t n = 0;
  for (const CompoundSplineObject* c = itsSplines.head; c; c = c->itsNext) ++n;
  return n;
}

int32_t XElement::CountPaths() const {
  int32_t n = 0;
  for (const CompoundSplineObject* c = itsSplines.head; c; c = c->itsNext) n += c->GetPathCount();
  return n;
}

bool XElement::HasSeveralVisiblePaths() const {
  int32_t n = 0;
  for (const CompoundSplineObject* c = itsSplines.head; c; c = c->itsNext) {
    n += c->CountVisiblePaths();
    // The count runs across compounds, so two with one visible path each are enough; the walk
    // stops as soon as the answer is known.
    if (n > 1) return true;
  }
  return false;
}

void XElement::UnionSplineBounds(xBoundsRect* bounds) const {
  // The rectangle is not cleared first, here or in the bounds methods below, so the caller decides
  // what it starts from.
  for (CompoundSplineObject* c = itsSplines.head; c; c = c->itsNext) c->GetPathBounds(bounds);
}

void XElement::UnionRotatedPathBounds(xBoundsRect* bounds, int32_t k, double angle) const {
  for (CompoundSplineObject* c = itsSplines.head; c; c = c->itsNext) {
    c->GetRotatedPathBounds(bounds, k, angle);
  }
}

void XElement::UnionRotatedStrokeBounds(xBoundsRect* bounds, int32_t k, double angle) const {
  for (CompoundSplineObject* c = itsSplines.head; c; c = c->itsNext) {
    c->GetRotatedStrokeBounds(bounds, k, angle);
  }
}

void XElement::UnionStrokeBounds(xBoundsRect* bounds, int32_t k) const {
  for (CompoundSplineObject* c = itsSplines.head; c; c = c->itsNext) c->GetStrokeBounds(bounds, k);
}

void XElement::UnionPaintedBounds(xBoundsRect* bounds) const {
  for (CompoundSplineObject* c = itsSplines.head; c; c = c->itsNext) c->GetPaintBounds(bounds);
}

void XElement::UnionOwnedSplineBounds(const XElement* forElement, xBoundsRect* bounds) const {
  for (CompoundSplineObject* c = itsSplines.head; c; c = c->itsNext) c->GetPathBoundsFor(forElement, bounds);
}

void XElement::UnionLayerOwnedSplineBounds(xBoundsRect* bounds) const {
  // Members and the group itself are asked with the same element, this group, so the members'
  // compounds are selected for it and not for the members.
  ForEachMemberUnder(this, [&](const XElement* e) { e->UnionOwnedSplineBounds(this, bounds); });
  UnionOwnedSplineBounds(this, bounds);
}

void UnionMemberSplinesInGroupFrame(const XElement* group, xBoundsRect* bounds) {
  if (group == nullptr || bounds == nullptr) return;
  ForEachMemberUnder(group, [&](const XElement* e) {
    if (e->IsGroup()) return;
    // The compounds made at the last stage below the group: by the outermost
    // container between the member and the group that changes its members,
    // else the member's own.
    const XElement* stage = e;
    // Climbs from the member to the group and keeps the last container that changes its members.
    // For a member in A, in B, in the group: B if B changes members, else A if A does, else the
    // member itself.
    WalkLink(e->itsGroupParent, &XElement::itsGroupParent, [&](const XElement* p) {
      if (p == group) return false;
      if (p->ModifiesMembers()) stage = p;
      return true;
    });
    // Clipped or not: a member's compound that a container has clipped off
    // still holds the geometry the container works on.
    for (CompoundSplineObject* c = e->itsSplines.head; c; c = c->itsNext) c->GetPathBoundsFor(stage, bounds);
  });
}

// Compounds linked to the clipper decide the bounds; only if none of them contributes does a
// second pass take those that are not linked.
void XElement::UnionBoundsClippedBy(const XElement* clipper, xBoundsRect* bounds) const {
  // A refraction font brackets the runs clipped by its stripes with save and
  // restore markers; what lies between them is left out.
  const bool skipBracketed = IsRefractionFont();
  int32_t depth = 0;
  auto takesPart = [&](const CompoundSplineObject* c) {
    if (!skipBracketed) return true;
    if (c->itsMode == kCompoundSaveState)
      ++depth;
    else if (c->itsMode == kCompoundRestoreState)
      --depth;
    // For save, A, restore, B the depth runs 1, 1, 0, 0, so A is left out and B takes part. The
    // second pass goes on from the depth the first one left, so it relies on markers that come in
    // pairs.
    return depth == 0;
  };
  bool any = false;
  for (CompoundSplineObject* c = itsSplines.head; c; c = c->itsNext) {
    // takesPart has to be called first and for each compound, because it also keeps the depth
    // count.
    if (takesPart(c) && c->GetPathBoundsIfLinked(clipper, bounds)) any = true;
  }
  if (any) return;
  for (CompoundSplineObject* c = itsSplines.head; c; c = c->itsNext) {
    if (takesPart(c)) c->GetPathBoundsUnlessLinked(bounds);
  }
}

void XElement::UnionMembersBoundsClippedBy(xBoundsRect* bounds) const {
  ForEachMemberUnder(this, [&](const XElement* e) { e->UnionBoundsClippedBy(this, bounds); });
}

// ---------------------------------------------------------------------------
// Searches

SplinePoints* XElement::FindNextPathOfCategory(int32_t category, const SplinePoints* after,
                                               CompoundSplineObject** compound) const {
  // The compound argument works both ways: it names where to start and receives where the path was
  // found, so passing back the last path and its compound continues the search without rescanning
  // the list.
  CompoundSplineObject* start = (compound && *compound) ? *compound : itsSplines.head;
  bool pastAfter = after == nullptr;
  for (CompoundSplineObject* c = start; c; c = c->itsNext) {
    const SplinePoints* from = nullptr;
    if (!pastAfter) {
      // Compounds before the one that holds the given path are skipped. If none holds it, the
      // result is null, as if nothing matched.
      if (!c->ContainsPath(after)) continue;
      from = after;
      pastAfter = true;
    }
    if (SplinePoints* p = c->FindPathOfCategory(category, from)) {
      if (compound) *compound = c;
      return p;
    }
  }
  if (compound) *compound = nullptr;
  return nullptr;
}

CompoundSplineObject* XElement::FindSplineMatching(int32_t category,
                                                   const CompoundSplineObject* after) const {
  // The search resumes behind the given compound, which must still be linked in this element's
  // list.
  for (CompoundSplineObject* c = after ? after->itsNext : itsSplines.head; c; c = c->itsNext) {
    if (c->FindPathOfCategory(category, nullptr)) return c;
  }
  return nullptr;
}
