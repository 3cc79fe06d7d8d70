// Transfer records, link numbers from a file, parameter comparison and the
// angle companions.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "ElementTestKinds.h"
#include "colour/ColorObj.h"
#include "colour/Gradient.h"
#include "colour/Paint.h"
#include "colour/PaintStyle.h"
#include "elements/Base.h"
#include "elements/Element.h"
#include "elements/ElementAngles.h"
#include "elements/ElementDifference.h"
#include "elements/ElementRecord.h"
#include "elements/ImageRef.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"

using namespace element_test_kinds;

namespace {

// Every parameter the record carries gets a value of its own, none of them a
// default: numbers from a running count, switches and types small integers.
void SetDistinctParameters(XElement* e) {
  // The count runs 2.75, 4.25, 5.75 and so on, in steps that a double holds exactly. No value is
  // whole and none comes twice, so a field that is swapped with another, or cut to an integer on
  // its way through the record, shows up in an exact comparison.
  double v = 1.25;
  auto next = [&v] { return v += 1.5; };
  e->Width = next();
  e->originalWidth = next();
  e->IsOriginalWidth = 0;
  e->Height = next();
  e->originalHeight = next();
  e->IsOriginalHeight = 0;
  e->IsHeight = 1;
  e->CenterX = next();
  e->originalCenterX = next();
  e->IsOriginalCenterX = 0;
  e->CenterY = next();
  e->originalCenterY = next();
  e->IsOriginalCenterY = 0;
  e->RotationGrad = next();
  e->StartX = next();
  e->StartY = next();
  e->EndX = next();
  e->EndY = next();
  e->RBegin = next();
  e->REnd = next();
  e->RPower = next();
  e->RoundCorners_Has = 1;
  e->RoundCorners_AllSame = 0;
  // Each std::tie is a tuple of references, so although the loop takes the tuple by value, the
  // assignments in the body land in the element's own corner fields. The corners go in the order
  // TL, TR, BR, BL.
  for (auto [type, width, height, comp, angle] :
       {std::tie(e->RoundCorners_TL_Type, e->RoundCorners_TL_Width, e->RoundCorners_TL_Height,
                 e->RoundCorners_TL_Comp, e->RoundCorners_TL_Angle),
        std::tie(e->RoundCorners_TR_Type, e->RoundCorners_TR_Width, e->RoundCorners_TR_Height,
                 e->RoundCorners_TR_Comp, e->RoundCorners_TR_Angle),
        std::tie(e->RoundCorners_BR_Type, e->RoundCorners_BR_Width, e->RoundCorners_BR_Height,
                 e->RoundCorners_BR_Comp, e->RoundCorners_BR_Angle),
        std::tie(e->RoundCorners_BL_Type, e->RoundCorners_BL_Width, e->RoundCorners_BL_Height,
                 e->RoundCorners_BL_Comp, e->RoundCorners_BL_Angle)}) {
    // The type is an integer field, so the fraction of the running value is dropped. With five
    // values taken for each corner, the four types come out as 26, 34, 41 and 49, still different
    // from one another.
    type = static_cast<int32_t>(next());
    width = next();
    height = next();
    comp = next();
    angle = next();
  }
  e->SquareCorners_Linear = 1;
  e->OffsetBase1 = next();
  e->OffsetBase1Type = 2;
  e->OffsetBase2 = next();
  e->OffsetBase2Type = 3;
  e->IsOffsetBase2 = 1;
  e->PhasaGrad = next();
  e->Freq = next();
  e->Ratio = next();
  e->PovorotGrad = next();
  e->RastX = next();
  e->RastY = next();
  e->SdvX = next();
  e->SdvY = next();
  e->SdvXEnd = next();
  e->SdvYEnd = next();
  e->IsSdvXEnd = 0;
  e->IsSdvYEnd = 0;
  e->RealPovorotGrad = next();
  e->RealSdvX = next();
  e->RealSdvY = next();
  e->RealRastX = next();
  e->RealRastY = next();
  e->RealSkewX = next();
  e->RealSkewY = next();
  e->GlobCenterType = 2;
  e->GlobCenterX = next();
  e->GlobCenterY = next();
  e->IsFM = 1;
  e->FMpA = next();
  e->FMpF = next();
  e->FMpPhGrad = next();
  e->FMpPhRelativeTo = 2;
  XSymmetryParams& s = e->SymmetryParams;
  s.IsSym = s.SymHas_2 = s.SymHas_3 = 1;
  // The three types differ from each other, so a record that mixed up the first, second and third
  // symmetry would not compare equal.
  s.SymType = 1;
  s.SymType_2 = 2;
  s.SymType_3 = 3;
  s.SymFreq = next();
  s.SymFreq_2 = next();
  s.SymFreq_3 = next();
  s.SymPhasaGrad = next();
  s.SymPhasaGrad_2 = next();
  s.SymPhasaGrad_3 = next();
  XLineWidthModParams& lw = e->LineWidthModParams;
  lw.IsLW = lw.IsLW_Bottom = 1;
  lw.LWpA = next();
  lw.LWpF = next();
  lw.LWpPhGrad = next();
  lw.LWType = 2;
  lw.LWAllowNegativeStroke = 0;
  lw.LWpA_Bottom = next();
  lw.LWpF_Bottom = next();
  lw.LWpPhGrad_Bottom = next();
  lw.LWType_Bottom = 3;
  lw.LWAllowNegativeStroke_Bottom = 0;
  XNumismaticParams& n = e->NumismaticParams;
  n.IsNumismatics = 1;
  n.NumType = 2;
  n.NumOffset = next();
  n.NumLineWidth = next();
  n.NumTolerance = next();
  n.NumAngleType = 1;
  n.NumAngleGrad = next();
  n.NumStartType = 1;
  n.NumStartWidth = next();
  n.NumStartSize = next();
  n.NumEndType = 2;
  n.NumEndWidth = next();
  n.NumEndSize = next();
  n.NumIgnoreWidth = next();
  n.NumFlatWidth = next();
  n.NumSampleSize = next();
  n.NumAllowNegativeStroke = 0;
  e->visible = 0;
  e->Expanded = 1;
  e->Closed = 1;
  e->Reversed = 1;
  e->StartT = next();
  e->DeltaT = next();
  e->StartArc = next();
  e->DeltaArc = next();
  e->LineDefinedAs = 3;
  // The pen is a separate object reached through the element, so it must already exist here. Its
  // values are written in place, and the element keeps the same pen.
  xPaintStyleObject* pen = e->itsPaintStyle;
  pen->itsThickness = next();
  pen->itsMiterLimit = next();
  pen->itsFlatness = next();
  pen->itsLineJoin = 2;
  pen->itsLineCap = 1;
  pen->itsFillRule = 0;
  pen->itsPaintType = 3;
  pen->itsFillPaint->SetStandardColor(kPresetCMYKHalfBlack);
  // This has to come after the last degree is written: the sines, cosines, radians and turns are
  // derived from the degrees. A copy read from the record derives its own, and the round trip
  // compares the two, so stale companions here would make it fail.
  SyncAngleCompanions(e);
}

// The record is initialised before it is filled. The true asks for the full form, which also
// writes the image exceptions of elements that are not images; the shorter form leaves those out.
ElementTransferRecord FilledRecord(const XElement* e) {
  ElementTransferRecord record;
  InitElementTransferRecord(&record);
  e->FillElementRecord(&record, true);
  return record;
}

// One row of the round trip: a factory for the C++ class and the kind code to give it. The two are
// separate because one class serves many kinds, as XCurve does for Sin, Cycl and Star. Each call
// of make returns a new element that the caller has to place or delete.
struct KindCase {
  const char* name;
  std::function<XElement*()> make;
  ElementTypeCode kind;
};

// GoogleTest finds this overload by the argument's namespace and prints the name in its messages.
// Without it the struct would be shown as raw bytes.
void PrintTo(const KindCase& c, std::ostream* out) { *out << c.name; }

// NamedLayer is already a test fixture, so only the parameter interface is mixed in. TestWithParam
// would bring in a second ::testing::Test base.
class RecordRoundTrip : public NamedLayer, public ::testing::WithParamInterface<KindCase> {};

// The element goes into a record, a second element of the same class is set from that record, and
// the second one is written out again. Comparing the elements checks the parameters; comparing the
// two records also covers the links and lists, which the parameter comparison does not speak for.
TEST_P(RecordRoundTrip, EveryFieldSurvivesFillAndSet) {
  const KindCase& c = GetParam();
  // The original, with links of every kind and lists.
  XCurve* ancestor = Make("S");
  XCurve* second = Make("T");
  XCurve* directive = Make("D");
  Group* group = Make<Group>("g");
  XElement* original = c.make();
  original->SetType(c.kind);
  original->AttachToAncestor(ancestor, second);
  original->itsDirective = directive;
  directive->AddDirectedElement(original);
  // The element leaves the drawing chain before it is inserted into the group, so that it has one
  // place in the drawing order and the group as its itsGroupParent.
  original->UnlinkFromDrawingChain(nullptr);
  original->InsertBeforeElement(group, nullptr, true);
  // Exceptions and references are entered on both elements, each naming the other. The reference
  // uses the number 4 on both sides, and it is by that number that the copy's reference is looked
  // up further down.
  original->AddImageException(second);
  second->AddImageException(original);
  original->AddImageReference(directive, 4);
  directive->AddImageReference(original, 4);
  SetDistinctParameters(original);

  const ElementTransferRecord record = FilledRecord(original);
  std::unique_ptr<XElement> copy(c.make());
  copy->SetFromElementRecord(&record);
  // Reading a record leaves setting the kind to the caller, so SetType has to follow. The check of
  // the wave formula below depends on this call.
  copy->SetType(record.TypeC);
  ElementDifference report;
  EXPECT_TRUE(original->CompareParameters(copy.get(), &report)) << c.name;
  // The flags are added up so that one check covers all five: a sum of 0 means that none was
  // raised.
  EXPECT_EQ(report.PenDiffers + report.PaintsDiffer + report.KindDiffers + report.StrokeStyleDiffers +
                report.PaintTypeDiffers,
            0);
  EXPECT_EQ(copy->TypeC, c.kind);
  EXPECT_EQ(copy->itsCurveFunctionSet.WaveFormula, original->itsCurveFunctionSet.WaveFormula);
  // Every field of the record, the links and lists included, comes back.
  const ElementTransferRecord again = FilledRecord(copy.get());
  // This compares whole records, so a field added to the record but forgotten in either the fill
  // or the set is caught here once it is given a value other than its default.
  EXPECT_TRUE(record == again) << c.name;
  EXPECT_EQ(copy->itsAncestor, ancestor);
  EXPECT_EQ(copy->GetSupervisor(), ancestor);
  EXPECT_EQ(copy->itsGroupParent, group);
  EXPECT_EQ(copy->FindImageReference(4), directive);
  // The companions are recomputed from the degrees when the record is read, yet exact equality
  // holds because both elements derive them from the same degrees by the same rule.
  EXPECT_EQ(copy->RotationSin, original->RotationSin);
  EXPECT_EQ(copy->NumismaticParams.NumAngleRad, original->NumismaticParams.NumAngleRad);
  // The copy's links are the original's, not registered anywhere.
  copy->ClearLinks();
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, RecordRoundTrip,
    ::testing::Values(KindCase{"plain", [] { return new XElement(); }, kKindNone},
                      KindCase{"Curve-Sin", [] { return new XCurve(); }, kKindCurveSin},
                      KindCase{"Curve-Cycl", [] { return new XCurve(); }, kKindCurveCycl},
                      KindCase{"Curve-Star", [] { return new XCurve(); }, kKindCurveStar},
                      KindCase{"Curve-A-D", [] { return new XCurve(); }, kKindCurveAD19},
                      KindCase{"Curve-Spade", [] { return new XCurve(); }, kKindCurveSpade},
                      KindCase{"Curve-Ztar", [] { return new XCurve(); }, kKindCurveZtar},
                      KindCase{"Base-Line", [] { return new XBase(); }, kKindBaseLine},
                      KindCase{"Base-Circle", [] { return new XBase(); }, kKindBaseCircle},
                      KindCase{"Base-Spiral", [] { return new XBase(); }, kKindBaseSpiral},
                      KindCase{"Base-Square", [] { return new XBase(); }, kKindBaseSquare}),
    [](const ::testing::TestParamInfo<KindCase>& info) {
      // GoogleTest takes only letters, digits and underscores in a parameter's name, so Curve-A-D
      // becomes Curve_A_D. The names must also stay different from each other after the change.
      std::string name = info.param.name;
      for (char& ch : name) {
        if (ch == '-') ch = '_';
      }
      return name;
    });

TEST(Records, AFreshElementWritesNoLinksAndTheDefaultsOfItsFields) {
  XCurve e;
  const ElementTransferRecord record = FilledRecord(&e);
  for (const ElementRecordLink* link :
       {&record.itsAncestor, &record.itsAncestor2, &record.itsDirective, &record.itsNextDrawn,
        &record.itsGroupParent}) {
    // A link is empty only when both halves say so: no pointer, and the number -1. Zero can't mean
    // "none", because it is the position of the first record in a file.
    EXPECT_EQ(link->element, nullptr);
    EXPECT_EQ(link->number, -1);
  }
  EXPECT_EQ(record.visible, 1);
  EXPECT_EQ(record.Freq, 1);
  EXPECT_EQ(record.itsPaintStyle->itsThickness, 0.1);
}

TEST(Records, DegreesGiveExactCompanionsWhenRead) {
  ElementTransferRecord record;
  InitElementTransferRecord(&record);
  record.RotationGrad = 90;
  record.PovorotGrad = 180;
  record.RealPovorotGrad = -90;
  record.SymPhasaGrad_3 = 180;
  record.SymPhasaTurns_3 = 7;  // carried, but recomputed
  record.LWpPhGrad_Bottom = 180;
  record.NumAngleGrad = 30;
  record.visible = 0x101;  // only the low byte counts
  XCurve e;
  e.SetFromElementRecord(&record);
  // Exact comparison is right here, since values close to -1, 0 and 1 are snapped. The library's
  // cosine of 90 degrees is about 6e-17, and it has to arrive as 0.
  EXPECT_EQ(e.RotationSin, 1.0);
  EXPECT_EQ(e.RotationCos, 0.0);
  EXPECT_EQ(e.PovorotSin, 0.0);
  EXPECT_EQ(e.PovorotCos, -1.0);
  EXPECT_EQ(e.RealPovorotSin, -1.0);
  EXPECT_EQ(e.RealPovorotCos, 0.0);
  // Symmetry phases are kept in turns: 180 / 360 = 0.5. The 7 that the record carried is
  // overwritten, so the degrees are what counts.
  EXPECT_EQ(e.SymmetryParams.SymPhasaTurns_3, 0.5);
  EXPECT_DOUBLE_EQ(e.LineWidthModParams.LWpPhRad_Bottom, 3.14159265358979323846);
  EXPECT_DOUBLE_EQ(e.NumismaticParams.NumAngleRad, 3.14159265358979323846 / 6);
  EXPECT_EQ(e.visible, 1);
  EXPECT_EQ(e.TypeC, 0);  // stored only: the caller sets the kind
}

TEST(Records, ImageListsFollowTheKindsRules) {
  XCurve curve;
  Font font;
  Image image;
  XCurve other;
  curve.AddImageException(&other);
  curve.AddImageReference(&other, 1);
  curve.AddImageReference(&font, 2);
  ElementTransferRecord record;
  InitElementTransferRecord(&record);
  // The same record is filled several times in this test without being reset in between, so each
  // fill also shows that the lists are replaced and not added to.
  curve.FillElementRecord(&record, false);
  EXPECT_TRUE(record.itsImageExceptions.empty());  // only with all, or for images
  ASSERT_EQ(record.itsImageReferences.size(), 1u);  // the font is left out
  EXPECT_EQ(record.itsImageReferences[0].element.element, &other);
  curve.FillElementRecord(&record, true);
  EXPECT_EQ(record.itsImageExceptions.size(), 1u);

  image.AddImageException(&other);
  image.FillElementRecord(&record, false);
  // The record still held the curve's one exception. A count of 1 and not 2 shows that the image's
  // list took its place.
  EXPECT_EQ(record.itsImageExceptions.size(), 1u);

  font.AddImageReference(&other, 3);
  font.FillElementRecord(&record, true);
  // A font writes no references of its own, even in the full form, and the one left by the curve
  // is gone as well.
  EXPECT_TRUE(record.itsImageReferences.empty());
  // Locals are destroyed in reverse order, so other goes first while these three still point to
  // it. Their links are cleared before that happens. The casts give the list a single element
  // type.
  for (XElement* e : {static_cast<XElement*>(&curve), static_cast<XElement*>(&font),
                      static_cast<XElement*>(&image)}) {
    e->ClearLinks();
  }
}

TEST(Records, MaskModesAreWrittenAsTheyHoldInTheContainer) {
  CompoundPath compound;
  XCurve member;
  // The parent is written straight into the field, without adding the member to the compound path,
  // so the test also takes it back by hand before the two are destroyed.
  member.itsGroupParent = &compound;
  member.IsClippingMask = 2;
  member.IsKeyObject = 1;
  ElementTransferRecord record = FilledRecord(&member);
  EXPECT_EQ(record.IsClippingMask, 0);  // no mask inside a compound path
  EXPECT_EQ(record.IsKeyObject, 0);     // no key object but an image in a merge
  member.itsGroupParent = nullptr;
  // The member's own mask mode was 2 all along. The record gives the mode that holds in the
  // present container, so the same element now writes 2 where it wrote 0 inside the compound path.
  record = FilledRecord(&member);
  EXPECT_EQ(record.IsClippingMask, 2);
  member.IsClippingMask = 0;
  member.IsKeyObject = 0;
}

// Elements read from records, their links given as numbers: the position of
// the linked record in the file, as a document resolves them.
class LinkNumbers : public NamedLayer {
 protected:
  // Only the number is set, the pointer stays null, as in a record that comes from a file. The
  // element returned hangs on nothing yet, so the caller has to link it or delete it.
  XCurve* ReadWithAncestorNumber(int64_t number) {
    ElementTransferRecord record;
    InitElementTransferRecord(&record);
    record.itsAncestor.number = number;
    auto* e = new XCurve();
    e->SetFromElementRecord(&record);
    return e;
  }
};

TEST_F(LinkNumbers, EachResolutionInsertsFirstAmongTheDependants) {
  XCurve* ancestor = Make("S");
  XCurve* a = ReadWithAncestorNumber(0);
  XCurve* b = ReadWithAncestorNumber(0);
  EXPECT_EQ(a->itsAncestor, nullptr);  // a number is never a pointer
  // Resolving puts the element in front of the ancestor's dependants. With a first and b second, b
  // ends up as item 1 and a as item 2; GetItem counts from 1. Code that needs the file's order
  // must therefore mind the order in which it resolves.
  a->ResolveLinkNumber(0, ancestor);
  b->ResolveLinkNumber(0, ancestor);
  ASSERT_EQ(ancestor->itsDependants->GetCount(), 2);
  EXPECT_EQ(ancestor->itsDependants->GetItem(1), b);
  EXPECT_EQ(ancestor->itsDependants->GetItem(2), a);
  EXPECT_EQ(a->itsAncestor, ancestor);
  EXPECT_EQ(a->GetSupervisor(), ancestor);
  EXPECT_EQ(a->itsLinkNumbers, nullptr);  // nothing left to resolve
  // A second resolution of the same number changes nothing.
  a->ResolveLinkNumber(0, b);
  EXPECT_EQ(a->itsAncestor, ancestor);
  // Resolution sets the ancestor and the supervisor, but the place in the drawing order is a step
  // of its own.
  a->InsertIntoDrawingChain(ancestor, nullptr, false);
  b->InsertIntoDrawingChain(ancestor, nullptr, false);
}

TEST_F(LinkNumbers, ANumberThatNamesNoElementLeavesNoLink) {
  XCurve* known = Make("K");
  ElementTransferRecord record;
  InitElementTransferRecord(&record);
  record.itsAncestor.number = 0;
  record.itsGroupParent.number = 99;    // no such record
  record.itsDirective.number = 1 << 30;  // nor this
  // Each list has one entry that will be found and one that won't, with the missing one first. The
  // result must close the gap: the exception for position 0 becomes item 1 of a list of one.
  record.itsImageExceptions = {ElementRecordLink{nullptr, 99}, ElementRecordLink{nullptr, 0}};
  record.itsImageReferences = {ElementRecordImageReference{ElementRecordLink{nullptr, 99}, 1},
                               ElementRecordImageReference{ElementRecordLink{nullptr, 0}, 2}};
  auto* e = new XCurve();
  e->SetFromElementRecord(&record);
  // Positions 0, 1 and 2 are announced, and only 0 has an element. The numbers 99 and 1 << 30 are
  // never reached, so they are still pending when the loop ends.
  for (int64_t position = 0; position < 3; ++position) e->ResolveLinkNumber(position, position == 0 ? known : nullptr);
  // Ends the resolution: whatever is still pending is dropped and the block of numbers is deleted.
  // Links already resolved, such as the ancestor, stay.
  e->ClearLinkPointers();
  EXPECT_EQ(e->itsAncestor, known);
  EXPECT_EQ(e->itsGroupParent, nullptr);
  EXPECT_EQ(e->itsDirective, nullptr);
  ASSERT_NE(e->itsImageExceptions, nullptr);
  EXPECT_EQ(e->itsImageExceptions->GetCount(), 1);
  EXPECT_EQ(e->itsImageExceptions->GetItem(1), known);
  EXPECT_EQ(e->FindImageReference(2), known);
  EXPECT_EQ(e->FindImageReference(1), nullptr);
  EXPECT_EQ(e->itsLinkNumbers, nullptr);
  EXPECT_TRUE(e->CheckObjectAndLinks());
  e->InsertIntoDrawingChain(known, nullptr, false);
  // The other halves of the exception and the reference: resolving filled in e's side, and known
  // has to name e in turn.
  known->AddImageException(e);
  known->AddImageReference(e, 2);
}

// An element read again from a record holds that record's numbers alone,
// whatever an earlier one left pending.
TEST_F(LinkNumbers, ARecordReadAgainLeavesNoEarlierNumberPending) {
  XCurve* known = Make("K");
  ElementTransferRecord pending;
  InitElementTransferRecord(&pending);
  pending.itsAncestor.number = 5;
  pending.itsGroupParent.number = 7;
  pending.itsNextDrawn.number = 8;
  pending.itsImageExceptions = {ElementRecordLink{nullptr, 9}};
  pending.itsImageReferences = {ElementRecordImageReference{ElementRecordLink{nullptr, 9}, 3}};
  ElementTransferRecord none;
  InitElementTransferRecord(&none);
  ElementTransferRecord ancestorOnly;
  InitElementTransferRecord(&ancestorOnly);
  ancestorOnly.itsAncestor.number = 0;

  // First a record without links is read over the pending one and must leave no numbers at all;
  // then one with just an ancestor, which must leave that number and nothing else.
  auto* e = new XCurve();
  e->SetFromElementRecord(&pending);
  ASSERT_NE(e->itsLinkNumbers, nullptr);
  e->SetFromElementRecord(&none);
  EXPECT_EQ(e->itsLinkNumbers, nullptr);
  e->SetFromElementRecord(&pending);
  e->SetFromElementRecord(&ancestorOnly);
  // The numbers of the earlier record are offered a real element. If any of them were still
  // pending, it would turn into a link to known, and the checks below would see it.
  for (int64_t position : {5, 7, 8, 9}) e->ResolveLinkNumber(position, known);
  EXPECT_EQ(e->itsAncestor, nullptr);
  EXPECT_EQ(e->itsGroupParent, nullptr);
  EXPECT_EQ(e->itsNextDrawn, nullptr);
  EXPECT_EQ(e->itsImageExceptions, nullptr);
  EXPECT_EQ(e->FindImageReference(3), nullptr);
  ASSERT_NE(e->itsLinkNumbers, nullptr);  // the ancestor's is still to come
  EXPECT_EQ(e->itsLinkNumbers->itsAncestor, 0);
  EXPECT_EQ(e->itsLinkNumbers->itsGroupParent, -1);
  EXPECT_TRUE(e->itsLinkNumbers->itsImageExceptions.empty());
  EXPECT_TRUE(e->itsLinkNumbers->itsImageReferences.empty());
  // Position 0 is the last number pending, so resolving it also deletes the block of numbers.
  e->ResolveLinkNumber(0, &layer);
  EXPECT_EQ(e->itsAncestor, &layer);
  EXPECT_EQ(e->itsLinkNumbers, nullptr);
  e->InsertIntoDrawingChain(&layer, nullptr, false);
}

TEST_F(LinkNumbers, ListsKeepTheRecordsOrderWhateverTheOrderOfResolution) {
  XCurve* first = Make("1");
  XCurve* second = Make("2");
  ElementTransferRecord record;
  InitElementTransferRecord(&record);
  record.itsImageExceptions = {ElementRecordLink{nullptr, 4}, ElementRecordLink{nullptr, 7}};
  auto* e = Make("E");
  e->SetFromElementRecord(&record);
  // The record names no ancestor, so the layer is put back by hand after the read.
  e->itsAncestor = &layer;
  // The entries are resolved back to front, 7 before 4, and the list must still read 4, 7. An
  // entry's place is thus fixed by the record and not by the moment its element turns up.
  e->ResolveLinkNumber(7, second);
  e->ResolveLinkNumber(4, first);
  ASSERT_EQ(e->itsImageExceptions->GetCount(), 2);
  EXPECT_EQ(e->itsImageExceptions->GetItem(1), first);
  EXPECT_EQ(e->itsImageExceptions->GetItem(2), second);
  first->AddImageException(e);
  second->AddImageException(e);
}

// Link numbers made while a builder's room is in use lie in the room, the
// others in blocks of their own; each is deleted alike wherever it came from
// and whether or not the room is still in use, and the room in use before a
// nested one is in use again after it.
TEST_F(LinkNumbers, NumbersFromARoomAndFromThePoolAreDeletedAlike) {
  XCurve* known = Make("K");
  ElementTransferRecord record;
  InitElementTransferRecord(&record);
  record.itsAncestor.number = 3;
  record.itsImageExceptions = {ElementRecordLink{nullptr, 3}};
  std::vector<XCurve*> read;  // read in turn outside, inside and in the nested room
  std::vector<ElementLinkNumbers*> numbers;
  // The address of the numbers is noted right after the read, since the element may later delete
  // them or get new ones.
  auto readOne = [&] {
    auto* e = new XCurve();
    e->SetFromElementRecord(&record);
    read.push_back(e);
    numbers.push_back(e->itsLinkNumbers);
  };
  {
    // The rooms are declared outside the uses and outlive every block of numbers taken from them:
    // all elements read here are deleted before this scope ends.
    LinkNumbersRoom outer;
    LinkNumbersRoom inner;
    readOne();
    {
      LinkNumbersRoom::Use useOuter(&outer);
      // More than one block of the room's.
      for (int i = 0; i < 70; ++i) readOne();
      {
        // While this object lives, inner is the room in use. When it goes, outer is in use again,
        // so the next element read takes its numbers from outer.
        LinkNumbersRoom::Use useInner(&inner);
        readOne();
      }
      readOne();
    }
    // No room is in use any more, so these numbers get a block of their own, like the first ones.
    // That makes 74 elements: index 0 and 73 outside, 71 in the inner room, the rest in the outer
    // one.
    readOne();
    for (ElementLinkNumbers* n : numbers) ASSERT_NE(n, nullptr);
    // Each its own numbers, none sharing its place with another.
    std::vector<ElementLinkNumbers*> sorted = numbers;
    // All 74 blocks are alive at this point, so two equal addresses would mean that one place was
    // handed out twice. Sorting brings equal ones side by side, where adjacent_find sees them.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
    // Resolved (the numbers deleted once none is pending), read again over
    // (deleted and made anew) or deleted with the element, in and out of use.
    for (size_t i = 0; i < read.size(); ++i) {
      XCurve* e = read[i];
      EXPECT_EQ(e->itsLinkNumbers->itsAncestor, 3);
      // The room in use changes with i, whatever room the numbers came from. For i = 1 they lie in
      // outer while inner is in use, and the read below deletes them and makes new ones; a
      // deletion that went by the room in use would hit the wrong room.
      LinkNumbersRoom::Use use(i % 2 == 0 ? &outer : &inner);
      if (i % 3 == 0) {
        // The ancestor and the exception both carry the number 3, so one call resolves both and
        // nothing is left pending.
        e->ResolveLinkNumber(3, known);
        EXPECT_EQ(e->itsLinkNumbers, nullptr);
        EXPECT_EQ(e->itsAncestor, known);
        ASSERT_NE(e->itsImageExceptions, nullptr);
        EXPECT_EQ(e->itsImageExceptions->GetItem(1), known);
        // Known outlives e, and the resolution entered e among its dependants. That entry is
        // removed, and the exception is made mutual, before e is deleted.
        known->RemoveDependant(e);
        known->AddImageException(e);
        delete e;
      } else if (i % 3 == 1) {
        e->SetFromElementRecord(&record);
        ASSERT_NE(e->itsLinkNumbers, nullptr);
        EXPECT_EQ(e->itsLinkNumbers->itsImageExceptions.size(), 1u);
        e->ClearLinkPointers();
        EXPECT_EQ(e->itsLinkNumbers, nullptr);
        delete e;
      } else {
        delete e;
      }
    }
  }
}

// Resetting a record gives every field its default and empties the lists,
// whatever the record held.
TEST(Records, ResettingARecordLeavesEveryFieldAtItsDefault) {
  // Both ways of resetting must give the same fields; they differ in whether the record has a pen
  // afterwards.
  for (bool withPen : {false, true}) {
    SCOPED_TRACE(withPen);
    ElementTransferRecord record;
    record.itsAncestor = ElementRecordLink{nullptr, 4};
    record.itsGroupParent = ElementRecordLink{nullptr, 9};
    record.itsImageExceptions = {ElementRecordLink{nullptr, 2}};
    record.itsImageReferences = {ElementRecordImageReference{ElementRecordLink{nullptr, 2}, 5}};
    // Every value field (and padding) from the mask mode on holds other
    // bytes than any default.
    auto* bytes = reinterpret_cast<unsigned char*>(&record.IsClippingMask);
    // The fill stops at the end of the ElementRecordFields base. Lists and other members that the
    // full record adds must not be overwritten byte by byte, as their destructors would then work
    // on garbage; they get their values by name above.
    const auto* end = reinterpret_cast<unsigned char*>(static_cast<ElementRecordFields*>(&record)) +
                      sizeof(ElementRecordFields);
    std::fill(bytes, const_cast<unsigned char*>(end), static_cast<unsigned char>(0x5A));
    // These make sure that the fill really reached fields near and far, so that the checks after
    // the reset can't pass on values that were defaults from the start.
    ASSERT_NE(record.Width, 0);
    ASSERT_NE(record.UseImageTransparency, 0);
    ASSERT_NE(record.Screen_RandomSeed, -1);
    if (withPen)
      InitElementTransferRecord(&record);
    else
      InitElementTransferRecordWithoutPen(&record);
    // Only the base part is compared, against a freshly made one. Lists and pen are checked on
    // their own below.
    EXPECT_TRUE(static_cast<const ElementRecordFields&>(record) == ElementRecordFields{});
    EXPECT_EQ(record.TypeC, 0);
    EXPECT_EQ(record.Screen_MinDotSize, 1);
    EXPECT_EQ(record.CompensateDotSize, 1);
    EXPECT_EQ(record.Screen_RandomSeed, -1);
    EXPECT_EQ(record.itsAncestor.number, -1);
    EXPECT_TRUE(record.itsImageExceptions.empty());
    EXPECT_EQ(record.itsPaintStyle != nullptr, withPen);
  }
}

TEST(Compare, GroupsPenAndReport) {
  XCurve a;
  XCurve b;
  ElementDifference report;
  EXPECT_TRUE(a.CompareParameters(&b, &report));
  b.Freq = 2;
  // A differing frequency makes the elements unequal without raising the kind flag: the return
  // value and the report answer different questions. Each difference is undone before the next one
  // is made.
  EXPECT_FALSE(a.CompareParameters(&b, &report));
  EXPECT_EQ(report.KindDiffers, 0);
  b.Freq = a.Freq;
  b.SetType(kKindCurveCycl);
  EXPECT_FALSE(a.CompareParameters(&b, &report));
  EXPECT_EQ(report.KindDiffers, 1);
  b.SetType(a.TypeC);

  // The pen thickness matters only where it shapes the computed paths.
  b.itsPaintStyle->itsThickness = 3;
  // The flags are cleared by hand so that the kind difference reported above can't be mistaken for
  // a result of the next comparison.
  ClearElementDiffFlags(&report);
  EXPECT_TRUE(a.CompareParameters(&b, &report));
  EXPECT_EQ(report.StrokeStyleDiffers, 1);
  EXPECT_EQ(report.PenDiffers, 1);
  EXPECT_EQ(report.PaintsDiffer, 0);
  // The switch is set on both elements, since setting it on one alone would be a difference in
  // itself. With it on, the thicknesses 3 and 0.1 give different paths, and the comparison fails
  // where it passed a moment ago.
  a.LineWidthModParams.IsLW = 1;
  b.LineWidthModParams.IsLW = 1;
  EXPECT_FALSE(a.CompareParameters(&b, &report));
  b.itsPaintStyle->itsThickness = a.itsPaintStyle->itsThickness;
  EXPECT_TRUE(a.CompareParameters(&b, &report));

  // A different paint type or paint: equal parameters, reported.
  b.itsPaintStyle->itsPaintType = 3;
  EXPECT_TRUE(a.CompareParameters(&b, &report));
  EXPECT_EQ(report.PaintTypeDiffers, 1);
  b.itsPaintStyle->itsPaintType = a.itsPaintStyle->itsPaintType;
  b.itsPaintStyle->itsStrokePaint->SetStandardColor(kPresetCMYKHalfBlack);
  EXPECT_TRUE(a.CompareParameters(&b, &report));
  EXPECT_EQ(report.PaintsDiffer, 1);
  EXPECT_EQ(report.PenDiffers, 1);
}

TEST(Compare, GradientPaintsMustBeStrictlyEqual) {
  XCurve a;
  XCurve b;
  xGradientObj gradient;
  // Both paints use the same gradient object, so the first comparison has nothing to tell them
  // apart; what follows comes from the name alone.
  a.itsPaintStyle->itsFillPaint->SetGradient(&gradient);
  b.itsPaintStyle->itsFillPaint->SetGradient(&gradient);
  ElementDifference report;
  EXPECT_TRUE(a.CompareParameters(&b, &report));
  xCFStringHandler name;
  name.SetCFData("Blue to red", host::TextEncoding::kUTF8);
  b.itsPaintStyle->itsFillPaint->SetName(&name);
  // The result and the report use different measures for gradient paints: the strict one behind
  // the return value sees the name, the lenient one behind PaintsDiffer does not.
  EXPECT_FALSE(a.CompareParameters(&b, &report));
  EXPECT_EQ(report.PaintsDiffer, 0);  // names do not count in the lenient form
}

TEST(Compare, ANotANumberNeverComparesEqual) {
  XCurve a;
  a.PhasaGrad = std::numeric_limits<double>::quiet_NaN();
  ElementDifference report;
  // An element with a NaN differs even from itself, so the comparison must go through the fields
  // and can't be cut short when both pointers are the same.
  EXPECT_FALSE(a.CompareParameters(&a, &report));
  XCurve b;
  b.CopyParametersFrom(&a, 0);
  EXPECT_FALSE(a.CompareParameters(&b, &report));
}

TEST(Angles, OneWayInKeepsEveryCompanion) {
  XElement e;
  // Setting an angle writes the degrees and their companions in one step. Which companions depends
  // on the angle: a sine and cosine for the rotation, radians for the phases below, and turns for
  // the symmetry phase, where 90 / 360 gives 0.25.
  SetElementAngle(&e, ElementAngle::kRotation, 90);
  EXPECT_EQ(e.RotationGrad, 90);
  EXPECT_EQ(e.RotationSin, 1.0);
  EXPECT_EQ(e.RotationCos, 0.0);
  SetElementAngle(&e, ElementAngle::kPhasa, 180);
  EXPECT_DOUBLE_EQ(e.PhasaRad, 3.14159265358979323846);
  SetElementAngle(&e, ElementAngle::kSymmetryPhase1, 90);
  EXPECT_EQ(e.SymmetryParams.SymPhasaTurns, 0.25);
  SetElementAngle(&e, ElementAngle::kFrequencyPhase, -90);
  EXPECT_DOUBLE_EQ(e.FMpPhRad, -3.14159265358979323846 / 2);
  EXPECT_EQ(GetElementAngle(&e, ElementAngle::kFrequencyPhase), -90);
  // A degree written directly is taken up by the companion rule.
  e.PovorotGrad = 270;
  e.NumismaticParams.NumAngleGrad = 45;
  SyncAngleCompanions(&e);
  EXPECT_EQ(e.PovorotSin, -1.0);
  EXPECT_EQ(e.PovorotCos, 0.0);
  EXPECT_DOUBLE_EQ(e.NumismaticParams.NumAngleRad, 3.14159265358979323846 / 4);
}

// The companions of every angle synced at once are those each angle gets
// when it is set on its own, bit for bit.
TEST(Angles, SyncingAllIsSettingEachOnItsOwn) {
  const ElementAngle angles[] = {ElementAngle::kRotation,          ElementAngle::kPovorot,
                                 ElementAngle::kRealPovorot,       ElementAngle::kPhasa,
                                 ElementAngle::kFrequencyPhase,    ElementAngle::kLineWidthPhase,
                                 ElementAngle::kLineWidthPhaseBottom, ElementAngle::kNumismaticAngle,
                                 ElementAngle::kSymmetryPhase1,    ElementAngle::kSymmetryPhase2,
                                 ElementAngle::kSymmetryPhase3};
  // Comparing bit patterns is stricter than comparing doubles, as it tells 0 from -0. An angle
  // added to ElementAngle needs its companion here and its degrees in the copying below to be
  // covered.
  auto companions = [](const XElement& e) {
    return std::vector<uint64_t>{
        std::bit_cast<uint64_t>(e.RotationSin),        std::bit_cast<uint64_t>(e.RotationCos),
        std::bit_cast<uint64_t>(e.PovorotSin),         std::bit_cast<uint64_t>(e.PovorotCos),
        std::bit_cast<uint64_t>(e.RealPovorotSin),     std::bit_cast<uint64_t>(e.RealPovorotCos),
        std::bit_cast<uint64_t>(e.PhasaRad),           std::bit_cast<uint64_t>(e.FMpPhRad),
        std::bit_cast<uint64_t>(e.LineWidthModParams.LWpPhRad),
        std::bit_cast<uint64_t>(e.LineWidthModParams.LWpPhRad_Bottom),
        std::bit_cast<uint64_t>(e.NumismaticParams.NumAngleRad),
        std::bit_cast<uint64_t>(e.SymmetryParams.SymPhasaTurns),
        std::bit_cast<uint64_t>(e.SymmetryParams.SymPhasaTurns_2),
        std::bit_cast<uint64_t>(e.SymmetryParams.SymPhasaTurns_3)};
  };
  XElement each;
  double degrees = 17.25;
  for (ElementAngle angle : angles) {
    // Each angle gets degrees of its own, with changing sign: 17.25, -22.875, 37.3125 and so on. A
    // companion computed from the wrong angle would therefore stand out.
    SetElementAngle(&each, angle, degrees);
    degrees = degrees * -1.5 + 3;
  }
  // The degrees written straight into the fields, every companion left as
  // a new element has it: the sync computes them all.
  XElement all;
  all.RotationGrad = each.RotationGrad;
  all.PovorotGrad = each.PovorotGrad;
  all.RealPovorotGrad = each.RealPovorotGrad;
  all.PhasaGrad = each.PhasaGrad;
  all.FMpPhGrad = each.FMpPhGrad;
  all.LineWidthModParams.LWpPhGrad = each.LineWidthModParams.LWpPhGrad;
  all.LineWidthModParams.LWpPhGrad_Bottom = each.LineWidthModParams.LWpPhGrad_Bottom;
  all.NumismaticParams.NumAngleGrad = each.NumismaticParams.NumAngleGrad;
  all.SymmetryParams.SymPhasaGrad = each.SymmetryParams.SymPhasaGrad;
  all.SymmetryParams.SymPhasaGrad_2 = each.SymmetryParams.SymPhasaGrad_2;
  all.SymmetryParams.SymPhasaGrad_3 = each.SymmetryParams.SymPhasaGrad_3;
  // Guards the test itself: before the sync the companions must differ, otherwise the equality
  // below would prove nothing.
  ASSERT_NE(companions(all), companions(each));
  SyncAngleCompanions(&all);
  EXPECT_EQ(companions(all), companions(each));
}

// Bit patterns are compared because == takes 0 and -0 for equal, and the tests here also fix the
// sign of a zero.
uint64_t AngleBits(double v) { return std::bit_cast<uint64_t>(v); }

// A sine or cosine as the angles give it: within 1e-10 of -1, 0 or 1 it is
// that value.
double SnappedUnitValue(double v) {
  if (std::fabs(v + 1.0) <= 1e-10) return -1.0;
  // The zero returned is positive whatever the sign of v, so the sine of -0 or of -180 degrees is
  // expected as +0.
  if (std::fabs(v) <= 1e-10) return 0.0;
  if (std::fabs(v - 1.0) <= 1e-10) return 1.0;
  return v;
}

// The sine and cosine of an angle are the snapped library values, the
// angles of 0 and -0 (answered without a call) included.
TEST(Angles, SineAndCosineAreTheSnappedLibraryValues) {
  for (double degrees : {0.0, -0.0, 5e-324, -1e-300, 1e-9, 30.0, 90.0, -180.0, 359.999, 1e17}) {
    // No sine or cosine can be 7, so an output that was not written is noticed.
    double sine = 7, cosine = 7;
    SinCosOfDegrees(degrees, &sine, &cosine);
    SCOPED_TRACE(degrees);
    // The angles lie on both sides of the snapping limit. The sine of 1e-9 degrees is about
    // 1.7e-11 and becomes 0, while the cosine of 359.999 degrees is about 1.5e-10 below 1 and is
    // kept as it is.
    EXPECT_EQ(AngleBits(sine), AngleBits(SnappedUnitValue(std::sin(degrees * kDegToRad))));
    EXPECT_EQ(AngleBits(cosine), AngleBits(SnappedUnitValue(std::cos(degrees * kDegToRad))));
  }
}

// The pairs of many angles asked again and again, in changing orders and
// one of them at a time: each is the pair of the angle asked, never one
// kept for another.
TEST(Angles, ThePairOfAnAngleAskedAgainIsItsOwn) {
  std::vector<double> angles;
  // 400 angles from -89.63 to 58 in steps of 0.37, and five more below: many different angles to
  // ask for before one of them comes round again.
  for (int k = 1; k <= 400; ++k) angles.push_back(k * 0.37 - 90);
  for (double a : {45.0, -45.0, 1e-300, -5e-324, 720.0}) angles.push_back(a);
  for (int round = 0; round < 3; ++round) {
    for (size_t n = 0; n < angles.size(); ++n) {
      // The middle round runs backwards; the others step by 7 through the 405 angles. As 7 and 405
      // share no divisor, each angle still comes up exactly once in a round. The step relies on
      // that, so check it when angles are added.
      const double degrees = angles[round == 1 ? angles.size() - 1 - n : (n * 7 + round) % angles.size()];
      SCOPED_TRACE(degrees);
      double sine = 7, cosine = 7;
      // Two calls in five ask for one value and pass null for the other. A pair first asked for by
      // halves must still be right when both are wanted later.
      if (n % 5 == 1) {
        SinCosOfDegrees(degrees, &sine, nullptr);
      } else if (n % 5 == 2) {
        SinCosOfDegrees(degrees, nullptr, &cosine);
      } else {
        SinCosOfDegrees(degrees, &sine, &cosine);
      }
      const double radians = degrees * kDegToRad;
      // The output that was not asked for must still hold its 7; the other must match the
      // library's value, snapped, to the last bit.
      const uint64_t wantSine = n % 5 == 2 ? AngleBits(7) : AngleBits(SnappedUnitValue(std::sin(radians)));
      const uint64_t wantCosine = n % 5 == 1 ? AngleBits(7) : AngleBits(SnappedUnitValue(std::cos(radians)));
      EXPECT_EQ(AngleBits(sine), wantSine);
      EXPECT_EQ(AngleBits(cosine), wantCosine);
    }
  }
}

}  // namespace
