// Document swatch lists: the filtered list, walking, ordering, lookups, the
// nearest colour, naming rules and renaming with the owner's hooks (a
// recording owner, name field and colour windows stand in for the document,
// the colour list and the mixers).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "colour/ColorObj.h"
#include "colour/Gradient.h"
#include "colour/Paint.h"
#include "colour/SwatchList.h"
#include "colour/SwatchWidgets.h"
#include "foundation/AppCore.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"

namespace {

// Exercises a document's swatch list through a recording subclass that turns the owner's hooks
// into a log of calls. Tests append paints to the full list and read them back through the visible
// list, which is the full list itself without a filter and a list of copies under one. Positions
// count from 1. For renames, a fixture connects an in-memory name field and recording mixers, puts
// a swatch and a text in place and commits; names, log and mixers are then compared. A separate
// test covers control sizes, which depend on the global system version.
std::string U8(const xCFStringHandler& h) {
  return h.GetCFString().ToUTF8();
}

xCFStringHandler Text(const std::string& utf8) {
  xCFStringHandler h;
  h.SetCFString(host::UnicodeString::FromUTF8(utf8));
  return h;
}

// A null paint leaves the name handler as constructed, so the log and the failure messages can
// pass the null ends of a walk.
std::string NameOf(const xGradient_or_xColor* paint) {
  xCFStringHandler name;
  if (paint != nullptr) paint->GetName(&name);
  return U8(name);
}

// The paint comes back without an owner: a test either appends it to a list or keeps it in a
// unique_ptr. The values are Lab, so the distance between two swatches can be worked out by hand.
xGradient_or_xColor* ColorPaint(const std::string& name, double L, double a = 0, double b = 0) {
  auto* paint = new xGradient_or_xColor();
  xColorObj color;
  const xCFStringHandler text = Text(name);
  // An empty name is passed as null, which makes a colour without a name. UniqueNames depends on
  // this to reach the colour's own description.
  color.SetLab(0, nullptr, name.empty() ? nullptr : &text, L, a, b);
  paint->SetColor(&color);
  return paint;
}

// Unlike a colour's, the name is set even when it is empty. UniqueNames shows that an empty
// gradient name still counts as none and gives way to the default name.
xGradient_or_xColor* GradientPaint(const std::string& name) {
  auto* paint = new xGradient_or_xColor();
  xGradientObj gradient;
  paint->SetGradient(&gradient);
  const xCFStringHandler text = Text(name);
  paint->SetName(&text);
  return paint;
}

// Names are stored as text at the moment of the call, so an entry keeps the old name although the
// swatch is renamed a step later. The undo hook fills a to e with kind, index, value, list and
// item in that order; the other hooks leave them at 0.
struct Call {
  std::string what;
  std::string paint;  // the name of the paint passed
  int64_t a = 0, b = 0, c = 0, d = 0, e = 0;
};

// The owner's side, recorded.
class RecordingSwatchList : public XColorsDoc_MixIn {
 public:
  void RecordSwatchUndo(const xGradient_or_xColor* paint, int32_t kind, int64_t index, int64_t value,
                        int32_t list, int32_t item) override {
    calls.push_back({"undo", NameOf(paint), kind, index, value, list, item});
  }
  void UpdateSwatchUses(const xGradient_or_xColor* oldPaint, const xGradient_or_xColor* newPaint) override {
    calls.push_back({"uses " + NameOf(oldPaint), NameOf(newPaint)});
    usesNew = newPaint;
  }
  int32_t ReportNameInUse(const xCFStringHandler* name) override {
    calls.push_back({"in use", U8(*name)});
    return 1;
  }

