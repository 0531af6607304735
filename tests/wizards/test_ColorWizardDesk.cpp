// Desk-level cases of the dimmers and colour wizards: the real main window offscreen runs the
// show's wizards in every tick and sends what they write as ArtDmx; tshark decodes a colour
// chase of an RGB fixture on the loopback.
#include <gtest/gtest.h>

#include "common/DeskHarness.h"
#include "WizardDeskTestUtil.h"
#include "common/ChildProcesses.h"
#include "interfaces/ArtNetPublic.h"
#include "interfaces/NetTestUtil.h"
#include "ledfx/engine/SuperFastColorChanger.h"
#include "wizards/classWizardParameterListController.h"

#include <QFile>
#include <algorithm>
#include <set>
#include "mainwindow/frMain.h"
#include "mainwindow/MainPipelineHooks.h"
#include "platform/CycleWorker.h"
#include "scenes/SceneListsShowSection.h"
#include "extrafunctions/ShowSceneParts.h"
#include "scenes/classPlaybackController.h"
#include "scenes/classState.h"
#include "wizards/classWizardController.h"
#include "wizards/classWizardParameterColor.h"
#include "wizards/classWizardParameterDimmers.h"

namespace {
// An RGB fixture on channels 1..3 in wizard group 0, a multi-cell fixture of four cells on
// channels 11..14 in group 1.
QString fixtures() {
  return QStringLiteral(
      "<devices>"
      "<device name=\"Par\" StartChannel=\"1\" ChannelCount=\"3\" IsRGB=\"True\" CChannel=\"1\" MChannel=\"2\" "
      "YChannel=\"3\" WizardGroup=\"0\"/>"
      "<device name=\"Bar\" StartChannel=\"11\" ChannelCount=\"4\" WizardGroup=\"1\">"
      "<DimmerChannels><ch>0</ch><ch>1</ch><ch>2</ch><ch>3</ch></DimmerChannels></device>"
      "</devices>");
}

std::vector<int> rgb(const TDeskHarness &desk) { return {desk.Channel(0, 1), desk.Channel(0, 2), desk.Channel(0, 3)}; }

std::vector<int> cells(const TDeskHarness &desk) {
  std::vector<int> v;
  for (int ch = 11; ch <= 14; ++ch)
    v.push_back(desk.Channel(0, ch));
  return v;
}

// The desk's last ArtDmx datagram of universe 0.
std::vector<uint8_t> lastArtDmx(TDeskHarness &desk) {
  std::vector<uint8_t> datagram;
  for (const auto &d : desk.Pool().SentTo(QStringLiteral("127.0.0.1"), ArtUDPPort))
    if (d.bytes.size() > 18 && d.bytes[14] == 0 && d.bytes[15] == 0)
      datagram = d.bytes;
  return datagram;
}
}  // namespace

TEST(ColorWizardDesk, SceneTextsOfBothKindsPlayOnTheWire) {
  TDeskHarness desk;
  desk.OpenShowXml(fixtures(), QStringLiteral("colours.show"));
  TWizardController &wizards = *desk.Main().WizardController;
  ASSERT_NE(wizards.GetWizard(0)->WizardParameterColor, nullptr);
  EXPECT_EQ(wizards.GetWizard(1)->WizardParameterDimmers->Entries().size(), 4u);

  // What a scene stored: a colour chase for group 0, a cell chase for group 1.
  TWizardConfigs scene;
  scene.Get(0).WizardParameterColor = QStringLiteral("List=Red|Green|Blue,Solo=1,Off=0,Speed=1");
  scene.Get(1).WizardParameterDimmers =
      QStringLiteral("Solo=1,Off=0,EffectId=1,Speed=1,AlternateCountOn=1,AlternateCountOff=1,ValueOn=255");
  wizards.LoadConfigurations(scene, TWizardConfig());
  std::vector<std::vector<int>> colours, chase;
  for (int i = 0; i < 6; ++i) {
    desk.Tick();
    colours.push_back(rgb(desk));
    chase.push_back(cells(desk));
  }
  const std::vector<int> red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255};
  EXPECT_EQ(colours, (std::vector<std::vector<int>>{red, green, green, blue, blue, red}));
  const std::vector<int> a{255, 0, 255, 0}, b{0, 255, 0, 255};
  EXPECT_EQ(chase, (std::vector<std::vector<int>>{a, a, b, b, a, a}));

  // The scene's texts come back as the kinds write them.
  TWizardConfigs saved;
  TWizardConfig master;
  wizards.SaveConfigurations(saved, master);
  EXPECT_TRUE(saved.Get(0).WizardParameterColor.startsWith(QStringLiteral("List=Red|Green|Blue,EffectId=0,Speed=1,")))
      << saved.Get(0).WizardParameterColor.toStdString();
  EXPECT_TRUE(saved.Get(1).WizardParameterDimmers.contains(QStringLiteral("AlternateCountOn=1")));
  EXPECT_EQ(wizards.GetColorEffectFadeTime(0), 0);
  EXPECT_TRUE(desk.Messages.errors.isEmpty()) << desk.Messages.errors.join('\n').toStdString();
}

