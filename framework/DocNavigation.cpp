/*
 * Runs the user questions and file panels of an XDocNavigation owner and routes each answer back
 * through the owner's virtual hooks. A Run function builds texts or a dialog spec, BeginSheet
 * records the pending state in the owner, and the question then goes to the installed presenter or
 * runs modally. Both routes meet again in FinishAlert for alerts and PanelSheetEnded for panels,
 * which deliver the answer, lower the nesting count, reactivate the window and run the pending
 * action, in that order. That last step may delete the owner, so nothing may touch the owner after
 * it. The shared state is the global presenter pointer and the owner's nesting, pending and
 * deferral fields.
 */
#include "framework/DocNavigation.h"

#include <cstring>
#include <new>

#include "foundation/AppServices.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"
#include "framework/Application.h"
#include "framework/EventTimer.h"
#include "framework/OpenFileType.h"
#include "framework/View.h"
#include "host/Alert.h"
#include "host/UnicodeString.h"

SPIRELLE_REGISTER_CLASS(XDocNavigation)

namespace {

// The alert texts of the framework and the panels' texts.
constexpr int32_t kAlertTextList = 3009;
constexpr int32_t kPanelTextList = 2007;

// Null means that alerts and panels run modally. The pointer is only stored here and is never
// deleted, so whoever installs a presenter keeps ownership and must uninstall it before it goes
// away.
NavSheetPresenter* gSheetPresenter = nullptr;

std::string ResText(int32_t item) {
  xCFStringHandler text;
  text.SetResString(kAlertTextList, item);
  return text.GetCFString().ToUTF8();
}

// Before-name text, the owner's proposed name, after-name text.
std::string MessageWithName(XDocNavigation* owner, int32_t before, int32_t after) {
  xCFStringHandler name;
  owner->GetProposedFileName(&name);
  return ResText(before) + name.GetCFString().ToUTF8() + ResText(after);
}

// The steps common to every alert: the sheet window asked for (kind of the
// pending code, request id 1), the nesting count up, the pending state set,
// the window deactivated. Answers the sheet window (null: modal).
CWindow* BeginSheet(XDocNavigation* owner, int32_t code, CWindow* window) {
  // Without a presenter a sheet cannot be shown: it runs modally.
  if (gSheetPresenter == nullptr) window = nullptr;
  // This increment is paired with the decrement in EndSheet. RunPendingAction does nothing until
  // the count is back at 0, so each started alert or panel must reach its end path exactly once.
  ++owner->itsSheetNesting;
  owner->itsPendingCode = code;
  owner->itsRunningAsSheet = window != nullptr ? 1 : 0;
  owner->itsAlertParameter = 0;
  owner->itsSheetWindow = window;
  // The hook reads itsSheetWindow, so the field has to be assigned before this call.
  owner->DeactivateSheetWindow();
  return window;
}

// The answer of an alert by its pending code, through the owner's hooks;
// answers the alert result.
int32_t DeliverAnswer(XDocNavigation* owner, int32_t code, int32_t button) {
  switch (code) {
    case kNavSaveChangesAlert:
      if (button == 1) {
        // Set before the hook runs, so that an owner whose saving fails or is cancelled can still
        // call ClearPending inside SaveChangesAnswered and keep RunPendingAction from going on.
        owner->itsDeferredAction = 1;
        owner->SaveChangesAnswered(kNavAnswerSave);
        return kNavResultFirst;
      }
      if (button == 3) {
        owner->itsDeferredAction = 1;
        owner->SaveChangesAnswered(kNavAnswerDontSave);
        return kNavResultThird;
      }
      // Only button 2 drops the deferred action and cancels the quit. Button 0, a sheet that ended
      // without a button, skips this block but still reports kNavAnswerCancelled and
      // kNavResultSecond.
      if (button == 2) {
        owner->ClearPending();
        if (gApplication != nullptr) gApplication->CancelQuit();
      }
      owner->SaveChangesAnswered(kNavAnswerCancelled);
      return kNavResultSecond;
    case kNavRevertAlert:
      owner->RevertAnswered(button == 1 ? kNavAnswerConfirmed : kNavAnswerCancelled);
      return button == 1 ? kNavResultFirst : kNavResultSecond;
    case kNavConfirmAlert:
      owner->ConfirmAnswered(button == 1 ? kNavAnswerConfirmed : kNavAnswerCancelled);
      return button == 1 ? kNavResultFirst : kNavResultSecond;
    // No owner hook is called for this kind; the button is expressed in the result alone: 1 gives
    // kNavResultFirst, 3 gives kNavResultThird, anything else counts as cancel.
    case kNavReviewChangesAlert:
      return button == 1 ? kNavResultFirst : button == 3 ? kNavResultThird : kNavResultSecond;
    default:
      return kNavResultUnknown;
  }
}

// The answer, then the end of the sheet. The pending action comes last: it
// may delete the owner.
int32_t FinishAlert(XDocNavigation* owner, int32_t button) {
  // The result is kept in a local because the owner may no longer exist when it is returned. The
  // window is reactivated before RunPendingAction, since that call sets itsSheetWindow to null.
  const int32_t result = DeliverAnswer(owner, owner->itsPendingCode, button);
  owner->EndSheet();
  owner->ReactivateSheetWindow();
  owner->RunPendingAction();
  return result;
}

// Starts an alert and answers either kNavResultSheet at once, with the button arriving later
// through AlertSheetEnded, or the final result after the modal alert has been answered and
// finished. The owner is asked for a window only when useParent is exactly 1.
int32_t ShowAlert(XDocNavigation* owner, int32_t code, int32_t useParent, NavAlertTexts texts) {
  CWindow* window =
      BeginSheet(owner, code, useParent == 1 ? owner->GetSheetParentWindow(code, 1) : nullptr);
  // A window left by BeginSheet implies an installed presenter, because BeginSheet sets the window
  // to null without one. That is why the presenter is used here without a check.
  if (window != nullptr) {
    gSheetPresenter->ShowAlertSheet(owner, texts, window);
    return kNavResultSheet;
  }
  host::AlertSpec alert;
  alert.kind = host::kAlertCritical;
  alert.message = std::move(texts.message);
  alert.informative = std::move(texts.informative);
  alert.buttons = std::move(texts.buttons);
  return FinishAlert(owner, host::RunAlert(alert));
}

// Without the platform bridge: the platform's dialog, modal, with no
// accessory (deleted once the panel has ended).
void RunPanelModally(XDocNavigation* owner, const host::FileDialogSpec& spec, CView* accessory,
                     NavSheetContext* context) {
  const bool save = spec.kind == host::FileDialogKind::kSave;
  host::ShowFileDialog(spec, nullptr, [owner, save, context](const host::FileDialogAnswer& answer) {
    owner->PanelSheetEnded(save, answer, context);
  });
  // The accessory is deleted through the parameter and not through the owner, which
  // PanelSheetEnded may already have deleted.
  delete accessory;
}

// Item 0 means that the request has no such text, so the list is not consulted and the string
// stays empty.
std::string PanelText(int32_t item) {
  if (item == 0) return {};
  xCFStringHandler text;
  text.SetResString(kPanelTextList, item);
  return text.GetCFString().ToUTF8();
}

std::string TextOf(const xCFStringHandler* text) {
  return text != nullptr ? text->GetCFString().ToUTF8() : std::string();
}

// The steps common to the panels: texts and start folder of the request,
// the parent window asked for when the request wants one, the sheet begun.
host::FileDialogSpec PanelSpec(const NavSheetRequest& request, host::FileDialogKind kind) {
  host::FileDialogSpec spec;
  spec.kind = kind;
  spec.title = PanelText(request.titleItem);
  spec.prompt = PanelText(request.promptItem);
  spec.message = PanelText(request.messageItem);
  // The prefix is joined to the message with one space, so a prefix "A" and a message "B" give "A
  // B".
  if (request.messagePrefix != nullptr) spec.message = TextOf(request.messagePrefix) + " " + spec.message;
  if (request.startLocation != nullptr) {
    xCFStringHandler path;
    // When the location yields no path, the spec's directory is left as it was constructed and the
    // panel is still shown.
    if (request.startLocation->GetPOSIXPath(&path, false) == kNoError) spec.directory = TextOf(&path);
  }
  return spec;
}

// Begins the sheet and hands the panel over. Unlike an alert, a panel goes to an installed
// presenter even when the window is null; the presenter then has to run it modally. The context
// passes along with the panel and is freed in PanelSheetEnded.
void ShowPanel(XDocNavigation* owner, const NavSheetRequest& request, int32_t code, host::FileDialogSpec spec,
               CView* accessory) {
  // Made before BeginSheet, so that a failed allocation throws while the nesting count is still
  // unchanged.
  NavSheetContext* context = NewNavSheetContext(request);
  CWindow* window =
      BeginSheet(owner, code, request.useParent == 1 ? owner->GetSheetParentWindow(code, request.requestId) : nullptr);
  if (gSheetPresenter != nullptr) {
    gSheetPresenter->ShowPanelSheet(owner, spec, accessory, window, context);
    return;
  }
  RunPanelModally(owner, spec, accessory, context);
}

// The location's folder part and last component (a path of the root has no
// name).
void SplitPath(const std::string& path, std::string* folder, std::string* name) {
  // "/a/b.txt" gives folder "/a" and name "b.txt"; "/b.txt" keeps "/" as the folder instead of an
  // empty string; "b.txt" has no slash and gives an empty folder.
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) {
    folder->clear();
    *name = path;
    return;
  }
  *folder = slash == 0 ? std::string("/") : path.substr(0, slash);
  *name = path.substr(slash + 1);
}

