// XElemDialoging: the element inspector, one floating window for the whole
// program (gElementInspector). It follows the inspected element of the
// active document (normally its primary selection) and never edits it
// directly: it keeps a working copy that the tabs read and write and the
// canvas draws and places its handles on, and a reference copy of the last
// committed state; 402 carries the working copy into the element with an
// undo step. It also keeps the current point of a free path and the
// transform centre of the transform tools, reaches the document and the
// canvas as their DocInspectorSide, and tells the kernel's hit tests which
// element it shows.
//
// The window: a tab bar (four tab buttons, the setka steps field and
// buttons, the pop-up menu), the four element tabs, each paired with its
// setka tab, and the setka list. It is narrow (element tabs only), medium
// (with the setka tabs) or wide (with the setka list), and may be collapsed
// to its tab bar; clicking the shown tab's button collapses it.
//
// Landed names: itsInspectedElement is the inspected element,
// itsCurrentPathPoint the selected point, itsSavedFrame the global centre,
// itsInspectionFlag the undo-recording flag, DeleteWorkingCopy releases the
// copies, ApplyTabChange shows the working copy's values and ShowValues of
// the global-coordinates tab reads an element.
#pragma once

#include <cstdint>

#include "document/DocPanels.h"
#include "foundation/PtrArray.h"
#include "framework/Director.h"

class CDocument;
class CScrollPane;
class GSetka;
class InspectorFields;
class XArrowPopupPane;
class XButton;
class XElement;
class XGPane;
class XIconTextButton;
class XLiveText;
class XPane;
class XSeStringTable;
struct ListColorTable;
struct ThemeColorTable;
class XSeTabGeneral;
class XSeTabGlobCoord;
class XSeTabPath;
class XSeTabSpecial;
class XShadowedLine;
class XTabGeneral;
class XTabGlobCoord;
class XTabPath;
class XTabSpecial;
class XThemeListBox;
class XThemeSeparator;
class XMacMenu;
class xCFStringHandler;
namespace host {
class GraphicsContext;
}

// The kind code the inspector shows while nothing is inspected.
inline constexpr int32_t kNothingInspectedKind = 102;

// The General button's icon for an element kind, with or without a second
// ancestor (a curve between two bases); 5121 for the kinds without one of
// their own.
int32_t InspectorKindIcon(int32_t kind, bool hasSecondAncestor);
// Cuts and frames (3001 to 3999) title the global-coordinates button for
// their tiling.
bool IsCutOrFrameKind(int32_t kind);

class XElemDialoging : public CDirector, public DocInspectorSide {
  SPIRELLE_CLASS_INFO
 public:
  // Becomes gElementInspector with its window (hidden until brought
  // forward), installs itself as the document's inspector side and the
  // kernel's inspected-element test, and shows nothing. The flag hides the
  // setka list while the element has at most one setka.
  explicit XElemDialoging(CBureaucrat* supervisor, int32_t autoHideSetkaList = 0);
  // Lets go of its element, deletes the copies and uninstalls itself.
  ~XElemDialoging() override;

