#pragma once
// What the tests in a real window share: finding the display, the device
// scale GTK was started with, pumping the main loop until a condition holds,
// capturing the window with ImageMagick's import and reading probe pixels.
// Compiled once into the test support library (GuiWindow.cpp), which does
// not link the host layer: the platform is reached only through its virtual
// functions.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "host/PngImage.h"
#include "host/Platform.h"

extern char** environ;

namespace testsupport {

// True with a display to open; keeps the accessibility bus out of the run.
bool DisplayForTests();

// The scale GTK was asked for.
int RequestedScale();

// Pumps the main loop until the condition holds; false after the deadline
// (10 seconds unless given).
bool PumpUntil(host::Platform& platform, const std::function<bool()>& condition, double seconds = 10);

// Starts the command (looked up on the path) in a process of its own; -1
// when it could not start.
pid_t SpawnCommand(const std::vector<std::string>& args);

// Runs the command while the loop keeps handling its events, until the
// command has ended and the condition holds; a command still running at the
// deadline is ended.
bool RunCommandWhilePumping(host::Platform& platform, const std::vector<std::string>& args,
                            const std::function<bool()>& condition, double seconds = 20);

// Captures the X window into the PNG file with ImageMagick's import.
bool Capture(uint64_t xid, const std::string& path);

// The windows of this process shown on the display now (its alerts and
// menus included: each top-level window carries the process id).
int VisibleWindowCount();

// A shell step for a script run beside the program: waits until this
// process shows more than `count` windows (an alert or a menu whose modal
// loop the test cannot pump), for at most 10 seconds.
std::string WaitForMoreWindows(int count);

struct Rgb {
  int r, g, b;
};

inline Rgb PixelAt(const host::RasterImage& image, int x, int y) {
  const uint8_t* p = &image.rgba[(size_t(y) * image.width + x) * 4];
  return {p[0], p[1], p[2]};
}

// Every channel within the tolerance, with both colours in the message.
::testing::AssertionResult Within(Rgb got, Rgb want, int tolerance);

}  // namespace testsupport
