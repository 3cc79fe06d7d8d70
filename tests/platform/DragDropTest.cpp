// Drag and drop through the view bridge on the headless desktop: entry
// lists and their readers, the paint registry's records, the drag image,
// starting a drag from a pane (tracking ends first), the update protocol
// (entered once, left for another target, never onto the source) and the
// drop (item by item, reversed, success when one item is taken).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "colour/ColorObj.h"
#include "colour/Gradient.h"
#include "colour/Paint.h"
#include "foundation/AppServices.h"
#include "foundation/FileSystemObject.h"
#include "foundation/MemBlock.h"
#include "foundation/StringHandler.h"
#include "framework/Application.h"
#include "framework/Director.h"
#include "framework/DragObject.h"
#include "framework/ImageWrappers.h"
#include "framework/Pane.h"
#include "framework/Window.h"
#include "host/Platform.h"
#include "host/headless/HeadlessNativeView.h"
#include "host/headless/HeadlessPlatform.h"
#include "platform/XNSView.h"
#include "platform/XNSWindow.h"
#include "tests/support/TempDir.h"

namespace {

using host::PointerEvent;
using host::PointerEventKind;

// The click count is fixed at 1. For dragged events the tests pass the distance from the previous
// point as the delta, as in x 20 to 25 with dx 5.
PointerEvent Ev(PointerEventKind kind, double x, double y, double dx = 0, double dy = 0) {
  PointerEvent e;
  e.kind = kind;
  e.x = x, e.y = y;
  e.deltaX = dx, e.deltaY = dy;
  e.clickCount = 1;
  return e;
}

// Copies the characters without a terminating zero, so the entry is as long as the text.
std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// The whole list travels as one entry of item 1, however many files it names. ReadDragEntries is
// what splits it into numbered items, so three paths in here come out as items 1 to 3.
host::DragPayload UriList(const std::string& list) {
  host::DragPayload payload;
  payload.entries.push_back({1, host::kUriListType, Bytes(list)});
  return payload;
}

// A pane that is a drag source and a drop target and logs the protocol.
class DragPane : public CPane, public CDragObject {
 public:
  // Each pane is 50 wide and 40 high. With the fixture's positions, a covers x 10 to 60 and b
  // covers x 100 to 150, both y 10 to 50. So (20, 20) hits a, (110, 20) hits b and (250, 150) hits
  // neither.
  DragPane(CView* enclosure, int32_t h, int32_t v, std::vector<std::string>* log, const char* name)
      : CPane(enclosure, nullptr, 50, 40, h, v, 0, 2), log(log), name(name) {
    SetMouseSensitive(true);
    SetDragRoles(true, true, 0);
  }
  void L(const std::string& text) { log->push_back(name + " " + text); }

  // Off unless a test sets tracks before the mouse goes down, so a plain press leaves no tracking
  // to be cancelled and no "end" line in the log.
  bool CanTrackMouse(const IntPoint&, const EventModifiers*) override { return tracks; }
  // Logs first and then hands the call on, so the base class still does its own part of ending the
  // tracking.
  void EndTracking(const IntPoint& p, const EventModifiers* m, bool cancelled) override {
    L(cancelled ? "end cancelled" : "end");
    CPane::EndTracking(p, m, cancelled);
  }
  // Supplies one three-byte entry and an image 15 wide, which the session holds as 16. The offset
  // (2, 3) comes back as the distance of the image from the mouse: a drag at (25, 20) places it at
  // (27, 23). Returning true lets the drag begin.
  bool ProvideDragData(DragSession* session, const IntPoint&, const EventModifiers*) override {
    L("provide");
    AddDragEntry(&session->entries, 0, nullptr, "org.example.item", "one", 3);
    // EndDragImage is called only after BeginDragImage has given a context. Nothing is drawn,
    // since the tests that use this pane look at the image's width and position and not at its
    // pixels.
    if (BeginDragImage(MakeRect(15, 10)) != nullptr) EndDragImage(session, true, 2, 3);
    return true;
  }
  // Takes every list, so a refusal in these tests comes from the answer or from the single items,
  // not from the types.
  bool AcceptsDragEntries(const DragEntryList*) override { return true; }
  bool DragEntered(const DragEntryList*) override {
    L("entered");
    return true;
  }
  void DragExited(bool dropped) override { L(dropped ? "exited dropped" : "exited"); }
  // Hands back the raw answer, so a test can also feed the bridge a value it does not know, such
  // as 7, and see it turned into no operation.
  int32_t CanAcceptDragAnywhere(const DragEntryList*) override {
    L("accept?");
    return answer;
  }
  // 0 means the item was taken and -1 that it was refused. With the default takes of 2, a drop
  // that holds just item 1 is refused, so a test with a single item has to set takes to 1 first.
  int16_t ReceiveDropItem(const DragEntryList* entries, int32_t item, bool, const IntPoint&) override {
    L("item " + std::to_string(item));
    // This is the number of items in the whole list, not in this call: three files give 3 at each
    // of the three calls.
    received = GetDragItemCount(entries);
    return item == takes ? 0 : -1;
  }
  static IntRect MakeRect(int32_t w, int32_t h) {
    IntRect r;
    SetIntRect(r, 0, 0, w, h);
    return r;
  }

