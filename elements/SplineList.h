// The spline list of an element: the compounds (CompoundSplineObject) that
// hold its computed geometry, kept in XElement::itsSplines as a doubly linked
// list that owns them. Besides the element's own compounds the list holds
// compounds that other elements cut or clipped off it, keyed compounds that a
// compound path collects from the elements it clips, and save/restore markers
// around clipped runs.
//
// These are the spline-list operations of XElement; each takes the element
// whose list it works on as its first argument.
#pragma once

#include <cstdint>

class CompoundSplineObject;
class SplinePoints;
class XElement;
struct PathPoint;
struct xBoundsRect;

// --- list maintenance

// Nothing for null; the compound gets the element as owner, loses its list
// links and is appended at the tail.
void AppendSpline(XElement* element, CompoundSplineObject* compound);
// Nothing for null or for a compound owned by another element; else unlinks
// the compound and deletes it.
void RemoveSpline(XElement* element, CompoundSplineObject* compound);
// Null for null; else a new compound takes the path and its pen and is
// appended. Answers the compound.
CompoundSplineObject* NewSplineFromPoints(XElement* element, SplinePoints* path);
// Nothing for null; the path's bounds are updated for the element about the
// centre (null: the element's global centre), then NewSplineFromPoints.
CompoundSplineObject* AddSplinePoints(XElement* element, SplinePoints* path,
                                      const PathPoint* centre = nullptr);
// A new empty compound of the mode appended to the element's list (used for
// the save and restore markers).
CompoundSplineObject* AppendNewCompoundSpline(XElement* element, int32_t mode);
// Every compound of the other element moves, in order, to the end of this
// element's list. Nothing when the other is null, empty or the element itself.
void TakeSplinesFrom(XElement* element, XElement* other);
// CloneForElement (target) of every compound, in order.
void CloneSplinesInto(const XElement* element, XElement* target, int32_t argument);
// Copies the compounds' paths to the target element: into the collector when
// one is given; else each compound becomes a new compound of the target
// (dropped when empty), and with copy mode 2 the first one made collects the
// paths of those that follow. True when a compound was appended.
bool CopySplinesTo(const XElement* element, XElement* target, int32_t copyMode, int32_t kind,
                   CompoundSplineObject* collector);
// Selective: removes every compound made by another element's cutting and
// every empty compound that is not a marker. Otherwise deletes every compound.
void DeleteSplines(XElement* element, bool selective);
// Clears the source element and the clipper of every compound.
void ResetSplines(XElement* element);
// The element's effective paint style (its own, merged with what its groups
// share) goes to every compound (SetPaintStyle).
void ApplyPaintStyleToSplines(XElement* element);
// Clipped compounds stay; markers and clip-paint compounds go; of the rest,
// the compounds with a width-painted path are merged into the first of them.
void MergeUnclippedSplines(XElement* element);

// --- keyed compounds

// The first keyed compound (mode 3) with the key; null when none.
CompoundSplineObject* FindSplineByKey(const XElement* element, int32_t key);
// Collects the paths of a compound (all but unjoinable kinds) into the keyed
// compound of the key, made on first use with a copy of the compound's pen.
// Nothing for null, markers, clip paint and pens of thickness 0.001.
void AddOrMergeSpline(XElement* element, const CompoundSplineObject* compound, int32_t key);
// For a group whose join-open-paths switch is on: the keyed compound of the
// key joins its open paths with the group's join type and close setting.
void UpdateKeyedSpline(XElement* element, int32_t key);

// What UpdateKeyedSpline reads of the group kinds: whether the element's
// join-open-paths switch is on, with its join type and close setting. The
// group kinds install it; without it no element joins.
struct JoinOpenPathsSetting {
  bool on;
  int32_t joinType;
  bool close;
};
using JoinOpenPathsSettingFunction = bool (*)(const XElement* element, JoinOpenPathsSetting* out);
void InstallJoinOpenPathsSetting(JoinOpenPathsSettingFunction function);

// --- counts and bounds (each in list order)

int32_t GetSplineCount(const XElement* element);
int32_t CountPaths(const XElement* element);
// True as soon as the running count of visible paths exceeds 1.
bool HasSeveralVisiblePaths(const XElement* element);
void UnionSplineBounds(const XElement* element, xBoundsRect* bounds);
void UnionRotatedPathBounds(const XElement* element, xBoundsRect* bounds, int32_t k, double angle);
void UnionRotatedStrokeBounds(const XElement* element, xBoundsRect* bounds, int32_t k, double angle);
void UnionStrokeBounds(const XElement* element, xBoundsRect* bounds, int32_t k);
void UnionPaintedBounds(const XElement* element, xBoundsRect* bounds);
// Every compound's path bounds for the given element (as its source, or as
// its owner when it has none).
void UnionOwnedSplineBounds(const XElement* element, const XElement* forElement, xBoundsRect* bounds);
// UnionOwnedSplineBounds (this element) over every element under this one in
// the layer's drawing chain, then over the element itself.
void UnionLayerOwnedSplineBounds(const XElement* element, xBoundsRect* bounds);
// The bounds of what the clipper cut or clipped off this element; when it
// holds none of that, the bounds of what is not withheld. For a refraction
// font the runs between save and restore markers are left out.
void UnionBoundsClippedBy(const XElement* element, const XElement* clipper, xBoundsRect* bounds);
// UnionBoundsClippedBy (this element) over every element under this one.
void UnionMembersBoundsClippedBy(const XElement* element, xBoundsRect* bounds);

// --- searches

// The next path of the category after the path after (from the start when
// null), beginning at the given compound (or the list head). The compound
// that holds it (null when none) goes to *compound.
SplinePoints* FindNextPathOfCategory(const XElement* element, int32_t category, const SplinePoints* after,
                                     CompoundSplineObject** compound);
// The first compound after the given one (from the head when null) holding a
// path of the category; null when none.
CompoundSplineObject* FindSplineMatching(const XElement* element, int32_t category,
                                         const CompoundSplineObject* after);
