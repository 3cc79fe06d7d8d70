// Creating texts, line sets, refraction fonts and screen objects by command
// and with the canvas's tools: the current layer they need, the paint side
// and the fixed pen widths, the undo step of a command, none for a tool, and
// a centre at the point with no size for the element's own tool.
#include <gtest/gtest.h>

#include "colour/Paint.h"
#include "colour/PaintStyle.h"
#include "document/DocSetup.h"
#include "document/UndoObject.h"
#include "element_kinds/TextOnCurve.h"
#include "elements/Base.h"
#include "tests/document/DocTestKinds.h"

namespace {

using doc_test::LayersDocTest;

// Points in a millimetre (72 points to the inch of 25.4 mm).
constexpr double kPointsPerMillimetre = 72.0 / 25.4;

class KindCreationTest : public LayersDocTest {
 protected:
  // A null paint counts as not black, so an element made without a paint fails the expectation
  // instead of crashing the test. The black is built afresh for each call and compared by value,
  // not by address.
  static bool IsBlack(const xGradient_or_xColor* paint) {
    xGradient_or_xColor black;
    black.SetStandardColor(kPresetCMYKBlack);
    return paint != nullptr && paint->IsEqual(&black, true);
  }
};

// One command and what it must leave behind. The member pointer is called as ((*doc).*row.make)(),
// on the document itself rather than on the pointer that holds it.
struct CommandRow {
  int32_t (XDoc::*make)();
  ElementTypeCode kind;
  int32_t stepName;
  bool fill;              // the paint goes to the fill (texts), else the stroke
  double penMillimetres;  // 0: the set-up's default weight
};

// Only the text takes the set-up's weight. The others have a fixed pen: 0.1 mm is 0.1 * 72 / 25.4,
// about 0.283 points, and 0.055 mm about 0.156.
const CommandRow kCommands[] = {
    {&XDoc::NewTextObject, kKindText, 94, true, 0},
    {&XDoc::NewLineSet, kKindLinesSet, 109, false, 0.1},
    {&XDoc::NewRefractionFont, kKindRefractionFont, 112, false, 0.055},
    {&XDoc::NewScreenObject, kKindScreenObject, 119, false, 0.1},
};

TEST_F(KindCreationTest, CommandsNeedACurrentLayerAndRecordTheirStep) {
  for (const CommandRow& row : kCommands) {
    SCOPED_TRACE(row.kind);
    EXPECT_EQ(((*doc).*row.make)(), 0);
  }
  EXPECT_EQ(doc->NewTextOnCurve(), 0);  // no primary selection
  // A refused command must leave no trace, neither an undo step nor a selection.
  EXPECT_TRUE(doc->undoSteps.empty());
  EXPECT_EQ(doc->GetFirstSelected(), nullptr);

  XGodFather* layer = AddLayer();
  doc->SetCurrentLayer(layer);
  // Unlike both fixed pens in points, so a kind that took its weight from the wrong source would
  // show up.
  doc->itsDocSetup->itsDefaultStrokeWeight = 0.7;
  for (const CommandRow& row : kCommands) {
    SCOPED_TRACE(row.kind);
    // Emptied for each row, so that size 1 and index 0 below speak of this row's command alone.
    doc->undoSteps.clear();
    ASSERT_EQ(((*doc).*row.make)(), 1);
    // The command returns just a success number; the new element is reached through the selection
    // it leaves.
    XElement* made = doc->GetFirstSelected();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->TypeC, row.kind);
    EXPECT_EQ(made->itsAncestor, layer);
    EXPECT_TRUE(made->IsInLayerChain());
    ASSERT_NE(made->itsPaintStyle, nullptr);
    EXPECT_TRUE(IsBlack(row.fill ? made->itsPaintStyle->itsFillPaint : made->itsPaintStyle->itsStrokePaint));
    const double pen = row.penMillimetres > 0 ? row.penMillimetres * kPointsPerMillimetre : 0.7;
    EXPECT_NEAR(made->itsPaintStyle->itsThickness, pen, 1e-12);
    ASSERT_EQ(doc->undoSteps.size(), 1u);
    EXPECT_EQ(doc->undoSteps[0].kind, kUndoElementCreated);
    EXPECT_EQ(doc->undoSteps[0].nameList, kUndoStepNames);
    EXPECT_EQ(doc->undoSteps[0].nameItem, row.stepName);
    EXPECT_EQ(doc->undoSteps[0].element, made);
  }
}

