// A layer through its text and back into elements through the document's
// factory: its element, setka and image blocks written and read, the
// elements built from the records (CreateElementsFromRecords) with their
// setkas and links; and crafted texts whose links would close loops.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "DocfileTestSupport.h"
#include "colour/ColorObj.h"
#include "colour/Paint.h"
#include "colour/PaintStyle.h"
#include "docfile/ElementRecords.h"
#include "docfile/ImageRecords.h"
#include "docfile/SetkaRecords.h"
#include "document/ElementFactory.h"
#include "document/GodFather.h"
#include "element_kinds/BasePath.h"
#include "element_kinds/Cut.h"
#include "element_kinds/Group.h"
#include "element_kinds/TextCommon.h"
#include "element_kinds/TextObject.h"
#include "element_kinds/TextOnCurve.h"
#include "elements/Base.h"
#include "elements/CurveElement.h"
#include "elements/ElementAngles.h"
#include "elements/ElementDifference.h"
#include "elements/ElementTrees.h"
#include "elements/ListRowsStamp.h"
#include "elements/Recalc.h"
#include "elements/Setka.h"
#include "foundation/AppCore.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"
#include "geometry/CompoundSpline.h"
#include "geometry/SplinePoints.h"

using docfile_test::MemoryText;

namespace {

std::vector<PathSegment> Segments(const XElement* e) {
  std::vector<PathSegment> out;
  for (const CompoundSplineObject* c = e->itsSplines.head; c != nullptr; c = c->itsNext) {
    for (const SplinePoints* p = c->itsFirstPath; p != nullptr; p = p->itsNext) {
      const int32_t n = p->GetSegmentCount(1);
      const PathSegment* s = p->GetSegments(1);
      out.insert(out.end(), s, s + n);
    }
  }
  return out;
}

bool SameSegments(const std::vector<PathSegment>& a, const std::vector<PathSegment>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    for (auto m : {&PathSegment::p0, &PathSegment::p1, &PathSegment::p2, &PathSegment::p3}) {
      if (!((a[i].*m).x == (b[i].*m).x && (a[i].*m).y == (b[i].*m).y)) return false;
    }
  }
  return true;
}

void SetCommon(XElement* e, int i) {
  e->RotationGrad = 5 + i;
  e->RealPovorotGrad = 2 * i;
  e->RealSdvY = i % 3;
  e->itsPaintStyle->itsThickness = 0.25 + i / 64.0;
  SyncAngleCompanions(e);
}

GSetka* AddSetka(XElement* owner, int32_t num, int32_t law, int32_t type, double value) {
  auto* setka = new GSetka(owner);
  setka->Num = num;
  setka->Laws[law].T = type;
  setka->Laws[law].Value = value;
  setka->Laws[law].Value2 = value / 2;
  if (owner->itsSetkas == nullptr) owner->itsSetkas = new CPtrArray<GSetka>(10, true);
  owner->itsSetkas->Append(setka);
  return setka;
}

// The layer's records as the document collects them: its tree in order,
// each element's setkas last first, links numbered by the records' places.
struct LayerRecords {
  std::vector<ElementTransferRecord> elements;
  std::vector<SetkaTransferRecord> setkas;
};

LayerRecords Collect(XElement* layer, std::vector<XElement*>* order) {
  ElementExportLists lists;
  layer->CollectForExport(&lists, kExportTree);
  *order = lists.elements;
  auto place = [&](const XElement* x) -> int64_t {
    const auto at = std::find(order->begin(), order->end(), x);
    return x != nullptr && at != order->end() ? at - order->begin() : -1;
  };
  auto number = [&](ElementRecordLink* link) {
    link->number = place(link->element);
    link->element = nullptr;
  };
  LayerRecords out;
  out.elements.resize(order->size());
  for (size_t i = 0; i < order->size(); ++i) {
    ElementTransferRecord& r = out.elements[i];
    InitElementTransferRecord(&r);
    (*order)[i]->FillElementRecord(&r, true);
    for (ElementRecordLink* link :
         {&r.itsAncestor, &r.itsAncestor2, &r.itsDirective, &r.itsNextDrawn, &r.itsGroupParent})
      number(link);
  }
  for (GSetka* setka : lists.setkas) {
    SetkaTransferRecord r;
    InitSetkaTransferRecord(&r);
    setka->FillSetkaRecord(&r);
    number(&r.itsHost);
    out.setkas.push_back(std::move(r));
  }
  return out;
}

