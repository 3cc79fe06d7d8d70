#pragma once
// The application's floating windows that follow the document's selection:
// the element inspector and the two tool windows that choose a part of the
// selected element (the refraction-font window's stripe and the screening
// expert's dot type). Each is one for the application and may be absent:
// they sit above the document model and install themselves when they exist.
#include <cstdint>

class CBureaucrat;
class InspectorFields;
class XElement;

// The inspector's apply commands, which its tabs, fields and the canvas's
// drags send it: the tabs' values into the working copy, recalculated and
// shown (a live step: a drag's move, a live-value change, the path being
// drawn); the working copy carried into the inspected element with an undo
// step; the same after a change of the element's kind; and the same from a
// field that leaves.
inline constexpr int32_t kInspectorApplyLive = 401;
inline constexpr int32_t kInspectorApply = 402;
inline constexpr int32_t kInspectorApplyAfterKindChange = 403;
inline constexpr int32_t kInspectorApplyFromField = 14002;

// The element inspector window.
class DocInspectorSide {
 public:
  virtual ~DocInspectorSide();

  // The element it shows, or null.
  virtual XElement* GetInspectedElement() = 0;
  // Its two working elements (which 0 or 1), or null.
  virtual XElement* GetWorkingElement(int32_t which) = 0;
  // Shows the element (null: nothing); non-zero when it accepted it. It may
  // refuse, keeping the element it shows.
  virtual int32_t InspectElement(XElement* element, int32_t flag) = 0;
  // Stops showing an element.
  virtual void EndInspection() = 0;
  // Reads the inspected element again.
  virtual void RefreshInspector() = 0;
  // Refreshes the controls of the current tab.
  virtual void UpdateTabControls() = 0;
  // Brings the inspector's window forward.
  virtual void SelectWindow() = 0;
  // The document that owns the inspected element, else the application.
  virtual CBureaucrat* GetSupervisor() = 0;
  virtual void SetSupervisor(CBureaucrat* supervisor) = 0;

  // What the canvas's path and creation tools ask of it. An inspector
  // without path editing keeps these defaults.
  //
  // The current point of the working copy's path (from 0).
  virtual int32_t GetCurrentPathPoint() { return 0; }
  // Makes a path point the current one (row = point index).
  virtual void SelectParameterRow(int32_t row, int32_t a, int32_t scroll, int32_t b) { (void)row, (void)a, (void)scroll, (void)b; }
  // Deletes a point of the working copy's path and applies.
  virtual void RemovePathPoint(int32_t index) { (void)index; }
  // Inserts a point at a position on a segment of the working copy's path
  // and applies.
  virtual void InsertPathPoint(double position, int32_t segment, int32_t mode) { (void)position, (void)segment, (void)mode; }
  // The inspector's own commands: kInspectorApply carries the working copy
  // into the inspected element, kInspectorApplyLive follows a change of the
  // path being drawn or a drag's step.
  virtual void DoInspectorCommand(int32_t command) { (void)command; }
  // The working copy takes the inspected element's splines again, after the
  // document's recalculation of a screen object (the canvas asks while the
  // document's itsScreenSyncPending is set).
  virtual void SyncInspectedElement() {}
  // 0 while the canvas creates an element (no undo copies while applying),
  // 1 afterwards.
  virtual void SetInspectionFlag(int32_t flag) { (void)flag; }
  // The transform centre the transform tools turn and scale about, a
  // document point; false (nothing written) when nothing is inspected.
  virtual bool GetSavedFrame(double out[2]) { (void)out; return false; }
  // The value fields that handle and creation drags write; null while the
  // inspector has none.
  virtual InspectorFields* GetInspectorFields() { return nullptr; }
};

// The refraction-font window and the screening expert window.
class DocToolWindowsSide {
 public:
  virtual ~DocToolWindowsSide();

  virtual bool IsRefractionFontWindowOpen() = 0;
  // The number of the chosen stripe, from 1; 0 when none.
  virtual int32_t GetChosenStripe() = 0;
  virtual void ChooseStripe(int32_t number) = 0;
  virtual bool IsScreeningExpertOpen() = 0;
  // The number of the chosen dot type, from 1; 0 when none.
  virtual int32_t GetChosenDotType() = 0;
  // Shows the dot-type entry of that number.
  virtual void ShowDotTypeEntry(int32_t number) = 0;
};

// Null uninstalls (the window went away).
void InstallDocInspectorSide(DocInspectorSide* inspector);
void InstallDocToolWindowsSide(DocToolWindowsSide* windows);
// Null when absent.
DocInspectorSide* GetDocInspectorSide();
DocToolWindowsSide* GetDocToolWindowsSide();
