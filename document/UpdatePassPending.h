#pragma once
// Element operations the document calls whose engine side has not landed:
// the marking and summary steps of the update pass, and the element
// thumbnails. The marking and summary steps here are those operations'
// own definitions over the engine's existing members; when the update pass
// lands its members replace these functions (pending_engine::MarkChanged
// (e, 0) becomes e->MarkChanged (0)). The thumbnail steps stand for
// pictures that no element renders yet.
#include <cstdint>

class XElement;

namespace pending_engine {

// Mode 1: a container that is neither an image group nor an image merge
// marks itself and everything under it for recalculation, any other element
// itself. Other modes: the same choice with propagation through the layer;
// then a cut marks itself and its members for redrawing, a raster image
// marks what follows it for rebuilding (and those rebuilds for redrawing),
// and any other element tells an image group above it.
void MarkChanged(XElement* element, int32_t mode);
// A container and everything under it are marked for recalculation; nothing
// for other kinds.
void MarkGroupForRecalc(XElement* element);
// A group, image group or image merge refreshes the summaries of its whole
// layer; then the same upwards through the group parents.
void UpdateGroupSummariesUpwards(XElement* element);
// The summaries of the layer and of every element after it in drawing order.
void UpdateSummariesInLayer(XElement* layer);

// Element thumbnails: until elements render pictures there is nothing to
// invalidate or to render; a layer's previews count as ready and no
// thumbnail counts as missing.
void InvalidateImagesInLayer(XElement* layer);
void InvalidateImagesUpwards(XElement* element);
bool IsLayerPreviewReady(XElement* layer);
bool AnyThumbnailMissingUp(const XElement* element);

}  // namespace pending_engine
