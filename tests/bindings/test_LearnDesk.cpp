// Desk-level cases of binding by example: the real main window offscreen, a right-click on a tool
// window's control, the learn dialog, DMX input received, the saved show; and the cue buttons'
// feedback values after a show is read.
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>

#include "bindings/classAction.h"
#include "bindings/frInputDMXChannel.h"
#include "common/DeskHarness.h"
#include "common/ModalDialogs.h"
#include "engine/ShowFile.h"
#include "extrafunctions/classExtraFunction.h"
#include "extrafunctions/classExtraFunctionController.h"
#include "interfaces/ArtNetPublic.h"
#include "mainwindow/frMain.h"
#include "ui/language.h"

namespace {

// Right-clicks the control and returns the menu that pops up.
QMenu *RightClick(QWidget *control) {
  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), control->mapToGlobal(QPoint(2, 2)));
  QCoreApplication::sendEvent(control, &event);
  return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

QMenu *Submenu(QMenu *menu, const QString &caption) {
  for (QAction *a : menu->actions())
    if (a->text() == caption)
      return a->menu();
  return nullptr;
}

TEST(LearnDesk, SubDimmerFaderLearnsADMXChannelWhichTheSavedShowKeeps) {
  TDeskHarness desk;
  const QString file = desk.OpenShowXml(QStringLiteral("<dmxinputactions name=\"in\"/>"));
  TfrmMain &main = desk.Main();
  auto *fader = main.findChild<QWidget *>(QStringLiteral("fader1"));
  ASSERT_NE(fader, nullptr);
  QMenu *menu = RightClick(fader);
  ASSERT_NE(menu, nullptr);
  QMenu *dmx = Submenu(menu, lDMXMap);
  ASSERT_NE(dmx, nullptr);
  ASSERT_GE(dmx->actions().size(), 2);
  EXPECT_FALSE(dmx->actions()[1]->isEnabled()) << "nothing to remove yet";
  whenShown<TfrmInputDMXChannel>([](TfrmInputDMXChannel *d) {
    d->edUniverse->setValue(0);
    d->edChannel->setValue(3);
    d->btOk->click();
  });
  dmx->actions()[0]->trigger();
  menu->close();
  const TActions *binding = main.wpDMXActionsList->GetActionsByChannel(3);
  ASSERT_NE(binding, nullptr);
  EXPECT_TRUE(binding->HasActionCode(QStringLiteral("UF01")));
  EXPECT_TRUE(main.ShowFile->Modified);

  // DMX input on channel 3 now runs the sub-dimmer's code.
  std::array<uint8_t, 512> data{};
  data[2] = 200;
  ArtDMX_Packet packet;
  const size_t size = BuildArtDmx(0, data.data(), 512, packet);
  ASSERT_TRUE(desk.Pool().Receive(QStringLiteral("127.0.0.1"), std::span<const uint8_t>(packet.Bytes(), size)));
  for (int i = 0; i < 400 && main.ExternalCommandLog.isEmpty(); ++i) {
    desk.Tick();
    desk.ProcessEvents(5);
  }
  EXPECT_EQ(main.ExternalCommandLog, QStringList{QStringLiteral("UF01:200:0:3")});

  ASSERT_TRUE(desk.Save());
  const QByteArray section = DeskSection(DeskReadFile(file), "dmxinputactions");
  EXPECT_TRUE(section.contains("<actions channel=\"3\"")) << section.constData();
  EXPECT_TRUE(section.contains("action=\"UF01\"")) << section.constData();
  ASSERT_TRUE(desk.OpenShow(file));
  ASSERT_NE(main.wpDMXActionsList->GetActionsByChannel(3), nullptr);
}

TEST(LearnDesk, TheDMXSignalResetButtonOffersItsCode) {
  TDeskHarness desk;
  desk.NewShow();
  TfrmMain &main = desk.Main();
  main.wpMIDIActionsList1->EditActionCode(QStringLiteral("DB01"), 0x90, 1, 0, 0, false, false);
  QMenu *found = nullptr;
  for (QMenu *m : main.findChildren<QMenu *>())
    for (QAction *a : m->actions())
      if (a->menu() && a->data().toInt() == -1)
        for (QAction *e : a->menu()->actions())
          if (e->property("veltranoActionCode").toString() == QLatin1String("DB01"))
            found = m;
  ASSERT_NE(found, nullptr);
  emit found->aboutToShow();
  QAction *remove1 = Submenu(found, lMIDIMap1)->actions()[1];
  EXPECT_TRUE(remove1->isEnabled());
  remove1->trigger();
  EXPECT_FALSE(main.wpMIDIActionsList1->HasActionCode(QStringLiteral("DB01"), false));
}

