// XCorrectionSpline: the tone curve, a function from 0..1 to 0..1 given by
// control points and evaluated as a natural cubic spline, a polyline or a
// step function, with a forced minimum, a zero-to-zero cut-off, a Y-axis
// scale and a spot-colour search by name. Screen objects build their tone
// table from one; image elements keep two.
//
// Points are kept in increasing x, the first at x = 0 and the last at x = 1
// (the editing operations keep it so). Every editing operation recomputes
// the second derivatives at once, so Evaluate is always ready. A curve is not
// shared between threads while it is edited.
//
// Text record. A curve is written under its owner's key, only when it is not
// the neutral curve:
//
//   CR <owner key> " " <count> (" [" x " " y " ]")... CR "%CurvePointsEnd"
//   then, each only when it differs from its default, in this order:
//   "%CurveType:", "%ZeroToZero:", "%DoForceMinVal:", "%ForcedMinValue:",
//   "%ZeroToZeroValue:", "%AxisYScale:", "%SpotColorSearch:",
//   "%SpotColorNameUnicode:" (each key after a CR, its value after a blank;
//   numbers with up to 10 decimals, trailing zeros dropped).
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/ClassInfo.h"

class XFileReader;
class xCFStringHandler;
struct NumberFormat;

// The curve kinds.
enum : int32_t {
  kCurveCubic = 0,
  kCurvePolyline = 1,
  kCurveStep = 2,
};

// One control point: its value, the spline's second derivative there, and
// the working values of the solver.
struct XCorrectionPoint {
  double x = 0;
  double y = 0;
  double secondDerivative = 0;
  double diagonal = 0;       // b
  double eliminated = 0;     // r, the right-hand side after elimination
  double upper = 0;          // c
  double rightHandSide = 0;  // d
};

// Largest point count a record may claim.
inline constexpr int32_t kMaxCorrectionSplinePoints = 65536;

class XCorrectionSpline {
  SPIRELLE_ROOT_CLASS_INFO
 public:
  // The neutral curve: cubic through (0, 0) and (1, 1).
  XCorrectionSpline();
  XCorrectionSpline(const XCorrectionSpline& other);
  XCorrectionSpline& operator=(const XCorrectionSpline&) = delete;
  virtual ~XCorrectionSpline();

  // Kind 0, the neutral points, no minimum, no cut-off, scale 1; presets 0,
  // 2 and 3 make the step curve at 0.5 with zero to zero on. The spot
  // search is switched off and its name emptied.
  virtual void Reset(int32_t preset);
  // The neutral curve of the mode: mode 0 the step preset, any other mode
  // the cubic identity; unless ignoreSpot, the spot search must be off too.
  virtual bool IsIdentity(int32_t mode, bool ignoreSpot) const;
  virtual void ClearSpotColorSearch();
  // Null: Reset (-1). Mode 0 also copies the spot search and its name.
  virtual void CopyFrom(const XCorrectionSpline* other, int32_t mode);
  // Values compared within 1e-10; an absent own name counts as equal.
  virtual bool IsDifferent(const XCorrectionSpline* other) const;
  // Reset (-1); then, with an even number n of values, the n / 2 pairs
  // (x, y). Fewer than two pairs leave the neutral points.
  virtual void SetPoints(const double* values, int32_t n);
  // The natural cubic spline through the points. An interval of no width
  // adds no slope (its neighbours are solved as if the spline broke there).
  virtual void ComputeSecondDerivatives();
  virtual void BakeAxisYScale();
  virtual void InvertValues();
  // The value at x, clamped to 0..1 (0 for fewer than two points).
  virtual double Evaluate(double x) const;

  // Point editing. Indices from 0.
  virtual bool RemovePoint(int32_t index);
  virtual bool MovePoint(int32_t index, double y, double x);
  virtual bool GetPoint(int32_t index, double* y, double* x) const;
  virtual int32_t FindInsertIndex(double x) const;
  virtual int32_t FindPointAtX(double x, double* y) const;
  virtual int32_t InsertPoint(double y, double x);
  virtual bool GetPointLimits(int32_t left, int32_t right, double* low, double* high, bool round,
                              const NumberFormat* format) const;
  virtual int32_t CheckPointRounding(int32_t index, bool round, const NumberFormat* formatX,
                                     const NumberFormat* formatY) const;
  virtual bool CanMovePointTo(int32_t index, bool round, const NumberFormat* format, double x) const;

  int32_t GetPointCount() const { return static_cast<int32_t>(itsPoints.size()); }
  const std::vector<XCorrectionPoint>& GetPoints() const { return itsPoints; }

  int32_t CurveType = kCurveCubic;
  int32_t DoForceMinVal = 0;
  double ForcedMinValue = 0;
  int32_t ZeroToZero = 0;
  double ZeroToZeroValue = 0;
  double AxisYScale = 1;
  int32_t SpotColorSearch = 0;
  xCFStringHandler* SpotColorName = nullptr;  // owned, may be null

 private:
  friend void ReadCorrectionSpline(XFileReader* stream, XCorrectionSpline* curve, int32_t count);
  // The scale when it acts (other than 1 and positive), else 1.
  double ActiveScale() const;
  void SetNeutralPoints();

  std::vector<XCorrectionPoint> itsPoints;
};

// Writes the curve under the owner's key (nothing for null or for the
// neutral curve).
void WriteCorrectionSpline(XFileReader* stream, const char* ownerKey, const XCorrectionSpline* curve);
// Reads a curve whose owner's key and count were read. Without a curve the
// points and values are read past and not stored. Throws 'asrt' for a count
// below 0 or above kMaxCorrectionSplinePoints, for points whose x do not
// strictly increase or are not finite (the curve is then neutral), and when
// "%CurvePointsEnd" does not follow the points (the points read are kept).
// A record of fewer than two points leaves the neutral points.
void ReadCorrectionSpline(XFileReader* stream, XCorrectionSpline* curve, int32_t count);
