// The sub-records of an element record: a refraction font's stripes, a
// screen's dot types and the points of a free path.
#include <cstring>
#include <vector>

#include "colour/ColorObj.h"
#include "colour/Gradient.h"
#include "colour/Paint.h"
#include "docfile/ColorRecords.h"
#include "docfile/ElementRecords.h"
#include "docfile/RecordKeys.h"
#include "foundation/Errors.h"
#include "foundation/FileReader.h"
#include "foundation/MemBlock.h"

namespace {

using namespace recordkeys;

// A paint as a colour record or a gradient record under its key; nothing for
// an empty paint.
void WritePaint(XFileReader* w, const xGradient_or_xColor* paint, const char* colourKey, const char* gradientKey) {
  if (paint == nullptr) return;
  if (paint->itsColor != nullptr) {
    WriteKey(w, colourKey);
    WriteColorRecord(w, paint->itsColor, false);
  } else if (paint->itsGradient != nullptr) {
    WriteKey(w, gradientKey);
    WriteGradientRecord(w, paint->itsGradient);
  }
}

// The next colour (or gradient) record into the paint, created when missing;
// a record that cannot be found leaves the paint as it was.
void ReadColourPaint(XFileReader* reader, std::unique_ptr<xGradient_or_xColor>* paint) {
  xColorObj colour;
  if (ReadColorRecord(reader, &colour, false) != 0) return;
  if (*paint == nullptr) *paint = std::make_unique<xGradient_or_xColor>();
  (*paint)->SetColor(&colour);
}

void ReadGradientPaint(XFileReader* reader, std::unique_ptr<xGradient_or_xColor>* paint) {
  xGradientObj gradient;
  if (ReadGradientRecord(reader, &gradient, false) != 0) return;
  if (*paint == nullptr) *paint = std::make_unique<xGradient_or_xColor>();
  (*paint)->SetGradient(&gradient);
}

// The paints of a sub-record: each one's colour key writes it (as a colour
// or a gradient), its gradient key is only read.
template <class R>
struct PaintKeys {
  std::unique_ptr<xGradient_or_xColor> R::*paint;
  const char* colourKey;
  const char* gradientKey;
};

enum PaintAction : int16_t { kColourPaint = 1, kGradientPaint };

// The action keys of a paint, the first at its place in the writing order.
template <class R>
constexpr ValueKey<R> ColourOf(const char* key, int16_t paint) {
  return ActionKey<R>(key, static_cast<int16_t>(kColourPaint + 2 * paint));
}
template <class R>
constexpr ValueKey<R> GradientOf(const char* key, int16_t paint) {
  return ActionKey<R>(key, static_cast<int16_t>(kGradientPaint + 2 * paint), WriteRule::kNever);
}

// A sub-record's keys from its begin key to its end key: the values and
// paints of its table, anything else skipped. The record was reset by the
// caller.
template <class R, size_t kPaints>
void ReadSubRecord(XFileReader* reader, R* r, const KeyIndex<R>& index, const char* endKey,
                   const PaintKeys<R> (&paints)[kPaints]) {
  char token[XFileReader::kTokenLimit + 1];
  while (reader->ReadToken(token, 0) == 0 && !IsToken(token, endKey)) {
    const ValueKey<R>* k = index.Find(token);
    if (k == nullptr) continue;  // anything else is skipped
    if (k->action == 0) {
      ReadValue(reader, *k, r);
      continue;
    }
    const int16_t paint = static_cast<int16_t>((k->action - 1) / 2);
    if ((k->action - 1) % 2 == 0)
      ReadColourPaint(reader, &(r->*paints[paint].paint));
    else
      ReadGradientPaint(reader, &(r->*paints[paint].paint));
  }
}

// The values of the table that differ from a reset record's, each paint at
// its colour key's place.
template <class R, size_t kPaints>
void WriteSubRecord(XFileReader* w, const R& r, std::span<const ValueKey<R>> keys,
                    const PaintKeys<R> (&paints)[kPaints]) {
  const R reset;
  WriteRecordKeys<R>(w, keys, r, reset, [&](const ValueKey<R>& k) {
    const PaintKeys<R>& p = paints[(k.action - 1) / 2];
    WritePaint(w, (r.*p.paint).get(), p.colourKey, p.gradientKey);
  });
}

[[noreturn]] void Malformed() { ThrowErrorCode(kMalformedDataError); }

// The next token must be the key.
void Expect(XFileReader* reader, char* token, const char* key) {
  if (reader->ReadToken(token, 0) != 0 || !IsToken(token, key)) Malformed();
}

void ReadPoint(XFileReader* reader, PathPoint* point) {
  if (reader->ReadPointArray(&point->x, &point->y) != 0) Malformed();
}

// ---------------------------------------------------------------------------
// Stripes

using S = RefractionFontStripeRecord;

constexpr PaintKeys<S> kStripePaints[] = {
    {&S::StrokePaint, "%StrokeColor:", "%StrokeGradient:"},
    {&S::StrokePaint_In, "%StrokeColor_In:", "%StrokeGradient_In:"},
};

// The keys in the order written.
constexpr ValueKey<S> kStripeKeys[] = {
    NumberKey("%StripeHeight:", &S::StripeHeight),
    IntKey("%IsActive:", &S::IsActive),
    NumberKey("%DistanceBetween:", &S::DistanceBetween),
    NumberKey("%Angle:", &S::Angle),
    IntKey("%StrokeOverride:", &S::StrokeOverride),
    IntKey("%StrokeType:", &S::StrokeType),
    NumberKey("%StrokeWidth:", &S::StrokeWidth),
    NumberKey("%StrokePerCentage:", &S::StrokePerCentage),
    ColourOf<S>("%StrokeColor:", 0),
    GradientOf<S>("%StrokeGradient:", 0),
    IntKey("%IsActive_In:", &S::IsActive_In),
    NumberKey("%DistanceBetween_In:", &S::DistanceBetween_In),
    NumberKey("%Angle_In:", &S::Angle_In),
    IntKey("%StrokeOverride_In:", &S::StrokeOverride_In),
    IntKey("%StrokeType_In:", &S::StrokeType_In),
    NumberKey("%StrokeWidth_In:", &S::StrokeWidth_In),
    NumberKey("%StrokePerCentage_In:", &S::StrokePerCentage_In),
    ColourOf<S>("%StrokeColor_In:", 1),
    GradientOf<S>("%StrokeGradient_In:", 1),
    // 0 is no mask (files have always stored it so), which leaves a mask on
    // the layer's first record unstorable.
    LongKey("%MaskObj:", &S::MaskObj),
};

// ---------------------------------------------------------------------------
// Screen dot types

using D = ScreenDotTypeRecord;

constexpr PaintKeys<D> kDotPaints[] = {
    {&D::FillPaint_Start, "%FillColor_Start:", "%FillGradient_Start:"},
    {&D::FillPaint_End, "%FillColor_End:", "%FillGradient_End:"},
};

constexpr ValueKey<D> kDotKeys[] = {
    NumberKey("%Position_Start:", &D::Position_Start),
    NumberKey("%Position_End:", &D::Position_End),
    NumberKey("%Size_Start:", &D::Size_Start),
    NumberKey("%Size_End:", &D::Size_End),
    IntKey("%Shape_Start:", &D::Shape_Start),
    IntKey("%Shape_End:", &D::Shape_End),
    IntKey("%DoColor_Start:", &D::DoColor_Start),
    IntKey("%DoColor_End:", &D::DoColor_End),
    ColourOf<D>("%FillColor_Start:", 0),
    GradientOf<D>("%FillGradient_Start:", 0),
    ColourOf<D>("%FillColor_End:", 1),
    GradientOf<D>("%FillGradient_End:", 1),
};

}  // namespace

