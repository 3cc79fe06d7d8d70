#include "host/GlyphLayout.h"

#include <fontconfig/fontconfig.h>
#include <hb-ot.h>
#include <hb.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>
#include <utility>

namespace host {

namespace {

// Faces are read once per file and face index and kept for the life of the
// program; a HarfBuzz face is immutable and may be shared between threads.
std::mutex gFaceLock;
std::map<std::pair<std::string, int>, hb_face_t*>& FaceCache() {
  static auto* cache = new std::map<std::pair<std::string, int>, hb_face_t*>();
  return *cache;
}

hb_face_t* FaceForFile(const std::string& file, int index) {
  std::lock_guard<std::mutex> lock(gFaceLock);
  auto& cache = FaceCache();
  auto it = cache.find({file, index});
  if (it != cache.end()) return it->second;
  hb_blob_t* blob = hb_blob_create_from_file_or_fail(file.c_str());
  if (blob == nullptr) return nullptr;
  hb_face_t* face = hb_face_create(blob, static_cast<unsigned>(index));
  hb_blob_destroy(blob);
  if (face == hb_face_get_empty() || hb_face_get_glyph_count(face) == 0) {
    hb_face_destroy(face);
    return nullptr;
  }
  hb_face_make_immutable(face);
  cache.emplace(std::make_pair(file, index), face);
  return face;
}

// The face file fontconfig chooses for the font's family, weight and slant.
bool MatchFaceFile(const Font& font, std::string* file, int* index) {
  FcPattern* p = FcPatternCreate();
  if (p == nullptr) return false;
  FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(font.GetFamily().c_str()));
  if (font.GetName() != font.GetFamily())
    FcPatternAddString(p, FC_POSTSCRIPT_NAME, reinterpret_cast<const FcChar8*>(font.GetName().c_str()));
  FcPatternAddInteger(p, FC_WEIGHT, font.IsBold() ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(p, FC_SLANT, font.IsItalic() ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(p, FC_SCALABLE, FcTrue);
  bool found = false;
  if (FcConfigSubstitute(nullptr, p, FcMatchPattern)) {
    FcDefaultSubstitute(p);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, p, &result);
    if (match != nullptr) {
      FcChar8* path = nullptr;
      int i = 0;
      if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path != nullptr) {
        FcPatternGetInteger(match, FC_INDEX, 0, &i);
        *file = reinterpret_cast<const char*>(path);
        *index = i;
        found = true;
      }
      FcPatternDestroy(match);
    }
  }
  FcPatternDestroy(p);
  return found;
}

// What the font configuration answered, kept while it stays the current
// one: its lookups cost more than laying out a whole line, and a text asks
// the same names again at every layout. A new configuration (fontconfig
// reloading after fonts were installed) starts afresh; the one kept is
// referenced so that its address cannot come back for another.
struct KeptLookups {
  FcConfig* config = nullptr;
  std::map<std::string, std::optional<Font>> byName;  // at size 1
  // Face file and index by name, family, bold and italic; an empty file
  // for no match.
  std::map<std::tuple<std::string, std::string, bool, bool>, std::pair<std::string, int>> faceFiles;
};
// Names come from documents: what is kept is bounded (a full table starts
// afresh, and a name longer than any font's is asked every time).
constexpr size_t kKeptLookupsMaximum = 256;
constexpr size_t kKeptNameMaximum = 256;
std::mutex gKeptLock;
KeptLookups& Kept() {
  static auto* kept = new KeptLookups();
  return *kept;
}

// With gKeptLock held: the lookups of the current configuration.
KeptLookups& KeptForCurrentConfig() {
  KeptLookups& kept = Kept();
  FcConfig* current = FcConfigGetCurrent();
  if (current != kept.config) {
    if (kept.config != nullptr) FcConfigDestroy(kept.config);
    kept.config = current != nullptr ? FcConfigReference(current) : nullptr;
    kept.byName.clear();
    kept.faceFiles.clear();
  }
  return kept;
}

bool KeptFaceFile(const Font& font, std::string* file, int* index) {
  std::lock_guard<std::mutex> lock(gKeptLock);
  KeptLookups& kept = KeptForCurrentConfig();
  const auto key = std::make_tuple(font.GetName(), font.GetFamily(), font.IsBold(), font.IsItalic());
  auto it = kept.faceFiles.find(key);
  if (it == kept.faceFiles.end()) {
    if (font.GetName().size() > kKeptNameMaximum || font.GetFamily().size() > kKeptNameMaximum)
      return MatchFaceFile(font, file, index);
    std::pair<std::string, int> answer{std::string(), 0};
    if (!MatchFaceFile(font, &answer.first, &answer.second)) answer = {std::string(), 0};
    if (kept.faceFiles.size() >= kKeptLookupsMaximum) kept.faceFiles.clear();
    it = kept.faceFiles.emplace(key, std::move(answer)).first;
  }
  if (it->second.first.empty()) return false;
  *file = it->second.first;
  *index = it->second.second;
  return true;
}

}  // namespace

