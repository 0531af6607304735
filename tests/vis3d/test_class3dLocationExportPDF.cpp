// The PDF stage report: its page maths as tables (label sizes and rows, pixels per metre, rulers,
// DIP switches, rows per page), the content bounds and background removal of rendered views, and
// the written document as PDF readers see it (pdfinfo, pdftotext, qpdf, pdftoppm).
#include "vis3d/editor/class3dLocationExportPDF.h"

#include "StageReportTestUtil.h"
#include "common/ChildProcesses.h"
#include "common/QStringPrinter.h"
#include "common/UnprivilegedFiles.h"
#include "model/classDevice.h"
#include "model/classDevices.h"
#include "vis3d/class3dobject.h"
#include "vis3d/glscene/GLScene.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The cases fit a straight line that loses 0.6 of a size per metre of bias between 10 and 30, cut
// to a whole number: 10.5 gives 19.7 and so 19, 15 gives 17. Outside that range the size stays at
// 20 or 8.
TEST(StageReportMaths, LabelFontSizeFallsFromTwentyToEight) {
  const struct {
    double bias;
    int size;
  } cases[] = {
      {0.5, 20}, {10, 20}, {10.5, 19}, {15, 17}, {20, 14}, {29.9, 8}, {30, 8}, {80, 8},
  };
  for (const auto &c : cases)
    EXPECT_EQ(ReportLabelFontSize(c.bias), c.size) << c.bias;
}

// Index 0 is the lowest level, and rows grow downwards on the page. With five levels the lowest is
// three steps below the second highest, so it lands at 1000 + 35 + 75 = 1110. A single level
// counts as the highest and goes above.
TEST(StageReportMaths, LabelRowsByDepthLevel) {
  // Three levels sorted low to high: the highest 35 px above, the next 35 below, then 25 further.
  const struct {
    int keyCount, keyIndex, row;
  } cases[] = {
      {3, 2, 1000 - 35}, {3, 1, 1000 + 35}, {3, 0, 1000 + 60}, {1, 0, 1000 - 35}, {5, 0, 1000 + 35 + 3 * 25},
  };
  for (const auto &c : cases)
    EXPECT_EQ(ReportLabelRow(1000, c.keyCount, c.keyIndex), c.row) << c.keyCount << "/" << c.keyIndex;
}

TEST(StageReportMaths, PixelsPerMetreAndBiasFromBounds) {
  // The bias is half the width shown, in metres: 3508 / (2 * 10) = 175.4, cut to 175. Results
  // below one are raised to 1, and a bias of 0 gives 1 as well, so callers can divide by the
  // scale.
  EXPECT_EQ(ReportPixelsPerMetre(10), 175);
  EXPECT_EQ(ReportPixelsPerMetre(1754), 1);
  EXPECT_EQ(ReportPixelsPerMetre(100000), 1) << "a vast view still has a scale";
  EXPECT_EQ(ReportPixelsPerMetre(0), 1);

  // Content 1754 px wide in a 3508 px picture at the measuring bias of 50 m is 50 m wide: the
  // bias frames half of it with a tenth to spare.
  TReportImageBounds wide;
  // At a bias of 50 the picture shows 100 m across 3508 px, so 1754 px are 50 m. Half of that is
  // 25, and a tenth more makes 27.5. The 80 px of height are too little to decide the scale.
  wide.minX = 877, wide.maxX = 2631, wide.minY = 1200, wide.maxY = 1280;
  EXPECT_NEAR(ReportBiasFromBounds(wide, 3508, 2480), 27.5, 1e-9);
  // Nothing found: the page shows the measuring view.
  EXPECT_EQ(ReportBiasFromBounds(TReportImageBounds(), 3508, 2480), REPORT_MEASURE_BIAS);
  // A single point of content does not make an endless scale.
  TReportImageBounds point;
  // Equal minimum and maximum mean an extent of zero, which taken literally would give a bias of
  // 0; the scale must still end between 1 and 3508 pixels per metre.
  point.minX = point.maxX = 1754, point.minY = point.maxY = 1240;
  EXPECT_GT(ReportPixelsPerMetre(ReportBiasFromBounds(point, 3508, 2480)), 0);
  EXPECT_LE(ReportPixelsPerMetre(ReportBiasFromBounds(point, 3508, 2480)), 3508);
}

