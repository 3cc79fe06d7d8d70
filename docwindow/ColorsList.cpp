// The colours list: rows and tiles over a colour source, clicks, keys, the
// contextual menu, keeping the selection in view, and the drags of swatches
// out of the list and of paints into it.
#include "docwindow/ColorsList.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "colour/ColorObj.h"
#include "colour/Gradient.h"
#include "colour/Paint.h"
#include "colour/SwatchList.h"
#include "document/DocWindowSide.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"
#include "framework/CachedImage.h"
#include "framework/DragEntries.h"
#include "framework/EventModifiers.h"
#include "framework/ImageWrappers.h"
#include "host/Text.h"
#include "widgets/Appearance.h"
#include "widgets/ControlMetrics.h"
#include "widgets/DialogTextWButton.h"
#include "widgets/ListPanorama.h"
#include "widgets/PopupPanes.h"
#include "widgets/ScrollPane.h"
#include "widgets/WidgetPane.h"

// Draws a colour source's swatches as rows or tiles and turns the mouse and keys into changes of
// the source's selection. The view type, the selection and the swatches are read from the source
// at each use, so the list holds no copy that could go stale. A small set of geometry methods
// converts between 1-based list numbers and pane positions, and drawing, invalidation, hit testing
// and scrolling all rest on them. Clicks and arrow keys go through SelectSwatch, which stores the
// new selection, invalidates the old and new places and scrolls. A rename lays one reusable text
// field over the row's name.
SPIRELLE_REGISTER_CLASS(XColorsList, CPanorama, CDragObject)

namespace {

constexpr double kNameFontSize = 11;

host::RGBA H(const ThemeRGBA& c) { return host::RGBA{c.red, c.green, c.blue, c.alpha}; }
host::Rect R(const IntRect& r) {
  return host::Rect{double(r.left), double(r.top), double(r.right - r.left), double(r.bottom - r.top)};
}

// Runs fn with the vertical axis turned over inside r, so that an image comes out the other way up
// in the same place. The saved graphics state confines the flip to fn.
template <class Fn>
void Upright(host::GraphicsContext* c, const host::Rect& r, Fn&& fn) {
  c->SaveGState();
  // Together with the scale, this maps y to 2 * r.y + r.height - y. For a square at 20 that is 16
  // high, 20 goes to 36 and 36 to 20, so the square covers itself. The translation has to come
  // before the scale.
  c->TranslateCTM(0, r.y * 2 + r.height);
  c->ScaleCTM(1, -1);
  fn();
  c->RestoreGState();
}

}  // namespace

XColorsList::XColorsList(XColorsDoc_MixIn* source, CView* enclosure, CBureaucrat* supervisor, bool readOnly,
                         int32_t width, int32_t height, int32_t h, int32_t v, int32_t horizontalSizing,
                         int32_t verticalSizing, int32_t controlSize)
    : CPanorama(enclosure, supervisor, width, height, h, v, horizontalSizing, verticalSizing),
      itsColorSource(source),
      itsReadOnly(readOnly ? 1 : 0),
      itsControlSize(controlSize) {
  itsSwatchRowHeight = std::max(GetEditTextHeight(controlSize), kSwatchLeastRowHeight);
  // A starting width only; ChangeSize replaces it with the pane's real width as soon as the two
  // differ.
  itsRowWidth = 180 - GetScrollBarWidth(controlSize);
  // The vertical scroll unit is one row. An enclosure that is not a scroll pane is left as it is.
  if (auto* scroll = dynamic_cast<CScrollPane*>(enclosure)) scroll->SetScrollUnits(10, itsSwatchRowHeight);
  SetMouseSensitive(true);
  SetClickTakesTarget(true);
  SetDragRoles(true, true, kDragOptionStored | kDragOptionDropsOnSelf | kDragOptionTracksPosition);
  AddDragType(kPaintDragType);
  AddDragType(kDragTypeColor);
  const int32_t gap = GetSmallGapH(controlSize);
  const int32_t fieldHeight = GetEditTextHeight(controlSize);
  // One field serves every rename. It begins at gap + 42 and ends gap + 5 short of the row's right
  // edge, because itsLayoutValue is 47. It stays hidden until DoClick fills, places and shows it.
  itsNameEditor = new XDialogTextWButton(this, this, itsRowWidth - 2 * gap - itsLayoutValue, fieldHeight, gap + 42,
                                         (itsSwatchRowHeight - fieldHeight) / 2, kSizeScrollsWithContent,
                                         kSizeScrollsWithContent, false, 255, controlSize, 1);
  itsNameEditor->SetButtonCommand(kSwatchRenameCommand);
  itsNameEditor->SetReturnSendsCommand(true);
  itsNameEditor->SetNumeric(false);
  itsNameEditor->Hide();
  // Without a source there is no popup, which DoContextClick checks for before it builds the menu.
  if (itsColorSource != nullptr) itsContextPopup = itsColorSource->CreateContextualPopup(this);
}

