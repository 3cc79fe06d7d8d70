// The path point editor: a small floating window that shows one point of
// the inspected free path (its position and its two control handles, as
// offsets or as length and angle, a corner box, the point's number and the
// point operations). It edits the inspector's working copy: the pane shows
// values and previews; the inspector applies them, records the undo step
// and redraws. The canvas's drags on a free path feed its previews.
//
// It lives with the inspector, whose working copy it edits, although it is
// one of the document window's panes by role.
#pragma once

#include <cstdint>

#include "elements/BasePathServices.h"
#include "framework/Director.h"
#include "inspector/LiveText.h"
#include "widgets/WidgetPane.h"

// The path point editor's commands; the inspector carries out the point
// operations among them on its working copy.
namespace path_commands {
inline constexpr CommandNumber kMakePointCurrent = 700;
inline constexpr CommandNumber kCornerBox = 701;
inline constexpr CommandNumber kDeletePoint = 703;
inline constexpr CommandNumber kInsertBefore = 704;
inline constexpr CommandNumber kInsertAfter = 705;
inline constexpr CommandNumber kHandleAPolar = 706;
inline constexpr CommandNumber kHandleACartesian = 707;
inline constexpr CommandNumber kHandleBPolar = 708;
inline constexpr CommandNumber kHandleBCartesian = 709;
inline constexpr CommandNumber kSubdivide = 711;
inline constexpr CommandNumber kReverse = 712;
inline constexpr CommandNumber kSplit = 713;
inline constexpr CommandNumber kMakeStart = 714;
}  // namespace path_commands

class XCheckBox;
class XElement;
class XIconTextButton;
class XStringText;

// The editor's settings, kept by the application.
struct PathEditorSettings {
  int32_t handleAMode = 0;  // 0 polar, 1 Cartesian
  int32_t handleBMode = 0;
  int32_t optionFlag = 0;
};

// The point number field: in edit mode a plain live number field showing
// the current point's number; otherwise it keeps the value it is given and
// shows the highest point number followed by a word saying so.
class XLivePointNumberText : public XLiveText {
  SPIRELLE_CLASS_INFO
 public:
  XLivePointNumberText(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t h, int32_t v,
                       int32_t controlSize);
  ~XLivePointNumberText() override;

  virtual void SetEditMode(bool on);
  void UpdateLiveWindow(bool on) override;
  void SetValue(bool show, double value) override;
  // Checks an entry when the field gives up the target only in edit mode.
  bool ValidateEntry() override;

  bool IsEditMode() const { return itsEditMode != 0; }
  double GetKeptValue() const { return itsKeptValue; }

 protected:
  void ShowKeptValue();
  int32_t itsEditMode = 0;
  double itsKeptValue = 0;
};

class XPathPane : public XPane {
  SPIRELLE_CLASS_INFO
 public:
  XPathPane(CView* enclosure, CBureaucrat* supervisor, int32_t h, int32_t v, int32_t controlSize);
  ~XPathPane() override;

  // Writes the shown values into point `index` of the element; true when it
  // wrote (never when the point is as the element last gave it).
  virtual bool StorePoint(XElement* element, int32_t index);
  // Shows point `index` of the element, or clears the pane.
  virtual void RefreshFromSelection(XElement* element, int32_t index, int32_t extra);
  // Fills the fields from the record (display coordinates), which becomes
  // the shown point.
  virtual void ShowPointGeometry(const XBasePathPoint& record);
  // The canvas's previews (display coordinates); nothing reaches the element.
  virtual void PreviewHandleAMove(int32_t flag, double x, double y);
  virtual void PreviewHandleBMove(int32_t flag, double x, double y);
  virtual void PreviewHandleAPull(int32_t flag, double x, double y);
  virtual void PreviewPointMove(double x, double y);
  virtual void PreviewPointMoveAlt(double x, double y);
  // A handle typed on a smooth point turns the other handle opposite.
  virtual void ReadInHandleFields();
  virtual void ReadOutHandleFields();
  virtual void GetPathSettings(PathEditorSettings* settings);
  virtual void SetPathSettings(const PathEditorSettings& settings);
  virtual void DisableFields();
  virtual void RefreshFieldLabels();
  bool DoCommand(CommandNumber command, void* argument = nullptr) override;
  // The eight length fields take the length unit of SetPathPaneFormat and
  // all ten value fields its decimals, each showing its value again; the
  // angles stay in degrees. Every showing of a point ends with it.
  void ApplyFieldFormat();

  const XBasePathPoint& GetShownPoint() const { return itsPoint; }
  int32_t GetPaneWidth() const { return itsPaneWidth; }
  int32_t GetPaneHeight() const { return itsPaneHeight; }

  XLivePointNumberText* itsPointNumberText = nullptr;
  XLiveText* itsPointXText = nullptr;
  XLiveText* itsPointYText = nullptr;
  XLiveText* itsHandleADxText = nullptr;
  XLiveText* itsHandleADyText = nullptr;
  XLiveText* itsHandleALengthText = nullptr;
  XLiveText* itsHandleAAngleText = nullptr;
  XLiveText* itsHandleBDxText = nullptr;
  XLiveText* itsHandleBDyText = nullptr;
  XLiveText* itsHandleBLengthText = nullptr;
  XLiveText* itsHandleBAngleText = nullptr;
  XCheckBox* itsCornerCheck = nullptr;

 protected:
  // Sets the handle's mode: the buttons and which pair of fields shows.
  void SetHandleMode(bool second, int32_t mode);
  // The handle from its fields in its present mode.
  PathPoint ReadHandle(bool second, const PathPoint& p);
  void ReadHandleFields(bool second);
  void EnableGroup(bool second, bool enabled);
  bool IsHandleField(bool second, const CView* view) const;

  XBasePathPoint itsPoint{};
  XBasePathPoint itsAppliedPoint{};
  int32_t itsHandleAMode = 0;
  int32_t itsHandleBMode = 0;
  int32_t itsOptionFlag = 0;
  int32_t itsHandleAEnabled = 0;
  int32_t itsHandleBEnabled = 0;
  int32_t itsPaneWidth = 0;
  int32_t itsPaneHeight = 0;
  int32_t itsControlSize = 0;

  XStringText* itsHandleAHeading = nullptr;
  XStringText* itsPointHeading = nullptr;
  XStringText* itsHandleBHeading = nullptr;
  XStringText* itsLabels[10] = {};  // A dx, dy, length, angle; x, y; B dx, dy, length, angle
  XIconTextButton* itsModeButtons[4] = {};  // 706, 707, 708, 709
  XIconTextButton* itsPointButtons[7] = {};  // 714, 713, 703, 704, 705, 711, 712
};

class XPathDirector : public CDirector {
  SPIRELLE_CLASS_INFO
 public:
  explicit XPathDirector(CBureaucrat* supervisor);
  ~XPathDirector() override;

  virtual void FitWindowToPane();
  virtual void GetPathSettings(PathEditorSettings* settings);
  virtual void SetPathSettings(const PathEditorSettings& settings);
  bool IsFrontmost() override;

  XPathPane* itsPathPane = nullptr;
};

// The path point editor, made by the application at start-up; null before.
extern XPathDirector* gPathDirector;

// The application's length unit of fields and its number of decimals, which
// the editor's fields show (points and 4 until the application says).
// Applied at once to the editor when it exists, else when it is made.
void SetPathPaneFormat(int32_t lengthUnit, int32_t decimals);
int32_t GetPathPaneLengthUnit();
int32_t GetPathPaneDecimals();
