// The main window's links to the windows around it, in the running desk: a preset saved over in
// its editor reaches the F-keys and the stored scenes that run it; renames and callbacks of the
// scene-list window, the LED panel and the free-form panels reach every holder; a USB-drive export
// leaves the remote endpoints as they were; and no enabled item of the 3D, options and interfaces
// menus is without a handler.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QMetaMethod>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include "common/DeskHarness.h"
#include "common/DeskRemotes.h"
#include "common/DeskWizardPresets.h"
#include "common/ModalDialogs.h"
#include "model/ChannelProcessing.h"
#include "engine/ShowFile.h"
#include "freeform/frFreeForm.h"
#include "interfaces/NetTestUtil.h"
#include "ui/classButtonContainer.h"
#include "mainwindow/frMain.h"
#include "remote/UDPCommandServer.h"
#include "remote/classOS2L.h"
#include "remote/frCloudRemote.h"
#include "remote/frWebServer.h"
#include "scenes/SceneListEditTestUtil.h"
#include "scenes/classPlaybackController.h"
#include "scenes/classSceneLists.h"
#include "scenes/classState.h"
#include "timelines/frPrepareUSBDisk.h"
#include "wizards/classWizard.h"
#include "wizards/classWizardController.h"
#include "wizards/classWizardParameterChannel.h"
#include "ledfx/panel/frameSuperLED.h"
#include "wizards/ui/frWizardConfigParameterChannel.h"
#include "wizards/ui/frameWizardParameter.h"

namespace {

// "Half" (128) runs in scene 0/1 (wizard group 0: Dim_1) and in F3 (a wizard function on Dim_2);
// scene 0/0 sets Dim_1 to 7 by hand; Dim_3 (group 1) runs nothing, a witness that the master
// wizard's own dimmer does not reach the stage.
QString linksHalfShow() {
  const QString half = QStringLiteral("SelectedName=Half,Solo=1,Off=0,EffectId=0,ValueOn=128,Speed=25");
  QString keys;
  for (int i = 0; i < 2; ++i)
    keys += QStringLiteral("<extraFunction functionType=\"0\" name=\"\"/>");
  keys += QStringLiteral("<extraFunction functionType=\"4\" name=\"Half\"><extraFunctionWizard><wizards>"
                         "<wizard Dimmer=\"%1\" executeFor=\"1\" selected=\"Dim_2\"/></wizards>"
                         "</extraFunctionWizard></extraFunction>")
              .arg(half);
  return DeskShowXml(
      QStringLiteral(
          "<devices>"
          "<device name=\"Dim_1\" StartChannel=\"1\" ChannelCount=\"1\" DimmerAvailable=\"True\" DimmerChannel=\"1\" "
          "WizardGroup=\"0\"/>"
          "<device name=\"Dim_2\" StartChannel=\"2\" ChannelCount=\"1\" DimmerAvailable=\"True\" DimmerChannel=\"1\"/>"
          "<device name=\"Dim_3\" StartChannel=\"3\" ChannelCount=\"1\" DimmerAvailable=\"True\" DimmerChannel=\"1\" "
          "WizardGroup=\"1\"/>"
          "</devices>") +
      DeskDimmerPresets() +
      QStringLiteral("<states>"
                     "<state name=\"Hand\" stageIndex=\"0\" stateIndex=\"0\"><valuesManualDeviceKeyValueList><values>"
                     "<item deviceName=\"Dim_1\" paramId=\"-1\" active=\"1\" value=\"7\"/></values>"
                     "</valuesManualDeviceKeyValueList></state>"
                     "<state name=\"Halfway\" stageIndex=\"0\" stateIndex=\"1\"><wizards>"
                     "<wizard id=\"0\" Dimmer=\"%1\"/></wizards><wizardMaster/><padsConfig/></state>"
                     "</states>"
                     "<extraFunctionsMainWindow columnCount=\"12\" rowCount=\"1\"><pages>"
                     "<page name=\"Page 1\" onlyOne=\"false\"/></pages>%2</extraFunctionsMainWindow>")
          .arg(half, keys));
}

// Clicks F-key i (0-based) where the operator clicks it.
void linksClickFKey(TfrmMain &main, int i) {
  TButtonContainer &keys = *main.wButtonContainerExtraFunction;
  const QPoint at = keys.Geometry().CellRect(i, 0).center();
  QTest::mousePress(&keys, Qt::LeftButton, {}, at);
  QTest::mouseRelease(&keys, Qt::LeftButton, {}, at);
}

void linksClickPreset(QListWidget *list, const QString &name) {
  const QList<QListWidgetItem *> found = list->findItems(name, Qt::MatchExactly);
  ASSERT_EQ(found.size(), 1) << name.toStdString();
  list->scrollToItem(found.front());
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.front()).center());
}

}  // namespace

