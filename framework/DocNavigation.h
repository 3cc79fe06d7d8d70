#pragma once
// XDocNavigation: the mix-in through which documents (and the application and
// some dialogs) ask the user for decisions and files. An alert runs as a sheet
// on a window its owner names, or application-modal when the owner names
// none. The mix-in counts the sheets that are open, remembers what is
// pending, routes each answer back to its owner through its hooks, and lets an
// interrupted quit go on once no sheet is left.
//
// Modal alerts run through the platform's alerts; sheets, and every panel
// while one is installed, go to the sheet presenter (the platform bridge),
// which hands the answers back through AlertSheetEnded and PanelSheetEnded.
// Without a presenter the panels run modally through the platform's file
// dialogs.
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/ClassInfo.h"
#include "foundation/FileSystemObject.h"
#include "foundation/MemBlock.h"
#include "host/Dialogs.h"

class CView;
class XOpenFileTypeItem;
class CWindow;
class XEventTimer;
class xCFStringHandler;
// The platform's save panel, while one runs (the bridge defines it).
// The save panel of one save sheet while it is prepared and shown: what the
// owner's accessory and window side choose for it (the allowed file type)
// before the platform's chooser is made from it.
class XDocNavigation;
class XSavePanel {
 public:
  // Allowed extensions (without the dot), in order; empty allows the type
  // RunSaveSheet was given, or any.
  std::vector<std::string> allowedTypes;
  bool canHideExtension = false;
  // The owner that runs the panel, and the accessory once the chooser shows
  // it: a type chosen in the accessory then changes the open chooser.
  XDocNavigation* owner = nullptr;
  CView* accessory = nullptr;
  bool shown = false;
};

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

// The result a panel hands PanelDidEndHook: cancelled, accepted, or ended
// otherwise.
inline constexpr int32_t kNavPanelCancelled = 1;
inline constexpr int32_t kNavPanelAccepted = 11;
inline constexpr int32_t kNavPanelOther = 0;

// The save panel's replace-confirmation code that asks no question before
// replacing an existing file.
inline constexpr int32_t kNavDontConfirmReplacement = 2;

// What describes a panel, in field order.
struct NavSheetRequest {
  int32_t requestId = 0;  // passed back with every answer
  SizedBlock dataBlock = nullptr;  // a copy travels with the panel (not owned)
  const CFileSystemObject* startLocation = nullptr;  // the folder it opens in (not owned)
  int32_t unread = 0;
  int32_t useParent = 0;  // 1: the owner is asked for a window to hang the panel on
  int32_t titleItem = 0;    // items of the panel text list (2007); 0 none
  int32_t messageItem = 0;
  int32_t promptItem = 0;
  const xCFStringHandler* messagePrefix = nullptr;  // put before the message with a space
  int32_t replaceConfirmation = 0;  // kNavDontConfirmReplacement: no replace question
  int32_t multipleSelection = 0;    // nonzero: several files may be chosen
};
// Fills the request from the arguments; the data block is cleared and the
// rest zeroed.
void InitNavSheetRequest(NavSheetRequest* request, int32_t requestId, int32_t unread, int32_t useParent,
                         int32_t titleItem, int32_t messageItem, int32_t promptItem,
                         const xCFStringHandler* messagePrefix, const CFileSystemObject* startLocation);

// What travels with a running panel: the request id and a copy of the data
// block. Made as a sized block; FreeNavSheetContext frees the copy, then the
// record (null allowed).
struct NavSheetContext {
  int32_t requestId;
  SizedBlock data;
};
NavSheetContext* NewNavSheetContext(const NavSheetRequest& request);
void FreeNavSheetContext(NavSheetContext* context);

class XDocNavigation;

