#pragma once
// What the colour-library readers share: the probe protocol, a document read
// from a stream tag by tag, the texts and numbers inside elements, attribute
// values, and the building of library colours into a paint list.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/XmlReader.h"

class CDataFile;
class XFileReader;
class xCFStringHandler;
class xColorObj;
class xCxF_ReflectancePoint;
class xGradient_or_xColor;
template <class T>
class CPtrArray;

// Runs a probe's check: opens the file read-only (false when that fails),
// attaches the stream, starts reading at 0, checks and closes the file. A
// failure of the file itself counts as "not of this kind".
bool ProbeColorLibraryFile(XFileReader* reader, CDataFile* file, bool (*check)(XFileReader*));

// The XML document of a stream that has started reading (StartRead), from
// the stream's position on.
class ColorLibraryXml {
 public:
  explicit ColorLibraryXml(XFileReader* reader);

  // The next start or end tag, texts skipped; false once the data has ended
  // or broken the rules of XML (every tag before the fault comes first).
  bool NextTag(host::XmlEvent* tag);
  // The text right after the tag last read, up to the next tag (empty when
  // a tag follows at once). The text is taken: NextTag goes on after it.
  std::string TakeText();
  // The first number of TakeText (0 when there is none).
  double TakeNumber();

 private:
  host::XmlPullReader itsXml;
};

// The first whitespace-separated word of a text read as a number, as the
// stream reads number tokens (0 when it is not a number).
double XmlNumber(std::string_view text);

// The numbers of a text separated by white space, in order; a word that is
// not a number gives 0.
std::vector<double> XmlNumbers(std::string_view text);

// The value of the tag's attribute of that name into out (cleared first);
// true when the tag has the attribute.
bool GetXMLAttributeValue(const host::XmlEvent& tag, std::string_view name, xCFStringHandler* out);

// The value of the tag's first attribute, empty when it has none.
std::string FirstAttributeValue(const host::XmlEvent& tag);

// A text from UTF-8 bytes as the XML reader hands them out.
void SetTextFromUTF8(xCFStringHandler* out, std::string_view utf8);

// A stream's first token begins with "<?xml"; the stream then starts reading
// at 0 again.
bool StartsWithXmlDeclaration(XFileReader* reader);

// The name of the document's root element ("" when the data ends or breaks
// the rules before it).
std::string ReadRootTagName(XFileReader* reader);

// Appends a new paint holding a copy of the colour.
void AppendColorPaint(CPtrArray<xGradient_or_xColor>* list, const xColorObj* color);

// A reflectance spectrum that deletes its samples on every path.
class ReflectanceSamples {
 public:
  ReflectanceSamples();
  ~ReflectanceSamples();
  ReflectanceSamples(const ReflectanceSamples&) = delete;
  ReflectanceSamples& operator=(const ReflectanceSamples&) = delete;

  void Add(double wavelength, double reflectance);
  void Clear();
  const CPtrArray<xCxF_ReflectancePoint>* Get() const { return itsSamples; }

 private:
  CPtrArray<xCxF_ReflectancePoint>* itsSamples;
};
