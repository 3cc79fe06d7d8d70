// The application clipboard: the program's private copy of a copied element
// ('CURV', never handed to the system clipboard) and the Illustrator
// clipboard text of it ('AICB') that other programs paste as artwork.
//
// The framework clipboard over the desktop's clipboard is not built yet:
// until it is, the 'AICB' text is kept here, where the document's artwork
// paste reads it, and PutData is where it will be handed to the system.
#pragma once

#include <cstdint>

#include "foundation/Errors.h"
#include "foundation/MemBlock.h"

class XElement;

// Clipboard flavours (four-character codes).
using ClipboardFlavor = int32_t;
inline constexpr ClipboardFlavor kFlavorCurve = MakeFourCharCode("CURV");
inline constexpr ClipboardFlavor kFlavorIllustrator = MakeFourCharCode("AICB");

class XClipboard {
 public:
  XClipboard();
  virtual ~XClipboard();
  XClipboard(const XClipboard&) = delete;
  XClipboard& operator=(const XClipboard&) = delete;

  // Nothing held and no data afterwards.
  virtual void Clear();
  // 'CURV': the element is copied into the held copy (made of exactly its
  // class when nothing is held), then its Illustrator text is put; nothing
  // for a null element. Any other flavour: PutData.
  virtual void PutScrap(ClipboardFlavor flavor, const char* name, const void* data, int64_t length);
  virtual void ReleaseCurve();
  virtual void WriteIllustratorClipboard(XElement* element);

  // The data under a flavour (the block is the clipboard's; null when none).
  SizedBlock GetData(ClipboardFlavor flavor) const;
  XElement* GetHeldElement() const { return itsHeldCopy; }
  // True when the held copy's source hung from a second element.
  bool HeldHadSecondAncestor() const;

 protected:
  // Keeps a copy of the bytes under the flavour (-108 when out of memory).
  // The hand-over to the desktop's clipboard comes with the framework
  // clipboard.
  virtual ErrorCode PutData(ClipboardFlavor flavor, const char* name, const void* data, int64_t length);

 private:
  XElement* itsHeldCopy = nullptr;  // owned
  SizedBlock itsIllustratorData = nullptr;  // owned: the 'AICB' text
};

// The application's clipboard (made at start-up; null before).
XClipboard* GetApplicationClipboard();
void SetApplicationClipboard(XClipboard* clipboard);
// The element the paste command copies: the shell's when it installs one
// (DocumentShellServices::GetClipboardElement), else the application
// clipboard's held copy; null when nothing is held.
XElement* GetClipboardElement();
