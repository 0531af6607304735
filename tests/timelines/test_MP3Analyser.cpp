// The audio level analysis: one peak per 20 ms from the MP3 decoder, its cache beside the audio
// file, and what it does with files and caches that are not what they should be. The peers are
// mpg123 (the decoder's own command-line player, raw samples out), a python script that takes
// the peaks, and od, which reads the cache.

#include "timelines/MP3Analyser.h"
#include "timelines/MP3Player.h"

#include "common/UnprivilegedFiles.h"
#include "MP3Files.h"
#include "common/ChildProcesses.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtEndian>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A tone whose loudness rises and falls, so that neighbouring readings differ.
QString MakeVaryingMP3(TMP3Files &files, const QString &name, double seconds, int channels = 2) {
  const QString path = files.dir.filePath(name);
  QProcess p;
  p.start(QStringLiteral("sox"), {"-n", "-r", "44100", "-c", QString::number(channels), path, "synth",
                                  QString::number(seconds), "sine", "200-1200", "tremolo", "3", "90", "fade", "t",
                                  "0.3", QString::number(seconds), "0.5"});
  if (!p.waitForFinished(60000) || p.exitCode() != 0) {
    ADD_FAILURE() << "sox: " << p.readAllStandardError().toStdString();
    return {};
  }
  return path;
}

// The readings as the peers take them: mpg123 decodes to raw 16-bit samples and python takes the
// largest magnitude of every 20 ms over both channels.
std::vector<int32_t> PeerReadings(const QString &path, int channels) {
  const QString mpg123 = QStandardPaths::findExecutable(QStringLiteral("mpg123"));
  if (mpg123.isEmpty()) {
    ADD_FAILURE() << "mpg123 is missing: run scripts/setup";
    return {};
  }
  const QString script = QStringLiteral(
      "import subprocess, struct, sys\n"
      "raw = subprocess.run(['%1', '-q', '-s', '-e', 's16', sys.argv[1]], capture_output=True, check=True).stdout\n"
      "ch = int(sys.argv[2]); rate = 44100\n"
      "samples = struct.unpack('<%dh' % (len(raw) // 2), raw[: len(raw) // 2 * 2])\n"
      "frames = len(samples) // ch\n"
      "n = int(frames / rate * 50 + 1)\n"
      "out = []\n"
      "for k in range(n):\n"
      "  a = k * rate // 50; b = min((k + 1) * rate // 50, frames)\n"
      "  out.append(max((abs(v) for v in samples[a * ch : b * ch]), default=0))\n"
      "print(' '.join(map(str, out)))\n")
                             .arg(mpg123);
  QProcess p;
  p.start(QStringLiteral("python3"), {"-c", script, path, QString::number(channels)});
  if (!p.waitForFinished(120000) || p.exitCode() != 0) {
    ADD_FAILURE() << "python3: " << p.readAllStandardError().toStdString();
    return {};
  }
  std::vector<int32_t> out;
  for (const QString &v : QString::fromLatin1(p.readAllStandardOutput()).split(u' ', Qt::SkipEmptyParts))
    out.push_back(v.toInt());
  return out;
}

std::vector<int32_t> OdReadings(const QString &cache) {
  QProcess p;
  p.start(QStringLiteral("od"), {"-An", "-v", "-t", "d4", cache});
  EXPECT_TRUE(p.waitForFinished(30000));
  std::vector<int32_t> out;
  for (const QString &v : QString::fromLatin1(p.readAllStandardOutput()).split(QRegularExpression("\\s+"), Qt::SkipEmptyParts))
    out.push_back(v.toInt());
  return out;
}

// Readings of a file as the decoder measures it (an MP3 without a gapless header decodes a little
// longer than it was made: its last frame is padded).
size_t ExpectedReadings(const QString &path) {
  int32_t error = 0;
  const double seconds = TMP3Player::MeasureSeconds(path, error);
  EXPECT_EQ(error, 0) << path.toStdString();
  return static_cast<size_t>(TMP3Analyser::ReadingCount(seconds));
}

