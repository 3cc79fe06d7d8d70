// The TIFF data of an image without pixels: a kind that renders its picture
// provides the grey world (MakeWorld), and MakeTIFFData encodes it through
// the world's image file encoder. tiffinfo must read what comes out.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "foundation/Errors.h"
#include "foundation/FileSystemObject.h"
#include "foundation/MemBlock.h"
#include "images/ImageCommon.h"
#include "platform/ImageFiles.h"
#include "platform/OffscreenWorld.h"
#include "tests/support/TempDir.h"

namespace {

// An image whose picture is rendered, not held as pixels: its grey world
// has a dark left half, with transparency only when asked and allowed.
class RenderedImage : public XImageCommon {
 public:
  bool transparencyRefused = false;
  mutable int calls = 0;
  u_XGWorld* MakeWorld(bool withTransparency) const override {
    ++calls;
    if (withTransparency && transparencyRefused) return nullptr;
    auto* world = new u_XGWorld(IntRect{0, 0, 3, 4}, withTransparency ? kWorldGrayAlpha8 : kWorldGray8White, true);
    const int bytes = withTransparency ? 2 : 1;
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 2; ++c) {
        uint8_t* p = world->GetPixels() + r * world->GetRowBytes() + c * bytes;
        p[0] = 0;
        if (withTransparency) p[1] = 255;
      }
    return world;
  }
};

TEST(ImageTIFFData, AnImageWithoutPixelsEncodesItsRenderedWorld) {
  testsupport::TempDir dir;
  RenderedImage image;
  image.Resolution = 300;
  ASSERT_FALSE(image.HasPixels());
  for (bool refused : {false, true}) {
    SCOPED_TRACE(refused);
    image.transparencyRefused = refused;
    image.calls = 0;
    SizedBlock data = image.MakeTIFFData(uint32_t(MakeFourCharCode("TIFF")));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(image.calls, refused ? 2 : 1);  // with transparency first, then without
    const std::string path = (dir / "rendered.tif").string();
    {
      std::ofstream out(path, std::ios::binary);
      out.write(static_cast<const char*>(data), std::streamsize(GetBlockSize(data)));
    }
    EXPECT_EQ(std::system(("tiffinfo " + path + " >/dev/null 2>&1").c_str()), 0);
    double dpi = 0;
    CFileSystemObject file;
    file.SetFromPOSIXPath(path.c_str());
    const host::Image back = CreateCGImageFromFile(&file, uint32_t(MakeFourCharCode("TIFF")), &dpi);
    ASSERT_TRUE(back);
    EXPECT_EQ(back.GetWidth(), 4);
    EXPECT_EQ(back.GetHeight(), 3);
    EXPECT_EQ(dpi, 300);
    EXPECT_EQ(back.ReadPixel(0, 1).red, 0);
    EXPECT_EQ(back.ReadPixel(3, 1).red, refused ? 255 : 0);  // white, or clear (no colour)
    EXPECT_EQ(back.ReadPixel(3, 1).alpha, refused ? 255 : 0);
    DisposeBlock(data);
  }
  // Another type code gives that type.
  SizedBlock png = image.MakeTIFFData(uint32_t(MakeFourCharCode("PNG ")));
  ASSERT_NE(png, nullptr);
  EXPECT_EQ(static_cast<const uint8_t*>(png)[1], 'P');
  DisposeBlock(png);
}

}  // namespace
