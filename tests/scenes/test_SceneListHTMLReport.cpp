// The HTML report of scene lists: the writer's file name, colours and embedded pictures, the
// report's rows as written for the show's lists (through the real main window's objects), the
// window's "Export HTML" menu, and the page checked by the peers that read it (tidy, xmllint,
// base64 with ImageMagick's identify, headless Chromium).
#include <gtest/gtest.h>

#include "SceneListEditTestUtil.h"
#include "common/ChildProcesses.h"
#include "engine/ShowDefinition.h"
#include "mainwindow/frMain.h"
#include "model/DMXPublic.h"
#include "scenes/SceneListHTMLReport.h"
#include "scenes/classHTMLExport.h"
#include "scenes/classSceneListConfig.h"
#include "ui/DMXUtils.h"
#include "ui/sDialogs.h"
#include "ui/sSpeedButton.h"

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <set>

using namespace scene_list_edit;

namespace {

// Every embedded picture of a report, as the BMP file its Base64 data decodes to.
std::vector<QByteArray> ReportPictures(const QByteArray &html) {
  std::vector<QByteArray> pictures;
  static const QRegularExpression data(QStringLiteral("data:image/bmp;base64,([A-Za-z0-9+/=\\r\\n]+)\""));
  for (auto it = data.globalMatch(QString::fromUtf8(html)); it.hasNext();) {
    QString base64 = it.next().captured(1);
    base64.remove(u'\r').remove(u'\n');
    pictures.push_back(QByteArray::fromBase64(base64.toLatin1()));
  }
  return pictures;
}

// The rows of the table that follows the heading of list `name`, one text per row.
QStringList ReportRows(const QByteArray &html, const QString &name) {
  const QString text = QString::fromUtf8(html);
  const qsizetype from = text.indexOf(QStringLiteral("<h1>") + name + QStringLiteral("</h1>"));
  const qsizetype to = text.indexOf(QStringLiteral("  </table>"), from);
  if (from < 0 || to < 0)
    return {};
  QStringList rows;
  for (const QString &row : text.mid(from, to - from).split(QStringLiteral("<tr>\r\n")).mid(1))
    rows << QString(row).remove(QStringLiteral("</tr>\r\n"));
  return rows;
}

// The show's lists: "Empty" without steps; "Act" with a step of B then A, a step of a deleted
// scene (page 5, index 5) and a step of C at 2 seconds with fade type 3 and notes.
QString ReportShow() {
  QString xml = EditShow({{QStringLiteral("Empty"), {}},
                          {QStringLiteral("Act"), {{{{0, 1}, {0, 0}}}, {{{5, 5}}}, {{{0, 2}}, 50}}}});
  xml.replace(QStringLiteral(R"(tc="50" notes="")"), QStringLiteral(R"(tc="50" notes="Cue &amp; go")"));
  xml.replace(QStringLiteral(R"(fadeType="1" tc="50")"), QStringLiteral(R"(fadeType="3" tc="50")"));
  return xml;
}

QString ReportCell(const QString &text) { return QStringLiteral("<td>") + text + QStringLiteral("</td>"); }

}  // namespace

