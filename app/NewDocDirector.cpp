/*
 * Runs the New Document dialog: it builds the window, shows a document set-up with a list of
 * templates and a merged swatch list, and hands the result to the application. The constructor
 * builds the panes and SetUp then fills them; from there DoCommand drives the changes until Finish
 * ends the dialog. The chosen template flows into itsTemplate and itsSetup, and its paints are
 * merged with those of the chosen palette file into itsSwatches. Switches, sizes, scale and the
 * chosen set are kept between dialogs in gAppStateSettings, and the code runs without that object
 * too. A finished dialog is normally deleted on a later turn of the main loop, not inside the
 * command that ended it.
 */
#include "app/NewDocDirector.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/TemplatesList.h"
#include "app/XApp.h"
#include "colour/Paint.h"
#include "docfile/TemplateFiles.h"
#include "document/AppStateSettings.h"
#include "document/DocSetup.h"
#include "document/DocWindowSide.h"
#include "document/Presets.h"
#include "foundation/DataFile.h"
#include "foundation/StringHandler.h"
#include "framework/Application.h"
#include "framework/Decorator.h"
#include "framework/Desktop.h"
#include "framework/DragEntries.h"
#include "framework/FolderInfo.h"
#include "framework/PopupMenu.h"
#include "framework/Window.h"
#include "host/App.h"
#include "output/PaletteImport.h"
#include "widgets/Button.h"
#include "widgets/CheckBox.h"
#include "widgets/ControlMetrics.h"
#include "widgets/DecorativePanes.h"
#include "widgets/DialogTextWButton.h"
#include "widgets/IconTextButton.h"
#include "widgets/PickerButton.h"
#include "widgets/PopupPanes.h"
#include "widgets/ScrollPane.h"
#include "widgets/StringText.h"
#include "widgets/ThemeSlider.h"
#include "widgets/ValuePopups.h"
#include "docwindow/ColorsList.h"

SPIRELLE_REGISTER_CLASS(XNewDocDirector_Templates, CDialogDirector, XColorsDoc_MixIn)

namespace {

constexpr int32_t kText = 2301;
constexpr int16_t kPageSizeMenu = 54;
constexpr int16_t kTwoWindowsMenu = 55;
constexpr int16_t kPaletteMenu = 56;
constexpr int16_t kSetsMenu = 58;
// Both the height the window is created with and its least height while the templates area is
// shown; the vertical positions in Build are worked out from it.
constexpr int32_t kFullHeight = 600;
constexpr int32_t kMargin = 12;
constexpr int32_t kRow = 28;
constexpr int32_t kFieldHeight = 22;
constexpr int32_t kLabelWidth = 96;
constexpr int32_t kFieldWidth = 90;
constexpr int32_t kSetupWidth = 320;
constexpr int32_t kSwatchesWidth = 260;
constexpr int32_t kBandRows = 8;
constexpr int32_t kButtonHeight = 24;
constexpr int32_t kButtonWidth = 80;
constexpr int32_t kDescriptionLines = 3;
constexpr int32_t kDescriptionLineHeight = 14;
constexpr int32_t kMinimumScale = 0;
constexpr int32_t kMaximumScale = 100;

// Set by the constructor and cleared by Finish or the destructor, so a dialog that has finished
// but still waits to be deleted is no longer reported as open.
XNewDocDirector_Templates* gOpenDialog = nullptr;
// Finished dialogs waiting for the loop's next turn to go (one deleted
// meanwhile, with the application, leaves the list).
std::vector<XNewDocDirector_Templates*> gFinishedDialogs;
TemplateSetsSource gTemplateSetsSource = nullptr;

// The first palette file's pop-up item: item 1 is "none", item 2 a separator.
constexpr int32_t kFirstPaletteItem = 3;

}  // namespace

// Passing null goes back to the application's own sets.
void SetTemplateSetsSource(TemplateSetsSource source) { gTemplateSetsSource = source; }

// An installed source (a test's fixture sets) first; else the application's
// own sets, loaded at start from its template folders and reloaded by its
// timer.
const CPtrArray<XTemplatesSet>* GetTemplateSets() {
  // The result can be null, when no source is installed and gApplication is null or not an XApp,
  // so callers have to test it before use.
  if (gTemplateSetsSource != nullptr) return gTemplateSetsSource();
  auto* app = dynamic_cast<XApp*>(gApplication);
  return app != nullptr ? app->GetTemplatesSets() : nullptr;
}

// Fills destination with the template's paints first and the palette's after them. The order
// matters because the palette is checked against what the list already holds. Either source may be
// null and is then skipped; a null destination does nothing.
void MergeNewDocumentSwatches(CPtrArray<xGradient_or_xColor>* destination,
                              const CPtrArray<xGradient_or_xColor>* templatePaints,
                              const CPtrArray<xGradient_or_xColor>* palettePaints) {
  if (destination == nullptr) return;
  // Repeated colours of the template stay (they are the template's own
  // swatches); the palette adds only what is not there, names included.
  if (templatePaints != nullptr) MergePaintLists(destination, templatePaints, -1);
  if (palettePaints != nullptr) MergePaintLists(destination, palettePaints, 1);
}

XNewDocDirector_Templates* XNewDocDirector_Templates::GetOpen() { return gOpenDialog; }

XNewDocDirector_Templates::XNewDocDirector_Templates(XApp* app)
    : CDialogDirector(app),
      itsApp(app),
      itsSetup(std::make_unique<XDocSetup>()),
      itsName(std::make_unique<xCFStringHandler>()),
      itsTemplate(std::make_unique<XTemplateFile>(nullptr, nullptr, nullptr)),
      itsTemplatePaints(std::make_unique<CPtrArray<xGradient_or_xColor>>(10, true)),
      itsPalettePaints(std::make_unique<CPtrArray<xGradient_or_xColor>>(10, true)),
      itsChosenSetName(std::make_unique<xCFStringHandler>()) {
  gOpenDialog = this;
  // Read before Build, which sets the two view buttons from ViewType.
  if (gAppStateSettings != nullptr)
    itsListOptions.ViewType = gAppStateSettings->NewDocumentDirector_TemplatesSwatchesViewType;
  Build();
}

// The state is saved first, while the list and the window can still be asked for their scale, size
// and collapsed sets; the base class is torn down only after this body.
XNewDocDirector_Templates::~XNewDocDirector_Templates() {
  RememberState();
  // Another dialog may have opened while this one waited to be deleted, so the pointer is cleared
  // only if it still names this one.
  if (gOpenDialog == this) gOpenDialog = nullptr;
  // Taking the pointer off the list is what lets a DeleteFinished call that comes later notice
  // that the dialog is gone.
  gFinishedDialogs.erase(std::remove(gFinishedDialogs.begin(), gFinishedDialogs.end(), this), gFinishedDialogs.end());
  if (itsTemplatePaints) itsTemplatePaints->DeleteAll();
  if (itsPalettePaints) itsPalettePaints->DeleteAll();
}

