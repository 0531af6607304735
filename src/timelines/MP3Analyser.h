#pragma once
// The loudness of a timeline's audio file for the timeline editor: one peak level per 20 ms, the
// larger of the channels, on 0..32768 (the magnitude of a 16-bit sample). Entries 2f and 2f + 1
// belong to timeline frame f.
//
// The file is decoded once; the readings are kept beside it in the level cache (the audio path
// with the extension ".korvanedata": the readings as little-endian 32-bit integers, no header),
// so that opening the editor again on the same file reads the cache instead of decoding.
// User-interface thread; the progress is reported through hooks, so that the window layer can
// show it while the decoding runs.

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

struct TMP3AnalyserProgress {
  // The analysis starts: `steps` steps follow (one per 100 readings).
  std::function<void(int steps)> Start;
  std::function<void()> Step;
  std::function<void()> Finish;
};

class TMP3Analyser {
public:
  TMP3Analyser();

  // Nothing when path is the current name. Otherwise it becomes the current name and, when the
  // file decodes, is analysed; a file that does not decode leaves the readings as they were.
  void SetFilename(const QString &path);
  const QString &Filename() const { return FFilename; }
  int32_t Error() const { return FError; }
  void SetError(int32_t v) { FError = v; }

  // Reads the cache of `path`; true only when it holds exactly `expected` readings (a cache of
  // any other size is not read at all).
  bool LoadFile(const QString &path, int32_t expected);
  // Writes the readings into the cache of `path`, whole or not at all; only beside an existing
  // regular file. Failures are silent: the next opening analyses again.
  void WriteFile(const QString &path);
  void Analyse();

  // The cache's path for an audio path.
  static QString CacheFileName(const QString &path);
  // Readings of a file of that length: trunc(seconds x 50 + 1).
  static int32_t ReadingCount(double seconds);

  TMP3AnalyserProgress Progress;
  std::vector<int32_t> AudioData;
  int32_t FFrameCount = 0;

private:
  QString FFilename;
  int32_t FError = 0;
};
