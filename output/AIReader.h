// The reader of Illustrator artwork: Illustrator files, Illustrator-style EPS
// (also inside a DOS EPS container) and Illustrator clipboard text. It never
// runs PostScript: it recognises the Illustrator operators by name and takes
// their operands from a small stack of the most recent tokens. What it keeps
// of a file is the paths of each Illustrator layer with their pen and paint,
// the group brackets between them, and the gradients of the setup section.
//
// Outside bytes are handled defensively: every token is cut to its buffer,
// the DOS EPS section is clamped to the data, arrays grow with what has been
// read (never from a count in the file), and a missing or non-numeric operand
// reads 0.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/MemBlock.h"

class CFileSystemObject;
class XFileReader;
class xPaintStyleObject;
class xGradient_or_xColor;
template <class T>
class CPtrArray;

// What an imported item is.
using AIItemKind = int32_t;
inline constexpr AIItemKind kAIItemPath = 0;            // a path ended by a painting operator
inline constexpr AIItemKind kAIItemGroupBegin = 1;      // "u"
inline constexpr AIItemKind kAIItemGroupEnd = 2;        // "U"
inline constexpr AIItemKind kAIItemCompoundBegin = 3;   // "*u"
inline constexpr AIItemKind kAIItemCompoundEnd = 4;     // "*U"
inline constexpr AIItemKind kAIItemClipBegin = 5;       // "q"
inline constexpr AIItemKind kAIItemClipEnd = 6;         // "Q"
inline constexpr AIItemKind kAIItemClosedPath = 7;      // a path closed by "h", "H" or "W"

// Token limits: plain and comment tokens keep 256 characters, a string token
// 255 between its parentheses; an operand entry holds up to 271 characters.
inline constexpr int32_t kAITokenLimit = 256;
inline constexpr int32_t kAIStringLimit = 255;
inline constexpr int32_t kAIOperandLimit = 271;
inline constexpr int32_t kAIOperandCount = 20;

// One point in the file's coordinates. A handle the file does not give equals
// its anchor. The corner flag is 1 for points of "C", "V", "Y", "L".
struct AIPathPoint {
  double x = 0, y = 0;
  double inX = 0, inY = 0;
  double outX = 0, outY = 0;
  int32_t corner = 0;
};

struct AIImportItem {
  AIImportItem();
  ~AIImportItem();
  AIImportItem(AIImportItem&&) noexcept;
  AIImportItem& operator=(AIImportItem&&) noexcept;
  std::vector<AIPathPoint> points;
  std::unique_ptr<xPaintStyleObject> style;
  AIItemKind kind = kAIItemPath;
};

struct AIImportLayer {
  std::vector<AIImportItem> items;
};

// The result of one import; the caller owns it (FreeAIImportResult, or its
// destructor).
struct AIImportResult {
  AIImportResult() = default;
  ~AIImportResult();
  AIImportResult(const AIImportResult&) = delete;
  AIImportResult& operator=(const AIImportResult&) = delete;

  int32_t LayerCount() const { return static_cast<int32_t>(layers.size()); }

  std::vector<AIImportLayer> layers;
  // The gradients of the setup section (owned, with their paints), or null.
  CPtrArray<xGradient_or_xColor>* colours = nullptr;
  // Set to -1 by every import; left to the caller.
  double numbers[2] = {-1, -1};
};

// The whole file: nothing is imported when it cannot be opened, is shorter
// than 4 bytes, does not start with "%!PS-Adobe" (or a DOS EPS header whose
// section does) or has no layer with items.
void ImportAIFromFile(const CFileSystemObject* file, AIImportResult* result);
// The same over a memory block (clipboard data).
void ImportAIFromMemory(SizedBlock block, AIImportResult* result);
// The same over bytes (the block form and the fuzz target use it).
void ImportAIFromBytes(const void* bytes, int64_t length, AIImportResult* result);
// Empties the result: no layers, the numbers -1, the colour list deleted.
void FreeAIImportResult(AIImportResult* result);

// The reader state of one import. The operations below are those the import
// runs; they are public for the swatch-palette import and for tests.
class AIReader {
 public:
  // Reading starts at the stream's current position (StartRead done).
  explicit AIReader(XFileReader* stream);
  ~AIReader();
  AIReader(const AIReader&) = delete;
  AIReader& operator=(const AIReader&) = delete;

  // The tokenizer's switches.
  struct Switches {
    bool push = false;
    bool strings = false;
    bool comments = false;
  };
  Switches GetSwitches() const { return itsSwitches; }
  void SetSwitches(Switches s) { itsSwitches = s; }