// Copies what the next dialog should start with into the application state. The content size is
// stored whether or not the templates area is shown, so the height may be the short one; Build
// allows for that when it reads the value back.
void XNewDocDirector_Templates::RememberState() {
  if (gAppStateSettings == nullptr) return;
  XAppStateSettings* state = gAppStateSettings;
  if (itsList != nullptr) state->NewDocumentDirector_TemplatesScale = itsList->GetScale();
  state->NewDocumentDirector_TemplatesSwatchesViewType = itsListOptions.ViewType;
  if (itsWindow != nullptr) {
    IntRect content{};
    itsWindow->GetContentRect(&content);
    state->NewDocumentDirector_WindowWidth = content.right - content.left;
    state->NewDocumentDirector_WindowHeight = content.bottom - content.top;
  }
  // The state starts without this string and gets one the first time it is needed. The object then
  // stays with the state and is not deleted by this class.
  if (state->itsSelectedTemplatesSet == nullptr) state->itsSelectedTemplatesSet = new xCFStringHandler();
  state->itsSelectedTemplatesSet->Assign(itsChosenSetName.get());
  if (itsList != nullptr) {
    if (state->itsCollapsedTemplatesSets == nullptr) state->itsCollapsedTemplatesSets = new CPtrArray<xCFStringHandler>(10);
    itsList->CollectCollapsedNames(state->itsCollapsedTemplatesSets);
  }
}

