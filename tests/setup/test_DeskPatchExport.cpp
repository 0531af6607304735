// Exporting a fixture from the patch window: the typed name gets ".fixture" unless it has an
// extension, the file holds "devices" with the fixture's "device" node, markup in names is
// written as text, and a file that cannot be written says so.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include "PatchTestUtil.h"
#include "common/ChildProcesses.h"
#include "common/DeskHarness.h"
#include "common/ModalDialogs.h"
#include "mainwindow/frMain.h"
#include "model/XMLUtil.h"
#include "model/classDevice.h"
#include "model/classDevices.h"
#include "platform/WinColor.h"
#include "scenes/classHTMLExport.h"
#include "setup/PatchExport.h"
#include "vis3d/editor/PatchReportHTML.h"
#include "setup/frShowSetUp.h"
#include "vis3d/StageReportTestUtil.h"
#include "vis3d/editor/fr3dLocationExportPDF.h"
#include "ui/language1.h"
#include "ui/sButton.h"
#include "ui/sCheckBox.h"

namespace {

// Once parsed, the manufacturer holds an ampersand and a bold tag as plain characters, so each
// export has to escape them again. The fixture starts at channel 5, which the import checks later.
const char *const PATCH_EXPORT_SHOW =
    "<devices>"
    "<device name=\"Spot_1\" manufacturer=\"A &amp; &lt;b&gt;B\" model=\"M\" StartChannel=\"5\" "
    "ChannelCount=\"2\" DimmerAvailable=\"True\" DimmerChannel=\"1\" WizardGroup=\"3\"/>"
    "</devices>";

// Types the name into the save dialog and presses Save.
void exportTypeFileName(QFileDialog *files, const QString &path) {
  // These are the object names inside Qt's own file dialog, so the helper needs that dialog and
  // not the platform's native one.
  auto *name = files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
  auto *box = files->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
  ASSERT_TRUE(name && box);
  // The accepting button is Save or Open depending on the dialog's mode, and button() returns null
  // for one the box does not have.
  QAbstractButton *save = box->button(QDialogButtonBox::Save) ? box->button(QDialogButtonBox::Save)
                                                               : box->button(QDialogButtonBox::Open);
  ASSERT_NE(save, nullptr);
  name->setText(path);
  QTest::mouseClick(save, Qt::LeftButton, {}, save->rect().center());
}

// Opens the patch window, focuses the fixture's row and exports it under the typed name.
void exportFromPatchWindow(TDeskHarness &desk, const QString &typed, bool &enabledWithRow) {
  whenShown<TfrmShowSetUp>([&](TfrmShowSetUp *window) {
    SelectPatchRows(*window, {QStringLiteral("Spot_1")});
    // Written only when the patch window really opens, so callers start with false and a window
    // that never came up fails their check.
    enabledWithRow = window->btExportFixture->isEnabled();
    // The file dialog's handler is armed before the export button is clicked, since the dialog is
    // served during that click. OK on the patch window comes last and lets the outer click on
    // btShow return, after which the file can be read.
    whenShown<QFileDialog>([typed](QFileDialog *files) { exportTypeFileName(files, typed); });
    ClickPatchButton(window->btExportFixture);
    window->btOk->click();
  });
  desk.Main().findChild<QAbstractButton *>(QStringLiteral("btShow"))->click();
}

// Builds the text an exported file should have: the live fixture's own node under a devices root,
// turned into text without going through the export. Comparing with it separates faults in the
// export from the way a device describes itself.
QByteArray exportDeviceNodeText(const TDevice &device) {
  const TXMLDocument doc = GetNewXMLDocument();
  device.getXML(AddChild(doc->root(), "devices"));
  return KorvaneXMLText(doc);
}

} // namespace

