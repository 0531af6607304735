// The timeline editor's operations on the model, without a window: levels, fades, time edits,
// the clipboard text, marks and beat lines, zoom arithmetic and track order.

#include "timelines/TimelineEdit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

namespace {

// A timeline of `tracks` scene tracks (scene i of page 0) of `frames` frames each.
std::unique_ptr<TTimeline> EditTimeline(int tracks, int32_t frames) {
  auto t = std::make_unique<TTimeline>();
  for (int i = 0; i < tracks; ++i) {
    TTimelineTrack *track = t->AddTrack();
    track->SetScenePage(0);
    track->SetSceneIndex(i);
  }
  t->SetFrameCount(frames);
  return t;
}

std::vector<int> EditFramesOf(const TTimelineTrack &track, int from, int to) {
  std::vector<int> out;
  for (int f = from; f <= to; ++f)
    out.push_back(track.Frames[static_cast<size_t>(f)]);
  return out;
}

// Every frame of the track holds its own number modulo 100 (a pattern that shows moves).
void EditNumbered(TTimelineTrack &track) {
  for (size_t f = 0; f < track.Frames.size(); ++f)
    track.Frames[f] = static_cast<uint8_t>(f % 100);
}

constexpr int32_t kEditTrack0 = TIMELINE_ROW_FIRST_TRACK;

TEST(TimelineEdit, FadeInterpolatesBetweenTheFirstFramesOfTheEndColumns) {
  struct Case {
    int32_t zoom, right;
    std::vector<int> expected;  // frames 0 .. expected.size() - 1 after the fade
  };
  const Case cases[] = {
      {1, 5, {0, 25, 50, 75, 100}},
      {2, 5, {0, 12, 25, 37, 50, 62, 75, 87, 100}},
      // n = 2: nothing happens, the middle keeps its level.
      {1, 3, {0, 7, 100}},
  };
  for (const Case &c : cases) {
    auto t = EditTimeline(1, 40);
    TTimelineTrack &track = *t->Track(0);
    const int32_t e = (c.right - 1) * c.zoom;
    track.Frames[0] = 0;
    for (int32_t f = 1; f < e; ++f)
      track.Frames[static_cast<size_t>(f)] = 7;
    track.Frames[static_cast<size_t>(e)] = 100;
    TimelineFade(*t, {1, kEditTrack0, c.right, kEditTrack0}, c.zoom);
    EXPECT_EQ(EditFramesOf(track, 0, static_cast<int>(c.expected.size()) - 1), c.expected) << "zoom " << c.zoom;
  }
}

TEST(TimelineEdit, FadeFallsAsWellAsRisesAndSkipsLockedTracks) {
  auto t = EditTimeline(2, 20);
  for (int i = 0; i < 2; ++i) {
    t->Track(i)->Frames[0] = 100;
    t->Track(i)->Frames[4] = 0;
  }
  t->Track(1)->SetLock(true);
  TimelineFade(*t, {1, kEditTrack0, 5, kEditTrack0 + 1}, 1);
  EXPECT_EQ(EditFramesOf(*t->Track(0), 0, 4), (std::vector<int>{100, 75, 50, 25, 0}));
  EXPECT_EQ(EditFramesOf(*t->Track(1), 0, 4), (std::vector<int>{100, 0, 0, 0, 0}));
}

TEST(TimelineEdit, DeleteTimeAndInsertBlankMoveFramesAndKeepTheLength) {
  struct Case {
    const char *what;
    bool insert;
    int32_t zoom, left, right;
    // Expected (frame, level) pairs after the edit of a numbered 100-frame track.
    std::vector<std::pair<int, int>> expected;
  };
  const Case cases[] = {
      {"delete columns 11..20 at zoom 1", false, 1, 11, 20,
       {{9, 9}, {10, 20}, {11, 21}, {89, 99}, {90, 0}, {99, 0}}},
      {"insert columns 11..20 at zoom 3", true, 3, 11, 20,
       {{29, 29}, {30, 0}, {59, 0}, {60, 30}, {99, 69}}},
      {"delete beyond the end empties only the selection's tail", false, 1, 95, 120, {{93, 93}, {94, 0}, {99, 0}}},
      {"insert beyond the end", true, 1, 99, 110, {{97, 97}, {98, 0}, {99, 0}}},
  };
  for (const Case &c : cases) {
    auto t = EditTimeline(1, 100);
    EditNumbered(*t->Track(0));
    const TTimelineGridRect sel{c.left, kEditTrack0, c.right, kEditTrack0};
    c.insert ? TimelineInsertBlank(*t, sel, c.zoom) : TimelineDeleteTime(*t, sel, c.zoom);
    EXPECT_EQ(t->Track(0)->GetFrameCount(), 100) << c.what;
    for (auto [frame, level] : c.expected)
      EXPECT_EQ(t->Track(0)->Frames[static_cast<size_t>(frame)], level) << c.what << " frame " << frame;
  }
}

TEST(TimelineEdit, TimeEditsReachTheControlTracksOnlyWhenTheirRowsAreSelected) {
  auto t = EditTimeline(2, 30);
  t->Track(1)->SetLock(true);
  for (int i = 0; i < 2; ++i)
    t->Track(i)->Frames[20] = 50;
  t->FMarkTrack.Frames[20].InUse = 1;
  t->FSceneControlTrack.Frames[20] = {1, 0, 3};
  // Rows 2 (scenes) to the first track: the marks stay, the rest moves 10 frames earlier.
  TimelineDeleteTime(*t, {1, TIMELINE_ROW_SCENES, 10, kEditTrack0 + 1}, 1);
  EXPECT_EQ(t->FMarkTrack.Frames[20].InUse, 1);
  EXPECT_EQ(t->FSceneControlTrack.Frames[10].InUse, 1);
  EXPECT_EQ(t->FSceneControlTrack.Frames[10].SceneIndex, 3);
  EXPECT_EQ(t->FSceneControlTrack.Frames[20].InUse, 0);
  EXPECT_EQ(t->FSceneControlTrack.Frames[29].ScenePage, 255);
  EXPECT_EQ(t->Track(0)->Frames[10], 50);
  EXPECT_EQ(t->Track(1)->Frames[20], 50);  // locked
  EXPECT_EQ(t->Track(1)->Frames[10], 0);
}

TEST(TimelineEdit, SetLevelAndToggleCoverEveryFrameOfTheSelectedColumns) {
  auto t = EditTimeline(3, 50);
  t->Track(2)->SetLock(true);
  // Zoom 4, columns 2..3: frames 4..11; rows from the scenes track to the last track.
  TimelineSetLevel(*t, {2, TIMELINE_ROW_SCENES, 3, kEditTrack0 + 2}, 4, 60);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(t->Track(i)->Frames[3], 0);
    EXPECT_EQ(EditFramesOf(*t->Track(i), 4, 11), std::vector<int>(8, 60));
    EXPECT_EQ(t->Track(i)->Frames[12], 0);
  }
  EXPECT_EQ(t->Track(2)->Frames[4], 0);
  // Toggle reads the first selected track at the first frame: 60 is on, so everything goes to 0.
  EXPECT_EQ(TimelineToggleLevel(*t, {2, kEditTrack0, 3, kEditTrack0 + 1}, 4), 0);
  EXPECT_EQ(t->Track(1)->Frames[11], 0);
  EXPECT_EQ(TimelineToggleLevel(*t, {2, kEditTrack0, 3, kEditTrack0 + 1}, 4), 100);
  EXPECT_EQ(t->Track(1)->Frames[11], 100);
  // The last column of a zoomed grid is partly beyond the end: only existing frames change.
  TimelineSetLevel(*t, {13, kEditTrack0, 13, kEditTrack0}, 4, 30);
  EXPECT_EQ(EditFramesOf(*t->Track(0), 48, 49), (std::vector<int>{30, 30}));
  EXPECT_EQ(TimelineToggleLevel(*t, {1, TIMELINE_ROW_MARKS, 2, TIMELINE_ROW_SCENES}, 1), -1);
}

