// Texts measured and drawn as theme text: label texts of panes and controls.
#include "foundation/StringHandler.h"
#include "host/Graphics.h"
#include "host/Text.h"

namespace {

// A limit above 0 truncates (in the middle unless the record says where);
// without a limit nothing is truncated.
void SetTruncationForWidth(host::ThemeTextInfo* info, double width) {
  if (width > 0) {
    if (info->truncationPosition == host::kTruncateNone) info->truncationPosition = host::kTruncateMiddle;
  } else {
    info->truncationPosition = host::kTruncateNone;
  }
}

}  // namespace

double xCFStringHandler::MeasureWidth(host::ThemeTextInfo* info) const {
  if (info == nullptr || IsEmpty()) return 0;
  host::TextMetrics metrics;
  if (!host::MeasureThemeText(itsText, info, 0, &metrics)) return 0;
  return metrics.baseline;
}

double xCFStringHandler::MeasureText(host::ThemeTextInfo* info, bool* truncated, double* height,
                                     double width) const {
  if (truncated != nullptr) *truncated = false;
  if (height != nullptr) *height = 0;
  if (info == nullptr || IsEmpty()) return 0;
  SetTruncationForWidth(info, width);
  info->truncationHappened = false;
  host::TextMetrics metrics;
  if (!host::MeasureThemeText(itsText, info, width, &metrics)) return 0;
  if (height != nullptr) *height = metrics.height;
  if (truncated != nullptr && !*truncated) *truncated = info->truncationHappened;
  return metrics.width;
}

double xCFStringHandler::DrawInBox(host::GraphicsContext* context, host::ThemeTextInfo* info, double left,
                                   double centreY, double width) const {
  if (context == nullptr || info == nullptr || IsEmpty()) return 0;
  SetTruncationForWidth(info, width);
  host::TextMetrics metrics;
  if (!host::MeasureThemeText(itsText, info, width, &metrics)) return 0;
  const double tw = metrics.width, th = metrics.height;
  double boxLeft = left;
  if (info->horizontalFlush == host::kTextFlushCentre)
    boxLeft = left + (width - tw) / 2;
  else if (info->horizontalFlush == host::kTextFlushRight)
    boxLeft = left + width - tw;
  host::DrawThemeText(*context, itsText, info, width, host::Rect{boxLeft, centreY - th / 2, tw, th});
  return tw;
}
