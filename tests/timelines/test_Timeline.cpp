// The timeline model, the play lists and their show-file sections.

#include "timelines/Timeline.h"
#include "timelines/TimelineList.h"

#include "TimelineTestUtil.h"
#include "engine/ShowDefinition.h"
#include "platform/MessageHooks.h"
#include "platform/Rtl.h"
#include "ui/language.h"

#include <gtest/gtest.h>

namespace {

// Puts the audio path into the attribute without escaping it, so the path must hold no XML special
// characters; the round-trip test, which uses a name with an ampersand, sets its file through the
// model instead. The caller supplies "framecount" in attrs, and children become the content of the
// timeline element.
QByteArray timelineXml(const QString &audio, const QByteArray &attrs, const QByteArray &children = {}) {
  return "<show><timelines><timeline name=\"T\" tag=\"tags\" audiofile=\"" + audio.toUtf8() + "\" " + attrs + ">" +
         children + "</timeline></timelines></show>";
}

// Writes the timelines and, when given, the play lists under one "show" root, the same shape the
// reading tests pass to Define. The text can therefore be parsed again and compared with itself,
// without the rest of a show file.
QByteArray sectionText(const TTimelines &timelines, const TTimelineLists *lists = nullptr) {
  TXMLDocument doc = GetNewXMLDocument();
  TXMLNode root = doc->append_child("show");
  timelines.getXML(root);
  if (lists)
    lists->getXML(root);
  return KorvaneXMLText(doc);
}

// The load hooks and the path used for locating files are global, so a value left by one test
// would steer how the next one finds its audio. Both are reset before each test. The language is
// set as well, because some cases compare or search message texts.
class TimelineModel : public ::testing::Test {
protected:
  void SetUp() override {
    wpTempFilenameForLocatingFiles.clear();
    TimelineLoadHooks() = {};
    pSetEnglish();
  }
  // Some tests install lambdas that capture their local variables by reference. Those variables
  // are gone once the test body ends, so the hooks must be dropped here before another load could
  // call them.
  void TearDown() override { TimelineLoadHooks() = {}; }
  // Holds real files for the "audiofile" attributes. A stored path that exists is taken as it is;
  // one that does not leads to the search beside the show and then to the LocateFile hook.
  TAudioFolder folder;
};

TEST_F(TimelineModel, TracksAndTimelineKeepTheirLengthsTogether) {
  TTimelines list;
  ASSERT_TRUE(list.AddTimeline("Intro"));
  EXPECT_FALSE(list.AddTimeline("Intro"));
  EXPECT_TRUE(list.AddTimeline("intro"));  // letter case makes another name
  TTimeline &t = *list.FindByName("Intro");
  EXPECT_EQ(t.BPM(), 0);  // a fresh timeline is not cleared
  EXPECT_EQ(t.GetFrameCount(), 0);
  t.AddTrack()->SetFrameCount(0);
  t.SetFrameCount(10);
  EXPECT_EQ(t.GetFrameCount(), 10);
  EXPECT_EQ(t.FMarkTrack.GetFramesCount(), 10);
  // 255 in a control record stands for "no scene", so frames gained by growing the timeline start
  // without a scene change.
  EXPECT_EQ(t.FSceneControlTrack.Frames[9].ScenePage, 255);
  t.Track(0)->Frames[3] = 50;
  // Shrinking to 4 keeps frames 0 to 3, so the level 50 at frame 3 survives. Growing to 6 adds
  // frames 4 and 5 at level 0 and does not bring back old data.
  t.SetFrameCount(4);
  t.SetFrameCount(6);
  EXPECT_EQ(t.Track(0)->Frames[3], 50);
  EXPECT_EQ(t.Track(0)->Frames[5], 0);

  // The setter clamps to 30 to 200: 10 becomes 30, 500 becomes 200 and 120 passes unchanged.
  // Reading a show file does not clamp, as the tempo cases of the Define test show.
  for (auto [in, out] : {std::pair{10, 30}, {500, 200}, {120, 120}}) {
    t.SetBPM(in);
    EXPECT_EQ(t.BPM(), out) << in;
  }
  // Clear removes the scene tracks and gives the tempo its defaults, 120 and divider 1, which a
  // newly added timeline does not have yet.
  t.Clear();
  EXPECT_EQ(t.Count(), 0);
  EXPECT_EQ(t.BPM(), 120);
  EXPECT_EQ(t.BPMDiv(), 1);
  EXPECT_EQ(t.FMarkTrack.GetFramesCount(), 6);  // control tracks keep their length
}

TEST_F(TimelineModel, FindByMIDIIdAndFilter) {
  TTimelines list;
  list.AddTimeline("Intro");
  list.AddTimeline("Main");
  list.Item(1)->SetMIDIId(5);
  list.Item(1)->SetMIDIData1(2);
  list.Item(0)->SetTags("opening song");
  // The lookup takes data1 first and the id second, and both must match. "Intro" was given no MIDI
  // numbers, and 0/0 must not find it. 128 lies outside the 0 to 127 range of a MIDI data byte, so
  // it finds nothing in either position.
  struct {
    int data1, id;
    const TTimeline *found;
  } cases[] = {{0, 0, nullptr}, {128, 5, nullptr}, {2, 128, nullptr}, {2, 5, list.Item(1)}, {1, 5, nullptr}};
  for (const auto &c : cases)
    EXPECT_EQ(list.FindByMIDIId(c.data1, c.id), c.found) << c.data1 << "/" << c.id;
  // The brackets hold data1 before the id, in the order of the lookup's arguments. A timeline
  // without MIDI numbers shows its bare name.
  EXPECT_EQ(TTimelines::Caption(*list.Item(1)), "Main [2/5]");
  EXPECT_EQ(TTimelines::Caption(*list.Item(0)), "Intro");

  QStringList names;
  // The filter ignores letter case and matches anywhere in the name or the tags: "SONG" finds
  // "Intro" through its tags "opening song", and "ain" finds "Main". An empty filter lets all
  // through. The same string list is reused for the cases, so FillStringList has to replace its
  // content and not append to it.
  for (auto [filter, expected] : {std::pair{"", QStringList{"Intro", "Main"}},
                                  {"INTR", QStringList{"Intro"}},
                                  {"SONG", QStringList{"Intro"}},
                                  {"ain", QStringList{"Main"}},
                                  {"x", QStringList{}}}) {
    list.FillStringList(names, QString::fromLatin1(filter));
    EXPECT_EQ(names, expected) << filter;
  }
}

TEST_F(TimelineModel, TimeTextsUseTwentyFiveFramesPerSecond) {
  // One frame lasts 40 ms. 310 frames are 12 whole seconds (300 frames) and 10 frames more, which
  // gives 12:400; 900000 frames are 36000 seconds, the ten hours that are also the longest
  // timeline a file may hold.
  for (auto [frames, text] : {std::pair{0, "00:00:00:000"}, {2250, "00:01:30:000"}, {310, "00:00:12:400"},
                              {1, "00:00:00:040"}, {900000, "10:00:00:000"}})
    EXPECT_EQ(TimelineTimeText(frames), text) << frames;
}

TEST_F(TimelineModel, ChangeScenePageIndexMovesTracksOnly) {
  TTimelines list;
  list.AddTimeline("A");
  TTimeline &t = *list.Item(0);
  t.SetFrameCount(2);
  // Tracks 0 and 2 use scene 1 of page 0 and track 1 uses scene 2. Moving 0/1 to 3/7 must change
  // both matching tracks, not just the first, and leave track 1 alone.
  for (int i : {1, 2, 1}) {
    TTimelineTrack *track = t.AddTrack();
    track->SetScenePage(0);
    track->SetSceneIndex(i);
  }
  // The record fields are InUse, ScenePage and SceneIndex. This one points at the scene being
  // moved, yet it must still say 0/1 afterwards, because the move applies to scene tracks and not
  // to control tracks.
  t.FSceneControlTrack.Frames[0] = {1, 0, 1};
  list.ChangeScenePageIndex(0, 1, 3, 7);
  EXPECT_TRUE(t.Find(3, 7));
  EXPECT_FALSE(t.Find(0, 1));
  EXPECT_EQ(t.Track(2)->ScenePage(), 3);
  EXPECT_EQ(t.Track(1)->SceneIndex(), 2);
  EXPECT_EQ(t.FSceneControlTrack.Frames[0].SceneIndex, 1);
}

// Reading: frames, hex pairs, control tracks and the tempo attributes.
TEST_F(TimelineModel, DefineReadsTracksAsTheFileHoldsThem) {
  const QString audio = folder.Make("a.mp3");
  // Levels are pairs of hex digits, one pair for each frame: "0A6432" gives 10, 100 and 50, and
  // the fourth frame, which has no pair, stays 0. A bad digit counts as 15, so "ZZ" is 15 * 16 +
  // 15 = 255 and is then cut to 100. In "0A0" the last digit has no partner and is dropped.
  struct {
    const char *what;
    QByteArray attrs, children;
    std::vector<int> levels;  // of track 0
    int bpm, div;
  } cases[] = {
      {"plain", "framecount=\"4\"", "<track pageIndex=\"0\" sceneIndex=\"1\" frames=\"0A6432\"/>", {10, 100, 50, 0}, 120, 1},
      {"surplus pairs ignored", "framecount=\"2\"", "<track pageIndex=\"0\" sceneIndex=\"1\" frames=\"0A0B0C\"/>",
       {10, 11}, 120, 1},
      {"odd text stops at the last pair", "framecount=\"3\"", "<track pageIndex=\"0\" sceneIndex=\"1\" frames=\"0A0\"/>",
       {10, 0, 0}, 120, 1},
      {"bad digits count 15, above 100 is 100", "framecount=\"3\"",
       "<track pageIndex=\"0\" sceneIndex=\"1\" frames=\"0fZZ64\"/>", {15, 100, 100}, 120, 1},
      {"empty frames", "framecount=\"2\"", "<track pageIndex=\"0\" sceneIndex=\"1\" frames=\"\"/>", {0, 0}, 120, 1},
      {"tempo without forcemasterbpm ignored", "framecount=\"1\" bpm=\"90\" bpmdiv=\"4\"",
       "<track pageIndex=\"0\" sceneIndex=\"1\" frames=\"\"/>", {0}, 120, 1},
      {"tempo not clamped on reading", "framecount=\"1\" forcemasterbpm=\"true\" bpm=\"10\" bpmdiv=\"4\"",
       "<track pageIndex=\"0\" sceneIndex=\"1\" frames=\"\"/>", {0}, 10, 4},
  };
  for (const auto &c : cases) {
    TXMLText xml(timelineXml(audio, c.attrs, c.children));
    TTimelines list;
    list.Define(xml.root());
    ASSERT_EQ(list.Count(), 1) << c.what;
    const TTimeline &t = *list.Item(0);
    ASSERT_EQ(t.Count(), 1) << c.what;
    EXPECT_EQ(std::vector<int>(t.Track(0)->Frames.begin(), t.Track(0)->Frames.end()), c.levels) << c.what;
    EXPECT_EQ(t.BPM(), c.bpm) << c.what;
    EXPECT_EQ(t.BPMDiv(), c.div) << c.what;
    // None of these files has control tracks, but the mark track must still get the length of
    // "framecount", so that code going through the frames can index both kinds of track alike.
    EXPECT_EQ(t.FMarkTrack.GetFramesCount(), static_cast<int>(c.levels.size())) << c.what;
  }
}

TEST_F(TimelineModel, ControlTracksReadAndWriteTheirSetRecords) {
  const QString audio = folder.Make("a.mp3");
  // "inUseData" has one digit for a frame, while the page and index data have two hex digits for a
  // frame. Here the third digit is set, so frame 2 takes the third pairs: page 02 and scene 0C,
  // which is 12. The pairs FF belong to frames without a scene.
  TXMLText xml(timelineXml(audio, "framecount=\"5\"",
                           "<track pageIndex=\"0\" sceneIndex=\"0\" frames=\"01\"/>"
                           "<controlMarks><controlTrack inUseData=\"01\"/></controlMarks>"
                           "<controlScenes><controlTrack inUseData=\"0010\" scenePageData=\"FFFF02FF\" "
                           "sceneIndexData=\"FFFF0CFF\"/></controlScenes>"));
  TTimelines list;
  list.Define(xml.root());
  const TTimeline &t = *list.Item(0);
  EXPECT_EQ(t.FMarkTrack.Frames[1].InUse, 1);
  EXPECT_EQ(t.FMarkTrack.Frames[0].InUse, 0);
  EXPECT_EQ(t.FSceneControlTrack.Frames[2].InUse, 1);
  EXPECT_EQ(t.FSceneControlTrack.Frames[2].ScenePage, 2);
  EXPECT_EQ(t.FSceneControlTrack.Frames[2].SceneIndex, 12);
  const QByteArray text = sectionText(list);
  EXPECT_TRUE(text.contains("<controlMarks><controlTrack inUseData=\"01\" /></controlMarks>") ||
              text.contains("<controlMarks>\n")) << text.constData();
  // The writer stops after the last set record: "0010" comes back as "001" with three pairs in the
  // other two attributes. Scene levels are shortened in the same way, so five frames with only the
  // first above zero are written as "01".
  EXPECT_TRUE(text.contains("inUseData=\"001\" scenePageData=\"FFFF02\" sceneIndexData=\"FFFF0C\"")) << text.constData();
  EXPECT_TRUE(text.contains("frames=\"01\"")) << text.constData();

  // A control track holder with two children, or another child, is not read.
  TXMLText two(timelineXml(audio, "framecount=\"2\"",
                           "<track pageIndex=\"0\" sceneIndex=\"0\" frames=\"\"/>"
                           "<controlMarks><controlTrack inUseData=\"11\"/><controlTrack inUseData=\"11\"/></controlMarks>"));
  list.Define(two.root());
  EXPECT_EQ(list.Item(0)->FMarkTrack.Frames[0].InUse, 0);
}

TEST_F(TimelineModel, LastSetRecordWithoutSceneWritesInUseOnly) {
  TTimelines list;
  list.AddTimeline("A");
  TTimeline &t = *list.Item(0);
  t.AddTrack();
  t.SetFrameCount(3);
  // The last set record decides whether page and index data are written. Frame 0 names a scene,
  // but frame 2 is the last one set and holds 255/255, so the element carries "inUseData" alone.
  t.FSceneControlTrack.Frames[0] = {1, 2, 3};
  t.FSceneControlTrack.Frames[2] = {1, 255, 255};
  const QByteArray text = sectionText(list);
  EXPECT_TRUE(text.contains("<controlScenes>")) << text.constData();
  EXPECT_TRUE(text.contains("inUseData=\"101\" />")) << text.constData();
  EXPECT_FALSE(text.contains("scenePageData")) << text.constData();
}

TEST_F(TimelineModel, WithoutSceneTracksTheControlTracksLengthIsWrittenAndReadAgain) {
  // Written: the control tracks' length (a timeline given its audio before its first track);
  // read again by the same reader, the scene change and the mark are where they were.
  TTimelines list;
  list.AddTimeline("Bare");
  TTimeline &bare = *list.Item(0);
  // With no scene track to ask, GetFrameCount falls back to the length of the control tracks, and
  // that number goes into "framecount". Without it the reader would have no length for the mark at
  // frame 20 and the scene change at frame 10.
  bare.SetFrameCount(100);
  bare.FMarkTrack.Frames[20].InUse = 1;
  bare.FSceneControlTrack.Frames[10] = {1, 0, 2};
  EXPECT_EQ(bare.GetFrameCount(), 100);
  const QByteArray text = sectionText(list);
  EXPECT_TRUE(text.contains("framecount=\"100\"")) << text.constData();
  TXMLText again(text);
  TTimelines read;
  read.Define(again.root());
  ASSERT_EQ(read.Count(), 1);
  const TTimeline &t = *read.Item(0);
  EXPECT_EQ(t.GetFrameCount(), 100);
  EXPECT_EQ(t.FMarkTrack.Frames[20].InUse, 1);
  EXPECT_EQ(t.FSceneControlTrack.Frames[10].InUse, 1);
  EXPECT_EQ(t.FSceneControlTrack.Frames[10].SceneIndex, 2);
  // A first track makes the length the tracks' again.
  TTimelineTrack *track = list.Item(0)->AddTrack();
  track->SetFrameCount(40);
  EXPECT_EQ(list.Item(0)->GetFrameCount(), 40);

  // Hand-edited files without tracks: data past "framecount" is ignored, an empty timeline has
  // no length, a count beyond ten hours is refused.
  struct TCase {
    const char *count, *marks;
    int frames;
    bool loaded;
  };
  // In the first case the marks stand at frames 5 and 6, while five frames end at index 4, so none
  // is set. A count of 0 drops its single mark likewise. 900001 is one frame past ten hours, so
  // that timeline is not added at all.
  const TCase cases[] = {
      {"5", "0000011", 5, true},
      {"0", "1", 0, true},
      {"900001", "1", 0, false},
  };
  const QString audio = folder.Make("bare.mp3");
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.count);
    TScopedMessageCapture capture;
    TXMLText xml(timelineXml(audio, QByteArray("framecount=\"") + c.count + "\"",
                             QByteArray("<controlMarks><controlTrack inUseData=\"") + c.marks +
                                 "\"/></controlMarks><controlScenes><controlTrack inUseData=\"\"/></controlScenes>"));
    TTimelines hand;
    hand.Define(xml.root());
    ASSERT_EQ(hand.Count(), c.loaded ? 1 : 0);
    if (!c.loaded)
      continue;
    EXPECT_EQ(hand.Item(0)->GetFrameCount(), c.frames);
    EXPECT_EQ(hand.Item(0)->FMarkTrack.GetFramesCount(), c.frames);
    EXPECT_EQ(std::count_if(hand.Item(0)->FMarkTrack.Frames.begin(), hand.Item(0)->FMarkTrack.Frames.end(),
                            [](const TTimelineControlTrackRecord &r) { return r.InUse != 0; }),
              0);
  }
}

