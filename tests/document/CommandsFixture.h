// A document whose operations record that they were reached (and run only
// when asked), with a view side that plays the canvas and the window's
// controls: its zoom, switches, rulers, and every button's enabled state,
// look and redraws.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "document/DocCommands.h"
#include "document/DocViewSide.h"
#include "tests/document/DocTestKinds.h"

namespace doc_test {

// Plays both ends of a document command so that tests can see where it went. A command ends in
// overrides that append a short text to ops, and in view calls that land in FakeView's strings,
// maps and button states. The overrides pass on to XDoc only with forward set, except
// RecalcLinkedChain, which passes on regardless, and StoreMixerPaintAsSwatch and RefreshViews,
// which just record. CommandsTest joins the two: its SetUp puts a CmdDoc in place of the base
// fixture's document and installs the view, and its TearDown takes the view out again first.
class CmdDoc : public TestDoc {
 public:
  // Texts in the order of the calls, repeats included. Tests compare them whole, so a changed text
  // here must change in the tests too.
  std::vector<std::string> ops;
  // What SyncLockState answers; setting it is how a test makes the document refuse commands that
  // need it unlocked.
  bool locked = false;
  bool forward = false;  // the recorded operations also run

  // Matches the whole text: "wrap" does not find "wrap 1". It tells neither how often nor when the
  // operation ran.
  bool Reached(const std::string& op) const { return std::find(ops.begin(), ops.end(), op) != ops.end(); }
  bool SyncLockState() override { return locked; }

// Covers the operations without parameters or result. The qualified XDoc::Name() call bypasses
// virtual dispatch; a plain Name() would call this override again without end.
#define CMD_DOC_OP0(Name, text)   \
  void Name() override {          \
    ops.push_back(text);          \
    if (forward) XDoc::Name();    \
  }
  CMD_DOC_OP0(Undo, "undo")
  CMD_DOC_OP0(Redo, "redo")
  CMD_DOC_OP0(ClearUndoStack, "clear undo")
  CMD_DOC_OP0(ClearRedoStack, "clear redo")
  CMD_DOC_OP0(DeleteCurrentLayer, "delete layer")
  CMD_DOC_OP0(ReleaseSelectedElement, "release")
  CMD_DOC_OP0(NewCompoundFromSelection, "compound")
  CMD_DOC_OP0(UngroupContainer, "ungroup")
  CMD_DOC_OP0(NewLayer, "new layer")
  CMD_DOC_OP0(MergeLayerWithNeighbour, "merge layer")
  CMD_DOC_OP0(MergeAllLayers, "merge all")
  CMD_DOC_OP0(RenumberAllLayers, "renumber")
  CMD_DOC_OP0(MarkAllLayersForRecalc, "recalc all")
  CMD_DOC_OP0(NewSwatchFromMixer, "new swatch")
  CMD_DOC_OP0(RemoveUnusedSwatches, "remove unused")
#undef CMD_DOC_OP0
  int32_t NewBaseElement() override {
    ops.push_back("new base");
    // Without forwarding nothing is created, yet the caller gets 1 and carries on with that
    // result.
    return forward ? XDoc::NewBaseElement() : 1;
  }
  int32_t NewCurveElement() override {
    ops.push_back("new curve");
    return forward ? XDoc::NewCurveElement() : 1;
  }
  void DeleteElement(XElement* e) override {
    ops.push_back("delete element");
    if (forward) XDoc::DeleteElement(e);
  }
  int32_t DeleteContainer(XElement* e) override {
    ops.push_back("delete container");
    return forward ? XDoc::DeleteContainer(e) : 1;
  }
  void DuplicateSelection(XElement* e, int32_t simple) override {
    // The flag is part of the text because two commands share this operation: one gives "duplicate
    // 1", the simple one "duplicate 0".
    ops.push_back("duplicate " + std::to_string(simple));
    if (forward) XDoc::DuplicateSelection(e, simple);
  }
  void DuplicateLayer(XGodFather* source, bool rename, XElement* neighbour, bool above) override {
    ops.push_back("duplicate layer");
    if (forward) XDoc::DuplicateLayer(source, rename, neighbour, above);
  }
  void WrapSelection(int32_t kind) override {
    // The kind tells the wrap commands apart, for example "wrap 1" for a cut and "wrap 0" for a
    // group.
    ops.push_back("wrap " + std::to_string(kind));
    if (forward) XDoc::WrapSelection(kind);
  }
  void SetAncestor(XElement* e, XElement* a, bool record, int32_t position) override {
    ops.push_back("set ancestor");
    if (forward) XDoc::SetAncestor(e, a, record, position);
  }
  void SetAncestor2(XElement* e, XElement* a, bool record) override {
    ops.push_back("set ancestor2");
    if (forward) XDoc::SetAncestor2(e, a, record);
  }
  void SwapAncestors(XElement* e, bool record) override {
    ops.push_back("swap ancestors");
    if (forward) XDoc::SwapAncestors(e, record);
  }
  void SetDirective(XElement* e, XElement* d, bool record) override {
    // Setting a null directive is how one is dropped, so the two uses get different texts.
    ops.push_back(d != nullptr ? "set directive" : "drop directive");
    if (forward) XDoc::SetDirective(e, d, record);
  }
  void ChangeStackingOrder(XElement* e, int32_t operation, bool record) override {
    ops.push_back("stacking " + std::to_string(operation));
    if (forward) XDoc::ChangeStackingOrder(e, operation, record);
  }
  void RecalcLinkedChain(XElement* e, XElement* next, XElement* group) override {
    ops.push_back("drawing order");
    // Runs whatever forward says, unlike the other overrides that can pass on.
    XDoc::RecalcLinkedChain(e, next, group);
  }
  void SetContainerMask(XElement* c, XElement* m, int32_t mode, bool record) override {
    ops.push_back("mask " + std::to_string(mode));
    if (forward) XDoc::SetContainerMask(c, m, mode, record);
  }
  void StoreMixerPaintAsSwatch(int32_t mixer) override { ops.push_back("store mixer " + std::to_string(mixer)); }
  void RefreshViews() override { ops.push_back("refresh views"); }

