// Entries of the dialog text fields as a paste can bring them: any text
// (invalid UTF-8 included) read by the field in every value style (numbers,
// percent, suffixes, lengths with unit words, durations, byte sizes, dates,
// with the maximum shown), with any decimals, limits and rules, and by the
// number-format field with any format. Reading never faults; an entry read
// as good lies within the field's limits; a validated numeric entry reads
// as good; a value the field wrote itself reads back with all its digits.
#include <cmath>
#include <cstdint>
#include <string>

#include "foundation/AppCore.h"
#include "foundation/Numbers.h"
#include "foundation/ScaledNumbers.h"
#include "foundation/StringHandler.h"
#include "framework/View.h"
#include "fuzz/support/FuzzSupport.h"
#include "host/headless/HeadlessPlatform.h"
#include "widgets/DialogText.h"
#include "widgets/DialogTextWButton.h"

namespace {

// The resource strings of the fields (suffixes, unit words, messages).
CApplicationCore* Core() {
  static auto* core = new CApplicationCore();
  return core;
}

// A root that is on screen and active, so that the fields act as in a
// window.
class Root : public CView {
 public:
  Root() : CView(nullptr, nullptr) { itsActive = true; }
  bool IsVisible() override { return true; }
  bool IsShownOnScreen() override { return true; }
  void GetFrame(IntRect* r) override { *r = IntRect{0, 0, 400, 400}; }
  void GetAperture(IntRect* r) override { GetFrame(r); }
};

double Limit(fuzzsupport::FuzzInput& in) {
  // Mostly ordinary limits, sometimes any finite double (the program sets
  // limits; only the entry comes from outside).
  const uint8_t kind = in.Byte();
  if (kind < 200) return double(int32_t(in.U32() % 400001) - 200000) / (1 + kind % 4);
  const double any = in.Double();
  return std::isfinite(any) ? any : 0;
}

void FuzzField(fuzzsupport::FuzzInput& in, CView* root, const std::string& entry) {
  const uint8_t style = in.Byte();
  const uint8_t flags = in.Byte();
  const int32_t maximumLength = int32_t(in.Byte());
  auto* field = new XDialogText(root, nullptr, 100, 19, 0, 0, 0, 2, (flags & 1) != 0, maximumLength, 1, 1);
  field->SetQuietErrors((flags & 2) != 0);
  field->SetRevertOnError((flags & 4) != 0);
  field->SetIntegerOnly((flags & 8) != 0);
  field->SetRequiresDigits((flags & 16) != 0);
  field->SetAllowsEmpty((flags & 32) != 0);
  field->SetLongRange((flags & 64) != 0);
  switch (style % 10) {
    case 1: field->SetPercentStyle(true); break;
    case 2: field->SetSuffixStyleA(true); break;
    case 3: field->SetSuffixStyleB(true); break;
    case 4: field->SetSuffixStyleC(true); break;
    case 5: field->SetSuffixStyleD(true); break;
    case 6:
      field->SetUnitLabelMode(true);
      field->SetDisplayUnit(in.Byte() % 6, 0);
      break;
    case 7: field->SetTimeSpanUnit(in.Byte() % 5); break;
    case 8: field->SetByteSizeUnit(in.Byte() % 6); break;
    case 9: field->SetDateStyle(true); break;
    default: break;
  }
  if ((style & 0x10) != 0) field->SetShowMaximum(true);
  field->SetDecimals(int32_t(in.Byte() % 12) - 1, 0);
  if ((style & 0x20) != 0) field->SetRange(in.Byte() % 6, in.Byte() % 6, Limit(in), Limit(in));
  double emptyValue = 0;
  if ((style & 0x40) != 0) {
    emptyValue = in.Double();
    field->SetEmptyValue(emptyValue);
  }
  const bool dated = style % 10 == 9;

  // What a paste leaves in the field.
  xCFStringHandler text;
  text.SetCFString(host::UnicodeString::FromUTF8(entry));
  field->SetText(&text);
  double value = -1.25;
  bool ok = false;
  field->ParseEntry(&value, &ok);
  // A good entry lies within the limits, unless it was blank and stands for
  // the empty value.
  if (ok && !dated) {
    const bool isEmptyValue = value == emptyValue || (std::isnan(value) && std::isnan(emptyValue));
    FUZZ_CHECK((value >= field->GetMinimum() && value <= field->GetMaximum()) || isEmptyValue);
  }
  const bool valid = field->ValidateEntry();
  if (valid && !dated && (flags & 32) == 0 && field->GetStoredValue() == field->GetStoredValue()) {
    bool parsed = false;
    double again = 0;
    field->SetText(&text);
    field->ParseEntry(&again, &parsed);
    FUZZ_CHECK(parsed || text.GetLength() == 0 || (flags & 16) != 0 || maximumLength < text.GetLength());
  }
  bool good = false;
  (void)field->GetValue(&good);
  for (int32_t i = 0; i < text.GetLength() && i < 16; ++i)
    (void)field->AcceptsKey(uint16_t(text.GetCFString().Units()[i]), uint16_t(in.Byte()));

  // A value the field writes reads back whole while the entry is untouched.
  const double written = in.Double();
  if (std::isfinite(written)) {
    field->SetValue(true, written);
    bool back = false;
    const double read = field->GetValue(&back);
    FUZZ_CHECK(read == written);
  }
  delete field;
}

void FuzzQuill(fuzzsupport::FuzzInput& in, CView* root, const std::string& entry) {
  auto* quill = new XQuillTextWApply(root, nullptr, 60, 19, 0, 40, 0, 2, in.Flag(), 100, 1);
  NumberFormat format;
  InitNumberFormat(&format);
  format.decimalMode = in.Flag();
  format.decimalsKind = 1 + in.Byte() % 7;
  format.suffixFlag = in.Byte() % 2;
  format.rangeMinimum = int32_t(in.Byte() % 20) - 5;
  format.rangeMaximum = int32_t(in.Byte() % 200);
  format.twoLevel = in.Flag();
  format.secondMinimum = int32_t(in.Byte() % 10);
  format.secondMaximum = int32_t(in.Byte() % 100);
  format.roundingMode = in.Byte() % 4;
  quill->SetValueFormat(&format);
  quill->SetRange(0, 0, 0, 100);
  xCFStringHandler text;
  text.SetCFString(host::UnicodeString::FromUTF8(entry));
  quill->SetText(&text);
  double value = 0;
  bool ok = false;
  quill->ParseValue(&value, &ok);
  if (ok && format.decimalMode && text.GetLength() > 0) {
    FUZZ_CHECK(value >= 0 && value <= 100);
  }
  (void)quill->ValidateEntry();
  (void)quill->ApplyEnteredValue(&ok);
  delete quill;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Core();
  fuzzsupport::FuzzInput in(data, size);
  const uint8_t which = in.Byte();
  const std::string entry(in.Bytes(in.Byte()));
  host::headless::HeadlessPlatform platform;
  host::InstallPlatform(&platform);
  {
    Root root;
    if ((which & 1) == 0)
      FuzzField(in, &root, entry);
    else
      FuzzQuill(in, &root, entry);
  }
  host::InstallPlatform(nullptr);
  return 0;
}
