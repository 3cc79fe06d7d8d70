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
#include <memory>

class CompoundSplineObject;
class SplinePoints;
class XElement;

// A new empty compound of the mode appended to the element's list (used for
// the save and restore markers). Null for a null element.
CompoundSplineObject* AppendNewCompoundSpline(XElement* element, int32_t mode);

// The compound (new, or emptied and set as new for reuse) takes the path and
// the path's pen and is appended to the element's list; answers it. When the
// pen cannot be taken the path stays the caller's and the compound is
// deleted with the exception.
CompoundSplineObject* AppendSplineTakingPath(XElement* element, std::unique_ptr<CompoundSplineObject> compound,
                                             SplinePoints* path);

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
