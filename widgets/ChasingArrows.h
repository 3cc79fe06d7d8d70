#pragma once
// The indeterminate progress indicator: a ring of eight short spokes whose
// opacity falls off behind a leading spoke; each next frame turns the ring
// clockwise by one spoke, so the drawing repeats every eight frames.
#include <cstdint>

#include "widgets/WidgetPane.h"

// Size modes of DrawChasingArrows.
enum : int32_t { kArrowsLarge = 0, kArrowsSmall = 1, kArrowsFit = -1 };

// The ring chosen for a rectangle: its side and the spokes' radii and width.
struct ChasingArrowsRing {
  double side;
  double inner;
  double outer;
  double lineWidth;
};
ChasingArrowsRing ChooseChasingArrowsRing(const host::Rect& rect, int32_t sizeMode);

// Opacity of spoke k, k = 0 the leading one.
double ChasingArrowsSpokeOpacity(int32_t k);

// One frame with the context's stroke colour; the state is left as found.
void DrawChasingArrows(host::GraphicsContext* context, const host::Rect* rect, int32_t frame, int32_t sizeMode);
// DrawChasingArrows with the given stroke colour through a picture kept per
// frame, ring, opaque colour and scale, laid on whole device pixels (see
// KeptPictures); the same pixels. A translucent colour is drawn directly.
// The context's stroke colour is left set to the colour.
void DrawChasingArrowsKept(host::GraphicsContext* context, const host::Rect* rect, int32_t frame, int32_t sizeMode,
                           const host::RGBA& colour);

// Spoke colours of XChasingArrows.
enum : int32_t { kArrowsBlack = 0, kArrowsCustom = 1, kArrowsByAppearance = 2 };

class XChasingArrows : public XPane {
  SPIRELLE_CLASS_INFO
 public:
  XChasingArrows(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h, int32_t v,
                 int32_t horizontalSizing, int32_t verticalSizing);
  ~XChasingArrows() override;

  virtual void SetDrawKind(int32_t kind, const ThemeRGBA& colour);
  // frame -1: the next one. Nothing while hidden.
  virtual void Advance(int32_t frame, bool redraw);
  void DrawContent(const IntRect& rect) override;

  int32_t GetFrameNumber() const { return itsFrameNumber; }
  // The spoke colour of the draw kind in the pane's appearance.
  ThemeRGBA GetSpokeColor();

 protected:
  int32_t itsFrameNumber = 0;
  int32_t itsDrawKind = kArrowsBlack;
  ThemeRGBA itsCustomColor{0, 0, 0, 1};
};
