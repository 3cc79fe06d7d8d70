// The installed window side, canvas side, floating windows and picture
// services of the document model.
#include "document/DocCanvasSide.h"
#include "document/DocPanels.h"
#include "document/InspectorFields.h"
#include "document/DocWindowSide.h"
#include "document/LayerPictures.h"

namespace {
// These pointers stay null until a side is installed. Nothing here deletes what they point to, so
// an owner must install null before its object goes away.
DocWindowSide* gWindowSide = nullptr;
DocCanvasSide* gCanvasSide = nullptr;
DocInspectorSide* gInspectorSide = nullptr;
DocToolWindowsSide* gToolWindowsSide = nullptr;
LayerPictures* gLayerPictures = nullptr;
}  // namespace

DocWindowSide::~DocWindowSide() = default;

void InstallDocWindowSide(DocWindowSide* side) { gWindowSide = side; }

DocWindowSide* GetDocWindowSide() { return gWindowSide; }

DocCanvasSide::~DocCanvasSide() = default;

void InstallDocCanvasSide(DocCanvasSide* side) { gCanvasSide = side; }

DocCanvasSide* GetDocCanvasSide() { return gCanvasSide; }

// DocPanels.h only declares this destructor, so it needs one definition in a source file; derived
// windows link against it.
DocInspectorSide::~DocInspectorSide() = default;
InspectorFields::~InspectorFields() = default;

DocToolWindowsSide::~DocToolWindowsSide() = default;

// A second install simply replaces the first, and null empties the slot. The getter returns
// whatever is stored, so callers test for null.
void InstallDocInspectorSide(DocInspectorSide* inspector) { gInspectorSide = inspector; }

void InstallDocToolWindowsSide(DocToolWindowsSide* windows) { gToolWindowsSide = windows; }

DocInspectorSide* GetDocInspectorSide() { return gInspectorSide; }

DocToolWindowsSide* GetDocToolWindowsSide() { return gToolWindowsSide; }

LayerPictures::~LayerPictures() = default;

void InstallLayerPictures(LayerPictures* pictures) { gLayerPictures = pictures; }

LayerPictures* GetLayerPictures() { return gLayerPictures; }
