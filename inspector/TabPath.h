// XTabPath: the Path tab of the element inspector (the element's paint,
// visibility and closing). The inspector makes it in its place and hands it
// the working copy, its document and its clipping-mask mode; the tab's
// controls, reading and applying come with the tab's own work (until then it
// shows and applies nothing).
#pragma once

#include <cstdint>

#include "inspector/ElTab.h"

class CDocument;

class XTabPath : public XElTab {
  SPIRELLE_CLASS_INFO
 public:
  using XElTab::XElTab;
  ~XTabPath() override;

  // Shows the element's values (none: the empty state).
  virtual void ReadElement(XElement* element, CDocument* document, int32_t clipMode);
  // Writes the controls into the element; true when anything changed.
  virtual bool ApplyToElement(XElement* element);

 protected:
  CDocument* itsDocument = nullptr;
  int32_t itsClipMode = 0;
};
