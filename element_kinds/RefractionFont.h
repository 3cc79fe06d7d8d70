// XRefractionFontObject: an element whose content is an ordered list of
// stripes. A stripe is a band of the element, given by its height, filled
// with parallel straight lines at a distance and an angle; it may override
// the element's stroke with a width and paint of its own, carries a second,
// inner set of line values (the "_In" values) and may name a mask element.
// The element builds no splines in its own recalculation: CreateStripeLines
// and MakeStripeFrames turn a filled-in request into line paths and frame
// rectangles. Stripe masks are kept in step with the element's image
// references; the stripe paints take part in the document's colour searches
// and replacements.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "elements/Element.h"
#include "elements/SplineList.h"

struct ElementTransferRecord;
struct RefractionFontStripeRecord;
class XGDrawContext;
class xGradient_or_xColor;
class xPaintStyleObject;
class CompoundSplineObject;
struct StripeLineRecords;

class XRefractionFontStripe {
  SPIRELLE_ROOT_CLASS_INFO
 public:
  // Both paints none, then CopyFrom without a source (the defaults).
  XRefractionFontStripe();
  // Both paints none, then CopyFrom(other).
  XRefractionFontStripe(const XRefractionFontStripe& other);
  XRefractionFontStripe& operator=(const XRefractionFontStripe&) = delete;
  virtual ~XRefractionFontStripe();

  // Missing paints are made empty; with a source every field (the mask
  // pointer too) and both paints are copied, without one the defaults are
  // built.
  virtual void CopyFrom(const XRefractionFontStripe* source);
  // CopyFrom, then both angles change sign.
  virtual void CopyFromMirrored(const XRefractionFontStripe* source);
  // The reset values; both paints emptied.
  virtual void Reset();
  // Paints (names compared), the plain fields, and of each side only the
  // leading one of width and percentage. The mask is not compared.
  virtual bool IsEqual(const XRefractionFontStripe* other) const;

  // From and to the record form of the native file. The mask goes into the
  // record as the element (the writer numbers it); from a record it stays a
  // record number (MaskNumber) until it is resolved.
  void SetFromRecord(const RefractionFontStripeRecord& record);
  void FillRecord(RefractionFontStripeRecord* record) const;

  double StripeHeight;
  int32_t IsActive;
  double DistanceBetween;
  double Angle;  // degrees
  int32_t StrokeOverride;  // 0 the element's stroke; 1 or 3: own paint; 2: own width only
  int32_t StrokeType;      // 1: the width follows the percentage; else the percentage follows
  double StrokeWidth;
  double StrokePerCentage;
  xGradient_or_xColor* StrokeColor;  // owned
  int32_t IsActive_In;
  double DistanceBetween_In;
  double Angle_In;
  int32_t StrokeOverride_In;
  int32_t StrokeType_In;
  double StrokeWidth_In;
  double StrokePerCentage_In;
  xGradient_or_xColor* StrokeColor_In;  // owned
  XElement* MaskObj;                    // not owned
  // The mask's record number while a document is read (0: none); never
  // turned into a pointer by itself.
  int64_t MaskNumber;
};

using StripeList = CPtrArray<XRefractionFontStripe>;

// The most lines one request may make: far more than any stripe of a
// printed work holds (a metre of lines a hundredth of a millimetre apart).
// CreateStripeLines makes nothing, and answers kStripeLinesRefused, for a
// rectangle that holds more at the request's distance.
inline constexpr int64_t kMaxStripeLines = 100000;
inline constexpr int32_t kStripeLinesRefused = -1;
// The most lines the line steps of one element make in one recalculation,
// over all its requests: four requests of the most, far beyond a font of a
// hundred stripes on a 100 mm square (44,000 lines cropped). A request that
// would pass it is not made, and the recalculation reports its curve
// incomplete (kRecalcPointLimit), so that a damaged file of many stripes
// of fine lines cannot keep the update pass making lines without end.
inline constexpr int64_t kMaxElementStripeLines = 4 * kMaxStripeLines;

struct StripeLineRequest;
// The most lines CreateStripeLines can make of the request: those that can
// meet its rectangle (its band's part of it when the lines are cut to the
// band), counted as the construction bounds them; 1 for a distance of 0 or
// not finite, 0 without a request.
double StripeLineBound(const StripeLineRequest* request);

