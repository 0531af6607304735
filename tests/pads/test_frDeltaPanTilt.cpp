// The pan/tilt correction: the tables built from the fixtures, and the correction window with
// its fields, pad, keys, wheel, preview and the hand-back of the manual buffer and the pads.
#include <gtest/gtest.h>

#include <QTest>
#include <QWheelEvent>

#include "PadTestUtil.h"
#include "engine/ShowDefinition.h"
#include "model/ChannelDefinition.h"
#include "pads/PTCorr.h"
#include "pads/componentPadView.h"
#include "pads/frDeltaPanTilt.h"
#include "platform/MessageHooks.h"
#include "ui/language.h"
#include "ui/sCheckBox.h"
#include "ui/sComboBox.h"
#include "ui/sListBox.h"
#include "ui/sPanel.h"
#include "ui/sRadioButton.h"
#include "ui/sSpinEdit.h"
#include "engine/classWizardPosition.h"

namespace {

// The program-wide switch and tables as a new show leaves them, before and after each case.
struct TCleanTables {
  TCleanTables() { reset(); }
  ~TCleanTables() { reset(); }
  static void reset() {
    wpPTCorrActive = false;
    wpPTCorrChange.fill(false);
    wpPTCorrValue.fill(127);
  }
};

struct TCorrFixture : TPadFixture, TCleanTables {
  TPads pads{Refs()};
  TWizardFixturePositionsList positions;
  TCorrFixture() {
    wpLanguage = QStringLiteral("en");
    pConfigLanguage();
    pads.CreateDefaults();
  }
  void setCorr(TDevice *d, int pan, int finePan, int tilt, int fineTilt) {
    d->PTCorrPan = static_cast<uint8_t>(pan);
    d->PTCorrFinePan = static_cast<uint8_t>(finePan);
    d->PTCorrTilt = static_cast<uint8_t>(tilt);
    d->PTCorrFineTilt = static_cast<uint8_t>(fineTilt);
  }
};

std::vector<int> marked() {
  std::vector<int> channels;
  for (int c = 1; c <= CHANNEL_COUNT_CONST; ++c)
    if (wpPTCorrChange[static_cast<size_t>(c)])
      channels.push_back(c);
  return channels;
}

} // namespace

TEST(PTCorr, TheTablesFollowTheSwitchAndTheFixtures) {
  TCorrFixture f;
  TDevice *a = f.AddMovingHead("A", 1, true);  // pan 1, tilt 2, fine 3, 4; second set 5..8
  TDevice *b = f.AddMovingHead("B", 101);
  f.setCorr(a, 137, 127, 100, 127);
  f.setCorr(b, 127, 127, 127, 127);

  // Off: nothing marked, whatever the fixtures store.
  RefreshPTCorr(f.devices);
  EXPECT_TRUE(marked().empty());
  EXPECT_EQ(wpPTCorrValue[1], 127);

  // On: 127 gives no entry; the second pan/tilt carries the same corrections.
  wpPTCorrActive = true;
  RefreshPTCorr(f.devices);
  EXPECT_EQ(marked(), std::vector<int>({1, 2, 5, 6}));
  EXPECT_EQ(wpPTCorrValue[1], 137);
  EXPECT_EQ(wpPTCorrValue[2], 100);
  EXPECT_EQ(wpPTCorrValue[5], 137);
  EXPECT_EQ(wpPTCorrValue[6], 100);
  EXPECT_EQ(wpPTCorrValue[3], 127);

  // A later fixture on the same channels overwrites; a rebuild clears what no fixture holds.
  b->StartChannel = 1;
  f.setCorr(b, 140, 127, 127, 127);
  f.setCorr(a, 137, 127, 127, 127);
  RefreshPTCorr(f.devices);
  EXPECT_EQ(marked(), std::vector<int>({1, 5}));
  EXPECT_EQ(wpPTCorrValue[1], 140);
  EXPECT_EQ(wpPTCorrValue[2], 127);

  // Switched off again: everything unmarked at 127.
  wpPTCorrActive = false;
  RefreshPTCorr(f.devices);
  EXPECT_TRUE(marked().empty());
  EXPECT_EQ(wpPTCorrValue[1], 127);
}