// Damaged files: the timeline is refused with a message naming it, the others load.
TEST_F(TimelineModel, BadFrameCountsAreRefusedByName) {
  const QString audio = folder.Make("a.mp3");
  // The first count is one above the limit, the second is negative. "Good" has exactly 900000
  // frames, so the limit itself is still allowed, and its loading shows that a refused neighbour
  // does not stop the reading.
  for (const char *count : {"900001", "-1"}) {
    TScopedMessageCapture capture;
    const QByteArray xml = "<show><timelines><timeline name=\"Bad\" tag=\"\" audiofile=\"" + audio.toUtf8() +
                           "\" framecount=\"" + count +
                           "\"/><timeline name=\"Good\" tag=\"\" audiofile=\"" + audio.toUtf8() +
                           "\" framecount=\"900000\"/></timelines></show>";
    TXMLText doc(xml);
    TTimelines list;
    list.Define(doc.root());
    ASSERT_EQ(list.Count(), 1) << count;
    EXPECT_EQ(list.Item(0)->Name(), "Good");
    ASSERT_EQ(capture.errors.size(), 1) << count;
    EXPECT_TRUE(capture.errors[0].contains("\"Bad\"")) << capture.errors[0].toStdString();
  }
}

// The timelines of a show hold a bounded number of levels together, counted from the attributes:
// a timeline beyond what is left is refused (one message names them all), the others load.
TEST_F(TimelineModel, TheShowsTimelinesTogetherHoldABoundedNumberOfLevels) {
  const QString audio = folder.Make("a.mp3");
  // The tracks carry empty "frames" texts on purpose: the cost comes from "framecount" and the
  // number of tracks, so a very short text can ask for a huge amount of memory.
  const auto timeline = [&](const QByteArray &name, int frames, int tracks) {
    QByteArray t = "<timeline name=\"" + name + "\" tag=\"\" audiofile=\"" + audio.toUtf8() + "\" framecount=\"" +
                   QByteArray::number(frames) + "\">";
    for (int i = 0; i < tracks; ++i)
      t += "<track pageIndex=\"0\" sceneIndex=\"0\" frames=\"\"/>";
    return t + "</timeline>";
  };
  // A ten-hour timeline: 6 levels a frame for the two control tracks, one for each scene track.
  const int hours10 = TIMELINE_MAX_FRAMES;
  // A timeline costs frames * (6 + tracks) levels. Dividing the limit by the ten-hour length gives
  // the levels available for each frame, and taking off the 6 leaves the most scene tracks that
  // fit; one more goes over the limit.
  const int fit = static_cast<int>(TIMELINES_MAX_LEVELS / hours10) - 6;
  struct TCase {
    const char *what;
    QByteArray timelines;
    QStringList loaded;
    // In the third case each timeline has about half of the tracks, but the 6 control levels are
    // paid twice, so the second no longer fits. In the second and last cases A is refused and must
    // cost nothing: B loads, in the last one even with the full number of tracks.
    QStringList refused;
  } cases[] = {
      {"the largest that fits", timeline("A", hours10, fit), {"A"}, {}},
      {"one track more", timeline("A", hours10, fit + 1) + timeline("B", 10, 1), {"B"}, {"A"}},
      {"two that fit alone but not together", timeline("A", hours10, fit / 2 + 1) + timeline("B", hours10, fit / 2 + 1),
       {"A"}, {"B"}},
      {"a refused one leaves its share to the next",
       timeline("A", hours10, 4 * fit) + timeline("B", hours10, fit), {"B"}, {"A"}},
  };
  for (const TCase &c : cases) {
    TScopedMessageCapture capture;
    TXMLText doc("<show><timelines>" + c.timelines + "</timelines></show>");
    TTimelines list;
    list.Define(doc.root());
    QStringList names;
    for (int i = 0; i < list.Count(); ++i)
      names << list.Item(i)->Name();
    EXPECT_EQ(names, c.loaded) << c.what;
    ASSERT_EQ(capture.errors.size(), c.refused.isEmpty() ? 0 : 1) << c.what;
    for (const QString &name : c.refused)
      EXPECT_TRUE(capture.errors[0].contains(name)) << c.what << ": " << capture.errors[0].toStdString();
  }

  // Thousands of oversized timelines: one message, with the first names.
  QByteArray many;
  // Each of these is too large by itself, so all 2000 are refused. The message must stay short
  // whatever the file holds: it lists ten names and counts the others, 2000 - 10 = 1990.
  for (int i = 0; i < 2000; ++i)
    many += timeline("T" + QByteArray::number(i), hours10, fit + 1);
  TScopedMessageCapture capture;
  TXMLText doc("<show><timelines>" + many + "</timelines></show>");
  TTimelines list;
  list.Define(doc.root());
  EXPECT_EQ(list.Count(), 0);
  ASSERT_EQ(capture.errors.size(), 1);
  EXPECT_TRUE(capture.errors[0].contains("T0, T1")) << capture.errors[0].toStdString();
  EXPECT_TRUE(capture.errors[0].contains("1990 more")) << capture.errors[0].toStdString();
}

