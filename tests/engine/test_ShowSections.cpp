// Show files through the real device list: fixtures, groups, sequences, min/max limits and
// default channel values; the engine hooks around reading and saving; the show password.
#include "EngineTestUtil.h"
#include "engine/ShowSections.h"

#include "model/ChannelProcessing.h"
#include "engine/ShowDefinition.h"
#include "engine/ShowFile.h"
#include "model/classProcessOutput.h"
#include "model/ChannelDefinition.h"
#include "model/DMXPublic.h"
#include "model/classControls.h"
#include "model/classDevice.h"
#include "model/classDeviceGroups.h"
#include "model/classDevices.h"
#include "model/classMinMax.h"
#include "platform/MessageHooks.h"
#include "ui/DMXUtils.h"
#include "ui/language.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

const QString spotFixture = QStringLiteral(VELTRANO_TEST_DATA "/fixtures/full.fixture");

// Reads a spot from the sample fixture file. The start channel is set after loading, so it
// replaces whatever the file gave.
std::unique_ptr<TDevice> spot(const QString &name, int startChannel) {
  auto d = std::make_unique<TDevice>();
  d->LoadFromFixtureFile(spotFixture, name, false);
  d->StartChannel = startChannel;
  return d;
}

// Records every engine and window call, in order.
class TSectionRecordingHooks : public TShowFileHooks {
public:
  void StopOutputTimer() override { calls << QStringLiteral("stop"); }
  void StartOutputTimer() override { calls << QStringLiteral("start"); }
  void PauseInterfaces() override { calls << QStringLiteral("pause"); }
  // Also notes how many progress steps had been shown by then, which tells the steps taken while
  // the interfaces were held from those after.
  void ResumeInterfaces() override {
    calls << QStringLiteral("resume");
    stepsAtResume = steps.size();
  }
  void ProgressBegin(const QString &caption, int steps) override {
    calls << QStringLiteral("progress %1 %2").arg(caption).arg(steps);
  }
  // The step is recorded before the throw, so a failing step still appears in the list.
  void ProgressStep(const QString &text) override {
    steps << text;
    if (text == throwAtStep)
      throw std::runtime_error("window gone");
  }
  void ProgressEnd() override { calls << QStringLiteral("end"); }
  // Hands out the prepared passwords one by one, which allows a wrong one followed by the right
  // one. An empty list counts as cancelled.
  bool AskPassword(QString &password) override {
    ++asked;
    if (passwords.isEmpty())
      return false;
    password = passwords.takeFirst();
    return true;
  }
  bool ChooseSaveFileName(const QString &, const QString &, QString &chosen) override {
    chosen = saveAsAnswer;
    return !chosen.isEmpty();
  }
  // Every stop has its start, every pause its resume, every window its end, in that nesting.
  bool Balanced() const {
    // One counter for each pair. The calls stop, progress, end, start take the timer through 1, 1,
    // 1, 0 and the window through 0, 1, 0, 0, which is balanced. A counter below zero means an end
    // without its beginning, and progress above 1 means a second window over an open one.
    int timer = 0, interfaces = 0, progress = 0;
    for (const QString &c : calls) {
      timer += c == QLatin1String("stop") ? 1 : c == QLatin1String("start") ? -1 : 0;
      interfaces += c == QLatin1String("pause") ? 1 : c == QLatin1String("resume") ? -1 : 0;
      progress += c.startsWith(QLatin1String("progress ")) ? 1 : c == QLatin1String("end") ? -1 : 0;
      if (timer < 0 || interfaces < 0 || progress < 0 || progress > 1)
        return false;
    }
    return timer == 0 && interfaces == 0 && progress == 0;
  }
  QStringList calls;
  QStringList steps;
  // Stays at -1 until a resume has been recorded.
  qsizetype stepsAtResume = -1;
  QStringList passwords;
  QString throwAtStep;
  QString saveAsAnswer;
  int asked = 0;
};

