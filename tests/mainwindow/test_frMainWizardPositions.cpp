// The saved pan/tilt positions ("WPT") and the Enhance window ("WPTE") on the desk.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QKeySequence>
#include <QListWidget>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "common/DeskHarness.h"
#include "common/ModalDialogs.h"
#include "engine/OutputPipeline.h"
#include "model/classProcessOutput.h"
#include "mainwindow/MainPatch.h"
#include "mainwindow/frMain.h"
#include "model/DMXColors.h"
#include "model/DMXPublic.h"
#include "model/classDevices.h"
#include "setup/frShowSetUp.h"
#include "ui/frInputDialog.h"
#include "ui/sButton.h"
#include "ui/sEdit.h"
#include "engine/classWizardPosition.h"
#include "wizards/ui/frWizardConfigPanTiltPositionHighlightOptions.h"
#include "wizards/ui/frWizardConfigPanTiltPositionLoadSave.h"

namespace {

// Head_1 with pan, fine pan, tilt and fine tilt on 1..4 and Head_2 with pan and tilt on 11..12,
// both in wizard group 0; Dim_3 without pan or tilt; one scene and one saved position.
QString wizardPositionsShow(bool grouped = true) {
  const QString group = grouped ? QStringLiteral(" WizardGroup=\"0\"") : QString();
  return QStringLiteral(
             "<devices>"
             "<device name=\"Head_1\" StartChannel=\"1\" ChannelCount=\"5\"%1 PanAvailable=\"True\" PanChannel=\"1\" "
             "FinePanAvailable=\"True\" FinePanChannel=\"2\" TiltAvailable=\"True\" TiltChannel=\"3\" "
             "FineTiltAvailable=\"True\" FineTiltChannel=\"4\" DimmerAvailable=\"True\" DimmerChannel=\"5\"/>"
             "<device name=\"Head_2\" StartChannel=\"11\" ChannelCount=\"2\"%1 PanAvailable=\"True\" PanChannel=\"1\" "
             "TiltAvailable=\"True\" TiltChannel=\"2\"/>"
             "<device name=\"Dim_3\" StartChannel=\"21\" ChannelCount=\"1\" DimmerAvailable=\"True\" DimmerChannel=\"1\"/>"
             "</devices>"
             "<states><state name=\"Look\" stageIndex=\"0\" stateIndex=\"0\"/></states>"
             "<wizardpositions><positions name=\"Low spot\"><position fixtureName=\"Head_1\" x=\"51217\" y=\"2571\"/>"
             "</positions></wizardpositions>")
      .arg(group);
}

QAbstractButton *wizardPositionButton(TfrmMain &m, const char *name) {
  return m.findChild<QAbstractButton *>(QLatin1String(name));
}

int positionRow(const TfrmWizardConfigPanTiltPositionLoadSave &d, const QString &name) {
  const auto found = d.lstPositions->findItems(name, Qt::MatchExactly);
  return found.isEmpty() ? -1 : d.lstPositions->row(found.first());
}

void clickPositionRow(TfrmWizardConfigPanTiltPositionLoadSave &d, int row) {
  QListWidget *list = d.lstPositions;
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

// Answers the "New position" questions in turn; each refused answer brings the question back.
void answerPositionNames(QStringList answers) {
  whenShown<TfrmInputDialog>([answers](TfrmInputDialog *ask) mutable {
    const QString answer = answers.takeFirst();
    if (!answers.isEmpty())
      answerPositionNames(answers);
    ask->edValueText->setFocus();
    ask->edValueText->selectAll();
    QTest::keyClicks(ask->edValueText, answer);
    QTest::mouseClick(ask->btOk, Qt::LeftButton);
  });
}

}  // namespace

TEST(WizardPositions, NamesAreCleanedAndPositionsGoBetweenOutputAndScene) {
  struct TPositionNameCase {
    const char *typed, *name;
  };
  for (const TPositionNameCase &c : {TPositionNameCase{"Front *Left*", "Front Left"}, TPositionNameCase{"Wash-1", "Wash_1"},
                             TPositionNameCase{"***", ""}, TPositionNameCase{"Side (2)", "Side (2)"}})
    EXPECT_EQ(WizardPositionName(QLatin1String(c.typed)), QLatin1String(c.name)) << c.typed;

  TDeskHarness desk;
  desk.OpenShowXml(wizardPositionsShow());
  const TDevices &devices = *desk.Main().Devices;
  auto output = std::make_unique<TProcessOutput>();
  output->ResetChannelsFull();
  output->channels[1] = 200;  // pan 200, fine pan 17
  output->channels[2] = 17;
  output->channels[3] = 10;
  output->channels[4] = 11;
  output->channels[11] = -1;  // not set: counts as 0
  output->channels[12] = 5;
  TWizardFixturePositions stored;
  StoreWizardPosition(stored, devices, *output);
  struct TStoredPositionCase {
    const char *fixture;
    bool present;
    uint16_t x, y;
  };
  for (const TStoredPositionCase &c : {TStoredPositionCase{"Head_1", true, 51217, 2571}, TStoredPositionCase{"Head_2", true, 0, 1280},
                               TStoredPositionCase{"Dim_3", false, 0, 0}}) {
    uint16_t x = 1, y = 1;
    EXPECT_EQ(stored.GetPosition(QLatin1String(c.fixture), x, y), c.present) << c.fixture;
    if (c.present) {
      EXPECT_EQ(x, c.x) << c.fixture;
      EXPECT_EQ(y, c.y) << c.fixture;
    }
  }
  // A position without Head_2 drives it to 0/0.
  TWizardFixturePositions partial;
  partial.SetPosition(QStringLiteral("Head_1"), 0x1234, 0x5678);
  output->ResetChannelsFull();
  output->channels[11] = 99;
  LoadWizardPosition(partial, devices, *output);
  EXPECT_EQ((std::vector<int>{output->channels[1], output->channels[2], output->channels[3], output->channels[4],
                              output->channels[11], output->channels[12], output->channels[21]}),
            (std::vector<int>{0x12, 0x34, 0x56, 0x78, 0, 0, -1}));
}

// WPT without a pan/tilt fixture in a wizard group says so and opens nothing.
TEST(WizardPositionsDesk, NoGroupedPanTiltFixtureGivesTheMessageAndNoDialog) {
  TDeskHarness desk;
  desk.OpenShowXml(wizardPositionsShow(false));
  TfrmMain &m = desk.Main();
  QAbstractButton *wpt = wizardPositionButton(m, "btWizardPanTilt");
  ASSERT_TRUE(wpt && wpt->isEnabled());
  // A dialog that opened anyway is closed by this case's own watcher, which ends with it.
  bool opened = false;
  QTimer watcher;
  watcher.setInterval(5);
  QObject::connect(&watcher, &QTimer::timeout, [&opened] {
    if (auto *d = qobject_cast<TfrmWizardConfigPanTiltPositionLoadSave *>(QApplication::activeModalWidget())) {
      opened = true;
      d->reject();
    }
  });
  watcher.start();
  QTest::mouseClick(wpt, Qt::LeftButton);
  EXPECT_FALSE(opened);
  EXPECT_TRUE(desk.Messages.errors.contains(QStringLiteral("No groups assigned to the fixtures")));
  EXPECT_FALSE(m.OutputPipeline->Controls.wpCopyPreProcessedDMXValuesToMasterOutputWPT.load());
}

// WPT loads a saved position into the selected scene's values, stores the output under a typed
// name (refusing empty and existing names), keeps the system position, and the positions come
// back with the show.
TEST(WizardPositionsDesk, LoadIntoTheSceneStoreFromTheOutputAndReopenWithTheShow) {
  TDeskHarness desk;
  const QString file = desk.OpenShowXml(wizardPositionsShow());
  TfrmMain &m = desk.Main();
  QAbstractButton *wpt = wizardPositionButton(m, "btWizardPanTilt");
  ASSERT_TRUE(wpt && wpt->isEnabled());

  // Load: the dialog closes without a change to report, the scene's values carry the position.
  bool loaded = false;
  whenShown<TfrmWizardConfigPanTiltPositionLoadSave>([&](TfrmWizardConfigPanTiltPositionLoadSave *d) {
    EXPECT_TRUE(m.OutputPipeline->Controls.wpCopyPreProcessedDMXValuesToMasterOutputWPT.load());
    // The captions as shown, without their letters.
    const auto shown = [](const QAbstractButton *b) { return QString(b->text()).remove(u'&'); };
    EXPECT_TRUE(shown(d->btLoad).startsWith(QStringLiteral("Load selected position to scene: \n")));
    const int row = positionRow(*d, QStringLiteral("Low spot"));
    ASSERT_GE(row, 0);
    clickPositionRow(*d, row);
    EXPECT_EQ(shown(d->btSave), QStringLiteral("Save pan/tilt positions in: Low spot"));
    EXPECT_FALSE(QKeySequence::mnemonic(d->btSave->text()).isEmpty()) << "the caption lost its letter";
    QTest::mouseClick(d->btLoad, Qt::LeftButton);
    loaded = true;
  });
  QTest::mouseClick(wpt, Qt::LeftButton);
  ASSERT_TRUE(loaded) << desk.Messages.errors.join(u';').toStdString();
  EXPECT_FALSE(m.OutputPipeline->Controls.wpCopyPreProcessedDMXValuesToMasterOutputWPT.load());
  desk.Tick(3);
  EXPECT_EQ(desk.Channels(0, 4), (std::vector<int>{200, 17, 10, 11}));
  // Head_2 is not in the position: pan and tilt 0.
  EXPECT_EQ(desk.Channels(0, 12)[10], 0);

  // New position: an empty name and an existing one are refused, a name differing only in case
  // is taken, with the pan/tilt the output has now.
  whenShown<TfrmWizardConfigPanTiltPositionLoadSave>([&](TfrmWizardConfigPanTiltPositionLoadSave *d) {
    desk.TickOutput(3);
    answerPositionNames({QStringLiteral("**"), QStringLiteral("Low spot"), QStringLiteral("low *spot")});
    QTest::mouseClick(d->btNewPosition, Qt::LeftButton);
  });
  QTest::mouseClick(wpt, Qt::LeftButton);
  EXPECT_EQ(desk.Messages.errors.count(QStringLiteral("Position name invalid or already in use, try again with other name.")),
            2);
  TWizardFixturePositions *added = m.WizardFixturePositionsList->GetPositions(QStringLiteral("low spot"));
  ASSERT_TRUE(added);
  uint16_t x = 0, y = 0;
  ASSERT_TRUE(added->GetPosition(QStringLiteral("Head_1"), x, y));
  EXPECT_EQ(x, 51217);
  EXPECT_EQ(y, 2571);

  // The system position cannot be removed; a user position can.
  whenShown<TfrmWizardConfigPanTiltPositionLoadSave>([&](TfrmWizardConfigPanTiltPositionLoadSave *d) {
    clickPositionRow(*d, positionRow(*d, QStringLiteral("* All center")));
    d->mnuRemovePostion->trigger();
    clickPositionRow(*d, positionRow(*d, QStringLiteral("Low spot")));
    d->mnuRemovePostion->trigger();
    EXPECT_EQ(positionRow(*d, QStringLiteral("Low spot")), -1);
    EXPECT_GE(positionRow(*d, QStringLiteral("* All center")), 0);
    QTest::keyClick(d, Qt::Key_Escape);
  });
  QTest::mouseClick(wpt, Qt::LeftButton);
  EXPECT_TRUE(desk.Messages.errors.contains(QStringLiteral("Cannot delete a system position (starting with *).")));

  ASSERT_TRUE(desk.Save());
  desk.NewShow();
  EXPECT_FALSE(m.WizardFixturePositionsList->GetPositions(QStringLiteral("low spot")));
  ASSERT_TRUE(desk.OpenShow(file));
  EXPECT_TRUE(m.WizardFixturePositionsList->GetPositions(QStringLiteral("low spot")));
  EXPECT_FALSE(m.WizardFixturePositionsList->GetPositions(QStringLiteral("Low spot")));
}

// WPTE: the Enhance window and the highlight exactly while the button is down; its choices are
// the show's and come back with it; a colour index beyond the list shows the fallback.
TEST(WizardPositionsDesk, EnhanceWindowFollowsItsButtonAndItsSettingsReopenWithTheShow) {
  TDeskHarness desk;
  const QString file = desk.OpenShowXml(wizardPositionsShow());
  TfrmMain &m = desk.Main();
  QAbstractButton *wpte = wizardPositionButton(m, "btWizardPanTiltE");
  ASSERT_TRUE(wpte && wpte->isEnabled());
  TfrmWizardConfigPanTiltPositionHighlightOptions *w = m.frmWizardConfigPanTiltPositionHighlightOptions.get();
  ASSERT_TRUE(w);
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Enhance"));
  EXPECT_EQ(w->lstParam1->count(), KORVANE_COLOR_COUNT);

  QTest::mouseClick(wpte, Qt::LeftButton);
  EXPECT_TRUE(w->isVisible());
  EXPECT_TRUE(m.OutputPipeline->Controls.highlightPanTilt.load());
  EXPECT_TRUE(w->rdChangeColor->isChecked());
  EXPECT_EQ(w->lstParam2->currentRow(), 6);
  QTest::mouseClick(w->lstParam1->viewport(), Qt::LeftButton, {},
                    w->lstParam1->visualItemRect(w->lstParam1->item(3)).center());
  QTest::mouseClick(w->rdDimmer, Qt::LeftButton, {}, QPoint(6, w->rdDimmer->height() / 2));
  EXPECT_EQ(wpWizConfigPanTiltColorSelected, 3);
  EXPECT_FALSE(wpWizConfigPanTiltUseColor);
  // Closing the window releases the button and the highlight.
  w->close();
  EXPECT_FALSE(wpte->isChecked());
  EXPECT_FALSE(m.OutputPipeline->Controls.highlightPanTilt.load());

  ASSERT_TRUE(desk.Save());
  desk.NewShow();
  EXPECT_EQ(wpWizConfigPanTiltColorSelected, 0);
  EXPECT_TRUE(wpWizConfigPanTiltUseColor);
  ASSERT_TRUE(desk.OpenShow(file));
  QTest::mouseClick(wpte, Qt::LeftButton);
  EXPECT_EQ(w->lstParam1->currentRow(), 3);
  EXPECT_TRUE(w->rdDimmer->isChecked());
  // The show set-up releases the button and hides the window.
  m.PatchSeams().RunSetUp = [](TfrmShowSetUp &, const TShowSetUpOptions &) { return false; };
  QTest::mouseClick(m.findChild<QAbstractButton *>(QStringLiteral("btShow")), Qt::LeftButton);
  EXPECT_FALSE(wpte->isChecked());
  EXPECT_FALSE(w->isVisible());
  EXPECT_FALSE(m.OutputPipeline->Controls.highlightPanTilt.load());

  // Indexes beyond the list: the first colour for the selected, the seventh for the others.
  wpWizConfigPanTiltColorSelected = 99;
  wpWizConfigPanTiltColorUnSelected = 40;
  w->ReloadConfig();
  EXPECT_EQ(w->lstParam1->currentRow(), 0);
  EXPECT_EQ(w->lstParam2->currentRow(), 6);
  // Showing them wrote nothing back.
  EXPECT_EQ(wpWizConfigPanTiltColorUnSelected, 40);
  desk.NewShow();

  // The configuration keeps the window's place.
  desk.Close();
  EXPECT_TRUE(DeskReadFile(desk.Path(QStringLiteral("config_show.xml")))
                  .contains("<Form_frmWizardConfigPanTiltPositionHighlightOptions "));
}
