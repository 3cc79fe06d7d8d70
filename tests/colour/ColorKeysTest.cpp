// The key lines of a colour behind a block's prefix.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "colour/ColorKeys.h"
#include "colour/ColorObj.h"
#include "foundation/FileReader.h"
#include "foundation/MemBlock.h"
#include "foundation/StringHandler.h"

namespace {

std::string Write(const xColorObj& colour, const xColorObj* reference, int32_t mode = kSpotNameBothForms) {
  SizedBlock block = nullptr;
  std::string text;
  {
    XFileReader w;
    w.AttachHandle(&block);
    WriteColorKeys(&w, "%FillColor", &colour, reference, mode);
    w.Truncate();
    if (block != nullptr) text.assign(static_cast<const char*>(block), static_cast<size_t>(GetBlockSize(block)));
  }
  DisposeBlock(block);
  return text;
}

// Reads every token of the text as a key of the prefix into the colour;
// answers the tokens that were not colour keys. (A value that ends the data
// without a line end after it is not read: the texts end in CR.)
std::string ReadAll(const std::string& text, const char* prefix, xColorObj* colour) {
  SizedBlock block = NewBlock(static_cast<int64_t>(text.size()));
  std::memcpy(block, text.data(), text.size());
  std::string others;
  {
    XFileReader r;
    r.AttachHandle(&block);
    r.StartRead(0, 0, -1);
    char token[XFileReader::kTokenLimit + 1];
    while (r.ReadToken(token, 0) == 0) {
      if (!ReadColorKey(&r, prefix, token, colour)) others += std::string(token) + " ";
    }
  }
  DisposeBlock(block);
  return others;
}

std::string Name(const xCFStringHandler* name) { return name != nullptr ? name->GetCFString().ToUTF8() : "-"; }

TEST(ColorKeysTest, OnlyTheLinesThatDifferFromTheReference) {
  xColorObj black;
  black.SetCMYK(0, nullptr, nullptr, 0, 0, 0, 1);
  const xColorObj reference;  // the default colour: Gray, all 0, tint 0
  EXPECT_EQ(Write(black, &reference), "\r%FillColor_System: 0\r%FillColor_K: 1\r%FillColor_T: 1");
  EXPECT_EQ(Write(reference, &reference), "");
  // Without a reference every numeric line is written.
  EXPECT_EQ(Write(reference, nullptr),
            "\r%FillColor_System: 2\r%FillColor_IsSpot: 0\r%FillColor_R: 0\r%FillColor_G: 0\r%FillColor_B: 0"
            "\r%FillColor_K: 0\r%FillColor_T: 0");
  // A NaN always differs, even from a NaN.
  xColorObj nan;
  nan.itsComponents[1] = std::nan("");
  xColorObj nanReference;
  nanReference.itsComponents[1] = std::nan("");
  EXPECT_NE(Write(nan, &nanReference).find("_G:"), std::string::npos);
}

TEST(ColorKeysTest, NamesAreWrittenWhateverTheReferenceAndReadBack) {
  xCFStringHandler green;
  green.SetCFString(host::UnicodeString::FromUTF8("Grün"));
  xColorObj spot;
  spot.SetCMYK(1, nullptr, &green, 0.5, 0, 1, 0);  // spot and swatch name
  const xColorObj reference;
  EXPECT_EQ(Write(spot, &spot),
            "\r%FillColor_spotName: (Gr\\303\\274n)\r%FillColor_spotNameUnicode: 4 <0047007200FC006E>"
            "\r%FillColor_swatchName: (Gr\\303\\274n)\r%FillColor_swatchNameUnicode: 4 <0047007200FC006E>");
  EXPECT_EQ(Write(spot, &spot, kSpotNamePlainOnly).find("_spotNameUnicode:"), std::string::npos);
  EXPECT_EQ(Write(spot, &spot, kSpotNameUnicodeOnly).find("_spotName: "), std::string::npos);

  xColorObj read;
  EXPECT_EQ(ReadAll(Write(spot, &reference), "%FillColor", &read), "");
  EXPECT_TRUE(read.IsEqual(&spot, true));
  EXPECT_EQ(Name(read.itsSpotName), "Grün");
}

TEST(ColorKeysTest, ReadingByPrefixAndEnding) {
  xColorObj colour;
  colour.SetSwatchNameC("Old");
  const std::string others = ReadAll(
      "%PageColor_R: 4 %FillColor_Q: 7 %FillColor_G: 0.25 %FillColor_IsSpot: 1 %FillColor_spotName: (Plain)"
      " %FillColor_spotNameUnicode: 2 <00550056> %FillColor_swatchName: ()\r",
      "%FillColor", &colour);
  // Another prefix and an unknown ending are no keys: their values are then
  // met as tokens of their own.
  EXPECT_EQ(others, "%PageColor_R: 4 %FillColor_Q: 7 ");
  EXPECT_EQ(colour.itsComponents[0], 0);
  EXPECT_EQ(colour.itsComponents[1], 0.25);
  EXPECT_EQ(colour.itsIsSpot, 1);
  EXPECT_EQ(Name(colour.itsSpotName), "UV");  // the later Unicode line wins
  EXPECT_EQ(colour.itsSwatchName, nullptr);    // an empty name clears it

  // Without a prefix any token is tried; without a colour the value is read
  // and dropped.
  xColorObj any;
  EXPECT_EQ(ReadAll("%PageColor_T: 0.5\r", nullptr, &any), "");
  EXPECT_EQ(any.itsTint, 0.5);
  EXPECT_EQ(ReadAll("%FillColor_K: 3 %FillColor_spotName: (x y)\r", "%FillColor", nullptr), "");
}

}  // namespace
