// The well frame's drawing is kept to the pixels of its plain form: the
// outer outline filled and then stroked, the face's rows each filled under
// the inner outline's clip, the inset ring stroked. The drawing shares one
// outline between fill and stroke, fills rows of one colour as one
// rectangle and an unshaded face at once; these compare it byte for byte with the plain form over a
// half-transparent background, at 1x and 2x and with a fractional offset.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "host/Graphics.h"
#include "platform/DrawingPrimitives.h"
#include "widgets/Appearance.h"
#include "widgets/ControlMetrics.h"

namespace {

struct Surface {
  std::unique_ptr<host::Bitmap> bitmap;
  std::unique_ptr<host::GraphicsContext> context;
  Surface(int w, int h, double scale, double offset) {
    bitmap = host::Bitmap::Create(int(w * scale), int(h * scale), host::PixelLayout::kPremultipliedARGB);
    bitmap->Fill(host::RGBA{0.2 * 0.5, 0.4 * 0.5, 0.6 * 0.5, 0.5});
    context = std::make_unique<host::GraphicsContext>(*bitmap);
    context->ScaleCTM(scale, scale);
    context->TranslateCTM(offset, offset);
  }
  bool SameBytes(const Surface& other) {
    context->Flush();
    other.context->Flush();
    const int rowBytes = bitmap->GetWidth() * 4;
    for (int y = 0; y < bitmap->GetHeight(); ++y)
      if (std::memcmp(bitmap->GetData() + y * bitmap->GetStride(),
                      other.bitmap->GetData() + y * other.bitmap->GetStride(), rowBytes) != 0)
        return false;
    return true;
  }
};

// A rounded outline added to the context's path and closed.
void Outline(host::GraphicsContext* c, int style, double radius, const host::Rect& r) {
  c->BeginPath();
  AddRoundedRectToPath(c, style, radius, r);
  c->ClosePath();
}

// The plain form, each row of the face one call of its own.
void PlainShape(host::GraphicsContext* c, const BevelRecord& b) {
  const host::Rect& r = b.rect;
  const double t = GetImageWellThickness(0);
  c->SaveGState();
  c->SetLineWidth(b.lineWidth);
  const host::Rect outer{r.x - t, r.y - t, r.width + 2 * t, r.height + 2 * t};
  Outline(c, b.cornerStyle, 6, outer);
  if (b.ring2 != nullptr) {
    c->SetFillColor(host::RGBA{b.ring2->red, b.ring2->green, b.ring2->blue, b.ring2->alpha});
    c->FillPath();
    Outline(c, b.cornerStyle, 6, outer);
  }
  if (b.ring1 != nullptr) {
    c->SetStrokeColor(host::RGBA{b.ring1->red, b.ring1->green, b.ring1->blue, b.ring1->alpha});
    c->StrokePath();
  }
  const host::Rect inner =
      b.backingScale > 1 ? host::Rect{r.x - 0.5, r.y - 0.5, r.width + 1, r.height + 1} : r;
  if (b.face != nullptr) {
    c->SaveGState();
    Outline(c, b.cornerStyle, 4, inner);
    c->Clip();
    const double band = std::min(4.0, inner.height / 2);
    DrawShadedBar(c, b.face, kRampDownY, 0, b.startAmount, b.endAmount,
                  {inner.x, inner.y + inner.height - band, inner.width, band});
    DrawShadedBar(c, b.face, kRampUpY, 0, b.startAmount, b.endAmount, {inner.x, inner.y, inner.width, band});
    // The middle, one colour: the face itself for an amount of 0, else row
    // by row.
    const double s = inner.y + band, far = s + inner.height - 2 * band;
    if (b.endAmount == 0) {
      DrawShadedBar(c, b.face, kRampUpY, 0, 0, 0, {inner.x, s, inner.width, far - s});
    } else {
      for (double M = std::trunc(far); M > s; M -= 1)
        DrawShadedBar(c, b.face, kRampUpY, 0, b.endAmount, b.endAmount, {inner.x, M - 1, inner.width, 1});
    }
    c->RestoreGState();
  }
  if (b.ring3 != nullptr) {
    c->SetStrokeColor(host::RGBA{b.ring3->red, b.ring3->green, b.ring3->blue, b.ring3->alpha});
    Outline(c, b.cornerStyle, 4, inner);
    c->StrokePath();
  }
  c->RestoreGState();
}

TEST(ImageWellFrameTest, TheFrameKeepsThePixelsOfItsPlainForm) {
  // Half-transparent colours, then opaque ones.
  struct Palette {
    ThemeRGBA ring1, ring2, ring3, face;
  };
  const Palette palettes[] = {
      {{0, 0, 0, 0.3}, {1, 1, 1, 0.6}, {0.1, 0.1, 0.2, 0.45}, {0.85, 0.9, 0.8, 0.7}},
      {{0.2, 0.2, 0.2, 1}, {0.9, 0.9, 0.9, 1}, {0.5, 0.5, 0.55, 1}, {0.97, 0.97, 0.97, 1}}};
  for (const Palette& palette : palettes) {
    const ThemeRGBA &ring1 = palette.ring1, &ring2 = palette.ring2, &ring3 = palette.ring3,
                    &face = palette.face;
    struct Case {
      double scale, offset, lineWidth, start, end;
      bool withRing2;
    };
    const Case cases[] = {
        {1, 0, 1, 0.2, 0.05, true},    {2, 0, 1, 0.2, 0.05, true}, {1, 0.25, 1, 0.2, 0.05, true},
        {1, 0, 1.5, -0.1, 0.3, false}, {2, 0, 1, 0, 0, true},      {1, 0, 1, 0.1, 0.1, true},
        {1, 0, 1, 0, 0, true},         {1, 0.25, 1, 0, 0, true},   {2, 0.5, 1, 0, 0, false},
    };
    for (const Case& k : cases) {
      SCOPED_TRACE(k.scale * 100 + k.offset * 10 + k.start);
      BevelRecord b;
      b.rect = {10, 7, 37, 29};
      b.lineWidth = k.lineWidth;
      b.ring1 = &ring1;
      b.ring2 = k.withRing2 ? &ring2 : nullptr;
      b.ring3 = &ring3;
      b.face = &face;
      b.startAmount = k.start;
      b.endAmount = k.end;
      b.backingScale = k.scale;
      Surface drawn(60, 45, k.scale, k.offset), plain(60, 45, k.scale, k.offset);
      DrawImageWellShape(drawn.context.get(), &b);
      PlainShape(plain.context.get(), b);
      EXPECT_TRUE(drawn.SameBytes(plain));
    }
  }
}

// Rows of one colour: one rectangle gives the rows' pixels under a rounded
// clip, on a flipped context (as panes draw) and a scaled one; an offset of
// a fraction of a pixel keeps the rows.
TEST(ImageWellFrameTest, ShadedRowsOfOneColourKeepTheirPixels) {
  const ThemeRGBA base{0.3, 0.5, 0.7, 0.6};
  for (double scale : {1.0, 2.0}) {
    for (double offset : {0.0, 0.5, 0.3}) {
      for (int direction : {kRampDownY, kRampMiddleY, kRampUpX}) {
        SCOPED_TRACE(scale * 1000 + offset * 100 + direction);
        Surface merged(40, 30, scale, offset), rows(40, 30, scale, offset);
        const host::Rect clip{2, 3, 33, 22}, bar{1.5, 2, 36, 24.5};
        for (Surface* s : {&merged, &rows}) {
          s->context->SaveGState();
          Outline(s->context.get(), kCornersAll, 5, clip);
          s->context->Clip();
        }
        DrawShadedBar(merged.context.get(), &base, direction, 0, 0.15, 0.15, bar);
        const bool alongX = direction >= kRampDownX;
        const double s = alongX ? bar.x : bar.y, far = s + (alongX ? bar.width : bar.height);
        for (double M = std::trunc(far); M > s; M -= 1) {
          const host::Rect row =
              alongX ? host::Rect{M - 1, bar.y, 1, bar.height} : host::Rect{bar.x, M - 1, bar.width, 1};
          DrawShadedBar(rows.context.get(), &base, direction, 0, 0.15, 0.15, row);
        }
        merged.context->RestoreGState();
        rows.context->RestoreGState();
        EXPECT_TRUE(merged.SameBytes(rows));
      }
    }
  }
}

}  // namespace

