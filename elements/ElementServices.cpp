/*
 * Holds four process-wide tables of function pointers through which element code calls subsystems
 * it does not link to directly. Each install function merges the non-null members of the caller's
 * struct into its table, and the matching getter hands out that same table by const reference.
 * Callers therefore test a member for null before calling it.
 */
#include "elements/ElementServices.h"

namespace {

// The members' null defaults are constants, so the tables are ready before any dynamic initializer
// runs, and installing from one is possible.
ElementDocumentServices gDocumentServices;
ElementPaneServices gPaneServices;
ElementDrawingServices gDrawingServices;
ElementCanvasServices gCanvasServices;

// Skipping null lets several installers fill one table: a first call giving only GetCanvasDocument
// and a second giving only IsDocumentLocked leave both set. For the same member the last non-null
// value wins, and a filled slot cannot be emptied again.
template <class F>
void Take(F* slot, F value) {
  if (value != nullptr) *slot = value;
}

}  // namespace

void InstallElementDocumentServices(const ElementDocumentServices& s) {
  Take(&gDocumentServices.GetCanvasDocument, s.GetCanvasDocument);
  Take(&gDocumentServices.IsDocumentLocked, s.IsDocumentLocked);
  Take(&gDocumentServices.GetStopFlag, s.GetStopFlag);
}

// Members are copied one by one, so a member added to the struct needs its own line here;
// otherwise it stays null however it is installed.
void InstallElementPaneServices(const ElementPaneServices& s) {
  Take(&gPaneServices.DrawCell, s.DrawCell);
  Take(&gPaneServices.DrawCellBackground, s.DrawCellBackground);
  Take(&gPaneServices.AddElementCellToPath, s.AddElementCellToPath);
  Take(&gPaneServices.DrawLinkStubAtElement, s.DrawLinkStubAtElement);
  Take(&gPaneServices.DrawLinkStubAtAncestor, s.DrawLinkStubAtAncestor);
  Take(&gPaneServices.DrawAncestorLink, s.DrawAncestorLink);
  Take(&gPaneServices.DrawSecondAncestorLink, s.DrawSecondAncestorLink);
  Take(&gPaneServices.DrawCellLink, s.DrawCellLink);
  Take(&gPaneServices.IsCellSubtreeOutside, s.IsCellSubtreeOutside);
  Take(&gPaneServices.DrawItemRow, s.DrawItemRow);
  Take(&gPaneServices.GetCutRowHeight, s.GetCutRowHeight);
  Take(&gPaneServices.GetContainerRowHeight, s.GetContainerRowHeight);
  Take(&gPaneServices.GetPlainRowHeight, s.GetPlainRowHeight);
  Take(&gPaneServices.GetCellsPaneBackingScale, s.GetCellsPaneBackingScale);
  Take(&gPaneServices.GetLayersListBackingScale, s.GetLayersListBackingScale);
}

void InstallElementDrawingServices(const ElementDrawingServices& s) {
  Take(&gDrawingServices.IsResumableCanvasDrawing, s.IsResumableCanvasDrawing);
  Take(&gDrawingServices.IsFlushedCanvasDrawing, s.IsFlushedCanvasDrawing);
  Take(&gDrawingServices.IsDrawJobStopRequested, s.IsDrawJobStopRequested);
  Take(&gDrawingServices.MarkDrawCacheDirty, s.MarkDrawCacheDirty);
  Take(&gDrawingServices.ScheduleRefresh, s.ScheduleRefresh);
}

// The reference is to the live table, so a caller that keeps it also sees later installs.
const ElementDrawingServices& GetElementDrawingServices() { return gDrawingServices; }

void InstallElementCanvasServices(const ElementCanvasServices& s) {
  Take(&gCanvasServices.DocumentRectToView, s.DocumentRectToView);
  Take(&gCanvasServices.InitDrawContext, s.InitDrawContext);
  Take(&gCanvasServices.SetDrawParams, s.SetDrawParams);
  Take(&gCanvasServices.GetPathTarget, s.GetPathTarget);
  Take(&gCanvasServices.GetGraphics, s.GetGraphics);
  Take(&gCanvasServices.ReleaseDrawContext, s.ReleaseDrawContext);
  Take(&gCanvasServices.DrawImageElementPixels, s.DrawImageElementPixels);
  Take(&gCanvasServices.DrawElementInContext, s.DrawElementInContext);
}

const ElementCanvasServices& GetElementCanvasServices() { return gCanvasServices; }

const ElementDocumentServices& GetElementDocumentServices() { return gDocumentServices; }

const ElementPaneServices& GetElementPaneServices() { return gPaneServices; }

bool IsDocumentStopRequested(const CDocument* document) {
  // The null tests come first because && stops at the first false, so the service is never called
  // with a null document.
  return document != nullptr && gDocumentServices.GetStopFlag != nullptr && gDocumentServices.GetStopFlag(document);
}