// Channels past the last output channel are skipped, never written beyond the tables.
TEST(PTCorr, AFixturePatchedPastTheLastChannelMarksOnlyWhatExists) {
  TCorrFixture f;
  TDevice *d = f.AddMovingHead("End", CHANNEL_COUNT_CONST - 1);  // pan, tilt fit; the fines do not
  f.setCorr(d, 10, 20, 30, 40);
  TDevice *far = f.AddMovingHead("Far", 2000000000);
  f.setCorr(far, 10, 20, 30, 40);
  wpPTCorrActive = true;
  RefreshPTCorr(f.devices);
  EXPECT_EQ(marked(), std::vector<int>({CHANNEL_COUNT_CONST - 1, CHANNEL_COUNT_CONST}));
  EXPECT_EQ(PTCorrChannel(*d, CHANNEL_PANFINE), 0);
}

TEST(frDeltaPanTilt, NoPanTiltFixtureGivesTheErrorAndNoWindow) {
  TCorrFixture f;
  auto dim = std::make_unique<TDevice>();
  dim->DeviceName = "Dim";
  dim->StartChannel = 1;
  dim->SetDimmerAvailable(true);
  f.devices.AddDevice(std::move(dim));
  f.pads.Get(0)->SetEnabled(true);
  f.po.channels[1] = 77;
  TScopedMessageCapture messages;
  TfrmDeltaPanTilt window;
  window.EditPTCorr(f.devices, f.po, nullptr, &f.pads, QString(), &f.positions);
  EXPECT_EQ(messages.errors, QStringList({lfrPTCorrErrorNoDevices}));
  EXPECT_FALSE(window.isVisible());
  EXPECT_TRUE(f.pads.Get(0)->GetEnabled());
  EXPECT_EQ(f.Ch(1), 77);
}

TEST(frDeltaPanTilt, TheFieldsShowTheFixturesChannelsAndOffsets) {
  TCorrFixture f;
  TDevice *full = f.AddMovingHead("Full", 1);
  f.setCorr(full, 137, 0, 254, 127);
  TDevice *coarse = f.AddMovingHead("Coarse", 11);
  coarse->SetFinePanAvailable(false);
  coarse->SetFineTiltAvailable(false);
  TfrmDeltaPanTilt window;
  ASSERT_TRUE(window.Open(f.devices, f.po, nullptr, &f.pads, QStringLiteral("Nobody"), &f.positions));
  // An unknown name selects the first fixture.
  EXPECT_EQ(window.SelectedDevice(), full);
  EXPECT_EQ(window.edPan->value(), 10);
  EXPECT_EQ(window.edFinePan->value(), -127);
  EXPECT_EQ(window.edTilt->value(), 127);
  EXPECT_EQ(window.edFineTilt->value(), 0);
  EXPECT_EQ(window.PadView->padx, 137 * 256);
  window.lst->setCurrentRow(1);
  EXPECT_TRUE(window.edPan->isVisibleTo(&window));
  EXPECT_TRUE(window.edTilt->isVisibleTo(&window));
  EXPECT_FALSE(window.edFinePan->isVisibleTo(&window));
  EXPECT_FALSE(window.edFineTilt->isVisibleTo(&window));
  // A field change stores value + 127; a hidden field keeps its loaded value.
  window.edPan->setValue(-27);
  EXPECT_EQ(coarse->PTCorrPan, 100);
  EXPECT_EQ(coarse->PTCorrFinePan, 127);
  EXPECT_EQ(window.PadView->padx, 100 * 256 + 127);
  window.Close();
}

