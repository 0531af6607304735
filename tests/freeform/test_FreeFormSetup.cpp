// The panel set-up dialog: active boxes, names, the one kiosk panel, and its menu item on the
// real main window.
#include <gtest/gtest.h>
#include "FreeFormTestUtil.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QtTest/QTest>

#include "common/DeskHarness.h"
#include "engine/ShowDefinition.h"
#include "engine/ShowFile.h"
#include "freeform/frFreeForm.h"
#include "freeform/frFreeFormSetup.h"
#include "mainwindow/frMain.h"

namespace {

QString Section(int i, bool active, const QString &name) {
  return QStringLiteral("<freeForm%1 freeFormName=\"%2\" freeFormActive=\"%3\"><controls/></freeForm%1>")
      .arg(i)
      .arg(name, active ? QStringLiteral("true") : QStringLiteral("false"));
}

// Runs the menu item with the dialog driven by act; returns what the dialog showed on opening.
void runSetup(TDeskHarness &desk, const std::function<int(TfrmFreeFormSetup &)> &act) {
  TfrmFreeFormSetup::RunModal = act;
  desk.Main().findChild<QAction *>(QStringLiteral("mnuFreeFormEditor"))->trigger();
  TfrmFreeFormSetup::RunModal = nullptr;
}

}  // namespace

TEST(FreeFormSetup, NamesActivationAndTheKioskPanel) {
  TDeskHarness desk;
  desk.OpenShowXml(DeskShowXml(Section(0, true, QStringLiteral("Stage")) + Section(2, false, QString()) +
                                   Section(5, true, QStringLiteral("Bar")),
                               QStringLiteral("freeFormKiosk=\"2\" windowfreeformvisible0=\"true\"")));
  ASSERT_FALSE(desk.Main().ShowFile->Modified);
  bool kioskShownDisabled = false;
  runSetup(desk, [&](TfrmFreeFormSetup &d) {
    // The kiosk index points at an inactive panel: ticked but disabled.
    kioskShownDisabled = d.ckKiosk[2]->isChecked() && !d.ckKiosk[2]->isEnabled() && !d.edName[2]->isEnabled();
    EXPECT_EQ(d.edName[0]->text(), QStringLiteral("Stage"));
    d.ck[3]->click();  // activate panel 4
    d.edName[3]->setText(QStringLiteral("Caf\u00e9 1/2 (A)"));
    d.ck[5]->click();  // deactivate panel 6
    EXPECT_FALSE(d.ckKiosk[5]->isEnabled());
    // Kiosk boxes: 3 then 1 leaves only 1; the name box keeps 20 characters.
    d.ckKiosk[3]->click();
    d.ckKiosk[0]->click();
    EXPECT_FALSE(d.ckKiosk[3]->isChecked());
    EXPECT_FALSE(d.ckKiosk[2]->isChecked());
    EXPECT_TRUE(d.ckKiosk[0]->isChecked());
    d.edName[7]->setText(QString(30, QLatin1Char('x')));
    EXPECT_EQ(d.edName[7]->text().size(), 20);
    return int(QDialog::Accepted);
  });
  EXPECT_TRUE(kioskShownDisabled);
  EXPECT_TRUE(desk.Main().ShowFile->Modified);
  EXPECT_EQ(wpFreeFormKiosk, 0);
  EXPECT_TRUE(DeskFreeForm(desk, 3).FreeFormActive());
  EXPECT_EQ(DeskFreeForm(desk, 3).FreeFormName(), QStringLiteral("Caf_ 1_2 (A)"));
  EXPECT_TRUE(DeskFreeForm(desk, 3).isVisible());  // newly activated: shown
  EXPECT_FALSE(DeskFreeForm(desk, 5).FreeFormActive());
  EXPECT_FALSE(DeskFreeForm(desk, 5).isVisible());
  auto *item4 = desk.Main().findChild<QAction *>(QStringLiteral("mnuFreeForm4"));
  EXPECT_TRUE(item4->isVisible());
  EXPECT_EQ(item4->text(), QStringLiteral("Caf_ 1_2 (A)"));

  // Clicking the ticked kiosk box clears it: OK stores no kiosk panel. Cancel changes nothing.
  runSetup(desk, [](TfrmFreeFormSetup &d) {
    d.ckKiosk[0]->click();
    d.edName[0]->setText(QStringLiteral("Gone"));
    return int(QDialog::Rejected);
  });
  EXPECT_EQ(wpFreeFormKiosk, 0);
  EXPECT_EQ(DeskFreeForm(desk, 0).FreeFormName(), QStringLiteral("Stage"));
  runSetup(desk, [](TfrmFreeFormSetup &d) {
    d.ck[0]->click();  // the kiosk panel made inactive
    EXPECT_FALSE(d.ckKiosk[0]->isChecked());
    return int(QDialog::Accepted);
  });
  EXPECT_EQ(wpFreeFormKiosk, -1);
  EXPECT_FALSE(DeskFreeForm(desk, 0).isVisible());
}
