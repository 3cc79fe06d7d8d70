/*
 * Stores a file's picture as PNG thumbnails in the user's cache folder. SetFileThumbnail gathers
 * the file's URI, time and size as text, then for each thumbnail size has the picture fitted,
 * encoded into a temporary file and renamed to the path FileThumbnailPath gives. That path hashes
 * the same URI that is recorded in the PNG, so the two must be made alike.
 */
#include "host/FileThumbnail.h"

#include <fcntl.h>
#include <glib.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace host {

namespace {

// The user's cache folder, read from the environment each time.
std::string CacheFolder() {
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  // A relative XDG_CACHE_HOME is ignored, as is an empty one.
  if (xdg != nullptr && xdg[0] == '/') return xdg;
  const char* home = std::getenv("HOME");
  return std::string(home != nullptr ? home : g_get_home_dir()) + "/.cache";
}

// The picture squared and fitted into side x side pixels at most.
Image Fitted(const Image& image, int side) {
  const int w = image.GetWidth(), h = image.GetHeight();
  // For side 128, a 400 x 200 picture has square 400 and scale 0.32, and is drawn 128 x 64 at y
  // 32. A 50 x 20 one keeps scale 1 in a 50 x 50 bitmap.
  const int square = std::max(w, h);
  const double scale = std::min(1.0, double(side) / square);
  const int out = std::max(1, int(std::lround(square * scale)));
  auto bitmap = Bitmap::Create(out, out, PixelLayout::kPremultipliedARGB);
  if (bitmap == nullptr) return Image();
  {
    GraphicsContext context(*bitmap, false);
    context.SetInterpolationQuality(InterpolationQuality::kHigh);
    context.DrawImage(image, Rect{(square - w) / 2.0 * scale, (square - h) / 2.0 * scale, w * scale, h * scale});
  }
  return bitmap->Snapshot();
}

// The libpng steps; its errors come back through longjmp, so this frame
// holds no object with a destructor.
bool WritePngRows(FILE* f, int w, int h, const uint8_t* rgba, png_text* chunks, int chunkCount) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  // An error in any later libpng call returns here with a non-zero value, so this one branch frees
  // both structs.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_text(png, info, chunks, chunkCount);
  png_write_info(png, info);
  for (int y = 0; y < h; ++y) png_write_row(png, rgba + size_t(y) * size_t(w) * 4);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool WritePngWithText(FILE* f, const Image& image, const std::vector<std::pair<std::string, std::string>>& text) {
  const std::vector<uint8_t> rgba = image.ToRGBA();
  // The chunks only point into the strings of text, which must stay alive until the rows are
  // written.
  std::vector<png_text> chunks(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    chunks[i].compression = PNG_TEXT_COMPRESSION_NONE;
    chunks[i].key = const_cast<char*>(text[i].first.c_str());
    chunks[i].text = const_cast<char*>(text[i].second.c_str());
    chunks[i].text_length = text[i].second.size();
  }
  return WritePngRows(f, image.GetWidth(), image.GetHeight(), rgba.data(), chunks.data(), int(chunks.size()));
}

}  // namespace

std::string FileThumbnailPath(const std::string& path, const char* size) {
  gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
  if (uri == nullptr) return {};
  gchar* md5 = g_compute_checksum_for_string(G_CHECKSUM_MD5, uri, -1);
  std::string out = CacheFolder() + "/thumbnails/" + size + "/" + md5 + ".png";
  g_free(md5);
  g_free(uri);
  return out;
}

int32_t SetFileThumbnail(const std::string& path, const Image& image) {
  // Tested first, so no picture counts as success even for a missing file.
  if (!image) return 0;
  struct stat st;
  if (path.empty() || path[0] != '/' || stat(path.c_str(), &st) != 0) return -1;
  gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
  if (uri == nullptr) return -1;
  // The strings copy uri, which can then be freed.
  const std::vector<std::pair<std::string, std::string>> text = {
      {"Thumb::URI", uri},
      {"Thumb::MTime", std::to_string(int64_t(st.st_mtime))},
      {"Thumb::Size", std::to_string(int64_t(st.st_size))},
      {"Software", "Spirelle"},
  };
  g_free(uri);
  struct Size {
    const char* name;
    int pixels;
  };
  // A failure at the large size leaves the normal thumbnail already in place.
  for (const Size size : {Size{"normal", 128}, Size{"large", 256}}) {
    const std::string target = FileThumbnailPath(path, size.name);
    const std::string folder = target.substr(0, target.rfind('/'));
    if (g_mkdir_with_parents(folder.c_str(), 0700) != 0) return -1;
    const Image fitted = Fitted(image, size.pixels);
    if (!fitted) return -1;
    // Made beside the target so that the rename stays within one file system. mkstemp writes the
    // final name into this string.
    std::string temporary = target + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0) return -1;
    fchmod(fd, 0600);
    FILE* f = fdopen(fd, "wb");
    bool ok = f != nullptr && WritePngWithText(f, fitted, text);
    // fclose comes before ok in the test, so the file is closed even after a failed write, and a
    // failed last flush counts as an error. When fdopen fails, the descriptor is still ours to
    // close.
    if (f != nullptr)
      ok = std::fclose(f) == 0 && ok;
    else
      close(fd);
    // Only a complete file replaces the target; otherwise the earlier thumbnail stays as it was.
    if (!ok || std::rename(temporary.c_str(), target.c_str()) != 0) {
      unlink(temporary.c_str());
      return -1;
    }
  }
  return 0;
}

}  // namespace host
