// The application's colour management: profile lists, working spaces and
// the sixteen transforms, and the colour model's conversions through them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "colour/ColorManagement.h"
#include "colour/ColorObj.h"
#include "colour/ColorSpaceSet.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"
#include "host/ColorProfile.h"
#include "tests/framework/AppFixture.h"
#include "tests/support/TempDir.h"

namespace {

class ColorManagementTest : public AppTest {
 protected:
  // The profile folders are set for the whole process, so they are put back after every test;
  // otherwise the next test would search a temporary folder that no longer exists. The application
  // is taken down first.
  void TearDown() override {
    AppTest::TearDown();
    host::ResetProfileFolders();
  }

  // A null transform counts as not valid, so a missing one lowers the number instead of crashing
  // the test.
  int CountValidTransforms() const {
    int n = 0;
    for (XColorSyncTransform* t : app->GetColorSpaceSet()->transforms) n += t != nullptr && t->IsValid();
    return n;
  }
};

// Binary mode keeps the profile bytes unchanged. The stream closes on return, so the file is
// complete before the application searches the folder.
void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::string Utf8(const xCFStringHandler* s) { return s != nullptr ? s->GetCFString().ToUTF8() : "<null>"; }

}  // namespace

TEST_F(ColorManagementTest, WithTheFourProfilesEveryTransformIsValid) {
  app->InitColorManagement();
  // The set is also published globally, because colour objects convert without being handed an
  // application or a set.
  EXPECT_EQ(GetAppColorSpaceSet(), app->GetColorSpaceSet());
  // Each of the four colour models converts to the other three and to the display: 4 × 5 pairs
  // less the 4 from a model to itself make 16.
  EXPECT_EQ(CountValidTransforms(), 16);
  for (XColorSpace* space : app->GetColorSpaceSet()->spaces) ASSERT_NE(space->GetCGColorSpace(), nullptr);
  EXPECT_EQ(app->GetColorSpaceSet()->spaces[kColorSpaceDisplay]->itsKind, kColorSpaceKindRGB);

  // CMYK paper shows near white, full black dark.
  xColorObj paper, black;
  paper.SetCMYK(0, nullptr, nullptr, 0, 0, 0, 0);
  black.SetCMYK(0, nullptr, nullptr, 0, 0, 0, 1);
  double r, g, b;
  paper.GetRGB(&r, &g, &b);
  // The bounds are loose because the result depends on the CMYK profile. The plain formulas would
  // give exactly 1 for paper and 0 for black.
  EXPECT_GT(r, 0.9);
  EXPECT_GT(g, 0.9);
  EXPECT_GT(b, 0.9);
  black.GetRGB(&r, &g, &b);
  EXPECT_LT(r, 0.3);
  EXPECT_LT(g, 0.3);
  EXPECT_LT(b, 0.3);
  black.GetScreenRGB(&r, &g, &b, false);
  EXPECT_LT(r, 0.3);

  // The chosen names become the generic profiles' names on a first start.
  XColorSyncProfile genericRGB;
  genericRGB.SetGenericSpace(kColorSpaceKindRGB);
  xCFStringHandler name;
  genericRGB.GetName(&name);
  // The expected name is read from the generic profile itself, so the check does not depend on its
  // wording.
  EXPECT_TRUE(app->GetChosenProfileName(2)->IsEqualTo(&name));
  EXPECT_FALSE(app->GetChosenProfileName(1)->IsEmpty());

  // Released without deleting: the objects stay, nothing converts; a new
  // set-up rebuilds them in place.
  XColorSyncTransform* first = app->GetColorSpaceSet()->transforms[0];
  // The argument false keeps the transform objects alive, so pointers to them, such as the one
  // taken above, stay usable through the rebuild.
  app->ReleaseColorTransforms(false);
  EXPECT_EQ(CountValidTransforms(), 0);
  xColorObj rgb;
  rgb.SetRGB(0, nullptr, nullptr, 0.2, 0.4, 0.6);
  // The three variables now receive cyan, magenta and yellow. Null is accepted for a component the
  // caller does not want, here black. Cyan is 1 - 0.2 = 0.8.
  rgb.GetCMYK(&r, &g, &b, nullptr);
  EXPECT_NEAR(r, 0.8, 1e-12) << "the formula, as without profiles";
  app->SetUpColorTransforms();
  EXPECT_EQ(app->GetColorSpaceSet()->transforms[0], first);
  EXPECT_EQ(CountValidTransforms(), 16);

  app->ShutDown(false);
  // Shut-down withdraws the global pointer too, so colour code must allow for there being no set.
  EXPECT_EQ(GetAppColorSpaceSet(), nullptr);
}