// The source may be going away itself (a document's window goes in its
// destructor): it is not touched here; its owner forgets the list.
XColorsList::~XColorsList() { ReleaseDragImage(); }

SwatchNameField* XColorsList::GetNameField() { return itsNameEditor; }

bool XColorsList::IsNameEditorTarget() const {
  return itsNameEditor != nullptr && gCommandTarget == static_cast<CBureaucrat*>(itsNameEditor);
}

// ---------------------------------------------------------------------------
// Geometry.

int32_t XColorsList::GetViewType() const {
  // With no source the answer is -1, which matches neither view: nothing is hit, drawn or
  // scrolled.
  return itsColorSource != nullptr ? itsColorSource->itsListOptions.ViewType : -1;
}

int32_t XColorsList::GetTileColumns() const {
  int32_t width = 0, height = 0;
  // The spare pixel is for the last tile's closing line. With tiles of 15, a width of 166 gives 11
  // columns and a width of 165 gives 10. The cast is there because GetFrameSize is called from a
  // const method.
  const_cast<XColorsList*>(this)->GetFrameSize(&width, &height);
  // A pane narrower than one tile keeps one column.
  return std::max<int32_t>(1, (width - 1) / itsTileSize);
}

// Walks the source's list from the start and returns the 1-based number, or 0 for a null or
// unlisted swatch. The offset and grid position methods call this each time, so their cost grows
// with the length of the list.
int32_t XColorsList::IndexOf(const xGradient_or_xColor* swatch) const {
  if (itsColorSource == nullptr || swatch == nullptr) return 0;
  const int32_t count = itsColorSource->GetSwatchCount();
  for (int32_t i = 1; i <= count; ++i)
    if (itsColorSource->GetSwatchAt(i) == swatch) return i;
  return 0;
}

// An unlisted swatch gives 0, the same as the first row. Callers for whom that matters, such as
// InvalidateItemRow, must test IndexOf themselves.
int32_t XColorsList::GetSwatchListOffset(const xGradient_or_xColor* swatch) const {
  const int32_t n = IndexOf(swatch);
  return n > 0 ? (n - 1) * itsSwatchRowHeight : 0;
}

IntPoint XColorsList::GetSwatchGridPosition(const xGradient_or_xColor* swatch) const {
  const int32_t n = IndexOf(swatch);
  if (n <= 0) return IntPoint{};
  const int32_t columns = GetTileColumns();
  // IntPoint takes the vertical part first. With 11 columns and tiles of 15, swatch 14 is in the
  // second row and third column, which gives v = 15 and h = 30.
  return IntPoint{((n - 1) / columns) * itsTileSize, ((n - 1) % columns) * itsTileSize};
}

xGradient_or_xColor* XColorsList::SwatchAtListPosition(const IntPoint& point) const {
  // Negative positions must be refused before the division, which rounds towards zero and would
  // turn -5 into the first row.
  if (itsColorSource == nullptr || point.v < 0 || point.h < 0 || point.h >= itsRowWidth) return nullptr;
  // The inverse of GetSwatchListOffset: with rows of 20, a point at v = 45 falls in row 3, which
  // spans 40 to 59.
  const int32_t n = point.v / itsSwatchRowHeight + 1;
  return n <= itsColorSource->GetSwatchCount() ? itsColorSource->GetSwatchAt(n) : nullptr;
}

