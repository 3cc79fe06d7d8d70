// Screen objects in the document: the enabled paints of their dot types
// become swatches beside the element's own, a swatch finds the screen that
// uses it, and showing that screen for the swatch picks the dot type whose
// colour it is; the chosen dot type of the screening expert.
#include <gtest/gtest.h>

#include <vector>

#include "colour/ColorObj.h"
#include "colour/Paint.h"
#include "colour/PaintStyle.h"
#include "images/ScreenObject.h"
#include "tests/document/DocTestKinds.h"

namespace {

using namespace doc_test;

void SetRGB(xGradient_or_xColor* paint, double r, double g, double b) {
  xColorObj colour;
  colour.SetRGB(0, nullptr, nullptr, r, g, b);
  paint->SetColor(&colour);
}

class ScreenDotTypeLinksTest : public LayersDocTest {
 protected:
  void SetUp() override {
    LayersDocTest::SetUp();
    layer = AddLayer();
    curve = Add(layer);
    curve->itsPaintStyle->itsPaintType = kPaintNothing;
    screen = Add<XScreenObject>(layer);
    screen->itsPaintStyle->itsPaintType = kPaintNothing;
    screen->itsDotTypes.push_back(std::make_unique<XScreenDotType>());
    screen->itsDotTypes.push_back(std::make_unique<XScreenDotType>());
    // Dot type 1: a disabled red; 2: an enabled green end colour; 3: an
    // enabled blue start colour.
    SetRGB(screen->itsDotTypes[0]->FillColor_Start, 1, 0, 0);
    screen->itsDotTypes[0]->DoColor_Start = 2;
    SetRGB(screen->itsDotTypes[1]->FillColor_End, 0, 1, 0);
    screen->itsDotTypes[1]->DoColor_End = 1;
    SetRGB(screen->itsDotTypes[2]->FillColor_Start, 0, 0, 1);
    screen->itsDotTypes[2]->DoColor_Start = 1;
  }
  XGodFather* layer = nullptr;
  XCurve* curve = nullptr;
  XScreenObject* screen = nullptr;
};

TEST_F(ScreenDotTypeLinksTest, EnabledDotTypePaintsBecomeSwatches) {
  EXPECT_TRUE(layer->AddPaintsToSwatchesFromHere(0, doc->GetSwatchDocument()));
  ASSERT_EQ(doc->GetSwatchCount(), 2);  // green and blue; the disabled red is not in use
  EXPECT_TRUE(doc->GetSwatchAt(1)->IsEqual(screen->itsDotTypes[1]->FillColor_End, true));
  EXPECT_TRUE(doc->GetSwatchAt(2)->IsEqual(screen->itsDotTypes[2]->FillColor_Start, true));
  // The dot types' paints took the swatches' names: a second time adds nothing.
  EXPECT_FALSE(layer->AddPaintsToSwatchesFromHere(0, doc->GetSwatchDocument()));
  // Spot colours only: none of them is one.
  EXPECT_FALSE(layer->AddPaintsToSwatchesFromHere(1, doc->GetSwatchDocument()));

  // The element's own fill is added beside the dot types' paints.
  screen->itsPaintStyle->itsPaintType = kPaintFill;
  xGradient_or_xColor grey;
  SetRGB(&grey, 0.5, 0.5, 0.5);
  screen->itsPaintStyle->SetFillPaint(&grey, true);
  SetRGB(screen->itsDotTypes[0]->FillColor_Start, 1, 1, 0);
  screen->itsDotTypes[0]->DoColor_Start = 1;
  EXPECT_TRUE(layer->AddPaintsToSwatchesFromHere(0, doc->GetSwatchDocument()));
  EXPECT_EQ(doc->GetSwatchCount(), 4);
}

TEST_F(ScreenDotTypeLinksTest, ASwatchShowsTheScreenWithTheDotTypeUsingIt) {
  ASSERT_TRUE(layer->AddPaintsToSwatchesFromHere(0, doc->GetSwatchDocument()));
  ASSERT_EQ(doc->GetSwatchCount(), 2);
  xGradient_or_xColor* blue = doc->GetSwatchAt(2);
  toolWindows.expertOpen = true;
  doc->SelectOnly(curve);
  XElement* found = doc->IsSwatchUsed(blue, nullptr, 1, 1);
  ASSERT_EQ(found, screen);
  doc->UpdateDependents(found, nullptr, blue);
  EXPECT_EQ(toolWindows.shownDotTypes, (std::vector<int32_t>{3}));
  EXPECT_EQ(doc->GetFirstSelected(), screen);

  // Green is the end colour of dot type 2.
  doc->SelectOnly(curve);
  doc->UpdateDependents(screen, nullptr, doc->GetSwatchAt(1));
  EXPECT_EQ(toolWindows.shownDotTypes, (std::vector<int32_t>{3, 2}));

  // With the expert closed, or a swatch no dot type uses, no entry is shown.
  xGradient_or_xColor red;
  SetRGB(&red, 1, 0, 0);
  doc->SelectOnly(curve);
  doc->UpdateDependents(screen, nullptr, &red);
  toolWindows.expertOpen = false;
  doc->SelectOnly(curve);
  doc->UpdateDependents(screen, nullptr, blue);
  EXPECT_EQ(toolWindows.shownDotTypes, (std::vector<int32_t>{3, 2}));
}

TEST_F(ScreenDotTypeLinksTest, TheExpertsChosenDotType) {
  doc->SelectOnly(screen);
  XScreenDotType* dotType = nullptr;
  XElement* owner = nullptr;
  EXPECT_EQ(doc->GetSelectedScreenDotType(&dotType, &owner), 0);  // expert closed
  EXPECT_EQ(owner, screen);
  toolWindows.expertOpen = true;
  toolWindows.dotType = 4;  // no such dot type
  EXPECT_EQ(doc->GetSelectedScreenDotType(&dotType, &owner), 0);
  EXPECT_EQ(dotType, nullptr);
  toolWindows.dotType = 2;
  EXPECT_EQ(doc->GetSelectedScreenDotType(&dotType, &owner), 2);
  EXPECT_EQ(dotType, screen->itsDotTypes[1].get());
}

}  // namespace
