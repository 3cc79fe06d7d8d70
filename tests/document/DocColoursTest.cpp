// The document's colour operations: the swatch commands and their undo
// steps, spot and process conversion with its rounding, removing unused
// swatches, adding the paints in use, dropping a paint on an element (the
// Option and fill-part rules, the name-in-use alert), the used-paint
// queries, a rename through the swatch list reaching the elements, the
// swatch area and the contextual menu.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "colour/ColorObj.h"
#include "colour/Paint.h"
#include "colour/PaintStyle.h"
#include "colour/SwatchWidgets.h"
#include "document/DocColours.h"
#include "document/DocSetup.h"
#include "document/UndoObject.h"
#include "document/DocPanels.h"
#include "element_kinds/Group.h"
#include "element_kinds/RefractionFont.h"
#include "elements/ElementCopy.h"
#include "elements/ElementDifference.h"
#include "foundation/Toolbox.h"
#include "tests/document/DocTestKinds.h"

namespace {

using namespace doc_test;
using Names = std::vector<std::string>;

// A plain global because SetKeyboardStateProvider is handed an ordinary function, which has no
// captures to carry state in. SetUp clears it before each test, and a test that holds Option down
// just sets it before the call.
bool gOptionDown = false;
// Adds the Option bit to whatever modifiers the state already has. With the flag down it leaves
// the state untouched, so a drop sees no Option key.
void OptionKeyState(KeyboardState& state) {
  if (gOptionDown) state.modifiers |= kOptionKeyMask;
}

xCFStringHandler Str(const char* text) {
  xCFStringHandler s;
  s.SetCFString(host::UnicodeString::FromUTF8(text));
  return s;
}

// A nonzero spot makes a spot colour with the ink name "Ink"; zero makes a process colour with no
// name. The tint is written after SetCMYK so that the caller's value stands, whatever the setter
// leaves there. Two spots from this helper share their ink name, so a test that needs two
// different inks must rename one.
xColorObj Cmyk(int32_t spot, double c, double m, double y, double k, double tint = 1) {
  xColorObj colour;
  colour.SetCMYK(spot, spot != 0 ? "Ink" : nullptr, nullptr, c, m, y, k);
  colour.itsTint = tint;
  return colour;
}
xColorObj Rgb(int32_t spot, double r, double g, double b, double tint = 1) {
  xColorObj colour;
  colour.SetRGB(spot, spot != 0 ? "Ink" : nullptr, nullptr, r, g, b);
  colour.itsTint = tint;
  return colour;
}
xColorObj Gray(double level) {
  xColorObj colour;
  colour.SetGray(0, nullptr, nullptr, level);
  return colour;
}

// A null name leaves the paint unnamed, which matters because a dropped paint becomes a swatch
// only when it has a name. Callers often pass a temporary colour that dies at the end of their
// statement, so this relies on SetColor not keeping the address it is given.
std::unique_ptr<xGradient_or_xColor> Paint(const xColorObj& colour, const char* name) {
  auto paint = std::make_unique<xGradient_or_xColor>();
  paint->SetColor(&colour);
  if (name != nullptr) {
    const xCFStringHandler text = Str(name);
    paint->SetName(&text);
  }
  return paint;
}

// A null paint reads as a fresh, unset string, so tests can compare names without checking the
// pointer first.
std::string NameOf(const xGradient_or_xColor* paint) {
  xCFStringHandler name;
  if (paint != nullptr) paint->GetName(&name);
  return Text(name);
}

// Stands in for the mixer windows. The arrays are indexed directly by mixer number, so 0 and 1 are
// the only valid ones. Existing and showing are separate switches because the commands differ:
// storing a paint as a swatch needs the mixer showing, while painting a new element works with one
// that merely exists.
class FakeMixers : public DocColourMixers {
 public:
  bool exists[2] = {false, false};
  bool showing[2] = {false, false};
  std::unique_ptr<xGradient_or_xColor> paint[2];
  std::string name[2];
  bool MixerExists(int32_t mixer) override { return exists[mixer]; }
  bool IsShowingPaint(int32_t mixer) override { return showing[mixer]; }
  void GetPaint(int32_t mixer, xGradient_or_xColor* out) override {
    // With no paint set the output is left exactly as the caller passed it, so a test must fill
    // the slot before it expects a result.
    if (paint[mixer]) out->CopyFrom(paint[mixer].get(), false);
  }
  void GetPaintName(int32_t mixer, xCFStringHandler* out) override {
    const xCFStringHandler text = Str(name[mixer].c_str());
    out->Assign(&text);
  }
  void GetColor(xColorObj* out) override {
    if (paint[kColorMixer] && paint[kColorMixer]->itsColor != nullptr) out->CopyFrom(paint[kColorMixer]->itsColor);
  }
  void FollowSwatch(const xGradient_or_xColor* swatch) override { followed.push_back(swatch); }
  // Keeps the swatch addresses in call order. They are compared by identity, which tells the very
  // swatch from an equal copy.
  std::vector<const xGradient_or_xColor*> followed;
};

class ColoursTest : public LayersDocTest {
 protected:
  // The base SetUp has to run first because the following lines already use doc. The current layer
  // is set here so that every test starts with one layer to put its elements in.
  void SetUp() override {
    LayersDocTest::SetUp();
    doc->keepUndo = true;
    layer = AddLayer();
    doc->SetCurrentLayer(layer);
    gOptionDown = false;
    SetKeyboardStateProvider(OptionKeyState);
  }
  void TearDown() override {
    SetKeyboardStateProvider(nullptr);
    // The mixers a test installs are locals of its body and are gone by the time this runs. The
    // pointer is therefore dropped before the base TearDown, which might otherwise reach them
    // through the document.
    InstallDocColourMixers(nullptr);
    LayersDocTest::TearDown();
  }

