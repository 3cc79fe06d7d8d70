/*
 * Writes a PDF front to back in one pass, so a reference to a later object is a number worked out
 * before that object exists. ObjectTable notes where each object begins, and WriteTrailer turns
 * those notes into the cross-reference table once the last object is out. Used colours take the
 * numbers after the content stream, and the gradients' shading groups follow them. The resources
 * and WriteShadingGroup both number a group from a ShadingPlan made of the same gradient and
 * colour list; if the two disagreed, shading names would point at the wrong objects.
 */
#include "output/PDFWriter.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "colour/ColorObj.h"
#include "colour/Gradient.h"
#include "document/Doc.h"
#include "document/DocSetup.h"
#include "foundation/FileReader.h"
#include "foundation/MD5.h"
#include "foundation/Numbers.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"
#include "foundation/TextEscapes.h"
#include "foundation/Toolbox.h"
#include "output/ExportServices.h"
#include "output/LayerOutput.h"
#include "output/OutputPrimitives.h"
#include "output/PathOutput.h"

namespace {

// The longest spot name written into a PDF name (UTF-8 bytes, before the
// "#" escapes).
constexpr size_t kSpotNameLimit = 255;
// The identifier's text is cut to this many bytes.
constexpr int32_t kIdentifierTextSize = 1024;

void Spaced(double v, XFileReader* s) {
  PSWriteNumber(1, s, v);
}
void Bare(double v, XFileReader* s) {
  PSWriteNumber(0, s, v);
}

// The byte offsets of the objects written so far, from the file's start.
class ObjectTable {
 public:
  // The start is taken here, so the table must be made before the first byte of the file is
  // written. A file that begins at stream position 500 still has its header at offset 0.
  explicit ObjectTable(XFileReader* s) : itsStream(s), itsStart(PSGetPosition(s)) {}
  // Records the object's offset and writes "<n> 0 obj".
  void Begin(int32_t number, const char* rest) {
    // Numbers start at 1, as the slot used is number - 1. Objects may begin in another order than
    // their numbers, but a number that is skipped keeps offset 0 in the table.
    if (static_cast<size_t>(number) > itsOffsets.size()) itsOffsets.resize(static_cast<size_t>(number), 0);
    // The offset must be read before the number is written, because a cross-reference entry points
    // at the first digit of "<n> 0 obj".
    itsOffsets[static_cast<size_t>(number) - 1] = Offset();
    Spaced(number, itsStream);
    PSWriteCString(rest, itsStream);
  }
  int64_t Offset() const { return PSGetPosition(itsStream) - itsStart; }
  // The highest number begun so far, which WriteShadingGroup uses as the base for its own numbers.
  int32_t Count() const { return static_cast<int32_t>(itsOffsets.size()); }
  // The cross-reference table; answers its offset.
  int64_t WriteTable() {
    const int64_t at = Offset();
    PSWriteCString("xref\r0 ", itsStream);
    // One more than the count, because the free entry for object 0 heads the table.
    Bare(Count() + 1, itsStream);
    PSWriteCString("\r0000000000 65535 f \r", itsStream);
    for (int64_t offset : itsOffsets) {
      unsigned char padded[256];
      // PDF readers find an entry by multiplying its number by 20 bytes, so the width is fixed:
      // ten digits for the offset and ten bytes for " 00000 n " with its CR.
      FormatIntegerPadded(padded, 10, 0, static_cast<double>(offset));
      PSWritePString(padded, itsStream);
      PSWriteCString(" 00000 n \r", itsStream);
    }
    return at;
  }

