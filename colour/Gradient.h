#pragma once
// Gradients: a named paint whose colour varies along an axis (linear) or
// outwards from a centre (radial), given by colour stops.
#include <cstdint>

#include "foundation/ClassInfo.h"

#include "colour/ColorObj.h"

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

  // Drawing (Draw, GetLinearAxis, GetRadialGeometry, GetPageBounds,
  // BuildShadingSamples) comes with the gradient drawing code.

  // The colour at t (names of the stops kept where a stop's colour is copied).
  virtual void GetColorAt(xColorObj* out, bool compareFlag, double t) const;

  virtual xGradientColorPoint* FindStopAt(double t, double tolerance) const;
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
