/*
 * Draws a multi-page PDF in memory and then writes it to disk. StartReport sets up the buffer and
 * the PDF writer; the PreparePage methods append pages through addPage, which starts the painter;
 * SavePDF closes these and saves the bytes. View pages are rendered twice, once wide to measure
 * the content and once framed to fit, then labelled and given rulers. List pages take their row
 * counts from page functions that need no painter. Coordinates are pixels of a page of
 * REPORT_PAGE_WIDTH by REPORT_PAGE_HEIGHT, with y growing downwards.
 */
#include "vis3d/editor/class3dLocationExportPDF.h"

#include "engine/ShowDefinition.h"
#include "model/classDevice.h"
#include "model/classDevices.h"
#include "platform/Rtl.h"
#include "vis3d/editor/PatchReportHTML.h"
#include "ui/language.h"
#include "ui/language1.h"
#include "ui/language3D.h"
#include "vis3d/class3dobject.h"
#include "vis3d/editor/classDeviceLightColor.h"
#include "vis3d/gl/GLOffscreen.h"
#include "vis3d/glscene/GLCamera.h"
#include "vis3d/glscene/GLScene.h"

#include <QDateTime>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLocale>
#include <QLoggingCategory>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <algorithm>

Q_LOGGING_CATEGORY(lcStageReport, "veltrano.vis3d.report", QtWarningMsg)

namespace {

// Rows stop above the bottom band; with the info box they stop above the box.
constexpr int STAGE_REPORT_ROWS_END = REPORT_PAGE_HEIGHT - 101;
constexpr int STAGE_REPORT_INFO_ROWS_END = REPORT_PAGE_HEIGHT - 368;
constexpr int STAGE_REPORT_RULES_END = REPORT_PAGE_HEIGHT - INNER_BORDER;
constexpr int STAGE_REPORT_RIGHT = REPORT_PAGE_WIDTH - INNER_BORDER;
// A view narrower than this (half width in metres) would draw a single point across the page.
constexpr double STAGE_REPORT_MIN_BIAS = 0.5;

// The rows one list column takes from remaining: the header, then rows while they fit; with
// closeForInfo the column also ends once it reaches the info box.
int stageReportColumnRows(int remaining, bool closeForInfo) {
  // The header takes the first row of the column, so counting starts one row height below the
  // inner border.
  int y = INNER_BORDER + REPORT_ROW_HEIGHT;
  int rows = 0;
  while (y < STAGE_REPORT_ROWS_END && remaining > 0) {
    // A row is taken before the info box limit is tested, so a column with room under its header
    // gets at least one row while any remain; the page loops rely on that progress to end.
    ++rows;
    --remaining;
    y += REPORT_ROW_HEIGHT;
    if (closeForInfo && y > STAGE_REPORT_INFO_ROWS_END)
      break;
  }
  return rows;
}

// Windows colour of the page's grey rules and outlines.
const QColor STAGE_REPORT_GREY(128, 128, 128);

// Takes the corners in either order, as the rulers need, and treats the larger ones as exclusive:
// x from 10 to 20 covers pixels 10 to 19, since a QRect built from two points includes both.
QRect stageReportRect(int x1, int y1, int x2, int y2) {
  return QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2) - 1, std::max(y1, y2) - 1));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Page maths

TReportImageBounds CalculateImageBounds(const QImage &source) {
  TReportImageBounds bounds;
  if (source.isNull())
    return bounds;
  const QImage image = source.format() == QImage::Format_RGB32 || source.format() == QImage::Format_ARGB32
                           ? source
                           : source.convertToFormat(QImage::Format_RGB32);
  const int w = image.width(), h = image.height();
  const auto rgbAt = [&image](int x, int y) {
    return reinterpret_cast<const QRgb *>(image.constScanLine(y))[x] & 0xFFFFFFu;
  };
  // The bottom right pixel stands for the background; whatever differs from it counts as content.
  const QRgb reference = rgbAt(w - 1, h - 1);
  // The minimum comes from the upper left quarter and the maximum from the lower right one; both
  // scans include the middle row and column.
  for (int y = 0; y <= (h - 1) / 2; ++y)
    for (int x = 0; x <= (w - 1) / 2; ++x)
      if (rgbAt(x, y) != reference) {
        bounds.minX = std::min(bounds.minX, x);
        bounds.minY = std::min(bounds.minY, y);
      }
  for (int y = h - 1; y >= (h - 1) / 2; --y)
    for (int x = w - 1; x >= (w - 1) / 2; --x)
      if (rgbAt(x, y) != reference) {
        bounds.maxX = std::max(bounds.maxX, x);
        bounds.maxY = std::max(bounds.maxY, y);
      }
  return bounds;
}