// The step is the cell width in pixels less one, pc * scale - 1. For 50 px per metre the 2480 px
// hold 49.6 cells, then 24.8, 12.4 and 6.2 as the cell doubles to 8 m, giving 50 * 8 - 1 = 399.
// For 1000 px the cell halves twice, from 2.48 to 9.92 cells.
TEST(StageReportMaths, RulerCellsHalveOrDoubleFromOneMetre) {
  const struct {
    int pc, step;
    double scale;
  } cases[] = {
      {261, 260, 1.0},   // 2480 / 261 = 9.5: one metre per cell
      {248, 247, 1.0},   // exactly ten cells
      {300, 299, 1.0},   // 8.3 cells
      {175, 349, 2.0},   // 14 cells: two metres each
      {50, 399, 8.0},    // doubled until at most ten
      {1000, 249, 0.25}, // halved until at least eight
      {1, 255, 256.0},   // below a pixel per metre the ruler still ends
  };
  for (const auto &c : cases) {
    const TReportRuler r = ReportRuler(c.pc);
    EXPECT_EQ(r.step, c.step) << c.pc;
    EXPECT_DOUBLE_EQ(r.scale, c.scale) << c.pc;
  }
  // Cells start at the border at 50 and follow each other without a gap: 50, 650, 1250 and 1850.
  // The fourth would end at 2450 and is cut to 2430. A cell of 2380 ends exactly at 2430, so no
  // second one of zero width may follow.
  const std::vector<TReportRulerCell> cells = ReportRulerCells(600, 2430);
  ASSERT_EQ(cells.size(), 4u);
  EXPECT_EQ(cells[0].s, 50);
  EXPECT_EQ(cells[0].e, 650);
  EXPECT_EQ(cells[3].s, 1850);
  EXPECT_EQ(cells[3].e, 2430) << "the last cell is clipped at the inner border";
  EXPECT_EQ(ReportRulerCells(2380, 2430).size(), 1u) << "an exact fit adds no empty cell";
}

// The switches hold the channel number in binary, so 3 sets 1 and 2, and 510 sets all but 1. Nine
// switches reach only 511, and 512 is expected to show the same setting as 511. Numbers outside 1
// to 512 leave them all off.
TEST(StageReportMaths, DipSwitchesOfAChannel) {
  // Index k - 1 is the switch of value 2^(9 - k): the last index is the switch of value 1, drawn
  // leftmost.
  const struct {
    int channel;
    const char *on; // per switch from the leftmost (value 1) to the rightmost (256)
  } cases[] = {
      {1, "100000000"}, {256, "000000001"}, {512, "111111111"}, {3, "110000000"},
      {510, "011111111"}, {511, "111111111"}, {0, "000000000"}, {513, "000000000"},
  };
  for (const auto &c : cases) {
    const std::array<bool, 9> on = ReportDipSwitches(c.channel);
    QString leftToRight;
    // Counting k down from 9 reads the array from its last index, so the string starts with the
    // switch of value 1, as the table and the drawn page do.
    for (int k = 9; k >= 1; --k)
      leftToRight += on[static_cast<size_t>(k - 1)] ? u'1' : u'0';
    EXPECT_EQ(leftToRight, QString::fromLatin1(c.on)) << c.channel;
  }
  // The positions run against the index: k = 9 is leftmost, and k = 1 lies eight switches, or 160
  // px, further right.
  EXPECT_EQ(ReportDipSwitchLeft(9), 1230);
  EXPECT_EQ(ReportDipSwitchLeft(1), 1390);
}

