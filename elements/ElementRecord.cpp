/*
 * Moves an element's state into and out of a transfer record, and settles links that a record
 * gives as numbers rather than pointers. A record is reset to defaults before use, then filled by
 * a reader or by FillElementRecord, and SetFromElementRecord copies it into an element. Links
 * given by number wait in an ElementLinkNumbers object until ResolveLinkNumber brings the matching
 * element; ClearLinkPointers drops those that are left. The waiting objects come from the pool or,
 * while a LinkNumbersRoom::Use is in force on the thread, from a room that gives its blocks back
 * in one go.
 */
#include "elements/ElementRecord.h"
#include "elements/ListRowsStamp.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>

#include "colour/ColorObj.h"
#include "colour/Paint.h"
#include "colour/PaintStyle.h"
#include "elements/Base.h"
#include "elements/Element.h"
#include "elements/ElementAngles.h"
#include "elements/ElementDifference.h"
#include "elements/ElementWalks.h"
#include "elements/ImageRef.h"
#include "elements/Setka.h"
#include "foundation/AddressSanitizer.h"
#include "foundation/PooledBlocks.h"
#include "foundation/PtrArray.h"

// Lets a smart pointer to a base path release it through DeleteCustomBasePath instead of a plain
// delete.
void CustomBasePathDeleter::operator()(XCustomBasePath* path) const { DeleteCustomBasePath(path); }

// The special members are defaulted here because destroying or moving the owned pen needs its full
// type, which the headers above supply.
ElementTransferRecord::ElementTransferRecord() = default;
ElementTransferRecord::~ElementTransferRecord() = default;
ElementTransferRecord::ElementTransferRecord(ElementTransferRecord&&) noexcept = default;
ElementTransferRecord& ElementTransferRecord::operator=(ElementTransferRecord&&) noexcept = default;

namespace {

// Built on the first call and never changed afterwards, so one copy can serve as the source for
// every reset. The language makes the first construction thread-safe.
const ElementRecordFields& DefaultRecordFields() {
  static const ElementRecordFields kDefaults{};
  return kDefaults;
}

// Compares the bit patterns, not the values: 0.0 and -0.0 are equal under == but differ here in
// the sign bit, and a NaN matches a NaN with the same bits. A value that passes is therefore an
// exact copy of the default.
bool SameBits(double a, double b) { return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b); }

// A paint as a new pen makes it: a grey black colour (no gradient, no spot,
// no names).
bool IsDefaultPaint(const xGradient_or_xColor* paint) {
  // A missing paint or colour is not a default one: a new pen has both, and a caller may go on to
  // treat the pen as replaceable by the default.
  if (paint == nullptr || paint->itsGradient != nullptr || paint->itsColor == nullptr) return false;
  const xColorObj& c = *paint->itsColor;
  // All four components must be zero, whatever the grey model makes of them, so a value left over
  // in one of them already makes the paint differ.
  return c.itsModel == kColorModelGray && c.itsIsSpot == 0 && SameBits(c.itsTint, 0) && SameBits(c.itsComponents[0], 0) &&
         SameBits(c.itsComponents[1], 0) && SameBits(c.itsComponents[2], 0) && SameBits(c.itsComponents[3], 0) &&
         c.itsSpotName == nullptr && c.itsSwatchName == nullptr;
}

// Every value field to its default, the lists emptied (keeping their room).
// A reader resets its record for every element it reads: the plain values,
// every field from IsClippingMask to the end of the fields, go as one block
// of bytes (the assignment copies them one by one, some 1,700 bytes). (The
// record's own members start past the fields' last whole word, so the
// block's few bytes of padding at the end hold none of them.)
void ResetRecordFields(ElementRecordFields* record) {
  // The links lie before the byte block copied below and are assigned one by one. What the record
  // owns beyond these fields is left to FreeElementTransferRecord.
  const ElementRecordFields& d = DefaultRecordFields();
  record->itsAncestor = d.itsAncestor;
  record->itsAncestor2 = d.itsAncestor2;
  record->itsDirective = d.itsDirective;
  record->itsNextDrawn = d.itsNextDrawn;
  record->itsGroupParent = d.itsGroupParent;
  record->itsImageExceptions.clear();
  record->itsImageReferences.clear();
  // Source and target have the same type, so one length fits both. A field added after
  // IsClippingMask must be plain data: a list or smart pointer there would have its bytes
  // overwritten without being freed. A field added before it needs its own line above.
  const auto* first = reinterpret_cast<const char*>(&d.IsClippingMask);
  const auto* end = reinterpret_cast<const char*>(&d) + sizeof(ElementRecordFields);
  std::memcpy(reinterpret_cast<char*>(&record->IsClippingMask), first, static_cast<size_t>(end - first));
}

}  // namespace

// Made once and never deleted, so the reference stays good even while other statics are being
// destroyed at exit. Apart from the thickness it is whatever the constructor makes.
const xPaintStyleObject& DefaultRecordPen() {
  static const xPaintStyleObject* const kDefaultPen = [] {
    auto* pen = new xPaintStyleObject();
    pen->itsThickness = 0.1;
    return pen;
  }();
  return *kDefaultPen;
}