// Connects a real device list and real groups to a TShowFile, so that opening, saving and starting
// a new show act on actual fixtures.
class ShowWithDevices : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    wpBaseDir = dir.path() + u'/';
    wpVersion = QStringLiteral("2026.1");
    wpConfigNode = TXMLNode();
    show.SetHooks(&hooks);
    // Attached before the first new show, so that pNewShow already fills the device list with the
    // LED generator.
    sections.Attach(show);
    ASSERT_TRUE(show.pNewShow(false, false, false));
    // Drops the calls of the setup, so a test sees its own from the start.
    hooks.calls.clear();
  }
  // Default levels, limits, channel definitions and parameter lists are globals that outlive the
  // fixture object, so each is put back for the next test.
  void TearDown() override {
    ChannelDefinitionDefaults();
    PODefaultChannelValues.ResetChannelsFull();
    wpMinMaxTable().resetMinMax();
    GlobalChannelParamClear();
    devices.Clear();
    // Runs after the list is emptied, so that the tables made from it no longer describe the
    // removed fixtures.
    RefreshDeviceListTables(devices);
  }

  QString path(const char *name) const { return dir.filePath(QLatin1String(name)); }

  // Three spots, a dimmer pack, two groups, a sequence over every fixture, limits and default
  // levels: what a small real show holds.
  void patch() {
    // Device 0 is the generator from the new show. Its position is changed to show that it also
    // travels through the file.
    devices.Get(0)->gridx = 5;
    devices.Get(0)->gridy = 7;
    devices.AddDevice(spot(QStringLiteral("Spot_1"), 1));
    // Each spot has 33 channels, so the three occupy 1 to 33, 41 to 73 and 81 to 113 without
    // overlap.
    devices.AddDevice(spot(QStringLiteral("Spot_2"), 41));
    devices.AddDevice(spot(QStringLiteral("Spot_3"), 81))->WizardGroup = 2;
    // The fixture file's pair names no fixture of this show (a show drops such a name when it is
    // read): the first two spots are paired, the third is in no pair.
    devices.GetDevice(QStringLiteral("Spot_1"))->PairName = QStringLiteral("Spot_2");
    devices.GetDevice(QStringLiteral("Spot_2"))->PairName = QStringLiteral("Spot_1");
    devices.GetDevice(QStringLiteral("Spot_3"))->PairName.clear();
    auto pack = std::make_unique<TDevice>();
    pack->DeviceName = QStringLiteral("Pack_1");
    pack->FixType = ftDimmer;
    pack->ChannelCount = 4;
    // With 512 channels to a universe, 513 is the first channel of the second one, which later
    // raises the channel count to 1024.
    pack->StartChannel = 513;
    pack->SetLedFrameCols(1);
    pack->SetLedFrameRows(1);
    pack->ChannelDesc = QStringList(4, QString());
    pack->pAutoChannelName();
    devices.AddDevice(std::move(pack));
    groups.Add(QStringLiteral("Spots"), QStringLiteral("Spot_1,Spot_2,Spot_3"));
    groups.Add(QStringLiteral("Floor"), QStringLiteral("Pack_1"));
    TDevicesSequence *chase = devices.DevicesSequences().AddNew();
    chase->SetName(QStringLiteral("Chase"));
    // Filled backwards, so step 0 holds the last fixture. A reader that rebuilt the sequence in
    // device order would then be noticed.
    for (int i = devices.Count() - 1; i >= 0; --i)
      chase->AddNew()->Add(devices.Get(i));
    RefreshDeviceListTables(devices);
    channelMinTable.channels[1] = 10;    // Spot_1 pan
    channelMaxTable.channels[45] = 200;  // Spot_2 dimmer
    channelMaxTable.channels[514] = 180; // Pack_1 channel 2
    // Values in three fixtures: channel 5 is the fifth of Spot_1, 83 the third of Spot_3 (81 + 2)
    // and 516 the last of the pack (513 + 3).
    PODefaultChannelValues.channels[5] = 128;
    PODefaultChannelValues.channels[83] = 64;
    PODefaultChannelValues.channels[516] = 255;
  }

  QTemporaryDir dir;
  TDevices devices;
  TDeviceGroups groups;
  // Keeps references to the two members above and so has to follow them. Members are destroyed in
  // reverse order, so show goes first, while the sections and hooks it uses still exist.
  TShowSections sections{devices, groups};
  TSectionRecordingHooks hooks;
  TShowFile show;
};

