#pragma once
// The program's drawing layer (over cairo): geometry records, paths, images
// and offscreen bitmaps, shadings, and the graphics context that draws them.
//
// A GraphicsContext keeps its own graphics state on a stack: fill and stroke
// colour, alpha, blend mode, shadow, line width, cap, join, miter limit, dashes,
// flatness and antialiasing, together with the transform and the clip. The
// current path, like the transform, is in user space: points are mapped by
// the transform when they are added. Painting a path consumes it.
//
// Coordinates: a context over a bitmap is y-up by default (origin at the
// bottom left, y growing upward, as the program's drawing code expects);
// it can be made y-down instead. Images and text are drawn upright on the
// device whichever way the user space faces: in a y-up space they are
// flipped locally.
//
// Colours are device RGB with alpha; a colour in another colour space (a
// PlatformColor) is converted to device RGB when it is set. Colour spaces of
// images and shadings are tags in the same way.
//
// Threads: a context, a bitmap and a path belong to one thread at a time.
// Images are immutable and may be drawn by several threads at once.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "host/PlatformColor.h"

namespace host {

struct RasterImage;

struct Point {
  double x = 0;
  double y = 0;
};

struct Rect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;

  double MinX() const { return width < 0 ? x + width : x; }
  double MaxX() const { return width < 0 ? x : x + width; }
  double MinY() const { return height < 0 ? y + height : y; }
  double MaxY() const { return height < 0 ? y : y + height; }
  // The same area with a positive width and height.
  Rect Standardized() const { return Rect{MinX(), MinY(), MaxX() - MinX(), MaxY() - MinY()}; }
  bool IsEmpty() const { return width == 0 || height == 0 || width != width || height != height; }
};

// x' = a x + c y + tx, y' = b x + d y + ty.
struct AffineTransform {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static AffineTransform Translation(double dx, double dy) { return {1, 0, 0, 1, dx, dy}; }
  static AffineTransform Scaling(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
  static AffineTransform Rotation(double radians);
  // This transform followed by other.
  AffineTransform Then(const AffineTransform& other) const;
  Point Apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // Nothing for a transform that cannot be inverted.
  std::optional<AffineTransform> Inverted() const;
  bool operator==(const AffineTransform&) const = default;
};

// Device RGB with alpha, each 0..1.
struct RGBA {
  double red = 0;
  double green = 0;
  double blue = 0;
  double alpha = 1;
};

// One pixel as 8-bit red, green, blue and alpha, not premultiplied.
struct Pixel8 {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  uint8_t alpha = 0;
};

enum class FillRule : int32_t { kWinding, kEvenOdd };
enum class LineCap : int32_t { kButt, kRound, kSquare };
enum class LineJoin : int32_t { kMiter, kRound, kBevel };

// Blend modes, numbered as the program's drawing code names them.
enum class BlendMode : int32_t {
  kNormal = 0,
  kMultiply,
  kScreen,
  kOverlay,
  kDarken,
  kLighten,
  kColorDodge,
  kColorBurn,
  kSoftLight,
  kHardLight,
  kDifference,
  kExclusion,
  kHue,
  kSaturation,
  kColor,
  kLuminosity,
  kClear,
  kCopy,
  kSourceIn,
  kSourceOut,
  kSourceAtop,
  kDestinationOver,
  kDestinationIn,
  kDestinationOut,
  kDestinationAtop,
  kXOR,
  kPlusDarker,  // max(0, source + destination - 1)
  kPlusLighter,  // min(1, source + destination)
};

enum class InterpolationQuality : int32_t { kDefault, kNone, kLow, kMedium, kHigh };

// A path in user coordinates: subpaths of lines and cubic Bezier curves.
class Path {
 public:
  enum class Op : uint8_t { kMoveTo, kLineTo, kCurveTo, kClose };
  struct Element {
    Op op;
    Point points[3];  // kMoveTo and kLineTo use the first, kCurveTo all three
  };

