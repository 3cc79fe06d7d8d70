#pragma once
// Element records of the native file: the block of a layer's element records
// and the sub-records that stand inside one (stripes, screen dot types, the
// points of a free path).
//
//   CR "%ElementsBegin" CR
//   per record:
//     CR "%Element"
//     the link keys ("%itsAncestor:" ... "%itsGroupParent:"), each a record
//       number, written when there is a link
//     one "%itsImageException:" line per exception (a record number), one
//       "%itsImageReference:" line per reference (record number, blank, the
//       reference's number)
//     one "%RefractionFontStripeBegin" block per stripe, one "%ScreenDotBegin"
//       block per dot type
//     the value keys from "%IsClippingMask:" to "%GroupJoinOpenPathsClose:"
//       (the image's two tone curves after "%TransparencyValue:")
//     the pen keys, then the paint: "%StrokeColor..." and "%FillColor..."
//       colour key lines, or "%StrokeGradient:" / "%FillGradient:" and a
//       gradient record
//     the path: "%PathPoints_Closed:" when closed, "%PathPoints:" and its
//       points through "%PathPointsEnd", when it has points
//     "%TextObjectTextUnicode:" and "%TextFontNameUnicode:" when not empty
//     the value keys from "%TextFontSize:" to "%Screen_DotGainCompensation:"
//       (the screen's tone curve after the last)
//     CR "%ElementEnd" CR
//   CR "%ElementsEnd" CR
//
// A value key is written only when its field differs from the record's
// default (a NaN always differs), with a few keys of their own rules (written
// only when 0, or only when 1, or in a pair). A default record is therefore
// CR "%Element" CR "%ElementEnd" CR. Readers start every record from the
// defaults and skip whatever they do not know.
//
// Records are written as the file holds them: links as numbers of records in
// the layer's block, counted from 0. A record whose link still names an
// element (one filled from elements and not yet numbered) cannot be written:
// the writer throws -50 rather than lose the link.
#include <cstdint>
#include <span>
#include <vector>

#include "elements/BasePathServices.h"
#include "elements/ElementRecord.h"
#include "elements/ElementWalks.h"

class XFileReader;

// Element blocks ------------------------------------------------------------

// One record, "%Element" through "%ElementEnd"; nothing for a missing
// stream. The record is not changed.
void WriteElementRecord(XFileReader* writer, const ElementTransferRecord& record);
// The block with every record of the span, in order.
void WriteElementsBlock(XFileReader* writer, std::span<const ElementTransferRecord> records);
// The same block for records made one at a time: fill(i, record) fills
// record i into the one record reused for all of them, which is then
// written. The bytes are those of the span form over the same records.
void WriteElementsBlock(XFileReader* writer, size_t count,
                        FunctionRef<void(size_t, ElementTransferRecord*)> fill);

// Reads forward to "%ElementsBegin" (nothing happens when the data holds
// none before the layer's end), then until "%ElementsEnd", the layer's end or
// the end of the data takes each "%Element" as the start of the next record
// of the span: the record is initialised, read key by key (ReadElementKey)
// and brought up from the file version (UpgradeElementRecord). Tokens
// between records are skipped. The layer's end is "%LayerEnd" or the next
// "%LayerBegin", which is left unread for the layer's other blocks: a layer
// whose block is missing or unfinished never takes the next layer's records.
// The span holds as many records as the layer announced; further records of
// the block are read (so that a damaged one still fails the read) and
// counted in *surplus (when given): a layer that holds more records than it
// announced is damaged, and its reader refuses it rather than drop records
// without a word. Records the block does not reach stay as they were.
// Answers the number of records read into the span. Throws 'asrt' for a
// malformed point list or tone curve.
int32_t ReadElementsBlock(XFileReader* reader, std::span<ElementTransferRecord> records, double version,
                          int32_t* surplus = nullptr);
