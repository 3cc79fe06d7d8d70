// The global-coordinates sketch drawn on a cairo image surface: for kinds 0
// to 10 the figure and the mark are found at probe points worked out by an
// independent script from the sketch's coordinates (data/glob_probes.py,
// whose rows are pasted below), the arcs run the short way, and other kinds
// show the axes alone; the pane redraws once when the same kind is set twice.
#include <gtest/gtest.h>

#include <memory>

#include "host/Graphics.h"
#include "inspector/GlobPicture.h"
#include "tests/framework/AppFixture.h"
#include "tests/framework/ViewTestSupport.h"
#include "widgets/Appearance.h"

namespace {

struct Probe {
  int kind;
  double x, y;
  int expected;  // 0 empty, 1 figure, 2 mark
  int column, row;
};

// python3 tests/inspector/data/glob_probes.py
constexpr Probe kProbes[] = {
    {1, 20.500, 31.300, 1, 20, 31},
    {1, 36.700, 20.500, 1, 36, 20},
    {1, 47.500, 36.700, 1, 47, 36},
    {1, 31.300, 47.500, 1, 31, 47},
    {2, 20.500, 31.300, 1, 20, 31},
    {2, 36.700, 20.500, 1, 36, 20},
    {2, 47.500, 36.700, 1, 47, 36},
    {2, 31.300, 47.500, 1, 31, 47},
    {8, 20.500, 31.300, 1, 20, 31},
    {8, 36.700, 20.500, 1, 36, 20},
    {8, 47.500, 36.700, 1, 47, 36},
    {8, 31.300, 47.500, 1, 31, 47},
    {9, 20.500, 31.300, 1, 20, 31},
    {9, 36.700, 20.500, 1, 36, 20},
    {9, 47.500, 36.700, 1, 47, 36},
    {9, 31.300, 47.500, 1, 31, 47},
    {1, 28.600, 40.500, 2, 28, 40},
    {2, 40.500, 28.600, 2, 40, 28},
    {3, 19.300, 31.300, 1, 19, 31},
    {3, 28.100, 20.500, 1, 28, 20},
    {3, 48.700, 36.700, 1, 48, 36},
    {3, 39.900, 47.500, 1, 39, 47},
    {3, 47.500, 43.450, 2, 47, 43},
    {3, 49.700, 42.210, 2, 49, 42},
    {3, 40.139, 29.750, 0, 40, 29},
    {4, 20.500, 22.900, 1, 20, 22},
    {4, 36.700, 22.700, 1, 36, 22},
    {4, 47.500, 45.100, 1, 47, 45},
    {4, 31.300, 45.300, 1, 31, 45},
    {4, 24.550, 47.500, 2, 24, 47},
    {4, 42.210, 49.700, 2, 42, 49},
    {4, 29.750, 54.861, 0, 29, 54},
    {5, 27.880, 24.820, 1, 27, 24},
    {5, 43.180, 27.880, 1, 43, 27},
    {5, 40.120, 43.180, 1, 40, 43},
    {5, 24.820, 40.120, 1, 24, 40},
    {5, 38.590, 38.590, 2, 38, 38},
    {5, 48.135, 39.855, 2, 48, 39},
    {5, 23.181, 23.181, 0, 23, 23},
    {6, 29.500, 41.650, 1, 29, 41},
    {6, 34.700, 21.250, 1, 34, 21},
    {6, 55.500, 26.350, 1, 55, 26},
    {6, 50.300, 46.750, 1, 50, 46},
    {7, 21.250, 50.300, 1, 21, 50},
    {7, 26.350, 29.500, 1, 26, 29},
    {7, 46.750, 34.700, 1, 46, 34},
    {7, 41.650, 55.500, 1, 41, 55},
    {0, 20.500, 31.300, 0, 20, 31},
    {0, 36.700, 20.500, 0, 36, 20},
    {0, 47.500, 36.700, 0, 47, 36},
    {0, 31.300, 47.500, 0, 31, 47},
    {10, 20.500, 31.300, 0, 20, 31},
    {10, 36.700, 20.500, 0, 36, 20},
    {10, 47.500, 36.700, 0, 47, 36},
    {10, 31.300, 47.500, 0, 31, 47},
};

constexpr int kSide = 68;
constexpr double kX0 = 8.5, kSpan = 51;

std::unique_ptr<host::Bitmap> Draw(int kind) {
  auto bitmap = host::Bitmap::Create(kSide, kSide, host::PixelLayout::kPremultipliedARGB);
  bitmap->Fill(host::RGBA{1, 1, 1, 1});
  {
    host::GraphicsContext c(*bitmap, false);  // y downward, as the sketch
    const XGlobPicturePane::Colours colours{{0, 0, 1, 1}, {1, 0, 0, 1}, {0, 1, 0, 1}};
    XGlobPicturePane::DrawSketch(&c, kind, kX0, kX0, kSpan, kSpan, colours);
  }
  return bitmap;
}

// What the pixel shows: 1 red (figure), 2 green (mark), 3 blue (axes), 0
// white, -1 anything else.
int Classify(const host::Pixel8& p) {
  if (p.red > 230 && p.green > 230 && p.blue > 230) return 0;
  if (p.red > 200 && p.green + 60 < p.red && p.blue + 60 < p.red) return 1;
  if (p.green > 200 && p.red + 60 < p.green && p.blue + 60 < p.green) return 2;
  if (p.blue > 200 && p.red + 60 < p.blue && p.green + 60 < p.blue) return 3;
  return -1;
}

class TestGlobPicture : public XGlobPicturePane {
 public:
  using XGlobPicturePane::XGlobPicturePane;
  void Refresh() override {
    ++refreshes;
    XGlobPicturePane::Refresh();
  }
  int refreshes = 0;
};

}  // namespace

TEST(GlobPicture, EveryKindsSketchAtTheScriptsProbes) {
  for (int kind = 0; kind <= 10; ++kind) {
    const auto bitmap = Draw(kind);
    // The axes: both lines through the centre, whatever the kind.
    const double centre = kX0 + kSpan / 2;
    EXPECT_EQ(Classify(bitmap->ReadPixel(int(kX0 + 5), int(centre))), 3) << kind;
    EXPECT_EQ(Classify(bitmap->ReadPixel(int(centre), int(kX0 + 5))), 3) << kind;
    for (const Probe& p : kProbes) {
      if (p.kind != kind) continue;
      EXPECT_EQ(Classify(bitmap->ReadPixel(p.column, p.row)), p.expected)
          << "kind " << kind << " at " << p.x << ", " << p.y;
    }
  }
}

class GlobPictureTest : public AppTest {};

TEST_F(GlobPictureTest, TheSameKindTwiceRedrawsOnce) {
  InstallAppearanceModule();
  TestRootView root(200, 200);
  auto* pane = new TestGlobPicture(&root, &root, 68, 68, 10, 10, 4, 4);
  EXPECT_EQ(pane->GetPictureKind(), 0);
  pane->SetPictureKind(5);
  pane->SetPictureKind(5);
  EXPECT_EQ(pane->refreshes, 1);
  EXPECT_EQ(pane->GetPictureKind(), 5);
  pane->SetPictureKind(0);
  EXPECT_EQ(pane->refreshes, 2);
}
