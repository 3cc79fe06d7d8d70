// Colour profiles and transforms over the colour-management library, and
// platform colours in spaces based on profiles. Expected colours are the
// published sRGB and CIE values (sRGB red in D50 L*a*b* is 54.29, 80.81,
// 69.89), not runs of this code.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

#include "host/ColorProfile.h"
#include "host/PlatformColor.h"
#include "tests/support/TempDir.h"

using host::ColorEncoding;
using host::ColorProfile;
using host::ColorSpaceModel;
using host::ColorTransform;
using host::PlatformColor;
using host::PlatformColorSpace;
using host::RenderingIntent;

namespace {

void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Restores the desktop's profile folders after a test that replaced them.
struct FolderGuard {
  ~FolderGuard() { host::ResetProfileFolders(); }
};

}  // namespace

TEST(ColorProfile, BuiltInProfilesAndTheirICCDataRoundTrip) {
  auto srgb = ColorProfile::SRGB();
  auto lab = ColorProfile::LabD50();
  ASSERT_NE(srgb, nullptr);
  ASSERT_NE(lab, nullptr);
  EXPECT_EQ(srgb, ColorProfile::SRGB()) << "made once and shared";
  EXPECT_EQ(srgb->GetModel(), ColorSpaceModel::kRGB);
  EXPECT_EQ(lab->GetModel(), ColorSpaceModel::kLab);
  EXPECT_EQ(ColorProfile::CalibratedGray()->GetModel(), ColorSpaceModel::kGray);
  EXPECT_EQ(srgb->GetDescription(), "sRGB IEC61966-2.1");

  const std::vector<uint8_t> data = srgb->GetICCData();
  ASSERT_GT(data.size(), 128u);
  auto again = ColorProfile::FromData(data.data(), data.size());
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->GetModel(), ColorSpaceModel::kRGB);
  EXPECT_EQ(again->GetDescription(), "sRGB IEC61966-2.1");
}

TEST(ColorProfile, DamagedAndMissingProfilesAreRefused) {
  std::vector<uint8_t> junk(400, 0x5A);
  EXPECT_EQ(ColorProfile::FromData(junk.data(), junk.size()), nullptr);
  EXPECT_EQ(ColorProfile::FromData(nullptr, 1000), nullptr);
  // A real profile cut short.
  std::vector<uint8_t> data = ColorProfile::SRGB()->GetICCData();
  data.resize(200);
  EXPECT_EQ(ColorProfile::FromData(data.data(), data.size()), nullptr);
  EXPECT_EQ(ColorProfile::FromFile("/nonexistent/profile.icc"), nullptr);
}

TEST(ColorProfile, InstalledProfilesAreFoundInTheProfileFolders) {
  FolderGuard guard;
  testsupport::TempDir dir;
  WriteFile(dir / "user/a-srgb.icc", ColorProfile::SRGB()->GetICCData());
  WriteFile(dir / "user/deeper/gray.ICM", ColorProfile::CalibratedGray()->GetICCData());
  WriteFile(dir / "user/junk.icc", std::vector<uint8_t>(300, 7));
  WriteFile(dir / "user/notes.txt", ColorProfile::SRGB()->GetICCData());
  // A pipe where the generic CMYK profile would be and a link to a pipe among
  // the profiles: neither is read (nothing writes to them, so reading would
  // wait for good), and neither is a profile.
  std::filesystem::create_directories(dir / "user/ghostscript");
  ASSERT_EQ(mkfifo((dir / "user/ghostscript/default_cmyk.icc").c_str(), 0600), 0);
  ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
  std::filesystem::create_symlink(dir / "pipe", dir / "user/link.icc");
  host::SetProfileFolders({(dir / "user").string(), (dir / "missing").string()});

  auto rgb = host::ListInstalledProfiles(ColorSpaceModel::kRGB);
  ASSERT_EQ(rgb.size(), 1u);
  EXPECT_EQ(rgb[0]->GetPath(), (dir / "user/a-srgb.icc").string());
  EXPECT_EQ(host::ListInstalledProfiles(ColorSpaceModel::kGray).size(), 1u);
  EXPECT_TRUE(host::ListInstalledProfiles(ColorSpaceModel::kCMYK).empty());

  // The generic CMYK and Gray profiles are the installed default ones.
  EXPECT_EQ(host::GenericProfile(ColorSpaceModel::kCMYK), nullptr);
  WriteFile(dir / "user/ghostscript/default_gray.icc", ColorProfile::CalibratedGray()->GetICCData());
  auto gray = host::GenericProfile(ColorSpaceModel::kGray);
  ASSERT_NE(gray, nullptr);
  EXPECT_EQ(gray->GetModel(), ColorSpaceModel::kGray);
  EXPECT_EQ(host::GenericProfile(ColorSpaceModel::kRGB), ColorProfile::SRGB());

  host::SetProfileFolders({});
  EXPECT_TRUE(host::ListInstalledProfiles(ColorSpaceModel::kRGB).empty());
  EXPECT_EQ(host::GenericProfile(ColorSpaceModel::kGray), nullptr);
}

TEST(ColorTransform, EncodingsMustFitTheProfiles) {
  auto srgb = ColorProfile::SRGB();
  auto lab = ColorProfile::LabD50();
  EXPECT_EQ(ColorTransform::Create(*srgb, ColorEncoding::kCMYK8, *lab, ColorEncoding::kLab8,
                                   RenderingIntent::kPerceptual, false),
            nullptr);
  EXPECT_NE(ColorTransform::Create(*srgb, ColorEncoding::kXRGB8, *lab, ColorEncoding::kLab8,
                                   RenderingIntent::kPerceptual, false),
            nullptr);
}

