#pragma once
// XUndoObject: one step of a document's undo or redo stack. A record holds
// no command to replay: it holds what exchanges the document between its
// state before and after the step (a saved copy of an element, a copy of a
// paint or of the page set-up, an element's former place in four extra
// values) and the kind that picks the document's handler. Most handlers are
// symmetric: taking a step back exchanges the saved state with the live one,
// so that the record then holds what redoing it needs.
//
// Steps that touch many elements push member records and then one head
// record; only the head is dispatched, and its handler works through the
// members directly beneath it.
#include <cstdint>

#include "foundation/ClassInfo.h"

class XDocSetup;
class XElement;
class xCFStringHandler;
class xGradient_or_xColor;

// The kinds of undo steps (the table of the document's undo handlers).
using UndoKind = int32_t;
inline constexpr UndoKind kUndoParameters = 1;         // parameters only
inline constexpr UndoKind kUndoSetAncestor = 2;
inline constexpr UndoKind kUndoSetAncestor2 = 3;
inline constexpr UndoKind kUndoSetDirective = 4;
inline constexpr UndoKind kUndoElementCreated = 5;     // becomes 6 when undone
inline constexpr UndoKind kUndoElementDeleted = 6;     // becomes 5 when undone
inline constexpr UndoKind kUndoDrawingOrder = 7;
inline constexpr UndoKind kUndoSetkaExpansion = 8;
inline constexpr UndoKind kUndoLayerMember = 9;        // member
inline constexpr UndoKind kUndoContainerMember = 10;   // member
inline constexpr UndoKind kUndoJoinedUndone = 11;      // member
inline constexpr UndoKind kUndoJoinedDeleted = 12;     // member
inline constexpr UndoKind kUndoSwapAncestors = 13;
inline constexpr UndoKind kUndoStackToFirst = 14;      // 14 to 17: stacking operations 1 to 4
inline constexpr UndoKind kUndoStackUp = 15;
inline constexpr UndoKind kUndoStackDown = 16;
inline constexpr UndoKind kUndoStackToLast = 17;
inline constexpr UndoKind kUndoDuplicate = 18;
inline constexpr UndoKind kUndoNewLayer = 19;
inline constexpr UndoKind kUndoLayerOptions = 20;
inline constexpr UndoKind kUndoLayerOrder = 21;
inline constexpr UndoKind kUndoLayerDeleted = 22;
inline constexpr UndoKind kUndoImport = 23;
inline constexpr UndoKind kUndoReleased = 24;
inline constexpr UndoKind kUndoLayersMerged = 25;
inline constexpr UndoKind kUndoPageSetup = 26;
inline constexpr UndoKind kUndoParametersWithLinks = 27;
inline constexpr UndoKind kUndoContainerMade = 28;
inline constexpr UndoKind kUndoWrappedInFrame = 29;
inline constexpr UndoKind kUndoRemovedFromLayer = 30;
inline constexpr UndoKind kUndoRecordsInserted = 31;
inline constexpr UndoKind kUndoSplit = 36;
inline constexpr UndoKind kUndoJoin = 37;
inline constexpr UndoKind kUndoPaintReplaced = 38;     // member
// 39 to 42 (image exception, clipping mask, key object, image reference)
// are named with the operations that record them (Doc.h).
inline constexpr UndoKind kUndoSwatchAdded = 1001;
inline constexpr UndoKind kUndoColorAdded = 1002;
inline constexpr UndoKind kUndoSwatchDeleted = 1003;
inline constexpr UndoKind kUndoSwatchMember = 1004;    // member
inline constexpr UndoKind kUndoColorsReplaced = 1005;
inline constexpr UndoKind kUndoSwatchesRemoved = 1006;
inline constexpr UndoKind kUndoSwatchMoved = 1007;
inline constexpr UndoKind kUndoSwatchValue = 1008;

// Member kinds: done or taken back only through the head above them.
bool IsUndoMemberKind(UndoKind kind);
// Kinds whose saved state is a copy with links (copy mode 1); every other
// kind keeps the parameters only (mode 7).
bool UndoKindCopiesLinks(UndoKind kind);

// The texts of undo step names: list 2022 for document and element steps,
// 2412 for swatch steps; list 128 items 3 and 4 start the menu titles.
inline constexpr int32_t kUndoStepNames = 2022;
inline constexpr int32_t kSwatchStepNames = 2412;
inline constexpr int32_t kUndoMenuTitles = 128;
inline constexpr int32_t kUndoMenuTitleItem = 3;
inline constexpr int32_t kRedoMenuTitleItem = 4;

// A new element of exactly the element's class, for saved states: a layer
// is a layer, every other class comes from the element factory. Null when
// the class cannot be made.
XElement* NewElementOfSameClass(const XElement* element);

class XUndoObject {
  SPIRELLE_ROOT_CLASS_INFO
 public:
  // Every field zero or null.
  XUndoObject();
  // ClearSavedState, then the name.
  virtual ~XUndoObject();
  XUndoObject(const XUndoObject&) = delete;
  XUndoObject& operator=(const XUndoObject&) = delete;

  // The saved copy is emptied (setkas, dependants list, links: no other
  // element is touched) and deleted; the set-up and paint copies are
  // deleted.
  virtual void ClearSavedState();
  // Clears the saved state; with a state element a saved copy of its class,
  // marked as an undo copy, takes a copy of it (with links for the kinds
  // that keep them, else parameters only); with a set-up or a paint, copies
  // of them; then the kind, the element, the extras and the name (list,
  // item).
  virtual void Init(const XElement* state, const xGradient_or_xColor* paint, const XDocSetup* setup, UndoKind kind,
                    XElement* element, int64_t extra1, int64_t extra2, int64_t extra3, int64_t extra4,
                    int32_t nameList, int32_t nameItem);
  // The live element (the record's element) and the saved copy exchange
  // their states through a temporary of the same class. Nothing when either
  // is missing.
  virtual void SwapSavedState();
  // The saved copy takes the element's state; nothing when either is
  // missing.
  virtual void SaveStateFrom();
  // The element takes the saved state; nothing when either is missing.
  virtual void RestoreStateTo();
  // A copy with links of the element (the saved copy made when missing).
  // Without an element the copy-with-links flag is only cleared.
  virtual void SaveElementState(const XElement* element);
  // The saved copy's parameters, links and place go to an element that
  // stands in for the one the copy was taken of (see the .cpp). Nothing
  // without a saved copy or an element.
  virtual void RestoreElementLinks(XElement* element);

  // The extras as 32-bit integers and as elements.
  int32_t GetExtraInt(int32_t which) const { return static_cast<int32_t>(itsExtra[which - 1]); }
  void SetExtraInt(int32_t which, int32_t value) { itsExtra[which - 1] = value; }
  XElement* GetExtraElement(int32_t which) const;
  void SetExtraElement(int32_t which, const XElement* element);

  // Fields, in order.
  XElement* itsSavedCopy = nullptr;  // owned; an undo copy, never in a layer
  int32_t itsCopyWithLinks = 0;      // 1: copy mode 1 / restore 2; 0: mode 7 / restore 8
  XDocSetup* itsSetupCopy = nullptr;           // owned
  xGradient_or_xColor* itsPaintCopy = nullptr;  // owned
  UndoKind itsKind = 0;
  XElement* itsElement = nullptr;  // not owned
  int64_t itsExtra[4] = {0, 0, 0, 0};
  xCFStringHandler* itsName = nullptr;  // owned

 private:
  int32_t CopyMode() const;
  int32_t RestoreMode() const;
};