xGradient_or_xColor* XColorsList::SwatchAtGridPosition(const IntPoint& point) const {
  if (itsColorSource == nullptr || point.v < 0 || point.h < 0) return nullptr;
  const int32_t columns = GetTileColumns();
  const int32_t column = point.h / itsTileSize;
  // The strip to the right of the last column belongs to no tile. Without this test a point there
  // would be counted as the first tile of the next row.
  if (column >= columns) return nullptr;
  // With 11 columns and tiles of 15, the point v = 20, h = 35 gives row 1 and column 2 counted
  // from 0, hence swatch 14.
  const int32_t n = (point.v / itsTileSize) * columns + column + 1;
  return n <= itsColorSource->GetSwatchCount() ? itsColorSource->GetSwatchAt(n) : nullptr;
}

xGradient_or_xColor* XColorsList::SwatchAtPoint(const IntPoint& point) const {
  switch (GetViewType()) {
    case kSwatchListView: return SwatchAtListPosition(point);
    case kSwatchGridView: return SwatchAtGridPosition(point);
    default: return nullptr;
  }
}

void XColorsList::InvalidateItemRow(const xGradient_or_xColor* swatch) {
  // The IndexOf test keeps an unlisted swatch from invalidating the first row. As the method does
  // nothing outside the row view, callers may invalidate row and tile alike without asking which
  // view is shown.
  if (swatch == nullptr || GetViewType() != kSwatchListView || !IsShownOnScreen() || IndexOf(swatch) == 0) return;
  IntRect r;
  const int32_t top = GetSwatchListOffset(swatch);
  SetIntRect(r, 0, top, itsRowWidth, top + itsSwatchRowHeight);
  if (IntersectsDrawable(r)) InvalidatePaneRect(r);
}

void XColorsList::InvalidateItemTile(const xGradient_or_xColor* swatch) {
  if (swatch == nullptr || GetViewType() != kSwatchGridView || !IsShownOnScreen() || IndexOf(swatch) == 0) return;
  const IntPoint p = GetSwatchGridPosition(swatch);
  IntRect r;
  // The extra pixel on each axis takes in the closing lines, which a tile shares with its right
  // and lower neighbours.
  SetIntRect(r, p.h, p.v, p.h + itsTileSize + 1, p.v + itsTileSize + 1);
  if (IntersectsDrawable(r)) InvalidatePaneRect(r);
}

// ---------------------------------------------------------------------------
// Drawing.

void XColorsList::PaintSwatch(host::GraphicsContext* c, const xGradient_or_xColor* swatch, const host::Rect& r) {
  // A paint that calls itself a colour but holds no colour object falls through to the gradient
  // test. With neither, nothing is painted and what lies beneath shows.
  if (swatch->IsColor() && swatch->itsColor != nullptr) {
    RGBAColor rgba{0, 0, 0, 1};
    swatch->itsColor->GetScreenRGBA(&rgba, false);
    c->SetFillColor(H(rgba));
    c->FillRect(r);
    return;
  }
  if (swatch->itsGradient == nullptr) return;
  // A gradient fills the square's path over the square.
  c->SaveGState();
  c->BeginPath();
  c->AddRect(r);
  swatch->itsGradient->Draw(r, false, c, 0, nullptr);
  c->RestoreGState();
}

