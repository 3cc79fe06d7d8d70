// XSeStringTable: the setka list of the element inspector, the rows of the
// inspector's setka copies in a scrolled panorama beside the setka tabs.
// Its owner (the inspector) keeps the copies and the current one; the rows'
// drawing, clicks, renaming and drags come with the setka list's own work
// (until then it draws an empty list).
#pragma once

#include <cstdint>

#include "framework/Panorama.h"

class XElemDialoging;

// The drag type of one dragged setka (its identity and the process's),
// acted on only inside this program.
inline constexpr const char* kSetkaDragType = "com.morvanta.spirelle.gsetka";

class XSeStringTable : public CPanorama {
  SPIRELLE_CLASS_INFO
 public:
  XSeStringTable(CView* enclosure, XElemDialoging* owner, int32_t width, int32_t height);
  ~XSeStringTable() override;

  // Hides the inline name field of a setka being renamed.
  virtual void HideNameField();

  XElemDialoging* GetOwner() const { return itsOwner; }

 protected:
  XElemDialoging* itsOwner;  // not owned
};