TEST(ColorWizardDesk, SavedPresetsPlayAndColourOnlyFixturesReachTheColourChanger) {
  // Presets a show keeps in its wizard parameter lists play as saved.
  const QString presets = QStringLiteral(
      "<wizardparameters><color><item name=\"Blue run\" image=\"\" params=\"List=Blue,Off=0\"/></color>"
      "<dimmers><item name=\"Cells\" image=\"\" params=\"EffectId=0,Off=0,ValueOn=77\"/></dimmers>"
      "</wizardparameters>");
  // The LED generator in wizard group 2: a colour-only fixture.
  QString devices = fixtures();
  devices.replace(QStringLiteral("</devices>"), QStringLiteral("<device name=\"PIXMIX\" WizardGroup=\"2\"/></devices>"));
  TDeskHarness desk;
  desk.OpenShowXml(devices + presets, QStringLiteral("presets.show"));
  TWizardController &wizards = *desk.Main().WizardController;
  ASSERT_EQ(desk.Main().WizardParameterListController->List(wpitColor).Count(), 1);
  wizards.SetColorPreset(0, 0);
  wizards.SetColorPreset(2, 0);
  wizards.GetWizard(1)->WizardParameterDimmers->LoadPreset(0);
  desk.Tick();
  EXPECT_EQ(rgb(desk), (std::vector<int>{0, 0, 255}));
  EXPECT_EQ(cells(desk), (std::vector<int>{77, 77, 77, 77}));
  EXPECT_EQ(wizards.GetActivePresetColor(0), 0);
  EXPECT_EQ(desk.Main().SuperFastColorChanger->GetColor() & 0xFFFFFFu, 0x0000FFu)
      << "the generator's colour comes from the colour wizard";

  // Saved and opened again, the presets are the same texts.
  ASSERT_TRUE(desk.SaveAs(desk.Path(QStringLiteral("shows/presets.show"))));
  QFile saved(desk.Path(QStringLiteral("shows/presets.show")));
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  const QByteArray text = saved.readAll();
  EXPECT_TRUE(text.contains("params=\"List=Blue,Off=0\"")) << "presets keep their texts";
  EXPECT_TRUE(desk.Messages.errors.isEmpty()) << desk.Messages.errors.join('\n').toStdString();
}

