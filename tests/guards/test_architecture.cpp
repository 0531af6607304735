// The folders of src/ stand on floors (src/FLOORS, the table the build reads too): a folder includes
// its own headers and those of the folders on lower floors, never a higher or a neighbouring one, so
// that a change in one folder reaches only the folders above it. The check reads the files as
// text, as a reader of the tree would: every include must name the folder it reaches, so a path
// that climbs out ("../"), an angle include of a folder of src/, a bare name that resolves only
// through the include path or a computed include fails as well.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextStream>
#include <functional>

namespace {

struct TFloorCheck {
  QStringList Findings;                   // "file:line: what is wrong"
  QMap<QString, QSet<QString>> Includes;  // folder -> folders it includes
};

const QSet<QString> &SourceSuffixes() {
  static const QSet<QString> suffixes{"h", "hh", "hpp", "hxx", "c", "cc", "cpp", "cxx", "inc", "inl", "ipp", "tpp"};
  return suffixes;
}

// Reads the table of floors: one floor a line from the ground up, '#' starts a comment; names on
// one line share a floor.
QMap<QString, int> ReadFloors(const QString &floorsFile, QStringList &findings) {
  QMap<QString, int> floors;
  QFile file(floorsFile);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
    findings << QStringLiteral("%1: cannot be read").arg(floorsFile);
    return floors;
  }
  QTextStream in(&file);
  int lineNo = 0;
  int floor = 0;
  while (!in.atEnd()) {
    ++lineNo;
    QString line = in.readLine();
    line = line.left(line.indexOf('#') < 0 ? line.size() : line.indexOf('#')).trimmed();
    if (line.isEmpty()) continue;
    for (const QString &name : line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
      if (floors.contains(name))
        findings << QStringLiteral("%1:%2: %3 stands on two floors").arg(floorsFile).arg(lineNo).arg(name);
      floors.insert(name, floor);
    }
    ++floor;
  }
  return floors;
}

TFloorCheck CheckFloors(const QString &floorsFile) {
  TFloorCheck check;
  const QString srcRoot = QFileInfo(floorsFile).absolutePath();
  const QDir src(srcRoot);
  const QMap<QString, int> floors = ReadFloors(floorsFile, check.Findings);

  QSet<QString> folders;
  for (const QString &name : src.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    folders.insert(name);
    if (!floors.contains(name))
      check.Findings << QStringLiteral("src/%1: the folder stands on no floor of %2").arg(name, QFileInfo(floorsFile).fileName());
  }
  for (auto it = floors.cbegin(); it != floors.cend(); ++it)
    if (!folders.contains(it.key()))
      check.Findings << QStringLiteral("%1: %2 is no folder of src/").arg(floorsFile, it.key());

  static const QRegularExpression includeLine(QStringLiteral("^\\s*#\\s*include(_next)?\\b\\s*(.*)$"));
  static const QRegularExpression quoted(QStringLiteral("^\"([^\"]*)\""));
  static const QRegularExpression angled(QStringLiteral("^<([^>]*)>"));

  QStringList files;
  QDirIterator it(srcRoot, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    if (SourceSuffixes().contains(QFileInfo(path).suffix())) files << path;
  }
  files.sort();

  for (const QString &path : files) {
    const QString rel = src.relativeFilePath(path);
    const QString where = QStringLiteral("src/") + rel;
    const int slash = rel.indexOf('/');
    if (slash < 0) {
      check.Findings << QStringLiteral("%1: a source file outside every folder of src/").arg(where);
      continue;
    }
    const QString owner = rel.left(slash);
    const QString ownDir = QFileInfo(path).absolutePath();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
      check.Findings << QStringLiteral("%1: cannot be read").arg(where);
      continue;
    }
    QTextStream in(&file);
    int lineNo = 0;
    while (!in.atEnd()) {
      ++lineNo;
      const QString line = in.readLine();
      const QRegularExpressionMatch m = includeLine.match(line);
      if (!m.hasMatch()) continue;
      const QString at = QStringLiteral("%1:%2: ").arg(where).arg(lineNo);
      const QString rest = m.captured(2).trimmed();
      QString target;
      if (const auto q = quoted.match(rest); q.hasMatch()) {
        const QString inc = q.captured(1);
        const QStringList parts = inc.split('/');
        if (inc.startsWith('/') || parts.contains(QStringLiteral("..")) || inc.contains('\\')) {
          check.Findings << at + QStringLiteral("%1 includes \"%2\", a path that leaves its folder").arg(owner, inc);
          continue;
        }
        if (QFileInfo::exists(ownDir + '/' + inc)) continue;  // beside the file: its own folder
        if (parts.size() > 1 && folders.contains(parts.first())) {
          target = parts.first();
        } else {
          check.Findings << at + QStringLiteral("%1 includes \"%2\", which is neither beside the file nor in a folder of src/").arg(owner, inc);
          continue;
        }
      } else if (const auto a = angled.match(rest); a.hasMatch()) {
        const QStringList parts = a.captured(1).split('/');
        if (parts.size() > 1 && folders.contains(parts.first()))
          check.Findings << at + QStringLiteral("%1 includes <%2>: a folder of src/ is included in quotes").arg(owner, a.captured(1));
        continue;
      } else {
        check.Findings << at + QStringLiteral("%1 includes %2, which names no file").arg(owner, rest);
        continue;
      }
      if (target == owner) continue;
      check.Includes[owner].insert(target);
      if (!floors.contains(owner) || !floors.contains(target)) continue;  // reported above
      if (floors[target] > floors[owner])
        check.Findings << at + QStringLiteral("%1 includes %2, a higher floor: %3").arg(owner, target, m.captured(2).trimmed());
      else if (floors[target] == floors[owner])
        check.Findings << at + QStringLiteral("%1 includes %2, on its own floor: %3").arg(owner, target, m.captured(2).trimmed());
    }
  }
  return check;
}

