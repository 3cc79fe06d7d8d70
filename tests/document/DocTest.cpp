// The document object: construction with its fields and timers, the close
// protocol with its question, the sheets and the export accessory, the
// window's drag types and the answers the document gives the elements.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <memory>

#include "colour/ColorObj.h"
#include "colour/Gradient.h"
#include "colour/Paint.h"
#include "colour/PaintStyle.h"
#include "document/DocSetup.h"
#include "document/GodFather.h"
#include "elements/CurveElement.h"
#include "elements/ElementServices.h"
#include "foundation/PtrArray.h"
#include "framework/EventTimer.h"
#include "tests/document/DocFixture.h"
#include "tests/support/TempDir.h"

namespace {

using namespace doc_test;

// Adds a temporary folder to the document fixture, because the lock tests need real files: a
// document takes its lock from the permissions of its file.
class DocObjectTest : public DocTest {
 protected:
  // A file in the test folder, made read-only for everyone when locked.
  std::string MakeFile(const std::string& name, bool locked) {
    const std::string path = (dir / name).string();
    // The unnamed stream closes at the end of this statement, so the content is written before the
    // mode changes. The order matters, since a read-only file could not normally be opened for
    // writing.
    std::ofstream(path) << "x";
    chmod(path.c_str(), locked ? 0444 : 0644);
    return path;
  }
  testsupport::TempDir dir;
};

TEST_F(DocObjectTest, ANewDocumentStartsEmptyWithTheDefaults) {
  auto doc = std::make_unique<TestDoc>();
  ASSERT_NE(doc->itsDocSetup, nullptr);
  EXPECT_EQ(Text(*doc->itsDocSetup->itsFormatName), "A4");
  // A4 measures 210 by 297 mm, which is 595.28 by 841.89 points; the expected numbers are these
  // rounded up, 596 and 842.
  EXPECT_EQ(doc->itsDocSetup->itsWidth, 596);
  EXPECT_EQ(doc->itsDocSetup->itsHeight, 842);
  EXPECT_EQ(doc->itsSelection->GetCount(), 0);
  EXPECT_EQ(doc->itsUndoStack->GetCount(), 0);
  EXPECT_EQ(doc->itsRedoStack->GetCount(), 0);
  EXPECT_EQ(doc->itsLayers->GetCount(), 0);
  // The four lists have different types, and a braced list in a loop needs a single one, hence the
  // casts to the common base.
  for (CVoidPtrArray* list : {static_cast<CVoidPtrArray*>(doc->itsLayers), static_cast<CVoidPtrArray*>(doc->itsSelection),
                              static_cast<CVoidPtrArray*>(doc->itsUndoStack),
                              static_cast<CVoidPtrArray*>(doc->itsRedoStack)}) {
    EXPECT_TRUE(list->IsThreadSafe());
    EXPECT_EQ(list->GetBlockSize(), 10);
  }
  EXPECT_EQ(doc->itsMinZoom, 3.125);
  EXPECT_EQ(doc->itsMaxZoom, 64000);
  EXPECT_EQ(doc->itsTool, 1);  // no application state: the record's default
  EXPECT_FALSE(doc->IsDirty());
  EXPECT_EQ(doc->itsExportFormat, 0);
  EXPECT_EQ(doc->itsCurrentLayer, nullptr);
  EXPECT_EQ(doc->itsUsedColors, nullptr);
  EXPECT_EQ(doc->itsUsedGradients, nullptr);
  EXPECT_TRUE(IsBoundsRectEmpty(&doc->itsBounds, 0));
  // The document information of a new document.
  EXPECT_EQ(doc->itsDocInfo.LayersShown, 1);
  EXPECT_EQ(doc->itsDocInfo.PageZoom, 100);
  EXPECT_EQ(doc->itsDocInfo.ShowAntialias, 1);
  EXPECT_EQ(doc->itsDocInfo.RulersVisible, 1);
  EXPECT_EQ(doc->itsDocInfo.TopRuler, 1);
  EXPECT_EQ(doc->itsDocInfo.LeftRuler, 1);
  EXPECT_EQ(doc->itsDocInfo.BottomRuler, 0);
  EXPECT_EQ(doc->itsDocInfo.SwatchListView, 1);
  EXPECT_EQ(doc->itsDocInfo.TwoWindowsOn, 0);
  // The document is a director of the application.
  EXPECT_TRUE(app->GetDirectorList()->Contains(static_cast<CDirector*>(doc.get())));
}

TEST_F(DocObjectTest, TheClassRecordNamesTheFourBases) {
  auto doc = std::make_unique<TestDoc>();
  XDoc* x = doc.get();
  const ClassInfo* record = FindClassInfoByName("XDoc");
  ASSERT_NE(record, nullptr);
  const char* kBases[] = {"CDocument", "XColorsDoc_MixIn", "XFileReceiver", "XDocNavigation"};
  // The order of the names is part of the check, and the null entry after the fourth ends the
  // list.
  for (int i = 0; i < 4; ++i) {
    ASSERT_NE(record->bases[i], nullptr);
    EXPECT_STREQ(record->bases[i]->name, kBases[i]);
  }
  EXPECT_EQ(record->bases[4], nullptr);
  // The registry finds each base part of a document from any other.
  CDocument* director = x;
  // With several bases, each part of the object lies at its own address, so a cast between them
  // must adjust the pointer. Comparing with static_cast shows that the registry arrives at the
  // same address as the compiler.
  EXPECT_EQ(CheckedCast<XDocNavigation>(director), static_cast<XDocNavigation*>(x));
  EXPECT_EQ(CheckedCast<XColorsDoc_MixIn>(director), static_cast<XColorsDoc_MixIn*>(x));
  XFileReceiver* receiver = x;
  EXPECT_EQ(CheckedCast<XDoc>(receiver), x);
  for (const char* name : {"XDocSetup", "XAppStateSettings", "XLayerInfoObj", "XGodFather", "CDocument"})
    EXPECT_NE(FindClassInfoByName(name), nullptr) << name;
}

TEST_F(DocObjectTest, TheApplicationStateGivesTheToolAndTheWindowSettings) {
  // All three values differ from those a document gets without a state (tool 1, list view 1, two
  // windows 0), so none of the checks can pass on a default. The state must be in place before the
  // document is made, because the constructor reads it.
  XAppStateSettings state;
  state.CurrentGPaneTool = 13;
  state.NewDocumentDirector_TemplatesSwatchesViewType = 0;
  state.UseTwoWindowsForDocs = 1;
  gAppStateSettings = &state;
  auto doc = std::make_unique<TestDoc>();
  EXPECT_EQ(doc->itsTool, 13);
  EXPECT_EQ(doc->itsDocInfo.SwatchListView, 0);
  EXPECT_EQ(doc->itsDocInfo.TwoWindowsOn, 1);
}

// The description and the page colour are objects behind pointers. A copy that shared them would
// pass the comparison at first and fail once the original is changed.
TEST_F(DocObjectTest, ADocumentKeepsItsOwnCopyOfTheSetUp) {
  XDocSetup setup;
  setup.SetFormat("Letter", 1, 612, 792);
  setup.itsDescription->AppendCString("notes");
  auto doc = std::make_unique<TestDoc>(&setup);
  ASSERT_NE(doc->itsDocSetup, &setup);
  EXPECT_FALSE(doc->itsDocSetup->DiffersFrom(&setup, nullptr));

  // Changes one plain number, one text and one colour, so both ways of holding a value are
  // covered.
  setup.itsWidth = 100;
  setup.itsDescription->Clear();
  setup.itsPageColor->SetRGB(0, nullptr, nullptr, 1, 0, 0);
  EXPECT_EQ(doc->itsDocSetup->itsWidth, 612);
  EXPECT_EQ(Text(*doc->itsDocSetup->itsDescription), "notes");
  EXPECT_EQ(doc->itsDocSetup->itsPageColor->itsModel, kColorModelLab);
}

// A parked timer is installed and running, but with its first fire a day away; a stopped one is
// installed and not armed. That is why five timers are added here but only four armed ones.
TEST_F(DocObjectTest, FiveTimersFourParkedAndTheWaitSheetTimerStopped) {
  // Other objects may have timers of their own, so the test compares differences and not totals.
  const int before = platform.TimerCount();
  const int armedBefore = platform.ArmedTimerCount();
  auto doc = std::make_unique<TestDoc>();
  EXPECT_EQ(platform.TimerCount(), before + 5);
  EXPECT_EQ(platform.ArmedTimerCount(), armedBefore + 4);

  struct Expected {
    XEventTimer* timer;
    double interval;
  };
  // The delay of 86400 seconds is 24 times 3600, one day, and is the same for all four. The
  // interval is a separate setting and varies with the timer's job.
  for (const Expected& e : {Expected{doc->itsRefreshTimer, 0.5}, Expected{doc->itsThumbnailJobTimer, 0.2},
                            Expected{doc->itsThumbnailWatchTimer, 0.5}, Expected{doc->itsPreviewJobTimer, 0.2}}) {
    ASSERT_NE(e.timer, nullptr);
    EXPECT_TRUE(e.timer->IsInstalled());
    EXPECT_FALSE(e.timer->IsStopped());
    EXPECT_EQ(e.timer->GetDelay(), 86400);
    EXPECT_EQ(e.timer->GetInterval(), e.interval);
    EXPECT_EQ(e.timer->GetUserData(), static_cast<void*>(doc.get()));
  }
  ASSERT_NE(doc->itsWaitSheetTimer, nullptr);
  EXPECT_TRUE(doc->itsWaitSheetTimer->IsInstalled());
  EXPECT_TRUE(doc->itsWaitSheetTimer->IsStopped());
  EXPECT_EQ(doc->itsWaitSheetTimer->GetInterval(), -1);

  // Parked: nothing fires within a day.
  const int fires = platform.FireCount();
  // One second short of the parked delay, the last whole second at which nothing may have fired.
  platform.AdvanceTime(86399);
  EXPECT_EQ(platform.FireCount(), fires);

  // The destructor has to remove all five timers; one left behind would still carry the freed
  // document as its user data.
  doc.reset();
  EXPECT_EQ(platform.TimerCount(), before);
}

TEST_F(DocObjectTest, TheWindowTakesTheSevenDragTypesInOrder) {
  auto doc = std::make_unique<TestDoc>();
  doc->PrepareWindow(nullptr);
  EXPECT_TRUE(side.dragTypes.empty());
  // Token yields a non-null pointer with no real window behind it. The call ends in the fixture's
  // recorder, so the window is never looked into.
  doc->PrepareWindow(Token<CWindow>(1));
  EXPECT_EQ(side.dragTypes,
            (std::vector<std::string>{"text/uri-list", "com.morvanta.converted-pathname",
                                      "com.morvanta.spirelle.xelement-spane", "com.morvanta.spirelle.xelement",
                                      "com.morvanta.spirelle.xgodfather", "com.morvanta.VUduriri.gradient-or-color",
                                      "application/x-color"}));
}

// With a locked file SetDirty has no effect in either direction: a changed document stays changed
// and a clean one stays clean.
TEST_F(DocObjectTest, ALockedFileLeavesTheChangedFlagAsItWas) {
  auto doc = std::make_unique<TestDoc>();
  const std::string path = MakeFile("open.spirelle", false);
  doc->SetFile(path);
  doc->SetDirty(true, true, true);
  EXPECT_TRUE(doc->IsDirty());

  // The mode is changed without the document taking part, so SyncLockState is called to make it
  // read the file again. The second document below needs no such call, as its file is already
  // read-only when SetFile receives it.
  chmod(path.c_str(), 0444);
  EXPECT_TRUE(doc->SyncLockState());
  doc->SetDirty(false, true, true);
  EXPECT_TRUE(doc->IsDirty());

  auto clean = std::make_unique<TestDoc>();
  clean->SetFile(MakeFile("locked.spirelle", true));
  clean->SetDirty(true, true, true);
  EXPECT_FALSE(clean->IsDirty());
}

TEST_F(DocObjectTest, TheCanvasWindowFollowsTheEditedMark) {
  auto doc = std::make_unique<TestDoc>();
  doc->itsPanes.canvasWindow = Token<CWindow>(2);
  // Two changes of the flag leave one record: the call whose second argument is false does not
  // reach the canvas window.
  doc->SetDirty(true, true, true);
  doc->SetDirty(false, false, true);
  EXPECT_EQ(side.calls, (std::vector<std::string>{"edited"}));
}

// Closing: the question and what each answer does.
class CloseTest : public DocObjectTest {
 protected:
  // Made with a plain new because a successful Close deletes the document itself. A test must
  // delete it by hand when it stays open, and must not when it has closed.
  TestDoc* NewDoc(bool dirty) {
    auto* doc = new TestDoc();
    doc->deleted = &deleted;
    if (dirty) doc->SetDirty(true, true, true);
    return doc;
  }
  // Kept in the fixture so that it can still be read when the document is gone.
  bool deleted = false;
};

TEST_F(CloseTest, ACleanDocumentClosesWithoutAQuestion) {
  TestDoc* doc = NewDoc(false);
  // From here on the pointer may be dead, so the outcome is read from the flag and the alerts and
  // not from the document.
  EXPECT_EQ(doc->Close(false, false), kCloseDocumentClosed);
  EXPECT_TRUE(deleted);
  EXPECT_TRUE(platform.Alerts().empty());
}

TEST_F(CloseTest, CloseWithoutAskingNeverAsks) {
  TestDoc* doc = NewDoc(true);
  // The second argument suppresses the question. The first does not:
  // CancelKeepsTheDocumentAndItsChanges passes true there and is still asked.
  EXPECT_EQ(doc->Close(true, true), kCloseDocumentClosed);
  EXPECT_TRUE(deleted);
  EXPECT_TRUE(platform.Alerts().empty());
}

TEST_F(CloseTest, DontSaveClosesTheDocument) {
  TestDoc* doc = NewDoc(true);
  // Answers are queued before the call because Close asks at once. The number is the button's
  // place in the alert counted from 1, so 3 is "Don’t Save", and Close reports it as the third
  // result.
  platform.QueueAlertAnswer(3);
  EXPECT_EQ(doc->Close(false, false), kNavResultThird);
  EXPECT_TRUE(deleted);
  ASSERT_EQ(platform.Alerts().size(), 1u);
  const host::AlertSpec& alert = platform.Alerts()[0];
  // A document without a file offers to save under a name.
  EXPECT_EQ(alert.buttons, (std::vector<std::string>{"Save…", "Cancel", "Don’t Save"}));
  EXPECT_EQ(alert.informative, "Your changes will be lost if you don’t save them.");
}

// Cancelling must leave nothing half done: no save was tried, navigation is free again and the
// sheet count is back at 0, so the document can be closed later in the normal way.
TEST_F(CloseTest, CancelKeepsTheDocumentAndItsChanges) {
  TestDoc* doc = NewDoc(true);
  platform.QueueAlertAnswer(2);
  EXPECT_EQ(doc->Close(true, false), kNavResultSecond);
  EXPECT_FALSE(deleted);
  EXPECT_TRUE(doc->IsDirty());
  EXPECT_EQ(doc->saveCalls, 0);
  EXPECT_FALSE(doc->IsNavigationBusy());
  EXPECT_EQ(doc->itsSheetNesting, 0);
  delete doc;
}

// Close returns the answer, not the outcome: it gives the first result in both halves, although
// just the second closes the document.
TEST_F(CloseTest, SaveClosesOnlyWhenTheSaveSucceeds) {
  TestDoc* failing = NewDoc(true);
  platform.QueueAlertAnswer(1);
  EXPECT_EQ(failing->Close(false, false), kNavResultFirst);
  EXPECT_EQ(failing->saveCalls, 1);
  EXPECT_FALSE(deleted);
  // The failed save must also drop the pending close, or the document could vanish at some later
  // step without the user asking again.
  EXPECT_EQ(failing->itsDeferredAction, 0);
  delete failing;

  // Deleting the first document has set the flag, so it must be cleared before it can say anything
  // about the second.
  deleted = false;
  TestDoc* saving = NewDoc(true);
  saving->saveResult = true;
  platform.QueueAlertAnswer(1);
  EXPECT_EQ(saving->Close(false, false), kNavResultFirst);
  EXPECT_TRUE(deleted);
}

// Mended: a document whose file was locked after it changed would have
// closed without a word and lost its changes; it asks like any other.
TEST_F(CloseTest, AChangedDocumentWithALockedFileStillAsks) {
  TestDoc* doc = NewDoc(true);
  const std::string path = MakeFile("Plate 7.spirelle", false);
  doc->SetFile(path);
  // The change is marked while the file is still writable, since SetDirty is ignored under a lock.
  // Only then does the file become read-only, which gives a changed document with a locked file.
  doc->SetDirty(true, true, true);
  chmod(path.c_str(), 0444);
  ASSERT_TRUE(doc->SyncLockState());

  platform.QueueAlertAnswer(2);
  EXPECT_EQ(doc->Close(false, false), kNavResultSecond);
  EXPECT_FALSE(deleted);
  ASSERT_EQ(platform.Alerts().size(), 1u);
  const host::AlertSpec& alert = platform.Alerts()[0];
  EXPECT_EQ(alert.buttons[0], "Save");  // the document has a file
  EXPECT_NE(alert.message.find("Plate 7.spirelle"), std::string::npos);
  delete doc;
}

TEST_F(CloseTest, WithAWindowTheQuestionBringsItForward) {
  TestDoc* doc = NewDoc(true);
  // The document's own window is looked into (its title names an unsaved
  // document): an inert one without native window.
  CWindow window(IntRect{0, 0, 100, 100}, kWindowKindDocument, false, 0, false, nullptr, 0);
  doc->SetWindow(&window);
  doc->itsPanes.canvasWindow = Token<CWindow>(2);
  side.calls.clear();
  platform.QueueAlertAnswer(2);
  doc->Close(false, false);
  // Two windows are in play, the document's and the canvas's, and each is brought back from the
  // Dock before the selecting.
  EXPECT_EQ(side.calls, (std::vector<std::string>{"deminiaturize", "deminiaturize", "select"}));
  // The window lives on the stack, so the document lets go of it before being deleted.
  doc->SetWindow(nullptr);
  delete doc;
}

// The alert has two buttons, so answer 1 reverts and answer 2 cancels. Cancelling comes first, to
// show that the count stays at 0 until the user agrees.
TEST_F(CloseTest, RevertAnswers) {
  TestDoc* doc = NewDoc(true);
  platform.QueueAlertAnswer(2);
  doc->AskToRevert();
  EXPECT_EQ(doc->revertCalls, 0);
  platform.QueueAlertAnswer(1);
  doc->AskToRevert();
  EXPECT_EQ(doc->revertCalls, 1);
  ASSERT_EQ(platform.Alerts().size(), 2u);
  EXPECT_EQ(platform.Alerts()[0].buttons, (std::vector<std::string>{"Revert", "Cancel"}));
  delete doc;
}

// A close answered while an export runs waits for the export: the deferral
// timer brings the step back once the export's end arms it.
TEST_F(CloseTest, ProceedingAfterTheSheetWaitsForARunningExport) {
  TestDoc* doc = NewDoc(true);
  // Set by hand in place of a real export; the document checks this value before it goes on to
  // close.
  doc->itsExportRunning = 1;
  platform.QueueAlertAnswer(3);
  // The answer is reported at once even though the close itself is put off, so a caller cannot
  // conclude from the result that the document is gone.
  EXPECT_EQ(doc->Close(false, false), kNavResultThird);
  EXPECT_FALSE(deleted);
  ASSERT_NE(doc->itsDeferTimer, nullptr);
  // The timer is created stopped. Time alone therefore cannot close the document, as the ten
  // seconds further down confirm.
  EXPECT_TRUE(doc->itsDeferTimer->IsStopped());

  // Asked again directly, it still defers and keeps one timer.
  XEventTimer* timer = doc->itsDeferTimer;
  EXPECT_FALSE(doc->ProceedAfterSheet());
  EXPECT_EQ(doc->itsDeferTimer, timer);
  platform.AdvanceTime(10);
  EXPECT_FALSE(deleted);

  // The export ends and arms the deferral.
  doc->itsExportRunning = 0;
  // The running flag is cleared before the timer is armed; otherwise the step would find the
  // export still going and be deferred once more. With a delay of 0, a tenth of a second is enough
  // for it to fire.
  doc->ScheduleDeferred(0);
  platform.AdvanceTime(0.1);
  EXPECT_TRUE(deleted);
}

// There are two separate ways to have a sheet: one hanging on the canvas window, or one the
// document counts itself while it runs as a sheet.
TEST_F(CloseTest, ASheetIsTheDocumentsSheet) {
  TestDoc* doc = NewDoc(false);
  EXPECT_FALSE(doc->HasSheet());
  doc->itsPanes.canvasWindow = Token<CWindow>(2);
  side.sheet = true;
  EXPECT_TRUE(doc->HasSheet());
  side.sheet = false;
  doc->itsSheetNesting = 1;
  doc->itsRunningAsSheet = 1;
  EXPECT_TRUE(doc->HasSheet());
  doc->itsSheetNesting = 0;
  delete doc;
}

TEST_F(DocObjectTest, SheetsHangOnTheDocumentWindowUnlessTheCanvasHasItsOwn) {
  auto doc = std::make_unique<TestDoc>();
  CWindow inert(IntRect{0, 0, 100, 100}, kWindowKindDocument, false, 0, false, nullptr, 0);
  CWindow* window = &inert;
  doc->SetWindow(window);
  struct Case {
    int32_t kind, requestId;
    bool onWindow;
  };
  // The answer depends on the kind and, for kinds 1 and 2, also on the request: 1 with 2 gets the
  // window, 1 with 3 does not. Null means the sheet has no parent window.
  for (const Case& c : {Case{4, 0, true}, Case{5, 9, true}, Case{1, 1, true}, Case{1, 2, true}, Case{2, 11, true},
                        Case{1, 3, false}, Case{2, 12, false}, Case{3, 1, false}, Case{6, 1, false}}) {
    EXPECT_EQ(doc->GetSheetParentWindow(c.kind, c.requestId), c.onWindow ? window : nullptr)
        << c.kind << "/" << c.requestId;
  }
  doc->itsPanes.canvasWindow = Token<CWindow>(2);
  // Kind 4 received the document's window in the table above; a canvas window of its own changes
  // that to null.
  EXPECT_EQ(doc->GetSheetParentWindow(4, 1), nullptr);
  doc->SetWindow(nullptr);
}

TEST_F(DocObjectTest, TheExportAccessoryOnlyForTheExportSavePanel) {
  XAppStateSettings state;
  state.LastUsedDocExportFormat = 3;
  gAppStateSettings = &state;
  auto doc = std::make_unique<TestDoc>();
  // A format that differs from the stored 3 makes it visible whether a call took the stored one
  // over: refused requests must leave 5, the accepted one must bring 3.
  doc->itsExportFormat = 5;

  EXPECT_EQ(doc->GetAccessoryView(1, 11), nullptr);  // no save panel open
  doc->itsSavePanel = Token<XSavePanel>(3);
  // Each pair misses the required kind 1 with request 11 in exactly one part, so both parts are
  // shown to matter.
  for (auto [kind, id] : {std::pair{1, 1}, std::pair{2, 11}, std::pair{4, 11}, std::pair{1, 12}}) {
    EXPECT_EQ(doc->GetAccessoryView(kind, id), nullptr);
  }
  EXPECT_EQ(doc->itsExportFormat, 5);
  EXPECT_TRUE(side.accessoryCommands.empty());

  EXPECT_EQ(doc->GetAccessoryView(1, 11), side.accessory);
  EXPECT_EQ(doc->itsExportFormat, 3);
  EXPECT_EQ(side.accessoryCommands, (std::vector<int32_t>{30001, 30002, 30003, 30004, 30005, 30006, 30007}));
  EXPECT_EQ(side.accessoryChosen, 3);
  EXPECT_EQ(side.accessoryTitle, "Format:");
  EXPECT_EQ(side.allowedType, "jpg");

  // Each format's extension; a stored type that is no format chooses 0.
  const std::pair<int32_t, std::string> kCases[] = {{0, "ai"},   {1, "pdf"}, {2, "tif"}, {4, "jp2"},
                                                    {5, "png"},  {6, "bmp"}, {7, "ai"},  {-1, "ai"}};
  for (const auto& [stored, extension] : kCases) {
    // The stored format is read again at each call, so changing the state is enough. A stored 6
    // stays 6 and gives "bmp"; 7 and -1 lie outside 0 to 6, become 0 and give "ai".
    state.LastUsedDocExportFormat = stored;
    doc->GetAccessoryView(1, 11);
    EXPECT_EQ(side.allowedType, extension) << stored;
    EXPECT_EQ(doc->itsExportFormat, stored >= 0 && stored <= 6 ? stored : 0);
  }
  // The token points at no real panel, so it is taken back before the document is destroyed.
  doc->itsSavePanel = nullptr;
}

// The two lists own their entries: the test appends new objects and never deletes one. Reset frees
// the old entries and leaves empty lists, while Delete also sets both pointers to null.
TEST_F(DocObjectTest, UsedColourListsAreMadeAnewAndFreed) {
  auto doc = std::make_unique<TestDoc>();
  doc->ResetUsedColorLists();
  ASSERT_NE(doc->itsUsedColors, nullptr);
  ASSERT_NE(doc->itsUsedGradients, nullptr);
  EXPECT_TRUE(doc->itsUsedColors->IsThreadSafe());
  doc->itsUsedColors->Append(new xColorObj());
  doc->itsUsedGradients->Append(new xGradientObj());
  doc->ResetUsedColorLists();  // the entries are freed (the sanitizer run watches)
  EXPECT_EQ(doc->itsUsedColors->GetCount(), 0);
  doc->itsUsedColors->Append(new xColorObj());
  doc->DeleteUsedColorLists();
  EXPECT_EQ(doc->itsUsedColors, nullptr);
  EXPECT_EQ(doc->itsUsedGradients, nullptr);
  doc->ResetUsedColorLists();  // and the destructor frees lists left behind
  doc->itsUsedGradients->Append(new xGradientObj());
}

TEST_F(DocObjectTest, TheDestructorFreesTheLayersAndTheirElements) {
  auto* doc = new TestDoc();
  // Builds two small trees, each a layer holding a curve that holds another curve, so the freeing
  // has to go deeper than the layer's direct children.
  for (int i = 0; i < 2; ++i) {
    auto* layer = new XGodFather();
    layer->SetDocument(doc);
    auto* curve = new XCurve();
    curve->AttachToAncestor(layer, nullptr);
    auto* child = new XCurve();
    child->AttachToAncestor(curve, nullptr);
    doc->itsLayers->Append(layer);
  }
  // The current layer and the selection refer to objects that the layer list owns. The destructor
  // must treat them as mere references, or these objects would be freed twice.
  doc->itsCurrentLayer = doc->itsLayers->GetItem(1);
  doc->itsSelection->Append(doc->itsLayers->GetItem(1)->itsNextDrawn);
  delete doc;  // everything freed, nothing touched twice (the sanitizer run watches)
}

TEST_F(DocObjectTest, DetachingTheWindowClearsEveryPaneAndTheCanvasLinks) {
  auto doc = std::make_unique<TestDoc>();
  doc->DetachWindowPanes();  // without a canvas: nothing

  auto* layer = new XGodFather();
  doc->itsLayers->Append(layer);
  auto* curve = new XCurve();
  curve->AttachToAncestor(layer, nullptr);
  doc->itsPanes.canvas = Token<XGPane>(1);
  // The panes are tokens, so the detaching may clear these pointers but must not call through
  // them.
  doc->itsPanes.layersList = Token<XLayersList>(2);
  doc->itsPanes.cellsPane = Token<XSPane>(3);
  doc->itsPanes.toolButtons[23] = Token<XIconTextButton>(4);
  doc->itsPanes.canvasWindow = Token<CWindow>(5);
  doc->itsSizeReadout.firstField = Token<CPane>(6);
  doc->itsSizeReadout.first = 12;
  // Layer and element both keep their own link to the canvas. Each link has to be cleared, or it
  // would point at a pane that is gone with its window.
  layer->itsCanvas = curve->itsCanvas = doc->itsPanes.canvas;

  doc->DetachWindowPanes();
  EXPECT_EQ(doc->itsPanes.canvas, nullptr);
  EXPECT_EQ(doc->itsPanes.layersList, nullptr);
  EXPECT_EQ(doc->itsPanes.cellsPane, nullptr);
  EXPECT_EQ(doc->itsPanes.toolButtons[23], nullptr);
  EXPECT_EQ(doc->itsPanes.canvasWindow, nullptr);
  EXPECT_EQ(doc->itsSizeReadout.firstField, nullptr);
  // The pointer to the field goes with the window, but the number is the document's own data and
  // stays.
  EXPECT_EQ(doc->itsSizeReadout.first, 12);
  EXPECT_EQ(layer->itsCanvas, nullptr);
  EXPECT_EQ(curve->itsCanvas, nullptr);
}

TEST_F(DocObjectTest, AClickOutsideTheCanvasEndsItsTracking) {
  auto doc = std::make_unique<TestDoc>();
  doc->ViewClicked(Token<CView>(1), 0);  // no canvas: nothing
  doc->itsPanes.canvas = Token<XGPane>(2);
  // This is the address of the canvas itself, so the click counts as inside and the tracking goes
  // on.
  doc->ViewClicked(reinterpret_cast<CView*>(doc->itsPanes.canvas), 0);
  EXPECT_TRUE(side.calls.empty());
  doc->ViewClicked(Token<CView>(1), 0);
  EXPECT_EQ(side.calls, (std::vector<std::string>{"cancel tracking"}));
  doc->itsPanes.canvas = nullptr;
}

TEST_F(DocObjectTest, TheCanvasWindowFollowsActivation) {
  auto doc = std::make_unique<TestDoc>();
  doc->WindowActivated();
  // Not the command target: the director lets the window turn inactive.
  EXPECT_NE(doc->WindowDeactivated(), 0);
  EXPECT_TRUE(side.calls.empty());  // no canvas window

  doc->itsPanes.canvasWindow = Token<CWindow>(2);
  doc->WindowActivated();
  // The recorder does not update this by itself; the test reports the window as active so that the
  // next activation has nothing to do.
  side.activeWindow = true;
  doc->WindowActivated();  // already active
  doc->WindowDeactivated();
  side.keyWindow = true;
  // A result of 0 differs from the earlier deactivation, which returned nonzero. The three
  // conditions together leave one activation and one deactivation in the record.
  EXPECT_EQ(doc->WindowDeactivated(), 0);  // the canvas window is the key window: nothing
  EXPECT_EQ(side.calls, (std::vector<std::string>{"activate", "deactivate"}));
  doc->itsPanes.canvasWindow = nullptr;
}

TEST_F(DocObjectTest, TheInspectorFollowsTheDocumentsWindow) {
  auto doc = std::make_unique<TestDoc>();
  XCurve selected;
  XCurve working;
  doc->SelectOnly(&selected);
  // Converted once to the base type that the supervisor is compared as, because the parts of a
  // document with several bases have different addresses.
  CBureaucrat* asDocument = doc.get();

  doc->WindowActivated();
  EXPECT_EQ(inspector.inspected, &selected);
  EXPECT_EQ(inspector.supervisor, asDocument);
  doc->WindowActivated();  // shown already: not asked again
  EXPECT_EQ(inspector.calls, (std::vector<std::string>{"inspect 1"}));

  // When the window turns inactive, the inspected element is given up and the application takes
  // the document's place as supervisor.
  doc->WindowDeactivated();
  EXPECT_EQ(inspector.inspected, nullptr);
  EXPECT_EQ(inspector.supervisor, app.get());

  // The window goes: the working elements forget the canvas and the
  // inspection of the document's element ends.
  doc->WindowActivated();
  doc->itsPanes.canvas = Token<XGPane>(1);
  // The inspector's working elements belong to no layer, so a walk through the document's layers
  // would miss them. The detaching must reach them through the inspector.
  working.itsCanvas = doc->itsPanes.canvas;
  inspector.working[1] = &working;
  doc->DetachWindowPanes();
  EXPECT_EQ(working.itsCanvas, nullptr);
  EXPECT_EQ(inspector.inspected, nullptr);
  EXPECT_EQ(inspector.supervisor, app.get());
  // The working element is a local variable, so the inspector must not keep its address beyond
  // this test.
  inspector.working[1] = nullptr;
}

// Where the document meets the elements.
TEST_F(DocObjectTest, ElementsReadTheDocumentsLockAndStopFlag) {
  auto doc = std::make_unique<TestDoc>();
  // Elements reach the document through this table of functions. The test makes sure that both
  // entries are set before it calls through them.
  const ElementDocumentServices& services = GetElementDocumentServices();
  ASSERT_NE(services.IsDocumentLocked, nullptr);
  ASSERT_NE(services.GetStopFlag, nullptr);
  EXPECT_FALSE(services.GetStopFlag(doc.get()));
  doc->SetStopFlag(1);
  EXPECT_TRUE(services.GetStopFlag(doc.get()));
  EXPECT_TRUE(IsDocumentStopRequested(doc.get()));
  doc->SetStopFlag(0);

  auto* layer = new XGodFather();
  doc->itsLayers->Append(layer);
  layer->SetDocument(doc.get());
  EXPECT_EQ(layer->GetDocument(), doc.get());
  EXPECT_FALSE(layer->IsDocumentLocked());
  // Nothing is locked on the layer itself; giving the document a read-only file is enough to lock
  // it for editing.
  doc->SetFile(MakeFile("locked.spirelle", true));
  EXPECT_TRUE(layer->IsDocumentLocked());
  EXPECT_TRUE(layer->IsEditLocked());
}

TEST_F(DocObjectTest, PaintsInUseBecomeSwatchesOfTheDocument) {
  auto doc = std::make_unique<TestDoc>();
  auto* layer = new XGodFather();
  doc->itsLayers->Append(layer);
  // The result tells whether a swatch was added, so a layer without elements gives false.
  EXPECT_FALSE(layer->AddPaintsToSwatchesFromHere(0, doc->GetSwatchDocument()));  // an empty layer

  auto* curve = new XCurve();
  curve->AttachToAncestor(layer, nullptr);
  xColorObj red;
  red.SetRGB(0, nullptr, nullptr, 1, 0, 0);
  // Only the stroke gets a colour, and the paint type names the stroke alone, so exactly one
  // swatch is expected.
  curve->itsPaintStyle->itsStrokePaint->SetColor(&red);
  curve->itsPaintStyle->itsPaintType = kPaintStroke;

  EXPECT_TRUE(layer->AddPaintsToSwatchesFromHere(0, doc->GetSwatchDocument()));
  ASSERT_EQ(doc->GetSwatchCount(), 1);
  // Swatches are counted from 1, so this is the first and only one.
  const xGradient_or_xColor* swatch = doc->GetSwatchAt(1);
  // The name is part of this comparison. Adding the swatch therefore also named the curve's own
  // paint, and that name is what keeps the second run from adding the colour again.
  EXPECT_TRUE(swatch->IsEqual(curve->itsPaintStyle->itsStrokePaint, true));  // same paint, same name
  xCFStringHandler name;
  swatch->GetName(&name);
  EXPECT_FALSE(name.IsEmpty());

  // The paint is now named as its swatch: nothing more is added.
  EXPECT_FALSE(layer->AddPaintsToSwatchesFromHere(0, doc->GetSwatchDocument()));
  EXPECT_EQ(doc->GetSwatchCount(), 1);
}

}  // namespace
