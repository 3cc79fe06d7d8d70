/*
 * Builds the floating screening window and keeps its panes in step with a ScreeningExpertCore,
 * which holds the values. ReadViews copies the panes into the core; ShowViews fills the panes from
 * it, sets which rows show and lays the sections out. Commands arrive in DoCommand or DoRowCommand
 * and go to the core, which reaches the element inspector through a callback made here. itsBuilt
 * holds callbacks off while the window is half built or going, and the itsLoading counter swallows
 * commands while panes are being filled. Row panes and core rows are paired by position, so edits
 * of the rows read the views first and then change both lists alike.
 */
#include "tools/ScreeningExpertDirector.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "colour/SwatchWidgets.h"
#include "docfile/Preferences.h"
#include "document/DocPanels.h"
#include "foundation/StringHandler.h"
#include "framework/Application.h"
#include "framework/Desktop.h"
#include "framework/EventTimer.h"
#include "framework/Panorama.h"
#include "framework/PopupMenu.h"
#include "framework/Window.h"
#include "images/CorrectionSpline.h"
#include "images/ScreenObject.h"
#include "inspector/ElemDialoging.h"
#include "inspector/LiveText.h"
#include "inspector/LiveWindow.h"
#include "tools/CurvesAllPanes.h"
#include "tools/CurvesPane.h"
#include "tools/ScreenDotTypePane.h"
#include "tools/ScreeningExpertCore.h"
#include "tools/ScreeningExpertModel.h"
#include "tools/ScreeningExpertSides.h"
#include "tools/ToneCurveCommands.h"
#include "widgets/CheckBox.h"
#include "widgets/ControlMetrics.h"
#include "widgets/DecorativePanes.h"
#include "widgets/IconTextButton.h"
#include "widgets/PopupPanes.h"
#include "widgets/ScrollPane.h"
#include "widgets/StringText.h"
#include "widgets/ValuePopups.h"

SPIRELLE_REGISTER_CLASS(XScreeningExpertDirector, CDirector)

XScreeningExpertDirector* gScreeningExpert = nullptr;

using namespace screening;

namespace {

// The least width of the content. The constructor widens it when a dot-type row needs more room.
constexpr int32_t kContentWidth = 300;
constexpr int32_t kFieldWidth = 60;
constexpr int32_t kPopupWidth = 160;
constexpr int32_t kTitleItem = 1;
// The menus of the parameter pop-ups.
constexpr int16_t kGridMenu = 277;
constexpr int16_t kScanMenu = 272;
constexpr int16_t kSpiralMenu = 286;
constexpr int16_t kAlignMenu = 280;
constexpr int16_t kCentreKindMenu = 285;
constexpr int16_t kDitherMenu = 281;
constexpr int16_t kMatrixMenu = 284;
constexpr int16_t kDiffusionMenu = 282;
constexpr int16_t kSeedKindMenu = 283;
constexpr int16_t kSpreadMenu = 273;
// The presets menus beside the fields.
constexpr int16_t kAnglePresets = 212;
constexpr int16_t kWhitePresets = 270;
constexpr int16_t kBlackPresets = 271;
constexpr int16_t kThresholdPresets = 276;
constexpr int16_t kDotGainPresets = 278;
// The lengths of a cell: 0.05 mm to 10 mm, in points.
constexpr double kCellMinimum = 0.05 * 72 / 25.4;
// In points the two limits come to about 0.142 and 28.35. The cell size field takes its range from
// them, so its value is held in points whatever unit it displays.
constexpr double kCellMaximum = 10 * 72 / 25.4;
constexpr double kCentreLimit = 100000;
// Just below 2^63 (about 9.223e18), so a value of either sign within the range fits a signed
// 64-bit integer.
constexpr double kSeedLimit = 9.2e18;
// The largest signed 32-bit integer, 2^31 - 1.
constexpr double kDotLimitMaximum = 2147483647;

// The drag types the window takes: its rows, paints and colours.
constexpr const char* kRowDragType = "com.morvanta.spirelle.screendottypepane";
constexpr const char* kPaintDragType = "com.morvanta.VUduriri.gradient-or-color";
constexpr const char* kColourDragType = "public.color";

// A null pane is accepted, so a row without a label can go through the same helper as a labelled
// one.
void SetVisible(CPane* pane, bool on) {
  if (pane == nullptr) return;
  if (on) {
    pane->Show();
  } else {
    pane->Hide();
  }
}

double FieldValue(XLiveText* field) {
  bool ok = true;
  return field->GetValue(&ok);
}

// Lets a pane be moved vertically while it keeps its horizontal place.
int32_t LeftOf(const CPane* pane) {
  int32_t h = 0, v = 0;
  pane->GetPosition(&h, &v);
  return h;
}

// The timer hands back the pointer given to SetCallback as a void pointer. The cast holds only
// while that call passes the director itself, as the constructor does.
void DeleteRemovedSoon(void* director, int32_t, XEventTimer*) {
  static_cast<XScreeningExpertDirector*>(director)->DeleteRemovedRows();
}

// The presets beside a field: a small arrow that writes its item's value
// into the field and applies it.
template <class Popup>
XValuePopupPane* PresetsFor(CPane* pane, XLiveText* field, int16_t menu) {
  // The arrow is placed from the field's present position, so call this after the field has been
  // moved to its row. A field at 114 that is 60 wide puts the arrow at 174 plus the small gap, one
  // unit below the field's top.
  ArrowPopupArgs preset;
  preset.enclosure = pane;
  preset.supervisor = pane;
  preset.width = 12;
  preset.height = 12;
  preset.bezelMode = 5;
  preset.horizontalSizing = kSizeFollowsLeft;
  preset.verticalSizing = kSizeFollowsTop;
  preset.controlSize = 1;
  auto* popup = new Popup(menu, preset);
  popup->SetValueField(field);
  int32_t h = 0, v = 0;
  field->GetPosition(&h, &v);
  popup->MoveTo(h + field->GetWidth() + GetSmallGapH(1), v + 1, false);
  return popup;
}

// The marks of a multi-check pop-up from the checks, its title from them.
template <size_t N>
void ShowChecks(XNoTitlePopupPane* popup, const std::array<bool, N>& checks, int32_t firstCommand) {
  // Old marks go first, since the loop below only adds marks. Check i stands for firstCommand + i:
  // with checks 0 and 2 set, the items of firstCommand and firstCommand + 2 are marked. The menu's
  // commands must therefore run in the order of the array.
  popup->UncheckAllItems();
  for (size_t i = 0; i < N; ++i)
    if (checks[i]) popup->CheckMenuCommand(firstCommand + static_cast<int32_t>(i));
  popup->UpdateTitleFromSelection();
}

}  // namespace

// --- Sections

