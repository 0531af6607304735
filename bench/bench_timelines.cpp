// The timeline player: one player tick's Process over a timeline of 24 scene tracks (23 scenes
// playing, the 24th waiting for a free playback), the output cycle's timeline source rendering
// 23 scenes of a 1,000-fixture show that fills every output channel, and opening and saving a
// show's "timelines" section holding a 10-hour timeline of 24 tracks. "allocs_per_iteration"
// counts heap allocations inside the timed loop once everything is warm.
#include <benchmark/benchmark.h>

#include "AllChannelsShow.h"
#include "AllocationCounter.h"
#include "engine/OutputPipeline.h"
#include "model/classProcessOutput.h"
#include "model/ChannelFadePriority.h"
#include "model/XMLUtil.h"
#include "timelines/MP3Player.h"
#include "timelines/TimelineController.h"

#include <QFile>
#include <QTemporaryDir>
#include <memory>

namespace {

constexpr int TRACKS = 24;

// A show with one timeline and the controller that plays it. The controller gets pointers to
// devices, states and output, so it is declared after them and destroyed before them; timeline
// points into the controller's own list.
struct TTimelineShow {
  TDevices devices;
  TStates states;
  TProcessOutput output;
  std::unique_ptr<TTimelineController> player;
  TTimeline *timeline = nullptr;

