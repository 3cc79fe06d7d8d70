#pragma once
// The pen and paint of an element: pen settings, overprint, fill rule, what
// is painted, and the stroke and fill paints.
#include <cstdint>

#include "foundation/ClassInfo.h"

class xCFStringHandler;
class xGradient_or_xColor;

// "%PenPaintType:": what is painted. 4 to 6 are used by compound paths.
using PenPaintType = int32_t;
inline constexpr PenPaintType kPaintNothing = 0;
inline constexpr PenPaintType kPaintStroke = 1;
inline constexpr PenPaintType kPaintFill = 2;
inline constexpr PenPaintType kPaintFillAndStroke = 3;
// The paint types of compound paths: a clip, the stroke run of a separate
// stroke, an outline drawn in the outline passes.
inline constexpr PenPaintType kPaintClip = 4;
inline constexpr PenPaintType kPaintSeparateStroke = 5;
inline constexpr PenPaintType kPaintOutline = 6;

inline constexpr double kDefaultMiterLimit = 3.863708;

class xPaintStyleObject {
  SPIRELLE_ROOT_CLASS_INFO

  xPaintStyleObject();
  explicit xPaintStyleObject(const xPaintStyleObject* other);
  xPaintStyleObject(const xPaintStyleObject& other) : xPaintStyleObject(&other) {}
  xPaintStyleObject& operator=(const xPaintStyleObject& other);

  virtual ~xPaintStyleObject();

  virtual void SetUnlockedCopies(bool flag);
  virtual void CopyFrom(const xPaintStyleObject* other);
  virtual bool PaintsOnlyPaper() const;
  virtual bool IsStrokeEqual(const xGradient_or_xColor* paint, bool force) const;
  virtual bool IsFillEqual(const xGradient_or_xColor* paint, bool force) const;
  // 0 unchanged, 1 changed within its kind, 2 the kind of paint changed.
  virtual int32_t SetStrokePaint(const xGradient_or_xColor* paint, bool force);
  virtual int32_t SetFillPaint(const xGradient_or_xColor* paint, bool force);
  virtual bool GetStrokeIfNamed(const xCFStringHandler* name, xGradient_or_xColor* paint, bool force) const;
  virtual bool GetFillIfNamed(const xCFStringHandler* name, xGradient_or_xColor* paint, bool force) const;

  bool PaintsStroke() const { return itsPaintType == kPaintStroke || itsPaintType == kPaintFillAndStroke; }
  bool PaintsFill() const { return itsPaintType == kPaintFill || itsPaintType == kPaintFillAndStroke; }

  // Fields, in order.
  double itsFlatness = 0;
  int32_t itsFlag = 0;
  int32_t itsLineJoin = 0;
  int32_t itsLineCap = 0;
  double itsMiterLimit = kDefaultMiterLimit;
  int32_t itsOverprintStroke = 1;
  int32_t itsOverprintFill = 1;
  int32_t itsFillRule = 1;
  PenPaintType itsPaintType = kPaintStroke;
  double itsThickness = 1;
  xGradient_or_xColor* itsStrokePaint = nullptr;  // owned
  xGradient_or_xColor* itsFillPaint = nullptr;    // owned
  bool itsUnlockedCopies = false;  // not stored; not copied
};