// "Half" opened in the master dimmer's editor, set to 64 and saved over: F3 and scene 0/1, which
// ran it at 128, now put 64 on the wire, and the saved show's scene stores the new text.
TEST(MainLinksDesk, SavingOverHalfInTheEditorReachesTheFKeyAndTheStoredScene) {
  TDeskHarness desk;
  desk.OpenShowXml(linksHalfShow());
  TfrmMain &main = desk.Main();
  ASSERT_TRUE(desk.Messages.errors.isEmpty()) << desk.Messages.errors.join('\n').toStdString();
  DeskClickScene(main, 1);
  linksClickFKey(main, 2);
  desk.Tick(3);
  ASSERT_EQ(desk.Channels(0, 3), (std::vector<int>{128, 128, 0}));
  linksClickFKey(main, 2);
  DeskClickScene(main, 0);
  desk.Tick(3);
  ASSERT_EQ(desk.Channels(0, 3), (std::vector<int>{7, 0, 0}));

  TWizardParameterChannel &masterDimmer = *main.WizardController->MasterWizard->WizardParameterDimmer;
  TfrmWizardParameter *frame = nullptr;
  for (TfrmWizardParameter *f : main.findChildren<TfrmWizardParameter *>())
    if (f->WizardParameter() == &masterDimmer)
      frame = f;
  ASSERT_NE(frame, nullptr);
  bool saved = false;
  whenShown<TfrmWizardConfigParameterChannel>([&](TfrmWizardConfigParameterChannel *form) {
    linksClickPreset(form->lstPresets, QStringLiteral("Half"));
    form->edDimmer->setValue(64);
    QTest::mouseClick(form->btSave, Qt::LeftButton);
    saved = true;
    QTest::mouseClick(form->btOk, Qt::LeftButton);
  });
  QTest::mouseClick(frame->btParameters, Qt::LeftButton);
  ASSERT_TRUE(saved);
  // The master's own dimmer leaves the stage to the scenes and keys.
  if (!masterDimmer.Off())
    QTest::mouseClick(frame->btOff, Qt::LeftButton);
  desk.Tick(3);
  ASSERT_EQ(desk.Channels(0, 3), (std::vector<int>{7, 0, 0}));

  linksClickFKey(main, 2);
  desk.Tick(3);
  EXPECT_EQ(desk.Channel(0, 2), 64) << "F3";
  DeskClickScene(main, 1);
  desk.Tick(3);
  EXPECT_EQ(desk.Channel(0, 1), 64) << "scene 0/1 recalled";
  EXPECT_EQ(desk.Channel(0, 3), 0) << "a group that runs nothing";

  ASSERT_TRUE(desk.Save());
  const QByteArray states = DeskSection(DeskReadFile(main.ShowFile->FileName), "states");
  const qsizetype at = states.indexOf("name=\"Halfway\"");
  ASSERT_GE(at, 0);
  const QByteArray scene = states.mid(at, states.indexOf("</state>", at) - at);
  EXPECT_TRUE(scene.contains("SelectedName=Half") && scene.contains("ValueOn=64")) << scene.toStdString();
  const QByteArray keys = DeskSection(DeskReadFile(main.ShowFile->FileName), "extraFunctionsMainWindow");
  EXPECT_TRUE(keys.contains("ValueOn=64") && !keys.contains("ValueOn=128")) << keys.toStdString();
  EXPECT_TRUE(desk.Messages.errors.isEmpty()) << desk.Messages.errors.join('\n').toStdString();
}

