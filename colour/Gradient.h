#pragma once
// Gradients: a named paint whose colour varies along an axis (linear) or
// outwards from a centre (radial), given by colour stops.
#include <cstdint>
#include <memory>

#include "foundation/ClassInfo.h"
#include "foundation/MemBlock.h"

#include "colour/ColorObj.h"

struct xBoundsRect;
namespace host {
class GraphicsContext;
class KeptOpaqueDrawing;
class KeptShadingPattern;
struct Point;
struct Rect;
}  // namespace host
class xGradientObj;

// The display colours of a gradient sampled for drawing, so that the stop
// interpolation and the screen conversion run once per sample and not once
// per pixel. A caller that draws one gradient often keeps a cache; the
// samples are rebuilt only when the gradient changed.
inline constexpr int32_t kShadingSampleCount = 101;  // at t = 0, 0.01, ... 1

struct ShadingCache {
  SizedBlock samples = nullptr;  // kShadingSampleCount x 3 doubles: red, green, blue
  int32_t count = 0;             // kShadingSampleCount when built, 0 when cleared
  int32_t heapOwned = 0;         // 1: made by xGradientObj::Draw, freed with its shading
  xGradientObj* gradient = nullptr;  // owned copy of the gradient the samples came from
  // The drawing pattern made from the samples, kept with them and dropped
  // whenever they are cleared or rebuilt.
  std::shared_ptr<host::KeptShadingPattern> pattern;
  // A swatch filled with the samples, kept as its pixels by the caller
  // (see FillPaintSwatch); dropped with the samples, so that a picture of
  // older samples is never served.
  std::shared_ptr<host::KeptOpaqueDrawing> swatch;
};

// The colour function of a gradient's shading: the samples interpolated
// linearly at t (0, 0, 0 without samples), alpha always 1 (out[3]).
void EvaluateShadingSamples(const ShadingCache* cache, double t, double* out);
// The release of a shading's samples: a cache made by Draw is cleared and
// freed; a caller's cache is left alone.
void FreeShadingCache(ShadingCache* cache);
// Frees the samples (count 0), deletes the gradient copy and drops the
// kept pattern.
void ClearShadingCache(ShadingCache* cache);

// "%GradientType:": 0 linear, any other value radial.
using GradientType = int32_t;
inline constexpr GradientType kGradientLinear = 0;
inline constexpr GradientType kGradientRadial = 1;

// Icon ids of page-relative and object-relative gradients.
inline constexpr int32_t kIconGradientPage = 6118;
inline constexpr int32_t kIconGradientObject = 6119;

// One colour stop: a colour at a position 0..1 with the midpoint where the
// colour is half-way to the next stop.
class xGradientColorPoint : public xColorObj {
  SPIRELLE_CLASS_INFO

  xGradientColorPoint();
  explicit xGradientColorPoint(const xGradientColorPoint* other);
  xGradientColorPoint(int32_t inUse, const xColorObj* color, double position, double midpoint);
  xGradientColorPoint(const xGradientColorPoint& other) : xGradientColorPoint(&other) {}
  xGradientColorPoint& operator=(const xGradientColorPoint& other);


  virtual void CopyStopFrom(const xGradientColorPoint* other);
  virtual bool IsStopEqual(const xGradientColorPoint* other, bool compareSwatchNames) const;

  double itsPosition = 0;
  double itsMidpoint = 0.5;
  int32_t itsInUse = 1;  // stops with 0 are left out when a gradient is copied
};

class xGradientObj {
  SPIRELLE_ROOT_CLASS_INFO

  xGradientObj();
  xGradientObj(const xGradientObj* other, bool locked);
  xGradientObj(const xGradientObj&) = delete;
  xGradientObj& operator=(const xGradientObj&) = delete;

  virtual ~xGradientObj();

  virtual void DeleteStops();
  virtual void Clear();
  virtual void SetDefaultFromColor(const xColorObj* color, bool locked);
  virtual void ResetStops(const xColorObj* color, bool keep);
  virtual void CopyFrom(const xGradientObj* other, bool locked);
  virtual bool IsEqual(const xGradientObj* other, bool compareNames) const;
  virtual bool ReplaceStopColorsNamed(const xColorObj* newColor, const xCFStringHandler* name);
  virtual int32_t GetIconID() const;
  virtual XCachedCGImage* GetIcon() const;

  // Fills the context's current path (the clip: even-odd for fill modes 1
  // and 4) with the gradient laid over the rectangle, through the cache's
  // samples (or samples of its own when the cache is null) (GradientDraw.cpp).
  virtual void Draw(const host::Rect& rect, bool axis, host::GraphicsContext* context, int32_t fillMode,
                    ShadingCache* cache) const;

  // The colour at t (names of the stops kept where a stop's colour is copied).
  virtual void GetColorAt(xColorObj* out, bool compareFlag, double t) const;

  // The axis of a linear gradient over the rectangle: across the whole
  // rectangle in the direction of the angle, or with the axis flag the half
  // width on each side of the centre (GradientDraw.cpp).
  virtual void GetLinearAxis(const host::Rect& rect, bool axis, host::Point* start, host::Point* end) const;
  // The middle of the rectangle; the radius is half the width for a
  // page-relative gradient, (width + height) / 4 times a positive object
  // width scale for an object-relative one.
  virtual void GetRadialGeometry(const host::Rect& rect, host::Point* centre, double* radius) const;

  virtual xGradientColorPoint* FindStopAt(double t, double tolerance) const;
  // The rectangle of a page-relative gradient around its centre.
  virtual void GetPageBounds(xBoundsRect* out) const;
  // Clears the cache and fills it with the display colours at t = i / 100.
  virtual void BuildShadingSamples(ShadingCache* cache) const;
  // Rebuilds the cache's samples unless they came from a gradient equal to
  // this one (what Draw does first with a caller's cache).
  void KeepShadingSamplesCurrent(ShadingCache* cache) const;
  virtual void SortStops();
  virtual void ReverseStops();
  virtual xGradientObj* FindEqualInList(const CPtrArray<xGradientObj>* list) const;
  virtual int32_t IndexInList(const CPtrArray<xGradientObj>* list) const;
  virtual bool HasSpotStops() const;
  virtual bool HasProcessStops() const;
  virtual void CollectSpotColors(CPtrArray<xColorObj>* list, bool toCMYK) const;
  virtual int32_t AddCopyToList(CPtrArray<xGradientObj>* list, bool add) const;
  virtual void MakeReplacementSpot(xColorObj* color) const;

  int32_t GetStopCount() const;
  xGradientColorPoint* GetStop(int32_t index) const;  // 1-based; null outside

  // Fields, in order.
  CPtrArray<xGradientColorPoint>* itsStops = nullptr;  // owned
  GradientType itsType = kGradientLinear;
  double itsAngle = 0;
  int32_t itsHeightSameAsWidth = 0;
  double itsObjectWidth = 1;
  double itsObjectHeight = 1;
  int32_t itsIsPageRelative = 0;
  double itsPageWidth = 100;
  double itsPageHeight = 100;
  double itsPageCenterX = 0;
  double itsPageCenterY = 0;
  xCFStringHandler* itsName = nullptr;  // owned

 private:
  void NewStopArray(bool locked);
  void ResetFields();
};

// The first entry whose name equals the name exactly, or null.
xGradientObj* FindGradientByName(const xCFStringHandler* name, const CPtrArray<xGradientObj>* list);
