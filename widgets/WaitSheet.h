#pragma once
// The content of the wait sheet shown during long document operations: the
// progress arrows above a one-line message in a 350-wide window, turned by a
// 0.2-second main-loop timer that skips its ticks while the application is
// busy (a pop-up menu or a mouse-tracking loop), so the arrows pause then.
//
// The wait-sheet director (a dialog director) builds its window, places it
// and attaches it as a sheet; it owns one of these for the panes and the
// timer, and calls ShowSheet, StopArrows and the message setter through it.
#include <cstdint>

#include "framework/DialogDirector.h"
#include "framework/EventTimer.h"
#include "widgets/ChasingArrows.h"
#include "widgets/StringText.h"

class XWaitSheetContent {
 public:
  static constexpr int32_t kWindowWidth = 350;
  static constexpr int32_t kArrowsSide = 32;
  static constexpr double kStepInterval = 0.2;

  // Builds the arrows and the message in the window's root view; the
  // window is then sized to kWindowWidth x GetWindowHeight().
  XWaitSheetContent(CView* windowRoot, int32_t messageList, int32_t messageItem);
  ~XWaitSheetContent();
  XWaitSheetContent(const XWaitSheetContent&) = delete;
  XWaitSheetContent& operator=(const XWaitSheetContent&) = delete;

  // The timer part of showing the sheet (every call re-arms a stopped
  // timer); answers true on the first call only, when the director attaches
  // or selects the window.
  bool ShowSheet();
  void SetMessageFromResource(int32_t list, int32_t item);
  void SetMessageText(const xCFStringHandler* text);
  void StartArrows();
  void StopArrows();
  void StepArrows();

  int32_t GetWindowHeight() const { return itsWindowHeight; }
  XChasingArrows* GetArrows() const { return itsArrows; }
  XStringText* GetMessage() const { return itsMessage; }
  XEventTimer* GetTimer() const { return itsTimer; }
  bool WasShown() const { return itsShownOnce != 0; }

 private:
  static void TimerTick(void* userData, int32_t tag, XEventTimer* timer);

  XEventTimer* itsTimer = nullptr;
  XChasingArrows* itsArrows = nullptr;
  XStringText* itsMessage = nullptr;
  int32_t itsShownOnce = 0;
  int32_t itsWindowHeight = 0;
};

class CDocument;

// The director of the wait sheet: a 350-wide window with the arrows above
// the message, a sheet on the document's window (kind 9) or, without a
// document, a raised window of its own (kind 7) centred with a third of the
// free height above it. The owner shows it (ShowSheet), may change the
// message, stops the arrows when the work is done, ends it (EndDialog) and
// deletes it.
class XWaitSheetDirector : public CDialogDirector {
  SPIRELLE_CLASS_INFO
 public:
  // Supervised by the application; the title and message from resource
  // texts. The document is not owned.
  XWaitSheetDirector(CDocument* document, int32_t titleList, int32_t titleItem, int32_t messageList,
                     int32_t messageItem);
  // The timer goes first, then the window with its panes.
  ~XWaitSheetDirector() override;

  // A window that is not a sheet is centred again (every call); the first
  // call attaches the sheet to the document's window, or selects the
  // window; every call re-arms a stopped timer.
  virtual void ShowSheet();
  virtual void SetMessageFromResource(int32_t list, int32_t item);
  virtual void StartArrows();
  virtual void StopArrows();
  virtual void StepArrows();
  // The title and the message from texts the owner already has (a document
  // hands its texts, not resource items); nothing for null.
  virtual void SetTitleText(const xCFStringHandler* title);
  virtual void SetMessageText(const xCFStringHandler* message);

  XWaitSheetContent* GetContent() const { return itsContent; }
  CDocument* GetDocument() const { return itsDocument; }

 private:
  static void DirectorTick(void* userData, int32_t tag, XEventTimer* timer);

  XWaitSheetContent* itsContent = nullptr;  // owned
  CDocument* itsDocument;
};