  // Appends to the full list directly, with no check for a name already taken and no refresh of
  // the filtered list. The pointer comes back so that tests can compare identity as well as names.
  xGradient_or_xColor* Add(xGradient_or_xColor* paint) {
    itsSwatches->Append(paint);
    return paint;
  }
  // The list's filter text is a heap object, so the old one is deleted before its replacement is
  // stored. The rebuild has to follow, as the filtered list otherwise still holds the result of
  // the former text. Paints taken from GetSwatchAt under the earlier filter must not be used
  // afterwards.
  void SetFilter(const std::string& text) {
    delete itsFilterText;
    itsFilterText = new xCFStringHandler(Text(text));
    RebuildFilteredSwatches();
  }
  // Goes through GetSwatchAt, so under a filter these are the names of the copies. The loop runs
  // from 1 up to and including the count.
  std::vector<std::string> VisibleNames() const {
    std::vector<std::string> names;
    for (int32_t i = 1; i <= GetSwatchCount(); ++i) names.push_back(NameOf(GetSwatchAt(i)));
    return names;
  }

  std::vector<Call> calls;
  // Kept as a pointer because the log holds names only, and a test needs to know that the new
  // paint is the swatch itself.
  const xGradient_or_xColor* usesNew = nullptr;
};

class RecordingNameField : public SwatchNameField {
 public:
  void GetText(xCFStringHandler* out) const override { out->Assign(&text); }
  void SetText(const xCFStringHandler* t) override { text.Assign(t); }
  void Show() override { shown = true; }
  void Hide() override { shown = false; }
  void PlaceWithButton(int32_t, int32_t, bool) override {}
  void ResizeWidthBy(int32_t, bool) override {}
  bool IsTarget() const override { return false; }
  void TakeTarget() override {}

