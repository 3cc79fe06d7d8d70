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

void CollectUsedColorLists(XDoc* document, bool gradientsAsSpots) {
  if (document == nullptr) return;
  document->ResetUsedColorLists();
  if (gQueries.CollectUsedSpotColors != nullptr)
    gQueries.CollectUsedSpotColors(document, document->itsUsedColors, gradientsAsSpots);
  if (gQueries.CollectUsedGradients != nullptr) gQueries.CollectUsedGradients(document, document->itsUsedGradients);
}

void UseDocumentExportLists(XDoc* document, PathOutputTarget* target) {
  if (target == nullptr) return;
  target->Lists().usedColors = document != nullptr ? document->itsUsedColors : nullptr;
  target->Lists().usedGradients = document != nullptr ? document->itsUsedGradients : nullptr;
}
