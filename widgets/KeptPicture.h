#pragma once
// Pictures of drawings that repeat from redraw to redraw (a frame of the
// chasing arrows): the drawing is made once into an image at the target's
// own device pixels and afterwards laid on them one to one. That lands the
// same pixels as drawing again only where each pixel of the picture is
// painted by one operation or ends opaque: translucent partial pixels of
// several operations composite with other roundings (a level or two off),
// so a drawer put through here is checked against direct drawing in a test.
// It also needs a device transform of whole pixels at scale 1 or 2 (either
// sign), full alpha, the normal blend, no shadow and clips of whole device
// pixels; any other context gets the drawing itself. The drawer must paint
// nothing outside `area` and depend on nothing but the key and the area's
// position, so that a picture made at one place serves any place with the
// same fraction of a device pixel.
#include <cstddef>
#include <functional>
#include <string>

#include "host/Graphics.h"

// A key from plain values (their bytes), for KeptPictures::Draw.
class PictureKey {
 public:
  template <typename T>
  PictureKey& Add(const T& value) {
    itsBytes.append(reinterpret_cast<const char*>(&value), sizeof(T));
    return *this;
  }
  const std::string& Bytes() const { return itsBytes; }

 private:
  std::string itsBytes;
};

class KeptPictures {
 public:
  explicit KeptPictures(size_t capacity);
  ~KeptPictures();
  KeptPictures(const KeptPictures&) = delete;
  KeptPictures& operator=(const KeptPictures&) = delete;

  // Draws `draw` (in the context's user space) through the picture kept for
  // key and the area's placement on the device, making it when missing.
  void Draw(host::GraphicsContext* context, const host::Rect& area, const PictureKey& key,
            const std::function<void(host::GraphicsContext*)>& draw);

  size_t KeptCount() const;
  // Whether Draw lays a picture on this context for the area (else it draws
  // there directly).
  static bool Applies(const host::GraphicsContext* context, const host::Rect& area);

 private:
  struct Store;
  size_t itsCapacity;
  Store* itsStore = nullptr;
};