std::optional<Font> FontByNameKept(const std::string& name, double size) {
  // Font::ByName's own refusals, before anything is kept.
  if (name.empty() || !(size > 0) || !std::isfinite(size)) return std::nullopt;
  if (name.size() > kKeptNameMaximum) return Font::ByName(name, size);
  std::optional<Font> atOne;
  {
    std::lock_guard<std::mutex> lock(gKeptLock);
    KeptLookups& kept = KeptForCurrentConfig();
    auto it = kept.byName.find(name);
    if (it == kept.byName.end()) {
      if (kept.byName.size() >= kKeptLookupsMaximum) kept.byName.clear();
      it = kept.byName.emplace(name, Font::ByName(name, 1)).first;
    }
    atOne = it->second;
  }
  // The lookups do not depend on the size: the answer at any size is the
  // answer at size 1 with that size.
  if (!atOne) return std::nullopt;
  return atOne->WithSize(size);
}

namespace {

// The outline being drawn, in font units, with the scale to points and the
// pen offset applied as each element is appended.
struct DrawTarget {
  std::vector<OutlineElement>* out;
  double scale, penX, penY;
  bool open = false;
  double startX = 0, startY = 0;  // font units: where the contour began
  void Add(OutlineOp op, std::initializer_list<std::pair<double, double>> points) {
    OutlineElement e;
    e.op = op;
    int k = 0;
    for (const auto& [x, y] : points) {
      e.x[k] = penX + x * scale;
      e.y[k] = penY + y * scale;
      ++k;
    }
    out->push_back(e);
  }
  void Close() {
    if (!open) return;
    OutlineElement e;
    e.op = OutlineOp::kClose;
    out->push_back(e);
    open = false;
  }
};

void MoveTo(hb_draw_funcs_t*, void* data, hb_draw_state_t*, float x, float y, void*) {
  auto* t = static_cast<DrawTarget*>(data);
  t->Close();
  t->Add(OutlineOp::kMoveTo, {{x, y}});
  t->open = true;
  t->startX = x;
  t->startY = y;
}
void LineTo(hb_draw_funcs_t*, void* data, hb_draw_state_t*, float x, float y, void*) {
  static_cast<DrawTarget*>(data)->Add(OutlineOp::kLineTo, {{x, y}});
}
// A quadratic piece as the cubic that traces it exactly: each control point
// two thirds of the way from its end point to the quadratic control point.
void QuadraticTo(hb_draw_funcs_t*, void* data, hb_draw_state_t* st, float cx, float cy, float x, float y, void*) {
  const double x0 = st->current_x, y0 = st->current_y;
  static_cast<DrawTarget*>(data)->Add(OutlineOp::kCurveTo, {{x0 + 2.0 / 3.0 * (cx - x0), y0 + 2.0 / 3.0 * (cy - y0)},
                                                            {x + 2.0 / 3.0 * (cx - x), y + 2.0 / 3.0 * (cy - y)},
                                                            {x, y}});
}
void CubicTo(hb_draw_funcs_t*, void* data, hb_draw_state_t*, float c1x, float c1y, float c2x, float c2y, float x,
             float y, void*) {
  static_cast<DrawTarget*>(data)->Add(OutlineOp::kCurveTo, {{c1x, c1y}, {c2x, c2y}, {x, y}});
}
void ClosePath(hb_draw_funcs_t*, void* data, hb_draw_state_t*, void*) { static_cast<DrawTarget*>(data)->Close(); }

hb_draw_funcs_t* DrawFuncs() {
  static hb_draw_funcs_t* const funcs = [] {
    hb_draw_funcs_t* f = hb_draw_funcs_create();
    hb_draw_funcs_set_move_to_func(f, MoveTo, nullptr, nullptr);
    hb_draw_funcs_set_line_to_func(f, LineTo, nullptr, nullptr);
    hb_draw_funcs_set_quadratic_to_func(f, QuadraticTo, nullptr, nullptr);
    hb_draw_funcs_set_cubic_to_func(f, CubicTo, nullptr, nullptr);
    hb_draw_funcs_set_close_path_func(f, ClosePath, nullptr, nullptr);
    hb_draw_funcs_make_immutable(f);
    return f;
  }();
  return funcs;
}

}  // namespace