// The frame through a kept picture: over a plain opaque background inside
// a clip on pixel edges the picture serves and gives the bytes of drawing
// directly, also at a fractional offset, at 2x, with a context alpha, on a
// second draw and after the colours changed; over a half-transparent or a
// mixed background, or inside a clip off the pixel edges, the frame is
// drawn directly (and the bytes are again those of direct drawing).
TEST(ImageWellFrameTest, AKeptFramePictureGivesTheDirectBytes) {
  struct Case {
    host::PixelLayout layout;
    host::RGBA background;
    bool stripe;  // a line of another colour under the frame
    double scale, offset, clipX, alpha;
    bool kept;
    uint8_t skipByte = 0xFF;  // the unused byte of an opaque layout
  };
  const host::PixelLayout opaque = host::PixelLayout::kOpaqueRGB, premultiplied = host::PixelLayout::kPremultipliedARGB;
  const host::RGBA grey{0.93, 0.93, 0.93, 1}, half{0.3, 0.2, 0.1, 0.5};
  const Case cases[] = {
      {opaque, grey, false, 1, 0, 12, 1, true},         {opaque, grey, false, 1, 0.25, 12, 1, true},
      {opaque, grey, false, 1, 0.5, 12, 1, true},
      {premultiplied, grey, false, 1, 0, 0, 1, true},   {opaque, grey, false, 2, 0, 12, 1, true},
      {opaque, grey, false, 1, 0, 12, 0.6, true},       {premultiplied, half, false, 1, 0, 12, 1, false},
      {opaque, grey, true, 1, 0, 12, 1, false},         {opaque, grey, false, 1, 0, 12.5, 1, false},
      {opaque, {0.2, 0.3, 0.4, 1}, false, 1, 0, 12, 1, true},
      {opaque, {0.2, 0.3, 0.4, 1}, false, 1, 0, 12, 1, true, 0},
  };
  ThemeRGBA ring1{0.2, 0.2, 0.2, 0.8}, ring2{1, 1, 1, 0.6}, ring3{0.1, 0.1, 0.2, 0.45}, face{0.85, 0.9, 0.8, 0.7};
  // One kept picture through all the cases: each case's background, offset,
  // scale or state must make it afresh.
  host::KeptOpaqueDrawing kept;
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& k = cases[i];
    SCOPED_TRACE(i);
    BevelRecord b;
    b.rect = {10, 7, 37, 29};
    b.ring1 = &ring1;
    b.ring2 = &ring2;
    b.ring3 = &ring3;
    b.face = &face;
    b.startAmount = 0.2;
    b.endAmount = 0.05;
    b.backingScale = k.scale;
    auto surface = [&] {
      Surface s(60, 45, k.scale, k.offset);
      s.context.reset();
      s.bitmap = host::Bitmap::Create(int(60 * k.scale), int(45 * k.scale), k.layout);
      s.bitmap->Fill(k.background);
      if (k.skipByte != 0xFF) {
        // An opaque layout's unused byte as some worlds leave it.
        for (int y = 0; y < s.bitmap->GetHeight(); ++y)
          for (int x = 0; x < s.bitmap->GetWidth(); ++x)
            s.bitmap->GetData()[y * s.bitmap->GetStride() + 4 * x + 3] = k.skipByte;
        s.bitmap->MarkDirty();
      }
      if (k.stripe) {
        host::GraphicsContext g(*s.bitmap);
        g.SetFillColor(host::RGBA{0.1, 0.5, 0.2, 1});
        g.FillRect(host::Rect{0, 10 * k.scale, 60 * k.scale, 1});
      }
      s.context = std::make_unique<host::GraphicsContext>(*s.bitmap);
      s.context->ScaleCTM(k.scale, k.scale);
      s.context->TranslateCTM(k.offset, k.offset);
      s.context->SetAlpha(k.alpha);
      // The clip cuts through the left of the frame.
      s.context->ClipToRect(host::Rect{k.clipX - k.offset, -k.offset, 60, 45});
      return s;
    };
    const double reach = GetImageWellThickness(0) + 2;
    const host::Rect area{b.rect.x - reach, b.rect.y - reach, b.rect.width + 2 * reach, b.rect.height + 2 * reach};
    for (int round = 0; round < 3; ++round) {
      // A changed colour; the next case starts with the colour this one
      // ended with, so only its own setting tells the picture is stale.
      if (round == 2) ring1.red = ring1.red == 0.2 ? 0.6 : 0.2;
      Surface viaPicture = surface(), direct = surface();
      const std::vector<double> key{ring1.red, ring1.green, ring1.blue, ring1.alpha};
      const bool served = viaPicture.context->DrawKeptOverOpaque(
          &kept, area, key,
          [&](host::GraphicsContext& into) { DrawImageWellShape(&into, &b); });
      DrawImageWellShape(direct.context.get(), &b);
      EXPECT_EQ(served, k.kept) << "round " << round;
      EXPECT_TRUE(viaPicture.SameBytes(direct)) << "round " << round;
    }
  }
}

