// The icon-and-text button: theme kinds and fonts by control size, the icon
// chosen for every state, the flat body shown only when hovered, pressed or
// checked, the title area, the draw bounds, the arrow boxes and chevrons
// against points worked out here, the sort chevron, the title dot and the
// title colours; and the theme button metrics table every widget reads.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "foundation/StringHandler.h"
#include "framework/ImageWrappers.h"
#include "host/headless/HeadlessPlatform.h"
#include "tests/framework/ViewTestSupport.h"
#include "widgets/Appearance.h"
#include "widgets/ControlMetrics.h"
#include "widgets/IconTextButton.h"

namespace {

constexpr int kW = 200, kH = 100;

struct Canvas {
  std::unique_ptr<host::Bitmap> bitmap = host::Bitmap::Create(kW, kH, host::PixelLayout::kPremultipliedARGB);
  host::GraphicsContext context{*bitmap};
  Canvas() {
    context.SetFillColor(host::RGBA{1, 1, 1, 1});
    context.FillRect(host::Rect{0, 0, kW, kH});
  }
  host::Pixel8 At(int x, int y) {
    context.Flush();
    return bitmap->ReadPixel(x, y);
  }
};

bool IsWhite(const host::Pixel8& p) { return p.red == 255 && p.green == 255 && p.blue == 255; }

// A picture of one colour, 16 x 16.
std::unique_ptr<XCGNSImage> MakeIcon(uint8_t red) {
  std::vector<uint8_t> rgba(16 * 16 * 4);
  for (size_t i = 0; i < rgba.size(); i += 4) {
    rgba[i] = red;
    rgba[i + 3] = 255;
  }
  const host::Image image = host::Image::FromRGBA(rgba.data(), 16, 16, 16 * 4);
  return std::make_unique<XCGNSImage>(image, host::Image(), host::Image(), host::Image());
}

class IconTextButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::InstallPlatform(&platform);
    InstallAppearanceModule();
    root = std::make_unique<TestRootView>(kW, kH);
  }
  void TearDown() override {
    root.reset();
    gHoveredPane = nullptr;
    gHoverSeen = false;
    host::InstallPlatform(nullptr);
  }
  // A button at (20, 20) of 60 x 30.
  XIconTextButton* Make(int16_t kind, int32_t bezel, int32_t themeCode, int32_t controlSize, bool rounded = false,
                        uint16_t adornment = 0) {
    return new XIconTextButton(root.get(), nullptr, kind, bezel, 0, 0, 500, 0, 0, 0, 0, 60, 30, 20, 20, 0, 2,
                               themeCode, adornment, rounded, false, controlSize);
  }
  std::unique_ptr<Canvas> Render() {
    auto canvas = std::make_unique<Canvas>();
    root->Draw(MakeRect(0, 0, kW, kH), &canvas->context);
    return canvas;
  }

  host::headless::HeadlessPlatform platform;
  std::unique_ptr<TestRootView> root;
};

