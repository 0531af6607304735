// The golden compile corpus: every file in tests/data/script/corpus is a script whose leading
// comment lines state what compiling it must give:
//   // expect: ok                         compiles (warnings allowed)
//   // expect: error L <text>             fails; the first error is on line L and contains text
//   // expect: warning L <text>           a warning on line L containing text
//   // tree: ROUTINE N <dump>             statement N (from 1) of ROUTINE's body dumps as given
#include "ScriptTestHost.h"
#include "script/ScriptDump.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

struct CorpusCase {
  QString File;
  QByteArray Source;
};

std::vector<CorpusCase> LoadCorpus() {
  std::vector<CorpusCase> cases;
  QDir dir(QStringLiteral(VELTRANO_TEST_DATA "/script/corpus"));
  for (const QString& name : dir.entryList({QStringLiteral("*.pas")}, QDir::Files, QDir::Name)) {
    QFile f(dir.filePath(name));
    if (f.open(QIODevice::ReadOnly)) cases.push_back({name, f.readAll()});
  }
  return cases;
}

int32_t StatementOf(const ScriptModule& m, const QByteArray& routine, int index) {
  int32_t r = -1;  // nested routines are not exported: search them all
  for (size_t i = 0; i < m.Routines.size() && r < 0; ++i)
    if (m.Routines[i].UpperName == routine.toUpper()) r = int32_t(i);
  if (r < 0) return -1;
  const ScriptNode& body = m.Nodes[size_t(m.Routines[size_t(r)].Body)];
  if (index < 1 || index > body.C) return -1;
  return m.Lists[size_t(body.B + index - 1)];
}

} // namespace

TEST(ScriptCorpus, EveryCaseCompilesAsStated) {
  const std::vector<CorpusCase> cases = LoadCorpus();
  ASSERT_GE(cases.size(), 20u);
  for (const CorpusCase& c : cases) {
    SCOPED_TRACE(c.File.toStdString());
    ScriptTestUnit unit = ScriptTestUnit::ExtraFunctions();
    const ScriptCompileResult r = unit.Compile(QString::fromUtf8(c.Source));
    QStringList all;
    for (const ScriptMessage& m : r.Messages) all << m.Formatted();
    SCOPED_TRACE(all.join('\n').toStdString());
    bool stated = false;
    for (const QByteArray& rawLine : c.Source.split('\n')) {
      const QByteArray line = rawLine.trimmed();
      if (line.startsWith("// expect: ok")) {
        stated = true;
        EXPECT_TRUE(r.CanRun);
        EXPECT_TRUE(r.Module != nullptr);
      } else if (line.startsWith("// expect: error ") || line.startsWith("// expect: warning ")) {
        stated = true;
        const bool error = line.startsWith("// expect: error ");
        const QByteArray rest = line.mid(error ? 17 : 19);
        const int sp = rest.indexOf(' ');
        const int wantLine = rest.left(sp).toInt();
        const QString wantText = QString::fromUtf8(rest.mid(sp + 1));
        if (error) {
          EXPECT_FALSE(r.CanRun);
        }
        bool found = false;
        for (const ScriptMessage& m : r.Messages) {
          if (m.IsError != error) continue;
          found = m.Line == wantLine && m.Text.contains(wantText, Qt::CaseInsensitive);
          if (error || found) break;  // an error must be the first error
        }
        EXPECT_TRUE(found) << (error ? "error " : "warning ") << wantLine << " "
                           << wantText.toStdString();
      } else if (line.startsWith("// tree: ")) {
        const QList<QByteArray> parts = line.mid(9).split(' ');
        ASSERT_GE(parts.size(), 3);
        ASSERT_TRUE(r.Module != nullptr);
        const int32_t s = StatementOf(*r.Module, parts[0], parts[1].toInt());
        ASSERT_GE(s, 0) << parts[0].constData() << " " << parts[1].constData();
        const QByteArray want = line.mid(9 + parts[0].size() + 1 + parts[1].size() + 1);
        EXPECT_EQ(DumpScriptNode(*r.Module, s).toStdString(), want.toStdString());
      }
    }
    EXPECT_TRUE(stated) << "no expectation in the file";
    if (!r.CanRun) {
      EXPECT_TRUE(r.Module == nullptr);
    }
  }
}
