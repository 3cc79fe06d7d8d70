/*
 * Makes new elements of a given element's class, and default group elements, through two function
 * pointers that other code installs at run time. With no element factory installed, the class
 * record picks among XCurve, XBase and XElement; with no group factory there is no group to give
 * and the result is null.
 */
#include "elements/ElementFactory.h"

#include <atomic>

#include "elements/Base.h"
#include "elements/CurveElement.h"
#include "elements/Element.h"

namespace {

std::atomic<ElementFactoryFunction> gElementFactory{nullptr};
std::atomic<GroupElementFactoryFunction> gGroupElementFactory{nullptr};

// The classes of the element engine itself, by their exact class records.
XElement* CreateEngineElement(const XElement* element) {
  // Records are compared by address, so a further class derived from XCurve with a record of its
  // own gives null, not a plain XCurve.
  const ClassInfo* record = element->GetClassInfo();
  if (record == &XCurve::sClassInfo) return new XCurve();
  if (record == &XBase::sClassInfo) return new XBase();
  if (record == &XElement::sClassInfo) return new XElement();
  return nullptr;
}

}  // namespace

void InstallElementFactory(ElementFactoryFunction function) {
  gElementFactory.store(function, std::memory_order_release);
}

XElement* CreateElementOfSameClass(const XElement* element) {
  if (element == nullptr) return nullptr;
  const ElementFactoryFunction factory = gElementFactory.load(std::memory_order_acquire);
  return factory != nullptr ? factory(element) : CreateEngineElement(element);
}

void InstallGroupElementFactory(GroupElementFactoryFunction function) {
  gGroupElementFactory.store(function, std::memory_order_release);
}

XElement* CreateGroupElement() {
  const GroupElementFactoryFunction factory = gGroupElementFactory.load(std::memory_order_acquire);
  return factory != nullptr ? factory() : nullptr;
}
