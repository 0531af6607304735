// The shipped show template through New: the template window offers it, the new show carries
// its hint, and the patch window guides through three steps that frame their controls; ticking
// "Don't show this message/window again" drops the hint from the saved show.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QTest>

#include <set>

#include "common/DeskHarness.h"
#include "common/ModalDialogs.h"
#include "engine/ShowDefinition.h"
#include "engine/ShowFile.h"
#include "mainwindow/frMain.h"
#include "mainwindow/frNewShowModel.h"
#include "model/DMXPublicGui.h"
#include "setup/frShowSetUp.h"
#include "ui/language.h"
#include "ui/sButton.h"
#include "ui/sCheckBox.h"

namespace {

// Maps each highlight shape found anywhere below the window to the object name of the control it
// frames. Being a set, the result ignores the order of the shapes and a control framed twice, and
// comparing it whole also catches a frame that should not be there.
std::set<QString> showTemplateFramed(const TfrmShowSetUp &window) {
  std::set<QString> names;
  for (const THighlightShape *shape : window.findChildren<THighlightShape *>())
    names.insert(shape->owner()->objectName());
  return names;
}

} // namespace

TEST(DeskShowTemplates, TheShippedTemplateOpensWithTheHintPanelAndTheTickedBoxDropsTheHint) {
  QString config = QuietDeskConfig();
  // QString::replace leaves the text unchanged when it finds no match, so the attribute must be
  // spelled exactly as QuietDeskConfig() writes it.
  config.replace(QLatin1String("showmodelwindowonnewshow=\"false\""), QLatin1String("showmodelwindowonnewshow=\"true\""));
  TDeskHarness desk(TDeskOptions{config, {}, {}});
  // The program folder gets the shipped templates; they are listed when the program starts.
  const QDir shipped(QStringLiteral(VELTRANO_TEST_DATA "/../../data/templates"));
  // QFile::copy does not create folders, so the target folder has to exist first.
  ASSERT_TRUE(QDir().mkpath(desk.Path(QStringLiteral("templates"))));
  for (const QString &f : shipped.entryList(QDir::Files))
    ASSERT_TRUE(QFile::copy(shipped.filePath(f), desk.Path(QStringLiteral("templates/") + f))) << f.toStdString();
  desk.Restart();
  TfrmMain &main = desk.Main();
  main.show();
  // The main form made the one list at start-up: the chooser and the patch window's hint read it,
  // so a template file removed afterwards changes neither.
  ASSERT_TRUE(QFile::remove(desk.Path(QStringLiteral("templates/club.info"))));

  QStringList offered;
  // Both window handlers are registered before NewShow() below opens the windows. They only fill
  // locals captured by reference, which are checked once NewShow() has returned.
  whenShown<TfrmNewShowModel>([&](TfrmNewShowModel *w) {
    for (int i = 0; i < w->lstModels->count(); ++i)
      offered << w->lstModels->item(i)->text();
    // Clicks near the left edge, on the indicator: a radio button reacts only over its indicator
    // and label, so the centre of a wide one could miss.
    QTest::mouseClick(w->rbModel, Qt::LeftButton, {}, QPoint(6, w->rbModel->height() / 2));
    w->lstModels->setCurrentRow(0);
    // Selecting a row from code sends no click signal, so the click handler is called by hand.
    w->lstModelsClick();
    QTest::mouseClick(w->btOk, Qt::LeftButton, {}, w->btOk->rect().center());
  });
  struct TStep {
    QString detail;
    bool prior, next;
    std::set<QString> framed;
  };
  std::vector<TStep> steps;
  bool panelShown = false;
  whenShown<TfrmShowSetUp>([&](TfrmShowSetUp *window) {
    panelShown = window->pnlModelHint->isVisible();
    for (int i = 0; i < 3; ++i) {
      // Each step is recorded before Next is clicked. The third pass finds Next disabled and stays
      // there; were it disabled too early, the same step would be recorded twice and the text
      // checks would fail.
      steps.push_back({window->lbHintDetail->text(), window->btModelHintPrior->isEnabled(),
                       window->btModelHintNext->isEnabled(), showTemplateFramed(*window)});
      if (window->btModelHintNext->isEnabled())
        QTest::mouseClick(window->btModelHintNext, Qt::LeftButton, {}, window->btModelHintNext->rect().center());
    }
    window->ckDontShowMeOnNextTime->setChecked(true);
    window->btOk->click();
  });
  ASSERT_TRUE(desk.NewShow());
  EXPECT_EQ(offered, QStringList{QStringLiteral("Club")});
  EXPECT_TRUE(desk.Messages.errors.isEmpty()) << desk.Messages.errors.join(u'\n').toStdString();
  EXPECT_EQ(main.ShowFile->Values.ModelHint.toStdString(), "club");
  EXPECT_TRUE(panelShown);
  // Guards the indexing below: steps stays empty if the patch window never opened.
  ASSERT_EQ(steps.size(), 3u);
  EXPECT_EQ(steps[0].detail, lShowModelHint1);
  EXPECT_EQ(steps[1].detail, lShowModelHint2);
  EXPECT_EQ(steps[2].detail, lShowModelHint3);
  EXPECT_EQ((std::vector<bool>{steps[0].prior, steps[1].prior, steps[2].prior}), (std::vector<bool>{false, true, true}));
  EXPECT_EQ((std::vector<bool>{steps[0].next, steps[1].next, steps[2].next}), (std::vector<bool>{true, true, false}));
  EXPECT_EQ(steps[0].framed, (std::set<QString>{"btImportFixturesShow", "btImportFixture", "btImportFixtureWEB",
                                                "btNewFixture", "btNewFixtureLocateChannel"}));
  EXPECT_EQ(steps[1].framed, (std::set<QString>{"cbGroup"}));
  EXPECT_EQ(steps[2].framed, (std::set<QString>{"btMovingPosition", "cbPair"}));

  // The live hint is cleared although ShowFile->Values still holds "club", as checked above.
  EXPECT_TRUE(wpModelHint.isEmpty());
  const QString file = desk.Path(QStringLiteral("shows/club.show"));
  ASSERT_TRUE(desk.SaveAs(file));
  EXPECT_FALSE(DeskReadFile(file).contains("modelhint=\"club\"")) << DeskReadFile(file).toStdString();
}

TEST(DeskShowTemplates, AHintNamingNoTemplateIsDroppedWhenThePatchWindowOpens) {
  TDeskHarness desk;
  desk.OpenShowXml(DeskShowXml(QStringLiteral("<devices/>"), QStringLiteral("modelhint=\"gone\"")));
  // Proves the hint was loaded, so that finding it empty at the end means opening the window
  // dropped it.
  ASSERT_EQ(wpModelHint, QStringLiteral("gone"));
  // Starts as true so that the check below also fails if the window never appears and the handler
  // never runs.
  bool panelShown = true;
  whenShown<TfrmShowSetUp>([&](TfrmShowSetUp *window) {
    panelShown = window->pnlModelHint->isVisible();
    window->btOk->click();
  });
  desk.Main().findChild<QAbstractButton *>(QStringLiteral("btShow"))->click();
  EXPECT_FALSE(panelShown);
  EXPECT_TRUE(wpModelHint.isEmpty());
}