// ---------------------------------------------------------------------------
// Stripes

void WriteStripeRecord(XFileReader* w, const RefractionFontStripeRecord& s) {
  if (w == nullptr) return;
  w->WriteText("%RefractionFontStripeBegin", kCR, kCR);
  WriteSubRecord<S>(w, s, kStripeKeys, kStripePaints);
  w->WriteText("%RefractionFontStripeEnd", kCR, kCR);
}

int32_t ReadStripeRecord(XFileReader* reader, RefractionFontStripeRecord* s) {
  if (reader == nullptr || s == nullptr) return 0;
  static const KeyIndex<S> index(kStripeKeys);
  ReadSubRecord(reader, s, index, "%RefractionFontStripeEnd", kStripePaints);
  return 0;
}

// ---------------------------------------------------------------------------
// Screen dot types

void WriteScreenDotRecord(XFileReader* w, const ScreenDotTypeRecord& t) {
  if (w == nullptr) return;
  w->WriteText("%ScreenDotBegin", kCR, kCR);
  WriteSubRecord<D>(w, t, kDotKeys, kDotPaints);
  w->WriteText("%ScreenDotEnd", kCR, kCR);
}

int32_t ReadScreenDotRecord(XFileReader* reader, ScreenDotTypeRecord* t) {
  if (reader == nullptr || t == nullptr) return 0;
  static const KeyIndex<D> index(kDotKeys);
  ReadSubRecord(reader, t, index, "%ScreenDotEnd", kDotPaints);
  return 0;
}