  // A sheet runs on the document window.
  void SetSheet(bool on) {
    // The two fields change together, so the document does not see one saying sheet and the other
    // not.
    itsSheetNesting = on ? 1 : 0;
    itsRunningAsSheet = on ? 1 : 0;
  }
};

// The canvas and the controls of the window.
class FakeView : public DocViewSide {
 public:
  // In per cent. SetZoom changes it, while ZoomIn and ZoomOut just record their call and leave it
  // as it was.
  double zoom = 100;
  // A switch that was not set reads as 0, because operator[] adds the missing entry.
  std::map<CanvasSwitch, int32_t> switches;
  bool rulers = false;
  // Indexed directly by the side passed to IsRulerShown, so a side must lie between 0 and 3.
  bool rulerSides[4] = {false, false, false, false};
  bool pageSizeShown = false;
  std::vector<std::string> calls;
  bool hasSelectionRect = false;

  // The enabled field is the current state, and saved is the state that RestoreEnabled will bring
  // back. The redraws count grows only on a real change, so a test can tell a needless update from
  // a needed one.
  struct ButtonState {
    bool enabled = true;
    bool saved = true;
    int32_t value = 0;
    int redraws = 0;
    int32_t help = 0;
  };
  // The pointers serve as keys and are not followed here, so a test may use made-up addresses as
  // buttons.
  std::map<XIconTextButton*, ButtonState> buttons;
  std::map<CPane*, std::vector<std::string>> fieldTexts;

