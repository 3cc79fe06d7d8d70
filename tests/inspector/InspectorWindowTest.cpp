// The element inspector's window on the headless platform: the General
// button's icon by kind (with and without a second ancestor) and the
// global-coordinates button's title for cuts; the three widths and the
// collapsed state from the toolkit's metrics; tab switching by the buttons
// and by the element lists' show-only commands, refused while a field holds
// a bad entry; an inspection that commits the previous element's unsent
// edits first; the copies let go without touching the document's elements.
#include <initializer_list>
#include <memory>

#include "element_kinds/Cut.h"
#include "element_kinds/Group.h"
#include "elements/ElementKinds.h"
#include "foundation/PtrArray.h"
#include "inspector/ElTab.h"
#include "inspector/ElemDialoging.h"
#include "framework/Bartender.h"
#include "framework/Desktop.h"
#include "framework/MacMenu.h"
#include "inspector/InspectorCommands.h"
#include "inspector/InspectorShell.h"
#include "inspector/LiveWindow.h"
#include "inspector/SetkaChanger.h"
#include "inspector/SetkaTabs.h"
#include "inspector/LiveText.h"
#include "inspector/TabGeneral.h"
#include "inspector/TabGlobCoord.h"
#include "inspector/TabPath.h"
#include "inspector/TabSpecial.h"
#include "platform/XNSView.h"
#include "platform/XNSWindow.h"
#include "tests/canvas/CanvasTestSupport.h"
#include "tests/inspector/LiveFieldFixture.h"
#include "widgets/Appearance.h"
#include "widgets/Button.h"
#include "widgets/ControlMetrics.h"
#include "widgets/DecorativePanes.h"

using namespace canvas_test;
using namespace inspector_commands;

namespace {

TEST(InspectorKinds, TheGeneralButtonsIconFollowsTheKindAndTheSecondAncestor) {
  struct Row {
    int32_t kind;
    int32_t withSecond, without;
  };
  const Row rows[] = {
      {1, 5401, 5201},    {10, 5401, 5201},   {14, 5401, 5201},   {18, 5401, 5201},   {20, 5401, 5201},
      {99, 5401, 5201},   {2, 5411, 5211},    {3, 5421, 5221},    {4, 5481, 5121},    {5, 5121, 5291},
      {6, 5431, 5231},    {7, 5461, 5261},    {8, 5471, 5271},    {9, 5121, 5281},    {19, 5441, 5241},
      {21, 5451, 5251},   {22, 5463, 5263},   {101, 5101, 5101},  {103, 5131, 5131},  {903, 5111, 5111},
      {904, 1253, 1253},  {950, 5141, 5141},  {102, 5121, 5121},  {104, 5121, 5121},  {500, 5121, 5121},
      {998, 5121, 5121},  {1100, 5601, 5601}, {1101, 5611, 5611}, {1102, 5621, 5621}, {1103, 5621, 5621},
      {2000, 5691, 5691}, {2001, 5631, 5631}, {2002, 5641, 5641}, {3001, 5711, 5711}, {3101, 5711, 5711},
      {3002, 5741, 5741}, {3010, 5731, 5731}, {3011, 5721, 5721}, {3201, 5701, 5701}, {3206, 5701, 5701},
      {3003, 5121, 5121}, {3020, 5121, 5121}, {3999, 5121, 5121}, {5000, 5681, 5681}, {5100, 5671, 5671},
      {6000, 5801, 5801}, {6100, 5811, 5811}, {6200, 5821, 5821},
      // Codes outside the table.
      {0, 5121, 5121},    {11, 5401, 5201},   {23, 5121, 5121},   {1104, 5121, 5121},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(InspectorKindIcon(r.kind, true), r.withSecond) << r.kind;
    EXPECT_EQ(InspectorKindIcon(r.kind, false), r.without) << r.kind;
  }
  for (int32_t kind : {3000, 4000, 1, 6100}) EXPECT_FALSE(IsCutOrFrameKind(kind)) << kind;
  for (int32_t kind : {3001, 3101, 3206, 3999}) EXPECT_TRUE(IsCutOrFrameKind(kind)) << kind;
}

class InspectorWindowTest : public CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    // One screen, so that windows take the sizes asked for.
    platform.SetScreens({host::ScreenInfo{{0, 0, 1280, 1024}, {0, 24, 1280, 1000}}});
    InstallAppearanceModule();
    InstallViewBridge();
    InstallWindowBridge();
    layer = AddLayer("one");
    doc->itsCurrentLayer = layer;
    inspector = std::make_unique<XElemDialoging>(nullptr);
    // Shown: the fields of a window on screen check their entries.
    inspector->CDirector::SelectWindow();
  }
  void TearDown() override {
    gCommandTarget = nullptr;
    inspector.reset();
    gCommandTarget = nullptr;
    CanvasTest::TearDown();
    InstallWindowBridgeServices(nullptr);
    InstallViewBridgeServices(nullptr);
  }
  XBase* AddBase(int32_t kind, double width) {
    auto* base = Add(layer, new XBase());
    base->SetKindCode(kind);
    base->Width = base->Height = width;
    return base;
  }
  void Size(int32_t* width, int32_t* height) { inspector->GetWindow()->GetWindowContentSize(width, height); }
  bool Shows(CPane* tab) { return tab->IsVisible(); }
  std::string ButtonTitle(XButton* b) {
    return b->GetDisplayText() != nullptr ? b->GetDisplayText()->GetCFString().ToUTF8() : "";
  }

  XGodFather* layer = nullptr;
  std::unique_ptr<XElemDialoging> inspector;
};

