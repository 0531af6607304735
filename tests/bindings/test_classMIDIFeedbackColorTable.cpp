// Feedback colour tables: the text forms, the nearest basic colour and the precomputation into
// the cue buttons.
#include <gtest/gtest.h>

#include "bindings/classAction.h"
#include "extrafunctions/classExtraFunction.h"
#include "extrafunctions/classExtraFunctionController.h"

namespace {

// A table holds nine on and nine off values, and its text is the nine on bytes followed by the
// nine off bytes, two hex digits each. A fresh table is all zero, so it prints 2 × 18 = 36 zeros.
TEST(MIDIFeedbackColorTable, TextForms) {
  TMIDIFeedbackColorTable t;
  EXPECT_EQ(t.GetAsString(), QString(36, u'0'));

  const QString on8 = QStringLiteral("0102030405060708"), off8 = QStringLiteral("1112131415161718");
  // The shorter form has 32 digits, eight on and eight off bytes. The off half then starts at
  // digit 16 instead of 18, slot 8 of both arrays becomes 0, and writing gives the 36-digit form
  // again.
  t.SetAsString(on8 + off8);
  EXPECT_EQ(t.midiDataOn[7], 8);
  EXPECT_EQ(t.midiDataOff[0], 0x11);
  EXPECT_EQ(t.midiDataOn[8], 0);
  EXPECT_EQ(t.midiDataOff[8], 0);
  EXPECT_EQ(t.GetAsString(), on8 + QStringLiteral("00") + off8 + QStringLiteral("00"));

  // Both letter cases read; round trip of the full form.
  t.SetAsString(QStringLiteral("7f") + QString(16, u'0') + QStringLiteral("Aa") + QString(16, u'0'));
  EXPECT_EQ(t.midiDataOn[0], 127);
  EXPECT_EQ(t.midiDataOff[0], 0xAA);
  TMIDIFeedbackColorTable u;
  u.SetAsString(t.GetAsString());
  EXPECT_EQ(u, t);

  // Wrong length or a stray character: an all-zero table.
  for (const QString &bad : {QString(), QString(35, u'1'), QString(37, u'1'), QString(34, u'1') + QStringLiteral("G1"),
                             QStringLiteral(" 1") + QString(34, u'1')}) {
    // Filled with 0x11 first, so the zeros checked below show that a bad text clears the table
    // instead of leaving the old values.
    TMIDIFeedbackColorTable b;
    b.SetAsString(QString(36, u'1'));
    b.SetAsString(bad);
    EXPECT_EQ(b.GetAsString(), QString(36, u'0')) << bad.toStdString();
  }
}

TEST(MIDIFeedbackColorTable, NearestBasicColour) {
  // Index 0 is the answer for black, white and near-grey colours. Brightness alone does not
  // matter: (0, 9, 0) is still 2 and (0, 0, 1) still 3.
  struct {
    uint8_t r, g, b;
    int index;
  } cases[] = {{255, 0, 0, 1},     {0, 9, 0, 2},     {0, 0, 1, 3},     {128, 128, 0, 4}, {10, 200, 0, 4},
               {255, 128, 0, 7},   {0, 255, 255, 5}, {255, 0, 255, 6}, {0, 0, 0, 0},     {10, 20, 30, 0},
               {255, 255, 255, 0}};
  for (const auto &c : cases)
    EXPECT_EQ(MIDIFeedbackColorTableGetColorIndex(c.r, c.g, c.b), c.index) << int(c.r) << "," << int(c.g) << "," << int(c.b);
  EXPECT_TRUE(MIDIFeedbackColorTableCanUseColorTable(QStringLiteral("CB05")));
  EXPECT_FALSE(MIDIFeedbackColorTableCanUseColorTable(QStringLiteral("CP00")));
}

TEST(MIDIFeedbackColorTable, UpdateTablePrecomputesEveryCueForItsDevice) {
  TExtraFunctionContext context;
  TExtraFunctionController cues(true, 2, 2, 2, context);
  ASSERT_EQ(cues.Count(), 8);
  // Red sits in the low byte of these colours and blue in the third, so they map to indexes 1 and
  // 3.
  const uint32_t red = 0x0000FF, blue = 0xFF0000;
  cues.Item(0)->SetFunctionType(tefManualValues);
  cues.Item(0)->SetUIColor(red);
  cues.Item(1)->SetFunctionType(tefManualValues);
  cues.Item(1)->SetUIColor(blue);
  cues.Item(2)->SetUIColor(red);  // kind off: inactive whatever its colour

  TActionsList set;
  set.SetMIDIFeedbackInactiveColorPercent(35);
  // Slots 0 to 7 are picked by colour index and slot 8 serves inactive cues: red reads 5, blue 33,
  // an inactive cue 44.
  set.MIDIFeedbackColorTable2().midiDataOn = {0, 5, 0, 33, 0, 0, 0, 0, 44};
  set.MIDIFeedbackColorTable2().midiDataOff = {0, 1, 0, 3, 0, 0, 0, 0, 4};
  // Device numbers here count from 0, so 1 goes with MIDIFeedbackColorTable2 and with element 1 of
  // each per-device array.
  MIDIFeedbackColorTableUpdateTable(set, cues, 1);
  EXPECT_EQ(MIDIFeedbackInactiveColorPercent[1], 35);
  EXPECT_EQ(cues.Item(0)->MIDIFeedbackOnColor[1], 5);
  EXPECT_EQ(cues.Item(0)->MIDIFeedbackOffColor[1], 1);
  EXPECT_EQ(cues.Item(1)->MIDIFeedbackOnColor[1], 33);
  EXPECT_EQ(cues.Item(2)->MIDIFeedbackOnColor[1], 44);
  EXPECT_EQ(cues.Item(2)->MIDIFeedbackOffColor[1], 4);
  // Device 0 reads table 1, untouched here.
  EXPECT_EQ(cues.Item(0)->MIDIFeedbackOnColor[0], 0);
}

}  // namespace
