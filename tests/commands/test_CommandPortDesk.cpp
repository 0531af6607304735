// The dispatcher's codes through the real main window: each family of rows moves the control it
// names (the fixture selector, the group list, the tool windows), and the window messages that
// set freeze and refresh the remote-controlled views act on the window as the buttons do.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QListWidget>
#include <QSignalSpy>

#include "common/DeskHarness.h"
#include "engine/OutputPipeline.h"
#include "extrafunctions/classExtraFunction.h"
#include "extrafunctions/classExtraFunctionController.h"
#include "bindings/frCues.h"
#include "ui/ButtonContainerDefinition.h"
#include "ui/classButtonContainer.h"
#include "ui/DMXMainWindowButtons.h"
#include "mainwindow/controls/classDeviceSelector.h"
#include "mainwindow/frMain.h"
#include "model/classDevice.h"
#include "platform/MainMessages.h"
#include "remote/frCloudRemote.h"
#include "scenes/classState.h"
#include "bindings/frPlayback.h"

namespace {

// Three dimmers A, B, C (channels 1..3) in wizard group 0, so the group list holds the system
// group "*1" with all three on its first row.
QString ThreeDimmers() {
  QString devices;
  int x = 1;
  for (const char *name : {"A", "B", "C"}) {
    devices += QStringLiteral("<device name=\"%1\" StartChannel=\"%2\" ChannelCount=\"1\" DimmerAvailable=\"True\" "
                              "DimmerChannel=\"1\" WizardGroup=\"0\" gridx=\"%2\" gridy=\"5\"/>")
                   .arg(QLatin1String(name))
                   .arg(x++);
  }
  return QStringLiteral("<devices>") + devices + QStringLiteral("</devices>");
}

// What the selector rows change, in one line: the selection in order, the marked fixture, the
// group list's row and which tool windows are shown.
QString SelectorState(TfrmMain &m) {
  QStringList selected;
  for (const TDevice *d : m.DeviceSelector->Model().SelectedDevices())
    selected << d->DeviceName;
  const TDevice *marked = m.DeviceSelector->Model().MarkedDevice();
  return QStringLiteral("sel=%1 mark=%2 group=%3 cues=%4 playback=%5")
      .arg(selected.join(u','), marked ? marked->DeviceName : QStringLiteral("-"))
      .arg(m.lstGroups->currentRow())
      .arg(m.frmCues && m.frmCues->isVisible())
      .arg(m.frmPlayback && m.frmPlayback->isVisible());
}

} // namespace

TEST(CommandPortDesk, EachFamilyMovesTheControlItNames) {
  TDeskHarness desk;
  desk.OpenShowXml(ThreeDimmers());
  TfrmMain &m = desk.Main();
  ASSERT_TRUE(m.DeviceSelector && m.frmCues && m.frmPlayback);
  m.show();
  m.frmCues->hide();
  m.frmPlayback->hide();
  m.OnExternalCommand(QStringLiteral("MS15"), 255, 0, 3, 0);
  m.lstGroups->setCurrentRow(-1);
  ASSERT_EQ(SelectorState(m).toStdString(), "sel= mark=- group=-1 cues=0 playback=0");

  struct Row {
    const char *code;
    int value;
    const char *state;  // SelectorState after the code
  };
  const Row rows[] = {
      // Fixture by number (value div 2, counted from 1 in the selector, where the LED generator
      // PIXMIX comes first): a toggle with the selection's change event.
      {"MS03", 4, "sel=A mark=- group=-1 cues=0 playback=0"},
      {"MS03", 1, "sel=A mark=- group=-1 cues=0 playback=0"},   // number 0
      {"MS03", 10, "sel=A mark=- group=-1 cues=0 playback=0"},  // number 5: beyond the fixtures
      {"MS03", 8, "sel=A,C mark=- group=-1 cues=0 playback=0"},
      {"MS03", 4, "sel=C mark=- group=-1 cues=0 playback=0"},
      // Group by index (value div 2): the group's fixtures become the selection.
      {"MS02", 0, "sel=A,B,C mark=- group=0 cues=0 playback=0"},
      {"MS02", 2, "sel=A,B,C mark=- group=0 cues=0 playback=0"},  // index 1: no such group
      {"MS02", -2, "sel=A,B,C mark=- group=0 cues=0 playback=0"},
      // Clear, then the marker in reading order: next, next, prior, toggle; only full presses.
      {"MS15", 255, "sel= mark=- group=0 cues=0 playback=0"},
      {"MS13", 255, "sel= mark=PIXMIX group=0 cues=0 playback=0"},
      {"MS13", 255, "sel= mark=A group=0 cues=0 playback=0"},
      {"MS13", 254, "sel= mark=A group=0 cues=0 playback=0"},
      {"MS13", 255, "sel= mark=B group=0 cues=0 playback=0"},
      {"MS12", 255, "sel= mark=A group=0 cues=0 playback=0"},
      {"MS14", 255, "sel=A mark=A group=0 cues=0 playback=0"},
      {"MS14", 0, "sel=A mark=A group=0 cues=0 playback=0"},
      {"MS12", 255, "sel=A mark=PIXMIX group=0 cues=0 playback=0"},
      {"MS12", 255, "sel=A mark=- group=0 cues=0 playback=0"},  // before the first: no mark
      {"MS15", 128, "sel=A mark=- group=0 cues=0 playback=0"},
      {"MS15", 255, "sel= mark=- group=0 cues=0 playback=0"},
      // Windows by range: 85..169 the cues window, 170 and above the playback window.
      {"MODE", 84, "sel= mark=- group=0 cues=0 playback=0"},
      {"MODE", 100, "sel= mark=- group=0 cues=1 playback=0"},
      {"MODE", 200, "sel= mark=- group=0 cues=1 playback=1"},
  };
  for (const Row &row : rows) {
    m.OnExternalCommand(QLatin1String(row.code), row.value, 0, 3, 0);
    EXPECT_EQ(SelectorState(m).toStdString(), row.state) << row.code << " " << row.value;
  }
}