// Creates every pane once, with positions for the smallest full window, and leaves resizing to the
// sizing flags. The name and switch rows hang from the top, the set-up and swatches band and the
// buttons from the bottom, and the templates area between them takes up extra height. Values from
// the document set-up are filled in later by Initialise.
void XNewDocDirector_Templates::Build() {
  // Comes to 320 + 260 + 3 + 24 = 607, which also serves as the least window width.
  const int32_t width = kSetupWidth + kSwatchesWidth + 3 + 2 * kMargin;
  itsMinimumWidth = width;
  // The rectangle is given as top, left, bottom, right, so the height comes before the width.
  auto* window = new CWindow(IntRect{0, 0, kFullHeight, width}, kWindowKindDialogLike, false, kSizeLimitsNone, false,
                             this, kWindowFlagCloseBox | kWindowFlagResizable);
  window->SetFullScreenBehavior(0);
  xCFStringHandler title;
  title.SetResString(kText, 1);
  window->SetTitle(&title);

  itsBackground = new XPane(window, this, width, kFullHeight, 0, 0, kSizeStretches, kSizeStretches);
  itsBackground->FitToEnclosureInterior(true, true);
  itsBackground->SetMouseSensitive(true);
  itsBackground->SetClickTakesTarget(true);
  // A resize comes back to DoCommand as this command, which runs FitDescription again.
  itsBackground->SetResizeCommand(kNewDocCmdFitDescription);
  CView* c = itsBackground;
  // Places a text from the string resource 3 units below the given top, so that it lines up with
  // the taller fields in the same row. The vertical sizing is set in a second step, only for
  // labels that do not follow the top edge.
  auto label = [&](CView* in, int32_t item, int32_t h, int32_t v, int32_t w, int32_t hs = kSizeFollowsLeft,
                   int32_t vs = kSizeFollowsTop) {
    XStringText* t = NewStringText(in, w, kText, item, h, v + 3, 0, 0, false, hs);
    if (vs != kSizeFollowsTop) t->SetSizing(hs, vs);
    return t;
  };
  auto field = [&](CView* in, int32_t h, int32_t v, int32_t w, int32_t hs, int32_t vs) {
    auto* f = new XDialogTextWButton(in, this, w, kFieldHeight, h, v, hs, vs, false, 255, 0, 1);
    f->SetMouseSensitive(true);
    return f;
  };

  // OK and Cancel at the bottom right.
  const int32_t buttonsTop = kFullHeight - kMargin - kButtonHeight;
  auto* ok = new XIconTextButton(c, this, kButtonPush, 0, kText, 3, kCmdOK, 0, 0, 0, 0, kButtonWidth, kButtonHeight,
                                 width - kMargin - kButtonWidth, buttonsTop, kSizeFollowsRight, kSizeFollowsBottom, 0, 0,
                                 true, false, 0);
  new XIconTextButton(c, this, kButtonPush, 0, kText, 4, kCmdCancel, 0, 0, 0, 0, kButtonWidth, kButtonHeight,
                      width - kMargin - 2 * kButtonWidth - 12, buttonsTop, kSizeFollowsRight, kSizeFollowsBottom, 0, 0,
                      true, false, 0);
  (void)ok;

  // The name row across the top.
  label(c, 28, kMargin, kMargin, kLabelWidth);
  itsNameField = field(c, kMargin + kLabelWidth, kMargin, width - 2 * kMargin - kLabelWidth, kSizeStretches,
                       kSizeFollowsTop);
  itsNameField->SetNumeric(false);
  itsNameField->SetAllowsEmpty(true);

  // The templates switch row and the templates area under it.
  const int32_t switchTop = kMargin + kRow;
  itsTemplatesSwitch = new XDisclosureTriangle(c, this, kNewDocCmdTemplatesOn, kMargin, switchTop + 3,
                                               kSizeFollowsLeft, kSizeFollowsTop, false);
  label(c, 18, kMargin + 20, switchTop, kLabelWidth * 2);
  // Worked out upwards from the buttons: 564 - 8 - 8 * 28 = 332. A further row in the band needs a
  // larger kBandRows, or the band runs into the buttons.
  const int32_t bandTop = buttonsTop - 8 - kBandRows * kRow;
  const int32_t areaTop = switchTop + kRow;
  // What remains between the switch row and the band: 332 - 8 - 68 = 256. Any change to the rows
  // above or below is paid for here, and itsShortHeight follows it.
  const int32_t areaHeight = bandTop - 8 - areaTop;
  itsTemplatesArea = new XPane(c, this, width - 2 * kMargin, areaHeight, kMargin, areaTop, kSizeStretches,
                               kSizeStretches);
  CView* a = itsTemplatesArea;
  const int32_t areaWidth = width - 2 * kMargin;
  label(a, 20, 0, 0, 60);
  itsSetsPopup = new XNoTitlePopupPane(kSetsMenu, a, this, 200, kFieldHeight, 64, 0, 2, 260, 0, kSizeFollowsLeft,
                                       kSizeFollowsTop);
  // The scale controls are placed from the right edge inwards. With an area 583 wide, the larger
  // button starts at 567, the slider at 462, the smaller button at 442 and the label at 378. A
  // change to one width has to be repeated in the sums for the controls left of it.
  itsLargerButton = new XIconTextButton(a, this, kButtonPush, 0, 0, 0, kNewDocCmdScaleLarger, 800, 800, 0, 0, 16, 16,
                                        areaWidth - 16, 3, kSizeFollowsRight, kSizeFollowsTop, 0, 0, false, false, 1);
  itsLargerButton->SetHelpTextFromResource(3001, 5);
  itsScaleSlider = new XThemeSlider(a, this, 101, areaWidth - 16 - 4 - 101, 2, kSizeFollowsRight, kSizeFollowsTop);
  itsScaleSlider->SetRange(kMinimumScale, kMaximumScale);
  itsScaleSlider->SetValue(false, false, 50);
  itsScaleSlider->SetDoubleClickValue(true, 50);
  // The same function serves both callbacks, and the dialog's pointer is passed along so that the
  // static SliderMoved can find its way back to the object.
  itsScaleSlider->SetTrackCallbacks(this, &SliderMoved, &SliderMoved);
  itsSmallerButton = new XIconTextButton(a, this, kButtonPush, 0, 0, 0, kNewDocCmdScaleSmaller, 802, 802, 0, 0, 16, 16,
                                         areaWidth - 16 - 4 - 101 - 4 - 16, 3, kSizeFollowsRight, kSizeFollowsTop, 0,
                                         0, false, false, 1);
  itsSmallerButton->SetHelpTextFromResource(3001, 6);
  label(a, 19, areaWidth - 16 - 4 - 101 - 4 - 16 - 4 - 60, 0, 60, kSizeFollowsRight);
  const int32_t descriptionHeight = kDescriptionLines * kDescriptionLineHeight;
  const int32_t boxTop = kRow;
  // The box gets what the popup row above and the three description lines below leave over: 256 -
  // 28 - 42 - 4 = 182.
  const int32_t boxHeight = areaHeight - boxTop - descriptionHeight - 4;
  itsTemplateBox = new XDottedLineBox(a, this, areaWidth, boxHeight, 0, boxTop, kSizeStretches, kSizeStretches);
  itsTemplateScroll = new CScrollPane(itsTemplateBox, this, areaWidth - 2, boxHeight - 2, 1, 1, kSizeStretches,
                                      kSizeStretches, false, true, 0, 0, false);
  // Narrower than the scroll pane by the width of the scroll bar, so that the bar does not cover
  // the templates.
  itsList = new XTemplatesList(itsTemplateScroll, this, areaWidth - 2 - GetScrollBarWidth(0), boxHeight - 2, 0, 0,
                               kSizeStretches, kSizeStretches);
  // Clicks reach the list's set panes through every pane around them.
  for (CView* around : {static_cast<CView*>(itsTemplatesArea), static_cast<CView*>(itsTemplateBox),
                        static_cast<CView*>(itsTemplateScroll)})
    around->SetMouseSensitive(true);
  itsList->SetMargins(0, 0, 0);
  itsTemplateScroll->SetPanorama(itsList);
  itsTemplateScroll->SetScrollUnits(30, 19);
  itsDescriptionText = NewStringText(a, areaWidth, kText, 23, 0, areaHeight - descriptionHeight, 0, 0, false,
                                     kSizeStretches);
  // The text keeps to the bottom of the area while the box above it takes the extra height. Its
  // three-line height is set separately, on the next line.
  itsDescriptionText->SetSizing(kSizeStretches, kSizeFollowsBottom);
  itsDescriptionText->SetSize(areaWidth, descriptionHeight);

  // The bottom band: the set-up group on the left, the swatches on the right.
  int32_t row = bandTop;
  const int32_t left = kMargin;
  label(c, 29, left, row, kSetupWidth, kSizeFollowsLeft, kSizeFollowsBottom);
  row += kRow;
  label(c, 6, left, row, kLabelWidth, kSizeFollowsLeft, kSizeFollowsBottom);
  itsPageSizePopup = new XNoTitlePopupPane(kPageSizeMenu, c, this, 180, kFieldHeight, left + kLabelWidth, row, 0,
                                           180, 0, kSizeFollowsLeft, kSizeFollowsBottom);
  row += kRow;
  label(c, 9, left, row, kLabelWidth, kSizeFollowsLeft, kSizeFollowsBottom);
  itsWidthField = field(c, left + kLabelWidth, row, kFieldWidth, kSizeFollowsLeft, kSizeFollowsBottom);
  // Shared by the orientation buttons and, with offsets, by the page colour label and picker, so
  // moving it shifts all of them.
  const int32_t orientationLeft = left + kLabelWidth + kFieldWidth + 30;
  itsPortraitButton = new XIconTextButton(c, this, kButtonToggle, 0, 0, 0, kNewDocCmdPortrait, 11001, 11002, 0, 0, 30,
                                          30, orientationLeft, row, kSizeFollowsLeft, kSizeFollowsBottom, 0, 0, false,
                                          false, 1);
  itsPortraitButton->SetHelpTextFromResource(kText, 11);
  itsLandscapeButton = new XIconTextButton(c, this, kButtonToggle, 0, 0, 0, kNewDocCmdLandscape, 11011, 11012, 0, 0,
                                           30, 30, orientationLeft + 29, row, kSizeFollowsLeft, kSizeFollowsBottom, 0,
                                           0, false, false, 1);
  itsLandscapeButton->SetHelpTextFromResource(kText, 12);
  row += kRow;
  label(c, 7, left, row, kLabelWidth, kSizeFollowsLeft, kSizeFollowsBottom);
  itsHeightField = field(c, left + kLabelWidth, row, kFieldWidth, kSizeFollowsLeft, kSizeFollowsBottom);
  row += kRow;
  label(c, 27, left, row, kLabelWidth, kSizeFollowsLeft, kSizeFollowsBottom);
  itsMarginsField = field(c, left + kLabelWidth, row, kFieldWidth, kSizeFollowsLeft, kSizeFollowsBottom);
  label(c, 26, orientationLeft - 10, row, 80, kSizeFollowsLeft, kSizeFollowsBottom);
  itsPagePicker = new XPickerButton(c, this, kButtonToggle, kNewDocCmdPageColour, orientationLeft + 70, row, 0, 0);
  itsPagePicker->SetSizing(kSizeFollowsLeft, kSizeFollowsBottom);
  row += kRow;
  label(c, 14, left, row, kLabelWidth, kSizeFollowsLeft, kSizeFollowsBottom);
  itsGridField = field(c, left + kLabelWidth, row, kFieldWidth, kSizeFollowsLeft, kSizeFollowsBottom);
  row += kRow;
  label(c, 16, left, row, kLabelWidth, kSizeFollowsLeft, kSizeFollowsBottom);
  itsStrokeField = field(c, left + kLabelWidth, row, kFieldWidth, kSizeFollowsLeft, kSizeFollowsBottom);
  ArrowPopupArgs strokes;
  strokes.enclosure = c;
  strokes.supervisor = this;
  strokes.width = 20;
  strokes.height = kFieldHeight;
  strokes.h = left + kLabelWidth + kFieldWidth + 2;
  strokes.v = row;
  strokes.horizontalSizing = kSizeFollowsLeft;
  strokes.verticalSizing = kSizeFollowsBottom;
  itsStrokesPopup = new XStrokesPopupPane(false, false, strokes);
  // Ties the popup to the stroke field, so the popup works on the same value that ReadFields later
  // takes from the field.
  itsStrokesPopup->SetValueField(itsStrokeField);
  // Page sides may run from 10 to 10000, so a zero-sized page cannot be entered, while margins,
  // grid and stroke weight may be 0.
  for (XDialogTextWButton* f : {itsWidthField, itsHeightField}) f->SetRange(0, 0, 10, 10000);
  for (XDialogTextWButton* f : {itsMarginsField, itsGridField}) f->SetRange(0, 0, 0, 1440);
  itsStrokeField->SetRange(0, 0, 0, 1000);
  for (XDialogTextWButton* f : {itsWidthField, itsHeightField, itsMarginsField, itsGridField, itsStrokeField}) {
    f->SetNumeric(true);
    f->SetDecimals(2, 0);
  }

  // The swatches group.
  const int32_t swatchLeft = kMargin + kSetupWidth + 3;
  row = bandTop;
  label(c, 17, swatchLeft, row, 120, kSizeFollowsLeft, kSizeFollowsBottom);
  itsRowViewButton = new XIconTextButton(c, this, kButtonToggle, 0, 0, 0, kSwatchCmdListView, 12001, 12002, 0, 0, 22,
                                         22, width - kMargin - 22, row, kSizeFollowsRight, kSizeFollowsBottom, 0, 0,
                                         false, false, 1);
  itsRowViewButton->SetHelpTextFromResource(2412, 2);
  itsTileViewButton = new XIconTextButton(c, this, kButtonToggle, 0, 0, 0, kSwatchCmdGridView, 12011, 12012, 0, 0, 22,
                                          22, width - kMargin - 46, row, kSizeFollowsRight, kSizeFollowsBottom, 0, 0,
                                          false, false, 1);
  itsTileViewButton->SetHelpTextFromResource(2412, 1);
  row += kRow;
  label(c, 15, swatchLeft, row, 70, kSizeFollowsLeft, kSizeFollowsBottom);
  itsPalettePopup = new XNoTitlePopupPane(kPaletteMenu, c, this, kSwatchesWidth - 74, kFieldHeight, swatchLeft + 74,
                                          row, 0, kSwatchesWidth - 74, 0, kSizeFollowsLeft, kSizeFollowsBottom);
  row += kRow;
  // Room for six rows of 22 and one extra unit, 133 in all. With the rows above and the popup
  // below, the column ends at 549, still inside the band, which ends at 556.
  const int32_t listHeight = 6 * std::max(20, kFieldHeight) + 1;
  auto* swatchScroll = new CScrollPane(c, this, width - kMargin - swatchLeft, listHeight, swatchLeft, row,
                                       kSizeStretches, kSizeFollowsBottom, false, true, 0, 0, false);
  auto* colours = new XColorsList(this, swatchScroll, this, true, width - kMargin - swatchLeft, listHeight, 0, 0,
                                  kSizeStretches, kSizeStretches, 0);
  colours->FitToEnclosureInterior(true, true);
  swatchScroll->SetPanorama(colours);
  itsScrollPane = swatchScroll;
  itsColorsList = colours;
  row += listHeight + 6;
  label(c, 22, swatchLeft, row, 110, kSizeFollowsLeft, kSizeFollowsBottom);
  itsTwoWindowsPopup = new XNoTitlePopupPane(kTwoWindowsMenu, c, this, kSwatchesWidth - 114, kFieldHeight,
                                             swatchLeft + 114, row, 0, kSwatchesWidth - 114, 0, kSizeFollowsLeft,
                                             kSizeFollowsBottom);
  // ViewType 1 is the list view and 0 the grid view, the same values DoCommand stores when one of
  // these buttons is pressed.
  itsRowViewButton->SetValue(itsListOptions.ViewType == 1 ? 1 : 0);
  itsTileViewButton->SetValue(itsListOptions.ViewType == 0 ? 1 : 0);

  // The short height leaves the templates area out.
  itsShortHeight = kFullHeight - areaHeight - 4;
  window->SetSizeLimits(itsMinimumWidth, kFullHeight, 32000, 32000);

  // Comes after all the panes exist, because it touches the switch, the box and the list, and
  // reloads the swatches and the description text through LoadSwatches.
  ApplyTemplatesOn();
  window->SetDefaultButtonId(kCmdOK);
  // A remembered size is used only when both sides are set and the templates list is on, since
  // with the list off the height is fixed. The remembered height may be the short 340, and the
  // larger of the two values then gives 600.
  if (gAppStateSettings != nullptr && gAppStateSettings->NewDocumentDirector_WindowWidth != 0 &&
      gAppStateSettings->NewDocumentDirector_WindowHeight != 0 &&
      gAppStateSettings->NewDocumentDirector_TemplatesListOn != 0)
    window->SizeWindow(std::max(itsMinimumWidth, gAppStateSettings->NewDocumentDirector_WindowWidth),
                       std::max(kFullHeight, gAppStateSettings->NewDocumentDirector_WindowHeight), true, 0, 0, 0);
  SetTemplatesScale(gAppStateSettings != nullptr ? gAppStateSettings->NewDocumentDirector_TemplatesScale : 50);
  // Only the name is restored here. Whether a set with that name still exists is found out in
  // FillSetsPopup, once Initialise runs.
  if (gAppStateSettings != nullptr && gAppStateSettings->itsSelectedTemplatesSet != nullptr)
    itsChosenSetName->Assign(gAppStateSettings->itsSelectedTemplatesSet);
  if (gDecorator != nullptr) gDecorator->CenterWindow(window, 0, 0, 3, true);
}

