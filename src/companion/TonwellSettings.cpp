/*
 * Keeps one integer in an INI file whose path is set at construction. DefaultPath picks that path
 * for the running program, and ReadIndex and WriteIndex each open the file anew, so no settings
 * object stays open between calls.
 */
#include "companion/TonwellSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace tonwell {

namespace {
const QString INDEX_KEY = QStringLiteral("audio/index");
}

QString TTonwellSettings::DefaultPath() {
  const QFileInfo exe(QCoreApplication::applicationFilePath());
  // The test is on the folder, so it also answers for a .conf that does not exist yet.
  if (QFileInfo(exe.absolutePath()).isWritable())
    return exe.absoluteFilePath() + QStringLiteral(".conf");
  // An installed program's folder is usually not the user's to write.
  const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  return QDir(config).filePath(exe.fileName() + QStringLiteral(".conf"));
}

int TTonwellSettings::ReadIndex() const {
  if (FPath.isEmpty())
    return 0;
  const QSettings ini(FPath, QSettings::IniFormat);
  bool ok = false;
  // toInt reports failure for an empty text too, so a missing key and "abc" both end as 0.
  const int index = ini.value(INDEX_KEY).toString().trimmed().toInt(&ok);
  return ok ? index : 0;
}

void TTonwellSettings::WriteIndex(int index) const {
  if (FPath.isEmpty())
    return;
  QDir().mkpath(QFileInfo(FPath).absolutePath());
  QSettings ini(FPath, QSettings::IniFormat);
  ini.setValue(INDEX_KEY, index);
  ini.sync();
}

}  // namespace tonwell
