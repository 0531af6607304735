#pragma once
// Timelines: scene tracks played against an audio file, in frames of 1/25 s. A timeline holds
// any number of scene tracks (one scene's level 0..100 per frame), a mark track and a
// scene-control track (at a set frame the main window changes to a scene), the audio file, search
// tags, an optional tempo forced onto the master tempo and a MIDI identity.
//
// The model lives on the user-interface thread only: the player reads it on its timer, the
// windows change it, the show file reads and writes the "timelines" section.

#include "model/XMLUtil.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class IAudioPlayer;

// Frames per second of every timeline, whatever the output cycle's period.
inline constexpr int TIMELINE_FPS = 25;
// The longest timeline a show may hold: 10 hours.
inline constexpr int32_t TIMELINE_MAX_FRAMES = 10 * 3600 * TIMELINE_FPS;

// What the timelines of one show may hold together, in levels (a byte a frame of a scene track, a
// record a frame of each of the two control tracks): 64 Mi, a ten-hour timeline with some 60
// scene tracks. A damaged or hostile show file cannot make the desk take more.
inline constexpr int64_t TIMELINES_MAX_LEVELS = int64_t(64) << 20;

// Frames as the time text "hh:nn:ss:zzz" (hours, minutes, seconds, milliseconds).
QString TimelineTimeText(int64_t frames);

class TTimelineTrack {
public:
  int32_t ScenePage() const { return FScenePage; }
  int32_t SceneIndex() const { return FSceneIndex; }
  bool Lock() const { return FLock; }
  bool Visible() const { return FVisible; }
  void SetScenePage(int32_t v) { FScenePage = v; }
  void SetSceneIndex(int32_t v) { FSceneIndex = v; }
  void SetLock(bool v) { FLock = v; }
  void SetVisible(bool v) { FVisible = v; }

  void Clear();
  int32_t GetFrameCount() const { return static_cast<int32_t>(Frames.size()); }
  void SetFrameCount(int32_t n);

  std::vector<uint8_t> Frames;  // level in percent per frame

private:
  int32_t FScenePage = -1;
  int32_t FSceneIndex = -1;
  bool FLock = false;
  bool FVisible = true;
};

struct TTimelineControlTrackRecord {
  uint8_t InUse = 0;      // 0: free
  uint8_t ScenePage = 255;  // 255: no scene
  uint8_t SceneIndex = 255;
};

class TTimelineControlTrack {
public:
  void Clear();
  int32_t GetFramesCount() const { return static_cast<int32_t>(Frames.size()); }
  void SetFramesCount(int32_t n);
  void Define(TXMLNode node);
  void getXML(TXMLNode parent) const;

  std::vector<TTimelineControlTrackRecord> Frames;
};

class TTimeline {
public:
  TTimeline() = default;
  TTimeline(const TTimeline &) = delete;
  TTimeline &operator=(const TTimeline &) = delete;

  const QString &Name() const { return FName; }
  const QString &Tags() const { return FTags; }
  const QString &AudioFile() const { return FAudioFile; }
  bool ForceMasterBPM() const { return FForceMasterBPM; }
  int32_t BPMDiv() const { return FBPMDiv; }
  int32_t BPM() const { return FBPM; }
  int32_t MIDIId() const { return FMIDIId; }
  int32_t MIDIData1() const { return FMIDIData1; }
  bool LoadError() const { return FLoadError; }
  // The last Define refused the timeline for its size.
  bool TooLarge() const { return FTooLarge; }
  void SetName(const QString &v) { FName = v; }
  void SetTags(const QString &v) { FTags = v; }
  void SetAudioFile(const QString &v) { FAudioFile = v; }
  void SetForceMasterBPM(bool v) { FForceMasterBPM = v; }
  void SetBPMDiv(int32_t v) { FBPMDiv = v; }
  void SetBPM(int32_t v);  // clamped to 30..200
  void SetMIDIId(int32_t v) { FMIDIId = v; }
  void SetMIDIData1(int32_t v) { FMIDIData1 = v; }

