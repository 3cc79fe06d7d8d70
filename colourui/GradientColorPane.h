#pragma once
// The gradient mixer's stop rows: one XGradientColorPane per stop (a colour
// well, the position and midpoint fields, the model icon and the colour's
// name) and the scrolling list that holds them, which grows with the rows up
// to the room the screen leaves and then scrolls behind a backdrop.
#include <cstdint>

#include "foundation/PtrArray.h"
#include "framework/Panorama.h"
#include "widgets/WidgetPane.h"

class XColorWell;
class XDialogTextWButton;
class XDottedLineBox;
class XIconTextButton;
class XStringText;
class xGradientColorPoint;

// The rows' commands.
enum : CommandNumber {
  kGradientRowWellDrop = 652,
  kGradientRowFieldChanged = 653,
  kGradientRowWellDoubleClick = 656,
};

class XGradientColorPane : public XPane {
  SPIRELLE_CLASS_INFO
 public:
  static constexpr int32_t kFieldWidth = 50;

  XGradientColorPane(int32_t embedded, CPane* mixer, CView* enclosure, CBureaucrat* supervisor, int32_t width,
                     int32_t height, int32_t h, int32_t v, int32_t horizontalSizing, int32_t verticalSizing);
  ~XGradientColorPane() override;

  bool DoCommand(CommandNumber command, void* argument = nullptr) override;

  // Fills the row: percent mode unless the flag is 0 and the length scale
  // (what position 1 stands for) is positive.
  virtual void ShowStop(const xGradientColorPoint* stop, const xGradientColorPoint* next, int32_t percent,
                        double lengthScale);
  // Changes one thing of the stop (its colour, else its position, else its
  // midpoint); whether something changed.
  virtual bool ApplyToStop(xGradientColorPoint* stop);
  virtual void ApplyAppearance();

  XColorWell* GetWell() const { return itsWell; }
  XDialogTextWButton* GetPositionField() const { return itsPositionField; }
  XDialogTextWButton* GetMidpointField() const { return itsMidpointField; }
  XStringText* GetMidpointLabel() const { return itsMidpointLabel; }
  XStringText* GetDescriptionLabel() const { return itsDescriptionLabel; }
  bool IsLengthMode() const { return itsLengthMode; }
  double GetLengthScale() const { return itsLengthScale; }

 private:
  double itsLengthScale = 100;
  double itsNextPosition = 0;
  double itsPosition = 0;  // of the stop last shown
  bool itsLengthMode = false;
  XColorWell* itsWell = nullptr;
  XStringText* itsSpareLabel = nullptr;
  XDialogTextWButton* itsPositionField = nullptr;
  XStringText* itsMidpointLabel = nullptr;
  XDialogTextWButton* itsMidpointField = nullptr;
  XIconTextButton* itsModelButton = nullptr;
  XStringText* itsDescriptionLabel = nullptr;
};

class XGradientColorListPane : public CPanorama {
  SPIRELLE_CLASS_INFO
 public:
  XGradientColorListPane(CView* scrollPane, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h,
                         int32_t v, int32_t horizontalSizing, int32_t verticalSizing);
  ~XGradientColorListPane() override;

  virtual void SetRowList(CPtrArray<XGradientColorPane>* rows);
  // Sizes the list (and its box) for content of height H in the room R;
  // answers the visible height (H without a box).
  virtual int32_t ArrangeRows(int32_t contentHeight, int32_t room);

  void DrawContent(const IntRect& rect) override;
  bool GetDrawBounds(IntRect* bounds) override;

  void SetBox(XDottedLineBox* box) { itsBox = box; }
  bool IsOverflowing() const { return itsOverflow != 0; }
  int32_t itsDark = 0;

 private:
  CPtrArray<XGradientColorPane>* itsRows = nullptr;
  int32_t itsOverflow = 0;
  XDottedLineBox* itsBox = nullptr;
  bool itsBoxDrawsBottom = false;
};