// The plain fields are compared with the shared default pen, but the two paints with the fixed
// description in IsDefaultPaint. A change to what a new pen's paints look like must be made there
// too, and a new pen field needs a line here.
bool IsDefaultRecordPen(const xPaintStyleObject& pen) {
  const xPaintStyleObject& d = DefaultRecordPen();
  return SameBits(pen.itsFlatness, d.itsFlatness) && pen.itsFlag == d.itsFlag && pen.itsLineJoin == d.itsLineJoin &&
         pen.itsLineCap == d.itsLineCap && SameBits(pen.itsMiterLimit, d.itsMiterLimit) &&
         pen.itsOverprintStroke == d.itsOverprintStroke && pen.itsOverprintFill == d.itsOverprintFill &&
         pen.itsFillRule == d.itsFillRule && pen.itsPaintType == d.itsPaintType &&
         SameBits(pen.itsThickness, d.itsThickness) && IsDefaultPaint(pen.itsStrokePaint) &&
         IsDefaultPaint(pen.itsFillPaint);
}

// Leaves itsPaintStyle null, which saves making a pen for an element that may not need one.
// SetFromElementRecord then keeps the element's own pen, and FillElementRecord makes a pen when it
// finds none.
void InitElementTransferRecordWithoutPen(ElementTransferRecord* record) {
  if (record == nullptr) return;
  ResetRecordFields(record);
  FreeElementTransferRecord(record);
}

void InitElementTransferRecord(ElementTransferRecord* record) {
  if (record == nullptr) return;
  // In place: the value fields from one default copy (the lists keep their
  // room), what the record owns released.
  // The pen a record holds already is reused: the default pen copied into
  // it (the copy keeps its paint objects when neither side holds a
  // gradient) equals a new one field for field.
  ResetRecordFields(record);
  // The pen must be moved out before the next call, which would otherwise delete it along with
  // everything else the record owns.
  std::unique_ptr<xPaintStyleObject> pen = std::move(record->itsPaintStyle);
  FreeElementTransferRecord(record);
  // A pen with itsUnlockedCopies set is not reused: it is deleted when the new one takes its place
  // in the branch below.
  if (pen != nullptr && !pen->itsUnlockedCopies) {
    pen->CopyFrom(&DefaultRecordPen());
  } else {
    // Must give the same pen as DefaultRecordPen, thickness included, or IsDefaultRecordPen would
    // answer differently for a reused pen and a new one.
    pen = std::make_unique<xPaintStyleObject>();
    pen->itsThickness = 0.1;
  }
  record->itsPaintStyle = std::move(pen);
}

// Releases what the record owns and empties its lists, but leaves the plain values and the five
// single links as they are. The record stays usable, though without a pen, and a second call finds
// nothing more to release. The elements that the links point to are not touched.
void FreeElementTransferRecord(ElementTransferRecord* record) {
  if (record == nullptr) return;
  record->itsImageExceptions.clear();
  record->itsImageReferences.clear();
  record->itsPaintStyle.reset();
  record->itsBasePath.reset();
  record->CorrectionSpline_Original.reset();
  record->CorrectionSpline_PostLevels.reset();
  record->itsText.reset();
  record->itsFontName.reset();
  record->itsStripes.clear();
  record->Screen_CorrectionSpline.reset();
  record->itsDotTypes.clear();
}

// ---------------------------------------------------------------------------
// Where link numbers are kept.

namespace {

// Before each ElementLinkNumbers lies a header of 16 bytes (keeping the
// alignment of a new block) whose first word tells where its place came
// from, so that it is deleted the same way from wherever it came.
constexpr size_t kNumbersHeader = 16;
constexpr uint32_t kNumbersPooled = 0x504E4B4C;  // a block of its own from the pool
constexpr uint32_t kNumbersInRoom = 0x524E4B4C;  // a place in a LinkNumbersRoom
// A place in a room: the header and the numbers, 16-byte aligned.
constexpr size_t kNumbersPlace = (kNumbersHeader + sizeof(ElementLinkNumbers) + 15) / 16 * 16;
// A room's block: the largest the pool keeps.
constexpr size_t kNumbersRoomBlock = kDocumentBlockLargest;
// A fresh block must hold at least one place, since Take does not check again after getting one.
// The rounding goes up to the next multiple of 16: were the numbers 104 bytes, 16 + 104 + 15 is
// 135, which gives 8 whole units and a place of 128 bytes.
static_assert(kNumbersPlace <= kNumbersRoomBlock);

// The room in force on this thread, or null when new numbers come from the pool. Being per thread,
// it needs no lock, and a room set on one thread does not serve another.
thread_local LinkNumbersRoom* tNumbersRoom = nullptr;

}  // namespace

void* ElementLinkNumbers::operator new(std::size_t size) {
  char* place;
  uint32_t tag;
  // A room has places of one fixed size. A request of another size, as a derived class would make,
  // goes to the pool instead.
  if (tNumbersRoom != nullptr && size == sizeof(ElementLinkNumbers)) {
    place = static_cast<char*>(tNumbersRoom->Take());
    tag = kNumbersInRoom;
  } else {
    place = static_cast<char*>(PooledNew(size + kNumbersHeader));
    tag = kNumbersPooled;
  }
  // The tag is written before the object is constructed and lies outside it, so the constructor
  // cannot overwrite it. The caller gets the address 16 bytes further on.
  std::memcpy(place, &tag, sizeof tag);
  return place + kNumbersHeader;
}

