// The windows that show levels the output computes, worked by an operator while the output runs on
// its own timer and a wizard, a matrix wizard and a pan/tilt pad write those levels: a fader set
// from the fixture map, a fixture's and a channel group's levels copied in the extra-function
// editor, the scene list's faders moved and paged while it edits a scene. Each gesture does what
// it should; the suite's ThreadSanitizer build runs the same rounds, in which no window may read a
// buffer the tick is writing (scripts/tsan-desk runs them for minutes).
#include <gtest/gtest.h>

#include "common/DeskHarness.h"
#include "common/DeskOperator.h"

TEST(DeskOperator, TheWindowsThatShowComputedLevelsAreWorkedWhileTheOutputRunsOnItsTimer) {
  TDeskOptions options;
  options.RealOutputTimer = true;
  TDeskHarness desk(options);
  desk.OpenShowXml(DeskOperatorShowXml());
  TDeskOperator hands(desk);
  const QStringList start = hands.Start();
  ASSERT_TRUE(start.isEmpty()) << start.join(u'\n').toStdString();
  constexpr int kRounds = 4;
  for (int round = 0; round < kRounds; ++round) {
    const QStringList problems = hands.Round();
    EXPECT_TRUE(problems.isEmpty()) << "round " << round << ": " << problems.join(u'\n').toStdString();
  }
  EXPECT_EQ(hands.Rounds(), kRounds);
  EXPECT_TRUE(desk.Messages.errors.isEmpty()) << desk.Messages.errors.join(u'\n').toStdString();
}
