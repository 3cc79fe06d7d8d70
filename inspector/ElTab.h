// XElTab: the base of the element inspector's tabs, a pane that holds the
// inspected element (the inspector's working copy, null when nothing is
// inspected), the attached sub-pane shown and hidden with it, and the
// inspector's control size.
#pragma once

#include <cstdint>

#include "widgets/WidgetPane.h"

class XElement;
class XLiveText;

class XElTab : public XPane {
  SPIRELLE_CLASS_INFO
 public:
  XElTab(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t controlSize);
  ~XElTab() override;

  virtual void SetElement(XElement* element);
  // Empty here; the tabs choose their layout and call it last.
  virtual void ArrangeForElement();
  void Show() override;
  void Hide() override;
  // A live value field in the encloser with its live title.
  virtual XLiveText* NewLiveText(CView* encloser, int32_t width, int32_t titleList, int32_t titleItem, int32_t h,
                                 int32_t v, int32_t controlSize);

  XElement* GetElement() const { return itsElement; }
  int32_t GetControlSize() const { return itsControlSize; }

  XPane* itsSubPane = nullptr;

 protected:
  XElement* itsElement = nullptr;
  int32_t itsControlSize = 0;
};