  // 0 with the next token in Token(), -1 at the end of the data (also when
  // the data ends inside a token).
  int ReadAIToken();
  const char* Token() const { return itsToken; }
  void SetToken(const char* text);

  // The operand stack: entry 1 is the newest.
  // The length, when known (-1: measured here).
  void PushAIOperand(const char* text, int32_t length = -1);
  void PopAIOperand();
  void ClearAIOperandStack();
  int32_t OperandCount() const { return itsOperandCount; }
  // Operand n as text ("" when missing), as a number (0 when missing or not
  // a number), as a name (its parentheses removed).
  const char* Operand(int32_t n) const;
  double Number(int32_t n) const;
  // The number truncated to an integer, clamped to the 32-bit range.
  int32_t Integer(int32_t n) const;
  void Name(int32_t n, char* out) const;  // out holds kAIOperandLimit + 1

  // The current pen and paint.
  void ResetAIPaintStyle();
  xPaintStyleObject* PaintStyle() const { return itsStyle.get(); }

  // Applies the current token as a paint operator: 1 fill colour set, 2
  // stroke colour set, else 0.
  int32_t ApplyAIPaintOperator();

  // The parts of a document.
  int32_t ReadAIDocument(AIImportResult* result);
  void ReadAISetup(AIImportResult* result);
  bool ReadAILayer(AIImportResult* result, AIImportLayer* layer);
  // At an "m" token: the path read from there, or false when it has fewer
  // than 2 points.
  bool ReadAIPath(AIImportResult* result, AIImportItem* item);
  // One gradient definition into the list: 1 appended, -1 the data or file
  // ended, else 0.
  int32_t ReadAIGradients(CPtrArray<xGradient_or_xColor>* list);
  // Palette swatches into the list (or, without one, 1 at the first fill
  // colour), up to the end of the palette's section: at "PB",
  // "%AI5_EndPalette" or "%%EndSetup" 1 when a swatch was appended, else 0;
  // -1 at "%%EOF" or when the data ended.
  int32_t ReadAIPalette(CPtrArray<xGradient_or_xColor>* list);

 private:
  // The next token when it is a plain one (no string, no comment) lying
  // whole in the stream's buffer with the white space that ends it: read
  // as the byte-by-byte reading reads it. False, with nothing read, for any
  // other.
  bool ReadPlainTokenInBuffer();
  void PushTokenAsOperand();
  // The first byte after white space (kEndOfData at the end).
  int SkipAIWhite();
  // The rest of a plain token from its first byte c into the token, *length
  // bytes held so far; answers the byte that ended it.
  int GatherAIToken(int c, int32_t* length);
  void AddPoint(std::vector<AIPathPoint>* points, double x, double y, int32_t corner);
  void FindAIGradientFill(AIImportResult* result, std::unique_ptr<xGradient_or_xColor>* fill);
  void SetColour(bool fill, const class xColorObj& colour);

  XFileReader* itsStream;
  Switches itsSwitches;
  // The buffers of the current token and the operand entries: pushing the
  // current token hands its buffer to the stack and takes the oldest entry's.
  char itsStorage[kAIOperandCount + 1][kAIOperandLimit + 1] = {};
  char* itsToken = nullptr;
  int32_t itsTokenLength = 0;
  char* itsOperands[kAIOperandCount] = {};
  int32_t itsOperandLengths[kAIOperandCount] = {};
  // A plain number's value, read with its token (the form nearly every
  // operand of a path takes), so that Number need not read it again; an
  // entry or token without one is read by Number.
  double itsTokenValue = 0;
  bool itsTokenValueKnown = false;
  double itsOperandValues[kAIOperandCount] = {};
  bool itsOperandValueKnown[kAIOperandCount] = {};
  int32_t itsTop = 0;  // the ring index of entry 1
  int32_t itsOperandCount = 0;
  std::unique_ptr<xPaintStyleObject> itsStyle;
};

// True for a token "(...)"; the name inside with its parentheses removed (the
// escapes were decoded once when the token was read).
bool IsParenthesized(const char* text);
void UnwrapPSString(const char* text, char* out, int32_t limit);

// Closing a figure: when the last anchor equals the first, both ends get the
// corner flag when either has it; otherwise a copy of the first point is
// appended and the point before it gets a straight outgoing handle.
void MergeAICoincidentPoint(std::vector<AIPathPoint>* points);
