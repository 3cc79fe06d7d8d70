/*
 * Lets the colour-library readers walk an XML document held in a byte stream and turn what they
 * find into paints. ColorLibraryXml feeds a pull reader from the stream: NextTag moves from tag to
 * tag, and TakeText or TakeNumber, called right after it, fetches the text of that element. The
 * probe opens, starts and closes the file around a check, while the other functions expect a
 * stream already started. XmlNumber does the number parsing for single values and lists alike.
 */
#include "colour/ColorLibraryXml.h"

#include <cstring>
#include <memory>

#include "colour/ColorObj.h"
#include "colour/Colorimetry.h"
#include "colour/Paint.h"
#include "foundation/DataFile.h"
#include "foundation/FileReader.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"

namespace {

host::XmlPullReader::ByteSource StreamSource(XFileReader* reader) {
  // The reader is captured as a bare pointer, so the stream must outlive the XML document built on
  // it. A count below the capacity, down to 0, tells that the data has ended.
  return [reader](char* buffer, size_t capacity) -> size_t {
    if (reader == nullptr) return 0;
    size_t n = 0;
    while (n < capacity) {
      const int c = reader->ReadChar();
      if (c < 0) break;
      buffer[n++] = static_cast<char>(c);
    }
    return n;
  };
}

bool IsWhite(char c) {
  return IsPSWhiteSpace(static_cast<unsigned char>(c));
}

}  // namespace

bool ProbeColorLibraryFile(XFileReader* reader, CDataFile* file, bool (*check)(XFileReader*)) {
  if (reader == nullptr || file == nullptr) return false;
  if (file->Open(kOpenRead) != 0) return false;
  bool result = false;
  // An exception from attaching, starting or checking becomes a plain false, so the file is closed
  // on every path after a successful open.
  try {
    reader->AttachFile(file);
    reader->StartRead(0, 0, -1);
    result = check(reader);
  } catch (...) {
    result = false;
  }
  file->Close();
  return result;
}

ColorLibraryXml::ColorLibraryXml(XFileReader* reader) : itsXml(StreamSource(reader)) {}

bool ColorLibraryXml::NextTag(host::XmlEvent* tag) {
  while (itsXml.Next(tag)) {
    if (tag->kind != host::XmlEvent::Kind::kText) return true;
  }
  return false;
}

std::string ColorLibraryXml::TakeText() {
  // Peeking first leaves a tag that follows at once in place for the next NextTag call.
  const host::XmlEvent* next = itsXml.Peek();
  if (next == nullptr || next->kind != host::XmlEvent::Kind::kText) return std::string();
  host::XmlEvent text;
  itsXml.Next(&text);
  return std::move(text.text);
}

double ColorLibraryXml::TakeNumber() {
  return XmlNumber(TakeText());
}

double XmlNumber(std::string_view text) {
  size_t begin = 0;
  while (begin < text.size() && IsWhite(text[begin])) ++begin;
  size_t end = begin;
  while (end < text.size() && !IsWhite(text[end])) ++end;
  const size_t length = end - begin;
  // A word too long for the token buffer gives 0 instead of being cut to a different number.
  if (length == 0 || length > static_cast<size_t>(XFileReader::kTokenLimit)) return 0;
  char token[XFileReader::kTokenLimit + 1];
  // A string view has no terminator, so the word is copied out: " 12.5 nm" yields the token
  // "12.5".
  std::memcpy(token, text.data() + begin, length);
  token[length] = 0;
  return ParseDouble(token);
}

std::vector<double> XmlNumbers(std::string_view text) {
  std::vector<double> numbers;
  size_t i = 0;
  for (;;) {
    while (i < text.size() && IsWhite(text[i])) ++i;
    if (i >= text.size()) break;
    size_t end = i;
    while (end < text.size() && !IsWhite(text[end])) ++end;
    // Unreadable words still take a place, so later values keep their positions: "0.1 x 0.3" gives
    // 0.1, 0, 0.3.
    numbers.push_back(XmlNumber(text.substr(i, end - i)));
    i = end;
  }
  return numbers;
}

bool GetXMLAttributeValue(const host::XmlEvent& tag, std::string_view name, xCFStringHandler* out) {
  // Cleared before the lookup, so a missing attribute cannot leave an earlier value behind. With a
  // null out the call is just a test for presence.
  if (out != nullptr) out->Clear();
  const std::string* value = tag.FindAttribute(name);
  if (value == nullptr) return false;
  if (out != nullptr) SetTextFromUTF8(out, *value);
  return true;
}

std::string FirstAttributeValue(const host::XmlEvent& tag) {
  return tag.attributes.empty() ? std::string() : tag.attributes.front().value;
}

void SetTextFromUTF8(xCFStringHandler* out, std::string_view utf8) {
  if (out == nullptr) return;
  out->Clear();
  out->SetCFString(host::UnicodeString::FromUTF8(utf8));
}

bool StartsWithXmlDeclaration(XFileReader* reader) {
  if (reader == nullptr) return false;
  char token[XFileReader::kTokenLimit + 1];
  const bool found = reader->ReadToken(token, 0) == 0 && std::strncmp(token, "<?xml", 5) == 0;
  // Restarted whether or not the declaration was found, so the next check sees the document from
  // its start.
  reader->StartRead(0, 0, -1);
  return found;
}

std::string ReadRootTagName(XFileReader* reader) {
  // This consumes bytes of the stream and does not rewind it; call StartRead before reading the
  // document again.
  ColorLibraryXml xml(reader);
  host::XmlEvent tag;
  if (!xml.NextTag(&tag) || tag.kind != host::XmlEvent::Kind::kStartTag) return std::string();
  return tag.name;
}

void AppendColorPaint(CPtrArray<xGradient_or_xColor>* list, const xColorObj* color) {
  if (list == nullptr || color == nullptr) return;
  auto paint = std::make_unique<xGradient_or_xColor>();
  paint->SetColor(color);
  // The paint is released only after Append has returned, so an exception there still frees it.
  list->Append(paint.get());
  paint.release();
}

ReflectanceSamples::ReflectanceSamples() : itsSamples(new CPtrArray<xCxF_ReflectancePoint>(10, false)) {}

ReflectanceSamples::~ReflectanceSamples() {
  // The samples are reached through the list, so they must go before it.
  itsSamples->DeleteAll();
  delete itsSamples;
}

void ReflectanceSamples::Add(double wavelength, double reflectance) {
  itsSamples->Append(new xCxF_ReflectancePoint(wavelength, reflectance));
}

void ReflectanceSamples::Clear() {
  itsSamples->DeleteAll();
}
