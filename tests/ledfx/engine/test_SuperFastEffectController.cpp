// The LED engine controller: presets, scene texts, preset-list playback, resizing, the show
// section, and the scene hand-over by LED mode.
#include "ledfx/engine/LEDSceneHandOver.h"
#include "ledfx/engine/LedCanvasResize.h"
#include "ledfx/engine/SuperFastColorChanger.h"
#include "ledfx/engine/SuperFastEffectController.h"
#include "platform/Random.h"
#include "scenes/SceneListsShowSection.h"

#include <array>

#include <gtest/gtest.h>

#include <random>

namespace {

// Drives one small engine straight from the test thread, with no render pool or timer: a case sets
// mixers, slots or a scene text, calls Render where it needs pixels, and reads back settings or
// the picture. The controller is handed pointers to the colour changer and the random generator,
// so both are declared before it and outlive it; reordering the members would break that. The
// canvas is 8 by 4, so pixel (7, 3) in the cases below is its last corner.
struct ControllerFixture {
  TSuperFastColorChanger colours;
  TRandomGenerator random{7};
  TSuperFastEffectController c{8, 4, &colours, nullptr, &random};
};

// Builds the scene items that give one slot the effect with id 1 in a fixed colour. The prefix
// picks the slot, so "MLL" gives "MLLEffectId=1" and "MLLEffect color=...". Each item ends in a
// comma, so several results can be joined with further items behind them.
QString FixedColour(const QString &prefix, TColor32 colour) {
  return QStringLiteral("\"%1EffectId=1\",\"%1Effect color=%2\",").arg(prefix).arg(colour);
}

// The flag of SavePreset and LoadPreset picks the deck: true is the left mixer, false the right
// one. The crossfader position serves as the marker that tells which deck's state a preset holds.
TEST(SuperFastEffectController, PresetNamesIgnoreLetterCase) {
  ControllerFixture f;
  f.c.MixerL().SetCrossfaderPosition(-33);
  EXPECT_TRUE(f.c.SavePreset(QStringLiteral("INTRO"), true));
  f.c.MixerR().SetCrossfaderPosition(12);
  // The name is already taken in another case, so this save is refused: the list keeps one entry
  // in its first spelling.
  EXPECT_FALSE(f.c.SavePreset(QStringLiteral("Intro"), false));
  EXPECT_EQ(f.c.LEDPresetsNames(), QStringList{QStringLiteral("INTRO")});
  EXPECT_EQ(f.c.LEDPresetsValues().size(), 1);
  // Loading "intro" into the right deck brings the left deck's saved crossfader.
  f.c.LoadPreset(QStringLiteral("intro"), false);
  // -33 is the left deck's value from the first save. Had the refused save overwritten the preset,
  // 12 would come back here.
  EXPECT_EQ(f.c.MixerR().CrossfaderPosition(), -33);
  // Unknown names change nothing.
  f.c.MixerR().SetCrossfaderPosition(5);
  f.c.LoadPreset(QStringLiteral("outro"), false);
  f.c.RemovePreset(QStringLiteral("outro"));
  EXPECT_EQ(f.c.MixerR().CrossfaderPosition(), 5);
  EXPECT_EQ(f.c.LEDPresetsNames().size(), 1);
  ASSERT_TRUE(f.c.SavePreset(QStringLiteral("B"), false));
  f.c.MovePreset(1, 0);
  EXPECT_EQ(f.c.LEDPresetsNames(), (QStringList{"B", "INTRO"}));
  f.c.MovePreset(0, 7); // out of range: nothing
  f.c.RemovePreset(QStringLiteral("intro"));
  EXPECT_EQ(f.c.LEDPresetsNames(), QStringList{"B"});
  EXPECT_EQ(f.c.LEDPresetsValues().size(), 1);
  f.c.PresetLists().AddPresetList(QStringLiteral("L"));
  // Clearing the presets drops the preset lists too, which is why a list is added just before: the
  // count has to fall from 1 to 0.
  f.c.ClearPresets();
  EXPECT_TRUE(f.c.LEDPresetsNames().isEmpty());
  EXPECT_EQ(f.c.PresetLists().Count(), 0);
}

// Every setting the scene text carries, drawn at random.
void Randomise(TSuperFastEffectController &c, std::mt19937 &rng) {
  // Both bounds are included, so pick(0, 1) covers off and on. The generator is the caller's and
  // moves on with each draw, so two calls in a row give two different states.
  const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (TSuperFastMixer *m : {&c.MixerL(), &c.MixerR(), &c.Mixer()}) {
    m->SetCrossfaderPosition(pick(-127, 127));
    m->SetMixModeIndex(pick(0, 6));
    m->SetMixerSpeed(pick(-40, 40));
    m->SetUsePixMixColor(pick(0, 1));
    m->SetStrobe(pick(0, 12));
    m->SetRChannel(pick(0, 1));
    m->SetGChannel(pick(0, 1));
    m->SetBChannel(pick(0, 1));
    m->SetAChannel(pick(0, 1));
    m->SetWChannel(pick(0, 1));
    m->SetInvertVertical(pick(0, 1));
    m->SetInvertHorizontal(pick(0, 1));
    m->SetZAuto(pick(0, 1));
    m->SetZRotate(pick(0, 1));
    m->SetZX(pick(0, 1));
    m->SetZY(pick(0, 1));
  }
  // Id 0 is the state a slot has after ResetAll, so the draw covers unused slots as well as filled
  // ones.
  const int32_t ids[] = {0, 1, 4, 5};
  for (TSuperFastEffectContainer *slot : c.Containers()) {
    slot->SetEffectId(ids[pick(0, 3)]);
    // The id is set first because the parameters belong to the slot's effect; a slot without one
    // has nothing to set.
    if (TSuperFastEffect *e = slot->Effect()) {
      e->SetParameter(QStringLiteral("Horizontal mirror"), pick(0, 1) ? QStringLiteral("true") : QStringLiteral("false"));
      e->SetParameter(QStringLiteral("PosResPosX"), QString::number(pick(0, 7)));
    }
  }
}

// The second controller starts from its own random state, not from the defaults, so a setting that
// loading failed to touch would differ from the source instead of matching by luck.
TEST(SuperFastEffectController, TheSceneTextRestoresEverySetting) {
  // The seed is fixed and the generator runs on through all 60 rounds, so a failing round number
  // points to the same settings on each run of the same build.
  std::mt19937 rng(20261214);
  for (int round = 0; round < 60; ++round) {
    ControllerFixture a, b;
    Randomise(a.c, rng);
    Randomise(b.c, rng);
    const QString text = a.c.GetConfigForScene();
    // Playback is switched on before the load to show that a scene text ends it and clears the
    // list's name.
    b.c.PresetLists().AddPresetList(QStringLiteral("P")).AddSuperFastPreset(QStringLiteral("x"), 2);
    b.c.SetExecutePresetList(true);
    b.c.SetExecutePresetListName(QStringLiteral("P"));
    b.c.SetConfigFromScene(text);
    // Comparing the texts covers only what the text carries. The master's dimmer, for one, is not
    // in it and would not be noticed here.
    ASSERT_EQ(b.c.GetConfigForScene(), text) << round;
    EXPECT_FALSE(b.c.ExecutePresetList());
    EXPECT_TRUE(b.c.ExecutePresetListName().isEmpty());
    for (size_t i = 0; i < 4; ++i)
      EXPECT_EQ(b.c.Containers()[i]->EffectId(), a.c.Containers()[i]->EffectId()) << round << " slot " << i;
  }
}

// Inside each deck the mixer's items come first, then the right slot, then the left one. Code that
// cuts the text at a prefix depends on this order.
TEST(SuperFastEffectController, TheSceneTextLaysOutDecksThenMaster) {
  ControllerFixture f;
  const QString text = f.c.GetConfigForScene();
  const QStringList order = {"\"MLMixerCrossfaderPosition=", "\"MLREffectId=", "\"MLLEffectId=",
                             "\"MRMixerCrossfaderPosition=", "\"MRREffectId=", "\"MRLEffectId=",
                             "\"MMMixerCrossfaderPosition="};
  // indexOf gives -1 for a key that is not there, so starting at -1 with a strict comparison makes
  // a missing key fail as well as one out of order.
  qsizetype at = -1;
  for (const QString &key : order) {
    const qsizetype next = text.indexOf(key);
    EXPECT_GT(next, at) << key.toStdString();
    at = next;
  }
  // The last item also ends in a comma, so further items can be appended to the text as it is.
  EXPECT_TRUE(text.endsWith(QLatin1String("\"MMMixerIHorz=0\",")));
  EXPECT_TRUE(f.c.GetConfigForScenePresetList().isEmpty());
}

// Each master setting is first moved off its default, so the values checked at the end can only
// come from the reset. The defaults are not all zero: the mix mode returns to 1 and the red
// channel to on.
TEST(SuperFastEffectController, ASceneTextWithoutMasterItemsResetsTheMaster) {
  ControllerFixture f;
  TSuperFastMixer &m = f.c.Mixer();
  m.SetCrossfaderPosition(90);
  m.SetMixModeIndex(5);
  m.SetMixerSpeed(3);
  m.SetStrobe(6);
  m.SetRChannel(false);
  m.SetZX(true);
  m.SetZAuto(true);
  m.SetDimmer(30);
  // Keeps what stands before the first master item. The opening quote is part of the separator, so
  // only an item name that starts with MM can cut the text.
  const QString decksOnly = f.c.GetConfigForScene().section(QStringLiteral("\"MM"), 0, 0);
  f.c.SetConfigFromScene(decksOnly);
  EXPECT_EQ(m.CrossfaderPosition(), 0);
  EXPECT_EQ(m.MixModeIndex(), 1);
  EXPECT_EQ(m.MixerSpeed(), 0);
  EXPECT_EQ(m.Strobe(), 0);
  EXPECT_TRUE(m.RChannel());
  EXPECT_FALSE(m.ZX());
  EXPECT_FALSE(m.ZAuto());
  EXPECT_EQ(m.Dimmer(), 30); // not part of the text
}

TEST(SuperFastEffectController, BlackoutDarkensOnlyTheMaster) {
  ControllerFixture f;
  // At -127 a crossfader stands fully on its left input. The red of the left deck's left slot
  // therefore passes through both the deck and the master unmixed.
  f.c.SetConfigFromScene(FixedColour("MLL", Color32(255, 0, 0)) +
                         QStringLiteral("\"MLMixerCrossfaderPosition=-127\",\"MMMixerCrossfaderPosition=-127\""));
  for (int i = 0; i < 3; ++i)
    f.c.Render(false, false);
  EXPECT_EQ(f.c.Mixer().Pixel(7, 3), Color32(255, 0, 0));
  // The first argument is the blackout. It acts on the master's output, so the left deck and its
  // preview keep their red while the master and its preview turn black.
  f.c.Render(true, false);
  EXPECT_EQ(f.c.Mixer().Pixel(7, 3), clBlack32);
  EXPECT_EQ(f.c.MixerL().Pixel(7, 3), Color32(255, 0, 0));
  EXPECT_EQ(f.c.PreviewImageL().Pixel(7, 3), Color32(255, 0, 0));
  EXPECT_EQ(f.c.PreviewImageMaster().Pixel(7, 3), clBlack32);
}

// The names reported by n checks ("" where nothing is due).
QStringList Checks(TSuperFastEffectController &c, int n) {
  // The flag and the name are made anew for each check, so a name left from an earlier check can't
  // be reported again.
  QStringList reported;
  for (int i = 0; i < n; ++i) {
    bool now = false;
    QString name;
    c.VerifyPresetList(now, name);
    reported.append(now ? name : QString());
  }
  return reported;
}

// One check stands for one cycle. With times 3, 2 and 1 the first pass takes 2 + 2 + 1 checks,
// because the counter starts at 1 and shortens A. After the loop A holds its full 3 checks, so the
// tenth check falls on the second one of B.
TEST(SuperFastEffectController, PresetListTiming) {
  ControllerFixture f;
  TSuperFastPresetList &list = f.c.PresetLists().AddPresetList(QStringLiteral("Show"));
  list.AddSuperFastPreset(QStringLiteral("A"), 3);
  list.AddSuperFastPreset(QStringLiteral("B"), 2);
  list.AddSuperFastPreset(QStringLiteral("C"), 1);
  int events = 0;
  f.c.SetOnExecutePresetListChange([&](TSuperFastEffectController &) { ++events; });
  // Off: nothing.
  EXPECT_EQ(Checks(f.c, 2), (QStringList{"", ""}));
  f.c.SetExecutePresetList(true);
  f.c.SetExecutePresetListName(QStringLiteral("SHOW"));
  EXPECT_EQ(events, 1);
  // The first item at once (counter at 1, so it stays t - 1 cycles), then each for its time;
  // looping returns to the first.
  EXPECT_EQ(Checks(f.c, 10), (QStringList{"A", "", "B", "", "C", "A", "", "", "B", ""}));
  // Not looping: it stays on the last item.
  list.SetLoop(false);
  // After ten checks B has used up its time, and a run that went on would report C next. Naming
  // the list again starts it from A, though it is the same list in another case.
  f.c.SetExecutePresetListName(QStringLiteral("show"));
  EXPECT_EQ(Checks(f.c, 9), (QStringList{"A", "", "B", "", "C", "", "", "", ""}));
  f.c.SetExecutePresetList(false);
  // The count has risen by one since playback began, although many items were reported in between:
  // moving from item to item raises no event.
  EXPECT_EQ(events, 2);
  EXPECT_EQ(Checks(f.c, 1), QStringList{""});
}

// The list is looked up by name at the checks, not when the name is set. A name without a list
// reports nothing and leaves playback on, so a list added later is picked up, whatever its letter
// case.
TEST(SuperFastEffectController, AListNamedLaterStartsAtItsFirstItem) {
  ControllerFixture f;
  f.c.SetExecutePresetList(true);
  f.c.SetExecutePresetListName(QStringLiteral("Later"));
  EXPECT_EQ(Checks(f.c, 3), (QStringList{"", "", ""}));
  EXPECT_TRUE(f.c.ExecutePresetList());
  f.c.PresetLists().AddPresetList(QStringLiteral("later")).AddSuperFastPreset(QStringLiteral("X"), 0);
  EXPECT_EQ(Checks(f.c, 3), (QStringList{"X", "X", "X"})); // time 0 advances every cycle
  // An empty list reports nothing.
  f.c.PresetLists().AddPresetList(QStringLiteral("Empty"));
  f.c.SetExecutePresetListName(QStringLiteral("Empty"));
  EXPECT_EQ(Checks(f.c, 2), (QStringList{"", ""}));
}

TEST(SuperFastEffectController, ResizeStopsPlaybackAndKeepsTheLook) {
  ControllerFixture f;
  f.c.SetConfigFromScene(FixedColour("MRR", Color32(0, 255, 0)) +
                         QStringLiteral("\"MRMixerCrossfaderPosition=127\","
                                        "\"MMMixerCrossfaderPosition=127\",\"MMMixerStrobe=3\",\"MMZY=-1\""));
  f.c.PresetLists().AddPresetList(QStringLiteral("P")).AddSuperFastPreset(QStringLiteral("x"), 5);
  f.c.SetExecutePresetList(true);
  f.c.SetExecutePresetListName(QStringLiteral("P"));
  // The handler is set after playback has started, so the single event counted is the one from the
  // resize. Playback must already read as off when the handler runs.
  int events = 0;
  f.c.SetOnExecutePresetListChange([&](TSuperFastEffectController &c) {
    ++events;
    EXPECT_FALSE(c.ExecutePresetList());
  });
  // Taken with the strobe at 3 and ZY on, so the comparison after the resize covers master
  // settings as well as the slot's effect.
  const QString before = f.c.GetConfigForScene();
  f.c.ResizeWithParameters(16, 9);
  EXPECT_EQ(events, 1);
  EXPECT_FALSE(f.c.ExecutePresetList());
  EXPECT_EQ(f.c.GetConfigForScene(), before);
  EXPECT_EQ(f.c.Width(), 16);
  EXPECT_EQ(f.c.Height(), 9);
  for (TSuperFastImage *image : {static_cast<TSuperFastImage *>(&f.c.Mixer()), static_cast<TSuperFastImage *>(&f.c.MixerR()),
                                 static_cast<TSuperFastImage *>(f.c.ContainerRR().Effect())})
    EXPECT_EQ(QSize(image->Width(), image->Height()), QSize(16, 9));
  // The strobe has been compared by now. It is set to 0 so that the pixel read below does not
  // depend on where the strobe stands.
  f.c.Mixer().SetStrobe(0);
  for (int i = 0; i < 3; ++i)
    f.c.Render(false, false);
  EXPECT_EQ(f.c.Mixer().Pixel(15, 8), Color32(0, 255, 0));
  EXPECT_EQ(f.c.PreviewImageMaster().Width(), 16);
}

// A resize of the LED area makes the new canvases between two engine pauses: the ticks run on at
// the old size until the second pause, which only exchanges what was made. A slot whose effect
// changed between the two (a scene the tick applies) is made anew inside the second pause, so
// the new look wins over what was noted; a script effect, whose start runs its script, is made
// anew inside the first.
TEST(SuperFastEffectController, AResizeMakesTheCanvasesOutsideThePausesThatExchangeThem) {
  // The three counts are matched against the run's statistics: canvases noted in the first pause,
  // those exchanged in the second, and those that had to be made anew inside a pause. The last
  // field is the colour expected in the far corner afterwards.
  struct Case {
    const char *name;
    QSize size;
    bool sceneBetween, script;
    int noted, swapped, resizedInside;
    TColor32 shown;
  };
  // Noted are 4 slots + 3 mixers + 1 for the work canvases = 8. A scene in between spoils one
  // slot's note, so 7 are exchanged and 1 is made anew. A script slot is never noted, which leaves
  // 7 and 7 with 1 made anew. At an unchanged size nothing is noted, yet both pauses still take
  // place.
  const TColor32 green = Color32(0, 255, 0), red = Color32(255, 0, 0);
  // Noted: the four slots, the three mixers and the engine's work canvases.
  for (const Case &k : {Case{"larger", {16, 9}, false, false, 8, 8, 0, green},
                        Case{"a scene between the pauses", {16, 9}, true, false, 8, 7, 1, red},
                        Case{"a script slot", {16, 9}, false, true, 7, 7, 1, Color32(0, 0, 0)},
                        Case{"the same size", {8, 4}, false, false, 0, 0, 0, green}}) {
    SCOPED_TRACE(k.name);
    ControllerFixture f;
    // Both crossfaders at 127 put the right deck's right slot on the master, so that slot decides
    // the colour seen. It is also the slot the script and scene cases change.
    f.c.SetConfigFromScene(FixedColour("MLL", green) + FixedColour("MLR", green) + FixedColour("MRL", green) +
                           (k.script ? QStringLiteral("\"MRREffectId=999\",") : FixedColour("MRR", green)) +
                           QStringLiteral("\"MRMixerCrossfaderPosition=127\",\"MMMixerCrossfaderPosition=127\","));
    f.c.Render(false, false);
    const TColor32 shownBefore = f.c.Mixer().Pixel(7, 3);
    const QString before = f.c.GetConfigForScene();
    int pauses = 0;
    // Stands in for the engine's pause and runs the change on the same thread. Work done here
    // before the change in the second call happens between the two pauses, as a tick would.
    const auto runPaused = [&](const std::function<void()> &change) {
      if (++pauses == 2) {
        // The last tick before the exchange still renders at the old size.
        f.c.Render(false, false);
        EXPECT_EQ(f.c.Mixer().Width(), 8);
        EXPECT_EQ(f.c.Mixer().Pixel(7, 3), shownBefore);
        // The slot gets its new effect after its canvas was noted and before the exchange. Red in
        // the end result proves that the noted green effect was not put back.
        if (k.sceneBetween)
          f.c.ContainerRR().SetParametersAsString(QStringLiteral("MRR"), FixedColour("MRR", red));
      }
      // Has to run in both calls: without it the run would neither note nor exchange anything.
      change();
    };
    const TLedCanvasResize::TStats stats = TLedCanvasResize::Run(
        k.size.width(), k.size.height(), runPaused, [&] { f.c.ResizeWithParameters(k.size.width(), k.size.height()); });
    EXPECT_EQ(pauses, 2);
    EXPECT_EQ(stats.Noted, k.noted);
    EXPECT_EQ(stats.Swapped, k.swapped);
    EXPECT_EQ(stats.Resized, k.resizedInside);
    EXPECT_EQ(QSize(f.c.Width(), f.c.Height()), k.size);
    for (TSuperFastImage *image :
         {static_cast<TSuperFastImage *>(&f.c.Mixer()), static_cast<TSuperFastImage *>(&f.c.MixerL()),
          static_cast<TSuperFastImage *>(f.c.ContainerLL().Effect()),
          static_cast<TSuperFastImage *>(f.c.ContainerRR().Effect())})
      EXPECT_EQ(QSize(image->Width(), image->Height()), k.size);
    // The slots' pictures show their effects' pixels as they are now.
    EXPECT_EQ(f.c.ContainerRR().View().constBits(), reinterpret_cast<const uchar *>(f.c.ContainerRR().Effect()->Bits()));
    // The scene in between changed the slot's colour, so only the other cases can expect the old
    // text.
    if (!k.sceneBetween) {
      EXPECT_EQ(f.c.GetConfigForScene(), before);
    }
    for (int i = 0; i < 3; ++i)
      f.c.Render(false, false);
    EXPECT_EQ(f.c.Mixer().Pixel(k.size.width() - 1, k.size.height() - 1), k.shown);
    EXPECT_EQ(f.c.PreviewImageMaster().Width(), k.size.width());
  }
}

TEST(SuperFastEffectController, MergeFramesReachesEverySlotAndResetAllKeepsTheMasterLevels) {
  ControllerFixture f;
  f.c.SetMergeFrames(false);
  for (TSuperFastEffectContainer *slot : f.c.Containers())
    EXPECT_FALSE(slot->MergeFrames());
  EXPECT_FALSE(f.c.GetMergeFrames());
  f.c.SetMasterDimming(40);
  f.c.SetStrobe(2);
  f.c.SetUsePixMixColor(true);
  f.c.ContainerLL().SetEffectId(1);
  f.c.PresetLists().AddPresetList(QStringLiteral("P"));
  f.c.SetExecutePresetList(true);
  f.c.SetExecutePresetListName(QStringLiteral("P"));
  // The reset empties the slots and ends playback, but the master's dimming and strobe set above
  // stay as they are.
  f.c.ResetAll();
  EXPECT_EQ(f.c.ContainerLL().EffectId(), 0);
  EXPECT_FALSE(f.c.GetUsePixMixColor());
  EXPECT_FALSE(f.c.ExecutePresetList());
  EXPECT_TRUE(f.c.ExecutePresetListName().isEmpty());
  EXPECT_EQ(f.c.GetMasterDimming(), 40);
  EXPECT_EQ(f.c.GetStrobe(), 2);
}

TEST(SuperFastEffectController, TheShowSectionReadsBadPresetsWithoutStopping) {
  ControllerFixture f;
  TXMLDocument doc = GetNewXMLDocument();
  // A preset needs both attributes to be read, but an empty value counts as present. That gives
  // two entries named A: reading keeps a repeated name, where SavePreset would not add a second
  // one. The unknown element is passed over, and the lists behind it are still read.
  ReadKorvaneXMLText(doc, QByteArray("<superFastEffectController>"
                                     "<preset name=\"A\" value=\"&quot;MixerMixMode=0&quot;,\"/>"
                                     "<preset value=\"no name\"/>"
                                     "<preset name=\"no value\"/>"
                                     "<other/>"
                                     "<preset name=\"A\" value=\"\"/>"
                                     "<presetLists><presetList name=\"L\"><item name=\"A\" time=\"4\"/></presetList>"
                                     "</presetLists></superFastEffectController>"));
  f.c.DefinePreset(doc->document_element());
  EXPECT_EQ(f.c.LEDPresetsNames(), (QStringList{"A", "A"}));
  EXPECT_EQ(f.c.LEDPresetsValues(), (QStringList{"\"MixerMixMode=0\",", ""}));
  ASSERT_EQ(f.c.PresetLists().Count(), 1);
  EXPECT_EQ(f.c.PresetLists().Item(0).Items.size(), 1u);
}

// ---- Scene hand-over by LED mode

TEST(LEDSceneHandOver, ModesGoToTheirTargets) {
  ControllerFixture f;
  TSuperFastSceneHandOver handOver(f.c);
  // Mode 0: the whole engine and the crossfade time.
  ApplySceneLEDConfig(handOver, 0,
                      QStringLiteral("\"CrossfadeDuration=1500\",\"MLMixerCrossfaderPosition=-9\","
                                     "\"MMMixerCrossfaderPosition=40\""));
  // The crossfade time is kept by the hand-over object, while the mixer positions go to the
  // controller.
  EXPECT_EQ(handOver.GetCrossfadeDuration(), 1500);
  EXPECT_EQ(f.c.MixerL().CrossfaderPosition(), -9);
  EXPECT_EQ(f.c.Mixer().CrossfaderPosition(), 40);
  // Modes 1 and 2: into the deck the master hides (left while the master stands right of centre).
  ApplySceneLEDConfig(handOver, 2, QStringLiteral("\"MixerCrossfaderPosition=77\""));
  // The master stands at 40 from the scene before, so the left deck is the hidden one. The mode
  // number does not choose the deck, and the item carries no deck prefix.
  EXPECT_EQ(f.c.MixerL().CrossfaderPosition(), 77);
  // The centre does not count as right of centre, so at 0 the next scene goes into the right deck.
  f.c.Mixer().SetCrossfaderPosition(0);
  ApplySceneLEDConfig(handOver, 1, QStringLiteral("\"MixerCrossfaderPosition=66\""));
  EXPECT_EQ(f.c.MixerR().CrossfaderPosition(), 66);
  // Mode 3: a known list starts; the master turns to the deck side without effects.
  f.c.PresetLists().AddPresetList(QStringLiteral("Club"));
  ApplySceneLEDConfig(handOver, 3, QStringLiteral("\"CrossfadeDuration=800\",\"PresetList=club\""));
  EXPECT_TRUE(f.c.ExecutePresetList());
  // The list was found as "Club", but the name kept is the one written in the scene text.
  EXPECT_EQ(f.c.ExecutePresetListName(), QStringLiteral("club"));
  // Neither deck has been given an effect in this case, and the master then ends fully left.
  EXPECT_EQ(f.c.Mixer().CrossfaderPosition(), -127);
  EXPECT_EQ(handOver.GetCrossfadeDuration(), 800);
  // An unknown list leaves playback; other modes apply nothing.
  ApplySceneLEDConfig(handOver, 3, QStringLiteral("\"PresetList=nothing\""));
  EXPECT_EQ(f.c.ExecutePresetListName(), QStringLiteral("club"));
  // The master stands at -127 here, so the position 1 in the texts below would show up in this
  // text if any of them were applied.
  const QString before = f.c.GetConfigForScene();
  for (int32_t mode : {-1, 4, 99})
    ApplySceneLEDConfig(handOver, mode, QStringLiteral("\"MMMixerCrossfaderPosition=1\""));
  EXPECT_EQ(f.c.GetConfigForScene(), before);
  // With scene sync off nothing is applied.
  handOver.SceneSync = false;
  ApplySceneLEDConfig(handOver, 0, QStringLiteral("\"MMMixerCrossfaderPosition=1\""));
  EXPECT_EQ(f.c.GetConfigForScene(), before);
}

TEST(LEDSceneHandOver, CrossfadeAndPresetListItems) {
  struct Case {
    const char *text;
    bool presetList;
    bool found;
    int32_t ms;
  };
  // Found tells that the item is there, not that its number could be read: a bad value gives found
  // with 500. In an engine text the value needs a closing quote and comma within reach, so "700"
  // at the very end falls back to 500. With the preset-list flag the closing quote alone is
  // enough.
  const Case cases[] = {
      {"\"CrossfadeDuration=1500\",\"ML\"", false, true, 1500},
      {"\"CrossfadeDuration=abc\",", false, true, 500},
      {"\"CrossfadeDuration=123456789012\",", false, true, 500}, // runs past its 10 characters
      {"\"CrossfadeDuration=700\"", false, true, 500},             // no closing quote and comma
      {"\"CrossfadeDuration=700\"", true, true, 700},
      {"\"MLMixerMixMode=1\",", false, false, 500},
      {"", true, false, 500},
  };
  for (const Case &c : cases) {
    bool found = false;
    EXPECT_EQ(SceneCrossfadeDuration(QString::fromLatin1(c.text), c.presetList, found), c.ms) << c.text;
    EXPECT_EQ(found, c.found) << c.text;
  }
  bool found = false;
  // The name ends at the first quote, so a doubled quote does not stand for one inside the name.
  // The space before it is kept.
  EXPECT_EQ(ScenePresetListName(QStringLiteral("\"CrossfadeDuration=5\",\"PresetList=Big \"\"one\""), found),
            QStringLiteral("Big "));
  EXPECT_TRUE(found);
  // Without a closing quote the name is cut at 100 characters.
  EXPECT_EQ(ScenePresetListName(QStringLiteral("\"PresetList=") + QString(300, u'x'), found).size(), 100);
}

// The suggested mode follows from what is in use: -1 for nothing, 1 for the left deck alone, 2 for
// the right deck alone and 0 for both. Playback of a list gives 3 even though the right deck still
// holds an effect.
TEST(LEDSceneHandOver, TheTextsAScenesSaveStores) {
  ControllerFixture f;
  TSuperFastSceneHandOver handOver(f.c);
  EXPECT_EQ(handOver.GetSuggestionForSceneSave(), -1);
  f.c.ContainerLR().SetEffectId(1);
  EXPECT_EQ(handOver.GetSuggestionForSceneSave(), 1);
  f.c.ContainerRL().SetEffectId(4);
  EXPECT_EQ(handOver.GetSuggestionForSceneSave(), 0);
  f.c.ContainerLR().SetEffectId(0);
  EXPECT_EQ(handOver.GetSuggestionForSceneSave(), 2);
  f.c.PresetLists().AddPresetList(QStringLiteral("Night"));
  f.c.SetExecutePresetList(true);
  f.c.SetExecutePresetListName(QStringLiteral("Night"));
  EXPECT_EQ(handOver.GetSuggestionForSceneSave(), 3);

  // No crossfade time was ever set, so the 500 here is the default. The deck texts of modes 1 and
  // 2 carry no crossfade time.
  EXPECT_EQ(handOver.GetConfigForSceneMode(0), QStringLiteral("\"CrossfadeDuration=500\",") + f.c.GetConfigForScene());
  EXPECT_EQ(handOver.GetConfigForSceneMode(1), f.c.GetConfigForSceneLeft());
  EXPECT_EQ(handOver.GetConfigForSceneMode(2), f.c.GetConfigForSceneRight());
  EXPECT_EQ(handOver.GetConfigForSceneMode(3), QStringLiteral("\"CrossfadeDuration=500\",\"PresetList=Night\""));
  EXPECT_TRUE(handOver.GetConfigForSceneMode(-1).isEmpty());
}

} // namespace