TEST_F(InspectorWindowTest, TheFirstTwoButtonsFollowTheInspectedKind) {
  // Nothing inspected, then a layer: the empty state.
  for (XElement* e : {static_cast<XElement*>(nullptr), static_cast<XElement*>(layer)}) {
    inspector->InspectElement(e, 0);
    EXPECT_EQ(gInspectedKind, 102);
    EXPECT_EQ(inspector->GetWorkingElement(0), nullptr);
    EXPECT_EQ(inspector->GetGeneralIcon(), 5121);
    EXPECT_EQ(inspector->GetGlobCoordIcon(), 6121);
    EXPECT_EQ(ButtonTitle(inspector->itsGlobCoordButton), live_test::Res(2401, 1));
    EXPECT_EQ(inspector->GetSetkaCopies()->GetCount(), 0);
  }
  // A cut titles the global-coordinates button for its tiling.
  auto* cut = Add(layer, new XCut());
  cut->SetKindCode(kKindCutSquare);
  inspector->InspectElement(cut, 0);
  EXPECT_EQ(gInspectedKind, kKindCutSquare);
  EXPECT_EQ(inspector->GetGeneralIcon(), 5711);
  EXPECT_EQ(inspector->GetGlobCoordIcon(), 6122);
  EXPECT_EQ(ButtonTitle(inspector->itsGlobCoordButton), live_test::Res(2401, 21));
  // A curve between two bases, of kind 4 and of kind 5.
  XBase* first = AddBase(kKindBaseCircle, 40);
  XBase* second = AddBase(kKindBaseCircle, 80);
  auto* curve = Add(layer, new XCurve());
  curve->AttachToAncestor(first, nullptr);
  for (int32_t kind : {4, 5}) {
    curve->SetKindCode(kind);
    curve->itsAncestor2 = second;
    inspector->InspectElement(curve, 0);
    EXPECT_EQ(inspector->GetGeneralIcon(), kind == 4 ? 5481 : 5121);
    curve->itsAncestor2 = nullptr;
    inspector->InspectElement(curve, 0);
    EXPECT_EQ(inspector->GetGeneralIcon(), kind == 4 ? 5121 : 5291);
    EXPECT_EQ(ButtonTitle(inspector->itsGlobCoordButton), live_test::Res(2401, 1));
  }
  inspector->EndInspection();
  EXPECT_EQ(inspector->GetGeneralIcon(), 5121);
}

