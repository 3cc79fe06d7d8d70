#pragma once
// A pull reader of XML documents that come from outside (colour libraries).
// It hands out the document's start tags, end tags and texts one at a time,
// reading its bytes from the caller only as far as it needs them.
//
// The reader never reaches outside the bytes it is given: external entities
// and the external DTD subset are never loaded (a reference to an external
// entity reads as nothing), and entity expansion is bounded, so a hostile
// document cannot make it read files, use the network or grow without
// limit. Names are kept as written, prefix included ("cc:Object"); texts and
// attribute values arrive decoded, in UTF-8. Documents may be in UTF-8,
// UTF-16, ISO-8859-1, US-ASCII or any other single-byte encoding the system
// knows by name.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace host {

struct XmlAttribute {
  std::string name;
  std::string value;
};

struct XmlEvent {
  enum class Kind { kStartTag, kEndTag, kText };

  Kind kind = Kind::kText;
  std::string name;                      // start and end tags
  std::vector<XmlAttribute> attributes;  // start tags, in document order
  std::string text;                      // texts: a whole run of character data

  bool IsStart(std::string_view tag) const { return kind == Kind::kStartTag && name == tag; }
  bool IsEnd(std::string_view tag) const { return kind == Kind::kEndTag && name == tag; }
  // The value of the attribute of that name, null when the tag has none.
  const std::string* FindAttribute(std::string_view attribute) const;
};

class XmlPullReader {
 public:
  // Puts up to capacity bytes of the document into buffer and answers how
  // many; 0 means the document has no more bytes.
  using ByteSource = std::function<size_t(char* buffer, size_t capacity)>;

  enum class Status {
    kReading,    // more events may follow
    kFinished,   // the document ended well-formed after its last event
    kMalformed,  // the bytes ended early or broke the rules of XML
  };

  explicit XmlPullReader(ByteSource source);
  ~XmlPullReader();
  XmlPullReader(const XmlPullReader&) = delete;
  XmlPullReader& operator=(const XmlPullReader&) = delete;

  // The next event into *event; false when there is none (GetStatus tells
  // why). Every event before a fault in the document is handed out first.
  // Adjacent character data, however the bytes arrived, is one text event.
  bool Next(XmlEvent* event);
  // Looks at the next event without taking it; null when there is none. The
  // answer stays valid until the next call of Next or Peek.
  const XmlEvent* Peek();

  Status GetStatus() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace host
