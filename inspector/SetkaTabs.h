// The setka tabs of the element inspector: one beside each element tab
// (General, global coordinates, Special, Path), shown and hidden with it,
// each showing the laws of the current setka copy that belong to its
// element tab. The inspector makes them in their places and hands them the
// working copy and the current setka; their changers, reading and collecting
// come with the setka tabs' own work (until then they show nothing).
#pragma once

#include <cstdint>

#include "widgets/WidgetPane.h"

class GSetka;
class XElement;

class XSeTab : public XPane {
  SPIRELLE_CLASS_INFO
 public:
  XSeTab(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h, int32_t v,
         int32_t horizontalSizing, int32_t verticalSizing);
  ~XSeTab() override;

  // The element whose setkas the tab shows (the working copy, or null).
  virtual void SetElement(XElement* element);
  // The setka copy shown next (null: none).
  virtual void SetSetka(GSetka* setka);
  // Shows the current setka's laws.
  virtual void ShowSetka();
  // Forgets the setka: the tab shows the empty state.
  virtual void ClearSetka();

  XElement* GetElement() const { return itsElement; }
  GSetka* GetSetka() const { return itsSetka; }

 protected:
  XElement* itsElement = nullptr;  // not owned
  GSetka* itsSetka = nullptr;      // not owned
  int32_t itsControlSize = 0;
};

class XSeTabGeneral : public XSeTab {
  SPIRELLE_CLASS_INFO
 public:
  using XSeTab::XSeTab;
  ~XSeTabGeneral() override;
};

class XSeTabGlobCoord : public XSeTab {
  SPIRELLE_CLASS_INFO
 public:
  using XSeTab::XSeTab;
  ~XSeTabGlobCoord() override;
  // The left edge of the tab's value fields inside the tab, less the pane
  // margin: the inspector lines the steps field up with it.
  virtual int32_t GetValueColumnOffset() const;
};

class XSeTabSpecial : public XSeTab {
  SPIRELLE_CLASS_INFO
 public:
  using XSeTab::XSeTab;
  ~XSeTabSpecial() override;
};

class XSeTabPath : public XSeTab {
  SPIRELLE_CLASS_INFO
 public:
  using XSeTab::XSeTab;
  ~XSeTabPath() override;
  using XSeTab::SetElement;
  // The element and its clipping-mask mode.
  virtual void SetElement(XElement* element, int32_t clipMode);

 protected:
  int32_t itsClipMode = 0;
};
