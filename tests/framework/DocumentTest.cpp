// The document director's base behaviour and the navigation mix-in's
// questions: their answers, nested sheets and the deferral of the pending
// action.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <fstream>

#include "foundation/FileSystemObject.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"
#include "framework/DocNavigation.h"
#include "framework/Document.h"
#include "framework/EventTimer.h"
#include "framework/Window.h"
#include "tests/framework/AppFixture.h"
#include "tests/support/TempDir.h"

namespace {

// Smallest concrete document for the tests: it can play busy for a set number of polls, takes a
// file by path and reports its own destruction.
class PlainDocument : public CDocument {
 public:
  ~PlainDocument() override {
    // The flag belongs to the test and outlives the document, so it can be read after Close has
    // deleted the object.
    if (deleted != nullptr) *deleted = true;
  }
  bool IsBusy() override {
    ++busyAsks;
    // The old value is compared before it is lowered: with busyTicks 2 the answers are true, true,
    // false. Further calls go below zero and stay false.
    return busyTicks-- > 0;
  }
  // The document owns itsFile, so the previous object is deleted before the new one takes its
  // place; calling this twice is fine.
  void SetFile(const std::string& path) {
    delete itsFile;
    itsFile = new CFileSystemObject();
    itsFile->SetFromPOSIXPath(path.c_str());
  }
  bool* deleted = nullptr;
  int busyTicks = 0;
  int busyAsks = 0;
};

class DocumentTest : public AppTest {
 protected:
  testsupport::TempDir dir;
};

// A refused Close leaves the document alive and usable, which is why the same pointer can be made
// clean and closed again. After kCloseDocumentClosed the object is gone and doc must not be
// touched.
TEST_F(DocumentTest, ACleanDocumentClosesADirtyOneIsKeptByTheBase) {
  bool deleted = false;
  auto* doc = new PlainDocument();
  doc->deleted = &deleted;
  // Constructing the document is enough to register it. The list holds CDirector pointers, hence
  // the cast before the lookup.
  EXPECT_TRUE(app->GetDirectorList()->Contains(static_cast<CDirector*>(doc)));
  doc->SetDirty(true, false);
  EXPECT_EQ(doc->Close(true, false), kCloseRefused);  // the base asks nothing and keeps it
  EXPECT_FALSE(deleted);
  doc->SetDirty(false, false);
  EXPECT_EQ(doc->Close(false, false), kCloseDocumentClosed);
  EXPECT_TRUE(deleted);
  // The list is fetched anew, because the application may have dropped the one seen earlier when
  // its last entry left.
  const CPtrArray<CDirector>* list = app->GetDirectorList();  // unregistered (an empty list goes)
  EXPECT_TRUE(list == nullptr || list->GetCount() == 0);
}

// With busyTicks 3 the document answers busy three times before it turns idle, and Close has to
// sit through that before it deletes the object. The poll count can't be checked here, since it
// dies with the document; the next test does that on the stack.
TEST_F(DocumentTest, ClosingWaitsForTheBackgroundWork) {
  bool deleted = false;
  auto* doc = new PlainDocument();
  doc->deleted = &deleted;
  doc->busyTicks = 3;
  EXPECT_EQ(doc->GetStopFlag(), 0);
  EXPECT_EQ(doc->Close(false, true), kCloseDocumentClosed);
  EXPECT_TRUE(deleted);
}

// Waiting doesn't delete the document, so it can live on the stack and be examined afterwards.
TEST_F(DocumentTest, WaitUntilIdleAsksTheJobsToStop) {
  PlainDocument doc;
  doc.busyTicks = 2;
  doc.WaitUntilIdle();
  EXPECT_EQ(doc.GetStopFlag(), 1);
  // Two busy answers and the idle one that ends the wait make three polls.
  EXPECT_EQ(doc.busyAsks, 3);
}

TEST_F(DocumentTest, FileNameAndLockState) {
  PlainDocument doc;
  xCFStringHandler name;
  // Some text is put in first, so that the IsEmpty check proves the failing call clears the name
  // instead of leaving it alone.
  name.AppendCString("old");
  EXPECT_EQ(doc.GetFileName(&name), -1);
  EXPECT_TRUE(name.IsEmpty());
  // A null name is accepted and answers 0 even though the document has no file, where a real name
  // object gets -1.
  EXPECT_EQ(doc.GetFileName(nullptr), 0);
  EXPECT_FALSE(doc.HasFile());
  // Without a file there is nothing to be locked, so the answer is false.
  EXPECT_FALSE(doc.SyncLockState());

  const std::string path = (dir / "Rosette.spirelle").string();
  std::ofstream(path) << "x";
  doc.SetFile(path);
  EXPECT_TRUE(doc.HasFile());
  EXPECT_EQ(doc.GetFileName(&name), 0);
  EXPECT_EQ(name.GetCFString().ToUTF8(), "Rosette.spirelle");
  EXPECT_FALSE(doc.SyncLockState());
  // Taking the write permission away changes the answer of the very next call: the lock state is
  // looked up again each time and isn't fixed when the file is set.
  chmod(path.c_str(), 0444);
  EXPECT_TRUE(doc.SyncLockState());
}

// ---------------------------------------------------------------------------
// The navigation's questions.

class Owner : public XDocNavigation {
 public:
  // This name is what stands between the quotation marks in the expected alert texts.
  void GetProposedFileName(xCFStringHandler* name) override { name->AppendCString("Plate"); }
  // Notes the kind of each question that asks for a window. With window left null the question
  // runs as a modal alert; with a window it can become a sheet.
  CWindow* GetSheetParentWindow(int32_t kind, int32_t requestId) override {
    kinds.push_back(kind);
    EXPECT_EQ(requestId, 1);
    return window;
  }
  // Save and revert answers share one vector, so a test sees them in the order they arrived.
  void SaveChangesAnswered(int32_t answer) override { answers.push_back(answer); }
  void RevertAnswered(int32_t answer) override { answers.push_back(answer); }
  // Counts how often the owner is told to go on, be it after a sheet has ended or from the
  // deferral timer.
  bool ProceedAfterSheet() override {
    ++proceeds;
    return proceedAnswer;
  }
  CWindow* window = nullptr;
  std::vector<int32_t> kinds;
  std::vector<int32_t> answers;
  int proceeds = 0;
  bool proceedAnswer = true;
};

class NavigationTest : public AppTest {};

// Each case queues one button and checks the returned result, the answer handed to the owner and
// the deferred action. Buttons count from 1 in the order of the alert's list: 1 Save, 2 Cancel, 3
// Don't Save. Button 0 comes out just like Cancel.
TEST_F(NavigationTest, SaveChangesAnswersByButton) {
  struct Case {
    int button;
    int32_t result, answer, deferred;
  };
  for (const Case& c : {Case{1, kNavResultFirst, kNavAnswerSave, 1}, Case{2, kNavResultSecond, kNavAnswerCancelled, 0},
                        Case{3, kNavResultThird, kNavAnswerDontSave, 1}, Case{0, kNavResultSecond, kNavAnswerCancelled, 0}}) {
    // A fresh owner for each case keeps the recorded answers, kinds and proceeds from adding up.
    Owner owner;
    platform.QueueAlertAnswer(c.button);
    EXPECT_EQ(RunSaveChangesAlert(&owner, false, kNavKindDocumentWithFile, 1), c.result) << c.button;
    EXPECT_EQ(owner.answers, std::vector<int32_t>{c.answer}) << c.button;
    EXPECT_EQ(owner.itsDeferredAction, c.deferred) << c.button;
    // After the sheet: nothing pending; the owner proceeds after save or don't save.
    EXPECT_EQ(owner.itsSheetNesting, 0);
    EXPECT_EQ(owner.itsPendingCode, kNavNothingPending);
    // The deferred column doubles as the expected number of proceeds: 1 after Save or Don't Save,
    // 0 after either form of cancelling.
    EXPECT_EQ(owner.proceeds, c.deferred) << c.button;
    EXPECT_EQ(owner.kinds, std::vector<int32_t>{kNavSaveChangesAlert});
  }
  // The platform belongs to the fixture and keeps its alerts over the whole loop, one for each of
  // the four cases.
  ASSERT_EQ(platform.Alerts().size(), 4u);
  const host::AlertSpec& alert = platform.Alerts()[0];
  EXPECT_EQ(alert.message, "Do you want to save the changes made to the document “Plate”?");
  EXPECT_EQ(alert.buttons, (std::vector<std::string>{"Save", "Cancel", "Don’t Save"}));
}

TEST_F(NavigationTest, TextsByKindAndTheRevertQuestion) {
  Owner owner;
  // No answer is queued for the first two alerts, and both come back as Save, as the list of
  // answers below shows.
  RunSaveChangesAlert(&owner, true, kNavKindDocumentWithoutFile, 0);
  RunSaveChangesAlert(&owner, true, kNavKindPreferences, 0);
  EXPECT_TRUE(owner.kinds.empty());  // use-parent 0: no window asked
  // In the revert question button 1 confirms and button 2 cancels. Each answer is queued before
  // the call, because a modal alert has answered by the time the call returns.
  platform.QueueAlertAnswer(1);
  RunRevertAlert(&owner, kNavKindDocumentWithFile, 1);
  platform.QueueAlertAnswer(2);
  RunRevertAlert(&owner, kNavKindPreferences, 1);
  ASSERT_EQ(platform.Alerts().size(), 4u);
  // Without a file the button carries an ellipsis, "Save…"; with one it is plain "Save", as in the
  // test before.
  EXPECT_EQ(platform.Alerts()[0].buttons[0], "Save…");
  EXPECT_EQ(platform.Alerts()[1].message, "Do you want to save the changes made to the preferences “Plate”?");
  EXPECT_EQ(platform.Alerts()[2].message, "Do you want to revert the document “Plate” to the version last saved?");
  EXPECT_EQ(platform.Alerts()[3].message, "Do you want to revert the preferences “Plate” to the last saved settings?");
  EXPECT_EQ(owner.answers,
            (std::vector<int32_t>{kNavAnswerSave, kNavAnswerSave, kNavAnswerConfirmed, kNavAnswerCancelled}));
  // Four questions but two kinds: only the revert questions passed 1 and so asked the owner for
  // its window.
  EXPECT_EQ(owner.kinds, (std::vector<int32_t>{kNavRevertAlert, kNavRevertAlert}));
}

// A presenter that keeps the sheets open until the test ends them.
class SheetPresenter : public NavSheetPresenter {
 public:
  // Returning without an answer leaves the sheet open. The test ends it later by calling
  // AlertSheetEnded on the recorded owner with a button number.
  void ShowAlertSheet(XDocNavigation* owner, const NavAlertTexts& texts, CWindow* window) override {
    owners.push_back(owner);
    messages.push_back(texts.message);
    windows.push_back(window);
  }
  // The three vectors grow together, so one index stands for the same sheet in each of them.
  std::vector<XDocNavigation*> owners;
  std::vector<std::string> messages;
  std::vector<CWindow*> windows;
};

// Two sheets are stacked on one owner and ended from the top down. Every ending delivers its
// answer, but the pending code and the sheet window are cleared only when the nesting count is
// back at 0.
TEST_F(NavigationTest, SheetsAnswerLaterAndTheLastOneClearsThePendingState) {
  SheetPresenter presenter;
  // The presenter is installed for everyone and lives on this test's stack, so it has to be taken
  // out again before the test returns.
  InstallNavSheetPresenter(&presenter);
  // A window without director or native window: the desktop's suspending
  // and resuming around the sheet touch it without effect.
  CWindow window(IntRect{0, 0, 100, 100}, kWindowKindDocument, false, 0, false, nullptr, 0);
  Owner owner;
  // With a window and a presenter at hand the question returns kNavResultSheet at once, and the
  // owner's answer comes later.
  owner.window = &window;

  EXPECT_EQ(RunSaveChangesAlert(&owner, false, kNavKindDocumentWithFile, 1), kNavResultSheet);
  EXPECT_TRUE(owner.IsSheetRunning());
  EXPECT_TRUE(owner.IsSaveOrAlertRunning());
  EXPECT_EQ(RunSaveChangesAlert(&owner, true, kNavKindDocumentWithFile, 1), kNavResultSheet);  // a second on top
  EXPECT_EQ(owner.itsSheetNesting, 2);
  EXPECT_EQ(presenter.windows, (std::vector<CWindow*>{owner.window, owner.window}));
  EXPECT_EQ(presenter.messages[0], "Do you want to save the changes made to the document “Plate”?");
  // A sheet goes to the presenter alone; the platform shows no alert for it.
  EXPECT_TRUE(platform.Alerts().empty());

  // Index 1 is the second sheet, the one on top. Nesting goes from 2 to 1, so the state of the
  // sheet below must survive.
  presenter.owners[1]->AlertSheetEnded(2);  // cancelled
  EXPECT_EQ(owner.itsSheetNesting, 1);
  EXPECT_EQ(owner.itsPendingCode, kNavSaveChangesAlert);  // left while a sheet is open
  EXPECT_EQ(owner.itsSheetWindow, owner.window);
  EXPECT_EQ(owner.proceeds, 0);

  // Ending the first sheet takes nesting from 1 to 0, which clears the pending code and the
  // window.
  presenter.owners[0]->AlertSheetEnded(3);  // don't save
  EXPECT_EQ(owner.itsSheetNesting, 0);
  EXPECT_EQ(owner.itsPendingCode, kNavNothingPending);
  EXPECT_EQ(owner.itsSheetWindow, nullptr);
  EXPECT_FALSE(owner.IsSheetRunning());
  EXPECT_EQ(owner.answers, (std::vector<int32_t>{kNavAnswerCancelled, kNavAnswerDontSave}));
  // Two sheets ended but the owner proceeds once: the cancelled one gives no reason to go on.
  EXPECT_EQ(owner.proceeds, 1);
  // Null takes the stack presenter out of use before it is destroyed.
  InstallNavSheetPresenter(nullptr);
}

// Walks the deferral timer through its life: it must be made first, starts stopped, fires once
// when scheduled and is deleted by that tick.
TEST_F(NavigationTest, TheDeferralTimerAsksAgainAndGoes) {
  Owner owner;
  owner.ScheduleDeferred(0);  // without a timer: nothing
  owner.MakeDeferTimer();
  XEventTimer* timer = owner.itsDeferTimer;
  ASSERT_NE(timer, nullptr);
  owner.MakeDeferTimer();  // made once
  EXPECT_EQ(owner.itsDeferTimer, timer);
  EXPECT_TRUE(timer->IsStopped());
  // Five seconds pass without a tick, because making the timer doesn't arm it.
  platform.AdvanceTime(5);
  EXPECT_EQ(owner.proceeds, 0);

  // A delay of 0 still needs the clock to move: the owner is asked during the next advance and not
  // inside this call.
  owner.ScheduleDeferred(0);
  platform.AdvanceTime(0.1);
  EXPECT_EQ(owner.proceeds, 1);
  // From here the local timer pointer dangles; only the owner's field, now null, may be looked at.
  EXPECT_EQ(owner.itsDeferTimer, nullptr);  // deleted by its own tick
  platform.AdvanceTime(5);
  EXPECT_EQ(owner.proceeds, 1);

  owner.MakeDeferTimer();  // the destructor deletes a timer left behind
}

}  // namespace

