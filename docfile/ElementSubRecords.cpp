// The sub-records of an element record: a refraction font's stripes, a
// screen's dot types and the points of a free path.
#include <cstring>
#include <vector>

#include "colour/ColorObj.h"
#include "colour/Gradient.h"
#include "colour/Paint.h"
#include "docfile/ColorRecords.h"
#include "docfile/ElementRecords.h"
#include "foundation/Errors.h"
#include "foundation/FileReader.h"
#include "foundation/MemBlock.h"

namespace {

constexpr char kCR = 13;

bool Is(const char* token, const char* key) { return std::strcmp(token, key) == 0; }
bool Differs(double value, double reset) { return !(value == reset); }

void WriteKey(XFileReader* w, const char* key) { w->WriteText(key, kCR, 0); }

void WriteWholeIfDiffers(XFileReader* w, const char* key, int64_t value, int64_t reset) {
  if (value == reset) return;
  WriteKey(w, key);
  w->WriteNumber(' ', 0, 0, static_cast<double>(value));
}

void WriteNumberIfDiffers(XFileReader* w, const char* key, double value, double reset) {
  if (!Differs(value, reset)) return;
  WriteKey(w, key);
  w->WriteNumber(' ', 0, 10, value);
}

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

[[noreturn]] void Malformed() { ThrowErrorCode(kMalformedDataError); }

// The next token must be the key.
void Expect(XFileReader* reader, char* token, const char* key) {
  if (reader->ReadToken(token, 0) != 0 || !Is(token, key)) Malformed();
}

void ReadPoint(XFileReader* reader, PathPoint* point) {
  if (reader->ReadPointArray(&point->x, &point->y) != 0) Malformed();
}

}  // namespace

// ---------------------------------------------------------------------------
// Stripes

void WriteStripeRecord(XFileReader* w, const RefractionFontStripeRecord& s) {
  if (w == nullptr) return;
  const RefractionFontStripeRecord d;  // a reset stripe
  w->WriteText("%RefractionFontStripeBegin", kCR, kCR);
  WriteNumberIfDiffers(w, "%StripeHeight:", s.StripeHeight, d.StripeHeight);
  WriteWholeIfDiffers(w, "%IsActive:", s.IsActive, d.IsActive);
  WriteNumberIfDiffers(w, "%DistanceBetween:", s.DistanceBetween, d.DistanceBetween);
  WriteNumberIfDiffers(w, "%Angle:", s.Angle, d.Angle);
  WriteWholeIfDiffers(w, "%StrokeOverride:", s.StrokeOverride, d.StrokeOverride);
  WriteWholeIfDiffers(w, "%StrokeType:", s.StrokeType, d.StrokeType);
  WriteNumberIfDiffers(w, "%StrokeWidth:", s.StrokeWidth, d.StrokeWidth);
  WriteNumberIfDiffers(w, "%StrokePerCentage:", s.StrokePerCentage, d.StrokePerCentage);
  WritePaint(w, s.StrokePaint.get(), "%StrokeColor:", "%StrokeGradient:");
  WriteWholeIfDiffers(w, "%IsActive_In:", s.IsActive_In, d.IsActive_In);
  WriteNumberIfDiffers(w, "%DistanceBetween_In:", s.DistanceBetween_In, d.DistanceBetween_In);
  WriteNumberIfDiffers(w, "%Angle_In:", s.Angle_In, d.Angle_In);
  WriteWholeIfDiffers(w, "%StrokeOverride_In:", s.StrokeOverride_In, d.StrokeOverride_In);
  WriteWholeIfDiffers(w, "%StrokeType_In:", s.StrokeType_In, d.StrokeType_In);
  WriteNumberIfDiffers(w, "%StrokeWidth_In:", s.StrokeWidth_In, d.StrokeWidth_In);
  WriteNumberIfDiffers(w, "%StrokePerCentage_In:", s.StrokePerCentage_In, d.StrokePerCentage_In);
  WritePaint(w, s.StrokePaint_In.get(), "%StrokeColor_In:", "%StrokeGradient_In:");
  // 0 is no mask (files have always stored it so), which leaves a mask on
  // the layer's first record unstorable.
  WriteWholeIfDiffers(w, "%MaskObj:", s.MaskObj, 0);
  w->WriteText("%RefractionFontStripeEnd", kCR, kCR);
}

