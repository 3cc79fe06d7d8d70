/*
 * Checks the state of a new element and of a new curve, and how that state answers questions about
 * kind names, icons, open paths and paint. The kind code links much of it: setting it installs the
 * curve functions that the period and the parameter steps come from, and the name, icon and
 * open-path answers depend on it too. Many tests change one element step by step, so their
 * statements rely on the order in which they stand. The last test works on a list of image
 * references, which point at elements without owning them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "colour/ColorObj.h"
#include "colour/Paint.h"
#include "colour/PaintStyle.h"
#include "elements/CurveElement.h"
#include "elements/CurveFunctions.h"
#include "elements/Element.h"
#include "elements/ImageRef.h"
#include "foundation/PtrArray.h"
#include "geometry/KernelServices.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Kind names are length-prefixed: out[0] holds the length and the text starts at out + 1. The
// buffer is filled with a preset first, so a kind that writes no name gives back "old". A preset's
// text must not start with a hex digit, since the \x03 escape would swallow it.
std::string KindName(const XElement& e, const char* preset = "\x03old") {
  unsigned char out[256];
  std::memcpy(out, preset, std::strlen(preset) + 1);
  e.GetKindName(out);
  return std::string(reinterpret_cast<const char*>(out + 1), out[0]);
}

struct GroupStub : XElement {
  bool IsGroup() const override { return true; }
};

// Counts its deletions, to see which elements an element takes with it.
struct CountedElement : XElement {
  // The counter is borrowed and must outlive the element, because the destructor writes to it.
  explicit CountedElement(int* counter) : itsCounter(counter) {}
  ~CountedElement() override { ++*itsCounter; }
  int* itsCounter;
};

}  // namespace

TEST(ElementModel, NewElementDefaults) {
  XElement e;
  struct Row {
    const char* name;
    double value;
    double expected;
  };
  const XSymmetryParams& s = e.SymmetryParams;
  const XLineWidthModParams& lw = e.LineWidthModParams;
  const XNumismaticParams& n = e.NumismaticParams;
  // Every value is widened to double so that one table can hold flags, codes and measures. The
  // comparison is exact, which works because the defaults are assigned and not accumulated. The
  // angle appears twice, in degrees and in radians, and the two must agree: 60 degrees is about
  // 1.047.
  const Row rows[] = {
      {"TypeC", double(e.TypeC), 0},
      {"Freq", e.Freq, 1},
      {"RastX", e.RastX, 0},
      {"RastY", e.RastY, 1},
      {"Ratio", e.Ratio, 0},
      {"PovorotCos", e.PovorotCos, 1},
      {"RotationCos", e.RotationCos, 1},
      {"IsSdvXEnd", double(e.IsSdvXEnd), 1},
      {"IsSdvYEnd", double(e.IsSdvYEnd), 1},
      {"DeltaT", e.DeltaT, 100},
      {"StartT", e.StartT, 0},
      {"DeltaArc", e.DeltaArc, 360},
      {"Closed", double(e.Closed), -1},
      {"Reversed", double(e.Reversed), 0},
      {"visible", double(e.visible), 1},
      {"LineDefinedAs", double(e.LineDefinedAs), 2},
      {"REnd", e.REnd, 100},
      {"RoundCorners_AllSame", double(e.RoundCorners_AllSame), 1},
      {"RoundCorners_TL_Comp", e.RoundCorners_TL_Comp, 100},
      {"RoundCorners_BL_Angle", e.RoundCorners_BL_Angle, 90},
      {"RoundCorners_TR_Comp", e.RoundCorners_TR_Comp, 100},
      {"RoundCorners_BR_Angle", e.RoundCorners_BR_Angle, 90},
      {"RBegin", e.RBegin, 0},
      {"RPower", e.RPower, 0},
      {"StartArc", e.StartArc, 0},
      {"RealRastX", e.RealRastX, 100},
      {"RealRastY", e.RealRastY, 100},
      {"RealPovorotCos", e.RealPovorotCos, 1},
      {"GlobCenterType", double(e.GlobCenterType), 0},
      {"IsOriginalWidth", double(e.IsOriginalWidth), 1},
      {"IsOriginalHeight", double(e.IsOriginalHeight), 1},
      {"IsOriginalCenterX", double(e.IsOriginalCenterX), 1},
      {"IsOriginalCenterY", double(e.IsOriginalCenterY), 1},
      {"IsFM", double(e.IsFM), 0},
      {"SymFreq", s.SymFreq, 0},
      {"SymHas_3", double(s.SymHas_3), 0},
      {"LWAllowNegativeStroke", double(lw.LWAllowNegativeStroke), 1},
      {"LWAllowNegativeStroke_Bottom", double(lw.LWAllowNegativeStroke_Bottom), 1},
      {"NumOffset", n.NumOffset, 2},
      {"NumLineWidth", n.NumLineWidth, 0.5},
      {"NumAngleGrad", n.NumAngleGrad, 60},
      {"NumAngleRad", n.NumAngleRad, 60 * kDegToRad},
      {"NumSampleSize", n.NumSampleSize, 5},
      {"NumTolerance", n.NumTolerance, 5},
      {"NumStartWidth", n.NumStartWidth, 1},
      {"NumStartSize", n.NumStartSize, 1},
      {"NumEndWidth", n.NumEndWidth, 1},
      {"NumEndSize", n.NumEndSize, 1},
      {"NumIgnoreWidth", n.NumIgnoreWidth, 2},
      {"NumFlatWidth", n.NumFlatWidth, 2},
      {"NumAllowNegativeStroke", double(n.NumAllowNegativeStroke), 1},
      {"thickness", e.itsPaintStyle->itsThickness, 0.1},
      {"FollowsBaseSteps", double(e.itsCurveFunctionSet.FollowsBaseSteps), 1},
      {"StepRule", double(e.itsCurveFunctionSet.StepRule), 0},
      {"GridPhase", e.itsCurveFunctionSet.GridPhase, 0},
      {"IsolatedRecalc", double(e.IsolatedRecalc), 0},
  };
  for (const Row& r : rows) EXPECT_EQ(r.value, r.expected) << r.name;

  EXPECT_NE(e.itsPaintStyle->itsStrokePaint, nullptr);
  ASSERT_NE(e.itsSetkas, nullptr);
  // The checks below dereference this list, so a null here has to end the test.
  ASSERT_NE(e.itsDependants, nullptr);
  EXPECT_TRUE(e.itsDependants->IsThreadSafe());
  EXPECT_EQ(e.itsDependants->GetBlockSize(), 10);
  EXPECT_EQ(e.itsDependants->GetCount(), 0);
  // These lists start as null and not as empty lists, so code that reads them must expect null.
  EXPECT_EQ(e.itsImageReferences, nullptr);
  EXPECT_EQ(e.itsImageExceptions, nullptr);
  EXPECT_EQ(e.itsDirectedElements, nullptr);
  EXPECT_EQ(e.itsAncestor, nullptr);
  EXPECT_EQ(e.itsSplines.head, nullptr);
  EXPECT_EQ(e.itsUpdateLock, nullptr);
  EXPECT_EQ(e.GetSupervisor(), nullptr);
  // A kind without a curve: one piece, all zero.
  EXPECT_EQ(e.itsCurveFunctionSet.NextParameter, &NextParameterWhole);
  EXPECT_EQ(e.itsCurveFunctionSet.ComposeDerivatives, &EvaluateZero);
  EXPECT_EQ(e.itsCurveFunctionSet.Period, &PeriodTwoPi);
  EXPECT_EQ(e.itsCurveFunctionSet.WaveFormula, &NoWaveFormula);
}

TEST(ElementModel, ResetDefaultsReleasesWhatItReplaces) {
  XElement e;
  e.Freq = 7;
  e.RealRastX = 50;
  e.itsImageReferences = new CPtrArray<XImageReference>(10, true);
  AppendImageReference(e.itsImageReferences, &e, 1);
  // The element takes over both the list and the lock, so the test must not delete them after
  // SetDefaults.
  e.itsUpdateLock = new XThreadLocker();
  e.SetDefaults();  // the leak checker guards the replaced objects
  EXPECT_EQ(e.Freq, 1);
  EXPECT_EQ(e.RealRastX, 100);
  EXPECT_EQ(e.itsImageReferences, nullptr);
  EXPECT_EQ(e.itsUpdateLock, nullptr);
}

// Ownership runs down through itsDependants, while itsAncestor only points back up. The elements
// must come from new, since the owner deletes them.
TEST(ElementModel, AnElementTakesItsDependantsWithIt) {
  int deleted = 0;
  auto* root = new XElement();
  auto* child = new CountedElement(&deleted);
  auto* grandchild = new CountedElement(&deleted);
  root->itsDependants->Append(child);
  child->itsAncestor = root;
  child->itsDependants->Append(grandchild);
  grandchild->itsAncestor = child;
  // Deleting the root deletes the child, whose own destructor deletes the grandchild. The root is
  // a plain XElement and is not counted, hence 2.
  delete root;
  EXPECT_EQ(deleted, 2);
}

TEST(ElementModel, KindNamesAndIcons) {
  XElement e;
  // Each kind is asked for its icon twice, without and with a second base. Kind 4 gives 5201 alone
  // and 5481 with one, while 5100 gives 5671 both times. Names do not identify a kind: 15 and 19
  // are both "Curve-A-D" but have different icons.
  const struct {
    ElementTypeCode kind;
    const char* name;
    int32_t icon;
    int32_t iconWithSecondBase;
  } rows[] = {
      {1, "Curve-Sin", 5201, 5401},     {2, "Curve-Cycl", 5211, 5411},     {4, "Curve-Sup", 5201, 5481},
      {10, "Curve-A-C", 5201, 5401},    {15, "Curve-A-D", 5201, 5401},     {19, "Curve-A-D", 5241, 5441},
      {22, "Curve-Ztar", 5263, 5463},   {99, "Curve-Test", 5201, 5401},    {904, "Base-Spline", 1253, 5401},
      {1000, "Layer", 5201, 5401},      {1103, "Paths Collection", 5621, 5401},
      {2001, "Group Image", 5631, 5401}, {3101, "XCut-Square", 5711, 5401}, {3205, "XCut-Frame", 5701, 5401},
      {3020, "XCut-Hex", 5111, 5401},   {5100, "Text On Curve", 5671, 5671},
      {6200, "Screen Object", 5821, 5401},
  };
  XElement secondBase;
  for (const auto& r : rows) {
    e.SetKindCode(r.kind);
    EXPECT_EQ(e.TypeC, r.kind);
    EXPECT_EQ(KindName(e), r.name) << r.kind;
    // The previous row left a second base set, which would select the wrong icon column.
    e.itsAncestor2 = nullptr;
    EXPECT_EQ(e.GetKindIconID(), r.icon) << r.kind;
    e.itsAncestor2 = &secondBase;
    EXPECT_EQ(e.GetKindIconID(), r.iconWithSecondBase) << r.kind;
  }
  e.itsAncestor2 = nullptr;
  // A kind without a name leaves the text as it was; a null out is ignored.
  e.SetKindCode(42);
  EXPECT_EQ(KindName(e), "old");
  e.GetKindName(nullptr);
  EXPECT_EQ(e.GetKindIconID(), 5201);
}

TEST(ElementModel, SetTypeResetsTheValuesAndKeepsFunctionsOfUnknownKinds) {
  XElement e;
  e.SetType(kKindCurveStar);
  // The set is copied by value because the next SetType overwrites the one in the element.
  const CurveFunctionSet star = e.itsCurveFunctionSet;
  EXPECT_EQ(star.FollowsBaseSteps, 0);
  EXPECT_EQ(star.StepRule, 1);
  EXPECT_DOUBLE_EQ(star.GridPhase, kPi / 2);

  // An unknown kind puts the three values back to 1, 0 and 0 but leaves the star's functions
  // installed, so the result depends on the kind set before.
  e.SetType(4242);
  EXPECT_EQ(e.TypeC, 4242);
  EXPECT_EQ(e.itsCurveFunctionSet.FollowsBaseSteps, 1);
  EXPECT_EQ(e.itsCurveFunctionSet.StepRule, 0);
  EXPECT_EQ(e.itsCurveFunctionSet.GridPhase, 0);
  EXPECT_EQ(e.itsCurveFunctionSet.WaveFormula, star.WaveFormula);
  EXPECT_EQ(e.itsCurveFunctionSet.NextParameter, star.NextParameter);

  e.SetType(kKindLayer);
  EXPECT_EQ(e.itsCurveFunctionSet.NextParameter, &NextParameterWhole);
}

TEST(ElementModel, NewCurveIsACurveSin) {
  XCurve c;
  EXPECT_EQ(c.TypeC, kKindCurveSin);
  EXPECT_EQ(c.Freq, 1);
  EXPECT_EQ(c.Ratio, 50);
  EXPECT_EQ(c.RastY, 10);
  EXPECT_DOUBLE_EQ(c.Period, kPi / 4);
  EXPECT_EQ(c.itsCurveFunctionSet.NextParameter, &NextParameterCurve);
  EXPECT_EQ(c.itsCurveFunctionSet.Period, &PeriodQuarterPiPerFreq);
  EXPECT_EQ(KindName(c), "Curve-Sin");

  // Resetting a changed curve.
  c.SetKindCode(kKindCurveSaw);
  // Each value is moved off its default, and Period is set to 0, so the checks below pass only if
  // the reset writes them all and computes the period again.
  c.Freq = 5;
  c.RastY = 2;
  c.Ratio = 0;
  c.Period = 0;
  c.InitCurveDefaults();
  EXPECT_EQ(c.TypeC, kKindCurveSin);
  EXPECT_EQ(c.Freq, 1);
  EXPECT_EQ(c.RastY, 10);
  EXPECT_EQ(c.Ratio, 50);
  EXPECT_DOUBLE_EQ(c.Period, kPi / 4);

  // The stored period follows the kind's period function.
  c.Freq = 2;
  // Writing Freq does not touch the stored period; it stays at pi/4 until this call divides by the
  // new frequency and gives pi/8.
  c.ComputePeriod();
  EXPECT_DOUBLE_EQ(c.Period, kPi / 8);
}

TEST(ElementModel, ClassRecords) {
  XCurve c;
  EXPECT_STREQ(c.GetClassInfo()->name, "XCurve");
  EXPECT_TRUE(IsKindOf<XElement>(&c));
  EXPECT_TRUE(IsKindOf<CBureaucrat>(&c));
  XElement e;
  // The test follows base classes upwards only: a curve is an element, but a plain element is not
  // a curve.
  EXPECT_FALSE(IsKindOf<XCurve>(&e));
  EXPECT_NE(FindClassInfoByName("XElement"), nullptr);
  EXPECT_NE(FindClassInfoByName("XImageReference"), nullptr);
}

TEST(ElementModel, IsOpenPath) {
  XElement e;
  e.SetKindCode(kKindBaseCircle);
  EXPECT_FALSE(e.IsOpenPath());
  // A circle is closed only with a start of 0 and a sweep of 360. Half a sweep opens it, and so
  // does a full sweep that starts at 10.
  e.DeltaArc = 180;
  EXPECT_TRUE(e.IsOpenPath());
  e.DeltaArc = 360;
  e.StartArc = 10;
  EXPECT_TRUE(e.IsOpenPath());
  // The arc is made full again so that in the loop below nothing but the group can open the
  // circle.
  e.StartArc = 0;

  // Full circles, lines, spirals, splines and texts are open inside a group.
  GroupStub group;
  XElement inner;  // not a group itself: the walk goes on up
  inner.itsGroupParent = &group;
  for (ElementTypeCode kind : {kKindBaseCircle, kKindBaseSquare, kKindBaseLine, kKindBaseSpiral, kKindBaseSpline,
                               kKindText}) {
    // Each kind is tried without a parent first, which shows that the group is what opens it.
    e.SetKindCode(kind);
    e.itsGroupParent = nullptr;
    EXPECT_FALSE(e.IsOpenPath()) << kind;
    e.itsGroupParent = &inner;
    EXPECT_TRUE(e.IsOpenPath()) << kind;
  }
  // The group is removed so that the path below is seen to be open by its kind alone.
  e.itsGroupParent = nullptr;

  e.SetKindCode(kKindBasePath);
  EXPECT_TRUE(e.IsOpenPath());

  // A numismatic offset opens a curve, but not a container.
  XCurve c;
  EXPECT_FALSE(c.IsOpenPath());
  // The default offset of 2 is already in place, so switching numismatics on is enough to open the
  // curve. With the offset at 0 it is closed again.
  c.NumismaticParams.IsNumismatics = 1;
  EXPECT_TRUE(c.IsOpenPath());
  c.NumismaticParams.NumOffset = 0;
  EXPECT_FALSE(c.IsOpenPath());
  struct ContainerStub : XElement {
    bool IsContainer() const override { return true; }
  } container;
  container.NumismaticParams.IsNumismatics = 1;
  EXPECT_FALSE(container.IsOpenPath());
}

TEST(ElementModel, CurrentColourGoesToTheChosenPaint) {
  // The counter is static so that the lambda below can reach it without a capture.
  static int mixerCalls = 0;
  ElementShellServices services;
  services.GetCurrentColor = [](xColorObj* out) {
    out->SetCMYK(0, nullptr, nullptr, 10, 20, 30, 40);
    return true;
  };
  services.PassColorToMixer = [](const xColorObj*) { ++mixerCalls; };
  InstallElementShellServices(services);

  XElement e;
  // Choice 0 sets the stroke and must leave the fill alone; choice 1 sets the fill. The colour
  // also goes to the mixer, once for this call.
  e.ApplyCurrentColorToPaint(0);
  xColorObj expected;
  expected.SetCMYK(0, nullptr, nullptr, 10, 20, 30, 40);
  ASSERT_NE(e.itsPaintStyle->itsStrokePaint->itsColor, nullptr);
  EXPECT_TRUE(e.itsPaintStyle->itsStrokePaint->itsColor->IsEqual(&expected, false));
  EXPECT_EQ(mixerCalls, 1);
  ASSERT_NE(e.itsPaintStyle->itsFillPaint->itsColor, nullptr);
  EXPECT_FALSE(e.itsPaintStyle->itsFillPaint->itsColor->IsEqual(&expected, false));
  e.ApplyCurrentColorToPaint(1);
  EXPECT_TRUE(e.itsPaintStyle->itsFillPaint->itsColor->IsEqual(&expected, false));

  // A style without a fill paint is left so.
  e.itsPaintStyle->DisposePaint(&e.itsPaintStyle->itsFillPaint);
  // The missing fill paint must be neither dereferenced nor created.
  e.ApplyCurrentColorToPaint(2);
  EXPECT_EQ(e.itsPaintStyle->itsFillPaint, nullptr);
}

TEST(ElementModel, KernelReachesTheElementSteps) {
  XElement e;
  e.CenterX = 10;
  e.CenterY = 20;
  e.RealSdvX = 1;
  double p[2] = {1, 2};
  // The point is converted in place: x is 1 plus the shift of 1 plus the centre of 10, giving 12,
  // and y is 2 plus 20, giving 22.
  RequireKernelService(GetKernelServices().ElementToGlobal)(&e, p);
  EXPECT_EQ(p[0], 12);
  EXPECT_EQ(p[1], 22);
  // The block starts zeroed, so the 2 read below can only have come from the element.
  XNumismaticParams block{};
  RequireKernelService(GetKernelServices().GetNumismaticParams)(&e, &block);
  EXPECT_EQ(block.NumOffset, 2);
}

TEST(ImageReferences, ListOperations) {
  // The elements live on the stack, so removing a reference must never delete the element it
  // points to.
  XElement a, b;
  CPtrArray<XImageReference> list(10, true);
  EXPECT_EQ(FindImageReferenceElement(&list, 1), nullptr);
  EXPECT_EQ(FindImageReferenceElement(nullptr, 1), nullptr);

  AppendImageReference(&list, &a, 3);
  AppendImageReference(&list, &a, 3);
  AppendImageReference(&list, &b, 3);
  AppendImageReference(&list, &a, 5);
  AppendImageReference(&list, nullptr, 5);  // ignored
  AppendImageReference(nullptr, &a, 5);     // ignored
  // The second reference to a with number 3 is kept, as the list does not filter duplicates. Only
  // the two calls with a null argument add nothing.
  ASSERT_EQ(list.GetCount(), 4);
  EXPECT_EQ(FindImageReferenceElement(&list, 5), &a);
  // Number 0 matches a reference with any number, while 5 fails because b is listed under 3 alone.
  EXPECT_TRUE(ContainsImageReference(&list, &b, 0));
  EXPECT_FALSE(ContainsImageReference(&list, &b, 5));

  // A number removes only the first match.
  RemoveImageReferences(&list, &a, 3);
  // One of the two equal references is gone, leaving a3, b3, a5. Positions count from 1.
  ASSERT_EQ(list.GetCount(), 3);
  EXPECT_EQ(list.GetItem(1)->element, &a);
  EXPECT_EQ(list.GetItem(2)->element, &b);

  // Copies, then number 0 removes every reference to the element, also
  // several in a row.
  XImageReference extra;
  extra.Set(&a, 7);
  AppendImageReferenceCopy(&list, &extra);
  AppendImageReferenceCopy(&list, nullptr);
  ASSERT_EQ(list.GetCount(), 4);
  list.MoveItem(2, 4);  // a3, a5, a7, b3: three in a row
  // Neighbouring matches are the hard case: a loop that moves on after a deletion would skip the
  // item that slid into the freed place.
  RemoveImageReferences(&list, &a, 0);
  ASSERT_EQ(list.GetCount(), 1);
  EXPECT_EQ(list.GetItem(1)->element, &b);

  // Only the element pointer changes, so the reference to b with number 3 becomes one to a with
  // the same number.
  RetargetImageReferences(&list, &b, &a);
  EXPECT_TRUE(ContainsImageReference(&list, &a, 3));
  EXPECT_FALSE(ContainsImageReference(&list, &b, 0));

  XImageReference copy(list.GetItem(1));
  EXPECT_EQ(copy.element, &a);
  EXPECT_EQ(copy.number, 3);
  XImageReference empty(nullptr);
  EXPECT_EQ(empty.element, nullptr);
  EXPECT_EQ(empty.number, 0);
  list.DeleteAll();
}