 private:
  XFileReader* itsStream;
  int64_t itsStart;
  std::vector<int64_t> itsOffsets;
};

std::string Utf8(const xCFStringHandler* s) {
  return s != nullptr ? s->GetCFString().ToUTF8() : std::string();
}

void Literal(const std::string& text, XFileReader* s) {
  // c_str() means that the text ends at its first NUL, and anything past 1024 bytes, escapes
  // included, is dropped.
  PSWriteEscapedText(text.c_str(), true, true, s, kPSStringLimit);
}

// The spot's name as a PDF name: "/" and its UTF-8 bytes (at most 255) with
// delimiters, blanks, "#" and bytes outside the printable range escaped.
void WriteSpotName(const xColorObj* color, XFileReader* s) {
  std::string name = Utf8(color->itsSpotName);
  if (name.size() > kSpotNameLimit) {
    // Steps back while the first byte to be dropped is a UTF-8 continuation byte, so no character
    // is split. A three-byte character starting at byte 254 is left out whole and the name becomes
    // 254 bytes.
    size_t cut = kSpotNameLimit;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    name.resize(cut);
  }
  // A byte can grow to three ("#" and two hex digits), so 255 bytes need at most 765 and a
  // terminator.
  std::vector<char> buffer(kSpotNameLimit * 3 + 1, 0);
  std::memcpy(buffer.data(), name.data(), name.size());
  EncodeHashEscapes(buffer.data(), kSpotNameLimit * 3);
  PSWriteCString("/", s);
  PSWriteCString(buffer.data(), s);
}

// The texts of the information dictionary and the identifier.
struct FileTexts {
  std::string title, user, creator, date;
};

FileTexts MakeFileTexts(XDoc* document) {
  FileTexts t;
  if (document != nullptr) {
    xCFStringHandler title;
    document->GetFileName(&title);
    t.title = Utf8(&title);
  }
  const ExportAppInfo& app = GetExportAppInfo();
  t.user = app.userName;
  t.creator = app.bundleName + " " + app.versionText;
  // The date is formatted once, so the creation date, the modification date and the identifier
  // agree even when writing takes a while.
  char date[kPDFDateSize] = {};
  FormatPDFDateCStr(date);
  t.date = date;
  return t;
}

void WriteHeader(XFileReader* s) {
  // The second line is a PDF comment with bytes above 127, by which transfer programs recognise
  // the file as binary and leave its line ends alone.
  PSWriteCString("%PDF-1.4\r%\342\343\317\323\r\n", s);
}

void WriteCatalogAndInfo(ObjectTable& table, const FileTexts& t, XFileReader* s) {
  // The page tree reference is spelled out in the text, so it must change along with
  // kPDFPagesObject. The same holds for the other fixed references in these strings.
  table.Begin(kPDFCatalogObject, "0 obj <<\r/Type /Catalog\r/Pages 3 0 R\r>> endobj\r");
  table.Begin(kPDFInfoObject, "0 obj <<\r");
  PSWriteCString("/Title ", s);
  Literal(t.title, s);
  PSWriteCString("\r/Author ", s);
  Literal(t.user, s);
  PSWriteCString("\r/Creator ", s);
  Literal(t.creator, s);
  PSWriteCString("\r/Producer ", s);
  Literal(t.creator, s);
  PSWriteCString("\r/CreationDate (", s);
  // The date goes out unescaped between its own parentheses, so it must not contain parentheses or
  // backslashes.
  PSWriteCString(t.date.c_str(), s);
  PSWriteCString(")\r/ModDate (", s);
  PSWriteCString(t.date.c_str(), s);
  PSWriteCString(")\r>> endobj\r", s);
}

void WriteTrailer(ObjectTable& table, const FileTexts& t, XFileReader* s) {
  // The identifier: the MD5 of the file's texts and, for a file, its path.
  char text[kIdentifierTextSize] = {};
  // The pieces share one buffer of 1024 bytes: a very long title leaves less room, or none, for
  // the texts after it, and the identifier then rests on what fitted.
  CStrAppendLimited(text, t.title.c_str(), kIdentifierTextSize);
  CStrAppendLimited(text, t.user.c_str(), kIdentifierTextSize);
  CStrAppendLimited(text, t.creator.c_str(), kIdentifierTextSize);
  CStrAppendLimited(text, t.date.c_str(), kIdentifierTextSize);
  xCFStringHandler path;
  if (s->GetFilePath(&path) == 0) CStrAppendLimited(text, Utf8(&path).c_str(), kIdentifierTextSize);
  // An MD5 is 32 hex digits, plus the terminator.
  char id[33] = {};
  MD5HexString(text, id);

  // The last object must be finished by now, as the table lists what has begun. Its offset is kept
  // for startxref, from which a reader opens the file.
  const int64_t at = table.WriteTable();
  PSWriteCString("trailer\r<<\r/Size ", s);
  Bare(table.Count() + 1, s);
  PSWriteCString("\r/Root 1 0 R\r/Info 2 0 R\r/ID [<", s);
  PSWriteCString(id, s);
  PSWriteCString("><", s);
  // Both halves of the identifier are the same, as PDF has it for a file that is newly written and
  // not an update.
  PSWriteCString(id, s);
  PSWriteCString(">]\r>>\rstartxref\r", s);
  Bare(static_cast<double>(at), s);
  PSWriteCString("\r%%EOF\r", s);
}

// ---------------------------------------------------------------------------
// Shadings

// How a gradient's shading is built.
struct ShadingPlan {
  enum Space { kProcess, kOneSpot, kDeviceN } space = kProcess;
  int32_t stops = 0;
  bool process = false;      // some stop is a process colour (DeviceN)
  bool start = false;        // the first stop lies after 0: a constant start piece
  bool end = false;          // the last stop lies before 1
  int32_t separation = 0;    // the one spot's Separation object
  CPtrArray<xColorObj> spots;  // copies of the distinct spots, in stop order

