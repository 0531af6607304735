/*
 * Keeps timelines in memory, each made of level tracks and two control tracks of the same length,
 * and converts them from and to XML. TTimelines::Define passes each element to TTimeline::Define
 * together with the level budget still left, keeps those that load and drops those that set
 * LoadError. A missing required attribute throws and is not caught here, so it ends the whole
 * load, while a bad frame count, size or audio file refuses just one timeline. getXML cuts unused
 * tails, which loading restores by sizing the tracks from the frame count before filling them.
 */
#include "timelines/Timeline.h"

#include "engine/ShowDefinition.h"
#include "model/DMXPublic.h"
#include "platform/MessageHooks.h"
#include "platform/Rtl.h"
#include "timelines/MP3Player.h"
#include "ui/language.h"

#include <QFileInfo>
#include <QStringList>
#include <QLoggingCategory>
#include <algorithm>

// Info messages are off by default, so the "not loaded" notes of TTimelines::Define appear only
// once this category is enabled.
Q_LOGGING_CATEGORY(lcTimelines, "veltrano.timelines", QtWarningMsg)

namespace {
const char HEX[] = "0123456789ABCDEF";

[[noreturn]] void missingAttribute(TXMLNode node, const char *name) {
  throw EMissingAttributeError(NodeName(node), QLatin1String(name));
}

QString requiredString(TXMLNode node, const char *name) {
  // Only absence is an error; an empty value passes, which is how a timeline without audio is
  // stored.
  if (!hasAttribute(node, name))
    missingAttribute(node, name);
  return getAttributeString(node, name, QString());
}

int32_t requiredInt(TXMLNode node, const char *name) {
  const TXMLAttribute a = node.attribute(name);
  int32_t v = 0;
  if (!a)
    missingAttribute(node, name);
  if (!TryAttributeInteger(a, v))
    ThrowBadAttributeValue(a, vkInteger);
  return v;
}

int32_t optionalInt(TXMLNode node, const char *name, int32_t def) {
  const TXMLAttribute a = node.attribute(name);
  int32_t v = def;
  // The default stands in for an absent attribute only. One that is present but malformed is
  // reported, not replaced.
  if (a && !TryAttributeInteger(a, v))
    ThrowBadAttributeValue(a, vkInteger);
  return v;
}

// Hexadecimal pairs of the text into up to `count` bytes through `put(i, byte)`; a lone last
// digit is ignored.
template <class Put> void readHexPairs(const QString &text, int32_t count, Put put) {
  // "0A64F" holds two pairs, 10 and 100. The limit keeps text longer than the timeline from
  // writing past its frames; shorter text leaves the remaining frames as they were.
  const int32_t pairs = std::min<int32_t>(static_cast<int32_t>(text.size() / 2), count);
  for (int32_t i = 0; i < pairs; ++i)
    put(i, hextobyte(text[2 * i], text[2 * i + 1]));
}

void appendHex(std::string &out, uint8_t b) {
  // High digit first, as readHexPairs expects: 100 is 6 x 16 + 4 and becomes "64".
  out.push_back(HEX[b >> 4]);
  out.push_back(HEX[b & 15]);
}

bool isReadableFile(const QString &path) {
  const QFileInfo fi(path);
  return !path.isEmpty() && fi.isFile() && fi.isReadable();
}
}  // namespace

QString TimelineTimeText(int64_t frames) {
  if (frames < 0)
    frames = 0;
  const int64_t ms = frames * 1000 / TIMELINE_FPS;
  // A time of day: whole days wrap.
  const int64_t t = ms % (24LL * 3600 * 1000);
  // 90,061,001 ms is one day plus 3,661,001 ms and shows as 01:01:01:001.
  return QStringLiteral("%1:%2:%3:%4")
      .arg(t / 3600000, 2, 10, QLatin1Char('0'))
      .arg(t / 60000 % 60, 2, 10, QLatin1Char('0'))
      .arg(t / 1000 % 60, 2, 10, QLatin1Char('0'))
      .arg(t % 1000, 3, 10, QLatin1Char('0'));
}

