// New elements of exactly the class of a given one: the private copies that
// the update pass computes setka states on and that the parallel spline jobs
// cut and clip on. The document model owns the factory of every element
// class and installs it; until then the element engine makes its own
// classes (XElement, XCurve, XBase) and no other.
#pragma once

class XElement;

// A new default-constructed element of exactly the element's class, not
// linked; null for null and for a class the factory does not know.
using ElementFactoryFunction = XElement* (*)(const XElement* element);
void InstallElementFactory(ElementFactoryFunction function);
XElement* CreateElementOfSameClass(const XElement* element);

// A new default group element (the element kinds' group class): the step
// copies through which the clip jobs map the members of a clipper in each
// of its setka states. The group class installs it with itself; null until
// then.
using GroupElementFactoryFunction = XElement* (*)();
void InstallGroupElementFactory(GroupElementFactoryFunction function);
XElement* CreateGroupElement();