// A timeline made in the desk has no audio file: there is nothing to locate and nothing to ask.
TEST_F(TimelineModel, AnEmptyAudioFileIsNotAMissingOne) {
  QStringList asked;
  // Returning false means cancel, which would drop the timeline. A wrong question would thus show
  // twice, in the list of asked names and in the count.
  TimelineLoadHooks().LocateFile = [&](QString &name) {
    asked << name;
    return false;
  };
  TXMLText doc(timelineXml(QString(), "framecount=\"0\"", "<track pageIndex=\"0\" sceneIndex=\"1\" frames=\"\"/>"));
  TTimelines list;
  list.Define(doc.root());
  EXPECT_EQ(asked, QStringList{});
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Item(0)->Count(), 1);
  EXPECT_EQ(list.Item(0)->AudioFile(), QString());
}

TEST_F(TimelineModel, MissingRequiredAttributesFailTheConversion) {
  const QString audio = folder.Make("a.mp3");
  // In turn these lack the timeline's name, the "bpmdiv" that a forced tempo requires, the track's
  // "sceneIndex" and the play list's name. The last has no timelines section, so both readers run
  // inside the checked block.
  for (const QByteArray &xml :
       {QByteArray("<show><timelines><timeline tag=\"\" audiofile=\"x\" framecount=\"1\"/></timelines></show>"),
        timelineXml(audio, "forcemasterbpm=\"true\" bpm=\"100\" framecount=\"1\""),
        timelineXml(audio, "framecount=\"1\"", "<track pageIndex=\"0\" frames=\"\"/>"),
        QByteArray("<show><timelineslists><timelineslist/></timelineslists></show>")}) {
    TXMLText doc(xml);
    TTimelines list;
    TTimelineLists lists;
    EXPECT_THROW(
        {
          list.Define(doc.root());
          lists.Define(doc.root());
        },
        EConvertError)
        << xml.constData();
  }
}