TEST(TimelineEdit, CopiedLevelsPasteIntoTheFramesOfTheTargetColumn) {
  auto t = EditTimeline(4, 40);
  for (int f = 0; f < 6; ++f) {
    t->Track(0)->Frames[static_cast<size_t>(f)] = static_cast<uint8_t>(10 + f);
    t->Track(1)->Frames[static_cast<size_t>(f)] = static_cast<uint8_t>(20 + f);
  }
  t->Track(1)->SetLock(true);  // locked tracks are copied too
  const QString text = TimelineCopyText(*t, {1, TIMELINE_ROW_SCENES, 3, kEditTrack0 + 1}, 2);
  EXPECT_EQ(text, "korvane-timeline-data:2x6:10;11;12;13;14;15;20;21;22;23;24;25;");
  TimelinePaste(*t, text, kEditTrack0 + 2, 10, 2);
  EXPECT_EQ(EditFramesOf(*t->Track(2), 17, 24), (std::vector<int>{0, 10, 11, 12, 13, 14, 15, 0}));
  EXPECT_EQ(EditFramesOf(*t->Track(3), 17, 24), (std::vector<int>{0, 20, 21, 22, 23, 24, 25, 0}));
  // A selection without tracks copies nothing.
  EXPECT_EQ(TimelineCopyText(*t, {1, TIMELINE_ROW_MARKS, 3, TIMELINE_ROW_SCENES}, 2), "korvane-timeline-data:0x0:");
}