TEST(ElementsFromRecords, ALayerOfEveryKindWithSetkasComesBackAndRecalculatesTheSame) {
  CApplicationCore app;  // the texts' fallback font
  InstallCustomBasePathServices();
  auto original = std::make_unique<XGodFather>();
  XGodFather* layer = original.get();
  int i = 0;
  XBase* circle = nullptr;
  XBase* line = nullptr;
  for (ElementTypeCode kind : {kKindBaseLine, kKindBaseCircle, kKindBaseSpiral, kKindBaseSquare}) {
    auto* base = new XBase();
    base->AttachToAncestor(layer, nullptr);
    base->SetType(kind);
    base->Width = 80 + i;
    base->Height = 60 + i;
    base->RBegin = 10;
    base->REnd = 40;
    SetCommon(base, i++);
    if (kind == kKindBaseCircle) circle = base;
    if (kind == kKindBaseLine) line = base;
  }
  AddSetka(circle, 2, kSetkaLawWidth, kSetkaLawLinear, 4);
  for (ElementTypeCode kind = kKindCurveSin; kind <= kKindCurveZtar; ++kind) {
    auto* curve = new XCurve();
    curve->AttachToAncestor(circle, kind == kKindCurveSup ? line : nullptr);
    curve->SetType(kind);
    curve->Freq = 5 + kind % 3;
    curve->RastX = 4;
    curve->RastY = 3;
    curve->Ratio = 40;
    SetCommon(curve, i++);
  }
  XElement* sin = circle->itsDependants->GetItem(1);
  AddSetka(sin, 3, kSetkaLawFreq, kSetkaLawConstant, 1);
  AddSetka(sin, 1, kSetkaLawPhasaGrad, kSetkaLawLinear, 10);
  auto* cut = new XCut();
  cut->AttachToAncestor(layer, nullptr);
  cut->SetType(kKindCutHex);
  cut->Width = 50;
  SetCommon(cut, i++);
  auto* group = new XGroupObject();
  group->AttachToAncestor(layer, nullptr);
  auto* member = new XCurve();
  member->AttachToAncestor(circle, nullptr);
  member->SetType(kKindCurveStar);
  member->Freq = 9;
  member->UnlinkFromDrawingChain(nullptr);
  member->InsertBeforeElement(group, nullptr, true);
  // A base with a free path of four points (its short summary counts them).
  auto* path = new XBase();
  path->AttachToAncestor(layer, nullptr);
  path->SetType(kKindBasePath);
  const double points[][2] = {{-40, -30}, {35, -25}, {30, 45}, {-20, 25}};
  for (const auto& p : points) path->AppendBasePoint(p);
  SetCommon(path, i++);
  // The two text kinds: straight text on the layer, and text along the circle.
  auto* text = new XTextObject();
  text->AttachToAncestor(layer, nullptr);
  text->SetType(kKindText);
  text->itsFontName->SetCFString(host::UnicodeString("DejaVu Sans"));
  text->itsText->SetCFString(host::UnicodeString("Round trip"));
  auto* around = new XTextOnCurve();
  around->AttachToAncestor(circle, nullptr);
  around->SetType(kKindTextOnCurve);
  around->itsFontName->SetCFString(host::UnicodeString("DejaVu Sans"));
  around->itsText->SetCFString(host::UnicodeString("along the circle"));

  std::vector<XElement*> order;
  LayerRecords records = Collect(layer, &order);
  ASSERT_GT(order.size(), 28u);
  ASSERT_EQ(records.setkas.size(), 3u);

  // The blocks as a layer holds them, and back.
  MemoryText out;
  WriteElementsBlock(&out.stream, records.elements);
  WriteSetkasBlock(&out.stream, records.setkas);
  MemoryText in(out.Written());
  std::vector<ElementTransferRecord> elements(records.elements.size());
  std::vector<SetkaTransferRecord> setkas(records.setkas.size());
  ASSERT_EQ(ReadElementsBlock(&in.stream, elements, 5.5), static_cast<int32_t>(elements.size()));
  ASSERT_EQ(ReadSetkasBlock(&in.stream, setkas, 5.5), static_cast<int32_t>(setkas.size()));
  ASSERT_FALSE(HasUnknownElementKind(elements));
  const uint64_t rowsBefore = GetListRowsStamp();
  std::unique_ptr<XElement> copy(
      CreateElementsFromRecords(nullptr, elements, setkas, {}, false, false, kResultFirstElement, nullptr, nullptr));
  ASSERT_NE(copy, nullptr);
  ASSERT_TRUE(copy->IsLayer());
  // The rows kept by the lists are renewed, once for the whole layer built.
  EXPECT_EQ(GetListRowsStamp(), rowsBefore + 1);

  std::vector<XElement*> fresh;
  ElementExportLists freshLists;
  copy->CollectForExport(&freshLists, kExportTree);
  fresh = freshLists.elements;
  ASSERT_EQ(fresh.size(), order.size());
  for (size_t n = 1; n < order.size(); ++n) {
    SCOPED_TRACE(n);
    EXPECT_TRUE(fresh[n]->GetClassInfo() == order[n]->GetClassInfo());
    ElementDifference report;
    // A text without its layout never compares equal: texts are compared
    // once both have been laid out, below.
    if (!order[n]->IsText()) {
      EXPECT_TRUE(order[n]->CompareParameters(fresh[n], &report));  // setkas included, in their order
    }
    const int32_t setkaCount = order[n]->itsSetkas != nullptr ? order[n]->itsSetkas->GetCount() : 0;
    ASSERT_EQ(fresh[n]->itsSetkas != nullptr ? fresh[n]->itsSetkas->GetCount() : 0, setkaCount);
    for (int32_t k = 1; k <= setkaCount; ++k) {
      EXPECT_EQ(fresh[n]->itsSetkas->GetItem(k)->Num, order[n]->itsSetkas->GetItem(k)->Num);
      EXPECT_EQ(fresh[n]->itsSetkas->GetItem(k)->itsHost, fresh[n]);
    }
    auto counterpart = [&](const XElement* x) -> const XElement* {
      const auto at = std::find(order.begin(), order.end(), x);
      return at != order.end() ? fresh[static_cast<size_t>(at - order.begin())] : nullptr;
    };
    EXPECT_EQ(fresh[n]->itsAncestor, counterpart(order[n]->itsAncestor));
    EXPECT_EQ(fresh[n]->itsAncestor2, counterpart(order[n]->itsAncestor2));
    EXPECT_EQ(fresh[n]->itsNextDrawn, counterpart(order[n]->itsNextDrawn));
    EXPECT_EQ(fresh[n]->itsGroupParent, counterpart(order[n]->itsGroupParent));
    // The summaries are left to be made when first asked for; those made
    // then are the ones the element makes afresh, and the ones its original
    // states.
    auto summaries = [](const XElement* e) {
      std::vector<std::string> out;
      for (const xCFStringHandler* h : {e->ShortSummary, e->LongSummary, e->ExtraSummaryA, e->ExtraSummaryB})
        out.push_back(h == nullptr ? "(none)" : h->GetCFString().IsNull() ? "(null)" : h->GetCFString().ToUTF8());
      return out;
    };
    EXPECT_TRUE(fresh[n]->AreSummariesPending());
    fresh[n]->MakeSummariesIfPending();
    const std::vector<std::string> built = summaries(fresh[n]);
    fresh[n]->UpdateSummaries();
    EXPECT_EQ(built, summaries(fresh[n]));
    order[n]->UpdateSummaries();
    EXPECT_EQ(built, summaries(order[n]));
  }

  // Both layers recalculate, setka series included, to the same segments.
  for (size_t n = 1; n < order.size(); ++n) {
    order[n]->MarkForRecalc();
    fresh[n]->MarkForRecalc();
  }
  ASSERT_EQ(layer->UpdateLayerIfNeeded(false), 0);
  ASSERT_EQ(copy->UpdateLayerIfNeeded(false), 0);
  size_t compared = 0;
  for (size_t n = 1; n < order.size(); ++n) {
    SCOPED_TRACE(n);
    // (The free path's points keep ten decimals in the text: its segments
    // come back within about 1e-9, compared in the document round trip.)
    if (order[n] == path) continue;
    const std::vector<PathSegment> a = Segments(order[n]);
    EXPECT_TRUE(SameSegments(a, Segments(fresh[n])));
    if (!a.empty()) ++compared;
  }
  EXPECT_GE(compared, 28u);
  int32_t texts = 0;
  for (size_t n = 1; n < order.size(); ++n) {
    if (!order[n]->IsText()) continue;
    SCOPED_TRACE(n);
    const auto* a = static_cast<const XTextCommon*>(order[n]);
    const auto* b = static_cast<const XTextCommon*>(fresh[n]);
    if (a->itsGlyphsSet == nullptr) {
      // Text along a curve lays out at the size its baseline gives, not into
      // its own cache, and a text without a cached layout never compares
      // equal: its own fields are compared here (its segments above).
      EXPECT_EQ(b->itsGlyphsSet, nullptr);
      EXPECT_EQ(a->itsText->GetCFString().ToUTF8(), b->itsText->GetCFString().ToUTF8());
      EXPECT_EQ(a->itsFontName->GetCFString().ToUTF8(), b->itsFontName->GetCFString().ToUTF8());
      EXPECT_EQ(a->TextFontSize, b->TextFontSize);
    } else {
      ElementDifference report;
      EXPECT_TRUE(order[n]->CompareParameters(fresh[n], &report));
    }
    ++texts;
  }
  EXPECT_EQ(texts, 2);
  // The setka owners made a compound per state.
  auto compounds = [](const XElement* e) {
    int32_t count = 0;
    for (const CompoundSplineObject* c = e->itsSplines.head; c != nullptr; c = c->itsNext) ++count;
    return count;
  };
  const size_t sinAt = static_cast<size_t>(std::find(order.begin(), order.end(), sin) - order.begin());
  EXPECT_EQ(compounds(fresh[sinAt]), compounds(sin));
  EXPECT_GT(compounds(sin), 1);
}