XInspector_Section::XInspector_Section(CView* encloser, CBureaucrat* supervisor, int32_t width, int32_t margin,
                                       int32_t top, CommandNumber command, int32_t titleItem, CPane* content)
    : itsTop(top), itsMargin(margin), itsWidth(width) {
  // The triangle carries the title: a click on either opens or closes.
  itsTriangle = new XDisclosureTriangle(encloser, supervisor, command, margin, top, kSizeFollowsLeft,
                                        kSizeFollowsTop, false);
  xCFStringHandler title;
  title.SetResString(kExpertTexts, titleItem);
  itsTriangle->SetText(&title);
  // The fit comes before the width is read below, because the separator starts right after the
  // title.
  itsTriangle->FitWidthToTitle(false);
  itsHeaderHeight = itsTriangle->GetHeight() + 1;
  const int32_t left = margin + itsTriangle->GetWidth() + 5;
  // The line fills what the title leaves, up to the right margin. With width 300, margin 10 and a
  // triangle 60 wide it starts at 75 and is 215 long, ending at 290. A long title leaves at least
  // a length of 1 and not a negative one.
  itsSeparator = new XThemeSeparator(encloser, supervisor, std::max(1, width - margin - left), 3, left,
                                     top + itsTriangle->GetHeight() / 2 - 1, kSizeFollowsLeft, kSizeFollowsTop);
  if (content == nullptr) {
    // Two units wider than the section and starting at -1, so the content reaches one unit past
    // the section on both sides.
    content = new XPane(encloser, supervisor, width + 2, 50, -1, top + itsHeaderHeight, kSizeFollowsLeft,
                        kSizeFollowsTop);
    content->SetMouseSensitive(true);
  } else {
    // A pane handed in keeps its own left edge and is only moved below the header. The dot-type
    // list comes in this way.
    content->MoveTo(LeftOf(content), top + itsHeaderHeight, false);
  }
  itsContent = content;
}

XInspector_Section::~XInspector_Section() = default;

// Moves the section to top and returns the bottom edge, from which the caller places the next
// section. With top 10, a header of 20 and content of 100 it returns 130 when open and 30 when
// closed. The content gets its height even while closed, so opening needs no other measure.
int32_t XInspector_Section::PlaceAt(int32_t top, int32_t contentHeight) {
  if (top != itsTop) {
    itsTop = top;
    itsTriangle->MoveTo(itsMargin, top, true);
    itsSeparator->MoveTo(LeftOf(itsSeparator), top + itsTriangle->GetHeight() / 2 - 1, true);
  }
  itsContent->MoveTo(LeftOf(itsContent), top + itsHeaderHeight, true);
  SetContentHeight(contentHeight);
  if (IsExpanded()) {
    itsContent->Show();
    return top + itsHeaderHeight + itsContent->GetHeight();
  }
  itsContent->Hide();
  return top + itsHeaderHeight;
}

void XInspector_Section::SetContentHeight(int32_t height) {
  // A negative height leaves the content as it is, and an unchanged one avoids a needless resize.
  if (height >= 0 && height != itsContent->GetHeight()) itsContent->SetSize(itsContent->GetWidth(), height);
}

// The triangle's value is the section's own record of being open. The copy in the core has to be
// kept equal to it by the director.
bool XInspector_Section::IsExpanded() const { return itsTriangle->GetValue() != 0; }

void XInspector_Section::SetExpanded(bool expanded) { itsTriangle->SetValue(expanded ? 1 : 0); }

// --- The director

XScreeningExpertDirector::XScreeningExpertDirector(CBureaucrat* supervisor) : CDirector(supervisor, true) {
  gScreeningExpert = nullptr;
  // Set for the whole build, so that commands the new controls may send end in DoCommand and do
  // not reach the core. It is cleared only once the first section states are in place.
  itsLoading = 1;
  const int32_t s = itsControlSize;
  // The metrics give the top of row i and, in contentHeight[i], the height of a content with i + 1
  // rows. Six rows are therefore contentHeight[5].
  const SectionMetrics metrics = ComputeSectionMetrics(GetGroupSpacingV(s), GetEditTextHeight(s), GetRowSpacing(s));
  for (size_t i = 0; i < 7; ++i) {
    itsRowTop[i] = metrics.rowTop[i];
    itsContentHeight[i] = metrics.contentHeight[i];
  }
  itsCore = std::make_unique<ScreeningExpertCore>(
      [this](CommandNumber c) {
        // The inspector is looked up at the time of each command, not kept. Without one the
        // command counts as not handled.
        CBureaucrat* inspector = GetInspector();
        return inspector != nullptr && inspector->DoCommand(c, nullptr);
      },
      [this] {
        // The core may ask for a layout before the sections exist, and LayoutSections would then
        // work on missing panes.
        if (itsBuilt != 0) LayoutSections();
      });
  itsCurve = std::make_unique<XCorrectionSpline>();

  auto* window = new CWindow(IntRect{0, 0, 500, kContentWidth}, kWindowKindFloatingPanel, false, kSizeLimitsNone,
                             false, this, kWindowFlagCloseBox | kWindowFlagCollapseBox);
  window->SetTitleFromResource(kExpertTexts, kTitleItem);

  // A row made only to learn its width: a wider row widens the window once.
  int32_t w = kContentWidth;
  {
    // The probe asks for a width of 100 but reports the width it really needs. It gets no
    // director, so it belongs to no list and can be deleted at once.
    auto* probe = new XScreenDotTypePane(nullptr, window, window, 100);
    w = std::max(w, probe->GetWidth());
    delete probe;
  }
  itsScrollPane = new CScrollPane(window, this, w, 500, 0, 0, kSizeStretches, kSizeStretches, false, true, 0, 1,
                                  false);
  IntRect interior{};
  itsScrollPane->GetInterior(&interior);
  // What the scroll pane keeps for its bar. If its interior is 15 narrower than w, the window
  // becomes w + 15 wide and the content still gets its full width.
  const int32_t bar = std::max(0, w - (interior.right - interior.left));
  itsPanorama = new CPanorama(itsScrollPane, this, w, 500, 0, 0, kSizeScrollsWithContent, kSizeScrollsWithContent);
  itsScrollPane->SetMouseSensitive(true);
  itsPanorama->SetMouseSensitive(true);
  itsScrollPane->SetPanorama(itsPanorama);
  itsScrollPane->SetScrollUnits(30, 19);

  const int32_t m = GetPaneMarginH(s), mv = GetPaneMarginV(s), gap = GetGroupSpacingV(s) / 2;
  int32_t y = mv;
  // The tops given here are provisional. They leave room for each section in the order of
  // building; LayoutSections later places the sections in the order of itsSections and with the
  // heights then in force.
  auto next = [&](XInspector_Section* section, int32_t contentHeight) {
    section->SetContentHeight(contentHeight);
    y = section->GetTop() + section->GetHeaderHeight() + contentHeight + gap;
  };
  itsGrid = new XInspector_Section(itsPanorama, this, w, m, y, kCmdSectionToggled, 19, nullptr);
  next(itsGrid, itsContentHeight[5]);
  BuildGridSection(itsGrid->GetContent());
  itsRange = new XInspector_Section(itsPanorama, this, w, m, y, kCmdSectionToggled, 20, nullptr);
  BuildRangeSection(itsRange->GetContent());
  // The content is built before its height is set, the other way round from the grid, because
  // BuildRangeSection works out itsRangeHeight from the finished tone editor.
  next(itsRange, itsRangeHeight);
  itsDither = new XInspector_Section(itsPanorama, this, w, m, y, kCmdSectionToggled, 21, nullptr);
  next(itsDither, itsContentHeight[1]);
  BuildDitherSection(itsDither->GetContent());
  itsExtra = new XInspector_Section(itsPanorama, this, w, m, y, kCmdSectionToggled, 22, nullptr);
  next(itsExtra, itsContentHeight[0]);
  BuildExtraSection(itsExtra->GetContent());
  itsDotList = new XScreenDotTypeListPane(this, itsPanorama, this, w, 0, y);
  // The list itself is the section's content, so it must exist before the section, which moves it
  // below its own header.
  itsDots = new XInspector_Section(itsPanorama, this, w, m, y, kCmdSectionToggled, 23, itsDotList);
  itsRows = new CPtrArray<XScreenDotTypePane>(10, true);
  itsDotList->SetRowPanes(itsRows);
  itsRows->Append(NewRow(w));
  itsDotList->ArrangeRows();
  // This order is the order on screen: grid, dots, dither, extra, range. It differs from the
  // values of ExpertSection, where 1 is kRange, so such a value must not be used as an index into
  // itsSections.
  for (XInspector_Section* section : {itsGrid, itsDots, itsDither, itsExtra, itsRange}) itsSections.Append(section);

  // The window can't be made lower than the top margin, the grid header, six rows and a gap, which
  // is the grid section at its tallest in this build.
  itsMinimumHeight = mv + itsGrid->GetHeaderHeight() + itsContentHeight[5] + gap;
  itsWindowWidth = w + bar;
  SetWindowSize();
  NumberFormat format;
  InitNumberFormat(&format);
  format.decimalsKind = 4;
  format.suffixFlag = 1;
  itsViews.toneEditor->SetValueFormat(&format);
  itsViews.toneEditor->SetDisplayModes(0, 0, 0);

  itsDeleteTimer = new XEventTimer(false);
  itsDeleteTimer->SetCallback(this, DeleteRemovedSoon, 0);
  // A null curve means no correction to show, so the editor gets a freshly constructed spline in
  // its place.
  itsCore->SetCurveHook([this](const XCorrectionSpline* curve) {
    XCorrectionSpline neutral;
    itsViews.toneEditor->SetCurve(curve != nullptr ? curve : &neutral);
  });
  itsCore->SetViewHooks([this] { ReadViews(); }, [this] { ShowViews(); });
  itsSides = std::make_unique<ScreeningExpertSides>(itsCore.get());
  // The sides ask this for the state of the window each time, so it answers false both without a
  // window and with a hidden one.
  itsSides->SetOpenQuery([this] { return GetWindow() != nullptr && GetWindow()->IsNSWindowVisible(); });
  itsSides->SetChooseHook([this](int32_t n) { SelectDotType(n); });
  // From here on the hooks take effect. It must come before the two calls below, because ShowViews
  // and LayoutSections return at once while it is 0.
  itsBuilt = 1;
  ScreeningExpertSettings fresh;
  // Puts the default states into both the triangles and the core, so that the two start out equal.
  SetSectionStates(fresh);
  itsLoading = 0;
  DisableControls();
}