TEST(HTMLExport, FileNamesColoursAndPictures) {
  const std::pair<const char *, const char *> names[] = {{"report", "report.html"},
                                                         {"report.HTML", "report.HTML"},
                                                         {"report.htm", "report.htm.html"},
                                                         {"/tmp/a.b/Report.Html", "/tmp/a.b/Report.Html"}};
  for (const auto &[chosen, written] : names)
    EXPECT_EQ(THTMLExport::HTMLFileName(QLatin1String(chosen)), QLatin1String(written)) << chosen;
  THTMLExport cancelled;
  EXPECT_FALSE(cancelled.DialogExecute([](const QString &) { return QString(); }));
  THTMLExport e;
  QString filter;
  ASSERT_TRUE(e.DialogExecute([&](const QString &f) {
    filter = f;
    return QStringLiteral("report");
  }));
  EXPECT_EQ(e.FFilename, QStringLiteral("report.html"));
  EXPECT_EQ(filter, QStringLiteral("HTML (*.html)"));

  EXPECT_EQ(THTMLExport::ColorToHtml(0x00FF00), QStringLiteral("#00FF00"));
  EXPECT_EQ(THTMLExport::ColorToHtml(0x0000FF), QStringLiteral("#FF0000"));
  EXPECT_EQ(THTMLExport::ColorToHtml(0x0A0B0C), QStringLiteral("#0C0B0A"));
  e.StartFile(QStringLiteral("/shows/A & B.show"));
  e.StartRow();
  e.Col(QStringLiteral("<i>"), true, 0x0000FF);
  e.Col(QStringLiteral("x"), false, 0x0000FF);
  e.EndRow();
  EXPECT_TRUE(e.Text().contains("<title>Veltrano - A &amp; B.show</title>\r\n"));
  EXPECT_TRUE(e.Text().contains("<meta charset=\"utf-8\" />\r\n"));
  EXPECT_TRUE(e.Text().endsWith("<tr>\r\n<td bgcolor=\"#FF0000\">&lt;i&gt;</td><td>x</td></tr>\r\n"));

  // Pictures: lines of 76 characters, CR LF between them; the data is a BMP of 24 bits a pixel.
  const QString data = THTMLExport::Base64FromBitmap(SceneListFadeTypePicture(2));
  ASSERT_TRUE(data.startsWith(QStringLiteral("data:image/bmp;base64,")));
  const QStringList lines = data.mid(22).split(QStringLiteral("\r\n"));
  ASSERT_GT(lines.size(), 1);
  for (qsizetype i = 0; i + 1 < lines.size(); ++i)
    EXPECT_EQ(lines[i].size(), 76);
  const QByteArray bmp = QByteArray::fromBase64(lines.join(QString()).toLatin1());
  ASSERT_GT(bmp.size(), 30);
  EXPECT_EQ(bmp.left(2), QByteArray("BM"));
  EXPECT_EQ(uint8_t(bmp[28]), 24) << "bits a pixel";
  QImage decoded;
  ASSERT_TRUE(decoded.loadFromData(bmp, "BMP"));
  EXPECT_EQ(decoded.size(), QSize(20, 20));
  // The missing scene's picture is white all over.
  QImage white;
  ASSERT_TRUE(white.loadFromData(QByteArray::fromBase64(THTMLExport::Base64FromKorvaneImage(QStringLiteral("A"))
                                                            .mid(22)
                                                            .remove(QStringLiteral("\r\n"))
                                                            .toLatin1()),
                                 "BMP"));
  EXPECT_EQ(white.size(), QSize(32, 32));
  EXPECT_EQ(white.pixelColor(0, 0), QColor(Qt::white));
  EXPECT_EQ(white.pixelColor(31, 31), QColor(Qt::white));
}

// A report that cannot be written says so and leaves nothing behind; one that can replaces an
// earlier file whole.
TEST(HTMLExport, WrittenWholeOrNotAtAll) {
  QTemporaryDir dir;
  THTMLExport bad;
  bad.FFilename = dir.filePath(QStringLiteral("missing/folder/report.html"));
  bad.StartFile(QStringLiteral("x.show"));
  bad.WriteH1(QStringLiteral("List"));
  EXPECT_FALSE(bad.EndFile());
  EXPECT_FALSE(bad.LastError().isEmpty());
  EXPECT_FALSE(QFile::exists(bad.FFilename));

  const QString path = dir.filePath(QStringLiteral("report.html"));
  QFile old(path);
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write(QByteArray(100000, 'x'));
  old.close();
  THTMLExport good;
  good.FFilename = path;
  good.StartFile(QStringLiteral("x.show"));
  ASSERT_TRUE(good.EndFile());
  EXPECT_EQ(DeskReadFile(path), good.Text());
  EXPECT_TRUE(good.Text().endsWith("  <body>\r\n  </body>\r\n</html>\r\n"));
}

