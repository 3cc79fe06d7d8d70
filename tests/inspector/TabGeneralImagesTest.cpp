// Raster images in the General tab: the three layouts (rows, what is shown,
// the tab order, the locked fields, the command buttons beside the
// thumbnail by the placed file's state), the values shown and applied
// (transparency in per cent, counted gray steps, a resolution that re-reads
// the file, automatic filling) and the image corrector's part. Fixtures are
// written by the program's TIFF writer and ImageMagick's convert; expected
// values are computed here from the fixtures' pixels.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "document/ElementFactory.h"
#include "elements/ElementCopy.h"
#include "elements/ElementDifference.h"
#include "elements/ElementKinds.h"
#include "foundation/FileSystemObject.h"
#include "foundation/MemBlock.h"
#include "foundation/StringHandler.h"
#include "images/CorrectionSpline.h"
#include "images/ImageGroup.h"
#include "images/ImageMerge.h"
#include "images/PlacedImage.h"
#include "images/TIFFWriter.h"
#include "inspector/ComputedPopups.h"
#include "inspector/ControlColors.h"
#include "inspector/ElemDialoging.h"
#include "inspector/ImageWellPane.h"
#include "inspector/LiveText.h"
#include "inspector/PresetPopups.h"
#include "inspector/TabGeneral.h"
#include "inspector/ToolWindowLinks.h"
#include "tests/canvas/CanvasTestSupport.h"
#include "tests/support/TempDir.h"
#include "widgets/CheckBox.h"
#include "widgets/IconTextButton.h"
#include "widgets/PopupPanes.h"
#include "widgets/StringText.h"
#include "widgets/ValuePopups.h"

using namespace canvas_test;
namespace fs = std::filesystem;