// Turns chosen locations into file objects, with the setter deciding whether a string is read as a
// path or as a URL. One location goes to HandleChosenFile and several go to HandleChosenFiles in a
// single call. The file objects belong to this function, so a hook must copy what it wants to
// keep.
template <class Set>
void TakeChosen(XDocNavigation* owner, const std::vector<std::string>& locations, int32_t requestId, SizedBlock data,
                Set set) {
  if (locations.empty()) return;
  if (locations.size() == 1) {
    auto* file = new CFileSystemObject;
    set(file, locations[0]);
    try {
      owner->HandleChosenFile(file, requestId, data);
    } catch (...) {
      // The object is released on the throwing path as well, and the exception goes on to the
      // caller.
      delete file;
      throw;
    }
    delete file;
    return;
  }
  CPtrArray<CFileSystemObject> files(10, true);
  for (const std::string& location : locations) {
    auto* file = new CFileSystemObject;
    set(file, location);
    files.Append(file);
  }
  try {
    if (files.GetCount() > 0) owner->HandleChosenFiles(&files, requestId, data);
  } catch (...) {
    // The array's elements are released here and on the normal path below, so they live only as
    // long as the hook call.
    files.DeleteAll();
    throw;
  }
  files.DeleteAll();
}

// Callback of the deferral timer, which serves once: it is detached from the owner, stopped and
// deleted before the owner is asked again. An owner that is still busy can make a new one from
// within ProceedAfterSheet.
void DeferralTick(void* data, int32_t, XEventTimer* timer) {
  auto* owner = static_cast<XDocNavigation*>(data);
  if (owner == nullptr) return;
  // Must come before the question below. MakeDeferTimer returns early while the field is set, and
  // the destructor would delete the same timer a second time.
  if (owner->itsDeferTimer == timer) owner->itsDeferTimer = nullptr;
  timer->Stop();
  delete timer;
  // A true answer may have closed (deleted) the owner.
  if (owner->ProceedAfterSheet() && gApplication != nullptr) gApplication->ResumeQuit();
}

}  // namespace

