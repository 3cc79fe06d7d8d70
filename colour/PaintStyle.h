#pragma once
// The pen and paint of an element: pen settings, overprint, fill rule, what
// is painted, and the stroke and fill paints.
#include <cstddef>
#include <cstdint>

#include "colour/Paint.h"
#include "foundation/ClassInfo.h"
#include "foundation/PooledBlocks.h"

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

  // Every element has a pen: pens come from the document pool as the
  // elements do (PooledBlocks.h), sized by the class deleted.
  static void* operator new(std::size_t size) { return PooledNew(size); }
  static void operator delete(void* block, std::size_t size) noexcept { PooledDelete(block, size); }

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

  // Each paint is none or lives in its room with its colour (none, or in
  // the paint's own room), as in every pen the constructors make; copying
  // into such a pen gives what the copying constructor gives.
  bool HoldsOnlyOwnPaints() const;
  // Whether CopyFrom(other) would leave this pen exactly as it is (every
  // field to the bit, the paints in their rooms with the same colours, no
  // names); false wherever that is not plain from the fields.
  bool CopyLeavesAsIs(const xPaintStyleObject* other) const;
  // CopyFrom for a pen kept from the last computation, which mostly holds
  // what it is given again: then nothing is written (its memory stays
  // clean). Plain copies, mostly of pens that differ, skip the comparison.
  void RenewFrom(const xPaintStyleObject* other);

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
  // Each paint is null, points at its room below (made by the pen itself),
  // or points at a paint made elsewhere, which the pen owns. Change them
  // through the paint operations below, which know the room.
  xGradient_or_xColor* itsStrokePaint = nullptr;
  xGradient_or_xColor* itsFillPaint = nullptr;
  bool itsUnlockedCopies = false;  // not stored; not copied

  // The paints live here when the pen makes them: a pen with its paints and
  // their colours is one block, and copying a pen reuses them. A paint field
  // pointing here is emptied, never deleted. Pens are never copied bytewise,
  // so no field points into another pen's room.
  xGradient_or_xColor itsStrokeRoom;
  xGradient_or_xColor itsFillRoom;

  // The paint operations take a paint field of this pen (&itsStrokePaint or
  // &itsFillPaint).
  // The room of a paint field (null for any other pointer).
  xGradient_or_xColor* RoomFor(xGradient_or_xColor* const* field) {
    if (field == &itsStrokePaint) return &itsStrokeRoom;
    if (field == &itsFillPaint) return &itsFillRoom;
    return nullptr;
  }
  // The field's paint; one that holds nothing is made in the room when the
  // field was null.
  xGradient_or_xColor* EnsurePaint(xGradient_or_xColor** field);
  // Leaves the field null: a paint of its own is deleted, the room emptied.
  void DisposePaint(xGradient_or_xColor** field);
  // The field takes a paint made elsewhere (owned from now on; null leaves
  // the field null) after letting go of the one it held.
  void TakePaint(xGradient_or_xColor** field, xGradient_or_xColor* made);
  // The field becomes a new copy of source, made as the pen makes its copies
  // (none for a null source), in the room.
  void ReplacePaint(xGradient_or_xColor** field, const xGradient_or_xColor* source);

 private:
  // A field takes the copy of a source paint, reusing what it holds.
  void CopyPaintSlot(xGradient_or_xColor** field, const xGradient_or_xColor* source);
};

// A source pen's values that CopyLeavesAsIs compares a kept pen with, taken
// once for the many kept pens renewed from one source in a run (the stripe
// lines of a request; the source must not change meanwhile): LeavesAsIs then
// reads only the kept pen, and answers as kept->CopyLeavesAsIs(source).
class PenRenewalSource {
 public:
  explicit PenRenewalSource(const xPaintStyleObject* source);
  const xPaintStyleObject* Pen() const { return itsPen; }
  bool LeavesAsIs(const xPaintStyleObject* kept) const;

 private:
  // What CopyLeavesAsIs reads of one of the source's paints.
  struct Paint {
    bool none = true;       // no paint
    bool gradient = false;  // the paint holds a gradient
    bool noColour = true;   // the paint holds no colour
    bool named = false;     // the colour has a spot or swatch name that is not empty
    int32_t model = 0;
    int32_t isSpot = 0;
    double tint = 0;
    double components[4] = {0, 0, 0, 0};
  };
  static Paint Take(const xGradient_or_xColor* paint);
  static bool Leaves(const xGradient_or_xColor* slot, const xGradient_or_xColor* room, const Paint& source);

  const xPaintStyleObject* itsPen;
  // The source's fields that a copy takes, in order.
  double itsFlatness;
  int32_t itsFlag;
  int32_t itsLineJoin;
  int32_t itsLineCap;
  double itsMiterLimit;
  int32_t itsOverprintStroke;
  int32_t itsOverprintFill;
  int32_t itsFillRule;
  PenPaintType itsPaintType;
  double itsThickness;
  Paint itsStroke, itsFill;
};
