/*
 * Applies the timeline window's edits to the frame data, with the selection given as grid rows and
 * columns. A column stands for `zoom` frames and column 1 starts at frame 0; rows from
 * TIMELINE_ROW_FIRST_TRACK on are scene tracks. The editing functions turn the selection into a
 * frame range, clip it to each track's own length and write in place, so no edit changes a length.
 * Level writes pass over locked tracks, while reading and copying include them. Copy and paste
 * share a text form that paste checks value by value.
 */
#include "timelines/TimelineEdit.h"

#include <algorithm>
#include <cmath>

namespace {
// The unlocked scene tracks of the selection's rows, from the top.
template <class F> void forEachUnlockedSelectedTrack(TTimeline &t, const TTimelineGridRect &sel, F f) {
  // Rows above the first scene track are left out, and a selection reaching below the last track
  // simply ends there.
  for (int32_t row = std::max(sel.Top, TIMELINE_ROW_FIRST_TRACK); row <= sel.Bottom; ++row) {
    const int i = row - TIMELINE_ROW_FIRST_TRACK;
    if (i >= t.Count())
      break;
    if (!t.Track(i)->Lock())
      f(*t.Track(i));
  }
}

// At zoom 10, column 3 starts at frame 20. Column 0 gives a negative frame, which callers must
// check for; 64 bits keep the product from overflowing.
int64_t timelineSelFirstFrame(const TTimelineGridRect &sel, int32_t zoom) { return int64_t(sel.Left - 1) * zoom; }
int64_t timelineSelFrames(const TTimelineGridRect &sel, int32_t zoom) { return int64_t(sel.Right - sel.Left + 1) * zoom; }

// Moves what follows the n frames at s to s (the end empties) or the frames from s n later (the
// start empties); frames outside the track stay as they are.
template <class T> void timelineShiftOut(std::vector<T> &frames, int64_t s, int64_t n, const T &empty) {
  const int64_t len = static_cast<int64_t>(frames.size());
  if (s < 0 || n <= 0 || s >= len)
    return;
  // With 10 frames, s = 2 and n = 3, frames 5..9 move to 2..6 and 7..9 become empty. When the cut
  // reaches the end there is nothing to move.
  if (s + n < len)
    std::move(frames.begin() + s + n, frames.end(), frames.begin() + s);
  // The max keeps the fill from starting before s when n is larger than what remains: of 10 frames
  // with s = 8 and n = 5, only 8 and 9 are emptied.
  std::fill(frames.begin() + std::max(s, len - n), frames.end(), empty);
}
template <class T> void timelineShiftIn(std::vector<T> &frames, int64_t s, int64_t n, const T &empty) {
  const int64_t len = static_cast<int64_t>(frames.size());
  if (s < 0 || n <= 0 || s >= len)
    return;
  // Source and target overlap with the target further on, so the copy runs from the back. With 10
  // frames, s = 2 and n = 3, frames 2..6 move to 5..9, 2..4 become empty and the old last three
  // are lost.
  if (s + n < len)
    std::move_backward(frames.begin() + s, frames.end() - n, frames.end());
  std::fill(frames.begin() + s, frames.begin() + std::min(s + n, len), empty);
}

// `shift` is called with two element types, control records and level bytes, so it has to be a
// generic callable. Marks and scene changes shift only when their own row is within the selection.
template <class Shift> void timelineEditTime(TTimeline &t, const TTimelineGridRect &sel, int32_t zoom, Shift shift) {
  const int64_t s = timelineSelFirstFrame(sel, zoom), n = timelineSelFrames(sel, zoom);
  if (sel.Top <= TIMELINE_ROW_MARKS && sel.Bottom >= TIMELINE_ROW_MARKS)
    shift(t.FMarkTrack.Frames, s, n, TTimelineControlTrackRecord{0, 255, 255});
  if (sel.Top <= TIMELINE_ROW_SCENES && sel.Bottom >= TIMELINE_ROW_SCENES)
    shift(t.FSceneControlTrack.Frames, s, n, TTimelineControlTrackRecord{0, 255, 255});
  forEachUnlockedSelectedTrack(t, sel, [&](TTimelineTrack &track) { shift(track.Frames, s, n, uint8_t(0)); });
}

// The text up to the next separator from `pos` (the whole rest when there is none); pos moves
// past the separator.
QString timelineClipToken(const QString &text, qsizetype &pos, QChar separator) {
  const qsizetype at = text.indexOf(separator, pos);
  const qsizetype end = at < 0 ? text.size() : at;
  const QString token = text.mid(pos, end - pos);
  pos = at < 0 ? text.size() : at + 1;
  return token;
}
}  // namespace

