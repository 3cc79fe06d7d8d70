// XTabGlobCoord: the global coordinates tab of the element inspector: the
// element's real transform (shift, scale, skew, rotation), its global
// centre, and for cuts the tile set's size.
#pragma once

#include <cstdint>

#include "document/InspectorFields.h"
#include "inspector/ElTab.h"

class XLiveText;
class XNoTitlePopupPane;
class XStringText;

// The centre-type pop-up's items: inherited, own.
enum : int32_t {
  kGlobCenterInheritedItem = 2201,
  kGlobCenterOwnItem = 2202,
};

class XTabGlobCoord : public XElTab {
  SPIRELLE_CLASS_INFO
 public:
  XTabGlobCoord(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h, int32_t v,
                   int32_t horizontalSizing, int32_t verticalSizing);
  ~XTabGlobCoord() override;

  virtual void ShowValues(XElement* element);
  virtual bool ApplyValues(XElement* element);

  XLiveText* GetField(InspectorField field) const;

  XLiveText* itsSetWidthText = nullptr;
  XLiveText* itsSetHeightText = nullptr;
  XLiveText* itsRealRastXText = nullptr;
  XLiveText* itsRealRastYText = nullptr;
  XLiveText* itsRealSkewXText = nullptr;
  XLiveText* itsRealSkewYText = nullptr;
  XLiveText* itsRealPovorotGradText = nullptr;
  XLiveText* itsRealSdvXText = nullptr;
  XLiveText* itsRealSdvYText = nullptr;
  XLiveText* itsGlobCenterXText = nullptr;
  XLiveText* itsGlobCenterYText = nullptr;
  XStringText* itsGlobCenterXLabel = nullptr;
  XStringText* itsGlobCenterYLabel = nullptr;
  XNoTitlePopupPane* itsGlobCenterTypePopup = nullptr;
};