TEST_F(InspectorWindowTest, WidthsComeFromTheMetricsAndTheShownTabsButtonCollapses) {
  // The window's geometry from the small control size's metrics.
  const int32_t cs = 1;
  const int32_t bar = GetTabBarHeight(cs), s = 15;  // the small size's bar counts as regular
  const int32_t content = 7 * GetEditTextHeight(cs) + 6 * GetRowSpacing(cs) + GetPaneMarginV(cs) + 3;
  const int32_t height = bar - 1 + content + GetPaneMarginV(cs);
  const int32_t r = 3 + 280 + 1, tabWidth = r + s;
  // The General setka tab widens from 200 to its Freq changer and two
  // margins; the other three setka tabs, the bar and the medium width follow
  // it, so the setka list starts where the setka tabs end.
  XSeTabGeneral* setkaGeneral = inspector->itsSetkaGeneralTab;
  const int32_t setkaWidth = setkaGeneral->Changer(GeneralChanger::kFreq)->GetWidth() + 2 * GetPaneMarginH(cs);
  EXPECT_EQ(setkaGeneral->GetWidth(), setkaWidth);
  for (CPane* tab : std::initializer_list<CPane*>{inspector->itsSetkaGlobCoordTab, inspector->itsSetkaPathTab,
                                                  inspector->itsSetkaSpecialTab})
    EXPECT_EQ(tab->GetWidth(), setkaWidth);
  const int32_t medium = tabWidth - 1 + setkaWidth + 3 - 1, wide = medium + 90;
  EXPECT_EQ(inspector->itsTabBar->GetWidth(), medium);
  int32_t listLeft = 0, listTop = 0;
  inspector->itsSetkaListBox->GetPosition(&listLeft, &listTop);
  EXPECT_EQ(listLeft, medium);
  EXPECT_EQ(inspector->itsNarrowWidth, tabWidth);
  EXPECT_EQ(inspector->itsMediumWidth, medium);
  EXPECT_EQ(inspector->itsWideWidth, wide);
  EXPECT_EQ(inspector->itsTabBarBottom, bar - 1);
  EXPECT_EQ(inspector->itsWindowHeight, height);
  int32_t w = 0, h = 0;
  Size(&w, &h);
  EXPECT_EQ(w, wide);
  EXPECT_EQ(h, height);
  // The strip of buttons: 280 pixels from x 3, 1 apart, the Path button
  // widened by the scroll bar's width while the setka area shows.
  int32_t left = 0, top = 0, sum = 0;
  for (XButton* b : {inspector->itsGeneralButton, inspector->itsGlobCoordButton, inspector->itsSpecialButton})
    sum += b->GetWidth() + 1;
  inspector->itsGeneralButton->GetPosition(&left, &top);
  EXPECT_EQ(left, 3);
  EXPECT_EQ(top, 2);
  EXPECT_EQ(sum + inspector->itsPathButton->GetWidth(), 280 + s);
  EXPECT_TRUE(Shows(inspector->GetGeneralTab()));
  EXPECT_EQ(inspector->itsGeneralButton->GetValue(), 1);
  // The drops the window takes, in their order: files, converted path
  // names, setkas, paints, colours.
  CPtrArray<xCFStringHandler>* types = inspector->GetWindow()->GetDragTypes();
  ASSERT_NE(types, nullptr);
  const char* expected[] = {"text/uri-list", "com.morvanta.converted-pathname", "com.morvanta.spirelle.gsetka",
                            "com.morvanta.VUduriri.gradient-or-color", "application/x-color"};
  ASSERT_EQ(types->GetCount(), 5);
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(types->GetItem(i + 1)->GetCFString().ToUTF8(), expected[i]);

  // Clicking the shown tab's button collapses the window to its tab bar.
  inspector->itsGeneralButton->PerformClick();
  EXPECT_TRUE(inspector->IsCollapsed());
  Size(&w, &h);
  EXPECT_EQ(w, inspector->itsNarrowWidth);
  EXPECT_EQ(h, inspector->itsTabBarBottom);
  for (XButton* b : {inspector->itsGeneralButton, inspector->itsGlobCoordButton, inspector->itsSpecialButton,
                     inspector->itsPathButton})
    EXPECT_EQ(b->GetValue(), 0);
  // Any tab button then shows its tab and expands the window.
  inspector->itsSpecialButton->PerformClick();
  EXPECT_FALSE(inspector->IsCollapsed());
  EXPECT_TRUE(Shows(inspector->GetSpecialTab()));
  EXPECT_FALSE(Shows(inspector->GetGeneralTab()));
  EXPECT_EQ(inspector->itsSpecialButton->GetValue(), 1);
  EXPECT_EQ(inspector->itsGeneralButton->GetValue(), 0);
  Size(&w, &h);
  EXPECT_EQ(w, wide);
  EXPECT_EQ(h, height);
  // 427 shows the General tab and never collapses, not even when it shows.
  for (int i = 0; i < 2; ++i) {
    inspector->DoInspectorCommand(kShowGeneralTab);
    EXPECT_FALSE(inspector->IsCollapsed());
    EXPECT_TRUE(Shows(inspector->GetGeneralTab()));
    EXPECT_FALSE(Shows(inspector->GetSpecialTab()));
  }
  // Collapsed, 427 expands it again.
  inspector->Collapse(false);
  inspector->DoInspectorCommand(kShowGeneralTab);
  Size(&w, &h);
  EXPECT_EQ(h, height);
  // Without the setka area the narrow width; collapsing and expanding keep
  // it.
  inspector->HideSetkaArea();
  Size(&w, &h);
  EXPECT_EQ(w, inspector->itsNarrowWidth);
  EXPECT_EQ(inspector->itsPathButton->GetWidth(), inspector->itsPathButtonNarrowWidth);
  inspector->Collapse(false);
  inspector->ShowSetkaArea();  // remembered while collapsed, applied by Expand
  Size(&w, &h);
  EXPECT_EQ(w, inspector->itsNarrowWidth);
  EXPECT_EQ(h, inspector->itsTabBarBottom);
  inspector->Expand();
  Size(&w, &h);
  EXPECT_EQ(w, wide);
  EXPECT_EQ(h, height);

  // With the option key held, the click collapses the application's other
  // floating windows too; the application's own collapse never does.
  static int collapses = 0;
  collapses = 0;
  inspector::SetFloatingWindowsCollapser([] { ++collapses; });
  const KeyboardStateProvider saved = GetKeyboardStateProvider();
  live_test::gHeldModifiers = live_test::kOption;
  SetKeyboardStateProvider(live_test::HeldKeys);
  inspector->Collapse(false);
  EXPECT_EQ(collapses, 0);
  inspector->DoInspectorCommand(kShowGeneralTab);
  inspector->itsGeneralButton->PerformClick();
  EXPECT_TRUE(inspector->IsCollapsed());
  EXPECT_EQ(collapses, 1);
  SetKeyboardStateProvider(saved);
  live_test::gHeldModifiers = 0;
  inspector::SetFloatingWindowsCollapser(nullptr);
}

