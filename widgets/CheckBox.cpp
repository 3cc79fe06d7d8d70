/*
 * Implements two titled toggles that draw a small indicator with a title to its right, and the
 * disclosure glyph painter. Both controls take value, command and colour sets from XButton and add
 * their own measuring, hit area and drawing. The width helpers split the pane between indicator
 * and title, and the title part is also the text width limit. Drawing builds the theme colours if
 * they are not set, picks colours by state, paints the indicator and then the title, between
 * BeginDrawing and EndDrawing.
 */
#include "widgets/CheckBox.h"

#include "foundation/StringHandler.h"
#include "platform/DrawingPrimitives.h"
#include "widgets/Appearance.h"
#include "widgets/ControlMetrics.h"
#include "widgets/ThemeButtonMetrics.h"

SPIRELLE_REGISTER_CLASS(XCheckBox, XButton)
SPIRELLE_REGISTER_CLASS(XDisclosureTriangle, XButton)

namespace {

// The same number as kButtonInert, so a title alone is a kind that has no value and is never
// tracked.
constexpr int16_t kCheckBoxTitleOnly = 6;
constexpr ThemeColorId kThemeDisclosureColour = 518;

// The title of a text-info record drawn in the colour, vertically centred on
// the rectangle, from its left edge within its width.
void DrawTitle(host::GraphicsContext* c, XStringHandler* text, host::ThemeTextInfo* info, const ThemeRGBA& colour,
               double left, double width, const host::Rect& frame) {
  // The caller's record is changed to flush left, and the fill colour stays set in the context. An
  // empty title draws nothing and leaves both alone.
  const xCFStringHandler* title = text->GetDisplayText();
  if (title == nullptr || text->IsTextEmpty()) return;
  c->SetFillColor(host::RGBA{colour.red, colour.green, colour.blue, colour.alpha});
  info->horizontalFlush = host::kTextFlushLeft;
  title->DrawInBox(c, info, left, frame.y + frame.height / 2, width);
}

}  // namespace

void DrawDisclosureTriangle(host::GraphicsContext* c, const host::Rect& box, bool open, bool filled) {
  if (c == nullptr) return;
  // The glyph has a fixed size of about 7 and is centred, not scaled: in a box 13 wide, d is 3
  // units from the left edge.
  const double d = box.x + (box.width - 7) / 2;
  const double f = box.y + (box.height - 7) / 2;
  c->SaveGState();
  c->BeginPath();
  if (filled) {
    if (open) {
      c->MoveTo(d - 1, f + 7);
      c->LineTo(d + 8, f + 7);
      // The y axis points up, so the tip at f - 0.5, below the base at f + 7, makes the open
      // triangle point down.
      c->LineTo(d + 3.5, f - 0.5);
    } else {
      c->MoveTo(d, f - 1);
      c->LineTo(d, f + 8);
      c->LineTo(d + 7.5, f + 3.5);
    }
    c->ClosePath();
    c->FillPath();
  } else {
    c->SetLineWidth(1.5);
    c->SetLineCap(host::LineCap::kRound);
    c->SetLineJoin(host::LineJoin::kRound);
    if (open) {
      c->MoveTo(d + 6, f + 5);
      c->LineTo(d + 2.5, f + 1.5);
      c->LineTo(d - 1, f + 5);
    } else {
      c->MoveTo(d + 2, f + 7);
      c->LineTo(d + 5.5, f + 3.5);
      c->LineTo(d + 2, f);
    }
    c->StrokePath();
  }
  c->RestoreGState();
}

// ---------------------------------------------------------------------------
// XCheckBox

XCheckBox::XCheckBox(CView* enclosure, CBureaucrat* supervisor, int16_t kind, int32_t titleList, int32_t titleItem,
                     CommandNumber command, int32_t width, int32_t h, int32_t v, int32_t horizontalSizing,
                     int32_t verticalSizing, bool fitToTitle, int32_t controlSize)
    : XButton(enclosure, supervisor, kind, command, width, GetCheckBoxHeight(controlSize), h, v, horizontalSizing,
              verticalSizing) {
  // The height above comes from the parameter because itsControlSize is not set until the base is
  // built. Text and size are both stored before the fit, as the title and box measures depend on
  // them.
  SetTextFromResource(titleList, titleItem);
  itsControlSize = controlSize;
  if (fitToTitle) FitWidthToTitle(false);
}

