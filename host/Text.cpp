/*
 * Finds fonts through fontconfig, and measures and draws text with Pango and cairo. Measuring and
 * drawing both build layouts with MakeLayout on a context prepared by ConfigureContext, so they
 * break and truncate lines by the same rules. Measuring reuses one context per thread, DrawText
 * makes a new context and layout for each call, and KeptTextLayouts holds on to both for text that
 * is drawn repeatedly. Both ways of drawing work inside DrawUpright and end in ShowLayout, which
 * places the text in its box. The theme functions choose a font by id and report truncation back
 * through their info argument.
 */
#include "host/Text.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>
#include <vector>

#include "host/GraphicsInternal.h"

namespace host {

namespace {

// A family no configuration knows: what the configuration adds to it is the
// list of fallbacks every unknown name gets.
constexpr const char* kUnknownFamily = "spirelle-no-such-family";

// Gives the families fontconfig would consider for this name after applying the configuration's
// rules. The strings belong to the pattern, so they are copied before it is destroyed.
std::vector<std::string> SubstitutedFamilies(const std::string& family) {
  std::vector<std::string> out;
  FcPattern* p = FcPatternCreate();
  if (p == nullptr) return out;
  FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcConfigSubstitute(nullptr, p, FcMatchPattern);
  FcChar8* value = nullptr;
  for (int i = 0; FcPatternGetString(p, FC_FAMILY, i, &value) == FcResultMatch; ++i)
    out.emplace_back(reinterpret_cast<const char*>(value));
  FcPatternDestroy(p);
  return out;
}

// The first installed face whose element of the given kind equals the name
// (fontconfig compares names ignoring case and blanks), with its family,
// weight and slant.
bool FindInstalled(const char* element, const std::string& name, std::string* family, bool* bold, bool* italic) {
  FcPattern* p = FcPatternCreate();
  if (p == nullptr) return false;
  FcPatternAddString(p, element, reinterpret_cast<const FcChar8*>(name.c_str()));
  FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, FC_WEIGHT, FC_SLANT, nullptr);
  // Listing applies no substitution, so a name that is not installed gives an empty set instead of
  // the nearest fallback.
  FcFontSet* fs = os != nullptr ? FcFontList(nullptr, p, os) : nullptr;
  bool found = false;
  if (fs != nullptr && fs->nfont > 0) {
    FcChar8* f = nullptr;
    if (FcPatternGetString(fs->fonts[0], FC_FAMILY, 0, &f) == FcResultMatch) *family = reinterpret_cast<const char*>(f);
    // The getters leave these defaults alone when the face has no plain integer value, so such a
    // face counts as regular and upright.
    int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
    FcPatternGetInteger(fs->fonts[0], FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(fs->fonts[0], FC_SLANT, 0, &slant);
    *bold = weight >= FC_WEIGHT_BOLD;
    *italic = slant != FC_SLANT_ROMAN;
    found = true;
  }
  if (fs != nullptr) FcFontSetDestroy(fs);
  if (os != nullptr) FcObjectSetDestroy(os);
  FcPatternDestroy(p);
  return found;
}

// A family the configuration aliases: substitution gives it families that
// an unknown name does not get.
bool IsAliasedFamily(const std::string& name) {
  // If the name yields {A, B, sans} and the unknown name yields {X, sans}, B is missing from the
  // second list and makes A an alias. Index 0 is skipped in both lists, as it is normally the name
  // asked for, which would always differ.
  const std::vector<std::string> named = SubstitutedFamilies(name);
  const std::vector<std::string> unknown = SubstitutedFamilies(kUnknownFamily);
  for (size_t i = 1; i < named.size(); ++i)
    if (std::find(unknown.begin() + (unknown.empty() ? 0 : 1), unknown.end(), named[i]) == unknown.end()) return true;
  return false;
}

// The caller frees the description.
PangoFontDescription* Describe(const Font& font) {
  PangoFontDescription* d = pango_font_description_new();
  pango_font_description_set_family(d, font.GetFamily().c_str());
  // An absolute size does not depend on the context's resolution. It is given in Pango units, 1024
  // to the unit, so size 12 becomes 12288.
  pango_font_description_set_absolute_size(d, font.GetSize() * PANGO_SCALE);
  pango_font_description_set_weight(d, font.IsBold() ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(d, font.IsItalic() ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  return d;
}

// Font options of every layout: unhinted outlines and metrics, so that the
// widths are linear in the size and the same on every surface.
void ConfigureContext(PangoContext* context) {
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  // The context takes a copy, so the options can be destroyed right after.
  pango_cairo_context_set_font_options(context, options);
  cairo_font_options_destroy(options);
  pango_cairo_context_set_resolution(context, 72);
  // Pango rounds glyph positions to whole units by default, which would make widths jump as the
  // size changes.
  pango_context_set_round_glyph_positions(context, FALSE);
}

// Lays the text out into a new layout of the context.
PangoLayout* MakeLayout(PangoContext* context, const std::string& utf8, const Font& font, double width,
                        int32_t truncation, int32_t maxLines) {
  // The caller owns the layout returned.
  PangoLayout* layout = pango_layout_new(context);
  PangoFontDescription* d = Describe(font);
  pango_layout_set_font_description(layout, d);
  pango_font_description_free(d);
  pango_layout_set_text(layout, utf8.data(), int(utf8.size()));
  // With a width of zero or less nothing wraps or is truncated, whatever truncation and maxLines
  // say.
  if (width > 0) {
    const int lines = std::max(1, maxLines);
    // A width of 200 becomes 204800 Pango units. The cap keeps a huge width from overflowing int.
    const int pangoWidth = int(std::min(width * PANGO_SCALE, 1e9));
    if (truncation != kTruncateNone) {
      pango_layout_set_width(layout, pangoWidth);
      pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
      pango_layout_set_ellipsize(layout,
                                 truncation == kTruncateEnd ? PANGO_ELLIPSIZE_END : PANGO_ELLIPSIZE_MIDDLE);
      // A negative height counts lines per paragraph: -2 keeps up to two lines of each paragraph
      // before the ellipsis.
      pango_layout_set_height(layout, -lines);
    } else if (lines > 1) {
      // Without truncation maxLines is no limit: a value above 1 turns wrapping on, and the text
      // takes as many lines as it needs. With one line no width is set, so the text may run past
      // it.
      pango_layout_set_width(layout, pangoWidth);
      pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    }
  }
  return layout;
}

void ReadMetrics(PangoLayout* layout, TextMetrics* out) {
  PangoRectangle logical;
  // The logical box covers the full line height and advance widths, not just the inked pixels, so
  // the height does not depend on which letters occur.
  pango_layout_get_extents(layout, nullptr, &logical);
  out->width = double(logical.width) / PANGO_SCALE;
  out->height = double(logical.height) / PANGO_SCALE;
  out->baseline = double(pango_layout_get_baseline(layout)) / PANGO_SCALE;
  out->lines = pango_layout_get_line_count(layout);
  // True when text was really cut, not merely because truncation was asked for.
  out->truncated = pango_layout_is_ellipsized(layout) != FALSE;
}

// A measuring context of this thread (the default font map is one per
// thread).
PangoContext* MeasuringContext() {
  // The context is made at the thread's first measurement and released when the thread ends.
  // Callers borrow it and must not unref it.
  thread_local struct Holder {
    PangoContext* context = nullptr;
    ~Holder() {
      if (context != nullptr) g_object_unref(context);
    }
  } holder;
  if (holder.context == nullptr) {
    holder.context = pango_font_map_create_context(pango_cairo_font_map_get_default());
    ConfigureContext(holder.context);
  }
  return holder.context;
}

// room is the box width less the text width and may be negative: text 120 wide centred in a box of
// 100 starts at -10 and overhangs both sides equally. An unknown flush counts as left.
double HorizontalOffset(int32_t flush, double room) {
  switch (flush) {
    case kTextFlushCentre:
      return room / 2;
    case kTextFlushRight:
      return room;
    default:
      return 0;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Fonts

Font::Font(std::string family, double size, bool bold, bool italic)
    : name_(family), family_(std::move(family)), size_(size > 0 && std::isfinite(size) ? size : 0), bold_(bold),
      italic_(italic) {}

std::optional<Font> Font::ByName(const std::string& name, double size) {
  // Written as !(size > 0) so that NaN is refused as well.
  if (name.empty() || !(size > 0) || !std::isfinite(size)) return std::nullopt;
  std::string family;
  bool bold = false, italic = false;
  if (FindInstalled(FC_FAMILY, name, &family, &bold, &italic)) {
    // A family name gives the family's regular face.
    Font f(name, size);
    return f;
  }
  // Here the name means one particular face, so its weight and slant carry over: the full name
  // "DejaVu Sans Bold" gives the family "DejaVu Sans" with bold set.
  if (FindInstalled(FC_POSTSCRIPT_NAME, name, &family, &bold, &italic) ||
      FindInstalled(FC_FULLNAME, name, &family, &bold, &italic)) {
    Font f(family, size, bold, italic);
    // name_ keeps the name asked for, while family_ holds the installed family that Describe
    // passes to Pango.
    f.name_ = name;
    return f;
  }
  // The alias itself is kept as the family; the configuration resolves it when text is laid out.
  if (IsAliasedFamily(name)) return Font(name, size);
  return std::nullopt;
}

Font Font::System(double size, bool bold) { return Font(kSystemFontFamily, size, bold, false); }

Font Font::WithSize(double size) const {
  Font f = *this;
  // An unusable size becomes 0 here, whereas ByName answers no font at all.
  f.size_ = size > 0 && std::isfinite(size) ? size : 0;
  return f;
}

// name_ does not follow the traits, so two fonts with the same name can still differ in weight and
// slant.
Font Font::WithTraits(bool bold, bool italic) const {
  Font f = *this;
  f.bold_ = bold;
  f.italic_ = italic;
  return f;
}

Font GetThemeFont(int32_t fontId) {
  switch (fontId) {
    case kThemeFontSystem:
    case kThemeFontMenuTitle:
    case kThemeFontMenuItem:
    case kThemeFontMenuItemMark:
    case kThemeFontMenuItemCommandKey:
    case kThemeFontPushButton:
    case kThemeFontApplication:
      return Font::System(kSystemFontSize);
    case kThemeFontEmphasizedSystem:
    case kThemeFontWindowTitle:
    case kThemeFontAlertHeader:
      return Font::System(kSystemFontSize, true);
    case kThemeFontSmallEmphasizedSystem:
    case kThemeFontUtilityWindowTitle:
      return Font::System(kSmallSystemFontSize, true);
    case kThemeFontViews:
      return Font::System(12);
    case kThemeFontLabel:
      return Font::System(10);
    case kThemeFontMiniSystem:
      return Font::System(kMiniSystemFontSize);
    case kThemeFontToolbar:
    case kThemeFontSmallSystem:
    // Unknown ids get the small system font.
    default:
      return Font::System(kSmallSystemFontSize);
  }
}

// ---------------------------------------------------------------------------
// Measuring and drawing

bool MeasureText(const UnicodeString& text, const Font& font, double width, int32_t truncation, int32_t maxLines,
                 TextMetrics* out) {
  // Cleared before the checks, so a failed call leaves default metrics and not those of an earlier
  // text.
  if (out != nullptr) *out = TextMetrics();
  if (text.IsEmpty() || !font) return false;
  PangoLayout* layout = MakeLayout(MeasuringContext(), text.ToUTF8(), font, width, truncation, maxLines);
  TextMetrics m;
  ReadMetrics(layout, &m);
  g_object_unref(layout);
  if (out != nullptr) *out = m;
  return true;
}

namespace {

void SetAlignment(PangoLayout* layout, int32_t horizontalFlush) {
  // Alignment places lines within the layout's width, so it is set just when there is one. Without
  // it ShowLayout moves the text as one block.
  if (pango_layout_get_width(layout) > 0)
    pango_layout_set_alignment(layout, horizontalFlush == kTextFlushCentre  ? PANGO_ALIGN_CENTER
                                       : horizontalFlush == kTextFlushRight ? PANGO_ALIGN_RIGHT
                                                                            : PANGO_ALIGN_LEFT);
}

// Shows the laid-out text (its logical box) placed in the box r by the
// flushes, in user space already made upright at the box's top left.
void ShowLayout(cairo_t* cr, GraphicsContext& context, PangoLayout* layout, const Rect& r, int32_t horizontalFlush,
                int32_t verticalFlush, const RGBA& color) {
  PangoRectangle logical;
  pango_layout_get_extents(layout, nullptr, &logical);
  const double lx = double(logical.x) / PANGO_SCALE, lw = double(logical.width) / PANGO_SCALE;
  const double lh = double(logical.height) / PANGO_SCALE;
  // Pango already shifts aligned text by logical.x, so that is taken off again. Text 40 wide,
  // centred in a layout and box of 100, has lx 30 and an offset of 60 / 2 = 30, so x is 0 and
  // Pango's own shift puts the text at 30.
  const double x = HorizontalOffset(horizontalFlush, r.width - lw) - lx;
  // y grows downwards here, and any flush other than middle or bottom means top. Text 16 high in
  // the middle of a box of 40 starts at 12.
  double y = 0;
  if (verticalFlush == kTextFlushMiddle)
    y = (r.height - lh) / 2;
  else if (verticalFlush == kTextFlushBottom)
    y = r.height - lh;
  cairo_set_operator(cr, CairoOperatorOf(context.GetBlendMode()));
  cairo_set_source_rgba(cr, std::clamp(color.red, 0.0, 1.0), std::clamp(color.green, 0.0, 1.0),
                        std::clamp(color.blue, 0.0, 1.0), std::clamp(color.alpha, 0.0, 1.0));
  cairo_move_to(cr, x, y);
  pango_cairo_show_layout(cr, layout);
  // Drops the current point set by cairo_move_to, so that a path built later does not start from
  // it.
  cairo_new_path(cr);
}

}  // namespace

void DrawText(GraphicsContext& context, const UnicodeString& text, const Font& font, double width,
              int32_t truncation, int32_t maxLines, const Rect& box, int32_t horizontalFlush, int32_t verticalFlush,
              const RGBA& color) {
  cairo_t* cr = CairoOf(context);
  if (cr == nullptr || text.IsEmpty() || !font) return;
  const Rect r = box.Standardized();
  const bool yUp = context.IsUserSpaceYUp();
  const std::string utf8 = text.ToUTF8();
  // The anchor is the box's visual top left: with y up, a box at y 10 with height 20 has its top
  // at 30.
  DrawUpright(cr, yUp, r.x, yUp ? r.y + r.height : r.y, [&] {
    // Created inside the callback so that it picks up the transform in force there and the
    // surface's font options; the text is then laid out for the place where it is drawn.
    PangoContext* pc = pango_cairo_create_context(cr);
    ConfigureContext(pc);
    PangoLayout* layout = MakeLayout(pc, utf8, font, width, truncation, maxLines);
    SetAlignment(layout, horizontalFlush);
    ShowLayout(cr, context, layout, r, horizontalFlush, verticalFlush, color);
    g_object_unref(layout);
    g_object_unref(pc);
  });
}

// The map holds one owned reference per layout as a plain pointer, so whatever removes an entry
// must unref it first.
struct KeptTextLayouts::Kept {
  PangoContext* context = nullptr;
  std::unordered_map<std::string, PangoLayout*> layouts;
  // What the context was last brought up to: the transform (less its
  // whole-pixel translation) and the surface's font options. The text
  // engine counts every update as a change, laying every layout out again,
  // so an update is made only when one of them differs.
  bool applied = false;
  cairo_matrix_t matrix{};
  cairo_font_options_t* options = cairo_font_options_create();
  ~Kept() {
    for (auto& [key, layout] : layouts) g_object_unref(layout);
    if (context != nullptr) g_object_unref(context);
    cairo_font_options_destroy(options);
  }
};

// At least one, so there is room for the layout being drawn.
KeptTextLayouts::KeptTextLayouts(size_t capacity) : capacity_(std::max<size_t>(1, capacity)) {}
KeptTextLayouts::~KeptTextLayouts() = default;

size_t KeptTextLayouts::KeptCount() const { return kept_ == nullptr ? 0 : kept_->layouts.size(); }

void KeptTextLayouts::Draw(GraphicsContext& context, const UnicodeString& text, const Font& font, double width,
                           int32_t truncation, int32_t maxLines, const Rect& box, int32_t horizontalFlush,
                           int32_t verticalFlush, const RGBA& color) {
  cairo_t* cr = CairoOf(context);
  if (cr == nullptr || text.IsEmpty() || !font) return;
  if (kept_ == nullptr) {
    kept_ = std::make_unique<Kept>();
    // The context comes from the font map of the thread that draws first, and nothing here locks,
    // so one object belongs to one thread.
    kept_->context = pango_font_map_create_context(pango_cairo_font_map_get_default());
    ConfigureContext(kept_->context);
  }
  const Rect r = box.Standardized();
  const bool yUp = context.IsUserSpaceYUp();
  const std::string utf8 = text.ToUTF8();
  // The key holds whatever shapes the layout. The box, the vertical flush and the colour stay out
  // because they matter to ShowLayout alone, so the same text can move or change colour and still
  // reuse its layout.
  std::string key = utf8;
  key.push_back('\0');
  key += font.GetName() + '\0' + font.GetFamily();
  const double size = font.GetSize();
  // Equal-sized integers leave no padding between them, so the raw bytes appended below are the
  // same for equal values. Their fixed length also means they need no separators.
  const int32_t flags[] = {font.IsBold() ? 1 : 0, font.IsItalic() ? 1 : 0, truncation, maxLines,
                           horizontalFlush};
  key.append(reinterpret_cast<const char*>(&size), sizeof size);
  key.append(reinterpret_cast<const char*>(&width), sizeof width);
  key.append(reinterpret_cast<const char*>(flags), sizeof flags);
  DrawUpright(cr, yUp, r.x, yUp ? r.y + r.height : r.y, [&] {
    // The device's transform and the surface's font options as for a fresh
    // context; a change makes every kept layout lay out again. The
    // transform's whole-pixel translation is left out: it moves the text
    // and nothing else, and would otherwise renew the layouts at every
    // place they are drawn (the fraction stays, as it may round glyphs
    // differently).
    cairo_matrix_t place;
    cairo_get_matrix(cr, &place);
    cairo_matrix_t within = place;
    // An origin at 120.25 and one at 300.25 both leave 0.25, so moving the text by whole pixels
    // counts as no change.
    within.x0 -= std::floor(place.x0);
    within.y0 -= std::floor(place.y0);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_surface_get_font_options(cairo_get_target(cr), options);
    const cairo_matrix_t& last = kept_->matrix;
    const bool same = kept_->applied && last.xx == within.xx && last.yx == within.yx && last.xy == within.xy &&
                      last.yy == within.yy && last.x0 == within.x0 && last.y0 == within.y0 &&
                      cairo_font_options_equal(options, kept_->options);
    if (!same) {
      // Pango reads the transform from cr, so cr carries the reduced matrix just for the update.
      // The real one must be back before ShowLayout, or the text would land in the wrong place.
      cairo_set_matrix(cr, &within);
      pango_cairo_update_context(cr, kept_->context);
      cairo_set_matrix(cr, &place);
      kept_->applied = true;
      kept_->matrix = within;
      // options is destroyed below, so a copy is kept as the record of what the context was given.
      cairo_font_options_destroy(kept_->options);
      kept_->options = cairo_font_options_copy(options);
    }
    cairo_font_options_destroy(options);
    auto found = kept_->layouts.find(key);
    PangoLayout* layout = nullptr;
    if (found != kept_->layouts.end()) {
      layout = found->second;
    } else {
      // No age is tracked: a full store is emptied at once. With a capacity of 2, a third text
      // drops both others and is then kept alone.
      if (kept_->layouts.size() >= capacity_) {
        for (auto& [k, l] : kept_->layouts) g_object_unref(l);
        kept_->layouts.clear();
      }
      layout = MakeLayout(kept_->context, utf8, font, width, truncation, maxLines);
      // Needed just once per layout, since the horizontal flush is part of the key.
      SetAlignment(layout, horizontalFlush);
      // The map takes over the reference, so there is no unref after drawing as there is in
      // DrawText.
      kept_->layouts.emplace(key, layout);
    }
    ShowLayout(cr, context, layout, r, horizontalFlush, verticalFlush, color);
  });
}

bool MeasureThemeText(const UnicodeString& text, ThemeTextInfo* info, double width, TextMetrics* out) {
  if (info == nullptr) return false;
  TextMetrics m;
  const bool ok = MeasureText(text, GetThemeFont(info->fontId), width, info->truncationPosition,
                              info->truncationMaxLines, &m);
  // A failed measurement, such as for empty text, also resets the flag to false.
  info->truncationHappened = ok && m.truncated;
  if (out != nullptr) *out = m;
  return ok;
}

void DrawThemeText(GraphicsContext& context, const UnicodeString& text, ThemeTextInfo* info, double width,
                   const Rect& box) {
  if (info == nullptr) return;
  TextMetrics m;
  // DrawText reports nothing back, so the text is measured first just to set the flag.
  info->truncationHappened = MeasureText(text, GetThemeFont(info->fontId), width, info->truncationPosition,
                                         info->truncationMaxLines, &m) &&
                             m.truncated;
  RGBA color = context.GetFillColor();
  // ShowLayout passes the colour straight to cairo, so the context's alpha has to be multiplied in
  // here: a fill alpha of 0.5 under a context alpha of 0.5 draws at 0.25.
  color.alpha *= context.GetAlpha();
  DrawText(context, text, GetThemeFont(info->fontId), width, info->truncationPosition, info->truncationMaxLines, box,
           info->horizontalFlush, info->verticalFlush, color);
}

}  // namespace host