TEST(frDeltaPanTilt, ThePadStoresBytesAndResetCentres) {
  TCorrFixture f;
  TDevice *d = f.AddMovingHead("MH", 1);
  TfrmDeltaPanTilt window;
  ASSERT_TRUE(window.Open(f.devices, f.po, nullptr, &f.pads, QStringLiteral("MH"), &f.positions));
  window.PadView->padx = 35392;
  window.PadView->pady = 32639;
  window.PadViewChange();
  EXPECT_EQ(d->PTCorrPan, 138);
  EXPECT_EQ(d->PTCorrFinePan, 64);
  EXPECT_EQ(window.edPan->value(), 11);
  EXPECT_EQ(window.edFinePan->value(), -63);
  // The pad reaches 255; the field shows its maximum.
  window.PadView->padx = 65535;
  window.PadViewChange();
  EXPECT_EQ(d->PTCorrPan, 255);
  EXPECT_EQ(window.edPan->value(), 127);

  window.btCenterClick();
  EXPECT_EQ(d->PTCorrPan + d->PTCorrFinePan + d->PTCorrTilt + d->PTCorrFineTilt, 4 * 127);
  EXPECT_EQ(window.PadView->padx, 32639);
  EXPECT_EQ(window.PadView->pady, 32639);
  window.Close();
}

TEST(frDeltaPanTilt, CtrlArrowsAndTheWheelStepThePad) {
  TCorrFixture f;
  TDevice *d = f.AddMovingHead("MH", 1);
  TfrmDeltaPanTilt window;
  ASSERT_TRUE(window.Open(f.devices, f.po, nullptr, &f.pads, QString(), &f.positions));
  window.show();
  struct Case {
    Qt::KeyboardModifiers shift;
    int key;
    int pan, finePan, tilt;
  } cases[] = {
      {Qt::NoModifier, Qt::Key_Right, 127, 127, 127},                     // Right alone: nothing
      {Qt::ControlModifier, Qt::Key_Right, 128, 127, 127},                 // coarse
      {Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Right, 128, 128, 127}, // fine
      {Qt::ControlModifier, Qt::Key_Up, 128, 128, 126},                    // up: tilt smaller
      {Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Left, 128, 127, 126},
  };
  for (const Case &c : cases) {
    // Keys reach the window before the focused control (the list would move its row).
    QTest::keyClick(window.lst, static_cast<Qt::Key>(c.key), c.shift);
    EXPECT_EQ(d->PTCorrPan, c.pan) << c.key;
    EXPECT_EQ(d->PTCorrFinePan, c.finePan) << c.key;
    EXPECT_EQ(d->PTCorrTilt, c.tilt) << c.key;
  }
  // The wheel over the pad: toward the user is Right (Up with Ctrl), away is Left (Down with Ctrl).
  auto wheel = [&](int delta, Qt::KeyboardModifiers m) {
    QWheelEvent e(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, delta), Qt::NoButton, m, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(window.pnl, &e);
  };
  wheel(-120, Qt::NoModifier);
  EXPECT_EQ(d->PTCorrPan, 129);
  wheel(120, Qt::NoModifier);
  EXPECT_EQ(d->PTCorrPan, 128);
  wheel(120, Qt::ControlModifier);
  EXPECT_EQ(d->PTCorrTilt, 127);
  window.Close();
}