// Red cues take set 1's red on value for device 1 once the show is read; an empty button the
// inactive entry.
TEST(LearnDesk, CueFeedbackValuesAreRecomputedWhenAShowIsRead) {
  TDeskHarness desk;
  desk.OpenShowXml(QStringLiteral(
      "<extraFunctionsCues columnCount=\"2\" rowCount=\"1\"><pages><page name=\"Page 1\" onlyOne=\"false\"/></pages>"
      "<extraFunction functionType=\"1\" name=\"Red\" uicolor=\"255\"/>"
      "<extraFunction functionType=\"0\" uicolor=\"255\"/></extraFunctionsCues>"
      "<midiinputactions colortable1=\"00050000000000000900010000000000000A\"/>"
      "<midiinputactions2 colortable2=\"000600000000000000000200000000000000\"/>"));
  TfrmMain &main = desk.Main();
  TExtraFunctionController &cues = *main.CuesExtraFunctionController;
  ASSERT_EQ(cues.Count(), 2);
  EXPECT_EQ(cues.Item(0)->MIDIFeedbackOnColor[0], 5);
  EXPECT_EQ(cues.Item(0)->MIDIFeedbackOffColor[0], 1);
  EXPECT_EQ(cues.Item(0)->MIDIFeedbackOnColor[1], 6);
  EXPECT_EQ(cues.Item(1)->MIDIFeedbackOnColor[0], 9);
  EXPECT_EQ(cues.Item(1)->MIDIFeedbackOffColor[0], 0x0A);
}

}  // namespace

namespace {

QAction *MenuItem(TfrmMain &main, const char *name) { return main.findChild<QAction *>(QLatin1String(name)); }

// The scene menu of the main window: the scene's own DMX binding and the button's code, learned
// and removed from the menu of the scene that was right-clicked.
TEST(LearnDesk, SceneMenuLearnsAndRemovesTheScenesBindings) {
  TDeskHarness desk;
  desk.OpenShowXml(QStringLiteral("<states><state name=\"Intro\" stageIndex=\"0\" stateIndex=\"2\"/></states>"));
  TfrmMain &main = desk.Main();
  main.wScenePageNew = 0;
  main.wPopUpMenuStateIndex = 2;
  main.popUpStatePopup();
  EXPECT_EQ(main.lastAction, QStringLiteral("MX03"));
  EXPECT_TRUE(MenuItem(main, "mnuDMXScene")->isEnabled());
  EXPECT_FALSE(MenuItem(main, "mnuDMXRemoveScene")->isEnabled());
  EXPECT_TRUE(MenuItem(main, "mnuMIDISceneButton")->text().endsWith(QStringLiteral("[MX03])")));
  whenShown<TfrmInputDMXChannel>([](TfrmInputDMXChannel *d) {
    d->edChannel->setValue(5);
    d->btOk->click();
  });
  MenuItem(main, "mnuDMXScene")->trigger();
  uint16_t data = 0, data1 = 0;
  ASSERT_TRUE(main.wpDMXActionsList->ActionMIDIDMXList().GetActionByPageIndex(0, 2, false, amdSceneMainDMX, data, data1));
  EXPECT_EQ(data, 5);
  EXPECT_TRUE(main.ShowFile->Modified);

  whenShown<TfrmInputDMXChannel>([](TfrmInputDMXChannel *d) {
    d->edChannel->setValue(6);
    d->btOk->click();
  });
  MenuItem(main, "mnuDMXSceneButton")->trigger();
  ASSERT_NE(main.wpDMXActionsList->GetActionsByChannel(6), nullptr);
  EXPECT_TRUE(main.wpDMXActionsList->GetActionsByChannel(6)->HasActionCode(QStringLiteral("MX03")));

  main.popUpStatePopup();
  EXPECT_TRUE(MenuItem(main, "mnuDMXRemoveScene")->isEnabled());
  EXPECT_TRUE(MenuItem(main, "mnuDMXRemoveSceneButton")->isEnabled());
  EXPECT_FALSE(MenuItem(main, "mnuMIDIRemoveSceneButton")->isEnabled());
  MenuItem(main, "mnuDMXRemoveScene")->trigger();
  MenuItem(main, "mnuDMXRemoveSceneButton")->trigger();
  EXPECT_EQ(main.wpDMXActionsList->ActionMIDIDMXList().Count(), 0);
  EXPECT_FALSE(main.wpDMXActionsList->HasActionCode(QStringLiteral("MX03"), false));
}

}  // namespace
