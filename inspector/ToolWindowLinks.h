// What the General tab asks of the tool windows that edit parts of the
// element it shows: the image corrector, the refraction-font window and the
// screening expert. The windows stand above the inspector; each installs its
// link when it is made and removes it when it goes. The tab calls a link only
// while it is installed.
#pragma once

#include <cstdint>

class XElement;

namespace inspector {

// The image corrector: the tone-correction curve of the image element the
// tab shows.
class ImageCorrectorLink {
 public:
  virtual ~ImageCorrectorLink() = default;
  // Shows no image any more (its editor off).
  virtual void ClearElement() = 0;
  // Shows the element's curve (the neutral line for none or an element
  // without one); the editor's echo while loading reaches nobody.
  virtual void ShowElementCorrection(XElement* element) { (void)element; }
  // The loading of the element is over.
  virtual void EndShowing(XElement* element) { (void)element; }
  // Writes the edited curve into the image element; true when that changed
  // it (a neutral curve removes the element's own).
  virtual bool CollectCorrection(XElement* element) {
    (void)element;
    return false;
  }
  // The tab laid out its image controls: the editor takes edits.
  virtual void EnableEditing() {}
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

// The values of the General tab's screen-object rows that the screening
// expert shows too.
enum class ScreeningSharedValue : int32_t {
  kScanCode,
  kSpread,
  kSeed,
  kSeedKind,
  kThreshold,
  kCellSize,
  kAlignHorizontal,
  kAlignVertical,
  kWhitePercent,
  kBlackPercent,
};

// The screening expert: the screen object's settings beyond the tab's own.
class ScreeningExpertLink {
 public:
  virtual ~ScreeningExpertLink() = default;
  // Its setting controls turned off (another kind is shown).
  virtual void DisableControls() = 0;
  // The tab laid out a screen object: the controls take edits.
  virtual void EnableControls() {}
  // Shows the screen object (null or another kind: the empty values).
  virtual void ShowScreenObject(XElement* element) { (void)element; }
  // Writes the expert's own controls into the screen object; true when
  // that changed it.
  virtual bool ApplyToScreenObject(XElement* element) {
    (void)element;
    return false;
  }
  // A value typed or chosen in a tab row the expert shows too, handed over
  // before the tab applies, so that the expert's unchanged control never
  // writes the old value back.
  virtual void ReceiveGeneralTabValue(ScreeningSharedValue which, double value) { (void)which, (void)value; }
};

// Null removes the link. The links are not owned.
void SetImageCorrectorLink(ImageCorrectorLink* link);
void SetRefractionFontLink(RefractionFontLink* link);
void SetScreeningExpertLink(ScreeningExpertLink* link);
ImageCorrectorLink* GetImageCorrectorLink();
RefractionFontLink* GetRefractionFontLink();
ScreeningExpertLink* GetScreeningExpertLink();

}  // namespace inspector
