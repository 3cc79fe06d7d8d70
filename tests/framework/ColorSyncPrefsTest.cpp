// The colour-management block of the preferences text: the chosen profile
// names written and read back.
#include <gtest/gtest.h>

#include <string>

#include "foundation/FileReader.h"
#include "foundation/StringHandler.h"
#include "fuzz/support/MemoryText.h"
#include "tests/framework/AppFixture.h"

namespace {

using Text = fuzzsupport::MemoryText;

// A null handler turns into "<null>", so a failed comparison tells a missing name object from an
// empty name, which gives "".
std::string U8(const xCFStringHandler* s) { return s != nullptr ? s->GetCFString().ToUTF8() : "<null>"; }

void SetName(xCFStringHandler* s, const char* text) { s->SetCFString(host::UnicodeString::FromUTF8(text)); }

class ColorSyncPrefsTest : public AppTest {};

// Slots 3, 2 and 1 come out under the Gray, RGB and CMYK keys, in that order. The number before
// each hex run counts UTF-16 units, four digits apiece: "sRGB" is 4 units, 0073 0052 0047 0042.
TEST_F(ColorSyncPrefsTest, BlockRoundTripsByteForByte) {
  app->InitColorManagement();
  SetName(app->GetChosenProfileName(3), "Gray \xC3\xA9");
  SetName(app->GetChosenProfileName(2), "sRGB");
  SetName(app->GetChosenProfileName(1), "Coated FOGRA39");
  Text out;
  app->WriteColorSyncPrefs(&out.stream);
  const std::string text = out.Written();
  // "Gray é": 6 units; each key after a CR.
  EXPECT_EQ(text,
            "\r%ColorSyncPreferencesBegin"
            "\r%GrayProfileNameUnicode: 6 <00470072006100790020" "00E9>"
            "\r%RGBProfileNameUnicode: 4 <0073005200470042>"
            "\r%CMYKProfileNameUnicode: 14 <0043006F00610074006500640020"
            "0046004F00470052004100330039>"
            "\r%ColorSyncPreferencesEnd");
}

TEST_F(ColorSyncPrefsTest, ReadingTakesTheNamesAndSkipsOldRecords) {
  app->InitColorManagement();
  // An old value in slot 2 shows that reading replaces it: the two units 0041 and 0042 make "AB".
  SetName(app->GetChosenProfileName(2), "Before");
  const std::string text =
      "%Other: 1 %ColorSyncPreferencesBegin %GrayProfileBegin %FolderInfoBegin %POSIXPath: (/nowhere) "
      "%FolderInfoEnd %RGBProfileNameUnicode: 2 <00410042> %Unknown: (x y) ";
  {
    // The %GrayProfileBegin record has no end of its own and wraps a folder record; reading still
    // passes over both and finds the RGB key after them.
    Text in(text + "%ColorSyncPreferencesEnd");
    EXPECT_EQ(app->ReadColorSyncPrefs(&in.stream, false), 0);
    EXPECT_EQ(U8(app->GetChosenProfileName(2)), "AB");
    EXPECT_EQ(U8(app->GetChosenProfileName(1)), "");
    EXPECT_EQ(U8(app->GetChosenProfileName(3)), "");
  }
  {
    // Without its end: 1, keeping the names read.
    Text in(text);
    EXPECT_EQ(app->ReadColorSyncPrefs(&in.stream, false), 1);
    EXPECT_EQ(U8(app->GetChosenProfileName(2)), "AB");
  }
  {
    // A count of 5000 with only one unit in the brackets is damage, answered with -1, unlike the 1
    // for a missing end.
    Text in(std::string("%ColorSyncPreferencesBegin %CMYKProfileNameUnicode: 5000 <0041>"));
    EXPECT_EQ(app->ReadColorSyncPrefs(&in.stream, false), -1);
  }
  {
    // The end-of-data mark comes before the block, so the begin key behind it no longer counts.
    Text in(std::string("%%EOF %ColorSyncPreferencesBegin"));
    EXPECT_EQ(app->ReadColorSyncPrefs(&in.stream, false), 1);
  }
}

}  // namespace
