/*
 * Lays out a row of six labels and rewrites their texts as readouts arrive. Each public Show
 * method passes its values to one private method under an item number from 1 to 6, and that number
 * selects the remembered value, the label and the caption alike. The label array in the
 * constructor and the two switches must therefore keep the same order.
 */
#include "docwindow/InformPane.h"

#include <cmath>

#include "elements/Element.h"
#include "foundation/StringHandler.h"
#include "widgets/ControlMetrics.h"
#include "widgets/StringText.h"

SPIRELLE_REGISTER_CLASS(XGInformPane, XGradientPane)

namespace {

int32_t WidthOf(CView* view) {
  IntRect frame;
  view->GetFrame(&frame);
  return frame.right - frame.left;
}

int32_t LeftOf(CPane* pane) {
  int32_t h = 0, v = 0;
  pane->GetPosition(&h, &v);
  return h;
}

}  // namespace

XGInformPane::XGInformPane(CView* encloser, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h,
                           int32_t v, int32_t horizontalSizing, int32_t verticalSizing)
    : XGradientPane(encloser, supervisor, width, height, h, v, horizontalSizing, verticalSizing) {
  const int32_t size = kInformControlSize;
  // Holds the addresses of the members, so the loop below fills the fields themselves.
  XStringText** labels[6] = {&itsXLabel, &itsYLabel, &itsWidthLabel, &itsHeightLabel, &itsValueLabel, &itsAngleLabel};
  // The gap before each label after the first: within a pair the label gap,
  // between pairs the group spacing.
  const int32_t gaps[6] = {0, GetLabelFieldGap(size), GetGroupSpacingH(size), GetLabelFieldGap(size),
                           GetGroupSpacingH(size), GetLabelFieldGap(size)};
  int32_t x = GetDialogMarginH(size);
  const int32_t top = (height - GetStaticTextHeight(size)) / 2;
  // A throw leaves the labels made so far to the pane, which deletes its
  // subviews with itself.
  for (int32_t i = 0; i < 6; ++i) {
    // Starts from the previous label's actual position and width, so a label made wider or
    // narrower than asked still keeps its gap to the next.
    if (i > 0) x = LeftOf(*labels[i - 1]) + WidthOf(*labels[i - 1]) + gaps[i];
    *labels[i] = NewStringText(this, kInformLabelWidth, kInformCaptionList, i + 1, x, top, size, 0, false,
                               kSizeScrollsWithContent);
  }
}

XGInformPane::~XGInformPane() = default;

XStringText* XGInformPane::GetLabel(int32_t item) const {
  switch (item) {
    case 1: return itsXLabel;
    case 2: return itsYLabel;
    case 3: return itsWidthLabel;
    case 4: return itsHeightLabel;
    case 5: return itsValueLabel;
    case 6: return itsAngleLabel;
    default: return nullptr;
  }
}

// Rebuilds the whole text, caption included, because setting the text replaces what the label
// showed. An item outside 1 to 6 is ignored.
void XGInformPane::ShowItemValue(int32_t item, double value) {
  double* last = nullptr;
  switch (item) {
    case 1: last = &itsLastX; break;
    case 2: last = &itsLastY; break;
    case 3: last = &itsLastWidth; break;
    case 4: last = &itsLastHeight; break;
    case 5: last = &itsLastValue; break;
    case 6: last = &itsLastAngle; break;
    default: return;
  }
  // The comparison is exact, without tolerance, so the smallest change rewrites the label. A value
  // that is not a number is written every time.
  if (value == *last && !std::isnan(value) && !std::isnan(*last)) return;
  *last = value;
  XStringText* label = GetLabel(item);
  if (label == nullptr) return;
  xCFStringHandler text;
  text.SetResString(kInformCaptionList, item);
  text.AppendSpace();
  text.AppendNumber(-1, true, value);
  label->SetText(&text);
}

void XGInformPane::ShowPosition(double x, double y) {
  ShowItemValue(1, x);
  ShowItemValue(2, y);
}

void XGInformPane::ShowSize(double width, double height) {
  ShowItemValue(3, width);
  ShowItemValue(4, height);
}

void XGInformPane::ShowLengthValue(double value) { ShowItemValue(5, value); }

// Converts before the comparison, so the remembered angle is in degrees: pi / 2 is kept and shown
// as 90.
void XGInformPane::ShowAngleValue(double angle) { ShowItemValue(6, angle * kRadToDeg); }