  void MoveTo(double x, double y);
  // A line or curve without a current point starts a subpath at its start.
  void LineTo(double x, double y);
  void CurveTo(double c1x, double c1y, double c2x, double c2y, double x, double y);
  void QuadTo(double cx, double cy, double x, double y);
  void Close();
  // A closed rectangle subpath (counterclockwise in a y-up space from the
  // rectangle's origin).
  void AddRect(const Rect& rect);
  void AddEllipseInRect(const Rect& rect);
  // An arc of a circle from the start angle to the end angle (radians, 0 on
  // the +x axis, growing from +x toward +y); clockwise runs with decreasing
  // angles. A line joins the current point to the arc's start.
  void AddArc(double cx, double cy, double radius, double startAngle, double endAngle, bool clockwise);
  // The arc of the radius tangent to the lines from the current point to
  // (x1, y1) and from there to (x2, y2), with a line to its first tangent
  // point; a line to (x1, y1) when the points are in line or the radius is 0.
  void AddArcToPoint(double x1, double y1, double x2, double y2, double radius);
  void AddPath(const Path& other, const AffineTransform* transform = nullptr);
  void Transform(const AffineTransform& transform);
  void Clear();

  bool IsEmpty() const { return elements_.empty(); }
  // The end of the last element, nothing for an empty path (after a close,
  // the start of the closed subpath).
  std::optional<Point> GetCurrentPoint() const;
  // The box around every point, control points included; empty for an empty
  // path.
  Rect GetBoundingBox() const;
  const std::vector<Element>& GetElements() const { return elements_; }

 private:
  std::vector<Element> elements_;
  Point subpathStart_;
};

// Pixel layouts of bitmaps that can be drawn into. 32-bit pixels are
// native-endian words.
enum class PixelLayout : int32_t {
  kOpaqueRGB,          // 0xXXRRGGBB, the top byte unused
  kPremultipliedARGB,  // 0xAARRGGBB with red, green and blue premultiplied
  kAlpha8,             // one byte of coverage
};

class ImageData;

// An immutable picture: RGB with alpha (or opaque), rows from the top,
// tagged with a colour space. Copies share the pixels.
class Image {
 public:
  Image() = default;  // no picture

  // From unpremultiplied 8-bit RGBA rows, top first. Nothing for sizes that
  // are not positive or exceed 32767 on a side.
  static Image FromRGBA(const uint8_t* rgba, int width, int height, int stride);
  static Image FromRaster(const RasterImage& raster);

  explicit operator bool() const { return data_ != nullptr; }
  int GetWidth() const;
  int GetHeight() const;
  bool IsOpaque() const;
  // Pixel of column x and row y (row 0 at the top); transparent outside.
  Pixel8 ReadPixel(int x, int y) const;
  // Unpremultiplied RGBA rows, top first (empty for no picture).
  std::vector<uint8_t> ToRGBA() const;

  const PlatformColorSpace& GetColorSpace() const;
  Image WithColorSpace(const PlatformColorSpace& space) const;

  // Host code only.
  const std::shared_ptr<const ImageData>& Data() const { return data_; }
  explicit Image(std::shared_ptr<const ImageData> data) : data_(std::move(data)) {}

 private:
  std::shared_ptr<const ImageData> data_;
};

// An offscreen bitmap to draw into.
class Bitmap {
 public:
  ~Bitmap();
  Bitmap(const Bitmap&) = delete;
  Bitmap& operator=(const Bitmap&) = delete;

  // A bitmap with every byte 0 (black for kOpaqueRGB, transparent
  // otherwise). Null when a side is not positive, a side exceeds 32767 or
  // the memory cannot be had.
  static std::unique_ptr<Bitmap> Create(int width, int height, PixelLayout layout);
  // A bitmap over the caller's memory, which must outlive it. Null when the
  // stride is below MinimumStride or not a multiple of 4, or for a null
  // pointer or a side that is not positive.
  static std::unique_ptr<Bitmap> Wrap(void* data, int width, int height, int stride, PixelLayout layout);
  static int MinimumStride(int width, PixelLayout layout);