XScreeningExpertDirector::~XScreeningExpertDirector() {
  if (gScreeningExpert == this) gScreeningExpert = nullptr;
  // Cleared first: taking the window apart moves the command target and may call back into
  // ReadViews, ShowViews, LayoutSections or UpdateRowSelection, which all return while it is 0.
  itsBuilt = 0;
  // The sides hold a plain pointer to the core and lambdas that use this director, so they go
  // while both still stand.
  itsSides.reset();
  // The hooks capture this director, so the core must not be able to call them once the views are
  // going.
  itsCore->SetViewHooks(nullptr, nullptr);
  itsCore->SetCurveHook(nullptr);
  // The timer goes before the removed rows are deleted by hand, so it can't fire later for a
  // director that is gone.
  delete itsDeleteTimer;
  itsDeleteTimer = nullptr;
  DeleteRemovedRows();
  // The list lets go of the array before the array and its rows are deleted; otherwise it would
  // keep a pointer to freed rows.
  if (itsDotList != nullptr) itsDotList->SetRowPanes(nullptr);
  // The rows go before the window's views (their buttons are the list's).
  if (itsRows != nullptr) itsRows->DeleteAll();
  delete itsRows;
  itsRows = nullptr;
  itsSections.DeleteAll();
}

XScreenDotTypePane* XScreeningExpertDirector::NewRow(int32_t width) {
  return new XScreenDotTypePane(this, itsDotList, itsDotList, width);
}

CBureaucrat* XScreeningExpertDirector::GetInspector() { return gElementInspector; }

XInspector_Section* XScreeningExpertDirector::GetSection(int32_t displayIndex) const {
  // displayIndex counts from 0 while the array counts from 1, hence the + 1. An index out of range
  // gives null.
  return displayIndex >= 0 && displayIndex < itsSections.GetCount() ? itsSections.GetItem(displayIndex + 1) : nullptr;
}

// --- Building the sections

namespace {

// Lines up a label and its control on the two sides of one vertical line. With labelRight 108 and
// a gap of 6, a label 40 wide starts at 68 and its control at 114. The control stands one unit
// above top, so fields passed top + 1 land on top itself.
struct RowPlacer {
  int32_t controlSize;
  int32_t labelGap;
  // A label's right edge and its control's left edge.
  void Place(XStringText* label, CPane* control, int32_t labelRight, int32_t top) const {
    if (label != nullptr) label->MoveTo(labelRight - label->GetWidth(), top, false);
    if (control != nullptr) control->MoveTo(labelRight + labelGap, top - 1, false);
  }
};

}  // namespace