namespace {

// A kept picture drawn into a group that starts away from the target's
// origin (painting through a stroke inside a clip that does not start at
// 0): its pixels are laid on the group's own pixels, so the result is that
// of drawing directly, when the picture is made and when it serves.
TEST(ImageWellFrameTest, AKeptPictureInsideAnOffsetGroupGivesTheDirectBytes) {
  ThemeRGBA ring1{0.2, 0.2, 0.2, 0.8}, ring2{1, 1, 1, 0.6}, ring3{0.1, 0.1, 0.2, 0.45}, face{0.85, 0.9, 0.8, 1};
  BevelRecord b;
  b.rect = {14, 11, 30, 22};
  b.ring1 = &ring1;
  b.ring2 = &ring2;
  b.ring3 = &ring3;
  b.face = &face;
  const double reach = GetImageWellThickness(0) + 2;
  const host::Rect area{b.rect.x - reach, b.rect.y - reach, b.rect.width + 2 * reach, b.rect.height + 2 * reach};
  auto draw = [&](host::GraphicsContext* c, host::KeptOpaqueDrawing* kept) {
    c->SaveGState();
    c->ClipToRect(host::Rect{9, 4, 45, 38});
    c->SetLineWidth(14);
    c->BeginPath();
    c->AddRect(host::Rect{13, 10, 34, 26});
    c->BeginStrokeMaskedPainting();
    c->SetFillColor(host::RGBA{0.3, 0.6, 0.9, 1});
    c->FillRect(host::Rect{0, 0, 60, 45});
    bool served = false;
    if (kept != nullptr)
      served = c->DrawKeptOverOpaque(kept, area, std::vector<double>{1},
                                     [&](host::GraphicsContext& into) { DrawImageWellShape(&into, &b); });
    else
      DrawImageWellShape(c, &b);
    c->EndStrokeMaskedPainting();
    c->RestoreGState();
    return served;
  };
  host::KeptOpaqueDrawing kept;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    Surface viaPicture(60, 45, 1, 0), direct(60, 45, 1, 0);
    EXPECT_TRUE(draw(viaPicture.context.get(), &kept));
    draw(direct.context.get(), nullptr);
    EXPECT_TRUE(viaPicture.SameBytes(direct));
  }
}

}  // namespace
