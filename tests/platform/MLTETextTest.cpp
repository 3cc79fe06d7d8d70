// The editable text pane over the headless entry: its height in cells, the
// entry following the pane's frame and visibility, the text copy and the
// user's edits, the edit commands through the program's clipboard, the keys
// a field hands to the command target, and the text view's placeholder.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/StringHandler.h"
#include "framework/Clipboard.h"
#include "framework/EventModifiers.h"
#include "framework/Panorama.h"
#include "host/Keyboard.h"
#include "host/headless/HeadlessTextEntry.h"
#include "platform/MLTEText.h"
#include "platform/XNSView.h"
#include "tests/framework/AppFixture.h"
#include "tests/framework/ViewTestSupport.h"

namespace {

using host::headless::HeadlessTextEntry;

xCFStringHandler Str(const char* text) {
  xCFStringHandler s;
  s.SetCFString(host::UnicodeString::FromUTF8(text));
  return s;
}

std::string Text(CMLTEText* pane) {
  xCFStringHandler text;
  pane->GetText(&text);
  return text.GetCFString().ToUTF8();
}

host::KeyEvent Key(char16_t c, int32_t code = -1, uint32_t modifiers = 0) {
  host::KeyEvent e;
  e.keyCode = code;
  e.characters.push_back(c);
  e.modifiers = modifiers;
  return e;
}

// The supervisor: records commands and keys that come up the chain.
class Recorder : public CBureaucrat {
 public:
  Recorder() : CBureaucrat(nullptr) {}
  bool DoCommand(CommandNumber command, void* = nullptr) override {
    commands.push_back(command);
    return true;
  }
  void DoKeyDown(KeyEventRecord* key, EventModifiers*) override { keys.push_back(key->firstCharacter); }
  std::vector<CommandNumber> commands;
  std::vector<uint16_t> keys;
};

// A pane that claims the arrow keys when asked to.
class ArrowPane : public CMLTEText {
 public:
  using CMLTEText::CMLTEText;
  bool WantsKeyDown(KeyEventRecord* key, EventModifiers*) override {
    return wantsArrows && (key->firstCharacter == kCharUpArrow || key->firstCharacter == kCharDownArrow);
  }
  bool wantsArrows = false;
};

class MLTETextTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    app->CApplication::MakeClipboard();
    InstallViewBridge();
    root = std::make_unique<TestRootView>(400, 300);
    root->CreateNSView();
    ASSERT_NE(root->GetOwnNSView(), nullptr);
  }
  void TearDown() override {
    root.reset();
    InstallViewBridgeServices(nullptr);
    AppTest::TearDown();
  }
  ArrowPane* Make(int32_t lines = 1, int32_t width = 100) {
    return new ArrowPane(root.get(), &supervisor, width, 10, 20, 30, 0, 2, 1, lines);
  }
  std::string DeskText() {
    const auto& contents = platform.GetHeadlessClipboard().Contents();
    const auto found = contents.find("UTF8_STRING");
    return found != contents.end() ? found->second : std::string("(none)");
  }
  static HeadlessTextEntry* Entry(CMLTEText* pane) {
    return static_cast<HeadlessTextEntry*>(pane->GetNativeEntry());
  }

  std::unique_ptr<TestRootView> root;
  Recorder supervisor;
};

TEST_F(MLTETextTest, HeightInCellsAndTheEntryFollowsThePane) {
  ArrowPane* one = Make(1);
  const double cell = one->GetFieldCellHeight(1);
  ASSERT_GT(cell, 10);
  EXPECT_EQ(one->GetHeight(), int32_t(cell));
  ArrowPane* three = Make(3);
  EXPECT_EQ(three->GetHeight(), int32_t(3 * cell));
  EXPECT_TRUE(three->IsMultiLine());
  EXPECT_TRUE(Entry(three)->IsMultiLine());
  // The regular size makes a taller cell than the mini one.
  EXPECT_GT(one->GetFieldCellHeight(0), one->GetFieldCellHeight(2));

  // 2 wider on each side, at the pane's place; a move takes it along.
  HeadlessTextEntry* entry = Entry(one);
  ASSERT_NE(entry, nullptr);
  host::Rect frame = entry->GetFrame();
  EXPECT_DOUBLE_EQ(frame.x, 18);
  EXPECT_DOUBLE_EQ(frame.y, 30);
  EXPECT_DOUBLE_EQ(frame.width, 104);
  EXPECT_DOUBLE_EQ(frame.height, cell);
  EXPECT_TRUE(entry->IsVisible());
  one->Offset(5, 7, false);
  frame = entry->GetFrame();
  EXPECT_DOUBLE_EQ(frame.x, 23);
  EXPECT_DOUBLE_EQ(frame.y, 37);
  EXPECT_DOUBLE_EQ(entry->GetFontSize(), 11);

  // Hidden with the pane, and while disabled unless drawn as enabled.
  one->Hide();
  EXPECT_FALSE(entry->IsVisible());
  one->Show();
  EXPECT_TRUE(entry->IsVisible());
  one->SetEnabled(false);
  EXPECT_FALSE(entry->IsVisible());
  EXPECT_FALSE(entry->IsEditable());
  one->SetDrawsEnabled(1);
  one->UpdateNativeVisibility();
  EXPECT_TRUE(entry->IsVisible());
  one->SetEnabled(true);
  EXPECT_TRUE(entry->IsEditable());
}

