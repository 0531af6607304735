// The DMX signal window: universe choice and its warning, the views, reset and random values,
// texts, the universe commands, the binding menu and the keys handed to the main window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <memory>

#include "model/classProcessOutput.h"
#include "model/PublishedOutput.h"
#include "interfaces/VandrelInputInterface.h"
#include "interfaces/VandrelOutputInterface.h"
#include "interfaces/frDMXSignal.h"
#include "model/DMXPublic.h"
#include "model/classDevices.h"
#include "ui/FixedScreenGeometry.h"
#include "ui/ScreenDPI.h"
#include "ui/language.h"
#include "ui/language1.h"
#include "ui/sLabel.h"
#include "ui/sPanel.h"
#include "ui/sScrollBar.h"
#include "ui/sSpeedButton.h"
#include "ui/sTrackBar.h"

namespace {

struct FakeActionMenu : IActionPopupMenu {
  std::vector<std::pair<QAbstractButton *, QString>> *added;
  explicit FakeActionMenu(std::vector<std::pair<QAbstractButton *, QString>> *list) : added(list) {}
  void AddActionMenuButton(QAbstractButton *button, const QString &codes) override {
    added->emplace_back(button, codes);
  }
  void AddActionMenuFader(QWidget *, const QString &) override {}
};

// Each test gets its own output buffers, device list and window. The window holds raw pointers to
// the first three, so they are declared before it and their initialisers have run by the time
// SetUp builds it.
class SignalWindow : public testing::Test {
protected:
  void SetUp() override {
    SetScreenPixelsPerInchOverride(96);
    // The language is set before the window is built, because tests read English texts without
    // calling pRefreshText first.
    wpLanguage = "en";
    pConfigLanguage();
    // ChannelCount is shared by the whole program, so its value is kept for TearDown. 1024
    // channels are two universes of 512: 0 and 1 are processed, 2 is the first that is not.
    savedChannelCount = ChannelCount.load();
    ChannelCount = 1024;
    window = std::make_unique<TfrmDMXSignal>(nullptr, manual.get(), master.get(), &devices);
  }
  void TearDown() override {
    // Destroyed while the buffers it points to and the test's channel count are still in place.
    window.reset();
    ChannelCount = savedChannelCount;
  }
  // Channel numbers start at 1 and index the array directly; -1 means that no manual value is set.
  int Manual(int channel) const { return manual->channels[static_cast<size_t>(channel)]; }

