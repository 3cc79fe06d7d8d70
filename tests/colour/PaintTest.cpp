// Paints: one of a colour or a gradient, their names and labels, lists of
// paints, and dragging a paint inside the program.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "colour/Gradient.h"
#include "colour/Paint.h"
#include "foundation/AppCore.h"
#include "foundation/AppServices.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"

namespace {

std::string Text(const xCFStringHandler& h) { return h.GetCFString().ToUTF8(); }

xCFStringHandler Name(const char* utf8) {
  xCFStringHandler h;
  h.SetCFString(host::UnicodeString::FromUTF8(utf8));
  return h;
}

std::string Res(int32_t list, int32_t item) {
  xCFStringHandler h;
  gApplicationCore->LoadResString(&h, list, item);
  return Text(h);
}

void ColourPaint(xGradient_or_xColor* paint, const char* swatch, double k) {
  xColorObj color;
  color.SetCMYK(0, nullptr, nullptr, 0, 0, 0, k);
  if (swatch != nullptr) color.SetSwatchNameC(swatch);
  paint->SetColor(&color);
}

void GradientPaint(xGradient_or_xColor* paint, const char* name) {
  xGradientObj gradient;
  gradient.SetDefaultFromColor(nullptr, false);
  if (name != nullptr) gradient.itsName = new xCFStringHandler(Name(name));
  paint->SetGradient(&gradient);
}

std::string LabelOf(const xGradient_or_xColor& paint, bool useDefault) {
  xCFStringHandler out = Name("stale");
  paint.GetLabel(&out, useDefault);
  return Text(out);
}

}  // namespace

TEST(Paint, HoldsExactlyOneOfColourAndGradient) {
  xGradient_or_xColor empty, other;
  EXPECT_TRUE(empty.IsEqual(&other, true));
  xGradient_or_xColor colour;
  ColourPaint(&colour, "Black", 1);
  EXPECT_FALSE(empty.IsEqual(&colour, false));
  EXPECT_FALSE(colour.IsEqual(&empty, false));
  EXPECT_FALSE(colour.IsEqual(nullptr, false));

  GradientPaint(&colour, "Ramp");  // a gradient replaces the colour
  EXPECT_EQ(colour.itsColor, nullptr);
  ASSERT_NE(colour.itsGradient, nullptr);
  EXPECT_TRUE(colour.itsGradient->itsStops->IsThreadSafe());  // stored locked
  EXPECT_EQ(colour.GetGradientPlacement(), 2);
  colour.itsGradient->itsIsPageRelative = 1;
  EXPECT_EQ(colour.GetGradientPlacement(), 1);
  EXPECT_EQ(colour.GetIconID(), 6118);

  colour.SetStandardColor(kPresetCMYKBlack);  // and a colour the gradient
  EXPECT_EQ(colour.itsGradient, nullptr);
  EXPECT_TRUE(colour.IsProcessColor());
  EXPECT_EQ(colour.GetIconID(), 6101);
  double L = -1, a = -1, b = -1;
  EXPECT_TRUE(colour.GetColorLab(&L, &a, &b));
  EXPECT_FALSE(empty.GetColorLab(&L, &a, &b));
  EXPECT_EQ(empty.GetIconID(), 0);

  xGradient_or_xColor copy(&colour, true);
  EXPECT_TRUE(copy.IsEqual(&colour, true));
  copy.CopyFrom(&empty, true);
  EXPECT_FALSE(copy.IsColor());
  copy.SetColor(nullptr);
  EXPECT_TRUE(copy.IsEqual(&empty, true));

  // A gradient made from the paint's own colour.
  xGradient_or_xColor fromOwn;
  ColourPaint(&fromOwn, "Grey", 0.5);
  fromOwn.ResetGradient(fromOwn.itsColor, false);
  EXPECT_EQ(fromOwn.itsColor, nullptr);
  ASSERT_EQ(fromOwn.itsGradient->GetStopCount(), 2);
  EXPECT_EQ(fromOwn.itsGradient->GetStop(1)->itsComponents[3], 0.5);
}