// Shows alerts and panels as sheets on windows: the platform bridge installs
// it. When an alert sheet ends it calls XDocNavigation::AlertSheetEnded with
// the button (1 to 3, 0 for none); when a panel ends,
// XDocNavigation::PanelSheetEnded with the panel's answer and its context.
class NavSheetPresenter {
 public:
  virtual ~NavSheetPresenter();
  virtual void ShowAlertSheet(XDocNavigation* owner, const NavAlertTexts& texts, CWindow* window) = 0;
  // A panel on the window, or modal (answered before the call returns) when
  // there is none. The accessory (may be null; the presenter deletes it
  // once the panel has ended) is shown below a save panel's chooser. The
  // default runs the panel modally without accessory.
  virtual void ShowPanelSheet(XDocNavigation* owner, const host::FileDialogSpec& spec, CView* accessory,
                              CWindow* window, NavSheetContext* context);
  // The owner is going away: its open sheets answer nobody.
  virtual void OwnerGone(XDocNavigation* owner);  // Whether one of its sheets hangs on the window (the default: none).
  virtual bool HasSheetOn(const CWindow* window) const;
};
// True when the installed presenter has a sheet on the window.
bool NavSheetOnWindow(const CWindow* window);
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

  // A file chosen in a panel of the request: the owner takes it. The
  // default hands it to OpenChosenFile (the document's placing of a file).
  virtual bool HandleChosenFile(CFileSystemObject* file, int32_t requestId, SizedBlock data);
  // Every file in order through HandleChosenFile, answering the last
  // result; false for an empty list.
  virtual bool HandleChosenFiles(CPtrArray<CFileSystemObject>* files, int32_t requestId, SizedBlock data);
  // Paths or locations chosen: one goes to HandleChosenFile, several to
  // HandleChosenFiles once; nothing for none.
  virtual void OpenFilePaths(const std::vector<std::string>& paths, int32_t requestId, SizedBlock data);
  virtual void OpenPanelDidEnd(const std::vector<FileURL>& urls, int32_t requestId, SizedBlock data);
  // The child of that name in the folder goes to HandleChosenFile; the
  // folder path and "/" are taken off the front of the name when there.
  virtual bool FolderPathChosen(const std::string& folderPath, const std::string& name, int32_t requestId,
                                SizedBlock data);
  // The child of that name in the folder goes to HandleChosenFile; its
  // answer is returned.
  virtual bool SaveFileChosen(const FileURL& folder, const std::string& name, int32_t requestId, SizedBlock data);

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
  // The name the user accepts in a save panel of the request, before the
  // panel holds it to its allowed types (a name without one of their
  // extensions takes the first): the owner may change the panel's type by
  // it, and answers true to take the name as it stands. False here.
  virtual bool SaveNameAccepted(const xCFStringHandler* name, int32_t requestId);

  // A panel of the request ended with the result (kNavPanel...); nothing
  // here.
  virtual void PanelDidEndHook(int32_t requestId, SizedBlock data, int32_t result);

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
  // The presenter's report that a panel ended (a save panel when the spec
  // it was shown with was one): the answer is delivered, the sheet ends,
  // PanelDidEndHook runs, the context is freed, the window is reactivated
  // and the pending action runs. The owner may be gone afterwards.
  void PanelSheetEnded(bool savePanel, const host::FileDialogAnswer& answer, NavSheetContext* context);

  // Fields, in order.
  int32_t itsSheetNesting = 0;  // alerts and panels started and not yet ended
  int32_t itsPendingCode = kNavNothingPending;
  int32_t itsRunningAsSheet = 0;  // the last one found a window to hang on
  int32_t itsAlertParameter = 0;
  int32_t itsDeferredAction = 0;  // the interrupted action goes on after the sheet
  XEventTimer* itsDeferTimer = nullptr;  // owned, made on demand
  CWindow* itsSheetWindow = nullptr;     // not owned
  XSavePanel* itsSavePanel = nullptr;    // the save panel while it runs (not owned)
  XSavePanel itsSavePanelRecord;         // what itsSavePanel points at while it runs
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
// The confirm question: buttons confirm (3009/19) and cancel.
void RunConfirmAlert(XDocNavigation* owner, int32_t kind, int32_t useParent);
// Asked while quitting with several documents unsaved: review (1), cancel
// (0) or discard (2); the count and the noun (3009/29 when nounFlag is 1,
// else 3009/30) are in the texts. Always asks the owner for a window.
int32_t RunReviewChangesAlert(XDocNavigation* owner, int32_t count, int32_t nounFlag);

// The panels. The save panel proposes the name and, given a file type,
// allows only it (the extension may then be hidden); answers 0. The folder
// panel chooses one folder and may create folders. The open panel allows
// the type strings of the list's items in order (any file without a list or
// with an empty one), several files when the request's multiple-selection
// flag is set; makePool is the platform's (nothing here).
int32_t RunSaveSheet(XDocNavigation* owner, const NavSheetRequest* request, const xCFStringHandler* proposedName,
                     const xCFStringHandler* fileType);
void RunChooseFolderSheet(XDocNavigation* owner, const NavSheetRequest* request);
void RunOpenFilesSheet(XDocNavigation* owner, const NavSheetRequest* request, CPtrArray<XOpenFileTypeItem>* types,
                       bool makePool);
