#pragma once
// Two icon buttons for tool strips and segmented rows. XPlacardIconButton
// is a placard segment with a 16 or 32 pixel icon and an optional title,
// drawn flat with optional highlight bodies, custom edge lines and a
// blurred shadow under the pressed title; disabled, it shows a grey copy of
// its icon. XPNGGradientIconButton is a toggle on the appearance module's
// gradient body with an icon and a title beside it. Both choose their icon
// by state from up to four pictures, each by its own rule.
#include <cstdint>

#include "widgets/Button.h"

class XCGNSImage;

class XPlacardIconButton : public XButton {
  SPIRELLE_CLASS_INFO
 public:
  XPlacardIconButton(CView* enclosure, CBureaucrat* supervisor, int16_t kind, int32_t bezelMode, int32_t titleList,
                     int32_t titleItem, CommandNumber command, int32_t normalIcon, int32_t highlightedIcon,
                     int32_t checkedIcon, int32_t checkedHighlightedIcon, int32_t width, int32_t height, int32_t h,
                     int32_t v, int32_t horizontalSizing, int32_t verticalSizing, bool alwaysHighlighted,
                     bool iconAboveTitle, bool largeIcon, bool wrapTitle, bool highlightedWhenPressed);
  ~XPlacardIconButton() override;

  void SetIcons(int32_t normal, int32_t highlighted, int32_t checked, int32_t checkedHighlighted) override;
  // The first is an XCGNSImage (or null), copied; the second is not used.
  void SetTitleImages(void* image, void* second) override;
  int32_t GetTextWidthLimit() override { return GetTitleAreaWidth(); }
  void TextWillChange() override { WillChangeLook(); }
  void TextDidChange() override { DidChangeLook(); }
  bool GetDrawBounds(IntRect* bounds) override;
  void DrawContent(const IntRect& rect) override;

  virtual int32_t GetTitleAreaWidth();
  virtual void WillChangeLook() { Refresh(); }
  virtual void DidChangeLook() { Refresh(); }
  virtual int32_t GetPreferredWidth();
  virtual int32_t GetContentWidth();
  virtual int32_t ChooseIconImage(bool highlighted);

  // Icons the caller keeps alive, as SetIcons installs them from the cache.
  void InstallIcons(XCGNSImage* normal, XCGNSImage* highlighted, XCGNSImage* checked,
                    XCGNSImage* checkedHighlighted);
  const XCGNSImage* GetGreyImage() const { return itsGreyImage; }
  int32_t GetIconBox() const { return itsLargeIcon ? 32 : 16; }
  // What the last drawing chose: the picture, the title colour id, whether
  // a body or the checked bar was painted.
  const XCGNSImage* GetLastImage() const { return itsLastImage; }
  ThemeColorId GetLastTitleColorId() const { return itsLastTitleColorId; }
  bool DrewBody() const { return itsDrewBody; }
  bool DrewCheckedBar() const { return itsDrewBar; }
  // The checked bar's rectangle in the drawing space.
  host::Rect CheckedBarRect();

 private:
  void MakeGrey(const XCGNSImage* from);

  bool itsLargeIcon;
  bool itsIconAboveTitle;
  bool itsHasIcons = false;
  bool itsAlwaysHighlighted;
  bool itsHighlightedWhenPressed;
  XCGNSImage* itsIcons[4] = {};
  XCGNSImage* itsTitleImage = nullptr;
  XCGNSImage* itsGreyImage = nullptr;

  const XCGNSImage* itsLastImage = nullptr;
  ThemeColorId itsLastTitleColorId = 0;
  bool itsDrewBody = false;
  bool itsDrewBar = false;
};

class XPNGGradientIconButton : public XButton {
  SPIRELLE_CLASS_INFO
 public:
  XPNGGradientIconButton(CView* enclosure, CBureaucrat* supervisor, int32_t titleList, int32_t titleItem,
                         CommandNumber command, int32_t normalIcon, int32_t highlightedIcon, int32_t checkedIcon,
                         int32_t checkedHighlightedIcon, int32_t width, int32_t height, int32_t h, int32_t v,
                         int32_t horizontalSizing, int32_t verticalSizing);
  ~XPNGGradientIconButton() override;

  void SetIcons(int32_t normal, int32_t highlighted, int32_t checked, int32_t checkedHighlighted) override;
  void SetTitleImages(void* image, void* hoverImage) override;
  int32_t GetTextWidthLimit() override { return GetTitleAreaWidth(); }
  void TextWillChange() override { WillChangeLook(); }
  void TextDidChange() override { DidChangeLook(); }
  bool GetDrawBounds(IntRect* bounds) override;
  void DrawContent(const IntRect& rect) override;

  virtual int32_t GetTitleAreaWidth();
  virtual void WillChangeLook() { Refresh(); }
  virtual void DidChangeLook() { Refresh(); }
  virtual int32_t GetPreferredWidth();
  virtual int32_t ChooseIconImage(bool highlighted);

  void InstallIcons(XCGNSImage* normal, XCGNSImage* highlighted, XCGNSImage* checked,
                    XCGNSImage* checkedHighlighted);
  // The title colour id of the current state.
  ThemeColorId GetTitleColorId();

 private:
  bool itsHasIcons = false;
  XCGNSImage* itsIcons[4] = {};
  XCGNSImage* itsTitleImage = nullptr;
  XCGNSImage* itsHoverTitleImage = nullptr;
};
