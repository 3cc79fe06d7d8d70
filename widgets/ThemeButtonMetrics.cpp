/*
 * Answers two questions about a button from one constant table: where its content goes inside the
 * frame, and how far its paint reaches outside. A lookup finds the kind's row, copies its
 * distances and adjusts the copy for the adornment or the sorted state; the two bounds functions
 * then turn that copy into a rectangle. No state is kept between calls, so their order does not
 * matter.
 */
#include "widgets/ThemeButtonMetrics.h"

namespace {

// kind, content {left, right, top, bottom}, background {left, right, top, bottom}.
// Push buttons keep room for their rounded ends and paint a one-pixel shadow
// below; check boxes and radio buttons give the content everything right of
// the box and its gap; the pop-up keeps its arrow cap on the right.
constexpr ThemeButtonMetrics kTable[] = {
    {kThemePushButton, {10, 10, 3, 4}, {0, 0, 0, 1}},
    {kThemePushButtonSmall, {8, 8, 2, 3}, {0, 0, 0, 1}},
    {kThemePushButtonMini, {6, 6, 1, 2}, {0, 0, 0, 1}},
    {kThemeSmallBevelButton, {2, 2, 2, 2}, {0, 0, 0, 0}},
    {kThemeLargeBevelButton, {3, 3, 3, 3}, {0, 0, 0, 0}},
    {kThemeRoundedBevelButton, {4, 4, 2, 2}, {0, 0, 0, 1}},
    {kThemeCheckBox, {20, 0, 0, 0}, {0, 0, 0, 0}},
    {kThemeCheckBoxSmall, {16, 0, 0, 0}, {0, 0, 0, 0}},
    {kThemeCheckBoxMini, {13, 0, 0, 0}, {0, 0, 0, 0}},
    {kThemeRadioButton, {20, 0, 0, 0}, {0, 0, 0, 0}},
    {kThemeRadioButtonSmall, {16, 0, 0, 0}, {0, 0, 0, 0}},
    {kThemeRadioButtonMini, {13, 0, 0, 0}, {0, 0, 0, 0}},
    {kThemePopupButton, {8, 22, 1, 2}, {0, 0, 0, 1}},
    {kThemeListHeaderButton, {4, 4, 1, 1}, {0, 0, 0, 0}},
};

// With y up, the bottom inset moves the origin while the top inset only shortens the height. A 100
// by 20 push button at 0, 0 gives content at 10, 4 that is 80 by 13.
host::Rect Inset(const host::Rect& r, const ThemeButtonInsets& in) {
  return host::Rect{r.x + in.left, r.y + in.bottom, r.width - in.left - in.right, r.height - in.top - in.bottom};
}

}  // namespace

const ThemeButtonMetrics* FindThemeButtonMetrics(int16_t kind) {
  for (const ThemeButtonMetrics& row : kTable)
    if (row.kind == kind) return &row;
  return nullptr;
}

bool GetThemeButtonBackgroundOutsets(int16_t kind, const ThemeButtonDrawInfo& info, ThemeButtonInsets* out) {
  const ThemeButtonMetrics* row = FindThemeButtonMetrics(kind);
  if (row == nullptr || out == nullptr) return false;
  *out = row->background;
  int32_t ring = 0;
  if (info.adornment & kThemeAdornmentDefault) ring = kDefaultAdornmentOutset;
  // The focus ring replaces the default ring and is not added to it: with both bits set the ring
  // is 3, and a push button's bottom outset becomes 1 + 3 = 4.
  if (info.adornment & kThemeAdornmentFocus) ring = kFocusAdornmentOutset;
  out->left += ring;
  out->right += ring;
  out->top += ring;
  out->bottom += ring;
  return true;
}

bool GetThemeButtonContentInsets(int16_t kind, const ThemeButtonDrawInfo& info, ThemeButtonInsets* out) {
  const ThemeButtonMetrics* row = FindThemeButtonMetrics(kind);
  if (row == nullptr || out == nullptr) return false;
  *out = row->content;
  // Any nonzero value counts as sorted, which takes the right inset from 4 to 17.
  if (kind == kThemeListHeaderButton && info.value != 0) out->right += kListHeaderSortRoom;
  return true;
}

bool GetThemeButtonContentBounds(const host::Rect& frame, int16_t kind, const ThemeButtonDrawInfo& info,
                                 host::Rect* out) {
  ThemeButtonInsets in;
  if (!GetThemeButtonContentInsets(kind, info, &in)) {
    if (out != nullptr) *out = frame;
    return false;
  }
  *out = Inset(frame, in);
  return true;
}

bool GetThemeButtonBackgroundBounds(const host::Rect& frame, int16_t kind, const ThemeButtonDrawInfo& info,
                                    host::Rect* out) {
  ThemeButtonInsets in;
  if (!GetThemeButtonBackgroundOutsets(kind, info, &in)) {
    if (out != nullptr) *out = frame;
    return false;
  }
  *out = host::Rect{frame.x - in.left, frame.y - in.bottom, frame.width + in.left + in.right,
                    frame.height + in.top + in.bottom};
  return true;
}

// Kind 0 belongs to the push family although the table has no row for it, so the measuring
// functions return false for it.
bool IsThemePushKind(int32_t kind) { return kind == 0 || (kind >= 25 && kind <= 27); }
bool IsThemeBevelKind(int32_t kind) { return kind == 3 || kind == 8 || kind == 15; }