// An unknown element inside the section still takes a place in the list, as a timeline without a
// name, so the count follows the elements and not just those called "timeline".
TEST_F(TimelineModel, OtherElementsGiveAnEmptyTimelineThatStays) {
  TXMLText doc("<show><timelines><other/></timelines></show>");
  TTimelines list;
  list.Define(doc.root());
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Item(0)->Name(), "");
}

// The audio file: stored path, then beside the show, then the dialog.
TEST_F(TimelineModel, MissingAudioFileIsLocated) {
  const QString beside = folder.Make("song.mp3");
  const QString chosen = folder.Make("chosen.mp3");
  const QString missing = QStringLiteral("/nonexistent/folder/song.mp3");
  const QString missingOther = QStringLiteral("/nonexistent/folder/other.mp3");

  // Beside the show being opened.
  wpTempFilenameForLocatingFiles = folder.dir.filePath("show.show");
  {
    // The stored folder does not exist, but a file of the same name lies in the folder of the show
    // being opened. It is taken without a question, and the timeline then holds the found path in
    // place of the stored one.
    TXMLText doc(timelineXml(missing, "framecount=\"7\""));
    TTimelines list;
    list.Define(doc.root());
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Item(0)->AudioFile(), beside);
  }
  // Not there: the dialog. Cancel drops the timeline silently.
  QStringList asked;
  TimelineLoadHooks().LocateFile = [&](QString &name) {
    asked << name;
    return false;
  };
  {
    TXMLText doc(timelineXml(missingOther, "framecount=\"7\""));
    TTimelines list;
    list.Define(doc.root());
    EXPECT_EQ(list.Count(), 0);
    // The hook receives the bare file name and not the stored path.
    EXPECT_EQ(asked, QStringList{"other.mp3"});
  }
  // A chosen file that does not play is refused with a message; the next choice is measured and
  // its frame count replaces the stored one; later files are looked for beside it.
  auto state = std::make_shared<TScriptedPlayer::TState>();
  state->frames = 250;
  asked.clear();
  // The folder is refused with the error message and the question is put again, so the hook runs
  // twice and uses up both answers. The second question starts from the name of the rejected
  // choice, not from the name in the show.
  QStringList answers{folder.dir.path(), chosen};  // a folder is no readable file
  TimelineLoadHooks().LocateFile = [&](QString &name) {
    asked << name;
    name = answers.takeFirst();
    return true;
  };
  TimelineLoadHooks().NewPlayer = [&] { return std::make_unique<TScriptedPlayer>(state); };
  TScopedMessageCapture capture;
  TXMLText doc(timelineXml(missingOther, "framecount=\"7\"", "<track pageIndex=\"0\" sceneIndex=\"0\" frames=\"01\"/>"));
  TTimelines list;
  list.Define(doc.root());
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Item(0)->AudioFile(), chosen);
  // 250 comes from the scripted player. The 7 stored in the file described the lost audio and must
  // not survive with a different one.
  EXPECT_EQ(list.Item(0)->GetFrameCount(), 250);
  EXPECT_EQ(capture.errors, QStringList{lErrInvalidAudioFile});
  EXPECT_EQ(asked.size(), 2);
  EXPECT_EQ(asked[1], QFileInfo(folder.dir.path()).fileName());
  EXPECT_EQ(QFileInfo(wpTempFilenameForLocatingFiles).path(), folder.dir.path());
}