  // Both panes write to the same log, which belongs to the fixture. That is what makes the order
  // of calls between two panes visible.
  std::vector<std::string>* log;
  std::string name;
  bool tracks = false;
  int32_t answer = kDragAcceptGeneric;
  int32_t takes = 2;
  int32_t received = 0;
};

class TestDirector : public CDirector {
 public:
  TestDirector() : CDirector(nullptr, false) {}
};

class DragDropTest : public testing::Test {
 protected:
  // The order matters: the platform is installed first, then the two bridges, and the window and
  // its panes are made on top of them. TearDown takes these apart the other way round.
  void SetUp() override {
    host::InstallPlatform(&platform);
    platform.SetScreens({host::ScreenInfo{{0, 0, 1280, 1024}, {0, 24, 1280, 1000}}});
    InstallViewBridge();
    InstallWindowBridge();
    gCommandTarget = nullptr;
    window = std::make_unique<CWindow>(IntRect{0, 0, 300, 200}, 1, false, 0, false, &director, 31);
    window->Select();
    // The fixture does not delete the panes. They are made inside the window, so a and b must not
    // be used after the window is reset.
    a = new DragPane(window.get(), 10, 10, &log, "a");
    b = new DragPane(window.get(), 100, 10, &log, "b");
    native = static_cast<XNSView*>(window->GetOwnNSView());
    // A fatal failure here makes gtest skip the test body, so no test runs with a null native
    // view. TearDown still runs.
    ASSERT_NE(native, nullptr);
    // The cast is unchecked and relies on the headless platform installed above, whose views are
    // of this type.
    view = static_cast<host::headless::HeadlessNativeView*>(native->GetHostView());
  }
  void TearDown() override {
    // The window goes while the bridges and the platform are still installed, because they were in
    // place when it was made.
    window.reset();
    gCommandTarget = nullptr;
    InstallWindowBridgeServices(nullptr);
    InstallViewBridgeServices(nullptr);
    host::InstallPlatform(nullptr);
  }

  host::headless::HeadlessPlatform platform;
  CApplication app;
  TestDirector director;
  std::unique_ptr<CWindow> window;
  std::vector<std::string> log;
  DragPane* a = nullptr;
  DragPane* b = nullptr;
  // The two ends of one view: native is given the mouse events, while view records the drags begun
  // and posts the updates and drops that a desktop would send.
  XNSView* native = nullptr;
  host::headless::HeadlessNativeView* view = nullptr;
};

using Log = std::vector<std::string>;

}  // namespace