namespace {

// A scene-list function "SL" naming `list`, and an LED-generator function "LED" naming `preset`.
QString linksNamingFunctions(const QString &list, const QString &preset) {
  return QStringLiteral("<extraFunction functionType=\"11\" name=\"SL\"><extraFunctionSceneList sceneListName=\"%1\" "
                        "onActivate=\"0\" onActivateWhenRunning=\"1\" extraFunctionIndex=\"-1\" step=\"0\" "
                        "activeWhilePressed=\"false\"/></extraFunction>"
                        "<extraFunction functionType=\"7\" name=\"LED\"><extraFunctionSuperLED functionId=\"2\" "
                        "presetName=\"%2\"/></extraFunction>")
      .arg(list, preset);
}

// The list "Main" and the LED preset "Rain", named by the F-keys, the cues, the cloud remote and
// the functions stored in scene 0/1.
QString linksNamesShow() {
  const QString functions = linksNamingFunctions(QStringLiteral("Main"), QStringLiteral("Rain"));
  const QString grid = QStringLiteral("columnCount=\"4\" rowCount=\"4\"><pages><page name=\"Page 1\" "
                                      "onlyOne=\"false\"/></pages>") +
                       functions;
  return DeskShowXml(
      DeskDimmerScenes({{"Hand", 0, 0, 50}}).replace(
          QStringLiteral("</states>"),
          QStringLiteral("<state name=\"Stored\" stageIndex=\"0\" stateIndex=\"1\"><wizards/><wizardMaster/>"
                         "<padsConfig/><extraFunctions columnCount=\"2\" rowCount=\"1\"><pages><page name=\"Page 1\" "
                         "onlyOne=\"false\"/></pages>%1</extraFunctions></state></states>")
              .arg(functions)) +
      QStringLiteral("<extraFunctionsMainWindow columnCount=\"12\" rowCount=\"1\"><pages><page name=\"Page 1\" "
                     "onlyOne=\"false\"/></pages>%1</extraFunctionsMainWindow>"
                     "<extraFunctionsCues %2</extraFunctionsCues>"
                     "<extraFunctionsCloudRemote %2</extraFunctionsCloudRemote>"
                     "<scenesLists><list name=\"Main\" midiid=\"0\" mididata1=\"0\"><scene stopTime=\"0\" "
                     "fadeIn=\"0\" fadeOut=\"0\" fadeType=\"1\" tc=\"-1\" notes=\"\"><items><item pageIndex=\"0\" "
                     "sceneIndex=\"1\"/></items></scene></list></scenesLists>"
                     "<scenesListConfig theaterMode=\"true\" fixtureList=\"Dim_1\" faderInPage=\"8\" "
                     "fadeInToLed=\"false\"/>")
          .arg(functions, grid));
}

// How often the saved show names `text`, in the sections that hold extra functions.
int linksSavedCount(TDeskHarness &desk, const QByteArray &text) {
  EXPECT_TRUE(desk.Save());
  const QByteArray file = DeskReadFile(desk.Main().ShowFile->FileName);
  int n = 0;
  for (const char *section : {"extraFunctionsMainWindow", "extraFunctionsCues", "extraFunctionsCloudRemote", "states"})
    n += int(DeskSection(file, section).count(text));
  return n;
}

}  // namespace