int32_t TimelineEditFrameCount(const TTimeline &t) {
  return t.Count() > 0 ? t.GetFrameCount() : t.FMarkTrack.GetFramesCount();
}

// Column 0 holds no frames, hence the extra one: 750 frames at zoom 10 give 76 columns.
int32_t TimelineColumnCount(int32_t frames, int32_t zoom) { return std::max(frames, 0) / std::max(zoom, 1) + 1; }

int32_t TimelineColumnFirstFrame(int32_t column, int32_t zoom) { return (column - 1) * zoom; }

QString TimelineZoomText(int32_t zoom) {
  // The percentage is a whole-number division, so zoom 3 shows 33%. The last % has no digit after
  // it and stays in the text.
  return QStringLiteral("%1 ms/%2%").arg(TIMELINE_FRAME_MS * zoom).arg(100 / std::max(zoom, 1));
}

bool TimelineZoomValid(int32_t zoom) { return zoom >= TIMELINE_ZOOM_MIN && zoom <= TIMELINE_ZOOM_MAX; }

// Keeps the column near the same time: column 10 at zoom 4 becomes column 5 at zoom 8. newZoom
// must not be 0.
int32_t TimelineZoomColumn(int32_t column, int32_t oldZoom, int32_t newZoom) {
  return static_cast<int32_t>(std::trunc(double(column) * oldZoom / newZoom));
}

void TimelineSetLevel(TTimeline &t, const TTimelineGridRect &sel, int32_t zoom, int32_t v) {
  const uint8_t level = static_cast<uint8_t>(std::clamp(v, 0, 100));
  // At zoom 10, columns 2..3 cover frames 10..29, so `last` is 30.
  const int64_t first = timelineSelFirstFrame(sel, zoom), last = int64_t(sel.Right) * zoom;  // last exclusive
  forEachUnlockedSelectedTrack(t, sel, [&](TTimelineTrack &track) {
    const int64_t len = track.GetFrameCount();
    if (first < len && first >= 0)
      std::fill(track.Frames.begin() + first, track.Frames.begin() + std::min(last, len), level);
  });
}

// The first frame of the topmost selected track decides for the whole selection, even if that
// track is locked: any level above 0 turns all to 0, otherwise all go to 100. Returns the level
// used, or -1 when no track is selected.
int32_t TimelineToggleLevel(TTimeline &t, const TTimelineGridRect &sel, int32_t zoom) {
  const int i = std::max(sel.Top, TIMELINE_ROW_FIRST_TRACK) - TIMELINE_ROW_FIRST_TRACK;
  if (i >= t.Count() || sel.Bottom < TIMELINE_ROW_FIRST_TRACK)
    return -1;
  const TTimelineTrack &first = *t.Track(i);
  const int64_t f = timelineSelFirstFrame(sel, zoom);
  const bool on = f >= 0 && f < first.GetFrameCount() && first.Frames[static_cast<size_t>(f)] != 0;
  const int32_t v = on ? 0 : 100;
  TimelineSetLevel(t, sel, zoom, v);
  return v;
}