TEST(ColorTransform, SixteenBitLabUsesItsOwnScale) {
  // a* and b* are (v + 128) / 256 of the range: 0 is 32768, 127 is 65280,
  // so L* 50, a* 0, b* 127 must come back as such (the library's own scale
  // would read them as -0.5 and 126).
  auto lab = ColorProfile::LabD50();
  auto t = ColorTransform::Create(*lab, ColorEncoding::kLab16, *lab, ColorEncoding::kLabDouble,
                                  RenderingIntent::kRelativeColorimetric, false);
  ASSERT_NE(t, nullptr);
  const uint16_t in[3] = {32767, 32768, 65280};
  double out[3];
  t->Convert(in, out, 1);
  EXPECT_NEAR(out[0], 50.0, 0.01);
  EXPECT_NEAR(out[1], 0.0, 0.01);
  EXPECT_NEAR(out[2], 127.0, 0.01);

  auto back = ColorTransform::Create(*lab, ColorEncoding::kLabDouble, *lab, ColorEncoding::kLab16,
                                     RenderingIntent::kRelativeColorimetric, false);
  const double values[3] = {100, -128, 0};
  uint16_t encoded[3];
  back->Convert(values, encoded, 1);
  EXPECT_EQ(encoded[0], 65535);
  EXPECT_NEAR(encoded[1], 0, 1);
  EXPECT_NEAR(encoded[2], 32768, 1);
}

TEST(ColorTransform, SRGBRedInLabAndRowsWithStrides) {
  auto t = ColorTransform::Create(*ColorProfile::SRGB(), ColorEncoding::kRGBDouble, *ColorProfile::LabD50(),
                                  ColorEncoding::kLabDouble, RenderingIntent::kRelativeColorimetric, false);
  ASSERT_NE(t, nullptr);
  const double red[3] = {1, 0, 0};
  double lab[3];
  t->Convert(red, lab, 1);
  EXPECT_NEAR(lab[0], 54.29, 0.3);
  EXPECT_NEAR(lab[1], 80.81, 0.5);
  EXPECT_NEAR(lab[2], 69.89, 0.5);

  // Two rows of two XRGB pixels with padding between rows; the padding
  // stays untouched.
  auto gray = ColorTransform::Create(*ColorProfile::SRGB(), ColorEncoding::kXRGB8, *ColorProfile::CalibratedGray(),
                                     ColorEncoding::kGray8, RenderingIntent::kRelativeColorimetric, false);
  ASSERT_NE(gray, nullptr);
  const uint8_t pixels[2 * 12] = {0, 255, 255, 255, 0, 0, 0, 0, 9, 9, 9, 9,  //
                                  0, 0, 0, 0, 0, 255, 255, 255, 9, 9, 9, 9};
  uint8_t out[2 * 4];
  std::fill(std::begin(out), std::end(out), 0xAB);
  gray->ConvertRows(pixels, out, 2, 2, 12, 4);
  EXPECT_GE(out[0], 254);
  EXPECT_LE(out[1], 1);
  EXPECT_EQ(out[2], 0xAB);
  EXPECT_LE(out[4], 1);
  EXPECT_GE(out[5], 254);
}

TEST(PlatformColorProfiles, ColoursConvertThroughProfiles) {
  const auto srgbSpace = *PlatformColorSpace::WithProfile(ColorProfile::SRGB());
  EXPECT_EQ(srgbSpace.GetModel(), host::ColorSpaceModel::kRGB);
  EXPECT_EQ(srgbSpace.GetComponentCount(), 3);
  EXPECT_FALSE(srgbSpace.IsDevice());
  EXPECT_EQ(srgbSpace.GetName(), "sRGB IEC61966-2.1");
  EXPECT_FALSE(PlatformColorSpace::WithProfile(nullptr).has_value());
  EXPECT_EQ(srgbSpace, *PlatformColorSpace::WithProfile(ColorProfile::SRGB()));
  EXPECT_FALSE(srgbSpace == PlatformColorSpace::CalibratedRGB());

  const double red[4] = {1, 0, 0, 0.5};
  auto lab = PlatformColor::WithComponents(srgbSpace, red, 3)->ConvertedTo(PlatformColorSpace::Lab());
  ASSERT_TRUE(lab.has_value());
  EXPECT_NEAR(lab->GetComponent(0), 54.29, 0.3);
  EXPECT_NEAR(lab->GetComponent(1), 80.81, 0.5);
  EXPECT_NEAR(lab->GetComponent(2), 69.89, 0.5);
  EXPECT_EQ(lab->GetAlpha(), 0.5);

  // To a device space of another model: through sRGB, then the formula.
  auto cmyk = PlatformColor::WithComponents(srgbSpace, red, 3)->ConvertedTo(PlatformColorSpace::DeviceCMYK());
  ASSERT_TRUE(cmyk.has_value());
  EXPECT_NEAR(cmyk->GetComponent(0), 0, 1e-3);
  EXPECT_NEAR(cmyk->GetComponent(1), 1, 1e-3);
  EXPECT_NEAR(cmyk->GetComponent(2), 1, 1e-3);
  // From a device space into the profile's space.
  auto back = PlatformColor::DeviceRGB(0, 1, 0, 1).ConvertedTo(srgbSpace);
  ASSERT_TRUE(back.has_value());
  EXPECT_NEAR(back->GetComponent(1), 1, 1e-3);
  EXPECT_NEAR(back->GetComponent(0), 0, 1e-3);
}
