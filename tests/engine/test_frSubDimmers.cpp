// The sub-dimmer window: faders set the sub-dimmers' levels, lock buttons, external commands,
// the fader registry, keys, and the edit buttons that open the editor.
#include "common/ModalDialogs.h"
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>

#include "SubDimmerWindowTestUtil.h"
#include "model/classProcessOutput.h"
#include "engine/frSubDimmers.h"
#include "ui/ScreenDPI.h"
#include "ui/sButton.h"
#include "ui/sCheckListBox.h"
#include "ui/sEdit.h"
#include "ui/sLabel.h"
#include "ui/sRadioButton.h"
#include "ui/sSpeedButton.h"
#include "ui/sTrackBar.h"

namespace {

// The show's models are inherited rather than held as members. C++ builds base classes before
// members and destroys them after, so the models exist before the window takes their addresses and
// still exist when its destructor unregisters the faders.
class SubDimmerWindowTest : public ::testing::Test, protected TSubDimmerShow {
protected:
  SubDimmerWindowTest() { window.resize(760, 380); }
  int Level(int i) const { return window.FaderLevel(i); }
  QString Shown(int i) const { return window.labels[size_t(i)]->text(); }

  // The window receives plain addresses of the models and the registry. Tests therefore change the
  // show directly through subDimmers and read back what the window did with it.
  TfrmSubDimmers window{nullptr, &subDimmers, &registry, &devices, &groupNames};
};

// A main window that records the keys it receives.
class TKeySink : public QWidget {
public:
  // Presses and releases are kept apart and in order of arrival, so a test can show that neither
  // half of a fader key leaked through.
  QList<int> pressed, released;

protected:
  void keyPressEvent(QKeyEvent *e) override { pressed << e->key(); }
  void keyReleaseEvent(QKeyEvent *e) override { released << e->key(); }
};

// A fader elsewhere (a free-form panel's) that stands for a sub-dimmer role.
class TFollower : public ISubDimmer {
public:
  bool enabled = true;
  int level = 0;
  // Not owned, and must be set before the first change of level: SetLevel calls through it without
  // a null check.
  TDimmersUIController *registry = nullptr;
  bool IsEnabled() const override { return enabled; }
  int GetLevel() const override { return level; }
  void SetLevel(int value) override {
    // A call with the level already held ends here. When the registry passes a change round and it
    // comes back to its sender, this stops the two from calling each other without end.
    if (value == level)
      return;
    // The new level is stored before the registry is told, so a nested call with the same value
    // meets the early return above.
    level = value;
    registry->UpdateControl(this);
  }
};

TEST_F(SubDimmerWindowTest, ConstructionRegistersOwnersAtLevelZero) {
  ASSERT_EQ(registry.Count(), SUB_DIMMERS_COUNT);
  for (int i = 0; i < SUB_DIMMERS_COUNT; ++i) {
    EXPECT_EQ(registry[i].SubDimmer, window.faders[size_t(i)]);
    // Roles follow the fader index: fader 0 stands for ss1, fader 2 for ss3. The follower test
    // relies on this pairing.
    EXPECT_EQ(registry[i].SubDimmersType, ss1 + i);
    EXPECT_TRUE(registry[i].HasOriginalValue);
    EXPECT_EQ(window.faders[size_t(i)]->Max(), 100);
    EXPECT_EQ(window.faders[size_t(i)]->Frequency(), 10);
    EXPECT_EQ(window.faders[size_t(i)]->Orientation(), trVertical);
    // The position runs against the level because the top of a vertical bar is position 0: level =
    // 100 - position. A fader at level 0 therefore stands at position 100.
    EXPECT_EQ(window.faders[size_t(i)]->Position(), 100);
    EXPECT_EQ(Shown(i), "0");
    EXPECT_EQ(window.btLockEqual[size_t(i)]->text(), "=");
    // The editor button is too narrow for its caption: it shows a picture and names itself.
    const QPushButton *edit = window.btEdit[size_t(i)];
    EXPECT_TRUE(edit->text().isEmpty());
    EXPECT_FALSE(edit->icon().isNull());
    EXPECT_EQ(edit->accessibleName(), "Edit");
    // Indexes count from 0 but the captions count from 1, so fader 0 shows "Sub dimmer 1".
    EXPECT_EQ(edit->toolTip(), QStringLiteral("Edit... Sub dimmer %1").arg(i + 1)) << edit->toolTip().toStdString();
  }
  EXPECT_EQ(window.windowTitle(), "Sub dimmers");
  EXPECT_TRUE(window.windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST_F(SubDimmerWindowTest, FaderMovesSetTheSubDimmerAndItsLabel) {
  // How an operator or the program moves a fader, and the level each gives.
  struct Case {
    // Each row uses a fader of its own, so it starts from level 0 and no earlier row can supply
    // the expected value. Position 25 gives level 100 - 25 = 75, and levels outside 0 to 100 stop
    // at the nearer end.
    const char *how;
    int fader;
    std::function<void(TsTrackBar *)> move;
    int level;
  } cases[] = {
      {"set level", 3, [](TsTrackBar *f) { f->SetLevel(40); }, 40},
      {"position", 0, [](TsTrackBar *f) { f->SetPosition(25); }, 75},
      {"past the top", 9, [](TsTrackBar *f) { f->SetLevel(150); }, 100},
      {"past the bottom", 5, [](TsTrackBar *f) { f->SetLevel(-3); }, 0},
      {"arrow up x3", 1,
       [](TsTrackBar *f) {
         f->setFocus();
         for (int k = 0; k < 3; ++k)
           QTest::keyClick(f, Qt::Key_Up);
       },
       3},
      {"mouse at the top", 2,
       [](TsTrackBar *f) { QTest::mouseClick(f, Qt::LeftButton, {}, QPoint(f->width() / 2, 0)); }, 100},
      {"mouse at the bottom", 4,
       [](TsTrackBar *f) { QTest::mouseClick(f, Qt::LeftButton, {}, QPoint(f->width() / 2, f->height() - 1)); }, 0},
  };
  window.show();
  // Focus and mouse positions need a window that is really on screen and laid out, so the cases
  // wait for it.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  for (auto &c : cases) {
    SCOPED_TRACE(c.how);
    c.move(window.faders[size_t(c.fader)]);
    // Model and label are checked separately, since a move has to reach both.
    EXPECT_EQ(subDimmers.GetDimmer(c.fader), c.level);
    EXPECT_EQ(Shown(c.fader), QString::number(c.level));
  }
  // A mouse drag from the bottom to the middle ends near half.
  TsTrackBar *f = window.faders[7];
  // Widget y grows downwards, so height - 1 is the bottom row (level 0) and half the height lies
  // near level 50.
  const QPoint bottom(f->width() / 2, f->height() - 1), middle(f->width() / 2, f->height() / 2);
  QTest::mousePress(f, Qt::LeftButton, {}, bottom);
  // A move event names no button as changed, but it must carry the left button as held; that is
  // what makes it a drag.
  QMouseEvent move(QEvent::MouseMove, QPointF(middle), f->mapToGlobal(QPointF(middle)), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(f, &move);
  QTest::mouseRelease(f, Qt::LeftButton, {}, middle);
  // Pixels do not map exactly onto 100 levels, so the middle is allowed 5 either way. The label is
  // then compared with the level actually reached, not with 50.
  EXPECT_NEAR(subDimmers.GetDimmer(7), 50, 5);
  EXPECT_EQ(Shown(7).toInt(), subDimmers.GetDimmer(7));
}

TEST_F(SubDimmerWindowTest, LevelsReachTheOutput) {
  subDimmers[0].GroupList() = {"2"};  // Par1 and Par2
  // The channels a sub-dimmer acts on are worked out from its group list, so they are rebuilt
  // after the list changes and before Execute.
  subDimmers.RefreshChannelArray();
  window.faders[0]->SetLevel(50);
  auto buffer = std::make_unique<TDMXArray>();
  // With every channel at full, the result shows the scaling alone: 255 * 50 / 100 = 127.5, cut to
  // 127, while channels that are not dimmed keep 255.
  buffer->fill(255);
  subDimmers.Execute(*buffer);
  EXPECT_EQ((*buffer)[1], 127);  // Par1 dimmer
  EXPECT_EQ((*buffer)[2], 255);  // its pan does not dim
  EXPECT_EQ((*buffer)[3], 127);  // Par2 dimmer
  EXPECT_EQ((*buffer)[5], 255);  // Wash, not in group 2
}

TEST_F(SubDimmerWindowTest, LockedFadersMoveTogether) {
  window.btLockEqual[0]->setChecked(true);
  window.btLockEqual[1]->setChecked(true);
  // Fader 2 gets a level of its own before the locked pair moves, so a lock that wrongly carried
  // it along would show as 60 instead of 10.
  window.faders[2]->SetLevel(10);
  window.faders[0]->SetLevel(60);
  EXPECT_EQ(Level(1), 60);
  EXPECT_EQ(subDimmers.GetDimmer(1), 60);
  EXPECT_EQ(Shown(1), "60");
  EXPECT_EQ(Level(2), 10);  // lock up: stays
  // The other locked fader leads as well.
  window.faders[1]->SetLevel(20);
  EXPECT_EQ(Level(0), 20);
  // Up again, each fader goes alone.
  window.btLockEqual[1]->setChecked(false);
  // Button 0 is still down here, but a single locked fader has no partner to carry, so fader 1
  // keeps its 20.
  window.faders[0]->SetLevel(90);
  EXPECT_EQ(Level(1), 20);
}

TEST_F(SubDimmerWindowTest, ExternalCommands) {
  // Values of 0 to 255 are scaled to 0 to 100 and cut, not rounded: 128 * 100 / 255 = 50.2 gives
  // 50, 3 gives 1.18 and so 1, 2 gives 0.78 and so 0. Values outside the range, such as 300 and
  // -5, end at 100 and 0.
  struct Case {
    int id, value, level;
  } cases[] = {{0, 255, 100}, {0, 128, 50}, {0, 0, 0}, {9, 255, 100}, {4, 3, 1}, {4, 2, 0}, {3, 300, 100}, {3, -5, 0}};
  for (const auto &c : cases) {
    window.ExternalCommand(c.id, c.value);
    EXPECT_EQ(subDimmers.GetDimmer(c.id), c.level) << c.id << " " << c.value;
    EXPECT_EQ(Level(c.id), c.level);
  }
  // Every fader is put at 7, a level no command here would produce, so a command with a bad id
  // shows up wherever it might land.
  for (int i = 0; i < SUB_DIMMERS_COUNT; ++i)
    window.faders[size_t(i)]->SetLevel(7);
  // Valid ids run from 0 to 9. One past the end and one before the start must both be ignored and
  // must not be moved to the nearest fader.
  window.ExternalCommand(10, 255);
  window.ExternalCommand(-1, 255);
  for (int i = 0; i < SUB_DIMMERS_COUNT; ++i)
    EXPECT_EQ(subDimmers.GetDimmer(i), 7);
}

TEST_F(SubDimmerWindowTest, RegisteredFollowersMoveWithTheFaders) {
  window.faders[2]->SetLevel(35);
  TFollower follower;
  // Set before AddControl, because joining makes the follower adopt level 35, and its SetLevel
  // then already calls the registry.
  follower.registry = &registry;
  registry.AddControl(&follower, ss3, false);
  EXPECT_EQ(follower.level, 35);  // adopts the owner's level
  window.faders[2]->SetLevel(80);
  EXPECT_EQ(follower.level, 80);
  // The change travels the other way here: follower, registry, fader 2, and from the fader on to
  // its sub-dimmer.
  follower.SetLevel(15);  // the follower moved on its panel
  EXPECT_EQ(Level(2), 15);
  EXPECT_EQ(subDimmers.GetDimmer(2), 15);
  EXPECT_EQ(Level(3), 0);  // other roles stay
  // A disabled fader does not drive its followers.
  window.faders[2]->setEnabled(false);
  window.faders[2]->SetLevel(60);
  EXPECT_EQ(follower.level, 15);
  EXPECT_EQ(subDimmers.GetDimmer(2), 60);
  // The follower is a local and dies before the fixture's registry and window do, so it has to
  // leave the registry first.
  registry.RemoveControl(&follower);
}

TEST_F(SubDimmerWindowTest, UnregistersOnceAtShutdownOrDestruction) {
  {
    // A second window on the same registry adds ten entries of its own, and only those may go when
    // it unregisters.
    TfrmSubDimmers second(nullptr, &subDimmers, &registry, &devices, nullptr);
    EXPECT_EQ(registry.Count(), 2 * SUB_DIMMERS_COUNT);
    second.UIControllerRemoveControls();
    EXPECT_EQ(registry.Count(), SUB_DIMMERS_COUNT);
    // The call can be repeated: the second one finds nothing left to remove and must not take the
    // first window's entries. The destructor follows at the end of the block under the same rule.
    second.UIControllerRemoveControls();
    EXPECT_EQ(registry.Count(), SUB_DIMMERS_COUNT);
  }
  {
    auto third = std::make_unique<TfrmSubDimmers>(nullptr, &subDimmers, &registry, &devices, nullptr);
    EXPECT_EQ(registry.Count(), 2 * SUB_DIMMERS_COUNT);
  }
  EXPECT_EQ(registry.Count(), SUB_DIMMERS_COUNT);
  // The count alone would not show whose entries survived, so each one is matched with the first
  // window's fader in order.
  for (int i = 0; i < registry.Count(); ++i)
    EXPECT_EQ(registry[i].SubDimmer, window.faders[size_t(i)]);
  // The shutdown lets the window unregister, then frees the registry before the window.
  auto registry2 = std::make_unique<TDimmersUIController>();
  auto fourth = std::make_unique<TfrmSubDimmers>(nullptr, &subDimmers, registry2.get(), &devices, nullptr);
  fourth->UIControllerRemoveControls();
  EXPECT_EQ(registry2->Count(), 0);
  registry2.reset();
  fourth.reset();  // touches no freed registry
}

TEST_F(SubDimmerWindowTest, UpdateAndResetFaders) {
  window.btLockEqual[0]->setChecked(true);
  window.btLockEqual[1]->setChecked(true);
  // Writing to the model directly leaves the faders where they were, the state after a show has
  // been loaded. The two levels differ so that a lock still in force would spoil one of them.
  subDimmers.SetDimmer(0, 30);
  subDimmers.SetDimmer(1, 70);
  subDimmers[4].SetSubDimmerName("Stage");
  window.UpdateFaders();
  window.RefreshNames();
  EXPECT_EQ(Level(0), 30);
  EXPECT_EQ(Level(1), 70);  // no lock carried 30 over
  EXPECT_EQ(Shown(1), "70");
  EXPECT_FALSE(window.btLockEqual[0]->isChecked());
  EXPECT_EQ(window.lbName[4]->text(), "Stage");
  // The refresh goes from model to faders only, so the stored levels must come through it
  // unchanged.
  EXPECT_EQ(subDimmers.GetDimmer(0), 30);
  EXPECT_EQ(subDimmers.GetDimmer(1), 70);
  // The handlers are back: a move after the update writes again.
  window.faders[0]->SetLevel(31);
  EXPECT_EQ(subDimmers.GetDimmer(0), 31);

  // UpdateFaders has released the locks by now, so one is pressed again to show that ResetFaders
  // releases it too.
  window.btLockEqual[3]->setChecked(true);
  window.ResetFaders();
  for (int i = 0; i < SUB_DIMMERS_COUNT; ++i) {
    EXPECT_EQ(Level(i), 0);
    EXPECT_EQ(subDimmers.GetDimmer(i), 0);
    EXPECT_EQ(Shown(i), "0");
    EXPECT_FALSE(window.btLockEqual[size_t(i)]->isChecked());
  }
}

TEST_F(SubDimmerWindowTest, KeysMoveTheFocusedFaderOrGoToTheMainWindow) {
  TKeySink mainForm;
  window.wMainForm = &mainForm;
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  window.activateWindow();
  // Key handling depends on the focused widget of an active window, so the test waits for
  // activation before it sets the focus.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  TsTrackBar *f = window.faders[6];
  f->setFocus();
  ASSERT_EQ(window.focusWidget(), f);
  // The rows run in sequence on one fader, each starting from the level before it: PageUp and
  // PageDown move by 10, Home and End go to 100 and 0, and a step past either end stays there.
  struct Case {
    Qt::Key key;
    int level;
  } cases[] = {{Qt::Key_PageUp, 10}, {Qt::Key_PageUp, 20}, {Qt::Key_PageDown, 10}, {Qt::Key_Home, 100},
               {Qt::Key_PageUp, 100}, {Qt::Key_End, 0},    {Qt::Key_PageDown, 0}};
  for (const auto &c : cases) {
    QTest::keyClick(f, c.key);
    EXPECT_EQ(subDimmers.GetDimmer(6), c.level) << QKeySequence(c.key).toString().toStdString();
  }
  QTest::keyClick(f, Qt::Key_Up);
  EXPECT_EQ(Level(6), 1);
  EXPECT_TRUE(mainForm.pressed.isEmpty());  // the fader's keys stay with the fader
  EXPECT_TRUE(mainForm.released.isEmpty());
  QTest::keyClick(f, Qt::Key_B);
  QTest::keyClick(f, Qt::Key_F5);
  EXPECT_EQ(mainForm.pressed, (QList<int>{Qt::Key_B, Qt::Key_F5}));
  EXPECT_TRUE(mainForm.released.contains(Qt::Key_B));
  // The keys passed on must not move the fader as well, so it still holds the 1 from the Up key.
  EXPECT_EQ(Level(6), 1);
}

TEST_F(SubDimmerWindowTest, LayoutFollowsTheWindowSize) {
  // Fixes the screen resolution so that the pixel values below hold on any screen. The setting
  // outlives the window, so the test puts it back to 0 at its end.
  SetScreenPixelsPerInchOverride(96);
  window.resize(1010, 400);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // The layout divides the window width less 10 into ten columns: 1010 - 10 = 1000, so each column
  // is 100 wide.
  const int w = 1000, column = 100;
  for (int i = 0; i < SUB_DIMMERS_COUNT; ++i) {
    const QRect fader = window.faders[size_t(i)]->geometry();
    EXPECT_EQ(fader.top(), 50);
    // 120 pixels are kept free above and below: at 400 high the fader gets 280, running from 50 to
    // 330, which is exactly where its label starts (400 - 70).
    EXPECT_EQ(fader.height(), 400 - 120);
    const int left = column * i + (column - fader.width()) / 2;
    EXPECT_EQ(fader.left(), left + 5);
    EXPECT_EQ(window.labels[size_t(i)]->geometry(), QRect(left, 400 - 70, fader.width(), 30));
    EXPECT_EQ(window.lbName[size_t(i)]->geometry().left(), column * i);
    // The two buttons meet at the middle of the column. With w = 1000 the lock starts at 50 - 33 =
    // 17 and the edit button at 51, 33 wide.
    EXPECT_EQ(window.btLockEqual[size_t(i)]->geometry().left(), column * i + w / 20 - w / 30);
    EXPECT_EQ(window.btEdit[size_t(i)]->geometry().left(), column * i + w / 20 + 1);
    EXPECT_EQ(window.btEdit[size_t(i)]->width(), w / 30);
  }
  // Too small a window never gives a fader a negative height.
  window.setMinimumSize(0, 0);
  // At 60 high the formula above would give 60 - 120 = -60, so the height has to be held at 0 or
  // more.
  window.resize(300, 60);
  EXPECT_GE(window.faders[0]->height(), 0);
  SetScreenPixelsPerInchOverride(0);
}

// Runs `step` on the editor once it is shown modally.
void WhenEditorOpens(std::function<void(TfrmSubDimmerEditor &)> step) {
  // Must be called before the click that opens the editor, because that click does not return
  // until the editor closes. The step is captured by value, so it is still there when the editor
  // appears.
  whenShown<TfrmSubDimmerEditor>([step](TfrmSubDimmerEditor *e) { step(*e); });
}

TEST_F(SubDimmerWindowTest, EditButtonEditsThenRefreshesNamesAndChannels) {
  // However the operator leaves the editor, the edits are stored.
  struct Case {
    const char *how;
    std::function<void(TfrmSubDimmerEditor &)> close;
  } cases[] = {
      {"OK", [](TfrmSubDimmerEditor &e) { QTest::mouseClick(e.btOk, Qt::LeftButton); }},
      {"Esc", [](TfrmSubDimmerEditor &e) { QTest::keyClick(&e, Qt::Key_Escape); }},
      {"Enter", [](TfrmSubDimmerEditor &e) { QTest::keyClick(e.edSubDimmerName, Qt::Key_Return); }},
      {"close", [](TfrmSubDimmerEditor &e) { e.close(); }},
  };
  int modified = 0;
  window.OnShowModified = [&] { ++modified; };
  int id = 0;
  for (auto &c : cases) {
    SCOPED_TRACE(c.how);
    subDimmers.ResetForNewShow();
    window.faders[size_t(id)]->SetLevel(50);
    // Capturing by reference is sound here: the click below blocks until the editor has closed, so
    // c and id still hold this round's values when the step runs.
    WhenEditorOpens([&](TfrmSubDimmerEditor &e) {
      EXPECT_EQ(e.windowTitle(), QStringLiteral("Sub dimmer %1").arg(id + 1));
      e.edSubDimmerName->setText(QStringLiteral("Front %1").arg(id));
      e.rdFixtures->setChecked(true);
      // List items count from 0 in patch order, so item 1 is the second fixture.
      e.lstFixtures->item(1)->setCheckState(Qt::Checked);  // Par2
      c.close(e);
    });
    QTest::mouseClick(window.btEdit[size_t(id)], Qt::LeftButton);
    EXPECT_EQ(window.lbName[size_t(id)]->text(), QStringLiteral("Front %1").arg(id));
    EXPECT_TRUE(subDimmers[id].ForFixtures());
    EXPECT_EQ(subDimmers[id].FixtureList(), QStringList{"Par2"});
    EXPECT_TRUE(subDimmers[id].Active());  // masks refreshed after the edit
    // Par2's dimmer is channel 3 and Par1's is channel 1, so only the ticked fixture may appear in
    // the mask.
    EXPECT_EQ(subDimmers[id].ChannelMask()[3], 1);
    EXPECT_EQ(subDimmers[id].ChannelMask()[1], 0);
    ++id;
  }
  // One report for each editing session, whatever was changed inside it: four ways of closing give
  // four.
  EXPECT_EQ(modified, 4);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(SubDimmerWindowTest, ActionMenuGetsEveryFaderWithItsCode) {
  struct TMenu : IActionPopupMenu {
    // Points to a list held by the test, because the window takes the menu over and the test can
    // no longer reach it. It has to be set before the menu is moved in.
    QList<QPair<QWidget *, QString>> *added;
    void AddActionMenuFader(QWidget *fader, const QString &codes) override { added->append({fader, codes}); }
    void AddActionMenuButton(QAbstractButton *, const QString &) override {}
  };
  QList<QPair<QWidget *, QString>> added;
  auto menu = std::make_unique<TMenu>();
  menu->added = &added;
  // The registry and the group names are both null here, so the window has to do without them.
  TfrmSubDimmers other(nullptr, &subDimmers, nullptr, &devices, nullptr, std::move(menu));
  ASSERT_EQ(added.size(), SUB_DIMMERS_COUNT);
  EXPECT_EQ(added[0].first, other.faders[0]);
  // The code is the fader's number counted from 1 and padded to two digits: index 0 gives UF01,
  // index 9 gives UF10.
  EXPECT_EQ(added[0].second, "UF01");
  EXPECT_EQ(added[9].second, "UF10");
  other.faders[1]->SetLevel(44);  // works without a registry
  EXPECT_EQ(subDimmers.GetDimmer(1), 44);
}

} // namespace
