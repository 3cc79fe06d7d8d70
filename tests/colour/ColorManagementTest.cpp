// Colour profiles the user chooses from, colour spaces and transforms, and
// the conversions of the colour model going through them. Expected colours
// are published sRGB / CIE values (sRGB red is L* 54.29, a* 80.81, b* 69.89
// in D50 L*a*b*), never runs of this code.
#include <gtest/gtest.h>

#include <memory>

#include "colour/ColorManagement.h"
#include "colour/ColorObj.h"
#include "colour/ColorSpaceSet.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"
#include "host/ColorProfile.h"

namespace {

// The caller owns the result. A null name leaves itsName null, which is a different state from a
// name object without text.
XColorSyncProfile* Named(const char* name) {
  auto* p = new XColorSyncProfile;
  if (name != nullptr) {
    p->itsName = new xCFStringHandler;
    p->itsName->SetCFString(name);
  }
  return p;
}

std::string NameOf(const XColorSyncProfile* p) {
  xCFStringHandler name;
  p->GetName(&name);
  return name.GetCFString().ToUTF8();
}

// A space of the generic profile of a kind.
std::unique_ptr<XColorSpace> GenericSpace(ColorSpaceKind kind) {
  // The profile ends with this function, so the space has to keep what it needs from it. The
  // result of SetFromProfile is not checked here: a test that depends on an installed profile
  // checks GetCGColorSpace itself.
  XColorSyncProfile profile;
  profile.SetGenericSpace(kind);
  auto space = std::make_unique<XColorSpace>(kind);
  space->SetFromProfile(&profile);
  return space;
}

// Restores the desktop's profile folders after a test that replaced them.
struct FolderGuard {
  // A destructor also runs when a failed ASSERT leaves the test early, so later tests do not
  // inherit the replaced folders.
  ~FolderGuard() { host::ResetProfileFolders(); }
};

}  // namespace

// Comparing plain characters would put "profile 10" before "Profile 2", as '1' is below '2', and
// "Profile 2" before "apple", as capitals come first in ASCII. The expected order needs both
// rules: 2 is below 10, and a is below p.
TEST(ColorSyncProfile, NamesSortWithDigitRunsByValueAndIgnoringCase) {
  CPtrArray<XColorSyncProfile> list;
  list.Append(Named("profile 10"));
  list.Append(Named("Profile 2"));
  list.Append(Named(nullptr));
  list.Append(Named("apple"));
  SortColorSyncProfiles(&list);
  // Items count from 1, and the profile without a name sorts to the front.
  EXPECT_EQ(list.GetItem(1)->itsName, nullptr);
  EXPECT_EQ(NameOf(list.GetItem(2)), "apple");
  EXPECT_EQ(NameOf(list.GetItem(3)), "Profile 2");
  EXPECT_EQ(NameOf(list.GetItem(4)), "profile 10");

  xCFStringHandler wanted;
  wanted.SetCFString("Profile 2");
  EXPECT_EQ(FindColorSyncProfileByName(&wanted, &list), list.GetItem(3));
  wanted.SetCFString("profile 2");
  EXPECT_EQ(FindColorSyncProfileByName(&wanted, &list), nullptr) << "names are found exactly";
  EXPECT_EQ(FindColorSyncProfileByName(&wanted, nullptr), nullptr);

  XColorSyncProfile none, emptyName;
  emptyName.itsName = new xCFStringHandler;
  // A missing name and an empty one compare as equal, while a missing name comes before a real
  // one. The sort above relies on the second for its first item.
  EXPECT_EQ(none.CompareName(&emptyName), 0);
  EXPECT_EQ(none.CompareName(list.GetItem(2)), -1);
  // Frees the profiles made by Named; pointers taken from the list are invalid from here on.
  list.DeleteAll();
}