  // ---- DocInspectorSide
  XElement* GetInspectedElement() override { return itsInspectedElement; }
  // 0: the working copy; there is no second working element.
  XElement* GetWorkingElement(int32_t which) override;
  // Shows the element (null or a layer: nothing). With the check flag the
  // previous element is committed first (402); when the window cannot give
  // up a pending invalid entry nothing changes and it answers 0. Otherwise
  // fresh copies of the element, the inspected kind, the tabs arranged and
  // shown, the canvases asked to draw again; answers 1.
  int32_t InspectElement(XElement* element, int32_t checkEntries) override;
  // Lets the element go without committing; the inspector shows nothing.
  void EndInspection() override;
  // The copies taken again from the inspected element, and shown.
  void RefreshInspector() override;
  void UpdateTabControls() override;
  // Brings the window forward and expands it (a double click on an
  // element). The application's window command brings it forward only.
  void SelectWindow() override;
  CBureaucrat* GetSupervisor() override { return CBureaucrat::GetSupervisor(); }
  void SetSupervisor(CBureaucrat* supervisor) override { CBureaucrat::SetSupervisor(supervisor); }
  int32_t GetCurrentPathPoint() override { return itsCurrentPathPoint; }
  // (index, 0, extra flag, force): nothing when the index is current and not
  // forced; else the index becomes the current path point, the General tab
  // shows it and the canvas re-places its handles.
  void SelectParameterRow(int32_t index, int32_t zero, int32_t extra, int32_t force) override;
  // Deletes a point of the working copy's free path; the current point
  // stays inside the path (a closed path's repeated last point is never
  // current); then the tabs show it and the change is applied (402).
  void RemovePathPoint(int32_t index) override;
  // A point on the segment ending at the point of that index, at the
  // fraction of the segment's length (mode 2; other modes: at the Bezier
  // parameter), or, for a negative index, at that running position of the
  // whole path. It becomes the current point; then shown and applied (402).
  void InsertPathPoint(double position, int32_t segment, int32_t mode) override;
  // The inspector's commands (401, 402, the tab commands and the rest
  // through DoCommand).
  void DoInspectorCommand(int32_t command) override;
  void SetInspectionFlag(int32_t flag) override { itsInspectionFlag = flag; }
  bool GetSavedFrame(double out[2]) override;

  // The transform centre set by a drag of the transform centre (document
  // point); the next inspection of another element takes the element's own
  // global centre again.
  virtual void SetSavedFrame(const double point[2]);
  // The element is the inspected one or its working copy.
  bool IsInspectedElement(const XElement* element) const;
  // 0 while the canvas creates an element (no undo copies while applying).
  int32_t GetInspectionFlag() const { return itsInspectionFlag; }
  // The document of the inspected element, or null.
  virtual CDocument* GetInspectedDocument();

  // ---- The inspection (ElemDialoging.cpp)
  // Resets every tab and the setka list to the empty state, the copies
  // released.
  virtual void ResetInspector();

  // ---- The window (InspectorWindow.cpp)
  // The front floating window is the inspector's or the live value
  // window's, shown and not miniaturised.
  bool IsFrontmost() override;
  // A field of the window holding the target gives it back (to the
  // supervisor); false when it refuses with an invalid entry.
  bool CanCloseWindow() override;
  // Text entries of the window are validated only while a working copy
  // exists.
  bool ValidatesEntries() override;
  // The drag types the window accepts, in order: files, converted path
  // names, setkas, paints, colours.
  void PrepareWindow(CWindow* window) override;
  // Shrinks the window to its tab bar; with the application-wide flag and
  // the option key held the application collapses its other floating
  // windows too.
  virtual void Collapse(bool applicationWide);
  virtual void Expand();
  virtual void ShowSetkaArea();
  virtual void HideSetkaArea();
  virtual void ShowSetkaList();
  virtual void HideSetkaList();
  // The General and global-coordinates buttons' titles and icons by kind.
  virtual void UpdateTitleAndIcon();
  // Hands the General tab's external-editor control to the application.
  virtual void UpdateExternalEditors();
  // The tab commands 421 to 429; false for other commands.
  virtual bool DoTabCommand(CommandNumber command);
  bool IsCollapsed() const { return itsCollapsed != 0; }
  bool IsSetkaAreaShown() const { return itsSetkaAreaShown != 0; }
  int32_t GetSpecialSection() const { return itsSpecialSection; }
  bool IsPreviewPending() const { return itsPreviewPending != 0; }
  // How many live previews (401) reached the inspector, of any inspection.
  uint32_t GetPreviewCommandCount() const { return itsPreviewCommands; }
  bool GetAutoHideSetkaList() const { return itsAutoHideSetkaList != 0; }
  // The icons the first two tab buttons show now.
  int32_t GetGeneralIcon() const { return itsGeneralIcon; }
  int32_t GetGlobCoordIcon() const { return itsGlobCoordIcon; }
  void SetAutoHideSetkaList(bool on) { itsAutoHideSetkaList = on ? 1 : 0; }