int16_t XCheckBox::GetThemeKind() const {
  // Any control size other than 1 or 2 counts as the regular size.
  const int32_t size = itsControlSize == 1 ? 1 : itsControlSize == 2 ? 2 : 0;
  if (itsButtonKind == kCheckBoxTitleOnly) return kCheckBoxTitleOnly;
  if (itsButtonKind == kButtonRadio)
    return size == 0 ? kThemeRadioButton : size == 1 ? kThemeRadioButtonSmall : kThemeRadioButtonMini;
  return size == 0 ? kThemeCheckBox : size == 1 ? kThemeCheckBoxSmall : kThemeCheckBoxMini;
}

int32_t XCheckBox::GetBoxWidth() const {
  // Every kind but the radio button is measured as a check box.
  const int16_t kind = itsButtonKind == kButtonRadio ? GetThemeKind()
                       : itsControlSize == 1         ? int16_t(kThemeCheckBoxSmall)
                       : itsControlSize == 2         ? int16_t(kThemeCheckBoxMini)
                                                     : int16_t(kThemeCheckBox);
  ThemeButtonDrawInfo info;
  info.value = 1;
  info.adornment = kThemeAdornmentIndicatorOnly;
  host::Rect box;
  GetThemeButtonBackgroundBounds(host::Rect{0, 0, double(itsWidth), double(itsHeight)}, kind, info, &box);
  // The fraction is dropped, so a box of 18.6 counts as 18.
  return int32_t(box.width);
}

int32_t XCheckBox::GetTitleAreaWidth() {
  if (itsButtonKind == kCheckBoxTitleOnly) return GetWidth();
  return GetWidth() - GetBoxWidth() - GetCheckBoxLabelGap();
}

// The point is ignored and the area follows the title text, not the frame: a box of 18 and a text
// of 60 reach to 85, and a click further right in a wide pane is outside.
void XCheckBox::GetHitRect(const IntPoint&, IntRect* rect) {
  if (rect == nullptr) return;
  rect->top = 0;
  rect->left = 0;
  rect->bottom = GetLineHeight(false);
  rect->right = GetTextWidth() + GetBoxWidth() + 5 + 2;
}

bool XCheckBox::GetDrawBounds(IntRect* bounds) {
  if (bounds == nullptr) return false;
  // Drawing can pass the frame, for example by the outset ring or the one-unit shift of the small
  // sizes, so the bounds are widened before they are clipped to the enclosure.
  IntRect r = itsFrame;
  r.left -= 5;
  r.right += 5;
  r.top -= 3;
  r.bottom += 3;
  ClipToEnclosure(r, bounds);
  return true;
}

