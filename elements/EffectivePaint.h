// The paint style that is actually drawn for an element (its effective paint
// style): the element's own style with the parts that its group parents
// impose on their members (stroke attributes, stroke paint, fill attributes,
// fill paint, stroke style, each by a switch of its own). Searching and
// replacing paints, the process plates and spot colours in use, and turning
// the paints in use into named swatches of the document all go through it.
//
// These are element operations; each takes the element first.
#pragma once

#include <cstdint>

template <class T>
class CPtrArray;
class XElement;
class xCFStringHandler;
class xColorObj;
class xGradientObj;
class xGradient_or_xColor;
class xPaintStyleObject;

// --- the sharing switches of groups

// Which part of its paint style a group imposes on its members.
enum class PaintSharing : int32_t {
  kStrokeAttributes = 0,
  kStrokeColor = 1,
  kFillAttributes = 2,
  kFillColor = 3,
  kStrokeStyle = 4,
};

// The group kinds answer the five sharing questions for themselves; they
// install one function that answers them. Without it (and for every element
// that is not a group) the answer is false.
using PaintSharingQuery = bool (*)(const XElement* group, PaintSharing what);
void InstallPaintSharingQuery(PaintSharingQuery query);

bool SharesStrokeAttributes(const XElement* element);
bool SharesStrokeColor(const XElement* element);
bool SharesFillAttributes(const XElement* element);
bool SharesFillColor(const XElement* element);
bool SharesStrokeStyle(const XElement* element);

// Up the group parents: true at the first one that shares that part.
bool GetGroupSharingStrokeAttributes(const XElement* element);
bool GetGroupSharingStrokeColor(const XElement* element);
bool GetGroupSharingFillAttributes(const XElement* element);
bool GetGroupSharingFillColor(const XElement* element);
bool GetGroupSharingStrokeStyle(const XElement* element);

// --- the effective paint style

// Nothing for a null style; else the element's own style, then the shared
// parts of its group parents (the outermost applied last).
void GetEffectivePaintStyle(const XElement* element, xPaintStyleObject* style);
// Applies what the group and each of its group parents in turn share.
void MergeSharedGroupPaint(xPaintStyleObject* style, const XElement* group);

// For a group: whether its own stroke (fill) paint counts in comparisons
// even where the paint type does not use it.
bool IsStrokePaintForced(const XElement* element);
bool IsFillPaintForced(const XElement* element);

// Sets the own stroke and fill paints that equal old to new, where no group
// parent dictates them. 0 unchanged, 1 changed, 2 changed kind (the answer
// of the last change); on a change the style is applied to the splines again.
int32_t ReplacePaintIfEqual(XElement* element, const xGradient_or_xColor* oldPaint,
                            const xGradient_or_xColor* newPaint);

// --- searching paints

// The element when its effective stroke or fill equals the paint, else null.
// Unless scope is 1 only drawable elements answer. While *state is 0 nothing
// answers, and the start element sets *state to 1, so that a search covers
// the elements after the start.
XElement* UsesColor(XElement* element, const xGradient_or_xColor* paint, const XElement* start,
                    int32_t* state, int32_t scope);
// The same by the name of the stroke or fill paint; the match goes to out.
XElement* UsesColorName(XElement* element, const xCFStringHandler* name, xGradient_or_xColor* out,
                        const XElement* start, int32_t* state);
// The first element of the drawing chain from this one that answers.
XElement* FindUsingColor(XElement* element, const xGradient_or_xColor* paint, const XElement* start,
                         int32_t* state, int32_t scope);
XElement* FindUsingColorName(XElement* element, const xCFStringHandler* name, xGradient_or_xColor* out,
                             const XElement* start, int32_t* state);

// --- colours in use

// The process plates (1 C, 2 M, 4 Y, 8 K) of the effective stroke colour
// when stroked and fill colour when filled.
int32_t GetUsedPlates(const XElement* element);
int32_t GetUsedPlatesFromHere(const XElement* element);
void CollectSpotColors(const XElement* element, CPtrArray<xColorObj>* list, int32_t flag, bool toCMYK);
void CollectSpotColorsFromHere(const XElement* element, CPtrArray<xColorObj>* list, int32_t flag,
                               bool toCMYK);
void CollectGradients(const XElement* element, CPtrArray<xGradientObj>* list);
void CollectGradientsFromHere(const XElement* element, CPtrArray<xGradientObj>* list, bool single);

// --- paints to swatches

// What AddPaintToSwatches needs of a document and its colour list. The
// document adapts its swatch list and undo to this until the swatch list
// itself is built.
class SwatchDocument {
 public:
  virtual ~SwatchDocument();
  virtual bool HasColorList() const = 0;
  // A swatch equal to the paint (names not compared), null when none.
  virtual const xGradient_or_xColor* FindSwatchEqualTo(const xGradient_or_xColor* paint) const = 0;
  // The swatch of that name, null when none.
  virtual const xGradient_or_xColor* FindSwatchNamed(const xCFStringHandler* name) const = 0;
  // Gives the paint a name that no swatch has.
  virtual void MakeUniqueSwatchName(xGradient_or_xColor* paint) const = 0;
  // Appends a copy of the paint; answers its 1-based index.
  virtual int32_t AppendSwatch(const xGradient_or_xColor* paint) = 0;
  // The document's undo records.
  virtual void RecordUndoForElement(XElement* element, int32_t undoKind, int32_t textList,
                                    int32_t textItem) = 0;
  virtual void RecordSwatchUndoAt(const xGradient_or_xColor* swatch, int32_t code, int32_t index,
                                  int32_t value, int32_t textList, int32_t textItem) = 0;
};

// Makes the paint a named swatch of the document. Type 0 every paint, 1 only
// spot colours, 2 only gradients. True when something was done.
bool AddPaintToSwatches(XElement* element, int32_t type, SwatchDocument* document,
                        xGradient_or_xColor* paint);
// The own fill and stroke paints in use (not dictated by a group parent) of
// this element and every element after it.
bool AddPaintsToSwatchesFromHere(XElement* element, int32_t type, SwatchDocument* document);

// The step that applies an element's effective style to its splines again
// after a paint change (part of the update pass). Installed by the update
// pass; until then a change only edits the style.
using ReapplyPaintStyleFunction = void (*)(XElement* element);
void InstallReapplyPaintStyle(ReapplyPaintStyleFunction function);
void ReapplyPaintStyle(XElement* element);