void XColorsList::DrawContent(const IntRect& rect) {
  // Reset before the early return, so the count is 0 when drawing cannot begin. DrawSwatchRow and
  // DrawSwatchTile add to it after their own visibility tests.
  itsSwatchesDrawn = 0;
  ListDrawing drawing;
  if (!BeginListDrawing(this, rect, &drawing)) return;
  host::GraphicsContext* c = drawing.context;
  const ListColorTable& colours = drawing.colours;
  const IntRect& area = drawing.area;
  if (itsColorSource != nullptr) {
    const int32_t count = itsColorSource->GetSwatchCount();
    // This empty range stands for any view type that is neither rows nor tiles, so the loop below
    // draws nothing.
    int32_t first = 1, last = 0;
    const int32_t view = GetViewType();
    if (view == kSwatchListView) {
      // With rows of 20, an area from 45 to 95 gives rows 3 to 5. A negative edge counts as 0, and
      // the loop cuts the end to the swatch count.
      first = std::max(0, area.top) / itsSwatchRowHeight + 1;
      last = std::max(0, area.bottom) / itsSwatchRowHeight + 1;
    } else if (view == kSwatchGridView) {
      const int32_t columns = GetTileColumns();
      // The range runs from the tile at the area's top left to the one at its bottom right in list
      // order. It therefore also includes tiles beside the area in the rows between, which
      // DrawSwatchTile passes over.
      first = columns * (std::max(0, area.top) / itsTileSize) + std::max(0, area.left) / itsTileSize + 1;
      last = columns * (std::max(0, area.bottom) / itsTileSize) + std::max(0, area.right) / itsTileSize + 1;
    }
    for (int32_t n = std::max(first, 1); n <= std::min(last, count); ++n) {
      xGradient_or_xColor* swatch = itsColorSource->GetSwatchAt(n);
      if (swatch == nullptr) continue;
      if (view == kSwatchListView)
        DrawSwatchRow(swatch, false, c);
      else
        DrawSwatchTile(swatch, false, c);
    }
    // The insertion marker of a drag.
    if (itsDropSwatch != nullptr && view == kSwatchListView) {
      // The marker sits 2 above the edge between two rows. For the third row of 20 it is at 38
      // when dropping before and at 58 when dropping after.
      int32_t y = GetSwatchListOffset(itsDropSwatch) - 2 + (itsDropBefore != 0 ? 0 : itsSwatchRowHeight);
      c->SaveGState();
      c->SetLineWidth(2);
      c->SetStrokeColor(H(colours.selection));
      c->BeginPath();
      c->AddEllipseInRect(host::Rect{21.0, y - 3.0, 6, 6});
      c->StrokePath();
      c->BeginPath();
      c->MoveTo(31, y);
      c->LineTo(itsRowWidth - 4, y);
      c->StrokePath();
      c->RestoreGState();
    }
  }
  // Closes what BeginListDrawing opened, so nothing between the two may return early.
  EndListDrawing(this, &drawing);
}

void XColorsList::DrawSwatchRow(xGradient_or_xColor* swatch, bool dragImage, host::GraphicsContext* c) {
  if (swatch == nullptr || c == nullptr || GetViewType() != kSwatchListView) return;
  IntRect row;
  // A drag image is drawn at the top of its own space. It also skips the visibility test and shows
  // neither the selection nor the drop target's frame.
  const int32_t top = dragImage ? 0 : GetSwatchListOffset(swatch);
  SetIntRect(row, 0, top, itsRowWidth, top + itsSwatchRowHeight);
  if (!dragImage && !IntersectsDrawable(row)) return;
  ++itsSwatchesDrawn;
  ListColorTable colours;
  ThemeColorTable* table = GetListColors(&colours, nullptr);
  const bool selected = !dragImage && itsColorSource != nullptr && itsColorSource->itsSelectedSwatch == swatch;
  // GetListColors may return no table; white paper and, further down, black ink then take its
  // place.
  const ThemeRGBA background = table != nullptr ? table->textBackground : ThemeRGBA{1, 1, 1, 1};
  ThemeRGBA frame{0.5, 0.5, 0.5, 1};
  if (selected) {
    DrawShadedBar(c, &colours.selection, 0, 0, colours.selectionShade[0], colours.selectionShade[1], R(row));
  } else {
    c->SetFillColor(H(background));
    c->FillRect(R(row));
    ThemeRGBA separator;
    FadeColor(&separator, frame, 0.75);
    c->SetLineWidth(1);
    c->SetStrokeColor(H(dragImage ? frame : separator));
    if (dragImage) {
      c->StrokeRect(host::Rect{row.left + 0.5, row.top + 0.5, row.right - row.left - 1.0, row.bottom - row.top - 1.0});
    } else {
      c->BeginPath();
      c->MoveTo(row.left, row.bottom - 0.5);
      c->LineTo(row.right, row.bottom - 0.5);
      c->StrokePath();
    }
  }
  // The square.
  const host::Rect square{5, top + (itsSwatchRowHeight - 16) / 2.0, 16, 16};
  PaintSwatch(c, swatch, square);
  c->SetLineWidth(1);
  c->SetStrokeColor(H(frame));
  // The half-pixel inset and the side of 15 keep the 1-wide line within the 16-wide square.
  c->StrokeRect(host::Rect{square.x + 0.5, square.y + 0.5, 15, 15});
  if (!dragImage && swatch == itsTargetSwatch) {
    c->SetLineWidth(2);
    c->SetStrokeColor(H(colours.selection));
    c->StrokeRect(host::Rect{square.x + 1.5, square.y + 1.5, 13, 13});
    c->SetLineWidth(1);
  }
  // The name and the kind icon.
  const int32_t gap = GetSmallGapH(itsControlSize);
  // The name starts at 26 + gap and ends at row width - 26 - gap, clear of the icon, which begins
  // 21 from the right edge. With a row of 165 and a gap of 8, it runs from 34 to 131 and the icon
  // starts at 144.
  const int32_t width = itsRowWidth - 2 * gap - 52;
  xCFStringHandler name;
  swatch->GetName(&name);
  if (width > 10 && !name.IsEmpty()) {
    const host::Rect box{5.0 + 21 + gap, double(top), double(width), double(itsSwatchRowHeight)};
    const ThemeRGBA ink = selected ? colours.selectedText : (table != nullptr ? table->text : ThemeRGBA{0, 0, 0, 1});
    c->SaveGState();
    // The text is drawn without truncation, so this clip is what keeps a long name from running
    // under the icon.
    c->ClipToRect(box);
    host::DrawText(*c, name.GetCFString(), host::Font::System(kNameFontSize), width, host::kTruncateNone, 1, box,
                   host::kTextFlushLeft, host::kTextFlushMiddle, H(ink));
    c->RestoreGState();
  }
  if (const XCachedCGImage* icon = swatch->GetIcon()) {
    const host::Rect r{itsRowWidth - 21.0, top + (itsSwatchRowHeight - 16) / 2.0, 16, 16};
    Upright(c, r, [&] { icon->DrawVariant(c, 0, 1, false, IsDarkAppearance(), 1, 1, r); });
  }
}

