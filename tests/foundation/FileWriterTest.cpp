// The writing side of the text stream: the exact written forms, memory growth
// and truncation, file output through the buffer, and a key-value block that
// reads back as written.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "foundation/DataFile.h"
#include "foundation/Errors.h"
#include "foundation/FileReader.h"
#include "foundation/StringHandler.h"
#include "tests/foundation/FileReaderTestSupport.h"

using streamtest::Source;
using streamtest::SourceKind;

namespace {

// Gives the write its own empty memory stream, so a case's expected text is the whole output and
// holds nothing from an earlier case.
std::string WrittenBy(const std::function<void(XFileReader&)>& write) {
  Source src(SourceKind::kMemory, "");
  write(src.Reader());
  return src.Written();
}

xCFStringHandler Text(const char* utf8) {
  xCFStringHandler s;
  s.SetCFString(host::UnicodeString::FromUTF8(utf8));
  return s;
}

TEST(FileWriter, WrittenForms) {
  // A case carries a function instead of arguments, because some forms take several calls in a row
  // on the same stream.
  struct Case {
    const char* name;
    std::function<void(XFileReader&)> write;
    std::string expected;
  } cases[] = {
      {"key and number",
       [](XFileReader& w) {
         // The two numbers are the characters put before and after the text, with 0 for none: 13
         // gives the leading return, and nothing follows the colon.
         w.WriteText("%PenThick:", 13, 0);
         // The blank comes from the first argument. Ten decimals are asked for, but trailing zeros
         // are dropped, so 0.25 stays " 0.25"; in the same way 1005 at two decimals is written
         // "1005", and minus zero loses its sign.
         w.WriteNumber(' ', 0, 10, 0.25);
       },
       "\r%PenThick: 0.25"},
      {"integral number", [](XFileReader& w) { w.WriteNumber(' ', 0, 10, 3.0); }, " 3"},
      {"negative zero", [](XFileReader& w) { w.WriteNumber(' ', 0, 10, -0.0); }, " 0"},
      {"number with trailing char", [](XFileReader& w) { w.WriteNumber(0, ' ', 2, 1.005e3); }, "1005 "},
      {"point", [](XFileReader& w) { w.WritePointArray(1, -2.5); }, " [1 -2.5 ]"},
      {"rectangle", [](XFileReader& w) { w.WriteRectArray(0, 0, 10, 20); }, " [0 0 10 20 ]"},
      {"escaped bytes", [](XFileReader& w) { w.WriteBytesAsPSString("a(b", 3); }, " (a\\(b)"},
      {"control and high bytes",
       [](XFileReader& w) { w.WriteBytesAsPSString("\0\t\n\f\r\xE9\\", 7); },
       " (\\000\\011\\012\\014\\r\\351\\\\)"},
      {"C string in pieces",
       [](XFileReader& w) {
         // The first flag writes the blank and the opening parenthesis, the second the closing
         // one. A long string can thus go out in several calls, as long as the first call opens it
         // and the last one closes it.
         w.WriteCStringAsPSString("ab", true, false);
         w.WriteCStringAsPSString("c)", false, true);
       },
       " (abc\\))"},
      {"Pascal string", [](XFileReader& w) { w.WritePStringAsPSString(reinterpret_cast<const unsigned char*>("\3x)y")); },
       " (x\\)y)"},
      {"hex bytes", [](XFileReader& w) { w.WriteHexBytes("\x0A\xFF", 2, true); }, " <0AFF>"},
      {"no hex bytes", [](XFileReader& w) { w.WriteHexBytes(nullptr, 0, false); }, "<>"},
      {"Unicode key",
       [](XFileReader& w) {
         xCFStringHandler ab = Text("AB");
         // The count comes first, then four hex digits a character, high byte first: A is 0041 and
         // B is 0042.
         w.WriteUnicodeKey("%NameUnicode:", &ab);
       },
       "\r%NameUnicode: 2 <00410042>"},
      {"Unicode key of an empty text",
       [](XFileReader& w) {
         xCFStringHandler empty;
         // An empty text writes nothing at all, not even the key, so a reader can't expect to find
         // the key for such a value.
         w.WriteUnicodeKey("%NameUnicode:", &empty);
       },
       ""},
      {"block tokens",
       [](XFileReader& w) {
         w.WriteText("%InfoBegin", 13, 13);
         // The bytes follow a blank on a line of their own, and exactly one return stands between
         // them and %InfoEnd.
         w.WriteBytesAfterBlank("xy", 2, true);
         w.WriteText("%InfoEnd", 13, 13);
       },
       "\r%InfoBegin\r xy\r%InfoEnd\r"},
  };
  for (const Case& c : cases) EXPECT_EQ(WrittenBy(c.write), c.expected) << c.name;
}

TEST(FileWriter, VeryLongNumberIsWrittenWhole) {
  // Both surrounding characters are 0, so the text is the bare number and can go to ParseDouble as
  // it is.
  const std::string text = WrittenBy([](XFileReader& w) { w.WriteNumber(0, 0, 10, 1e150); });
  // In fixed notation 1e150 has 151 digits before the point, so text cut to a short buffer would
  // fail here or give another value below.
  EXPECT_GT(text.size(), 127u);
  EXPECT_EQ(ParseDouble(text.c_str()), 1e150);
}

TEST(FileWriter, OverLongStringsThrowAfterTheOpening) {
  std::string text;
  // The outer handler takes whatever gets past the inner one, such as an error that is not an int.
  try {
    Source src(SourceKind::kMemory, "");
    const std::string big(2049, 'x');
    try {
      src.Reader().WriteBytesAsPSString(big.data(), 2049);
      // FAIL returns from the test, so the checks further down run just when the expected error
      // was thrown.
      FAIL() << "no error";
    } catch (int code) {
      EXPECT_EQ(code, kMalformedDataError);
    }
    // The blank and the parenthesis are already in the stream when the length is refused. A caller
    // that catches the error is left with an opened string and none of its bytes.
    EXPECT_EQ(src.Written(), " (");

    const std::string longText(1025, 'y');
    // With the first flag false no opening is written, so it is the length alone that is refused:
    // 1025 characters here, against 2049 bytes above.
    EXPECT_THROW(src.Reader().WriteCStringAsPSString(longText.c_str(), false, true), int);
  } catch (...) {
    FAIL() << "unexpected error";
  }
}

TEST(FileWriter, MemoryGrowsAndTruncatesToWhatWasWritten) {
  SizedBlock block = nullptr;
  XFileReader w;
  // The stream is given the address of the variable, so the block may move as it grows; the test
  // reads the variable again after each write. The 4096 is the growth step.
  w.AttachHandle(&block, 4096);
  char piece[100];
  int64_t lastSize = 0;
  int resizes = 0;
  for (int i = 0; i < 100; ++i) {
    // The letter changes from piece to piece, so bytes that land in the wrong place can be told
    // apart.
    std::memset(piece, 'a' + i % 26, sizeof piece);
    w.WriteBytes(piece, sizeof piece);
    // Each time the block is outgrown it is made at least one growth step
    // longer than needed, so small writes do not each resize it.
    const int64_t size = GetBlockSize(block);
    if (size != lastSize) {
      ++resizes;
      EXPECT_GE(size, (i + 1) * 100 + 4096) << i;
      lastSize = size;
    }
  }
  // Worked through with the least growth allowed: the first 100 bytes give 4196, the piece that
  // reaches 4200 gives 8296, and the one that reaches 8300 gives 12396, which holds the full
  // 10000. That makes three resizes.
  EXPECT_LE(resizes, 3);
  EXPECT_GT(GetBlockSize(block), 10000);  // grown with slack
  w.Truncate();
  ASSERT_EQ(GetBlockSize(block), 10000);
  // The last piece has i = 99, and 99 % 26 is 21, so the block must end in 'v'.
  EXPECT_EQ(static_cast<const char*>(block)[9999], 'a' + 99 % 26);
  DisposeBlock(block);
}

TEST(FileWriter, AppendStreamDataJoinsMemoryStreams) {
  Source part(SourceKind::kMemory, "");
  part.Reader().WriteCString("worker text");
  Source whole(SourceKind::kMemory, "");
  whole.Reader().WriteCString("head ");
  // The part has just been written and not rewound, yet its text is appended from its beginning.
  whole.Reader().AppendStreamData(&part.Reader());
  Source nothing(SourceKind::kMemory, "");
  // A source with no bytes must leave the target as it was.
  whole.Reader().AppendStreamData(&nothing.Reader());
  EXPECT_EQ(whole.Written(), "head worker text");
}

TEST(FileWriter, FileWritesReachTheFile) {
  // The file starts with 20000 characters and gets 5013, so anything left behind by Truncate would
  // show as '#' at the end.
  Source src(SourceKind::kFile, std::string(20000, '#'));
  XFileReader& w = src.Reader();
  w.WriteCString("0123456789");
  // The mark counts the ten bytes as written, whether or not they have left the buffer yet.
  EXPECT_EQ(w.GetFileMark(), 10);
  const std::string big(5000, 'b');  // larger than the buffer
  // The ten bytes written before must reach the file ahead of this long piece, or the order in the
  // file would be wrong.
  w.WriteBytes(big.data(), static_cast<int64_t>(big.size()));
  w.WriteCString("end");
  w.Truncate();
  EXPECT_EQ(src.Written(), "0123456789" + big + "end");
}

TEST(FileWriter, DestroyedWriterStillDeliversItsBytes) {
  testsupport::TempDir dir;
  const std::string path = (dir / "w.txt").string();
  streamtest::WriteWholeFile(path, "");
  CDataFile file;
  ASSERT_EQ(file.SetFromPOSIXPath(path.c_str()), 0);
  ASSERT_EQ(file.Open(kOpenReadWrite), 0);
  {
    // Nothing here flushes or truncates, so the destructor has to deliver the bytes. The inner
    // scope ends the writer while the file is still open; closing the file first would leave it
    // nowhere to write.
    XFileReader w;
    w.AttachFile(&file);
    w.WriteCString("kept");
  }
  file.Close();
  EXPECT_EQ(streamtest::ReadWholeFile(path), "kept");
}

// ---------------------------------------------------------------------------
// Round trip of a key-value block.

struct Entry {
  const char* key;
  char kind;  // n number, s bytes, c long text in pieces, u Unicode, p point, r rectangle, h hex
  // One number for n, two for p, four for r in the order they are written. The other kinds use the
  // bytes field, which for u holds UTF-8.
  std::vector<double> numbers;
  std::string bytes;
};

std::string AllBytes() {
  std::string s;
  // Includes the zero byte, so these values must be passed with a length and not as C strings.
  for (int i = 0; i < 256; ++i) s.push_back(static_cast<char>(i));
  return s;
}

std::vector<Entry> Sample() {
  std::string pieces;
  // Cycles through eight characters that include both parentheses, the backslash, a control byte
  // and a high byte. There is no zero byte, because the pieces are written as C strings.
  for (int i = 0; i < 3000; ++i) pieces.push_back("xy()\\\x01\xF0 "[i % 8]);
  // The numbers are chosen to survive ten decimals: 1e-10 is the last place itself. The literal of
  // %NameUnicode: is split before the "e", since a hex escape would otherwise take that letter as
  // a further digit.
  std::vector<Entry> entries = {
      {"%PenThick:", 'n', {0.25}, {}},
      {"%Count:", 'n', {3}, {}},
      {"%Shift:", 'n', {-2.5}, {}},
      {"%Tiny:", 'n', {1e-10}, {}},
      {"%Large:", 'n', {123456789.0123}, {}},
      {"%Zero:", 'n', {-0.0}, {}},
      {"%Name:", 's', {}, "Layer 1"},
      {"%Empty:", 's', {}, ""},
      {"%Bytes:", 's', {}, AllBytes()},
      {"%Long:", 'c', {}, pieces},
      {"%NameUnicode:", 'u', {}, "Gr\xC3\xBC\xC3\x9F" "e \xE2\x9C\x93 \xF0\x9D\x84\x9E"},
      {"%LinesUnicode:", 'u', {}, "a\rb\nc"},
      {"%Origin:", 'p', {1.5, -2.25}, {}},
      {"%Bounds:", 'r', {-10, 0.5, 100, 2e6}, {}},
      {"%Data:", 'h', {}, AllBytes()},
  };
  // The values run from -7 to 17.875 in steps of 0.125, which are exact in binary and need three
  // decimals at most, so they can be compared for equality.
  for (int i = 0; i < 200; ++i)
    entries.push_back({"%Filler:", 'n', {i * 0.125 - 7}, {}});
  return entries;
}

void WriteSample(XFileReader& w, const std::vector<Entry>& entries) {
  w.WriteText("%TestBegin", 13, 13);
  for (const Entry& e : entries) {
    // Unicode entries are handled apart because WriteUnicodeKey writes the key itself; writing it
    // here as well would put it in twice.
    if (e.kind == 'u') {
      xCFStringHandler s = Text(e.bytes.c_str());
      w.WriteUnicodeKey(e.key, &s);
      continue;
    }
    w.WriteText(e.key, 13, 0);
    switch (e.kind) {
      case 'n': w.WriteNumber(' ', 0, 10, e.numbers[0]); break;
      case 's': w.WriteBytesAsPSString(e.bytes.data(), static_cast<int64_t>(e.bytes.size())); break;
      case 'c':
        // With 3000 bytes the pieces start at 0, 1000 and 2000. The first one opens the string,
        // and the last one closes it because 2000 + 1000 reaches the size.
        for (size_t i = 0; i < e.bytes.size(); i += 1000) {
          const std::string part = e.bytes.substr(i, 1000);
          w.WriteCStringAsPSString(part.c_str(), i == 0, i + 1000 >= e.bytes.size());
        }
        break;
      case 'p': w.WritePointArray(e.numbers[0], e.numbers[1]); break;
      case 'r': w.WriteRectArray(e.numbers[0], e.numbers[1], e.numbers[2], e.numbers[3]); break;
      case 'h': w.WriteHexBytes(e.bytes.data(), static_cast<int64_t>(e.bytes.size()), true); break;
    }
  }
  w.WriteText("%TestEnd", 13, 13);
  // No leading return is asked for here, as %TestEnd has already ended its line with one.
  w.WriteText("%%EOF", 0, 13);
  w.Truncate();
}

// Reads the entries in the order WriteSample wrote them, so a change in one function needs the
// same change in the other. It returns void because the ASSERT macros need that.
void CheckSample(XFileReader& r, const std::vector<Entry>& entries) {
  char token[XFileReader::kTokenLimit + 1];
  // After writing, the stream stands at its end, so reading has to be started again from the
  // front.
  ASSERT_EQ(r.StartRead(0, 0, -1), 0);
  ASSERT_EQ(r.ReadToken(token, 0), 0);
  EXPECT_STREQ(token, "%TestBegin");
  for (const Entry& e : entries) {
    ASSERT_EQ(r.ReadToken(token, 0), 0);
    ASSERT_STREQ(token, e.key);
    switch (e.kind) {
      // The value must come back exactly, without a tolerance. Minus zero is expected as plain
      // zero because the writer drops the sign.
      case 'n': EXPECT_EQ(r.ReadDouble(0), e.numbers[0] == 0 ? 0.0 : e.numbers[0]) << e.key; break;
      case 's':
      case 'c': {
        SizedBlock block = nullptr;
        // Both kinds read back the same way: a string written in three pieces is one value in the
        // stream. The block belongs to the test, which disposes of it.
        ASSERT_EQ(r.ReadValueToBlock(&block), 0) << e.key;
        // The length comes from the block, since %Bytes: has a zero byte at its very start.
        EXPECT_EQ(std::string(static_cast<const char*>(block), static_cast<size_t>(GetBlockSize(block))), e.bytes)
            << e.key;
        DisposeBlock(block);
        break;
      }
      case 'u': {
        xCFStringHandler got;
        const xCFStringHandler want = Text(e.bytes.c_str());
        EXPECT_EQ(r.ReadUnicodeValue(&got, 0), want.GetLength()) << e.key;
        EXPECT_TRUE(got.IsEqualTo(&want)) << e.key;
        break;
      }
      case 'p': {
        double x = 0, y = 0;
        ASSERT_EQ(r.ReadPointArray(&x, &y), 0);
        EXPECT_EQ(x, e.numbers[0]);
        EXPECT_EQ(y, e.numbers[1]);
        break;
      }
      case 'r': {
        double v[4] = {};
        ASSERT_EQ(r.ReadRectArray(&v[0], &v[1], &v[2], &v[3]), 0);
        EXPECT_EQ(std::vector<double>(v, v + 4), e.numbers);
        break;
      }
      case 'h': {
        uint8_t data[300];
        // The buffer has room for 300 bytes and the value has 256, so the result must be the count
        // found and not the room offered.
        ASSERT_EQ(r.ReadHexBytes(data, sizeof data), static_cast<int64_t>(e.bytes.size()));
        EXPECT_EQ(std::memcmp(data, e.bytes.data(), e.bytes.size()), 0);
        break;
      }
    }
  }
  ASSERT_EQ(r.ReadToken(token, 0), 0);
  EXPECT_STREQ(token, "%TestEnd");
  // Starting from the other end, the first token met must be the end mark, past the return that
  // follows it.
  ASSERT_EQ(r.StartReadBackward(0, 0, -1), 0);
  ASSERT_EQ(r.ReadTokenBackward(token), 0);
  EXPECT_STREQ(token, "%%EOF");
}

class FileWriterRoundTrip : public ::testing::TestWithParam<SourceKind> {};

TEST_P(FileWriterRoundTrip, KeyValueBlockReadsBackAsWritten) {
  // A file already longer than what is written shows that Truncate ends it.
  Source src(GetParam(), GetParam() == SourceKind::kFile ? std::string(50000, '%') : std::string());
  const std::vector<Entry> entries = Sample();
  WriteSample(src.Reader(), entries);
  const std::string written = src.Written();
  EXPECT_EQ(written.front(), '\r');
  // Six characters are the five of the end mark and its return. Old file content left after them
  // would change this ending.
  EXPECT_EQ(written.substr(written.size() - 6), "%%EOF\r");
  CheckSample(src.Reader(), entries);
}

// Runs the same round trip on a memory block and on a file, and names the two runs after the
// target.
INSTANTIATE_TEST_SUITE_P(Targets, FileWriterRoundTrip, ::testing::Values(SourceKind::kMemory, SourceKind::kFile),
                         [](const auto& info) { return std::string(streamtest::KindName(info.param)); });

}  // namespace