  int GetWidth() const { return width_; }
  int GetHeight() const { return height_; }
  int GetStride() const { return stride_; }
  PixelLayout GetLayout() const { return layout_; }
  // Rows from the top. Drawing through a context may keep pixels in flight:
  // the context's Flush (or its end) brings them into the memory.
  uint8_t* GetData() { return data_; }
  const uint8_t* GetData() const { return data_; }
  // After pixels were written through GetData: drawing then works over
  // them (a new bitmap is otherwise taken to be still clear, and drawing
  // over it may lose them).
  void MarkDirty();

  // Every pixel set to the colour (premultiplied where the layout is; the
  // alpha alone for kAlpha8; opaque layouts ignore alpha).
  void Fill(const RGBA& color);
  Pixel8 ReadPixel(int x, int y) const;
  // A picture of the current pixels, independent of later drawing.
  Image Snapshot() const;

  const PlatformColorSpace& GetColorSpace() const { return space_; }
  void SetColorSpace(const PlatformColorSpace& space) { space_ = space; }

  // Host code only: the drawing surface.
  void* Surface() const { return surface_; }

 private:
  Bitmap() = default;

  void* surface_ = nullptr;
  uint8_t* data_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  int stride_ = 0;
  PixelLayout layout_ = PixelLayout::kPremultipliedARGB;
  PlatformColorSpace space_ = PlatformColorSpace::DeviceRGB();
};

// The colour function of a shading: for t in 0..1 it fills the components
// of the shading's colour space followed by alpha. The function is sampled
// at `samples` evenly spaced values (t = i / (samples - 1)) and drawn by
// linear interpolation between them. The release procedure is called with
// the info when the function is destroyed.
class ShadingFunction {
 public:
  using EvaluateProc = void (*)(void* info, double t, double* out);
  using ReleaseProc = void (*)(void* info);

  ShadingFunction(void* info, EvaluateProc evaluate, ReleaseProc release, int samples = 256);
  ~ShadingFunction();
  ShadingFunction(const ShadingFunction&) = delete;
  ShadingFunction& operator=(const ShadingFunction&) = delete;

  // Fills out (up to 5 values); zeros without an evaluator.
  void Evaluate(double t, double* out) const;
  int GetSampleCount() const { return samples_; }

 private:
  void* info_;
  EvaluateProc evaluate_;
  ReleaseProc release_;
  int samples_;
};

// A shading's drawing pattern kept by a caller that draws the same shading
// often, so the function is not sampled again on every draw. It is reused
// while the shading's geometry, colour space, ends and sample count are
// those it was made for, and made afresh otherwise; the caller drops it
// (Clear) whenever the function's values change. Drawing through a kept
// pattern gives the pixels drawing without it gives.
class KeptShadingPattern {
 public:
  KeptShadingPattern() = default;
  ~KeptShadingPattern();
  KeptShadingPattern(const KeptShadingPattern&) = delete;
  KeptShadingPattern& operator=(const KeptShadingPattern&) = delete;
  void Clear();
  bool IsKept() const { return pattern_ != nullptr; }

 private:
  friend class GraphicsContext;
  void* pattern_ = nullptr;  // the drawing library's pattern
  bool radial_ = false, extendStart_ = false, extendEnd_ = false;
  Point start_, end_;
  double startRadius_ = 0, endRadius_ = 0;
  int samples_ = 0;
  PlatformColorSpace space_;
};

// A drawing kept as the picture of the pixels it gave over one opaque
// colour, by a caller that draws the same thing often over a plain
// background (see GraphicsContext::DrawKeptOverOpaque).
class KeptOpaqueDrawing {
 public:
  KeptOpaqueDrawing() = default;
  ~KeptOpaqueDrawing();
  KeptOpaqueDrawing(const KeptOpaqueDrawing&) = delete;
  KeptOpaqueDrawing& operator=(const KeptOpaqueDrawing&) = delete;
  void Clear();
  bool IsKept() const { return surface_ != nullptr; }

