// The audio player on real MP3 files, keeping time silently on a fake clock (this machine, like
// the CI runners, has no sound card).

#include "timelines/MP3Player.h"

#include "MP3Files.h"
#include "common/ChildProcesses.h"
#include "platform/Clock.h"

#include <QFile>
#include <cmath>
#include <gtest/gtest.h>

namespace {

TEST(MP3Player, FrameCountsAgreeWithThePeerTool) {
  SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN();
  TMP3Files files;
  for (double seconds : {2.0, 10.0}) {
    const QString path = files.Make(QStringLiteral("t%1.mp3").arg(seconds), seconds);
    ASSERT_FALSE(path.isEmpty());
    TMP3Player player({nullptr, true});
    player.SetFilename(path);
    ASSERT_EQ(player.Error(), 0) << seconds;
    EXPECT_EQ(player.FrameCount(), static_cast<int32_t>(std::trunc(TMP3Files::PeerSeconds(path) * 25))) << seconds;
    EXPECT_EQ(player.FrameCount(), static_cast<int32_t>(seconds * 25)) << seconds;
  }
}

TEST(MP3Player, ThreeMinutesTwentyAndAHalfSecondsMeasure5012Frames) {
  SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN();
  TMP3Files files;
  // The encoder pads the tone by about 40 ms, which every decoder counts: this tone decodes
  // to 200.515 s.
  const QString path = files.Make("long.mp3", 200.465);
  ASSERT_FALSE(path.isEmpty());
  TMP3Player player({nullptr, true});
  player.SetFilename(path);
  ASSERT_EQ(player.Error(), 0);
  EXPECT_NEAR(player.TimeInSeconds(), 200.5, 0.02);
  EXPECT_EQ(player.FrameCount(), 5012);
  EXPECT_EQ(player.FrameCount(), static_cast<int32_t>(std::trunc(TMP3Files::PeerSeconds(path) * 25)));
}

TEST(MP3Player, BadFilesReportAnErrorAndKeepTheLastLength) {
  SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN();
  TMP3Files files;
  const QString good = files.Make("good.mp3", 2.0);
  const QString text = files.dir.filePath("text.mp3");
  QFile f(text);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(QByteArray(4000, 'x'));
  f.close();
  TMP3Player player({nullptr, true});
  player.SetFilename(good);
  ASSERT_EQ(player.Error(), 0);
  for (const QString &bad : {text, files.dir.filePath("missing.mp3"), files.dir.path()}) {
    player.SetFilename(bad);
    EXPECT_NE(player.Error(), 0) << bad.toStdString();
    EXPECT_EQ(player.FrameCount(), 50) << bad.toStdString();
    bool playing = true;
    player.Play();
    EXPECT_EQ(player.GetCurrentFrame(playing), 0);
    EXPECT_FALSE(playing);
  }
  // The same name again is not opened again, even though the file now exists.
  const QString later = files.dir.filePath("missing.mp3");
  player.SetFilename(later);
  ASSERT_TRUE(QFile::copy(good, later));
  player.SetFilename(later);
  EXPECT_NE(player.Error(), 0);
  player.SetFilename(good);
  player.SetFilename(later);
  EXPECT_EQ(player.Error(), 0);
}

TEST(MP3Player, SilentPlayKeepsTimeOnTheClock) {
  SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN();
  TMP3Files files;
  const QString path = files.Make("two.mp3", 2.0);
  ASSERT_FALSE(path.isEmpty());
  TFakeClock clock(1000);
  TMP3Player player({&clock, true});
  EXPECT_FALSE(player.HasAudioOutput());
  player.SetFilename(path);
  bool playing = true;
  EXPECT_EQ(player.GetCurrentFrame(playing), 0);  // loaded, stopped
  EXPECT_FALSE(playing);
  player.Play();
  clock.Advance(400);
  EXPECT_EQ(player.GetCurrentFrame(playing), 10);
  EXPECT_TRUE(playing);
  player.Pause();
  clock.Advance(5000);
  EXPECT_EQ(player.GetCurrentFrame(playing), 10);  // paused keeps its place
  EXPECT_FALSE(playing);
  player.Play();
  clock.Advance(1000);
  EXPECT_EQ(player.GetCurrentFrame(playing), 35);
  player.GoToPosition(40);
  EXPECT_EQ(player.GetCurrentFrame(playing), 40);
  clock.Advance(500);  // past the end: the stream ended
  EXPECT_EQ(player.GetCurrentFrame(playing), 0);
  EXPECT_FALSE(playing);
  player.Play();  // an ended stream starts again from its start
  clock.Advance(80);
  EXPECT_EQ(player.GetCurrentFrame(playing), 2);
  player.Stop();
  EXPECT_EQ(player.GetCurrentFrame(playing), 0);
  EXPECT_FALSE(playing);
}

TEST(MP3Player, OneClampedVolumeForEveryPlayer) {
  TMP3Player a({nullptr, true}), b({nullptr, true});
  for (auto [in, out] : {std::pair{150, 100}, {-5, 0}, {42, 42}, {100, 100}}) {
    a.SetVolume0to100(in);
    EXPECT_EQ(b.GetVolume0to100(), out) << in;
  }
}

}  // namespace
