#pragma once
// xCFStringHandler: the text value of the whole system. Names, paths, window
// titles, messages and every text read from or written to a file pass
// through it. It holds either no text or one immutable Unicode text
// (host::UnicodeString); every edit builds a new text and replaces the old
// one as a whole, so a handler may be read by another thread while it is not
// being changed. Lengths and positions count UTF-16 code units from 0.
//
// Texts passed as host::UnicodeString may be written as string literals
// (read as UTF-8); a null pointer gives a null text. Pascal and C strings
// without a stated encoding are in the application text encoding (Mac Roman).
// No operation throws.
#include <cstdint>
#include <string_view>

#include "foundation/ClassInfo.h"
#include "foundation/MemBlock.h"
#include "host/UnicodeString.h"

struct NumberFormat;
struct UniName255;
class CView;
template <class T>
class CPtrArray;
namespace host {
class StringBundle;
class GraphicsContext;
struct ThemeTextInfo;
}  // namespace host

// Comparison options as the system stores and passes them: 65 is the loose
// comparison of names (case-insensitive, digit runs by value).
constexpr uint32_t kLooseCompareOptions = host::kCompareCaseInsensitive | host::kCompareNumerically;

class xCFStringHandler {
  SPIRELLE_ROOT_CLASS_INFO

  xCFStringHandler() = default;
  // A copy of the other's text; none when other is null.
  explicit xCFStringHandler(const xCFStringHandler* other);
  xCFStringHandler(const xCFStringHandler& other);
  xCFStringHandler& operator=(const xCFStringHandler& other);

  virtual ~xCFStringHandler();

  // Value, comparison and case.
  virtual void Assign(const xCFStringHandler* other);
  virtual bool IsEqualTo(const xCFStringHandler* other) const;
  // -1, 0, 1; an empty text sorts first and two empty texts are equal.
  virtual int Compare(const xCFStringHandler* other, uint32_t options) const;
  virtual void Clear();
  virtual bool IsEmpty() const;
  // Holds an existing text of length 0 rather than none.
  virtual void SetEmptyString();
  virtual void SetCFString(const host::UnicodeString& text);
  // The stored text (null for none); valid until the next change.
  virtual const host::UnicodeString& GetCFString() const;
  virtual int32_t GetLength() const;
  virtual void ChangeCase(bool upper);

  // Conversions in and out.
  virtual bool GetPascalString(unsigned char* buffer256, host::TextEncoding encoding) const;
  virtual bool GetCString(char* buffer, int32_t bufferSize, host::TextEncoding encoding) const;
  virtual double GetDoubleValue() const;
  virtual void SetNumberWithFormat(int32_t decimals, double value);
  virtual double GetNumber() const;
  virtual double GetNthNumber(int32_t n) const;
  virtual void SetResString(int32_t listId, int32_t index);
  // The localised text of key in a table of the bundle; a missing entry
  // gives defaultText, or the key itself when defaultText is null.
  virtual void SetBundleString(const host::StringBundle* bundle, const char* table,
                               const host::UnicodeString& key, const host::UnicodeString& defaultText);
  virtual void SetUniChars(int32_t count, const char16_t* chars);
  virtual void SetUniStr255(const UniName255* name);
  virtual void GetUniStr255(UniName255* name) const;
  virtual void SetBytes(const void* bytes, int32_t count, host::TextEncoding encoding);
  virtual void SetCFData(std::string_view data, host::TextEncoding encoding);
  virtual void SetTextBytes(const void* bytes, int32_t count);
  // The text as UTF-8 in a new block (the caller frees it), with a
  // terminating 0 when asked; null for an empty text.
  virtual SizedBlock GetEncodedBlock(bool terminate) const;
  // A text of GetBlockSize / 2 UTF-16 units from the block.
  virtual void SetUniCharBlock(SizedBlock block);
  // Frees the block *block holds and puts a new block of the UTF-16 units of
  // the text there (null for an empty text).
  virtual void GetUniCharBlock(SizedBlock* block) const;
  virtual void SetFromViewTitle(CView* view);
  virtual void SetViewTitle(CView* view) const;
  virtual void SetUserName();

  // Appending; appending to none starts a new text.
  virtual void AppendSpace();
  virtual void AppendResString(int32_t listId, int32_t index);
  // Style 2 medium, 1 full, any other short. Dates are seconds since
  // 1 January 2001 UTC.
  virtual void AppendDate(int32_t style, double date);
  virtual double GetDate(int32_t style, bool* ok) const;
  virtual void AppendTime(bool withSeconds, double time);
  virtual void AppendPaddedInteger(double value, int32_t width, int32_t maximum, char16_t fill);
  virtual void AppendNumber(int32_t decimals, bool localeSeparator, double value);
  virtual void AppendDuration(int32_t decimals, int32_t zeroUnit, double seconds);
  virtual bool AppendDurationParts(bool roundUp, int32_t decimals, double seconds);
  virtual void AppendByteSize(int32_t decimals, int32_t zeroUnit, bool withUnit, double bytes);
  virtual void AppendMeasure(int32_t unit, int32_t decimals, bool convert, bool withName, double value);
  virtual void AppendMeasurePair(int32_t unit, int32_t decimals, bool convert, int32_t nameMode,
                                 bool emptyCheck, double first, double second);
  virtual void AppendFormattedNumber(const NumberFormat* format, bool clear, double value);
  virtual void AppendUnitName(int32_t unit);
  virtual void AppendCString(const char* text);
  virtual void AppendCStringEncoded(const char* text, host::TextEncoding encoding);
  virtual void AppendPString(const unsigned char* text);
  virtual void AppendCFString(const host::UnicodeString& text);
  virtual void Append(const xCFStringHandler* other);
  virtual void AppendSubstring(const xCFStringHandler* other, int32_t from, int32_t to);