// The report of the show's lists as the Part's table writes it.
TEST(SceneListHTMLReport, RowsOfTheShowsLists) {
  TDeskHarness desk;
  desk.OpenShowXml(ReportShow());
  TfrmMain &main = desk.Main();
  THTMLExport e;
  e.StartFile(wpFileName);
  TSceneListReportOptions options;
  options.FixtureDetailed = true;
  options.FixtureList = {QStringLiteral("Dim_2"), QStringLiteral("Gone"), QStringLiteral("Dim_3")};
  for (int i = 0; i < main.SceneLists->Count(); ++i)
    ExportHTMLSceneList(e, *main.SceneLists->Get(i), *main.wStates, *main.Devices, options);
  const QByteArray html = e.Text();
  EXPECT_TRUE(html.startsWith("<!doctype html>\r\n<html>\r\n  <head>\r\n    <meta charset=\"utf-8\" />\r\n"
                              "    <title>Veltrano - desk.show</title>\r\n  </head>\r\n  <body>\r\n"))
      << html.left(300).toStdString();

  // The heading row: a cell per column, then the listed fixtures that exist.
  const QString heading = ReportCell(QStringLiteral("#")) + ReportCell(QStringLiteral(" ")) + ReportCell(QStringLiteral(" ")) +
                          ReportCell(QStringLiteral("Scene")) + ReportCell(QStringLiteral("F. In")) + ReportCell(QStringLiteral("F. Out")) +
                          ReportCell(QStringLiteral("Stop")) + ReportCell(QStringLiteral("Fade")) + ReportCell(QStringLiteral("Time")) +
                          ReportCell(QStringLiteral("Note")) + ReportCell(QStringLiteral("Dim_2")) + ReportCell(QStringLiteral("Dim_3"));
  EXPECT_EQ(ReportRows(html, QStringLiteral("Empty")), QStringList{heading});
  EXPECT_TRUE(html.contains("<h1>Empty</h1>\r\n  <table border=\"1\">\r\n<tr>\r\n"));

  const QStringList rows = ReportRows(html, QStringLiteral("Act"));
  ASSERT_EQ(rows.size(), 5);
  const auto picture = [](const QString &image) {
    return QStringLiteral("<td><img src=\"") + THTMLExport::Base64FromKorvaneImage(image) + QStringLiteral("\" /></td>");
  };
  const auto fade = [](int type) {
    return QStringLiteral("<td><img src=\"") + THTMLExport::Base64FromBitmap(SceneListFadeTypePicture(type)) +
           QStringLiteral("\" /></td>");
  };
  const QString dashes = ReportCell(QStringLiteral("-")).repeated(6);
  // Step 1: B (sets Dim_2 to 100), then A, which sets no listed fixture: "Off", although the row
  // above set Dim_2.
  EXPECT_EQ(rows[1], ReportCell(QStringLiteral("1")) + picture(QString()) + ReportCell(GetStateDescription(0, 1)) + ReportCell(QStringLiteral("B")) +
                         ReportCell(QStringLiteral("0")) + ReportCell(QStringLiteral("0")) + ReportCell(QStringLiteral("0")) + fade(1) +
                         ReportCell(QString()) + ReportCell(QString()) + ReportCell(QStringLiteral("100")) + ReportCell(QStringLiteral("Off")));
  EXPECT_EQ(rows[2], ReportCell(QStringLiteral("-")) + picture(QString()) + ReportCell(GetStateDescription(0, 0)) + ReportCell(QStringLiteral("A")) +
                         dashes + ReportCell(QStringLiteral("Off")) + ReportCell(QStringLiteral("Off")));
  // Step 2: a deleted scene, white picture, " " as its name, every fixture "Off".
  EXPECT_EQ(rows[3], ReportCell(QStringLiteral("2")) + picture(QStringLiteral("A")) + ReportCell(GetStateDescription(5, 5)) +
                         ReportCell(QStringLiteral(" ")) + ReportCell(QStringLiteral("0")) + ReportCell(QStringLiteral("0")) +
                         ReportCell(QStringLiteral("0")) + fade(1) + ReportCell(QString()) + ReportCell(QString()) + ReportCell(QStringLiteral("Off")) +
                         ReportCell(QStringLiteral("Off")));
  // Step 3 at 2 s (50 cycles), fade type 3, escaped notes; C sets Dim_3 to 255.
  EXPECT_EQ(rows[4], ReportCell(QStringLiteral("3")) + picture(QString()) + ReportCell(GetStateDescription(0, 2)) + ReportCell(QStringLiteral("C")) +
                         ReportCell(QStringLiteral("0")) + ReportCell(QStringLiteral("0")) + ReportCell(QStringLiteral("0")) + fade(3) +
                         ReportCell(QStringLiteral("00:00:02.000")) + ReportCell(QStringLiteral("Cue &amp; go")) +
                         ReportCell(QStringLiteral("Off")) + ReportCell(QStringLiteral("255")));

  // As a percentage, 255 is "100%"; without the fixture columns the rows end with the notes.
  options.AsPercent = true;
  THTMLExport percent;
  ExportHTMLSceneList(percent, *main.SceneLists->Get(1), *main.wStates, *main.Devices, options);
  EXPECT_TRUE(ReportRows(percent.Text(), QStringLiteral("Act"))[4].endsWith(ReportCell(QStringLiteral("Off")) + ReportCell(QStringLiteral("100%"))));
  options.FixtureDetailed = false;
  THTMLExport plain;
  ExportHTMLSceneList(plain, *main.SceneLists->Get(1), *main.wStates, *main.Devices, options);
  EXPECT_TRUE(ReportRows(plain.Text(), QStringLiteral("Act"))[4].endsWith(ReportCell(QStringLiteral("Cue &amp; go"))));
}

