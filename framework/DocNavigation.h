#pragma once
// XDocNavigation: the mix-in through which documents (and the application and
// some dialogs) ask the user for decisions and files. An alert runs as a sheet
// on a window its owner names, or application-modal when the owner names
// none. The mix-in counts the sheets that are open, remembers what is
// pending, routes each answer back to its owner through its hooks, and lets an
// interrupted quit go on once no sheet is left.
//
// Built so far: the save-changes and revert alerts, their answers, the end of
// a sheet and the deferral of the pending action. Modal alerts run through the
// platform's alerts; a sheet goes to the installed sheet presenter (the
// platform bridge, once it exists), which hands the answer back through
// AlertSheetEnded. The open, save and folder panels, the confirm and review
// alerts and their hooks come with the panels.
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/ClassInfo.h"

class CFileSystemObject;
class CView;
class CWindow;
class XEventTimer;
class xCFStringHandler;
// The platform's save panel, while one runs (the bridge defines it).
class XSavePanel;

// What the last sheet is (the pending operation code).
enum NavPendingCode : int32_t {
  kNavNothingPending = 0,
  kNavSaveSheet = 1,
  kNavChooseFolderSheet = 2,
  kNavOpenFilesSheet = 3,
  kNavSaveChangesAlert = 4,
  kNavRevertAlert = 5,
  kNavConfirmAlert = 6,
  kNavReviewChangesAlert = 7,
};

// Kinds of the alerts: a document that has a file, one that has none, the
// preferences.
inline constexpr int32_t kNavKindDocumentWithFile = 1;
inline constexpr int32_t kNavKindDocumentWithoutFile = 2;
inline constexpr int32_t kNavKindPreferences = 3;

// Answers handed to the owner's hooks.
inline constexpr int32_t kNavAnswerCancelled = 1;
inline constexpr int32_t kNavAnswerSave = 6;
inline constexpr int32_t kNavAnswerDontSave = 7;
inline constexpr int32_t kNavAnswerConfirmed = 8;

// Results of the alert functions: the first, second (cancel) or third
// button; no known button; shown as a sheet, the answer comes later.
inline constexpr int32_t kNavResultSecond = 0;
inline constexpr int32_t kNavResultFirst = 1;
inline constexpr int32_t kNavResultThird = 2;
inline constexpr int32_t kNavResultUnknown = 3;
inline constexpr int32_t kNavResultSheet = 4;

// The texts of an alert, in the order the platform shows them.
struct NavAlertTexts {
  std::string message;
  std::string informative;
  std::vector<std::string> buttons;  // the first is the default
};

class XDocNavigation;

// Shows alerts as sheets on windows: the platform bridge installs it. When a
// sheet ends it calls XDocNavigation::AlertSheetEnded with the button (1 to
// 3, 0 for none).
class NavSheetPresenter {
 public:
  virtual ~NavSheetPresenter();
  virtual void ShowAlertSheet(XDocNavigation* owner, const NavAlertTexts& texts, CWindow* window) = 0;
};
// Null uninstalls; without a presenter every alert runs modally.
void InstallNavSheetPresenter(NavSheetPresenter* presenter);

class XDocNavigation {
  SPIRELLE_ROOT_CLASS_INFO

  XDocNavigation();
  // Deletes the deferral timer.
  virtual ~XDocNavigation();
  XDocNavigation(const XDocNavigation&) = delete;
  XDocNavigation& operator=(const XDocNavigation&) = delete;

  // Operations in slot order, the default behaviour of each described.
  virtual bool CanRunSheet();  // true
  // Ends one sheet: the nesting count goes down.
  virtual void EndSheet();
  // With no sheet left: the pending state is cleared, and when the deferred
  // action is set and ProceedAfterSheet answers true the application resumes
  // quitting. Nothing while a sheet is still open.
  virtual void RunPendingAction();
  // The sheet window is activated (deactivated) again, or the desktop woken
  // (suspended) when there is none.
  virtual void ReactivateSheetWindow();
  virtual void DeactivateSheetWindow();
  // Clears the deferred action.
  virtual void ClearPending();
  // The name the alerts show; unchanged here.
  virtual void GetProposedFileName(xCFStringHandler* name);
  // The window a sheet of the kind hangs on; none here (the alert runs
  // modally).
  virtual CWindow* GetSheetParentWindow(int32_t kind, int32_t requestId);
  // The accessory view of a panel; none here.
  virtual CView* GetAccessoryView(int32_t kind, int32_t requestId);

  // To come with the panels: HandleChosenFile, HandleChosenFiles, OpenFilePaths, OpenPanelDidEnd,
  // FolderPathChosen, SaveFileChosen.

  // The answers of the alerts (kNavAnswer...); nothing here.
  virtual void SaveChangesAnswered(int32_t answer);
  virtual void RevertAnswered(int32_t answer);
  virtual void ConfirmAnswered(int32_t answer);
  virtual bool AllowsDeferral();  // true
  virtual void JobsAlertAnswered(int32_t parameter, int32_t answer);

  // The owner's answer to a file chosen in a panel it opened for the
  // request; false here.
  virtual bool OpenChosenFile(CFileSystemObject* file, int32_t requestId);
  // The owner prepares the proposed file name of a panel's request (the
  // format index chosen in it); false (nothing done) here.
  virtual bool PrepareOpenRequest(xCFStringHandler* name, int32_t requestId, int32_t formatIndex);

  // To come with the panels: PanelDidEndHook.

  // Whether the interrupted action may go on now; true here. An owner that
  // is still busy makes the deferral timer and answers false.
  virtual bool ProceedAfterSheet();
  // Makes the deferral timer once: a main-loop timer that waits while the
  // mouse is tracked, installed stopped. When it fires it is deleted, and
  // ProceedAfterSheet is asked again; true resumes quitting.
  virtual void MakeDeferTimer();
  // Arms the deferral timer to fire after the delay; nothing without one.
  virtual void ScheduleDeferred(double delay);
  // A sheet is open (nesting count above 0) and runs as a sheet.
  virtual bool IsSheetRunning() const;
  // A save panel or a save-changes alert runs as a sheet.
  virtual bool IsSaveOrAlertRunning() const;

  // The presenter's report that the alert sheet of this owner ended with the
  // button (1 to 3; 0 none): the answer goes to the owner's hook, then the
  // sheet ends and the pending action runs. The owner may be gone
  // afterwards.
  void AlertSheetEnded(int32_t button);

  // Fields, in order.
  int32_t itsSheetNesting = 0;  // alerts and panels started and not yet ended
  int32_t itsPendingCode = kNavNothingPending;
  int32_t itsRunningAsSheet = 0;  // the last one found a window to hang on
  int32_t itsAlertParameter = 0;
  int32_t itsDeferredAction = 0;  // the interrupted action goes on after the sheet
  XEventTimer* itsDeferTimer = nullptr;  // owned, made on demand
  CWindow* itsSheetWindow = nullptr;     // not owned
  XSavePanel* itsSavePanel = nullptr;    // the save panel while it runs (not owned)
};

// The save-changes question: buttons save (3009/6, or 3009/7 for a document
// without a file), cancel and don't save; the message names the owner's
// proposed file name. With a parent window (useParent 1 and the owner names
// one) it runs as a sheet and answers kNavResultSheet; otherwise modally,
// answering the result of the button after the owner's hook has run. The
// quitting flag does not change the alert.
int32_t RunSaveChangesAlert(XDocNavigation* owner, bool quitting, int32_t kind, int32_t useParent);
// The revert question: buttons revert (3009/13) and cancel.
void RunRevertAlert(XDocNavigation* owner, int32_t kind, int32_t useParent);