TEST_F(ShowWithDevices, NewShowHoldsOnlyTheLedGeneratorAndTheDefaultOrder) {
  // Starts from a full show, so anything that pNewShow fails to clear is noticed below.
  patch();
  show.Values.Author = QStringLiteral("someone");
  ASSERT_TRUE(show.pNewShow(false, false, false));
  ASSERT_EQ(devices.Count(), 1);
  const TDevice &pixmix = *devices.Get(0);
  EXPECT_EQ(pixmix.DeviceName, QStringLiteral("PIXMIX"));
  EXPECT_EQ(pixmix.StartChannel, -2);
  EXPECT_TRUE(pixmix.IsForSuperColor);
  // These channel positions count from 0, unlike the numbers given to SetDimmerChannel and its
  // like.
  EXPECT_EQ(pixmix.GetCChannel(), 0);
  EXPECT_EQ(pixmix.GetMChannel(), 1);
  EXPECT_EQ(pixmix.GetYChannel(), 2);
  for (int t : {CHANNEL_CYANRED, CHANNEL_MAGENTAGREEN, CHANNEL_YELLOWBLUE})
    EXPECT_TRUE(pixmix.GetChannelAvailable(t)) << t;
  EXPECT_EQ(groups.Count(), 0);
  EXPECT_EQ(devices.DevicesSequences().Count(), 0);
  EXPECT_EQ(PODefaultChannelValues.channels[5], -1);
  EXPECT_EQ(channelMinTable.channels[1], 0);
  EXPECT_EQ(channelMaxTable.channels[45], 255);
  // Channel 5 was Spot_1's dimmer before the new show; with no fixture on it the type falls back
  // to CHANNEL_OTHER.
  EXPECT_EQ(wpChannelType[5], CHANNEL_OTHER);
  EXPECT_EQ(ChannelCount.load(), 512);
  // Playback 0, DMX input 1, scene list 2, timeline 3, cues 4, edit DMX 5, panels 6..13,
  // cloud remote 14, main-window extra functions 15.
  EXPECT_EQ(wpSequencePlayback, 0);
  EXPECT_EQ(wpSequenceInputDMX, 1);
  EXPECT_EQ(wpSequenceSceneList, 2);
  EXPECT_EQ(wpSequenceTimeline, 3);
  EXPECT_EQ(wpSequenceCues, 4);
  EXPECT_EQ(wpSequenceEditDMX, 5);
  EXPECT_EQ(wpSequenceFreeForm[0], 6);
  EXPECT_EQ(wpSequenceFreeForm[7], 13);
  EXPECT_EQ(wpSequenceCloudRemote, 14);
  EXPECT_EQ(wpSequenceExtraFunction, 15);
  EXPECT_TRUE(wpAuthor.isEmpty());
  EXPECT_TRUE(hooks.Balanced()) << hooks.calls.join(u',').toStdString();
}

TEST_F(ShowWithDevices, PatchRoundTripsAndResavesByteForByte) {
  patch();
  TScopedMessageCapture capture;
  ASSERT_TRUE(show.Save(path("a.show")));
  const QByteArray first = EngineReadFile(path("a.show"));
  // The space after the name keeps "<devices>" and "<deviceSequence" out of the count. Five are
  // the generator, three spots and the pack.
  EXPECT_EQ(first.count("<device "), 5);
  EXPECT_LT(first.indexOf("name=\"PIXMIX\""), first.indexOf("name=\"Spot_1\""));

  // Empties everything between save and open, so what is checked afterwards can have come only
  // from the file.
  ASSERT_TRUE(show.pNewShow(false, false, false));
  ASSERT_EQ(devices.Count(), 1);
  ASSERT_TRUE(show.Open(path("a.show")));
  EXPECT_TRUE(capture.errors.isEmpty()) << capture.errors.join(u'\n').toStdString();

  // Fixtures in order; the stored PIXMIX merged onto device 0, not added.
  ASSERT_EQ(devices.Count(), 5);
  EXPECT_TRUE(devices.Get(0)->IsForSuperColor);
  EXPECT_EQ(devices.Get(0)->gridx, 5);
  EXPECT_EQ(devices.Get(0)->gridy, 7);
  const QStringList names{QStringLiteral("PIXMIX"), QStringLiteral("Spot_1"), QStringLiteral("Spot_2"),
                          QStringLiteral("Spot_3"), QStringLiteral("Pack_1")};
  const int starts[] = {-2, 1, 41, 81, 513};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(devices.Get(i)->DeviceName, names[i]);
    EXPECT_EQ(devices.Get(i)->StartChannel, starts[i]) << i;
  }
  EXPECT_EQ(devices.Get(3)->WizardGroup, 2);
  EXPECT_EQ(devices.Get(1)->ChannelCount, 33);
  EXPECT_EQ(devices.GetDeviceDescription(41), QStringLiteral("Spot_2"));
  // Groups, the sequence, limits and default levels follow their fixtures.
  EXPECT_EQ(groups.Names(), (QStringList{QStringLiteral("Spots"), QStringLiteral("Floor")}));
  EXPECT_EQ(groups.GetDevices(1), QStringLiteral("Pack_1"));
  ASSERT_EQ(devices.DevicesSequences().Count(), 1);
  const TDevicesSequence &chase = *devices.DevicesSequences().Get(0);
  EXPECT_EQ(chase.GetName(), QStringLiteral("Chase"));
  ASSERT_EQ(chase.Count(), 5);
  // Compares pointers: the sequence step must refer to the very object in the device list. Step 0
  // is Pack_1, device 4, because patch fills the sequence backwards.
  EXPECT_EQ(chase.Get(0)->Get(0), devices.Get(4));
  EXPECT_EQ(channelMinTable.channels[1], 10);
  EXPECT_EQ(channelMaxTable.channels[45], 200);
  EXPECT_EQ(channelMaxTable.channels[514], 180);
  EXPECT_EQ(PODefaultChannelValues.channels[5], 128);
  EXPECT_EQ(PODefaultChannelValues.channels[83], 64);
  EXPECT_EQ(PODefaultChannelValues.channels[516], 255);
  // A channel that had no default level must come back unset and not as 0, which would be a real
  // level.
  EXPECT_EQ(PODefaultChannelValues.channels[6], -1);
  // The device-list refresh after the groups decides the channel count: universes 0 and 1.
  EXPECT_EQ(ChannelCount.load(), 1024);

  ASSERT_TRUE(show.Save(path("b.show")));
  const QByteArray second = EngineReadFile(path("b.show"));
  EXPECT_EQ(second, first);
}