// Every field of a pen, numbers by their bits: its values, then each paint
// (a colour's model, spot flag, components, tint and names; a gradient's
// presence, compared whole below).
std::string PenBits(const xPaintStyleObject* pen) {
  if (pen == nullptr) return "(no pen)";
  std::string out;
  auto number = [&](double v) { out += std::to_string(std::bit_cast<uint64_t>(v)) + " "; };
  auto whole = [&](int64_t v) { out += std::to_string(v) + " "; };
  auto name = [&](const xCFStringHandler* h) {
    out += h == nullptr ? "(none) " : h->GetCFString().IsNull() ? "(null) " : "'" + h->GetCFString().ToUTF8() + "' ";
  };
  number(pen->itsFlatness);
  whole(pen->itsFlag), whole(pen->itsLineJoin), whole(pen->itsLineCap);
  number(pen->itsMiterLimit);
  whole(pen->itsOverprintStroke), whole(pen->itsOverprintFill), whole(pen->itsFillRule), whole(pen->itsPaintType);
  number(pen->itsThickness);
  whole(pen->itsUnlockedCopies);
  for (const xGradient_or_xColor* paint : {pen->itsStrokePaint, pen->itsFillPaint}) {
    out += "| ";
    if (paint == nullptr) {
      out += "(no paint) ";
      continue;
    }
    out += paint->itsGradient != nullptr ? "gradient " : "";
    if (const xColorObj* c = paint->itsColor) {
      whole(c->itsModel), whole(c->itsIsSpot);
      for (double v : c->itsComponents) number(v);
      number(c->itsTint);
      name(c->itsSpotName), name(c->itsSwatchName);
    }
  }
  return out;
}

