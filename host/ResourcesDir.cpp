/*
 * Finds the resources folder and answers string lookups from the table files below it. A lookup
 * turns the table name into a list of parsed files, the user's languages first and the base file
 * last, and the first file with the key answers. Each bundle caches these lists under its own
 * mutex, and a second mutex guards the choice of the main bundle. Main bundles that have been
 * replaced stay in a list, so pointers handed out earlier keep working.
 */
#include "host/ResourcesDir.h"

#include <glib.h>
#include <glib/gstdio.h>
#include <sys/stat.h>

#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/Bundle.h"

namespace host {

std::string ResourcesDir() {
  const char* env = g_getenv("SPIRELLE_RESOURCES");
  // A variable that is set decides alone: if it names no folder the answer is empty, without
  // trying the installed place. An empty variable counts as unset.
  if (env && *env) return g_file_test(env, G_FILE_TEST_IS_DIR) ? std::string(env) : std::string();
  std::string exeDir = BundlePath();
  if (exeDir.empty()) return {};
  // If BundlePath() is /opt/x/bin, the prefix is /opt/x and the folder tried is
  // /opt/x/share/spirelle.
  gchar* prefix = g_path_get_dirname(exeDir.c_str());
  gchar* share = g_build_filename(prefix, "share", "spirelle", nullptr);
  std::string dir = g_file_test(share, G_FILE_TEST_IS_DIR) ? std::string(share) : std::string();
  g_free(share);
  g_free(prefix);
  return dir;
}

namespace {

// A table file larger than this is refused rather than read whole.
constexpr gsize kMaxTableFileSize = 16 * 1024 * 1024;

// Reads the text after "=": escapes \n \r \t \s \\ ; false for any other
// escape or a lone backslash at the end.
bool Unescape(std::string_view in, std::string* out) {
  // On failure out keeps what was decoded so far, so a caller must not use it then.
  out->clear();
  for (size_t i = 0; i < in.size(); ++i) {
    char c = in[i];
    if (c != '\\') {
      out->push_back(c);
      continue;
    }
    if (++i == in.size()) return false;
    switch (in[i]) {
      case 'n': out->push_back('\n'); break;
      case 'r': out->push_back('\r'); break;
      case 't': out->push_back('\t'); break;
      // The parser strips blanks right after "=", so a value that begins with a space has to write
      // it as \s.
      case 's': out->push_back(' '); break;
      case '\\': out->push_back('\\'); break;
      default: return false;
    }
  }
  return true;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// A table name is one plain file name: no separators, no "..".
bool IsPlainName(const std::string& name) {
  // Names become path components, so a separator or ".." could lead out of the strings folder, and
  // a NUL would cut the name short in c_str().
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name) {
    if (c == '/' || c == '\\' || c == '\0') return false;
  }
  return true;
}

bool LoadTableFile(const std::string& path, StringTable* table) {
  GStatBuf st;
  // Type and size are checked before the file is opened, so a folder or a pipe is refused without
  // a read.
  if (g_stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || gsize(st.st_size) > kMaxTableFileSize) return false;
  gchar* contents = nullptr;
  gsize length = 0;
  if (!g_file_get_contents(path.c_str(), &contents, &length, nullptr)) return false;
  ParseStringTable(std::string_view(contents, length), table);
  g_free(contents);
  return true;
}

}  // namespace

void ParseStringTable(std::string_view text, StringTable* table) {
  // A UTF-8 byte order mark would otherwise become part of the first key.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  std::string value;
  while (!text.empty()) {
    size_t eol = text.find('\n');
    std::string_view line = text.substr(0, eol);
    // A last line without a newline has eol npos: the whole rest is the line, and the loop ends.
    text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    while (!line.empty() && IsBlank(line.front())) line.remove_prefix(1);
    if (line.empty() || line.front() == '#') continue;
    // The first "=" splits the line, so "a = b=c" gives the key "a" and the value "b=c".
    size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    std::string_view key = line.substr(0, eq);
    while (!key.empty() && IsBlank(key.back())) key.remove_suffix(1);
    if (key.empty()) continue;
    std::string_view rest = line.substr(eq + 1);
    while (!rest.empty() && IsBlank(rest.front())) rest.remove_prefix(1);
    if (!Unescape(rest, &value)) continue;
    UnicodeString text16 = UnicodeString::FromUTF8(value);
    if (text16.IsNull()) continue;
    // The converted key just proves that the bytes can be converted; the entry is stored under the
    // UTF-8 bytes, the form Lookup searches with.
    UnicodeString key16 = UnicodeString::FromUTF8(key);
    if (key16.IsNull()) continue;
    (*table)[std::string(key)] = text16;
  }
}

// The mutex guards tables; dir is set in the constructor and then read without it.
struct StringBundle::Impl {
  std::string dir;
  std::mutex mutex;
  // Per table, its localised files first, then the base file.
  std::map<std::string, std::vector<StringTable>> tables;

