// XElTab: the base of the element inspector's tabs (General, global
// coordinates, Special, Path): a mouse-sensitive pane that holds the element
// it shows (the inspector's working copy, null when nothing is inspected),
// the setka tab paired with it, which shows and hides together with it, and
// the control size of its controls (the application's at construction).
//
// Landed names: itsElement is the shown element, itsSubPane the paired pane,
// itsControlSize the tab's control size.
#pragma once

#include <cstdint>

#include "widgets/WidgetPane.h"

class XElement;
class XLiveText;

class XElTab : public XPane {
  SPIRELLE_CLASS_INFO
 public:
  XElTab(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h, int32_t v,
         int32_t horizontalSizing, int32_t verticalSizing);
  // The paired pane and the element are not the tab's.
  ~XElTab() override;

  virtual void SetElement(XElement* element);
  virtual void ClearElement();
  // Empty here; the tabs lay out and enable their controls for the kind in
  // their overrides.
  virtual void ArrangeForElement();
  // The tab, then its paired pane (by its own override).
  void Show() override;
  void Hide() override;
  // A live value field in the encloser (also its supervisor) with its live
  // title, placed at (h, v); the tab itself is not involved.
  virtual XLiveText* NewLiveText(CView* encloser, int32_t width, int32_t titleList, int32_t titleItem, int32_t h,
                                 int32_t v, int32_t controlSize);

  XElement* GetElement() const { return itsElement; }
  int32_t GetControlSize() const { return itsControlSize; }

  // The inspector pairs the tabs at construction; read and written directly.
  CPane* itsSubPane = nullptr;

 protected:
  XElement* itsElement = nullptr;
  int32_t itsControlSize = 0;
};