// What a caller fills for CreateStripeLines and MakeStripeFrames.
struct StripeLineRequest {
  XGDrawContext* context = nullptr;
  int32_t pathKind = 0;
  int32_t noWidth = 1;      // 0: the width settings below apply to the lines
  double hx = 0, hy = 0;    // the rectangle (-hx, -hy)..(hx, hy), element coordinates
  int32_t full = 0;         // lines cover the rectangle, frames repeat; 0: cut to the band, one frame
  double bandTop = 0, bandBottom = 0;
  double frameHeight = 0, frameStep = 0;
  double angle = 0;         // degrees
  double distance = 0;
  int32_t secondPen = 0;    // non-zero chooses pen2 for the lines and the margins
  xPaintStyleObject* pen1 = nullptr;
  xPaintStyleObject* pen2 = nullptr;
  int32_t widthMode = 0;    // the lines take per-segment widths from the width source
  const XElement* widthSource = nullptr;
};

class ClippedLineWriter;
class XLineSetObject;
class XRefractionFontObject;

// The line writer that the elements drawing straight lines share (the
// refraction font's stripes, the line set's sets): it writes the lines of a
// request as the element's own one-segment paths, filling what the element
// kept of its last lines (its spare compounds and line records) instead of
// making them anew. Each such element holds one; nothing of it is copied.
class StripeLineWriter {
 public:
  StripeLineWriter();
  ~StripeLineWriter();
  StripeLineWriter(const StripeLineWriter&) = delete;
  StripeLineWriter& operator=(const StripeLineWriter&) = delete;

  // One open straight path per line piece of the request, added to the
  // element. 0, or kStripeLinesRefused (nothing made) beyond
  // kMaxStripeLines lines.
  int32_t Write(XRefractionFontObject* element, const StripeLineRequest* request);
  int32_t Write(XLineSetObject* element, const StripeLineRequest* request);
  // The element's DeleteSplines: selective, the base deletion; otherwise
  // every compound leaves the list and is kept, with its paths, for the
  // next lines.
  void DeleteSplines(XElement* element, bool selective);

  SpareSplines& Spares() { return itsSpares; }
  const SpareSplines& Spares() const { return itsSpares; }
  size_t RecordCount() const;

 private:
  int32_t WriteLines(XElement* element, const ClippedLineWriter& writer, const StripeLineRequest* request);

  SpareSplines itsSpares;
  // What each line made since the splines were last deleted (or the list
  // was last empty) was written from and came to.
  std::unique_ptr<StripeLineRecords> itsRecords;
};

class XRefractionFontObject : public XElement {
  SPIRELLE_CLASS_INFO
 public:
  XRefractionFontObject();
  ~XRefractionFontObject() override;

  // --- XElement operations the refraction font answers for itself
  // Selective: the base deletion. Otherwise every compound leaves the list
  // and is kept, with its paths, for the next stripe lines (a recalculation
  // makes thousands of one-segment lines).
  void DeleteSplines(bool selective) override;
  void SetFromElementRecord(const ElementTransferRecord* record) override;
  void FillElementRecord(ElementTransferRecord* record, bool all) const override;
  // Each stripe mask that is still usable is referenced again; the others
  // are dropped. Then the base operation.
  void RestoreBackLinks() override;
  bool HasBackLinksToRestore() const override;
  void CopyParametersFrom(const XElement* other, int32_t copyMode) override;
  bool CompareParameters(const XElement* other, ElementDifference* report) const override;
  // The base operation, then the stripes and their list are deleted.
  void ClearLinks() override;
  bool IsRefractionFont() const override;
  void UpdateShortSummary() override;
  // The stripe paints that take part, then the own style (as the base).
  int32_t ReplacePaintIfEqual(const xGradient_or_xColor* oldPaint, const xGradient_or_xColor* newPaint) override;
  XElement* UsesColor(const xGradient_or_xColor* paint, const XElement* start, int32_t* state,
                      int32_t scope) override;
  XElement* UsesColorName(const xCFStringHandler* name, xGradient_or_xColor* out, const XElement* start,
                          int32_t* state) override;
  int32_t GetUsedPlates() const override;
  // MarkChanged(0) when a stripe overrides the stroke, else the splines take
  // the style again; then the base operation.
  void ReapplyPaintStyle() override;
  // The lines take the style; the stripes' frames stay unpainted guides
  // (also when a group repaints its members).
  void ApplyPaintStyleToSplines() override;
  int32_t RecalcCurveItself(const XElement* imageElement, int32_t mode, bool stopAllowed) override;
  void ReplaceElementInLists(const XElement* oldElement, XElement* newElement) override;
  void ReplaceLinkedElement(const XElement* oldElement, XElement* newElement) override;
  void ReplaceLinkedElements(const ElementReplacements& replacements) override;
  void ResolveLinkNumber(int64_t number, XElement* element) override;
  // A mask number that named no element leaves the stripe without a mask.
  void ClearLinkPointers() override;
  void GetGlobalCenter(double out[2]) const override;
  void CollectSpotColors(CPtrArray<xColorObj>* list, int32_t flag, bool toCMYK) const override;
  void CollectGradients(CPtrArray<xGradientObj>* list) const override;
  bool ToggleImageReference(XElement* other, int32_t number) override;
  void AddImageReference(XElement* other, int32_t number) override;
  void RemoveImageReference(const XElement* other, int32_t number) override;
  bool HasGradientStroke() const override;
  bool CheckObjectAndLinks() const override;

