// XImageCommon: the element class every raster image derives from (the
// placed image, the image group and the merged image). It adds to the
// element one grey pixel buffer with an optional transparency buffer, the
// parameters that turn those pixels into printable tone levels, the
// statistics and histogram of the pixels, and the gray steps: resampled
// copies of the pixels at the element's current pixel scale, from which the
// image is drawn, merged and screened. The element's own spline is the
// outline of the image, a closed path through its four corners.
//
// Pixels hold ink density: 0 is paper, 255 (8 bits) or 65535 (16 bits,
// little-endian) full ink; rows top to bottom, pixelRowBytes apart. The
// transparency buffer has the same rows and columns at 8 bits: 0 opaque,
// 255 fully transparent. A buffer whose lengths do not hold its rows and
// columns is never read: the image then counts as having no pixels (no
// transparency).
//
// Everything here runs on the thread that owns the document; the pixel work
// of the recalculation and of drawing fans out to worker threads in bands
// and returns when they are done (GraySteps.h).
#pragma once

#include <cstdint>
#include <vector>

#include "elements/Element.h"
#include "foundation/MemBlock.h"
#include "foundation/Toolbox.h"
#include "geometry/ImageSampling.h"
#include "images/GraySteps.h"
#include "images/ImageLevels.h"

class XCorrectionSpline;
class u_XGWorld;
struct xPixelBufferInfo;

// AutoLevels: evenly spaced levels, the levels found in the pixels, or the
// levels of the container's key object.
enum : int32_t {
  kAutoLevelsEven = 0,
  kAutoLevelsDetected = 1,
  kAutoLevelsKeyObject = 2,
};

// Sampling windows of the gray steps (SampleType).
enum : int32_t {
  kSampleBox = 0,
  kSampleCone = 1,
  kSampleWeightedMax = 2,
  kSampleWeightedMinimum = 3,
  kSampleWeightedMaximum = 4,
};

class XImageCommon : public XElement {
  SPIRELLE_CLASS_INFO
 public:
  // The element part, then InitImageParameters.
  XImageCommon();
  // FreePixels, the gray steps, the levels in use, both curves and the two
  // tables, then the element part.
  ~XImageCommon() override;

  // --- Overrides of the element's operations.
  // The base work, then the image fields; the curves are copied both ways
  // (a missing curve deletes the destination's).
  void SetFromElementRecord(const ElementTransferRecord* record) override;
  void FillElementRecord(ElementTransferRecord* record, bool all) const override;
  // The base copy, then CopyImageStateFrom (other, copy mode), then the
  // summaries.
  void CopyParametersFrom(const XElement* other, int32_t copyMode) override;
  // The base comparison; for another image, false as soon as an image
  // parameter or a curve differs (ImageDiffers set in the report).
  bool CompareParameters(const XElement* other, ElementDifference* report) const override;
  // The base work, then ResetBounds.
  void MarkForRecalc() override;
  bool IsRasterImage() const override;
  // The level word (2302/5), the level count, a space, the width as a
  // measure, and the separator (3002/10) with the height when it differs.
  void UpdateShortSummary() override;
  // Builds the gray step of the current pixel scale (when there are pixels)
  // and the outline: mode is the path kind of the outline, and with the
  // last argument set the bounds are reset first. Answers 0.
  int32_t RecalcCurveItself(const XElement* imageElement, int32_t mode, bool resetBounds) override;
  // columns (rows) x 72 / sourceResolution.
  double GetReferenceWidth() const override;
  double GetReferenceHeight() const override;
  // The global centre when GlobCenterType is set, else the own centre;
  // never an ancestor's.
  void GetGlobalCenter(double out[2]) const override;
  int32_t EstimatePointCount(const LineWidthRecord* record) override;
  // The preview: the pixels' box average on white (RenderPreview.cpp).
  void RenderPreviewImage() override;
  int32_t GetListThumbnailSize() const override;
  // Where the image is drawn: the point maps into the pixel rectangle (the
  // element's transforms undone as for drawing) onto a pixel that is not
  // fully transparent. A merge's clipping mask clears the merged pixels'
  // transparency outside the mask, so what the mask hides takes no click.
  // False without readable pixels.
  bool HitTestPixels(double x, double y) const override;

