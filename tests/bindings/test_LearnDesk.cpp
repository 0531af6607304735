// Desk-level cases of binding by example: the real main window offscreen, a right-click on a tool
// window's control, the learn dialog, DMX input received, the saved show; and the cue buttons'
// feedback values after a show is read.
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <algorithm>

#include "bindings/classAction.h"
#include "bindings/frInputDMXChannel.h"
#include "common/DeskHarness.h"
#include "common/ModalDialogs.h"
#include "engine/ShowFile.h"
#include "extrafunctions/classExtraFunction.h"
#include "extrafunctions/classExtraFunctionController.h"
#include "interfaces/ArtNetPublic.h"
#include "mainwindow/frMain.h"
#include "ui/classButtonContainer.h"
#include "ui/language.h"

namespace {

// Right-clicks the control and returns the menu that pops up.
QMenu *RightClick(QWidget *control) {
  // The event is sent, not posted, so the control has handled it by the time sendEvent returns and
  // its menu is already the active popup. The result is null when nothing popped up or the popup
  // is not a QMenu, which callers check before using it.
  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), control->mapToGlobal(QPoint(2, 2)));
  QCoreApplication::sendEvent(control, &event);
  return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

// Matches the exact caption, so callers pass the program's own language strings. The first action
// with that text decides: if it has no submenu, the result is null just as for an unknown caption.
QMenu *Submenu(QMenu *menu, const QString &caption) {
  for (QAction *a : menu->actions())
    if (a->text() == caption)
      return a->menu();
  return nullptr;
}

TEST(LearnDesk, SubDimmerFaderLearnsADMXChannelWhichTheSavedShowKeeps) {
  TDeskHarness desk;
  // The path is kept because the test later reads the saved file as text and then opens it again
  // as a show.
  const QString file = desk.OpenShowXml(QStringLiteral("<dmxinputactions name=\"in\"/>"));
  TfrmMain &main = desk.Main();
  auto *fader = main.findChild<QWidget *>(QStringLiteral("fader1"));
  ASSERT_NE(fader, nullptr);
  QMenu *menu = RightClick(fader);
  ASSERT_NE(menu, nullptr);
  QMenu *dmx = Submenu(menu, lDMXMap);
  ASSERT_NE(dmx, nullptr);
  // The entries are used by position: action 0 learns a channel and action 1 removes it, so
  // removal must start out disabled on a show without bindings.
  ASSERT_GE(dmx->actions().size(), 2);
  EXPECT_FALSE(dmx->actions()[1]->isEnabled()) << "nothing to remove yet";
  // The dialog's answers are registered before the menu entry is triggered, so they are in place
  // when the dialog opens during that trigger.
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
  // The array counts from 0 and the channels from 1, so data[2] is channel 3, the one typed into
  // the dialog. The other channels stay 0.
  data[2] = 200;
  ArtDMX_Packet packet;
  const size_t size = BuildArtDmx(0, data.data(), 512, packet);
  ASSERT_TRUE(desk.Pool().Receive(QStringLiteral("127.0.0.1"), std::span<const uint8_t>(packet.Bytes(), size)));
  // Receiving the packet is not expected to run the command by itself; the desk is ticked until
  // the log has an entry.
  desk.TickUntil([&] { return !main.ExternalCommandLog.isEmpty(); }, "the input to run the bound command");
  // Comparing the whole list also proves that the one packet ran a single command. The 200 is the
  // received level and the closing 3 the bound channel.
  EXPECT_EQ(main.ExternalCommandLog, QStringList{QStringLiteral("UF01:200:0:3")});

  ASSERT_TRUE(desk.Save());
  // The binding is checked twice: first as text in the saved section, then by opening the file
  // again, so a fault in writing can be told from one in reading.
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
  // A binding has to exist first, otherwise the remove entry found below would have nothing to
  // remove and could not be enabled.
  main.wpMIDIActionsList1->EditActionCode(QStringLiteral("DB01"), 0x90, 1, 0, 0, false, false);
  QMenu *found = nullptr;
  // The menu is recognised by its content: one of its actions must carry the data -1 and a
  // submenu, and an entry in that submenu must hold the code DB01 as a property. An action without
  // data reads as 0 and is passed over. The search does not stop at a match, so the last one found
  // is used.
  for (QMenu *m : main.findChildren<QMenu *>())
    for (QAction *a : m->actions())
      if (a->menu() && a->data().toInt() == -1)
        for (QAction *e : a->menu()->actions())
          if (e->property("veltranoActionCode").toString() == QLatin1String("DB01"))
            found = m;
  ASSERT_NE(found, nullptr);
  // Emitting the signal by hand runs the handlers connected to it without popping up the menu, so
  // the enabled state is read as it would be on opening.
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
  // Both buttons have the same uicolor, so the different values here come from the second one
  // having function type 0, not from its colour.
  EXPECT_EQ(cues.Item(1)->MIDIFeedbackOnColor[0], 9);
  EXPECT_EQ(cues.Item(1)->MIDIFeedbackOffColor[0], 0x0A);
}

}  // namespace