  xCFStringHandler text;
  bool shown = true;
};

class RecordingListWidget : public SwatchListWidget {
 public:
  SwatchNameField* GetNameField() override { return &field; }
  RecordingNameField field;
};

// The old paint's name is read while the mixer is being told, so "Blue -> Navy" also proves that
// the paint passed as old still carries its former name.
class RecordingMixers : public SwatchMixers {
 public:
  bool ColorMixerExists() const override { return colorMixer; }
  void ColorSwatchRenamed(const xGradient_or_xColor* old, const xCFStringHandler* name) override {
    told.push_back("colour " + NameOf(old) + " -> " + U8(*name));
  }
  bool GradientMixerExists() const override { return gradientMixer; }
  void GradientSwatchRenamed(const xGradient_or_xColor* old, const xCFStringHandler* name) override {
    told.push_back("gradient " + NameOf(old) + " -> " + U8(*name));
  }
  bool colorMixer = true;
  bool gradientMixer = true;
  std::vector<std::string> told;
};

class SwatchListTest : public ::testing::Test {
 protected:
  // Declared before the list, so it is constructed first and destroyed last, and is there for as
  // long as the list may ask for a string.
  CApplicationCore app;  // the resource strings are found through it
  RecordingSwatchList list;
};

TEST_F(SwatchListTest, AFilterShowsCopiesOfTheMatchingSwatches) {
  xGradient_or_xColor* red = list.Add(ColorPaint("Warm Red", 50));
  list.Add(ColorPaint("Blue", 40));
  xGradient_or_xColor* redder = list.Add(GradientPaint("Redder fade"));
  list.Add(ColorPaint("", 30));
  EXPECT_EQ(list.GetVisibleSwatchList(), list.itsSwatches);

  // The match ignores case and may lie anywhere in the name: "rEd" finds "Warm Red" at its end and
  // "Redder fade" at its start. "Blue" and the unnamed colour drop out.
  list.SetFilter("rEd");
  EXPECT_EQ(list.VisibleNames(), (std::vector<std::string>{"Warm Red", "Redder fade"}));
  EXPECT_NE(list.GetSwatchAt(1), red);  // copies, not the list's own paints
  EXPECT_NE(list.GetSwatchAt(2), redder);
  EXPECT_TRUE(list.GetSwatchAt(1)->IsEqual(red, true));
  // Membership is asked of the visible list, so the full list's own paint is not contained while
  // copies are shown.
  EXPECT_FALSE(list.ContainsSwatch(red));

  list.SetFilter("");
  EXPECT_EQ(list.GetSwatchCount(), 4);
  EXPECT_EQ(list.GetSwatchAt(1), red);
  EXPECT_TRUE(list.ContainsSwatch(red));
  EXPECT_EQ(list.GetSwatchAt(0), nullptr);
  EXPECT_EQ(list.GetSwatchAt(5), nullptr);
}

TEST_F(SwatchListTest, RebuildingTheFilterDropsReferencesToTheOldCopies) {
  list.Add(ColorPaint("Red", 50));
  list.SetFilter("Red");
  list.itsSelectedSwatch = list.GetSwatchAt(1);
  list.itsRenamingSwatch = list.GetSwatchAt(1);
  // "Re" still matches "Red", so both references become null because the copies were replaced, not
  // because the swatch left the view.
  list.SetFilter("Re");
  EXPECT_EQ(list.itsSelectedSwatch, nullptr);
  EXPECT_EQ(list.itsRenamingSwatch, nullptr);
}

TEST_F(SwatchListTest, WalkingWithAndWithoutWrap) {
  xGradient_or_xColor* a = list.Add(ColorPaint("A", 10));
  xGradient_or_xColor* b = list.Add(ColorPaint("B", 20));
  xGradient_or_xColor* c = list.Add(ColorPaint("C", 30));
  xGradient_or_xColor stranger;
  struct Case {
    const xGradient_or_xColor* from;
    bool wrap;
    const xGradient_or_xColor* next;
    const xGradient_or_xColor* previous;
  };
  // Wrapping goes through null: the next swatch after the last is null even with wrap, and null
  // with wrap then leads to the first going forwards or the last going backwards. A paint outside
  // the list gives null both ways.
  const Case cases[] = {
      {a, false, b, nullptr},
      {b, true, c, a},
      {c, true, nullptr, b},
      {nullptr, true, a, c},
      {nullptr, false, nullptr, nullptr},
      {&stranger, true, nullptr, nullptr},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(list.GetNextSwatch(k.from, k.wrap), k.next) << NameOf(k.from) << k.wrap;
    EXPECT_EQ(list.GetPreviousSwatch(k.from, k.wrap), k.previous) << NameOf(k.from) << k.wrap;
  }
}

TEST_F(SwatchListTest, OrderingAndAddingCopies) {
  xGradient_or_xColor* a = list.Add(ColorPaint("A", 10));
  xGradient_or_xColor* b = list.Add(ColorPaint("B", 20));
  xGradient_or_xColor* c = list.Add(ColorPaint("C", 30));
  // The moved swatch leaves its place first: A, B, C without A is B, C, and A then goes after C. A
  // null position means the front for InsertSwatchAfter and the end for InsertSwatchBefore.
  list.InsertSwatchAfter(a, c);
  EXPECT_EQ(list.VisibleNames(), (std::vector<std::string>{"B", "C", "A"}));
  list.InsertSwatchAfter(a, nullptr);
  EXPECT_EQ(list.VisibleNames(), (std::vector<std::string>{"A", "B", "C"}));
  list.InsertSwatchBefore(c, b);
  EXPECT_EQ(list.VisibleNames(), (std::vector<std::string>{"A", "C", "B"}));
  list.InsertSwatchBefore(a, nullptr);
  EXPECT_EQ(list.VisibleNames(), (std::vector<std::string>{"C", "B", "A"}));
  xGradient_or_xColor stranger;
  // A swatch placed after itself, after a paint outside the list, or a paint outside the list
  // placed before a member: all three leave the order as it was.
  list.InsertSwatchAfter(a, a);
  list.InsertSwatchAfter(a, &stranger);
  list.InsertSwatchBefore(&stranger, a);
  EXPECT_EQ(list.VisibleNames(), (std::vector<std::string>{"C", "B", "A"}));

  // A copy of B gets a free name and goes before or after the position.
  xGradient_or_xColor* copy = list.AddSwatchCopy(b, b, true);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, b);
  EXPECT_EQ(list.VisibleNames(), (std::vector<std::string>{"C", "B 2", "B", "A"}));
  // The flag chooses before or after, and after null is the front, as with InsertSwatchAfter. "B
  // 2" is taken by now, so the number goes on to 3.
  list.AddSwatchCopy(b, nullptr, false);
  EXPECT_EQ(list.VisibleNames(), (std::vector<std::string>{"B 3", "C", "B 2", "B", "A"}));
  EXPECT_EQ(list.AddSwatchCopy(nullptr, nullptr, false), nullptr);