// A loop of folders ("a -> b -> a"), or an empty string when the include graph has none.
QString FindLoop(const QMap<QString, QSet<QString>> &includes) {
  QMap<QString, int> state;  // 1: on the current path, 2: done
  QStringList path;
  std::function<QString(const QString &)> visit = [&](const QString &folder) -> QString {
    state[folder] = 1;
    path << folder;
    QStringList next(includes.value(folder).cbegin(), includes.value(folder).cend());
    next.sort();
    for (const QString &n : next) {
      if (state.value(n) == 1) return (path.mid(path.indexOf(n)) << n).join(QStringLiteral(" -> "));
      if (state.value(n) == 0)
        if (QString loop = visit(n); !loop.isEmpty()) return loop;
    }
    path.removeLast();
    state[folder] = 2;
    return {};
  };
  for (auto it = includes.cbegin(); it != includes.cend(); ++it)
    if (state.value(it.key()) == 0)
      if (QString loop = visit(it.key()); !loop.isEmpty()) return loop;
  return {};
}

// A small tree of its own: src/FLOORS and the given files (path below src/ -> text).
QString WriteTree(const QTemporaryDir &dir, const QString &floors, const QMap<QString, QString> &files) {
  const QString src = dir.path() + QStringLiteral("/src");
  QDir().mkpath(src);
  auto write = [](const QString &path, const QString &text) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Text)) f.write(text.toUtf8());
  };
  write(src + QStringLiteral("/FLOORS"), floors);
  for (auto it = files.cbegin(); it != files.cend(); ++it) write(src + '/' + it.key(), it.value());
  return src + QStringLiteral("/FLOORS");
}