int32_t ReadStripeRecord(XFileReader* reader, RefractionFontStripeRecord* s) {
  if (reader == nullptr || s == nullptr) return 0;
  char token[XFileReader::kTokenLimit + 1];
  while (reader->ReadToken(token, 0) == 0 && !Is(token, "%RefractionFontStripeEnd")) {
    if (Is(token, "%StripeHeight:")) {
      s->StripeHeight = reader->ReadDouble(0);
    } else if (Is(token, "%IsActive:")) {
      s->IsActive = reader->ReadInt(0);
    } else if (Is(token, "%DistanceBetween:")) {
      s->DistanceBetween = reader->ReadDouble(0);
    } else if (Is(token, "%Angle:")) {
      s->Angle = reader->ReadDouble(0);
    } else if (Is(token, "%StrokeOverride:")) {
      s->StrokeOverride = reader->ReadInt(0);
    } else if (Is(token, "%StrokeType:")) {
      s->StrokeType = reader->ReadInt(0);
    } else if (Is(token, "%StrokeWidth:")) {
      s->StrokeWidth = reader->ReadDouble(0);
    } else if (Is(token, "%StrokePerCentage:")) {
      s->StrokePerCentage = reader->ReadDouble(0);
    } else if (Is(token, "%StrokeColor:")) {
      ReadColourPaint(reader, &s->StrokePaint);
    } else if (Is(token, "%StrokeGradient:")) {
      ReadGradientPaint(reader, &s->StrokePaint);
    } else if (Is(token, "%IsActive_In:")) {
      s->IsActive_In = reader->ReadInt(0);
    } else if (Is(token, "%DistanceBetween_In:")) {
      s->DistanceBetween_In = reader->ReadDouble(0);
    } else if (Is(token, "%Angle_In:")) {
      s->Angle_In = reader->ReadDouble(0);
    } else if (Is(token, "%StrokeOverride_In:")) {
      s->StrokeOverride_In = reader->ReadInt(0);
    } else if (Is(token, "%StrokeType_In:")) {
      s->StrokeType_In = reader->ReadInt(0);
    } else if (Is(token, "%StrokeWidth_In:")) {
      s->StrokeWidth_In = reader->ReadDouble(0);
    } else if (Is(token, "%StrokePerCentage_In:")) {
      s->StrokePerCentage_In = reader->ReadDouble(0);
    } else if (Is(token, "%StrokeColor_In:")) {
      ReadColourPaint(reader, &s->StrokePaint_In);
    } else if (Is(token, "%StrokeGradient_In:")) {
      ReadGradientPaint(reader, &s->StrokePaint_In);
    } else if (Is(token, "%MaskObj:")) {
      s->MaskObj = reader->ReadLong();
    }
    // Anything else is skipped.
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Screen dot types

void WriteScreenDotRecord(XFileReader* w, const ScreenDotTypeRecord& t) {
  if (w == nullptr) return;
  const ScreenDotTypeRecord d;  // a reset dot type
  w->WriteText("%ScreenDotBegin", kCR, kCR);
  WriteNumberIfDiffers(w, "%Position_Start:", t.Position_Start, d.Position_Start);
  WriteNumberIfDiffers(w, "%Position_End:", t.Position_End, d.Position_End);
  WriteNumberIfDiffers(w, "%Size_Start:", t.Size_Start, d.Size_Start);
  WriteNumberIfDiffers(w, "%Size_End:", t.Size_End, d.Size_End);
  WriteWholeIfDiffers(w, "%Shape_Start:", t.Shape_Start, d.Shape_Start);
  WriteWholeIfDiffers(w, "%Shape_End:", t.Shape_End, d.Shape_End);
  WriteWholeIfDiffers(w, "%DoColor_Start:", t.DoColor_Start, d.DoColor_Start);
  WriteWholeIfDiffers(w, "%DoColor_End:", t.DoColor_End, d.DoColor_End);
  WritePaint(w, t.FillPaint_Start.get(), "%FillColor_Start:", "%FillGradient_Start:");
  WritePaint(w, t.FillPaint_End.get(), "%FillColor_End:", "%FillGradient_End:");
  w->WriteText("%ScreenDotEnd", kCR, kCR);
}

int32_t ReadScreenDotRecord(XFileReader* reader, ScreenDotTypeRecord* t) {
  if (reader == nullptr || t == nullptr) return 0;
  char token[XFileReader::kTokenLimit + 1];
  while (reader->ReadToken(token, 0) == 0 && !Is(token, "%ScreenDotEnd")) {
    if (Is(token, "%Position_Start:")) {
      t->Position_Start = reader->ReadDouble(0);
    } else if (Is(token, "%Position_End:")) {
      t->Position_End = reader->ReadDouble(0);
    } else if (Is(token, "%Size_Start:")) {
      t->Size_Start = reader->ReadDouble(0);
    } else if (Is(token, "%Size_End:")) {
      t->Size_End = reader->ReadDouble(0);
    } else if (Is(token, "%Shape_Start:")) {
      t->Shape_Start = reader->ReadInt(0);
    } else if (Is(token, "%Shape_End:")) {
      t->Shape_End = reader->ReadInt(0);
    } else if (Is(token, "%DoColor_Start:")) {
      t->DoColor_Start = reader->ReadInt(0);
    } else if (Is(token, "%DoColor_End:")) {
      t->DoColor_End = reader->ReadInt(0);
    } else if (Is(token, "%FillColor_Start:")) {
      ReadColourPaint(reader, &t->FillPaint_Start);
    } else if (Is(token, "%FillGradient_Start:")) {
      ReadGradientPaint(reader, &t->FillPaint_Start);
    } else if (Is(token, "%FillColor_End:")) {
      ReadColourPaint(reader, &t->FillPaint_End);
    } else if (Is(token, "%FillGradient_End:")) {
      ReadGradientPaint(reader, &t->FillPaint_End);
    }
  }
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
  if (Is(token, "%S:")) {
    point->S = reader->ReadInt(0);
    if (reader->ReadToken(token, 0) != 0) Malformed();
  }
  if (Is(token, "%ST:")) {
    reader->ReadInt(0);
    if (reader->ReadToken(token, 0) != 0) Malformed();
  }
  if (!Is(token, "%C:")) Malformed();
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
