#pragma once
// A paint: what strokes and fills an element and what a swatch list holds,
// exactly one of a colour or a gradient, or nothing.
#include <cstddef>
#include <cstdint>

#include "foundation/ClassInfo.h"
#include "foundation/OfferedItems.h"

#include "colour/ColorObj.h"

class xGradientObj;

class xGradient_or_xColor {
  SPIRELLE_ROOT_CLASS_INFO

  xGradient_or_xColor();
  xGradient_or_xColor(const xGradient_or_xColor* other, bool unlocked);
  xGradient_or_xColor(const xGradient_or_xColor&) = delete;
  xGradient_or_xColor& operator=(const xGradient_or_xColor&) = delete;

  virtual ~xGradient_or_xColor();

  virtual void CopyFrom(const xGradient_or_xColor* other, bool unlocked);
  virtual bool IsEqual(const xGradient_or_xColor* other, bool compareNames) const;
  virtual void SetStandardColor(PresetColor index);
  virtual void SetColor(const xColorObj* color);
  virtual void CopyColorTo(xColorObj* color) const;
  virtual void SetGradient(const xGradientObj* gradient);
  virtual void CopyGradientTo(xGradientObj* gradient) const;
  virtual void ResetGradient(const xColorObj* color, bool keep);
  virtual void MakeReplacementSpot(xColorObj* color) const;
  virtual bool HasName(const xCFStringHandler* text) const;
  virtual void GetName(xCFStringHandler* out) const;
  virtual void GetSwatchOrSpotName(xCFStringHandler* out) const;
  virtual void GetLabel(xCFStringHandler* out, bool useDefault) const;
  virtual void GetLabelOrDescription(xCFStringHandler* out, bool compact) const;
  virtual void SetName(const xCFStringHandler* text);
  virtual void EnsureName();
  virtual bool IsColor() const;
  virtual bool IsSpotColor() const;
  virtual bool IsProcessColor() const;
  // 0 without a gradient, 1 page-relative, 2 object-relative.
  virtual int32_t GetGradientPlacement() const;
  virtual bool GetColorLab(double* L, double* a, double* b) const;
  virtual int32_t GetIconID() const;
  virtual XCachedCGImage* GetIcon() const;

  // Fields, in order.
  xGradientObj* itsGradient = nullptr;  // owned
  // Points at itsColorRoom when the paint made its colour itself, or at a
  // colour made elsewhere, owned.
  xColorObj* itsColor = nullptr;
  // The colour lives here when the paint makes it: a paint and its colour
  // are one block. itsColor pointing here is emptied, never deleted.
  xColorObj itsColorRoom;

  // itsColor, pointing at the room when it was null.
  xColorObj* EnsureColor();
  // Leaves itsColor null: a colour of its own is deleted, the room emptied.
  void DisposeColor();

 private:
  void DisposeGradient();
};

// Lists of paints.
xGradient_or_xColor* AddPaintCopyToList(const xGradient_or_xColor* paint, CPtrArray<xGradient_or_xColor>* list,
                                        int32_t mode);
void MergePaintLists(CPtrArray<xGradient_or_xColor>* destination, const CPtrArray<xGradient_or_xColor>* source,
                     int32_t mode);
void CopyPaintList(CPtrArray<xGradient_or_xColor>* destination, const CPtrArray<xGradient_or_xColor>* source);
xGradient_or_xColor* FindPaintByName(const xCFStringHandler* name, const CPtrArray<xGradient_or_xColor>* list,
                                     const xGradient_or_xColor* start);

// Payload of the drag type "com.morvanta.VUduriri.gradient-or-color", with which
// widgets drag a paint inside the running program: a record of the
// in-process registry of offered items (foundation/OfferedItems.h), kind
// paint, never an address.
using PaintDragRecord = OfferRecord;

inline constexpr const char* kPaintDragType = "com.morvanta.VUduriri.gradient-or-color";

// No paint and the process id of the running program; nothing for null.
void InitPaintDragRecord(PaintDragRecord* record);

// Registers a paint for a drag: the record receives a fresh random token for
// it and our process id. The registry keeps a copy of the paint until the
// drag is forgotten (ForgetDraggedPaint) or eight newer paint drags have
// pushed it out. Nothing is registered for a null record or paint.
void SetPaintDragRecord(PaintDragRecord* record, const xGradient_or_xColor* paint);

// The dragged paint of a record: null unless the process id is ours and the
// token is one the registry handed out and still holds. The answer is owned
// by the registry: copy it at once, it goes when the drag is forgotten or
// pushed out.
const xGradient_or_xColor* GetDraggedPaint(const PaintDragRecord* record);

// The dragged paint of a record's bytes as they came with a drag: null
// unless they are exactly one record long and the record names a paint of
// the registry (as GetDraggedPaint). The record read is copied into
// `record` when one is given (zeroed when the size is wrong), for
// IsDraggedPaintFrom.
const xGradient_or_xColor* ReadDraggedPaint(const void* bytes, size_t length, PaintDragRecord* record = nullptr);

// True when the record's dragged paint was registered from that very paint
// object (the address is compared, never followed): lets the widget that
// started a drag recognise it when it comes back.
bool IsDraggedPaintFrom(const PaintDragRecord* record, const xGradient_or_xColor* original);

// Ends the drag of a record's token (nothing for unknown tokens).
void ForgetDraggedPaint(const PaintDragRecord* record);