// Goes by the tag in the header and not by tNumbersRoom, because another room or none may be in
// force by the time the object is deleted.
void ElementLinkNumbers::operator delete(void* block, std::size_t size) noexcept {
  if (block == nullptr) return;
  char* place = static_cast<char*>(block) - kNumbersHeader;
  uint32_t tag;
  std::memcpy(&tag, place, sizeof tag);
  // A place in a room is not handed out again; its memory is held until the room is destroyed. The
  // tag has to be read before the place is poisoned.
  if (tag == kNumbersInRoom) {
    // (Given back with the room; a use of it until then is reported.)
    SPIRELLE_POISON(place, kNumbersPlace);
    return;
  }
  // The pool must get back the address and size it gave out, so the header is counted in both.
  PooledDelete(place, size + kNumbersHeader);
}

// Gives back whole blocks without running any destructors, so every ElementLinkNumbers placed here
// must be deleted first: its own lists would otherwise leak and the element would keep a dangling
// pointer. Blocks are unpoisoned before they return to the pool, or their next user would be
// reported for touching them.
LinkNumbersRoom::~LinkNumbersRoom() {
  for (void* block : itsBlocks) {
    SPIRELLE_UNPOISON(block, kNumbersRoomBlock);
    PooledDelete(block, kNumbersRoomBlock);
  }
}

// Hands out places one after another from the current block. The result is raw memory; operator
// new writes the header into it.
void* LinkNumbersRoom::Take() {
  // A null itsNext means that no block has been taken yet. When the rest of a block is smaller
  // than a place, that rest stays unused and a new block is begun.
  if (itsNext == nullptr || static_cast<size_t>(itsEnd - itsNext) < kNumbersPlace) {
    itsBlocks.reserve(itsBlocks.size() + 1);  // (so that the block is never lost)
    char* block = static_cast<char*>(PooledNew(kNumbersRoomBlock));
    itsBlocks.push_back(block);
    itsNext = block;
    itsEnd = block + kNumbersRoomBlock;
  }
  char* place = itsNext;
  itsNext += kNumbersPlace;
  return place;
}

// Puts a room in force for the life of this object and remembers the one before it, so uses can be
// nested. They must end in the reverse order and on the same thread, or a room that is gone could
// be put back in force. A null room sends new numbers to the pool for that time.
LinkNumbersRoom::Use::Use(LinkNumbersRoom* room) : itsKept(tNumbersRoom) { tNumbersRoom = room; }

LinkNumbersRoom::Use::~Use() { tNumbersRoom = itsKept; }

// ---------------------------------------------------------------------------
// Link numbers of an element read from a record.

namespace {

// Tells whether anything still waits. Zero is a valid number, so a single link waits from 0
// upwards and -1 means none. In the lists a null element marks a waiting entry, because its number
// is not cleared when it is resolved.
bool HasPendingNumbers(const ElementLinkNumbers& n) {
  if (n.itsAncestor >= 0 || n.itsAncestor2 >= 0 || n.itsDirective >= 0 || n.itsNextDrawn >= 0 ||
      n.itsGroupParent >= 0) {
    return true;
  }
  for (const auto& e : n.itsImageExceptions) {
    if (e.element == nullptr) return true;
  }
  for (const auto& r : n.itsImageReferences) {
    if (r.element == nullptr) return true;
  }
  return false;
}

// The element's image exceptions: the known entries of the record in the
// record's order, then whatever else the list holds.
void RebuildImageExceptions(XElement* e) {
  // Needs itsLinkNumbers to be set. Say the record lists A, B and C with B still unknown: the list
  // is first built as A, C. When B is resolved the entries give A, B, C, the old list adds nothing
  // new, and B lands in its proper place rather than at the end.
  std::vector<XElement*> items;
  for (const auto& entry : e->itsLinkNumbers->itsImageExceptions) {
    if (entry.element != nullptr && std::find(items.begin(), items.end(), entry.element) == items.end()) {
      items.push_back(entry.element);
    }
  }
  if (e->itsImageExceptions != nullptr) {
    // CPtrArray counts from 1, so the last index is GetCount() itself.
    for (int32_t i = 1; i <= e->itsImageExceptions->GetCount(); ++i) {
      XElement* x = e->itsImageExceptions->GetItem(i);
      if (x != nullptr && std::find(items.begin(), items.end(), x) == items.end()) items.push_back(x);
    }
  }
  // The old list can go now because its elements have been gathered in items. With nothing to
  // hold, the pointer stays null instead of pointing to an empty list.
  delete e->itsImageExceptions;
  e->itsImageExceptions = nullptr;
  if (items.empty()) return;
  e->itsImageExceptions = new CPtrArray<XElement>(10, true);
  for (XElement* x : items) e->itsImageExceptions->Append(x);
}

// Works as RebuildImageExceptions does, but an entry is the pair of element and reference number.
// The same element may therefore appear twice with numbers 1 and 2, while a second entry with
// number 1 is dropped.
void RebuildImageReferences(XElement* e) {
  std::vector<std::pair<XElement*, int32_t>> pairs;
  auto add = [&](XElement* x, int32_t number) {
    const std::pair<XElement*, int32_t> pair(x, number);
    if (x != nullptr && std::find(pairs.begin(), pairs.end(), pair) == pairs.end()) pairs.push_back(pair);
  };
  for (const auto& entry : e->itsLinkNumbers->itsImageReferences) add(entry.element, entry.referenceNumber);
  if (e->itsImageReferences != nullptr) {
    for (int32_t i = 1; i <= e->itsImageReferences->GetCount(); ++i) {
      const XImageReference* r = e->itsImageReferences->GetItem(i);
      if (r != nullptr) add(r->element, r->number);
    }
    // The pairs hold copies of the element and number, so nothing reads the old reference objects
    // after this point.
    e->itsImageReferences->DeleteAll();
    delete e->itsImageReferences;
    e->itsImageReferences = nullptr;
  }
  if (pairs.empty()) return;
  e->itsImageReferences = new CPtrArray<XImageReference>(10, true);
  for (const auto& [x, number] : pairs) AppendImageReference(e->itsImageReferences, x, number);
}

// A link of the record: the element when it is given, else its number is
// kept aside.
XElement* TakeLink(const ElementRecordLink& link, int64_t* number, bool* pending) {
  // A given element wins and its number is ignored. With neither an element nor a number from 0
  // upwards there is no link, and the outputs stay as they were. The flag is only ever raised, so
  // one flag can gather the answer over several calls.
  if (link.element == nullptr && link.number >= 0) {
    *number = link.number;
    *pending = true;
  }
  return link.element;
}

}  // namespace