// Works in three passes: make the panes, measure the widest label and control, then place them in
// two aligned columns. Scan and spiral share the third row, alignment and centre X the fourth. The
// layout thus relies on the core's visibility to show one of each pair at a time.
void XScreeningExpertDirector::BuildGridSection(CPane* pane) {
  const int32_t s = itsControlSize;
  ScreeningExpertViews& v = itsViews;
  auto label = [&](int32_t item) { return NewStringText(pane, 140, kExpertTexts, item, 0, 0, s, kAlignRight, true, 0); };
  auto popup = [&](int16_t menu) {
    // Wide enough for the longest item title.
    return new XNoTitlePopupPane(menu, pane, pane, kPopupWidth, GetPopupButtonHeight(s), 0, 0, 0, 0, s,
                                 kSizeFollowsLeft, kSizeFollowsTop);
  };
  auto field = [&](int32_t title) { return NewLiveText(pane, kFieldWidth, kExpertTexts, title, s); };
  v.gridLabel = label(3);
  v.gridPopup = popup(kGridMenu);
  v.cellSizeLabel = label(30);
  v.cellSizeField = field(31);
  v.cellSizeField->SetRange(0, 0, kCellMinimum, kCellMaximum);
  v.cellSizeField->SetUnitLabelMode(true);
  v.scanLabel = label(2);
  v.scanPopup = popup(kScanMenu);
  // Several scan items can be marked together, so the marks are set from an array by ShowChecks
  // and not by choosing one item.
  v.scanPopup->GetMenu()->SetMultiCheck(true);
  v.spiralLabel = label(59);
  v.spiralPopup = popup(kSpiralMenu);
  v.alignLabel = label(4);
  v.alignPopup = popup(kAlignMenu);
  v.alignPopup->GetMenu()->SetMultiCheck(true);
  v.centreXLabel = label(53);
  v.centreXField = field(54);
  v.centreYLabel = label(55);
  v.centreYField = field(56);
  for (XLiveText* f : {v.centreXField, v.centreYField}) {
    f->SetRange(0, 0, -kCentreLimit, kCentreLimit);
    f->SetUnitLabelMode(true);
  }
  v.centreKindPopup = popup(kCentreKindMenu);
  v.angleLabel = label(57);
  v.angleField = field(58);
  v.angleField->SetRange(0, 0, -360, 360);
  v.angleField->SetSuffixStyleA(true);
  // The four pop-ups as wide as the widest.
  int32_t widest = 0;
  for (XNoTitlePopupPane* p : {v.gridPopup, v.scanPopup, v.spiralPopup, v.alignPopup})
    widest = std::max(widest, p->GetWidth());
  for (XNoTitlePopupPane* p : {v.gridPopup, v.scanPopup, v.spiralPopup, v.alignPopup})
    p->SetSize(widest, p->GetHeight());
  int32_t labels = 0;
  for (XStringText* l : {v.gridLabel, v.cellSizeLabel, v.scanLabel, v.spiralLabel, v.alignLabel, v.centreXLabel,
                         v.centreYLabel, v.angleLabel})
    labels = std::max(labels, l->GetWidth());
  const int32_t lg = GetLabelFieldGap(s);
  // The control column is as wide as the wider of the pop-ups and the centre X row, which holds a
  // field, a gap and the kind pop-up.
  const int32_t controls = std::max(widest, kFieldWidth + lg + v.centreKindPopup->GetWidth());
  // Centres both columns as one block. In a pane 302 wide with labels of 80, a gap of 6 and
  // controls of 160, the margin is (302 - 246) / 2 = 28 and the labels end at 108. The controls
  // then run from 114 to 274, leaving 28 on the right too.
  const int32_t labelRight = (pane->GetWidth() - (labels + lg + controls)) / 2 + labels;
  const RowPlacer place{s, lg};
  place.Place(v.gridLabel, v.gridPopup, labelRight, itsRowTop[0]);
  place.Place(v.cellSizeLabel, v.cellSizeField, labelRight, itsRowTop[1] + 1);
  place.Place(v.scanLabel, v.scanPopup, labelRight, itsRowTop[2]);
  place.Place(v.spiralLabel, v.spiralPopup, labelRight, itsRowTop[2]);
  place.Place(v.alignLabel, v.alignPopup, labelRight, itsRowTop[3]);
  place.Place(v.centreXLabel, v.centreXField, labelRight, itsRowTop[3] + 1);
  // The kind pop-up has no label. It follows the centre X field, one gap after it, and sits a unit
  // higher than the row top like the other pop-ups.
  v.centreKindPopup->MoveTo(labelRight + lg + kFieldWidth + lg, itsRowTop[3] - 1, false);
  place.Place(v.centreYLabel, v.centreYField, labelRight, itsRowTop[4] + 1);
  place.Place(v.angleLabel, v.angleField, labelRight, itsRowTop[5] + 1);
  v.anglePresets = PresetsFor<XDegsPopupPane>(pane, v.angleField, kAnglePresets);
}

// Puts the tone editor at the top and five rows of controls beneath it. It also sets
// itsRangeHeight, which the constructor and LayoutSections use as the height of the whole section.
void XScreeningExpertDirector::BuildRangeSection(CPane* pane) {
  const int32_t s = itsControlSize;
  ScreeningExpertViews& v = itsViews;
  const int32_t m = GetPaneMarginH(s), lg = GetLabelFieldGap(s);
  v.toneEditor = new XCurvesAllPanes(1, tone_curve::kOptionsMenu, true, false, false, false, pane, pane,
                                     pane->GetWidth() - 2 * m - 3, 100, m, itsRowTop[0], kSizeFollowsLeft,
                                     kSizeFollowsTop);
  v.toneEditor->itsChangeCommand = kCmdDotTypesChanged;
  v.toneEditor->itsDragCommand = kInspectorApplyLive;
  v.toneEditor->GetGraph()->itsEndDragCommand = kInspectorApply;
  // The editor stands above the rows of the section.
  const int32_t below = v.toneEditor->GetHeight() + GetRowSpacing(s);
  itsRangeHeight = below + itsContentHeight[4];
  auto label = [&](int32_t item) { return NewStringText(pane, 140, kExpertTexts, item, 0, 0, s, kAlignRight, true, 0); };
  auto field = [&](int32_t title, double lo, double hi) {
    XLiveText* f = NewLiveText(pane, kFieldWidth, kExpertTexts, title, s);
    f->SetRange(0, 0, lo, hi);
    f->SetPercentStyleKind(2);
    return f;
  };
  v.invertBox = NewCheckBox(pane, 1, kExpertTexts, 52, kInspectorApply, s, 0, 0, kSizeFollowsLeft);
  v.invertBox->MoveTo((pane->GetWidth() - v.invertBox->GetWidth()) / 2, below + itsRowTop[0], false);
  v.compensateBox = NewCheckBox(pane, 1, kExpertTexts, 5, kInspectorApply, s, m, below + itsRowTop[0],
                                kSizeFollowsLeft);
  // The box stays hidden; ApplyVisibility hides it again on each pass. It has the same row as the
  // invert box, so showing it would need a place of its own.
  v.compensateBox->Hide();
  v.dotGainLabel = label(6);
  v.dotGainField = field(7, -50, 50);
  v.whiteLabel = label(32);
  v.whiteField = field(33, -100, 100);
  v.blackLabel = label(34);
  v.blackField = field(35, -100, 100);
  v.removeWhiteBox = NewCheckBox(pane, 1, kExpertTexts, 36, kInspectorApply, s, 0, 0, kSizeFollowsLeft);
  int32_t labels = 0;
  for (XStringText* l : {v.dotGainLabel, v.whiteLabel, v.blackLabel}) labels = std::max(labels, l->GetWidth());
  const int32_t labelRight = (pane->GetWidth() - (labels + lg + kFieldWidth)) / 2 + labels;
  const RowPlacer place{s, lg};
  place.Place(v.dotGainLabel, v.dotGainField, labelRight, below + itsRowTop[1] + 1);
  place.Place(v.whiteLabel, v.whiteField, labelRight, below + itsRowTop[2] + 1);
  place.Place(v.blackLabel, v.blackField, labelRight, below + itsRowTop[3] + 1);
  v.removeWhiteBox->MoveTo((pane->GetWidth() - v.removeWhiteBox->GetWidth()) / 2, below + itsRowTop[4], false);
  v.dotGainPresets = PresetsFor<XPercentsPopupPane>(pane, v.dotGainField, kDotGainPresets);
  v.whitePresets = PresetsFor<XPercentsPopupPane>(pane, v.whiteField, kWhitePresets);
  v.blackPresets = PresetsFor<XPercentsPopupPane>(pane, v.blackField, kBlackPresets);
}