NavSheetPresenter::~NavSheetPresenter() = default;

// The window is ignored and the accessory is deleted without being shown. A presenter that
// overrides this takes over both duties: reporting through PanelSheetEnded and deleting the
// accessory.
void NavSheetPresenter::ShowPanelSheet(XDocNavigation* owner, const host::FileDialogSpec& spec, CView* accessory,
                                       CWindow*, NavSheetContext* context) {
  RunPanelModally(owner, spec, accessory, context);
}

void NavSheetPresenter::OwnerGone(XDocNavigation*) {}

bool NavSheetPresenter::HasSheetOn(const CWindow*) const { return false; }

bool NavSheetOnWindow(const CWindow* window) {
  return window != nullptr && gSheetPresenter != nullptr && gSheetPresenter->HasSheetOn(window);
}

// The whole record is reset first, so dataBlock, replaceConfirmation and multipleSelection are
// always empty afterwards. A caller that needs them must set them after this call. The prefix and
// the location are borrowed pointers and must stay valid until the Run function has built its spec
// from them.
void InitNavSheetRequest(NavSheetRequest* request, int32_t requestId, int32_t unread, int32_t useParent,
                         int32_t titleItem, int32_t messageItem, int32_t promptItem,
                         const xCFStringHandler* messagePrefix, const CFileSystemObject* startLocation) {
  if (request == nullptr) return;
  *request = NavSheetRequest{};
  request->requestId = requestId;
  request->unread = unread;
  request->useParent = useParent;
  request->titleItem = titleItem;
  request->messageItem = messageItem;
  request->promptItem = promptItem;
  request->messagePrefix = messagePrefix;
  request->startLocation = startLocation;
}

