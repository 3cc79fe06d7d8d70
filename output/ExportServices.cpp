/*
 * Keeps the application settings and document queries as copies in two globals, and fills a
 * document's used colour lists and hands them to an output target.
 */
#include "output/ExportServices.h"

#include "document/Doc.h"
#include "output/PathOutput.h"

namespace {
ExportAppInfo gAppInfo;
ExportDocumentQueries gQueries;
}  // namespace

void SetExportAppInfo(const ExportAppInfo& info) {
  gAppInfo = info;
}
const ExportAppInfo& GetExportAppInfo() {
  return gAppInfo;
}
void InstallExportDocumentQueries(const ExportDocumentQueries& queries) {
  gQueries = queries;
}
const ExportDocumentQueries& GetExportDocumentQueries() {
  return gQueries;
}

void CollectUsedColorLists(XDoc* document, bool gradientsAsSpots, bool forPDF) {
  if (document == nullptr) return;
  document->ResetUsedColorLists();
  const int32_t convert = forPDF ? 1 : 0;
  document->CollectUsedGradients(document->itsUsedGradients);
  document->CollectUsedSpotColors(document->itsUsedColors, gradientsAsSpots ? 0 : 1, convert);
  // Runs last, because it takes the gradients collected above and adds to the same colour list.
  if (gradientsAsSpots)
    document->AddGradientReplacementSpots(document->itsUsedGradients, document->itsUsedColors, convert);
}

void UseDocumentExportLists(XDoc* document, PathOutputTarget* target) {
  if (target == nullptr) return;
  // Only pointers are copied, so the lists must outlive the target's use of them.
  target->Lists().usedColors = document != nullptr ? document->itsUsedColors : nullptr;
  target->Lists().usedGradients = document != nullptr ? document->itsUsedGradients : nullptr;
}