void XColorsList::DrawSwatchTile(xGradient_or_xColor* swatch, bool dragImage, host::GraphicsContext* c) {
  if (swatch == nullptr || c == nullptr || GetViewType() != kSwatchGridView) return;
  const IntPoint p = dragImage ? IntPoint{} : GetSwatchGridPosition(swatch);
  IntRect tile;
  SetIntRect(tile, p.h, p.v, p.h + itsTileSize + 1, p.v + itsTileSize + 1);
  if (!dragImage && !IntersectsDrawable(tile)) return;
  ++itsSwatchesDrawn;
  // The outline is a full tile size wide, so its right line falls on the same pixels as the next
  // tile's left line and neighbours share a single border.
  const host::Rect r{tile.left + 0.5, tile.top + 0.5, double(itsTileSize), double(itsTileSize)};
  PaintSwatch(c, swatch, r);
  c->SetLineWidth(1);
  c->SetStrokeColor(host::RGBA{0.5, 0.5, 0.5, 1});
  c->StrokeRect(r);
  const bool selected = itsColorSource != nullptr && itsColorSource->itsSelectedSwatch == swatch;
  // The drop target and the selected swatch get the same inner frame. A drag image gets none.
  if (!dragImage && (swatch == itsTargetSwatch || selected)) {
    ListColorTable colours;
    GetListColors(&colours, nullptr);
    c->SetLineWidth(2);
    c->SetStrokeColor(H(colours.selection));
    c->StrokeRect(host::Rect{tile.left + 1.5, tile.top + 1.5, itsTileSize - 2.0, itsTileSize - 2.0});
    c->SetLineWidth(1);
  }
}

// ---------------------------------------------------------------------------
// Clicks, keys and the selection.

void XColorsList::SelectSwatch(xGradient_or_xColor* swatch) {
  if (itsColorSource == nullptr) return;
  // The source's own selection with its controls comes with the list's
  // presentation; the list keeps the source's selected swatch meanwhile.
  xGradient_or_xColor* old = itsColorSource->itsSelectedSwatch;
  // Choosing the swatch that is already selected neither redraws nor scrolls.
  if (old == swatch) return;
  // Stored before the invalidations, so that drawing reads the new selection. Of each row and tile
  // pair below, at most one acts, according to the view, and a null swatch is passed over.
  itsColorSource->itsSelectedSwatch = swatch;
  InvalidateItemRow(old);
  InvalidateItemTile(old);
  InvalidateItemRow(swatch);
  InvalidateItemTile(swatch);
  if (swatch != nullptr) ScrollSelectionIntoView(true);
}

