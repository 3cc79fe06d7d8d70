#pragma once
// The command numbers a document window sends up its chain of command and
// the document handles (XDoc::DoCommand) or enables (XDoc::UpdateMenus);
// the zoom presets; the tool shortcuts. Every number is named here once;
// menus, buttons and tests use the names.
#include <cstdint>

#include "elements/DrawingOrder.h"
#include "framework/FrameworkCommands.h"
#include "framework/Window.h"

using DocCommand = int32_t;

// Window and file.
// (The framework's own numbers, under the document's names.)
inline constexpr DocCommand kDocCmdClose = kCmdClose;
inline constexpr DocCommand kDocCmdSave = kCmdSave;
inline constexpr DocCommand kDocCmdMinimize = kCmdMinimize;
inline constexpr DocCommand kDocCmdZoomWindow = kCmdZoom;
inline constexpr DocCommand kDocCmdNewFromTemplate = kCommandNewWindowForTab;  // 345
inline constexpr DocCommand kDocCmdExport = 501;
inline constexpr DocCommand kDocCmdPlaceFile = 503;
inline constexpr DocCommand kDocCmdHandle12203 = 12203;

// Edit.
inline constexpr DocCommand kDocCmdUndo = 16;
inline constexpr DocCommand kDocCmdRedo = 17;
inline constexpr DocCommand kDocCmdCut = 18;
inline constexpr DocCommand kDocCmdCopy = 19;
inline constexpr DocCommand kDocCmdPaste = 20;
inline constexpr DocCommand kDocCmdClear = 21;
inline constexpr DocCommand kDocCmdClearUndo = 24;
inline constexpr DocCommand kDocCmdDelete = 1003;
inline constexpr DocCommand kDocCmdDuplicate = 1004;
inline constexpr DocCommand kDocCmdDuplicateSimple = 1005;
inline constexpr DocCommand kDocCmdReleaseElement = 1006;

// Swatches.
inline constexpr DocCommand kDocCmdStoreMixerColor = 566;
inline constexpr DocCommand kDocCmdSwatchGridView = 600;
inline constexpr DocCommand kDocCmdSwatchListView = 601;
inline constexpr DocCommand kDocCmdNewSwatch = 603;
inline constexpr DocCommand kDocCmdCopySwatch = 604;
inline constexpr DocCommand kDocCmdDeleteSwatch = 605;
inline constexpr DocCommand kDocCmdSwatchToSpot = 606;
inline constexpr DocCommand kDocCmdSwatchToProcess = 607;
inline constexpr DocCommand kDocCmdRemoveUnusedSwatches = 608;
inline constexpr DocCommand kDocCmdAddUsedPaints = 609;
inline constexpr DocCommand kDocCmdAddUsedSpots = 610;
inline constexpr DocCommand kDocCmdClosestToMixer = 614;
inline constexpr DocCommand kDocCmdFindFirstUser = 615;
inline constexpr DocCommand kDocCmdFindNextUser = 616;
inline constexpr DocCommand kDocCmdAddUsedGradients = 618;
inline constexpr DocCommand kDocCmdSwatchPaneHeight = 619;
inline constexpr DocCommand kDocCmdEditGradient = 671;
inline constexpr DocCommand kDocCmdEditGradientKeep = 672;  // keeps the canvas's tracking
inline constexpr DocCommand kDocCmdStoreMixerGradient = 673;
inline constexpr DocCommand kDocCmdCommitSwatchRename = 1602;

// Page set-up (while the page-size pane is shown).
inline constexpr DocCommand kDocCmdPageSize402 = 402;
inline constexpr DocCommand kDocCmdPageSetupFirst = 3001;  // 3001 to 3009
inline constexpr DocCommand kDocCmdPageSetupLast = 3009;
inline constexpr DocCommand kDocCmdPageSize12027 = 12027;
inline constexpr DocCommand kDocCmdPageSize12039 = 12039;

// Placing and the clipboard of other programs.
inline constexpr DocCommand kDocCmdPlaceImage = 1008;
inline constexpr DocCommand kDocCmdReplaceImage = 1009;
inline constexpr DocCommand kDocCmdPlacePaths = 1014;
inline constexpr DocCommand kDocCmdPasteArtwork = 1013;
// The export accessory's format pop-up: 30001 to 30007 (kExportFormats).