void XCheckBox::DrawContent(const IntRect&) {
  host::GraphicsContext* c = BeginDrawing();
  if (c == nullptr) return;
  AppearanceState look{};
  FillAppearanceStateForPane(&look, this);
  if (!IsThemeColorsSet()) BuildThemeColors(nullptr, &look);
  host::ThemeTextInfo info;
  GetTitleInfo(&info);
  host::Rect frame = GetFrameCGRect();
  // The shift moves box and title together, since both are placed from this local frame; the
  // pane's own frame is unchanged.
  if (itsControlSize == 2) frame.y += 1;
  if (itsControlSize == 1) frame.y -= 1;
  const bool enabled = IsEnabled() && IsActive();
  const bool pressed = IsHighlighted();
  // Disabled or inactive wins over pressed.
  look.controlState = !enabled ? kStateDisabled : pressed ? kStatePressed : kStateEnabled;
  // Values 1 and 2 of the three-state kinds both draw as checked.
  look.value = IsChecked() ? 1 : 0;
  const double h = frame.height;
  double boxWidth = h + 2;
  if (itsButtonKind != kCheckBoxTitleOnly) {
    // Custom colours are tested first, so they replace the theme's drawing for radio buttons as
    // well as check boxes.
    if (UsesCustomBody()) {
      // One state for the fill, the rings and the mark.
      const ButtonDrawState state = FillState();
      // The row is the enum's number, so the order normal, pressed, disabled must match the order
      // of the colour arrays. FillState gives the state whose fill is really used, which keeps
      // rings and mark in step with the fill.
      const int row = static_cast<int>(state);
      const int column = IsChecked() ? 1 : 0;
      // The half units centre a line of width 1 on whole units, which keeps it sharp. A frame 16
      // high gives a box of 15 by 15.
      host::Rect box{frame.x + 1 + 0.5, frame.y + 0.5, h - 1, h - 1};
      c->SaveGState();
      c->SetLineWidth(1);
      const ButtonFill fill = SelectFill();
      DrawBevelFrame(c, fill.colour, 0, 0, fill.a, fill.b, box);
      c->SetLineWidth(1);
      const ButtonFrameSet* rings[3] = {&itsOuterFrame, &itsOutsetFrame, &itsInsetFrame};
      // Positive grows the ring outwards: with a box of 15 the outer, outset and inset rings
      // measure 15, 17 and 13.
      const double outsets[3] = {0, 1, -1};
      for (int i = 0; i < 3; ++i) {
        if (!rings[i]->on) continue;
        // Two colours per state, unchecked first: pressed and checked is 1 * 2 + 1 = 3.
        const ThemeRGBA colour = ThemeRGBAFrom16(rings[i]->colours[row * 2 + column]);
        SetCGStrokeColorRGBA(c, &colour);
        const double o = outsets[i];
        c->StrokeRect(host::Rect{box.x - o, box.y - o, box.width + 2 * o, box.height + 2 * o});
      }
      if (IsChecked()) {
        // The offsets cancel out so that the long arm of the mark ends exactly at the top right
        // corner of the box, while its low point stays 3 above the bottom edge.
        const host::Rect m{box.x + 2, box.y + 2 + 1, box.width - 4, box.height - 4};
        const ThemeRGBA colour = ThemeRGBAFrom16(itsMarks.colours[row]);
        SetCGStrokeColorRGBA(c, &colour);
        c->SetLineWidth(1.5);
        c->BeginPath();
        c->MoveTo(m.x, m.y + m.height / 2);
        c->LineTo(m.x + m.width / 2, m.y);
        c->LineTo(m.x + m.width + 2, m.y + m.height + 1);
        c->StrokePath();
      }
      c->RestoreGState();
    } else if (itsButtonKind == kButtonRadio) {
      DrawRadioButton(c, frame, &look);
      boxWidth = h + 1;
    } else {
      DrawCheckBoxSquare(c, frame, &look);
    }
  }
  const ThemeRGBA colour = GetMarkColor();
  // With a height of 16 the title starts 24 from the left for a check box (1 + 18 + 5) and 23 for
  // a radio button, whose boxWidth is one less.
  if (itsButtonKind == kCheckBoxTitleOnly)
    DrawTitle(c, this, &info, colour, frame.x, frame.width, frame);
  else
    DrawTitle(c, this, &info, colour, frame.x + 1 + boxWidth + 5, frame.width - boxWidth - 5, frame);
  EndDrawing(c);
}

XCheckBox* NewCheckBox(CView* pane, int16_t kind, int32_t titleList, int32_t titleItem, CommandNumber command,
                       int32_t controlSize, int32_t h, int32_t v, int32_t horizontalSizing) {
  return new XCheckBox(pane, pane, kind, titleList, titleItem, command, 140, h, v, horizontalSizing,
                       kSizeScrollsWithContent, true, controlSize);
}

// ---------------------------------------------------------------------------
// XDisclosureTriangle