// The data block is duplicated, so the caller may dispose of its own block while the panel is
// still open. The record lives in a sized block and must be released with FreeNavSheetContext, not
// with delete.
NavSheetContext* NewNavSheetContext(const NavSheetRequest& request) {
  SizedBlock block = NewClearedBlock(int64_t(sizeof(NavSheetContext)));
  if (block == nullptr) throw std::bad_alloc();
  auto* context = new (block) NavSheetContext{request.requestId, DuplicateBlock(request.dataBlock)};
  return context;
}

void FreeNavSheetContext(NavSheetContext* context) {
  if (context == nullptr) return;
  // The copy goes first, because its pointer is stored in the record that the next line disposes
  // of.
  DisposeBlock(context->data);
  DisposeBlock(context);
}

void InstallNavSheetPresenter(NavSheetPresenter* presenter) { gSheetPresenter = presenter; }

XDocNavigation::XDocNavigation() = default;

XDocNavigation::~XDocNavigation() {
  // The presenter may hold this pointer for an open sheet, so it is told before the object
  // disappears.
  if (gSheetPresenter != nullptr) gSheetPresenter->OwnerGone(this);
  // The timer's callback data is this object, so the timer must not outlive it. Deleting null is
  // harmless when no deferral was made.
  delete itsDeferTimer;
  itsDeferTimer = nullptr;
}

bool XDocNavigation::CanRunSheet() { return true; }

// An override must still lower the count, otherwise RunPendingAction never gets past its first
// test.
void XDocNavigation::EndSheet() { --itsSheetNesting; }

void XDocNavigation::RunPendingAction() {
  // With an alert opened above a panel the count is 2; ending the alert leaves 1, and the state
  // stays in place until the panel ends too.
  if (itsSheetNesting != 0) return;
  itsPendingCode = kNavNothingPending;
  itsRunningAsSheet = 0;
  itsAlertParameter = 0;
  itsSheetWindow = nullptr;
  // ProceedAfterSheet may delete this object: nothing of it is read after.
  if (itsDeferredAction != 0 && ProceedAfterSheet() && gApplication != nullptr) gApplication->ResumeQuit();
}

void XDocNavigation::ReactivateSheetWindow() { ActivateWindowOrDesktop(itsSheetWindow); }

void XDocNavigation::DeactivateSheetWindow() { DeactivateWindowOrDesktop(itsSheetWindow); }

// Touches only the deferred action. The pending code, the sheet window and the nesting count are
// left to RunPendingAction and EndSheet.
void XDocNavigation::ClearPending() { itsDeferredAction = 0; }

void XDocNavigation::GetProposedFileName(xCFStringHandler*) {}

CWindow* XDocNavigation::GetSheetParentWindow(int32_t, int32_t) { return nullptr; }

CView* XDocNavigation::GetAccessoryView(int32_t, int32_t) { return nullptr; }

void XDocNavigation::SaveChangesAnswered(int32_t) {}

void XDocNavigation::RevertAnswered(int32_t) {}

void XDocNavigation::ConfirmAnswered(int32_t) {}

bool XDocNavigation::AllowsDeferral() { return true; }

bool XDocNavigation::HandleChosenFile(CFileSystemObject* file, int32_t requestId, SizedBlock) {
  return OpenChosenFile(file, requestId);
}