TEST(ThemeButtonMetricsTest, TablePinned) {
  struct Row {
    int16_t kind;
    ThemeButtonInsets content, background;
  };
  const Row rows[] = {
      {25, {10, 10, 3, 4}, {0, 0, 0, 1}}, {26, {8, 8, 2, 3}, {0, 0, 0, 1}},  {27, {6, 6, 1, 2}, {0, 0, 0, 1}},
      {3, {2, 2, 2, 2}, {0, 0, 0, 0}},    {8, {3, 3, 3, 3}, {0, 0, 0, 0}},   {15, {4, 4, 2, 2}, {0, 0, 0, 1}},
      {1, {20, 0, 0, 0}, {0, 0, 0, 0}},   {13, {16, 0, 0, 0}, {0, 0, 0, 0}}, {19, {13, 0, 0, 0}, {0, 0, 0, 0}},
      {2, {20, 0, 0, 0}, {0, 0, 0, 0}},   {14, {16, 0, 0, 0}, {0, 0, 0, 0}}, {20, {13, 0, 0, 0}, {0, 0, 0, 0}},
      {5, {8, 22, 1, 2}, {0, 0, 0, 1}},   {10, {4, 4, 1, 1}, {0, 0, 0, 0}},
  };
  const host::Rect frame{10, 20, 100, 30};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.kind);
    host::Rect content, background;
    ASSERT_TRUE(GetThemeButtonContentBounds(frame, row.kind, ThemeButtonDrawInfo{}, &content));
    ASSERT_TRUE(GetThemeButtonBackgroundBounds(frame, row.kind, ThemeButtonDrawInfo{}, &background));
    // y up: the bottom inset raises y.
    EXPECT_EQ(content.x, 10 + row.content.left);
    EXPECT_EQ(content.y, 20 + row.content.bottom);
    EXPECT_EQ(content.width, 100 - row.content.left - row.content.right);
    EXPECT_EQ(content.height, 30 - row.content.top - row.content.bottom);
    EXPECT_EQ(background.x, 10 - row.background.left);
    EXPECT_EQ(background.y, 20 - row.background.bottom);
    EXPECT_EQ(background.width, 100 + row.background.left + row.background.right);
    EXPECT_EQ(background.height, 30 + row.background.top + row.background.bottom);
  }
  // Adornments: the default ring 1, the focus ring 3 round the background;
  // a sorted list header keeps 13 on the right for its chevron.
  host::Rect r;
  ThemeButtonDrawInfo info;
  info.adornment = kThemeAdornmentDefault;
  GetThemeButtonBackgroundBounds(frame, 25, info, &r);
  EXPECT_EQ(r.x, 9);
  EXPECT_EQ(r.y, 18);
  EXPECT_EQ(r.width, 102);
  EXPECT_EQ(r.height, 33);
  info.adornment = kThemeAdornmentFocus;
  GetThemeButtonBackgroundBounds(frame, 3, info, &r);
  EXPECT_EQ(r.x, 7);
  EXPECT_EQ(r.width, 106);
  info = ThemeButtonDrawInfo{};
  info.value = 1;
  info.adornment = kThemeAdornmentHeaderAscending;
  GetThemeButtonContentBounds(frame, 10, info, &r);
  EXPECT_EQ(r.width, 100 - 4 - 4 - 13);
  // An unknown kind answers false and the frame.
  EXPECT_FALSE(GetThemeButtonContentBounds(frame, 77, ThemeButtonDrawInfo{}, &r));
  EXPECT_EQ(r.x, frame.x);
  EXPECT_EQ(r.width, frame.width);
}

TEST_F(IconTextButtonTest, ThemeKindAndFontByControlSize) {
  struct Case {
    int16_t buttonKind;
    int32_t code, size;
    bool rounded;
    uint16_t kind;
    int16_t font;
  };
  const Case cases[] = {
      {0, 0, 0, false, 25, host::kThemeFontSystem},      {0, 0, 1, false, 26, host::kThemeFontSmallSystem},
      {0, 0, 2, false, 27, 109},                         {1, 1, 0, false, 1, host::kThemeFontSystem},
      {1, 1, 1, false, 13, host::kThemeFontSmallSystem}, {1, 1, 2, false, 19, 109},
      {2, 2, 0, false, 2, host::kThemeFontSystem},       {2, 2, 1, false, 14, host::kThemeFontSmallSystem},
      {2, 2, 2, false, 20, 109},                         {0, 3, 0, true, 15, host::kThemeFontSystem},
      {0, 8, 1, true, 15, host::kThemeFontSmallSystem},  {1, 3, 0, true, 3, host::kThemeFontSystem},
      {0, 3, 0, false, 3, host::kThemeFontSystem},       {0, 10, 0, false, 10, host::kThemeFontSystem},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.code << " size " << k.size);
    XIconTextButton* b = Make(k.buttonKind, 1, k.code, k.size, k.rounded);
    EXPECT_EQ(b->GetThemeButtonKind(), k.kind);
    host::ThemeTextInfo info;
    b->GetTitleInfo(&info);
    EXPECT_EQ(info.fontId, k.font);
  }
  // A regular push button measures its title in the push-button font.
  EXPECT_EQ(Make(0, 1, 0, 0)->GetThemeFont(), 105);
  EXPECT_NE(Make(0, 1, 0, 1)->GetThemeFont(), 105);
}

TEST_F(IconTextButtonTest, HoverTrackingFollowsBezelMode) {
  XIconTextButton* b = Make(0, 0, 3, 0);
  EXPECT_FALSE(b->IsHoverTracking());
  for (int32_t mode : {0, 1, 2, 3}) {
    b->SetBezelMode(mode);
    EXPECT_EQ(b->IsHoverTracking(), mode == 2 || mode == 3) << mode;
  }
  EXPECT_TRUE(Make(0, 2, 3, 0)->IsHoverTracking());
  EXPECT_TRUE(Make(0, 3, 3, 0)->IsHoverTracking());
}

