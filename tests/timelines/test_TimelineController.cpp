// The timeline player: frames applied to the private pool through the output cycle's source,
// scene changes of the control track, ends, pauses, play lists and the web remote texts.

#include "timelines/TimelineController.h"

#include "TimelineTestUtil.h"
#include "engine/BPM.h"
#include "scenes/SceneTestUtil.h"

#include <gtest/gtest.h>

namespace {

// Drives a timeline controller without sound or a running output: the audio is a scripted state,
// and time moves only when a test says so. A test adds timelines with per-frame track levels,
// plays one, sets the audio frame through At, and renders one output cycle through Tick. Results
// are read from the playback pool, the output channels, or the lists that the controller's
// callbacks fill. The timer step picks the frame and the cycle carries it to the output, so checks
// on pool or channels come after a Tick.
struct TPlayerFixture {
  TSceneShow show{30, 1};
  TFakePartsFactory factory;
  TStates states{factory};
  TProcessOutput output;
  // Shared with the scripted player, which the controller owns, so a test can still move the
  // position or stop the audio once playing has begun.
  std::shared_ptr<TScriptedPlayer::TState> audio = std::make_shared<TScriptedPlayer::TState>();
  std::unique_ptr<TTimelineController> player;
  QStringList sceneChanges;
  QStringList events;
  std::vector<std::pair<int, int>> tempos;
  TAudioFolder folder;
  QString audioFile = folder.Make("a.mp3");