  // ---- the tabs and their commands (InspectorTabs.cpp)
  // Each tab chooses its layout for the working copy's kind, after the
  // buttons' titles and icons.
  virtual void ArrangeTabs();
  // Each tab shows the working copy's values, in the fixed order; the
  // global-coordinates and Special buttons are marked when those parts of
  // the working copy are in use.
  virtual void ApplyTabChange();
  // The setka tabs show the current setka, in the fixed order.
  virtual void ShowSetkaTabs();
  // The General tab shows the path range of the point (none: null, -1, 0).
  virtual void ShowPathRange(XElement* element, int32_t index, int32_t extra);
  // 401 applies the tabs to the working copy and recalculates and shows it;
  // 402 carries the working copy into the document with its undo step; the
  // tab commands switch tabs.
  bool DoCommand(CommandNumber command, void* argument = nullptr) override;
  // The tabs' fields as the canvas's drags write them.
  InspectorFields* GetInspectorFields() override;
  // The tabs write their values into the working copy, the setka tabs into
  // the current setka, the setka copies go back into the working copy when
  // they changed, and the two tab buttons are marked; true when a tab or
  // the setkas changed anything.
  virtual bool ApplyToElement();
  // 402 (the drags' form): commits and answers whether the inspected
  // element changed.
  virtual bool ApplyParameterCommand();
  // ---- The commit (InspectorCommit.cpp)
  // Commits the working copy into the element inside one document change
  // (unless one is open already), choosing by what differs from the
  // reference copy: the paint alone, a full recalculation, or nothing.
  // Answers 1.
  virtual int32_t ApplyChanges(CommandNumber command);
  // A live preview (401): the working copy recalculated when it differs
  // from the reference copy (or a preview is pending) and its paint is
  // unchanged; the document element is not touched.
  virtual void PreviewChanges();
  // The working copy's splines computed afresh (with a canvas only).
  virtual void RecalcWorkingCopy();
  // RecalcWorkingCopy inside a change when layers wait, then the edited
  // element's layer drawn again.
  virtual void RecalcAndRefresh();
  // The working copy takes the element's splines (a screen object also its
  // screen parameters) after the document recalculated it.
  void SyncInspectedElement() override;
  void SetUndoRecording(int32_t flag) { itsInspectionFlag = flag; }
  int32_t GetUndoRecording() const { return itsInspectionFlag; }
  // What the last commit did, for the panels that follow it.
  struct CommitReport {
    int32_t path = 0;        // 0 nothing committed, 1 paint, 2 full, 3 no update
    int32_t redrawKind = -1;  // what EndChange was given; -1 no change ended
    bool recorded = false;    // an undo entry was recorded
    bool recalculated = false;
    int32_t undoKind = 0;
  };
  const CommitReport& GetLastCommit() const { return itsLastCommit; }
  // The base-path point operations on the working copy's free path.
  virtual void SelectPathPoint(int32_t index, bool applyPrevious, int32_t showMode, bool force);
  virtual void DeletePathPoint(int32_t index);
  // (index, mode, fraction): the new point's index or a negative value.
  virtual int32_t InsertPathPointAt(int32_t index, int32_t mode, double fraction);
  virtual bool SetPathStartPoint(int32_t index);
  virtual void ReversePath();
  virtual void SubdividePath();
  virtual void SplitAtPathPoint(int32_t index);
  int32_t GetSelectedPoint() const { return itsCurrentPathPoint; }

