#pragma once
// A mouse cursor of the desktop: one of the cursor theme's named shapes
// ("text", "crosshair", "grab", "grabbing", "pointer", the resize names,
// "not-allowed", "default"), or a picture with a hot spot. Values are
// immutable and shared; the backend makes its own cursor object once per
// value.
#include <memory>
#include <string>

#include "host/Graphics.h"

namespace host {

class Cursor {
 public:
  static std::shared_ptr<const Cursor> Named(const std::string& name);
  // The picture shown at pointWidth x pointHeight points (its pixels may be
  // more, for a backing scale), the hot spot in points from the top left.
  static std::shared_ptr<const Cursor> FromImage(const Image& image, double pointWidth, double pointHeight,
                                                 double hotX, double hotY);

  bool IsNamed() const { return !name_.empty(); }
  const std::string& GetName() const { return name_; }
  const Image& GetImage() const { return image_; }
  double GetPointWidth() const { return pointWidth_; }
  double GetPointHeight() const { return pointHeight_; }
  double GetHotX() const { return hotX_; }
  double GetHotY() const { return hotY_; }

 private:
  Cursor() = default;
  std::string name_;
  Image image_;
  double pointWidth_ = 0, pointHeight_ = 0;
  double hotX_ = 0, hotY_ = 0;
};

}  // namespace host
