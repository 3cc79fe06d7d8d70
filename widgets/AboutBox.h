#pragma once
// The about window and the start-up splash window. Both show the program's
// picture with a shadowed line under it and up to three text lines (a line of
// list 2002, the version, and a link line); the about box adds the credits,
// a line that cycles through strings of list 2002, and the splash a status
// line that the start-up rewrites at each stage and that is drawn at once,
// while the start-up keeps the main thread busy.
#include <cstdint>

#include "framework/DialogDirector.h"
#include "framework/Director.h"
#include "framework/Pane.h"

class CWindow;
class XAutoScrollText;
class XGradientPane;
class XPNGPlainPicture;
class XPane;
class XStringText;

// String list 2002 and its items.
inline constexpr int32_t kAboutStringList = 2002;
enum : int32_t {
  kAboutTitleItem = 1,
  kAboutLinkItem = 5,
  kAboutLinkAddressItem = 6,
  kAboutFirstCreditItem = 7,
  kAboutLastCreditItem = 10,
  kSplashStatusItem = 11,
  kAboutFirstLineItem = 22,
};
// The command of the about box, and the one the link line sends (the
// application opens the page of string 2002/6).
inline constexpr CommandNumber kCommandAbout = 256;
inline constexpr CommandNumber kCommandOpenAboutLink = 259;
// The application's pictures of the two windows.
inline constexpr int32_t kAboutImageId = 1;
inline constexpr int32_t kSplashAlternateImageId = 2;
// The control size of the texts (small).
inline constexpr int32_t kAboutControlSize = 1;

// The panes both windows build; null where a window has none.
struct AboutLayoutPanes {
  CPane* background = nullptr;
  XPNGPlainPicture* picture = nullptr;
  XStringText* lines[3] = {nullptr, nullptr, nullptr};
  XAutoScrollText* credits = nullptr;
  XStringText* status = nullptr;
};

class XAboutBox : public CDirector {
  SPIRELLE_CLASS_INFO
 public:
  // Builds and shows the box; a failure while building leaves it
  // incomplete but registered.
  XAboutBox();
  ~XAboutBox() override;

  // The content height: the lines' bottom + 12.
  virtual int32_t BuildLayout(bool plainBackground);
  virtual void SetPicture();
  virtual void FillAboutText();

  int32_t pictureWidth = 0;
  int32_t pictureHeight = 0;
  XPNGPlainPicture* itsPicture = nullptr;
  XAutoScrollText* itsCredits = nullptr;
  AboutLayoutPanes itsPanes;
};

// The about command: selects the about box's window when one is open,
// otherwise makes one. Answers the box.
XAboutBox* ShowAboutBox();
// Installs ShowAboutBox as the framework's about command.
void InstallAboutBox();

class XSplashScreen : public CDialogDirector {
  SPIRELLE_CLASS_INFO
 public:
  // Builds the window, centres it and draws it at once; with select, also
  // brings it forward. A failure while building deletes the splash screen
  // and passes the error on (the maker never holds a deleted splash).
  explicit XSplashScreen(bool select);
  ~XSplashScreen() override;

  // Ends the splash's dialog: the extra pane is hidden and the window goes
  // back to the size it had after building. The window stays on screen.
  void EndDialog() override;
  // The content height: the status line's bottom + 32.
  virtual int32_t BuildLayout(bool plainBackground);
  // The status line shows the resource string, drawn at once.
  virtual void ShowMessage(int32_t listId, int32_t index);
  // Draws the window now, without returning to the main loop.
  virtual void RefreshNow();
  // The picture becomes the application's second picture (when it loads).
  virtual bool SetPicture();
  virtual bool IsSplash() { return true; }
  // An optional further pane, hidden when the dialog ends (not owned: it
  // belongs to the window's view tree).
  void SetExtraPane(CPane* pane) { itsExtraPane = pane; }

  int32_t pictureWidth = 0;
  int32_t pictureHeight = 0;
  XStringText* itsStatusText = nullptr;
  XPNGPlainPicture* itsPicture = nullptr;
  int32_t contentWidth = 0;
  int32_t contentHeight = 0;
  CPane* itsBackground = nullptr;
  CPane* itsExtraPane = nullptr;
  double createdAt = 0;
  AboutLayoutPanes itsPanes;
};

// Shared by both windows: builds the panes into the window and answers the
// next line's top (before the window's own bottom margin). The picture's size
// comes from the application's picture 1.
int32_t BuildAboutLayout(CWindow* window, CBureaucrat* supervisor, bool plainBackground, bool withCredits,
                         int32_t pictureWidth, int32_t pictureHeight, AboutLayoutPanes* panes);