// Elements.
inline constexpr DocCommand kDocCmdNewBase = 1001;
inline constexpr DocCommand kDocCmdNewCurve = 1002;
inline constexpr DocCommand kDocCmdCreateGroup1007 = 1007;
inline constexpr DocCommand kDocCmdReloadImage = 1010;
inline constexpr DocCommand kDocCmdCommand1011 = 1011;
inline constexpr DocCommand kDocCmdCompoundFromSelection = 1012;
inline constexpr DocCommand kDocCmdWrapCut = 1020;
inline constexpr DocCommand kDocCmdCommand1030 = 1030;
inline constexpr DocCommand kDocCmdWrapGroup = 1031;
inline constexpr DocCommand kDocCmdUngroup = 1032;
inline constexpr DocCommand kDocCmdWrapImageGroup = 1033;
inline constexpr DocCommand kDocCmdWrapImageMerge = 1035;
inline constexpr DocCommand kDocCmdJoinGroup = 1051;  // enabled with 1052 to 1056
inline constexpr DocCommand kDocCmdJoinFirst = 1052;
inline constexpr DocCommand kDocCmdJoinLast = 1056;
inline constexpr DocCommand kDocCmdCommand1060 = 1060;
inline constexpr DocCommand kDocCmdNewTextOnCurve = 1069;
inline constexpr DocCommand kDocCmdNewTextObject = 1070;
inline constexpr DocCommand kDocCmdHangFromSecond = 1101;
inline constexpr DocCommand kDocCmdCommand1102 = 1102;
inline constexpr DocCommand kDocCmdCommand1103 = 1103;
inline constexpr DocCommand kDocCmdSwapAncestors = 1104;
inline constexpr DocCommand kDocCmdStackingGroup = 1105;  // enabled with 1106 to 1109
inline constexpr DocCommand kDocCmdStackingFirst = 1106;  // 1106 first place ... 1109 last place
inline constexpr DocCommand kDocCmdStackingUp = 1107;
inline constexpr DocCommand kDocCmdStackingDown = 1108;
inline constexpr DocCommand kDocCmdStackingLast = 1109;
inline constexpr DocCommand kDocCmdSetSecondAncestor = 1201;
inline constexpr DocCommand kDocCmdSetDirective = 1203;
inline constexpr DocCommand kDocCmdDropDirective = 1204;
inline constexpr DocCommand kDocCmdCommand1302 = 1302;
inline constexpr DocCommand kDocCmdDrawingOrderGroup = 1400;  // enabled with 1401 to 1404
inline constexpr DocCommand kDocCmdMaskGroup = 1540;          // enabled with 1541 to 1544
inline constexpr DocCommand kDocCmdMaskMode1 = 1541;
inline constexpr DocCommand kDocCmdMaskMode2 = 1542;
inline constexpr DocCommand kDocCmdMaskRelease = 1543;
inline constexpr DocCommand kDocCmdMaskMode3 = 1544;
inline constexpr DocCommand kDocCmdNewLineSet = 1801;
inline constexpr DocCommand kDocCmdNewRefractionFont = 1802;
inline constexpr DocCommand kDocCmdNewScreenObject = 1803;

// Layers.
inline constexpr DocCommand kDocCmdLayerCommand1500 = 1500;
inline constexpr DocCommand kDocCmdNewLayer = 1501;
inline constexpr DocCommand kDocCmdEndLayerNameEdit = 1502;
inline constexpr DocCommand kDocCmdDuplicateLayer = 1503;
inline constexpr DocCommand kDocCmdDeleteLayer = 1504;
inline constexpr DocCommand kDocCmdMergeLayerDown = 1505;
inline constexpr DocCommand kDocCmdMergeAllLayers = 1506;

// Views of the element cells and the layers list.
inline constexpr DocCommand kDocCmdCellViewsGroup = 1550;  // enabled with 1551 to 1561
inline constexpr DocCommand kDocCmdThumbnailType3 = 1551;  // 1551 to 1554: types 3, 0, 1, 2
inline constexpr DocCommand kDocCmdThumbnailType2 = 1554;
inline constexpr DocCommand kDocCmdShortSummary = 1555;
inline constexpr DocCommand kDocCmdLongSummary = 1556;
inline constexpr DocCommand kDocCmdCellsOrientation0 = 1557;
inline constexpr DocCommand kDocCmdCellsOrientation1 = 1558;
inline constexpr DocCommand kDocCmdToggleTreeNumbering = 1559;
inline constexpr DocCommand kDocCmdToggleOrientation = 1561;
inline constexpr DocCommand kDocCmdShowLayersList = 4203;
inline constexpr DocCommand kDocCmdShowPageSizePane = 5003;
inline constexpr DocCommand kDocCmdShowPreviewWindow = 5208;
inline constexpr DocCommand kDocCmdCanvasInWindow = 4107;
inline constexpr DocCommand kDocCmdCanvasBack = 4204;
inline constexpr DocCommand kDocCmdLayoutFirst = 4209;  // 4209 to 4214: the window's splits
inline constexpr DocCommand kDocCmdLayoutLast = 4214;
inline constexpr DocCommand kDocCmdLayoutLayersList = 4211;