// A fixture page holds 45 rows, or 40 when the info box takes its share, and the smaller number
// applies to the following pages too: 81 rows give 40, 40 and 1. An empty list still yields one
// page with no rows.
TEST(StageReportMaths, RowsPerPage) {
  const struct {
    int count;
    bool info;
    std::vector<int> pages;
  } fixtures[] = {
      {0, false, {0}}, {45, false, {45}}, {46, false, {45, 1}}, {40, true, {40}},
      {41, true, {40, 1}}, {90, false, {45, 45}}, {81, true, {40, 40, 1}},
  };
  for (const auto &c : fixtures)
    EXPECT_EQ(ReportFixturePages(c.count, c.info), c.pages) << c.count << (c.info ? " with" : " without");

  const struct {
    int count;
    bool info;
    // Left and right column of a page. The left is filled first and holds 45 rows; the info box
    // shortens only the right one to 40, so a page takes 85 with the box and 90 without.
    std::vector<std::array<int, 2>> pages;
  } structure[] = {
      {3, true, {{3, 0}}},
      {90, false, {{45, 45}}},
      {91, false, {{45, 45}, {1, 0}}},
      {85, true, {{45, 40}}},
      {86, true, {{45, 40}, {1, 0}}},
  };
  for (const auto &c : structure)
    EXPECT_EQ(ReportStructurePages(c.count, c.info), c.pages) << c.count << (c.info ? " with" : " without");
}

// The extension is added unless the name already ends in it, in whatever case. Only the end of the
// whole path counts, so neither "report.pdf.txt" nor a folder called "r.pdf" satisfies it.
TEST(StageReportMaths, PdfFileNames) {
  const struct {
    const char *chosen, *written;
  } cases[] = {
      {"/r/report", "/r/report.pdf"},       {"/r/report.Pdf", "/r/report.Pdf"},
      {"/r/report.PDF", "/r/report.PDF"},   {"/r/report.pdf.txt", "/r/report.pdf.txt.pdf"},
      {"/r.pdf/report", "/r.pdf/report.pdf"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(ReportPdfFileName(QString::fromLatin1(c.chosen)), QString::fromLatin1(c.written));
}

TEST(StageReportImages, BoundsScanTheTwoQuartersAgainstTheCornerColour) {
  // The quarters meet at 200 and 150. The minimum comes from the upper-left scan and the maximum
  // from the lower-right one, so a single pixel in each is enough to set all four bounds.
  QImage image(400, 300, QImage::Format_RGB32);
  image.fill(QColor(240, 240, 240));
  image.setPixelColor(120, 80, Qt::red);   // upper-left quarter
  image.setPixelColor(330, 260, Qt::blue); // lower-right quarter
  image.setPixelColor(380, 20, Qt::green); // upper-right: seen by neither scan
  const TReportImageBounds b = CalculateImageBounds(image);
  EXPECT_TRUE(b.Found());
  EXPECT_EQ(b.minX, 120);
  EXPECT_EQ(b.minY, 80);
  EXPECT_EQ(b.maxX, 330);
  EXPECT_EQ(b.maxY, 260);

  QImage empty(400, 300, QImage::Format_RGB32);
  empty.fill(QColor(240, 240, 240));
  const TReportImageBounds none = CalculateImageBounds(empty);
  EXPECT_FALSE(none.Found());
  // The start values lie far outside any picture here, with minimum above maximum, so the first
  // differing pixel replaces them and an untouched pair means that nothing was found.
  EXPECT_EQ(none.minX, 99999);
  EXPECT_EQ(none.maxY, -99999);
}

// A pixel counts as background only if all three channels are 240. The cases with one or two
// matching channels, or with blue off by one, would be whitened by a test that looks at the
// channels separately or allows a tolerance.
TEST(StageReportImages, BackgroundRemovalWhitensOnlyTheBackgroundColour) {
  const struct {
    QColor in, out;
  } cases[] = {
      {QColor(240, 240, 240), QColor(255, 255, 255)},
      {QColor(0, 240, 0), QColor(0, 240, 0)}, // a green of the content stays
      {QColor(240, 0, 0), QColor(240, 0, 0)},
      {QColor(240, 240, 239), QColor(240, 240, 239)},
      {QColor(10, 20, 30), QColor(10, 20, 30)},
  };
  // One pixel per case in a single row, so a result maps back to its case by x. RGB32 stores eight
  // bits per channel, which keeps the colours exact for the comparison.
  QImage image(static_cast<int>(std::size(cases)), 1, QImage::Format_RGB32);
  for (int i = 0; i < image.width(); ++i)
    image.setPixelColor(i, 0, cases[i].in);
  RemoveBackground(image);
  for (int i = 0; i < image.width(); ++i)
    EXPECT_EQ(image.pixelColor(i, 0), cases[i].out) << i;
}

TEST(StageReportStructure, CountsVisibleUserObjectsInOrderOfFirstAppearance) {
  Tgl3dobject location(nullptr);
  location.wIsBaseObject = true;
  // The constructor argument makes the location the owner, while MoveTo makes it the parent; the
  // list walks the location's contents, so a new part needs both.
  const auto add = [&location](const char *library, const char *file, bool visible = true) {
    auto *o = new Tgl3dobject(&location);
    o->MoveTo(&location);
    o->wLibrary = QString::fromLatin1(library);
    o->wFilename = QString::fromLatin1(file);
    o->SetVisible(visible);
  };
  add("truss", "q30");
  add("stage", "riser");
  add("truss", "q30");
  add("truss", "q30", false); // a hidden layer is not printed
  add("stage", "riser");
  add("truss", "corner");
  location.AddCube(QStringLiteral("plain")); // no library: not structure
  const std::vector<TReportStructureRow> rows = ReportStructureRows(location);
  // Rows are keyed by library and file together. "truss/q30" was added three times, once hidden,
  // and so counts 2; it stays first although "stage/riser" appears again after it.
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].text, QStringLiteral("truss/q30"));
  EXPECT_EQ(rows[0].count, 2);
  EXPECT_EQ(rows[1].text, QStringLiteral("stage/riser"));
  EXPECT_EQ(rows[1].count, 2);
  EXPECT_EQ(rows[2].text, QStringLiteral("truss/corner"));
  EXPECT_EQ(rows[2].count, 1);
}