TEST(CommandPortDesk, FixtureByNumberReachesTheWireThroughTheParameterFader) {
  TDeskHarness desk;
  desk.OpenShowXml(ThreeDimmers());
  TfrmMain &m = desk.Main();
  m.OnExternalCommand(QStringLiteral("MS15"), 255, 0, 3, 0);
  m.OnExternalCommand(QStringLiteral("MS03"), 6, 0, 3, 0);  // fixture 3 after PIXMIX and A: B
  // The selection's change rebuilds the parameter faders on the second tick of their timer.
  m.tmrProcessTimer();
  m.tmrProcessTimer();
  // The dimmer fader (channel type 11, "XF07") of the selection.
  m.OnExternalCommand(QStringLiteral("XF07"), 255, 0, 3, 0);
  desk.Tick(2);
  EXPECT_EQ(desk.Channels(0, 3), (std::vector<int>{0, 255, 0}));
}

TEST(CommandPortDesk, FreezeMessageShowsThePanelAndMarksTheWindows) {
  TDeskHarness desk;
  TfrmMain &m = desk.Main();
  QAbstractButton *freeze = m.findChild<QAbstractButton *>(QStringLiteral("btFreeze"));
  ASSERT_TRUE(freeze && m.pnlFreeze && m.frmPlayback);
  m.show();
  QSignalSpy clicks(freeze, &QAbstractButton::clicked);
  struct Row {
    int64_t lParam;
    bool on;
  };
  // Any non-zero low half is on.
  for (const Row &row : {Row{1, true}, Row{0, false}, Row{0x7FFF, true}, Row{0x10000, false}}) {
    DeskPostMessage(desk, 1125, 0, row.lParam);
    EXPECT_EQ(freeze->isChecked(), row.on) << row.lParam;
    EXPECT_EQ(m.pnlFreeze->isVisible(), row.on) << row.lParam;
    EXPECT_EQ(MainWindowButtonFreeze, row.on) << row.lParam;
    EXPECT_EQ(m.OutputPipeline->Controls.freeze.load(), row.on) << row.lParam;
    EXPECT_EQ(m.frmPlayback->windowTitle().endsWith(QLatin1String(" [freeze]")), row.on)
        << m.frmPlayback->windowTitle().toStdString();
  }
  EXPECT_EQ(clicks.count(), 0);
}

TEST(CommandPortDesk, RefreshMessageRedrawsSceneNamesAndFunctionKeys) {
  TDeskHarness desk;
  desk.OpenShowXml(DeskShowXml(
      DeskDimmerScenes({{"Warm", 0, 0, 100}}) +
      QStringLiteral("<extraFunctionsMainWindow columnCount=\"12\" rowCount=\"1\"><pages><page name=\"Page 1\" "
                     "onlyOne=\"false\"/></pages><extraFunction functionType=\"1\" name=\"Haze\">"
                     "<extraFunctionManualValue><macro macroname=\"\"><items><item channel=\"7\" value=\"99\"/>"
                     "</items></macro></extraFunctionManualValue></extraFunction></extraFunctionsMainWindow>"
                     "<extraFunctionsCloudRemote columnCount=\"5\" rowCount=\"8\"><pages><page name=\"Page 1\" "
                     "onlyOne=\"false\"/></pages><extraFunction functionType=\"1\" name=\"Strobe\">"
                     "<extraFunctionManualValue><macro macroname=\"\"><items><item channel=\"8\" value=\"50\"/>"
                     "</items></macro></extraFunctionManualValue></extraFunction></extraFunctionsCloudRemote>")));
  TfrmMain &m = desk.Main();
  TState *scene = m.wStates->Locate(0, 0);
  TExtraFunction *key = m.wExtraFunctionMainWindowController->GetExtraFunction(0, 0);
  ASSERT_TRUE(m.frmCloudRemote && m.CloudRemoteExtraFunctionController);
  TExtraFunction *remote = m.CloudRemoteExtraFunctionController->GetExtraFunction(0, 0);
  ASSERT_TRUE(scene && key && remote);
  const auto captions = [&m] {
    return m.wButtonContainerScenes->GetButtons(0, 0)->FCaption + u'|' +
           m.wButtonContainerExtraFunction->GetButtons(0, 0)->FCaption;
  };
  // The cloud-remote window mirrors names on its own timer; its buttons' colours only on a refresh.
  const auto remoteColour = [&m] { return m.frmCloudRemote->wButtonContainer->GetButtons(0, 0)->FColor; };
  ASSERT_EQ(captions(), "Warm|Haze");
  ASSERT_EQ(remoteColour(), TColor(0));
  // Changed behind the windows' backs, as a remote does: the windows follow only the message.
  scene->StateName = QStringLiteral("Cold");
  key->SetName(QStringLiteral("Fog"));
  remote->SetUIColor(0x0000FF);
  EXPECT_EQ(captions(), "Warm|Haze");
  desk.ProcessEvents(120);
  EXPECT_EQ(remoteColour(), TColor(0));
  DeskPostMessage(desk, 11024, 0, 0);
  EXPECT_EQ(captions(), "Cold|Fog");
  EXPECT_EQ(remoteColour(), TColor(0x0000FF));
}