void XNewDocDirector_Templates::PrepareWindow(CWindow* window) {
  if (window == nullptr) return;
  window->AddDragType(kPaintDragType);
  window->AddDragType(kDragTypeColor);
}

// Goes by the pane itself and not by the stored switch, so it tells what is on screen now.
bool XNewDocDirector_Templates::IsTemplatesAreaShown() const {
  return itsTemplatesArea != nullptr && itsTemplatesArea->IsVisible();
}

// The window is only remembered here and passed on by Finish with the new document.
// ReplaceTabHostWindow has to drop it when that window is replaced, or Finish would hand over an
// outdated pointer.
void XNewDocDirector_Templates::SetTabHostWindow(CWindow* window) { itsTabHost = window; }

void XNewDocDirector_Templates::ReplaceTabHostWindow(CWindow* window) {
  // Windows have no tab groups on this desktop: the window a tab host was
  // grouped with is always none.
  if (window != nullptr && window == itsTabHost) itsTabHost = nullptr;
}

// Loads the dialog with a starting set-up, name and template, then refreshes all controls. A null
// setup keeps the one already held, and a null or empty template file means no template. The
// values must be in place before Initialise, which reads them from the members.
void XNewDocDirector_Templates::SetUp(const XDocSetup* setup, const xCFStringHandler* name,
                                      const CFileSystemObject* templateFile) {
  itsPageSizeItem = -1;
  if (setup != nullptr) itsSetup->CopyFrom(setup);
  itsName->Assign(name);
  if (templateFile != nullptr && !templateFile->IsEmpty())
    itsTemplate->ReadFromFile(templateFile);
  else
    itsTemplate->Clear();
  Initialise();
  SelectFirstTarget();
}