// Turns the render's background white for paper. Only exact matches change, so a blended edge
// pixel keeps its colour. An image in another format is replaced by a converted copy in the
// caller's variable.
void RemoveBackground(QImage &image) {
  if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)
    image = image.convertToFormat(QImage::Format_RGB32);
  const QRgb background = ColorToRgb(BACK_COLOR) & 0xFFFFFFu;
  for (int y = 0; y < image.height(); ++y) {
    auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x)
      if ((line[x] & 0xFFFFFFu) == background)
        line[x] = 0xFFFFFFFFu;
  }
}

double ReportBiasFromBounds(const TReportImageBounds &bounds, int width, int height) {
  if (!bounds.Found() || width < 2 || height < 2)
    return REPORT_MEASURE_BIAS;
  // In the measuring picture half the width stands for REPORT_MEASURE_BIAS metres, which turns the
  // pixel span into metres.
  const double sizeX = (bounds.maxX - bounds.minX) * REPORT_MEASURE_BIAS / (width / 2.0);
  const double sizeY = (bounds.maxY - bounds.minY) * REPORT_MEASURE_BIAS / (height / 2.0);
  // The bias is a half width, hence the division by two, and 1.1 adds a tenth as margin: if the
  // larger span is half the measured width, the result is 0.55 times REPORT_MEASURE_BIAS.
  return std::max(std::max(sizeX, sizeY) / 2 * 1.1, STAGE_REPORT_MIN_BIAS);
}

int ReportPixelsPerMetre(double bias) {
  if (!(bias > 0))
    return 1;
  // The page shows 2 * bias metres across, so a bias of 10 gives a twentieth of the page width;
  // the result is never below 1.
  return static_cast<int>(std::max<int64_t>(Trunc(REPORT_PAGE_WIDTH / (2 * bias)), 1));
}

int ReportLabelFontSize(double bias) {
  if (bias <= 10)
    return 20;
  if (bias >= 30)
    return 8;
  // Falls in a straight line between the two limits, from 20 at a bias of 10 to 8 at 30: a bias of
  // 20 gives 14.
  return static_cast<int>(Trunc(20 - (bias - 10) * 0.6));
}

// keyIndex counts the sorted depths upwards, and the greatest one, nearest the camera, gets its
// label 35 pixels above the fixture. The others go below in steps of 25: with three keys, index 2
// gives posY - 35, index 1 gives posY + 35 and index 0 gives posY + 60.
int ReportLabelRow(int posY, int keyCount, int keyIndex) {
  const int f = keyCount - keyIndex - 1;
  return f == 0 ? posY - 35 : posY + (f - 1) * 25 + 35;
}

TReportRuler ReportRuler(int pixelsPerMetre) {
  TReportRuler ruler;
  // A page of less than one pixel per metre still gets a ruler that ends.
  ruler.step = std::max(pixelsPerMetre, 1);
  const auto cells = [&ruler] { return static_cast<double>(REPORT_PAGE_HEIGHT) / ruler.step; };
  // The cell is halved or doubled until a suitable number fits the page height, and scale follows
  // step so that both describe the same length. Three cells become 6 and then 12, at a quarter of
  // the scale; twenty become ten, at twice the scale.
  if (cells() < 8) {
    while (cells() < 8) {
      ruler.step /= 2;
      ruler.scale /= 2;
    }
  } else if (cells() > 9) {
    while (cells() > 10) {
      ruler.step *= 2;
      ruler.scale *= 2;
    }
  }
  ruler.step = std::max(ruler.step - 1, 10);
  return ruler;
}

