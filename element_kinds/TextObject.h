// XTextObject: the element of kind 5000 ("Text"), lines of text set
// straight, left, centred or right aligned, with tracking, line spacing and
// a rotation of every character. Its reference box follows its laid-out
// text; its recalculation places every glyph of every line.
#pragma once

#include "element_kinds/TextCommon.h"

class XTextObject : public XTextCommon {
  SPIRELLE_CLASS_INFO
 public:
  XTextObject();
  ~XTextObject() override;

  void CopyParametersFrom(const XElement* other, int32_t copyMode) override;
  // Also unequal font sizes against another straight text.
  bool CompareParameters(const XElement* other, ElementDifference* report) const override;
  bool IsTextObject() const override;
  int32_t RecalcCurveItself(const XElement* imageElement, int32_t mode, bool stopAllowed) override;
  // The element's own global centre when its type is set, else its centre;
  // never the ancestor's.
  void GetGlobalCenter(double out[2]) const override;
  // The reference box from the laid-out block.
  void AfterLayoutHook(XGlyphsSet* set) override;

  virtual void InitTextObjectDefaults();
  virtual void TextObjectHook();
  virtual double ScaleFontSizeToWidth(double width) const;
  virtual double ScaleFontSizeToHeight(double height) const;
};