namespace {

// Finds an entry by object name, so these tests do not depend on the caption or the language.
QAction *MenuItem(TfrmMain &main, const char *name) { return main.findChild<QAction *>(QLatin1String(name)); }

// The scene menu of the main window: the scene's own DMX binding and the button's code, learned
// and removed from the menu of the scene that was right-clicked.
TEST(LearnDesk, SceneMenuLearnsAndRemovesTheScenesBindings) {
  TDeskHarness desk;
  desk.OpenShowXml(QStringLiteral("<states><state name=\"Intro\" stageIndex=\"0\" stateIndex=\"2\"/></states>"));
  TfrmMain &main = desk.Main();
  // Page and index stand in for the right-click and must be set before the popup call. The index
  // counts from 0 while the code counts from 1, so index 2 gives MX03.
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
  // The scene's own binding is looked up by page 0 and index 2, and the channel comes back in
  // data.
  ASSERT_TRUE(main.wpDMXActionsList->ActionMIDIDMXList().GetActionByPageIndex(0, 2, false, amdSceneMainDMX, data, data1));
  EXPECT_EQ(data, 5);
  EXPECT_TRUE(main.ShowFile->Modified);

  // The button's code gets channel 6 rather than 5, so the two kinds of binding, kept in separate
  // lists, cannot be mistaken for each other.
  whenShown<TfrmInputDMXChannel>([](TfrmInputDMXChannel *d) {
    d->edChannel->setValue(6);
    d->btOk->click();
  });
  MenuItem(main, "mnuDMXSceneButton")->trigger();
  ASSERT_NE(main.wpDMXActionsList->GetActionsByChannel(6), nullptr);
  EXPECT_TRUE(main.wpDMXActionsList->GetActionsByChannel(6)->HasActionCode(QStringLiteral("MX03")));

  // The popup call is repeated so the enabled states follow the new bindings. Only DMX was
  // learned, so the MIDI removal must still be disabled.
  main.popUpStatePopup();
  EXPECT_TRUE(MenuItem(main, "mnuDMXRemoveScene")->isEnabled());
  EXPECT_TRUE(MenuItem(main, "mnuDMXRemoveSceneButton")->isEnabled());
  EXPECT_FALSE(MenuItem(main, "mnuMIDIRemoveSceneButton")->isEnabled());
  MenuItem(main, "mnuDMXRemoveScene")->trigger();
  MenuItem(main, "mnuDMXRemoveSceneButton")->trigger();
  EXPECT_EQ(main.wpDMXActionsList->ActionMIDIDMXList().Count(), 0);
  EXPECT_FALSE(main.wpDMXActionsList->HasActionCode(QStringLiteral("MX03"), false));
}


// The scene menu holds one sub-menu per input device ("MIDI 1 mapping", "MIDI 2 mapping", "DMX
// mapping") between its move and wizard items, each with its device's items only; "Remove MIDI"
// of the second device frees that device's bindings and keeps the first device's.
TEST(LearnDesk, SceneMenuHasASubMenuPerDeviceAndEachEntryActsOnItsOwn) {
  TDeskHarness desk;
  desk.OpenShowXml(QStringLiteral("<states><state name=\"Intro\" stageIndex=\"0\" stateIndex=\"2\"/></states>"));
  TfrmMain &main = desk.Main();
  TActionsList *sets[2] = {main.wpMIDIActionsList1.get(), main.wpMIDIActionsList2.get()};
  // Both devices get identical bindings, note 60 for the scene and note 61 for its button code, so
  // a removal that reached the wrong set would show up in the final checks.
  for (TActionsList *set : sets) {
    auto scene = std::make_unique<TActionMIDIDMX>();
    scene->ActionType = amdSceneMainMIDI;
    scene->Data = 0x90;
    scene->Data1 = 60;
    scene->Index = 2;
    ASSERT_TRUE(set->ActionMIDIDMXList().AddWithTest(scene));
    set->EditActionCode(QStringLiteral("MX03"), 0x90, 61, 0, 0, false, false);
  }

  // A right-click on scene button 3 where it shows opens the menu.
  const bool rightClick = wpRightClickForMenu;
  // This setting is global. It is put back right after the clicks and before the next ASSERT,
  // because a failing ASSERT leaves the test at once and would carry the changed value into later
  // tests.
  wpRightClickForMenu = true;
  TButtonContainer *grid = main.wButtonContainerScenes.get();
  // The main window is not shown here, so the grid is given at least 800 by 60 pixels to make room
  // for the third button before its centre is computed.
  grid->resize(std::max(grid->width(), 800), std::max(grid->height(), 60));
  const QPoint at = grid->mapFromGlobal(grid->GetScreenCenterPosition(2, 0));
  QTest::mousePress(grid, Qt::RightButton, {}, at);
  QTest::mouseRelease(grid, Qt::RightButton, {}, at);
  wpRightClickForMenu = rightClick;
  auto *menu = main.findChild<QMenu *>(QStringLiteral("popUpState"), Qt::FindDirectChildrenOnly);
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(menu->isVisible());
  EXPECT_EQ(main.lastAction, QStringLiteral("MX03"));

  QStringList titles, names;
  // Submenus add both caption and object name, plain entries only their object name, and
  // separators and hidden plain entries are left out. The comparisons below therefore check the
  // order as well as the content.
  for (QAction *a : menu->actions())
    if (a->menu()) {
      titles << a->text();
      names << a->menu()->objectName();
    } else if (!a->isSeparator() && a->isVisible()) {
      names << a->objectName();
    }
  EXPECT_EQ(titles, (QStringList{QStringLiteral("Clear"), QStringLiteral("MIDI 1 mapping"),
                                 QStringLiteral("MIDI 2 mapping"), QStringLiteral("DMX mapping")}));
  EXPECT_EQ(names, (QStringList{"mnuSaveState", "mnuMoveToOtherPosition", "mnuMoveToOtherPage", "mnuClearMenu",
                                "mnu1MIDI", "mnu1MIDI2", "mnu1DMX", "mnuApplyWizard", "mnuAddToCues"}));
  // Unlike the loop above, this keeps hidden entries, so each list is everything the submenu holds
  // apart from separators.
  const auto items = [menu](const char *sub) {
    QStringList list;
    for (QAction *a : menu->findChild<QMenu *>(QLatin1String(sub))->actions())
      if (!a->isSeparator())
        list << a->objectName();
    return list;
  };
  EXPECT_EQ(items("mnuClearMenu"), (QStringList{"mnuClearState", "mnuCleanAllPage"}));
  EXPECT_EQ(items("mnu1MIDI"), (QStringList{"mnuMIDIScene", "mnuMIDIRemoveScene", "mnuMIDISceneButton",
                                            "mnuMIDIRemoveSceneButton", "mnuMIDIFeedbackSceneButton",
                                            "mnuMIDIFeedbackRemoveSceneButton"}));
  EXPECT_EQ(items("mnu1MIDI2"), (QStringList{"mnuMIDIScene2", "mnuMIDIRemoveScene2", "mnuMIDISceneButton2",
                                             "mnuMIDIRemoveSceneButton2", "mnuMIDIFeedbackSceneButton2",
                                             "mnuMIDIFeedbackRemoveSceneButton2"}));
  EXPECT_EQ(items("mnu1DMX"),
            (QStringList{"mnuDMXScene", "mnuDMXRemoveScene", "mnuDMXSceneButton", "mnuDMXRemoveSceneButton"}));

  // Every item has its caption; the second device's removals are enabled and act on it alone.
  QMenu *second = menu->findChild<QMenu *>(QStringLiteral("mnu1MIDI2"));
  for (QAction *a : second->actions()) {
    if (!a->isSeparator()) {
      EXPECT_FALSE(a->text().isEmpty()) << a->objectName().toStdString();
    }
  }
  QAction *removeScene = second->findChild<QAction *>(QStringLiteral("mnuMIDIRemoveScene2"));
  QAction *removeButton = second->findChild<QAction *>(QStringLiteral("mnuMIDIRemoveSceneButton2"));
  EXPECT_EQ(removeScene->text(), lRemoveMIDI);
  // Triggering a disabled action does nothing, so both removals must be enabled before they are
  // used; otherwise the checks at the end would fail for an unclear reason.
  ASSERT_TRUE(removeScene->isEnabled());
  ASSERT_TRUE(removeButton->isEnabled());
  menu->hide();
  removeScene->trigger();
  removeButton->trigger();
  // The second set must have lost both kinds of binding while the first still has both, although
  // the notes and the scene are the same.
  EXPECT_FALSE(sets[1]->ActionMIDIDMXList().HasAction(0, 2, false, amdSceneMainMIDI));
  EXPECT_FALSE(sets[1]->HasActionCode(QStringLiteral("MX03"), false));
  EXPECT_TRUE(sets[0]->ActionMIDIDMXList().HasAction(0, 2, false, amdSceneMainMIDI));
  EXPECT_TRUE(sets[0]->HasActionCode(QStringLiteral("MX03"), false));
  EXPECT_TRUE(main.ShowFile->Modified);
}

}  // namespace
