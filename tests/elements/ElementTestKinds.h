// Stand-ins for the element kinds that are built later (layers, groups,
// cuts, images, refraction fonts): each answers only its kind questions, so
// the element engine's links, trees and copies can be tested on real
// elements. The fixture builds a layer through the engine's own operations
// and names its elements, so that a drawing chain reads as a string.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "elements/CurveElement.h"
#include "elements/Element.h"
#include "elements/ElementWalks.h"

namespace element_test_kinds {

class Layer : public XElement {
 public:
  bool IsLayer() const override { return true; }
  // The layer answers for its own enabled state.
  bool IsLayerLocked() const override { return !enabled; }
  bool enabled = true;
};

class Group : public XElement {
 public:
  bool IsContainer() const override { return true; }
  bool IsGroup() const override { return true; }
  bool IsPlainGroup() const override { return true; }
};

class Artwork : public Group {
 public:
  bool IsPlainGroup() const override { return false; }
  bool IsArtwork() const override { return true; }
};

class CompoundPath : public XElement {
 public:
  bool IsContainer() const override { return true; }
  bool IsGroup() const override { return true; }
  bool IsCompoundPath() const override { return true; }
};

class Cut : public XElement {
 public:
  bool IsContainer() const override { return true; }
  bool IsCut() const override { return true; }
};

class ImageMerge : public XElement {
 public:
  bool IsContainer() const override { return true; }
  bool IsImageMerge() const override { return true; }
};

class Image : public XElement {
 public:
  bool IsRasterImage() const override { return true; }
  bool IsPlacedImage() const override { return true; }
};

class Font : public XElement {
 public:
  bool IsRefractionFont() const override { return true; }
};

// A layer whose elements carry one-letter names.
class NamedLayer : public ::testing::Test {
 protected:
  // A new element of kind T built on the ancestor (the layer by default)
  // through AttachToAncestor.
  template <class T = XCurve>
  T* Make(const std::string& name, XElement* ancestor = nullptr) {
    T* element = new T();
    names[element] = name;
    element->AttachToAncestor(ancestor != nullptr ? ancestor : &layer, nullptr);
    return element;
  }

  // A new element of kind T on the layer, entered into the group as its
  // last member.
  template <class T = XCurve>
  T* MakeIn(const std::string& name, XElement* group) {
    T* element = Make<T>(name);
    element->UnlinkFromDrawingChain(nullptr);
    element->InsertBeforeElement(group, nullptr, true);
    return element;
  }

  std::string Name(const XElement* x) const {
    if (x == nullptr) return "-";
    if (x == &layer) return "L";
    auto it = names.find(x);
    return it != names.end() ? it->second : "?";
  }

  // The chain after the layer, names separated by blanks.
  std::string Chain() const {
    std::string out;
    WalkLink(static_cast<const XElement*>(layer.itsNextDrawn), &XElement::itsNextDrawn, [&](const XElement* x) {
      if (!out.empty()) out += ' ';
      out += Name(x);
      return true;
    });
    return out;
  }

  Layer layer;
  std::map<const XElement*, std::string> names;
};

}  // namespace element_test_kinds
