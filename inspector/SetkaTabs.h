// The setka tabs of the element inspector: one beside each element tab
// (General, global coordinates, Special, Path), shown and hidden with it.
// Each owns one changer (XSeChanger) per law it offers, shows the laws of the
// inspector's current setka copy in them, lays them out for the inspected
// kind and collects them back into the setka when the inspector asks.
//
// The inspector drives every tab alike, in this order: SetElement when it
// starts showing an element, ShowSetkaValues (setka or null) and then
// ShowSetka whenever the element or the current setka changes,
// CollectIntoSetka when it applies, SetStepCount (its step count less 1)
// after 7151, ClearSetka when it resets itself. The tabs hold no setka of
// their own.
//
// Rows: a tab places its changers on seven rows R1 to R7 from the top
// (RowTop). A locked element's tab shows its values disabled but drawn
// enabled.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/Bureaucrat.h"
#include "widgets/WidgetPane.h"

class GSetka;
class XElement;
class XSeChanger;
class xPaintStyleObject;

// How a changer shows its values: plain, a length in the preferences'
// "%Units:", a length in "%StrokeUnits:", a length in points (unit code 1),
// degrees or per cent.
enum class SetkaDisplay : int32_t { kPlain, kLength, kStrokeLength, kPointLength, kDegrees, kPercent };

// One changer of a tab: the law it edits by its place in the setka, its
// display, whether it has an Auto box and the command it sends before 402.
struct SetkaChangerSpec {
  int32_t law;
  SetkaDisplay display;
  bool withAuto;
  CommandNumber preCommand;
};

// The display units the length changers take: the preferences' "%Units:"
// and "%StrokeUnits:" (unit 1 until the application gives its settings).
void SetSetkaTabUnits(int32_t lengthUnit, int32_t strokeUnit);
int32_t GetSetkaTabLengthUnit();
int32_t GetSetkaTabStrokeUnit();

inline constexpr int32_t kSetkaTabRowCount = 7;

class XSeTab : public XPane {
  SPIRELLE_CLASS_INFO
 public:
  XSeTab(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h, int32_t v,
         int32_t horizontalSizing, int32_t verticalSizing);
  ~XSeTab() override;

  // The element whose setkas the tab shows (the working copy, or null); the
  // setka is forgotten.
  void SetElement(XElement* element);
  // Forgets element and setka.
  virtual void ClearSetka();
  // Lays the tab out for the element (nothing here).
  virtual void ShowSetka();
  // The largest row width of the tab's changers, at least 0.
  virtual int32_t GetChangersWidth();
  // Remembers the setka (also null); with one, every changer shows its law.
  virtual void ShowSetkaValues(GSetka* setka);
  // Every changer into its law; true when any changed. False without a
  // setka.
  virtual bool CollectIntoSetka(GSetka* setka);
  // n to the changers with an Auto box.
  virtual void SetStepCount(int32_t n);
  virtual void ApplyLook();

  XElement* GetElement() const { return itsElement; }
  GSetka* GetSetka() const { return itsSetka; }
  // Row k (1 to 7).
  int32_t RowTop(int32_t k) const { return itsRows[k - 1]; }
  int32_t GetMargin() const { return itsMargin; }
  const std::vector<XSeChanger*>& GetChangers() const { return itsChangers; }

 protected:
  // The changers of the tab, made in the order of the specs, in the
  // encloser (the tab unless given), at row 1 and styled.
  void MakeChangers(const SetkaChangerSpec* specs, int32_t count, CView* encloser = nullptr);
  // The law a changer shows and collects now (its spec's unless a tab
  // chooses another); -1: the changer carries no law for this element.
  virtual int32_t LawOf(int32_t index);
  // The display units by the specs (the tabs also restyle some changers).
  virtual void GiveDisplayUnits();
  // The begin and end of every layout: a locked element's tab is drawn
  // enabled, then disabled after the layout; any other is enabled.
  void BeginLayout();
  void EndLayout();
  // Editable with a setka, reset without.
  void ShowOrReset(XSeChanger* changer, bool editable);
  static void ApplyDisplay(XSeChanger* changer, SetkaDisplay display);

  XElement* itsElement = nullptr;  // not owned
  GSetka* itsSetka = nullptr;      // not owned
  int32_t itsControlSize = 0;
  int32_t itsMargin = 0;
  int32_t itsRows[kSetkaTabRowCount] = {};
  std::vector<XSeChanger*> itsChangers;
  std::vector<SetkaChangerSpec> itsSpecs;
};

