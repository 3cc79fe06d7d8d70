// The stacking commands of the drawing chain (XElement::ChangeDrawingOrder):
// each moves an element (a container with its members) inside its group
// parent, or inside the layer at the top level.
#pragma once

#include <cstdint>

class XElement;

enum : int32_t {
  kCommandBringToFront = 1401,   // to the last place: the group's last member, or the end of the layer
  kCommandBringForward = 1402,   // one step forward, past the next member of the group
  kCommandSendBackward = 1403,   // one step backward, before the previous member of the group
  kCommandSendToBack = 1404,     // to the first place of the group
};

// The first element of the element's block: for a container its first
// member (itself when it has none), for any other element itself.
XElement* GetBlockStart(const XElement* element);
