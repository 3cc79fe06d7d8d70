// XSeChanger: the one-row editor of one setka law in the setka tabs. A
// law-type pop-up, up to four coefficient fields with the formula texts
// between them, and for some parameters an Auto box that computes the
// constant increment from the number of steps. The changer knows nothing of
// parameters: its tab tells it the display style of its values and copies
// laws in and out.
//
// A changer is in one of four states, each entered by one operation:
// hidden (HideAll, also the row of a law type the pop-up does not list),
// reset (Reset: where there is nothing to edit; the values stay shown),
// editable (ShowEditable) and linked (ShowLinked: the law follows another
// parameter's, shown disabled with dashed frames).
#pragma once

#include <cstdint>

#include "framework/Bureaucrat.h"
#include "widgets/WidgetPane.h"

class XArrowPopupPane;
class XCheckBox;
class XLiveText;
class XStringText;
struct XSetkaLaw;

namespace setka_changer {

// The law-type pop-up's commands (the law type plus 7000); 7001 to 7003 and
// 7102 set the types the pop-up does not list.
inline constexpr CommandNumber kLawTypeBase = 7000;
inline constexpr CommandNumber kConstantItem = 7000;
inline constexpr CommandNumber kSineItem = 7004;
inline constexpr CommandNumber kLinearFromBaseItem = 7101;
inline constexpr CommandNumber kRootFromBaseItem = 7103;
inline constexpr CommandNumber kSineFromBaseItem = 7104;
// The Auto box, and what the changer sends after it was toggled (the
// inspector answers with the step count).
inline constexpr CommandNumber kAutoBox = 7150;
inline constexpr CommandNumber kStepCountChanged = 7151;

// The pop-up's menu and the pictures of its items.
inline constexpr int16_t kLawTypeMenu = 139;
inline constexpr int32_t kConstantIcon = 14201;
inline constexpr int32_t kLinearFromBaseIcon = 14211;
inline constexpr int32_t kRootFromBaseIcon = 14221;
inline constexpr int32_t kSineFromBaseIcon = 14231;
inline constexpr int32_t kSineIcon = 14241;

// The changer's texts (string list 2407).
inline constexpr int32_t kTexts = 2407;

// The pop-up item that shows a law type (the constant item for a type the
// pop-up does not list) and that item's picture.
CommandNumber LawTypeItem(int32_t lawType);
int32_t LawTypeIcon(int32_t lawType);

// The row a law type is laid out in.
enum class Row : int32_t { kNone, kConstant, kLinear, kSine, kSquareRoot, kQuadratic };
Row RowOfLawType(int32_t lawType);

// What the changer's fields take as their decimals: the preferences'
// "%Digits:" (4 until the application gives its setting).
void SetChangerDecimals(int32_t digits);
int32_t GetChangerDecimals();

}  // namespace setka_changer

class XSeChanger : public XPane {
  SPIRELLE_CLASS_INFO
 public:
  // The enclosure is also the supervisor; the width is ignored (the changer
  // takes its widest row). Made hidden.
  XSeChanger(CView* enclosure, int32_t h, int32_t v, int32_t width, bool withAuto, int32_t controlSize);
  ~XSeChanger() override;

  // Writes Auto, the type and c0 to c3 where they differ; true when any
  // did. False (and nothing written) without a law.
  virtual bool CollectIntoLaw(XSetkaLaw* law);
  // Takes the law's type, values and Auto flag; lays nothing out.
  virtual void ShowLaw(const XSetkaLaw* law);
  virtual void SetPercentStyle(bool on);
  virtual void SetDegreesStyle(bool on);
  // Off also sets the display unit to 0.
  virtual void SetLengthUnitMode(bool on);
  virtual void SetSuffixStyleB(bool on);
  virtual void SetSuffixStyleC(bool on);
  virtual void SetDisplayUnit(int32_t unit);
  // Only recorded: the rows give the fields the preferences' decimals.
  virtual void SetDecimals(int32_t count);
  virtual void ClearValues();
  virtual void ShowEditable();
  virtual void ShowLinked();
  virtual void LayoutConstant();
  virtual void LayoutLinear();
  virtual void LayoutSine();
  virtual void LayoutSquareRoot();
  virtual void LayoutQuadratic();
  virtual void HideAll();
  virtual void Reset();
  // The right edge of the row of the current law type.
  virtual int32_t GetRowWidth();
  // n: the steps of the setka beyond the element itself.
  virtual void SetStepCount(int32_t n);
  virtual void ApplyLook();