// Cells start at the inner border and the last is cut at limit. With step 100 and a limit 250 past
// the border they run 0-100, 100-200 and 200-250 from there. An end exactly on limit closes the
// list, so no empty cell follows.
std::vector<TReportRulerCell> ReportRulerCells(int step, int limit) {
  std::vector<TReportRulerCell> cells;
  step = std::max(step, 1);
  for (int i = 0;; ++i) {
    TReportRulerCell cell{i * step + INNER_BORDER, (i + 1) * step + INNER_BORDER};
    if (cell.e >= limit) {
      cell.e = limit;
      cells.push_back(cell);
      return cells;
    }
    cells.push_back(cell);
  }
}

// Switch 1 is worth 256 and switch 9 is worth 1, taken from the largest down. Channel 300 is 256 +
// 32 + 8 + 4, so switches 1, 4, 6 and 7 are on. A channel outside 1 to 512 leaves them all off.
std::array<bool, 9> ReportDipSwitches(int channel) {
  std::array<bool, 9> on{};
  if (channel < 1 || channel > 512)
    return on;
  int remainder = channel;
  for (int k = 1; k <= 9; ++k) {
    const int value = 1 << (9 - k);
    if (value <= remainder) {
      on[static_cast<size_t>(k - 1)] = true;
      remainder -= value;
    }
  }
  return on;
}

std::vector<int> ReportFixturePages(int count, bool infoBox) {
  std::vector<int> pages;
  int remaining = std::max(count, 0);
  // The body runs once even for an empty list, giving one page with headers and no rows.
  do {
    const int rows = stageReportColumnRows(remaining, infoBox);
    pages.push_back(rows);
    remaining -= rows;
  } while (remaining > 0);
  return pages;
}

std::vector<std::array<int, 2>> ReportStructurePages(int count, bool infoBox) {
  std::vector<std::array<int, 2>> pages;
  int remaining = std::max(count, 0);
  do {
    // The info box stands at the right, so only the right column has to stop above it.
    const int left = stageReportColumnRows(remaining, false);
    const int right = stageReportColumnRows(remaining - left, infoBox);
    pages.push_back({left, right});
    remaining -= left + right;
  } while (remaining > 0);
  return pages;
}

// Counts equal objects among the direct children, in order of first appearance: three visible
// objects with the same library and file make one row with count 3.
std::vector<TReportStructureRow> ReportStructureRows(const TGLBaseSceneObject &parent) {
  std::vector<TReportStructureRow> rows;
  for (int i = 0; i < parent.Count(); ++i) {
    const TGLBaseSceneObject *child = parent.Child(i);
    // Only user objects name a library and a file; primitives placed straight into a location
    // have neither and are not structure.
    if (!child->Visible() || child->Kind() != nk3dobject)
      continue;
    const auto *object = static_cast<const Tgl3dobject *>(child);
    const QString text = object->wLibrary + u'/' + object->wFilename;
    auto found = std::find_if(rows.begin(), rows.end(), [&text](const TReportStructureRow &r) { return r.text == text; });
    if (found == rows.end())
      rows.push_back({text, 1});
    else
      ++found->count;
  }
  return rows;
}

// "plan.PDF" stays as it is, while "plan" and "plan.v2" become "plan.pdf" and "plan.v2.pdf".
QString ReportPdfFileName(const QString &chosen) {
  if (QFileInfo(chosen).suffix().compare(QStringLiteral("pdf"), Qt::CaseInsensitive) == 0)
    return chosen;
  return chosen + QStringLiteral(".pdf");
}

void ReportAimCamera(TGLCamera &camera, bool XY, float centreX, float centreY, float centreZ) {
  constexpr float distance = 100.0f;
  camera.SetCameraStyle(csOrthogonal);
  // Twice the distance lets the view reach as far behind the centre as the camera stands in front
  // of it.
  camera.SetDepthOfView(2 * distance);
  if (XY) {
    camera.SetPosition(centreX, centreY, centreZ + distance);
    camera.SetDirection(QVector3D(0, 0, -1));
    camera.SetUp(QVector3D(0, 1, 0));
  } else {
    camera.SetPosition(centreX, centreY + distance, centreZ);
    camera.SetDirection(QVector3D(0, -1, 0));
    // Looking straight down, the up vector cannot be Y, which is parallel to the view; -Z puts the
    // greater Z at the bottom of the page.
    camera.SetUp(QVector3D(0, 0, -1));
  }
}