// Canvas switches.
inline constexpr DocCommand kDocCmdRedrawCanvas = 4101;
inline constexpr DocCommand kDocCmdRecalcAll = 4102;
inline constexpr DocCommand kDocCmdNodesVisible = 4103;
inline constexpr DocCommand kDocCmdShowPreview = 4104;
inline constexpr DocCommand kDocCmdShowAntialias = 4105;
inline constexpr DocCommand kDocCmdShowOverprint = 4106;
inline constexpr DocCommand kDocCmdFullRedraw = 4110;
inline constexpr DocCommand kDocCmdGridVisible = 4201;
inline constexpr DocCommand kDocCmdSnapToGrid = 4205;
inline constexpr DocCommand kDocCmdRulersGroup = 5501;  // enabled with 5502
inline constexpr DocCommand kDocCmdRulers = 5502;
inline constexpr DocCommand kDocCmdRulerTop = 5503;  // 5503 to 5506: top, bottom, left, right
inline constexpr DocCommand kDocCmdRulerRight = 5506;

// Zoom.
inline constexpr DocCommand kDocCmdZoomIn = 5001;
inline constexpr DocCommand kDocCmdZoomOut = 5002;
inline constexpr DocCommand kDocCmdZoomGroup = 5101;  // enabled with the presets
inline constexpr DocCommand kDocCmdZoomTyped = 5109;  // the scale dialog
inline constexpr DocCommand kDocCmdZoomActual = 5201;  // 100 per cent
inline constexpr DocCommand kDocCmdFitPage = 5202;
inline constexpr DocCommand kDocCmdFitWidth = 5203;
inline constexpr DocCommand kDocCmdFitElements = 5205;
inline constexpr DocCommand kDocCmdFitSelection = 5206;
inline constexpr DocCommand kDocCmdZoomField = 5207;

// Tools.
inline constexpr DocCommand kDocCmdToolText37 = 2163;

// The zoom presets (per cent) and their commands, from the smallest up.
struct ZoomPreset {
  double zoom;
  DocCommand command;
};
inline constexpr int32_t kZoomPresetCount = 26;
inline constexpr ZoomPreset kZoomPresets[kZoomPresetCount] = {
    {3.125, 5114}, {6.25, 5113},   {12.5, 5112},   {25, 5102},     {50, 5103},     {75, 5104},     {100, 5105},
    {150, 5128},   {200, 5106},    {300, 5127},    {400, 5107},    {600, 5126},    {800, 5108},    {1200, 5125},
    {1600, 5110},  {2400, 5124},   {3200, 5111},   {4800, 5116},   {6400, 5115},   {9600, 5117},   {12800, 5118},
    {16000, 5119}, {24000, 5120},  {32000, 5121},  {48000, 5122},  {64000, 5123}};
// The menu presets run from 5102 to 5128 (5109 among them is the typed zoom).
inline constexpr DocCommand kDocCmdZoomPresetFirst = 5102;
inline constexpr DocCommand kDocCmdZoomPresetLast = 5128;
// The preset of a command (5201 stands for 100 too); 0 for no preset.
double GetZoomPresetValue(DocCommand command);
// The command of the preset equal to the zoom exactly; 0 when none.
DocCommand FindZoomPresetCommand(double zoom);

// The tool commands and the tools they choose.
struct ToolCommand {
  DocCommand command;
  int32_t tool;
};
inline constexpr int32_t kToolCommandCount = 24;
inline constexpr ToolCommand kToolCommands[kToolCommandCount] = {
    {9001, 3},  {9002, 2},  {9003, 1},  {9004, 4},  {9006, 5},  {9007, 6},  {9011, 11}, {9012, 12},
    {9013, 13}, {9014, 14}, {9016, 16}, {9017, 18}, {9021, 21}, {9022, 22}, {9023, 23}, {9024, 24},
    {9031, 31}, {9032, 32}, {9033, 33}, {9034, 34}, {2163, 37}, {9041, 41}, {9042, 42}, {9043, 43}};
// The tool of a tool command; 0 for another command.
int32_t GetToolOfCommand(DocCommand command);

// The letter shortcuts of the tools (unshifted characters, no modifier).
struct ToolShortcut {
  char16_t key;
  DocCommand command;
};
inline constexpr int32_t kToolShortcutCount = 9;
inline constexpr ToolShortcut kToolShortcuts[kToolShortcutCount] = {
    {u'z', 9001}, {u'm', 9002}, {u'v', 9003}, {u'h', 9004}, {u'a', 9006},
    {u'\\', 9011}, {u'l', 9012}, {u'r', 9013}, {u's', 9014}};

// The commands whose refusal beeps.
bool IsBeepingCommand(DocCommand command);

// Resource lists the commands and menus read.
inline constexpr int32_t kEditTitlesList = 128;     // items 3 Undo, 4 Redo
inline constexpr int32_t kMenuTitlesList = 2005;    // switch titles, swatch and layer titles
inline constexpr int32_t kDocTitlesList = 2022;     // step names and view titles (kDocStepNames)
inline constexpr int32_t kHelpTextsList = 2200;     // button help texts
inline constexpr int32_t kReadoutLabelsList = 2201; // readout labels, items 1 to 6
inline constexpr int32_t kWindowTitlesList = 3001;  // items 9 and 10: minimise and its return
