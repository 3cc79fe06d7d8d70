#pragma once
// Opening a native document into an XDoc, reverting it to its file and
// duplicating it through a native text in memory. The window steps (building
// the window, its title, zooming the page to fit, tabs) come with the
// windows; these operations read and place everything the document holds.
#include <cstdint>

#include "foundation/Errors.h"
#include "foundation/MemBlock.h"

template <class T>
class CPtrArray;
class CDataFile;
class CFileSystemObject;
class XDoc;
class XDocSetup;
class XFileReader;
class xGradient_or_xColor;
struct DocInfoRecord;

// Alerts of opening (string list 1103).
inline constexpr int32_t kAlertCannotOpenFile = 1001;    // the file cannot be opened for reading
inline constexpr int32_t kAlertNotNativeDocument = 706;  // not a native document (or a kind not yet made)
inline constexpr int32_t kAlertWrongVersion = 707;       // "%EFF:" missing, 0 or above 5.5
inline constexpr int32_t kAlertDocumentDamaged = 735;    // the text is damaged
// The text's end is missing: the part read opens untitled (the file's name
// is the alert's value).
inline constexpr int32_t kAlertDocumentPartlyRead = 738;

// Open modes: the file as itself, or as a new untitled document.
inline constexpr int32_t kOpenAsItself = 0;
inline constexpr int32_t kOpenAsUntitled = 1;

// 0 a readable native document; -1 not a native header of any of the
// product names, or the file cannot be opened (*openError then holds the
// error, else 0); -2 a version that cannot be read.
int32_t ProbeNativeDocument(CDataFile* file, ErrorCode* openError);

// Opens the document (a new, empty XDoc) from the file, or without a file
// from the memory block holding a whole native text. A given set-up, colour
// list or record is used in place of the file's. 0 opened; -1 not readable
// (alert 1001 with the open error, else 706), -2 wrong version (707); a
// text that turns out damaged, or that holds only layers of kinds that
// cannot be made while it announced layers, answers -1 with its alert
// (735, 706). A failure leaves no layer in the document. A text whose end
// is missing (no trailer, or fewer layers than announced) opens with the
// layers read before the damage after alert 738, untitled whatever the
// mode (the document keeps no file, so no save writes the part over it),
// unless wholeOnly refuses it as damaged (735, -1). Opening leaves the
// document clean; mode 0 with a whole file keeps it as the document's file.
int32_t OpenDocumentFromFile(XDoc* document, const CFileSystemObject* file, SizedBlock memory, int32_t mode,
                             const XDocSetup* setup, const CPtrArray<xGradient_or_xColor>* colors,
                             const DocInfoRecord* info);
int32_t OpenDocumentFromFile(XDoc* document, const CFileSystemObject* file, SizedBlock memory, int32_t mode,
                             const XDocSetup* setup, const CPtrArray<xGradient_or_xColor>* colors,
                             const DocInfoRecord* info, bool wholeOnly);

// Reverts the document to its file: the file is probed and read, whole,
// into a scratch document first; only when that succeeds is the document emptied
// (undo and redo cleared) and read again, and marked clean. On any failure
// the document, its undo and its dirty state stay as they were and the
// failure's alert is shown. Answers as OpenDocumentFromFile.
int32_t RevertDocument(XDoc* document);

// A new untitled, clean document opened from this document's text (written
// into memory), with this document's set-up, colours and record; null when
// it cannot be opened.
XDoc* DuplicateDocument(XDoc* document);