 private:
  friend class GraphicsContext;
  void* surface_ = nullptr;  // the drawing library's picture
  std::vector<double> key_;  // the caller's key, then the placement and the colour
};

// An axial or radial colour ramp drawn over the clip. Extending a side
// paints the colour of that end beyond it.
class Shading {
 public:
  static Shading Axial(const PlatformColorSpace& space, Point start, Point end,
                       std::shared_ptr<const ShadingFunction> function, bool extendStart, bool extendEnd);
  // From the start circle to the end circle.
  static Shading Radial(const PlatformColorSpace& space, Point startCentre, double startRadius, Point endCentre,
                        double endRadius, std::shared_ptr<const ShadingFunction> function, bool extendStart,
                        bool extendEnd);

  bool IsRadial() const { return radial_; }
  const PlatformColorSpace& GetColorSpace() const { return space_; }
  Point GetStart() const { return start_; }
  Point GetEnd() const { return end_; }
  double GetStartRadius() const { return startRadius_; }
  double GetEndRadius() const { return endRadius_; }
  bool ExtendsStart() const { return extendStart_; }
  bool ExtendsEnd() const { return extendEnd_; }
  const std::shared_ptr<const ShadingFunction>& GetFunction() const { return function_; }

 private:
  Shading() = default;

  bool radial_ = false;
  PlatformColorSpace space_;
  Point start_, end_;
  double startRadius_ = 0, endRadius_ = 0;
  std::shared_ptr<const ShadingFunction> function_;
  bool extendStart_ = false, extendEnd_ = false;
};

class GraphicsContext {
 public:
  // A context drawing into the bitmap (which must outlive it), y-up unless
  // asked otherwise. IsValid is false when the bitmap cannot be drawn into.
  explicit GraphicsContext(Bitmap& bitmap, bool yUp = true);
  ~GraphicsContext();
  GraphicsContext(const GraphicsContext&) = delete;
  GraphicsContext& operator=(const GraphicsContext&) = delete;

  bool IsValid() const;
  // Brings drawing still in flight into the target's memory.
  void Flush();

  // ---- Graphics state. RestoreGState without a saved state does nothing.
  void SaveGState();
  void RestoreGState();
  int GetGStateDepth() const;

  void SetFillColor(const RGBA& color);
  void SetFillColor(const PlatformColor& color);
  void SetStrokeColor(const RGBA& color);
  void SetStrokeColor(const PlatformColor& color);
  RGBA GetFillColor() const;
  RGBA GetStrokeColor() const;
  // Multiplies every painting (0..1).
  void SetAlpha(double alpha);
  double GetAlpha() const;
  void SetBlendMode(BlendMode mode);
  BlendMode GetBlendMode() const;
  // The shadow, part of the graphics state: every painting first paints the
  // drawn shape's coverage, blurred, in the shadow colour at the offset,
  // then the shape. The offset is in device pixels with y growing upward
  // (a positive y moves the shadow up on the device), whatever the
  // transform; the blur is the radius r of a square box window of 2 r + 1
  // device pixels (rounded, 0 for none). SetShadow takes black at one third
  // alpha; a colour without alpha (and ClearShadow) turns the shadow off.
  void SetShadow(double offsetX, double offsetY, double blur);
  void SetShadowWithColor(double offsetX, double offsetY, double blur, const RGBA& color);
  void ClearShadow();
  bool HasShadow() const;
  void SetLineWidth(double width);
  double GetLineWidth() const;
  void SetLineCap(LineCap cap);
  void SetLineJoin(LineJoin join);
  void SetMiterLimit(double limit);
  // Lengths of dashes and gaps in turn, starting phase units in; no lengths
  // (or only zeros) draw solid lines.
  void SetLineDash(double phase, const double* lengths, int count);
  // The largest distance in device pixels between a curve and its
  // flattened form.
  void SetFlatness(double flatness);
  void SetShouldAntialias(bool antialias);
  void SetInterpolationQuality(InterpolationQuality quality);