// A layer's reader builds each element taking its record's pen, or none for
// a record that gave no pen key: the element is the one made from the same
// record read whole and copied (CreateElementsFromRecords), field for field,
// for pens of their defaults, with some keys, with named, spot and gradient
// paints, on classes whose own pen is the default one and on those whose
// own pen is not (texts, line sets, refraction fonts).
TEST(ElementsFromRecords, AnElementTakingItsRecordsPenIsTheOneMadeFromACopy) {
  CApplicationCore app;
  InstallCustomBasePathServices();
  using PenChange = void (*)(xPaintStyleObject*);
  struct Case {
    ElementTypeCode kind;
    PenChange change;
  };
  const PenChange none = [](xPaintStyleObject*) {};
  const PenChange someKeys = [](xPaintStyleObject* pen) {
    pen->itsThickness = 2.5;
    pen->itsLineCap = 1;
    pen->itsFillRule = 0;
  };
  const PenChange namedColours = [](xPaintStyleObject* pen) {
    pen->itsPaintType = kPaintFillAndStroke;
    pen->itsStrokePaint->itsColor->SetRGB(0, nullptr, nullptr, 0.25, 0.5, 1.0 / 3.0);
    pen->itsStrokePaint->itsColor->SetSwatchNameC("Swatch one");
    pen->itsFillPaint->itsColor->SetCMYK(1, "Spot ink", nullptr, 0, 0.5, 1, 0.125);
    pen->itsFillPaint->itsColor->itsTint = 0.75;
  };
  const PenChange gradients = [](xPaintStyleObject* pen) {
    pen->itsPaintType = kPaintFill;
    pen->itsMiterLimit = 7;
    xColorObj colour;
    colour.SetLab(0, nullptr, nullptr, 50, 10, -20);
    pen->itsFillPaint->ResetGradient(&colour, false);
    pen->itsOverprintStroke = 0;
  };
  const PenChange blackAgain = [](xPaintStyleObject* pen) {
    // Keys that give the default values all the same.
    pen->itsStrokePaint->itsColor->SetRGB(0, nullptr, nullptr, 0, 0, 0);
    pen->itsStrokePaint->itsColor->SetStandardColor(kPresetGrayBlack);
    pen->itsThickness = 0.1000000001;
  };
  std::vector<Case> cases;
  for (ElementTypeCode kind : {kKindCurveSin, kKindBaseCircle, kKindBasePath, kKindCutHex, kKindGroup, kKindText,
                               kKindTextOnCurve, kKindLinesSet, kKindRefractionFont, kKindLayer}) {
    for (PenChange change : {none, someKeys, namedColours, gradients, blackAgain}) cases.push_back({kind, change});
  }
  for (size_t n = 0; n < cases.size(); ++n) {
    SCOPED_TRACE(n);
    ElementTransferRecord written;
    InitElementTransferRecord(&written);
    written.TypeC = cases[n].kind;
    written.Freq = 3;
    written.RotationGrad = 30;
    cases[n].change(written.itsPaintStyle.get());
    MemoryText out;
    WriteElementsBlock(&out.stream, std::span<const ElementTransferRecord>(&written, 1));
    const std::string text = out.Written();

    MemoryText whole(text);
    std::vector<ElementTransferRecord> records(1);
    ASSERT_EQ(ReadElementsBlock(&whole.stream, records, 5.5), 1);
    std::unique_ptr<XElement> copied(
        CreateElementsFromRecords(nullptr, records, {}, {}, false, false, kResultFirstElement, nullptr, nullptr));

    MemoryText each(text);
    ElementsFromRecords build;
    int32_t surplus = -1;
    bool hadPen = false;
    ASSERT_EQ(ReadElementsBlockEach(&each.stream, 1, 5.5, &surplus,
                                    [&](int32_t, ElementTransferRecord& r) {
                                      hadPen = r.itsPaintStyle != nullptr;
                                      build.AddTakingPen(nullptr, &r, false);
                                      EXPECT_EQ(r.itsPaintStyle, nullptr);
                                    }),
              1);
    std::unique_ptr<XElement> taken(build.Finish({}, {}, false, kResultFirstElement, nullptr, nullptr));
    ASSERT_NE(copied, nullptr);
    ASSERT_NE(taken, nullptr);
    // (A record gives a pen exactly when its text holds a pen or paint key.)
    EXPECT_EQ(hadPen, cases[n].change != none);
    EXPECT_TRUE(taken->GetClassInfo() == copied->GetClassInfo());
    EXPECT_EQ(PenBits(taken->itsPaintStyle), PenBits(copied->itsPaintStyle));
    for (auto paint : {&xPaintStyleObject::itsStrokePaint, &xPaintStyleObject::itsFillPaint}) {
      const xGradient_or_xColor* a = taken->itsPaintStyle->*paint;
      const xGradient_or_xColor* b = copied->itsPaintStyle->*paint;
      if (a != nullptr && b != nullptr && b->itsGradient != nullptr) {
        EXPECT_TRUE(a->IsEqual(b, true));
      }
    }
    // The rest of the element, as its record states it.
    ElementTransferRecord fromTaken, fromCopied;
    taken->FillElementRecord(&fromTaken, true);
    copied->FillElementRecord(&fromCopied, true);
    MemoryText a, b;
    WriteElementRecord(&a.stream, fromTaken);
    WriteElementRecord(&b.stream, fromCopied);
    EXPECT_EQ(a.Written(), b.Written());
    ElementDifference report;
    if (!copied->IsText()) {
      EXPECT_TRUE(copied->CompareParameters(taken.get(), &report));
    }
    if (cases[n].change == none) {
      EXPECT_TRUE(IsDefaultRecordPen(*taken->itsPaintStyle));
    }
  }
}