  // Each taking-part stripe paint goes to the swatches, then the base
  // operation; true when a stripe paint did, else the base answer.
  bool AddPaintsToSwatches(int32_t type, SwatchDocument* document) override;

  // --- the refraction font's own operations, in the order of its table
  virtual void InitRefractionDefaults();
  // LinesDetails, DoCropStripe and a copy of the stripe list of another
  // refraction font; nothing for any other element.
  virtual void CopyStripesFrom(const XElement* other);
  // Stripe n (1-based); null outside 1..count or without a list.
  virtual XRefractionFontStripe* GetStripe(int32_t number) const;
  // The stripes that are active with a height above 0, and their total.
  virtual int32_t GetActiveStripeHeights(double* total) const;
  // Some active stripe overrides a side's stroke.
  virtual bool HasStrokeOverride() const;
  // The first stripe with a taking-part side of that paint; 0 for none.
  virtual int32_t FindStripeUsingColor(const xGradient_or_xColor* paint) const;
  // One open straight path per line piece, added to the element. 0, or
  // kStripeLinesRefused (nothing made) beyond kMaxStripeLines lines.
  virtual int32_t CreateStripeLines(const StripeLineRequest* request);
  // The frame rectangles as one compound spline of the element; null when
  // none was made.
  virtual CompoundSplineObject* MakeStripeFrames(const StripeLineRequest* request, int32_t paintType,
                                                 int32_t margin);
  // Rebuilds the image references between the element and its stripe
  // masks; the stripe count.
  virtual int32_t RelinkStripeMasks();

  // The first stripe whose mask is the element; 0 for none (or null).
  int32_t FindStripeWithMask(const XElement* mask) const;

  double LinesDetails;
  int32_t DoCropStripe;
  StripeList* itsStripes;  // owned; null after ClearLinks

  // What DeleteSplines kept for the next stripe lines (never copied).
  const SpareSplines& GetSpareSplines() const { return itsLines.Spares(); }
  // How many lines' records the font holds.
  size_t GetLineRecordCount() const;

  // The stripe step that follows every recalculation of the font (its
  // RecalcCurveItself computes nothing else): for each active stripe with a
  // height, and each of its sides that draws, one request over the
  // stripe's bands, then CreateStripeLines and MakeStripeFrames. The paths
  // are the element's own, of the path kind given (the recalculation's
  // mode). kStripeLinesRefused when a request held too many lines or would
  // pass kMaxElementStripeLines (the others are made; the element's
  // RecalcError is then kRecalcPointLimit), else 0.
  int32_t MakeStripeLines(int32_t pathKind, int64_t mostLines = kMaxElementStripeLines);

 private:
  StripeLineWriter itsLines;
};

// Replaces *slot by a new list copied from source; a source that is absent
// or empty gives one default stripe.
void CopyStripeList(StripeList** slot, const StripeList* source);
// Every stripe whose mask is oldElement gets newElement; nothing unless all
// three are given.
void RetargetStripeMasks(StripeList* list, const XElement* oldElement, XElement* newElement);
// The raster images the kernel samples for a stripe's lines: always none,
// since a stripe mask is never a raster image.
CPtrArray<XElement>* GetStripeMaskList(const XElement* element, int32_t stripe);
// Clips the line of the record to the band x in [-hx, hx], y in [bottom,
// top]; new t0 and t1, or false.
struct LineClipRecord;
bool ClipLineToBand(LineClipRecord* record, double top, double bottom);
// ClipLineToCenteredRect and then, when it meets, ClipLineToBand, as one
// step for the many lines of a stripe: kStripeLineMissesRect when the first
// misses, kStripeLineMissesBand when only the second does, else
// kStripeLineInBand with t0 and t1 as the two leave them, to the bit (after
// a miss t0 and t1 are left undefined; nothing else is written). A slanted
// line's quotients of the x range are the same in both clips and are worked
// out once, and the others two at a time; a horizontal line's only when it
// lies in the band.
enum StripeLineClip : int32_t { kStripeLineMissesRect = 0, kStripeLineMissesBand = 1, kStripeLineInBand = 2 };
StripeLineClip ClipStripeLine(LineClipRecord* record, double top, double bottom);