// The General setka tab's changers, in their order.
enum class GeneralChanger : int32_t {
  kFreq, kPhasaGrad, kRatio, kRBegin, kREnd, kRPower, kRotationGrad, kCenterX, kCenterY, kStartX, kStartY, kEndX,
  kEndY, kOffsetBase1, kOffsetBase2, kWidth, kHeight, kStartT, kDeltaT, kStartArc, kDeltaArc, kBrightness,
  kContrast, kRastX, kRastY, kSdvX, kSdvY, kSdvXEnd, kSdvYEnd, kPovorotGrad, kFontSize, kFontLine, kBaselineOffset,
  kCharTracking, kCharRotation, kTextRepeats, kLinesRotation, kLinesDistance, kCount
};

// The layouts of the General setka tab.
enum class GeneralLayout : int32_t {
  kNone,  // the changers keep their previous layout
  kCurveA, kCurveB, kOffsetCurve, kPolygonCurve, kTwoBaseCurveA, kTwoBaseCurveB, kTwoBaseSupCurve, kCut,
  kCircleBase, kSpiralBase, kSplineBase, kLineBase, kSquareBase, kPathBase, kGroup, kImage, kGroupImage,
  kImageMerge, kText, kTextOnCurve, kTextOnTwoCurves, kLineSet, kRefractionFont, kScreen
};
// The layout of an inspected kind, with or without a second base.
GeneralLayout GeneralLayoutOf(int32_t kind, bool secondBase);

class XSeTabGeneral : public XSeTab {
  SPIRELLE_CLASS_INFO
 public:
  XSeTabGeneral(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h, int32_t v,
                int32_t horizontalSizing, int32_t verticalSizing);
  ~XSeTabGeneral() override;

  void ShowSetkaValues(GSetka* setka) override;
  bool CollectIntoSetka(GSetka* setka) override;
  void ShowSetka() override;
  void SetStepCount(int32_t n) override;
  bool DoCommand(CommandNumber command, void* argument = nullptr) override;

  // The calls of the element General tab. The links: OffsetBase2 follows
  // OffsetBase1 unless base 2 has its own offset, Height follows Width
  // unless it is given, an end shift follows its shift while set.
  virtual void SetOffsetBase2Own(int32_t own);
  virtual void SetHeightOwn(int32_t own);
  virtual void SetSdvYEndLinked(int32_t linked);
  virtual void SetSdvXEndLinked(int32_t linked);
  // The follower takes a copy of the leader's law; forced or while shown it
  // goes linked.
  virtual void MirrorOffsetBase1(bool force);
  virtual void MirrorWidth(bool force);
  virtual void MirrorSdvY(bool force);
  virtual void MirrorSdvX(bool force);
  // Editable when on (with an element and a setka), else reset.
  virtual void ShowContrastChanger(bool on);
  virtual void ShowTextRepeatsChanger(bool on);
  // The offset rows in per cent or as lengths; their values are cleared.
  virtual void SetOffsetBase1Percent();
  virtual void SetOffsetBase1Length();
  virtual void SetOffsetBase2Percent();
  virtual void SetOffsetBase2Length();
  // The rows of a Base-Line by its definition (LineDefinedAs 0 to 3).
  virtual void LayoutLineByStart();
  virtual void LayoutLineByEnd();
  virtual void LayoutLineByCenter();
  virtual void LayoutLineByEnds();
  // An empty hook at the end of every layout.
  virtual void AfterLayout() {}

  XSeChanger* Changer(GeneralChanger which) const { return itsChangers[static_cast<size_t>(which)]; }
  int32_t GetOffsetBase2Own() const { return itsOffsetBase2Own; }

 protected:
  int32_t LawOf(int32_t index) override;
  void GiveDisplayUnits() override;

 private:
  // One row of a layout: the changer (or none: an empty row) and how it is
  // shown.
  enum class RowState : int32_t { kEditable, kReset, kHeightLink, kOffsetLink, kSdvYEndLink, kSdvXEndLink,
                                  kContrast, kTextRepeats, kLinesRotation };
  struct Row {
    GeneralChanger changer;
    RowState state;
  };
  void RunLayout(GeneralLayout layout);
  void PlaceRows(const std::vector<Row>& rows, int32_t firstRow = 1);
  void Mirror(GeneralChanger leader, GeneralChanger follower, bool force);
  void SetOffsetStyle(GeneralChanger which, bool percent);

