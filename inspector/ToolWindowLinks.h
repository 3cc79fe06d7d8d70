// What the General tab asks of the tool windows that edit parts of the
// element it shows: the image corrector, the refraction-font window and the
// screening expert. The windows stand above the inspector; each installs its
// link when it is made and removes it when it goes. The tab calls a link only
// while it is installed.
#pragma once

class XElement;

namespace inspector {

// The image corrector: shows no image any more (its correction panes off).
class ImageCorrectorLink {
 public:
  virtual ~ImageCorrectorLink() = default;
  virtual void ClearElement() = 0;
};

// The refraction-font window: its stripes of a refraction-font element.
class RefractionFontLink {
 public:
  virtual ~RefractionFontLink() = default;
  // Shows no element.
  virtual void ClearStripes() = 0;
  virtual void ShowStripes(XElement* element) = 0;
  // Writes the window's stripes into the element; true when that changed it.
  virtual bool ApplyStripes(XElement* element) = 0;
};

// The screening expert: its setting controls turned off.
class ScreeningExpertLink {
 public:
  virtual ~ScreeningExpertLink() = default;
  virtual void DisableControls() = 0;
};

// Null removes the link. The links are not owned.
void SetImageCorrectorLink(ImageCorrectorLink* link);
void SetRefractionFontLink(RefractionFontLink* link);
void SetScreeningExpertLink(ScreeningExpertLink* link);
ImageCorrectorLink* GetImageCorrectorLink();
RefractionFontLink* GetRefractionFontLink();
ScreeningExpertLink* GetScreeningExpertLink();

}  // namespace inspector