void XColorsList::DoClick(const IntPoint& point, const EventModifiers* modifiers) {
  if (itsColorSource == nullptr || !IsActive() || !IsEnabled()) return;
  xGradient_or_xColor* swatch = SwatchAtPoint(point);
  if (swatch == nullptr) {
    SelectSwatch(nullptr);
    return;
  }
  // A click on an unselected swatch selects it and stops here, whatever its click count. Opening
  // the mixer or renaming takes a multiple click on a swatch that is already selected.
  if (swatch != itsColorSource->itsSelectedSwatch) {
    SelectSwatch(swatch);
    itsColorSource->ReplaceSwatchEverywhere(swatch, nullptr, 0);
    return;
  }
  if (modifiers == nullptr || modifiers->clickCount <= 1) return;
  // A double click opens the swatch in its mixer (when the colour windows
  // exist) and, unless read-only, renames it in place over its name.
  if (SwatchMixers* mixers = GetSwatchMixers()) mixers->OpenPaintInMixer(swatch);
  if (itsReadOnly != 0 || itsNameEditor == nullptr || GetViewType() != kSwatchListView) return;
  const int32_t gap = GetSmallGapH(itsControlSize);
  // The name box starts at 26 + gap, so a double click on the square or the space beside it does
  // not start a rename.
  if (point.h < 26 + gap) return;
  xCFStringHandler name;
  swatch->GetName(&name);
  itsColorSource->itsRenamingSwatch = swatch;
  itsNameEditor->SetText(&name);
  // Set anew at each rename, since ChangeSize may have changed the row width after the field was
  // made.
  itsNameEditor->SetTotalWidth(itsRowWidth - 2 * gap - itsLayoutValue, false);
  const int32_t height = GetEditTextHeight(itsControlSize);
  // Centres the field in the swatch's row: for the third row of 20 and a field 16 high, the top is
  // 40 + 2 = 42.
  itsNameEditor->PlaceWithButton(gap + 42, GetSwatchListOffset(swatch) + (itsSwatchRowHeight - height) / 2, false);
  itsNameEditor->Show();
  itsNameEditor->BecomeTarget();
}

void XColorsList::DoContextClick(const IntPoint& point, const EventModifiers& modifiers) {
  if (itsColorSource == nullptr || !IsActive() || !IsEnabled()) return;
  xGradient_or_xColor* swatch = SwatchAtPoint(point);
  // Unlike a plain click, this handles a hit and a miss together: a context click on empty space
  // clears the selection, and the menu is still shown.
  if (swatch != itsColorSource->itsSelectedSwatch) {
    SelectSwatch(swatch);
    if (swatch != nullptr) itsColorSource->ReplaceSwatchEverywhere(swatch, nullptr, 0);
  }
  if (itsContextPopup == nullptr) return;
  // Built at each click and after the selection has moved, so the source makes the menu with the
  // clicked swatch already selected.
  itsColorSource->BuildSwatchContextMenu(itsContextPopup);
  itsContextPopup->MoveTo(point.h, point.v, false);
  itsContextPopup->Show();
  itsContextPopup->DoClick(point, &modifiers);
  // Tested after the click has been handled, when the target or the list's active state may no
  // longer be what it was.
  if (gCommandTarget != itsContextPopup && IsActive()) itsContextPopup->BecomeTarget();
}

void XColorsList::DoKeyDown(KeyEventRecord* key, EventModifiers* modifiers) {
  const uint16_t ch = key != nullptr ? key->firstCharacter : 0;
  const bool back = ch == kCharUpArrow || ch == kCharLeftArrow;
  const bool forth = ch == kCharDownArrow || ch == kCharRightArrow;
  // All four arrows step through list order, so in the tile view up and down also move by one
  // swatch and not by a row. With swatches present the key is used up here even when nothing is
  // selected or there is no neighbour; an empty list passes it to the base class.
  if ((back || forth) && IsEnabled() && IsActive() && itsColorSource != nullptr &&
      itsColorSource->GetSwatchCount() > 0) {
    xGradient_or_xColor* selected = itsColorSource->itsSelectedSwatch;
    xGradient_or_xColor* next = selected == nullptr ? nullptr
                                : back             ? itsColorSource->GetPreviousSwatch(selected, false)
                                                   : itsColorSource->GetNextSwatch(selected, false);
    if (next != nullptr) SelectSwatch(next);
    return;
  }
  CPanorama::DoKeyDown(key, modifiers);
}