  double GetZoom(XGPane*) override { return zoom; }
  void ZoomIn(XGPane*) override { calls.push_back("zoom in"); }
  void ZoomOut(XGPane*) override { calls.push_back("zoom out"); }
  void SetZoom(XGPane*, bool withPoint, double, double, double z) override {
    // The text says whether a point was given, not where: "zoom at 80" against "zoom 100".
    calls.push_back(std::string(withPoint ? "zoom at " : "zoom ") + Number(z));
    zoom = z;
  }
  void GetFrameSize(XGPane*, double* w, double* h) override {
    *w = 800;
    *h = 600;
  }
  void GetCanvasSize(XGPane*, double* w, double* h) override {
    *w = 1000;
    *h = 400;
  }
  bool GetSelectedElementRect(XGPane*, xBoundsRect* r) override {
    // Without a selection the caller's rectangle stays untouched, so the result must be looked at
    // first.
    if (hasSelectionRect) *r = xBoundsRect{0, 0, 10, 20};
    return hasSelectionRect;
  }
  void InvalidateEditedElementLayer(XGPane*) override { calls.push_back("edited layer"); }
  int32_t GetSwitch(XGPane*, CanvasSwitch which) override { return switches[which]; }
  void SetSwitch(XGPane*, CanvasSwitch which, int32_t value) override { switches[which] = value; }
  void ShowOnInfoBar(XGPane*, Readout which, double a, double) override {
    // The second number is dropped, and the readout appears as its enum number.
    calls.push_back("info " + std::to_string(static_cast<int>(which)) + " " + Number(a));
  }
  bool AreRulersShown(XRulerScrollPane*) override { return rulers; }
  bool IsRulerShown(XRulerScrollPane*, int32_t side) override { return rulerSides[side]; }
  // Changes the state to come back to and nothing visible, hence no redraw is counted.
  void SetSavedEnabled(XIconTextButton* b, bool enabled) override { buttons[b].saved = enabled; }
  void RestoreEnabled(XIconTextButton* b) override {
    ButtonState& s = buttons[b];
    // With saved false and enabled true, the first call disables the button and counts one redraw;
    // a second call stops here and the count stays 1.
    if (s.saved == s.enabled) return;
    s.enabled = s.saved;
    ++s.redraws;
  }
  // Leaves saved alone, so a later RestoreEnabled can still undo this change.
  void SetEnabled(XIconTextButton* b, bool enabled) override {
    ButtonState& s = buttons[b];
    if (s.enabled == enabled) return;
    s.enabled = enabled;
    ++s.redraws;
  }
  void SetValue(XIconTextButton* b, int32_t value) override { buttons[b].value = value; }
  void SetHelpTextFromResource(XIconTextButton* b, int32_t, int32_t item) override { buttons[b].help = item; }
  void SetFieldUnit(XDialogTextWButton*, double minimum, double maximum) override {
    calls.push_back("unit " + Number(minimum) + " " + Number(maximum));
  }
  void SetFieldValue(XDialogTextWButton*, double value) override { calls.push_back("field " + Number(value)); }
  void SelectPopupItemByCommand(XArrowPopupPane*, int32_t command, double value) override {
    calls.push_back("popup item " + std::to_string(command) + " " + Number(value));
  }
  void SetPopupCurrentItem(XArrowPopupPane*, int32_t item, double value) override {
    calls.push_back("popup current " + std::to_string(item) + " " + Number(value));
  }
  void SetFieldText(CPane* field, const xCFStringHandler* text) override {
    // Appends rather than replaces, so a test sees each text the field was given, in order.
    fieldTexts[field].push_back(Text(*text));
  }
  bool IsPageSizePaneShown(XDocSizeDPane*) override { return pageSizeShown; }

  static std::string Number(double v) {
    char buffer[64];
    // Six significant digits without trailing zeros: 100 gives "100", 3.125 gives "3.125" and
    // 64000 gives "64000", the forms the expected texts use.
    std::snprintf(buffer, sizeof buffer, "%g", v);
    return buffer;
  }
};

// Kinds the commands ask about, built later or elsewhere.
class TestCut : public XCurve {
 public:
  bool IsCut() const override { return true; }
  // Derives from XCurve but denies being a curve, so code that asks IsCurve takes the other
  // branch.
  bool IsCurve() const override { return false; }
};
class TestContainer : public XElement {
 public:
  bool IsContainer() const override { return true; }
};
class TestMaskable : public XCurve {
 public:
  // With this answer the mask command in the table runs; with a plain TestContainer selected it is
  // refused.
  int32_t GetMaskKind() const override { return 4; }
};
class TestPathsCollection : public XElement {
 public:
  bool IsPathsCollection() const override { return true; }
};

// The inherited doc owns the document, and cmd is the same object under its own type, so the two
// must be changed together.
class CommandsTest : public LayersDocTest {
 protected:
  void SetUp() override {
    // The base goes first, since the document it leaves in doc is replaced on the next line.
    LayersDocTest::SetUp();
    doc = std::make_unique<CmdDoc>();
    cmd = static_cast<CmdDoc*>(doc.get());
    InstallDocViewSide(&view);
  }
  void TearDown() override {
    // The installed pointer refers to a member of this fixture, so it must be gone before the
    // fixture is.
    InstallDocViewSide(nullptr);
    cmd = nullptr;
    LayersDocTest::TearDown();
  }
  // The canvas and the window's controls exist.
  void GiveCanvas() { doc->itsPanes.canvas = Token<XGPane>(1); }
  // Adds a layer on each call and makes it current, so two calls leave two layers.
  XGodFather* CurrentLayer() {
    XGodFather* layer = AddLayer();
    doc->SetCurrentLayer(layer);
    return layer;
  }
  // The command was handled and never reached the application.
  bool Handled(int32_t command) {
    // Compares sizes rather than asking for an empty list, so commands that reached the
    // application earlier in the test do no harm.
    const size_t before = app->commands.size();
    const bool handled = doc->DoCommand(command, nullptr);
    return handled && app->commands.size() == before;
  }

  FakeView view;
  CmdDoc* cmd = nullptr;
};

}  // namespace doc_test