  std::unique_ptr<TProcessOutput> manual = std::make_unique<TProcessOutput>();
  std::unique_ptr<TPublishedOutput> master = std::make_unique<TPublishedOutput>();
  TDevices devices;
  std::unique_ptr<TfrmDMXSignal> window;
  int savedChannelCount = 0;
};

// A universe counts as processed when its channels lie within ChannelCount. With 1024 channels,
// universe 2 would begin at 1025 and warns; with 24576, universe 47 ends exactly at 48 * 512 =
// 24576 and does not.
TEST_F(SignalWindow, WarningWhenTheUniverseIsNotProcessed) {
  struct Case {
    int channelCount, universe;
    bool warning;
  } cases[] = {
      {1024, 0, false}, {1024, 1, false}, {1024, 2, true}, {1024, 47, true},
      {512, 0, false},  {512, 1, true},   {24576, 47, false},
  };
  for (const Case &c : cases) {
    // Set before the fader moves, since the fader change is what brings the warning up to date
    // here.
    ChannelCount = c.channelCount;
    window->fadeUniverse->SetPosition(c.universe == 0 ? 1 : 0);  // make the next one a change
    window->fadeUniverse->SetPosition(c.universe);
    SCOPED_TRACE(testing::Message() << c.channelCount << " channels, universe " << c.universe);
    EXPECT_EQ(window->output->Universe(), c.universe);
    EXPECT_EQ(window->lbUniverse->text(), QString::number(c.universe));
    // isHidden, not isVisible: the window itself is not shown in this test, so isVisible would be
    // false for the panel in either state.
    EXPECT_EQ(!window->pnlError->isHidden(), c.warning);
  }
  // A show load changes the processed channels without moving the fader.
  ChannelCount = 512;
  // With 512 channels, universe 1 (513 to 1024) lies outside, so the panel is up before the count
  // is raised. The new count alone reaches no widget; UpdateErrorPanel has to be called after it.
  window->fadeUniverse->SetPosition(1);
  ChannelCount = 1024;
  window->UpdateErrorPanel();
  EXPECT_TRUE(window->pnlError->isHidden());
  EXPECT_EQ(window->lbError->text(),
            "This DMX universe is not currently being processed, add a DMX fixture to this universe to enable the "
            "processing. \nDMX channels in LED frames are processed.");
}

TEST_F(SignalWindow, ShowOutChannelSwitchesToTheOutputView) {
  struct Case {
    uint16_t universe, channel;
    int shownUniverse, position;
  } cases[] = {{3, 100, 3, 100}, {0, 0, 0, 0}, {47, 511, 47, 511}, {60, 600, 47, 511}};
  for (const Case &c : cases) {
    // Each round starts from the input view, so ShowOutChannel has a view to switch back.
    QTest::mouseClick(window->btInput, Qt::LeftButton);
    ASSERT_TRUE(window->pnlOutput->isHidden());
    window->ShowOutChannel(c.universe, c.channel);
    SCOPED_TRACE(testing::Message() << c.universe << "/" << c.channel);
    EXPECT_TRUE(window->btOutput->isChecked());
    EXPECT_FALSE(window->btInput->isChecked());
    EXPECT_FALSE(window->pnlOutput->isHidden());
    EXPECT_TRUE(window->pnlInput->isHidden());
    EXPECT_EQ(window->output->Universe(), c.shownUniverse);
    EXPECT_EQ(window->output->ChPosition(), c.position);
    // The position counts from 0 and channels from 1: universe 3 at position 100 gives 3 * 512 +
    // 100 + 1 = 1637. The limited pair 47/511 gives 24576, the last channel.
    EXPECT_EQ(window->output->FirstChannel(), c.shownUniverse * 512 + c.position + 1);
    EXPECT_EQ(window->lbUniverse->text(), QString::number(c.shownUniverse));
  }
}

TEST_F(SignalWindow, InputViewFollowsItsFaderAndScrollBar) {
  EXPECT_TRUE(window->pnlInput->isHidden());
  QTest::mouseClick(window->btInput, Qt::LeftButton);
  EXPECT_FALSE(window->pnlInput->isHidden());
  EXPECT_TRUE(window->pnlOutput->isHidden());
  window->fadeUniverseIn->SetPosition(5);
  EXPECT_EQ(window->input->Universe(), 5);
  EXPECT_EQ(window->lbUniverseIn->text(), "5");
  window->fadeUniverseIn->SetPosition(40);
  // The fader accepts 40, but the graph limits itself to the last of its 16 slots.
  EXPECT_EQ(window->input->Universe(), 15);
  window->scInput->setValue(300);
  EXPECT_EQ(window->input->ChPosition(), 300);
  // Each view keeps its own universe and position, so moving the input leaves the output at its
  // start.
  EXPECT_EQ(window->output->ChPosition(), 0);
  EXPECT_EQ(window->output->Universe(), 0);
  QTest::mouseClick(window->btOutput, Qt::LeftButton);
  EXPECT_TRUE(window->pnlInput->isHidden());
  EXPECT_FALSE(window->pnlOutput->isHidden());
}

TEST_F(SignalWindow, ResetReleasesTheProcessedChannels) {
  // Filled well past the 1024 processed channels, so that the end of the reset shows: 1024 is
  // released to -1, not set to 0, and 1025 keeps its 77.
  for (int c = 1; c <= 2000; ++c) manual->channels[static_cast<size_t>(c)] = 77;
  QTest::mouseClick(window->bt0r, Qt::LeftButton);
  for (int c : {1, 512, 1024}) EXPECT_EQ(Manual(c), -1) << c;
  for (int c : {1025, 2000}) EXPECT_EQ(Manual(c), 77) << c;
}

TEST_F(SignalWindow, RandomValuesFillTheShownUniverseBelow255) {
  // Universe 2 covers 1025 to 1536, beyond ChannelCount. Unlike the reset, the random fill follows
  // the shown universe and not the processed range.
  window->fadeUniverse->SetPosition(2);
  int highest = -1, lowest = 256;
  // Eight rounds of 512 channels make 4096 draws, enough that a 255 would almost surely turn up if
  // the range allowed it.
  for (int round = 0; round < 8; ++round) {
    QTest::mouseClick(window->btRnd, Qt::LeftButton);
    for (int c = 1025; c <= 1536; ++c) {
      highest = qMax(highest, Manual(c));
      lowest = qMin(lowest, Manual(c));
    }
  }
  EXPECT_GE(lowest, 0);
  EXPECT_LE(highest, 254);
  EXPECT_GT(highest, lowest);
  // The channels on either side of the universe stay released.
  EXPECT_EQ(Manual(1024), -1);
  EXPECT_EQ(Manual(1537), -1);
}

TEST_F(SignalWindow, TextsInTheCurrentLanguage) {
  EXPECT_EQ(window->windowTitle(), "DMX");
  EXPECT_EQ(window->btOutput->text(), "Out");
  EXPECT_EQ(window->btInput->text(), "In");
  EXPECT_EQ(window->btRnd->text(), "RND");
  EXPECT_EQ(window->btRnd->toolTip(), "Random channel values in this DMX universe");  // not broken
  EXPECT_EQ(window->bt0r->toolTip(), "Reset all manual channel values to zero");
  EXPECT_EQ(window->btFadeUniverse->toolTip(), "DMX Universe");
  EXPECT_EQ(window->btInput->toolTip(), "DMX input values as read from the DMX input\ninterface");
  EXPECT_EQ(window->output->toolTip(), "Output DMX values: BLUE-manual values;\nGREEN-subscene values");
  wpLanguage = "br";
  pConfigLanguage();
  // A window that already exists takes the new language only through this call, after
  // pConfigLanguage.
  window->pRefreshText();
  EXPECT_EQ(window->btOutput->text(), "Saí");
  EXPECT_EQ(window->btInput->text(), "Ent");
  // The language is global too, so it is put back for the tests that follow.
  wpLanguage = "en";
  pConfigLanguage();
}

TEST_F(SignalWindow, UniverseButtonsCallTheCommandHandler) {
  QTest::mouseClick(window->btFadeUniverse, Qt::LeftButton);  // no handler: nothing happens
  std::vector<QObject *> senders;
  window->SetOnCommand([&senders](QObject *sender) { senders.push_back(sender); });
  QTest::mouseClick(window->btFadeUniverse, Qt::LeftButton);
  // Switching the view is no command: of the three clicks made with a handler set, only the two
  // universe buttons arrive.
  QTest::mouseClick(window->btInput, Qt::LeftButton);
  QTest::mouseClick(window->btFadeUniverseIn, Qt::LeftButton);
  ASSERT_EQ(senders.size(), 2u);
  EXPECT_EQ(senders[0], window->btFadeUniverse);
  EXPECT_EQ(senders[1], window->btFadeUniverseIn);
}

TEST_F(SignalWindow, ResetButtonGetsItsBindingMenu) {
  std::vector<std::pair<QAbstractButton *, QString>> added;
  // The menu is handed over in the constructor, so the fixture's window cannot serve here. The
  // list is declared first and so outlives this window.
  TfrmDMXSignal bound(nullptr, manual.get(), master.get(), &devices, std::make_unique<FakeActionMenu>(&added));
  ASSERT_EQ(added.size(), 1u);
  EXPECT_EQ(added[0].first, bound.bt0r);
  EXPECT_EQ(added[0].second, "DB01");
}

TEST_F(SignalWindow, LayoutOfTheButtonsAndTheWarning) {
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  window->resize(859, 190);
  // Lets the pending resize and layout events run before any geometry is read.
  QApplication::processEvents();
  const int h = window->pnlButtons->height();
  EXPECT_EQ(window->btOutput->geometry(), QRect(0, 0, 32, h / 2));
  // One pixel separates the buttons, and the lower one takes what integer division leaves: a
  // height of 101 gives 50, the gap, then 50; a height of 100 gives 50, the gap, then 49.
  EXPECT_EQ(window->btInput->geometry(), QRect(0, h / 2 + 1, 32, h - h / 2 - 1));
  const QSize plm0 = window->plm0->size();
  // Centred across, with 15 percent free on each side, but placed high: 10 percent above and 30
  // below.
  EXPECT_EQ(window->pnlError->geometry(), QRect(plm0.width() * 15 / 100, plm0.height() * 10 / 100,
                                                plm0.width() * 70 / 100, plm0.height() * 60 / 100));
  // The graph fills the middle with the scroll bar below it; both side strips are 32 wide, the
  // left one wider where its reset caption needs the room.
  EXPECT_EQ(window->output->width(), plm0.width());
  EXPECT_EQ(window->output->height() + window->sc0->height(), plm0.height());
  const int side = std::max(32, window->bt0r->sizeHint().width());
  EXPECT_EQ(window->pl0->width(), side);
  EXPECT_EQ(window->pnlUniverso->width(), 32);
  EXPECT_EQ(window->btRnd->size(), QSize(side, 32));
  EXPECT_EQ(window->bt0r->text(), lfrPTCorrReset);
}

TEST_F(SignalWindow, KeysGoToTheMainWindowFirst) {
  std::vector<int> down, up;
  // Captured by reference, so the test can switch the handler between passing a key on and using
  // it up while the window runs.
  bool consume = false;
  window->SetOnKeyDown([&](QKeyEvent *e) {
    down.push_back(e->key());
    return consume;
  });
  window->SetOnKeyUp([&](QKeyEvent *e) {
    up.push_back(e->key());
    return false;
  });
  window->show();
  QApplication::setActiveWindow(window.get());
  // Focus is reported only for the active window, so the focus checks below depend on this wait.
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  window->fadeUniverse->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), window->fadeUniverse);

  // Once per key, and the fader still moves with the arrow keys.
  QTest::keyClick(window->fadeUniverse, Qt::Key_Down);
  EXPECT_EQ(down, std::vector<int>{Qt::Key_Down});
  EXPECT_EQ(up, std::vector<int>{Qt::Key_Down});
  EXPECT_EQ(window->output->Universe(), 1);
  // A key the fader does not use travels up to the window: still handed over only once.
  QTest::keyClick(window->fadeUniverse, Qt::Key_A);
  EXPECT_EQ(down.size(), 2u);
  EXPECT_EQ(down.back(), Qt::Key_A);
  // A key the main window uses up does not reach the fader.
  consume = true;
  QTest::keyClick(window->fadeUniverse, Qt::Key_Down);
  // The handler saw the third press, yet the universe stays at 1 because the handler returned
  // true.
  EXPECT_EQ(down.size(), 3u);
  EXPECT_EQ(window->output->Universe(), 1);

  // The arrow keys move the shown channels once the scroll bar has the focus.
  consume = false;
  window->sc0->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), window->sc0);
  QTest::keyClick(window->sc0, Qt::Key_Right);
  QTest::keyClick(window->sc0, Qt::Key_Right);
  EXPECT_EQ(window->output->ChPosition(), 2);
  QTest::keyClick(window->sc0, Qt::Key_Left);
  EXPECT_EQ(window->output->ChPosition(), 1);
  QTest::keyClick(window->sc0, Qt::Key_End);
  // The scroll range ends at 511, where only the universe's last channel is left to show.
  EXPECT_EQ(window->output->ChPosition(), 511);
  QTest::keyClick(window->sc0, Qt::Key_Home);
  EXPECT_EQ(window->output->ChPosition(), 0);
  // Three presses on the fader and five on the scroll bar, each reported once.
  EXPECT_EQ(down.size(), 8u);
}