// Brings every control in line with the members and the application state. It runs for a new
// set-up and again after the templates were reloaded, so it must cope with panes left from the run
// before. The order of its steps matters, as later ones read what earlier ones have set.
void XNewDocDirector_Templates::Initialise() {
  XAppStateSettings* state = gAppStateSettings;
  // The collapsed sets are noted before BuildPanes replaces the panes. On the first run there are
  // no panes yet, and collecting then would overwrite the remembered names with an empty list.
  if (state != nullptr && itsList->GetSetPanes()->GetCount() > 0) {
    if (state->itsCollapsedTemplatesSets == nullptr) state->itsCollapsedTemplatesSets = new CPtrArray<xCFStringHandler>(10);
    itsList->CollectCollapsedNames(state->itsCollapsedTemplatesSets);
  }
  itsList->BuildPanes(GetTemplateSets());
  itsList->ApplyCollapsedNames(state != nullptr ? state->itsCollapsedTemplatesSets : nullptr);
  const bool on = state == nullptr || state->NewDocumentDirector_TemplatesListOn != 0;
  itsTemplatesSwitch->SetValue(on ? 1 : 0);
  if (!on) {
    itsTemplate->Clear();
    itsList->SetCurrentPane(nullptr);
  }
  itsTemplateBox->SetEnabled(on);
  itsList->SetEnabled(on);
  itsList->Refresh();
  // The template held from before is looked up among the rebuilt panes. If the list is off, there
  // is no file or the list cannot find it, both the selection and itsTemplate are emptied so that
  // the two agree.
  if (on && itsTemplate->GetFile() != nullptr && !itsTemplate->GetFile()->IsEmpty() &&
      itsList->SelectTemplate(itsTemplate.get())) {
    // Stays selected.
  } else {
    itsList->SetCurrentPane(nullptr);
    itsTemplate->Clear();
  }
  // Must run before ShowSet, because it clears itsChosenSetName when no set has that name any
  // more, and the empty name then shows all sets.
  FillSetsPopup();
  itsList->ShowSet(itsChosenSetName.get());

  itsApp->FillPageSizesPopup(itsPageSizePopup);
  itsNameField->SetText(itsName.get());
  FillPalettePopup();
  // Taken from the popup just filled, since LoadSwatches below finds the palette file through this
  // item number.
  itsPaletteItem = itsPalettePopup->GetCurrentItem();
  itsStrokeField->SetValue(true, itsSetup->itsDefaultStrokeWeight);
  if (itsStrokesPopup != nullptr) itsStrokesPopup->SetEnabled(itsApp->BuildStrokesMenu(nullptr, false) > 0);
  itsTwoWindowsPopup->SetCurrentItem(state != nullptr && state->UseTwoWindowsForDocs != 0 ? 2 : 1);

  ShowSetup();
  // Reads the palette file as well. TemplateSelectionChanged, called next, reloads only the
  // template's part and relies on the palette paints read here.
  LoadSwatches(true, true);
  TemplateSelectionChanged();
  itsList->ScrollToSelection();
}

// Rebuilds the popup from the application's palette files and checks the default palette, or
// "none" if there is no default or it is not among the files. Setting the item is left to the end,
// after the items exist.
void XNewDocDirector_Templates::FillPalettePopup() {
  CPopupMenu* menu = itsPalettePopup->GetMenu();
  if (menu == nullptr) return;
  // Item 1, "none", stays; all the rest is removed so that a second call does not add the files
  // twice.
  menu->RemoveItemsFrom(2, -1);
  CPtrArray<XFolderInfo>* files = itsApp->GetSwatchPaletteFiles();
  int32_t current = 1;
  if (files != nullptr && files->GetCount() > 0) {
    menu->AppendSeparator(menu->CountItems());
    const XFolderInfo* fallback = itsApp->GetDefaultPalette();
    for (int32_t i = 1; i <= files->GetCount(); ++i) {
      xCFStringHandler title;
      files->GetItem(i)->GetNameForDisplay(&title);
      menu->InsertItem(kNewDocCmdPalette, &title, menu->CountItems(), 0, nullptr);
      // Each file gets an item, so the position follows from the index: file 1 is item 3 and file
      // 2 is item 4. LoadSwatches does the same sum backwards, and the two have to change
      // together.
      if (fallback != nullptr && !fallback->IsEmpty() && !files->GetItem(i)->DiffersFrom(fallback))
        current = i + kFirstPaletteItem - 1;
    }
  }
  itsPalettePopup->SetCurrentItem(current);
}

// Shows the page's sides as turned by the orientation, and lets them be typed over only while the
// popup stands at the custom size. The popup therefore has to be up to date before this is called.
void XNewDocDirector_Templates::ShowOrientedSize() {
  double w = 0;
  double h = 0;
  itsSetup->GetOrientedSize(&w, &h);
  itsWidthField->SetValue(true, w);
  itsHeightField->SetValue(true, h);
  const bool custom = itsPageSizePopup->GetCurrentCommand() == kNewDocCmdCustom;
  itsWidthField->SetEnabled(custom);
  itsHeightField->SetEnabled(custom);
}

void XNewDocDirector_Templates::ShowSetup() {
  itsPortraitButton->SetValue(itsSetup->itsOrientation == 0 ? 1 : 0);
  itsLandscapeButton->SetValue(itsSetup->itsOrientation != 0 ? 1 : 0);
  // Comes before ShowOrientedSize, which asks the popup for its command. The returned item is kept
  // so that DoCommand can tell a real change of size from the same item picked again.
  itsPageSizeItem = itsApp->SyncPageSizesPopup(itsPageSizePopup, itsSetup.get());
  ShowOrientedSize();
  itsMarginsField->SetValue(true, itsSetup->itsPreviewMargins);
  itsGridField->SetValue(true, itsSetup->itsGridSize);
  itsStrokeField->SetValue(true, itsSetup->itsDefaultStrokeWeight);
  itsPagePicker->SetColor(itsSetup->itsPageColor);
}

