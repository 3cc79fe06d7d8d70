#pragma once
// The two small titled toggles: XCheckBox, a check box or radio button with
// its title right of the box (or a title alone, kind 6), and
// XDisclosureTriangle, the open/closed chevron that shows or hides a group
// of controls. The hit rectangle of both covers the title, so a click on the
// title toggles too. DrawDisclosureTriangle is the painter the list panes
// call as well.
#include <cstdint>

#include "host/Graphics.h"
#include "widgets/Button.h"

// The disclosure glyph in the box (13 x 13 in the controls), drawn in the
// context's current colours: a chevron (stroke colour, line width 1.5,
// round caps) or, with filled, a solid triangle (fill colour). Open points
// down, closed points right. The state of the context is restored.
void DrawDisclosureTriangle(host::GraphicsContext* context, const host::Rect& box, bool open, bool filled);

class XCheckBox : public XButton {
  SPIRELLE_CLASS_INFO
 public:
  XCheckBox(CView* enclosure, CBureaucrat* supervisor, int16_t kind, int32_t titleList, int32_t titleItem,
            CommandNumber command, int32_t width, int32_t h, int32_t v, int32_t horizontalSizing,
            int32_t verticalSizing, bool fitToTitle, int32_t controlSize);

  int32_t GetTextWidthLimit() override { return GetTitleAreaWidth(); }
  void TextWillChange() override { WillChangeLook(); }
  void TextDidChange() override { DidChangeLook(); }
  void GetHitRect(const IntPoint& point, IntRect* rect) override;
  bool GetDrawBounds(IntRect* bounds) override;
  void DrawContent(const IntRect& rect) override;

  virtual int32_t GetTitleAreaWidth();
  virtual void WillChangeLook() { Refresh(); }
  virtual void DidChangeLook() { Refresh(); }

  // The platform theme kind of the box (by button kind and control size).
  int16_t GetThemeKind() const;
  int32_t GetControlSize() const { return itsControlSize; }
  // The width the box takes from the frame (measured as the indicator).
  int32_t GetBoxWidth() const;

 private:
  int32_t itsControlSize = 0;
};

// A check box in the pane (enclosure and supervisor), 140 wide before it is
// fitted to its title, following the pane's content vertically.
XCheckBox* NewCheckBox(CView* pane, int16_t kind, int32_t titleList, int32_t titleItem, CommandNumber command,
                       int32_t controlSize, int32_t h, int32_t v, int32_t horizontalSizing);

class XDisclosureTriangle : public XButton {
  SPIRELLE_CLASS_INFO
 public:
  XDisclosureTriangle(CView* enclosure, CBureaucrat* supervisor, CommandNumber command, int32_t h, int32_t v,
                      int32_t horizontalSizing, int32_t verticalSizing, bool fitToTitle);

  int32_t GetTextWidthLimit() override { return GetTitleAreaWidth(); }
  void TextWillChange() override { WillChangeLook(); }
  void TextDidChange() override { DidChangeLook(); }
  void GetHitRect(const IntPoint& point, IntRect* rect) override;
  bool GetDrawBounds(IntRect* bounds) override;
  int32_t FitWidthToTitle(bool growOnly) override;
  void DrawContent(const IntRect& rect) override;

  virtual int32_t GetTitleAreaWidth();
  virtual void WillChangeLook() { Refresh(); }
  virtual void DidChangeLook() { Refresh(); }
};
