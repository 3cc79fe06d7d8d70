#include "host/XmlReader.h"

// The system's expat is built with DTD support, which its header only
// declares (the entity-expansion limits among it) when asked to.
#ifndef XML_DTD
#define XML_DTD 1
#endif
#include <expat.h>
#include <glib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <new>
#include <vector>

namespace host {

namespace {

constexpr size_t kChunkSize = 4096;
// The parser tokenizes an unfinished token again from its start on every
// piece it is given, so a token spread over many pieces (a long comment or
// attribute value) would cost the square of its length. While a piece brings
// out nothing, the next one is twice as large: the re-scans then add up to a
// small multiple of the token's length. XML_Parse takes an int length.
constexpr size_t kLargestChunk = size_t{1} << 30;
// Entity expansion: a document may not expand to more than this many times
// its own size once its expansions pass the threshold (expat's defence
// against "billion laughs" documents; the threshold is lower than expat's
// own default because colour libraries use no large entities).
constexpr float kMaximumAmplification = 100.0f;
constexpr unsigned long long kAmplificationThreshold = 1024 * 1024;

// The character of one byte in a single-byte encoding known to iconv: its
// code point, -1 for a byte the encoding does not use, -2 when the encoding
// is not single-byte (or the conversion fails otherwise).
int DecodeSingleByte(GIConv converter, unsigned char byte) {
  g_iconv(converter, nullptr, nullptr, nullptr, nullptr);  // initial state
  char in[1] = {static_cast<char>(byte)};
  char out[8];
  gchar* inPointer = in;
  gsize inLeft = 1;
  gchar* outPointer = out;
  gsize outLeft = sizeof out;
  const gsize result = g_iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft);
  if (result == static_cast<gsize>(-1)) return errno == EILSEQ ? -1 : -2;
  const gsize produced = sizeof out - outLeft;
  if (inLeft != 0 || produced == 0) return -2;
  if (produced == 1 && out[0] == 0) return 0;  // GLib's decoder takes a NUL for a cut sequence
  const gunichar c = g_utf8_get_char_validated(out, static_cast<gssize>(produced));
  if (c == static_cast<gunichar>(-1) || c == static_cast<gunichar>(-2)) return -2;
  if (g_utf8_next_char(out) != out + produced) return -2;  // one byte, several characters
  return static_cast<int>(c);
}

}  // namespace

const std::string* XmlEvent::FindAttribute(std::string_view attribute) const {
  for (const XmlAttribute& a : attributes)
    if (a.name == attribute) return &a.value;
  return nullptr;
}

struct XmlPullReader::Impl {
  ByteSource source;
  XML_Parser parser = nullptr;
  std::deque<XmlEvent> queue;
  std::string pendingText;
  Status status = Status::kReading;
  bool failedInHandler = false;
  bool progressed = false;  // a handler ran during the last piece
  size_t chunkSize = kChunkSize;
  std::vector<char> chunk;