TEST(ColorWizardDesk, TsharkDecodesARedGreenBlueChase) {
  SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN();
  TDeskHarness desk;
  desk.OpenShowXml(fixtures(), QStringLiteral("tshark.show"));
  TWizardConfigs scene;
  scene.Get(0).WizardParameterColor = QStringLiteral("List=Red|Green|Blue,Solo=1,Off=0,Speed=0");
  desk.Main().WizardController->LoadConfigurations(scene, TWizardConfig());
  // Speed 0: one colour per tick, from the second colour on.
  std::vector<std::vector<uint8_t>> datagrams;
  for (int i = 0; i < 3; ++i) {
    desk.Tick();
    datagrams.push_back(lastArtDmx(desk));
    ASSERT_FALSE(datagrams.back().empty());
  }
  const QString sinkIP = TestLoopback(7), localIP = TestLoopback(8);
  TArtNetCapture cap(sinkIP, 3);
  if (!cap.Started())
    GTEST_SKIP() << cap.Why();
  TDatagramSink sink(sinkIP, ArtUDPPort);
  ASSERT_TRUE(sink.ok);
  TUDPFactory pool;
  ASSERT_TRUE(pool.Connect(localIP, 0, false));
  // The capture may start a moment after tshark says so: the chase's packets go out again until
  // it has three, so the three it holds are the chase in order, starting at any packet of it.
  cap.SendUntilCaptured([&] {
    for (const auto &d : datagrams)
      pool.Send(localIP, sinkIP, d.data(), d.size(), ArtUDPPort);
  });
  if (!cap.Captured())
    GTEST_SKIP() << cap.Why();
  const QStringList lines = cap.Fields({"artnet.header.opcode", "dmx_chan.data_filter"});
  ASSERT_EQ(lines.size(), 3);
  const char *expected[] = {"00ff00", "0000ff", "ff0000"};
  QStringList data;
  for (const QString &line : lines) {
    ASSERT_TRUE(line.startsWith(QStringLiteral("0x5000|"))) << line.toStdString();
    data << line.section(u'|', 1).remove(u':');
  }
  bool inOrder = false;
  for (int start = 0; start < 3 && !inOrder; ++start) {
    inOrder = true;
    for (int i = 0; i < 3; ++i)
      inOrder = inOrder && data[i].startsWith(QLatin1String(expected[(start + i) % 3]));
  }
  EXPECT_TRUE(inOrder) << data.join(u' ').toStdString();
}

namespace {
// An RGB par on 1..3 in wizard group 0; a 4-pixel LED bar on 41..52 (red, green, blue per pixel),
// a 2 x 1 moving LED panel on 61..66 and a 4 x 2 LED panel on 81..104, all three in group 2.
QString pixelFixtures() {
  return QStringLiteral(
      "<devices>"
      "<device name=\"Par\" StartChannel=\"1\" ChannelCount=\"3\" IsRGB=\"True\" CChannel=\"1\" MChannel=\"2\" "
      "YChannel=\"3\" WizardGroup=\"0\"/>"
      "<device name=\"Batten\" StartChannel=\"41\" ChannelCount=\"12\" FixtureType=\"14\" LedFrameCols=\"4\" "
      "LedFrameRows=\"1\" LedFrameColorMode=\"2\" LedFrameStartChannel=\"1\" WizardGroup=\"2\"/>"
      "<device name=\"Mover\" StartChannel=\"61\" ChannelCount=\"6\" FixtureType=\"12\" LedFrameCols=\"2\" "
      "LedFrameRows=\"1\" LedFrameColorMode=\"2\" LedFrameStartChannel=\"1\" WizardGroup=\"2\"/>"
      "<device name=\"Panel\" StartChannel=\"81\" ChannelCount=\"24\" FixtureType=\"8\" LedFrameCols=\"4\" "
      "LedFrameRows=\"2\" LedFrameColorMode=\"2\" LedFrameStartChannel=\"1\" WizardGroup=\"2\"/>"
      "</devices>");
}

std::vector<int> pixelOfBatten(const TDeskHarness &desk, int pixel) {
  const int c = 41 + 3 * pixel;
  return {desk.Channel(0, c), desk.Channel(0, c + 1), desk.Channel(0, c + 2)};
}
}  // namespace