// The preview: the fixtures at the chosen named position (centre without one), the selected
// fixture white and the others red; closing gives back exactly the buffer and the pads that ran.
TEST(frDeltaPanTilt, ThePreviewIsGivenBackWithThePads) {
  TCorrFixture f;
  // Dimmer on 5 and the colour mix on 6..8 after pan, tilt and their fines.
  auto withDimmerAndMix = [](TDevice *d) {
    d->ChannelCount = 8;
    d->SetDimmerAvailable(true);
    d->SetDimmerChannel(5);
    d->SetChannelAvailable(CHANNEL_CYANRED, true);
    d->SetCChannel(6);
    d->SetMChannel(7);
    d->SetYChannel(8);
  };
  withDimmerAndMix(f.AddMovingHead("A", 1));
  withDimmerAndMix(f.AddMovingHead("B", 11));
  f.AddMovingHead("Past", CHANNEL_COUNT_CONST - 1);
  f.positions.Add(QStringLiteral("Stage")).SetPosition(QStringLiteral("A"), 0x1234, 0xABCD);
  f.pads.Get(0)->SetEnabled(true);
  f.pads.Get(3)->SetEnabled(false);
  f.pads.Get(8)->SetEnabled(true);
  f.po.channels[1] = 77;
  f.po.channels[CHANNEL_COUNT_CONST] = 66;

  {
    TfrmDeltaPanTilt window;
    ASSERT_TRUE(window.Open(f.devices, f.po, nullptr, &f.pads, QStringLiteral("A"), &f.positions));
    for (int i = 0; i < f.pads.Count(); ++i)
      EXPECT_FALSE(f.pads.Get(i)->GetEnabled()) << i;
    window.cbPT->setCurrentIndex(window.cbPT->findText(QStringLiteral("Stage")));
    window.ckCenter->setChecked(true);
    window.ckCenterClick();
    EXPECT_EQ(f.Ch(1), 0x12);
    EXPECT_EQ(f.Ch(3), 0x34);
    EXPECT_EQ(f.Ch(2), 0xAB);
    EXPECT_EQ(f.Ch(4), 0xCD);
    EXPECT_EQ(f.Ch(5), 255);   // dimmer
    EXPECT_EQ(f.Ch(7), 255);   // the selected fixture white
    EXPECT_EQ(f.Ch(16), 255);  // the others red
    EXPECT_EQ(f.Ch(17), 0);
    EXPECT_EQ(f.Ch(11), 127);  // B is not in the position: centre
    EXPECT_EQ(f.Ch(13), 127);
    EXPECT_EQ(f.Ch(CHANNEL_COUNT_CONST), 127);  // the fixture past the end: what fits

    window.rdDimmer->setChecked(true);
    window.ckCenterClick();
    EXPECT_EQ(f.Ch(5), 255);
    EXPECT_EQ(f.Ch(15), 128);
    // Unticked, the buffer is as it was.
    window.ckCenter->setChecked(false);
    window.ckCenterClick();
    EXPECT_EQ(f.Ch(1), 77);
    window.ckCenter->setChecked(true);
    window.ckCenterClick();
    window.ckUsePTCorr->setChecked(true);
    // Destroyed while open (as by an exception out of the modal run): everything comes back.
  }
  EXPECT_EQ(f.Ch(1), 77);
  EXPECT_EQ(f.Ch(5), -1);
  EXPECT_EQ(f.Ch(CHANNEL_COUNT_CONST), 66);
  EXPECT_TRUE(f.pads.Get(0)->GetEnabled());
  EXPECT_FALSE(f.pads.Get(3)->GetEnabled());
  EXPECT_TRUE(f.pads.Get(8)->GetEnabled());
  EXPECT_TRUE(wpPTCorrActive);
}

TEST(frDeltaPanTilt, TheSwitchRebuildsTheTablesAtOnce) {
  TCorrFixture f;
  TDevice *d = f.AddMovingHead("MH", 1);
  f.setCorr(d, 137, 127, 127, 127);
  TfrmDeltaPanTilt window;
  ASSERT_TRUE(window.Open(f.devices, f.po, nullptr, &f.pads, QString(), &f.positions));
  // No named position: the preview controls are hidden.
  TfrmDeltaPanTilt bare;
  ASSERT_TRUE(bare.Open(f.devices, f.po, nullptr, nullptr, QString(), nullptr));
  EXPECT_FALSE(bare.ckCenter->isVisibleTo(&bare));
  EXPECT_FALSE(bare.cbPT->isVisibleTo(&bare));
  bare.Close();

  EXPECT_FALSE(window.ckUsePTCorr->isChecked());
  window.ckUsePTCorr->setChecked(true);
  window.ckUsePTCorrClick();
  EXPECT_TRUE(wpPTCorrActive);
  EXPECT_TRUE(wpPTCorrChange[1]);
  EXPECT_EQ(wpPTCorrValue[1], 137);
  window.ckUsePTCorr->setChecked(false);
  window.ckUsePTCorrClick();
  EXPECT_FALSE(wpPTCorrChange[1]);
  window.Close();
}