TEST_F(IconTextButtonTest, ChooseIconImageOverStates) {
  auto n = MakeIcon(10), h = MakeIcon(20), c = MakeIcon(30), ch = MakeIcon(40);
  // icons present (normal, highlighted, checked, checked highlighted), the
  // flat hover-tracking button (kind 0, mode 2) or a theme one (mode 1),
  // value, hovered, pressed, the highlighted argument, the answer.
  struct Case {
    bool icons[4];
    int32_t mode;
    int32_t value;
    bool hovered, pressed, highlighted;
    int32_t answer;
  };
  const Case cases[] = {
      // Without a normal icon: always 0.
      {{false, true, true, true}, 2, 1, true, true, true, 0},
      // Only a normal icon: 0 in every state.
      {{true, false, false, false}, 1, 0, false, true, true, 0},
      {{true, false, false, false}, 2, 1, true, true, true, 0},
      // Normal and highlighted, no checked: 1 only when highlighted.
      {{true, true, false, false}, 1, 0, false, true, true, 1},
      {{true, true, false, false}, 1, 0, false, false, false, 0},
      {{true, true, false, false}, 2, 1, true, false, true, 1},
      // Checked: 3 highlighted with the checked highlighted icon, else 2.
      {{true, true, true, true}, 1, 1, false, true, true, 3},
      {{true, true, true, false}, 1, 1, false, true, true, 2},
      {{true, true, true, true}, 1, 1, false, false, false, 2},
      // Not checked, theme body: as without a checked icon.
      {{true, true, true, true}, 1, 0, false, true, true, 1},
      {{true, false, true, true}, 1, 0, false, true, true, 0},
      // Flat, not hovered: 2 when pressed, else 0.
      {{true, true, true, true}, 2, 0, false, true, true, 2},
      {{true, true, true, true}, 2, 0, false, false, false, 0},
      // Flat, hovered and pressed: 3, or 2 without checked highlighted.
      {{true, true, true, true}, 2, 0, true, true, true, 3},
      {{true, true, true, false}, 2, 0, true, true, true, 2},
      // Flat, hovered only: 1, or 0 without the highlighted icon.
      {{true, true, true, true}, 2, 0, true, false, true, 1},
      {{true, false, true, true}, 2, 0, true, false, true, 0},
  };
  int row = 0;
  for (const Case& k : cases) {
    SCOPED_TRACE(row++);
    // Toggle kind for the checked rows (a push button holds no value).
    XIconTextButton* b = Make(k.value != 0 ? 1 : 0, k.mode, 3, 0);
    b->InstallIcons(k.icons[0] ? n.get() : nullptr, k.icons[1] ? h.get() : nullptr, k.icons[2] ? c.get() : nullptr,
                    k.icons[3] ? ch.get() : nullptr);
    b->SetValue(k.value);
    if (k.hovered) b->SetMouseInside(true);
    if (k.pressed) b->SetHighlighted(true);
    EXPECT_EQ(b->ChooseIconImage(k.highlighted), k.answer);
    b->SetMouseInside(false);
    gHoveredPane = nullptr;
  }
  // A toggle (kind 1) flat button, not checked, never takes the flat rules.
  XIconTextButton* t = Make(1, 2, 3, 0);
  t->InstallIcons(n.get(), h.get(), c.get(), ch.get());
  t->SetHighlighted(true);
  EXPECT_EQ(t->ChooseIconImage(true), 1);
}

TEST_F(IconTextButtonTest, FlatBodyOnlyWhenHoveredPressedOrChecked) {
  XIconTextButton* b = Make(1, 2, 3, 0);
  // Pane (50, 35) is inside the button, away from its edge.
  EXPECT_TRUE(IsWhite(Render()->At(50, 35)));
  EXPECT_FALSE(b->DrewBody());
  b->SetMouseInside(true);
  EXPECT_FALSE(IsWhite(Render()->At(50, 35)));
  EXPECT_TRUE(b->DrewBody());
  b->SetMouseInside(false);
  gHoveredPane = nullptr;
  EXPECT_FALSE(b->IsHovered());
  b->SetValue(1);
  EXPECT_FALSE(IsWhite(Render()->At(50, 35)));
  EXPECT_TRUE(b->DrewBody());
  // Mode 0 never, mode 3 always.
  b->SetValue(0);
  b->SetBezelMode(0);
  b->SetHighlighted(true);
  Render();
  EXPECT_FALSE(b->DrewBody());
  b->SetHighlighted(false);
  b->SetBezelMode(3);
  Render();
  EXPECT_TRUE(b->DrewBody());
  // Mode 3 snaps the body to pixel centres inside the frame.
  const host::Rect body = b->GetLastBodyRect();
  EXPECT_DOUBLE_EQ(body.width, 59);
  EXPECT_DOUBLE_EQ(body.x - std::floor(body.x), 0.5);
}