TEST(DragEntriesTest, EntriesAreMadeFromBytesAndReadByItemAndType) {
  // The list starts as null and the first successful AddDragEntry creates it.
  DragEntryList* list = nullptr;
  EXPECT_EQ(AddDragEntry(&list, 0, nullptr, "org.example.a", "abc", 3), 1);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(AddDragEntry(&list, MakeFourCharCode("TEXT"), nullptr, nullptr, "xy", 2), 1);
  // An entry with neither a code nor a type name is refused with 0 and leaves the list as it was,
  // which the count of 2 below confirms.
  EXPECT_EQ(AddDragEntry(&list, 0, nullptr, nullptr, "z", 1), 0) << "no type at all";
  EXPECT_EQ(list->GetCount(), 2);
  EXPECT_EQ(list->GetItem(2)->GetType(), "ostype.TEXT");
  // The last argument is the item number. AddDragEntry's entries belong to item 1, so an entry for
  // item 2 is built by hand. After Append it goes with the list, and the test does not delete it.
  auto* second = new xDragEntry(0, nullptr, "org.example.a", "second", 6, 2);
  list->Append(second);
  // Counts items, not entries: the three entries carry the item numbers 1, 1 and 2, which makes
  // two items.
  EXPECT_EQ(GetDragItemCount(list), 2);

  char buffer[8] = {};
  // The length goes in as the room in the buffer and comes back as the bytes copied: "abc" into a
  // room of 2 gives "ab".
  int64_t length = 2;
  EXPECT_EQ(GetDragItemData(list, 1, 0, nullptr, "org.example.a", buffer, &length, nullptr), 0);
  EXPECT_EQ(length, 2);
  EXPECT_EQ(std::string(buffer, 2), "ab") << "cut to the buffer's length";
  void* block = nullptr;
  // With no buffer but a place for a block, the reader allocates one of the full size and reports
  // 6 bytes for "second". The caller must dispose of it.
  length = 0;
  EXPECT_EQ(GetDragItemData(list, 2, 0, nullptr, "org.example.a", nullptr, &length, &block), 0);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(std::string(static_cast<char*>(block), size_t(length)), "second");
  DisposeBlock(block);
  // The length still holds 6 from the read above, which is enough for "xy" and within the buffer's
  // 8 bytes.
  EXPECT_EQ(GetDragItemData(list, 1, MakeFourCharCode("TEXT"), nullptr, nullptr, buffer, &length, nullptr), 0);
  // A missing item, a type the item lacks and a null list all give -1.
  EXPECT_EQ(GetDragItemData(list, 3, 0, nullptr, "org.example.a", buffer, &length, nullptr), -1);
  EXPECT_EQ(GetDragItemData(list, 1, 0, nullptr, "org.example.b", buffer, &length, nullptr), -1);
  EXPECT_EQ(GetDragItemData(nullptr, 1, 0, nullptr, "org.example.a", buffer, &length, nullptr), -1);
  DeleteDragEntryList(list);

  xDragEntry empty;
  EXPECT_FALSE(empty.IsValid());
  EXPECT_EQ(empty.SetFromString("t", nullptr, 1), kDragEntryError);
}

TEST(DragEntriesTest, FileUrisBecomePathEntriesAndOwnTypesStayInside) {
  testsupport::TempDir dir;
  // The second name has a space, so it goes through UriListOfPaths and has to come back from its
  // URI form as the same path.
  const std::string p1 = dir.Str() + "/one.spl", p2 = dir.Str() + "/two words.spl";
  DragEntryList* files = ReadDragEntries(
      UriList("# comment\r\nfile://" + p1 + "\r\nhttps://example.org/x\r\n" + host::UriListOfPaths({p2}) +
              "file://elsewhere.example/etc/passwd\r\n"));
  ASSERT_EQ(files->GetCount(), 2) << "only local file URIs";
  EXPECT_EQ(GetDragItemCount(files), 2);
  CFileSystemObject file;
  // Skipped lines use up no item number: the second path stands on the fourth line of the list,
  // after the comment, the first file and the web address, and is still item 2.
  ASSERT_EQ(GetDraggedFile(files, 2, &file), 0);
  FileURL url;
  file.CopyURL(&url);
  EXPECT_EQ(url, p2);
  EXPECT_EQ(GetDraggedFile(files, 3, &file), -1);
  DeleteDragEntryList(files);

  // A colour from another program is taken; the program's own types only
  // from the program itself.
  host::DragPayload other;
  // Four 16-bit components in the machine's byte order. 32768 / 65535 is 0.500008, hence the
  // tolerance of 0.001 around 0.5 below.
  const uint16_t rgba[4] = {65535, 0, 32768, 65535};
  std::vector<uint8_t> colour(8);
  std::memcpy(colour.data(), rgba, 8);
  other.entries.push_back({1, host::kColorType, colour});
  other.entries.push_back({1, kPaintDragType, std::vector<uint8_t>(16, 1)});
  other.entries.push_back({1, host::kColorType, std::vector<uint8_t>(7, 0)});  // malformed
  DragEntryList* foreign = ReadDragEntries(other);
  ASSERT_EQ(foreign->GetCount(), 1);
  xColorObj read;
  ASSERT_EQ(GetDraggedPaint(foreign, 1, &read), 0);
  double r = 0, g = 0, bl = 0;
  read.GetRGB(&r, &g, &bl);
  EXPECT_NEAR(r, 1.0, 1e-3);
  EXPECT_NEAR(g, 0.0, 1e-3);
  EXPECT_NEAR(bl, 0.5, 1e-3);
  DeleteDragEntryList(foreign);
  // The same payload now counts as the program's own, so the paint entry is let in beside the
  // colour. The 7-byte colour is still dropped, which makes 2 entries and not 3.
  other.fromThisProgram = true;
  DragEntryList* own = ReadDragEntries(other);
  EXPECT_EQ(own->GetCount(), 2);
  DeleteDragEntryList(own);
}