  // The list takes over the released swatch and the returned pointer is just borrowed, usable
  // while the swatch exists. Appending straight to the list bypasses the document's commands, so
  // no undo step is recorded and tests can count steps from zero after setting up.
  xGradient_or_xColor* AddSwatch(const xColorObj& colour, const char* name) {
    xGradient_or_xColor* swatch = Paint(colour, name).release();
    doc->itsSwatches->Append(swatch);
    return swatch;
  }
  Names SwatchNames() const {
    Names names;
    // The list counts from 1, so the loop runs up to and including GetCount. The names come back
    // in list order, and the tests rely on that to check where a swatch was put.
    for (int32_t i = 1; i <= doc->itsSwatches->GetCount(); ++i) names.push_back(NameOf(doc->itsSwatches->GetItem(i)));
    return names;
  }
  // A curve painted with the paints (none: left as made) and the paint type.
  XCurve* Painted(XGodFather* in, const xGradient_or_xColor* stroke, const xGradient_or_xColor* fill,
                  PenPaintType type) {
    // A null paint skips its setter and keeps what the new curve came with. The paint type is set
    // last and decides which of the two paints counts: a stroke paint on a curve of type
    // kPaintFill is stored but is not in use.
    XCurve* curve = Add(in);
    if (stroke != nullptr) curve->itsPaintStyle->SetStrokePaint(stroke, true);
    if (fill != nullptr) curve->itsPaintStyle->SetFillPaint(fill, true);
    curve->itsPaintStyle->itsPaintType = type;
    return curve;
  }
  int32_t UndoCount() const { return doc->itsUndoStack->GetCount(); }
  // The newest step has the index GetCount because the stack counts from 1. An empty stack gives
  // null, so a test should check the count or the pointer before reading the step.
  XUndoObject* UndoTop() const { return UndoCount() > 0 ? doc->itsUndoStack->GetItem(UndoCount()) : nullptr; }