TTimelineLoadHooks &TimelineLoadHooks() {
  // One instance for the whole program: hooks set through the returned reference apply to all
  // later loads. While LocateFile is unset, a timeline whose audio file cannot be found is
  // refused.
  static TTimelineLoadHooks hooks;
  return hooks;
}

// ---------------------------------------------------------------------------------------------
// Tracks

void TTimelineTrack::Clear() { std::fill(Frames.begin(), Frames.end(), uint8_t{0}); }

// A negative count becomes 0, since the cast to size_t would make it huge. Growing keeps the
// present levels and adds zeros; shrinking drops the tail.
void TTimelineTrack::SetFrameCount(int32_t n) { Frames.resize(static_cast<size_t>(std::max(n, 0)), 0); }

// Resets the records but keeps their number, so the track still fits its timeline.
void TTimelineControlTrack::Clear() { std::fill(Frames.begin(), Frames.end(), TTimelineControlTrackRecord{}); }

void TTimelineControlTrack::SetFramesCount(int32_t n) {
  Frames.resize(static_cast<size_t>(std::max(n, 0)), TTimelineControlTrackRecord{});
}

void TTimelineControlTrack::Define(TXMLNode node) {
  Clear();
  if (NodeName(node) != QLatin1String("controlTrack"))
    return;
  // The length comes from the track, not from the XML, so SetFramesCount must run before Define;
  // data beyond it is dropped.
  const int32_t count = GetFramesCount();
  const QString inUse = requiredString(node, "inUseData");
  const int32_t n = std::min<int32_t>(static_cast<int32_t>(inUse.size()), count);
  // Any character other than "1" means not in use: "1101" marks frames 0, 1 and 3.
  for (int32_t i = 0; i < n; ++i)
    Frames[static_cast<size_t>(i)].InUse = inUse[i] == u'1' ? 1 : 0;
  if (hasAttribute(node, "scenePageData"))
    readHexPairs(getAttributeString(node, "scenePageData", QString()), count,
                 [&](int32_t i, uint8_t b) { Frames[static_cast<size_t>(i)].ScenePage = b; });
  if (hasAttribute(node, "sceneIndexData"))
    readHexPairs(getAttributeString(node, "sceneIndexData", QString()), count,
                 [&](int32_t i, uint8_t b) { Frames[static_cast<size_t>(i)].SceneIndex = b; });
}

void TTimelineControlTrack::getXML(TXMLNode parent) const {
  TXMLNode node = AddChild(parent, "controlTrack");
  // The unused tail is not written. With no frame in use, last ends at -1 and inUseData is empty,
  // but it is still written because Define requires it.
  int32_t last = GetFramesCount() - 1;
  while (last >= 0 && !Frames[static_cast<size_t>(last)].InUse)
    --last;
  std::string inUse, pages, indexes;
  // The last used frame decides for the whole track: page 255 there leaves out both scene
  // attributes.
  const bool withScenes = last >= 0 && Frames[static_cast<size_t>(last)].ScenePage != 255;
  inUse.reserve(static_cast<size_t>(last + 1));
  for (int32_t i = 0; i <= last; ++i) {
    const TTimelineControlTrackRecord &r = Frames[static_cast<size_t>(i)];
    inUse.push_back(r.InUse ? '1' : '0');
    // Unused frames in between get their pairs too, because a pair is found by position: frame 3
    // is read from characters 6 and 7.
    if (withScenes) {
      appendHex(pages, r.ScenePage);
      appendHex(indexes, r.SceneIndex);
    }
  }
  node.append_attribute("inUseData").set_value(inUse.c_str());
  if (withScenes) {
    node.append_attribute("scenePageData").set_value(pages.c_str());
    node.append_attribute("sceneIndexData").set_value(indexes.c_str());
  }
}

