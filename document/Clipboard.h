// The application clipboard: the program's private copy of a copied element
// ('CURV', never handed to the system clipboard) and the Illustrator
// clipboard text of it ('AICB') that other programs paste as artwork.
//
// It is the application's framework clipboard (made at start-up as
// gClipboard): the 'AICB' text goes onto the desktop's clipboard as its one
// flavour, while the 'CURV' copy stays inside the program.
#pragma once

#include <cstdint>

#include "foundation/Errors.h"
#include "foundation/MemBlock.h"
#include "framework/Clipboard.h"

class XElement;

// Clipboard flavours (four-character codes).
using ClipboardFlavor = uint32_t;
inline constexpr ClipboardFlavor kFlavorCurve = MakeFourCharCode("CURV");
inline constexpr ClipboardFlavor kFlavorIllustrator = MakeFourCharCode("AICB");

class XClipboard : public CClipboard {
  SPIRELLE_CLASS_INFO
 public:
  XClipboard();
  ~XClipboard() override;
  XClipboard(const XClipboard&) = delete;
  XClipboard& operator=(const XClipboard&) = delete;

  // The desktop's clipboard is cleared (taken, offering nothing), then
  // nothing is held.
  void Clear() override;
  // 'CURV': the element is copied into the held copy (made of exactly its
  // class when nothing is held), then its Illustrator text is put; nothing
  // for a null element. Any other flavour: PutData with the same arguments.
  void PutScrap(uint32_t flavor, const char* name, const void* data, int32_t length) override;
  virtual void ReleaseCurve();
  // Puts the element's Illustrator text on the desktop's clipboard under
  // 'AICB' (throws what CClipboard::PutData throws; -108 when the text is
  // too large for it).
  virtual void WriteIllustratorClipboard(XElement* element);

  // The data under a flavour (the block is the clipboard's, valid until the
  // next call; null when none). 'AICB' is read from the desktop's clipboard,
  // whoever put it there; without a desktop clipboard, the text last put.
  using CClipboard::GetData;
  SizedBlock GetData(ClipboardFlavor flavor);
  XElement* GetHeldElement() const { return itsHeldCopy; }
  // True when the held copy's source hung from a second element.
  bool HeldHadSecondAncestor() const;

  using CClipboard::PutData;
  // Writes the bytes under the flavour on the desktop's clipboard; without
  // one, 'AICB' text is kept here (-108 when out of memory).
  void PutData(uint32_t flavor, const char* name, const void* data, int32_t length) override;

 private:
  XElement* itsHeldCopy = nullptr;  // owned
  SizedBlock itsIllustratorData = nullptr;  // owned: the 'AICB' text kept or last read
};

// The application's clipboard (made at start-up; null before).
XClipboard* GetApplicationClipboard();
void SetApplicationClipboard(XClipboard* clipboard);
// The element the paste command copies: the shell's when it installs one
// (DocumentShellServices::GetClipboardElement), else the application
// clipboard's held copy; null when nothing is held.
XElement* GetClipboardElement();