TEST(ColorSyncProfile, GenericSpacesAndTheirNames) {
  XColorSyncProfile p;
  p.SetGenericSpace(kColorSpaceKindLab);
  EXPECT_EQ(NameOf(&p), "L*a*b* D50");
  EXPECT_EQ(p.ValidateColorSpace(), 0);
  p.SetGenericSpace(kColorSpaceKindRGB);
  EXPECT_EQ(NameOf(&p), "sRGB IEC61966-2.1");
  p.SetGenericSpace(kColorSpaceKindCMYK);
  // An assertion rather than an expectation, because the next line goes through itsColorSpace.
  ASSERT_TRUE(p.HasColorSpace()) << "the CMYK default profile of the installed packages";
  EXPECT_EQ(p.itsColorSpace->GetModel(), host::ColorSpaceModel::kCMYK);
  xCFStringHandler name;
  EXPECT_TRUE(p.GetName(&name));
  // 7 is not a kind the profile can provide. The CMYK space set before must be gone afterwards,
  // not left in place, and validation and naming then both fail.
  p.SetGenericSpace(7);
  EXPECT_FALSE(p.HasColorSpace());
  EXPECT_EQ(p.ValidateColorSpace(), -1);
  EXPECT_FALSE(p.GetName(&name));

  // Without installed profiles the generic CMYK and Gray spaces are missing.
  FolderGuard guard;
  host::SetProfileFolders({});
  p.SetGenericSpace(kColorSpaceKindGray);
  EXPECT_FALSE(p.HasColorSpace());
}

TEST(ColorSpace, TakingProfilesKeepsTheKind) {
  XColorSyncProfile empty;
  XColorSpace space(kColorSpaceKindCMYK);
  // An empty profile is refused, yet the space still knows that it is meant for CMYK, so a kind
  // does not imply a usable space.
  EXPECT_EQ(space.SetFromProfile(&empty), -1);
  EXPECT_EQ(space.GetCGColorSpace(), nullptr);
  EXPECT_EQ(space.itsKind, kColorSpaceKindCMYK);
  EXPECT_EQ(space.CreateColorSyncProfile(), nullptr);

  auto rgb = GenericSpace(kColorSpaceKindRGB);
  ASSERT_NE(rgb->GetCGColorSpace(), nullptr);
  // Starts as Gray so that the RGB kind below can only come from CopyFrom, which takes over the
  // kind where SetFromProfile keeps it.
  XColorSpace copy(kColorSpaceKindGray);
  copy.CopyFrom(rgb.get());
  EXPECT_EQ(copy.itsKind, kColorSpaceKindRGB);
  // Compares the spaces by value, so the copy may hold an object of its own.
  EXPECT_EQ(*copy.GetCGColorSpace(), *rgb->GetCGColorSpace());
  EXPECT_EQ(copy.CreateColorSyncProfile(), host::ColorProfile::SRGB());
}

TEST(ColorSpace, ConvertingAColourBetweenSpaces) {
  auto rgb = GenericSpace(kColorSpaceKindRGB);
  auto lab = GenericSpace(kColorSpaceKindLab);
  XColorSpace empty(kColorSpaceKindLab);

  xColorObj red;
  red.SetRGB(1, "Red", nullptr, 1, 0, 0);
  // SetRGB sets the tint to 1, so 0.5 shows whether the conversion keeps the tint or sets it anew.
  red.itsTint = 0.5;
  EXPECT_EQ(rgb->ConvertColorToSpace(&red, lab.get()), 0);
  EXPECT_EQ(red.GetModel(), kColorModelLab);
  EXPECT_NEAR(red.itsComponents[0], 54.29, 0.3);
  EXPECT_NEAR(red.itsComponents[1], 80.81, 0.5);
  EXPECT_NEAR(red.itsComponents[2], 69.89, 0.5);
  EXPECT_EQ(red.itsIsSpot, 1) << "spot flag, tint and names stay";
  EXPECT_EQ(red.itsTint, 0.5);

  // Taken after the successful conversion, so it holds the Lab colour that the failing calls must
  // leave alone.
  xColorObj before(red);
  EXPECT_EQ(rgb->ConvertColorToSpace(&red, &empty), -1);
  EXPECT_EQ(empty.ConvertColorToSpace(&red, rgb.get()), -1);
  EXPECT_EQ(rgb->ConvertColorToSpace(nullptr, lab.get()), -1);
  EXPECT_TRUE(red.IsEqual(&before, true)) << "a failed conversion leaves the colour";
}