TEST(DragEntriesTest, DraggedPaintsAreReadOnlyFromThisProcesssRegistry) {
  xGradient_or_xColor paint;
  xColorObj red;
  red.SetRGB(0, nullptr, nullptr, 1, 0, 0);
  paint.SetColor(&red);
  PaintDragRecord record;
  // Registers the paint and fills the record. A reader gets the paint back through the process ID
  // and the token, so the record's bytes mean nothing in another process.
  SetPaintDragRecord(&record, &paint);
  // Builds a list with one paint entry from the given bytes. Each caller deletes the list it gets.
  auto listOf = [](const void* bytes, size_t length) {
    DragEntryList* list = nullptr;
    AddDragEntry(&list, 0, nullptr, kPaintDragType, bytes, length);
    return list;
  };
  xColorObj out;
  DragEntryList* good = listOf(&record, sizeof record);
  ASSERT_EQ(GetDraggedPaint(good, 1, &out), 0);
  EXPECT_TRUE(out.IsEqual(&red, false));

  PaintDragRecord foreign = record;
  foreign.processID = GetOwnProcessID() + 1;
  PaintDragRecord unknown = record;
  // Flipping bits with a nonzero mask makes the token differ from the registered one whatever its
  // value is.
  unknown.token ^= 0x1234;
  // The first 16 bytes are the valid record, so this case can fail for its length alone. The same
  // holds for the 15-byte case, which is the record cut by one.
  uint8_t longer[17] = {};
  std::memcpy(longer, &record, 16);
  struct Case {
    const char* what;
    const void* bytes;
    size_t length;
  } refused[] = {{"another process", &foreign, 16},
                 {"an unknown token", &unknown, 16},
                 {"15 bytes", &record, 15},
                 {"17 bytes", longer, 17}};
  for (const Case& c : refused) {
    DragEntryList* list = listOf(c.bytes, c.length);
    EXPECT_EQ(GetDraggedPaint(list, 1, &out), -1) << c.what;
    DeleteDragEntryList(list);
  }
  // A gradient is not a colour; a withdrawn (freed) paint is gone.
  xGradient_or_xColor ramp;
  xGradientObj gradient;
  gradient.SetDefaultFromColor(nullptr, false);
  ramp.SetGradient(&gradient);
  PaintDragRecord rampRecord;
  SetPaintDragRecord(&rampRecord, &ramp);
  DragEntryList* rampList = listOf(&rampRecord, 16);
  EXPECT_EQ(GetDraggedPaint(rampList, 1, &out), -1);
  DeleteDragEntryList(rampList);
  // The bytes in the good list are unchanged and were readable above. That the same read now fails
  // shows that the registry is consulted at each read and not when the list is made.
  ForgetDraggedPaint(&record);
  EXPECT_EQ(GetDraggedPaint(good, 1, &out), -1) << "withdrawn";
  DeleteDragEntryList(good);
}