// Gathers the typed values into itsSetup, itsName and itsTemplate; until then edits live only in
// the fields. Finish needs it before making a document and TemplatesReloaded before refilling the
// controls. With a preset size the width and height fields are left out, since the set-up already
// has the preset's sides.
void XNewDocDirector_Templates::ReadFields() {
  bool ok = true;
  if (itsPageSizePopup->GetCurrentCommand() == kNewDocCmdCustom) {
    // Typed as shown: turned pages keep their sides unturned.
    const double w = itsWidthField->GetValue(&ok);
    const double h = itsHeightField->GetValue(&ok);
    // The fields show a turned page, so the sides are swapped back. With orientation 1 and fields
    // of 500 by 300, the set-up gets a width of 300 and a height of 500.
    if (itsSetup->itsOrientation == 1) {
      itsSetup->itsWidth = h;
      itsSetup->itsHeight = w;
    } else {
      itsSetup->itsWidth = w;
      itsSetup->itsHeight = h;
    }
  }
  itsSetup->itsPreviewMargins = itsMarginsField->GetValue(&ok);
  itsSetup->itsGridSize = itsGridField->GetValue(&ok);
  itsSetup->itsDefaultStrokeWeight = itsStrokeField->GetValue(&ok);
  itsNameField->GetText(itsName.get());
  if (gAppStateSettings != nullptr)
    gAppStateSettings->UseTwoWindowsForDocs = itsTwoWindowsPopup->GetCurrentCommand() == kNewDocCmdTwoWindows ? 1 : 0;
  // The list has the last word on the template, so with nothing selected there the held template
  // is dropped.
  const XTemplateFile* selected = itsList->GetSelectedTemplate();
  if (selected != nullptr)
    itsTemplate->CopyFrom(selected);
  else
    itsTemplate->Clear();
}

// Takes over the list's selection: a template replaces the whole set-up, when it carries one, and
// the controls are refreshed from it. With nothing selected the set-up stays as it is and only the
// template goes. The swatches come last because LoadSwatches reads the file from itsTemplate.
void XNewDocDirector_Templates::TemplateSelectionChanged() {
  const XTemplateFile* selected = itsList->GetSelectedTemplate();
  if (selected != nullptr) {
    itsTemplate->CopyFrom(selected);
    if (selected->GetSetup() != nullptr) itsSetup->CopyFrom(selected->GetSetup());
    ShowSetup();
  } else {
    itsTemplate->Clear();
  }
  LoadSwatches(true, false);
}

// Rebuilds the swatch list from two sources that are kept apart, so that changing one does not
// mean reading the other's file again. A flag that is false keeps that source's paints from the
// last read, and the merge then always runs over both.
void XNewDocDirector_Templates::LoadSwatches(bool fromTemplate, bool fromPalette) {
  itsSwatches->DeleteAll();
  if (fromTemplate) {
    // Emptied even when there is no file to read, so the paints of a template no longer chosen do
    // not stay in the list.
    itsTemplatePaints->DeleteAll();
    const XFolderInfo* file = itsTemplate->GetFile();
    if (file != nullptr && !file->IsEmpty() && file->Exists()) {
      CDataFile data(file);
      ReadSwatchesFromFile(&data, itsTemplatePaints.get(), true);
    }
  }
  if (fromPalette) {
    itsPalettePaints->DeleteAll();
    CPtrArray<XFolderInfo>* files = itsApp->GetSwatchPaletteFiles();
    // Turns the popup item into the file's number, counted from 1: item 3 gives 1. For item 1,
    // "none", the sum is -1, but the first test below fails and GetItem is not reached.
    const int32_t index = itsPaletteItem - (kFirstPaletteItem - 1);
    if (itsPaletteItem >= kFirstPaletteItem && files != nullptr && index <= files->GetCount() &&
        files->GetItem(index)->Exists()) {
      CDataFile data(files->GetItem(index));
      ReadSwatchesFromFile(&data, itsPalettePaints.get(), true);
    }
  }
  MergeNewDocumentSwatches(itsSwatches, itsTemplatePaints.get(), itsPalettePaints.get());
  // The list was emptied above, so the pointer to the selected swatch has to be dropped before the
  // list is laid out and drawn again.
  itsSelectedSwatch = nullptr;
  UpdateListBounds();
  ScrollToSelectedSwatch();
  RedrawSwatchList();
  if (fromTemplate) {
    const XFolderInfo* file = itsTemplate->GetFile();
    // Without a template file the description goes from the set-up too, not just from the display,
    // as the set-up is what Finish passes on for the new document.
    if ((file == nullptr || file->IsEmpty() || !file->Exists()) && itsSetup->itsDescription != nullptr)
      itsSetup->itsDescription->Clear();
    // Blanks at both ends are trimmed in a copy, leaving the set-up's own description as it was. A
    // text of blanks alone becomes empty, and FitDescription then hides the pane.
    xCFStringHandler text;
    if (itsSetup->itsDescription != nullptr) text.Assign(itsSetup->itsDescription);
    text.TrimLeading(true);
    text.TrimTrailing(true);
    itsDescriptionText->SetText(&text);
    FitDescription();
  }
}

void XNewDocDirector_Templates::FitDescription() {
  if (itsDescriptionText == nullptr) return;
  const xCFStringHandler* text = itsDescriptionText->GetDisplayText();
  if (text == nullptr || text->IsEmpty())
    itsDescriptionText->Hide();
  else
    itsDescriptionText->Show();
}

// Rebuilds the popup as "all sets", a separator, the named sets, another separator and the
// preferences item. With no sets at all only the first item remains. The set to check is found by
// name, because positions can shift when the sets are reloaded.
void XNewDocDirector_Templates::FillSetsPopup() {
  CPopupMenu* menu = itsSetsPopup->GetMenu();
  if (menu == nullptr) return;
  menu->RemoveItemsFrom(2, -1);
  const CPtrArray<XTemplatesSet>* sets = GetTemplateSets();
  int32_t current = 1;
  if (sets != nullptr && sets->GetCount() > 0) {
    menu->AppendSeparator(menu->CountItems());
    for (int32_t i = 1; i <= sets->GetCount(); ++i) {
      const XTemplatesSet* set = sets->GetItem(i);
      if (set == nullptr || set->GetName() == nullptr) continue;
      menu->InsertItem(kNewDocCmdSet, set->GetName(), menu->CountItems(), 0, nullptr);
      // The item number is read from the menu and not worked out from i, because sets without a
      // name are skipped. The loop goes on after a match, so of several sets with the same name
      // the last one is checked.
      if (!itsChosenSetName->IsEmpty() && set->GetName()->Compare(itsChosenSetName.get(), 0) == 0)
        current = menu->CountItems();
    }
    menu->AppendSeparator(menu->CountItems());
    menu->AppendItemFromResource(kNewDocCmdTemplatePrefs, kText, 25, menu->CountItems(), 0);
  }
  // A remembered set that is gone: all sets.
  if (current == 1) itsChosenSetName->Clear();
  itsSetsPopup->SetCurrentItem(current);
}