TEST_F(IconTextButtonTest, TitleAreaWidth) {
  auto icon = MakeIcon(1);
  XIconTextButton* flat = Make(0, 2, 3, 0);
  EXPECT_EQ(flat->GetTitleAreaWidth(), 56);
  flat->InstallIcons(icon.get(), nullptr, nullptr, nullptr);
  EXPECT_EQ(flat->GetTitleAreaWidth(), 56 - 19);
  EXPECT_TRUE(flat->SetTitleIndent(6));
  EXPECT_FALSE(flat->SetTitleIndent(6));
  EXPECT_EQ(flat->GetTitleAreaWidth(), 56 - 19 - 6);
  // Theme body: the content width of the table; the rounded bevel loses
  // twice the push button's inner gap.
  EXPECT_EQ(Make(0, 1, 0, 0)->GetTitleAreaWidth(), 60 - 20);
  EXPECT_EQ(Make(0, 1, 3, 0, true)->GetTitleAreaWidth(), 60 - 8 - 2 * GetPushButtonInnerGap());
  EXPECT_EQ(Make(0, 0, 3, 0)->GetTitleAreaWidth(), 60);
}

TEST_F(IconTextButtonTest, DrawBoundsGrowWithTheOuterFrame) {
  XIconTextButton* b = Make(0, 1, 3, 0);
  IntRect plain;
  ASSERT_TRUE(b->GetDrawBounds(&plain));
  EXPECT_EQ(plain.left, 0);
  EXPECT_EQ(plain.right, 60);
  RGBColor16 colours[6] = {};
  b->SetOuterFrameColors(colours, true);
  IntRect framed;
  ASSERT_TRUE(b->GetDrawBounds(&framed));
  EXPECT_EQ(framed.left, plain.left - 2);
  EXPECT_EQ(framed.top, plain.top - 2);
  EXPECT_EQ(framed.right, plain.right + 2);
  EXPECT_EQ(framed.bottom, plain.bottom + 2);
  // A push button's shadow row below; kind 25 measured as 26.
  IntRect push;
  Make(0, 1, 0, 0)->GetDrawBounds(&push);
  EXPECT_EQ(push.bottom, 31);
  // An unsorted list header is narrowed by 1 on the left.
  IntRect header;
  Make(0, 1, 10, 0)->GetDrawBounds(&header);
  EXPECT_EQ(header.left, 1);
}

TEST(ButtonArrowTest, BoxTable) {
  // size, then (aw, ah) for down placements 1, 2, 3, 4 and right placements
  // 1, 2, 3; 0 0 for no box. Typed from the table of boxes.
  struct Row {
    uint16_t size;
    int32_t down[4][2];
    int32_t right[3][2];
  };
  const Row rows[] = {
      {0, {{0, 0}, {0, 0}, {0, 0}, {0, 0}}, {{0, 0}, {2, 3}, {0, 0}}},
      {1, {{5, 3}, {5, 3}, {5, 3}, {5, 3}}, {{3, 5}, {3, 5}, {3, 5}}},
      {2, {{7, 4}, {7, 5}, {9, 4}, {7, 4}}, {{4, 9}, {5, 7}, {4, 9}}},
      {3, {{9, 5}, {9, 7}, {11, 5}, {9, 7}}, {{5, 11}, {0, 0}, {5, 11}}},
      {4, {{0, 0}, {0, 0}, {0, 0}, {0, 0}}, {{0, 0}, {0, 0}, {0, 0}}},
      {5, {{4, 2}, {4, 2}, {4, 2}, {4, 2}}, {{2, 4}, {2, 4}, {2, 4}}},
      {6, {{7, 4}, {7, 4}, {7, 4}, {7, 4}}, {{4, 7}, {4, 7}, {4, 7}}},
      {7, {{0, 0}, {0, 0}, {0, 0}, {0, 0}}, {{0, 0}, {0, 0}, {0, 0}}},
  };
  for (const Row& row : rows) {
    for (int p = 1; p <= 4; ++p) {
      SCOPED_TRACE(testing::Message() << "size " << row.size << " placement " << p);
      for (uint16_t orientation : {uint16_t(1), uint16_t(5)}) {
        int32_t aw = -1, ah = -1;
        const bool has = GetButtonArrowBox(orientation, p, row.size, &aw, &ah);
        EXPECT_EQ(has, row.down[p - 1][0] != 0);
        if (has) {
          EXPECT_EQ(aw, row.down[p - 1][0]);
          EXPECT_EQ(ah, row.down[p - 1][1]);
        }
      }
      if (p == 4) continue;
      int32_t aw = -1, ah = -1;
      const bool has = GetButtonArrowBox(2, p, row.size, &aw, &ah);
      EXPECT_EQ(has, row.right[p - 1][0] != 0);
      if (has) {
        EXPECT_EQ(aw, row.right[p - 1][0]);
        EXPECT_EQ(ah, row.right[p - 1][1]);
      }
    }
  }
}