struct GlyphFont::Rep {
  hb_font_t* font = nullptr;  // at the face's own units (scale = units per em)
  double size = 0;
  double scale = 0;  // points per font unit
  mutable std::mutex lock;
  ~Rep() {
    if (font != nullptr) hb_font_destroy(font);
  }
};

GlyphFont GlyphFont::ForFont(const Font& font) {
  GlyphFont g;
  if (!font) return g;
  std::string file;
  int index = 0;
  if (!KeptFaceFile(font, &file, &index)) return g;
  hb_face_t* face = FaceForFile(file, index);
  if (face == nullptr) return g;
  auto rep = std::make_shared<Rep>();
  rep->font = hb_font_create(face);
  const int upem = static_cast<int>(hb_face_get_upem(face));
  if (rep->font == hb_font_get_empty() || upem <= 0) {
    rep->font = nullptr;
    return g;
  }
  hb_font_set_scale(rep->font, upem, upem);
  rep->size = font.GetSize();
  rep->scale = font.GetSize() / upem;
  g.rep_ = std::move(rep);
  return g;
}

double GlyphFont::GetSize() const { return rep_ ? rep_->size : 0; }

FaceMetrics GlyphFont::GetMetrics() const {
  FaceMetrics m;
  if (!rep_) return m;
  std::lock_guard<std::mutex> lock(rep_->lock);
  hb_position_t v = 0;
  if (hb_ot_metrics_get_position(rep_->font, HB_OT_METRICS_TAG_HORIZONTAL_ASCENDER, &v)) m.ascender = v * rep_->scale;
  if (hb_ot_metrics_get_position(rep_->font, HB_OT_METRICS_TAG_HORIZONTAL_DESCENDER, &v)) m.descender = v * rep_->scale;
  if (hb_ot_metrics_get_position(rep_->font, HB_OT_METRICS_TAG_X_HEIGHT, &v) && v != 0) {
    m.xHeight = v * rep_->scale;
  } else {
    hb_codepoint_t x = 0;
    hb_glyph_extents_t e{};
    if (hb_font_get_nominal_glyph(rep_->font, 'x', &x) && hb_font_get_glyph_extents(rep_->font, x, &e))
      m.xHeight = e.y_bearing * rep_->scale;
  }
  return m;
}

std::vector<uint32_t> GlyphFont::ShapeLine(const char16_t* units, size_t count) const {
  std::vector<uint32_t> glyphs;
  if (!rep_ || units == nullptr || count == 0) return glyphs;
  // HarfBuzz counts in int.
  if (count > static_cast<size_t>(INT32_MAX / 2)) count = INT32_MAX / 2;
  hb_buffer_t* buffer = hb_buffer_create();
  hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t*>(units), static_cast<int>(count), 0,
                      static_cast<int>(count));
  hb_buffer_guess_segment_properties(buffer);
  // Nominal advances are used, so kerning would only cost time.
  static const hb_feature_t kNoKerning = {HB_TAG('k', 'e', 'r', 'n'), 0, HB_FEATURE_GLOBAL_START,
                                          HB_FEATURE_GLOBAL_END};
  {
    std::lock_guard<std::mutex> lock(rep_->lock);
    hb_shape(rep_->font, buffer, &kNoKerning, 1);
  }
  unsigned n = 0;
  const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &n);
  if (hb_buffer_allocation_successful(buffer)) {
    glyphs.reserve(n);
    for (unsigned i = 0; i < n; ++i) glyphs.push_back(info[i].codepoint);
  }
  hb_buffer_destroy(buffer);
  return glyphs;
}

double GlyphFont::GetAdvance(uint32_t glyph) const {
  if (!rep_) return 0;
  std::lock_guard<std::mutex> lock(rep_->lock);
  return hb_font_get_glyph_h_advance(rep_->font, glyph) * rep_->scale;
}

double GlyphFont::AppendOutline(uint32_t glyph, double penX, double penY, std::vector<OutlineElement>* out) const {
  if (!rep_) return penX;
  std::lock_guard<std::mutex> lock(rep_->lock);
  if (out != nullptr) {
    DrawTarget target{out, rep_->scale, penX, penY};
    hb_font_get_glyph_shape(rep_->font, glyph, DrawFuncs(), &target);
    target.Close();
  }
  return penX + hb_font_get_glyph_h_advance(rep_->font, glyph) * rep_->scale;
}

}  // namespace host