void AnalyserWriteBytes(const QString &path, const QByteArray &bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

QByteArray LittleEndianReadings(const std::vector<int32_t> &values) {
  QByteArray bytes(static_cast<qsizetype>(values.size() * 4), Qt::Uninitialized);
  for (size_t k = 0; k < values.size(); ++k)
    qToLittleEndian<qint32>(values[k], bytes.data() + 4 * k);
  return bytes;
}

TEST(MP3Analyser, ReadingsEqualThePeersAndTheCacheHoldsThemLittleEndian) {
  SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN();
  TMP3Files files;
  for (int channels : {2, 1}) {
    const QString path = MakeVaryingMP3(files, QStringLiteral("peer%1.mp3").arg(channels), 3.0, channels);
    ASSERT_FALSE(path.isEmpty());
    TMP3Analyser a;
    int steps = -1, stepped = 0, finished = 0;
    a.Progress.Start = [&](int s) { steps = s; };
    a.Progress.Step = [&] { ++stepped; };
    a.Progress.Finish = [&] { ++finished; };
    a.SetFilename(path);
    const size_t n = ExpectedReadings(path);
    ASSERT_GE(n, 151u);  // 3 s: trunc(3 x 50 + 1), and the padding of the last frame
    EXPECT_EQ(a.AudioData.size(), n);
    EXPECT_EQ(steps, int(n / 100));
    EXPECT_EQ(stepped, int((n + 99) / 100));  // before readings 0, 100, ...
    EXPECT_EQ(finished, 1);
    const std::vector<int32_t> peer = PeerReadings(path, channels);
    EXPECT_EQ(a.AudioData, peer) << channels << " channels";
    // Loud and quiet stretches both: the readings are not one value.
    EXPECT_GT(*std::max_element(a.AudioData.begin(), a.AudioData.end()), 10000);
    EXPECT_LT(*std::min_element(a.AudioData.begin() + 20, a.AudioData.end() - 20), 8000);
    const QString cache = TMP3Analyser::CacheFileName(path);
    EXPECT_EQ(QFileInfo(cache).size(), int64_t(n) * 4);
    EXPECT_EQ(OdReadings(cache), a.AudioData);
  }
}

TEST(MP3Analyser, ReadingCountsAndTheCacheOfAFileOfTenSeconds) {
  SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN();
  TMP3Files files;
  for (double seconds : {10.0, 10.01, 0.5}) {
    const QString path = files.Make(QStringLiteral("t%1.mp3").arg(seconds), seconds);
    ASSERT_FALSE(path.isEmpty());
    const size_t n = ExpectedReadings(path);
    EXPECT_GE(n, size_t(seconds * 50 + 1)) << seconds;
    TMP3Analyser a;
    a.SetFilename(path);
    EXPECT_EQ(a.AudioData.size(), n) << seconds;
    EXPECT_EQ(QFileInfo(TMP3Analyser::CacheFileName(path)).size(), int64_t(n) * 4) << seconds;
  }
  // A file of exactly 10.0 s: 501 readings in a cache of 2,004 bytes.
  const QString ten = files.dir.filePath(QStringLiteral("ten.mp3"));
  AnalyserWriteBytes(ten, "ID3");
  TMP3Analyser exact;
  exact.AudioData.assign(size_t(TMP3Analyser::ReadingCount(10.0)), 9);
  exact.WriteFile(ten);
  EXPECT_EQ(QFileInfo(TMP3Analyser::CacheFileName(ten)).size(), 2004);
  EXPECT_TRUE(TMP3Analyser().LoadFile(ten, 501));
  EXPECT_FALSE(TMP3Analyser().LoadFile(ten, 500));
  EXPECT_EQ(TMP3Analyser::ReadingCount(10.0), 501);
  EXPECT_EQ(TMP3Analyser::ReadingCount(10.01), 501);
  EXPECT_EQ(TMP3Analyser::ReadingCount(0.019), 1);
  EXPECT_EQ(TMP3Analyser::CacheFileName("/a/b/song.mp3"), "/a/b/song.korvanedata");
  EXPECT_EQ(TMP3Analyser::CacheFileName("/a/b.c/song"), "/a/b.c/song.korvanedata");
  EXPECT_EQ(TMP3Analyser::CacheFileName("/a/song.live.mp3"), "/a/song.live.korvanedata");
}

TEST(MP3Analyser, TheCacheIsReadOnlyAtItsExactSizeAndTheSameNameTwiceDoesNothing) {
  SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN();
  TMP3Files files;
  const QString path = files.Make(QStringLiteral("cached.mp3"), 10.0);
  ASSERT_FALSE(path.isEmpty());
  const QString cache = TMP3Analyser::CacheFileName(path);
  std::vector<int32_t> measured;
  {
    TMP3Analyser a;
    a.SetFilename(path);
    measured = a.AudioData;
    ASSERT_EQ(measured.size(), ExpectedReadings(path));
  }
  // A cache of the right size is used as it is, whatever its values (the editor's drawing
  // limits them); the decoder does not run (no progress).
  const size_t n = measured.size();
  std::vector<int32_t> mine(n);
  for (size_t k = 0; k < mine.size(); ++k)
    mine[k] = static_cast<int32_t>(k) * 1000 - 70000;
  AnalyserWriteBytes(cache, LittleEndianReadings(mine));
  TMP3Analyser a;
  bool decoded = false;
  a.Progress.Start = [&](int) { decoded = true; };
  a.SetFilename(path);
  EXPECT_EQ(a.AudioData, mine);
  EXPECT_FALSE(decoded);
  // The same name again: nothing, even with another cache beside it now.
  AnalyserWriteBytes(cache, LittleEndianReadings(std::vector<int32_t>(n, 5)));
  a.SetFilename(path);
  EXPECT_EQ(a.AudioData, mine);

  // Caches of another size or cut anywhere: ignored, analysed again and rewritten.
  // One reading short, as a cache of an exact 10.0 s file would be for this one.
  for (const QByteArray &wrong : {LittleEndianReadings(std::vector<int32_t>(n - 1, 7)), QByteArray(),
                                  QByteArray(qsizetype(n) * 4 - 1, '\xff'), QByteArray(qsizetype(n) * 4 + 1, 'x'),
                                  QByteArray(1 << 20, '\0')}) {
    AnalyserWriteBytes(cache, wrong);
    TMP3Analyser fresh;
    fresh.SetFilename(path);
    EXPECT_EQ(fresh.AudioData, measured) << wrong.size();
    EXPECT_EQ(QFileInfo(cache).size(), qsizetype(n) * 4) << wrong.size();
  }
  // A folder where the cache goes: no cache, the readings still come.
  QFile::remove(cache);
  ASSERT_TRUE(QDir().mkdir(cache));
  TMP3Analyser blocked;
  blocked.SetFilename(path);
  EXPECT_EQ(blocked.AudioData, measured);
  EXPECT_TRUE(QFileInfo(cache).isDir());
}

TEST(MP3Analyser, FilesThatAreNotGoodMP3sNeitherCrashNorLeaveACache) {
  SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN();
  TMP3Files files;
  const QString good = files.Make(QStringLiteral("good.mp3"), 2.0);
  ASSERT_FALSE(good.isEmpty());
  QFile g(good);
  ASSERT_TRUE(g.open(QIODevice::ReadOnly));
  const QByteArray mp3 = g.readAll();
  QByteArray id3("ID3\x04\x00\x00", 6);
  id3 += QByteArray("\x00\x10\x00\x00", 4);  // a 256 KiB tag (syncsafe size)
  id3 += QByteArray(256 * 1024, '\0');
  struct Case {
    const char *name;
    QByteArray content;
    bool decodes;
  };
  const Case cases[] = {
      {"text.mp3", QByteArray("not an audio file at all\n").repeated(100), false},
      {"empty.mp3", QByteArray(), false},
      {"cut.mp3", mp3.left(mp3.size() / 2), true},
      {"junk.mp3", QByteArray(700, '\x13') + mp3, true},
      {"tagged.mp3", id3 + mp3, true},
  };
  for (const Case &c : cases) {
    const QString path = files.dir.filePath(QString::fromLatin1(c.name));
    AnalyserWriteBytes(path, c.content);
    TMP3Analyser a;
    a.SetFilename(path);
    EXPECT_EQ(!a.AudioData.empty(), c.decodes) << c.name;
    EXPECT_EQ(QFileInfo::exists(TMP3Analyser::CacheFileName(path)), c.decodes) << c.name;
  }
  // A folder, a missing file and one the program may not read (in a folder it may enter).
  ASSERT_TRUE(QFile::setPermissions(files.dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                          QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                          QFileDevice::ExeOther));
  const QString folder = files.dir.filePath(QStringLiteral("folder.mp3"));
  ASSERT_TRUE(QDir().mkdir(folder));
  const QString locked = files.dir.filePath(QStringLiteral("locked.mp3"));
  ASSERT_TRUE(QFile::copy(good, locked));
  ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::WriteOwner));
  for (const QString &path : {folder, files.dir.filePath(QStringLiteral("missing.mp3")), locked}) {
    TUnprivilegedFiles nobody;
    if (path == locked && !nobody.Effective())
      continue;  // root here cannot take another identity: the locked file is readable
    TMP3Analyser a;
    a.SetFilename(path);
    EXPECT_TRUE(a.AudioData.empty()) << path.toStdString();
    EXPECT_FALSE(QFileInfo::exists(TMP3Analyser::CacheFileName(path))) << path.toStdString();
  }
  // A cache is written only beside a regular file.
  TMP3Analyser a;
  a.AudioData = {1, 2, 3};
  a.WriteFile(folder);
  a.WriteFile(files.dir.filePath(QStringLiteral("nothing.mp3")));
  EXPECT_FALSE(QFileInfo::exists(TMP3Analyser::CacheFileName(folder)));
  EXPECT_FALSE(QFileInfo::exists(files.dir.filePath(QStringLiteral("nothing.korvanedata"))));
}

}  // namespace
