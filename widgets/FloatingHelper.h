#pragma once
// The program's own tooltip: one small borderless window that opens next to
// the mouse pointer, after a short delay, and describes what the pointer
// rests on. Panes ask for it through the floating helper services
// (WidgetPane.h), which the helper installs; every mouse move marks the tip
// for hiding and a pane that wants one asks again while handling the move,
// so the tip goes as soon as the pointer is over something that asks for
// none. It shows a help text (with a second, smaller line and a picture),
// a paint (a colour with its patch, model icon and values, or a gradient
// with a row per stop) or a list of files (a row per file).
#include <cstdint>
#include <memory>
#include <vector>

#include "colour/Paint.h"
#include "foundation/FileSystemObject.h"
#include "foundation/PtrArray.h"

#include "foundation/Toolbox.h"
#include "framework/Director.h"
#include "framework/EventTimer.h"

class CWindow;
class XCGNSImage;
class XColorPatch;
class XGradientPane;
class XIconTextButton;
class XStringText;
class xCFStringHandler;

class XFloatingHelper : public CDirector, public XEventTimer {
  SPIRELLE_CLASS_INFO
 public:
  // Window look: 0 the system's, 2 the program's own control drawing.
  static constexpr int32_t kLookSystem = 0;
  static constexpr int32_t kLookOwn = 2;
  // The window sits this far below the pointer.
  static constexpr int32_t kBelowPointer = 16;
  // A move of more than this many pixels lays the tip out again.
  static constexpr int32_t kMoveSlack = 20;
  // The delay before a tip shows, in seconds.
  static constexpr double kShowDelay = 0.25;

  XFloatingHelper();
  ~XFloatingHelper() override;

  virtual void SetLengthFormat(int32_t unit, int32_t decimals);
  virtual void BuildHelpWindow();
  virtual void TearDown();
  virtual void DeleteContentPanes();
  // The icon of a file row, under the file's own picture.
  static constexpr int32_t kFileRowIcon = 815;

  // A request to show a help text (its second line and picture too) for
  // the source.
  virtual void ShowText(const xCFStringHandler* text, const IntPoint& globalPoint, const void* source,
                        const xCFStringHandler* second, const XCGNSImage* picture = nullptr);
  // A request to show a colour or a gradient; an empty paint shows nothing.
  virtual void ShowPaint(const xGradient_or_xColor* paint, const IntPoint& globalPoint, const void* source);
  // A request to show a list of files; an empty list shows nothing.
  virtual void ShowFileList(const CPtrArray<CFileSystemObject>* files, const IntPoint& globalPoint,
                            const void* source);
  // Rebuilds the content for one of text, paint or files (the others null).
  virtual void LayOut(const IntPoint& position, const xCFStringHandler* text, const xCFStringHandler* second,
                      const XCGNSImage* picture, const xGradient_or_xColor* paint,
                      const CPtrArray<CFileSystemObject>* files);
  virtual bool IsShown() const { return itsShown; }
  virtual void HideIfPending();
  virtual void Hide();
  virtual void ClearContent();
  virtual void MarkPendingHide() { itsPendingHide = true; }
  // Keeps a window of the size at the position on the screen holding it.
  virtual void FitOnScreen(IntPoint* position, int32_t width, int32_t height);
  virtual void TimerTick();
  static void OnTimer(void* userData, int32_t tag, XEventTimer* timer);

  // The placement rule against a screen's visible area (global, y down);
  // without one only the minimums apply.
  static IntPoint FitInArea(const IntPoint& position, int32_t width, int32_t height, const IntRect* visible);

  CWindow* GetWindow() const { return itsWindow; }
  const IntPoint& GetLastPosition() const { return itsLastPosition; }
  int32_t GetContentWidth() const { return itsContentWidth; }
  int32_t GetContentHeight() const { return itsContentHeight; }
  const xCFStringHandler* GetShownText() const { return itsShownText; }
  // How many times the content was laid out (a tip moved or changed).
  int32_t GetLayOutCount() const { return itsLayOuts; }
  int32_t GetLookMode() const { return itsLookMode; }
  const xGradient_or_xColor& GetShownPaint() const { return itsShownPaint; }
  int32_t GetShownFileCount() const { return itsShownFiles.GetCount(); }
  // Rows of gradient stops or files, and their labels' texts (tests).
  int32_t GetRowCount() const { return int32_t(itsRowLabels.size()); }
  XStringText* GetRowLabel(int32_t index) const { return itsRowLabels[size_t(index)]; }
  XColorPatch* GetPaintPatch() const { return itsPatch; }
  XStringText* GetNameLabel() const { return itsNameLabel; }
  XStringText* GetDescriptionLabel() const { return itsDescriptionLabel; }
  XIconTextButton* GetPictureButton() const { return itsPictureButton; }
  int32_t GetLengthUnit() const { return itsLengthUnit; }
  int32_t GetDecimals() const { return itsDecimals; }

  // Whether the gradient mixer shows stop positions as percentages; no
  // query (no gradient mixer) counts as no.
  using ShowsPercentQuery = bool (*)();
  static void SetGradientShowsPercentQuery(ShowsPercentQuery query);

 private:
  void LayOutText(const xCFStringHandler* second, const XCGNSImage* picture);
  void LayOutPaint();
  void LayOutFiles();
  XIconTextButton* NewIconButton(int32_t iconId, XCGNSImage* image, int32_t size, int32_t h, int32_t v);
  XStringText* NewLabel(const xCFStringHandler* text, int32_t fontSize, int32_t h, int32_t v);

  xCFStringHandler* itsShownText = nullptr;
  xGradient_or_xColor itsShownPaint;
  CPtrArray<CFileSystemObject> itsShownFiles{10};
  int32_t itsLookMode = kLookSystem;
  CWindow* itsWindow = nullptr;
  XGradientPane* itsBackground = nullptr;
  XStringText* itsMainLabel = nullptr;
  XStringText* itsSecondLabel = nullptr;
  XIconTextButton* itsPictureButton = nullptr;
  XColorPatch* itsPatch = nullptr;
  XStringText* itsNameLabel = nullptr;
  XIconTextButton* itsIconButton = nullptr;
  XStringText* itsDescriptionLabel = nullptr;
  std::vector<XColorPatch*> itsRowPatches;
  std::vector<XIconTextButton*> itsRowIcons;
  std::vector<XStringText*> itsRowLabels;
  // The pictures the rows and the help text's button show, kept while they
  // show them.
  std::vector<std::unique_ptr<XCGNSImage>> itsImages;
  int32_t itsContentHeight = 0;
  int32_t itsContentWidth = 0;
  IntPoint itsLastPosition{-2000, -2000};
  const void* itsSource = nullptr;
  bool itsShown = false;
  bool itsPendingHide = false;
  int32_t itsLengthUnit = 1;
  int32_t itsDecimals = 4;
  int32_t itsTop = 1, itsBottom = 1, itsLeft = 1, itsRight = 1, itsRowGap = 1;
  int32_t itsLayOuts = 0;
};

// The application's floating helper, or null.
extern XFloatingHelper* gFloatingHelper;

// Makes the helper the one the panes reach (the services of WidgetPane.h)
// and hooks it to the mouse moves and the settling before clicks and keys;
// null takes it away.
void InstallFloatingHelperWindow(XFloatingHelper* helper);
