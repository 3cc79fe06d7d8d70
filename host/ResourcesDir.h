#pragma once
// Where the program's resources are, and its localised string tables.
//
// The resources folder is named by the environment variable
// SPIRELLE_RESOURCES when it is set (tests and development runs); otherwise it
// is share/spirelle next to the folder of the executable (an installed
// program: <prefix>/bin/spirelle and <prefix>/share/spirelle).
//
// String tables are files <resources>/strings/<Table>.strings in the
// line-based format described in resources/strings/README.md; a language
// folder <resources>/strings/<language>/<Table>.strings, when present for one
// of the user's languages, is asked before the base table.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "host/UnicodeString.h"

namespace host {

// The resources folder, or an empty text when none is found.
std::string ResourcesDir();

// The entries of one string table file by key, from the file's text; lines
// that do not follow the format are skipped, and a later line wins over an
// earlier one with the same key.
using StringTable = std::unordered_map<std::string, UnicodeString>;
void ParseStringTable(std::string_view text, StringTable* table);

// A folder of resources with its string tables, loaded on first use and kept.
// Thread-safe.
class StringBundle {
 public:
  explicit StringBundle(std::string resourcesDir);
  ~StringBundle();
  StringBundle(const StringBundle&) = delete;
  StringBundle& operator=(const StringBundle&) = delete;

  const std::string& Dir() const;
  // The text of key in the table; false (and out untouched) when the table
  // or the key is missing.
  bool Lookup(const std::string& table, const UnicodeString& key, UnicodeString* out) const;
  // Drops the tables loaded so far: the next lookups read the files again.
  void Forget();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The bundle of the program's own resources (ResourcesDir() at first use);
// null when there is no resources folder. Bundles are kept for the life of
// the process, so a pointer once answered stays valid.
const StringBundle* MainBundle();
// Points MainBundle at another resources folder (an empty text: none), for
// tests and for a program started with resources of its own.
void SetMainBundleDir(const std::string& dir);
// The main bundle forgets the tables it loaded (for tests and fuzzing that
// write its files again); the bundle itself stays where it was.
void ForgetMainBundleTables();

}  // namespace host
