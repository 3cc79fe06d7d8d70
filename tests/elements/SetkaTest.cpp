// Setka laws: the increments of every law type, clamping, companions, kind
// laws, capturing and restoring, copies, comparison, transfer records, and
// where the element operations meet their setkas.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "colour/PaintStyle.h"
#include "elements/Base.h"
#include "elements/CurveElement.h"
#include "elements/Element.h"
#include "elements/ElementDifference.h"
#include "elements/ElementRecord.h"
#include "elements/Setka.h"
#include "foundation/ClassInfo.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"

namespace {

constexpr double kPi = 3.141592653589793;

// The setka goes to the end of the owner's list, so the first one added is GetItem(1). The tests
// keep using the returned pointer while the owner is in scope and do not delete it.
GSetka* AddSetka(XElement* owner, int32_t num) {
  auto* setka = new GSetka(owner);
  setka->Num = num;
  owner->itsSetkas->Append(setka);
  return setka;
}

// Sets the type and the four coefficients c0 to c3 only; Value4, Value5, Base, Working and Auto
// keep what they had. Omitted coefficients are written as 0, so a second call on the same law
// leaves no earlier coefficient behind.
void SetLaw(GSetka* setka, int32_t law, int32_t type, double c0, double c1 = 0, double c2 = 0,
            double c3 = 0) {
  XSetkaLaw& l = setka->Laws[law];
  l.T = type;
  l.Value = c0;
  l.Value1 = c1;
  l.Value2 = c2;
  l.Value3 = c3;
}

// The values of a field over the states of one series, and the value after
// it, as the update pass drives a setka.
std::vector<double> RunSeries(GSetka* setka, const double* field, double* after) {
  // Num counts steps, not states, so the loop runs Num + 1 times: Num = 2 with a constant 5 on 30
  // records 30, 35 and 40. Each state is read before its step, which means one more step is
  // applied after the last recorded state, and the restore has to undo that one too.
  std::vector<double> states;
  setka->CaptureBaseValues();
  for (int32_t i = 0; i <= setka->Num; ++i) {
    states.push_back(*field);
    setka->ApplyStep();
    setka->NextStep();
  }
  setka->RestoreBaseValues();
  *after = *field;
  return states;
}

// --- Increments of the law types, independently of the setka.

struct IncrementCase {
  const char* name;
  int32_t type;
  double c0, c1, c2, c3;
  // The step number, counted from 1: the first step of a series uses n = 1, and the state before
  // it is the untouched base value.
  int32_t n;
  double expected;
};

class SetkaIncrement : public ::testing::TestWithParam<IncrementCase> {};

// Calls the increment function directly with a law and a step number, so a failure here lies in
// the formula and not in capturing, clamping or restoring.
TEST_P(SetkaIncrement, FollowsTheLawTable) {
  const IncrementCase& c = GetParam();
  XSetkaLaw law;
  law.T = c.type;
  law.Value = c.c0;
  law.Value1 = c.c1;
  law.Value2 = c.c2;
  law.Value3 = c.c3;
  EXPECT_NEAR(SetkaLawIncrement(law, c.n), c.expected, 1e-12);
}

// With n the step, the rows work out as: constant c0; linear c2 n + c0; quadratic (c3 (n + c1) +
// c2)(n + c1), here (3 * 3 + 2) * 3 = 33; root c3 sqrt(|c2 n + c1|), here 4 sqrt(|2 - 10|); sine
// c3 sin(c2 n + c1) in degrees, here 2 sin(90) = 2. Adding 100 to the type leaves the increment as
// it is. Coefficients a formula does not use are often filled with 7 or 9, so that reading the
// wrong one changes the result.
const IncrementCase kIncrements[] = {
    {"ConstantIsC0", 0, 5, 7, 7, 7, 3, 5},
    {"LinearStep3", 1, 1, 9, 2, 9, 3, 3 * 2 + 1},
    {"LinearAddedSameAsLinear", 101, 1, 9, 2, 9, 3, 3 * 2 + 1},
    {"QuadraticShiftedByC1", 2, 9, 1, 2, 3, 2, (3 * (2 + 1) + 2) * (2 + 1)},
    {"QuadraticFromBaseSameIncrement", 102, 9, 0, 0, 1, 3, 9},
    {"RootOfAbsolute", 3, 9, -10, 2, 4, 1, 4 * std::sqrt(8.0)},
    {"RootFromBase", 103, 0, 0, 9, 1, 4, 6},
    {"SineInDegrees", 4, 9, 30, 60, 2, 1, 2 * std::sin(90 * kPi / 180)},
    {"SineFromBase", 104, 0, 0, 30, 1, 1, 0.5},
    {"UnknownTypeIsNothing", 7, 5, 5, 5, 5, 1, 0},
};
// The row's name becomes part of the test name, so it must be unique and hold only letters and
// digits, as googletest requires.
INSTANTIATE_TEST_SUITE_P(Types, SetkaIncrement, ::testing::ValuesIn(kIncrements),
                         [](const auto& info) { return std::string(info.param.name); });

// Only n = 1 decides. The linear law with c0 = -2 and c2 = 2 would give 2 at n = 2, yet it counts
// as inactive because its first increment is 0. An unknown type such as 5 has no increment, so it
// is inactive whatever its coefficients.
TEST(SetkaLaw, ActiveWhenTheFirstIncrementIsNotZero) {
  XSetkaLaw law;
  EXPECT_FALSE(IsSetkaLawActive(law));
  law.T = 1;
  law.Value = -2;
  law.Value2 = 2;  // c0 + c2 = 0
  EXPECT_FALSE(IsSetkaLawActive(law));
  law.Value2 = 3;
  EXPECT_TRUE(IsSetkaLawActive(law));
  law.T = 2;
  law.Value1 = -1;  // (c3 (c1 + 1) + c2)(c1 + 1) = 0
  EXPECT_FALSE(IsSetkaLawActive(law));
  law.T = 5;
  law.Value1 = 0;
  EXPECT_FALSE(IsSetkaLawActive(law));
}

TEST(SetkaLaw, KeysAndClamping) {
  EXPECT_STREQ(GetSetkaLawKey(kSetkaLawWidth), "Width");
  // Both the reserved law and the number one past the last law give a null key, so a caller
  // walking the laws has to allow for null inside the range as well.
  EXPECT_EQ(GetSetkaLawKey(kSetkaLawReserved), nullptr);
  EXPECT_STREQ(GetSetkaLawKey(kSetkaLawSymPhasaGrad2), "SymPhasaGrad_2");
  EXPECT_STREQ(GetSetkaLawKey(kSetkaLawPenThick), "PenThick");
  EXPECT_STREQ(GetSetkaLawKey(kSetkaLawLinesDistance), "LinesDistance");
  EXPECT_EQ(GetSetkaLawKey(kSetkaLawCount), nullptr);
  EXPECT_TRUE(IsSetkaLawClamped(kSetkaLawFreq));
  EXPECT_TRUE(IsSetkaLawClamped(kSetkaLawDeltaArc));
  EXPECT_FALSE(IsSetkaLawClamped(kSetkaLawStartT));
}

// --- A series on an owner.

TEST(SetkaSeries, WidthStepsAddUpAndComeBack) {
  XCurve owner;
  owner.Width = 30;
  owner.IsOriginalWidth = 1;
  GSetka* setka = AddSetka(&owner, 2);
  SetLaw(setka, kSetkaLawWidth, 0, 5);
  double after = 0;
  const std::vector<double> widths = RunSeries(setka, &owner.Width, &after);
  EXPECT_EQ(widths, (std::vector<double>{30, 35, 40}));
  EXPECT_EQ(after, 30);
  EXPECT_EQ(owner.IsOriginalWidth, 1);  // cleared while the width differed, then restored
}

TEST(SetkaSeries, QuadraticFromBaseIsNotCumulative) {
  XCurve owner;
  owner.RastY = 10;
  GSetka* setka = AddSetka(&owner, 3);
  // With only c3 = 1 the increment is n squared: 1, 4, 9. Type 102 adds each to the captured 10,
  // which gives 11, 14 and 19.
  SetLaw(setka, kSetkaLawRastY, 102, 0, 0, 0, 1);
  double after = 0;
  const std::vector<double> values = RunSeries(setka, &owner.RastY, &after);
  EXPECT_EQ(values, (std::vector<double>{10, 11, 14, 19}));
  EXPECT_EQ(after, 10);

  // The same increments under type 2 add up from state to state.
  setka->Laws[kSetkaLawRastY].T = 2;
  // Type 2 adds the same 1, 4, 9 to the running value: 10 + 1 = 11, 11 + 4 = 15, 15 + 9 = 24. This
  // second run on the same setka also shows that the step number starts again at 1 for each
  // series.
  EXPECT_EQ(RunSeries(setka, &owner.RastY, &after), (std::vector<double>{10, 11, 15, 24}));
  EXPECT_EQ(after, 10);
}

TEST(SetkaSeries, ClampedFieldsStopAtZeroAndTheirOwnValueComesBack) {
  XCurve owner;
  owner.Freq = 3;
  GSetka* setka = AddSetka(&owner, 3);
  SetLaw(setka, kSetkaLawFreq, 0, -2);
  double after = 0;
  // 3 - 2 = 1, then 1 - 2 = -1 is held at 0, and the last state stays there.
  EXPECT_EQ(RunSeries(setka, &owner.Freq, &after), (std::vector<double>{3, 1, 0, 0}));
  EXPECT_EQ(after, 3);

  // A negative frequency is the user's (it runs the curve the other way): the
  // series clamps its states, the restore gives the value back unclamped.
  owner.Freq = -3;
  SetLaw(setka, kSetkaLawFreq, 0, 1);
  // The first state is the captured -3, read before a step could clamp it. Then -3 + 1 = -2
  // becomes 0, and the next step adds to that 0, not to the hidden -2, which is why 1 and 2
  // follow.
  EXPECT_EQ(RunSeries(setka, &owner.Freq, &after), (std::vector<double>{-3, 0, 1, 2}));
  EXPECT_EQ(after, -3);
}

TEST(SetkaSeries, AnglesKeepTheirCompanionsInStep) {
  XCurve owner;
  GSetka* setka = AddSetka(&owner, 1);
  SetLaw(setka, kSetkaLawSymPhasaGrad2, 0, 90);
  SetLaw(setka, kSetkaLawRotationGrad, 0, 90);
  SetLaw(setka, kSetkaLawPhasaGrad, 0, 180);
  setka->CaptureBaseValues();
  setka->ApplyStep();
  EXPECT_EQ(owner.SymmetryParams.SymPhasaGrad_2, 90);
  // 90 degrees is 90 / 360 = 0.25 of a turn.
  EXPECT_EQ(owner.SymmetryParams.SymPhasaTurns_2, 0.25);
  EXPECT_EQ(owner.SymmetryParams.SymPhasaTurns, 0);  // level 1 stays
  // These two comparisons are exact on purpose: the quarter turn must give 1 and 0, while a plain
  // cosine of a rounded pi / 2 leaves about 6e-17.
  EXPECT_EQ(owner.RotationSin, 1);
  EXPECT_EQ(owner.RotationCos, 0);
  EXPECT_NEAR(owner.PhasaRad, kPi, 1e-15);
  setka->RestoreBaseValues();
  EXPECT_EQ(owner.SymmetryParams.SymPhasaTurns_2, 0);
  EXPECT_EQ(owner.RotationSin, 0);
  EXPECT_EQ(owner.RotationCos, 1);
  EXPECT_EQ(owner.PhasaRad, 0);
}

TEST(SetkaSeries, FrequencyLawRecomputesThePeriod) {
  XCurve owner;  // Curve-Sin: period (pi / 4) / Freq
  owner.Freq = 4;
  // Freq was assigned directly, so the period is computed by hand here; from then on the setka has
  // to keep it in step. Doubling the frequency from 4 to 8 halves the period from pi / 16 to pi /
  // 32, and the restore brings it back.
  owner.ComputePeriod();
  GSetka* setka = AddSetka(&owner, 1);
  SetLaw(setka, kSetkaLawFreq, 0, 4);
  setka->CaptureBaseValues();
  setka->ApplyStep();
  EXPECT_NEAR(owner.Period, kPi / 4 / 8, 1e-15);
  setka->RestoreBaseValues();
  EXPECT_NEAR(owner.Period, kPi / 4 / 4, 1e-15);
}

TEST(SetkaSeries, ZeroLawsLeaveTheOwnerAlone) {
  XCurve owner;
  owner.Width = 12;
  owner.Freq = 5;
  GSetka* setka = AddSetka(&owner, 3);
  for (int32_t law = 0; law < kSetkaLawCount; ++law) setka->Laws[law].T = kSetkaLawConstant;
  EXPECT_FALSE(setka->HasNonZeroLaws(true, true));
  ElementDifference report;
  auto reference = std::make_unique<XCurve>();
  // The reference is copied after the setka was added, because CompareParameters compares the
  // setkas of both elements too.
  reference->CopyParametersFrom(&owner, 0);
  setka->CaptureBaseValues();
  for (int32_t i = 0; i < 3; ++i) {
    setka->ApplyStep();
    setka->NextStep();
    EXPECT_TRUE(owner.CompareParameters(reference.get(), &report)) << i;
  }
  EXPECT_FALSE(setka->ApplyStepWithChangeDetection());
}

TEST(SetkaSeries, EndingStepReportsWhetherTheOwnerChanged) {
  XCurve owner;
  owner.CenterX = 2;
  GSetka* setka = AddSetka(&owner, 1);
  // With c2 = 1 and the rest 0 the first linear increment is 1, so the centre goes from 2 to 3.
  SetLaw(setka, kSetkaLawCenterX, 1, 0, 0, 1);
  setka->CaptureBaseValues();
  setka->ApplyStep();
  EXPECT_EQ(owner.CenterX, 3);
  EXPECT_EQ(owner.IsOriginalCenterX, 0);
  // This call ends the series: it puts the centre back to 2 and returns true because that changed
  // the owner. The second call finds the owner already at its base value and returns false.
  EXPECT_TRUE(setka->ApplyStepWithChangeDetection());
  EXPECT_EQ(owner.CenterX, 2);
  EXPECT_FALSE(setka->ApplyStepWithChangeDetection());
}

TEST(SetkaSeries, PenThicknessAndWithoutAnOwner) {
  XCurve owner;
  ASSERT_NE(owner.itsPaintStyle, nullptr);
  owner.itsPaintStyle->itsThickness = 0.5;
  GSetka* setka = AddSetka(&owner, 2);
  SetLaw(setka, kSetkaLawPenThick, 0, -0.3);
  EXPECT_TRUE(setka->HasPenThickLaw());
  double after = 0;
  const std::vector<double> pens = RunSeries(setka, &owner.itsPaintStyle->itsThickness, &after);
  ASSERT_EQ(pens.size(), 3u);
  // 0.5 - 0.3 is not exact in binary, hence the tolerance. The third state would be about -0.1,
  // and the clamp makes it exactly 0.
  EXPECT_NEAR(pens[1], 0.2, 1e-15);
  EXPECT_EQ(pens[2], 0);  // clamped
  EXPECT_EQ(after, 0.5);

  // A setka without a host must go through the whole cycle without touching an element, and report
  // no change at the end.
  GSetka orphan(nullptr);
  SetLaw(&orphan, kSetkaLawWidth, 0, 5);
  orphan.CaptureBaseValues();
  orphan.ApplyStep();
  orphan.RestoreBaseValues();
  EXPECT_FALSE(orphan.ApplyStepWithChangeDetection());
}

TEST(SetkaSeries, ReservedLawIsTestedButNeverApplied) {
  XCurve owner;
  GSetka* setka = AddSetka(&owner, 1);
  SetLaw(setka, kSetkaLawReserved, 0, 3);
  // HasNonZeroLaws can therefore answer true for a setka whose steps change nothing; it is no
  // proof that the owner will move.
  EXPECT_TRUE(setka->HasNonZeroLaws(false, false));
  setka->CaptureBaseValues();
  setka->ApplyStep();
  EXPECT_FALSE(setka->ApplyStepWithChangeDetection());
}

TEST(SetkaSeries, LineWidthAndNumismaticLawsCountOnlyWhenAsked) {
  XCurve owner;
  GSetka* setka = AddSetka(&owner, 1);
  SetLaw(setka, kSetkaLawLWpA, 0, 1);
  EXPECT_FALSE(setka->HasNonZeroLaws(false, true));
  EXPECT_TRUE(setka->HasNonZeroLaws(true, false));
  // The line width law has to go first, or the next question with the line width flag set would
  // still be answered true on its account.
  setka->ClearLaw(kSetkaLawLWpA);
  SetLaw(setka, kSetkaLawNumTolerance, 0, 1);
  EXPECT_FALSE(setka->HasNonZeroLaws(true, false));
  EXPECT_TRUE(setka->HasNonZeroLaws(false, true));
}

// --- Kind laws: owners of the kinds of other subsystems are recognised by
// their class names, and their fields come through the installed service.

int gKindFieldCalls = 0;
// Both counters are raised by the installed fake services and run on from call to call, so a test
// sets them to 0 before the part it counts.
int gRebuilds = 0;

class FakeKind : public XElement {
 public:
  // Indexed by law number, so the fake service can hand out the field of a law without a table of
  // its own.
  double fields[kSetkaLawCount] = {};
  bool textOnCurve = false;
  bool rasterImage = false;
  bool IsTextOnCurve() const override { return textOnCurve; }
  bool IsRasterImage() const override { return rasterImage; }
};

// Each value of Which makes a separate class with its own static record, and that record is what
// gives the three fakes different class names.
template <int Which>
class FakeKindOf : public FakeKind {
 public:
  static ClassInfo sRecord;
  const ClassInfo* GetClassInfo() const override { return &sRecord; }
};
template <int Which>
ClassInfo FakeKindOf<Which>::sRecord{};

using FakeLineSet = FakeKindOf<0>;
using FakeText = FakeKindOf<1>;
using FakeImage = FakeKindOf<2>;

// The list of bases ends with a null pointer; the single offset below belongs to its single entry.
const ClassInfo* const kFakeBases[] = {&XElement::sClassInfo, nullptr};
int16_t kFakeOffsets[] = {0};

// Registration runs as the initialiser of this constant, so the names are in place before a test
// body asks for them; the test checks the constant first.
const bool kFakeKindsRegistered = [] {
  RegisterClassInfo(&FakeLineSet::sRecord, "XLineSetObject", sizeof(FakeLineSet), kFakeBases, kFakeOffsets);
  RegisterClassInfo(&FakeText::sRecord, "XTextCommon", sizeof(FakeText), kFakeBases, kFakeOffsets);
  RegisterClassInfo(&FakeImage::sRecord, "XImageCommon", sizeof(FakeImage), kFakeBases, kFakeOffsets);
  return true;
}();

void InstallFakeKindServices() {
  SetkaKindServices services;
  // The call is counted even when the owner is not a fake and gets a null field, so a count of 0
  // proves that the setka did not ask at all.
  services.GetKindLawField = [](XElement* owner, int32_t law) -> double* {
    ++gKindFieldCalls;
    auto* fake = dynamic_cast<FakeKind*>(owner);
    return fake != nullptr ? &fake->fields[law] : nullptr;
  };
  services.RebuildImageCorrections = [](XElement*) { ++gRebuilds; };
  InstallSetkaKindServices(services);
}

TEST(SetkaKindLaws, DriveTheFieldsOfTheirKindOnly) {
  ASSERT_TRUE(kFakeKindsRegistered);
  InstallFakeKindServices();
  auto activate = [](GSetka* setka) {
    // Laws 54 to 59 are left out, but the loops below run from 52 to 70, so they also check that
    // the fields of those laws stay at 10.
    for (int32_t law : {52, 53, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70}) SetLaw(setka, law, 0, 1);
  };

  // A plain curve: nothing asked, nothing changed.
  XCurve plain;
  GSetka* onPlain = AddSetka(&plain, 1);
  activate(onPlain);
  gKindFieldCalls = 0;
  onPlain->CaptureBaseValues();
  onPlain->ApplyStep();
  EXPECT_EQ(gKindFieldCalls, 0);
  EXPECT_FALSE(onPlain->ApplyStepWithChangeDetection());

  struct Case {
    FakeKind* owner;
    // The law numbers expected to move this owner; the other fields must keep their value. Text on
    // a curve takes the text laws plus 67 and 68.
    std::vector<int32_t> driven;
  };
  FakeLineSet lines;
  FakeText text;
  FakeText textOnCurve;
  textOnCurve.textOnCurve = true;
  FakeImage image;
  image.rasterImage = true;
  FakeImage placedPicture;  // an image kind that is not a raster image
  const Case cases[] = {
      {&lines, {69, 70}},
      {&text, {60, 61, 62, 63, 64, 65, 66}},
      {&textOnCurve, {60, 61, 62, 63, 64, 65, 66, 67, 68}},
      {&image, {52, 53}},
      {&placedPicture, {}},
  };
  for (const Case& c : cases) {
    for (double& f : c.owner->fields) f = 10;
    GSetka* setka = AddSetka(c.owner, 1);
    activate(setka);
    gRebuilds = 0;
    setka->CaptureBaseValues();
    setka->ApplyStep();
    for (int32_t law = 52; law <= 70; ++law) {
      const bool driven = std::find(c.driven.begin(), c.driven.end(), law) != c.driven.end();
      EXPECT_EQ(c.owner->fields[law], driven ? 11 : 10) << "law " << law;
    }
    // Only the raster image needs its corrections rebuilt: once after the step and once more after
    // the restore, since both change its fields. That makes 1 here and 2 below.
    EXPECT_EQ(gRebuilds, c.owner == &image ? 1 : 0);
    setka->RestoreBaseValues();
    for (int32_t law = 52; law <= 70; ++law) EXPECT_EQ(c.owner->fields[law], 10) << "law " << law;
    EXPECT_EQ(gRebuilds, c.owner == &image ? 2 : 0);
  }
}

// --- Copies, comparison and records.

GSetka* MakeRichSetka(XElement* owner) {
  // Nearly every number depends on the law's index, so a law copied to the wrong place shows up:
  // law 10 has Value 10.5, Value1 20, Value2 -10, Base 110 and Working 210. The types run through
  // 0 to 4 and the Auto flags alternate between 0 and 1.
  GSetka* setka = AddSetka(owner, 4);
  xCFStringHandler name;
  name.AppendCString("Outer ring");
  setka->SetName(&name);
  for (int32_t law = 0; law < kSetkaLawCount; ++law) {
    XSetkaLaw& l = setka->Laws[law];
    l.Value = law + 0.5;
    l.Value1 = law * 2;
    l.Value2 = -law;
    l.Value3 = 0.25;
    l.Value4 = law * 3;
    l.Value5 = law * 4;
    l.Base = 100 + law;
    l.Working = 200 + law;
    l.T = law % 5;
    l.Auto = law % 2;
  }
  return setka;
}

TEST(SetkaRecord, RoundTripComparesEqual) {
  XCurve owner;
  GSetka* setka = MakeRichSetka(&owner);
  SetkaTransferRecord record;
  setka->FillSetkaRecord(&record);
  EXPECT_EQ(record.itsHost.element, &owner);
  EXPECT_EQ(record.Num, 4);
  // Law 47 sits at the end of the record; law 48 takes its slot.
  EXPECT_EQ(record.PenThick.Value, 47.5);
  EXPECT_EQ(record.Laws[47].Value, 48.5);
  // Slots from 47 on hold the law one higher, so slot 69 has law 70 with 70 + 0.5. Slot 10 lies
  // before the shift and still holds law 10.
  EXPECT_EQ(record.Laws[69].Value, 70.5);
  EXPECT_EQ(record.Laws[10].Working, 210);

  GSetka back(record);
  int32_t note = 0;
  EXPECT_TRUE(back.IsEqual(setka, &note));
  EXPECT_EQ(note, 0);
  EXPECT_EQ(back.itsHost, &owner);
  for (int32_t law = 0; law < kSetkaLawCount; ++law) {
    EXPECT_EQ(back.Laws[law].Base, setka->Laws[law].Base);
    EXPECT_EQ(back.Laws[law].Working, setka->Laws[law].Working);
    EXPECT_EQ(back.Laws[law].Auto, setka->Laws[law].Auto);
  }
  xCFStringHandler name;
  back.GetName(&name);
  EXPECT_TRUE(name.IsEqualTo(setka->Name));

  // A record read from a file names its host by number until it is resolved.
  record.itsHost = ElementRecordLink{nullptr, 7};
  GSetka read(record);
  EXPECT_EQ(read.itsHost, nullptr);
  // A number that does not match the stored 7 must leave the host unset.
  read.ResolveHostNumber(6, &owner);
  EXPECT_EQ(read.itsHost, nullptr);
  read.ResolveHostNumber(7, &owner);
  EXPECT_EQ(read.itsHost, &owner);
}

TEST(SetkaRecord, CopiesAndNotes) {
  XCurve owner;
  GSetka* setka = MakeRichSetka(&owner);
  GSetka copy(*setka);
  int32_t note = 0;
  EXPECT_TRUE(copy.IsEqual(setka, &note));
  EXPECT_EQ(note, 0);
  EXPECT_EQ(copy.Laws[5].Base, setka->Laws[5].Base);

  // An Auto flag or the name differ: equal, with the note.
  copy.Laws[30].Auto = 7;
  EXPECT_TRUE(copy.IsEqual(setka, &note));
  EXPECT_EQ(note, 1);
  copy.Laws[30].Auto = setka->Laws[30].Auto;
  // The note is cleared by hand before it is used again, so that the 1 expected next comes from
  // the name and not from the Auto flag above.
  note = 0;
  copy.SetName(nullptr);
  EXPECT_TRUE(copy.IsEqual(setka, &note));
  EXPECT_EQ(note, 1);

  // An absent name equals an empty one.
  GSetka unnamed(&owner);
  // Deleted before the pointer is cleared, so that this setka really has no name object, in
  // contrast to one whose name is empty.
  delete unnamed.Name;
  unnamed.Name = nullptr;
  GSetka empty(&owner);
  empty.SetName(nullptr);
  note = 0;
  EXPECT_TRUE(unnamed.IsEqual(&empty, &note));
  EXPECT_EQ(note, 0);

  // A law that differs makes them unequal, and an Auto flag behind it in
  // the same group is not looked at; the next group is.
  GSetka other(*setka);
  other.Laws[kSetkaLawReserved].Value5 = -1;  // the reserved law is compared too
  other.Laws[4].Auto = 9;                     // same group, behind it
  note = 0;
  EXPECT_FALSE(other.IsEqual(setka, &note));
  EXPECT_EQ(note, 0);
  other.Laws[6].Auto = 9;  // the next group
  // The result and the note are independent: the reserved law still makes the two unequal, while
  // the flag in the next group now sets the note.
  EXPECT_FALSE(other.IsEqual(setka, &note));
  EXPECT_EQ(note, 1);

  GSetka steps(*setka);
  steps.Num = 3;
  // The number of steps alone is enough to make two setkas unequal, and a caller that does not
  // want the note may pass null.
  EXPECT_FALSE(steps.IsEqual(setka, nullptr));
}

// --- Where the element operations meet their setkas.

TEST(SetkaElements, CopiesComparisonAndLinks) {
  XBase base;
  XCurve a;
  GSetka* setka = MakeRichSetka(&a);
  // The helper gives 4 steps; with 2 this setka contributes 2 + 1 = 3 states to the products
  // checked below.
  setka->Num = 2;
  AddSetka(&a, 0);

  XCurve b;
  b.CopyParametersFrom(&a, 0);
  ASSERT_EQ(b.itsSetkas->GetCount(), 2);
  // The copy has setkas of its own, and their host is the element copied to. A host still pointing
  // at the source would make the copy's series change the source's fields.
  EXPECT_EQ(b.itsSetkas->GetItem(1)->itsHost, &b);
  EXPECT_NE(b.itsSetkas->GetItem(1), setka);
  ElementDifference report;
  EXPECT_TRUE(a.CompareParameters(&b, &report));
  EXPECT_EQ(report.SetkaNoteDiffers, 0);

  b.itsSetkas->GetItem(1)->Laws[12].Auto = 5;
  EXPECT_TRUE(a.CompareParameters(&b, &report));
  EXPECT_EQ(report.SetkaNoteDiffers, 1);
  b.itsSetkas->GetItem(2)->Laws[12].Value = 1;
  EXPECT_FALSE(a.CompareParameters(&b, &report));

  // Steps of all setkas multiply; a setka without steps adds none.
  EXPECT_EQ(a.GetSetkaStepCount(), 3);
  a.itsSetkas->GetItem(2)->Num = 3;
  // 3 states of the first setka times 3 + 1 of the second.
  EXPECT_EQ(a.GetSetkaStepCount(), 12);
  // A setka makes at most kMaxSetkaSteps states, whatever its Num; the
  // product stays within the int range.
  a.itsSetkas->GetItem(2)->Num = INT32_MAX;
  // Adding 1 to this Num would overflow, so the limit on the states has to take effect without
  // computing Num + 1 in 32 bits.
  EXPECT_EQ(a.GetSetkaStepCount(), 3 * kMaxSetkaSteps);
  a.itsSetkas->GetItem(1)->Num = kMaxSetkaSteps;
  // Two setkas at the limit multiply to more than an int32 holds, and the count stops at INT32_MAX
  // instead of wrapping round.
  EXPECT_EQ(a.GetSetkaStepCount(), INT32_MAX);

  // Replacing an element replaces it as host; a read host number resolves.
  a.ReplaceLinkedElement(&a, &base);
  EXPECT_EQ(setka->itsHost, &base);
  setka->itsHost = nullptr;
  // Puts the setka in the state of one just read from a record: no host pointer, only the number.
  // Resolving through the element has to reach its setkas.
  setka->itsHostNumber = 3;
  a.ResolveLinkNumber(3, &a);
  EXPECT_EQ(setka->itsHost, &a);
}

TEST(SetkaElements, TransformAndIsolationQuestions) {
  XCurve curve;
  EXPECT_FALSE(curve.HasRealTransform());
  GSetka* setka = AddSetka(&curve, 1);
  SetLaw(setka, kSetkaLawRealSkewY, 0, 2);
  // The curve's own transform is still the default; the law alone makes the answer true, because
  // the states of the series will be skewed.
  EXPECT_TRUE(setka->HasRealTransformLaws());
  EXPECT_TRUE(curve.HasRealTransform());
  setka->ClearLaw(kSetkaLawRealSkewY);
  EXPECT_FALSE(curve.HasRealTransform());

  // A clipping mask whose setka moves the start parameter computes apart.
  SetLaw(setka, kSetkaLawStartT, 0, 10);
  EXPECT_TRUE(setka->HasStartTLaw());
  // Neither condition is enough alone: here the law is set without the mask flag, and at the end
  // the flag is set without the law.
  EXPECT_FALSE(curve.NeedsIsolatedRecalc());
  curve.IsClippingMask = 1;
  EXPECT_TRUE(curve.NeedsIsolatedRecalc());
  setka->ResetLaw(kSetkaLawStartT);
  EXPECT_FALSE(curve.NeedsIsolatedRecalc());
}

}  // namespace
