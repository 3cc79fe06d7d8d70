#pragma once
// XColorMixerDirector: the floating colour mixer window and its pane. The
// application has one (gColorMixer), through which the rest of the program
// shows colours in the mixer, reads the mixed colour back and takes the
// colour models' icons, which the director draws once (light and dark) and
// redraws in place on an appearance change.
#include <array>
#include <cstdint>
#include <memory>

#include "colour/ColorObj.h"
#include "colourui/ColorMixerPane.h"
#include "framework/Director.h"

class XCachedCGImage;
class XCGNSImage;
class xGradient_or_xColor;

class XColorMixerDirector : public CDirector {
  SPIRELLE_CLASS_INFO
 public:
  // The icons' side and the square (or circle) their content fills, in
  // points from the bottom left.
  static constexpr int32_t kIconSide = 16;
  static constexpr int32_t kIconInset = 3;
  static constexpr int32_t kIconContent = 10;

  XColorMixerDirector(CBureaucrat* supervisor, const MixerModelButtons& buttons, bool optionsPopup,
                      int32_t controlSize);
  ~XColorMixerDirector() override;

  void PrepareWindow(CWindow* window) override;

  virtual void RefreshModelIcons();
  virtual void BuildModelIcons();
  virtual void BuildModelIcon(ColorModelCode model, int32_t spot);
  virtual void DrawModelIcon(XCGNSImage* image, ColorModelCode model, int32_t spot, bool dark);
  virtual void SizeWindowToPane();
  virtual void ShowColor(const xColorObj* colour);
  // Commits what was typed into the fields first.
  virtual void GetColor(xColorObj* out);
  virtual void GetPaint(xGradient_or_xColor* out);
  virtual void GetSentSwatchName(xCFStringHandler* name);
  virtual void SwatchRenamed(const xGradient_or_xColor* paint, const xCFStringHandler* name);
  // The window shows and the pane's auto-update holds.
  virtual bool IsSwatchAutoUpdateActive();
  virtual void ApplyAppearance();

  XColorMixerPane* GetPane() const { return itsPane; }
  // The icon of the model (0 to 3) and spot flag; null outside.
  XCachedCGImage* GetModelIcon(ColorModelCode model, int32_t spot) const;

  // Whether the dark variants are drawn (the desktop has a dark look).
  static bool gDrawsDarkIcons;

 private:
  XColorMixerPane* itsPane = nullptr;
  // CMYK process, CMYK spot, RGB process, RGB spot, Gray ..., Lab ...
  std::array<std::unique_ptr<XCachedCGImage>, 8> itsIcons;
};

// The application's colour mixer, or null.
extern XColorMixerDirector* gColorMixer;
