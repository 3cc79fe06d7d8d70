// A second program for the gradient guides' window test: a small window at
// (x, y) from which a colour of the desktop's colour type can be dragged.
// Exits 0 after a drag that was dropped, 1 otherwise (or after the time
// limit).
//   gui_colour_drag_source x y seconds red green blue   (each 0 to 65535)
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/DragData.h"
#include "host/gtk/GtkPlatform.h"

// (Its sanitizers' options: tests/support/programs/ToolkitProgramOptions.cpp.)

int main(int argc, char** argv) {
  if (argc < 7) {
    std::fprintf(stderr, "usage: %s x y seconds red green blue\n", argv[0]);
    return 2;
  }
  host::gtk::GtkPlatform platform(true, &argc, &argv);
  if (!platform.HasDisplay()) return 2;
  const uint16_t rgba[4] = {static_cast<uint16_t>(std::atoi(argv[4])), static_cast<uint16_t>(std::atoi(argv[5])),
                            static_cast<uint16_t>(std::atoi(argv[6])), 65535};
  host::DragPayload payload;
  std::vector<uint8_t> bytes(8);
  std::memcpy(bytes.data(), rgba, 8);
  payload.entries.push_back({1, host::kColorType, bytes});
  return platform.RunDragSource(payload, "colour drag source", std::atoi(argv[1]), std::atoi(argv[2]),
                                std::atof(argv[3]))
             ? 0
             : 1;
}