TEST_F(TimelineModel, ListsReadWriteAndRename) {
  // The item without a name and the elements with other tags are skipped, while the repeated
  // "Main" is kept, since a play list may run a timeline more than once.
  TXMLText doc("<show><timelineslists><timelineslist name=\"Friday\"><item name=\"Intro\"/><item/>"
               "<item name=\"Main\"/><other name=\"x\"/><item name=\"Main\"/></timelineslist>"
               "<bad name=\"skip\"/></timelineslists></show>");
  TTimelineLists lists;
  lists.Define(doc.root());
  ASSERT_EQ(lists.Count(), 1);
  EXPECT_EQ(lists.Item(0)->Items, (QStringList{"Intro", "Main", "Main"}));
  // Looking up a list ignores letter case but needs the whole name, so "Fri" finds nothing. The
  // filter of FillStringList further down does accept a part of the name.
  EXPECT_EQ(lists.GetByName("friday"), lists.Item(0));
  EXPECT_EQ(lists.GetByName("Fri"), nullptr);

  // A rename must reach all the entries of that name; one left behind would point at a timeline
  // that no longer exists.
  lists.RenameTimeline("Main", "MAIN");
  EXPECT_EQ(lists.Item(0)->Items, (QStringList{"Intro", "MAIN", "MAIN"}));
  lists.RenameTimeline("intro", "X");  // exact names only: the player looks them up so
  EXPECT_EQ(lists.Item(0)->Items[0], "Intro");

  QStringList names;
  lists.Add("Saturday");
  lists.FillStringList(names, "FRI");
  EXPECT_EQ(names, QStringList{"Friday"});
  lists.FillStringList(names, "");
  EXPECT_EQ(names.size(), 2);

  // Reading a show without the section empties the lists, so those of the show opened before do
  // not stay.
  TXMLText none("<show/>");
  lists.Define(none.root());
  EXPECT_EQ(lists.Count(), 0);
}