bool XDocNavigation::HandleChosenFiles(CPtrArray<CFileSystemObject>* files, int32_t requestId, SizedBlock data) {
  bool answer = false;
  if (files == nullptr) return answer;
  // The array counts from 1. A false answer does not stop the loop, so the files after it are
  // still handled.
  for (int32_t i = 1; i <= files->GetCount(); ++i) answer = HandleChosenFile(files->GetItem(i), requestId, data);
  return answer;
}

void XDocNavigation::OpenFilePaths(const std::vector<std::string>& paths, int32_t requestId, SizedBlock data) {
  TakeChosen(this, paths, requestId, data,
             [](CFileSystemObject* file, const std::string& path) { file->SetFromPOSIXPath(path.c_str()); });
}

void XDocNavigation::OpenPanelDidEnd(const std::vector<FileURL>& urls, int32_t requestId, SizedBlock data) {
  TakeChosen(this, urls, requestId, data,
             [](CFileSystemObject* file, const FileURL& url) { file->SetFromURL(url); });
}

// Builds the chosen file from a folder path and a name that may itself carry that path. Both file
// objects are locals, so HandleChosenFile may use the file only during the call.
bool XDocNavigation::FolderPathChosen(const std::string& folderPath, const std::string& name, int32_t requestId,
                                      SizedBlock data) {
  CFileSystemObject folder;
  folder.SetFromPOSIXPath(folderPath.c_str());
  std::string leaf = name;
  const std::string prefix = folderPath + "/";
  // With folder "/a" the prefix is "/a/", so the name "/a/b.txt" becomes "b.txt", while a plain
  // "b.txt" is left alone.
  if (const size_t at = leaf.find(prefix); at != std::string::npos) leaf.erase(at, prefix.size());
  xCFStringHandler leafText;
  leafText.SetCFString(host::UnicodeString::FromUTF8(leaf));
  CFileSystemObject file;
  file.SetToChildOf(&folder, &leafText);
  return HandleChosenFile(&file, requestId, data);
}

bool XDocNavigation::SaveFileChosen(const FileURL& folderURL, const std::string& name, int32_t requestId,
                                    SizedBlock data) {
  CFileSystemObject folder;
  folder.SetFromURL(folderURL);
  xCFStringHandler nameText;
  nameText.SetCFString(host::UnicodeString::FromUTF8(name));
  CFileSystemObject file;
  file.SetToChildOf(&folder, &nameText);
  return HandleChosenFile(&file, requestId, data);
}

void XDocNavigation::PanelDidEndHook(int32_t, SizedBlock, int32_t) {}

bool XDocNavigation::OpenChosenFile(CFileSystemObject*, int32_t) { return false; }

bool XDocNavigation::PrepareOpenRequest(xCFStringHandler*, int32_t, int32_t) { return false; }

bool XDocNavigation::SaveNameAccepted(const xCFStringHandler*, int32_t) { return false; }

void XDocNavigation::JobsAlertAnswered(int32_t, int32_t) {}

bool XDocNavigation::ProceedAfterSheet() { return true; }

void XDocNavigation::MakeDeferTimer() {
  // An owner has at most one deferral timer; further calls keep the existing one until it fires or
  // the owner is destroyed.
  if (itsDeferTimer != nullptr) return;
  itsDeferTimer = new XEventTimer(true);
  itsDeferTimer->SetCallback(this, &DeferralTick, 0);
  itsDeferTimer->Install(0, -1, -1);
}

void XDocNavigation::ScheduleDeferred(double delay) {
  // MakeDeferTimer has to come first. Once the timer has fired the field is null again, so another
  // delay needs a new timer.
  if (itsDeferTimer != nullptr) itsDeferTimer->SetNextFireTime(delay);
}

// itsRunningAsSheet describes the most recently begun alert or panel, so both conditions are
// needed: the count tells that something is open, the flag that it hangs on a window.
bool XDocNavigation::IsSheetRunning() const { return itsSheetNesting > 0 && itsRunningAsSheet != 0; }

bool XDocNavigation::IsSaveOrAlertRunning() const {
  return IsSheetRunning() && (itsPendingCode == kNavSaveSheet || itsPendingCode == kNavSaveChangesAlert);
}

void XDocNavigation::AlertSheetEnded(int32_t button) { FinishAlert(this, button); }

