// Directors and documents with their windows over the headless desktop: the
// window commands, closing, placement, temporary hiding, the dirty mark
// against a pending quit, the document commands and their enabling through
// the menu bar, the platform document's lock and change count, and the quit
// waiting for a document's question sheet; Close All past a modeless dialog,
// and the dialogs of a document closing with it.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "foundation/FileSystemObject.h"
#include "foundation/StringHandler.h"
#include "framework/Bartender.h"
#include "framework/Document.h"
#include "framework/EventModifiers.h"
#include "framework/FrameworkCommands.h"
#include "host/ResourcesDir.h"
#include "platform/XNSDocument.h"
#include "tests/platform/DesktopFixture.h"
#include "tests/support/TempDir.h"

namespace {

using namespace desktoptest;

// One menu holding the window and document commands.
constexpr const char* kMenus = R"(
{0-items} = 1
{0-1} = 1
{1-items} = 10
{1-title} = File
{1-1} = Close#4
{1-2} = Save#5
{1-3} = Save As#6
{1-4} = Revert#7
{1-5} = Duplicate#11
{1-6} = Rename#12
{1-7} = Move#13
{1-8} = Minimise#301
{1-9} = Zoom#303
{1-10} = Full Screen#320
)";

class TestDocument : public CDocument {
 public:
  explicit TestDocument(bool* deleted = nullptr) : itsDeleted(deleted) {}
  ~TestDocument() override {
    if (itsDeleted != nullptr) *itsDeleted = true;
  }
  void SetFile(const std::string& path) {
    delete itsFile;
    itsFile = new CFileSystemObject();
    itsFile->SetFromPOSIXPath(path.c_str());
  }
  bool Save() override {
    calls.push_back(kCmdSave);
    return true;
  }
  bool SaveAs() override {
    calls.push_back(kCmdSaveAs);
    return true;
  }
  void AskToRevert() override { calls.push_back(kCmdRevert); }
  CDocument* Duplicate() override {
    calls.push_back(kCmdDuplicate);
    return nullptr;
  }
  void Rename() override {
    calls.push_back(kCmdRename);
    CDocument::Rename();
  }
  void MoveDocument() override {
    calls.push_back(kCmdMove);
    CDocument::MoveDocument();
  }
  // The question: a sheet on the window (answered later by the test), or
  // the base.
  int32_t AskToSave(bool quitting) override {
    if (question == nullptr) return CDocument::AskToSave(quitting);
    question->BeginSheet(itsWindow);
    return kCloseBusyWithSheet;
  }
  std::vector<CommandNumber> calls;
  CDialogDirector* question = nullptr;

 private:
  bool* itsDeleted;
};

// Deleting itself asks to close once more (a close request arriving during
// the deletion).
class ReentrantDirector : public CDirector {
 public:
  ReentrantDirector(CBureaucrat* supervisor, int32_t* second) : CDirector(supervisor, false), itsSecond(second) {}
  ~ReentrantDirector() override { *itsSecond = Close(false, false); }

 private:
  int32_t* itsSecond;
};

class DirectorTest : public DesktopTest {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(bundle.Path() / "strings");
    std::ofstream(bundle.Path() / "strings" / "Menus.strings", std::ios::binary) << kMenus;
    host::SetMainBundleDir(bundle.Str());
    DesktopTest::SetUp();
  }
  void TearDown() override {
    DesktopTest::TearDown();
    InstallDocumentBridgeServices(nullptr);
    host::SetMainBundleDir(host::ResourcesDir());
  }
  static bool Enabled(CommandNumber command) {
    int32_t index = 0;
    XMacMenu* menu = gBartender->FindCommand(command, &index);
    return menu != nullptr && menu->GetNSMenuItemOfCommand(command)->IsEnabled();
  }
  std::string MakeFile(const char* name) {
    const std::string path = (files / name).string();
    std::ofstream(path) << "x";
    return path;
  }

  testsupport::TempDir bundle, files;
};