// ---------------------------------------------------------------------------
// Path points

void WritePathPoints(XFileReader* w, const XBasePathPoint* points, int32_t count) {
  if (w == nullptr || points == nullptr || count <= 0) return;
  WriteKey(w, "%PathPoints:");
  w->WriteNumber(' ', 0, 0, count);
  for (int32_t i = 0; i < count; ++i) {
    const XBasePathPoint& q = points[i];
    WriteKey(w, "%in:");
    w->WritePointArray(q.in.x, q.in.y);
    WriteKey(w, "%p:");
    w->WritePointArray(q.p.x, q.p.y);
    WriteKey(w, "%out:");
    w->WritePointArray(q.out.x, q.out.y);
    WriteKey(w, "%T:");
    w->WriteNumber(' ', 0, 10, q.T);
    WriteKey(w, "%S:");
    w->WriteNumber(' ', 0, 0, q.S);
    WriteKey(w, "%C:");
    w->WriteNumber(' ', 0, 0, q.C);
  }
  WriteKey(w, "%PathPointsEnd");
}

int32_t ReadPathPoint(XFileReader* reader, XBasePathPoint* point) {
  if (reader == nullptr || point == nullptr) return 0;
  *point = XBasePathPoint{};
  point->S = 1;
  char token[XFileReader::kTokenLimit + 1];
  Expect(reader, token, "%in:");
  ReadPoint(reader, &point->in);
  Expect(reader, token, "%p:");
  ReadPoint(reader, &point->p);
  Expect(reader, token, "%out:");
  ReadPoint(reader, &point->out);
  Expect(reader, token, "%T:");
  point->T = reader->ReadDouble(0);
  if (reader->ReadToken(token, 0) != 0) Malformed();
  if (IsToken(token, "%S:")) {
    point->S = reader->ReadInt(0);
    if (reader->ReadToken(token, 0) != 0) Malformed();
  }
  if (IsToken(token, "%ST:")) {
    reader->ReadInt(0);
    if (reader->ReadToken(token, 0) != 0) Malformed();
  }
  if (!IsToken(token, "%C:")) Malformed();
  point->C = reader->ReadInt(0);
  return 1;
}

XBasePathPoint* ReadPathPoints(XFileReader* reader, int32_t count) {
  if (reader == nullptr) return nullptr;
  std::vector<XBasePathPoint> points;
  for (int32_t i = 0; i < count; ++i) {
    XBasePathPoint point;
    ReadPathPoint(reader, &point);
    points.push_back(point);
  }
  char token[XFileReader::kTokenLimit + 1];
  Expect(reader, token, "%PathPointsEnd");
  if (points.empty()) return nullptr;
  const int64_t bytes = static_cast<int64_t>(points.size() * sizeof(XBasePathPoint));
  auto* block = static_cast<XBasePathPoint*>(NewBlock(bytes));
  if (block == nullptr) return nullptr;  // the caller keeps the path as it was
  std::memcpy(static_cast<void*>(block), points.data(), static_cast<size_t>(bytes));
  return block;
}