TEST_F(InspectorWindowTest, EachElementTabShowsAndHidesItsSetkaTab) {
  struct Pair {
    XButton* button;
    CPane* tab;
    CPane* setkaTab;
  };
  const Pair pairs[] = {
      {inspector->itsGeneralButton, inspector->GetGeneralTab(), inspector->itsSetkaGeneralTab},
      {inspector->itsGlobCoordButton, inspector->GetGlobCoordTab(), inspector->itsSetkaGlobCoordTab},
      {inspector->itsSpecialButton, inspector->GetSpecialTab(), inspector->itsSetkaSpecialTab},
      {inspector->itsPathButton, inspector->GetPathTab(), inspector->itsSetkaPathTab},
  };
  // Also while the setka area is not shown.
  for (bool area : {true, false}) {
    if (!area) inspector->HideSetkaArea();
    for (const Pair& shown : pairs) {
      shown.button->PerformClick();
      for (const Pair& p : pairs) {
        EXPECT_EQ(p.tab->IsVisible(), &p == &shown);
        EXPECT_EQ(p.setkaTab->IsVisible(), &p == &shown);
      }
    }
  }
  // The tabs take the application's control size and the mouse.
  for (const Pair& p : pairs) {
    auto* tab = static_cast<XElTab*>(p.tab);
    EXPECT_EQ(tab->GetControlSize(), app->GetControlSize());
    EXPECT_TRUE(tab->IsMouseSensitive());
  }
  // A tab without a paired pane shows only itself; cleared, it shows no
  // element.
  XElTab lone(inspector->GetWindow(), inspector.get(), 50, 50, 0, 0, kSizeFollowsLeft, kSizeFollowsTop);
  lone.Hide();
  lone.Show();
  EXPECT_TRUE(lone.IsVisible());
  XBase* circle = AddBase(kKindBaseCircle, 50);
  lone.SetElement(circle);
  lone.ClearElement();
  lone.ArrangeForElement();
  EXPECT_EQ(lone.GetElement(), nullptr);
}