TEST_F(DirectorTest, CloseOnAFloatingWindowGoesUpTheChainOnOthersCloses) {
  CountedDirector inspector(app.get(), true);
  MakeWindow(&inspector, kWindowKindFloatingPanel, false, kWindowFlagCloseBox);
  app->commands.clear();
  inspector.DoCommand(kCmdClose);  // up to the application
  EXPECT_EQ(app->commands, std::vector<CommandNumber>{kCmdClose});
  EXPECT_NE(inspector.GetWindow(), nullptr);

  bool deleted = false;
  auto* director = new CountedDirector(app.get(), false, &deleted);
  MakeWindow(director);
  app->commands.clear();
  EXPECT_TRUE(director->DoCommand(kCmdClose));
  EXPECT_TRUE(deleted);
  EXPECT_TRUE(app->commands.empty());
}

TEST_F(DirectorTest, AFloatingWindowOnlyHidesWhileTheApplicationRuns) {
  bool deleted = false;
  auto* inspector = new CountedDirector(app.get(), true, &deleted);
  CWindow* w = MakeWindow(inspector, kWindowKindFloatingPanel, false, kWindowFlagCloseBox);
  w->Select();
  Host(w)->SimulateCloseRequest();
  EXPECT_FALSE(deleted);
  EXPECT_FALSE(w->IsNSWindowVisible());
  // The quit closes it directly.
  EXPECT_EQ(inspector->Close(true, true), kCloseClosed);
  EXPECT_TRUE(deleted);
}

TEST_F(DirectorTest, ASecondaryWindowClosesAloneAndASecondCloseAnswersZero) {
  bool deleted = false;
  auto* director = new CountedDirector(app.get(), false, &deleted);
  CWindow* own = MakeWindow(director);
  CWindow* second = MakeWindow(director);
  ASSERT_EQ(director->GetWindow(), own);
  const size_t windows = GetWindowBridgeServices().windowList().size();
  director->CloseWindow(second);
  EXPECT_FALSE(deleted);
  EXPECT_EQ(GetWindowBridgeServices().windowList().size(), windows - 1);
  EXPECT_EQ(director->GetWindow(), own);
  director->CloseWindow(own);
  EXPECT_TRUE(deleted);

  int32_t second_answer = -1;
  auto* reentrant = new ReentrantDirector(app.get(), &second_answer);
  EXPECT_EQ(reentrant->Close(false, false), kCloseClosed);
  EXPECT_EQ(second_answer, kCloseRefused);
}

TEST_F(DirectorTest, WindowCommandsFollowTheirConditions) {
  CountedDirector director(app.get(), false);
  CWindow* w = MakeWindow(&director);
  w->SetFullScreenBehavior(1);
  w->Select();
  EXPECT_TRUE(director.DoCommand(kCmdFullScreen));
  EXPECT_TRUE(w->IsFullScreen());
  // Escape leaves full screen; in a normal window it goes up the chain.
  KeyEventRecord escape;
  escape.keyCode = 53;
  escape.firstCharacter = kCharEscape;
  EventModifiers none;
  EXPECT_FALSE(director.LeaveFullScreenOnEscape(36));
  director.DoKeyDown(&escape, &none);
  EXPECT_FALSE(w->IsFullScreen());
  EXPECT_FALSE(director.LeaveFullScreenOnEscape(53));
  EXPECT_EQ(app->keys, 0);
  director.DoKeyDown(&escape, &none);
  EXPECT_EQ(app->keys, 1);
  EXPECT_TRUE(director.DoCommand(kCmdMinimize));
  EXPECT_TRUE(w->IsMiniaturized());
  // Zooming a miniaturised window and the tab commands (no tabs here) go up.
  app->commands.clear();
  director.DoCommand(kCmdZoom);
  director.DoCommand(kCmdNextTab);
  director.DoCommand(kCmdNewTab);
  EXPECT_EQ(app->commands, (std::vector<CommandNumber>{kCmdZoom, kCmdNextTab, kCmdNewTab}));
}

