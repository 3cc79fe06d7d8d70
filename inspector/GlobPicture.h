#pragma once
// XGlobPicturePane: the small square picture of the global-coordinates tab.
// It shows a pair of axes and a sketch of the one transformation whose field
// is the current command target: stretch (1, 2), skew (3, 4), rotation (5),
// shift (6, 7) or the global centre (8, 9); kind 0 and any other kind show
// the axes alone. The sketch is laid out in the pane's own coordinates with
// y growing downward, inside the well's frame.
#include <cstdint>

#include "host/Graphics.h"
#include "widgets/ImageWell.h"

class XGlobPicturePane : public XThemeImageWell {
  SPIRELLE_CLASS_INFO
 public:
  XGlobPicturePane(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h, int32_t v,
                   int32_t horizontalSizing, int32_t verticalSizing);
  ~XGlobPicturePane() override;

  // Stores a different kind and redraws; the same kind does nothing.
  virtual void SetPictureKind(int32_t kind);
  void DrawWellContent() override;

  int32_t GetPictureKind() const { return itsPictureKind; }

  // The colours of the drawing: the axes, the figure (A) and the mark (B).
  struct Colours {
    host::RGBA axes, figure, mark;
  };
  // Draws the axes and the sketch of the kind into the context, whose user
  // space is y-down, inside the rectangle (x0, y0, w, h) as the sketch's
  // coordinates give them.
  static void DrawSketch(host::GraphicsContext* context, int32_t kind, double x0, double y0, double w, double h,
                         const Colours& colours);

 private:
  Colours ChooseColours();

  int32_t itsPictureKind = 0;
};
