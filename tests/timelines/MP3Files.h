#pragma once
// MP3 files made at test time with sox (scripts/setup installs it with its MP3 format), and
// their durations as soxi, a tool apart from our decoder, measures them.

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

struct TMP3Files {
  QTemporaryDir dir;
  // A sine tone of the given length; empty (with a test failure) when sox cannot make it.
  QString Make(const QString &name, double seconds, int rate = 44100, int channels = 2) {
    const QString sox = QStandardPaths::findExecutable(QStringLiteral("sox"));
    if (sox.isEmpty()) {
      ADD_FAILURE() << "sox is missing: run scripts/setup (sox, libsox-fmt-mp3)";
      return {};
    }
    const QString path = dir.filePath(name);
    QProcess p;
    p.start(sox, {"-n", "-r", QString::number(rate), "-c", QString::number(channels), path, "synth",
                  QString::number(seconds), "sine", "440"});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
      ADD_FAILURE() << "sox could not make " << name.toStdString() << ": " << p.readAllStandardError().toStdString();
      return {};
    }
    return path;
  }
  static double PeerSeconds(const QString &path) {
    QProcess p;
    p.start(QStringLiteral("soxi"), {"-D", path});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
      ADD_FAILURE() << "soxi failed on " << path.toStdString();
      return -1;
    }
    return QString::fromLatin1(p.readAllStandardOutput()).trimmed().toDouble();
  }
};