TEST(TimelineEdit, ForeignAndMalformedClipboardTextsStopWithoutHarm) {
  struct Case {
    const char *text;
    std::vector<int> expected;  // frames 0..3 of the first track, pasted at column 1
    int second;                 // frame 0 of the second track
  };
  const Case cases[] = {
      {"other-timeline-data:1x2:5;6;", {0, 0, 0, 0}, 0},
      {"korvane-timeline-data", {0, 0, 0, 0}, 0},
      {"korvane-timeline-data:0x2:5;6;", {0, 0, 0, 0}, 0},
      {"korvane-timeline-data:1x-2:5;6;", {0, 0, 0, 0}, 0},
      {"korvane-timeline-data:1:2:5;6;", {0, 0, 0, 0}, 0},
      // Counts far beyond the text: the values there are written, then the text ends the paste.
      {"korvane-timeline-data:2000000000x2000000000:5;6;", {5, 6, 0, 0}, 0},
      {"korvane-timeline-data:99999999999x2:5;6;", {0, 0, 0, 0}, 0},
      // A value outside 0..100 or not a number ends it there.
      {"korvane-timeline-data:1x4:5;101;7;8;", {5, 0, 0, 0}, 0},
      {"korvane-timeline-data:1x4:5;x;7;8;", {5, 0, 0, 0}, 0},
      {"korvane-timeline-data:1x3:5;6;7", {5, 6, 7, 0}, 0},
      // More rows than tracks: the rows past the last track are dropped.
      {"korvane-timeline-data:3x1:5;6;7;", {5, 0, 0, 0}, 6},
  };
  for (const Case &c : cases) {
    auto t = EditTimeline(2, 10);
    TimelinePaste(*t, QString::fromLatin1(c.text), kEditTrack0, 1, 1);
    EXPECT_EQ(EditFramesOf(*t->Track(0), 0, 3), c.expected) << c.text;
    EXPECT_EQ(t->Track(1)->Frames[0], c.second) << c.text;
  }
  // Only a track row takes a paste; locked tracks keep their levels.
  auto t = EditTimeline(1, 10);
  TimelinePaste(*t, "korvane-timeline-data:1x1:9;", TIMELINE_ROW_SCENES, 1, 1);
  t->Track(0)->SetLock(true);
  TimelinePaste(*t, "korvane-timeline-data:1x1:9;", kEditTrack0, 1, 1);
  EXPECT_EQ(t->Track(0)->Frames[0], 0);
}

TEST(TimelineEdit, MarksAndBeatLines) {
  auto t = EditTimeline(1, 100);
  // The last frame, and frames outside the track, take no mark.
  for (int32_t frame : {99, 100, -1})
    EXPECT_FALSE(TimelineToggleMark(*t, frame)) << frame;
  EXPECT_TRUE(TimelineToggleMark(*t, 98));
  EXPECT_TRUE(TimelineToggleMark(*t, 98));
  EXPECT_EQ(t->FMarkTrack.Frames[98].InUse, 0);

  struct Case {
    int32_t bpm, firstMark;
    std::vector<int> beats;
  };
  const Case cases[] = {
      {120, -1, {0, 12, 25, 37, 50, 62, 75, 87}},  // 12.5 frames a beat from frame 0
      {120, 10, {10, 22, 35, 47, 60, 72, 85, 97}},
      {200, 90, {90, 97}},                          // 7.5 frames
      {10, 0, {0, 50}},                             // below 30 counts as 30: 50 frames
      {500, 94, {94}},                              // above 200 counts as 200: 7.5 frames
  };
  for (const Case &c : cases) {
    auto m = EditTimeline(0, 100);
    if (c.firstMark >= 0)
      m->FMarkTrack.Frames[static_cast<size_t>(c.firstMark)].InUse = 1;
    std::vector<uint8_t> flags;
    TimelineBeatLines(*m, c.bpm, flags);
    ASSERT_EQ(flags.size(), 100u);
    std::vector<int> beats;
    for (size_t f = 0; f < flags.size(); ++f)
      if (flags[f])
        beats.push_back(static_cast<int>(f));
    EXPECT_EQ(beats, c.beats) << c.bpm << " bpm";
  }
  EXPECT_EQ(TimelineMarkFrameWhilePlaying(0), 0);
  EXPECT_EQ(TimelineMarkFrameWhilePlaying(41), 40);
}

