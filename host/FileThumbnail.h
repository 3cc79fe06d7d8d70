#pragma once
// A file's picture in the desktop's shared thumbnail store (the thumbnail
// folders of the user's cache folder, one PNG per file named by the MD5 of
// the file's URI and recording the URI and the file's modification time).
// File managers show it in place of the file's icon as long as the file is
// not changed: this is how a document carries its own picture here.
#include <cstdint>
#include <string>

#include "host/Graphics.h"

namespace host {

// Writes the picture as the thumbnail of the file: squared (the larger side,
// the picture centred on a transparent ground) and made to fit the normal
// (128) and large (256) thumbnail sizes, never enlarged. 0 on success, also
// for no picture (nothing is written); -1 when the file does not exist or a
// thumbnail cannot be written. Each thumbnail is written to a temporary file
// and renamed into place.
int32_t SetFileThumbnail(const std::string& path, const Image& image);

// Where the thumbnail of a file of that absolute path is kept ("normal" or
// "large"); empty when no URI can be made of the path.
std::string FileThumbnailPath(const std::string& path, const char* size);

}  // namespace host