XDisclosureTriangle::XDisclosureTriangle(CView* enclosure, CBureaucrat* supervisor, CommandNumber command,
                                         int32_t h, int32_t v, int32_t horizontalSizing, int32_t verticalSizing,
                                         bool fitToTitle)
    : XButton(enclosure, supervisor, kButtonToggle, command, GetDisclosureButtonWidth(), GetDisclosureButtonHeight(),
              h, v, horizontalSizing, verticalSizing) {
  // No title is set here and the pane is just as wide as the button, so without text the fit
  // changes nothing. TextDidChange only refreshes, so it does not widen the pane for a later
  // title.
  if (fitToTitle) FitWidthToTitle(false);
}

int32_t XDisclosureTriangle::GetTitleAreaWidth() {
  return GetWidth() - GetDisclosureButtonWidth() - GetDisclosureLabelGap();
}

void XDisclosureTriangle::GetHitRect(const IntPoint&, IntRect* rect) {
  if (rect == nullptr) return;
  rect->top = 0;
  rect->left = 0;
  rect->bottom = GetLineHeight(false);
  // Measured from the text, so the area does not grow with a pane wider than its title.
  rect->right = GetDisclosureButtonWidth() + GetDisclosureLabelGap() + GetTextWidth() + 2;
}

bool XDisclosureTriangle::GetDrawBounds(IntRect* bounds) {
  if (bounds == nullptr) return false;
  IntRect r = itsFrame;
  r.left -= 5;
  r.right += 5;
  r.top -= 5;
  r.bottom += 5;
  ClipToEnclosure(r, bounds);
  return true;
}

// Moves the right edge by the surplus and returns it, positive when the pane shrank and negative
// when it grew. Width 100 with a button of 13, a gap of 6 and a title of 50 leaves 31, so the edge
// moves by -31. With growOnly a pane that is too wide is kept and 0 is returned.
int32_t XDisclosureTriangle::FitWidthToTitle(bool growOnly) {
  int32_t surplus = GetWidth() - GetDisclosureButtonWidth();
  const int32_t title = GetTextWidth();
  // The gap counts only when there is a title to separate.
  if (title > 0) surplus -= GetDisclosureLabelGap() + title;
  if ((growOnly && surplus > 0) || surplus == 0) return 0;
  IntRect change;
  change.right = -surplus;
  ChangeSize(change, true);
  return surplus;
}

void XDisclosureTriangle::DrawContent(const IntRect&) {
  host::GraphicsContext* c = BeginDrawing();
  if (c == nullptr) return;
  AppearanceState look{};
  FillAppearanceStateForPane(&look, this);
  if (!IsThemeColorsSet()) BuildThemeColors(nullptr, &look);
  look.controlState = IsHighlighted() ? kStatePressed : kStateEnabled;
  look.value = GetValue();
  const ThemeRGBA title = GetMarkColor();
  ThemeRGBA triangle = title;
  // With a mark set on, the triangle shares the title's colour and is drawn solid; otherwise it
  // takes its own theme colour and is drawn as a chevron.
  if (!itsMarks.on) GetThemeColor(kThemeDisclosureColour, &triangle, &look);
  const host::Rect frame = GetFrameCGRect();
  const host::Rect box{frame.x, frame.y,
                       double(GetDisclosureButtonWidth()), double(GetDisclosureButtonHeight())};
  // Both colours are set because the painter strokes the chevron but fills the solid form.
  SetCGStrokeColorRGBA(c, &triangle);
  SetCGFillColorRGBA(c, &triangle);
  DrawDisclosureTriangle(c, box, GetValue() != 0, itsMarks.on);
  host::ThemeTextInfo info;
  GetTitleInfo(&info);
  const double left = frame.x + GetDisclosureButtonWidth() + GetDisclosureLabelGap();
  // left already includes frame.x, so the width is what remains to the right edge: x 20, width
  // 100, button 13 and gap 6 give left 39 and width 81.
  DrawTitle(c, this, &info, title, left, frame.x + frame.width - left, frame);
  EndDrawing(c);
}