TEST(DragEntriesTest, AnOddSidedDragImageIsRaisedByOne) {
  struct Source : CDragObject {};
  Source source;
  IntRect r;
  // The width 15 is raised to 16, while the even height 10 stays.
  SetIntRect(r, 0, 0, 15, 10);
  host::GraphicsContext* c = source.BeginDragImage(r);
  ASSERT_NE(c, nullptr);
  c->SetFillColor(host::RGBA{1, 0, 0, 1});
  // Fills 16 columns, so the added column is painted too.
  c->FillRect(host::Rect{0, 0, 16, 10});
  DragSession session;
  InitDragSession(&session);
  source.EndDragImage(&session, true, 4, 5);
  ASSERT_NE(session.image, nullptr);
  EXPECT_EQ(session.image->GetWidth(), 16);
  EXPECT_EQ(session.image->GetHeight(), 10);
  EXPECT_EQ(session.horizontalOffset, 4);
  EXPECT_EQ(session.verticalOffset, 5);
  EXPECT_EQ(source.GetImage(), nullptr) << "the image moved into the session";
  const host::Image pixels = session.image->BestRepresentation(1);
  // Three quarters of 255 is 191.25, and the tolerance of 2 leaves room for rounding.
  EXPECT_NEAR(pixels.ReadPixel(3, 3).alpha, 191, 2) << "drawn at three quarters";
  FreeDragSession(&session);
  EXPECT_EQ(session.image, nullptr);
}

TEST_F(DragDropTest, ADragOutOfATrackingPaneEndsTheTrackingBeforeAskingForData) {
  a->tracks = true;
  // The press lands in a, which now agrees to track, so there is a tracking for the drag to
  // cancel.
  native->MouseDown(Ev(PointerEventKind::kDown, 20, 20));
  ASSERT_EQ(gTrackingPane, a);
  native->MouseDragged(Ev(PointerEventKind::kDragged, 25, 20, 5, 0));
  EXPECT_EQ(log, (Log{"a end cancelled", "a provide"}));
  EXPECT_EQ(gTrackingPane, nullptr);
  ASSERT_EQ(view->GetDragsBegun(), 1);
  EXPECT_TRUE(native->IsDragSessionStarted());
  EXPECT_TRUE(app.IsMouseTracking()) << "while the session runs";
  ASSERT_EQ(view->GetDragPayload().entries.size(), 1u);
  EXPECT_EQ(view->GetDragPayload().entries[0].type, "org.example.item");
  EXPECT_EQ(view->GetDragImage().GetWidth(), 16);
  EXPECT_EQ(view->GetDragImageX(), 25 + 2);
  EXPECT_EQ(view->GetDragImageY(), 20 + 3);
  // No second drag while the session runs.
  native->MouseDragged(Ev(PointerEventKind::kDragged, 30, 20, 5, 0));
  EXPECT_EQ(view->GetDragsBegun(), 1);

  // Over the source: no operation, and no drop.
  log.clear();
  host::DragPayload own = view->GetDragPayload();
  // The source is not even asked: no operation comes back and its log stays empty, although its
  // own answer would have been an acceptance.
  EXPECT_EQ(view->PostDragUpdate(own, 20, 20), host::kDragOperationNone);
  EXPECT_FALSE(view->PostDrop(own, 20, 20));
  EXPECT_TRUE(log.empty());
  // Over the other pane: entered once, asked at every update, dropped.
  EXPECT_EQ(view->PostDragUpdate(own, 110, 20), host::kDragOperationGeneric);
  EXPECT_EQ(view->PostDragUpdate(own, 111, 20), host::kDragOperationGeneric);
  // The payload holds item 1 alone, which the default takes of 2 would refuse.
  b->takes = 1;
  EXPECT_TRUE(view->PostDrop(own, 111, 20));
  // The target is left, with the mark that a drop follows, before it is handed the item.
  EXPECT_EQ(log, (Log{"b entered", "b accept?", "b accept?", "b exited dropped", "b item 1"}));
  view->EndDragSession();
  EXPECT_FALSE(native->IsDragSessionStarted());
  EXPECT_FALSE(app.IsMouseTracking());
}

