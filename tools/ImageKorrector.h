// XImageKorrector: the image corrector, a floating tool window with one
// tone-curve editor that edits the correction curve of the image element
// the inspector shows. It owns no element and no curve: the inspector's
// General tab has it show an element's curve, collect the edited curve into
// the element on an apply, and enable or clear the editor; every edit in the
// editor becomes a command forwarded to the inspector, which previews or
// commits it on its working copy.
//
// Two flags keep the two directions apart: while a curve is being shown the
// editor's echo is swallowed (loading a curve selects its first point and
// reports a change), and while a command is forwarded a request to show a
// curve is ignored.
#pragma once

#include <cstdint>

#include "framework/Director.h"
#include "inspector/ToolWindowLinks.h"

class XCurvesAllPanes;
class XCorrectionSpline;
class XElement;
class XImageCommon;

class XImageKorrector : public CDirector, public inspector::ImageCorrectorLink {
  SPIRELLE_CLASS_INFO
 public:
  explicit XImageKorrector(CBureaucrat* supervisor);
  ~XImageKorrector() override;

  virtual bool CollectCorrection(XImageCommon* element);
  virtual void ShowElementCorrection(XImageCommon* element);
  virtual int32_t CollectOtherSettings(XImageCommon* element);
  virtual void EndShowing(XImageCommon* element);
  virtual void KeepSettingsHook(void* record);
  virtual void TakeSettingsHook(void* record);
  void ClearElement() override;
  void EnableEditing() override;

  // The General tab's link (the element as the tab has it).
  void ShowElementCorrection(XElement* element) override;
  void EndShowing(XElement* element) override;
  bool CollectCorrection(XElement* element) override;

  bool IsFrontmost() override;
  bool DoCommand(CommandNumber command, void* argument = nullptr) override;
  void UpdateMenus() override;

  // Where forwarded commands go: the element inspector.
  virtual CBureaucrat* GetInspector();

  XCurvesAllPanes* GetEditor() const { return itsEditor; }
  bool IsShowing() const { return itsShowing != 0; }
  bool IsForwarding() const { return itsForwarding != 0; }
  int32_t GetContentWidth() const { return itsContentWidth; }
  int32_t GetContentHeight() const { return itsContentHeight; }

 private:
  XCurvesAllPanes* itsEditor = nullptr;
  int32_t itsContentWidth = 400;
  int32_t itsContentHeight = 0;
  int32_t itsShowing = 0;
  int32_t itsForwarding = 0;
};

// The one image corrector, made by the application at start-up; null before
// and after.
extern XImageKorrector* gImageKorrector;