// A show's sections written, read and written again are the same text.
TEST_F(TimelineModel, SectionsRoundTripByteIdentical) {
  // The ampersand here and the quotes in the second name only come back intact if the writer
  // escapes them. The file has to exist, or the second reading would go looking for it.
  const QString audio = folder.Make("a & b.mp3");
  TTimelines list;
  TTimelineLists lists;
  list.AddTimeline("Intro");
  list.AddTimeline("Main \"quoted\"");
  TTimeline &t = *list.Item(0);
  t.SetAudioFile(audio);
  t.SetTags("tag one");
  t.SetForceMasterBPM(true);
  t.SetBPM(128);
  t.SetBPMDiv(2);
  t.SetMIDIId(9);
  t.SetMIDIData1(1);
  for (int i = 0; i < 3; ++i) {
    TTimelineTrack *track = t.AddTrack();
    track->SetScenePage(i);
    track->SetSceneIndex(15 - i);
  }
  // Set after the tracks are added, so that the three of them and both control tracks get 500
  // frames and the indexes used below are valid.
  t.SetFrameCount(500);
  for (int f = 0; f < 500; ++f)
    t.Track(1)->Frames[static_cast<size_t>(f)] = static_cast<uint8_t>(f % 101);
  t.FSceneControlTrack.Frames[100] = {1, 0, 3};
  t.FMarkTrack.Frames[250].InUse = 1;
  list.Item(1)->SetAudioFile(audio);
  // Clear gives this timeline tempo 120 and divider 1, the values the reader assigns when the
  // tempo is not forced. A fresh timeline has tempo 0 and would not match after reading.
  list.Item(1)->Clear();
  lists.Add("Friday")->AddTimeline("Intro");
  lists.Item(0)->AddTimeline("Intro");

  const QByteArray first = sectionText(list, &lists);
  TXMLText doc(first);
  TTimelines again;
  TTimelineLists listsAgain;
  again.Define(doc.root());
  listsAgain.Define(doc.root());
  EXPECT_EQ(sectionText(again, &listsAgain), first);
}

}  // namespace