// Unlike the grid, rows are centred one by one here, without common columns. Threshold, matrix,
// diffusion and seed kind all stand on the second row, and the core's visibility decides which of
// them is seen.
void XScreeningExpertDirector::BuildDitherSection(CPane* pane) {
  const int32_t s = itsControlSize;
  ScreeningExpertViews& v = itsViews;
  const int32_t lg = GetLabelFieldGap(s);
  auto label = [&](int32_t item) { return NewStringText(pane, 140, kExpertTexts, item, 0, 0, s, kAlignRight, true, 0); };
  auto popup = [&](int16_t menu) {
    // Wide enough for the longest item title.
    return new XNoTitlePopupPane(menu, pane, pane, kPopupWidth, GetPopupButtonHeight(s), 0, 0, 0, 0, s,
                                 kSizeFollowsLeft, kSizeFollowsTop);
  };
  // Each row's label and control centred as a group.
  auto centre = [&](XStringText* l, CPane* c, int32_t top, int32_t extra = 0) {
    // The extra width keeps room for something placed after the control. With a pane of 302, a
    // label of 70, a gap of 6, a control of 60 and no extra, the group is 136 wide, the label
    // starts at 83 and the control at 159.
    const int32_t total = (l != nullptr ? l->GetWidth() + lg : 0) + c->GetWidth() + extra;
    const int32_t left = (pane->GetWidth() - total) / 2;
    if (l != nullptr) l->MoveTo(left, top + 1, false);
    c->MoveTo(left + (l != nullptr ? l->GetWidth() + lg : 0), top, false);
  };
  v.ditherLabel = label(37);
  v.ditherPopup = popup(kDitherMenu);
  centre(v.ditherLabel, v.ditherPopup, itsRowTop[0]);
  v.thresholdLabel = label(28);
  v.thresholdField = NewLiveText(pane, kFieldWidth, kExpertTexts, 29, s);
  v.thresholdField->SetRange(0, 0, 0, 100);
  v.thresholdField->SetPercentStyleKind(3);
  // The extra part is the small gap and the 12 units of the presets arrow, so field and arrow are
  // centred together.
  centre(v.thresholdLabel, v.thresholdField, itsRowTop[1], GetSmallGapH(s) + 12);
  v.thresholdPresets = PresetsFor<XPercentsPopupPane>(pane, v.thresholdField, kThresholdPresets);
  v.matrixLabel = label(41);
  v.matrixPopup = popup(kMatrixMenu);
  centre(v.matrixLabel, v.matrixPopup, itsRowTop[1]);
  v.diffusionLabel = label(38);
  v.diffusionPopup = popup(kDiffusionMenu);
  centre(v.diffusionLabel, v.diffusionPopup, itsRowTop[1]);
  v.seedKindLabel = label(26);
  v.seedKindPopup = popup(kSeedKindMenu);
  auto button = [&](CommandNumber command, int32_t item) {
    auto* b = new XIconTextButton(pane, pane, kButtonPush, 0, kExpertTexts, item, command, 0, 0, 0, 0, 60,
                                  GetPushButtonHeight(s), 0, 0, kSizeFollowsLeft, kSizeFollowsTop, 0, 0, false,
                                  false, s);
    b->FitWidthToTitle(false);
    b->SetHelpTextFromResource(kExpertTexts, item);
    return b;
  };
  v.newRandomButton = button(kCmdNewRandomDither, 39);
  v.clockButton = button(kCmdSeedFromClock, 40);
  // Both buttons take the same place after the pop-up. Room is kept for the wider one, so the row
  // doesn't shift when the other button is shown.
  const int32_t buttons = std::max(v.newRandomButton->GetWidth(), v.clockButton->GetWidth());
  centre(v.seedKindLabel, v.seedKindPopup, itsRowTop[1], lg + buttons);
  for (XIconTextButton* b : {v.newRandomButton, v.clockButton})
    b->MoveTo(LeftOf(v.seedKindPopup) + v.seedKindPopup->GetWidth() + lg, itsRowTop[1] - 1, false);
  v.seedLabel = label(27);
  v.seedField = NewLiveText(pane, 2 * kFieldWidth, kExpertTexts, 27, s);
  v.seedField->SetLongRange(true);
  v.seedField->SetRange(0, 0, -kSeedLimit, kSeedLimit);
  v.seedField->SetDecimals(0, 0);
  v.seedField->itsLiveEnabled = 0;
  centre(v.seedLabel, v.seedField, itsRowTop[2]);
  // The box and its field are made without a place, since their row depends on what else is shown.
  // ApplyVisibility moves them to it.
  v.dotLimitBox = NewCheckBox(pane, 1, kExpertTexts, kDotCountItem, kInspectorApply, s, 0, 0,
                              kSizeFollowsLeft);
  v.dotLimitField = NewLiveText(pane, 2 * kFieldWidth, kExpertTexts, 61, s);
  v.dotLimitField->SetRange(0, 0, 0, kDotLimitMaximum);
  v.dotLimitField->SetDecimals(0, 0);
  // Nearly as wide as the pane, with 2 units left on each side, so the centred text stays centred
  // for any count. Later only its row changes.
  v.dotCountLine = NewStringText(pane, pane->GetWidth() - 4, kExpertTexts, kDotCountNoObjectItem, 2, itsRowTop[1],
                                 s, kAlignCentre, false, 0);
}

void XScreeningExpertDirector::BuildExtraSection(CPane* pane) {
  const int32_t s = itsControlSize;
  ScreeningExpertViews& v = itsViews;
  const int32_t lg = GetLabelFieldGap(s);
  v.spreadLabel = NewStringText(pane, 140, kExpertTexts, 24, 0, 0, s, kAlignRight, true, 0);
  v.spreadPopup = new XNoTitlePopupPane(kSpreadMenu, pane, pane, kPopupWidth, GetPopupButtonHeight(s), 0, 0, 0, 0,
                                        s, kSizeFollowsLeft, kSizeFollowsTop);
  const int32_t left = (pane->GetWidth() - (v.spreadLabel->GetWidth() + lg + v.spreadPopup->GetWidth())) / 2;
  v.spreadLabel->MoveTo(left, itsRowTop[0] + 1, false);
  v.spreadPopup->MoveTo(left + v.spreadLabel->GetWidth() + lg, itsRowTop[0], false);
}

// --- Window and layout

void XScreeningExpertDirector::SetWindowSize() {
  CWindow* window = GetWindow();
  if (window == nullptr) return;
  // The least and the greatest width are the same, so the window can be resized in height only.
  window->SetSizeLimits(itsWindowWidth, itsMinimumHeight, itsWindowWidth, -1);
  window->SizeWindow(itsWindowWidth, std::max(itsMinimumHeight, 500), false, 0, -1, -1);
}

