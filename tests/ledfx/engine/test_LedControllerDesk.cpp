// Desk-level cases of the LED engine: the real program opens a sample show whose scene puts a
// fixed colour on the pixel fixtures, applies the scene's LED configuration when it is queued,
// plays a preset list in the tick, keeps its show sections through saving, and shows its
// previews; tshark reads the pixels on the wire.
#include "common/BusyDesk.h"
#include "common/ChildProcesses.h"
#include "common/DeskHarness.h"
#include "interfaces/ArtNetPublic.h"
#include "interfaces/NetTestUtil.h"
#include "ledfx/engine/LEDSceneHandOver.h"
#include "scenes/SceneLEDApply.h"
#include "script/classScriptLibrary.h"
#include "ledfx/engine/SuperFastEffectController.h"
#include "ledfx/engine/SuperFastLEDArea.h"
#include "ledfx/engine/SuperFastLEDPreview.h"
#include "ledfx/engine/SuperLEDPanelModel.h"
#include "mainwindow/MainPipelineHooks.h"
#include "mainwindow/frMain.h"
#include "engine/EnginePause.h"
#include "model/ChannelProcessing.h"
#include "model/DMXPublic.h"
#include "platform/Random.h"
#include "scenes/SceneListsShowSection.h"

#include <QTest>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

const QString kSample = QStringLiteral(VELTRANO_TEST_DATA "/shows/ledengine.show");

// The 16 x 8 panel in colour mode 2 (channels 1..384, red, green, blue per pixel), then
// the 4 x 2 panel in mode 5 (channels 401..424: eight reds, eight greens, eight blues).
std::vector<int> ExpectedRedPixels() {
  std::vector<int> want;
  for (int p = 0; p < 128; ++p)
    want.insert(want.end(), {255, 0, 0});
  want.resize(400, 0);
  want.insert(want.end(), 8, 255);
  want.insert(want.end(), 16, 0);
  return want;
}

void RecallRedScene(TDeskHarness &desk) {
  TfrmMain &main = desk.Main();
  ASSERT_TRUE(desk.OpenShow(kSample));
  ASSERT_NE(main.SuperFastEffectController, nullptr);
  EXPECT_EQ(main.SuperFastEffectController->Width(), 16);
  EXPECT_EQ(main.SuperFastEffectController->Height(), 8);
  // Opening the show recalls its scene (button A): the screen's thread takes its LED state, makes
  // the decks' effects beside itself and swaps them in before the show is open; the ticks map them.
  EXPECT_FALSE(main.PendingSceneLedChange->Pending());
  EXPECT_EQ(main.SceneLedApply->Applied.load(), 1);
  desk.Tick(2);
}

TEST(LedControllerDesk, ARecalledScenePutsItsColourOnEveryPixel) {
  TDeskHarness desk;
  RecallRedScene(desk);
  TfrmMain &main = desk.Main();
  EXPECT_EQ(main.SceneLedApply->Applied.load(), 1);
  EXPECT_EQ(main.SuperFastEffectController->ContainerLL().EffectId(), 1);
  EXPECT_EQ(desk.Channels(0, 424), ExpectedRedPixels());

  // The master's colour enables reach the mapping: red off.
  main.SuperFastEffectController->Mixer().SetRChannel(false);
  desk.Tick(1);
  EXPECT_EQ(desk.Channel(0, 1), 0);
  EXPECT_EQ(desk.Channel(0, 401), 0);
  main.SuperFastEffectController->Mixer().SetRChannel(true);
  // The LED panel's blackout darkens the master picture only.
  main.SuperFastEffectController->SetMasterDimming(50);
  desk.Tick(1);
  EXPECT_EQ(desk.Channel(0, 4), 127);

  // The previews show the decks and the master in the LED area.
  ASSERT_NE(main.SuperLEDArea, nullptr);
  main.SuperLEDArea->resize(600, 120);
  main.SuperLEDArea->RefreshPreviews();
  TSuperFastLEDPreview *left = main.SuperLEDArea->PreviewL();
  ASSERT_EQ(left->PreviewBitmap(), &main.SuperFastEffectController->PreviewImageL());
  EXPECT_EQ(left->PreviewWidth(), 16);
  EXPECT_EQ(left->PreviewBitmap()->Pixel(15, 7), Color32(255, 0, 0));
  EXPECT_EQ(main.SuperLEDArea->PreviewMaster()->PreviewBitmap()->Pixel(0, 0), Color32(127, 0, 0));
  EXPECT_TRUE(desk.Messages.errors.isEmpty()) << desk.Messages.errors.join('\n').toStdString();
}

