// What the inspector's tabs share for their value fields: the number
// formats, the element value a field shows, and writing a value into the
// element by the tabs' rule (only when it differs, doubles compared
// exactly, a NaN always differing; an angle keeps its sine and cosine).
#pragma once

#include <cstdint>

#include "document/InspectorFields.h"

class XElement;
class XLiveText;

enum class FieldFormat : int32_t {
  kPlain,
  kUnit,     // a length with its unit's name
  kPercent,  // the value and the per-cent sign
  kDegrees,  // the value and the degree sign
};

void ApplyFieldFormat(XLiveText* field, FieldFormat format);
// A derived value: disabled, drawn enabled with a dashed frame.
void LockField(XLiveText* field, bool locked);

// Base paths, texts on a curve, groups, image groups and merges keep
// reference (original) sizes and centres beside their own.
bool HasReferenceValues(const XElement* element);
// The value the field shows for the element (reference values where the
// element follows them, the width where the height follows it); NaN for a
// field the element has no value for.
double ShownValueOf(const XElement* element, InspectorField field);
// Writes the value into the element's parameter when it differs; true when
// it wrote.
bool WriteParameter(XElement* element, InspectorField field, double value);
bool WriteInt(int32_t* stored, int32_t value);
