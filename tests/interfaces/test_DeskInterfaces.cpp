// Desk-level cases of the interface windows: the real program (tests/common/DeskHarness.h) with
// its interfaces sending Art-Net universes 0..3 to a recording socket pool; what a case checks is
// on the wire.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QTest>
#include <atomic>

#include "common/DeskBarMenu.h"
#include "common/DeskHarness.h"
#include "common/LifecycleTestUtil.h"
#include "common/ModalDialogs.h"
#include "interfaces/InterfaceBase.h"
#include "interfaces/ArtNetPublic.h"
#include "interfaces/InterfacesInfo.h"
#include "interfaces/frHardwareSetupEditAsText.h"
#include "interfaces/frHardwareSetup.h"
#include "interfaces/frInterfaceStatus.h"
#include "mainwindow/frMain.h"
#include "NetTestUtil.h"
#include "platform/classUDPFactory.h"
#include "ui/sBitBtn.h"
#include "ui/sEdit.h"
#include "ui/sListView.h"
#include "ui/sSpinEdit.h"

namespace {

QAbstractButton *ToolButton(TDeskHarness &desk, const char *name) {
  return desk.Main().findChild<QAbstractButton *>(QLatin1String(name));
}

// An interface that failed (as a connect that could not open its socket leaves it) sends
// nothing; the status window's Reconnect, opened from the main window's "i" panel, brings its
// universe back on the wire.
TEST(DeskInterfaces, StatusWindowReconnectsAFailedInterface) {
  TDeskHarness desk;
  desk.Tick(2);
  ASSERT_EQ(desk.ArtDmx(0).size(), 512u);
  TInterfacesInfo &list = *desk.Main().InterfacesInfo;
  ASSERT_FALSE(list.SimpleMode());
  int failed = -1;
  for (int i = 0; i < list.Count() && failed < 0; ++i)
    if (!list[i].GetCanBeInput() && list[i].UniverseArtNet() == 0)
      failed = i;
  ASSERT_GE(failed, 0);
  list[failed].ExternalInterface->State = isClosed;
  list[failed].ExternalInterface->Error = true;
  desk.Pool().Clear();
  desk.Tick(2);
  EXPECT_TRUE(desk.ArtDmx(0).empty()) << "a failed interface sends nothing";
  EXPECT_EQ(desk.ArtDmx(1).size(), 512u) << "the others go on";

  bool shownInError = false, reconnectEnabled = false, errorAfter = true;
  whenShown<TfrmInterfaceStatus>([&](TfrmInterfaceStatus *window) {
    shownInError = window->InterfaceInfoCtrls.at(static_cast<size_t>(failed))->Error();
    reconnectEnabled = window->btReconnect->isEnabled();
    window->btReconnect->click();
    window->RefreshStatus();
    errorAfter = window->InterfaceInfoCtrls.at(static_cast<size_t>(failed))->Error();
    window->close();
  });
  ASSERT_TRUE(ToolButton(desk, "pnlInterfaceStatus"));
  ToolButton(desk, "pnlInterfaceStatus")->click();
  EXPECT_TRUE(shownInError);
  EXPECT_TRUE(reconnectEnabled);
  EXPECT_FALSE(errorAfter);
  desk.Tick(2);
  EXPECT_EQ(desk.ArtDmx(0).size(), 512u) << "the reconnected universe is on the wire again";
}

// The interface set-up from the tool bar edits a copy of the list; after OK the output follows
// it: universe 0 goes out as Art-Net universe 9. Its list shows every text whole.
TEST(DeskInterfaces, SetUpWindowChangesWhatGoesOnTheWire) {
  TDeskHarness desk;
  desk.Tick(1);
  ASSERT_EQ(desk.ArtDmx(0).size(), 512u);
  bool columnsWhole = true;
  whenShown<TfrmHardwareSetup>([&](TfrmHardwareSetup *window) {
    QTreeWidget &view = *window->lstInterfaces;
    for (int c = 0; c < view.columnCount(); ++c)
      for (int r = 0; r < view.topLevelItemCount(); ++r)
        columnsWhole = columnsWhole && view.header()->sectionSize(c) >=
                                           view.fontMetrics().horizontalAdvance(view.topLevelItem(r)->text(c));
    for (int r = 0; r < view.topLevelItemCount(); ++r)
      if (view.topLevelItem(r)->text(4) == QLatin1String("0") &&
          view.topLevelItem(r)->text(0) == INTERFACE_TYPE_ART_NET_SERVER) {
        view.clearSelection();
        view.topLevelItem(r)->setSelected(true);
        break;
      }
    window->edUniverseArtNet->setValue(9);
    window->btOk->click();
  });
  ASSERT_TRUE(ToolButton(desk, "btInterfaces"));
  ToolButton(desk, "btInterfaces")->click();
  EXPECT_TRUE(columnsWhole);
  desk.Pool().Clear();
  desk.Tick(2);
  EXPECT_TRUE(desk.ArtDmx(0).empty());
  EXPECT_EQ(desk.ArtDmx(9).size(), 512u);
}

// In the interface set-up opened from the Interfaces menu, "Auto detect" answers to Alt with its
// letter as to a click: either way the detection polls for nodes, and a node on loopback hears
// one ArtPoll.
TEST(DeskInterfaces, AutoDetectAnswersToItsLetterAsToAClick) {
  TDeskHarness desk;
  desk.Main().show();
  QApplication::setActiveWindow(&desk.Main());
  std::atomic<int> polls{0};
  TUDPServer node;
  node.BindIP = TestLoopback(3);
  const auto poll = BuildArtPoll();
  node.SetReadHandler([&](std::span<const uint8_t> d, const TUDPPeer &) {
    if (std::equal(d.begin(), d.end(), poll.begin(), poll.end()))
      ++polls;
  });
  ASSERT_TRUE(node.Open());
  bool shown = false;
  whenShown<TfrmHardwareSetup>([&](TfrmHardwareSetup *w) {
    shown = true;
    ASSERT_TRUE(w->btAuto->isVisible());
    // The polls go to the node on loopback instead of the broadcast address, from one adapter.
    w->PollBroadcastAddress = node.BindIP;
    w->PollPort = node.LocalPort();
    w->SearchListenIP.clear();
    w->PollSteps = 4;
    w->ListAdapters = [] { return QStringList{QStringLiteral("0.0.0.0")}; };
    const QKeySequence letter = QKeySequence::mnemonic(w->btAuto->text());
    ASSERT_FALSE(letter.isEmpty()) << w->btAuto->text().toStdString();
    for (const bool byLetter : {false, true}) {
      SCOPED_TRACE(byLetter ? "Alt with the letter" : "a click");
      polls = 0;
      if (byLetter) {
        QApplication::setActiveWindow(w);
        ASSERT_TRUE(QTest::qWaitFor([w] { return w->isActiveWindow(); }, 5000));
        QTest::keySequence(w, letter);
      } else {
        QTest::mouseClick(w->btAuto, Qt::LeftButton, {}, w->btAuto->rect().center());
      }
      EXPECT_TRUE(QTest::qWaitFor([&] { return polls.load() > 0; }, 5000));
      EXPECT_EQ(polls.load(), 1);
      EXPECT_TRUE(w->wFind);
      EXPECT_TRUE(w->btAuto->isEnabled()); // the detection has ended
    }
    w->reject();
  });
  ASSERT_TRUE(DeskChooseFromBar(desk.Main(), "mnuInterfacesSetup"));
  EXPECT_TRUE(shown);
}

}  // namespace

