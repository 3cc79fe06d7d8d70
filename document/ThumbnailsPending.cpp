/*
 * Does no work: the invalidating functions are empty and both queries return fixed answers.
 */
#include "document/ThumbnailsPending.h"

namespace pending_thumbnails {

void InvalidateImagesInLayer(XElement*) {}

void InvalidateImagesUpwards(XElement*) {}

bool IsLayerPreviewReady(XElement*) { return true; }

bool AnyThumbnailMissingUp(const XElement*) { return false; }

}  // namespace pending_thumbnails
