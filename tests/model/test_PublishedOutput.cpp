// The output's hand-over to the windows: what a reader sees is one whole cycle, it does not change
// under an open read (nor under a read nested in it), and the newest cycle reaches the next read.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "model/PublishedOutput.h"

namespace {

// Buffers of one cycle in which every channel in use holds the same level.
struct TCycleBuffers {
  std::unique_ptr<TDMXArray> edit = std::make_unique<TDMXArray>();
  std::unique_ptr<TDMXArrayExt> out = std::make_unique<TDMXArrayExt>();
  std::unique_ptr<TDMXArrayExt> out3D = std::make_unique<TDMXArrayExt>();
  void Fill(int32_t level) {
    edit->fill(level);
    out->fill(level + 1);
    out3D->fill(level + 2);
  }
};

TEST(PublishedOutput, AReadSeesOneWholeCycleThatStaysWhileItIsOpen) {
  TPublishedOutput published;
  TCycleBuffers b;
  {
    const TOutputRead none(published);
    EXPECT_EQ(none->Cycle, 0u);
    EXPECT_EQ(none->EditDMX[1], -1);
  }
  b.Fill(10);
  published.Publish(*b.edit, *b.out, *b.out3D, 1024, 2048, b.edit.get());
  {
    const TOutputRead read(published);
    EXPECT_EQ(read->Cycle, 1u);
    EXPECT_EQ(read->EditDMX[1], 10);
    EXPECT_EQ(read->EditDMX[1024], 10);
    EXPECT_EQ(read->EditDMX[1025], -1) << "past the channels in use";
    EXPECT_EQ(read->Output.channels[1024], 11);
    EXPECT_EQ(read->Output.channels[1025], -1) << "the extended channels go to the 3D view only";
    EXPECT_EQ(read->Output3D.channels[2048], 12);
    EXPECT_EQ(read->Output3D.channels[2049], -1);
    EXPECT_EQ(read->MasterWPT.channels[1024], 10) << "the position editor's copy, when the cycle made it";
    // Cycles go on while the read is open: it keeps its cycle, and so does a read inside it.
    for (int level = 20; level < 60; level += 10) {
      b.Fill(level);
      published.Publish(*b.edit, *b.out, *b.out3D, 1024, 2048);
    }
    EXPECT_EQ(read->EditDMX[1], 10);
    const TOutputRead inner(published);
    EXPECT_EQ(&*inner, &*read);
  }
  const TOutputRead next(published);
  EXPECT_EQ(next->Cycle, 5u);
  EXPECT_EQ(next->EditDMX[512], 50);
  EXPECT_EQ(published.Published(), 5u);
}

TEST(PublishedOutput, FewerUniversesLeaveNoLevelsOfAnOlderCycle) {
  TPublishedOutput published;
  TCycleBuffers b;
  b.Fill(30);
  // Every view once with four universes, then with one.
  for (int i = 0; i < 3; ++i)
    published.Publish(*b.edit, *b.out, *b.out3D, 2048, 4096);
  for (int i = 0; i < 3; ++i) {
    published.Publish(*b.edit, *b.out, *b.out3D, 512, 512);
    const TOutputRead read(published);
    EXPECT_EQ(read->EditDMX[512], 30);
    EXPECT_EQ(read->EditDMX[513], -1);
    EXPECT_EQ(read->Output.channels[2048], -1);
    EXPECT_EQ(read->Output3D.channels[4096], -1);
  }
}

// A writer publishing as fast as it can beside a reader: every view the reader takes holds the
// levels of one cycle, in all three buffers, and the cycles it sees only go forward.
TEST(PublishedOutput, AReaderBesideARunningWriterNeverSeesAMixedCycle) {
  TPublishedOutput published;
  std::atomic<bool> stop{false};
  std::thread writer([&] {
    TCycleBuffers b;
    for (int32_t level = 0; !stop.load(); level = (level + 1) % 200) {
      std::fill_n(b.edit->begin(), 513, level);
      std::fill_n(b.out->begin(), 513, level + 1);
      std::fill_n(b.out3D->begin(), 1025, level + 2);
      published.Publish(*b.edit, *b.out, *b.out3D, 512, 1024);
    }
  });
  uint64_t last = 0;
  int fresh = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (fresh < 100 && std::chrono::steady_clock::now() < deadline) {
    const TOutputRead read(published);
    if (read->Cycle == 0)
      continue;
    ASSERT_GE(read->Cycle, last);
    fresh += read->Cycle > last ? 1 : 0;
    last = read->Cycle;
    const int32_t level = read->EditDMX[1];
    for (int c : {1, 256, 512}) {
      ASSERT_EQ(read->EditDMX[static_cast<size_t>(c)], level);
      ASSERT_EQ(read->Output.channels[static_cast<size_t>(c)], level + 1);
    }
    ASSERT_EQ(read->Output3D.channels[1024], level + 2);
    std::this_thread::yield();
  }
  stop = true;
  writer.join();
  EXPECT_EQ(fresh, 100);
}

}  // namespace
