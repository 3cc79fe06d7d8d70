// Links of an element: the ancestor and its back-link, the group tree and
// its questions, clipping masks and key objects, locks, and the consistency
// checks against stale copies.
#include "colour/PaintStyle.h"
#include "elements/Element.h"
#include "elements/ListRowsStamp.h"
#include "elements/ElementRecord.h"
#include "elements/ElementServices.h"
#include "elements/ElementWalks.h"
#include "elements/ImageRef.h"
#include "elements/Setka.h"
#include "foundation/Errors.h"
#include "foundation/PtrArray.h"

namespace {

// Calls fn on each group parent up the group tree, until fn answers false.
template <class Fn>
const XElement* WalkGroupParents(const XElement* element, Fn&& fn) {
  // The result is the parent at which fn stopped the walk, or null when the walk ran to the end.
  // The element itself is not passed to fn.
  if (element == nullptr || element->itsGroupParent == nullptr) return nullptr;
  return WalkLink(static_cast<const XElement*>(element->itsGroupParent), &XElement::itsGroupParent,
                  std::forward<Fn>(fn));
}

// The test is negated because the walk stops on false: the first parent that passes ends it, and a
// non-null result means yes.
template <class Test>
bool AnyGroupParent(const XElement* element, Test test) {
  return WalkGroupParents(element, [&](const XElement* p) { return !test(p); }) != nullptr;
}

// The outermost element of the group tree from the element (itself
// included) that passes the test.
template <class Test>
XElement* TopGroupParent(const XElement* element, Test test) {
  // The walk never stops early, and each hit replaces the one before, so the last and outermost
  // remains. For a group inside another group that is the outer one.
  const XElement* found = nullptr;
  WalkLink(element, &XElement::itsGroupParent, [&](const XElement* p) {
    if (test(p)) found = p;
    return true;
  });
  return const_cast<XElement*>(found);
}

void DeleteImageReferenceList(CPtrArray<XImageReference>** list) {
  if (*list == nullptr) return;
  (*list)->DeleteAll();
  delete *list;
  *list = nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// Ancestors.

void XElement::SetAncestor(XElement* ancestor) {
  // Moves the dependant link and the supervisor only; the drawing chain, the group parent and the
  // canvas stay as they were. The old ancestor is told first, while itsAncestor still names it.
  if (itsAncestor != nullptr) itsAncestor->RemoveDependant(this);
  itsAncestor = ancestor;
  SetSupervisor(ancestor);
  if (ancestor != nullptr) ancestor->AddDependant(this);
}

// The root of the ancestor tree if it is a layer, so a layer gives itself and an element on a tree
// without a layer gives null.
XElement* XElement::GetLayer() const {
  XElement* top = GetTreeRoot(this);
  return top->IsLayer() ? top : nullptr;
}

int32_t XElement::GetAncestorDepth() const {
  // Starts at -1 because the walk counts the element itself: a root has depth 0 and its direct
  // dependant 1.
  int32_t depth = -1;
  WalkLink(this, &XElement::itsAncestor, [&](const XElement*) {
    ++depth;
    return true;
  });
  return depth;
}

XGPane* XElement::GetCanvas() const { return itsCanvas; }

CDocument* XElement::GetDocument() const {
  // The link from a canvas to its document is an installed service; before it is installed, or
  // without a canvas, there is no document.
  const ElementDocumentServices& services = GetElementDocumentServices();
  if (itsCanvas == nullptr || services.GetCanvasDocument == nullptr) return nullptr;
  return services.GetCanvasDocument(itsCanvas);
}

// Of this element and its ancestors, the one farthest up that has a setka with Num above 0; null
// if there is none. The walk goes on after a hit, so a higher holder replaces a lower one.
XElement* XElement::FindTopSetkaHolder() const {
  const XElement* top = nullptr;
  WalkLink(this, &XElement::itsAncestor, [&](const XElement* x) {
    const CPtrArray<GSetka>* setkas = x->itsSetkas;
    if (setkas != nullptr) {
      for (int32_t i = 1; i <= setkas->GetCount(); ++i) {
        if (setkas->GetItem(i)->Num > 0) {
          top = x;
          break;
        }
      }
    }
    return true;
  });
  return const_cast<XElement*>(top);
}

// The number of combined setka states, the product of the counts: setkas with 3 and 4 states give
// 12, and no setkas give 1.
int32_t XElement::GetSetkaStepCount() const {
  int64_t count = 1;
  if (itsSetkas == nullptr) return 1;
  for (int32_t i = 1; i <= itsSetkas->GetCount(); ++i) {
    // Each setka's count is bounded; the product stays within the int range.
    count *= itsSetkas->GetItem(i)->GetStateCount();
    // Tested after each factor, so the 64-bit product cannot overflow on the next one. Two counts
    // of 65536 make 4294967296, which is returned as INT32_MAX.
    if (count >= INT32_MAX) return INT32_MAX;
  }
  return static_cast<int32_t>(count);
}

void XElement::DeleteSetkas() {
  if (itsSetkas == nullptr) return;
  // The setkas belong to the element, so they are deleted with the list. Each is taken out first,
  // so that the list never holds a deleted one.
  while (itsSetkas->GetCount() > 0) {
    const int32_t last = itsSetkas->GetCount();
    GSetka* setka = itsSetkas->GetItem(last);
    itsSetkas->RemoveAt(last);
    delete setka;
  }
  DisposeList(&itsSetkas, &itsSetkasRoom);
}

// Drops the list alone; the dependants in it live on, unlike in ReleaseLinksForDestruction.
void XElement::DeleteDependantsList() {
  DisposeList(&itsDependants, &itsDependantsRoom);
}

// Forgets the links without telling the elements at their other end, so anything that still points
// to this element keeps doing so. Dependants and setkas are not touched.
void XElement::ClearLinks() {
  itsAncestor = nullptr;
  itsAncestor2 = nullptr;
  itsDirective = nullptr;
  itsNextDrawn = nullptr;
  itsGroupParent = nullptr;
  NoteListRowsChanged();
  itsClippingMask = nullptr;
  itsKeyObject = nullptr;
  itsCanvas = nullptr;
  delete itsDirectedElements;
  itsDirectedElements = nullptr;
  delete itsImageExceptions;
  itsImageExceptions = nullptr;
  DeleteImageReferenceList(&itsImageReferences);
  delete itsLinkNumbers;
  itsLinkNumbers = nullptr;
}

void XElement::ClearCanvasLinks() {
  ForSelfThenEachDependant([](XElement* x) { x->itsCanvas = nullptr; });
}

// ---------------------------------------------------------------------------
// The group tree.

bool XElement::IsUnderGroup(const XElement* group) const {
  // A null group stands for no restriction, so every element passes. A group is not under itself,
  // since the walk starts at its parent.
  if (group == nullptr) return true;
  return AnyGroupParent(this, [&](const XElement* p) { return p == group; });
}

bool XElement::IsInsideContainer() const {
  return AnyGroupParent(this, [](const XElement* p) { return p->IsContainer(); });
}
bool XElement::IsInsideAnyGroup() const {
  return AnyGroupParent(this, [](const XElement* p) { return p->IsGroup() || p->IsImageGroup() || p->IsImageMerge(); });
}
bool XElement::IsInsideArtwork() const {
  return AnyGroupParent(this, [](const XElement* p) { return p->IsArtwork(); });
}
bool XElement::IsInsidePathsCollection() const {
  return AnyGroupParent(this, [](const XElement* p) { return p->IsPathsCollection(); });
}
bool XElement::IsInsideCompoundPath() const {
  return AnyGroupParent(this, [](const XElement* p) { return p->IsCompoundPath(); });
}
bool XElement::IsInsideImageGroup() const {
  return AnyGroupParent(this, [](const XElement* p) { return p->IsImageGroup(); });
}
bool XElement::IsInsideImageMerge() const {
  return AnyGroupParent(this, [](const XElement* p) { return p->IsImageMerge(); });
}

// Unlike the IsInside questions, this and the three after it include the element itself: a group
// with no group parent gives itself, a lone curve null.
XElement* XElement::GetTopCutParent() const {
  return TopGroupParent(this, [](const XElement* p) { return p->IsGroup() || p->IsCut(); });
}
XElement* XElement::GetTopCompoundPathParent() const {
  return TopGroupParent(this, [](const XElement* p) { return p->IsCompoundPath(); });
}
XElement* XElement::GetTopImageGroupParent() const {
  return TopGroupParent(this, [](const XElement* p) { return p->IsImageGroup(); });
}
XElement* XElement::GetTopImageMergeParent() const {
  return TopGroupParent(this, [](const XElement* p) { return p->IsImageMerge(); });
}

// The walk stops at the first parent that modifies its members, so the result is the innermost
// one.
XElement* XElement::GetModifyingGroupParent() const {
  return const_cast<XElement*>(WalkGroupParents(this, [](const XElement* p) { return !p->ModifiesMembers(); }));
}

// Who holds the mask and key object for this element: the group parent, else the layer, else the
// element itself if it is a group outside any layer. A layer gets itself through GetLayer. Null
// means that the element can take no mask role.
XElement* XElement::GetParentContainer() const {
  if (itsGroupParent != nullptr) return itsGroupParent;
  XElement* layer = GetLayer();
  if (layer != nullptr) return layer;
  return IsGroup() ? const_cast<XElement*>(this) : nullptr;
}

// A layer is 0, an element directly on it 1, and an element in a group within a group 3.
int32_t XElement::GetGroupDepth() const {
  if (IsLayer()) return 0;
  int32_t depth = 1;
  WalkGroupParents(this, [&](const XElement*) {
    ++depth;
    return true;
  });
  return depth;
}

// True as well for an element without group parents. Its own expanded state does not count.
bool XElement::IsExpandedChain() const {
  return WalkGroupParents(this, [](const XElement* p) { return p->Expanded != 0; }) == nullptr;
}

// Asks only about the group parents; the element's own visible flag is not read. The walk ends
// before stopGroup, so that group's flag does not count either, and with null it goes to the
// outermost parent.
bool XElement::IsVisibleInGroups(int32_t scope, const XElement* stopGroup) const {
  // In scope 1, members of image groups and merges count as hidden unless a stop group is given.
  if (scope == 1 && stopGroup == nullptr && (IsInsideImageGroup() || IsInsideImageMerge())) return false;
  bool visibleSoFar = true;
  WalkGroupParents(this, [&](const XElement* p) {
    if (p == stopGroup) return false;
    if (p->visible == 0) visibleSoFar = false;
    return visibleSoFar;
  });
  return visibleSoFar;
}

XElement* XElement::GetShownInList() const {
  // The innermost group parent above which every group parent is expanded
  // and which is itself collapsed stands for the element; climbing one step
  // at a time is the rule "the group parent's answer".
  const XElement* shown = this;
  // Take A in B in C, with B expanded and C collapsed. A has a collapsed parent above it, so the
  // answer moves to B; so has B, so it moves to C; C has no group parent and is shown.
  WalkLink(this, &XElement::itsGroupParent, [&](const XElement* x) {
    if (x->IsExpandedChain()) {
      shown = x;
      return false;
    }
    shown = x->itsGroupParent;
    return shown != nullptr;
  });
  return const_cast<XElement*>(shown);
}

// ---------------------------------------------------------------------------
// Masks.

int32_t XElement::GetMaskKind() const {
  // 0 means that the element cannot be a clipping mask.
  int32_t kind = 0;
  if (IsCurveOrBase() || IsCompoundPath() || IsText()) {
    kind = 4;
  } else if (GetLineSetMode() != 0 || IsRefractionFont() || IsScreenObject()) {
    kind = 2;
  } else if (IsMergeImageOf(nullptr)) {
    // Returns at once, so the compound path rule below does not apply to images of a merge.
    return 3;
  }
  // Inside a compound path, the kinds that would give 4 or 2 cannot serve as masks.
  if (kind != 0 && IsInsideCompoundPath()) return 0;
  return kind;
}

// With null, any image merge among the group parents will do; with a merge given, it must be the
// direct parent. An image in a group inside merge M passes for null but not for M.
bool XElement::IsMergeImageOf(const XElement* merge) const {
  if (!IsRasterImage() || !IsInsideImageMerge()) return false;
  return merge == nullptr || itsGroupParent == merge;
}

// The stored flag counts only while the element can be a mask. It is not cleared here, so it takes
// effect again if the element becomes able to be one.
int32_t XElement::GetClippingMaskMode() const {
  return IsClippingMask != 0 && GetMaskKind() != 0 ? IsClippingMask : 0;
}

int32_t XElement::GetKeyObjectMode() const {
  return IsKeyObject != 0 && IsMergeImageOf(nullptr) ? IsKeyObject : 0;
}

// Sets the role from the member's side and keeps the container's pointer and the member's flag in
// step, with one mask per container. The container argument is a check: if it is not the element's
// actual container, nothing happens.
void XElement::SetClippingMaskMode(int32_t mode, XElement* container) {
  XElement* parent = GetParentContainer();
  if (parent == nullptr || (container != nullptr && container != parent)) return;
  if (mode == 0) {
    if (parent->itsClippingMask != this) return;
    parent->itsClippingMask = nullptr;
    IsClippingMask = 0;
    return;
  }
  XElement* previous = parent->itsClippingMask;
  // Must run before the pointer is replaced: the previous mask clears its flag only while the
  // container still names it.
  if (previous != nullptr && previous != this) previous->SetClippingMaskMode(0, nullptr);
  parent->itsClippingMask = this;
  IsClippingMask = mode;
}

// The same protocol as for clipping masks on a separate pointer and flag, so taking one role does
// not disturb the other.
void XElement::SetKeyObjectMode(int32_t mode, XElement* container) {
  XElement* parent = GetParentContainer();
  if (parent == nullptr || (container != nullptr && container != parent)) return;
  if (mode == 0) {
    if (parent->itsKeyObject != this) return;
    parent->itsKeyObject = nullptr;
    IsKeyObject = 0;
    return;
  }
  XElement* previous = parent->itsKeyObject;
  if (previous != nullptr && previous != this) previous->SetKeyObjectMode(0, nullptr);
  parent->itsKeyObject = this;
  IsKeyObject = mode;
}

// Sets the role from the container's side. It does not test that the member lies in this
// container; that is up to the caller.
void XElement::SetClippingMask(XElement* member, int32_t mode) {
  if (member != nullptr && mode != 0) {
    if (itsClippingMask != nullptr && itsClippingMask != member) itsClippingMask->IsClippingMask = 0;
    itsClippingMask = member;
    member->IsClippingMask = mode;
    return;
  }
  // Here the mode is 0 or the member null. Clearing works only on the current mask, so a request
  // for another member leaves the mask in place.
  if (member != itsClippingMask) return;
  itsClippingMask = nullptr;
  if (member != nullptr) member->IsClippingMask = mode;
}

void XElement::SetKeyObject(XElement* member, int32_t mode) {
  if (member != nullptr && mode != 0) {
    if (itsKeyObject != nullptr && itsKeyObject != member) itsKeyObject->IsKeyObject = 0;
    itsKeyObject = member;
    member->IsKeyObject = mode;
    return;
  }
  if (member != itsKeyObject) return;
  itsKeyObject = nullptr;
  if (member != nullptr) member->IsKeyObject = mode;
}

// Gives the mask only while it can serve as one. GetContainerClippingMask returns the stored
// pointer without that test.
XElement* XElement::GetClippingMask() const {
  return itsClippingMask != nullptr && itsClippingMask->GetMaskKind() != 0 ? itsClippingMask : nullptr;
}

XElement* XElement::GetKeyObject() const {
  return itsKeyObject != nullptr && itsKeyObject->IsMergeImageOf(nullptr) ? itsKeyObject : nullptr;
}

XElement* XElement::GetContainerClippingMask() const {
  const XElement* container = GetParentContainer();
  return container != nullptr ? container->itsClippingMask : nullptr;
}

// Looks at the group parent alone; unlike GetParentContainer it does not fall back to the layer.
XElement* XElement::GetGroupParentKeyObject() const {
  return itsGroupParent != nullptr ? itsGroupParent->itsKeyObject : nullptr;
}

void XElement::SetGroupParent(XElement* group) {
  if (itsGroupParent == group) return;
  // The roles are given up while the old parent can still be found. After the change the calls
  // would reach the new container, and the old one would go on naming this element.
  SetClippingMaskMode(0, nullptr);
  SetKeyObjectMode(0, nullptr);
  itsGroupParent = group;
  NoteListRowsChanged();
}

// ---------------------------------------------------------------------------
// Locks and visibility.

bool XElement::IsLayerVisible() const {
  const XElement* layer = GetLayer();
  if (layer == nullptr) return false;
  // The layer answers for its elements; in the layer itself GetLayer gives the same element, which
  // ends the recursion at its own flag.
  return layer != this ? layer->IsLayerVisible() : visible != 0;
}

bool XElement::IsLayerLocked() const {
  // The layer element keeps its enabled state and answers for itself.
  const XElement* layer = GetLayer();
  // The test against this keeps a layer that reaches this body from calling itself without end.
  return layer != nullptr && layer != this && layer->IsLayerLocked();
}

bool XElement::IsDocumentLocked() const {
  const CDocument* document = GetDocument();
  const ElementDocumentServices& services = GetElementDocumentServices();
  // Without a document, or before the service is installed, nothing counts as locked.
  return document != nullptr && services.IsDocumentLocked != nullptr && services.IsDocumentLocked(document);
}

bool XElement::IsEditLocked() const {
  // Both group walks start at the group parent: without one, the element is
  // inside neither an artwork nor a paths collection.
  return (itsGroupParent != nullptr && (IsInsideArtwork() || IsInsidePathsCollection())) || IsLayerLocked() ||
         IsDocumentLocked();
}

// ---------------------------------------------------------------------------
// Pictures and the layer's caches.

int32_t XElement::GetPreviewImageSize() const { return 64; }

int32_t XElement::GetListThumbnailSize() const { return 18; }

void XElement::DeleteLayerCacheA() {
  XElement* layer = GetLayer();
  // Passed on to the layer, which holds the cache; a layer that arrives here itself has no one to
  // pass it to.
  if (layer != nullptr && layer != this) layer->DeleteLayerCacheA();
}

void XElement::DeleteLayerCacheB() {
  XElement* layer = GetLayer();
  if (layer != nullptr && layer != this) layer->DeleteLayerCacheB();
}

// ---------------------------------------------------------------------------
// Consistency checks.

bool XElement::Check1Object() const {
  // The two findings end differently: an undo copy raises an error, while a loop of bases is
  // reported and gives false.
  if (IsUndoCopy()) {
    DebugMessage("BWAHAHAHA!!! Bad Object in XElement::Check1Object()", 1, 1);
    ThrowErrorCode(kMissingObjectError);
  }
  if (StandsOnBaseLoop(this)) {
    DebugMessage("BWAHAHAHA!!! Looping bases in XElement::Check1Object()", 1, 1);
    return false;
  }
  return true;
}

// Goes one step deep: the element and those it links to each get Check1Object, but the links of
// the linked elements are not followed. A null link passes.
bool XElement::CheckObjectAndLinks() const {
  auto check = [](const XElement* x) { return x == nullptr || x->Check1Object(); };
  auto checkList = [&](const CPtrArray<XElement>* list) {
    if (list == nullptr) return true;
    for (int32_t i = 1; i <= list->GetCount(); ++i) {
      if (!check(list->GetItem(i))) return false;
    }
    return true;
  };
  if (!Check1Object()) return false;
  for (const XElement* link : {itsAncestor, itsAncestor2, itsDirective, itsGroupParent, itsNextDrawn,
                               itsClippingMask, itsKeyObject}) {
    if (!check(link)) return false;
  }
  if (!checkList(itsDependants) || !checkList(itsDirectedElements) || !checkList(itsImageExceptions)) return false;
  if (itsImageReferences != nullptr) {
    for (int32_t i = 1; i <= itsImageReferences->GetCount(); ++i) {
      // The entry itself must exist; the element it names may be null.
      if (!check(itsImageReferences->GetItem(i)->element)) return false;
    }
  }
  return true;
}

bool XElement::CheckObjectsFromHere() const {
  // WalkLink gives the element at which the check failed, so null means that the whole rest of the
  // drawing chain passed.
  return WalkLink(this, &XElement::itsNextDrawn, [](const XElement* x) { return x->CheckObjectAndLinks(); }) ==
         nullptr;
}