// ---------------------------------------------------------------------------------------------
// T3dLocationExportPDF

T3dLocationExportPDF::T3dLocationExportPDF() = default;

T3dLocationExportPDF::~T3dLocationExportPDF() {
  if (FCanvas && FCanvas->isActive())
    FCanvas->end();
}

void T3dLocationExportPDF::StartReport() {
  if (FCanvas && FCanvas->isActive())
    FCanvas->end();
  // Torn down from the painter to the bytes, since the painter draws on the writer and the writer
  // fills the buffer over FBytes.
  FCanvas.reset();
  FPdf.reset();
  FBytes.clear();
  FBuffer = std::make_unique<QBuffer>(&FBytes);
  FBuffer->open(QIODevice::WriteOnly);
  FPdf = std::make_unique<QPdfWriter>(FBuffer.get());
  FPdf->setCreator(QStringLiteral("Veltrano"));
  // Page size, margins and resolution are set before addPage starts the painter, so they hold from
  // the first page.
  FPdf->setPageSize(QPageSize(QPageSize::A4));
  FPdf->setPageOrientation(QPageLayout::Landscape);
  FPdf->setPageMargins(QMarginsF(0, 0, 0, 0));
  FPdf->setResolution(300);
  FPageCount = 0;
}

void T3dLocationExportPDF::addPage() {
  if (!FPdf)
    StartReport();
  FTotalX = REPORT_PAGE_WIDTH;
  FTotalY = REPORT_PAGE_HEIGHT;
  if (FPageCount == 0) {
    // Starting the painter opens the first page; newPage is only for later ones, or the report
    // would begin with an empty sheet.
    FCanvas = std::make_unique<QPainter>(FPdf.get());
  } else {
    FPdf->newPage();
  }
  ++FPageCount;
  FCanvas->setPen(QPen(Qt::black, 1));
  FCanvas->setBrush(Qt::NoBrush);
}

void T3dLocationExportPDF::setFont(int size, bool bold) {
  // The sizes are points of a 96-dots-per-inch canvas; the page has 300.
  QFont font(QStringLiteral("Arial"));
  // Size 12 becomes 16 pixels and 22 becomes 29. A pixel size is used since a point size would be
  // scaled to the page's resolution.
  font.setPixelSize(std::max(1, static_cast<int>(Round(size * 96.0 / 72.0))));
  font.setBold(bold);
  FCanvas->setFont(font);
}

// x and y give the top left corner of the text, not its baseline. The rectangle only anchors the
// alignment and clips nothing.
void T3dLocationExportPDF::textOut(int x, int y, const QString &text) {
  FCanvas->drawText(QRect(x, y, REPORT_PAGE_WIDTH, REPORT_PAGE_HEIGHT),
                    Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip | Qt::TextSingleLine, text);
}

void T3dLocationExportPDF::drawRules() {
  FCanvas->setPen(QPen(STAGE_REPORT_GREY, 1));
  for (int y = 2 * INNER_BORDER; y < STAGE_REPORT_RULES_END; y += REPORT_ROW_HEIGHT)
    FCanvas->drawLine(INNER_BORDER, y, STAGE_REPORT_RIGHT, y);
  // Text is drawn with the current pen, so leaving it grey would grey the rows that follow.
  FCanvas->setPen(QPen(Qt::black, 1));
}

void T3dLocationExportPDF::DrawPageBorder() {
  FCanvas->setBrush(Qt::NoBrush);
  FCanvas->setPen(QPen(Qt::black, 3));
  FCanvas->drawRect(stageReportRect(OUTTER_BORDER, OUTTER_BORDER, REPORT_PAGE_WIDTH - OUTTER_BORDER,
                                    REPORT_PAGE_HEIGHT - OUTTER_BORDER));
  FCanvas->setPen(QPen(Qt::black, 1));
  FCanvas->drawRect(stageReportRect(INNER_BORDER, INNER_BORDER, STAGE_REPORT_RIGHT, STAGE_REPORT_RULES_END));
}