// The callbacks the windows around the main window raise, one case each on a desk of its own.
TEST(MainLinksDesk, CallbacksOfTheWindowsAroundReachEveryHolder) {
  struct TCase {
    const char *what;
    std::function<void(TDeskHarness &, TfrmMain &)> run;
  };
  const TCase cases[] = {
      {"a free-form panel named only with blanks is listed as Custom window and its number",
       [](TDeskHarness &, TfrmMain &main) {
         TfrmFreeForm &panel = *main.freeForms[2];
         panel.SetFreeFormActive(true);
         panel.SetFreeFormName(QStringLiteral("   "));
         main.pRefreshFreeFormMenu();
         QAction *item = main.findChild<QAction *>(QStringLiteral("mnuFreeForm3"));
         ASSERT_NE(item, nullptr);
         EXPECT_EQ(item->text(), QStringLiteral("Custom window  3"));
         EXPECT_TRUE(item->isVisible());
         panel.SetFreeFormName(QStringLiteral("Band"));
         main.pRefreshFreeFormMenu();
         EXPECT_EQ(item->text(), QStringLiteral("Band"));
       }},
      {"a scene list renamed to its own name changes nothing",
       [](TDeskHarness &desk, TfrmMain &main) {
         main.ShowFile->Modified = false;
         main.OnRenameSceneList(QStringLiteral("Main"), QStringLiteral("Main"));
         EXPECT_FALSE(main.ShowFile->Modified);
         EXPECT_EQ(linksSavedCount(desk, "sceneListName=\"Main\""), 4);
       }},
      {"a scene list renamed in its window is renamed in every holder, stored scenes included",
       [](TDeskHarness &desk, TfrmMain &main) {
         using namespace scene_list_edit;
         TfrmSceneList &window = *main.frmSceneList;
         ShowWindow(desk, window);
         ClickList(window, 0);
         ASSERT_NE(window.SelectedList(), nullptr);
         TypeIntoNextInputDialog(QStringLiteral("Opening"));
         window.mnuRenameList->trigger();
         ASSERT_EQ(main.SceneLists->Count(), 1);
         EXPECT_EQ(main.SceneLists->Get(0)->FName, QStringLiteral("Opening"));
         EXPECT_EQ(linksSavedCount(desk, "sceneListName=\"Opening\""), 4);
         EXPECT_EQ(linksSavedCount(desk, "sceneListName=\"Main\""), 0);
       }},
      {"an LED preset renamed in the LED panel is renamed in every holder; the same name changes nothing",
       [](TDeskHarness &desk, TfrmMain &main) {
         main.ShowFile->Modified = false;
         main.fSuperLED->OnReplacePIXMIXPresetsNameEvent(QStringLiteral("Rain"), QStringLiteral("Rain"));
         EXPECT_FALSE(main.ShowFile->Modified);
         main.fSuperLED->OnReplacePIXMIXPresetsNameEvent(QStringLiteral("Rain"), QStringLiteral("Storm"));
         EXPECT_TRUE(main.ShowFile->Modified);
         EXPECT_EQ(linksSavedCount(desk, "presetName=\"Storm\""), 4);
         EXPECT_EQ(linksSavedCount(desk, "presetName=\"Rain\""), 0);
       }},
      {"Edit Scene in the scene-list window edits the step's scene with Program down; Save Scene releases it",
       [](TDeskHarness &desk, TfrmMain &main) {
         using namespace scene_list_edit;
         TfrmSceneList &window = *main.frmSceneList;
         ShowWindow(desk, window);
         ClickList(window, 0);
         ClickRow(window, 1);
         main.wPopUpMenuStateIndex = 5;
         ClickControl(window.btEditScene);
         ASSERT_TRUE(window.EditingScene());
         auto *program = main.findChild<QAbstractButton *>(QStringLiteral("btPreview"));
         ASSERT_NE(program, nullptr);
         EXPECT_TRUE(program->isChecked());
         ASSERT_NE(main.wSelectedState, nullptr);
         EXPECT_EQ(main.wSelectedState->stateIndex, 1);
         EXPECT_EQ(main.wPopUpMenuStateIndex, 1) << "the scene menu acts on the edited scene";
         ClickControl(window.btSaveScene);
         EXPECT_FALSE(program->isChecked());
         EXPECT_FALSE(window.EditingScene());
       }},
      {"the scene-list faders read and write channels 1..24,576 of the manual edit buffer, no other",
       [](TDeskHarness &desk, TfrmMain &main) {
         const struct {
           int32_t channel;
           uint8_t written, read;
         } channels[] = {{1, 11, 11}, {24576, 12, 12}, {0, 13, 0}, {-1, 14, 0}, {24577, 15, 0}};
         // A level set reads back at once, before the tick has taken it from the queue.
         for (const auto &c : channels) {
           main.OnSceneListSetChannelValue(c.channel, c.written);
           uint8_t value = 99;
           main.OnSceneListGetChannelValue(c.channel, value);
           EXPECT_EQ(value, c.read) << c.channel;
         }
         desk.Tick();
         EXPECT_EQ(POEditDMXManual.channels[24576], 12);
         POEditDMXManual.channels[24576] = -1;
         uint8_t unset = 99;
         main.OnSceneListGetChannelValue(24576, unset);
         EXPECT_EQ(unset, 0) << "not set reads 0";
         POEditDMXManual.channels[1] = -1;
       }},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.what);
    TDeskHarness desk;
    desk.OpenShowXml(linksNamesShow());
    ASSERT_TRUE(desk.Messages.errors.isEmpty()) << desk.Messages.errors.join('\n').toStdString();
    c.run(desk, desk.Main());
  }
}