TEST_F(MLTETextTest, TheCopyUntilTheUserEdits) {
  ArrowPane* pane = Make();
  HeadlessTextEntry* entry = Entry(pane);
  const xCFStringHandler abc = Str("abc");
  pane->SetText(&abc);
  EXPECT_EQ(entry->GetText(), "abc");
  EXPECT_FALSE(pane->IsTextChanged());
  // Typing needs the keyboard: the pane takes it as the command target.
  ASSERT_TRUE(pane->BecomeTarget());
  EXPECT_TRUE(entry->HasFocus());
  entry->Type("dé");
  EXPECT_TRUE(pane->IsTextChanged());
  EXPECT_EQ(Text(pane), "abcdé");
  EXPECT_FALSE(pane->IsTextChanged());
  // The native text no longer counts once it was read.
  entry->SetText("zzz");
  EXPECT_EQ(Text(pane), "abcdé");
  EXPECT_EQ(pane->GetTextLength(), 5);
  // Resigning ends the editing and hands the keyboard back.
  ASSERT_TRUE(pane->ResignTarget());
  EXPECT_FALSE(entry->HasFocus());
}

// Short texts are kept as their units and long ones as a text value: both
// read back alike through every accessor, in any order, with the entry
// showing the same, and an unread edit by the user still wins.
TEST_F(MLTETextTest, ShortAndLongTextsReadBackAlike) {
  ArrowPane* pane = Make();
  HeadlessTextEntry* entry = Entry(pane);
  const std::string k32(32, 'x'), k33(33, 'y');
  struct Case {
    std::string text;
    int32_t units;  // UTF-16 length, counted by hand
  };
  const Case cases[] = {{"12,5", 4}, {k32, 32}, {k33, 33}, {"", 0},        {"\xC3\xBC" "2", 2},
                        {"12,5", 4}, {k33, 33}, {"-7", 2},  {"\xF0\x9F\x98\x80", 2}, {"", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const xCFStringHandler text = Str(c.text.c_str());
    pane->SetText(&text);
    EXPECT_EQ(entry->GetText(), c.text);
    const std::u16string_view units = pane->PeekUnits();
    EXPECT_EQ(units.size(), size_t(c.units));
    EXPECT_EQ(host::UnicodeString::FromUTF16(units.data(), units.size()).ToUTF8(), c.text);
    EXPECT_EQ(pane->GetTextLength(), c.units);
    EXPECT_EQ(Text(pane), c.text);
    EXPECT_EQ(pane->PeekText().GetCFString().ToUTF8(), c.text);
  }
  // The user's edit not yet read: setting the text the pane holds changes
  // nothing, short or long; another text replaces the edit.
  for (const std::string& held : {std::string("ab"), k33}) {
    SCOPED_TRACE(held);
    const xCFStringHandler text = Str(held.c_str());
    pane->SetText(&text);
    ASSERT_TRUE(pane->BecomeTarget());
    entry->Type("!");
    pane->SetText(&text);
    EXPECT_EQ(pane->PeekUnits().size(), held.size() + 1);
    EXPECT_EQ(Text(pane), held + "!");
    const xCFStringHandler other = Str("5");
    pane->SetText(&other);
    EXPECT_EQ(Text(pane), "5");
    EXPECT_EQ(entry->GetText(), "5");
  }
}

// A text view's placeholder leaves for a short text and comes back for none.
TEST_F(MLTETextTest, AShortTextHidesTheTextViewPlaceholder) {
  ArrowPane* view = Make(3);
  HeadlessTextEntry* entry = Entry(view);
  const xCFStringHandler hint = Str("Notes"), shortText = Str("ab"), none = Str("");
  view->SetPlaceholder(&hint);
  EXPECT_TRUE(view->IsPlaceholderShown());
  view->SetText(&shortText);
  EXPECT_FALSE(view->IsPlaceholderShown());
  EXPECT_EQ(entry->GetText(), "ab");
  EXPECT_EQ(Text(view), "ab");
  view->SetText(&none);
  EXPECT_TRUE(view->IsPlaceholderShown());
  EXPECT_EQ(entry->GetText(), "Notes");
  EXPECT_EQ(Text(view), "");
  // A placeholder set while a short text is held stays hidden.
  ArrowPane* other = Make(3);
  other->SetText(&shortText);
  other->SetPlaceholder(&hint);
  EXPECT_FALSE(other->IsPlaceholderShown());
  EXPECT_EQ(Entry(other)->GetText(), "ab");
}

TEST_F(MLTETextTest, EditCommandsThroughTheClipboard) {
  ArrowPane* pane = Make();
  HeadlessTextEntry* entry = Entry(pane);
  // Select all is passed on while the text is empty; clear on an empty text
  // changes nothing and is handled.
  EXPECT_TRUE(pane->DoCommand(23));
  ASSERT_EQ(supervisor.commands.size(), 1u);
  EXPECT_EQ(supervisor.commands[0], 23);
  EXPECT_TRUE(pane->DoCommand(21));
  EXPECT_EQ(supervisor.commands.size(), 1u);

  const xCFStringHandler hello = Str("hello world");
  pane->SetText(&hello);
  ASSERT_TRUE(pane->BecomeTarget());
  entry->SelectRange(6, 11);
  EXPECT_TRUE(pane->HasSelection());
  EXPECT_TRUE(pane->DoCommand(18));  // cut
  EXPECT_EQ(Text(pane), "hello ");
  EXPECT_EQ(DeskText(), "world");
  entry->SelectRange(0, 0);
  EXPECT_TRUE(pane->DoCommand(20));  // paste
  EXPECT_EQ(Text(pane), "worldhello ");
  entry->SelectRange(0, 5);
  platform.GetHeadlessClipboard().OtherProgramCopies({{"UTF8_STRING", "x"}});
  EXPECT_TRUE(pane->DoCommand(19));  // copy
  EXPECT_EQ(DeskText(), "world");
  EXPECT_TRUE(pane->DoCommand(23));  // select all
  int32_t start = -1, end = -1;
  entry->GetSelection(&start, &end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 11);
  // A pane that is not editable neither cuts nor pastes nor clears: the
  // commands go on up.
  pane->SetEditable(false);
  const size_t before = supervisor.commands.size();
  pane->DoCommand(18);
  pane->DoCommand(20);
  pane->DoCommand(21);
  EXPECT_EQ(supervisor.commands.size(), before + 3);
  EXPECT_EQ(Text(pane), "worldhello ");
}

TEST_F(MLTETextTest, KeysAFieldHandsToTheCommandTarget) {
  ArrowPane* pane = Make();
  HeadlessTextEntry* entry = Entry(pane);
  ASSERT_TRUE(pane->BecomeTarget());
  entry->PressKey(Key(13, host::kKeyReturn));
  entry->PressKey(Key(3, host::kKeyEnter));
  entry->PressKey(Key(27, host::kKeyEscape));
  entry->PressKey(Key('.', 47, host::kModifierCommand));
  const std::vector<uint16_t> handed = {13, 3, 27, '.'};
  EXPECT_EQ(supervisor.keys, handed);
  EXPECT_EQ(Text(pane), "");
  // An arrow reaches the target only when it claims it.
  entry->PressKey(Key(kCharUpArrow, host::kKeyUpArrow));
  EXPECT_EQ(supervisor.keys.size(), 4u);
  pane->wantsArrows = true;
  entry->PressKey(Key(kCharUpArrow, host::kKeyUpArrow));
  EXPECT_EQ(supervisor.keys.size(), 5u);
  // Tab goes to the tab order, never into the text.
  entry->PressKey(Key(9, host::kKeyTab));
  EXPECT_EQ(supervisor.keys.back(), 9);
  entry->PressKey(Key('a', 0));
  EXPECT_EQ(Text(pane), "a");
}

TEST_F(MLTETextTest, TextViewReturnPlaceholderAndClicks) {
  ArrowPane* view = Make(3);
  HeadlessTextEntry* entry = Entry(view);
  ASSERT_TRUE(view->BecomeTarget());
  entry->Type("one");
  entry->PressKey(Key(13, host::kKeyReturn));
  entry->Type("two");
  EXPECT_EQ(Text(view), "one\ntwo");
  EXPECT_TRUE(supervisor.keys.empty());

  // Clear on a text view with a placeholder shows the placeholder in its
  // colour; typing starts from an empty view again.
  const xCFStringHandler hint = Str("Notes");
  view->SetPlaceholder(&hint);
  EXPECT_FALSE(view->IsPlaceholderShown());
  EXPECT_TRUE(view->DoCommand(21));
  EXPECT_TRUE(view->IsPlaceholderShown());
  EXPECT_EQ(entry->GetText(), "Notes");
  EXPECT_EQ(Text(view), "");
  EXPECT_TRUE(entry->HasTextColor());
  view->UpdateTextViewPlaceholder(false);
  EXPECT_FALSE(view->IsPlaceholderShown());
  EXPECT_EQ(entry->GetText(), "");

  // A click on a pane whose click does not take the target does nothing.
  ArrowPane* other = Make(1);
  other->SetClickTakesTarget(false);
  Entry(other)->Click();
  EXPECT_FALSE(Entry(other)->HasFocus());
  EXPECT_NE(gCommandTarget, other);
  // One that takes it becomes the target and takes the keyboard.
  other->SetClickTakesTarget(true);
  Entry(other)->Click();
  EXPECT_EQ(gCommandTarget, other);
  EXPECT_TRUE(Entry(other)->HasFocus());
  EXPECT_FALSE(entry->HasFocus());
}

TEST_F(MLTETextTest, TabbingSelectsTheWholeText) {
  ArrowPane* first = Make();
  ArrowPane* second = Make();
  second->MoveTo(20, 80, false);
  const xCFStringHandler one = Str("one"), two = Str("three");
  first->SetText(&one);
  second->SetText(&two);
  ASSERT_EQ(root->SelectFirstTabTarget(), first);
  EXPECT_EQ(gCommandTarget, first);
  int32_t start = -1, end = -1;
  first->GetNativeEntry()->GetSelection(&start, &end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 3);
  ASSERT_TRUE(root->TabToNextTarget(true));
  EXPECT_EQ(gCommandTarget, second);
  EXPECT_TRUE(Entry(second)->HasFocus());
  second->GetNativeEntry()->GetSelection(&start, &end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 5);
  // The first one's selection was given up with the keyboard.
  first->GetNativeEntry()->GetSelection(&start, &end);
  EXPECT_EQ(end, 0);
}

// An entry in a panorama scrolled partly out of view shows only the part
// inside the panorama's aperture: the clip it is given is the frame (2
// wider on each side) cut at the panorama's edges, in the same coordinates.
TEST_F(MLTETextTest, AnEntryPartlyScrolledOutIsClippedToItsEnclosure) {
  // The panorama covers the window rectangle (10, 20) - (110, 70).
  auto* panorama = new CPanorama(root.get(), &supervisor, 100, 50, 10, 20, kSizeFollowsLeft, kSizeFollowsTop);
  panorama->SetBounds(IntRect{0, 0, 400, 400});
  auto* pane = new CMLTEText(panorama, &supervisor, 60, 10, 20, 10, kSizeScrollsWithContent,
                             kSizeScrollsWithContent, 1, 1);
  const double cell = pane->GetFieldCellHeight(1);
  ASSERT_GT(cell, 4);
  ASSERT_LT(cell, 40);
  HeadlessTextEntry* entry = Entry(pane);
  ASSERT_NE(entry, nullptr);
  auto expect = [](const host::Rect& r, double x, double y, double w, double h) {
    EXPECT_DOUBLE_EQ(r.x, x);
    EXPECT_DOUBLE_EQ(r.y, y);
    EXPECT_DOUBLE_EQ(r.width, w);
    EXPECT_DOUBLE_EQ(r.height, h);
  };
  // Wholly inside: the pane lies at window (30, 30), its entry from 28 to 92.
  expect(entry->GetFrame(), 28, 30, 64, cell);
  expect(entry->GetClip(), 28, 30, 64, cell);
  EXPECT_TRUE(entry->IsVisible());

  // Scrolled down by 10 and half a cell: the upper half lies above the
  // panorama's top edge (window y 20) and is cut away.
  const int32_t half = int32_t(cell) / 2;
  panorama->ScrollBy(false, false, false, 0, 10 + half);
  expect(entry->GetFrame(), 28, 20 - half, 64, cell);
  expect(entry->GetClip(), 28, 20, 64, cell - half);
  EXPECT_TRUE(entry->IsVisible());

  // And right by 25: the entry starts at window x 3, the panorama at 10.
  panorama->ScrollBy(false, false, false, 25, 0);
  expect(entry->GetFrame(), 3, 20 - half, 64, cell);
  expect(entry->GetClip(), 10, 20, 57, cell - half);

  // Wholly out: hidden; back: shown whole again.
  panorama->ScrollBy(false, false, false, 0, 100);
  EXPECT_FALSE(entry->IsVisible());
  panorama->ScrollBy(false, false, false, -25, -110 - half);
  EXPECT_TRUE(entry->IsVisible());
  expect(entry->GetFrame(), 28, 30, 64, cell);
  expect(entry->GetClip(), 28, 30, 64, cell);
}

TEST_F(MLTETextTest, AnEntryShowsOnlyWhileEveryEnclosureIsShown) {
  // Two panes around the entry: outer at window (10, 10) 200 x 100, inner
  // at (20, 20) in it, the entry's pane at (10, 10) in the inner one.
  auto* outer = new CPane(root.get(), &supervisor, 200, 100, 10, 10, kSizeFollowsLeft, kSizeFollowsTop);
  auto* inner = new CPane(outer, &supervisor, 150, 60, 20, 20, kSizeFollowsLeft, kSizeFollowsTop);
  auto* pane = new CMLTEText(inner, &supervisor, 60, 10, 10, 10, kSizeFollowsLeft, kSizeFollowsTop, 1, 1);
  HeadlessTextEntry* entry = Entry(pane);
  ASSERT_NE(entry, nullptr);
  ASSERT_TRUE(entry->IsVisible());

  // Each step, then whether the entry shows.
  struct Step {
    const char* what;
    CPane* target;
    bool show;
    bool shown;
  };
  const Step steps[] = {
      {"outer hidden", outer, false, false},
      {"outer shown", outer, true, true},
      {"inner hidden", inner, false, false},
      {"outer hidden too", outer, false, false},
      {"outer shown, inner still hidden", outer, true, false},
      {"inner shown", inner, true, true},
      {"the pane hidden", pane, false, false},
      {"outer hidden while the pane is hidden", outer, false, false},
      {"outer shown, the pane still hidden", outer, true, false},
      {"the pane shown", pane, true, true},
  };
  for (const Step& s : steps) {
    if (s.show)
      s.target->Show();
    else
      s.target->Hide();
    EXPECT_EQ(entry->IsVisible(), s.shown) << s.what;
  }

  // An entry made inside a hidden enclosure never shows, until it is shown.
  outer->Hide();
  auto* late = new CMLTEText(inner, &supervisor, 60, 10, 10, 30, kSizeFollowsLeft, kSizeFollowsTop, 1, 1);
  ASSERT_NE(Entry(late), nullptr);
  EXPECT_FALSE(Entry(late)->IsVisible());
  outer->Show();
  EXPECT_TRUE(Entry(late)->IsVisible());
  // Its frame is the pane's window rectangle widened by 2 on each side:
  // (10 + 20 + 10 - 2, 10 + 20 + 30), as it was placed while hidden.
  EXPECT_DOUBLE_EQ(Entry(late)->GetFrame().x, 38);
  EXPECT_DOUBLE_EQ(Entry(late)->GetFrame().y, 60);
}

TEST_F(MLTETextTest, AnEnclosureShrunkAroundAnEntryClipsAndHidesIt) {
  // The entry's pane stays where it is (it follows the left and top) while
  // its enclosure's right edge comes in: the aperture cuts it, then leaves
  // none of it.
  auto* box = new CPane(root.get(), &supervisor, 200, 100, 10, 10, kSizeStretches, kSizeStretches);
  auto* pane = new CMLTEText(box, &supervisor, 60, 10, 50, 20, kSizeFollowsLeft, kSizeFollowsTop, 1, 1);
  HeadlessTextEntry* entry = Entry(pane);
  ASSERT_NE(entry, nullptr);
  // The entry covers window x 58 to 122.
  EXPECT_DOUBLE_EQ(entry->GetClip().x, 58);
  EXPECT_DOUBLE_EQ(entry->GetClip().width, 64);
  // The box's right edge from window 210 to 100: 42 of the entry left.
  box->ChangeSize(IntRect{0, 0, 0, -110}, false);
  EXPECT_TRUE(entry->IsVisible());
  EXPECT_DOUBLE_EQ(entry->GetClip().x, 58);
  EXPECT_DOUBLE_EQ(entry->GetClip().width, 42);
  // To 50: nothing of it is left.
  box->ChangeSize(IntRect{0, 0, 0, -50}, false);
  EXPECT_FALSE(entry->IsVisible());
  // Back to 210: whole again.
  box->ChangeSize(IntRect{0, 0, 0, 160}, false);
  EXPECT_TRUE(entry->IsVisible());
  EXPECT_DOUBLE_EQ(entry->GetClip().width, 64);
}

}  // namespace