void T3dLocationExportPDF::DrawPageInfo(int length, double scale) {
  const int left = REPORT_PAGE_WIDTH - INFO_WIDTH - INNER_BORDER;
  const int top = REPORT_PAGE_HEIGHT - 326;
  FCanvas->setPen(QPen(Qt::black, 3));
  // The white fill hides whatever part of the picture or the rules lies under the box.
  FCanvas->setBrush(Qt::white);
  FCanvas->drawRect(stageReportRect(left, top, left + INFO_WIDTH, STAGE_REPORT_RULES_END));
  FCanvas->setBrush(Qt::NoBrush);
  setFont(28);
  FCanvas->setPen(QPen(Qt::black, 1));
  FCanvas->drawLine(left + INFO_WIDTH_1, top, left + INFO_WIDTH_1, STAGE_REPORT_RULES_END);
  for (int r = 1; r <= 4; ++r)
    FCanvas->drawLine(left, top + INFO_LINE_HEIGHT * r, left + INFO_WIDTH, top + INFO_LINE_HEIGHT * r);
  const QString values[][2] = {
      {lExport3DProject, wpProject},
      {lExport3DShowAuthor, wpAuthor},
      {lFilename, QFileInfo(wpFileName).fileName()},
      {lDateTime, QLocale::system().toString(QDateTime::currentDateTime(), QLocale::ShortFormat)},
  };
  for (int r = 0; r < 4; ++r) {
    textOut(left + 5, top + INFO_LINE_HEIGHT * r + 2, values[r][0]);
    textOut(left + INFO_WIDTH_1 + 5, top + INFO_LINE_HEIGHT * r + 2, values[r][1]);
  }
  // The list pages pass -1, which leaves the scale row empty.
  if (length <= 0)
    return;
  textOut(left + 5, top + INFO_LINE_HEIGHT * 4 + 2, l3dScale);
  const int column = INFO_WIDTH - INFO_WIDTH_1;
  const int y = top + 214;
  // Centres the bar in the value column; its length is one ruler cell in pixels, and the text
  // below gives that cell's metres.
  const int x = left + INFO_WIDTH_1 + (column - length) / 2;
  FCanvas->setPen(QPen(Qt::black, 5));
  FCanvas->drawLine(x, y, x + length, y);
  FCanvas->drawLine(x, y - 4, x, y + 4);
  FCanvas->drawLine(x + length, y - 4, x + length, y + 4);
  FCanvas->setPen(QPen(Qt::black, 1));
  const QString text = QString::number(scale, 'f', 3) + QStringLiteral(" m");
  const int width = FCanvas->fontMetrics().horizontalAdvance(text);
  textOut(left + INFO_WIDTH_1 + (column - width) / 2, top + 224, text);
}

// Letters name the rows on both side bands, and numbers from 1 name the columns at top and bottom.
// One step serves both directions, so full cells are square; a cut last cell centres its mark in
// what remains.
void T3dLocationExportPDF::drawRulers(const TReportRuler &ruler) {
  setFont(20);
  FCanvas->setPen(QPen(Qt::black, 1));
  FCanvas->setBrush(Qt::NoBrush);
  const QFontMetrics metrics = FCanvas->fontMetrics();
  const int band = INNER_BORDER - OUTTER_BORDER;
  const std::vector<TReportRulerCell> rows = ReportRulerCells(ruler.step, STAGE_REPORT_RULES_END);
  for (size_t i = 0; i < rows.size(); ++i) {
    const auto [s, e] = rows[i];
    // Past "Z" the letters go on through the character table, as a ruler that long never
    // happens on one page.
    const QString letter(QChar(u'A' + static_cast<char16_t>(i)));
    FCanvas->drawRect(stageReportRect(OUTTER_BORDER, s, INNER_BORDER, e));
    FCanvas->drawRect(stageReportRect(REPORT_PAGE_WIDTH - OUTTER_BORDER, s, STAGE_REPORT_RIGHT, e));
    const int tx = (band - metrics.horizontalAdvance(letter)) / 2;
    const int ty = (e - s - metrics.height()) / 2 + s;
    textOut(tx + OUTTER_BORDER, ty, letter);
    textOut(tx + STAGE_REPORT_RIGHT, ty, letter);
  }
  const std::vector<TReportRulerCell> columns = ReportRulerCells(ruler.step, STAGE_REPORT_RIGHT);
  for (size_t i = 0; i < columns.size(); ++i) {
    const auto [s, e] = columns[i];
    const QString number = QString::number(i + 1);
    FCanvas->drawRect(stageReportRect(s, INNER_BORDER, e, OUTTER_BORDER));
    FCanvas->drawRect(stageReportRect(s, STAGE_REPORT_RULES_END, e, REPORT_PAGE_HEIGHT - OUTTER_BORDER));
    const int tx = (e - s - metrics.horizontalAdvance(number)) / 2 + s;
    const int ty = (band - metrics.height()) / 2;
    textOut(tx, ty + OUTTER_BORDER, number);
    textOut(tx, ty + STAGE_REPORT_RULES_END, number);
  }
}