namespace {

// An owner that records the files it is handed.
class FileOwner : public XDocNavigation {
 public:
  // Packs path, request id and data into one string. Null data counts as empty text, so such an
  // entry ends in a space, as in "/tmp/a b 4 ".
  bool HandleChosenFile(CFileSystemObject* file, int32_t requestId, SizedBlock data) override {
    xCFStringHandler path;
    file->GetPOSIXPath(&path, false);
    files.push_back(path.GetCFString().ToUTF8() + " " + std::to_string(requestId) + " " +
                    (data != nullptr ? static_cast<const char*>(data) : ""));
    return true;
  }
  void PanelDidEndHook(int32_t, SizedBlock, int32_t result) override { results.push_back(result); }
  std::vector<std::string> files;
  std::vector<int32_t> results;
};

}  // namespace

// Without the platform bridge a panel runs modally through the platform's
// chooser: its texts come from the panel list with the prefix, the data
// block travels as a copy, and a chosen folder's name loses the folder's
// path when it carries it.
TEST_F(NavigationTest, WithoutABridgeAPanelRunsModallyWithItsTextsAndACopyOfTheData) {
  FileOwner owner;
  host::FileDialogSpec seen;
  // The chooser's request is copied into seen for the checks below, and button 1 with one path
  // stands for the user accepting. The lambda holds seen by reference, so it must not be called
  // after this test's body ends.
  platform.fileDialogHandler = [&](const host::FileDialogSpec& spec) {
    seen = spec;
    return host::FileDialogAnswer{1, {"/tmp/chosen"}};
  };
  xCFStringHandler prefix;
  prefix.AppendCString("Export:");
  NavSheetRequest request;
  // The 7 is the request id. It travels through the panel and returns to the owner next to the
  // path, in "/tmp/chosen 7 ab".
  InitNavSheetRequest(&request, 7, 0, 0, 1, 33, 0, &prefix, nullptr);
  SizedBlock data = NewBlock(3);
  // Three bytes take the closing zero along, which HandleChosenFile needs because it reads the
  // block as a C string.
  std::memcpy(data, "ab", 3);
  request.dataBlock = data;
  RunChooseFolderSheet(&owner, &request);
  std::memcpy(data, "zz", 3);  // the panel answered with its own copy
  // The block stays the caller's to free; passing it in a request doesn't hand it over.
  DisposeBlock(data);
  EXPECT_EQ(seen.kind, host::FileDialogKind::kChooseFolder);
  EXPECT_EQ(seen.title, "Spirelle");
  EXPECT_EQ(seen.message, "Export: Format:");
  EXPECT_EQ(owner.files, (std::vector<std::string>{"/tmp/chosen 7 ab"}));
  EXPECT_EQ(owner.results, (std::vector<int32_t>{kNavPanelAccepted}));
  EXPECT_EQ(owner.itsSheetNesting, 0);

  owner.files.clear();
  // The chosen name already begins with "/tmp/plates", so the owner must get "/tmp/plates/Rosette"
  // and not the folder's path twice.
  EXPECT_TRUE(owner.FolderPathChosen("/tmp/plates", "/tmp/plates/Rosette", 3, nullptr));
  // The space in the path doesn't split it: one path in, one file handed over.
  owner.OpenFilePaths({"/tmp/a b"}, 4, nullptr);
  EXPECT_EQ(owner.files, (std::vector<std::string>{"/tmp/plates/Rosette 3 ", "/tmp/a b 4 "}));
  FreeNavSheetContext(nullptr);  // accepted
}

