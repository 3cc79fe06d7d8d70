#pragma once
// The native document file as a whole: a text of key lines (every key
// written as CR and the key, a value after one blank, numbers with at most
// ten decimals and "." as the separator) in this order:
//
//   CR "%%<product>FileFormat: 4.2" CR            header (WriteFileHeader)
//   CR "%InfoBegin" ... CR "%InfoEnd" CR           version, layer count, page
//                                                  set-up, window state
//   CR "%InfoExtraBegin" ... CR "%InfoExtraEnd" CR version saved, description,
//                                                  thumbnail
//   CR "%ColorsBegin" CR ... CR "%ColorsEnd" CR    colour list (ColorRecords.h)
//   per layer:
//     CR "%LayerBegin" CR
//     CR "%LayerInfoBegin" ... CR "%LayerInfoEnd" CR
//     the element, setka and image blocks of the layer (those it has)
//     CR "%LayerEnd" CR
//   CR CR "%%EOF" CR                               trailer (WriteFileTrailer)
//
// A document without layers is the header and the trailer alone. Files
// without layer blocks (no "%Layers:" in the info block) hold one layer whose
// record counts stand in the info block and whose blocks follow the colour
// list.
//
// The number in the header is never checked. The format version that counts
// is "%EFF:" of the info block: written 5.5; a file opens when it is there,
// not 0 and at most 5.5; a file without it reads as version 0.
#include <cstdint>

#include "foundation/Errors.h"
#include "foundation/MemBlock.h"

template <class T>
class CPtrArray;
class CDataFile;
class XDocSetup;
class XFileReader;
class XLayerInfoObj;
class xCFStringHandler;
struct DocInfoRecord;

// The format version written into "%EFF:" and the newest one read.
inline constexpr double kNativeFileVersion = 5.5;
// The application's product names (the first is the word written into the
// header); the word used when the list gives none.
inline constexpr int32_t kProductNamesList = 2900;
inline constexpr const char* kDefaultProductWord = "Spirelle";

// Thumbnail types of "%DocThumbType:": 3 the bytes of a JPEG 2000 image;
// 4 zlib-compressed bytes followed by their inflated length as 8 bytes,
// most significant first (the header reader inflates them).
inline constexpr int32_t kThumbnailJPEG2000 = 3;
inline constexpr int32_t kThumbnailCompressed = 4;

// Whether a "%EFF:" version can be opened: not 0 and at most 5.5.
bool IsReadableFileVersion(double version);

// The header's product word: the first entry of the product-name list when
// it is a non-empty UTF-8 text of at most 255 bytes, else "Spirelle".
void GetHeaderProductWord(xCFStringHandler* out);

// Moves to position 0 and writes CR, "%%" + product word + "FileFormat: 4.2",
// CR.
void WriteFileHeader(XFileReader* writer);
// CR CR "%%EOF" CR, then the data is cut at the end of it: nothing of an
// older, longer text stays behind the trailer.
void WriteFileTrailer(XFileReader* writer);

// Whether the text's last token is the trailer's "%%EOF" (a text cut short
// ends anywhere else). Reads backward from the end of the whole source; the
// stream's position is left there.
bool EndsWithNativeFileTrailer(XFileReader* reader);

// Opens the file for reading and compares its first token, whole, with
// "%%" + name + "FileFormat:" for each entry of the list in order (an empty
// entry stands for "Spirelle"); true at the first match. A list without
// entries gives false; no list compares with "%%SpirelleFileFormat:" only.
// An open error is stored in *openError (when given) and answers false;
// otherwise 0 is stored. The file is closed again in every case.
bool CheckNativeFileHeader(XFileReader* reader, CDataFile* file, ErrorCode* openError,
                           const CPtrArray<xCFStringHandler>* productNames);
// Opens the file for reading, reads its version (ReadFileVersion), closes it:
// true when the version is readable (IsReadableFileVersion).
bool CheckNativeFileVersion(XFileReader* reader, CDataFile* file);
// Reads to "%InfoBegin" and then key by key to "%InfoEnd": the number after
// "%EFF:" ("%PageSize:" has its value read and dropped). 0 when there is no
// info block, no "%EFF:" before its end, or no value after it.
double ReadFileVersion(XFileReader* reader);

// Writes "%InfoBegin" ... "%InfoEnd" and "%InfoExtraBegin" ...
// "%InfoExtraEnd". "%Layers:" only for a count above 0; the page set-up keys
// only with a set-up, the window keys only with a record; the thumbnail keys
// only for a thumbnail of at least one byte. The document writes version 5.5.
void WriteInfoBlock(XFileReader* writer, int32_t layerCount, const XDocSetup* setup, const DocInfoRecord* info,
                    const void* thumbnail, int64_t thumbnailLength, int32_t thumbnailType, double version);

// Reads forward to "%InfoBegin", then key by key to "%InfoEnd" (or the end of
// the data). Every output may be null; a missing block leaves every output as
// it was. The counts are stored as read (a layer count stays as the caller set
// it when there is no "%Layers:" key). The page format name and description
// go into the set-up's texts, "%PageColor" keys into its page colour (into a
// scratch colour without a set-up or page colour). A thumbnail replaces and
// frees what *thumbnail held. Answers 1 when at least one set-up key was read,
// else 0.
int32_t ReadInfoBlock(XFileReader* reader, double* version, int32_t* layerCount, int32_t* elementCount,
                      int32_t* setkaCount, int32_t* imageCount, XDocSetup* setup, DocInfoRecord* info,
                      SizedBlock* thumbnail, int32_t* thumbnailType);
// Reads forward to "%InfoExtraBegin", then key by key to "%InfoExtraEnd":
// the description into the set-up, the thumbnail into the outputs; other
// Unicode values are skipped whole.
void ReadInfoExtraBlock(XFileReader* reader, XDocSetup* setup, SizedBlock* thumbnail, int32_t* thumbnailType);

// CR "%LayerBegin" CR and CR "%LayerEnd" CR.
void WriteLayerBegin(XFileReader* writer);
void WriteLayerEnd(XFileReader* writer);
// The layer's "%LayerInfoBegin" block: the counts above 0, the switches that
// differ from a new layer's, the name when not empty and the colours' keys
// that differ from the standard layer colours. With no layer information only
// the counts.
void WriteLayerInfoBlock(XFileReader* writer, int32_t elementCount, int32_t setkaCount, int32_t imageCount,
                         const XLayerInfoObj* layerInfo);
// Resets the layer information, then reads forward to "%LayerInfoBegin" and
// key by key to "%LayerInfoEnd". Switches take the low 8 bits of their value.
// Counts are stored only when their keys come (the caller sets them to 0
// first); null outputs read and drop. True when the block was found; false,
// the outputs untouched (the information reset), at the end of the data.
bool ReadLayerInfoBlock(XFileReader* reader, int32_t* elementCount, int32_t* setkaCount, int32_t* imageCount,
                        XLayerInfoObj* layerInfo);

// The info blocks of a native file for opening, reverting, templates and
// previews: the "%InfoBegin" block into a new default set-up and a record
// with the defaults of InitDocInfoRecord; when that block was found, the
// "%InfoExtraBegin" block with its description and thumbnail. A thumbnail of
// type 4 is inflated and replaces the stored bytes (a thumbnail that does not
// inflate is dropped). The set-up is copied out only when the info block was
// found; the record always. The file is opened for reading and closed again;
// the answer is the open error, or 0.
ErrorCode ReadDocumentHeader(CDataFile* file, XDocSetup* setup, DocInfoRecord* info, SizedBlock* thumbnail,
                             int32_t* thumbnailType);