  explicit TTimelineShow(int frames) {
    FillAllChannelsShow(devices);
    TTimelineControllerSettings s;
    s.Pool.Playback.Devices = &devices;
    s.Pool.Playback.Scenes = &states;
    s.Pool.ProcessOutput = &output;
    s.Pool.ChannelFadePriority = &GlobalChannelFadePriority;
    s.Player = std::make_unique<TMP3Player>(TMP3PlayerOptions{nullptr, true});
    player = std::make_unique<TTimelineController>(std::move(s));
    player->Timelines().AddTimeline("Bench");
    timeline = player->Timelines().Item(0);
    for (int t = 0; t < TRACKS; ++t) {
      // The scene and its track use the same split into pages of 16, so each track finds its
      // scene: track 17 is page 1, index 1.
      AddAllChannelsScene(states, devices, t / 16, t % 16, t);
      TTimelineTrack *track = timeline->AddTrack();
      track->SetScenePage(t / 16);
      track->SetSceneIndex(t % 16);
    }
    // Must come before the fill below, which indexes Frames up to this count without a check.
    timeline->SetFrameCount(frames);
    // Values run from 1 to 100 and are never 0, so no track falls silent on any frame: track 5 at
    // frame 97 holds 1 + 102 % 100 = 3.
    for (int t = 0; t < TRACKS; ++t)
      for (int f = 0; f < frames; ++f)
        timeline->Track(t)->Frames[static_cast<size_t>(f)] = static_cast<uint8_t>(1 + (f + t) % 100);
    timeline->FSceneControlTrack.Frames[static_cast<size_t>(frames / 2)] = {1, 255, 255};
  }
};

void BM_TimelineProcess_24Tracks(benchmark::State &state) {
  TTimelineShow show(1000);
  show.player->Process(show.timeline, 0);  // the scenes take their playbacks
  // After SkipWithError the timed loop makes no passes, so n stays 0; the test of n below then
  // avoids dividing by zero.
  if (show.player->Pool().InUseCount() != 23)
    state.SkipWithError("23 scenes do not play");
  const uint64_t before = AllocationCount();
  uint64_t n = 0;
  for (auto _ : state) {
    // The remainder keeps the frame inside the 1000 the show was built with, and the run starts
    // again at 0 after frame 999.
    show.player->Process(show.timeline, static_cast<int32_t>(n % 1000));
    ++n;
  }
  const uint64_t allocs = AllocationCount() - before;
  state.counters["allocs_per_iteration"] = n ? double(allocs) / double(n) : 0.0;
}
BENCHMARK(BM_TimelineProcess_24Tracks)->Unit(benchmark::kMicrosecond);

void BM_TimelineSourceRender_23Scenes_AllChannels(benchmark::State &state) {
  TTimelineShow show(1000);
  // Process runs just this once, so each render below works from the playbacks as frame 10 left
  // them.
  show.player->Process(show.timeline, 10);
  TSourceContext ctx;
  ctx.master = &show.output;
  // Ten untimed rounds let buffers reach their working size before allocations are counted.
  for (int i = 0; i < 10; ++i) {
    show.output.ResetChannels();
    show.player->Source().Render(ctx);
  }
  const uint64_t before = AllocationCount();
  uint64_t n = 0;
  for (auto _ : state) {
    // Each render starts from reset channels instead of the last result. The reset is inside the
    // loop, so its cost is part of the reported time.
    show.output.ResetChannels();
    show.player->Source().Render(ctx);
    benchmark::DoNotOptimize(show.output.channels[CHANNEL_COUNT_CONST]);
    ++n;
  }
  const uint64_t allocs = AllocationCount() - before;
  state.counters["allocs_per_iteration"] = n ? double(allocs) / double(n) : 0.0;
}
BENCHMARK(BM_TimelineSourceRender_23Scenes_AllChannels)->Unit(benchmark::kMillisecond);

// A 10-hour timeline of 24 tracks: its section written to text (save) and read back (open).
struct TLongTimeline {
  QTemporaryDir dir;
  TTimelines timelines;
  TLongTimeline() {
    const QString audio = dir.filePath("long.mp3");
    // Creates an empty file, so the audio name given to the timeline exists on disk.
    QFile f(audio);
    (void)f.open(QIODevice::WriteOnly);
    timelines.AddTimeline("Ten hours");
    TTimeline &t = *timelines.Item(0);
    t.SetAudioFile(audio);
    for (int i = 0; i < TRACKS; ++i) {
      TTimelineTrack *track = t.AddTrack();
      track->SetScenePage(i / 16);
      track->SetSceneIndex(i % 16);
    }
    t.SetFrameCount(TIMELINE_MAX_FRAMES);
    // Each value is held for 25 frames, giving long runs of equal numbers from 0 to 100: track 2
    // at frame 2500 holds (100 + 2) % 101 = 1.
    for (int i = 0; i < TRACKS; ++i)
      for (int f = 0; f < TIMELINE_MAX_FRAMES; ++f)
        t.Track(i)->Frames[static_cast<size_t>(f)] = static_cast<uint8_t>((f / 25 + i) % 101);
    // One entry every 1000 frames. The last number alternates between 0 and 8, as 1000 % 16 is 8
    // and 2000 % 16 is 0.
    for (int f = 0; f < TIMELINE_MAX_FRAMES; f += 1000)
      t.FSceneControlTrack.Frames[static_cast<size_t>(f)] = {1, 0, static_cast<uint8_t>(f % 16)};
  }
  // Builds a new document with a "show" root, lets the timelines write themselves under it and
  // returns the text. The save benchmark times all of this.
  QByteArray save() const {
    TXMLDocument doc = GetNewXMLDocument();
    timelines.getXML(doc->append_child("show"));
    return KorvaneXMLText(doc);
  }
};

void BM_TimelinesSave_10Hours_24Tracks(benchmark::State &state) {
  TLongTimeline show;
  for (auto _ : state)
    benchmark::DoNotOptimize(show.save().size());
}
BENCHMARK(BM_TimelinesSave_10Hours_24Tracks)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TimelinesOpen_10Hours_24Tracks(benchmark::State &state) {
  TLongTimeline show;
  const QByteArray text = show.save();
  // The same object is defined anew on every pass. The check for a count of 1 after the loop
  // therefore also fails if passes add up instead of replacing one another.
  TTimelines read;
  for (auto _ : state) {
    TXMLDocument doc = GetNewXMLDocument();
    ReadKorvaneXMLText(doc, text);
    read.Define(DocumentElement(doc));
    benchmark::DoNotOptimize(read.Count());
  }
  if (read.Count() != 1 || read.Item(0)->GetFrameCount() != TIMELINE_MAX_FRAMES)
    state.SkipWithError("the timeline did not read back");
}
BENCHMARK(BM_TimelinesOpen_10Hours_24Tracks)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