// A USB-drive export, refused or opened, leaves every remote endpoint setting as it was and the
// open endpoints open; while its window waits for the operator the desk runs as before (the export
// itself quietens it, see PrepareUSBDiskDesk).
TEST(MainLinksDesk, AUSBExportLeavesTheRemoteEndpointsAsTheyWere) {
  TDeskHarness desk;
  desk.OpenShowXml(linksNamesShow());
  TfrmMain &main = desk.Main();
  TDeskRemotesOpen ports(main, TestLoopback(7),
                         TDeskRemotesOpen::Web | TDeskRemotesOpen::OS2L | TDeskRemotesOpen::UDPCommands);
  const auto settings = [] {
    return std::vector<bool>{wpTCPUDPServerActive, wpTonwellServerActive, wpOS2LServerActive, wpWebRemoteServerActive,
                             wpCirrovaClientActive};
  };
  const auto open = [&main] {
    return std::vector<bool>{main.udpRemoteServer && main.udpRemoteServer->Active(), main.OS2LServer->Active(),
                             main.webServer && main.webServer->GetActive()};
  };
  const std::vector<bool> before = settings();
  ASSERT_EQ(open(), (std::vector<bool>{true, true, true}));
  main.frmCloudRemote->show();
  bool cloudShownDuring = false;
  std::vector<bool> openDuring;
  whenShown<TfrmPrepareUSBDisk>([&](TfrmPrepareUSBDisk *d) {
    cloudShownDuring = main.frmCloudRemote->isVisible();
    openDuring = open();
    QTest::mouseClick(d->btCancel, Qt::LeftButton);
  });
  main.findChild<QAction *>(QStringLiteral("mnuPrepareUSBDisk"))->trigger();
  EXPECT_TRUE(cloudShownDuring);
  EXPECT_EQ(openDuring, (std::vector<bool>{true, true, true}));
  EXPECT_EQ(settings(), before);
  EXPECT_EQ(open(), (std::vector<bool>{true, true, true}));
  // Refused for want of timeline lists: nothing closed, nothing changed.
  main.findChild<QAction *>(QStringLiteral("mnuPrepareUSBDiskTimelineQ7z"))->trigger();
  EXPECT_EQ(settings(), before);
  EXPECT_EQ(open(), (std::vector<bool>{true, true, true}));
}

namespace {
// Whether a signal of an object has a receiver (QObject answers that only to the object itself).
struct TLinksSignalPeek : QObject {
  using QObject::isSignalConnected;
};
bool linksHasReceiver(const QObject &o, const QMetaMethod &signal) {
  bool (QObject::*connected)(const QMetaMethod &) const = &TLinksSignalPeek::isSignalConnected;
  return (o.*connected)(signal);
}
}  // namespace

// Every enabled item of the 3D, options and interfaces menus does something: it has a handler
// for its click (or its tick), or opens a menu of its own.
TEST(MainLinksDesk, NoEnabledItemOfTheDesksMenusIsWithoutAHandler) {
  TDeskHarness desk;
  desk.OpenShowXml(linksNamesShow());
  TfrmMain &main = desk.Main();
  const QMetaMethod triggered = QMetaMethod::fromSignal(&QAction::triggered);
  const QMetaMethod toggled = QMetaMethod::fromSignal(&QAction::toggled);
  int checked = 0;
  for (const char *name : {"mnu3D", "mnuOptions", "mnuInterfaces"}) {
    QMenu *menu = main.findChild<QMenu *>(QLatin1String(name));
    ASSERT_NE(menu, nullptr) << name;
    emit menu->aboutToShow();
    for (QAction *a : menu->actions()) {
      if (a->isSeparator() || !a->isEnabled() || !a->isVisible())
        continue;
      ++checked;
      EXPECT_TRUE(a->menu() || linksHasReceiver(*a, triggered) || linksHasReceiver(*a, toggled))
          << name << ": " << a->objectName().toStdString() << " (\"" << a->text().toStdString() << "\")";
    }
  }
  EXPECT_GT(checked, 10);
}