  // The caller must hold the mutex, and the reference lasts until Forget clears the map. An empty
  // list is cached too, so a missing table is not searched for again before that.
  const std::vector<StringTable>& TablesFor(const std::string& name) {
    auto found = tables.find(name);
    if (found != tables.end()) return found->second;
    std::vector<StringTable> list;
    const std::string file = name + ".strings";
    // GLib lists the languages by preference, such as de_AT before de. "C" and "POSIX" are skipped
    // because the base file stands for them.
    for (const gchar* const* lang = g_get_language_names(); lang && *lang; ++lang) {
      std::string language = *lang;
      if (language == "C" || language == "POSIX" || !IsPlainName(language)) continue;
      StringTable t;
      gchar* path = g_build_filename(dir.c_str(), "strings", language.c_str(), file.c_str(), nullptr);
      if (LoadTableFile(path, &t)) list.push_back(std::move(t));
      g_free(path);
    }
    StringTable base;
    gchar* path = g_build_filename(dir.c_str(), "strings", file.c_str(), nullptr);
    if (LoadTableFile(path, &base)) list.push_back(std::move(base));
    g_free(path);
    return tables.emplace(name, std::move(list)).first->second;
  }
};

StringBundle::StringBundle(std::string resourcesDir) : impl_(std::make_unique<Impl>()) {
  impl_->dir = std::move(resourcesDir);
}

StringBundle::~StringBundle() = default;

const std::string& StringBundle::Dir() const { return impl_->dir; }

bool StringBundle::Lookup(const std::string& table, const UnicodeString& key, UnicodeString* out) const {
  if (!IsPlainName(table) || key.IsNull() || impl_->dir.empty()) return false;
  const std::string k = key.ToUTF8();
  // Held for the whole walk, because the list belongs to the cache and Forget on another thread
  // could destroy it.
  std::lock_guard<std::mutex> lock(impl_->mutex);
  for (const StringTable& t : impl_->TablesFor(table)) {
    auto found = t.find(k);
    if (found != t.end()) {
      // With a null out the call just tests whether the key exists.
      if (out) *out = found->second;
      return true;
    }
  }
  return false;
}

void StringBundle::Forget() {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->tables.clear();
}

namespace {

// made tells "not chosen yet" from "chosen, but there is none"; current is null in both cases.
struct MainBundleState {
  std::mutex mutex;
  bool made = false;
  const StringBundle* current = nullptr;
  std::vector<std::unique_ptr<StringBundle>> kept;  // every bundle ever answered
};

MainBundleState& MainState() {
  static MainBundleState* state = new MainBundleState;  // lives until exit
  return *state;
}

// The caller must hold state.mutex. Naming the same folder again still makes a new bundle with no
// tables loaded.
void PointAt(MainBundleState& state, const std::string& dir) {
  state.made = true;
  state.current = nullptr;
  if (dir.empty()) return;
  state.kept.push_back(std::make_unique<StringBundle>(dir));
  state.current = state.kept.back().get();
}

}  // namespace

const StringBundle* MainBundle() {
  MainBundleState& state = MainState();
  std::lock_guard<std::mutex> lock(state.mutex);
  // An earlier SetMainBundleDir has set made, even with an empty folder, so ResourcesDir() is not
  // asked then.
  if (!state.made) PointAt(state, ResourcesDir());
  return state.current;
}

void SetMainBundleDir(const std::string& dir) {
  MainBundleState& state = MainState();
  std::lock_guard<std::mutex> lock(state.mutex);
  PointAt(state, dir);
}

void ForgetMainBundleTables() {
  MainBundleState& state = MainState();
  // The order is this mutex first, then the bundle's own inside Forget; taking them the other way
  // round elsewhere could deadlock.
  std::lock_guard<std::mutex> lock(state.mutex);
  for (const std::unique_ptr<StringBundle>& bundle : state.kept)
    if (bundle.get() == state.current) bundle->Forget();
}

}  // namespace host