// Returns false before any page is added when the renderer is unusable, so the report simply lacks
// that page. XY chooses only the depth axis for the labels here, so it has to agree with the way
// the camera was aimed.
bool T3dLocationExportPDF::PreparePage(const TGLBaseSceneObject &root, TGLCamera &camera,
                                       const TGLBaseSceneObject &fixturesParent, bool XY, bool showInfoBox) {
  if (!FRenderer)
    FRenderer = std::make_unique<TGLOffscreenRenderer>();
  if (!FRenderer->Valid()) {
    qCWarning(lcStageReport).noquote() << "view page left out:" << FRenderer->Error();
    return false;
  }
  const int width = REPORT_PAGE_WIDTH, height = REPORT_PAGE_HEIGHT;
  const float oldBias = camera.NearPlaneBias();

  // Measure the content at a wide view, then frame it.
  camera.SetNearPlaneBias(static_cast<float>(REPORT_MEASURE_BIAS));
  const TReportImageBounds bounds = CalculateImageBounds(FRenderer->Render(root, camera, width, height, BACK_COLOR, false));
  const double bias = ReportBiasFromBounds(bounds, width, height);
  camera.SetNearPlaneBias(static_cast<float>(bias));
  const int pc = ReportPixelsPerMetre(bias);
  FLastBias = bias;
  FLastPixelsPerMetre = pc;

  QImage picture = FRenderer->Render(root, camera, width, height, BACK_COLOR, false);
  RemoveBackground(picture);
  addPage();
  constexpr int pictureOffset = 10;
  FCanvas->drawImage(QPoint(pictureOffset, pictureOffset), picture);
  picture = QImage();

  // Labels: fixtures at the same height (top view) or depth (front view) share their offset, so
  // that the labels of a row of fixtures stand in a row.
  setFont(ReportLabelFontSize(bias));
  std::vector<int> keys;
  // Depth in whole hundredths, so 3.456 and 3.451 share the key 345.
  const auto depthKey = [XY](const QVector3D &p) { return static_cast<int>(Trunc(100.0 * (XY ? p.z() : p.y()))); };
  for (int i = 0; i < fixturesParent.Count(); ++i)
    keys.push_back(depthKey(fixturesParent.Child(i)->AbsolutePosition()));
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  // Each model is labelled where the picture shows it: the camera's own projection places it.
  const TGLViewport viewport{width, height};
  FCanvas->setPen(QPen(Qt::black, 1));
  for (int i = 0; i < fixturesParent.Count(); ++i) {
    const TGLBaseSceneObject &model = *fixturesParent.Child(i);
    const QVector3D at = model.AbsolutePosition();
    const QVector3D screen = WorldToScreen(camera, viewport, at);
    const int posX = static_cast<int>(Round(screen.x())) + pictureOffset;
    // The projection counts y from the bottom and the page from the top, hence the flip;
    // pictureOffset repeats the shift given to the picture.
    const int posY = height - static_cast<int>(Round(screen.y())) + pictureOffset;
    const int index = static_cast<int>(std::lower_bound(keys.begin(), keys.end(), depthKey(at)) - keys.begin());
    const int row = ReportLabelRow(posY, static_cast<int>(keys.size()), index);
    FCanvas->drawLine(posX, posY, posX + 30, row);
    textOut(posX + 30, row, model.Name());
  }
  // The camera is the caller's, so its bias is put back, but only after the labels, which are
  // projected through the framed view.
  camera.SetNearPlaneBias(oldBias);

  DrawPageBorder();
  const TReportRuler ruler = ReportRuler(pc);
  drawRulers(ruler);
  if (showInfoBox)
    DrawPageInfo(ruler.step, ruler.scale);
  return true;
}

