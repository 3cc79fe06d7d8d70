#pragma once
// The classic pop-up button without a title of its own: its face shows the
// title of the current menu item (or the titles of all checked items of a
// multiple-choice menu) beside the pop-up arrows. It owns a menu built from
// the "PopUpMenus" description, can fit its width to the menu, can show
// per-item display strings instead of the item titles, and takes the
// custom colour sets of a button. XContextualPopupPane is a 16 x 16 variant
// that draws nothing and offers a contextual menu at a point, hiding itself
// after every use.
#include <cstdint>

#include "widgets/Button.h"
#include "widgets/StringText.h"

class CPopupMenu;
class xCFStringHandler;
struct EventModifiers;
template <class T>
class CPtrArray;

// The theme's pop-up button: the content rectangle (title and image) inside
// a face, and the rectangle its bezel paints, both y-up.
host::Rect PopupButtonContentBounds(const host::Rect& face);
host::Rect PopupButtonBackgroundBounds(const host::Rect& face);

// Lets the application's colour-profile menus fill pop-up panes (run by
// every pop-up pane's constructor; once is enough).
void InstallColorProfileMenuPaneHooks();

// Font modes of the constructor: 0 system font, 2 mini, others small.
class XNoTitlePopupPane : public XPane, public XStringHandler {
  SPIRELLE_CLASS_INFO
 public:
  // fitMode: 0 none, 1 width to the menu and height to the title's line, 2
  // width to the menu; widthLimit: fitting never grows past `width`.
  XNoTitlePopupPane(int16_t menuId, CView* encloser, CBureaucrat* supervisor, int32_t width, int32_t height,
                    int32_t h, int32_t v, int32_t fitMode, int32_t widthLimit, int32_t fontMode,
                    int32_t horizontalSizing, int32_t verticalSizing);
  ~XNoTitlePopupPane() override;

  virtual int32_t GetTitleAreaWidth();
  virtual void WillChangeLook();
  virtual void DidChangeLook();
  virtual void ApplyMenuFont();
  virtual bool FindMenuCommand(int32_t command);
  virtual void SetMenuItemTitleFromResource(int32_t command, int32_t listId, int32_t item);
  virtual void SetMenuItemTitle(int32_t command, const xCFStringHandler* title);
  virtual void SetItemTitleFromResourceAt(int32_t index, int32_t listId, int32_t item);
  virtual void EnableMenuCommand(int32_t command, bool enabled);
  virtual void EnableMenuItem(int32_t index, bool enabled);
  virtual void SetMenuItemImage(int32_t command, int32_t imageId);
  virtual bool IsMenuCommandChecked(int32_t command);
  virtual void CheckMenuCommand(int32_t command);
  virtual void UncheckMenuCommand(int32_t command);
  virtual void UncheckAllItems();
  virtual void SelectItemByTitle(const xCFStringHandler* title);
  virtual void SelectItemByCommand(int32_t command);
  virtual void SetCurrentItem(int32_t index);
  virtual void GetCurrentItemTitle(xCFStringHandler* title);
  virtual int32_t GetCurrentCommand();
  virtual int32_t GetCurrentItem();
  virtual void RemoveMenuCommand(int32_t command);
  virtual void UpdateTitleFromSelection();
  virtual void FitWidthToMenu();
  virtual int32_t GetMenuWidth();
  virtual void LoadItemDisplayStrings(int32_t listId);
  virtual void SetItemDisplayString(int32_t command, const xCFStringHandler* text);
  virtual int32_t ApplyItemDisplayString(const xCFStringHandler* text);
  virtual bool SetNormalFillColors(const RGBColor16& unchecked, const RGBColor16& checked, bool on,
                                   double uncheckedA, double uncheckedB, double checkedA, double checkedB);
  virtual bool SetPressedFillColors(const RGBColor16& unchecked, const RGBColor16& checked, bool on,
                                    double uncheckedA, double uncheckedB, double checkedA, double checkedB);
  virtual bool SetDisabledFillColors(const RGBColor16& unchecked, const RGBColor16& checked, bool on,
                                     double uncheckedA, double uncheckedB, double checkedA, double checkedB);
  virtual bool SetOuterFrameColors(const RGBColor16 colours[6], bool on);
  virtual bool SetOutsetFrameColors(const RGBColor16 colours[6], bool on);
  virtual bool SetInsetFrameColors(const RGBColor16 colours[6], bool on);
  virtual bool SetMarkColors(const RGBColor16& normal, const RGBColor16& pressed, const RGBColor16& disabled,
                             bool on);

  // The mix-in: every title change passes through the display strings.
  int32_t SetText(const xCFStringHandler* text) override;
  int32_t GetTextWidthLimit() override;
  void TextWillChange() override;
  void TextDidChange() override;
  void FontDidChange() override;

  void DrawContent(const IntRect& rect) override;
  bool GetDrawBounds(IntRect* bounds) override;
  // A click on the pane: pops the menu up under the face and sends the
  // chosen command.
  void DoClick(const IntPoint& point, const EventModifiers* modifiers) override;

  CPopupMenu* GetMenu() const { return itsMenu; }
  int32_t GetFitMode() const { return itsFitMode; }
  int32_t GetConstructedWidth() const { return itsConstructedWidth; }
  const CPtrArray<xCFStringHandler>* GetDisplayStrings() const { return itsDisplayStrings; }
  // 0 disabled or inactive, 2 pressed, 1 otherwise.
  int32_t GetDrawState();
  // The title's and the arrows' colours now.
  void ChooseColors(ThemeRGBA* title, ThemeRGBA* arrows);
  // The frame (y-up) of the face as the menu pops up over it, in the native
  // view's y-down coordinates: x, y, width, height.
  void GetPopUpFrame(double frame[4]);

  // Owners clear it to keep a fixed title.
  int32_t itsAutoTitle = 1;

 protected:
  void DrawCustomFace(host::GraphicsContext* c, int32_t state, const ThemeRGBA& arrows);
  // The custom ring colour of the state's checked entry; false when off.
  bool RingColor(const ButtonFrameSet& set, int32_t state, RGBColor16* out) const;

  int32_t itsReserved = 0;
  int32_t itsCurrentItem = 0;
  int32_t itsFitMode;
  int32_t itsConstructedWidth;
  int32_t itsWidthLimit;
  CPopupMenu* itsMenu = nullptr;
  CPtrArray<xCFStringHandler>* itsDisplayStrings = nullptr;
  ButtonFillSet itsNormalFill, itsPressedFill, itsDisabledFill;
  ButtonFrameSet itsOuterFrame, itsOutsetFrame, itsInsetFrame;
  ButtonMarkSet itsMarks;
};

class XContextualPopupPane : public XNoTitlePopupPane {
  SPIRELLE_CLASS_INFO
 public:
  XContextualPopupPane(int16_t menuId, CView* encloser, CBureaucrat* supervisor);
  ~XContextualPopupPane() override;

  void DrawContent(const IntRect& rect) override;
  void DoClick(const IntPoint& point, const EventModifiers* modifiers) override;
};