TEST_F(DirectorTest, PlacementOfAFixedSizeWindowRecordsNoSize) {
  CountedDirector fixed(app.get(), false), sized(app.get(), false);
  CWindow* a = MakeWindow(&fixed, kWindowKindDocument, true, kWindowFlagCloseBox);
  CWindow* b = MakeWindow(&sized);
  a->MoveWindowTo(100, 200);
  b->MoveWindowTo(120, 220);
  b->Select();
  CWindowPlacement pa, pb;
  pa.anchored = pb.anchored = true;
  fixed.GetWindowPlacement(&pa);
  sized.GetWindowPlacement(&pb);
  EXPECT_TRUE(pa.hidden);
  EXPECT_FALSE(pa.anchored);
  EXPECT_TRUE(pa.positionInitialized);
  EXPECT_EQ(pa.top, 200);
  EXPECT_EQ(pa.left, 100);
  EXPECT_EQ(pa.width, 0);
  EXPECT_EQ(pa.height, 0);
  EXPECT_FALSE(pb.hidden);
  EXPECT_EQ(pb.width, 400);
  EXPECT_EQ(pb.height, 300);

  // Applied: moved, sized only when resizable and recorded, then shown.
  CWindowPlacement place{300, 150, 250, 500, false, false, true, false};
  fixed.SetWindowPlacement(&place);
  EXPECT_EQ(Content(a).top, 300);
  EXPECT_EQ(Content(a).left, 150);
  EXPECT_EQ(Content(a).right - Content(a).left, 400);
  EXPECT_TRUE(a->IsNSWindowVisible());
  sized.SetWindowPlacement(&place);
  EXPECT_EQ(Content(b).right - Content(b).left, 500);
  EXPECT_EQ(Content(b).bottom - Content(b).top, 250);
  // A record without position only hides or shows.
  CWindowPlacement hide{0, 0, 0, 0, true, false, false, false};
  sized.SetWindowPlacement(&hide);
  EXPECT_FALSE(b->IsNSWindowVisible());
  EXPECT_EQ(Content(b).top, 300);
  EXPECT_TRUE(hide.positionInitialized);

  CDirector windowless(app.get(), false);
  CWindowPlacement none{5, 5, 5, 5, false, false, false, false};
  windowless.GetWindowPlacement(&none);
  EXPECT_TRUE(none.hidden);
  EXPECT_EQ(none.top + none.left + none.width + none.height, 0);
  IntPoint offset{0, 0};
  windowless.GetStaggerOffset(&offset);
  EXPECT_EQ(offset.h, 20);
  fixed.GetStaggerOffset(&offset);
  EXPECT_EQ(offset.h, 2);
}

TEST_F(DirectorTest, HideOrRestoreTwiceRestoresAndLeavesAUserHiddenWindow) {
  CountedDirector director(app.get(), false);
  CWindow* w = MakeWindow(&director);
  director.SelectWindow();
  director.HideOrRestore();
  EXPECT_FALSE(w->IsNSWindowVisible());
  EXPECT_EQ(director.IsTemporarilyHidden(), 1);
  director.HideOrRestore();
  EXPECT_TRUE(w->IsNSWindowVisible());
  EXPECT_EQ(director.IsTemporarilyHidden(), 0);
  director.HideWindow();  // the user hid it
  director.HideOrRestore();
  EXPECT_FALSE(w->IsNSWindowVisible());
  EXPECT_EQ(director.IsTemporarilyHidden(), 0);
  director.ToggleWindowShown();
  EXPECT_TRUE(w->IsNSWindowVisible());
}

TEST_F(DirectorTest, ACleanDocumentClosesADirtyOneIsBroughtForwardAndKept) {
  bool deleted = false;
  auto* clean = new TestDocument(&deleted);
  MakeWindow(clean);
  EXPECT_EQ(clean->Close(false, false), kCloseDocumentClosed);
  EXPECT_TRUE(deleted);

  deleted = false;
  auto* dirty = new TestDocument(&deleted);
  CWindow* w = MakeWindow(dirty);
  w->Select();
  w->SetMiniaturized(true);
  dirty->SetDirty(true, true);
  EXPECT_TRUE(w->IsDocumentEdited());
  EXPECT_EQ(dirty->Close(false, false), kCloseRefused);
  EXPECT_FALSE(deleted);
  EXPECT_FALSE(w->IsMiniaturized());
  EXPECT_TRUE(w->IsMainWindow());
  // The platform closing it closes it without a question.
  EXPECT_EQ(dirty->NSDocumentClosed(), kCloseDocumentClosed);
  EXPECT_TRUE(deleted);
}

