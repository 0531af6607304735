// The cues window in the real program: the Window menu, a click that reaches the wire, the
// editor from the cell menu, the dispatcher and the window messages, the show and the
// configuration.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QToolButton>

#include "common/DeskHarness.h"
#include "common/ModalDialogs.h"
#include "engine/ShowFile.h"
#include "extrafunctions/classExtraFunction.h"
#include "extrafunctions/classExtraFunctionController.h"
#include "extrafunctions/frCues.h"
#include "extrafunctions/frExtraFunctionEditor.h"
#include "mainwindow/controls/classButtonContainer.h"
#include "mainwindow/frMain.h"
#include "platform/MainMessages.h"

namespace {

QString ManualValues(const QString &name, int channel, int value) {
  return QStringLiteral("<extraFunction functionType=\"1\" name=\"%1\"><extraFunctionManualValue><macro "
                        "macroname=\"\"><items><item channel=\"%2\" value=\"%3\"/></items></macro>"
                        "</extraFunctionManualValue></extraFunction>")
      .arg(name)
      .arg(channel)
      .arg(value);
}

// Cue 0 sets channel 5 to 77, cue 1 channel 6 to 66; nothing runs.
QString CuesShow() {
  return QStringLiteral("<extraFunctionsCues columnCount=\"4\" rowCount=\"4\"><pages><page name=\"Page 1\" "
                        "onlyOne=\"false\"/><page name=\"Second\" onlyOne=\"false\"/></pages>%1%2</extraFunctionsCues>")
      .arg(ManualValues(QStringLiteral("Cue 0"), 5, 77), ManualValues(QStringLiteral("Cue 1"), 6, 66));
}

QPoint cellCentre(TfrmCues &w, int x, int y) {
  return w.wButtonContainer->mapFromGlobal(w.wButtonContainer->GetScreenCenterPosition(x, y));
}

}  // namespace

TEST(CuesDesk, TheWindowMenuShowsTheWindowAndAClickPlaysTheCueAtTheNextTick) {
  TDeskHarness desk;
  desk.OpenShowXml(CuesShow());
  TfrmMain &m = desk.Main();
  ASSERT_TRUE(m.frmCues);
  EXPECT_FALSE(m.frmCues->isVisible());
  m.findChild<QAction *>(QStringLiteral("mnuCUEs"))->trigger();
  ASSERT_TRUE(m.frmCues->isVisible());
  EXPECT_EQ(m.frmCues->lstPages->count(), 2);
  EXPECT_EQ(m.frmCues->wButtonContainer->GetButtons(0, 0)->FCaption, QStringLiteral("Cue 0"));

  const QPoint at = cellCentre(*m.frmCues, 0, 0);
  QTest::mousePress(m.frmCues->wButtonContainer, Qt::LeftButton, {}, at);
  QTest::mouseRelease(m.frmCues->wButtonContainer, Qt::LeftButton, {}, at);
  desk.Tick(2);
  EXPECT_EQ(desk.Channel(0, 5), 77);
  // The second release turns it off.
  QTest::mousePress(m.frmCues->wButtonContainer, Qt::LeftButton, {}, at);
  QTest::mouseRelease(m.frmCues->wButtonContainer, Qt::LeftButton, {}, at);
  desk.Tick(3);
  EXPECT_EQ(desk.Channel(0, 5), 0);
}