  // Under a filter the copy joins the full list only, at its end.
  list.SetFilter("A");
  xGradient_or_xColor* hidden = list.AddSwatchCopy(a, nullptr, false);
  EXPECT_EQ(list.VisibleNames(), (std::vector<std::string>{"A"}));
  EXPECT_EQ(list.itsSwatches->GetItem(list.itsSwatches->GetCount()), hidden);
  EXPECT_EQ(NameOf(hidden), "A 2");
}

TEST_F(SwatchListTest, UniqueNames) {
  list.Add(ColorPaint("N", 10));
  list.Add(ColorPaint("N 2", 20));
  std::unique_ptr<xGradient_or_xColor> n(ColorPaint("N", 90));
  std::unique_ptr<xGradient_or_xColor> m(ColorPaint("M", 90));
  std::unique_ptr<xGradient_or_xColor> unnamed(ColorPaint("", 90, 1.5, -2));
  std::unique_ptr<xGradient_or_xColor> gradient(GradientPaint(""));
  xCFStringHandler out;
  // "N" and "N 2" are both taken, so counting goes on to 3. "M" is free and stays without a
  // number.
  list.MakeUniqueSwatchName(&out, n.get());
  EXPECT_EQ(U8(out), "N 3");
  list.MakeUniqueSwatchName(&out, m.get());
  EXPECT_EQ(U8(out), "M");
  // Without a name: a colour's description, a gradient's default name.
  xCFStringHandler description;
  unnamed->itsColor->GetDescription(&description, false, false);
  list.MakeUniqueSwatchName(&out, unnamed.get());
  EXPECT_EQ(U8(out), U8(description));
  EXPECT_FALSE(out.IsEmpty());
  xCFStringHandler gradientName;
  app.LoadResString(&gradientName, 2412, 17);
  ASSERT_FALSE(gradientName.IsEmpty());
  list.MakeUniqueSwatchName(&out, gradient.get());
  EXPECT_EQ(U8(out), U8(gradientName));
}

TEST_F(SwatchListTest, CopyNames) {
  xCFStringHandler suffix;
  app.LoadResString(&suffix, 3001, 13);
  // The expected names below are spelled with this word, so the test stops here if the resource
  // gives another one.
  ASSERT_EQ(U8(suffix), "copy");
  struct Case {
    std::string name;
    std::vector<std::string> taken;
    std::string expected;
  };
  // Trailing spaces go first. A name already ending in the suffix, with or without a number, is
  // cut back to it and numbered from 2: "Red copy 5" gives "Red copy 2", or 3 if that is taken. A
  // number without the suffix stays part of the name, and "Photocopy" does not count because its
  // "copy" is not a word of its own.
  const Case cases[] = {
      {"Red", {}, "Red copy"},
      {"Red  ", {}, "Red copy"},
      {"Red", {"Red copy"}, "Red copy 2"},
      {"Red", {"Red copy", "Red copy 2"}, "Red copy 3"},
      {"Red copy", {}, "Red copy 2"},
      {"Red copy 5", {}, "Red copy 2"},
      {"Red copy 5", {"Red copy 2"}, "Red copy 3"},
      {"Red 5", {}, "Red 5 copy"},
      {"Photocopy", {}, "Photocopy copy"},
  };
  for (const Case& c : cases) {
    // A new list for each case keeps the taken names of one from changing the result of the next.
    RecordingSwatchList fresh;
    for (const std::string& t : c.taken) fresh.Add(ColorPaint(t, 50));
    xCFStringHandler out;
    const xCFStringHandler name = Text(c.name);
    fresh.MakeCopyName(&out, &name);
    EXPECT_EQ(U8(out), c.expected) << "'" << c.name << "'";
  }
}