// ---------------------------------------------------------------------------------------------
// TTimeline

void TTimeline::SetBPM(int32_t v) { FBPM = std::clamp(v, 30, 200); }

// The list owns the track. Nothing here gives it a length, so SetFrameCount has to follow before
// its frames are used.
TTimelineTrack *TTimeline::AddTrack() {
  FTracks.push_back(std::make_unique<TTimelineTrack>());
  return FTracks.back().get();
}

void TTimeline::RemoveTrack(int i) {
  if (i >= 0 && i < Count())
    FTracks.erase(FTracks.begin() + i);
}

void TTimeline::SwapTracks(int i, int j) {
  // Only the owning pointers change places, so pointers to the tracks stay valid; an index out of
  // range changes nothing.
  if (i >= 0 && i < Count() && j >= 0 && j < Count())
    std::swap(FTracks[static_cast<size_t>(i)], FTracks[static_cast<size_t>(j)]);
}

// Name, tags and audio file stay as they are, and the control tracks keep their length, which
// GetFrameCount then returns because no scene track is left.
void TTimeline::Clear() {
  FForceMasterBPM = false;
  FBPMDiv = 1;
  FBPM = 120;
  FMIDIData1 = 0;
  FMIDIId = 0;
  FTracks.clear();
  FSceneControlTrack.Clear();
  FMarkTrack.Clear();
}

// Gives all tracks one common length. GetFrameCount relies on that, as it asks only the first
// scene track.
void TTimeline::SetFrameCount(int32_t n) {
  FMarkTrack.SetFramesCount(n);
  FSceneControlTrack.SetFramesCount(n);
  for (auto &t : FTracks)
    t->SetFrameCount(n);
}

int32_t TTimeline::GetFrameCount() const {
  if (!FTracks.empty())
    return FTracks.front()->GetFrameCount();
  return std::max(FMarkTrack.GetFramesCount(), FSceneControlTrack.GetFramesCount());
}

bool TTimeline::Find(int32_t page, int32_t index) const {
  return std::any_of(FTracks.begin(), FTracks.end(),
                     [&](const auto &t) { return t->ScenePage() == page && t->SceneIndex() == index; });
}

void TTimeline::ChangeScenePageIndex(int32_t oldPage, int32_t oldIndex, int32_t newPage, int32_t newIndex) {
  for (auto &t : FTracks)
    if (t->ScenePage() == oldPage && t->SceneIndex() == oldIndex) {
      t->SetScenePage(newPage);
      t->SetSceneIndex(newIndex);
    }
}

void TTimeline::ShowAllTracks() {
  for (auto &t : FTracks)
    t->SetVisible(true);
}

namespace {
// Levels of a timeline of `frames` frames with `tracks` scene tracks and its two control tracks.
int64_t timelineLevels(int64_t frames, int64_t tracks) {
  // One byte per frame and scene track, plus one record per frame for each control track. 1000
  // frames with 4 tracks count 4000 plus 2000 times the record size.
  return frames * (tracks + 2 * int64_t(sizeof(TTimelineControlTrackRecord)));
}
}  // namespace

int64_t TTimeline::Levels() const { return timelineLevels(GetFrameCount(), static_cast<int64_t>(FTracks.size())); }

