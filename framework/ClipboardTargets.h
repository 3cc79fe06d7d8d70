#pragma once
// How the program's clipboard flavours are named on the desktop. A flavour
// is named by a four-character type code or by an identifier (a reverse-
// domain name such as "com.morvanta.spirelle.xelement"); the desktop names
// data formats by target names. One table joins them: the codes and
// identifiers of common data map to the desktop's own targets (text to its
// UTF-8 text targets), every other identifier is a target of its own name,
// and every other code the target of its dynamic identifier.
#include <cstdint>
#include <string>
#include <vector>

// The identifier of a code without one in the table: "dyn.ostype." and the
// four characters (printable ASCII) or, for other bytes, eight hex digits.
std::string DynamicClipboardIdentifier(uint32_t typeCode);

// The identifier of a flavour: the name when it is not empty, else the
// code's identifier.
std::string ClipboardIdentifierOf(uint32_t typeCode, const char* name);

// The targets a flavour is offered and looked for under, the preferred one
// first.
std::vector<std::string> ClipboardTargetsOf(uint32_t typeCode, const char* name);

// The type code a target stands for (its preferred code), 0 when none.
uint32_t ClipboardTypeCodeOfTarget(const std::string& target);
