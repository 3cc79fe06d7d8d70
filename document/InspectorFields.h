// The value fields of the element inspector's General and global
// coordinates tabs, as the canvas's handle and creation drags write them.
// A drag never writes the element: it writes these fields exactly as if the
// user had typed the values and then sends the inspector its apply command,
// so limits, units, undo and the live-value window behave as for typed
// values. The inspector object answers this through
// `DocInspectorSide::GetInspectorFields`.
#pragma once

#include <cstdint>

enum class InspectorField : int32_t {
  // General tab.
  kCenterX,
  kCenterY,
  kStartX,
  kStartY,
  kEndX,
  kEndY,
  kRotationGrad,
  kWidth,
  kHeight,
  kRBegin,
  kREnd,
  kStartT,
  kDeltaT,
  kStartArc,
  kDeltaArc,
  kSdvX,
  kSdvY,
  kRastX,
  kRastY,
  kFontSize,
  // Global coordinates tab.
  kRealSdvX,
  kRealSdvY,
  kRealRastX,
  kRealRastY,
  kSetWidth,
  kSetHeight,
  kRealSkewX,
  kRealSkewY,
  kRealPovorotGrad,
  kGlobCenterX,
  kGlobCenterY,
  kCount
};

// The mode pop-ups next to some fields.
enum class InspectorPopup : int32_t {
  kCenterXMode,
  kCenterYMode,
  kWidthMode,
  kHeightMode,
  kGlobCenterType,
  // The General tab's height link (IsHeight) and a Base-Line's form
  // (LineDefinedAs).
  kHeightLink,
  kLineDefinedAs,
};

// The path point editor's previews that a drag on a free path feeds
// (display coordinates; the flag as each preview defines it).
enum class PathEditorPreview : int32_t {
  kHandleAMove,
  kHandleBMove,
  kHandleAPull,
  kPointMove,
  kPointMoveAlt,
};

class InspectorFields {
 public:
  virtual ~InspectorFields();

  // The field's set-value with show, then its refresh when asked.
  virtual void WriteField(InspectorField field, double value, bool refresh) = 0;
  // The value the field holds now.
  virtual double ReadField(InspectorField field) = 0;
  // The field's limits, without a unit.
  virtual void SetFieldLimits(InspectorField field, double low, double high) = 0;
  // Shown, enabled and without the dashed frame of a derived value.
  virtual void UnlockField(InspectorField field) = 0;
  // The pop-up marks the item of that command.
  virtual void SelectPopupItem(InspectorPopup popup, int32_t command) = 0;
  // The tab receives the command the field sends when edited.
  virtual void SendFieldCommand(InspectorField field) = 0;
  // Hands a preview to the path point editor; false without one.
  virtual bool PreviewPathEdit(PathEditorPreview preview, int32_t flag, double x, double y) = 0;
  // A derived value: disabled, drawn enabled, with the dashed frame.
  virtual void LockField(InspectorField field) { (void)field; }
  // The global centre fields and their labels enabled (the labels redrawn).
  virtual void EnableGlobalCentreFields() {}
  // The General tab lays itself out for a Base-Line given by its centre
  // (item 2253) or by its two end points (2254).
  virtual void ArrangeLineForm(int32_t item) { (void)item; }
};
