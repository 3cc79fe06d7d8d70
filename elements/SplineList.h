// The spline list of an element: the compounds (CompoundSplineObject) that
// hold its computed geometry, kept in XElement::itsSplines as a doubly linked
// list that owns them. Besides the element's own compounds the list holds
// compounds that other elements cut or clipped off it, keyed compounds that a
// compound path collects from the elements it clips, and save/restore markers
// around clipped runs.
//
// The spline-list operations are members of XElement (Element.h); here are
// the helpers and settings they share with the compound kinds and groups.
#pragma once

#include <cstdint>
#include <cstddef>
#include <memory>

class CompoundSplineObject;
class PenRenewalSource;
class SplinePoints;
class XElement;
struct xBoundsRect;

// A new empty compound of the mode appended to the element's list (used for
// the save and restore markers). Null for a null element.
CompoundSplineObject* AppendNewCompoundSpline(XElement* element, int32_t mode);

// The compound (new, or emptied and set as new for reuse) takes the path and
// the path's pen and is appended to the element's list; answers it. When the
// pen cannot be taken the path stays the caller's and the compound is
// deleted with the exception.
CompoundSplineObject* AppendSplineTakingPath(XElement* element, std::unique_ptr<CompoundSplineObject> compound,
                                             SplinePoints* path);
// The same for a path whose pen holds what the source gives (renewed from it
// and left as it was): a compound of the plain class compares its pen with
// the source's taken values.
CompoundSplineObject* AppendSplineTakingPath(XElement* element,
                                             std::unique_ptr<CompoundSplineObject> compound,
                                             SplinePoints* path, const PenRenewalSource& pathPen);

// What an element keeps of its computed geometry from one computation to the
// next, so that the next one fills kept compounds and paths instead of
// freeing and allocating them all again: a computation of many small paths
// spent most of its time in the allocator, and a freed heap of that size was
// handed back to the system and faulted in again each time. Nothing kept
// shows in the element's spline list, and an element made as a copy starts
// with nothing kept: the spares are the element's own, never copied.
//
// Keeping takes the whole list as it is; each compound is looked at only
// when it is taken again (a computation of thousands of paths would
// otherwise walk all their memory once more only to set it aside).
class SpareSplines {
 public:
  SpareSplines() = default;
  SpareSplines(const SpareSplines&) = delete;
  SpareSplines& operator=(const SpareSplines&) = delete;
  ~SpareSplines();

  // Empties the element's spline list as XElement::DeleteSplines(false)
  // does, keeping every compound, with its paths, ahead of those kept
  // already.
  void KeepSplinesOf(XElement* element);
  // The next kept compound of the plain class that has a pen, made what a
  // new compound is (mode, key, links and job fields zero, no data block,
  // no paths, its pen's copies locked); null when none is left. Kept
  // compounds of another class or without a pen are deleted on the way.
  // With path given, the compound's first path when it is of the plain class
  // goes there (to be renewed by SplinePoints::Renew), else null; every
  // other path of the compound is deleted.
  std::unique_ptr<CompoundSplineObject> TakeCompound(std::unique_ptr<SplinePoints>* path = nullptr);
  // XElement::NewSplineFromPoints on a kept compound (every field of its
  // pen then comes from the path's pen); the element's own operation when
  // none is kept.
  CompoundSplineObject* NewSplineFromPoints(XElement* element, SplinePoints* path);
  // The kept compound that TakeCompound looks at first; null when none is
  // kept.
  const CompoundSplineObject* Next() const { return itsHead; }
  // Frees everything kept.
  void Clear();
  // The compounds kept, of any class.
  size_t Count() const;

 private:
  // Linked through their forward list links, in the order they are taken.
  CompoundSplineObject* itsHead = nullptr;
};

// What XElement::UpdateKeyedSpline reads of the group kinds: whether the
// element's join-open-paths switch is on, with its join type and close
// setting. The group kinds install it; without it no element joins.
struct JoinOpenPathsSetting {
  bool on;
  int32_t joinType;
  bool close;
};
using JoinOpenPathsSettingFunction = bool (*)(const XElement* element, JoinOpenPathsSetting* out);
void InstallJoinOpenPathsSetting(JoinOpenPathsSettingFunction function);

// The path bounds of what the group's members give it to work on, in the
// group's own frame, before its size, rotation, centre or real transform:
// each member's own compounds, or, for a member inside a container under the
// group that changes its members, the compounds that container made of it
// (the outermost such container counts: its copies already carry the
// transforms of those inside it). The copies the group made itself are left
// out, and so are the members' groups' own guide outlines: measuring either
// would feed the group's transform back into its reference frame.
void UnionMemberSplinesInGroupFrame(const XElement* group, xBoundsRect* bounds);