  explicit Impl(ByteSource s) : source(std::move(s)) {
    parser = XML_ParserCreate(nullptr);
    if (parser == nullptr) {
      status = Status::kMalformed;
      return;
    }
    XML_SetUserData(parser, this);
    XML_SetElementHandler(parser, &Impl::OnStart, &Impl::OnEnd);
    XML_SetCharacterDataHandler(parser, &Impl::OnText);
    // Nothing outside the given bytes is ever read: no external DTD subset,
    // no external parameter entities, and external general entities are
    // answered with nothing.
    XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_NEVER);
    XML_SetExternalEntityRefHandler(parser, &Impl::OnExternalEntity);
    XML_SetUnknownEncodingHandler(parser, &Impl::OnUnknownEncoding, nullptr);
    XML_SetBillionLaughsAttackProtectionMaximumAmplification(parser, kMaximumAmplification);
    XML_SetBillionLaughsAttackProtectionActivationThreshold(parser, kAmplificationThreshold);
  }

  ~Impl() {
    if (parser != nullptr) XML_ParserFree(parser);
  }

  void FlushText() {
    if (pendingText.empty()) return;
    XmlEvent event;
    event.kind = XmlEvent::Kind::kText;
    event.text = std::move(pendingText);
    pendingText.clear();
    queue.push_back(std::move(event));
  }

  // A handler that cannot store its event (memory ran out) stops the parse;
  // exceptions never pass through the parser's C frames.
  void Fail() {
    failedInHandler = true;
    XML_StopParser(parser, XML_FALSE);
  }

  static void XMLCALL OnStart(void* data, const XML_Char* name, const XML_Char** attributes) {
    auto* self = static_cast<Impl*>(data);
    self->progressed = true;
    try {
      self->FlushText();
      XmlEvent event;
      event.kind = XmlEvent::Kind::kStartTag;
      event.name = name;
      for (const XML_Char** a = attributes; a[0] != nullptr && a[1] != nullptr; a += 2)
        event.attributes.push_back(XmlAttribute{a[0], a[1]});
      self->queue.push_back(std::move(event));
    } catch (...) {
      self->Fail();
    }
  }

  static void XMLCALL OnEnd(void* data, const XML_Char* name) {
    auto* self = static_cast<Impl*>(data);
    self->progressed = true;
    try {
      self->FlushText();
      XmlEvent event;
      event.kind = XmlEvent::Kind::kEndTag;
      event.name = name;
      self->queue.push_back(std::move(event));
    } catch (...) {
      self->Fail();
    }
  }

  static void XMLCALL OnText(void* data, const XML_Char* text, int length) {
    auto* self = static_cast<Impl*>(data);
    self->progressed = true;
    try {
      if (length > 0) self->pendingText.append(text, static_cast<size_t>(length));
    } catch (...) {
      self->Fail();
    }
  }

  static int XMLCALL OnExternalEntity(XML_Parser, const XML_Char*, const XML_Char*, const XML_Char*,
                                      const XML_Char*) {
    return XML_STATUS_OK;  // handled: the reference stands for nothing
  }

  // Encodings expat does not know itself, when they are single-byte
  // encodings the system's converter knows: each byte's character.
  static int XMLCALL OnUnknownEncoding(void*, const XML_Char* name, XML_Encoding* info) {
    GIConv converter = g_iconv_open("UTF-8", name);
    if (converter == reinterpret_cast<GIConv>(-1)) return XML_STATUS_ERROR;
    bool usable = true;
    for (int b = 0; b < 256 && usable; ++b) {
      const int c = DecodeSingleByte(converter, static_cast<unsigned char>(b));
      if (c == -2) usable = false;
      info->map[b] = c;
    }
    g_iconv_close(converter);
    if (!usable) return XML_STATUS_ERROR;
    info->data = nullptr;
    info->convert = nullptr;
    info->release = nullptr;
    return XML_STATUS_OK;
  }

  // Hands one more piece of the document to the parser: as many bytes as the
  // source gives up to the piece's size. False once nothing more can come
  // (the status then tells how the document ended).
  bool Feed() {
    if (status != Status::kReading) return false;
    size_t count = 0;
    bool ended = false;
    try {
      chunk.resize(chunkSize);
      while (count < chunkSize) {
        const size_t n = source(chunk.data() + count, chunkSize - count);
        if (n == 0) {
          ended = true;
          break;
        }
        count += std::min(n, chunkSize - count);
      }
    } catch (...) {
      status = Status::kMalformed;
    }
    if (status == Status::kReading) {
      progressed = false;
      const XML_Status result =
          XML_Parse(parser, chunk.data(), static_cast<int>(count), ended ? XML_TRUE : XML_FALSE);
      if (result != XML_STATUS_OK || failedInHandler)
        status = Status::kMalformed;
      else if (ended)
        status = Status::kFinished;
      chunkSize = progressed ? kChunkSize : std::min(chunkSize * 2, kLargestChunk);
    }
    if (status != Status::kReading) {
      try {
        FlushText();
      } catch (...) {
      }
    }
    return true;
  }

  bool Fill() {
    // Character data waits in pendingText until the tag after it (or the
    // end) arrives, so a run of characters is never split into two events.
    while (queue.empty()) {
      if (!Feed()) return false;
    }
    return true;
  }
};

XmlPullReader::XmlPullReader(ByteSource source) : impl_(std::make_unique<Impl>(std::move(source))) {}

XmlPullReader::~XmlPullReader() = default;

bool XmlPullReader::Next(XmlEvent* event) {
  if (!impl_->Fill()) return false;
  if (event != nullptr) *event = std::move(impl_->queue.front());
  impl_->queue.pop_front();
  return true;
}

const XmlEvent* XmlPullReader::Peek() {
  if (!impl_->Fill()) return nullptr;
  return &impl_->queue.front();
}

XmlPullReader::Status XmlPullReader::GetStatus() const {
  return impl_->status;
}

}  // namespace host