  // ---- Transform (user to device).
  void TranslateCTM(double dx, double dy);
  void ScaleCTM(double sx, double sy);
  void RotateCTM(double radians);
  // Concatenates: points are first mapped by transform, then by the CTM.
  void ConcatCTM(const AffineTransform& transform);
  AffineTransform GetCTM() const;
  // The CTM followed by the target's device scale (a window's contexts on a
  // display of scale 2 have an identity CTM and a device scale of 2).
  AffineTransform GetUserSpaceToDeviceTransform() const;
  // True when the user space is y-up on the device (a reflection).
  bool IsUserSpaceYUp() const;

  // ---- Clip. Clipping to the path consumes it.
  void ClipToRect(const Rect& rect);
  void Clip(FillRule rule = FillRule::kWinding);
  // The clip's bounding box in user space.
  Rect GetClipBoundingBox() const;

  // ---- Current path.
  void BeginPath();
  void MoveTo(double x, double y);
  void LineTo(double x, double y);
  void CurveTo(double c1x, double c1y, double c2x, double c2y, double x, double y);
  void ClosePath();
  void AddRect(const Rect& rect);
  void AddEllipseInRect(const Rect& rect);
  void AddArc(double cx, double cy, double radius, double startAngle, double endAngle, bool clockwise);
  void AddArcToPoint(double x1, double y1, double x2, double y2, double radius);
  void AddPath(const Path& path);
  bool IsPathEmpty() const;
  std::optional<Point> GetPathCurrentPoint() const;
  // A copy of the current path in user space (empty without one).
  Path CopyPath() const;
  // Painting through a stroke: Begin sets the current path aside (the path
  // is then empty) and collects what is painted until End, which lays it
  // down only where stroking the set-aside path with the line settings of
  // that moment paints, in the blend mode, and leaves no path. Not nested.
  void BeginStrokeMaskedPainting();
  void EndStrokeMaskedPainting();

  // ---- Painting.
  void FillPath(FillRule rule = FillRule::kWinding);
  void StrokePath();
  void FillAndStrokePath(FillRule rule = FillRule::kWinding);
  void FillRect(const Rect& rect);
  void StrokeRect(const Rect& rect);
  // Makes the rectangle transparent (black in an opaque bitmap), whatever
  // the blend mode.
  void ClearRect(const Rect& rect);
  void FillEllipseInRect(const Rect& rect);
  // Draws the picture scaled into the rectangle, upright on the device.
  void DrawImage(const Image& image, const Rect& rect);
  // Paints the shading over the clip (the current path is left alone),
  // through the kept pattern when one is given (see KeptShadingPattern).
  void DrawShading(const Shading& shading, KeptShadingPattern* kept = nullptr);
  // Runs draw on this context, or gives its pixels from the kept picture
  // where that gives the same bytes: the transform keeps axes, the clip is
  // rectangles on pixel edges, there is no shadow, and the pixels under
  // area (user space, holding every pixel the drawing marks) inside the
  // clip are all one opaque colour. The picture is made afresh (draw run
  // on a context of the same state and transform phase over that colour)
  // when the key (every value the drawing depends on besides this
  // context's state), the colour, the area or the transform differ. The
  // drawing must leave no path behind. Answers whether the picture served.
  bool DrawKeptOverOpaque(KeptOpaqueDrawing* kept, const Rect& area, std::span<const double> key,
                          const std::function<void(GraphicsContext&)>& draw);

  // Host code only: the cairo context.
  void* Native() const;
  // Host code only: a context over a cairo context (which it references).
  static std::unique_ptr<GraphicsContext> WrapNative(void* cairoContext);

  struct Impl;

 private:
  GraphicsContext();
  std::unique_ptr<Impl> impl_;
};

}  // namespace host