TEST(ButtonArrowTest, PlacementsInYUpSpace) {
  const host::Rect content{10, 20, 40, 16};
  ButtonArrowPlace a;
  // 1: centred, no title room. Down size 1 (5 x 3): x 10 + 20.5 - 3, y 20 + 8.5 - 2.
  ASSERT_TRUE(PlaceButtonArrow(1, 1, 1, content, 0, 0, &a));
  EXPECT_EQ(a.x, 27);
  EXPECT_EQ(a.y, 26);
  EXPECT_EQ(a.content.width, 0);
  // 2, down size 2 (7 x 5): cx 30.5, x 30.5 + 3 - 7 = 26.5 -> 26, y 21
  // (the bottom edge, up one); the content loses the box's height from its
  // top and keeps its bottom... the box sits at the bottom, so the content
  // keeps its y and shrinks.
  ASSERT_TRUE(PlaceButtonArrow(1, 2, 2, content, 0, 0, &a));
  EXPECT_EQ(a.x, 26);
  EXPECT_EQ(a.y, 21);
  EXPECT_EQ(a.content.y, 20);
  EXPECT_EQ(a.content.height, 11);
  // 2, right size 2 (5 x 7): x 30.5 + 3 - 5 -> 28; the content moves up.
  ASSERT_TRUE(PlaceButtonArrow(2, 2, 2, content, 0, 0, &a));
  EXPECT_EQ(a.x, 28);
  EXPECT_EQ(a.y, 21);
  EXPECT_EQ(a.content.y, 27);
  EXPECT_EQ(a.content.height, 9);
  // 3: right edge 3 inside, vertically centred; down loses aw + 3, right aw + 6.
  ASSERT_TRUE(PlaceButtonArrow(1, 3, 2, content, 0, 0, &a));  // 9 x 4
  EXPECT_EQ(a.x, 10 + 40 - 3 - 9);
  EXPECT_EQ(a.y, std::trunc(20 + 8.5 - 2.5));
  EXPECT_EQ(a.content.width, 40 - 12);
  ASSERT_TRUE(PlaceButtonArrow(2, 3, 2, content, 0, 0, &a));  // 4 x 9
  EXPECT_EQ(a.x, 10 + 40 - 3 - 4);
  EXPECT_EQ(a.y, std::trunc(20 + 8.5 - 5));
  EXPECT_EQ(a.content.width, 40 - 10);
  // 4: bottom right, down only.
  ASSERT_TRUE(PlaceButtonArrow(1, 4, 3, content, 0, 0, &a));  // 9 x 7
  EXPECT_EQ(a.x, 10 + 40 - 1 - 9);
  EXPECT_EQ(a.y, 21);
  EXPECT_EQ(a.content.width, 40 - 11);
  // Another orientation: a right chevron at the content origin; the offset
  // is added after truncation.
  ASSERT_TRUE(PlaceButtonArrow(9, 1, 1, content, 0.5, -1, &a));
  EXPECT_EQ(a.x, 10.5);
  EXPECT_EQ(a.y, 19);
  EXPECT_EQ(a.content.width, 40);
}

