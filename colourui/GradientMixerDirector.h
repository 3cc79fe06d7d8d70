#pragma once
// XGradientMixerDirector: the floating gradient mixer window, made once at
// start-up and kept for the run (gGradientMixer). Everything else reaches
// the mixer through it: the inspector, the lists, the canvas and the undo of
// swatch changes load gradients into it; the canvas, the document and the
// application read the gradient back. It tells the active document whether
// it shows (672 when it comes forward from hidden or joins a document, 671
// when it closes or leaves one), so that the canvas's guides follow it.
#include <cstdint>

#include "colourui/GradientMixerPane.h"
#include "framework/Director.h"

class xGradient_or_xColor;

class XGradientMixerDirector : public CDirector {
  SPIRELLE_CLASS_INFO
 public:
  XGradientMixerDirector(CBureaucrat* supervisor, int32_t embedded);
  ~XGradientMixerDirector() override;

  bool IsFrontmost() override;
  void PrepareWindow(CWindow* window) override;
  void SelectWindow() override;
  void CloseWindow(CWindow* window) override;
  void SupervisorWillChange(CBureaucrat* newSupervisor) override;
  void SupervisorChanged() override;

  virtual void FitWindowToPane();
  virtual void ResetFromColour(const xColorObj* colour);
  virtual void SetGradient(const xGradientObj* gradient, int32_t source);
  virtual void CopyGradientTo(xGradientObj* out);
  virtual void CopyGradientToPaint(xGradient_or_xColor* paint, int32_t flag);
  virtual void GetPreviousName(xCFStringHandler* out);
  virtual int32_t GetShowsPercent();
  virtual void SetShowsPercent(int32_t flag);
  virtual bool AreGuidesShown();
  virtual bool IsSwatchLinkActive();
  virtual void TakeSwatchRename(const xGradient_or_xColor* paint, const xCFStringHandler* name);
  virtual void ApplyAppearance();

  XGradientMixerPane* GetPane() const { return itsPane; }

 private:
  bool WindowShown();
  void SendUp(CommandNumber command);
  XGradientMixerPane* itsPane = nullptr;
};

// The application's gradient mixer, or null.
extern XGradientMixerDirector* gGradientMixer;
