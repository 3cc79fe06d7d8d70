#pragma once
// XFontWell: a well showing a font, its name and point size written in
// that font. The owner pairs it with a toggle button (whose supervisor is
// the well): switching the button on attaches the desktop's shared font
// panel to the well; a font picked there is applied to the well and the
// button's command goes to the well's supervisor. Switching the button off,
// closing the panel or another font well taking it lets the panel go.
//
// A font here is a family (or family and style words) at a size; the font
// panel answers a description ("Family Style 12"), from which the picked
// font is read.
#include <cstdint>
#include <string>

#include "platform/PanelDelegates.h"
#include "widgets/ImageWell.h"

class XATSUITextHandler;
class XButton;
namespace host {
class Font;
}

inline constexpr int32_t kCmdFontPicked = 580;
inline constexpr int32_t kCmdFontPanelGone = 581;

class XFontWell : public XThemeImageWell {
  SPIRELLE_CLASS_INFO
 public:
  XFontWell(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h, int32_t v,
            int32_t textList, int32_t textItem, int32_t horizontalSizing, int32_t verticalSizing, int32_t flag);
  ~XFontWell() override;

  void DrawWellContent() override;
  // The well itself does not react to the mouse.
  bool CanTrackMouse(const IntPoint&, const EventModifiers*) override { return false; }
  bool DoCommand(CommandNumber command, void* argument = nullptr) override;

  virtual void SetPanelButton(XButton* button);
  // Null shows the system font at 10 points.
  virtual void SetFont(const host::Font* font);
  virtual const host::Font& GetFont() const;
  virtual int32_t GetPreferredHeight();
  virtual void OpenFontPanel();
  virtual void SyncFontPanel();

  const xCFStringHandler* GetDisplayText() const { return itsDisplayText; }
  XNSMyFontPanelDelegate* GetPanelDelegate() { return &itsDelegate; }
  bool OwnsFontPanel() const;
  XATSUITextHandler* GetTextHandler() const { return itsText; }
  // What the well was made with: its flag and the string list and item of its text.
  int32_t GetFlag() const { return itsFlag; }
  int32_t GetTextList() const { return itsTextList; }
  int32_t GetTextItem() const { return itsTextItem; }

 private:
  int32_t itsFlag = 0;
  XATSUITextHandler* itsText = nullptr;
  int32_t itsTextList = 0;
  int32_t itsTextItem = 0;
  XButton* itsButton = nullptr;
  CommandNumber itsButtonCommand = 0;
  XNSMyFontPanelDelegate itsDelegate;
  host::Font* itsFont = nullptr;
  xCFStringHandler* itsDisplayText = nullptr;
};

// The font of a font panel's description: the trailing number is the size
// (the given one without it), the rest the name.
void ParseFontDescription(const std::string& description, double defaultSize, std::string* name, double* size);
// The process-wide delegate of the font panel; its command object is the
// well the panel belongs to.
XNSClosableFontPanelDelegate* GetSharedFontPanelDelegate();