void T3dLocationExportPDF::drawDipSwitches(int channel, int y) {
  const std::array<bool, 9> on = ReportDipSwitches(channel);
  for (int k = 1; k <= 9; ++k) {
    const int left = ReportDipSwitchLeft(k), right = left + 15;
    FCanvas->setBrush(Qt::NoBrush);
    FCanvas->setPen(QPen(STAGE_REPORT_GREY, 1));
    FCanvas->drawRect(stageReportRect(left - 2, y + 3, right + 3, y + 43));
    const bool up = on[static_cast<size_t>(k - 1)];
    FCanvas->fillRect(stageReportRect(left, up ? y + 5 : y + 25, right, up ? y + 20 : y + 40), Qt::black);
  }
  FCanvas->setPen(QPen(Qt::black, 1));
  FCanvas->setBrush(Qt::NoBrush);
}

void T3dLocationExportPDF::PreparePageFixtures(const TDevices &devices, const IWizardGroupNames *groupNames,
                                               bool showInfoBox) {
  // The same two exclusions as in the HTML table. The pointers are borrowed from devices for this
  // call.
  std::vector<const TDevice *> listed;
  for (int i = 0; i < devices.Count(); ++i)
    if (const TDevice *d = devices.Get(i); !d->OnlyFor3D && !d->IsForSuperColor)
      listed.push_back(d);
  struct TFixtureColumn {
    int x;
    QString header;
  };
  const TFixtureColumn columns[] = {
      {60, lName},     {310, lManufacturer + u'/' + lModel}, {860, lUniverse}, {1040, lChannel},
      {1470, lWizardGroup}, {1890, llbFixtureType},          {2570, lLumens},  {2750, lAngle},
      {2950, lColor},
  };
  // Runs on across the pages; the page row counts add up to the list's size, so it stays in range.
  size_t next = 0;
  for (const int rows : ReportFixturePages(static_cast<int>(listed.size()), showInfoBox)) {
    addPage();
    drawRules();
    setFont(22, true);
    int y = INNER_BORDER;
    for (const TFixtureColumn &c : columns)
      textOut(c.x, y + 5, c.header);
    y += REPORT_ROW_HEIGHT;
    setFont(22);
    for (int r = 0; r < rows; ++r, ++next, y += REPORT_ROW_HEIGHT) {
      const TDevice &d = *listed[next];
      const int channel = (d.StartChannel - 1) % 512 + 1;
      textOut(60, y + 5, d.DeviceName);
      textOut(310, y + 5, d.Manufacturer + u'/' + d.Model);
      textOut(860, y + 5, QString::number((d.StartChannel - 1) / 512));
      textOut(1040, y + 5, QString::number(channel));
      drawDipSwitches(channel, y);
      textOut(1470, y + 5, PatchReportGroupText(d, groupNames));
      textOut(1890, y + 5, d.GetFixTypeForReport());
      if (PatchReportHasLightData(d.FixType)) {
        textOut(2570, y + 5, d.GetLightIntensityForReport());
        textOut(2750, y + 5, d.GetOpeningAngleForReport());
      }
      if (d.FixType == ftLED1Round || d.FixType == ftLED1Rect || d.FixType == ftStrobe || d.FixType == ftMiniBrut) {
        FCanvas->fillRect(stageReportRect(2950, y + 1, 3445, y + 50), ColorToQColor(d.Color3d));
        textOut(2950, y + 5,
                DeviceLightColors.FindColor(static_cast<uint8_t>(GetRValue(d.Color3d)),
                                            static_cast<uint8_t>(GetGValue(d.Color3d)),
                                            static_cast<uint8_t>(GetBValue(d.Color3d))));
      }
    }
    DrawPageBorder();
    if (showInfoBox) {
      setFont(20);
      DrawPageInfo(-1, -1);
    }
  }
}

