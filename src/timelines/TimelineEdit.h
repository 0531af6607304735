#pragma once
// The timeline editor's operations on the model, apart from its window: a selection is a
// rectangle of the editor's grid, whose row 0 is the audio level, row 1 the mark track, row 2 the
// scene-control track and row 3 + i scene track i; column 0 is the header and column c (c >= 1)
// holds the frames (c - 1) x zoom .. c x zoom - 1.
//
// Every operation that writes levels skips locked tracks and touches only frames that exist in
// the track concerned. User-interface thread (the player reads the model on its timer there too).

#include "timelines/Timeline.h"

#include <QString>
#include <cstdint>
#include <vector>

inline constexpr int32_t TIMELINE_ROW_LEVELS = 0;
inline constexpr int32_t TIMELINE_ROW_MARKS = 1;
inline constexpr int32_t TIMELINE_ROW_SCENES = 2;
inline constexpr int32_t TIMELINE_ROW_FIRST_TRACK = 3;
inline constexpr int32_t TIMELINE_ZOOM_MIN = 1;
inline constexpr int32_t TIMELINE_ZOOM_MAX = 50;
// One timeline frame on the clock (a frame is 1/25 s, whatever the output period).
inline constexpr int32_t TIMELINE_FRAME_MS = 1000 / TIMELINE_FPS;
// The head of the clipboard text of copied levels.
inline constexpr const char *TIMELINE_CLIPBOARD_PREFIX = "korvane-timeline-data";

// Columns, rows inclusive.
struct TTimelineGridRect {
  int32_t Left = 1, Top = 1, Right = 1, Bottom = 1;
  bool operator==(const TTimelineGridRect &) const = default;
};

// The frames the editor shows: the timeline's length, or without a track yet the control tracks'
// (a timeline given its audio before its first track).
int32_t TimelineEditFrameCount(const TTimeline &t);
// Columns of the grid for a timeline of `frames` frames (the header column included).
int32_t TimelineColumnCount(int32_t frames, int32_t zoom);
int32_t TimelineColumnFirstFrame(int32_t column, int32_t zoom);
// "120 ms/33%": the time one column spans and the column's share of a frame.
QString TimelineZoomText(int32_t zoom);
bool TimelineZoomValid(int32_t zoom);
// The column that stays in place when the zoom changes: trunc(column x old / new).
int32_t TimelineZoomColumn(int32_t column, int32_t oldZoom, int32_t newZoom);

// Sets every frame of the selection on every unlocked selected track (v 0..100).
void TimelineSetLevel(TTimeline &t, const TTimelineGridRect &sel, int32_t zoom, int32_t v);
// Toggles the selection: off (level 0) when the first selected track is lit at the selection's
// first frame, else full (100), set over the selection; gives the level set (-1: no track).
int32_t TimelineToggleLevel(TTimeline &t, const TTimelineGridRect &sel, int32_t zoom);
// From the first frame of the left column to the first frame of the right one, when they are
// more than two frames apart; the two ends keep their levels.
void TimelineFade(TTimeline &t, const TTimelineGridRect &sel, int32_t zoom);
// Removes the selection's frames from the mark track (row 1 selected), the scene-control track
// (row 2 selected) and the unlocked selected tracks: what follows moves earlier, the end
// empties, lengths stay.
void TimelineDeleteTime(TTimeline &t, const TTimelineGridRect &sel, int32_t zoom);
// Inserts as many empty frames at the selection's first frame on the same tracks: what follows
// moves later, frames pushed past the end are lost.
void TimelineInsertBlank(TTimeline &t, const TTimelineGridRect &sel, int32_t zoom);

// The clipboard text of the selected tracks' levels: prefix ":" R "x" C ":" then every level
// followed by ";" (locked tracks too; a frame a track does not have counts as 0).
QString TimelineCopyText(const TTimeline &t, const TTimelineGridRect &sel, int32_t zoom);
// Writes a copied text at (row, column): row must be a track row. Foreign or malformed text
// writes nothing or stops where it stops being valid; the text's counts never size anything.
void TimelinePaste(TTimeline &t, const QString &text, int32_t row, int32_t column, int32_t zoom);

// Toggles the mark of `frame`; a frame before 0 or at or after the mark track's last is refused.
bool TimelineToggleMark(TTimeline &t, int32_t frame);
// The frame a mark takes while the timeline plays: the frame before the one just played, at
// every zoom (the beat the operator has just heard), never before frame 0.
int32_t TimelineMarkFrameWhilePlaying(int32_t playPosition);
// One flag per frame of the mark track: a beat of `bpm` (limited to 30..200), one beat's length
// in 40 ms frames (60,000 / bpm / 40) apart, from the first marked frame (frame 0 without one).
void TimelineBeatLines(const TTimeline &t, int32_t bpm, std::vector<uint8_t> &flags);

// What the editor makes of a chosen audio file's measurement (seconds, or the decoder's error):
// its length in frames, or why it is refused.
enum TTimelineAudioCheck { tacOk, tacInvalid, tacTooLong };
TTimelineAudioCheck TimelineCheckAudio(double seconds, int32_t error, int32_t &frames);

// "Up" and "Down" over the selection's tracks; the selection follows. False: nothing moved.
bool TimelineMoveTracksUp(TTimeline &t, TTimelineGridRect &sel);
bool TimelineMoveTracksDown(TTimeline &t, TTimelineGridRect &sel);
