// The buttons of the document window: the header bars' buttons, the tool
// palette and the information bar's zoom and fit buttons with its readouts.
#include "docwindow/DocWindowButtons.h"

#include <iterator>

#include "docwindow/DocWindowLayout.h"
#include "docwindow/DocWindowPopups.h"
#include "docwindow/InformPane.h"
#include "document/Doc.h"
#include "document/DocCommands.h"
#include "framework/Pane.h"
#include "widgets/Button.h"
#include "widgets/DecorativePanes.h"
#include "widgets/IconTextButton.h"
#include "widgets/ControlMetrics.h"
#include "widgets/StringText.h"

namespace docwindow {

namespace {

// Theme types of the buttons.
constexpr int32_t kHeaderTheme = 3;
// Shared beyond the palette: the information bar's buttons and the swatch header's two view
// toggles (601 and 600) take this theme too.
constexpr int32_t kToolTheme = 8;

enum class Bar { layersPart, cellsPart, swatchHeader };

struct HeaderButton {
  Bar bar;
  int32_t command;
  int32_t normalIcon, pressedIcon;
  int32_t helpList, helpItem;
  // From the left edge, or (fromRight) from the right edge to the left of
  // the button.
  int32_t x;
  bool fromRight;
  bool twoState;
  // Rows that stop after twoState get these three defaults; only rows 601 and 600 of the swatch
  // header override them.
  int32_t bezel = kBezelFlat;
  int32_t theme = kHeaderTheme;
  int32_t cornerStyle = 0;
};

// BuildHeaderButtons makes the buttons in this order and ButtonPictureIds lists their pictures in
// it. Commands 1003 and 1004 stand in both the layers and the cells part, so a command alone does
// not identify a button; BarButtonSlot needs the bar as well.
const HeaderButton kHeaderButtons[] = {
    {Bar::layersPart, 1501, 8001, 8002, 2200, 38, 10, false, false},
    {Bar::layersPart, 1031, 8021, 8022, 2200, 40, 33, false, false},
    {Bar::layersPart, 1020, 8031, 8032, 2200, 41, 56, false, false},
    {Bar::layersPart, 1008, 8011, 8012, 2200, 39, 79, false, false},
    {Bar::layersPart, 1070, 8091, 8092, 2200, 49, 102, false, false},
    {Bar::layersPart, 1801, 8071, 8072, 2200, 52, 125, false, false},
    {Bar::layersPart, 1802, 8073, 8074, 2200, 53, 148, false, false},
    {Bar::layersPart, 1803, 8075, 8076, 2200, 55, 171, false, false},
    {Bar::layersPart, 1003, 10021, 10022, 2200, 7, 34, true, false},
    {Bar::layersPart, 1004, 10011, 10012, 2200, 8, 57, true, false},
    {Bar::cellsPart, 1001, 8101, 8102, 2200, 5, 6, false, false},
    {Bar::cellsPart, 1002, 8111, 8112, 2200, 6, 29, false, false},
    {Bar::cellsPart, 1069, 8081, 8082, 2200, 50, 52, false, false},
    {Bar::cellsPart, 1101, 8121, 8122, 2200, 9, 75, false, false},
    {Bar::cellsPart, 1201, 8131, 8132, 2200, 10, 98, false, false},
    {Bar::cellsPart, 1203, 8141, 8142, 2200, 11, 121, false, false},
    {Bar::cellsPart, 1204, 8151, 8152, 2200, 12, 144, false, false},
    {Bar::cellsPart, 501, 8211, 8212, 2200, 4, 25, true, false},
    {Bar::cellsPart, 5, 8201, 8202, 2200, 3, 48, true, false},
    {Bar::cellsPart, 5003, 8221, 8222, 2200, 42, 71, true, true},
    {Bar::cellsPart, 1003, 10021, 10022, 2200, 7, 99, true, false},
    {Bar::cellsPart, 1004, 10011, 10012, 2200, 8, 122, true, false},
    {Bar::swatchHeader, 603, 10001, 10002, 2412, 3, 10, false, false},
    {Bar::swatchHeader, 601, 12001, 12002, 2412, 2, 39, true, true, kBezelFlatFramed, kToolTheme, 3},
    {Bar::swatchHeader, 600, 12011, 12012, 2412, 1, 60, true, true, kBezelFlatFramed, kToolTheme, 2},
    {Bar::swatchHeader, 605, 10021, 10022, 2412, 4, 98, true, false},
    {Bar::swatchHeader, 604, 10011, 10012, 2412, 7, 121, true, false},
};

struct ToolButton {
  int32_t group;
  int32_t command;
  XGCanvasTool tool;
  int32_t normalIcon, pressedIcon;
  int32_t helpItem;  // of list 2202
};

// Rows of one group must stay together and in order from the top, since BuildToolButtons draws a
// separating line wherever the group number differs from the row before.
const ToolButton kToolButtons[] = {
    {1, 9003, 1, 4241, 4242, 8},   {1, 9006, 5, 4231, 4232, 37},  {1, 9007, 6, 4251, 4252, 38},
    {2, 9011, 11, 5105, 5106, 14}, {2, 9012, 12, 5125, 5126, 15}, {2, 9013, 13, 5115, 5116, 16},
    {2, 9014, 14, 5135, 5136, 17}, {3, 9016, 16, 5145, 5146, 24}, {3, 9017, 18, 4301, 4302, 34},
    {4, 9031, 31, 5745, 5746, 27}, {4, 9032, 32, 5715, 5716, 28}, {4, 9033, 33, 5735, 5736, 29},
    {4, 9034, 34, 5725, 5726, 30}, {4, 2163, 37, 5705, 5706, 33}, {5, 9041, 41, 5805, 5806, 40},
    {6, 9042, 42, 5815, 5816, 41}, {7, 9043, 43, 5825, 5826, 43}, {8, 9021, 21, 4261, 4262, 18},
    {8, 9022, 22, 4281, 4282, 19}, {8, 9023, 23, 4271, 4272, 20}, {8, 9024, 24, 4291, 4292, 21},
    {9, 9002, 2, 4211, 4212, 10},  {9, 9004, 4, 4221, 4222, 11},  {9, 9001, 3, 4201, 4202, 9},
};
constexpr int32_t kToolHelpList = 2202;
constexpr int32_t kFirstToolTop = 8;
constexpr int32_t kGroupGap = 8;
// Must equal the group number of the table's final rows, whose buttons are given a different
// horizontal sizing.
constexpr int32_t kLastToolGroup = 9;

struct BarItem {
  int32_t command;
  // A pressedIcon of 0 means there is no pressed picture, and ButtonPictureIds then leaves it out.
  int32_t normalIcon, pressedIcon;
  int32_t helpList, helpItem;
  int32_t x;
  bool hover;
};
// The information bar's 16-pixel push buttons at y 5.
const BarItem kInfoButtons[] = {
    {5002, 802, 0, 3001, 6, 4, false},       {5001, 800, 0, 3001, 5, 98, false},
    {5201, 801, 0, 2200, 13, 114, false},    {5202, 4001, 4002, 2200, 14, 138, true},
    {5203, 4011, 4012, 2200, 15, 153, true}, {5205, 4021, 4022, 2200, 35, 168, true},
    {5206, 4031, 4032, 2200, 34, 183, true},
};
constexpr int32_t kInfoButtonSize = 16;
// (25 - 16) / 2 is 4 in integer division, and the added 1 gives the 5.
constexpr int32_t kInfoButtonTop = (kBarHeight - kInfoButtonSize) / 2 + 1;
// The preview button: two-state, 21 square at (207, 2), four icons.
constexpr int32_t kPreviewButtonCommand = 5208;
constexpr int32_t kPreviewButtonSize = 21;
constexpr int32_t kPreviewIcons[4] = {4051, 4052, 4053, 4054};
// The six readouts begin here, the information pane its margin before them.
constexpr int32_t kReadoutLeft = 244;

// Makes a square button with two pictures; the remaining two picture arguments are passed as 0.
// The size serves as both width and height, h and v place the top left corner in the bar, and hs
// and vs are its horizontal and vertical sizing.
XIconTextButton* MakeIconButton(CView* bar, XDoc* doc, int16_t kind, int32_t bezel, CommandNumber command,
                                int32_t normal, int32_t pressed, int32_t size, int32_t h, int32_t v, int32_t hs,
                                int32_t vs, int32_t theme) {
  auto* button = new XIconTextButton(bar, doc, kind, bezel, 0, 0, command, normal, pressed, 0, 0, size, size, h, v,
                                     hs, vs, theme, 0, false, false, 1);
  button->SetMouseSensitive(true);
  return button;
}

int32_t WidthOf(CView* view) {
  IntRect r;
  view->GetFrame(&r);
  return r.right - r.left;
}

// Where the bar button of the command goes in the document's list (the
// layers part's delete and duplicate come before the cells part's).
int32_t BarButtonSlot(int32_t command, Bar bar) {
  // Counts the matches passed so far, so that the second entry of a repeated command can be
  // picked.
  int32_t seen = 0;
  for (int32_t i = 0; i < kBarButtonCount; ++i) {
    if (kBarButtonCommands[i] != command) continue;
    // For 1003 in the cells part the wanted count is 1: the first match only raises seen and the
    // second one's index is returned. Every other case takes the first match.
    if (seen == (bar == Bar::cellsPart && (command == 1003 || command == 1004) ? 1 : 0)) return i;
    ++seen;
  }
  // The command has no slot; BuildHeaderButtons then keeps the button in its bar but does not
  // record it.
  return -1;
}

}  // namespace

// Makes all three bars' buttons in one pass over the table, then records each by its bar: layers
// and cells buttons in the barButtons array, swatch buttons in fields of their own. The bars must
// already have their width, because the places of the right-hand buttons are worked out from it
// here.
void BuildHeaderButtons(XDoc* doc, CView* layersPart, CView* cellsPart, CView* swatchHeader) {
  for (const HeaderButton& b : kHeaderButtons) {
    CView* bar = b.bar == Bar::layersPart ? layersPart : b.bar == Bar::cellsPart ? cellsPart : swatchHeader;
    // In a layers part 252 wide, an x of 57 puts the button at 195, just past the left-hand
    // buttons, which end at 194. A narrower bar would make the two sets overlap.
    const int32_t x = b.fromRight ? WidthOf(bar) - b.x : b.x;
    // The swatch header is 26 high, so a 22-pixel button at 2 has equal room above and below.
    const int32_t y = b.bar == Bar::swatchHeader ? 2 : 0;
    int32_t hs = b.fromRight ? kSizeFollowsRight : kSizeFollowsLeft;
    if (b.bar == Bar::swatchHeader && !b.fromRight) hs = kSizeScrollsWithContent;
    auto* button = MakeIconButton(bar, doc, b.twoState ? kButtonToggle : kButtonPush, b.bezel, b.command,
                                  b.normalIcon, b.pressedIcon, kButtonSize, x, y, hs, kSizeScrollsWithContent, b.theme);
    button->SetHelpTextFromResource(b.helpList, b.helpItem);
    // Corner style 0 leaves the button as it was constructed.
    if (b.cornerStyle != 0) button->SetCornerStyle(b.cornerStyle);
    if (b.bar != Bar::swatchHeader) {
      const int32_t slot = BarButtonSlot(b.command, b.bar);
      if (slot >= 0) doc->itsPanes.barButtons[slot] = button;
      continue;
    }
    // The swatch list's own buttons: new, the two views, and copy and
    // delete, enabled while a swatch is selected.
    switch (b.command) {
      case kDocCmdNewSwatch: doc->itsCommand603Control = button; break;
      case kDocCmdSwatchGridView: doc->itsGridViewButton = button; break;
      case kDocCmdSwatchListView: doc->itsListViewButton = button; break;
      case kDocCmdCopySwatch: doc->itsSelectionControls[0] = button; break;
      case kDocCmdDeleteSwatch: doc->itsSelectionControls[1] = button; break;
      default: break;
    }
  }
}

// Here y is the top of the next button. Each button moves it on by 23 and each separating line by
// a further 15.
int32_t BuildToolButtons(XDoc* doc, CView* palette, int32_t paletteWidth) {
  int32_t y = kFirstToolTop;
  // Starting with the first row's group keeps a line from being drawn above the first button.
  int32_t group = kToolButtons[0].group;
  for (const ToolButton& t : kToolButtons) {
    if (t.group != group) {
      // The line 8 below the group's last button, the next group 8 below it.
      auto* line = new XSimpleCGLine(0, palette, doc, paletteWidth - 2, 1, 1, y - 1 + kGroupGap, kSizeFollowsLeft,
                                     kSizeScrollsWithContent);
      line->SetGreyLine();
      // After the first group, with tops at 8, 31 and 54, y is 77: the line goes at 84 and the
      // next button at 92.
      y += 2 * kGroupGap - 1;
      group = t.group;
    }
    const int32_t hs = t.group == kLastToolGroup ? kSizeScrollsWithContent : kSizeFollowsLeft;
    auto* button = MakeIconButton(palette, doc, kButtonRadio, kBezelFlat, t.command, t.normalIcon, t.pressedIcon,
                                  kButtonSize, 1, y, hs, kSizeScrollsWithContent, kToolTheme);
    button->SetHelpTextFromResource(kToolHelpList, t.helpItem);
    // The document's array follows kToolButtonOrder, not this table, and the match is by tool, not
    // command: 2163, for example, is tool 37. A tool missing from that order still gets its button
    // but no slot.
    for (int32_t i = 0; i < kToolButtonCount; ++i)
      if (kToolButtonOrder[i] == t.tool) doc->itsPanes.toolButtons[i] = button;
    y += kButtonStep;
  }
  // For the whole table this is 8 + 24 * 23 + 8 * 15 = 680. kToolPaletteExtent holds the same
  // number as a literal, so adding a tool or a group means changing that constant too.
  return y;
}

XGInformPane* BuildInformationBar(XDoc* doc, CView* bar, int32_t width) {
  // The readouts first: the buttons lie above the pane's margin.
  const int32_t left = kReadoutLeft - GetDialogMarginH(kInformControlSize);
  // The pane starts its own margin early, so that its content begins at 244, and its right edge
  // falls at the given width.
  auto* inform = new XGInformPane(bar, doc, width - left, kBarHeight, left, 0, kSizeStretches, kSizeFollowsTop);
  inform->SetDrawsBackground(false);
  // The labels are taken in pairs by number: 1 and 2 for the position, 3 and 4 for the size, 5 and
  // 6 for length and angle.
  doc->itsPositionReadout.firstField = inform->GetLabel(1);
  doc->itsPositionReadout.secondField = inform->GetLabel(2);
  doc->itsSizeReadout.firstField = inform->GetLabel(3);
  doc->itsSizeReadout.secondField = inform->GetLabel(4);
  doc->itsLengthAngleReadout.firstField = inform->GetLabel(5);
  doc->itsLengthAngleReadout.secondField = inform->GetLabel(6);
  for (const BarItem& item : kInfoButtons) {
    auto* button = MakeIconButton(bar, doc, kButtonPush, kBezelNone, item.command, item.normalIcon,
                                  item.pressedIcon, kInfoButtonSize, item.x, kInfoButtonTop, kSizeFollowsLeft,
                                  kSizeScrollsWithContent, kToolTheme);
    button->SetHelpTextFromResource(item.helpList, item.helpItem);
    if (item.hover) button->SetHoverTracking(true);
    switch (item.command) {
      case 5002: doc->itsPanes.zoomOutButton = button; break;
      case 5001: doc->itsPanes.zoomInButton = button; break;
      // The fit slots are given one by one because the commands skip 5204: 5205 goes to slot 3,
      // not to 5205 - 5201 = 4.
      case 5201: doc->itsPanes.fitButtons[0] = button; break;
      case 5202: doc->itsPanes.fitButtons[1] = button; break;
      case 5203: doc->itsPanes.fitButtons[2] = button; break;
      case 5205: doc->itsPanes.fitButtons[3] = button; break;
      case 5206: doc->itsPanes.fitButtons[4] = button; break;
      default: break;
    }
  }
  // Built directly because MakeIconButton passes on only two pictures and this button has four.
  // What that helper sets afterwards, the mouse sensitivity, must therefore be set here as well.
  auto* preview = new XIconTextButton(bar, doc, kButtonToggle, kBezelFlat, 0, 0, kPreviewButtonCommand,
                                      kPreviewIcons[0], kPreviewIcons[1], kPreviewIcons[2], kPreviewIcons[3],
                                      kPreviewButtonSize, kPreviewButtonSize, 207, 2, kSizeFollowsLeft,
                                      kSizeScrollsWithContent, kToolTheme, 0, false, false, 1);
  preview->SetMouseSensitive(true);
  preview->SetHelpTextFromResource(2200, 47);
  preview->SetHoverTracking(true);
  doc->itsPanes.previewButton = preview;
  BuildZoomControls(doc, bar);

  return inform;
}

// Walks the same tables the buttons are built from, so a new row is included without further work.
// The present tables give 54 + 48 + 11 + 4 = 117 ids; 10021, for one, comes three times.
std::vector<int32_t> ButtonPictureIds() {
  std::vector<int32_t> ids;
  for (const HeaderButton& b : kHeaderButtons) ids.insert(ids.end(), {b.normalIcon, b.pressedIcon});
  for (const ToolButton& t : kToolButtons) ids.insert(ids.end(), {t.normalIcon, t.pressedIcon});
  for (const BarItem& item : kInfoButtons) {
    ids.push_back(item.normalIcon);
    // The first three information bar buttons have no pressed picture, and their 0 is not a
    // picture id.
    if (item.pressedIcon != 0) ids.push_back(item.pressedIcon);
  }
  ids.insert(ids.end(), std::begin(kPreviewIcons), std::end(kPreviewIcons));
  return ids;
}

}  // namespace docwindow
