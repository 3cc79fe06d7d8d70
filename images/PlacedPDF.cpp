// The page renderer of placed PDF pages: page 1 into a placed image's grey
// data buffers, rotated as the page asks and cut to its crop box and art
// box.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/FileSystemObject.h"
#include "foundation/MemBlock.h"
#include "foundation/Toolbox.h"
#include "host/PDFPage.h"
#include "host/PngImage.h"
#include "images/PDFContent.h"
#include "images/PlacedImage.h"
#include "images/PlacedPDF.h"

namespace {

// The largest PDF file placed.
constexpr int64_t kMaxPDFFileBytes = int64_t(1) << 31;

struct Block {
  SizedBlock block = nullptr;
  Block() = default;
  Block(const Block&) = delete;
  Block& operator=(const Block&) = delete;
  ~Block() { DisposeBlock(block); }
  uint8_t* Bytes() const { return static_cast<uint8_t*>(block); }
  SizedBlock Release() {
    SizedBlock b = block;
    block = nullptr;
    return b;
  }
};

struct Rect4 {
  float x0, y0, x1, y1;
};

// Boxes are scaled in single precision: an edge this close to a whole
// pixel is on it (612 x 792 points at 150 dpi are 1275 x 1650 pixels, not
// one more).
constexpr double kPixelSnap = 1.0 / 256;

// (left, top, right, bottom) rounded outward.
IntRect Outward(double left, double top, double right, double bottom) {
  IntRect r;
  r.left = int32_t(std::floor(left + kPixelSnap));
  r.top = int32_t(std::floor(top + kPixelSnap));
  r.right = int32_t(std::ceil(right - kPixelSnap));
  r.bottom = int32_t(std::ceil(bottom - kPixelSnap));
  return r;
}

// The page rectangle's rectangle of a box (relative to the media box's
// lower-left corner) for the rotation, rounded outward. The page is turned
// clockwise (PageTransform): at 90 the box's bottom edge becomes its left
// one and its left edge its top one, at 270 the other way round, so that
// the art box is cut where the drawing put it.
IntRect RotatedRect(const Rect4& b, int32_t rotate, float W, float H) {
  switch (rotate) {
    case 90:
      return Outward(b.y0, b.x0, b.y1, b.x1);
    case 180:
      return Outward(W - b.x1, b.y0, W - b.x0, b.y1);
    case 270:
      return Outward(H - b.y1, W - b.x1, H - b.y0, W - b.x0);
    default:
      return Outward(b.x0, H - b.y1, b.x1, H - b.y0);
  }
}

bool Empty(const IntRect& r) { return r.right <= r.left || r.bottom <= r.top; }

// The map from user space to the bitmap (rows from the top, height rows):
// the page point p goes to base(s (p - o)), the base turning the page
// clockwise by rotate and putting the crop rectangle onto the bitmap, then
// the y-up bitmap is read from the top.
void PageTransform(const Rect4& crop, int32_t rotate, double s, double ox, double oy, int32_t rows, double out[6]) {
  const double cx0 = crop.x0, cy0 = crop.y0, w = crop.x1 - crop.x0, h = crop.y1 - crop.y0;
  double a = 1, b = 0, c = 0, d = 1, tx = -cx0, ty = -cy0;
  switch (rotate) {
    case 90:
      a = 0, b = -1, c = 1, d = 0, tx = -cy0, ty = w + cx0;
      break;
    case 180:
      a = -1, b = 0, c = 0, d = -1, tx = w + cx0, ty = h + cy0;
      break;
    case 270:
      a = 0, b = 1, c = -1, d = 0, tx = h + cy0, ty = -cx0;
      break;
    default:
      break;
  }
  // q = base(s p - s o); then Y = rows - q.y.
  const double ta = a * s, tb = b * s, tc = c * s, td = d * s;
  const double ttx = tx - (a * s * ox + c * s * oy), tty = ty - (b * s * ox + d * s * oy);
  out[0] = ta;
  out[1] = -tb;
  out[2] = tc;
  out[3] = -td;
  out[4] = ttx;
  out[5] = rows - tty;
}

// Copies the part of each row of a full bitmap that the cut covers.
SizedBlock CutTo(const uint8_t* full, int32_t fullWidth, const IntRect& cut, const IntRect& from) {
  const int32_t w = cut.right - cut.left, h = cut.bottom - cut.top;
  SizedBlock block = NewClearedBlock(int64_t(w) * h, 3);
  if (block == nullptr) return nullptr;
  for (int32_t r = 0; r < h; ++r)
    std::memcpy(static_cast<uint8_t*>(block) + size_t(r) * size_t(w),
                full + size_t(r + cut.top - from.top) * size_t(fullWidth) + size_t(cut.left - from.left), size_t(w));
  return block;
}

}  // namespace

