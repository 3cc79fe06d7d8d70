// Fuzz target: the reader of tone-curve records, as an owner reads one from a
// document (its key and the point count, then the curve), into a curve and
// with none. A curve that reads evaluates inside 0..1 everywhere and has
// finite second derivatives; written and read back, it gives the same text.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "foundation/Errors.h"
#include "foundation/FileReader.h"
#include "foundation/MemBlock.h"
#include "fuzz/support/FuzzSupport.h"
#include "fuzz/support/MemoryText.h"
#include "images/CorrectionSpline.h"

namespace {

using Text = fuzzsupport::MemoryText;

// Reads the owner's key and count, then the curve; false when the record was
// refused through the error path.
bool Read(XFileReader* stream, XCorrectionSpline* curve) {
  try {
    char key[XFileReader::kTokenLimit + 1];
    stream->ReadToken(key, 0);
    ReadCorrectionSpline(stream, curve, stream->ReadInt(0));
    return true;
  } catch (int32_t code) {
    FUZZ_CHECK(code == kMalformedDataError);
  } catch (const CException&) {
  }
  return false;
}

std::string Write(const XCorrectionSpline& curve) {
  Text out;
  WriteCorrectionSpline(&out.stream, "%Curve:", &curve);
  // A neutral curve writes nothing; its owner writes no key either.
  return out.Written();
}

void CheckCurve(const XCorrectionSpline& curve) {
  FUZZ_CHECK(curve.GetPointCount() >= 2);
  for (const XCorrectionPoint& p : curve.GetPoints()) FUZZ_CHECK(std::isfinite(p.secondDerivative));
  for (int i = -4; i <= 68; ++i) {
    const double v = curve.Evaluate(i / 64.0);
    FUZZ_CHECK(v >= 0 && v <= 1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    Text in(data, size);
    Read(&in.stream, nullptr);
  }
  Text in(data, size);
  XCorrectionSpline curve;
  if (!Read(&in.stream, &curve)) return 0;
  CheckCurve(curve);

  // Ten decimals keep points apart that lie further apart than that; such a
  // curve reads back as itself and then writes the same text.
  // Numbers beyond what the stream writes in full are left out as well.
  const auto& points = curve.GetPoints();
  for (size_t i = 0; i < points.size(); ++i) {
    if (i > 0 && !(points[i].x - points[i - 1].x > 1e-9)) return 0;
    if (!(std::fabs(points[i].x) < 1e15 && std::fabs(points[i].y) < 1e15)) return 0;
  }
  for (double v : {curve.ForcedMinValue, curve.ZeroToZeroValue, curve.AxisYScale}) {
    if (!(std::fabs(v) < 1e15)) return 0;
  }
  if (curve.IsIdentity(-1, true)) return 0;
  const std::string first = Write(curve);
  // In a document more keys follow (at least the end of the file): the
  // stream reads a value that ends the data as no value.
  const std::string followed = first + "\r%%EOF";
  Text again(followed.data(), followed.size());
  XCorrectionSpline copy;
  FUZZ_CHECK(Read(&again.stream, &copy));
  CheckCurve(copy);
  FUZZ_CHECK(Write(copy) == first);
  return 0;
}
