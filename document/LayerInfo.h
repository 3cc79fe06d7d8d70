#pragma once
// XLayerInfoObj: the switches, colours and name of one layer. The layer
// element owns one; the native file keeps it as the "%LayerInfoBegin" block,
// and the Illustrator and PDF writers read it for their layer records.
#include <cstdint>

#include "foundation/ClassInfo.h"

class xCFStringHandler;
class xColorObj;

// Item of the layer names list whose text is the base name of a new layer.
inline constexpr int32_t kLayerNamesList = 2302;
inline constexpr int32_t kLayerBaseNameItem = 2;

class XLayerInfoObj {
  SPIRELLE_ROOT_CLASS_INFO

  // Colour and name slots empty, then Reset.
  XLayerInfoObj();
  // Deletes the colours and the name.
  virtual ~XLayerInfoObj();
  XLayerInfoObj(const XLayerInfoObj&) = delete;
  XLayerInfoObj& operator=(const XLayerInfoObj&) = delete;

  // Flags to their defaults (visible, preview, enabled and printing on; the
  // rest off); the three colours (made when missing) to the standard layer,
  // selection and secondary-selection colours; the name to the base layer
  // name, the word separator and "1".
  virtual void Reset();
  // The seven flags, and copies of the colours and the name (into the
  // existing objects, or new ones). Nothing for null.
  virtual void CopyFrom(const XLayerInfoObj* other);
  // False for null. True when a flag differs (tested in the order Enabled,
  // Printing, Dimmed, HasMultiLayerMasks, Preview, Visible, Expanded), a
  // colour differs (a missing colour equals only a missing one) or the names
  // differ (exactly; a missing name equals an empty one).
  virtual bool IsDifferent(const XLayerInfoObj* other) const;

  // The flags: getters answer the byte, setters store the byte handed.
  virtual uint8_t IsExpanded() const;
  virtual uint8_t IsEnabled() const;
  virtual uint8_t IsVisible() const;
  virtual uint8_t IsPreview() const;
  virtual uint8_t IsPrinting() const;
  virtual uint8_t IsDimmed() const;
  virtual uint8_t HasMultiLayerMasks() const;
  virtual void SetExpanded(uint8_t flag);
  virtual void SetEnabled(uint8_t flag);
  virtual void SetVisible(uint8_t flag);
  virtual void SetPreview(uint8_t flag);
  virtual void SetPrinting(uint8_t flag);
  virtual void SetDimmed(uint8_t flag);
  virtual void SetHasMultiLayerMasks(uint8_t flag);

  // The colour getters copy the held colour into the one handed (nothing for
  // null); the setters copy the one handed into the held colour.
  virtual void GetLiveColor(xColorObj* out) const;
  virtual void GetSelectionColor(xColorObj* out) const;
  virtual void GetSecondarySelectionColor(xColorObj* out) const;
  virtual void SetLiveColor(const xColorObj* colour);
  virtual void SetSelectionColor(const xColorObj* colour);
  virtual void SetSecondarySelectionColor(const xColorObj* colour);

  // Nothing for null; otherwise the name becomes a copy of it.
  virtual void SetName(const xCFStringHandler* name);
  // Nothing for null; the string is cleared first unless append is set, then
  // the name is appended.
  virtual void GetName(xCFStringHandler* out, bool append) const;

  // Fields, in order.
  uint8_t itsExpanded;
  uint8_t itsVisible;
  uint8_t itsPreview;
  uint8_t itsEnabled;
  uint8_t itsPrinting;
  uint8_t itsDimmed;
  uint8_t itsHasMultiLayerMasks;
  xColorObj* itsLiveColor = nullptr;                // owned
  xColorObj* itsSelectionColor = nullptr;           // owned
  xColorObj* itsSecondarySelectionColor = nullptr;  // owned
  xCFStringHandler* itsName = nullptr;              // owned
};
