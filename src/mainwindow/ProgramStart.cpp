/*
 * Sets the global program folder and works out from it the shows folder, the version texts and the
 * path of the start show. SetProgramFolder must run first: the other functions that touch files
 * join names straight onto wpBaseDir and count on its closing slash.
 */
#include "mainwindow/ProgramStart.h"

#include "model/DMXPublic.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QFileInfo>
#include <QTextStream>
#include <stdexcept>

Q_LOGGING_CATEGORY(lcProgram, "veltrano.program", QtWarningMsg)

void SetProgramFolder(const QString &executablePath) {
  QString dir = QFileInfo(executablePath).absolutePath();
  // Stops at one character so that the root "/" survives; "/opt/desk/veltrano" ends as
  // "/opt/desk/".
  while (dir.size() > 1 && dir.endsWith(u'/'))
    dir.chop(1);
  if (!dir.endsWith(u'/'))
    dir += u'/';
  wpBaseDir = dir;
}

void MakeShowsFolder() {
  const QString folder = wpBaseDir + QStringLiteral("shows");
  if (!QDir().mkpath(folder))
    qCWarning(lcProgram) << "the shows folder" << folder << "cannot be made";
}

void ReadVersionFile() {
  const QString fileName = wpBaseDir + QStringLiteral("ver.dat");
  if (!QFileInfo::exists(fileName)) {
    wpVersion = QStringLiteral("2021");
    return;
  }
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
    throw std::runtime_error(
        QStringLiteral("%1 cannot be read: %2").arg(fileName, file.errorString()).toStdString());
  QTextStream in(&file);
  wpVersion = in.readLine();
  wpVersionDate = in.atEnd() ? QString() : in.readLine();
}

TCommandLine ParseCommandLine(const QStringList &arguments) {
  TCommandLine result;
  // value() gives an empty string past the end, so an empty list, or "-no3d" alone, names no show.
  const QString first = arguments.value(0);
  if (first == QLatin1String("-no3d")) {
    result.Allow3D = false;
    result.FileName = arguments.value(1);
  } else {
    result.FileName = first;
  }
  return result;
}

QString ResolveCommandLineShow(const QString &fileName) {
  if (fileName.isEmpty())
    return {};
  if (QFileInfo(fileName).isFile())
    return fileName;
  const QString inShows = wpBaseDir + wpShowsDir + u'/' + fileName;
  if (QFileInfo(inShows).isFile())
    return inShows;
  return {};
}