void XColorsList::DoMouseMoved(const IntPoint& point, int32_t flag, const EventModifiers* modifiers) {
  CPanorama::DoMouseMoved(point, flag, modifiers);
  // The hovered swatch goes to the floating helper window, when it exists.
  if (flag != 0 || !HasFloatingHelper() || !IsEnabled() || !IsActive()) return;
  if (const xGradient_or_xColor* swatch = SwatchAtPoint(point))
    ShowFloatingPaintTag(swatch, PaneToGlobalPoint(point), this);
}

// Works out a new top position y in two steps, first pulling back from beyond the end of the
// contents and then moving just far enough to reach the selection, and scrolls once at the end.
void XColorsList::ScrollSelectionIntoView(bool redraw) {
  if (itsColorSource == nullptr) return;
  IntRect aperture;
  GetAperture(&aperture);
  if (aperture.right <= aperture.left || aperture.bottom <= aperture.top) return;
  int32_t width = 0, h = 0;
  GetFrameSize(&width, &h);
  const IntPoint position = GetPosition();
  int32_t y = position.v;
  const int32_t view = GetViewType();
  const int32_t count = itsColorSource->GetSwatchCount();
  int32_t total = 0;
  if (view == kSwatchListView) {
    total = count * itsSwatchRowHeight;
  } else if (view == kSwatchGridView) {
    const int32_t columns = GetTileColumns();
    // Rounds up to whole tile rows and adds the closing line: 25 swatches in 11 columns make 3
    // rows, or 46 pixels with tiles of 15.
    total = ((count + columns - 1) / columns) * itsTileSize + 1;
  } else {
    return;
  }
  // Contents of 200 in a pane of 100 scrolled to 140 come back to 100. Contents shorter than the
  // pane go to 0.
  if (y + h > total) y = std::max(total - h, 0);
  const xGradient_or_xColor* selected = itsColorSource->itsSelectedSwatch;
  if (selected != nullptr && IndexOf(selected) != 0) {
    const int32_t t = view == kSwatchListView ? GetSwatchListOffset(selected) : GetSwatchGridPosition(selected).v;
    const int32_t b = view == kSwatchListView ? t + itsSwatchRowHeight - 1 : t + itsTileSize + 1;
    // With a pane 100 high at y = 0 and rows of 20, the sixth row has t = 100 and b = 119, so y
    // becomes 19. A selection already within the pane leaves y alone.
    if (b > y + h)
      y = b - h;
    else if (t < y)
      y = t;
  }
  // Only the vertical position changes; the horizontal one is passed back as it was.
  if (y != position.v) ScrollByAndCalibrate(IntPoint{y, position.h}, redraw, false);
}

void XColorsList::ChangeSize(const IntRect& change, bool refresh) {
  // The base class goes first, so that GetFrameSize below reports the new width.
  CPanorama::ChangeSize(change, refresh);
  int32_t width = 0, height = 0;
  GetFrameSize(&width, &height);
  if (width != itsRowWidth) {
    itsRowWidth = width;
    // A new width can change the number of columns and so move the selected tile to another row.
    // Rows keep their offsets and need no such step. The scroll does not redraw, since Refresh
    // follows when a redraw is wanted.
    if (GetViewType() == kSwatchGridView) ScrollSelectionIntoView(false);
    if (refresh) Refresh();
  }
}

void XColorsList::ScrollBy(bool refresh, bool flag1, bool flag2, double dh, double dv) {
  // The list takes the command target back from the name field before anything moves, because the
  // field was placed for one particular row.
  if (IsNameEditorTarget()) BecomeTarget();
  CPanorama::ScrollBy(refresh, flag1, flag2, dh, dv);
}
