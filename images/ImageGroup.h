// XImageGroup: the image group (kind 2001), a container whose members are
// ordinary elements and whose own content is a raster picture made from
// them. When it is recalculated without pixels it draws its drawable members
// offscreen at its Resolution into a 16-bit grey world (and an 8-bit
// transparency world), and that picture becomes its image pixels; from there
// it is an image like any other (levels, tone curves, gray steps, screening).
//
// With automatic fill (DoAutoFill 1) the members are not drawn as they are:
// their outlines are collected as compound paths, open lines are joined into
// closed shapes (two neighbouring lines close the band between them), the
// closed shapes are ordered from the outside in, and every line outline is
// filled with the next grey of the group's levels, so that the bands between
// guilloche lines become areas of stepped grey. Automatic fill is drawn
// without anti-aliasing, so that the levels found in the picture are clean
// steps.
//
// The drawing goes through the canvas's drawing context (ElementCanvasServices);
// without the canvas no picture is made.
#pragma once

#include <cstdint>
#include <vector>

#include "images/ImageCommon.h"

class CompoundSplineObject;

// The outlines of a group: compound paths, each holding one path of a
// member (or a marker) with its own pen, whose paint type tells its category
// while the list is built.
using ImageGroupOutlines = CPtrArray<CompoundSplineObject>;

// Categories of outlines (the pen's paint type while the list is built).
enum : int32_t {
  kOutlineFilled = 2,            // a path of a filled member
  kOutlineFilledAndStroked = 3,  // a path of a filled and stroked member
  kOutlineMaskClip = 4,          // a path of a clipping mask of mode 1
  kOutlineMaskOther = 5,         // a path of a clipping mask of another mode
  kOutlineLine = 7,              // a path of a member that is only stroked
  kOutlineMaskStrokeAfter = 8,   // the stroke of a filled and stroked mode-1 mask, after the members
  kOutlineMaskFillBefore = 9,    // the fill of a filled mode-1 mask, before the mask
  kOutlineMaskStrokeBefore = 10  // the stroke of a stroked mask of another mode, before the mask
};

// Pictures an image group or merge may make: at most this many pixels a side
// and the project's pixel limit in all. A Resolution or member bounds from a
// document can ask for anything; beyond the limits no picture is made.
inline constexpr int32_t kMaxImageWorldSide = 32767;
enum : int32_t {
  kWorldSizeAllowed = 0,
  kWorldSizeEmpty = 1,    // no area: no picture, and nothing wrong
  kWorldSizeRefused = 2,  // beyond the limits (or no usable resolution)
};
int32_t CheckImageWorldSize(int64_t columns, int64_t rows);
bool IsImageWorldSizeAllowed(int64_t columns, int64_t rows);

// Defaults of a new image group on top of the image element's.
inline constexpr double kImageGroupSize = 100;
inline constexpr int32_t kImageGroupLevels = 2;
inline constexpr double kImageGroupResolution = 288;

// What image groups and image merges share: marked for recalculation they
// drop their pixels, detected levels and image data; their short summary
// counts the members and names the levels and the size.
void DropContainerImage(XImageCommon* image);
void UpdateContainerSummary(XImageCommon* image);

class XImageGroup : public XImageCommon {
  SPIRELLE_CLASS_INFO
 public:
  // The image element's part, the group's defaults, kind 2001.
  XImageGroup();
  ~XImageGroup() override;

  // --- Overrides.
  // The image element's marking, then the pixels, the image data and the
  // levels in use go: any change of the group or a member throws the
  // rendered picture away.
  void MarkForRecalc() override;
  bool IsContainer() const override;
  bool IsImageGroup() const override;
  // Member count, levels and (when positive) width and height.
  void UpdateShortSummary() override;
  // RenderGroup.
  int32_t RecalcContainer(bool stopAllowed) override;
  // The image element's recalculation; a picture refused for its size is
  // recorded as kRecalcImageTooLarge.
  int32_t RecalcCurveItself(const XElement* imageElement, int32_t mode, bool resetBounds) override;
  // Nothing: an image group has no preview picture of its own.
  void RenderPreviewImage() override;
  // The pixels' world when there are pixels, else RenderOutlinesWorld.
  u_XGWorld* MakeWorld(bool withTransparency) const override;

  // --- Operations of the group.
  // The defaults on an element whose fields are not yet set, kind 2001.
  virtual void InitAsGroup();
  // Renders the members into the group's pixels (when it has none): 0, or
  // non-zero when the members' own update failed or the document stopped
  // the drawing (interruptible: the stop flag is polled between outlines).
  virtual int32_t RenderGroup(bool interruptible);
  // The outlines of the members, joined, ordered and given their fill
  // greys; with resetLevels the step count and (AutoLevels 1) the level
  // count follow the number of line outlines and the explicit levels are
  // built again. None when the group has no outline. The caller deletes the
  // list and its items (DeleteImageGroupOutlines).
  virtual ImageGroupOutlines* BuildOutlines(bool resetLevels);
  // The group drawn directly at its resolution into a grey-and-alpha world
  // (owned by the caller); none without a canvas, members or levels.
  virtual u_XGWorld* RenderOutlinesWorld();

  // The last rendering was refused because the picture would exceed the
  // size limits.
  bool IsWorldTooLarge() const { return itsWorldTooLarge; }

  // Outlines that are all fills of plain colours are drawn once, into a
  // premultiplied world whose colour gives the grey picture and whose alpha
  // the transparency (the same bytes as the two drawings); off, every
  // rendering draws the grey and the transparency apart (the tests compare
  // the two).
  void SetDrawsPlainFillsOnce(bool once) { itsDrawsPlainFillsOnce = once; }

 private:
  void SetGroupDefaults();
  // Draws the outlines (or, without them, the members) into the world
  // through the canvas's drawing context; true when the drawing was stopped.
  bool DrawInto(u_XGWorld* world, const IntRect& rect, const ImageGroupOutlines* outlines,
                const std::vector<int32_t>* modes, bool interruptible, bool* drawn);
  // The pixel rectangle of the bounds at the group's resolution, and
  // whether a world of it may be made (kWorldSize...).
  int32_t ViewRectOf(const xBoundsRect& bounds, IntRect* rect) const;

  bool itsWorldTooLarge = false;
  bool itsDrawsPlainFillsOnce = true;
};

void DeleteImageGroupOutlines(ImageGroupOutlines* outlines);

// The pixels, transparency and statistics of an image group or merge whose
// picture is empty: the size from the (absent) pixels where the size flags
// are 1, the reference centre (and the centre where its flag is set) at 0,
// Levels 0 with AutoLevels 1, summaries updated.
void ClearContainerImage(XImageCommon* image);