  // ---- Setka management (InspectorSetkas.cpp)
  virtual void SetCurrentSetka(GSetka* setka, bool collect);
  GSetka* GetCurrentSetka() const { return itsCurrentSetka; }
  virtual bool ApplySetkaValues();
  virtual void ShowCurrentSetka();
  virtual void DrawSetkaRows(int32_t first, int32_t last, host::GraphicsContext* context, const ListColorTable* colours,
                             const ThemeColorTable* table);
  virtual int32_t GetSetkaRowTop(const GSetka* setka) const;
  virtual GSetka* GetSetkaAt(int32_t y) const;
  virtual bool BeginSetkaRename(int32_t v, int32_t h);
  virtual void RenameSetka();
  virtual bool UpdateSetkaListSize();
  virtual void MakeNewSetkaName(xCFStringHandler* out) const;
  GSetka* GetPreviousSetka(const GSetka* setka) const;
  GSetka* GetNextSetka(const GSetka* setka) const;
  void MoveSetkaBefore(GSetka* setka, GSetka* other);
  void MoveSetkaAfter(GSetka* setka, GSetka* other);
  bool HasSetka(const GSetka* setka) const;
  virtual void UpdateSetkaLayout();
  virtual void UpdateSetkaControls();
  // Ends a rename in progress (the name field gives up the target).
  void EndSetkaRename();
  // The setka commands 491 to 494, 499 and 7151; false for others.
  bool DoSetkaCommand(CommandNumber command);
  // Whether the working copy may take setkas (not a container, or a group,
  // an image group or an image merge).
  bool CanTakeSetkas() const;
  GSetka* GetRenamedSetka() const { return itsRenamedSetka; }

  // ---- The command table (InspectorCommandTable.cpp)
  // The element kind of a kind command (2001 to 2199), 0 for none.
  static int32_t KindOfCommand(CommandNumber command);
  // Menu 304 before it opens.
  void UpdateMenu(XMacMenu* menu, CPane* popupPane) override;
  XTabGeneral* GetGeneralTab() const { return itsGeneralTab; }
  XTabGlobCoord* GetGlobCoordTab() const { return itsGlobCoordTab; }
  XTabSpecial* GetSpecialTab() const { return itsSpecialTab; }
  XTabPath* GetPathTab() const { return itsPathTab; }
  // Hands the tabs' controls to the application's colour hooks after a
  // change of the look.
  virtual void ApplyCustomLook();
  XElement* GetReferenceCopy() const { return itsReferenceCopy; }
  CPtrArray<GSetka>* GetSetkaCopies() const { return itsSetkas; }

  // ---- The window's panes and sizes (read by tests and the shell).
  XPane* itsTabBar = nullptr;
  XShadowedLine* itsTabLine = nullptr;
  XButton* itsGeneralButton = nullptr;
  XButton* itsGlobCoordButton = nullptr;
  XButton* itsSpecialButton = nullptr;
  XButton* itsPathButton = nullptr;
  XIconTextButton* itsStepsIcon = nullptr;
  XThemeSeparator* itsSetkaSeparator = nullptr;
  XSeTabGeneral* itsSetkaGeneralTab = nullptr;
  XSeTabGlobCoord* itsSetkaGlobCoordTab = nullptr;
  XSeTabSpecial* itsSetkaSpecialTab = nullptr;
  XSeTabPath* itsSetkaPathTab = nullptr;
  XSeStringTable* itsSetkaList = nullptr;
  XThemeListBox* itsSetkaListBox = nullptr;
  CScrollPane* itsSetkaScroller = nullptr;
  XLiveText* itsStepsField = nullptr;
  XArrowPopupPane* itsMenuPopup = nullptr;
  XIconTextButton* itsAddSetkaButton = nullptr;
  XIconTextButton* itsRemoveSetkaButton = nullptr;
  XIconTextButton* itsExpandSetkaButton = nullptr;
  int32_t itsTabBarBottom = 0;
  int32_t itsWindowHeight = 0;
  int32_t itsNarrowWidth = 0;
  int32_t itsMediumWidth = 0;
  int32_t itsWideWidth = 0;
  int32_t itsPopupLeftWide = 0;
  int32_t itsPopupLeftNarrow = 0;
  int32_t itsPopupTop = 0;
  int32_t itsPathButtonWideWidth = 0;
  int32_t itsPathButtonNarrowWidth = 0;
  int32_t itsControlSize = 0;