void TTimeline::Define(TXMLNode node, int64_t maxLevels) {
  // FLoadError tells the list to drop the timeline. FTooLarge is set along with it when the budget
  // was the reason, so that the list can report those names together.
  FLoadError = FTooLarge = false;
  Clear();
  if (NodeName(node) != QLatin1String("timeline"))
    return;
  FName = requiredString(node, "name");
  FTags = requiredString(node, "tag");
  FMIDIId = optionalInt(node, "midiid", 0);
  FMIDIData1 = optionalInt(node, "mididata1", 0);
  // This attribute makes bpm and bpmdiv mandatory. Without it the values set by Clear, 120 and 1,
  // stay.
  if (hasAttribute(node, "forcemasterbpm")) {
    bool force = false;
    if (!TryAttributeBoolean(node.attribute("forcemasterbpm"), force))
      ThrowBadAttributeValue(node.attribute("forcemasterbpm"), vkBoolean);
    FForceMasterBPM = force;
    FBPM = requiredInt(node, "bpm");
    FBPMDiv = requiredInt(node, "bpmdiv");
  }
  int32_t frameCount = requiredInt(node, "framecount");
  FAudioFile = requiredString(node, "audiofile");
  // A count beyond ten hours or below zero is a damaged file: the timeline is refused, the rest
  // of the show loads.
  if (frameCount < 0 || frameCount > TIMELINE_MAX_FRAMES) {
    // Reported on the spot, so FTooLarge stays false and the list does not mention the timeline a
    // second time.
    pErr(lErrTimelineRefused.arg(FName, frameCount < 0 ? lErrInvalidFrameCount : lErrAudioFileTooBig,
                                 QString::number(frameCount)));
    FLoadError = true;
    return;
  }

  int64_t trackCount = 0;
  for (TXMLNode child = node.first_child(); child; child = child.next_sibling())
    trackCount += std::strcmp(child.name(), "track") == 0 ? 1 : 0;
  // Counted from the attributes, before the missing-file question and before any allocation.
  const auto refusedForSize = [&](int32_t frames) {
    // A total equal to the budget still fits.
    if (timelineLevels(frames, trackCount) <= maxLevels)
      return false;
    FTooLarge = FLoadError = true;
    return true;
  };
  if (refusedForSize(frameCount))
    return;

  // A timeline made in the desk may have no audio file yet: there is nothing to locate.
  if (!FAudioFile.isEmpty() && !isReadableFile(FAudioFile)) {
    // Tries the folder of the file located last: after /media/show/a.mp3 was chosen, /old/b.mp3 is
    // looked for as /media/show/b.mp3. That way one answer can serve many timelines.
    const QString folder = QFileInfo(wpTempFilenameForLocatingFiles).path();
    const QString beside = folder + u'/' + QFileInfo(FAudioFile).fileName();
    // Without an earlier choice there is no real folder to search, so a match in an unrelated
    // place must not count.
    if (!wpTempFilenameForLocatingFiles.isEmpty() && isReadableFile(beside))
      FAudioFile = beside;
  }
  if (!FAudioFile.isEmpty() && !isReadableFile(FAudioFile)) {
    const TTimelineLoadHooks &hooks = TimelineLoadHooks();
    QString current = FAudioFile;
    for (;;) {
      QString name = QFileInfo(current).fileName();
      // The hook receives the bare file name and leaves the chosen path in the same variable. Its
      // refusal ends the loop and drops this timeline without a message.
      if (!hooks.LocateFile || !hooks.LocateFile(name)) {
        FLoadError = true;
        return;
      }
      current = name;
      int32_t error = isReadableFile(current) ? 0 : AUDIO_ERROR_OPEN;
      int32_t frames = frameCount;
      // Without a player factory the file is tested for readability only, and the length from the
      // XML stays.
      if (!error && hooks.NewPlayer) {
        auto player = hooks.NewPlayer();
        player->SetFilename(current);
        error = player->Error();
        frames = player->FrameCount();
      }
      // Stored even if the file is rejected below, so its folder is still searched for the
      // following timelines.
      wpTempFilenameForLocatingFiles = current;
      if (!error && frames <= TIMELINE_MAX_FRAMES) {
        // The chosen file sets the length; it too must fit.
        if (frames != frameCount && refusedForSize(frames))
          return;
        FAudioFile = current;
        frameCount = frames;
        break;
      }
      // After the message the loop asks again, now offering the name of the rejected file.
      pErr(error ? lErrInvalidAudioFile : lErrAudioFileTooBig);
    }
  }

  // Has to follow the audio search, which may change frameCount: a shorter file cuts the stored
  // levels, a longer one pads them with zeros.
  for (TXMLNode child = node.first_child(); child; child = child.next_sibling()) {
    if (std::strcmp(child.name(), "track") != 0)
      continue;
    auto track = std::make_unique<TTimelineTrack>();
    track->SetFrameCount(frameCount);
    track->SetScenePage(requiredInt(child, "pageIndex"));
    track->SetSceneIndex(requiredInt(child, "sceneIndex"));
    // Levels above 100 in a hand-edited file are limited to 100.
    readHexPairs(requiredString(child, "frames"), frameCount,
                 [&](int32_t i, uint8_t b) { track->Frames[static_cast<size_t>(i)] = std::min<uint8_t>(b, 100); });
    FTracks.push_back(std::move(track));
  }
  for (auto [track, name] : {std::pair{&FMarkTrack, "controlMarks"}, std::pair{&FSceneControlTrack, "controlScenes"}}) {
    // Sized first because the track's Define fills only existing frames, then cleared because
    // resizing keeps old records.
    track->SetFramesCount(frameCount);
    track->Clear();
    const TXMLNode holder = node.child(name);
    const TXMLNode only = holder.first_child();
    // Read only if the holder has exactly one child and that is a controlTrack; otherwise the
    // track stays cleared. A missing holder yields null nodes, which pugixml allows to be queried.
    if (holder && only && !only.next_sibling() && std::strcmp(only.name(), "controlTrack") == 0)
      track->Define(only);
  }
}