TEST(LedControllerDesk, APlayingPresetListLoadsIntoTheHiddenDeckInTheTick) {
  TDeskHarness desk;
  RecallRedScene(desk);
  TSuperFastEffectController &engine = *desk.Main().SuperFastEffectController;
  ASSERT_EQ(engine.LEDPresetsNames(), (QStringList{"Blue", "Blue", "Off"}));
  ASSERT_EQ(engine.PresetLists().Count(), 2);
  EXPECT_TRUE(engine.PresetLists().Item(0).FLoop);
  EXPECT_FALSE(engine.PresetLists().Item(1).FLoop);
  // A scene of mode 3 starts the list "loop"; the master stands left, so the right deck is the
  // hidden one and takes the first preset ("Blue": fixed blue in its left slot).
  TSuperLEDPanelModel &handOver = *desk.Main().SuperLEDPanelModel;
  // Handed over on the screen's thread, with the decks' render held back.
  ApplySceneLEDConfig(handOver, 3, QStringLiteral("\"CrossfadeDuration=800\",\"PresetList=loop\""));
  desk.ProcessEvents();
  EXPECT_TRUE(engine.ExecutePresetList());
  EXPECT_EQ(handOver.GetCrossfadeDuration(), 800);
  // The tick asks for the preset; the LED panel loads it on the interface thread, with an
  // automatic crossfade towards that deck.
  desk.Tick(1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return engine.ContainerRL().EffectId() == 1; }, 5000));
  EXPECT_TRUE(handOver.CrossfaderAuto());
  EXPECT_EQ(desk.Channels(0, 3), (std::vector<int>{255, 0, 0})); // still the left deck on the wire
  // At 800 ms: 12.75 steps a tick, the whole way in 20 ticks.
  desk.Tick(20);
  EXPECT_EQ(engine.Mixer().CrossfaderPosition(), 127);
  EXPECT_EQ(desk.Channels(0, 3), (std::vector<int>{0, 0, 255}));
  // Recalling a scene of mode 0 stops the list: the screen's thread takes it and swaps its decks
  // in, and the next tick maps them.
  desk.Main().PendingSceneLedChange->Set(0, 0, -1);
  desk.ProcessEvents();
  desk.Tick(1);
  EXPECT_FALSE(engine.ExecutePresetList());
  EXPECT_EQ(desk.Channels(0, 3), (std::vector<int>{255, 0, 0}));
}