// ---------------------------------------------------------------------------------------------
// The written document

class StageReportPdf : public ::testing::Test {
protected:
  // Fixes the report's language, since the tests below search the pages for English headings.
  void SetUp() override { StageReportEnglishTexts(); }
  QTemporaryDir dir;
  QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
};

TEST_F(StageReportPdf, FixtureListPagesAsReadersSeeThem) {
  TDevices devices;
  // 41 is one more than the 40 rows that fit beside the info box and still below the 45 without
  // it, so the same list gives two pages in one report and one in the other.
  for (int i = 1; i <= 41; ++i)
    AddStageReportFixture(devices, QStringLiteral("Par %1").arg(i), i, ftDimmer);
  // Marked as used only in 3D, so it must not appear in the printed list.
  AddStageReportFixture(devices, QStringLiteral("Hidden3D"), 100, ftDimmer)->OnlyFor3D = true;
  const QString two = path("two.pdf"), one = path("one.pdf");
  {
    T3dLocationExportPDF report;
    report.StartReport();
    report.PreparePageFixtures(devices, nullptr, true);
    EXPECT_EQ(report.PageCount(), 2) << "40 rows and the info box on the first page";
    ASSERT_TRUE(report.SavePDF(two));
  }
  {
    T3dLocationExportPDF report;
    report.StartReport();
    report.PreparePageFixtures(devices, nullptr, false);
    EXPECT_EQ(report.PageCount(), 1) << "41 rows fit 45";
    ASSERT_TRUE(report.SavePDF(one));
  }
  // Page counts and the success of saving are checked above, before external programs are needed;
  // from here on the files are examined by separate PDF tools.
  SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN();
  if (!StageReportPeersPresent())
    GTEST_SKIP() << "poppler-utils and qpdf are not installed";
  const TPdfInfo info2 = StageReportPdfInfo(two);
  EXPECT_EQ(info2.pages, 2);
  // A4 landscape in points of 1/72 inch: 297 mm are 842 and 210 mm are 595.
  EXPECT_EQ(info2.pageSize, QStringLiteral("842 x 595"));
  EXPECT_EQ(StageReportPdfInfo(one).pages, 1);
  EXPECT_TRUE(StageReportQpdfCheck(two));
  const QString text = StageReportPdfText(two);
  for (const char *expected : {"Name", "Manufacturer/Model", "Universe", "Channel", "Group", "Fixture type", "Par 1",
                               "Par 41", "Project", "Date/Time"})
    EXPECT_TRUE(text.contains(QString::fromLatin1(expected))) << expected;
  EXPECT_FALSE(text.contains(QStringLiteral("Hidden3D")));
  // The 41st row is the only one carried over, so it must be on page 2 and missing from page 1.
  EXPECT_TRUE(StageReportPdfText(two, 2).contains(QStringLiteral("Par 41")));
  EXPECT_FALSE(StageReportPdfText(two, 1).contains(QStringLiteral("Par 41")));
}

