#pragma once
// Colour and gradient records: the one text form in which colours and
// gradients are stored wherever the system keeps them (a document's colour
// list, the paints of element records, swatch palettes).
//
//   CR "%Color"            (CR "%GradientColor" for the colour of a stop)
//     colour key lines under the prefix "%Color" (colour/ColorKeys.h), only
//     those that differ from the default colour
//   CR "%ColorEnd"
//
//   CR "%GradientBegin"
//     "%GradientType:", "%GradientAngle:", "%GradientPage_Yes:",
//     "%GradientHeightSameAsWidth:" when not 0; the placement in use
//     ("%GradientPage_Width:" ... or "%GradientObject_Width:" ...) where it
//     differs from its reset value; "%GradientNameUnicode:" for a name;
//     per stop: CR "%GradientPoint", "%GradientPoint_Ramp:" (not 0),
//     "%GradientPoint_Mid:" (not 0.5), the stop's colour record,
//     CR "%GradientPointEnd" CR
//   CR "%GradientEnd" CR
//
//   CR "%ColorsBegin" CR, a record per list entry, CR "%ColorsEnd" CR
//
// Writers leave out every key equal to what the reader's reset gives, so the
// readers always reset first: a colour to preset colour 0, a gradient to
// xGradientObj::Clear, a new stop to position 0 and midpoint 0.5.
#include <cstdint>

template <class T>
class CPtrArray;
class XFileReader;
class xColorObj;
class xGradientColorPoint;
class xGradientObj;
class xGradient_or_xColor;

// The prefix of the colour key lines inside colour records (and the colours
// of gradient stops).
inline constexpr const char* kColorRecordPrefix = "%Color";

// ReadColorList's answers.
inline constexpr int32_t kColorListWithRecords = 1;  // the list ended properly and held a record
inline constexpr int32_t kColorListEmpty = 0;        // the list ended properly and was empty
inline constexpr int32_t kColorListMissing = -1;     // no list, or the data ended inside it

// Writers: nothing for a missing reader, colour, gradient or list.
void WriteColorRecord(XFileReader* reader, const xColorObj* colour, bool gradientPoint);
void WriteGradientRecord(XFileReader* reader, const xGradientObj* gradient);
// An entry holding a colour is written as a colour record, one holding a
// gradient as a gradient record; an entry holding neither (or a missing
// entry) is skipped.
void WriteColorList(XFileReader* reader, const CPtrArray<xGradient_or_xColor>* list);

// Reads one token of a colour record: false at the end of the data or at
// "%ColorEnd"; otherwise the token goes to ReadColorKey with the prefix
// "%Color" (a key of another prefix or no key at all is skipped) and the
// answer is true. A null colour reads and drops.
bool ReadColorRecordLine(XFileReader* reader, xColorObj* colour);
// Reads one token of a gradient record: false at the end of the data or at
// "%GradientEnd". A "%GradientPoint" reads a whole stop (ReadGradientPoint)
// and appends it. Other tokens are skipped; the answer is true.
bool ReadGradientRecordLine(XFileReader* reader, xGradientObj* gradient);
// Reads one token of a stop: false at the end of the data or at
// "%GradientPointEnd"; "%GradientColor" reads colour lines into the stop
// through "%ColorEnd". True otherwise.
bool ReadGradientPoint(XFileReader* reader, xGradientColorPoint* stop);

// The colour reset to preset colour 0, then (unless positioned, that is the
// caller has just read "%Color") a search for "%Color": -1 when the data ends
// or "%%EOF" comes first. Then lines through "%ColorEnd"; 0. A missing colour
// answers 0 and reads nothing.
int32_t ReadColorRecord(XFileReader* reader, xColorObj* colour, bool positioned);
// The same for a gradient: reset with Clear, a search for "%GradientBegin"
// unless positioned, lines through "%GradientEnd". A gradient read without
// stops gets the default two-stop ramp (its other fields as read).
int32_t ReadGradientRecord(XFileReader* reader, xGradientObj* gradient, bool positioned);

// Reads a colour list block. Searches "%ColorsBegin": -1 at the end of the
// data or when "%EOF", "%%EOF", "%LayerBegin", "%ElementsBegin" or
// "%SetkasBegin" comes first. Inside the list each "%Color" record and, when
// gradients are wanted, each gradient record is appended to the list as a new
// entry; without a list the first such record answers 1 at once. Gradients
// not wanted are read and dropped. At "%ColorsEnd": 1 when a record was met,
// else 0. The end of the data inside the list answers -1 (entries appended so
// far stay in the list).
int32_t ReadColorList(XFileReader* reader, CPtrArray<xGradient_or_xColor>* list, bool gradientsWanted);
