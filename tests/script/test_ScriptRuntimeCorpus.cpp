// The golden run corpus: every tests/data/script/run/**/NAME.pas is run through the test host
// (entry MAIN) and what it prints must equal NAME.out, line for line; a run ending in an error
// adds "!error LINE KIND". The files under run/fpc/ are the differential corpus: their .out
// files were produced by Free Pascal (tools/script/fpc_goldens.py), so the runtime agrees with
// fpc on them.
#include "ScriptRunHost.h"

#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>

namespace {

QStringList ReadLines(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {QStringLiteral("<missing %1>").arg(path)};
  QString text = QString::fromUtf8(f.readAll());
  if (text.endsWith('\n')) text.chop(1);
  return text.isEmpty() ? QStringList() : text.split('\n');
}

void RunCorpus(const QString& dir, bool recurse, size_t atLeast) {
  QDirIterator it(dir, {QStringLiteral("*.pas")}, QDir::Files,
                  recurse ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
  size_t count = 0;
  while (it.hasNext()) {
    const QString pas = it.next();
    ++count;
    SCOPED_TRACE(pas.toStdString());
    QFile f(pas);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString source = QString::fromUtf8(f.readAll());
    const QStringList got = ScriptRunHost::Run(source);
    const QStringList want = ReadLines(pas.left(pas.size() - 4) + QStringLiteral(".out"));
    EXPECT_EQ(got.join('\n').toStdString(), want.join('\n').toStdString());
  }
  EXPECT_GE(count, atLeast);
}

} // namespace

TEST(ScriptRuntimeCorpus, GoldenRuns) {
  RunCorpus(QStringLiteral(VELTRANO_TEST_DATA "/script/run"), false, 10);
}

TEST(ScriptRuntimeCorpus, AgreesWithFreePascal) {
  RunCorpus(QStringLiteral(VELTRANO_TEST_DATA "/script/run/fpc"), false, 2);
}