TEST_F(StageReportPdf, DipSwitchesAndLightColoursOnThePage) {
  TDevices devices;
  AddStageReportFixture(devices, QStringLiteral("First"), 1, ftDimmer);
  AddStageReportFixture(devices, QStringLiteral("Mid"), 256, ftDimmer);
  AddStageReportFixture(devices, QStringLiteral("Last"), 512, ftDimmer);
  // Addresses run on across universes of 512 channels, numbered from 0. Address 515 is therefore
  // channel 515 - 512 = 3 of universe 1.
  AddStageReportFixture(devices, QStringLiteral("Second universe"), 513 + 2, ftDimmer);
  TDevice *warm = AddStageReportFixture(devices, QStringLiteral("Warm"), 20, ftLED1Rect);
  warm->Color3d = RGBColor(255, 214, 170);
  TDevice *almost = AddStageReportFixture(devices, QStringLiteral("Almost"), 21, ftLED1Rect);
  // Differs from the named colour by one step of blue, so a lookup of the nearest colour would
  // name it too and the count below would be 2.
  almost->Color3d = RGBColor(255, 214, 171);
  const QString file = path("dip.pdf");
  T3dLocationExportPDF report;
  report.StartReport();
  report.PreparePageFixtures(devices, nullptr, false);
  ASSERT_TRUE(report.SavePDF(file));
  SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN();
  if (!StageReportPeersPresent())
    GTEST_SKIP() << "poppler-utils and qpdf are not installed";

  const QString text = StageReportPdfText(file);
  EXPECT_EQ(text.count(QStringLiteral("100W Tungsten (2850K)")), 1) << "only the exact colour is named";
  // Universe and channel of the fixture at 515: universe 1, channel 3.
  EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Second universe\\s.*\\s1\\s+3\\s"))));

  // Rows follow the order in which the fixtures were added, not their addresses. Row 3 is the
  // fixture at 515, whose switches show its channel within the universe: 1 + 2 = 3.
  const struct {
    int row;
    const char *on; // from the leftmost switch (value 1) to the rightmost (256)
  } rows[] = {{0, "100000000"}, {1, "000000001"}, {2, "111111111"}, {3, "110000000"}};
  for (const auto &r : rows)
    EXPECT_EQ(StageReportDipRow(file, r.row), QString::fromLatin1(r.on)) << "row " << r.row;

  // The swatches: both painted in their colour, named or not.
  EXPECT_EQ(StageReportPixel(file, 3000, 101 + 51 * 5 + 40), QColor(255, 214, 171));
}

TEST_F(StageReportPdf, StructureListCountsAndColumns) {
  Tgl3dobject location(nullptr);
  location.wIsBaseObject = true;
  // Distinct file names keep the parts from being merged, so 90 objects make 90 rows.
  for (int i = 0; i < 90; ++i) {
    auto *o = new Tgl3dobject(&location);
    o->MoveTo(&location);
    o->wLibrary = QStringLiteral("lib");
    o->wFilename = QStringLiteral("part%1").arg(i);
  }
  // Without the info box 45 + 45 rows fit one page. With it the first page ends after 45 + 40 = 85
  // rows, at part84, and part85 to part89 move to a second page.
  for (const bool info : {false, true}) {
    const QString file = path(info ? "structure-info.pdf" : "structure.pdf");
    T3dLocationExportPDF report;
    report.StartReport();
    report.PreparePageStructure(location, info);
    EXPECT_EQ(report.PageCount(), info ? 2 : 1);
    ASSERT_TRUE(report.SavePDF(file));
    SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN();
    if (!StageReportPeersPresent())
      GTEST_SKIP() << "poppler-utils and qpdf are not installed";
    EXPECT_EQ(StageReportPdfInfo(file).pages, info ? 2 : 1);
    EXPECT_TRUE(StageReportQpdfCheck(file));
    const QString first = StageReportPdfText(file, 1);
    EXPECT_TRUE(first.contains(QStringLiteral("Count")));
    EXPECT_TRUE(first.contains(QStringLiteral("lib/part0")));
    EXPECT_TRUE(first.contains(QStringLiteral("lib/part84")));
    EXPECT_EQ(first.contains(QStringLiteral("lib/part89")), !info);
  }
}

