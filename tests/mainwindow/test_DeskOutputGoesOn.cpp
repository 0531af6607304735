// The output keeps its rate whatever a message waits for. The desk runs its real output timer on
// the recording pool and shows the program's real message window, which stays up for two
// seconds before OK is clicked: a show that cannot be opened (damaged, or refused by its
// fixtures' channel claim), opened from the menu or named at start, and the hint warning of a
// start, each with the output sending in every second the window waits. After OK the show from
// the template is in force, and the fixture map shows only fixtures that exist.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

#include "common/DeskHarness.h"
#include "mainwindow/ChildDeskSteps.h"
#include "common/LifecycleTestUtil.h"
#include "common/ModalDialogs.h"
#include "engine/OutputCycle.h"
#include "engine/ShowFile.h"
#include "mainwindow/controls/classDeviceSelector.h"
#include "mainwindow/frMain.h"
#include "model/DMXPublic.h"
#include "model/classDevices.h"
#include "ui/language.h"

namespace {
using namespace child_desk;

constexpr int kMessageStandsMs = 2000;

// A rig of dimmers side by side on the fixture map (beside the LED generator's cell), one of them
// selected, so that the map and the parameter faders show them when the next show fails to open.
QString DimmerRig(int count) {
  QString xml = QStringLiteral("<devices>");
  for (int i = 0; i < count; ++i)
    xml += QStringLiteral("<device name=\"Dim_%1\" StartChannel=\"%2\" ChannelCount=\"1\" DimmerAvailable=\"True\" "
                          "DimmerChannel=\"1\" gridx=\"%3\" gridy=\"%4\"/>")
               .arg(i + 1)
               .arg(i + 1)
               .arg(1 + i % 10)
               .arg(i / 10);
  return xml + QStringLiteral("</devices>");
}

// Fixtures that claim more channels than a rig can patch: the show is refused.
QString ClaimingShow() {
  QString xml = QStringLiteral("<devices>");
  for (int i = 0; i < 100; ++i)
    xml += QStringLiteral("<device name=\"H%1\" StartChannel=\"1\" ChannelCount=\"%2\"/>").arg(i).arg(CHANNEL_COUNT_EXT_CONST);
  return DeskShowXml(xml + QStringLiteral("</devices>"));
}

// A whole show cut to its first 2,000 bytes.
QString DamagedShow() { return DeskShowXml(DimmerRig(60)).left(2000); }

enum TOpenedFrom { ofMenu, ofStart };

struct TUnopenableCase {
  const char *what;
  QString show;
  TOpenedFrom from;
};

TDeskOptions WaitingDesk() {
  TDeskOptions options;
  options.RealOutputTimer = true;
  options.AnswerMessagesAfterMs = kMessageStandsMs;
  options.TemplateShow = TemplateShow();
  return options;
}


// What the desk shows while the message of a failed open waits: every view of fixtures holds only
// fixtures of the show in force, and the whole window paints with them.
struct TWhileItWaits {
  bool seen = false;
  int fixtures = -1;
  bool mapInForce = false;
  bool nothingSelected = false;
  bool noParameterFaders = false;
};

bool HasParameterFaders(const TfrmMain &main) {
  return std::any_of(main.parameterFaderBySequence.begin(), main.parameterFaderBySequence.end(),
                     [](const TParameterFader *f) { return f != nullptr; });
}

TfrmMain *TheDesk() {
  for (QWidget *w : QApplication::topLevelWidgets())
    if (auto *main = qobject_cast<TfrmMain *>(w))
      return main;
  return nullptr;
}

void LookWhileItWaits(TWhileItWaits &look) {
  TfrmMain *main = TheDesk();
  if (!main || look.seen)
    return;
  look.seen = true;
  look.fixtures = main->Devices->Count();
  const TDeviceRefList inForce = main->Devices->Items();
  const auto &map = main->DeviceSelector->Model();
  look.mapInForce = std::all_of(map.DeviceGridList().begin(), map.DeviceGridList().end(), [&](const TDevice *d) {
    return std::find(inForce.begin(), inForce.end(), d) != inForce.end();
  });
  look.nothingSelected = map.SelectedDevices().empty();
  look.noParameterFaders = !HasParameterFaders(*main);
  // Every view paints now, the fixture map's icons among them.
  (void)main->grab();
}

// The message stood its two seconds, and the output sent in each of them.
void ExpectSentWhileItWaited(const TDeskHarness::TShownMessage &shown) {
  ASSERT_GE(shown.sentPerSecond.size(), 2u) << shown.text.toStdString();
  for (size_t second = 0; second < shown.sentPerSecond.size(); ++second)
    EXPECT_GT(shown.sentPerSecond[second], 0u) << "nothing sent in second " << second + 1;
}

TEST(DeskOutputGoesOn, AShowThatCannotBeOpenedLeavesTheTemplatePlayingWhileItsMessageWaits) {
  const TUnopenableCase cases[] = {
      {"a damaged show from the menu", DamagedShow(), ofMenu},
      {"a refused show from the menu", ClaimingShow(), ofMenu},
      {"a damaged show at start", DamagedShow(), ofStart},
      {"a refused show at start", ClaimingShow(), ofStart},
  };
  for (const TUnopenableCase &c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir elsewhere;
    const QString path = elsewhere.filePath(QStringLiteral("unopenable.show"));
    ASSERT_TRUE(WriteTextFile(path, c.show));
    TDeskOptions options = WaitingDesk();
    TWhileItWaits look;
    options.WhileMessageWaits = [&look](const QString &) { LookWhileItWaits(look); };
    if (c.from == ofStart)
      options.Arguments = QStringList{path};
    TDeskHarness desk(options);
    TfrmMain &main = desk.Main();
    if (c.from == ofMenu) {
      // A rig on the map and on the parameter faders, which the failed open frees.
      desk.OpenShowXml(DimmerRig(60));
      desk.ProcessEvents(100);
      ASSERT_EQ(main.Devices->Count(), 61);
      ASSERT_TRUE(DeskClickFixture(main, QStringLiteral("Dim_1")));
      ASSERT_TRUE(DeskTickUntil(desk, [&] { return HasParameterFaders(main); }));
      ASSERT_TRUE(desk.ShownMessages.empty());
      OpenFromTheMenu(main, path);
    }

    ASSERT_EQ(desk.ShownMessages.size(), 1u);
    // The text in the desk's language, read once the desk has loaded it.
    const QString invalidFile = QString(lErrInvalidFileVeltrano).replace(u'\r', u'\n');
    EXPECT_TRUE(desk.ShownMessages[0].text.startsWith(invalidFile)) << desk.ShownMessages[0].text.toStdString();
    ExpectSentWhileItWaited(desk.ShownMessages[0]);
    // While it waited, the template show's fixtures alone on the map and the faders.
    ASSERT_TRUE(look.seen);
    EXPECT_EQ(look.fixtures, 1);
    EXPECT_TRUE(look.mapInForce);
    EXPECT_TRUE(look.nothingSelected);
    EXPECT_TRUE(look.noParameterFaders);
    // After OK: the show from the template, without a file a Save would write over, playing.
    EXPECT_TRUE(main.ShowFile->FileName.isEmpty());
    EXPECT_EQ(main.ShowFile->Values.ActiveLocation, QStringLiteral("FromTemplate"));
    EXPECT_EQ(main.Devices->Count(), 1);
    EXPECT_TRUE(main.OutputCycle->TimerRunning());
    EXPECT_TRUE(main.OutputCycle->FCanProcessDMX.load());
    // The map shows the fixtures of the show in force, none of those the open freed.
    const TDeviceRefList inForce = main.Devices->Items();
    for (const TDevice *d : main.DeviceSelector->Model().DeviceGridList())
      EXPECT_NE(std::find(inForce.begin(), inForce.end(), d), inForce.end());
    EXPECT_TRUE(main.DeviceSelector->Model().SelectedDevices().empty());
    const size_t before = desk.Pool().Count();
    EXPECT_TRUE(DeskTickUntil(desk, [&] { return desk.Pool().Count() > before; }));
  }
}

// The hint warning of a start waits while the start show plays.
TEST(DeskOutputGoesOn, TheOutputSendsWhileTheHintWarningWaits) {
  TDeskOptions options = WaitingDesk();
  options.Config = QuietDeskConfig().replace(QStringLiteral("showhint=\"false\" showhintwarning=\"false\""),
                                             QStringLiteral("showhint=\"true\" showhintwarning=\"true\""));
  TDeskHarness desk(options);
  ASSERT_EQ(desk.ShownMessages.size(), 1u);
  EXPECT_EQ(desk.ShownMessages[0].text, lFirstRunShowHints);
  ExpectSentWhileItWaited(desk.ShownMessages[0]);
}

} // namespace
