// A second program for the event tests: a small window at (x, y) from which
// the given files can be dragged as a URI list. Exits 0 after a drag that
// was dropped, 1 otherwise (or after the time limit).
//   gui_file_drag_source x y seconds path...
#include <cstdlib>
#include <cstdio>
#include <string>
#include <vector>

#include "host/gtk/GtkPlatform.h"

// (Its sanitizers' options: tests/support/programs/ToolkitProgramOptions.cpp.)

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: %s x y seconds path...\n", argv[0]);
    return 2;
  }
  host::gtk::GtkPlatform platform(true, &argc, &argv);
  if (!platform.HasDisplay()) return 2;
  std::vector<std::string> paths(argv + 4, argv + argc);
  return platform.RunFileDragSource(paths, std::atoi(argv[1]), std::atoi(argv[2]), std::atof(argv[3])) ? 0 : 1;
}
