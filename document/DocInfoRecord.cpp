/*
 * Fills a view-state record by zeroing it whole, then setting the few fields that may start
 * nonzero.
 */
#include "document/DocInfoRecord.h"

#include "document/AppStateSettings.h"

void InitDocInfoRecord(DocInfoRecord* record) {
  if (record == nullptr) return;
  *record = DocInfoRecord{};
  // Used when there is no application state, so the reads below need no null check.
  XAppStateSettings defaults;
  const XAppStateSettings* state = gAppStateSettings != nullptr ? gAppStateSettings : &defaults;
  record->LayersShown = 1;
  record->SwatchListView = state->NewDocumentDirector_TemplatesSwatchesViewType;
  record->PageZoom = 100;
  record->ShowAntialias = 1;
  record->RulersVisible = 1;
  record->TopRuler = 1;
  record->LeftRuler = 1;
  record->TwoWindowsOn = state->UseTwoWindowsForDocs;
}