// An extension counts only in the last part of the path: the dot in the folder x.d does not stop
// spot from getting its ending, while spot.xml is kept as typed.
TEST(PatchExport, TypedNamesGetTheFixtureExtensionOnlyWithoutOne) {
  const struct {
    const char *typed, *written;
  } cases[] = {
      {"/x/spot", "/x/spot.fixture"},
      {"/x/spot.fixture", "/x/spot.fixture"},
      {"/x/spot.xml", "/x/spot.xml"},
      {"/x.d/spot", "/x.d/spot.fixture"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(ExportFixtureFileName(QString::fromLatin1(c.typed)), QString::fromLatin1(c.written)) << c.typed;
}

TEST(PatchExportDesk, AnExportedFixtureImportsBackToTheSameDeviceNode) {
  TDeskHarness desk;
  desk.OpenShowXml(DeskShowXml(QString::fromLatin1(PATCH_EXPORT_SHOW)));
  // Typed without an extension, so the file is expected under the name with .fixture added and the
  // naming rule is tested through the real dialog too.
  const QString typed = desk.Path(QStringLiteral("spot"));
  bool enabled = false;
  exportFromPatchWindow(desk, typed, enabled);
  EXPECT_TRUE(enabled);
  const QString file = typed + QStringLiteral(".fixture");
  ASSERT_TRUE(QFile::exists(file));
  const QByteArray text = DeskReadFile(file);
  // Fixture names are kept to safe characters; manufacturers come from others' files.
  EXPECT_TRUE(text.contains("manufacturer=\"A &amp; &lt;b>B\"")) << text.toStdString();
  // In the fixture file the ampersand and the less-than sign are escaped while the greater-than
  // sign stays as it is, which XML allows in an attribute value. The text therefore differs from
  // the show's spelling but means the same.
  EXPECT_FALSE(text.contains("<b>"));

  // The file is the fixture's own node under "devices", byte for byte, and the import finds it.
  const TDevice &spot = *desk.Main().Devices->GetDevice(QStringLiteral("Spot_1"));
  // Both sides become std::string so that a mismatch is printed as readable text. The comparison
  // is exact, so spacing and attribute order count too.
  EXPECT_EQ(QString::fromUtf8(text).toStdString(), QString::fromUtf8(exportDeviceNodeText(spot)).toStdString());
  const TXMLDocument doc = GetNewXMLDocument();
  ReadKorvaneXMLFile(doc, file);
  EXPECT_EQ(NodeName(DocumentElement(doc)), QStringLiteral("devices"));
  TDevice back;
  // The node is loaded into a fresh fixture outside the desk, so the values checked next can only
  // come from the file. The manufacturer must be back to its unescaped form.
  back.Define(QStringLiteral("Spot_1"), FindNode(DocumentElement(doc), "device"), false);
  EXPECT_EQ(back.Manufacturer, QStringLiteral("A & <b>B"));
  EXPECT_EQ(back.StartChannel, 5);
  EXPECT_TRUE(desk.Messages.errors.isEmpty()) << desk.Messages.errors.join('\n').toStdString();

  // The part that starts another program stands last, so the checks above have already run when it
  // is skipped.
  SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN();
  // Where xmllint is not installed the test still passes on its own checks. With --noout it prints
  // no document and returns 0 for a well-formed file.
  if (const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint")); !xmllint.isEmpty()) {
    EXPECT_EQ(RunToEnd(xmllint, {QStringLiteral("--noout"), file}), 0);
  }
}

TEST(PatchExport, AFileThatCannotBeWrittenIsReportedAndLeavesNothing) {
  TDeskHarness desk;
  desk.OpenShowXml(DeskShowXml(QString::fromLatin1(PATCH_EXPORT_SHOW)));
  // A path below a plain file cannot be created, whoever runs the test.
  const QString blocker = desk.Path(QStringLiteral("plain"));
  // The plain file takes the place of a folder in the target path. Removing write permission would
  // not do, since a privileged user could still write.
  WritePatchTestFile(blocker, "x");
  QString error;
  const TDevice *spot = desk.Main().Devices->GetDevice(QStringLiteral("Spot_1"));
  QStringList names;
  // The names are collected only to explain a failed lookup, so they have to be gathered before
  // the ASSERT that prints them.
  for (int i = 0; i < desk.Main().Devices->Count(); ++i)
    names << desk.Main().Devices->Get(i)->DeviceName;
  ASSERT_NE(spot, nullptr) << names.join(u'|').toStdString();
  // The writer is called directly, without the window or a file dialog, so the failure is seen in
  // its return value and in the text it puts into error. The blocking file must keep its one byte.
  EXPECT_FALSE(WriteFixtureFile(*spot, blocker + QStringLiteral("/spot.fixture"), error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(DeskReadFile(blocker), QByteArray("x"));
}

namespace {

// The cells of the report's rows after the header, one list per row.
QList<QStringList> patchReportRows(const QByteArray &html) {
  // Cuts the report at its row and cell tags, dropping what stands before the first of each. Cells
  // are split at the opening of the tag without its closing bracket, so one with a bgcolor
  // attribute is found too; the text is then what lies between that bracket and the end tag.
  // Entities stay as written, so callers see the escaping.
  QList<QStringList> rows;
  const QString text = QString::fromUtf8(html);
  for (const QString &row : text.split(QStringLiteral("<tr>")).mid(1)) {
    QStringList cells;
    for (const QString &cell : row.split(QStringLiteral("<td")).mid(1))
      cells << cell.section(u'>', 1).section(QStringLiteral("</td"), 0, 0);
    rows << cells;
  }
  return rows;
}

} // namespace

TEST(PatchExport, TheHtmlReportListsRealFixturesWithEveryCellEscaped) {
  auto devices = PatchTestDevices();
  // Start channel 515 lies in the second universe: (515 - 1) / 512 gives universe 1, counted from
  // 0, and the remainder 2 gives channel 3. These are the values expected in the row below.
  TDevice *pack = AddPatchTestFixture(*devices, QStringLiteral("Pack <b>"), 515, 6, ftDimmer);
  pack->Manufacturer = QStringLiteral("A & B");
  TDevice *warm = AddPatchTestFixture(*devices, QStringLiteral("Warm"), 1, 1, ftLED1Round);
  // This colour has a light source name in the report, while 1, 2, 3 further down has none. The
  // two fixtures cover a named and an unnamed colour.
  warm->Color3d = RGBColor(255, 241, 224);
  warm->WizardGroup = 2;
  TDevice *odd = AddPatchTestFixture(*devices, QStringLiteral("Odd"), 2, 1, ftLED1Rect);
  odd->Color3d = RGBColor(1, 2, 3);
  AddPatchTestFixture(*devices, QStringLiteral("Flash"), 3, 1, ftStrobe);
  AddPatchTestFixture(*devices, QStringLiteral("Truss"), 4, 1, ftDimmer)->OnlyFor3D = true;

  THTMLExport report;
  report.StartFile(QStringLiteral("patch.show"));
  ExportPatchHTMLTable(report, *devices, nullptr);
  const QList<QStringList> rows = patchReportRows(report.Text());
  // An ASSERT, because the checks that follow index rows 1 to 4. The rows come in the order in
  // which the fixtures were added.
  ASSERT_EQ(rows.size(), 5) << "header, and four fixtures without the generator and the 3D-only one";
  EXPECT_EQ(rows[0], (QStringList{"Name", "Manufacturer/Model", "Universe", "Channel", "Group", "Fixture type",
                                  "Lumens", "Angle", "Color"}));
  EXPECT_EQ(rows[1].mid(0, 5), (QStringList{"Pack &lt;b&gt;", "A &amp; B/Model Pack &lt;b&gt;", "1", "3", "No group"}));
  EXPECT_EQ(rows[1].mid(6), (QStringList{" ", " ", " "})) << "a dimmer pack has no light data";
  // The fixture's wizard group is 2, but the report shows 3: unnamed groups are numbered from 1
  // there. Pack, which was given none, reads No group.
  EXPECT_EQ(rows[2][4], QStringLiteral("3"));
  EXPECT_EQ(rows[2][8], QStringLiteral("Halogen (3200K)"));
  // The row helper drops the attributes of a cell, so the background is looked for in the raw
  // report. 255, 241, 224 is FFF1E0 in hexadecimal.
  EXPECT_TRUE(report.Text().contains("<td bgcolor=\"#FFF1E0\">Halogen (3200K)</td>"));
  EXPECT_EQ(rows[3][8], QString()) << "a colour no light source has: coloured, without a name";
  EXPECT_TRUE(report.Text().contains("<td bgcolor=\"#010203\"></td>"));
  EXPECT_EQ(rows[4][8], QString()) << "a strobe: an empty cell";
  // The name with the tag appears in two cells, as name and inside the model, and the raw tag may
  // be in neither.
  EXPECT_FALSE(report.Text().contains("<b>"));

  // Only 3D-only fixtures: the header row alone.
  auto only3D = PatchTestDevices();
  AddPatchTestFixture(*only3D, QStringLiteral("Truss"), 4, 1, ftDimmer)->OnlyFor3D = true;
  THTMLExport empty;
  empty.StartFile(QStringLiteral("patch.show"));
  ExportPatchHTMLTable(empty, *only3D, nullptr);
  EXPECT_EQ(patchReportRows(empty.Text()).size(), 1);
}

TEST(PatchExportDesk, TheExportMenuWritesTheHtmlReportBesideTheEnabledPdfItem) {
  TDeskHarness desk;
  desk.OpenShowXml(DeskShowXml(QString::fromLatin1(PATCH_EXPORT_SHOW)));
  const QString typed = desk.Path(QStringLiteral("patch"));
  bool pdfEnabled = false;
  whenShown<TfrmShowSetUp>([&](TfrmShowSetUp *window) {
    // The menu stays open after this click returns, unlike the dialogs, so it can be looked up and
    // used in the next lines without a handler.
    ClickPatchButton(window->btExport);
    auto *menu = window->findChild<QMenu *>(QStringLiteral("mnuExport"));
    ASSERT_NE(menu, nullptr);
    QAction *pdf = window->findChild<QAction *>(QStringLiteral("mnuExportAsPDF"));
    QAction *html = window->findChild<QAction *>(QStringLiteral("mnuExportAsHTML"));
    ASSERT_TRUE(pdf && html);
    pdfEnabled = pdf->isEnabled();
    whenShown<QFileDialog>([typed](QFileDialog *files) { exportTypeFileName(files, typed); });
    // The item is clicked at its place in the open menu, as an operator would do it. The save
    // dialog opens from this click, so its handler is already armed.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(html).center());
    window->btOk->click();
  });
  desk.Main().findChild<QAbstractButton *>(QStringLiteral("btShow"))->click();
  EXPECT_TRUE(pdfEnabled);
  const QString file = typed + QStringLiteral(".html");
  const QByteArray html = DeskReadFile(file);
  EXPECT_TRUE(html.contains("<td>Spot_1</td>")) << html.toStdString();
  // The HTML report escapes the greater-than sign as well, which the fixture file does not, and
  // joins manufacturer and model with a slash.
  EXPECT_TRUE(html.contains("<td>A &amp; &lt;b&gt;B/M</td>"));
  EXPECT_FALSE(html.contains("<b>"));
  SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN();
  if (const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint")); !xmllint.isEmpty()) {
    EXPECT_EQ(RunToEnd(xmllint, {QStringLiteral("--html"), QStringLiteral("--noout"), file}), 0);
  }
}

namespace {

// The start channels fall into three universes: 5 is universe 0 channel 5, 523 is universe 1
// channel 11 (522 = 512 + 10), and 1030 is universe 2 channel 6 (1029 = 2 * 512 + 5).
const char *const PATCH_PDF_SHOW =
    "<devices>"
    "<device name=\"Spot_1\" manufacturer=\"Maker\" model=\"S\" StartChannel=\"5\" ChannelCount=\"1\"/>"
    "<device name=\"Wash_2\" manufacturer=\"Maker\" model=\"W\" StartChannel=\"523\" ChannelCount=\"1\"/>"
    "<device name=\"Par_3\" manufacturer=\"Maker\" model=\"P\" StartChannel=\"1030\" ChannelCount=\"1\"/>"
    "</devices>";

} // namespace

TEST(PatchExportDesk, ThePdfItemWritesTheFixtureListReport) {
  TDeskHarness desk;
  desk.OpenShowXml(DeskShowXml(QString::fromLatin1(PATCH_PDF_SHOW)));
  const QString typed = desk.Path(QStringLiteral("patch"));
  bool onlyFixtureOptions = false;
  whenShown<TfrmShowSetUp>([&](TfrmShowSetUp *window) {
    ClickPatchButton(window->btExport);
    auto *menu = window->findChild<QMenu *>(QStringLiteral("mnuExport"));
    QAction *pdf = window->findChild<QAction *>(QStringLiteral("mnuExportAsPDF"));
    ASSERT_TRUE(menu && pdf);
    // One more dialog stands between menu and file than for HTML: the options come first, and
    // their OK opens the save dialog. The visible controls are read before that OK, while the
    // options are still on screen.
    whenShown<Tfrm3dLocationExportPDF>([&](Tfrm3dLocationExportPDF *options) {
      // The fixture list alone: no page or layer choices, only the info box.
      onlyFixtureOptions = options->ckInfoBoxSimple->isVisible() && !options->ckPage[0]->isVisible() &&
                           !options->ckLayer[0]->isVisible() && options->btOK->isEnabled();
      whenShown<QFileDialog>([typed](QFileDialog *files) { exportTypeFileName(files, typed); });
      QTest::mouseClick(options->btOK, Qt::LeftButton, {}, options->btOK->rect().center());
    });
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(pdf).center());
    window->btOk->click();
  });
  desk.Main().findChild<QAbstractButton *>(QStringLiteral("btShow"))->click();
  EXPECT_TRUE(onlyFixtureOptions);
  const QString file = typed + QStringLiteral(".pdf");
  ASSERT_TRUE(QFile::exists(file));
  EXPECT_TRUE(desk.Messages.errors.isEmpty()) << desk.Messages.errors.join('\n').toStdString();
  SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN();
  // The checks on the file's existence and on error messages have run by now. Without the tools
  // the test is reported as skipped, not as passed.
  if (!StageReportPeersPresent())
    GTEST_SKIP() << "poppler-utils and qpdf are not installed";
  EXPECT_EQ(StageReportPdfInfo(file).pages, 1);
  EXPECT_TRUE(StageReportQpdfCheck(file));
  // In these patterns the dot does not match a line break, so the wildcard after the name cannot
  // run on into another fixture's row. The spaces around the numbers keep channel 5 from being
  // found inside 15 or 50.
  const QString text = StageReportPdfText(file);
  // Name, universe (from 0) and channel of each fixture, on one line.
  for (const char *row : {"Spot_1\\s.*\\s0\\s+5\\s", "Wash_2\\s.*\\s1\\s+11\\s", "Par_3\\s.*\\s2\\s+6\\s"})
    EXPECT_TRUE(text.contains(QRegularExpression(QString::fromLatin1(row)))) << row << "\n" << text.toStdString();
}