TEST_F(InspectorWindowTest, ABadEntryRefusesATabSwitchAndAnInspection) {
  XBase* circle = AddBase(kKindBaseCircle, 50);
  XBase* other = AddBase(kKindBaseCircle, 20);
  inspector->InspectElement(circle, 0);
  XLiveText* width = inspector->GetGeneralTab()->itsWidthText;
  ASSERT_TRUE(width->BecomeTarget());
  live_test::Type(width, "wide");
  inspector->itsGlobCoordButton->PerformClick();
  EXPECT_TRUE(Shows(inspector->GetGeneralTab()));
  EXPECT_FALSE(Shows(inspector->GetGlobCoordTab()));
  EXPECT_EQ(inspector->itsGlobCoordButton->GetValue(), 0);
  EXPECT_EQ(inspector->itsGeneralButton->GetValue(), 1);
  // The field showed its last value again; typed once more, the bad entry
  // keeps the document's check from changing the inspection. (A length
  // shows the application's unit, points by default, with its name.)
  EXPECT_EQ(live_test::Text(width), "50 pt");
  live_test::Type(width, "wide");
  EXPECT_EQ(inspector->InspectElement(other, 1), 0);
  EXPECT_EQ(inspector->GetInspectedElement(), circle);
  EXPECT_EQ(circle->Width, 50);
}

TEST_F(InspectorWindowTest, InspectingWithTheCheckCommitsThePreviousElementsUnsentEdits) {
  XBase* circle = AddBase(kKindBaseCircle, 50);
  XBase* other = AddBase(kKindBaseCircle, 20);
  inspector->InspectElement(circle, 0);
  XLiveText* width = inspector->GetGeneralTab()->itsWidthText;
  ASSERT_TRUE(width->BecomeTarget());
  live_test::Type(width, "80");
  EXPECT_EQ(circle->Width, 50);
  EXPECT_EQ(inspector->InspectElement(other, 1), 1);
  EXPECT_EQ(circle->Width, 80);
  EXPECT_EQ(other->Width, 20);
  EXPECT_EQ(inspector->GetInspectedElement(), other);
  EXPECT_EQ(inspector->GetWorkingElement(0)->Width, 20);
  // Without the check nothing is committed.
  width = inspector->GetGeneralTab()->itsWidthText;
  ASSERT_TRUE(width->BecomeTarget());
  live_test::Type(width, "33");
  gCommandTarget = nullptr;  // the field lets go without sending
  inspector->InspectElement(circle, 0);
  EXPECT_EQ(other->Width, 20);
}

TEST_F(InspectorWindowTest, LettingTheCopiesGoLeavesTheElementsTheyLinkToAsTheyWere) {
  xColorObj black = Grey(1);
  XCurve* rosette = AddRosette(layer, 40, 9, Pen(1, kPaintStroke, black, black));
  XElement* base = rosette->itsAncestor;
  ASSERT_NE(base, nullptr);
  ASSERT_NE(base->itsDependants, nullptr);
  const int32_t dependants = base->itsDependants->GetCount();
  const int32_t splines = rosette->GetSplineCount();
  inspector->InspectElement(rosette, 0);
  XElement* working = inspector->GetWorkingElement(0);
  XElement* reference = inspector->GetReferenceCopy();
  ASSERT_NE(working, nullptr);
  ASSERT_NE(reference, nullptr);
  EXPECT_EQ(working->itsAncestor, base);
  // The copies never join the base's dependants.
  EXPECT_EQ(base->itsDependants->GetCount(), dependants);
  EXPECT_FALSE(base->itsDependants->Contains(working));
  EXPECT_FALSE(base->itsDependants->Contains(reference));
  // An edit of the working copy stays there.
  working->Freq = 11;
  inspector->EndInspection();
  EXPECT_EQ(inspector->GetReferenceCopy(), nullptr);
  EXPECT_EQ(base->itsDependants->GetCount(), dependants);
  EXPECT_TRUE(base->itsDependants->Contains(rosette));
  EXPECT_EQ(rosette->itsAncestor, base);
  EXPECT_EQ(rosette->Freq, 9);
  EXPECT_EQ(rosette->GetSplineCount(), splines);
  XElement* chained = layer->itsNextDrawn;
  while (chained != nullptr && chained != rosette) chained = chained->itsNextDrawn;
  EXPECT_EQ(chained, rosette);

  // A group masked by one of its members: its copies name the mask too, and
  // letting them go leaves the mask as it is.
  auto* group = Add(layer, new XGroupObject());
  XBase* mask = Add(layer, new XBase(), group);
  mask->SetKindCode(kKindBaseCircle);
  group->SetClippingMask(mask, 1);
  inspector->InspectElement(group, 0);
  ASSERT_NE(inspector->GetWorkingElement(0), nullptr);
  inspector->EndInspection();
  EXPECT_EQ(group->itsClippingMask, mask);
  EXPECT_EQ(mask->IsClippingMask, 1);
  EXPECT_EQ(mask->itsGroupParent, group);
}

}  // namespace