TEST(ElementsFromRecords, TheSelfAncestorTextLoadsAsNoLinkAndRecalculates) {
  // A layer, then a Curve-Cycl that names itself as its ancestor.
  MemoryText in(
      "\r%ElementsBegin\r%Element\r%TypeC: 1000\r%ElementEnd\r%Element\r%itsAncestor: 1\r%TypeC: 2"
      "\r%Width: 40\r%Freq: 5\r%ElementEnd\r%ElementsEnd\r");
  std::vector<ElementTransferRecord> records(2);
  ASSERT_EQ(ReadElementsBlock(&in.stream, records, 5.5), 2);
  XElement* last = nullptr;
  std::unique_ptr<XElement> layer(
      CreateElementsFromRecords(nullptr, records, {}, {}, false, false, kResultFirstElement, nullptr, &last));
  ASSERT_NE(layer, nullptr);
  ASSERT_NE(last, nullptr);
  EXPECT_NE(last->itsAncestor, last);
  EXPECT_EQ(last->itsAncestor, layer.get());  // kept as one of the layer's own
  EXPECT_TRUE(layer->CheckObjectsFromHere());
  last->MarkForRecalc();
  EXPECT_EQ(layer->UpdateLayerIfNeeded(false), 0);
}

TEST(ElementsFromRecords, ImageRecordsOfOwnersOutsideTheArrayAreSkipped) {
  MemoryText in(
      "\r%ImagesBegin\r%Image\r%itsHost: 5\r%DataBufferLenght: 2\r%DataBufferHex: <0102>\r%ImageEnd"
      "\r%Image\r%itsHost: -4\r%ImageEnd\r%Image\r%itsHost: 0\r%ImageEnd\r%ImagesEnd\r");
  std::vector<ImageTransferRecord> images(3);
  ASSERT_EQ(ReadImagesBlock(&in.stream, images), 3);
  std::vector<ElementTransferRecord> elements(1);
  InitElementTransferRecord(&elements[0]);
  elements[0].TypeC = kKindLayer;
  std::unique_ptr<XElement> layer(
      CreateElementsFromRecords(nullptr, elements, {}, images, false, false, kResultFirstElement, nullptr, nullptr));
  ASSERT_NE(layer, nullptr);
  EXPECT_TRUE(layer->IsLayer());
}

}  // namespace