  // --- Life cycle and pixel storage.
  // Every parameter to its default, width and height 100 with both size
  // flags 1, pen 0.001; ResetImageData, BuildToneTableAndHistogram, and the
  // element's lock when it has none.
  virtual void InitImageParameters();
  virtual void ResetImageData();
  // Frees both buffers (lengths and row bytes 0) and deletes the explicit
  // levels and both detected-level lists.
  virtual void FreePixels();
  virtual bool HasPixels() const;

  // --- Levels and tone tables (ImageTones.cpp).
  virtual void DeleteLevels();
  virtual void BuildLevels(int32_t keep);
  // Deletes the levels in use.
  virtual void DeleteDetectedLevels();
  virtual void DetectLevels(int32_t keep);
  virtual void CopyLevelsTo(ImageLevelList* list) const;
  // 1 when DoAutoFill is 1, else 0; a placed image answers 2, a value of
  // its own that callers tell apart from these.
  virtual int32_t GetAutoFillKind() const;
  virtual int32_t CountGraySteps() const;
  virtual void BuildToneTableAndHistogram();

  virtual void CopyImageStateFrom(const XElement* other, int32_t copyKind);
  virtual double GetGrayStepTotal() const;
  virtual double GetGrayStepValue(double* smallest) const;
  virtual bool GetKeyObjectResolution(int32_t* useKeyObject, double* resolution) const;
  virtual bool GetKeyObjectLevels(int32_t* fromKeyObject, int32_t* levelCount,
                                  const ImageLevelList** list) const;
  virtual void WidenResolutionRange(double* low, double* high) const;
  virtual void GetLayerImageResolutionRange(double* low, double* high) const;

  // --- Geometry (document units unless stated).
  virtual double GetPixelScale() const;
  virtual bool CopyFirstGrayStepFrom(const XElement* other);
  virtual void ResetBounds();
  virtual void GetImageRect(xBoundsRect* out) const;
  // Corner 1 (left, top), 2 (right, top), 3 (left, bottom), 4 (right,
  // bottom) of pixelBounds in document coordinates (any other kind takes the
  // point as a pixel position); with outset 1 moved outward by half the
  // sampling window.
  virtual void ComputeCorners(double point[2], int32_t cornerKind, int32_t outset) const;
  virtual void GetTransformedBounds(xBoundsRect* out) const;
  // With a positive pen width w: stepRect grown by w / 2; a negative width
  // (source pixels) grows it by -36 w / sourceResolution; otherwise clipRect.
  virtual void GetClipBoundsFor(xBoundsRect* out, const xPaintStyleObject* pen) const;
  virtual void GetPageRect(xBoundsRect* out) const;
  virtual void GetClipRect(xBoundsRect* out) const;
  virtual void MapPointToPixels(double x, double y, double* column, double* row) const;
  virtual void PixelToDocumentPoint(double column, double row, double* x, double* y) const;

