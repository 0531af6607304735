// The report's options dialog: OK only with a page ticked, project and author kept for the info
// box (25 characters at most), and a report that cannot be written saying so.
#include "vis3d/editor/fr3dLocationExportPDF.h"

#include "StageReportTestUtil.h"
#include "common/ModalDialogs.h"
#include "common/QStringPrinter.h"
#include "engine/ShowDefinition.h"
#include "platform/MessageHooks.h"
#include "ui/sButton.h"
#include "ui/sCheckBox.h"
#include "ui/sEdit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Drives the report's options dialog and its fixture export with real clicks and real files.
// Project and author are program-wide values that the dialog reads when it is built and writes on
// OK, so the fixture saves them before each test and puts them back after.
struct ExportPdfDialog : ::testing::Test {
  void SetUp() override {
    StageReportEnglishTexts();
    savedProject = wpProject;
    savedAuthor = wpAuthor;
  }
  void TearDown() override {
    wpProject = savedProject;
    wpAuthor = savedAuthor;
  }
  QString savedProject, savedAuthor;
};

TEST_F(ExportPdfDialog, OkNeedsAPageAndKeepsProjectAndAuthor) {
  wpProject = QStringLiteral("Summer tour");
  // Longer than the limit, so the cut from 40 to 25 characters shows both in the field and, after
  // OK, in the kept value.
  wpAuthor = QString(40, u'a');
  Tfrm3dLocationExportPDF dialog;
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Export project as PDF"));
  EXPECT_EQ(dialog.edProject->text(), QStringLiteral("Summer tour"));
  EXPECT_EQ(dialog.edAuthor->text().size(), 25) << "at most 25 characters";
  // Layers 1 and 2 and every page with its info box start ticked.
  const bool layers[] = {true, true, false, false, false};
  for (size_t i = 0; i < dialog.ckLayer.size(); ++i)
    EXPECT_EQ(dialog.ckLayer[i]->isChecked(), layers[i]) << i;
  for (size_t i = 0; i < dialog.ckPage.size(); ++i) {
    EXPECT_TRUE(dialog.ckPage[i]->isChecked());
    EXPECT_TRUE(dialog.ckInfoPage[i]->isChecked());
  }
  EXPECT_EQ(dialog.ckLayer[0]->text(), QStringLiteral("1 - Fixtures"));
  EXPECT_TRUE(dialog.btOK->isEnabled());

  dialog.show();
  // Clicks near the left edge, where the box itself is drawn, because the middle of a wide check
  // box can lie beyond its text.
  for (TsCheckBox *page : dialog.ckPage)
    QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(8, page->height() / 2));
  EXPECT_FALSE(dialog.btOK->isEnabled()) << "no page ticked";
  // One ticked page is enough to bring OK back.
  QTest::mouseClick(dialog.ckPage[2], Qt::LeftButton, {}, QPoint(8, dialog.ckPage[2]->height() / 2));
  EXPECT_TRUE(dialog.btOK->isEnabled());

  dialog.edProject->setText(QStringLiteral("Winter"));
  QTest::mouseClick(dialog.btOK, Qt::LeftButton, {}, dialog.btOK->rect().center());
  EXPECT_EQ(wpProject, QStringLiteral("Winter"));
  EXPECT_EQ(wpAuthor, QString(25, u'a'));
}

TEST_F(ExportPdfDialog, AFixtureReportThatCannotBeWrittenSaysSo) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("patch.pdf"));
  TDevices devices;
  AddStageReportFixture(devices, QStringLiteral("Par"), 1, ftDimmer);
  TScopedMessageCapture messages;
  Tfrm3dLocationExportPDF dialog;
  ASSERT_TRUE(dialog.ExportFixtures(devices, nullptr, file));
  EXPECT_TRUE(messages.errors.isEmpty());
  // Read in a lambda so that the file is closed again at once. If it cannot be opened the result
  // is empty, and the header check fails.
  const QByteArray first = [&file] {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }();
  EXPECT_TRUE(first.startsWith("%PDF-"));

  // Where a folder of that name stands, no file can be put.
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("taken.pdf")));
  EXPECT_FALSE(dialog.ExportFixtures(devices, nullptr, dir.filePath(QStringLiteral("taken.pdf"))));
  // The capture covers both exports, so exactly one message means that the first one reported
  // nothing.
  EXPECT_EQ(messages.errors, QStringList{QStringLiteral("Error saving the file.")});
  // The failed export must leave the folder standing and not replace it.
  EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("taken.pdf"))).isDir());
}

} // namespace
