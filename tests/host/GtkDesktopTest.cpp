// The gtk backend's keyboard state, from key events on a real display (the
// virtual X server of the test script; skipped without one), and the icon
// theme's icons of files.
#include <gtest/gtest.h>

#include <filesystem>

#include <cstdlib>
#include <fstream>

#include "host/Keyboard.h"
#include "host/gtk/GtkPlatform.h"
#include "tests/support/TempDir.h"

namespace {

// A display of the virtual X server, without the accessibility bridge (whose
// bus connection keeps allocations the leak checker reports); false to skip.
bool DisplayForTests() {
  if (std::getenv("DISPLAY") == nullptr) return false;
  setenv("NO_AT_BRIDGE", "1", 1);
  return true;
}

host::KeyboardSnapshot Read(host::gtk::GtkPlatform& platform) {
  platform.DispatchPending();
  host::KeyboardSnapshot state;
  platform.ReadKeyboard(&state);
  return state;
}

}  // namespace

TEST(GtkKeyboard, KeyEventsKeepTheKeysAndModifiers) {
  if (!DisplayForTests()) GTEST_SKIP() << "no display";
  host::gtk::GtkPlatform platform(true);
  if (!platform.HasDisplay()) GTEST_SKIP() << "the display cannot be opened";

  EXPECT_FALSE(Read(platform).IsDown(host::kKeySpace));
  ASSERT_TRUE(platform.PostKeyEvent(true, "Control_L", 0));
  host::KeyboardSnapshot s = Read(platform);
  EXPECT_TRUE(s.IsDown(host::kKeyCommand));
  EXPECT_EQ(s.modifiers, host::kModifierCommand) << "a modifier key adds its own bit";

  ASSERT_TRUE(platform.PostKeyEvent(true, "space", host::kModifierCommand));
  s = Read(platform);
  EXPECT_TRUE(s.IsDown(host::kKeySpace));
  EXPECT_EQ(s.modifiers, host::kModifierCommand);

  // A letter typed with shift is still the key of its letter.
  ASSERT_TRUE(platform.PostKeyEvent(true, "A", host::kModifierCommand | host::kModifierShift));
  s = Read(platform);
  EXPECT_TRUE(s.IsDown(host::KeyCodeOfCharacter('a')));

  ASSERT_TRUE(platform.PostKeyEvent(false, "space", host::kModifierCommand));
  ASSERT_TRUE(platform.PostKeyEvent(false, "Control_L", host::kModifierCommand));
  s = Read(platform);
  EXPECT_FALSE(s.IsDown(host::kKeySpace));
  EXPECT_FALSE(s.IsDown(host::kKeyCommand));
  EXPECT_EQ(s.modifiers, 0u) << "releasing the modifier key takes its bit";
  EXPECT_TRUE(s.IsDown(host::KeyCodeOfCharacter('a')));

  // Losing the focus lets go of every key.
  ASSERT_TRUE(platform.PostFocusOut());
  EXPECT_FALSE(Read(platform).IsDown(host::KeyCodeOfCharacter('a')));
  EXPECT_FALSE(platform.PostKeyEvent(true, "NoSuchKeyName", 0));
}

TEST(GtkDesktop, FileIconsComeFromTheIconTheme) {
  if (!DisplayForTests()) GTEST_SKIP() << "no display";
  host::gtk::GtkPlatform platform(true);
  if (!platform.HasDisplay()) GTEST_SKIP() << "the display cannot be opened";
  testsupport::TempDir dir;
  const std::string path = (dir / "notes.txt").string();
  std::ofstream(path) << "text";
  // The icon theme the toolkit depends on has icons for plain text.
  const host::Image icon = platform.LoadFileIcon(path, 16);
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon.GetWidth(), 16);
  EXPECT_EQ(icon.GetHeight(), 16);
  EXPECT_FALSE(platform.LoadFileIcon((dir / "missing.txt").string(), 16));
  // An application's desktop entry shows the application's icon (here the
  // theme's folder icon), not the icon of a desktop-entry file.
  const std::string entry = (dir / "org.example.Editor.desktop").string();
  std::ofstream(entry) << "[Desktop Entry]\nType=Application\nName=Editor\nExec=/bin/true %f\nIcon=folder\n";
  const host::Image application = platform.LoadFileIcon(entry, 16);
  ASSERT_TRUE(application);
  const host::Image named = platform.LoadNamedIcon("folder", 16);
  ASSERT_TRUE(named);
  EXPECT_EQ(application.ToRGBA(), named.ToRGBA());
}