void TTimeline::getXML(TXMLNode parent) const {
  TXMLNode node = AddChild(parent, "timeline");
  addAttributeString(node, "name", FName);
  addAttributeString(node, "tag", FTags);
  addAttributeString(node, "audiofile", FAudioFile);
  addAttributeInteger(node, "framecount", GetFrameCount());
  addAttributeBoolLower(node, "forcemasterbpm", FForceMasterBPM);
  addAttributeInteger(node, "bpm", FBPM);
  addAttributeInteger(node, "bpmdiv", FBPMDiv);
  addAttributeInteger(node, "midiid", FMIDIId);
  addAttributeInteger(node, "mididata1", FMIDIData1);
  std::string text;
  for (const auto &t : FTracks) {
    TXMLNode tn = AddChild(node, "track");
    addAttributeInteger(tn, "pageIndex", t->ScenePage());
    addAttributeInteger(tn, "sceneIndex", t->SceneIndex());
    // Levels 0, 100, 50, 0, 0 are written as "006432". An all-zero track gives an empty attribute,
    // which loading accepts.
    int32_t last = t->GetFrameCount() - 1;
    while (last >= 0 && t->Frames[static_cast<size_t>(last)] == 0)
      --last;
    text.clear();
    text.reserve(static_cast<size_t>(2 * (last + 1)));
    for (int32_t i = 0; i <= last; ++i)
      appendHex(text, t->Frames[static_cast<size_t>(i)]);
    tn.append_attribute("frames").set_value(text.c_str());
  }
  FMarkTrack.getXML(AddChild(node, "controlMarks"));
  FSceneControlTrack.getXML(AddChild(node, "controlScenes"));
}

// ---------------------------------------------------------------------------------------------
// TTimelines

int TTimelines::IndexOf(const TTimeline *t) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].get() == t)
      return static_cast<int>(i);
  return -1;
}

bool TTimelines::AddTimeline(const QString &name) {
  // Names are compared exactly, so "Intro" and "intro" can both exist.
  if (FindByName(name))
    return false;
  FItems.push_back(std::make_unique<TTimeline>());
  FItems.back()->SetName(name);
  return true;
}

void TTimelines::Remove(TTimeline *t) {
  const int i = IndexOf(t);
  // Erasing destroys the timeline, so the caller's pointer must not be used afterwards. A pointer
  // that is not in the list changes nothing.
  if (i >= 0)
    FItems.erase(FItems.begin() + i);
}

