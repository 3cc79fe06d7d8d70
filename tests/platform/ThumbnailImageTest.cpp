// The picture holder: filled from worlds, copied, cleared, and read on one
// thread while another replaces the picture.
#include <gtest/gtest.h>

#include <atomic>

#include "foundation/PtrArray.h"
#include "foundation/Threads.h"
#include "platform/OffscreenWorld.h"
#include "platform/ThumbnailImage.h"

namespace {

TEST(ThumbnailImage, FilledFromAWorldCopiedAndCleared) {
  XThumbnailCGImage holder;
  EXPECT_FALSE(holder.HasImage());
  EXPECT_EQ(holder.IsStale(), 1);
  int32_t w = -1, h = -1;
  EXPECT_FALSE(holder.GetSize(&w, &h));

  u_XGWorld world(6, 4, kWorldOpaqueRGB, true, 1.0);
  holder.SetFromWorld(&world, 0, nullptr);
  EXPECT_TRUE(holder.HasImage());
  EXPECT_EQ(holder.IsStale(), 0);
  ASSERT_TRUE(holder.GetSize(&w, &h));
  EXPECT_EQ(w, 6);
  EXPECT_EQ(h, 4);

  XThumbnailCGImage copy;
  copy.SetFromSource(&holder);
  EXPECT_TRUE(copy.HasImage());
  EXPECT_EQ(copy.IsStale(), 0);

  holder.Clear();
  EXPECT_FALSE(holder.HasImage());
  EXPECT_EQ(holder.IsStale(), 1);
  EXPECT_TRUE(copy.HasImage());  // copies share the picture, not the holder

  holder.SetImage(host::Image(), 0);
  EXPECT_FALSE(holder.HasImage());
  EXPECT_EQ(holder.IsStale(), 1);
}

struct Reader {
  const XThumbnailCGImage* holder;
  std::atomic<int32_t>* stop;
  XThreadStatus* status;
};

void* ReadLoop(void* argument) {
  auto* reader = static_cast<Reader*>(argument);
  while (reader->stop->load(std::memory_order_acquire) == 0) {
    int32_t stale = 0;
    const host::Image image = reader->holder->CopyImage(&stale);
    if (image && image.GetWidth() != 8) break;
    (void)reader->holder->HasImage();
    int32_t w, h;
    (void)reader->holder->GetSize(&w, &h);
  }
  reader->status->SetStatus(XThreadStatus::kFinished);
  return nullptr;
}

// Run under the tsan preset too: the holder's lock and flags keep the
// reader and the writer apart.
TEST(ThumbnailImage, ReadWhileAnotherThreadReplacesThePicture) {
  XThumbnailCGImage holder;
  u_XGWorld world(8, 8, kWorldOpaqueRGB, true, 1.0);
  std::atomic<int32_t> stop{0};
  auto* status = new XThreadStatus();
  status->SetStatus(XThreadStatus::kRunning);
  Reader reader{&holder, &stop, status};
  ASSERT_EQ(LaunchDetachedThread(&ReadLoop, &reader, 1), 0);
  for (int i = 0; i < 200; ++i) {
    holder.SetFromWorld(&world, i % 2, nullptr);
    holder.Clear();
  }
  stop.store(1, std::memory_order_release);
  CPtrArray<XThreadStatus> list(10, false);
  list.Append(status);
  EXPECT_FALSE(WaitForWorkerThreads(&list));
}

}  // namespace