// A paint's colour and the colour's names live inside the paint; a colour
// made elsewhere is owned as before. ASan sees a room deleted or a name
// left behind.
TEST(Paint, ColourAndItsNamesLiveInsideThePaint) {
  xColorObj spot;
  spot.SetCMYK(1, "Gold", nullptr, 0, 0.2, 0.9, 0.1);
  spot.SetSwatchNameC("Gold swatch");
  spot.itsTint = 0.4;

  xGradient_or_xColor paint;
  paint.SetColor(&spot);
  ASSERT_EQ(paint.itsColor, &paint.itsColorRoom);
  EXPECT_EQ(paint.itsColor->itsSpotName, &paint.itsColorRoom.itsSpotNameRoom);
  EXPECT_EQ(paint.itsColor->itsSwatchName, &paint.itsColorRoom.itsSwatchNameRoom);
  EXPECT_TRUE(paint.itsColor->IsEqual(&spot, true));
  EXPECT_EQ(Text(*paint.itsColor->itsSpotName), "Gold");

  // An empty name goes; the next one comes back into the room.
  paint.itsColor->SetSwatchName(nullptr);
  EXPECT_EQ(paint.itsColor->itsSwatchName, nullptr);
  EXPECT_TRUE(paint.itsColorRoom.itsSwatchNameRoom.IsEmpty());
  paint.itsColor->SetSwatchNameC("Again");
  EXPECT_EQ(Text(*paint.itsColor->itsSwatchName), "Again");

  // A copy holds its own colour and names: changing one leaves the other.
  xGradient_or_xColor copy(&paint, false);
  EXPECT_EQ(copy.itsColor, &copy.itsColorRoom);
  EXPECT_TRUE(copy.IsEqual(&paint, true));
  copy.itsColor->SetSwatchNameC("Changed");
  copy.itsColor->itsTint = 0.5;
  EXPECT_EQ(Text(*paint.itsColor->itsSwatchName), "Again");
  EXPECT_EQ(paint.itsColor->itsTint, 0.4);

  // A gradient empties the room (no names kept); a colour comes back into it
  // equal to a colour copied into a new paint.
  GradientPaint(&paint, "Ramp");
  EXPECT_EQ(paint.itsColor, nullptr);
  EXPECT_EQ(paint.itsColorRoom.itsSpotName, nullptr);
  EXPECT_EQ(paint.itsColorRoom.itsSwatchName, nullptr);
  paint.CopyFrom(&copy, false);
  EXPECT_EQ(paint.itsColor, &paint.itsColorRoom);
  EXPECT_EQ(paint.itsGradient, nullptr);
  EXPECT_TRUE(paint.IsEqual(&copy, true));

  // A colour made elsewhere is owned: replaced in place, deleted when it goes.
  xGradient_or_xColor owning;
  owning.itsColor = new xColorObj(spot);
  xColorObj* made = owning.itsColor;
  owning.SetStandardColor(kPresetRGBWhite);
  EXPECT_EQ(owning.itsColor, made);
  owning.CopyFrom(&copy, false);
  EXPECT_EQ(owning.itsColor, made);
  EXPECT_TRUE(owning.IsEqual(&copy, true));
  owning.DisposeColor();  // deletes it
  EXPECT_EQ(owning.itsColor, nullptr);
  owning.itsColor = new xColorObj(spot);  // and the destructor deletes this one
  paint.DisposeColor();
  EXPECT_EQ(paint.itsColor, nullptr);
  EXPECT_FALSE(paint.IsColor());
}

TEST(Paint, NamesAndLabels) {
  CApplicationCore app;
  xGradient_or_xColor paint;
  ColourPaint(&paint, "Deep Ocean Blue", 1);
  xCFStringHandler probe = Name("ocean"), empty;
  EXPECT_TRUE(paint.HasName(&probe));  // anywhere, any case
  EXPECT_FALSE(paint.HasName(&empty));
  EXPECT_EQ(LabelOf(paint, true), "Deep Ocean Blue");

  // A spot at part tint without a swatch name is listed as an unnamed colour.
  xColorObj spot;
  spot.SetCMYK(1, "Ink", nullptr, 0, 1, 0, 0);
  spot.itsTint = 0.5;
  spot.SetSwatchName(nullptr);
  paint.SetColor(&spot);
  EXPECT_FALSE(paint.HasName(&probe));
  EXPECT_EQ(LabelOf(paint, true), Res(5001, 27));
  EXPECT_EQ(LabelOf(paint, false), "");
  xCFStringHandler out;
  paint.GetSwatchOrSpotName(&out);
  EXPECT_EQ(Text(out), "Ink");
  paint.GetLabelOrDescription(&out, true);
  xCFStringHandler description;
  spot.GetDescription(&description, false, true);
  EXPECT_EQ(Text(out), Text(description));
  paint.itsColor->itsTint = 1;
  EXPECT_EQ(LabelOf(paint, true), "Ink");

  // Naming a colour paint names its swatch; EnsureName describes an unnamed one.
  xGradient_or_xColor process;
  ColourPaint(&process, nullptr, 0.25);
  process.EnsureName();
  process.itsColor->GetDescription(&description, false, false);
  process.GetName(&out);
  EXPECT_EQ(Text(out), Text(description));

  // Gradients: their own name, or the unnamed-gradient label.
  xGradient_or_xColor gradient;
  GradientPaint(&gradient, nullptr);
  EXPECT_EQ(LabelOf(gradient, false), Res(5002, 24));
  xCFStringHandler none;
  none.SetEmptyString();
  gradient.SetName(&none);  // a gradient keeps even an empty name
  ASSERT_NE(gradient.itsGradient->itsName, nullptr);
  gradient.EnsureName();
  gradient.GetName(&out);
  EXPECT_EQ(Text(out), Res(5002, 21));
  xCFStringHandler ramp = Name("Ramp");
  gradient.SetName(&ramp);
  EXPECT_EQ(LabelOf(gradient, true), "Ramp");
}

