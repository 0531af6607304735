// Relative encoders: proportional and stepped conversion on a fake clock, shift layers, the table
// rules and the "encoders" element of a binding set.
#include <gtest/gtest.h>

#include "bindings/classAction.h"
#include "platform/Clock.h"

namespace {

struct TStep {
  int advanceMs;
  int data2;
  int expected;
};

// Runs messages of encoder (176, 7) and checks each converted data 2.
void Turn(TMIDIEncoders &encoders, TFakeClock &clock, const std::vector<TStep> &steps, bool shift = false) {
  for (size_t i = 0; i < steps.size(); ++i) {
    clock.Advance(steps[i].advanceMs);
    int d2 = steps[i].data2;
    encoders.ProcessEncoders(176, 7, d2, shift);
    EXPECT_EQ(d2, steps[i].expected) << "message " << i;
  }
}

TEST(MIDIEncoders, ProportionalCountsSignedSteps) {
  TFakeClock clock(1000);
  TMIDIEncoders encoders(&clock);
  ASSERT_TRUE(encoders.AddEncoder(176, 7, 0, 127, true));
  // Bring the running value to 100 first (63 steps up, then 37).
  Turn(encoders, clock, {{0, 62, 63}, {0, 36, 100}});
  Turn(encoders, clock, {{0, 5, 106}});
  TMIDIEncoders e2(&clock);
  e2.AddEncoder(176, 7, 0, 127, true);
  Turn(e2, clock, {{0, 62, 63}, {0, 36, 100}, {0, 63, 100}, {0, 120, 92}, {0, 30, 123}, {0, 10, 127}});
  TMIDIEncoders e3(&clock);
  e3.AddEncoder(176, 7, 0, 127, true);
  Turn(e3, clock, {{0, 1, 2}, {0, 64, 0}});
}

TEST(MIDIEncoders, SteppedAcceleratesWhenTurnedFast) {
  TFakeClock clock(5000);
  TMIDIEncoders encoders(&clock);
  ASSERT_TRUE(encoders.AddEncoder(176, 7, 1, 127, false));
  Turn(encoders, clock,
      {{0, 127, 1},      // first message: one step
       {500, 127, 2},    // slow
       {20, 127, 14},    // 20 ms after: 12 steps
       {100, 127, 22},   // 100 ms after: 8 steps
       {119, 1, 15},     // just under the slow time: 7 steps down
       {120, 1, 14},     // slow again
       {500, 50, 14}});  // neither step value: the running value, unchanged
}

TEST(MIDIEncoders, ShiftMovesItsOwnValueAndSharesTheAccelerationTime) {
  TFakeClock clock;
  TMIDIEncoders encoders(&clock);
  encoders.AddEncoder(176, 7, 0, 127, true);
  Turn(encoders, clock, {{0, 9, 10}});
  Turn(encoders, clock, {{0, 2, 3}, {0, 2, 6}}, true);
  Turn(encoders, clock, {{0, 0, 11}});
  EXPECT_EQ(encoders.Item(0).Value, 11);
  EXPECT_EQ(encoders.Item(0).ValueShift, 6);
}

TEST(MIDIEncoders, OtherMessagesPassAndTheTableRefusesASecondEncoderOnOneControl) {
  TMIDIEncoders encoders;
  ASSERT_TRUE(encoders.AddEncoder(176, 7, 0, 127, true));
  EXPECT_FALSE(encoders.AddEncoder(176, 7, 1, 2, false));
  ASSERT_EQ(encoders.Count(), 1);
  EXPECT_TRUE(encoders.Item(0).Proportional);
  for (auto [status, data1] : {std::pair{177, 7}, std::pair{176, 8}, std::pair{144, 7}}) {
    int d2 = 77;
    encoders.ProcessEncoders(status, data1, d2, false);
    EXPECT_EQ(d2, 77);
  }
  EXPECT_TRUE(encoders.AddEncoder(176, 8, 0, 127, false));
  encoders.DeleteEncoder(5);
  encoders.DeleteEncoder(0);
  ASSERT_EQ(encoders.Count(), 1);
  EXPECT_EQ(encoders.Item(0).Data1, 8);
}

TEST(MIDIEncoders, ReadAndWrittenWithTheSetDroppingBadItems) {
  TXMLDocument doc = GetNewXMLDocument();
  ASSERT_TRUE(doc->load_string(R"(<set name="x"><encoders>
      <item data="176" data1="7" data2dec="1" proportional="false"/>
      <item data="177" data1="9" data2dec="1" data2inc="65" proportional="true"/>
      <item data="176" data1="7" data2dec="5" data2inc="6"/>
      <item data="70000" data1="1"/>
      <item data="abc" data1="1"/>
    </encoders></set>)"));
  TActionsList set;
  set.Define(DocumentElement(doc), true);
  TMIDIEncoders &encoders = set.MIDIEncoders();
  ASSERT_EQ(encoders.Count(), 3);
  EXPECT_EQ(encoders.Item(0).Data2Inc, 127);  // missing: 127
  EXPECT_TRUE(encoders.Item(1).Proportional);
  EXPECT_EQ(set.LastReadReport().Dropped, 2);
  // The repeated control is kept; the first encoder answers.
  int d2 = 127;
  set.ProcessEncoders(176, 7, d2, false);
  EXPECT_EQ(d2, 1);

  TXMLDocument out = GetNewXMLDocument();
  set.getXML(out->append_child("set"), true);
  TActionsList again;
  again.Define(DocumentElement(out), true);
  ASSERT_EQ(again.MIDIEncoders().Count(), 3);
  const TMIDIEncoder &e = again.MIDIEncoders().Item(1);
  EXPECT_EQ(std::tuple(e.Data, e.Data1, e.Data2Dec, e.Data2Inc, e.Proportional, e.Value),
            std::tuple(uint16_t(177), uint16_t(9), uint16_t(1), uint16_t(65), true, int16_t(0)));
  set.Clear();
  EXPECT_EQ(set.MIDIEncoders().Count(), 0);
}

}  // namespace
