// The document's page thumbnail and the canvas's view handed to the window's
// document icon pane.
#include "canvas/Canvas.h"
#include "canvas/DocumentThumbnail.h"
#include "docwindow/DocIconPane.h"
#include "document/Doc.h"
#include "platform/ThumbnailImage.h"

namespace docwindow {

namespace {

// The thumbnail holder cleared (it is stale now) and the pane's timer armed
// to show the arrows until the next image comes.
void CloseIconPreview(XDoc* document) {
  if (document == nullptr) return;
  if (document->itsPreviewImage != nullptr) document->itsPreviewImage->Clear();
  if (XDocIconPane* pane = document->itsPanes.iconPane) pane->StartRefreshTimer();
}

// Mode -1 refreshes: the pane's thumbnail goes, and, with nothing in the
// holder, the canvas renders the page for the pane at once. Any other mode
// renders the page image of that mode (0 the preview job's, run by a worker
// and stopped when asked; 1 a save's, after the recalculation) into the
// holder and hands it to the pane for its next tick.
void UpdateIconPreview(XDoc* document, int32_t mode) {
  if (document == nullptr) return;
  XDocIconPane* pane = document->itsPanes.iconPane;
  XGPane* canvas = document->itsPanes.canvas;
  if (mode == -1) {
    if (pane != nullptr) pane->ClearThumbnail();
    CloseIconPreview(document);
    if (document->itsPreviewImage != nullptr && document->itsPreviewImage->HasImage()) return;
    if (canvas == nullptr || pane == nullptr || pane->HasThumbnail()) return;
    host::Image image;
    double zoom = 0;
    if (canvas->RenderPreviewBitmap(kDocumentThumbnailSize, &zoom, true, 1, &image)) pane->SetThumbnail(image, zoom);
    return;
  }
  host::Image image;
  double zoom = 0;
  if (!RenderDocumentThumbnail(document, mode, &image, &zoom)) return;
  if (pane != nullptr) pane->SetPendingImage(image, zoom);
}

void ForwardViewToIconPane(XDoc* document, const xBoundsRect& bounds) {
  if (document != nullptr && document->itsPanes.iconPane != nullptr)
    document->itsPanes.iconPane->SetDocumentBounds(bounds);
}

}  // namespace

void InstallIconPaneHandOver() {
  DocumentFileServices services;
  services.UpdatePreviewWindow = UpdateIconPreview;
  services.ClosePreviewWindow = CloseIconPreview;
  services.ForwardToPreviewWindow = ForwardViewToIconPane;
  InstallDocumentFileServices(services);
}

}  // namespace docwindow
