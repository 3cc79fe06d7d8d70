// The navigation mix-in's panels and alerts through the platform's
// presenter, with scripted dialogs: sheets on a window of the headless
// desktop answer later through the owner's hooks, in their fixed order;
// without a window they answer at once. And the accessory view of a save
// panel.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/FileSystemObject.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"
#include "framework/Application.h"
#include "framework/Director.h"
#include "framework/DocNavigation.h"
#include "framework/OpenFileType.h"
#include "framework/Pane.h"
#include "framework/Window.h"
#include "host/UnicodeString.h"
#include "host/headless/HeadlessPlatform.h"
#include "platform/NavDelegate.h"
#include "platform/ViewAccessory.h"
#include "platform/XNSView.h"
#include "platform/XNSWindow.h"

namespace {

// Log entries compare paths as UTF-8 text, so a file object is turned into its POSIX path here.
std::string PathOf(const CFileSystemObject* file) {
  xCFStringHandler path;
  file->GetPOSIXPath(&path, false);
  return path.GetCFString().ToUTF8();
}

// An owner that logs what reaches it, in order.
class Owner : public XDocNavigation {
 public:
  void GetProposedFileName(xCFStringHandler* name) override { name->AppendCString("Plate"); }
  // Asked once at the start of a request, so "parent" is the first entry of a run. The kind tells
  // requests apart in the expected logs: 1 for a save panel, 2 for a folder chooser, 3 for an open
  // panel, 4 for the save-changes alert. A null window makes the request run modally.
  CWindow* GetSheetParentWindow(int32_t kind, int32_t) override {
    log.push_back("parent " + std::to_string(kind));
    return window;
  }
  // Hands the view out once: the field is cleared, so a later request of the same owner gets null
  // instead of the same view again.
  CView* GetAccessoryView(int32_t, int32_t) override {
    CView* view = accessory;
    accessory = nullptr;
    return view;
  }
  // Takes the file without passing it to the base class, so nothing is opened and the log entry is
  // the only effect.
  bool HandleChosenFile(CFileSystemObject* file, int32_t requestId, SizedBlock) override {
    log.push_back("file " + PathOf(file) + " " + std::to_string(requestId));
    return true;
  }
  // Logs the count, then lets the base class hand the files on one by one, so "files 2" is
  // followed by two "file" entries.
  bool HandleChosenFiles(CPtrArray<CFileSystemObject>* files, int32_t requestId, SizedBlock data) override {
    log.push_back("files " + std::to_string(files->GetCount()));
    return XDocNavigation::HandleChosenFiles(files, requestId, data);
  }
  // The base class joins folder and name again and ends in HandleChosenFile, which is why a "save"
  // entry is followed by a "file" entry with the full path.
  bool SaveFileChosen(const FileURL& folder, const std::string& name, int32_t requestId, SizedBlock data) override {
    log.push_back("save [" + folder + "] [" + name + "]");
    return XDocNavigation::SaveFileChosen(folder, name, requestId, data);
  }
  void SaveChangesAnswered(int32_t answer) override { log.push_back("answer " + std::to_string(answer)); }
  // The entry is written before the base call, so whatever that call sets off appears after "end"
  // in the log.
  void EndSheet() override {
    log.push_back("end");
    XDocNavigation::EndSheet();
  }
  // The block is read as a C string and must therefore carry its terminator. A null block logs as
  // empty text, which leaves two spaces in a row, as in "hook 5  11".
  void PanelDidEndHook(int32_t requestId, SizedBlock data, int32_t result) override {
    std::string text = data != nullptr ? static_cast<const char*>(data) : "";
    log.push_back("hook " + std::to_string(requestId) + " " + text + " " + std::to_string(result));
  }
  void ReactivateSheetWindow() override {
    log.push_back("reactivate");
    XDocNavigation::ReactivateSheetWindow();
  }
  // The nesting count is logged as it stands at the call: "pending 0" shows that the ended sheet
  // was already taken off the count.
  void RunPendingAction() override {
    log.push_back("pending " + std::to_string(itsSheetNesting));
    XDocNavigation::RunPendingAction();
  }
  // Returning false stops at the log entry. The entry itself tells an answer that lets the action
  // go on from a cancel, which leaves no "proceed".
  bool ProceedAfterSheet() override {
    log.push_back("proceed");
    return false;
  }
  CWindow* window = nullptr;
  CView* accessory = nullptr;
  std::vector<std::string> log;
};

class TestDirector : public CDirector {
 public:
  TestDirector() : CDirector(nullptr, false) {}
};

class NavDelegateTest : public testing::Test {
 protected:
  // The platform is installed before the bridges, and the bridges before the window, because the
  // window is made through them and HostWindow() later reads its bridge.
  void SetUp() override {
    host::InstallPlatform(&platform);
    platform.SetScreens({host::ScreenInfo{{0, 0, 1280, 1024}, {0, 24, 1280, 1000}}});
    InstallViewBridge();
    InstallWindowBridge();
    InstallNavDelegate();
    window = std::make_unique<CWindow>(IntRect{0, 0, 300, 400}, 1, false, 0, false, &director, 31);
    window->Select();
    owner.window = window.get();
  }
  void TearDown() override {
    // The window goes first, while the bridges and the platform it was made with are still
    // installed.
    window.reset();
    UninstallNavDelegate();
    InstallWindowBridgeServices(nullptr);
    InstallViewBridgeServices(nullptr);
    host::InstallPlatform(nullptr);
  }
  // The host window that an open sheet should report as its parent. The cast is unchecked and
  // relies on the bridge installed in SetUp.
  host::HostWindow* HostWindow() const {
    return static_cast<XNSWindow*>(window->GetNSWindowBridge())->GetHostWindow();
  }
  // A request of id 5 that hangs on the owner's window and carries "ctx".
  NavSheetRequest Request() {
    NavSheetRequest request;
    InitNavSheetRequest(&request, 5, 0, 1, 0, 0, 0, nullptr, nullptr);
    // The pointer is taken as it is now, so a test that wants a context block must fill data
    // before it calls Request(); otherwise the request carries null.
    request.dataBlock = data;
    return request;
  }
  host::headless::HeadlessPlatform platform;
  CApplication app;
  TestDirector director;
  std::unique_ptr<CWindow> window;
  Owner owner;
  SizedBlock data = nullptr;
};

// An accepting answer with the given paths. A default-constructed answer stands for a cancel
// instead.
host::FileDialogAnswer Chosen(std::vector<std::string> paths) { return {1, std::move(paths)}; }

TEST_F(NavDelegateTest, ButtonCodesAreTheThousandsAndBack) {
  // Button n has the code 999 + n, so 1 gives 1000 and 3 gives 1002, while 0 stays 0. Back again,
  // 1001 is button 2, and the codes just outside the three, 999 and 1003, give 0.
  EXPECT_EQ(XNSMyNavDelegate::ButtonCode(1), 1000);
  EXPECT_EQ(XNSMyNavDelegate::ButtonCode(3), 1002);
  EXPECT_EQ(XNSMyNavDelegate::ButtonCode(0), 0);
  EXPECT_EQ(XNSMyNavDelegate::ButtonOfCode(1001), 2);
  EXPECT_EQ(XNSMyNavDelegate::ButtonOfCode(999), 0);
  EXPECT_EQ(XNSMyNavDelegate::ButtonOfCode(1003), 0);
}

TEST_F(NavDelegateTest, AnAlertWithoutAWindowAnswersAtOnceWithOneItAnswersFourAndLater) {
  struct Case {
    int button;
    int32_t result;
  };
  owner.window = nullptr;
  for (const Case& c : {Case{1, kNavResultFirst}, Case{2, kNavResultSecond}, Case{3, kNavResultThird}}) {
    // The answer has to be queued beforehand, since without a window the alert returns its result
    // from the call itself.
    platform.QueueAlertAnswer(c.button);
    EXPECT_EQ(RunReviewChangesAlert(&owner, 3, 0), c.result) << c.button;  // no window: modal
    EXPECT_EQ(owner.itsSheetNesting, 0);
  }
  // The text counts.
  platform.QueueAlertAnswer(1);
  RunReviewChangesAlert(&owner, 1, 1);
  EXPECT_EQ(platform.Alerts().back().message,
            "You have 1 Spirelle document with unsaved changes. Do you want to review these changes before quitting?");
  EXPECT_EQ(platform.Alerts().back().buttons.size(), 3u);

  owner.window = window.get();
  // The modal runs above left their own "parent" entries.
  owner.log.clear();
  EXPECT_EQ(RunSaveChangesAlert(&owner, false, kNavKindDocumentWithoutFile, 1), kNavResultSheet);
  ASSERT_EQ(platform.OpenSheetCount(), 1);
  EXPECT_TRUE(platform.OpenSheet(0).isAlert);
  EXPECT_EQ(platform.OpenSheet(0).parent, HostWindow());
  EXPECT_EQ(platform.OpenSheet(0).alert.buttons[0], "Save…");
  EXPECT_TRUE(owner.IsSaveOrAlertRunning());
  platform.AnswerAlertSheet(0, 3);  // don't save
  // Only "parent 4" is logged when the alert opens; the rest follows from the answer. Button 3
  // reaches the owner as answer 7, and since that is no cancel the run ends with "proceed".
  EXPECT_EQ(owner.log, (std::vector<std::string>{"parent 4", "answer 7", "end", "reactivate", "pending 0", "proceed"}));
  EXPECT_EQ(owner.itsPendingCode, kNavNothingPending);
}

TEST_F(NavDelegateTest, ReplaceCodeTwoHandsTheTypedNameAndTheHooksRunInOrder) {
  // Three letters and the terminator, because the owner's hook reads the block as a C string.
  data = NewBlock(4);
  std::memcpy(data, "ctx", 4);
  NavSheetRequest request = Request();
  request.replaceConfirmation = kNavDontConfirmReplacement;
  auto* accessory = new CView_Accessory(nullptr, 200, 60);
  owner.accessory = accessory;
  xCFStringHandler proposed;
  proposed.AppendCString("Untitled");
  xCFStringHandler type;
  type.AppendCString("spirelle");
  EXPECT_EQ(RunSaveSheet(&owner, &request, &proposed, &type), 0);
  DisposeBlock(data);  // the panel travels with its own copy
  ASSERT_EQ(platform.OpenSheetCount(), 1);
  // Read while the sheet is open, since answering it takes it off the platform's list.
  const host::FileDialogSpec& spec = platform.OpenSheet(0).file;
  EXPECT_EQ(spec.kind, host::FileDialogKind::kSave);
  EXPECT_TRUE(spec.dontConfirmReplacement);
  EXPECT_EQ(spec.proposedName, "Untitled");
  EXPECT_EQ(spec.fileTypes, (std::vector<std::string>{"spirelle"}));
  EXPECT_EQ(spec.accessory, accessory->GetOwnNSView()->GetHostView());
  EXPECT_NE(spec.accessory, nullptr);
  EXPECT_TRUE(owner.IsSaveOrAlertRunning());

  // A name with a non-ASCII letter and a space checks that the text survives the way from path to
  // folder and name and back. It already has the allowed extension, so nothing is added.
  const std::string name = "Grüne Rosette 2.spirelle";
  platform.AnswerFileSheet(0, Chosen({"/tmp/plates/" + name}));
  // The block was disposed of before this answer, so the "ctx" in the hook entry can only come
  // from the panel's copy. The 11 is the result of an accepted panel; a cancelled one gives 1.
  EXPECT_EQ(owner.log,
            (std::vector<std::string>{"parent 1", "save [/tmp/plates] [" + name + "]",
                                      "file /tmp/plates/" + name + " 5", "end", "hook 5 ctx 11", "reactivate",
                                      "pending 0"}));
  EXPECT_FALSE(owner.IsSheetRunning());
}

TEST_F(NavDelegateTest, OneFileGoesToTheSingleHookTwoToTheListOnceACancelClearsTheQuit) {
  CPtrArray<XOpenFileTypeItem> types;
  types.Append(new XOpenFileTypeItem("spirelle"));
  types.Append(new XOpenFileTypeItem("eps"));
  NavSheetRequest request = Request();
  request.multipleSelection = 1;
  RunOpenFilesSheet(&owner, &request, &types, false);
  // The items are deleted while the sheet is still open, so the checks below also show that the
  // panel does not depend on them for its extensions.
  types.DeleteAll();
  ASSERT_EQ(platform.OpenSheetCount(), 1);
  EXPECT_TRUE(platform.OpenSheet(0).file.multiple);
  EXPECT_EQ(platform.OpenSheet(0).file.fileTypes, (std::vector<std::string>{"spirelle", "eps"}));
  platform.AnswerFileSheet(0, Chosen({"/tmp/a.spirelle"}));
  // Entry 0 is "parent 3". The file follows directly, with no "files 1" between them, because a
  // single choice skips the list hook.
  EXPECT_EQ(owner.log[1], "file /tmp/a.spirelle 5");

  owner.log.clear();
  RunOpenFilesSheet(&owner, &request, nullptr, false);
  // A null type list leaves the panel without a filter.
  EXPECT_TRUE(platform.OpenSheet(0).file.fileTypes.empty());
  platform.AnswerFileSheet(0, Chosen({"/tmp/a.spirelle", "/tmp/b c.spirelle"}));
  EXPECT_EQ(owner.log, (std::vector<std::string>{"parent 3", "files 2", "file /tmp/a.spirelle 5",
                                                 "file /tmp/b c.spirelle 5", "end", "hook 5  11", "reactivate",
                                                 "pending 0"}));

  owner.log.clear();
  // Stands for an action waiting on the panel, such as a quit; the cancel below must reset it to
  // 0.
  owner.itsDeferredAction = 1;
  RunChooseFolderSheet(&owner, &request);
  EXPECT_EQ(platform.OpenSheet(0).file.kind, host::FileDialogKind::kChooseFolder);
  EXPECT_TRUE(platform.OpenSheet(0).file.canCreateFolders);
  platform.AnswerFileSheet(0, host::FileDialogAnswer{});  // cancelled
  EXPECT_EQ(owner.itsDeferredAction, 0);
  // A cancel still ends the sheet and runs every later hook, but with result 1 and without a
  // "file" entry.
  EXPECT_EQ(owner.log, (std::vector<std::string>{"parent 2", "end", "hook 5  1", "reactivate", "pending 0"}));

  // An empty list answers false and asks nothing of the single hook.
  owner.log.clear();
  CPtrArray<CFileSystemObject> none;
  EXPECT_FALSE(owner.HandleChosenFiles(&none, 5, nullptr));
  EXPECT_EQ(owner.log, (std::vector<std::string>{"files 0"}));
  owner.log.clear();
  // With no paths the panel's end reaches no hook at all, not even the list hook with a count of
  // 0.
  owner.OpenPanelDidEnd({}, 5, nullptr);
  EXPECT_TRUE(owner.log.empty());
}

TEST_F(NavDelegateTest, TwoNestedSheetsKeepThePendingCodeUntilTheSecondEnds) {
  NavSheetRequest request = Request();
  RunSaveSheet(&owner, &request, nullptr, nullptr);
  EXPECT_EQ(RunSaveChangesAlert(&owner, true, kNavKindDocumentWithFile, 1), kNavResultSheet);
  ASSERT_EQ(platform.OpenSheetCount(), 2);
  EXPECT_EQ(owner.itsSheetNesting, 2);
  // Sheets are indexed in the order they were opened, so 0 is the save panel. Once it is gone the
  // alert moves down to index 0, which is where it is answered below.
  platform.AnswerFileSheet(0, Chosen({"/tmp/x.spirelle"}));  // the save panel ends first
  EXPECT_EQ(owner.itsSheetNesting, 1);
  // Ending the inner count from 2 to 1 must not wipe the code, as the alert still needs it when
  // its own answer arrives.
  EXPECT_EQ(owner.itsPendingCode, kNavSaveChangesAlert);
  EXPECT_TRUE(owner.IsSheetRunning());
  owner.log.clear();
  platform.AnswerAlertSheet(0, 2);  // cancel
  EXPECT_EQ(owner.itsPendingCode, kNavNothingPending);
  EXPECT_EQ(owner.itsDeferredAction, 0);
  // Button 2 arrives as answer 1, the cancel: there is no "proceed", and unlike a panel the alert
  // logs no "hook" entry.
  EXPECT_EQ(owner.log, (std::vector<std::string>{"answer 1", "end", "reactivate", "pending 0"}));
}

TEST_F(NavDelegateTest, ASheetWhoseOwnerWentAnswersNobody) {
  auto gone = std::make_unique<Owner>();
  gone->window = window.get();
  NavSheetRequest request = Request();
  RunOpenFilesSheet(gone.get(), &request, nullptr, false);
  RunSaveChangesAlert(gone.get(), false, kNavKindDocumentWithFile, 1);
  gone.reset();
  // The later sheet is answered first, so that index 0 still means the open panel on the next
  // line. Neither answer may reach the destroyed owner, yet both sheets must close.
  platform.AnswerAlertSheet(1, 1);
  platform.AnswerFileSheet(0, Chosen({"/tmp/a"}));
  EXPECT_EQ(platform.OpenSheetCount(), 0);
}

// An owner that logs the names accepted in its save sheets, into a log that
// outlives it.
class AcceptingOwner : public Owner {
 public:
  explicit AcceptingOwner(std::vector<std::string>* heard) : heard(heard) {}
  // True takes the name as it stands, false lets the sheet add the allowed extension. Only
  // "Plate.as-typed" is taken, so the test sees both ways.
  bool SaveNameAccepted(const xCFStringHandler* name, int32_t requestId) override {
    heard->push_back("accepted " + name->GetCFString().ToUTF8() + " " + std::to_string(requestId));
    return name->GetCFString().ToUTF8() == "Plate.as-typed";
  }
  std::vector<std::string>* heard;
};

// The owner hears the name accepted in its save sheet before the sheet holds
// it to the allowed type: a name without that extension is chosen with it
// added unless the owner takes it as it stands; an owner that went hears
// nothing.
TEST_F(NavDelegateTest, ASaveSheetsOwnerHearsTheAcceptedNameAndTheAllowedExtensionIsAdded) {
  std::vector<std::string> heard;
  AcceptingOwner accepting(&heard);
  accepting.window = window.get();
  NavSheetRequest request = Request();
  xCFStringHandler type;
  type.AppendCString("spirelle");
  struct Case {
    std::string typed, saved;
  };
  // "Plate.pdf" has an extension, but not the allowed one, so ".spirelle" is appended rather than
  // put in place of ".pdf".
  for (const Case& c : {Case{"Plate.pdf", "Plate.pdf.spirelle"}, Case{"Plate.as-typed", "Plate.as-typed"}}) {
    accepting.log.clear();
    RunSaveSheet(&accepting, &request, nullptr, &type);
    platform.AnswerFileSheet(0, Chosen({"/tmp/plates/" + c.typed}));
    // Guards the index below; entry 0 is the "parent" entry.
    ASSERT_GE(accepting.log.size(), 2u);
    EXPECT_EQ(accepting.log[1], "save [/tmp/plates] [" + c.saved + "]");
  }
  // The owner heard "Plate.pdf", not "Plate.pdf.spirelle": it is asked before the extension is
  // added.
  EXPECT_EQ(heard, (std::vector<std::string>{"accepted Plate.pdf 5", "accepted Plate.as-typed 5"}));

  heard.clear();
  auto gone = std::make_unique<AcceptingOwner>(&heard);
  gone->window = window.get();
  RunSaveSheet(gone.get(), &request, nullptr, &type);
  gone.reset();
  platform.AnswerFileSheet(0, Chosen({"/tmp/plates/Plate"}));
  EXPECT_TRUE(heard.empty());
  EXPECT_EQ(platform.OpenSheetCount(), 0);
}

// The window side asks whether a window has a sheet: a chooser or an alert
// on it counts while it is open, one run modally never does.
TEST_F(NavDelegateTest, AWindowHasASheetWhileAChooserOrAlertHangsOnIt) {
  EXPECT_FALSE(NavSheetOnWindow(window.get()));
  NavSheetRequest request = Request();
  RunOpenFilesSheet(&owner, &request, nullptr, false);
  RunSaveChangesAlert(&owner, false, kNavKindDocumentWithFile, 1);
  EXPECT_TRUE(NavSheetOnWindow(window.get()));
  EXPECT_FALSE(NavSheetOnWindow(nullptr));
  platform.AnswerFileSheet(0, Chosen({"/tmp/a"}));
  EXPECT_TRUE(NavSheetOnWindow(window.get()));  // the alert is still there
  platform.AnswerAlertSheet(0, 2);
  EXPECT_FALSE(NavSheetOnWindow(window.get()));

  owner.window = nullptr;
  platform.QueueAlertAnswer(1);
  RunReviewChangesAlert(&owner, 2, 0);
  EXPECT_FALSE(NavSheetOnWindow(window.get()));
}

TEST_F(NavDelegateTest, WithoutAWindowAPanelRunsModallyAndAnswersAtOnce) {
  owner.window = nullptr;
  // Called inside RunOpenFilesSheet, so the start folder is checked there and the answer is
  // handled before that call returns.
  platform.fileDialogHandler = [](const host::FileDialogSpec& spec) {
    EXPECT_EQ(spec.directory, "/tmp");
    return Chosen({"/tmp/one.spirelle"});
  };
  CFileSystemObject start;
  start.SetFromPOSIXPath("/tmp");
  NavSheetRequest request = Request();
  request.startLocation = &start;
  RunOpenFilesSheet(&owner, &request, nullptr, false);
  EXPECT_EQ(platform.OpenSheetCount(), 0);
  // The same hooks in the same order as for a sheet, only without waiting.
  EXPECT_EQ(owner.log, (std::vector<std::string>{"parent 3", "file /tmp/one.spirelle 5", "end", "hook 5  11",
                                                 "reactivate", "pending 0"}));
}

// ---------------------------------------------------------------------------
// The accessory view.

class SizePane : public CPane {
 public:
  explicit SizePane(CView* enclosure) : CPane(enclosure, nullptr, 50, 20, 10, 10, 0, 2) {}
};

TEST_F(NavDelegateTest, AGrownAccessoryKeepsItsTopEdgeAndItsPanesReadItsSize) {
  CView_Accessory accessory(nullptr, 300, 100);
  ASSERT_NE(accessory.GetOwnNSView(), nullptr);
  accessory.SetNativeFrame({20, 50, 300, 100});
  accessory.SetAccessorySize(300, 140);
  // The frame is y-up, so the top edge is y + height = 150. Growing from 100 to 140 keeps it there
  // by moving the origin down: 150 - 140 = 10.
  EXPECT_EQ(accessory.GetNativeFrame().y, 10);
  EXPECT_EQ(accessory.GetNativeFrame().x, 20);
  EXPECT_EQ(accessory.GetNativeFrame().height, 140);
  EXPECT_EQ(accessory.GetOwnNSView()->GetHostView()->GetHeight(), 140);

  accessory.SetNativeFrame({1, 2, 3, 4});  // a frame that the same size must leave alone
  // The size is compared with the last accessory size, not with the native frame, so the 3 by 4
  // frame set above stays.
  accessory.SetAccessorySize(300, 140);
  EXPECT_EQ(accessory.GetNativeFrame().y, 2);
  EXPECT_EQ(accessory.GetNativeFrame().height, 4);

  auto* pane = new SizePane(&accessory);
  int32_t width = 0, height = 0;
  // The pane gets the accessory's own size, 300 by 140, although the native frame is still 3 by 4;
  // GetFrame below reports the same size.
  pane->GetRootContentSize(&width, &height);
  EXPECT_EQ(width, 300);
  EXPECT_EQ(height, 140);
  IntRect frame;
  accessory.GetFrame(&frame);
  EXPECT_EQ(frame.bottom, 140);
  EXPECT_EQ(frame.right, 300);
  EXPECT_TRUE(accessory.IsActive());
  EXPECT_STREQ(accessory.GetClassInfo()->name, "CView_Accessory");
}

}  // namespace
