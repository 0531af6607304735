#pragma once
// What several fuzz harnesses share: the check that stops a run, the Qt application the file
// readers need (offscreen, logging off: millions of runs would drown in warnings), a file of the
// input's bytes for readers that take a file name, and a socket pool that sends nothing.

#include "platform/classUDPFactory.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QString>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

// A broken expectation ends the run as a crash, with the input that caused it.
inline void FuzzCheck(bool ok) {
  if (!ok)
    std::abort();
}

// Turns the desk's logging and Qt's warnings off: millions of runs would drown in them, and the
// writing would cost more than the input. Every harness that reaches code that logs calls it
// before its first input (FuzzGuiApplication does).
inline void FuzzQuietLogging() {
  QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false\n*.warning=false\nveltrano.*=false"));
}

// Made by the first call, before the first input; lives as long as the process.
inline void FuzzGuiApplication(const char *name) {
  static QGuiApplication *app = [name] {
    static int argc = 1;
    static char *argv[] = {const_cast<char *>(name), nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    FuzzQuietLogging();
    return new QGuiApplication(argc, argv);
  }();
  (void)app;
}

// The folder a harness writes its inputs to, made by the first call and removed when the process
// ends: in memory (/dev/shm) where the system has it, since the readers' saves sync their files and
// on a busy disk every sync costs more than the reading.
inline const QString &FuzzFolder(const char *name) {
  static QTemporaryDir dir([name] {
    const QFileInfo memory(QStringLiteral("/dev/shm"));
    const QString base = memory.isDir() && memory.isWritable() ? memory.filePath() : QDir::tempPath();
    return base + u'/' + QLatin1String(name) + QStringLiteral("-XXXXXX");
  }());
  static const QString path = [] {
    FuzzCheck(dir.isValid());
    return dir.path();
  }();
  return path;
}

// Writes the input as the whole content of fileName.
inline void FuzzWriteFile(const QString &fileName, const uint8_t *data, size_t size) {
  QFile f(fileName);
  FuzzCheck(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  FuzzCheck(f.write(reinterpret_cast<const char *>(data), qint64(size)) == qint64(size));
}

// Empties the folder the inputs are written to: readers leave files beside the input (a refused
// configuration set aside, the copy of an old show, a save's backup) that would pile up over
// millions of runs and change what the next input finds.
inline void FuzzEmptyFolder(const QString &folder) {
  for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System))
    QFile::remove(folder + u'/' + name);
}

// Interfaces read from a file are made over this pool: nothing is opened, nothing is sent.
class TFuzzNoSockets final : public IUDPFactory {
public:
  bool Connect(const QString &, uint16_t, bool, const TUDPReadHandler & = {}) override { return false; }
  bool Connected(const QString &) const override { return false; }
  bool Send(const QString &, const QString &, const uint8_t *, size_t, uint16_t) override { return false; }
  QString LastError() const override { return QStringLiteral("no sockets while fuzzing"); }
};