namespace {

// The command goes to the shell with its output discarded, and true means exit status 0. A tool
// that is not installed makes the shell report a nonzero status, so the caller's ASSERT_TRUE stops
// the test instead of leaving it without a fixture.
bool RunTool(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

// Densities 0..255 in eight steps, one per column, the rows alike.
std::vector<uint8_t> EightLevels(int32_t columns, int32_t rows) {
  std::vector<uint8_t> d;
  // Multiplying before the integer division keeps both ends exact: columns 0 to 7 give 0, 36, 72,
  // 109, 145, 182, 218 and 255, and column 8 starts again at 0. Fewer than eight columns give
  // fewer levels, so tests that count gray steps use 16.
  for (int32_t r = 0; r < rows; ++r)
    for (int32_t c = 0; c < columns; ++c) d.push_back(uint8_t((c % 8) * 255 / 7));
  return d;
}

// The set drops duplicates, so this is the number of gray steps present: 8 for EightLevels(16, 4),
// 0 for an empty vector.
size_t DistinctValues(const std::vector<uint8_t>& v) { return std::set<uint8_t>(v.begin(), v.end()).size(); }

// A grey TIFF of the densities by the program's own writer.
void WriteTIFF(const std::string& path, int32_t columns, int32_t rows, const std::vector<uint8_t>& densities,
               double dpi) {
  TIFFWriterParams params;
  // Runs before the assignments below, which then replace only the fields this fixture cares
  // about.
  InitTIFFWriterParams(&params);
  params.width = columns;
  params.height = rows;
  params.resolution = dpi;
  // Only a pointer is handed over, so the densities must stay alive until WriteTIFFData returns.
  // They must hold columns * rows bytes, one per pixel.
  params.pixels = densities.data();
  SizedBlock block = WriteTIFFData(&params);
  // A fatal assertion in a void helper leaves only the helper. The calling test goes on and fails
  // later, where it places the file.
  ASSERT_NE(block, nullptr);
  // The stream is a temporary, so it is flushed and closed at the end of this statement. The file
  // is complete on disk before the block is disposed and before a caller opens it. An existing
  // file is truncated, which the resolution test uses to grow a file in place.
  std::ofstream(path, std::ios::binary)
      .write(static_cast<const char*>(block), static_cast<std::streamsize>(GetBlockSize(block)));
  DisposeBlock(block);
}

// A pane that is no XPane, or that has no help text, gives an empty string, so a comparison with
// the expected help fails with a message instead of dereferencing null.
std::string Help(CPane* p) {
  auto* w = dynamic_cast<XPane*>(p);
  return w != nullptr && w->GetHelpText() != nullptr ? w->GetHelpText()->GetCFString().ToUTF8() : "";
}
// Expected help is read from the string resources by list and item, so the checks hold whatever
// the wording is and fail only if the tab picks another item.
std::string Text(int32_t list, int32_t item) {
  xCFStringHandler s;
  s.SetResString(list, item);
  return s.GetCFString().ToUTF8();
}

// A placed image that counts what would decode or read its file.
struct CountingImage : XImage {
  // Both overrides count first and then forward to XImage, so the image behaves as usual. Placing
  // an image may itself read the file; tests therefore zero the counters after Place and before
  // the step they measure.
  int32_t decodes = 0, reloads = 0;
  void DecodePixels() override {
    ++decodes;
    XImage::DecodePixels();
  }
  int32_t ReloadImageFile(bool takeFileResolution) override {
    ++reloads;
    return XImage::ReloadImageFile(takeFileResolution);
  }
};

// The image corrector as the tab meets it: what it was told, in order.
struct RecordingCorrector : inspector::ImageCorrectorLink {
  std::vector<std::string> calls;
  // What CollectCorrection answers. True plays a corrector whose curve was changed by the user,
  // false one with nothing to hand back.
  bool collectAnswer = false;
  void ClearElement() override { calls.push_back("clear"); }
  // A null element is logged under its own word, since being told to show nothing is a different
  // call from ClearElement, and the corrector test expects both in turn.
  void ShowElementCorrection(XElement* e) override { calls.push_back(e != nullptr ? "show" : "show none"); }
  void EndShowing(XElement*) override { calls.push_back("end"); }
  bool CollectCorrection(XElement*) override {
    calls.push_back("collect");
    return collectAnswer;
  }
  void EnableEditing() override { calls.push_back("enable"); }
};

// Stands where the inspector window would be: it has no supervisor of its own and reports each
// command as handled, so commands from the tab end here.
struct QuietInspector : CBureaucrat {
  QuietInspector() : CBureaucrat(nullptr) {}
  bool DoCommand(CommandNumber, void*) override { return true; }
};

// Gives each test a document with one current layer, a tab of its own and a temporary directory
// for fixtures. Most tests change an element's fields directly, call Inspect, edit the tab's
// controls and then call ApplyValues, whose result tells whether something changed.
class ImageTabTest : public CanvasTest {
 protected:
  void SetUp() override {
    // The base class comes first because the document and the root view used below are its work.
    CanvasTest::SetUp();
    layer = AddLayer("one");
    doc->itsCurrentLayer = layer;
    tab = std::make_unique<XTabGeneral>(root.get(), &quiet, 260, 400, 0, 0, 0, 0);
  }
  void TearDown() override {
    // The corrector is a local of the test body and is already gone here. The link must be cut
    // before the tab is destroyed, so that nothing the tab does on its way out can reach it.
    inspector::SetImageCorrectorLink(nullptr);
    tab.reset();
    // The inspected kind and the appearance mode are globals. They are put back so that one test's
    // element or dark mode does not carry over into the next test's layout.
    gInspectedKind = kNothingInspectedKind;
    gAppearanceMode = 0;
    CanvasTest::TearDown();
  }
  std::string PathOf(const std::string& name) const { return (dir / name).string(); }
  // A placed image of the file at the resolution (the file's own when 0).
  template <class T = XImage>
  T* Place(const std::string& path, double resolution = 72, XElement* group = nullptr) {
    auto* image = Add(layer, new T(), group);
    // Set before the file reference, because a nonzero resolution is meant to be kept: the second
    // argument of SetFileReference is true only for 0, the case where the file's own resolution is
    // taken.
    image->Resolution = resolution;
    CFileSystemObject file;
    file.SetFromPOSIXPath(path.c_str());
    EXPECT_EQ(image->SetFileReference(&file, resolution == 0), 0);
    return image;
  }
  std::string EightLevelTIFF(const std::string& name, int32_t columns = 16, int32_t rows = 4) {
    const std::string path = PathOf(name);
    // Written at 72 per inch and placed at 72 by default, so one pixel is one point: the default
    // fixture is 16 x 4 in both units.
    WriteTIFF(path, columns, rows, EightLevels(columns, rows), 72);
    return path;
  }
  // The tab shows the element and lays it out, in the inspector's order.
  void Inspect(XTabGeneral* t, XElement* e) {
    // The global kind is set before the tab sees the element, so the calls below find it in step
    // with the element they are given. A null element selects the kind for nothing inspected.
    gInspectedKind = e != nullptr ? e->TypeC : kNothingInspectedKind;
    t->SetElement(e);
    t->ShowAllValues(e, doc.get(), -1);
    t->ArrangeForElement();
  }
  static int32_t Left(CPane* p) {
    int32_t h = 0, v = 0;
    p->GetPosition(&h, &v);
    return h;
  }
  static int32_t Top(CPane* p) {
    int32_t h = 0, v = 0;
    p->GetPosition(&h, &v);
    return v;
  }
  // A locked field is disabled but still drawn, with a dashed frame. All three are needed: a field
  // that is merely disabled, or one that no longer draws, does not count.
  static bool Locked(XLiveText* f) { return !f->IsEnabled() && f->GetDrawsEnabled() != 0 && f->HasDashedFrame(); }
  // Not the opposite of Locked: a disabled field without a dashed frame is neither. Tests that
  // expect a field to be open therefore check Free as well as a false Locked.
  static bool Free(XLiveText* f) { return f->IsEnabled() && !f->HasDashedFrame(); }
  // The visible value fields in the order of the tab's subviews.
  static std::vector<XLiveText*> TabOrder(XTabGeneral* t) {
    std::vector<XLiveText*> order;
    // The list counts from 1, so the loop runs up to and including GetCount. Hidden fields are
    // left out, which makes the result depend on the layout last arranged.
    CPtrArray<CView>* views = t->GetSubviews();
    for (int32_t i = 1; i <= views->GetCount(); ++i)
      if (auto* f = dynamic_cast<XLiveText*>(views->GetItem(i)); f != nullptr && f->IsVisible()) order.push_back(f);
    return order;
  }

  XGodFather* layer = nullptr;
  // The tab is built with this object's address, so it has to outlive the tab. TearDown resets the
  // tab while the members still stand.
  QuietInspector quiet;
  std::unique_ptr<XTabGeneral> tab;
  testsupport::TempDir dir;
};

// ---- Layouts

TEST_F(ImageTabTest, ThePlacedImagesButtonsFollowItsFileBesideTheThumbnail) {
  struct Case {
    const char* what;
    bool dark;
    const char* file;  // "unchanged", "modified", "unreadable", "png" (unchanged)
  };
  const Case cases[] = {
      {"compact, unchanged", false, "unchanged"}, {"compact, modified", false, "modified"},
      {"compact, unreadable after modified", false, "unreadable"}, {"compact, a PNG unchanged", false, "png"},
      {"dark, unchanged", true, "unchanged"},
      {"dark, modified", true, "modified"},
  };
  // Numbers the files so that each case has its own. A changed date, removed permissions or a FIFO
  // from one case cannot affect the next.
  int32_t n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The mode must be set before the tab is constructed, which is why each case builds a local
    // tab instead of using the fixture's. The row shift checked below is zero in dark mode and
    // nonzero in the compact layout.
    gAppearanceMode = c.dark ? 1 : 0;
    XTabGeneral t(root.get(), &quiet, 260, 400, 0, 0, 0, 0);
    ASSERT_EQ(t.itsImageRowShift == 0, c.dark);
    // Taken before any element is shown, so these are the constructor's positions. The dark cases
    // must still find the buttons here after Inspect.
    int32_t left1 = Left(t.itsImageCommandButton1), top1 = Top(t.itsImageCommandButton1);
    int32_t left2 = Left(t.itsImageCommandButton2), top2 = Top(t.itsImageCommandButton2);
    const std::string file = c.file;
    std::string path;
    if (file == "png") {
      path = PathOf("b" + std::to_string(++n) + ".png");
      ASSERT_TRUE(RunTool("convert -size 16x4 gradient:black-white -depth 8 -type Grayscale " + path));
    } else {
      path = EightLevelTIFF("b" + std::to_string(++n) + ".tif");
    }
    XImage* image = Place(path);
    // The answers used here are 1 for a file that can be read and -1 for one that cannot be
    // opened. Checking them first separates a bad fixture from a wrong layout.
    ASSERT_EQ(image->CanReadFile(), 1);
    if (file == "unreadable") {
      // First shown modified: the buttons then stay as that left them.
      fs::last_write_time(path, fs::last_write_time(path) + std::chrono::hours(1));
      Inspect(&t, image);
      // The first showing may have moved button 1, so the reference position is taken again. The
      // check after the second showing then means that an unreadable file moves nothing.
      left1 = Left(t.itsImageCommandButton1), top1 = Top(t.itsImageCommandButton1);
      // The file loses its permissions only after it was placed and shown, because Place needs to
      // read it.
      ASSERT_EQ(::chmod(path.c_str(), 0), 0);
      // The superuser opens any file: a FIFO in its place cannot be opened
      // by the image's rules either.
      if (::access(path.c_str(), R_OK) == 0) {
        fs::remove(path);
        ASSERT_TRUE(RunTool("mkfifo " + path));
      }
      ASSERT_EQ(image->CanReadFile(), -1);
    } else if (file == "modified") {
      // The date is moved by a whole hour, so the difference shows whatever the file system's time
      // resolution is. The contents stay the same: the date alone makes the file count as
      // modified.
      fs::last_write_time(path, fs::last_write_time(path) + std::chrono::hours(1));
      ASSERT_FALSE(image->IsFileUnchanged());
    }
    Inspect(&t, image);
    XIconTextButton* b1 = t.itsImageCommandButton1;
    XIconTextButton* b2 = t.itsImageCommandButton2;
    EXPECT_TRUE(t.itsImagePicture->IsVisible());
    EXPECT_TRUE(b1->IsVisible());
    if (file == "unreadable") {
      EXPECT_TRUE(Locked(t.itsResolutionText));
      EXPECT_FALSE(t.itsResolutionPopup->IsEnabled());
      EXPECT_EQ(Left(b1), left1);
      EXPECT_EQ(Top(b1), top1);
      EXPECT_TRUE(b2->IsVisible());
      // Button 2 keeps the help of a state of its own here, item 134, unlike the readable cases
      // with 78 for modified and 85 for unchanged.
      EXPECT_EQ(Help(b2), Text(2403, 134));
      continue;
    }
    EXPECT_TRUE(Free(t.itsResolutionText));
    EXPECT_TRUE(t.itsResolutionPopup->IsEnabled());
    const bool modified = file == "modified";
    // A readable file that has not changed leaves button 2 disabled in both appearances. Whether
    // it is also hidden depends on the layout, which the branches below tell apart.
    EXPECT_EQ(b2->IsEnabled(), modified);
    EXPECT_EQ(Help(b2), Text(2403, modified ? 78 : 85));
    if (c.dark) {
      // Nothing moves; button 2 stays shown.
      EXPECT_EQ(Left(b1), left1);
      EXPECT_EQ(Top(b1), top1);
      EXPECT_EQ(Left(b2), left2);
      EXPECT_EQ(Top(b2), top2);
      EXPECT_TRUE(b2->IsVisible());
    } else if (modified) {
      EXPECT_EQ(Left(b1), t.itsImageButtonsLeft);
      EXPECT_EQ(Top(b1), t.itsImageButtonsTop);
      EXPECT_TRUE(b2->IsVisible());
      EXPECT_EQ(Left(b2), t.itsImageButtonsLeft);
      EXPECT_EQ(Top(b2), t.itsImageButtonsBottom);
    } else {
      // One button, centred on the thumbnail's height.
      EXPECT_FALSE(b2->IsVisible());
      EXPECT_EQ(Left(b1), t.itsImageButtonsLeft);
      // Twice the centre is compared, top * 2 + height, to stay in whole numbers. With a picture
      // at top 10 and height 41 the sum is 61; a button of height 20 at top 20 gives 60. The
      // allowed difference of 1 is the half unit lost when an odd height is halved.
      EXPECT_NEAR(Top(b1) * 2 + b1->GetHeight(), Top(t.itsImagePicture) * 2 + t.itsImagePicture->GetHeight(), 1);
    }
  }
}

TEST_F(ImageTabTest, EachLayoutShowsItsRowsHidesTheRestAndChainsTheFields) {
  auto* merge = Add(layer, new XImageMerge());
  XImage* member = Place(EightLevelTIFF("m.tif"), 72, merge);
  XImage* alone = Place(EightLevelTIFF("a.tif"));
  auto* group = Add(layer, new XImageGroup());
  // The transparency row follows the document's element: the inspector
  // hands it to the tab's resolution pop-up.
  XElemDialoging inspector(nullptr);
  // This tab belongs to the inspector, so the elements shown below go through InspectElement and
  // not through the fixture's Inspect.
  XTabGeneral* t = inspector.GetGeneralTab();
  struct Case {
    const char* what;
    XElement* element;
    std::vector<CPane*> shown;  // beyond the rows every image layout shows
    std::vector<XLiveText*> order;
  };
  const std::vector<XLiveText*> rows = {t->itsWidthText, t->itsHeightText, t->itsRotationGradText,
                                        t->itsCenterXText, t->itsCenterYText};
  // The head is taken by value, so the shared row list stays as it is and each case gets its own
  // copy with the tail appended.
  auto with = [&](std::vector<XLiveText*> head, std::initializer_list<XLiveText*> tail) {
    head.insert(head.end(), tail);
    return head;
  };
  const std::vector<XLiveText*> imageFields = {t->itsResolutionText, t->itsLevelsText, t->itsBrightnessText,
                                               t->itsSampleSizeText, t->itsContrastText};
  const Case cases[] = {
      {"placed alone", alone, {t->itsImagePicture, t->itsImageCommandButton1},
       with(rows, {t->itsResolutionText, t->itsLevelsText, t->itsBrightnessText, t->itsSampleSizeText,
                   t->itsContrastText})},
      {"placed in a merge", member,
       {t->itsImagePicture, t->itsImageCommandButton1, t->itsTransparencyText, t->itsTransparencyPopup,
        t->itsTransparencyIcon},
       with(rows, {t->itsTransparencyText, t->itsResolutionText, t->itsLevelsText, t->itsBrightnessText,
                   t->itsSampleSizeText, t->itsContrastText})},
      {"group", group,
       {t->itsCenterXModePopup, t->itsCenterYModePopup, t->itsAutoFillCheck, t->itsAutoFillPopup,
        t->itsImageOptionCheck},
       with(rows, {t->itsResolutionText, t->itsLevelsText, t->itsBrightnessText, t->itsSampleSizeText,
                   t->itsContrastText})},
      {"merge", merge, {t->itsCenterXModePopup, t->itsCenterYModePopup},
       with(rows, {t->itsResolutionText, t->itsLevelsText, t->itsBrightnessText, t->itsSampleSizeText,
                   t->itsContrastText})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // After a circle, whose rows and controls differ.
    auto* circle = Add(layer, new XBase());
    // Showing a circle before each case makes the image layout prove that it hides what another
    // kind had shown and brings back what that kind had hidden. Without it, a case could pass on
    // the state the previous image layout left behind.
    circle->SetKindCode(kKindBaseCircle);
    Settle(circle);
    // The calculation is waited for before the circle is inspected, and again before the switch to
    // the image, so no running job changes an element while the tab is laid out.
    doc->WaitRecalcJob();
    inspector.InspectElement(circle, 0);
    doc->WaitRecalcJob();
    ASSERT_EQ(inspector.InspectElement(c.element, 0), 1);
    // The inspector's tab shows the working element, not necessarily the document's, so the
    // expected element is asked from the inspector instead of being compared with c.element.
    ASSERT_EQ(t->GetElement(), inspector.GetWorkingElement(0));
    std::set<CPane*> expected = {t->itsWidthLabel,       t->itsWidthText,        t->itsWidthModePopup,
                                 t->itsHeightLabel,      t->itsHeightText,       t->itsHeightModePopup,
                                 t->itsRotationGradLabel, t->itsRotationGradText, t->itsRotationGradPopup,
                                 t->itsCenterXLabel,     t->itsCenterXText,      t->itsCenterYLabel,
                                 t->itsCenterYText,      t->itsResolutionIcon,   t->itsResolutionText,
                                 t->itsResolutionPopup,  t->itsLevelsIcon,       t->itsLevelsText,
                                 t->itsLevelsPopup,      t->itsSampleIcon,       t->itsSampleSizeText,
                                 t->itsSampleTypePopup,  t->itsBrightnessIcon,   t->itsBrightnessText,
                                 t->itsBrightnessPopup,  t->itsContrastIcon,     t->itsContrastText,
                                 t->itsContrastPopup,    t->itsImageCommandButton3};
    // Completes the common set with the case's extras. The loop below compares visibility with
    // membership in both directions, so a missing control and a leftover one both fail.
    expected.insert(c.shown.begin(), c.shown.end());
    CPtrArray<CView>* views = t->GetSubviews();
    for (int32_t i = 1; i <= views->GetCount(); ++i) {
      auto* p = dynamic_cast<CPane*>(views->GetItem(i));
      if (p == nullptr) continue;
      // Button 2 follows the file (the test above); the kind label is the
      // constructor's to hide.
      if (p == t->itsImageCommandButton2 || p == t->itsKindLabel) continue;
      std::string text;
      if (auto* label = dynamic_cast<XStringText*>(p)) {
        if (label->GetDisplayText() != nullptr) text = label->GetDisplayText()->GetCFString().ToUTF8();
      }
      EXPECT_EQ(p->IsVisible(), expected.count(p) == 1) << "subview " << i << " " << p->GetClassInfo()->name << " " << text;
    }
    // No two shown controls overlap (the image rows keep clear of the size
    // rows and the thumbnail), and all stand within the rows the window
    // shows.
    std::vector<std::pair<CPane*, IntRect>> shown;
    for (int32_t i = 1; i <= views->GetCount(); ++i)
      if (auto* p = dynamic_cast<CPane*>(views->GetItem(i)); p != nullptr && p->IsVisible() && p != t->itsKindLabel) {
        // The rectangle's order is top, left, bottom, right, hence the vertical position first.
        const IntRect r{Top(p), Left(p), Top(p) + p->GetHeight(), Left(p) + p->GetWidth()};
        shown.emplace_back(p, r);
      }
    // Each pair is tested once, since b starts after a. The bottom edge is checked against the
    // entry with index 7 of the row tops, which counts from 0.
    for (size_t a = 0; a < shown.size(); ++a) {
      EXPECT_LE(shown[a].second.bottom, t->itsRowTops[7])
          << shown[a].first->GetClassInfo()->name;
      for (size_t b = a + 1; b < shown.size(); ++b) {
        IntRect both;
        EXPECT_FALSE(IntersectIntRects(shown[a].second, shown[b].second, &both))
            << shown[a].first->GetClassInfo()->name << " over " << shown[b].first->GetClassInfo()->name;
      }
    }
    std::vector<XLiveText*> order = TabOrder(t);
    // Vectors compare element by element, so this checks the sequence as well as the set of
    // visible fields: the five shared rows first, then transparency for a merge member, then the
    // image fields.
    EXPECT_EQ(order, c.order);
    // The five shared fields stand in one column, and the field with index r sits on row r. That
    // ties their tab order to their order from top to bottom.
    for (size_t r = 0; r < rows.size(); ++r) {
      EXPECT_EQ(Left(rows[r]), t->itsFieldLeft);
      EXPECT_EQ(Top(rows[r]), t->itsRowTops[r]);
    }
    (void)imageFields;
  }
}

TEST_F(ImageTabTest, TheImageLayoutsLockTheirFieldsByTheElement) {
  auto* merge = Add(layer, new XImageMerge());
  XImage* key = Place(EightLevelTIFF("k.tif"), 72, merge);
  // The second argument attaches the key with 1 and lets go of it with 0, as at the end of this
  // test. Group and merge share the same key image, while the placed image has none.
  merge->SetKeyObject(key, 1);
  auto* keyedGroup = Add(layer, new XImageGroup());
  keyedGroup->SetKeyObject(key, 1);
  XImage* placed = Place(EightLevelTIFF("p.tif"));
  struct Case {
    const char* what;
    XImageCommon* image;
    int32_t originalWidth, autoLevels, autoFill, useKeyResolution;
    bool widthLocked, levelsLocked, resolutionLocked;
  };
  const Case cases[] = {
      {"placed, own width", placed, 0, 0, 0, 0, false, false, false},
      {"placed, original width", placed, 1, 0, 0, 0, true, false, false},
      {"placed, counted levels", placed, 0, kAutoLevelsDetected, 0, 0, false, true, false},
      {"placed, levels from a key it has not", placed, 0, kAutoLevelsKeyObject, 0, 0, false, false, false},
      {"group, key levels", keyedGroup, 0, kAutoLevelsKeyObject, 1, 0, false, true, false},
      {"group, key resolution, own levels", keyedGroup, 0, kAutoLevelsEven, 0, 1, false, false, true},
      {"merge, key levels", merge, 0, kAutoLevelsKeyObject, 0, 0, false, true, false},
      {"merge, typed levels", merge, 0, kAutoLevelsEven, 0, 0, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // All four inputs are written in each case because the three elements are used again. A value
    // left over from an earlier row would otherwise lock a field the current row expects to be
    // free.
    c.image->IsOriginalWidth = c.originalWidth;
    c.image->AutoLevels = c.autoLevels;
    c.image->DoAutoFill = c.autoFill;
    c.image->ResolutionUseKeyObject = c.useKeyResolution;
    Inspect(tab.get(), c.image);
    EXPECT_EQ(Locked(tab->itsWidthText), c.widthLocked);
    if (!c.widthLocked) {
      EXPECT_TRUE(Free(tab->itsWidthText));
    }
    // Key levels lock the field only where a key exists. The placed image set to key levels has
    // none, so its field stays open, while the group and the merge with the same setting are
    // locked.
    EXPECT_EQ(Locked(tab->itsLevelsText), c.levelsLocked);
    if (!c.levelsLocked) {
      EXPECT_TRUE(Free(tab->itsLevelsText));
    }
    EXPECT_EQ(Locked(tab->itsResolutionText), c.resolutionLocked);
    if (c.image != placed) {
      // Automatic filling: its pop-up or the option box.
      EXPECT_EQ(tab->itsAutoFillPopup->IsEnabled(), c.autoFill == 1);
      EXPECT_EQ(tab->itsImageOptionCheck->IsEnabled(), c.autoFill != 1);
    }
  }
  // The contrast placeholder stands in while the contrast is automatic.
  merge->AutoContrast = 1;
  Inspect(tab.get(), merge);
  EXPECT_TRUE(tab->itsContrastAutoText->IsVisible());
  EXPECT_FALSE(tab->itsContrastText->IsVisible());
  merge->AutoContrast = 0;
  // Shown a second time with the flag off, to prove that the swap between placeholder and field
  // also works backwards and that the first layout leaves nothing hidden.
  Inspect(tab.get(), merge);
  EXPECT_FALSE(tab->itsContrastAutoText->IsVisible());
  EXPECT_TRUE(tab->itsContrastText->IsVisible());
  // The sources let go of their key before the layer goes.
  keyedGroup->SetKeyObject(key, 0);
  merge->SetKeyObject(key, 0);
}

// ---- Values

TEST_F(ImageTabTest, TransparencyShowsPerCentsAndAnApplyWithoutEditWritesNothing) {
  XImage* image = Place(EightLevelTIFF("t.tif"));
  image->TransparencyValue = 0.35;
  Inspect(tab.get(), image);
  EXPECT_DOUBLE_EQ(tab->itsTransparencyText->GetValue(nullptr), 35);
  // Every stored value of a sweep comes back unchanged: no write, no change.
  for (int32_t i = 0; i <= 1000; ++i) {
    const double stored = i * 0.001;
    image->TransparencyValue = stored;
    Inspect(tab.get(), image);
    ASSERT_FALSE(tab->ApplyValues(image, -1)) << stored;
    ASSERT_EQ(image->TransparencyValue, stored);
  }
  // A typed value is stored.
  for (double typed : {35.0, 0.1, 99.9, 100.0, 0.0}) {
    // The starting value differs from each typed one, both ends included, so each apply has a real
    // change to report. 35 typed must be stored as 0.35.
    image->TransparencyValue = 0.5;
    Inspect(tab.get(), image);
    tab->itsTransparencyText->SetValue(true, typed);
    EXPECT_TRUE(tab->ApplyValues(image, -1));
    EXPECT_DOUBLE_EQ(image->TransparencyValue, typed * 0.01);
  }
}

TEST_F(ImageTabTest, ShowThenApplyWithoutEditsWritesNothingForEachImageKind) {
  auto* merge = Add(layer, new XImageMerge());
  Place(EightLevelTIFF("m.tif"), 72, merge);
  auto* group = Add(layer, new XImageGroup());
  group->DoAutoFill = 1, group->AutoFillInUpDirection = 1, group->AutoFillZeroLevel = 0;
  XImage* placed = Place(EightLevelTIFF("p.tif"));
  placed->AutoLevels = kAutoLevelsDetected;
  // The stored count is made equal to what counting the fixture gives, 8. Any other number would
  // be a genuine difference, and the apply could then rightly report a change.
  placed->Levels = int32_t(DistinctValues(EightLevels(16, 4)));
  for (XImageCommon* e : {static_cast<XImageCommon*>(placed), static_cast<XImageCommon*>(group),
                          static_cast<XImageCommon*>(merge)}) {
    SCOPED_TRACE(e->TypeC);
    // The settings get values of their own, so that one lost or swapped on the way through the
    // controls shows up in the comparison below.
    e->TransparencyValue = 0.7, e->Brightness = 12.5, e->Contrast = -20, e->SampleSize = 2, e->SampleType = 3;
    e->BlendMode = 4;
    // A size that follows the pixels is theirs (the shared rows' rule).
    if (e->IsOriginalWidth != 0) e->Width = e->GetReferenceWidth();
    if (e->IsOriginalHeight != 0) e->Height = e->GetReferenceHeight();
    // The copy is made before the tab sees the element and serves as the record of its state. It
    // is owned here and is not part of the layer.
    std::unique_ptr<XElement> copy(CreateElementOfSameClassByName(e));
    copy->AssignFrom(e, kDependantsNone, kCopyWithLinks);
    Inspect(tab.get(), e);
    EXPECT_FALSE(tab->ApplyValues(e, -1));
    ElementDifference d;
    ClearElementDiffFlags(&d);
    // Checked besides the return value: an apply that changed a parameter but answered false would
    // pass the line above and fail here. The difference flags are cleared before they are handed
    // over.
    EXPECT_TRUE(e->CompareParameters(copy.get(), &d));
  }
}

TEST_F(ImageTabTest, CountedLevelsShowTheGrayStepsOfThePixels) {
  const std::vector<uint8_t> pixels = EightLevels(16, 4);
  const std::string path = PathOf("eight.tif");
  WriteTIFF(path, 16, 4, pixels, 72);
  XImage* image = Place(path);
  // A wrong count on purpose. The pixels hold 8 steps, so a field showing 50 would reveal that the
  // stored number was shown instead of a count.
  image->Levels = 50;
  image->AutoLevels = kAutoLevelsDetected;
  Inspect(tab.get(), image);
  EXPECT_EQ(tab->itsLevelsText->GetValue(nullptr), double(DistinctValues(pixels)));
  EXPECT_TRUE(Locked(tab->itsLevelsText));
  // A tone change recounts them into the element.
  tab->itsBrightnessText->SetValue(true, 10);
  EXPECT_TRUE(tab->ApplyValues(image, -1));
  EXPECT_EQ(image->Levels, int32_t(DistinctValues(pixels)));
}

TEST_F(ImageTabTest, ANewResolutionReadsTheFileAgainAndShowsItsSize) {
  const std::string path = EightLevelTIFF("r.tif", 8, 4);
  auto* image = Place<CountingImage>(path);
  // Both sides follow the pixels, so the size fields show what the file and the resolution give: 8
  // pixels at 72 per inch are 8 points.
  image->IsOriginalWidth = image->IsOriginalHeight = 1;
  Inspect(tab.get(), image);
  EXPECT_DOUBLE_EQ(tab->itsWidthText->GetValue(nullptr), 8);
  // The file grows to 24 x 12 pixels at 72 per inch on disk; a resolution
  // of 144 reads it again: 48 x 24 pixels, 24 x 12 points.
  WriteTIFF(path, 24, 12, EightLevels(24, 12), 72);
  // Zeroed after placing and showing, so that the count of 1 below belongs to this apply alone.
  image->reloads = 0;
  tab->itsResolutionText->SetValue(true, 144);
  EXPECT_TRUE(tab->ApplyValues(image, -1));
  EXPECT_EQ(image->reloads, 1);
  EXPECT_EQ(image->GetColumns(), 48);
  // The fields are read without another Inspect, so the apply itself has to refresh the size it
  // changed.
  EXPECT_DOUBLE_EQ(tab->itsWidthText->GetValue(nullptr), 24);
  EXPECT_DOUBLE_EQ(tab->itsHeightText->GetValue(nullptr), 12);
  // Any other edit reads nothing.
  tab->itsBrightnessText->SetValue(true, 5);
  EXPECT_TRUE(tab->ApplyValues(image, -1));
  EXPECT_EQ(image->reloads, 1);
}

TEST_F(ImageTabTest, ShowingALargePlacedTIFFDecodesNothing) {
  const std::string path = PathOf("large.tif");
  ASSERT_TRUE(RunTool("convert -size 8000x8000 xc:gray50 -depth 8 -type Grayscale " + path));
  // Resolution 0 takes the file's own, so placing does not resample: the image keeps the file's
  // 8000 columns. That is 64 million pixels, enough to make a needless decode costly each time the
  // element is selected.
  auto* image = Place<CountingImage>(path, 0);
  ASSERT_EQ(image->GetColumns(), 8000);
  image->decodes = image->reloads = 0;
  Inspect(tab.get(), image);
  // Shown twice, because a tab that remembers or refreshes something on the second showing of the
  // same element must not decode for it either.
  Inspect(tab.get(), image);
  EXPECT_EQ(image->decodes, 0);
  EXPECT_EQ(image->reloads, 0);
  EXPECT_TRUE(tab->itsResolutionPopup->IsEnabled());
}

TEST_F(ImageTabTest, AutomaticFillingIsAGroupsAndMergesOwn) {
  XImage* placed = Place(EightLevelTIFF("p.tif"));
  placed->DoAutoFill = 0, placed->AutoFillInUpDirection = 0, placed->AutoFillBothDirections = 0;
  placed->AutoFillZeroLevel = 1, placed->DoAntiAlias = 1;
  Inspect(tab.get(), placed);
  // For an image that does not fill automatically, the option box shows the anti-aliasing.
  EXPECT_EQ(tab->itsImageOptionCheck->GetValue(), 1);
  EXPECT_EQ(tab->itsAutoFillCheck->GetValue(), 0);
  // Whatever the controls say, a placed image keeps its filling.
  tab->itsAutoFillCheck->SetValue(1);
  tab->itsAutoFillPopup->CheckMenuCommand(40204);
  tab->itsAutoFillPopup->CheckMenuCommand(40205);
  tab->itsImageOptionCheck->SetValue(0);
  EXPECT_FALSE(tab->ApplyValues(placed, -1));
  EXPECT_EQ(placed->DoAutoFill, 0);
  EXPECT_EQ(placed->AutoFillBothDirections, 0);
  EXPECT_EQ(placed->AutoFillZeroLevel, 1);
  EXPECT_EQ(placed->DoAntiAlias, 1);

  // A group filling automatically shows the option box off and keeps its
  // anti-aliasing through an apply.
  auto* group = Add(layer, new XImageGroup());
  group->DoAutoFill = 1, group->DoAntiAlias = 1;
  // Gives the group the size its reference asks for, so the shared size rows have nothing to
  // correct and the apply below can answer false.
  group->Width = group->GetReferenceWidth(), group->Height = group->GetReferenceHeight();
  group->AutoFillInUpDirection = 0, group->AutoFillPathsBackToFront = 1;
  group->AutoFillBothDirections = 1, group->AutoFillZeroLevel = 0;
  Inspect(tab.get(), group);
  XNoTitlePopupPane* fill = tab->itsAutoFillPopup;
  EXPECT_EQ(tab->itsAutoFillCheck->GetValue(), 1);
  EXPECT_EQ(tab->itsImageOptionCheck->GetValue(), 0);
  // The pop-up's checks are built from the four filling fields set above. 40202 and 40203 show
  // opposite states, as do 40206 and 40207, while 40204 and 40205 are both checked.
  EXPECT_FALSE(fill->IsMenuCommandChecked(40202));
  EXPECT_TRUE(fill->IsMenuCommandChecked(40203));
  EXPECT_TRUE(fill->IsMenuCommandChecked(40204));
  EXPECT_TRUE(fill->IsMenuCommandChecked(40205));
  EXPECT_TRUE(fill->IsMenuCommandChecked(40206));
  EXPECT_FALSE(fill->IsMenuCommandChecked(40207));
  EXPECT_FALSE(tab->ApplyValues(group, -1));
  EXPECT_EQ(group->DoAntiAlias, 1);
  // Turned off: the option box writes the anti-aliasing again.
  tab->itsAutoFillCheck->SetValue(0);
  EXPECT_TRUE(tab->ApplyValues(group, -1));
  EXPECT_EQ(group->DoAutoFill, 0);
  EXPECT_EQ(group->DoAntiAlias, 0);
  // The enabled states are checked straight after the apply, with no new Inspect: the apply has to
  // swap the two controls itself.
  EXPECT_FALSE(fill->IsEnabled());
  EXPECT_TRUE(tab->itsImageOptionCheck->IsEnabled());
}

TEST_F(ImageTabTest, TheCorrectorShowsTheImagesCurveAndCollectsItOnAnApply) {
  RecordingCorrector corrector;
  inspector::SetImageCorrectorLink(&corrector);
  XImage* image = Place(EightLevelTIFF("c.tif"));
  Inspect(tab.get(), image);
  // The order is part of the contract: the corrector is given the curve, told that showing has
  // ended and only then opened for editing.
  EXPECT_EQ(corrector.calls, (std::vector<std::string>{"show", "end", "enable"}));
  // Its changed curve rebuilds the tone table: the table follows the curve.
  corrector.calls.clear();
  corrector.collectAnswer = true;
  // The old curve is deleted by hand because the pointer is about to be overwritten. It is set to
  // null at once, so the image does not hold a dangling pointer in between.
  delete image->CorrectionSpline_Original;
  image->CorrectionSpline_Original = nullptr;
  // One entry in the middle of the table is remembered, with -1 standing for no table yet. A
  // rebuilt table must differ from it.
  const double before = image->curveTable != nullptr ? image->curveTable[128] : -1;
  image->CorrectionSpline_Original = new XCorrectionSpline();
  image->CorrectionSpline_Original->InsertPoint(0.8, 0.5);
  // A spline is evaluated from its second derivatives, so they have to be computed after a point
  // is inserted and before the apply builds the table from the curve.
  image->CorrectionSpline_Original->ComputeSecondDerivatives();
  EXPECT_TRUE(tab->ApplyValues(image, -1));
  // An apply only collects. Showing the curve again here would add more calls to the list and fail
  // this comparison.
  EXPECT_EQ(corrector.calls, (std::vector<std::string>{"collect"}));
  ASSERT_NE(image->curveTable, nullptr);
  EXPECT_NE(image->curveTable[128], before);
  // Another kind: no element, and the image controls clear it.
  corrector.calls.clear();
  auto* circle = Add(layer, new XBase());
  circle->SetKindCode(kKindBaseCircle);
  Inspect(tab.get(), circle);
  EXPECT_EQ(corrector.calls, (std::vector<std::string>{"show none", "clear"}));
}

TEST_F(ImageTabTest, TheThumbnailAndTheWellFollowTheShownImage) {
  XImage* image = Place(EightLevelTIFF("w.tif"));
  // The preview is rendered before the image is shown, so that the thumbnail has a picture to
  // take.
  image->RenderPreviewImage();
  Inspect(tab.get(), image);
  EXPECT_TRUE(bool(tab->itsImagePicture->GetImage()));
  EXPECT_TRUE(tab->itsImagePicture->HasFile());
  // The cast turns the document into its receiver base before comparing, since the well holds a
  // pointer of that type.
  EXPECT_EQ(tab->itsImagePicture->GetDropReceiver(), static_cast<XFileReceiver*>(doc.get()));
  EXPECT_EQ(tab->itsResolutionPopup->itsImage, image);
  EXPECT_EQ(tab->itsLevelsPopup->itsImage, image);
  // With no element, the well and the pop-ups must drop what they refer to. The pop-ups keep plain
  // pointers to the image, which would dangle once the image is deleted.
  Inspect(tab.get(), nullptr);
  EXPECT_FALSE(bool(tab->itsImagePicture->GetImage()));
  EXPECT_FALSE(tab->itsImagePicture->HasFile());
  EXPECT_EQ(tab->itsImagePicture->GetDropReceiver(), nullptr);
  EXPECT_EQ(tab->itsResolutionPopup->itsImage, nullptr);
  EXPECT_EQ(tab->itsLevelsPopup->itsImage, nullptr);
  // With nothing shown, the fields fall back to fixed values, 100 per cent and a resolution of
  // 150, instead of keeping those of the last image.
  EXPECT_DOUBLE_EQ(tab->itsTransparencyText->GetValue(nullptr), 100);
  EXPECT_DOUBLE_EQ(tab->itsResolutionText->GetValue(nullptr), 150);
}

}  // namespace