TEST_F(SwatchListTest, Lookups) {
  xGradient_or_xColor* red = list.Add(ColorPaint("Red", 50, 60));
  xGradient_or_xColor* red2 = list.Add(ColorPaint("Red", 50, 60));
  xGradient_or_xColor* other = list.Add(ColorPaint("Other", 50, 60));
  std::unique_ptr<xGradient_or_xColor> probe(ColorPaint("Red", 50, 60));
  std::unique_ptr<xGradient_or_xColor> renamed(ColorPaint("Else", 50, 60));

  // A match needs both name and value. The selected swatch is preferred if it matches, which
  // decides between the two equal reds; otherwise the first in list order is returned.
  EXPECT_EQ(list.FindMatchingSwatch(probe.get()), red);
  list.itsSelectedSwatch = red2;
  EXPECT_EQ(list.FindMatchingSwatch(probe.get()), red2);  // the selection first
  list.itsSelectedSwatch = other;                         // equal in value only
  EXPECT_EQ(list.FindMatchingSwatch(probe.get()), red);
  EXPECT_EQ(list.FindMatchingSwatch(renamed.get()), nullptr);
  EXPECT_EQ(list.FindMatchingSwatch(nullptr), nullptr);
  EXPECT_EQ(list.FindSwatchEqualTo(renamed.get()), red);  // names not compared

  const xCFStringHandler name = Text("Other"), lower = Text("other");
  EXPECT_EQ(list.FindSwatchByName(&name), other);
  // Case counts here, unlike in the filter text.
  EXPECT_EQ(list.FindSwatchByName(&lower), nullptr);
  EXPECT_EQ(list.FindSwatchByName(nullptr), nullptr);
}

// The distances noted as d are squared: (50, 3, 4) lies 9 + 16 = 25 from the target, and (45, 0,
// 0) lies 5 * 5 = 25. On equal distance the earlier swatch stays, so a later one has to be
// strictly closer to replace it.
TEST_F(SwatchListTest, ClosestSwatchByCIE76TiesKeepTheFirst) {
  xColorObj target;
  target.SetLab(0, nullptr, nullptr, 50, 0, 0);
  list.Add(GradientPaint("G"));
  EXPECT_EQ(list.FindClosestSwatch(&target), nullptr);  // gradients only

  xGradient_or_xColor* far = list.Add(ColorPaint("Far", 80, 0, 0));
  list.Add(GradientPaint("G2"));
  xGradient_or_xColor* first = list.Add(ColorPaint("First", 50, 3, 4));  // d = 25
  list.Add(ColorPaint("Tie", 50, -4, 3));                                // d = 25
  list.Add(ColorPaint("Further", 45, 0, 0));                             // d = 25 as well
  // An empty slot in the list has to be passed over, just as gradients are.
  list.itsSwatches->Append(nullptr);
  EXPECT_EQ(list.FindClosestSwatch(&target), first);
  xGradient_or_xColor* closer = list.Add(ColorPaint("Closer", 52, 0, 0));  // d = 4
  EXPECT_EQ(list.FindClosestSwatch(&target), closer);
  EXPECT_EQ(list.FindClosestSwatch(nullptr), nullptr);
  // From L 78, "Far" at 80 is 4 away and "Closer" at 52 is 676 away, so the answer follows the
  // target and not the order of adding.
  target.SetLab(0, nullptr, nullptr, 78, 0, 0);
  EXPECT_EQ(list.FindClosestSwatch(&target), far);
}

class SwatchRenameTest : public SwatchListTest {
 protected:
  void SetUp() override {
    list.itsColorsList = &widget;
    InstallSwatchMixers(&mixers);
    red = list.Add(ColorPaint("Red", 50, 60));
    blue = list.Add(ColorPaint("Blue", 40, 0, -40));
    fade = list.Add(GradientPaint("Fade"));
  }
  // The mixers are installed globally but live in the fixture, so they are taken out before the
  // fixture is destroyed.
  void TearDown() override { InstallSwatchMixers(nullptr); }