TEST(Paint, ListsOfPaints) {
  CPtrArray<xGradient_or_xColor> list;
  xGradient_or_xColor black, grey;
  ColourPaint(&black, "Black", 1);
  ColourPaint(&grey, "Grey", 0.5);

  xGradient_or_xColor* entry = AddPaintCopyToList(&black, &list, 1);
  ASSERT_EQ(list.GetCount(), 1);
  EXPECT_EQ(AddPaintCopyToList(&black, &list, 1), entry);  // found, not added
  EXPECT_EQ(list.GetCount(), 1);
  EXPECT_EQ(AddPaintCopyToList(&grey, &list, 0), nullptr);  // mode 0 only looks
  EXPECT_EQ(list.GetCount(), 1);
  EXPECT_NE(AddPaintCopyToList(&black, &list, -1), entry);  // mode -1 always adds
  EXPECT_EQ(list.GetCount(), 2);
  EXPECT_EQ(AddPaintCopyToList(nullptr, &list, 1), nullptr);

  CPtrArray<xGradient_or_xColor> merged;
  MergePaintLists(&merged, &list, 1);
  EXPECT_EQ(merged.GetCount(), 1);  // the two equal entries merge into one
  CopyPaintList(&merged, &list);
  EXPECT_EQ(merged.GetCount(), 2);
  CopyPaintList(&merged, &merged);  // onto itself: kept, not emptied
  EXPECT_EQ(merged.GetCount(), 2);

  xCFStringHandler name = Name("Black");
  EXPECT_EQ(FindPaintByName(&name, &list, nullptr), list.GetItem(1));
  EXPECT_EQ(FindPaintByName(&name, &list, list.GetItem(1)), list.GetItem(2));
  EXPECT_EQ(FindPaintByName(&name, &list, list.GetItem(2)), nullptr);  // last entry as start
  EXPECT_EQ(FindPaintByName(&name, &list, &grey), nullptr);           // start not in the list
  list.DeleteAll();
  merged.DeleteAll();
}

TEST(Paint, DragRecordsAreHonouredOnlyForTokensWeHandedOut) {
  xGradient_or_xColor paint;
  ColourPaint(&paint, "Dragged", 0.3);
  PaintDragRecord record;
  SetPaintDragRecord(&record, &paint);
  EXPECT_EQ(record.processID, GetOwnProcessID());
  EXPECT_NE(record.token, 0u);
  const xGradient_or_xColor* dragged = GetDraggedPaint(&record);
  ASSERT_NE(dragged, nullptr);
  EXPECT_TRUE(dragged->IsEqual(&paint, true));
  EXPECT_NE(dragged, &paint);  // a copy: the dragging widget may go away
  EXPECT_TRUE(IsDraggedPaintFrom(&record, &paint));

  // A forged record with our process id and a made-up token, or with the
  // address of a paint in place of a token, is refused.
  PaintDragRecord forged = record;
  forged.token ^= 0x5a5a5a5a5a5a5a5aULL;
  EXPECT_EQ(GetDraggedPaint(&forged), nullptr);
  forged.token = reinterpret_cast<uintptr_t>(&paint);
  EXPECT_EQ(GetDraggedPaint(&forged), nullptr);
  // Another process's record is refused even with a live token.
  PaintDragRecord foreign = record;
  foreign.processID = record.processID + 1;
  EXPECT_EQ(GetDraggedPaint(&foreign), nullptr);

  PaintDragRecord init;
  InitPaintDragRecord(&init);
  EXPECT_EQ(init.token, 0u);
  EXPECT_EQ(GetDraggedPaint(&init), nullptr);
  EXPECT_EQ(GetDraggedPaint(nullptr), nullptr);

  ForgetDraggedPaint(&record);
  EXPECT_EQ(GetDraggedPaint(&record), nullptr);
}

// The bytes of a drag item: only exactly one record's length is read.
TEST(Paint, DraggedPaintIsReadFromBytesOfExactlyOneRecord) {
  xGradient_or_xColor paint;
  ColourPaint(&paint, "Bytes", 0.6);
  PaintDragRecord record;
  SetPaintDragRecord(&record, &paint);
  std::vector<uint8_t> bytes(sizeof record + 1, 0);
  std::memcpy(bytes.data(), &record, sizeof record);
  PaintDragRecord read{};
  const xGradient_or_xColor* got = ReadDraggedPaint(bytes.data(), sizeof record, &read);
  ASSERT_NE(got, nullptr);
  EXPECT_TRUE(got->IsEqual(&paint, true));
  EXPECT_TRUE(IsDraggedPaintFrom(&read, &paint)) << "the record read is handed back";
  const struct {
    const void* bytes;
    size_t length;
  } refused[] = {{bytes.data(), sizeof record - 1}, {bytes.data(), sizeof record + 1}, {bytes.data(), 0},
                 {nullptr, sizeof record}};
  for (const auto& c : refused) {
    read.token = 1;
    EXPECT_EQ(ReadDraggedPaint(c.bytes, c.length, &read), nullptr) << c.length;
    EXPECT_EQ(read.token, 0u) << "a wrong size reads no record";
  }
  ForgetDraggedPaint(&record);
  EXPECT_EQ(ReadDraggedPaint(bytes.data(), sizeof record), nullptr) << "withdrawn";
}