void TimelineFade(TTimeline &t, const TTimelineGridRect &sel, int32_t zoom) {
  // The fade runs between the first frames of the left and right columns, whose levels stay as
  // they are. At zoom 10 over columns 1..3, s is 0 and e is 20; from 0 to 100, frame 5 gets 25.
  const int64_t s = timelineSelFirstFrame(sel, zoom), e = int64_t(sel.Right - 1) * zoom, n = e - s;
  if (n <= 2 || s < 0)
    return;
  forEachUnlockedSelectedTrack(t, sel, [&](TTimelineTrack &track) {
    // Leaves only the lambda: a track too short for the end level is passed over and the others
    // still fade.
    if (e >= track.GetFrameCount())
      return;
    const double a = track.Frames[static_cast<size_t>(s)], b = track.Frames[static_cast<size_t>(e)];
    // The step, not the sum, is truncated, so rising and falling fades both round toward the start
    // level: from 100 to 0 over 30 frames, the first step gives 97.
    for (int64_t f = s + 1; f < e; ++f)
      track.Frames[static_cast<size_t>(f)] = static_cast<uint8_t>(a + std::trunc(double(f - s) * (b - a) / double(n)));
  });
}

void TimelineDeleteTime(TTimeline &t, const TTimelineGridRect &sel, int32_t zoom) {
  timelineEditTime(t, sel, zoom, [](auto &frames, int64_t s, int64_t n, const auto &empty) { timelineShiftOut(frames, s, n, empty); });
}

void TimelineInsertBlank(TTimeline &t, const TTimelineGridRect &sel, int32_t zoom) {
  timelineEditTime(t, sel, zoom, [](auto &frames, int64_t s, int64_t n, const auto &empty) { timelineShiftIn(frames, s, n, empty); });
}

// Writes the size as rows x columns, counted in frames rather than grid columns, then the levels
// row by row, each followed by a semicolon. Frames outside a track are written as 0 so that every
// row has the same width.
QString TimelineCopyText(const TTimeline &t, const TTimelineGridRect &sel, int32_t zoom) {
  QString values;
  int32_t rows = 0;
  const int64_t first = timelineSelFirstFrame(sel, zoom), count = timelineSelFrames(sel, zoom);
  for (int32_t row = std::max(sel.Top, TIMELINE_ROW_FIRST_TRACK); row <= sel.Bottom; ++row) {
    const int i = row - TIMELINE_ROW_FIRST_TRACK;
    if (i >= t.Count())
      break;
    ++rows;
    const TTimelineTrack &track = *t.Track(i);
    for (int64_t f = first; f < first + count; ++f) {
      values += QString::number(f >= 0 && f < track.GetFrameCount() ? track.Frames[static_cast<size_t>(f)] : 0);
      values += u';';
    }
  }
  const int64_t columns = rows > 0 ? count : 0;
  return QLatin1String(TIMELINE_CLIPBOARD_PREFIX) + QStringLiteral(":%1x%2:").arg(rows).arg(columns) + values;
}

// Values are written as they are read, so a bad or missing value ends the paste but keeps what
// came before it. The text holds frames, so it can be pasted at another zoom.
void TimelinePaste(TTimeline &t, const QString &text, int32_t row, int32_t column, int32_t zoom) {
  if (row < TIMELINE_ROW_FIRST_TRACK || column < 1)
    return;
  qsizetype pos = 0;
  if (timelineClipToken(text, pos, u':') != QLatin1String(TIMELINE_CLIPBOARD_PREFIX))
    return;
  bool okR = false, okC = false;
  const int32_t r = timelineClipToken(text, pos, u'x').toInt(&okR);
  const int32_t c = timelineClipToken(text, pos, u':').toInt(&okC);
  if (!okR || !okC || r <= 0 || c <= 0)
    return;
  const int64_t first = int64_t(column - 1) * zoom;
  // Each value is read from the text before it is written, so the loops end with the text
  // however large R and C claim to be.
  for (int32_t y = 0; y < r; ++y) {
    const int i = row - TIMELINE_ROW_FIRST_TRACK + y;
    if (i >= t.Count())
      return;
    TTimelineTrack &track = *t.Track(i);
    for (int32_t x = 0; x < c; ++x) {
      bool ok = false;
      const int32_t v = timelineClipToken(text, pos, u';').toInt(&ok);
      if (!ok || v < 0 || v > 100)
        return;
      const int64_t f = first + x;
      // The value has been taken from the text even if the track is locked or too short, which
      // keeps the following rows aligned.
      if (f < track.GetFrameCount() && !track.Lock())
        track.Frames[static_cast<size_t>(f)] = static_cast<uint8_t>(v);
    }
  }
}