TEST_F(ColorManagementTest, WithoutCMYKAndGrayProfilesTheFormulasHold) {
  testsupport::TempDir empty;
  // The empty folder has to be set before colour management starts, since the profile lists are
  // filled from it then.
  host::SetProfileFolders({empty.Str()});
  app->InitColorManagement();
  const ColorSpaceSet* set = app->GetColorSpaceSet();
  EXPECT_EQ(set->spaces[kColorModelCMYK]->GetCGColorSpace(), nullptr);
  EXPECT_EQ(set->spaces[kColorModelGray]->GetCGColorSpace(), nullptr);
  // Every transform from or to CMYK or Gray is not valid; RGB, L*a*b* and
  // the display have their built-in profiles.
  for (int from = kColorModelCMYK; from <= kColorModelLab; ++from)
    for (int to = kColorModelCMYK; to <= kColorSpaceDisplay; ++to) {
      // The set holds no transform from a model to itself.
      if (from == to) continue;
      const XColorSyncTransform* t = set->GetTransform(from, to);
      // A transform without its profiles still exists as an object, so users test IsValid and not
      // just for null.
      ASSERT_NE(t, nullptr);
      const bool involved = from == kColorModelCMYK || from == kColorModelGray || to == kColorModelCMYK ||
                            to == kColorModelGray;
      // Four of the sixteen remain valid here: RGB to L*a*b*, RGB to the display, L*a*b* to RGB
      // and L*a*b* to the display.
      EXPECT_EQ(t->IsValid(), !involved) << from << " to " << to;
    }

  xColorObj c;
  c.SetRGB(0, nullptr, nullptr, 0.2, 0.4, 0.6);
  double v[4];
  c.GetCMYK(&v[0], &v[1], &v[2], &v[3]);
  // Each ink is 1 minus its opposite channel: 0.8, 0.6 and 0.4. No black is drawn out of the three
  // inks, so the fourth value stays 0 and not their common 0.4.
  EXPECT_NEAR(v[0], 0.8, 1e-12);
  EXPECT_NEAR(v[1], 0.6, 1e-12);
  EXPECT_NEAR(v[2], 0.4, 1e-12);
  EXPECT_NEAR(v[3], 0, 1e-12);
  c.SetCMYK(0, nullptr, nullptr, 0.5, 0, 0, 0.7);
  c.GetRGB(&v[0], &v[1], &v[2]);
  // Each channel is 1 minus its ink minus black, held at 0 from below. Red is 1 - 0.5 - 0.7 = -0.2
  // and becomes 0; green and blue are 1 - 0.7 = 0.3.
  EXPECT_NEAR(v[0], 0, 1e-12);
  EXPECT_NEAR(v[1], 0.3, 1e-12);
  EXPECT_NEAR(v[2], 0.3, 1e-12);
  c.SetCMYK(0, nullptr, nullptr, 0, 0, 0, 0);
  c.GetGray(&v[0]);
  // Gray counts light and not ink, so bare paper gives 1.
  EXPECT_NEAR(v[0], 1, 1e-12);
  c.SetGray(0, nullptr, nullptr, 0.25);
  c.GetScreenRGB(&v[0], &v[1], &v[2], false);
  // Gray goes to the screen channels unchanged when no profile takes part.
  EXPECT_NEAR(v[0], 0.25, 1e-12);
  EXPECT_NEAR(v[2], 0.25, 1e-12);
}

TEST_F(ColorManagementTest, ProfileListsAndTheChosenProfile) {
  testsupport::TempDir dir;
  // Two files with one name give one entry; a Gray profile of our own.
  WriteFile(dir / "a.icc", host::ColorProfile::SRGB()->GetICCData());
  WriteFile(dir / "b.icc", host::ColorProfile::SRGB()->GetICCData());
  WriteFile(dir / "gray.icc", host::ColorProfile::CalibratedGray()->GetICCData());
  host::SetProfileFolders({dir.Str()});

  app->InitColorManagement();
  CPtrArray<XColorSyncProfile>* rgb = app->GetColorProfileList(2);
  ASSERT_NE(rgb, nullptr);
  EXPECT_EQ(rgb->GetCount(), 1) << "the file's sRGB and the generic sRGB share one name";
  CPtrArray<XColorSyncProfile>* gray = app->GetColorProfileList(3);
  ASSERT_EQ(gray->GetCount(), 1) << "no generic Gray profile is installed here";
  EXPECT_EQ(app->GetColorProfileList(1)->GetCount(), 0);
  // A kind with no profiles has an empty list, as for 1 above, while a number outside the three
  // kinds gives null.
  EXPECT_EQ(app->GetColorProfileList(4), nullptr);

  // A chosen name that exists is used; a missing one falls back to the
  // generic profile, whose name becomes the chosen name.
  gray->GetItem(1)->GetName(app->GetChosenProfileName(3));
  // Writing into the chosen names changes nothing yet. They are looked up when the transforms are
  // set up again.
  app->GetChosenProfileName(2)->SetCFString("No such profile");
  app->SetUpColorTransforms();
  const ColorSpaceSet* set = app->GetColorSpaceSet();
  ASSERT_NE(set->spaces[kColorModelGray]->GetCGColorSpace(), nullptr);
  EXPECT_EQ(set->spaces[kColorModelGray]->GetCGColorSpace()->GetModel(), host::ColorSpaceModel::kGray);
  // The missing name has been overwritten with that of the profile really in use.
  EXPECT_EQ(Utf8(app->GetChosenProfileName(2)), "sRGB IEC61966-2.1");
  EXPECT_TRUE(set->GetTransform(kColorModelGray, kColorModelRGB)->IsValid());
  // Both ends need a profile. Gray has one now, but the folder holds none for CMYK.
  EXPECT_FALSE(set->GetTransform(kColorModelGray, kColorModelCMYK)->IsValid());
}