TEST_F(KindCreationTest, ATextOnACurveStandsOnThePrimarySelectionWithAnEditableSecond) {
  XGodFather* layer = AddLayer();
  XGodFather* locked = AddLayer();
  doc->SetCurrentLayer(layer);
  XBase* first = Add<XBase>(layer);
  XBase* second = Add<XBase>(layer);
  XBase* onLocked = Add<XBase>(locked);
  // Locked after its element is in place, so the element can be selected but not edited.
  locked->SetLayerEnabled(0);

  doc->SelectOnly(first);
  doc->AddToSelection(onLocked);
  ASSERT_EQ(doc->NewTextOnCurve(), 1);
  XElement* text = doc->GetFirstSelected();
  ASSERT_NE(dynamic_cast<XTextOnCurve*>(text), nullptr);
  EXPECT_EQ(text->TypeC, kKindTextOnCurve);
  EXPECT_EQ(text->itsAncestor, first);
  // The locked second element is passed over, and the command still succeeds on the primary one
  // alone.
  EXPECT_EQ(text->itsAncestor2, nullptr);
  EXPECT_TRUE(IsBlack(text->itsPaintStyle->itsFillPaint));
  // Steps are not cleared between the calls here, so the newest one is read from the back.
  EXPECT_EQ(doc->undoSteps.back().nameItem, 97);

  doc->SelectOnly(first);
  doc->AddToSelection(second);
  ASSERT_EQ(doc->NewTextOnCurve(), 1);
  text = doc->GetFirstSelected();
  EXPECT_EQ(text->itsAncestor, first);
  EXPECT_EQ(text->itsAncestor2, second);
}

// Here the creator returns the element itself, so a refusal is a null pointer and not a 0.
struct ToolRow {
  XElement* (XDoc::*make)(XGCanvasTool, double, double);
  XGCanvasTool tool;
  ElementTypeCode kind;
  double penMillimetres;
};

const ToolRow kTools[] = {
    {&XDoc::CreateLineSetInRect, 41, kKindLinesSet, 0.1},
    {&XDoc::CreateRefractionFontInRect, 42, kKindRefractionFont, 0.055},
    {&XDoc::CreateScreenObjectInRect, 43, kKindScreenObject, 0.1},
};

TEST_F(KindCreationTest, CanvasToolsCentreTheirKindsAtThePointWithNoSizeAndNoUndoStep) {
  XGodFather* layer = AddLayer();
  doc->SetCurrentLayer(layer);
  for (const ToolRow& row : kTools) {
    SCOPED_TRACE(row.tool);
    // Two different values, neither of them 0, tell the given point from the default centre and x
    // from y.
    XElement* made = ((*doc).*row.make)(row.tool, 10, -5);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->TypeC, row.kind);
    EXPECT_EQ(made->itsAncestor, layer);
    EXPECT_EQ(doc->GetFirstSelected(), made);
    EXPECT_EQ(made->CenterX, 10);
    EXPECT_EQ(made->CenterY, -5);
    EXPECT_EQ(made->Width, 0);
    EXPECT_EQ(made->Height, 0);
    EXPECT_TRUE(IsBlack(made->itsPaintStyle->itsStrokePaint));
    EXPECT_NEAR(made->itsPaintStyle->itsThickness, row.penMillimetres * kPointsPerMillimetre, 1e-12);
    // Another tool leaves the defaults (a box of 100 at the origin).
    XElement* other = ((*doc).*row.make)(12, 10, -5);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->TypeC, row.kind);
    EXPECT_EQ(other->CenterX, 0);
    EXPECT_EQ(other->Width, 100);
  }
  // Covers both calls of each row, with the element's own tool and with the other one.
  EXPECT_TRUE(doc->undoSteps.empty());
}

TEST_F(KindCreationTest, CanvasToolsMakeNothingWithoutAnUnlockedLayer) {
  for (const ToolRow& row : kTools) EXPECT_EQ(((*doc).*row.make)(row.tool, 0, 0), nullptr);
  XGodFather* layer = AddLayer();
  doc->SetCurrentLayer(layer);
  // The layer is still current, so this second round fails on the lock alone.
  layer->SetLayerEnabled(0);
  for (const ToolRow& row : kTools) EXPECT_EQ(((*doc).*row.make)(row.tool, 0, 0), nullptr);
  // Checked on the chain and the selection too, since a null result alone would not show an
  // element left in the layer.
  EXPECT_EQ(layer->itsNextDrawn, nullptr);
  EXPECT_EQ(doc->GetFirstSelected(), nullptr);
}

}  // namespace