// "Export HTML" in the window: "Selected list" needs a list; "All lists" writes every list
// into the file the save dialog names, ".html" appended; a list name with markup stays text, and
// the page passes tidy, xmllint and headless Chromium, its pictures base64 and identify.
TEST(SceneListHTMLReport, ExportedFromTheWindowAndReadByThePeers) {
  TDeskHarness desk;
  QString show = ReportShow();
  show.replace(QStringLiteral(R"(name="Empty")"), QStringLiteral(R"(name="A &amp; &lt;b&gt;&lt;/script&gt;")"));
  desk.OpenShowXml(show);
  TfrmMain &main = desk.Main();
  TfrmSceneList &window = *main.frmSceneList;
  ShowWindow(desk, window);
  ASSERT_TRUE(window.btExportHTML->isEnabled());
  ClickControl(window.btExportHTML);
  ASSERT_TRUE(window.mnuExportHTML->isVisible());
  EXPECT_FALSE(window.mnuHTMLSelected->isEnabled());
  EXPECT_TRUE(window.mnuHTMLAll->isEnabled());
  const QString chosen = desk.Path(QStringLiteral("report"));
  whenShown<TsSaveDialog>([chosen](TsSaveDialog *d) {
    EXPECT_EQ(d->nameFilters(), QStringList{QStringLiteral("HTML (*.html)")});
    d->selectFile(chosen);
    static_cast<QDialog *>(d)->done(QDialog::Accepted);
  });
  ClickMenuItem(window.mnuExportHTML, window.mnuHTMLAll);
  const QString file = chosen + QStringLiteral(".html");
  const QByteArray html = DeskReadFile(file);
  ASSERT_FALSE(html.isEmpty());
  EXPECT_TRUE(html.contains("<h1>A &amp; &lt;b&gt;&lt;/script&gt;</h1>"));
  EXPECT_FALSE(html.contains("</script>"));
  EXPECT_EQ(ReportRows(html, QStringLiteral("Act")).size(), 5);
  EXPECT_TRUE(desk.Messages.errors.isEmpty()) << desk.Messages.errors.join('\n').toStdString();

  // With a list selected, "Selected list" writes that list only.
  ClickList(window, 1);
  const QString selected = desk.Path(QStringLiteral("act.HTML"));
  ExportFromWindow(window, window.mnuHTMLSelected, selected);
  EXPECT_TRUE(window.mnuHTMLSelected->isEnabled());
  const QByteArray one = DeskReadFile(selected);
  EXPECT_TRUE(one.contains("<h1>Act</h1>"));
  EXPECT_FALSE(one.contains("script"));

  SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN();
  // The peers.
  const auto run = [](const QString &program, const QStringList &arguments, QByteArray *out = nullptr) {
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(60000))
      return -1;
    if (out)
      *out = p.readAllStandardOutput();
    return p.exitCode();
  };
  if (!QStandardPaths::findExecutable(QStringLiteral("tidy")).isEmpty()) {
    EXPECT_LT(run(QStringLiteral("tidy"), {QStringLiteral("-e"), QStringLiteral("-q"), file}), 2) << "tidy found errors";
  }
  if (!QStandardPaths::findExecutable(QStringLiteral("xmllint")).isEmpty()) {
    EXPECT_EQ(run(QStringLiteral("xmllint"), {QStringLiteral("--html"), QStringLiteral("--noout"), file}), 0);
  }
  if (!QStandardPaths::findExecutable(QStringLiteral("identify")).isEmpty()) {
    const std::vector<QByteArray> pictures = ReportPictures(html);
    ASSERT_EQ(pictures.size(), 7u);  // a picture per scene row of "Act" and a fade picture per step
    QTemporaryDir dir;
    std::set<QString> sizes;
    static const QRegularExpression base64Data(QStringLiteral("data:image/bmp;base64,([A-Za-z0-9+/=\\r\\n]+)\""));
    int n = 0;
    for (auto it = base64Data.globalMatch(QString::fromUtf8(html)); it.hasNext(); ++n) {
      const QString encoded = dir.filePath(QStringLiteral("p%1.b64").arg(n));
      QFile f(encoded);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      // The data as a text file of this system (LF line ends), as a copy out of the page gives it.
      f.write(it.next().captured(1).remove(u'\r').toLatin1());
      f.close();
      QByteArray bmp;
      ASSERT_EQ(run(QStringLiteral("base64"), {QStringLiteral("-d"), encoded}, &bmp), 0);
      const QString decoded = dir.filePath(QStringLiteral("p%1.bmp").arg(n));
      QFile b(decoded);
      ASSERT_TRUE(b.open(QIODevice::WriteOnly));
      b.write(bmp);
      b.close();
      QByteArray kind;
      ASSERT_EQ(run(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%m %wx%h"), decoded}, &kind), 0);
      // ImageMagick names the Windows 3 bitmap "BMP3".
      const QStringList formatAndSize = QString::fromLatin1(kind).split(u' ');
      ASSERT_EQ(formatAndSize.size(), 2) << kind.toStdString();
      EXPECT_TRUE(formatAndSize[0] == QLatin1String("BMP") || formatAndSize[0] == QLatin1String("BMP3")) << kind.toStdString();
      sizes.insert(formatAndSize[1]);
    }
    EXPECT_EQ(sizes, (std::set<QString>{QStringLiteral("32x32"), QStringLiteral("20x20")}));
  }
  if (const QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium")); !chromium.isEmpty()) {
    QTemporaryDir profile;
    QByteArray dom;
    ASSERT_EQ(run(chromium, {QStringLiteral("--headless=new"), QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
                             QStringLiteral("--disable-dev-shm-usage"), QStringLiteral("--user-data-dir=") + profile.path(),
                             QStringLiteral("--dump-dom"), QUrl::fromLocalFile(file).toString()},
                  &dom),
              0);
    EXPECT_TRUE(dom.contains("<h1>A &amp; &lt;b&gt;&lt;/script&gt;</h1>")) << dom.left(400).toStdString();
    EXPECT_FALSE(dom.contains("<script")) << "the name is text, no element";
    EXPECT_EQ(dom.count("<table"), 2);
  }
}