// No summary is made while the elements are built: each is made when first
// asked for, once the links are resolved, and states what the element
// states made afresh: every curve kind with no second base, a second base
// that resolves, one whose number names no element and one that names the
// curve itself (a loop: no link), and the base kinds.
TEST(ElementsFromRecords, SummariesAreMadeWhenFirstAskedForOnceLinked) {
  CApplicationCore app;
  std::vector<ElementTransferRecord> records;
  auto add = [&](ElementTypeCode kind, int64_t ancestor, int64_t second) {
    ElementTransferRecord& r = records.emplace_back();
    InitElementTransferRecord(&r);
    r.TypeC = kind;
    r.itsAncestor = ElementRecordLink{nullptr, ancestor};
    r.itsAncestor2 = ElementRecordLink{nullptr, second};
    const double k = static_cast<double>(records.size());
    r.RastX = 2 + k;
    r.RastY = 1.5 + k / 4;
    r.SdvX = k / 8;
    r.SdvY = k == 7 ? 0 : -k;
    r.PovorotGrad = static_cast<int64_t>(k) % 3 == 0 ? 0 : 15 + k;
    r.OffsetBase1 = static_cast<int64_t>(k) % 2 == 0 ? 0 : 3 + k;
    r.OffsetBase1Type = static_cast<int32_t>(k) % 4;
    r.IsOffsetBase2 = 1;
    r.OffsetBase2 = k / 2;
    r.RotationGrad = 10 + k;
    r.CenterX = k;
    r.CenterY = -k;
    r.StartArc = static_cast<int64_t>(k) % 2 == 0 ? 0 : 30;
  };
  add(kKindLayer, -1, -1);
  for (ElementTypeCode kind : {kKindBaseLine, kKindBaseCircle, kKindBaseSpiral, kKindBaseSquare, kKindBaseSpline})
    add(kind, 0, -1);
  for (ElementTypeCode kind = kKindCurveSin; kind <= kKindCurveZtar; ++kind) {
    add(kind, 2, -1);
    add(kind, 2, 1);
    add(kind, 2, 999);
    add(kind, 2, static_cast<int64_t>(records.size()));
  }
  std::unique_ptr<XElement> layer(
      CreateElementsFromRecords(nullptr, records, {}, {}, false, false, kResultFirstElement, nullptr, nullptr));
  ASSERT_NE(layer, nullptr);
  std::vector<XElement*> made;
  layer->ForEachDependantThenSelf([&](XElement* x) { made.push_back(x); });
  ASSERT_EQ(made.size(), records.size());
  int32_t withSecond = 0;
  for (XElement* e : made) {
    SCOPED_TRACE(e->TypeC);
    auto text = [](const xCFStringHandler* h) {
      return h == nullptr ? std::string("(none)") : h->GetCFString().IsNull() ? "(null)" : h->GetCFString().ToUTF8();
    };
    EXPECT_TRUE(e->AreSummariesPending());
    for (const xCFStringHandler* h : {e->ShortSummary, e->LongSummary, e->ExtraSummaryA, e->ExtraSummaryB})
      EXPECT_EQ(h, nullptr);
    e->MakeSummariesIfPending();
    const std::string built = text(e->LongSummary);
    const std::string shortBuilt = text(e->ShortSummary);
    e->UpdateSummaries();
    EXPECT_EQ(built, text(e->LongSummary));
    EXPECT_EQ(shortBuilt, text(e->ShortSummary));
    if (e->itsAncestor2 != nullptr) ++withSecond;
  }
  EXPECT_EQ(withSecond, kKindCurveZtar - kKindCurveSin + 1);  // the resolving ones only
}