  // Opens the name field on a swatch with a text and commits it.
  void Rename(xGradient_or_xColor* swatch, const std::string& text) {
    list.itsRenamingSwatch = swatch;
    widget.field.text = Text(text);
    widget.field.shown = true;
    list.CommitSwatchRename();
  }

  RecordingListWidget widget;
  RecordingMixers mixers;
  xGradient_or_xColor* red = nullptr;
  xGradient_or_xColor* blue = nullptr;
  xGradient_or_xColor* fade = nullptr;
};

TEST_F(SwatchRenameTest, EmptyOwnOrTakenNamesChangeNothing) {
  struct Case {
    std::string text;
    std::string fieldAfter;
    std::vector<std::string> calls;
  };
  // Committing the swatch's own name is no clash, so only "Blue" reaches the owner. In all three
  // cases the field is put back to "Red", hidden, and the rename ended, without an undo step or a
  // word to the mixers.
  const Case cases[] = {
      {"", "Red", {}},
      {"Red", "Red", {}},
      {"Blue", "Red", {"in use"}},
  };
  for (const Case& c : cases) {
    list.calls.clear();
    Rename(red, c.text);
    EXPECT_EQ(NameOf(red), "Red") << c.text;
    EXPECT_EQ(U8(widget.field.text), c.fieldAfter) << c.text;
    ASSERT_EQ(list.calls.size(), c.calls.size()) << c.text;
    if (!c.calls.empty()) {
      EXPECT_EQ(list.calls[0].what, "in use");
      EXPECT_EQ(list.calls[0].paint, c.text);
    }
    EXPECT_FALSE(widget.field.shown) << c.text;
    EXPECT_EQ(list.itsRenamingSwatch, nullptr) << c.text;
  }
  EXPECT_TRUE(mixers.told.empty());
}

TEST_F(SwatchRenameTest, ANewNameIsRecordedTakenAndPassedOn) {
  // The order matters: the undo step is recorded while the swatch is still "Blue", and uses are
  // updated once it is "Navy". The mixers get the old paint together with the new name.
  Rename(blue, "Navy");
  EXPECT_EQ(NameOf(blue), "Navy");
  ASSERT_EQ(list.calls.size(), 2u);
  // The undo step: the swatch as it was, kind 1008 at its place in the full
  // list, and the rename's text.
  const Call& undo = list.calls[0];
  EXPECT_EQ(undo.what, "undo");
  EXPECT_EQ(undo.a, kUndoSwatchRename);
  EXPECT_EQ(undo.b, 2);
  EXPECT_EQ(undo.c, 0);
  EXPECT_EQ(undo.d, 2412);
  EXPECT_EQ(undo.e, 16);
  EXPECT_EQ(undo.paint, "Blue");
  EXPECT_EQ(list.calls[1].what, "uses Blue");
  EXPECT_EQ(list.calls[1].paint, "Navy");
  EXPECT_EQ(list.usesNew, blue);
  EXPECT_EQ(mixers.told, (std::vector<std::string>{"colour Blue -> Navy"}));
  EXPECT_FALSE(widget.field.shown);
  EXPECT_EQ(list.itsRenamingSwatch, nullptr);

  // A gradient tells the gradient mixer; a mixer that does not exist is not told.
  mixers.told.clear();
  mixers.gradientMixer = false;
  Rename(fade, "Dusk");
  EXPECT_EQ(NameOf(fade), "Dusk");
  EXPECT_TRUE(mixers.told.empty());
  mixers.gradientMixer = true;
  Rename(fade, "Dawn");
  EXPECT_EQ(mixers.told, (std::vector<std::string>{"gradient Dusk -> Dawn"}));
}