 protected:
  // The window and its panes, in the order of their making.
  void BuildWindow();
  // One tab shown (with its setka tab), the other three hidden, its button
  // on and the others off.
  void ShowOnlyTab(XButton* button);
  // The tab button of a tab command and the element tab it shows.
  XButton* ButtonOfCommand(CommandNumber command) const;
  CPane* TabOfButton(const XButton* button) const;
  // The tab bar's own width changes: bar, line, Path button, pop-up, steps
  // icon.
  void SetTabBarWide(bool wide);
  void SizeWindowTo(int32_t width, int32_t height);

  // The fields the canvas's drags write (InspectorTabs.cpp).
  void MakeFieldAccess();
  void DeleteFieldAccess();
  // The path point editor's point operations (700 to 714) on the working
  // copy's free path, each followed by 402; false for other commands.
  bool DoPathCommand(CommandNumber command);
  // A free path's lengths and bounds after its points changed.
  void UpdateEditedPath(XElement* element);

  // Deletes the working and reference copies without touching anything
  // they link to, and forgets the element.
  void DeleteWorkingCopy();
  // Takes the working and reference copies of the inspected element again
  // (parameters, links without registering, computed paths); false when no
  // copy could be made.
  bool MakeWorkingCopy();
  // After new copies: the inspected kind, the centre, the tabs and the
  // setka copies.
  void ShowNewCopies();
  // The setka copies are deleted and replaced by an empty list.
  void ClearSetkaCopies();
  // The canvas showing the working copy (or the element) draws it and its
  // handles again.
  void RedrawOnCanvas();
  // Waits for a recalculation of the element's document that is running
  // (the copies are taken from finished splines); false when another
  // inspection step ran during the wait.
  bool WaitForRecalculation(XElement* element);
  // Opens a change on the document of the element when one of its layers
  // waits for an update and no change is open; answers whether it did.
  bool BeginChangeIfLayersWait(XElement* element, int32_t* token);
  void EndBegunChange(XElement* element, bool begun, int32_t token);

  XTabGeneral* itsGeneralTab = nullptr;
  XTabGlobCoord* itsGlobCoordTab = nullptr;
  XTabPath* itsPathTab = nullptr;
  XTabSpecial* itsSpecialTab = nullptr;
  InspectorFields* itsFieldAccess = nullptr;  // owned

  XElement* itsInspectedElement = nullptr;
  XElement* itsWorkingCopy = nullptr;    // owned
  XElement* itsReferenceCopy = nullptr;  // owned
  int32_t itsClipMode = 0;
  CPtrArray<GSetka>* itsSetkas = nullptr;  // owned with its entries
  GSetka* itsRenamedSetka = nullptr;
  GSetka* itsCurrentSetka = nullptr;
  int32_t itsCurrentPathPoint = -1;
  int32_t itsInspectionFlag = 1;
  double itsSavedFrame[2] = {0, 0};
  int32_t itsCollapsed = 0;
  int32_t itsPreviewPending = 0;
  int32_t itsSetkaAreaShown = 0;
  int32_t itsSpecialSection = 1;
  int32_t itsAutoHideSetkaList = 0;
  int32_t itsGeneralIcon = 0;
  int32_t itsGlobCoordIcon = 0;
  // Counts the inspection steps, so that a step that waited (and let events
  // run) sees whether another one ran meanwhile.
  uint32_t itsInspectionSerial = 0;
  uint32_t itsPreviewCommands = 0;
  CommitReport itsLastCommit;

  // The kind commands (2001 to 2199), the text commands (1076 to 1079) and
  // the mixer commands (559, 561); false for others.
  bool DoKindCommand(CommandNumber command);
  bool DoTextCommand(CommandNumber command);
  bool DoMixerCommand(CommandNumber command);
  // Apply-type commands: committed once the window gives back its entry.
  bool IsApplyTypeCommand(CommandNumber command) const;
};

// The one element inspector, or null.
extern XElemDialoging* gElementInspector;
// The kind the inspector shows (set from the working copy before the tabs
// see it); kNothingInspectedKind while nothing is inspected.
extern int32_t gInspectedKind;
