/*
 * Holds a copied element inside the program and its Illustrator text for other programs. A copy
 * starts in XDoc::CopyCurveToClipboard, which clears the clipboard and prepares the used-colour
 * lists; PutScrap then fills the held copy and has WriteIllustratorClipboard pass the text to
 * PutData, which puts it on the desktop's clipboard or, without one, keeps it in
 * itsIllustratorData. GetData later fills the same member from the desktop, so a block it returned
 * must not be kept across calls.
 */
#include "document/Clipboard.h"

#include <cstring>
#include <limits>

#include "document/Doc.h"
#include "elements/Element.h"
#include "elements/ElementFactory.h"
#include "foundation/PtrArray.h"

SPIRELLE_REGISTER_CLASS(XClipboard, CClipboard)

namespace {

XClipboard* gApplicationClipboard = nullptr;

// The copy's tree numbers while it is held.
constexpr int32_t kHeldCellColumn = 1;
constexpr int32_t kHeldCellRow = 0;

}  // namespace

XClipboard* GetApplicationClipboard() { return gApplicationClipboard; }
void SetApplicationClipboard(XClipboard* clipboard) { gApplicationClipboard = clipboard; }

XElement* GetClipboardElement() {
  const auto shell = GetDocumentShellServices().GetClipboardElement;
  // An installed shell function has the last word: when it answers null, the application clipboard
  // is not asked.
  if (shell != nullptr) return shell();
  return gApplicationClipboard != nullptr ? gApplicationClipboard->GetHeldElement() : nullptr;
}

XClipboard::XClipboard() = default;

XClipboard::~XClipboard() {
  ReleaseCurve();
  DisposeBlock(itsIllustratorData);
  // Destroying some other clipboard leaves the registered one in place; the registered object
  // takes itself out, so the global does not dangle.
  if (gApplicationClipboard == this) gApplicationClipboard = nullptr;
}

void XClipboard::Clear() {
  DisposeBlock(itsIllustratorData);
  itsIllustratorData = nullptr;
  CClipboard::Clear();
  ReleaseCurve();
}

bool XClipboard::HeldHadSecondAncestor() const {
  return itsHeldCopy != nullptr && itsHeldCopy->itsAncestor2 != nullptr;
}

void XClipboard::PutScrap(uint32_t flavor, const char* name, const void* data, int32_t length) {
  if (flavor != kFlavorCurve) {
    PutData(flavor, name, data, length);
    return;
  }
  // Under this flavour data is the element itself and not bytes, so length goes unread;
  // CopyCurveToClipboard passes 0.
  auto* element = static_cast<XElement*>(const_cast<void*>(data));
  if (element == nullptr) return;
  if (itsHeldCopy == nullptr) itsHeldCopy = CreateElementOfSameClass(element);
  if (itsHeldCopy != nullptr) {
    itsHeldCopy->CopyParametersFrom(element, 3);
    itsHeldCopy->CopyExpandedFrom(element);
    itsHeldCopy->CellColumn = kHeldCellColumn;
    itsHeldCopy->CellRow = kHeldCellRow;
    // The marker of a second ancestor: the copy itself, a real element, so
    // that nothing can follow it out of the copy; it is never followed.
    itsHeldCopy->itsAncestor2 = element->itsAncestor2 != nullptr ? itsHeldCopy : nullptr;
  }
  WriteIllustratorClipboard(element);
}

void XClipboard::ReleaseCurve() {
  if (itsHeldCopy == nullptr) return;
  XElement* copy = itsHeldCopy;
  // Forgotten before the teardown starts, so GetHeldElement cannot hand out a copy that is half
  // taken apart.
  itsHeldCopy = nullptr;
  copy->itsAncestor2 = nullptr;  // the marker goes first
  copy->DeleteSetkas();
  copy->DeleteDependantsList();
  copy->ClearLinks();
  delete copy;
}

void XClipboard::WriteIllustratorClipboard(XElement* element) {
  const auto write = GetDocumentFileServices().WriteIllustratorClipboard;
  if (element == nullptr || write == nullptr) return;
  SizedBlock text = write(element);
  if (text == nullptr) return;
  try {
    const int64_t size = GetBlockSize(text);
    // The size is compared in 64 bits before it is narrowed: int32_t ends at 2147483647.
    if (size > std::numeric_limits<int32_t>::max()) ThrowIfError(kOutOfMemoryError);
    PutData(kFlavorIllustrator, "", text, int32_t(size));
  } catch (...) {
    DisposeBlock(text);
    throw;
  }
  DisposeBlock(text);
}

void XClipboard::PutData(uint32_t flavor, const char* name, const void* data, int32_t length) {
  if (HasDesktopClipboard()) {
    CClipboard::PutData(flavor, name, data, length);
    return;
  }
  // No desktop clipboard: the artwork paste still reads the text put last.
  if (flavor != kFlavorIllustrator || data == nullptr) return;
  // The new block is made before the old one goes, so running out of memory leaves the text kept
  // so far. A negative length gives an empty block.
  SizedBlock copy = NewBlock(length > 0 ? length : 0);
  if (copy == nullptr) ThrowIfError(kOutOfMemoryError);
  if (length > 0) std::memcpy(copy, data, static_cast<size_t>(length));
  DisposeBlock(itsIllustratorData);
  itsIllustratorData = copy;
}

SizedBlock XClipboard::GetData(ClipboardFlavor flavor) {
  if (flavor != kFlavorIllustrator) return nullptr;
  if (HasDesktopClipboard()) {
    // Another program may have put artwork since: the desktop's text holds.
    if (!CClipboard::GetData(flavor, "", &itsIllustratorData)) {
      // A failed read drops the text of an earlier one; returning it would pass off old artwork as
      // current.
      DisposeBlock(itsIllustratorData);
      itsIllustratorData = nullptr;
    }
  }
  return itsIllustratorData;
}

void XDoc::CopyCurveToClipboard() {
  XClipboard* clipboard = GetApplicationClipboard();
  XElement* element = itsSelection != nullptr ? itsSelection->GetItem(1) : nullptr;
  // Tested before Clear, so a refused copy leaves what the clipboard holds.
  if (clipboard == nullptr || element == nullptr || element->IsContainer()) return;
  clipboard->Clear();
  // The clipboard text defines only the element's own gradients.
  ResetUsedColorLists();
  try {
    element->CollectGradientsFromHere(itsUsedGradients, true);
    clipboard->PutScrap(kFlavorCurve, "", element, 0);
  } catch (...) {
    DeleteUsedColorLists();
    throw;
  }
  DeleteUsedColorLists();
}

void XDoc::PasteIllustratorClipboard() {
  const auto paste = GetDocumentFileServices().PasteIllustratorClipboard;
  if (paste != nullptr) paste(this);
}
