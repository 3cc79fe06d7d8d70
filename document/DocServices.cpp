// The installed window side and picture services of the document model.
#include "document/DocWindowSide.h"
#include "document/LayerPictures.h"

namespace {
DocWindowSide* gWindowSide = nullptr;
LayerPictures* gLayerPictures = nullptr;
}  // namespace

DocWindowSide::~DocWindowSide() = default;

void InstallDocWindowSide(DocWindowSide* side) { gWindowSide = side; }

DocWindowSide* GetDocWindowSide() { return gWindowSide; }

LayerPictures::~LayerPictures() = default;

void InstallLayerPictures(LayerPictures* pictures) { gLayerPictures = pictures; }

LayerPictures* GetLayerPictures() { return gLayerPictures; }