TEST(TimelineEdit, ZoomTextAndArithmetic) {
  struct Case {
    int32_t zoom;
    const char *text;
  };
  for (const Case &c : {Case{1, "40 ms/100%"}, Case{3, "120 ms/33%"}, Case{50, "2000 ms/2%"}})
    EXPECT_EQ(TimelineZoomText(c.zoom), c.text);
  for (int32_t z : {0, 51, -1})
    EXPECT_FALSE(TimelineZoomValid(z)) << z;
  for (int32_t z : {1, 50})
    EXPECT_TRUE(TimelineZoomValid(z)) << z;
  EXPECT_EQ(TimelineZoomColumn(100, 1, 3), 33);
  EXPECT_EQ(TimelineZoomColumn(33, 3, 1), 99);
  EXPECT_EQ(TimelineColumnCount(900000, 1), 900001);
  EXPECT_EQ(TimelineColumnCount(10, 3), 4);
  EXPECT_EQ(TimelineColumnFirstFrame(10, 2), 18);
  // A timeline given its audio before its first track shows the control tracks' length.
  auto bare = EditTimeline(0, 250);
  EXPECT_EQ(bare->GetFrameCount(), 250);
  EXPECT_EQ(TimelineEditFrameCount(*bare), 250);
  bare->AddTrack()->SetFrameCount(250);
  EXPECT_EQ(TimelineEditFrameCount(*bare), 250);
}

TEST(TimelineEdit, ChosenAudioIsMeasuredInFramesAndRefusedBeyondTenHours) {
  struct Case {
    double seconds;
    int32_t error;
    TTimelineAudioCheck result;
    int32_t frames;
  };
  const Case cases[] = {
      {4.0, 0, tacOk, 100},
      {4.039, 0, tacOk, 100},
      {36000.0, 0, tacOk, 900000},
      {36000.05, 0, tacTooLong, 0},  // 900,001 frames
      {1e300, 0, tacTooLong, 0},
      {0, 0, tacInvalid, 0},
      {-1, 0, tacInvalid, 0},
      {std::nan(""), 0, tacInvalid, 0},
      {4.0, 41, tacInvalid, 0},
  };
  for (const Case &c : cases) {
    int32_t frames = -1;
    EXPECT_EQ(TimelineCheckAudio(c.seconds, c.error, frames), c.result) << c.seconds;
    EXPECT_EQ(frames, c.frames) << c.seconds;
  }
}

TEST(TimelineEdit, TracksMoveUpAndDownWithTheSelectionAndLockedTracksStay) {
  const auto order = [](const TTimeline &t) {
    std::vector<int> out;
    for (int i = 0; i < t.Count(); ++i)
      out.push_back(t.Track(i)->SceneIndex());
    return out;
  };
  auto t = EditTimeline(4, 10);
  TTimelineGridRect sel{1, kEditTrack0 + 1, 5, kEditTrack0 + 2};
  ASSERT_TRUE(TimelineMoveTracksUp(*t, sel));
  EXPECT_EQ(order(*t), (std::vector<int>{1, 2, 0, 3}));
  EXPECT_EQ(sel, (TTimelineGridRect{1, kEditTrack0, 5, kEditTrack0 + 1}));
  // The first track cannot go higher.
  EXPECT_FALSE(TimelineMoveTracksUp(*t, sel));
  EXPECT_EQ(order(*t), (std::vector<int>{1, 2, 0, 3}));
  ASSERT_TRUE(TimelineMoveTracksDown(*t, sel));
  EXPECT_EQ(order(*t), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(sel, (TTimelineGridRect{1, kEditTrack0 + 1, 5, kEditTrack0 + 2}));
  // A selection above the tracks moves nothing; a locked track stays in place.
  TTimelineGridRect above{1, TIMELINE_ROW_MARKS, 5, kEditTrack0};
  EXPECT_FALSE(TimelineMoveTracksDown(*t, above));
  t->Track(3)->SetLock(true);
  TTimelineGridRect last{1, kEditTrack0 + 3, 1, kEditTrack0 + 3};
  TimelineMoveTracksUp(*t, last);
  EXPECT_EQ(order(*t), (std::vector<int>{0, 1, 2, 3}));
}

}  // namespace