TEST_F(DirectorTest, DocumentCommandsAndTheirEnabling) {
  TestDocument doc;
  CWindow* w = MakeWindow(&doc);
  w->SetFullScreenBehavior(1);
  w->Select();
  ASSERT_EQ(gCommandTarget, &doc);
  for (CommandNumber c : {kCmdSave, kCmdSaveAs, kCmdRevert, kCmdDuplicate, kCmdRename, kCmdMove})
    EXPECT_TRUE(doc.DoCommand(c)) << c;
  EXPECT_EQ(doc.calls, (std::vector<CommandNumber>{kCmdSave, kCmdSaveAs, kCmdRevert, kCmdDuplicate, kCmdRename,
                                                   kCmdMove}));

  gBartender->UpdateMenuBar();
  for (CommandNumber c : {kCmdClose, kCmdSave, kCmdSaveAs, kCmdDuplicate, kCmdRename, kCmdMove, kCmdMinimize,
                          kCmdFullScreen})
    EXPECT_TRUE(Enabled(c)) << c;
  EXPECT_FALSE(Enabled(kCmdRevert));  // clean, no file
  doc.SetDirty(true, true);
  gBartender->UpdateMenuBar();
  EXPECT_FALSE(Enabled(kCmdRevert));  // dirty, no file
  doc.SetFile(MakeFile("Plate.spirelle"));
  gBartender->UpdateMenuBar();
  EXPECT_TRUE(Enabled(kCmdRevert));
  doc.SetDirty(false, true);
  gBartender->UpdateMenuBar();
  EXPECT_FALSE(Enabled(kCmdRevert));
  EXPECT_TRUE(Enabled(kCmdSave));

  // A sheet on the window: no document or window command.
  CDialogDirector sheet(app.get());
  MakeWindow(&sheet, kWindowKindSheet, false, 0);
  sheet.BeginSheet(w);
  doc.UpdateMenus();
  gBartender->UpdateMenuBar();
  for (CommandNumber c : {kCmdClose, kCmdSave, kCmdSaveAs, kCmdRevert, kCmdDuplicate}) EXPECT_FALSE(Enabled(c)) << c;
  sheet.EndDialog();

  // A modal run: nothing enabled.
  CDialogDirector modal(app.get());
  MakeWindow(&modal, kWindowKindModal, false, kWindowFlagCloseBox);
  bool anyEnabled = true;
  platform.Post(
      [&] {
        doc.BecomeTarget();
        gBartender->UpdateMenuBar();
        anyEnabled = Enabled(kCmdSave) || Enabled(kCmdClose) || Enabled(kCmdSaveAs);
        modal.DoCommand(kCmdCancel);
      },
      0.5);
  modal.RunModal(kDefaultButtonId, false);
  EXPECT_FALSE(anyEnabled);
}

TEST_F(DirectorTest, FileNameLockAndChangeCountGoThroughThePlatformDocument) {
  InstallDocumentBridge();
  TestDocument doc;
  xCFStringHandler name;
  name.SetCFString(host::UnicodeString::FromUTF8("x"));
  EXPECT_EQ(doc.GetFileName(&name), -1);  // neither file nor window
  EXPECT_TRUE(name.IsEmpty());
  EXPECT_EQ(doc.GetFileName(nullptr), 0);
  CWindow* w = MakeWindow(&doc);
  xCFStringHandler title;
  title.SetCFString(host::UnicodeString::FromUTF8("Untitled 2"));
  w->SetTitle(&title);
  EXPECT_EQ(doc.GetFileName(&name), 0);
  EXPECT_EQ(name.GetCFString().ToUTF8(), "Untitled 2");

  doc.MakeNSDocument();
  auto* platformDoc = static_cast<XNSDocument*>(doc.GetPlatformDocument());
  ASSERT_NE(platformDoc, nullptr);
  EXPECT_EQ(platformDoc->GetWindowControllers(), std::vector<CWindow*>{w});
  doc.SetDirty(true, true, true);
  doc.SetDirty(true, true, true);
  EXPECT_EQ(platformDoc->GetChangeCount(), 2);
  doc.SetDirty(false, true, true);
  EXPECT_EQ(platformDoc->GetChangeCount(), 0);
  doc.SetDirty(true, true, false);
  EXPECT_EQ(platformDoc->GetChangeCount(), 0);

  const std::string path = MakeFile("Plate 9.spirelle");
  doc.SetFile(path);
  EXPECT_FALSE(doc.SyncLockState());
  EXPECT_FALSE(platformDoc->IsDocLocked());
  chmod(path.c_str(), 0444);
  EXPECT_TRUE(doc.SyncLockState());
  EXPECT_TRUE(platformDoc->IsDocLocked());
  chmod(path.c_str(), 0644);
  EXPECT_FALSE(doc.SyncLockState());
  EXPECT_FALSE(platformDoc->IsDocLocked());
  EXPECT_EQ(doc.GetFileName(&name), 0);
  EXPECT_EQ(name.GetCFString().ToUTF8(), "Plate 9.spirelle");

  // The platform document renamed the file: the document takes it over.
  const std::string renamed = MakeFile("Plate 10.spirelle");
  CFileSystemObject moved;
  moved.SetFromPOSIXPath(renamed.c_str());
  platformDoc->SetFileFSObj(&moved);
  doc.GetFileName(&name);
  EXPECT_EQ(name.GetCFString().ToUTF8(), "Plate 10.spirelle");
}