TEST(CuesDesk, CommandsAndWindowMessagesReachTheSelectedPage) {
  TDeskHarness desk;
  desk.OpenShowXml(CuesShow());
  TfrmMain &m = desk.Main();
  m.OnExternalCommand(QStringLiteral("CB01"), 255, 0, 99, 0);
  desk.Tick(2);
  EXPECT_EQ(desk.Channel(0, 6), 66);
  // A malformed code from the command port is ignored.
  m.OnExternalCommand(QStringLiteral("CBx1"), 255, 0, 0, 0);
  m.OnExternalCommand(QStringLiteral("CP"), 255, 0, 0, 0);
  // Release all (1032), then press cue 0 of page 0 (1034: page in LParam, cell in WParam).
  PostMainMessage(1032, 0, 0);
  PostMainMessage(1034, 0, 0);
  desk.ProcessEvents(50);
  desk.Tick(4);
  EXPECT_EQ(desk.Channel(0, 6), 0);
  EXPECT_EQ(desk.Channel(0, 5), 77);
  PostMainMessage(1035, 0, 0);
  desk.ProcessEvents(50);
  desk.Tick(3);
  EXPECT_EQ(desk.Channel(0, 5), 0);
  // The page code selects the second page.
  m.OnExternalCommand(QStringLiteral("CP01"), 255, 0, 99, 0);
  EXPECT_EQ(m.frmCues->GetSelectedPageIndex(), 1);
  EXPECT_EQ(m.frmCues->lbPage->text(), QStringLiteral("2"));
}

TEST(CuesDesk, EditOnACellOpensTheEditorOnItAndTheShowSavesTheEdit) {
  TDeskHarness desk;
  desk.OpenShowXml(CuesShow(), QStringLiteral("cues.show"));
  TfrmMain &m = desk.Main();
  m.frmCues->show();
  TExtraFunction *cue = m.CuesExtraFunctionController->GetExtraFunction(0, 1);
  TExtraFunction *edited = nullptr;
  whenShown<TfrmExtraFunctionEditor>([&](TfrmExtraFunctionEditor *e) {
    edited = e->ExtraFunction();
    e->edQuickMacroName->setText(QStringLiteral("Renamed"));
    e->accept();
  });
  m.frmCues->PopupCellMenu(1);
  m.frmCues->popUpExtraFunction->hide();
  m.frmCues->mnuEditExtraFunction->trigger();
  EXPECT_EQ(edited, cue);
  EXPECT_EQ(cue->FName, QStringLiteral("Renamed"));
  EXPECT_EQ(m.frmCues->wButtonContainer->GetButtons(1, 0)->FCaption, QStringLiteral("Renamed"));
  EXPECT_TRUE(m.wModified());
  ASSERT_TRUE(desk.Save());
  EXPECT_TRUE(DeskSection(DeskReadFile(desk.Path(QStringLiteral("shows/cues.show"))), "extraFunctionsCues")
                  .contains("name=\"Renamed\""));
}

TEST(CuesDesk, ANewShowGivesOneFourByFourPageAndTheScenesMenuAddsToTheWindow) {
  TDeskHarness desk;
  desk.OpenShowXml(CuesShow());
  TfrmMain &m = desk.Main();
  ASSERT_TRUE(desk.NewShow());
  EXPECT_EQ(m.frmCues->lstPages->count(), 1);
  EXPECT_EQ(m.frmCues->wButtonContainer->Cols(), 4);
  EXPECT_EQ(m.frmCues->wButtonContainer->Rows(), 4);
  ASSERT_TRUE(m.AddSceneToCues);
  EXPECT_TRUE(m.AddSceneToCues(0, 0));
  EXPECT_TRUE(m.frmCues->isVisible());
  EXPECT_EQ(m.CuesExtraFunctionController->GetExtraFunction(0, 0)->FFunctionType, tefExecuteScene);
}

TEST(CuesDesk, TheConfigurationKeepsTheWindowAndItsPageList) {
  TDeskHarness desk;
  TfrmMain &m = desk.Main();
  EXPECT_TRUE(m.frmCues->btPages->isChecked());
  m.frmCues->show();
  m.frmCues->btPages->click();
  EXPECT_FALSE(m.frmCues->pnlLeft->isVisible());
  desk.Close();
  const QByteArray config = DeskReadFile(desk.Path(QStringLiteral("config_show.xml")));
  EXPECT_TRUE(config.contains("windowCuesvisible=\"true\"")) << config.toStdString();
  EXPECT_TRUE(config.contains("cuesshowpagelist=\"false\"")) << config.toStdString();
  desk.Restart();
  EXPECT_TRUE(desk.Main().frmCues->isVisible());
  EXPECT_FALSE(desk.Main().frmCues->btPages->isChecked());
}