namespace {

// Page and index are accepted from 0 to 32767, and one value out of range rejects the whole
// change. The fade-in has no such limit: negative values down to the smallest 32-bit integer must
// come back unchanged.
TEST(PendingSceneLedChange, PageIndexAndFadeInTravelTogether) {
  struct Case {
    int32_t page, index, fadeIn;
    bool pending;
  };
  // The smallest integer is written as a subtraction because 2147483648 does not fit an int
  // literal. The index 70000 must be refused, not shortened: its low 16 bits, 4464, would pass as
  // a valid index.
  const Case cases[] = {{0, 0, -1, true},        {99, 15, 1000, true},   {5, 3, -2147483647 - 1, true},
                        {32767, 32767, -1, true}, {-1, 0, 0, false},      {0, -1, 0, false},
                        {32768, 0, 0, false},     {0, 70000, 5, false}};
  for (const Case &c : cases) {
    TPendingSceneLedChange change;
    change.Set(c.page, c.index, c.fadeIn);
    EXPECT_EQ(change.Pending(), c.pending) << c.page << "/" << c.index;
    // -9 appears in none of the cases, so a value that Take failed to write can't pass for the
    // right one.
    int32_t page = -9, index = -9, fadeIn = -9;
    EXPECT_EQ(change.Take(page, index, fadeIn), c.pending);
    if (c.pending) {
      EXPECT_EQ((std::array{page, index, fadeIn}), (std::array{c.page, c.index, c.fadeIn}));
    }
    // Taking a change empties the holder, so the same change is never applied twice.
    EXPECT_FALSE(change.Take(page, index, fadeIn));
  }
  // A later change replaces one not yet taken.
  TPendingSceneLedChange change;
  change.Set(1, 2, 3);
  change.Set(4, 5, 6);
  int32_t page = 0, index = 0, fadeIn = 0;
  ASSERT_TRUE(change.Take(page, index, fadeIn));
  // Only the second change comes out, complete: no part of 1, 2, 3 may be mixed in, and the first
  // change is not queued.
  EXPECT_EQ((std::array{page, index, fadeIn}), (std::array{4, 5, 6}));
}

} // namespace
