// The timeline editor on a ten-hour timeline of 24 tracks: opening it and painting the grid, a
// repaint after a scroll; the audio level analysis: reading the cache of an hour of audio, and
// analysing an hour of MP3 (made with sox at the start).
#include "OffscreenBenchmarkMain.h"

#include "timelines/MP3Analyser.h"
#include "timelines/MP3Player.h"
#include "timelines/TimelineController.h"
#include "timelines/frTimelineEditor.h"
#include "ui/language.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtEndian>

namespace {

// Holds the controller and the timeline that the editor benchmarks show. Edit is handed pointers
// to both, so declare the rig before the editor, which is then destroyed first.
struct TEditorBenchRig {
  TTimelineController player{{}};
  TTimeline *timeline = nullptr;
  TEditorBenchRig() {
    pSetEnglish();
    player.Timelines().AddTimeline(QStringLiteral("Ten hours"));
    timeline = player.Timelines().FindByName(QStringLiteral("Ten hours"));
    // An audio name keeps the editor from asking for one; the file is not there to decode.
    timeline->SetAudioFile(QStringLiteral("/nonexistent/ten-hours.mp3"));
    for (int i = 0; i < 24; ++i) {
      TTimelineTrack *track = timeline->AddTrack();
      track->SetScenePage(0);
      track->SetSceneIndex(i);
    }
    timeline->SetFrameCount(TIMELINE_MAX_FRAMES);
    // A value lasts seven frames and runs from 0 to 100, with each track one ahead of the track
    // before: track 3 at frame 14 holds 2 + 3 = 5.
    for (int i = 0; i < 24; ++i)
      for (size_t f = 0; f < timeline->Track(i)->Frames.size(); ++f)
        timeline->Track(i)->Frames[f] = static_cast<uint8_t>((f / 7 + size_t(i)) % 101);
    for (size_t f = 0; f < timeline->FMarkTrack.Frames.size(); f += 50)
      timeline->FMarkTrack.Frames[f].InUse = 1;
  }
  // Writes made-up levels straight into the editor's analyser, since the timeline's audio file
  // does not exist. Values stay within 0 to 32768: reading 34 is 34 * 977 = 33218, less 32769, so
  // 449.
  void levels(TfrmTimelineEditor &editor) {
    std::vector<int32_t> &data = editor.Analyser()->AudioData;
    data.resize(size_t(TIMELINE_MAX_FRAMES) * 2 + 1);
    for (size_t k = 0; k < data.size(); ++k)
      data[k] = static_cast<int32_t>((k * 977) % 32769);
  }
};

// Paints the grid as a repaint does (rendered into a picture: the offscreen platform shows no
// window to repaint).
void paintGrid(TfrmTimelineEditor &editor) {
  // Kept between calls and replaced only when the viewport changes size, so that repeated paints
  // do not pay for a new picture.
  static QImage picture;
  QWidget *view = editor.grdTrack->viewport();
  if (picture.size() != view->size())
    picture = QImage(view->size(), QImage::Format_ARGB32_Premultiplied);
  view->render(&picture);
}

// Edit and the paint are timed; building the window is not, and the levels are filled in with the
// clock stopped. They are set after each Edit, so every paint finds the full set.
void BM_TimelineEditorOpensAndPaintsTenHoursOf24Tracks(benchmark::State &state) {
  TEditorBenchRig rig;
  TfrmTimelineEditor editor(nullptr);
  editor.resize(1400, 900);
  for (auto _ : state) {
    editor.Edit(&rig.player, nullptr, rig.timeline);
    state.PauseTiming();
    rig.levels(editor);
    state.ResumeTiming();
    paintGrid(editor);
  }
  state.counters["columns"] = editor.grdTrack->ColCount();
  state.counters["visible"] = editor.grdTrack->VisibleColCount();
}
BENCHMARK(BM_TimelineEditorOpensAndPaintsTenHoursOf24Tracks)->Unit(benchmark::kMillisecond);

void BM_TimelineEditorRepaintsAfterAScroll(benchmark::State &state) {
  TEditorBenchRig rig;
  TfrmTimelineEditor editor(nullptr);
  editor.resize(1400, 900);
  editor.Edit(&rig.player, nullptr, rig.timeline);
  rig.levels(editor);
  editor.SetZoom(static_cast<int32_t>(state.range(0)));
  QScrollBar *bar = editor.grdTrack->horizontalScrollBar();
  int step = 0;
  for (auto _ : state) {
    // Jumps about the range rather than moving evenly: with a maximum of 10000 the first stops are
    // 0, 7919 and 5838. The lower bound of 1 avoids a remainder by zero when there is nothing to
    // scroll.
    bar->setValue((step++ * 7919) % std::max(bar->maximum(), 1));
    paintGrid(editor);
  }
}
BENCHMARK(BM_TimelineEditorRepaintsAfterAScroll)->Arg(1)->Arg(50)->Unit(benchmark::kMillisecond);

// Builds the bytes of a cache file: one little-endian 32-bit number per reading. The buffer may
// start uninitialised because the loop writes all n * 4 bytes.
QByteArray HourOfReadings() {
  const int32_t n = TMP3Analyser::ReadingCount(3600.0);
  QByteArray bytes(qsizetype(n) * 4, Qt::Uninitialized);
  for (int32_t k = 0; k < n; ++k)
    qToLittleEndian<qint32>(k % 32769, bytes.data() + 4 * k);
  return bytes;
}

void BM_MP3AnalyserReadsTheCacheOfAnHour(benchmark::State &state) {
  QTemporaryDir dir;
  const QString audio = dir.filePath(QStringLiteral("hour.mp3"));
  // Leaves an empty file under the audio name; only the cache beside it gets content.
  QFile(audio).open(QIODevice::WriteOnly);
  QFile cache(TMP3Analyser::CacheFileName(audio));
  cache.open(QIODevice::WriteOnly);
  cache.write(HourOfReadings());
  cache.close();
  TMP3Analyser a;
  // The expected count comes from the same ReadingCount(3600.0) that sized the cache, so the two
  // agree.
  for (auto _ : state)
    benchmark::DoNotOptimize(a.LoadFile(audio, TMP3Analyser::ReadingCount(3600.0)));
  state.counters["readings"] = static_cast<double>(a.AudioData.size());
}
BENCHMARK(BM_MP3AnalyserReadsTheCacheOfAnHour)->Unit(benchmark::kMillisecond);

void BM_MP3AnalyserAnalysesAnHourOfMP3(benchmark::State &state) {
  QTemporaryDir dir;
  const QString audio = dir.filePath(QStringLiteral("hour.mp3"));
  QProcess sox;
  // No input file, 44.1 kHz stereo, and 3600 seconds of a sine sweeping from 200 to 1200 Hz.
  sox.start(QStringLiteral("sox"), {"-n", "-r", "44100", "-c", "2", audio, "synth", "3600", "sine", "200-1200"});
  // Waits without a time limit. The wait also returns false when sox could not be started, so a
  // machine without it skips the benchmark.
  if (!sox.waitForFinished(-1) || sox.exitCode() != 0) {
    state.SkipWithError("sox could not make the hour of MP3");
    return;
  }
  for (auto _ : state) {
    // A cache left by an earlier pass would let the analyser read it instead of decoding the MP3,
    // so it goes first.
    QFile::remove(TMP3Analyser::CacheFileName(audio));
    TMP3Analyser a;
    a.SetFilename(audio);
    benchmark::DoNotOptimize(a.AudioData.size());
  }
}
BENCHMARK(BM_MP3AnalyserAnalysesAnHourOfMP3)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) { return RunOffscreenBenchmarks(argc, argv); }
