// XElemDialoging: the element inspector. It keeps the element shown
// (the inspected element) and a working copy of it that the tabs read and
// write and the canvas draws and places its handles on; the current point
// of a free path; and the transform centre of the transform tools. There is
// one for the application (gElementInspector); it reaches the document and
// the canvas as their DocInspectorSide and tells the kernel's hit tests
// which element it shows.
//
// The window and its tabs join this object; until they do, the calls that
// show, arrange and apply the tabs do nothing (see ShowPathRange and the
// tab hooks below).
#pragma once

#include <cstdint>

#include "document/DocPanels.h"
#include "framework/Bureaucrat.h"

class CView;
class InspectorFields;
class XElement;
class XTabGeneral;
class XTabGlobCoord;

class XElemDialoging : public CBureaucrat, public DocInspectorSide {
  SPIRELLE_CLASS_INFO
 public:
  // Becomes gElementInspector and installs itself as the document's
  // inspector side and the kernel's inspected-element test.
  explicit XElemDialoging(CBureaucrat* supervisor);
  // Lets go of its element, deletes the working copy and uninstalls itself.
  ~XElemDialoging() override;

  // ---- DocInspectorSide
  XElement* GetInspectedElement() override { return itsInspectedElement; }
  // 0: the working copy; there is no second working element.
  XElement* GetWorkingElement(int32_t which) override;
  // Shows the element (null: nothing): a fresh working copy of it, the
  // inspected kind, the tabs arranged and shown, the canvas asked to draw it
  // again. Always accepts (answers 1).
  int32_t InspectElement(XElement* element, int32_t flag) override;
  void EndInspection() override;
  // The working copy taken again from the inspected element, and shown.
  void RefreshInspector() override;
  void UpdateTabControls() override;
  void SelectWindow() override;
  CBureaucrat* GetSupervisor() override { return CBureaucrat::GetSupervisor(); }
  void SetSupervisor(CBureaucrat* supervisor) override { CBureaucrat::SetSupervisor(supervisor); }
  int32_t GetCurrentPathPoint() override { return itsCurrentPathPoint; }
  // (index, 0, extra flag, force): nothing when the index is current and not
  // forced; else the index becomes the current path point, the General tab
  // shows it and the canvas re-places its handles.
  void SelectParameterRow(int32_t index, int32_t zero, int32_t extra, int32_t force) override;
  // The inspector's commands (401, 402 and the rest through DoCommand).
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

  // ---- the tabs (the window and its tabs fill these in)
  // Each tab chooses its layout for the working copy's kind.
  virtual void ArrangeTabs();
  // Each tab shows the working copy's values, in the fixed order.
  virtual void ApplyTabChange();
  // The General tab shows the path range of the point (none: null, -1, 0).
  virtual void ShowPathRange(XElement* element, int32_t index, int32_t extra);

  // ---- the General and global coordinates tabs and their commands
  // (InspectorTabs.cpp). 401 applies the tabs to the working copy and
  // recalculates and shows it; 402 carries the working copy into the
  // document with its undo step.
  bool DoCommand(CommandNumber command, void* argument = nullptr) override;
  // The tabs' fields as the canvas's drags write them.
  InspectorFields* GetInspectorFields() override;
  // The tabs write their values into the working copy; true when anything
  // changed.
  virtual bool ApplyToElement();
  // 402: answers whether the inspected element changed.
  virtual bool ApplyParameterCommand();
  XTabGeneral* GetGeneralTab() const { return itsGeneralTab; }
  XTabGlobCoord* GetGlobCoordTab() const { return itsGlobCoordTab; }

 protected:
  // The tabs, made once in a pane of their own until the inspector's window
  // holds them.
  void MakeTabs();
  void DeleteTabs();
  // Recalculates the working copy after a change.
  void RecalculateWorkingCopy();
  // The path point editor's point operations (700 to 714) on the working
  // copy's free path, each followed by 402; false for other commands.
  bool DoPathCommand(CommandNumber command);
  // A free path's lengths and bounds after its points changed.
  void UpdateEditedPath(XElement* element);
  CView* itsTabsHolder = nullptr;  // owned; the tabs are its subviews
  XTabGeneral* itsGeneralTab = nullptr;
  XTabGlobCoord* itsGlobCoordTab = nullptr;
  InspectorFields* itsFieldAccess = nullptr;  // owned

  // Deletes the working copy without touching anything it links to.
  void DeleteWorkingCopy();
  // A new working copy of the inspected element (parameters, links without
  // registering, computed paths).
  void MakeWorkingCopy();
  // The canvas showing the inspected element draws it and its handles again.
  void RedrawOnCanvas();

  XElement* itsInspectedElement = nullptr;
  XElement* itsWorkingCopy = nullptr;
  int32_t itsCurrentPathPoint = -1;
  int32_t itsInspectionFlag = 1;
  double itsSavedFrame[2] = {0, 0};
};

// The one element inspector, or null.
extern XElemDialoging* gElementInspector;
// The kind of the element handed to the tabs (set from the working copy
// before they see it); 0 when nothing is inspected.
extern int32_t gInspectedKind;