  ShadingPlan() = default;
  // The plan owns the colours in spots and deletes them when it goes, so a copied plan would
  // delete them twice.
  ShadingPlan(const ShadingPlan&) = delete;
  ShadingPlan& operator=(const ShadingPlan&) = delete;
  ~ShadingPlan() { spots.DeleteAll(); }

  // Objects besides the shading dictionary.
  int32_t Count() const {
    // Objects for the colour space: one for a named /DeviceCMYK, none for a single spot, whose
    // Separation is written anyway, and four for DeviceN (array, tint program, attributes,
    // colorants) with a fifth for its process part. WriteShadingGroup repeats this sum and must
    // match it. Process stops at 0.2, 0.5 and 1 give 1 + 1 + 1 + 2 + 0 = 5.
    const int32_t w = space == kProcess ? 1 : space == kOneSpot ? 0 : (process ? 5 : 4);
    if (stops <= 1) return w + 1;
    // The stitching function, the constant start and end pieces and one
    // function per pair of neighbouring stops.
    return w + 1 + (start ? 1 : 0) + (stops - 1) + (end ? 1 : 0);
  }
};

const xGradientColorPoint* StopAt(const xGradientObj* g, int32_t i) {
  // Positions in the list count from 1.
  return g->itsStops->GetItem(i);
}

// Chooses the colour space and the pieces of the function. An early return leaves the space at
// kProcess, which is thus the choice for an empty gradient, for one without spots and for one with
// an unlisted spot. The stops are expected in rising position, since the first and last alone
// decide whether constant pieces are needed.
void Plan(const xGradientObj* g, const CPtrArray<xColorObj>* used, ShadingPlan* plan) {
  plan->stops = g->itsStops != nullptr ? g->itsStops->GetCount() : 0;
  if (plan->stops == 0) return;
  plan->start = StopAt(g, 1)->itsPosition > 0;
  plan->end = StopAt(g, plan->stops)->itsPosition < 1;
  if (!g->HasSpotStops()) return;
  g->CollectSpotColors(&plan->spots, true);
  // A spot without its Separation space among the used colours cannot be
  // named: the gradient is then written in its process values.
  for (int32_t i = 1; i <= plan->spots.GetCount(); ++i) {
    if (plan->spots.GetItem(i)->FindSpotIndexInList(used) < 1) {
      // The copies are dropped too, so that spots is empty whenever the space is kProcess.
      plan->spots.DeleteAll();
      return;
    }
  }
  plan->process = g->HasProcessStops();
  if (plan->spots.GetCount() == 1 && !plan->process) {
    plan->space = ShadingPlan::kOneSpot;
    // Used colours are numbered from 11 in list order, so the second one in the list has its
    // Separation in object 12.
    plan->separation = kPDFContentObject + plan->spots.GetItem(1)->FindSpotIndexInList(used);
  } else {
    plan->space = ShadingPlan::kDeviceN;
  }
}

void WriteCMYKOf(const xColorObj* c, XFileReader* s) {
  double v[4];
  c->GetCMYK(&v[0], &v[1], &v[2], &v[3]);
  // The sign is dropped from each value, and the last value has no blank after it, so a bracket
  // can follow directly.
  for (int32_t i = 0; i < 4; ++i) PSWriteNumber(i < 3 ? 1 : 0, s, std::fabs(v[i]));
}

// A stop's components in the shading's colour space, blank separated.
void WriteStopColor(const ShadingPlan& plan, const xGradientColorPoint* stop, XFileReader* s) {
  switch (plan.space) {
    case ShadingPlan::kProcess:
      // In a gradient that fell back to process values, spot stops come through here as well and
      // are written by their CMYK values.
      WriteCMYKOf(stop, s);
      return;
    case ShadingPlan::kOneSpot:
      Bare(std::fabs(stop->itsTint), s);
      return;
    case ShadingPlan::kDeviceN:
      break;
  }
  // The components are the spots in plan order, then the four process inks if the space has them.
  // With spots A and B and process stops, A at tint 0.4 is "0.4 0 0 0 0 0", and a process stop is
  // "0 0" followed by its CMYK. The order must match the names in the DeviceN array.
  const int32_t u = plan.spots.GetCount();
  if (stop->itsIsSpot != 0) {
    for (int32_t k = 1; k <= u; ++k) {
      if (k > 1) PSWriteCString(" ", s);
      Bare(plan.spots.GetItem(k)->HasSpotName(stop->itsSpotName) ? std::fabs(stop->itsTint) : 0, s);
    }
    if (plan.process) PSWriteCString(" 0 0 0 0", s);
  } else {
    for (int32_t k = 1; k <= u; ++k) PSWriteCString("0 ", s);
    WriteCMYKOf(stop, s);
  }
}

void WriteType2(ObjectTable& table, int32_t number, const ShadingPlan& plan, const xGradientColorPoint* c0,
                const xGradientColorPoint* c1, double n, XFileReader* s) {
  // A Type 2 function gives C0 + x^N * (C1 - C0): C0 at x = 0, C1 at x = 1, and a straight blend
  // when N is 1.
  table.Begin(number, "0 obj <</FunctionType 2 ");
  PSWriteCString("/C0 [", s);
  WriteStopColor(plan, c0, s);
  PSWriteCString("] /C1 [", s);
  WriteStopColor(plan, c1, s);
  PSWriteCString("] /N ", s);
  Spaced(n, s);
  PSWriteCString("/Domain [0.0 1.0]>> endobj\r", s);
}

// The Type 4 program that adds each spot's tint times its CMYK values to the
// process components (which are zero when the space has none).
std::string TintProgram(const ShadingPlan& plan) {
  SizedBlock block = nullptr;
  auto writer = std::make_unique<XFileReader>();
  writer->AttachHandle(&block);
  XFileReader* s = writer.get();
  const int32_t u = plan.spots.GetCount();
  PSWriteCString("{", s);
  // When the space has process inks, their four values already lie on the stack above the tints.
  // Otherwise four zeros take that place, so the loop finds the same layout either way.
  if (!plan.process) PSWriteCString("0.0 0.0 0.0 0.0", s);
  auto number = [&](double v) {
    PSWriteCString(" ", s);
    // A blank on both sides keeps the number apart from the operators around it.
    PSWriteNumber(1, s, v);
  };
  for (int32_t k = 1; k <= u; ++k) {
    double c, m, y, kk;
    plan.spots.GetItem(k)->GetCMYK(&c, &m, &y, &kk);
    // Brings the deepest remaining tint to the top. Each round uses up one tint, so the roll count
    // falls by one: with two spots it is 6, then 5.
    number(u + 5 - k);
    PSWriteCString("-1 roll dup", s);
    number(c);
    // The tint is on top of C M Y K. It is duplicated, multiplied by the spot's cyan and added to
    // C, and the sum is rolled back to the bottom of the four. Magenta and yellow repeat this with
    // shorter rolls. A tint of 0.4 and a cyan of 0.5 add 0.2.
    PSWriteCString("cvr mul 6 -1 roll add 5 1 roll dup", s);
    number(m);
    PSWriteCString("cvr mul 5 -1 roll add 4 1 roll dup", s);
    number(y);
    PSWriteCString("cvr mul 4 -1 roll add 3 1 roll", s);
    number(kk);
    // Black needs no dup: the last product uses up the tint, so after the final round exactly C M
    // Y K remain as the program's results.
    PSWriteCString("cvr mul 2 -1 roll add", s);
  }
  PSWriteCString("}", s);
  const int64_t n = writer->GetMemoryPosition();
  std::string program = n > 0 ? std::string(static_cast<const char*>(block), static_cast<size_t>(n)) : std::string();
  // The writer was attached to the block's variable, so it is destroyed before the block is freed;
  // the text has been copied out by then.
  writer.reset();
  DisposeBlock(block);
  return program;
}

// The shading of one gradient: its dictionary as object c + 1 and the
// objects it needs after it.
void WriteShadingGroup(ObjectTable& table, const xGradientObj* g, const CPtrArray<xColorObj>* used,
                       XFileReader* s) {
  ShadingPlan plan;
  Plan(g, used, &plan);
  // The group takes the numbers straight after the highest one written. With c = 12 and a DeviceN
  // space with process inks, the dictionary is 13, the space 14, its helpers 15 to 18 and the main
  // function 19.
  const int32_t c = table.Count();
  const bool radial = g->itsType != kGradientLinear;
  const int32_t w = plan.space == ShadingPlan::kProcess ? 1 : plan.space == ShadingPlan::kOneSpot ? 0
                                                                                                   : (plan.process ? 5 : 4);
  const int32_t space = plan.space == ShadingPlan::kOneSpot ? plan.separation : c + 2;
  const int32_t t = c + 2 + w;

  table.Begin(c + 1, "0 obj <</ShadingType ");
  // The axis runs from 0 to 1 and the circles from radius 0 to radius 1 about the origin, so the
  // size and place of the gradient come from the transformation in force when it is painted.
  PSWriteCString(radial ? "3 /Coords [0.0 0.0 0.0 0.0 0.0 1.0] " : "2 /Coords [0.0 0.0 1.0 0.0] ", s);
  PSWriteCString("/ColorSpace ", s);
  Spaced(space, s);
  PSWriteCString("0 R /Function ", s);
  Spaced(t, s);
  PSWriteCString("0 R /Domain [0.0 1.0] /Extend [true true] /AntiAlias false>> endobj\r", s);

  const int32_t u = plan.spots.GetCount();
  if (plan.space == ShadingPlan::kProcess) {
    table.Begin(c + 2, "0 obj /DeviceCMYK endobj\r");
  } else if (plan.space == ShadingPlan::kDeviceN) {
    table.Begin(c + 2, "0 obj [/DeviceN [");
    for (int32_t k = 1; k <= u; ++k) {
      if (k > 1) PSWriteCString(" ", s);
      WriteSpotName(plan.spots.GetItem(k), s);
    }
    if (plan.process) PSWriteCString(" /Cyan /Magenta /Yellow /Black", s);
    PSWriteCString("] /DeviceCMYK ", s);
    Spaced(c + 3, s);
    PSWriteCString("0 R ", s);
    Spaced(c + 4, s);
    PSWriteCString("0 R] endobj\r", s);

    // The program is built in memory first because its length has to be written ahead of it.
    const std::string program = TintProgram(plan);
    table.Begin(c + 3, "0 obj <</FunctionType 4 /Domain [");
    for (int32_t k = 1; k <= u; ++k) PSWriteCString(k > 1 ? " 0.0 1.0" : "0.0 1.0", s);
    if (plan.process) PSWriteCString(" 0.0 1.0 0.0 1.0 0.0 1.0 0.0 1.0", s);
    PSWriteCString("] /Range [0.0 1.0 0.0 1.0 0.0 1.0 0.0 1.0] /Length ", s);
    Bare(static_cast<double>(program.size()), s);
    // A stream's data starts after CR LF (or LF), never after a CR alone.
    PSWriteCString(">> stream\r\n", s);
    PSWriteCString(program.c_str(), s);
    // The CR before endstream is not part of the program and is not counted in /Length.
    PSWriteCString("\rendstream\rendobj\r", s);

    table.Begin(c + 4, "0 obj <</Subtype /NChannel /Colorants ");
    Spaced(c + 5, s);
    PSWriteCString("0 R", s);
    if (plan.process) {
      PSWriteCString(" /Process ", s);
      Spaced(c + 6, s);
      PSWriteCString("0 R", s);
    }
    PSWriteCString(">> endobj\r", s);
    table.Begin(c + 5, "0 obj <<");
    for (int32_t k = 1; k <= u; ++k) {
      if (k > 1) PSWriteCString(" ", s);
      WriteSpotName(plan.spots.GetItem(k), s);
      PSWriteCString(" ", s);
      // Plan has checked that each of these spots is in the used list, so the index is at least 1
      // and the number falls on a Separation object.
      Spaced(kPDFContentObject + plan.spots.GetItem(k)->FindSpotIndexInList(used), s);
      PSWriteCString("0 R", s);
    }
    PSWriteCString(">> endobj\r", s);
    if (plan.process)
      table.Begin(c + 6, "0 obj <</Components [/Cyan /Magenta /Yellow /Black] /ColorSpace /DeviceCMYK>> endobj\r");
  }

  const int32_t count = plan.stops;
  if (count <= 1) {
    // One stop (or none): one constant function; a stitching function would
    // need bounds it does not have.
    xGradientColorPoint none;
    const xGradientColorPoint* stop = count == 1 ? StopAt(g, 1) : &none;
    // The same stop at both ends gives one colour over the whole range. Without stops, a
    // default-made colour point stands in, so the dictionary's function reference still has a
    // target.
    WriteType2(table, t, plan, stop, stop, 1, s);
    return;
  }
  const double p1 = StopAt(g, 1)->itsPosition, pS = StopAt(g, count)->itsPosition;
  // A midpoint in the lower half is drawn backwards: the encoding runs from 1 to 0 and the two
  // colours change places, which leaves the look as it was but keeps the exponent at 1 or more. A
  // midpoint of 0.25 taken forwards would need an exponent of 0.5. This test steers both the
  // /Encode pairs and the functions below, which have to agree.
  auto reversed = [&](int32_t j) {
    const double m = StopAt(g, j)->itsMidpoint;
    return m > 0 && m <= 0.5;
  };
  table.Begin(t, "0 obj <</FunctionType 3 /Encode [");
  if (plan.start) PSWriteCString("0.0 1.0 ", s);
  for (int32_t j = 1; j < count; ++j) {
    if (j > 1) PSWriteCString(" ", s);
    PSWriteCString(reversed(j) ? "1.0 0.0" : "0.0 1.0", s);
  }
  if (plan.end) PSWriteCString(" 0.0 1.0", s);
  PSWriteCString("] /Domain [0.0 1.0] /Functions [", s);
  const int32_t functions = (plan.start ? 1 : 0) + (count - 1) + (plan.end ? 1 : 0);
  for (int32_t i = 1; i <= functions; ++i) {
    if (i > 1) PSWriteCString(" ", s);
    Spaced(t + i, s);
    PSWriteCString("0 R", s);
  }
  PSWriteCString("] /Bounds [", s);
  bool first = true;
  // PDF wants one bound fewer than there are functions: inner stops, plus the outer stops where a
  // constant piece begins or ends. Stops at 0.2, 0.5 and 1 give three functions and the bounds 0.2
  // and 0.5.
  auto bound = [&](double v) {
    if (!first) PSWriteCString(" ", s);
    Bare(v, s);
    first = false;
  };
  if (plan.start) bound(p1);
  for (int32_t j = 2; j < count; ++j) bound(StopAt(g, j)->itsPosition);
  if (plan.end) bound(pS);
  PSWriteCString("]>> endobj\r", s);

  // The order has to follow the /Functions list above: start piece, pairs of stops, end piece.
  int32_t next = t + 1;
  if (plan.start) WriteType2(table, next++, plan, StopAt(g, 1), StopAt(g, 1), 1, s);
  for (int32_t j = 1; j < count; ++j) {
    const double m = StopAt(g, j)->itsMidpoint;
    if (reversed(j)) {
      // The exponent makes the blend reach one half at the midpoint. For m = 0.25 the reversed
      // input there is 0.75, and 0.75 to the power 2.4094 is 0.5.
      WriteType2(table, next++, plan, StopAt(g, j + 1), StopAt(g, j), std::fabs(-std::log(2.0) / std::log(1 - m)), s);
    } else {
      // A midpoint of 0.75 also gives 2.4094, here with the colours in their own order. Midpoints
      // of zero or less, or above 1, give a straight blend.
      const double n = m > 0.5 && m <= 1 ? std::fabs(-std::log(2.0) / std::log(m)) : 1;
      WriteType2(table, next++, plan, StopAt(g, j), StopAt(g, j + 1), n, s);
    }
  }
  if (plan.end) WriteType2(table, next++, plan, StopAt(g, count), StopAt(g, count), 1, s);
}

// A Separation space over the colour's own model: tint 0 is no ink (white),
// tint 1 the colour itself.
void WriteSeparation(ObjectTable& table, int32_t number, const xColorObj* entry, XFileReader* s) {
  // Works on a copy, so the conversion from Lab does not alter the document's colour.
  xColorObj c(*entry);
  if (c.itsModel == kColorModelLab) c.ConvertLabToDevice(true);
  table.Begin(number, "0 obj [/Separation ");
  WriteSpotName(&c, s);
  PSWriteCString(" ", s);
  const double* v = c.itsComponents;
  switch (c.itsModel) {
    case kColorModelRGB:
      PSWriteCString("/DeviceRGB <</C0 [1.0 1.0 1.0] /C1 [", s);
      for (int32_t k = 0; k < 3; ++k) Spaced(std::fabs(v[k]), s);
      PSWriteCString("] /FunctionType 2 /N 1.0 /Domain[0 1] /Range[0.0 1.0 0.0 1.0 0.0 1.0]>>", s);
      break;
    case kColorModelGray:
      PSWriteCString("/DeviceGray <</C0 [1.0] /C1 [", s);
      // The gray value is kept in the fourth component, not the first. The blend starts at 1.0
      // because white is 1 in DeviceGray, as it is in RGB, while in CMYK no ink is 0.
      Spaced(std::fabs(v[3]), s);
      PSWriteCString("] /FunctionType 2 /N 1.0 /Domain[0 1] /Range[0.0 1.0]>>", s);
      break;
    default: {  // CMYK (and a colour left in Lab, by its CMYK values)
      double k[4] = {v[0], v[1], v[2], v[3]};
      if (c.itsModel != kColorModelCMYK) c.GetCMYK(&k[0], &k[1], &k[2], &k[3]);
      PSWriteCString("/DeviceCMYK <</C0 [0.0 0.0 0.0 0.0] /C1 [", s);
      for (int32_t i = 0; i < 4; ++i) PSWriteNumber(i < 3 ? 1 : 0, s, std::fabs(k[i]));
      PSWriteCString("] /FunctionType 2 /N 1.0 /Domain[0 1] /Range[0.0 1.0 0.0 1.0 0.0 1.0 0.0 1.0]>>", s);
      break;
    }
  }
  PSWriteCString("] endobj\r", s);
}

}  // namespace