TEST_F(DragDropTest, ThreeFilesOnAReversedItemByItemTargetArriveLastFirst) {
  testsupport::TempDir dir;
  const host::DragPayload files =
      UriList(host::UriListOfPaths({dir.Str() + "/1", dir.Str() + "/2", dir.Str() + "/3"}));
  b->SetDropsItemByItem(true);
  b->SetDropsInReverseOrder(true);
  b->takes = 2;
  EXPECT_EQ(view->PostDragUpdate(files, 110, 20), host::kDragOperationGeneric);
  EXPECT_TRUE(view->PostDrop(files, 110, 20)) << "one of the three was taken";
  // The items are offered from last to first, and item 1 is still offered after item 2 has been
  // taken.
  EXPECT_EQ(log, (Log{"b entered", "b accept?", "b exited dropped", "b item 3", "b item 2", "b item 1"}));
  EXPECT_EQ(b->received, 3);
  log.clear();
  // No item has the number 9, so each one is refused and the drop as a whole fails.
  b->takes = 9;
  EXPECT_FALSE(view->PostDrop(files, 110, 20)) << "none taken";
}

TEST_F(DragDropTest, MovingFromOneTargetToAnotherLeavesTheFirstAndAnswersNothingOnce) {
  const host::DragPayload files = UriList("file:///tmp/x\r\n");
  a->answer = kDragAcceptCopy;
  EXPECT_EQ(view->PostDragUpdate(files, 20, 20), host::kDragOperationCopy);
  // The update that crosses from a to b gives no operation, and b is first asked at the next one.
  // That is why the log has a single "b accept?" for these two updates over b.
  EXPECT_EQ(view->PostDragUpdate(files, 110, 20), host::kDragOperationNone);
  EXPECT_EQ(view->PostDragUpdate(files, 110, 20), host::kDragOperationGeneric);
  EXPECT_EQ(view->PostDragUpdate(files, 250, 150), host::kDragOperationNone);  // over no target
  b->answer = 7;
  // Coming from no target, b is entered and asked within one update. The result is none because 7
  // is not an answer the bridge knows.
  EXPECT_EQ(view->PostDragUpdate(files, 110, 20), host::kDragOperationNone) << "a refusal";
  view->PostDragExit();
  EXPECT_EQ(log, (Log{"a entered", "a accept?", "a exited", "b entered", "b accept?", "b exited", "b entered",
                      "b accept?", "b exited"}));
}

TEST_F(DragDropTest, ADragStartsOnlyFromThePressedPane) {
  native->MouseDown(Ev(PointerEventKind::kDown, 20, 20));  // on a
  // The mouse reached b before the first drag event: b is not the pane
  // that was pressed.
  native->MouseDragged(Ev(PointerEventKind::kDragged, 110, 20, 90, 0));
  EXPECT_EQ(view->GetDragsBegun(), 0);
  EXPECT_TRUE(log.empty());
}

TEST_F(DragDropTest, ALabelThatKeepsTheDragSourceStartsItsRowsDrag) {
  struct Label : CPane {
    Label(CView* enclosure, bool keeps) : CPane(enclosure, nullptr, 20, 10, 5, 5, 0, 2) {
      SetMouseSensitive(true);
      // The label is no CDragObject itself. With this flag set, the drag goes to the pane around
      // it, and with it clear, the label hides that pane as a source.
      itsKeepsDragSource = keeps;
    }
  };
  auto* label = new Label(a, true);  // window rectangle (15, 15) to (35, 25)
  native->MouseDown(Ev(PointerEventKind::kDown, 20, 20));
  ASSERT_EQ(gClickedPane, label);
  native->MouseDragged(Ev(PointerEventKind::kDragged, 22, 20, 2, 0));
  EXPECT_EQ(log, (Log{"a provide"}));
  EXPECT_EQ(view->GetDragsBegun(), 1);
  // The session has to end here, since a running one would prevent a second drag and the next
  // check would pass for the wrong reason.
  view->EndDragSession();

  // A label that does not keep it: no drag object under the mouse.
  log.clear();
  // Inside b this label covers (105, 15) to (125, 25), so the press at (110, 20) lands on it.
  auto* plain = new Label(b, false);
  native->MouseDown(Ev(PointerEventKind::kDown, 110, 20));
  ASSERT_EQ(gClickedPane, plain);
  native->MouseDragged(Ev(PointerEventKind::kDragged, 112, 20, 2, 0));
  EXPECT_TRUE(log.empty());
  // The count runs over the whole test, so 1 is still the first label's drag.
  EXPECT_EQ(view->GetDragsBegun(), 1);
}