  XGodFather* layer = nullptr;
};

// ---------------------------------------------------------------------------
// Spot and process conversion.

TEST_F(ColoursTest, ConvertingToSpotAppliesTheTintAndRoundsByModel) {
  // Each case starts from an empty swatch list and undo stack, converts one swatch that a curve
  // also uses, checks both, then undoes and checks both again. For example, 0.333 at tint 0.5 is
  // 0.1665 and becomes 0.17, while an RGB spot red of 0.2 at tint 0.5 is 1 - 0.8 * 0.5 = 0.6,
  // which is 153/255.
  struct Case {
    const char* what;
    xColorObj colour;
    bool changes;
    ColorModelCode model;
    double expected[4];
  };
  // Expected components worked out by hand: the tint multiplied into CMYK
  // (and into 1 - c for RGB), then whole per cent for CMYK and grey, 1/255
  // for RGB; grey level g becomes black 1 - g.
  const Case cases[] = {
      {"spot at tint 1", Cmyk(1, 0.2, 0.4, 0.6, 0.1), false, kColorModelCMYK, {0.2, 0.4, 0.6, 0.1}},
      {"spot at tint 0.5", Cmyk(1, 0.333, 0.5, 0.777, 0.111, 0.5), true, kColorModelCMYK, {0.17, 0.25, 0.39, 0.06}},
      {"grey process", Gray(0.437), true, kColorModelCMYK, {0, 0, 0, 0.56}},
      {"RGB process", Rgb(0, 0.1234, 0.25, 0.81), true, kColorModelRGB, {31.0 / 255, 64.0 / 255, 207.0 / 255, 1}},
      {"RGB spot at tint 0.5", Rgb(1, 0.2, 0.4, 0.6, 0.5), true, kColorModelRGB,
       {153.0 / 255, 178.0 / 255, 204.0 / 255, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    doc->itsSwatches->DeleteAll();
    doc->ClearUndoStack();
    xGradient_or_xColor* swatch = AddSwatch(c.colour, "Swatch");
    // A separate paint with the same colour and name. The curve is painted from this one and not
    // from the swatch, so the conversion has to recognise users by equal value. It also serves as
    // the reference for the state after undo.
    const auto former = Paint(c.colour, "Swatch");
    XCurve* user = Painted(layer, former.get(), nullptr, kPaintStroke);
    doc->itsSelectedSwatch = swatch;
    doc->ConvertSwatchToSpot();
    // A spot colour at full tint has nothing to convert. The swatch keeps its unrounded components
    // and no step may appear, or the user would have an undo that does nothing.
    if (!c.changes) {
      EXPECT_EQ(UndoCount(), 0);
      EXPECT_TRUE(swatch->IsEqual(former.get(), true));
      delete user;
      continue;
    }
    const xColorObj* spot = swatch->itsColor;
    ASSERT_NE(spot, nullptr);
    EXPECT_EQ(spot->IsSpot(), 1);
    EXPECT_EQ(spot->GetModel(), c.model);
    EXPECT_DOUBLE_EQ(spot->itsTint, 1);
    // RGB has three components, so the fourth expected value in the RGB rows is not compared. The
    // tolerance is far smaller than a rounding step, so an unrounded result fails: 0.437 grey
    // gives 0.563 black, and 0.56 is required.
    for (int i = 0; i < (c.model == kColorModelRGB ? 3 : 4); ++i)
      EXPECT_NEAR(spot->itsComponents[i], c.expected[i], 1e-12) << "component " << i;
    // The ink is named after the swatch. The RGB spot case shows it best, since its colour came in
    // with the ink name "Ink" and must leave with "Swatch".
    EXPECT_EQ(Text(*spot->itsSpotName), "Swatch");
    EXPECT_EQ(NameOf(swatch), "Swatch");
    ASSERT_EQ(UndoCount(), 1);
    EXPECT_EQ(UndoTop()->itsKind, kUndoSwatchValue);
    EXPECT_EQ(UndoTop()->GetExtraInt(2), 1);
    // The element that used the swatch follows it.
    EXPECT_TRUE(user->itsPaintStyle->itsStrokePaint->IsEqual(swatch, true));
    // Undo puts both back.
    doc->Undo();
    EXPECT_TRUE(swatch->IsEqual(former.get(), true));
    EXPECT_TRUE(user->itsPaintStyle->itsStrokePaint->IsEqual(former.get(), true));
    delete user;
  }
  // Every change the conversions opened must be closed again, including in the case that ended
  // early without recording anything.
  EXPECT_FALSE(doc->IsChangeInProgress());
}

// Process conversion applies the tint but keeps full precision, unlike the spot conversion. The
// green of 0.4 at tint 0.5 must come out as 0.7 within 1e-12; rounded to 178/255 it would be about
// 0.698 and fail.
TEST_F(ColoursTest, ConvertingToProcess) {
  // A process swatch stays as it is.
  xGradient_or_xColor* process = AddSwatch(Cmyk(0, 0.1, 0.2, 0.3, 0.4), "P");
  doc->itsSelectedSwatch = process;
  doc->ConvertSwatchToProcess();
  // Although AddSwatch has already run, the count is still zero, so this shows that converting a
  // process swatch adds no step of its own.
  EXPECT_EQ(UndoCount(), 0);
  // A spot colour at a tint: the tint applied, unrounded, no spot name.
  xGradient_or_xColor* spot = AddSwatch(Rgb(1, 0.2, 0.4, 0.6, 0.5), "S");
  doc->itsSelectedSwatch = spot;
  doc->ConvertSwatchToProcess();
  ASSERT_EQ(UndoCount(), 1);
  const xColorObj* colour = spot->itsColor;
  EXPECT_EQ(colour->IsSpot(), 0);
  EXPECT_DOUBLE_EQ(colour->itsTint, 1);
  EXPECT_NEAR(colour->itsComponents[0], 0.6, 1e-12);
  EXPECT_NEAR(colour->itsComponents[1], 0.7, 1e-12);
  EXPECT_NEAR(colour->itsComponents[2], 0.8, 1e-12);
  // A missing name and an empty one both count as no spot name, so the test does not tie the
  // colour to one of the two forms.
  EXPECT_TRUE(colour->itsSpotName == nullptr || colour->itsSpotName->IsEmpty());
  EXPECT_EQ(NameOf(spot), "S");
}

// ---------------------------------------------------------------------------
// Removing and adding swatches.

TEST_F(ColoursTest, RemovingUnusedSwatchesTakesNeighboursAndUndoesAsOneStep) {
  xGradient_or_xColor* a = AddSwatch(Rgb(0, 1, 0, 0), "A");
  AddSwatch(Rgb(0, 0, 1, 0), "B");
  AddSwatch(Rgb(0, 0, 0, 1), "C");
  xGradient_or_xColor* d = AddSwatch(Rgb(0, 1, 1, 0), "D");
  // The type has to paint both fill and stroke. With either one alone, A or D would count as
  // unused and be removed too.
  Painted(layer, a, d, kPaintFillAndStroke);
  doc->RemoveUnusedSwatches();
  EXPECT_EQ(SwatchNames(), (Names{"A", "D"}));
  ASSERT_EQ(UndoCount(), 3);  // two members and the head
  EXPECT_EQ(UndoTop()->itsKind, kUndoSwatchesRemoved);
  // One Undo must bring back both swatches at their old places between A and D, which shows that
  // the head step takes its two members with it.
  doc->Undo();
  EXPECT_EQ(SwatchNames(), (Names{"A", "B", "C", "D"}));
  doc->Redo();
  EXPECT_EQ(SwatchNames(), (Names{"A", "D"}));

  // Nothing unused: no step.
  doc->ClearUndoStack();
  doc->RemoveUnusedSwatches();
  EXPECT_EQ(SwatchNames(), (Names{"A", "D"}));
  EXPECT_EQ(UndoCount(), 0);

  // A hidden element's paint counts; a stroke paint the paint type does not
  // stroke with does not, nor does an equal colour of another name.
  xGradient_or_xColor* hidden = AddSwatch(Rgb(0, 0.1, 0.2, 0.3), "Hidden");
  xGradient_or_xColor* unstroked = AddSwatch(Rgb(0, 0.4, 0.5, 0.6), "Unstroked");
  // This swatch has exactly the red of "A", which the first curve uses. It is still unused,
  // because a paint matches a swatch only when the name agrees as well as the colour.
  AddSwatch(Rgb(0, 1, 0, 0), "A twin");
  Painted(layer, hidden, nullptr, kPaintStroke)->visible = 0;
  Painted(layer, unstroked, d, kPaintFill);
  // The query is checked for each swatch before the removal, so that IsSwatchUsed and
  // RemoveUnusedSwatches are held to the same idea of use. If they drifted apart, the list could
  // offer to keep a swatch that the command deletes.
  for (int32_t i = 1; i <= doc->itsSwatches->GetCount(); ++i)
    EXPECT_EQ(doc->IsSwatchUsed(doc->itsSwatches->GetItem(i), nullptr, 1, 1) != nullptr,
              SwatchNames()[static_cast<size_t>(i - 1)] != "Unstroked" &&
                  SwatchNames()[static_cast<size_t>(i - 1)] != "A twin");
  doc->RemoveUnusedSwatches();
  EXPECT_EQ(SwatchNames(), (Names{"A", "D", "Hidden"}));
}

// The curve's red is a separate paint equal to the swatch in colour and name, so the first call
// finds nothing to add. It must then leave no step and no open change behind.
TEST_F(ColoursTest, AddingUsedPaintsRecordsOnlyWhatChanged) {
  AddSwatch(Rgb(0, 1, 0, 0), "Red");
  const auto red = Paint(Rgb(0, 1, 0, 0), "Red");
  XCurve* curve = Painted(layer, red.get(), nullptr, kPaintStroke);
  doc->AddUsedPaintsToSwatches(0);
  EXPECT_EQ(UndoCount(), 0);
  EXPECT_EQ(SwatchNames(), (Names{"Red"}));
  EXPECT_FALSE(doc->IsChangeInProgress());

  // A named spot colour no swatch has is added (mode 1: spot colours only).
  const auto ink = Paint(Cmyk(1, 0, 1, 0, 0), "Magenta Ink");
  curve->itsPaintStyle->SetFillPaint(ink.get(), true);
  // The fill was stored by the line above but is not in use while the curve only strokes. Without
  // this change of type the ink would not be found.
  curve->itsPaintStyle->itsPaintType = kPaintFillAndStroke;
  doc->AddUsedPaintsToSwatches(1);
  // The new swatch is named after the paint, "Magenta Ink", and not after the colour's ink name,
  // which the helper sets to "Ink". It goes after the existing swatch.
  EXPECT_EQ(SwatchNames(), (Names{"Red", "Magenta Ink"}));
  ASSERT_NE(UndoTop(), nullptr);
  EXPECT_EQ(UndoTop()->itsKind, kUndoColorsReplaced);
  doc->Undo();
  EXPECT_EQ(SwatchNames(), (Names{"Red"}));
  EXPECT_FALSE(doc->IsChangeInProgress());
}

// The steps build on each other: the new swatch becomes the selected one, the copy works on that
// selection, and the delete works on whatever is selected after the copy. Changing the order
// changes what the later commands act on.
TEST_F(ColoursTest, SwatchCommandsRecordTheirSteps) {
  // Without a colour mixer the new swatch is CMYK black.
  doc->NewSwatchFromMixer();
  ASSERT_EQ(doc->itsSwatches->GetCount(), 1);
  xGradient_or_xColor* black = doc->itsSwatches->GetItem(1);
  xColorObj expected;
  expected.SetStandardColor(kPresetCMYKBlack);
  EXPECT_TRUE(black->itsColor->IsEqual(&expected, false));
  EXPECT_EQ(doc->itsSelectedSwatch, black);
  EXPECT_EQ(UndoTop()->itsKind, kUndoSwatchAdded);

  doc->CopySelectedSwatch();
  ASSERT_EQ(doc->itsSwatches->GetCount(), 2);
  EXPECT_EQ(UndoTop()->itsKind, kUndoSwatchAdded);
  doc->DeleteSelectedSwatch();
  EXPECT_EQ(doc->itsSwatches->GetCount(), 1);
  // Deleting must clear the selection as well, since the pointer would otherwise still name a
  // swatch that has left the list.
  EXPECT_EQ(doc->itsSelectedSwatch, nullptr);
  EXPECT_EQ(UndoTop()->itsKind, kUndoSwatchDeleted);
  doc->Undo();
  EXPECT_EQ(doc->itsSwatches->GetCount(), 2);

  // The mixer's paint stored into the swatch of its name: the elements that
  // used the swatch follow, and one step takes both back.
  FakeMixers mixers;
  InstallDocColourMixers(&mixers);
  xGradient_or_xColor* gold = AddSwatch(Rgb(0, 1, 0.8, 0), "Gold");
  const auto oldGold = Paint(Rgb(0, 1, 0.8, 0), "Gold");
  XCurve* user = Painted(layer, gold, nullptr, kPaintStroke);
  mixers.exists[kColorMixer] = mixers.showing[kColorMixer] = true;
  mixers.paint[kColorMixer] = Paint(Rgb(0, 0.9, 0.7, 0.1), nullptr);
  // The mixer's paint itself has no name. The name arrives separately through GetPaintName, and it
  // picks the swatch to overwrite: "Gold" is in the list, so its value is replaced and no second
  // swatch is made.
  mixers.name[kColorMixer] = "Gold";
  doc->StoreMixerPaintAsSwatch(kColorMixer);
  const auto newGold = Paint(Rgb(0, 0.9, 0.7, 0.1), "Gold");
  EXPECT_TRUE(gold->IsEqual(newGold.get(), true));
  EXPECT_TRUE(user->itsPaintStyle->itsStrokePaint->IsEqual(newGold.get(), true));
  EXPECT_EQ(UndoTop()->itsKind, kUndoSwatchValue);
  EXPECT_EQ(UndoTop()->GetExtraInt(3), 1);
  // A single Undo must restore the swatch and the curve together. If the elements had a step of
  // their own, one of the two checks that follow would still see the new gold.
  doc->Undo();
  EXPECT_TRUE(gold->IsEqual(oldGold.get(), true));
  EXPECT_TRUE(user->itsPaintStyle->itsStrokePaint->IsEqual(oldGold.get(), true));
  // A closed mixer stores nothing.
  mixers.showing[kColorMixer] = false;
  // The stack still holds steps from earlier in the test, so the closed mixer is checked against
  // the count just before the call and not against zero.
  const int32_t count = UndoCount();
  doc->StoreMixerPaintAsSwatch(kColorMixer);
  EXPECT_EQ(UndoCount(), count);
}

// A swatch step that came from the mixer (extra 3) makes the mixer follow
// the swatch when it is undone and redone; other swatch steps do not.
TEST_F(ColoursTest, TheMixerFollowsItsOwnUndoneSwatchSteps) {
  FakeMixers mixers;
  InstallDocColourMixers(&mixers);
  xGradient_or_xColor* gold = AddSwatch(Rgb(0, 1, 0.8, 0), "Gold");
  mixers.exists[kColorMixer] = mixers.showing[kColorMixer] = true;
  mixers.paint[kColorMixer] = Paint(Rgb(0, 0.9, 0.7, 0.1), nullptr);
  mixers.name[kColorMixer] = "Gold";
  doc->StoreMixerPaintAsSwatch(kColorMixer);
  // Storing does not send the swatch back to the mixer, which already shows that paint. The first
  // call comes from the undo.
  EXPECT_TRUE(mixers.followed.empty());
  doc->Undo();
  EXPECT_EQ(mixers.followed, std::vector<const xGradient_or_xColor*>{gold});
  // Made a spot colour by the swatch list: the mixer stays as it is.
  mixers.followed.clear();
  doc->itsSelectedSwatch = gold;
  doc->ConvertSwatchToSpot();
  ASSERT_EQ(UndoTop()->itsKind, kUndoSwatchValue);
  // Both steps have the kind kUndoSwatchValue, so extra 3 is what tells them apart: 1 when the
  // mixer stored the paint, 0 here. Without this check the empty list after the undo could come
  // from a wrong step.
  ASSERT_EQ(UndoTop()->GetExtraInt(3), 0);
  doc->Undo();
  EXPECT_TRUE(mixers.followed.empty());
}

// The mixer exists but is not showing, and that is enough here. The paint has a name that no
// swatch has yet, so painting the element also adds the swatch "Sky" and records a step for it.
TEST_F(ColoursTest, ANewElementTakesTheMixerColourAndTheDefaultStrokeWeight) {
  FakeMixers mixers;
  InstallDocColourMixers(&mixers);
  mixers.exists[kColorMixer] = true;
  mixers.paint[kColorMixer] = Paint(Rgb(0, 0, 0.5, 1), "Sky");
  doc->itsDocSetup->itsDefaultStrokeWeight = 0.25;
  XCurve* curve = Add(layer);
  doc->AddColorFromPanel(curve, 1);
  EXPECT_TRUE(curve->itsPaintStyle->itsFillPaint->IsEqual(mixers.paint[kColorMixer].get(), true));
  EXPECT_DOUBLE_EQ(curve->itsPaintStyle->itsThickness, 0.25);
  EXPECT_EQ(SwatchNames(), (Names{"Sky"}));
  EXPECT_EQ(UndoTop()->itsKind, kUndoColorAdded);
  // The name is now taken: no second swatch.
  doc->AddColorFromPanel(Add(layer), 0);
  EXPECT_EQ(SwatchNames(), (Names{"Sky"}));
}

// ---------------------------------------------------------------------------
// Dropping a paint on an element.

TEST_F(ColoursTest, DroppedPaintsFollowTheOptionAndFillPartRules) {
  const auto black = Paint(Cmyk(0, 0, 0, 0, 1), nullptr);
  const auto red = Paint(Rgb(0, 1, 0, 0), nullptr);
  struct Case {
    PenPaintType type;
    int32_t fillPart;
    bool option;
    bool strokeTakes;  // else the fill takes the paint
  };
  const Case cases[] = {
      {kPaintFillAndStroke, 0, false, true},  {kPaintFillAndStroke, 0, true, false},
      {kPaintFillAndStroke, 1, false, false}, {kPaintFillAndStroke, 1, true, false},
      {kPaintStroke, 1, false, true},         {kPaintFill, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " K=" + std::to_string(c.fillPart) + " option " +
                 std::to_string(c.option));
    // Both parts start black, even the one the type does not paint. The two comparisons with red
    // then show that the right part changed and that the other was left alone.
    XCurve* curve = Painted(layer, black.get(), black.get(), c.type);
    gOptionDown = c.option;
    const size_t steps = doc->undoSteps.size();
    EXPECT_NE(doc->ReplaceSwatchEverywhere(red.get(), curve, c.fillPart), 0);
    EXPECT_EQ(curve->itsPaintStyle->itsStrokePaint->IsEqual(red.get(), true), c.strokeTakes);
    EXPECT_EQ(curve->itsPaintStyle->itsFillPaint->IsEqual(red.get(), true), !c.strokeTakes);
    ASSERT_EQ(doc->undoSteps.size(), steps + 1);
    EXPECT_EQ(doc->undoSteps.back().kind, kUndoParameters);
    // The same paint again changes nothing and records nothing.
    EXPECT_EQ(doc->ReplaceSwatchEverywhere(red.get(), curve, c.fillPart), 0);
    EXPECT_EQ(doc->undoSteps.size(), steps + 1);
  }
  EXPECT_FALSE(doc->IsChangeInProgress());
  // Unnamed paints add no swatch.
  EXPECT_EQ(doc->itsSwatches->GetCount(), 0);
}

// Two drops on the same pair: one on the member, which must go to its fill, and one on the group,
// which must reach the stroke that the members share. The order matters, because the member's own
// stroke is checked as still black before the group's turns red.
TEST_F(ColoursTest, AGroupThatSharesItsStrokeColourTakesTheDropForItsMembers) {
  const auto black = Paint(Cmyk(0, 0, 0, 0, 1), nullptr);
  const auto red = Paint(Rgb(0, 1, 0, 0), nullptr);
  auto* group = Add<XGroupObject>(layer);
  group->GroupHasSameStrokeColor = 1;
  group->itsPaintStyle->itsPaintType = kPaintNothing;
  group->itsPaintStyle->SetStrokePaint(black.get(), true);
  XCurve* member = AddIn(layer, group);
  member->itsPaintStyle->SetStrokePaint(black.get(), true);
  member->itsPaintStyle->SetFillPaint(black.get(), true);
  member->itsPaintStyle->itsPaintType = kPaintFillAndStroke;

  // The member's stroke is the group's: a drop on its stroke paints its fill.
  EXPECT_NE(doc->ReplaceSwatchEverywhere(red.get(), member, 0), 0);
  EXPECT_TRUE(member->itsPaintStyle->itsFillPaint->IsEqual(red.get(), true));
  EXPECT_TRUE(member->itsPaintStyle->itsStrokePaint->IsEqual(black.get(), true));
  // A drop on the group paints the shared stroke, though the group itself
  // paints nothing; every member shows it.
  EXPECT_NE(doc->ReplaceSwatchEverywhere(red.get(), group, 0), 0);
  EXPECT_TRUE(group->itsPaintStyle->itsStrokePaint->IsEqual(red.get(), true));
  xPaintStyleObject drawn;
  // The drawn style is asked for because the member's own stroke paint does not tell what it
  // shows. With the shared stroke flag set, the effective stroke comes from the group.
  member->GetEffectivePaintStyle(&drawn);
  EXPECT_TRUE(drawn.itsStrokePaint->IsEqual(red.get(), true));
  // The paint panels show the group's stroke swatch.
  xGradient_or_xColor* swatch = AddSwatch(Rgb(0, 1, 0, 0), nullptr);
  // The group's paint type is kPaintNothing, yet its stroke paint is looked up among the swatches,
  // since it is the one the members show. The swatch is unnamed, as is the dropped red, so the two
  // match.
  doc->UpdatePaintPanels(group);
  EXPECT_EQ(doc->itsSelectedSwatch, swatch);
  EXPECT_FALSE(doc->IsChangeInProgress());
}

// A return of 0 means that no element was painted, not that the document stayed the same. In the
// second part the call returns 0 and still leaves a new swatch with a step of its own.
TEST_F(ColoursTest, DropsThatChangeNothing) {
  const auto named = Paint(Rgb(0, 0, 1, 0), "Leaf");
  // A contextual click with nothing selected.
  EXPECT_EQ(doc->ReplaceSwatchEverywhere(named.get(), nullptr, 0), 0);
  EXPECT_EQ(UndoCount(), 0);
  // A drop on an element of a locked layer: the paint still becomes a swatch.
  const auto black = Paint(Cmyk(0, 0, 0, 0, 1), nullptr);
  XCurve* curve = Painted(layer, black.get(), nullptr, kPaintStroke);
  // The layer is locked after the curve has been added and painted, so the drop is the first thing
  // to meet the lock.
  layer->SetLayerEnabled(0);
  EXPECT_EQ(doc->ReplaceSwatchEverywhere(named.get(), curve, 0), 0);
  EXPECT_EQ(SwatchNames(), (Names{"Leaf"}));
  ASSERT_EQ(UndoCount(), 1);
  EXPECT_EQ(UndoTop()->itsKind, kUndoSwatchAdded);
  EXPECT_TRUE(curve->itsPaintStyle->itsStrokePaint->IsEqual(black.get(), true));
  EXPECT_FALSE(doc->IsChangeInProgress());
}

// The swatch is red and the dropped paint blue under the same name, so the paint can neither reuse
// the swatch nor be added as it is. The answers are queued ahead because the alert asks for one
// during the call.
TEST_F(ColoursTest, ADroppedPaintWhoseNameIsTakenIsOfferedTheNextFreeName) {
  AddSwatch(Rgb(0, 1, 0, 0), "base");
  const auto other = Paint(Rgb(0, 0, 0, 1), "base");
  const auto black = Paint(Cmyk(0, 0, 0, 0, 1), nullptr);
  XCurve* curve = Painted(layer, black.get(), nullptr, kPaintStroke);
  // Declined: nothing changes.
  platform.QueueAlertAnswer(2);
  EXPECT_EQ(doc->ReplaceSwatchEverywhere(other.get(), curve, 0), 0);
  EXPECT_EQ(platform.Alerts().size(), 1u);
  EXPECT_EQ(SwatchNames(), (Names{"base"}));
  // Declining must stop the whole drop: neither the swatch list nor the curve's paint may be half
  // changed, so no step exists.
  EXPECT_EQ(UndoCount(), 0);
  // Accepted: the paint comes in under the proposal and is applied.
  platform.QueueAlertAnswer(1);
  EXPECT_NE(doc->ReplaceSwatchEverywhere(other.get(), curve, 0), 0);
  // No swatch is selected: the new one goes last.
  EXPECT_EQ(SwatchNames(), (Names{"base", "base 2"}));
  // The curve has to carry the new name too. Had it kept "base" with the blue colour, it would not
  // match its own swatch and the swatch would count as unused.
  EXPECT_EQ(NameOf(curve->itsPaintStyle->itsStrokePaint), "base 2");
}

// ---------------------------------------------------------------------------
// Used paints.

TEST_F(ColoursTest, HiddenLayersAndTheUsedColourQueries) {
  const auto spotA = Paint(Cmyk(1, 1, 0, 0, 0), nullptr);
  xColorObj inkB = Cmyk(1, 0, 0, 1, 0);
  // Cmyk names every spot "Ink", so without another ink name the two spots would not be clearly
  // separate inks and the expected count of 2 would mean nothing.
  inkB.SetSpotNameC("Other");
  const auto spotB = Paint(inkB, nullptr);
  const auto cyan = Paint(Cmyk(0, 1, 0, 0, 0), nullptr);
  const auto black = Paint(Cmyk(0, 0, 0, 0, 1), nullptr);
  Painted(layer, spotA.get(), cyan.get(), kPaintFillAndStroke);
  XGodFather* hidden = AddLayer();
  hidden->SetLayerVisible(0);
  Painted(hidden, spotB.get(), black.get(), kPaintFillAndStroke);

  // The cyan plate comes from the process fill; the spot stroke, though built from full cyan, goes
  // on its own ink. The black fill lies on the hidden layer, so a count that included it would
  // show a second plate.
  EXPECT_EQ(doc->GetUsedProcessPlates(), kPlateCyan);
  for (bool include : {false, true}) {
    SCOPED_TRACE(include);
    DocumentShellServices shell;
    // The plus sign turns each captureless lambda into a plain function pointer. The two lambdas
    // have different types, and the conditional needs one common type.
    shell.IncludeInvisibleLayers = include ? +[] { return true; } : +[] { return false; };
    InstallDocumentShellServices(shell);
    CPtrArray<xColorObj> spots(10, true);
    doc->CollectUsedSpotColors(&spots, 1, 0);
    EXPECT_EQ(spots.GetCount(), include ? 2 : 1);
    spots.DeleteAll();
    // The plates never count a hidden layer.
    EXPECT_EQ(doc->GetUsedProcessPlates(), kPlateCyan);
  }
  // Every layer, or the visible ones, and the search after an element.
  EXPECT_NE(doc->IsSwatchUsed(spotB.get(), nullptr, 1, 1), nullptr);
  // The shell services still answer true from the last pass of the loop, yet the hidden layer is
  // left out: the third argument decides for this query.
  EXPECT_EQ(doc->IsSwatchUsed(spotB.get(), nullptr, 0, 1), nullptr);
  XElement* first = doc->IsSwatchUsed(cyan.get(), nullptr, 1, 1);
  ASSERT_NE(first, nullptr);
  // Passing an element makes the search go on after it. The cyan has one user, so the second
  // search finds nothing; a loop over all users ends in the same way.
  EXPECT_EQ(doc->IsSwatchUsed(cyan.get(), first, 1, 1), nullptr);
}

// ---------------------------------------------------------------------------
// Where the swatch list meets the document: a rename.

class FakeNameField : public SwatchNameField {
 public:
  std::string text;
  void GetText(xCFStringHandler* out) const override {
    const xCFStringHandler s = Str(text.c_str());
    out->Assign(&s);
  }
  void SetText(const xCFStringHandler* t) override { text = Text(*t); }
  void Show() override {}
  void Hide() override {}
  void PlaceWithButton(int32_t, int32_t, bool) override {}
  void ResizeWidthBy(int32_t, bool) override {}
  // The field always claims the keyboard target, so a rename is committed as if the user were
  // still typing in it.
  bool IsTarget() const override { return true; }
  void TakeTarget() override {}
};
class FakeListWidget : public SwatchListWidget {
 public:
  FakeNameField field;
  SwatchNameField* GetNameField() override { return &field; }
};

// The swatch is the stroke of one curve and the fill of another, and each curve also carries a
// second paint. The rename must reach both uses and leave "Other" alone.
TEST_F(ColoursTest, ARenameReachesEveryUserAndItsUndoPutsEverythingBack) {
  xGradient_or_xColor* swatch = AddSwatch(Rgb(0, 0.2, 0.3, 0.4), "Old");
  const auto other = Paint(Rgb(0, 0.5, 0.5, 0.5), "Other");
  XCurve* a = Painted(layer, swatch, other.get(), kPaintFillAndStroke);
  XCurve* b = Painted(layer, other.get(), swatch, kPaintFill);
  // Copies the parameters and the style into a detached curve, so that the later changes to the
  // document cannot touch it.
  auto snapshot = [](const XElement* e) {
    auto copy = std::make_unique<XCurve>();
    copy->CopyParametersFrom(e, kCopyParametersOnly);
    copy->CopyStyleFrom(e);
    return copy;
  };
  auto same = [](const XElement* x, const XElement* y) {
    ElementDifference report{};
    return x->CompareParameters(y, &report);
  };
  const auto beforeA = snapshot(a);
  const auto beforeB = snapshot(b);

  FakeListWidget widget;
  doc->itsColorsList = &widget;
  // The test sets up the state of a rename in progress by hand: the widget that holds the typed
  // text and the swatch being renamed. CommitSwatchRename reads both.
  doc->itsRenamingSwatch = swatch;
  widget.field.text = "New";
  doc->CommitSwatchRename();
  // The widget is a local, so the document must not keep its address. The undo and redo that
  // follow therefore also run without a swatch list.
  doc->itsColorsList = nullptr;
  EXPECT_EQ(NameOf(swatch), "New");
  EXPECT_EQ(NameOf(a->itsPaintStyle->itsStrokePaint), "New");
  EXPECT_EQ(NameOf(b->itsPaintStyle->itsFillPaint), "New");
  EXPECT_EQ(NameOf(a->itsPaintStyle->itsFillPaint), "Other");
  ASSERT_EQ(UndoTop()->itsKind, kUndoSwatchValue);

  doc->Undo();
  EXPECT_EQ(NameOf(swatch), "Old");
  EXPECT_TRUE(same(a, beforeA.get()));
  EXPECT_TRUE(same(b, beforeB.get()));
  // The paints are compared directly as well, name included, so the old name must be back on the
  // elements and not just on the swatch.
  EXPECT_TRUE(a->itsPaintStyle->itsStrokePaint->IsEqual(beforeA->itsPaintStyle->itsStrokePaint, true));
  EXPECT_TRUE(b->itsPaintStyle->itsFillPaint->IsEqual(beforeB->itsPaintStyle->itsFillPaint, true));
  doc->Redo();
  EXPECT_EQ(NameOf(b->itsPaintStyle->itsFillPaint), "New");

  // A name in use is refused through the alert.
  AddSwatch(Rgb(0, 1, 1, 1), "Taken");
  doc->itsColorsList = &widget;
  doc->itsRenamingSwatch = swatch;
  widget.field.text = "Taken";
  const size_t alerts = platform.Alerts().size();
  doc->CommitSwatchRename();
  doc->itsColorsList = nullptr;
  EXPECT_EQ(platform.Alerts().size(), alerts + 1);
  // The refused name changes nothing: the swatch keeps "New" from the redo, so "Taken" still
  // belongs to one swatch.
  EXPECT_EQ(NameOf(swatch), "New");
}

// ---------------------------------------------------------------------------
// The swatch area and the contextual menu.

class FakeSwatchArea : public DocSwatchAreaSide {
 public:
  bool present = true;
  SwatchAreaMetrics metrics;
  std::vector<int32_t> moves;
  // When the area is absent the output is left untouched and false is returned, so the caller must
  // look at the result before it uses the metrics.
  bool GetSwatchArea(XDoc*, SwatchAreaMetrics* out) override {
    if (present) *out = metrics;
    return present;
  }
  void MoveSwatchArea(XDoc*, int32_t d) override { moves.push_back(d); }
};

// The height is the difference of the first two metrics, 600 - 400 = 200. The moves are signed:
// positive shrinks the area, as in the collapse by 170, and negative enlarges it, as in the two
// expansions.
TEST_F(ColoursTest, TheSwatchAreaMovesToItsRememberedHeightOrItsMinimum) {
  FakeSwatchArea area;
  area.present = false;
  InstallDocSwatchAreaSide(&area);
  EXPECT_EQ(doc->GetSwatchPaneHeight(), 0);
  doc->OnSwatchPaneCollapsed();
  // Without an area there is nothing to measure, so the height is 0 and a collapse asks for no
  // move.
  EXPECT_TRUE(area.moves.empty());

  area.present = true;
  area.metrics = {600, 400, 380, 100};
  doc->itsMinimumPaneHeight = 30;
  EXPECT_EQ(doc->GetSwatchPaneHeight(), 200);
  // Collapsed: the area keeps only its minimum, 600 - (30 + 400).
  doc->OnSwatchPaneCollapsed();
  // Expanded to the remembered 300: min(600 - 700, 600 - 430) = -100.
  doc->itsListOptions.LastListHeight = 300;
  doc->OnSwatchPaneExpanded();
  // The layers list keeps its minimum: max(-400, 100 - 380) = -280.
  doc->itsListOptions.LastListHeight = 700;
  doc->OnSwatchPaneExpanded();
  // Nothing remembered: nothing moves.
  doc->itsListOptions.LastListHeight = 0;
  doc->OnSwatchPaneExpanded();
  EXPECT_EQ(area.moves, (std::vector<int32_t>{170, -100, -280}));
  // The shared TearDown does not take this side out, so the test does it itself while the local
  // area still exists.
  InstallDocSwatchAreaSide(nullptr);
}

// One object plays both the menu builder and the action pop-up, so a single test can see the items
// that were filled in and the commands that were turned off.
class FakeMenus : public DocSwatchMenuSide, public SwatchCommandMenu {
 public:
  std::vector<SwatchMenuItem> filled;
  std::vector<int32_t> disabled;
  XContextualPopupPane* MakeContextualPopup(CPane*, int32_t id) override {
    // The pop-up is a token, not a real pane. The fake just hands it out and ignores it when it
    // comes back, so it must not be dereferenced.
    return id == kSwatchContextPopupId ? Token<XContextualPopupPane>(3) : nullptr;
  }
  void FillContextMenu(XContextualPopupPane*, const std::vector<SwatchMenuItem>& items) override { filled = items; }
  void EnableMenuCommand(int32_t command, bool enabled) override {
    if (!enabled) disabled.push_back(command);
  }
  void CheckMenuCommand(int32_t) override {}
  void UncheckMenuCommand(int32_t) override {}
  void SetMenuItemTitleFromResource(int32_t, int32_t, int32_t) override {}
  void SetMenuItemTitle(int32_t, const xCFStringHandler*) override {}
};

TEST_F(ColoursTest, TheContextualMenuIsBuiltThroughTheMenuSide) {
  FakeMenus menus;
  // With no menu side installed there is nobody to make the pop-up, and the call gives null.
  EXPECT_EQ(doc->CreateContextualPopup(nullptr), nullptr);
  InstallDocSwatchMenuSide(&menus);
  XContextualPopupPane* popup = doc->CreateContextualPopup(nullptr);
  ASSERT_NE(popup, nullptr);
  // Without the action pop-up there are no titles: nothing is built.
  doc->BuildSwatchContextMenu(popup);
  EXPECT_TRUE(menus.filled.empty());
  doc->itsActionsPopup = &menus;
  doc->BuildSwatchContextMenu(popup);
  EXPECT_EQ(menus.filled.size(), 10u);
  // No swatch is selected, so the four commands that need one are disabled. They are the same four
  // that make up the menu for a selected swatch in the next test.
  EXPECT_EQ(menus.disabled, (std::vector<int32_t>{604, 605, 615, 616}));
  // Both pointers lead to the same local object, so both are cleared before it goes out of scope.
  doc->itsActionsPopup = nullptr;
  InstallDocSwatchMenuSide(nullptr);
}

// The lambda builds the list anew on each call, so the same expression follows the document as
// swatches, users and the selection change. Without a selected swatch the long menu appears; with
// one, a short menu of four commands takes its place.
TEST_F(ColoursTest, TheContextualMenuFollowsTheSelectedSwatch) {
  auto commands = [&] {
    std::vector<std::pair<int32_t, bool>> out;
    for (const SwatchMenuItem& item : GetSwatchContextMenuItems(doc.get())) out.emplace_back(item.command, item.enabled);
    return out;
  };
  using Items = std::vector<std::pair<int32_t, bool>>;
  EXPECT_EQ(commands(), (Items{{603, true}, {0, false}, {614, false}, {0, false}, {609, false}, {610, false},
                               {618, false}, {608, false}, {0, false}, {4203, true}}));
  xGradient_or_xColor* swatch = AddSwatch(Rgb(0, 1, 0, 0), "Red");
  XCurve* a = Painted(layer, swatch, nullptr, kPaintStroke);
  XCurve* b = Painted(layer, swatch, nullptr, kPaintStroke);
  EXPECT_EQ(commands(), (Items{{603, true}, {0, false}, {614, true}, {0, false}, {609, true}, {610, true},
                               {618, true}, {608, true}, {0, false}, {4203, true}}));
  doc->itsSelectedSwatch = swatch;
  // The first user is selected: only the next one can be shown.
  doc->SelectOnly(a);
  EXPECT_EQ(commands(), (Items{{604, true}, {605, true}, {0, false}, {615, false}, {616, true}}));
  // The mirror of the case above: the second curve is the last user, so command 616 has nowhere to
  // go and 615 leads back to the first.
  doc->SelectOnly(b);
  EXPECT_EQ(commands(), (Items{{604, true}, {605, true}, {0, false}, {615, true}, {616, false}}));
}

// ---------------------------------------------------------------------------
// The chosen refraction-font stripe.

// The tool windows' side with the refraction-font window open on a stripe.
struct ChosenStripeWindows : DocToolWindowsSide {
  bool IsRefractionFontWindowOpen() override { return open; }
  int32_t GetChosenStripe() override { return chosen; }
  void ChooseStripe(int32_t number) override { shown.push_back(number); }
  bool IsScreeningExpertOpen() override { return false; }
  int32_t GetChosenDotType() override { return 0; }
  void ShowDotTypeEntry(int32_t) override {}
  bool open = true;
  int32_t chosen = 2;
  std::vector<int32_t> shown;
};

// A stripe takes the drop only while the window is open and the stripe has a colour of its own,
// that is, when its override value is 1 or 3. A value of 2 covers the width alone, so the drop
// goes on to the font's pen. When both sides have a colour, Option chooses the inner one.
TEST_F(ColoursTest, AChosenStripeWithAColourOfItsOwnTakesTheDropAndShowsItsSwatch) {
  struct Case {
    const char* what;
    int32_t outer, inner, activeIn;
    bool open, option;
    int32_t takes;  // 1 outer, 2 inner, 0 the font's pen
  };
  const Case cases[] = {
      {"outer paint", 1, 0, 0, true, false, 1},
      {"outer width and paint", 3, 0, 0, true, false, 1},
      {"inner paint only", 0, 3, 1, true, false, 2},
      {"both, Option held", 1, 1, 1, true, true, 2},
      {"width only: the pen", 2, 2, 1, true, false, 0},
      {"window closed: the pen", 1, 1, 1, false, false, 0},
  };
  ChosenStripeWindows windows;
  InstallDocToolWindowsSide(&windows);
  const auto black = Paint(Cmyk(0, 0, 0, 0, 1), nullptr);
  const auto red = Paint(Rgb(0, 1, 0, 0), nullptr);
  xGradient_or_xColor* blue = AddSwatch(Rgb(0, 0, 0, 1), "Blue");
  xGradient_or_xColor* green = AddSwatch(Rgb(0, 0, 1, 0), "Green");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* font = Add<XRefractionFontObject>(layer);
    font->itsPaintStyle->SetStrokePaint(black.get(), true);
    font->itsPaintStyle->itsPaintType = kPaintStroke;
    // The append gives the font a stripe number 2, the one the fake window reports as chosen.
    font->itsStripes->Append(new XRefractionFontStripe());
    XRefractionFontStripe* s = font->GetStripe(2);
    s->StrokeOverride = c.outer;
    s->StrokeOverride_In = c.inner;
    s->IsActive_In = c.activeIn;
    // Each side gets the paint of its own swatch, so the selected swatch afterwards tells which
    // side the panels read.
    s->StrokeColor->CopyFrom(blue, false);
    s->StrokeColor_In->CopyFrom(green, false);
    windows.open = c.open;
    windows.shown.clear();
    doc->SelectOnly(font);

    // The panels show the stripe's own colour (outer first).
    doc->UpdatePaintPanels(font);
    // The panels are updated before Option goes down and prefer the outer colour. In the case with
    // both colours they therefore show blue, although the drop that follows goes to the inner,
    // green side.
    const xGradient_or_xColor* panel = c.takes == 0 ? nullptr : c.outer == 1 || c.outer == 3 ? blue : green;
    EXPECT_EQ(doc->itsSelectedSwatch, panel);  // (no swatch is the pen's black)

    gOptionDown = c.option;
    const int32_t steps = UndoCount();
    // No element is passed, so the drop works on the selected font. This is the route a contextual
    // click takes, and it is why SelectOnly is called first.
    EXPECT_NE(doc->ReplaceSwatchEverywhere(red.get(), nullptr, 0), 0);
    gOptionDown = false;
    EXPECT_EQ(UndoCount(), steps + 1);
    // The three checks together show that exactly one place turned red; a drop that painted the
    // stripe and the pen as well would fail.
    EXPECT_EQ(s->StrokeColor->IsEqual(red.get(), true), c.takes == 1);
    EXPECT_EQ(s->StrokeColor_In->IsEqual(red.get(), true), c.takes == 2);
    EXPECT_EQ(font->itsPaintStyle->itsStrokePaint->IsEqual(red.get(), true), c.takes == 0);
    // The window shows the stripe that took it.
    EXPECT_EQ(windows.shown, c.takes != 0 ? std::vector<int32_t>{2} : std::vector<int32_t>{});
    EXPECT_FALSE(doc->IsChangeInProgress());
  }
  // The windows object is a local of this test and TearDown does not remove it, so it is taken out
  // here.
  InstallDocToolWindowsSide(nullptr);
}

}  // namespace