TEST_F(StageReportPdf, OnlyTheFixtureListTickedGivesTheTableAlone) {
  TDevices devices;
  AddStageReportFixture(devices, QStringLiteral("Par"), 1, ftDimmer);
  Tgl3dobject location(nullptr);
  location.wIsBaseObject = true;
  TStageReportRequest request;
  // The request holds plain pointers, so the devices and the location must live until
  // WriteStageReport has returned.
  request.Devices = &devices;
  request.StructuresParent = &location;
  // The flags of pages and info boxes belong together by position, and the third is the fixture
  // list. Its box is off while those of the three unticked pages are on, which shows that a box
  // does not bring its page along.
  request.Pages = {false, false, true, false};
  request.InfoBoxes = {true, true, false, true};
  const QString file = path("fixtures.pdf");
  ASSERT_TRUE(WriteStageReport(request, file));
  SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN();
  if (!StageReportPeersPresent())
    GTEST_SKIP() << "poppler-utils and qpdf are not installed";
  EXPECT_EQ(StageReportPdfInfo(file).pages, 1);
  const QString text = StageReportPdfText(file);
  EXPECT_TRUE(text.contains(QStringLiteral("Par")));
  EXPECT_FALSE(text.contains(QStringLiteral("Count"))) << "no structure list";
  EXPECT_FALSE(text.contains(QStringLiteral("Project"))) << "no info box";
}

TEST_F(StageReportPdf, AFailedWriteKeepsTheOldFile) {
  // A folder the writer may not change: the new report cannot be put in place.
  QDir(dir.path()).mkdir(QStringLiteral("ro"));
  // The old report is written while the folder still accepts files; the permissions are taken away
  // afterwards.
  const QString file = path("ro/kept.pdf");
  {
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old report");
  }
  const auto readable = QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                        QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
  // Others get read and search rights on the outer folder as well, because a temporary folder is
  // open to its owner alone and the identity taken below could not reach "ro" through it.
  QFile::setPermissions(dir.path(), readable);
  QFile::setPermissions(path("ro"), readable);
  TDevices devices;
  AddStageReportFixture(devices, QStringLiteral("Par"), 1, ftDimmer);
  T3dLocationExportPDF report;
  report.StartReport();
  report.PreparePageFixtures(devices, nullptr, true);
  {
    // Root is not held back by permission bits, so saving is tried under another identity. The
    // pages are prepared before the switch, which leaves only the write itself to be refused.
    const TUnprivilegedFiles nobody;
    if (!nobody.Effective()) {
      // Write permission comes back before the skip too, or the temporary folder could not be
      // removed at the end of the test.
      QFile::setPermissions(path("ro"), readable | QFileDevice::WriteOwner);
      QFile::setPermissions(dir.path(), readable | QFileDevice::WriteOwner);
      GTEST_SKIP() << "root here cannot take another identity, so no write is refused";
    }
    EXPECT_FALSE(report.SavePDF(file));
  }
  QFile::setPermissions(path("ro"), readable | QFileDevice::WriteOwner);
  QFile::setPermissions(dir.path(), readable | QFileDevice::WriteOwner);
  QFile old(file);
  ASSERT_TRUE(old.open(QIODevice::ReadOnly));
  // The old content must be complete: a save that opened or emptied the target before failing
  // would show here.
  EXPECT_EQ(old.readAll(), QByteArray("old report"));
}

} // namespace
