// The Illustrator artwork reader: the tokenizer's limits, the operand stack,
// the paint operators, paths and their closing, gradients of the setup,
// palettes, the DOS EPS container and layer ends.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "colour/ColorObj.h"
#include "colour/Gradient.h"
#include "colour/Paint.h"
#include "colour/PaintStyle.h"
#include "foundation/FileReader.h"
#include "foundation/MemBlock.h"
#include "foundation/Numbers.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"
#include "output/AIReader.h"

namespace {

// Artwork text goes to the reader by two roads. Whole documents, built by Doc or DOSEPS or written
// out in a test, pass through Import and are judged by the layers, items and colours in the
// result. Loose tokens go into a TextReader, where a test sets the switches, reads token by token
// and looks at the operand stack and the paint style. The switches must be set before the first
// read. An operator acts on the current token and finds its operands on the stack, so pushing has
// to be on for it.
std::string Doc(const std::string& layerBody, const std::string& setup = "") {
  // The carriage return before "LB" ends the body's last line, so a body may stop right after its
  // operator.
  return "%!PS-Adobe-3.0\r%%BeginSetup\r" + setup + "%%EndSetup\r%AI5_BeginLayer\r" + layerBody +
         "\rLB\r%AI5_EndLayer--\r%%EOF\r";
}

// The length is passed along with the bytes, so zero bytes count as data. The DOS EPS headers made
// below are full of them.
void Import(const std::string& text, AIImportResult* result) {
  ImportAIFromBytes(text.data(), static_cast<int64_t>(text.size()), result);
}

// A reader over a text, for the tokenizer and operator tests.
class TextReader {
 public:
  // The order matters: the text is copied into the block, the stream is attached and started, and
  // only then is the reader made over it. The stream is given the address of the member itsBlock,
  // so this object has to stay where it is while the stream is attached.
  explicit TextReader(const std::string& text) {
    itsBlock = NewBlock(static_cast<int64_t>(text.size()));
    std::memcpy(itsBlock, text.data(), text.size());
    itsStream.AttachHandle(&itsBlock, 4096);
    itsStream.StartRead(0, 0, -1);
    itsReader = std::make_unique<AIReader>(&itsStream);
  }
  // Undone in reverse: the reader goes first because it points at the stream, then the stream lets
  // go of the block, and the block is freed last.
  ~TextReader() {
    itsReader.reset();
    itsStream.AttachHandle(nullptr);
    DisposeBlock(itsBlock);
  }
  AIReader& operator*() { return *itsReader; }
  AIReader* operator->() { return itsReader.get(); }

