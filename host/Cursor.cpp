/*
 * Builds the two kinds of immutable cursor value, named or pictured.
 */
#include "host/Cursor.h"

namespace host {

std::shared_ptr<const Cursor> Cursor::Named(const std::string& name) {
  std::shared_ptr<Cursor> cursor(new Cursor);
  // An empty name becomes "default", so IsNamed, which tests for a non-empty name, holds for every
  // cursor made here.
  cursor->name_ = name.empty() ? "default" : name;
  return cursor;
}

std::shared_ptr<const Cursor> Cursor::FromImage(const Image& image, double pointWidth, double pointHeight,
                                                double hotX, double hotY) {
  if (!image) return nullptr;
  std::shared_ptr<Cursor> cursor(new Cursor);
  cursor->image_ = image;
  // A size of zero or less falls back to the pixel size.
  cursor->pointWidth_ = pointWidth > 0 ? pointWidth : image.GetWidth();
  cursor->pointHeight_ = pointHeight > 0 ? pointHeight : image.GetHeight();
  cursor->hotX_ = hotX;
  cursor->hotY_ = hotY;
  return cursor;
}

}  // namespace host