// Called with a number and the element it stands for; whatever waits for that number here is
// settled. One number may fill several links in the same call. A repeated call finds nothing
// waiting for it and changes no link of this element.
void XElement::ResolveLinkNumber(int64_t number, XElement* element) {
  if (element == nullptr || number < 0) return;
  // Done before the test of itsLinkNumbers, since a setka may wait for its host even when this
  // element waits for nothing.
  if (itsSetkas != nullptr) {
    for (int32_t i = 1; i <= itsSetkas->GetCount(); ++i) {
      itsSetkas->GetItem(i)->ResolveHostNumber(number, element);
    }
  }
  if (itsLinkNumbers == nullptr) return;
  ElementLinkNumbers& n = *itsLinkNumbers;
  // A base that would lead back to this element closes a loop that no
  // evaluation could end (a damaged or crafted file): that link loads as no
  // link, as a number that names no record does. Whichever link of the loop
  // is resolved last is the one left out.
  const bool closesLoop = (n.itsAncestor == number || n.itsAncestor2 == number || n.itsDirective == number) &&
                          BasesReach(element, this);
  // The number is cleared even when the link is refused for closing a loop; otherwise the element
  // would count as waiting until ClearLinkPointers. The test for a loop was made above, while the
  // stored numbers were still there to compare.
  if (n.itsAncestor == number) {
    n.itsAncestor = -1;
    if (!closesLoop) {
      itsAncestor = element;
      SetSupervisor(element);
      // The ancestor keeps a list of the elements that depend on it, made when the first one
      // arrives. This element goes to the front, and only if it is not there already.
      if (element->itsDependants == nullptr) element->itsDependants = new CPtrArray<XElement>(10, true);
      if (!element->itsDependants->Contains(this)) element->itsDependants->InsertAt(this, 1);
      NoteListRowsChanged();
    }
  }
  auto resolveBase = [&](int64_t* stored, XElement** link) {
    if (*stored != number) return;
    *stored = -1;
    if (!closesLoop) *link = element;
  };
  resolveBase(&n.itsAncestor2, &itsAncestor2);
  resolveBase(&n.itsDirective, &itsDirective);
  // The drawing chain and the group tree must end too: a link along which
  // this element would be reached again stays empty. (The walks along one
  // link end on a loop, but the loops over a group's members would not.)
  auto resolveChain = [&](int64_t* stored, XElement* XElement::*link) {
    if (*stored != number) return;
    *stored = -1;
    // The walk goes on while the element met is not this one, so a result other than null means
    // this element was reached. If A's next drawn is already B and B now waits for A, the walk
    // from A meets B, and B's link stays empty.
    const bool loops = WalkLink(element, link, [&](const XElement* x) { return x != this; }) != nullptr;
    if (!loops) this->*link = element;
    NoteListRowsChanged();
  };
  resolveChain(&n.itsNextDrawn, &XElement::itsNextDrawn);
  resolveChain(&n.itsGroupParent, &XElement::itsGroupParent);
  bool exceptions = false;
  // A resolved entry stays among the numbers, because the rebuild takes the order of the list from
  // there. Several entries may share a number, so the search does not stop at the first, and the
  // list is rebuilt once after them all.
  for (auto& entry : n.itsImageExceptions) {
    if (entry.element != nullptr || entry.number != number) continue;
    entry.element = element;
    exceptions = true;
  }
  if (exceptions) RebuildImageExceptions(this);
  bool references = false;
  for (auto& entry : n.itsImageReferences) {
    if (entry.element != nullptr || entry.number != number) continue;
    entry.element = element;
    references = true;
  }
  if (references) RebuildImageReferences(this);
  // Must come last: n refers to the object deleted here. Freeing it as soon as nothing waits lets
  // later calls return early.
  if (!HasPendingNumbers(n)) {
    delete itsLinkNumbers;
    itsLinkNumbers = nullptr;
  }
}