  // --- Drawing in pieces (ImageRender.cpp, ImageBands.cpp).
  // Draws the rows first..end of the bitmap (a 32-bit world's pixels) from
  // every gray step in bands; 1 when a band failed or, with cancel, the
  // document asked to stop; 0 otherwise.
  virtual int32_t DrawStepsThreaded(bool firstStepOnly, const xPixelBufferInfo* bitmap, int64_t first,
                                    int64_t end, int32_t mode, double w1, double w2, double w3,
                                    const ImageViewMapping* mapping, bool cancel);
  // One band of one step into the bitmap: 0 done, 1 cancelled, 2 nothing to
  // draw.
  virtual int32_t DrawStepPiece(const XImage_GraySRStep* step, const xPixelBufferInfo* bitmap, int64_t first,
                                int64_t end, int32_t mode, double w1, double w2, double w3,
                                const ImageViewMapping* mapping, bool cancel) const;
  virtual int32_t CompositeIntoMergeTarget(const ImageMergeTarget* target, bool cancel);
  virtual int32_t DrawRowsThreaded(int64_t first, int64_t end, const ImageMergeTarget* target, bool cancel);
  // One band of one step into the target: 0 done (also without a composite
  // world), 1 cancelled, 2 when the step, its buffer or the world's pixels
  // are missing.
  virtual int32_t RenderToWorld(const XImage_GraySRStep* step, int64_t first, int64_t end,
                                const ImageMergeTarget* target, bool cancel) const;

  // --- Image sampling (ImageSampling.cpp).
  // The value and coverage of the gray steps at a document point, laid over
  // each other in list order; true when any step answered. Final, as is
  // SampleStepAt: the screening's row sampler (ImageStackRowSampler) answers
  // for both at every point, so a kind that samples otherwise must be
  // sampled through it as well.
  virtual bool SamplePixel(ImageSampleStack* stack, ImageSample* result, double x, double y) const final;
  // One step at a document point, through the stack's window (a point, or a
  // square weighted by each pixel's exact overlap and always divided by the
  // window's area); false when the window misses the step.
  virtual bool SampleStepAt(const XImage_GraySRStep* step, ImageSampleStack* stack, ImageSample* result, double x,
                            double y) const final;

  // Fills one band of the step from the pixels: 0, or -108 without pixels
  // or without the step's buffer.
  virtual int32_t RenderPiece(XImage_GraySRStep* step, int64_t first, int64_t end) const;
  virtual void DetectLevelsFromPixels();

  // The pixels as a TIFF file in memory (the program's own writer: 8 or 16
  // bits, at Resolution, with the transparency when present and, for 8-bit
  // pixels, matching them); the caller frees the block. Without pixels the
  // grey picture encoded as imageType: that encoding comes with raster
  // export, and until then the answer is none.
  virtual SizedBlock MakeTIFFData(uint32_t imageType) const;

  // A grey picture of the pixels (with transparency when asked and
  // present); none without pixels or when an 8-bit transparency buffer does
  // not match the pixels.
  virtual u_XGWorld* MakeWorld(bool withTransparency) const;

  // The band protocol: true when a band failed.
  virtual bool WaitForPieces(PieceStatusList* list) const;
  virtual void QueueGrayPieces(XImage_GraySRStep* step, int64_t first, int64_t end,
                               PieceStatusList* list) const;
  virtual void StartGrayPieceThread(XImage_DrawPieceStatus* status, XImage_GraySRStep* step, int64_t first,
                                    int64_t end) const;
  virtual void QueueRowPieces(const XImage_GraySRStep* step, const xPixelBufferInfo* bitmap, int64_t first,
                              int64_t end, int32_t mode, double w1, double w2, double w3,
                              const ImageViewMapping* mapping, bool cancel, PieceStatusList* list,
                              int32_t* inlineResult) const;
  virtual void StartRowPieceThread(XImage_DrawPieceStatus* status, const XImage_GraySRStep* step,
                                   const xPixelBufferInfo* bitmap, int64_t first, int64_t end, int32_t mode,
                                   double w1, double w2, double w3, const ImageViewMapping* mapping,
                                   bool cancel) const;
  virtual void QueueRenderPieces(const XImage_GraySRStep* step, int64_t first, int64_t end,
                                 const ImageMergeTarget* target, bool cancel, PieceStatusList* list,
                                 int32_t* inlineResult) const;
  virtual void StartRenderPieceThread(XImage_DrawPieceStatus* status, const XImage_GraySRStep* step,
                                      int64_t first, int64_t end, const ImageMergeTarget* target,
                                      bool cancel) const;

