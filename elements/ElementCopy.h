// The modes of XElement::AssignFrom: what a copy is for, and so which links
// it takes and which linked elements learn about it (all modes copy the
// parameters).
#pragma once

#include <cstdint>

enum : int32_t {
  // A complete copy into an undo copy that touches no other element: links,
  // mask modes (not applied), image exceptions and references, and the
  // directed elements list.
  kCopyUndo = 1,
  // Puts such a copy back into a live element: as 1, and the element is
  // registered again with everything it links to.
  kCopyRestore = 2,
  // Links without mask modes, nothing registered (working copies).
  kCopyWithLinks = 3,
  // Parameters only: links, mask modes, exceptions and references untouched.
  kCopyParametersOnly = 4,
  // A copy for a new element: links without mask modes; registered with its
  // directive, image exceptions and references (none to refraction fonts).
  kCopyNewElement = 5,
  // As 1 and 2 without mask modes and directed elements; 8 registers the
  // image references only. Every other mode copies as 3.
  kCopyUndoParameters = 7,
  kCopyRestoreParameters = 8,
};

// What AssignFrom does with the dependants list: a new empty list, a new
// list with the other element's dependants (not owned by a copy: its owner
// deletes the list before the copy), or the list kept as it is.
enum : int32_t {
  kDependantsNone = 0,
  kDependantsCopy = 1,
  kDependantsKeep = 2,
};