TEST(ColorWizardDesk, ColourChasesLightThePixelsOfLedBarsAndPanels) {
  TDeskHarness desk;
  desk.OpenShowXml(pixelFixtures(), QStringLiteral("pixels.show"));
  TWizardController &wizards = *desk.Main().WizardController;

  // The same chase in both groups, the bar and the panel taken whole: every pixel shows the par's colour.
  TWizardConfigs scene;
  scene.Get(0).WizardParameterColor = QStringLiteral("List=Red|Green|Blue,Solo=1,Off=0,Speed=1");
  scene.Get(2).WizardParameterColor = QStringLiteral("List=Red|Green|Blue,Solo=1,Off=0,Speed=1,UsePixels=0");
  wizards.LoadConfigurations(scene, TWizardConfig());
  std::set<std::vector<int>> seen;
  for (int i = 0; i < 6; ++i) {
    desk.Tick();
    const std::vector<int> colour = rgb(desk);
    seen.insert(colour);
    for (int p = 0; p < 4; ++p)
      EXPECT_EQ(pixelOfBatten(desk, p), colour) << "tick " << i << ", pixel " << p;
    for (int c = 61; c <= 64; c += 3)
      EXPECT_EQ((std::vector<int>{desk.Channel(0, c), desk.Channel(0, c + 1), desk.Channel(0, c + 2)}), colour)
          << "tick " << i << ", moving panel channel " << c;
    for (int c = 81; c <= 102; c += 3)
      EXPECT_EQ((std::vector<int>{desk.Channel(0, c), desk.Channel(0, c + 1), desk.Channel(0, c + 2)}), colour)
          << "tick " << i << ", LED panel channel " << c;
  }
  EXPECT_EQ(seen, (std::set<std::vector<int>>{{255, 0, 0}, {0, 255, 0}, {0, 0, 255}}));

  // Pixel by pixel, one colour further per pixel: the chase runs along the bar, each pixel one
  // step ahead of the one before it.
  scene.Get(2).WizardParameterColor =
      QStringLiteral("List=Red|Green|Blue,Solo=1,Off=0,Speed=1,UsePixels=1,Alternate=1");
  wizards.LoadConfigurations(scene, TWizardConfig());
  const std::vector<std::vector<int>> order{{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  std::set<std::vector<int>> firstPixel;
  for (int i = 0; i < 6; ++i) {
    desk.Tick();
    const auto at = std::find(order.begin(), order.end(), pixelOfBatten(desk, 0));
    ASSERT_NE(at, order.end()) << "tick " << i;
    firstPixel.insert(*at);
    const size_t k = static_cast<size_t>(at - order.begin());
    for (int p = 1; p < 4; ++p)
      EXPECT_EQ(pixelOfBatten(desk, p), order[(k + static_cast<size_t>(p)) % 3]) << "tick " << i << ", pixel " << p;
  }
  EXPECT_EQ(firstPixel.size(), 3u) << "the chase moves";
  EXPECT_TRUE(desk.Messages.errors.isEmpty()) << desk.Messages.errors.join('\n').toStdString();
}

TEST(ColorWizardDesk, TheMatrixEffectPaintsParsAndBarsFromItsOwnOrTheLedPanelsPicture) {
  // The LED panel's scene: a fixed green on the master deck.
  const QString ledScene = QStringLiteral(
      "<states><state name=\"LED green\" stageIndex=\"0\" stateIndex=\"0\" superfastLEDMode=\"0\" "
      "superfastLEDConfig=\"&quot;CrossfadeDuration=0&quot;,&quot;MLMixerCrossfaderPosition=-127&quot;,"
      "&quot;MLMixerMixMode=1&quot;,&quot;MLLEffectId=1&quot;,&quot;MLLEffect color=4278255360&quot;,"
      "&quot;MMMixerCrossfaderPosition=-127&quot;,&quot;MMMixerMixMode=1&quot;,\"/></states>");
  TDeskHarness desk;
  desk.OpenShowXml(pixelFixtures() + ledScene, QStringLiteral("colourmatrix.show"));
  TfrmMain &main = desk.Main();
  main.PendingSceneLedChange->Set(0, 0, -1);
  desk.Tick(3);
  struct Case {
    const char *name;
    const char *text;
    std::vector<int> want;
  } cases[] = {
      {"own effect: red", "EffectId=4,MatrixEffect=$colwizEffectId=1$|$colwizEffect_color=4294901760$", {255, 0, 0}},
      {"the LED panel's picture", "EffectId=4,UseMatrixGlobal=1", {0, 255, 0}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TWizardConfigs scene;
    scene.Get(0).WizardParameterColor = QStringLiteral("Solo=1,Off=0,") + QLatin1String(c.text);
    scene.Get(2).WizardParameterColor = QStringLiteral("Solo=1,Off=0,") + QLatin1String(c.text);
    main.WizardController->LoadConfigurations(scene, TWizardConfig());
    desk.Tick(3);
    EXPECT_EQ(rgb(desk), c.want) << "the par";
    for (int p = 0; p < 4; ++p)
      EXPECT_EQ(pixelOfBatten(desk, p), c.want) << "pixel " << p;
    EXPECT_EQ((std::vector<int>{desk.Channel(0, 64), desk.Channel(0, 65), desk.Channel(0, 66)}), c.want)
        << "the moving panel";
    EXPECT_EQ((std::vector<int>{desk.Channel(0, 102), desk.Channel(0, 103), desk.Channel(0, 104)}), c.want)
        << "the LED panel's last pixel";
  }
  // The own effect's text is written back from its slot.
  TWizardConfigs saved;
  TWizardConfig master;
  main.WizardController->SaveConfigurations(saved, master);
  EXPECT_TRUE(saved.Get(2).WizardParameterColor.contains(QStringLiteral("UseMatrixGlobal=1")))
      << saved.Get(2).WizardParameterColor.toStdString();
  EXPECT_TRUE(desk.Messages.errors.isEmpty()) << desk.Messages.errors.join('\n').toStdString();
}

// A slow matrix renders its effect every fourth cycle only; in the cycles between, the wizard
// maps the picture it has into the extended buffer, which the LED render's helper clears for the
// cycle beside it: the panel keeps the wizard's colour in every cycle, whichever comes first.
TEST(ColorWizardDesk, ASlowMatrixPaintsTheLedPanelInEveryCycle) {
  TDeskHarness desk;
  desk.OpenShowXml(pixelFixtures(), QStringLiteral("slowmatrix.show"));
  TfrmMain &main = desk.Main();
  ASSERT_NE(main.PipelineHooks(), nullptr);
  TWizardConfigs scene;
  scene.Get(2).WizardParameterColor = QStringLiteral(
      "Solo=1,Off=0,EffectId=4,MatrixSpeed=400,MatrixEffect=$colwizEffectId=1$|$colwizEffect_color=4294901760$");
  main.WizardController->LoadConfigurations(scene, TWizardConfig());
  desk.Tick(4);
  const uint64_t rendersBefore = main.PipelineHooks()->RendersBeside();
  for (int i = 0; i < 24; ++i) {
    desk.Tick();
    EXPECT_EQ((std::vector<int>{desk.Channel(0, 102), desk.Channel(0, 103), desk.Channel(0, 104)}),
              (std::vector<int>{255, 0, 0}))
        << "tick " << i;
  }
  if (UsableCores() > 1) {
    EXPECT_EQ(main.PipelineHooks()->RendersBeside() - rendersBefore, 24u) << "the render ran beside the cycle";
  }
}

TEST(ColorWizardDesk, AStoredPixelAndMatrixScenePlaysFromAPlaybackAndSavesUnchanged) {
  TDeskHarness desk;
  desk.OpenShowXml(pixelFixtures() + QStringLiteral("<states><state name=\"A\" stageIndex=\"0\" stateIndex=\"0\"/>"
                                                    "<state name=\"Pixels\" stageIndex=\"0\" stateIndex=\"1\"/>"
                                                    "</states>"),
                   QStringLiteral("pixelscene.show"));
  TfrmMain &main = desk.Main();
  TState *stored = main.wStates->Locate(0, 1);
  ASSERT_NE(stored, nullptr);
  TWizardConfigs *configs = SceneWizardConfigs(*stored);
  ASSERT_NE(configs, nullptr);
  configs->Get(0).WizardParameterColor =
      QStringLiteral("Solo=1,Off=0,EffectId=4,MatrixEffect=$colwizEffectId=1$|$colwizEffect_color=4294901760$");
  configs->Get(2).WizardParameterColor =
      QStringLiteral("List=Red|Green|Blue,Solo=1,Off=0,Speed=1,UsePixels=1,Alternate=1");

  // Saved, opened again and saved again: the same bytes, the matrix text among them.
  const QString first = desk.Path(QStringLiteral("shows/pixelscene1.show"));
  const QString second = desk.Path(QStringLiteral("shows/pixelscene2.show"));
  ASSERT_TRUE(desk.SaveAs(first));
  ASSERT_TRUE(desk.OpenShow(first));
  ASSERT_TRUE(desk.SaveAs(second));
  QFile a(first), b(second);
  ASSERT_TRUE(a.open(QIODevice::ReadOnly));
  ASSERT_TRUE(b.open(QIODevice::ReadOnly));
  const QByteArray bytes = a.readAll();
  EXPECT_EQ(bytes, b.readAll());
  EXPECT_TRUE(bytes.contains("MatrixEffect=$colwizEffectId=1$|")) << "the effect's text is stored";

  // A playback plays the reopened scene: the par from the matrix effect, the bar's pixels chasing.
  // Lit from the first tick that runs the freshly loaded scene (it comes in once its effect, made
  // beside the screen's thread, is handed over).
  main.PlaybackPool->ChangePlaybackSceneByIndex(0, 1, 255);
  desk.ProcessEvents();
  const std::vector<std::vector<int>> order{{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  for (int i = 0; i < 5; ++i) {
    desk.Tick();
    EXPECT_EQ(rgb(desk), (std::vector<int>{255, 0, 0})) << "tick " << i;
    const auto at = std::find(order.begin(), order.end(), pixelOfBatten(desk, 0));
    ASSERT_NE(at, order.end()) << "tick " << i;
    const size_t k = static_cast<size_t>(at - order.begin());
    EXPECT_EQ(pixelOfBatten(desk, 1), order[(k + 1) % 3]) << "tick " << i;
  }
  EXPECT_TRUE(desk.Messages.errors.isEmpty()) << desk.Messages.errors.join('\n').toStdString();
}

TEST(ColorWizardDesk, TsharkDecodesAPixelChaseAlongTheBar) {
  TDeskHarness desk;
  desk.OpenShowXml(pixelFixtures(), QStringLiteral("pixelshark.show"));
  TWizardConfigs scene;
  scene.Get(2).WizardParameterColor =
      QStringLiteral("List=Red|Green|Blue|Off,Solo=1,Off=0,Speed=1,UsePixels=1,Alternate=1");
  desk.Main().WizardController->LoadConfigurations(scene, TWizardConfig());
  desk.Tick(2);
  const std::vector<uint8_t> datagram = lastArtDmx(desk);
  ASSERT_GE(datagram.size(), 18u + 52u);
  // The bar's four pixels as sent: each a different one of red, green, blue and off, in list order.
  const auto pixelOf = [&](int p) {
    const size_t c = 18 + 40 + 3 * static_cast<size_t>(p);
    return QStringLiteral("%1%2%3")
        .arg(datagram[c], 2, 16, QLatin1Char('0'))
        .arg(datagram[c + 1], 2, 16, QLatin1Char('0'))
        .arg(datagram[c + 2], 2, 16, QLatin1Char('0'));
  };
  const QStringList order{QStringLiteral("ff0000"), QStringLiteral("00ff00"), QStringLiteral("0000ff"),
                          QStringLiteral("000000")};
  const qsizetype first = order.indexOf(pixelOf(0));
  ASSERT_GE(first, 0) << pixelOf(0).toStdString();
  for (int p = 1; p < 4; ++p)
    EXPECT_EQ(pixelOf(p), order[(first + p) % 4]) << "pixel " << p;
  // tshark reads the same channels 1..52 from the wire.
  QString sent;
  for (size_t c = 18; c < 18 + 52; ++c)
    sent += QStringLiteral("%1").arg(datagram[c], 2, 16, QLatin1Char('0'));
  SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN();
  ExpectTsharkDecodesArtDmx(datagram, sent);
}