TEST(LedControllerDesk, BothSectionsAndMergeFramesSurviveSavingAndANewShow) {
  TDeskHarness desk;
  ASSERT_TRUE(desk.OpenShow(kSample));
  TfrmMain &main = desk.Main();
  TSuperFastEffectController &engine = *main.SuperFastEffectController;
  EXPECT_TRUE(engine.GetMergeFrames());
  const QString saved = desk.Path(QStringLiteral("shows/ledengine_saved.show"));
  ASSERT_TRUE(desk.SaveAs(saved));
  const QByteArray original = DeskReadFile(kSample), written = DeskReadFile(saved);
  for (const char *section : {"superFastEffectController", "superFastPositionPreset"}) {
    ASSERT_FALSE(DeskSection(original, section).isEmpty()) << section;
    EXPECT_EQ(DeskSection(written, section), DeskSection(original, section)) << section;
  }

  // Merge frames is stored in the root; three position presets come back as eight.
  main.SetLEDMergeFrames(false);
  engine.PositionPresets().Item(2).SetX(13);
  desk.OpenShowXml(QStringLiteral("<superFastPositionPreset><preset x=\"1\" y=\"1\" width=\"2\" height=\"2\" "
                                  "resize=\"false\"/><preset x=\"2\" y=\"1\" width=\"2\" height=\"2\" resize=\"true\"/>"
                                  "<preset x=\"3\" y=\"1\" width=\"2\" height=\"2\" resize=\"true\"/>"
                                  "</superFastPositionPreset>"),
                   QStringLiteral("three.show"));
  EXPECT_TRUE(engine.GetMergeFrames()); // absent: on
  EXPECT_EQ(engine.PositionPresets().Count(), 8);
  EXPECT_EQ(engine.PositionPresets().Item(2).FX, 3);
  EXPECT_TRUE(engine.LEDPresetsNames().isEmpty());
  main.SetLEDMergeFrames(false);
  ASSERT_TRUE(desk.Save());
  const QByteArray three = DeskReadFile(desk.Path(QStringLiteral("shows/three.show")));
  EXPECT_TRUE(three.contains("ledgeneratormergeframes=\"false\"")) << three.left(400).toStdString();
  EXPECT_EQ(DeskSection(three, "superFastPositionPreset").count("<preset "), 8);
  ASSERT_TRUE(desk.OpenShow(desk.Path(QStringLiteral("shows/three.show"))));
  EXPECT_FALSE(engine.GetMergeFrames());

  // A new show: merge frames on, no presets, the position presets as they were.
  engine.PositionPresets().Item(5).SetWidth(17);
  ASSERT_TRUE(desk.NewShow());
  EXPECT_TRUE(engine.GetMergeFrames());
  EXPECT_TRUE(engine.LEDPresetsNames().isEmpty());
  EXPECT_EQ(engine.PositionPresets().Item(5).FWidth, 17);
  EXPECT_EQ(engine.Width(), LEDMaxWidth);
}

TEST(LedControllerDesk, ScenesOfAnyTextNeverStopTheTick) {
  TDeskHarness desk;
  const QStringList texts = {
      QString(5000, u'"'),
      QStringLiteral("\"MLLEffectId=77\",\"MMMixerMixMode=-5\",\"MLMixerStrobe=x\",\"MLLEffectId=999\""),
      QStringLiteral("\"MLLEffectId=1\",\"MLLEffect color=not a colour\",\"MLLPosResWidth=-99999\""),
      QStringLiteral("\"MLMixerCrossfaderPosition=2147483647\",\"MMMixerCrossfaderPosition=-2147483648\","
                     "\"MMMixerMixMode=2147483647\",\"MLLEffectId=1\""),
      QStringLiteral("\"PresetList=") + QString(1000, u'x'),
      QStringLiteral(",,,,=,=\"\",\"\"\"")};
  QString states = QStringLiteral("<states>");
  for (int i = 0; i < texts.size(); ++i) {
    QString escaped = texts[i].toHtmlEscaped();
    escaped.replace(u'"', QLatin1String("&quot;"));
    for (int mode : {0, 1, 2, 3, 7})
      states += QStringLiteral("<state name=\"S\" stageIndex=\"%1\" stateIndex=\"%2\" superfastLEDMode=\"%3\" "
                               "superfastLEDConfig=\"%4\"/>")
                    .arg(mode)
                    .arg(i)
                    .arg(mode)
                    .arg(escaped);
  }
  states += QStringLiteral("</states>");
  desk.OpenShowXml(states, QStringLiteral("anytext.show"));
  TfrmMain &main = desk.Main();
  // The show's own scene was handed over as it opened.
  int applied = main.SceneLedApply->Applied.load();
  for (int i = 0; i < texts.size(); ++i)
    for (int mode : {0, 1, 2, 3, 7}) {
      main.PendingSceneLedChange->Set(mode, i, -1);
      desk.Tick(2);
      ++applied;
    }
  EXPECT_EQ(main.SceneLedApply->Applied.load(), applied);
}

