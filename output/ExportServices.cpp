#include "output/ExportServices.h"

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
