#pragma once
// What PDF readers see of a stage report: poppler's pdfinfo, pdftotext and pdftoppm, and qpdf's
// structure check. Page coordinates are the report's 300-dpi pixels.

#include "model/classDevice.h"
#include "model/classDevices.h"
#include "ui/language.h"
#include "ui/language1.h"
#include "ui/language3D.h"

#include <QColor>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// The report prints UI texts: a case that runs alone has them in English.
inline void StageReportEnglishTexts() {
  pSetEnglish();
  pSetEnglish1();
  language3D::pSetEnglish();
}

inline TDevice *AddStageReportFixture(TDevices &devices, const QString &name, int32_t start, TFixtureType type) {
  auto d = std::make_unique<TDevice>();
  d->DeviceName = name;
  d->StartChannel = start;
  d->ChannelCount = 1;
  d->FixType = type;
  d->Manufacturer = QStringLiteral("Maker");
  d->Model = QStringLiteral("Model");
  d->ChannelDesc << QString();
  return devices.AddDevice(std::move(d));
}

inline bool StageReportPeersPresent() {
  for (const char *tool : {"pdfinfo", "pdftotext", "pdftoppm", "qpdf"})
    if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
      return false;
  return true;
}

inline QByteArray StageReportRun(const QString &program, const QStringList &arguments, int *exitCode = nullptr) {
  QProcess process;
  process.start(program, arguments);
  process.waitForFinished(60000);
  if (exitCode)
    *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  return process.readAllStandardOutput();
}

struct TPdfInfo {
  int pages = 0;
  QString pageSize; // "842 x 595" (points, rounded)
};

inline TPdfInfo StageReportPdfInfo(const QString &file) {
  TPdfInfo info;
  const QString text = QString::fromUtf8(StageReportRun(QStringLiteral("pdfinfo"), {file}));
  const QRegularExpressionMatch pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(text);
  if (pages.hasMatch())
    info.pages = pages.captured(1).toInt();
  const QRegularExpressionMatch size =
      QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts")).match(text);
  if (size.hasMatch())
    info.pageSize = QStringLiteral("%1 x %2")
                        .arg(qRound(size.captured(1).toDouble()))
                        .arg(qRound(size.captured(2).toDouble()));
  return info;
}

inline bool StageReportQpdfCheck(const QString &file) {
  int code = -1;
  StageReportRun(QStringLiteral("qpdf"), {QStringLiteral("--check"), file}, &code);
  return code == 0;
}

// The text of one page (1-based), or of all pages when page is 0, in reading layout.
inline QString StageReportPdfText(const QString &file, int page = 0) {
  QStringList arguments{QStringLiteral("-layout")};
  if (page > 0)
    arguments << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
  arguments << file << QStringLiteral("-");
  return QString::fromUtf8(StageReportRun(QStringLiteral("pdftotext"), arguments));
}

// A page drawn at 150 dpi (half the report's pixels).
inline QImage StageReportPageImage(const QString &file, int page = 1) {
  QTemporaryDir dir;
  const QString prefix = dir.filePath(QStringLiteral("page"));
  StageReportRun(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("150"), QStringLiteral("-f"),
                                              QString::number(page), QStringLiteral("-l"), QString::number(page),
                                              QStringLiteral("-singlefile"), QStringLiteral("-png"), file, prefix});
  return QImage(prefix + QStringLiteral(".png"));
}

inline QColor StageReportPixel(const QString &file, int x, int y, int page = 1) {
  const QImage image = StageReportPageImage(file, page);
  return image.isNull() ? QColor() : image.pixelColor(x / 2, y / 2);
}

// The DIP switches of fixture list row (0-based, below the header) as "1" (up) and "0" (down)
// from the leftmost switch (value 1) to the rightmost (256); "?" where neither half is dark.
inline QString StageReportDipRow(const QString &file, int row, int page = 1) {
  const QImage image = StageReportPageImage(file, page);
  if (image.isNull())
    return QStringLiteral("no page");
  const int y = 50 + 51 * (row + 1);
  QString switches;
  for (int k = 9; k >= 1; --k) {
    const int x = 1220 - 20 * k + 190 + 7;
    const bool upper = qGray(image.pixel(x / 2, (y + 12) / 2)) < 80;
    const bool lower = qGray(image.pixel(x / 2, (y + 32) / 2)) < 80;
    switches += upper == lower ? u'?' : (upper ? u'1' : u'0');
  }
  return switches;
}