  bool DoCommand(CommandNumber command, void* argument = nullptr) override;
  // The fields line up with v: the changer's top goes 7 above it.
  void MoveTo(int32_t h, int32_t v, bool refresh) override;

  int32_t GetLawType() const { return itsLawType; }
  bool HasAuto() const { return itsWithAuto != 0; }
  bool IsPercentStyle() const { return itsPercentStyle != 0; }
  bool IsDegreesStyle() const { return itsDegreesStyle != 0; }
  bool IsLengthUnitMode() const { return itsLengthUnitMode != 0; }
  int32_t GetDisplayUnitSetting() const { return itsDisplayUnit; }
  int32_t GetStepCount() const { return itsStepCount; }
  // The picture the pop-up shows now.
  int32_t GetShownIcon() const { return itsShownIcon; }
  // The x of the first field of every row (the inspector lines its steps
  // field up with it).
  int32_t GetFirstFieldLeft() const { return itsFieldLeft; }

  // The command sent before 402 and 7151 (0: none); the tab stores it.
  CommandNumber itsPreCommand = 0;

  XStringText* itsTitle = nullptr;
  XStringText* itsLabels[4] = {};
  XLiveText* itsC0 = nullptr;
  XLiveText* itsC1 = nullptr;
  XLiveText* itsC2 = nullptr;
  XLiveText* itsC3 = nullptr;
  XArrowPopupPane* itsPopup = nullptr;
  XCheckBox* itsAutoBox = nullptr;

 private:
  void SendWithPreCommand(CommandNumber command);
  void ShowTypeInPopup();
  // The dashed, disabled look of a computed c0 while the Auto box is on.
  void MarkComputedC0(bool computed);
  // Gives a field its row style (styled: the changer's settings).
  void StyleField(XLiveText* field, bool styled);
  // Places the row's controls and shows them, every other control hidden.
  void PlaceRow(setka_changer::Row row);
  void SetLabel(int32_t index, int32_t item, int32_t left, int32_t columnWidth);
  int32_t TextWidth(int32_t item);

  int32_t itsLawType = 0;
  int32_t itsShownIcon = setka_changer::kConstantIcon;
  int32_t itsPercentStyle = 0;
  int32_t itsDegreesStyle = 0;
  int32_t itsDisplayUnit = 0;
  int32_t itsSuffixStyleB = 0;
  int32_t itsSuffixStyleC = 0;
  int32_t itsDecimals = 2;
  int32_t itsLengthUnitMode = 0;
  int32_t itsWithAuto = 0;
  int32_t itsStepCount = 0;
  int32_t itsControlSize = 0;

  // The positions of one row, computed once.
  int32_t itsFieldLeft = 0;        // the first field of every row
  int32_t itsLinearLabel1 = 0;     // the linear row's first text
  int32_t itsLinearField2 = 0;     // its second field
  int32_t itsLinearLabel2 = 0;     // its last text
  int32_t itsColumn1 = 0;          // the first text column of the other rows
  int32_t itsColumn1Width = 0;
  int32_t itsMiddleField = 0;      // their middle field
  int32_t itsColumn2 = 0;
  int32_t itsColumn2Width = 0;
  int32_t itsLastField = 0;        // their last field
  int32_t itsLastLabel = 0;        // their last text
  int32_t itsAutoBoxLeft = 0;      // the constant row's Auto box
};