// tshark's Art-Net dissector reads the pixel values the program sent for the recalled scene.
// Skipped (with the reason and tshark's log) where tshark cannot capture or captures nothing.
TEST(LedControllerDesk, TsharkReadsThePixelsOnTheWire) {
  SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN();
  const QString sinkIP = TestLoopback(11), localIP = TestLoopback(12);
  TArtNetCapture cap(sinkIP, 1);
  if (!cap.Started())
    GTEST_SKIP() << cap.Why();

  TDeskHarness desk;
  RecallRedScene(desk);
  std::vector<uint8_t> packet;
  for (const auto &d : desk.Pool().SentTo(QStringLiteral("127.0.0.1"), ArtUDPPort))
    if (d.bytes.size() >= 18 + 424 && d.bytes[8] == 0x00 && d.bytes[9] == 0x50 && d.bytes[14] == 0 && d.bytes[15] == 0)
      packet = d.bytes;
  ASSERT_FALSE(packet.empty());

  TDatagramSink sink(sinkIP, ArtUDPPort);
  ASSERT_TRUE(sink.ok) << sink.error.toStdString();
  TUDPFactory pool;
  ASSERT_TRUE(pool.Connect(localIP, ArtUDPPort, false));
  cap.SendUntilCaptured([&] { pool.Send(localIP, sinkIP, packet.data(), packet.size(), ArtUDPPort); });
  if (!cap.CapturedAnyPacket())
    GTEST_SKIP() << cap.Why();
  const QStringList lines = cap.Fields({"artnet.header.opcode", "dmx_chan.data_filter"});
  ASSERT_EQ(lines.size(), 1);
  ASSERT_TRUE(lines[0].startsWith(QStringLiteral("0x5000|"))) << lines[0].toStdString();
  const QString data = lines[0].section(u'|', 1).remove(u':');
  QString want;
  for (int v : ExpectedRedPixels())
    want += QStringLiteral("%1").arg(v, 2, 16, QLatin1Char('0'));
  EXPECT_TRUE(data.startsWith(want)) << data.left(900).toStdString();
}

} // namespace

// The LED script library of the running desk: a show's "genscripts" compile with the LED host,
// a deck playing the script effect draws on the wire, a script that never ends its frame keeps
// the output going, and the section saves back.
TEST(LedControllerDesk, AScriptEffectDrawsAndNeverStopsTheOutput) {
  TDeskHarness desk;
  RecallRedScene(desk);
  TfrmMain &main = desk.Main();
  ASSERT_NE(main.SuperFastScripts, nullptr);
  TScript &green = main.SuperFastScripts->Add();
  green.ScriptName = QStringLiteral("Green");
  green.SetSourcecode(QStringLiteral("procedure OnExecute(w, h: integer); begin SetColorRGB(0, 255, 0); DoClear; end;"));
  TScript &loop = main.SuperFastScripts->Add();
  loop.ScriptName = QStringLiteral("Loop");
  loop.SetSourcecode(QStringLiteral("procedure OnExecute(w, h: integer); begin while true do; end;"));
  ASSERT_TRUE(green.CanRun && loop.CanRun);
  const auto play = [&](const char *script) {
    TEnginePause pause(*main.OutputCycle);
    main.SuperFastEffectController->ContainerLL().SetParametersAsString(
        QStringLiteral("L"), QStringLiteral("\"LEffectId=999\",\"LScript=%1\"").arg(QLatin1String(script)));
  };
  play("Green");
  desk.Tick(3);
  EXPECT_EQ(desk.Channels(0, 3), std::vector<int>({0, 255, 0}));

  play("Loop");
  for (int i = 0; i < 5; ++i) {
    desk.Pool().Clear();
    desk.Tick(1);
    EXPECT_FALSE(desk.ArtDmx(0).empty()) << "tick " << i << " sent no ArtDmx";
  }
  const QString saved = desk.Path(QStringLiteral("shows/ledscripts.show"));
  ASSERT_TRUE(desk.SaveAs(saved));
  EXPECT_TRUE(DeskReadFile(saved).contains("scriptName=\"Loop\"")) << "the library is saved with the show";
  desk.NewShow();
  EXPECT_EQ(main.SuperFastScripts->Count(), 0) << "a new show clears the library";
  ASSERT_TRUE(desk.OpenShow(saved));
  EXPECT_EQ(main.SuperFastScripts->Count(), 2);
}