int32_t ReadPDFPageImage(XImage* image) {
  if (image == nullptr || image->imageFile == nullptr || image->imageFile->IsEmpty()) return -1;
  CFileSystemObject* file = image->imageFile;
  if (!file->BeginAccess()) return -1;
  struct Access {
    CFileSystemObject* file;
    ~Access() { file->EndAccess(); }
  } access{file};
  PDFPageInfo info;
  if (!ReadPDFInfoFromFile(file, &info)) return -1;
  Block bytes;
  bytes.block = ReadRegularFile(file, kMaxPDFFileBytes);
  if (bytes.block == nullptr) return -1;
  // The renderer cannot be stopped once it draws: a page whose forms would
  // draw millions of times more than the file holds is refused before it
  // starts, and keeps its reference without pixels.
  if (!IsPDFPageDrawable(MeasurePDFPageDrawing(bytes.block, info))) return -1;

  image->OriginalResolution = -1;
  const double s = image->Resolution > 0 ? image->Resolution / 72 : 1.0 / 72;
  const float fs = float(s);
  const Rect4 M{float(info.mediaBox[0]) * fs, float(info.mediaBox[1]) * fs, float(info.mediaBox[2]) * fs,
                float(info.mediaBox[3]) * fs};
  auto relative = [&](const double box[4], const Rect4& fallback) {
    if (!IsPDFBoxPresent(box)) return fallback;
    return Rect4{float(box[0]) * fs - M.x0, float(box[1]) * fs - M.y0, float(box[2]) * fs - M.x0,
                 float(box[3]) * fs - M.y0};
  };
  const float W = M.x1 - M.x0, H = M.y1 - M.y0;
  if (!(W <= kMaxPDFPageSide) || !(H <= kMaxPDFPageSide) || !std::isfinite(W) || !std::isfinite(H)) return -1;
  const Rect4 C = relative(info.cropBox, Rect4{0, 0, W, H});
  const Rect4 A = relative(info.artBox, C);
  const int32_t rotate = (info.rotate == 90 || info.rotate == 180 || info.rotate == 270) ? info.rotate : 0;
  const bool turned = rotate == 90 || rotate == 270;
  const IntRect page = Outward(0, 0, turned ? H : W, turned ? W : H);
  const IntRect R1 = RotatedRect(C, rotate, W, H);
  IntRect R2 = RotatedRect(A, rotate, W, H);
  if (Empty(page) || Empty(R1)) return -1;
  R2 = IntRect{std::max(R1.top, R2.top), std::max(R1.left, R2.left), std::min(R1.bottom, R2.bottom),
               std::min(R1.right, R2.right)};
  const int64_t w = int64_t(R1.right) - R1.left, h = int64_t(R1.bottom) - R1.top;
  if (w > kMaxPDFPageSide || h > kMaxPDFPageSide || w * h > host::kMaxImagePixels) return -1;

  Block gray, alpha;
  gray.block = NewBlock(w * h, 3);
  alpha.block = NewClearedBlock(w * h, 3);
  if (gray.block == nullptr || alpha.block == nullptr) return -1;
  host::PDFPageRender render;
  render.width = int32_t(w);
  render.height = int32_t(h);
  render.pageRotate = rotate;
  PageTransform(C, rotate, s, info.mediaBox[0], info.mediaBox[1], int32_t(h), render.transform);
  std::memcpy(render.clip, info.mediaBox, sizeof render.clip);
  if (!host::RenderPDFPage(static_cast<const uint8_t*>(bytes.block), size_t(GetBlockSize(bytes.block)), render,
                           gray.Bytes(), alpha.Bytes()))
    return -1;
  InvertBytes(gray.block, w * h);
  InvertBytes(alpha.block, w * h);

  IntRect bounds{0, 0, int32_t(h), int32_t(w)};
  if (IsPDFBoxPresent(info.artBox)) {
    if (Empty(R2)) return -1;
    Block cutGray, cutAlpha;
    cutGray.block = CutTo(gray.Bytes(), int32_t(w), R2, R1);
    cutAlpha.block = CutTo(alpha.Bytes(), int32_t(w), R2, R1);
    if (cutGray.block == nullptr || cutAlpha.block == nullptr) return -1;
    DisposeBlock(gray.block);
    gray.block = cutGray.Release();
    DisposeBlock(alpha.block);
    alpha.block = cutAlpha.Release();
    bounds = IntRect{0, 0, R2.bottom - R2.top, R2.right - R2.left};
  }

  image->FreeFileBuffers();
  image->FreePixels();
  image->ResetImageData();
  image->DeleteDetectedLevels();
  const int32_t columns = bounds.right, rows = bounds.bottom;
  ImageDataBuffers& d = image->data;
  image->sourceResolution = image->Resolution > 0 ? image->Resolution : 1;
  image->pixelBounds = bounds;
  d.dataBuffer = gray.Release();
  d.dataBufferLength = rows * columns;
  d.dataRowBytes = columns;
  d.dataPixelSize = 8;
  d.dataPixelComponents = 1;
  d.dataColorSpace = kImageDataGray;
  d.dataAlphaBuffer = alpha.Release();
  d.dataAlphaBufferLength = rows * columns;
  d.dataAlphaRowBytes = columns;
  d.dataAlphaPixelSize = 8;
  image->DecodePixels();
  return 0;
}