TEST(ButtonArrowTest, ChevronPoints) {
  ButtonChevron ch;
  // Down, size 2 at (10, 20) box 7 x 4: ah 3, aw 5, width 1.5; the point at
  // the bottom (y - 0.5), the arms up at y + ah.
  ComputeButtonChevron(1, 1, 2, 10, 20, 7, 4, &ch);
  ASSERT_EQ(ch.count, 1);
  EXPECT_EQ(ch.lineWidth, 1.5);
  EXPECT_FALSE(ch.roundCaps);
  EXPECT_EQ(ch.points[0][0].x, 10);
  EXPECT_EQ(ch.points[0][0].y, 23);
  EXPECT_EQ(ch.points[0][1].x, 12.5);
  EXPECT_EQ(ch.points[0][1].y, 19.5);
  EXPECT_EQ(ch.points[0][2].x, 15);
  EXPECT_EQ(ch.points[0][2].y, 23);
  // Down size 3 shifts right by 1; size 1 at placement 4 rises by 1.
  ComputeButtonChevron(1, 1, 3, 10, 20, 9, 5, &ch);
  EXPECT_EQ(ch.points[0][0].x, 11);
  EXPECT_EQ(ch.points[0][2].x, 11 + 7);
  ComputeButtonChevron(1, 4, 1, 10, 20, 5, 3, &ch);
  EXPECT_EQ(ch.points[0][0].y, 21 + 2);
  EXPECT_EQ(ch.points[0][1].y, 20.5);
  // Up and down, size 1 box 5 x 3: ah 2, g 3, d 0.5, e = trunc(-2.5) = -2.
  ComputeButtonChevron(5, 3, 1, 10, 20, 5, 3, &ch);
  ASSERT_EQ(ch.count, 2);
  EXPECT_TRUE(ch.roundCaps);
  EXPECT_EQ(ch.points[0][0].y, 20 + 2 + 3 - 2);
  EXPECT_EQ(ch.points[0][1].y, 20 + 4 + 3 + 0.5 - 2);
  EXPECT_EQ(ch.points[1][0].y, 20 + 2 - 2);
  EXPECT_EQ(ch.points[1][1].y, 20 - 0.5 - 2);
  EXPECT_EQ(ch.points[1][1].x, 12.5);
  // Up and down, size 5 (4 x 2): g 2, d 0, e = trunc(-2) = -2, current caps.
  ComputeButtonChevron(5, 1, 5, 0, 0, 4, 2, &ch);
  EXPECT_FALSE(ch.roundCaps);
  EXPECT_EQ(ch.lineWidth, 1.1);
  EXPECT_EQ(ch.points[0][1].y, 4 + 2 - 2);
  EXPECT_EQ(ch.points[1][1].y, -2);
  // Right, size 5 box 2 x 4: aw 1, y + 1; tip right of the box at mid height.
  ComputeButtonChevron(2, 3, 5, 10, 20, 2, 4, &ch);
  EXPECT_TRUE(ch.roundCaps);
  EXPECT_EQ(ch.points[0][0].x, 10);
  EXPECT_EQ(ch.points[0][0].y, 25);
  EXPECT_EQ(ch.points[0][1].x, 11.5);
  EXPECT_EQ(ch.points[0][1].y, 23);
  EXPECT_EQ(ch.points[0][2].y, 21);
  // Right, size 0 box 2 x 3 and size 6 unchanged, width 1.01.
  ComputeButtonChevron(2, 2, 6, 0, 0, 4, 7, &ch);
  EXPECT_EQ(ch.lineWidth, 1.01);
  EXPECT_EQ(ch.points[0][1].x, 4.5);
  EXPECT_EQ(ch.points[0][1].y, 3.5);
  // The mark triangle points down below the box for the down family.
  host::Point t[3];
  ComputeButtonArrowTriangle(1, 10, 20, 7, 4, t);
  EXPECT_EQ(t[2].x, 13.5);
  EXPECT_EQ(t[2].y, 19);
  EXPECT_EQ(t[0].y, 24);
}