// Common end of the panels, modal or on a window. Answer code 0 is a cancel, code 1 with at least
// one path is an acceptance, and everything else, including code 1 without paths, ends as
// kNavPanelOther with no file delivered. The file hooks run before the sheet has ended and must
// not delete the owner, since its members are used afterwards.
void XDocNavigation::PanelSheetEnded(bool savePanel, const host::FileDialogAnswer& answer, NavSheetContext* context) {
  // A null context is tolerated: the hooks then get request id 0 and no data.
  const int32_t requestId = context != nullptr ? context->requestId : 0;
  SizedBlock data = context != nullptr ? context->data : nullptr;
  int32_t result = kNavPanelOther;
  if (answer.code == 0) {
    // Cancelling drops the deferred action, so the RunPendingAction at the end only clears the
    // pending state and does not ask ProceedAfterSheet.
    ClearPending();
    if (gApplication != nullptr) gApplication->CancelQuit();
    result = kNavPanelCancelled;
  } else if (answer.code == 1 && !answer.paths.empty()) {
    if (savePanel) {
      // The chooser answers with exactly the name typed: no placeholder is
      // needed to keep it from asking about replacing.
      std::string folder, name;
      SplitPath(answer.paths[0], &folder, &name);
      SaveFileChosen(folder, name, requestId, data);
    } else {
      OpenPanelDidEnd(answer.paths, requestId, data);
    }
    result = kNavPanelAccepted;
  }
  EndSheet();
  if (savePanel) itsSavePanel = nullptr;
  // The data belongs to the context, so the hook must run before the context is freed and must
  // copy the block to keep it.
  PanelDidEndHook(requestId, data, result);
  FreeNavSheetContext(context);
  ReactivateSheetWindow();
  RunPendingAction();
}

int32_t RunSaveChangesAlert(XDocNavigation* owner, bool /*quitting*/, int32_t kind, int32_t useParent) {
  if (owner == nullptr) return kNavResultSecond;
  NavAlertTexts texts;
  // The positions are fixed by DeliverAnswer, which reads button 1 as save, 2 as cancel and 3 as
  // don't save. Reordering the texts would change what each button does.
  texts.buttons = {ResText(kind == kNavKindDocumentWithoutFile ? 7 : 6), ResText(2), ResText(3)};
  texts.message = kind == kNavKindPreferences ? MessageWithName(owner, 10, 11) : MessageWithName(owner, 8, 9);
  texts.informative = ResText(12);
  return ShowAlert(owner, kNavSaveChangesAlert, useParent, std::move(texts));
}

// The result of ShowAlert is dropped; the owner learns the answer through RevertAnswered, whether
// the alert ran modally or as a sheet.
void RunRevertAlert(XDocNavigation* owner, int32_t kind, int32_t useParent) {
  if (owner == nullptr) return;
  NavAlertTexts texts;
  texts.buttons = {ResText(13), ResText(2)};
  texts.message = kind == kNavKindPreferences ? MessageWithName(owner, 16, 17) : MessageWithName(owner, 14, 15);
  texts.informative = ResText(18);
  ShowAlert(owner, kNavRevertAlert, useParent, std::move(texts));
}

// Works like the revert question with its own texts, and the answer arrives through
// ConfirmAnswered.
void RunConfirmAlert(XDocNavigation* owner, int32_t kind, int32_t useParent) {
  if (owner == nullptr) return;
  NavAlertTexts texts;
  texts.buttons = {ResText(19), ResText(2)};
  texts.message = kind == kNavKindPreferences ? MessageWithName(owner, 22, 23) : MessageWithName(owner, 20, 21);
  texts.informative = ResText(24);
  ShowAlert(owner, kNavConfirmAlert, useParent, std::move(texts));
}

int32_t RunReviewChangesAlert(XDocNavigation* owner, int32_t count, int32_t nounFlag) {
  if (owner == nullptr) return kNavResultSecond;
  const std::string noun = ResText(nounFlag == 1 ? 29 : 30);
  NavAlertTexts texts;
  texts.buttons = {ResText(25), ResText(2), ResText(26)};
  // With count 3 and nounFlag 0 this gives text 27, "3", a space, item 1 of the panel list, a
  // space, text 30 and text 28. Texts 27 and 28 are joined without added spaces.
  texts.message = ResText(27) + std::to_string(count) + " " + PanelText(1) + " " + noun + ResText(28);
  texts.informative = ResText(31) + noun + ResText(32);
  return ShowAlert(owner, kNavReviewChangesAlert, 1, std::move(texts));
}