  // --- Helpers of this class.
  // The element's gray steps in order (null without any).
  const CPtrArray<XImage_GraySRStep>* GetGraySteps() const { return graySteps; }
  // Columns and rows of the pixel buffer. Bounds taken from a file can be
  // anything: the difference saturates instead of overflowing.
  int32_t GetColumns() const { return SpanOf(pixelBounds.left, pixelBounds.right); }
  int32_t GetRows() const { return SpanOf(pixelBounds.top, pixelBounds.bottom); }
  static int32_t SpanOf(int32_t from, int32_t to) {
    const int64_t span = int64_t(to) - from;
    return span > INT32_MAX ? INT32_MAX : span < INT32_MIN ? INT32_MIN : static_cast<int32_t>(span);
  }
  // Full scale of the pixels: 255 or 65535.
  int32_t GetFullScale() const { return depth == 2 ? 65535 : 255; }
  // The pixel buffer holds its rows and columns (and is there).
  bool ArePixelsReadable() const;
  // The transparency buffer holds the rows and columns of the pixels.
  bool IsTransparencyReadable() const;
  // Builds the step's own levels and tone lookup (before it is rendered)
  // and releases the lookup (after).
  void PrepareStepTones(XImage_GraySRStep* step) const;
  static void ReleaseStepTones(XImage_GraySRStep* step);
  // Renders the whole step in bands over every processor (or on the calling
  // thread when the span is small).
  void RenderStepInBands(XImage_GraySRStep* step) const;
  // Whether a tone correction is active: Brightness or Contrast not 0,
  // AutoContrast 1 or a second curve.
  bool HasToneCorrection() const;

  // --- Fields, in order.
  double Brightness;
  double Contrast;
  int32_t AutoContrast;
  int32_t Levels;
  int32_t AutoLevels;
  int32_t autoFillStepCount;
  double SampleSize;
  int32_t SampleType;
  double Resolution;
  double OriginalResolution;
  int32_t ResolutionUseKeyObject;
  int32_t BlendMode;
  double TransparencyValue;
  XCorrectionSpline* CorrectionSpline_Original;    // owned, may be null
  XCorrectionSpline* CorrectionSpline_PostLevels;  // owned, may be null
  ImageLevelList* levels;                          // owned: the levels in use
  ImageLevelList* explicitLevels;                  // owned: built from the level count
  int32_t DoAutoFill;
  int32_t AutoFillZeroLevel;
  int32_t AutoFillInUpDirection;
  int32_t AutoFillBothDirections;
  int32_t AutoFillPathsBackToFront;
  int32_t DoAntiAlias;
  xBoundsRect imageRect;  // union of the transformed bounds of every step built since the last reset
  xBoundsRect clipRect;   // imageRect after each recalculation
  xBoundsRect stepRect;   // union of the pixel-snapped step rectangles
  IntRect pixelBounds;    // top 0, left 0, bottom rows, right columns
  double sourceResolution;
  double minimum;  // smallest pixel value, fraction of full scale
  double maximum;
  double mean;
  double histogram[256];
  SizedBlock pixels;  // owned
  int32_t pixelLength;
  int32_t pixelRowBytes;
  int32_t depth;            // 1: 8 bits, 2: 16 bits
  SizedBlock transparency;  // owned
  int32_t transparencyLength;
  int32_t transparencyRowBytes;
  DetectedLevelList* detectedLevels;        // owned: one per distinct pixel value
  DetectedLevelList* correctedLevels;       // owned: through the first curve, sorted and merged
  double* curveTable;                       // SizedBlock of 256 doubles, owned: the first curve at i / 255
  double* toneTable;                        // SizedBlock of 256 doubles, owned: the post-level tone table
  CPtrArray<XImage_GraySRStep>* graySteps;  // owned
};
