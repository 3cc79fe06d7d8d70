#pragma once
// The document's page thumbnail rendered by its canvas into the document's
// holder: shared by the canvas's own preview service and the document
// window's icon pane, which also takes the image.
#include <cstdint>

class XDoc;
namespace host {
class Image;
}

// Mode 0 is the preview job's image (it stops when asked), any other the
// image after the recalculation has ended. False without a canvas or an
// image; image and zoom may be null.
bool RenderDocumentThumbnail(XDoc* document, int32_t mode, host::Image* image, double* zoom);