// Stacks the sections from the top margin down, each starting where the one before ended. Heights
// come from the core's visibility, open or closed from the triangles, and the list's own height
// from ArrangeRows. Call it after any of these has changed.
void XScreeningExpertDirector::LayoutSections() {
  if (itsBuilt == 0) return;
  const ExpertRowVisibility& vis = itsCore->Visibility();
  const int32_t s = itsControlSize;
  const int32_t mv = GetPaneMarginV(s), gap = GetGroupSpacingV(s) / 2;
  itsViews.toneEditor->Show();
  auto heightOf = [&](XInspector_Section* section) {
    // Row counts are turned into an index by the - 1, so they must lie between 1 and 7. Four rows
    // use itsContentHeight[3].
    if (section == itsGrid) return itsContentHeight[vis.gridRows - 1];
    if (section == itsDither) return itsContentHeight[vis.ditherRows - 1];
    if (section == itsRange) return itsRangeHeight;
    if (section == itsExtra) return itsContentHeight[0];
    return itsDotList->GetHeight();
  };
  int32_t y = mv;
  for (int32_t i = 1; i <= itsSections.GetCount(); ++i) {
    if (i > 1) y += gap;
    XInspector_Section* section = itsSections.GetItem(i);
    y = section->PlaceAt(y, heightOf(section));
  }
  const int32_t total = y + mv;
  const IntRect bounds = itsPanorama->GetBounds();
  // An IntRect is written top, left, bottom, right, so total is the bottom edge here and the width
  // comes last.
  const IntRect want{0, 0, total, itsPanorama->GetWidth()};
  if (bounds.top != want.top || bounds.left != want.left || bounds.bottom != want.bottom ||
      bounds.right != want.right) {
    itsPanorama->SetSize(itsPanorama->GetWidth(), total);
    itsPanorama->SetBounds(want);
  }
}

// Shows, hides and moves panes by the core's visibility, without changing their values. It does
// not lay out the sections: callers follow it with LayoutSections, as the row counts may have
// changed too.
void XScreeningExpertDirector::ApplyVisibility() {
  const ExpertRowVisibility& vis = itsCore->Visibility();
  ScreeningExpertViews& v = itsViews;
  auto both = [](XStringText* l, CPane* c, bool on) {
    SetVisible(l, on);
    SetVisible(c, on);
  };
  both(v.scanLabel, v.scanPopup, vis.scan);
  both(v.alignLabel, v.alignPopup, vis.alignment);
  both(v.centreXLabel, v.centreXField, vis.centreX);
  SetVisible(v.centreKindPopup, vis.centreX);
  both(v.centreYLabel, v.centreYField, vis.centreY);
  both(v.angleLabel, v.angleField, vis.angle);
  SetVisible(v.anglePresets, vis.angle);
  both(v.spiralLabel, v.spiralPopup, vis.spiral);
  both(v.thresholdLabel, v.thresholdField, vis.threshold);
  SetVisible(v.thresholdPresets, vis.threshold);
  both(v.matrixLabel, v.matrixPopup, vis.orderedMatrix);
  both(v.diffusionLabel, v.diffusionPopup, vis.errorDiffusion);
  both(v.seedKindLabel, v.seedKindPopup, vis.seedKind);
  SetVisible(v.newRandomButton, vis.newRandomButton);
  SetVisible(v.clockButton, vis.clockButton);
  both(v.seedLabel, v.seedField, vis.seedRow);
  // The dot limit: its box and field centred on their row.
  const int32_t lg = GetLabelFieldGap(itsControlSize);
  CPane* pane = itsDither->GetContent();
  // dotLimitRow is used directly as an index into the row tops, so it counts from 0, unlike the
  // row counts used for the heights.
  const int32_t limitTop = itsRowTop[vis.dotLimitRow];
  const int32_t left = (pane->GetWidth() - (v.dotLimitBox->GetWidth() + lg + v.dotLimitField->GetWidth())) / 2;
  v.dotLimitBox->MoveTo(left, limitTop, true);
  v.dotLimitField->MoveTo(left + v.dotLimitBox->GetWidth() + lg, limitTop, true);
  both(nullptr, v.dotLimitBox, vis.dotLimit);
  SetVisible(v.dotLimitField, vis.dotLimit);
  // Read from the box and not from the core. ShowViews has therefore to set the box before it
  // calls this method, or the field would follow the old choice.
  const bool limitOn = v.dotLimitBox->GetValue() != 0;
  v.dotLimitField->SetEnabled(limitOn);
  v.dotLimitField->SetDashedFrame(!limitOn);
  v.dotCountLine->MoveTo(LeftOf(v.dotCountLine), itsRowTop[vis.dotCountRow] + 1, true);
  SetVisible(v.dotCountLine, vis.dotCount);
  SetVisible(v.compensateBox, false);
}

// Fills the panes from the core, then shows and enables them. The row panes are brought up to date
// before the layout, because the dot section takes its height from the list.
void XScreeningExpertDirector::ShowViews() {
  if (itsBuilt == 0) return;
  // A counter and not a flag, since ShowRowViews raises and lowers it again inside this span and
  // must not end the outer one.
  ++itsLoading;
  const ExpertControlValues& c = itsCore->Controls();
  ScreeningExpertViews& v = itsViews;
  v.gridPopup->SelectItemByCommand(c.gridCommand);
  v.cellSizeField->SetValue(true, c.cellSize);
  // Scan and alignment can hold several marks, so they go through ShowChecks; the other pop-ups
  // show the single item of their command.
  ShowChecks(v.scanPopup, c.scan, kCmdScanFirst);
  v.spiralPopup->SelectItemByCommand(c.spiralCommand);
  ShowChecks(v.alignPopup, c.alignment, kCmdAlignFirst);
  v.centreXField->SetValue(true, c.centreX);
  v.centreKindPopup->SelectItemByCommand(c.centreKindCommand);
  v.centreYField->SetValue(true, c.centreY);
  v.angleField->SetValue(true, c.angle);
  v.invertBox->SetValue(c.invertImage ? 1 : 0);
  v.compensateBox->SetValue(c.compensateDotSize ? 1 : 0);
  v.dotGainField->SetValue(true, c.dotGain);
  v.whiteField->SetValue(true, c.whitePercent);
  v.blackField->SetValue(true, c.blackPercent);
  v.removeWhiteBox->SetValue(c.removeWhite ? 1 : 0);
  v.ditherPopup->SelectItemByCommand(c.ditherCommand);
  v.thresholdField->SetValue(true, c.threshold);
  v.matrixPopup->SelectItemByCommand(c.matrixCommand);
  v.diffusionPopup->SelectItemByCommand(c.errorDiffusionCommand);
  v.seedKindPopup->SelectItemByCommand(c.seedKindCommand);
  v.seedField->SetValue(true, c.seed);
  v.dotLimitBox->SetValue(c.dotLimitOn ? 1 : 0);
  v.dotLimitField->SetValue(true, c.dotLimit);
  v.spreadPopup->SelectItemByCommand(c.spreadCommand);
  xCFStringHandler line;
  MakeDotCountLineFor(&line, itsCore->HasShownObject(), itsCore->GetShownDotCount());
  v.dotCountLine->SetText(&line);

  const bool on = itsCore->ControlsEnabled();
  for (CPane* p : std::initializer_list<CPane*>{
           v.gridLabel, v.gridPopup, v.cellSizeLabel, v.cellSizeField, v.scanLabel, v.scanPopup, v.spiralLabel,
           v.spiralPopup, v.alignLabel, v.alignPopup, v.centreXLabel, v.centreXField, v.centreKindPopup,
           v.centreYLabel, v.centreYField, v.angleLabel, v.angleField, v.invertBox, v.dotGainLabel, v.dotGainField,
           v.whiteLabel, v.whiteField, v.blackLabel, v.blackField, v.removeWhiteBox, v.ditherLabel, v.ditherPopup,
           v.thresholdLabel, v.thresholdField, v.matrixLabel, v.matrixPopup, v.diffusionLabel, v.diffusionPopup,
           v.seedKindLabel, v.seedKindPopup, v.newRandomButton, v.clockButton, v.seedLabel, v.seedField,
           v.dotCountLine, v.spreadLabel, v.spreadPopup, v.anglePresets, v.dotGainPresets, v.whitePresets,
           v.blackPresets, v.thresholdPresets})
    p->SetEnabled(on);
  if (on) {
    v.toneEditor->EnableEditing();
  } else {
    v.toneEditor->DisableEditing();
  }
  ApplyVisibility();
  ShowRowViews();
  --itsLoading;
  LayoutSections();
}