TEST_F(SwatchRenameTest, ARenameUnderAFilterReachesTheFullList) {
  // "ue" occurs in "Blue" alone, so position 1 of the view is a copy of the swatch at position 2
  // of the full list. The rename has to reach both paints and record 2, not 1.
  list.SetFilter("ue");
  xGradient_or_xColor* shown = list.GetSwatchAt(1);
  ASSERT_EQ(NameOf(shown), "Blue");
  Rename(shown, "Navy");
  // The copy is still read here, so committing must not rebuild the filtered list, although "Navy"
  // no longer matches "ue".
  EXPECT_EQ(NameOf(shown), "Navy");
  EXPECT_EQ(NameOf(blue), "Navy");  // kept once the filter is cleared
  ASSERT_FALSE(list.calls.empty());
  EXPECT_EQ(list.calls[0].b, 2);  // the undo step names the full list's place
  list.SetFilter("");
  EXPECT_EQ(list.VisibleNames(), (std::vector<std::string>{"Red", "Navy", "Fade"}));
}

TEST_F(SwatchRenameTest, NothingWithoutWidgetOrASwatchInTheList) {
  list.itsColorsList = nullptr;
  Rename(red, "X");
  EXPECT_EQ(NameOf(red), "Red");
  EXPECT_TRUE(widget.field.shown);  // nobody closed it
  list.itsColorsList = &widget;
  xGradient_or_xColor stranger;
  // With a widget but a paint outside the list, the commit still closes the field and clears the
  // reference, which would otherwise point at a local after the test.
  Rename(&stranger, "X");
  EXPECT_TRUE(list.calls.empty());
  EXPECT_FALSE(widget.field.shown);
  EXPECT_EQ(list.itsRenamingSwatch, nullptr);
}

TEST_F(SwatchListTest, DefaultsOfTheListAndItsHooks) {
  EXPECT_EQ(list.itsListOptions.ViewType, kSwatchListView);
  EXPECT_EQ(
      list.itsListOptions.OpenOnStart + list.itsListOptions.LastListHeight + list.itsListOptions.IsCollapsed,
      0);
  EXPECT_EQ(list.itsMinimumPaneHeight, 0);
  EXPECT_TRUE(list.itsSwatches->IsThreadSafe());
  EXPECT_TRUE(list.itsFilteredSwatches->IsThreadSafe());
  // The base class can be used by itself: its hooks have default bodies that answer 0 or null.
  XColorsDoc_MixIn plain;
  EXPECT_EQ(plain.GetSwatchPaneHeight(), 0);
  EXPECT_EQ(plain.ReplaceSwatchEverywhere(nullptr, nullptr, 0), 0);
  EXPECT_EQ(plain.CreateContextualPopup(nullptr), nullptr);
  EXPECT_STREQ(plain.GetClassInfo()->name, "XColorsDoc_MixIn");
}

TEST(ControlMetricsTest, SizesAndTheValuesBeforeStartUp) {
  // The version is a global shared with other tests, so it is saved here and put back at the end.
  // The checks between are EXPECTs, which do not return early and skip that.
  const double version = gSystemVersion;
  gSystemVersion = 0;
  EXPECT_EQ(GetSmallGapH(kControlSizeSmall), 3);
  EXPECT_EQ(GetEditTextHeight(kControlSizeRegular), 20);
  EXPECT_EQ(GetEditTextHeight(kControlSizeSmall), 18);
  gSystemVersion = 14.0;
  EXPECT_EQ(GetSmallGapH(kControlSizeSmall), 4);
  // The last row is a size outside the known ones; it gets the regular height of 22.
  const int32_t expected[][2] = {
      {kControlSizeRegular, 22}, {kControlSizeSmall, 19}, {kControlSizeMini, 16}, {7, 22}};
  for (const auto& e : expected) EXPECT_EQ(GetEditTextHeight(e[0]), e[1]) << e[0];
  EXPECT_EQ(GetIconButtonOffset(kControlSizeMini), 3);
  gSystemVersion = version;
}

}  // namespace