// The same for a layer that announced a count: the records are gathered in
// *records (emptied first) as they come, at most announced of them, so that
// a count the data does not back allocates nothing for itself.
int32_t ReadElementsBlock(XFileReader* reader, int32_t announced, std::vector<ElementTransferRecord>* records,
                          double version, int32_t* surplus = nullptr);

// The same for a reader that takes each record as it is read: every record
// of the block goes through one reused record, handed to take with its
// position once it is read and brought up (at most announced of them; the
// rest are read and counted in *surplus). Answers the number handed over.
// The record holds a pen only when its text gave a pen or paint key (the
// pen is then DefaultRecordPen with those keys read into it); none stands
// for DefaultRecordPen. The taker may take what the record owns: the next
// record starts from the defaults all the same.
int32_t ReadElementsBlockEach(XFileReader* reader, int32_t announced, double version, int32_t* surplus,
                              FunctionRef<void(int32_t, ElementTransferRecord&)> take);

// Reads one token of a record and handles it: 0 at "%ElementEnd", at the end
// of the data and when a paint's gradient record cannot be found; 1
// otherwise (an unknown token is skipped). A run of colour key lines of one
// paint is read as one, the token after the run left for the next call.
int32_t ReadElementKey(XFileReader* reader, ElementTransferRecord* record);

// The changes that bring a record read from a file of an older format
// version up to the present one, in this order: below 4.3 the older meanings
// of the wave, circle and ellipse fields; at most 4.8 a free path of kind 950
// moved by the record's original centre; in every version no line-width
// modulation for the kinds that cannot have it; at most 5.0 the modulation's
// phase moved back by 90 degrees.
void UpgradeElementRecord(ElementTransferRecord* record, double version);

// Sub-records ---------------------------------------------------------------

// "%RefractionFontStripeBegin" ... "%RefractionFontStripeEnd": the values
// that differ from a reset stripe, the two paints each as "%StrokeColor:" and
// a colour record or "%StrokeGradient:" and a gradient record ("_In" for the
// inner one), "%MaskObj:" when not 0. Nothing for a missing stream.
void WriteStripeRecord(XFileReader* writer, const RefractionFontStripeRecord& stripe);
// Reads the keys after "%RefractionFontStripeBegin" into the stripe (reset
// by the caller) until "%RefractionFontStripeEnd" or the end of the data. A
// colour or gradient record that cannot be found leaves its paint as it was.
// Answers 0.
int32_t ReadStripeRecord(XFileReader* reader, RefractionFontStripeRecord* stripe);

// "%ScreenDotBegin" ... "%ScreenDotEnd", the paints under "%FillColor_Start:",
// "%FillGradient_Start:", "%FillColor_End:" and "%FillGradient_End:".
void WriteScreenDotRecord(XFileReader* writer, const ScreenDotTypeRecord& dot);
int32_t ReadScreenDotRecord(XFileReader* reader, ScreenDotTypeRecord* dot);

// CR "%PathPoints:" and the count, then per point "%in:", "%p:", "%out:" (each
// a point " [x y ]"), "%T:", "%S:", "%C:", then CR "%PathPointsEnd". Nothing
// for no points.
void WritePathPoints(XFileReader* writer, const XBasePathPoint* points, int32_t count);
// Clears the point (every value 0, S 1) and reads it in its fixed order:
// "%in:" and a point, "%p:" and a point, "%out:" and a point, "%T:" and a
// number, optionally "%S:" and an integer, optionally "%ST:" and an integer
// that is dropped, "%C:" and an integer. Any other token in any of these
// places, or the end of the data, throws 'asrt'. Answers 1.
int32_t ReadPathPoint(XFileReader* reader, XBasePathPoint* point);
// Reads a list's points after its count, then its "%PathPointsEnd": a new
// SizedBlock of the points, count points long (null for no points, and
// when the memory for them cannot be had: the caller then keeps its path as
// it was). The
// points are gathered as they come, so a count that the data does not back
// allocates nothing large: the list ends early and throws 'asrt' like any
// list shorter than its count, or without its end.
XBasePathPoint* ReadPathPoints(XFileReader* reader, int32_t count);