// The fields are read first because Initialise refills them from the members; otherwise a name
// typed or a template picked since the last read would be lost.
void XNewDocDirector_Templates::TemplatesReloaded() {
  ReadFields();
  Initialise();
}

// The one place where the scale changes, so the buttons, the slider and the list stay in step
// whether the change comes from a button, the slider or the saved state. The value is held to 0 to
// 100, and at either end the button that would go further is disabled: at 100 the larger one is.
void XNewDocDirector_Templates::SetTemplatesScale(int32_t scale) {
  const int32_t s = std::clamp(scale, kMinimumScale, kMaximumScale);
  itsSmallerButton->SetEnabled(s > kMinimumScale);
  itsLargerButton->SetEnabled(s < kMaximumScale);
  itsScaleSlider->SetValue(false, true, s);
  itsList->SetScale(s);
  itsList->Relayout();
}

void XNewDocDirector_Templates::SliderMoved(void* data, XThemeSlider* slider, double value) {
  auto* self = static_cast<XNewDocDirector_Templates*>(data);
  // The slider's value loses its fraction here, so 49.9 becomes 49.
  if (self != nullptr && slider != nullptr) self->SetTemplatesScale(static_cast<int32_t>(value));
}

// Brings the switch, the list and the window height in line with the stored setting, which counts
// as on when there is no state object. The window is resized only if the area's visibility has to
// change, so a second call with the same setting leaves the size alone.
void XNewDocDirector_Templates::ApplyTemplatesOn() {
  const bool on = gAppStateSettings == nullptr || gAppStateSettings->NewDocumentDirector_TemplatesListOn != 0;
  itsTemplatesSwitch->SetValue(on ? 1 : 0);
  if (on) {
    itsTemplateBox->SetEnabled(true);
    itsList->SetEnabled(true);
    itsList->Refresh();
    LoadSwatches(true, false);
    if (!itsTemplatesArea->IsVisible() && itsWindow != nullptr) {
      // The limits of the short window allow no height but 340, so they are lifted before the
      // window grows to 600. The width is kept as it is.
      itsWindow->SetSizeLimits(itsMinimumWidth, kFullHeight, 32000, 32000);
      IntRect content{};
      itsWindow->GetContentRect(&content);
      itsTemplatesArea->SetSizing(kSizeStretches, kSizeStretches);
      itsWindow->SizeWindow(content.right - content.left, kFullHeight, true, 1, 0, 0);
      itsTemplatesArea->Show();
    }
  } else {
    // Cleared before LoadSwatches, which then finds no file and so drops the template's paints and
    // its description.
    itsTemplate->Clear();
    itsList->SetCurrentPane(nullptr);
    itsTemplateBox->SetEnabled(false);
    itsList->SetEnabled(false);
    LoadSwatches(true, false);
    if (itsTemplatesArea->IsVisible() && itsWindow != nullptr) {
      itsTemplatesArea->Hide();
      itsTemplatesArea->SetSizing(kSizeStretches, kSizeScrollsWithContent);
      IntRect content{};
      itsWindow->GetContentRect(&content);
      // Least and greatest height are both 340, so while the area is hidden only the width can be
      // changed. The limits come before the resize because the earlier least height was 600.
      itsWindow->SetSizeLimits(itsMinimumWidth, itsShortHeight, 32000, itsShortHeight);
      itsWindow->SizeWindow(content.right - content.left, itsShortHeight, true, 1, 0, 0);
    }
  }
}

// Ends the dialog once, with or without making a document, and arranges for the object to be
// deleted. A caller should not count on the object after this call, because it is deleted at once
// if the request to the main loop fails.
void XNewDocDirector_Templates::Finish(int32_t result, bool makeDocument) {
  // Guards against a second command arriving while the dialog waits for deletion, which would
  // otherwise make a second document and queue the object twice.
  if (itsFinished) return;
  itsFinished = true;
  itsResult = result;
  EndDialog();
  if (makeDocument) {
    ReadFields();
    // The switch is asked again so that a template is passed on only while the list is on. A null
    // or empty file is passed as null, meaning a document without a template.
    const bool on = gAppStateSettings == nullptr || gAppStateSettings->NewDocumentDirector_TemplatesListOn != 0;
    const XFolderInfo* file = on ? itsTemplate->GetFile() : nullptr;
    itsApp->NewDocumentFromSetup(itsSetup.get(), itsName.get(), itsPaletteItem,
                                 file != nullptr && !file->IsEmpty() ? file : nullptr, itsSwatches, itsTabHost);
  }
  if (gOpenDialog == this) gOpenDialog = nullptr;
  // For a window at a raised level nothing is hidden or queued here, so the object is still there
  // afterwards with itsResult set.
  if (itsWindow != nullptr && itsWindow->IsRaisedLevel()) return;
  // The click or key that ended the dialog is still being handled by its
  // window's view: the dialog and its window go at the loop's next turn.
  if (itsWindow != nullptr) itsWindow->HideWindow();
  // Goes on the list before the request is posted, since DeleteFinished deletes only dialogs it
  // finds there.
  gFinishedDialogs.push_back(this);
  if (!host::PostToMainLoop(&DeleteFinished, this)) DeleteSelf();
}

void XNewDocDirector_Templates::DeleteFinished(void* data) {
  auto* self = static_cast<XNewDocDirector_Templates*>(data);
  // Only the pointer's value is compared, so nothing is read from an object that may already be
  // gone. The search comes before the first use of self.
  if (std::find(gFinishedDialogs.begin(), gFinishedDialogs.end(), self) != gFinishedDialogs.end()) self->DeleteSelf();
}

