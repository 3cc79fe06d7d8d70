#pragma once
// Element thumbnails the document calls before elements render pictures:
// until then there is nothing to invalidate or to render; a layer's previews
// count as ready and no thumbnail counts as missing.
#include <cstdint>

class XElement;

namespace pending_thumbnails {

void InvalidateImagesInLayer(XElement* layer);
void InvalidateImagesUpwards(XElement* element);
bool IsLayerPreviewReady(XElement* layer);
bool AnyThumbnailMissingUp(const XElement* element);

}  // namespace pending_thumbnails