  // Searching and cutting. where: 0 anywhere, 1 at the start, 2 at the end.
  virtual bool Contains(const xCFStringHandler* other, bool caseInsensitive, int32_t where) const;
  virtual bool ContainsCString(const char* text, bool caseInsensitive, int32_t where) const;
  // Direction 0 or 1 forward from start, 2 backward before start. Answers
  // where the next call starts, 0 when the text is used up.
  virtual int32_t GetToken(xCFStringHandler* out, const host::UnicodeString& separator, int32_t start,
                           bool caseInsensitive, int32_t direction) const;
  // Side 1 the text before the n-th separator, 0 the text after it.
  virtual int32_t GetPartAtSeparator(xCFStringHandler* out, const host::UnicodeString& separator, int32_t n,
                                     int32_t side, int32_t direction, bool caseInsensitive) const;

  // Replacing and removing.
  virtual bool ReplaceFirst(const host::UnicodeString& search, const host::UnicodeString& replacement,
                            bool caseInsensitive, int32_t* position);
  virtual bool ReplaceAll(const host::UnicodeString& search, const host::UnicodeString& replacement,
                          bool caseInsensitive);
  // Set: "/" becomes ":"; clear: ":" becomes "/".
  virtual bool ConvertPathSeparators(bool toColons);
  // Set: "," becomes "."; clear: "." becomes ",".
  virtual bool ConvertDecimalSeparator(bool toPoint);
  // Kind 0 CR, 1 LF, 2 CR LF.
  virtual bool ConvertLineEnds(int32_t kind);
  virtual void ExpandTokens();
  virtual bool CutAtResString(int32_t listId, int32_t index, bool trim, bool caseInsensitive);

  // Trimming. Blanks are space, no-break space and NUL; line ends LF and CR.
  virtual bool TrimTrailing(bool lineEnds);
  virtual bool TrimLeading(bool lineEnds);
  virtual bool Trim(bool lineEnds);
  virtual bool RemoveLastWord(bool trim);
  // Kind 0 blanks, 1 blanks and line ends, 2 digits; count 0 the whole run.
  virtual bool TrimTrailingOfKind(int32_t kind, int32_t count);
  // Kind 0 all but digits, 1 digits, 2 spaces, 3 ".", 4 ",", 5 "()", 6 "[]",
  // 7 "{}".
  virtual bool RemoveCharsOfKind(int32_t kind);
  virtual bool RemoveAll(const host::UnicodeString& other, bool caseInsensitive, bool restart);
  virtual double GetDigitRunValue(int32_t count, bool* wholeText) const;

  // Suffixes, prefixes and file-name extensions.
  virtual bool RemoveNumberedSuffix(const host::UnicodeString& suffix);
  virtual bool HasResSuffix(int32_t listId, int32_t index, bool withSeparator) const;
  virtual bool HasSuffix(const host::UnicodeString& other) const;
  virtual bool RemoveResSuffix(int32_t listId, int32_t index);
  virtual bool RemoveSuffix(const host::UnicodeString& other);
  virtual bool SplitOffExtension(xCFStringHandler* extension);
  virtual bool HasPrefix(const host::UnicodeString& other) const;
  virtual void AppendResSuffixWithinLength(int32_t listId, int32_t index, bool withSeparator, bool withMark,
                                           int32_t maximum);
  // Keeps the result (text, mark, separator, suffix) within the limit: a
  // maximum of 0 bounds the whole result by 255, a negative one by its
  // magnitude, a positive one bounds the text alone.
  virtual void AppendSuffixWithinLength(const host::UnicodeString& suffix, bool withSeparator, bool withMark,
                                        int32_t maximum);

  // Measuring and drawing as theme text (StringHandlerText.cpp). Each
  // answers 0 and draws nothing for a null record or context or an empty
  // text, or when the measurement fails.
  // The distance from the top of the text on one line to its baseline.
  double MeasureWidth(host::ThemeTextInfo* info) const;
  // The text's width for the width limit (with a limit above 0 a truncation
  // position of none becomes middle; without one, none); the height and
  // the record's truncation-happened flag are reported.
  double MeasureText(host::ThemeTextInfo* info, bool* truncated, double* height, double width) const;
  // Draws the text measured for the width in a box of its own size, placed
  // by the record's flush within left .. left + width and centred
  // vertically on centreY; answers the text's width.
  double DrawInBox(host::GraphicsContext* context, host::ThemeTextInfo* info, double left, double centreY,
                   double width) const;

 private:
  void Store(host::UnicodeString text);
  bool TrimTrailingRun(int32_t kind, int32_t count);

  host::UnicodeString itsText;
};

// Lists of strings (CPtrArray<xCFStringHandler> owning its entries).
void CopyStringList(CPtrArray<xCFStringHandler>* destination, const CPtrArray<xCFStringHandler>* source);
int32_t FindStringInList(const CPtrArray<xCFStringHandler>* list, const xCFStringHandler* string,
                         uint32_t options);
CPtrArray<xCFStringHandler>* SplitString(const xCFStringHandler* text, const host::UnicodeString& separator);

// The framework's part of the view-title operations: the title of the window
// that shows a view, and setting it. Until the framework installs them a view
// has no title.
struct ViewTitleHooks {
  bool (*getTitle)(CView* view, host::UnicodeString* title) = nullptr;
  bool (*setTitle)(CView* view, const host::UnicodeString& title) = nullptr;
};
void InstallViewTitleHooks(const ViewTitleHooks& hooks);
