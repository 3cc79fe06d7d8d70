/*
 * Wraps lcms2 profile and transform handles in shared objects that close them when the last user
 * lets go. Built-in, in-memory and file profiles all pass through Adopt, which takes over the
 * handle, accepts four colour models and copies out the facts the getters answer with.
 * ColorTransform::Create links two profiles under their locks; Convert and ConvertRows then run
 * pixels through the result without those locks, rescaling the two encodings whose numbers differ
 * from the library's. The searches for installed and generic profiles read a folder list kept
 * behind a mutex of its own.
 */
#include "host/ColorProfile.h"

#include <dirent.h>
#include <glib.h>
#include <lcms2.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cwchar>

namespace host {

namespace {

// 64 x 2^20 = 67108864 bytes, which also keeps the casts of a length to the library's 32-bit count
// free of loss.
constexpr size_t kMaxProfileBytes = size_t(64) << 20;
constexpr int kMaxFolderDepth = 3;

// The library reports damaged profiles through a log hook; the callers here
// see the failure in the result, so the messages are dropped.
void QuietLog(cmsContext, cmsUInt32Number, const char*) {}

// The log hook belongs to the library as a whole, so it is set once for all threads. Code that
// opens or builds a profile or transform calls this first, or the library's own handler would
// still be in place.
void EnsureLibrary() {
  static std::once_flag once;
  std::call_once(once, [] { cmsSetLogErrorHandler(&QuietLog); });
}

cmsHPROFILE H(const ColorProfile& p) { return static_cast<cmsHPROFILE>(p.Handle()); }

// Appends one code point as UTF-8: 0xE9 becomes the bytes C3 A9. Surrogate halves and values from
// 0x110000 up have no UTF-8 form and append nothing.
void AppendUtf8(std::string* out, uint32_t c) {
  if (c < 0x80) {
    out->push_back(char(c));
  } else if (c < 0x800) {
    out->push_back(char(0xC0 | (c >> 6)));
    out->push_back(char(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    if (c >= 0xD800 && c < 0xE000) return;
    out->push_back(char(0xE0 | (c >> 12)));
    out->push_back(char(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(char(0x80 | (c & 0x3F)));
  } else if (c < 0x110000) {
    out->push_back(char(0xF0 | (c >> 18)));
    out->push_back(char(0x80 | ((c >> 12) & 0x3F)));
    out->push_back(char(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(char(0x80 | (c & 0x3F)));
  }
}

// Asks twice: a null buffer makes the library answer the size in bytes, then the text is fetched.
// No description, or one above 1 MB, gives an empty string.
std::string ReadDescription(cmsHPROFILE h) {
  cmsUInt32Number n = cmsGetProfileInfo(h, cmsInfoDescription, "en", "US", nullptr, 0);
  if (n == 0 || n > (1u << 20)) return {};
  // The size is in bytes but the buffer counts wide characters. With 4-byte characters, 20 bytes
  // give 6 elements; the library may fill 5, and the zeroed last one ends the loop below.
  std::vector<wchar_t> buffer(n / sizeof(wchar_t) + 1, 0);
  cmsGetProfileInfo(h, cmsInfoDescription, "en", "US", buffer.data(), n);
  std::string out;
  for (wchar_t c : buffer) {
    if (c == 0) break;
    AppendUtf8(&out, static_cast<uint32_t>(c));
  }
  return out;
}

void SetDescription(cmsHPROFILE h, const char* text) {
  cmsMLU* mlu = cmsMLUalloc(nullptr, 1);
  if (mlu == nullptr) return;
  cmsMLUsetASCII(mlu, "en", "US", text);
  // The library stores its own duplicate of the text in the profile, so the local object is freed
  // here whether or not the write worked.
  cmsWriteTag(h, cmsSigProfileDescriptionTag, mlu);
  cmsMLUfree(mlu);
}

cmsUInt32Number LibraryFormat(ColorEncoding e) {
  switch (e) {
    case ColorEncoding::kGray8:
      return TYPE_GRAY_8;
    case ColorEncoding::kXRGB8:
      // The extra byte comes first in the library's ARGB layout, matching the ignored byte of this
      // encoding. Create does not ask for alpha to be copied, so the library leaves that byte of
      // the output as it was.
      return TYPE_ARGB_8;
    case ColorEncoding::kCMYK8:
      return TYPE_CMYK_8;
    case ColorEncoding::kLab8:
      return TYPE_Lab_8;
    case ColorEncoding::kGray16:
      return TYPE_GRAY_16;
    case ColorEncoding::kRGB16:
      return TYPE_RGB_16;
    case ColorEncoding::kCMYK16:
      return TYPE_CMYK_16;
    case ColorEncoding::kLab16:
      return TYPE_Lab_16;
    case ColorEncoding::kGrayDouble:
      return TYPE_GRAY_DBL;
    case ColorEncoding::kRGBDouble:
      return TYPE_RGB_DBL;
    case ColorEncoding::kCMYKDouble:
      return TYPE_CMYK_DBL;
    case ColorEncoding::kLabDouble:
      return TYPE_Lab_DBL;
  }
  return 0;
}

// Our 16-bit L*a*b* puts a* and b* on (v + 128) / 256 of the full range; the
// library's on (v + 128) x 257. CMYK doubles are 0..1 here and 0..100 there.
// Both need their values carried over; the others pass as they are.
bool NeedsRemap(ColorEncoding e) { return e == ColorEncoding::kLab16 || e == ColorEncoding::kCMYKDouble; }

// Rounds to the nearest 16-bit value. The negated test sends NaN to 0 too, and the upper bound is
// checked before the cast because converting a double that is out of range is undefined.
uint16_t Clamp16(double v) {
  if (!(v > 0)) return 0;
  if (v >= 65535) return 65535;
  return static_cast<uint16_t>(v + 0.5);
}

// From our encoding to the library's.
void ToLibrary(ColorEncoding e, const void* in, void* out, size_t count) {
  // Whatever is not kLab16 is treated as CMYK doubles, so callers ask NeedsRemap first; another
  // encoding would be read with the wrong element size.
  if (e == ColorEncoding::kLab16) {
    const auto* s = static_cast<const uint16_t*>(in);
    auto* d = static_cast<uint16_t*>(out);
    for (size_t i = 0; i < count; ++i) {
      d[3 * i] = s[3 * i];
      // An a* of 127 is stored here as 65279; times 256 / 255 and rounded it is 65535, the
      // library's 255 x 257. Larger inputs are clamped to that same value.
      d[3 * i + 1] = Clamp16(s[3 * i + 1] * (256.0 / 255.0));
      d[3 * i + 2] = Clamp16(s[3 * i + 2] * (256.0 / 255.0));
    }
  } else {
    const auto* s = static_cast<const double*>(in);
    auto* d = static_cast<double*>(out);
    for (size_t i = 0; i < 4 * count; ++i) d[i] = s[i] * 100.0;
  }
}

// The inverse of ToLibrary. The library's highest a* or b*, 65535, comes back as 65279, which is
// 127 in this encoding, and a CMYK ink of 100 comes back as 1.
void FromLibrary(ColorEncoding e, const void* in, void* out, size_t count) {
  if (e == ColorEncoding::kLab16) {
    const auto* s = static_cast<const uint16_t*>(in);
    auto* d = static_cast<uint16_t*>(out);
    for (size_t i = 0; i < count; ++i) {
      d[3 * i] = s[3 * i];
      d[3 * i + 1] = Clamp16(s[3 * i + 1] * (255.0 / 256.0));
      d[3 * i + 2] = Clamp16(s[3 * i + 2] * (255.0 / 256.0));
    }
  } else {
    const auto* s = static_cast<const double*>(in);
    auto* d = static_cast<double*>(out);
    for (size_t i = 0; i < 4 * count; ++i) d[i] = s[i] / 100.0;
  }
}

// Guards both the flag and the list below, which must change together.
std::mutex gFoldersLock;
// Tells a list that was set but is empty, which finds nothing, from no list set at all, which
// means the desktop's folders.
bool gFoldersSet = false;
std::vector<std::string> gFolders;

std::vector<std::string> DesktopProfileFolders() {
  std::vector<std::string> folders;
  auto add = [&folders](const char* base, const char* tail) {
    if (base == nullptr || *base == 0) return;
    std::string f = std::string(base) + tail;
    // The user's folder may also be named among the system's; keeping the first mention stops its
    // profiles from being listed twice and keeps the user's folders in front. Paths are compared
    // as text.
    if (std::find(folders.begin(), folders.end(), f) == folders.end()) folders.push_back(f);
  };
  add(g_get_user_data_dir(), "/color/icc");
  add(g_get_home_dir(), "/.color/icc");
  for (const gchar* const* d = g_get_system_data_dirs(); d != nullptr && *d != nullptr; ++d) add(*d, "/color/icc");
  return folders;
}

bool HasProfileExtension(const std::string& name) {
  // Asks for at least one character before the extension, so a name that is just ".icc" does not
  // count.
  if (name.size() < 5) return false;
  std::string ext = name.substr(name.size() - 4);
  for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".icc" || ext == ".icm";
}

// Adds matching paths below the folder to the list, without opening the files. A folder that is
// missing or cannot be read adds nothing and is no error.
void CollectProfileFiles(const std::string& folder, int depth, std::vector<std::string>* files) {
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return;
  std::vector<std::string> names;
  while (dirent* entry = readdir(dir)) {
    const char* n = entry->d_name;
    // Besides hidden files this drops "." and "..", which would otherwise send the walk back into
    // the same folder or its parent.
    if (n[0] == '.') continue;
    names.emplace_back(n);
  }
  closedir(dir);
  // readdir gives names in no fixed order; sorting makes the result repeatable. All names are read
  // and the folder closed before descending, so the walk holds one folder open at a time.
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    const std::string path = folder + "/" + name;
    struct stat st;
    // lstat does not follow links, so a link to a folder is not entered and cannot make the walk
    // go in circles. A link with a profile's extension is listed, and FromFile later decides on
    // what it points to.
    if (lstat(path.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      if (depth < kMaxFolderDepth) CollectProfileFiles(path, depth + 1, files);
    } else if ((S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)) && HasProfileExtension(name)) {
      files->push_back(path);
    }
  }
}

}  // namespace

// Convert advances through the caller's memory by these sizes, so they must agree with the formats
// LibraryFormat names. The largest, 32, also sets the size of Convert's stack buffers.
int BytesPerPixel(ColorEncoding e) {
  switch (e) {
    case ColorEncoding::kGray8:
      return 1;
    case ColorEncoding::kXRGB8:
    case ColorEncoding::kCMYK8:
      return 4;
    case ColorEncoding::kLab8:
      return 3;
    case ColorEncoding::kGray16:
      return 2;
    case ColorEncoding::kRGB16:
    case ColorEncoding::kLab16:
      return 6;
    case ColorEncoding::kCMYK16:
      return 8;
    case ColorEncoding::kGrayDouble:
      return 8;
    case ColorEncoding::kRGBDouble:
    case ColorEncoding::kLabDouble:
      return 24;
    case ColorEncoding::kCMYKDouble:
      return 32;
  }
  return 4;
}

ColorSpaceModel EncodingModel(ColorEncoding e) {
  switch (e) {
    case ColorEncoding::kGray8:
    case ColorEncoding::kGray16:
    case ColorEncoding::kGrayDouble:
      return ColorSpaceModel::kGray;
    case ColorEncoding::kCMYK8:
    case ColorEncoding::kCMYK16:
    case ColorEncoding::kCMYKDouble:
      return ColorSpaceModel::kCMYK;
    case ColorEncoding::kLab8:
    case ColorEncoding::kLab16:
    case ColorEncoding::kLabDouble:
      return ColorSpaceModel::kLab;
    case ColorEncoding::kXRGB8:
    case ColorEncoding::kRGB16:
    case ColorEncoding::kRGBDouble:
      break;
  }
  return ColorSpaceModel::kRGB;
}

// ---------------------------------------------------------------------------
// ColorProfile

ColorProfile::ColorProfile(void* handle, std::string path) : handle_(handle), path_(std::move(path)) {}

ColorProfile::~ColorProfile() {
  if (handle_ != nullptr) cmsCloseProfile(static_cast<cmsHPROFILE>(handle_));
}

// Takes ownership of the handle in every case: the new object closes it later, or it is closed
// here when the colour space is refused. A null handle gives null, so callers can pass on the
// library's result unchecked.
std::shared_ptr<const ColorProfile> ColorProfile::Adopt(void* handle, std::string path) {
  if (handle == nullptr) return nullptr;
  auto h = static_cast<cmsHPROFILE>(handle);
  ColorSpaceModel model;
  switch (cmsGetColorSpace(h)) {
    case cmsSigGrayData:
      model = ColorSpaceModel::kGray;
      break;
    case cmsSigRgbData:
      model = ColorSpaceModel::kRGB;
      break;
    case cmsSigCmykData:
      model = ColorSpaceModel::kCMYK;
      break;
    case cmsSigLabData:
      model = ColorSpaceModel::kLab;
      break;
    default:
      // No object owns the handle yet at this point, so nothing else would close it.
      cmsCloseProfile(h);
      return nullptr;
  }
  std::shared_ptr<ColorProfile> p(new ColorProfile(handle, std::move(path)));
  p->model_ = model;
  switch (cmsGetDeviceClass(h)) {
    case cmsSigInputClass:
      p->class_ = ProfileClass::kInput;
      break;
    case cmsSigDisplayClass:
      p->class_ = ProfileClass::kDisplay;
      break;
    case cmsSigOutputClass:
      p->class_ = ProfileClass::kOutput;
      break;
    case cmsSigColorSpaceClass:
      p->class_ = ProfileClass::kColorSpace;
      break;
    case cmsSigAbstractClass:
      p->class_ = ProfileClass::kAbstract;
      break;
    case cmsSigLinkClass:
      p->class_ = ProfileClass::kLink;
      break;
    case cmsSigNamedColorClass:
      p->class_ = ProfileClass::kNamedColor;
      break;
    default:
      p->class_ = ProfileClass::kOther;
      break;
  }
  switch (cmsGetHeaderRenderingIntent(h)) {
    case INTENT_RELATIVE_COLORIMETRIC:
      p->headerIntent_ = RenderingIntent::kRelativeColorimetric;
      break;
    case INTENT_SATURATION:
      p->headerIntent_ = RenderingIntent::kSaturation;
      break;
    case INTENT_ABSOLUTE_COLORIMETRIC:
      p->headerIntent_ = RenderingIntent::kAbsoluteColorimetric;
      break;
    // Perceptual, and header values outside the known four. The stored intent is therefore never
    // kProfileDefault, which lets Create resolve that value in one step.
    default:
      p->headerIntent_ = RenderingIntent::kPerceptual;
      break;
  }
  // Needs no lock, since no other thread can have the profile before it is returned.
  p->description_ = ReadDescription(h);
  return p;
}

std::shared_ptr<const ColorProfile> ColorProfile::SRGB() {
  // Initialising a local static runs once even when threads arrive together. A failure is kept as
  // well: the null would be answered for the rest of the run.
  static const std::shared_ptr<const ColorProfile> profile = [] {
    EnsureLibrary();
    cmsHPROFILE h = cmsCreate_sRGBProfile();
    // Must come before Adopt, which copies the description into the object; a later change to the
    // handle would not show in GetDescription.
    if (h != nullptr) SetDescription(h, "sRGB IEC61966-2.1");
    return Adopt(h, {});
  }();
  return profile;
}

std::shared_ptr<const ColorProfile> ColorProfile::LabD50() {
  static const std::shared_ptr<const ColorProfile> profile = [] {
    EnsureLibrary();
    cmsHPROFILE h = cmsCreateLab4Profile(nullptr);  // null: the D50 white point
    if (h != nullptr) SetDescription(h, "L*a*b* D50");
    return Adopt(h, {});
  }();
  return profile;
}

std::shared_ptr<const ColorProfile> ColorProfile::CalibratedGray() {
  static const std::shared_ptr<const ColorProfile> profile = [] {
    EnsureLibrary();
    // The sRGB tone curve: ((v + 0.055) / 1.055)^2.4 above 0.04045, v / 12.92 below.
    const cmsFloat64Number params[5] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
    // Type 4 takes its parameters as g, a, b, c, d: (a v + b)^g from d up and c v below. For v =
    // 0.5 that is (0.555 / 1.055)^2.4, about 0.214.
    cmsToneCurve* curve = cmsBuildParametricToneCurve(nullptr, 4, params);
    cmsHPROFILE h = curve != nullptr ? cmsCreateGrayProfile(cmsD50_xyY(), curve) : nullptr;
    // The profile holds its own duplicate of the curve, so this one is freed whether or not the
    // profile was made.
    if (curve != nullptr) cmsFreeToneCurve(curve);
    if (h != nullptr) SetDescription(h, "Gray (sRGB tone curve)");
    return Adopt(h, {});
  }();
  return profile;
}

std::shared_ptr<const ColorProfile> ColorProfile::FromData(const void* data, size_t length) {
  // An ICC header alone takes 128 bytes, so anything shorter cannot be a profile.
  if (data == nullptr || length < 128 || length > kMaxProfileBytes) return nullptr;
  EnsureLibrary();
  return Adopt(cmsOpenProfileFromMem(data, static_cast<cmsUInt32Number>(length)), {});
}

std::shared_ptr<const ColorProfile> ColorProfile::FromFile(const std::string& path) {
  // Opened without waiting and read only when it is a regular file: a pipe
  // in a profile folder (or a link to one) would hold the reading for good.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return nullptr;
  struct stat st;
  // Looks at the opened descriptor and not at the path, so the file tested is the very file read
  // below, even if the name is pointed elsewhere meanwhile.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return nullptr;
  }
  std::vector<uint8_t> bytes;
  uint8_t chunk[65536];
  ssize_t n;
  bool tooLarge = false, failed = false;
  for (;;) {
    n = read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      failed = n < 0;
      break;
    }
    // The limit is applied to the bytes really read, before they are added, so a file that grows
    // during the reading cannot push the buffer past it.
    if (bytes.size() + size_t(n) > kMaxProfileBytes) {
      tooLarge = true;
      break;
    }
    bytes.insert(bytes.end(), chunk, chunk + n);
  }
  close(fd);
  if (failed) return nullptr;
  if (tooLarge || bytes.size() < 128) return nullptr;
  EnsureLibrary();
  // The library copies the block when it opens it for reading, so the vector may go at return
  // although tags are read from the profile later.
  return Adopt(cmsOpenProfileFromMem(bytes.data(), static_cast<cmsUInt32Number>(bytes.size())), path);
}

// Saves in two passes, first for the size and then for the bytes. The lock spans both, because
// saving reads tags through the shared handle. Each call builds a fresh copy, and a failure in
// either pass gives an empty one.
std::vector<uint8_t> ColorProfile::GetICCData() const {
  std::lock_guard<std::mutex> hold(lock_);
  cmsUInt32Number n = 0;
  if (!cmsSaveProfileToMem(H(*this), nullptr, &n) || n == 0) return {};
  std::vector<uint8_t> data(n);
  if (!cmsSaveProfileToMem(H(*this), data.data(), &n)) return {};
  data.resize(n);
  return data;
}

// ---------------------------------------------------------------------------
// ColorTransform

ColorTransform::ColorTransform(void* handle, ColorEncoding input, ColorEncoding output)
    : handle_(handle), input_(input), output_(output) {}

ColorTransform::~ColorTransform() {
  if (handle_ != nullptr) cmsDeleteTransform(static_cast<cmsHTRANSFORM>(handle_));
}

std::shared_ptr<const ColorTransform> ColorTransform::Create(const ColorProfile& source, ColorEncoding input,
                                                             const ColorProfile& target, ColorEncoding output,
                                                             RenderingIntent intent, bool blackPointCompensation,
                                                             bool precise) {
  // An encoding of another model would have the library read a wrong number of channels per pixel;
  // CMYK bytes with an RGB profile, for example, are refused here.
  if (EncodingModel(input) != source.GetModel() || EncodingModel(output) != target.GetModel()) return nullptr;
  if (intent == RenderingIntent::kProfileDefault) intent = source.GetHeaderIntent();
  cmsUInt32Number libraryIntent = INTENT_PERCEPTUAL;
  switch (intent) {
    case RenderingIntent::kRelativeColorimetric:
      libraryIntent = INTENT_RELATIVE_COLORIMETRIC;
      break;
    case RenderingIntent::kSaturation:
      libraryIntent = INTENT_SATURATION;
      break;
    case RenderingIntent::kAbsoluteColorimetric:
      libraryIntent = INTENT_ABSOLUTE_COLORIMETRIC;
      break;
    default:
      break;
  }
  cmsUInt32Number flags = blackPointCompensation ? cmsFLAGS_BLACKPOINTCOMPENSATION : 0;
  if (precise) flags |= cmsFLAGS_NOOPTIMIZE;
  EnsureLibrary();
  // The library reads profile tags while it links them: one profile at a
  // time, locked in address order when the two differ.
  std::mutex* first = &source.Lock();
  std::mutex* second = &target.Lock();
  // One order for everybody: otherwise a thread linking A to B and another linking B to A could
  // each hold one lock and wait for the other for good.
  if (second < first) std::swap(first, second);
  std::unique_lock<std::mutex> hold1(*first);
  std::unique_lock<std::mutex> hold2;
  // When source and target are the same profile there is a single mutex, and locking it twice from
  // one thread is undefined.
  if (second != first) hold2 = std::unique_lock<std::mutex>(*second);
  // The finished transform no longer depends on the profiles, so it keeps no reference to them and
  // they may be destroyed before it.
  cmsHTRANSFORM t =
      cmsCreateTransform(H(source), LibraryFormat(input), H(target), LibraryFormat(output), libraryIntent, flags);
  if (t == nullptr) return nullptr;
  return std::shared_ptr<const ColorTransform>(new ColorTransform(t, input, output));
}

// Two paths: straight through the library when neither side needs its values rescaled, otherwise
// in small chunks. A null pointer or a count of 0 does nothing.
void ColorTransform::Convert(const void* in, void* out, size_t count) const {
  if (in == nullptr || out == nullptr || count == 0) return;
  auto t = static_cast<cmsHTRANSFORM>(handle_);
  if (!NeedsRemap(input_) && !NeedsRemap(output_)) {
    // The library counts pixels in 32 bits.
    const size_t inBytes = size_t(BytesPerPixel(input_)), outBytes = size_t(BytesPerPixel(output_));
    const auto* s = static_cast<const uint8_t*>(in);
    auto* d = static_cast<uint8_t*>(out);
    while (count > 0) {
      // At most 2^30 pixels a call fits the 32-bit count; 3 x 2^30 pixels take three calls.
      const size_t n = std::min<size_t>(count, 1u << 30);
      cmsDoTransform(t, s, d, static_cast<cmsUInt32Number>(n));
      s += n * inBytes;
      d += n * outBytes;
      count -= n;
    }
    return;
  }
  // Values carried over in chunks through buffers on the stack (32 bytes is
  // the largest pixel).
  constexpr size_t kChunk = 256;
  // 8192 bytes each, aligned for the doubles that may be written to them. Being on the stack, they
  // are separate for each call, so threads sharing the transform do not meet in them.
  alignas(8) uint8_t inBuffer[kChunk * 32];
  alignas(8) uint8_t outBuffer[kChunk * 32];
  const size_t inBytes = size_t(BytesPerPixel(input_)), outBytes = size_t(BytesPerPixel(output_));
  const auto* s = static_cast<const uint8_t*>(in);
  auto* d = static_cast<uint8_t*>(out);
  while (count > 0) {
    // 600 pixels go as 256, 256 and 88.
    const size_t n = std::min(count, kChunk);
    const void* source = s;
    // Only a side that needs it goes through a buffer; the other is read from or written to the
    // caller's memory directly.
    if (NeedsRemap(input_)) {
      ToLibrary(input_, s, inBuffer, n);
      source = inBuffer;
    }
    if (NeedsRemap(output_)) {
      cmsDoTransform(t, source, outBuffer, static_cast<cmsUInt32Number>(n));
      FromLibrary(output_, outBuffer, d, n);
    } else {
      cmsDoTransform(t, source, d, static_cast<cmsUInt32Number>(n));
    }
    // Rescaling leaves the pixel size unchanged, so the caller's pointers advance by the same
    // sizes in both cases.
    s += n * inBytes;
    d += n * outBytes;
    count -= n;
  }
}

void ColorTransform::ConvertRows(const void* in, void* out, int width, int height, size_t inStride,
                                 size_t outStride) const {
  if (in == nullptr || out == nullptr || width <= 0 || height <= 0) return;
  // The library takes strides as 32-bit numbers; a larger one, or an encoding that needs
  // rescaling, goes row by row through Convert instead.
  if (!NeedsRemap(input_) && !NeedsRemap(output_) && inStride <= 0xFFFFFFFFu && outStride <= 0xFFFFFFFFu) {
    cmsDoTransformLineStride(static_cast<cmsHTRANSFORM>(handle_), in, out, static_cast<cmsUInt32Number>(width),
                             static_cast<cmsUInt32Number>(height), static_cast<cmsUInt32Number>(inStride),
                             static_cast<cmsUInt32Number>(outStride), 0, 0);
    return;
  }
  const auto* s = static_cast<const uint8_t*>(in);
  auto* d = static_cast<uint8_t*>(out);
  // Padding at the end of a row is not converted. Ten kLab16 pixels with a stride of 64 convert 60
  // bytes a row, and row 2 starts at byte 128.
  for (int row = 0; row < height; ++row) Convert(s + size_t(row) * inStride, d + size_t(row) * outStride, size_t(width));
}

// ---------------------------------------------------------------------------
// Installed profiles

std::vector<std::string> GetProfileFolders() {
  {
    std::lock_guard<std::mutex> hold(gFoldersLock);
    // Returns a copy made under the lock, so a search already running keeps its list when another
    // thread sets a new one.
    if (gFoldersSet) return gFolders;
  }
  return DesktopProfileFolders();
}

void SetProfileFolders(const std::vector<std::string>& folders) {
  std::lock_guard<std::mutex> hold(gFoldersLock);
  gFolders = folders;
  gFoldersSet = true;
}

void ResetProfileFolders() {
  std::lock_guard<std::mutex> hold(gFoldersLock);
  gFolders.clear();
  gFoldersSet = false;
}

// Reads the files anew at each call and keeps nothing between calls, so newly installed profiles
// appear at the next one, at the price of opening each candidate.
std::vector<std::shared_ptr<const ColorProfile>> ListInstalledProfiles(ColorSpaceModel model) {
  std::vector<std::string> files;
  for (const std::string& folder : GetProfileFolders()) CollectProfileFiles(folder, 1, &files);
  std::vector<std::shared_ptr<const ColorProfile>> out;
  for (const std::string& file : files) {
    auto p = ColorProfile::FromFile(file);
    if (p == nullptr || p->GetModel() != model) continue;
    const ProfileClass c = p->GetClass();
    // These classes describe an effect, a fixed conversion or a set of named inks, not a device or
    // colour space to convert from or to.
    if (c == ProfileClass::kAbstract || c == ProfileClass::kLink || c == ProfileClass::kNamedColor) continue;
    out.push_back(std::move(p));
  }
  return out;
}

// RGB and L*a*b* come from the built-in profiles and do not touch the folders; the other two are
// looked up on disk at each call.
std::shared_ptr<const ColorProfile> GenericProfile(ColorSpaceModel model) {
  static const char* const kCMYK[] = {"ghostscript/default_cmyk.icc", "ghostscript/ps_cmyk.icc", nullptr};
  static const char* const kGray[] = {"ghostscript/default_gray.icc", "ghostscript/sgray.icc", "Gray.icc", nullptr};
  const char* const* candidates = nullptr;
  switch (model) {
    case ColorSpaceModel::kRGB:
      return ColorProfile::SRGB();
    case ColorSpaceModel::kLab:
      return ColorProfile::LabD50();
    case ColorSpaceModel::kCMYK:
      candidates = kCMYK;
      break;
    case ColorSpaceModel::kGray:
      candidates = kGray;
      break;
  }
  for (const std::string& folder : GetProfileFolders())
    for (const char* const* c = candidates; *c != nullptr; ++c) {
      // Folders come before names: a Gray.icc in the first folder wins over
      // ghostscript/default_gray.icc in the second. A file that is missing, unreadable or of
      // another model is passed over and the search goes on.
      auto p = ColorProfile::FromFile(folder + "/" + *c);
      if (p != nullptr && p->GetModel() == model) return p;
    }
  // Gray does not fall back to CalibratedGray here, so callers must be ready for null.
  return nullptr;
}

}  // namespace host