 private:
  SizedBlock itsBlock = nullptr;
  XFileReader itsStream;
  // Held by pointer because it can only be made once the stream is started, and must end before
  // the stream is detached.
  std::unique_ptr<AIReader> itsReader;
};

// Reads the text's tokens (blank-separated words) with pushing on; the last
// stays current, the others are its operands.
void ReadAll(AIReader& r, const std::string& text) {
  // The three switches are pushing, strings and comments. Strings are on here because spot colour
  // names arrive as "(A)".
  r.SetSwitches({true, true, false});
  std::istringstream words(text);
  // The words serve only to count the reads. A string with a blank inside would count twice and
  // cause one read too many.
  std::string word;
  while (words >> word) r.ReadAIToken();
}

// A colour without a spot name answers an empty text, since the buffer starts zeroed.
std::string SpotName(const xColorObj* c) {
  char name[300] = {};
  if (c->itsSpotName != nullptr) c->itsSpotName->GetCString(name, sizeof name, host::TextEncoding::kUTF8);
  return name;
}

TEST(AIReader, StraightPathClosedByH) {
  AIImportResult r;
  Import(Doc("0 0 m\r100 0 l\r100 100 l\rh\rS"), &r);
  ASSERT_EQ(r.LayerCount(), 1);
  ASSERT_EQ(r.layers[0].items.size(), 1u);
  const AIImportItem& item = r.layers[0].items[0];
  EXPECT_EQ(item.kind, kAIItemClosedPath);
  // Three points are given and "h" adds a fourth on the start, (0, 0).
  ASSERT_EQ(item.points.size(), 4u);
  const double expected[4][2] = {{0, 0}, {100, 0}, {100, 100}, {0, 0}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(item.points[i].x, expected[i][0]);
    EXPECT_EQ(item.points[i].y, expected[i][1]);
    // A straight segment has its outgoing handle on the anchor itself.
    EXPECT_EQ(item.points[i].outX, item.points[i].x);
  }
  EXPECT_EQ(item.style->itsPaintType, kPaintStroke);
  EXPECT_EQ(r.numbers[0], -1);
}

TEST(AIReader, CornerLinesBackToStartAddNoPoint) {
  AIImportResult r;
  Import(Doc("0 0 m\r100 0 L\r0 0 L\rb"), &r);
  ASSERT_EQ(r.LayerCount(), 1);
  const AIImportItem& item = r.layers[0].items[0];
  // The last line already ends on the start at (0, 0), so closing with "b" leaves the three points
  // as they are. The kind also stays a plain path, unlike after "h".
  ASSERT_EQ(item.points.size(), 3u);
  EXPECT_EQ(item.points.front().corner, 1);
  EXPECT_EQ(item.points.back().corner, 1);
  EXPECT_EQ(item.style->itsPaintType, kPaintFillAndStroke);
  EXPECT_EQ(item.kind, kAIItemPath);
}

TEST(AIReader, CurveHandles) {
  AIImportResult r;
  // The first pair of "c" belongs to the point before it: (10, 20) becomes the outgoing handle of
  // (0, 0), (30, 40) the incoming handle of the new point, and (50, 60) its anchor. "V" and "y"
  // take only two pairs, because one handle coincides with an anchor.
  Import(Doc("0 0 m\r10 20 30 40 50 60 c\r70 80 90 100 V\r1 2 3 4 y\rS"), &r);
  ASSERT_EQ(r.LayerCount(), 1);
  const auto& p = r.layers[0].items[0].points;
  ASSERT_EQ(p.size(), 4u);
  EXPECT_EQ(p[0].outX, 10);
  EXPECT_EQ(p[0].outY, 20);
  EXPECT_EQ(p[1].inX, 30);
  EXPECT_EQ(p[1].inY, 40);
  // The small letter makes a smooth point, the capital "V" below a corner.
  EXPECT_EQ(p[1].corner, 0);
  // "V": the previous outgoing handle stays at its anchor... until "y" sets it.
  EXPECT_EQ(p[2].inX, 70);
  EXPECT_EQ(p[2].corner, 1);
  EXPECT_EQ(p[2].outX, 1);
  EXPECT_EQ(p[2].outY, 2);
  EXPECT_EQ(p[3].x, 3);
  EXPECT_EQ(p[3].inX, 3);  // "y": incoming handle at the anchor
  EXPECT_EQ(p[3].inY, 4);
}

TEST(AIReader, SinglePointAndNonArtworkGiveNothing) {
  // In turn: a path of one point, a header cut short, a header with nothing after it, text without
  // a header, and a layer with no path. None of them may leave an empty layer in the result.
  for (const std::string& text : {Doc("10 10 m\rS"), std::string("%!PS"), std::string("%!PS-Adobe"),
                                   std::string("hello world 0 0 m 1 1 l S"), Doc("")}) {
    AIImportResult r;
    Import(text, &r);
    EXPECT_EQ(r.LayerCount(), 0) << text;
    EXPECT_EQ(r.colours, nullptr);
  }
}

TEST(AIReader, OperandStackKeepsTheTwentyNewest) {
  std::string text;
  for (int i = 1; i <= 25; ++i) text += std::to_string(i) + " ";
  // A token is pushed only when the next one is read, so without this word 25 would still be the
  // current token and not an operand.
  text += "end ";
  TextReader r(text);
  ReadAll(*r, text);
  EXPECT_EQ(r->OperandCount(), 20);
  EXPECT_EQ(r->Number(1), 25);
  // Operands are counted back from the newest: 25 is number 1, so number 20 is 6, and 1 to 5 have
  // been dropped.
  EXPECT_EQ(r->Number(20), 6);
  EXPECT_EQ(r->Number(21), 0);  // missing reads 0
  // Popping moves the newest operand into the current token, which is why "end" gives way to "25".
  r->PopAIOperand();
  EXPECT_STREQ(r->Token(), "25");
  EXPECT_EQ(r->OperandCount(), 19);
  EXPECT_EQ(r->Number(1), 24);
  r->ClearAIOperandStack();
  EXPECT_EQ(r->OperandCount(), 0);
  // Popping an empty stack is allowed and leaves an empty token.
  r->PopAIOperand();
  EXPECT_STREQ(r->Token(), "");
}

TEST(AIReader, TokenLimits) {
  const std::string longString = "(" + std::string(300, 'a') + ") ";
  const std::string longPlain = std::string(400, 'b') + " ";
  const std::string longComment = "%" + std::string(400, 'c') + "\r";
  TextReader r(longString + longPlain + longComment + "(\\(x\\)) (\\101\\102) notnumber ");
  r->SetSwitches({false, true, true});
  ASSERT_EQ(r->ReadAIToken(), 0);
  // The 45 letters over the limit are read and thrown away, not left for the next token: the read
  // after this one already gives the plain word.
  EXPECT_EQ(std::strlen(r->Token()), 257u);  // 255 between the parentheses
  EXPECT_EQ(r->Token()[256], ')');
  ASSERT_EQ(r->ReadAIToken(), 0);
  EXPECT_EQ(std::strlen(r->Token()), 256u);
  ASSERT_EQ(r->ReadAIToken(), 0);
  // The percent sign counts towards the 256.
  EXPECT_EQ(std::strlen(r->Token()), 256u);
  ASSERT_EQ(r->ReadAIToken(), 0);
  // Escapes are resolved inside strings: an escaped parenthesis does not end the string, and the
  // octal codes 101 and 102 become A and B.
  EXPECT_STREQ(r->Token(), "((x))");
  ASSERT_EQ(r->ReadAIToken(), 0);
  EXPECT_STREQ(r->Token(), "(AB)");
  // From here each read first pushes the token that was current, so the next one puts "(AB)" on
  // the stack.
  r->SetSwitches({true, true, true});
  ASSERT_EQ(r->ReadAIToken(), 0);
  EXPECT_EQ(r->Number(1), 0);  // "(AB)" is no number
  // The data has ended, yet the read still pushes "notnumber" before it reports so.
  ASSERT_NE(r->ReadAIToken(), 0);
  EXPECT_EQ(r->Number(1), 0);  // "notnumber"
}

TEST(AIReader, StringsAndCommentsSkippedWhenOff) {
  TextReader r("(skip me) %comment\r word (x");
  // With both switches off, the string goes by including its blank and the comment up to its
  // carriage return, so "word" is the first token seen.
  r->SetSwitches({false, false, false});
  ASSERT_EQ(r->ReadAIToken(), 0);
  EXPECT_STREQ(r->Token(), "word");
  EXPECT_EQ(r->ReadAIToken(), -1);  // the data ends inside a string
}

TEST(AIReader, SpotColourOperators) {
  struct Case {
    // The operands are the four components, the name and the tint; "XK" and "Xk" take a colour
    // type as well, 0 for CMYK. Capitals set the stroke and answer 2, small letters the fill and
    // answer 1.
    const char* text;
    int32_t result;
  } cases[] = {{"0 0 0 1 (A) 0.4 X", 2}, {"0 0 0 1 (A) 0.4 0 XK", 2}, {"0 0 0 1 (A) 0.4 x", 1},
               {"0 0 0 1 (A) 0.4 0 Xk", 1}};
  for (const Case& c : cases) {
    TextReader r(std::string(c.text) + " ");
    ReadAll(*r, c.text);
    EXPECT_EQ(r->ApplyAIPaintOperator(), c.result) << c.text;
    const xPaintStyleObject* style = r->PaintStyle();
    const xGradient_or_xColor* paint = c.result == 2 ? style->itsStrokePaint : style->itsFillPaint;
    ASSERT_NE(paint, nullptr);
    ASSERT_NE(paint->itsColor, nullptr);
    const xColorObj* colour = paint->itsColor;
    EXPECT_EQ(colour->itsModel, kColorModelCMYK);
    EXPECT_EQ(colour->itsIsSpot, 1);
    EXPECT_EQ(colour->itsComponents[3], 1);
    EXPECT_EQ(colour->itsComponents[0], 0);
    // The file's value runs the other way from the stored tint: 0.4 becomes 1 - 0.4 = 0.6.
    EXPECT_NEAR(colour->itsTint, 0.6, 1e-12);
    EXPECT_EQ(SpotName(colour), "A");
  }
}

TEST(AIReader, OtherPaintOperators) {
  // The closing "Xx" names type 0, which needs four components, but only three numbers stand
  // before its name. The fill must therefore remain the one "Xa" made.
  TextReader r("0.5 G 0.25 0.5 0.75 Xa 1 0.5 0 (R) 0.2 1 XX 2 w 1 J 2 j 10 M 0 R 0 O 0 XR 0.1 0.2 0.3 (R) 0.2 0 Xx ");
  r->SetSwitches({true, true, false});
  std::vector<int32_t> results;
  while (r->ReadAIToken() == 0) results.push_back(r->ApplyAIPaintOperator());
  const xPaintStyleObject* s = r->PaintStyle();
  EXPECT_EQ(s->itsThickness, 2);
  EXPECT_EQ(s->itsLineCap, 1);
  EXPECT_EQ(s->itsLineJoin, 2);
  EXPECT_EQ(s->itsMiterLimit, 10);
  EXPECT_EQ(s->itsOverprintStroke, 0);
  EXPECT_EQ(s->itsOverprintFill, 0);
  EXPECT_EQ(s->itsFillRule, 0);
  // "XX" set an RGB spot stroke (type 1); "Xx" with type 0 set nothing.
  ASSERT_NE(s->itsStrokePaint, nullptr);
  EXPECT_EQ(s->itsStrokePaint->itsColor->itsModel, kColorModelRGB);
  EXPECT_EQ(s->itsStrokePaint->itsColor->itsIsSpot, 1);
  EXPECT_EQ(s->itsStrokePaint->itsColor->itsComponents[0], 1);
  ASSERT_NE(s->itsFillPaint, nullptr);
  EXPECT_EQ(s->itsFillPaint->itsColor->itsIsSpot, 0);
  EXPECT_EQ(s->itsFillPaint->itsColor->itsComponents[2], 0.75);
  // Every token was offered to the operator, numbers too. Only "Xa" may answer 1, and only "G" and
  // "XX" may answer 2.
  EXPECT_EQ(std::count(results.begin(), results.end(), 1), 1);
  EXPECT_EQ(std::count(results.begin(), results.end(), 2), 2);
}

TEST(AIReader, HugeAndNonNumericOperands) {
  // Integers are clamped, not converted past their range; what is not a
  // number reads 0.
  const std::string huge(30, '9');
  TextReader r(huge + " J -" + huge + " j nan w ");
  r->SetSwitches({true, true, false});
  while (r->ReadAIToken() == 0) r->ApplyAIPaintOperator();
  const xPaintStyleObject* s = r->PaintStyle();
  EXPECT_EQ(s->itsLineCap, INT32_MAX);
  EXPECT_EQ(s->itsLineJoin, INT32_MIN);
  EXPECT_EQ(s->itsThickness, 0);
  AIImportResult result;
  // A bad coordinate becomes 0 but keeps its place, so the path still has both points.
  Import(Doc("1e999 0 m 5 nan l S"), &result);
  ASSERT_EQ(result.LayerCount(), 1);
  EXPECT_EQ(result.layers[0].items[0].points[0].x, 0);
  EXPECT_EQ(result.layers[0].items[0].points[1].y, 0);
}

TEST(AIReader, PaletteTakesFillSwatchesOnly) {
  // The two palettes differ in "k" and "K". A swatch is taken from the fill colour, so the stroke
  // colour of the second yields none. The bare "Pc" before it, with no colour set, adds nothing in
  // either.
  const char* texts[] = {"%AI5_BeginPalette\r0 0 Pb\rPn\rPc\r0 0 0 1 k\r(Black) Pc\r%AI5_EndPalette\rPB\r",
                         "%AI5_BeginPalette\r0 0 Pb\rPn\rPc\r0 0 0 1 K\r(Black) Pc\rPB\r"};
  for (int i = 0; i < 2; ++i) {
    CPtrArray<xGradient_or_xColor> list;
    TextReader r(texts[i]);
    const int32_t answer = r->ReadAIPalette(&list);
    EXPECT_EQ(answer, i == 0 ? 1 : 0);
    ASSERT_EQ(list.GetCount(), i == 0 ? 1 : 0);
    if (i == 0) {
      const xGradient_or_xColor* paint = list.GetItem(1);
      xCFStringHandler name;
      paint->GetName(&name);
      char text[64] = {};
      name.GetCString(text, sizeof text, host::TextEncoding::kUTF8);
      EXPECT_STREQ(text, "Black");
      EXPECT_EQ(paint->itsColor->itsModel, kColorModelCMYK);
      EXPECT_EQ(paint->itsColor->itsComponents[3], 1);
    }
    list.DeleteAll();
  }
  // The data stops before "PB", which is answered with -1 even though a full swatch was read.
  TextReader truncated("0 0 0 1 k (X) Pc");
  CPtrArray<xGradient_or_xColor> list;
  EXPECT_EQ(truncated->ReadAIPalette(&list), -1);
  list.DeleteAll();
}

TEST(AIReader, SetupGradientsAndInstance) {
  // A stop line holds four components, a type, the midpoint and the position, the last two in
  // percent: "40 30" gives midpoint 0.4 and position 0.3. The stop at 100 is written first, so the
  // order checked below comes from sorting.
  const std::string setup =
      "%AI5_BeginGradient: (G1)\r(G1) 0 2 Bd\r[\r0 0 0 1 1 50 100 %_Bs\r0 0 0 0 1 50 0 %_Bs 0 0 0 0\r"
      "1 0 0 0 1 40 30 %_Bs\rBD\r%AI5_EndGradient\r";
  const std::string body = "0 0 m 10 0 l 10 10 l\r1 Bb\r2 (G1) 0 0 33 1 1 0 0 1 0 0 Bg\rf\r0 BB\r";
  AIImportResult r;
  Import(Doc(body, setup), &r);
  ASSERT_NE(r.colours, nullptr);
  ASSERT_EQ(r.colours->GetCount(), 1);
  const xGradientObj* g = r.colours->GetItem(1)->itsGradient;
  ASSERT_NE(g, nullptr);
  // The middle line is no stop: "%_Bs" does not stand last on it.
  ASSERT_EQ(g->GetStopCount(), 2);
  EXPECT_NEAR(g->GetStop(1)->itsPosition, 0.3, 1e-12);  // sorted
  EXPECT_NEAR(g->GetStop(2)->itsPosition, 1.0, 1e-12);
  EXPECT_NEAR(g->GetStop(1)->itsMidpoint, 0.4, 1e-12);
  ASSERT_EQ(r.LayerCount(), 1);
  const AIImportItem& item = r.layers[0].items[0];
  EXPECT_EQ(item.points.size(), 4u);  // closed by "BB"
  EXPECT_EQ(item.style->itsPaintType, kPaintFill);
  ASSERT_NE(item.style->itsFillPaint, nullptr);
  ASSERT_NE(item.style->itsFillPaint->itsGradient, nullptr);
  // The angle is the 33 among the operands of "Bg", which finds the gradient of the setup by its
  // name G1.
  EXPECT_EQ(item.style->itsFillPaint->itsGradient->itsAngle, 33);
  EXPECT_EQ(item.style->itsFillPaint->itsGradient->itsIsPageRelative, 0);
}

TEST(AIReader, LayersEndAtLBOnly) {
  // "%AI5_EndLayer" alone does not end the first layer: the second
  // "%AI5_BeginLayer" is read inside it, so one layer holds both paths.
  const std::string text =
      "%!PS-Adobe-3.0\r%%EndSetup\r%AI5_BeginLayer\r0 0 m 1 1 l S\r%AI5_EndLayer--\r"
      "%AI5_BeginLayer\r2 2 m 3 3 l S\rLB\r%AI5_BeginLayer\r4 4 m 5 5 l F\rLB\r%%EOF\r";
  AIImportResult r;
  Import(text, &r);
  ASSERT_EQ(r.LayerCount(), 2);
  // The first "LB" comes after the path at (2, 2), so that path joins the one at (0, 0).
  EXPECT_EQ(r.layers[0].items.size(), 2u);
  EXPECT_EQ(r.layers[1].items.size(), 1u);
  EXPECT_EQ(r.layers[1].items[0].style->itsPaintType, kPaintFill);
}

TEST(AIReader, GroupMarkers) {
  AIImportResult r;
  Import(Doc("u *u 0 0 m 1 1 l f *U q 0 0 m 2 2 l n Q U"), &r);
  ASSERT_EQ(r.LayerCount(), 1);
  std::vector<AIItemKind> kinds;
  for (const auto& item : r.layers[0].items) kinds.push_back(item.kind);
  // Markers are items in the same list as the paths, in reading order: u is 1, *u 3, a path 0, *U
  // 4, q 5, a path 0, Q 6 and U 2. Nesting shows only through this order, and the plain numbers
  // tie the test to the values of the kinds.
  EXPECT_EQ(kinds, (std::vector<AIItemKind>{1, 3, 0, 4, 5, 0, 6, 2}));
}

std::string DOSEPS(const std::string& section, uint32_t offset, uint32_t length, const std::string& after) {
  std::string out = "\xC5\xD0\xD3\xC6";
  // Offset, then length, each as four bytes with the lowest first: 30 is written as 1E 00 00 00.
  for (uint32_t v : {offset, length})
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
  // Zeros fill the header from 12 to 30 bytes, so the section starts at offset 30.
  out.resize(30, '\0');
  return out + section + after;
}

TEST(AIReader, DOSEPSSectionReadForItsLengthOnly) {
  const std::string section = Doc("0 0 m 100 0 l S");
  // Bytes after the section hold a second layer that must not be read.
  const std::string after = "%AI5_BeginLayer\r5 5 m 6 6 l S\rLB\r";
  AIImportResult r;
  Import(DOSEPS(section, 30, static_cast<uint32_t>(section.size()), after), &r);
  ASSERT_EQ(r.LayerCount(), 1);
  EXPECT_EQ(r.layers[0].items[0].points[1].x, 100);
  // Offsets and lengths past the data are clamped, never followed.
  for (auto [offset, length] : {std::pair<uint32_t, uint32_t>{30, 0xFFFFFFFFu}, {0xFFFFFFF0u, 100}, {4, 8}}) {
    AIImportResult c;
    Import(DOSEPS(section, offset, length, ""), &c);
    // An endless length from 30 is cut to the data and gives the layer. An offset past the end
    // leaves nothing to read, and offset 4 with length 8 covers only header bytes.
    EXPECT_EQ(c.LayerCount(), offset == 30 ? 1 : 0);
  }
}

// Plain numbers are read with their token; every other form is read when
// asked for. Both must answer what the number's text says.
TEST(AIReader, NumbersReadWithTheirTokenAnswerTheirText) {
  struct Case {
    const char* token;
    double value;
  };
  // The last three show what is not a number here: an exponent, a trailing sign and a hexadecimal
  // form all read 0.
  const Case cases[] = {
      {"0", 0},          {"-0", 0},        {"-0.000", 0},    {"1.", 1},          {"+5", 5},
      {".5", 0.5},       {"0.1", 0.1},     {"-12.50", -12.5}, {"123.456", 123.456}, {"-0.0000000001", -1e-10},
      {"9007199254740992", 9007199254740992.0},
      {"9007199254740993", 9007199254740992.0},  // past 2^53: the nearest double
      {"1234567890123456789", 1234567890123456789.0},
      {"1e5", 0},        {"5-", 0},        {"0x10", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.token);
    const std::string text = std::string(c.token) + " end ";
    TextReader r(text);
    ReadAll(*r, text);
    double parsed = 0;
    const double expected = ParseNumberToken(c.token, std::strlen(c.token), &parsed) ? parsed : 0;
    // Checked twice, against the parser and against the literal, so a mistake shared by reader and
    // parser still shows.
    EXPECT_EQ(r->Number(1), expected);
    EXPECT_EQ(r->Number(1), c.value);
    // A negative zero equals 0 in the comparisons above, so its sign needs a check of its own:
    // "-0" must give a plain 0.
    EXPECT_FALSE(std::signbit(r->Number(1)) && c.value == 0);
  }
}

// Tokens that straddle the stream's buffer are read whole, with the value of
// their text.
TEST(AIReader, TokensAcrossTheStreamBufferKeepTheirBytesAndValues) {
  std::string text;
  std::vector<std::string> words;
  // A fixed seed gives the same words on each run; the unsigned product wraps by definition.
  uint32_t seed = 7;
  for (int i = 0; words.size() < 6000; ++i) {
    seed = seed * 1664525u + 1013904223u;
    char word[64];
    // The top four bits give 0 to 15, folded to 0 to 10 decimals, so the words vary in length and
    // meet the buffer's edge at different places.
    const int decimals = static_cast<int>(seed >> 28) % 11;
    const double v = (static_cast<double>(seed % 2000001) - 1000000) / 37.0;
    std::snprintf(word, sizeof word, "%.*f", decimals, v);
    words.emplace_back(word);
    if (i % 7 == 6) words.emplace_back("c");
  }
  for (size_t i = 0; i < words.size(); ++i) text += words[i] + (i % 5 == 4 ? "\r" : " ");
  text += "end ";
  TextReader r(text);
  // Pushing is off because the loop pushes each token itself and can ask for its value at once,
  // before the next read.
  r->SetSwitches({false, true, false});
  for (const std::string& word : words) {
    ASSERT_EQ(r->ReadAIToken(), 0);
    ASSERT_STREQ(r->Token(), word.c_str());
    r->PushAIOperand(r->Token());
    const double expected = word == "c" ? 0 : std::strtod(word.c_str(), nullptr);
    ASSERT_EQ(r->Number(1), expected) << word;
  }
}

TEST(AIReader, MergeCoincidentPointRule) {
  std::vector<AIPathPoint> points(2);
  // The path runs from (0, 0) to (5, 0), and its last outgoing handle is pulled away to (5, 7). As
  // the ends differ, a point on the start is added and the handle returns to its anchor.
  points[1].x = points[1].outX = 5;
  points[1].outY = 7;
  MergeAICoincidentPoint(&points);
  ASSERT_EQ(points.size(), 3u);
  EXPECT_EQ(points[1].outY, 0);  // straight closing segment
  EXPECT_EQ(points[2].x, 0);
  std::vector<AIPathPoint> none;
  MergeAICoincidentPoint(&none);
  EXPECT_TRUE(none.empty());
}

}  // namespace
