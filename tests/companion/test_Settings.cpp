/*
 * Checks the index TTonwellSettings keeps, using files in temporary folders: prepared texts are
 * read for the value they yield, and written values are read back and compared with the file's
 * bytes. A missing or unusable number reads as 0, while -1 is kept as a value of its own.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include "companion/TonwellSettings.h"

using namespace tonwell;

namespace {

// The file is closed when f leaves scope, so the text is there before the caller reads it.
// ASSERT_TRUE returns from this helper alone, not from the test.
void WriteText(const QString &path, const QByteArray &text) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(text);
}

TEST(TonwellSettings, ReadsTheStoredPosition) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  struct TCase {
    const char *text;  // nullptr: no file
    int index;
  };
  const TCase cases[] = {
      {nullptr, 0},
      {"", 0},
      {"[other]\nindex=4\n", 0},
      {"[audio]\n", 0},
      {"[audio]\nindex=3\n", 3},
      {"[audio]\r\nindex = 2\r\n", 2},
      {"[audio]\nindex=-1\n", -1},
      {"[audio]\nindex=abc\n", 0},
      {"[audio]\nindex=3x\n", 0},
      {"[audio]\nindex=99999999999999\n", 0},
      {"\xff\xfe garbage", 0},
  };
  int n = 0;
  for (const TCase &c : cases) {
    // A new name for each case keeps one text from reaching the next.
    const QString path = dir.filePath(QStringLiteral("tonwell%1.conf").arg(n++));
    if (c.text)
      WriteText(path, c.text);
    EXPECT_EQ(TTonwellSettings(path).ReadIndex(), c.index) << (c.text ? c.text : "no file");
  }
}

TEST(TonwellSettings, WritesAndReadsBack) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("tonwell.conf"));
  const TTonwellSettings settings(path);
  for (int index : {0, 7, -1}) {
    settings.WriteIndex(index);
    EXPECT_EQ(settings.ReadIndex(), index);
  }
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // Of the three writes only the last remains, so a write replaces the entry; trimmed() drops the
  // line end.
  EXPECT_EQ(f.readAll().trimmed(), QByteArray("[audio]\nindex=-1"));

  // Unwritable places and no path at all are ignored.
  for (const QString &p : {QStringLiteral("/proc/tonwell.conf"), QString()}) {
    const TTonwellSettings nowhere(p);
    EXPECT_NO_THROW(nowhere.WriteIndex(3));
    EXPECT_EQ(nowhere.ReadIndex(), 0);
  }
}

TEST(TonwellSettings, LiesBesideTheExecutableUnderItsWholeName) {
  const QString path = TTonwellSettings::DefaultPath();
  // The test executable's folder is writable.
  EXPECT_EQ(path, QCoreApplication::applicationFilePath() + QStringLiteral(".conf"));
}

}  // namespace