// Prepares the save panel in two passes: first from the request and the file type, then from
// whatever the owner put into the save panel record while making its accessory. The spec is
// complete before the panel is shown.
int32_t RunSaveSheet(XDocNavigation* owner, const NavSheetRequest* request, const xCFStringHandler* proposedName,
                     const xCFStringHandler* fileType) {
  if (owner == nullptr || request == nullptr) return 0;
  host::FileDialogSpec spec = PanelSpec(*request, host::FileDialogKind::kSave);
  spec.proposedName = TextOf(proposedName);
  spec.dontConfirmReplacement = request->replaceConfirmation == kNavDontConfirmReplacement;
  spec.canCreateFolders = true;
  const std::string type = TextOf(fileType);
  if (!type.empty()) {
    spec.fileTypes = {type};
    spec.canHideExtension = true;
  }
  // The owner's accessory is made with the panel there: its window side may
  // choose the allowed file type on it.
  owner->itsSavePanelRecord = XSavePanel{};
  // The record is reset and published through itsSavePanel before GetAccessoryView is called, so
  // that the owner can reach it there. Its shown flag is still false at that point, which tells
  // preparation from an open panel.
  owner->itsSavePanelRecord.owner = owner;
  owner->itsSavePanel = &owner->itsSavePanelRecord;
  CView* accessory = owner->GetAccessoryView(kNavSaveSheet, request->requestId);
  // The owner's types replace the given one, along with the extension flag. With fileType "txt"
  // and a record holding only "rtf", the spec ends with "rtf" and canHideExtension false, unless
  // the owner set the flag as well.
  if (!owner->itsSavePanelRecord.allowedTypes.empty()) {
    spec.fileTypes = owner->itsSavePanelRecord.allowedTypes;
    spec.canHideExtension = owner->itsSavePanelRecord.canHideExtension;
  }
  owner->itsSavePanelRecord.accessory = accessory;
  owner->itsSavePanelRecord.shown = true;
  // The request id is copied into the callback because the request may be gone by the time the
  // user accepts a name. The owner is held as a plain pointer and must be alive for as long as the
  // panel can call this.
  spec.accepting = [owner, requestId = request->requestId](const std::string& typed) {
    xCFStringHandler name;
    name.SetCFString(host::UnicodeString::FromUTF8(typed));
    return owner->SaveNameAccepted(&name, requestId);
  };
  // A modal panel is answered inside this call, which may delete the owner, so the owner is not
  // used after it.
  ShowPanel(owner, *request, kNavSaveSheet, std::move(spec), accessory);
  return 0;
}

void RunChooseFolderSheet(XDocNavigation* owner, const NavSheetRequest* request) {
  if (owner == nullptr || request == nullptr) return;
  host::FileDialogSpec spec = PanelSpec(*request, host::FileDialogKind::kChooseFolder);
  spec.canCreateFolders = true;
  ShowPanel(owner, *request, kNavChooseFolderSheet, std::move(spec), nullptr);
}

// Builds the type filter from the list and shows the open panel. The list is read completely
// before the panel starts and is not kept.
void RunOpenFilesSheet(XDocNavigation* owner, const NavSheetRequest* request, CPtrArray<XOpenFileTypeItem>* types,
                       bool /*makePool*/) {
  if (owner == nullptr || request == nullptr) return;
  host::FileDialogSpec spec = PanelSpec(*request, host::FileDialogKind::kOpen);
  spec.multiple = request->multipleSelection != 0;
  if (types != nullptr) {
    for (int32_t i = 1; i <= types->GetCount(); ++i) {
      const XOpenFileTypeItem* item = types->GetItem(i);
      const host::UnicodeString* type = item != nullptr ? item->GetTypeCFString() : nullptr;
      // Null items, items without a type and empty type strings are skipped. A list made up only
      // of those leaves fileTypes empty, the same as passing no list.
      if (type != nullptr && !type->ToUTF8().empty()) spec.fileTypes.push_back(type->ToUTF8());
    }
  }
  ShowPanel(owner, *request, kNavOpenFilesSheet, std::move(spec), nullptr);
}
