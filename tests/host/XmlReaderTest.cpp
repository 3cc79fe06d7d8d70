// The XML pull reader: events in order, texts whole across any split of the
// bytes, nothing read from outside the document, bounded entity expansion,
// faults after the events before them, and single-byte encodings.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "host/XmlReader.h"
#include "tests/support/TempDir.h"

namespace {

using host::XmlEvent;
using host::XmlPullReader;

// A source handing out the document step bytes at a time.
XmlPullReader::ByteSource From(std::string document, size_t step = 4096) {
  auto position = std::make_shared<size_t>(0);
  auto bytes = std::make_shared<std::string>(std::move(document));
  return [position, bytes, step](char* buffer, size_t capacity) {
    const size_t n = std::min({capacity, step, bytes->size() - *position});
    bytes->copy(buffer, n, *position);
    *position += n;
    return n;
  };
}

// Every event as a line: "<name a=v>", "</name>", "'text'".
std::vector<std::string> Events(XmlPullReader& reader) {
  std::vector<std::string> out;
  XmlEvent e;
  while (reader.Next(&e)) {
    switch (e.kind) {
      case XmlEvent::Kind::kStartTag: {
        std::string s = "<" + e.name;
        for (const auto& a : e.attributes) s += " " + a.name + "=" + a.value;
        out.push_back(s + ">");
        break;
      }
      case XmlEvent::Kind::kEndTag:
        out.push_back("</" + e.name + ">");
        break;
      case XmlEvent::Kind::kText:
        out.push_back("'" + e.text + "'");
        break;
    }
  }
  return out;
}

std::vector<std::string> Events(std::string document, size_t step = 4096) {
  XmlPullReader reader(From(std::move(document), step));
  return Events(reader);
}

TEST(XmlReaderTest, EventsInOrderWithTextsWholeAcrossSplits) {
  const std::string doc =
      "<?xml version=\"1.0\"?>\n<cc:CxF xmlns:cc=\"x\" b='2' a=\"1\"><cc:X>41.2</cc:X>"
      "<v>a &amp; b &#x41;&lt;</v><e/></cc:CxF>";
  const std::vector<std::string> expected = {"<cc:CxF xmlns:cc=x b=2 a=1>",
                                             "<cc:X>",
                                             "'41.2'",
                                             "</cc:X>",
                                             "<v>",
                                             "'a & b A<'",
                                             "</v>",
                                             "<e>",
                                             "</e>",
                                             "</cc:CxF>"};
  for (size_t step : {size_t{1}, size_t{3}, size_t{4096}}) {
    XmlPullReader reader(From(doc, step));
    EXPECT_EQ(Events(reader), expected) << "step " << step;
    EXPECT_EQ(reader.GetStatus(), XmlPullReader::Status::kFinished);
  }
}

TEST(XmlReaderTest, PeekLeavesTheEventAndAttributesAreFoundByName) {
  XmlPullReader reader(From("<a n=\"1\" m=\"2\">t</a>"));
  const XmlEvent* peeked = reader.Peek();
  ASSERT_NE(peeked, nullptr);
  EXPECT_TRUE(peeked->IsStart("a"));
  ASSERT_NE(peeked->FindAttribute("m"), nullptr);
  EXPECT_EQ(*peeked->FindAttribute("m"), "2");
  EXPECT_EQ(peeked->FindAttribute("x"), nullptr);
  XmlEvent e;
  ASSERT_TRUE(reader.Next(&e));
  EXPECT_TRUE(e.IsStart("a"));
  ASSERT_TRUE(reader.Next(&e));
  EXPECT_EQ(e.text, "t");
}

TEST(XmlReaderTest, FaultsComeAfterTheEventsBeforeThem) {
  struct Case {
    const char* doc;
    std::vector<std::string> events;
  };
  const Case cases[] = {
      {"<a><b>12", {"<a>", "<b>", "'12'"}},        // the data ends early
      {"<a><b>1</c></a>", {"<a>", "<b>", "'1'"}},  // end tags out of order
      {"<a>&undefined;</a>", {"<a>"}},             // an entity nobody declared
      {"not xml at all", {}},
      {"", {}},
  };
  for (const Case& c : cases) {
    XmlPullReader reader(From(c.doc));
    EXPECT_EQ(Events(reader), c.events) << c.doc;
    EXPECT_EQ(reader.GetStatus(), XmlPullReader::Status::kMalformed) << c.doc;
  }
}

TEST(XmlReaderTest, NothingIsReadFromOutsideTheDocument) {
  testsupport::TempDir dir;
  const std::string secretPath = (dir / "secret.txt").string();
  std::ofstream(secretPath) << "SECRET-CONTENT";
  std::ofstream((dir / "outside.dtd").string()) << "<!ENTITY inner \"SECRET-CONTENT\">";
  const std::string url = "file://" + secretPath;
  const std::string dtd = "file://" + (dir / "outside.dtd").string();
  const std::string docs[] = {
      // an external general entity in content
      "<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY ext SYSTEM \"" + url + "\">]><a>[&ext;]</a>",
      // an external parameter entity
      "<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY % p SYSTEM \"" + dtd + "\"> %p;]><a>[&inner;]</a>",
      // an external DTD subset
      "<?xml version=\"1.0\"?><!DOCTYPE a SYSTEM \"" + dtd + "\"><a>[&inner;]</a>",
      // a network address
      "<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY net SYSTEM \"http://127.0.0.1:9/x\">]><a>[&net;]</a>",
  };
  for (const std::string& doc : docs) {
    XmlPullReader reader(From(doc));
    std::string all;
    for (const std::string& e : Events(reader)) all += e;
    EXPECT_EQ(all.find("SECRET"), std::string::npos) << doc;
  }
  // The external entity reads as nothing; the document stays usable.
  EXPECT_EQ(Events(docs[0]), (std::vector<std::string>{"<a>", "'[]'", "</a>"}));
}

TEST(XmlReaderTest, EntityExpansionIsBounded) {
  std::string doc = "<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY e0 \"" + std::string(100, 'x') + "\">";
  for (int i = 1; i <= 12; ++i)
    doc += "<!ENTITY e" + std::to_string(i) + " \"" + std::string("&e") + std::to_string(i - 1) + ";" + "&e" +
           std::to_string(i - 1) + ";&e" + std::to_string(i - 1) + ";&e" + std::to_string(i - 1) + ";\">";
  doc += "]><a>&e12;</a>";  // 100 x 4^12 bytes if expanded
  XmlPullReader reader(From(doc));
  size_t textBytes = 0;
  XmlEvent e;
  while (reader.Next(&e)) textBytes += e.text.size();
  EXPECT_EQ(reader.GetStatus(), XmlPullReader::Status::kMalformed);
  EXPECT_LT(textBytes, size_t{8} << 20);
}

TEST(XmlReaderTest, SingleByteEncodingsAreDecoded) {
  // windows-1252 0x80 is the euro sign; Mac Roman 0xA5 the bullet; Latin-1
  // is expat's own.
  EXPECT_EQ(Events("<?xml version=\"1.0\" encoding=\"windows-1252\"?><a>\x80</a>"),
            (std::vector<std::string>{"<a>", "'\u20ac'", "</a>"}));
  EXPECT_EQ(Events("<?xml version=\"1.0\" encoding=\"macintosh\"?><a n=\"\xa5\"/>"),
            (std::vector<std::string>{"<a n=\u2022>", "</a>"}));
  EXPECT_EQ(Events("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xe9</a>"),
            (std::vector<std::string>{"<a>", "'\u00e9'", "</a>"}));
  // Multi-byte and unknown encodings are refused rather than misread.
  XmlPullReader multiByte(From("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><a>\x82\xa0</a>"));
  Events(multiByte);
  EXPECT_EQ(multiByte.GetStatus(), XmlPullReader::Status::kMalformed);
  XmlPullReader unknown(From("<?xml version=\"1.0\" encoding=\"no-such-code\"?><a/>"));
  EXPECT_TRUE(Events(unknown).empty());
  EXPECT_EQ(unknown.GetStatus(), XmlPullReader::Status::kMalformed);
}

// A token of 8 MiB (a comment, an attribute value) is read in a few pieces
// that grow while nothing comes out, not in 2048 pieces of 4 KiB that the
// parser would each scan again from the token's start (the square of the
// length; tens of seconds). The source's calls count the pieces.
TEST(XmlReaderTest, ALongTokenIsReadInFewGrowingPieces) {
  const std::string big(size_t{8} << 20, 'x');
  const struct {
    std::string document;
    std::vector<std::string> events;
  } kCases[] = {
      {"<a><!--" + big + "--><b/></a>", {"<a>", "<b>", "</b>", "</a>"}},
      {"<a><b v=\"" + big + "\"/>t</a>", {"<a>", "<b v=" + big + ">", "</b>", "'t'", "</a>"}},
  };
  for (const auto& c : kCases) {
    size_t calls = 0;
    XmlPullReader::ByteSource counted = [&calls, source = From(c.document, c.document.size())](
                                            char* buffer, size_t capacity) mutable {
      ++calls;
      return source(buffer, capacity);
    };
    XmlPullReader reader(counted);
    EXPECT_EQ(Events(reader), c.events);
    EXPECT_EQ(reader.GetStatus(), XmlPullReader::Status::kFinished);
    EXPECT_LT(calls, 40u);
  }
  // The same with a source that gives 4 KiB at most at a time: the reader
  // gathers a growing piece before it parses.
  XmlPullReader reader(From("<a><!--" + big + "-->t</a>", 4096));
  EXPECT_EQ(Events(reader), (std::vector<std::string>{"<a>", "'t'", "</a>"}));
  EXPECT_EQ(reader.GetStatus(), XmlPullReader::Status::kFinished);
}

}  // namespace