// The LED generator renders on a render thread while the cycle computes the sources, its right
// deck on the deck's helper beside the left; rendered inside the cycle, both decks render on the
// cycle's own thread, which hands nothing to another thread: on the busy desk (wizards, playbacks,
// a list, scripts, GIF, plasma and fire, a seeded random sequence) every byte on the wire and of
// the extended output is the same, cycle by cycle, and the render thread really did the rendering.
TEST(LedControllerDesk, TheRenderBesideTheCycleSendsWhatTheRenderInsideItSends) {
  constexpr int CYCLES = 40;
  const auto run = [](bool beside, uint64_t &rendered, uint64_t &rightDecksApart) {
    GlobalRandom().FixRandomize(20261215);
    GlobalRandom().SetSeed(20261215);
    TBusyDesk busy;
    TfrmMain &main = busy.Main();
    EXPECT_TRUE(busy.Problems().isEmpty()) << busy.Problems().join(QLatin1Char('\n')).toStdString();
    main.PipelineHooks()->SetRenderBesideCycle(beside);
    main.SuperFastEffectController->SetRenderDecksApart(true);
    busy.Desk().Pool().KeepNone = false;
    GlobalRandom().SetSeed(7);
    const uint64_t before = main.PipelineHooks()->RendersBeside();
    const TCycleWorker *deckWorker = main.SuperFastEffectController->DeckWorker();
    const auto apart = [&] { return deckWorker ? deckWorker->Jobs() + deckWorker->RanByJoiner() : 0; };
    const uint64_t apartBefore = apart();
    std::vector<std::vector<int>> wire;
    for (int c = 0; c < CYCLES; ++c) {
      busy.Desk().Pool().Clear();
      busy.Cycle();
      std::vector<int> bytes;
      for (int u = 0; u < BUSY_UNIVERSES; ++u) {
        const std::vector<uint8_t> universe = busy.Desk().ArtDmx(u);
        EXPECT_EQ(universe.size(), 512u) << "universe " << u << " of cycle " << c;
        bytes.insert(bytes.end(), universe.begin(), universe.end());
      }
      const int32_t count = ChannelsInUse(), countExt = std::max(ChannelsInUseExt(), count);
      bytes.insert(bytes.end(), POMasterOutput.channels.begin() + count + 1,
                   POMasterOutput.channels.begin() + countExt + 1);
      wire.push_back(std::move(bytes));
      busy.BetweenCycles(c);
    }
    rendered = main.PipelineHooks()->RendersBeside() - before;
    rightDecksApart = apart() - apartBefore;
    EXPECT_EQ(main.PipelineHooks()->RenderFailures(), 0u);
    GlobalRandom().UnfixRandomize();
    return wire;
  };
  uint64_t besideRenders = 0, insideRenders = 0, besideApart = 0, insideApart = 0;
  const auto beside = run(true, besideRenders, besideApart);
  const auto inside = run(false, insideRenders, insideApart);
  EXPECT_EQ(besideRenders, uint64_t(CYCLES));
  EXPECT_EQ(insideRenders, 0u);
  EXPECT_EQ(besideApart, uint64_t(CYCLES)) << "the right deck went to its helper beside the left";
  EXPECT_EQ(insideApart, 0u) << "the cycle handed its right deck to another thread";
  ASSERT_EQ(beside.size(), inside.size());
  for (size_t c = 0; c < beside.size(); ++c) {
    ASSERT_EQ(beside[c].size(), inside[c].size());
    const auto differ = std::mismatch(beside[c].begin(), beside[c].end(), inside[c].begin());
    ASSERT_TRUE(differ.first == beside[c].end())
        << "cycle " << c << ", byte " << (differ.first - beside[c].begin()) << ": " << *differ.first << " beside, "
        << *differ.second << " inside";
  }
  // The picture moves: the comparison is not between two idle outputs.
  EXPECT_NE(beside.front(), beside.back());
}