  TPlayerFixture() {
    factory.log.wizardLevel = -1;
    // Scene i sits at page i / 16, index i % 16 and drives only device Dim_(i + 1) to 255. Scene
    // 23, for example, is page 1, index 7, with device Dim_24.
    for (int i = 0; i < 30; ++i)
      states.LocateCreate(i / 16, i % 16)
          ->valuesManualDeviceKeyValueList.AddValue(QStringLiteral("Dim_%1").arg(i + 1), -1, true, 255);
    TTimelineControllerSettings s;
    s.Pool.Playback.Devices = &show.devices;
    s.Pool.Playback.Scenes = &states;
    s.Pool.ProcessOutput = &output;
    s.Pool.ChannelFadePriority = &GlobalChannelFadePriority;
    s.Pool.Factory = &factory;
    // Scene changes are only recorded, as "page/index", and no scene is really switched.
    s.ChangeStateExternal = [this](int32_t page, int32_t index) { sceneChanges << QStringLiteral("%1/%2").arg(page).arg(index); };
    s.SetMasterBPM = [this](int32_t bpm, int32_t div) { tempos.emplace_back(bpm, div); };
    s.Player = std::make_unique<TScriptedPlayer>(audio);
    player = std::make_unique<TTimelineController>(std::move(s));
    player->OnAutoStop = [this] { events << "autostop"; };
    player->OnPlay = [this] { events << "play " + player->CurrentTimeline()->Name(); };
    player->OnStopTimelineList = [this] { events << "list stopped"; };
  }
  // A timeline of `frames` frames whose track n plays scene n with the given levels per frame.
  TTimeline *Add(const QString &name, int frames, std::initializer_list<std::vector<uint8_t>> tracks = {}) {
    player->Timelines().AddTimeline(name);
    TTimeline *t = player->Timelines().FindByName(name);
    t->SetAudioFile(audioFile);
    int n = 0;
    for (const auto &levels : tracks) {
      TTimelineTrack *track = t->AddTrack();
      track->SetScenePage(n / 16);
      track->SetSceneIndex(n % 16);
      track->Frames = levels;
      ++n;
    }
    // Without given levels the timeline still gets one track; tests that need an exact set of
    // tracks must call Clear first.
    if (tracks.size() == 0)
      t->AddTrack();
    // Set after the tracks exist, so that the length reaches them as well.
    t->SetFrameCount(frames);
    return t;
  }
  // One output cycle of the timeline source.
  void Tick() {
    // Channels are reset first, so Out shows only what this cycle wrote; a channel nobody wrote
    // reads -1.
    output.ResetChannelsFull();
    TSourceContext ctx;
    ctx.master = &output;
    player->Source().Render(ctx);
  }
  // Scene n drives the device numbered n + 1, hence the offset: scene 0 is read from element 1.
  int32_t Out(int scene) const { return output.channels[static_cast<size_t>(scene + 1)]; }
  // The frame the audio is at, then one player tick.
  void At(int frame) {
    audio->position = frame;
    player->OnTimerPlayerTimer();
  }
};

TEST(TimelinePlayer, LevelsBecomePlaybackLevels) {
  TPlayerFixture f;
  TTimeline *t = f.Add("A", 4, {{1, 50, 99, 100}, {0, 0, 100, 0}});
  f.player->PlayTimeline(t);
  EXPECT_TRUE(f.player->IsPlaying());
  EXPECT_EQ(f.events, QStringList{"play A"});
  // Percent levels become 0..255 with the fraction dropped: 1 gives 2.55, so 2; 50 gives 127.5, so
  // 127; 99 gives 252.45, so 252; 100 gives 255.
  struct {
    int frame, level0, level1;
  } cases[] = {{0, 2, 0}, {1, 127, 0}, {2, 252, 255}, {3, 255, 0}};  // the last frame applies too
  for (const auto &c : cases) {
    // The last frame ends the timeline when the timer reaches it; applied, it plays too.
    if (c.frame < 3)
      f.At(c.frame);
    else
      f.player->Process(t, c.frame);
    f.Tick();
    EXPECT_EQ(f.player->Pool().GetPlaybackSceneDimmer(f.states.Locate(0, 0)), c.level0) << c.frame;
    EXPECT_EQ(f.player->Pool().GetPlaybackSceneDimmer(f.states.Locate(0, 1)), c.level1) << c.frame;
  }
  EXPECT_EQ(f.Out(0), 255);
  EXPECT_EQ(f.player->PlayerTimeAsString(), "00:00:00:080");  // the last tick's frame, 2
}

TEST(TimelinePlayer, TwentyThreeScenesAtOnceTheNextWhenOneIsFree) {
  TPlayerFixture f;
  TTimeline *t = f.Add("Many", 10);
  // Removes the default track that Add put in, so that the loop's 24 tracks are the only ones.
  t->Clear();
  // One scene more than can play together; the last, n = 23, lands on page 1, index 7 and is the
  // one left waiting.
  for (int n = 0; n < 24; ++n) {
    TTimelineTrack *track = t->AddTrack();
    track->SetScenePage(n / 16);
    track->SetSceneIndex(n % 16);
    track->SetFrameCount(10);
    track->Frames.assign(10, 100);
  }
  // Track 0 is at 100 in frames 0 and 1 and drops to 0 at frame 2, which is what gives its
  // playback back.
  t->Track(0)->Frames[2] = 0;
  f.player->PlayTimeline(t);
  f.Tick();
  EXPECT_EQ(f.player->Pool().InUseCount(), 23);
  EXPECT_EQ(f.player->Pool().GetPlaybackSceneDimmer(f.states.Locate(1, 7)), 0);
  f.At(1);  // still no playback free: asked again, refused again
  f.Tick();
  EXPECT_EQ(f.player->Pool().GetPlaybackSceneDimmer(f.states.Locate(1, 7)), 0);
  f.At(2);  // scene 0 goes out, which frees one
  f.Tick();
  EXPECT_EQ(f.player->Pool().GetPlaybackSceneDimmer(f.states.Locate(0, 0)), 0);
  EXPECT_EQ(f.player->Pool().GetPlaybackSceneDimmer(f.states.Locate(1, 7)), 255);
}

TEST(TimelinePlayer, SceneControlRecordsLookBackFourFrames) {
  struct {
    const char *what;
    int setFrame, page, index, at;
    // Records reach forward to frames they were not set on: a record at frame 10 still counts at
    // frame 14 but no longer at 15. Page 255 means the record names no scene, even though it is
    // marked in use.
    QStringList changes;
  } cases[] = {
      {"at the frame", 10, 0, 3, 10, {"0/3"}},
      {"two frames back", 10, 0, 3, 12, {"0/3"}},
      {"four frames back", 10, 0, 3, 14, {"0/3"}},
      {"five frames back", 10, 0, 3, 15, {}},
      {"no scene in the record", 10, 255, 3, 12, {}},
  };
  for (const auto &c : cases) {
    TPlayerFixture f;
    TTimeline *t = f.Add("A", 100);
    t->FSceneControlTrack.Frames[static_cast<size_t>(c.setFrame)] = {1, static_cast<uint8_t>(c.page),
                                                                       static_cast<uint8_t>(c.index)};
    f.player->PlayTimeline(t);
    f.At(c.at);
    f.At(c.at);  // seen again: asked again only for the record at the frame (the window ignores it)
    // Only the first request is compared, because a record exactly at the frame may be requested
    // on both ticks. Away from the frame, the size check below demands that the second tick adds
    // nothing.
    EXPECT_EQ(f.sceneChanges.mid(0, 1), c.changes) << c.what;
    if (c.at != c.setFrame) {
      EXPECT_EQ(f.sceneChanges.size(), c.changes.size()) << c.what;
    }
  }
}

TEST(TimelinePlayer, EndsByItselfUnlessShorterThanTwoFrames) {
  struct {
    const char *what;
    // A timeline of 100 frames ends at index 99, or earlier if the audio stops. With one frame or
    // none it stays current, even with the audio stopped and the position past its end.
    int frames, position;
    bool playing, ends;
  } cases[] = {
      {"last frame reached", 100, 99, true, true},
      {"before the last frame", 100, 98, true, false},
      {"audio ended early", 100, 0, false, true},
      {"one frame never ends", 1, 5, false, false},
      {"no frames never ends", 0, 5, false, false},
  };
  for (const auto &c : cases) {
    TPlayerFixture f;
    f.player->PlayTimeline(f.Add("A", c.frames));
    // Set after PlayTimeline, because starting the timeline starts the audio too.
    f.audio->playing = c.playing;
    f.At(c.position);
    EXPECT_EQ(f.player->CurrentTimeline() == nullptr, c.ends) << c.what;
    EXPECT_EQ(f.events.contains("autostop"), c.ends) << c.what;
  }
}

TEST(TimelinePlayer, StopReleasesTheScenesAtTheNextCycle) {
  TPlayerFixture f;
  f.player->PlayTimeline(f.Add("A", 10, {std::vector<uint8_t>(10, 100)}));
  f.At(1);
  f.Tick();
  EXPECT_EQ(f.player->Pool().InUseCount(), 1);
  f.player->StopTimeline();
  EXPECT_FALSE(f.player->GetIsReadyForPlay());
  // Stopping does not empty the pool itself; the playback is let go in this cycle, and its channel
  // is then left unwritten.
  f.Tick();
  EXPECT_EQ(f.player->Pool().InUseCount(), 0);
  EXPECT_EQ(f.Out(0), -1);
}

TEST(TimelinePlayer, PauseThenPlay) {
  TPlayerFixture f;
  TTimeline *a = f.Add("A", 100, {std::vector<uint8_t>(100, 40)});
  TTimeline *b = f.Add("B", 100);
  f.player->PlayTimeline(a);
  f.At(20);
  f.player->PauseTimeline();
  QStringList status;
  f.player->GetStatus(status);
  // A paused timeline is reported as stopped, although it remains the current one.
  EXPECT_EQ(status, QStringList{"{\"status\": \"stopped\"}"});
  f.At(20);  // paused: no end, no levels
  EXPECT_EQ(f.player->CurrentTimeline(), a);
  f.player->PlayTimeline(a);  // resumes
  // Resuming continues the audio already open: no second open, and the position stays at 20.
  EXPECT_EQ(f.audio->opens, 1);
  EXPECT_TRUE(f.audio->playing);
  EXPECT_EQ(f.audio->position, 20);
  f.player->PauseTimeline();
  f.audio->file = "other";  // B shares the file: the paused audio must still start again
  f.audio->file = a->AudioFile();
  f.player->PlayTimeline(b);  // another one: the paused one stops, B starts from its start
  EXPECT_EQ(f.player->CurrentTimeline(), b);
  EXPECT_EQ(f.audio->position, 0);
  EXPECT_TRUE(f.audio->playing);
  EXPECT_EQ(f.events.last(), "play B");
}

TEST(TimelinePlayer, PlayListsPlayEntryAfterEntry) {
  TPlayerFixture f;
  f.Add("A", 10);
  f.Add("B", 10);
  TTimelineList *list = f.player->TimelineLists().Add("L");
  // The missing name is skipped while the list advances, so B starts with list index 2, not 1.
  list->Items = QStringList{"A", "gone", "B"};
  f.player->StartPlayingList(list, 0);
  EXPECT_EQ(f.player->CurrentTimeline()->Name(), "A");
  f.audio->playing = true;
  f.At(9);
  EXPECT_EQ(f.player->CurrentTimeline()->Name(), "B");
  EXPECT_EQ(f.player->CurrentListIndex(), 2);
  EXPECT_TRUE(f.player->IsPlayingList());
  f.At(9);
  EXPECT_EQ(f.player->CurrentTimeline(), nullptr);
  // The order matters: each ending is reported before the next entry starts, and the end of the
  // list comes after the last ending.
  EXPECT_EQ(f.events, (QStringList{"play A", "autostop", "play B", "autostop", "list stopped"}));

  // A list with no playable entry, or a start position past its end (3 in a list of two), plays
  // nothing and reports the list as stopped at once.
  for (auto [items, position] : {std::pair{QStringList{"gone", "also gone"}, 0}, {QStringList{"A", "B"}, 3}}) {
    f.events.clear();
    list->Items = items;
    f.player->StartPlayingList(list, position);
    EXPECT_EQ(f.player->CurrentTimeline(), nullptr);
    EXPECT_EQ(f.events, QStringList{"list stopped"});
  }
}

TEST(TimelinePlayer, ForcedTempoDivisionIsLimited) {
  TPlayerFixture f;
  TTimeline *t = f.Add("A", 10);
  t->SetForceMasterBPM(true);
  t->SetBPM(128);
  // The division is held to 0..32 when it is sent: 64 becomes 32, -3 becomes 0, and 4 passes
  // unchanged. The tempo itself is sent as set.
  for (auto [div, expected] : {std::pair{64, 32}, {-3, 0}, {4, 4}}) {
    t->SetBPMDiv(div);
    // Stopped before each pass so that PlayTimeline makes a new start and sends the changed
    // division.
    f.player->StopTimeline();
    f.player->PlayTimeline(t);
    EXPECT_EQ(f.tempos.back(), std::make_pair(128, expected)) << div;
  }
}

TEST(TimelinePlayer, WebRemoteTexts) {
  TPlayerFixture f;
  f.Add("Intro", 2250);
  f.Add("Say \"hi\"\\", 10);
  QStringList names;
  f.player->GetNames(names);
  // The id is the timeline's place in the list, and quotes and backslashes in names are escaped
  // for JSON. A frame lasts 40 ms, so 2250 frames are 90 s.
  EXPECT_EQ(names, (QStringList{"{\"id\":\"0\", \"name\": \"Intro\", \"length\": \"00:01:30:000\"}",
                                "{\"id\":\"1\", \"name\": \"Say \\\"hi\\\"\\\\\", \"length\": \"00:00:00:400\"}"}));
  f.player->PlayTimeline(f.player->Timelines().Item(0));
  f.At(310);
  QStringList status;
  f.player->GetStatus(status);
  // Frame 310 at 40 ms is 12,400 ms.
  EXPECT_EQ(status, QStringList{"{\"status\": \"playing\", \"name\": \"Intro\", \"position\": \"00:00:12:400\"}"});
}

TEST(TimelinePlayer, TimecodeModePositionsFromTimecodeAndNeverEnds) {
  TPlayerFixture f;
  bool timecode = false;
  TTimelineControllerSettings s;
  s.Pool.Playback.Scenes = &f.states;
  s.Pool.ProcessOutput = &f.output;
  s.Pool.Factory = &f.factory;
  // Read by reference, so the test can flip the mode while the controller lives; the controller
  // hears of a flip through OnMTCTimelineChangeEnabled.
  s.TimecodeEnabled = [&] { return timecode; };
  s.Player = std::make_unique<TScriptedPlayer>(f.audio);
  TTimelineController player(std::move(s));
  player.Timelines().AddTimeline("A");
  TTimeline *t = player.Timelines().Item(0);
  t->AddTrack()->SetFrameCount(50);
  t->SetFrameCount(50);
  int stops = 0;
  player.OnStopTimelineList = [&] { ++stops; };
  player.SetMTCEnabled(true);
  player.PlayTimeline(t);
  timecode = true;
  player.OnMTCTimelineChangeEnabled();  // following switched on: play stops
  EXPECT_EQ(stops, 1);
  EXPECT_EQ(player.CurrentTimeline(), nullptr);
  player.PlayTimeline(t);
  EXPECT_EQ(f.audio->plays, 1);  // silent in time-code mode
  // Frame 100 lies well past this timeline's 50 frames, yet the timer tick takes it as the
  // position and does not end the timeline.
  player.OnMTCTimelineNewFrame(100);
  player.OnTimerPlayerTimer();
  EXPECT_EQ(player.PlayingPosition(), 100);
  EXPECT_EQ(player.CurrentTimeline(), t);
  timecode = false;
  player.OnMTCTimelineChangeEnabled();
  // Switching the following off again does not report another list stop.
  EXPECT_EQ(stops, 1);
}

}  // namespace