// Despite the plural in the name, links that are already set stay set; only the waiting numbers
// go. To be called once every known element has been offered to ResolveLinkNumber, and before the
// room that may hold the numbers is destroyed.
void XElement::ClearLinkPointers() {
  // The links whose numbers named no element were never set: dropping the
  // numbers leaves them empty for good.
  delete itsLinkNumbers;
  itsLinkNumbers = nullptr;
}

// ---------------------------------------------------------------------------
// From and to a record.

void XElement::SetFromElementRecord(const ElementTransferRecord* r) {
  if (r == nullptr) return;
  // Numbers left from an earlier record would be matched against the wrong elements, so they go
  // before the new ones are read.
  delete itsLinkNumbers;
  itsLinkNumbers = nullptr;
  // Owned locally at first, so that it is freed on leaving unless something turns out to wait. The
  // memory comes from the room in force, if there is one.
  auto numbers = std::make_unique<ElementLinkNumbers>();
  bool pending = false;
  itsAncestor = TakeLink(r->itsAncestor, &numbers->itsAncestor, &pending);
  // For an ancestor known only by number this passes null; ResolveLinkNumber sets the supervisor
  // when the element arrives.
  SetSupervisor(itsAncestor);
  itsAncestor2 = TakeLink(r->itsAncestor2, &numbers->itsAncestor2, &pending);
  itsDirective = TakeLink(r->itsDirective, &numbers->itsDirective, &pending);
  itsNextDrawn = TakeLink(r->itsNextDrawn, &numbers->itsNextDrawn, &pending);
  itsGroupParent = TakeLink(r->itsGroupParent, &numbers->itsGroupParent, &pending);
  NoteListRowsChanged();
  for (const ElementRecordLink& link : r->itsImageExceptions) {
    if (link.IsNone()) continue;
    if (link.element == nullptr) pending = true;
    // Known entries are kept as well, to hold their place in the order. Their number is -1, which
    // ResolveLinkNumber turns away at its start, so they cannot be matched again.
    numbers->itsImageExceptions.push_back({link.element != nullptr ? -1 : link.number, link.element});
  }
  for (const ElementRecordImageReference& ref : r->itsImageReferences) {
    if (ref.element.IsNone()) continue;
    if (ref.element.element == nullptr) pending = true;
    numbers->itsImageReferences.push_back(
        {ref.element.element != nullptr ? -1 : ref.element.number, ref.number, ref.element.element});
  }
  // New lists with the entries that are elements already.
  delete itsImageExceptions;
  // The old lists are dropped before the rebuild, which would otherwise carry their entries over
  // after those of the record.
  itsImageExceptions = nullptr;
  if (itsImageReferences != nullptr) {
    itsImageReferences->DeleteAll();
    delete itsImageReferences;
    itsImageReferences = nullptr;
  }
  // Lent for the two rebuilds, which read the entries through this pointer while the unique_ptr
  // still owns them. It is set back to null so that the element does not keep a pointer to numbers
  // about to be freed.
  itsLinkNumbers = numbers.get();
  RebuildImageExceptions(this);
  RebuildImageReferences(this);
  itsLinkNumbers = nullptr;
  // From here the element owns the numbers, and ResolveLinkNumber or ClearLinkPointers deletes
  // them.
  if (pending) itsLinkNumbers = numbers.release();

  IsClippingMask = r->IsClippingMask;
  IsKeyObject = r->IsKeyObject;
  Expanded = r->Expanded;
  NoteListRowsChanged();
  TypeC = r->TypeC;

  Width = r->Width;
  originalWidth = r->originalWidth;
  IsOriginalWidth = r->IsOriginalWidth;
  Height = r->Height;
  originalHeight = r->originalHeight;
  IsOriginalHeight = r->IsOriginalHeight;
  IsHeight = r->IsHeight;
  CenterX = r->CenterX;
  originalCenterX = r->originalCenterX;
  IsOriginalCenterX = r->IsOriginalCenterX;
  CenterY = r->CenterY;
  originalCenterY = r->originalCenterY;
  IsOriginalCenterY = r->IsOriginalCenterY;
  RotationGrad = r->RotationGrad;
  StartX = r->StartX;
  StartY = r->StartY;
  EndX = r->EndX;
  EndY = r->EndY;
  RBegin = r->RBegin;
  REnd = r->REnd;
  RPower = r->RPower;
  RoundCorners_Has = r->RoundCorners_Has;
  RoundCorners_AllSame = r->RoundCorners_AllSame;
  RoundCorners_TL_Type = r->RoundCorners_TL_Type;
  RoundCorners_TL_Width = r->RoundCorners_TL_Width;
  RoundCorners_TL_Height = r->RoundCorners_TL_Height;
  RoundCorners_TL_Comp = r->RoundCorners_TL_Comp;
  RoundCorners_TL_Angle = r->RoundCorners_TL_Angle;
  RoundCorners_TR_Type = r->RoundCorners_TR_Type;
  RoundCorners_TR_Width = r->RoundCorners_TR_Width;
  RoundCorners_TR_Height = r->RoundCorners_TR_Height;
  RoundCorners_TR_Comp = r->RoundCorners_TR_Comp;
  RoundCorners_TR_Angle = r->RoundCorners_TR_Angle;
  RoundCorners_BR_Type = r->RoundCorners_BR_Type;
  RoundCorners_BR_Width = r->RoundCorners_BR_Width;
  RoundCorners_BR_Height = r->RoundCorners_BR_Height;
  RoundCorners_BR_Comp = r->RoundCorners_BR_Comp;
  RoundCorners_BR_Angle = r->RoundCorners_BR_Angle;
  RoundCorners_BL_Type = r->RoundCorners_BL_Type;
  RoundCorners_BL_Width = r->RoundCorners_BL_Width;
  RoundCorners_BL_Height = r->RoundCorners_BL_Height;
  RoundCorners_BL_Comp = r->RoundCorners_BL_Comp;
  RoundCorners_BL_Angle = r->RoundCorners_BL_Angle;
  SquareCorners_Linear = r->SquareCorners_Linear;
  OffsetBase1 = r->OffsetBase1;
  OffsetBase1Type = r->OffsetBase1Type;
  OffsetBase2 = r->OffsetBase2;
  OffsetBase2Type = r->OffsetBase2Type;
  IsOffsetBase2 = r->IsOffsetBase2;
  PhasaGrad = r->PhasaGrad;
  Freq = r->Freq;
  Ratio = r->Ratio;
  PovorotGrad = r->PovorotGrad;
  RastX = r->RastX;
  RastY = r->RastY;
  SdvX = r->SdvX;
  SdvY = r->SdvY;
  SdvXEnd = r->SdvXEnd;
  SdvYEnd = r->SdvYEnd;
  IsSdvXEnd = r->IsSdvXEnd;
  IsSdvYEnd = r->IsSdvYEnd;
  RealPovorotGrad = r->RealPovorotGrad;
  RealSdvX = r->RealSdvX;
  RealSdvY = r->RealSdvY;
  RealRastX = r->RealRastX;
  RealRastY = r->RealRastY;
  RealSkewX = r->RealSkewX;
  RealSkewY = r->RealSkewY;
  GlobCenterType = r->GlobCenterType;
  GlobCenterX = r->GlobCenterX;
  GlobCenterY = r->GlobCenterY;
  IsFM = static_cast<uint8_t>(r->IsFM);
  FMpA = r->FMpA;
  FMpF = r->FMpF;
  FMpPhGrad = r->FMpPhGrad;
  FMpPhRelativeTo = r->FMpPhRelativeTo;

  // Only the degrees are taken for the angles here and below. The record's SymPhasaTurns, LWpPhRad
  // and NumAngleRad are not read, as they are worked out anew once every angle in degrees has been
  // copied; an angle added later must be copied before that step.
  XSymmetryParams& sym = SymmetryParams;
  sym.IsSym = r->IsSym;
  sym.SymType = r->SymType;
  sym.SymFreq = r->SymFreq;
  sym.SymPhasaGrad = r->SymPhasaGrad;
  sym.SymHas_2 = r->SymHas_2;
  sym.SymType_2 = r->SymType_2;
  sym.SymFreq_2 = r->SymFreq_2;
  sym.SymPhasaGrad_2 = r->SymPhasaGrad_2;
  sym.SymHas_3 = r->SymHas_3;
  sym.SymType_3 = r->SymType_3;
  sym.SymFreq_3 = r->SymFreq_3;
  sym.SymPhasaGrad_3 = r->SymPhasaGrad_3;

  XLineWidthModParams& lw = LineWidthModParams;
  lw.IsLW = r->IsLW;
  lw.LWpA = r->LWpA;
  lw.LWpF = r->LWpF;
  lw.LWpPhGrad = r->LWpPhGrad;
  lw.LWType = r->LWType;
  lw.LWAllowNegativeStroke = r->LWAllowNegativeStroke;
  lw.IsLW_Bottom = r->IsLW_Bottom;
  lw.LWpA_Bottom = r->LWpA_Bottom;
  lw.LWpF_Bottom = r->LWpF_Bottom;
  lw.LWpPhGrad_Bottom = r->LWpPhGrad_Bottom;
  lw.LWType_Bottom = r->LWType_Bottom;
  lw.LWAllowNegativeStroke_Bottom = r->LWAllowNegativeStroke_Bottom;

  XNumismaticParams& num = NumismaticParams;
  num.IsNumismatics = r->IsNumismatics;
  num.NumType = r->NumType;
  num.NumOffset = r->NumOffset;
  num.NumLineWidth = r->NumLineWidth;
  num.NumTolerance = r->NumTolerance;
  num.NumAngleType = r->NumAngleType;
  num.NumAngleGrad = r->NumAngleGrad;
  num.NumStartType = r->NumStartType;
  num.NumStartWidth = r->NumStartWidth;
  num.NumStartSize = r->NumStartSize;
  num.NumEndType = r->NumEndType;
  num.NumEndWidth = r->NumEndWidth;
  num.NumEndSize = r->NumEndSize;
  num.NumIgnoreWidth = r->NumIgnoreWidth;
  num.NumFlatWidth = r->NumFlatWidth;
  num.NumSampleSize = r->NumSampleSize;
  num.NumAllowNegativeStroke = r->NumAllowNegativeStroke;

  // The sin/cos pairs, radians and turns follow from the degrees.
  SyncAngleCompanions(this);

  // The element has a pen after this in any case. A record without one leaves an existing pen
  // unchanged, and a given pen is copied into the element's own object, so the record keeps its
  // pen.
  if (itsPaintStyle == nullptr) itsPaintStyle = new xPaintStyleObject();
  if (r->itsPaintStyle != nullptr) itsPaintStyle->CopyFrom(r->itsPaintStyle.get());
  // Keeps the low byte alone: 0x101 becomes 1, but 0x100 becomes 0.
  visible = static_cast<uint8_t>(r->visible & 0xFF);
  Closed = r->Closed;
  Reversed = r->Reversed;
  StartT = r->StartT;
  DeltaT = r->DeltaT;
  StartArc = r->StartArc;
  DeltaArc = r->DeltaArc;
  LineDefinedAs = r->LineDefinedAs;
}

