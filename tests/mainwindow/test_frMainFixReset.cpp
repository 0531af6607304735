// The fixture reset on the desk: the "Fix Reset" menu built from the patch, and resets that put
// their values on the wire for ten-second phases of the program clock.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMenu>
#include <QTest>

#include "common/DeskHarness.h"
#include "common/FakeProgramClock.h"
#include "model/ChannelProcessing.h"
#include "engine/OutputPipeline.h"
#include "engine/ShowDefinition.h"
#include "model/classProcessOutput.h"
#include "mainwindow/MainFixReset.h"
#include "mainwindow/frMain.h"

namespace {

// Head_1 on channels 1..5: pan "Pan" (1), tilt "Tilt" (2), dimmer "Dim" (3), strobe with a blank
// description (4), colour "Color" (5), with a reset macro written in small letters (its item on
// channel 0 names no channel of the head); Par_2 a dimmer on channel 11 without a macro; a
// 3D-only truss that gets nothing.
const char *const kFixResetDevices =
    "<devices>"
    "<device name=\"Head_1\" StartChannel=\"1\" ChannelCount=\"5\" PanAvailable=\"True\" PanChannel=\"1\" "
    "TiltAvailable=\"True\" TiltChannel=\"2\" DimmerAvailable=\"True\" DimmerChannel=\"3\" StrobeAvailable=\"True\" "
    "StrobeChannel=\"4\" ColorIAvailable=\"True\" ColorIChannel=\"5\">"
    "<ChannelDescription><desc>Pan</desc><desc>Tilt</desc><desc>Dim</desc><desc> </desc><desc> Color </desc>"
    "</ChannelDescription>"
    "<macros><macro macroname=\"reset\"><items><item channel=\"5\" value=\"200\"/><item channel=\"1\" value=\"7\"/>"
    "<item channel=\"0\" value=\"9\"/></items></macro></macros></device>"
    "<device name=\"Par_2\" StartChannel=\"11\" ChannelCount=\"1\" DimmerAvailable=\"True\" DimmerChannel=\"1\">"
    "<ChannelDescription><desc>Dim</desc></ChannelDescription></device>"
    "<device name=\"Truss\" StartChannel=\"20\" ChannelCount=\"1\" OnlyFor3d=\"True\"/>"
    "</devices>";

QStringList fixResetCaptions(const QMenu &menu) {
  QStringList captions;
  for (const QAction *a : menu.actions())
    captions << a->text();
  return captions;
}

QAbstractButton *fixResetButton(TfrmMain &m) { return m.findChild<QAbstractButton *>(QStringLiteral("btFixReset")); }

// Clicks "Fix Reset" and, in the menu that opens under it, the item path (a submenu, then its item).
void chooseFixReset(TfrmMain &m, const QStringList &path) {
  QAbstractButton *button = fixResetButton(m);
  ASSERT_TRUE(button && button->isEnabled());
  QTest::mouseClick(button, Qt::LeftButton);
  QMenu *menu = m.FixReset->mnuFixReset();
  ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 5000));
  for (const QString &caption : path) {
    QAction *chosen = nullptr;
    for (QAction *a : menu->actions())
      if (a->text() == caption)
        chosen = a;
    ASSERT_TRUE(chosen) << caption.toStdString();
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(chosen).center());
    if (QMenu *sub = chosen->menu()) {
      ASSERT_TRUE(QTest::qWaitFor([sub] { return sub->isVisible(); }, 5000));
      menu = sub;
    }
  }
}

// Passes a phase on the program clock and waits until the reset's timer has seen it.
void passFixResetPhase(TDeskHarness &desk, TFakeProgramClock &clock) {
  const TMainFixReset &reset = *desk.Main().FixReset;
  const int state = reset.FixResetState();
  clock.Advance(TMainFixReset::FIX_RESET_PHASE_MS);
  EXPECT_TRUE(QTest::qWaitFor([&reset, state] { return reset.FixResetState() != state; }, 10000));
  desk.Tick(2);
}

// The reset's desk: the fake program clock, the show of kFixResetDevices and the first twelve
// channels of universe 0 as the show sends them before any reset.
class FixResetDesk : public ::testing::Test {
protected:
  void SetUp() override {
    desk.OpenShowXml(QString::fromLatin1(kFixResetDevices));
    desk.Tick(2);
    before = desk.Channels(0, 12);
    ASSERT_EQ(before.size(), 12u);
  }

  TFakeProgramClock clock;
  TDeskHarness desk;
  TfrmMain &m = desk.Main();
  std::vector<int> before;
};

}  // namespace