bool TimelineToggleMark(TTimeline &t, int32_t frame) {
  auto &marks = t.FMarkTrack.Frames;
  // The last frame takes no mark; with an empty track the limit is -1 and every frame is refused.
  if (frame < 0 || frame >= static_cast<int32_t>(marks.size()) - 1)
    return false;
  TTimelineControlTrackRecord &r = marks[static_cast<size_t>(frame)];
  r.InUse = r.InUse ? 0 : 1;
  return true;
}

int32_t TimelineMarkFrameWhilePlaying(int32_t playPosition) { return std::max(playPosition - 1, 0); }

void TimelineBeatLines(const TTimeline &t, int32_t bpm, std::vector<uint8_t> &flags) {
  const auto &marks = t.FMarkTrack.Frames;
  flags.assign(marks.size(), 0);
  // Frames per beat, kept as a fraction: 120 BPM at 25 frames a second gives 12.5. The position is
  // cut to a whole frame only when a flag is set, so lines fall on 0, 12, 25, 37 without drifting.
  const double step = 60.0 / std::clamp(bpm, 30, 200) * 1000.0 / TIMELINE_FRAME_MS;
  const auto firstMark = std::find_if(marks.begin(), marks.end(), [](const auto &r) { return r.InUse != 0; });
  // The first mark sets the phase of the beat and nothing before it is flagged; without a mark the
  // beat starts at frame 0.
  double position = firstMark == marks.end() ? 0 : double(firstMark - marks.begin());
  for (; position < double(flags.size()); position += step)
    flags[static_cast<size_t>(position)] = 1;
}

TTimelineAudioCheck TimelineCheckAudio(double seconds, int32_t error, int32_t &frames) {
  frames = 0;
  // Written as a negation so that a NaN length is refused too.
  if (error != 0 || !(seconds > 0))
    return tacInvalid;
  // Compared with the limit while still a double, since a huge length would not fit the int32_t
  // cast below. 10.99 s gives 274 frames.
  const double n = std::trunc(seconds * TIMELINE_FPS);
  if (n > TIMELINE_MAX_FRAMES)
    return tacTooLong;
  frames = static_cast<int32_t>(n);
  return tacOk;
}

bool TimelineMoveTracksUp(TTimeline &t, TTimelineGridRect &sel) {
  // The first track (or a selection above the tracks) stays where it is.
  if (sel.Top <= TIMELINE_ROW_FIRST_TRACK)
    return false;
  // Going from the top carries the block up one by one: with A B C D and C, D selected, the swaps
  // give A C B D, then A C D B.
  for (int32_t row = sel.Top; row <= sel.Bottom; ++row) {
    const int i = row - TIMELINE_ROW_FIRST_TRACK;
    if (i >= t.Count())
      break;
    if (!t.Track(i)->Lock())
      t.SwapTracks(i, i - 1);
  }
  --sel.Top;
  --sel.Bottom;
  return true;
}

bool TimelineMoveTracksDown(TTimeline &t, TTimelineGridRect &sel) {
  if (sel.Top < TIMELINE_ROW_FIRST_TRACK)
    return false;
  const int32_t lastRow = TIMELINE_ROW_FIRST_TRACK + t.Count() - 1;
  bool moved = false;
  // Going from the bottom keeps the block together: with A B C D and A, B selected, the swaps give
  // A C B D, then C A B D. The start is at most lastRow - 1 because each swap needs a track below.
  for (int32_t row = std::min(sel.Bottom, lastRow - 1); row >= sel.Top; --row) {
    const int i = row - TIMELINE_ROW_FIRST_TRACK;
    if (!t.Track(i)->Lock()) {
      t.SwapTracks(i, i + 1);
      moved = true;
    }
  }
  // The selection follows the tracks only while there is a row below it.
  if (sel.Bottom < lastRow) {
    ++sel.Top;
    ++sel.Bottom;
  }
  return moved;
}