// Takes typed values, check boxes, the curve and the rows into the core. The pop-ups are not read:
// a choice in them reaches the core as a command. The hidden compensate box isn't read either, so
// the core keeps the value it was given.
void XScreeningExpertDirector::ReadViews() {
  if (itsBuilt == 0) return;
  ExpertControlValues& c = itsCore->Controls();
  const ScreeningExpertViews& v = itsViews;
  c.cellSize = FieldValue(v.cellSizeField);
  c.centreX = FieldValue(v.centreXField);
  c.centreY = FieldValue(v.centreYField);
  c.angle = FieldValue(v.angleField);
  c.invertImage = v.invertBox->GetValue() != 0;
  c.dotGain = FieldValue(v.dotGainField);
  c.whitePercent = FieldValue(v.whiteField);
  c.blackPercent = FieldValue(v.blackField);
  c.removeWhite = v.removeWhiteBox->GetValue() != 0;
  c.threshold = FieldValue(v.thresholdField);
  c.seed = FieldValue(v.seedField);
  c.dotLimitOn = v.dotLimitBox->GetValue() != 0;
  c.dotLimit = FieldValue(v.dotLimitField);
  v.toneEditor->GetCurve(itsCurve.get());
  // The core keeps only the pointer. The spline belongs to the director and is filled anew on each
  // read, so the core sees the latest curve as long as itsCurve is not replaced.
  itsCore->SetEditedCurve(itsCurve.get());
  std::vector<DotTypeRow>& rows = itsCore->Rows();
  // The counts can differ for a moment while a row is being added or removed, so only the pairs
  // that exist on both sides are read.
  const int32_t n = std::min<int32_t>(itsRows->GetCount(), static_cast<int32_t>(rows.size()));
  for (int32_t i = 0; i < n; ++i) itsRows->GetItem(i + 1)->ApplyToRow(&rows[static_cast<size_t>(i)]);
}

// Makes the number of row panes equal to the core's rows and refills them all. Panes are dropped
// from or added at the end, and since each is refilled by position it does not matter which pane
// is kept. The list is arranged again only when the number changed.
void XScreeningExpertDirector::ShowRowViews() {
  const std::vector<DotTypeRow>& rows = itsCore->Rows();
  const auto n = static_cast<int32_t>(rows.size());
  bool changed = false;
  if (itsRows->GetCount() > n) {
    // The command target leaves the rows before any of them goes, while
    // nothing is applied.
    ++itsLoading;
    // Taking the target out of a row ends in a change of selection. With itsLoading raised,
    // UpdateRowSelection records that change but sends no command.
    if (itsDotList->IsInCommandChain()) itsDotList->BecomeTarget();
    --itsLoading;
  }
  while (itsRows->GetCount() > n) {
    XScreenDotTypePane* row = itsRows->GetItem(itsRows->GetCount());
    row->Refresh();
    itsRows->RemoveAt(itsRows->GetCount());
    delete row;
    changed = true;
  }
  while (itsRows->GetCount() < n) {
    itsRows->Append(NewRow(itsPanorama->GetWidth()));
    changed = true;
  }
  const bool on = itsCore->ControlsEnabled();
  for (int32_t i = 1; i <= n; ++i) {
    // Works on a copy, so that disabling the window greys the row without losing the row's own
    // enabled state in the core.
    DotTypeRow shown(rows[static_cast<size_t>(i - 1)]);
    shown.enabled = shown.enabled && on;
    itsRows->GetItem(i)->ShowRowValues(shown);
  }
  if (changed) itsDotList->ArrangeRows();
}

// --- The General tab's calls

void XScreeningExpertDirector::ShowScreenObject(const XScreenObject* object) { itsCore->ShowScreenObject(object); }

bool XScreeningExpertDirector::ApplyToScreenObject(XScreenObject* object) {
  return itsCore->ApplyToScreenObject(object);
}

void XScreeningExpertDirector::ShowDotCount(const XScreenObject* object) { itsCore->ShowDotCount(object); }

// Reads the triangles and not the core, so it is right even before a click on one of them has been
// passed on.
void XScreeningExpertDirector::GetSectionStates(ScreeningExpertSettings* states) {
  states->Visible_Grid = itsGrid->IsExpanded() ? 1 : 0;
  states->Visible_Range = itsRange->IsExpanded() ? 1 : 0;
  states->Visible_Dither = itsDither->IsExpanded() ? 1 : 0;
  states->Visible_Extra = itsExtra->IsExpanded() ? 1 : 0;
  states->Visible_Dots = itsDots->IsExpanded() ? 1 : 0;
}

void XScreeningExpertDirector::SetSectionStates(const ScreeningExpertSettings& states) {
  itsGrid->SetExpanded(states.Visible_Grid != 0);
  itsRange->SetExpanded(states.Visible_Range != 0);
  itsDither->SetExpanded(states.Visible_Dither != 0);
  itsExtra->SetExpanded(states.Visible_Extra != 0);
  itsDots->SetExpanded(states.Visible_Dots != 0);
  // The triangles are set first: a layout that the core asks for reads them through IsExpanded and
  // would otherwise place the sections by the old states.
  itsCore->SetSectionStates(states);
}

void XScreeningExpertDirector::DisableControls() { itsCore->DisableControls(); }

void XScreeningExpertDirector::EnableControls() { itsCore->EnableControls(); }

// --- Rows

int32_t XScreeningExpertDirector::RowIndex(const XScreenDotTypePane* row) const {
  return itsDotList != nullptr ? itsDotList->IndexOfRow(row) : -1;
}

