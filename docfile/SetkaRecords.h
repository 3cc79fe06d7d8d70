#pragma once
// Setka records of the native file: a layer's setka block follows its element
// block and holds one record per setka.
//
//   CR "%SetkasBegin" CR
//   per record:
//     CR "%Setka"
//     CR "%itsHost:" and the host's number among the layer's element records
//     "%NameUnicode:" when the name is not empty, "%Num:" when not 0
//     the laws in the file's order, per law its constant, values 1 to 5, T
//       and Auto, each only when not 0 ("%Width:", "%Width1:" ... "%WidthT:",
//       "%WidthAuto:"; a stem ending in "_Bottom", "_2" or "_3" takes the tag
//       before that suffix: "%LWpA1_Bottom:", "%SymFreqT_2:")
//     "%itsContur:", "%timeBeg:", "%timeDelta:" when not 0
//     CR "%SetkaEnd" CR
//   CR "%SetkasEnd" CR
//
// Readers start every record from InitSetkaTransferRecord and skip what they
// do not know; "%Name:" (8-bit text) is read, never written.
#include <cstdint>
#include <span>
#include <string>

#include "elements/Setka.h"

class XFileReader;

// The key of a law's field: tag "" (the constant), "1" to "5", "T" or
// "Auto". Empty for the reserved law and an index outside the table.
std::string SetkaLawFieldKey(int32_t law, const char* tag);

// One record, "%Setka" through "%SetkaEnd". A host that is still an element
// (a record filled from a setka and not numbered by the layer's collection)
// throws -50 rather than be lost. Nothing for a missing stream.
void WriteSetkaRecord(XFileReader* writer, const SetkaTransferRecord& record);
// The block with every record of the span, in order.
void WriteSetkasBlock(XFileReader* writer, std::span<const SetkaTransferRecord> records);

// Reads forward to "%SetkasBegin" within the layer (RecordBlocks.h: nothing
// is read past the layer's "%LayerEnd"), then until "%SetkasEnd" or the end
// of the data takes each "%Setka" as the start of the next record: the
// record is initialised, read key by key and, for a file version below 4.3,
// its Ratio law upgraded. Records beyond the span are read into a scratch
// record and dropped. Answers the number of records the block held (those
// beyond the span included), so the caller sees records it had no room for.
int32_t ReadSetkasBlock(XFileReader* reader, std::span<SetkaTransferRecord> records, double version);

// Reads one token of a record and stores its value: 0 at "%SetkaEnd" and at
// the end of the data, 1 otherwise (an unknown token is skipped). A "%Num:"
// above kMaxSetkaSteps - 1 throws kMalformedDataError (the block and its
// reader with it): the file is damaged.
int32_t ReadSetkaKey(XFileReader* reader, SetkaTransferRecord* record);

// The upgrade of a record from a file below version 4.3: the Ratio law's
// values were then fractions where they are now per cent.
void UpgradeSetkaRecord(SetkaTransferRecord* record, double version);