TEST_F(DirectorTest, QuittingWaitsForADocumentsQuestionSheetThenEnds) {
  bool deleted = false;
  auto* doc = new TestDocument(&deleted);
  CWindow* w = MakeWindow(doc);
  w->Select();
  doc->SetDirty(true, true);
  auto* question = new CDialogDirector(app.get());
  MakeWindow(question, kWindowKindSheet, false, 0);
  doc->question = question;

  bool quitPending = false, sheetShown = false;
  platform.Post([] { host::RequestTermination(); }, 0.1);
  platform.Post(
      [&] {
        quitPending = host::IsTerminationPending();
        sheetShown = w->HasSheet(true);
        // The user answers "don't save": the sheet ends, the document is
        // clean and the quit goes on.
        question->DoCommand(kCmdOK);
        doc->question = nullptr;
        doc->SetDirty(false, true);
        app->ResumeQuit();
      },
      1.0);
  bool loopEnded = false;
  platform.Post([&] { loopEnded = true; }, 30.0);
  host::RunMainLoop();
  EXPECT_TRUE(quitPending);
  EXPECT_TRUE(sheetShown);
  EXPECT_TRUE(deleted);
  EXPECT_FALSE(loopEnded);  // the quit stopped the loop
  EXPECT_FALSE(host::IsTerminationPending());
}

TEST_F(DirectorTest, NewChangesWhileTheQuestionSheetShowsCancelTheQuit) {
  auto* doc = new TestDocument;
  CWindow* w = MakeWindow(doc);
  w->Select();
  doc->SetDirty(true, true);
  auto* question = new CDialogDirector(app.get());
  MakeWindow(question, kWindowKindSheet, false, 0);
  doc->question = question;
  host::RequestTermination();
  ASSERT_TRUE(host::IsTerminationPending());
  ASSERT_TRUE(w->HasSheet(true));
  doc->SetDirty(true, true);
  EXPECT_FALSE(host::IsTerminationPending());
  EXPECT_EQ(app->GetQuitFlags().windowNeedsAttention, 0);
  EXPECT_EQ(question->Close(false, false), kCloseClosed);
  doc->question = nullptr;
  delete doc;
}

}  // namespace

namespace {

TEST_F(DirectorTest, AModalWindowStopsQuittingAndCloseAll) {
  bool deleted = false;
  auto* doc = new TestDocument(&deleted);
  MakeWindow(doc)->Select();
  CountedDirector modal(app.get(), false);
  MakeWindow(&modal, kWindowKindModal, false, kWindowFlagCloseBox)->Select();
  ASSERT_TRUE(gDesktop->IsModalRunning());
  EXPECT_EQ(app->ProcessQuit(false), kQuitCancel);
  app->CloseAllWindows(false, false);
  EXPECT_FALSE(deleted);
  // Without the modal window both go ahead: close all closes the clean
  // document.
  modal.HideWindow();
  app->CloseAllWindows(false, false);
  EXPECT_TRUE(deleted);
}

TEST_F(DirectorTest, ADocumentSheetBringsItsWindowForwardAndTheQuitDoesNotCloseIt) {
  bool deleted = false;
  auto* doc = new TestDocument(&deleted);
  CWindow* w = MakeWindow(doc);
  CountedDirector other(app.get(), false);
  CWindow* front = MakeWindow(&other);
  w->Select();
  CDialogDirector sheet(app.get());
  MakeWindow(&sheet, kWindowKindSheet, false, 0);
  sheet.BeginSheet(w);
  front->Select();
  EXPECT_EQ(gDesktop->GetFrontDocumentWindow(), front);
  EXPECT_EQ(app->ProcessQuit(false), kQuitCancel);  // the window's own sheet: the user answers it
  EXPECT_EQ(gDesktop->GetFrontDocumentWindow(), w);
  EXPECT_FALSE(deleted);
  sheet.EndDialog();
  delete doc;
}

}  // namespace