// Three Art-Net outputs at half speed (universes 0..2, the second noted "middle"). The manual text
// edit, reached from the set-up window, changes the middle line's note: that output goes at full
// speed, the two untouched lines keep their half speed, on the wire as in the list.
TEST(DeskInterfaces, ATextEditOfOneOutputKeepsTheOthersHalfSpeed) {
  QString interfaces = QStringLiteral("<interfaces simple=\"False\" simpleIP=\"\">");
  const char *notes[3] = {"left", "middle", "right"};
  for (int u = 0; u < 3; ++u)
    interfaces += QStringLiteral("<interface port=\"127.0.0.1\" destination=\"127.0.0.1\" "
                                 "interfacetype=\"Art-Net Controller (OUTPUT)\" universe=\"%1\" "
                                 "universeartnet=\"%1\" halfspeed=\"True\" notes=\"%2\"/>")
                      .arg(u)
                      .arg(QLatin1String(notes[u]));
  TDeskOptions options;
  options.Config = QuietConfig({}, interfaces + QStringLiteral("</interfaces>"));
  TDeskHarness desk(options);
  const auto sentPerUniverse = [&desk](int ticks) {
    desk.Pool().Clear();
    desk.Tick(ticks);
    std::vector<int> count(3, 0);
    for (const auto &d : desk.Pool().SentTo(QStringLiteral("127.0.0.1"), 6454))
      if (const auto dmx = ParseArtDmx(d.bytes); dmx && dmx->PortAddress < 3)
        ++count[dmx->PortAddress];
    return count;
  };
  ASSERT_EQ(sentPerUniverse(4), (std::vector<int>{2, 2, 2})) << "three outputs at half speed";

  bool edited = false;
  whenShown<TfrmHardwareSetup>([&edited](TfrmHardwareSetup *window) {
    whenShown<TfrmHardwareSetupEditAsText>([&edited](TfrmHardwareSetupEditAsText *editor) {
      QTest::keyClicks(editor->edSearch, QStringLiteral("middle"));
      QTest::keyClicks(editor->edReplace, QStringLiteral("centre"));
      QTest::mouseClick(editor->btReplace, Qt::LeftButton);
      edited = editor->memo->toPlainText().contains(QStringLiteral("centre"));
      QTest::mouseClick(editor->btOk, Qt::LeftButton);
    });
    QTest::mouseClick(window->btManualEdit, Qt::LeftButton);
    QTest::mouseClick(window->btOk, Qt::LeftButton);
  });
  ToolButton(desk, "btInterfaces")->click();
  ASSERT_TRUE(edited);
  const TInterfacesInfo &list = *desk.Main().InterfacesInfo;
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list[1].Notes(), QStringLiteral("centre"));
  EXPECT_TRUE(list[0].HalfSpeed());
  EXPECT_FALSE(list[1].HalfSpeed());
  EXPECT_TRUE(list[2].HalfSpeed());
  EXPECT_EQ(sentPerUniverse(4), (std::vector<int>{2, 4, 2}));
}