TEST(ButtonArrowTest, SortChevronAndTitleDot) {
  host::Point p[3];
  const host::Rect frame{0, 0, 100, 20};
  // x0 = trunc(87.5) = 87, y0 = 8.
  ComputeSortChevron(frame, true, p);
  EXPECT_EQ(p[0].x, 87);
  EXPECT_EQ(p[0].y, 8);
  EXPECT_EQ(p[1].y, 12);  // the apex up: ascending
  EXPECT_EQ(p[2].x, 94);
  ComputeSortChevron(frame, false, p);
  EXPECT_EQ(p[1].y, 8);
  EXPECT_EQ(p[0].y, 12);
  // A short title: the dot 2 right of it, top at the title's top.
  const host::Rect content{0, 0, 100, 20};
  host::Rect dot = ComputeTitleDotRect(host::Rect{30, 4, 20, 12}, content);
  EXPECT_EQ(dot.x, 52);
  EXPECT_EQ(dot.y, 12);
  EXPECT_EQ(dot.width, 4);
  // A long title: 7 inside the right edge.
  dot = ComputeTitleDotRect(host::Rect{2, 4, 97, 12}, content);
  EXPECT_EQ(dot.x, 93);
}

TEST(ButtonTitleColourTest, ByStateAndKind) {
  using S = ButtonDrawState;
  EXPECT_EQ(IconButtonTitleColorId(S::disabled, 25, 0, 0), 101);
  EXPECT_EQ(IconButtonTitleColorId(S::pressed, 26, 0, 0), 114);
  EXPECT_EQ(IconButtonTitleColorId(S::normal, 25, 0, 1), 114);
  EXPECT_EQ(IconButtonTitleColorId(S::normal, 25, 1, 1), 100);
  EXPECT_EQ(IconButtonTitleColorId(S::normal, 0, 0, 0), 100);
  EXPECT_EQ(IconButtonTitleColorId(S::pressed, 15, 0, 0), 103);
  EXPECT_EQ(IconButtonTitleColorId(S::pressed, 10, 0, 0), 103);
  EXPECT_EQ(IconButtonTitleColorId(S::disabled, 8, 0, 0), 101);
  EXPECT_EQ(IconButtonTitleColorId(S::normal, 3, 0, 1), 100);
  EXPECT_EQ(IconButtonTitleColorId(S::normal, 1, 0, 0), 104);
  EXPECT_EQ(IconButtonTitleColorId(S::disabled, 2, 0, 0), 104);
}

TEST_F(IconTextButtonTest, IconDrawnCentredAndArrowAloneLeavesNoTitleRoom) {
  auto icon = MakeIcon(255);
  XIconTextButton* b = Make(0, 0, 3, 0);
  b->InstallIcons(icon.get(), nullptr, nullptr, nullptr);
  auto canvas = Render();
  // Centred in the 60 x 30 frame at (20, 20): icon columns 42..57, rows 27..42.
  const host::Pixel8 in = canvas->At(50, 35);
  EXPECT_EQ(in.red, 255);
  EXPECT_EQ(in.green, 0);
  EXPECT_TRUE(IsWhite(canvas->At(40, 35)));
  EXPECT_TRUE(IsWhite(canvas->At(59, 35)));
  // Pressed: the only icon still shows.
  b->SetHighlighted(true);
  EXPECT_EQ(Render()->At(50, 35).red, 255);
}

TEST_F(IconTextButtonTest, PulseOnlyForAnEnabledDefaultPushButton) {
  XIconTextButton* b = Make(0, 1, 0, 0, false, kThemeAdornmentDefault);
  b->PulseDefaultButton();
  EXPECT_GT(b->GetPulsePhase(), 0);
  b->SetHighlighted(true);
  b->PulseDefaultButton();
  EXPECT_EQ(b->GetPulsePhase(), 0);
  XIconTextButton* plain = Make(0, 1, 0, 0);
  plain->PulseDefaultButton();
  EXPECT_EQ(plain->GetPulsePhase(), 0);
}

TEST_F(IconTextButtonTest, SettersAnswerChangeOnly) {
  XIconTextButton* b = Make(0, 1, 0, 0);
  EXPECT_FALSE(b->SetThemeButtonKind(25));
  EXPECT_TRUE(b->SetThemeButtonKind(8));
  EXPECT_FALSE(b->SetAdornment(0));
  EXPECT_TRUE(b->SetAdornment(1));
  EXPECT_EQ(b->GetAdornment(), 1);
  // Title images are copies the button owns.
  {
    auto image = MakeIcon(7);
    b->SetTitleImages(image.get(), nullptr);
  }
  ASSERT_NE(b->GetTitleImage(), nullptr);
  EXPECT_FALSE(b->GetTitleImage()->IsEmpty());
  EXPECT_EQ(b->GetHoverTitleImage(), nullptr);
}

}  // namespace