TEST(ColorSyncTransform, ReleasedAndIncompleteTransformsAreNotValid) {
  auto rgb = GenericSpace(kColorSpaceKindRGB);
  auto lab = GenericSpace(kColorSpaceKindLab);
  XColorSyncTransform t(rgb.get(), lab.get(), 0, false);
  EXPECT_TRUE(t.IsValid());
  EXPECT_EQ(t.itsSourceKind, kColorSpaceKindRGB);
  EXPECT_EQ(t.itsTargetKind, kColorSpaceKindLab);

  // Null spaces are accepted and give a transform that is not valid, which CopyFrom can still
  // fill.
  XColorSyncTransform copy(nullptr, nullptr, 0, false);
  EXPECT_FALSE(copy.IsValid());
  copy.CopyFrom(&t);
  EXPECT_TRUE(copy.IsValid());
  EXPECT_EQ(copy.itsColorConverter, t.itsColorConverter) << "copies share the converters";

  // Release also resets the kinds to -1, so a released transform differs from one that never had
  // its profiles: that one keeps its kinds, as the last check shows.
  t.Release();
  EXPECT_FALSE(t.IsValid());
  EXPECT_EQ(t.itsSourceKind, -1);
  EXPECT_EQ(t.itsTargetKind, -1);
  xColorObj c;
  EXPECT_EQ(t.ConvertColor(&c), -1);

  XColorSpace noSpace(kColorSpaceKindCMYK);
  XColorSyncTransform missing(&noSpace, rgb.get(), 0, false);
  EXPECT_FALSE(missing.IsValid());
  EXPECT_EQ(missing.itsSourceKind, kColorSpaceKindCMYK) << "the kinds are taken before the profiles";
}

TEST(ColorSyncTransform, SingleColoursAreEncodedIn16Bits) {
  auto rgb = GenericSpace(kColorSpaceKindRGB);
  auto lab = GenericSpace(kColorSpaceKindLab);
  XColorSyncTransform labToRGB(lab.get(), rgb.get(), 3, false);
  XColorSyncTransform rgbToLab(rgb.get(), lab.get(), 3, false);
  ASSERT_TRUE(labToRGB.IsValid());

  // L* -5 is encoded as 0: the result is the black of L* 0.
  xColorObj dark;
  dark.SetLab(0, nullptr, nullptr, -5, 0, 0);
  // A marker value: RGB has three components, so the conversion must not write the fourth.
  dark.itsComponents[3] = 0.25;
  ASSERT_EQ(labToRGB.ConvertColor(&dark), 0);
  EXPECT_EQ(dark.GetModel(), kColorModelRGB);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(dark.itsComponents[i], 0, 1e-3);
  EXPECT_EQ(dark.itsComponents[3], 0.25) << "the fourth component of RGB stays";

  xColorObj white;
  white.SetLab(0, nullptr, nullptr, 100, 0, 0);
  labToRGB.ConvertColor(&white);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(white.itsComponents[i], 1, 2e-3);

  // RGB above 1 is encoded as 1 and never wraps around.
  xColorObj bright, plain;
  // On a scale up to 65535, 1.7 would be about 111409 and wrap around to 45873, a red of about
  // 0.7. Limited to 1 it gives the same code as the plain red, which is why the loop below can ask
  // for exact equality.
  bright.SetRGB(0, nullptr, nullptr, 1.7, 0, 0);
  plain.SetRGB(0, nullptr, nullptr, 1, 0, 0);
  rgbToLab.ConvertColor(&bright);
  rgbToLab.ConvertColor(&plain);
  EXPECT_EQ(bright.GetModel(), kColorModelLab);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(bright.itsComponents[i], plain.itsComponents[i]);
  EXPECT_NEAR(plain.itsComponents[0], 54.29, 0.3);
  EXPECT_NEAR(plain.itsComponents[1], 80.81, 0.5);
  EXPECT_NEAR(plain.itsComponents[2], 69.89, 0.5);
}

