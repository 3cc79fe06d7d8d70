// The screening expert's two faces towards the parts below it: the General
// tab's link (show, apply, enable, the values handed over) and the
// document's tool-window side (the chosen dot type, whose paints the
// document's colour operations take while the expert is open). The
// refraction-font half of that side answers closed and none until that
// window fills it. Made with the expert; installs both and removes them when
// it goes.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "document/DocPanels.h"
#include "inspector/ToolWindowLinks.h"

namespace screening {

class ScreeningExpertCore;

class ScreeningExpertSides final : public inspector::ScreeningExpertLink, public DocToolWindowsSide {
 public:
  explicit ScreeningExpertSides(ScreeningExpertCore* core);
  ~ScreeningExpertSides() override;
  ScreeningExpertSides(const ScreeningExpertSides&) = delete;
  ScreeningExpertSides& operator=(const ScreeningExpertSides&) = delete;

  // Whether the expert's window is shown.
  void SetWindowOpen(bool open) { itsOpen = open; }
  // Or asked of the window each time.
  void SetOpenQuery(std::function<bool()> query) { itsOpenQuery = std::move(query); }
  // The window's choice of a row (it becomes the command target there);
  // without it the core's row is chosen alone.
  void SetChooseHook(std::function<void(int32_t)> choose) { itsChoose = std::move(choose); }

  // The General tab's link.
  void DisableControls() override;
  void EnableControls() override;
  void ShowScreenObject(XElement* element) override;
  bool ApplyToScreenObject(XElement* element) override;
  void ReceiveGeneralTabValue(inspector::ScreeningSharedValue which, double value) override;

  // The document's side.
  // (Its stripe half is the refraction-font window's answer.)
  bool IsRefractionFontWindowOpen() override;
  int32_t GetChosenStripe() override;
  void ChooseStripe(int32_t number) override;
  bool IsScreeningExpertOpen() override { return itsOpenQuery ? itsOpenQuery() : itsOpen; }
  int32_t GetChosenDotType() override;
  void ShowDotTypeEntry(int32_t number) override;

 private:
  ScreeningExpertCore* itsCore;
  bool itsOpen = false;
  std::function<bool()> itsOpenQuery;
  std::function<void(int32_t)> itsChoose;
};

}  // namespace screening