  int32_t itsOffsetBase2Own = -1;
};

class XSeTabGlobCoord : public XSeTab {
  SPIRELLE_CLASS_INFO
 public:
  XSeTabGlobCoord(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h, int32_t v,
                  int32_t horizontalSizing, int32_t verticalSizing);
  ~XSeTabGlobCoord() override;
  void ShowSetka() override;
  // Every changer editable (flag) or reset.
  virtual void ShowChangers(bool editable);
  virtual void HideChangers();
  // The left edge of the changers' first field inside the tab, less the
  // pane margin: the inspector lines the steps field up with it.
  virtual int32_t GetValueColumnOffset() const;
};

class XSeTabPath : public XSeTab {
  SPIRELLE_CLASS_INFO
 public:
  XSeTabPath(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h, int32_t v,
             int32_t horizontalSizing, int32_t verticalSizing);
  ~XSeTabPath() override;
  // The element and its clipping-mask mode.
  void SetElement(XElement* element, int32_t clipMode);
  void ShowSetkaValues(GSetka* setka) override;
  void ShowSetka() override;
  void SetStepCount(int32_t) override {}
  virtual void ResetChanger();
  virtual void HideChanger();
  // Editable with a setka while the element strokes (by the given paint
  // style, or its own effective one), reset otherwise. The element Path tab
  // calls it with the style it shows.
  virtual void UpdatePenThickChanger(const xPaintStyleObject* style);
  XSeChanger* PenThick() const { return itsChangers.front(); }
  int32_t GetClipMode() const { return itsClipMode; }

 protected:
  int32_t itsClipMode = 0;
};

// The Special setka tab's changers, in their order.
enum class SpecialChanger : int32_t {
  kFMpF, kFMpPhGrad, kFMpA, kLWpF, kLWpPhGrad, kLWpA, kLWpFBottom, kLWpPhGradBottom, kLWpABottom, kSymFreq,
  kSymPhasaGrad, kSymFreq2, kSymPhasaGrad2, kSymFreq3, kSymPhasaGrad3, kNumOffset, kNumLineWidth, kNumTolerance,
  kNumAngleGrad, kNumStartWidth, kNumEndWidth, kCount
};

class XSeTabSpecial : public XSeTab {
  SPIRELLE_CLASS_INFO
 public:
  XSeTabSpecial(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h, int32_t v,
                int32_t horizontalSizing, int32_t verticalSizing);
  ~XSeTabSpecial() override;
  void ShowSetka() override;
  void SetStepCount(int32_t n) override;

  virtual void LayoutCurve();
  virtual void LayoutOther();
  virtual void LayoutGroup();
  virtual void HideChangers();
  virtual void ResetChangers();
  // The element Special tab's reports.
  virtual void ShowNumismaticTypeRows(int32_t type);
  // 1 frequency modulation, 2 symmetry, 3 numismatics, 4 line-width
  // modulation; any other index changes nothing.
  virtual void SelectSection(int32_t index);
  virtual void SetAngleFieldShown(bool on);
  virtual void SetLineWidthBottomOn(bool on);
  virtual void SetSymmetryLevelsOn(bool level2, bool level3);
  virtual void SetSupportFlags(bool frequencyModulation, bool symmetry);

  XSeChanger* Changer(SpecialChanger which) const { return itsChangers[static_cast<size_t>(which)]; }
  XPane* Section(int32_t index) const { return itsSections[index - 1]; }
  int32_t GetShownSection() const { return itsShownSection; }

 private:
  enum class Layout : int32_t { kCurve, kOther, kGroup };
  void RunLayout(Layout layout);
  bool HidesStartAndEnd() const { return itsNumType == 1 || itsNumType == 2; }

  XPane* itsSections[4] = {};
  int32_t itsShownSection = 1;
  // The options as the element Special tab last reported them.
  int32_t itsAngleRowApplies = 1;
  int32_t itsLineWidthBottomOn = 1;
  int32_t itsSymmetryLevel2On = 1;
  int32_t itsSymmetryLevel3On = 1;
  int32_t itsNumType = 0;
  int32_t itsFMSupported = 1;
  int32_t itsSymmetrySupported = 1;
};