TEST(ColorSyncTransform, PixelBuffersInTheEightBitFormats) {
  auto cmyk = GenericSpace(kColorSpaceKindCMYK);
  auto rgb = GenericSpace(kColorSpaceKindRGB);
  ASSERT_NE(cmyk->GetCGColorSpace(), nullptr);
  XColorSyncTransform t(cmyk.get(), rgb.get(), 0, false);
  ASSERT_TRUE(t.IsValid());
  // Two rows of two CMYK pixels: paper, full black; full cyan, paper.
  const uint8_t in[16] = {0, 0, 0, 0, 0, 0, 0, 255, 255, 0, 0, 0, 0, 0, 0, 0};
  // Four pixels of 4 bytes each; a row of two takes 8 bytes, the last argument of ConvertPixels.
  uint8_t out[16] = {};
  ASSERT_EQ(t.ConvertPixels(in, out, 2, 2, 8), 0);
  // XRGB: byte 0 skipped, then red, green, blue.
  for (int i = 1; i < 4; ++i) EXPECT_GT(out[i], 230) << "paper is near white";
  // The second pixel is bytes 4 to 7, with byte 4 skipped. The cyan pixel opens the second row at
  // byte 8, so its red, green and blue are bytes 9, 10 and 11.
  for (int i = 5; i < 8; ++i) EXPECT_LT(out[i], 80) << "full black is dark";
  EXPECT_LT(out[9], out[10]) << "cyan has less red than green";
  EXPECT_LT(out[9], out[11]);

  EXPECT_EQ(t.ConvertPixels(nullptr, out, 2, 2, 8), -1);
  EXPECT_EQ(t.ConvertPixels(in, out, 0, 2, 8), -1);
  // Two pixels of 4 bytes need 8, so 7 is one byte short.
  EXPECT_EQ(t.ConvertPixels(in, out, 2, 2, 7), -1) << "rows must hold their pixels";
}

TEST(ColorSpaceSetConversions, ManagedStepsFallBackWhenTransformOrSpaceIsMissing) {
  auto rgb = GenericSpace(kColorSpaceKindRGB);
  auto lab = GenericSpace(kColorSpaceKindLab);
  // Has a kind but no profile, so the transform built on it is not valid and the direct conversion
  // fails too.
  XColorSpace emptyCMYK(kColorSpaceKindCMYK);
  XColorSyncTransform rgbToLab(rgb.get(), lab.get(), 0, false);
  XColorSyncTransform rgbToCMYK(rgb.get(), &emptyCMYK, 0, false);

  xColorObj c;
  c.SetRGB(0, nullptr, nullptr, 1, 0, 0);
  // False tells the caller that nothing was converted and that it has to use another way; the
  // colour is still RGB after all three failures.
  EXPECT_FALSE(ConvertColorWithTransform(nullptr, &c));
  EXPECT_FALSE(ConvertColorWithTransform(&rgbToCMYK, &c));
  EXPECT_FALSE(ConvertColorBetweenSpaces(rgb.get(), &emptyCMYK, &c));
  EXPECT_EQ(c.GetModel(), kColorModelRGB);
  EXPECT_TRUE(ConvertColorWithTransform(&rgbToLab, &c));
  EXPECT_EQ(c.GetModel(), kColorModelLab);
  // The transform left the colour in Lab. Without setting it back to RGB, the last check would
  // pass even if ConvertColorBetweenSpaces changed nothing.
  c.SetRGB(0, nullptr, nullptr, 1, 0, 0);
  EXPECT_TRUE(ConvertColorBetweenSpaces(rgb.get(), lab.get(), &c));
  EXPECT_EQ(c.GetModel(), kColorModelLab);
}
