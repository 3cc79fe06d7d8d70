#pragma once
// What a drag carries between the desktop and the program: entries of a
// type (a MIME type of the desktop, or one of the program's own type names)
// and bytes, each for a numbered item (several entries of one item are
// alternative forms of it). Files come from other programs as one
// "text/uri-list" entry, colours as "application/x-color" (red, green,
// blue and alpha as four 16-bit native-endian numbers).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace host {

inline constexpr const char* kUriListType = "text/uri-list";
inline constexpr const char* kColorType = "application/x-color";

struct DragPayload {
  struct Entry {
    int32_t item = 1;
    std::string type;
    std::vector<uint8_t> bytes;
  };
  std::vector<Entry> entries;
  // Whether the drag comes from this program.
  bool fromThisProgram = false;
};

// Drop answers: none, generic (a move inside the program, else a copy),
// copy.
enum : int {
  kDragOperationNone = 0,
  kDragOperationGeneric = 1,
  kDragOperationCopy = 2,
};

// The local paths of the file URIs of a URI list (lines, "#" comments
// skipped); other URIs are left out. Paths are only ever names of files:
// nothing is opened or run here.
std::vector<std::string> FilePathsOfUriList(std::string_view list);
// The local path of one file URI; empty when it is not one.
std::string FilePathOfUri(std::string_view uri);
// A URI list of the absolute paths.
std::string UriListOfPaths(const std::vector<std::string>& paths);

}  // namespace host