  // Tracks, in play order.
  int Count() const { return static_cast<int>(FTracks.size()); }
  TTimelineTrack *Track(int i) const { return FTracks[static_cast<size_t>(i)].get(); }
  TTimelineTrack *AddTrack();
  // Frees track i (nothing for an index outside the list).
  void RemoveTrack(int i);
  // Swaps tracks i and j (nothing for an index outside the list).
  void SwapTracks(int i, int j);

  // Tempo off, division 1, BPM 120, no MIDI identity; frees the scene tracks and clears the
  // control tracks (their length stays).
  void Clear();
  void SetFrameCount(int32_t n);
  // The first scene track's length; without one, the control tracks' (the audio's length when it
  // was chosen), so that scene changes and marks of such a timeline are written and read again.
  int32_t GetFrameCount() const;
  bool Find(int32_t page, int32_t index) const;
  void ChangeScenePageIndex(int32_t oldPage, int32_t oldIndex, int32_t newPage, int32_t newIndex);
  void ShowAllTracks();

  // Reads one "timeline" element; LoadError() tells whether the timeline is to be dropped. A
  // required attribute that is missing throws EConvertError. A timeline that would hold more
  // than `maxLevels` levels is refused (TooLarge) before anything is allocated.
  void Define(TXMLNode node, int64_t maxLevels = TIMELINES_MAX_LEVELS);
  // The levels this timeline holds (see TIMELINES_MAX_LEVELS).
  int64_t Levels() const;
  void getXML(TXMLNode parent) const;

  TTimelineControlTrack FSceneControlTrack;
  TTimelineControlTrack FMarkTrack;

private:
  QString FName, FTags, FAudioFile;
  bool FLoadError = false;
  bool FTooLarge = false;
  bool FForceMasterBPM = false;
  int32_t FBPMDiv = 0;
  int32_t FBPM = 0;
  int32_t FMIDIId = 0;
  int32_t FMIDIData1 = 0;
  std::vector<std::unique_ptr<TTimelineTrack>> FTracks;
};

// What reading needs of the windows and the audio layer: the missing-file dialog (the name and
// extension in, the chosen path out; false: cancelled) and a fresh audio player that measures a
// chosen file. Unset: a missing file is dropped, a chosen file is not measured.
struct TTimelineLoadHooks {
  std::function<bool(QString &fileName)> LocateFile;
  std::function<std::unique_ptr<IAudioPlayer>()> NewPlayer;
};
TTimelineLoadHooks &TimelineLoadHooks();

class TTimelines {
public:
  TTimelines() = default;
  TTimelines(const TTimelines &) = delete;
  TTimelines &operator=(const TTimelines &) = delete;

  int Count() const { return static_cast<int>(FItems.size()); }
  TTimeline *Item(int i) const { return FItems[static_cast<size_t>(i)].get(); }
  int IndexOf(const TTimeline *t) const;
  bool Contains(const TTimeline *t) const { return IndexOf(t) >= 0; }

  bool AddTimeline(const QString &name);
  // Removes and frees the timeline (no-op for one not in the list).
  void Remove(TTimeline *t);
  TTimeline *FindByName(const QString &name) const;
  TTimeline *FindByMIDIId(int32_t data1, int32_t id) const;
  // The list caption of a timeline: the name, then " [data1/id]" with an identity.
  static QString Caption(const TTimeline &t);
  static bool PassesFilter(const TTimeline &t, const QString &filter);
  void FillStringList(QStringList &strings, const QString &filter) const;
  void ChangeScenePageIndex(int32_t oldPage, int32_t oldIndex, int32_t newPage, int32_t newIndex);

  void Clear() { FItems.clear(); }
  void Define(TXMLNode root);
  void getXML(TXMLNode root) const;

private:
  std::vector<std::unique_ptr<TTimeline>> FItems;
};