void T3dLocationExportPDF::PreparePageStructure(const TGLBaseSceneObject &structuresParent, bool showInfoBox) {
  const std::vector<TReportStructureRow> list = ReportStructureRows(structuresParent);
  // Goes down the left column, then the right, then on to the next page, matching the pairs from
  // ReportStructurePages.
  size_t next = 0;
  for (const auto &page : ReportStructurePages(static_cast<int>(list.size()), showInfoBox)) {
    addPage();
    drawRules();
    FCanvas->drawLine(REPORT_PAGE_WIDTH / 2 + INNER_BORDER, INNER_BORDER, REPORT_PAGE_WIDTH / 2 + INNER_BORDER,
                      STAGE_REPORT_RULES_END);
    for (int c = 0; c < 2; ++c) {
      const int x = c * (REPORT_PAGE_WIDTH / 2) + 60;
      int y = INNER_BORDER;
      setFont(22, true);
      textOut(x, y + 5, lQtd);
      textOut(x + 250, y + 5, lName);
      y += REPORT_ROW_HEIGHT;
      setFont(22);
      for (int r = 0; r < page[static_cast<size_t>(c)]; ++r, ++next, y += REPORT_ROW_HEIGHT) {
        textOut(x, y + 5, QString::number(list[next].count));
        textOut(x + 250, y + 5, list[next].text);
      }
    }
    DrawPageBorder();
    if (showInfoBox) {
      setFont(20);
      DrawPageInfo(-1, -1);
    }
  }
}

// Ending the painter completes the document, and only then are writer and buffer closed. FBytes
// stays filled, so SavePDF can write the same report again; with FPdf gone, the next addPage
// starts a new one.
void T3dLocationExportPDF::finishDocument() {
  // A report whose pages were all left out is still a document: one empty bordered page.
  if (FPageCount == 0) {
    addPage();
    DrawPageBorder();
  }
  if (FCanvas && FCanvas->isActive())
    FCanvas->end();
  FCanvas.reset();
  FPdf.reset();
  if (FBuffer)
    FBuffer->close();
}

bool T3dLocationExportPDF::SavePDF(const QString &fileName) {
  if (!FPdf && FBytes.isEmpty())
    return false;
  if (FPdf)
    finishDocument();
  QSaveFile file(fileName);
  // QSaveFile replaces the target only on commit, so a failed write leaves an existing file as it
  // was.
  if (!file.open(QIODevice::WriteOnly) || file.write(FBytes) != FBytes.size() || !file.commit()) {
    qCWarning(lcStageReport).noquote() << "report not written to" << fileName << file.errorString();
    return false;
  }
  return true;
}

// Pages come in a fixed order: top view, front view, fixtures, structure. A page is skipped when
// its flag is off or its source is null, and a failed view does not stop the others. The result
// tells only whether the file was written, not whether each requested page is in it.
bool WriteStageReport(const TStageReportRequest &request, const QString &fileName) {
  T3dLocationExportPDF report;
  report.StartReport();
  const bool views = request.Root && request.FixturesParent;
  if (request.Pages[0] && views && request.TopCamera)
    report.PreparePage(*request.Root, *request.TopCamera, *request.FixturesParent, false, request.InfoBoxes[0]);
  if (request.Pages[1] && views && request.FrontCamera)
    report.PreparePage(*request.Root, *request.FrontCamera, *request.FixturesParent, true, request.InfoBoxes[1]);
  if (request.Pages[2] && request.Devices)
    report.PreparePageFixtures(*request.Devices, request.GroupNames, request.InfoBoxes[2]);
  if (request.Pages[3] && request.StructuresParent)
    report.PreparePageStructure(*request.StructuresParent, request.InfoBoxes[3]);
  return report.SavePDF(fileName);
}