// Handles the commands of the dialog's controls and of the templates list; the rest go to the base
// class, as does everything while there is no window. The cases return true even when nothing had
// to change.
bool XNewDocDirector_Templates::DoCommand(CommandNumber command, void* argument) {
  if (itsWindow == nullptr) return CDialogDirector::DoCommand(command, argument);
  switch (command) {
    case kCmdOK:
    case kCmdTemplateDoubleClick:
      // If the window may not close yet, the command still counts as handled and the dialog stays
      // open with its contents unchanged.
      if (!CanCloseWindow()) return true;
      Finish(kDialogOK, true);
      return true;
    case kCmdCancel:
      Finish(kDialogCancel, false);
      return true;
    case kSwatchCmdGridView:
    case kSwatchCmdListView: {
      const int32_t type = command == kSwatchCmdGridView ? 0 : 1;
      if (itsListOptions.ViewType != type) {
        itsListOptions.ViewType = type;
        itsTileViewButton->SetValue(type == 0 ? 1 : 0);
        itsRowViewButton->SetValue(type == 1 ? 1 : 0);
        UpdateListBounds();
        ScrollToSelectedSwatch();
        RedrawSwatchList();
      }
      return true;
    }
    case kNewDocCmdPortrait:
    case kNewDocCmdLandscape: {
      const int32_t orientation = command == kNewDocCmdPortrait ? 0 : 1;
      // Both buttons are set before the test for a change, so pressing the one that is already on
      // leaves it on and exactly one stays lit.
      itsPortraitButton->SetValue(orientation == 0 ? 1 : 0);
      itsLandscapeButton->SetValue(orientation == 1 ? 1 : 0);
      if (itsSetup->itsOrientation != orientation) {
        itsSetup->itsOrientation = orientation;
        bool ok = true;
        // Only the shown numbers trade places; the set-up keeps its unturned sides. Fields of 300
        // by 500 become 500 by 300, and for a custom size ReadFields swaps them back when it
        // stores them.
        const double w = itsWidthField->GetValue(&ok);
        const double h = itsHeightField->GetValue(&ok);
        itsWidthField->SetValue(true, h);
        itsHeightField->SetValue(true, w);
      }
      return true;
    }
    case kNewDocCmdPreset: {
      const int32_t item = itsPageSizePopup->GetCurrentItem();
      if (item != itsPageSizeItem) {
        itsPageSizeItem = item;
        // The item's own preset, never its position: an unnamed preset
        // takes no item and must not shift the size applied.
        const int32_t index = itsApp->PageSizeOfItem(item);
        CPtrArray<XPageSize>* sizes = itsApp->GetPageSizes();
        if (index >= 0 && sizes != nullptr && index < sizes->GetCount()) {
          // PageSizeOfItem counts from 0 and the list from 1, so index 0 is list item 1. A
          // negative index applies no preset.
          const XPageSize* size = sizes->GetItem(index + 1);
          itsSetup->SetFromPageSize(size->GetName(), size->itsWidth, size->itsHeight, false);
        }
        ShowOrientedSize();
      }
      return true;
    }
    case kNewDocCmdCustom: {
      const int32_t item = itsPageSizePopup->GetCurrentItem();
      if (item != itsPageSizeItem) {
        // Uses the item chosen before, so the custom size starts from the preset just left and can
        // be edited from there. itsPageSizeItem must not be updated until after this lookup.
        const int32_t index = itsApp->PageSizeOfItem(itsPageSizeItem);
        CPtrArray<XPageSize>* sizes = itsApp->GetPageSizes();
        if (index >= 0 && sizes != nullptr && index < sizes->GetCount()) {
          const XPageSize* size = sizes->GetItem(index + 1);
          itsSetup->SetFromPageSize(size->GetName(), size->itsWidth, size->itsHeight, true);
        }
        itsPageSizeItem = item;
        ShowOrientedSize();
      }
      return true;
    }
    case kNewDocCmdPalette: {
      const int32_t item = itsPalettePopup->GetCurrentItem();
      if (item != itsPaletteItem) {
        itsPaletteItem = item;
        // Only the palette file is read; the template's paints and the description stay as they
        // are.
        LoadSwatches(false, true);
      }
      return true;
    }
    case kNewDocCmdTemplatesOn:
      // Stored before ApplyTemplatesOn, which reads the setting from the state and not from the
      // switch. Without a state object the list counts as on, and the switch is put back to on.
      if (gAppStateSettings != nullptr)
        gAppStateSettings->NewDocumentDirector_TemplatesListOn = itsTemplatesSwitch->GetValue() != 0 ? 1 : 0;
      ApplyTemplatesOn();
      return true;
    case kNewDocCmdScaleSlider:
      SetTemplatesScale(static_cast<int32_t>(itsScaleSlider->GetSliderValue()));
      return true;
    case kNewDocCmdFitDescription:
      FitDescription();
      return true;
    case kNewDocCmdScaleLarger:
      SetTemplatesScale(LargerTemplatesScale(itsList->GetScale()));
      return true;
    case kNewDocCmdScaleSmaller:
      SetTemplatesScale(SmallerTemplatesScale(itsList->GetScale()));
      return true;
    case kNewDocCmdPageColour:
      BecomeTarget();
      return true;
    case kCmdTemplateSelectionCleared:
      SelectionClearedHook();
      return true;
    case kCmdTemplateSelectionChanged:
      TemplateSelectionChanged();
      return true;
    case kNewDocCmdSet: {
      const int32_t item = itsSetsPopup->GetCurrentItem();
      // Item 1 stands for all sets and is passed to the list as an empty name. The other items are
      // matched by title, and picking the set already shown does nothing.
      if (item == 1) {
        if (!itsChosenSetName->IsEmpty()) itsChosenSetName->Clear();
        itsList->ShowSet(itsChosenSetName.get());
        TemplateSelectionChanged();
      } else {
        xCFStringHandler title;
        itsSetsPopup->GetCurrentItemTitle(&title);
        if (title.Compare(itsChosenSetName.get(), 0) != 0) {
          itsChosenSetName->Assign(&title);
          itsList->ShowSet(itsChosenSetName.get());
          TemplateSelectionChanged();
        }
      }
      return true;
    }
    case kCmdTemplateSetToggled:
      // The list is laid out again for the opened or closed set, and then its selection is read
      // afresh so that the set-up and swatches match it.
      itsList->Relayout();
      TemplateSelectionChanged();
      return true;
    case kCmdTemplateSetsExpandAll:
    case kCmdTemplateSetsCollapseAll:
      itsList->SetAllExpanded(command == kCmdTemplateSetsExpandAll);
      TemplateSelectionChanged();
      return true;
    case kCmdTemplateSetHeaderDoubleClick: {
      XTemplatesList1Pane* pane = itsList->GetCurrentPane();
      // Double-clicking a header narrows the list to that set, but only while several are shown.
      // The popup is refilled afterwards so that its checked item follows the new name.
      if (!itsList->IsSingleSetMode() && pane != nullptr && pane->GetSet() != nullptr &&
          pane->GetSet()->GetName() != nullptr && pane->GetSet()->GetName()->Compare(itsChosenSetName.get(), 0) != 0) {
        itsChosenSetName->Assign(pane->GetSet()->GetName());
        itsList->ShowSet(itsChosenSetName.get());
        FillSetsPopup();
        TemplateSelectionChanged();
      }
      return true;
    }
    case kNewDocCmdTemplatePrefs: {
      if (itsApp != nullptr) itsApp->OpenPreferences(5);
      // Picking this item left the popup standing on it; refilling puts the check back on the
      // chosen set, or on all sets, and takes in sets that have changed meanwhile.
      FillSetsPopup();
      return true;
    }
    default:
      return CDialogDirector::DoCommand(command, argument);
  }
}