// Writes links as pointers with the number -1, so a link still waiting for its number comes out
// empty; resolve the numbers first. The record borrows these elements and must not outlive them.
// Members not assigned here, such as itsText and itsFontName, keep what they held, so a reused
// record should be initialised beforehand.
void XElement::FillElementRecord(ElementTransferRecord* r, bool all) const {
  if (r == nullptr) return;
  r->itsAncestor = ElementRecordLink{itsAncestor, -1};
  r->itsAncestor2 = ElementRecordLink{itsAncestor2, -1};
  r->itsDirective = ElementRecordLink{itsDirective, -1};
  r->itsNextDrawn = ElementRecordLink{itsNextDrawn, -1};
  r->itsGroupParent = ElementRecordLink{itsGroupParent, -1};
  r->itsImageExceptions.clear();
  // The exceptions are written for a raster image, or for any element when all is true. This is
  // the one place where that argument matters.
  if ((all || IsRasterImage()) && itsImageExceptions != nullptr) {
    for (int32_t i = 1; i <= itsImageExceptions->GetCount(); ++i) {
      XElement* x = itsImageExceptions->GetItem(i);
      if (x != nullptr) r->itsImageExceptions.push_back(ElementRecordLink{x, -1});
    }
  }
  r->itsImageReferences.clear();
  // A refraction font writes no references, and references to one are left out below, so a record
  // may hold fewer of them than the element.
  if (!IsRefractionFont() && itsImageReferences != nullptr) {
    for (int32_t i = 1; i <= itsImageReferences->GetCount(); ++i) {
      const XImageReference* ref = itsImageReferences->GetItem(i);
      if (ref == nullptr || ref->element == nullptr || ref->element->IsRefractionFont()) continue;
      r->itsImageReferences.push_back(ElementRecordImageReference{ElementRecordLink{ref->element, -1}, ref->number});
    }
  }
  // Modes that do not hold in the current container are written as 0.
  r->IsClippingMask = GetClippingMaskMode();
  r->IsKeyObject = GetKeyObjectMode();
  r->TypeC = TypeC;

  r->Width = Width;
  r->originalWidth = originalWidth;
  r->IsOriginalWidth = IsOriginalWidth;
  r->Height = Height;
  r->originalHeight = originalHeight;
  r->IsOriginalHeight = IsOriginalHeight;
  r->IsHeight = IsHeight;
  r->CenterX = CenterX;
  r->originalCenterX = originalCenterX;
  r->IsOriginalCenterX = IsOriginalCenterX;
  r->CenterY = CenterY;
  r->originalCenterY = originalCenterY;
  r->IsOriginalCenterY = IsOriginalCenterY;
  r->RotationGrad = RotationGrad;
  r->StartX = StartX;
  r->StartY = StartY;
  r->EndX = EndX;
  r->EndY = EndY;
  r->RBegin = RBegin;
  r->REnd = REnd;
  r->RPower = RPower;
  r->RoundCorners_Has = RoundCorners_Has;
  r->RoundCorners_AllSame = RoundCorners_AllSame;
  r->RoundCorners_TL_Type = RoundCorners_TL_Type;
  r->RoundCorners_TL_Width = RoundCorners_TL_Width;
  r->RoundCorners_TL_Height = RoundCorners_TL_Height;
  r->RoundCorners_TL_Comp = RoundCorners_TL_Comp;
  r->RoundCorners_TL_Angle = RoundCorners_TL_Angle;
  r->RoundCorners_TR_Type = RoundCorners_TR_Type;
  r->RoundCorners_TR_Width = RoundCorners_TR_Width;
  r->RoundCorners_TR_Height = RoundCorners_TR_Height;
  r->RoundCorners_TR_Comp = RoundCorners_TR_Comp;
  r->RoundCorners_TR_Angle = RoundCorners_TR_Angle;
  r->RoundCorners_BR_Type = RoundCorners_BR_Type;
  r->RoundCorners_BR_Width = RoundCorners_BR_Width;
  r->RoundCorners_BR_Height = RoundCorners_BR_Height;
  r->RoundCorners_BR_Comp = RoundCorners_BR_Comp;
  r->RoundCorners_BR_Angle = RoundCorners_BR_Angle;
  r->RoundCorners_BL_Type = RoundCorners_BL_Type;
  r->RoundCorners_BL_Width = RoundCorners_BL_Width;
  r->RoundCorners_BL_Height = RoundCorners_BL_Height;
  r->RoundCorners_BL_Comp = RoundCorners_BL_Comp;
  r->RoundCorners_BL_Angle = RoundCorners_BL_Angle;
  r->SquareCorners_Linear = SquareCorners_Linear;
  r->OffsetBase1 = OffsetBase1;
  r->OffsetBase1Type = OffsetBase1Type;
  r->OffsetBase2 = OffsetBase2;
  r->OffsetBase2Type = OffsetBase2Type;
  r->IsOffsetBase2 = IsOffsetBase2;
  r->PhasaGrad = PhasaGrad;
  r->Freq = Freq;
  r->Ratio = Ratio;
  r->PovorotGrad = PovorotGrad;
  r->RastX = RastX;
  r->RastY = RastY;
  r->SdvX = SdvX;
  r->SdvY = SdvY;
  r->SdvXEnd = SdvXEnd;
  r->SdvYEnd = SdvYEnd;
  r->IsSdvXEnd = IsSdvXEnd;
  r->IsSdvYEnd = IsSdvYEnd;
  r->RealPovorotGrad = RealPovorotGrad;
  r->RealSdvX = RealSdvX;
  r->RealSdvY = RealSdvY;
  r->RealRastX = RealRastX;
  r->RealRastY = RealRastY;
  r->RealSkewX = RealSkewX;
  r->RealSkewY = RealSkewY;
  r->GlobCenterType = GlobCenterType;
  r->GlobCenterX = GlobCenterX;
  r->GlobCenterY = GlobCenterY;
  r->IsFM = IsFM;
  r->FMpA = FMpA;
  r->FMpF = FMpF;
  r->FMpPhGrad = FMpPhGrad;
  r->FMpPhRelativeTo = FMpPhRelativeTo;

  // Unlike the way in, the turns and radians are written along with the degrees, so a reader of
  // the record need not convert them.
  const XSymmetryParams& sym = SymmetryParams;
  r->IsSym = sym.IsSym;
  r->SymType = sym.SymType;
  r->SymFreq = sym.SymFreq;
  r->SymPhasaGrad = sym.SymPhasaGrad;
  r->SymPhasaTurns = sym.SymPhasaTurns;
  r->SymHas_2 = sym.SymHas_2;
  r->SymType_2 = sym.SymType_2;
  r->SymFreq_2 = sym.SymFreq_2;
  r->SymPhasaGrad_2 = sym.SymPhasaGrad_2;
  r->SymPhasaTurns_2 = sym.SymPhasaTurns_2;
  r->SymHas_3 = sym.SymHas_3;
  r->SymType_3 = sym.SymType_3;
  r->SymFreq_3 = sym.SymFreq_3;
  r->SymPhasaGrad_3 = sym.SymPhasaGrad_3;
  r->SymPhasaTurns_3 = sym.SymPhasaTurns_3;

  const XLineWidthModParams& lw = LineWidthModParams;
  r->IsLW = lw.IsLW;
  r->LWpA = lw.LWpA;
  r->LWpF = lw.LWpF;
  r->LWpPhRad = lw.LWpPhRad;
  r->LWpPhGrad = lw.LWpPhGrad;
  r->LWType = lw.LWType;
  r->LWAllowNegativeStroke = lw.LWAllowNegativeStroke;
  r->IsLW_Bottom = lw.IsLW_Bottom;
  r->LWpA_Bottom = lw.LWpA_Bottom;
  r->LWpF_Bottom = lw.LWpF_Bottom;
  r->LWpPhRad_Bottom = lw.LWpPhRad_Bottom;
  r->LWpPhGrad_Bottom = lw.LWpPhGrad_Bottom;
  r->LWType_Bottom = lw.LWType_Bottom;
  r->LWAllowNegativeStroke_Bottom = lw.LWAllowNegativeStroke_Bottom;

  const XNumismaticParams& num = NumismaticParams;
  r->IsNumismatics = num.IsNumismatics;
  r->NumType = num.NumType;
  r->NumOffset = num.NumOffset;
  r->NumLineWidth = num.NumLineWidth;
  r->NumTolerance = num.NumTolerance;
  r->NumAngleType = num.NumAngleType;
  r->NumAngleRad = num.NumAngleRad;
  r->NumAngleGrad = num.NumAngleGrad;
  r->NumStartType = num.NumStartType;
  r->NumStartWidth = num.NumStartWidth;
  r->NumStartSize = num.NumStartSize;
  r->NumEndType = num.NumEndType;
  r->NumEndWidth = num.NumEndWidth;
  r->NumEndSize = num.NumEndSize;
  r->NumIgnoreWidth = num.NumIgnoreWidth;
  r->NumFlatWidth = num.NumFlatWidth;
  r->NumSampleSize = num.NumSampleSize;
  r->NumAllowNegativeStroke = num.NumAllowNegativeStroke;

  r->visible = visible;
  r->Expanded = Expanded;
  // A record prepared without a pen gets one here. If the element has no pen, the record keeps the
  // one it has, new or old.
  if (r->itsPaintStyle == nullptr) r->itsPaintStyle = std::make_unique<xPaintStyleObject>();
  if (itsPaintStyle != nullptr) r->itsPaintStyle->CopyFrom(itsPaintStyle);
  r->Closed = Closed;
  r->Reversed = Reversed;
  r->StartT = StartT;
  r->DeltaT = DeltaT;
  r->StartArc = StartArc;
  r->DeltaArc = DeltaArc;
  r->LineDefinedAs = LineDefinedAs;
}

// Assigning a fresh value puts every flag back to its initial state, including any added later,
// without a list of them to maintain here.
void ClearElementDiffFlags(ElementDifference* report) {
  if (report != nullptr) *report = ElementDifference{};
}