int32_t CountPDFShadingObjects(const xGradientObj* gradient, const CPtrArray<xColorObj>* usedColors) {
  if (gradient == nullptr) return 0;
  ShadingPlan plan;
  // Uses the same plan as the writer, so the caller must pass the colour list that the shadings
  // will be written with.
  Plan(gradient, usedColors, &plan);
  return plan.Count();
}

void WritePDFDocument(XDoc* document, const void* content, int64_t length, PathOutputTarget* target) {
  XFileReader* s = target->GetStream();
  if (document == nullptr || s == nullptr) return;
  const CPtrArray<xColorObj>* colors = document->itsUsedColors;
  // With gradients replaced by spots the list is left out, so neither shading names nor shading
  // objects are written.
  const CPtrArray<xGradientObj>* gradients =
      target->Settings().replaceGradientsWithSpots ? nullptr : document->itsUsedGradients;
  const int32_t n = colors != nullptr ? colors->GetCount() : 0;
  const int32_t m = gradients != nullptr ? gradients->GetCount() : 0;
  const FileTexts texts = MakeFileTexts(document);

  // Offsets count from the file's first byte, the header's.
  ObjectTable table(s);
  WriteHeader(s);
  WriteCatalogAndInfo(table, texts, s);

  xBoundsRect page{};
  // Without a document setup, the page box stays all zero.
  if (document->itsDocSetup != nullptr) document->itsDocSetup->GetPageRect(&page);
  table.Begin(kPDFPagesObject, "0 obj <<\r/Type /Pages\r/Kids [4 0 R]\r/Count 1\r/MediaBox [");
  Spaced(page.left, s);
  Spaced(page.top, s);
  Spaced(page.right, s);
  Bare(page.bottom, s);
  PSWriteCString("]\r>> endobj\r", s);

  xBoundsRect art{};
  document->GetBounds(&art);
  ExportCanvasView view;
  const ExportDocumentQueries& queries = GetExportDocumentQueries();
  if (queries.GetCanvasView != nullptr && queries.GetCanvasView(document, &view)) {
    // Moves the box by origin minus margin and leaves its size alone: a left edge of 5 with origin
    // 100 and margin 20 becomes 85.
    art.left += view.originX - view.margin;
    art.right += view.originX - view.margin;
    art.top += view.originY - view.margin;
    art.bottom += view.originY - view.margin;
  }
  table.Begin(kPDFPageObject, "0 obj <<\r/Type /Page\r/Parent 3 0 R\r/Resources 5 0 R\r/ArtBox [");
  Spaced(art.left, s);
  Spaced(art.top, s);
  Spaced(art.right, s);
  Bare(art.bottom, s);
  PSWriteCString("]\r/Contents 10 0 R\r>> endobj\r", s);

  table.Begin(kPDFResourcesObject, "0 obj <<\r/ProcSet [/PDF ]\r/Properties <<\r");
  // Writes its entries to the target's stream, inside the /Properties dictionary opened just
  // before and closed just after.
  WriteLayersPDFProperties(document, target);
  PSWriteCString(">>\r", s);
  if (n > 0) {
    PSWriteCString("/ColorSpace <<", s);
    for (int32_t i = 1; i <= n; ++i) {
      PSWriteCString("/CS", s);
      Spaced(i, s);
      Spaced(kPDFContentObject + i, s);
      PSWriteCString("0 R", s);
    }
    PSWriteCString(">>\r", s);
  }
  if (m > 0) {
    PSWriteCString("/Shading <<", s);
    // Works out the dictionary numbers before the shadings exist. With two colours the first
    // shading is object 13; if it needs five more objects, the second is 13 + 5 + 1 = 19.
    int32_t g = kPDFContentObject + n;
    for (int32_t i = 1; i <= m; ++i) {
      PSWriteCString("/Sh", s);
      Spaced(i, s);
      Spaced(g + 1, s);
      PSWriteCString("0 R", s);
      g += CountPDFShadingObjects(gradients->GetItem(i), colors) + 1;
    }
    PSWriteCString(">>\r", s);
  }
  PSWriteCString("/ExtGState <</GSNn 6 0 R /GSYn 7 0 R /GSNy 8 0 R /GSYy 9 0 R>>\r>> endobj\r", s);

  // The four states count in binary: the low bit sets /OP for strokes and the high bit /op for
  // fills. Object 7 (i = 1) overprints strokes alone and object 8 (i = 2) fills alone, in step
  // with the names in the resources.
  for (int32_t i = 0; i < 4; ++i) {
    table.Begin(kPDFFirstGStateObject + i, "0 obj <<\r/Type /ExtGState\r/OPM 1 /OP ");
    PSWriteCString(i % 2 == 1 ? "true " : "false ", s);
    PSWriteCString("/op ", s);
    PSWriteCString(i >= 2 ? "true\r" : "false\r", s);
    PSWriteCString("/BM /Normal\r/SA true\r>> endobj\r", s);
  }

  table.Begin(kPDFContentObject, "0 obj <</Length ");
  Bare(static_cast<double>(length > 0 ? length : 0), s);
  PSWriteCString(">>\rstream\r\n", s);
  if (content != nullptr && length > 0) PSWriteBytes(content, length, s);
  PSWriteCString("endstream\rendobj\r", s);

  // Colours must come before shadings, and both in list order, because the resources have already
  // fixed their numbers.
  for (int32_t i = 1; i <= n; ++i) WriteSeparation(table, kPDFContentObject + i, colors->GetItem(i), s);
  for (int32_t i = 1; i <= m; ++i) WriteShadingGroup(table, gradients->GetItem(i), colors, s);

  WriteTrailer(table, texts, s);
}

