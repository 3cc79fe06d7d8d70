#pragma once
// The document's element factory: every element class by its kind code
// (elements rebuilt from transfer records: reading a file, pasting,
// duplicating, moving between layers) and by the class of another element
// (working and undo copies, the update pass and the cut and clip jobs, which
// reach it through the engine's installable factory).
//
// The tables hold the classes that exist: curves, bases, layers, groups and
// cuts. The placed image, image group and merge, the texts, line sets,
// refraction fonts and screens add their rows with their classes; until
// then their kind codes are unknown to the factory (HasUnknownElementKind)
// and their class names make no copy.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "elements/ElementKinds.h"
#include "elements/ListRowsStamp.h"

class XDoc;
class XGodFather;
class XElement;
class xPaintStyleObject;
class LinkNumbersRoom;
struct ElementTransferRecord;
struct SetkaTransferRecord;
struct ImageTransferRecord;

// The class of the kind constructed with its defaults (the kind itself not
// set); null for a kind the factory does not know.
XElement* NewElementOfKind(ElementTypeCode kind);
bool IsFactoryElementKind(ElementTypeCode kind);
// Some record carries a kind the factory does not know: callers of
// CreateElementsFromRecords test their records with it first.
bool HasUnknownElementKind(std::span<const ElementTransferRecord> records);

// A new default-constructed element of exactly the element's class, the
// first of the factory's class names that is the class's own name; null for
// null and for any other class. The kind is not copied.
XElement* CreateElementOfSameClassByName(const XElement* element);
// Makes it the engine's factory (CreateElementOfSameClass), with the free
// paths' services (InstallCustomBasePathServices); a document installs it
// when it is made.
void InstallDocumentElementFactory();

// What CreateElementsFromRecords makes the result of when no layer is among
// the records.
inline constexpr int32_t kResultFirstElement = 1;
inline constexpr int32_t kResultLastElement = 2;

// The elements of the records, linked among themselves:
//  - each element record of a known kind becomes an element of its class
//    with the record's values (a record of any other kind makes none); with
//    a document it takes the document's canvas and list panes, a layer the
//    document itself, and with recordUndo an undo step of kind 9 is
//    recorded for it;
//  - each setka record goes to the front of its owner's setka list (so an
//    owner's setkas stand in the reverse order of their records), each image
//    record's data to its owner unless skipImages; a record whose owner
//    position lies outside the array or names no element is skipped;
//  - every stored link number is resolved to the element of that position;
//    a number that names no element, and a link that would close a loop of
//    ancestors and directives, load as no link;
//  - then the result: the layer when one was built (every element of its
//    tree in its drawing chain; an element left without an ancestor becomes
//    one of its top-level elements), else the first element
//    (kResultFirstElement) or, after every element joined its ancestor's
//    dependants, the last one; then every element's back links.
// Every element made leaves its summaries pending (made when first asked
// for: XElement::MakeSummariesIfPending).
// *first and *last (when given) get the first and the last element made.
XElement* CreateElementsFromRecords(XDoc* document, std::span<const ElementTransferRecord> elements,
                                    std::span<const SetkaTransferRecord> setkas,
                                    std::span<const ImageTransferRecord> images, bool recordUndo, bool skipImages,
                                    int32_t resultMode, XElement** first, XElement** last);

// CreateElementsFromRecords in two steps, for a reader that builds each
// element as its record is read (one record at a time, no array of them):
// Add makes the element of one record (the first step above, in the
// records' order), Finish does the rest with the setka and image records
// exactly as CreateElementsFromRecords does. Elements added and never
// finished are deleted with the builder.
class ElementsFromRecords {
 public:
  ElementsFromRecords() = default;
  ~ElementsFromRecords();
  ElementsFromRecords(const ElementsFromRecords&) = delete;
  ElementsFromRecords& operator=(const ElementsFromRecords&) = delete;

  void Reserve(size_t count);
  void Add(XDoc* document, const ElementTransferRecord& record, bool recordUndo);
  // Add for a record whose pen may be taken: the element takes the record's
  // pen itself (the record is left without one) instead of a copy of it,
  // and a record without a pen stands for DefaultRecordPen. The element is
  // the one Add makes of the same record holding its pen (or
  // DefaultRecordPen), field for field.
  void AddTakingPen(XDoc* document, ElementTransferRecord* record, bool recordUndo);
  XElement* Finish(std::span<const SetkaTransferRecord> setkas, std::span<const ImageTransferRecord> images,
                   bool skipImages, int32_t resultMode, XElement** first, XElement** last);

 private:
  void AddRecord(XDoc* document, const ElementTransferRecord& record, bool recordUndo,
                 std::unique_ptr<xPaintStyleObject>* pen);

  std::vector<XElement*> itsMade;  // by record position; null for a kind not known
  XGodFather* itsLayer = nullptr;  // the last layer made
  // The list-row changes of the elements made, noted once, when Finish ends
  // (or the builder goes): until then no list holds them.
  std::unique_ptr<ListRowsBatch> itsRows;
  // The link numbers of the elements made, kept until Finish resolves or
  // drops them all (or the builder deletes the elements it never finished).
  std::unique_ptr<LinkNumbersRoom> itsNumbers;
};