TEST_F(ShowWithDevices, DefaultLevelsFollowARepatchedFixture) {
  patch();
  ASSERT_TRUE(show.Save(path("a.show")));
  // Spot_1 moves to channel 201 in the file; its dimmer level moves with it.
  QByteArray text = EngineReadFile(path("a.show"));
  const QByteArray stored = "StartChannel=\"1\"";
  // The search begins at Spot_1's name, so the start channel found is the one of that fixture.
  const int at = text.indexOf(stored, text.indexOf("name=\"Spot_1\""));
  ASSERT_GT(at, 0);
  text.replace(at, stored.size(), "StartChannel=\"201\"");
  QFile f(path("moved.show"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(text);
  f.close();
  TScopedMessageCapture capture;
  ASSERT_TRUE(show.Open(path("moved.show")));
  ASSERT_TRUE(capture.errors.isEmpty()) << capture.errors.join(u'\n').toStdString();
  EXPECT_EQ(devices.Get(1)->StartChannel, 201);
  // Channel 5 is four above Spot_1's old start of 1, so its level is now expected at 201 + 4 =
  // 205.
  EXPECT_EQ(PODefaultChannelValues.channels[205], 128);
  EXPECT_EQ(PODefaultChannelValues.channels[5], -1);
  EXPECT_EQ(channelMinTable.channels[201], 10);
}

// Opens damaged and odd shows over a fully patched one and checks which of three outcomes follows:
// the new show loaded, an empty show with only the generator, or the old show left as it was.
TEST_F(ShowWithDevices, BrokenShowsAreReportedAndLeaveTheShowAsTheyShould) {
  struct Case {
    const char *file;
    const char *inMessage; // empty: no message at all
    // A file that fails during reading ends in TemplateShow, because the old show is already gone
    // by then. Unchanged is for a file refused before that point.
    enum { Loaded, TemplateShow, Unchanged } result;
  };
  const Case cases[] = {
      {"hugefixture.show", "StartChannel", Case::TemplateShow},
      {"textfixture.show", "ChannelCount", Case::TemplateShow},
      {"claimcount.show", "ChannelCount", Case::TemplateShow},
      {"textdefault.show", "defaultchannelvalues", Case::TemplateShow},
      {"truncdevices.show", "", Case::TemplateShow},
      {"truncated.show", "", Case::TemplateShow},
      {"hugenum.show", "channelcount", Case::TemplateShow},
      {"textint.show", "ledgeneratorwidth", Case::TemplateShow},
      {"wrongroot.show", "vandrel", Case::Unchanged},
      {"unknownsections.show", nullptr, Case::Loaded},
      {"pastend.show", nullptr, Case::Loaded},
      {"hugecount.show", nullptr, Case::Loaded},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.file);
    // patch adds to the list, so each case has to begin with an empty show.
    ASSERT_TRUE(show.pNewShow(false, false, false));
    patch();
    hooks.calls.clear();
    TScopedMessageCapture capture;
    EXPECT_TRUE(show.Open(EngineDataShow(c.file)));
    // Holds for failing files too: a load that broke off must still start the timer again and
    // close the progress window.
    EXPECT_TRUE(hooks.Balanced()) << hooks.calls.join(u',').toStdString();
    EXPECT_FALSE(show.Modified);
    if (c.inMessage) {
      ASSERT_EQ(capture.errors.size(), 1);
      EXPECT_TRUE(capture.errors[0].startsWith(lErrInvalidFileVeltrano + u'\r'));
      EXPECT_TRUE(capture.errors[0].contains(QLatin1String(c.inMessage))) << capture.errors[0].toStdString();
    } else {
      EXPECT_TRUE(capture.errors.isEmpty()) << capture.errors.join(u'\n').toStdString();
    }
    switch (c.result) {
    case Case::TemplateShow:
      ASSERT_EQ(devices.Count(), 1);
      EXPECT_TRUE(devices.Get(0)->IsForSuperColor);
      EXPECT_EQ(groups.Count(), 0);
      EXPECT_EQ(PODefaultChannelValues.channels[5], -1);
      EXPECT_EQ(channelMaxTable.channels[45], 255);
      // No file name: a Save asks where to save and never writes the template's show over
      // the file that failed.
      EXPECT_TRUE(show.FileName.isEmpty());
      break;
    case Case::Unchanged:
      // The generator and the four fixtures from patch are all still there.
      EXPECT_EQ(devices.Count(), 5);
      EXPECT_EQ(groups.Count(), 2);
      EXPECT_EQ(PODefaultChannelValues.channels[5], 128);
      break;
    case Case::Loaded:
      EXPECT_EQ(devices.Get(0)->DeviceName, QStringLiteral("PIXMIX"));
      // The loaded show replaces the patch; its fixtures are not added to the old ones.
      EXPECT_EQ(devices.GetDevice(QStringLiteral("Spot_1")), nullptr);
      EXPECT_EQ(devices.Get(1)->DeviceName, QStringLiteral("Par_1"));
      break;
    }
  }
}

TEST_F(ShowWithDevices, FixturesAtTheEdgeOfTheOutputStayInside) {
  TScopedMessageCapture capture;
  ASSERT_TRUE(show.Open(EngineDataShow("pastend.show")));
  ASSERT_EQ(devices.Count(), 3);
  // The stored PIXMIX lends its place; a start beyond the extended output falls back to 1.
  EXPECT_EQ(devices.Get(0)->gridx, 5);
  EXPECT_EQ(devices.Get(1)->StartChannel, 24574);
  EXPECT_EQ(devices.Get(2)->StartChannel, 1);
  // Par_1 starts at 24574, so 24576 is its third channel and must still be described by its name.
  EXPECT_EQ(devices.GetDeviceDescription(24576), QStringLiteral("Par_1"));
  EXPECT_EQ(PODefaultChannelValues.channels[24574], 100);
  // The ordinary channel count stops at this limit, however far out a fixture is patched.
  EXPECT_EQ(ChannelCount.load(), CHANNEL_COUNT_CONST);
  // Saved and read again: the level that had no channel is not invented.
  ASSERT_TRUE(show.Save(path("edge.show")));
  EXPECT_FALSE(EngineReadFile(path("edge.show")).contains("value=\"200\""));
}

TEST_F(ShowWithDevices, HugeNumbersInFixturesAreHeldToTheOutputSpace) {
  TScopedMessageCapture capture;
  ASSERT_TRUE(show.Open(EngineDataShow("hugecount.show")));
  ASSERT_EQ(devices.Count(), 2);
  EXPECT_TRUE(capture.errors.isEmpty());
  // The largest count a fixture may claim (the extended output) is kept, the start falls back
  // to channel 1.
  EXPECT_EQ(devices.Get(1)->ChannelCount, CHANNEL_COUNT_EXT_CONST);
  // Stored numbers outside the output space never reach the tables that are indexed by channel.
  EXPECT_EQ(devices.Get(1)->StartChannel, 1);
  // The fixture now starts at 1, so the level of its 64th channel lies on output channel 64.
  EXPECT_EQ(PODefaultChannelValues.channels[64], 100);
  // The one sequence step names the fixture once for every mention that resolves.
  ASSERT_EQ(devices.DevicesSequences().Count(), 1);
  // The corrected values must form a valid show themselves: saving and reading them again reports
  // no error and changes no count.
  ASSERT_TRUE(show.Save(path("huge.show")));
  TScopedMessageCapture again;
  ASSERT_TRUE(show.Open(path("huge.show")));
  EXPECT_TRUE(again.errors.isEmpty()) << again.errors.join(u'\n').toStdString();
  EXPECT_EQ(devices.Count(), 2);
}

// Sections without an owner are carried from the opened file into the saved one, with their
// attributes, nested elements and escaped text.
TEST_F(ShowWithDevices, UnknownSectionsComeBackUnchanged) {
  TScopedMessageCapture capture;
  ASSERT_TRUE(show.Open(EngineDataShow("unknownsections.show")));
  ASSERT_TRUE(show.Save(path("u.show")));
  const QByteArray text = EngineReadFile(path("u.show"));
  EXPECT_TRUE(text.contains("<hologramDeck speed=\"3\">"));
  EXPECT_TRUE(text.contains("<beam id=\"1\">text &amp; more</beam>"));
  EXPECT_TRUE(text.contains("<laserSafetyZones />"));
  // This section does have an owner, so it is written anew from the groups in memory.
  EXPECT_TRUE(text.contains("<group groupname=\"All\" devices=\"Par_1\" />"));
}

// The fixtures and sequences a save writes straight as text give the file the document of the
// same show would: names that need escaping, control characters, other scripts, value pictures
// of every kind, macros, extra dimmers, wizard colours, and sections kept as read around them.
TEST_F(ShowWithDevices, SavedFileIsTheDocumentsText) {
  TScopedMessageCapture capture;
  ASSERT_TRUE(show.Open(EngineDataShow("unknownsections.show")));
  // Adds the usual patch to the opened show, so that fixtures written as text stand beside
  // sections kept as they were read.
  patch();
  TDevice *odd = devices.Get(2);
  odd->DeviceName = QStringLiteral("Spot \"<2>\" & caf\u00e9 \u65e5");
  odd->SetChannelName(1, QStringLiteral("tab\there\nline &lt; <b>"));
  odd->SetChannelName(2, QString());
  odd->DimmerChannels.Add(3);
  odd->Macros.Add(QStringLiteral("Reset \"all\""))->Add(5, 99);
  odd->WizardColors[3].active = true;
  odd->WizardColors[3].r = 255;
  GlobalChannelParamColor.AddNew(QStringLiteral("Odd"), QStringLiteral("&"));
  GlobalChannelParamColor.AddNew(QStringLiteral("Plain"), QStringLiteral("B"));
  // Only borrowed: the device goes on owning the object.
  TDeviceParametersValues *colours = odd->ParametersValues[CHANNEL_COLOR1].get();
  ASSERT_NE(colours, nullptr);
  colours->AddParameterValue(QStringLiteral("Odd"), QString(), 0, 0, 9, 255, 0, 0, 1, 2, 3, 0, 0, 0, QChar(u'A'));
  colours->AddParameterValue(QStringLiteral("Plain"), QString(), 10, 0, 19, 255, 0, 7, 0, 0, 0, 4, 5, 6, QChar(u'B'));
  ASSERT_TRUE(show.Save(path("t.show")));
  const QByteArray saved = EngineReadFile(path("t.show"));
  // The main check: the file from Save must match, byte for byte, the document built for the same
  // show and turned into text.
  EXPECT_EQ(saved.toStdString(), KorvaneXMLText(show.BuildDocument()).toStdString());
  // Quotes, "<" and "&" are escaped but ">" is not, and other scripts are written as UTF-8 bytes:
  // the accented e is C3 A9.
  EXPECT_TRUE(saved.contains("name=\"Spot &quot;&lt;2>&quot; &amp; caf\xc3\xa9 \xe6\x97\xa5\""));
  EXPECT_TRUE(saved.contains("image=\"&amp;&amp;"));
  EXPECT_TRUE(saved.contains("<deviceSequence name=\"Chase\">"));
  EXPECT_TRUE(saved.contains("<hologramDeck speed=\"3\">"));
  EXPECT_TRUE(capture.errors.isEmpty()) << capture.errors.join(u'\n').toStdString();
}

TEST_F(ShowWithDevices, EngineHooksAndProgressAroundOpenAndSave) {
  patch();
  ASSERT_TRUE(show.Save(path("a.show")));
  // The interfaces are held while the document is built from the show, not while the file is
  // written; the saving output timer keeps running.
  EXPECT_EQ(hooks.calls, (QStringList{QStringLiteral("progress %1 19").arg(lmnuSave + u' ' + path("a.show")),
                                      QStringLiteral("pause"), QStringLiteral("resume"), QStringLiteral("end")}));
  // The last two steps, backup and writing, come after the resume: of 23 steps, 21 had been shown
  // when the interfaces went on.
  EXPECT_EQ(hooks.stepsAtResume, hooks.steps.size() - 2);
  EXPECT_EQ(hooks.steps.size(), 23);
  EXPECT_EQ(hooks.steps.first(), QStringLiteral("Fixtures/devices"));
  EXPECT_EQ(hooks.steps.mid(hooks.steps.size() - 3),
            (QStringList{QStringLiteral("Timeline"), QStringLiteral("Creating backup file"),
                         QStringLiteral("Writing file")}));

  hooks.calls.clear();
  hooks.steps.clear();
  ASSERT_TRUE(show.Open(path("a.show")));
  // Opening stops the output timer instead of pausing the interfaces, and the progress window
  // closes before the timer starts again.
  EXPECT_EQ(hooks.calls,
            (QStringList{QStringLiteral("stop"),
                         QStringLiteral("progress %1 22").arg(lmnuOpenShowFile + u' ' + path("a.show")),
                         QStringLiteral("end"), QStringLiteral("start")}));
  EXPECT_EQ(hooks.steps.first(), QStringLiteral("Timeline"));
  EXPECT_EQ(hooks.steps[1], QStringLiteral("Fixtures / Devices"));
  EXPECT_EQ(hooks.steps.last(), QStringLiteral("Refreshing programs/scenes"));
}

// Throws from its reader: what a section owner of another subsystem may do.
class TThrowingSection : public TShowSectionOwner {
public:
  // Throws either a standard exception or a plain int, since a handler for std::exception alone
  // would miss the second.
  void ReadSection(TXMLNode) override {
    if (throwInt)
      throw 42;
    throw std::runtime_error("pads exploded");
  }
  void WriteSection(TXMLNode root) override { AddChild(root, "pads"); }
  bool throwInt = false;
};

TEST_F(ShowWithDevices, HooksStayBalancedWhenReadingThrows) {
  patch();
  // Written while the section still has its usual handling, so the throw occurs only on reading.
  ASSERT_TRUE(show.Save(path("a.show")));
  TThrowingSection pads;
  show.SetSectionOwner("pads", &pads);
  for (bool throwInt : {false, true}) {
    SCOPED_TRACE(throwInt);
    pads.throwInt = throwInt;
    hooks.calls.clear();
    TScopedMessageCapture capture;
    EXPECT_TRUE(show.Open(path("a.show")));
    EXPECT_TRUE(hooks.Balanced()) << hooks.calls.join(u',').toStdString();
    ASSERT_EQ(capture.errors.size(), 1);
    // The text of a standard exception is passed on to the operator; for anything else there is
    // none, so a general wording takes its place.
    EXPECT_TRUE(capture.errors[0].contains(QLatin1String(throwInt ? "unknown error" : "pads exploded")));
    EXPECT_TRUE(capture.errors[0].contains(QLatin1String("\"pads\"")));
    // A load that breaks off leaves the new show with its generator and not the fixtures read up
    // to then.
    EXPECT_EQ(devices.Count(), 1);
  }
  // pads is a local object, so show must not keep pointing to it.
  show.SetSectionOwner("pads", nullptr);

  // The progress window failing is a failed load, not a stuck output timer.
  hooks.calls.clear();
  hooks.throwAtStep = QStringLiteral("Scenes");
  {
    TScopedMessageCapture capture;
    EXPECT_TRUE(show.Open(path("a.show")));
    EXPECT_EQ(capture.errors.size(), 1);
  }
  EXPECT_TRUE(hooks.Balanced()) << hooks.calls.join(u',').toStdString();
  // Saving with a failing progress window reports and resumes the interfaces.
  hooks.calls.clear();
  hooks.throwAtStep = QStringLiteral("Writing file");
  {
    TScopedMessageCapture capture;
    // Set beforehand to show that a failed save does not clear it.
    show.Modified = true;
    EXPECT_FALSE(show.Save(path("a.show")));
    EXPECT_TRUE(show.Modified);
    EXPECT_EQ(capture.errors.size(), 1);
  }
  EXPECT_TRUE(hooks.Balanced()) << hooks.calls.join(u',').toStdString();
}

TEST_F(ShowWithDevices, MenuSaveAsksForThePasswordOfALockedShow) {
  // md5("secret")
  const QString digest = QStringLiteral("5EBE2294ECD0E0F08EAB7690D2A6EE69");
  EXPECT_EQ(TShowFile::PasswordDigest(QStringLiteral("secret")), digest);

  // No password: no question.
  show.FileName = path("open.show");
  // The file name set above means no dialog is needed, and asked stays 0 because this show has no
  // password.
  EXPECT_TRUE(show.mnuSaveClick());
  EXPECT_EQ(hooks.asked, 0);

  show.Values.PasswordMd5 = digest;
  // Setting the digest does not lock the running session, and Save itself never asks; the question
  // belongs to the menu commands.
  ASSERT_TRUE(show.Save(path("locked.show")));
  const QByteArray stored = EngineReadFile(path("locked.show"));
  EXPECT_TRUE(stored.contains("lock=\"" + digest.toLatin1() + "\""));
  // Only the digest may reach the file, not the password itself.
  EXPECT_FALSE(stored.contains("secret"));

  TScopedMessageCapture capture;
  ASSERT_TRUE(show.Open(path("locked.show")));
  EXPECT_TRUE(show.PasswordLock);
  // Cancelled: nothing written.
  QFile::remove(path("locked.show"));
  // No passwords are prepared, so both questions count as cancelled. The file was removed first,
  // so its absence proves that nothing was written.
  EXPECT_FALSE(show.mnuSaveClick());
  EXPECT_FALSE(show.mnuSaveShowAsClick());
  EXPECT_FALSE(QFile::exists(path("locked.show")));
  // A wrong one is reported and asked again; the right one unlocks the show for this session.
  hooks.asked = 0;
  hooks.passwords = {QStringLiteral("guess"), QStringLiteral("secret")};
  EXPECT_TRUE(show.mnuSaveClick());
  EXPECT_EQ(hooks.asked, 2);
  EXPECT_EQ(capture.errors, QStringList{lPasswordErrorCannotContinue});
  EXPECT_FALSE(show.PasswordLock);
  EXPECT_TRUE(QFile::exists(path("locked.show")));
  hooks.saveAsAnswer = path("copy.show");
  EXPECT_TRUE(show.mnuSaveShowAsClick());
  // Still two: after the right password, Save As in the same session does not ask again.
  EXPECT_EQ(hooks.asked, 2);

  // The unsaved-changes question saves without the password.
  ASSERT_TRUE(show.Open(path("locked.show")));
  // Opening the file has locked the show again, so the save below runs on a locked show.
  show.Modified = true;
  hooks.asked = 0;
  auto previous = InstallMessageDialogHook([](const TMessageDialogRequest &) { return mrYes; });
  EXPECT_TRUE(show.verifyModified());
  InstallMessageDialogHook(previous);
  EXPECT_EQ(hooks.asked, 0);
}

TEST_F(ShowWithDevices, ModelFixturesLendTheirParameterValuesOnly) {
  // A model whose show holds one spot with named colours.
  QByteArray fixture = EngineReadFile(spotFixture);
  // Cuts everything from the first device element up to the closing devices tag. The trailing
  // space keeps the search from stopping at the opening "<devices>".
  const int from = fixture.indexOf("<device ");
  const int to = fixture.lastIndexOf("</devices>");
  ASSERT_GT(from, 0);
  ASSERT_GT(to, from);
  QFile f(path("model.show"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // Wraps the cut piece in a minimal show and adds a group, so the test can prove that neither
  // fixture nor group is taken over.
  f.write("<?xml version=\"1.0\"?>\n<vandrel version=\"X6.1\"><devices>" + fixture.mid(from, to - from) +
          "</devices><devicegroups><group groupname=\"G\" devices=\"Spot_Panel\" /></devicegroups></vandrel>");
  f.close();

  for (bool persistent : {true, false}) {
    SCOPED_TRACE(persistent);
    ASSERT_TRUE(show.pNewShow(false, false, false));
    // Must hold in the second round too: the new show has dropped the persistent parameter that
    // the first round brought in.
    ASSERT_EQ(GlobalChannelParamColor.GetByName(QStringLiteral("Red")), nullptr);
    show.OpenModel(path("model.show"), QStringLiteral("Club"), persistent);
    EXPECT_EQ(show.Values.ModelHint, QStringLiteral("Club"));
    // Still just the generator: the model's spot is read for its parameter values and not patched.
    ASSERT_EQ(devices.Count(), 1);
    EXPECT_EQ(groups.Count(), 0);
    const TDeviceParameter *red = GlobalChannelParamColor.GetByName(QStringLiteral("Red"));
    ASSERT_NE(red, nullptr);
    // The last argument of OpenModel ends up as the flag on the parameter it brings in.
    EXPECT_EQ(red->Persistent, persistent);
  }
}

} // namespace