// A null document is accepted and leaves the title empty. Objects 6 and 7 are the page content and
// the image here, not the graphics states that WritePDFDocument puts at those numbers.
void WriteImagePDF(XDoc* document, XFileReader* s, const void* pixels, int64_t length) {
  if (s == nullptr) return;
  const FileTexts texts = MakeFileTexts(document);
  ObjectTable table(s);
  WriteHeader(s);
  WriteCatalogAndInfo(table, texts, s);
  table.Begin(kPDFPagesObject,
              "0 obj <<\r/Type /Pages\r/Kids [4 0 R]\r/Count 1\r/MediaBox [0 0 256 256]\r>> endobj\r");
  table.Begin(kPDFPageObject,
              "0 obj <<\r/Type /Page\r/Parent 3 0 R\r/Resources 5 0 R\r/ArtBox [0 0 256 256]\r"
              "/Contents 6 0 R\r>> endobj\r");
  table.Begin(kPDFResourcesObject, "0 obj <<\r/ProcSet [/PDF /ImageC]\r/XObject<</Im0 7 0 R>>\r>> endobj\r");
  // The length of 31 counts the bytes from "q" to the CR after "Q" and must change with the text.
  // The matrix stretches the unit square in which PDF draws an image to 256 by 256.
  table.Begin(6, "0 obj <</Length 31>>\rstream\r\nq\r256 0 0 256 0 0 cm\r/Im0 Do\rQ\rendstream\rendobj\r");
  table.Begin(7,
              "0 obj <</Type /XObject /Subtype /Image\r/Width 256 /Height 256\r"
              "/ColorSpace /DeviceRGB /BitsPerComponent 8\r/Length ");
  // The samples go out as they are, with no filter, so the length should be 256 * 256 * 3 = 196608
  // to match the dictionary.
  Bare(static_cast<double>(length > 0 ? length : 0), s);
  PSWriteCString(">>\rstream\r\n", s);
  if (pixels != nullptr && length > 0) PSWriteBytes(pixels, length, s);
  PSWriteCString("\rendstream\rendobj\r", s);
  WriteTrailer(table, texts, s);
}