namespace {

bool Checked(int32_t command) {
  int32_t index = 0;
  XMacMenu* menu = gBartender->FindCommand(command, &index);
  return menu != nullptr && menu->IsCommandChecked(command);
}

bool Enabled(int32_t command) {
  int32_t index = 0;
  XMacMenu* menu = gBartender->FindCommand(command, &index);
  return menu != nullptr && menu->GetNSMenuItem(index)->IsEnabled();
}

TEST_F(InspectorWindowTest, TheWindowCommandsBringTheWindowsForwardAndTheMenuChecksThem) {
  app->MakeMenuBar();
  // The application's start-up makes what is missing, never a second one.
  inspector::MakeInspectorWindows(nullptr, false);
  inspector::MakeInspectorWindows(nullptr, false);
  ASSERT_EQ(gElementInspector, inspector.get());
  ASSERT_NE(gLiveDirector, nullptr);
  std::unique_ptr<XLiveDirector> live(gLiveDirector);
  CWindow* inspectorWindow = inspector->GetWindow();
  CWindow* liveWindow = live->GetWindow();
  inspectorWindow->HideWindow(0);
  EXPECT_FALSE(inspectorWindow->IsVisible());
  EXPECT_FALSE(liveWindow->IsVisible());
  inspector::UpdateWindowCommands(gBartender, true);
  EXPECT_FALSE(Checked(kShowInspector));
  EXPECT_FALSE(Checked(kShowLiveWindow));
  EXPECT_TRUE(Enabled(kShowInspector));
  // Forward, and forward again: never a toggle. A collapsed inspector
  // stays collapsed.
  inspector->Collapse(false);
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(inspector::DoWindowCommand(kShowInspector));
    EXPECT_TRUE(inspectorWindow->IsVisible());
    EXPECT_TRUE(inspector->IsCollapsed());
  }
  for (CommandNumber c : {kShowLiveWindow, kShowLiveWindowAlt}) {
    liveWindow->HideWindow(0);
    EXPECT_TRUE(inspector::DoWindowCommand(c));
    EXPECT_TRUE(liveWindow->IsVisible()) << c;
  }
  EXPECT_FALSE(inspector::DoWindowCommand(5363));
  inspector::UpdateWindowCommands(gBartender, true);
  EXPECT_TRUE(Checked(kShowInspector));
  EXPECT_TRUE(Checked(kShowLiveWindow));

  // The placement keeps the collapsed state and the list's setting.
  CWindowPlacement placement;
  bool autoHide = true;
  inspector::GetInspectorPlacement(&placement, &autoHide);
  EXPECT_TRUE(placement.collapsed);
  EXPECT_FALSE(placement.hidden);
  EXPECT_FALSE(autoHide);
  placement.collapsed = false;
  inspector::SetInspectorPlacement(&placement, true);
  EXPECT_FALSE(inspector->IsCollapsed());
  EXPECT_TRUE(inspector->GetAutoHideSetkaList());
  int32_t w = 0, h = 0;
  Size(&w, &h);
  EXPECT_EQ(h, inspector->itsWindowHeight);
  placement.collapsed = true;
  placement.hidden = true;
  inspector::SetInspectorPlacement(&placement, false);
  EXPECT_TRUE(inspector->IsCollapsed());
  EXPECT_FALSE(inspectorWindow->IsVisible());
  // A double click on an element brings the inspector forward expanded.
  inspector->SelectWindow();
  EXPECT_TRUE(inspectorWindow->IsVisible());
  EXPECT_FALSE(inspector->IsCollapsed());

  // The inspector's chain is in front while its window or the live window
  // is the front floating window.
  ASSERT_NE(gDesktop, nullptr);
  live->SelectWindow();
  ASSERT_EQ(gDesktop->GetTopWindow(true), liveWindow);
  EXPECT_TRUE(inspector->IsFrontmost());
  inspector->CDirector::SelectWindow();
  ASSERT_EQ(gDesktop->GetTopWindow(true), inspectorWindow);
  EXPECT_TRUE(inspector->IsFrontmost());
  live_test::FieldWindow other;
  other.SelectWindow();
  ASSERT_EQ(gDesktop->GetTopWindow(true), other.window);
  EXPECT_FALSE(inspector->IsFrontmost());
}

}  // namespace