// On activation the window comes back onto the work areas of the monitors, each axis judged on
// its own: a left edge outside every area (or within 20 pixels of an area's right edge) goes
// back to the left of the screen, and likewise the top.
TEST_F(SignalWindow, WindowsOutsideTheWorkAreasComeBackWhenActivated) {
  // Two monitors side by side whose work areas differ in height; together they span x from 0 to
  // 3199.
  TFixedScreens screens(QRect(0, 0, 1920, 1080), {QRect(0, 0, 1920, 1040), QRect(1920, 0, 1280, 1000)});
  window->show();
  QApplication::setActiveWindow(window.get());
  // ActivationChange is sent on losing activation as well as on gaining it, so the window has to
  // be really active before the event is repeated by hand.
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->isActiveWindow(); }, 3000));
  struct Case {
    // For example, (-200, 100) becomes (0, 100): only the axis that lies outside is reset, the
    // other keeps its value.
    QPoint at, expected;
  } cases[] = {
      {{100, 100}, {100, 100}},    {{2500, 300}, {2500, 300}},  // on either monitor
      {{-15, -20}, {0, 0}},        {{1910, 1030}, {0, 0}},      // past the left or within 20 of the right
      {{-200, 100}, {0, 100}},     {{4000, 100}, {0, 100}},     // left outside
      {{100, 1500}, {100, 0}},     {{100, -300}, {100, 0}},     // top outside
      {{5000, 5000}, {0, 0}},
  };
  const auto activate = [&] {
    QEvent activation(QEvent::ActivationChange);
    // sendEvent delivers at once, so the position can be read straight after it.
    QApplication::sendEvent(window.get(), &activation);
  };
  for (const Case &c : cases) {
    window->move(c.at);
    activate();
    EXPECT_EQ(window->pos(), c.expected) << c.at.x() << "," << c.at.y();
  }
  // No monitor known at that moment (one being unplugged): the window stays.
  screens.Change(QRect(), {});
  // With areas known, this position would go to (0, 0); with an empty list there is nothing to
  // judge it against.
  window->move(-500, -500);
  activate();
  EXPECT_EQ(window->pos(), QPoint(-500, -500));
}

}  // namespace