TEST(FixResetMenu, IsBuiltFromThePatch) {
  TDeskHarness desk;
  desk.OpenShowXml(QString::fromLatin1(kFixResetDevices));
  TfrmMain &m = desk.Main();
  ASSERT_TRUE(m.FixReset);
  const QMenu &menu = *m.FixReset->mnuFixReset();
  // "All" first, then each fixture in show order; the LED generator and 3D-only fixtures have none.
  ASSERT_EQ(fixResetCaptions(menu), (QStringList{"All", "Head_1", "Par_2"}));
  struct TFixResetMenuCase {
    const char *what;
    int submenu;
    QStringList captions;
  };
  const TFixResetMenuCase cases[] = {
      // The macro called reset in small letters counts; a pan channel with a description gets
      // its item with the channel number; the dimmer and a blank description get none; the
      // colour's description is trimmed.
      {"a fixture with a reset macro", 1, {"Reset macro (of fixture)", "All", "Pan [1]", "Tilt [2]", "Color [5]"}},
      {"a dimmer without a macro", 2, {"All"}},
  };
  for (const TFixResetMenuCase &c : cases) {
    SCOPED_TRACE(c.what);
    QMenu *sub = menu.actions()[c.submenu]->menu();
    ASSERT_TRUE(sub);
    // Its single-channel items come when it opens.
    sub->popup(QPoint(0, 0));
    sub->close();
    EXPECT_EQ(fixResetCaptions(*sub), c.captions);
  }
  // The items hold only their own channels.
  const auto channels = [](const QAction *a) {
    std::vector<std::pair<int, int>> out;
    for (const TFixResetChannel &c : static_cast<const TFixResetMenuItem *>(a)->Channels())
      out.emplace_back(c.Channel, c.Value);
    return out;
  };
  const QMenu &head = *menu.actions()[1]->menu();
  EXPECT_EQ(channels(menu.actions()[0]), (std::vector<std::pair<int, int>>{{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {11, 0}}));
  EXPECT_EQ(channels(head.actions()[0]), (std::vector<std::pair<int, int>>{{5, 200}, {1, 7}}));
  EXPECT_EQ(static_cast<const TFixResetMenuItem *>(head.actions()[0])->FixResetMenuType, frtFixture);
  EXPECT_EQ(channels(head.actions()[2]), (std::vector<std::pair<int, int>>{{1, 0}}));

  // Opened again, the menu holds the new patch only; a show of no fixture leaves the button off.
  desk.OpenShowXml(QStringLiteral("<devices><device name=\"Par_9\" StartChannel=\"24576\" ChannelCount=\"4\" "
                                  "DimmerAvailable=\"True\" DimmerChannel=\"1\"/></devices>"),
                   QStringLiteral("edge.show"));
  ASSERT_EQ(fixResetCaptions(menu), (QStringList{"All", "Par_9"}));
  // A fixture that runs past the last output channel resets only the channels that exist.
  EXPECT_EQ(channels(menu.actions()[0]), (std::vector<std::pair<int, int>>{{24576, 0}}));
  EXPECT_TRUE(fixResetButton(m)->isEnabled());
  desk.NewShow();
  EXPECT_FALSE(fixResetButton(m)->isEnabled());
}

// "All": every patched channel at 255 for ten seconds, at 0 for ten more, then the show's own
// values again; the button stays off for the twenty seconds.
TEST_F(FixResetDesk, AllGoesToFullThenZeroThenIsReleased) {
  chooseFixReset(m, {"All"});
  desk.Tick(2);
  struct TFixResetPhase {
    const char *what;
    int patched;  // the value of every patched channel, -1 for the show's own
    bool buttonEnabled;
  };
  const TFixResetPhase phases[] = {{"first ten seconds", 255, false},
                                   {"second ten seconds", 0, false},
                                   {"after the reset", -1, true}};
  for (const TFixResetPhase &phase : phases) {
    SCOPED_TRACE(phase.what);
    const std::vector<int> wire = desk.Channels(0, 12);
    for (int c : {1, 2, 3, 4, 5, 11}) {
      EXPECT_EQ(wire[size_t(c - 1)], phase.patched < 0 ? before[size_t(c - 1)] : phase.patched) << c;
      if (phase.patched >= 0) {
        EXPECT_EQ(desk.Output(c), phase.patched) << c;
      }
    }
    // A channel no fixture uses is never forced.
    EXPECT_EQ(wire[6], before[6]);
    EXPECT_EQ(fixResetButton(m)->isEnabled(), phase.buttonEnabled);
    if (m.FixReset->Running())
      passFixResetPhase(desk, clock);
  }
  EXPECT_FALSE(m.OutputPipeline->Controls.fixResetRunning.load());
  EXPECT_EQ(std::count(channelReset.begin(), channelReset.end(), true), 0);
}

// A fixture's reset macro holds its values for ten seconds only; a show opened meanwhile gets its
// menu when the reset has ended.
TEST_F(FixResetDesk, AMacroResetEndsAfterTenSecondsAndAShowOpenedMeanwhileWaitsForIt) {
  chooseFixReset(m, {"Head_1", "Reset macro (of fixture)"});
  desk.Tick(2);
  EXPECT_EQ(desk.Channel(0, 5), 200);
  EXPECT_EQ(desk.Channel(0, 1), 7);
  EXPECT_EQ(desk.Channel(0, 2), before[1]);
  EXPECT_EQ(desk.Channel(0, 11), before[10]);
  EXPECT_FALSE(fixResetButton(m)->isEnabled());

  desk.OpenShowXml(QStringLiteral("<devices><device name=\"Wash_7\" StartChannel=\"1\" ChannelCount=\"2\" "
                                  "DimmerAvailable=\"True\" DimmerChannel=\"1\"/></devices>"),
                   QStringLiteral("other.show"));
  const QMenu &menu = *m.FixReset->mnuFixReset();
  EXPECT_EQ(fixResetCaptions(menu), (QStringList{"All", "Head_1", "Par_2"}));
  EXPECT_FALSE(fixResetButton(m)->isEnabled());

  passFixResetPhase(desk, clock);
  EXPECT_FALSE(m.FixReset->Running());
  EXPECT_NE(desk.Channel(0, 5), 200);
  EXPECT_EQ(fixResetCaptions(menu), (QStringList{"All", "Wash_7"}));
  EXPECT_TRUE(fixResetButton(m)->isEnabled());
}
