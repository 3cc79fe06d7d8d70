// XImageMerge: the image merge (kind 2002), a container whose members are
// image elements. It composites the gray steps of its visible member images,
// each with its blend mode and opacity, into one 16-bit picture at its own
// Resolution, optionally masked by a clipping-mask member, and then behaves
// as one image element with that picture as its pixels. The key object
// member can lend it its resolution and levels.
//
// Compositing goes through an ImageMergeTarget: scale Resolution / 72, the
// merged rectangle in target pixels, a 16-bit grey world of density (blank
// 0) and an 8-bit world of transparency (blank 255). The worlds are private
// to one merge.
#pragma once

#include <cstdint>

#include "images/ImageCommon.h"

// Defaults of a new image merge on top of the image element's.
inline constexpr double kImageMergeResolution = 300;

class XImageMerge : public XImageCommon {
  SPIRELLE_CLASS_INFO
 public:
  // The image element's part, then InitAsMerge.
  XImageMerge();
  ~XImageMerge() override;

  // --- Overrides.
  // The image element's marking, then the pixels, the image data and the
  // levels in use go: any change of the merge or a member throws the merged
  // picture away.
  void MarkForRecalc() override;
  bool IsContainer() const override;
  bool IsImageMerge() const override;
  // Member count, levels and (when positive) width and height.
  void UpdateShortSummary() override;
  // The base work, then UpdateResolution.
  void SetClippingMask(XElement* member, int32_t mode) override;
  // MergeImages.
  int32_t RecalcContainer(bool stopAllowed) override;
  // The image element's recalculation; a picture refused for its size is
  // recorded as kRecalcImageTooLarge.
  int32_t RecalcCurveItself(const XElement* imageElement, int32_t mode, bool resetBounds) override;
  // Nothing: a merge has no preview picture of its own.
  void RenderPreviewImage() override;

  // --- Operations of the merge.
  // AutoLevels 1, Resolution 300, DoAntiAlias 0, kind 2002.
  virtual void InitAsMerge();
  // Resolution and level count from the key object, where the merge asks
  // for them.
  virtual void UpdateResolution();
  // Brings every member up to date; 1 when an update was cancelled.
  virtual int32_t CheckSources(bool cancel);
  // Builds the merged picture (when there is none); 0, or 1 when a member
  // failed or the work was cancelled.
  virtual int32_t MergeImages(bool cancel);
  // Composites the visible member images, then applies the clipping mask;
  // 0, or the first non-zero answer.
  virtual int32_t CollectSources(ImageMergeTarget* target, bool cancel);
  // The union of the visible member images' step rectangles, limited to a
  // visible clipping mask's.
  virtual void GetSourcesBounds(xBoundsRect* rect) const;
  // Applies a rendered clipping mask to the target: 0, or 1 when cancelled.
  // Nothing unless both composite worlds and the target's transparency
  // exist and the composite worlds have the same bounds.
  virtual int32_t CompositeWorld(const ImageMergeTarget* maskTarget, ImageMergeTarget* target, bool cancel);

  bool IsWorldTooLarge() const { return itsWorldTooLarge; }

 private:
  bool itsWorldTooLarge = false;
};

// Blanks every row of the world (as u_XGWorld::ClearToBlank does) with its
// format's blank byte: a world of at least kBandClearMinimum bytes whose
// blank is one byte repeated is blanked in bands of rows on the worker pool,
// so that its fresh pages are first touched on several processors at once.
inline constexpr int64_t kBandClearMinimum = int64_t(1) << 22;
void ClearWorldInBands(u_XGWorld* world);

// The worlds of a merge target.
// Forgets both worlds (sets them to none without deleting them).
void ClearMergeTargetWorlds(ImageMergeTarget* target);
// Copies scale and bounds and gives the destination new worlds by mode:
// composite duplicated (1, 2) or blank of the same size (4, 5); mask
// duplicated (1, 3) or blank (4, 6); mode 7 a cleared 8-bit copy of the
// source's mask in the composite's place. The destination's worlds go first.
void CopyMergeTarget(const ImageMergeTarget* source, ImageMergeTarget* destination, int32_t mode);
// Deletes both worlds and sets them to none.
void DeleteMergeTargetWorlds(ImageMergeTarget* target);

// Installs the merge's resolution update for the element engine (the key
// object of a merge marked changed).
void InstallImageMergeServices();