TEST(Architecture, FoldersIncludeOnlyDownward) {
  // The check itself: one upward include in a tree of two floors is named by file and line and
  // by both folders, and nothing else is.
  {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const TFloorCheck probe = CheckFloors(WriteTree(dir, "# ground first\nlow\nhigh\n",
        {{"low/a.h", "#pragma once\n#include \"low/b.h\"\n#include \"high/c.h\"\n"},
         {"low/b.h", "#pragma once\n"},
         {"high/c.h", "#pragma once\n#include \"low/a.h\"\n"}}));
    ASSERT_EQ(probe.Findings.size(), 1) << probe.Findings.join('\n').toStdString();
    EXPECT_TRUE(probe.Findings[0].startsWith("src/low/a.h:3: low includes high, a higher floor"))
        << probe.Findings[0].toStdString();
    EXPECT_EQ(FindLoop(probe.Includes).toStdString(), "high -> low -> high");
  }

  const TFloorCheck check = CheckFloors(QStringLiteral(VELTRANO_FLOORS_FILE));
  for (const QString &finding : check.Findings) ADD_FAILURE() << finding.toStdString();
  // Follows from the floors when nothing above fails; said on its own, as it is what the floors
  // are for: no two folders reach each other, directly or through others.
  const QString loop = FindLoop(check.Includes);
  EXPECT_TRUE(loop.isEmpty()) << "folders that include each other: " << loop.toStdString();
  EXPECT_GT(check.Includes.size(), 10) << "the check read no include between folders of src/";
}

// Every spelling that would let an include pass unseen is named, and the ones that are fine pass.
TEST(Architecture, IncludeCheckNamesEveryEscape) {
  struct TCase {
    const char *Name;
    const char *Floors;
    QMap<QString, QString> Files;
    const char *Expected;  // start of the one finding, or nullptr for none
  };
  const QMap<QString, QString> lowAndHigh{{"low/b.h", ""}, {"low/sub/d.h", ""}, {"high/c.h", ""}};
  auto with = [&](const QString &file, const QString &text) {
    QMap<QString, QString> files = lowAndHigh;
    files.insert(file, text);
    return files;
  };
  const TCase cases[] = {
      {"own folder, beside, below and system", "low\nhigh\n",
       with("high/a.cpp", "#include \"high/c.h\"\n#include \"c.h\"\n#include \"low/sub/d.h\"\n#include <vector>\n"), nullptr},
      {"subfolder spelled from the file", "low\nhigh\n", with("low/a.h", "#include \"sub/d.h\"\n"), nullptr},
      {"upward", "low\nhigh\n", with("low/a.h", "\n  #  include \"high/c.h\" // why\n"), "src/low/a.h:2: low includes high, a higher floor"},
      {"same floor", "low high\n", with("low/a.h", "#include \"high/c.h\"\n"), "src/low/a.h:1: low includes high, on its own floor"},
      {"climbing out", "low\nhigh\n", with("low/a.h", "#include \"../high/c.h\"\n"), "src/low/a.h:1: low includes \"../high/c.h\", a path that leaves"},
      {"climbing within", "low\nhigh\n", with("low/sub/a.h", "#include \"../b.h\"\n"), "src/low/sub/a.h:1: low includes \"../b.h\", a path that leaves"},
      {"bare name from the include path", "low\nhigh\n", with("low/a.h", "#include \"zz.h\"\n"), "src/low/a.h:1: low includes \"zz.h\", which is neither"},
      {"angle include of a folder", "low\nhigh\n", with("high/a.h", "#include <low/b.h>\n"), "src/high/a.h:1: high includes <low/b.h>"},
      {"computed include", "low\nhigh\n", with("low/a.h", "#define H \"high/c.h\"\n#include H\n"), "src/low/a.h:2: low includes H, which names no file"},
      {"folder missing from the table", "low\n", lowAndHigh, "src/high: the folder stands on no floor"},
      {"file outside the folders", "low\nhigh\n", with("loose.cpp", ""), "src/loose.cpp: a source file outside"},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const TFloorCheck check = CheckFloors(WriteTree(dir, c.Floors, c.Files));
    if (!c.Expected) {
      EXPECT_TRUE(check.Findings.isEmpty()) << check.Findings.join('\n').toStdString();
      continue;
    }
    ASSERT_EQ(check.Findings.size(), 1) << check.Findings.join('\n').toStdString();
    EXPECT_TRUE(check.Findings[0].startsWith(QString::fromUtf8(c.Expected))) << check.Findings[0].toStdString();
  }
  EXPECT_EQ(FindLoop({{"a", {"b"}}, {"b", {"c"}}, {"c", {"a"}}}).toStdString(), "a -> b -> c -> a");
  EXPECT_EQ(FindLoop({{"a", {"b", "c"}}, {"b", {"c"}}}).toStdString(), "");
}

}  // namespace