// Reads the views first, so the copy takes over what has just been typed. ShowRowViews then adds a
// pane at the end and refills the list by position. The closing command applies the new rows.
void XScreeningExpertDirector::DuplicateDotTypePane(XScreenDotTypePane* row) {
  const int32_t index = RowIndex(row);
  if (index < 0) return;
  ReadViews();
  itsCore->DuplicateRow(index);
  ShowRowViews();
  ArrangeDotTypes();
  ++itsLoading;
  // The copy follows its source. For a source at index 2, which is item 3 of the array, the copy
  // is item 4. The target moves while loading, so the selection changes without a command of its
  // own.
  itsRows->GetItem(index + 2)->BecomeTarget();
  --itsLoading;
  itsCore->DoCommand(kCmdDotTypesChanged);
}

// The order matters: values are read while panes and rows still match, then the pane leaves the
// array, then the core drops its row. If the core went first, ShowRowViews would find one pane too
// many and delete the last one at once, which may be the very pane whose button is being handled.
void XScreeningExpertDirector::RemoveDotTypePane(XScreenDotTypePane* row) {
  const int32_t index = RowIndex(row);
  if (index < 0) return;
  ReadViews();
  row->Refresh();
  // The row's own button is still on the call stack: the row leaves the
  // list and the screen now and is deleted once this event is over.
  if (row->IsInCommandChain()) {
    ++itsLoading;
    itsDotList->BecomeTarget();
    --itsLoading;
  }
  itsRows->RemoveAt(index + 1);
  row->HideWithButtons();
  // The pane is owned by this second list until the timer or the destructor calls
  // DeleteRemovedRows.
  itsRemovedRows.Append(row);
  if (itsDeleteTimer != nullptr) itsDeleteTimer->Install(0, 0, -1);
  itsCore->RemoveRow(index);
  ShowRowViews();
  ArrangeDotTypes();
  itsCore->DoCommand(kCmdDotTypesChanged);
}

// order[i] is the old index of the row now at place i: {2, 0, 1} brings the third row to the top.
// It must name each row once; only its length is checked here. The panes are moved the same way as
// the core's rows, so each keeps its values and needs no refill.
void XScreeningExpertDirector::ReorderDotTypes(const std::vector<int32_t>& order) {
  if (static_cast<int32_t>(order.size()) != itsRows->GetCount()) return;
  // Read before anything moves, because pane i is written into row i.
  ReadViews();
  std::vector<XScreenDotTypePane*> views;
  // The new order is gathered first, as SetItem below overwrites places that are still to be read.
  for (int32_t i : order) views.push_back(itsRows->GetItem(i + 1));
  itsCore->ReorderRows(order);
  for (size_t i = 0; i < views.size(); ++i) itsRows->SetItem(static_cast<int32_t>(i) + 1, views[i]);
  ArrangeDotTypes();
  // Laid out again and applied: the dot types take the new order.
  itsCore->DoCommand(kCmdDotRowsReordered);
}

void XScreeningExpertDirector::DeleteRemovedRows() {
  while (itsRemovedRows.GetCount() > 0) {
    XScreenDotTypePane* row = itsRemovedRows.GetItem(1);
    // Taken out of the list before it is deleted, so the list does not hold a freed row while the
    // row's destructor runs.
    itsRemovedRows.RemoveAt(1);
    delete row;
  }
}

void XScreeningExpertDirector::ArrangeDotTypes() {
  if (itsDotList != nullptr) itsDotList->ArrangeRows();
  LayoutSections();
}

int32_t XScreeningExpertDirector::GetSelectedDotTypeIndex() { return itsCore->GetSelectedDotTypeIndex(); }

void XScreeningExpertDirector::SelectDotType(int32_t n) {
  if (itsDotList != nullptr) itsDotList->SelectRow(n);
}

// Finds the row that holds the command target, or -1 for none, and passes it to the core. The core
// and the marks on the panes follow even while loading; only the command that reports the choice
// is held back then.
void XScreeningExpertDirector::UpdateRowSelection() {
  // Not while the window goes: a row deleted as the command target hands the
  // target to the list, whose rows are being deleted.
  if (itsBuilt == 0 || itsRows == nullptr) return;
  int32_t selected = -1;
  for (int32_t i = 1; i <= itsRows->GetCount(); ++i) {
    const bool in = itsRows->GetItem(i)->IsInCommandChain();
    // The first row in the chain counts, so one row at most is marked as selected.
    if (in && selected < 0) selected = i - 1;
  }
  const bool changed = itsCore->SelectRow(selected);
  for (int32_t i = 1; i <= itsRows->GetCount(); ++i) itsRows->GetItem(i)->SetSelected(i - 1 == selected);
  if (changed && itsLoading == 0) itsCore->DoCommand(kCmdDotTypeChosen);
}

// Answers true in each case, so a row's command goes no further up than here. A row that has
// already left the list, or one being filled, has its command dropped.
bool XScreeningExpertDirector::DoRowCommand(XScreenDotTypePane* row, CommandNumber command) {
  const int32_t index = RowIndex(row);
  if (index < 0) return true;
  if (itsLoading != 0) return true;
  // The core works on its own values, so what the row's panes hold must be in there before the
  // command changes part of it.
  ReadViews();
  itsCore->DoRowCommand(index, command);
  return true;
}

// --- Commands

bool XScreeningExpertDirector::IsFrontmost() {
  CWindow* window = GetWindow();
  if (window == nullptr || gDesktop == nullptr) return false;
  CWindow* top = gDesktop->GetTopWindow(true);
  // Another window on top is accepted only when it holds the live pane, such as a field being
  // edited. In that case this window still counts as the front one, provided it is visible and not
  // miniaturized.
  if (top != window) {
    if (top == nullptr || gLivePane == nullptr || gLivePane->GetWindow() != top) return false;
  }
  return window->IsNSWindowVisible() && !window->IsMiniaturized();
}

void XScreeningExpertDirector::PrepareWindow(CWindow* window) {
  if (window == nullptr) return;
  window->AddDragType(kRowDragType);
  window->AddDragType(kPaintDragType);
  window->AddDragType(kColourDragType);
}

bool XScreeningExpertDirector::DoCommand(CommandNumber command, void* argument) {
  // Handled before the test for loading, so a toggle isn't lost while panes are being filled. The
  // triangle already has its new value; it is copied to the core to keep the two equal.
  if (command == kCmdSectionToggled) {
    ScreeningExpertSettings states;
    GetSectionStates(&states);
    itsCore->SetSectionStates(states);
    return true;
  }
  // Filling the controls: nothing reaches the inspector.
  if (itsLoading != 0) return true;
  if (itsCore->DoCommand(command)) {
    // A chosen item may change which rows show and the marks of the
    // multi-check pop-ups.
    ++itsLoading;
    // Read again after the command, since the core may have changed more checks than the one
    // chosen. Setting the marks counts as loading, so it cannot start another command.
    const ExpertControlValues& c = itsCore->Controls();
    ShowChecks(itsViews.scanPopup, c.scan, kCmdScanFirst);
    ShowChecks(itsViews.alignPopup, c.alignment, kCmdAlignFirst);
    --itsLoading;
    ApplyVisibility();
    LayoutSections();
    return true;
  }
  return CDirector::DoCommand(command, argument);
}