namespace {

// A dialog that counts its deletion and may be told a command.
class CountedDialog : public CDialogDirector {
 public:
  CountedDialog(CBureaucrat* supervisor, bool* deleted) : CDialogDirector(supervisor), itsDeleted(deleted) {}
  ~CountedDialog() override { *itsDeleted = true; }

 private:
  bool* itsDeleted;
};

// Close All meets a modeless dialog in front of two clean documents: the
// dialog closes and so do the documents behind it, with nothing left to
// wait for. (The dialog's close box result, 4, once read as "busy with a
// sheet" stopped the walk at the dialog, the documents staying open for a
// resume no sheet would send.)
TEST_F(DirectorTest, CloseAllGoesOnPastAModelessDialog) {
  bool firstGone = false, secondGone = false, dialogGone = false;
  auto* first = new TestDocument(&firstGone);
  MakeWindow(first)->Select();
  auto* second = new TestDocument(&secondGone);
  MakeWindow(second)->Select();
  auto* dialog = new CountedDialog(app.get(), &dialogGone);
  MakeWindow(dialog, kWindowKindDialogLike, false, kWindowFlagCloseBox);
  dialog->ShowModeless();
  ASSERT_EQ(app->GetActiveDirector(true), dialog);

  app->CloseAllWindows(false, true);
  EXPECT_TRUE(dialogGone);
  EXPECT_TRUE(firstGone);
  EXPECT_TRUE(secondGone);
  EXPECT_EQ(app->GetCloseAllFlags().windowNeedsAttention, 0);
  EXPECT_TRUE(app->GetCloseAllTimer()->IsStopped());
}

// A document's dialogs go with it: a modeless one closes, a modal one (which
// stays with its maker) falls back to the application, so that a command it
// sends afterwards reaches the application and nothing that is gone. Close
// All with the document in front closes the document and its dialog behind
// it.
TEST_F(DirectorTest, ADocumentsDialogsDoNotOutliveItsSupervision) {
  {
    bool docGone = false, modelessGone = false, modalGone = false;
    auto* doc = new TestDocument(&docGone);
    CWindow* w = MakeWindow(doc);
    auto* modeless = new CountedDialog(doc, &modelessGone);
    MakeWindow(modeless, kWindowKindDialogLike, false, kWindowFlagCloseBox);
    modeless->ShowModeless();
    auto* modal = new CountedDialog(doc, &modalGone);
    MakeWindow(modal, kWindowKindModal, false, kWindowFlagCloseBox);
    w->Select();
    EXPECT_EQ(doc->Close(false, false), kCloseDocumentClosed);
    EXPECT_TRUE(docGone);
    EXPECT_TRUE(modelessGone);
    ASSERT_FALSE(modalGone);
    EXPECT_EQ(modal->GetSupervisor(), app.get());
    app->commands.clear();
    EXPECT_FALSE(modal->DoCommand(9001));
    EXPECT_EQ(app->commands, std::vector<CommandNumber>{9001});
    delete modal;
  }
  {
    bool firstGone = false, secondGone = false, dialogGone = false;
    auto* first = new TestDocument(&firstGone);
    CWindow* w = MakeWindow(first);
    auto* dialog = new CountedDialog(first, &dialogGone);
    MakeWindow(dialog, kWindowKindDialogLike, false, kWindowFlagCloseBox);
    dialog->ShowModeless();
    auto* second = new TestDocument(&secondGone);
    MakeWindow(second)->Select();
    w->Select();
    ASSERT_EQ(app->GetActiveDirector(true), first);
    app->CloseAllWindows(false, true);
    EXPECT_TRUE(firstGone);
    EXPECT_TRUE(dialogGone);
    EXPECT_TRUE(secondGone);
  }
}

}  // namespace