// While quitting: "don't save" lets the quit go on once the sheet has ended,
// "cancel" cancels it (and a cancelled panel too).
TEST_F(NavigationTest, DontSaveResumesTheQuitCancelCancelsIt) {
  Owner owner;  // no window: modal
  platform.QueueAlertAnswer(3);
  EXPECT_EQ(RunSaveChangesAlert(&owner, true, kNavKindDocumentWithFile, 1), kNavResultThird);
  EXPECT_EQ(app->resumedQuits, 1);
  EXPECT_EQ(app->cancelledQuits, 0);
  // Both counters belong to the application and keep their values between the questions, so the
  // resumed count must still be 1 after this cancel.
  platform.QueueAlertAnswer(2);
  EXPECT_EQ(RunSaveChangesAlert(&owner, true, kNavKindDocumentWithFile, 1), kNavResultSecond);
  EXPECT_EQ(app->resumedQuits, 1);
  EXPECT_EQ(app->cancelledQuits, 1);
  EXPECT_EQ(owner.itsDeferredAction, 0);

  NavSheetRequest request;
  InitNavSheetRequest(&request, 2, 0, 0, 0, 0, 0, nullptr, nullptr);
  RunOpenFilesSheet(&owner, &request, nullptr, false);  // no handler: cancelled
  // The cancelled panel counts like a cancelled alert and takes the counter from 1 to 2.
  EXPECT_EQ(app->cancelledQuits, 2);
  EXPECT_EQ(app->resumedQuits, 1);
}