TTimeline *TTimelines::FindByName(const QString &name) const {
  for (const auto &t : FItems)
    if (t->Name() == name)
      return t.get();
  return nullptr;
}

TTimeline *TTimelines::FindByMIDIId(int32_t data1, int32_t id) const {
  // Id 0, the value after Clear, means no assignment and is never found, while 0 is valid for
  // data1. If two timelines share a pair, the first in the list wins.
  if (data1 < 0 || data1 > 127 || id < 1 || id > 127)
    return nullptr;
  for (const auto &t : FItems)
    if (t->MIDIId() == id && t->MIDIData1() == data1)
      return t.get();
  return nullptr;
}

QString TTimelines::Caption(const TTimeline &t) {
  // Follows the same rule for id 0. "Intro" with data1 5 and id 12 reads "Intro [5/12]".
  if (t.MIDIId() > 0)
    return QStringLiteral("%1 [%2/%3]").arg(t.Name()).arg(t.MIDIData1()).arg(t.MIDIId());
  return t.Name();
}

bool TTimelines::PassesFilter(const TTimeline &t, const QString &filter) {
  const QString f = filter.toUpper();
  // Both sides are in upper case, so "in" matches the name "Intro" as well as the tag "main". An
  // empty filter passes everything.
  return f.isEmpty() || t.Name().toUpper().contains(f) || t.Tags().toUpper().contains(f);
}

void TTimelines::FillStringList(QStringList &strings, const QString &filter) const {
  // With a filter, positions in this list differ from those in FItems, so an entry is to be looked
  // up by name, not by index.
  strings.clear();
  for (const auto &t : FItems)
    if (PassesFilter(*t, filter))
      strings << t->Name();
}

void TTimelines::ChangeScenePageIndex(int32_t oldPage, int32_t oldIndex, int32_t newPage, int32_t newIndex) {
  for (auto &t : FItems)
    t->ChangeScenePageIndex(oldPage, oldIndex, newPage, newIndex);
}

void TTimelines::Define(TXMLNode root) {
  Clear();
  // Accepts the section itself or its parent. With neither, the list stays empty, since Clear has
  // already run.
  const TXMLNode section = std::strcmp(root.name(), "timelines") == 0 ? root : root.child("timelines");
  if (!section)
    return;
  int64_t levels = 0;  // of the timelines loaded so far
  QStringList tooLarge;
  for (TXMLNode child = section.first_child(); child; child = child.next_sibling()) {
    // Skips comments and text between the elements.
    if (child.type() != pugi::node_element)
      continue;
    auto t = std::make_unique<TTimeline>();
    // A refused timeline uses up nothing: with 100 levels left, one of 150 is refused and a
    // following one of 80 still loads.
    t->Define(child, TIMELINES_MAX_LEVELS - levels);
    if (!t->LoadError()) {
      levels += t->Levels();
      FItems.push_back(std::move(t));
      continue;
    }
    qCInfo(lcTimelines) << "timeline" << t->Name() << "not loaded";
    if (t->TooLarge())
      tooLarge << t->Name();
  }
  if (tooLarge.isEmpty())
    return;
  // One message for them all: a file of thousands of oversized timelines asks nothing a thousand times.
  constexpr int shown = 10;
  // Of 12 refused names the first ten are listed, and the remaining 2 go into the text as a
  // number.
  QString names = QStringList(tooLarge.mid(0, shown)).join(QStringLiteral(", "));
  if (tooLarge.size() > shown)
    names += FillPlaceholders(lAndMore, QString::number(tooLarge.size() - shown));
  pErr(lErrTimelinesTooLarge.arg(QString::number(TIMELINES_MAX_LEVELS), names));
}

void TTimelines::getXML(TXMLNode root) const {
  TXMLNode section = AddChild(root, "timelines");
  for (const auto &t : FItems)
    t->getXML(section);
}
