// XImageCommon::MakeTIFFData: the pixels through the program's own TIFF
// writer, or the image's grey picture through the image file encoder.
#include <memory>

#include "images/ImageCommon.h"
#include "images/TIFFWriter.h"
#include "platform/ImageFiles.h"
#include "platform/OffscreenWorld.h"

SizedBlock XImageCommon::MakeTIFFData(uint32_t imageType) const {
  if (ArePixelsReadable()) {
    TIFFWriterParams params;
    InitTIFFWriterParams(&params);
    params.width = GetColumns();
    params.height = GetRows();
    params.bitsPerSample = depth == 2 ? 16 : 8;
    params.resolution = Resolution;
    params.pixels = pixels;
    params.rowBytes = pixelRowBytes;
    // The transparency goes with the pixels when it holds their rows and
    // columns (for 8-bit pixels only when it is exactly as long).
    if (IsTransparencyReadable() && (depth == 2 || transparencyLength == pixelLength)) {
      params.alpha = transparency;
      params.alphaBits = 8;
      params.alphaRowBytes = transparencyRowBytes;
    }
    return WriteTIFFData(&params);
  }
  // Without pixels the grey picture of MakeWorld (which a kind that renders
  // its picture provides) is encoded as imageType at Resolution, with its
  // transparency and then without.
  const char* type = ImageFileTypeOfCode(imageType);
  for (bool withTransparency : {true, false}) {
    std::unique_ptr<u_XGWorld> world(MakeWorld(withTransparency));
    if (!world) continue;
    SizedBlock data = world->EncodeToData(type, Resolution);
    if (data != nullptr) return data;
  }
  return nullptr;
}
